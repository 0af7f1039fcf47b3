// Calls of component functions: the fake component (component 3, and
// component 1 for the parallel-task refusal) tells what each of its
// functions received; the machine chooses syntaxes, converts parameters,
// refuses what a task may not call and makes a call again when the error
// processing asks.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include <string>
#include <vector>

#include "tests/support/ComposanteTest.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/IHMSansFenetre.h"
#include "tests/support/ShopComposantesTest.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/bibliotheques/TablesComposanteTest.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/CExtensionLangage.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/CLibShop.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CLogAudit.h"
#include "vm/types/CompteMT.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
namespace {

using test::CComposanteTest;
using test::CVMTenue;
namespace tc = test_composante;

constexpr int kCOMPOSANTE = 3;

class FonctionKL : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pclShop = std::make_unique<test::CShopComposantesTest>();
    ASSERT_TRUE(m_pclShop->bAjoute(CComposanteTest::kFICHIER_A, kCOMPOSANTE));
    ASSERT_TRUE(m_pclShop->bAjoute(CComposanteTest::kFICHIER_B, 1));
    m_clFake.FixeErreur('A', &m_clErreurLib, &s_Echec);
    m_clFake.FixeErreur('B', &m_clErreurLib, &s_Echec);
    m_clFake.Vide();
  }
  void TearDown() override {
    m_vm->DepileVersNiveau(0);
    // The libraries go with this shop: the thread's table of them too.
    m_env.m_clThread.LibereComposante();
    m_pclShop.reset();
    ms_nEchec = 0;
  }
  // The test's answer to the stubs: the first call of the function asked
  // for fails with the retry level.
  static void s_Echec(void* pErreur, int nFonction, int nAppel) {
    if (nFonction == ms_nEchec && nAppel == 1) {
      static_cast<CXError*>(pErreur)->SetErrorLevel(static_cast<CXError::eERRORLEVEL>(CVM::kNIVEAU_REESSAIE));
    }
  }
  void PushVide() { m_vm->pclEmpileNiveau()->SetTypeSimple(0, false); }
  void PushI4(i32 n) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(n);
  }
  void PushR8(double d) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(12, false);
    pcl->Ecrit<double>(d);
  }
  void PushUIX(i32 n) {
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(14, false);
    pcl->Ecrit<i32>(n);
  }
  void PushTexte(const wchar_t* psz, bool bAnsi) {
    ASSERT_TRUE(m_vm->__bPushStr(psz));
    if (bAnsi) m_vm->pclGetNiveau(1)->ConversionAnsi(nullptr);
  }
  // The call of a function with n parameters already pushed above an empty
  // result slot; the slots are left for the test.
  bool bAppelle(int nFonction, int nSyntaxe, int n, int nComposante = kCOMPOSANTE) {
    m_clFake.Vide();
    return m_vm->__bAppelleFonctionKL(nComposante, nFonction, nSyntaxe, n, 0, nullptr, nullptr);
  }
  std::vector<std::string> tabParam() const { return m_clFake.tabFiltre({"param"}); }

  static inline int ms_nEchec = 0;
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
  // Component 1 stands for the user-interface one: its object is there.
  test::CComposanteIHM m_clIHM;
  CComposanteTest m_clFake;
  std::unique_ptr<test::CShopComposantesTest> m_pclShop;
  _CXErrorModule0 m_clErreurLib;
};

// ---- Parameters converted for native receivers -----------------------------------------------

TEST_F(FonctionKL, ANumberGivenToAnEightBitTextParameterArrivesAsItsText) {
  PushVide();
  PushI4(123);
  ASSERT_TRUE(bAppelle(tc::kFONCTION_TEXTE, 0, 1));
  // {text, kind 19, extra 0}
  EXPECT_EQ(tabParam(), std::vector<std::string>{"A param 19"});
  EXPECT_EQ(m_clFake.sDernierTexte('A'), "123");
  EXPECT_EQ(m_vm->pclGetNiveau(1)->wGetTypeMasque(), 19);
}

