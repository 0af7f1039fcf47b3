// Assertions and unit-test checks: the external switch, an assertion that
// runs the machine's assertion treatment only while assertions are on and
// not already treated, the check messages and when they are reported, and
// the automatic test report that component 54 receives (the fake
// component of the tests standing for it).
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cwchar>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "include/IAppelMethode.h"
#include "tests/support/ComposanteTest.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FichierVJM.h"
#include "tests/support/ShopComposantesTest.h"
#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "vm/Source/VMstack.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/module/CComposanteVM.h"
#include "vm/startup/CMainVM.h"

namespace vj {
namespace {

// A registered procedure that only counts its references (atomically:
// threads share it).
class CProcedureComptee final : public IAppelMethode {
 public:
  void vAddRef() override { m_nRef.fetch_add(1); }
  void vRelease() override { m_nRef.fetch_sub(1); }
  bool vbPossedeCode() const override { return true; }
  unsigned short vwGetTypeRetour() const override { return 50; }
  const wchar_t* vpszGetNom() const override { return L"Rapport"; }
  std::atomic<int> m_nRef{1};
};

TEST(TraitementErreurTest, RegistrationsFromSeveralThreadsKeepTheReferencesRight) {
  // dbgSurErreur (in the language's section) and the end of the method
  // calls (in the general one) register and forget from different threads.
  CProcedureComptee cl1, cl2;
  constexpr int kTours = 100'000;
  std::vector<std::thread> tab;
  for (int t = 0; t < 4; ++t) {
    tab.emplace_back([&, t] {
      for (int i = 0; i < kTours; ++i) {
        CComposanteVM::s_SetTraitementErreurTest(t % 2 == 0 ? &cl1 : &cl2);
        CComposanteVM::s_RAZTraitementErreurTest();
      }
    });
  }
  for (std::thread& th : tab) th.join();
  CComposanteVM::s_RAZTraitementErreurTest();
  EXPECT_EQ(cl1.m_nRef.load(), 1);
  EXPECT_EQ(cl2.m_nRef.load(), 1);
  EXPECT_EQ(CComposanteVM::ms_piTraitementErreurTest, nullptr);
}

class AssertionVM : public test::ComposanteVM {
 protected:
  void SetUp() override {
    ComposanteVM::SetUp();
    m_vm = std::make_unique<test::CVMTenue>(m_env.pclCreeProjet());
    m_st.piVM = m_vm->pcl();
    m_bExterneAvant = CMainVM::ms_bAssertActifExterne.load();
  }
  void TearDown() override {
    CMainVM::ms_bAssertActifExterne.store(m_bExterneAvant);
    CMainVM::ms_bAssertAutorise.store(true);
    m_vm.reset();
    ComposanteVM::TearDown();
  }
  // The assertion texts the machine's treatment recorded.
  std::vector<std::wstring> tabAssertions() const {
    std::vector<std::wstring> tab;
    for (const auto& st : m_env.m_clGlobal.m_tab) {
      if (st.nGenre == test::CJournalEnregistreur::kASSERTION) tab.push_back(st.sTexte);
    }
    return tab;
  }
  // A check on two integer slots, kind 1, no message.
  void Verifie(const char* pszMethode, i32 n1, i32 n2) {
    m_cl1.SetTypeSimple(8, false);
    m_cl1.Ecrit<i32>(n1);
    m_cl2.SetTypeSimple(8, false);
    m_cl2.Ecrit<i32>(n2);
    std::vector<STArgumentStub> tab = {stElement(&m_cl1), stElement(&m_cl2), stConstante(1), stConstante(0),
                                       stConstante(4)};
    AppelleAvec(pszMethode, tab, &m_st);
  }
  void VerifieTextes(const char* pszMethode, const wchar_t* psz1, const wchar_t* psz2) {
    ASSERT_TRUE((*m_vm)->bPushStringW(psz1));
    ASSERT_TRUE((*m_vm)->bPushStringW(psz2));
    std::vector<STArgumentStub> tab = {stElement((*m_vm)->pclGetNiveau(2)), stElement((*m_vm)->pclGetNiveau(1)),
                                       stConstante(1), stConstante(0), stConstante(4)};
    AppelleAvec(pszMethode, tab, &m_st);
    (*m_vm)->DepileVersNiveau(0);
  }
  void VerifieUn(const char* pszMethode, i32 n, bool bNull = false) {
    m_cl1.SetTypeSimple(static_cast<u16>(bNull ? 8 | CTypeCommun::kFLAG_NULL : 8), false);
    m_cl1.Ecrit<i32>(n);
    std::vector<STArgumentStub> tab = {stElement(&m_cl1), stConstante(1), stConstante(0), stConstante(3)};
    AppelleAvec(pszMethode, tab, &m_st);
  }

