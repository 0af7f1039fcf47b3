// UNHEX and the regular-expression test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "include/IQBUtil.h"
#include "include/IRegExp.h"
#include "sql/functions/COpRegExp.h"
#include "sql/functions/CFonctionUnHex.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/expressions/COpColonne.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/ErreurDe.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

constexpr eOPEXPRESSION kUNHEX = 120, kREGEXP = 152, kRLIKE = 153, kTILDE = 154, kREGEXP_LIKE = 155;

// The engine's utility object as the engine gives it: with the Unicode
// library's manager.
class CQBUtilUnicode final : public IQBUtil {
 public:
  // The wrapped object is borrowed and must live longer than this one.
  explicit CQBUtilUnicode(IQBUtil* pi) : m_pi(pi) {}
  long nQB6PhysicalItemSize(unsigned int eType, unsigned short nTaille, int nPrecision) override {
    return m_pi->nQB6PhysicalItemSize(eType, nTaille, nPrecision);
  }
  IUnicodeManager* piGetUnicodeManager() override { return CUnicodeCharge::s_piManager(); }
  IQBManager* piGetQBManager() override { return m_pi->piGetQBManager(); }

 private:
  IQBUtil* m_pi;
};

// Unlike a fixture that installs the Unicode library on demand, this one puts the wrapper in place
// for each test, since patterns need the library's manager. UnHex and R build the nodes; Octets
// and nReponse turn results into values that are easy to compare.
class FonctionUnHexRegExp : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    // The exchange installs the wrapper and keeps the earlier pointer in one step.
    m_piAvant = CSQLManager::ms_piQBUtil.exchange(&m_clUtil);
  }
  void TearDown() override {
    CSQLManager::ms_piQBUtil.store(m_piAvant);
    // The environment belongs to the whole process, so a limit set by one test would otherwise
    // reach the next.
    unsetenv("VJ_SQL_REGEXP_TIME_LIMIT");
    CTestArbresSQL::TearDown();
  }
  CAny UnHex(const char* psz) {
    auto* pcl = Tient(new CFonctionUnHex(kUNHEX, Lit(AnyTexte(CXYString<char>(psz))), &m_clCommande));
    CAny cl;
    pcl->Evalue(&cl);
    return cl;
  }
  static std::string Octets(const CAny& cl) {
    std::string s;
    const CKLBIN& b = Bin(cl);
    // Four characters are just enough: a blank, two digits and the closing zero.
    char sz[4];
    for (int i = 0; i < b.nGetTaille(); ++i) {
      std::snprintf(sz, sizeof sz, "%s%02X", i > 0 ? " " : "", b.pbyGet()[i]);
      s += sz;
    }
    return s;
  }
  COpRegExp* R(eOPEXPRESSION e, COpExpression* a, COpExpression* b, bool bNon = false) {
    return Tient(new COpRegExp(e, a, b, bNon));
  }
  // 1 true, 0 false, -1 null.
  static int nReponse(const CAny& cl) {
    // Null is tested first because the type and value below are read only from a real answer.
    if (cl.bEstNull()) return -1;
    EXPECT_EQ(cl.nGetTypeCode(), 1);
    return *static_cast<const i32*>(cl.pGetValeur()) != 0 ? 1 : 0;
  }
  CGestionErreur m_clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  CQBUtilUnicode m_clUtil{&m_clQBUtil};
  IQBUtil* m_piAvant = nullptr;
};

// With an odd number of digits the first one stands alone as a low half: abc gives 0A BC. One bad
// digit makes the whole result null, and an empty text gives null too, not an empty binary.
TEST_F(FonctionUnHexRegExp, UnHexDecodesPairsAndAnOddFirstDigit) {
  CAny cl = UnHex("414243");
  ASSERT_FALSE(cl.bEstNull());
  EXPECT_EQ(cl.nGetTypeCode(), 28);
  EXPECT_EQ(Octets(cl), "41 42 43");
  EXPECT_EQ(Octets(UnHex("abc")), "0A BC");
  EXPECT_EQ(Octets(UnHex("fF")), "FF");
  EXPECT_TRUE(UnHex("4G").bEstNull());
  EXPECT_TRUE(UnHex("G").bEstNull());
  EXPECT_TRUE(UnHex("").bEstNull());
  auto* pcl = Tient(new CFonctionUnHex(kUNHEX, LitNull(), &m_clCommande));
  // A null operand still gives a value object, which is itself null, so the pointer can be
  // followed.
  EXPECT_TRUE(pcl->pclGetValeur()->bEstNull());
}

