// The collection, array and container views of a component object: the
// accessor a view takes (given, or the class's implicit one), the
// component interface its kind gives, and the read-only or modifiable
// adapter over it (CManipuleCollection.h).
#include <initializer_list>

#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "include/IObjetCollectionCle.h"
#include "include/IObjetCollectionCleModifiable.h"
#include "include/IObjetDictionnaire.h"
#include "include/IObjetTableau.h"
#include "include/IObjetTableauCle.h"
#include "include/IObjetTableauModifiable.h"
#include "util/containers/CXPtr_vRelease.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CManipuleCollection.h"
#include "vm/components/CObjetAccesseurDINO.h"
#include "vm/components/CObjetDINO.h"

namespace vj {

namespace {

// An accessor value: the accessor's interface in a slot.
constexpr u16 kTYPE_ACCESSEUR = 109;

// Accepts a null accessor and answers false, so the makers can test the result of an implicit
// lookup directly and fall through to their null return. The kinds go in pairs that share one
// view, such as 4 and 16 for collections or 5 and 18 for arrays.
bool bGenre(const STElementDINO* pcl, std::initializer_list<int> tab) {
  if (pcl == nullptr) return false;
  for (int n : tab) {
    if (pcl->nGenre == n) return true;
  }
  return false;
}

// The accessor's interface (one reference) for the time of a making. The
// view of its kind that the making asks of it comes with a reference of
// its own, given back once the adapter holds its own (the adapters take
// their own references on what they keep).
class CInterfaceAccesseur {
 public:
  // A null accessor gives a null interface without calling CVM. A failed request also leaves m_pi
  // null, so users test pi() and never need to know which of the two happened.
  CInterfaceAccesseur(CObjetDINO* pclObjet, const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM, CXError* pclErreur)
      : m_pi(pclAccesseur != nullptr ? CVM::s_piGetInterfaceAccesseur(pclVM, pclObjet, pclAccesseur->nIndice, pclErreur)
                                     : nullptr) {}
  // Makers declare this object before their view holders. Locals are destroyed in reverse order,
  // so the views are given back first and the accessor's interface last.
  ~CInterfaceAccesseur() {
    if (m_pi != nullptr) m_pi->vRelease();
  }
  // Copying is forbidden because two copies would both release the single reference held.
  CInterfaceAccesseur(const CInterfaceAccesseur&) = delete;
  CInterfaceAccesseur& operator=(const CInterfaceAccesseur&) = delete;
  // The pointer is lent, not given: it is valid while this object lives and must not be released
  // by the caller.
  IObjetBase* pi() const { return m_pi; }

