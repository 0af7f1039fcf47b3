// The functions that cut, trim, pad, replace, translate, overlay and join
// texts: evaluation in both widths, folding, SQL text and normal form.
#include "sql/functions/CFonctionChaineExtraction.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "sql/functions/CParameterList.h"
#include "sql/module/CGestionErreur.h"
#include "tests/support/ArbresSQL.h"
#include "util/any/CTabValParser.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

constexpr eOPEXPRESSION kLEFT = 42, kRIGHT = 43, kSUBSTR = 50, kSUBSTRING = 51, kLTRIM = 52, kTRIM_BOTH = 81,
                        kTRIM_LEADING = 82, kREPLACE = 84, kTRANSLATE = 85, kLPAD = 86, kCONCAT = 88, kOVERLAY = 147,
                        kCONCAT_OP = 149, kSUBSTRING_FROM = 76;

// A leaf that writes its name as its SQL text and its normal form.
class CFeuilleNommee final : public COpExpression {
 public:
  CFeuilleNommee(const wchar_t* psz, ICommandeForOp* pi) : COpExpression(op::kCOLONNE, nullptr, nullptr, pi), m_s(psz) {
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

// A leaf whose check fails.
class CFeuilleRefusee final : public COpExpression {
 public:
  explicit CFeuilleRefusee(ICommandeForOp* pi) : COpExpression(op::kCOLONNE, nullptr, nullptr, pi) { m_eTypeQB = 2; }
  bool bVerifie(CCorrecteurSql*, signed char) override { return false; }
  bool vbConstant(signed char) const override { return false; }
};

class FonctionChaineExtraction : public CTestArbresSQL {
 public:
  ICommandeForOp* Cmd() { return &m_clCommande; }
  using CTestArbresSQL::Lit;
  using CTestArbresSQL::LitNull;
  using Appel = std::function<COpExpression*(FonctionChaineExtraction&, COpExpression*)>;

  COpExpression* LitA(const char* psz) { return Lit(AnyTexte(CXYString<char>(psz))); }
  CFonctionChaineExtraction* F(eOPEXPRESSION e, COpExpression* a, COpExpression* b, COpExpression* c = nullptr,
                               COpExpression* d = nullptr) {
    return new CFonctionChaineExtraction(e, a, b, c, d, &m_clCommande);
  }
  // The column S holding the text, ANSI (type 2) or Unicode (type 39).
  COpColonneTest* Colonne(const char* psz, bool bUnicode) {
    COpColonneTest* pcl = Col(L"S", bUnicode ? 39 : 2);
    pcl->m_nTaille = 10;
    if (bUnicode) {
      const std::string s(psz);
      pcl->m_clValeur = AnyTexte(CXYString<wchar_t>(std::wstring(s.begin(), s.end()).c_str()));
    } else {
      pcl->m_clValeur = AnyTexte(CXYString<char>(psz));
    }
    return pcl;
  }
  // The result as 8-bit text, "<null>" for NULL; checks the width.
  static std::string Texte(const CAny& cl, bool bUnicode) {
    if (cl.bEstNull()) return "<null>";
    EXPECT_EQ(cl.nGetTypeCode(), bUnicode ? 16 : 19);
    CAny c(cl);
    CXYString<char> s;
    c.__nFillString(&s, nullptr);
    return std::string(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
  }
  std::wstring SQL(COpExpression* pcl) {
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
    return s.pszGet();
  }
  std::wstring Normal(COpExpression* pcl) {
    CXYString<wchar_t> s;
    CTabValParser clValeurs;
    pcl->vxNormalize(&s, &clValeurs);
    return s.pszGet();
  }
};

// Every call on an ANSI and on a Unicode column gives the same characters,
// in the column's width.
TEST_F(FonctionChaineExtraction, EveryCallGivesTheSameAnswerOnAnsiAndUnicodeColumns) {
  std::string sLong, sLongAttendu;
  for (int i = 0; i < 50; ++i) {
    sLong += "abcb";
    sLongAttendu += "axcx";
  }
  struct stCas {
    const char* pszColonne;
    Appel fAppel;
    std::string sAttendu;
  };
  const stCas tabCas[] = {
      {"abcdef", [](auto& t, auto* s) { return t.F(kLEFT, s, t.Lit(0)); }, ""},
      {"abcdef", [](auto& t, auto* s) { return t.F(kLEFT, s, t.Lit(-2)); }, ""},
      {"abcdef", [](auto& t, auto* s) { return t.F(kLEFT, s, t.Lit(3)); }, "abc"},
      {"abcdef", [](auto& t, auto* s) { return t.F(kLEFT, s, t.Lit(9)); }, "abcdef"},
      {"abcdef", [](auto& t, auto* s) { return t.F(kRIGHT, s, t.Lit(2)); }, "ef"},
      {"abcdef", [](auto& t, auto* s) { return t.F(kSUBSTRING, s, t.Lit(0), t.Lit(3)); }, "abc"},
      {"abcdef", [](auto& t, auto* s) { return t.F(kSUBSTRING, s, t.Lit(1), t.Lit(3)); }, "abc"},
      {"abcdef", [](auto& t, auto* s) { return t.F(kSUBSTRING_FROM, s, t.Lit(2), t.Lit(3)); }, "bcd"},
      {"abcdef", [](auto& t, auto* s) { return t.F(kSUBSTR, s, t.Lit(-2), t.Lit(1)); }, "e"},
      {"abcdef", [](auto& t, auto* s) { return t.F(kSUBSTR, s, t.Lit(-2)); }, "ef"},
      {"abcdef", [](auto& t, auto* s) { return t.F(kSUBSTR, s, t.Lit(7)); }, ""},
      {"abcdef", [](auto& t, auto* s) { return t.F(kSUBSTR, s, t.Lit(-9)); }, ""},
      {"abcdef", [](auto& t, auto* s) { return t.F(kSUBSTRING, s, t.Lit(2), t.Lit(0)); }, ""},
      {"abcdef", [](auto& t, auto* s) { return t.F(kSUBSTR, s, t.LitNull()); }, "<null>"},
      {"abcdef", [](auto& t, auto* s) { return t.F(kLEFT, s, t.LitNull()); }, "<null>"},
      {"xxyab", [](auto& t, auto* s) { return t.F(kLTRIM, s, t.LitA("xy")); }, "ab"},
      {"  ab ", [](auto& t, auto* s) { return t.F(kLTRIM, s, nullptr); }, "ab "},
      {"ababcab", [](auto& t, auto* s) { return t.F(kTRIM_BOTH, s, t.LitA("ab")); }, "c"},
      {"xyxy", [](auto& t, auto* s) { return t.F(kTRIM_BOTH, s, t.LitA("xy")); }, ""},
      {"aab", [](auto& t, auto* s) { return t.F(kTRIM_LEADING, s, t.LitA("ab")); }, "aab"},
      {"aaa", [](auto& t, auto* s) { return t.F(kREPLACE, s, t.LitA("aa"), t.LitA("b")); }, "ba"},
      {"axbxc", [](auto& t, auto* s) { return t.F(kREPLACE, s, t.LitA("x")); }, "abc"},
      {"abcb", [](auto& t, auto* s) { return t.F(kTRANSLATE, s, t.LitA("bb"), t.LitA("xy")); }, "axcx"},
      {"abc", [](auto& t, auto* s) { return t.F(kTRANSLATE, s, t.LitA("abc"), t.LitA("x")); }, "x"},
      // 200 characters and 12 to map: the hash table's road.
      {sLong.c_str(), [](auto& t, auto* s) { return t.F(kTRANSLATE, s, t.LitA("bbzyxwvutsrq"), t.LitA("xy")); },
       sLongAttendu},
      {"abc", [](auto& t, auto* s) { return t.F(kLPAD, s, t.Lit(8), t.LitA("xy")); }, "xyxyxabc"},
      {"abc", [](auto& t, auto* s) { return t.F(87, s, t.Lit(8), t.LitA("xy")); }, "abcxyxyx"},
      {"abcdef", [](auto& t, auto* s) { return t.F(kLPAD, s, t.Lit(3), t.LitA("x")); }, "abc"},
      {"ab", [](auto& t, auto* s) { return t.F(kLPAD, s, t.Lit(4), t.LitA("")); }, "  ab"},
      {"ab", [](auto& t, auto* s) { return t.F(kLPAD, s, t.Lit(0)); }, ""},
      {"a",
       [](auto& t, auto* s) {
         auto* pclListe = new CParameterList();
         pclListe->AddParameter(t.LitNull());
         pclListe->AddParameter(t.LitA("b"));
         return new CFonctionChaineExtraction(kCONCAT, s, pclListe, t.Cmd());
       },
       "<null>"},
      {"a",
       [](auto& t, auto* s) {
         auto* pclListe = new CParameterList();
         pclListe->AddParameter(t.LitA("b"));
         pclListe->AddParameter(t.LitA("c"));
         return new CFonctionChaineExtraction(kCONCAT, s, pclListe, t.Cmd());
       },
       "abc"},
      {"a", [](auto& t, auto* s) { return t.F(kCONCAT_OP, s, t.LitNull()); }, "<null>"},
      {"a", [](auto& t, auto* s) { return t.F(kCONCAT_OP, s, t.LitA("b")); }, "ab"},
      {"abcdef", [](auto& t, auto* s) { return t.F(kOVERLAY, s, t.LitA("xy"), t.Lit(3)); }, "abxyef"},
      {"abcdef", [](auto& t, auto* s) { return t.F(kOVERLAY, s, t.LitA("xy"), t.Lit(3), t.Lit(0)); }, "abxycdef"},
      {"abcdef", [](auto& t, auto* s) { return t.F(kOVERLAY, s, t.LitA("xy"), t.Lit(0)); }, "xycdef"},
      {"abc", [](auto& t, auto* s) { return t.F(kOVERLAY, s, t.LitA("xy"), t.Lit(10)); }, "abcxy"},
  };
  for (const bool bUnicode : {false, true}) {
    for (const stCas& st : tabCas) {
      COpExpression* pcl = Tient(st.fAppel(*this, Colonne(st.pszColonne, bUnicode)));
      EXPECT_EQ(Texte(Evalue(pcl), bUnicode), st.sAttendu)
          << SQL(pcl).size() << " on " << st.pszColonne << (bUnicode ? " (Unicode)" : " (ANSI)");
      // The column's own text is left as it was: the next row gives the same.
      EXPECT_EQ(Texte(Evalue(pcl), bUnicode), st.sAttendu) << "again on " << st.pszColonne;
    }
  }
}

// A count read per row that is NULL or does not read as a number gives NULL
// for that row only (not the previous row's count); the next row reads its
// own.
TEST_F(FonctionChaineExtraction, AnUnreadableCountGivesNullForItsRowOnly) {
  COpColonneTest* pclCompte = Col(L"N", 2);
  auto* pcl = Tient(F(kLEFT, Colonne("abcdef", false), pclCompte));
  pclCompte->m_clValeur = AnyEntier32(2);
  EXPECT_EQ(Texte(Evalue(pcl), false), "ab");
  pclCompte->m_clValeur = CAny();  // no value at all
  EXPECT_EQ(Texte(Evalue(pcl), false), "<null>");
  pclCompte->m_clValeur = AnyEntier32(3);
  EXPECT_EQ(Texte(Evalue(pcl), false), "abc");
  pclCompte->m_clValeur.SetNull(true);
  EXPECT_EQ(Texte(Evalue(pcl), false), "<null>");
  pclCompte->m_clValeur = AnyEntier32(4);
  EXPECT_EQ(Texte(Evalue(pcl), false), "abcd");
  EXPECT_EQ(pcl->nGetVal1(), 4);
}

// LPAD's room is counted in 64 bits: a length past the longest string is
// the allocation error, never a short result.
TEST_F(FonctionChaineExtraction, APadPastTheLongestStringIsTheAllocationError) {
  auto* pcl = Tient(F(kLPAD, Colonne("abc", true), Lit(0x40000000), LitA("x")));
  CAny cl;
  EXPECT_THROW(pcl->Evalue(&cl), std::bad_alloc);
  // A count beyond 32 bits is bounded, never wrapped.
  const CAny clGrand = AnyEntier(9, 3000000000ull);
  EXPECT_THROW(Tient(F(kLPAD, Colonne("abc", false), Lit(clGrand), LitA("x")))->Evalue(&cl), std::bad_alloc);
  EXPECT_EQ(Texte(Evalue(Tient(F(kLEFT, Colonne("abcdef", false), Lit(clGrand)))), false), "abcdef");
  EXPECT_EQ(Texte(Evalue(Tient(F(kSUBSTR, Colonne("abcdef", false), Lit(clGrand)))), false), "");
  EXPECT_EQ(Texte(Evalue(Tient(F(kSUBSTR, Colonne("abcdef", false), Lit(2), Lit(clGrand)))), false), "bcdef");
}

// Folded constants are written as numbers, kept operands as their text, a
// NULL count as the NULL it was.
TEST_F(FonctionChaineExtraction, TextsWriteFoldedNumbersAndKeptOperands) {
  auto X = [this] { return new CFeuilleNommee(L"X", &m_clCommande); };
  auto Y = [this] { return new CFeuilleNommee(L"Y", &m_clCommande); };
  COpExpression* pcl = Tient(F(kLEFT, X(), Lit(3)));
  EXPECT_EQ(SQL(pcl), L"LEFT(X,3) ");
  EXPECT_EQ(Normal(pcl), L" LEFT(X,3)");
  EXPECT_EQ(SQL(Tient(F(kLPAD, X(), Lit(10)))), L"LPAD(X,10,' ') ");
  EXPECT_EQ(SQL(Tient(F(kCONCAT_OP, X(), Y()))), L"( X|| Y) ");
  EXPECT_EQ(Normal(Tient(F(kCONCAT_OP, X(), Y()))), L" (X ||Y )");
  EXPECT_EQ(SQL(Tient(F(kSUBSTRING_FROM, X(), Lit(2), Lit(3)))), L"SUBSTRING(X FROM 2 FOR 3) ");
  EXPECT_EQ(SQL(Tient(F(kSUBSTR, X(), Y()))), L"SUBSTR(X,Y) ");
  EXPECT_EQ(SQL(Tient(F(kTRIM_LEADING, X(), Y()))), L"TRIM(LEADING Y FROM X) ");
  EXPECT_EQ(SQL(Tient(F(kLTRIM, X(), nullptr))), L"LTRIM(X) ");
  EXPECT_EQ(SQL(Tient(F(80, X(), Y()))), L"TRIM(X, Y) ");
  EXPECT_EQ(SQL(Tient(F(kOVERLAY, X(), Y(), Lit(2), Lit(3)))), L"OVERLAY(X PLACING Y FROM 2 FOR  3) ");
  EXPECT_EQ(SQL(Tient(F(kOVERLAY, X(), Y(), Lit(2)))), L"OVERLAY(X PLACING Y FROM 2) ");
  EXPECT_EQ(SQL(Tient(F(kREPLACE, X(), Y()))), L"REPLACE(X,Y) ");
  auto* pclListe = new CParameterList();
  pclListe->AddParameter(Y());
  pclListe->AddParameter(X());
  EXPECT_EQ(SQL(Tient(new CFonctionChaineExtraction(kCONCAT, X(), pclListe, &m_clCommande))), L"CONCAT(X,Y,X) ");
  const std::wstring sNull = SQL(Tient(F(kLEFT, X(), LitNull())));
  EXPECT_NE(sNull.find(L"NULL"), std::wstring::npos) << sNull;
  EXPECT_EQ(sNull.find(L"-1"), std::wstring::npos) << sNull;
}

// Folding and the result types and sizes it decides.
TEST_F(FonctionChaineExtraction, FoldedCountsDecideTypesAndSizes) {
  COpExpression* pcl = Tient(F(kLEFT, Colonne("abc", true), Lit(3)));
  EXPECT_EQ(pcl->pclGetOperande2(), nullptr);
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 39u);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), 16);
  COpExpression* pclKept = Tient(F(kLEFT, Colonne("abc", false), Col(L"N", 4)));
  EXPECT_NE(pclKept->pclGetOperande2(), nullptr);
  EXPECT_EQ(pclKept->eGetTypeQB(nullptr, &m_clCommande, nullptr), 2u);
  EXPECT_EQ(Tient(F(kSUBSTR, Colonne("abc", false), Lit(2), Lit(5)))->nGetTaillePhysique(nullptr, &m_clCommande,
                                                                                           nullptr, 0),
            5);
  EXPECT_EQ(Tient(F(kREPLACE, Colonne("abc", false), LitA("a")))->eGetTypeQB(nullptr, &m_clCommande, nullptr), 29u);
  EXPECT_EQ(Tient(F(kCONCAT_OP, Colonne("abc", false), Colonne("abc", true)))
                ->eGetTypeQB(nullptr, &m_clCommande, nullptr),
            39u);
}

