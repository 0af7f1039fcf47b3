// The node: the table of kinds, negation and commutation, operands and
// references, duplication, equality and depth.
#include <gtest/gtest.h>

#include <vector>

#include <algorithm>

#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/module/CGestionErreur.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

// The 172 rows as the system prints them, by kind.
const wchar_t* const kTEXTES[op::kNB_KINDS] = {
    L"+", L"+", L"-", L"-", L"*", L"/", L"NVL", L"ISNULL", L"IFNULL", L"=",                              // 0
    L"<>", L"<", L"<=", L">", L">=", L"]=", L"!]=", L"]", L"!]", L"~=",                                   // 10
    L"~]", L"~~", L"IN", L"BETWEEN", L"AND", L"OR", L"NOT", L"AVG", L"SUM", L"MIN",                       // 20
    L"MAX", L"COUNT", L"LIKE", L"NULL", L"SIN", L"COS", L"TAN", L"ACOS", L"ASIN", L"ATAN",                // 30
    L"VARI", L"ECART", L"LEFT", L"RIGHT", L"MID", L"UPPER", L"LOWER", L"OPCOL", L"OPLIT", L"",            // 40
    L"SUBSTR", L"SUBSTRING", L"LTRIM", L"RTRIM", L"LENGTH", L"LEN", L"INSTR", L"PATINDEX", L"", L"ROUND",  // 50
    L"SQRT", L"ABS", L"EXP", L"FLOOR", L"LN", L"LOG", L"MOD", L"PI", L"POWER", L"SIGN",                   // 60
    L"TRUNC", L"LOG10", L"CEILING", L"", L"", L"MID", L"SUBSTRING", L"CHARACTER_LENGTH", L"CHAR_LENGTH",  // 70
    L"OCTET_LENGTH",                                                                                      // 79
    L"TRIM", L"TRIM", L"TRIM", L"TRIM", L"REPLACE", L"TRANSLATE", L"LPAD", L"RPAD", L"CONCAT",            // 80
    L"POSITION",                                                                                          // 89
    L"ASCII", L"BIN", L"HEX", L"OCT", L"DECODE", L"SOUNDEX", L"SOUNDEX2", L"SYSDATE", L"ADD_MONTHS",      // 90
    L"LAST_DAY",                                                                                          // 99
    L"MONTHS_BETWEEN", L"NEXT_DAY", L"NEW_TIME", L"COALESCE", L"TO_DATE", L"", L"CASE", L"CASE",          // 100
    L"UNICODE", L"CURRENT_DATE",                                                                          // 108
    L"CEIL", L"CBRT", L"DEGREES", L"DIV", L"RADIANS", L"RANDOM", L"UUID", L"LAST_INSERT_ID", L"UCASE",    // 110
    L"LCASE",                                                                                             // 119
    L"UNHEX", L"SPACE", L"REVERSE", L"REPEAT", L"FIELD", L"ELT", L"SPLIT_PART", L"MD5", L"SHA", L"SHA1",   // 120
    L"EXTRACTVALUE", L"LEAST", L"GREATEST", L"XOR", L"ATAN2", L"CAST", L"STRING_AGG", L"STDDEV",          // 130
    L"STDDEV_POP", L"STDDEV_SAMP",                                                                        // 138
    L"VARIANCE", L"VAR_POP", L"VAR_SAMP", L"TO_CHAR", L"TO_CHAR", L"INITCAP", L"BTRIM", L"OVERLEY",       // 140
    L"FIND_IN_SET", L"||",                                                                                // 148
    L"CHAR", L"CHR", L"REGEXP", L"RLIKE", L"~", L"REGEXP_LIKE", L"EVERY", L"CONVERT", L"CONVERT", L"DAY", // 150
    L"DAYOFWEEK", L"DAYOFMONTH", L"DAYOFYEAR", L"CURRENT_TIMESTAMP", L"CURRENT_TIMESTAMP", L"GETDATE",    // 160
    L"GETUTCDATE", L"SYSTEM_USER", L"USER_NAME", L"CURRENT_USER",                                         // 166
    L"RAND", L"",                                                                                         // 170
};

