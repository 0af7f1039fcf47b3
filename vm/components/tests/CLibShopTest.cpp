// The library shop against the fake language component: the load sequence,
// the end, lookups by number, the library list, failed loads and the
// machine's Execution entry.
#include "vm/components/CLibShop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ComposanteTest.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {
namespace {

using test::CComposanteTest;
using namespace test_composante;
using Lignes = std::vector<std::string>;

HINSTANCE__* const khVM = reinterpret_cast<HINSTANCE__*>(0x1000);
constexpr int kPRODUIT = 17;

class LibShop : public ::testing::Test {
 protected:
  void SetUp() override {
    CChargeurDLL::s_Init(khVM);
    m_pclShop = std::make_unique<CLibShop>(3, kPRODUIT, nullptr);
    m_pclShop->SetCheminDLL(CComposanteTest::sRepertoire().c_str());
  }
  void TearDown() override {
    m_pclShop.reset();
    CChargeurDLL::s_SetTerminaison(nullptr);
    CChargeurDLL::s_Term();
  }
  // Registers the fake's copy 'A' or 'B' as language component n.
  void Ajoute(char c, int n) {
    ASSERT_TRUE(m_pclShop->bAdd(c == 'A' ? CComposanteTest::kFICHIER_A : CComposanteTest::kFICHIER_B, n, kDLL_LANGAGE,
                                false, false, &m_clErreur));
  }
  Lignes tabSansPointeurs() const {
    Lignes tab;
    for (const std::string& s : m_clFake.tabJournal()) {
      if (s.find("SetLibShop") == std::string::npos) tab.push_back(s);
    }
    return tab;
  }