// A folded count or length whose room would pass the longest string takes
// the room of the text it cuts (here the column's, terminator counted), as a
// count read per row does: the room of the count itself passed the 32-bit
// size of the result item, which then held no character (SUBSTRING(s, 1,
// 2147483647) gave the empty text). Counts within the longest string keep
// their own room.
TEST_F(FonctionChaineExtraction, AFoldedCountPastTheLongestStringTakesTheRoomOfItsText) {
  const struct {
    eOPEXPRESSION e;
    bool bUnicode;
    int nDebut;  // 0: LEFT and RIGHT, which take no start
    int nCompte;
    long nTaille;
  } tab[] = {
      {kLEFT, false, 0, 2147483647, 11},       {kRIGHT, true, 0, 2147483647, 12},
      {kLEFT, true, 0, 536870911, 12},         {kSUBSTRING, false, 1, 2147483647, 11},
      {kSUBSTR, true, 2, 536870911, 12},       {kSUBSTRING_FROM, false, 2, 2147483647, 11},
      {kSUBSTRING, true, 1, 536870906, 2147483628},
      {kLEFT, false, 0, 3, 4},
  };
  for (const auto& st : tab) {
    SCOPED_TRACE(testing::Message() << st.e << " " << st.bUnicode << " " << st.nCompte);
    COpExpression* pcl = st.nDebut == 0 ? Tient(F(st.e, Colonne("abc", st.bUnicode), Lit(st.nCompte)))
                                        : Tient(F(st.e, Colonne("abc", st.bUnicode), Lit(st.nDebut), Lit(st.nCompte)));
    EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 1), st.nTaille);
    EXPECT_EQ(Texte(Evalue(pcl), st.bUnicode), st.nDebut == 2 ? "bc" : "abc");
  }
}

