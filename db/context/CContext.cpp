#include "db/context/CContext.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "db/clientserver/CCopyContextInfo.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/manager/CActionClient.h"
#include "db/manager/CQBManager.h"
#include "include/IVM.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"
#include "include/IDumpMemoire.h"

namespace vj {

void CContext::ExternalAddRef() {
  if (m_pclManager != nullptr) m_pclManager->AddRefContext(this);
}

int CContext::nExternalRelease() {
  if (m_pclManager == nullptr) return m_nRefManager;
  return m_pclManager->nReleaseContext(this, nullptr);
}

void CContext::vDumpMemoireInstance(IDumpMemoire* piDump) {
  if (piDump == nullptr) return;
  piDump->vpDeclareMemoire(this, IDumpMemoire::ZONE_INSTANCE, sizeof(CContext), L"CContext");
}

void CContext::CloseDataAccessCSFromPhysicalName(CNAQBConnection* /*pclConnexion*/, const wchar_t* /*pszNom*/,
                                                 signed char /*bForce*/) {}

void CContext::CloseDataAccessClassicFromPhysicalName(const wchar_t* pszNom) {
  m_clTableManager.CloseDataAccessClassicFromPhysicalName(pszNom);
}

CRequete* CContext::pclGetRequeteFromIdTimer(unsigned int /*nIdTimer*/) { return nullptr; }

CComposanteQuillbase* CContext::ComposanteInit(CComposanteQuillbase* pcl) {
  CComposanteQuillbase* pclAvant = m_pclComposante;
  m_pclComposante = pcl;
  return pclAvant;
}

bool CContext::OpenWindowGUI(const wchar_t* pszFenetre, signed char bFlag, IVM* piVM, CXError* pclErreur) {
  if (piVM == nullptr) return false;
  piVM->nOuvreFenetre(pszFenetre, nullptr, bFlag, 0, pclErreur);
  return pclErreur == nullptr || pclErreur->nGetUserErrorCode() == 0;
}

bool CContext::bOpenWindow(const wchar_t* pszFenetre, signed char bFlag, IVM* piVM, bool bThreadPrincipal,
                           CXError* pclErreur, unsigned int nAttenteMs) {
  if (bThreadPrincipal) return OpenWindowGUI(pszFenetre, bFlag, piVM, pclErreur);
  if (m_pclManager == nullptr) return false;
  auto pclNouvelle = std::make_unique<CActionClient>(this, pszFenetre, bFlag);
  m_pclManager->AddActionClient(pclNouvelle.get());
  CActionClient* pclDemande = pclNouvelle.release();
  if (!pclDemande->clGetSemaphore().try_acquire_for(std::chrono::milliseconds(nAttenteMs))) {
    switch (pclDemande->nEchangeEtat(CActionClient::eETAT_ABANDON)) {
      case CActionClient::eETAT_ATTENTE:
        // Still queued: the main thread drops it when it comes to it.
        if (pclErreur != nullptr) pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
        return false;
      default:
        // Taken (or just done): its end is waited for.
        pclDemande->clGetSemaphore().acquire();
        break;
    }
  }
  // The main thread's last touch is the state: "done" lets the request go.
  while (pclDemande->nGetEtat() != CActionClient::eETAT_FAIT) std::this_thread::yield();
  delete pclDemande;
  return true;
}

void CContext::vxCopyContext(CContext* pclSource, CHashTableBounce* pclCopies, CCopyContextInfo* pclInfo,
                             unsigned int nOptions) {
  if (!pclCopies->bGetElement(pclSource, nullptr, nullptr)) pclCopies->xAddElement(pclSource, this);
  m_bAutoCreate = pclSource->m_bAutoCreate;  // a light copy keeps it too
  if (pclInfo != nullptr) {
    std::lock_guard<std::recursive_mutex> verrou(pclSource->m_mutexContexte);
    for (IReconnectSession* pi : pclSource->m_tabSessions) pclInfo->xAddServer(pi->vpclGetClient());
  }
  // A light copy takes the settings and the table manager only.
  if ((nOptions & CQBManager::kCOPIE_LEGERE) == 0) m_pclComposante = pclSource->m_pclComposante;
}

void CContext::vxPatchCopyContext(CHashTableBounce* /*pclCopies*/, CHashInfoCpyCtx* /*pclCopiesServeur*/) {}

bool CContext::bCatchCnxError(CXError* /*pclErreur*/) { return false; }

void CContext::xAddSessionServeur(IReconnectSession* pi) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexContexte);
  if (pi != nullptr && std::find(m_tabSessions.begin(), m_tabSessions.end(), pi) == m_tabSessions.end())
    m_tabSessions.push_back(pi);
}

void CContext::RemoveSessionServeur(IReconnectSession* pi) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexContexte);
  m_tabSessions.erase(std::remove(m_tabSessions.begin(), m_tabSessions.end(), pi), m_tabSessions.end());
}

void CContext::xReconnectSession(CReconnectInfo* pclInfo) {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexContexte);
  for (IReconnectSession* pi : m_tabSessions) pclInfo->xAddSession(pi);
  // The table manager writes the context's parts on the reopened sessions.
  pclInfo->xAddContexte(m_clTableManager.piGetReconnexion());
}

}  // namespace vj
