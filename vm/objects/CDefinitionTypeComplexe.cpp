/*
 * Builds and hands out the four collections that describe a type: its members, properties, methods
 * and bases. The base class creates them empty, the add methods append to them, and a collection
 * request returns one with a reference that the caller must release. The derived class puts a
 * single filling step in front of those requests, guarded by an atomic flag and a mutex. The
 * searches by name read the collections directly without starting that step, so they find what has
 * been added so far.
 */
#include "vm/objects/CDefinitionTypeComplexe.h"

#include "vm/objects/CObjetDefinitionType.h"
#include "vm/objects/CObjetDescription.h"

namespace vj {

ICDefinitionType::ICDefinitionType() {
  // The loop variable is a reference to the array entry, so the new collection is stored in the
  // array itself. The destructor gives back one reference instead of deleting, since requesters
  // may still hold theirs.
  for (CObjetCollectionNom*& pcl : m_apclCollection) pcl = new CObjetCollectionNom();
}

ICDefinitionType::~ICDefinitionType() {
  for (CObjetCollectionNom* pcl : m_apclCollection) pcl->nRelease();
}

void ICDefinitionType::AjouteDescriptionMembre(ICDescriptionMembre* piDescription) {
  if (piDescription == nullptr) return;
  m_apclCollection[COLLECTION_MEMBRE]->clGetElements().xAjoute(new CObjetDescriptionVariable(piDescription));
}

void ICDefinitionType::AjouteDescriptionPropriete(ICDescriptionPropriete* piDescription) {
  if (piDescription == nullptr) return;
  m_apclCollection[COLLECTION_PROPRIETE]->clGetElements().xAjoute(new CObjetDescriptionPropriete(piDescription));
}

void ICDefinitionType::AjouteDescriptionMethode(ICDescriptionMethode* piDescription) {
  if (piDescription == nullptr) return;
  m_apclCollection[COLLECTION_METHODE]->clGetElements().xAjoute(new CObjetDescriptionProcedure(piDescription));
}

// The base is an existing, shared definition, so a reference is taken for the collection first.
// The other three add methods wrap the description in a new object and need no such step.
void ICDefinitionType::AjouteDescriptionBase(CObjetDefinitionType* pclBase) {
  if (pclBase == nullptr) return;
  pclBase->vAddRef();
  m_apclCollection[COLLECTION_BASE]->clGetElements().xAjoute(pclBase);
}

// The cast gives null when the element found is of another class, so callers must test the result.
// Unlike the collection requests, no reference is added here.
CObjetDescriptionVariable* ICDefinitionType::pclGetDescriptionMembre(const wchar_t* pszNom) const {
  return dynamic_cast<CObjetDescriptionVariable*>(m_apclCollection[COLLECTION_MEMBRE]->pclGetElement(pszNom));
}

CObjetDescriptionPropriete* ICDefinitionType::pclGetDescriptionPropriete(const wchar_t* pszNom) const {
  return dynamic_cast<CObjetDescriptionPropriete*>(m_apclCollection[COLLECTION_PROPRIETE]->pclGetElement(pszNom));
}

CObjetDescriptionProcedure* ICDefinitionType::pclGetDescriptionMethode(const wchar_t* pszNom) const {
  return dynamic_cast<CObjetDescriptionProcedure*>(m_apclCollection[COLLECTION_METHODE]->pclGetElement(pszNom));
}

CObjetCollectionNom* ICDefinitionType::vpiGetCollectionMembre() {
  m_apclCollection[COLLECTION_MEMBRE]->nAddRef();
  return m_apclCollection[COLLECTION_MEMBRE];
}

CObjetCollectionNom* ICDefinitionType::vpiGetCollectionPropriete() {
  m_apclCollection[COLLECTION_PROPRIETE]->nAddRef();
  return m_apclCollection[COLLECTION_PROPRIETE];
}

CObjetCollectionNom* ICDefinitionType::vpiGetCollectionMethode() {
  m_apclCollection[COLLECTION_METHODE]->nAddRef();
  return m_apclCollection[COLLECTION_METHODE];
}

CObjetCollectionNom* ICDefinitionType::vpiGetCollectionBase() {
  m_apclCollection[COLLECTION_BASE]->nAddRef();
  return m_apclCollection[COLLECTION_BASE];
}

// The four overrides all come through here, because one run of _vRemplitCollection serves all the
// collections: asking for the bases first also fills the members.
CObjetCollectionNom* CDefinitionTypeComplexe::__pclCollection(int i) {
  // Double-checked: once filled, a request costs one atomic read; the first
  // requests wait for the one filling to end, so no thread sees the
  // collections half filled and the filling runs once.
  if (!m_bRempli.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> verrou(m_mutexRemplissage);
    // A thread that waited for the lock finds the flag set here and skips the filling. The relaxed
    // read is enough because the mutex already orders it after the other thread's store.
    if (!m_bRempli.load(std::memory_order_relaxed)) {
      // This runs with the mutex held, and the mutex is not recursive: the filling must not
      // request a collection of this same definition, or it would wait for itself. It can use the
      // add methods, which do not lock.
      _vRemplitCollection();
      m_bRempli.store(true, std::memory_order_release);
    }
  }
  m_apclCollection[i]->nAddRef();
  return m_apclCollection[i];
}

CObjetCollectionNom* CDefinitionTypeComplexe::vpiGetCollectionMembre() { return __pclCollection(COLLECTION_MEMBRE); }
CObjetCollectionNom* CDefinitionTypeComplexe::vpiGetCollectionPropriete() {
  return __pclCollection(COLLECTION_PROPRIETE);
}
CObjetCollectionNom* CDefinitionTypeComplexe::vpiGetCollectionMethode() { return __pclCollection(COLLECTION_METHODE); }
CObjetCollectionNom* CDefinitionTypeComplexe::vpiGetCollectionBase() { return __pclCollection(COLLECTION_BASE); }

}  // namespace vj
