// The engine manager binds the SQL library, checked once at version 74 and
// given the engine's utility object, and keeps the Unicode manager it asks
// the library shop for.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"

#include <cwchar>
#include <string>

#include "db/manager/CQBManager.h"
#include "db/manager/CQBUtil.h"
#include "db/manager/tests/ModulesQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "include/IAppelMethode.h"
#include "include/IGestionnaireXML.h"
#include "include/IManagerVMServeurQB.h"
#include "include/IQBForNA.h"
#include "include/IRequeteManager.h"
#include "include/ISQLManager.h"
#include "util/any/CAny.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CLibShop.h"
#include "util/strings/CXYString.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/FakeSQL.h"
#include "tests/support/FakeUnicodeManager.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

// Object 32 of the real library, through a relay that counts what the
// engine hands it.
class CSQLManagerRelais final : public ISQLManager {
 public:
  explicit CSQLManagerRelais(ISQLManager* pi) : m_pi(pi) {}
  ~CSQLManagerRelais() override { m_pi->Release(); }
  int nGetVersion() override { return m_pi->nGetVersion(); }
  int nGetCompatSince() override { return m_pi->nGetCompatSince(); }
  int nGetDllNum() override { return m_pi->nGetDllNum(); }
  int Release() override { return ++m_nReleases, 0; }
  int AddRef() override { return m_pi->AddRef(); }
  void* pQueryProxy(int n) override { return m_pi->pQueryProxy(n); }
  int nVersion() override { return m_pi->nVersion(); }
  void SetQBUtil(IQBUtil* pi) override {
    ++m_nSetQBUtil;
    m_piQBUtil = pi;
    m_pi->SetQBUtil(pi);
  }
  ISQLParserInformation* piGetNewSQLParserInformation() override { return m_pi->piGetNewSQLParserInformation(); }
  void SetExceptionInstanceDataMgr(void* p) override { m_pi->SetExceptionInstanceDataMgr(p); }
  ISQLManager* m_pi;
  IQBUtil* m_piQBUtil = nullptr;
  int m_nSetQBUtil = 0;
  int m_nReleases = 0;
};

class LiaisonModules : public test::ModulesQB<> {
 protected:
  CQBManager m_clManager;
};

TEST_F(LiaisonModules, TheSQLLibraryIsCheckedOnceAndGivenTheUtilityObject) {
  test::CFakeSQL clSQL(m_clShop, 74);
  ASSERT_NE(clSQL.h(), nullptr);
  IQBManager* pi = &m_clManager;
  CXError e(&gstMyModuleInfo7);
  EXPECT_EQ(pi->vpGetSQLInterface(7, &e), nullptr);  // no such object
  EXPECT_FALSE(m_clManager.bSQLLie());
  // The first request binds: the real library passes the check at 74 and
  // its SQL manager is asked once for the utility object.
  auto* piReel = static_cast<ISQLManager*>(reinterpret_cast<void* (*)(int)>(dlsym(clSQL.h(), "pQueryProxy"))(32));
  ASSERT_NE(piReel, nullptr);
  CSQLManagerRelais clRelais(piReel);
  m_clShop.Sert(ISQLManager::kOBJET, ISQLManager::kCOMPOSANTE, static_cast<ISQLManager*>(&clRelais));
  const int nAvant = m_clShop.m_nDemandes;
  void* p = pi->vpGetSQLInterface(5, &e);
  EXPECT_EQ(p, static_cast<ISqlAnalyse*>(&clSQL.m_clAnalyse));
  pi->vFreeSQLInterface(5, p);
  EXPECT_TRUE(m_clManager.bSQLLie());
  EXPECT_EQ(m_clShop.m_nDemandes, nAvant + 2);  // the SQL manager, then object 5
  const struct {
    int nType;
    void* pAttendu;
  } tab[] = {
      {6, static_cast<ISqlSauve*>(&clSQL.m_clSauve)},
      {30, static_cast<IRequeteManager*>(&clSQL.m_clRequetes)},
      {31, static_cast<ISQLFilterManager*>(&clSQL.m_clFiltres)},
  };
  for (const auto& c : tab) {
    p = pi->vpGetSQLInterface(c.nType, &e);
    EXPECT_EQ(p, c.pAttendu) << c.nType;
    pi->vFreeSQLInterface(c.nType, p);
  }
  EXPECT_EQ(m_clShop.m_nDemandes, nAvant + 5);  // bound once
  EXPECT_EQ(clRelais.m_nSetQBUtil, 1);
  EXPECT_EQ(clRelais.m_piQBUtil, static_cast<IQBUtil*>(&m_clUtil));
  EXPECT_EQ(clRelais.m_nReleases, 1);
  m_clShop.Retire(ISQLManager::kOBJET, ISQLManager::kCOMPOSANTE);
  // Object 32 is the library's own: a new one each time, which the engine
  // gives back.
  auto* piManager = static_cast<ISQLManager*>(pi->vpGetSQLInterface(32, &e));
  ASSERT_NE(piManager, nullptr);
  EXPECT_EQ(piManager->nGetDllNum(), 28);
  EXPECT_EQ(piManager->nGetVersion(), 2);
  auto* piAutre = static_cast<ISQLManager*>(pi->vpGetSQLInterface(32, &e));
  EXPECT_NE(piAutre, piManager);
  pi->vFreeSQLInterface(32, piManager);
  pi->vFreeSQLInterface(32, piAutre);
  EXPECT_EQ(clSQL.m_clAnalyse.m_nReleases, 1);
  EXPECT_EQ(clSQL.m_clSauve.m_nReleases, 1);
  EXPECT_EQ(clSQL.m_clRequetes.m_nReleases, 1);
  EXPECT_EQ(clSQL.m_clFiltres.m_nReleases, 1);
  // What the SQL library gets back: the manager and its ids.
  EXPECT_EQ(m_clUtil.wMergeKeyType(0x12, 0x21), 0x33);
  EXPECT_TRUE(m_clUtil.bKLFunctionAllowed());
}