  CComposanteTest m_clFake;
  std::unique_ptr<CLibShop> m_pclShop;
  _CXErrorModule0 m_clErreur;
};

TEST_F(LibShop, LoadsAComponentInTheProtocolsOrder) {
  Ajoute('A', 3);
  IKLLibrary* pi = m_pclShop->piGetLib(3, false, ILibShop::RECHERCHE_NORMALE, &m_clErreur);
  ASSERT_NE(pi, nullptr);
  const Lignes tabAttendu = {"A bInitLibrary 1",
                             "A DeclareProxy",
                             "A 3985 32 3",  // the record's size, the start kind
                             "A 3985+ 17 1",  // the product code, the shop
                             "A 3985++ 1",    // the machine's handle
                             "A CommandeComposante 3",
                             "A CommandeComposante 1",
                             "A CommandeComposante 2",
                             "A bInitKLConvFromVM 2 1",
                             "A bInitKLCalcFromVM 2 1",
                             "A pQueryProxy 60",
                             "A bFinInitKLL"};
  EXPECT_EQ(tabSansPointeurs(), tabAttendu);
  EXPECT_TRUE(m_pclShop->bComposanteCharge(3));
  // A second request finds it loaded.
  m_clFake.Vide();
  EXPECT_EQ(m_pclShop->piGetLib(3, false, 0, &m_clErreur), pi);
  EXPECT_TRUE(m_clFake.tabJournal().empty());
  wchar_t sz[kTAILLE_CHEMIN_DLL + 1] = {};
  ASSERT_TRUE(m_pclShop->bGetEmplacementDLL(3, sz, &m_clErreur));
  EXPECT_EQ(std::wstring(sz), CComposanteTest::sRepertoire() + L"/" + CComposanteTest::kFICHIER_A);
}

TEST_F(LibShop, FallsBackToTheFormerStartUpWhen3985AnswersZero) {
  struct STCas {
    std::intptr_t n3984;
    bool bCharge;
  };
  for (const STCas& st : {STCas{1, true}, STCas{0x100, false}, STCas{0, false}}) {
    SetUp();
    m_clFake.Regle('A', REGLE_REPONSE_3985, 0);
    m_clFake.Regle('A', REGLE_REPONSE_3984, st.n3984);
    Ajoute('A', 3);
    m_clFake.Vide();
    EXPECT_EQ(m_pclShop->piGetLib(3, false, 0, &m_clErreur) != nullptr, st.bCharge) << st.n3984;
    const Lignes tab = m_clFake.tabFiltre({"3985", "3984", "CommandeComposante", "TermLibrary"});
    ASSERT_GE(tab.size(), 2u);
    EXPECT_EQ(tab[1], "A 3984 1");
    // A library that did not start is unloaded at once.
    EXPECT_EQ(tab.back(), st.bCharge ? "A CommandeComposante 2" : "A TermLibrary");
    TearDown();
  }
}

TEST_F(LibShop, EndsComponentObjectsInComponentOrderThenEachLibrary) {
  Ajoute('A', 40);
  Ajoute('B', 3);
  ASSERT_NE(m_pclShop->piGetLib(40, false, 0, &m_clErreur), nullptr);
  ASSERT_NE(m_pclShop->piGetLib(3, false, 0, &m_clErreur), nullptr);
  m_clFake.Vide();
  m_pclShop->TermineDLL();
  const Lignes tabAttendu = {"B TermKLL", "B Release",          "A TermKLL",     "A Release",
                             "B Execution 4875", "B TermLibrary", "A Execution 4875", "A TermLibrary"};
  EXPECT_EQ(m_clFake.tabJournal(), tabAttendu);
  EXPECT_EQ(m_pclShop->hGetDllInstanceSansChargement(3), nullptr);
}

TEST_F(LibShop, NumbersWithoutFileOrRowAreRefused) {
  struct STCas {
    int nComposante;
    int eOption;
    unsigned int nErreur;  // 0: null without error
  };
  const STCas tabCas[] = {{5, 0, 3014}, {23, 0, 3005}, {24, 0, 3005}, {28, 1, 0}, {28, 0, 3005},
                          {100, 0, 0 /* registered, its file missing */}, {101, 0, 3012}};
  for (const STCas& st : tabCas) {
    _CXErrorModule0 cl;
    EXPECT_EQ(m_pclShop->piGetLib(st.nComposante, false, st.eOption, &cl), nullptr) << st.nComposante;
    if (st.nErreur != 0 || st.nComposante == 28) {
      EXPECT_EQ(cl.nGetUserErrorCode(), st.nErreur) << st.nComposante;
    }
  }
}

TEST_F(LibShop, ProductRuleChoosesComponent1Or31) {
  EXPECT_NE(CLibShop::s_pstGetStdDesc(1, 17), nullptr);
  EXPECT_EQ(CLibShop::s_pstGetStdDesc(31, 17), nullptr);
  EXPECT_EQ(CLibShop::s_pstGetStdDesc(1, 30), nullptr);
  EXPECT_NE(CLibShop::s_pstGetStdDesc(31, 30), nullptr);
  EXPECT_NE(CLibShop::s_pstGetStdDesc(1, -1), nullptr);
  EXPECT_NE(CLibShop::s_pstGetStdDesc(31, -1), nullptr);
  EXPECT_TRUE(m_pclShop->bDLLFictive(5));
  EXPECT_TRUE(m_pclShop->bDLLFictive(23));
  EXPECT_FALSE(m_pclShop->bDLLFictive(7));
  std::wstring s;
  CLibShop::s_RemplitNomStd(7, s);
  EXPECT_EQ(s, L"Composante vj210qb");
  CLibShop::s_RemplitNomStd(31, s);
  EXPECT_EQ(s, L"31");
  m_pclShop->GetNomDLL(999, s);
  EXPECT_EQ(s, L"<inconnue>");
}

// A list: header, version, flags, then entries {flags, name, library, component, tail}.
std::string sListe(unsigned nVersion, const std::vector<std::string>& tabEntree, bool bFin = true) {
  std::string s("***KLL list***");
  s += static_cast<char>(nVersion & 0xFF);
  s += static_cast<char>(nVersion >> 8);
  s += std::string("\x01\x00", 2);
  for (const std::string& e : tabEntree) s += e;
  if (bFin) s += '\x80';
  return s;
}
std::string sEntree(unsigned nVersion, char nFlags, const char* pszNom, int nLib, int nCompo) {
  std::string s(1, nFlags);
  s += pszNom;
  s += '\0';
  s += {static_cast<char>(nLib), 0, static_cast<char>(nCompo), 0};
  if (nVersion > 0x5800) s += std::string(4, '\x7F');
  if (nVersion > 0x5900) s += std::string(4, '\x7F');
  return s;
}

TEST_F(LibShop, ReadsLibraryListsOfEveryVersion) {
  for (unsigned nVersion : {0x5800u, 0x5801u, 0x5900u, 0x5901u}) {
    CLibShop cl(3, kPRODUIT, nullptr);
    const std::string s = sListe(nVersion, {sEntree(nVersion, 1, "lib\xC3\xA9.dylib", 90, 91),
                                            sEntree(nVersion, 4, "autre.dylib", 92, 92)});
    ASSERT_TRUE(cl.bAddDllList(s.data(), s.size(), &m_clErreur)) << std::hex << nVersion;
    std::wstring sNom;
    cl.GetNomDLL(90, sNom);
    EXPECT_EQ(sNom, L"lib\u00E9.dylib");
    EXPECT_EQ(cl.nGetFlagDll(92), 4u);
    std::wstring sListeDLL;
    cl.ListeDLL(sListeDLL, false);
    EXPECT_EQ(sListeDLL, L"autre.dylib\t");
  }
}

TEST_F(LibShop, RefusesBadListsWithTheirErrors) {
  struct STCas {
    std::string s;
    unsigned int nErreur;
  };
  std::string sEntete = sListe(0x5800, {});
  sEntete[3] = '#';
  const std::string sTronquee = sListe(0x5901, {sEntree(0x5901, 1, "x.dylib", 90, 90)}, false);
  const STCas tabCas[] = {{sEntete, 3007},
                          {sListe(0x57FF, {}), 3008},
                          {sListe(0x5902, {}), 3008},
                          {sTronquee.substr(0, sTronquee.size() - 3), 3016},
                          {sListe(0x5800, {}, false), 3016},
                          {"***KLL", 3007}};
  for (const STCas& st : tabCas) {
    CLibShop cl(3, kPRODUIT, nullptr);
    _CXErrorModule0 clErreur;
    EXPECT_FALSE(cl.bAddDllList(st.s.data(), st.s.size(), &clErreur));
    EXPECT_EQ(clErreur.nGetUserErrorCode(), st.nErreur);
  }
  // The end mark stops the list even when bytes follow; a taken number is skipped.
  CLibShop cl(3, kPRODUIT, nullptr);
  ASSERT_TRUE(cl.bAdd(L"deja.dylib", 90, 0, false, false, nullptr));
  std::string s = sListe(0x5800, {sEntree(0x5800, 0, "x.dylib", 90, 90)}) + sEntree(0x5800, 0, "y.dylib", 91, 91);
  EXPECT_TRUE(cl.bAddDllList(s.data(), s.size(), &m_clErreur));
  std::wstring sNom;
  cl.GetNomDLL(90, sNom);
  EXPECT_EQ(sNom, L"deja.dylib");
  cl.GetNomDLL(91, sNom);
  EXPECT_EQ(sNom, L"<inconnue>");
}

TEST_F(LibShop, AFailedLoadIsUnloadedAndRemembered) {
  m_clFake.Regle('A', REGLE_CALCUL, 0);
  Ajoute('A', 3);
  EXPECT_EQ(m_pclShop->piGetLib(3, false, 0, &m_clErreur), nullptr);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 3009u);
  EXPECT_EQ(m_clFake.tabJournal().back(), "A TermLibrary");
  EXPECT_EQ(m_pclShop->hGetDllInstanceSansChargement(3), nullptr);
  // Asked again: the same error, the library's code not run again.
  m_clFake.Vide();
  _CXErrorModule0 cl;
  EXPECT_EQ(m_pclShop->piGetLib(3, false, 0, &cl), nullptr);
  EXPECT_EQ(cl.nGetUserErrorCode(), 3009u);
  EXPECT_TRUE(m_clFake.tabJournal().empty());
  EXPECT_FALSE(m_pclShop->bDLLDisponible(3, 0));
  // Quietly: no error left.
  _CXErrorModule0 clSilence;
  EXPECT_EQ(m_pclShop->piGetLib(3, false, ILibShop::RECHERCHE_SILENCIEUSE, &clSilence), nullptr);
  EXPECT_EQ(clSilence.nGetUserErrorCode(), 0u);
}

