#include "db/context/CContext.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cwchar>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCopyContextInfo.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/connection/CNAQBConnection.h"
#include "db/manager/CActionClient.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "include/IContexteAssocieVM.h"
#include "include/IInfoProjet.h"
#include "include/IVM.h"
#include "util/module/CKLLibrary.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"
#include "include/IDumpMemoire.h"

namespace vj {

CContext::~CContext() {
  // The machine-side object lives in the machine: it only forgets us.
  if (m_piContexteAssocie != nullptr) m_piContexteAssocie->vNotifieLiberationContexte();
  // What the context holds outside itself goes back before its members,
  // each step's failure swallowed.
  try {
    m_clSQLManager.FermeSQLManager();
  } catch (...) {
    // The members are destroyed in any case.
  }
  try {
    m_clTableManager.CloseCurrentAnalysis();
  } catch (...) {
    // Likewise.
  }
  try {
    if (m_pclManager != nullptr) m_pclManager->clGetDrivers().NotifyDriversForContextClose(m_nNumero);
  } catch (...) {
    // Likewise.
  }
  __FermeContexteSurServeurs();
  // A local transaction still running is neither committed nor rolled
  // back: its file stays behind as an interrupted transaction.
  if (m_piTransaction != nullptr) CQBManager::FreeTransaction(std::exchange(m_piTransaction, nullptr));
  std::free(m_pBlocTravail);
}

void CContext::__FermeContexteSurServeurs() {
  CCacheManager* pclCache = gpclCacheManager;
  if (pclCache == nullptr) return;
  try {
    std::unique_lock<std::recursive_mutex> verrou(pclCache->GetQBClientMutex());
    unsigned int nCurseur = 0;
    CQBClient* pclClient = nullptr;
    while (pclCache->bParseQBClient(&nCurseur, &pclClient)) {
      // Held while the mutex is free: the client stays in the table.
      pclCache->AddRefQBClient(pclClient);
      verrou.unlock();
      try {
        _CXErrorModule7 clErreur;
        const CVJBuffer clRequete;
        pclClient->dwCloseContext(m_nNumero, clRequete, &clErreur);
      } catch (...) {
        // A server that cannot hear it ends the context with its link.
      }
      pclCache->FermeQBClient(pclClient);
      verrou.lock();
    }
  } catch (...) {
    // The members are destroyed in any case.
  }
}

void CContext::ExternalAddRef() {
  if (m_pclManager != nullptr) m_pclManager->AddRefContext(this);
}

int CContext::nExternalReleaseIVM(IVM* piVM) {
  if (m_pclManager == nullptr) return m_nRefManager;
  return m_pclManager->nReleaseContext(this, piVM);
}

ITableManager* CContext::piGetTableManager() { return &m_clTableManager; }

IVM* CContext::piGetVM() const {
  if (m_piVMLiberation != nullptr) return m_piVMLiberation;
  if (m_piVM != nullptr) return m_piVM;
  // The machine of the library's current call (the library is ours: the
  // database component's object).
  if (CKLLibrary* pclLibrairie = __pclLibrairieKL()) {
    if (const STKLAppel* pst = pclLibrairie->pstGetAppelCourant()) return pst->piVM;
  }
  // The machine of an assistance under way.
  if (m_nAssistance > 0) return m_piVMAssistance;
  return nullptr;
}

void CContext::FixeInfo(IInfoProjet* piInfo) {
  if (piInfo != nullptr) m_bAutoCreate = piInfo->vbGetHCreationAutoActive();
}

void CContext::GetLastUsedTable(wchar_t* pszNom) {
  if (pszNom == nullptr) return;
  pszNom[0] = L'\0';
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  const CDataAccess* pclAcces = m_clTableManager.pclGetLastUsedDataAccess();
  if (pclAcces == nullptr) return;
  const std::size_t n = std::min(std::wcslen(pclAcces->pszGetName()), kTAILLE_NOM_TABLE - 1);
  std::wmemcpy(pszNom, pclAcces->pszGetName(), n);
  pszNom[n] = L'\0';
}

int CContext::eGetObjectType(const wchar_t* pszNom) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  return m_clTableManager.eGetObjectType(pszNom);
}

bool CContext::bHTermineContexteVM() {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  m_clSQLManager.FermeSQLManager();
  m_clTableManager.CloseCurrentAnalysis();
  return true;
}

void CContext::vxReconnect(CReconnectInfo* pclInfo) { xReconnectSession(pclInfo); }

void CContext::vxReconnectPatch(CReconnectInfo* /*pclInfo*/, CSimpleConstBufferConveyor* /*pclReponse*/) {}

CContext* CContext::vxpclCopyContext(CContext* /*pclProprietaire*/, CHashTableBounce* /*pclCopies*/,
                                     CCopyContextInfo* /*pclInfo*/, unsigned int /*nOptions*/) {
  return nullptr;
}