TEST_F(FonctionUnHexRegExp, UnHexTypesAndSizes) {
  COpColonneTest* pclMemo = Col(L"m", 15);
  auto* pcl = Tient(new CFonctionUnHex(kUNHEX, pclMemo, &m_clCommande));
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 30u);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 0), 8);
  COpColonneTest* pclTexte = Col(L"t", 2);
  pclTexte->m_nTaille = 11;
  auto* pcl2 = Tient(new CFonctionUnHex(kUNHEX, pclTexte, &m_clCommande));
  EXPECT_EQ(pcl2->eGetTypeQB(nullptr, &m_clCommande, nullptr), 28u);
  EXPECT_EQ(pcl2->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 0), 8);
  // This is the type code that the evaluated results carry, so the announced type and the real one
  // agree.
  EXPECT_EQ(pcl2->vwGetKLType(nullptr), 28);
  CXYString<wchar_t> s;
  pcl2->vbGetSQL(&s, nullptr);
  EXPECT_EQ(std::wstring(s.pszGet()).substr(0, 7), L"UNHEX( ");
}

// The pattern is searched for anywhere in the text unless it is anchored, and a dot also matches a
// line end. bNon swaps 1 and 0 but leaves null alone.
TEST_F(FonctionUnHexRegExp, RegExpSearchesTheTextCaseSignificant) {
  const struct {
    eOPEXPRESSION e;
    const char* pszTexte;  // null: NULL
    const char* pszPattern;  // null: NULL
    bool bNon;
    int nAttendu;
  } kCAS[] = {
      {kREGEXP, "abc", "b", false, 1},    {kREGEXP, "abc", "b", true, 0},  {kREGEXP, nullptr, "b", false, -1},
      {kREGEXP, "ABC", "b", false, 0},    {kRLIKE, "abc", "^a.c$", false, 1}, {kTILDE, "abc", "x", true, 1},
      {kREGEXP_LIKE, "a\nc", "a.c", false, 1},
      // The empty pattern is in every text, the empty one too.
      {kREGEXP, "abc", "", false, 1},     {kREGEXP, "", "", false, 1},     {kTILDE, "abc", "", true, 0},
      // A null pattern answers null, negated or not.
      {kREGEXP, "abc", nullptr, false, -1}, {kRLIKE, "abc", nullptr, true, -1}, {kREGEXP, nullptr, nullptr, false, -1},
  };
  for (const auto& c : kCAS) {
    COpRegExp* pcl = R(c.e, c.pszTexte != nullptr ? Lit(AnyTexte(CXYString<char>(c.pszTexte))) : LitNull(),
                       c.pszPattern != nullptr ? Lit(AnyTexte(CXYString<char>(c.pszPattern))) : LitNull(), c.bNon);
    CAny cl;
    pcl->Evalue(&cl);
    EXPECT_EQ(nReponse(cl), c.nAttendu) << (c.pszTexte != nullptr ? c.pszTexte : "NULL") << " "
                                        << (c.pszPattern != nullptr ? c.pszPattern : "NULL");
  }
}

