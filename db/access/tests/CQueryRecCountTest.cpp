// The record count of a filtered browse: its hash index's sizes and
// growth, the order of its entries against the browse's first direction,
// the restored place that follows a front insertion, and its copies.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "db/access/CQueryRecCount.h"
#include "db/context/tests/ContexteQBTest.h"
#include "tests/support/ErreurDe.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

std::vector<i64> RecCountOrdre(const CQueryRecCount& cl) {
  std::vector<i64> tab;
  for (u32 i = 0; i < cl.nGetNbEntries(); ++i) tab.push_back(cl.stGetEntry(i).nEnr);
  return tab;
}

}  // namespace

TEST(QueryRecCount, ANewCountHasSevenFreeSlotsAndSeventeenBuckets) {
  const CQueryRecCount cl;
  EXPECT_EQ(cl.nGetSlotCount(), 7u);
  EXPECT_EQ(cl.nGetFreeSlotCount(), 7u);
  EXPECT_EQ(cl.nGetBucketCount(), 17u);
  EXPECT_EQ(cl.eGetFirstParseDirection(), -1);
  EXPECT_EQ(cl.nGetRestorePositionIndice(), 0u);
  CQueryRecCount::stEntree st;
  EXPECT_FALSE(cl.bSearchEntry(0, &st));
}

TEST(QueryRecCount, TheEighthEntryGrowsThePoolAndTheBucketsAndEveryEntryIsStillFound) {
  CQueryRecCount cl;
  cl.SetFirstParseDirection(0);
  // Numbers whose halves collide in one bucket of 17 as well as spread ones.
  const std::vector<i64> tab = {1, 18, 35, 0x100000001LL, 5, -1, 0x7FFFFFFF00000000LL, 52};
  for (std::size_t i = 0; i < 7; ++i) cl.xAddEntry(tab[i], static_cast<i32>(i), i == 0 ? 0 : 2);
  EXPECT_EQ(cl.nGetSlotCount(), 7u);
  EXPECT_EQ(cl.nGetFreeSlotCount(), 0u);
  cl.xAddEntry(tab[7], 7, 2);
  EXPECT_EQ(cl.nGetSlotCount(), 26u);
  EXPECT_EQ(cl.nGetBucketCount(), 53u);
  EXPECT_EQ(cl.nGetFreeSlotCount(), 18u);
  EXPECT_EQ(RecCountOrdre(cl), tab);
  for (std::size_t i = 0; i < tab.size(); ++i) {
    CQueryRecCount::stEntree st;
    ASSERT_TRUE(cl.bSearchEntry(tab[i], &st)) << i;
    EXPECT_EQ(st.nPlage, static_cast<i32>(i));
    EXPECT_EQ(cl.nGetIndice(tab[i]), i);
  }
  EXPECT_FALSE(cl.bSearchEntry(2, nullptr));
  // Far more entries go on growing it and keep them all.
  for (i64 n = 100; n < 1100; ++n) cl.xAddEntry(n, 0, 2);
  EXPECT_EQ(cl.nGetBucketCount(), 3079u);
  for (i64 n = 100; n < 1100; ++n) ASSERT_EQ(cl.nGetIndice(n), static_cast<u32>(n - 100 + 8)) << n;
}

TEST(QueryRecCount, AnEntryAgainstTheFirstDirectionGoesToTheFrontAndShiftsARestoredPlace) {
  CQueryRecCount cl;
  cl.SetFirstParseDirection(0);
  cl.xAddEntry(10, 0, 0);
  cl.xAddEntry(11, 0, 2);
  cl.xAddEntry(12, 1, 2);
  EXPECT_EQ(RecCountOrdre(cl), (std::vector<i64>{10, 11, 12}));
  cl.SetRestorePositionIndice(2);
  cl.xAddEntry(9, 1, 3);
  EXPECT_EQ(RecCountOrdre(cl), (std::vector<i64>{9, 10, 11, 12}));
  EXPECT_EQ(cl.nGetRestorePositionIndice(), 3u);  // still on 12
  EXPECT_EQ(cl.stGetEntry(cl.nGetRestorePositionIndice()).nEnr, 12);
  EXPECT_EQ(cl.nGetIndice(12), 3u);
  // A restore index of 0 (none) stays 0.
  cl.SetRestorePositionIndice(0);
  cl.xAddEntry(8, 1, 3);
  EXPECT_EQ(cl.nGetRestorePositionIndice(), 0u);
  // From the last, previous goes on and next goes back.
  CQueryRecCount clDernier;
  clDernier.SetFirstParseDirection(1);
  clDernier.xAddEntry(5, 0, 1);
  clDernier.xAddEntry(4, 0, 3);
  clDernier.xAddEntry(6, 0, 2);
  EXPECT_EQ(RecCountOrdre(clDernier), (std::vector<i64>{6, 5, 4}));
}