TEST_F(LiaisonModules, TheFirstRequestHasTheMachinesShopLoadTheSQLLibrary) {
  // The shop binds the library to the machine library's calculations.
  void* hMachine = test::CMachineCalculTest::s_hMachine();
  ASSERT_NE(hMachine, nullptr);
  CChargeurDLL::s_Init(static_cast<HINSTANCE__*>(hMachine));
  {
    CLibShop clShop(3, 17, nullptr);
    const std::string sChemin = VJ_SQL_PATH;
    const std::string sRepertoire = sChemin.substr(0, sChemin.rfind('/'));
    clShop.SetCheminDLL(std::wstring(sRepertoire.begin(), sRepertoire.end()).c_str());
    CInformationDLL::ms_piLibShop = &clShop;
    EXPECT_EQ(clShop.hGetDllInstanceSansChargement(28), nullptr);
    CXError e(&gstMyModuleInfo7);
    auto* pi = static_cast<ISQLManager*>(m_clManager.pGetSQLInterface(32, &e));
    ASSERT_NE(pi, nullptr) << e.pszGetUserMessage();
    EXPECT_NE(clShop.hGetDllInstanceSansChargement(28), nullptr);
    EXPECT_TRUE(m_clManager.bSQLLie());  // passed the check at 74, given the utility object
    EXPECT_EQ(pi->nGetDllNum(), 28);
    EXPECT_EQ(pi->nGetVersion(), 2);
    m_clManager.FreeSQLInterface(32, pi);
    // The query manager, at the version the engine asks for.
    auto* piRequetes = static_cast<IRequeteManager*>(m_clManager.pGetSQLInterface(30, &e));
    ASSERT_NE(piRequetes, nullptr) << e.pszGetUserMessage();
    EXPECT_EQ(piRequetes->nGetDllNum(), 28);
    EXPECT_EQ(piRequetes->nGetVersion(), 2);
    m_clManager.FreeSQLInterface(30, piRequetes);
    CInformationDLL::ms_piLibShop = &m_clShop;
  }
  CChargeurDLL::s_Term();
}

