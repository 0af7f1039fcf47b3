// The main machine's start of a database context: nothing to do without an
// execution parameter file; else the engine manager initialises the
// context and its answer decides; replication asked by the file but not
// obtainable (no library shop) leaves the manager to do it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeQBContextExtended.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/platform/WinUtf8.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CParametreExecution.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

class InitContexteQB : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_clDossier.bCree()); }
  // A parameter file "<dossier>/app.rz" holding the text.
  void Parametres(const std::string& sTexte) {
    const std::string sChemin = m_clDossier.sChemin() + "/app.rz";
    std::FILE* pf = std::fopen(sChemin.c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fwrite(sTexte.data(), 1, sTexte.size(), pf);
    std::fclose(pf);
    auto pcl = std::make_unique<CParametreExecution>();
    pcl->Initialise(plateforme::swUTF8VersWide((m_clDossier.sChemin() + "/app").c_str()).c_str());
    m_env.m_clMain.m_pclParametreExecution = std::move(pcl);
  }
  void TearDown() override {
    m_env.m_clMain.m_pclParametreExecution.reset();
    m_env.m_clMain.m_piQBManager = nullptr;
  }
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  test::CDossierTemporaire m_clDossier;
  test::CEnvironnementVM m_env;
  test::CFakeQBManager m_clManager;
  test::CFakeQBContextExtended m_qb{&gstMyModuleInfo0};
};

TEST_F(InitContexteQB, NothingToDoWithoutAParameterFile) {
  m_env.m_clMain.m_piQBManager = &m_clManager;
  EXPECT_TRUE(m_env.m_clMain.bInitContexteQB(nullptr, nullptr));
  EXPECT_EQ(m_clManager.m_nInitQB, 0);
}

TEST_F(InitContexteQB, TheEngineManagerInitialisesTheContext) {
  Parametres("[RPL]\r\nNBRPL=0\r\n");
  CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&m_qb);
  _CXErrorModule0 clErreur;
  // Without an engine manager nothing can initialise it.
  EXPECT_FALSE(m_env.m_clMain.bInitContexteQB(pclQB, &clErreur));
  m_env.m_clMain.m_piQBManager = &m_clManager;
  EXPECT_TRUE(m_env.m_clMain.bInitContexteQB(pclQB, &clErreur));
  EXPECT_EQ(m_clManager.m_nInitQB, 1);
  EXPECT_EQ(m_clManager.m_piContexteInitQB, static_cast<IQBContextExtended*>(&m_qb));
  EXPECT_EQ(m_clManager.m_piParametreInitQB,
            static_cast<IParametreExecution*>(m_env.m_clMain.m_pclParametreExecution.get()));
  m_clManager.m_nReponseInitQB = 0;
  EXPECT_FALSE(m_env.m_clMain.bInitContexteQB(pclQB, &clErreur));
  pclQB->LibereReference_PourMacro(nullptr);
}

TEST_F(InitContexteQB, ReplicationThatCannotBeObtainedLeavesItToTheManager) {
  Parametres("[RPL]\r\nNBRPL=1\r\n");
  m_env.m_clMain.m_piQBManager = &m_clManager;
  EXPECT_TRUE(m_env.m_clMain.bInitContexteQB(nullptr, nullptr));
  EXPECT_EQ(m_clManager.m_nInitQB, 1);
  EXPECT_EQ(m_clManager.m_piContexteInitQB, nullptr);
  EXPECT_EQ(m_env.m_clMain.m_piRplSynchro, nullptr);
}

}  // namespace
}  // namespace vj
