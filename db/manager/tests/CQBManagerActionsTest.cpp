// Server calls and window requests through the engine manager: handlers run
// on the main thread with the call's number and parameters; component calls
// go back to the event loop's caller; a window request of a secondary
// thread opens on the main thread, or is given up after its wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/context/CContext.h"
#include "db/files/CVJCache.h"
#include "db/manager/CActionClient.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "include/IActionVMInfo.h"
#include "include/IAppelMethode.h"
#include "include/IManagerVMServeurQB.h"
#include "include/IVMData.h"
#include "tests/support/FakeLibShop.h"
#include "util/errors/ModuleInfo.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

class CProcedureAction final : public IAppelMethode {
 public:
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  bool vbPossedeCode() const override { return true; }
  unsigned short vwGetTypeRetour() const override { return 50; }
  const wchar_t* vpszGetNom() const override { return L"SurAppel"; }
  std::atomic<int> m_nRef{0};
};

// Keeps the parameters pushed, the treatments run and the windows opened.
class CVMActions final : public CVMSansEffet {
 public:
  std::vector<int> tabEntiers;  // integer parameters pushed (-1 for others)
  std::vector<IAppelMethode*> tabExecutes;
  std::vector<int> tabNbParametres;
  std::vector<std::wstring> tabFenetres;
  int nAppelsDirects = 0;
  std::function<void()> fnPendantExecution;
  IQBContextExtended* piContexte = nullptr;  // the machine's engine context
  IQBContextExtended* piGetContexteQBDirect() override { return piContexte; }
  bool bPushParam(const CAny* pcl, CXError*) override {
    int n = -1;
    if (pcl->nGetINT(&n) != 0) n = -1;
    tabEntiers.push_back(n);
    return true;
  }
  bool bExecuteTraitement(IAppelMethode* pi, int nNbParam, CXError*, int) override {
    tabExecutes.push_back(pi);
    tabNbParametres.push_back(nNbParam);
    if (fnPendantExecution) fnPendantExecution();
    return true;
  }
  int nOuvreFenetre(const wchar_t* psz, _stINFORESOURCE*, signed char, int nNbParam, CXError*) override {
    if (fnPendantExecution) fnPendantExecution();
    tabFenetres.push_back(psz);
    tabNbParametres.push_back(nNbParam);
    return 0;
  }
  // The windows of an engine context's assistance.
  int nOuvreFenetreFilleEx(const wchar_t* psz, _stINFORESOURCE*, signed char, HWND__*, int nNbParam,
                           IQBContextExtended*, CXError*) override {
    tabFenetres.push_back(psz);
    tabNbParametres.push_back(nNbParam);
    return 0;
  }
  bool bAppelDirectFonctionComposante(int a, int b, int, int, CCompatAnsiUnicode::ECompatAnsiUnicode,
                                      CXError*) override {
    if (a == 0 && b == 17) ++nAppelsDirects;
    return true;
  }
};

// An engine context, which the machine sees as its engine context.
class CContexteMachine final : public CContext {
 public:
  CContexteMachine() : CContext(90) {}
  IQBContextExtended* pi() { return this; }
};

class CInfoAction final : public IActionVMInfo {
 public:
  unsigned int nNumero = 0;
  std::wstring sTexte;
  bool bTexte = false;
  int nEntier = -99;
  void SetNumero(unsigned int n) override { nNumero = n; }
  void SetTexte(const wchar_t* psz) override {
    sTexte = psz;
    bTexte = true;
  }
  void SetEntier(int n) override { nEntier = n; }
};

class CVMDataActions final : public IVMData {
 public:
  std::atomic<int> nActions12{0};
  int nOperationThread(unsigned int) override { return 0; }
  unsigned long dwActionGenerique(unsigned int nAction, unsigned long) override {
    if (nAction == 12) ++nActions12;
    return 0;
  }
};

// A machine for pool threads: counts the treatments it runs.
class CVMPool final : public CVMSansEffet {
 public:
  std::atomic<int> nParametres{0};
  std::atomic<int> nExecutes{0};
  std::atomic<std::thread::id> idThread{};
  bool bPushParam(const CAny*, CXError*) override {
    ++nParametres;
    return true;
  }
  bool bExecuteTraitement(IAppelMethode*, int, CXError*, int) override {
    idThread = std::this_thread::get_id();
    ++nExecutes;
    return true;
  }
};

