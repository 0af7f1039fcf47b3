// Typing and checks: engine types of the operations, digits, sizes, the
// check of untyped operations with its error, enumeration literals and the
// warning on text comparisons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/CHash256.h"
#include "include/IEnumerationVM.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpParametre.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/EnumerationNommee.h"
#include "tests/support/CVMSansEffet.h"
#include "util/errors/CXError.h"

namespace vj::test {
namespace {

// Columns of a table T typed by the binder; the test's own leaf (ColTest)
// where a test gives a column digits, a size, key options, an enumeration
// or a dynamic type, or checks it again with another binder.
class Typage : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_clCommande.AjouteFrom(L"T");
  }
  // The binder is shared by the columns of a test, so the wanted type is written into it just
  // before the check. The new node holds no reference until a tree or Tient takes it.
  COpColonne* Col(const wchar_t* pszNom, u32 eType) {
    auto* pcl = new COpColonne(new CColonne(L"T", pszNom, -1, nullptr, nullptr), &m_clCommande);
    m_clLieur.m_eType = eType;
    EXPECT_TRUE(pcl->bVerifie(&m_clLieur, 0)) << pszNom;
    return pcl;
  }
  // Col above hides the fixture's own Col, so the base version is called by its qualified name.
  COpColonneTest* ColTest(const wchar_t* pszNom, u32 eType, int nTable = 0, int nColonne = 0) {
    return CTestArbresSQL::Col(pszNom, eType, nTable, nColonne);
  }
  CSqlErreur m_clErreurLieur;
  CCorrecteurScripte m_clLieur{&m_clErreurLieur};
};

// An aggregate node whose own typing says decimal (the aggregate nodes
// type themselves).
class CAgregatDecimal final : public COpExpression {
 public:
  CAgregatDecimal(eOPEXPRESSION e, COpExpression* pcl, ICommandeForOp* pi) : COpExpression(e, pcl, nullptr, pi) {}
  using COpExpression::eGetTypeQB;
  // Gives 41 whatever the operand is and stores it, so that the computation of the digits finds a
  // decimal node. The using declaration keeps the other overloads visible, which this override
  // would otherwise hide.
  u32 eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override { return m_eTypeQB = 41; }
};

TEST_F(Typage, ArithmeticAndNvlTypesFollowTheirRules) {
  struct stCas {
    eOPEXPRESSION e;
    u32 t1;
    u32 t2;  // 0: no operand 2
    u32 eAttendu;
  };
  // Addition gives the same type in either order: 14 with 5 gives 2 both ways. Two operands of one
  // type may still give another, as 5 + 5 gives 25. The comparison, XOR, NOT and NULL rows give
  // 37. The last row expects 0, the mark of an operation that is left untyped.
  const stCas tabCas[] = {
      {op::kPLUS, 14, 5, 2},       {op::kPLUS, 5, 14, 2},       {op::kPLUS, 30, 2, 30},   {op::kPLUS, 5, 30, 30},
      {op::kPLUS, 2, 40, 40},      {op::kPLUS, 29, 2, 29},      {op::kPLUS, 5, 5, 25},     {op::kMOINS, 25, 5, 25},
      {op::kNVL, 24, 5, 25},       {op::kIFNULL, 38, 5, 5},     {op::kISNULL, 2, 5, 2},   {op::kMOINS_UNAIRE, 24, 0, 25},
      {op::kPLUS_UNAIRE, 38, 0, 5}, {op::kEGAL, 2, 5, 37},      {op::kXOR, 37, 37, 37},   {op::kNON, 37, 0, 37},
      {op::kNULL, 2, 0, 37},       {op::kLEFT, 2, 0, 0},
  };
  for (const stCas& c : tabCas) {
    COpExpression* pcl = Tient(Op(c.e, Col(L"a", c.t1), c.t2 != 0 ? Col(L"b", c.t2) : nullptr));
    EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), c.eAttendu) << c.e << " " << c.t1 << " " << c.t2;
  }
  // NVL of an untyped operand takes the other's type.
  COpExpression* pcl = Tient(Op(op::kNVL, Op(op::kLEFT, Col(L"a", 2)), Col(L"b", 38)));
  // LEFT gives type 0, so only b counts, and its 38 becomes 5, as it does in the IFNULL and unary
  // plus rows above.
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 5u);
  COpExpression* pclUser = Tient(Op(op::kCURRENT_USER, nullptr));
  EXPECT_EQ(pclUser->eGetTypeQB(nullptr, &m_clCommande, nullptr), 40u);
  EXPECT_EQ(pclUser->vwGetKLType(nullptr), 16);
}