// A row missing from the list of pairs must hold -1, meaning the kind has no negated partner; IN
// (22), BETWEEN (23) and NULL (33) are such rows.
TEST(TableDesKinds, GivesEveryTextAndOnlyTheNamedNegations) {
  // Three entries run one way only: 19 and 21 give 10, and 20 gives 18, whose own partners are 9
  // and 17. Looked up twice, 19 therefore ends at 9, not back at 19. Kind 26 is its own partner,
  // because a NOT stays a NOT and passes the negation to its operand.
  const std::pair<int, int> tabNegations[] = {{9, 10},  {10, 9},  {11, 14}, {12, 13}, {13, 12}, {14, 11}, {15, 16},
                                              {16, 15}, {17, 18}, {18, 17}, {19, 10}, {20, 18}, {21, 10}, {24, 25},
                                              {25, 24}, {26, 26}};
  for (int e = 0; e < op::kNB_KINDS; ++e) {
    EXPECT_STREQ(TabCaracOp[e].pszTexte, kTEXTES[e]) << "kind " << e;
    int eNegation = -1;
    for (const auto& [eKind, eNeg] : tabNegations) {
      if (eKind == e) eNegation = eNeg;
    }
    EXPECT_EQ(TabCaracOp[e].eNegation, eNegation) << "kind " << e;
  }
  // The nearest indexes outside the table, one past its end and one before its start, must give an
  // empty text, not a null pointer.
  EXPECT_STREQ(COpExpression::s_pszTexte(op::kNB_KINDS), L"");
  EXPECT_STREQ(COpExpression::s_pszTexte(-1), L"");
}

// Commuting swaps the operands and keeps the meaning, unlike negation: a < b (11) becomes b > a
// (13), whereas its negation is a >= b (14). A result of -1 says the kind has no commuted form.
// AND and OR (24, 25) are expected at -1 here, although bCompareSouple accepts their operands in
// either order.
TEST(TableDesKinds, CommutesTheOrderComparisonsAndKeepsTheSymmetricKinds) {
  for (int e = 0; e < op::kNB_KINDS; ++e) {
    int eAttendu = -1;
    if (e == 0 || e == 4 || e == 9 || e == 10 || e == 19 || e == 21) eAttendu = e;
    if (e == 11) eAttendu = 13;
    if (e == 13) eAttendu = 11;
    if (e == 12) eAttendu = 14;
    if (e == 14) eAttendu = 12;
    EXPECT_EQ(COpExpression::eGetCommute(e), eAttendu) << "kind " << e;
  }
}

// Columns of a table T bound by the binder; the test's own leaf (ColTest)
// where a test sets a column's value or watches the calls it receives.
class Noeud : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_clCommande.AjouteFrom(L"T");
  }
  // One scripted binder serves the whole test, so its m_eType is set just before this column's
  // check. The node comes back with no reference counted yet: the caller must put it in a tree or
  // pass it to Tient.
  COpColonne* Col(const wchar_t* pszNom, u32 eType) {
    auto* pcl = new COpColonne(new CColonne(L"T", pszNom, -1, nullptr, nullptr), &m_clCommande);
    m_clCorrecteur.m_eType = eType;
    EXPECT_TRUE(pcl->bVerifie(&m_clCorrecteur, 0)) << pszNom;
    return pcl;
  }
  COpColonneTest* ColTest(const wchar_t* pszNom, u32 eType, int nTable = 0, int nColonne = 0) {
    return CTestArbresSQL::Col(pszNom, eType, nTable, nColonne);
  }
  CSqlErreur m_clErreur;
  // Is given the address of m_clErreur, so it is declared after it: members are built in this
  // order and destroyed in the reverse one.
  CCorrecteurScripte m_clCorrecteur{&m_clErreur};
};

