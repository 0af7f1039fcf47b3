// Lengths, positions, PATINDEX and FIND_IN_SET in both widths; folding,
// NULLs read per row, texts, copies.
#include "sql/functions/CFonctionChaineTaillePosition.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ArbresSQL.h"
#include "util/any/CTabValParser.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

constexpr eOPEXPRESSION kLENGTH = 54, kLEN = 55, kINSTR = 56, kPATINDEX = 57, kOCTET_LENGTH = 79, kPOSITION = 89,
                        kFIND_IN_SET = 148;
constexpr long long kNULL = -1;

class CFeuilleNommeePosition final : public COpExpression {
 public:
  CFeuilleNommeePosition(const wchar_t* psz, ICommandeForOp* pi) : COpExpression(op::kCOLONNE, nullptr, nullptr, pi), m_s(psz) {
    m_eTypeQB = 2;
  }
  bool vbConstant(signed char) const override { return false; }
  bool vbGetSQL(CXYString<wchar_t>* pcl, IDataAccess*) override {
    pcl->nConcat(m_s.c_str(), static_cast<int>(m_s.size()));
    return true;
  }
  void vxNormalize(CXYString<wchar_t>* pcl, CTabValParser*) const override {
    pcl->nConcat(m_s.c_str(), static_cast<int>(m_s.size()));
  }
  std::wstring m_s;
};

class FonctionChaineTaillePosition : public CTestArbresSQL {
 protected:
  COpExpression* LitA(const char* psz) { return Lit(AnyTexte(CXYString<char>(psz))); }
  // A text column, ANSI (2) or Unicode (39), holding the 8-bit text (read
  // as Windows-1252 for the Unicode one).
  COpColonneTest* Colonne(const char* psz, bool bUnicode, const wchar_t* pszNom = L"S") {
    COpColonneTest* pcl = Col(pszNom, bUnicode ? 39 : 2);
    if (bUnicode) {
      std::wstring s;
      for (const char* p = psz; *p != 0; ++p) s += static_cast<wchar_t>(static_cast<unsigned char>(*p));
      pcl->m_clValeur = AnyTexte(CXYString<wchar_t>(s.c_str()));
    } else {
      pcl->m_clValeur = AnyTexte(CXYString<char>(psz));
    }
    return pcl;
  }
  CFonctionChaineTaillePosition* F(eOPEXPRESSION e, COpExpression* a, COpExpression* b = nullptr,
                                   COpExpression* c = nullptr, COpExpression* d = nullptr) {
    return new CFonctionChaineTaillePosition(e, a, b, c, d, &m_clCommande);
  }
  // The result, kNULL for NULL; checks the type.
  long long Resultat(COpExpression* pcl) {
    CAny cl = Evalue(pcl);
    EXPECT_EQ(cl.nGetTypeCode(), 4);
    if (cl.bEstNull()) return kNULL;
    long long n = 0;
    EXPECT_EQ(cl.nGetINT_64(&n), 0);
    CAny* pclKept = pcl->pclGetValeur();
    EXPECT_TRUE(pclKept != nullptr && pclKept->nGetType() == cl.nGetType());
    return n;
  }
  std::wstring SQL(COpExpression* pcl) {
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
    return s.pszGet();
  }
};