TEST_F(Typage, UntypedArithmeticIsAnErrorWithTheOperatorAndBothTypes) {
  CSqlErreur clErreur;
  CCorrecteurSql clCorrecteur(&clErreur);
  // Types 2 and 34 have no product, so the node stays untyped and the check must fail.
  COpExpression* pcl = Tient(Op(op::kMULTIPLIE, ColTest(L"a", 2), ColTest(L"b", 34)));
  CInfoToken st(3, 7, 3, 12);
  // The token gives the node its place in the query; the error must report that place, with left 7
  // and bottom 3.
  pcl->SetTokenExpression(&st);
  EXPECT_FALSE(pcl->bVerifie(&clCorrecteur, 0));
  ASSERT_TRUE(clErreur.bErreurLevee());
  EXPECT_EQ(clErreur.nGetEntree(), 55);
  EXPECT_EQ(clErreur.stGetPosition().left, 7);
  EXPECT_EQ(clErreur.stGetPosition().bottom, 3);
  const std::wstring sMessage = clErreur.pszGetMessage();
  // The message is searched piece by piece, for the operator and both type names, so the test does
  // not depend on its full wording.
  EXPECT_NE(sMessage.find(L"*"), std::wstring::npos) << sMessage;
  EXPECT_NE(sMessage.find(TYPERUB_csGetNomTypeFromQBType(2)), std::wstring::npos) << sMessage;
  EXPECT_NE(sMessage.find(TYPERUB_csGetNomTypeFromQBType(34)), std::wstring::npos) << sMessage;

  // On the server the server checks it, unless the binder asks for the
  // check on the client.
  m_clCommande.m_bServeur = true;
  CSqlErreur clErreur2;
  CCorrecteurSql clCorrecteur2(&clErreur2);
  COpExpression* pcl2 = Tient(Op(op::kMULTIPLIE, ColTest(L"a", 2), ColTest(L"b", 34)));
  EXPECT_TRUE(pcl2->bVerifie(&clCorrecteur2, 0));
  EXPECT_FALSE(clErreur2.bErreurLevee());
  // The option brings the client's check back although the command still runs on the server. A new
  // tree is built so that nothing from the previous check carries over.
  CCorrecteurSql clCorrecteur3(&clErreur2, CCorrecteurSql::kOPTION_VERIFIE_CLIENT);
  COpExpression* pcl3 = Tient(Op(op::kMULTIPLIE, ColTest(L"a", 2), ColTest(L"b", 34)));
  EXPECT_FALSE(pcl3->bVerifie(&clCorrecteur3, 0));
  EXPECT_EQ(clErreur2.nGetEntree(), 55);
  // The root flag leaves the operands.
  EXPECT_EQ(pcl3->pclGetOperande1()->byGetFlagsA() & COpExpression::kA_RACINE, 0);
  EXPECT_NE(pcl3->byGetFlagsA() & COpExpression::kA_RACINE, 0);
}

