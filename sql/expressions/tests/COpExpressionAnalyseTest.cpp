// Disjunctive normal form and the analysis for the rule-based optimiser:
// analysis nodes, tables required non-NULL, the outer-join mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/module/CGestionErreur.h"
#include "sql/optimizer/COpAnalyse.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

// Column nodes of the tables T0 to T2, bound and prepared as a statement
// leaves them: each column its own item access.
class Analyse : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    // The order of these calls fixes the table numbers that the tests expect: T0 is bit 0, T1 bit
    // 1 and T2 bit 2 in every set compared with Tables().
    for (const wchar_t* psz : {L"T0", L"T1", L"T2"}) m_clCommande.AjouteFrom(psz);
    m_clCorrecteur.m_eType = 5;
  }
  // Each call builds a new node, so two calls with the same name give two distinct nodes that can
  // sit in different places of a tree. The check is an EXPECT because gtest's ASSERT macros need a
  // function returning void; a column that fails to bind is reported by name and still returned.
  COpColonne* Colonne(const wchar_t* pszNom, int nTable = 0) {
    const std::wstring sTable = L"T" + std::to_wstring(nTable);
    auto* pcl = new COpColonne(new CColonne(sTable.c_str(), pszNom, -1, nullptr, nullptr), &m_clCommande);
    EXPECT_TRUE(pcl->bVerifie(&m_clCorrecteur, 0)) << pszNom;
    pcl->InitAnalyse(0, nullptr);
    return pcl;
  }
  // Declared before m_clCorrecteur, which is given its address: members are built in declaration
  // order and destroyed in reverse, so the error object outlives its user.
  CSqlErreur m_clErreur;
  CCorrecteurScripte m_clCorrecteur{&m_clErreur};
};

// Tables({0, 2}) sets bits 0 and 2; an empty list gives the empty set. Numbers must stay within 0
// to 63.
CFixedBitSet<64u> Tables(std::initializer_list<int> tab) {
  CFixedBitSet<64u> st;
  for (int n : tab) st.SetBit(n);
  return st;
}

TEST_F(Analyse, AndIsDistributedOverOr) {
  COpExpression* pcl = Op(op::kET, Colonne(L"A", 0), Op(op::kOU, Colonne(L"B", 1), Colonne(L"C", 2)));
  // The call may return another root, so the reference taken here is given back through the result
  // and not through pcl, and only after Tient has received that result.
  pcl->dwAddRef();
  COpExpression* pclForme = COpExpression::s_xpclFormeDisjonctive(pcl);
  Tient(pclForme)->dwRelease();
  EXPECT_EQ(TexteArbre(pclForme), L"((A AND B) OR (A AND C))");
  EXPECT_EQ(pclForme->stGetTables(), Tables({0, 1, 2}));
  // The first product holds only A and B, so its set must not keep the bit of C's table from the
  // original tree.
  EXPECT_EQ(pclForme->pclGetOperande1()->stGetTables(), Tables({0, 1}));
  // A appears in both products, but each needs its own node, otherwise a change made in one branch
  // would show in the other.
  EXPECT_NE(pclForme->pclGetOperande1()->pclGetOperande1(), pclForme->pclGetOperande2()->pclGetOperande1());

  // Nested: (A OR B) AND (C OR D) gives the four products.
  COpExpression* pcl2 = Op(op::kET, Op(op::kOU, Colonne(L"A"), Colonne(L"B")), Op(op::kOU, Colonne(L"C"), Colonne(L"D")));
  pcl2->dwAddRef();
  COpExpression* pclForme2 = COpExpression::s_xpclFormeDisjonctive(pcl2);
  Tient(pclForme2)->dwRelease();
  // An OR of four ANDs without OR inside, one for each pair.
  std::vector<std::wstring> tabTermes;
  // Walks down through the ORs and records each product as a sorted pair, so B AND A counts the
  // same as A AND B. A std::function is used because the lambda has to call itself.
  const std::function<void(const COpExpression*)> Termes = [&](const COpExpression* pcl) {
    if (pcl->eGetOperateur() == op::kOU) {
      Termes(pcl->pclGetOperande1());
      Termes(pcl->pclGetOperande2());
      return;
    }
    EXPECT_TRUE(COpExpression::bEstUnArbreHomogene(pcl, false));
    std::wstring s1 = TexteArbre(pcl->pclGetOperande1());
    std::wstring s2 = TexteArbre(pcl->pclGetOperande2());
    tabTermes.push_back(std::min(s1, s2) + L"." + std::max(s1, s2));
  };
  Termes(pclForme2);
  std::sort(tabTermes.begin(), tabTermes.end());
  EXPECT_EQ(tabTermes, (std::vector<std::wstring>{L"A.C", L"A.D", L"B.C", L"B.D"})) << TexteArbre(pclForme2);
  EXPECT_EQ(pclForme2->byGetFlagsB() & COpExpression::kB_PAS_FND, 0);
}

