// The slots of a cache page filled by the server's page replies: first,
// last, next and previous pages in the ring, records held once through the
// file's record cache or by number only, positions, deletion with the gap
// closed, the server's questions, and damaged replies refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CRecordedPositionQBClient.h"
#include "db/clientserver/tests/ReponsePageTest.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordQB.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

// A line of a reply: the record's data byte is its number's low byte.
struct STLignePage {
  i64 llNumero;
  bool bEnreg = true;
  bool bPosition = false;
  bool bTrouve = false;
};

class CReponsePage {
 public:
  CReponsePage(u8 byGenre, std::vector<STLignePage> tab, u8 byAutres = 0) {
    const test::FakeFoncSupported clPeer;
    CVJBuffer clLignes(0, 256);
    for (const STLignePage& st : tab) {
      const u8 by = static_cast<u8>((st.bEnreg ? 1 : 0) | (st.bPosition ? 2 : 0) | (st.bTrouve ? 4 : 0));
      clLignes << by << st.llNumero;
      if (st.bEnreg) {
        CRecordQB cl(4, 1, 0);
        cl.m_llNumero = st.llNumero;
        cl[0][0] = static_cast<u8>(st.llNumero);
        cl.bSerializeCS(&clLignes, &clPeer, 0);
      }
      if (st.bPosition) {
        CLastItemKeyBTree clPos(4);
        clPos.SetRecNum(st.llNumero);
        // As a server that keeps filters sends it.
        clPos.bSerializeCS(&clLignes, &clPeer, CLastItem::kCS_GARDES);
      }
    }
    test::CorpsReponsePage(m_clCorps, clLignes, 0, static_cast<u32>(tab.size()), static_cast<u8>(byGenre | byAutres));
  }
  std::vector<u8> tabOctets() const {
    const CVJBuffer& cl = m_clCorps.clGetCorps();
    return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
  }

 private:
  CCorpsClientServeur m_clCorps;
};

std::vector<STLignePage> LignesPage(i64 llDe, int n, bool bEnreg = true) {
  std::vector<STLignePage> tab;
  for (int i = 0; i < n; ++i) tab.push_back({llDe + i, bEnreg});
  return tab;
}

class CachePageSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pclCache = new CCacheEnreg(L"srv:/client", L"CLIENT", L"");
    m_pclCache->dwAddRef();
    m_pclPage = new CCachePage();
    m_pclPage->dwAddRef();
    m_pclPage->SetPageLimits(10, 2, 20);
    m_pclPage->SetRecordCache(m_pclCache);
    m_pclPage->SetServer(&m_clPeer);
  }
  void TearDown() override {
    m_pclPage->dwRelease();
    // Every record and number the page held has gone back.
    EXPECT_EQ(m_pclCache->nGetNbRecords(), 0u);
    EXPECT_EQ(m_pclCache->nGetNbRecNums(), 0);
    m_pclCache->dwRelease();
  }
  int Lit(const CReponsePage& cl) {
    const std::vector<u8> tab = cl.tabOctets();
    return m_pclPage->__Deserialise(tab.data(), tab.size());
  }
  // The record numbers of the run, first to last.
  std::vector<i64> Suite() const {
    std::vector<i64> tab;
    if (m_pclPage->nGetOccupied() <= 0) return tab;
    for (u32 k = m_pclPage->nGetFirst();; k = (k + 1) % 10) {
      tab.push_back(m_pclPage->__llGetRecNum(k));
      if (k == m_pclPage->nGetLast()) break;
    }
    return tab;
  }

  test::FakeFoncSupported m_clPeer;
  CCacheEnreg* m_pclCache = nullptr;
  CCachePage* m_pclPage = nullptr;
};

}  // namespace