// The texts CONCAT joins after its first, the replacement of REPLACE and
// the text OVERLAY places go into the result: a Unicode one makes the
// result Unicode (the memo 40), as either side of "||" does, and its
// characters outside the code page come through. The first text's width
// alone made them "?".
TEST_F(FonctionChaineExtraction, AUnicodeTextPutIntoTheResultMakesItUnicode) {
  const auto Omega = [this]() {
    COpColonneTest* pcl = Col(L"W", 39);
    pcl->m_nTaille = 10;
    pcl->m_clValeur = AnyTexte(CXYString<wchar_t>(L"\u03a9"));
    return pcl;
  };
  const struct {
    std::function<COpExpression*()> fAppel;
    u32 eType;
    const wchar_t* pszAttendu;  // null: the 8-bit "abc"-like result is not read here
  } tab[] = {
      {[&] {
         auto* pclListe = new CParameterList();
         pclListe->AddParameter(LitA("-"));
         pclListe->AddParameter(Omega());
         return new CFonctionChaineExtraction(kCONCAT, Colonne("abc", false), pclListe, Cmd());
       },
       40, L"abc-\u03a9"},
      {[&] { return F(kREPLACE, Colonne("abc", false), LitA("b"), Omega()); }, 40, L"a\u03a9c"},
      {[&] { return F(kOVERLAY, Colonne("abc", false), Omega(), Lit(2), Lit(1)); }, 40, L"a\u03a9c"},
      {[&] {
         auto* pclListe = new CParameterList();
         pclListe->AddParameter(LitA("d"));
         return new CFonctionChaineExtraction(kCONCAT, Colonne("abc", false), pclListe, Cmd());
       },
       29, nullptr},
      {[&] { return F(kREPLACE, Colonne("abc", false), Omega(), LitA("x")); }, 29, nullptr},
  };
  for (const auto& st : tab) {
    COpExpression* pcl = Tient(st.fAppel());
    EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), st.eType);
    if (st.pszAttendu == nullptr) continue;
    const CAny cl = Evalue(pcl);
    ASSERT_EQ(cl.nGetTypeCode(), 16);
    EXPECT_EQ(std::wstring(ChaineW(cl).pszGet()), st.pszAttendu);
  }
}