// A literal pattern is compiled once; a column's at each row (the columns
// of the engine's memory table, read record after record).
TEST_F(FonctionUnHexRegExp, ALiteralPatternCompilesOnceAColumnsPerRow) {
  CAccesMemoire clAcces(L"T", {{L"t", CAccesMemoire::kTEXTE, 10}, {L"p", CAccesMemoire::kTEXTE, 10}});
  ASSERT_TRUE(clAcces.bPret());
  // A column must be bound to the table access before a row is evaluated. It is not given to Tient
  // by itself; R does that for the whole expression.
  const auto Colonne = [&](const wchar_t* pszNom) {
    auto* pcl = new COpColonne(new CColonne(L"T", pszNom, -1, nullptr, nullptr), &m_clCommande);
    pcl->xpiInitItemData(clAcces.pi());
    return pcl;
  };
  COpRegExp* pcl = R(kREGEXP, Colonne(L"t"), LitTexte(L"b+"));
  COpRegExp* pcl2 = R(kREGEXP, Lit(AnyTexte(CXYString<char>("abc"))), Colonne(L"p"));
  // t REGEXP 'b+' and 'abc' REGEXP p, row by row.
  const char* kLIGNES[][2] = {{"abc", "a"}, {"xyz", "z"}, {"bb", "c$"}};
  int nVrais = 0, nVrais2 = 0;
  for (const auto& ligne : kLIGNES) {
    const CAny clT = AnyTexte(CXYString<char>(ligne[0]));
    const CAny clP = AnyTexte(CXYString<char>(ligne[1]));
    // The record is added just before the two evaluations, which read their columns from it.
    ASSERT_TRUE(clAcces.Ajoute({&clT, &clP}));
    CAny cl;
    pcl->Evalue(&cl);
    // Adding the answers counts the matches; an unexpected null would take one away.
    nVrais += nReponse(cl);
    pcl2->Evalue(&cl);
    nVrais2 += nReponse(cl);
  }
  EXPECT_EQ(nVrais, 2);
  EXPECT_EQ(pcl->nGetNbCompilations(), 1);
  EXPECT_EQ(nVrais2, 2);
  EXPECT_EQ(pcl2->nGetNbCompilations(), 3);
  // A copy for another context compiles its own.
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  COpRegExp* pcl3 = R(kREGEXP, LitTexte(L"abc"), LitTexte(L"b+"));
  CAny cl;
  // The source is evaluated before it is copied, so that the count of 0 on the copy shows that the
  // compiled pattern was not taken over.
  pcl3->Evalue(&cl);
  auto* pclCopie = static_cast<COpRegExp*>(Tient(pcl3->vxpclCopyContext(nullptr, &clCopies, nullptr, 0)));
  EXPECT_EQ(pclCopie->nGetNbCompilations(), 0);
  pclCopie->Evalue(&cl);
  EXPECT_EQ(nReponse(cl), 1);
  EXPECT_EQ(pclCopie->nGetNbCompilations(), 1);
}

TEST_F(FonctionUnHexRegExp, ChecksRefuseOperandsThatAreNotText) {
  CCorrecteurScripte clCorrecteur(&m_clErreur);
  EXPECT_FALSE(R(kREGEXP, Lit(5), LitTexte(L"5"))->bVerifie(&clCorrecteur, 0));
  // The two operands have separate entries: 62 for the text and 63 for the pattern. Each refused
  // check has its own error object, so one entry cannot be taken for another.
  EXPECT_EQ(m_clErreur.nGetEntree(), 62);
  CGestionErreur clErreur2(TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr);
  CCorrecteurScripte clCorrecteur2(&clErreur2);
  EXPECT_FALSE(R(kRLIKE, LitTexte(L"a"), Lit(5))->bVerifie(&clCorrecteur2, 0));
  EXPECT_EQ(clErreur2.nGetEntree(), 63);
  CGestionErreur clErreur3(TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr);
  CCorrecteurScripte clCorrecteur3(&clErreur3);
  COpRegExp* pcl = R(kREGEXP, LitTexte(L"a"), LitTexte(L"a"));
  EXPECT_TRUE(pcl->bVerifie(&clCorrecteur3, 0));
  EXPECT_EQ(pcl->eGetTypeQB(), 37u);
}