TEST_F(Typage, ADynamicOperandTypesAsTextForAPlusAndCurrencyOtherwise) {
  for (eOPEXPRESSION e : {op::kPLUS, op::kMOINS, op::kMULTIPLIE, op::kDIVISE}) {
    COpColonneTest* a = ColTest(L"a", 0);
    // The column has type 0 but is marked dynamic. That one operand is enough to give the
    // operation a type, 2 for + and 17 for the others, so the check passes where untyped
    // arithmetic would fail.
    a->m_bDynamique = true;
    COpExpression* pcl = Tient(Op(e, a, ColTest(L"b", 0)));
    EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), e == op::kPLUS ? 2u : 17u) << e;
    CSqlErreur clErreur;
    CCorrecteurSql clCorrecteur(&clErreur);
    EXPECT_TRUE(pcl->bVerifie(&clCorrecteur, 0)) << e;
  }
}

TEST_F(Typage, DecimalDigitsKeepTheLargerCountsWithinThirtyEight) {
  struct stCas {
    int e1, d1, e2, d2;
    int eAttendu, dAttendu;
  };
  // The larger count is taken on each side, then the decimals give way. 20,6 with 25,10 gives
  // 25,10, a total of 35. 30,6 with 20,10 would give 30,10, a total of 40, so the decimals fall to
  // 8. With 40 integer digits the integer part is kept and the decimals stop at 0 instead of going
  // negative.
  const stCas tabCas[] = {{20, 6, 25, 10, 25, 10}, {30, 6, 20, 10, 30, 8}, {38, 0, 1, 1, 38, 0},
                          {40, 0, 1, 1, 40, 0}};
  for (const stCas& c : tabCas) {
    COpColonneTest* a = ColTest(L"a", 41);
    a->SetParties(c.e1, c.d1);
    COpColonneTest* b = ColTest(L"b", 41);
    b->SetParties(c.e2, c.d2);
    COpExpression* pcl = Tient(Op(op::kMULTIPLIE, a, b));
    ASSERT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 41u);
    pcl->InitializeIntegerAndDecimalPart(nullptr, &m_clCommande, nullptr);
    EXPECT_EQ(pcl->nGetPartieEntiere(), c.eAttendu);
    EXPECT_EQ(pcl->nGetPartieDecimale(), c.dAttendu);
  }
  COpColonneTest* a = ColTest(L"a", 41);
  a->SetParties(30, 2);
  // The average gets more decimals than its operand, 8 instead of 2, and 30 + 8 just fills the
  // thirty-eight digits.
  COpExpression* pclMoyenne = Tient(new CAgregatDecimal(op::kAVG, a, &m_clCommande));
  pclMoyenne->InitializeIntegerAndDecimalPart(nullptr, &m_clCommande, nullptr);
  EXPECT_EQ(pclMoyenne->nGetPartieEntiere(), 30);
  EXPECT_EQ(pclMoyenne->nGetPartieDecimale(), 8);
  // Other types take their defaults.
  struct stDefaut {
    u32 t;
    int e, d;
  };
  for (const stDefaut& c : {stDefaut{3, 5, 0}, stDefaut{36, 3, 0}, stDefaut{26, 10, 0}, stDefaut{27, 20, 0},
                            stDefaut{17, 23, 6}, stDefaut{7, 32, 6}}) {
    // Starting from -1, a count the function did not write would show up, even where 0 is
    // expected.
    int e = -1;
    int d = -1;
    COpExpression::_GetIntegerAndDecimalPart(c.t, &e, &d);
    EXPECT_EQ(e, c.e) << c.t;
    EXPECT_EQ(d, c.d) << c.t;
  }
}

