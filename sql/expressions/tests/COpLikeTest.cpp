// LIKE: wildcards and escapes on an 8-bit and a Unicode column, case and
// accents ignored with and without a Unicode manager, NULL, the contains
// shortcut against the recursive match, a parameter pattern, and the SQL
// text.
#include "sql/expressions/COpLike.h"

#include <gtest/gtest.h>

#include "include/IQBUtil.h"
#include "sql/expressions/COpParametre.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErrorDef28.h"
#include "sql/statements/CParameterValueSet.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeInfoLocale.h"
#include "util/any/CTabValParser.h"

namespace vj::test {
namespace {

// The engine's utility object as far as LIKE asks it: the Unicode manager,
// or none.
class CUtilUnicode final : public IQBUtil {
 public:
  explicit CUtilUnicode(IUnicodeManager* pi) : m_pi(pi) {}
  IUnicodeManager* piGetUnicodeManager() override { return m_pi; }

 private:
  IUnicodeManager* m_pi;
};

class Like : public CTestArbresSQL {
 protected:
  // The truth of (text LIKE pattern) on a column of that type: 1, 0, or -1
  // for NULL.
  int Verite(u32 eType, const CAny& clTexte, const wchar_t* pszMotif, bool bLike = true, wchar_t cEscape = 0,
             bool bCasse = false) {
    COpColonneTest* pclCol = Col(L"T.S", eType);
    pclCol->m_clValeur = clTexte;
    COpLike* pcl = cEscape != 0 ? new COpLike(pclCol, bLike, pszMotif, cEscape, &m_clCommande, bCasse, op::kLIKE)
                                : new COpLike(pclCol, bLike, pszMotif, &m_clCommande, bCasse, op::kLIKE);
    Tient(pcl);
    const CAny cl = Evalue(pcl);
    if (cl.bEstNull()) return -1;
    EXPECT_EQ(cl.nGetTypeCode(), 1);
    return *static_cast<const i32*>(cl.pGetValeur()) != 0 ? 1 : 0;
  }
  static CAny Texte(u32 eType, const wchar_t* psz) {
    if (eType == 39) return AnyTexte(psz);
    std::string s;
    for (const wchar_t* p = psz; *p != 0; ++p) s.push_back(static_cast<char>(*p));
    return AnyTexte(CXYString<char>(s.c_str()));
  }
};

TEST_F(Like, WildcardsAndEscapesOnBothWidths) {
  const struct {
    const wchar_t* pszMotif;
    wchar_t cEscape;
    const wchar_t* pszTexte;
    int nAttendu;
  } tab[] = {
      {L"a_c", 0, L"abc", 1},      {L"a_c", 0, L"aXc", 1},     {L"a_c", 0, L"ac", 0},
      {L"a_c", 0, L"abbc", 0},     {L"a%", 0, L"a", 1},        {L"a%", 0, L"abc", 1},
      {L"%", 0, L"", 1},           {L"%%", 0, L"", 1},         {L"%", 0, L"xyz", 1},
      {L"100!%", L'!', L"100%", 1}, {L"100!%", L'!', L"1000", 0}, {L"!!", L'!', L"!", 1},
      {L"%ab_c%", 0, L"xxabZcyy", 1}, {L"%ab_c%", 0, L"xxabcyy", 0}, {L"%b%", 0, L"ABC", 1},
      {L"%ELE%", 0, L"\u00e9l\u00e8ve", 1}, {L"x%y%z", 0, L"xaaybbz", 1}, {L"x%y%z", 0, L"xaayb", 0},
      {L"it''s", 0, L"it's", 1},
      // % as the escape: %% is one literal %, whatever the shortcut of a
      // pattern between % would say.
      {L"%%abc%", L'%', L"xabc", 0}, {L"%%abc%", L'%', L"%abcx", 1}, {L"%abc%%", L'%', L"xabcy", 0},
      {L"%abc%%", L'%', L"xabc%", 1}, {L"%%", L'%', L"x", 0},      {L"%%", L'%', L"%", 1},
      {L"%%%", L'%', L"x%", 0},     {L"%%%", L'%', L"%x", 1},
  };
  for (const u32 eType : {2u, 39u}) {
    for (const auto& c : tab) {
      EXPECT_EQ(Verite(eType, Texte(eType, c.pszTexte), c.pszMotif, true, c.cEscape), c.nAttendu)
          << eType << " " << c.pszMotif << " " << c.pszTexte;
      EXPECT_EQ(Verite(eType, Texte(eType, c.pszTexte), c.pszMotif, false, c.cEscape), 1 - c.nAttendu)
          << "NOT " << eType << " " << c.pszMotif;
    }
  }
}

// A letter as the escape: the escape is the character written, read in the
// pattern before case is ignored; its capital is an ordinary letter, which
// ignoring case matches with either case of the text.
TEST_F(Like, ALetterEscapeIsTheLetterWrittenWhenCaseIsIgnored) {
  const struct {
    const wchar_t* pszMotif;
    wchar_t cEscape;
    const wchar_t* pszTexte;
    int nSansCasse;  // case ignored
    int nCasse;      // case compared
  } tab[] = {
      {L"xa%", L'a', L"x%", 1, 1},   {L"xa%", L'a', L"X%", 1, 0},   {L"xa%", L'a', L"xab", 0, 0},
      {L"xA%", L'a', L"x%", 0, 0},   {L"xA%", L'a', L"xab", 1, 0},  {L"xA%", L'a', L"xAb", 1, 1},
      {L"xaa", L'a', L"xa", 1, 1},   {L"xaa", L'a', L"XA", 1, 0},   {L"xa_", L'a', L"x_", 1, 1},
      {L"xa_", L'a', L"xy", 0, 0},   {L"xa%", L'A', L"x%", 0, 0},   {L"xa%", L'A', L"XAB", 1, 0},
      {L"xa%", L'A', L"xa", 1, 1},   {L"xA%", L'A', L"x%", 1, 1},   {L"xA%", L'A', L"xa", 0, 0},
      {L"%a%b", L'a', L"y%b", 1, 1}, {L"%a%b", L'a', L"yab", 0, 0}, {L"_aab%", L'a', L"xAB", 1, 0},
  };
  // Wide texts mapped by the Unicode manager, and by the utility library's
  // mapping without one.
  CUtilUnicode clAvec(CUnicodeCharge::s_piManager());
  CUtilUnicode clSans(nullptr);
  IQBUtil* piAvant = CSQLManager::ms_piQBUtil.exchange(&clAvec);
  for (IQBUtil* pi : {static_cast<IQBUtil*>(&clAvec), static_cast<IQBUtil*>(&clSans)}) {
    CSQLManager::ms_piQBUtil.store(pi);
    for (const u32 eType : {2u, 39u}) {
      for (const auto& c : tab) {
        EXPECT_EQ(Verite(eType, Texte(eType, c.pszTexte), c.pszMotif, true, c.cEscape), c.nSansCasse)
            << eType << " " << c.pszMotif << " " << c.pszTexte << (pi == &clAvec ? " manager" : "");
        EXPECT_EQ(Verite(eType, Texte(eType, c.pszTexte), c.pszMotif, true, c.cEscape, true), c.nCasse)
            << "case " << eType << " " << c.pszMotif << " " << c.pszTexte;
      }
    }
  }
  CSQLManager::ms_piQBUtil.store(piAvant);
}

TEST_F(Like, AccentsAndCaseAreIgnoredWithAndWithoutAUnicodeManager) {
  CUtilUnicode clAvec(CUnicodeCharge::s_piManager());
  IQBUtil* piAvant = CSQLManager::ms_piQBUtil.exchange(&clAvec);
  EXPECT_EQ(Verite(39, AnyTexte(L"\u00e9l\u00e8ve"), L"%ELE%"), 1);
  EXPECT_EQ(Verite(39, AnyTexte(L"\u00c9L\u00c8VE"), L"%\u00e9l\u00e8%"), 1);
  CUtilUnicode clSans(nullptr);
  CSQLManager::ms_piQBUtil.store(&clSans);
  EXPECT_EQ(Verite(39, AnyTexte(L"\u00e9l\u00e8ve"), L"%ELE%"), 1);
  EXPECT_EQ(Verite(39, AnyTexte(L"\u00e9l\u00e8ve"), L"%ELA%"), 0);
  CSQLManager::ms_piQBUtil.store(piAvant);
}

TEST_F(Like, NotLikeOfNullIsNull) {
  CAny clNull = AnyTexte(L"");
  clNull.SetNull(true);
  EXPECT_EQ(Verite(39, clNull, L"a%", false), -1);
  EXPECT_EQ(Verite(2, clNull, L"a%", true), -1);
}

TEST_F(Like, TheContainsShortcutAgreesWithTheRecursiveMatch) {
  std::wstring sAiguille;
  EXPECT_TRUE(COpLike::s_bMotifContient<wchar_t>(L"%abc%%", L'\\', &sAiguille));
  EXPECT_EQ(sAiguille, L"abc");
  EXPECT_TRUE(COpLike::s_bMotifContient<wchar_t>(L"%a\\%b%", L'\\', &sAiguille));
  EXPECT_EQ(sAiguille, L"a%b");
  EXPECT_TRUE(COpLike::s_bMotifContient<wchar_t>(L"%%", L'\\', &sAiguille));
  EXPECT_EQ(sAiguille, L"");
  EXPECT_FALSE(COpLike::s_bMotifContient<wchar_t>(L"%ab_c%", L'\\', nullptr));
  EXPECT_FALSE(COpLike::s_bMotifContient<wchar_t>(L"%a%b%", L'\\', nullptr));
  EXPECT_FALSE(COpLike::s_bMotifContient<wchar_t>(L"%a\\%", L'\\', nullptr));
  const std::wstring sMotif = L"%a\\%b%", sTexte = L"xa%by";
  EXPECT_EQ(COpLike::s_eMatch(sTexte.data(), sTexte.data() + sTexte.size(), sMotif.data(),
                              sMotif.data() + sMotif.size(), L'\\'),
            COpLike::kMATCH);
}

TEST_F(Like, AParameterPatternIsEscapedByItsKindAndWithoutValueRemovesTheLike) {
  CParameterValueSet clParametres;
  clParametres.Fixe(L"p", AnyTexte(L"10%"));
  CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  COpColonneTest* pclCol = Col(L"T.S", 39);
  auto* pclP = new COpParametre(1, L"{p}", kPARAM_LIKE_DEBUT, nullptr);
  pclP->SetRequete(&m_clCommande);
  COpExpression* pcl = new COpLike(pclCol, true, pclP, &m_clCommande, false, op::kLIKE);
  pcl->dwAddRef();
  ASSERT_TRUE(COpExpression::bRemplaceParametreComplet(&pcl, clParametres, &clErreur, 0));
  ASSERT_NE(pcl, nullptr);
  auto* pclLike = static_cast<COpLike*>(pcl);
  ASSERT_NE(pclLike->pszLikeFormat(), nullptr);
  EXPECT_STREQ(pclLike->pszLikeFormat(), L"10\\%%");
  EXPECT_EQ(pclLike->pclGetLikeExpression(), nullptr);
  pclCol->m_clValeur = AnyTexte(L"10%x");
  EXPECT_EQ(*static_cast<const i32*>(Evalue(pcl).pGetValeur()), 1);
  pclCol->m_clValeur = AnyTexte(L"100");
  EXPECT_EQ(*static_cast<const i32*>(Evalue(pcl).pGetValeur()), 0);
  pcl->dwRelease();

  // Without a value and not required, the LIKE drops out.
  CParameterValueSet clVide;
  auto* pclP2 = new COpParametre(1, L"{p}", kPARAM_SIMPLE, nullptr);
  pclP2->SetRequete(&m_clCommande);
  COpExpression* pcl2 = new COpLike(Col(L"T.S", 39), true, pclP2, &m_clCommande, false, op::kLIKE);
  pcl2->dwAddRef();
  ASSERT_TRUE(COpExpression::bRemplaceParametreComplet(&pcl2, clVide, &clErreur, 0));
  EXPECT_EQ(pcl2, nullptr);
}

TEST_F(Like, APatternNeverReplacedIsAnInternalError) {
  auto* pclP = new COpParametre(1, L"{p}", kPARAM_SIMPLE, nullptr);
  pclP->SetRequete(&m_clCommande);
  COpColonneTest* pclCol = Col(L"T.S", 2);
  pclCol->m_clValeur = AnyTexte(CXYString<char>("abc"));
  COpLike* pcl = Tient(new COpLike(pclCol, true, pclP, &m_clCommande, false, op::kLIKE));
  EXPECT_EQ(nErreurDe([&] { Evalue(pcl); }), static_cast<unsigned>(ERRSQL_INTERNE));
}

TEST_F(Like, SqlTextAndEquality) {
  COpLike* pcl = Tient(new COpLike(Col(L"T.S", 2), false, L"a!%b", L'!', &m_clCommande, false, op::kLIKE));
  CXYString<wchar_t> s;
  ASSERT_TRUE(pcl->vbGetSQL(&s, nullptr));
  EXPECT_NE(std::wstring(s.pszGet()).find(L"NOT LIKE 'a!%b' ESCAPE '!' "), std::wstring::npos) << s.pszGet();
  COpExpression* pclCopie = Tient(pcl->Duplique(0, 0));
  EXPECT_TRUE(pcl->operator==(*pclCopie));
  COpLike* pclAutre = Tient(new COpLike(Col(L"T.S", 2), false, L"a!%c", L'!', &m_clCommande, false, op::kLIKE));
  EXPECT_FALSE(pcl->operator==(*pclAutre));
}

TEST_F(Like, TheNormalFormRecordsThePatternAfterTheLastValue) {
  COpLike* pcl = Tient(new COpLike(Col(L"T.S", 2), true, L"ab%", &m_clCommande, false, op::kLIKE));
  CXYString<wchar_t> s;
  pcl->vxNormalize(&s, nullptr);
  EXPECT_NE(std::wstring(s.pszGet()).find(L" LIKE  'ab%'"), std::wstring::npos) << s.pszGet();
  CTabValParser clValeurs;
  CValParser* pclAvant = clValeurs.pclAjoute();
  pclAvant->nDebut = 4;
  pclAvant->nLongueur = 6;
  CXYString<wchar_t> s2;
  COpLike* pclNon = Tient(new COpLike(Col(L"T.S", 2), false, L"ab%", L'!', &m_clCommande, false, op::kLIKE));
  pclNon->vxNormalize(&s2, &clValeurs);
  EXPECT_NE(std::wstring(s2.pszGet()).find(L" NOT LIKE  'ab%' ESCAPE '!'"), std::wstring::npos) << s2.pszGet();
  ASSERT_EQ(clValeurs.nGetNombre(), 2);
  EXPECT_EQ(clValeurs[1]->nDebut, 4 + 6 + 2);
  EXPECT_EQ(clValeurs[1]->nLongueur, 5);
  EXPECT_EQ(clValeurs[1]->clValeur.nGetTypeCode(), 110);
}

// On a memory table of the engine: an ANSI column S and a Unicode column
// U, the column nodes bound to their items.
TEST_F(Like, OnAMemoryTableOfAnAnsiAndAUnicodeColumn) {
  CAccesMemoire clTable(L"T", {{L"S", CAccesMemoire::kTEXTE, 20, 1, 2}, {L"U", 20, 40, 1, 39}});
  ASSERT_TRUE(clTable.bPret());
  const CAny clS = AnyTexte(CXYString<char>("abc")), clU = AnyTexte(L"\u00e9l\u00e8ve");
  ASSERT_TRUE(clTable.Ajoute({&clS, &clU}));
  const auto Noeud = [&](const wchar_t* pszColonne, const wchar_t* pszMotif, bool bLike) {
    auto* pclCol = new COpColonne(new CColonne(L"T", pszColonne, -1, nullptr, nullptr), &m_clCommande);
    pclCol->xpiInitItemData(clTable.pi());
    pclCol->eGetTypeQB(nullptr, &m_clCommande, nullptr);  // typed from its item, as the check does
    return Tient(new COpLike(pclCol, bLike, pszMotif, &m_clCommande, false, op::kLIKE));
  };
  const auto Vrai = [&](COpExpression* pcl) {
    const CAny cl = Evalue(pcl);
    return !cl.bEstNull() && *static_cast<const i32*>(cl.pGetValeur()) != 0;
  };
  EXPECT_TRUE(Vrai(Noeud(L"S", L"a_c", true)));
  EXPECT_FALSE(Vrai(Noeud(L"S", L"a_", true)));
  COpLike* pclU = Noeud(L"U", L"%ELE%", true);
  EXPECT_EQ(pclU->pclGetOperande1()->eGetTypeQB(), 39u);  // the wide path
  EXPECT_TRUE(Vrai(pclU));
  EXPECT_FALSE(Vrai(Noeud(L"U", L"%ELE%", false)));
  EXPECT_FALSE(Vrai(Noeud(L"U", L"%ELA%", true)));
}

// The recursive match against a table of every (pattern prefix, text
// prefix) pair, over short texts and patterns of a, b, the escape !, %
// and _; and over 10,000 characters with hundreds of %, where a match that
// retried every later start at each % would not end.
bool bCorrespondTable(const std::wstring& t, const std::wstring& p, wchar_t e) {
  struct STJeton {
    int nGenre;  // 0 this character, 1 any one, 2 any run
    wchar_t c;
  };
  std::vector<STJeton> tab;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == e && i + 1 < p.size() && (p[i + 1] == L'%' || p[i + 1] == L'_' || p[i + 1] == e)) {
      tab.push_back({0, p[++i]});
    } else if (p[i] == L'%') {
      tab.push_back({2, 0});
    } else {
      tab.push_back({p[i] == L'_' ? 1 : 0, p[i]});
    }
  }
  std::vector<std::vector<char>> d(tab.size() + 1, std::vector<char>(t.size() + 1, 0));
  d[0][0] = 1;
  for (std::size_t i = 1; i <= tab.size(); ++i) {
    for (std::size_t j = 0; j <= t.size(); ++j) {
      if (tab[i - 1].nGenre == 2) {
        d[i][j] = static_cast<char>(d[i - 1][j] || (j > 0 && d[i][j - 1]));
      } else if (j > 0) {
        d[i][j] = static_cast<char>(d[i - 1][j - 1] && (tab[i - 1].nGenre == 1 || tab[i - 1].c == t[j - 1]));
      }
    }
  }
  return d[tab.size()][t.size()] != 0;
}

