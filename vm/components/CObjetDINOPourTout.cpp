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
#include "util/containers/CXPtr_vRelease.h"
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

// The filtered object's view of a kind when its accessor kind is one of
// those given (one reference for the caller), else null.
template <class I, class F>
I* piVueFiltre(IObjetBase* piFiltre, std::initializer_list<int> tab, F f) {
  return bGenreFiltre(piFiltre, tab) ? f(piFiltre) : nullptr;
}

}  // namespace

CGeneriquePourTout* CObjetDINO::pclCreePourTout(STInfoInitParcours& stInfo, const CInfoAccesseurDINO* pclAccesseur,
                                                CVM* pclVM, CXError* pclErreur) {
  CClasseDINOExec* pclClasse = vpclGetClasseDINO();
  // 1. The accessor.
  if (pclAccesseur == nullptr) {
    if (bClasseVariant(pclClasse) && m_pObjetC != nullptr) {
      return static_cast<CObjetAny*>(m_pObjetC)->pclCreePourTout(stInfo, pclVM, pclErreur);
    }
    // A typed loop variable walks the first accessor whose elements suit
    // it, the arrays among them.
    if (pclClasse != nullptr) pclAccesseur = pclClasse->pclGetAccesseurParcoursImplicite(stInfo.pclTypeVariable);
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
  // 4. The accessor's interface, then the iterator of its kind. Every
  // interface asked for comes with a reference of its own, given back here
  // once the iterator holds its own; a filtered object's view replaces the
  // first one.
  CXPtr_vRelease<IObjetBase> clInterface(CVM::s_piGetInterfaceAccesseur(pclVM, this, pclAccesseur->nIndice, pclErreur));
  if (!clInterface) return nullptr;
  CCtxAppel clCtx(pclVM);
  if (bGenre(pclAccesseur, {1})) {
    CXPtr_vRelease<IObjetEnumerateurSimple> cl(clInterface->vpiGetIObjetEnumerateurSimple());
    if (!cl) return nullptr;
    const unsigned int nFiltre = stInfo.nCapacites;
    if (nFiltre != 0 && (cl->vnGetFiltreAutorise() & nFiltre) == nFiltre) {
      CXPtr_vRelease<IObjetBase> clFiltre(cl->vpiPoseFiltre(nFiltre, &clCtx, pclErreur));
      if (!clFiltre) return nullptr;
      stInfo.nCapacites = 0;
      IObjetEnumerateurSimple* pi = piVueFiltre<IObjetEnumerateurSimple>(
          clFiltre.pGet(), {1}, [](IObjetBase* p) { return p->vpiGetIObjetEnumerateurSimple(); });
      if (pi != nullptr) cl.Set(pi);
    }
    return new CPourToutObjetEnumerateurSimple(pclVM, stInfo, cl.pGet());
  }
  if (bGenre(pclAccesseur, {2, 15})) {
    CXPtr_vRelease<IObjetEnumerateurDouble> cl(clInterface->vpiGetIObjetEnumerateurDouble());
    if (!cl) return nullptr;
    const unsigned int nFiltre = stInfo.nCapacites;
    if (nFiltre != 0 && (cl->vnGetFiltreAutorise() & nFiltre) == nFiltre) {
      CXPtr_vRelease<IObjetBase> clFiltre(cl->vpiPoseFiltre(nFiltre, &clCtx, pclErreur));
      if (!clFiltre) return nullptr;
      stInfo.nCapacites = 0;
      IObjetEnumerateurDouble* pi = piVueFiltre<IObjetEnumerateurDouble>(
          clFiltre.pGet(), {2, 15}, [](IObjetBase* p) { return p->vpiGetIObjetEnumerateurDouble(); });
      if (pi != nullptr) cl.Set(pi);
    }
    return new CPourToutObjetEnumerateurDouble(pclVM, stInfo, cl.pGet());
  }
  if (bGenre(pclAccesseur, {4, 16})) {
    CXPtr_vRelease<IObjetCollection> cl(clInterface->vpiGetIObjetCollection());
    if (!cl) return nullptr;
    if (stInfo.pclCle != nullptr && cl->vnGetVersionIObjetCollection() >= IObjetCollection::kVERSION_FILTRE_CLE &&
        cl->vbAutoriseFiltreCle()) {
      CXPtr_vRelease<IObjetBase> clFiltre(cl->vpiPoseFiltreCle(stInfo.pclCle, &clCtx, pclErreur));
      if (!clFiltre) return nullptr;
      IObjetCollection* pi = piVueFiltre<IObjetCollection>(clFiltre.pGet(), {4, 16},
                                                           [](IObjetBase* p) { return p->vpiGetIObjetCollection(); });
      if (pi != nullptr) cl.Set(pi);
    }
    return new CPourToutObjetCollection(pclVM, stInfo, cl.pGet());
  }
  if (bGenre(pclAccesseur, {8, 17})) {
    CXPtr_vRelease<IObjetCollectionCle> cl(clInterface->vpiGetIObjetCollectionCle());
    if (!cl) return nullptr;
    if (stInfo.pclCle != nullptr &&
        cl->vnGetVersionIObjetCollectionCle() >= IObjetCollectionCle::kVERSION_FILTRE_CLE &&
        cl->vbAutoriseFiltreCle()) {
      CXPtr_vRelease<IObjetBase> clFiltre(cl->vpiPoseFiltreCle(stInfo.pclCle, &clCtx, pclErreur));
      if (!clFiltre) return nullptr;
      // The filter selected a plain collection: walked as one.
      CXPtr_vRelease<IObjetCollection> clPlate(piVueFiltre<IObjetCollection>(
          clFiltre.pGet(), {4, 16}, [](IObjetBase* p) { return p->vpiGetIObjetCollection(); }));
      if (clPlate) return new CPourToutObjetCollection(pclVM, stInfo, clPlate.pGet());
      IObjetCollectionCle* pi = piVueFiltre<IObjetCollectionCle>(
          clFiltre.pGet(), {8, 17}, [](IObjetBase* p) { return p->vpiGetIObjetCollectionCle(); });
      if (pi != nullptr) cl.Set(pi);
    }
    if (stInfo.bSecondeVariableNumerique) {
      return new CPourToutObjetCollectionCleEntier(pclVM, stInfo, cl.pGet());
    }
    return new CPourToutObjetCollectionCle(pclVM, stInfo, cl.pGet());
  }
  if (bGenre(pclAccesseur, {5, 18})) {
    CXPtr_vRelease<IObjetTableau> cl(clInterface->vpiGetIObjetTableau());
    return cl ? new CPourToutObjetTableau(pclVM, stInfo, cl.pGet()) : nullptr;
  }
  if (bGenre(pclAccesseur, {9, 19})) {
    CXPtr_vRelease<IObjetTableauCle> cl(clInterface->vpiGetIObjetTableauCle());
    return cl ? new CPourToutObjetTableauCle(pclVM, stInfo, cl.pGet()) : nullptr;
  }
  if (bGenre(pclAccesseur, {13, 14, 20, 21})) {
    CXPtr_vRelease<IObjetDictionnaire> cl(clInterface->vpiGetIObjetDictionnaire());
    if (!cl) return nullptr;
    CCtxInfo clCtxInfo(pclVM);
    CXPtr_vRelease<IObjetEnumerateur> clEnumerateur(cl->vpiGetEnumerateur(&clCtxInfo, pclErreur));
    if (!clEnumerateur) return nullptr;
    return new CPourToutObjetEnumerateur(pclVM, stInfo, clEnumerateur.pGet());  // the iterator holds its own
  }
  return echec();
}

}  // namespace vj