 private:
  IObjetBase* m_pi;
};

template <class T>
T* pclNomme(T* pcl, CObjetDINO* pclObjet) {
  // Gives the new adapter the class name of the object it was made from. A null adapter passes
  // through unchanged.
  if (pcl != nullptr) pcl->SetNomClasse(pclObjet->vpszGetNomClasse());
  return pcl;
}

}  // namespace

// ---- The makers ------------------------------------------------------------------------

CManipuleCollection* CObjetDINO::__pclCreeCollection(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                                     CXError* pclErreur) {
  // Prefers the modifiable adapter and falls back to the read-only one, so a collection that
  // cannot be changed still gives a result. Null means that the accessor's interface or its
  // collection view could not be obtained.
  CInterfaceAccesseur cl(this, pclAccesseur, pclVM, pclErreur);
  CXPtr_vRelease<IObjetCollection> clVue(cl.pi() != nullptr ? cl.pi()->vpiGetIObjetCollection() : nullptr);
  if (!clVue) return nullptr;
  // The new adapter is complete before clM, clVue and cl are destroyed, which is what lets the
  // three references go at the return.
  if (CXPtr_vRelease<IObjetCollectionModifiable> clM(clVue->vpiGetIObjetCollectionModifiable()); clM) {
    return pclNomme<CManipuleCollection>(new CManipuleCollectionModifiable(pclAccesseur, clM.pGet()), this);
  }
  return pclNomme(new CManipuleCollection(pclAccesseur, clVue.pGet()), this);
}

CManipuleCollectionModifiable* CObjetDINO::__pclCreeCollectionModifiable(const CInfoAccesseurDINO* pclAccesseur,
                                                                         CVM* pclVM, CXError* pclErreur) {
  // Strict counterpart of __pclCreeCollection: a collection without the modifiable interface gives
  // null, not a read-only adapter. Each holder tests the previous one, so one missing interface
  // makes the rest null and a single test at the end is enough.
  CInterfaceAccesseur cl(this, pclAccesseur, pclVM, pclErreur);
  CXPtr_vRelease<IObjetCollection> clVue(cl.pi() != nullptr ? cl.pi()->vpiGetIObjetCollection() : nullptr);
  CXPtr_vRelease<IObjetCollectionModifiable> clM(clVue ? clVue->vpiGetIObjetCollectionModifiable() : nullptr);
  if (!clM) return nullptr;
  return pclNomme(new CManipuleCollectionModifiable(pclAccesseur, clM.pGet()), this);
}

CManipuleCollectionCle* CObjetDINO::__pclCreeCollectionCle(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                                           CXError* pclErreur) {
  // Same choice as for integer-indexed collections, but the modifiable keyed adapter receives both
  // views, the plain one and the modifiable one.
  CInterfaceAccesseur cl(this, pclAccesseur, pclVM, pclErreur);
  CXPtr_vRelease<IObjetCollectionCle> clVue(cl.pi() != nullptr ? cl.pi()->vpiGetIObjetCollectionCle() : nullptr);
  if (!clVue) return nullptr;
  if (CXPtr_vRelease<IObjetCollectionCleModifiable> clM(clVue->vpiGetIObjetCollectionCleModifiable()); clM) {
    return pclNomme<CManipuleCollectionCle>(
        new CManipuleCollectionCleModifiable(pclAccesseur, clVue.pGet(), clM.pGet()), this);
  }
  return pclNomme(new CManipuleCollectionCle(pclAccesseur, clVue.pGet()), this);
}

CManipuleCollectionCleModifiable* CObjetDINO::__pclCreeCollectionCleModifiable(const CInfoAccesseurDINO* pclAccesseur,
                                                                               CVM* pclVM, CXError* pclErreur) {
  // Gives null when the keyed collection is read-only. The test on clM alone also covers a missing
  // clVue, since clM is then null.
  CInterfaceAccesseur cl(this, pclAccesseur, pclVM, pclErreur);
  CXPtr_vRelease<IObjetCollectionCle> clVue(cl.pi() != nullptr ? cl.pi()->vpiGetIObjetCollectionCle() : nullptr);
  CXPtr_vRelease<IObjetCollectionCleModifiable> clM(clVue ? clVue->vpiGetIObjetCollectionCleModifiable() : nullptr);
  if (!clM) return nullptr;
  return pclNomme(new CManipuleCollectionCleModifiable(pclAccesseur, clVue.pGet(), clM.pGet()), this);
}

// The row collection adapter of the arrays: the class's implicit one-index
// accessor when it is a collection.
static CManipuleCollectionBase* pclLignes(CObjetDINO* pclObjet, CVM* pclVM, CXError* pclErreur) {
  CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
  // This looks at the class's one-index accessor and not at the accessor of the array being made.
  // It goes through the makers that accept read-only collections, so a modifiable array may have
  // read-only rows. An accessor of another kind, such as a dictionary's 14, gives null.
  const STElementDINO* pcl = pclClasse != nullptr ? pclClasse->pclGetAccesseurUneDimensionImplicite(false) : nullptr;
  if (bGenre(pcl, {4, 16})) return pclObjet->__pclCreeCollection(pcl, pclVM, pclErreur);
  if (bGenre(pcl, {8, 17})) return pclObjet->__pclCreeCollectionCle(pcl, pclVM, pclErreur);
  return nullptr;
}

CManipuleTableau* CObjetDINO::__pclCreeTableau(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                               CXError* pclErreur) {
  // Builds the array adapter with up to three parts: the plain view, the modifiable view if there
  // is one, and the row collection. The rows may be null, and the array is still made without
  // them.
  CInterfaceAccesseur cl(this, pclAccesseur, pclVM, pclErreur);
  CXPtr_vRelease<IObjetTableau> clVue(cl.pi() != nullptr ? cl.pi()->vpiGetIObjetTableau() : nullptr);
  if (!clVue) return nullptr;
  CXPtr_vRelease<IObjetTableauModifiable> clM(
      static_cast<IObjetTableauModifiable*>(clVue->vpiGetIObjetTableauModifiable()));
  if (clM) {
    // pclLignes makes its own request for the one-index accessor, so building one array can ask
    // CVM for two accessor interfaces.
    return pclNomme<CManipuleTableau>(
        new CManipuleTableauModifiable(pclAccesseur, clVue.pGet(), clM.pGet(), pclLignes(this, pclVM, pclErreur)),
        this);
  }
  return pclNomme(new CManipuleTableau(pclAccesseur, clVue.pGet(), pclLignes(this, pclVM, pclErreur)), this);
}

CManipuleTableauModifiable* CObjetDINO::__pclCreeTableauModifiable(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                                                   CXError* pclErreur) {
  // Gives null for an array without the modifiable interface. The rows are requested only after
  // that test, so no row adapter is built for an array that is refused.
  CInterfaceAccesseur cl(this, pclAccesseur, pclVM, pclErreur);
  CXPtr_vRelease<IObjetTableau> clVue(cl.pi() != nullptr ? cl.pi()->vpiGetIObjetTableau() : nullptr);
  CXPtr_vRelease<IObjetTableauModifiable> clM(
      clVue ? static_cast<IObjetTableauModifiable*>(clVue->vpiGetIObjetTableauModifiable()) : nullptr);
  if (!clM) return nullptr;
  return pclNomme(
      new CManipuleTableauModifiable(pclAccesseur, clVue.pGet(), clM.pGet(), pclLignes(this, pclVM, pclErreur)), this);
}

CManipuleTableauCle* CObjetDINO::__pclCreeTableauCle(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                                     CXError* pclErreur) {
  // Keyed version of __pclCreeTableau, with the same fallback to a read-only adapter and the same
  // optional rows.
  CInterfaceAccesseur cl(this, pclAccesseur, pclVM, pclErreur);
  CXPtr_vRelease<IObjetTableauCle> clVue(cl.pi() != nullptr ? cl.pi()->vpiGetIObjetTableauCle() : nullptr);
  if (!clVue) return nullptr;
  // The keyed view's method has the same name as the one on integer-indexed arrays, but its result
  // is used here as the keyed modifiable interface. The cast must match the view it is called on.
  CXPtr_vRelease<IObjetTableauCleModifiable> clM(
      static_cast<IObjetTableauCleModifiable*>(clVue->vpiGetIObjetTableauModifiable()));
  if (clM) {
    return pclNomme<CManipuleTableauCle>(
        new CManipuleTableauCleModifiable(pclAccesseur, clVue.pGet(), clM.pGet(), pclLignes(this, pclVM, pclErreur)),
        this);
  }
  return pclNomme(new CManipuleTableauCle(pclAccesseur, clVue.pGet(), pclLignes(this, pclVM, pclErreur)), this);
}

CManipuleTableauCleModifiable* CObjetDINO::__pclCreeTableauCleModifiable(const CInfoAccesseurDINO* pclAccesseur,
                                                                         CVM* pclVM, CXError* pclErreur) {
  // Keyed version of __pclCreeTableauModifiable: null when the array cannot be modified, and rows
  // requested only once it is known that it can.
  CInterfaceAccesseur cl(this, pclAccesseur, pclVM, pclErreur);
  CXPtr_vRelease<IObjetTableauCle> clVue(cl.pi() != nullptr ? cl.pi()->vpiGetIObjetTableauCle() : nullptr);
  CXPtr_vRelease<IObjetTableauCleModifiable> clM(
      clVue ? static_cast<IObjetTableauCleModifiable*>(clVue->vpiGetIObjetTableauModifiable()) : nullptr);
  if (!clM) return nullptr;
  return pclNomme(
      new CManipuleTableauCleModifiable(pclAccesseur, clVue.pGet(), clM.pGet(), pclLignes(this, pclVM, pclErreur)),
      this);
}

CManipuleDictionnaireModifiable* CObjetDINO::__pclCreeDictionnaireModifiable(const CInfoAccesseurDINO* pclAccesseur,
                                                                             CVM* pclVM, CXError* pclErreur) {
  // A dictionary is not asked for a separate modifiable interface: its plain view is enough for
  // the modifiable adapter.
  CInterfaceAccesseur cl(this, pclAccesseur, pclVM, pclErreur);
  CXPtr_vRelease<IObjetDictionnaire> clVue(cl.pi() != nullptr ? cl.pi()->vpiGetIObjetDictionnaire() : nullptr);
  if (!clVue) return nullptr;
  return pclNomme(new CManipuleDictionnaireModifiable(pclAccesseur, clVue.pGet()), this);
}

// ---- The views -------------------------------------------------------------------------

CGeneriqueCollection* CObjetDINO::pclCreeCollection(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                                    CXError* pclErreur) {
  // A given accessor is used as it is; the implicit one-index accessor only replaces a null. If
  // the object has no class either, the accessor stays null and both kind tests fail.
  if (pclAccesseur == nullptr && m_pclClasse != nullptr) {
    pclAccesseur = m_pclClasse->pclGetAccesseurUneDimensionImplicite(false);
  }
  // Read-only collections are accepted here, since these makers fall back to the plain adapter.
  // Dictionaries are not: an accessor of kind 14 gives null.
  if (bGenre(pclAccesseur, {4, 16})) return __pclCreeCollection(pclAccesseur, pclVM, pclErreur);
  if (bGenre(pclAccesseur, {8, 17})) return __pclCreeCollectionCle(pclAccesseur, pclVM, pclErreur);
  return nullptr;
}

CGeneriqueTableau* CObjetDINO::pclCreeTableau(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                              CXError* pclErreur) {
  if (pclAccesseur == nullptr && m_pclClasse != nullptr) {
    pclAccesseur = m_pclClasse->pclGetAccesseurDeuxDimensionsImplicite();
  }
  // Uses the strict makers, so an array that cannot be modified gives null here, while
  // pclCreeConteneur still gives a read-only adapter for it.
  if (bGenre(pclAccesseur, {5, 18})) return __pclCreeTableauModifiable(pclAccesseur, pclVM, pclErreur);
  if (bGenre(pclAccesseur, {9, 19})) return __pclCreeTableauCleModifiable(pclAccesseur, pclVM, pclErreur);
  return nullptr;
}

int CObjetDINO::eCreeCollectionModifiable(CGeneriqueCollectionModifiable*& pclTenue,
                                          const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM, CXError* pclErreur) {
  if (pclAccesseur == nullptr && m_pclClasse != nullptr) {
    pclAccesseur = m_pclClasse->pclGetAccesseurUneDimensionImplicite(false);
  }
  // The result is 2 when there is no accessor to work from, with the holder untouched; otherwise
  // it is 1 if the holder has an adapter at the end and 0 if it is empty.
  if (pclAccesseur == nullptr) return 2;
  CGeneriqueCollectionModifiable* pclNouvelle = nullptr;
  if (bGenre(pclAccesseur, {4, 16})) {
    pclNouvelle = __pclCreeCollectionModifiable(pclAccesseur, pclVM, pclErreur);
  } else if (bGenre(pclAccesseur, {8, 17})) {
    pclNouvelle = __pclCreeCollectionCleModifiable(pclAccesseur, pclVM, pclErreur);
  } else if (bGenre(pclAccesseur, {14, 21})) {
    pclNouvelle = __pclCreeDictionnaireModifiable(pclAccesseur, pclVM, pclErreur);
  } else {
    // Another kind: the holder is left alone.
    return pclTenue != nullptr ? 1 : 0;
  }
  // The new adapter is made before the old one is freed. The old one goes even if the making
  // failed, so for a supported kind a failure leaves the holder null and returns 0, never a stale
  // adapter.
  if (pclTenue != nullptr) CManipuleAccesseur::s_Libere(pclTenue);
  pclTenue = pclNouvelle;
  return pclTenue != nullptr ? 1 : 0;
}

CGeneriqueConteneur* CObjetDINO::pclCreeConteneur(const CInfoAccesseurDINO* pclAccesseur, CVM* pclVM,
                                                  CXError* pclErreur) {
  // The two-index accessor has priority, and the one-index accessor is used only when the class
  // has no two-index one. If the chosen accessor then fails to give an adapter, the other is not
  // tried.
  if (pclAccesseur == nullptr && m_pclClasse != nullptr) {
    pclAccesseur = m_pclClasse->pclGetAccesseurDeuxDimensionsImplicite();
    if (pclAccesseur == nullptr) pclAccesseur = m_pclClasse->pclGetAccesseurUneDimensionImplicite(false);
  }
  // Collections and arrays are both accepted, read-only or not. Dictionary kinds fall through to
  // null, unlike in pclConteneurModifiable.
  if (bGenre(pclAccesseur, {4, 16})) return __pclCreeCollection(pclAccesseur, pclVM, pclErreur);
  if (bGenre(pclAccesseur, {5, 18})) return __pclCreeTableau(pclAccesseur, pclVM, pclErreur);
  if (bGenre(pclAccesseur, {8, 17})) return __pclCreeCollectionCle(pclAccesseur, pclVM, pclErreur);
  if (bGenre(pclAccesseur, {9, 19})) return __pclCreeTableauCle(pclAccesseur, pclVM, pclErreur);
  return nullptr;
}

namespace {

// The modifiable container of one accessor, by its kind; null for others.
CGeneriqueConteneurModifiable* pclConteneurModifiable(CObjetDINO* pcl, const CInfoAccesseurDINO* pclAccesseur,
                                                      CVM* pclVM, CXError* pclErreur) {
  // Sends each pair of kinds to its strict maker, so null means either a kind outside the list or
  // a container that cannot be modified. The kind is tested here because a maker asks the
  // interface for one particular view.
  if (bGenre(pclAccesseur, {4, 16})) return pcl->__pclCreeCollectionModifiable(pclAccesseur, pclVM, pclErreur);
  if (bGenre(pclAccesseur, {5, 18})) return pcl->__pclCreeTableauModifiable(pclAccesseur, pclVM, pclErreur);
  if (bGenre(pclAccesseur, {8, 17})) return pcl->__pclCreeCollectionCleModifiable(pclAccesseur, pclVM, pclErreur);
  if (bGenre(pclAccesseur, {9, 19})) return pcl->__pclCreeTableauCleModifiable(pclAccesseur, pclVM, pclErreur);
  if (bGenre(pclAccesseur, {14, 21})) return pcl->__pclCreeDictionnaireModifiable(pclAccesseur, pclVM, pclErreur);
  return nullptr;
}

}  // namespace

CGeneriqueConteneurModifiable* CObjetDINO::pclCreeConteneurModifiable(const CInfoAccesseurDINO* pclAccesseur,
                                                                      CVM* pclVM, CXError* pclErreur) {
  // A given accessor is final: if it gives no modifiable container, the class's implicit ones are
  // not tried in its place.
  if (pclAccesseur != nullptr) return pclConteneurModifiable(this, pclAccesseur, pclVM, pclErreur);
  if (m_pclClasse == nullptr) return nullptr;
  // The two-index accessor first; a read-only one gives way to the
  // one-index accessor.
  const CInfoAccesseurDINO* pclDeux = m_pclClasse->pclGetAccesseurDeuxDimensionsImplicite();
  // Kinds 18 and 19 are left out on purpose of this test, so they go straight to the one-index
  // accessor. Kinds 5 and 9 are tried, and fall through as well when their maker returns null.
  if (bGenre(pclDeux, {5, 9})) {
    if (CGeneriqueConteneurModifiable* pcl = pclConteneurModifiable(this, pclDeux, pclVM, pclErreur); pcl != nullptr) {
      return pcl;
    }
  }
  // A class without a one-index accessor passes null here, which the kind tests turn into a null
  // result.
  return pclConteneurModifiable(this, m_pclClasse->pclGetAccesseurUneDimensionImplicite(false), pclVM, pclErreur);
}

CGeneriqueConteneurConcatenable* CObjetDINO::pclCreeConteneurConcatenable(const CInfoAccesseurDINO* pclAccesseur,
                                                                          CSLevel* pclSource, CVM* pclVM,
                                                                          CXError* pclErreur) {
  // A null accessor stands for the one-index one only; a two-index accessor has to be given by the
  // caller.
  if (pclAccesseur == nullptr && m_pclClasse != nullptr) {
    pclAccesseur = m_pclClasse->pclGetAccesseurUneDimensionImplicite(false);
  }
  // Null at this point, or at the tests that follow, means that no concatenable view applies; no
  // error is set by these checks.
  if (!bGenre(pclAccesseur, {4, 16, 5, 18, 8, 17, 9, 19}) || pclSource == nullptr) return nullptr;
  // Only from an accessor value (the slot holds its IObjetBase face) of
  // this same accessor.
  if (pclSource->wGetTypeMasque() != kTYPE_ACCESSEUR || pclSource->pGetPointeur() == nullptr) return nullptr;
  {
    // The slot's pointer is read as an IObjetBase, which holds only because the type was checked
    // just above. The object obtained comes with a reference of its own.
    CGeneriqueObjet* pclValeur = static_cast<IObjetBase*>(pclSource->pGetPointeur())->vpclGetCGeneriqueObjet();
    auto* pclAccesseurSource = dynamic_cast<CObjetAccesseurDINO*>(pclValeur);
    // Compares the addresses of the accessor descriptions, not their names or kinds. The answer is
    // stored before the release below, after which pclAccesseurSource must not be used.
    const bool bMeme = pclAccesseurSource != nullptr && pclAccesseurSource->pclGetAccesseur() == pclAccesseur;
    if (pclValeur != nullptr) pclValeur->vRelease();
    if (!bMeme) return nullptr;
  }
  CGeneriqueConteneurModifiable* pcl = pclConteneurModifiable(this, pclAccesseur, pclVM, pclErreur);
  // The makers return a modifiable container, and only some adapters may also be concatenable,
  // hence the run-time cast. It gives null both for a null pcl and for an adapter of another type.
  auto* pclConcatenable = dynamic_cast<CGeneriqueConteneurConcatenable*>(pcl);
  // An adapter that exists but cannot be concatenated is freed here, because nothing else holds it
  // once null is returned.
  if (pclConcatenable == nullptr && pcl != nullptr) CManipuleAccesseur::s_Libere(pcl);
  return pclConcatenable;
}

}  // namespace vj
