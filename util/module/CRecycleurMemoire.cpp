#include "util/module/CRecycleurMemoire.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define VJ_RECYCLEUR_ASAN 1
#endif
#endif

namespace vj {

CRecycleurMemoire* CRecycleurMemoire::ms_pclListeRecycleur = nullptr;

namespace {

// The recyclers' lock: a spin lock, for its sections are a few
// instructions (a block taken or noted) but for the rare end of a
// recycler or emptying of all; a waiter gives the processor back after a
// few turns. One exchange to take it and one store to leave it, where a
// mutex's lock and unlock were two exchanges and some seventy
// instructions a block.
class CVerrouRecycleurs {
 public:
  // Taken at the first exchange nearly always: the wait is out of line, so
  // that a block taken or given back keeps to the few registers its own
  // work needs.
  void lock() noexcept {
    if (m_bPris.test_and_set(std::memory_order_acquire)) __Attend();
  }
  void unlock() noexcept { m_bPris.clear(std::memory_order_release); }

 private:
  [[gnu::noinline]] void __Attend() noexcept {
    for (int n = 0;; ++n) {
      while (m_bPris.test(std::memory_order_relaxed)) {
        if (++n > 64) std::this_thread::yield();
      }
      if (!m_bPris.test_and_set(std::memory_order_acquire)) return;
    }
  }

  std::atomic_flag m_bPris;
};

CVerrouRecycleurs& MutexRecycleurs() {
  static CVerrouRecycleurs s_cl;
  return s_cl;
}

// A cached block is unreadable to the address checker until it is handed
// out again: a use of an object after its end is still caught while its
// block waits in a recycler. (The blocks are noted apart, not chained
// through themselves: the leak checker reads no pointer in a marked block.)
inline void __Ouvre(void* p, std::size_t n) {
#ifdef VJ_RECYCLEUR_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}

inline void __Ferme(void* p, std::size_t n) {
#ifdef VJ_RECYCLEUR_ASAN
  ASAN_POISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}

}  // namespace

CRecycleurMemoire::CRecycleurMemoire(std::size_t nTailleBloc, std::size_t nMaxLibres)
    : m_nTailleBloc(nTailleBloc < sizeof(void*) ? sizeof(void*) : nTailleBloc), m_nMaxLibres(nMaxLibres) {
  std::lock_guard<CVerrouRecycleurs> verrou(MutexRecycleurs());
  m_pclSuivant = ms_pclListeRecycleur;
  ms_pclListeRecycleur = this;
}

CRecycleurMemoire::~CRecycleurMemoire() {
  std::lock_guard<CVerrouRecycleurs> verrou(MutexRecycleurs());
  __Vide();
  for (CRecycleurMemoire** pp = &ms_pclListeRecycleur; *pp != nullptr; pp = &(*pp)->m_pclSuivant) {
    if (*pp == this) {
      *pp = m_pclSuivant;
      break;
    }
  }
}

void* CRecycleurMemoire::pAlloue() {
  if (m_nNbLibresVu.load(std::memory_order_relaxed) != 0) {
    CVerrouRecycleurs& clVerrou = MutexRecycleurs();
    clVerrou.lock();
    if (m_nNbLibres != 0) {
      void* p = m_ppLibres[--m_nNbLibres];
      m_nNbLibresVu.store(m_nNbLibres, std::memory_order_relaxed);
      clVerrou.unlock();
      __Ouvre(p, m_nTailleBloc);
      return p;
    }
    clVerrou.unlock();
  }
  return std::malloc(m_nTailleBloc);
}

void* CRecycleurMemoire::pAlloueOuLance() {
  void* p = pAlloue();
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void CRecycleurMemoire::Libere(void* pBloc) {
  if (pBloc == nullptr) return;
  if (m_nNbLibresVu.load(std::memory_order_relaxed) < m_nMaxLibres) {
    CVerrouRecycleurs& clVerrou = MutexRecycleurs();
    clVerrou.lock();
    if (m_nNbLibres < m_nMaxLibres) {
      if (m_nNbLibres == m_nPlace) {
        clVerrou.unlock();
        __LibereEnAgrandissant(pBloc);
        return;
      }
      __Ferme(pBloc, m_nTailleBloc);
      m_ppLibres[m_nNbLibres++] = pBloc;
      m_nNbLibresVu.store(m_nNbLibres, std::memory_order_relaxed);
      clVerrou.unlock();
      return;
    }
    clVerrou.unlock();
  }
  std::free(pBloc);
}

void CRecycleurMemoire::__LibereEnAgrandissant(void* pBloc) {
  bool bNote = false;
  {
    std::lock_guard<CVerrouRecycleurs> verrou(MutexRecycleurs());
    // Another thread may have grown the room or filled the recycler
    // meanwhile: asked again under the lock.
    if (m_nNbLibres < m_nMaxLibres && (m_nNbLibres < m_nPlace || __bAgrandit())) {
      __Ferme(pBloc, m_nTailleBloc);
      m_ppLibres[m_nNbLibres++] = pBloc;
      m_nNbLibresVu.store(m_nNbLibres, std::memory_order_relaxed);
      bNote = true;
    }
  }
  // No room to note it: the block goes to the heap.
  if (!bNote) std::free(pBloc);
}

bool CRecycleurMemoire::__bAgrandit() {
  const std::size_t nPlace = m_nPlace == 0 ? 16 : m_nPlace * 2;
  if (nPlace > SIZE_MAX / sizeof(void*)) return false;
  void** pp = static_cast<void**>(std::realloc(m_ppLibres, nPlace * sizeof(void*)));
  if (pp == nullptr) return false;
  m_ppLibres = pp;
  m_nPlace = nPlace;
  return true;
}

std::size_t CRecycleurMemoire::nGetNbLibres() const {
  std::lock_guard<CVerrouRecycleurs> verrou(MutexRecycleurs());
  return m_nNbLibres;
}

void CRecycleurMemoire::__Vide() {
  for (std::size_t i = 0; i < m_nNbLibres; ++i) {
    __Ouvre(m_ppLibres[i], m_nTailleBloc);
    std::free(m_ppLibres[i]);
  }
  // The list's room too: at the library's end nothing may stay on the heap.
  std::free(m_ppLibres);
  m_ppLibres = nullptr;
  m_nPlace = 0;
  m_nNbLibres = 0;
  m_nNbLibresVu.store(0, std::memory_order_relaxed);
}

void CRecycleurMemoire::s_VideTout() {
  std::lock_guard<CVerrouRecycleurs> verrou(MutexRecycleurs());
  for (CRecycleurMemoire* pcl = ms_pclListeRecycleur; pcl != nullptr; pcl = pcl->m_pclSuivant) pcl->__Vide();
}

}  // namespace vj
