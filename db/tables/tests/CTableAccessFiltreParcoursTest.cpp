// A browse of a local table over real files under the SQL library's
// filter: the ranges of an integer key, a filter set after another one,
// and the browse without a filter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"

namespace vj::test {

namespace {

// NOM a text key, N a 4-byte integer key with duplicates; holds a
// reference of the caller's.
CTableDesc* pclDescEntierCle() {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->m_sNomLogique = L"CLIENT";
  pcl->m_sNomPhysique = L"client";
  CItem* pclNom = pcl->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
  pclNom->m_bCle = true;
  pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  pclNom->m_nTailleCle = 10;
  CItem* pclN = pcl->pclAddItem(new CItem(L"N", 4, 4));
  pclN->m_nTypeAnalyse = 5;  // a 4-byte integer
  pclN->m_bCle = true;
  pclN->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  pcl->ReComputeRecordSize();
  pcl->__UpdateTabKey();
  return pcl;
}

class TableAccesFiltreParcours : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    Prepare(pclDescEntierCle(), L"client");
    // E1..E5 hold N = 1..5, added out of order.
    for (int n : {3, 1, 5, 2, 4}) {
      CRecord* pcl = m_pclEcrivain->vpclGetCurrentRecord();
      std::memset((*pcl)[0], 0, pcl->nGetDataSize());
      const std::string s = "E" + std::to_string(n);
      std::memcpy((*pcl)[0], s.c_str(), s.size());
      std::memcpy((*pcl)[m_pclDesc->pclGetItem(L"N")->m_nOffset], &n, 4);
      m_pclEcrivain->xHAjoute(0);
    }
  }
  // The names the browse on the key (N unless given) gives, first to last.
  std::vector<std::string> tabParcours(const wchar_t* pszCle = L"N") {
    IDataAccess* pi = m_pclAcces;
    IItemData* piN = pi->piGetItemData(pszCle);
    std::vector<std::string> tab;
    pi->xParseFirst(piN, 0);
    for (int nGarde = 0; !pi->bGetHEnDehors() && nGarde < 20; ++nGarde) {
      tab.push_back(Nom(m_pclAcces->vpclGetCurrentRecord()));
      pi->xParseNext(piN, 1, 0);
    }
    return tab;
  }
  // One interval nMin..nMax, both included, its bounds in the key's form
  // as the SQL library gives them.
  void Intervalle(CFakeSQLFilter* pcl, int nMin, int nMax) {
    CItemData* pclN = m_pclAcces->pclGetItemData(L"N");
    CAny clMin;
    CAny clMax;
    const CAny clValMin = AnyEntier32(nMin);
    const CAny clValMax = AnyEntier32(nMax);
    pclN->vxCalculateKeyValue(&clMin, &clValMin, 0);
    pclN->vxCalculateKeyValue(&clMax, &clValMax, 0);
    pcl->m_tabIntervalles = {{CFakeSQLInterval(clMin, true, clMax, true)}};
  }
  // Key values are buffers of the running library's string allocator.
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

}  // namespace

TEST_F(TableAccesFiltreParcours, WithoutAFilterEveryRecordComesInKeyOrder) {
  EXPECT_EQ(tabParcours(), (std::vector<std::string>{"E1", "E2", "E3", "E4", "E5"}));
}

TEST_F(TableAccesFiltreParcours, AnIntegerRangeGivesTheRecordsWithinItsBoundsEachTested) {
  CFakeSQLFilter clFiltre(L"N");
  Intervalle(&clFiltre, 2, 4);
  m_pclAcces->vxSetFilter(&clFiltre, false, false);
  EXPECT_EQ(tabParcours(), (std::vector<std::string>{"E2", "E3", "E4"}));
  EXPECT_GE(clFiltre.m_nEvaluations, 3);
  // The record check stays: the one it refuses is passed over.
  m_pclAcces->vxSetFilter(nullptr, false, false);
  EXPECT_EQ(clFiltre.m_nRef, 0);
}

