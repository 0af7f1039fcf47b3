// The crash test of the context's creation over an existing file: a child
// makes the table's files anew round after round and adds a few records
// each time, reporting every finished cycle, and is killed with SIGKILL at
// varied points. The files then open with no more records than one cycle
// adds, or are refused with an error; a creation always makes them sound
// again.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "db/access/CDataAccess.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/files/CFileFic.h"
#include "db/items/CRecord.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/ProcessusTest.h"

namespace vj {

namespace {

constexpr i64 kCTXCC_PAR_CYCLE = 5;

class CreationContexteCrash : public test::ContexteQB {
 protected:
  CTableAccess* pclClient() {
    CDataAccess* pcl = ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client");
    return pcl != nullptr ? pcl->vpclCastToTableAccess() : nullptr;
  }
  // One cycle of the writer: the files made anew, a few records added, the
  // table closed; 0 when the cycle is whole, else the step that failed.
  int nCreeEtAjoute() {
    if (!ctx().bHCreation(L"Client", nullptr)) return 1;
    CTableAccess* pcl = pclClient();
    if (pcl == nullptr) return 2;
    for (i64 i = 1; i <= kCTXCC_PAR_CYCLE; ++i) {
      CRecord* pclEnr = pcl->vpclGetCurrentRecord();
      std::memset((*pclEnr)[0], 0, 58);
      std::memcpy((*pclEnr)[0], &i, sizeof i);
      pcl->xHAjoute(0);
    }
    return ctx().bHFerme(L"Client") ? 0 : 3;
  }
};

}  // namespace

TEST_F(CreationContexteCrash, ACutCreationLeavesFilesThatOpenOrAreRefusedAndCanBeMadeAgain) {
  ctx().FixeAutoCreateMode(false);
  test::CTestCrash clCrash(11);
  clCrash.Execute(
      test::CTestCrash::nToursVoulus(8), 2, 40,
      [&](int /*nTour*/) {
        for (i64 n = 0;; ++n) {
          if (const int nEchec = nCreeEtAjoute(); nEchec != 0) return nEchec;
          test::CProcessusEnfant::Rapporte(n);
        }
      },
      [&](int nTour, const std::vector<std::int64_t>& /*tabRapports*/) {
        if (ctx().bHCreationSiInexistant(L"Client", nullptr)) {
          CTableAccess* pcl = pclClient();
          ASSERT_NE(pcl, nullptr);
          i64 nEnr = -1;
          try {
            nEnr = pcl->xllHNbEnr(0, 1);
          } catch (const CXError&) {
            nEnr = 0;  // damage found by the count: reported, not read
          }
          EXPECT_GE(nEnr, 0) << nTour;
          EXPECT_LE(nEnr, kCTXCC_PAR_CYCLE) << nTour;
        } else {
          // Refused: damaged (70150, or 70301 for a header cut between its
          // first block and its zone, CutBetweenItsHeadAndItsZone below), or
          // a header cut before its version was written, which reads as a
          // file of no known version (70300).
          EXPECT_TRUE(nErreur() == 70150u || nErreur() == 70301u || nErreur() == 70300u)
              << nTour << " " << nErreur();
          bool b = false;
          (void)ctx().bHErreurMotDePasse(&b);
        }
        EXPECT_TRUE(ctx().bHFerme(L"*")) << nTour;
        // Made anew: sound and empty, whatever the cut left.
        ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nTour << " " << nErreur();
        EXPECT_EQ(pclClient()->xllHNbEnr(0, 1), 0) << nTour;
        EXPECT_TRUE(ctx().bHFerme(L"*")) << nTour;
      },
      1, 1);
  EXPECT_GT(clCrash.tabRapports().size(), 0u);
}

namespace {

void CTXCCTueAuZone(const CFileFic* /*pclFichier*/, i64 /*o*/, const u8* /*pby*/, u32 /*n*/) {
  ::kill(::getpid(), SIGKILL);
}

}  // namespace

// A creation over a file of records, killed once the header's first block
// (its version and the description's size) is written and before its zone
// is: the header holds no zone, and the open refuses the file as damaged
// (70301) rather than read one it does not hold; a creation makes it again.
TEST_F(CreationContexteCrash, CutBetweenItsHeadAndItsZoneIsRefusedAsDamagedAndMadeAgain) {
  ctx().FixeAutoCreateMode(false);
  test::CProcessusEnfant clEnfant([&] {
    if (const int nEchec = nCreeEtAjoute(); nEchec != 0) return nEchec;
    test::CProcessusEnfant::Rapporte(0);
    CFileFic::ms_pfnPointZone.store(&CTXCCTueAuZone);
    (void)ctx().bHCreation(L"Client", nullptr);
    return 4;
  });
  ASSERT_TRUE(clEnfant.bLance());
  EXPECT_EQ(clEnfant.nAttend(), -SIGKILL);
  EXPECT_EQ(clEnfant.tabRapports().size(), 1u);
  EXPECT_FALSE(ctx().bHCreationSiInexistant(L"Client", nullptr));
  EXPECT_EQ(nErreur(), 70301u);
  EXPECT_TRUE(ctx().bHFerme(L"*"));
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  EXPECT_EQ(pclClient()->xllHNbEnr(0, 1), 0);
  EXPECT_TRUE(ctx().bHFerme(L"*"));
}

}  // namespace vj