TEST_F(Noeud, NegationUsesThePartnerOrTogglesTheNegatedFlag) {
  COpExpression* pclNull = Tient(Op(op::kNULL, Col(L"a", 5)));
  // NULL has no partner in the table, so the kind stays and one flag bit carries the negation. The
  // second call must clear the bit again, so that a double negation cancels out.
  pclNull->vNegation();
  EXPECT_EQ(pclNull->eGetOperateur(), op::kNULL);
  EXPECT_EQ(pclNull->byGetFlagsB() & COpExpression::kB_NEGATION, COpExpression::kB_NEGATION);
  pclNull->vNegation();
  EXPECT_EQ(pclNull->byGetFlagsB() & COpExpression::kB_NEGATION, 0);

  // a = b AND c < d: De Morgan down to the comparisons.
  COpExpression* pcl = Tient(Op(op::kET, Op(op::kEGAL, Col(L"a", 5), Col(L"b", 5)),
                                Op(op::kINFERIEUR, Col(L"c", 5), Col(L"d", 5))));
  // The call goes on into both operands. Changing the connective alone would give (a = b) OR (c <
  // d), which is not the opposite of the start.
  pcl->vNegation();
  EXPECT_EQ(pcl->eGetOperateur(), op::kOU);
  EXPECT_EQ(pcl->pclGetOperande1()->eGetOperateur(), op::kDIFFERENT);
  EXPECT_EQ(pcl->pclGetOperande2()->eGetOperateur(), op::kSUP_EGAL);
  EXPECT_EQ(TexteArbre(pcl), L"((a <> b) OR (c >= d))");

  COpExpression* pclNon = Tient(Op(op::kNON, Op(op::kEGAL, Col(L"a", 5), Lit(1))));
  // The NOT node is kept and its operand takes the negation, so the result means a = 1.
  pclNon->vNegation();
  EXPECT_EQ(TexteArbre(pclNon), L"NOT((a <> 1))");

  // A comparison whose operand is a condition keeps it: the negation of
  // (a IS NULL) = TRUE is (a IS NULL) <> TRUE, false for a NULL a.
  COpColonneTest* a = ColTest(L"a", 5);
  COpExpression* pclConditions = Tient(Op(op::kEGAL, Op(op::kNULL, a), LitBool(true)));
  TypeArbre(pclConditions, &m_clCommande);
  // The column a was given no value and reads as NULL, so NULL(a) is 1 and the comparison 1 = 1
  // gives 1.
  EXPECT_EQ(*static_cast<const i32*>(Evalue(pclConditions).pGetValeur()), 1);
  // Only the comparison may change: 1 <> 1 gives 0. Had the negation gone down into NULL(a) as
  // well, 0 <> 1 would give 1, the same answer as before negating.
  pclConditions->vNegation();
  EXPECT_EQ(TexteArbre(pclConditions), L"(NULL(a) <> 1)");
  EXPECT_EQ(*static_cast<const i32*>(Evalue(pclConditions).pGetValeur()), 0);
}

TEST_F(Noeud, OperandsAreIteratedAndHeldByCountedReferences) {
  COpExpression* pclSeul = Tient(Op(op::kSYSTEM_USER, nullptr));
  unsigned int n = 0;
  // The call moves n on by itself, hence the reset to 0 before the next walk, and a null result
  // ends the walk.
  EXPECT_EQ(pclSeul->vpclGetOperande(n), nullptr);
  EXPECT_EQ(pclSeul->nGetProfondeur(), 1);
  EXPECT_EQ(pclSeul->CalcProfondeur(), 1);

  COpExpression* a = Tient(Col(L"a", 5));
  COpExpression* pclUn = Tient(Op(op::kMOINS_UNAIRE, a));
  n = 0;
  EXPECT_EQ(pclUn->vpclGetOperande(n), a);
  EXPECT_EQ(pclUn->vpclGetOperande(n), nullptr);
  // Tient holds one reference and the operand slot the other. Setting the operand already in place
  // must leave the count at 2; a null operand gives the slot's reference back.
  EXPECT_EQ(a->dwGetRefCount(), 2u);
  pclUn->SetOperande1(a);
  EXPECT_EQ(a->dwGetRefCount(), 2u);
  pclUn->SetOperande1(nullptr);
  EXPECT_EQ(a->dwGetRefCount(), 1u);
  EXPECT_EQ(pclUn->pclGetOperande1(), nullptr);

  COpExpression* pclComp = Tient(Op(op::kEGAL, Col(L"a", 5), Col(L"b", 5)));
  EXPECT_EQ(pclComp->nGetProfondeur(), 2);
  EXPECT_EQ(pclComp->CalcProfondeur(), 2);
}

