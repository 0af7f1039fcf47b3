// REPEAT, SPLIT_PART and CONVERT: results in both widths, code-page names,
// errors of unknown names, sizes kept in 64 bits, texts.
#include "sql/functions/CFonctionChaine2.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "sql/module/CGestionErreur.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeInfoLocale.h"
#include "util/any/CTabValParser.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/StringLocale.h"

namespace vj::test {
namespace {

// Runs CFonctionChaine2 nodes built by F over literals, scripted columns or named leaves, each
// passed to Tient before use. Value tests evaluate the node and read the result through Texte or
// Octets, which write NULL as "<null>" so that it never compares equal to an empty result. The
// other tests ask the same nodes for their type, size, check outcome, SQL text, normal form or
// copies. Function results are compared with the column's width in mind: 8-bit and wide texts
// carry different type codes.
constexpr eOPEXPRESSION kREPEAT = 123, kSPLIT_PART = 126, kCONVERT_USING = 157, kCONVERT = 158;

// A leaf that writes only its bare name, so every parenthesis, comma and space in a compared text
// comes from the function node around it.
class CFeuilleNommeeChaine2 final : public COpExpression {
 public:
  CFeuilleNommeeChaine2(const wchar_t* psz, ICommandeForOp* pi)
      : COpExpression(op::kCOLONNE, nullptr, nullptr, pi), m_s(psz) {
    m_eTypeQB = 2;
  }
  bool vbConstant(signed char) const override { return false; }
  // Appends to the string it is given: the parent has already written its keyword and opening
  // parenthesis there.
  bool vbGetSQL(CXYString<wchar_t>* pcl, IDataAccess*) override {
    pcl->nConcat(m_s.c_str(), static_cast<int>(m_s.size()));
    return true;
  }
  void vxNormalize(CXYString<wchar_t>* pcl, CTabValParser*) const override {
    pcl->nConcat(m_s.c_str(), static_cast<int>(m_s.size()));
  }
  std::wstring m_s;
};

class FonctionChaine2 : public CTestArbresSQL {
 protected:
  // An 8-bit literal whatever the column's width, so a separator from here over a Unicode column
  // also exercises mixed widths.
  COpExpression* LitA(const char* psz) { return Lit(AnyTexte(CXYString<char>(psz))); }
  // Operand c stays null for REPEAT and for CONVERT with USING; SPLIT_PART takes its part number
  // there and the three-operand CONVERT its target page.
  CFonctionChaine2* F(eOPEXPRESSION e, COpExpression* a, COpExpression* b, COpExpression* c = nullptr) {
    return new CFonctionChaine2(e, a, b, c, &m_clCommande);
  }
  // The declared size is 10 whatever the text's length, and TypesAndSizes computes from it. The
  // ANSI branch keeps the low byte of each character, so it suits characters up to U+00FF only:
  // U+00E9 becomes the byte E9, but U+0404 would become 04.
  COpColonneTest* Colonne(const wchar_t* psz, bool bUnicode) {
    COpColonneTest* pcl = Col(L"S", bUnicode ? 39 : 2);
    pcl->m_nTaille = 10;
    if (bUnicode) {
      pcl->m_clValeur = AnyTexte(CXYString<wchar_t>(psz));
    } else {
      std::string s;
      for (const wchar_t* p = psz; *p != 0; ++p) s += static_cast<char>(*p);
      pcl->m_clValeur = AnyTexte(CXYString<char>(s.c_str()));
    }
    return pcl;
  }
  // NULL returns before the width check, so a NULL result passes whatever its type code.
  static std::wstring Texte(const CAny& cl, bool bUnicode) {
    if (cl.bEstNull()) return L"<null>";
    EXPECT_EQ(cl.nGetTypeCode(), bUnicode ? 16 : 19);
    if (bUnicode) return ChaineW(cl).pszGet();
    std::wstring s;
    // The step through unsigned char matters where char is signed: the byte E8 must widen to
    // U+00E8, not to a sign-extended value.
    for (const char* p = ChaineA(cl).pszGet(); *p != 0; ++p) s += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return s;
  }
  // The length comes from the binary itself, so zero bytes inside it are kept; a null data pointer
  // reads as an empty string.
  static std::string Octets(const CAny& cl) {
    if (cl.bEstNull()) return "<null>";
    EXPECT_EQ(cl.nGetTypeCode(), 28);
    const CKLBIN& b = Bin(cl);
    return b.pbyGet() != nullptr ? std::string(reinterpret_cast<const char*>(b.pbyGet()), static_cast<std::size_t>(b.nGetTaille()))
                                 : std::string();
  }
  // Declared before the corrector that takes its address, so it is constructed first and destroyed
  // last.
  CSqlErreur m_clErreur;
  CCorrecteurScripte m_clCorrecteur{&m_clErreur};
};

// A count of zero or below gives an empty text, not NULL. For SPLIT_PART parts count from 1: part
// 2 of "a,b,c" is "b", part 4 lies past the end and is empty, and part 0 is NULL. A separator of
// several characters matches as a whole.
TEST_F(FonctionChaine2, RepeatAndSplitPartGiveTheSameTextInBothWidths) {
  const struct {
    eOPEXPRESSION e;
    const wchar_t* pszTexte;
    // Null in the REPEAT rows, where the choice below never reads it.
    const char* pszSecond;
    int nTroisieme;  // REPEAT: the count
    const wchar_t* pszAttendu;
  } tabCas[] = {
      {kREPEAT, L"ab", nullptr, 3, L"ababab"},     {kREPEAT, L"ab", nullptr, 0, L""},
      {kREPEAT, L"ab", nullptr, -1, L""},          {kREPEAT, L"", nullptr, 5, L""},
      {kSPLIT_PART, L"a,b,c", ",", 2, L"b"},       {kSPLIT_PART, L"a,b,c", ",", 3, L"c"},
      {kSPLIT_PART, L"a,b,c", ",", 4, L""},        {kSPLIT_PART, L"a,b,c", ",", 0, L"<null>"},
      {kSPLIT_PART, L"a--b--c", "--", 2, L"b"},   {kSPLIT_PART, L"a,b", ",", 1, L"a"},
      {kSPLIT_PART, L"\u00e9,\u00e8", ",", 2, L"\u00e8"},
  };
  for (const bool bUnicode : {false, true}) {
    for (const auto& st : tabCas) {
      COpExpression* pcl = st.e == kREPEAT ? F(kREPEAT, Colonne(st.pszTexte, bUnicode), Lit(st.nTroisieme))
                                           : F(kSPLIT_PART, Colonne(st.pszTexte, bUnicode), LitA(st.pszSecond),
                                               Lit(st.nTroisieme));
      Tient(pcl);
      EXPECT_EQ(Texte(Evalue(pcl), bUnicode), st.pszAttendu) << st.nTroisieme << (bUnicode ? " (Unicode)" : " (ANSI)");
    }
  }
  EXPECT_TRUE(Evalue(Tient(F(kREPEAT, LitNull(), Lit(2)))).bEstNull());
  EXPECT_TRUE(Evalue(Tient(F(kREPEAT, LitA("a"), LitNull()))).bEstNull());
  EXPECT_TRUE(Evalue(Tient(F(kSPLIT_PART, LitA("a"), LitA(","), LitNull()))).bEstNull());
}

// A repeated text past the longest string is the allocation error, also for
// a count beyond 32 bits; never a wrapped short result.
TEST_F(FonctionChaine2, RepeatPastTheLongestStringIsTheAllocationError) {
  CAny cl;
  // 2147483648 copies of one character, one more than a signed 32-bit count can hold.
  EXPECT_THROW(Tient(F(kREPEAT, LitA("a"), Lit(AnyEntier(9, 1ull << 31))))->Evalue(&cl), std::bad_alloc);
  // 4 times 0x40000000 is 2^32, which is 0 in 32 bits: a wrapped product would pass for an empty
  // text.
  EXPECT_THROW(Tient(F(kREPEAT, LitA("abcd"), Lit(0x40000000)))->Evalue(&cl), std::bad_alloc);
  // 536870912 wide characters, a quarter of the first case's count, are already too many.
  EXPECT_THROW(Tient(F(kREPEAT, Colonne(L"ab", true), Lit(0x10000000)))->Evalue(&cl), std::bad_alloc);
}

TEST_F(FonctionChaine2, TypesAndSizes) {
  COpExpression* pcl = Tient(F(kREPEAT, Colonne(L"abc", false), Lit(3)));
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 2u);
  // Column size 10 times the constant count 3 is 30; the last argument set to 1 adds one more
  // character.
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 0), 30);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 31);
  // With a count read from a column the length has no bound beforehand, so the type changes: 40
  // for Unicode, 29 for ANSI, instead of the sized type 2 above.
  EXPECT_EQ(Tient(F(kREPEAT, Colonne(L"abc", true), Col(L"N", 4)))->eGetTypeQB(nullptr, &m_clCommande, nullptr), 40u);
  EXPECT_EQ(Tient(F(kREPEAT, Colonne(L"abc", false), Col(L"N", 4)))->eGetTypeQB(nullptr, &m_clCommande, nullptr), 29u);
  EXPECT_EQ(Tient(F(kCONVERT_USING, Colonne(L"abc", false), LitA("utf8")))->eGetTypeQB(nullptr, &m_clCommande, nullptr),
            30u);
  EXPECT_EQ(Tient(F(kCONVERT_USING, Colonne(L"abc", false), LitA("utf8")))->vwGetKLType(nullptr), 28);
}

