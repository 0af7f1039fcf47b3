// The machine's own database context, made through its library shop from
// the built engine library, opens and closes a real data file and reads the
// error of the real engine context behind it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "include/IQBContextExtended.h"
#include "tests/support/MachineMoteurReel.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "vm/components/CLibShop.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

class ContexteMoteurReel : public test::CMachineMoteurReel {
 protected:
  void SetUp() override {
    test::CMachineMoteurReel::SetUp();
    if (HasFatalFailure()) return;
    const std::string sDossier = m_clDossier.sChemin();
    const std::string sAnalyse = "analyse A generation=1\n"
                                 "table Client id=1 guid=G1 abr=CL physique=client typebase=100 repertoire=" +
                                 sDossier +
                                 "\n"
                                 "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
                                 "rubrique Client Nom id=12 type=2 taille=30\n";
    test::SErreurAnalyse err;
    ASSERT_TRUE(test::bEcritFichierAnalyse(sAnalyse, m_clDossier.W(L"a.vjd"), &err)) << err.sMessage;
    DemarreShop(VJ_DELIVERABLE_PATH);
  }
  bool bExiste(const char* pszNom) const {
    struct stat st {};
    return ::stat((m_clDossier.sChemin() + "/" + pszNom).c_str(), &st) == 0;
  }
};

}  // namespace

TEST_F(ContexteMoteurReel, TheMachinesContextOpensAndClosesARealFileAndReadsItsError) {
  _CXErrorModule0 e;
  CExecContexteQB* pcl = CExecContexteQB::s_pclCreeContexteQB(m_pclMain->m_pclLibShop, &e);
  ASSERT_NE(pcl, nullptr) << e.pszGetUserMessage();
  IQBContextExtended* pi = pcl->piGetIQBContextExtended();
  ASSERT_NE(pi, nullptr);
  ASSERT_TRUE(pi->bHOuvreAnalyse((m_sDossier + L"/a.vjd").c_str(), nullptr));
  // No file yet: a level-2 error of the engine context, copied as it is
  // read by the machine.
  EXPECT_FALSE(pi->bHOuvre(L"Client", nullptr, 3));
  CExecContexteQB::s_CopieErreur(pi, &e);
  EXPECT_EQ(e.dwGetSystemErrorCode(), 2u);
  EXPECT_EQ(pi->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  EXPECT_FALSE(bExiste("client.fic"));
  // Created under automatic creation, then closed; closing it again, or a
  // name nobody knows, succeeds.
  pi->FixeAutoCreateMode(true);
  EXPECT_TRUE(pi->bHOuvre(L"Client", nullptr, 3));
  EXPECT_TRUE(bExiste("client.fic"));
  EXPECT_EQ(pi->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_TRUE(pi->bHFerme(L"Client"));
  EXPECT_TRUE(pi->bHFerme(L"Client"));
  EXPECT_TRUE(pi->bHFerme(L"Inconnue"));
  // A bad mode for every table.
  EXPECT_FALSE(pi->bHOuvre(L"*", nullptr, 4));
  CExecContexteQB::s_CopieErreur(pi, &e);
  EXPECT_EQ(e.nGetDetailId(), 72302u);
  pcl->LibereReference_PourMacro(nullptr);
}

}  // namespace vj
