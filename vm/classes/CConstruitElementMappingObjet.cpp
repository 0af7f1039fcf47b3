/*
 * Receives a visited value and keeps the mapping element made for it, with the object or member
 * memory that goes with it. Class instances and both sorts of structure meet in __eClasse, while
 * native objects and data sources build their own kind of element. Each of these visits frees the
 * previous result before storing its own, so one element is held at a time. The source and
 * destination variants add arrays, which yield a collection instead.
 */
#include "vm/classes/CConstruitElementMappingObjet.h"

#include "vm/arrays/CArrayConteneur.h"

#include "vm/classes/CElementConstructionMappingObjetClasse.h"
#include "vm/classes/CKLClass.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/variables/CInstanceClasse.h"

#include "vm/components/CClasseDINO.h"
#include "vm/components/CMappingObjetDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CElementConstructionMappingObjetFichier.h"
#include "vm/context/CElementQB.h"

namespace vj {

CConstruitElementMappingObjet::CConstruitElementMappingObjet(CVM* pclVM, CXError* pclErreur, unsigned int nOption)
    : m_pclVM(pclVM), m_pclErreur(pclErreur), m_nOption(nOption) {}

CConstruitElementMappingObjet::~CConstruitElementMappingObjet() { __Libere(); }

void CConstruitElementMappingObjet::__Libere() {
  // For a native object m_pclElement points at what m_pclElementDINO owns, so it must not be
  // released here as well; the reset below destroys it. The comparison has to come before that
  // reset.
  if (m_pclElement != nullptr && m_pclElement != m_pclElementDINO.get()) m_pclElement->vRelease();
  m_pclElement = nullptr;
  m_pclElementDINO.reset();
  m_pclObjet = nullptr;
  m_pbyMemoire = nullptr;
}

int CConstruitElementMappingObjet::_veObjetDINO(CObjetDINO* pclObjet) {
  CClasseDINOExec* pclClasse = pclObjet != nullptr ? pclObjet->vpclGetClasseDINO() : nullptr;
  // Refused before __Libere, so a value that is not taken leaves the earlier result in place.
  if (pclClasse == nullptr) return VUE_NON_PRISE;
  __Libere();
  m_pclElementDINO = std::make_unique<CElementConstructionMappingObjetDINO>(pclClasse);
  m_pclElement = m_pclElementDINO.get();
  m_pclObjet = pclObjet;
  return VUE_FAITE;
}

// Keeps the memory pointer without taking ownership, so the area must outlive its use through
// pbyGetMemoire. The object side stays null after __Libere.
int CConstruitElementMappingObjet::__eClasse(CKLClass* pclClasse, unsigned char* pbyMemoire) {
  if (pclClasse == nullptr) return VUE_NON_PRISE;
  __Libere();
  m_pclElement = new CElementConstructionMappingObjetClasse(pclClasse);
  m_pbyMemoire = pbyMemoire;
  return VUE_FAITE;
}

int CConstruitElementMappingObjet::_veObjetClasse(CInstanceClasse* pclInstance) {
  return pclInstance != nullptr ? __eClasse(pclInstance->pclGetClasse(), pclInstance->pbyGetMembres()) : VUE_NON_PRISE;
}

int CConstruitElementMappingObjet::veObjetStructureStatique(unsigned char* pbyMemoire, CBaseTypeStructure* pclType) {
  // A type that is not a CKLClass becomes null in the cast, and __eClasse then answers that the
  // value is not taken.
  return __eClasse(dynamic_cast<CKLClass*>(pclType), pbyMemoire);
}

int CConstruitElementMappingObjet::_veObjetStructureDynamique(CObjetStructureDynamique* pclObjet) {
  return pclObjet != nullptr ? __eClasse(pclObjet->pclGetClasse(), pclObjet->pbyGetMemoire()) : VUE_NON_PRISE;
}

int CConstruitElementMappingObjet::veSourceDeDonnees(CElementQB* pclSource) {
  if (pclSource == nullptr) return VUE_NON_PRISE;
  __Libere();
  // Neither object nor memory is set for a data source: both stay null after __Libere.
  m_pclElement = new CElementConstructionMappingObjetFichier(pclSource->pclGetContexte(), pclSource->pszGetNom(),
                                                             nullptr, m_pclVM, m_pclErreur);
  return VUE_FAITE;
}

// ---- The two sides of a copy ----------------------------------------------------------------------

int CConstruitElementMappingObjetSource::veTableau(CObjetTableau* pcl) {
  CArrayConteneur* pclFace = nullptr;
  return _eVueTableau(pcl, kDEMANDE_LECTURE, DIMENSION_TOUTE, _pclGetVM(), _pclGetErreur(), pclFace);
}

CGeneriqueCollection* CConstruitElementMappingObjetSource::pclGetCollection() const {
  // The view is cast again at each call, and the result is null when there is no view or it is not
  // a collection.
  return dynamic_cast<CGeneriqueCollection*>(pclGetVue());
}

int CConstruitElementMappingObjetDestination::veTableau(CObjetTableau* pcl) {
  CArrayConteneur* pclFace = nullptr;
  const int e = _eVueTableau(pcl, kDEMANDE_MODIFICATION, DIMENSION_TOUTE, _pclGetVM(), _pclGetErreur(), pclFace);
  // Stored whatever the answer, so an array visit that yields no face also clears the collection
  // of an earlier one.
  m_pclCollection = pclFace;
  return e;
}

}  // namespace vj
