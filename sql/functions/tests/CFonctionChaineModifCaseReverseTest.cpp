// Case mapping and REVERSE in both widths: the locale asked for, INITCAP's
// words, types, sizes and texts.
#include "sql/functions/CFonctionChaineModifCaseReverse.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ArbresSQL.h"
#include "tests/support/ErreurDe.h"
#include "util/any/CTabValParser.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

constexpr eOPEXPRESSION kUPPER = 45, kLOWER = 46, kUCASE = 118, kLCASE = 119, kREVERSE = 122, kINITCAP = 145;

class FonctionChaineModifCaseReverse : public CTestArbresSQL {
 protected:
  CFonctionChaineModifCaseReverse* F(eOPEXPRESSION e, COpExpression* pcl, ICommandeForOp* pi = nullptr) {
    return new CFonctionChaineModifCaseReverse(e, pcl, pi != nullptr ? pi : &m_clCommande);
  }
  // A column holding the text: ANSI (2, 8-bit Windows-1252) or Unicode
  // (39, with the fixture's French locale unless another is given).
  COpColonneTest* Colonne(const std::wstring& s, bool bUnicode, ILocale* piLocale = nullptr) {
    COpColonneTest* pcl = Col(L"S", bUnicode ? 39 : 2);
    if (bUnicode) {
      pcl->m_clValeur = AnyTexte(CXYString<wchar_t>(s.c_str()));
      pcl->m_piCollateur = piLocale != nullptr ? piLocale : m_piCollateur;
    } else {
      std::string s8;
      for (wchar_t c : s) s8 += static_cast<char>(c);
      pcl->m_clValeur = AnyTexte(CXYString<char>(s8.c_str()));
    }
    return pcl;
  }
  static std::wstring Texte(const CAny& cl, bool bUnicode) {
    if (cl.bEstNull()) return L"<null>";
    EXPECT_EQ(cl.nGetTypeCode(), bUnicode ? 16 : 19);
    if (bUnicode) return ChaineW(cl).pszGet();
    std::wstring s;
    for (const char* p = ChaineA(cl).pszGet(); *p != 0; ++p) s += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return s;
  }
};

TEST_F(FonctionChaineModifCaseReverse, EveryKindGivesTheSameTextInBothWidths) {
  const struct {
    eOPEXPRESSION e;
    const wchar_t* pszTexte;
    const wchar_t* pszAttendu;
  } tabCas[] = {
      {kUPPER, L"abc", L"ABC"},
      {kUCASE, L"abc", L"ABC"},
      {kLOWER, L"AbC", L"abc"},
      {kLCASE, L"AbC", L"abc"},
      {kUPPER, L"\u00e9t\u00e9", L"\u00c9T\u00c9"},
      {kINITCAP, L"hello wORLD", L"Hello World"},
      {kINITCAP, L"jean-pierre o'neil", L"Jean-Pierre O'Neil"},
      {kINITCAP, L"1st place", L"1st Place"},
      {kINITCAP, L"\u00e9COLE", L"\u00c9cole"},
      {kINITCAP, L"", L""},
      {kREVERSE, L"abc", L"cba"},
      {kREVERSE, L"a", L"a"},
      {kREVERSE, L"", L""},
  };
  for (const bool bUnicode : {false, true}) {
    for (const auto& st : tabCas) {
      COpExpression* pcl = Tient(F(st.e, Colonne(st.pszTexte, bUnicode)));
      EXPECT_EQ(Texte(Evalue(pcl), bUnicode), st.pszAttendu)
          << COpExpression::s_pszTexte(st.e) << " of " << std::string(st.pszTexte, st.pszTexte + wcslen(st.pszTexte))
          << (bUnicode ? " (Unicode)" : " (ANSI)");
      // The column's own text is left as it was.
      EXPECT_EQ(Texte(Evalue(pcl), bUnicode), st.pszAttendu);
    }
  }
}

// Unicode text: full mappings may lengthen it, REVERSE reverses characters,
// the column's locale rules (a Turkish i becomes a dotted capital I).
TEST_F(FonctionChaineModifCaseReverse, UnicodeTextFollowsTheColumnsLocale) {
  EXPECT_EQ(Texte(Evalue(Tient(F(kINITCAP, Colonne(L"\u00dfa", true)))), true), L"SSa");
  EXPECT_EQ(Texte(Evalue(Tient(F(kREVERSE, Colonne(L"a\u4e2d\U0001F600b", true)))), true), L"b\U0001F600\u4e2da");
  EXPECT_EQ(Texte(Evalue(Tient(F(kUPPER, Colonne(L"i", true)))), true), L"I");
  ILocale* piTurc = CUnicodeCharge::s_piManager()->piGetLocale("TR\tTR\t", nullptr, 0, 0);
  ASSERT_NE(piTurc, nullptr);
  EXPECT_EQ(Texte(Evalue(Tient(F(kUPPER, Colonne(L"i", true, piTurc)))), true), L"\u0130");
  EXPECT_EQ(Texte(Evalue(Tient(F(kLOWER, Colonne(L"I", true, piTurc)))), true), L"\u0131");
  piTurc->Release();
  // Without a locale of its own, the statement's.
  m_clCommande.m_piCollateur = m_piCollateur;
  EXPECT_EQ(Texte(Evalue(Tient(F(kUPPER, Lit(AnyTexte(L"\u00e9a"))))), true), L"\u00c9A");
}

