/*
 * Orders elements by reading each compared value into a temporary slot and handing the slots to a
 * comparison, with only the criterion's text options added. The member criterion reads through an
 * access chain on which it holds a reference, and tries the typed comparison before the machine's.
 * The column criterion asks the machine for cells of a keyed array it does not own, so it cannot
 * work without a machine. A failed reading or comparison returns false and leaves the caller's
 * result untouched.
 */
#include "vm/types/CCritereTri.h"

#include "include/IObjetBase.h"
#include "include/IObjetTableauCle.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Calcul.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

namespace {

// A slot purged when it goes.
struct STNiveauTemporaire {
  CSLevel cl;
  CVM* pclVM;
  // The slot is emptied first so that the destructor's purge meets a defined state even when a
  // push failed or never ran.
  explicit STNiveauTemporaire(CVM* pcl) : pclVM(pcl) { cl.__Vide(); }
  ~STNiveauTemporaire() { cl.PurgeEtVide(pclVM); }
  STNiveauTemporaire(const STNiveauTemporaire&) = delete;
  STNiveauTemporaire& operator=(const STNiveauTemporaire&) = delete;
};

// The order of two slots under the machine's comparison options and the
// criterion's text options: the typed comparison first, the machine's
// comparison (which converts) when the two types do not meet directly.
bool bOrdre(CSLevel* pclG, CSLevel* pclD, u32 nOptions, int& nResultat, CVM* pclVM, CXError* pclErreur) {
  // Options outside the mask are dropped here: 0x10001 gives 0x10000.
  const u32 nMasque = nOptions & CGeneriqueCritereTri::kMASQUE_OPTIONS;
  int n = 0;
  if (pclVM != nullptr) {
    // A return of 0 means the types could be compared directly; the order itself comes out in n.
    if (nComparaisonEx(pclG->pbyGetValeur(), pclG->wGetTypeMasque(), pclD->pbyGetValeur(), pclD->wGetTypeMasque(), &n,
                       pclVM->__nGetOptionsCalcul() | nMasque, nullptr) == 0) {
      nResultat = n;
      return true;
    }
    if (!pclVM->bCompare(pclG, pclD, &n, nullptr, nMasque, pclErreur)) return false;
    nResultat = n;
    return true;
  }
  // Without a machine nothing can convert, so two types that do not meet directly fail here and no
  // error is set.
  if (nComparaisonEx(pclG->pbyGetValeur(), pclG->wGetTypeMasque(), pclD->pbyGetValeur(), pclD->wGetTypeMasque(), &n,
                     nMasque, nullptr) != 0) {
    return false;
  }
  nResultat = n;
  return true;
}

}  // namespace

// ---- Member criterion ------------------------------------------------------------------

CCritereTriPropriete::CCritereTriPropriete(bool bCroissant, u32 nOptions, CGeneriqueAccesPropriete* pclAcces)
    : m_bCroissant(bCroissant ? 1 : 0), m_nOptions(nOptions), m_pclAcces(pclAcces) {
  // A null chain is accepted; both comparisons then answer false.
  if (m_pclAcces != nullptr) m_pclAcces->AddRef();
}

CCritereTriPropriete::~CCritereTriPropriete() {
  if (m_pclAcces != nullptr) m_pclAcces->Release();
}

bool CCritereTriPropriete::vbCompareElement(CGeneriqueObjet* pcl1, CGeneriqueObjet* pcl2, int& nResultat, CVM* pclVM,
                                            CXError* pclErreur) {
  if (m_pclAcces == nullptr) return false;
  // Both slots are purged on every way out, including when the second reading fails after the
  // first succeeded.
  STNiveauTemporaire cl1(pclVM), cl2(pclVM);
  // A member that cannot be read stops the comparison with its error.
  if (!m_pclAcces->bEmpile(pcl1, -1, &cl1.cl, pclVM, pclErreur)) return false;
  if (!m_pclAcces->bEmpile(pcl2, -1, &cl2.cl, pclVM, pclErreur)) return false;
  int n = 0;
  if (!bOrdre(&cl1.cl, &cl2.cl, m_nOptions, n, pclVM, pclErreur)) return false;
  nResultat = m_bCroissant != 0 ? n : -n;
  return true;
}