TEST_F(LiaisonModules, ALibraryThatDoesNotFitIsRefused) {
  const struct {
    int nForme;
    const wchar_t* pszPoint;
    bool bMessage;
  } tab[] = {{73, L"IEVJQB=57.3", false}, {0, L"IEVJQB=57.4", true}};
  for (const auto& c : tab) {
    CQBManager cl;
    test::CFakeSQL clSQL(m_clShop, c.nForme);
    ASSERT_NE(clSQL.h(), nullptr);
    CXError e(&gstMyModuleInfo7);
    EXPECT_EQ(cl.pGetSQLInterface(30, &e), nullptr);
    EXPECT_EQ(e.nGetUserErrorCode(), 72337u) << c.nForme;
    EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), c.pszPoint), nullptr) << e.pszGetDebugMessage();
    // The text names the library refused first, then the engine.
    EXPECT_NE(std::wcsstr(e.pszGetUserMessage(), L"vj210sql.dylib cannot be used by vj210qb.dylib"), nullptr)
        << e.pszGetUserMessage();
    EXPECT_FALSE(cl.bSQLLie());
    try {
      cl.xpGetSQLInterface(32);
      FAIL();
    } catch (const CXError& x) {
      EXPECT_EQ(x.nGetUserErrorCode(), 72337u);
      EXPECT_NE(std::wcsstr(x.pszGetDebugMessage(), L"IEVJQB=10.9"), nullptr);
    }
  }
  // A library the shop cannot load.
  m_clShop.SetModule(28, nullptr);
  CXError e(&gstMyModuleInfo7);
  EXPECT_EQ(m_clManager.pGetSQLInterface(32, &e), nullptr);
  EXPECT_FALSE(m_clManager.bSQLLie());
}

TEST_F(LiaisonModules, TheUnicodeManagerIsAskedOnceAndKept) {
  IQBManager* pi = &m_clManager;
  EXPECT_EQ(pi->vpiGetUnicodeManager(), nullptr);
  try {
    m_clManager.xpiGetUnicodeManager();
    FAIL();
  } catch (const CXError& x) {
    EXPECT_EQ(x.nGetUserErrorCode(), 72353u);
  }
  test::CFakeUnicodeManager clUnicode;
  m_clShop.Sert(76, 59, static_cast<IUnicodeManager*>(&clUnicode));
  const int nAvant = m_clShop.m_nDemandes;
  EXPECT_EQ(pi->vpiGetUnicodeManager(), &clUnicode);
  EXPECT_EQ(m_clUtil.piGetUnicodeManager(), nullptr);  // no running manager
  EXPECT_EQ(m_clManager.xpiGetUnicodeManager(), &clUnicode);
  EXPECT_EQ(m_clShop.m_nDemandes, nAvant + 1);
  m_clShop.Retire(76, 59);
}

TEST_F(LiaisonModules, TheUtilityObjectReachesTheRunningManager) {
  EXPECT_EQ(m_clUtil.piGetQBManager(), nullptr);
  CQBManager* pclAvant = gpclQBManager;
  gpclQBManager = &m_clManager;
  int n = 0;
  EXPECT_EQ(m_clUtil.piGetQBManager(), static_cast<IQBManager*>(&m_clManager));
  const unsigned int nId = m_clUtil.dwGetIdFromObject(&n, 4);
  EXPECT_EQ(m_clManager.xpGetObjectFromId(nId, 4), &n);
  m_clUtil.RemoveId(0);
  m_clUtil.RemoveId(nId);
  EXPECT_EQ(test::nErreurDe([&] { m_clManager.xpGetObjectFromId(nId, 4); }), 72357u);
  gpclQBManager = pclAvant;
}

TEST_F(LiaisonModules, DefaultExpressionsAskTheQueryManagerAndGiveItBack) {
  IQBForNA* pi = &m_clManager;
  CAny clValeur = test::AnyEntier(8, 42);
  CXError e(&gstMyModuleInfo7);
  // Without the SQL library: no expression, and the error says why.
  m_clShop.SetModule(28, nullptr);
  EXPECT_FALSE(pi->vbParseDefaultExpression(CXYString<wchar_t>(L"1+1"), 8, clValeur, e));
  EXPECT_EQ(e.nGetUserErrorCode(), 70199u);
  test::CFakeSQL clSQL(m_clShop, 74);
  CXError e2(&gstMyModuleInfo7);
  EXPECT_FALSE(pi->vbParseDefaultExpression(CXYString<wchar_t>(L"1+1"), 8, clValeur, e2));
  EXPECT_EQ(clSQL.m_clRequetes.m_nReleases, 1);
  EXPECT_EQ(clValeur.nGetType(), CAny().nGetType());  // emptied
}

