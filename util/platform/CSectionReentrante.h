// CSectionReentrante: a critical section that its holder may enter again:
// the light recursive lock (CVerrouLegerReentrant) under a section's names.
// nQuitte leaves entirely and answers the depth held (0, nothing done, for a
// thread that does not hold it); Reprend(n) takes it back at that depth (a
// thread that holds it already keeps its one lock and takes that depth).
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

#include "util/module/CRecycleurMemoire.h"
#include "util/platform/CVerrouLegerReentrant.h"

namespace vj {

class CSectionReentrante : public CVerrouLegerReentrant {
 public:
  // A data access's section is made on the heap with the access and ends
  // with it, a few every statement: blocks of its size from a recycler.
  static constexpr std::size_t kMAX_SECTIONS_LIBRES = 32;
  static void* operator new(std::size_t nTaille) {
    return pAlloueRecycleOuTas<CSectionReentrante, kMAX_SECTIONS_LIBRES>(nTaille);
  }
  static void operator delete(void* p, std::size_t nTaille) noexcept {
    LibereRecycleOuTas<CSectionReentrante, kMAX_SECTIONS_LIBRES>(p, nTaille);
  }

  void Entre() { lock(); }
  void Sort() { unlock(); }

  int nQuitte() {
    if (m_idTenant.load(std::memory_order_relaxed) != std::this_thread::get_id()) return 0;
    const int n = m_nProfondeur;
    m_nProfondeur = 0;
    m_idTenant.store(std::thread::id(), std::memory_order_relaxed);
    m_clVerrou.unlock();
    return n;
  }

  void Reprend(int nProfondeur) {
    if (nProfondeur <= 0) return;
    const std::thread::id id = std::this_thread::get_id();
    if (m_idTenant.load(std::memory_order_relaxed) != id) {
      m_clVerrou.lock();
      m_idTenant.store(id, std::memory_order_relaxed);
    }
    m_nProfondeur = nProfondeur;
  }

  // The depth held (meaningful to the holder only).
  int nProfondeur() const { return m_nProfondeur; }
};

}  // namespace vj
