#include "vm/context/CElementQB.h"

#include "include/CNomStandard.h"
#include "include/IQBItemData.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CGestComposante.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CParametreAny.h"
#include "vm/objects/CRubrique.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
// The type word the registry declares for property n of the database.
u16 wTypePropriete(int nPropriete) {
  const CCommonProperty* pcl = CGestComposante::s_clGet().pclGetPropriete(FAMILLEPROP_QB, nPropriete);
  if (pcl == nullptr) return 31;
  return static_cast<u16>(pcl->clGetType().wGetType() & ~CTypeCommun::kFLAG_NULL);
}
}  // namespace

CElementQB::CElementQB(const wchar_t* pszNom, eQBOBJECTTYPE eGenre, CContexteQB* pclContexte)
    : m_pclContexte(pclContexte), m_eGenre(eGenre) {
  if (pszNom != nullptr && *pszNom != 0) m_sNom = CXYString<wchar_t>(pszNom);
  if (m_pclContexte != nullptr) m_pclContexte->vAjouteReference();
}

CElementQB::CElementQB(const CElementQB* pcl)
    : CObjetAvecProprieteStandard(), m_pclContexte(pcl->m_pclContexte), m_sNom(pcl->m_sNom), m_eGenre(pcl->m_eGenre) {
  SetPropriete(pcl->nGetPropriete());
  if (m_pclContexte != nullptr) m_pclContexte->vAjouteReference();
}

CElementQB::~CElementQB() {
  if (m_pclContexte != nullptr) m_pclContexte->vLibereReference(nullptr);
}

bool CElementQB::_bLitPropriete(CAny& clValeur, CVM* pclVM, CXError* pclErreur) {
  CXError clErreur(&gstMyModuleInfo0);
  CXError* pcl = pclErreur != nullptr ? pclErreur : &clErreur;
  if (m_pclContexte != nullptr &&
      m_pclContexte->vbGetProprieteSource(m_sNom.pszGet(), _nProprieteContexte(), clValeur, pclVM, pcl)) {
    return true;
  }
  if (pcl->nGetUserErrorCode() == 0) pcl->SetUserError(&gstMyModuleInfo0, ERR_VM_SOURCE_DONNEES, m_sNom.pszGet());
  return false;
}

bool CElementQB::_bEcritPropriete(const CAny& clValeur, CVM* pclVM, CXError* pclErreur) {
  CXError clErreur(&gstMyModuleInfo0);
  CXError* pcl = pclErreur != nullptr ? pclErreur : &clErreur;
  if (m_pclContexte != nullptr &&
      m_pclContexte->vbSetProprieteSource(m_sNom.pszGet(), _nProprieteContexte(), clValeur, pclVM, pcl)) {
    return true;
  }
  if (pcl->nGetUserErrorCode() == 0) pcl->SetUserError(&gstMyModuleInfo0, ERR_VM_SOURCE_DONNEES, m_sNom.pszGet());
  return false;
}

unsigned short CElementQB::vwGetFullType(CVM* pclVM) {
  if (nGetPropriete() == kPROPRIETE_AUCUNE) {
    if (bGenreFichier()) return 47;
    if (m_eGenre == kGENRE_LIAISON) return 56;
    if (m_eGenre == kGENRE_CONNEXION || m_eGenre == kGENRE_CONNEXION_NATIVE) return 69;
    return 0;
  }
  const u16 w = _s_wGetTypeProprieteStandard(FAMILLEPROP_QB, nGetPropriete(), pclVM);
  if (w != 0) return w;
  CAny cl;
  CXError clErreur(&gstMyModuleInfo0);
  return _bLitPropriete(cl, pclVM, &clErreur) ? static_cast<unsigned short>(cl.nGetTypeCode()) : 0;
}