TEST_F(Noeud, ReplacementSearchesOperandOnesSubtreeFirstAndReplacesOnce) {
  COpExpression* x = Tient(Col(L"x", 5));
  COpExpression* y = Tient(Col(L"y", 5));
  // x sits deep in operand 1 and directly in operand 2.
  COpExpression* pcl = Tient(Op(op::kET, Op(op::kEGAL, Op(op::kPLUS, Lit(1), x), Lit(2)), Op(op::kEGAL, x, Lit(3))));
  // Tient holds one reference and the two places in the tree one each. A single replacement hands
  // one place from x to y, so x falls to 2 and y rises from 1 to 2.
  EXPECT_EQ(x->dwGetRefCount(), 3u);
  EXPECT_TRUE(pcl->bRechercheRemplaceOp(x, y));
  EXPECT_EQ(TexteArbre(pcl), L"(((1 + y) = 2) AND (x = 3))");
  EXPECT_EQ(x->dwGetRefCount(), 2u);
  EXPECT_EQ(y->dwGetRefCount(), 2u);
  // Replacing a node by itself counts as found and must not disturb its count.
  EXPECT_TRUE(pcl->bRechercheRemplaceOp(y, y));
  EXPECT_EQ(y->dwGetRefCount(), 2u);
  COpExpression* z = Tient(Col(L"z", 5));
  EXPECT_FALSE(pcl->bRechercheRemplaceOp(z, y));
}

TEST_F(Noeud, DuplicateEqualsItsSourceWithoutTheComparisonCaches) {
  COpColonneTest* a = ColTest(L"a", 41, 0, 1);
  a->SetParties(12, 4);
  COpExpression* pcl = Tient(Op(op::kEGAL, Op(op::kMULTIPLIE, a, ColTest(L"b", 5, 1, 2)), Lit(7)));
  a->m_clValeur = AnyEntier32(1);
  // The product is typed first, then given its digits, and the comparison above it is typed last,
  // so that the copy has types and digits to carry over.
  pcl->pclGetOperande1()->eGetTypeQB(nullptr, &m_clCommande, nullptr);
  pcl->pclGetOperande1()->InitializeIntegerAndDecimalPart(nullptr, &m_clCommande, nullptr);
  pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr);
  pcl->SetFlagsB(pcl->byGetFlagsB() | COpExpression::kB_NEGATION);
  (void)Evalue(pcl);
  // The evaluation must have prepared the comparison; otherwise the checks below that the copy
  // starts unprepared would pass without proving anything.
  ASSERT_NE(pcl->byGetFlagsA() & COpExpression::kA_COMPARAISON_PRETE, 0);

  COpExpression* pclCopie = Tient(pcl->Duplique(0, 0));
  EXPECT_EQ(pclCopie->dwGetRefCount(), 1u);
  EXPECT_TRUE(*pclCopie == *pcl);
  EXPECT_EQ(pclCopie->eGetTypeQB(), 37u);
  EXPECT_EQ(pclCopie->pclGetOperande1()->eGetTypeQB(), pcl->pclGetOperande1()->eGetTypeQB());
  EXPECT_EQ(pclCopie->pclGetOperande1()->nGetPartieEntiere(), pcl->pclGetOperande1()->nGetPartieEntiere());
  EXPECT_EQ(pclCopie->pclGetOperande1()->nGetPartieDecimale(), pcl->pclGetOperande1()->nGetPartieDecimale());
  EXPECT_EQ(pclCopie->byGetFlagsA() & (COpExpression::kA_COMPARAISON_PRETE | COpExpression::kA_DIRECT |
                                       COpExpression::kA_DYNAMIQUE_TESTE),
            0);
  // The comparison types start at 0 because the copy has to prepare its own comparison. The
  // negation flag is part of the meaning and must follow, or the copy would answer the opposite.
  EXPECT_EQ(pclCopie->eGetTypeQBComparaison(), 0u);
  EXPECT_EQ(pclCopie->wGetTypeKLComparaison(), 0);
  EXPECT_NE(pclCopie->byGetFlagsB() & COpExpression::kB_NEGATION, 0);
  EXPECT_EQ(pclCopie->stGetTables().nGetNbBit(), 2);
  EXPECT_NE(pclCopie->pclGetOperande1(), pcl->pclGetOperande1());
}