// A Unicode literal in a node with no statement, nor any locale: 28000012.
TEST_F(FonctionChaineModifCaseReverse, UnicodeTextWithoutAnyLocaleFails) {
  auto* pcl = Tient(new CFonctionChaineModifCaseReverse(kUPPER, Lit(AnyTexte(L"abc")), nullptr));
  ASSERT_EQ(pcl->eGetTypeQB(nullptr, nullptr, nullptr), 39u);
  EXPECT_EQ(nErreurDe([&] { Evalue(pcl); }), 28000012u);
  // REVERSE needs none.
  EXPECT_EQ(Texte(Evalue(Tient(new CFonctionChaineModifCaseReverse(kREVERSE, Lit(AnyTexte(L"ab")), nullptr))), true),
            L"ba");
}

TEST_F(FonctionChaineModifCaseReverse, TypesSizesAndTexts) {
  COpColonneTest* pclNombre = Col(L"N", 4);
  pclNombre->m_clValeur = AnyEntier32(12);
  auto* pcl = Tient(F(kUPPER, pclNombre));
  EXPECT_EQ(pcl->eGetTypeQB(nullptr, &m_clCommande, nullptr), 2u);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 0),
            CGetType::nGetSizeMaxAfterStringAConversion(4) + 1);
  EXPECT_EQ(Texte(Evalue(pcl), false), L"12");
  EXPECT_EQ(Tient(F(kLOWER, Col(L"M", 30)))->eGetTypeQB(nullptr, &m_clCommande, nullptr), 29u);
  EXPECT_EQ(Tient(F(kLOWER, Col(L"M", 40)))->eGetTypeQB(nullptr, &m_clCommande, nullptr), 40u);
  EXPECT_EQ(Tient(F(kLOWER, Lit(AnyTexte(CXYString<char>("x")))))->nGetTaillePhysique(nullptr, &m_clCommande, nullptr, 0) > 0,
            true);

  // UPPER over an operand whose SQL text is T: UPPER( T ) ; normal form
  // " UPPER(N)".
  COpExpression* pclTexte = Tient(F(kUPPER, Lit(AnyTexte(CXYString<char>("x")))));
  CXYString<wchar_t> sOperande, s;
  pclTexte->pclGetOperande1()->vbGetSQL(&sOperande, nullptr);
  ASSERT_TRUE(pclTexte->vbGetSQL(&s, nullptr));
  EXPECT_EQ(std::wstring(s.pszGet()), L"UPPER( " + std::wstring(sOperande.pszGet()) + L" ) ");
  CXYString<wchar_t> sNormeOperande, sNorme;
  CTabValParser clValeurs1, clValeurs2;
  pclTexte->pclGetOperande1()->vxNormalize(&sNormeOperande, &clValeurs1);
  pclTexte->vxNormalize(&sNorme, &clValeurs2);
  EXPECT_EQ(std::wstring(sNorme.pszGet()), L" UPPER(" + std::wstring(sNormeOperande.pszGet()) + L")");

  // Duplicates and copies keep the kind.
  COpExpression* pclDouble = Tient(pclTexte->Duplique(0, 0));
  EXPECT_TRUE(*pclDouble == *pclTexte);
  CHashTableBounce clCopies(7);
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  COpExpression* pclCopie = pclTexte->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  Tient(pclCopie);
  EXPECT_EQ(pclCopie->eGetOperateur(), kUPPER);
  EXPECT_EQ(Texte(Evalue(pclCopie), false), L"X");
}

// A text the caller reads once it has asked for its evaluation, as a
// column of a record read does: each of its reads counted.
class CTexteCompte final : public COpExpression {
 public:
  CTexteCompte(const char* psz, ICommandeForOp* pi) : COpExpression(op::kCOLONNE, nullptr, nullptr, pi) {
    m_eTypeQB = 2;
    m_clTexte = AnyTexte(CXYString<char>(psz));
  }
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override { return 2; }
  void Evalue(CAny* pcl) override {
    ++m_nLectures;
    *pcl = m_clTexte;
  }
  bool bEvalue() override {
    ++m_nLectures;
    return true;
  }
  CAny* pclGetValeur() override {
    ++m_nLectures;
    return &m_clTexte;
  }
  bool vbConstant(signed char) const override { return false; }
  CAny m_clTexte;
  long long m_nLectures = 0;
};

// Nested calls asked for their value (a condition's comparison, the
// pre-filter) read their operand once a level: 60 levels of each kind,
// and of the kinds in turn, give the text with one read of the leaf.
TEST_F(FonctionChaineModifCaseReverse, NestedCallsReadTheirOperandOnceALevel) {
  const struct {
    eOPEXPRESSION e1, e2;
    int n;
    const wchar_t* pszAttendu;
  } tabCas[] = {
      {kUPPER, kLOWER, 60, L"abby"},  // the outermost is the last of the pair
      {kLOWER, kUPPER, 60, L"ABBY"},
      {kUPPER, kUPPER, 60, L"ABBY"},
      {kREVERSE, kREVERSE, 60, L"Abby"},
      {kREVERSE, kUPPER, 61, L"YBBA"},
      {kLCASE, kUCASE, 20, L"ABBY"},
  };
  for (const auto& st : tabCas) {
    SCOPED_TRACE(testing::Message() << COpExpression::s_pszTexte(st.e1) << "/" << COpExpression::s_pszTexte(st.e2)
                                    << " " << st.n);
    auto* pclFeuille = new CTexteCompte("Abby", &m_clCommande);
    COpExpression* pcl = pclFeuille;
    for (int i = 0; i < st.n; ++i) pcl = F(i % 2 == 0 ? st.e1 : st.e2, pcl);
    Tient(pcl);
    ASSERT_NE(pcl->pclGetValeur(), nullptr);
    EXPECT_EQ(Texte(*pcl->pclGetValeur(), false), st.pszAttendu);
    EXPECT_EQ(pclFeuille->m_nLectures, 4);  // asked twice: evaluated, then its value
  }
}

}  // namespace
}  // namespace vj::test
