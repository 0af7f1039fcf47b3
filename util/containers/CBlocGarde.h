// CBlocGarde: one block of the heap (XMALLOC) and its capacity in entries,
// kept by a thread for the next list of its kind that grows from nothing:
// the lists a statement makes and ends each time (the planner's arrays, a
// statement's select list), whose storage otherwise went back to the heap
// and was asked for again by the next statement.
//
// bGarde keeps a block when none is kept, its capacity at most the user's
// cap and the thread's end not come; pPrend hands it out. The block kept
// is freed with the object; after that nothing is kept (a list ended
// during the thread's exit frees its own). Declared thread_local by its
// users: not thread-safe.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/platform/XMalloc.h"

namespace vj {

class CBlocGarde {
 public:
  CBlocGarde() = default;
  CBlocGarde(const CBlocGarde&) = delete;
  CBlocGarde& operator=(const CBlocGarde&) = delete;
  ~CBlocGarde() {
    m_bVivant = false;
    if (m_p != nullptr) XMALLOC_Del_(m_p);
    m_p = nullptr;
    m_nCapacite = 0;
  }

  // Whether a block of n entries would be kept.
  bool bPeutGarder(i64 n, i64 nMax) const noexcept { return m_bVivant && m_p == nullptr && n > 0 && n <= nMax; }
  // Keeps p of n entries when it may; false otherwise (the caller keeps p).
  bool bGarde(void* p, i64 n, i64 nMax) noexcept {
    if (p == nullptr || !bPeutGarder(n, nMax)) return false;
    m_p = p;
    m_nCapacite = n;
    return true;
  }
  // The kept block and its capacity, which leave it; null (0) when none.
  void* pPrend(i64* pnCapacite) noexcept {
    void* p = m_p;
    *pnCapacite = m_nCapacite;
    m_p = nullptr;
    m_nCapacite = 0;
    return p;
  }
  const void* pGetGarde() const noexcept { return m_p; }

 private:
  void* m_p = nullptr;
  i64 m_nCapacite = 0;
  bool m_bVivant = true;
};

}  // namespace vj
