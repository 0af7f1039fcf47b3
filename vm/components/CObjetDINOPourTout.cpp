// FOR EACH over a component object: the accessor walked (given, or the
// class's implicit loop accessor), the loop's filters applied through the
// component, then the iterator of the accessor's kind (CPourToutObjet.h).
#include "include/CCtxInfo.h"
#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "include/IObjetCollectionCle.h"
#include "include/IObjetDictionnaire.h"
#include "include/IObjetEnumerateur.h"
#include "include/IObjetEnumerateurDouble.h"
#include "include/IObjetEnumerateurSimple.h"
#include "include/IObjetTableau.h"
#include "include/IObjetTableauCle.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/components/CPourToutObjet.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetAny.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

bool bDans(int n, std::initializer_list<int> tab) {
  for (int m : tab) {
    if (n == m) return true;
  }
  return false;
}

bool bGenre(const STElementDINO* pcl, std::initializer_list<int> tab) { return bDans(pcl->nGenre, tab); }

// The accessor kind of a filtered object the component gave.
bool bGenreFiltre(IObjetBase* pi, std::initializer_list<int> tab) { return bDans(pi->vnGetTypeAccesseur(), tab); }

// The machine's variant member class (component 0, class 9).
bool bClasseVariant(CClasseDINOExec* pcl) {
  return pcl != nullptr && pcl->nGetComposante() == 0 && pcl->nGetClasse() == 9;
}

// Holds the component interface of the walk (one reference) and the
// filtered objects that replace it.
class CInterfaceTenue {
 public:
  explicit CInterfaceTenue(IObjetBase* pi) : m_pi(pi) {}
  ~CInterfaceTenue() {
    if (m_pi != nullptr) m_pi->vRelease();
  }
  CInterfaceTenue(const CInterfaceTenue&) = delete;
  CInterfaceTenue& operator=(const CInterfaceTenue&) = delete;
  IObjetBase* pi() const { return m_pi; }
  void Remplace(IObjetBase* pi) {
    if (m_pi != nullptr) m_pi->vRelease();
    m_pi = pi;
  }

 private:
  IObjetBase* m_pi;
};

}  // namespace