TEST_F(LiaisonModules, AConstantDefaultExpressionGivesItsValue) {
  test::CFakeRequeteManager clRequetes;
  IQBForNA* pi = &m_clManager;
  CXError e(&gstMyModuleInfo7);
  CAny clValeur = test::AnyEntier(8, 42);
  ASSERT_TRUE(pi->vbParseDefaultExpression(CXYString<wchar_t>(L"0"), 8, clValeur, e));
  EXPECT_EQ(clValeur.nGetType(), 8);
  EXPECT_EQ(test::Lit<int>(clValeur), 0);
  EXPECT_EQ(clRequetes.m_nAppels, 1);
  EXPECT_EQ(clRequetes.m_nOptions, 0);
  EXPECT_FALSE(clRequetes.m_bAvecAcces);
  // Not a constant, or an evaluation that fails: an expression, no value.
  clRequetes.m_stProchaine.bConstante = false;
  clValeur = test::AnyEntier(8, 42);
  EXPECT_TRUE(pi->vbParseDefaultExpression(CXYString<wchar_t>(L"NOM"), 8, clValeur, e));
  EXPECT_EQ(clValeur.nGetType(), CAny().nGetType());
  clRequetes.m_stProchaine.bConstante = true;
  clRequetes.m_stProchaine.bEvalue = false;
  EXPECT_TRUE(pi->vbParseDefaultExpression(CXYString<wchar_t>(L"1/0"), 8, clValeur, e));
  EXPECT_EQ(clValeur.nGetType(), CAny().nGetType());
  // A text that does not compile.
  clRequetes.m_stProchaine.bCompile = false;
  clRequetes.m_stProchaine.nErreur = 72326;
  EXPECT_FALSE(pi->vbParseDefaultExpression(CXYString<wchar_t>(L"(("), 8, clValeur, e));
  EXPECT_EQ(clRequetes.m_nVivantes, 0);  // every expression given back
}

class CXMLEssai final : public IGestionnaireXML {
 public:
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  INoeudXML* vpiChargeDocument(const char*, int, int, CXError*) override { return nullptr; }
  int m_nRef = 1;
};

TEST_F(LiaisonModules, TheXMLManagerIsAskedAndGivenBack) {
  CXError e(&gstMyModuleInfo7);
  EXPECT_EQ(CQBManager::pGetXMLInterface(IGestionnaireXML::kOBJET, &e), nullptr);  // none served
  CXMLEssai clXML;
  m_clShop.Sert(IGestionnaireXML::kOBJET, IGestionnaireXML::kCOMPOSANTE, static_cast<IGestionnaireXML*>(&clXML));
  void* p = CQBManager::pGetXMLInterface(IGestionnaireXML::kOBJET, &e);
  EXPECT_EQ(p, static_cast<IGestionnaireXML*>(&clXML));
  EXPECT_EQ(m_clShop.m_sDernierNom, L"GestionnaireXML");
  CQBManager::FreeXMLInterface(IGestionnaireXML::kOBJET, p);
  EXPECT_EQ(clXML.m_nRef, 0);
  EXPECT_EQ(CQBManager::pGetXMLInterface(2, &e), nullptr);
  EXPECT_EQ(CQBManager::pGetVMProjetInterface(4, &e), nullptr);
}

class CPoolVMEssai final : public IManagerVMServeurQB {
 public:
  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 0; }
  IVM* piInitThreadClient(IVM* piAppelant, int nNumero) override {
    ++m_nInit;
    m_nDernierNumero = nNumero;
    return piAppelant == nullptr ? m_piVM : nullptr;
  }
  void TermThread(IVM*) override {}
  void* piGetDynCompile(CXError*) override {
    ++m_nDynCompile;
    return m_pDynCompile;
  }
  IVM* piGetThreadCourantClient() override { return m_piVM; }
  void TermThreadCourantClient() override { ++m_nTerm; }
  IVM* m_piVM = reinterpret_cast<IVM*>(&m_nInit);
  void* m_pDynCompile = &m_nTerm;
  int m_nInit = 0;
  int m_nDernierNumero = -1;
  int m_nDynCompile = 0;
  int m_nTerm = 0;
};