// Every call on an ANSI and a Unicode text column gives the same number.
TEST_F(FonctionChaineTaillePosition, EveryCallGivesTheSameNumberInBothWidths) {
  struct stCas {
    eOPEXPRESSION e;
    const char* pszTexte;
    const char* pszSecond;  // null: none; "\x01": a NULL
    int nDebut;             // 0: none
    int nOccurrence;        // 0: none
    long long nAttendu;
  };
  const stCas tabCas[] = {
      {kLENGTH, "abc  ", nullptr, 0, 0, 5},
      {kLEN, "abc  ", nullptr, 0, 0, 5},
      {kLENGTH, "", nullptr, 0, 0, 0},
      {kINSTR, "abcabc", "bc", 0, 0, 2},
      {kINSTR, "abcabc", "bc", 3, 0, 5},
      {kINSTR, "abcabc", "bc", 1, 2, 5},
      {kINSTR, "aaa", "aa", 1, 2, 2},
      {kINSTR, "abc", "x", 0, 0, 0},
      {kINSTR, "abc", "b", -5, 0, 2},
      {kINSTR, "abc", "b", 4, 0, 0},
      {kINSTR, "abc", "", 2, 0, 2},
      {kINSTR, "abc", "b", 1, -3, 2},
      {kINSTR, "abc", "\x01", 0, 0, kNULL},
      {kPOSITION, "abcabc", "c", 4, 0, 6},
      {kPOSITION, "abc", "b", 0, 0, 2},
      {kFIND_IN_SET, "a,b,c", "b", 0, 0, 2},
      {kFIND_IN_SET, "a,b,c", "d", 0, 0, 0},
      {kFIND_IN_SET, "a, b", "b", 0, 0, 0},
      {kFIND_IN_SET, "", "", 0, 0, 1},
      {kFIND_IN_SET, "a,,b", "", 0, 0, 2},
      {kFIND_IN_SET, "a", "\x01", 0, 0, kNULL},
      {kFIND_IN_SET, "a,b", "B", 0, 0, 0},
      {kPATINDEX, "abc", "%b%", 0, 0, 2},
      {kPATINDEX, "abc", "a%", 0, 0, 1},
      {kPATINDEX, "abc", "b%", 0, 0, 0},
      {kPATINDEX, "abc", "abc", 0, 0, 1},
      {kPATINDEX, "abc", "%", 0, 0, 1},
      {kPATINDEX, "", "", 0, 0, 1},
      {kPATINDEX, "a", "", 0, 0, 0},
      {kPATINDEX, "abcabc", "%c", 0, 0, 3},
      {kPATINDEX, "a[b]c", "%[b]%", 0, 0, 2},
      {kPATINDEX, "abc", "%[b]%", 0, 0, 0},
      {kPATINDEX, "a.b", "%.%", 0, 0, 2},
      {kPATINDEX, "ab", "%.%", 0, 0, 0},
      {kPATINDEX, "abcd", "%b_d%", 0, 0, 2},
      {kPATINDEX, "50%", "%\\%%", 0, 0, 3},
      {kPATINDEX, "abc", "%B%", 0, 0, 0},
      {kPATINDEX, "a[b", "%\\[%", 0, 0, 0},
      {kPATINDEX, "abc", "\x01", 0, 0, kNULL},
  };
  for (const bool bUnicode : {false, true}) {
    for (const stCas& st : tabCas) {
      COpExpression* pclSecond = st.pszSecond == nullptr                 ? nullptr
                                 : std::string(st.pszSecond) == "\x01" ? LitNull()
                                                                         : LitA(st.pszSecond);
      COpExpression* pcl = Tient(F(st.e, Colonne(st.pszTexte, bUnicode), pclSecond,
                                   st.nDebut != 0 ? Lit(st.nDebut) : nullptr,
                                   st.nOccurrence != 0 ? Lit(st.nOccurrence) : nullptr));
      EXPECT_EQ(Resultat(pcl), st.nAttendu) << SQL(pcl).c_str() << (bUnicode ? " (Unicode)" : " (ANSI)");
    }
  }
}

// Unicode text counts characters: two bytes each for OCTET_LENGTH, one
// position for PATINDEX whatever its UTF-8 length; 8-bit text counts bytes.
TEST_F(FonctionChaineTaillePosition, UnicodeTextCountsCharacters) {
  COpColonneTest* pclTrois = Col(L"U", 39);
  pclTrois->m_clValeur = AnyTexte(L"\u00e9\u4e2dz");
  EXPECT_EQ(Resultat(Tient(F(kOCTET_LENGTH, pclTrois))), 6);
  EXPECT_EQ(Resultat(Tient(F(kLENGTH, Colonne("abc", false)))), 3);
  EXPECT_EQ(Resultat(Tient(F(kOCTET_LENGTH, Colonne("abc", false)))), 3);
  EXPECT_EQ(Resultat(Tient(F(kPATINDEX, Colonne("a\xE9", true), LitA("%\xE9%")))), 2);
  COpColonneTest* pclLarge = Col(L"U", 39);
  pclLarge->m_clValeur = AnyTexte(L"\u4e2d\u00e9b");
  EXPECT_EQ(Resultat(Tient(F(kPATINDEX, pclLarge, LitA("%b%")))), 3);
  // A Unicode pattern over 8-bit text matches on UTF-8 and counts characters.
  EXPECT_EQ(Resultat(Tient(F(kPATINDEX, Colonne("\xE9\xE9z", false), Lit(AnyTexte(L"%z%"))))), 3);
  EXPECT_EQ(Resultat(Tient(F(kPATINDEX, Colonne("\xE9\xE9z", false), LitA("%z%")))), 3);
}

// FIND_IN_SET ignores case when the list's key type says so.
TEST_F(FonctionChaineTaillePosition, FindInSetIgnoresCaseByTheListsKeyType) {
  for (const bool bUnicode : {false, true}) {
    COpColonneTest* pclListe = Colonne("a,b", bUnicode);
    COpExpression* pcl = Tient(F(kFIND_IN_SET, pclListe, LitA("B")));
    EXPECT_EQ(Resultat(pcl), 0);
    pclListe->m_wCle = 0x80;
    EXPECT_EQ(Resultat(pcl), 2);
  }
}

