#include "vm/context/CContexteClient.h"

#include <cstdlib>
#include <cwchar>

#include "util/errors/CXError.h"
#include "util/strings/StringMap.h"
#include "vm/code/CContexteCollectionProcedure.h"
#include "vm/context/CElementExecution.h"
#include "vm/Source/CVM.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

CContexteClient::CContexteClient() = default;
CContexteClient::~CContexteClient() = default;

bool CContexteClient::__s_bConcerne(const CContexteCollectionProcedure* p, const CFichierVJLContexte* pclVJL) {
  return pclVJL == nullptr || p->vpclGetFichierVJL() == pclVJL;
}

CContexteCollectionProcedure* CContexteClient::_vpclNouvelleCollection(
    CDescriptionCollectionProcedure* pclDescription, CVM* pclVM) {
  return new CContexteCollectionProcedure(pclDescription, pclVM);
}

CContexteCollectionProcedure* CContexteClient::pclGetCollectionStandard(const wchar_t* pszNomStandard) const {
  if (pszNomStandard == nullptr) return nullptr;
  for (const auto& p : m_tabCollection) {
    const CDescriptionCollectionProcedure* d = p->vpclGetDescription();
    if (d != nullptr && d->pclElement != nullptr &&
        std::wcscmp(d->pclElement->m_clNomLogiqueStandard.pszGet(), pszNomStandard) == 0) {
      return p.get();
    }
  }
  return nullptr;
}

CGestVar* CContexteClient::pclGetCollectionUtilisateur(const wchar_t* pszNom) {
  if (pszNom == nullptr) return nullptr;
  wchar_t* pszStandard = STR_pszCreateStandard(pszNom);
  CContexteCollectionProcedure* p = pclGetCollectionStandard(pszStandard != nullptr ? pszStandard : pszNom);
  std::free(pszStandard);
  return p;
}

void CContexteClient::AjouteCollection(CContexteCollectionProcedure* pclCollection) {
  m_tabCollection.emplace_back(pclCollection);
}

CContexteCollectionProcedure* CContexteClient::pclGetCollection(
    const CDescriptionCollectionProcedure* pclDescription) const {
  for (const auto& p : m_tabCollection) {
    if (p->vpclGetDescription() == pclDescription) return p.get();
  }
  return nullptr;
}

bool CContexteClient::bDeclarationCollection(CDescriptionCollectionProcedure* pclDescription, CVM* pclVM,
                                             CXError* pclErreur) {
  if (pclDescription == nullptr) return false;
  if (pclGetCollection(pclDescription) != nullptr) return true;
  CContexteCollectionProcedure* p = _vpclNouvelleCollection(pclDescription, pclVM);
  if (p == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INTERNE);
      pclErreur->AddDebugMessageNoFormat(L"Declaration d'une collection de procedures sans contexte de collection");
    }
    return false;
  }
  p->InitHashTable();
  AjouteCollection(p);
  if (pclVM != nullptr) pclVM->LogElement(p, p->vnGetLogInit());
  if (pclVM != nullptr) pclVM->AddRef();
  const bool bOk = p->vbExecuteDeclaration(pclVM, pclErreur);
  if (pclVM != nullptr) pclVM->Release();
  return bOk;
}

bool CContexteClient::bExecuteTerminaisonCollection(CFichierVJLContexte* pclVJL, CVM* pclVM, CXError* pclErreur) {
  if (pclVM != nullptr) pclVM->AddRef();
  bool bOk = true;
  for (int i = nGetNbCollection() - 1; i >= 0 && bOk; --i) {
    CContexteCollectionProcedure* p = pclGetCollection(i);
    if (__s_bConcerne(p, pclVJL)) bOk = p->vbExecuteTerminaison(pclVM, pclErreur);
  }
  if (pclVM != nullptr) pclVM->Release();
  return bOk;
}

void CContexteClient::TermineCollection(CFichierVJLContexte* pclVJL, CVM* pclVM) {
  for (int i = nGetNbCollection() - 1; i >= 0; --i) {
    CContexteCollectionProcedure* p = pclGetCollection(i);
    if (!__s_bConcerne(p, pclVJL)) continue;
    p->vTermine(pclVM);
    m_tabCollection.erase(m_tabCollection.begin() + i);
  }
}

}  // namespace vj