  std::unique_ptr<test::CVMTenue> m_vm;
  STKLAppel m_st;
  CSLevel m_cl1, m_cl2;
  bool m_bExterneAvant = false;
};

TEST_F(AssertionVM, TheExternalSwitchTakesTheLowByteAndAnswersThePreviousOne) {
  Appelle("dbgActiveAssertion", {1});
  EXPECT_EQ(Appelle("dbgActiveAssertion", {256}).m_nScalaire, 1u);
  EXPECT_FALSE(CMainVM::ms_bAssertActifExterne.load());
  EXPECT_EQ(Appelle("dbgActiveAssertion", {}).m_nScalaire, 0u);
}

TEST_F(AssertionVM, AnAssertionRunsTheTreatmentOnlyWhileAssertionsAreOnAndNotTreated) {
  CMainVM::ms_bAssertActifExterne.store(false);
  const wchar_t* pszMessage = L"x > 0";
  std::vector<STArgumentStub> tab = {stConstante(0), stElement(&pszMessage)};
  AppelleAvec("dbgAssertion", tab, &m_st);
  EXPECT_TRUE(tabAssertions().empty());
  Appelle("dbgActiveAssertion", {1});
  // A true condition: nothing.
  tab[0] = stConstante(1);
  AppelleAvec("dbgAssertion", tab, &m_st);
  EXPECT_TRUE(tabAssertions().empty());
  // Inside the treatment of another assertion: nothing.
  tab[0] = stConstante(0);
  CMainVM::ms_bAssertAutorise.store(false);
  AppelleAvec("dbgAssertion", tab, &m_st);
  EXPECT_TRUE(tabAssertions().empty());
  CMainVM::ms_bAssertAutorise.store(true);
  AppelleAvec("dbgAssertion", tab, &m_st);
  EXPECT_EQ(tabAssertions(), std::vector<std::wstring>{L"x > 0"});
  EXPECT_TRUE(CMainVM::ms_bAssertAutorise.load());
}

TEST_F(AssertionVM, FailedChecksReportTheirMessages) {
  Verifie("__dbgVerifieEgalite", 1, 1);
  VerifieUn("__dbgVerifieVrai", 1);
  VerifieUn("__dbgVerifieFaux", 0);
  VerifieUn("__dbgVerifieNull", 0, true);
  VerifieUn("__dbgVerifieNonNull", 3);
  Verifie("__dbgVerifieDifference", 4, 5);
  EXPECT_TRUE(tabAssertions().empty()) << "checks that hold report nothing";
  Verifie("__dbgVerifieDifference", 1, 1);
  VerifieUn("__dbgVerifieNull", 5);
  // Texts give their values to the messages.
  VerifieTextes("__dbgVerifieDifference", L"x", L"x");
  VerifieTextes("__dbgVerifieEgalite", L"a", L"b");
  const std::vector<std::wstring> tab = tabAssertions();
  ASSERT_EQ(tab.size(), 4u);
  // 7031 (or 7032 without texts); 7037; 7031 (first, second); 7029 (second, first).
  EXPECT_NE(tab[0].find(L"Difference check failed"), std::wstring::npos) << tab[0];
  EXPECT_NE(tab[1].find(L"Null check"), std::wstring::npos) << tab[1];
  EXPECT_NE(tab[2].find(L"<x> and <x>"), std::wstring::npos) << tab[2];
  EXPECT_NE(tab[3].find(L"<b> was expected, <a> was found"), std::wstring::npos) << tab[3];
}

TEST_F(AssertionVM, TheCheckedValuesTextsDoNotTakeTheUserMessagesParameters) {
  struct STCas {
    const wchar_t* psz1;
    const wchar_t* psz2;
    const wchar_t* pszAttendu;
  };
  const STCas tab[] = {
      {L"%1", L"x", L"Equality check failed: <x> was expected, <%1> was found.\r\nm 5"},
      {L"a", L"100%2 %", L"Equality check failed: <100%2 %> was expected, <a> was found.\r\nm 5"},
      {L"%%1", L"\xFF05" L"1", L"Equality check failed: <\xFF05" L"1> was expected, <%%1> was found.\r\nm 5"},
  };
  const wchar_t* pszMessage = L"m %1";
  for (const STCas& c : tab) {
    // The call's four parameters: the two values, the message, then 5.
    ASSERT_TRUE((*m_vm)->bPushStringW(c.psz1));
    ASSERT_TRUE((*m_vm)->bPushStringW(c.psz2));
    ASSERT_TRUE((*m_vm)->bPushStringW(pszMessage));
    ASSERT_TRUE((*m_vm)->bPushInt(5, nullptr));
    m_st.nNbParametre = 4;
    std::vector<STArgumentStub> tabArg = {stElement((*m_vm)->pclGetNiveau(4)), stElement((*m_vm)->pclGetNiveau(3)),
                                          stConstante(1), stElement(&pszMessage), stConstante(4)};
    AppelleAvec("__dbgVerifieEgalite", tabArg, &m_st);
    (*m_vm)->DepileVersNiveau(0);
    const std::vector<std::wstring> tabTexte = tabAssertions();
    ASSERT_FALSE(tabTexte.empty()) << c.psz1;
    EXPECT_EQ(tabTexte.back(), c.pszAttendu);
  }
}

// The checks' messages reworded by a message file: a pattern that reads more
// than the two texts, or reads them as something else, gives no message.
TEST_F(AssertionVM, AMessageFilesCheckMessageReadsOnlyTheTwoTexts) {
  struct STCas {
    const char* pszMotif;
    const wchar_t* pszAttendu;  // the start of the recorded text
  } tab[] = {
      {"Attendu <%s>, obtenu <%s>", L"Attendu <b>, obtenu <a>"},
      {"<%s> <%s> <%s>", L""},
      {"<%d> <%s>", L""},
      {"<%s> %n", L""},
      {"<%s> <%.*s>", L""},
  };
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  for (const STCas& c : tab) {
    ASSERT_TRUE(test::EcritFichier(clDossier.A("a.vjm"), test::OctetsFichierVJM(2, {{7029, c.pszMotif}})));
    DLLRES_SetFichierVJM(clDossier.W(L"a.vjm").c_str());
    const std::size_t nAvant = tabAssertions().size();
    VerifieTextes("__dbgVerifieEgalite", L"a", L"b");
    DLLRES_SetFichierVJM(nullptr);
    const std::vector<std::wstring> tabTexte = tabAssertions();
    ASSERT_EQ(tabTexte.size(), nAvant + 1) << c.pszMotif;
    EXPECT_EQ(tabTexte.back().substr(0, std::wcslen(c.pszAttendu)), c.pszAttendu) << c.pszMotif;
    if (c.pszAttendu[0] == L'\0') EXPECT_EQ(tabTexte.back().find(L"<"), std::wstring::npos) << c.pszMotif;
  }
}

TEST_F(AssertionVM, FailedChecksTakeTheProcedureWhileAnotherThreadRegistersAndForgetsIt) {
  // The checks run outside the language's section: a registration that
  // changes meanwhile must not lose or free the procedure they run.
  CProcedureComptee cl;
  std::atomic<bool> bFin{false};
  std::thread th([&] {
    while (!bFin.load()) {
      CComposanteVM::s_SetTraitementErreurTest(&cl);
      CComposanteVM::s_RAZTraitementErreurTest();
    }
  });
  for (int i = 0; i < 20'000; ++i) {
    VerifieUn("__dbgVerifieVrai", 0);
    m_pcl->RAZError();
  }
  bFin.store(true);
  th.join();
  CComposanteVM::s_RAZTraitementErreurTest();
  EXPECT_EQ(cl.m_nRef.load(), 1);
  EXPECT_EQ((*m_vm)->nGetNbNiveaux(), 0);
}

TEST_F(AssertionVM, TreatmentsOfTwoThreadsEndingInEitherOrderLeaveAssertionsOn) {
  // Thread B's assertion begins its treatment, a failed check of this
  // thread begins its own, B's ends first, then the check's: assertions
  // must work again afterwards.
  Appelle("dbgActiveAssertion", {1});
  test::CVMTenue vmB(m_env.pclCreeProjet());
  std::mutex clMutex;
  std::condition_variable clCondition;
  int nEtape = 0;  // 1: B in its treatment, 2: the check in its own, 3: B done
  auto Attend = [&](int n) {
    std::unique_lock<std::mutex> cl(clMutex);
    clCondition.wait(cl, [&] { return nEtape >= n; });
  };
  auto Passe = [&](int n) {
    const std::lock_guard<std::mutex> cl(clMutex);
    nEtape = n;
    clCondition.notify_all();
  };
  int nAppel = 0;
  m_env.m_clGlobal.m_pfnAvantAssertion = [&] {
    if (++nAppel == 1) {
      Passe(1);  // B's treatment
      Attend(2);
    } else if (nAppel == 2) {
      Passe(2);  // the check's treatment
      Attend(3);
    }
  };
  std::thread th([&] {
    STKLAppel st;
    st.piVM = vmB.pcl();
    const wchar_t* pszMessage = L"B";
    std::vector<STArgumentStub> tab = {stConstante(0), stElement(&pszMessage)};
    AppelleAvec("dbgAssertion", tab, &st);
    Passe(3);
  });
  Attend(1);
  VerifieUn("__dbgVerifieVrai", 0);
  th.join();
  m_env.m_clGlobal.m_pfnAvantAssertion = nullptr;
  EXPECT_TRUE(CMainVM::ms_bAssertAutorise.load());
  const std::size_t nAvant = tabAssertions().size();
  const wchar_t* pszMessage = L"ensuite";
  std::vector<STArgumentStub> tab = {stConstante(0), stElement(&pszMessage)};
  AppelleAvec("dbgAssertion", tab, &m_st);
  ASSERT_EQ(tabAssertions().size(), nAvant + 1);
  EXPECT_EQ(tabAssertions().back(), L"ensuite");
}

TEST_F(AssertionVM, InAutomaticTestModeComponent54GetsTheKindAndTheText) {
  test::CComposanteTest clFake;
  test::CShopComposantesTest clShop;
  ASSERT_TRUE(clShop.bAjoute(test::CComposanteTest::kFICHIER_A, 54));
  const u32 nAvant = gpclMainVM->m_nModeLancement;
  gpclMainVM->m_nModeLancement |= 0x1000;
  m_cl1.SetTypeSimple(8, false);
  m_cl1.Ecrit<i32>(1);
  m_cl2.SetTypeSimple(8, false);
  m_cl2.Ecrit<i32>(1);
  clFake.Vide();
  std::vector<STArgumentStub> tab = {stElement(&m_cl1), stElement(&m_cl2), stConstante(7), stConstante(0),
                                     stConstante(5)};
  AppelleAvec("__dbgVerifieDifference", tab, &m_st);
  gpclMainVM->m_nModeLancement = nAvant;
  EXPECT_EQ(clFake.tabFiltre({"param"}), std::vector<std::string>{"A param 7"});
  EXPECT_NE(clFake.sDernierTexte('A').find("Difference"), std::string::npos) << clFake.sDernierTexte('A');
  EXPECT_TRUE(tabAssertions().empty());
  // The thread's component table names the shop's libraries: it goes first.
  m_env.m_clThread.LibereComposante();
}

}  // namespace
}  // namespace vj
