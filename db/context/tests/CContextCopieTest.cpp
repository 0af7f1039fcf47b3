// The copy of an engine context for another thread: a light copy keeps the
// settings alone, a full one the state of the last operations too; the
// engine manager's copy drives it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCopyContextInfo.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/files/CVJCache.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IQBManager.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

class ContextCopie : public test::CTestAllocateurCompte {
 protected:
  void SetUp() override {
    m_clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
    m_clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
    // A source whose last calls left their traces.
    STVariablesQB& st = m_pclSource->stGetVariablesQB();
    st.nEssaisBlocage = 7;
    st.nEssaisLecture = 8;
    st.n23 = 9;
    st.llLimiteReindexation = 500;
    st.nFenetreReindexation = 0;
    m_pclSource->FixeAutoCreateMode(true);
    st.nErreur = 10;  // 70010
    st.nDoublon = 1;
    st.llNumEnr = 5;
    st.nEnDehors = 0;
    st.nTrouve = 1;
    st.n2 = 'P';
    st.n49 = 3;
    st.nTransactionInterrompue = 2;
    ASSERT_EQ(st.s26.nAffecteConversion(L"CLIENT", -1), STRMEM_OK);
    ASSERT_EQ(m_pclSource->stGetUtilisateur().tabTexte[0].nAffecteConversion(L"ADMIN", -1), STRMEM_OK);
    _STVARSQLXX_55& stSQL = m_pclSource->stGetVarSQL();
    stSQL.nNbColonnes = 2;
    stSQL.tabTitres.xAjoute(CXYString<wchar_t>(L"NOM"));
    stSQL.tabTitres.xAjoute(CXYString<wchar_t>(L"VILLE"));
    m_pclSource->bHDebutVerrou();
  }
  void TearDown() override {
    m_pclCopie.reset();
    m_pclSource.reset();
    test::CTestAllocateurCompte::TearDown();
  }
  void Copie(unsigned int nOptions) { m_pclCopie->vxCopyContext(m_pclSource.get(), &m_clCopies, &m_clInfo, nOptions); }
  // The state of the last operations the copy holds.
  struct STEtatAttendu {
    u32 nErreur, nDoublon;
    i64 llNumEnr;
    u32 nEnDehors, nTrouve, n2;
    i32 n49, nTransactionInterrompue;
  };
  void VerifieEtat(const STEtatAttendu& stAttendu) {
    const STVariablesQB& st = m_pclCopie->stGetVariablesQB();
    EXPECT_EQ(st.nErreur, stAttendu.nErreur);
    EXPECT_EQ(st.nDoublon, stAttendu.nDoublon);
    EXPECT_EQ(st.llNumEnr, stAttendu.llNumEnr);
    EXPECT_EQ(st.nEnDehors, stAttendu.nEnDehors);
    EXPECT_EQ(st.nTrouve, stAttendu.nTrouve);
    EXPECT_EQ(st.n2, stAttendu.n2);
    EXPECT_EQ(st.n49, stAttendu.n49);
    EXPECT_EQ(st.nTransactionInterrompue, stAttendu.nTransactionInterrompue);
  }

  std::unique_ptr<CContext> m_pclSource = std::make_unique<CContext>(3);
  std::unique_ptr<CContext> m_pclCopie = std::make_unique<CContext>(4);
  CHashTableBounce m_clCopies{CQBManager::kTAILLE_TABLE_COPIES};
  CCopyContextInfo m_clInfo;
};

TEST_F(ContextCopie, ALightCopyKeepsTheSettingsAndStartsAfresh) {
  Copie(CQBManager::kCOPIE_LEGERE);
  const STVariablesQB& st = m_pclCopie->stGetVariablesQB();
  EXPECT_EQ(st.nEssaisBlocage, 7);
  EXPECT_EQ(st.nEssaisLecture, 8);
  EXPECT_EQ(st.n23, 9u);
  EXPECT_EQ(st.llLimiteReindexation, 500);
  EXPECT_EQ(st.nFenetreReindexation, 0u);
  EXPECT_TRUE(m_pclCopie->bAutoCreate());
  // No error, nothing untested, default variables.
  VerifieEtat({.nErreur = 0, .nDoublon = 0, .llNumEnr = 0, .nEnDehors = 1, .nTrouve = 0, .n2 = 65, .n49 = 100,
               .nTransactionInterrompue = -1});
  EXPECT_TRUE(st.s26.bEstVide());
  EXPECT_TRUE(m_pclCopie->stGetUtilisateur().tabTexte[0].bEstVide());
  EXPECT_EQ(m_pclCopie->stGetVarSQL().tabTitres.nGetNbElements(), 0);
  EXPECT_FALSE(m_pclCopie->bPeriodeVerrou());
  void* p = nullptr;
  ASSERT_TRUE(m_clCopies.bGetElement(m_pclSource.get(), &p, nullptr));
  EXPECT_EQ(p, m_pclCopie.get());
  EXPECT_EQ(m_clInfo.nGetInfo(nullptr, 3, 6), 0u);  // a light copy tells the servers nothing
}

