// The call instructions run from assembled code: recursive procedures, and
// the stack left as it was found.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ErreurRunVue.h"
#include "tests/support/EnvironnementVM.h"
#include "util/strings/CXYString.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/TabInst.h"
#include "vm/module/ErrorDef0.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/ProgrammeFibonacci.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

class InstructionAppel : public ::testing::Test {
 protected:
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};

  // Runs p three times: each run ends without an error at the stack's
  // height it began at, gives the text sAttendu, and gives back every block
  // it took (the result's too, as the next run would).
  void TroisToursDonnent(CProgrammeAsm& p, const std::wstring& sAttendu) {
    ASSERT_EQ(p.sErreur(), "");
    for (int nTour = 0; nTour < 3; ++nTour) {
      SCOPED_TRACE(nTour);
      const int nNiveaux = m_vm->nGetNbNiveaux();
      const int nBlocs = m_clAllocateur.nBlocsVivants();
      ASSERT_TRUE(p.bExecute(m_vm.pcl(), {}));
      EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
      EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
      CSLevel& cl = p.clResultat();
      EXPECT_EQ(std::wstring(reinterpret_cast<const CWString*>(cl.pbyGetValeur())->pszGet()), sAttendu);
      if (cl.bProprietaire()) cl.Purge(m_vm.pcl());
      cl.__Vide();
      EXPECT_EQ(m_clAllocateur.nBlocsVivants(), nBlocs);
    }
  }
};

// Colle(x, y): x = x + y, then x returned.
constexpr const char* kCOLLE =
    ".interne Colle\n"
    ".parametre x DSTRW\n"
    ".parametre y DSTRW\n"
    "    PushVarLocSTRW x\n"
    "    PushVarLocSTRW y\n"
    "    AddSTRAW\n"
    "    StoVarLoc x\n"
    "    PushVarLocSTRW x\n"
    "    Return\n";

constexpr const char* kFIB = test::kPROGRAMME_FIBONACCI;

TEST_F(InstructionAppel, RecursiveFibonacciKeepsTheStackHeight) {
  CProgrammeAsm p(kFIB);
  ASSERT_EQ(p.sErreur(), "");
  struct {
    i32 n;
    i64 nAttendu;
  } const tabCas[] = {{0, 0}, {1, 1}, {2, 1}, {10, 55}, {20, 6765}};
  for (const auto& cas : tabCas) {
    const int nAvant = m_vm->nGetNbNiveaux();
    ASSERT_TRUE(p.bExecute(m_vm.pcl(), {cas.n}));
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u) << cas.n;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), nAvant) << cas.n;
    const CSLevel& cl = p.clResultat();
    const i64 nValeur = cl.wGetTypeMasque() == 9 ? cl.Lit<i64>() : cl.Lit<i32>();
    EXPECT_EQ(nValeur, cas.nAttendu) << cas.n;
  }
}

// f(n) = n below 1 ? n : f(n - 1), the deepest run passing a jump to the
// next instruction (the one a test replaces), each call made by the loop.
constexpr auto kTEXTE_JUSQUA_ZERO = test::ProgrammeConcatene(".parametre n I4\n"
                                                            "    PushVarLocI4 n\n"
                                                            "    PushInt 1\n"
                                                            "    BelowI4_If recursion\n"
                                                            "    Jump fin\n"
                                                            "fin:\n",
                                                            test::kRECURSION_RETOURNE_N,
                                                            test::kRECURSION_APPEL_N_MOINS_1, "    Return\n");
constexpr const char* kJUSQUA_ZERO = kTEXTE_JUSQUA_ZERO.data();

// A jump to the next instruction that defers a treatment on the current
// frame, as a handler does.
void InstDiffere(CVM* pclVM) {
  CCodeExec* pclFrame = pclVM->pclGetCodeExec();
  pclFrame->m_pbyCode += 4;
  pclFrame->pclGetListeTraitementDiffereAjout()->Ajoute(new CZList);
}

TEST_F(InstructionAppel, ATreatmentDeferredInTheDeepestInternalCallGoesToTheMachineAtItsEnd) {
  // The deepest run's jump defers one treatment: the loop's own calls
  // around it give it to the machine once.
  CProgrammeAsm p(kJUSQUA_ZERO);
  ASSERT_EQ(p.sErreur(), "");
  const int nJump = nChercheOpcode(GENERATION_17_N, "Inst_Jump");
  ASSERT_GE(nJump, 0);
  for (const i32 n : {0, 3}) {
    {
      test::CEntreeRemplacee clDiffere(gpTabInst_17_N, static_cast<u8>(nJump), &InstDiffere);
      ASSERT_TRUE(p.bExecute(m_vm.pcl(), {n})) << n;
    }
    EXPECT_EQ(p.clResultat().Lit<i32>(), 0) << n;
    CTZList<CZList>& clListe = m_vm->clGetListeTraitementDiffere();
    ASSERT_NE(clListe.pPremier(), nullptr) << n;
    EXPECT_EQ(clListe.pSuivant(clListe.pPremier()), nullptr) << n;
    clListe.DeleteAll();
  }
}

TEST_F(InstructionAppel, AnInternalCallWhoseResultIsNotKeptLeavesNothing) {
  // The call's result slot goes with the call; the value returned is the
  // marker pushed before it.
  CProgrammeAsm p(
      ".parametre n I4\n"
      "    PushVarLocI4 n\n"
      "    PushInt 1\n"
      "    BelowI4_If appel\n"
      "    PushInt 7\n"
      "    Return\n"
      "appel:\n"
      "    PushInt 42\n"
      "    PushVoid\n"
      "    PushInt 0\n"
      "    PushInt 1\n"
      "    AppelProcInterne w:-1 d:0\n"
      "    Return\n");
  ASSERT_EQ(p.sErreur(), "");
  const int nAvant = m_vm->nGetNbNiveaux();
  ASSERT_TRUE(p.bExecute(m_vm.pcl(), {3}));
  EXPECT_EQ(m_vm->nGetNbNiveaux(), nAvant);
  EXPECT_EQ(p.clResultat().Lit<i32>(), 42);
}

TEST_F(InstructionAppel, AnInternalCallKeptAsAValueThatReturnsNoneIs1005WithTheTreatmentsName) {
  // f(n) = n below 2 ? nothing : f(n - 1), the result kept.
  CProgrammeAsm p(std::string(".parametre n I4\n") + test::kRECURSION_SI_N_MOINS_DE_2 + "    PushVoid\n    Return\n" +
                      test::kRECURSION_APPEL_N_MOINS_1 + "    Return\n",
                  600, "", "SansValeur");
  ASSERT_EQ(p.sErreur(), "");
  const int nAvant = m_vm->nGetNbNiveaux();
  p.bExecute(m_vm.pcl(), {2});
  const CXError& clErreur = test::clErreurRun(m_env, m_vm.pcl());
  EXPECT_EQ(clErreur.nGetUserErrorCode(), static_cast<u32>(ERR_VM_PROCEDURE_SANS_VALEUR));
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"SansValeur"), std::wstring::npos)
      << clErreur.pszGetUserMessage();
  m_vm->RAZ();
  m_env.m_clThread.m_clErreur.RAZ();
  m_env.m_clThread.m_nEtatException = 0;
  m_vm->DepileVersNiveau(nAvant);
}

