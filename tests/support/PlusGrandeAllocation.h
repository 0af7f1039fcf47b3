// The largest single request a call makes of the heap on this thread, for
// tests of readers whose counts come from outside: a reader must not size
// an allocation by a count its bytes do not back. Counted through the
// sanitizer's allocation hooks, so only in the sanitizer build; elsewhere
// bDisponible() is false and the tests skip.
//
//   test::CPlusGrandeAllocation cl;
//   const std::size_t n = cl.nMesure([&] { (void)bLit(...); });
#pragma once

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define VJ_TEST_PLUS_GRANDE_ALLOCATION 1
#endif
#endif

namespace vj::test {

class CPlusGrandeAllocation {
 public:
  static bool bDisponible() {
#ifdef VJ_TEST_PLUS_GRANDE_ALLOCATION
    // The hooks are the process's, installed once (the allocator keeps
    // only a few).
    static const bool s_b = __sanitizer_install_malloc_and_free_hooks(&s_Allocation, &s_Liberation) != 0;
    return s_b;
#else
    return false;
#endif
  }

  // The largest request f made on this thread (0 when none, or when the
  // hooks are not there).
  template <class F>
  std::size_t nMesure(F&& f) {
    if (!bDisponible()) {
      f();
      return 0;
    }
    tl_nPlusGrande = 0;
    tl_bCompte = true;
    try {
      f();
    } catch (...) {
      tl_bCompte = false;
      throw;
    }
    tl_bCompte = false;
    return tl_nPlusGrande;
  }

 private:
  static void s_Allocation(const volatile void*, std::size_t n) {
    if (tl_bCompte && n > tl_nPlusGrande) tl_nPlusGrande = n;
  }
  static void s_Liberation(const volatile void*) {}

  static inline thread_local bool tl_bCompte = false;
  static inline thread_local std::size_t tl_nPlusGrande = 0;
};

}  // namespace vj::test
