// The engine loader without a machine to load: the directory it keeps, a
// start that fails with the loader's error and leaves it unloaded, an end
// without a start, the machine's end announced.
#include "java/loader/CQBLoad.h"

#include <gtest/gtest.h>

#include <string>

#include "java/jni/tests/ChargeurSimule.h"
#include "java/loader/CExecutionDLL_LoaderQB.h"
#include "java/module/CMainCommun11.h"
#include "java/module/ErrorDef11.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeLibShop.h"

namespace {

using vj::CQBLoad;

TEST(QBLoad, KeepsAtMost260CharactersOfTheDirectory) {
  CQBLoad cl(nullptr, 11, 1, 1);
  const std::wstring sLong(300, L'r');
  cl.SetDLLPath(sLong.c_str());
  EXPECT_EQ(std::wstring(cl.pszGetRepertoire()), sLong.substr(0, 260));
  cl.SetDLLPath(nullptr);
  EXPECT_STREQ(cl.pszGetRepertoire(), L"");
}

TEST(QBLoad, AMissingMachineLeavesEveryGetterNull) {
  vj::test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  CQBLoad cl(nullptr, 11, 1, 1);
  cl.SetDLLPath(clDossier.wChemin().c_str());
  vj::_CXErrorModule11 clErreur;
  EXPECT_EQ(cl.piGetQBContext(&clErreur), nullptr);
  // The loader's error says why: the system's message of the failed open.
  EXPECT_EQ(clErreur.eGetErrorLevel(), vj::CXError::ERRORLEVEL_3);
  EXPECT_NE(std::wstring(clErreur.pszGetSystemErrorMessage()).find(L"vj210vm.dylib"), std::wstring::npos)
      << clErreur.pszGetSystemErrorMessage();
  EXPECT_EQ(cl.piGetQBManager(&clErreur), nullptr);
  EXPECT_EQ(cl.piGetSQLAnalyse(&clErreur), nullptr);
  EXPECT_EQ(cl.piGetLibShop(), nullptr);
  EXPECT_EQ(cl.hGetHandle(), nullptr);
  // Ending what never started does nothing.
  cl.Term();
  cl.CloseInterface();
  EXPECT_EQ(cl.piGetLibShop(), nullptr);
}

}  // namespace

namespace {

// When the machine announces its end, the loader forgets its shop: the
// natives find the run-time unloaded, and the next request starts over
// (here from a directory without a machine, so it fails).
TEST(QBLoad, TheMachinesEndUnloadsAndTheNextRequestStartsOver) {
  vj::CMainCommun11::bInitLibraryCommon(nullptr);
  vj::test::CFakeLibShop clShop;
  {
    vj::test::CChargeurSimule clCharge(&clShop, nullptr);
    ASSERT_NE(CQBLoad::gpclQBLoad->piGetLibShop(), nullptr);
    vj::CExecutionDLL_LoaderQB().vTermineDLL();
    EXPECT_EQ(CQBLoad::gpclQBLoad->piGetLibShop(), nullptr);
    vj::test::CDossierTemporaire clDossier;
    ASSERT_TRUE(clDossier.bCree());
    CQBLoad::gpclQBLoad->SetDLLPath(clDossier.wChemin().c_str());
    vj::_CXErrorModule11 clErreur;
    EXPECT_EQ(CQBLoad::gpclQBLoad->piGetQBContext(&clErreur), nullptr);
    EXPECT_NE(std::wstring(clErreur.pszGetSystemErrorMessage()).find(L"vj210vm.dylib"), std::wstring::npos);
  }
  vj::CMainCommun11::bTermLibraryCommon();
}

}  // namespace
