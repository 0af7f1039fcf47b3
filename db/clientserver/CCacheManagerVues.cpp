// The cache manager's table of the views that servers build.
#include <mutex>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CSnapShotQBClient.h"

namespace vj {

void CCacheManager::AddSnapShotQBClient(CSnapShotQBClient* pclVue) {
  const std::lock_guard<std::recursive_mutex> verrou(m_mutexSnapShots);
  // The view's client is stored beside it, so a lookup can tell apart views that different servers
  // gave the same id.
  m_tabSnapShots.emplace(pclVue->nGetServerId(), STVueServeur{pclVue, pclVue->pclGetClientServeur()});
}

// A null client accepts the first view found under the id, whichever server built it.
CSnapShotQBClient* CCacheManager::pclGetSnapShotQBClient(u32 nId, const CQBClient* pclClient) const {
  const std::lock_guard<std::recursive_mutex> verrou(m_mutexSnapShots);
  const auto [itDebut, itFin] = m_tabSnapShots.equal_range(nId);
  for (auto it = itDebut; it != itFin; ++it)
    if (pclClient == nullptr || it->second.pclClient == pclClient) return it->second.pclVue;
  return nullptr;
}

// A null view removes all entries of the id; otherwise the entries of other views under the same
// id stay.
void CCacheManager::RemoveSnapShotQBClient(u32 nId, const CSnapShotQBClient* pclVue) {
  const std::lock_guard<std::recursive_mutex> verrou(m_mutexSnapShots);
  const auto [itDebut, itFin] = m_tabSnapShots.equal_range(nId);
  for (auto it = itDebut; it != itFin;) {
    // Erasing ends the iterator's validity, so the loop goes on from the one erase returns and
    // steps forward only past an entry it keeps.
    if (pclVue == nullptr || it->second.pclVue == pclVue)
      it = m_tabSnapShots.erase(it);
    else
      ++it;
  }
}

std::size_t CCacheManager::nGetNbSnapShotQBClient() const {
  const std::lock_guard<std::recursive_mutex> verrou(m_mutexSnapShots);
  return m_tabSnapShots.size();
}

}  // namespace vj
