// Function calls from SQL text: the node class each kind gets, the
// aggregates' options and the place they need, the language's calls, and
// the stored functions' names.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "sql/expressions/COpExpression.h"
#include "sql/functions/CFonctionAgregat.h"
#include "sql/functions/CFonctionChaine.h"
#include "sql/functions/CFonctionChaine2.h"
#include "sql/functions/CFonctionChaineExtraction.h"
#include "sql/functions/CFonctionChaineModifCaseReverse.h"
#include "sql/functions/CFonctionChaineTaillePosition.h"
#include "sql/functions/CFonctionDate.h"
#include "sql/functions/CFonctionHash.h"
#include "sql/functions/CFonctionMath.h"
#include "sql/functions/CFonctionMulti.h"
#include "sql/functions/CFonctionPhonetique.h"
#include "sql/functions/CFonctionToChar.h"
#include "sql/functions/CFonctionUnHex.h"
#include "sql/functions/CFonctionXML.h"
#include "sql/functions/CGenericFunction.h"
#include "sql/functions/CParameterList.h"
#include "sql/parser/CNomage.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

class FonctionsTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  // The expression of the text, held by the test; null when refused (the
  // error's number in m_nErreur).
  COpExpression* Expression(const wchar_t* psz, signed char bAgregats = 0) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(psz), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    clParser.SetAgregatsAutorises(bAgregats);
    const bool b = SectionCritique_bParse(&clParser);
    m_nErreur = clErreur.nGetEntree();
    if (!b || clParser.pclGetExpression() == nullptr) return nullptr;
    return Tient(clParser.pclGetExpression());
  }
  int m_nErreur = 0;
};

// One row per class of the two tables of built-in functions.
TEST_F(FonctionsTest, EachBuiltInKindGetsTheClassOfItsTable) {
  struct Cas {
    const wchar_t* pszTexte;
    const std::type_info& stClasse;
  };
  const Cas tabCas[] = {
      {L"ROUND(a, 2)", typeid(CFonctionMath)},
      {L"ATAN2(a, 1)", typeid(CFonctionMath)},
      {L"RAND()", typeid(CFonctionMath)},
      {L"ADD_MONTHS(d, 2)", typeid(CFonctionDate)},
      {L"GETUTCDATE()", typeid(CFonctionDate)},
      {L"UNHEX(a)", typeid(CFonctionUnHex)},
      {L"REPEAT(a, 3)", typeid(CFonctionChaine2)},
      {L"SHA1(a)", typeid(CFonctionHash)},
      {L"EXTRACTVALUE(d, '/a')", typeid(CFonctionXML)},
      {L"TO_CHAR(a, 'YYYY')", typeid(CFonctionToChar)},
      {L"CURRENT_USER", typeid(COpExpression)},
      {L"LEFT(s, 2)", typeid(CFonctionChaineExtraction)},
      {L"REPLACE(s, 'a', 'b')", typeid(CFonctionChaineExtraction)},
      {L"a || b", typeid(CFonctionChaineExtraction)},
      {L"UPPER(s)", typeid(CFonctionChaineModifCaseReverse)},
      {L"INITCAP(s)", typeid(CFonctionChaineModifCaseReverse)},
      {L"ASCII(s)", typeid(CFonctionChaine)},
      {L"CHR(65)", typeid(CFonctionChaine)},
      {L"LENGTH(s)", typeid(CFonctionChaineTaillePosition)},
      {L"LTRIM(s)", typeid(CFonctionChaineExtraction)},
      {L"CONCAT(a, b)", typeid(CFonctionChaineExtraction)},
      {L"COALESCE(a, b)", typeid(CFonctionMulti)},
      {L"SOUNDEX2(a)", typeid(CFonctionPhonetique)},
  };
  for (const Cas& c : tabCas) {
    const COpExpression* pcl = Expression(c.pszTexte);
    ASSERT_NE(pcl, nullptr) << c.pszTexte << " error " << m_nErreur;
    EXPECT_EQ(typeid(*pcl), c.stClasse) << c.pszTexte;
    // Placed at the function's word.
    EXPECT_EQ(pcl->clGetTokenExpression().nColonneDebut, 0) << c.pszTexte;
  }
}

// (The options of each aggregate through the grammar: CGrammaireSqlTest.)
TEST_F(FonctionsTest, AnAggregateWhereNoneIsAllowedIsStillTheAnswer) {
  // Where none is allowed: 23, and the node is still the builder's answer.
  CSqlErreur clErreur;
  CParserSql clParser(CXYString<wchar_t>(L"SUM(x)"), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
  COpExpression* pclX = clParser.CreeOperandeColonne(clParser.CreeColonne(L"x", yyltype{}));
  COpExpression* pclSomme = clParser.CreeFonctionSum(1, pclX);
  const CInfoToken clMot(0, 2);
  EXPECT_EQ(clParser.UtiliseFonctionAgregat(pclSomme, &clMot), pclSomme);
  EXPECT_EQ(clErreur.nGetEntree(), 23);
  EXPECT_EQ(clErreur.stGetPosition().right, 2);
}

TEST_F(FonctionsTest, TheLanguagesCallsAndStoredFunctions) {
  // KL.f() has no argument list at all.
  const auto* pclKL = dynamic_cast<const CKLFunction*>(Expression(L"KL.f()"));
  ASSERT_NE(pclKL, nullptr);
  EXPECT_EQ(pclKL->pclGetListe(), nullptr);
  EXPECT_EQ(pclKL->sGetNom(), L"f");
  const auto* pclArgs = dynamic_cast<const CKLFunction*>(Expression(L"KL.f(1, 2)"));
  ASSERT_NE(pclArgs, nullptr);
  ASSERT_NE(pclArgs->pclGetListe(), nullptr);
  EXPECT_EQ(pclArgs->pclGetListe()->nGetNbParameter(), 2);
  // A stored function's name written with an item index: 48, no node (the
  // grammar never writes one; the builder refuses it).
  CSqlErreur clErreur;
  CParserSql clParser(CXYString<wchar_t>(L"p"), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
  const CInfoTokenTexte clNom(L"p", 0, 0);
  CParameterList* pclListe = clParser.CreateFunctionParameter(clParser.CreeOperandeLitteralNULL());
  EXPECT_EQ(clParser.CreateFunction(clParser.CreeNomage(nullptr, nullptr, L"t", nullptr, L"p", &clNom, 2), pclListe),
            nullptr);
  EXPECT_EQ(clErreur.nGetEntree(), 48);
  // Without an index: the stored function over its list, out of the
  // parser's lists.
  CSqlErreur clErreur2;
  CParserSql clParser2(CXYString<wchar_t>(L"p"), 0, nullptr, eOptimiseurNouveau, 0, &clErreur2, 1, 0);
  CParameterList* pclListe2 = clParser2.CreateFunctionParameter(clParser2.CreeOperandeLitteralNULL());
  const auto* pcl = dynamic_cast<const CStoredFunction*>(
      clParser2.CreateFunction(clParser2.CreeNomage(nullptr, nullptr, L"t", nullptr, L"p", &clNom, -1), pclListe2));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->pclGetListe(), pclListe2);
  EXPECT_EQ(clParser2.nGetNbOpExpression(), 1);  // the function alone
}

}  // namespace
}  // namespace vj::test
