// The parser's actions on names, columns, literals and parameters: the
// checks of qualified names, the cleaning of quoted names, the kind and
// value of each literal and the numbering of parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/CLitteral.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CNomage.h"
#include "sql/parser/CParserSql.h"
#include "sql/statements/CListeColonne.h"
#include "tests/support/ArbresSQL.h"
#include "util/values/CDateTimeBase.h"

namespace vj {
namespace {

// The text of a Unicode string value.
std::wstring Texte(const CAny& cl) {
  // The cast runs on a copy because the value comes in const. The result is built as a
  // std::wstring before the copy is destroyed, so the pointer is never used after its owner. A
  // failed cast gives "?", which makes the caller's comparison fail instead of building a string
  // from null.
  CAny clCopie(cl);
  const wchar_t* psz = nullptr;
  if (clCopie.__nCastToString(&psz, nullptr) != 0 || psz == nullptr) return L"?";
  return psz;
}

// Calls the parser's builders directly, without parsing any text. It holds one parser at a time,
// and all of them report into the same error manager.
class CParserSqlActionsTest : public test::CTestArbresSQL {
 protected:
  CParserSql* Parser(signed char bUnicode = 0) {
    // The text "x" is a placeholder that the tests never parse. A second call destroys the
    // previous parser, so nodes that it still owns must not be used afterwards.
    m_pclParser = std::make_unique<CParserSql>(CXYString<wchar_t>(L"x"), bUnicode, nullptr, eOptimiseurNouveau, 0,
                                               &m_clErreur, 1, 0);
    return m_pclParser.get();
  }
  void TearDown() override {
    // The parser goes before the base class tears down its environment, and before m_clErreur,
    // whose address it holds.
    m_pclParser.reset();
    test::CTestArbresSQL::TearDown();
  }
  CSqlErreur m_clErreur;
  std::unique_ptr<CParserSql> m_pclParser;
};

TEST_F(CParserSqlActionsTest, QualifiedNamesBecomeColumnsOrErrors) {
  CParserSql* p = Parser();
  const CInfoToken clTable(0, 1);
  const CInfoTokenTexte clNom(L"t.col", 2, 4);
  // The last argument is the item index, -1 for none. A column accepts the index 3, while a
  // function name with an index is refused.
  CColonne* pcl = p->CreeColonne(p->CreeNomage(nullptr, nullptr, L"t", &clTable, L"col", &clNom, 3));
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pszGetNomTable(), L"t");
  EXPECT_STREQ(pcl->pszGetNomColonne(), L"col");
  // A bare name: no table, no index.
  yyltype st{0, 0, 6, 0, 8, 0};
  CColonne* pclNu = p->CreeColonne(L"nom", st);
  EXPECT_STREQ(pclNu->pszGetNomTable(), L"");
  EXPECT_EQ(pclNu->clGetTokenColonne(), CInfoToken(0, 6, 0, 8));
  COpExpression* pclOp = p->CreeOperandeColonne(pcl);
  EXPECT_EQ(pclOp->eGetOperateur(), op::kCOLONNE);
  // Two columns exist by now but only one operand: bare columns are not counted as expressions.
  EXPECT_EQ(p->nGetNbOpExpression(), 1);
  // Three parts: error 47 at the name.
  const CInfoTokenTexte clNom3(L"b.t.col", 4, 6);
  EXPECT_EQ(p->CreeColonne(p->CreeNomage(L"b", nullptr, L"t", nullptr, L"col", &clNom3, -1)), nullptr);
  EXPECT_EQ(m_clErreur.nGetEntree(), 47);
  // In "b.t.col" the name "col" starts at offset 4, so the error points at the last part and not
  // at the start of the whole name.
  EXPECT_EQ(m_clErreur.stGetPosition().left, 4);
  EXPECT_TRUE(p->bErreur());
}

TEST_F(CParserSqlActionsTest, AFunctionNameWithAnIndexIsError48) {
  CParserSql* p = Parser();
  const CInfoTokenTexte clNom(L"f", 0, 0);
  EXPECT_TRUE(p->CreeNomage(nullptr, nullptr, nullptr, nullptr, L"f", &clNom, -1)->bVerifieFonction(p));
  EXPECT_FALSE(p->CreeNomage(nullptr, nullptr, nullptr, nullptr, L"f", &clNom, 2)->bVerifieFonction(p));
  EXPECT_EQ(m_clErreur.nGetEntree(), 48);
}

TEST_F(CParserSqlActionsTest, QuotedAndBracketedNamesAreCleaned) {
  struct Cas {
    const wchar_t* pszEntree;
    const wchar_t* pszAttendu;
  };
  // The outer quotes go first, then each doubled quote inside becomes one: six quotes lose the
  // outer two, and the four left give two. Brackets are dropped, and a name without either is
  // unchanged.
  for (const Cas& c : {Cas{L"\"a\"\"b\"", L"a\"b"}, Cas{L"\"\"\"\"\"\"", L"\"\""}, Cas{L"[my col]", L"my col"},
                       Cas{L"plain", L"plain"}, Cas{L"\"\"", L""}}) {
    std::wstring s = c.pszEntree;
    // The cleaning gets a writable, zero-terminated copy, which must outlive the comparison in
    // case the returned pointer points into it.
    std::vector<wchar_t> tab(s.begin(), s.end());
    tab.push_back(0);
    EXPECT_STREQ(CParserSql::pszPurgeCrochetQuote(tab.data()), c.pszAttendu) << c.pszEntree;
  }
}

TEST_F(CParserSqlActionsTest, EachLiteralHasItsKindAndValue) {
  struct Cas {
    const wchar_t* pszTexte;
    int nType;
  };
  // The number of digits decides, not the value: nine digits give code 8, read as i32, while
  // 1234567890 gives 9, read as i64, although it would fit in 32 bits. Nineteen digits give 13. A
  // fraction gives 12 when short and 13 when long, and 1e5 is whole again, so 8.
  for (const Cas& c : {Cas{L"123456789", 8}, Cas{L"1234567890", 9}, Cas{L"1234567890123456789", 13},
                       Cas{L"1.5", 12}, Cas{L"15e-1", 12}, Cas{L"1e5", 8}, Cas{L"12345678901234567.5", 13}}) {
    EXPECT_EQ(CParserSql::s_clValeurNombre(c.pszTexte, false).nGetTypeCode(), c.nType) << c.pszTexte;
  }
  EXPECT_EQ(test::Lit<i32>(CParserSql::s_clValeurNombre(L"1e5", false)), 100000);
  EXPECT_EQ(test::Lit<i32>(CParserSql::s_clValeurNombre(L"42", true)), -42);
  EXPECT_EQ(test::Lit<i64>(CParserSql::s_clValeurNombre(L"1234567890", false)), 1234567890LL);
  // Digits alone up to 18, then the general reading.
  EXPECT_EQ(test::Lit<i32>(CParserSql::s_clValeurNombre(L"0", false)), 0);
  EXPECT_EQ(test::Lit<i32>(CParserSql::s_clValeurNombre(L"007", true)), -7);
  // Eighteen digits is the longest run still read as an i64, here with the sign applied.
  EXPECT_EQ(test::Lit<i64>(CParserSql::s_clValeurNombre(L"999999999999999999", true)), -999999999999999999LL);
  EXPECT_EQ(CParserSql::s_clValeurNombre(L"1234567890123456789", false).nGetTypeCode(), 13);
  EXPECT_DOUBLE_EQ(test::Lit<double>(CParserSql::s_clValeurNombre(L"15e-1", false)), 1.5);
  EXPECT_DOUBLE_EQ(test::Lit<double>(CParserSql::s_clValeurNombre(L"1.5e-1", false)), 0.15);

  // Strings: quotes dropped, escapes removed.
  struct Chaine {
    const wchar_t* pszTexte;
    const wchar_t* pszValeur;
  };
  for (const Chaine& c : {Chaine{L"''", L""}, Chaine{L"'it''s'", L"it's"}, Chaine{L"'a\\'b'", L"a'b"},
                          Chaine{L"'a\\\\b'", L"a\\b"}, Chaine{L"'x\\y'", L"x\\y"}}) {
    const CAny cl = CParserSql::s_clValeurChaine(c.pszTexte, true);
    EXPECT_EQ(cl.nGetTypeCode(), 110);
    EXPECT_EQ(Texte(cl), c.pszValeur) << c.pszTexte;
  }
  // The Unicode option decides for plain strings; an L string is Unicode.
  for (signed char bUnicode : {0, 1}) {
    CParserSql* p = Parser(bUnicode);
    // The second argument marks an L string. Without it the parser's option chooses between 110,
    // Unicode, and 18, ANSI.
    EXPECT_EQ(p->CreeLitteral(L"'a'", 0)->clGetValeur().nGetTypeCode(), bUnicode ? 110 : 18);
    EXPECT_EQ(p->CreeLitteral(L"'a'", 1)->clGetValeur().nGetTypeCode(), 110);
  }
}

TEST_F(CParserSqlActionsTest, AWholeNumberInTheFreeLiteralIsTheGeneralReadingsValue) {
  // Before each number, the node an operand let go holds nothing (a new
  // node), a text, a real, a decimal or a whole number of either size: the
  // number's literal has the type word and value the general reading makes.
  CParserSql* p = Parser();
  // The values sit around the limits: nine and ten digits, 2147483648 just past a signed 32-bit
  // integer, 4294967296 just past an unsigned one, eighteen digits, and leading zeros.
  const wchar_t* const tabTextes[] = {L"0",          L"7",          L"007",        L"123456789",
                                      L"999999999",  L"1000000000", L"2147483648", L"4294967296",
                                      L"999999999999999999",        L"000000000000000001"};
  const wchar_t* const tabAvant[] = {nullptr, L"'abc'", L"1.5", L"12345678901234567.5", L"5", L"1234567890"};
  for (const wchar_t* pszAvant : tabAvant) {
    for (const wchar_t* psz : tabTextes) {
      for (signed char bNegatif : {0, 1}) {
        if (pszAvant != nullptr) {
          CLitteral* pclAvant = pszAvant[0] == L'\'' ? p->CreeLitteral(pszAvant, 1) : p->CreeLitteralNombre(pszAvant, 0);
          // Wrapping the literal in an operand is what lets its node go, so that the number
          // created next can meet a node with an earlier value.
          ASSERT_NE(p->CreeOperandeLitteral(pclAvant), nullptr);
        }
        const CAny clAttendu = CParserSql::s_clValeurNombre(psz, bNegatif != 0);
        const CLitteral* pcl = p->CreeLitteralNombre(psz, bNegatif);
        ASSERT_NE(pcl, nullptr);
        const CAny& cl = pcl->clGetValeur();
        // The whole type word is compared, not only its code, so anything left there by the
        // earlier value would show. The code then picks the width to read.
        EXPECT_EQ(cl.nGetType(), clAttendu.nGetType()) << psz;
        if (clAttendu.nGetTypeCode() == 8)
          EXPECT_EQ(test::Lit<i32>(cl), test::Lit<i32>(clAttendu)) << psz << " " << int{bNegatif};
        else
          EXPECT_EQ(test::Lit<i64>(cl), test::Lit<i64>(clAttendu)) << psz << " " << int{bNegatif};
      }
    }
  }
  EXPECT_FALSE(p->bErreur());
}

TEST_F(CParserSqlActionsTest, OdbcEscapesGiveDatesAndTimes) {
  // The last argument tells the kind: 0 a date, 1 a time, 2 both. The blank before the closing
  // brace is accepted.
  const CAny clDate = CParserSql::s_clValeurODBC(L"{d '2020-01-31' }", 0);
  EXPECT_EQ(clDate.nGetTypeCode(), 128);
  EXPECT_EQ(std::string(static_cast<const char*>(clDate.pGetValeur())), "20200131");
  const CAny clHeure = CParserSql::s_clValeurODBC(L"{t '23:59:01.123'}", 1);
  EXPECT_EQ(clHeure.nGetTypeCode(), 129);
  EXPECT_EQ(std::string(static_cast<const char*>(clHeure.pGetValeur())), "235901123");
  const CAny clSansMilli = CParserSql::s_clValeurODBC(L"{t '23:59:01'}", 1);
  // Missing milliseconds are filled with zeros, so the text always has nine digits here: 23:59:01
  // gives 235901000.
  EXPECT_EQ(std::string(static_cast<const char*>(clSansMilli.pGetValeur())), "235901000");
  // Two blanks between the date and the time are accepted.
  const CAny clMoment = CParserSql::s_clValeurODBC(L"{ts '2020-01-31  23:59:01.500'}", 2);
  EXPECT_EQ(clMoment.nGetTypeCode(), 26);
  const auto* pcl = static_cast<const CDateTimeBase*>(clMoment.pGetValeur());
  EXPECT_EQ(pcl->nGetAnnee(), 2020);
  EXPECT_EQ(pcl->nGetJour(), 31);
  EXPECT_EQ(pcl->nGetMilli(), 500);
}

TEST_F(CParserSqlActionsTest, ParametersAreNumberedInTurnOrRefused) {
  CParserSql* p = Parser();
  const CInfoToken cl(3, 6);
  for (unsigned n = 1; n <= 3; ++n) {
    COpParametre* pcl = p->CreeParametre(L"{p}", static_cast<ePARAMTYPE>(0), &cl);
    ASSERT_NE(pcl, nullptr);
    // Numbers follow the occurrence, not the name: the same {p} written three times gets 1, 2 and
    // 3.
    EXPECT_EQ(pcl->nGetNumero(), n);
  }
  EXPECT_EQ(p->nGetNbOpExpression(), 3);
  p->SetParametresAutorises(0);
  EXPECT_EQ(p->CreeParametre(L"{q}", static_cast<ePARAMTYPE>(0), &cl), nullptr);
  EXPECT_EQ(m_clErreur.nGetEntree(), 43);
  EXPECT_EQ(m_clErreur.stGetPosition().left, 3);
  // The refused parameter leaves no expression behind.
  EXPECT_EQ(p->nGetNbOpExpression(), 3);
  // The operands of literals and NULL.
  COpExpression* pclNull = p->CreeOperandeLitteralNULL();
  EXPECT_EQ(pclNull->eGetOperateur(), op::kLITTERAL);
  EXPECT_TRUE(pclNull->pclGetValeur()->bEstNull());
  COpExpression* pclUn = p->CreeOperandeLitteral(p->CreeLitteralNombre(L"1", 0));
  EXPECT_EQ(test::Lit<i32>(*pclUn->pclGetValeur()), 1);
  p->OpExpression_IN(pclUn);
  // Three parameters, the NULL and the literal make five; OpExpression_IN takes the literal out of
  // the parser's list, which leaves four.
  EXPECT_EQ(p->nGetNbOpExpression(), 4);
}


TEST_F(CParserSqlActionsTest, ColumnListsAdoptTheirColumnsAndDuplicate) {
  CParserSql* p = Parser();
  yyltype st{0, 0, 0, 0, 0, 0};
  CListeOpColonne* pclListe = p->CreeListeOpColonne(p->CreeColonne(L"a", st));
  p->AjouteListeOpColonne(pclListe, p->CreeColonne(L"b", st));
  p->AjouteListeOpColonne(pclListe, p->CreeColonne(L"c", st));
  ASSERT_EQ(pclListe->nGetNbColonne(), 3);
  std::unique_ptr<CListeOpColonne> pclCopie(pclListe->Duplique());
  ASSERT_EQ(pclCopie->nGetNbColonne(), 3);
  // The copy has column objects of its own, which is why it can still be read once the first list
  // is deleted.
  EXPECT_NE(pclCopie->pclGetColonne(1)->pclGetColonne(), pclListe->pclGetColonne(1)->pclGetColonne());
  EXPECT_STREQ(pclCopie->pclGetColonne(2)->pclGetColonne()->pszGetNomColonne(), L"c");
  // The first list goes (leaving the object list); the copy stays whole.
  delete pclListe;
  EXPECT_STREQ(pclCopie->pclGetColonne(0)->pclGetColonne()->pszGetNomColonne(), L"a");

  CListeColonne* pclNoms = p->CreeListeColonne(p->CreeColonne(L"x", st));
  // Adding to a name list returns the column just added, not the list.
  EXPECT_STREQ(p->AjouteListeColonne(pclNoms, p->CreeColonne(L"y", st))->pszGetNomColonne(), L"y");
  EXPECT_EQ(pclNoms->nGetNbColonne(), 2);
  // The parser frees the name list with its columns.
}

TEST(CTableauColonne, NumbersAreKeptOnceInTheOrderFirstAdded) {
  CTableauColonne cl;
  cl.AjouteColonne(7);
  cl.AjouteColonne(7);
  EXPECT_EQ(cl.nGetNbColonne(), 1);
  CTableauColonne clAutre;
  clAutre.AjouteColonne(3);
  CTableauColonne clPaire;
  clPaire.AjouteColonne(7);
  clPaire.AjouteColonne(3);
  // Merging keeps the receiver's order and skips what it already has: 3 joined with 7, 3 gives 3,
  // 7.
  clAutre.AjouteColonne(clPaire);
  ASSERT_EQ(clAutre.nGetNbColonne(), 2);
  EXPECT_EQ(clAutre.nGetColonne(0), 3);
  EXPECT_EQ(clAutre.nGetColonne(1), 7);
  EXPECT_TRUE(clAutre.bChercheColonne(7));
  EXPECT_FALSE(clAutre.bChercheColonne(8));
}

}  // namespace
}  // namespace vj