class CPoolVMActions final : public IManagerVMServeurQB {
 public:
  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 0; }
  IVM* piInitThreadClient(IVM*, int) override { return &clVM; }
  void TermThread(IVM*) override {}
  void* piGetDynCompile(CXError*) override { return nullptr; }
  IVM* piGetThreadCourantClient() override { return &clVM; }
  void TermThreadCourantClient() override { ++nTerm; }
  CVMPool clVM;
  std::atomic<int> nTerm{0};
};

class QBManagerActions : public test::CAnySansMachine {
 protected:
  void SetUp() override {
    test::CAnySansMachine::SetUp();
    m_pclCacheAvant = CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = nullptr;
    ASSERT_TRUE(m_pclManager->bInit());
    m_pclManager->SetVMData(&m_clVMData);
  }
  void TearDown() override {
    m_pclManager.reset();
    CVJCacheAccess::mg_pclCache = m_pclCacheAvant;
    test::CAnySansMachine::TearDown();
  }
  CActionClient* pclAppel(unsigned int nNumero, std::vector<CAny> tab = {}) {
    auto* pcl = new CActionClient(nNumero);
    pcl->tabGetParametres() = std::move(tab);
    return pcl;
  }
  bool bGet(signed char* pbEncore = nullptr) {
    signed char b = 7;
    const bool bRep = m_pclManager->bGetAction(&m_clVM, &m_clInfo, &m_clErreur, &b);
    if (pbEncore != nullptr) *pbEncore = b;
    return bRep;
  }

  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  CVJCache* m_pclCacheAvant = nullptr;
  CVMActions m_clVM;
  CInfoAction m_clInfo;
  CVMDataActions m_clVMData;
  _CXErrorModule7 m_clErreur;
  CProcedureAction m_clProcedure;
};

TEST_F(QBManagerActions, EmptyQueueGivesNothing) {
  signed char b = 7;
  EXPECT_FALSE(bGet(&b));
  EXPECT_EQ(b, 0);
}

TEST_F(QBManagerActions, AProcedureHandlerRunsWithTheNumberThenTheParameters) {
  m_pclManager->HSurAppelServeur(500, nullptr, &m_clProcedure, 0);
  m_pclManager->AddActionClient(pclAppel(500, {test::AnyEntier(8, 41), test::AnyEntier(8, 42)}));
  m_pclManager->AddActionClient(pclAppel(500));
  EXPECT_EQ(m_clVMData.nActions12.load(), 2);  // the machine is told of each
  signed char b = 0;
  EXPECT_FALSE(bGet(&b));
  EXPECT_EQ(b, 1);  // one more waits
  ASSERT_EQ(m_clVM.tabExecutes.size(), 1u);
  EXPECT_EQ(m_clVM.tabExecutes[0], &m_clProcedure);
  EXPECT_EQ(m_clVM.tabNbParametres[0], 3);
  EXPECT_EQ(m_clVM.tabEntiers, (std::vector<int>{500, 41, 42}));
  EXPECT_FALSE(bGet(&b));
  EXPECT_EQ(b, 0);
  EXPECT_EQ(m_clVM.tabNbParametres[1], 1);
  EXPECT_EQ(m_clProcedure.m_nRef.load(), 1);  // the handler's only
  m_pclManager->HSurAppelServeur(500, nullptr, nullptr, 0);
  EXPECT_EQ(m_clProcedure.m_nRef.load(), 0);
}

TEST_F(QBManagerActions, AHandlerRunsWithItsCallersClientInformationInTheMachinesContext) {
  test::CFakeStrMemAlloc clAllocateur;  // the machine's, which the texts come from
  test::CInstalleStrMemAlloc clInstalle(&clAllocateur);
  CContexteMachine clContexte;
  CClientInfo clAvant;
  clAvant.SetTexte(0, L"local");
  clContexte.SwapClientInfo(&clAvant);
  m_clVM.piContexte = clContexte.pi();
  std::vector<std::wstring> tabVus;
  m_clVM.fnPendantExecution = [&] { tabVus.push_back(clContexte.clGetClientInfo().pszGetTexte(0)); };
  m_pclManager->HSurAppelServeur(500, nullptr, &m_clProcedure, 0);
  m_pclManager->HSurAppelServeur(501, L"FEN_APPEL", nullptr, 0);
  for (unsigned int nNumero : {500u, 501u}) {
    CActionClient* pcl = pclAppel(nNumero);
    pcl->clGetClientInfo().SetTexte(0, nNumero == 500 ? L"poste A" : L"poste B");
    m_pclManager->AddActionClient(pcl);
    EXPECT_FALSE(bGet());
    EXPECT_STREQ(clContexte.clGetClientInfo().pszGetTexte(0), L"local");  // swapped back
  }
  EXPECT_EQ(tabVus, (std::vector<std::wstring>{L"poste A", L"poste B"}));
  m_clVM.piContexte = nullptr;
  m_pclManager->HSurAppelServeur(500, nullptr, nullptr, 0);
}