TEST_F(CachePageSlots, AFirstPageThenANextPageWrapAroundTheRing) {
  ASSERT_EQ(Lit(CReponsePage(0, LignesPage(1, 3), 0x08)), 3);
  EXPECT_EQ(m_pclPage->nGetFirst(), 0u);
  EXPECT_EQ(m_pclPage->nGetLast(), 2u);
  EXPECT_EQ(m_pclPage->nGetCurrent(), 0u);
  EXPECT_EQ(m_pclPage->byGetFlags() & (CCachePage::kPAGE_REMPLIE | CCachePage::kPAGE_DEBUT),
            CCachePage::kPAGE_REMPLIE | CCachePage::kPAGE_DEBUT);
  EXPECT_EQ(m_pclCache->nGetNbRecords(), 3u);
  // Eight more lines after the last slot: slots 3 to 9, then slot 0 again,
  // the oldest record giving way.
  ASSERT_EQ(Lit(CReponsePage(2, LignesPage(4, 8), 0x10)), 8);
  EXPECT_EQ(m_pclPage->nGetFirst(), 1u);
  EXPECT_EQ(m_pclPage->nGetLast(), 0u);
  EXPECT_EQ(Suite(), (std::vector<i64>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(m_pclPage->byGetFlags() & (CCachePage::kPAGE_DEBUT | CCachePage::kPAGE_FIN), CCachePage::kPAGE_FIN);
  EXPECT_FALSE(m_pclCache->bRecordInCache(1));
  EXPECT_EQ(m_pclPage->nGetOccupied(), 10);
  // A previous page goes before the first slot and pushes out the last.
  ASSERT_EQ(Lit(CReponsePage(3, {{1}})), 1);
  EXPECT_EQ(Suite(), (std::vector<i64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_FALSE(m_pclCache->bRecordInCache(11));
}

TEST_F(CachePageSlots, ALastPageFillsBackwardFromTheLastSlot) {
  ASSERT_EQ(Lit(CReponsePage(1, LignesPage(30, 3))), 3);
  EXPECT_EQ(m_pclPage->nGetFirst(), 7u);
  EXPECT_EQ(m_pclPage->nGetLast(), 9u);
  EXPECT_EQ(m_pclPage->nGetCurrent(), 9u);
  EXPECT_EQ(m_pclPage->__llGetRecNum(9), 30);
  EXPECT_EQ(m_pclPage->__llGetRecNum(8), 31);
  EXPECT_EQ(m_pclPage->__llGetRecNum(7), 32);
  // An empty first page leaves last at the page's end, nothing held, the
  // page filled.
  ASSERT_EQ(Lit(CReponsePage(0, {})), 0);
  EXPECT_EQ(m_pclPage->nGetLast(), 9u);
  EXPECT_EQ(m_pclPage->nGetOccupied(), 0);
  EXPECT_NE(m_pclPage->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
}

TEST_F(CachePageSlots, RecordsAreHeldOnceOrByNumberOnly) {
  // Two pages of two keys share the record objects of the file.
  CCachePage* pclAutre = new CCachePage();
  pclAutre->dwAddRef();
  pclAutre->SetPageLimits(4, 0, 0);
  pclAutre->SetRecordCache(m_pclCache);
  pclAutre->SetServer(&m_clPeer);
  ASSERT_EQ(Lit(CReponsePage(0, LignesPage(5, 2))), 2);
  const std::vector<u8> tab = CReponsePage(0, LignesPage(5, 2)).tabOctets();
  ASSERT_EQ(pclAutre->__Deserialise(tab.data(), tab.size()), 2);
  EXPECT_EQ(pclAutre->pclGetRecordFromPage(0), m_pclPage->pclGetRecordFromPage(0));
  EXPECT_EQ(m_pclCache->nGetUses(5), 2u);
  pclAutre->dwRelease();
  EXPECT_EQ(m_pclCache->nGetUses(5), 1u);
  // A line without its record: the cached record when there is one, else
  // the number alone, whose record reads as null.
  ASSERT_EQ(Lit(CReponsePage(2, {{5, false}, {77, false}})), 2);
  EXPECT_EQ(m_pclPage->pclGetRecordFromPage(2), m_pclPage->pclGetRecordFromPage(0));
  EXPECT_EQ(m_pclPage->__llGetRecNum(3), 77);
  EXPECT_EQ(m_pclPage->pclGetRecordFromPage(3), nullptr);
  EXPECT_EQ(m_pclPage->nGetNumberOnly(), 1);
  EXPECT_EQ(m_pclCache->nGetNbRecNums(), 1);
  // A record sent again while another holds it is read into the cached
  // object in place.
  CRecord* pclAvant = m_pclCache->pclGetRecordWithCacheRef(5);
  ASSERT_EQ(Lit(CReponsePage(0, LignesPage(5, 1))), 1);
  EXPECT_EQ(m_pclPage->pclGetRecordFromPage(0), pclAvant);
  EXPECT_EQ(m_pclCache->nGetUses(5), 2u);
  m_pclCache->RecordReleaseRef(pclAvant);
  EXPECT_EQ(m_pclCache->nGetNbRecNums(), 0);
}

TEST_F(CachePageSlots, PositionsComeWithTheirLinesAndGoWithoutThem) {
  ASSERT_EQ(Lit(CReponsePage(0, {{1, true, true, true}, {2, true, true}})), 2);
  const CCachePage::stENREG_POSITION* pst = m_pclPage->pstGetSlot(0);
  ASSERT_NE(pst->pclPosition, nullptr);
  EXPECT_EQ(pst->pclPosition->llGetRecNum(), 1);
  EXPECT_EQ(pst->byFlags & CCachePage::kSLOT_TROUVE, CCachePage::kSLOT_TROUVE);
  // The slot holds a client position on the server's position.
  EXPECT_EQ(pst->pclPosition->veGetType(), CRecordedPositionQBClient::kTYPE);
  ASSERT_NE(pst->pclPosition->pclGetRecordedPositionServer(), nullptr);
  EXPECT_EQ(m_pclPage->pclGetCurrentServerPosition(), pst->pclPosition->pclGetRecordedPositionServer());
  CVJBuffer clCourant(0, 64);
  m_pclPage->SerializeCurrentPosition(&clCourant);
  ASSERT_GT(clCourant.dwGetSize(), 2u);
  EXPECT_EQ(clCourant.pGetBuffer()[0], 1);
  EXPECT_EQ(clCourant.pGetBuffer()[1], CLastItemKeyBTree::kGENRE_CS);
  // The same first line without its position lets the old one go.
  ASSERT_EQ(Lit(CReponsePage(0, {{1}})), 1);
  EXPECT_EQ(m_pclPage->pstGetSlot(0)->pclPosition, nullptr);
}

TEST_F(CachePageSlots, DeletingARecordClosesTheGap) {
  ASSERT_EQ(Lit(CReponsePage(0, {{1, true, true}, {2, true, true}, {3, true, true}})), 3);
  // The current record deleted: it goes out of the page with its position.
  m_pclPage->DeleteRecord(1);
  EXPECT_EQ(Suite(), (std::vector<i64>{2, 3}));
  EXPECT_NE(m_pclPage->byGetFlags() & CCachePage::kPAGE_HORS_PAGE, 0);
  ASSERT_NE(m_pclPage->pclGetOutOfPagePosition(), nullptr);
  EXPECT_EQ(m_pclPage->pclGetOutOfPagePosition()->llGetRecNum(), 1);
  EXPECT_EQ(m_pclPage->pclGetCurrentServerPosition(), m_pclPage->pclGetOutOfPagePosition());
  // In a wrapped run, from its middle on either side of the wrap.
  ASSERT_EQ(Lit(CReponsePage(0, LignesPage(1, 8))), 8);
  ASSERT_EQ(Lit(CReponsePage(2, LignesPage(9, 4))), 4);
  EXPECT_EQ(Suite(), (std::vector<i64>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  m_pclPage->DeleteRecord(5);
  EXPECT_EQ(Suite(), (std::vector<i64>{3, 4, 6, 7, 8, 9, 10, 11, 12}));
  m_pclPage->DeleteRecord(11);
  EXPECT_EQ(Suite(), (std::vector<i64>{3, 4, 6, 7, 8, 9, 10, 12}));
  EXPECT_EQ(m_pclPage->nGetOccupied(), 8);
  EXPECT_FALSE(m_pclCache->bRecordInCache(5));
  for (i64 n : {3, 4, 6, 7, 8, 9, 10, 12}) m_pclPage->DeleteRecord(n);
  EXPECT_EQ(m_pclPage->nGetOccupied(), 0);
  EXPECT_EQ(m_pclPage->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
}

TEST_F(CachePageSlots, DeletingARecordOfAWrappedRunLeavesTheCurrentOnItsOwnRecordOrTheOneThatFollowedIt) {
  struct STCas {
    int nDerniers;     // lines of the last page, back from slot 9 (the current)
    i64 llSupprime;    // the record deleted
    i64 llCourant;     // the record the current slot holds then
    bool bHorsPage;    // the current is outside the page
  };
  // Records 28 to 30 in slots 7 to 9 (or 30 alone in slot 9), then 31 and
  // 32 in slots 0 and 1: a run that wraps, the current on 30 in slot 9.
  const STCas atab[] = {
      {3, 30, 31, true},    // the current, after first: the following record
      {1, 30, 31, true},    // the current, first itself
      {3, 29, 30, false},   // before the current
      {3, 28, 30, false},   // first
      {3, 31, 30, false},   // after the wrap
      {3, 32, 30, false},   // last
      {1, 31, 30, false},
  };
  for (const STCas& st : atab) {
    SCOPED_TRACE(testing::Message() << st.nDerniers << " " << st.llSupprime);
    std::vector<STLignePage> tabDerniers;
    for (int i = 0; i < st.nDerniers; ++i) tabDerniers.push_back({30 - i, true, true});
    ASSERT_EQ(Lit(CReponsePage(1, tabDerniers)), st.nDerniers);
    ASSERT_EQ(Lit(CReponsePage(2, {{31, true, true}, {32, true, true}})), 2);
    ASSERT_EQ(m_pclPage->nGetCurrent(), 9u);
    ASSERT_EQ(m_pclPage->__llGetRecNum(9), 30);
    std::vector<i64> tabSuite = Suite();
    m_pclPage->DeleteRecord(st.llSupprime);
    tabSuite.erase(std::find(tabSuite.begin(), tabSuite.end(), st.llSupprime));
    EXPECT_EQ(Suite(), tabSuite);
    EXPECT_EQ(m_pclPage->__llGetRecNum(m_pclPage->nGetCurrent()), st.llCourant);
    EXPECT_EQ((m_pclPage->byGetFlags() & CCachePage::kPAGE_HORS_PAGE) != 0, st.bHorsPage);
    m_pclPage->Empty(true, true);
  }
}

TEST_F(CachePageSlots, APositionGivenIsWhereTheEmptiedPageComesBackAndAReconnectionEmptiesAndUnvalidates) {
  ASSERT_EQ(Lit(CReponsePage(0, {{1, true, true}, {2, true, true}})), 2);
  auto* pclServeur = new CLastItemKeyBTree(4);
  pclServeur->SetRecNum(40);
  auto* pclPosition = new CRecordedPositionQBClient(4);
  pclPosition->dwAddRef();
  pclPosition->SetRecordedPositionServer(pclServeur);
  m_pclPage->SetPositionAndEmpty(pclPosition);
  EXPECT_EQ(m_pclPage->nGetOccupied(), 0);
  EXPECT_FALSE(m_pclPage->bHasSlots());
  EXPECT_EQ(m_pclPage->pclGetOutOfPagePosition(), pclServeur);
  EXPECT_EQ(m_pclPage->pclGetCurrentServerPosition(), pclServeur);
  EXPECT_EQ(m_pclCache->nGetNbRecords(), 0u);
  // The page holds the server position on its own.
  pclPosition->dwRelease();
  EXPECT_EQ(m_pclPage->pclGetOutOfPagePosition()->llGetRecNum(), 40);
  // A reconnection: the page emptied, its positions not valid any more.
  ASSERT_EQ(Lit(CReponsePage(0, {{1, true, true}, {2, true, true}})), 2);
  m_pclPage->xReconnect(nullptr);
  EXPECT_EQ(m_pclPage->nGetOccupied(), 0);
  EXPECT_EQ(m_pclPage->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  ASSERT_NE(m_pclPage->pclGetOutOfPagePosition(), nullptr);
  EXPECT_EQ(m_pclPage->pclGetOutOfPagePosition()->llGetRecNum(), 1);
  EXPECT_FALSE(m_pclPage->pclGetOutOfPagePosition()->vbValid());
}

TEST_F(CachePageSlots, AReturnRepliesRecordTheRecordCacheHoldsIsHandedByItsUseAlone) {
  // The part of a return reply: found with its record 3, then a position.
  CVJBuffer clPartie(0, 128);
  clPartie << static_cast<u8>(CCachePage::kRETOUR_ENREG | CCachePage::kRETOUR_TROUVE) << static_cast<i64>(3);
  CRecordQB clEnreg(4, 1, 0);
  clEnreg.m_llNumero = 3;
  clEnreg[0][0] = 0x33;
  clEnreg.bSerializeCS(&clPartie, &m_clPeer, 0);
  CLastItemKeyBTree clPos(4);
  clPos.SetRecNum(3);
  clPos.bSerializeCS(&clPartie, &m_clPeer, CLastItem::kCS_GARDES);
  for (const bool bTenu : {false, true}) {
    SCOPED_TRACE(bTenu);
    // A page holds the record already, or nothing does.
    if (bTenu) ASSERT_EQ(Lit(CReponsePage(0, LignesPage(1, 5))), 5);
    clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CCachePage::STRetourPosition st;
    ASSERT_TRUE(CCachePage::s_bLitReponseRetour(m_pclCache, &m_clPeer, &clPartie, 0x220, &st));
    ASSERT_NE(st.pclPosition, nullptr);
    EXPECT_EQ(st.pclCacheRef != nullptr, bTenu);
    EXPECT_EQ(st.pclRecord != nullptr, !bTenu);
    const CRecord* pclLu = bTenu ? st.pclCacheRef : st.pclRecord;
    ASSERT_NE(pclLu, nullptr);
    EXPECT_EQ(pclLu->vllGetRecnum(), 3);
    if (bTenu) {
      // The cached record read in place: the page's slot shows the reply.
      EXPECT_EQ(m_pclPage->pclGetRecordFromPage(2), st.pclCacheRef);
      EXPECT_EQ(m_pclCache->nGetUses(3), 2u);
    }
    CCachePage::s_LibereRetour(m_pclCache, &st);
    EXPECT_EQ(m_pclCache->nGetNbRecords(), bTenu ? 5u : 0u);
    if (bTenu) {
      EXPECT_EQ(m_pclCache->nGetUses(3), 1u);
      // The page still reads its record whole, and gives it back whole.
      ASSERT_NE(m_pclPage->pclGetRecordFromPage(2), nullptr);
      EXPECT_EQ((*dynamic_cast<CRecordQB*>(m_pclPage->pclGetRecordFromPage(2)))[0][0], 0x33);
      m_pclPage->Empty(true, true);
    }
  }
}

TEST_F(CachePageSlots, TheServerAsksForTheRecordsAtTheEndsOfThePage) {
  CCorpsClientServeur clReponse;
  EXPECT_EQ(m_pclPage->eGetCachePageLimit(2, 0, &clReponse), 1);  // not filled
  ASSERT_EQ(Lit(CReponsePage(0, {{4}, {5}, {6, false}})), 3);
  EXPECT_EQ(m_pclPage->eGetCachePageLimit(1, 1, &clReponse), 0);
  CVJBuffer clPartie;
  const CVJBuffer& clCorps = clReponse.clGetCorps();
  ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(clCorps.pGetBuffer(), clCorps.dwGetSize(), 0, &clPartie));
  ASSERT_EQ(clPartie.dwGetSize(), 8u);
  i64 n = 0;
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  clPartie >> n;
  EXPECT_EQ(n, 5);
  // The last slot holds a number only; past the run there is nothing.
  EXPECT_EQ(m_pclPage->eGetCachePageLimit(2, 0, &clReponse), 2);
  EXPECT_EQ(m_pclPage->eGetCachePageLimit(1, 5, &clReponse), 2);
  EXPECT_EQ(m_pclPage->eGetCachePageLimit(2, 1, &clReponse), 0);
}

TEST_F(CachePageSlots, DamagedRepliesAreRefusedAndGiveEverythingBack) {
  const std::vector<u8> tab = CReponsePage(0, {{1, true, true}, {2}, {3, false}}).tabOctets();
  for (std::size_t n = 0; n < tab.size(); ++n) {
    std::vector<u8> tabCourt(tab.begin(), tab.begin() + static_cast<long>(n));
    EXPECT_EQ(m_pclPage->__Deserialise(tabCourt.data(), tabCourt.size()), -1) << n;
    EXPECT_EQ(m_pclCache->nGetNbRecords(), 0u) << n;
    EXPECT_EQ(m_pclCache->nGetNbRecNums(), 0) << n;
  }
  // More lines than the page holds.
  EXPECT_EQ(Lit(CReponsePage(0, LignesPage(1, 11))), -1);
  // A line whose record carries another number than the line's.
  std::vector<u8> tabAutre = CReponsePage(0, {{1}}).tabOctets();
  tabAutre[4 + 4 + 1] = 2;
  EXPECT_EQ(m_pclPage->__Deserialise(tabAutre.data(), tabAutre.size()), -1);
  EXPECT_EQ(m_pclCache->nGetNbRecords(), 0u);
  ASSERT_EQ(m_pclPage->__Deserialise(tab.data(), tab.size()), 3);
}

TEST(CacheEnregThreads, PagesOfSeveralThreadsShareTheRecordsOfOneFile) {
  auto* pclCache = new CCacheEnreg(L"srv:/client", L"CLIENT", L"");
  pclCache->dwAddRef();
  const test::FakeFoncSupported clPeer;
  // The same records, in pages of four threads, replaced again and again.
  const std::vector<u8> tabA = CReponsePage(0, LignesPage(1, 6)).tabOctets();
  const std::vector<u8> tabB = CReponsePage(2, LignesPage(4, 6)).tabOctets();
  std::vector<std::thread> tabFils;
  for (int f = 0; f < 4; ++f) {
    tabFils.emplace_back([&] {
      auto* pclPage = new CCachePage();
      pclPage->dwAddRef();
      pclPage->SetPageLimits(8, 0, 0);
      pclPage->SetRecordCache(pclCache);
      pclPage->SetServer(&clPeer);
      for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(pclPage->__Deserialise(tabA.data(), tabA.size()), 6);
        EXPECT_EQ(pclPage->__Deserialise(tabB.data(), tabB.size()), 6);
        pclPage->DeleteRecord(5);
      }
      pclPage->dwRelease();
    });
  }
  for (std::thread& cl : tabFils) cl.join();
  EXPECT_EQ(pclCache->nGetNbRecords(), 0u);
  EXPECT_EQ(pclCache->nGetNbRecNums(), 0);
  pclCache->dwRelease();
}

}  // namespace vj
