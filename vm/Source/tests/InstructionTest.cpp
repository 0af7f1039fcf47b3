// The instruction handlers run from assembled code: one table of cases per
// family, and whole programs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "util/strings/StringCompare.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CParamNomPile.h"
#include "vm/Source/CPourToutChaine.h"
#include "vm/Source/CSubString.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

// Assembles short bytecode texts, runs them on a virtual machine and compares the value left, its
// type word, the execution mode and the reported error with what is expected. Some tests call the
// sub-string, named-parameter and iteration helpers directly. Tables often share one machine, so a
// row that stops with an error is followed by a reset of the machine, the thread's error and its
// exception state. Derived fixtures add their own helpers on the same base. Several tests count
// the allocator's live blocks before and after a run to find a string kept or released once too
// often.
class Instruction : public ::testing::Test {
 protected:
  // Runs the body; the machine is left for the test to inspect.
  CSLevel& clExecute(CProgrammeAsm& p) {
    // The check does not leave the function, because GoogleTest's ASSERT macros cannot be used in
    // one that returns a value. A text that fails to assemble is therefore reported and bExecute
    // is still called.
    EXPECT_EQ(p.sErreur(), "");
    EXPECT_TRUE(p.bExecute(m_vm.pcl()));
    return p.clResultat();
  }
  std::wstring sChaine(const CSLevel& cl) {
    // The masked type is compared, so a wide string marked null is still read as text. A value of
    // another type gives "?", which no test expects and which therefore shows up as a difference.
    if (cl.wGetTypeMasque() == 16) return reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur())->pszGet();
    return L"?";
  }
  // A fatal error that nobody takes ends the program and is kept as the
  // thread's error; any other stays the machine's.
  CXError& clErreur() {
    // The thread's error is looked at first and the machine's is the fallback. A test that reuses
    // the machine must clear the thread's error too, or it will read the old one.
    CXError& clThread = m_env.m_clThread.m_clErreur;
    return clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  }
  // Strings are served by a real allocator, installed before the machine
  // and removed after it.
  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

// ---- Encoding ----------------------------------------------------------------

TEST_F(Instruction, AnOpcodeWithoutInstructionInTheNewestCodeStopsWithTheTooRecentReport) {
  // The raw byte E2 has no instruction in the table used for code of version 510. The run ends on
  // it, PushInt 1 is not reached and the result keeps type 0.
  CProgrammeAsm p(".octets E2\n PushInt 1\n Return", 510);
  clExecute(p);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  const std::wstring s = clErreur().pszGetDebugMessage();
  EXPECT_NE(s.find(L"Instruction : 0xE2"), std::wstring::npos) << s;
  EXPECT_EQ(p.clResultat().wGetType(), 0);
}

// ---- Stack and locals ----------------------------------------------------------

TEST_F(Instruction, StackAndLocalCases) {
  // IncVarLocI4 and DecVarLocI4 wrap within 32 bits: 2147483647 plus one gives -2147483648, still
  // of type 8. AddI4 instead yields type 9, a 64-bit value, even for 5 + 5 = 10.
  struct {
    const char* pszCorps;
    u16 wType;
    i64 nValeur;
  } const tabCas[] = {
      {".locale n I4\n PushInt 2147483647\n StoVarLoc n\n IncVarLocI4 n\n PushVarLocI4 n\n Return", 8, -2147483648LL},
      {".locale n I4\n PushInt 0x80000000\n StoVarLoc n\n DecVarLocI4 n\n PushVarLocI4 n\n Return", 8, 2147483647},
      {".locale a I4\n.locale b I4\n PushInt 7\n StoVarLoc a\n MoveVarLoc a b\n PushVarLoc b\n Return", 8, 7},
      {" PushInt 1\n PushInt 2\n PushInt 3\n PushInt 4\n DepileVersNiveau 2\n Pop\n Return", 8, 4},
      {" PushInt 5\n Duplique 0\n AddI4\n Return", 9, 10},
      {" PushInt 9\n PushInt 8\n StopInst b:2\n Return", 8, 9},
  };
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(cas.pszCorps);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetType(), cas.wType) << cas.pszCorps;
    // Type 9 is read as 64 bits and the other rows as 32; the width must follow the type, since an
    // i32 read of a 64-bit value would lose its upper half.
    EXPECT_EQ(cas.wType == 9 ? cl.Lit<i64>() : cl.Lit<i32>(), cas.nValeur) << cas.pszCorps;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << cas.pszCorps;
  }
}

TEST_F(Instruction, DeclarationSwapAndAddressCases) {
  // The last row swaps two references, not two integers: a = 1 and b = 2 become a = 2 and b = 1,
  // and 2 * 10 + 1 gives 21. Without the exchange the result would be 12.
  struct {
    const char* pszCorps;
    i32 nAttendu;
  } const tabCas[] = {
      {" PushInt 5\n InitVar b:4 w:a\n PushVarLocI4 a\n Return", 5},
      {" PushInt 5\n StoVarLoc a\n InitVar b:1 w:a\n PushVarLocI4 a\n Return", 5},
      {" PushInt 5\n StoVarLoc a\n InitVar b:6 w:a\n TermVar w:a\n PushInt 1\n Return", 1},
      {" PushInt 1\n StoVarLoc a\n PushInt 2\n StoVarLoc b\n C16_FindVarLoc a\n C16_FindVarLoc b\n Swap\n"
       " PushVarLocI4 a\n PushInt 10\n MulI4\n PushVarLocI4 b\n AddI4\n Return",
       21},
  };
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(std::string(".locale a I4\n.locale b I4\n") + cas.pszCorps);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << cas.pszCorps << clErreur().pszGetDebugMessage();
    // A row that ends with a plain read gives a 32-bit value, while the one that ends with AddI4
    // gives a 64-bit one, hence the choice by type.
    EXPECT_EQ(cl.wGetTypeMasque() == 9 ? cl.Lit<i64>() : cl.Lit<i32>(), cas.nAttendu) << cas.pszCorps;
    // Return takes the result off the stack; a level left here would mean that an operand or a
    // reference was not consumed.
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0) << cas.pszCorps;
  }
  // A text replaced by the move to a lower slot, or left above the top,
  // is freed (the leak check at exit tells).
  CProgrammeAsm q(" PushStrW \"un\"\n PushStrW \"deux\"\n DepileVersNiveau 1\n PushStrW \"trois\"\n"
                  " DepileVersNiveau 0\n Return");
  EXPECT_EQ(sChaine(clExecute(q)), L"deux");
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  // Two strings exchange through their values.
  CProgrammeAsm p(".locale s DSTRW\n.locale t DSTRW\n PushStrW \"un\"\n StoVarLoc s\n PushStrW \"deux\"\n StoVarLoc t\n"
                  " C16_FindVarLoc s\n C16_FindVarLoc t\n Swap\n PushVarLoc s\n PushVarLoc t\n AddSTRAW\n Return");
  // After the exchange s holds "deux" and t holds "un", so the concatenation s then t reads
  // "deuxun"; without it the text would be "undeux".
  EXPECT_EQ(sChaine(clExecute(p)), L"deuxun");
}

TEST_F(Instruction, GetAdrRefusesAPlainValue) {
  // (A variable gives the address of its memory.)
  for (const char* psz : {" PushInt 3\n GetAdr\n PushInt 1\n Return"}) {
    CProgrammeAsm p(psz);
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 1004u) << psz;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN) << psz;
    // A stopped run leaves traces in three places: the machine, the thread's error and the
    // thread's exception state. The three resets make the machine ready for another program.
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
}

TEST_F(Instruction, AnUnknownDeclarationCodeStopsWithPlace44) {
  // Codes 1, 4 and 6 are accepted by the declaration tests above; 7 is not, and the run stops
  // before PushInt 1.
  CProgrammeAsm p(".locale a I4\n InitVar b:7 w:a\n PushInt 1\n Return");
  clExecute(p);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  const std::wstring s = clErreur().pszGetDebugMessage();
  // Many failures end in the same mode, so the place number in the debug message is what tells
  // this stop from the others.
  EXPECT_NE(s.find(L"UEL = 44"), std::wstring::npos) << s;
}

TEST_F(Instruction, AnUnknownConstantFormStopsWithPlace42) {
  // The first word is the type and the second the form. Type 8 is an ordinary integer; it is the
  // form 3 that is refused, where other tests here use 0 and 2.
  CProgrammeAsm p(" PushValEx w:8 w:3\n PushInt 1\n Return");
  clExecute(p);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  const std::wstring s = clErreur().pszGetDebugMessage();
  EXPECT_NE(s.find(L"UEL = 42"), std::wstring::npos) << s;
}

TEST_F(Instruction, ConstantsOfBytesAndOfOneByte) {
  // The operand is the type, the form, the count 3 and then exactly three bytes. A count that did
  // not match the bytes would make the machine read Return from the wrong place.
  CProgrammeAsm p(" PushValEx w:28 w:0 d:3 b:1 b:2 b:3\n Return");
  CSLevel& cl = clExecute(p);
  ASSERT_EQ(cl.wGetType(), 28);
  const auto& clBin = *reinterpret_cast<const CKLBIN*>(cl.pbyGetValeur());
  ASSERT_EQ(clBin.nGetTaille(), 3);
  EXPECT_EQ(clBin.pbyGet()[2], 3);
  CProgrammeAsm q(" PushValEx w:51 w:0\n Return");
  CSLevel& clA = clExecute(q);
  ASSERT_EQ(clA.wGetType(), 19);
  const auto& clTexte = *reinterpret_cast<const CXYString<char>*>(clA.pbyGetValeur());
  ASSERT_EQ(clTexte.nGetLongueur(), 1);
  // A plain char may be signed, in which case the byte 255 would compare as -1 without the cast.
  EXPECT_EQ(static_cast<u8>(clTexte.pszGet()[0]), 255);
  // This block carries flag 1, whereas the block made for a pushed text constant carries no flag,
  // as a later test checks.
  EXPECT_EQ(strblock::Header(clTexte.pszGet())->dwFlags, 1u);
}

TEST_F(Instruction, ALocalIndexOutsideTheFrameIsRefusedAsDamagedCode) {
  // The program declares one local, so index 9 lies outside its frame. The index is refused
  // instead of being used to read past the locals.
  CProgrammeAsm p(".locale n I4\n PushVarLocI4 9\n Return");
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 1004u);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
}

// ---- Jumps, loops, WITH ---------------------------------------------------------

TEST_F(Instruction, CountedLoopCases) {
  // Counts the turns of FOR i = start TO limit STEP step on an integer local.
  struct {
    // The limit is included and the direction follows the sign of the step: from 10 to 1 by -3 the
    // loop visits 10, 7, 4 and 1, which is 4 turns. From 1 to 0 by 1 there is none, while by -1
    // there are two.
    int nDebut, nLimite, nPas, nTours;
  } const tabCas[] = {{1, 10, 1, 10}, {1, 0, 1, 0}, {1, 0, -1, 2}, {10, 1, -3, 4}, {5, 5, 1, 1}};
  for (const auto& cas : tabCas) {
    // Start, limit and step are pushed in that order. InitBoucle jumps straight to fin when there
    // is no turn to make, so n stays 0; otherwise ForLocalIntNext goes back to corps until the
    // limit is passed.
    const std::string s = ".locale i I4\n.locale n I4\n PushInt 0\n StoVarLoc n\n PushInt " + std::to_string(cas.nDebut) +
                          "\n PushInt " + std::to_string(cas.nLimite) + "\n PushInt " + std::to_string(cas.nPas) +
                          "\n InitBoucle b:3 b:1 b:1 w:i j:fin\ncorps:\n IncVarLocI4 n\n ForLocalIntNext corps\nfin:\n"
                          " PushVarLocI4 n\n Return";
    CProgrammeAsm p(s);
    EXPECT_EQ(clExecute(p).Lit<i32>(), cas.nTours) << cas.nDebut << " " << cas.nLimite << " " << cas.nPas;
    EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
  }
}

TEST_F(Instruction, AnUnknownLoopKindIsReportedAndStopsTheStatement) {
  // Each row changes one of the three bytes from the combination 1, 1, 1 that works in the next
  // tests: the first becomes 9, the second 7, the third 2. The error code is the same for the
  // three.
  for (const char* psz : {" PushInt 3\n InitBoucle b:9 b:1 b:1 j:fin\nfin:\n PushInt 1\n Return",
                          " PushInt 3\n InitBoucle b:1 b:7 b:1 j:fin\nfin:\n PushInt 1\n Return",
                          " PushInt 3\n InitBoucle b:1 b:1 b:2 j:fin\nfin:\n PushInt 1\n Return"}) {
    CProgrammeAsm p(psz);
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 1050u) << psz;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN) << psz;
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
}