// What a handler throws that is not the library's error leaves the loop.
void InstLance(CVM*) { throw std::runtime_error("test"); }

// Writes over the native stack below its caller, where the runs that an
// exception left were.
[[gnu::noinline]] void EcrasePile() {
  volatile unsigned char tab[64 * 1024];
  for (std::size_t i = 0; i < sizeof tab; ++i) tab[i] = 0xA5;
}

TEST_F(InstructionAppel, AnExceptionLeavingInternalCallsLeavesTheirSavedContextsForTheEndsItSkipped) {
  // kJUSQUA_ZERO, its jump throwing: three internal calls deep, the fourth
  // run throws. The ends the exception skipped, made afterwards
  // one by one, each find the context saved at the start of their run.
  CProgrammeAsm p(kJUSQUA_ZERO);
  ASSERT_EQ(p.sErreur(), "");
  const int nJump = nChercheOpcode(GENERATION_17_N, "Inst_Jump");
  ASSERT_GE(nJump, 0);
  CVM* pclVM = m_vm.pcl();
  std::vector<CCodeExec*> tabFrames;
  {
    test::CEntreeRemplacee clLance(gpTabInst_17_N, static_cast<u8>(nJump), &InstLance);
    EXPECT_THROW(p.bExecute(pclVM, {3}), std::runtime_error);
  }
  EcrasePile();
  // The innermost frame is current; each end gives back the frame of the
  // run around it, the last one the machine's before the program.
  for (CCodeExec* pcl = pclVM->pclGetCodeExec(); pcl != nullptr; pcl = pcl->pclGetParent()) tabFrames.push_back(pcl);
  ASSERT_EQ(tabFrames.size(), 4u);
  for (std::size_t i = 0; i < tabFrames.size(); ++i) {
    ASSERT_EQ(pclVM->pclGetCodeExec(), tabFrames[i]) << i;
    pclVM->__AfterRun();
  }
  EXPECT_EQ(pclVM->pclGetCodeExec(), nullptr);
  pclVM->DepileVersNiveau(0);
  // The machine runs again.
  CProgrammeAsm q("    PushInt 5\n    Return\n");
  ASSERT_TRUE(q.bExecute(pclVM));
  EXPECT_EQ(q.clResultat().Lit<i32>(), 5);
}

TEST_F(InstructionAppel, EachCallDeclaresItsLocalsAsTheFirstDidWhateverItIsPassed) {
  // f(n) = n below 2 ? n : f(n - 1) + f("1") + s, s a local set to n: the
  // calls of one treatment alternate a number and a text for the number
  // parameter (the text converted as on a first call), over the frames its
  // ended calls gave back.
  CProgrammeAsm p(std::string(".parametre n I4\n"
                              ".locale s I4\n"
                              "    PushVarLocI4 n\n"
                              "    StoVarLoc s\n") +
                  test::kRECURSION_SI_N_MOINS_DE_2 + test::kRECURSION_RETOURNE_N + test::kRECURSION_APPEL_N_MOINS_1 +
                  "    PushVoid\n"
                  "    PushStrW \"1\"\n"
                  "    PushInt 1\n"
                  "    AppelProcInterne w:-1 d:2\n"
                  "    AddI4\n"
                  "    PushVarLocI4 s\n"
                  "    AddI4\n"
                  "    Return\n");
  ASSERT_EQ(p.sErreur(), "");
  for (int nTour = 0; nTour < 2; ++nTour) {
    i32 nAttendu = 1;
    for (i32 n = 1; n <= 8; ++n) {
      if (n > 1) nAttendu += 1 + n;
      const int nAvant = m_vm->nGetNbNiveaux();
      ASSERT_TRUE(p.bExecute(m_vm.pcl(), {n})) << n;
      EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u) << n;
      EXPECT_EQ(m_vm->nGetNbNiveaux(), nAvant) << n;
      EXPECT_EQ(p.clResultat().Lit<i32>(), nAttendu) << n;
    }
  }
}

TEST_F(InstructionAppel, ATextReturnedThroughCallsIsMovedOnceIntoEachReturnSlot) {
  // g(n) = n below 2 ? "x" : g(n - 1) + "x": each return moves the text
  // it built (owned by its slot) into its caller's return slot.
  CProgrammeAsm p(std::string(".parametre n I4\n") + test::kRECURSION_SI_N_MOINS_DE_2 +
                  "    PushStrW \"x\"\n"
                  "    Return\n" +
                  test::kRECURSION_APPEL_N_MOINS_1 +
                  "    PushStrW \"x\"\n"
                  "    AddSTRAW\n"
                  "    Return\n");
  ASSERT_EQ(p.sErreur(), "");
  CProgrammeAsm q("    PushStrW \"x\"\n    Return\n");
  ASSERT_EQ(q.sErreur(), "");
  ASSERT_TRUE(q.bExecute(m_vm.pcl(), {}));
  const u16 wTexte = q.clResultat().wGetTypeMasque();
  for (const i32 n : {1, 2, 5, 40}) {
    const int nAvant = m_vm->nGetNbNiveaux();
    ASSERT_TRUE(p.bExecute(m_vm.pcl(), {n})) << n;
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u) << n;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), nAvant) << n;
    const CSLevel& cl = p.clResultat();
    ASSERT_EQ(cl.wGetTypeMasque(), wTexte) << n;
    EXPECT_EQ(std::wstring(reinterpret_cast<const CWString*>(cl.pbyGetValeur())->pszGet()),
              std::wstring(static_cast<std::size_t>(n), L'x'))
        << n;
  }
}

// Colle(x, y): x = x + y, then x returned, called with the caller's string
// locals and with a text constant: a
// parameter takes the block its slot owned (the slot then owns nothing, and
// its pop gives nothing back), the callee's store into it ends only its own
// hold, and the caller's locals keep their texts; every block comes back by
// the run's end, call after call on the kept frame.
TEST_F(InstructionAppel, StringParametersTakenFromTheirSlotsLeaveTheCallersStringsAsTheyWere) {
  CProgrammeAsm p(
      ".locale a DSTRW\n"
      ".locale b DSTRW\n"
      ".locale r DSTRW\n"
      "    PushStrW \"ab\"\n"
      "    StoVarLoc a\n"
      "    PushStrW \"cd\"\n"
      "    StoVarLoc b\n"
      "    PushVoid\n"
      "    PushVarLocSTRW a\n"
      "    PushVarLocSTRW b\n"
      "    PushInt 2\n"
      "    AppelProcInterne w:0 d:2\n"
      "    StoVarLoc r\n"
      "    PushVarLocSTRW r\n"
      "    PushVoid\n"
      "    PushStrW \"ef\"\n"
      "    PushVarLocSTRW a\n"
      "    PushInt 2\n"
      "    AppelProcInterne w:0 d:2\n"
      "    AddSTRAW\n"
      "    StoVarLoc r\n"
      "    PushVoid\n"
      "    PushVarLocSTRW r\n"
      "    PushVarLocSTRW b\n"
      "    PushInt 2\n"
      "    AppelProcInterne w:0 d:2\n"
      "    PushVarLocSTRW a\n"
      "    AddSTRAW\n"
      "    PushVarLocSTRW b\n"
      "    AddSTRAW\n"
      "    PushVarLocSTRW r\n"
      "    AddSTRAW\n"
      "    Return\n"
      + std::string(kCOLLE));
  // Colle(a, b) "abcd", then r "abcd" + Colle("ef", a), "abcdefab" (the
  // constant's block, its slot's alone, is the parameter's alone),
  // Colle(r, b) "abcdefabcd", then a, b and r as the caller left them.
  TroisToursDonnent(p, L"abcdefabcdabcdabcdefab");
}