TEST_F(LiaisonModules, TheMachinesServerPoolIsAskedOnceAndKept) {
  CQBManager* pclAvant = gpclQBManager;
  gpclQBManager = &m_clManager;
  CXError e(&gstMyModuleInfo7);
  // No pool yet: the utility object says so in the error.
  EXPECT_EQ(m_clUtil.piGetDynCompile(&e), nullptr);
  EXPECT_EQ(e.nGetUserErrorCode(), 70199u);
  EXPECT_EQ(m_clUtil.piGetIVMCouranteClient(nullptr), nullptr);
  m_clUtil.ReleaseIVMCouranteCliente();
  CPoolVMEssai clPool;
  m_clShop.Sert(IManagerVMServeurQB::kOBJET, 0, static_cast<IManagerVMServeurQB*>(&clPool));
  const int nAvant = m_clShop.m_nDemandes;
  EXPECT_EQ(static_cast<void*>(m_clUtil.piGetDynCompile(nullptr)), clPool.m_pDynCompile);
  EXPECT_EQ(static_cast<void*>(m_clUtil.piGetDynCompile(nullptr)), clPool.m_pDynCompile);
  EXPECT_EQ(clPool.m_nDynCompile, 1);
  EXPECT_EQ(m_clUtil.piGetIVMCouranteClient(nullptr), clPool.m_piVM);
  EXPECT_EQ(clPool.m_nDernierNumero, 0);
  m_clUtil.ReleaseIVMCouranteCliente();
  EXPECT_EQ(clPool.m_nTerm, 1);
  EXPECT_EQ(m_clShop.m_nDemandes, nAvant + 1);
  m_clShop.Retire(IManagerVMServeurQB::kOBJET, 0);
  gpclQBManager = pclAvant;
}

class CProcedureSurAppel final : public IAppelMethode {
 public:
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  bool vbPossedeCode() const override { return true; }
  unsigned short vwGetTypeRetour() const override { return 50; }
  const wchar_t* vpszGetNom() const override { return L"SurAppel"; }
  int m_nRef = 0;
};

TEST(ServerCalls, AHandlerHoldsAProcedureOrAWindow) {
  CProcedureSurAppel clProc;
  {
    CQBManager cl;
    cl.HSurAppelServeur(12, nullptr, &clProc, 1);
    IAppelMethode* pi = nullptr;
    std::wstring sFenetre;
    bool bThread = false;
    ASSERT_TRUE(cl.bGetSurAppel(12, &pi, &sFenetre, &bThread));
    EXPECT_EQ(pi, &clProc);
    EXPECT_TRUE(bThread);
    EXPECT_EQ(clProc.m_nRef, 1);
    // A window for the same number lets the procedure go.
    cl.HSurAppelServeur(12, L"FEN_Message", nullptr, 0);
    ASSERT_TRUE(cl.bGetSurAppel(12, &pi, &sFenetre, &bThread));
    EXPECT_EQ(pi, nullptr);
    EXPECT_EQ(sFenetre, L"FEN_Message");
    EXPECT_FALSE(bThread);
    EXPECT_EQ(clProc.m_nRef, 0);
    cl.HSurAppelServeur(12, nullptr, &clProc, 0);
    EXPECT_EQ(clProc.m_nRef, 1);
    cl.HSurAppelServeur(13, nullptr, &clProc, 0);
    EXPECT_EQ(clProc.m_nRef, 2);
    // Neither: the handler goes.
    cl.HSurAppelServeur(12, nullptr, nullptr, 0);
    EXPECT_FALSE(cl.bGetSurAppel(12, nullptr, nullptr, nullptr));
    EXPECT_EQ(clProc.m_nRef, 1);
  }
  EXPECT_EQ(clProc.m_nRef, 0);  // the manager's end releases the rest
}

TEST_F(LiaisonModules, TheLanguageReachesTheManagerThroughItsInterface) {
  IQBManager* pi = &m_clManager;
  pi->ChangeNation(5);
  EXPECT_EQ(m_clManager.nGetNation(), 5);
  EXPECT_EQ(m_clManager.nGetNbChangeNation(), 1);
}

}  // namespace

}  // namespace vj