// Case, hyphens and underscores do not count, so the three spellings of UTF-8 agree. An unknown
// name gives 0, which serves as the failure value; "abc" is a known name, not a filler.
TEST_F(FonctionChaine2, CodePageNamesAreNormalised) {
  const struct {
    const char* pszNom;
    unsigned nCodePage;
  } tabCas[] = {
      {"UTF-8", 65001}, {"utf_8", 65001},   {"Utf8", 65001},        {"koi8u", 21866}, {"KOI8-R", 20866},
      {"ISO-8859-15", 28605}, {"latin1", 28591}, {"windows-1252", 1252}, {"abc", 1258},  {"zht16mswin950", 950},
      {"utf9", 0},      {"", 0},           {"-", 0},
  };
  for (const auto& st : tabCas) EXPECT_EQ(CFonctionChaine2::s_nCodePage(st.pszNom), st.nCodePage) << st.pszNom;
}

// CONVERT re-encodes: from the current code page, from Unicode for Unicode
// text, or between the two pages named.
TEST_F(FonctionChaine2, ConvertReEncodesIntoTheTargetCodePage) {
  CFakeInfoLocale clLocale;
  // Declared after the locale it points to, so the scope ends before the locale is destroyed.
  CInfoLocaleScope clScope(&clLocale);
  // The USING cases over 8-bit text depend on this page: only there does the byte E9 stand for
  // U+00E9, which UTF-8 writes as C3 A9.
  ASSERT_EQ(STR_nGetCurrentCodePage(), 1252);
  EXPECT_EQ(Octets(Evalue(Tient(F(kCONVERT_USING, LitA("\xE9"), LitA("utf8"))))), "\xC3\xA9");
  EXPECT_EQ(Octets(Evalue(Tient(F(kCONVERT_USING, Colonne(L"\u00e9", true), LitA("UTF-8"))))), "\xC3\xA9");
  // U+0404 does not exist in page 1252, so the byte B4 can come out only if the text goes straight
  // from Unicode to the target.
  EXPECT_EQ(Octets(Evalue(Tient(F(kCONVERT_USING, Colonne(L"\u0404", true), LitA("koi8u"))))), "\xB4");
  // The three-operand form names the source page before the target; the next case swaps them and
  // gets the single byte back.
  EXPECT_EQ(Octets(Evalue(Tient(F(kCONVERT, LitA("\xE9"), LitA("latin1"), LitA("utf8"))))), "\xC3\xA9");
  EXPECT_EQ(Octets(Evalue(Tient(F(kCONVERT, LitA("\xC3\xA9"), LitA("utf8"), LitA("latin1"))))), "\xE9");
  EXPECT_EQ(Octets(Evalue(Tient(F(kCONVERT_USING, LitNull(), LitA("utf8"))))), "<null>");
}

