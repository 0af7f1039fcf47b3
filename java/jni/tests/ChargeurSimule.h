// The engine loader as if it had started a machine, for the tests of the
// natives in the test process: the loader of the started bridge is given a
// shop (and machine data) of the test's, so that the natives find the
// run-time loaded; both are taken back at the end of the scope, before the
// loader could hand them to a machine it never started.
#pragma once

#include "include/ILibShop.h"
#include "include/IVMData.h"
#include "java/loader/CQBLoad.h"
#include "java/module/CMainCommun11.h"

namespace vj::test {

class CChargeurSimule {
 public:
  // REQUIRES: the bridge is started (CMainCommun11::bInitLibraryCommon).
  CChargeurSimule(ILibShop* piShop, IVMData* piVMData) {
    CVerrou11 clVerrou;
    CQBLoad::gpclQBLoad->m_piLibShop = piShop;
    CQBLoad::gpclQBLoad->m_piVMData = piVMData;
  }
  ~CChargeurSimule() {
    CVerrou11 clVerrou;
    if (CQBLoad::gpclQBLoad == nullptr) return;
    CQBLoad::gpclQBLoad->m_piLibShop = nullptr;
    CQBLoad::gpclQBLoad->m_piVMData = nullptr;
  }
  CChargeurSimule(const CChargeurSimule&) = delete;
  CChargeurSimule& operator=(const CChargeurSimule&) = delete;
};

}  // namespace vj::test