TEST_F(Like, TheMatchAgreesWithATableOfPrefixesAndEndsOnLongTexts) {
  unsigned n = 12345;
  const auto Hasard = [&n](unsigned nBorne) {
    n = n * 1103515245u + 12345u;
    return (n >> 16) % nBorne;
  };
  const wchar_t kCARS[] = L"ab!%_";
  for (int i = 0; i < 20000; ++i) {
    std::wstring t, p;
    for (unsigned k = Hasard(7); k > 0; --k) t += kCARS[Hasard(5)];
    for (unsigned k = Hasard(7); k > 0; --k) p += kCARS[Hasard(5)];
    const bool b = COpLike::s_eMatch(t.data(), t.data() + t.size(), p.data(), p.data() + p.size(), L'!') ==
                   COpLike::kMATCH;
    ASSERT_EQ(b, bCorrespondTable(t, p, L'!'))
        << std::string(t.begin(), t.end()) << " LIKE " << std::string(p.begin(), p.end());
  }
  const std::wstring sA(10000, L'a');
  std::wstring sPourcents, sSoulignes, sEchappes;
  for (int i = 0; i < 300; ++i) {
    sPourcents += L"%a";
    sSoulignes += L"%_";
    sEchappes += L"%!%";
  }
  const struct {
    std::wstring sMotif;
    std::wstring sTexte;
    int nAttendu;
  } tab[] = {
      {sPourcents + L"%b", sA, 0},
      {sPourcents + L"%", sA, 1},
      {sSoulignes + L"%b", sA, 0},
      {sSoulignes + L"a", sA, 1},
      {std::wstring(5000, L'%') + L"b", sA, 0},
      {sEchappes + L"b", std::wstring(10000, L'%'), 0},
      {sEchappes + L"%", std::wstring(10000, L'%'), 1},
  };
  for (const u32 eType : {2u, 39u}) {
    for (const auto& c : tab) {
      EXPECT_EQ(Verite(eType, Texte(eType, c.sTexte.c_str()), c.sMotif.c_str(), true, L'!'), c.nAttendu)
          << eType << " " << c.sMotif.size();
    }
  }
}