// Colle(x, y) again, called by the loop with its frame kept declared
// between the calls, each call's slots in another shape: two string
// locals, a string and a number (the kept declaration takes the first
// string and declines the number: the general road then finds both slots
// as they were and converts the number), the number first, then the
// strings again. A string taken before a slot that declines would leave
// the general road an empty first slot: the texts tell. Every block comes
// back, run after run.
TEST_F(InstructionAppel, AKeptFrameThatDeclinesOneSlotLeavesTheStringsBeforeItToTheGeneralRoad) {
  CProgrammeAsm p(
      ".locale a DSTRW\n"
      ".locale b DSTRW\n"
      "    PushStrW \"ab\"\n"
      "    StoVarLoc a\n"
      "    PushStrW \"cd\"\n"
      "    StoVarLoc b\n"
      "    PushVoid\n"
      "    PushVarLocSTRW a\n"
      "    PushVarLocSTRW b\n"
      "    PushInt 2\n"
      "    AppelProcInterne w:0 d:2\n"
      "    PushVoid\n"
      "    PushVarLocSTRW a\n"
      "    PushInt 5\n"
      "    PushInt 2\n"
      "    AppelProcInterne w:0 d:2\n"
      "    AddSTRAW\n"
      "    PushVoid\n"
      "    PushVarLocSTRW b\n"
      "    PushVarLocSTRW a\n"
      "    PushInt 2\n"
      "    AppelProcInterne w:0 d:2\n"
      "    AddSTRAW\n"
      "    PushVoid\n"
      "    PushInt 7\n"
      "    PushVarLocSTRW b\n"
      "    PushInt 2\n"
      "    AppelProcInterne w:0 d:2\n"
      "    AddSTRAW\n"
      "    PushVoid\n"
      "    PushStrW \"ef\"\n"
      "    PushVarLocSTRW b\n"
      "    PushInt 2\n"
      "    AppelProcInterne w:0 d:2\n"
      "    AddSTRAW\n"
      "    PushVarLocSTRW a\n"
      "    AddSTRAW\n"
      "    PushVarLocSTRW b\n"
      "    AddSTRAW\n"
      "    Return\n"
      + std::string(kCOLLE));
  // Colle(a, b) "abcd", Colle(a, 5) "ab5", Colle(b, a) "cdab", Colle(7, b)
  // "7cd", Colle("ef", b) "efcd", then a and b as the caller left them.
  TroisToursDonnent(p, L"abcdab5cdab7cdefcdabcd");
}

// A handler that changes the object of the running frame's first variable
// (its element's index, a member the keep's comparison reads) at every
// second run of it, as no handler that proves it changed nothing may, and
// proves nothing: the runs between leave the frame's objects kept, so that
// the next one changes objects the kept declaration took back.
int gnChangeObjet = 0;
void InstChangeObjet(CVM* pclVM) {
  if (++gnChangeObjet % 2 != 0) return;
  CCodeExec* pclFrame = pclVM->pclGetCodeExec();
  auto* pclVariable = static_cast<CVariable*>(pclFrame->ppclGetVariablesDeclarees()[0]);
  pclVariable->SetIndiceElement(pclVariable->nGetIndiceElement() + 7);
}

// P(x, y) of two string parameters on its kept frame, called four times a
// run by the loop with the caller's string locals, its body as a compiler
// may give it: no handler at all (its run's short end), comparisons whose
// handlers prove they changed nothing alone,
// then with an append, a store into a parameter, and a handler that changes
// a parameter's variable after a proven comparison. The run's end keeps the
// frame's objects without comparing them with their image only when every
// generation of the callee's run was proven (builds with assertions check
// that the objects are as made, CGestVar::__bGardeObjets); the one whose
// object changed gives them up, and the next call declares them afresh.
// Each run gives its texts, leaves the caller's strings as they were, and
// gives back every block.
TEST_F(InstructionAppel, AKeptStringFrameIsKeptWithoutItsComparisonOnlyAfterProvenHandlers) {
  const std::string sAppelant =
      ".locale i I4\n"
      ".locale a DSTRW\n"
      ".locale b DSTRW\n"
      ".locale r DSTRW\n"
      "    PushStrW \"abcdef\"\n"
      "    StoVarLoc a\n"
      "    PushStrW \"abcdeg\"\n"
      "    StoVarLoc b\n"
      "    PushStrW \"\"\n"
      "    StoVarLoc r\n"
      "    PushInt 1\n"
      "    StoVarLoc i\n"
      "boucle:\n"
      "    PushVarLocI4 i\n"
      "    PushInt 4\n"
      "    AboveI4_If corps\n"
      "    PushVarLocSTRW r\n"
      "    PushVarLocSTRW a\n"
      "    AddSTRAW\n"
      "    PushVarLocSTRW b\n"
      "    AddSTRAW\n"
      "    Return\n"
      "corps:\n"
      "    PushVarLocSTRW r\n"
      "    PushVoid\n"
      "    PushVarLocSTRW a\n"
      "    PushVarLocSTRW b\n"
      "    PushInt 2\n"
      "    AppelProcInterne w:0 d:2\n"
      "    AddSTRAW\n"
      "    StoVarLoc r\n"
      "    IncVarLocI4 i\n"
      "    Jump boucle\n"
      ".interne P\n"
      ".parametre x DSTRW\n"
      ".parametre y DSTRW\n";
  const std::wstring sFin = L"abcdefabcdeg";
  struct {
    const char* pszNom;
    const char* pszCorps;
    const wchar_t* pszRendu;  // by each call
    bool bChangeObjet;        // NOP changes the first parameter's object, every second time
  } const tabCas[] = {
      {"no handler: a parameter returned", "    PushVarLocSTRW y\n    Return\n", L"abcdeg", false},
      {"no handler: a text constant returned", "    PushStrW \"xy\"\n    Return\n", L"xy", false},
      {"a proven comparison",
       "    PushVarLocSTRW x\n    PushVarLocSTRW y\n    BelowSTRAW_If plus\n    PushVarLocSTRW x\n    Return\n"
       "plus:\n    PushVarLocSTRW y\n    Return\n",
       L"abcdef", false},
      {"two proven comparisons",
       "    PushVarLocSTRW x\n    PushVarLocSTRW y\n    BelowSTRAW_If plus\n"
       "    PushVarLocSTRW x\n    PushVarLocSTRW y\n    EquSTRAW_If plus\n    PushVarLocSTRW y\n    Return\n"
       "plus:\n    PushVarLocSTRW x\n    Return\n",
       L"abcdef", false},
      {"a proven comparison's value",
       "    PushVarLocSTRW y\n    PushVarLocSTRW x\n    BelowSTRAW\n    IfBool plus\n    PushVarLocSTRW y\n    Return\n"
       "plus:\n    PushVarLocSTRW x\n    Return\n",
       L"abcdef", false},
      {"an append",
       "    PushVarLocSTRW x\n    PushVarLocSTRW y\n    AddSTRAW\n    Return\n", L"abcdefabcdeg", false},
      {"a proven comparison, then a store into a parameter",
       "    PushVarLocSTRW x\n    PushVarLocSTRW y\n    BelowSTRAW_If plus\n    PushVarLocSTRW y\n    StoVarLoc x\n"
       "plus:\n    PushVarLocSTRW x\n    Return\n",
       L"abcdeg", false},
      {"a proven comparison, then the parameter's object changed",
       "    PushVarLocSTRW x\n    PushVarLocSTRW y\n    BelowSTRAW_If plus\n    NOP\n"
       "plus:\n    PushVarLocSTRW x\n    Return\n",
       L"abcdef", true},
      {"the parameter's object changed, then a proven comparison",
       "    NOP\n    PushVarLocSTRW x\n    PushVarLocSTRW y\n    BelowSTRAW_If plus\n    PushVarLocSTRW x\n    Return\n"
       "plus:\n    PushVarLocSTRW y\n    Return\n",
       L"abcdef", true},
  };
  const int nNop = nChercheOpcode(GENERATION_17_N, "Inst_NOP");
  ASSERT_GE(nNop, 0);
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    CProgrammeAsm p(sAppelant + cas.pszCorps);
    std::wstring sAttendu;
    for (int n = 0; n < 4; ++n) sAttendu += cas.pszRendu;
    std::optional<test::CEntreeRemplacee> oChange;
    gnChangeObjet = 0;
    if (cas.bChangeObjet) oChange.emplace(gpTabInst_17_N, static_cast<u8>(nNop), &InstChangeObjet);
    TroisToursDonnent(p, sAttendu + sFin);
  }
}


