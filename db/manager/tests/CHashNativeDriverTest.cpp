// The registry of native access libraries: one load for several holders,
// the unload at the last release, the version check, the variants of driver
// 57, and where a library named without a directory is looked for.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "db/files/CVJCache.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/component/CComposanteQuillbase.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "include/IQBForNA.h"
#include "db/module/CXErrorModule7.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/bibliotheques/EtatDriverTest.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/CProxyDll.h"

namespace vj {

namespace {

using test_driver::STEtatDriverTest;

std::string sCheminDriver(int nVersion) {
  return std::string(VJ_TEST_BIBLIOTHEQUES) + "/vjtestdriver" + std::to_string(nVersion) + ".dylib";
}
std::wstring sNomDriver(int nVersion) { return L"vjtestdriver" + std::to_wstring(nVersion) + L".dylib"; }

bool bCharge(const std::string& sChemin) {
  void* h = dlopen(sChemin.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h != nullptr) dlclose(h);
  return h != nullptr;
}

// The state of a loaded test driver (valid while the registry holds it).
STEtatDriverTest* pstEtat(const std::string& sChemin) {
  void* h = dlopen(sChemin.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return nullptr;
  auto pfn = reinterpret_cast<STEtatDriverTest* (*)()>(dlsym(h, "TEST_pstEtat"));
  dlclose(h);
  return pfn != nullptr ? pfn() : nullptr;
}

class NativeDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    m_piShopAvant = CInformationDLL::ms_piLibShop;
    CInformationDLL::ms_piLibShop = &m_clShop;
    CProxyDll::SetCheminLib(plateforme::swUTF8VersWide(VJ_TEST_BIBLIOTHEQUES).c_str());
    CHashNativeDriver::RAZVersions();
  }
  void TearDown() override {
    CInformationDLL::ms_piLibShop = m_piShopAvant;
    CProxyDll::SetCheminLib(nullptr);
  }
  unsigned int nErreur(CHashNativeDriver& cl, int nNumero, CXError* pclCopie = nullptr) {
    try {
      INADriver* pi = cl.xpiGetDriver(nNumero);
      cl.ReleaseDriver(pi);
    } catch (const CXError& e) {
      if (pclCopie != nullptr) pclCopie->Copy(e);
      return e.nGetUserErrorCode();
    }
    return 0;
  }