TEST_F(Instruction, JumpOutClosesOneWithBlockAndTwoLoops) {
  // Two iteration loops, a WITH block inside; JumpOut leaves all three.
  CProgrammeAsm p(
      ".locale n I4\n PushInt 0\n StoVarLoc n\n"
      " PushInt 5\n InitBoucle b:1 b:1 b:1 j:fin\nexterne:\n"
      " PushInt 5\n InitBoucle b:1 b:1 b:1 j:fin\ninterne:\n"
      " PushInt 77\n InitWith\n IncVarLocI4 n\n JumpOut 0x00010002 fin\n"
      " ForLocalIntNext interne\n ForLocalIntNext externe\n"
      "fin:\n PushVarLocI4 n\n Return");
  // The jump is taken in the first turn of the inner loop, after a single increment. Had both
  // loops run to their end, n would be 5 * 5 = 25.
  EXPECT_EQ(clExecute(p).Lit<i32>(), 1);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
}

TEST_F(Instruction, PushCptLocReadsTheOwnCounterOfTheLoopOutside) {
  CProgrammeAsm p(
      " PushInt 3\n InitBoucle b:1 b:1 b:1 j:fin\nexterne:\n"
      " PushInt 1\n InitBoucle b:1 b:1 b:1 j:fin2\ninterne:\n PushCptLoc 1\n StoReturn\n ForLocalIntNext interne\nfin2:\n"
      " ForLocalIntNext externe\nfin:\n PushInt 0\n Pop\n PushCptLoc 0\n Pop\n Leave");
  clExecute(p);
  // The inner loop makes one turn for each turn of the outer one and stores the outer counter each
  // time. The store of the third turn is the last, and Leave ends the program without replacing
  // it, hence 3.
  EXPECT_EQ(p.clResultat().Lit<i32>(), 3);
}

// ---- Comparisons --------------------------------------------------------------

TEST_F(Instruction, ComparisonCases) {
  // The first constants are 1, 1.0000005 and 1.000002. EquR8 takes the first two as equal but not
  // the first and the third, while BelowR8 still finds 1 below 1.0000005: the tolerance belongs to
  // equality only. 0xFFFFFFFF is compared as -1, so it is not above 0. In the CommenceSTRAW rows
  // the text below is the one examined and the top one is the prefix, which may be empty.
  struct {
    const char* pszCorps;
    // For Dans the operand is the number of candidates above the tested value: 2 is found among 1,
    // 2 and 3, and a list of none gives 0. IsNull accepts the integer 0 but not an empty string.
    i32 nAttendu;
  } const tabCas[] = {
      {" PushValEx w:12 w:2 q:0x3FF0000000000000\n PushValEx w:12 w:2 q:0x3FF000008637BD06\n EquR8\n Return", 1},
      {" PushValEx w:12 w:2 q:0x3FF0000000000000\n PushValEx w:12 w:2 q:0x3FF0000218DEF417\n EquR8\n Return", 0},
      {" PushValEx w:12 w:2 q:0x3FF0000000000000\n PushValEx w:12 w:2 q:0x3FF000008637BD06\n BelowR8\n Return", 1},
      {" PushInt 0xFFFFFFFF\n PushInt 0\n AboveI4\n Return", 0},
      {" PushInt 3\n PushInt 3\n EquI4\n Return", 1},
      {" PushStrA \"abc\"\n PushStrA \"ABC\"\n EquSTRAW\n Return", 0},
      {" PushStrA \"abc\"\n PushStrA \"ABC\"\n NearlyEquSTRAW\n Return", 1},
      {" PushStrA \"abc\"\n PushStrW \"abc\"\n EquSTRAW\n Return", 1},
      {" PushStrA \"ab\"\n PushStrA \"abc\"\n CommenceSTRAW\n Return", 0},
      {" PushStrW \"abc\"\n PushStrW \"\"\n CommenceSTRAW\n Return", 1},
      {" PushStrA \"b\"\n PushStrA \"B\"\n AboveSTRAW\n Return", 1},
      {" PushInt 1\n PushInt 5\n PushInt 10\n PrepareMulti 0x8F 0x8F\n Return", 1},
      {" PushInt 1\n PushInt 0\n PushInt 10\n PrepareMulti 0x8F 0x8F\n Return", 0},
      {" PushInt 2\n PushInt 1\n PushInt 2\n PushInt 3\n Dans 3\n Return", 1},
      {" PushInt 2\n Dans 0\n Return", 0},
      {" PushInt 0\n IsNull\n Return", 1},
      {" PushStrW \"\"\n IsNull\n Return", 0},
  };
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(cas.pszCorps);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetType(), 1) << cas.pszCorps;
    EXPECT_EQ(cl.Lit<i32>(), cas.nAttendu) << cas.pszCorps;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << cas.pszCorps;
  }
}

TEST_F(Instruction, ChainedComparisonNeverRunsTheSecondWhenTheFirstFails) {
  // The second comparison is an opcode without instruction: reaching it would stop.
  CProgrammeAsm p(" PushInt 1\n PushInt 0\n PushInt 10\n PrepareMulti 0x8F 0xE2\n Return");
  // 1 against 0 already fails, so the result is 0 without the 0xE2 byte being taken as an
  // instruction.
  EXPECT_EQ(clExecute(p).Lit<i32>(), 0);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
}

// ---- Arithmetic and bits --------------------------------------------------------

TEST_F(Instruction, ArithmeticCases) {
  // Sums and products widen to 64 bits, so 65536 * 65536 gives 4294967296 instead of wrapping to
  // 0. Division gives a double, so 7 / 2 is 3.5 and the lowest integer divided by -1 is
  // 2147483648, which 32 bits could not hold.
  struct {
    const char* pszCorps;
    u16 wType;
    // Expected value for types 8 and 9. The remainder takes the sign of the dividend: -7 and 2
    // give -1, 7 and -2 give 1. Shift counts outside 0 to 31, undefined for a C++ shift on 32
    // bits, give 0 here, even when the negative value -8 is shifted right by 40. A 32-bit operand
    // is sign-extended before it meets a 64-bit one, so -1 stays -1.
    i64 nEntier;
    // Expected value for type 12. It is compared exactly, which works because 3.5, 2147483648 and
    // 1024 have exact binary forms.
    double rReel;
  } const tabCas[] = {
      {" PushInt 2147483647\n PushInt 1\n AddI4\n Return", 9, 2147483648LL, 0},
      {" PushInt 65536\n PushInt 65536\n MulI4\n Return", 9, 4294967296LL, 0},
      {" PushInt 7\n PushInt 2\n DivI4\n Return", 12, 0, 3.5},
      {" PushInt 0x80000000\n PushInt -1\n DivI4\n Return", 12, 0, 2147483648.0},
      {" PushInt -7\n PushInt 2\n ModuloI4\n Return", 8, -1, 0},
      {" PushInt 7\n PushInt -2\n ModuloI4\n Return", 8, 1, 0},
      {" PushInt 0x80000000\n PushInt -1\n ModuloI4\n Return", 8, 0, 0},
      {" PushInt 1\n PushInt 31\n BinOp b:4\n Return", 8, static_cast<i32>(0x80000000u), 0},
      {" PushInt 1\n PushInt 32\n BinOp b:4\n Return", 8, 0, 0},
      {" PushInt 1\n PushInt -1\n BinOp b:4\n Return", 8, 0, 0},
      {" PushInt -8\n PushInt 1\n BinOp b:5\n Return", 8, -4, 0},
      {" PushInt -8\n PushInt 40\n BinOp b:5\n Return", 8, 0, 0},
      {" PushInt 0\n BinOp b:3\n Return", 8, -1, 0},
      {" PushInt 12\n PushInt 10\n BinOp b:2\n Return", 8, 8, 0},
      {" PushInt 5\n PushValEx w:9 w:2 q:0x100000000\n BinOp b:0\n Return", 9, 0x100000005LL, 0},
      {" PushInt -1\n PushValEx w:9 w:2 q:0\n BinOp b:0\n Return", 9, -1, 0},
      {" PushInt 2\n PushInt 10\n Power\n Return", 12, 0, 1024.0},
  };
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(cas.pszCorps);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetType(), cas.wType) << cas.pszCorps;
    if (cas.wType == 12) EXPECT_EQ(cl.Lit<double>(), cas.rReel) << cas.pszCorps;
    else if (cas.wType == 9) EXPECT_EQ(cl.Lit<i64>(), cas.nEntier) << cas.pszCorps;
    else EXPECT_EQ(cl.Lit<i32>(), cas.nEntier) << cas.pszCorps;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << cas.pszCorps;
  }
}

TEST_F(Instruction, SubIntegerCases) {
  // Positions start at 1 from the lowest bit. Form 5 takes a first and a last position: 5 to 12 of
  // 0x12345678 skips the digit 8 and gives 0x67. Form 7 counts in whole units: the second 16-bit
  // unit is 0x1234. The first store places 3 at bits 4 and 5, adding 0x30 to 0x100; the last one
  // clears the four low bits of 0xFF and leaves 0xF0.
  struct {
    const char* pszCorps;
    i32 nAttendu;
  } const tabCas[] = {
      // Bits 4 to 7 (from 5, 4 bits; the count on top), bit 8, the second 16-bit unit.
      {" PushInt 0xF0\n PushInt 5\n PushInt 4\n BinOp b:6 b:4\n Return", 15},
      {" PushInt 0x80\n PushInt 8\n BinOp b:6 b:1\n Return", 1},
      {" PushInt 0x12345678\n PushInt 2\n PushInt 7\n BinOp b:6 b:7\n Return", 0x1234},
      {" PushInt 0x12345678\n PushInt 5\n PushInt 12\n BinOp b:6 b:5\n Return", 0x67},
      // 3 into bits 4 and 5 of a variable; bits 0 to 3 read through a reference.
      {" PushInt 0x100\n StoVarLoc n\n PushInt 3\n C16_FindVarLoc n\n PushInt 5\n PushInt 2\n BinOp b:7 b:4\n"
       " PushVarLocI4 n\n Return",
       0x130},
      {" PushInt 0xFF\n StoVarLoc n\n C16_FindVarLoc n\n PushInt 4\n BinOp b:8 b:3\n PushVar\n Return", 15},
      {" PushInt 0xFF\n StoVarLoc n\n PushInt 0\n C16_FindVarLoc n\n PushInt 4\n BinOp b:8 b:3\n StoVar\n"
       " PushVarLocI4 n\n Return",
       0xF0},
  };
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(std::string(".locale n I4\n") + cas.pszCorps);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << cas.pszCorps << clErreur().pszGetDebugMessage();
    EXPECT_EQ(cl.Lit<i32>(), cas.nAttendu) << cas.pszCorps;
  }
}

TEST_F(Instruction, SubIntegerErrorsStopTheStatement) {
  // BinOp b:7 stores through a reference, and here the integer 7 stands where the reference should
  // be. The statement stops before PushInt 1.
  CProgrammeAsm p(" PushInt 3\n PushInt 7\n PushInt 1\n BinOp b:7 b:1\n PushInt 1\n Return");
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 1053u);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  m_vm->RAZ();
  m_env.m_clThread.m_clErreur.RAZ();
  m_env.m_clThread.m_nEtatException = 0;
  for (const char* psz : {" PushInt 3\n PushInt 1\n BinOp b:6 b:9\n Return", " PushInt 3\n PushInt 1\n PushInt 9\n BinOp b:6 b:7\n Return"}) {
    CProgrammeAsm q(psz);
    clExecute(q);
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN) << psz;
    const std::wstring s = clErreur().pszGetDebugMessage();
    // The two rows are refused at different places, one for the form 9 and one for the unit size
    // 9, so either number is accepted.
    EXPECT_TRUE(s.find(L"UEL = 46") != std::wstring::npos || s.find(L"UEL = 47") != std::wstring::npos) << s;
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
}

TEST_F(Instruction, AZeroDivisorIsReportedAndNeverDivided) {
  // A zero divisor is refused for both operations. DivI4 computes a double, yet it reports the
  // error too rather than giving an infinite result.
  for (const char* psz : {" PushInt 5\n PushInt 0\n ModuloI4\n Return", " PushInt 5\n PushInt 0\n DivI4\n Return"}) {
    CProgrammeAsm p(psz);
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), ERR_VM_DIVISION_ZERO) << psz;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
}

TEST_F(Instruction, AddSTRAWConcatenatesInPlace) {
  CProgrammeAsm p(" PushStrA \"ab\"\n PushStrW \"cd\"\n AddSTRAW\n PushStrA \"e\"\n AddSTRAW\n Return");
  CSLevel& cl = clExecute(p);
  // The result is wide although the first and the last operand are 8-bit: joining them to a wide
  // string turns the sum wide.
  EXPECT_EQ(cl.wGetType(), 16);
  EXPECT_EQ(sChaine(cl), L"abcde");
}

