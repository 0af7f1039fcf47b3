// Damaged code run by the machine: every case the damaged-code fuzz target
// (fuzz/code/fuzz_run_code.cpp) found is a row here. Each ends the run with
// the machine's error for damaged code (user error 1004) and the place that
// tells the damage, never with a crash, and gives the stack back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ShopComposantesTest.h"
#include "tests/support/assembleur/ProgrammeFibonacci.h"
#include "util/strings/CXYString.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CTypeCommun.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

class CodeEndommage : public ::testing::Test {
 protected:
  CXError& clErreur() {
    CXError& clThread = m_env.m_clThread.m_clErreur;
    return clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  }
  void RAZ() {
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  // The machine's own value services, as the library installs them: the
  // references of arrays and packs are counted.
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

// The place of a named-parameter instruction that damaged code misuses.
constexpr int kLIEU_PARAM_NOM = 0x1A04;

TEST_F(CodeEndommage, EndsWithTheErrorForDamagedCodeAndItsPlace) {
  const struct {
    const char* pszCorps;
    int nLieu;  // 0: the error below is not the damaged code's
    unsigned nErreur = ERR_VM_MODULE_INVALIDE;
  } tabCas[] = {
      // A text cell that no text chain reaches: its bytes are no address.
      {" .octets 09 41 41 41 41 41 41 41 41\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_CELLULE_SANS_TEXTE},
      {" .octets E0 00 00 00 04 00 00 00 00\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_CELLULE_SANS_TEXTE},
      // A text of the other width: a wide text read as 8-bit, and back.
      {" PushStrA a:\"x\"\n Return", XCodeHorsLimite::kLIEU_CELLULE_SANS_TEXTE},
      {" PushStrW c:\"x\"\n Return", XCodeHorsLimite::kLIEU_CELLULE_SANS_TEXTE},
      // Instructions that read or pop more slots than the stack holds.
      // (The general forms meet empty slots there: no operation on nothing.)
      {" AddI4\n PushInt 1\n Return", 0, 1036},
      {" PushInt 1\n NequR8\n PushInt 1\n Return", 0, 1036},
      {" IfNotBool j:0\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {" PushStrW \"a\"\n PushStrW \"b\"\n AddSTRAW\n AddSTRAW\n PushInt 1\n Return", 0, 1036},
      // Counts of slots taken from the code beyond what the stack holds.
      {" PushInt 1\n Dans d:100000\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {" PushInt 1\n CompacteMultiValeur b:200\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {" PushInt 1\n Duplique b:100\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {" PushInt 1\n DepileVersNiveau b:100\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      // A conversion of the slot below an empty stack's base: the guard.
      {" ConvSL0 w:19\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      // A named value that is a copy of its own pack (which would hold
      // itself and never end).
      {" InstructionSpecial b:0x57 b:0 b:1\n Duplique b:0\n InstructionSpecial b:0x58 b:0 a:\"A\" a:\"a\"\n Pop\n"
       " PushInt 1\n Return",
       kLIEU_PARAM_NOM},
      {" ParcoursPremier b:1 w:1 w:0xFFFF w:0xFFFF q:0 q:0 q:0 j:0\n PushInt 1\n Return",
       XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},  // a FOR EACH with no walked value
      {" PushVoid\n PushInt 5000\n Fonction dbgSortieStandard 0\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {" PushVoid\n PushInt -3\n Fonction dbgSortieStandard 0\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {" JumpOut d:0x01000000 j:0\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      // Parameters of the running procedure by a bound or a number the
      // stack does not hold.
      {" InstructionSpecial b:0x2D w:0\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {" InstructionSpecial b:0x2F w:0\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {" InstructionSpecial b:0x31\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {" ParcoursAuto b:0 j:0\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},  // a file loop
      {" PushInt 1\n ParcoursAuto b:6 j:0\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      // Code that pushes without end, or reserves past the room: the
      // execution-limit error, never a write past the stack.
      {"boucle:\n PushInt 1\n Jump boucle", 0, 1058},
      {"boucle:\n ReservePile b:255\n Jump boucle", 0, 1058},
      // A WITH link that designates no slot of the stack.
      {" PushInt 1\n PushValEx w:8 w:2 q:0x7FFF0000\n JumpOut d:0x00010000 j:0\n PushWith\n Return",
       XCodeHorsLimite::kLIEU_AVEC_HORS_PILE},
      // A sub-string of a local that holds no dynamic text or buffer.
      {".locale n I4\n PushInt 0x52\n StoVarLoc n\n PushInt 1\n StrOp b:16 w:n\n PushInt 1\n Return",
       XCodeHorsLimite::kLIEU_SEQUENCE_AUTRE_TYPE},
      {".locale s DSTRW/8\n PushStrW \"abc\"\n PushInt 1\n StrOp b:36 w:s\n PushInt 1\n Return",
       XCodeHorsLimite::kLIEU_SEQUENCE_AUTRE_TYPE},
      // The end of a WITH block whose two slots are not the stack's top, or
      // of a block never opened: the text above them is not lost.
      {" PushInt 3\n InitWith\n PushStrW \"b\"\n TermWith\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_AVEC_HORS_PILE},
      {" PushStrW \"b\"\n PushInt 3\n TermWith\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_AVEC_HORS_PILE},
      // A copy of the register's instance into a slot that holds no instance.
      {" PushInt 1\n InstructionSpecial b:0x18\n PushInt 1\n Return", 0, 1149},
      {" PushStrW \"a\"\n InstructionSpecial b:0x18\n PushInt 1\n Return", 0, 1149},
      // A next turn with no counted loop.
      {" ForLocalIntNext j:0\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_BOUCLE_ABSENTE},
      // A counted loop whose start, limit or step the stack does not hold.
      {".locale i I4\n InitBoucle b:3 b:1 b:1 w:i j:0\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {".locale i I4\n PushInt 9\n InitBoucle b:3 b:1 b:1 w:i j:0\n PushInt 1\n Return",
       XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {" InitBoucle b:1 b:3 b:1 j:0\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {" ForLocalRealNext j:0\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_BOUCLE_ABSENTE},
      // A slot that must be a reference, and constants made of an address.
      {" PushInt 7\n PushInt 8\n StoVar\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_REFERENCE_ATTENDUE},
      {" PushValEx w:0xFE00 w:2 q:0\n IncVar\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_REFERENCE_ATTENDUE},
      {" PushValEx w:0xFE00 w:2 q:0x1234\n PushVar\n Return", XCodeHorsLimite::kLIEU_CONSTANTE_ADRESSE},
      {" PushValEx w:16 w:2 q:0x1234\n Return", XCodeHorsLimite::kLIEU_CONSTANTE_ADRESSE},
      {" PushValEx w:0x1022 w:1 q:0x1234\n .octets 00 00\n Return", XCodeHorsLimite::kLIEU_CONSTANTE_ADRESSE},
      // A comparison whose jump offset runs past the code's end: its texts
      // are given up with the stack (the leak check at exit tells).
      {" PushStrW \"a\"\n PushStrW \"b\"\n .octets D3 00", XCodeHorsLimite::kLIEU_CODE_HORS_LIMITE},
      {" PushStrW \"a\"\n PushStrW \"b\"\n .octets CF 00", XCodeHorsLimite::kLIEU_CODE_HORS_LIMITE},
      // A built-in's call (opcode 0x20) whose operands run past the code's
      // end: in its function's position, in its options word, before them.
      {" PushVoid\n PushInt 0\n .octets 20 00 1C", XCodeHorsLimite::kLIEU_CODE_HORS_LIMITE},
      {" PushVoid\n PushInt 0\n .octets 20 00 1C 00 01 00 00 00", XCodeHorsLimite::kLIEU_CODE_HORS_LIMITE},
      {" PushVoid\n PushInt 0\n .octets 20 00 1C 00 01", XCodeHorsLimite::kLIEU_CODE_HORS_LIMITE},
      // The same for the call of a function known under two products
      // (opcode 0x6D): the bytes it passes over (after the options, the
      // kind and the other product's function) cut; nothing is called.
      {" PushVoid\n PushInt 0\n .octets 6D 01 01 00 00 00 00", XCodeHorsLimite::kLIEU_CODE_HORS_LIMITE},
      {" PushVoid\n PushInt 0\n .octets 6D 01 01 00 00 00 00 00 00 1C 00 01", XCodeHorsLimite::kLIEU_CODE_HORS_LIMITE},
      {" PushVoid\n PushInt 0\n .octets 6D 01 01 00 00 00 00 00 00 1C 00 01 00 00 1C 00",
       XCodeHorsLimite::kLIEU_CODE_HORS_LIMITE},
      // The same for the typed compare-and-branches of two wide strings
      // (equal, flexibly equal, begins with).
      {" PushStrW \"a\"\n PushStrW \"b\"\n .octets B9 00", XCodeHorsLimite::kLIEU_CODE_HORS_LIMITE},
      {" PushStrW \"a\"\n PushStrW \"b\"\n .octets CB 00", XCodeHorsLimite::kLIEU_CODE_HORS_LIMITE},
      {" PushStrW \"a\"\n PushStrW \"b\"\n .octets BD 00", XCodeHorsLimite::kLIEU_CODE_HORS_LIMITE},
      // A chained comparison on fewer than three slots, or whose opcodes
      // name instructions that are no comparison (a push, a pop): what they
      // left on the stack, texts included, is given up.
      {" PushInt 1\n PushInt 2\n PrepareMulti 0x8F 0x8F\n PushInt 1\n Return", XCodeHorsLimite::kLIEU_PILE_SOUS_BASE},
      {" PushInt 1\n PushInt 5\n PushInt 10\n PrepareMulti 0x0B 0x8F\n PushInt 1\n Return",
       XCodeHorsLimite::kLIEU_MULTI_AUTRE_FORME},
      {" PushInt 1\n PushInt 5\n PushInt 10\n PrepareMulti 0x8F 0x0B\n PushInt 1\n Return",
       XCodeHorsLimite::kLIEU_MULTI_AUTRE_FORME},
      {" PushStrW \"a\"\n PushStrW \"b\"\n PushStrW \"c\"\n PrepareMulti 0x46 0x8F\n PushInt 1\n Return",
       XCodeHorsLimite::kLIEU_MULTI_AUTRE_FORME},
      {" PushInt 1\n PushInt 5\n PushStrW \"c\"\n PrepareMulti 0x8F 0x0B\n PushInt 1\n Return",
       XCodeHorsLimite::kLIEU_MULTI_AUTRE_FORME},
  };
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszCorps);
    CProgrammeAsm p(cas.pszCorps);
    ASSERT_EQ(p.sErreur(), "");
    ASSERT_TRUE(p.bExecute(m_vm.pcl()));
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), cas.nErreur);
    const std::wstring s = clErreur().pszGetDebugMessage() != nullptr ? clErreur().pszGetDebugMessage() : L"";
    if (cas.nLieu != 0) {
      EXPECT_NE(s.find(L"UEL = " + std::to_wstring(cas.nLieu)), std::wstring::npos) << std::string(s.begin(), s.end());
    }
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    EXPECT_EQ(p.clResultat().wGetType(), 0);
    RAZ();
  }
}

// A treatment recursive on n that ends a run at its first Return (offset
// 18) for n = 0 and otherwise calls itself on n - 1 (the loop's own internal
// call), with the probe (opcode 0xFE) run first when asked; the callers only
// return after the call.
std::string sRecursion(bool bSonde) {
  return std::string(
             ".parametre n I4\n"
             " PushVarLocI4 n\n"
             " PushInt 1\n"
             " BelowI4_If appel\n"
             " PushInt 0\n"
             " Return\n"
             "appel:\n") +
         (bSonde ? " .octets FE\n" : "") +
         " PushVoid\n"
         " PushVarLocI4 n\n"
         " PushInt 1\n"
         " SubI4\n"
         " PushInt 1\n"
         " AppelProcInterne w:-1 d:2\n"
         " Return\n";
}
constexpr u8 kOP_SONDE = 0xFE;

// Whether the error is the damaged code's below the base, at that offset.
::testing::AssertionResult bSousLaBaseA(CXError& clErreur, int nOffset) {
  const std::wstring s = clErreur.pszGetDebugMessage() != nullptr ? clErreur.pszGetDebugMessage() : L"";
  if (clErreur.nGetUserErrorCode() == ERR_VM_MODULE_INVALIDE &&
      s.find(L"UEL = " + std::to_wstring(XCodeHorsLimite::kLIEU_PILE_SOUS_BASE)) != std::wstring::npos &&
      s.find(L"Offset : " + std::to_wstring(nOffset)) != std::wstring::npos) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << clErreur.nGetUserErrorCode() << " " << std::string(s.begin(), s.end());
}

// A slot below the base written while the top stays where it was is seen
// at the end of the first run that ends after it (the innermost one here),
// however the run was called: by a handler of the caller just before the
// loop's own call, and by code outside any run (between two programs)
// before a program whose runs call each other on the loop's own paths.
TEST_F(CodeEndommage, ASlotWrittenBelowTheBaseIsSeenAtTheEndOfTheNextRun) {
  CProgrammeAsm p(sRecursion(true));
  ASSERT_EQ(p.sErreur(), "");
  {
    test::CEntreeRemplacee clSonde(gpGetTabInst(600), kOP_SONDE, [](CVM* pclVM) {
      CSLevel* pcl = pclVM->pclGetDebutPile() - 1;
      pcl->SetTypeSimple(8, false);
      pcl->Ecrit<i32>(7);
    });
    ASSERT_TRUE(p.bExecute(m_vm.pcl(), {3}));
    EXPECT_TRUE(bSousLaBaseA(clErreur(), 18));
    EXPECT_EQ(m_vm->pclGetDebutPile()[-1].wGetType(), 0);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    RAZ();
  }
  // Without a handler in the runs: programs that end cleanly, the guard
  // found empty at their ends, then a slot written from outside.
  // (The machine's own error stays after RAZ.)
  m_vm->pclGetErreur()->RAZ();
  CProgrammeAsm q(sRecursion(false));
  ASSERT_EQ(q.sErreur(), "");
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(q.bExecute(m_vm.pcl(), {4}));
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << clErreur().nGetUserErrorCode();
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u);
  }
  CSLevel* pcl = m_vm->pclGetDebutPile() - 2;
  pcl->SetTypeSimple(8, false);
  ASSERT_TRUE(q.bExecute(m_vm.pcl(), {4}));
  EXPECT_TRUE(bSousLaBaseA(clErreur(), 18));
  EXPECT_EQ(m_vm->pclGetDebutPile()[-2].wGetType(), 0);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  RAZ();
  m_vm->pclGetErreur()->RAZ();
  // And the machine runs on.
  ASSERT_TRUE(q.bExecute(m_vm.pcl(), {4}));
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u);
  // fib(6) on the loop's own paths.
  CProgrammeAsm f(test::kPROGRAMME_FIBONACCI);
  ASSERT_EQ(f.sErreur(), "");
  ASSERT_TRUE(f.bExecute(m_vm.pcl(), {6}));
  EXPECT_EQ(f.clResultat().Lit<i32>(), 8);
}

// Chained comparisons whose opcodes name the chained comparison itself nest
// without end, each pushing two slots that the reserve does not bound: the
// execution-limit error, never a write past the stack.
TEST_F(CodeEndommage, NestedChainedComparisonsStopAtTheStackLimit) {
  std::string sCorps = " PushInt 1\n PushInt 2\n PushInt 3\n .octets F1";
  for (int i = 0; i < 3000; ++i) sCorps += " F1";
  sCorps += "\n Return";
  CProgrammeAsm p(sCorps);
  ASSERT_EQ(p.sErreur(), "");
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 1058u);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

// Typed instructions on a local of another type take the general form
// (the bytes of a string are no integer, and an integer is no string), and
// a heap text a local owns is freed when it is replaced and at the end.
TEST_F(CodeEndommage, TypedInstructionsOnALocalOfAnotherTypeTakeTheGeneralForm) {
  const struct {
    const char* pszCorps;
    const char* pszAttendu;  // the type word and the value as text
  } tabCas[] = {
      // (A string variable does not count: its text stays.)
      {" PushStrW \"41\"\n StoVarLoc s\n IncVarLocI4 s\n PushVarLoc s\n Return", "16 41"},
      {" PushStrW \"41\"\n StoVarLoc s\n DecVarLocR8 s\n PushVarLocI4 s\n Return", "16 41"},
      {" PushStrW \"7\"\n StoVarLoc s\n PushVarLocR8 s\n Return", "16 7"},
      {" PushInt 12\n StoVarLoc n\n PushVarLocSTRW n\n Return", "8 12"},
      {" PushInt 12\n StoVarLoc n\n PushVarLocSTRA n\n Return", "8 12"},
      // The heap text of a PSTRA local: replaced, then freed at the end.
      {" PushStrW \"abc\"\n StoVarLoc p\n PushStrW \"5\"\n StoVarLoc p\n PushVarLoc p\n Return", "19 5"},
      // A slot converted to a native text (a C string, which no slot owns)
      // takes the machine's own string of that kind: its text is freed
      // with the slot instead of being lost.
      {" PushInt 42\n ConvSL0 w:18\n Return", "19 42"},
      {" PushStrW \"ab\"\n ConvSL0 w:18\n Pop\n PushStrW \"cd\"\n ConvSL0 w:18\n Return", "19 cd"},
      {" PushInt 42\n ConvSL0 w:110\n Return", "16 42"},
  };
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszCorps);
    CProgrammeAsm p(std::string(".locale s DSTRW\n.locale n I4\n.locale p PSTRA\n") + cas.pszCorps);
    ASSERT_EQ(p.sErreur(), "");
    ASSERT_TRUE(p.bExecute(m_vm.pcl()));
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << clErreur().nGetUserErrorCode();
    const CSLevel& cl = p.clResultat();
    std::string sValeur;
    if (cl.wGetTypeMasque() == 16) {
      for (const wchar_t* psz = reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur())->pszGet();
           psz != nullptr && *psz != 0; ++psz) {
        sValeur += static_cast<char>(*psz);
      }
    } else if (cl.wGetTypeMasque() == 19) {
      const char* psz = reinterpret_cast<const CXYString<char>*>(cl.pbyGetValeur())->pszGet();
      sValeur = psz != nullptr ? psz : "";
    } else {
      sValeur = std::to_string(cl.Lit<i32>());
    }
    EXPECT_EQ(std::to_string(cl.wGetType()) + " " + sValeur, cas.pszAttendu);
    RAZ();
  }
}

// The boolean jumps on a slot that owns a value (a text made at run time)
// take the general form: the text converted to a boolean decides, and the
// popped text is freed instead of being left above the top, where the
// next push forgot it.
TEST_F(CodeEndommage, BooleanJumpsOnAnOwnedValueTakeTheGeneralForm) {
  const struct {
    const char* pszTexte;
    const char* pszSaut;
    int nAttendu;
  } tabCas[] = {
      {"1", "IfBool", 7}, {"0", "IfBool", 8}, {"1", "IfNotBool", 8}, {"0", "IfNotBool", 7},
  };
  for (const auto& cas : tabCas) {
    const std::string sCorps = std::string(" PushStrW \"") + cas.pszTexte + "\"\n PushStrW \"\"\n Add\n " + cas.pszSaut +
                               " j:saut\n PushInt 7\n Return\nsaut:\n PushInt 8\n Return";
    SCOPED_TRACE(sCorps);
    CProgrammeAsm p(sCorps);
    ASSERT_EQ(p.sErreur(), "");
    ASSERT_TRUE(p.bExecute(m_vm.pcl()));
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << clErreur().nGetUserErrorCode();
    EXPECT_EQ(p.clResultat().Lit<i32>(), cas.nAttendu);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    RAZ();
  }
}

// A type word past every known type (damaged descriptors and slots) has no
// size, rather than a read past the table of sizes; a treatment that
// declares a local of such a type is refused.
TEST_F(CodeEndommage, ATypeThatTheMachineDoesNotKnowHasNoSize) {
  for (const u16 w : {167, 200, 255, 0x1A7}) {
    EXPECT_EQ(CTypeCommun(w).nGetSize(), 0) << w;
  }
  CProgrammeAsm p(".locale x 167\n PushInt 5\n Return");
  EXPECT_EQ(p.sErreur(), "code refused");
}

// A length the code gives to a fixed text or buffer that no frame can hold,
// or whose size wraps around, refuses the treatment: the value would be
// written over the frame's table of variables. So do locals whose sizes
// add up past the largest zone.
TEST_F(CodeEndommage, AFixedLengthNoFrameCanHoldRefusesTheTreatment) {
  for (const char* pszLocales : {
           ".locale x 23/0xF8000010\n",   // a negative size
           ".locale x DSTRW/0x3FFFFFFF\n",  // 4n + 4 wraps to 0
           ".locale x DSTRA/0x7FFFFFFF\n",
           ".locale x BIN/0x1000000\n",
           ".locale a DSTRA/0xFFFFFF\n.locale b DSTRA/0xFFFFFF\n.locale c DSTRA/0xFFFFFF\n"
           ".locale d DSTRA/0xFFFFFF\n.locale e DSTRA/0xFFFFFF\n",
       }) {
    SCOPED_TRACE(pszLocales);
    CProgrammeAsm p(std::string(pszLocales) + " PushInt 5\n StoVarLoc 0\n PushInt 1\n Return");
    EXPECT_EQ(p.sErreur(), "code refused");
  }
  // A large one that a frame holds is kept.
  CProgrammeAsm p(".locale x DSTRA/0xFFFFFF\n PushInt 5\n StoVarLoc x\n PushInt 1\n Return");
  EXPECT_EQ(p.sErreur(), "");
}

// A decimal whose scale passes its precision holds the scale's digits when
// a value is written into it: its size is the scale's, so that the value
// never runs over the next local or the frame's table of variables.
TEST_F(CodeEndommage, ADecimalWhoseScalePassesItsPrecisionHasTheScalesSize) {
  EXPECT_EQ(CTypeCommun(13, 0x019D).nGetSize(), 16);  // scale 157, taken as 38 digits
  EXPECT_EQ(CTypeCommun(13, 0x030C).nGetSize(), 6);   // 12 digits
  EXPECT_EQ(CTypeCommun(13, 0x0C03).nGetSize(), 6);
  EXPECT_EQ(CTypeCommun(13, 0x0102).nGetSize(), 1);
  EXPECT_EQ(CTypeCommun(13, 0x0005).nGetSize(), 18);  // no precision: the 18-byte form
  CProgrammeAsm p(
      ".locale d DECIMAL/0x019D\n.locale n I4\n PushInt 7\n StoVarLoc n\n PushStrW \"5\"\n StoVarLoc d\n"
      " PushInt 6\n StoVarLoc d\n PushVarLocI4 n\n Return");
  ASSERT_EQ(p.sErreur(), "");
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << clErreur().nGetUserErrorCode();
  EXPECT_EQ(p.clResultat().wGetType(), 8);
  EXPECT_EQ(p.clResultat().Lit<i32>(), 7);
  RAZ();
}

// A step budget ends code that would run without end, whichever road runs
// it: the loop's own jumps (also with its resolved steps), jumps that only
// their handlers run, calls that never loop. The run ends as a fatal stop
// ends it, with no error, the stack given back. Under a budget it does not
// reach, code gives what it gives without one.
TEST_F(CodeEndommage, AStepBudgetEndsEveryRoadOfARunThatWouldNotEnd) {
  const struct {
    const char* pszCorps;
    std::vector<i32> tabParam;
  } tabCas[] = {
      {"boucle:\n Jump boucle", {}},
      {".locale i I4\nboucle:\n IncVarLocI4 i\n Jump boucle", {}},  // a resolved step
      {".locale i I4\nboucle:\n PushVarLocI4 i\n PushInt -1\n EquI4_If boucle\n PushInt 1\n Return", {}},
      {"boucle:\n PushInt 0\n IfBool boucle\n PushInt 1\n Return", {}},  // a handler's jump
      {test::kPROGRAMME_FIBONACCI, {40}},                                   // calls, no loop
  };
  for (const auto& cas : tabCas) {
    SCOPED_TRACE(cas.pszCorps);
    CProgrammeAsm p(cas.pszCorps);
    ASSERT_EQ(p.sErreur(), "");
    m_vm->SetBudgetPas(5000);
    ASSERT_TRUE(p.bExecute(m_vm.pcl(), cas.tabParam));
    EXPECT_EQ(m_vm->nGetBudgetPas(), 0);
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u);
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    m_vm->SetBudgetPas(-1);
    RAZ();
  }
  // fib(10): 177 calls and no jump back; a sum of 100 turns.
  CProgrammeAsm f(test::kPROGRAMME_FIBONACCI);
  ASSERT_EQ(f.sErreur(), "");
  m_vm->SetBudgetPas(5000);
  ASSERT_TRUE(f.bExecute(m_vm.pcl(), {10}));
  EXPECT_EQ(f.clResultat().Lit<i32>(), 55);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  EXPECT_GT(m_vm->nGetBudgetPas(), 0);
  CProgrammeAsm q(
      ".locale i I4\n.locale s I8\n PushInt 1\n StoVarLoc i\nboucle:\n PushVarLocI4 i\n PushInt 100\n"
      " AboveI4_If corps\n PushVarLoc s\n Return\ncorps:\n PushVarLoc s\n PushVarLocI4 i\n Add\n StoVarLoc s\n"
      " IncVarLocI4 i\n Jump boucle");
  ASSERT_EQ(q.sErreur(), "");
  ASSERT_TRUE(q.bExecute(m_vm.pcl()));
  EXPECT_EQ(q.clResultat().Lit<i64>(), 5050);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  m_vm->SetBudgetPas(-1);
  RAZ();
}

// The machine's own functions callable (its component in the shop): a
// call that names an overload and pushes fewer parameters than it declares
// (Gauche's second syntax: a text and a count) is damaged code: the missing
// ones are not taken from the slots above the stack's top (converted there
// in place, whatever earlier work left in them), and nothing is converted
// nor called. The same call with its two parameters runs.
class CodeEndommageComposante : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_clShop.bAjouteMachine()); }
  void TearDown() override { m_env.m_clThread.LibereComposante(); }
  CXError& clErreur() {
    CXError& clThread = m_env.m_clThread.m_clErreur;
    return clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  }
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  test::CShopComposantesTest m_clShop;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

TEST_F(CodeEndommageComposante, AFunctionCallPushingFewerParametersThanItsSyntaxDeclaresIsDamagedCode) {
  const char* const tabCorps[] = {
      " PushVoid\n PushStrW \"abc\"\n PushInt 1\n Fonction Gauche 1\n Return",
      " PushVoid\n PushInt 0\n Fonction Gauche 1\n Return",
      // An earlier call's slots above the top: its text and its count.
      (" PushVoid\n PushStrW \"xyz\"\n PushInt 2\n PushInt 2\n Fonction Gauche 1\n Pop\n"
       " PushVoid\n PushStrW \"abc\"\n PushInt 1\n Fonction Gauche 1\n Return"),
  };
  for (const char* pszCorps : tabCorps) {
    SCOPED_TRACE(pszCorps);
    CProgrammeAsm p(pszCorps);
    ASSERT_EQ(p.sErreur(), "");
    ASSERT_TRUE(p.bExecute(m_vm.pcl()));
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
    const std::wstring s = clErreur().pszGetDebugMessage() != nullptr ? clErreur().pszGetDebugMessage() : L"";
    EXPECT_NE(s.find(L"UEL = " + std::to_wstring(XCodeHorsLimite::kLIEU_PARAMETRES_MANQUANTS)), std::wstring::npos)
        << std::string(s.begin(), s.end());
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
    EXPECT_EQ(p.clResultat().wGetType(), 0);
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
  CProgrammeAsm p(" PushVoid\n PushStrW \"abc\"\n PushInt 2\n PushInt 2\n Fonction Gauche 1\n Return");
  ASSERT_EQ(p.sErreur(), "");
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u);
  ASSERT_EQ(p.clResultat().wGetTypeMasque(), 16);
}

}  // namespace
}  // namespace vj
