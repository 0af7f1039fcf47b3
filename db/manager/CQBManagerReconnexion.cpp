// The engine manager's client cache manager, the retry counts it hears, and
// the reconnection of every context's server sessions.
#include <mutex>
#include <new>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"

namespace vj {

void CQBManager::InitCacheManagerWithRef() {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  if (gpclCacheManager == nullptr) {
    gpclCacheManager = new CCacheManager();
    gpclCacheManager->SetHNbEssais(CCacheManager::kESSAIS_BLOCAGE, m_nNbEssais.load());
    gpclCacheManager->SetHNbEssais(CCacheManager::kESSAIS_LECTURE, m_nNbEssaisLecture.load());
  }
  gpclCacheManager->dwAddRef();
}

CCacheManager* CQBManager::pclGetCacheManagerWithRef() {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  if (gpclCacheManager != nullptr) gpclCacheManager->dwAddRef();
  return gpclCacheManager;
}

void CQBManager::ReleaseCacheManager() {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  if (gpclCacheManager == nullptr) return;
  if (gpclCacheManager->dwRelease() == 0) gpclCacheManager = nullptr;
}

void CQBManager::SetHNbEssais(int n) {
  if (n == -1) n = kNB_ESSAIS_SANS_LIMITE;
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  if (m_nNbEssais.exchange(n) == n) return;
  if (gpclCacheManager != nullptr) gpclCacheManager->SetHNbEssais(CCacheManager::kESSAIS_BLOCAGE, n);
}

void CQBManager::SetHNbEssaisLecture(int n) {
  if (n == -1) n = kNB_ESSAIS_SANS_LIMITE;
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  if (m_nNbEssaisLecture.exchange(n) == n) return;
  if (gpclCacheManager != nullptr) gpclCacheManager->SetHNbEssais(CCacheManager::kESSAIS_LECTURE, n);
}

void CQBManager::xReconnecte() {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexServices);
  CReconnectInfo clInfo;
  // Each context is held while it gives its sessions, the contexts mutex
  // released: a context's own mutex is never taken after the contexts one.
  __PourChaqueContexte([&](CContext* pcl) { pcl->xReconnectSession(&clInfo); }, false);
  {
    std::lock_guard<CReconnectInfo> verrouContextes(clInfo);
    clInfo.xPreReconnect();
  }
  if (gpclCacheManager != nullptr) gpclCacheManager->DiscardObjectRefOnDisconnectedServer();
  std::lock_guard<CReconnectInfo> verrouContextes(clInfo);
  try {
    clInfo.xReconnectSession();
    clInfo.xReconnect();
    clInfo.xExecute();
  } catch (...) {
    clInfo.Disconnect();
    throw;
  }
}

}  // namespace vj