TEST_F(ContextCopie, AFullCopyTakesTheStateOfTheLastOperations) {
  Copie(0);
  const STVariablesQB& st = m_pclCopie->stGetVariablesQB();
  const STVariablesQB& stSource = m_pclSource->stGetVariablesQB();
  EXPECT_EQ(st.nEssaisBlocage, 7);
  EXPECT_TRUE(m_pclCopie->bAutoCreate());
  VerifieEtat({.nErreur = 10, .nDoublon = 1, .llNumEnr = 5, .nEnDehors = 0, .nTrouve = 1, .n2 = 'P', .n49 = 3,
               .nTransactionInterrompue = 2});
  EXPECT_TRUE(m_pclCopie->bPeriodeVerrou());
  // Strings are shared, not copied.
  EXPECT_EQ(st.s26.pszGet(), stSource.s26.pszGet());
  EXPECT_STREQ(m_pclCopie->stGetUtilisateur().tabTexte[0].pszGet(), L"ADMIN");
  const _STVARSQLXX_55& stSQL = m_pclCopie->stGetVarSQL();
  EXPECT_EQ(stSQL.nNbColonnes, 2);
  ASSERT_EQ(stSQL.tabTitres.nGetNbElements(), 2);
  EXPECT_STREQ(stSQL.tabTitres[1].pszGet(), L"VILLE");
  // The copy information learns the pair of context ids; the map pairs
  // the source's SQL-function manager with the copy's.
  EXPECT_EQ(m_clInfo.nGetInfo(nullptr, 3, 6), 4u);
  void* p = nullptr;
  ASSERT_TRUE(m_clCopies.bGetElement(&m_pclSource->clGetSQLManager(), &p, nullptr));
  EXPECT_EQ(p, &m_pclCopie->clGetSQLManager());
  EXPECT_EQ(m_pclCopie->clGetSQLManager().pclGetContexte(), m_pclCopie.get());
  // The copy's own ODBC environment, made when it needs one.
  EXPECT_EQ(m_pclCopie->clGetSQLManager().hGetHandleODBC(), nullptr);
}

TEST_F(ContextCopie, ThePatchRegistersTheContextOnce) {
  CHashTableBounce clCopies(CQBManager::kTAILLE_TABLE_COPIES);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  m_pclCopie->vxPatchCopyContext(&clCopies, nullptr);
  void* p = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(m_pclCopie.get(), &p, nullptr));
  EXPECT_EQ(p, m_pclCopie.get());
  EXPECT_TRUE(clCopies.bGetElement(&m_pclCopie->clGetSQLManager(), nullptr, nullptr));
  m_pclCopie->vxPatchCopyContext(&clCopies, nullptr);  // already there: nothing more
  EXPECT_EQ(m_pclCopie->vxpclCopyContext(m_pclSource.get(), &clCopies, &m_clInfo, 0), nullptr);
}

TEST(ContextCopieManager, TheEngineManagersCopyDrivesIt) {
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;  // the manager makes its own
  CVJCacheAccess::mg_pclCache = nullptr;
  auto pclManager = std::make_unique<CQBManager>();
  CQBManager& clManager = *pclManager;
  ASSERT_TRUE(clManager.bInit());
  CContext* pclSource = clManager.xpclGetContext();
  pclSource->stGetVariablesQB().nEssaisLecture = 11;
  pclSource->stGetVariablesQB().nDoublon = 1;
  _CXErrorModule7 clErreur;
  CContext* pclLegere = clManager.xpclGetCopyOfContext(pclSource, CQBManager::kCOPIE_LEGERE, &clErreur);
  ASSERT_NE(pclLegere, nullptr);
  EXPECT_EQ(pclLegere->stGetVariablesQB().nEssaisLecture, 11);
  EXPECT_EQ(pclLegere->stGetVariablesQB().nDoublon, 0u);
  CContext* pclPleine = clManager.xpclGetCopyOfContext(pclSource, 0, &clErreur);
  ASSERT_NE(pclPleine, nullptr);
  EXPECT_EQ(pclPleine->stGetVariablesQB().nDoublon, 1u);
  EXPECT_NE(pclPleine->nGetNumero(), pclSource->nGetNumero());
  // The machine asks through the manager's interface: 32 a light copy, 31
  // a full one.
  IQBManager* piManager = &clManager;
  IQBContextExtended* pi = piManager->piGetCopyOfContext(pclSource, IQBManager::kCOPIE, &clErreur);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(static_cast<CContext*>(pi)->stGetVariablesQB().nDoublon, 1u);
  pi = piManager->piGetCopyOfContext(pclSource, IQBManager::kCOPIE_MODE_2, &clErreur);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(static_cast<CContext*>(pi)->stGetVariablesQB().nDoublon, 0u);
  EXPECT_EQ(clManager.nGetNbContextes(), 5u);
  pclManager.reset();
  CVJCacheAccess::mg_pclCache = pclCacheAvant;
}