// A leaf of one table that counts how often its tables are recomputed.
class CFeuilleComptee final : public COpExpression {
 public:
  // The table is added directly, not through vReinitProjection, so building or copying a leaf does
  // not raise the counter.
  CFeuilleComptee(int nTable, ICommandeForOp* piCommande)
      : COpExpression(op::kLITTERAL, nullptr, nullptr, piCommande), m_nTable(nTable) {
    AjouteTable(nTable);
  }
  COpExpression* Duplique(signed char, signed char) const override {
    return new CFeuilleComptee(m_nTable, m_piCommande);
  }
  void vReinitProjection() override {
    ++s_nRecalculs;
    AjouteTable(m_nTable);
  }
  // Shared by the leaves of the source and of the copy, so a test must reset it just before the
  // call it measures.
  static inline long s_nRecalculs = 0;

 private:
  int m_nTable;
};

// A sum of 10,000 terms, left-deep as the grammar builds it: its copy
// computes each level's tables once from its operands' (each leaf's once,
// where every level recomputed its whole subtree before: 50 million
// leaves' recomputations, 5.7 s under the sanitizers), and every level of
// the copy holds the tables its recomputation gives.
TEST_F(Noeud, ACopyOfALongSumComputesEachLevelsTablesOnceAndKeepsThem) {
  constexpr int kTERMES = 10000;
  COpExpression* pcl = new CFeuilleComptee(0, &m_clCommande);
  // The sum so far goes in operand 1 and a new leaf in operand 2. The tables go round from 0 to 6,
  // so from the seventh term on a level reads seven of them.
  for (int i = 1; i < kTERMES; ++i) pcl = Op(op::kPLUS, pcl, new CFeuilleComptee(i % 7, &m_clCommande));
  Tient(pcl);
  CFeuilleComptee::s_nRecalculs = 0;
  COpExpression* pclCopie = Tient(pcl->Duplique(0, 0));
  EXPECT_EQ(CFeuilleComptee::s_nRecalculs, kTERMES);
  std::vector<CFixedBitSet<64u>> tabCopie;
  // Goes down operand 1 from the root to term 0: 9,999 sums and one leaf, the root's set first.
  for (const COpExpression* p = pclCopie; p != nullptr; p = p->pclGetOperande1()) tabCopie.push_back(p->stGetTables());
  ASSERT_EQ(tabCopie.size(), static_cast<std::size_t>(kTERMES));
  pclCopie->vReinitProjection();
  std::size_t i = 0;
  for (const COpExpression* p = pclCopie; p != nullptr; p = p->pclGetOperande1(), ++i) {
    ASSERT_TRUE(p->stGetTables() == tabCopie[i]) << "level " << i;
    // The level of the terms 0 to k reads the tables of the first k+1.
    const int k = kTERMES - 1 - static_cast<int>(i);
    // The root (i = 0) has k = 9999 and reads min(10000, 7) = 7 tables; i = 9995 has k = 4 and
    // reads 5; the last level, term 0 alone, reads 1.
    ASSERT_EQ(tabCopie[i].nGetNbBit(), std::min(k + 1, 7)) << "level " << i;
  }
}