TEST_F(QBManagerActions, AWindowHandlerOpensItsWindowWithTheParameters) {
  m_pclManager->HSurAppelServeur(501, L"FEN_APPEL", nullptr, 0);
  m_pclManager->AddActionClient(pclAppel(501, {test::AnyEntier(8, 7)}));
  EXPECT_FALSE(bGet());
  ASSERT_EQ(m_clVM.tabFenetres.size(), 1u);
  EXPECT_EQ(m_clVM.tabFenetres[0], L"FEN_APPEL");
  EXPECT_EQ(m_clVM.tabNbParametres[0], 2);
  EXPECT_EQ(m_clVM.tabEntiers, (std::vector<int>{501, 7}));
}

TEST_F(QBManagerActions, ComponentCallsWithoutHandlerGoToTheCaller) {
  const CXYString<wchar_t> sTexte(L"ouvre");
  m_pclManager->AddActionClient(
      pclAppel(CActionClient::kAPPEL_COMPOSANTE, {test::AnyTexte(sTexte), test::AnyEntier(8, 3)}));
  EXPECT_TRUE(bGet());
  EXPECT_EQ(m_clInfo.nNumero, CActionClient::kAPPEL_COMPOSANTE);
  EXPECT_EQ(m_clInfo.sTexte, L"ouvre");
  EXPECT_EQ(m_clInfo.nEntier, 3);
  // The direct form with a second parameter of 0 is the machine's.
  m_pclManager->AddActionClient(
      pclAppel(CActionClient::kAPPEL_COMPOSANTE_DIRECT, {test::AnyTexte(sTexte), test::AnyEntier(8, 0)}));
  EXPECT_FALSE(bGet());
  EXPECT_EQ(m_clVM.nAppelsDirects, 1);
  // Without parameters: the number alone.
  m_clInfo = CInfoAction();
  m_pclManager->AddActionClient(pclAppel(CActionClient::kAPPEL_COMPOSANTE_DIRECT));
  EXPECT_TRUE(bGet());
  EXPECT_EQ(m_clInfo.nNumero, CActionClient::kAPPEL_COMPOSANTE_DIRECT);
  EXPECT_FALSE(m_clInfo.bTexte);
  // Any other number without handler is dropped.
  m_pclManager->AddActionClient(pclAppel(777));
  EXPECT_FALSE(bGet());
  EXPECT_EQ(m_pclManager->nGetNbActionsEnAttente(), 0u);
}

TEST_F(QBManagerActions, AThreadHandlerRunsOnAPoolThreadWithAMachineOfTheServerPool) {
  test::CFakeLibShop clShop;
  CPoolVMActions clPool;
  clShop.Sert(IManagerVMServeurQB::kOBJET, 0, static_cast<IManagerVMServeurQB*>(&clPool));
  ILibShop* piShopAvant = CInformationDLL::ms_piLibShop;
  CInformationDLL::ms_piLibShop = &clShop;
  m_pclManager->xpclGetContext();  // the pool lives with the contexts
  m_pclManager->HSurAppelServeur(600, nullptr, &m_clProcedure, 1);
  m_pclManager->AddActionClient(pclAppel(600, {test::AnyEntier(8, 1)}));
  EXPECT_EQ(m_pclManager->nGetNbActionsEnAttente(), 0u);  // not for the main thread
  EXPECT_EQ(m_clVMData.nActions12.load(), 0);
  const auto tFin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (clPool.nTerm.load() == 0 && std::chrono::steady_clock::now() < tFin) std::this_thread::yield();
  EXPECT_EQ(clPool.clVM.nExecutes.load(), 1);
  EXPECT_EQ(clPool.clVM.nParametres.load(), 2);
  EXPECT_NE(clPool.clVM.idThread.load(), std::this_thread::get_id());
  EXPECT_EQ(clPool.nTerm.load(), 1);
  // Without a pool thread option the main thread runs it.
  m_pclManager->HSurAppelServeur(600, nullptr, &m_clProcedure, 0);
  m_pclManager->AddActionClient(pclAppel(600));
  EXPECT_EQ(m_pclManager->nGetNbActionsEnAttente(), 1u);
  EXPECT_FALSE(bGet());
  EXPECT_EQ(m_clVM.tabExecutes.size(), 1u);
  m_pclManager.reset();
  CInformationDLL::ms_piLibShop = piShopAvant;
}