// A text constant pushed, wide or 8-bit, at lengths about the allocator's
// capacities: the slot owns a block of its own as the assignment of the
// text to an empty string makes it (the same capacity, the text and its
// length, no flag, one holder, the terminator's four zero bytes); an empty
// text is the null block.
TEST_F(Instruction, ATextConstantIsPushedInABlockAsItsAssignmentToAStringMakesIt) {
  for (const bool bLarge : {true, false}) {
    // The lengths go just below, at and just above certain sizes. With a wchar_t of four bytes, 26
    // wide characters take 104 bytes and 250 take 1000, so 104 and 1000 are met both as 8-bit
    // lengths and as byte sizes of wide texts.
    for (const int n : {0, 1, 2, 25, 26, 27, 103, 104, 105, 249, 250, 251, 999, 1000, 1001}) {
      SCOPED_TRACE(::testing::Message() << (bLarge ? "wide " : "8-bit ") << n);
      std::string sTexte;
      // The letters run from a to z and start again, so text 27 characters long ends in "a". A
      // copy shifted by one byte or one character would not compare equal.
      for (int i = 0; i < n; ++i) sTexte += static_cast<char>('a' + i % 26);
      CProgrammeAsm p(std::string(bLarge ? " PushStrW \"" : " PushStrA \"") + sTexte + "\"\n Return");
      CSLevel& cl = clExecute(p);
      ASSERT_EQ(cl.wGetTypeMasque(), bLarge ? 16 : 19);
      void* const pBloc = cl.pGetPointeur();
      if (n == 0) {
        EXPECT_EQ(pBloc, nullptr);
        continue;
      }
      ASSERT_NE(pBloc, nullptr);
      const std::size_t nOctets = static_cast<std::size_t>(n) * (bLarge ? sizeof(wchar_t) : 1);
      const std::wstring sLarge(sTexte.begin(), sTexte.end());
      // Both strings are built in each turn, but only the one of the tested width serves as the
      // model for the capacity below.
      CXYString<wchar_t> clW(sLarge.c_str());
      CXYString<char> clA(sTexte.c_str());
      const STStrBlockHeader* pstAttendu = strblock::Header(bLarge ? static_cast<void*>(clW.pszGetBuffer())
                                                                  : static_cast<void*>(clA.pszGetBuffer()));
      const STStrBlockHeader* pst = strblock::Header(pBloc);
      EXPECT_EQ(pst->nCapacity, pstAttendu->nCapacity);
      // The length in the header is in bytes, not in characters: 26 wide characters count as 26 *
      // sizeof(wchar_t).
      EXPECT_EQ(pst->nLength, nOctets);
      EXPECT_EQ(pst->dwFlags, 0u);
      EXPECT_EQ(pst->nCount, 1);
      EXPECT_EQ(std::memcmp(pBloc, bLarge ? static_cast<const void*>(sLarge.c_str()) : sTexte.c_str(), nOctets), 0);
      // The terminator has the same size for both widths, so an 8-bit text is also followed by
      // several zero bytes and not by one alone.
      const u8 abyZero[strblock::kTerminatorSize] = {};
      EXPECT_EQ(std::memcmp(static_cast<const u8*>(pBloc) + nOctets, abyZero, sizeof abyZero), 0);
      // The block is given back now if the slot owns it, and the slot is then emptied so that it
      // does not keep the address of a released block.
      if (cl.bProprietaire()) cl.Purge(m_vm.pcl());
      cl.__Vide();
    }
  }
}

TEST_F(Instruction, AStringSumOfANullOperandIsNullAsTheGeneralAdditionGivesIt) {
  // The two operands pushed below the run, the left or the right one null
  // (wide or 8-bit); the sum's type word and text as Add gives them.
  const auto Somme = [&](const std::string& sAddition, bool bGaucheNull, u16 wGauche, bool bStocke) {
    // Builds the text in both widths and picks the block by the masked type, so one helper serves
    // the wide and the 8-bit operand, with or without the null mark.
    const auto Pousse = [&](const wchar_t* psz, u16 wType) {
      CXYString<wchar_t> clW(psz);
      CXYString<char> clA;
      EXPECT_EQ(clA.nAffecteConversionExplicite(clW, 1252), STRMEM_OK);
      void* pBloc = (wType & CTypeCommun::kMASQUE_NULL) == 16 ? static_cast<void*>(clW.pszGetBuffer())
                                                               : static_cast<void*>(clA.pszGetBuffer());
      // The slot needs a holder of its own: clW and clA give up theirs when this helper returns,
      // and the block would go with them.
      strblock::Partage(pBloc);
      CSLevel* pcl = m_vm->pclEmpileNiveau();
      pcl->SetTypeSimple(wType, true);
      pcl->SetPointeur(pBloc);
    };
    // Exactly one operand carries the null flag. The left may be wide or 8-bit, while the right is
    // wide in each case.
    Pousse(L"ab", static_cast<u16>(wGauche | (bGaucheNull ? CTypeCommun::kFLAG_NULL : 0)));
    Pousse(L"cd", static_cast<u16>(bGaucheNull ? 16 : 16 | CTypeCommun::kFLAG_NULL));
    CProgrammeAsm p(".locale s DSTRW\n " + sAddition + (bStocke ? "\n StoVarLoc s\n PushVarLoc s" : "") + "\n Return");
    CSLevel& cl = clExecute(p);
    // Type and text are copied before the stack is emptied and before p goes, because cl is only a
    // reference to the result.
    const std::pair<u16, std::wstring> st{cl.wGetType(), sChaine(cl)};
    // The operands were pushed from outside the program; clearing the stack keeps one combination
    // from leaving slots under the next.
    m_vm->DepileVersNiveau(0);
    return st;
  };
  // (Stored into a local, then read: the store into a local the sum goes
  // to at once.)
  for (const bool bStocke : {false, true}) {
    for (const bool bGaucheNull : {true, false}) {
      for (const u16 wGauche : {u16{16}, u16{19}}) {
        const auto stGeneral = Somme("Add", bGaucheNull, wGauche, bStocke);
        // The flag is required only of the sum taken directly. The text is "abcd" in both cases:
        // the null mark does not remove the characters of the marked operand.
        if (!bStocke) EXPECT_NE(stGeneral.first & CTypeCommun::kFLAG_NULL, 0) << bGaucheNull << wGauche;
        EXPECT_EQ(stGeneral.second, L"abcd");
        EXPECT_EQ(Somme("AddSTRAW", bGaucheNull, wGauche, bStocke), stGeneral) << bStocke << bGaucheNull << wGauche;
      }
    }
  }
}

TEST_F(Instruction, AWideTextAppendedAtOnceGivesWhatThePushAndTheAdditionGive) {
  // An empty string, empty texts, and a variable's string appended to
  // through its pushed value (the variable keeps its own).
  struct {
    // In the second row s is pushed, "cd" is appended and s is pushed again. If the append had
    // written into the block shared with s, the result would be "abcdabcd" instead of "abcdab".
    const char* pszCorps;
    const wchar_t* pszAttendu;
  } const tabCas[] = {
      {" PushStrW \"\"\n PushStrW \"cd\"\n AddSTRAW\n PushStrW \"\"\n AddSTRAW\n PushStrW \"e\"\n AddSTRAW\n Return",
       L"cde"},
      {" PushStrW \"ab\"\n StoVarLoc s\n PushVarLoc s\n PushStrW \"cd\"\n AddSTRAW\n PushVarLoc s\n AddSTRAW\n Return",
       L"abcdab"},
      {" PushStrA \"ab\"\n PushStrW \"cd\"\n AddSTRAW\n PushStrW \"e\"\n AddSTRAW\n Return", L"abcde"},
  };
  for (const auto& c : tabCas) {
    CProgrammeAsm p(std::string(".locale s DSTRW\n") + c.pszCorps);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetType(), 16) << c.pszCorps;
    EXPECT_EQ(sChaine(cl), c.pszAttendu) << c.pszCorps;
  }
}

TEST_F(Instruction, AWideStringStoredIntoALocalLeavesEveryOtherHolderItsValue) {
  // A local's string stored into another and then grown, a local stored
  // into itself, a concatenation stored over the string it was made of, a
  // local of fixed size (cut to its size): each holder keeps its own value,
  // and no block is left behind or released twice once the program ends.
  struct {
    // In the first row a and b share one block until b grows: a is still "ab" and b is "abc", so
    // the sum is "ababc"; a change of the shared block would give "abcabc". In the row that writes
    // r twice, r ends as "cdab" and the total is "abcd" followed by "cdab". Local f holds at most
    // three characters, so "abcdef" becomes "abc".
    const char* pszCorps;
    const wchar_t* pszAttendu;
  } const tabCas[] = {
      {" PushStrW \"ab\"\n StoVarLoc a\n PushVarLocSTRW a\n StoVarLoc b\n PushVarLocSTRW b\n PushStrW \"c\"\n"
       " AddSTRAW\n StoVarLoc b\n PushVarLocSTRW a\n PushVarLocSTRW b\n AddSTRAW\n Return",
       L"ababc"},
      {" PushStrW \"ab\"\n StoVarLoc a\n PushVarLocSTRW a\n StoVarLoc a\n PushVarLocSTRW a\n PushVarLocSTRW a\n"
       " AddSTRAW\n StoVarLoc a\n PushVarLocSTRW a\n Return",
       L"abab"},
      {" PushStrW \"ab\"\n StoVarLoc a\n PushVarLocSTRW a\n StoVarLoc b\n PushVarLocSTRW a\n PushVarLocSTRW b\n"
       " AddSTRAW\n StoVarLoc b\n PushStrW \"x\"\n StoVarLoc a\n PushVarLocSTRW b\n PushVarLocSTRW a\n AddSTRAW\n Return",
       L"ababx"},
      {" PushStrW \"abcdef\"\n StoVarLoc f\n PushVarLoc f\n PushStrW \"-\"\n AddSTRAW\n Return", L"abc-"},
      {" PushStrW \"ab\"\n StoVarLoc a\n PushVarLocSTRW a\n StoVarLoc f\n PushStrW \"c\"\n StoVarLoc a\n"
       " PushVarLoc f\n PushVarLocSTRW a\n AddSTRAW\n Return",
       L"abc"},
      // A sum stored into a local whose block it holds alone (written in
      // place, twice), shared with another local, or too small for it.
      {" PushStrW \"ab\"\n StoVarLoc a\n PushStrW \"cd\"\n StoVarLoc b\n PushStrW \"old\"\n StoVarLoc r\n"
       " PushVarLocSTRW a\n PushVarLocSTRW b\n AddSTRAW\n StoVarLoc r\n PushVarLocSTRW b\n PushVarLocSTRW a\n AddSTRAW\n"
       " StoVarLoc r\n PushVarLocSTRW a\n PushVarLocSTRW b\n AddSTRAW\n PushVarLocSTRW r\n AddSTRAW\n Return",
       L"abcdcdab"},
      {" PushStrW \"ab\"\n StoVarLoc a\n PushStrW \"cd\"\n StoVarLoc b\n PushStrW \"old\"\n StoVarLoc r\n"
       " PushVarLocSTRW r\n StoVarLoc s\n PushVarLocSTRW a\n PushVarLocSTRW b\n AddSTRAW\n StoVarLoc r\n"
       " PushVarLocSTRW s\n PushVarLocSTRW r\n AddSTRAW\n Return",
       L"oldabcd"},
      {" PushStrW \"abcdefghijklmnop\"\n StoVarLoc a\n PushStrW \"qrstuvwxyz0123456789\"\n StoVarLoc b\n"
       " PushStrW \"old\"\n StoVarLoc r\n PushVarLocSTRW a\n PushVarLocSTRW b\n AddSTRAW\n StoVarLoc r\n"
       " PushVarLocSTRW r\n PushVarLocSTRW a\n AddSTRAW\n Return",
       L"abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnop"},
      // A local grown by its own string on the left (s = s + x, in place
      // twice), while another local shares its block, while a slot of the
      // stack still holds it, and added to itself.
      {" PushStrW \"ab\"\n StoVarLoc r\n PushVarLocSTRW r\n PushStrW \"c\"\n AddSTRAW\n StoVarLoc r\n"
       " PushVarLocSTRW r\n PushStrW \"d\"\n AddSTRAW\n StoVarLoc r\n PushVarLocSTRW r\n Return",
       L"abcd"},
      {" PushStrW \"ab\"\n StoVarLoc r\n PushVarLocSTRW r\n StoVarLoc b\n PushVarLocSTRW r\n PushStrW \"c\"\n AddSTRAW\n"
       " StoVarLoc r\n PushVarLocSTRW b\n PushVarLocSTRW r\n AddSTRAW\n Return",
       L"ababc"},
      {" PushStrW \"ab\"\n StoVarLoc r\n PushVarLocSTRW r\n PushVarLocSTRW r\n PushStrW \"c\"\n AddSTRAW\n StoVarLoc r\n"
       " PushVarLocSTRW r\n AddSTRAW\n Return",
       L"ababc"},
      {" PushStrW \"ab\"\n StoVarLoc r\n PushVarLocSTRW r\n PushStrW \"c\"\n AddSTRAW\n StoVarLoc r\n"
       " PushVarLocSTRW r\n PushVarLocSTRW r\n AddSTRAW\n StoVarLoc r\n PushVarLocSTRW r\n Return",
       L"abcabc"},
      // The same with another local's string on the right (in place twice),
      // and with the sum stored into another local (the first one kept).
      {" PushStrW \"ab\"\n StoVarLoc r\n PushStrW \"c\"\n StoVarLoc a\n PushVarLocSTRW r\n PushVarLocSTRW a\n AddSTRAW\n"
       " StoVarLoc r\n PushVarLocSTRW r\n PushVarLocSTRW a\n AddSTRAW\n StoVarLoc r\n PushVarLocSTRW a\n"
       " PushVarLocSTRW r\n AddSTRAW\n Return",
       L"cabcc"},
      {" PushStrW \"ab\"\n StoVarLoc r\n PushVarLocSTRW r\n PushStrW \"c\"\n AddSTRAW\n StoVarLoc s\n"
       " PushVarLocSTRW r\n PushVarLocSTRW s\n AddSTRAW\n Return",
       L"ababc"},
  };
  for (const auto& c : tabCas) {
    // The count is taken before the program exists, and again only after the inner block has
    // destroyed it, so that the strings of its result and locals are no longer counted.
    const int nAvant = m_clAllocateur.nBlocsVivants();
    {
      // The five locals are declared for each row, used or not, so the bodies can refer to them by
      // name without their own declarations.
      CProgrammeAsm p(std::string(".locale a DSTRW\n.locale b DSTRW\n.locale f DSTRW/3\n.locale r DSTRW\n"
                                  ".locale s DSTRW\n") + c.pszCorps);
      CSLevel& cl = clExecute(p);
      EXPECT_EQ(cl.wGetType(), 16) << c.pszCorps;
      EXPECT_EQ(sChaine(cl), c.pszAttendu) << c.pszCorps;
    }
    // A higher count means a block was kept by a share never given back. The final text alone
    // would not show it.
    EXPECT_EQ(m_clAllocateur.nBlocsVivants(), nAvant) << c.pszCorps;
  }
}

