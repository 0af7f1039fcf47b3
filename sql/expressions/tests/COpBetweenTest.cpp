// Literal values of the parser, the BETWEEN node (its bound slots, text,
// equality, parameters, duplicate, copy and value) and the EXISTS node.
#include "sql/expressions/COpBetween.h"

#include <gtest/gtest.h>

#include <string>

#include "sql/expressions/CLitteral.h"
#include "sql/expressions/COpExists.h"
#include "sql/expressions/COpParametre.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CParameterValueSet.h"
#include "tests/support/ArbresSQL.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

std::wstring Sql(COpExpression* pcl) {
  CXYString<wchar_t> s;
  EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
  return s.pszGet() != nullptr ? s.pszGet() : L"";
}

int Verite(const CAny& cl) { return cl.bEstNull() ? -1 : *static_cast<const i32*>(cl.pGetValeur()); }

class ValeurLitterale : public CTestArbresSQL {};

TEST_F(ValeurLitterale, SetValeurWithItsOwnValueKeepsItAndCopiesAreDeep) {
  CLitteral cl(AnyTexte(L"abc"));
  cl.SetValeur(cl.clGetValeur());
  CXYString<wchar_t> s;
  cl.clGetValeur().__nFillString(&s, nullptr);
  EXPECT_STREQ(s.pszGet(), L"abc");
  EXPECT_EQ(cl.clGetValeur().nGetTypeCode(), AnyTexte(L"abc").nGetTypeCode());

  CLitteral* pclDup = cl.Duplique();
  cl.SetValeur(AnyEntier32(7));
  CXYString<wchar_t> sDup;
  pclDup->clGetValeur().__nFillString(&sDup, nullptr);
  EXPECT_STREQ(sDup.pszGet(), L"abc");
  delete pclDup;

  // The copy for a context is registered once; copying from itself is
  // no change.
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  CLitteral* pclCopie = cl.vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  void* pv = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(&cl, &pv, nullptr));
  EXPECT_EQ(pv, pclCopie);
  EXPECT_EQ(*static_cast<const i32*>(pclCopie->clGetValeur().pGetValeur()), 7);
  pclCopie->vxCopyContext(nullptr, pclCopie, &clCopies, nullptr, 0);
  EXPECT_EQ(*static_cast<const i32*>(pclCopie->clGetValeur().pGetValeur()), 7);
  delete pclCopie;
}

class Between : public CTestArbresSQL {
 protected:
  COpBetween* Entre(COpExpression* x, COpExpression* a, COpExpression* b, bool bNon = false) {
    auto* pcl = Tient(new COpBetween(x, a, b, bNon ? 1 : 0));
    pcl->SetRequete(&m_clCommande);
    return pcl;
  }
};

TEST_F(Between, NotBetweenWritesItsPartsInOrder) {
  COpExpression* pclC = Col(L"T.C", 4);
  COpExpression* pclMin = Lit(1);
  COpExpression* pclMax = Lit(9);
  COpBetween* pcl = Entre(pclC, pclMin, pclMax, true);
  const std::wstring sAttendu = L"( " + Sql(pclC) + L"NOT " + L"BETWEEN" + L" " + Sql(pclMin) + L" AND " +
                                Sql(pclMax) + L" ) ";
  EXPECT_EQ(Sql(pcl), sAttendu);
  CXYString<wchar_t> sNorme;
  pcl->vxNormalize(&sNorme, nullptr);
  EXPECT_NE(std::wstring(sNorme.pszGet()).find(L" NOT BETWEEN "), std::wstring::npos);
}

TEST_F(Between, ThreeOperandSlotsThenNone) {
  COpExpression* pclC = Col(L"T.C", 4);
  COpExpression* pclMin = Lit(1);
  COpExpression* pclMax = Lit(9);
  COpBetween* pcl = Entre(pclC, pclMin, pclMax);
  unsigned int n = 0;
  EXPECT_EQ(*pcl->vppclGetOperande(n), pclC);
  EXPECT_EQ(*pcl->vppclGetOperande(n), pclMin);
  EXPECT_EQ(*pcl->vppclGetOperande(n), pclMax);
  EXPECT_EQ(pcl->vppclGetOperande(n), nullptr);
  EXPECT_EQ(pcl->pclGetOperande2(), nullptr);
  EXPECT_EQ(pcl->pclGetBorneMin(), pclMin);
  EXPECT_EQ(pcl->pclGetBorneMax(), pclMax);
  EXPECT_EQ(pcl->CalcProfondeur(), 2);
}

TEST_F(Between, NodesDifferingInTheUpperBoundAreUnequal) {
  COpBetween* a = Entre(Col(L"T.C", 4), Lit(1), Lit(9));
  COpBetween* b = Entre(Col(L"T.C", 4), Lit(1), Lit(8));
  COpBetween* c = Entre(Col(L"T.C", 4), Lit(1), Lit(9));
  EXPECT_FALSE(a->operator==(*b));
  EXPECT_TRUE(a->operator==(*c));
}