bool CCritereTriPropriete::vbCompareElement(CGeneriqueObjet* pcl, CSLevel* pclValeur, int& nResultat, CVM* pclVM,
                                            CXError* pclErreur) {
  if (m_pclAcces == nullptr || pclValeur == nullptr) return false;
  STNiveauTemporaire cl(pclVM);
  if (!m_pclAcces->bEmpile(pcl, -1, &cl.cl, pclVM, pclErreur)) return false;
  // The searched value is the left operand and the direction is ignored: value 5 against member 8
  // gives the order of 5 before 8, even for a descending criterion.
  return bOrdre(pclValeur, &cl.cl, m_nOptions, nResultat, pclVM, pclErreur);
}

// ---- Column criterion ------------------------------------------------------------------

CCritereTriColonne::CCritereTriColonne(IObjetTableauCle* piTableau, const wchar_t* pszNom, bool bCroissant,
                                       u32 nOptions)
    : m_bCroissant(bCroissant ? 1 : 0), m_nOptions(nOptions), m_piTableau(piTableau) {
  m_clColonne.__Vide();
  CAny clNom;
  clNom.__nSetString(pszNom != nullptr ? pszNom : L"", -1, nullptr);
  m_clColonne.bConvertTypeANY(&clNom, nullptr);
  // A name is kept as type 16, so the conversion runs only when the slot was left with another
  // type.
  if (m_clColonne.wGetTypeMasque() != 16) m_clColonne.ConversionUnicode();
}

CCritereTriColonne::CCritereTriColonne(IObjetTableauCle* piTableau, int nColonne, bool bCroissant, u32 nOptions)
    : m_bCroissant(bCroissant ? 1 : 0), m_nOptions(nOptions), m_piTableau(piTableau) {
  m_clColonne.__Vide();
  m_clColonne.SetTypeSimple(8, false);
  m_clColonne.Ecrit<i32>(nColonne);
}

// The criterion keeps no machine, so its column slot is purged with a null one.
CCritereTriColonne::~CCritereTriColonne() { m_clColonne.PurgeEtVide(nullptr); }

bool CCritereTriColonne::__bEmpileCellule(int nLigne, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // This test also covers the callers: they use pclVM for the comparison only after a cell was
  // read, so it is not null there.
  if (pclVM == nullptr || m_piTableau == nullptr) return false;
  CSLevel clLigne;
  clLigne.SetTypeSimple(8, false);
  // Rows come in 0-based and the keyed array counts from 1: row 4 is asked for as 5. The column
  // number is passed as given.
  clLigne.Ecrit<i32>(nLigne + 1);
  IObjetBase* pi = pclVM->piGetSousElement(m_piTableau, &clLigne, &m_clColonne, pclErreur);
  if (pi == nullptr) return false;
  CGeneriqueObjet* pcl = CVM::s_pclGetCGeneriqueObjetPourIObjetBase(pi);
  // The interface is released only once the generic object has been obtained from it. The push
  // result is then kept in b so that this object is released on failure too.
  pi->vRelease();
  if (pcl == nullptr) return false;
  const bool b = pcl->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
  pcl->vRelease();
  return b;
}

bool CCritereTriColonne::vbCompareIndice(int i, int j, int& nResultat, CVM* pclVM, CXError* pclErreur) {
  STNiveauTemporaire cl1(pclVM), cl2(pclVM);
  if (!__bEmpileCellule(i, &cl1.cl, pclVM, pclErreur) || !__bEmpileCellule(j, &cl2.cl, pclVM, pclErreur)) return false;
  int n = 0;
  if (!pclVM->bCompare(&cl1.cl, &cl2.cl, &n, nullptr, m_nOptions & kMASQUE_OPTIONS, pclErreur)) return false;
  nResultat = m_bCroissant != 0 ? n : -n;
  return true;
}

bool CCritereTriColonne::vbCompareIndice(int i, CSLevel* pclValeur, int& nResultat, CVM* pclVM, CXError* pclErreur) {
  if (pclValeur == nullptr) return false;
  STNiveauTemporaire cl(pclVM);
  if (!__bEmpileCellule(i, &cl.cl, pclVM, pclErreur)) return false;
  int n = 0;
  if (!pclVM->bCompare(pclValeur, &cl.cl, &n, nullptr, m_nOptions & kMASQUE_OPTIONS, pclErreur)) return false;
  nResultat = n;
  return true;
}

}  // namespace vj
