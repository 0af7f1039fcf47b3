// The parameter records of the context's queries, and the values a compiled
// query is given.
#include <gtest/gtest.h>

#include <memory>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/query/CQueryParametersValue.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/MachineConversionLiee.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

// An opened access that is a snapshot of the context.
class CTMPInstantane final : public CDataAccess {
 public:
  using CDataAccess::CDataAccess;
  bool vbSnapShot() const override { return true; }
};

class ParametresRequetes : public testing::Test {
 protected:
  CContext m_clContexte{1};
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
};

}  // namespace

TEST(QueryParametersValue, MarksFollowSettingPreparingAndReading) {
  auto* pcl = new CQueryParametersValue(L"REQ");
  pcl->AddRef();
  const CAny clDix = test::AnyEntier32(10);
  // Created on demand: old, so nothing changed yet.
  ASSERT_NE(pcl->xpclGetParameterValue(L"pA", true), nullptr);
  EXPECT_TRUE(pcl->xpclGetParameterValue(L"pA", false)->bEstNull());
  EXPECT_FALSE(pcl->bQueryInParametersHaveChanged());
  pcl->xSetParameterValue(L"Pa", &clDix);  // case ignored: the same parameter
  EXPECT_EQ(pcl->dwGetNbParameter(), 1u);
  EXPECT_TRUE(pcl->bQueryInParametersHaveChanged());
  EXPECT_STREQ(pcl->pszUnknownParamExist(), L"pA");
  EXPECT_NE(pcl->vpclGetParameterValueAndSetKnown(L"PA"), nullptr);
  EXPECT_EQ(pcl->pszUnknownParamExist(), nullptr);
  pcl->SetQueryExecuted(true);
  EXPECT_FALSE(pcl->bQueryInParametersHaveChanged());
  // A null value keeps the parameter and clears its old mark.
  pcl->xSetParameterValue(L"pa", nullptr);
  EXPECT_TRUE(pcl->xpclGetParameterValue(L"pa", false)->bEstNull());
  EXPECT_TRUE(pcl->bQueryInParametersHaveChanged());
  EXPECT_EQ(pcl->xeParameterType(L"absent", false, 2), 0u);
  EXPECT_FALSE(pcl->bParameterExist(L"absent"));
  pcl->SetQueryPrepared(true);
  pcl->DeleteOldParam();
  EXPECT_EQ(pcl->dwGetNbParameter(), 0u);
  // The drivers' count keeps it alive past the engine's last release.
  pcl->ExternalAddRef();
  EXPECT_EQ(pcl->dwRelease(), 0);
  EXPECT_STREQ(pcl->pszGetQueryName(), L"REQ");
  EXPECT_EQ(pcl->nExternalRelease(), 0);
}

TEST_F(ParametresRequetes, AParameterOfAnUnknownNameMakesARecordOneOfASnapshotIsRefused) {
  const CAny clValeur = test::AnyEntier32(7);
  m_pclTM->xSetQueryParameterValue(L"ReqInconnue", L"p1", &clValeur);
  EXPECT_TRUE(m_pclTM->bQueryParametersExists(L"REQINCONNUE"));
  EXPECT_TRUE(m_pclTM->bQueryParametersExists(L"reqinconnue", L"P1"));

  auto* pclVue = new CTMPInstantane(L"MaVue", nullptr, &m_clContexte);
  m_pclTM->__xAddOpenedDataAccess(pclVue);
  const test::STErreurDe st = test::stErreurDe([&] { m_pclTM->xSetQueryParameterValue(L"MaVue", L"p1", &clValeur); });
  EXPECT_EQ(st.nCode, 71712u);
  EXPECT_FALSE(m_pclTM->bQueryParametersExists(L"MaVue"));
  // So is an opened table.
  m_pclTM->__xAddOpenedDataAccess(new CDataAccess(L"UneTable", nullptr, &m_clContexte));
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xSetQueryParameterValue(L"UneTable", L"p1", &clValeur); }), 71712u);
}

TEST_F(ParametresRequetes, APreparedQueryTakesOnlyItsOwnParameters) {
  const CAny clValeur = test::AnyEntier32(1);
  m_pclTM->xSetQueryParameterValue(L"R", L"p1", &clValeur);
  m_pclTM->SetQueryPrepared(L"R", true);
  EXPECT_EQ(test::nErreurDe([&] { m_pclTM->xSetQueryParameterValue(L"R", L"p2", &clValeur); }), 71703u);
  m_pclTM->xSetQueryParameterValue(L"R", L"P1", &clValeur);
  EXPECT_TRUE(m_pclTM->bQueryPrepared(L"r"));
}

