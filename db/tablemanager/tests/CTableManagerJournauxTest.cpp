// The table manager's journal settings and its test of a table's data on
// disk: paths of a table without data file, of another kind of access, of
// every table; the native driver asked only when its library can answer.
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"

#include <filesystem>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "include/INADriver.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/PiloteNatifTest.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"

namespace vj::test {

namespace {

using test::STReponseScriptee;

// Gives the tests below short access to the table manager of the fixture's context. Parameters are
// fetched anew by table name for most checks, so those checks read what the manager holds after a
// call.
class TableManagerJournaux : public ContexteQB {
 protected:
  CTableManager* tm() { return ctx().pclGetTableManager(); }
  CDataAccessParameters* pclParametres(const wchar_t* pszNom) {
    return tm()->xpclGetDataAccessParameters(pszNom, nullptr, true, true);
  }
  std::wstring W(const wchar_t* psz) { return m_clDossier.W(psz); }
  // A null path becomes "(none)", because building a std::wstring from a null pointer is
  // undefined; a missing path then shows up as a readable mismatch.
  static std::wstring s(const wchar_t* psz) { return psz != nullptr ? psz : L"(none)"; }
};

// The driver versions of a scope, put back at its end.
class CVersionOracle {
 public:
  // The former value is saved before the global is overwritten. Copying is deleted because each
  // copy would write its saved value back in its own destructor.
  explicit CVersionOracle(int n) : m_nAvant(gnIDORA) { gnIDORA = n; }
  ~CVersionOracle() { gnIDORA = m_nAvant; }
  CVersionOracle(const CVersionOracle&) = delete;
  CVersionOracle& operator=(const CVersionOracle&) = delete;
  // Leaves m_nAvant alone, so however often the version changes within a scope, the destructor
  // restores the value from before construction.
  void Fixe(int n) { gnIDORA = n; }