// Three syntaxes of one procedure: R8, I4, DSTRW (declaration order).
TEST_F(InstructionAppel, TheTreatmentChooserTakesAnExactSyntaxFirstThenTheCheapestFirstDeclared) {
  const std::string sTexte =
      ".traitement S objet=7 code=1\n.parametre a R8\n PushInt 1\n Return\n"
      ".traitement S objet=7 code=2\n.parametre a I4\n PushInt 2\n Return\n"
      ".traitement S objet=7 code=3\n.parametre a DSTRW\n PushInt 3\n Return\n";
  std::vector<u8> tabOctets;
  assembleur::STErreurAsm stErreur;
  ASSERT_TRUE(assembleur::bAssembleBloc(sTexte, tabOctets, &stErreur)) << stErreur.sMessage;
  CVJBufferMark b;
  b.Set(tabOctets.data(), static_cast<unsigned long>(tabOctets.size()));
  CCodeBlocExec clBloc;
  CElementExecution clElement;
  ASSERT_TRUE(clBloc.bChargeElement(b, &clElement, false));
  const CCodeInfo* pclPremier = clBloc.pclGetInfoTraitementMulti(7, 0xFFFFFFFF);
  ASSERT_NE(pclPremier, nullptr);
  struct {
    u16 wType;
    u32 nCodeAttendu;  // 0: no syntax fits
  } const tabCas[] = {
      {8, 2},    // exact, although declared after R8
      {12, 1},   // exact
      {11, 1},   // R4: a close conversion for R8 and for I4; the first declared wins
      {16, 3},   // a text fits only the text
      {26, 2},   // a date-time: a conversion for I4 only
      {0, 0},    // nothing fits an empty value: 1037
  };
  for (const auto& cas : tabCas) {
    m_vm->pclGetErreur()->RAZ();
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    if (cas.wType == 16) {
      m_vm->DepileVersNiveau(m_vm->nGetNbNiveaux() - 1);
      ASSERT_TRUE(m_vm->__bPushStr(L"x"));
    } else {
      pcl->SetTypeSimple(cas.wType, false);
      pcl->Ecrit<u64>(0);
    }
    ASSERT_TRUE(m_vm->bPushInt(1));  // the count slot
    const CCodeInfo* pcl2 = m_vm->__pclDetermineSyntaxe(pclPremier, 1, &clBloc);
    if (cas.nCodeAttendu == 0) {
      EXPECT_EQ(pcl2, nullptr);
      EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_SYNTAXE_INTROUVABLE));
    } else {
      ASSERT_NE(pcl2, nullptr) << cas.wType;
      EXPECT_EQ(pcl2->m_dwIdCode, cas.nCodeAttendu) << cas.wType;
    }
    m_vm->DepileVersNiveau(0);
  }
}

TEST_F(InstructionAppel, AMultiProductCallOfFormatTwoIsCodeTooRecent) {
  // (The traced form, place 17, is switched into the tables only when the
  // execution log starts, for the whole process.)
  for (const char* pszForme : {"LibCall_MultiProduit"}) {
    CProgrammeAsm p(std::string(" PushVoid\n PushInt 0\n ") + pszForme +
                    " b:2 b:0 d:0 b:0 b:250 w:1 b:0 b:0 b:250 w:1 b:0\n PushInt 1\n Return");
    ASSERT_EQ(p.sErreur(), "");
    ASSERT_TRUE(p.bExecute(m_vm.pcl()));
    CXError& clThread = m_env.m_clThread.m_clErreur;
    CXError& cl = clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
    const std::wstring s = cl.pszGetDebugMessage();
    // Once the traced forms are in the tables (a process-wide switch another
    // test may have made), the same opcode runs the traced handler.
    const bool bTrace = gbByteCodeEtendu.load();
    EXPECT_NE(s.find(bTrace ? L"UEL = 17" : L"UEL = 16"), std::wstring::npos) << s;
    clThread.RAZ();
    m_vm->pclGetErreur()->RAZ();
    m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  }
}