TEST_F(Between, AnUpperBoundRemovedDropsTheNodeWithoutVisitingTheLowerOne) {
  CParameterValueSet clParametres;
  clParametres.Fixe(L"bas", AnyEntier32(2));
  CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  auto* pclBas = new COpParametre(1, L"{bas}", kPARAM_SIMPLE, nullptr);
  auto* pclHaut = new COpParametre(2, L"{haut}", kPARAM_SIMPLE, nullptr);
  COpBetween* pcl = Entre(Col(L"T.C", 4), pclBas, pclHaut);
  EXPECT_EQ(pcl->pclRemplaceParametre(clParametres, &clErreur, 0), nullptr);
  EXPECT_EQ(pcl->pclGetBorneMax(), nullptr);
  EXPECT_EQ(pcl->pclGetBorneMin(), pclBas);  // still the parameter: not visited
  ASSERT_EQ(clParametres.tabAbandons().size(), 1u);
  EXPECT_EQ(clParametres.tabAbandons()[0], L"{haut}");

  // Both given: the node stays, over two literals.
  clParametres.Fixe(L"haut", AnyEntier32(5));
  COpBetween* pcl2 = Entre(Col(L"T.C", 4), new COpParametre(1, L"{bas}", kPARAM_SIMPLE, nullptr),
                           new COpParametre(2, L"{haut}", kPARAM_SIMPLE, nullptr));
  EXPECT_EQ(pcl2->pclRemplaceParametre(clParametres, &clErreur, 0), pcl2);
  EXPECT_EQ(pcl2->pclGetBorneMin()->eGetOperateur(), op::kLITTERAL);
  EXPECT_EQ(pcl2->pclGetBorneMax()->eGetOperateur(), op::kLITTERAL);
}

TEST_F(Between, ADuplicateAndAContextCopyKeepBothBoundsAndTheFlag) {
  COpBetween* pcl = Entre(Col(L"T.C", 4), Lit(1), Lit(9), true);
  auto* pclDup = Tient(static_cast<COpBetween*>(pcl->Duplique(0, 0)));
  EXPECT_TRUE(pclDup->bNegation());
  ASSERT_NE(pclDup->pclGetBorneMin(), nullptr);
  ASSERT_NE(pclDup->pclGetBorneMax(), nullptr);
  EXPECT_NE(pclDup->pclGetBorneMax(), pcl->pclGetBorneMax());
  EXPECT_TRUE(pclDup->operator==(*pcl));
  EXPECT_EQ(Sql(pclDup), Sql(pcl));

  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  auto* pclCopie = Tient(static_cast<COpBetween*>(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0)));
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_TRUE(pclCopie->bNegation());
  EXPECT_EQ(Sql(pclCopie), Sql(pcl));
  void* pv = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(pcl->pclGetBorneMax(), &pv, nullptr));
  EXPECT_EQ(pv, pclCopie->pclGetBorneMax());
}

TEST_F(Between, ValueIsInclusiveAndNullWithANullOperand) {
  COpColonneTest* pclC = Col(L"T.C", 4);
  COpBetween* pcl = Entre(pclC, Lit(1), Lit(5));
  COpBetween* pclNon = Entre(Tient(pclC), Lit(1), Lit(5), true);
  const struct {
    int n;
    int nIn;
  } tab[] = {{0, 0}, {1, 1}, {3, 1}, {5, 1}, {6, 0}};
  for (const auto& c : tab) {
    pclC->m_clValeur = AnyEntier32(c.n);
    EXPECT_EQ(Verite(Evalue(pcl)), c.nIn) << c.n;
    EXPECT_EQ(Verite(Evalue(pclNon)), 1 - c.nIn) << c.n;
  }
  pclC->m_clValeur.SetNull(true);
  EXPECT_EQ(Verite(Evalue(pcl)), -1);
  pclC->m_clValeur = AnyEntier32(3);
  COpBetween* pclBorneNulle = Entre(Tient(pclC), LitNull(), Lit(5));
  EXPECT_EQ(Verite(Evalue(pclBorneNulle)), -1);
}

TEST_F(Between, ExistsHasNoNormalFormIsNeverConstantAndKeepsItsSubQuery) {
  auto* pcl = Tient(new COpExists(3, 1));
  CXYString<wchar_t> s;
  pcl->vxNormalize(&s, nullptr);
  EXPECT_TRUE(s.pszGet() == nullptr || *s.pszGet() == 0);
  EXPECT_FALSE(pcl->vbConstant(1));
  EXPECT_FALSE(pcl->vbOpDeterministic());
  auto* pclDup = Tient(static_cast<COpExists*>(pcl->Duplique(0, 0)));
  EXPECT_EQ(pclDup->nGetSousRequete(), 3);
  EXPECT_TRUE(pclDup->bNegation());
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  auto* pclCopie = Tient(static_cast<COpExists*>(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0)));
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_EQ(pclCopie->nGetSousRequete(), 3);
  // It shares the literal's kind but is no literal: neither equals the
  // other.
  COpExpression* pclLit = Tient(Lit(3));
  EXPECT_FALSE(pcl->operator==(*pclLit));
  EXPECT_FALSE(pclLit->operator==(*pcl));
  EXPECT_FALSE(pcl->operator==(*Tient(new COpExists(4, 1))));
}

}  // namespace
}  // namespace vj::test
