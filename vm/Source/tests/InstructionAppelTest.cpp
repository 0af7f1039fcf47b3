// The call instructions run from assembled code: recursive procedures, and
// the stack left as it was found.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "vm/Source/tests/ProgrammeAsm.h"
#include "vm/module/ErrorDef0.h"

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
};

// fib(n): n below 2 gives n; otherwise fib(n - 1) + fib(n - 2), each by a
// call of the running treatment itself (internal procedure -1) whose
// result is kept (options bit 1).
constexpr const char* kFIB =
    ".parametre n I4\n"
    "    PushVarLocI4 n\n"
    "    PushInt 2\n"
    "    BelowI4_If recursion\n"
    "    PushVarLocI4 n\n"
    "    Return\n"
    "recursion:\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 1\n"
    "    SubI4\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    PushVoid\n"
    "    PushVarLocI4 n\n"
    "    PushInt 2\n"
    "    SubI4\n"
    "    PushInt 1\n"
    "    AppelProcInterne w:-1 d:2\n"
    "    AddI4\n"
    "    Return\n";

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

}  // namespace
}  // namespace vj
