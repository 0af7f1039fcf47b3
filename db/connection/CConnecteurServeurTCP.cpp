/*
 * Links a connection to its server through the process-wide cache manager, one reference on that
 * manager going with each client. vxpclConnecte takes the reference, opens the client, then its
 * session; vDeconnecte undoes this, so a successful vxpclConnecte must be matched by one
 * vDeconnecte.
 */
#include "db/connection/CConnecteurServeurTCP.h"

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"

namespace vj {

namespace {
constexpr unsigned int kCST_SOURCE = 32;
}  // namespace

CConnecteurServeurTCP& CConnecteurServeurTCP::s_clGet() {
  static CConnecteurServeurTCP s_cl;
  return s_cl;
}

CQBClient* CConnecteurServeurTCP::vxpclConnecte(const CNAQBConnectionDescription* pclDescription) {
  const wchar_t* pszSource = pclDescription != nullptr ? pclDescription->pszGetConnectionDataBase() : L"";
  if (gpclQBManager == nullptr) xThrowError(kCST_SOURCE, 30, 73202u, pszSource);
  gpclQBManager->InitCacheManagerWithRef();
  CQBClient* pclClient = nullptr;
  try {
    pclClient = gpclCacheManager->xOpenQBClient(pszSource, nullptr);
    // The connection's user proves its password before the link serves it.
    if (pclDescription != nullptr) {
      pclClient->xnOuvreSession(pclDescription->pszGetConnectionUserName(), pclDescription->pszGetConnectionPassword(),
                                pclDescription->pszGetConnectionDefaultDataBase());
    } else {
      pclClient->xnOuvreSession(L"", L"", L"");
    }
  } catch (...) {
    // pclClient is still null when xOpenQBClient itself failed. The manager's reference goes back
    // either way, and after the client, which is closed through that manager.
    if (pclClient != nullptr) gpclCacheManager->FermeQBClient(pclClient);
    gpclQBManager->ReleaseCacheManager();
    throw;
  }
  return pclClient;
}

void CConnecteurServeurTCP::vDeconnecte(CQBClient* pclClient) {
  // Either manager may already be gone when a late connection closes; there is then nobody to give
  // the client back to.
  if (gpclQBManager == nullptr || gpclCacheManager == nullptr) return;
  gpclCacheManager->FermeQBClient(pclClient);
  gpclQBManager->ReleaseCacheManager();
}

}  // namespace vj
