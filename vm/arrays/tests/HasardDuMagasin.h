// The shop serves "Hasard" for the time of a test (the shuffles' draws); the
// machine's component forgets it at the end.
#pragma once

#include "tests/support/FakeLibShop.h"
#include "util/errors/ModuleInfo.h"
#include "vm/module/CComposanteVM.h"

namespace vj::test {

class CHasardDuMagasin {
 public:
  CHasardDuMagasin() : m_piAvant(CInformationDLL::ms_piLibShop) {
    CComposanteVM::ReleaseHasard();
    CInformationDLL::ms_piLibShop = &m_clShop;
  }
  ~CHasardDuMagasin() {
    CComposanteVM::ReleaseHasard();
    CInformationDLL::ms_piLibShop = m_piAvant;
  }
  CHasardDuMagasin(const CHasardDuMagasin&) = delete;
  CHasardDuMagasin& operator=(const CHasardDuMagasin&) = delete;
  CFakeLibShop m_clShop;

 private:
  ILibShop* m_piAvant;
};

}  // namespace vj::test
