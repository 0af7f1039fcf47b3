// The engine manager's registry of shared tables: finds add references and
// ordinary users, the release that leaves only the registry's reference
// ends the table, and every table drops the locks of an ending context.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "db/manager/CQBManager.h"
#include "db/table/CTable.h"

namespace vj {

namespace {

struct STTablesVivantes {
  int nVivantes = 0;
  unsigned int nDernierContexte = 0;
  int nVerrous = 0;
};

class CTableRegistre final : public CTable {
 public:
  CTableRegistre(const wchar_t* pszNom, int eDataType, STTablesVivantes& st) : CTable(pszNom, eDataType), m_st(st) {
    ++m_st.nVivantes;
  }
  ~CTableRegistre() override { --m_st.nVivantes; }
  bool bIsOpen(CDataAccess* /*pclAccess*/) override { return false; }
  void xDeleteAllLocks(CDataAccess* /*pclAccess*/, int /*nMode*/) override {}
  void xDeleteAllLocks(unsigned int nContextID) override {
    m_st.nDernierContexte = nContextID;
    ++m_st.nVerrous;
  }

 private:
  STTablesVivantes& m_st;
};

TEST(QBManagerTables, TheLastUserEndsASharedTable) {
  STTablesVivantes st;
  CQBManager cl;
  auto* pcl = new CTableRegistre(L"/data/client", 1, st);
  pcl->SetIdentification(L"\x01srv\x01" L"db\x01" L"Client");
  pcl->_AddRefQBManager(0);  // its creator, an ordinary user
  cl.xAddTable(pcl);
  EXPECT_EQ(pcl->nGetRefQBManager(), 2);
  CTable* pclTrouve = nullptr;
  ASSERT_TRUE(cl.xbFindTable(&pclTrouve, L"\x01srv\x01" L"DB\x01" L"client", 0));  // a logical name
  EXPECT_EQ(pclTrouve, pcl);
  EXPECT_EQ(pcl->nGetUtilisateursOrdinaires(), 2);
  ASSERT_TRUE(cl.xbFindTable(&pclTrouve, L"\x01srv\x01" L"db\x01" L"Client", CTable::kCACHE_PARTAGE));
  EXPECT_EQ(pcl->nGetRefQBManager(), 4);
  EXPECT_EQ(pcl->nGetUtilisateursOrdinaires(), 2);
  EXPECT_FALSE(cl.xbFindTable(&pclTrouve, L"/data/client", 0));  // the identification is the key
  EXPECT_EQ(pclTrouve, nullptr);
  // A user of cache mode 2 leaves the ordinary users as they were.
  EXPECT_FALSE(cl.bReleaseTable(pcl, CTable::kCACHE_PARTAGE));
  EXPECT_EQ(pcl->nGetUtilisateursOrdinaires(), 2);
  EXPECT_FALSE(cl.bReleaseTable(pcl, 0));
  EXPECT_EQ(pcl->nGetUtilisateursOrdinaires(), 1);
  EXPECT_TRUE(cl.bReleaseTable(pcl, 0));
  EXPECT_EQ(st.nVivantes, 0);
  EXPECT_EQ(cl.nGetNbTables(), 0u);
}

TEST(QBManagerTables, AFindWhereAnotherFoundTakesItsTableOnlyWhileTheRegistryIsAsItWas) {
  STTablesVivantes st;
  CQBManager cl;
  CQBManager clAutre;
  const wchar_t* pszId = L"\x01srv\x01" L"db\x01" L"Client";
  const auto Nouvelle = [&](CQBManager& clRegistre, const wchar_t* pszNom) {
    auto* pcl = new CTableRegistre(pszNom, 1, st);
    pcl->SetIdentification(pszId);
    pcl->_AddRefQBManager(0);  // its creator's
    clRegistre.xAddTable(pcl);
    return pcl;
  };
  // Every find taken here is given back at once: the counts as they were.
  const auto Trouve = [&](const STPlaceTable& stPlace, int eCache) -> CTable* {
    CTable* pcl = nullptr;
    if (!cl.xbFindTableAt(&pcl, stPlace, pszId, eCache)) return nullptr;
    EXPECT_FALSE(cl.bReleaseTable(pcl, eCache));
    return pcl;
  };
  STPlaceTable stAucune;
  CTable* pclTrouve = nullptr;
  EXPECT_FALSE(cl.xbFindTable(&pclTrouve, pszId, 0, &stAucune));
  EXPECT_EQ(stAucune.pcl, nullptr);
  CTable* pclA = Nouvelle(cl, L"/data/a");
  CTable* pclAutre = Nouvelle(clAutre, L"/autre/a");
  // A place of none: the search, which meets the table added since.
  EXPECT_EQ(Trouve(stAucune, 0), pclA);
  STPlaceTable stPlace;
  ASSERT_TRUE(cl.xbFindTable(&pclTrouve, L"\x01srv\x01" L"DB\x01" L"client", 0, &stPlace));
  EXPECT_EQ(pclTrouve, pclA);
  EXPECT_EQ(stPlace.pcl, pclA);
  EXPECT_FALSE(cl.bReleaseTable(pclA, 0));
  // The registry as it was: the place's table, with the reference and the
  // ordinary user of a find (none for a find of cache mode 2).
  pclTrouve = nullptr;
  ASSERT_TRUE(cl.xbFindTableAt(&pclTrouve, stPlace, pszId, 0));
  EXPECT_EQ(pclTrouve, pclA);
  EXPECT_EQ(pclA->nGetRefQBManager(), 3);
  EXPECT_EQ(pclA->nGetUtilisateursOrdinaires(), 2);
  ASSERT_TRUE(cl.xbFindTableAt(&pclTrouve, stPlace, pszId, CTable::kCACHE_PARTAGE));
  EXPECT_EQ(pclA->nGetRefQBManager(), 4);
  EXPECT_EQ(pclA->nGetUtilisateursOrdinaires(), 2);
  EXPECT_FALSE(cl.bReleaseTable(pclA, CTable::kCACHE_PARTAGE));
  EXPECT_FALSE(cl.bReleaseTable(pclA, 0));
  // A place that is not of this registry's now, each in one respect: the
  // search answers (the other manager's table, a count of changes, a locale
  // information of another time).
  struct STCas {
    const char* pszCas;
    STPlaceTable stPlace;
  };
  const STCas tabCas[] = {
      {"found by another registry", {pclAutre, &clAutre, stPlace.nChangements, stPlace.pLocale}},
      {"another count of changes", {pclAutre, &cl, stPlace.nChangements + 1, stPlace.pLocale}},
      {"another locale information", {pclAutre, &cl, stPlace.nChangements, &stPlace}},
      {"this registry's as it is", {pclA, &cl, stPlace.nChangements, stPlace.pLocale}},
  };
  for (const STCas& stCas : tabCas) EXPECT_EQ(Trouve(stCas.stPlace, 0), pclA) << stCas.pszCas;
  // Another table added, of the same key: the search meets it first.
  CTable* pclA2 = Nouvelle(cl, L"/data/a2");
  EXPECT_EQ(Trouve(stPlace, 0), pclA2);
  // A table removed: a place found before answers by the search.
  ASSERT_TRUE(cl.xbFindTable(&pclTrouve, pszId, 0, &stPlace));
  EXPECT_EQ(stPlace.pcl, pclA2);
  EXPECT_FALSE(cl.bReleaseTable(pclA2, 0));
  EXPECT_TRUE(cl.bReleaseTable(pclA2, 0));  // its creator's: the table ends
  EXPECT_EQ(Trouve(stPlace, 0), pclA);
  // Its last one removed too: none, whatever the place held.
  EXPECT_TRUE(cl.bReleaseTable(pclA, 0));
  EXPECT_FALSE(cl.xbFindTableAt(&pclTrouve, stPlace, pszId, 0));
  EXPECT_EQ(pclTrouve, nullptr);
  EXPECT_EQ(cl.nGetNbTables(), 0u);
  EXPECT_TRUE(clAutre.bReleaseTable(pclAutre, 0));
  EXPECT_EQ(st.nVivantes, 0);
}

TEST(QBManagerTables, TablesNeverRegisteredAreOnlyReleased) {
  STTablesVivantes st;
  CQBManager cl;
  auto* pcl = new CTableRegistre(L"/data/memoire", CTable::kDATATYPE_NON_ENREGISTRE, st);
  pcl->_AddRefQBManager(0);
  pcl->_AddRefQBManager(0);
  EXPECT_FALSE(cl.bReleaseTable(pcl, 0));
  EXPECT_EQ(pcl->nGetRefQBManager(), 1);
  EXPECT_FALSE(cl.bReleaseTable(pcl, 0));
  EXPECT_EQ(st.nVivantes, 0);
}

TEST(QBManagerTables, EveryTableDropsTheLocksOfAnEndingContext) {
  STTablesVivantes st;
  {
    CQBManager cl;
    for (const wchar_t* psz : {L"/data/a", L"/data/b", L"/data/c"}) {
      auto* pcl = new CTableRegistre(psz, 1, st);
      cl.xAddTable(pcl);
    }
    unsigned int nPos = 0;
    CTable* pcl = nullptr;
    const wchar_t* pszCle = nullptr;
    int n = 0;
    while (cl.bParseTable(&nPos, &pcl, &pszCle)) {
      EXPECT_STREQ(pszCle, pcl->pszGetName());
      EXPECT_EQ(pcl->nGetRefQBManager(), 2);
      pcl->dwReleaseQBManager(CTable::kCACHE_PARTAGE);
      ++n;
    }
    EXPECT_EQ(n, 3);
    cl.xDeleteAllLocks(7);
    EXPECT_EQ(st.nVerrous, 3);
    EXPECT_EQ(st.nDernierContexte, 7u);
    // Tables held only by the registry stay registered.
    EXPECT_EQ(cl.nGetNbTables(), 3u);
    EXPECT_EQ(st.nVivantes, 3);
  }
  EXPECT_EQ(st.nVivantes, 0);  // the manager's end lets them go
}

TEST(QBManagerTables, ReleasesOnSeveralThreadsAtOnceLeaveTheCountsAndEndTheTableOnce) {
  STTablesVivantes st;
  CQBManager cl;
  const wchar_t* pszId = L"\x01srv\x01" L"db\x01" L"Partagee";
  auto* pcl = new CTableRegistre(L"/data/partagee", 1, st);
  pcl->SetIdentification(pszId);
  pcl->_AddRefQBManager(0);  // its creator, an ordinary user, held to the end
  cl.xAddTable(pcl);
  constexpr int kTHREADS = 4;
  constexpr int kTOURS = 3000;
  // Each thread finds the table once or twice and gives its finds back, so
  // that the count crosses 2 and 3 both ways while the others do the same:
  // releases by the count alone and under the mutex meet.
  std::atomic<int> nDerniers{0};
  {
    std::vector<std::thread> tab;
    for (int t = 0; t < kTHREADS; ++t)
      tab.emplace_back([&, t] {
        for (int i = 0; i < kTOURS; ++i) {
          const int eCache = (i + t) % 2 == 0 ? 0 : CTable::kCACHE_PARTAGE;
          const int nTrouves = 1 + (i + t) % 3 / 2;
          CTable* apcl[2] = {};
          for (int n = 0; n < nTrouves; ++n)
            if (!cl.xbFindTable(&apcl[n], pszId, eCache)) return;
          for (int n = nTrouves - 1; n >= 0; --n)
            if (cl.bReleaseTable(apcl[n], eCache)) ++nDerniers;
        }
      });
    for (std::thread& th : tab) th.join();
  }
  EXPECT_EQ(nDerniers.load(), 0);
  EXPECT_EQ(pcl->nGetRefQBManager(), 2);           // the creator's and the registry's
  EXPECT_EQ(pcl->nGetUtilisateursOrdinaires(), 1);  // the creator
  EXPECT_EQ(cl.nGetNbTables(), 1u);
  // Every thread holds one find, the creator lets go: the threads' releases
  // at once end the table once, the last of them.
  std::vector<CTable*> tabTrouves(kTHREADS, nullptr);
  for (CTable*& pclTrouve : tabTrouves) ASSERT_TRUE(cl.xbFindTable(&pclTrouve, pszId, 0));
  EXPECT_FALSE(cl.bReleaseTable(pcl, 0));
  std::atomic<bool> bPartez{false};
  {
    std::vector<std::thread> tab;
    for (CTable* pclTrouve : tabTrouves)
      tab.emplace_back([&, pclTrouve] {
        while (!bPartez.load()) std::this_thread::yield();
        if (cl.bReleaseTable(pclTrouve, 0)) ++nDerniers;
      });
    bPartez = true;
    for (std::thread& th : tab) th.join();
  }
  EXPECT_EQ(nDerniers.load(), 1);
  EXPECT_EQ(st.nVivantes, 0);
  EXPECT_EQ(cl.nGetNbTables(), 0u);
  CTable* pclTrouve = nullptr;
  EXPECT_FALSE(cl.xbFindTable(&pclTrouve, pszId, 0));
}

}  // namespace

}  // namespace vj
