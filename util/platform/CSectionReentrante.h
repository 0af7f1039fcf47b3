// CSectionReentrante: a critical section that its holder may enter again,
// over a light lock (CVerrouLeger) taken once whatever the depth. The
// holder's thread id tells its nested entries, which count their depth
// without touching the lock: the id is written only by the holder, and
// cleared by it before it gives the lock back, so a thread reads its own id
// there only while it holds the section. The depth is changed only by the holder.
//
// nQuitte leaves entirely and answers the depth held (0, nothing done, for a
// thread that does not hold it); Reprend(n) takes it back at that depth (a
// thread that holds it already keeps its one lock and takes that depth).
#pragma once

#include <atomic>
#include <thread>

#include "util/platform/CVerrouLeger.h"

namespace vj {

class CSectionReentrante {
 public:
  void Entre() {
    const std::thread::id id = std::this_thread::get_id();
    if (m_idTenant.load(std::memory_order_relaxed) != id) {
      m_mutex.lock();
      m_idTenant.store(id, std::memory_order_relaxed);
    }
    ++m_nProfondeur;
  }

  void Sort() {
    if (--m_nProfondeur == 0) {
      m_idTenant.store(std::thread::id(), std::memory_order_relaxed);
      m_mutex.unlock();
    }
  }

  int nQuitte() {
    if (m_idTenant.load(std::memory_order_relaxed) != std::this_thread::get_id()) return 0;
    const int n = m_nProfondeur;
    m_nProfondeur = 0;
    m_idTenant.store(std::thread::id(), std::memory_order_relaxed);
    m_mutex.unlock();
    return n;
  }

  void Reprend(int nProfondeur) {
    if (nProfondeur <= 0) return;
    const std::thread::id id = std::this_thread::get_id();
    if (m_idTenant.load(std::memory_order_relaxed) != id) {
      m_mutex.lock();
      m_idTenant.store(id, std::memory_order_relaxed);
    }
    m_nProfondeur = nProfondeur;
  }

  // The depth held (meaningful to the holder only).
  int nProfondeur() const { return m_nProfondeur; }

 private:
  CVerrouLeger m_mutex;
  std::atomic<std::thread::id> m_idTenant{};
  int m_nProfondeur = 0;
};

}  // namespace vj
