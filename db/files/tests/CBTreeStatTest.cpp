// A tree's statistics block (its sizes, the scan, the block on disk, the
// estimates between bounds) and its approximate positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "db/files/CBTree.h"
#include "db/files/CFileNdx.h"
#include "db/files/CQBConvertKey.h"
#include "db/files/tests/ArbreQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CLastItemKeyBTree.h"
#include "util/buffers/CVJBuffer.h"

namespace vj::test {

namespace {

class StatArbre : public ArbreFichierQB {
 protected:
  StatArbre() : ArbreFichierQB(L"stat.ndx") {}

  void Ouvre(IXStream::eCREATE e) {
    OuvreNdx(e);
    m_pclArbre = std::make_unique<CBTree>(&m_clItem);
    if (e == IXStream::CREATE_CREE) {
      m_pclNdx->SetBTreeOffset(0, m_pclArbre->xoCreate(nullptr, m_pclNdx.get(), m_pclBuffer, 4, false, false));
      m_pclNdx->xWriteNextVersion();
    } else {
      m_pclArbre->xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, m_pclNdx->oGetBTreeOffset(0), false, false);
    }
  }
  void Rouvre() {
    m_pclArbre.reset();
    CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
    m_pclNdx->Close();
    Ouvre(IXStream::CREATE_OUVRE);
  }
  // Keys 0, 1, ... n - 1, each nRepet times.
  void Remplit(int n, int nRepet = 1) {
    m_pclNdx->xStartParsing(1);
    i64 nRec = 1;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < nRepet; ++j) m_pclArbre->xInsert(nullptr, tabCleEntier(i).data(), nRec++, nullptr);
    m_pclNdx->xEndParsing(1);
  }
  void EcritStat(u32 nEchantillons, u32 nVersion = 7) {
    m_pclNdx->xStartParsing(1);
    stSTATISTIC* p = m_pclArbre->xCalculateStatistic(nullptr, nEchantillons);
    m_pclArbre->xWriteStatistic(nullptr, &p, nEchantillons, nVersion);
    EXPECT_EQ(p, nullptr);
    m_pclNdx->SetChanged();
    m_pclNdx->xEndParsing(1);
  }
  i64 nEntre(const std::vector<u8>* pBas, const std::vector<u8>* pHaut) {
    i64 nCles = 0, nRep = 0, nEntreBornes = 0;
    EXPECT_TRUE(m_pclArbre->xbGetStatistic(nullptr, &nCles, &nRep, &nEntreBornes, pBas ? pBas->data() : nullptr,
                                           pBas ? 4 : 0, pHaut ? pHaut->data() : nullptr, pHaut ? 4 : 0));
    return nEntreBornes;
  }
};

}  // namespace

TEST(StatTailles, BestSizesAndAreas) {
  EXPECT_EQ(CBTree::xnGetBestStatisticSize(10, 4), 100u);
  EXPECT_EQ(CBTree::xnGetBestStatisticSize(1000000, 20), 65535u);
  EXPECT_EQ(CBTree::xnGetBestStatisticSize(1000, 11), 900u);  // 1000 / 11 x 10
  EXPECT_EQ(CBTree::xnGetBestStatisticSize(5000, 8), 5000u);
  EXPECT_EQ(CBTree::__nCalculateStatSize(100, 4), 101u * 4 + 44);
  EXPECT_EQ(CBTree::__nCalculateStatNbStep(101 * 4 + 44, 4), 100u);
  EXPECT_EQ(CBTree::__nCalculateStatNbStep(2 * 4 + 43, 4), 0u);
  EXPECT_EQ(CBTree::__nConvertPrecisionToLevel(1040), 2);
  EXPECT_EQ(CBTree::__nConvertPrecisionToLevel(1042), 4);
  EXPECT_EQ(CBTree::__nConvertPrecisionToLevel(7), 1);
}