TEST_F(TableAccesFiltreParcours, AFilterSetAfterAnotherIsAppliedAndTested) {
  CFakeSQLFilter clPremier(L"N");
  Intervalle(&clPremier, 2, 4);
  m_pclAcces->vxSetFilter(&clPremier, false, false);
  EXPECT_EQ(tabParcours(), (std::vector<std::string>{"E2", "E3", "E4"}));
  // Another range, then a filter on the other key whose check refuses all.
  CFakeSQLFilter clSecond(L"N");
  Intervalle(&clSecond, 4, 5);
  m_pclAcces->vxSetFilter(&clSecond, false, false);
  EXPECT_EQ(tabParcours(), (std::vector<std::string>{"E4", "E5"}));
  EXPECT_GE(clSecond.m_nEvaluations, 2);
  CFakeSQLFilter clRefus(L"N");
  Intervalle(&clRefus, 1, 5);
  clRefus.m_bEvalue = false;
  m_pclAcces->vxSetFilter(&clRefus, false, false);
  EXPECT_TRUE(tabParcours().empty());
  EXPECT_GE(clRefus.m_nEvaluations, 5);
  // After a filter of the other key that browses it whole.
  CFakeSQLFilter clNom(L"NOM");
  m_pclAcces->vxSetFilter(&clNom, false, false);
  EXPECT_EQ(tabParcours(L"NOM"), (std::vector<std::string>{"E1", "E2", "E3", "E4", "E5"}));
  EXPECT_EQ(clNom.m_nEvaluations, 5);
  CFakeSQLFilter clApres(L"N");
  Intervalle(&clApres, 2, 3);
  m_pclAcces->vxSetFilter(&clApres, false, false);
  EXPECT_EQ(tabParcours(), (std::vector<std::string>{"E2", "E3"}));
  EXPECT_GE(clApres.m_nEvaluations, 2);
  // Released, the browse gives every record again.
  m_pclAcces->vxSetFilter(nullptr, false, false);
  EXPECT_EQ(tabParcours(), (std::vector<std::string>{"E1", "E2", "E3", "E4", "E5"}));
}

}  // namespace vj::test

namespace vj::test {

// The SQL library's record estimate of a key range, from the key's
// statistics on the real files.
TEST_F(TableAccesFiltreParcours, TheRecordsOfAKeyRangeComeFromTheKeysStatistics) {
  IDataAccess* pi = m_pclEcrivain;
  const CAny cl2 = AnyEntier32(2);
  const CAny cl4 = AnyEntier32(4);
  // No statistic yet: unknown.
  EXPECT_EQ(pi->xllStatNbRecordRange(L"N", &cl2, &cl4, false, false, false, false), -1);
  m_pclEcrivain->xHStatCalcule(L"N", 0, 0);
  // The key's tree estimates: each count at least the records in the
  // range, at most one more.
  const auto Entre = [](i64 n, i64 nExact) { return n >= nExact && n <= nExact + 1; };
  EXPECT_PRED2(Entre, pi->xllStatNbRecordRange(L"N", &cl2, &cl4, false, false, false, false), 3);
  EXPECT_PRED2(Entre, pi->xllStatNbRecordRange(L"N", &cl2, &cl2, false, false, false, false), 1);
  // Open sides; by the key's index as well.
  EXPECT_PRED2(Entre, pi->xllStatNbRecordRange(L"N", nullptr, &cl2, false, false, false, false), 2);
  EXPECT_PRED2(Entre, pi->xllStatNbRecordRange(L"N", &cl4, nullptr, false, false, false, false), 2);
  EXPECT_EQ(pi->xllStatNbRecordRange(L"N", nullptr, nullptr, false, false, false, false), 5);
  const u32 nN = 1;  // the item values follow the description
  ASSERT_EQ(m_pclEcrivain->pclGetNItemData(nN), m_pclEcrivain->pclGetItemData(L"N"));
  EXPECT_EQ(pi->vxllStatNbRecordRangeByIndice(nN, &cl2, &cl4, false, false, false, false),
            pi->xllStatNbRecordRange(L"N", &cl2, &cl4, false, false, false, false));
  // Bounds in the wrong order hold no record the tree can count.
  EXPECT_EQ(pi->xllStatNbRecordRange(L"N", &cl4, &cl2, false, false, false, false), -1);
}

// One value given for both bounds (an equality's, as the planner estimates
// it) counts as two copies of the value do, each side included or
// excluded, in either form.
TEST_F(TableAccesFiltreParcours, OneValueForBothBoundsCountsAsTwoCopiesOfIt) {
  IDataAccess* pi = m_pclEcrivain;
  m_pclEcrivain->xHStatCalcule(L"N", 0, 0);
  const auto Entre = [](i64 n, i64 nExact) { return n >= nExact && n <= nExact + 1; };
  for (int n : {0, 1, 3, 5, 6}) {
    const CAny cl = AnyEntier32(n);
    const CAny clMin = AnyEntier32(n);
    const CAny clMax = AnyEntier32(n);
    for (const bool bMinExclu : {false, true}) {
      for (const bool bMaxExclu : {false, true}) {
        for (const bool bFormeMax : {false, true}) {
          SCOPED_TRACE(testing::Message() << n << " " << bMinExclu << bMaxExclu << bFormeMax);
          EXPECT_EQ(pi->xllStatNbRecordRange(L"N", &cl, &cl, bMinExclu, bMaxExclu, false, bFormeMax),
                    pi->xllStatNbRecordRange(L"N", &clMin, &clMax, bMinExclu, bMaxExclu, false, bFormeMax));
        }
      }
    }
    // Both sides included: the value's one record (none outside 1 to 5),
    // at most one more; an excluded side leaves an empty range.
    EXPECT_PRED2(Entre, pi->xllStatNbRecordRange(L"N", &cl, &cl, false, false, false, false), n >= 1 && n <= 5 ? 1 : 0);
    EXPECT_EQ(pi->xllStatNbRecordRange(L"N", &cl, &cl, true, false, false, false), -1);
  }
}

}  // namespace vj::test