TEST_F(ParametresRequetes, ReadingAParameterWithoutValueGivesANullValueAndMarksItKnown) {
  CQueryParametersValue* pcl = m_pclTM->xpclGetQueryParameterValue(L"R", true);
  pcl->xeParameterType(L"p", true, CQueryParametersValue::kTYPE_ENTREE);
  CAny clSortie = test::AnyEntier32(3);
  m_pclTM->xGetQueryParameterValue(L"R", L"p", &clSortie, false, true);
  EXPECT_EQ(clSortie.nGetTypeCode(), 0);
  EXPECT_TRUE(clSortie.bEstNull());
  EXPECT_EQ(pcl->pszUnknownParamExist(), nullptr);
  const test::STErreurDe st = test::stErreurDe([&] { m_pclTM->xGetQueryParameterValue(L"R", L"q", &clSortie, true, true); });
  EXPECT_EQ(st.nCode, 71703u);
  EXPECT_EQ(m_pclTM->dwGetNativeQueryId(L"absente"), 0u);
  EXPECT_EQ(m_pclTM->pclGetNativeQueryConnection(L"absente"), nullptr);
  EXPECT_TRUE(m_pclTM->bQueryInParametersHaveChanged(L"absente", true));
  m_pclTM->DeleteQueryParametersValue(L"r");
  EXPECT_FALSE(m_pclTM->bQueryParametersExists(L"R"));
}

class ParametresRequetesConvertis : public test::CTestMachineConversion {
 protected:
  CContext m_clContexte{1};
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
};

TEST_F(ParametresRequetesConvertis, GivenValuesReachTheSQLLibraryInTheTypesItTakes) {
  // A date (type 24) becomes ANSI text; a null value becomes empty, then
  // ANSI text too; an integer stays, and a null integer goes empty, of no
  // type, as a value the SQL library takes as none.
  CAny tab[4];
  tab[0] = test::AnyEntier32(5);
  const wchar_t szDate[] = L"20261220";
  tab[1] = test::AnyNatif(24, szDate);
  tab[2].SetNull(true);
  tab[3] = test::AnyEntier32(9);
  tab[3].SetNull(true);
  int n = 4;
  CAny* pValeurs = nullptr;
  m_pclTM->__xGetQueryParam(L"R", &pValeurs, nullptr, &n, tab);
  ASSERT_NE(pValeurs, nullptr);
  std::unique_ptr<CAny[]> clGarde(pValeurs);
  EXPECT_EQ(pValeurs[0].nGetTypeCode(), 8);
  EXPECT_EQ(pValeurs[1].nGetTypeCode(), 19);
  EXPECT_EQ(pValeurs[2].nGetTypeCode(), 19);
  EXPECT_FALSE(pValeurs[2].bEstNull());
  EXPECT_EQ(pValeurs[3].nGetTypeCode(), 0);
  EXPECT_FALSE(pValeurs[3].bEstNull());
}

}  // namespace vj

#include "db/manager/CQBManager.h"
#include "db/manager/tests/ModulesQBTest.h"
#include "db/module/ModuleBase7.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/FakeSQL.h"

namespace vj {

namespace {

// A compiled query whose parameter names the SQL library's saved-query
// object reads, run by the scripted query manager.
class ParametresRequeteCompilee : public test::ModulesQBManager<test::CTestMachineConversion> {
 protected:
  CContext m_clContexte{1};
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
};

}  // namespace

TEST_F(ParametresRequeteCompilee, AStoredDateParameterReachesTheSQLLibraryAsANSIText) {
  test::CFakeSQL clSQL(m_clShop, 74);
  ASSERT_NE(clSQL.h(), nullptr);
  clSQL.m_clSauve.m_tabParametres = {L"pDate", L"pNombre"};
  test::CFakeRequeteManager clRequetes;
  const wchar_t szDate[] = L"20261220";
  const CAny clDate = test::AnyNatif(24, szDate);
  const CAny clNombre = test::AnyEntier32(12);
  m_pclTM->xSetQueryParameterValue(L"ReqClients", L"pdate", &clDate);
  m_pclTM->xSetQueryParameterValue(L"ReqClients", L"PNOMBRE", &clNombre);
  CSimpleBuffer clCompile;
  EXPECT_EQ(m_pclTM->xpclInitUserQuery(L"ReqClients", nullptr, 0, &clCompile, 1, 0, nullptr, nullptr, nullptr),
            nullptr);
  ASSERT_EQ(clRequetes.m_tabAppelsRequetes.size(), 1u);
  const test::STAppelRequetes& st = clRequetes.m_tabAppelsRequetes[0];
  EXPECT_TRUE(st.bCompile);
  ASSERT_EQ(st.tabTypes.size(), 2u);
  EXPECT_EQ(st.tabTypes[0], 19);
  EXPECT_EQ(st.tabTypes[1], 8);
  ASSERT_EQ(clSQL.m_clSauve.m_tabLus.size(), 1u);
  EXPECT_EQ(clSQL.m_clSauve.m_tabLus[0], L"ReqClients");
  EXPECT_EQ(clSQL.m_clSauve.m_nReleases, 1);
  // After the run the values are emptied and the query is executed.
  EXPECT_TRUE(m_pclTM->bQueryExecuted(L"reqclients"));
  CAny clLu;
  m_pclTM->xGetQueryParameterValue(L"ReqClients", L"pDate", &clLu, false, false);
  EXPECT_TRUE(clLu.bEstNull());
  // A parameter given that the query does not read fails the next run.
  m_pclTM->xSetQueryParameterValue(L"ReqClients", L"pInconnu", &clNombre);
  const test::STErreurDe stErreur = test::stErreurDe(
      [&] { m_pclTM->xpclInitUserQuery(L"ReqClients", nullptr, 0, &clCompile, 1, 0, nullptr, nullptr, nullptr); });
  EXPECT_EQ(stErreur.nCode, 71703u);
  EXPECT_EQ(clRequetes.m_tabAppelsRequetes.size(), 1u);
}

}  // namespace vj