TEST_F(StatArbre, TenKeysAreEverySampleAndTheBlockIsOnDisk) {
  Ouvre(IXStream::CREATE_CREE);
  EXPECT_FALSE(m_pclArbre->xbGetStatistic(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0));
  u32 nVersion = 9;
  EXPECT_EQ(m_pclArbre->xlGetStatTime(nullptr, &nVersion), 0u);
  EXPECT_EQ(nVersion, 0u);
  Remplit(5, 2);  // ten keys, five of them repeated
  stSTATISTIC* p = m_pclArbre->xCalculateStatistic(nullptr, 100);
  EXPECT_EQ(p->llGetKeys(), 10);
  EXPECT_EQ(p->llGetRepeated(), 5);
  EXPECT_EQ(p->nGetSamples(), 10u);  // s = 1
  for (u32 i = 0; i < 10; ++i)
    EXPECT_EQ(std::memcmp(p->pGetSample(i), tabCleEntier(static_cast<i32>(i / 2)).data(), 4), 0);
  EXPECT_EQ(std::memcmp(p->pGetSample(10), tabCleEntier(4).data(), 4), 0);  // the last key
  CBTree::DeleteStatistic(&p);
  EcritStat(100, 42);
  const i64 oStat = m_pclArbre->oGetStatistics();
  EXPECT_EQ(m_pclArbre->nGetStatisticsRoom(), 101u * 4 + 44);
  Rouvre();
  i64 nCles = 0, nRep = 0;
  EXPECT_TRUE(m_pclArbre->xbGetStatistic(nullptr, &nCles, &nRep, nullptr, nullptr, 0, nullptr, 0));
  EXPECT_EQ(nCles, 10);
  EXPECT_EQ(nRep, 5);
  EXPECT_GT(m_pclArbre->xlGetStatTime(nullptr, &nVersion), 1700000000u);
  EXPECT_EQ(nVersion, 42u);
  // Rewritten in place for as many samples, moved to the end for more.
  EcritStat(50);
  EXPECT_EQ(m_pclArbre->oGetStatistics(), oStat);
  EcritStat(101);
  EXPECT_GT(m_pclArbre->oGetStatistics(), oStat);
  EXPECT_EQ(m_pclArbre->nGetStatisticsRoom(), 102u * 4 + 44);
  // A changed byte of the block: damaged, site 10.
  const i64 o = m_pclArbre->oGetStatistics();
  Rouvre();
  const u8 b = 0x77;
  m_pclNdx->xWrite(o + 50, &b, 1, nullptr);
  try {
    m_pclArbre->xbGetStatistic(nullptr, &nCles, nullptr, nullptr, nullptr, 0, nullptr, 0);
    FAIL() << "no error";
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 71502u);
    EXPECT_NE(std::wstring(cl.pszGetDebugMessage()).find(L"=2.10"), std::wstring::npos);
  }
}

TEST_F(StatArbre, EstimatesBetweenBounds) {
  Ouvre(IXStream::CREATE_CREE);
  Remplit(1000);
  EcritStat(100);  // s = 10: samples 0, 10, 20, ... 990, then 999
  const std::vector<u8> a = tabCleEntier(503), b = tabCleEntier(507);
  EXPECT_EQ(nEntre(&a, &b), 10);      // both between samples 500 and 510
  EXPECT_EQ(nEntre(nullptr, nullptr), 1000);  // n x s
  const std::vector<u8> c = tabCleEntier(200), d = tabCleEntier(400);
  EXPECT_EQ(nEntre(&c, &d), 220);  // from the sample below 200 to the one past 400
  EXPECT_EQ(nEntre(&d, &c), 0);
  const std::vector<u8> e = tabCleEntier(-5);
  EXPECT_EQ(nEntre(&e, &c), 210);
}