// A machine made outside any thread prepares its calls through the main
// machine's user: the component object it calls through is alive during
// the call, and the same one serves the next call, until the main
// machine's user gives it back.
TEST_F(FonctionKL, AMachineWithoutAThreadCallsThroughAComponentObjectThatStays) {
  m_env.m_clInfo.m_pclThreadPrincipal = nullptr;
  CVMTenue vm{CVM::s_pclCreeVM_Projet(m_env.pclNouveauContexte(L"SANSTHREAD"))};
  m_env.m_clInfo.m_pclThreadPrincipal = &m_env.m_clThread;
  m_clFake.Vide();
  for (i32 nValeur : {123, 456}) {
    vm->pclEmpileNiveau()->SetTypeSimple(0, false);
    CSLevel* pcl = vm->pclEmpileNiveau();
    pcl->SetTypeSimple(8, false);
    pcl->Ecrit<i32>(nValeur);
    int n = 1;
    ASSERT_TRUE(vm->__bAppelleFonctionKL(kCOMPOSANTE, tc::kFONCTION_TEXTE, 0, n, 0, nullptr, nullptr))
        << vm->pclGetErreur()->pszGetUserMessage();
    EXPECT_EQ(m_clFake.sDernierTexte('A'), std::to_string(nValeur));
    vm->DepileVersNiveau(0);
  }
  // The shop's object and one instance, neither ended during the calls.
  EXPECT_EQ(m_clFake.tabFiltre({"bFinInitKLL"}).size(), 2u);
  EXPECT_TRUE(m_clFake.tabFiltre({"TermKLL", "Release"}).empty());
  EXPECT_EQ(m_clFake.tabFiltre({"param"}).size(), 2u);
  gpclMainVM->clGetUtiliseComposante().LibereComposante();
  EXPECT_EQ(m_clFake.tabFiltre({"TermKLL"}).size(), 1u);
  EXPECT_EQ(m_clFake.tabFiltre({"Release"}).size(), 1u);
}

TEST_F(FonctionKL, TextParametersKeepTheirFormOrFailByDirection) {
  struct {
    const wchar_t* psz;
    bool bAnsi;
    int nFonction;
    bool bReussit;
    const char* pszJournal;
  } const tabCas[] = {
      {L"abc", false, tc::kFONCTION_TEXTE, true, "A param 16"},
      {L"abc", true, tc::kFONCTION_TEXTE, true, "A param 19"},
      {L"abc", false, tc::kFONCTION_UNICODE, true, "A param 16"},
      {L"abc", true, tc::kFONCTION_UNICODE, false, nullptr},
  };
  for (const auto& cas : tabCas) {
    m_vm->pclGetErreur()->RAZ();
    PushVide();
    PushTexte(cas.psz, cas.bAnsi);
    EXPECT_EQ(bAppelle(cas.nFonction, 0, 1), cas.bReussit) << cas.nFonction << cas.bAnsi;
    if (cas.bReussit) {
      EXPECT_EQ(tabParam(), std::vector<std::string>{cas.pszJournal});
    } else {
      // The 8-bit text refused for a wide-or-buffer parameter: detail 56,
      // and the position of the parameter in front.
      EXPECT_TRUE(tabParam().empty());
      const std::wstring s = m_vm->pclGetErreur()->pszGetDebugMessage();
      EXPECT_NE(s.find(L"UEL = 56"), std::wstring::npos) << s;
    }
    m_vm->DepileVersNiveau(0);
  }
}

TEST_F(FonctionKL, ATextGivenToAStringArrayBecomesAnOwnedOneEntryArray) {
  const int nAvant = m_clAllocateur.nBlocsVivants();
  PushVide();
  PushTexte(L"un", false);
  ASSERT_TRUE(bAppelle(tc::kFONCTION_TABLEAU, 0, 1));
  EXPECT_EQ(tabParam(), std::vector<std::string>{"A param 1 16"});
  EXPECT_EQ(m_vm->pclGetNiveau(1)->wGetTypeMasque(), 125);
  EXPECT_TRUE(m_vm->pclGetNiveau(1)->bProprietaire());
  EXPECT_EQ(m_clAllocateur.nBlocsVivants(), nAvant + 1);  // the text, now held by the array
  // Purging the slot frees the array and its text (the leak checker
  // watches the array).
  m_vm->DepileVersNiveau(0);
  EXPECT_EQ(m_clAllocateur.nBlocsVivants(), nAvant);
}