namespace vj {

TEST_F(ParametresRequeteCompilee, APreloadedCompiledQueryRunsInThePreloadModeAndForgetsItsValues) {
  test::CFakeSQL clSQL(m_clShop, 74);
  clSQL.m_clSauve.m_tabParametres = {L"p"};
  test::CFakeRequeteManager clRequetes;
  const CAny clValeur = test::AnyEntier32(3);
  m_pclTM->xSetQueryParameterValue(L"ReqStock", L"p", &clValeur);
  CSimpleBuffer clCompile;
  m_pclTM->xPreloadQuery(L"ReqStock", &clCompile, 0, nullptr);
  ASSERT_EQ(clRequetes.m_tabAppelsRequetes.size(), 1u);
  EXPECT_EQ(clRequetes.m_tabAppelsRequetes[0].nMode, CTableManager::kREQ_PRECHARGEMENT);
  EXPECT_EQ(clRequetes.m_tabAppelsRequetes[0].tabTypes, std::vector<int>{8});
  // No access came back (a statement without result set): nothing preloads.
  EXPECT_FALSE(m_pclTM->bPreloadRunning());
  CAny clLu;
  m_pclTM->xGetQueryParameterValue(L"ReqStock", L"p", &clLu, false, false);
  EXPECT_TRUE(clLu.bEstNull());
}

}  // namespace vj

#include "include/ISqlSauve.h"

namespace vj {

// The real saved form of the SQL library reads a buffer it wrote: the
// engine gives each parameter it names the value the context holds.
TEST_F(ParametresRequeteCompilee, ACompiledQueryOfTheRealSQLLibraryNamesItsParameters) {
  test::CFakeSQL clSQL(m_clShop, 74, true);
  ASSERT_TRUE(clSQL.bDemarree());
  auto pQueryProxy = reinterpret_cast<void* (*)(int)>(dlsym(clSQL.h(), "pQueryProxy"));
  ASSERT_NE(pQueryProxy, nullptr);
  auto* piSauve = static_cast<ISqlSauve*>(pQueryProxy(ISqlSauve::kOBJET));
  ASSERT_NE(piSauve, nullptr);
  ASSERT_TRUE(piSauve->bAddSQLString(L"SELECT * FROM Stock WHERE Ref = {pRef} AND Qte > {pQte}"));
  ASSERT_TRUE(piSauve->bAddParameter(L"pRef", 33));
  ASSERT_TRUE(piSauve->bAddParameter(L"pQte", 50));
  CSimpleBuffer clCompile;
  ASSERT_TRUE(piSauve->bFillSvgBuffer(&clCompile));
  piSauve->Release();

  test::CFakeRequeteManager clRequetes;
  const CAny clRef = test::AnyTexte(L"A-12");
  const CAny clQte = test::AnyEntier32(4);
  m_pclTM->xSetQueryParameterValue(L"ReqStock", L"PREF", &clRef);
  m_pclTM->xSetQueryParameterValue(L"ReqStock", L"pqte", &clQte);
  EXPECT_EQ(m_pclTM->xpclInitUserQuery(L"ReqStock", nullptr, 0, &clCompile, 1, 0, nullptr, nullptr, nullptr),
            nullptr);
  ASSERT_EQ(clRequetes.m_tabAppelsRequetes.size(), 1u);
  EXPECT_EQ(clRequetes.m_tabAppelsRequetes[0].tabTypes, (std::vector<int>{16, 8}));
  // A buffer that is none: the library's error reaches the caller.
  CSimpleBuffer clFaux("\x03\x00\x03\x00\x01\x02", 6);
  const test::STErreurDe stErreur = test::stErreurDe(
      [&] { m_pclTM->xpclInitUserQuery(L"ReqStock", nullptr, 0, &clFaux, 1, 0, nullptr, nullptr, nullptr); });
  EXPECT_EQ(stErreur.nCode, 28000001u);
}

}  // namespace vj
