/*
 * Presents a set of options on a target combination as a boolean: pushing tells whether they are
 * active, assigning adds or removes them. An assignment first turns the value into a mode, then
 * hands the pending change to the target; bApplique carries that mode out on a combination value.
 * The options must have been prepared beforehand, and an empty set reads as false.
 */
#include "vm/objects/CFiltreOption.h"

#include "util/any/CAny.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/VMstack.h"

namespace vj {

namespace {

constexpr u16 kTYPE_BOOLEEN = 1;
constexpr int kLIEU_BOOLEEN = 112;
constexpr int kLIEU_COMBINAISON = 115;

// A slot ended when it goes.
struct STNiveau {
  explicit STNiveau(CVM* pclVM) : pclVM(pclVM) {}
  // Ending the slot in the destructor covers the early returns as well.
  ~STNiveau() { cl.PurgeEtVide(pclVM); }
  CSLevel cl;
  CVM* pclVM;
};

}  // namespace

// ---- The pending change --------------------------------------------------------------

CModifieCombinaison::~CModifieCombinaison() {
  if (m_pclCible != nullptr) m_pclCible->vRelease();
}

bool CModifieCombinaison::bPrepareCombinaison(CSLevel* pclNiveau, CXError* pclErreur) {
  if (pclNiveau->wGetTypeMasque() != CObjetCombinaison::kTYPE) {
    CConversionInvalide(pclNiveau->clGetType(), CTypeCommun::TypeCOMBINAISON).RemplitErreur(pclErreur,
                                                                                          kLIEU_COMBINAISON);
    return false;
  }
  auto* pcl = static_cast<CObjetCombinaison*>(pclNiveau->pGetPointeur());
  // A slot that does not own its value lends it: the options take their own
  // reference.
  if (pcl != nullptr && !pclNiveau->bProprietaire()) pcl->vAddRef();
  // The pointer leaves the slot before the options take it over, so ending the slot later cannot
  // give back a reference that now belongs to them.
  pclNiveau->SetPointeur(nullptr);
  m_clOptions.Prend(pcl);
  return true;
}

bool CModifieCombinaison::bPrepareModification(CSLevel* pclNiveau, CXError* pclErreur) {
  // Booleans and integers are read as they are; any other value goes
  // through the machine's conversion.
  CAny clValeur;
  long long n = 0;
  // Codes under 100 mean success. The cast to boolean is tried only when the direct integer read
  // fails, and the value is then read again.
  const bool bLu = pclNiveau->bGetValeurAny(clValeur, 0, nullptr, nullptr) &&
                   (clValeur.nGetINT_64(&n) < 100 ||
                    (clValeur.__nCastTo(kTYPE_BOOLEEN, nullptr, 0) < 100 && clValeur.nGetINT_64(&n) < 100));
  if (!bLu) {
    CConversionInvalide(pclNiveau->clGetType(), CTypeCommun::TypeBOOL).RemplitErreur(pclErreur, kLIEU_BOOLEEN);
    return false;
  }
  // Any non-zero value adds: 1 and 5 both give MODE_AJOUTE, 0 gives MODE_SUPPRIME.
  m_eMode = n != 0 ? MODE_AJOUTE : MODE_SUPPRIME;
  return true;
}

// Depends on the mode left by bPrepareModification; any other mode changes nothing and fails.
bool CModifieCombinaison::bApplique(CManipuleCombinaison& clValeur) const {
  CManipuleCombinaison clOptions(m_clOptions);
  switch (m_eMode) {
    case MODE_AJOUTE:
      return clValeur.bAjoute(clOptions, nullptr, nullptr);
    case MODE_SUPPRIME:
      clValeur.Supprime(clOptions);
      return true;
    default:
      return false;
  }
}

// ---- The filter ----------------------------------------------------------------------

bool CFiltreOption::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  bool b = false;
  if (!m_clOptions.bVide() && m_pclCible != nullptr) {
    STNiveau t(pclVM);
    if (!m_pclCible->vbEmpile(&t.cl, pclVM, pclErreur, 0)) return false;
    // A target holding another type reads as false, not as an error; only a failed push of the
    // target fails.
    if (t.cl.wGetTypeMasque() == CObjetCombinaison::kTYPE) {
      const auto* pcl = static_cast<const CObjetCombinaison*>(t.cl.pGetPointeur());
      b = pcl != nullptr && pcl->nGetNbOption() > 0 && pcl->bOptionActive(*m_clOptions.pclGet());
    }
  }
  pclNiveau->SetTypeSimple(kTYPE_BOOLEEN, false);
  pclNiveau->Ecrit<u64>(0);
  pclNiveau->Ecrit<i32>(b ? 1 : 0);
  return true;
}

bool CFiltreOption::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  // The mode must be set before the target receives this object as the change to make.
  if (!bPrepareModification(pclNiveau, pclErreur)) return false;
  return m_pclCible != nullptr && m_pclCible->vbModifieCombinaison(*this, pclVM, pclErreur);
}

CGeneriqueObjet* CFiltreOption::vpiCopie() {
  auto* pcl = new CFiltreOption(m_pclCible);
  // The copy shares the target and its destructor releases it, hence one more reference.
  if (m_pclCible != nullptr) m_pclCible->vAddRef();
  pcl->m_clOptions = m_clOptions;
  return pcl;
}

int CFiltreOption::s_nGetNbRecycle() noexcept {
  const STPoolRecyclage* pst = CRecyclageThread::s_pstGetPool(TRecyclage<CFiltreOption>::nGetPool());
  // A null pool counts as 0.
  return pst != nullptr ? static_cast<int>(pst->nNb) : 0;
}

}  // namespace vj