void CContext::vDumpMemoireInstance(IDumpMemoire* piDump) {
  if (piDump == nullptr) return;
  // The dump's kinds of the context and of its accesses.
  constexpr int kGENRE_CONTEXTE = 5;
  constexpr int kGENRE_ACCES_TABLE = 6;
  constexpr int kGENRE_INSTANTANE_REQUETE = 7;
  constexpr int kGENRE_INSTANTANE = 14;
  const std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  piDump->vpDeclareMemoireEx(this, kGENRE_CONTEXTE, 0, nullptr, static_cast<int>(m_nNumero));
  // Each open access once (one opened by its abbreviation is met twice),
  // linked to the context; an access that counts no memory of its own
  // but a snapshot is left out.
  std::vector<const CDataAccess*> tabVus;
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = m_clTableManager.pclParseOpenedDataAccess(&nCurseur)) {
    if (std::find(tabVus.begin(), tabVus.end(), pcl) != tabVus.end()) continue;
    tabVus.push_back(pcl);
    const u64 nTaille = pcl->vnSizeOf();
    int eGenre = kGENRE_ACCES_TABLE;
    if (pcl->vbSnapShot())
      eGenre = pcl->vbQuery() ? kGENRE_INSTANTANE_REQUETE : kGENRE_INSTANTANE;
    else if (nTaille == 0)
      continue;
    piDump->vpDeclareMemoire(pcl, eGenre, nTaille, pcl->pszGetName());
    piDump->vDeclareUtilisation(this, pcl, 0);
  }
}

CRequete* CContext::pclGetRequeteFromIdTimer(unsigned int /*nIdTimer*/) { return nullptr; }

IKLLibrary* CContext::ComposanteInit(IKLLibrary* piLibrairie) {
  IKLLibrary* piAvant = m_piLibrairie;
  __FixeLibrairie(piLibrairie);
  return piAvant;
}

void CContext::__FixeLibrairie(IKLLibrary* piLibrairie) {
  m_piLibrairie = piLibrairie;
  // Another object may stand where an earlier one did: cast again.
  m_piLibrairieCastee.store(nullptr, std::memory_order_release);
}

CKLLibrary* CContext::__pclLibrairieKL() const {
  IKLLibrary* pi = m_piLibrairie;
  if (pi == nullptr) return nullptr;
  if (m_piLibrairieCastee.load(std::memory_order_acquire) == pi)
    return m_pclLibrairieKL.load(std::memory_order_relaxed);
  auto* pcl = dynamic_cast<CKLLibrary*>(pi);
  m_pclLibrairieKL.store(pcl, std::memory_order_relaxed);
  m_piLibrairieCastee.store(pi, std::memory_order_release);
  return pcl;
}

bool CContext::bOpenWindow(const wchar_t* pszFenetre, signed char bFlag, IVM* piVM, bool bThreadPrincipal,
                           CXError* pclErreur, unsigned int nAttenteMs) {
  if (bThreadPrincipal) return OpenWindowGUI(pszFenetre, bFlag, piVM, pclErreur);
  CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
  if (pclManager == nullptr) return false;
  auto pclNouvelle = std::make_unique<CActionClient>(this, pszFenetre, bFlag);
  pclManager->AddActionClient(pclNouvelle.get());
  CActionClient* pclDemande = pclNouvelle.release();
  if (!pclDemande->clGetSemaphore().try_acquire_for(std::chrono::milliseconds(nAttenteMs))) {
    if (!pclDemande->bAbandonneOuAttendFin()) {
      // Still queued: the main thread drops it when it comes to it.
      if (pclErreur != nullptr) pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
      return false;
    }
  } else {
    // The main thread's last touch is the state: "done" lets the request go.
    pclDemande->AttendFait();
  }
  delete pclDemande;
  return true;
}


void CContext::xAddSessionServeur(IReconnectSession* pi) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  if (pi != nullptr && std::find(m_tabSessions.begin(), m_tabSessions.end(), pi) == m_tabSessions.end())
    m_tabSessions.push_back(pi);
}

void CContext::RemoveSessionServeur(IReconnectSession* pi) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  m_tabSessions.erase(std::remove(m_tabSessions.begin(), m_tabSessions.end(), pi), m_tabSessions.end());
}

void CContext::xReconnectSession(CReconnectInfo* pclInfo) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  // Every connection whose link is lost takes part; one in a transaction
  // stops the reconnection before anything is given (the walk ends first).
  std::vector<CNAQBConnection*> tabConnexions;
  bool bManque = false;
  m_clTableManager.__IncreaseCritical();
  unsigned int nCurseur = 0;
  while (CNAQBConnection* pcl = m_clTableManager.pclEnumConnection(&nCurseur)) {
    try {
      if (!bManque) tabConnexions.push_back(pcl);
    } catch (const std::bad_alloc&) {
      bManque = true;
    }
  }
  m_clTableManager.__DecreaseCritical();
  if (bManque) throw std::bad_alloc();
  for (const CNAQBConnection* pcl : tabConnexions) pcl->xReconnect(nullptr);
  for (const CNAQBConnection* pcl : tabConnexions) pcl->xReconnect(pclInfo);
  for (IReconnectSession* pi : m_tabSessions) pclInfo->xAddSession(pi);
  // The table manager writes the context's parts on the reopened sessions.
  pclInfo->xAddContexte(m_clTableManager.piGetReconnexion());
}

}  // namespace vj
