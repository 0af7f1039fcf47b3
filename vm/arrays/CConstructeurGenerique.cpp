#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/CKLListe.h"
#include "vm/arrays/CObjetAssociatif.h"

namespace vj {

CConstructeurGenerique::~CConstructeurGenerique() {
  if (m_pclVue != nullptr) m_pclVue->vpclGetObjetVue()->vRelease();
  m_clSection.Libere();
}

int CConstructeurGenerique::_eGarde(CGeneriqueConteneur* pclVue) {
  pclVue->vpclGetObjetVue()->vAddRef();
  if (m_pclVue != nullptr) m_pclVue->vpclGetObjetVue()->vRelease();
  m_pclVue = pclVue;
  return VUE_FAITE;
}

int CConstructeurGeneriqueConteneur::veTableauAssociatif(CObjetAssociatif* pcl) { return _eGarde(pcl); }
int CConstructeurGeneriqueConteneur::veFile(CKLFile* pcl) { return _eGarde(pcl); }
int CConstructeurGeneriqueConteneur::vePile(CKLPile* pcl) { return _eGarde(pcl); }
int CConstructeurGeneriqueConteneur::veListe(CKLListe* pcl) { return _eGarde(pcl); }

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
