#include "vm/classes/CGestPOOExec.h"

#include <algorithm>
#include <cwchar>

#include "util/buffers/CSimpleBuffer.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "vm/classes/CKLClass.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
bool bMemeNom(const wchar_t* a, const wchar_t* b) { return STR_nCompareW(a, b, STRCMP_STANDARD) == 0; }
}  // namespace

CGestPOOExec::CGestPOOExec(ISource* piSource) : m_piSource(piSource), m_clErreur(&gstMyModuleInfo0) {}

CGestPOOExec::~CGestPOOExec() { Term(); }

void CGestPOOExec::__Erreur2411(const wchar_t* pszNom) {
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom);
}

CKLClass* CGestPOOExec::pclGetKLClass(const wchar_t* pszNom) {
  if (pszNom == nullptr) pszNom = L"";
  const wchar_t* pPoint = std::wcschr(pszNom, L'.');
  if (pPoint == nullptr) return pclChargeClasse(pszNom);
  const std::wstring sComposant(pszNom, pPoint);
  CGestPOOExec* pclComposant = m_piSource != nullptr ? m_piSource->vpclGetGestComposant(sComposant.c_str(), &m_clErreur)
                                                     : nullptr;
  if (pclComposant == nullptr) {
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) __Erreur2411(pPoint + 1);
    return nullptr;
  }
  CKLClass* pcl = pclComposant->pclChargeClasse(pPoint + 1);
  if (pcl == nullptr && pclComposant != this) m_clErreur = pclComposant->m_clErreur;
  return pcl;
}

CKLClass* CGestPOOExec::pclChargeClasse(const wchar_t* pszNom) {
  if (pszNom == nullptr) pszNom = L"";
  if (std::wcschr(pszNom, L'.') != nullptr) {
    CKLClass* pcl = pclGetKLClass(pszNom);
    return pcl;
  }
  for (CKLClass* p : m_tabClasse) {
    if (bMemeNom(p->clGetNom().pszGet(), pszNom)) return p;
  }
  if (m_piSource == nullptr) {
    __Erreur2411(pszNom);
    return nullptr;
  }
  CSimpleBuffer clDescription;
  IGestType* piGestType = nullptr;
  m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_NONE);
  CKLClass* pcl = m_piSource->vpclCreeClasse(pszNom, clDescription, piGestType, &m_clErreur);
  if (pcl == nullptr) {
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) __Erreur2411(pszNom);
    return nullptr;
  }
  // Registered before reading: a base that names this class finds it.
  m_tabClasse.push_back(pcl);
  if (pcl->bDeserialise(clDescription, 0, piGestType)) return pcl;
  // Taken out wherever it stands (its bases stay registered).
  m_tabClasse.erase(std::find(m_tabClasse.begin(), m_tabClasse.end(), pcl));
  pcl->CKLCommunClass::Termine();
  pcl->Release();
  if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    // 2408 names the class whose description (its methods' code) is unusable.
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_SANS_CODE, pszNom);
  }
  return nullptr;
}

CKLClass* CGestPOOExec::pclGetClasseUtilisateur(const wchar_t* pszNom, CXError* pclErreur) const {
  for (CKLClass* p : m_tabClasse) {
    if (bMemeNom(p->clGetNom().pszGet(), pszNom)) return p;
  }
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom);
  return nullptr;
}

CKLCommunClass* CGestPOOExec::pclGetClasseStandard(const wchar_t* pszNomStandard) {
  return pclGetClasseStandard(pszNomStandard, nullptr);
}

CKLClass* CGestPOOExec::pclGetClasseStandard(const wchar_t* pszNomStandard, CXError* pclErreur) const {
  for (CKLClass* p : m_tabClasse) {
    if (p->clGetNomStandard().bEstVide()) p->__vConstruitNomStandard();
    if (std::wcscmp(p->clGetNomStandard().pszGet(), pszNomStandard) == 0) return p;
  }
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNomStandard);
  return nullptr;
}

bool CGestPOOExec::bDecritEnumeration(CEnumerationExec* pclType) {
  if (pclType == nullptr) return false;
  pclType->vAddRef();
  m_tabTypeUtilisateur.push_back(pclType);
  return true;
}