// ---- The choice of a syntax -------------------------------------------------------------------

TEST_F(FonctionKL, TheSyntaxIsChosenByCostExactFirst) {
  // Syntaxes: 0 R8, 1 I4, 2 I4 and more, 3 DSTRW.
  struct {
    int nType;
    const char* pszJournal;
  } const tabCas[] = {
      {8, "A param 1"},    // exact for syntax 1, although syntax 0 comes first
      {12, "A param"},     // exact for syntax 0 (the journal leaves a lone 0 out)
      {14, "A param 1"},   // UIX for I4: code 7, no cost; the variadic syntax 2 is never exact
      {16, "A param 3"},   // a text: only syntax 3
      {1, "A param"},      // BOOL: a conversion for every number; the first declared wins
  };
  for (const auto& cas : tabCas) {
    PushVide();
    switch (cas.nType) {
      case 8: PushI4(5); break;
      case 12: PushR8(5.0); break;
      case 14: PushUIX(5); break;
      case 16: PushTexte(L"5", false); break;
      default: {
        CSLevel* pcl = m_vm->pclEmpileNiveau();
        pcl->SetTypeSimple(1, false);
        pcl->Ecrit<u32>(1);
      }
    }
    EXPECT_TRUE(bAppelle(tc::kFONCTION_SURCHARGE, 255, 1)) << cas.nType;
    EXPECT_EQ(tabParam(), std::vector<std::string>{cas.pszJournal}) << cas.nType;
    m_vm->DepileVersNiveau(0);
  }
}

TEST_F(FonctionKL, CompatibilityCodesOfComponentAndTreatmentParameters) {
  PushUIX(3);
  EXPECT_EQ(m_vm->__eTypeCompatibleFonctionKL(8, kCOMPOSANTE, m_vm->pclGetNiveau(1)), CVM::COMPATIBLE_ENTIER);
  PushI4(3);
  EXPECT_EQ(m_vm->__eTypeCompatibleTraitement(12, m_vm->pclGetNiveau(1)), CVM::COMPATIBLE_PROCHE);
  EXPECT_EQ(m_vm->__eTypeCompatibleTraitement(16, m_vm->pclGetNiveau(1)), CVM::COMPATIBLE_NON);
  EXPECT_EQ(m_vm->__eTypeCompatibleFonctionKL(12, kCOMPOSANTE, m_vm->pclGetNiveau(1)), CVM::COMPATIBLE_PROCHE);
  PushTexte(L"x", false);
  EXPECT_EQ(m_vm->__eTypeCompatibleTraitement(19, m_vm->pclGetNiveau(1)), CVM::COMPATIBLE_NON);
  EXPECT_EQ(m_vm->__eTypeCompatibleFonctionKL(19, kCOMPOSANTE, m_vm->pclGetNiveau(1)), CVM::COMPATIBLE_EXACT);
  PushTexte(L"x", true);
  EXPECT_EQ(m_vm->__eTypeCompatibleTraitement(16, m_vm->pclGetNiveau(1)), CVM::COMPATIBLE_EXACT);
  EXPECT_EQ(m_vm->__eTypeCompatibleFonctionKL(16, kCOMPOSANTE, m_vm->pclGetNiveau(1)), CVM::COMPATIBLE_EXACT);
}

