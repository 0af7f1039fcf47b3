// CVerrouLegerReentrant: a mutual exclusion lock that its holder may take
// again (Lockable: lock, try_lock, unlock, as std::recursive_mutex; every
// lock and successful try_lock is given back by one unlock of the same
// thread), over a CVerrouLeger taken once whatever the depth.
//
// The holder's thread id tells its nested takings, which count their depth
// without touching the word: the id is written only by the holder, and
// cleared by it before it gives the word back, so a thread reads its own id
// there only while it holds the lock. The depth is changed only by the
// holder. A free lock is taken by the thread's id, one compare-exchange and
// one store, and given back by one store and one exchange, inline: where a
// system recursive mutex costs two calls, its type and owner tests and the
// same two atomic operations. A contended thread sleeps on the word
// (CVerrouLeger). Not movable.
#pragma once

#include <atomic>
#include <thread>

#include "util/platform/CVerrouLeger.h"

namespace vj {

class CVerrouLegerReentrant {
 public:
  CVerrouLegerReentrant() = default;
  CVerrouLegerReentrant(const CVerrouLegerReentrant&) = delete;
  CVerrouLegerReentrant& operator=(const CVerrouLegerReentrant&) = delete;

  void lock() noexcept { _Prend([] {}); }
  bool try_lock() noexcept { return _bEssaie([] {}); }
  // REQUIRES: the calling thread holds the lock.
  void unlock() noexcept { _Rend([] {}); }
  // Returns once no other thread is inside a hold that began before the
  // call: at once when the caller holds the lock or its word reads free,
  // else after one taking and giving back. A thread that publishes a word
  // by a sequentially consistent change, then waits here, knows that every
  // holder that reads the word after a sequentially consistent fence in its
  // hold either saw the change or has left, its writes seen: what such
  // holders read through the old value may then be reused.
  void AttendSortie() noexcept {
    if (m_idTenant.load(std::memory_order_relaxed) == std::this_thread::get_id()) return;
    if (!m_clVerrou.bTenu()) return;
    lock();
    unlock();
  }

 protected:
  // The takings and the giving back, for a lock that does more at the
  // first taking (fPremiere, once the word is held) and at the last giving
  // back (fDerniere, before the word goes).
  template <class F>
  void _Prend(F&& fPremiere) noexcept {
    const std::thread::id id = std::this_thread::get_id();
    if (m_idTenant.load(std::memory_order_relaxed) != id) {
      m_clVerrou.lock();
      m_idTenant.store(id, std::memory_order_relaxed);
      fPremiere();
    }
    ++m_nProfondeur;
  }
  template <class F>
  bool _bEssaie(F&& fPremiere) noexcept {
    const std::thread::id id = std::this_thread::get_id();
    if (m_idTenant.load(std::memory_order_relaxed) != id) {
      if (!m_clVerrou.try_lock()) return false;
      m_idTenant.store(id, std::memory_order_relaxed);
      fPremiere();
    }
    ++m_nProfondeur;
    return true;
  }
  template <class F>
  void _Rend(F&& fDerniere) noexcept {
    if (--m_nProfondeur == 0) {
      fDerniere();
      m_idTenant.store(std::thread::id(), std::memory_order_relaxed);
      m_clVerrou.unlock();
    }
  }

  CVerrouLeger m_clVerrou;
  std::atomic<std::thread::id> m_idTenant{};
  int m_nProfondeur = 0;  // the holder's takings
};

}  // namespace vj
