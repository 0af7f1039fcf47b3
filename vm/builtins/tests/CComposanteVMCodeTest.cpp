// Dynamic code and procedure built-ins: Compile's two results and its
// non-fatal error, the option of ChargeProcedure, and the library-file and
// program-end built-ins that forward to the execution context and the main
// machine.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeCompilateur.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CLibShop.h"
#include "vm/objects/CServicesValeurVM.h"
#include "tests/support/FakeValeursMachine.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

using ComposanteVM = test::ComposanteVM;

// The main machine with the compiler stand-in served to it.
class CMainVMCompilateur : public test::CFakeMainVM {
 public:
  IComposanteCompilateur* vpiGetComposanteCompilateur(CXError*) override { return &m_clComposante; }
  test::CFakeComposanteCompilateur m_clComposante;
};

class CodeVM : public ComposanteVM {
 protected:
  void SetUp() override {
    ComposanteVM::SetUp();
    m_pclAvant = gpclMainVM;
    gpclMainVM = &m_clMain;
    m_clMain.m_pclLibShop = &clShop();
    m_vm = std::make_unique<test::CVMTenue>(m_env.pclCreeProjet());
    m_st.piVM = m_vm->pcl();
  }
  void TearDown() override {
    (*m_vm)->DepileVersNiveau(0);
    m_vm.reset();
    m_clMain.__TermDynCompile();
    m_clMain.m_pclLibShop = nullptr;
    gpclMainVM = m_pclAvant;
    ComposanteVM::TearDown();
  }
  static CLibShop& clShop() {
    static CLibShop* pcl = new CLibShop(3, 17, &CGestComposante::s_clGet());
    return *pcl;
  }
  CVM* vm() const { return m_vm->pcl(); }

  CMainVM* m_pclAvant = nullptr;
  CMainVMCompilateur m_clMain;
  std::unique_ptr<test::CVMTenue> m_vm;
  STKLAppel m_st;
  test::CInstalleServicesValeur m_installeServices{&gclServicesValeurVM};
};

TEST_F(CodeVM, CompilingWrongCodeGivesTheTextNoProcedureAndANonFatalError) {
  // The call's result slot, then its argument.
  vm()->pclEmpileNiveau()->__Vide();
  ASSERT_TRUE(vm()->bPushStringW(L"code faux"));
  m_st.nNbParametre = 1;
  const wchar_t* pszCode = L"code faux";
  std::vector<STArgumentStub> tab = {stElement(&pszCode)};
  AppelleAvec("Compile", tab, &m_st);
  EXPECT_EQ(m_pcl->pclGetError()->nGetUserErrorCode(), 1054u);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  CSLevel* pclResultat = vm()->pclGetNiveau(2);
  ASSERT_NE(pclResultat, nullptr);
  ASSERT_EQ(pclResultat->wGetTypeMasque(), CSLevel::kTYPE_MULTI_TYPE);
  ASSERT_EQ(pclResultat->nGetCompte(), 2);
  auto* tabValeur = static_cast<CSLevel*>(pclResultat->pGetPointeur());
  ASSERT_EQ(tabValeur[0].wGetTypeMasque(), 16);
  EXPECT_STREQ(static_cast<const wchar_t*>(tabValeur[0].pGetPointeur()), L"erreur de compilation");
  EXPECT_EQ(tabValeur[1].wGetType() & 0xFF, CObjetProcedure::kTYPE_PROCEDURE);
  EXPECT_EQ(tabValeur[1].pGetPointeur(), nullptr);
}

TEST_F(CodeVM, LoadingAnUnknownProcedureIsFatalOnlyWithTheOption) {
  const wchar_t* pszNom = L"ProcedureInconnue";
  std::vector<STArgumentStub> tab = {stElement(&pszNom), stConstante(0)};
  EXPECT_EQ(AppelleAvec("ChargeProcedure", tab, &m_st).m_nScalaire, 0u);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  m_pcl->RAZError();
  tab[1] = stConstante(1);
  AppelleAvec("ChargeProcedure", tab, &m_st);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_3);
}

TEST_F(CodeVM, AMissingLibraryFileAnswersMinusOneAndANonFatalError) {
  const wchar_t* pszChemin = L"/nulle/part/ABSENT.VJL";
  std::vector<STArgumentStub> tab = {stElement(&pszChemin)};
  const CResultatStub cl = AppelleAvec("ChargeVJL", tab, &m_st);
  EXPECT_EQ(static_cast<i32>(cl.m_nScalaire), -1);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
}

TEST_F(CodeVM, TheProgramEndsWithItsTextsJoinedAndTheFinalFlag) {
  ASSERT_TRUE(vm()->bPushStringW(L"a"));
  ASSERT_TRUE(vm()->bPushStringW(L"b"));
  ASSERT_TRUE(vm()->bPushBoolean(true));
  m_st.nNbParametre = 3;
  std::vector<STArgumentStub> tab;
  AppelleAvec("FinProgramme", tab, &m_st);
  ASSERT_EQ(m_clMain.m_tabMessageFin.size(), 1u);
  EXPECT_EQ(m_clMain.m_tabMessageFin[0].first, L"a\r\nb");
  EXPECT_EQ(m_clMain.m_tabMessageFin[0].second, 1);
  EXPECT_FALSE(m_clMain.m_tabFinProgramme[0]);
  // A restart: an empty message and the restart request.
  Appelle("RelanceProgramme", {0}, &m_st);
  ASSERT_EQ(m_clMain.m_tabMessageFin.size(), 2u);
  EXPECT_EQ(m_clMain.m_tabMessageFin[1].first, L"");
  EXPECT_TRUE(m_clMain.m_tabFinProgramme[1]);
}