// A call whose body raises that internal error number (0: none).
bool CtxCopieT_bAppel(CContext& cl, unsigned int nErreur) {
  CContext::STAppel st;
  return cl.bOperation(st, [nErreur](CContext::STAppel&) {
    if (nErreur != 0) xThrowError(2, 1, nErreur, L"Client");
    return true;
  });
}

TEST(ContextCopieManager, AFullCopyOfAnUntestedDuplicateFailsTheThreadsFirstCall) {
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = nullptr;
  auto pclManager = std::make_unique<CQBManager>();
  ASSERT_TRUE(pclManager->bInit());
  CContext* pclSource = pclManager->xpclGetContext();
  constexpr unsigned int kDOUBLON = 70907;  // 70010 for the program
  EXPECT_FALSE(CtxCopieT_bAppel(*pclSource, kDOUBLON));
  EXPECT_FALSE(pclSource->bErreurTestee(CContext::eGENRE_DOUBLON));
  _CXErrorModule7 clErreur;
  CContext* pclLegere = pclManager->xpclGetCopyOfContext(pclSource, CQBManager::kCOPIE_LEGERE, &clErreur);
  CContext* pclPleine = pclManager->xpclGetCopyOfContext(pclSource, 0, &clErreur);
  ASSERT_NE(pclLegere, nullptr);
  ASSERT_NE(pclPleine, nullptr);
  // The light copy starts with no error, every error tested.
  EXPECT_EQ(pclLegere->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_TRUE(CtxCopieT_bAppel(*pclLegere, 0));
  // The full one has the source's error and its untested duplicate.
  EXPECT_EQ(pclPleine->pclGetError()->nGetUserErrorCode(), 70010u);
  EXPECT_EQ(pclPleine->pclGetCurrentError(), pclPleine->pclGetContextError());
  EXPECT_FALSE(CtxCopieT_bAppel(*pclPleine, 0));
  EXPECT_EQ(pclPleine->pclGetError()->nGetDetailId(), 72307u);
  EXPECT_TRUE(CtxCopieT_bAppel(*pclPleine, 0));  // the call after runs
  pclManager.reset();
  CVJCacheAccess::mg_pclCache = pclCacheAvant;
}

// Two full copies of a context with its file open, each worked by its own
// thread at once: each adds its own records and reads them back by its
// key, nothing lost nor mixed; the source then reads them all, and the
// copies are let go before it.
class ContextCopieFils : public test::ContexteQB {
 protected:
  test::CFakeStrMemAlloc m_alloc;  // the texts of the values
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
};

TEST_F(ContextCopieFils, TwoThreadsEachOnItsCopyWriteAndReadTheFileAtOnce) {
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"Client", nullptr)) << nErreur();
  const auto bAjoute = [](CContext& cl, i64 nId, const std::string& sNom) {
    CAny clId = test::AnyEntier(9, static_cast<u64>(nId));
    CAny clNom = test::AnyTexte(CXYString<char>(sNom.c_str()));
    return cl.bHRAZ(L"Client", nullptr) && cl.bHSetItemValue(L"Client", L"IDClient", &clId, -1) &&
           cl.bHSetItemValue(L"Client", L"Nom", &clNom, -1) && cl.bHAjoute(L"Client", 0);
  };
  // The name in the current record of the file on that context.
  const auto sNomCourant = [](CContext& cl) {
    CDataAccess* pcl = cl.pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client");
    const CRecord* pclEnr = pcl->vpclGetCurrentRecord();
    const char* p =
        reinterpret_cast<const char*>((*pclEnr)[pcl->pclGetItemData(L"Nom")->pclGetItem()->nGetOffset(0)]);
    return std::string(p, strnlen(p, 30));
  };
  ASSERT_TRUE(bAjoute(ctx(), 1000, "source")) << nErreur();
  // Each copy made as the engine manager makes it, with its own table of
  // copied objects.
  std::unique_ptr<CContext> tabCopies[2];
  for (int f = 0; f < 2; ++f) {
    tabCopies[f] = std::make_unique<CContext>(static_cast<unsigned int>(f + 2));
    CHashTableBounce clCopies(CQBManager::kTAILLE_TABLE_COPIES);
    clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
    clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
    CCopyContextInfo clInfo;
    ASSERT_NO_THROW(tabCopies[f]->vxCopyContext(&ctx(), &clCopies, &clInfo, 0));
    ASSERT_NO_THROW(tabCopies[f]->vxPatchCopyContext(&clCopies, nullptr));
  }
  constexpr int kPAR_FIL = 150;
  int tabEchecs[2] = {0, 0};
  std::vector<std::thread> tabFils;
  for (int f = 0; f < 2; ++f) {
    tabFils.emplace_back([&, f] {
      CContext& cl = *tabCopies[f];
      for (int i = 0; i < kPAR_FIL; ++i) {
        const std::string sNom = std::to_string(f) + "-" + std::to_string(i);
        if (!bAjoute(cl, (f + 1) * 10000 + i, sNom)) {
          ++tabEchecs[f];
          continue;
        }
        // Read back by its number, on this copy alone.
        CDataAccess* pclAcces = cl.pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client");
        const i64 nNumero = pclAcces->vllGetOriginalRecNum(pclAcces->vpclGetCurrentRecord());
        if (!cl.bHLit(L"Client", nNumero, 0) || sNomCourant(cl) != sNom) ++tabEchecs[f];
      }
    });
  }
  for (std::thread& cl : tabFils) cl.join();
  EXPECT_EQ(tabEchecs[0], 0);
  EXPECT_EQ(tabEchecs[1], 0);
  for (std::unique_ptr<CContext>& pcl : tabCopies) pcl.reset();
  std::set<std::string> setNoms;
  for (bool b = ctx().bHLitPremier(L"Client", L"IDClient", 0); b; b = ctx().bHLitSuivant(L"Client", L"IDClient", 0))
    setNoms.insert(sNomCourant(ctx()));
  std::set<std::string> setAttendus{"source"};
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < kPAR_FIL; ++i) setAttendus.insert(std::to_string(f) + "-" + std::to_string(i));
  EXPECT_EQ(setNoms, setAttendus);
}