bool CGestPOOExec::bDecritCombinaison(CCombinaisonExec* pclType) {
  if (pclType == nullptr) return false;
  pclType->vAddRef();
  m_tabTypeUtilisateur.push_back(pclType);
  return true;
}

CEnumerationCombinaisonExec* CGestPOOExec::__pclGetTypeUtilisateur(const wchar_t* pszNom,
                                                                   const wchar_t* pszComposante) {
  if (pszNom == nullptr) pszNom = L"";
  if (pszComposante != nullptr && pszComposante[0] != 0) {
    CGestPOOExec* pclComposant =
        m_piSource != nullptr ? m_piSource->vpclGetGestComposant(pszComposante, &m_clErreur) : nullptr;
    if (pclComposant != nullptr) {
      CEnumerationCombinaisonExec* p = pclComposant->__pclGetTypeUtilisateur(pszNom, nullptr);
      if (p == nullptr && pclComposant != this) m_clErreur = pclComposant->m_clErreur;
      return p;
    }
  }
  for (CEnumerationCombinaisonExec* p : m_tabTypeUtilisateur) {
    if (bMemeNom(p->vpszGetNom(), pszNom)) return p;
  }
  const wchar_t* pPoint = std::wcschr(pszNom, L'.');
  __Erreur2411(pPoint != nullptr ? pPoint + 1 : pszNom);
  return nullptr;
}

CEnumerationExec* CGestPOOExec::pclGetEnumeration(const wchar_t* pszNom, const wchar_t* pszComposante) {
  CEnumerationCombinaisonExec* p = __pclGetTypeUtilisateur(pszNom, pszComposante);
  CEnumerationExec* pcl = p != nullptr ? p->vpclGetCEnumerationExec() : nullptr;
  return pcl != nullptr && pcl->bConstruitValeurReelle() ? pcl : nullptr;
}

CCombinaisonExec* CGestPOOExec::pclGetCombinaison(const wchar_t* pszNom, const wchar_t* pszComposante) {
  CEnumerationCombinaisonExec* p = __pclGetTypeUtilisateur(pszNom, pszComposante);
  CCombinaisonExec* pcl = p != nullptr ? p->vpclGetCCombinaisonExec() : nullptr;
  return pcl != nullptr && pcl->bConstruitOptionReelle() ? pcl : nullptr;
}

// Class initialisation and termination code, and the lists of a library's
// classes, belong to the run-time classes: nothing of the kind is run here
// yet.
bool CGestPOOExec::bExecuteTerminaisonClasse(CFichierVJLContexte*, CVM*, CXError*) { return true; }

void CGestPOOExec::TermineClasse(CFichierVJLContexte* pclVJL) {
  if (pclVJL != nullptr) return;
  for (CKLClass* p : m_tabClasse) p->CKLCommunClass::Termine();
}

bool CGestPOOExec::bChargeListeClasse(CFichierVJLContexte*, const std::vector<CTString>& tabNom, CEnsembleBase*,
                                      CChargeClasseCollectionEnsemble*, CVM*, CXError* pclErreur) {
  for (const CTString& s : tabNom) {
    if (pclChargeClasse(s.pszGet()) == nullptr) {
      if (pclErreur != nullptr) *pclErreur = m_clErreur;
      return false;
    }
  }
  return true;
}

bool CGestPOOExec::bInitNouvelleClasse(CChargeClasseCollectionEnsemble*, CVM*, CXError*) { return true; }

void CGestPOOExec::Term() {
  // Descriptions first: what they hold goes before the classes do.
  for (CKLClass* p : m_tabClasse) p->CKLCommunClass::Termine();
  std::vector<CKLClass*> tab;
  tab.swap(m_tabClasse);
  for (CKLClass* p : tab) p->Release();
  std::vector<CEnumerationCombinaisonExec*> tabTypes;
  tabTypes.swap(m_tabTypeUtilisateur);
  for (CEnumerationCombinaisonExec* p : tabTypes) {
    p->vTermine();
    p->vRelease();
  }
}

}  // namespace vj
