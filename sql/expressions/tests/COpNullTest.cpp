// The NULL test: never NULL itself, its SQL text, equality and duplicate.
#include "sql/expressions/COpNull.h"

#include <gtest/gtest.h>

#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

class TestNull : public CTestArbresSQL {};

TEST_F(TestNull, IsNullAndIsNotNullOfNullAndOfAValue) {
  CAny clNull = AnyEntier32(0);
  clNull.SetNull(true);
  const struct {
    bool bValeurNulle;
    bool bNon;
    int nAttendu;
  } tab[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}, {false, true, 1}};
  for (const auto& c : tab) {
    COpExpression* pcl = Tient(new COpNull(Lit(c.bValeurNulle ? clNull : AnyEntier32(3)), c.bNon, &m_clCommande));
    const CAny cl = Evalue(pcl);
    EXPECT_FALSE(cl.bEstNull());
    EXPECT_EQ(*static_cast<const i32*>(cl.pGetValeur()), c.nAttendu) << c.bValeurNulle << c.bNon;
  }
}

TEST_F(TestNull, TextEqualityAndDuplicate) {
  COpNull* pcl = Tient(new COpNull(Col(L"T.A", 4), true, &m_clCommande));
  CXYString<wchar_t> s;
  ASSERT_TRUE(pcl->vbGetSQL(&s, nullptr));
  EXPECT_NE(std::wstring(s.pszGet()).find(L"IS NOT NULL "), std::wstring::npos);
  COpExpression* pclCopie = Tient(pcl->Duplique(0, 0));
  EXPECT_TRUE(pcl->operator==(*pclCopie));
  COpNull* pclAutre = Tient(new COpNull(Col(L"T.A", 4), false, &m_clCommande));
  EXPECT_FALSE(pcl->operator==(*pclAutre));
}

}  // namespace
}  // namespace vj::test