TEST_F(FonctionUnHexRegExp, WithoutUnicodeManagerTheRegExpError) {
  // This replaces the wrapper from SetUp by the plain utility object. TearDown puts back the
  // pointer saved before either of them.
  CSQLManager::ms_piQBUtil.store(&m_clQBUtil);
  // The node is built outside the lambda, so the error measured is that of the evaluation.
  COpRegExp* pcl = R(kREGEXP, LitTexte(L"abc"), LitTexte(L"b"));
  EXPECT_EQ(nErreurDe([&] {
              CAny cl;
              pcl->Evalue(&cl);
            }),
            28000019u);
}

// The operator spellings open with a bracket and carry the negation inside, as !~ or NOT REGEXP.
// The function spelling puts NOT in front of its name.
TEST_F(FonctionUnHexRegExp, SqlTextOfTheSpellings) {
  CXYString<wchar_t> s;
  R(kTILDE, Col(L"t", 2), LitTexte(L"x"), true)->vbGetSQL(&s, nullptr);
  const std::wstring sTilde(s.pszGet());
  EXPECT_EQ(sTilde.substr(0, 2), L"( ");
  EXPECT_NE(sTilde.find(L"!~ "), std::wstring::npos) << sTilde;
  CXYString<wchar_t> s2;
  R(kREGEXP, Col(L"t", 2), LitTexte(L"x"), true)->vbGetSQL(&s2, nullptr);
  EXPECT_NE(std::wstring(s2.pszGet()).find(L"NOT REGEXP "), std::wstring::npos);
  CXYString<wchar_t> s3;
  COpRegExp* pcl = R(kREGEXP_LIKE, Col(L"t", 2), LitTexte(L"x"));
  // The negation is applied after construction here, not through bNon.
  pcl->vNegation();
  pcl->vbGetSQL(&s3, nullptr);
  EXPECT_EQ(std::wstring(s3.pszGet()).substr(0, 17), L"NOT REGEXP_LIKE( ");
}

// A catastrophic pattern stops at the time limit with the Unicode library's
// error of a failed match.
TEST_F(FonctionUnHexRegExp, ACatastrophicPatternStopsAtTheLimit) {
  setenv("VJ_SQL_REGEXP_TIME_LIMIT", "5", 1);
  EXPECT_EQ(COpRegExp::s_nLimiteTemps(), 5);
  // The final b makes the pattern fail, but only after the ways of cutting the run of a's into
  // groups have been tried: for 30 letters there are 2 to the power 29 from the first position
  // alone.
  const std::string sTexte = std::string(30, 'a') + "b";
  _CXErrorModule28 clAttendue;
  // The library is run directly first, with the same pattern, text and limit, to learn the error
  // code the node must raise.
  IRegExp* pi = CUnicodeCharge::s_piManager()->piGetRegExp(&clAttendue);
  ASSERT_NE(pi, nullptr);
  pi->vSetTimeLimit(5);
  ASSERT_TRUE(pi->vbCompile(L"(a+)+$", nullptr));
  const std::wstring sLarge(sTexte.begin(), sTexte.end());
  EXPECT_FALSE(pi->vbMatch(sLarge.c_str(), &clAttendue));
  pi->Release();
  // A false answer alone could also mean that the text does not match; a code other than zero
  // shows that the match was stopped.
  ASSERT_NE(clAttendue.nGetUserErrorCode(), 0u);
  COpRegExp* pcl = R(kREGEXP, Lit(AnyTexte(CXYString<char>(sTexte.c_str()))), LitTexte(L"(a+)+$"));
  const STErreurDe st = stErreurDe([&] {
    CAny cl;
    pcl->Evalue(&cl);
  });
  EXPECT_TRUE(st.bLevee);
  EXPECT_EQ(st.nCode, clAttendue.nGetUserErrorCode());
  // The variable is read again at each call, and a value that is not a number gives the default
  // limit.
  setenv("VJ_SQL_REGEXP_TIME_LIMIT", "x", 1);
  EXPECT_EQ(COpRegExp::s_nLimiteTemps(), COpRegExp::kLIMITE_DEFAUT);
}

}  // namespace
}  // namespace vj::test