// A start read per row that is NULL or does not read as a number gives
// NULL for that row only.
TEST_F(FonctionChaineTaillePosition, AnUnreadableStartGivesNullForItsRowOnly) {
  COpColonneTest* pclDebut = Col(L"D", 4);
  COpExpression* pcl = Tient(F(kINSTR, Colonne("abcabc", false), LitA("bc"), pclDebut));
  pclDebut->m_clValeur = AnyEntier32(3);
  EXPECT_EQ(Resultat(pcl), 5);
  pclDebut->m_clValeur = CAny();
  EXPECT_EQ(Resultat(pcl), kNULL);
  pclDebut->m_clValeur = AnyEntier32(1);
  EXPECT_EQ(Resultat(pcl), 2);
  pclDebut->m_clValeur.SetNull(true);
  EXPECT_EQ(Resultat(pcl), kNULL);
  // A NULL constant start is kept, and the call gives NULL.
  COpExpression* pclNull = Tient(F(kINSTR, Colonne("abc", false), LitA("b"), LitNull()));
  EXPECT_EQ(Resultat(pclNull), kNULL);
  EXPECT_NE(SQL(pclNull).find(L"NULL"), std::wstring::npos);
}

// Texts: INSTR always with four arguments, POSITION with three, the item
// and the pattern first.
TEST_F(FonctionChaineTaillePosition, TextsWriteEveryArgument) {
  auto X = [this] { return new CFeuilleNommeePosition(L"X", &m_clCommande); };
  auto Y = [this] { return new CFeuilleNommeePosition(L"Y", &m_clCommande); };
  EXPECT_EQ(SQL(Tient(F(kINSTR, X(), Y()))), L"INSTR(X, Y, 1, 1) ");
  EXPECT_EQ(SQL(Tient(F(kINSTR, X(), Y(), Lit(0), Y()))), L"INSTR(X, Y, 1, Y) ");
  EXPECT_EQ(SQL(Tient(F(kPOSITION, X(), Y()))), L"POSITION(Y IN X, 1) ");
  EXPECT_EQ(SQL(Tient(F(kPATINDEX, X(), Y()))), L"PATINDEX(Y, X) ");
  EXPECT_EQ(SQL(Tient(F(kFIND_IN_SET, X(), Y()))), L"FIND_IN_SET(Y, X) ");
  EXPECT_EQ(SQL(Tient(F(kLEN, X()))), L"LEN(X) ");
  CXYString<wchar_t> s;
  CTabValParser clValeurs;
  Tient(F(kINSTR, X(), nullptr, Lit(2)))->vxNormalize(&s, &clValeurs);
  EXPECT_STREQ(s.pszGet(), L"INSTR(X, , 2, 1) ");
}

// Duplicates and context copies keep the folded second value, the start
// and the occurrence; equality tells different starts apart.
TEST_F(FonctionChaineTaillePosition, DuplicatesAndCopiesKeepTheFoldedArguments) {
  CFonctionChaineTaillePosition* pcl = Tient(F(kINSTR, LitA("abcabc"), LitA("bc"), Lit(3)));
  EXPECT_TRUE(pcl->bSecondReplie());
  EXPECT_EQ(pcl->nGetVal1(), 3);
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 26u);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 4);
  COpExpression* pclDouble = Tient(pcl->Duplique(0, 0));
  EXPECT_TRUE(*pclDouble == *pcl);
  EXPECT_EQ(Resultat(pclDouble), 5);
  EXPECT_FALSE(*static_cast<COpExpression*>(Tient(F(kINSTR, LitA("abcabc"), LitA("bc"), Lit(2)))) == *pcl);
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  COpExpression* pclCopie = pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  Tient(pclCopie);
  EXPECT_EQ(Resultat(pclCopie), 5);
  EXPECT_TRUE(pcl->vbConstant(1));
}

// The translated expressions of PATINDEX patterns.
TEST_F(FonctionChaineTaillePosition, PatternsBecomeWholeTextExpressions) {
  const struct {
    const char* pszMotif;
    const char* pszExpression;
  } tabCas[] = {
      {"%b_", ".*b."}, {"a[b]", "a[[]b[]]"}, {"1+2.*(x)", "1[+]2[.][*][(]x[)]"}, {"\\%\\_", "\\%\\_"},
      {"a\\", "a\\"},  {"?{|}^$", "?{|}^$"},
  };
  for (const auto& st : tabCas)
    EXPECT_EQ(CFonctionChaineTaillePosition::s_sExpressionPatIndex(st.pszMotif), st.pszExpression) << st.pszMotif;
}

}  // namespace
}  // namespace vj::test
