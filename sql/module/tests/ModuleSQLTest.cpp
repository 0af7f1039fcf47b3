// The library as a loaded module: the version handshake, its objects by
// number, a start and an end that keep no count, and the notifications of
// Execution over the module base's start count.
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>

#include "db/items/CInfoType.h"
#include "include/IRequeteManager.h"
#include "include/ISQLFilter.h"
#include "include/ISQLFilterManager.h"
#include "include/ISqlSauve.h"
#include "include/IQBUtil.h"
#include "include/ISQLManager.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/Alea.h"
#include "sql/module/ModuleBase28.h"
#include "sql/parser/SectionCritique.h"
#include "tests/support/FakeGlobalFactory.h"
#include "util/errors/MessageResources.h"
#include "util/module/CBaseExecutionDLL.h"
#include "util/module/ModuleExports.h"

namespace vj {

namespace {

TEST(SQLHandshake, AnswersTheEngineAndTheNativeDriversOnly) {
  const struct {
    int nComposante;
    unsigned int nVersion;
    bool bResultat;
    int nEcrit;  // -1: nothing written
  } tab[] = {
      {7, 73, false, 74},  {7, 74, true, 74},   {7, 0, false, 74},    {15, 33, true, 33}, {15, 32, false, 33},
      {101, 40, true, 33}, {57, 34, true, 33},  {20, 99, false, -1},  {0, 99, false, -1}, {28, 99, false, -1},
  };
  for (const auto& c : tab) {
    int n = -1;
    EXPECT_EQ(exports::bDLLCompatible(c.nComposante, c.nVersion, &n), c.bResultat) << c.nComposante << " " << c.nVersion;
    EXPECT_EQ(n, c.nEcrit) << c.nComposante << " " << c.nVersion;
  }
  EXPECT_TRUE(exports::bDLLCompatible(7, 74, nullptr));
}

TEST(SQLObjects, TheSQLAndFilterManagersAreServedAndEachRequestMakesANewOne) {
  for (int n : {-1, 0, 5, 7, 29, 33, 60, 1000}) EXPECT_EQ(exports::pQueryProxy(n), nullptr) << n;
  // The query manager: a new one each time, its versions those the engine
  // asks for; AddRef keeps nothing alive, Release ends it.
  auto* piRequetes = static_cast<IRequeteManager*>(exports::pQueryProxy(30));
  auto* piRequetes2 = static_cast<IRequeteManager*>(exports::pQueryProxy(30));
  ASSERT_NE(piRequetes, nullptr);
  EXPECT_NE(piRequetes, piRequetes2);
  EXPECT_EQ(piRequetes->nGetVersion(), 2);
  EXPECT_EQ(piRequetes->nGetCompatSince(), 2);
  EXPECT_EQ(piRequetes->nGetDllNum(), 28);
  EXPECT_EQ(piRequetes->nVersion(), 1);
  EXPECT_EQ(piRequetes->AddRef(), 1);
  EXPECT_EQ(piRequetes->pQueryProxy(30), nullptr);
  piRequetes->Release();
  piRequetes2->Release();
  // The saved code object: a new one each time, released by its first
  // operation.
  auto* piSauve = static_cast<ISqlSauve*>(exports::pQueryProxy(6));
  auto* piSauve2 = static_cast<ISqlSauve*>(exports::pQueryProxy(6));
  ASSERT_NE(piSauve, nullptr);
  ASSERT_NE(piSauve2, nullptr);
  EXPECT_NE(piSauve, piSauve2);
  EXPECT_EQ(piSauve->nGetNbParam(), 0);
  EXPECT_STREQ(piSauve2->pszGetRequeteSQL(), L"");
  piSauve->Release();
  piSauve2->Release();
  // The filter manager: each filter it makes holds one reference for the
  // caller; the manager's Release ends it.
  auto* piFiltres = static_cast<ISQLFilterManager*>(exports::pQueryProxy(31));
  ASSERT_NE(piFiltres, nullptr);
  auto* piFiltres2 = static_cast<ISQLFilterManager*>(exports::pQueryProxy(31));
  ASSERT_NE(piFiltres2, nullptr);
  EXPECT_NE(piFiltres, piFiltres2);
  EXPECT_EQ(piFiltres2->Release(), 0);
  EXPECT_EQ(piFiltres->nGetVersion(), 1);
  EXPECT_EQ(piFiltres->nGetDllNum(), 28);
  EXPECT_EQ(piFiltres->nVersion(), 1);
  EXPECT_EQ(piFiltres->pQueryProxy(6), nullptr);
  ISQLFilter* piFiltre = piFiltres->piGetNewSQLFilter(nullptr, nullptr);
  ASSERT_NE(piFiltre, nullptr);
  EXPECT_EQ(piFiltre->nGetNbPlage(), 1);
  EXPECT_EQ(piFiltre->eGetOrder(), 1010);
  EXPECT_EQ(piFiltre->Release(), 0);
  piFiltre = piFiltres->piGetNewSQLFilter();
  ASSERT_NE(piFiltre, nullptr);
  EXPECT_EQ(piFiltre->Release(), 0);
  EXPECT_EQ(piFiltres->AddRef(), 1);
  EXPECT_EQ(piFiltres->Release(), 0);
  auto* pi1 = static_cast<ISQLManager*>(exports::pQueryProxy(32));
  auto* pi2 = static_cast<ISQLManager*>(exports::pQueryProxy(32));
  ASSERT_TRUE(pi1 != nullptr && pi2 != nullptr);
  EXPECT_NE(pi1, pi2);
  EXPECT_EQ(pi1->nGetVersion(), 2);
  EXPECT_EQ(pi1->nGetCompatSince(), 1);
  EXPECT_EQ(pi1->nGetDllNum(), 28);
  // AddRef keeps nothing alive: one Release each ends them (the leak check
  // sees any left).
  EXPECT_EQ(pi1->AddRef(), 1);
  EXPECT_EQ(pi1->Release(), 0);
  EXPECT_EQ(pi2->Release(), 0);
}

TEST(SQLObjects, DeclareProxyZeroesItsOutputs) {
  const STDeclareProxy* pExports = reinterpret_cast<const STDeclareProxy*>(1);
  const STDeclareProxy* pImports = reinterpret_cast<const STDeclareProxy*>(1);
  u16 nExports = 7;
  u16 nImports = 7;
  exports::DeclareProxy(&pExports, &nExports, &pImports, &nImports);
  EXPECT_EQ(pExports, nullptr);
  EXPECT_EQ(pImports, nullptr);
  EXPECT_EQ(nExports, 0);
  EXPECT_EQ(nImports, 0);
}

TEST(SQLStart, EveryStartMakesANewMutexTypeTableAndSeedAndTheEndUndoesThem) {
  std::srand(5);
  ASSERT_TRUE(exports::bInitLibrary(nullptr));
  std::recursive_mutex* pMutex = SectionCritique_pGet();
  CMapTypeRubrique* pTable = gpclMapType.load();
  ASSERT_TRUE(pMutex != nullptr && pTable != nullptr);
  EXPECT_TRUE(TYPERUB_bEstInit());
  u32 tabPremier[kALEA_NB_CASES];
  std::copy(std::begin(alea_tabMM), std::end(alea_tabMM), tabPremier);
  // A second start without an end runs every step again (the old objects
  // are let go: the leak check sees any kept).
  std::srand(6);
  ASSERT_TRUE(exports::bInitLibrary(nullptr));
  EXPECT_NE(SectionCritique_pGet(), nullptr);
  EXPECT_NE(SectionCritique_pGet(), pMutex);
  EXPECT_NE(gpclMapType.load(), pTable);
  EXPECT_TRUE(TYPERUB_bEstInit());
  EXPECT_FALSE(std::equal(std::begin(alea_tabMM), std::end(alea_tabMM), tabPremier));
  // The type table of the library names no type from the engine's
  // resources.
  const CInfoType* pst = nullptr;
  ASSERT_TRUE(TYPERUB_bGetType(2, &pst));
  EXPECT_EQ(pst->nTaille, 50);
  exports::TermLibrary();
  EXPECT_EQ(SectionCritique_pGet(), nullptr);
  EXPECT_FALSE(TYPERUB_bEstInit());
  EXPECT_FALSE(SectionCritique_bExecute([] { return true; }));
  // An end without a start ends nothing more.
  exports::TermLibrary();
  EXPECT_EQ(gpclExecutionDLL, nullptr);
}

TEST(SQLResources, MessagesLoadThroughCommandThreeAndNoMessageFileIsOpened) {
  wchar_t sz[256] = {};
  STCommandeRessource st{};
  st.dwTaille = sizeof(st);
  st.dwNumero = 8844;
  st.pszBuffer = sz;
  st.dwCapacite = 256;
  EXPECT_GT(exports::CommandeComposante(kCOMMANDE_CHARGE_TEXTE, reinterpret_cast<long>(&st)), 0);
  EXPECT_NE(std::wcsstr(sz, L"%d"), nullptr);
  EXPECT_GE(exports::CommandeComposante(kCOMMANDE_UTILISATION, 8844), 0);
  EXPECT_EQ(exports::CommandeComposante(kCOMMANDE_UTILISATION, 4242), -1);
  EXPECT_EQ(exports::CommandeComposante(kCOMMANDE_FICHIER_VJM, reinterpret_cast<long>(L"/nowhere.vjm")), 0);
  EXPECT_EQ(exports::CommandeComposante(99, 0), 0);
  EXPECT_EQ(exports::DLLRES_pLoadResourceModule(nullptr, 0, nullptr, nullptr), nullptr);
}

// The engine's utility object is the engine's that bound the library: the
// library's end drops it, and the next start takes the next engine's, as
// an application that unloads the engine and loads it again binds it; a
// start drops one left without an end.
TEST(SQLStart, TheEndDropsTheEnginesUtilityObjectAndTheNextStartTakesTheNext) {
  class CQBUtilNeutre final : public IQBUtil {};
  CQBUtilNeutre cl1;
  CQBUtilNeutre cl2;
  IQBUtil* piAvant = CSQLManager::ms_piQBUtil.exchange(nullptr);
  for (IQBUtil* pi : {static_cast<IQBUtil*>(&cl1), static_cast<IQBUtil*>(&cl2)}) {
    ASSERT_TRUE(exports::bInitLibrary(nullptr));
    auto* piManager = static_cast<ISQLManager*>(exports::pQueryProxy(kOBJETSQL_SQL_MANAGER));
    ASSERT_NE(piManager, nullptr);
    piManager->SetQBUtil(pi);
    piManager->Release();
    EXPECT_EQ(CSQLManager::s_piGetQBUtil(), pi);
    exports::TermLibrary();
    EXPECT_EQ(CSQLManager::s_piGetQBUtil(), nullptr);
  }
  // One left by a load that ended without the library's end is no
  // engine's of the next start.
  CSQLManager::ms_piQBUtil.store(&cl1);
  ASSERT_TRUE(exports::bInitLibrary(nullptr));
  EXPECT_EQ(CSQLManager::s_piGetQBUtil(), nullptr);
  exports::TermLibrary();
  CSQLManager::ms_piQBUtil.store(piAvant);
}

TEST(SQLStart, TheParseMutexIsRecursive) {
  ASSERT_TRUE(exports::bInitLibrary(nullptr));
  EXPECT_TRUE(SectionCritique_bExecute([] { return SectionCritique_bExecute([] { return true; }); }));
  EXPECT_FALSE(SectionCritique_bExecute([] { return false; }));
  exports::TermLibrary();
}


class SQLExecution : public testing::Test {
 protected:
  void TearDown() override {
    CInformationDLL::ms_piGlobalFactory = nullptr;
    while (gpclExecutionDLL != nullptr) exports::Execution(EXEC_TERMINE, nullptr);
    CBaseExecutionDLL::ms_nNbInitialisation = 0;
  }
  std::intptr_t nDemarre() {
    STInitDLL st{sizeof(STInitDLL), nullptr, 4, 0, nullptr};
    return exports::Execution(EXEC_INIT, &st);
  }
};

TEST_F(SQLExecution, TheObjectEndsAtTheEndThatMatchesTheLastStart) {
  EXPECT_EQ(nDemarre(), 1);
  CBaseExecutionDLL* pcl = gpclExecutionDLL;
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(nDemarre(), 1);
  EXPECT_EQ(gpclExecutionDLL, pcl);  // one object
  EXPECT_EQ(exports::Execution(EXEC_TERMINE, nullptr), 1);
  EXPECT_EQ(gpclExecutionDLL, pcl);
  EXPECT_EQ(exports::Execution(EXEC_TERMINE, nullptr), 1);
  EXPECT_EQ(gpclExecutionDLL, nullptr);
  // At count 0 the end still ends an object that exists.
  EXPECT_EQ(nDemarre(), 1);
  CBaseExecutionDLL::ms_nNbInitialisation = 0;
  EXPECT_EQ(exports::Execution(EXEC_TERMINE, nullptr), 1);
  EXPECT_EQ(gpclExecutionDLL, nullptr);
  EXPECT_EQ(exports::Execution(EXEC_TERMINE, nullptr), 1);
}

TEST_F(SQLExecution, TheOtherCodesAnswerAsTheModuleBaseDoes) {
  EXPECT_EQ(exports::Execution(EXEC_INIT_ANCIEN, nullptr), 0);
  EXPECT_EQ(exports::Execution(1234, nullptr), 0);
  EXPECT_EQ(exports::Execution(EXEC_INIT, nullptr), 0);
  // Dynamic types: 1 without a factory or below version 2; with one, 2
  // without the execution object, else the hook's success.
  const struct {
    int nVersion;  // 0: no factory
    bool bObjet;
    std::intptr_t nAttendu;
  } tab[] = {{0, false, 1}, {1, false, 1}, {2, false, 2}, {2, true, 1}, {3, true, 1}};
  for (const auto& c : tab) {
    test::CFakeGlobalFactoryVersion clFactory(c.nVersion);
    CInformationDLL::ms_piGlobalFactory = c.nVersion == 0 ? nullptr : &clFactory;
    if (c.bObjet && gpclExecutionDLL == nullptr) nDemarre();
    EXPECT_EQ(exports::Execution(EXEC_TYPES_DINO, nullptr), c.nAttendu) << c.nVersion << " " << c.bObjet;
    CInformationDLL::ms_piGlobalFactory = nullptr;
  }
  EXPECT_EQ(exports::Execution(EXEC_CHANGE_LANGUE, nullptr), 1);
  EXPECT_EQ(exports::Execution(EXEC_DESACTIVE_APPLICATION, nullptr), 1);
  EXPECT_EQ(exports::Execution(EXEC_REACTIVE_APPLICATION, nullptr), 1);
  EXPECT_EQ(exports::Execution(EXEC_DUMP_MEMOIRE, nullptr), 0);
}

}  // namespace

}  // namespace vj