TEST_F(Analyse, TwentyOrsUnderAndsStayAndAreMarked) {
  COpExpression* pcl = Op(op::kOU, Colonne(L"x0"), Colonne(L"y0"));
  // With the first OR this makes twenty, whose full distribution would be 2^20, or 1,048,576
  // products. The same root must come back, unchanged and flagged.
  for (int i = 1; i < 20; ++i) pcl = Op(op::kET, pcl, Op(op::kOU, Colonne(L"x"), Colonne(L"y")));
  pcl->dwAddRef();
  // Taken before the call, since a rewrite in place would keep the pointer equal and only the text
  // would reveal it.
  const std::wstring sAvant = TexteArbre(pcl);
  COpExpression* pclForme = COpExpression::s_xpclFormeDisjonctive(pcl);
  Tient(pclForme)->dwRelease();
  EXPECT_EQ(pclForme, pcl);
  EXPECT_EQ(TexteArbre(pclForme), sAvant);
  EXPECT_NE(pclForme->byGetFlagsB() & COpExpression::kB_PAS_FND, 0);
}

TEST_F(Analyse, AConditionBecomesASelectionACartesianProductOrAnOperator) {
  COpExpression* pclUne = Tient(Op(op::kEGAL, Colonne(L"a", 1), Lit(1)));
  pclUne->vReinitProjection();
  COpAnalyse* pclSel = pclUne->Analyse();
  EXPECT_EQ(pclSel->eGetGenre(), eOPANALYSE_SELECTION);
  EXPECT_EQ(pclSel->stGetTables(), Tables({1}));
  // The selection refers to the condition node itself, not to a copy.
  EXPECT_EQ(static_cast<CSelection*>(pclSel)->pclGetCondition(), pclUne);
  delete pclSel;

  // No column is named here, so the condition has no table of its own and the selection is
  // expected to cover the whole FROM list.
  COpExpression* pclConstante = Tient(Op(op::kEGAL, Op(op::kSYSTEM_USER, nullptr), LitTexte(L"x")));
  COpAnalyse* pclTout = pclConstante->Analyse();
  EXPECT_EQ(pclTout->eGetGenre(), eOPANALYSE_SELECTION);
  EXPECT_EQ(pclTout->stGetTables(), Tables({0, 1, 2}));
  delete pclTout;

  COpExpression* pclJointure = Tient(Op(op::kEGAL, Colonne(L"a", 0), Colonne(L"b", 2)));
  pclJointure->vReinitProjection();
  COpAnalyse* pclCart = pclJointure->Analyse();
  // Fatal on failure, because the static_casts below are unchecked and need this exact kind of
  // node.
  ASSERT_EQ(pclCart->eGetGenre(), eOPANALYSE_CARTESIEN);
  EXPECT_EQ(pclCart->stGetTables(), Tables({0, 2}));
  ASSERT_EQ(static_cast<CNCartesien*>(pclCart)->tabGetJointures().size(), 1u);
  EXPECT_EQ(static_cast<CNCartesien*>(pclCart)->tabGetJointures()[0], pclJointure);
  delete pclCart;

  // An AND of conditions on two tables is rewritten at once: a product with
  // one selection per table.
  COpExpression* pclEt = Tient(Op(op::kET, Op(op::kEGAL, Colonne(L"a", 0), Lit(1)), Op(op::kEGAL, Colonne(L"b", 1), Lit(2))));
  pclEt->vReinitProjection();
  COpAnalyse* pclOp = pclEt->Analyse();
  ASSERT_EQ(pclOp->eGetGenre(), eOPANALYSE_CARTESIEN);
  auto* pclProduit = static_cast<CNCartesien*>(pclOp);
  EXPECT_EQ(pclProduit->stGetTables(), Tables({0, 1}));
  ASSERT_NE(pclProduit->GetOperande(0), nullptr);
  ASSERT_NE(pclProduit->GetOperande(1), nullptr);
  EXPECT_EQ(pclProduit->GetOperande(0)->stGetTables(), Tables({0}));
  EXPECT_EQ(pclProduit->GetOperande(1)->stGetTables(), Tables({1}));
  // Asking for the operand after the last one gives null.
  EXPECT_EQ(pclProduit->GetOperande(2), nullptr);
  delete pclOp;
}