TEST_F(Typage, ConcatenationSizeAddsTheOperandsAndTheTerminator) {
  COpColonneTest* a = ColTest(L"a", 2);
  a->m_nTaille = 10;
  COpColonneTest* b = ColTest(L"b", 2);
  b->m_nTaille = 20;
  COpExpression* pcl = Tient(Op(op::kPLUS, a, b));
  ASSERT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 2u);
  // The last argument says whether the terminator is counted: 10 + 20 + 1 = 31 with it, 30
  // without.
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 31);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 0), 30);

  COpColonneTest* u = ColTest(L"u", 39);
  u->m_nTaille = 20;
  COpColonneTest* v = ColTest(L"v", 39);
  v->m_nTaille = 40;
  COpExpression* pclUnicode = Tient(Op(op::kPLUS, u, v));
  ASSERT_EQ(pclUnicode->eGetTypeQB(nullptr, &m_clCommande, nullptr), 39u);
  // For type 39 the terminator takes two bytes, not one: 20 + 40 + 2 = 62.
  EXPECT_EQ(pclUnicode->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 62);
  EXPECT_EQ(pclUnicode->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 0), 60);

  // Other types take the engine's item size.
  COpExpression* pclEntier = Tient(Op(op::kPLUS, ColTest(L"i", 5), ColTest(L"j", 5)));
  ASSERT_EQ(pclEntier->eGetTypeQB(nullptr, &m_clCommande, nullptr), 25u);
  EXPECT_EQ(pclEntier->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 8);
}

class CVMAvertie final : public CVMSansEffet {
 public:
  // Answers yes to the question about performance warnings, so that they are raised and can be
  // recorded below.
  bool AppelMacro_bWarningPerformance() override { return true; }
  void SignaleWarningExecutionCodeCourant(CXError* pcl) override {
    // Only the code is kept, not the error object, so nothing here depends on how long that object
    // lives.
    m_tabCodes.push_back(pcl->nGetUserErrorCode());
  }
  std::vector<unsigned int> m_tabCodes;
};

TEST_F(Typage, TextColumnsOfDifferentKeyOptionsWarnAndStillVerify) {
  struct stCas {
    u16 k1, k2;
    bool bWarning;
  };
  // A difference in bit 0x80 or 0x20 warns, one in bit 0x01 does not. The pair 0x0F80 and 0x1000
  // differs in bit 0x80 too but stays silent, so that bit alone does not decide.
  const stCas tabCas[] = {{0x1080, 0x1000, true}, {0x1020, 0x1000, true}, {0x1080, 0x1080, false},
                          {0x0F80, 0x1000, false}, {0x1001, 0x1000, false}};
  for (const stCas& c : tabCas) {
    // A new VM for each case keeps the codes of one case out of the next. It comes before the
    // error handler, which is given its address.
    CVMAvertie clVM;
    CGestionErreur clErreur(TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, &clVM);
    CCorrecteurSql clCorrecteur(&clErreur);
    COpColonneTest* a = ColTest(L"CLIENT.NOM", 2);
    a->m_wCle = c.k1;
    COpColonneTest* b = ColTest(L"FOURNISSEUR.NOM", 2);
    b->m_wCle = c.k2;
    COpExpression* pcl = Tient(Op(op::kEGAL, a, b));
    // A warning must neither fail the check nor leave an error raised.
    EXPECT_TRUE(pcl->bVerifie(&clCorrecteur, 0));
    EXPECT_FALSE(clErreur.bErreurLevee());
    if (!c.bWarning) {
      EXPECT_TRUE(clVM.m_tabCodes.empty()) << c.k1;
      continue;
    }
    ASSERT_EQ(clVM.m_tabCodes.size(), 1u) << c.k1;
    EXPECT_EQ(clVM.m_tabCodes[0], static_cast<unsigned int>(ERRSQL_AVERT_EXPRESSION));
  }
}

