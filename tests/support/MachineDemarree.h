// The fixture of the tests that start the main machine as a host does: a
// private folder, a string allocator, the global information and a main
// machine of the test's own class (TMain) installed for each case, the
// loaders of library files and component libraries started and ended
// around it; what was installed before comes back after.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/startup/CGlobalInfo.h"
#include "vm/startup/CMainVM.h"

namespace vj::test {

template <class TMain>
class CMachineDemarree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    CChargeurFichierVJL::s_Init();
    CChargeurDLL::s_Init(nullptr);
    m_pclInfoAvant = gpclGlobalInfo;
    gpclGlobalInfo = &m_clInfo;
    m_pclMainAvant = gpclMainVM;
    m_pclMain = std::make_unique<TMain>();
    gpclMainVM = m_pclMain.get();
  }
  void TearDown() override {
    m_pclMain.reset();
    gpclMainVM = m_pclMainAvant;
    gpclGlobalInfo = m_pclInfoAvant;
    CChargeurDLL::s_Term();
    CChargeurFichierVJL::s_Term();
  }

  CDossierTemporaire m_clDossier;
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
  CGlobalInfo m_clInfo;
  CGlobalInfo* m_pclInfoAvant = nullptr;
  CMainVM* m_pclMainAvant = nullptr;
  std::unique_ptr<TMain> m_pclMain;
};

}  // namespace vj::test