// An 8-bit text of a code page whose characters take several bytes (UTF-8,
// Shift-JIS) is matched character by character: `_` is one character, and
// the second byte 0x5C of a double-byte character is no escape. In a page
// of one byte a character, each byte is one character as before.
TEST_F(Like, InACodePageOfSeveralBytesACharacterIsOneCharacter) {
  const struct {
    int nPage;
    const char* pszTexte;
    const wchar_t* pszMotif;
    int nAttendu;       // case and accents ignored
    int nAttenduExact;  // case-sensitive
  } tab[] = {
      {65001, "\xC3\xA9", L"_", 1, 1},
      {65001, "\xC3\xA9", L"__", 0, 0},
      {65001, "a\xC3\xA9z", L"a_z", 1, 1},
      {65001, "\xC3\xA9t\xC3\xA9", L"\u00e9%", 1, 1},
      {65001, "\xC3\xA9t\xC3\xA9", L"%\u00c9%", 1, 0},
      {65001, "\xE2\x9C\x93!", L"_!", 1, 1},
      {65001, "abc", L"a_c", 1, 1},
      {65001, "\xC3", L"_", 1, 1},        // no UTF-8: its bytes, one here
      {65001, "\xC3\xC3", L"_", 0, 0},
      {932, "\x83\x5C", L"_", 1, 1},  // one katakana, its second byte a backslash
      {932, "\x83\x5C" "x", L"\u30bd%", 1, 1},
      {932, "a\x83\x5Cz", L"a_z", 1, 1},
      {932, "a\x83\x5C%", L"a_\\%", 1, 1},
      {1252, "\xE9", L"_", 1, 1},
      {1252, "\xE9t\xE9", L"%\u00c9%", 1, 0},
  };
  for (const auto& c : tab) {
    CFakeInfoLocale clLocale;
    clLocale.SetCodePage(c.nPage);
    CInfoLocaleScope clScope(&clLocale);
    for (const bool bExact : {false, true}) {
      COpColonneTest* pclCol = Col(L"T.S", 2);
      pclCol->m_clValeur = AnyTexte(CXYString<char>(c.pszTexte));
      COpLike* pcl = Tient(new COpLike(pclCol, true, c.pszMotif, &m_clCommande, bExact, op::kLIKE));
      const CAny cl = Evalue(pcl);
      ASSERT_FALSE(cl.bEstNull());
      EXPECT_EQ(*static_cast<const i32*>(cl.pGetValeur()), bExact ? c.nAttenduExact : c.nAttendu)
          << c.nPage << " " << c.pszTexte << (bExact ? " exact" : "");
    }
  }
}

}  // namespace
}  // namespace vj::test