TEST_F(InstructionAppel, AStaticCallNotFoundIsSkippedWhenOptionalAndOtherwise1052) {
  // Entry 0: treatment 5 of element 99, which the context does not hold.
  for (u32 nFlags : {0x18000000u, 0x10000000u}) {
    const bool bOptionnel = (nFlags & 0x08000000u) != 0;
    CProgrammeAsm p(".appel " + std::to_string(nFlags) +
                    " 5 99 0 0 0 0 0 0 0\n PushInt 42\n PushVoid\n PushInt 0\n AppelProcDirect d:0 d:0\n"
                    " Pop\n Pop\n Return");
    ASSERT_EQ(p.sErreur(), "");
    ASSERT_TRUE(p.bExecute(m_vm.pcl()));
    CXError& clThread = m_env.m_clThread.m_clErreur;
    CXError& cl = clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
    if (bOptionnel) {
      // Nothing done: the call block is still there for the two pops.
      EXPECT_EQ(cl.nGetUserErrorCode(), 0u);
      EXPECT_EQ(p.clResultat().Lit<i32>(), 42);
    } else {
      EXPECT_EQ(cl.nGetUserErrorCode(), static_cast<unsigned int>(ERR_VM_PROCEDURE_INTROUVABLE));
      EXPECT_EQ(p.clResultat().wGetType(), 0);
    }
    clThread.RAZ();
    m_vm->pclGetErreur()->RAZ();
    m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
  }
}

TEST_F(InstructionAppel, ACallIndexOutsideTheTableIsADamagedModule) {
  CProgrammeAsm p(".appel 0 5 99 0 0 0 0 0 0 0\n PushVoid\n PushInt 0\n AppelProcDirect d:1 d:0\n PushInt 1\n Return");
  ASSERT_EQ(p.sErreur(), "");
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  CXError& clThread = m_env.m_clThread.m_clErreur;
  CXError& cl = clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  EXPECT_EQ(cl.nGetUserErrorCode(), 1004u);
  EXPECT_EQ(p.clResultat().wGetType(), 0);
  clThread.RAZ();
}

TEST_F(InstructionAppel, AStaticCallFindsItsTreatmentOnceAndChoosesTheSyntaxWhenAsked) {
  // The context's code: element 7, treatment 1 (R8 -> 1) and 2 (I4 -> a + a).
  const std::string sContexte =
      ".traitement Double objet=7 code=1\n.parametre a R8\n PushInt 1\n Return\n"
      ".traitement Double objet=7 code=2\n.parametre a I4\n PushVarLocI4 a\n PushVarLocI4 a\n AddI4\n Return\n";
  std::vector<u8> tabOctets;
  assembleur::STErreurAsm stErreur;
  ASSERT_TRUE(assembleur::bAssembleBloc(sContexte, tabOctets, &stErreur)) << stErreur.sMessage;
  CVJBufferMark b;
  b.Set(tabOctets.data(), static_cast<unsigned long>(tabOctets.size()));
  CElementExecution clElement;
  ASSERT_TRUE(m_env.m_clContexte.pclGetBlocCode()->bChargeElement(b, &clElement, false));
  // (The cache words as stored: none, or words that a damaged or saved
  // file holds there, which are no address of this process: never read.)
  struct {
    u32 nTraitement;
    i64 nAttendu;
    const char* pszCache = "0 0";
  } const tabCas[] = {{2, 42}, {0xFFFFFFFF, 42}, {2, 42, "0x41414141 0x41414141"}, {0xFFFFFFFF, 42, "8 0"}};
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(".appel " + std::to_string(0x10000000u) + " " + std::to_string(cas.nTraitement) +
                    " 7 0 0 0 0 0 " + cas.pszCache +
                    "\n PushVoid\n PushInt 21\n PushInt 1\n AppelProcDirect d:0 d:2\n Return");
    ASSERT_EQ(p.sErreur(), "");
    for (int nTour = 0; nTour < 2; ++nTour) {
      const int nAvant = m_vm->nGetNbNiveaux();
      ASSERT_TRUE(p.bExecute(m_vm.pcl()));
      EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
      EXPECT_EQ(m_vm->nGetNbNiveaux(), nAvant);
      const CSLevel& cl = p.clResultat();
      EXPECT_EQ(cl.wGetTypeMasque() == 9 ? cl.Lit<i64>() : cl.Lit<i32>(), cas.nAttendu) << cas.nTraitement;
    }
    // The description found is kept in the entry (words 8 and 9).
    const u8* pbyEntree = p.pclTraitement()->pbyGetEntreeProcedure(0, 40, nullptr);
    ASSERT_NE(pbyEntree, nullptr);
    const CCodeInfo* pclCache = nullptr;
    std::memcpy(&pclCache, pbyEntree + 32, sizeof pclCache);
    ASSERT_NE(pclCache, nullptr);
    EXPECT_EQ(pclCache->m_qwIdObjet, 7u);
  }
}

// The count probe (opcode 0xFE) writes on the count slot on top the count
// past the slots the stack holds under it by gnCompte, or gnCompte itself
// when not relative.
constexpr u8 kOP_COMPTE = 0xFE;
i64 gnCompte = 0;
bool gbCompteRelatif = true;
void InstCompte(CVM* pclVM) {
  const i64 n = gbCompteRelatif ? pclVM->nGetNbNiveaux() - 2 + gnCompte : gnCompte;
  (pclVM->pclGetSommetPile() - 1)->Ecrit<i32>(static_cast<i32>(n));
}

