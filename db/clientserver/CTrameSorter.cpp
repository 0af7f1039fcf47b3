/*
 * Puts numbered pages that arrive in any order back in sequence for one view. AddTrame checks a
 * page, queues a copy under the mutex and wakes bProcess, which takes out page m_nAttendue,
 * advances that number and calls the view with the mutex released. Post ends a wait without a
 * page, and AbortExec restarts the count at 1.
 */
#include "db/clientserver/CTrameSorter.h"

#include "db/clientserver/VueServeurFormats.h"

namespace vj {

bool CTrameSorter::AddTrame(const u8* pby, std::size_t n) {
  u32 nIdVue = 0;
  const u8* pbyCorps = nullptr;
  std::size_t nCorps = 0;
  u32 nPage = 0;
  u8 byGeneration = 0;
  if (m_piVue == nullptr || !vueserveur::bLitEnveloppePage(pby, n, &nIdVue, &pbyCorps, &nCorps) ||
      !vueserveur::bLitNumeroPage(pbyCorps, nCorps, &nPage, &byGeneration))
    return false;
  {
    const std::lock_guard<std::mutex> cs(m_mutex);
    // With 4 expected, page 3 is refused as already handed over, page 6 waits in the map, and a
    // second 6 is refused, so the first copy stays.
    if (byGeneration != m_piVue->vbyGetGeneration() || nPage < m_nAttendue || m_mapTrames.count(nPage) != 0)
      return false;
    STTrame& st = m_mapTrames[nPage];
    st.byGeneration = byGeneration;
    st.tabCorps.assign(pbyCorps, pbyCorps + nCorps);
  }
  m_cv.notify_all();
  return true;
}

void CTrameSorter::__Purge(u8 byGeneration) {
  for (auto it = m_mapTrames.begin(); it != m_mapTrames.end();) {
    if (it->second.byGeneration != byGeneration)
      it = m_mapTrames.erase(it);
    else
      ++it;
  }
}

bool CTrameSorter::bProcess() {
  if (m_piVue == nullptr) return true;
  std::unique_lock<std::mutex> cs(m_mutex);
  const auto bPrete = [this] {
    __Purge(m_piVue->vbyGetGeneration());
    return m_bPoste || m_piVue->vbArret() || m_mapTrames.count(m_nAttendue) != 0;
  };
  m_cv.wait(cs, bPrete);
  m_bPoste = false;
  while (!m_piVue->vbArret()) {
    __Purge(m_piVue->vbyGetGeneration());
    const auto it = m_mapTrames.find(m_nAttendue);
    if (it == m_mapTrames.end()) return true;
    STTrame st = std::move(it->second);
    m_mapTrames.erase(it);
    // Advanced before the mutex is released: a repeat of this page that arrives while the view
    // works on it is then below m_nAttendue and refused.
    ++m_nAttendue;
    cs.unlock();
    const bool bSuite = m_piVue->vxbTraitePage(st.tabCorps.data(), st.tabCorps.size());
    if (!bSuite) return false;
    cs.lock();
  }
  return true;
}

void CTrameSorter::Post() {
  {
    const std::lock_guard<std::mutex> cs(m_mutex);
    // The flag outlasts the notification, so a Post made before bProcess waits still ends that
    // wait.
    m_bPoste = true;
  }
  m_cv.notify_all();
}

void CTrameSorter::AbortExec(u8 byGeneration) {
  const std::lock_guard<std::mutex> cs(m_mutex);
  for (auto it = m_mapTrames.begin(); it != m_mapTrames.end();) {
    if (it->second.byGeneration == byGeneration)
      it = m_mapTrames.erase(it);
    else
      ++it;
  }
  m_nAttendue = 1;
}

std::size_t CTrameSorter::nGetNbTrames() const {
  const std::lock_guard<std::mutex> cs(m_mutex);
  return m_mapTrames.size();
}

u32 CTrameSorter::nGetAttendue() const {
  const std::lock_guard<std::mutex> cs(m_mutex);
  return m_nAttendue;
}

}  // namespace vj