// A string grown piece by piece in its local (s = s + piece, 3,000 turns,
// pieces of one and of two characters): its text, and no block left behind.
TEST_F(Instruction, AStringGrownInItsLocalKeepsEveryPiece) {
  const int nAvant = m_clAllocateur.nBlocsVivants();
  {
    // The comparison jumps to corps while i is not above 3000. The test at i = 3001 falls through
    // and returns r, which then has 1 + 3000 * 3 = 9001 characters. The two stores per turn make
    // the string outgrow its block many times over.
    CProgrammeAsm p(
        ".locale i I4\n.locale r DSTRW\n PushStrW \"<\"\n StoVarLoc r\n PushInt 1\n StoVarLoc i\n"
        "boucle:\n PushVarLocI4 i\n PushInt 3000\n AboveI4_If corps\n PushVarLocSTRW r\n Return\n"
        "corps:\n PushVarLocSTRW r\n PushStrW \"a\"\n AddSTRAW\n StoVarLoc r\n"
        " PushVarLocSTRW r\n PushStrW \"bc\"\n AddSTRAW\n StoVarLoc r\n IncVarLocI4 i\n Jump boucle");
    ASSERT_EQ(p.sErreur(), "");
    std::wstring sAttendu = L"<";
    for (int i = 0; i < 3000; ++i) sAttendu += L"abc";
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetType(), 16);
    EXPECT_EQ(sChaine(cl), sAttendu);
  }
  EXPECT_EQ(m_clAllocateur.nBlocsVivants(), nAvant);
}

// A store whose handler was replaced: the slot dropped, the local unchanged.
void InstStockageSansEffet(CVM* pclVM) {
  // The operand is read even though it is not used: this moves the machine past it, and otherwise
  // the next instruction would be taken from the operand's bytes.
  instruction::nLitMot(pclVM->pclGetCodeExec());
  pclVM->bDepileNiveau(1);
}

TEST_F(Instruction, AnAdditionIsStoredByTheStoreAfterItWhenItsEntryWasReplaced) {
  const int nOpcode = nChercheOpcode(GENERATION_17_N, "Inst_StoVarLoc");
  // A name not found gives a negative number, which the cast to u8 below would turn into some
  // other table entry.
  ASSERT_GE(nOpcode, 0);
  CProgrammeAsm p(".locale a DSTRW\n.locale r DSTRW\n PushStrW \"ab\"\n StoVarLoc a\n PushStrW \"old\"\n StoVarLoc r\n"
                  " PushVarLocSTRW a\n PushVarLocSTRW a\n AddSTRAW\n StoVarLoc r\n PushVarLocSTRW r\n Return");
  {
    // The replacement lasts as long as this object. The same program is run again after the block
    // to show that the usual store is back.
    test::CEntreeRemplacee clRemplace(gpTabInst_17_N, static_cast<u8>(nOpcode), &InstStockageSansEffet);
    // The program's stores that fill a and r go through the replacement as well, so both locals
    // stay empty and r is read as an empty text.
    EXPECT_EQ(sChaine(clExecute(p)), L"");
  }
  EXPECT_EQ(sChaine(clExecute(p)), L"abab");
}

// An addition whose handler was replaced: the right operand dropped.
void InstAdditionSansDroite(CVM* pclVM) { pclVM->bDepileNiveau(1); }

TEST_F(Instruction, AWideTextIsPushedWhenTheAdditionAfterItWasReplaced) {
  const int nOpcode = nChercheOpcode(GENERATION_17_N, "Inst_AddSTRAW");
  ASSERT_GE(nOpcode, 0);
  CProgrammeAsm p(" PushStrW \"ab\"\n PushStrW \"cd\"\n AddSTRAW\n Return");
  {
    test::CEntreeRemplacee clRemplace(gpTabInst_17_N, static_cast<u8>(nOpcode), &InstAdditionSansDroite);
    // The replaced addition drops one slot. That "ab" is what remains shows that "cd" had been
    // pushed as a slot of its own and not joined to "ab" beforehand.
    EXPECT_EQ(sChaine(clExecute(p)), L"ab");
  }
  EXPECT_EQ(sChaine(clExecute(p)), L"abcd");
}

// ---- A string addition that fails ----------------------------------------------------

// What a run left: the error, its messages and the machine's mode.
struct STIssue {
  unsigned int nCode;
  // The messages are copied as strings because the error they come from is reset before the two
  // runs are compared.
  std::wstring sUtilisateur;
  std::wstring sDebogage;
  eMODEEXEC eMode;
};

// The 8-bit string that InstEmpileChaineALaLimite pushes a share of.
void* gpChaineALaLimite = nullptr;
void InstEmpileChaineALaLimite(CVM* pclVM) {
  // The slot is marked as owner and will release one share, so one is added here. The string that
  // created the block keeps its own.
  strblock::Partage(gpChaineALaLimite);
  CSLevel* pcl = pclVM->pclEmpileNiveau();
  pcl->SetTypeSimple(19, true);
  pcl->SetPointeur(gpChaineALaLimite);
}

class AdditionEchouee : public Instruction {
 protected:
  // The body run once with "@" read as AddSTRAW and once as Add: the fast
  // form reports what the general addition reports (which is an error).
  STIssue stCompare(const std::string& sCorps) {
    const STIssue stRapide = stExecute(sRemplace(sCorps, "AddSTRAW"));
    const STIssue stGeneral = stExecute(sRemplace(sCorps, "Add"));
    // The general form has to fail: two runs that both succeeded would agree on code 0 and prove
    // nothing about error reports.
    EXPECT_NE(stGeneral.nCode, 0u) << sCorps;
    EXPECT_EQ(stRapide.nCode, stGeneral.nCode) << sCorps;
    EXPECT_EQ(stRapide.sUtilisateur, stGeneral.sUtilisateur) << sCorps;
    EXPECT_EQ(stRapide.sDebogage, stGeneral.sDebogage) << sCorps;
    EXPECT_EQ(stRapide.eMode, stGeneral.eMode) << sCorps;
    return stGeneral;
  }
  static std::string sRemplace(std::string s, const char* pszAddition) {
    // The search restarts from the beginning each time and ends because neither name contains "@".
    // For the same reason, a body must not use "@" inside a text constant.
    for (std::size_t n = s.find('@'); n != std::string::npos; n = s.find('@')) s.replace(n, 1, pszAddition);
    return s;
  }
  // One run, which leaves as many string blocks as it found; the machine
  // and the thread are then made ready for another.
  STIssue stExecute(const std::string& sCorps, unsigned int nVersion = 600) {
    // Counted outside the inner block: the program and its result have to be destroyed before the
    // second count, or their strings would look like leaks.
    const int nAvant = m_clAllocateur.nBlocsVivants();
    STIssue st{};
    {
      CProgrammeAsm p(sCorps, nVersion);
      clExecute(p);
      const CXError& cl = clErreur();
      // Read before the reset that follows, which clears the error and the mode of this run.
      st = {cl.nGetUserErrorCode(), cl.pszGetUserMessage(), cl.pszGetDebugMessage(), m_vm->eGetModeExecution()};
    }
    EXPECT_EQ(m_clAllocateur.nBlocsVivants(), nAvant) << sCorps;
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
    return st;
  }
};

TEST_F(AdditionEchouee, ASumTheAllocatorRefusesIsReportedAsTheGeneralAdditionReportsIt) {
  // Every operand fits in 2,000 bytes; every sum, and the wide copy of the
  // longer 8-bit operand, does not (nor the room of a block of 1,040 bytes:
  // 2,080). The left string is the stack's alone or held by a local too;
  // the right one a local's, or a wide text appended at once.
  const std::string sW1(260, 'v'), sW2(300, 'w'), sA1(1040, 'a'), sA2(1200, 'b'), sA3(250, 'c');
  // The prelude fills the three locals and must itself succeed under the limit. With four-byte
  // wide characters w takes 300 * 4 = 1200 bytes, a takes 1200 and c 250, each under 2,000.
  const std::string sLocales = ".locale w DSTRW\n.locale a DSTRA\n.locale c DSTRA\n PushStrW \"" + sW2 +
                               "\"\n StoVarLoc w\n PushStrA \"" + sA2 + "\"\n StoVarLoc a\n PushStrA \"" + sA3 +
                               "\"\n StoVarLoc c\n";
  // The refusals by size: 1040 + 1200 = 2240 bytes for the first sum, 1200 * 4 = 4800 for the wide
  // copy of a. The wide copy of c is only 1000 bytes and succeeds, so there it is the sum, 1200 +
  // 1000 = 2200, that is refused.
  const std::string tabCorps[] = {
      " PushStrW \"" + sW1 + "\"\n PushVarLoc w\n @\n Return",   // wide + wide, the left alone
      " PushVarLoc w\n PushVarLoc w\n @\n Return",                // wide + wide, the left shared
      " PushStrA \"" + sA1 + "\"\n PushVarLoc a\n @\n Return",   // 8-bit + 8-bit, the left alone
      " PushVarLoc a\n PushVarLoc a\n @\n Return",                // 8-bit + 8-bit, the left shared
      " PushVarLoc w\n PushVarLoc a\n @\n Return",                // wide + 8-bit, its wide copy refused
      " PushVarLoc w\n PushVarLoc c\n @\n Return",                // wide + 8-bit, the sum refused
      " PushVarLoc a\n PushVarLoc w\n @\n Return",                // 8-bit + wide, its wide copy refused
      " PushVarLoc c\n PushVarLoc w\n @\n Return",                // 8-bit + wide, the sum refused
      " PushStrW \"" + sW1 + "\"\n PushStrW \"" + sW2 + "\"\n @\n Return",   // a text onto a string alone
      " PushVarLoc w\n PushStrW \"" + sW2 + "\"\n @\n Return",               // a text onto a shared string
  };
  // The limit is set once for the whole table. It does not disturb the error path itself, which
  // the rows need in order to report and clean up.
  m_clAllocateur.nOctetsMax = 2000;
  for (const std::string& s : tabCorps) {
    const STIssue st = stCompare(sLocales + s);
    EXPECT_EQ(st.nCode, ERR_VM_MEMOIRE_OPERATION) << s;
    EXPECT_EQ(st.eMode, MODEEXEC_FIN) << s;
  }
}