TEST_F(LibShop, SearchesOnlyTheConfiguredDirectoryNeverTheCurrentOne) {
  char szAvant[4096];
  ASSERT_NE(getcwd(szAvant, sizeof szAvant), nullptr);
  const std::wstring sRep = CComposanteTest::sRepertoire();
  ASSERT_EQ(chdir(std::string(sRep.begin(), sRep.end()).c_str()), 0);
  m_pclShop->SetCheminDLL(nullptr);
  Ajoute('A', 3);
  EXPECT_EQ(m_pclShop->piGetLib(3, false, 0, &m_clErreur), nullptr);
  EXPECT_TRUE(m_clFake.tabFiltre({"bInitLibrary"}).empty());
  ASSERT_EQ(chdir(szAvant), 0);
  // A file missing is not remembered: it may be put in place later.
  m_pclShop->SetCheminDLL(sRep.c_str());
  EXPECT_NE(m_pclShop->piGetLib(3, false, 0, &m_clErreur), nullptr);
}

TEST(ChargeurDLL, TheMachinesExecutionAnswers) {
  EXPECT_EQ(CChargeurDLL::s_nExecution(3053, reinterpret_cast<void*>(11)), 0);
  EXPECT_EQ(CChargeurDLL::s_nExecution(3053, reinterpret_cast<void*>(16)), 0);
  EXPECT_EQ(CChargeurDLL::s_nExecution(3053, nullptr), 0);
  EXPECT_EQ(CChargeurDLL::s_nExecution(9999, nullptr), 0);
  int n = 0;
  EXPECT_EQ(CChargeurDLL::s_nExecution(3985, &n), 1);
  EXPECT_EQ(CChargeurDLL::s_nExecution(4875, nullptr), 1);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(CChargeurDLL::s_bTerminaisonDemandee());
  // Information 6 without a shop of execution.
  EXPECT_EQ(CChargeurDLL::s_nExecution(3053, reinterpret_cast<void*>(6)), 0);
}

