// The end of a context that ran SQL text through the SQL library's own
// query manager: every query it executed goes with it, whatever the
// program did with the query before (read it, closed it, ran it again,
// closed its analysis as the machine does at its end). A view left behind
// is a ring (its items point back at it) that only the leak checker's scan
// of stale stacks may hide: each view's description is held by the test,
// and the view's end is seen as the test's reference left alone on it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/RequeteManagerReel.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

constexpr int kFRS_CLIENTS = 1000;  // enough for the view's fill to run on its worker
constexpr int kFRS_MODE = 0x40;     // the text wide
constexpr const wchar_t* kFRS_SELECT = L"SELECT IDClient, Nom FROM Client";

class FinRequetesSQL : public test::ContexteQB {
 protected:
  void SetUp() override {
    test::ContexteQB::SetUp();
    ASSERT_TRUE(m_clSQL.bPret());
    for (int i = 1; i <= kFRS_CLIENTS; ++i) {
      CAny clId = test::AnyEntier(9, static_cast<u64>(i));
      CAny clNom = test::AnyTexte(CXYString<char>(("N" + std::to_string(i)).c_str()));
      ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
      ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"IDClient", &clId, -1)) << nErreurLevee();
      ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"Nom", &clNom, -1)) << nErreurLevee();
      ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << i << " " << nErreurLevee();
    }
  }
  void TearDown() override {
    m_pclContexte.reset();
    for (CTableDesc* pcl : m_tabDescriptions) pcl->dwRelease();
  }
  // The query of that name executed; its view's description held by the
  // test.
  void Execute(const wchar_t* pszNom) {
    ASSERT_TRUE(ctx().bHExecuteRequeteSQL(pszNom, nullptr, kFRS_MODE, kFRS_SELECT)) << nErreurLevee();
    CDataAccess* pcl = ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(pszNom);
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->nGetClesRegistre(), 1);  // its name alone
    EXPECT_TRUE(pcl->bReferenceRegistre());
    CTableDesc* pclDesc = pcl->pclGetTableDesc();
    ASSERT_NE(pclDesc, nullptr);
    pclDesc->dwAddRef();
    m_tabDescriptions.push_back(pclDesc);
  }
  // The records of the query, read from the first to the end.
  int nLit(const wchar_t* pszNom) {
    int n = 0;
    bool bDehors = !ctx().bHLitPremier(pszNom, L"IDClient", 0);
    while (!bDehors && n <= kFRS_CLIENTS) {
      ++n;
      ctx().bHLitSuivant(pszNom, L"IDClient", 0);
      if (!ctx().bHEnDehors(&bDehors, pszNom)) return -1;
    }
    return n;
  }
  // The views whose description someone besides the test still holds.
  int nVuesVivantes() const {
    int n = 0;
    for (const CTableDesc* pcl : m_tabDescriptions) n += pcl->dwGetRefCount() > 1 ? 1 : 0;
    return n;
  }

  test::CMachineCalculTest m_clMachine;
  test::CRequeteManagerReel m_clSQL;
  std::vector<CTableDesc*> m_tabDescriptions;
};

// What the program does with its query QS before the context ends, and
// how many of its views are left alive just before the end.
TEST_F(FinRequetesSQL, EveryExecutedQueryGoesWithItsContextWhateverTheProgramDidWithIt) {
  const struct {
    const char* pszCas;
    std::function<void()> fn;
    int nVivantes;
  } kCas[] = {
      {"executed", [this] { Execute(L"QS"); }, 1},
      {"read to its end",
       [this] {
         Execute(L"QS");
         EXPECT_EQ(nLit(L"QS"), kFRS_CLIENTS);
       },
       1},
      // The language's close of a query leaves it open under its name.
      {"closed by the language",
       [this] {
         Execute(L"QS");
         EXPECT_TRUE(ctx().bHFerme(L"QS"));
       },
       1},
      {"read, then every file closed",
       [this] {
         Execute(L"QS");
         EXPECT_EQ(nLit(L"QS"), kFRS_CLIENTS);
         EXPECT_TRUE(ctx().bHFerme(L"*"));
       },
       1},
      {"closed as a data source",
       [this] {
         Execute(L"QS");
         EXPECT_TRUE(ctx().bCloseDataSource(L"QS"));
       },
       0},
      {"run again under its name",
       [this] {
         Execute(L"QS");
         Execute(L"QS");
         EXPECT_EQ(nLit(L"QS"), kFRS_CLIENTS);
       },
       1},
      {"its analysis closed, as the machine ends its side",
       [this] {
         Execute(L"QS");
         Execute(L"QT");
         EXPECT_TRUE(ctx().bHTermineContexteVM());
       },
       0},
  };
  for (const auto& c : kCas) {
    SCOPED_TRACE(c.pszCas);
    if (m_pclContexte == nullptr) {
      m_pclContexte = std::make_unique<CContext>(1);
      PrepareContexte(*m_pclContexte, 1, L"a.vjd");
    }
    c.fn();
    EXPECT_EQ(nVuesVivantes(), c.nVivantes);
    // The end as the bridge's and the host's release of a context make it.
    m_pclContexte.reset();
    // A view left would outlive its context: the next case is not run.
    ASSERT_EQ(nVuesVivantes(), 0);
    for (CTableDesc* pcl : m_tabDescriptions) pcl->dwRelease();
    m_tabDescriptions.clear();
  }
}

}  // namespace

}  // namespace vj
