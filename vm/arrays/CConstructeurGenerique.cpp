/*
 * Lets a value and a constructor find each other by double dispatch: the value's
 * veConstruitGenerique calls the constructor operation for its kind, and that operation keeps the
 * view through _eGarde. The base class owns the kept view and the section guard, both held until
 * the constructor is destroyed. Arrays are first checked in _eVueTableau and wrapped in a face,
 * while the other kinds are views themselves. The modifying constructors also keep a typed pointer
 * to the same view, which must change together with it.
 */
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/arrays/CArrayConteneur.h"
#include "vm/arrays/CArrayConteneurFixe.h"
#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/CKLListe.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/components/CConstructeurGeneriqueDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr unsigned int kERR_DEUX_DIMENSIONS = 2330;
constexpr u16 kTYPE_TABLEAU = 34;  // the low byte of every array type word

}  // namespace

// Members are destroyed after this body, so without the explicit Libere the guard would still hold
// the array's section while the view's release ends the array.
CConstructeurGenerique::~CConstructeurGenerique() {
  // The section first, then the view (which may end the array).
  m_clSection.Libere();
  __LibereVue();
}

// The member is cleared before the release, so nothing reached from the release can find the old
// view here and release it twice. A view with a value object gives back one reference; a face has
// no count and ends itself.
void CConstructeurGenerique::__LibereVue() noexcept {
  if (m_pclVue == nullptr) return;
  CGeneriqueConteneur* pcl = m_pclVue;
  m_pclVue = nullptr;
  if (CGeneriqueObjet* pclObjet = pcl->vpclGetObjetVue(); pclObjet != nullptr) {
    pclObjet->vRelease();
  } else {
    pcl->vLibereVue();
  }
}

// Requires a non-null view. The new reference is taken before the old view is released, because
// the old one may be what keeps the new one alive. A face gets no reference: the constructor
// simply takes over the one just allocated. Keeping the same view again adds no reference, which
// matches the single release made later.
int CConstructeurGenerique::_eGarde(CGeneriqueConteneur* pclVue) {
  if (pclVue == m_pclVue) return VUE_FAITE;  // held already
  if (CGeneriqueObjet* pclObjet = pclVue->vpclGetObjetVue(); pclObjet != nullptr) pclObjet->vAddRef();
  __LibereVue();
  m_pclVue = pclVue;
  return VUE_FAITE;
}

int CConstructeurGenerique::_eGardeSiPresente(CGeneriqueConteneur* pclVue) {
  if (pclVue == nullptr) {
    __LibereVue();
    return VUE_REFUSEE;
  }
  return _eGarde(pclVue);
}

int CConstructeurGenerique::_eVueTableau(CObjetTableau* pcl, unsigned int nDemande, EDimensionVue eDimension,
                                         CVM* pclVM, CXError* pclErreur, CArrayConteneur*& pclFace) {
  pclFace = nullptr;
  // Without an error object the report bit is removed and the rest of the request stays, so the
  // array is still checked.
  if (pclErreur == nullptr) nDemande &= ~CObjetTableau::kDEMANDE_ERREUR;
  // This check must come before the dimensions are read. The section it may enter goes into
  // m_clSection and stays there even if the dimension test below refuses the array.
  if (CObjetTableau::s_eValideAcces(pcl, nDemande, m_clSection, pclVM, pclErreur) != 0) return VUE_REFUSEE;
  const int nNbDim = pcl->nGetNbDim();
  unsigned int nErreur = 0;
  // DIMENSION_TOUTE passes both tests. An array of 2 dimensions is refused for DIMENSION_UNE and
  // accepted for DIMENSION_DEUX.
  if (eDimension == DIMENSION_UNE && nNbDim != 1) nErreur = ERR_VM_TABLEAU_PAS_UNE_DIMENSION;
  if (eDimension == DIMENSION_DEUX && nNbDim != 2) nErreur = kERR_DEUX_DIMENSIONS;
  if (nErreur != 0) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur);
    return VUE_REFUSEE;
  }
  // pclFace is set after the last refusal, so a non-null face tells the callers that the view was
  // really kept.
  pclFace = new CArrayConteneur(pcl, pclVM);
  return _eGarde(pclFace);
}