CLibShop* gpclShopTermine = nullptr;
std::vector<std::string>* gptabTermine = nullptr;
void Terminaison() {
  if (gptabTermine != nullptr) gptabTermine->push_back("terminaison");
  if (gpclShopTermine != nullptr) gpclShopTermine->TermineDLL();
}

TEST_F(LibShop, EarlyEndAskedByALibraryWaitsUntilItsCallReturns) {
  m_clFake.Regle('A', REGLE_APPEL_3052, 1);
  m_clFake.FixeExecutionVM('A', &CChargeurDLL::s_nExecution);
  std::vector<std::string> tabTermine;
  gptabTermine = &tabTermine;
  gpclShopTermine = m_pclShop.get();
  CChargeurDLL::s_SetTerminaison(&Terminaison);
  Ajoute('A', 3);
  IKLLibrary* pi = m_pclShop->piGetLib(3, false, 0, &m_clErreur);
  EXPECT_NE(pi, nullptr);
  // The library's request was answered while it ran; the end came after.
  const Lignes tab = m_clFake.tabFiltre({"3052", "bFinInitKLL", "TermKLL", "TermLibrary"});
  const Lignes tabAttendu = {"A 3052 1", "A bFinInitKLL", "A TermKLL", "A TermLibrary"};
  EXPECT_EQ(tab, tabAttendu);
  EXPECT_EQ(tabTermine, std::vector<std::string>{"terminaison"});
  EXPECT_FALSE(CChargeurDLL::s_bTerminaisonDemandee());
  gptabTermine = nullptr;
  gpclShopTermine = nullptr;
}

TEST_F(LibShop, ThreadsQueryTheShopWhileItLoads) {
  Ajoute('A', 3);
  Ajoute('B', 4);
  std::vector<std::thread> tab;
  std::atomic<int> nCharges{0};
  for (int i = 0; i < 6; ++i) {
    tab.emplace_back([&, i] {
      _CXErrorModule0 cl;
      if (m_pclShop->piGetLib(3 + i % 2, false, 0, &cl) != nullptr) ++nCharges;
      m_pclShop->nGetFlagDll(3);
      m_pclShop->hGetDllInstanceSansChargement(4);
    });
  }
  for (std::thread& t : tab) t.join();
  EXPECT_EQ(nCharges.load(), 6);
  // Each library was started once.
  EXPECT_EQ(m_clFake.tabFiltre({"bInitLibrary"}).size(), 2u);
}

}  // namespace
}  // namespace vj