TEST_F(Analyse, NonNullableTablesAreThoseTheConditionNeeds) {
  struct stCas {
    // A function rather than a finished tree, so each case builds its nodes when the loop reaches
    // it.
    std::function<COpExpression*()> Arbre;
    CFixedBitSet<64u> stAttendu;
  };
  const auto a = [&] { return Colonne(L"a", 0); };
  const auto b = [&] { return Colonne(L"b", 1); };
  const auto IsNotNull = [&](COpExpression* pcl) {
    // IS NOT NULL is the kNULL node negated in place, without a kNON node above it.
    COpExpression* pclNull = Op(op::kNULL, pcl);
    pclNull->vNegation();
    return pclNull;
  };
  // A table is in the set when a NULL in its column keeps the condition from being true. AND
  // unites the sets of its sides and OR keeps what they share. IS NULL and NVL can turn a NULL
  // into a true result, so they give nothing. In the last case a NULL in a with b = 3 makes the
  // AND false and its negation true, so neither table is required.
  const stCas tabCas[] = {
      {[&] { return Op(op::kET, Op(op::kEGAL, a(), Lit(1)), Op(op::kEGAL, b(), Lit(2))); }, Tables({0, 1})},
      {[&] { return Op(op::kOU, Op(op::kEGAL, a(), Lit(1)), Op(op::kEGAL, b(), Lit(2))); }, Tables({})},
      {[&] {
         // The AND gives {0, 1} and the right side {0}; only table 0 is common to both branches.
         return Op(op::kOU, Op(op::kET, Op(op::kEGAL, a(), Lit(1)), Op(op::kEGAL, b(), Lit(2))),
                   Op(op::kEGAL, a(), Lit(3)));
       },
       Tables({0})},
      {[&] { return Op(op::kNON, Op(op::kEGAL, a(), Lit(1))); }, Tables({0})},
      {[&] { return Op(op::kNULL, a()); }, Tables({})},
      {[&] { return IsNotNull(a()); }, Tables({0})},
      {[&] { return Op(op::kEGAL, Op(op::kNVL, a(), Lit(0)), Lit(1)); }, Tables({})},
      {[&] { return Op(op::kEGAL, Op(op::kPLUS, a(), b()), Lit(1)); }, Tables({0, 1})},
      // Below the top level an AND acts as an OR.
      {[&] { return Op(op::kNON, Op(op::kET, Op(op::kEGAL, a(), Lit(1)), Op(op::kEGAL, b(), Lit(2)))); }, Tables({})},
  };
  int i = 0;
  for (const stCas& c : tabCas) {
    COpExpression* pcl = Tient(c.Arbre());
    EXPECT_EQ(pcl->FindNonNullableTableId(), c.stAttendu) << i++;
  }
}

TEST_F(Analyse, TheOuterJoinMarkIsFoundBelowAFunction) {
  COpColonne* a = Colonne(L"a", 0);
  COpExpression* pcl = Tient(Op(op::kEGAL, Op(45 /* UPPER */, Op(op::kPLUS, Lit(1), a)), Colonne(L"b", 1)));
  EXPECT_FALSE(pcl->bHasOuterJoinMark());
  // The mark is set after the tree is built, so the second call must find it by searching down
  // through the equality, the function and the addition.
  a->pclGetColonne()->SetJointureExterne();
  EXPECT_TRUE(pcl->bHasOuterJoinMark());
}

TEST_F(Analyse, PreparationGivesEachNodeTheTablesOfItsOperands) {
  COpExpression* pcl = Op(op::kET, Op(op::kEGAL, Colonne(L"a", 0), Op(op::kPLUS, Lit(1), Lit(2))),
                          Op(op::kEGAL, Colonne(L"b", 2), Lit(2)));
  pcl->dwAddRef();
  // Preparation also folds constants: 1 + 2 becomes 3 in the expected text. The result can be a
  // different root, hence the same handling of references as for the disjunctive form.
  COpExpression* pclPrete = pcl->pclInitAnalyse(0, pcl);
  Tient(pclPrete)->dwRelease();
  EXPECT_EQ(TexteArbre(pclPrete), L"((a = 3) AND (b = 2))");
  EXPECT_EQ(pclPrete->stGetTables(), Tables({0, 2}));
  EXPECT_EQ(pclPrete->clGetColonnes().nGetNbBit(), 2);
  EXPECT_EQ(pclPrete->pclGetOperande1()->stGetTables(), Tables({0}));
}

}  // namespace
}  // namespace vj::test
