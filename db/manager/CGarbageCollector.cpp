#include "db/manager/CGarbageCollector.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <thread>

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
// The objects a round is trimming, with the thread that trims them (an
// object trimmed by two rounds at once is there twice).
struct STTailleEnCoursGC {
  IGarbageInfo* pi;
  std::thread::id idThread;
};
std::vector<STTailleEnCoursGC>& tabEnCoursGC() {
  static std::vector<STTailleEnCoursGC> s_tab;
  return s_tab;
}
// Signalled each time a trim ends.
std::condition_variable& condFinGC() {
  static std::condition_variable s_cond;
  return s_cond;
}
std::atomic<unsigned int> g_nReveilsGC{0};

bool bInscritGC(const IGarbageInfo* pi) {
  const auto& tab = tabInscritsGC();
  return std::find(tab.begin(), tab.end(), pi) != tab.end();
}

// Trims the objects that the round marked busy, one at a time: each is
// trimmed only while still registered, and is no longer busy afterwards,
// also when its trim throws.
void TailleGC(const std::vector<IGarbageInfo*>& tab) {
  const std::thread::id idThread = std::this_thread::get_id();
  std::size_t n = 0;
  auto Libere = [&](IGarbageInfo* pi) {
    auto& tabEnCours = tabEnCoursGC();
    const auto it = std::find_if(tabEnCours.begin(), tabEnCours.end(), [&](const STTailleEnCoursGC& st) {
      return st.pi == pi && st.idThread == idThread;
    });
    if (it != tabEnCours.end()) tabEnCours.erase(it);
  };
  try {
    for (; n < tab.size(); ++n) {
      IGarbageInfo* pi = tab[n];
      {
        std::lock_guard<std::mutex> verrou(mutexCollecteurGC());
        if (!bInscritGC(pi)) {
          Libere(pi);
          condFinGC().notify_all();
          continue;
        }
      }
      pi->ReSize();
      std::lock_guard<std::mutex> verrou(mutexCollecteurGC());
      Libere(pi);
      condFinGC().notify_all();
    }
  } catch (...) {
    std::lock_guard<std::mutex> verrou(mutexCollecteurGC());
    for (; n < tab.size(); ++n) Libere(tab[n]);
    condFinGC().notify_all();
    throw;
  }
}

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
  std::unique_lock<std::mutex> verrou(mutexCollecteurGC());
  auto& tab = tabInscritsGC();
  tab.erase(std::remove(tab.begin(), tab.end(), pi), tab.end());
  // A trim running on this thread is the caller's own (an object leaving
  // from its ReSize): it is not waited for.
  const std::thread::id idThread = std::this_thread::get_id();
  condFinGC().wait(verrou, [&] {
    const auto& tabEnCours = tabEnCoursGC();
    return std::none_of(tabEnCours.begin(), tabEnCours.end(), [&](const STTailleEnCoursGC& st) {
      return st.pi == pi && st.idThread != idThread;
    });
  });
}

void CGarbageCollector::Reveille() { g_nReveilsGC.fetch_add(1); }

bool CGarbageCollector::bEstInscrit(const IGarbageInfo* pi) {
  std::lock_guard<std::mutex> verrou(mutexCollecteurGC());
  return bInscritGC(pi);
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
        tabEnCoursGC().push_back({pi, std::this_thread::get_id()});
      }
    }
  }
  TailleGC(tabDus);
}

void CGarbageCollector::CollectAll() {
  std::vector<IGarbageInfo*> tab;
  {
    std::lock_guard<std::mutex> verrou(mutexCollecteurGC());
    tab = tabInscritsGC();
    for (IGarbageInfo* pi : tab) tabEnCoursGC().push_back({pi, std::this_thread::get_id()});
  }
  TailleGC(tab);
}

}  // namespace vj
