// The library shop against the fake language component: the load sequence,
// the end, lookups by number, the library list, failed loads and the
// machine's Execution entry.
#include "vm/components/CLibShop.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <limits>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ComposanteTest.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CInfoComposante.h"
#include "vm/components/ExportsLibShop0.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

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

// A registration grows the tables to its number plus a margin of 100: a
// number whose sum passes the largest 32-bit integer is refused with the
// error of an unknown number (3005), nothing registered and no table
// changed; every smaller number is kept, large ones too.
TEST_F(LibShop, NumbersWhoseTableSizeOverflowsAreRefused) {
  constexpr int kMAX = std::numeric_limits<int>::max();
  struct STCas {
    int nNumero;
    unsigned int nFlags;
    bool bAccepte;
  };
  const STCas tabCas[] = {{kMAX, 0, false},          {kMAX, kDLL_LANGAGE, false}, {kMAX - 99, 0, false},
                          {kMAX - 1, kDLL_LANGAGE, false}, {70000, kDLL_LANGAGE, true}, {300000, 0, true},
                          {-1, 0, false}};
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(st.nNumero);
    const int nAvant = m_pclShop->nGetNbComposante();
    _CXErrorModule0 cl;
    EXPECT_EQ(m_pclShop->bAdd(L"vj210inconnu.dylib", st.nNumero, st.nFlags, false, false, &cl), st.bAccepte);
    if (st.bAccepte) {
      EXPECT_EQ(m_pclShop->nGetFlagDll(st.nNumero), st.nFlags);
      if (st.nFlags != 0) EXPECT_EQ(m_pclShop->nGetNbComposante(), st.nNumero + 100);
    } else {
      EXPECT_EQ(cl.nGetUserErrorCode(), 3005u);
      EXPECT_EQ(m_pclShop->nGetFlagDll(st.nNumero), 0u);
      EXPECT_EQ(m_pclShop->nGetNbComposante(), nAvant);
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

TEST_F(LibShop, TheRegistryStopsReadingALibraryTheShopUnloadsAndReadsItAgainOnceLoadedAgain) {
  // (The registry outlives the shops that feed it, as the process's does.)
  CGestComposante clRegistre;
  for (int nTour = 0; nTour < 2; ++nTour) {
    m_pclShop->SetTypeManager(&clRegistre);
    Ajoute('A', 3);
    ASSERT_NE(m_pclShop->piGetLib(3, false, ILibShop::RECHERCHE_NORMALE, &m_clErreur), nullptr) << nTour;
    CInfoComposante* pcl = clRegistre.pclInfoComposante(3);
    ASSERT_NE(pcl, nullptr);
    EXPECT_NE(pcl->pfnGetInfo(), nullptr) << nTour;
    // The shop ends and unloads the library; the reader stays, reading nothing.
    m_pclShop = std::make_unique<CLibShop>(3, kPRODUIT, nullptr);
    m_pclShop->SetCheminDLL(CComposanteTest::sRepertoire().c_str());
    EXPECT_EQ(clRegistre.pclInfoComposante(3), pcl);
    EXPECT_EQ(pcl->pfnGetInfo(), nullptr) << nTour;
    EXPECT_EQ(pcl->nInfo(INFOCOMPO_FORMAT), 0);
  }
}

// The registry's reader keeps what it read from a component's library
// (the entries its descriptions name, the type references, the class
// descriptors): the library's image stays loaded while the registry that
// read it lives, though the shop that loaded it unloads it, and a later
// shop's load of the same library finds the same image, the reader's
// entries among its own. (No journal holds the copy open here: the
// shop's handle is its only one.)
TEST(LibShopSansJournal, TheImageTheRegistryReadStaysLoadedAfterTheShopUnloadsIt) {
  CChargeurDLL::s_Init(khVM);
  _CXErrorModule0 clErreur;
  const std::string sChemin = [] {
    const std::wstring s = CComposanteTest::sRepertoire() + L"/" + CComposanteTest::kFICHIER_B;
    return std::string(s.begin(), s.end());
  }();
  // (Another registry of the process that read the copy holds it too.)
  void* hAvant = dlopen(sChemin.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (hAvant != nullptr) dlclose(hAvant);
  {
    CGestComposante clRegistre;
    const STKLFonction* pTable = nullptr;
    for (int nTour = 0; nTour < 2; ++nTour) {
      {
        CLibShop clShop(3, kPRODUIT, nullptr);
        clShop.SetCheminDLL(CComposanteTest::sRepertoire().c_str());
        clShop.SetTypeManager(&clRegistre);
        ASSERT_TRUE(clShop.bAdd(CComposanteTest::kFICHIER_B, 3, kDLL_LANGAGE, false, false, &clErreur));
        ASSERT_NE(clShop.piGetLib(3, false, ILibShop::RECHERCHE_NORMALE, &clErreur), nullptr) << nTour;
        ASSERT_NE(clRegistre.pstGetFonction(3, 0), nullptr) << nTour;
        CInfoComposante* pcl = clRegistre.pclInfoComposante(3);
        int n = 0;
        if (nTour == 0) pTable = pcl->ptabFonction(n);
        ASSERT_NE(pTable, nullptr);
        // Loaded again: the reader's table is the library's own.
        EXPECT_EQ(pcl->ptabFonction(n), pTable) << nTour;
        EXPECT_EQ(static_cast<const void*>(pTable), reinterpret_cast<const void*>(pcl->nInfo(33))) << nTour;
      }
      // The shop is gone and has unloaded its library: the table still
      // lies in a loaded image, the library is still there, and a name
      // asked by its entry (as the other libraries ask it) reads it.
      Dl_info st{};
      EXPECT_NE(dladdr(pTable, &st), 0) << nTour;
      void* h = dlopen(sChemin.c_str(), RTLD_NOW | RTLD_NOLOAD);
      EXPECT_NE(h, nullptr) << nTour;
      if (h != nullptr) dlclose(h);
      ASSERT_NE(dladdr(pTable, &st), 0) << "the reader's table is in no loaded image";
      EXPECT_EQ(std::wstring(clRegistre.vpszGetNomFonction(pTable, ELangueKL(0))),
                clRegistre.pstGetFonction(3, 0)->tabNom[0])
          << nTour;
    }
  }
  // The registry gone, nothing keeps the library (when nothing did before).
  if (hAvant == nullptr) EXPECT_EQ(dlopen(sChemin.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
  CChargeurDLL::s_Term();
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

TEST_F(LibShop, LoaderFailuresOfSomeLibrariesCarryTheirExplanationsFirst) {
  struct STCas {
    int nNumero;
    const wchar_t* pszDebut;  // expected start of the user message; null: the loader's own
  };
  const STCas tabCas[] = {{56, L"The library <absent.dylib>, needed to run .NET"},
                          {61, L"The user-interface library <absent.dylib>"},
                          {62, nullptr}};
  for (const STCas& st : tabCas) {
    ASSERT_TRUE(m_pclShop->bAdd(L"absent.dylib", st.nNumero, 0, false, false, &m_clErreur));
    _CXErrorModule0 cl;
    EXPECT_EQ(m_pclShop->hGetDllInstance(st.nNumero, &cl), nullptr);
    EXPECT_EQ(cl.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_CHARGEMENT_DLL));
    const std::wstring sMessage = cl.pszGetUserMessage();
    if (st.pszDebut != nullptr) {
      EXPECT_EQ(sMessage.rfind(st.pszDebut, 0), 0u) << st.nNumero;
    } else {
      EXPECT_EQ(sMessage.find(L"The library <absent.dylib>,"), std::wstring::npos);
    }
    // Quietly: nothing is left.
    _CXErrorModule0 clSilence;
    CDllDesc* pcl = m_pclShop->pclGetDLLDirect(st.nNumero);
    ASSERT_NE(pcl, nullptr);
    EXPECT_FALSE(m_pclShop->_vbCharge(st.nNumero, pcl, ILibShop::RECHERCHE_SILENCIEUSE, false, &clSilence));
    EXPECT_EQ(clSilence.nGetUserErrorCode(), 0u);
    EXPECT_STREQ(clSilence.pszGetUserMessage(), L"");
  }
  // A start-up routine that failed (system code 1114) is told first, the
  // library's kind next, then the loader's message.
  CDllDesc clDesc(L"vj210c56.dylib", false, 56, m_pclShop.get(), 0);
  _CXErrorModule0 cl;
  cl.SetUserError(&gstMyModuleInfo0, ERR_VM_CHARGEMENT_DLL, L"/x/vj210c56.dylib");
  cl.SetSystemError(1114, L"init");
  const std::wstring sLoader = cl.pszGetUserMessage();
  clDesc.__AjouteMessagesEchec(cl);
  const std::wstring sMessage = cl.pszGetUserMessage();
  const std::size_t n535 = sMessage.find(L"needed to run .NET");
  const std::size_t n456 = sMessage.find(L"system error 1114");
  const std::size_t nLoader = sMessage.find(sLoader);
  EXPECT_LT(n535, n456);
  EXPECT_LT(n456, nLoader);
  EXPECT_NE(nLoader, std::wstring::npos);
}

TEST_F(LibShop, DescriptionsAnswerThroughTheirInterfaceAndCacheTheirAvailability) {
  Ajoute('A', 3);
  const IDllDesc* pi = m_pclShop->pclGetDLLDirect(3);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vnGetVersionIDllDesc(), 1);
  EXPECT_EQ(pi->vnGetNumero(), 3);
  EXPECT_EQ(pi->vnGetOption(), kDLL_LANGAGE);
  EXPECT_EQ(pi->vhGetInstance(), nullptr);
  EXPECT_EQ(pi->vpfnGetExecution(), nullptr);
  // Not loaded: the loader's answer, asked once and kept.
  EXPECT_EQ(m_pclShop->pclGetDLLDirect(3)->eGetDisponible(), CDllDesc::DISPONIBLE_INCONNU);
  EXPECT_TRUE(m_pclShop->bDLLDisponible(3, 0));
  EXPECT_EQ(m_pclShop->pclGetDLLDirect(3)->eGetDisponible(), CDllDesc::DISPONIBLE_OUI);
  EXPECT_TRUE(m_clFake.tabFiltre({"bInitLibrary"}).empty());  // never loaded to answer
  ASSERT_NE(m_pclShop->piGetLib(3, false, 0, &m_clErreur), nullptr);
  EXPECT_NE(pi->vhGetInstance(), nullptr);
  EXPECT_NE(pi->vpfnGetExecution(), nullptr);
  EXPECT_NE(pi->vpfnGetInfoComposante(), nullptr);
  EXPECT_TRUE(m_pclShop->bDLLDisponible(3, 0));
  // Numbers without file are not available.
  EXPECT_FALSE(m_pclShop->bDLLDisponible(5, 0));
  EXPECT_FALSE(m_pclShop->bDLLDisponible(23, 0));
}

TEST_F(LibShop, TheSimulatorServesComponent1) {
  m_pclShop->DeclareOBJSimulateur();
  std::wstring s;
  m_pclShop->GetNomDLL(1, s);
  EXPECT_EQ(s, CLibShop::kNOM_SIMULATEUR);
  EXPECT_EQ(m_pclShop->nGetFlagDll(1), kDLL_LANGAGE);
  EXPECT_EQ(m_pclShop->__pclGetLib(1, ILibShop::RECHERCHE_ENREGISTREE, nullptr), m_pclShop->pclGetDLLDirect(1));
}

bool gbVerificationVJM = true;
bool VerifieVJM(const wchar_t*) { return gbVerificationVJM; }

TEST_F(LibShop, MessageFilesAreCheckedBeforeTheLibrariesGetThem) {
  Ajoute('A', 3);
  ASSERT_NE(m_pclShop->piGetLib(3, false, 0, &m_clErreur), nullptr);
  const std::wstring sFichier = CComposanteTest::sRepertoire() + L"/" + CComposanteTest::kFICHIER_A;
  CLibShop::s_SetVerificationVJM(&VerifieVJM);
  m_clFake.Vide();
  gbVerificationVJM = false;
  EXPECT_EQ(m_pclShop->nSetFichierVJM(sFichier.c_str()), 2);
  EXPECT_TRUE(m_clFake.tabJournal().empty());
  EXPECT_EQ(m_pclShop->nSetFichierVJM(L"/nulle/part.vjm"), 1);
  gbVerificationVJM = true;
  EXPECT_EQ(m_pclShop->nSetFichierVJM(sFichier.c_str()), 0);
  EXPECT_EQ(m_clFake.tabJournal(), (Lignes{"A CommandeComposante 1 1"}));
  EXPECT_EQ(m_pclShop->sGetFichierVJM(), sFichier);
  CLibShop::s_SetVerificationVJM(nullptr);
}

TEST_F(LibShop, AMessageFileRefusedLeavesTheFileInUseEverywhere) {
  Ajoute('A', 3);
  ASSERT_NE(m_pclShop->piGetLib(3, false, 0, &m_clErreur), nullptr);
  const std::wstring sFichier = CComposanteTest::sRepertoire() + L"/" + CComposanteTest::kFICHIER_A;
  CLibShop::s_SetVerificationVJM(&VerifieVJM);
  gbVerificationVJM = true;
  ASSERT_EQ(m_pclShop->nSetFichierVJM(sFichier.c_str()), 0);
  m_clFake.Vide();
  // Refused: a file that fails the check, a name that is no file. The
  // libraries were told of the file in use and are told nothing else.
  struct STCas {
    std::wstring sNom;
    bool bVerifie;
    int nAttendu;
  };
  const STCas tab[] = {{sFichier, false, 2}, {L"/nulle/part.vjm", true, 1}, {CComposanteTest::sRepertoire(), true, 1}};
  for (const STCas& c : tab) {
    gbVerificationVJM = c.bVerifie;
    EXPECT_EQ(m_pclShop->nSetFichierVJM(c.sNom.c_str()), c.nAttendu) << c.sNom.c_str();
    EXPECT_EQ(m_pclShop->sGetFichierVJM(), sFichier) << c.sNom.c_str();
  }
  EXPECT_TRUE(m_clFake.tabJournal().empty());
  // The empty name goes back to the built-in messages, and they hear of it.
  gbVerificationVJM = true;
  EXPECT_EQ(m_pclShop->nSetFichierVJM(L""), 0);
  EXPECT_EQ(m_pclShop->sGetFichierVJM(), L"");
  EXPECT_EQ(m_clFake.tabJournal().size(), 1u);
  CLibShop::s_SetVerificationVJM(nullptr);
}

TEST_F(LibShop, TheMessageFileNameIsReadWhileAnotherThreadChangesIt) {
  // The machine's message loader reads the name from its own thread while
  // ChargeErreur changes it: each read is one of the names, whole.
  const std::wstring sCourt = CComposanteTest::sRepertoire() + L"/" + CComposanteTest::kFICHIER_A;
  const std::wstring sLong = CComposanteTest::sRepertoire() + L"/././././././././././././" + CComposanteTest::kFICHIER_A;
  CLibShop::s_SetVerificationVJM(&VerifieVJM);
  gbVerificationVJM = true;
  ASSERT_EQ(m_pclShop->nSetFichierVJM(sCourt.c_str()), 0);
  std::atomic<bool> bFin{false};
  std::thread th([&] {
    for (int i = 0; i < 20000; ++i) {
      m_pclShop->nSetFichierVJM(i % 3 == 2 ? L"" : (i % 3 == 0 ? sLong : sCourt).c_str());
    }
    bFin.store(true);
  });
  int nIncorrects = 0;
  while (!bFin.load()) {
    const std::wstring s = m_pclShop->sGetFichierVJM();
    if (!s.empty() && s != sCourt && s != sLong) ++nIncorrects;
  }
  th.join();
  EXPECT_EQ(nIncorrects, 0);
  EXPECT_EQ(m_pclShop->nSetFichierVJM(L""), 0);
  CLibShop::s_SetVerificationVJM(nullptr);
}

TEST_F(LibShop, ALibraryLoadedBySomeoneElseIsStartedAndEndedThroughTheExports) {
  const std::wstring sChemin = CComposanteTest::sRepertoire() + L"/" + CComposanteTest::kFICHIER_B;
  void* h = dlopen(std::string(sChemin.begin(), sChemin.end()).c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr);
  // No shop of execution yet: nothing happens.
  EXPECT_FALSE(exports::InitDLL(h));
  EXPECT_TRUE(m_clFake.tabJournal().empty());
  CLibShop::ms_pclLibShopExecution = m_pclShop.get();
  EXPECT_TRUE(exports::InitDLL(h));
  const Lignes tabAttendu = {"B 3985",
                             "B CommandeComposante 1",
                             "B CommandeComposante 2",
                             "B bInitKLConvFromVM 2 1",
                             "B bInitKLCalcFromVM 2 1"};
  Lignes tab;
  for (const std::string& sLigne : tabSansPointeurs()) {
    if (sLigne.rfind("B 3985", 0) == 0 && sLigne.rfind("B 3985 ", 0) != 0) continue;  // the record's other lines
    tab.push_back(sLigne.rfind("B 3985 ", 0) == 0 ? "B 3985" : sLigne);
  }
  EXPECT_EQ(tab, tabAttendu);
  // Not registered in the shop.
  EXPECT_EQ(m_pclShop->nGetFlagDll(3), 0u);
  // Option 4: no start-up notification.
  m_clFake.Vide();
  EXPECT_TRUE(exports::InitDLLEx(h, CLibShop::kINITDLL_SANS_EXECUTION, 0));
  EXPECT_TRUE(m_clFake.tabFiltre({"3985"}).empty());
  // A refused binding fails.
  m_clFake.Regle('B', REGLE_CONVERSION, 0);
  EXPECT_FALSE(exports::InitDLLEx(h, 0, 0));
  m_clFake.Vide();
  EXPECT_EQ(exports::TermDLL(h), 1);
  EXPECT_EQ(m_clFake.tabJournal(), (Lignes{"B Execution 4875"}));
  CLibShop::ms_pclLibShopExecution = nullptr;
  dlclose(h);
}

TEST_F(LibShop, ADirectoryForcedForOneLibraryAndANameChanged) {
  m_pclShop->SetCheminDLL(L"/nulle/part");
  ASSERT_TRUE(m_pclShop->bAdd(L"ancien.dylib", 3, kDLL_LANGAGE, false, false, &m_clErreur));
  m_pclShop->ChangeNom(3, CComposanteTest::kFICHIER_A);
  std::wstring s;
  m_pclShop->GetNomDLL(3, s);
  EXPECT_EQ(s, CComposanteTest::kFICHIER_A);
  EXPECT_TRUE(m_pclShop->ForceCheminDLL(3, CComposanteTest::sRepertoire().c_str(), &m_clErreur));
  CProxyDll* pclProxy = m_pclShop->__pclGetProxyDll(3, &m_clErreur);
  ASSERT_NE(pclProxy, nullptr);
  wchar_t szChemin[kTAILLE_CHEMIN_DLL + 1] = {};
  ASSERT_TRUE(m_pclShop->bGetEmplacementDLL(3, szChemin, &m_clErreur));
  EXPECT_EQ(std::wstring(szChemin), CComposanteTest::sRepertoire() + L"/" + CComposanteTest::kFICHIER_A);
  // An object asked of the loader object itself, nothing loaded again.
  m_clFake.Vide();
  EXPECT_EQ(m_pclShop->__pGetInterface(pclProxy, 7), nullptr);
  EXPECT_EQ(m_clFake.tabJournal(), (Lignes{"A pQueryProxy 7"}));
  // A number without row has no directory to force.
  _CXErrorModule0 cl;
  EXPECT_FALSE(m_pclShop->ForceCheminDLL(23, L"/tmp", &cl));
  EXPECT_EQ(cl.nGetUserErrorCode(), 3005u);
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