namespace vj::test {

// A search under the SQL library's filter: on the filter's key (or with its
// bounds kept, 0x4000) the record the value finds is tested and, refused,
// passed over as a browse of the key in the search's direction would; on
// another key it is not tested. E1..E5 hold N = 1..5.
TEST_F(TableAccesFiltreParcours, ASearchOnTheFilteredKeyTestsTheRecordsItFinds) {
  const struct {
    const char* pszNom;
    bool bAccepte;   // the filter's check of a record
    const wchar_t* pszCle;
    int nValeur;     // N, or the i of "Ei" for NOM
    u64 nOptions;
    const char* pszAttendu;  // "-" out of range
    bool bTrouve;
  } tab[] = {
      {"refused, from the first", false, L"N", 3, 0x3, "-", false},
      {"refused, from the last", false, L"N", 3, 0x1, "-", false},
      {"accepted", true, L"N", 3, 0x3, "E3", true},
      {"refused on another key", false, L"NOM", 3, 0x3, "E3", true},
      {"refused on another key with the bounds kept", false, L"NOM", 3, 0x4003, "-", false},
  };
  CItemData* pclN = m_pclAcces->pclGetItemData(L"N");
  for (const auto& st : tab) {
    SCOPED_TRACE(st.pszNom);
    CFakeSQLFilter clFiltre(L"N");
    Intervalle(&clFiltre, 1, 5);
    clFiltre.m_bEvalue = st.bAccepte;
    m_pclAcces->vxSetFilter(&clFiltre, false, false);
    m_pclAcces->SetFilterItems(pclN, pclN);
    if (std::wcscmp(st.pszCle, L"N") == 0) {
      m_pclAcces->xHRecherche(st.pszCle, &st.nValeur, 4, st.nOptions, 0);
    } else {
      const std::string s = "E" + std::to_string(st.nValeur);
      m_pclAcces->xHRecherche(st.pszCle, s.c_str(), static_cast<int>(s.size()), st.nOptions, 0);
    }
    const std::string sLu = m_pclAcces->bGetHEnDehors() ? std::string("-") : Nom(m_pclAcces->vpclGetCurrentRecord());
    EXPECT_EQ(sLu, st.pszAttendu);
    EXPECT_EQ(m_pclAcces->bGetHTrouve(), st.bTrouve);
    m_pclAcces->SetFilterItems(nullptr, nullptr);
    m_pclAcces->vxSetFilter(nullptr, false, false);
  }
}

// A search that only positions, on the filtered key: it reads the record
// for the test, and the current record keeps its values, taking only the
// number of the record found.
TEST_F(TableAccesFiltreParcours, ASearchThatOnlyPositionsReadsForTheFilterAndKeepsTheValues) {
  m_pclAcces->xHLit(1, 1, 0, false);
  ASSERT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "E3");
  CFakeSQLFilter clFiltre(L"N");
  Intervalle(&clFiltre, 1, 5);
  m_pclAcces->vxSetFilter(&clFiltre, false, false);
  CItemData* pclN = m_pclAcces->pclGetItemData(L"N");
  m_pclAcces->SetFilterItems(pclN, pclN);
  const int n = 5;
  m_pclAcces->xHRecherche(L"N", &n, 4, 0x2, 0);
  EXPECT_TRUE(m_pclAcces->bGetHTrouve());
  EXPECT_GE(clFiltre.m_nEvaluations, 1);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "E3");
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 3);
  m_pclAcces->SetFilterItems(nullptr, nullptr);
  m_pclAcces->vxSetFilter(nullptr, false, false);
}

}  // namespace vj::test
