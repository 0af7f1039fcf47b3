// The HAVING evaluable: it evaluates its own duplicate of the condition,
// and its context copy is a HAVING evaluable over a copy of that tree.
#include <gtest/gtest.h>

#include "sql/statements/CHaving.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/ValeursAny.h"

namespace vj {
namespace {

class CHavingTest : public test::CTestArbresSQL {
 protected:
  static bool bVrai(IExpEvaluable* pi) {
    CAny cl;
    EXPECT_TRUE(pi->bEvalue(&cl));
    return !cl.bEstNull() && *static_cast<const i32*>(cl.pGetValeur()) != 0;
  }
};

TEST_F(CHavingTest, TheCopyIsAHavingOverItsOwnTree) {
  COpExpression* pclCondition =
      Tient(new COpExpression(op::kSUPERIEUR, Lit(test::AnyEntier32(3)), Lit(test::AnyEntier32(1)), &m_clCommande));
  auto* pclHaving = new CHaving(nullptr, pclCondition, 0, 0, 0);
  pclHaving->dwAddRef();
  EXPECT_NE(pclHaving->pclGetExpression(), pclCondition);
  EXPECT_TRUE(bVrai(pclHaving));

  test::CCopiesContexte clCopies(7);
  CExpEvaluable* pclCopie = pclHaving->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  pclCopie->dwAddRef();
  EXPECT_NE(dynamic_cast<CHaving*>(pclCopie), nullptr);
  EXPECT_NE(pclCopie->pclGetExpression(), pclHaving->pclGetExpression());
  EXPECT_EQ(pclCopie->pclGetExpression()->eGetOperateur(), op::kSUPERIEUR);
  EXPECT_TRUE(bVrai(pclCopie));
  // The map knows the copy: the engine's copies of the evaluable meet it.
  IExpEvaluable* pi = nullptr;
  ASSERT_TRUE(pclHaving->bGetInterfaceHashReference(&pi, &clCopies, 0));
  EXPECT_EQ(pi, static_cast<IExpEvaluable*>(pclCopie));
  pclCopie->dwRelease();
  pclHaving->dwRelease();
}

}  // namespace
}  // namespace vj
