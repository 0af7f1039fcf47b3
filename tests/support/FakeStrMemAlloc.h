// A string allocator for tests: serves real blocks (CStrMemAlloc), records
// what it was asked, and refuses on demand, so that tests can show the
// requested sizes and the handling of an exhausted allocator.
//
// CInstalleStrMemAlloc puts an allocator in CInformationModule::
// ms_piStrMemAlloc for a scope and restores the previous one after.
//
// CTestAllocateurCompte is the fixture of the tests that run with such an
// allocator installed and check that they leave no block behind.
#pragma once

#include <gtest/gtest.h>

#include <atomic>

#include "include/IStrMemAlloc.h"
#include "util/strings/CStrMemAlloc.h"

namespace vj::test {

class CFakeStrMemAlloc final : public IStrMemAlloc {
 public:
  // Allocations and reallocations still granted; -1: all of them.
  std::atomic<int> nAccordees{-1};
  // Requests above this many bytes are refused (100) without allocating.
  unsigned long nOctetsMax = 64ul << 20;

  std::atomic<int> nAllocs{0};
  std::atomic<int> nReallocs{0};
  std::atomic<int> nReleases{0};
  std::atomic<unsigned long> nDernierOctets{0};   // bytes of the last request
  std::atomic<unsigned int> dwDernierFlags{0};     // flags of the last request

  int nBlocsVivants() const { return nAllocs - nReleases; }

  int vnGetVersionIStrMemAlloc() override { return m_real.vnGetVersionIStrMemAlloc(); }
  int vnAllocStrMem(unsigned char** pointer, unsigned long bytes) override { return vnAllocStrMemEx(pointer, bytes, 0); }
  int vnReallocStrMem(unsigned char** pointer, unsigned long bytes) override {
    return vnReallocStrMemEx(pointer, bytes, 0);
  }
  void vReleaseStrMem(unsigned char* characters) override;
  int vnAllocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) override;
  int vnReallocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) override;

 private:
  bool __bAccorde(unsigned long bytes, unsigned int flags);
  CStrMemAlloc m_real;
};

class CInstalleStrMemAlloc {
 public:
  explicit CInstalleStrMemAlloc(IStrMemAlloc* alloc);
  ~CInstalleStrMemAlloc();
  CInstalleStrMemAlloc(const CInstalleStrMemAlloc&) = delete;
  CInstalleStrMemAlloc& operator=(const CInstalleStrMemAlloc&) = delete;

 private:
  IStrMemAlloc* m_pAncien;
};

// A counting allocator installed for as long as the object lives: a fixture
// takes it as its first base so that it is in place before the contexts
// it builds and removed after them.
struct STStrMemAllocInstalle {
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

class CTestAllocateurCompte : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(m_alloc.nBlocsVivants(), 0); }

  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

}  // namespace vj::test