TEST_F(CodeVM, ALongProgramEndMessageIsTheTextsJoinedInOrder) {
  // Many texts, long texts, and an empty one among them: the message is
  // every text in order with CR LF between, the last boolean the option.
  struct STCas {
    int nTextes;
    int nLongueur;
  };
  const STCas tab[] = {{1, 200000}, {400, 1000}, {1000, 3}};
  std::size_t nFin = 0;
  for (const STCas& c : tab) {
    SCOPED_TRACE(c.nTextes);
    vm()->DepileVersNiveau(0);
    // As many texts as the machine's stack holds, the option slot kept.
    ASSERT_LT(c.nTextes + 8, vm()->pclGetFinPile() - vm()->pclGetSommetPile());
    std::wstring sAttendu;
    for (int i = 0; i < c.nTextes; ++i) {
      std::wstring s = i == c.nTextes / 2 && c.nTextes > 1 ? L"" : std::wstring(c.nLongueur, static_cast<wchar_t>(L'a' + i % 26));
      if (!s.empty()) s += std::to_wstring(i);
      ASSERT_TRUE(vm()->bPushStringW(s.c_str()));
      if (i > 0) sAttendu += L"\r\n";
      sAttendu += s;
    }
    ASSERT_TRUE(vm()->bPushBoolean(false));
    m_st.nNbParametre = c.nTextes + 1;
    std::vector<STArgumentStub> tabArg;
    AppelleAvec("FinProgramme", tabArg, &m_st);
    ASSERT_EQ(m_clMain.m_tabMessageFin.size(), nFin + 1);
    EXPECT_TRUE(m_clMain.m_tabMessageFin[nFin].first == sAttendu);
    EXPECT_EQ(m_clMain.m_tabMessageFin[nFin].first.size(), sAttendu.size());
    EXPECT_EQ(m_clMain.m_tabMessageFin[nFin].second, 0);
    ++nFin;
  }
}

TEST_F(CodeVM, AnUnknownProcedureIsAnEmptyProcedureValueAndANonFatalError) {
  vm()->pclEmpileNiveau()->__Vide();
  ASSERT_TRUE(vm()->bPushStringW(L"Inconnue"));
  m_st.nNbParametre = 1;
  const wchar_t* pszNom = L"Inconnue";
  std::vector<STArgumentStub> tab = {stElement(&pszNom), stConstante(10)};
  AppelleAvec("ChercheProcedure", tab, &m_st);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  CSLevel* pclResultat = vm()->pclGetNiveau(2);
  EXPECT_EQ(pclResultat->wGetType() & 0xFF, CObjetProcedure::kTYPE_PROCEDURE);
  auto* pclProcedure = static_cast<CObjetProcedure*>(pclResultat->pGetPointeur());
  if (pclProcedure != nullptr) EXPECT_EQ(pclProcedure->pclGetTraitementUnique(nullptr), nullptr);
}

TEST_F(CodeVM, CompilingCorrectCodeGivesAnEmptyTextAndAProcedure) {
  m_clMain.m_clComposante.m_clCompilateur.m_bAssemble = true;
  vm()->pclEmpileNiveau()->__Vide();
  const wchar_t* pszCode = L" PushInt 5\n Return";
  ASSERT_TRUE(vm()->bPushStringW(pszCode));
  m_st.nNbParametre = 1;
  std::vector<STArgumentStub> tab = {stElement(&pszCode)};
  AppelleAvec("Compile", tab, &m_st);
  EXPECT_EQ(m_pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  CSLevel* pclResultat = vm()->pclGetNiveau(2);
  ASSERT_EQ(pclResultat->wGetTypeMasque(), CSLevel::kTYPE_MULTI_TYPE);
  auto* tabValeur = static_cast<CSLevel*>(pclResultat->pGetPointeur());
  EXPECT_EQ(tabValeur[0].pGetPointeur(), nullptr);  // the empty text
  EXPECT_EQ(tabValeur[1].wGetType(), CObjetProcedure::kTYPE_PROCEDURE);
  EXPECT_NE(tabValeur[1].pGetPointeur(), nullptr);
}

TEST_F(CodeVM, ARegisteredTestProcedureAloneGetsTheReportText) {
  m_clMain.m_clComposante.m_clCompilateur.m_bAssemble = true;
  CTString strMessage;
  ASSERT_EQ(m_env.m_clContexte.nCompilationDynamique(L"Rapport", L".parametre t DSTRW\n PushInt 0\n Return", strMessage,
                                                     CCompatAnsiUnicode::Unicode, nullptr, nullptr, vm(),
                                                     m_pcl->pclGetError()),
            0)
      << strMessage.pszGet();
  const wchar_t* pszNom = L"Rapport";
  std::vector<STArgumentStub> tab = {stElement(&pszNom)};
  AppelleAvec("dbgSurErreur", tab, &m_st);
  ASSERT_NE(CComposanteVM::ms_piTraitementErreurTest, nullptr) << m_pcl->pclGetError()->pszGetUserMessage();
  CSLevel cl;
  cl.SetTypeSimple(8, false);
  cl.Ecrit<i32>(1);
  tab = {stElement(&cl), stElement(&cl), stConstante(1), stConstante(0), stConstante(4)};
  const std::size_t nAvant = m_env.m_clGlobal.m_tab.size();
  AppelleAvec("__dbgVerifieDifference", tab, &m_st);
  EXPECT_EQ(m_env.m_clGlobal.m_tab.size(), nAvant) << "no assertion treatment besides the procedure";
  CComposanteVM::s_RAZTraitementErreurTest();
  EXPECT_EQ(CComposanteVM::ms_piTraitementErreurTest, nullptr);
}

}  // namespace
}  // namespace vj