// An unknown name: error 79 at the check when a literal gives it, 28000020
// at evaluation when it is computed.
TEST_F(FonctionChaine2, UnknownCodePagesFailTheCheckOrTheEvaluation) {
  EXPECT_TRUE(Tient(F(kCONVERT_USING, Colonne(L"x", false), LitA("utf8")))->bVerifie(&m_clCorrecteur, 0));
  EXPECT_FALSE(Tient(F(kCONVERT_USING, Colonne(L"x", false), LitA("nowhere")))->bVerifie(&m_clCorrecteur, 0));
  EXPECT_EQ(m_clErreur.nGetEntree(), 79);
  // A fresh error object, so the 79 read below cannot be the one left by the previous failure.
  CSqlErreur clErreur;
  CCorrecteurScripte clCorrecteur(&clErreur);
  EXPECT_FALSE(Tient(F(kCONVERT, Colonne(L"x", false), LitA("utf8"), LitA("ebcdic9")))->bVerifie(&clCorrecteur, 0));
  EXPECT_EQ(clErreur.nGetEntree(), 79);
  // A name held by a column is unknown until the row is read, so the failure moves to evaluation
  // and its message quotes the name.
  COpColonneTest* pclNom = Col(L"N", 2);
  pclNom->m_clValeur = AnyTexte(CXYString<char>("nowhere"));
  COpExpression* pcl = Tient(F(kCONVERT_USING, LitA("x"), pclNom));
  const STErreurDe st = stErreurDe([&] { Evalue(pcl); });
  EXPECT_EQ(st.nCode, 28000020u);
  EXPECT_NE(st.sMessage.find(L"nowhere"), std::wstring::npos);
}