  test::CFakeLibShop m_clShop;
  ILibShop* m_piShopAvant = nullptr;
};

TEST_F(NativeDriver, OneLoadForEveryHolderAndUnloadAtTheLastRelease) {
  m_clShop.SetChemin(15, sNomDriver(33));
  CHashNativeDriver cl;
  const std::string sChemin = sCheminDriver(33);
  ASSERT_FALSE(bCharge(sChemin));
  INADriver* pi1 = cl.xpiGetDriver(15);
  EXPECT_EQ(cl.nGetNbUtilisateurs(sNomDriver(33).c_str()), 2);
  INADriver* pi2 = cl.xpiGetDriver(15);
  EXPECT_EQ(pi1, pi2);
  EXPECT_EQ(cl.nGetNbUtilisateurs(sNomDriver(33).c_str()), 3);
  ASSERT_TRUE(bCharge(sChemin));
  STEtatDriverTest* pst = pstEtat(sChemin);
  ASSERT_NE(pst, nullptr);
  EXPECT_EQ(pst->nInit, 1);       // loaded once
  EXPECT_EQ(pst->nRefs, 4);       // its query, the registry, two holders
  EXPECT_EQ(pst->nLibShop, 1);    // version 33: given the shop
  EXPECT_EQ(CHashNativeDriver::nGetVersionDriver(15), 33);
  cl.NotifyDriversForContextClose(42);
  EXPECT_EQ(pst->nContexteFerme, 1);
  EXPECT_EQ(pst->nDernierContexte, 42u);
  cl.ReleaseDriver(pi1);
  EXPECT_EQ(cl.nGetNbUtilisateurs(sNomDriver(33).c_str()), 2);
  EXPECT_EQ(pst->nRefs, 3);
  EXPECT_TRUE(bCharge(sChemin));
  cl.ReleaseDriver(pi2);
  EXPECT_EQ(cl.nGetNbUtilisateurs(sNomDriver(33).c_str()), 0);
  EXPECT_FALSE(bCharge(sChemin));
}

TEST_F(NativeDriver, TheManagersDriversAreGivenTheManager) {
  m_clShop.SetChemin(15, sNomDriver(33));
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = nullptr;
  {
    CQBManager cl;
    ASSERT_TRUE(cl.bInit());
    INADriver* pi = cl.clGetDrivers().xpiGetDriver(15);
    STEtatDriverTest* pst = pstEtat(sCheminDriver(33));
    ASSERT_NE(pst, nullptr);
    EXPECT_EQ(pst->piQBForNA, static_cast<IQBForNA*>(&cl));
    EXPECT_EQ(pst->piQBForNA->nGetDllNum(), 7);
    cl.clGetDrivers().ReleaseDriver(pi);
    // The manager's end unloads what its holders left.
    cl.clGetDrivers().xpiGetDriver(15);
    cl.Term();
    EXPECT_FALSE(bCharge(sCheminDriver(33)));
  }
  CVJCacheAccess::mg_pclCache = pclCacheAvant;
}

TEST_F(NativeDriver, AllModeIsTheDefaultAndTheDriversHearWhetherItIsParticular) {
  m_clShop.SetChemin(15, sNomDriver(33));
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = nullptr;
  {
    CQBManager cl;
    ASSERT_TRUE(cl.bInit());
    CContext* pclContexte = cl.xpclGetContext();
    INADriver* pi = cl.clGetDrivers().xpiGetDriver(15);
    STEtatDriverTest* pst = pstEtat(sCheminDriver(33));
    ASSERT_NE(pst, nullptr);
    cl.xSetAllMode(pclContexte->pclGetTableManager(), pclContexte, 1031, 1);
    EXPECT_EQ(cl.eGetModeDefaut(), 1031);
    EXPECT_EQ(pst->nModes, 1);
    EXPECT_EQ(pst->nDernierMode, 1);
    cl.xSetAllMode(pclContexte->pclGetTableManager(), pclContexte, CQBManager::kMODE_DEFAUT, 1);
    EXPECT_EQ(cl.eGetModeDefaut(), CQBManager::kMODE_DEFAUT);
    EXPECT_EQ(pst->nModes, 2);
    EXPECT_EQ(pst->nDernierMode, 0);
    cl.clGetDrivers().ReleaseDriver(pi);
    cl.Term();
  }
  CVJCacheAccess::mg_pclCache = pclCacheAvant;
}

TEST_F(NativeDriver, ACopiedContextIsRegisteredAndTheDriversCopyTheirState) {
  m_clShop.SetChemin(15, sNomDriver(33));
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = nullptr;
  {
    CQBManager cl;
    ASSERT_TRUE(cl.bInit());
    CContext* pclSource = cl.xpclGetContext();
    CComposanteQuillbase clComposante;
    pclSource->ComposanteInit(&clComposante);
    _CXErrorModule7 clErreur;
    // Without drivers loaded nothing is told.
    CContext* pclCopie = cl.xpclGetCopyOfContext(pclSource, 0, &clErreur);
    ASSERT_NE(pclCopie, nullptr);
    EXPECT_EQ(pclCopie->piGetKLLibrary(), &clComposante);
    EXPECT_NE(pclCopie->nGetNumero(), pclSource->nGetNumero());
    EXPECT_EQ(cl.pclGetContextFromID(pclCopie->nGetNumero()), pclCopie);
    INADriver* pi = cl.clGetDrivers().xpiGetDriver(15);
    STEtatDriverTest* pst = pstEtat(sCheminDriver(33));
    ASSERT_NE(pst, nullptr);
    pclCopie = cl.xpclGetCopyOfContext(pclSource, 0, &clErreur);
    ASSERT_NE(pclCopie, nullptr);
    EXPECT_EQ(pst->nCopies, 1);
    EXPECT_EQ(pst->nContexteSource, pclSource->nGetNumero());
    EXPECT_EQ(pst->nContexteCopie, pclCopie->nGetNumero());
    EXPECT_FALSE(pst->bAccesTraduit);  // the source has no data access 1
    EXPECT_EQ(pst->nAccesCopie, 0u);
    // Option 0x20 leaves the drivers out.
    CContext* pclLegere = cl.xpclGetCopyOfContext(pclSource, CQBManager::kCOPIE_LEGERE, &clErreur);
    ASSERT_NE(pclLegere, nullptr);
    EXPECT_EQ(pclLegere->piGetKLLibrary(), nullptr);  // a light copy
    EXPECT_EQ(pst->nCopies, 1);
    EXPECT_EQ(cl.nGetNbContextes(), 4u);
    // Numbers that have wrapped: no copy, the error said.
    cl.__SetProchainContexte(0);
    EXPECT_EQ(cl.xpclGetCopyOfContext(pclSource, 0, &clErreur), nullptr);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 72330u);
    EXPECT_EQ(cl.nGetNbContextes(), 4u);
    cl.clGetDrivers().ReleaseDriver(pi);
    cl.Term();
  }
  CVJCacheAccess::mg_pclCache = pclCacheAvant;
}

TEST_F(NativeDriver, TermUnloadsWhatRemains) {
  m_clShop.SetChemin(15, sNomDriver(33));
  {
    CHashNativeDriver cl;
    cl.xpiGetDriver(15);
    EXPECT_TRUE(bCharge(sCheminDriver(33)));
  }
  EXPECT_FALSE(bCharge(sCheminDriver(33)));
}

TEST_F(NativeDriver, VersionThirtyTwoIsRefusedThirtyThreeAccepted) {
  m_clShop.SetChemin(15, sNomDriver(32));
  m_clShop.SetChemin(17, sNomDriver(33));
  CHashNativeDriver cl;
  EXPECT_EQ(nErreur(cl, 15), 72337u);
  EXPECT_EQ(CHashNativeDriver::nGetVersionDriver(15), 32);
  EXPECT_FALSE(bCharge(sCheminDriver(32)));  // no record kept
  EXPECT_EQ(nErreur(cl, 17), 0u);
  // A number without a version slot is not a driver of this engine.
  m_clShop.SetChemin(18, sNomDriver(33));
  EXPECT_EQ(nErreur(cl, 18), 72337u);
}