bool CElementQB::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  if ((nFlags & 0x1) != 0) {
    vAddRef();
    pclNiveau->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
    pclNiveau->SetPointeur(static_cast<CGeneriqueObjet*>(this));
    return true;
  }
  CAny cl;
  if (!_bLitPropriete(cl, pclVM, pclErreur)) return false;
  return pclNiveau->bSetValeurProprieteAny(cl, wTypePropriete(_nProprieteContexte()), pclVM, pclErreur);
}

bool CElementQB::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  if (bGenreFichier() && !vbPropriete()) {
    // A whole object copied into the file's record goes by object mapping,
    // which the machine does not offer yet.
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOURCE_DONNEES, m_sNom.pszGet());
    return false;
  }
  CAny cl;
  if (!pclNiveau->bGetValeurProprieteAny(cl, wTypePropriete(_nProprieteContexte()), pclVM, pclErreur)) return false;
  return _bEcritPropriete(cl, pclVM, pclErreur);
}

bool CElementQB::__bIncremente(bool bIncremente, CVM* pclVM, CXError* pclErreur) {
  CAny cl;
  if (!_bLitPropriete(cl, pclVM, pclErreur)) return false;
  const int n = bIncremente ? cl.pclGetKind()->nIncremente() : cl.pclGetKind()->nDecremente();
  if (n >= 100) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INCREMENTE);
      pclErreur->AddDebugMessageNoFormat(kMESSAGE_INCREMENTE);
    }
    return false;
  }
  return _bEcritPropriete(cl, pclVM, pclErreur);
}

CGeneriqueObjet* CElementQB::vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  if (vbPropriete()) return CObjetAvecProprieteStandard::vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
  if (pclErreur != nullptr) {
    const unsigned int n = bGenreFichier() ? ERR_VM_INDICE_FICHIER
                           : m_eGenre == kGENRE_LIAISON ? ERR_VM_INDICE_LIAISON
                                                        : ERR_VM_INDICE_ELEMENT_QB;
    pclErreur->SetUserError(&gstMyModuleInfo0, n, m_sNom.pszGet());
  }
  return nullptr;
}

CGeneriqueObjet* CElementQB::vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) {
  const wchar_t* pszSous = clNom.pszGetNom();
  if (m_eGenre == kGENRE_LIAISON) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT_LIAISON, m_sNom.pszGet(), pszSous);
    return nullptr;
  }
  if (!bGenreFichier() || m_pclContexte == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_RUBRIQUE_INTROUVABLE, m_sNom.pszGet(), pszSous);
    return nullptr;
  }
  CRubrique* pcl = nullptr;
  const int e = m_pclContexte->eGetRubrique(m_sNom.pszGet(), pszSous, &pcl, pclVM, pclErreur);
  if (e == 0) return pcl;
  if (e == 2) return nullptr;
  if (m_eGenre == kGENRE_REQUETE) return new CParametreRequete(m_sNom.pszGet(), pszSous, m_pclContexte);
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_RUBRIQUE_INTROUVABLE, m_sNom.pszGet(), pszSous);
    pclErreur->AddDebugMessageNoFormat(kMESSAGE_RUBRIQUE);
  }
  (void)pclVM;
  return nullptr;
}

CGeneriqueObjet* CElementQB::vpiCopie() { return new CElementQB(this); }

bool CMaSourceQB::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) {
  if ((nFlags & 0x1) == 0 && (nGetPropriete() == kPROPRIETE_AUCUNE || nGetPropriete() == 0)) {
    CXYString<wchar_t> cl(pszGetNom());
    void* p = cl.pszGetBuffer();
    pclNiveau->SetTypeSimple(16, true);
    pclNiveau->SetPointeur(p);
    if (p != nullptr) strblock::Partage(p);
    return true;
  }
  return CElementQB::vbEmpile(pclNiveau, pclVM, pclErreur, nFlags);
}

CGeneriqueObjet* CMaSourceQB::vpiCopie() { return new CMaSourceQB(this); }

}  // namespace vj