TEST_F(FonctionChaine2, TextsAndCopies) {
  // Each call makes a new leaf, so a tree that uses X twice holds two separate nodes.
  auto X = [this] { return new CFeuilleNommeeChaine2(L"X", &m_clCommande); };
  auto Y = [this] { return new CFeuilleNommeeChaine2(L"Y", &m_clCommande); };
  CXYString<wchar_t> s;
  Tient(F(kCONVERT_USING, X(), Y()))->vbGetSQL(&s, nullptr);
  EXPECT_EQ(std::wstring(s.pszGet()), std::wstring(COpExpression::s_pszTexte(kCONVERT_USING)) + L"(X USING Y )");
  CXYString<wchar_t> s3;
  Tient(F(kSPLIT_PART, X(), Y(), X()))->vbGetSQL(&s3, nullptr);
  EXPECT_EQ(std::wstring(s3.pszGet()), std::wstring(COpExpression::s_pszTexte(kSPLIT_PART)) + L"(X,Y,X )");
  CXYString<wchar_t> sNorme;
  CTabValParser clValeurs;
  Tient(F(kREPEAT, X(), Y()))->vxNormalize(&sNorme, &clValeurs);
  // The normal form starts with a space, which the SQL text does not.
  EXPECT_EQ(std::wstring(sNorme.pszGet()), L" " + std::wstring(COpExpression::s_pszTexte(kREPEAT)) + L"(X,Y )");

  COpExpression* pcl = Tient(F(kSPLIT_PART, LitA("a,b"), LitA(","), Lit(2)));
  COpExpression* pclDouble = Tient(pcl->Duplique(0, 0));
  EXPECT_TRUE(*pclDouble == *pcl);
  EXPECT_EQ(Texte(Evalue(pclDouble), false), L"b");
  // Differs from the first node in the part number alone, so equality must compare the third
  // operand too.
  EXPECT_FALSE(*Tient(F(kSPLIT_PART, LitA("a,b"), LitA(","), Lit(1))) == *pcl);
  CHashTableBounce clCopies(7);
  // The hash and compare functions are set before the table is handed to the copy, which receives
  // it as its record of copies.
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  COpExpression* pclCopie = pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  Tient(pclCopie);
  // Getting "b" again needs all three operands to have come through the copy.
  EXPECT_EQ(Texte(Evalue(pclCopie), false), L"b");
}

}  // namespace
}  // namespace vj::test