// A procedure call, in each static form, whose count the stack does not
// hold (one slot more, far more, a negative count, an empty stack) ends on
// the machine's error for damaged code at the call, before anything reads
// the parameters: nothing below the base is read as a parameter or written,
// and the stack is given back; the failed call goes on as any failed call.
// (A count of 0 runs the procedure.)
TEST_F(InstructionAppel, ACountTheStackDoesNotHoldIsDamagedCodeAndLeavesTheGuardAlone) {
  // The context's code: element 7, treatment 1 (-> 5).
  std::vector<u8> tabOctets;
  assembleur::STErreurAsm stErreur;
  ASSERT_TRUE(assembleur::bAssembleBloc(".traitement Cinq objet=7 code=1\n PushInt 5\n Return\n", tabOctets, &stErreur))
      << stErreur.sMessage;
  CVJBufferMark b;
  b.Set(tabOctets.data(), static_cast<unsigned long>(tabOctets.size()));
  CElementExecution clElement;
  ASSERT_TRUE(m_env.m_clContexte.pclGetBlocCode()->bChargeElement(b, &clElement, false));
  const test::CEntreeRemplacee clCompte(gpTabInst_17_N, kOP_COMPTE, &InstCompte);
  const test::CEntreeRemplacee clCompte816(gpTabInst_8_16, kOP_COMPTE, &InstCompte);
  const test::CEntreeRemplacee clCompte7(gpTabInst_7, kOP_COMPTE, &InstCompte);
  // The newest form, whose preparation looks at the count, the older static
  // forms, which hand the count to the call as it stands (entry: flags,
  // element id low and high, treatment, then the cache), the oldest code's
  // first call (the id and treatment inline) and the call of an internal
  // procedure (-> 5).
  const std::string sResultat = std::to_string(0x10000000u);
  const struct {
    unsigned int nVersion;
    std::string sEntree;
    const char* pszAppel;
    const char* pszSuite;
  } tabRoutes[] = {
      {600, ".appel " + sResultat + " 1 7 0 0 0 0 0 0 0\n", "AppelProcDirect d:0 d:2", ""},
      {400, ".appel " + sResultat + " 7 0 1 0 0\n", "C14_AppelProcDirect d:0 d:2", ""},
      {300, ".appel " + sResultat + " 7 0 1 0 0\n", "C10_AppelProcDirect32 d:0 d:2", ""},
      {100, "", "C07_Call d:7 d:0 d:1", ""},
      {600, "", "AppelProcInterne w:0 d:2", "\n.interne Cinq\n PushInt 5\n Return"},
  };
  const struct {
    const char* pszAvant;
    const char* pszApres;
    i64 nCompte;
    bool bRelatif;
  } tabCas[] = {
      {" PushVoid\n PushInt 0\n .octets FE\n ", "\n Return", 0, false},
      {" PushVoid\n PushInt 0\n .octets FE\n ", "\n Return", 1, true},
      {" PushVoid\n PushInt 0\n .octets FE\n ", "\n Return", 100000, true},
      {" PushVoid\n PushInt 0\n .octets FE\n ", "\n Return", 0x7FFFFFFF, false},
      {" PushVoid\n PushInt 0\n .octets FE\n ", "\n Return", -1, false},
      {" PushVoid\n PushInt 0\n .octets FE\n ", "\n Return", -0x7FFFFFFF - 1, false},
      // On an empty stack: no count, no return slot.
      {" ", "\n PushInt 1\n Return", 1, true},
  };
  for (const auto& route : tabRoutes) {
    for (const auto& cas : tabCas) {
      SCOPED_TRACE(std::string(route.pszAppel) + " " + cas.pszAvant + " " + std::to_string(cas.nCompte));
      gnCompte = cas.nCompte;
      gbCompteRelatif = cas.bRelatif;
      CProgrammeAsm p(route.sEntree + cas.pszAvant + route.pszAppel + cas.pszApres + route.pszSuite, route.nVersion);
      ASSERT_EQ(p.sErreur(), "");
      ASSERT_EQ(m_vm->nGetNbNiveaux(), 0);
      ASSERT_TRUE(p.bExecute(m_vm.pcl()));
      CXError& clThread = m_env.m_clThread.m_clErreur;
      CXError& cl = clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
      if (!cas.bRelatif && cas.nCompte == 0) {
        EXPECT_EQ(cl.nGetUserErrorCode(), 0u);
        EXPECT_EQ(p.clResultat().Lit<i32>(), 5);
      } else {
        EXPECT_EQ(cl.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
        const std::wstring s = cl.pszGetDebugMessage() != nullptr ? cl.pszGetDebugMessage() : L"";
        EXPECT_NE(s.find(L"UEL = " + std::to_wstring(XCodeHorsLimite::kLIEU_PILE_SOUS_BASE)), std::wstring::npos)
            << std::string(s.begin(), s.end());
      }
      for (int i = 1; i <= CVM::kNB_NIVEAU_GARDE; ++i) EXPECT_EQ(m_vm->pclGetDebutPile()[-i].wGetType(), 0) << i;
      EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
      clThread.RAZ();
      m_vm->pclGetErreur()->RAZ();
      m_vm->SetModeExecution(MODEEXEC_EXECUTION, true);
    }
  }
}

// ---- The lent parent -----------------------------------------------------------

// What a handler of the deepest run of kJUSQUA_ZERO saw (its Jump replaced:
// the jump done, then the frame's chain of parents walked).
struct STChaineVue {
  int nFrames = 0;          // the running frame and its parents
  int nPretes = 0;          // of them, those whose parent is lent
  bool bVu = false;
  bool operator==(const STChaineVue&) const = default;
};
STChaineVue g_stChaine;
CCodeExec* g_pclGardee = nullptr;  // the frame held beyond its run, when asked
bool g_bGarde = false;
void InstJumpQuiVoitLaChaine(CVM* pclVM) {
  CCodeExec* pclFrame = pclVM->pclGetCodeExec();
  pclFrame->m_pbyCode += 4;
  g_stChaine = {};
  g_stChaine.bVu = true;
  for (CCodeExec* pcl = pclFrame; pcl != nullptr; pcl = pcl->pclGetParent()) {
    ++g_stChaine.nFrames;
    if (pcl->bParentPrete()) ++g_stChaine.nPretes;
  }
  if (g_bGarde && g_pclGardee == nullptr) {
    // Held beyond its run, as a delegate or a kept error frame holds it.
    pclFrame->AddRef();
    g_pclGardee = pclFrame;
  }
}

// The machine in a state where several threads may run (the frames'
// parents captured, the counts atomic) while the scope lasts, or not.
class CMTEnCours {
 public:
  explicit CMTEnCours(bool bMT) : m_nAvant(gbMTEnCours) { gbMTEnCours = bMT ? 1 : 0; }
  ~CMTEnCours() { gbMTEnCours = m_nAvant; }
  CMTEnCours(const CMTEnCours&) = delete;
  CMTEnCours& operator=(const CMTEnCours&) = delete;

 private:
  signed char m_nAvant;
};

// Everything a run shows outside: its outcome, its error (number, message,
// debug text: the procedure's name, the limit's place), its result, the
// stack, the blocks, the nesting count, the chain its deepest handler saw.
struct STRunVu {
  bool bRun = false;
  u32 nErreur = 0;
  std::wstring sMessage;
  std::wstring sDebug;
  u16 wType = 0;
  i64 nValeur = 0;
  std::wstring sTexte;
  int nNiveaux = 0;
  int nBlocs = 0;
  int nImbrique = 0;
  STChaineVue stChaine;
  bool operator==(const STRunVu&) const = default;
};

TEST_F(InstructionAppel, ALentParentRunsAsACapturedOneOverATableOfProcedures) {
  // Each procedure runs with one thread (the internal calls lend their
  // parent) and as if several ran (they capture it), twice each: every
  // outcome the same, errors inside the callees included.
  const std::string sLocales = std::string(
                                   ".parametre n I4\n"
                                   ".locale a I8\n"
                                   ".locale r R8\n"
                                   ".locale s DSTRW\n"
                                   ".locale b BOOL\n"
                                   "    PushVarLocI4 n\n"
                                   "    StoVarLoc a\n"
                                   "    PushVarLocI4 n\n"
                                   "    StoVarLoc r\n"
                                   "    PushStrW \"x\"\n"
                                   "    StoVarLoc s\n"
                                   "    PushVarLocI4 n\n"
                                   "    StoVarLoc b\n") +
                               test::kRECURSION_SI_N_MOINS_DE_2 +
                               "    PushVarLocSTRW s\n"
                               "    Return\n" +
                               test::kRECURSION_APPEL_N_MOINS_1 +
                               "    PushVarLocSTRW s\n"
                               "    AddSTRAW\n"
                               "    PushVarLoc a\n"
                               "    PushVarLoc r\n"
                               "    Add\n"
                               "    Pop\n"
                               "    Return\n";
  const std::string sSansValeur = std::string(".parametre n I4\n") + test::kRECURSION_SI_N_MOINS_DE_2 +
                                  "    PushVoid\n    Return\n" + test::kRECURSION_APPEL_N_MOINS_1 + "    Return\n";
  // An internal procedure by its number (Colle, two string parameters)
  // called on the caller's string locals, twice, one result passed on.
  const std::string sParNumero = std::string(
                                     ".parametre n I4\n"
                                     ".locale a DSTRW\n"
                                     ".locale b DSTRW\n"
                                     "    PushStrW \"ab\"\n"
                                     "    StoVarLoc a\n"
                                     "    PushStrW \"cd\"\n"
                                     "    StoVarLoc b\n"
                                     "    PushVoid\n"
                                     "    PushVoid\n"
                                     "    PushVarLocSTRW a\n"
                                     "    PushVarLocSTRW b\n"
                                     "    PushInt 2\n"
                                     "    AppelProcInterne w:0 d:2\n"
                                     "    PushVarLocSTRW a\n"
                                     "    PushInt 2\n"
                                     "    AppelProcInterne w:0 d:2\n"
                                     "    PushVarLocSTRW b\n"
                                     "    AddSTRAW\n"
                                     "    Return\n") +
                                 kCOLLE;
  struct {
    const char* pszNom;
    std::string sTexte;
    i32 n;
    u32 nErreur;
  } const tabCas[] = {
      {"fib 0", kFIB, 0, 0},
      {"fib 1", kFIB, 1, 0},
      {"fib 12", kFIB, 12, 0},
      {"down to 0 from 1", kJUSQUA_ZERO, 1, 0},
      {"down to 0 from 300", kJUSQUA_ZERO, 300, 0},
      {"past the nesting limit", kJUSQUA_ZERO, 700, static_cast<u32>(ERR_VM_LIMITE_EXECUTION)},
      {"locals of each type, 1", sLocales, 1, 0},
      {"locals of each type, 9", sLocales, 9, 0},
      {"no value, at depth 2", sSansValeur, 2, static_cast<u32>(ERR_VM_PROCEDURE_SANS_VALEUR)},
      {"no value, at depth 30", sSansValeur, 30, static_cast<u32>(ERR_VM_PROCEDURE_SANS_VALEUR)},
      {"an internal procedure by its number", sParNumero, 0, 0},
  };
  const int nJump = nChercheOpcode(GENERATION_17_N, "Inst_Jump");
  ASSERT_GE(nJump, 0);
  test::CEntreeRemplacee clJump(gpTabInst_17_N, static_cast<u8>(nJump), &InstJumpQuiVoitLaChaine);
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    CProgrammeAsm p(cas.sTexte, 600, "", "Recursive");
    ASSERT_EQ(p.sErreur(), "");
    std::vector<STRunVu> tabVu;
    for (const bool bMT : {false, true, false, true}) {
      CMTEnCours clMT(bMT);
      STRunVu st;
      g_stChaine = {};
      const int nNiveaux = m_vm->nGetNbNiveaux();
      const int nBlocs = m_clAllocateur.nBlocsVivants();
      st.bRun = p.bExecute(m_vm.pcl(), {cas.n});
      test::LitErreurRun(st, m_env, m_vm.pcl());
      CSLevel& cl = p.clResultat();
      st.wType = cl.wGetTypeMasque();
      if (st.nErreur == 0 && (st.wType == 8 || st.wType == 9)) st.nValeur = st.wType == 9 ? cl.Lit<i64>() : cl.Lit<i32>();
      if (st.nErreur == 0 && st.wType == 16) st.sTexte = reinterpret_cast<const CWString*>(cl.pbyGetValeur())->pszGet();
      if (cl.bProprietaire()) cl.Purge(m_vm.pcl());
      cl.__Vide();
      st.nNiveaux = m_vm->nGetNbNiveaux() - nNiveaux;
      st.nBlocs = m_clAllocateur.nBlocsVivants() - nBlocs;
      st.nImbrique = m_vm->nGetNbAppelImbrique();
      st.stChaine = g_stChaine;
      // (Lent parents only on the road of one thread.)
      EXPECT_EQ(st.stChaine.nPretes > 0, !bMT && st.stChaine.nFrames > 1) << bMT;
      st.stChaine.nPretes = 0;
      m_vm->RAZ();
      m_env.m_clThread.m_clErreur.RAZ();
      m_env.m_clThread.m_nEtatException = 0;
      m_vm->DepileVersNiveau(nNiveaux);
      tabVu.push_back(st);
    }
    EXPECT_EQ(tabVu[0].nErreur, cas.nErreur);
    EXPECT_EQ(tabVu[0].nNiveaux, 0);
    EXPECT_EQ(tabVu[0].nBlocs, 0);
    EXPECT_EQ(tabVu[0].nImbrique, 0);
    if (cas.sTexte == sParNumero) EXPECT_EQ(tabVu[0].sTexte, L"abcdabcd");
    if (cas.nErreur == ERR_VM_PROCEDURE_SANS_VALEUR) {
      EXPECT_NE(tabVu[0].sMessage.find(L"Recursive"), std::wstring::npos) << tabVu[0].sMessage;
    }
    // The deepest run of the descent saw the whole chain: itself and one
    // parent a level, the program's frame last.
    if (cas.sTexte == kJUSQUA_ZERO && cas.nErreur == 0) {
      EXPECT_TRUE(tabVu[0].stChaine.bVu);
      EXPECT_EQ(tabVu[0].stChaine.nFrames, cas.n + 1);
    }
    for (std::size_t i = 1; i < tabVu.size(); ++i) {
      EXPECT_TRUE(tabVu[i] == tabVu[0]) << i << ": " << tabVu[i].nErreur << " " << tabVu[i].nValeur << " "
                                        << tabVu[i].stChaine.nFrames << " / " << tabVu[0].nErreur << " "
                                        << tabVu[0].nValeur << " " << tabVu[0].stChaine.nFrames;
    }
  }
}

