// The engine loader without a machine to load: the directory it keeps, a
// start that fails with the loader's error and leaves it unloaded, an end
// without a start, the machine's end announced.
#include "java/loader/CQBLoad.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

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

// Without a directory the machine is looked for beside the bridge's own
// file, the library the loader's handle names (here a library copied into
// a folder of the test's), not beside the program.
TEST(QBLoad, WithoutADirectoryTheMachineIsLookedForBesideTheBridge) {
  vj::test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::string sPont = clDossier.sChemin() + "/pont.dylib";
  std::filesystem::copy_file(VJ_JAVA_HOME_REFUS "/lib/server/libjvm.so", sPont);
  void* h = dlopen(sPont.c_str(), RTLD_NOW);
  ASSERT_NE(h, nullptr) << dlerror();
  {
    CQBLoad cl(static_cast<vj::HINSTANCE__*>(h), 11, 1, 1);
    vj::_CXErrorModule11 clErreur;
    EXPECT_EQ(cl.piGetQBContext(&clErreur), nullptr);
    EXPECT_EQ(std::wstring(cl.pszGetRepertoire()), clDossier.wChemin());
    EXPECT_NE(std::wstring(clErreur.pszGetSystemErrorMessage()).find(clDossier.wChemin() + L"/vj210vm.dylib"),
              std::wstring::npos)
        << clErreur.pszGetSystemErrorMessage();
  }
  dlclose(h);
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