TEST_F(AdditionEchouee, AnEightBitSumPastTheLengthLimitIsReportedAsTheGeneralAdditionReportsIt) {
  // A block whose header reads as a string at the limit (its two
  // characters are all that is there: no addition reads further), pushed
  // in place of PushVoid.
  const int nOpcode = nChercheOpcode(GENERATION_17_N, "Inst_PushVoid");
  ASSERT_GE(nOpcode, 0);
  CAString clLimite("ab");
  gpChaineALaLimite = clLimite.pszGetBuffer();
  // Only the header is altered; the block still holds two characters. The addition must refuse on
  // the length alone, before it copies anything.
  strblock::Header(gpChaineALaLimite)->nLength = STRMEM_LONGUEUR_MAX;
  {
    test::CEntreeRemplacee clRemplace(gpTabInst_17_N, static_cast<u8>(nOpcode), &InstEmpileChaineALaLimite);
    const STIssue st = stCompare(" PushVoid\n PushStrA \"cd\"\n @\n Return");
    EXPECT_EQ(st.nCode, ERR_VM_OPERATION_INTERDITE);
    EXPECT_NE(st.sDebogage.find(L"= 108"), std::wstring::npos) << st.sDebogage;
  }
  // The true length is put back before clLimite is destroyed, so that the string is again
  // described as it really is.
  strblock::Header(gpChaineALaLimite)->nLength = 2;
  // Two programs each pushed one share of this block; a count of 1 shows that both gave theirs
  // back even though the addition failed.
  EXPECT_EQ(clLimite.nGetCompteur(), 1);
}

TEST_F(AdditionEchouee, AStringConstantTheAllocatorRefusesIsReportedAsARefusedSumIs) {
  // Each constant's copy is over 2,000 bytes (the older code's wide copy
  // before its 8-bit one, a binary constant's bytes); a sum of 1,040 and
  // 1,200 bytes too.
  m_clAllocateur.nOctetsMax = 2000;
  // Gives n separate bytes for the .octets directive. The count must match the d:2100 of the
  // constant, or the bytes after it would be misread.
  const auto sOctets = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " 5A";
    return s;
  };
  // This refused sum provides the reference: the error of each constant is compared with what this
  // run reported, not with a text written here.
  const STIssue stSomme = stExecute(" PushStrA \"" + std::string(1040, 'a') + "\"\n PushStrA \"" +
                                    std::string(1200, 'b') + "\"\n Add\n Return");
  ASSERT_EQ(stSomme.nCode, ERR_VM_MEMOIRE_OPERATION);
  // With four-byte wide characters 600 of them need 2400 bytes. The older C16_PushStr would need
  // only 600 for its 8-bit text, so its refusal shows that the wide copy comes first.
  const struct {
    std::string sCorps;
    unsigned int nVersion;
  } tabCas[] = {
      {" PushStrW \"" + std::string(600, 'w') + "\"\n Return", 600},
      {" PushStrA \"" + std::string(2100, 'a') + "\"\n Return", 600},
      {" PushStrX \"" + std::string(2100, 'x') + "\"\n Return", 600},
      {" C16_PushStr \"" + std::string(600, 'c') + "\"\n Return", 300},
      {" PushValEx w:28 w:0 d:2100\n .octets" + sOctets(2100) + "\n Return", 600},
  };
  for (const auto& cas : tabCas) {
    const STIssue st = stExecute(cas.sCorps, cas.nVersion);
    // The code, the user message and the mode are compared. The debug message is left out, and the
    // first 12 characters of the body are enough to name the failing row.
    EXPECT_EQ(st.nCode, stSomme.nCode) << cas.sCorps.substr(0, 12);
    EXPECT_EQ(st.sUtilisateur, stSomme.sUtilisateur) << cas.sCorps.substr(0, 12);
    EXPECT_EQ(st.eMode, stSomme.eMode) << cas.sCorps.substr(0, 12);
  }
}

// ---- Sub-strings -----------------------------------------------------------------

TEST_F(Instruction, SubStringAssignmentCases) {
  // Positions start at 1. AT 2 replaces the second character, AT 5 lies past the end of "abc" and
  // appends, AT 0 inserts in front, and -1 replaces the whole text. With ON the second number is a
  // count, so 2 and 0 remove nothing and insert before "b"; with FROMTO it is an end, so 2 and 3
  // remove "bc".
  struct {
    const wchar_t* pszCible;
    const wchar_t* pszValeur;
    int nGenre, p1, p2;
    const wchar_t* pszAttendu;
  } const tabCas[] = {
      {L"abc", L"X", CSubString::AT, 2, -1, L"aXc"},   {L"abc", L"X", CSubString::AT, 5, -1, L"abcX"},
      {L"abc", L"X", CSubString::AT, 0, -1, L"Xabc"},  {L"abc", L"X", CSubString::AT, -1, -1, L"X"},
      {L"abc", L"XY", CSubString::FROM, 2, -1, L"aXY"}, {L"abc", L"XY", CSubString::TO, 2, -1, L"XYc"},
      {L"abc", L"XY", CSubString::TO, 0, -1, L"XYabc"}, {L"abc", L"XY", CSubString::TO, -1, -1, L"XY"},
      {L"abcd", L"X", CSubString::ON, 2, 1, L"aXcd"},  {L"abcd", L"X", CSubString::ON, 2, 0, L"aXbcd"},
      {L"abcd", L"X", CSubString::FROMTO, 2, 3, L"aXd"},
  };
  for (const auto& cas : tabCas) {
    CXYString<wchar_t> clCible(cas.pszCible);
    CXYString<wchar_t> clValeur(cas.pszValeur);
    CSLevel clNiveau;
    clNiveau.SetTypeSimple(16, false);
    // The slot only borrows the buffer: it was marked as not owning it, so clValeur alone releases
    // the block.
    clNiveau.SetPointeur(clValeur.pszGetBuffer());
    EXPECT_TRUE(CSubString::s_bAffecteSousChaine(clCible, &clNiveau, cas.nGenre, cas.p1, cas.p2, nullptr, nullptr));
    EXPECT_STREQ(clCible.pszGet(), cas.pszAttendu) << cas.pszCible << " " << cas.nGenre << " " << cas.p1;
  }
}

TEST_F(Instruction, SubStringExtractionCases) {
  struct {
    // Unlike an assignment, an extraction at 0, at a negative position or past the end gives an
    // empty string. A count that goes too far is cut: ON 2 for 5 characters of "abc" gives "bc".
    // An end before the start, 3 then 2, gives nothing.
    int nGenre, p1, p2;
    const wchar_t* pszAttendu;
  } const tabCas[] = {{CSubString::AT, 0, -1, L""},     {CSubString::AT, -3, -1, L""}, {CSubString::AT, 9, -1, L""},
                      {CSubString::AT, 2, -1, L"b"},    {CSubString::FROMTO, 3, 2, L""}, {CSubString::FROMTO, 2, 2, L"b"},
                      {CSubString::FROM, 0, -1, L""},   {CSubString::ON, 2, 5, L"bc"}, {CSubString::TO, 2, -1, L"ab"}};
  const CXYString<wchar_t> clSource(L"abc");
  for (const auto& cas : tabCas) {
    CSLevel cl;
    CSubString::s_ExtraitSousChaine(&cl, clSource, cas.nGenre, cas.p1, cas.p2);
    EXPECT_EQ(cl.wGetType(), 16);
    EXPECT_STREQ(reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur())->pszGet(), cas.pszAttendu);
    // The extracted string belongs to the slot, which has to give it back before the next row uses
    // a new slot.
    cl.Purge(nullptr);
  }
}

TEST_F(Instruction, ALenientStartTakesPositionsBelowOneAsOneForFromOnAndFromTo) {
  // A start below 1 is raised to 1, but the count of ON still runs from the start given: 0 for 2
  // covers positions 0 and 1, hence "a", and -2 for 2 covers -2 and -1, hence nothing. For FROMTO
  // the end is given directly, so -1 to 2 yields "ab".
  struct {
    int nGenre, p1, p2;
    const wchar_t* pszStrict;
    const wchar_t* pszSouple;
  } const tabCas[] = {{CSubString::FROM, 0, -1, L"", L"abc"},  {CSubString::ON, 0, 2, L"", L"a"},
                      {CSubString::FROMTO, -1, 2, L"", L"ab"}, {CSubString::AT, 0, -1, L"", L""},
                      {CSubString::TO, 0, -1, L"", L""},       {CSubString::ON, -2, 2, L"", L""}};
  const CXYString<wchar_t> clSource(L"abc");
  for (const u32 nMode : {0u, 1u}) {
    // The mode belongs to the environment's main object and applies to the extractions that
    // follow, so it is set back to 0 at the end.
    m_env.m_clMain.SetModeExecution(nMode);
    for (const auto& cas : tabCas) {
      CSLevel cl;
      CSubString::s_ExtraitSousChaine(&cl, clSource, cas.nGenre, cas.p1, cas.p2);
      EXPECT_STREQ(reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur())->pszGet(),
                   nMode != 0 ? cas.pszSouple : cas.pszStrict)
          << nMode << " " << cas.nGenre << " " << cas.p1;
      cl.Purge(nullptr);
    }
  }
  m_env.m_clMain.SetModeExecution(0);
}

TEST_F(Instruction, ByteBlocksFollowTheSameRulesByteByByte) {
  const unsigned char abyABC[] = {'a', 'b', 'c', 'd'};
  // Only the first three bytes are taken, so ON 2 for 5 is cut at the end of "abc" and the fourth
  // byte "d" must not appear in the result.
  const CKLBIN clSource(abyABC, 3);
  CSLevel cl;
  CSubString::s_ExtraitSousChaine_ON(&cl, clSource, 2, 5);
  EXPECT_EQ(cl.wGetType(), 28);
  const auto& clPart = *reinterpret_cast<const CKLBIN*>(cl.pbyGetValeur());
  ASSERT_EQ(clPart.nGetTaille(), 2);
  EXPECT_EQ(std::memcmp(clPart.pbyGet(), "bc", 2), 0);
  cl.Purge(nullptr);
  // X put AT 2 of abc, and ON(2, 0) of abcd.
  const unsigned char byX = 'X';
  CKLBIN clX(&byX, 1);
  CSLevel clValeur;
  clValeur.SetTypeSimple(28, false);
  // The slot refers to the bytes of clX without owning them. It serves both assignments below, so
  // clX must outlive them.
  clValeur.SetPointeur(clX.pbyGet());
  CKLBIN clCible(abyABC, 3);
  ASSERT_TRUE(CSubString::s_bAffecteSousChaine_AT(clCible, &clValeur, 2, nullptr, nullptr));
  ASSERT_EQ(clCible.nGetTaille(), 3);
  EXPECT_EQ(std::memcmp(clCible.pbyGet(), "aXc", 3), 0);
  CKLBIN clCible4(abyABC, 4);
  ASSERT_TRUE(CSubString::s_bAffecteSousChaine_ON(clCible4, &clValeur, 2, 0, nullptr, nullptr));
  // A count of 0 removes nothing, so the four bytes become five. In the AT case before it, one
  // byte replaced one and the size stayed 3.
  ASSERT_EQ(clCible4.nGetTaille(), 5);
  EXPECT_EQ(std::memcmp(clCible4.pbyGet(), "aXbcd", 5), 0);
}

TEST_F(Instruction, SubStringInstructionCases) {
  // The start on top, the count or the end below it; the reference below the positions.
  struct {
    // For form 4 the count is pushed first and the start last: 0 then 2 stores "X" before position
    // 2 and removes nothing. For form 5 the end comes first: 3 then 2 covers "bc", which "X"
    // replaces. FindSubString leaves a reference to the part, read by PushVar or written by
    // StoVar. The integer 1234 is first turned into text, of which form 3 takes "123".
    const char* pszCorps;
    const wchar_t* pszAttendu;
  } const tabCas[] = {
      {" PushStrW \"abc\"\n PushInt 2\n PushSubString b:1\n Return", L"b"},
      {" PushStrW \"abcd\"\n StoVarLoc s\n C16_FindVarLoc s\n PushInt 2\n PushInt 2\n PushSubString b:4\n Return",
       L"bc"},
      {" PushStrW \"abc\"\n StoVarLoc s\n PushStrW \"X\"\n C16_FindVarLoc s\n PushInt 2\n StoSubString b:1\n"
       " PushVarLoc s\n Return",
       L"aXc"},
      {" PushStrW \"abcd\"\n StoVarLoc s\n PushStrW \"X\"\n C16_FindVarLoc s\n PushInt 0\n PushInt 2\n"
       " StoSubString b:4\n PushVarLoc s\n Return",
       L"aXbcd"},
      {" PushStrW \"abcd\"\n StoVarLoc s\n PushStrW \"X\"\n C16_FindVarLoc s\n PushInt 3\n PushInt 2\n"
       " FindSubString b:5\n StoVar\n PushVarLoc s\n Return",
       L"aXd"},
      {" PushStrW \"abcd\"\n StoVarLoc s\n C16_FindVarLoc s\n PushInt 3\n FindSubString b:2\n PushVar\n Return", L"cd"},
      {" PushInt 1234\n PushInt 3\n PushSubString b:3\n Return", L"123"},
  };
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(std::string(".locale s DSTRW\n") + cas.pszCorps);
    EXPECT_EQ(sChaine(clExecute(p)), cas.pszAttendu) << cas.pszCorps;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << cas.pszCorps;
  }
}