TEST_F(InstructionAppel, AFrameHeldBeyondItsRunCapturesItsLentParentThen) {
  // The deepest run of kJUSQUA_ZERO from 2 holds its frame beyond its run:
  // its parent, lent until then, is captured at once, and outlives its own
  // run (its variables with it) until the held frame goes.
  const int nJump = nChercheOpcode(GENERATION_17_N, "Inst_Jump");
  ASSERT_GE(nJump, 0);
  test::CEntreeRemplacee clJump(gpTabInst_17_N, static_cast<u8>(nJump), &InstJumpQuiVoitLaChaine);
  CProgrammeAsm p(kJUSQUA_ZERO);
  ASSERT_EQ(p.sErreur(), "");
  for (const bool bMT : {false, true}) {
    SCOPED_TRACE(bMT);
    CMTEnCours clMT(bMT);
    g_bGarde = true;
    g_pclGardee = nullptr;
    const int nNiveaux = m_vm->nGetNbNiveaux();
    ASSERT_TRUE(p.bExecute(m_vm.pcl(), {2}));
    g_bGarde = false;
    EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
    EXPECT_EQ(p.clResultat().Lit<i32>(), 0);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
    ASSERT_NE(g_pclGardee, nullptr);
    // The chain seen from the deepest run: itself, the run of 1, the
    // program's run of 2; lent parents on the road of one thread only.
    EXPECT_EQ(g_stChaine.nFrames, 3);
    EXPECT_EQ(g_stChaine.nPretes, bMT ? 0 : 2);
    // Held: its parent captured (no longer lent), its reference and
    // variable count the held frame's alone now that its run ended; and so,
    // by that capture, the parent's own parent, the program's frame.
    EXPECT_FALSE(g_pclGardee->bParentPrete());
    EXPECT_EQ(g_pclGardee->nGetRef(), 1);
    CCodeExec* pclParent = g_pclGardee->pclGetParent();
    ASSERT_NE(pclParent, nullptr);
    EXPECT_FALSE(pclParent->bParentPrete());
    EXPECT_EQ(pclParent->nGetRef(), 1);
    EXPECT_EQ(pclParent->nGetNbVariableCapture(), 1);
    EXPECT_EQ(pclParent->nGetNbVariableLocale(), 1);
    EXPECT_NE(pclParent->pclGetVariableLocale(0), nullptr);
    CCodeExec* pclProgramme = pclParent->pclGetParent();
    ASSERT_NE(pclProgramme, nullptr);
    EXPECT_EQ(pclProgramme->pclGetParent(), nullptr);
    EXPECT_EQ(pclProgramme->nGetRef(), 1);
    EXPECT_EQ(pclProgramme->nGetNbVariableCapture(), 1);
    // The held frame goes, its parent with it (the sanitizers see a
    // parent given back twice, or never).
    g_pclGardee->Release();
    g_pclGardee = nullptr;
    // The machine runs the procedure again on the frames given back.
    ASSERT_TRUE(p.bExecute(m_vm.pcl(), {5}));
    EXPECT_EQ(p.clResultat().Lit<i32>(), 0);
  }
}