TEST_F(StatArbre, EmptyStringUpperBoundCountsEmptySamples) {
  m_clItem.m_nType = CItem::TYPE_TEXTE;
  Ouvre(IXStream::CREATE_CREE);
  m_pclNdx->xStartParsing(1);
  i64 nRec = 1;
  for (int i = 0; i < 30; ++i) {  // 30 empty strings, then 70 others
    const std::vector<u8> k = {0, 0, 0, static_cast<u8>(i)};
    m_pclArbre->xInsert(nullptr, k.data(), nRec++, nullptr);
  }
  for (int i = 0; i < 70; ++i) {
    const std::vector<u8> k = {'A', static_cast<u8>(i), 0, 0};
    m_pclArbre->xInsert(nullptr, k.data(), nRec++, nullptr);
  }
  m_pclNdx->xEndParsing(1);
  EcritStat(100);
  i64 n = 0;
  const u8 byVide = 0;
  EXPECT_TRUE(m_pclArbre->xbGetStatistic(nullptr, nullptr, nullptr, &n, nullptr, 0, &byVide, 0));
  EXPECT_EQ(n, 30);
}

TEST_F(StatArbre, PositionsOnALevel) {
  Ouvre(IXStream::CREATE_CREE);
  Remplit(40000);
  ASSERT_EQ(m_pclArbre->nGetDepth(), 3u);
  CNode* pclRacine = m_pclArbre->__xGetNode(nullptr, m_pclArbre->oGetRoot());
  const u32 nRacine = pclRacine->nGetKeyCount();
  m_pclArbre->__xSetNode(pclRacine);
  CLastItemKeyBTree clEtat;
  i64 n = -1;
  ASSERT_TRUE(m_pclArbre->__xbReadLimit(nullptr, &n, &clEtat, CBTree::LIMIT_FIRST));
  EXPECT_EQ(m_pclArbre->xnGetPosition(nullptr, &clEtat, 0), static_cast<int>((1000 + nRacine - 1) / nRacine));
  EXPECT_EQ(m_pclArbre->xnGetPosition(nullptr, &clEtat, 1041), 1);  // leaves: rank 1 of 40000
  ASSERT_TRUE(m_pclArbre->__xbReadLimit(nullptr, &n, &clEtat, CBTree::LIMIT_LAST));
  EXPECT_EQ(m_pclArbre->xnGetPosition(nullptr, &clEtat, 1041), 1000);
  m_pclArbre->xbSearch(nullptr, &n, &clEtat, tabCleEntier(10000).data(), false, CBTree::NEIGHBOUR_NONE, 0, true, false,
                       0);
  EXPECT_EQ(m_pclArbre->xnGetPosition(nullptr, &clEtat, 1041), 251);  // ceil(1000 x 10001 / 40000)
  // Positioning on the leaves: 1 per mille is the first key, 1000 the key
  // of rank count x 999 / 1000.
  m_pclArbre->xSetPosition(nullptr, &n, &clEtat, 1, 1041);
  EXPECT_EQ(n, 1);
  m_pclArbre->xSetPosition(nullptr, &n, &clEtat, 1000, 1041);
  EXPECT_EQ(n, 40000 * 999 / 1000 + 1);
  m_pclArbre->xSetPosition(nullptr, &n, &clEtat, 500, 1041);
  EXPECT_EQ(n, 40000 * 499 / 1000 + 1);
  // On the root's level a separator, then the middle entries below it.
  m_pclArbre->xSetPosition(nullptr, &n, &clEtat, 1000, 0);
  EXPECT_GT(n, 30000);
  // A range that is empty has no position.
  CLastItemKeyBTree clVide;
  const std::vector<u8> hi = tabCleEntier(10), lo = tabCleEntier(20);
  clVide.SetRange(lo.data(), 4, hi.data(), 4);
  m_pclArbre->xSetPosition(nullptr, &n, &clVide, 500, 1041);
  EXPECT_EQ(n, -1);
  // A range of 100 keys: its middle.
  CLastItemKeyBTree clBorne;
  const std::vector<u8> lo2 = tabCleEntier(1000), hi2 = tabCleEntier(1099);
  clBorne.SetRange(lo2.data(), 4, hi2.data(), 4);
  m_pclArbre->xSetPosition(nullptr, &n, &clBorne, 501, 1041);
  EXPECT_EQ(n, 1051);
}