TEST(QueryRecCount, BeforeAFirstDirectionTheFirstEntryIsAppendedAndEachOtherGoesToTheFront) {
  CQueryRecCount cl;
  for (i64 n : {1, 2, 3, 4, 5, 6, 7, 8, 9}) cl.xAddEntry(n, 0, 2);
  EXPECT_EQ(RecCountOrdre(cl), (std::vector<i64>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
  for (i64 n = 1; n <= 9; ++n) EXPECT_EQ(cl.nGetIndice(n), static_cast<u32>(9 - n)) << n;
  EXPECT_EQ(cl.nGetBucketCount(), 53u);
}

TEST(QueryRecCount, TheIndexIsZeroForTheFrontEntryAndForAnAbsentNumber) {
  CQueryRecCount cl;
  cl.SetFirstParseDirection(0);
  cl.xAddEntry(40, 0, 0);
  cl.xAddEntry(41, 0, 2);
  EXPECT_EQ(cl.nGetIndice(40), 0u);
  EXPECT_EQ(cl.nGetIndice(77), 0u);
  EXPECT_EQ(cl.nGetIndice(41), 1u);
  u32 n = 99;
  EXPECT_TRUE(cl.__bGetElement(40, &n));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(cl.__bGetElement(77, &n));
}

TEST(QueryRecCount, CopiesKeepTheEntriesTheirOrderAndBothPlaces) {
  CQueryRecCount cl;
  cl.SetFirstParseDirection(0);
  for (i64 n = 0; n < 12; ++n) cl.xAddEntry(n * 3, static_cast<i32>(n % 2), n == 0 ? 0 : 2);
  cl.SetRestorePositionIndice(4);
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  CQueryRecCount* pclCopie = cl.vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  CQueryRecCount* pclAutre = cl.xpclGetCopy();
  for (CQueryRecCount* pcl : {pclCopie, pclAutre}) {
    pcl->dwAddRef();
    EXPECT_EQ(RecCountOrdre(*pcl), RecCountOrdre(cl));
    EXPECT_EQ(pcl->nGetRestorePositionIndice(), 4u);
    EXPECT_EQ(pcl->eGetFirstParseDirection(), 0);
    CQueryRecCount::stEntree st;
    ASSERT_TRUE(pcl->bSearchEntry(33, &st));
    EXPECT_EQ(st.nPlage, 1);
  }
  void* p = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(&cl, &p, nullptr));
  EXPECT_EQ(p, pclCopie);
  pclCopie->dwRelease();
  pclAutre->dwRelease();
}

}  // namespace vj

namespace vj::test {

class QueryRecCountId : public ContextesQB {};

TEST_F(QueryRecCountId, TheIdNamesTheCountUntilItGoes) {
  auto* pcl = new CQueryRecCount();
  pcl->dwAddRef();
  const u32 nId = pcl->dwGetIdFromObject();
  EXPECT_NE(nId, 0u);
  EXPECT_EQ(pcl->dwGetIdFromObject(), nId);
  EXPECT_EQ(CQueryRecCount::xpclGetObjectFromIdCQueryRecCount(nId), pcl);
  pcl->dwRelease();
  EXPECT_EQ(nErreurDe([&] { CQueryRecCount::xpclGetObjectFromIdCQueryRecCount(nId); }), 72357u);
}

}  // namespace vj::test

namespace vj {

// A browse that goes back over many records against its first direction
// (or before one is set) puts each at the front: that costs about what the
// same browse going on costs, not a rehash of every entry each time. The
// order, the places and the restored place are those of the smaller cases
// above.
TEST(QueryRecCount, ManyEntriesAtTheFrontCostAboutWhatAsManyAtTheEndCost) {
  constexpr i64 kNOMBRE = 15000;
  const auto Duree = [](int eDebut, int eSuite, i64 nSigne) {
    const auto t0 = std::chrono::steady_clock::now();
    CQueryRecCount cl;
    if (eDebut >= 0) cl.SetFirstParseDirection(eDebut);
    cl.xAddEntry(0, 0, eDebut >= 0 ? eDebut : 2);
    cl.SetRestorePositionIndice(1);
    for (i64 i = 1; i < kNOMBRE; ++i) cl.xAddEntry(nSigne * i, static_cast<i32>(i % 3), eSuite);
    const auto t1 = std::chrono::steady_clock::now();
    EXPECT_EQ(cl.nGetNbEntries(), static_cast<u32>(kNOMBRE));
    for (i64 i = 0; i < kNOMBRE; ++i) {
      const u32 nAttendu = static_cast<u32>(nSigne < 0 ? kNOMBRE - 1 - i : i);
      EXPECT_EQ(cl.nGetIndice(nSigne * i), nAttendu) << i;
      if (cl.nGetIndice(nSigne * i) != nAttendu) break;
    }
    // A restored place at entry 1 still names the same entry.
    EXPECT_EQ(cl.nGetRestorePositionIndice(), nSigne < 0 ? static_cast<u32>(kNOMBRE) : 1u);
    return std::chrono::duration_cast<std::chrono::milliseconds>(t1 - t0).count();
  };
  const long long nFin = Duree(0, 2, 1);
  const long long nDebut = Duree(0, 3, -1);
  const long long nSansSens = Duree(-1, 2, -1);
  EXPECT_LE(nDebut, 50 * nFin + 500) << nDebut << " ms against " << nFin;
  EXPECT_LE(nSansSens, 50 * nFin + 500) << nSansSens << " ms against " << nFin;
}

}  // namespace vj