// The searched text of REPLACE and the characters TRANSLATE maps are read
// as they are over an 8-bit text: a Unicode character outside its code
// page occurs in no 8-bit text, where its 8-bit form ("?") matched the
// text's own "?"; replacement characters of TRANSLATE in Unicode make the
// result Unicode, as REPLACE's replacement does.
TEST_F(FonctionChaineExtraction, ASearchedUnicodeTextIsReadAsItIsOverAnEightBitText) {
  const auto W = [this](const wchar_t* psz) {
    COpColonneTest* pcl = Col(L"W", 39);
    pcl->m_nTaille = 10;
    pcl->m_clValeur = AnyTexte(CXYString<wchar_t>(psz));
    return pcl;
  };
  const struct {
    std::function<COpExpression*()> fAppel;
    bool bUnicode;
    const wchar_t* pszAttendu;
  } tab[] = {
      {[&] { return F(kREPLACE, Colonne("a?c", false), W(L"\u03a9"), LitA("x")); }, false, L"a?c"},
      {[&] { return F(kREPLACE, Colonne("a?c?", false), W(L"c\u03a9"), LitA("x")); }, false, L"a?c?"},
      {[&] { return F(kREPLACE, Colonne("a?c", false), W(L"?"), LitA("x")); }, false, L"axc"},
      {[&] { return F(kREPLACE, Colonne("caf\xe9", false), W(L"\u00e9"), LitA("e")); }, false, L"cafe"},
      {[&] { return F(kTRANSLATE, Colonne("a?c", false), W(L"\u03a9a"), LitA("xy")); }, false, L"y?c"},
      {[&] { return F(kTRANSLATE, Colonne("a?c", false), W(L"\u03a9"), LitA("")); }, false, L"a?c"},
      {[&] { return F(kTRANSLATE, Colonne("a?c", false), W(L"?\u03a9c"), LitA("xyz")); }, false, L"axz"},
      {[&] { return F(kTRANSLATE, Colonne("abc", false), LitA("b"), W(L"\u03a9")); }, true, L"a\u03a9c"},
      {[&] { return F(kTRANSLATE, Colonne("a?c", true), W(L"\u03a9?"), LitA("xy")); }, true, L"ayc"},
  };
  for (std::size_t i = 0; i < std::size(tab); ++i) {
    SCOPED_TRACE(i);
    COpExpression* pcl = Tient(tab[i].fAppel());
    const CAny cl = Evalue(pcl);
    ASSERT_FALSE(cl.bEstNull());
    if (tab[i].bUnicode) {
      ASSERT_EQ(cl.nGetTypeCode(), 16);
      EXPECT_EQ(std::wstring(ChaineW(cl).pszGet()), tab[i].pszAttendu);
    } else {
      EXPECT_EQ(cl.nGetTypeCode(), 19);
      CAny c(cl);
      CXYString<wchar_t> sW;
      c.__nFillString(&sW, nullptr);
      EXPECT_EQ(std::wstring(sW.pszGet() != nullptr ? sW.pszGet() : L""), tab[i].pszAttendu);
    }
  }
}