int CConstructeurGenerique::_eVueTableauFixe(const CKLCommunArray* pcl, unsigned char* pbyMemoire,
                                             CArrayConteneurFixe*& pclFace) {
  pclFace = nullptr;
  // The description of a fixed array is an array object that only
  // describes (CObjetTableau.h); its face holds a reference on it.
  auto* pclDescription = const_cast<CObjetTableau*>(dynamic_cast<const CObjetTableau*>(pcl));
  // The cast gives null for a null pcl as well as for a description that is not an array object;
  // both are refused without a message.
  if (pclDescription == nullptr || pbyMemoire == nullptr) return VUE_REFUSEE;
  pclFace = new CArrayConteneurFixe(pclDescription, pbyMemoire);
  return _eGarde(pclFace);
}

int CConstructeurGeneriqueConteneur::veTableauAssociatif(CObjetAssociatif* pcl) { return _eGarde(pcl); }
int CConstructeurGeneriqueConteneur::veFile(CKLFile* pcl) { return _eGarde(pcl); }
int CConstructeurGeneriqueConteneur::vePile(CKLPile* pcl) { return _eGarde(pcl); }
int CConstructeurGeneriqueConteneur::veListe(CKLListe* pcl) { return _eGarde(pcl); }

int CConstructeurGeneriqueConteneur::veTableau(CObjetTableau* pcl) {
  CArrayConteneur* pclFace = nullptr;
  return _eVueTableau(pcl, kDEMANDE_LECTURE, DIMENSION_TOUTE, m_pclVMTableau, m_pclErreurTableau, pclFace);
}
int CConstructeurGeneriqueConteneur::veTableauFixe(const CKLCommunArray* pcl, unsigned char* pbyMemoire) {
  CArrayConteneurFixe* pclFace = nullptr;
  return _eVueTableauFixe(pcl, pbyMemoire, pclFace);
}

int CConstructeurGeneriqueConteneurSansErreur::veTableau(CObjetTableau* pcl) {
  CArrayConteneur* pclFace = nullptr;
  // An invalid array is taken without a view.
  const int e = _eVueTableau(pcl, kDEMANDE_LECTURE, DIMENSION_TOUTE, m_pclVMTableau, nullptr, pclFace);
  // VUE_FAITE does not prove here that a view exists, so the caller has to test pclGetVue() before
  // using it.
  return e == VUE_REFUSEE ? VUE_FAITE : e;
}

int CConstructeurGeneriqueConteneurModifiable::veTableau(CObjetTableau* pcl) {
  CArrayConteneur* pclFace = nullptr;
  const int e = _eVueTableau(pcl, kDEMANDE_MODIFICATION, DIMENSION_TOUTE, m_pclVMTableau, m_pclErreurTableau, pclFace);
  // The typed pointer is needed because the view classes inherit CGeneriqueConteneur virtually,
  // and a static_cast cannot go back down from a virtual base. On refusal neither m_pcl nor the
  // base's view changes, so the two stay in step.
  if (pclFace != nullptr) m_pcl = pclFace;
  return e;
}

int CConstructeurGeneriqueCollectionModifiable::veTableau(CObjetTableau* pcl) {
  CArrayConteneur* pclFace = nullptr;
  const int e = _eVueTableau(pcl, kDEMANDE_MODIFICATION, DIMENSION_UNE, m_pclVMTableau, m_pclErreurTableau, pclFace);
  if (pclFace != nullptr) m_pcl = pclFace;
  return e;
}

int CConstructeurGeneriqueConteneurConcatenable::veTableau(CObjetTableau* pcl) {
  // Only an array is added to an array.
  if (m_pclSource == nullptr || (m_pclSource->wGetTypeMasque() & 0xFF) != kTYPE_TABLEAU) return VUE_NON_PRISE;
  CArrayConteneur* pclFace = nullptr;
  const int e = _eVueTableau(pcl, kDEMANDE_MODIFICATION, DIMENSION_TOUTE, m_pclVM, m_pclErreurTableau, pclFace);
  if (pclFace != nullptr) m_pcl = pclFace;
  return e;
}

