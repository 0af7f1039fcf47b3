// The handlers of the newest instruction generation, family by family: each
// row is a small assembled program and the value it returns (its type and
// value as one text), or the error it stops with.
//
//   "I4 5"      a 32-bit integer        "I8 4294967296"  a 64-bit integer
//   "R8 3.5"    a real                  "BOOL 1"         a boolean
//   "BOOL! 1"   a boolean with the null mark
//   "W abc"     a wide string           "A abc"          an 8-bit string
//   "ERR 1085"  the run stopped on that error
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/strings/CXYString.h"
#include "tests/support/ValeursAny.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CAssociatifCommun.h"
#include "vm/variables/CVariable.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

struct STCasFamille {
  std::string sCorps;
  std::string sAttendu;
};

// A real constant: PushValEx of type 12 with its eight bytes.
std::string R8(double d) {
  u64 n = 0;
  std::memcpy(&n, &d, sizeof n);
  char sz[64];
  std::snprintf(sz, sizeof sz, " PushValEx w:12 w:2 q:0x%016llX\n", static_cast<unsigned long long>(n));
  return sz;
}
// A value of any simple type and its bytes (0x100 in the type: the null mark).
std::string Val(unsigned nType, u64 n) {
  char sz[80];
  std::snprintf(sz, sizeof sz, " PushValEx w:0x%X w:2 q:0x%llX\n", nType, static_cast<unsigned long long>(n));
  return sz;
}
// A compare-and-branch test: "1" when it goes on, "0" when it jumps.
std::string Si(const std::string& sOperandes, const std::string& sInstruction) {
  return sOperandes + " " + sInstruction + " saut\n PushInt 1\n Return\nsaut:\n PushInt 0\n Return";
}