TEST_F(Instruction, StoSubStringOnAValueThatIsNotAReferenceIsRefused) {
  // The target is the pushed text "abc" itself, not a reference to a variable. There would be
  // nowhere to keep the changed string, and the store is refused.
  CProgrammeAsm p(" PushStrW \"X\"\n PushStrW \"abc\"\n PushInt 2\n StoSubString b:1\n PushInt 1\n Return");
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), 1053u);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
}

// A form byte outside the five (damaged code): a push gives the whole value,
// a store through a variable's reference ends the run with the error of code
// newer than the machine and leaves the variable as it was.
TEST_F(Instruction, ASubStringFormOutsideTheFive) {
  {
    // Reading with an unknown form is not an error: the run goes on normally and gives "abc"
    // unchanged.
    CProgrammeAsm p(" PushStrW \"abc\"\n PushSubString b:0\n Return");
    EXPECT_EQ(sChaine(clExecute(p)), L"abc");
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  }
  for (const char* pszForme : {"b:0", "b:7"}) {
    CProgrammeAsm p(std::string(".locale s DSTRW\n PushStrW \"abc\"\n StoVarLoc s\n PushStrW \"X\"\n"
                                " C16_FindVarLoc s\n StoSubString ") +
                    pszForme + "\n PushVarLoc s\n Return");
    clExecute(p);
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 1050u) << pszForme;
    // The place number is checked besides the code, because an unknown loop kind also reports
    // 1050.
    EXPECT_NE(std::wstring(clErreur().pszGetDebugMessage()).find(L"UEL = 48"), std::wstring::npos) << pszForme;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN) << pszForme;
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
}

// ---- String operator --------------------------------------------------------------

TEST_F(Instruction, StringOperatorCases) {
  struct {
    // The text below is searched and the top one is what is looked for: "jo" does not contain
    // "jour", and an empty text is found in "bonjour". Form 6 ignores both the leading space and
    // the case of " Bonjour"; forms 61 and 76 ignore case. In the jump rows the final integer
    // shows the path: form 58 with "xyz" goes to non and gives 0, with "jour" it falls through and
    // gives 1. The two null rows fall through with opposite jump forms.
    const char* pszCorps;
    i32 nAttendu;
    u16 wType;  // 1: the boolean of a value form, 8: the integer the program pushes after a jump or not
  } const tabCas[] = {
      {" PushStrA \"bonjour\"\n PushStrA \"jour\"\n StrOp b:56\n Return", 1, 1},
      {" PushStrA \"jo\"\n PushStrA \"jour\"\n StrOp b:56\n Return", 0, 1},
      {" PushStrA \"bonjour\"\n PushStrA \"\"\n StrOp b:56\n Return", 1, 1},
      {" PushStrW \"bonjour\"\n PushStrA \"njo\"\n StrOp b:56\n Return", 1, 1},
      {" PushStrA \"bonjour\"\n PushStrA \"jour\"\n StrOp b:71\n Return", 1, 1},
      {" PushStrA \"our\"\n PushStrA \"jour\"\n StrOp b:71\n Return", 0, 1},
      {" PushStrA \" Bonjour\"\n PushStrA \"bon\"\n StrOp b:6\n Return", 1, 1},
      {" PushStrW \"Bonjour\"\n PushStrW \"JOUR\"\n StrOp b:76\n Return", 1, 1},
      {" PushStrW \"Bonjour\"\n PushStrW \"NJ\"\n StrOp b:61\n Return", 1, 1},
      // The compare-and-branch forms: b+2 jumps when the relation does not
      // hold, b+4 when it holds.
      {" PushStrA \"bonjour\"\n PushStrA \"jour\"\n StrOp b:58 j:non\n PushInt 1\n Return\nnon:\n PushInt 0\n Return", 1, 8},
      {" PushStrA \"bonjour\"\n PushStrA \"xyz\"\n StrOp b:58 j:non\n PushInt 1\n Return\nnon:\n PushInt 0\n Return", 0, 8},
      {" PushStrA \"bonjour\"\n PushStrA \"jour\"\n StrOp b:57 j:non\n PushInt 1\n Return\nnon:\n PushInt 0\n Return", 1, 8},
      {" PushStrA \"bonjour\"\n PushStrA \"jour\"\n StrOp b:59 j:oui\n PushInt 0\n Return\noui:\n PushInt 1\n Return", 1, 8},
      {" PushStrA \"bonjour\"\n PushStrA \"jour\"\n StrOp b:74 j:oui\n PushInt 0\n Return\noui:\n PushInt 1\n Return", 1, 8},
      // A null-marked L goes on without jumping.
      {" PushValEx w:0x113 w:2 q:0\n PushStrA \"jour\"\n StrOp b:7 j:non\n PushInt 1\n Return\nnon:\n PushInt 0\n Return",
       1, 8},
      {" PushValEx w:0x113 w:2 q:0\n PushStrA \"jour\"\n StrOp b:9 j:oui\n PushInt 1\n Return\noui:\n PushInt 0\n Return",
       1, 8},
  };
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(cas.pszCorps);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetType(), cas.wType) << cas.pszCorps;
    EXPECT_EQ(cl.Lit<i32>(), cas.nAttendu) << cas.pszCorps;
    EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << cas.pszCorps;
  }
}

TEST_F(Instruction, StringOperatorSubStringsOfALocal) {
  struct {
    // The local is named in the operand, so no reference is pushed, only the positions and the
    // value to store. In "abcdef" the start 2 and the end 5 cover "bcde"; storing "X" there leaves
    // "aXf". With the count 0 the same start only inserts, giving "aXbcdef".
    const char* pszCorps;
    const wchar_t* pszAttendu;
  } const tabCas[] = {
      // ON with the start 3 on top and the count 2 below it.
      {" PushInt 2\n PushInt 3\n StrOp b:28 w:s\n Return", L"cd"},
      {" PushInt 2\n StrOp b:16 w:s\n Return", L"b"},
      {" PushInt 5\n PushInt 2\n StrOp b:32 w:s\n Return", L"bcde"},
      {" PushStrW \"X\"\n PushInt 2\n StrOp b:36 w:s\n PushVarLoc s\n Return", L"aXcdef"},
      {" PushStrW \"X\"\n PushInt 0\n PushInt 2\n StrOp b:48 w:s\n PushVarLoc s\n Return", L"aXbcdef"},
      {" PushStrW \"X\"\n PushInt 5\n PushInt 2\n StrOp b:52 w:s\n PushVarLoc s\n Return", L"aXf"},
  };
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(std::string(".locale s DSTRW\n PushStrW \"abcdef\"\n StoVarLoc s\n") + cas.pszCorps);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetType(), 16) << cas.pszCorps << clErreur().pszGetDebugMessage();
    EXPECT_EQ(sChaine(cl), cas.pszAttendu) << cas.pszCorps;
  }
}

TEST_F(Instruction, StringOperatorFastFormOnAnIntegerRunsTheGeneralForm) {
  // The left operand is an integer, so the search needs its text "1234", in which "23" is found.
  CProgrammeAsm p(" PushInt 1234\n PushStrW \"23\"\n StrOp b:56\n Return");
  CSLevel& cl = clExecute(p);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION);
  EXPECT_EQ(cl.wGetTypeMasque(), 1);
  EXPECT_EQ(cl.Lit<i32>(), 1);
}

TEST_F(Instruction, AnUnknownStringOperatorStopsWithTheTooRecentReport) {
  // Operator 90 has no handler. The place number 24 distinguishes this stop from one caused by an
  // unknown opcode.
  CProgrammeAsm p(" PushStrA \"a\"\n PushStrA \"b\"\n StrOp b:90\n PushInt 1\n Return");
  clExecute(p);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  const std::wstring s = clErreur().pszGetDebugMessage();
  EXPECT_NE(s.find(L"UEL = 24"), std::wstring::npos) << s;
}

// ---- Parameters by name and defaults ----------------------------------------------

class ParametreNomme : public Instruction {
 protected:
  // f(a, b, c), three integers.
  ParametreNomme() : m_f(".parametre a I4\n.parametre b I4\n.parametre c I4\n Leave") {}
  // Writes an integer slot that owns nothing, so dropping or overwriting it needs no release.
  static void Entier(CSLevel& cl, i32 n) {
    cl.SetTypeSimple(8, false);
    cl.Ecrit<i32>(n);
  }
  // A pack of one positional 1 and the named values given.
  CParamNomPile* pclPack(std::initializer_list<std::pair<const wchar_t*, i32>> tabNomme) {
    CSLevel clUn;
    Entier(clUn, 1);
    auto* pcl = new CParamNomPile(&clUn, 1, static_cast<int>(tabNomme.size()));
    int j = 0;
    for (const auto& [psz, n] : tabNomme) {
      STParamNom& st = pcl->stGetNomme(j++);
      // The name is stored as a pointer. The tests pass string literals, which live longer than
      // the pack.
      st.pszNom = psz;
      st.pszNomStandard = psz;
      Entier(st.clNiveau, n);
    }
    return pcl;
  }
  CXError m_clErreurPack{&gstMyModuleInfo0};
  CProgrammeAsm m_f;
};

TEST_F(ParametreNomme, ANamedParameterTakesItsDeclaredPlaceAndTheOthersStayEmpty) {
  ASSERT_NE(m_f.pclTraitement(), nullptr);
  CParamNomPile* pcl = pclPack({{L"B", 5}});
  CSLevel tab[3];
  // The third place starts with 99 so that the check of type 0 below proves it was emptied, and
  // not merely left untouched.
  Entier(tab[2], 99);
  // The result counts the places of the declared list, 3, although the call gives only two values.
  // "B" matches the parameter declared as b, so case does not matter.
  EXPECT_EQ(pcl->nConstruitPile(tab, m_f.pclTraitement(), &m_clErreurPack), 3);
  EXPECT_EQ(tab[0].wGetType(), 8);
  EXPECT_EQ(tab[0].Lit<i32>(), 1);
  EXPECT_EQ(tab[1].Lit<i32>(), 5);
  EXPECT_EQ(tab[2].wGetType(), 0);
  pcl->Release(nullptr);
}

TEST_F(ParametreNomme, WithPointersTheCountStopsAtTheLastGiven) {
  CParamNomPile* pcl = pclPack({{L"B", 5}});
  CSLevel* tab[3] = {nullptr, nullptr, nullptr};
  // Here the result is 2: b is the last parameter given, and the empty place of c after it is not
  // counted.
  EXPECT_EQ(pcl->nConstruitParametre(tab, m_f.pclTraitement(), &m_clErreurPack), 2);
  EXPECT_EQ(tab[0]->Lit<i32>(), 1);
  EXPECT_EQ(tab[1]->Lit<i32>(), 5);
  // The table points into the pack itself, not at a copy. It can be used only until the pack is
  // released on the next line.
  EXPECT_EQ(tab[1], &pcl->stGetNomme(0).clNiveau);
  pcl->Release(nullptr);
}

TEST_F(ParametreNomme, AParameterGivenTwiceOrUnknownIsRefused) {
  CSLevel tab[3];
  CParamNomPile* pcl = pclPack({{L"A", 2}});
  // The pack's positional value 1 already fills a, so the named "A" gives the same parameter a
  // second time. The result is -1 and the error 1203.
  EXPECT_EQ(pcl->nConstruitPile(tab, m_f.pclTraitement(), &m_clErreurPack), -1);
  EXPECT_EQ(m_clErreurPack.nGetUserErrorCode(), 1203u);
  pcl->Release(nullptr);
  // A refused build may have written some slots before it failed; they are emptied so that nothing
  // refers to the pack just released.
  for (CSLevel& cl : tab) cl.__Vide();
  CSLevel* tabP[3] = {nullptr, nullptr, nullptr};
  pcl = pclPack({{L"Z", 2}});
  // "Z" matches none of a, b and c. The code differs from that of a parameter given twice, and the
  // message has to name the culprit.
  EXPECT_EQ(pcl->nConstruitParametre(tabP, m_f.pclTraitement(), &m_clErreurPack), -1);
  EXPECT_EQ(m_clErreurPack.nGetUserErrorCode(), 1202u);
  EXPECT_NE(std::wstring(m_clErreurPack.pszGetUserMessage()).find(L"Z"), std::wstring::npos);
  pcl->Release(nullptr);
}

TEST_F(ParametreNomme, AnAbandonedPackReleasesTheValuesItHolds) {
  // A string left in the pack is released with it (the allocator counts).
  const int nAvant = m_clAllocateur.nBlocsVivants();
  CXYString<wchar_t> clTexte(L"valeur");
  CSLevel clNiveau;
  clNiveau.SetTypeSimple(16, true);
  clNiveau.SetPointeur(clTexte.pszGetBuffer());
  // The slot gets its own share before clTexte drops its one on the next line. The block is then
  // held by the slot alone, which hands it to the pack.
  strblock::Partage(clTexte.pszGetBuffer());
  clTexte.Vide();
  auto* pclPack2 = new CParamNomPile(&clNiveau, 1, 0);
  EXPECT_EQ(m_clAllocateur.nBlocsVivants(), nAvant + 1);
  // The count falls back to its starting value although no call consumed the pack: its release
  // must also release the strings inside.
  pclPack2->Release(nullptr);
  EXPECT_EQ(m_clAllocateur.nBlocsVivants(), nAvant);
}

