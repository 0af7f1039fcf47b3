// CMachineConversionLiee: the machine's own conversion routine and value
// factory, linked from its core, bound for a test's scope as the machine
// binds them in a library it loads; the binding that was there comes back
// after. For the tests of the other libraries that link vj210vm_core: their
// dynamic values convert (texts, currencies, decimals...) as the machine
// converts them, without loading the machine library.
//
// CTestMachineConversion: the fixture of such tests; each gives back every
// string block (the counting allocator of FakeStrMemAlloc.h) and every
// decimal of the factory it took.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/LiaisonVM.h"
#include "util/values/CVMFactory.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Conversion.h"

namespace vj::test {

class CMachineConversionLiee {
 public:
  CMachineConversionLiee() : m_stAvant(gstLiaisonConversion) {
    gstLiaisonConversion.pfnConversion = &nConversionDepassementInterne;
    gstLiaisonConversion.pfnFinConversion = &FinConversion;
    gstLiaisonConversion.piFactory = gpiVMFactory;
    gstLiaisonConversion.nVersion = 2;
    gstLiaisonConversion.nCompatibilite = 1;
  }
  ~CMachineConversionLiee() { gstLiaisonConversion = m_stAvant; }
  CMachineConversionLiee(const CMachineConversionLiee&) = delete;
  CMachineConversionLiee& operator=(const CMachineConversionLiee&) = delete;

  // Decimals of the factory not yet given back.
  static int nDecimauxVivants() { return static_cast<CVMFactory*>(gpiVMFactory)->nNbDecimauxUtilises(); }

 private:
  STLiaisonConversion m_stAvant;
};

class CTestMachineConversion : public CTestAllocateurCompte {
 protected:
  void SetUp() override { m_nDecimaux = CMachineConversionLiee::nDecimauxVivants(); }
  void TearDown() override {
    EXPECT_EQ(CMachineConversionLiee::nDecimauxVivants(), m_nDecimaux);
    CTestAllocateurCompte::TearDown();
  }

  CMachineConversionLiee m_clMachine;
  int m_nDecimaux = 0;
};

}  // namespace vj::test