TEST_F(Noeud, LooseComparisonCommutesOnlyOutsideTheComparisons) {
  struct stCas {
    eOPEXPRESSION e;
    bool bSouple;
  };
  // Swapped operands are refused for both comparisons, even for = where a = b and b = a mean the
  // same; for < the swap would change the meaning.
  const stCas tabCas[] = {{op::kPLUS, true}, {op::kMULTIPLIE, true}, {op::kET, true},
                          {op::kOU, true},   {op::kINFERIEUR, false}, {op::kEGAL, false}};
  for (const stCas& c : tabCas) {
    COpExpression* ab = Tient(Op(c.e, Col(L"a", 5), Col(L"b", 5)));
    COpExpression* ba = Tient(Op(c.e, Col(L"b", 5), Col(L"a", 5)));
    // The strict operator looks at positions, so it refuses the swap for + and * as well.
    EXPECT_FALSE(*ab == *ba) << c.e;
    EXPECT_EQ(ab->bCompareSouple(*ba), c.bSouple) << c.e;
    EXPECT_TRUE(ab->bCompareSouple(*ab)) << c.e;
  }
  COpExpression* pclPlus = Tient(Op(op::kPLUS, Col(L"a", 5), Col(L"b", 5)));
  COpExpression* pclMoins = Tient(Op(op::kMOINS, Col(L"b", 5), Col(L"a", 5)));
  EXPECT_FALSE(pclPlus->bCompareSouple(*pclMoins));
  COpExpression* pclUn = Tient(Op(op::kMOINS_UNAIRE, Col(L"a", 5)));
  EXPECT_FALSE(*pclPlus == *pclUn);
}

TEST_F(Noeud, OwnerStatementReachesTheWholeTree) {
  CCommandeScriptee clAutre;
  COpExpression* pcl = Tient(Op(op::kET, Op(op::kEGAL, Col(L"a", 5), Lit(1)), Col(L"b", 37)));
  pcl->SetRequete(&clAutre);
  // The checks go two levels down on the left and one on the right; a node missed on the way would
  // keep the former owner.
  EXPECT_EQ(pcl->pclGetRequete(), &clAutre);
  EXPECT_EQ(pcl->pclGetOperande1()->pclGetOperande1()->pclGetRequete(), &clAutre);
  EXPECT_EQ(pcl->pclGetOperande2()->pclGetRequete(), &clAutre);
}

TEST_F(Noeud, PassedOnOperationsReachEveryOperand) {
  COpColonneTest* a = ColTest(L"a", 2, 0);
  a->m_sFichier = L"CLIENT";
  COpColonneTest* b = ColTest(L"b", 2, 1);
  b->m_sFichier = L"COMMANDE";
  COpExpression* pcl = Tient(Op(op::kEGAL, Op(45 /* UPPER */, a), b));
  // UPPER passes the question down to its operand. Both sides have a file here and the left one
  // wins; the right one answers only when the left has none, as with the literal further down.
  EXPECT_STREQ(pcl->pszGetFileName(), L"CLIENT");
  COpExpression* pclLit = Tient(Op(op::kEGAL, Lit(1), ColTest(L"c", 2)));
  EXPECT_EQ(pclLit->pszGetFileName(), nullptr);
  COpColonneTest* d = ColTest(L"d", 2);
  d->m_sFichier = L"LIGNE";
  COpExpression* pclDroite = Tient(Op(op::kEGAL, Lit(1), d));
  EXPECT_STREQ(pclDroite->pszGetFileName(), L"LIGNE");
  EXPECT_FALSE(pcl->vbJointureMultiFichier(nullptr));
  // One operand that says yes is enough, even on the right: a still says no.
  b->m_bJointureMulti = true;
  EXPECT_TRUE(pcl->vbJointureMultiFichier(nullptr));
  EXPECT_FALSE(pcl->vbFromMainQuery());
  EXPECT_EQ(pcl->vpclGetPremiereColonne(), nullptr);
  pcl->SetJoinPlus(nullptr, 2);
  EXPECT_EQ(a->m_nCoteJointure, 2);
  EXPECT_EQ(b->m_nCoteJointure, 2);
}

}  // namespace
}  // namespace vj::test