TEST_F(Instruction, AParameterLeftOutTakesTheDefaultItsCodeComputes) {
  // SkipDefault jumps to donne when the caller supplied the parameter. It is left out here, so the
  // code goes on, pushes 7 and DeclParam gives it to a.
  const char* pszCorps =
      ".parametre a I4\n"
      " SkipDefault donne\n PushInt 7\n DeclParam a\n"
      "donne:\n PushVarLocI4 a\n Return";
  // The heading "min=0" lets the program start without its parameter, which is what makes the
  // default code run.
  CProgrammeAsm p(pszCorps, 600, "min=0");
  CSLevel& cl = clExecute(p);
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_EXECUTION) << clErreur().pszGetDebugMessage();
  EXPECT_EQ(cl.Lit<i32>(), 7);
  EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
}

// ---- String compatibility setting ---------------------------------------------------

// Wide strings are ordered by their stored cells (least significant byte
// first) in code of an 8-bit setting, and by the locale otherwise.
TEST_F(Instruction, WideStringsAreOrderedByTheSettingOfTheRunningCode) {
  const char* pszCorps = " PushStrW \"\\u0100\"\n PushStrW \"\\u0001\"\n BelowSTRAW\n Return";
  CProgrammeAsm p(pszCorps);
  // The setting is written into the treatment, which has to exist: the assembly error is shown if
  // it does not.
  ASSERT_NE(p.pclTraitement(), nullptr) << p.sErreur();
  p.pclTraitement()->SetCompat(CCompatAnsiUnicode::Version16);
  EXPECT_EQ(clExecute(p).Lit<i32>(), 1);  // 00 01 00 00 below 01 00 00 00
  CProgrammeAsm q(pszCorps);
  ASSERT_NE(q.pclTraitement(), nullptr) << q.sErreur();
  q.pclTraitement()->SetCompat(CCompatAnsiUnicode::Unicode);
  const wchar_t szL[] = L"\u0100";
  const wchar_t szR[] = L"\u0001";
  // The order chosen by the locale is not fixed in the test: the expected value comes from the
  // same comparison function, called with one character on each side.
  EXPECT_EQ(clExecute(q).Lit<i32>(), STR_nCompareStringLexicoW(szL, 1, szR, 1, 0x10000000) < 0 ? 1 : 0);
}

// A resource is pushed as the string setting in force asks: 8-bit in the
// code page given under the ANSI setting, wide otherwise.
TEST_F(Instruction, AResourceIsPushedAs8BitTextUnderTheAnsiSetting) {
  CVM* pcl = m_vm.pcl();
  ASSERT_TRUE(pcl->vbEmpileRessource(L"\u00C9t\u00E9", 1252));
  EXPECT_EQ(pcl->pclGetNiveau(1)->wGetTypeMasque(), 16);
  EXPECT_STREQ(static_cast<const wchar_t*>(pcl->pclGetNiveau(1)->pGetPointeur()), L"\u00C9t\u00E9");
  // From here the machine asks for 8-bit text. The same resource and code page that gave a wide
  // string just above now give type 19.
  pcl->vSetCompatAnsiUnicode(CCompatAnsiUnicode::Version16);
  ASSERT_TRUE(pcl->vbEmpileRessource(L"\u00C9t\u00E9", 1252));
  EXPECT_EQ(pcl->pclGetNiveau(1)->wGetTypeMasque(), 19);
  // In Windows-1252 the two accented letters are the single bytes C9 and E9, so the text has three
  // bytes before its terminator.
  EXPECT_STREQ(static_cast<const char*>(pcl->pclGetNiveau(1)->pGetPointeur()), "\xC9t\xE9");
  // An empty text is an empty 8-bit string.
  ASSERT_TRUE(pcl->vbEmpileRessource(L"", 1252));
  EXPECT_EQ(pcl->pclGetNiveau(1)->wGetTypeMasque(), 19);
  // The setting is withdrawn and the three pushed texts are dropped, which also releases their
  // blocks.
  pcl->vSetCompatAnsiUnicode(CCompatAnsiUnicode::Invalide);
  pcl->DepileVersNiveau(0);
}

TEST_F(Instruction, TheStringSettingInForceIsTheForcedThenTheDefaultThenTheContexts) {
  CVM* pcl = m_vm.pcl();
  CCompatAnsiUnicode cl;
  pcl->vGetCompatAnsiUnicode(cl);
  EXPECT_EQ(cl, CCompatAnsiUnicode::Unicode);  // nothing set: the context gives Unicode
  pcl->vSetCompatAnsiUnicode(CCompatAnsiUnicode::Version16);
  // The default set on the machine now comes before the context, and the compatibility questions
  // that follow must agree with it.
  EXPECT_EQ(pcl->veGetCompatAnsiUnicode(), 1);
  EXPECT_EQ(pcl->vnGetOptionCompatible(), 16);
  EXPECT_TRUE(pcl->vbCompatibleAnsi16());
  EXPECT_TRUE(pcl->vbCompatibleAlgo16());
  // The forced setting hides the default without erasing it: once it is withdrawn two lines below,
  // the machine answers 1 again.
  pcl->SetCompatAnsiUnicodeForce(CCompatAnsiUnicode::Unicode);
  EXPECT_EQ(pcl->veGetCompatAnsiUnicode(), 3);
  EXPECT_FALSE(pcl->vbCompatibleAnsi16());
  pcl->SetCompatAnsiUnicodeForce(CCompatAnsiUnicode::Invalide);
  EXPECT_EQ(pcl->veGetCompatAnsiUnicode(), 1);
  // While a frame runs on the machine's own thread, its treatment's setting
  // comes before the default: the pushed constant reads it.
  CProgrammeAsm p(" PushInt 12\n PushInt 1\n PushSubString b:1\n Return");
  // The text helper returns "?" for an 8-bit string, so getting "1" proves the value is wide
  // although the machine's default still asks for 8-bit.
  EXPECT_EQ(sChaine(clExecute(p)), L"1");  // a wide string: the treatment is Unicode
  pcl->vSetCompatAnsiUnicode(CCompatAnsiUnicode::Invalide);
}

// ---- FOR EACH over strings ------------------------------------------------------------

class PourToutChaine : public Instruction {
 protected:
  // Pushes the operands onto the machine's stack and fills the iterator;
  // then walks it: each value (and key) as text.
  template <typename It>
  std::wstring sParcours(It& clIt, const wchar_t* psz1, const wchar_t* psz2, int nOption = -1000) {
    CVM* pcl = m_vm.pcl();
    // Pushes a text that outlives the local string: the slot is marked as owner and given its own
    // share before cl is destroyed.
    auto Empile = [&](const wchar_t* psz) {
      CXYString<wchar_t> cl(psz);
      CSLevel* pclNiveau = pcl->pclEmpileNiveau();
      pclNiveau->SetTypeSimple(16, true);
      pclNiveau->SetPointeur(cl.pszGetBuffer());
      strblock::Partage(cl.pszGetBuffer());
    };
    Empile(psz1);
    Empile(psz2);
    CSLevel* pclOption = pcl->pclEmpileNiveau();
    // The value -1000 stands for "no option given" and pushes an empty slot of type 0; another
    // number is pushed as an integer option.
    if (nOption == -1000) {
      pclOption->SetTypeSimple(0, false);
    } else {
      pclOption->SetTypeSimple(8, false);
      pclOption->Ecrit<i32>(nOption);
    }
    // "!" is not an expected text of any row, so a failed initialisation appears as a plain
    // difference.
    if (!pcl->__bInitialisePourToutChaine(&clIt)) return L"!";
    // The initialisation takes the two texts and the option off the stack, so the walk itself must
    // not depend on them being there.
    EXPECT_EQ(pcl->nGetNbNiveaux(), 0);
    std::wstring s;
    for (int e = clIt.vePremier(pcl, nullptr); e == CGeneriquePourTout::PARCOURS_ELEMENT; e = clIt.veSuivant(pcl, nullptr)) {
      CSLevel cl;
      clIt.vbEmpileValeurCourant(&cl, pcl, nullptr);
      // Type 8 means the iterator yields positions, which are written as numbers. Otherwise the
      // value is a piece of text, and its key, the position where it starts, is added after "@".
      if (cl.wGetType() == 8) {
        s += std::to_wstring(cl.Lit<i32>());
      } else {
        // An empty piece may come with a null pointer, which a wstring cannot be appended from.
        const wchar_t* p = reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur())->pszGet();
        s += p != nullptr ? p : L"";
        cl.Purge(pcl);
        CSLevel clCle;
        clIt.vbEmpileCleCourant(0, &clCle, pcl, nullptr);
        s += L"@" + std::to_wstring(clCle.Lit<i32>());
      }
      s += L";";
    }
    return s;
  }
  STInfoInitParcours m_stInfo;
};

TEST_F(PourToutChaine, PositionsOfASubstringOverlap) {
  // Matches may overlap, since the search moves on by one character and not by the length found:
  // "aa" is in "aaaa" at 1, 2 and 3. The flag 1 walks forwards and 0 backwards. An empty text has
  // no match.
  struct {
    const wchar_t* pszCherche;
    const wchar_t* pszChaine;
    u32 nFlags;
    const wchar_t* pszAttendu;
  } const tabCas[] = {{L"aa", L"aaaa", 1, L"1;2;3;"}, {L"aa", L"aaaa", 0, L"3;2;1;"}, {L"b", L"abcb", 1, L"2;4;"},
                      {L"x", L"", 1, L""},          {L"x", L"abc", 1, L""}};
  for (const auto& cas : tabCas) {
    CPourToutPositionOccurrenceMono<CXYString<wchar_t>> cl(m_vm.pcl(), m_stInfo, cas.nFlags);
    EXPECT_EQ(sParcours(cl, cas.pszCherche, cas.pszChaine), cas.pszAttendu) << cas.pszChaine << " " << cas.nFlags;
  }
}

TEST_F(PourToutChaine, TheOptionAsksForWholeWordsAndForASearchIgnoringCaseAndAccents) {
  // Option bit 0: from the end; bit 1: whole words (bounded by white space,
  // punctuation or the ends); bit 2: case and accents ignored; other bits
  // ignored.
  struct {
    const wchar_t* pszCherche;
    const wchar_t* pszChaine;
    int nOption;
    const wchar_t* pszAttendu;
  } const tabCas[] = {
      {L"in", L"in tin in,", 0, L"1;5;8;"},
      {L"in", L"in tin in,", 2, L"1;8;"},
      {L"in", L"in tin in,", 3, L"8;1;"},
      {L"a", L"banana", 2, L""},
      {L"a", L"a", 2, L"1;"},
      {L"\u00c9T\u00c9", L"\u00e9t\u00e9 Ete", 0, L""},
      {L"\u00c9T\u00c9", L"\u00e9t\u00e9 Ete", 4, L"1;5;"},
      {L"\u00c9T\u00c9", L"\u00e9t\u00e9 Ete", 5, L"5;1;"},
      {L"e", L"\u00e9,E e3", 4, L"1;3;5;"},
      {L"e", L"\u00e9,E e3", 6, L"1;3;"},
      {L"aa", L"aaaa", 8, L"1;2;3;"},
  };
  for (const auto& cas : tabCas) {
    CPourToutPositionOccurrenceMono<CXYString<wchar_t>> clW(m_vm.pcl(), m_stInfo, 1);
    EXPECT_EQ(sParcours(clW, cas.pszCherche, cas.pszChaine, cas.nOption), cas.pszAttendu)
        << cas.pszChaine << " " << cas.nOption;
    // The 8-bit form takes the same operands converted to Windows-1252.
    CPourToutPositionOccurrenceMono<CXYString<char>> clA(m_vm.pcl(), m_stInfo, 1);
    // The positions are the same as for the wide form because each character of these texts is a
    // single byte in Windows-1252.
    EXPECT_EQ(sParcours(clA, cas.pszCherche, cas.pszChaine, cas.nOption), cas.pszAttendu)
        << cas.pszChaine << " " << cas.nOption << " (8-bit)";
  }
}

