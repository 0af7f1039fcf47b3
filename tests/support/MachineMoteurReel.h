// The fixture of the tests that run the main machine over the built engine
// library: the machine's own library bound as a run binds it (the loader
// answers its handle), and the shop started in the test's folder with a copy
// of the engine library beside it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/MachineCalculTest.h"
#include "tests/support/MachineDemarree.h"
#include "util/platform/WinUtf8.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/startup/CMainVM.h"

namespace vj::test {

class CMachineMoteurReel : public CMachineDemarree<CMainVM> {
 protected:
  void SetUp() override {
    CMachineDemarree<CMainVM>::SetUp();
    ASSERT_TRUE(m_clMachine.bLiee());
    CChargeurDLL::s_Term();
    CChargeurDLL::s_Init(static_cast<HINSTANCE__*>(m_clMachine.h()));
  }
  // The shop started in the test's folder; the engine library at that path
  // copied there under its delivered name.
  void DemarreShop(const char* pszMoteur) {
    m_sDossier = plateforme::swUTF8VersWide(m_clDossier.sChemin().c_str()).c_str();
    ASSERT_TRUE(m_pclMain->bInitLibshop(m_sDossier.c_str(), nullptr, 0, 3));
    std::filesystem::copy_file(pszMoteur, m_clDossier.sChemin() + "/vj210qb.dylib");
  }

  CMachineCalculTest m_clMachine;
  std::wstring m_sDossier;  // the test's folder
};

}  // namespace vj::test
