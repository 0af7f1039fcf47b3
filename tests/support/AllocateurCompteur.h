// An allocator that counts what it gives and gets back (over the heap),
// and can refuse the next allocations.
#pragma once

#include <cstdlib>

#include "vm/utilities/IAllocator.h"

namespace vj::test {

class CAllocateurCompteur final : public IAllocator {
 public:
  void* vAllocate(unsigned long n) override {
    ++m_nAllocation;
    m_nDerniereTaille = n;
    if (m_bRefuse) return nullptr;
    ++m_nVivant;
    return std::malloc(n);
  }
  void vRelease(void* p) override {
    if (p == nullptr) return;
    ++m_nLiberation;
    --m_nVivant;
    std::free(p);
  }
  int m_nAllocation = 0;
  int m_nLiberation = 0;
  int m_nVivant = 0;
  unsigned long m_nDerniereTaille = 0;
  bool m_bRefuse = false;
};

}  // namespace vj::test
