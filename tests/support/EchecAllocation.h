// Refusals of the heap on demand, for tests of code that must survive an
// exhausted heap: while a CEchecAllocation lives, the allocation wrappers
// of XMalloc.h grant this thread's next n requests and refuse every one
// after (n = 0: every request is refused). Other threads are not affected.
//
//   { test::CEchecAllocation echec(1); EXPECT_FALSE(t.Ajoute(&x)); }
#pragma once

#include "util/platform/XMalloc.h"

namespace vj::test {

class CEchecAllocation {
 public:
  explicit CEchecAllocation(long nAccordees) : m_nAncien(xmalloc::tl_nAccordees) {
    xmalloc::tl_nAccordees = nAccordees;
    xmalloc::g_nArmes.fetch_add(1, std::memory_order_relaxed);
  }
  ~CEchecAllocation() {
    xmalloc::g_nArmes.fetch_sub(1, std::memory_order_relaxed);
    xmalloc::tl_nAccordees = m_nAncien;
  }
  CEchecAllocation(const CEchecAllocation&) = delete;
  CEchecAllocation& operator=(const CEchecAllocation&) = delete;

  // Requests still to be granted (-1 once the scope no longer counts).
  long nRestantes() const { return xmalloc::tl_nAccordees; }

 private:
  long m_nAncien;
};

}  // namespace vj::test