// A duplicate and a copy for another context carry the third and fourth
// operands and the list, and compute the same.
TEST_F(FonctionChaineExtraction, DuplicatesAndContextCopiesKeepEveryOperand) {
  COpColonneTest* pclPosition = Col(L"P", 4);
  pclPosition->m_clValeur = AnyEntier32(2);
  COpExpression* pcl = Tient(F(kOVERLAY, Colonne("abcdef", false), LitA("xy"), pclPosition, Lit(1)));
  EXPECT_EQ(Texte(Evalue(pcl), false), "axycdef");
  COpExpression* pclDouble = Tient(pcl->Duplique(0, 0));
  EXPECT_TRUE(*pclDouble == *pcl);
  EXPECT_EQ(Texte(Evalue(pclDouble), false), "axycdef");
  EXPECT_FALSE(*Tient(F(kOVERLAY, Colonne("abcdef", false), LitA("xy"), Col(L"P", 4), Lit(2))) == *pcl);
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  auto* pclCopie = static_cast<CFonctionChaineExtraction*>(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
  ASSERT_NE(pclCopie, nullptr);
  Tient(pclCopie);
  ASSERT_NE(pclCopie->pclGetOperande3(), nullptr);
  EXPECT_NE(pclCopie->pclGetOperande3(), static_cast<CFonctionChaineExtraction*>(pcl)->pclGetOperande3());
  EXPECT_EQ(pclCopie->nGetVal2(), 1);
  // Folded numbers and the list go with the copy.
  auto* pclListe = new CParameterList();
  pclListe->AddParameter(LitA("c"));
  COpExpression* pclConcat =
      Tient(F(kOVERLAY, new CFonctionChaineExtraction(kCONCAT, LitA("ab"), pclListe, &m_clCommande), LitA("xy"),
              Lit(2), Lit(1)));
  COpExpression* pclCopieConcat = pclConcat->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopieConcat, nullptr);
  Tient(pclCopieConcat);
  EXPECT_EQ(Texte(Evalue(pclCopieConcat), false), "axyc");
  // The walk reaches the kept position operand.
  unsigned int n = 0;
  int nOperandes = 0;
  while (pcl->vppclGetOperande(n) != nullptr) ++nOperandes;
  EXPECT_EQ(nOperandes, 3);
  EXPECT_FALSE(pcl->vbConstant(1));
  EXPECT_TRUE(Tient(F(kLEFT, LitA("abc"), Lit(2)))->vbConstant(1));
}