// Whether a driver library is present: obtained and given back at once,
// leaving it unloaded, or kept by a holder that had it; a refused library,
// or a number no library serves, is absent.
TEST_F(NativeDriver, ALibraryIsPresentWhenItsDriverCanBeHad) {
  m_clShop.SetChemin(15, sNomDriver(33));
  m_clShop.SetChemin(17, sNomDriver(32));
  CHashNativeDriver cl;
  EXPECT_TRUE(cl.bDLLNAPresente(15, L"oracle.dylib"));
  EXPECT_FALSE(bCharge(sCheminDriver(33)));
  EXPECT_EQ(cl.nGetNbUtilisateurs(sNomDriver(33).c_str()), 0);
  INADriver* pi = cl.xpiGetDriver(15);
  EXPECT_TRUE(cl.bDLLNAPresente(15, nullptr));
  EXPECT_EQ(cl.nGetNbUtilisateurs(sNomDriver(33).c_str()), 2);
  cl.ReleaseDriver(pi);
  EXPECT_FALSE(cl.bDLLNAPresente(17, L"ole.dylib"));
  EXPECT_FALSE(cl.bDLLNAPresente(57, L"sqlserver.dylib"));
  EXPECT_FALSE(bCharge(sCheminDriver(32)));
}

TEST_F(NativeDriver, ALibraryInTheCurrentDirectoryIsNotLoaded) {
  test::CDossierTemporaire dossier;
  ASSERT_TRUE(dossier.bCree());
  const std::filesystem::path plante = dossier.A("vjtestplante.dylib");
  std::filesystem::copy_file(sCheminDriver(33), plante);
  const std::filesystem::path avant = std::filesystem::current_path();
  std::filesystem::current_path(dossier.sChemin());
  CProxyDll::SetCheminLib(nullptr);  // the executable's directory, then
  std::wstring sChemin;
  ASSERT_TRUE(CHashNativeDriver::bCheminDriver(L"vjtestplante.dylib", sChemin));
  EXPECT_EQ(sChemin, (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vjtestplante.dylib").wstring());
  m_clShop.SetChemin(15, L"vjtestplante.dylib");
  CHashNativeDriver cl;
  _CXErrorModule7 clErreur;
  EXPECT_EQ(nErreur(cl, 15, &clErreur), 72333u);
  EXPECT_NE(std::wstring(clErreur.pszGetSystemErrorMessage()), L"");  // the loader's message
  EXPECT_FALSE(bCharge(plante.string()));
  std::filesystem::current_path(avant);
  // A full path is opened as it stands.
  m_clShop.SetChemin(15, plante.wstring());
  EXPECT_EQ(nErreur(cl, 15), 0u);
}

TEST_F(NativeDriver, ALibraryWithoutTheCompatibilityEntryIsRefused) {
  m_clShop.SetChemin(15, plateforme::swUTF8VersWide(VJ_TEST_BIBLIOTHEQUES) + L"/vjtestnatif.so");
  CHashNativeDriver cl;
  _CXErrorModule7 clErreur;
  EXPECT_EQ(nErreur(cl, 15, &clErreur), 72337u);
  EXPECT_TRUE(test::bAMessage(clErreur, 2086));
  EXPECT_FALSE(bCharge(std::string(VJ_TEST_BIBLIOTHEQUES) + "/vjtestnatif.so"));
}

TEST_F(NativeDriver, VariantsOfDriverFiftySeven) {
  m_clShop.SetChemin(57, sNomDriver(33));
  CHashNativeDriver cl;
  cl.SetVariante57(9);
  EXPECT_EQ(cl.nGetVariante57(), 1);
  // Automatic: no library for 16, the one of 57 answers.
  EXPECT_EQ(nErreur(cl, 57), 0u);
  m_clShop.SetChemin(57, L"vjtestabsent.dylib");
  _CXErrorModule7 clErreur;
  EXPECT_EQ(nErreur(cl, 57, &clErreur), 72352u);
  ASSERT_EQ(clErreur.nGetNbSubError(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(clErreur.pclGetSubError(i)->nGetUserErrorCode(), 72333u);
  cl.SetVariante57(0);
  EXPECT_EQ(nErreur(cl, 57), 72333u);
}

TEST(NativeDriverProviders, ProviderToDriverNumber) {
  const int tab[][2] = {{2, 17},  {3, 15},  {4, 57},  {5, 101}, {6, 19},  {7, 32},  {8, 33},
                        {9, 34},  {10, 35}, {11, 38}, {13, 47}, {14, 49}, {15, 50}, {16, 39},
                        {17, 63}, {18, 67}, {19, 76}, {1, -1},  {12, -1}, {20, -1}};
  for (const auto& c : tab) EXPECT_EQ(CHashNativeDriver::nGetNumNativeDll(c[0]), c[1]) << c[0];
}

}  // namespace

}  // namespace vj
