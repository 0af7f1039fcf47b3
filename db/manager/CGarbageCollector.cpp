#include "db/manager/CGarbageCollector.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>

namespace vj {

namespace {

std::mutex& mutexCollecteurGC() {
  static std::mutex s_mutex;
  return s_mutex;
}
std::vector<IGarbageInfo*>& tabInscritsGC() {
  static std::vector<IGarbageInfo*> s_tab;
  return s_tab;
}
std::atomic<unsigned int> g_nReveilsGC{0};

}  // namespace

void IGarbageInfo::AddResize(unsigned int nDelai) {
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexPlanning);
    const unsigned int nEcheance = static_cast<unsigned int>(std::time(nullptr)) + nDelai;
    // Sorted from the latest to the earliest: insert before the first
    // element that is not later.
    const auto it = std::lower_bound(m_tabEcheances.begin(), m_tabEcheances.end(), nEcheance,
                                     std::greater<unsigned int>());
    m_tabEcheances.insert(it, nEcheance);
  }
  CGarbageCollector::Reveille();
}

bool IGarbageInfo::bGetNextResize(unsigned int* pnEcheance) const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexPlanning);
  if (m_tabEcheances.empty()) return false;
  if (pnEcheance != nullptr) *pnEcheance = m_tabEcheances.back();
  return true;
}

void IGarbageInfo::PopResize() {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexPlanning);
  if (!m_tabEcheances.empty()) m_tabEcheances.pop_back();
}

std::size_t IGarbageInfo::nGetNbResize() const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexPlanning);
  return m_tabEcheances.size();
}

void CGarbageCollector::Register(IGarbageInfo* pi) {
  std::lock_guard<std::mutex> verrou(mutexCollecteurGC());
  tabInscritsGC().push_back(pi);
}

void CGarbageCollector::Unregister(IGarbageInfo* pi) {
  std::lock_guard<std::mutex> verrou(mutexCollecteurGC());
  auto& tab = tabInscritsGC();
  tab.erase(std::remove(tab.begin(), tab.end(), pi), tab.end());
}

void CGarbageCollector::Reveille() { g_nReveilsGC.fetch_add(1); }

bool CGarbageCollector::bEstInscrit(const IGarbageInfo* pi) {
  std::lock_guard<std::mutex> verrou(mutexCollecteurGC());
  const auto& tab = tabInscritsGC();
  return std::find(tab.begin(), tab.end(), pi) != tab.end();
}

unsigned int CGarbageCollector::nGetNbReveils() { return g_nReveilsGC.load(); }

void CGarbageCollector::RunDue(unsigned int nMaintenant) {
  std::vector<IGarbageInfo*> tabDus;
  {
    std::lock_guard<std::mutex> verrou(mutexCollecteurGC());
    for (IGarbageInfo* pi : tabInscritsGC()) {
      unsigned int nEcheance = 0;
      if (pi->bGetNextResize(&nEcheance) && nEcheance <= nMaintenant) {
        pi->PopResize();
        tabDus.push_back(pi);
      }
    }
  }
  for (IGarbageInfo* pi : tabDus) pi->ReSize();
}

void CGarbageCollector::CollectAll() {
  std::vector<IGarbageInfo*> tab;
  {
    std::lock_guard<std::mutex> verrou(mutexCollecteurGC());
    tab = tabInscritsGC();
  }
  for (IGarbageInfo* pi : tab) pi->ReSize();
}

}  // namespace vj