TEST_F(FonctionKL, CompatibilityCodesByTheTablesOfDeclaredAndGivenKinds) {
  // A value of each kind given (its type word alone: numbers, texts, dates,
  // buffers) against parameters of each declared kind, treatment and
  // component, in Unicode mode; the known answers of the relation.
  struct {
    u16 s;              // the slot's type
    u16 d;              // the declared type
    int nTraitement;    // the treatment's code
    int nComposante;    // the component's code (-1: not checked)
  } const tabCas[] = {
      {8, 8, 2, 2},     {8, 12, 5, 5},    {8, 16, 0, 0},   {8, 1, 5, 4},    {12, 8, 5, 4},
      {14, 8, 5, 7},    {5, 12, 5, 2},    {13, 10, 5, 2},  {1, 12, 5, 4},   {8, 31, 4, 5},
      {19, 16, 2, 2},   {16, 19, 0, 2},   {17, 19, 2, 2},  {24, 16, 2, 2},  {24, 19, 4, 2},
      {128, 16, 2, 2},  {128, 24, 2, -1}, {128, 128, 2, -1}, {24, 128, 2, -1}, {25, 128, 0, -1},
      {28, 16, 5, 2},   {28, 19, 5, 2},   {28, 28, 2, 2},  {29, 28, 0, 0},  {30, 28, 0, 4},
      {16, 30, 4, 2},   {19, 30, 4, 2},   {30, 16, 4, 4},  {26, 16, 4, 2},  {26, 8, 4, 0},
      {16, 8, 0, 0},    {0, 8, 0, 0},     {9, 8, 5, 4},    {64, 8, 5, -1},  {50, 8, 8, -1},
  };
  for (const auto& c : tabCas) {
    SCOPED_TRACE(std::to_string(c.s) + " -> " + std::to_string(c.d));
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(c.s, false);
    EXPECT_EQ(m_vm->__eTypeCompatibleTraitement(c.d, m_vm->pclGetNiveau(1)), c.nTraitement);
    if (c.nComposante >= 0) {
      EXPECT_EQ(m_vm->__eTypeCompatibleFonctionKL(c.d, kCOMPOSANTE, m_vm->pclGetNiveau(1)), c.nComposante);
    }
    m_vm->DepileVersNiveau(0);
  }
  // Conversion allowed (bit 15): numbers and texts meet with a conversion.
  PushI4(1);
  EXPECT_EQ(m_vm->__eTypeCompatibleFonctionKL(0x8000 | 16, kCOMPOSANTE, m_vm->pclGetNiveau(1)), CVM::COMPATIBLE_CONVERSION);
  PushTexte(L"1", false);
  EXPECT_EQ(m_vm->__eTypeCompatibleFonctionKL(0x8000 | 8, kCOMPOSANTE, m_vm->pclGetNiveau(1)), CVM::COMPATIBLE_CONVERSION);
  EXPECT_EQ(m_vm->__eTypeCompatibleFonctionKL(0x8000 | 30, kCOMPOSANTE, m_vm->pclGetNiveau(1)), CVM::COMPATIBLE_NON);
  EXPECT_EQ(m_vm->__eTypeCompatibleFonctionKL(30, kCOMPOSANTE, m_vm->pclGetNiveau(1)), CVM::COMPATIBLE_EXACT);
}

TEST_F(FonctionKL, NoFittingSyntaxIs1037WithTheFunctionsNumbers) {
  PushVide();
  PushI4(1);
  PushI4(2);  // two parameters: no syntax of two but the variadic one...
  PushTexte(L"x", false);  // ...whose extra parameters are not checked: three fit it
  EXPECT_TRUE(bAppelle(tc::kFONCTION_SURCHARGE, 255, 3));
  EXPECT_EQ(tabParam(), std::vector<std::string>{"A param 2"});
  m_vm->DepileVersNiveau(0);
  PushVide();
  PushTexte(L"x", false);
  PushI4(2);
  EXPECT_FALSE(bAppelle(tc::kFONCTION_SURCHARGE, 255, 2));
  EXPECT_TRUE(tabParam().empty());
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_SYNTAXE_INTROUVABLE));
  const std::wstring s = m_vm->pclGetErreur()->pszGetDebugMessage();
  EXPECT_NE(s.find(L"Fonction (3,6)"), std::wstring::npos) << s;
}