// Many equal keys (200 values, 37 records each): the scan's counts and
// samples, the browse order, the per-mille position of entries across the
// tree and the positioning at per-mille ranks, each against a count made by
// hand over the same pairs in the tree's order (key, then the record
// number's little-endian bytes).
TEST_F(StatArbre, CountsAndPositionsOfManyEqualKeysAgainstABruteForceCount) {
  Ouvre(IXStream::CREATE_CREE);
  constexpr int kVALEURS = 200, kREPET = 37, kTOTAL = kVALEURS * kREPET;
  Remplit(kVALEURS, kREPET);
  struct STPaire {
    int nCle;
    i64 nRec;
  };
  std::vector<STPaire> tab;
  for (int i = 0; i < kVALEURS; ++i)
    for (int j = 0; j < kREPET; ++j) tab.push_back({i, static_cast<i64>(i) * kREPET + j + 1});
  std::sort(tab.begin(), tab.end(), [](const STPaire& a, const STPaire& b) {
    if (a.nCle != b.nCle) return a.nCle < b.nCle;
    for (int k = 0; k < 4; ++k) {
      const int x = static_cast<int>((a.nRec >> (8 * k)) & 0xFF), y = static_cast<int>((b.nRec >> (8 * k)) & 0xFF);
      if (x != y) return x < y;
    }
    return false;
  });
  m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
  stSTATISTIC* p = m_pclArbre->xCalculateStatistic(nullptr, 100);
  EXPECT_EQ(p->llGetKeys(), kTOTAL);
  EXPECT_EQ(p->llGetRepeated(), kTOTAL - kVALEURS);
  const int s = (kTOTAL + 99) / 100;
  ASSERT_EQ(p->nGetSamples(), (kTOTAL + s - 1) / s);
  for (u32 i = 0; i < p->nGetSamples(); ++i)
    EXPECT_EQ(std::memcmp(p->pGetSample(i), tabCleEntier(tab[i * static_cast<u32>(s)].nCle).data(), 4), 0) << i;
  EXPECT_EQ(std::memcmp(p->pGetSample(p->nGetSamples()), tabCleEntier(kVALEURS - 1).data(), 4), 0);
  CBTree::DeleteStatistic(&p);
  // The browse, in the tree's order.
  {
    CLastItemKeyBTree clEtat;
    i64 n = -1;
    size_t i = 0;
    for (bool b = m_pclArbre->__xbReadLimit(nullptr, &n, &clEtat, CBTree::LIMIT_FIRST); b && n != -1;
         b = m_pclArbre->__xbReadNeighbour(nullptr, &n, &clEtat, CBTree::NEIGHBOUR_NEXT, 1, false, nullptr), ++i) {
      ASSERT_LT(i, tab.size());
      EXPECT_EQ(n, tab[i].nRec) << i;
    }
    EXPECT_EQ(i, tab.size());
  }
  // The position of an entry: ceil(1000 x rank / total), rank from 1.
  for (const size_t r : {size_t{0}, size_t{1}, size_t{36}, size_t{37}, size_t{3700}, size_t{5000}, tab.size() - 1}) {
    CLastItemKeyBTree clEtat;
    i64 n = -1;
    ASSERT_TRUE(m_pclArbre->xbSearchExact(nullptr, &n, &clEtat, tabCleEntier(tab[r].nCle).data(), tab[r].nRec)) << r;
    const int nAttendu = static_cast<int>((kTOTAL + (r + 1) * 1000 - 1) / kTOTAL);
    EXPECT_EQ(m_pclArbre->xnGetPosition(nullptr, &clEtat, 1041), nAttendu) << r;
  }
  // Positioned at a per mille: the pair of rank total x (p - 1) / 1000.
  for (const int nPourMille : {1, 2, 137, 500, 999, 1000}) {
    CLastItemKeyBTree clEtat;
    i64 n = -1;
    m_pclArbre->xSetPosition(nullptr, &n, &clEtat, nPourMille, 1041);
    EXPECT_EQ(n, tab[static_cast<size_t>(kTOTAL) * static_cast<size_t>(nPourMille - 1) / 1000].nRec) << nPourMille;
  }
  m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
}

}  // namespace vj::test