TEST_F(PourToutChaine, PiecesCutByASeparator) {
  // Separators at the ends or side by side give empty pieces: "a,,b" yields "a" at 1, nothing at 3
  // and "b" at 4. An empty separator gives the whole text as one piece, while an empty text gives
  // no piece at all. A given option decides the direction in place of the flag: with flag 0 and
  // option 2, "ab--cd" is still walked forwards.
  struct {
    const wchar_t* pszChaine;
    const wchar_t* pszSeparateur;
    u32 nFlags;
    int nOption;
    const wchar_t* pszAttendu;
  } const tabCas[] = {
      {L"a,b", L",", 1, -1000, L"a@1;b@3;"}, {L"a,b", L",", 0, -1000, L"b@3;a@1;"},
      {L"a,", L",", 1, -1000, L"a@1;@3;"},   {L",a", L",", 1, -1000, L"@1;a@2;"},
      {L",a", L",", 0, -1000, L"a@2;@1;"},   {L"a,,b", L",", 1, -1000, L"a@1;@3;b@4;"},
      {L"a,b", L"", 1, -1000, L"a,b@1;"},    {L"", L",", 1, -1000, L""},
      {L"a,b", L",", 1, 1, L"b@3;a@1;"},     {L"ab--cd", L"--", 0, 2, L"ab@1;cd@5;"},
  };
  for (const auto& cas : tabCas) {
    CPourToutExtraitChaineMono<CXYString<wchar_t>> cl(m_vm.pcl(), m_stInfo, cas.nFlags);
    EXPECT_EQ(sParcours(cl, cas.pszChaine, cas.pszSeparateur, cas.nOption), cas.pszAttendu)
        << cas.pszChaine << " " << cas.nFlags << " " << cas.nOption;
  }
}

// ---- Older code ---------------------------------------------------------------------------

TEST_F(Instruction, OlderCodeConvertsTheSlotBelowAndPushesEightBitConstants) {
  // The conversion to type 8 applies to the slot under the top: "12" becomes the integer 12 while
  // the 1 above it stays, and Pop then removes that 1.
  CProgrammeAsm p(" C16_PushStr \"12\"\n PushInt 1\n C15_ConvSL1 8\n Pop\n Return", 300);
  CSLevel& cl = clExecute(p);
  EXPECT_EQ(cl.wGetType(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 12);
  // A 4-byte cell (code below 400): the wide constant in 8-bit text.
  CProgrammeAsm q(" C10_PushStr32 a:\"\u00e9t\u00e9\"\n Return", 300);
  CSLevel& clA = clExecute(q);
  ASSERT_EQ(clA.wGetType(), 19);
  // The accented letter is the byte E9 on its own, which shows that the constant was converted to
  // the 8-bit code page and not stored as UTF-8.
  EXPECT_STREQ(reinterpret_cast<const CXYString<char>*>(clA.pbyGetValeur())->pszGet(), "\xE9t\xE9");
  CProgrammeAsm r(".locale n I4\n PushInt 4\n StoVarLoc n\n C14_InitVarLoc n\n PushVarLocI4 n\n Return", 300);
  // The older initialisation keeps the 4 stored before it and does not reset the local to 0.
  EXPECT_EQ(clExecute(r).Lit<i32>(), 4);
}

// Older code pushes constants sized by the type table (C09_PushVal) and
// older 20-byte slots (C10_PushValDirect: value bytes 0-9, the type word,
// value bytes 10-15, 2 bytes not read). A wrongly sized operand would
// misread the Return that follows.
TEST_F(Instruction, OlderCodePushesConstantsSizedByTheTypeTableAndOlderSlots) {
  // Value bytes are written lowest first: 2500000 is 0x2625A0, so A0, 25, 26. The byte 200 is
  // widened without a sign, while the word -2 is widened with one and fills the upper bytes with
  // FF. For type 1 the constant 7 is reduced to 1. In the type 151 row the words around the type
  // word are joined again, so the sixteen bytes read as 1, 2, 3 and 4.
  struct {
    const char* pszCorps;
    u16 wType;
    std::vector<u8> tabValeur;  // the first bytes of the value area
  } const tabCas[] = {
      {" C09_PushVal w:8 d:-5", 8, {0xFB, 0xFF, 0xFF, 0xFF}},
      {" C09_PushVal w:2 b:200", 8, {200, 0, 0, 0}},  // 1 byte, widened to I4
      {" C09_PushVal w:7 w:-2", 8, {0xFE, 0xFF, 0xFF, 0xFF}},
      {" C09_PushVal w:1 d:7", 1, {1, 0, 0, 0}},
      {" C09_PushVal w:12 q:0x3FF8000000000000", 12, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {" C09_PushVal w:10 q:2500000 w:0", 10, {0xA0, 0x25, 0x26, 0, 0, 0, 0, 0, 0, 0}},
      {" C09_PushVal w:17 b:0x41", 17, {0x41, 0}},
      {" C09_PushVal w:0x0108 d:3", 0x0108, {3, 0, 0, 0}},  // the null flag stays
      {" C09_PushVal w:0", 0, {}},
      {" C10_PushValDirect q:0x3FF8000000000000 w:0 w:12 w:0 d:0 w:0xFFFF", 12, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {" C10_PushValDirect q:0x0000000200000001 w:3 w:151 w:0 d:4 w:0", 151,
       {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
      {" C10_PushValDirect q:2500000 w:0 w:10 w:0 d:0 w:0", 10, {0xA0, 0x25, 0x26, 0, 0, 0, 0, 0, 0, 0}},
      {" C10_PushValDirect q:9 w:0 w:0x0108 w:0 d:0 w:0", 0x0108, {9, 0, 0, 0}},
  };
  for (const auto& cas : tabCas) {
    CProgrammeAsm p(std::string(cas.pszCorps) + "\n Return", 300);
    CSLevel& cl = clExecute(p);
    EXPECT_EQ(cl.wGetType(), cas.wType) << cas.pszCorps;
    // None of these values owns a block, so the slot can be dropped without a release.
    EXPECT_FALSE(cl.bProprietaire()) << cas.pszCorps;
    // Only as many bytes as the row lists are compared; for type 0 the list is empty and the type
    // alone counts.
    EXPECT_EQ(std::vector<u8>(cl.pbyGetValeur(), cl.pbyGetValeur() + cas.tabValeur.size()), cas.tabValeur)
        << cas.pszCorps;
    EXPECT_EQ(clErreur().nGetUserErrorCode(), 0u) << cas.pszCorps;
  }
}

TEST_F(Instruction, AnOlderConstantPushedAtTheStackLimitIsReportedFromTheInstruction) {
  CVM* pcl = m_vm.pcl();
  // The difference of the two addresses is the number of slots between them. The loop below stops
  // one short of it, so the program's own push is the one that meets the limit.
  const int nLimite = static_cast<int>(pcl->pclGetLimitePile() - pcl->pclGetDebutPile());
  while (pcl->nGetNbNiveaux() < nLimite - 1) ASSERT_NE(pcl->pclEmpileNiveau(), nullptr);
  CProgrammeAsm p(" C09_PushVal w:8 d:1\n Return", 300);
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_LIMITE_EXECUTION));
  const std::wstring s = clErreur().pszGetDebugMessage();
  EXPECT_NE(s.find(L"Instruction, 3067"), std::wstring::npos) << s;
  // The filler slots were pushed by the test and not by the program, so the test has to remove
  // them.
  pcl->DepileVersNiveau(0);
}

// A type whose value would be a pointer or an object cannot come from code
// bytes; an older slot holds 16 bytes of value at most. One machine each.
class ConstanteAncienneRefusee : public Instruction, public ::testing::WithParamInterface<const char*> {};

// The run is refused before PushInt 1, so no result is produced and its type stays 0. Each
// parameter makes a test with a fixture of its own, so no reset is needed after the fatal error.
TEST_P(ConstanteAncienneRefusee, IsReportedAsDamagedCode) {
  CProgrammeAsm p(std::string(GetParam()) + "\n PushInt 1\n Return", 300);
  clExecute(p);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MODULE_INVALIDE));
  EXPECT_EQ(m_vm->eGetModeExecution(), MODEEXEC_FIN);
  EXPECT_EQ(p.clResultat().wGetType(), 0);
}

// In two rows 0x1234 lies where a pointer would be stored; the refusal has to come from the type,
// before that value could be used as an address.
INSTANTIATE_TEST_SUITE_P(Instruction, ConstanteAncienneRefusee,
                         ::testing::Values(" C09_PushVal w:111 d:0x1234",                        // a component object
                                           " C09_PushVal w:31 q:0 q:0 q:0 q:0 q:0 q:0 d:0",      // a dynamic value
                                           " C10_PushValDirect q:0x1234 w:0 w:19 w:0 d:0 w:0",  // an 8-bit string
                                           " C10_PushValDirect q:0 w:0 w:24 w:0 d:0 w:0",       // a 36-byte date
                                           " C10_PushValDirect q:0 w:0 w:0x1022 w:0 d:0 w:0"));  // an array

// ---- Multiple values --------------------------------------------------------------

TEST_F(Instruction, GatheringFlattensOneLevelAndExtractionTakesTheValue) {
  CProgrammeAsm p(
      " PushInt 1\n PushInt 2\n PushInt 3\n CompacteMultiValeur b:2\n PushInt 4\n CompacteMultiValeur b:3\n"
      " ExtraitMultiValeur b:3\n StoReturn\n ExtraitMultiValeur b:3\n Return");
  // The inner pair 2, 3 is merged with 1 and 4 into one list, 1, 2, 3, 4. Index 3 counts from 0
  // and takes the 4 out, which StoReturn keeps; the second extraction from the same place then
  // returns type 0 in its stead.
  EXPECT_EQ(clExecute(p).wGetType(), 0);  // the second extraction finds the value taken
  // Two gathered values have the indexes 0 and 1, so the index 2 is the first one outside.
  CProgrammeAsm q(" PushInt 1\n PushInt 2\n CompacteMultiValeur b:2\n ExtraitMultiValeur b:2\n Return");
  clExecute(q);
  EXPECT_EQ(clErreur().nGetUserErrorCode(), ERR_VM_INDICE_MULTIPLE);
}

TEST_F(Instruction, ExtractionFromAValueThatIsNoMultipleValueCopiesIt) {
  // Index 0 on a plain integer returns the integer itself, with its type unchanged.
  CProgrammeAsm p(" PushInt 7\n ExtraitMultiValeur b:0\n Return");
  CSLevel& cl = clExecute(p);
  EXPECT_EQ(cl.wGetType(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 7);
}

// ---- Whole programs ----------------------------------------------------------------

TEST_F(Instruction, AProgramSumsOneToAThousand) {
  CProgrammeAsm p(
      ".locale i I4\n.locale somme I4\n"
      " PushInt 0\n StoVarLoc somme\n"
      " PushInt 1\n PushInt 1000\n PushInt 1\n InitBoucle b:3 b:1 b:1 w:i j:fin\n"
      "corps:\n PushVarLocI4 somme\n PushVarLocI4 i\n AddI4\n StoVarLoc somme\n ForLocalIntNext corps\n"
      "fin:\n PushVarLocI4 somme\n Return");
  CSLevel& cl = clExecute(p);
  // AddI4 gives a 64-bit sum, but the total is stored into an I4 local on each turn and read from
  // there, so type 8 comes back. The value is 1000 * 1001 / 2.
  EXPECT_EQ(cl.wGetType(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 500500);
}

TEST_F(Instruction, AProgramBuildsAStringInALoopAndComparesIt) {
  CProgrammeAsm p(
      ".locale i I4\n.locale s DSTRW\n"
      " PushStrW \"\"\n StoVarLoc s\n"
      " PushInt 1\n PushInt 3\n PushInt 1\n InitBoucle b:3 b:1 b:1 w:i j:fin\n"
      "corps:\n PushVarLoc s\n PushStrW \"ab\"\n AddSTRAW\n StoVarLoc s\n ForLocalIntNext corps\n"
      "fin:\n PushVarLoc s\n PushStrW \"ababab\"\n EquSTRAW_If faux\n PushVarLoc s\n Return\n"
      "faux:\n PushStrW \"faux\"\n Return");
  // Three turns give "ababab". The comparison jumps to faux when the texts differ, so that path
  // would return "faux" and show here.
  EXPECT_EQ(sChaine(clExecute(p)), L"ababab");
}

TEST_F(Instruction, AProgramWalksAComparisonChain) {
  // Classifies 7: below 5, between 5 and 10, above.
  CProgrammeAsm p(
      ".locale x I4\n PushInt 7\n StoVarLoc x\n"
      " PushVarLocI4 x\n PushInt 5\n BelowI4_If pas_petit\n PushInt 1\n Return\n"
      "pas_petit:\n PushInt 5\n PushVarLocI4 x\n PushInt 10\n PrepareMulti 0x90 0x90\n IfBool grand\n PushInt 2\n Return\n"
      "grand:\n PushInt 3\n Return");
  // 7 is not below 5, so the first test jumps to pas_petit. There 5, 7 and 10 pass both
  // comparisons of the chain, IfBool does not jump, and 2 is returned.
  EXPECT_EQ(clExecute(p).Lit<i32>(), 2);
}

}  // namespace
}  // namespace vj