TEST_F(QBManagerActions, ANestedCallGetsNothing) {
  m_pclManager->HSurAppelServeur(500, nullptr, &m_clProcedure, 0);
  m_pclManager->AddActionClient(pclAppel(500));
  m_pclManager->AddActionClient(pclAppel(500));
  bool bImbrique = true;
  signed char bEncoreImbrique = 7;
  bool bDejaImbrique = false;
  m_clVM.fnPendantExecution = [&] {
    if (bDejaImbrique) return;
    bDejaImbrique = true;
    bImbrique = m_pclManager->bGetAction(&m_clVM, &m_clInfo, &m_clErreur, &bEncoreImbrique);
  };
  EXPECT_FALSE(bGet());
  EXPECT_FALSE(bImbrique);
  EXPECT_EQ(bEncoreImbrique, 0);
  EXPECT_EQ(m_clVM.tabExecutes.size(), 1u);  // the nested call ran nothing
  EXPECT_EQ(m_pclManager->nGetNbActionsEnAttente(), 1u);
}

TEST_F(QBManagerActions, AWindowRequestOfASecondaryThreadOpensOnTheMainThread) {
  CContext* pcl = m_pclManager->xpclGetContext();
  _CXErrorModule7 clErreurDemande;
  std::atomic<bool> bOuverte{false};
  std::thread th([&] { bOuverte = pcl->bOpenWindow(L"FEN_DEMANDE", 1, nullptr, false, &clErreurDemande, 10000); });
  while (m_pclManager->nGetNbActionsEnAttente() == 0) std::this_thread::yield();
  EXPECT_FALSE(bGet());
  th.join();
  EXPECT_TRUE(bOuverte.load());
  ASSERT_EQ(m_clVM.tabFenetres.size(), 1u);
  EXPECT_EQ(m_clVM.tabFenetres[0], L"FEN_DEMANDE");
  // On the main thread it opens at once.
  EXPECT_TRUE(pcl->bOpenWindow(L"FEN_DIRECTE", 1, &m_clVM, true, &clErreurDemande));
  EXPECT_EQ(m_clVM.tabFenetres.size(), 2u);
}

// A requester whose wait timed out gives its request up, whatever the main
// thread did meanwhile: still queued, it is dropped there (false); taken,
// its end is awaited; done between the timeout and the giving up (the
// semaphore posted, the state "done"), it is done at once.
TEST(ActionClient, AWindowRequestGivenUpAfterItsTimeoutEndsInEveryState) {
  struct STCas {
    int eEtat;
    bool bPoste;      // the main thread posted the semaphore
    bool bFinPlusTard;  // the main thread ends it later
    bool bReponse;
  };
  const STCas tabCas[] = {
      {CActionClient::eETAT_ATTENTE, false, false, false},
      {CActionClient::eETAT_EN_COURS, false, true, true},
      {CActionClient::eETAT_FAIT, true, false, true},
  };
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(c.eEtat);
    CActionClient cl(nullptr, L"FEN", 0);
    cl.nEchangeEtat(c.eEtat);
    if (c.bPoste) cl.clGetSemaphore().release();
    std::future<bool> reponse = std::async(std::launch::async, [&] { return cl.bAbandonneOuAttendFin(); });
    if (c.bFinPlusTard) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      cl.clGetSemaphore().release();
      cl.nEchangeEtat(CActionClient::eETAT_FAIT);
    }
    if (reponse.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the requester never ends";
      std::_Exit(1);
    }
    EXPECT_EQ(reponse.get(), c.bReponse);
  }
}

TEST_F(QBManagerActions, AWindowRequestNotTakenInTimeIsGivenUpAndDroppedLater) {
  CContext* pcl = m_pclManager->xpclGetContext();
  _CXErrorModule7 clErreurDemande;
  bool bOuverte = true;
  std::thread th([&] { bOuverte = pcl->bOpenWindow(L"FEN_TARDIVE", 1, nullptr, false, &clErreurDemande, 30); });
  th.join();
  EXPECT_FALSE(bOuverte);
  EXPECT_EQ(clErreurDemande.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  EXPECT_EQ(m_pclManager->nGetNbActionsEnAttente(), 1u);
  EXPECT_FALSE(bGet());
  EXPECT_TRUE(m_clVM.tabFenetres.empty());  // never opened
  EXPECT_EQ(m_pclManager->nGetNbActionsEnAttente(), 0u);
}

}  // namespace

}  // namespace vj
