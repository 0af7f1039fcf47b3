// CMachineCalculTest: the machine library (vj210vm, VJ_MACHINE_PATH) bound
// for a test's scope, as the machine binds a library holding dynamic values.
//
// The constructor opens the library, starts it (bInitLibrary: the machine's
// string allocator becomes its own), installs that allocator as this
// process's CInformationModule::ms_piStrMemAlloc (so that strings made by its
// conversions are grown and released here) and binds the conversion routine,
// value factory and calculation functions (version 2, compatibility 1). The
// destructor puts back the binding and the allocator that were there before
// and ends its start (TermLibrary); the library itself stays loaded until
// the process ends (its utility copy keeps process-long caches), so its
// counts below run on from one test to the next: compare them, not their
// values.
// REQUIRES: nothing made through the library (strings, decimals, values that
// hold them) outlives the object.
//
// CTestMachineCalcul: the fixture of tests over the bound library; each test
// gives back every block and decimal it made through it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "include/IStrMemAlloc.h"
#include "include/IVMFactory.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/LiaisonVM.h"

namespace vj::test {

class CMachineCalculTest {
 public:
  CMachineCalculTest();
  ~CMachineCalculTest();
  CMachineCalculTest(const CMachineCalculTest&) = delete;
  CMachineCalculTest& operator=(const CMachineCalculTest&) = delete;

  // The machine library's handle, opened once for the process (never
  // closed); null, with a test failure, when it cannot be opened.
  static void* s_hMachine();

  void* h() const { return m_h; }
  // Both bindings made.
  bool bLiee() const { return m_bConversion && m_bCalcul; }
  IStrMemAlloc* piStrMemAlloc() const { return m_piStrMemAlloc; }
  IVMFactory* piFactory() const { return gstLiaisonConversion.piFactory; }

  // Blocks of the machine's string allocator not yet released, decimals of
  // its value factory not yet given back.
  int nBlocsVivants() const;
  int nDecimauxVivants() const;

 private:
  void* m_h = nullptr;
  IStrMemAlloc* m_piStrMemAlloc = nullptr;
  std::unique_ptr<CInstalleStrMemAlloc> m_pclAllocateur;
  STLiaisonConversion m_stConversionAvant;
  STLiaisonCalcul m_stCalculAvant;
  bool m_bConversion = false;
  bool m_bCalcul = false;
  bool m_bDemarree = false;
};

class CTestMachineCalcul : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clMachine.bLiee());
    m_nBlocs = m_clMachine.nBlocsVivants();
    m_nDecimaux = m_clMachine.nDecimauxVivants();
  }
  void TearDown() override {
    EXPECT_EQ(m_clMachine.nBlocsVivants(), m_nBlocs);
    EXPECT_EQ(m_clMachine.nDecimauxVivants(), m_nDecimaux);
  }

  CMachineCalculTest m_clMachine;
  int m_nBlocs = 0;
  int m_nDecimaux = 0;
};

}  // namespace vj::test