// A copy of the context for another thread uses the source's tables: a
// deletion of the file by either is refused while the other has it (71303,
// a lock error), and the copy goes on writing it from its thread; once the
// copy is let go, the source's deletion takes the files.
TEST_F(ContextCopieFils, ADeletionBesideACopyForAnotherThreadThatUsesTheFileIsRefused) {
  ASSERT_TRUE(ctx().bHCreationSiInexistant(L"Client", nullptr)) << nErreur();
  const auto bAjoute = [](CContext& cl, i64 nId) {
    CAny clId = test::AnyEntier(9, static_cast<u64>(nId));
    return cl.bHRAZ(L"Client", nullptr) && cl.bHSetItemValue(L"Client", L"IDClient", &clId, -1) &&
           cl.bHAjoute(L"Client", 0);
  };
  ASSERT_TRUE(bAjoute(ctx(), 1)) << nErreur();
  auto pclCopie = std::make_unique<CContext>(2u);
  {
    CHashTableBounce clCopies(CQBManager::kTAILLE_TABLE_COPIES);
    clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
    clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
    CCopyContextInfo clInfo;
    ASSERT_NO_THROW(pclCopie->vxCopyContext(&ctx(), &clCopies, &clInfo, 0));
    ASSERT_NO_THROW(pclCopie->vxPatchCopyContext(&clCopies, nullptr));
  }
  unsigned int nErreurCopie = 0;
  bool bAjouteCopie = false;
  bool bBlocageCopie = false;
  std::thread clFil([&] {
    if (!pclCopie->bHSupprimeFichier(L"", L"Client")) nErreurCopie = pclCopie->pclGetContextError()->nGetDetailId();
    // A lock error, which the program tests as any other.
    bool bBlocage = false;
    bBlocageCopie = pclCopie->bHErreurBlocage(&bBlocage) && bBlocage;
    bAjouteCopie = bAjoute(*pclCopie, 2);
  });
  clFil.join();
  EXPECT_EQ(nErreurCopie, 71303u);
  EXPECT_TRUE(bBlocageCopie);
  EXPECT_TRUE(bAjouteCopie);
  EXPECT_FALSE(ctx().bHSupprimeFichier(L"", L"Client"));
  EXPECT_EQ(nErreurLevee(), 71303u);
  bool bBlocage = false;
  EXPECT_TRUE(ctx().bHErreurBlocage(&bBlocage));
  EXPECT_TRUE(bBlocage);
  EXPECT_TRUE(std::filesystem::exists(m_clDossier.A("client.fic")));
  pclCopie.reset();
  long long n = -1;
  EXPECT_TRUE(ctx().bHNbEnr(&n, L"Client", 0)) << nErreurLevee();
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(ctx().bHSupprimeFichier(L"", L"Client")) << nErreurLevee();
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("client.fic")));
}

}  // namespace

}  // namespace vj