// ---- Refusals and the call made again -----------------------------------------------------------

TEST_F(FonctionKL, AParallelTaskMayNotCallComponentOneAndNothingIsConverted) {
  m_env.m_clThread.m_bAutoriseIHM = false;
  PushVide();
  PushI4(77);
  EXPECT_FALSE(bAppelle(tc::kFONCTION_TEXTE, 0, 1, 1));
  m_env.m_clThread.m_bAutoriseIHM = true;
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_FONCTION_TACHE));
  EXPECT_TRUE(m_clFake.tabFiltre({"param"}).empty());
  EXPECT_EQ(m_vm->pclGetNiveau(1)->wGetTypeMasque(), 8);  // not converted to a text
  // The same call from a thread that may: converted and called.
  EXPECT_TRUE(bAppelle(tc::kFONCTION_TEXTE, 0, 1, 1));
  EXPECT_EQ(tabParam(), std::vector<std::string>{"B param 19"});
}

TEST_F(FonctionKL, ARetryAnswerCallsAgainWithParametersConvertedAgain) {
  ms_nEchec = tc::kFONCTION_REESSAIE;
  PushVide();
  PushR8(5.0);
  ASSERT_TRUE(bAppelle(tc::kFONCTION_REESSAIE, 0, 1));
  EXPECT_EQ(tabParam(), (std::vector<std::string>{"A param 5 1", "A param 5 2"}));
  EXPECT_EQ(m_clErreurLib.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(FonctionKL, AThreadThatCannotEnterTheLanguageSectionFailsWithoutCalling) {
  struct SMT {
    SMT() { gbMTEnCours = 1; }
    ~SMT() { gbMTEnCours = 0; }
  } clMT;
  m_env.m_clThread.m_bArret = true;
  PushVide();
  PushI4(5);
  EXPECT_FALSE(bAppelle(tc::kFONCTION_REESSAIE, 0, 1));
  m_env.m_clThread.m_bArret = false;
  EXPECT_TRUE(tabParam().empty());
  EXPECT_NE(m_vm->pclGetErreur()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_TRUE(bAppelle(tc::kFONCTION_REESSAIE, 0, 1));
}

// ---- The library-call instruction --------------------------------------------------------------

TEST_F(FonctionKL, TheLibraryCallInstructionPopsItsBlockAndReadsOptionsFromVersion300) {
  for (unsigned int nVersion : {299u, 300u, 600u}) {
    const std::string sCorps = std::string(" PushInt 42\n PushVoid\n PushInt 7\n PushInt 1\n LibCall b:3 w:6 b:255 b:0") +
                               (nVersion >= 300 ? " d:0" : "") + "\n Return";
    test::CProgrammeAsm p(sCorps, nVersion);
    ASSERT_EQ(p.sErreur(), "") << nVersion;
    m_clFake.Vide();
    const int nAvant = m_vm->nGetNbNiveaux();
    ASSERT_TRUE(p.bExecute(m_vm.pcl()));
    EXPECT_EQ(m_vm->nGetNbNiveaux(), nAvant);
    EXPECT_EQ(tabParam(), std::vector<std::string>{"A param 1"}) << nVersion;
    EXPECT_EQ(p.clResultat().Lit<i32>(), 42) << nVersion;  // the marker under the call block
  }
}

TEST_F(FonctionKL, AResultExpectedAndNotGivenIs1005) {
  test::CProgrammeAsm p(" PushVoid\n PushInt 7\n PushInt 1\n LibCall b:3 w:6 b:255 b:1 d:0\n Return");
  ASSERT_EQ(p.sErreur(), "");
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  CXError& clThread = m_env.m_clThread.m_clErreur;
  CXError& cl = clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  EXPECT_EQ(cl.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_PROCEDURE_SANS_VALEUR));
  const std::wstring s = cl.pszGetDebugMessage();
  EXPECT_NE(s.find(L"Fonction (3,6)"), std::wstring::npos) << s;
}


// ---- The execution log's hook ------------------------------------------------------------------

// While the execution log runs, the first component call puts the log's
// hook in front of the machine's chain, once; every call through it is
// numbered by the log and still reaches the component.
TEST_F(FonctionKL, TheLogHookJoinsTheChainOnceWhileTheLogRuns) {
  PushVide();
  PushI4(123);
  ASSERT_TRUE(bAppelle(tc::kFONCTION_TEXTE, 0, 1));
  EXPECT_FALSE(m_vm->bExtensionLogActive());  // no log: no hook
  m_vm->DepileVersNiveau(0);

  test::CDossierTemporaire dossier;
  ASSERT_TRUE(dossier.bCree());
  _CXErrorModule0 clErreur;
  CLogAudit& clLog = m_env.m_clMain.clGetLogAudit();
  ASSERT_EQ(1, clLog.eActiveLog(dossier.W(L"app.vlog").c_str(), 0, &clErreur));  // options: +F
  for (int i = 0; i < 2; ++i) {
    PushVide();
    PushI4(123);
    ASSERT_TRUE(bAppelle(tc::kFONCTION_TEXTE, 0, 1));
    EXPECT_EQ(tabParam(), std::vector<std::string>{"A param 19"});
    m_vm->DepileVersNiveau(0);
  }
  ASSERT_TRUE(m_vm->bExtensionLogActive());
  CExtensionLangage* pclHook = m_vm->piGetExtension()->vpclGetCExtensionLangage();
  ASSERT_NE(nullptr, pclHook);
  EXPECT_EQ(IExtensionLangage::TYPE_LOG, pclHook->eGetType());
  EXPECT_EQ(nullptr, pclHook->piGetSuivant()->vpclGetCExtensionLangage());  // the machine's own element
  EXPECT_EQ(3u, clLog.nNouvelAppel());  // two calls numbered
  clLog.Termine();
}


// ---- The stack as components see it ---------------------------------------------------------

class ParametreComposante : public ::testing::Test {
 protected:
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
  void TearDown() override { m_vm->DepileVersNiveau(0); }
};

TEST_F(ParametreComposante, ParametersAreCountedFromTheDeepestAndReadAsComponentsReadThem) {
  ASSERT_TRUE(m_vm->bPushInt(12));
  ASSERT_TRUE(m_vm->bPushStringW(L"deux"));
  ASSERT_TRUE(m_vm->bPushBoolean(true));
  ASSERT_TRUE(m_vm->bPushVoid());
  // Parameter 1 of 4 is the deepest, 4 the top.
  EXPECT_EQ(m_vm->vwGetTypeParametre(1, 4), 8);
  EXPECT_EQ(m_vm->vwGetTypeParametre(2, 4), 16);
  EXPECT_EQ(m_vm->vwGetTypeParametre(3, 4), 1);
  EXPECT_EQ(m_vm->vwGetTypeParametre(4, 4), 0);
  EXPECT_EQ(m_vm->vwGetTypeParametre(5, 4), 0);
  EXPECT_TRUE(m_vm->bParametreUnicode(2, 4));
  // A number read as a wide text is converted in place.
  const wchar_t* psz = m_vm->vpszParametreGetPCWSTR(1, 4, nullptr, nullptr);
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"12");
  EXPECT_EQ(m_vm->vwGetTypeParametre(1, 4), 16);
  // Beyond n: nothing, and the caller's error emptied.
  _CXErrorModule0 clErreur;
  clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INTERNE);
  EXPECT_EQ(m_vm->vpszParametreGetPCWSTR(5, 4, nullptr, &clErreur), nullptr);
  EXPECT_EQ(clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(ParametreComposante, ConcatenationPutsTheSeparatorBeforeEveryParameter) {
  ASSERT_TRUE(m_vm->bPushStringW(L"a"));
  ASSERT_TRUE(m_vm->bPushInt(2));
  ASSERT_TRUE(m_vm->bPushStringW(L"c"));
  CXYString<wchar_t> cl;
  ASSERT_TRUE(m_vm->vbParametreConcateneChaineW(1, 3, cl, L"-", nullptr));
  EXPECT_STREQ(cl.pszGet(), L"-a-2-c");
}

TEST_F(ParametreComposante, TheStartOfASearchIsGivenFromOne) {
  ASSERT_TRUE(m_vm->bPushStringW(L"texte"));
  ASSERT_TRUE(m_vm->bPushInt(3));
  CSLevel* tab = m_vm->pclGetNiveau(2);
  int nDebut = -1;
  _CXErrorModule0 clErreur;
  EXPECT_TRUE(m_vm->bVerifieParametreRecherche(tab, 2, 1, &nDebut, &clErreur));
  EXPECT_EQ(nDebut, 2);
  EXPECT_FALSE(m_vm->bVerifieParametreRecherche(tab, 2, 3, &nDebut, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_PARAMETRE_RECHERCHE));
}

TEST_F(ParametreComposante, APushThatReachesTheLimitIs1058WithItsPlace) {
  _CXErrorModule0 clErreur;
  bool b = true;
  while (b && m_vm->pclGetSommetPile() < m_vm->pclGetLimitePile()) b = m_vm->bPushInt(1, &clErreur);
  EXPECT_FALSE(b);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_LIMITE_EXECUTION));
  const std::wstring s = clErreur.pszGetDebugMessage();
  EXPECT_NE(s.find(L"Source/VMstack, 1850"), std::wstring::npos) << s;
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// ---- Native string parameters by value -------------------------------------------------------

// What a prepared parameter is, told apart from the slot it came from:
// the slot's value (its type, and its wide text), its second word, or
// anything else by its address (a shared empty text).
std::string sParametrePrepare(CSLevel* pcl, const unsigned char* p) {
  if (p == nullptr) return "null";
  if (p == pcl->pbyGetValeur()) {
    std::string s = "slot " + std::to_string(pcl->wGetTypeMasque());
    if (pcl->wGetTypeMasque() == 16 && pcl->pGetPointeur() != nullptr)
      for (const wchar_t* q = static_cast<const wchar_t*>(pcl->pGetPointeur()); *q != 0; ++q) s += static_cast<char>(*q);
    return s;
  }
  if (p == pcl->pbyGetValeur() + CSLevel::kOFFSET_MOT1) return "word 1";
  return "address " + std::to_string(reinterpret_cast<std::uintptr_t>(p));
}

// A text of the stack given by value to a native string parameter goes as
// the slot's value without the general steps; every parameter gets what
// the general steps give a twin slot, whatever the declared code (native
// strings by value and by address) and the slot (a wide text, an empty
// one, an 8-bit one, an integer).
TEST_F(FonctionKL, NativeStringParametersGetWhatTheGeneralStepsGive) {
  std::vector<std::uint32_t> tabCodes;
  int nParValeur = 0;
  for (std::uint32_t d = 1; d < 0x100; ++d) {
    const unsigned int n = CVM::s_nTypeParametreExecution(d);
    if (n == 110 || n == 122 || n == 127 || n == 131) {
      tabCodes.push_back(d);
      ++nParValeur;
    }
    if ((n & 0xFFFF & ~0x4000u) == 122 && (n & 0x4000) != 0) tabCodes.push_back(d);
  }
  tabCodes.push_back(122 | 0x4000);
  ASSERT_GT(nParValeur, 0);
  enum eSLOT { TEXTE, TEXTE_VIDE, TEXTE_ANSI, ENTIER };
  const auto Empile = [&](eSLOT e) {
    switch (e) {
      case TEXTE: PushTexte(L"BENCH", false); break;
      case TEXTE_VIDE: PushTexte(L"", false); break;
      case TEXTE_ANSI: PushTexte(L"abc", true); break;
      case ENTIER: PushI4(42); break;
    }
  };
  int nDirects = 0;
  for (const std::uint32_t d : tabCodes) {
    for (const eSLOT e : {TEXTE, TEXTE_VIDE, TEXTE_ANSI, ENTIER}) {
      m_vm->pclGetErreur()->RAZ();
      Empile(e);
      Empile(e);
      CSLevel* pclAppel = m_vm->pclGetNiveau(2);
      CSLevel* pclTemoin = m_vm->pclGetNiveau(1);
      const std::uint32_t tabType[] = {0, d};
      const STKLSyntaxe st{nullptr, 0, 0, tabType, 1, 0, 0};
      unsigned char* pAppel = nullptr;
      unsigned char* pTemoin = nullptr;
      const bool bAppel = m_vm->__bPrepareParametreFonctionKL(pclAppel, &st, kCOMPOSANTE, &pAppel, 0);
      m_vm->pclGetErreur()->RAZ();
      int nOption = -1;
      const bool bTemoin = m_vm->__bPrepareParametreGeneral(pclTemoin, 0, CVM::s_nTypeParametreExecution(d),
                                                             kCOMPOSANTE, pTemoin, nOption);
      EXPECT_EQ(bAppel, bTemoin) << d << " " << e;
      EXPECT_EQ(sParametrePrepare(pclAppel, pAppel), sParametrePrepare(pclTemoin, pTemoin)) << d << " " << e;
      EXPECT_EQ(pclAppel->wGetTypeMasque(), pclTemoin->wGetTypeMasque()) << d << " " << e;
      if (e == TEXTE && (d & 0x4000) == 0 && bAppel) {
        EXPECT_EQ(sParametrePrepare(pclAppel, pAppel), "slot 16BENCH") << d;
        ++nDirects;
      }
      m_vm->__TermineParametreFonctionKL(nullptr, 0);
      m_vm->DepileVersNiveau(0);
    }
  }
  EXPECT_EQ(nDirects, nParValeur);
}

// ---- The doors of components and of the host ------------------------------------------------

TEST_F(FonctionKL, EveryDoorLeavesTheStackAsItFoundIt) {
  // A component's prepared call: the return slot and one parameter.
  PushVide();
  PushI4(123);
  m_clFake.Vide();
  EXPECT_TRUE(m_vm->bAppelleFonctionKL(kCOMPOSANTE, tc::kFONCTION_TEXTE, 0, 1));
  EXPECT_EQ(tabParam(), std::vector<std::string>{"A param 19"});
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_EQ(m_vm->nGetNbSauveContexte(), 0);
  // A direct call from another component: the parameters only.
  PushTexte(L"abc", false);
  m_clFake.Vide();
  EXPECT_TRUE(m_vm->bAppelDirectFonctionComposanteUnicode(kCOMPOSANTE, tc::kFONCTION_UNICODE, 0, 1, nullptr));
  EXPECT_EQ(tabParam(), std::vector<std::string>{"A param 16"});
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // The host's call, its result slot given back through its own slot.
  PushI4(7);
  CSLevel clResultat;
  m_clFake.Vide();
  EXPECT_TRUE(m_vm->bKLEAppelFonctionComposante(kCOMPOSANTE, tc::kFONCTION_TEXTE, 0, 1, nullptr, &clResultat, false));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  EXPECT_EQ(m_vm->nGetOptionAppelExterne(), 0u);
  if (clResultat.bProprietaire()) clResultat.Purge(m_vm.pcl());
  // Fewer slots than parameters: refused, nothing touched.
  EXPECT_FALSE(m_vm->bKLEAppelFonctionComposante(kCOMPOSANTE, tc::kFONCTION_TEXTE, 0, 1, nullptr, &clResultat, false));
  // A machine that is ending runs no direct call and purges its parameters.
  PushI4(1);
  PushI4(2);
  m_vm->SetModeExecution(MODEEXEC_FIN, false);
  m_clFake.Vide();
  EXPECT_TRUE(m_vm->bAppelDirectFonctionComposanteUnicode(kCOMPOSANTE, tc::kFONCTION_TEXTE, 0, 2, nullptr));
  EXPECT_TRUE(tabParam().empty());
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
}

}  // namespace
}  // namespace vj