// The collection and table constructors of component objects take arrays
// too.
int CConstructeurGeneriqueCollection::veTableau(CObjetTableau* pcl) {
  CArrayConteneur* pclFace = nullptr;
  return _eVueTableau(pcl, kDEMANDE_LECTURE, DIMENSION_UNE, m_pclVM, m_pclErreur, pclFace);
}
int CConstructeurGeneriqueCollection::veTableauFixe(const CKLCommunArray* pcl, unsigned char* pbyMemoire) {
  CArrayConteneurFixe* pclFace = nullptr;
  return _eVueTableauFixe(pcl, pbyMemoire, pclFace);
}
int CConstructeurGeneriqueTableauModifiable::veTableau(CObjetTableau* pcl) {
  CArrayConteneur* pclFace = nullptr;
  return _eVueTableau(pcl, kDEMANDE_MODIFICATION, DIMENSION_DEUX, m_pclVM, m_pclErreur, pclFace);
}

// m_pcl can be set first because _eGarde has no refusal of its own. The array was already checked
// and locked by CObjetAssociatif::veConstruitGenerique.
int CConstructeurGeneriqueConteneurModifiable::veTableauAssociatif(CObjetAssociatif* pcl) {
  m_pcl = pcl;
  return _eGarde(pcl);
}
int CConstructeurGeneriqueConteneurModifiable::veFile(CKLFile* pcl) {
  m_pcl = pcl;
  return _eGarde(pcl);
}
int CConstructeurGeneriqueConteneurModifiable::vePile(CKLPile* pcl) {
  m_pcl = pcl;
  return _eGarde(pcl);
}
int CConstructeurGeneriqueConteneurModifiable::veListe(CKLListe* pcl) {
  m_pcl = pcl;
  return _eGarde(pcl);
}

int CConstructeurGeneriqueCollectionModifiable::veTableauAssociatif(CObjetAssociatif* pcl) {
  m_pcl = pcl;
  return _eGarde(pcl);
}
int CConstructeurGeneriqueCollectionModifiable::veListe(CKLListe* pcl) {
  m_pcl = pcl;
  return _eGarde(pcl);
}

int CConstructeurGeneriqueFilePile::veFile(CKLFile* pcl) {
  m_pcl = pcl;
  return _eGarde(pcl);
}
int CConstructeurGeneriqueFilePile::vePile(CKLPile* pcl) {
  m_pcl = pcl;
  return _eGarde(pcl);
}

int CConstructeurGeneriqueConteneurConcatenable::veListe(CKLListe* pcl) {
  if (m_pclSource == nullptr) return VUE_REFUSEE;
  // The null error object keeps a source that is no container from being reported; the answer is
  // then just VUE_REFUSEE. The tests run before m_pcl is touched, so a refused list leaves the
  // earlier view in place.
  const STObjetDerriere<CObjetConteneur> st = m_pclSource->pclAsCConteneurBase(m_pclVM, nullptr);
  if (st.nStatut != 0 || st.pclObjet == nullptr ||
      !CConteneurCommun::s_bIdentique(st.pclObjet->pclGetDescription(), pcl->pclGetDescription())) {
    return VUE_REFUSEE;
  }
  m_pcl = pcl;
  return _eGarde(pcl);
}

// ---- The values' side ----------------------------------------------------------------

int CObjetAssociatif::veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) {
  if (s_eValideAcces(this, kDEMANDE_ERREUR | kDEMANDE_ECRITURE | kDEMANDE_SECTION, pclConstructeur->clGetSection(),
                     pclVM, pclErreur) != 0) {
    return CConstructeurGenerique::VUE_REFUSEE;
  }
  return pclConstructeur->veTableauAssociatif(this);
}

// Nothing is checked here, since the request and the dimension condition depend on the
// constructor, which passes them to _eVueTableau.
int CObjetTableau::veConstruitGenerique(CConstructeurGenerique* pclConstructeur) {
  return pclConstructeur->veTableau(this);
}

int CKLFile::veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM*, CXError*) {
  return pclConstructeur->veFile(this);
}

int CKLPile::veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM*, CXError*) {
  return pclConstructeur->vePile(this);
}

int CKLListe::veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM*, CXError*) {
  return pclConstructeur->veListe(this);
}

}  // namespace vj