 private:
  int m_nAvant;
};

}  // namespace

TEST_F(TableManagerJournaux, NewPathsOfATableWithoutDataFileMoveNothingAndCloseTheAccess) {
  CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
  CTableAccess* pclTable = pcl->vpclCastToTableAccess();
  ASSERT_NE(pclTable, nullptr);
  // Starts true so that the later EXPECT_FALSE can only pass on the answer of the call.
  bool bExiste = true;
  try {
    bExiste = tm()->xbTableExistsOnDisk(L"Client");
    // Three different directories, so that an index mix-up shows: 0 must give jnl, 1 ops and 2
    // sauve.
    tm()->xHPathJNL(L"Client", W(L"jnl").c_str(), W(L"ops").c_str(), W(L"sauve").c_str());
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  EXPECT_FALSE(bExiste);
  EXPECT_EQ(s(pclParametres(L"Client")->pszGetPathJNL(0)), W(L"jnl"));
  EXPECT_EQ(s(pclParametres(L"Client")->pszGetPathJNL(1)), W(L"ops"));
  EXPECT_EQ(s(pclParametres(L"Client")->pszGetPathJNL(2)), W(L"sauve"));
  // Nothing was moved there, nor any data file made.
  EXPECT_FALSE(std::filesystem::exists(W(L"jnl")));
  EXPECT_FALSE(std::filesystem::exists(W(L"ops")));
  EXPECT_FALSE(tm()->xbTableExistsOnDisk(L"Client"));
  // This is the pointer taken before the paths changed: the access object outlives the change and
  // is merely closed.
  EXPECT_FALSE(pclTable->vbIsOpen());
}

TEST_F(TableManagerJournaux, ATableWhoseDataFileExistsIsOnDisk) {
  CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
  try {
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    EXPECT_TRUE(tm()->xbTableExistsOnDisk(L"Client"));
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  _CXErrorModule7 clErreur;
  // This variant receives an error object and answers false for a name the analysis lacks, so both
  // calls stand outside the try block.
  EXPECT_TRUE(tm()->bSQL_bTableExistsOnDisk(L"Client", &clErreur));
  EXPECT_FALSE(tm()->bSQL_bTableExistsOnDisk(L"Absente", &clErreur));
}

TEST_F(TableManagerJournaux, TheJournalTextGoesToOneTableOrToEverySetOfParameters) {
  try {
    tm()->xHJournalInfo(L"Client", L"un");
    EXPECT_EQ(s(pclParametres(L"Client")->pszGetJournalInfo()), L"un");
    // Checked before the "*" call, which sets the default parameters too and would hide a leak
    // from the single-table call.
    EXPECT_EQ(tm()->pclGetDefaultParameters()->pszGetJournalInfo(), nullptr);
    tm()->xHJournalInfo(L"*", L"tous");
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  EXPECT_EQ(s(pclParametres(L"Client")->pszGetJournalInfo()), L"tous");
  EXPECT_EQ(s(tm()->pclGetDefaultParameters()->pszGetJournalInfo()), L"tous");
}

TEST_F(TableManagerJournaux, PathsOfAnAccessThatIsNoTableChangeNothing) {
  CDataAccessParameters* pclP = pclParametres(L"Vue");
  // The access is built on the very parameters read below, so a path stored through it would show
  // in pclP.
  CDataAccess cl(L"Vue", pclP, &ctx());
  cl.SetSourceType(9);
  tm()->xHPathJNL(&cl, L"a", L"b", L"c");
  EXPECT_EQ(pclP->pszGetPathJNL(0), nullptr);
}

TEST_F(TableManagerJournaux, EveryTableWithEmptyPathsLosesItsPaths) {
  try {
    tm()->xHChangeRepJournal(L"*", W(L"j").c_str(), W(L"o").c_str(), nullptr, 0);
    EXPECT_EQ(s(pclParametres(L"Client")->pszGetPathJNL(0)), W(L"j"));
    EXPECT_EQ(s(tm()->pclGetDefaultParameters()->pszGetPathJNL(1)), W(L"o"));
    // Empty strings clear the paths set just above: the getter then returns nullptr, not an empty
    // string, for all three indexes, in Client's parameters and in the defaults.
    tm()->xHChangeRepJournal(L"*", L"", L"", L"", 0);
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pclParametres(L"Client")->pszGetPathJNL(i), nullptr) << i;
    EXPECT_EQ(tm()->pclGetDefaultParameters()->pszGetPathJNL(i), nullptr) << i;
  }
  // One table's change makes it the last used.
  tm()->xHChangeRepJournal(L"Client", L"", L"", L"", 0);
  // ASSERT rather than EXPECT, since the next line dereferences the pointer.
  ASSERT_NE(tm()->xpclGetLastUsedDataAccess(), nullptr);
  EXPECT_EQ(std::wstring(tm()->xpclGetLastUsedDataAccess()->pszGetName()), L"Client");
}

// With no analysis loaded, the same unknown name gives two outcomes: bSQL_bTableExistsOnDisk
// returns false, while xbTableExistsOnDisk raises 70114.
TEST(TableManagerJournauxSansAnalyse, AnUnknownTableIsNotOnDiskForTheSQLLibraryAnd70114Else) {
  CContext clContexte(1);
  _CXErrorModule7 clErreur;
  EXPECT_FALSE(clContexte.pclGetTableManager()->bSQL_bTableExistsOnDisk(L"Absente", &clErreur));
  try {
    clContexte.pclGetTableManager()->xbTableExistsOnDisk(L"Absente");
    ADD_FAILURE() << "no error";
  } catch (CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70114u);
  }
}

TEST(TableManagerJournauxNatif, AnOracleLibraryOfVersionOneSaysNotOnDiskWithoutAskingTheDriver) {
  CPiloteNatifDuTest clPilote;
  // The driver held loaded for the test, so that its state stays readable.
  CHashNativeDriver& clDrivers = gpclQBManager->clGetDrivers();
  INADriver* piTenu = clDrivers.xpiGetDriver(CHashNativeDriver::nGetNumNativeDll(3));
  // Releases the description, then the driver, on every way out, including the early return of a
  // failed ASSERT. Locals are destroyed in reverse order, so this runs while clPilote still
  // exists.
  struct STRend {
    CHashNativeDriver& cl;
    INADriver* pi;
    CNAQBConnectionDescription* pclDesc;
    ~STRend() {
      pclDesc->dwRelease();
      cl.ReleaseDriver(pi);
    }
  } clRend{clDrivers, piTenu, new CNAQBConnectionDescription(L"Native", 3)};
  CNAQBConnectionDescription* pclDesc = clRend.pclDesc;
  // Pairs with the dwRelease in ~STRend, so it comes before anything that can leave the test.
  pclDesc->dwAddRef();
  CVersionOracle clVersion(2);
  try {
    test_driver::STEtatDriverTest* pst = CPiloteNatifDuTest::pstEtatDriver();
    ASSERT_NE(pst, nullptr);
    EXPECT_FALSE(CTableManager::xbHFichierExisteNA(L"CLIENT", pclDesc));
    // The driver would now answer yes, so the false expected under version 1 cannot come from its
    // state. The connection is cleared because the previous call may have set it; still null
    // afterwards, it shows the driver was not reached.
    pst->bExiste = true;
    pst->piDerniereConnexion = nullptr;
    clVersion.Fixe(1);
    EXPECT_FALSE(CTableManager::xbHFichierExisteNA(L"CLIENT", pclDesc));
    EXPECT_EQ(pst->piDerniereConnexion, nullptr);
    // Only the version differs from the call before, so the change from false to true is due to it
    // alone.
    clVersion.Fixe(2);
    EXPECT_TRUE(CTableManager::xbHFichierExisteNA(L"CLIENT", pclDesc));
    EXPECT_NE(pst->piDerniereConnexion, nullptr);
    // A driver that cannot answer raises its error.
    pst->nCodeRefusDriver = 5;
    EXPECT_EQ(test::nErreurDe([&] { CTableManager::xbHFichierExisteNA(L"CLIENT", pclDesc); }), 72326u);
    // Reset so that the refusal cannot influence the server check that follows.
    pst->nCodeRefusDriver = 0;
    // A server's provider is never asked.
    auto* pclServeur = new CNAQBConnectionDescription(L"Serveur", 12);
    pclServeur->dwAddRef();
    // Cleared again after the calls that reached the driver. bExiste is still true and the version
    // still 2, so the false below comes from the description's provider, 12 instead of 3.
    pst->piDerniereConnexion = nullptr;
    EXPECT_FALSE(CTableManager::xbHFichierExisteNA(L"CLIENT", pclServeur));
    EXPECT_EQ(pst->piDerniereConnexion, nullptr);
    pclServeur->dwRelease();
  } catch (CXError& e) {
    ADD_FAILURE() << e.nGetUserErrorCode();
  }
}

}  // namespace vj::test