CGeneriquePourTout* CObjetDINO::pclCreePourTout(STInfoInitParcours& stInfo, const CInfoAccesseurDINO* pclAccesseur,
                                                CVM* pclVM, CXError* pclErreur) {
  CClasseDINOExec* pclClasse = vpclGetClasseDINO();
  // 1. The accessor.
  if (pclAccesseur == nullptr) {
    if (bClasseVariant(pclClasse) && m_pObjetC != nullptr) {
      return static_cast<CObjetAny*>(m_pObjetC)->pclCreePourTout(stInfo, pclVM, pclErreur);
    }
    if (pclClasse != nullptr) {
      pclAccesseur = pclClasse->pclGetAccesseurParcoursImplicite();
      if (pclAccesseur == nullptr && stInfo.pclTypeVariable != nullptr) {
        // A typed loop variable may also walk the arrays.
        pclAccesseur = pclClasse->pclGetAccesseurDeuxDimensionsImplicite();
      }
    }
  }
  // 2. None.
  const wchar_t* pszClasse = vpszGetNomClasse();
  auto echec = [&]() -> CGeneriquePourTout* {
    if (pclErreur == nullptr) return nullptr;
    if (stInfo.pclTypeVariable == nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_POUR_TOUT_DINO, pszClasse);
    } else {
      const wchar_t* pszType = stInfo.pclTypeVariable->pszGetNom();
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_POUR_TOUT_DINO_TYPE, pszType != nullptr ? pszType : L"",
                              pszClasse);
    }
    return nullptr;
  };
  if (pclAccesseur == nullptr) return echec();
  // 3. A typed loop variable must suit the elements.
  if (stInfo.pclTypeVariable != nullptr &&
      !CVM::s_bTypeCompatibleParcours(pclAccesseur->clType, *stInfo.pclTypeVariable, pclErreur)) {
    return nullptr;
  }
  // 4. The accessor's interface, then the iterator of its kind.
  CInterfaceTenue clInterface(CVM::s_piGetInterfaceAccesseur(pclVM, this, pclAccesseur->nIndice, pclErreur));
  if (clInterface.pi() == nullptr) return nullptr;
  CCtxAppel clCtx(pclVM);
  if (bGenre(pclAccesseur, {1})) {
    IObjetEnumerateurSimple* pi = clInterface.pi()->vpiGetIObjetEnumerateurSimple();
    if (pi == nullptr) return nullptr;
    const unsigned int nFiltre = stInfo.nCapacites;
    if (nFiltre != 0 && (pi->vnGetFiltreAutorise() & nFiltre) == nFiltre) {
      IObjetBase* piFiltre = pi->vpiPoseFiltre(nFiltre, &clCtx, pclErreur);
      if (piFiltre == nullptr) return nullptr;
      stInfo.nCapacites = 0;
      if (bGenreFiltre(piFiltre, {1}) && piFiltre->vpiGetIObjetEnumerateurSimple() != nullptr) {
        clInterface.Remplace(piFiltre);
        pi = clInterface.pi()->vpiGetIObjetEnumerateurSimple();
      } else {
        piFiltre->vRelease();
      }
    }
    return new CPourToutObjetEnumerateurSimple(pclVM, stInfo, pi);
  }
  if (bGenre(pclAccesseur, {2, 15})) {
    IObjetEnumerateurDouble* pi = clInterface.pi()->vpiGetIObjetEnumerateurDouble();
    if (pi == nullptr) return nullptr;
    const unsigned int nFiltre = stInfo.nCapacites;
    if (nFiltre != 0 && (pi->vnGetFiltreAutorise() & nFiltre) == nFiltre) {
      IObjetBase* piFiltre = pi->vpiPoseFiltre(nFiltre, &clCtx, pclErreur);
      if (piFiltre == nullptr) return nullptr;
      stInfo.nCapacites = 0;
      if (bGenreFiltre(piFiltre, {2, 15}) && piFiltre->vpiGetIObjetEnumerateurDouble() != nullptr) {
        clInterface.Remplace(piFiltre);
        pi = clInterface.pi()->vpiGetIObjetEnumerateurDouble();
      } else {
        piFiltre->vRelease();
      }
    }
    return new CPourToutObjetEnumerateurDouble(pclVM, stInfo, pi);
  }
  if (bGenre(pclAccesseur, {4, 16})) {
    IObjetCollection* pi = clInterface.pi()->vpiGetIObjetCollection();
    if (pi == nullptr) return nullptr;
    if (stInfo.pclCle != nullptr && pi->vnGetVersionIObjetCollection() >= IObjetCollection::kVERSION_FILTRE_CLE &&
        pi->vbAutoriseFiltreCle()) {
      IObjetBase* piFiltre = pi->vpiPoseFiltreCle(stInfo.pclCle, &clCtx, pclErreur);
      if (piFiltre == nullptr) return nullptr;
      if (bGenreFiltre(piFiltre, {4, 16}) && piFiltre->vpiGetIObjetCollection() != nullptr) {
        clInterface.Remplace(piFiltre);
        pi = clInterface.pi()->vpiGetIObjetCollection();
      } else {
        piFiltre->vRelease();
      }
    }
    return new CPourToutObjetCollection(pclVM, stInfo, pi);
  }
  if (bGenre(pclAccesseur, {8, 17})) {
    IObjetCollectionCle* pi = clInterface.pi()->vpiGetIObjetCollectionCle();
    if (pi == nullptr) return nullptr;
    if (stInfo.pclCle != nullptr &&
        pi->vnGetVersionIObjetCollectionCle() >= IObjetCollectionCle::kVERSION_FILTRE_CLE &&
        pi->vbAutoriseFiltreCle()) {
      IObjetBase* piFiltre = pi->vpiPoseFiltreCle(stInfo.pclCle, &clCtx, pclErreur);
      if (piFiltre == nullptr) return nullptr;
      if (bGenreFiltre(piFiltre, {4, 16}) && piFiltre->vpiGetIObjetCollection() != nullptr) {
        // The filter selected a plain collection: walked as one.
        clInterface.Remplace(piFiltre);
        return new CPourToutObjetCollection(pclVM, stInfo, clInterface.pi()->vpiGetIObjetCollection());
      }
      if (bGenreFiltre(piFiltre, {8, 17}) && piFiltre->vpiGetIObjetCollectionCle() != nullptr) {
        clInterface.Remplace(piFiltre);
        pi = clInterface.pi()->vpiGetIObjetCollectionCle();
      } else {
        piFiltre->vRelease();
      }
    }
    if (stInfo.bSecondeVariableNumerique) {
      return new CPourToutObjetCollectionCleEntier(pclVM, stInfo, pi);
    }
    return new CPourToutObjetCollectionCle(pclVM, stInfo, pi);
  }
  if (bGenre(pclAccesseur, {5, 18})) {
    IObjetTableau* pi = clInterface.pi()->vpiGetIObjetTableau();
    return pi != nullptr ? new CPourToutObjetTableau(pclVM, stInfo, pi) : nullptr;
  }
  if (bGenre(pclAccesseur, {9, 19})) {
    IObjetTableauCle* pi = clInterface.pi()->vpiGetIObjetTableauCle();
    return pi != nullptr ? new CPourToutObjetTableauCle(pclVM, stInfo, pi) : nullptr;
  }
  if (bGenre(pclAccesseur, {13, 14, 20, 21})) {
    IObjetDictionnaire* pi = clInterface.pi()->vpiGetIObjetDictionnaire();
    if (pi == nullptr) return nullptr;
    CCtxInfo clCtxInfo(pclVM);
    IObjetEnumerateur* piEnumerateur = pi->vpiGetEnumerateur(&clCtxInfo, pclErreur);
    if (piEnumerateur == nullptr) return nullptr;
    auto* pcl = new CPourToutObjetEnumerateur(pclVM, stInfo, piEnumerateur);
    piEnumerateur->vRelease();  // the iterator holds its own
    return pcl;
  }
  return echec();
}

}  // namespace vj
