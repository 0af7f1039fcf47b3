// The switches of a table's checks and caches through the context: the
// values refused before anything changes, the previous values given back,
// the record cache's three statuses, the integrity kinds.
#include <gtest/gtest.h>

#include <string>

#include "db/access/CDataAccessParameters.h"
#include "db/access/CStatusTable.h"
#include "db/context/tests/ContexteQBTest.h"

namespace vj {

namespace {

// Runs every switch through the context on Client. The switches hand back the value in force
// before the call through their out parameter, so each test chains calls and reads one call's
// effect in the next one's out value; nStatut reads the stored status directly.
class GestionContexte : public test::ContexteQB {
 protected:
  // A status of the table's own set.
  int nStatut(int eStatus) {
    CDataAccessParameters* pcl =
        ctx().pclGetTableManager()->xpclGetDataAccessParameters(L"Client", nullptr, true, true);
    return pcl->nGetStatus(nullptr, eStatus);
  }
};

}  // namespace

TEST_F(GestionContexte, DuplicateSwitchesOutsideZeroAndOneAreRefusedAndTheOutValueStaysOne) {
  bool b = false;
  EXPECT_FALSE(ctx().bHGereDoublon(&b, L"Client", L"Nom", 2));
  EXPECT_EQ(nErreurLevee(), 72302u);
  // The refused call still writes its out value: b goes from false to true.
  EXPECT_TRUE(b);
  EXPECT_TRUE(ctx().bHGereDoublon(&b, L"Client", L"Nom", 0));
  // Still true, the state before this call: the refused 2 has not switched the check off. The next
  // call finds the 0 set here and gives back false.
  EXPECT_TRUE(b);
  EXPECT_TRUE(ctx().bHGereDoublon(&b, L"Client", L"Nom", 1));
  EXPECT_FALSE(b);
}

TEST_F(GestionContexte, MemoModesOutsideTheirRangeAreRefusedAndTheOutValueStays1002) {
  int n = 0;
  EXPECT_FALSE(ctx().bHGereMemo(&n, L"Client", L"Nom", 1004));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_EQ(n, 1002);
  EXPECT_FALSE(ctx().bHGereMemo(&n, L"Client", L"Nom", 999));
  // 1000 and 1003 are the accepted bounds, 999 and 1004 the first values refused on either side.
  // The out value is 1002 again because neither refusal changed the mode.
  EXPECT_TRUE(ctx().bHGereMemo(&n, L"Client", L"Nom", 1000));
  EXPECT_EQ(n, 1002);
  EXPECT_TRUE(ctx().bHGereMemo(&n, L"Client", L"Nom", 1003));
  EXPECT_EQ(n, 1000);
}

TEST_F(GestionContexte, SecurityLevelsAreZeroToTwo) {
  int n = -7;
  for (int nNiveau : {3, -1}) {
    EXPECT_FALSE(ctx().bHSecurite(&n, L"Client", nNiveau)) << nNiveau;
    EXPECT_EQ(nErreurLevee(), 72302u);
  }
  EXPECT_TRUE(ctx().bHSecurite(&n, L"Client", 2));
  EXPECT_TRUE(ctx().bHSecurite(&n, L"Client", 1));
  EXPECT_EQ(n, 2);
}

TEST_F(GestionContexte, TheRecordCacheSetsItsThreeStatusesFromItsSize) {
  int n = -1;
  // The size 10 is in range, so the refusal comes from the first argument, 2, and has the general
  // code; a bad size has its own code, 73228, and sets n to 0.
  EXPECT_FALSE(ctx().bHGereCache(2, L"Client", nullptr, 10, &n));
  EXPECT_EQ(nErreurLevee(), 72302u);
  for (int nTaille : {0, 5001}) {
    EXPECT_FALSE(ctx().bHGereCache(1, L"Client", nullptr, nTaille, &n)) << nTaille;
    EXPECT_EQ(nErreurLevee(), 73228u);
    EXPECT_EQ(n, 0);
    const std::wstring sAttendu = L"The cache size " + std::to_wstring(nTaille) + L" is outside 1 to 5000.";
    EXPECT_NE(std::wstring(ctx().pclGetContextError()->pszGetUserMessage()).find(sAttendu), std::wstring::npos);
  }
  struct STCas {
    int nTaille;
    int nStatut20;
  };
  int nAvant = -1;
  // The maximum status is half the size, kept between 1 and 50: 1 gives 0, raised to 1; 101 gives
  // 50; 200 gives 100, cut to 50. The sizes go up and down so that a status left from the previous
  // round would show.
  for (const STCas& c : {STCas{1, 1}, STCas{100, 50}, STCas{200, 50}, STCas{2, 1}, STCas{101, 50}, STCas{5000, 50}}) {
    // Read before the call, which overwrites it.
    const int nPrecedent = nStatut(CStatusTable::STATUS_CACHE_PAGE);
    ASSERT_TRUE(ctx().bHGereCache(1, L"Client", nullptr, c.nTaille, &n)) << c.nTaille;
    // Skipped in the first round, where no size has been set by this loop yet.
    if (nAvant >= 0) EXPECT_EQ(n, nAvant) << c.nTaille;
    EXPECT_EQ(n, nPrecedent) << c.nTaille;
    EXPECT_EQ(nStatut(CStatusTable::STATUS_CACHE_PAGE), c.nTaille);
    EXPECT_EQ(nStatut(CStatusTable::STATUS_CACHE_MAX), c.nStatut20) << c.nTaille;
    EXPECT_EQ(nStatut(CStatusTable::STATUS_CACHE_MIN), 1);
    nAvant = c.nTaille;
  }
}

TEST_F(GestionContexte, IntegrityKindsZeroSwitchEveryKindAndKindsAboveFifteenAreRefused) {
  bool b = false;
  EXPECT_FALSE(ctx().bHGereIntegrite(&b, nullptr, nullptr, 16, 0));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(ctx().bHGereIntegrite(&b, nullptr, nullptr, 1, 2));
  EXPECT_EQ(nErreurLevee(), 72302u);
  // Kinds 0: every check off at once.
  EXPECT_TRUE(ctx().bHGereIntegrite(&b, nullptr, nullptr, 0, 0));
  EXPECT_TRUE(b);
  // Each kind reports false although the one before it was just switched on: the kinds are held
  // separately.
  for (int nGenre : {0x1, 0x2, 0x4}) {
    EXPECT_TRUE(ctx().bHGereIntegrite(&b, nullptr, nullptr, nGenre, 1)) << nGenre;
    EXPECT_FALSE(b) << nGenre;
  }
  // A mask with 0x8 is the whole set as well.
  EXPECT_TRUE(ctx().bHGereIntegrite(&b, nullptr, nullptr, 0x9, 0));
  // True because the loop had switched the kinds back on.
  EXPECT_TRUE(b);
  EXPECT_TRUE(ctx().bHGereIntegrite(&b, nullptr, nullptr, 0x3, 1));
  EXPECT_FALSE(b);
}

TEST_F(GestionContexte, AMigrationOfAnUnknownKeyIsRefusedWithTheKeyAndTheTable) {
  EXPECT_FALSE(ctx().bHMigreCleComposeeReliee(L"Client", L"Inconnue", L"Client", nullptr, nullptr));
  EXPECT_EQ(nErreurLevee(), 71036u);
}

}  // namespace vj