// The check reaches the third and fourth operands and the list, and is
// skipped for a statement the database server runs.
TEST_F(FonctionChaineExtraction, TheCheckReachesEveryOperand) {
  CSqlErreur clErreur;
  CCorrecteurScripte clCorrecteur(&clErreur);
  auto* pclListe = new CParameterList();
  pclListe->AddParameter(LitA("b"));
  pclListe->AddParameter(new CFeuilleRefusee(&m_clCommande));
  COpExpression* pclConcat = Tient(new CFonctionChaineExtraction(kCONCAT, LitA("a"), pclListe, &m_clCommande));
  EXPECT_FALSE(pclConcat->bVerifie(&clCorrecteur, 0));
  COpExpression* pclOverlay =
      Tient(F(kOVERLAY, Colonne("abc", false), LitA("x"), Lit(1), new CFeuilleRefusee(&m_clCommande)));
  EXPECT_FALSE(pclOverlay->bVerifie(&clCorrecteur, 0));
  COpExpression* pclBon = Tient(F(kOVERLAY, Colonne("abc", true), LitA("x"), Lit(1), Col(L"L", 4)));
  EXPECT_TRUE(pclBon->bVerifie(&clCorrecteur, 0));
  EXPECT_EQ(pclBon->eGetTypeQB(), 40u);
  m_clCommande.m_bServeur = true;
  EXPECT_TRUE(pclConcat->bVerifie(&clCorrecteur, 0));
}

}  // namespace
}  // namespace vj::test