class InstructionFamille : public ::testing::Test {
 protected:
  std::string sTexte(const CSLevel& cl) {
    const u16 w = cl.wGetType();
    const std::string sNul = (w & 0x100) != 0 ? "!" : "";
    char sz[64];
    switch (w & 0xFEFF) {
      case 0: return "VIDE";
      case 1: return "BOOL" + sNul + " " + std::to_string(cl.Lit<i32>());
      case 8: return "I4" + sNul + " " + std::to_string(cl.Lit<i32>());
      case 9: return "I8" + sNul + " " + std::to_string(cl.Lit<i64>());
      case 12:
        std::snprintf(sz, sizeof sz, "%.17g", cl.Lit<double>());
        return "R8" + sNul + " " + sz;
      case 16: {
        const auto* ps = reinterpret_cast<const CXYString<wchar_t>*>(cl.pbyGetValeur());
        std::string s;
        for (const wchar_t* p = ps->pszGet(); p != nullptr && *p != 0; ++p) s += static_cast<char>(*p);
        return "W" + sNul + " " + s;
      }
      case 19: {
        const auto* ps = reinterpret_cast<const CXYString<char>*>(cl.pbyGetValeur());
        return "A" + sNul + " " + (ps->pszGet() != nullptr ? ps->pszGet() : "");
      }
      default: return "T" + std::to_string(w);
    }
  }
  CXError& clErreur() {
    CXError& clThread = m_env.m_clThread.m_clErreur;
    return clThread.nGetUserErrorCode() != 0 ? clThread : *m_vm->pclGetErreur();
  }
  void RAZ() {
    m_vm->RAZ();
    m_env.m_clThread.m_clErreur.RAZ();
    m_env.m_clThread.m_nEtatException = 0;
  }
  // Runs every row: its answer, and the stack back where it was.
  void Verifie(const std::vector<STCasFamille>& tabCas, const std::string& sLocales = "") {
    for (const STCasFamille& cas : tabCas) {
      SCOPED_TRACE(cas.sCorps);
      CProgrammeAsm p(sLocales + cas.sCorps);
      ASSERT_EQ(p.sErreur(), "");
      ASSERT_TRUE(p.bExecute(m_vm.pcl()));
      std::string sObtenu;
      if (m_vm->eGetModeExecution() != MODEEXEC_EXECUTION) {
        sObtenu = "ERR " + std::to_string(clErreur().nGetUserErrorCode());
      } else {
        sObtenu = sTexte(p.clResultat());
      }
      EXPECT_EQ(sObtenu, cas.sAttendu) << std::wstring(clErreur().pszGetDebugMessage()).size();
      EXPECT_EQ(m_vm->nGetNbNiveaux(), 0);
      RAZ();
    }
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  CVMTenue m_vm{m_env.pclCreeProjet()};
};

// ---- Arithmetic --------------------------------------------------------------------

TEST_F(InstructionFamille, IntegerFastFormsWidenAndDivideInReals) {
  Verifie({
      {" PushInt 2147483647\n PushInt 1\n AddI4\n Return", "I8 2147483648"},
      {" PushInt -2147483648\n PushInt 1\n SubI4\n Return", "I8 -2147483649"},
      {" PushInt 65536\n PushInt 65536\n MulI4\n Return", "I8 4294967296"},
      {" PushInt 7\n PushInt 2\n DivI4\n Return", "R8 3.5"},
      {" PushInt -2147483648\n PushInt -1\n DivI4\n Return", "R8 2147483648"},
      {" PushInt -7\n PushInt 2\n ModuloI4\n Return", "I4 -1"},
      {" PushInt 7\n PushInt -2\n ModuloI4\n Return", "I4 1"},
      {" PushInt 5\n PushInt 0\n DivI4\n Return", "ERR 1085"},
      {" PushInt 5\n PushInt 0\n ModuloI4\n Return", "ERR 1085"},
      {" PushInt -2147483648\n PushInt -1\n ModuloI4\n PushInt 1\n Return", "I4 1"},  // no fault
  });
}

// At the ends of each integer width: the 32-bit fast forms widen, the
// general forms keep 64 bits (the least value's remainder by -1 is 0, its
// negation wraps to itself, its quotient is a real), the shifts give 0 from
// the width on and for a negative count, the bitwise forms convert other
// kinds first, and powers of negatives and of zero are the real power's.
TEST_F(InstructionFamille, ArithmeticAtTheEndsOfEachIntegerWidth) {
  const std::string sMin64 = Val(9, 0x8000000000000000ull), sMoinsUn64 = Val(9, 0xFFFFFFFFFFFFFFFFull);
  Verifie({
      {" PushInt -2147483648\n PushInt -2147483648\n AddI4\n Return", "I8 -4294967296"},
      {" PushInt -2147483648\n PushInt -2147483648\n MulI4\n Return", "I8 4611686018427387904"},
      {" PushInt -2147483648\n PushInt -1\n MulI4\n Return", "I8 2147483648"},
      {" PushInt 0\n PushInt -2147483648\n SubI4\n Return", "I8 2147483648"},
      {Val(14, 0xFFFFFFFF) + " PushInt 1\n AddI4\n Return", "I8 0"},  // read as -1
      {" PushInt 0\n PushInt 0\n DivI4\n Return", "ERR 1085"},
      {R8(0.0) + R8(0.0) + " DivR8\n Return", "ERR 1085"},
      {" PushInt -2147483648\n Neg\n Return", "I4 -2147483648"},
      {sMin64 + sMoinsUn64 + " Modulo\n Return", "I4 0"},
      {sMin64 + sMoinsUn64 + " Div\n Return", "R8 9.2233720368547758e+18"},
      {sMin64 + " Neg\n Return", "I8 -9223372036854775808"},
      {Val(9, 5) + Val(9, 0) + " Modulo\n Return", "ERR 1085"},
      {Val(9, 5) + Val(9, 0) + " Div\n Return", "ERR 1085"},
      {Val(0x108, 7) + " PushInt 2\n ModuloI4\n Return", "I4! 1"},
      {Val(0x108, 3) + " Neg\n Return", "I4 -3"},  // the negation drops the mark
      {R8(6.0) + R8(3.0) + " BinOp b:2\n Return", "I8 2"},
      {R8(6.0) + " PushInt 3\n BinOp b:2\n Return", "I4 2"},
      {" PushInt 6\n" + R8(3.0) + " BinOp b:0\n Return", "I4 7"},
      {" PushStrW \"12\"\n PushInt 5\n BinOp b:2\n Return", "I4 4"},
      {Val(0x108, 5) + " PushInt 2\n BinOp b:0\n Return", "I4! 7"},
      {Val(0x108, 5) + " BinOp b:3\n Return", "I4! -6"},
      {Val(14, 5) + " PushInt 1\n BinOp b:4\n Return", "I8 10"},  // a pointer-size integer shifts as 64 bits
      {Val(14, 5) + " BinOp b:3\n Return", "I8 -6"},
      {Val(9, 1) + " PushInt 63\n BinOp b:4\n Return", "I8 -9223372036854775808"},
      {Val(9, 1) + " PushInt 64\n BinOp b:4\n Return", "I8 0"},
      {sMin64 + " PushInt 63\n BinOp b:5\n Return", "I8 -1"},
      {sMoinsUn64 + " PushInt -1\n BinOp b:5\n Return", "I8 0"},
      {sMoinsUn64 + " PushInt 64\n BinOp b:5\n Return", "I8 0"},
      {" PushInt -1\n PushInt 31\n BinOp b:5\n Return", "I4 -1"},
      {" PushInt 1\n" + R8(3.0) + " BinOp b:4\n Return", "I4 8"},
      {R8(1.0) + " PushInt 3\n BinOp b:4\n Return", "I8 8"},
      {R8(1.0) + " PushInt 64\n BinOp b:4\n Return", "I8 0"},
      {" PushInt 1\n PushInt 9\n BinOp b:9\n Return", "ERR 1050"},
      {" PushInt 0\n PushInt 0\n Power\n Return", "R8 1"},
      {" PushInt 0\n PushInt -1\n Power\n Return", "R8 inf"},
      {" PushInt -2\n PushInt 3\n Power\n Return", "R8 -8"},
      {" PushInt -2\n PushInt -1\n Power\n Return", "R8 -0.5"},
      {" PushInt -2147483648\n PushInt 2\n Power\n Return", "R8 4.6116860184273879e+18"},
      {Val(0x108, 2) + " PushInt 2\n Power\n Return", "R8 4"},
  });
}

TEST_F(InstructionFamille, GeneralArithmeticForms) {
  Verifie({
      {" PushInt 6\n PushInt 7\n Mul\n Return", "I4 42"},
      {" PushInt 65536\n PushInt 65536\n Mul\n Return", "I8 4294967296"},
      {" PushInt 3\n" + R8(2.5) + " Mul\n Return", "R8 7.5"},
      {" PushInt 7\n PushInt 2\n Div\n Return", "R8 3.5"},
      {R8(1.0) + " PushInt 4\n Div\n Return", "R8 0.25"},
      {" PushInt 7\n PushInt 0\n Div\n Return", "ERR 1085"},
      {" PushInt -7\n PushInt 2\n Modulo\n Return", "I4 -1"},
      {" PushInt 7\n PushInt -2\n Modulo\n Return", "I4 1"},
      {" PushInt 7\n PushInt 0\n Modulo\n Return", "ERR 1085"},
      {" PushInt 5\n Neg\n Return", "I4 -5"},
      {R8(2.5) + " Neg\n Return", "R8 -2.5"},
      {" PushInt 2\n" + R8(0.5) + " Add\n Return", "R8 2.5"},
      {Val(0x108, 3) + " PushInt 4\n Add\n Return", "I4! 7"},          // a null operand marks the result
      {Val(0x108, 3) + " PushInt 4\n Mul\n Return", "I4! 12"},
      {" PushStrW \"ab\"\n PushInt 4\n Mul\n Return", "ERR 1036"},     // no product of a text
  });
}

TEST_F(InstructionFamille, RealFastForms) {
  Verifie({
      {R8(1.5) + R8(2.25) + " AddR8\n Return", "R8 3.75"},
      {R8(1.5) + R8(2.25) + " SubR8\n Return", "R8 -0.75"},
      {R8(1.5) + R8(-2.0) + " MulR8\n Return", "R8 -3"},
      {R8(1.0) + R8(8.0) + " DivR8\n Return", "R8 0.125"},
      {R8(1.0) + R8(0.0) + " DivR8\n Return", "ERR 1085"},
      {R8(1.0) + R8(-0.0) + " DivR8\n Return", "ERR 1085"},
      {R8(1e300) + R8(1e-300) + " DivR8\n Return", "ERR 1085"},  // the quotient overflows
      {Val(0x10C, 0x3FF0000000000000ull) + R8(1.0) + " AddR8\n Return", "R8! 2"},  // L's mark kept
      {R8(1.0) + Val(0x10C, 0x3FF0000000000000ull) + " AddR8\n Return", "R8 2"},  // R's dropped
      {" PushInt 2\n" + R8(1.5) + " AddR8\n Return", "R8 3.5"},  // an integer: the general form
      {".locale r R8\n" + R8(1.5) + " StoVarLoc r\n IncVarLocR8 r\n PushVarLocR8 r\n Return", "R8 2.5"},
      {".locale r R8\n" + R8(1.5) + " StoVarLoc r\n DecVarLocR8 r\n PushVarLocR8 r\n Return", "R8 0.5"},
  });
}

// ---- Logic -------------------------------------------------------------------------

TEST_F(InstructionFamille, LogicalOperators) {
  const std::string sVrai = Val(1, 1), sFaux = Val(1, 0), sCinq = Val(1, 5);
  Verifie({
      {" PushInt 1\n PushInt 0\n Or\n Return", "BOOL 1"},
      {" PushInt 0\n PushInt 0\n Or\n Return", "BOOL 0"},
      {" PushInt 1\n PushInt 0\n And\n Return", "BOOL 0"},
      {" PushInt 3\n PushInt 2\n And\n Return", "BOOL 1"},
      {" PushInt 0\n Not\n Return", "BOOL 1"},
      {" PushInt 7\n Not\n Return", "BOOL 0"},
      {Val(0x108, 0) + " Not\n Return", "BOOL! 1"},          // NOT keeps the null mark
      {Val(0x108, 1) + " PushInt 0\n Or\n Return", "BOOL 0"},  // OR drops it
      {sFaux + sCinq + " OrBOOL\n Return", "BOOL 1"},
      {sFaux + sFaux + " OrBOOL\n Return", "BOOL 0"},
      {sVrai + sCinq + " AndBOOL\n Return", "BOOL 1"},
      {sVrai + sFaux + " AndBOOL\n Return", "BOOL 0"},
      {sCinq + " NotBOOL\n Return", "BOOL 0"},
      {sFaux + " NotBOOL\n Return", "BOOL 1"},
      {" PushInt 0\n NotBOOL\n Return", "BOOL 1"},  // an integer: the general form
      {" PushInt 1\n" + sFaux + " OrBOOL\n Return", "BOOL 1"},
      {" PushInt 1\n" + sFaux + " AndBOOL\n Return", "BOOL 0"},
      // Compare-and-branch forms jump when the result is false.
      {Si(" PushInt 1\n PushInt 0\n", "Or_If"), "I4 1"},
      {Si(" PushInt 0\n PushInt 0\n", "Or_If"), "I4 0"},
      {Si(" PushInt 1\n PushInt 0\n", "And_If"), "I4 0"},
      {Si(" PushInt 1\n PushInt 1\n", "And_If"), "I4 1"},
      {Si(" PushInt 1\n", "Not_If"), "I4 0"},
      {Si(" PushInt 0\n", "Not_If"), "I4 1"},
      {Si(Val(0x108, 1), "Not_If"), "I4 1"},  // a null operand never jumps
      {Si(sFaux + sFaux, "OrBOOL_If"), "I4 0"},
      {Si(sFaux + sCinq, "OrBOOL_If"), "I4 1"},
      {Si(sVrai + sFaux, "AndBOOL_If"), "I4 0"},
      {Si(sVrai + sVrai, "AndBOOL_If"), "I4 1"},
      {Si(sCinq, "NotBOOL_If"), "I4 0"},
      {Si(sFaux, "NotBOOL_If"), "I4 1"},
      {Si(" PushInt 0\n PushInt 0\n", "OrBOOL_If"), "I4 0"},  // integers: the general forms
      {Si(" PushInt 1\n PushInt 1\n", "AndBOOL_If"), "I4 1"},
      {Si(" PushInt 0\n", "NotBOOL_If"), "I4 1"},
  });
}

TEST_F(InstructionFamille, ConditionalJumps) {
  Verifie({
      {Si(" PushInt 1\n", "If"), "I4 1"},
      {Si(" PushInt 0\n", "If"), "I4 0"},
      {Si(Val(0x108, 0), "If"), "I4 1"},  // a null condition runs the THEN part
      {Si(" PushStrW \"x\"\n", "If"), "I4 0"},  // a text without digits reads as 0
      {Si(Val(150, 0), "If"), "ERR 1053"},  // a point is no boolean
      {Si(" PushInt 0\n", "IfBool"), "I4 0"},
      {Si(" PushInt 2\n", "IfBool"), "I4 1"},
      {Si(" PushInt 0\n", "IfNotBool"), "I4 1"},
      {Si(" PushInt 2\n", "IfNotBool"), "I4 0"},
      {" JumpTo d:0 j:fin\n PushInt 1\n Return\nfin:\n PushInt 2\n Return", "I4 2"},
  });
}

// ---- Comparisons ------------------------------------------------------------------

TEST_F(InstructionFamille, GeneralComparisons) {
  Verifie({
      {" PushInt 2\n" + R8(2.0) + " Equ\n Return", "BOOL 1"},
      {" PushInt 2\n" + R8(2.5) + " Nequ\n Return", "BOOL 1"},
      {" PushInt 2\n" + R8(2.5) + " Below\n Return", "BOOL 1"},
      {" PushInt 3\n" + R8(2.5) + " Below\n Return", "BOOL 0"},
      {" PushInt 3\n" + R8(2.5) + " Above\n Return", "BOOL 1"},
      {" PushInt 3\n PushInt 3\n Aequ\n Return", "BOOL 1"},
      {" PushInt 2\n PushInt 3\n Aequ\n Return", "BOOL 0"},
      {" PushInt 3\n PushInt 3\n Bequ\n Return", "BOOL 1"},
      {" PushInt 4\n PushInt 3\n Bequ\n Return", "BOOL 0"},
      {" PushStrW \"abc\"\n PushStrW \"abd\"\n Below\n Return", "BOOL 1"},
      {Val(0x108, 3) + Val(0x108, 3) + " Equ\n Return", "BOOL! 1"},  // the general form keeps the null mark
      {Val(0x108, 3) + Val(0x108, 3) + " EquI4\n Return", "BOOL 1"},  // the fast form drops it
      {" PushInt 2\n" + R8(2.0) + " EquI4\n Return", "BOOL 1"},  // a real: the general form
      {" PushStrW \"ab\"\n PushVoid\n Below\n PushInt 1\n Return", "ERR 1036"},
      {Si(Val(0x108, 3) + " PushInt 3\n", "Equ_If"), "I4 1"},   // null: goes on
      {Si(Val(0x108, 3) + " PushInt 4\n", "Nequ_If"), "I4 1"},  // null: goes on
      {Si(" PushInt 3\n PushInt 3\n", "Equ_If"), "I4 1"},
      {Si(" PushInt 3\n PushInt 4\n", "Equ_If"), "I4 0"},
      {Si(" PushInt 3\n PushInt 4\n", "Nequ_If"), "I4 1"},
      {Si(" PushInt 3\n PushInt 3\n", "Nequ_If"), "I4 0"},
      {Si(" PushInt 3\n PushInt 4\n", "Below_If"), "I4 1"},
      {Si(" PushInt 4\n PushInt 4\n", "Below_If"), "I4 0"},
      {Si(" PushInt 5\n PushInt 4\n", "Above_If"), "I4 1"},
      {Si(" PushInt 4\n PushInt 4\n", "Above_If"), "I4 0"},
      {Si(" PushInt 4\n PushInt 4\n", "Aequ_If"), "I4 1"},
      {Si(" PushInt 3\n PushInt 4\n", "Aequ_If"), "I4 0"},
      {Si(" PushInt 4\n PushInt 4\n", "Bequ_If"), "I4 1"},
      {Si(" PushInt 5\n PushInt 4\n", "Bequ_If"), "I4 0"},
  });
}

TEST_F(InstructionFamille, IntegerAndRealFastComparisons) {
  const double dNaN = std::nan("");
  Verifie({
      {" PushInt 3\n PushInt 4\n NequI4\n Return", "BOOL 1"},
      {" PushInt 4\n PushInt 4\n AequI4\n Return", "BOOL 1"},
      {" PushInt 3\n PushInt 4\n AequI4\n Return", "BOOL 0"},
      {Val(14, 0xFFFFFFFF) + " PushInt 0\n AboveI4\n Return", "BOOL 0"},  // UIX all ones is -1
      {Si(" PushInt 4\n PushInt 4\n", "BequI4_If"), "I4 1"},
      {Si(" PushInt 5\n PushInt 4\n", "BequI4_If"), "I4 0"},
      {Si(" PushInt 5\n PushInt 4\n", "NequI4_If"), "I4 1"},
      {Si(" PushInt 5\n PushInt 4\n", "AequI4_If"), "I4 1"},
      {R8(1.0) + R8(1.0000005) + " EquR8\n Return", "BOOL 1"},
      {R8(1.0) + R8(1.000002) + " EquR8\n Return", "BOOL 0"},
      {R8(1.0) + R8(1.0000005) + " BelowR8\n Return", "BOOL 1"},  // exact, although "equal"
      {R8(1.0) + R8(1.000002) + " NequR8\n Return", "BOOL 1"},
      {R8(2.0) + R8(1.0) + " AboveR8\n Return", "BOOL 1"},
      {R8(1.0) + R8(1.0) + " AequR8\n Return", "BOOL 1"},
      {R8(1.0) + R8(1.0) + " BequR8\n Return", "BOOL 1"},
      {R8(dNaN) + R8(1.0) + " AboveR8\n Return", "BOOL 0"},
      {R8(dNaN) + R8(1.0) + " AequR8\n Return", "BOOL 0"},
      {R8(dNaN) + R8(1.0) + " BelowR8\n Return", "BOOL 0"},
      {R8(dNaN) + R8(1.0) + " BequR8\n Return", "BOOL 0"},
      {R8(dNaN) + R8(1.0) + " EquR8\n Return", "BOOL 0"},
      {R8(dNaN) + R8(1.0) + " NequR8\n Return", "BOOL 1"},
      {Si(R8(dNaN) + R8(1.0), "AboveR8_If"), "I4 1"},  // the orderings and "<>" do not jump
      {Si(R8(dNaN) + R8(1.0), "AequR8_If"), "I4 1"},
      {Si(R8(dNaN) + R8(1.0), "BelowR8_If"), "I4 1"},
      {Si(R8(dNaN) + R8(1.0), "BequR8_If"), "I4 1"},
      {Si(R8(dNaN) + R8(1.0), "NequR8_If"), "I4 1"},
      {Si(R8(dNaN) + R8(1.0), "EquR8_If"), "I4 0"},
      {Si(R8(1.0) + R8(2.0), "EquR8_If"), "I4 0"},
      {Si(R8(1.0) + R8(2.0), "BelowR8_If"), "I4 1"},
      {Si(R8(3.0) + R8(2.0), "AboveR8_If"), "I4 1"},
      {" PushInt 2\n" + R8(2.0) + " EquR8\n Return", "BOOL 1"},  // an integer: the general form
      {" PushInt 3\n" + R8(2.0) + " AboveR8\n Return", "BOOL 1"},
  });
}

TEST_F(InstructionFamille, StringComparisonsAndTheirRules) {
  Verifie({
      {" PushStrA \"abc\"\n PushStrA \"ABC\"\n EquSTRAW\n Return", "BOOL 0"},
      {" PushStrA \"abc\"\n PushStrA \"ABC\"\n NearlyEquSTRAW\n Return", "BOOL 1"},
      {" PushStrA \" abc \"\n PushStrA \"abc\"\n NearlyEquSTRAW\n Return", "BOOL 1"},
      {" PushStrW \"\\u00e9t\\u00e9\"\n PushStrW \"ETE\"\n NearlyEquSTRAW\n Return", "BOOL 1"},  // accents
      {" PushStrW \"a-b c\"\n PushStrW \"ABC\"\n SoupleEquSTRAW\n Return", "BOOL 1"},  // punctuation and blanks
      {" PushStrW \"a-b c\"\n PushStrW \"ABC\"\n NearlyEquSTRAW\n Return", "BOOL 0"},
      {" PushStrA \"abc\"\n PushStrW \"abc\"\n EquSTRAW\n Return", "BOOL 1"},
      {" PushStrA \"abc\"\n PushStrW \"abd\"\n NequSTRAW\n Return", "BOOL 1"},
      {" PushStrA \"ab\"\n PushStrA \"\"\n CommenceSTRAW\n Return", "BOOL 1"},
      {" PushStrA \"ab\"\n PushStrA \"abc\"\n CommenceSTRAW\n Return", "BOOL 0"},  // a longer prefix
      {" PushStrA \"b\"\n PushStrA \"B\"\n AboveSTRAW\n Return", "BOOL 1"},  // bytes
      {" PushStrA \"a\"\n PushStrA \"b\"\n BequSTRAW\n Return", "BOOL 1"},
      {" PushStrA \"b\"\n PushStrA \"b\"\n AequSTRAW\n Return", "BOOL 1"},
      {" PushStrW \"abc\"\n PushStrW \"ab\"\n BelowSTRAW\n Return", "BOOL 0"},
      {Val(0x113, 0) + " PushStrA \"\"\n EquSTRAW\n Return", "BOOL 1"},  // a null string by its text, unmarked
      {Si(" PushStrA \"abc\"\n PushStrA \"abc\"\n", "EquSTRAW_If"), "I4 1"},
      {Si(" PushStrA \"abc\"\n PushStrA \"abd\"\n", "EquSTRAW_If"), "I4 0"},
      {Si(" PushStrA \"abc\"\n PushStrA \"abd\"\n", "NequSTRAW_If"), "I4 1"},
      {Si(" PushStrA \"abc\"\n PushStrA \"abd\"\n", "BelowSTRAW_If"), "I4 1"},
      {Si(" PushStrA \"abc\"\n PushStrA \"abd\"\n", "BequSTRAW_If"), "I4 1"},
      {Si(" PushStrA \"abc\"\n PushStrA \"abd\"\n", "AboveSTRAW_If"), "I4 0"},
      {Si(" PushStrA \"abc\"\n PushStrA \"abd\"\n", "AequSTRAW_If"), "I4 0"},
      {Si(" PushStrA \"abc\"\n PushStrA \"ab\"\n", "CommenceSTRAW_If"), "I4 1"},
      {Si(" PushStrA \"ABC\"\n PushStrA \"abc\"\n", "NearlyEquSTRAW_If"), "I4 1"},
      {Si(" PushStrA \"A.B.C\"\n PushStrA \"abc\"\n", "SoupleEquSTRAW_If"), "I4 1"},
      {Si(" PushInt 5\n PushInt 4\n", "AboveSTRAW_If"), "I4 1"},  // integers: the general form
      // The general forms on texts.
      {" PushStrW \"bonjour\"\n PushStrW \"bon\"\n Commence\n Return", "BOOL 1"},
      {" PushStrW \"bo\"\n PushStrW \"bon\"\n Commence\n Return", "BOOL 0"},
      {" PushStrW \"Ete\"\n PushStrW \"\\u00e9t\\u00e9\"\n NearlyEqu\n Return", "BOOL 1"},
      {" PushStrW \"a b\"\n PushStrW \"AB\"\n SoupleEqu\n Return", "BOOL 1"},
      {Val(0x110, 0) + " PushStrW \"a\"\n Commence\n Return", "BOOL! 0"},
      {Si(Val(0x110, 0) + " PushStrW \"a\"\n", "Commence_If"), "I4 1"},  // a null L goes on
      {Si(" PushStrW \"abc\"\n" + Val(0x110, 0), "Commence_If"), "I4 1"},
      {Si(" PushStrW \"abc\"\n PushStrW \"x\"\n", "Commence_If"), "I4 0"},
      {Si(" PushStrW \"ABC\"\n PushStrW \"abc\"\n", "NearlyEqu_If"), "I4 1"},
      {Si(" PushStrW \"ABC\"\n PushStrW \"abd\"\n", "NearlyEqu_If"), "I4 0"},
      {Si(" PushStrW \"A B\"\n PushStrW \"ab\"\n", "SoupleEqu_If"), "I4 1"},
      {Si(" PushStrW \"A B\"\n PushStrW \"ac\"\n", "SoupleEqu_If"), "I4 0"},
  });
}

// Each string fast form answers as its general form over a table of texts
// (empty, equal prefixes, case, accents, blanks, characters above 0xFF),
// in the four pairs of widths (a text above 0xFF only as wide).
TEST_F(InstructionFamille, StringFastFormsAnswerAsTheGeneralFormsOverATableOfTexts) {
  const char* tabTextes[] = {"", "a", "ab", "abc", "abd", "ABC", "b", "\\u00e9", "e", "\\u0100", "\\u0001", "a b", " abc "};
  const char* tabRelations[] = {"Equ", "Nequ", "Below", "Bequ", "Above", "Aequ", "Commence", "NearlyEqu", "SoupleEqu"};
  const auto Empile = [](bool bLarge, const std::string& s) {
    const bool bHorsOctet = s.find("\\u0") != std::string::npos && s.find("\\u00") == std::string::npos;
    return !bLarge && bHorsOctet ? std::string() : (bLarge ? " PushStrW \"" : " PushStrA \"") + s + "\"\n";
  };
  for (const char* pszRelation : tabRelations) {
    for (const char* g : tabTextes) {
      for (const char* d : tabTextes) {
        for (int k = 0; k < 4; ++k) {
          const std::string sG = Empile((k & 1) != 0, g), sD = Empile((k & 2) != 0, d);
          if (sG.empty() || sD.empty()) continue;
          std::string tabReponse[2];
          for (int nForme = 0; nForme < 2; ++nForme) {
            CProgrammeAsm p(sG + sD + " " + pszRelation + (nForme == 1 ? "STRAW" : "") + "\n Return");
            ASSERT_EQ(p.sErreur(), "");
            ASSERT_TRUE(p.bExecute(m_vm.pcl()));
            tabReponse[nForme] = m_vm->eGetModeExecution() != MODEEXEC_EXECUTION ? "ERR" : sTexte(p.clResultat());
            RAZ();
          }
          EXPECT_EQ(tabReponse[0], tabReponse[1]) << pszRelation << " [" << sG << "] [" << sD << "]";
        }
      }
    }
  }
}

// ---- Increments, jumps, WITH and null tests ---------------------------------------

TEST_F(InstructionFamille, GeneralIncrementsOfLocals) {
  Verifie(
      {
          {" PushInt 5\n StoVarLoc n\n IncVarLoc n\n PushVarLoc n\n Return", "I4 6"},
          {" PushInt 5\n StoVarLoc n\n DecVarLoc n\n PushVarLoc n\n Return", "I4 4"},
          {R8(1.5) + " StoVarLoc r\n IncVarLoc r\n PushVarLoc r\n Return", "R8 2.5"},
          {" PushInt 5\n StoVarLoc n\n C16_FindVarLoc n\n IncVar\n PushVarLoc n\n Return", "I4 6"},
          {" PushInt 5\n StoVarLoc n\n C16_FindVarLoc n\n DecVar\n PushVarLoc n\n Return", "I4 4"},
          // A reference to a local returned: its value, the local ends with the frame.
          {" PushInt 5\n StoVarLoc n\n C16_FindVarLoc n\n Return", "I4 5"},
      },
      ".locale n I4\n.locale r R8\n");
}

// A multi-value returned with a reference to a local: the reference
// becomes the local's value, the local ending with the frame.
TEST_F(InstructionFamille, AReferenceToALocalInAReturnedMultiValueBecomesItsValue) {
  CProgrammeAsm p(".locale n I4\n PushInt 5\n StoVarLoc n\n PushInt 7\n C16_FindVarLoc n\n CompacteMultiValeur b:2\n Return");
  ASSERT_EQ(p.sErreur(), "");
  ASSERT_TRUE(p.bExecute(m_vm.pcl()));
  const CSLevel& cl = p.clResultat();
  ASSERT_EQ(cl.wGetTypeMasque(), CSLevel::kTYPE_MULTI_VALEUR);
  ASSERT_EQ(cl.nGetCompte(), 2);
  const auto* tab = static_cast<const CSLevel*>(cl.pGetPointeur());
  EXPECT_EQ(sTexte(tab[0]), "I4 7");
  EXPECT_EQ(sTexte(tab[1]), "I4 5");
  RAZ();
}

TEST_F(InstructionFamille, NullTests) {
  Verifie({
      {Val(0x108, 1) + " IsNotNull\n Return", "BOOL 0"},
      {" PushInt 1\n IsNotNull\n Return", "BOOL 1"},
      {Si(Val(0x108, 1), "IsNull_If"), "I4 1"},
      {Si(" PushInt 1\n", "IsNull_If"), "I4 0"},
      {Si(Val(0x108, 1), "IsNotNull_If"), "I4 0"},
      {Si(" PushInt 1\n", "IsNotNull_If"), "I4 1"},
  });
}

TEST_F(InstructionFamille, WithBlocksOpenPushAndClose) {
  Verifie({
      {" PushInt 41\n InitWith\n PushWith\n PushInt 1\n AddI4\n StoVarLoc n\n TermWith\n PushVarLoc n\n Return",
       "I4 42"},
      // Nested blocks: the inner one's object, then the outer one's again.
      {" PushInt 1\n InitWith\n PushInt 2\n InitWith\n PushWith\n StoVarLoc n\n TermWith\n PushWith\n"
       " PushVarLoc n\n AddI4\n StoVarLoc n\n TermWith\n PushVarLoc n\n Return",
       "I4 3"},
  }, ".locale n I4\n");
}

// WITH blocks left by a jump (JumpOut: the high half the blocks, the low
// half the loops), and treatments left by Return inside a WITH block or a
// loop: nothing stays on the stack, nothing is lost.
TEST_F(InstructionFamille, WithBlocksAndLoopsLeftByAJumpOrAReturn) {
  Verifie(
      {
          {" PushInt 1\n PushInt 3\n PushInt 1\n InitBoucle b:3 b:1 b:1 w:i j:fin\ncorps:\n PushStrW \"x\"\n InitWith\n"
           " JumpOut d:0x00010001 j:fin\n TermWith\n ForLocalIntNext corps\nfin:\n PushInt 7\n Return",
           "I4 7"},
          {" PushStrW \"x\"\n InitWith\n PushStrW \"y\"\n InitWith\n JumpOut d:0x00020000 j:fin\n TermWith\n TermWith\n"
           "fin:\n PushWith\n Return",
           "VIDE"},
          {" PushStrW \"x\"\n InitWith\n PushStrW \"y\"\n InitWith\n JumpOut d:0x00010000 j:fin\n TermWith\nfin:\n"
           " PushWith\n StoVarLoc w\n TermWith\n PushVarLoc w\n Return",
           "W x"},
          {" PushStrW \"x\"\n InitWith\n PushInt 1\n Return", "I4 1"},
          {" PushInt 3\n StoVarLoc m\n PushInt 1\n C16_FindVarLoc m\n PushInt 1\n InitBoucle b:3 b:3 b:1 w:i j:fin\n"
           "corps:\n PushInt 5\n Return\n ForLocalIntNext corps\nfin:\n PushInt 7\n Return",
           "I4 5"},
          // FOR i = 1 TO 5 STEP 0: the descending test fails at once.
          {" PushInt 1\n PushInt 5\n PushInt 0\n InitBoucle b:3 b:1 b:1 w:i j:fin\ncorps:\n IncVarLocI4 n\n"
           " ForLocalIntNext corps\nfin:\n PushVarLoc n\n Return",
           "I4 0"},
          // FOR i = 10 TO 1 STEP m, m followed, 0 at first then 4: 10, then 14 ends it.
          {" PushInt 10\n PushInt 1\n C16_FindVarLoc m\n InitBoucle b:3 b:1 b:3 w:i j:fin\ncorps:\n IncVarLocI4 n\n"
           " PushInt 4\n StoVarLoc m\n ForLocalIntNext corps\nfin:\n PushVarLoc n\n PushInt 100\n MulI4\n"
           " PushVarLoc i\n AddI4\n Return",
           "I4 114"},
      },
      ".locale i I4\n.locale n I4\n.locale m I4\n.locale w DSTRW\n");
}

// ---- Pushes of typed locals --------------------------------------------------------

TEST_F(InstructionFamille, TypedPushesOfLocals) {
  Verifie(
      {
          {" PushStrW \"abc\"\n StoVarLoc w\n PushVarLocSTRW w\n Return", "W abc"},
          {" PushStrA \"abc\"\n StoVarLoc a\n PushVarLocSTRA a\n Return", "A abc"},
          {" PushStrA \"xyz\"\n StoVarLoc a\n PushVarLocSTRX a\n Return", "A xyz"},
          {" PushStrX \"xyz\"\n Return", "A xyz"},
          {" PushInt 3\n StoVarLoc c\n PushVarLocCY c\n PushInt 2\n Mul\n PushInt 6\n Equ\n Return", "BOOL 1"},
      },
      ".locale w DSTRW\n.locale a DSTRA\n.locale c CY\n");
}

// ---- Handlers that do nothing here, and those that need a context -------------

TEST_F(InstructionFamille, HandlersThatDoNothingOrOnlyMove) {
  Verifie({
      {" NOP\n PushInt 1\n Return", "I4 1"},
      {" INT3\n PushInt 2\n Return", "I4 2"},
      {" DBGInst b:7\n PushInt 3\n Return", "I4 3"},
      {" PushInt 4\n ReservePile b:2\n Pop\n Pop\n Return", "I4 4"},
      {" InstructionBlocSur b:1 j:fin\n PushInt 0\n Return\nfin:\n PushInt 5\n Return", "I4 5"},
      {" InstructionBlocSur b:4 j:fin\n PushInt 0\n Return\nfin:\n PushInt 5\n Return", "ERR 1050"},
      {" PushInt 6\n PushInt 7\n PushInt 8\n CompacteMultiParam b:2\n Pop\n Return", "I4 6"},
  });
}

// Handlers that look a name up in the window, the instance register or a
// class of the running code: without them they stop with the error the
// look-up gives, having read all their operands.
TEST_F(InstructionFamille, HandlersWithoutTheirContextStopWithTheLookUpsError) {
  Verifie(
      {
          {" POOPushVarLoc w:n\n PushInt 1\n Return", "ERR 2403"},  // an integer holds no instance
          {" C17_FindVarFenInt a:\"X\"\n PushInt 1\n Return", "ERR 1004"},  // no window runs the code
          {" FindVarFenIntStd a:\"X\" a:\"X\"\n PushInt 1\n Return", "ERR 1004"},
          {" PushInt 1\n FindWinVarFen w:0\n PushInt 1\n Return", "ERR 0"},  // stops, nothing to report
          {" C17_FindMembreStatique_ParNom a:\"C\" a:\"M\"\n PushInt 1\n Return", "ERR 2411"},  // no such class
          {" C18_InstanceDynamique w:37 a:\"Absente\"\n PushInt 1\n Return", "ERR 2411"},
          {" PushVoid\n PushInt 0\n C18_FirstCallMethInstance_MP q:7 d:1 a:\"C\" w:0 d:0\n PushInt 1\n Return", "ERR 2411"},
          {" C20_PushMembreInstance_TD_MP w:0 t:8\n PushInt 1\n Return", "ERR 1004"},  // an empty member list
          {" PushInt 2\n C20_StoMembreInstance_TD_MP w:0 t:8\n PushInt 1\n Return", "ERR 1004"},
          {" PushInt 1\n FindGenericProp a:\"P\" b:0\n PushInt 1\n Return", "ERR 1180"},  // an integer has no property
      },
      ".locale n I4\n");
}

// ---- FOR EACH over real arrays ------------------------------------------------------

class PourToutReel : public InstructionFamille {
 protected:
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  // An array of one dimension of 4-byte integers (one reference, the test's).
  CObjetTableau* pclTableau(std::initializer_list<i32> tab) {
    auto* pcl = new CObjetTableau();
    pcl->vAddRef();
    _CXErrorModule0 e;
    EXPECT_TRUE(pcl->vbAlloue(8, static_cast<int>(tab.size()), m_vm.pcl(), &e));
    int i = 0;
    for (i32 n : tab) *reinterpret_cast<i32*>(pcl->pbyGetAdresseStructure(i++)) = n;
    return pcl;
  }
  std::vector<i32> tabValeurs(CObjetTableau* pcl, int n) {
    std::vector<i32> tab;
    for (int i = 0; i < n; ++i) tab.push_back(*reinterpret_cast<i32*>(pcl->pbyGetAdresseStructure(i)));
    return tab;
  }
  // Runs the loop program over the walked value pushed as a slot of its
  // type, an empty slot above it for the dynamic value.
  std::string sExecute(const std::string& sCorps, u16 wType, void* pObjet) {
    CProgrammeAsm p(sCorps);
    EXPECT_EQ(p.sErreur(), "");
    CSLevel* pcl = m_vm->pclEmpileNiveau();
    pcl->SetTypeSimple(wType, false);
    pcl->SetPointeur(pObjet);
    m_vm->pclEmpileNiveau()->SetTypeSimple(0, false);
    EXPECT_TRUE(p.bExecute(m_vm.pcl()));
    std::string s = m_vm->eGetModeExecution() != MODEEXEC_EXECUTION
                        ? "ERR " + std::to_string(clErreur().nGetUserErrorCode())
                        : sTexte(p.clResultat());
    m_vm->DepileVersNiveau(0);
    RAZ();
    return s;
  }
};

// The body reads each element (as a value and as a reference), writes it
// back ten times larger, and sums the values and the keys.
TEST_F(PourToutReel, ForEachOverAnArrayReadsWritesAndNumbersItsElements) {
  CObjetTableau* pcl = pclTableau({4, 5, 6});
  const std::string sBoucle =
      ".locale x I4\n.locale s I4\n PushInt 0\n StoVarLoc s\n"
      " ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\ncorps:\n"
      " PushVarLocI4 s\n PushInt 10\n MulI4\n PushClePourTout d:0\n AddI4\n PushInt 10\n MulI4\n"
      " PushElementPourTout d:0\n AddI4\n StoVarLoc s\n"
      " PushElementPourTout d:0\n PushInt 10\n MulI4\n StoElementPourTout d:0\n"
      " ParcoursSuivant b:1 j:corps\nfin:\n PushVarLocI4 s\n Return";
  // (key, value) per turn: s = s * 100 + key * 10 + value.
  EXPECT_EQ(sExecute(sBoucle, CTypeCommun::kTYPE_TABLEAU_DYN, pcl), "I4 142536");
  EXPECT_EQ(tabValeurs(pcl, 3), (std::vector<i32>{40, 50, 60}));
  // Through the element's reference.
  const std::string sReference =
      ".locale x I4\n ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\ncorps:\n"
      " PushInt 7\n FindElementPourTout d:0\n StoVar\n ParcoursSuivant b:1 j:corps\nfin:\n PushVarLocI4 x\n Return";
  EXPECT_EQ(sExecute(sReference, CTypeCommun::kTYPE_TABLEAU_DYN, pcl), "I4 7");
  EXPECT_EQ(tabValeurs(pcl, 3), (std::vector<i32>{7, 7, 7}));
  // An empty array skips the body.
  CObjetTableau* pclVide = pclTableau({});
  const std::string sVide =
      ".locale x I4\n PushInt 3\n StoVarLoc x\n ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\ncorps:\n"
      " PushInt 99\n StoVarLoc x\n ParcoursSuivant b:1 j:corps\nfin:\n PushVarLocI4 x\n Return";
  EXPECT_EQ(sExecute(sVide, CTypeCommun::kTYPE_TABLEAU_DYN, pclVide), "I4 3");
  pclVide->vRelease();
  pcl->vRelease();
}

TEST_F(PourToutReel, ForEachOverAnAssociativeArrayCountsByKey) {
  CAssociatifCommun d;
  d.SetTypeElement(CTypeCommun(8));
  d.SetTypeCle(16);
  _CXErrorModule0 e;
  CObjetAssociatif* pcl = CObjetAssociatif::s_pclAlloueTableauAssociatif(&d, &e);
  ASSERT_NE(pcl, nullptr);
  for (const auto& [pszCle, n] : {std::pair{L"un", 1}, std::pair{L"deux", 2}, std::pair{L"trois", 3}}) {
    const CXYString<wchar_t> sCle(pszCle);
    CAny c(test::AnyTexte(sCle));
    ASSERT_TRUE(pcl->bPrepareCle(c, &e));
    CVariable* v = pcl->vpclGetElementAffectation(c, test::AnyTexte(sCle), nullptr, &e);
    ASSERT_NE(v, nullptr);
    std::memcpy(v->pbyGetMemoire(), &n, sizeof n);
    v->vRelease();
  }
  // The keys joined in the walk's order, then the sum of the values.
  const std::string sCles =
      ".locale x I4\n.locale t DSTRW\n ParcoursPremier b:1 w:0x1 w:x w:0xFFFF q:0 q:0 q:0 j:fin\ncorps:\n"
      " PushVarLoc t\n PushClePourTout d:0\n AddSTRAW\n PushStrW \"=\"\n AddSTRAW\n PushElementPourTout d:0\n Add\n"
      " PushStrW \";\"\n AddSTRAW\n StoVarLoc t\n ParcoursSuivant b:1 j:corps\nfin:\n PushVarLoc t\n Return";
  EXPECT_EQ(sExecute(sCles, 62, pcl), "W un=1;deux=2;trois=3;");
  pcl->vRelease();
}


// ---- Contains -------------------------------------------------------------------

// "[=]", general (sub-code 55) and fast (56), in both widths: against the
// standard library's search over texts of two letters whose searched part
// is longer than a place-by-place try, and on a text of 2^18 repeated
// letters searched for its first half and a letter more, where trying every
// place costs the product of the lengths (seconds to minutes): linear, it
// is answered at once.
TEST_F(InstructionFamille, ContainsAnswersAsTheStandardSearchInTimeLinearInTheTexts) {
  std::mt19937 clAlea(7);
  std::vector<STCasFamille> tabCas;
  for (int n = 0; n < 40; ++n) {
    std::string sG, sD;
    const int nG = 60 + static_cast<int>(clAlea() % 200), nD = 1 + static_cast<int>(clAlea() % 120);
    for (int i = 0; i < nG; ++i) sG += (clAlea() % 8 == 0) ? 'b' : 'a';
    for (int i = 0; i < nD; ++i) sD += (clAlea() % 8 == 0) ? 'b' : 'a';
    if (n % 3 == 0 && nD < nG) sD = sG.substr(clAlea() % (nG - nD), nD);  // a part of it: held
    const std::string sAttendu = sG.find(sD) != std::string::npos ? "BOOL 1" : "BOOL 0";
    for (const char* w : {"A", "W"}) {
      for (int k : {55, 56}) {
        tabCas.push_back({std::string(" PushStr") + w + " \"" + sG + "\"\n PushStr" + w + " \"" + sD + "\"\n StrOp b:" +
                              std::to_string(k) + "\n Return",
                          sAttendu});
      }
    }
  }
  Verifie(tabCas);
  for (int k : {55, 56}) {
    for (const char* w : {"A", "W"}) {
      const std::string sPush = std::string(" PushStr") + w;
      CProgrammeAsm p(".locale l DSTR" + std::string(w) + "\n.locale r DSTR" + w + "\n" + sPush +
                      " \"a\"\n StoVarLoc l\n PushInt 18\n InitBoucle b:1 b:1 b:1 j:fin\n"
                      "corps:\n PushVarLoc l\n PushVarLoc l\n AddSTRAW\n StoVarLoc l\n ForLocalIntNext corps\nfin:\n"
                      " PushVarLoc l\n PushInt 131072\n PushSubString b:3\n" +
                      sPush + " \"b\"\n AddSTRAW\n StoVarLoc r\n PushVarLoc l\n PushVarLoc r\n StrOp b:" +
                      std::to_string(k) + "\n NotBOOL\n PushVarLoc l\n PushVarLoc r\n PushInt 131072\n PushSubString b:3\n StrOp b:" +
                      std::to_string(k) + "\n AndBOOL\n PushVarLoc r\n PushVarLoc r\n StrOp b:" + std::to_string(k) +
                      "\n AndBOOL\n Return");
      ASSERT_EQ(p.sErreur(), "");
      const auto t0 = std::chrono::steady_clock::now();
      ASSERT_TRUE(p.bExecute(m_vm.pcl()));
      const auto nMs =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
      EXPECT_EQ(sTexte(p.clResultat()), "BOOL 1") << k << w;  // not held, its first half held, itself held
      EXPECT_LT(nMs, 5000) << k << w;
      RAZ();
    }
  }
}

// ---- Comparisons across kinds --------------------------------------------------------

// The general comparisons over pairs of kinds (integers of both widths,
// reals, booleans, texts of both widths), a null mark on either side: the
// value forms mark their boolean null when either operand is, and the
// compare-and-branch forms then never jump; the chained comparison and IN
// run the same comparisons.
TEST_F(InstructionFamille, GeneralComparisonsAcrossKindsWithNullOnEitherSide) {
  const std::string sI4 = " PushInt 3\n", sI8 = Val(9, 3), sR8 = R8(3.0), sW = " PushStrW \"3\"\n",
                    sA = " PushStrA \"3\"\n", sB = Val(1, 1);
  const std::string sI4Nul = Val(0x108, 3), sR8Nul = Val(0x10C, 0x4008000000000000ull), sWNul = Val(0x110, 0);
  Verifie({
      {sI4 + sI8 + " Equ\n Return", "BOOL 1"},
      {sI4 + sR8 + " Equ\n Return", "BOOL 1"},
      {sI8 + sR8 + " Bequ\n Return", "BOOL 1"},
      {sI8 + " PushInt 4\n Below\n Return", "BOOL 1"},
      {R8(2.5) + sI8 + " Below\n Return", "BOOL 1"},
      {sW + sA + " Equ\n Return", "BOOL 1"},
      {sA + " PushStrW \"4\"\n Below\n Return", "BOOL 1"},
      {sB + " PushInt 1\n Equ\n Return", "BOOL 1"},
      {sI4Nul + sR8 + " Equ\n Return", "BOOL! 1"},
      {sI4 + sR8Nul + " Equ\n Return", "BOOL! 1"},
      {sI4Nul + sI8 + " Below\n Return", "BOOL! 0"},
      {sI8 + sI4Nul + " Aequ\n Return", "BOOL! 1"},
      {sR8Nul + sI4Nul + " Nequ\n Return", "BOOL! 0"},
      {sWNul + " PushStrW \"\"\n Equ\n Return", "BOOL! 1"},
      {" PushStrW \"ab\"\n" + sWNul + " Commence\n Return", "BOOL! 1"},
      {Si(sI4Nul + sR8, "Equ_If"), "I4 1"},
      {Si(sI4Nul + " PushInt 4\n", "Equ_If"), "I4 1"},  // unequal, null: no jump
      {Si(sI4 + sR8Nul, "Nequ_If"), "I4 1"},
      {Si(sI4 + sR8Nul, "Below_If"), "I4 1"},
      {Si(sR8Nul + sI4, "Above_If"), "I4 1"},
      {Si(" PushInt 2\n" + sI8, "Bequ_If"), "I4 1"},
      {Si(" PushInt 4\n" + sI8, "Bequ_If"), "I4 0"},
      // Chained: 1 < 2.0 < "3" as the general forms answer; a null middle
      // operand gives an unmarked boolean.
      {" PushInt 1\n" + R8(2.0) + " PushStrW \"3\"\n PrepareMulti b:0x32 b:0x32\n Return", "BOOL 1"},
      {" PushInt 1\n" + R8(2.0) + " PushStrW \"2\"\n PrepareMulti b:0x32 b:0x32\n Return", "BOOL 0"},
      {" PushStrA \"a\"\n PushStrW \"b\"\n PushStrA \"c\"\n PrepareMulti b:0xA8 b:0xA8\n Return", "BOOL 1"},
      {" PushStrA \"a\"\n PushStrW \"b\"\n PushStrA \"b\"\n PrepareMulti b:0xA8 b:0xA8\n Return", "BOOL 0"},
      {" PushInt 1\n" + sI4Nul + " PushInt 5\n PrepareMulti b:0x32 b:0x32\n Return", "BOOL 1"},
      // IN over candidates of other kinds; a null candidate is unequal.
      {" PushInt 3\n PushStrW \"x\"\n" + sR8 + " Dans d:2\n Return", "BOOL 1"},
      {sA + sI8 + sW + " Dans d:2\n Return", "BOOL 1"},
      {" PushInt 3\n" + sI4Nul + sR8Nul + " Dans d:2\n Return", "BOOL 0"},
      {" PushStrW \"ab\"\n PushStrW \"ab\"\n PushVoid\n Dans d:2\n Return", "BOOL 1"},  // found before the void
      {" PushStrW \"ab\"\n PushStrW \"x\"\n PushVoid\n Dans d:2\n Return", "ERR 1036"},
  });
}
}  // namespace
}  // namespace vj