// What the run entries of the loop's own calls see of a change a handler
// makes between two of them: the subtraction before each call counts its
// turns, tells whether the treatment's section is held while it runs (from
// another thread, which the recursive lock refuses while any run holds
// it), and makes the row's change at its turn nChange.
struct STEntreesVues {
  PFNINST pfnSoustraction = nullptr;
  int nTour = 0;
  int nChange = 0;
  int nGenre = 0;  // 1: threads start, 2: a budget of one step is set
  std::vector<bool> tabSectionTenue;
};
STEntreesVues g_stEntrees;

void InstSoustractionQuiChange(CVM* pclVM) {
  STEntreesVues& st = g_stEntrees;
  ++st.nTour;
  CCodeTraitement* pclTraitement = pclVM->pclGetCodeExec()->m_pclTraitement;
  bool bLibre = true;
  std::thread([&] {
    bLibre = pclTraitement->clGetSectionCritique().try_lock();
    if (bLibre) pclTraitement->clGetSectionCritique().unlock();
  }).join();
  st.tabSectionTenue.push_back(!bLibre);
  if (st.nTour == st.nChange && st.nGenre == 1) gbMTEnCours = 1;
  if (st.nTour == st.nChange && st.nGenre == 2) pclVM->SetBudgetPas(1);
  st.pfnSoustraction(pclVM);
}

TEST_F(InstructionAppel, TheLoopsOwnCallsSeeAThreadOrABudgetThatAHandlerStartsBetweenTwoOfThem) {
  // f(n) down to 0 from 6, the treatment a critical section: while one
  // thread runs, no run takes its section. A handler that starts threads
  // at the k-th subtraction: every run entered after takes the section (the
  // k-th is run by the (k-1)-th call, which entered before), whatever an
  // entry may have proven of the threads before it. One that sets a budget
  // of one step: the next run's entry takes it, the first handler after
  // it ends the runs: no subtraction after the change.
  const int nSub = nChercheOpcode(GENERATION_17_N, "Inst_SubI4");
  ASSERT_GE(nSub, 0);
  CProgrammeAsm p(kJUSQUA_ZERO);
  ASSERT_EQ(p.sErreur(), "");
  p.pclTraitement()->SetSectionCritique(true);
  struct {
    const char* pszNom;
    int nGenre;
    int nChange;
  } const tabCas[] = {
      {"nothing changed", 0, 0}, {"threads from the first turn", 1, 1}, {"threads from the fourth turn", 1, 4},
      {"threads at the last turn", 1, 6}, {"a budget at the first turn", 2, 1}, {"a budget at the fourth turn", 2, 4},
  };
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszNom);
    const signed char nMTAvant = gbMTEnCours;
    gbMTEnCours = 0;
    g_stEntrees = {};
    g_stEntrees.pfnSoustraction = gpTabInst_17_N[nSub].load();
    g_stEntrees.nGenre = cas.nGenre;
    g_stEntrees.nChange = cas.nChange;
    const int nNiveaux = m_vm->nGetNbNiveaux();
    bool bRun = false;
    {
      test::CEntreeRemplacee clSub(gpTabInst_17_N, static_cast<u8>(nSub), &InstSoustractionQuiChange);
      bRun = p.bExecute(m_vm.pcl(), {6});
    }
    gbMTEnCours = nMTAvant;
    EXPECT_TRUE(bRun);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), nNiveaux);
    EXPECT_EQ(m_vm->nGetNbAppelImbrique(), 0);
    if (cas.nGenre == 2) {
      // The step taken by the entry after the change: no turn after it.
      EXPECT_EQ(g_stEntrees.nTour, cas.nChange);
      EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
      EXPECT_EQ(m_vm->nGetBudgetPas(), 0);
      m_vm->SetBudgetPas(-1);
    } else {
      EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
      EXPECT_EQ(p.clResultat().Lit<i32>(), 0);
      EXPECT_EQ(g_stEntrees.nTour, 6);
    }
    for (int i = 0; i < static_cast<int>(g_stEntrees.tabSectionTenue.size()); ++i) {
      EXPECT_EQ(g_stEntrees.tabSectionTenue[static_cast<std::size_t>(i)], cas.nGenre == 1 && i + 1 > cas.nChange)
          << "turn " << i + 1;
    }
    // The section given back by every run.
    bool bLibre = false;
    std::thread([&] {
      bLibre = p.pclTraitement()->clGetSectionCritique().try_lock();
      if (bLibre) p.pclTraitement()->clGetSectionCritique().unlock();
    }).join();
    EXPECT_TRUE(bLibre);
    m_vm->RAZ();
  }
  // And a budget of none set between two runs: the next run ends at its
  // entry.
  m_vm->SetBudgetPas(0);
  EXPECT_TRUE(p.bExecute(m_vm.pcl(), {6}));
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  m_vm->SetBudgetPas(-1);
  m_vm->RAZ();
  EXPECT_TRUE(p.bExecute(m_vm.pcl(), {6}));
  EXPECT_EQ(m_vm->pclGetErreur()->nGetUserErrorCode(), 0u);
  EXPECT_EQ(p.clResultat().Lit<i32>(), 0);
}

}  // namespace
}  // namespace vj