TEST_F(Typage, ALiteralComparedWithAnEnumerationTakesItsValueAndBothAreMarked) {
  CEnumerationNommee clEnumeration(L"COULEUR", {L"ROUGE", L"VERT", L"BLEU"});
  CSqlErreur clErreur;
  CCorrecteurSql clCorrecteur(&clErreur);
  COpColonneTest* c = ColTest(L"COULEUR", 42);
  c->m_piEnumeration = &clEnumeration;
  COpExpression* pclLit = LitTexte(L"VERT");
  // The literal stands on the left here and on the right in the cases below, so both orders are
  // covered.
  COpExpression* pcl = Tient(Op(op::kEGAL, pclLit, c));
  EXPECT_TRUE(pcl->bVerifie(&clCorrecteur, 0));
  EXPECT_NE(c->byGetFlagsA() & COpExpression::kA_VALEUR_ENUMEREE, 0);
  EXPECT_NE(pclLit->byGetFlagsA() & COpExpression::kA_VALEUR_ENUMEREE, 0);
  long long n = 0;
  ASSERT_EQ(pclLit->pclGetValeur()->nGetINT_64(&n), 0);
  // The text is replaced by its rank counted from 1: ROUGE would be 1, VERT is 2.
  EXPECT_EQ(n, 2);

  // A text the enumeration does not know is an error at the literal.
  COpColonneTest* c2 = ColTest(L"COULEUR", 42);
  c2->m_piEnumeration = &clEnumeration;
  COpExpression* pcl2 = Tient(Op(op::kEGAL, c2, LitTexte(L"NOIR")));
  EXPECT_FALSE(pcl2->bVerifie(&clCorrecteur, 0));
  EXPECT_TRUE(clErreur.bErreurLevee());
  // The binder's option 0x02 leaves the nodes unmarked.
  CSqlErreur clErreur3;
  CCorrecteurSql clCorrecteur3(&clErreur3, CCorrecteurSql::kOPTION_HAVING_SELECT);
  COpColonneTest* c3 = ColTest(L"COULEUR", 42);
  c3->m_piEnumeration = &clEnumeration;
  COpExpression* pcl3 = Tient(Op(op::kEGAL, c3, LitTexte(L"BLEU")));
  // The check still succeeds with this option; only the mark is left out.
  EXPECT_TRUE(pcl3->bVerifie(&clCorrecteur3, 0));
  EXPECT_EQ(c3->byGetFlagsA() & COpExpression::kA_VALEUR_ENUMEREE, 0);
}

TEST_F(Typage, AParameterIsTypedLikeTheLeftSideOfItsComparison) {
  CSqlErreur clErreur;
  CCorrecteurSql clCorrecteur(&clErreur);
  auto* pclParametre = new COpParametre(L"p1", 0, &m_clCommande);
  // The parameter has no type of its own; it takes 25 from the column on its left while the
  // comparison is checked.
  COpExpression* pcl = Tient(Op(op::kEGAL, Col(L"x", 25), pclParametre));
  EXPECT_TRUE(pcl->bVerifie(&clCorrecteur, 0));
  EXPECT_EQ(pclParametre->eGetTypeQB(), 25u);
  // Outside a comparison the context is cleared: no type.
  auto* pclSeul = new COpParametre(L"p2", 0, &m_clCommande);
  COpExpression* pclNon = Tient(Op(op::kNON, pclSeul));
  // An untyped parameter is not an error: the check passes and the type stays 0.
  EXPECT_TRUE(pclNon->bVerifie(&clCorrecteur, 0));
  EXPECT_EQ(pclSeul->eGetTypeQB(), 0u);
  EXPECT_FALSE(pcl->vbConstant(1));
}

TEST_F(Typage, UserNameIsConstantOnlyWhenTheCallerSaysSo) {
  COpExpression* pcl = Tient(Op(op::kEGAL, Op(op::kSYSTEM_USER, nullptr), LitTexte(L"alice")));
  // The argument decides for the user name, since the literal is constant either way. Being
  // deterministic is a separate question without an argument, and there the user name answers no.
  EXPECT_TRUE(pcl->vbConstant(1));
  EXPECT_FALSE(pcl->vbConstant(0));
  EXPECT_FALSE(pcl->bDeterministic());
  COpExpression* pclCol = Tient(Op(op::kPLUS, Col(L"a", 5), Lit(1)));
  // The reverse case: a column varies from row to row, so the sum is not constant even with 1, yet
  // the same row gives the same result and it is deterministic.
  EXPECT_FALSE(pclCol->vbConstant(1));
  EXPECT_TRUE(pclCol->bDeterministic());
}

}  // namespace
}  // namespace vj::test
