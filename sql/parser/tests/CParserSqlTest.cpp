// The parser object: positions of the token stream, lexical errors that
// end the parse at their place, the statement-list frame, and the parse
// mutex on every path.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/CSqlFlexLexerParser.h"
#include "sql/parser/SectionCritique.h"
#include "sql/parser/SqlGrammaire.h"
#include "tests/support/EchecAllocation.h"
#include "tests/support/MachineCalculTest.h"

namespace vj {
namespace {

class CParserSqlTest : public test::CTestMachineCalcul {
 protected:
  void SetUp() override {
    test::CTestMachineCalcul::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  // The parse of a text: its result, the error raised (entry, position,
  // message).
  struct Resultat {
    bool bAccepte;
    int nEntree;
    tagRECT stPosition;
    std::wstring sMessage;
    int nResultatBison;
    int nRequetes;
  };
  static Resultat Analyse(const std::wstring& s) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(s.c_str(), static_cast<int>(s.size())), 0, nullptr, eOptimiseurNouveau, 0,
                        &clErreur, 1, 0);
    const bool b = SectionCritique_bParse(&clParser);
    int nBison = -1;
    if (b) {
      CSqlErreur clErreur2;
      CParserSql clAutre(CXYString<wchar_t>(s.c_str(), static_cast<int>(s.size())), 0, nullptr, eOptimiseurNouveau,
                         0, &clErreur2, 1, 0);
      nBison = clAutre.nCallBison();
    }
    return {b, clErreur.nGetEntree(), clErreur.stGetPosition(), clErreur.pszGetMessage(), nBison,
            clParser.nGetNbRequete()};
  }
};

TEST_F(CParserSqlTest, SkippedTokensAdvanceTheColumnsAndPrefixesCount) {
  const std::wstring s = L"  -- note\n\tL'ab' utf8'c' nom";
  CSqlErreur clErreur;
  CParserSql clParser(CXYString<wchar_t>(s.c_str()), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
  SQL_YYSTYPE st{};
  yyltype stPosition{};
  struct Attendu {
    int nCode;
    int nDebut, nFin;
    const wchar_t* pszTexte;
  };
  for (const Attendu& a : {Attendu{SQL_STRINGW, 11, 15, L"'ab'"}, Attendu{SQL_STRINGW, 17, 23, L"'c'"},
                           Attendu{SQL_NAME, 25, 27, L"nom"}, Attendu{0, 28, 27, L""}}) {
    EXPECT_EQ(clParser.nNextToken(&st, &stPosition), a.nCode);
    EXPECT_EQ(stPosition.first_column, a.nDebut) << a.pszTexte;
    EXPECT_EQ(stPosition.last_column, a.nFin) << a.pszTexte;
    EXPECT_STREQ(clParser.clGetTokenCourant().pszGetTexte(), a.pszTexte);
    if (a.nCode == SQL_NAME) EXPECT_STREQ(st.psz, L"nom");
  }
}

// A keyword's or a sign's text, which the token stream widens only when
// asked, is the current token's as the scanner cut it; a name's, widened
// straight into the parser's texts, is the token's value too.
TEST_F(CParserSqlTest, KeywordsAndSignsGiveTheirTextWhenAsked) {
  const std::wstring s = L"select (a,b)<>- \u00e9t\u00e9 {p} ";
  CSqlErreur clErreur;
  CParserSql clParser(CXYString<wchar_t>(s.c_str()), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
  SQL_YYSTYPE st{};
  yyltype stPosition{};
  for (const wchar_t* psz : {L"select", L"(", L"a", L",", L"b", L")", L"<>", L"-", L"\u00e9t\u00e9", L"{p}", L""}) {
    const int nCode = clParser.nNextToken(&st, &stPosition);
    if (nCode == SQL_NAME || nCode == SQL_PARAM) EXPECT_STREQ(st.psz, psz);
    EXPECT_STREQ(clParser.clGetTokenCourant().pszGetTexte(), psz);
    // Asked twice, the same.
    EXPECT_STREQ(clParser.clGetTokenCourant().pszGetTexte(), psz);
  }
}

TEST_F(CParserSqlTest, TokenPlacesAreTheirCharactersInTextsOfEveryKind) {
  // Names, signs and numbers in a text of ASCII alone (narrowed as it
  // stands) and in texts with characters past ASCII (a Latin-1 one, one of
  // the basic plane, one past it) at the start, in the middle or at the end,
  // after long runs of ASCII or not (the loops over whole words): each
  // name's columns and value are its characters in the wide text.
  const std::wstring sLong(2000, L'a');
  const std::vector<std::vector<std::wstring>> tabListes = {
      {L"a", L"bb", L"ccc"},
      {L"\u00e9t\u00e9", L"bb", L"ccc"},
      {L"a", L"b\u00e9b", L"ccc"},
      {L"a", L"bb", L"cc\u20acc"},
      {L"a", L"bb", L"c\U0001F600c"},
      {sLong, L"bb", L"ccc"},
      {sLong, L"b\u00ffb", L"ccc"},
      {sLong + L"\u00e9", L"bb", L"ccc"},
      {L"\u00e9" + sLong, L"bb", L"ccc"},
  };
  for (const std::vector<std::wstring>& tab : tabListes) {
    // The text's last characters a number's: a text cut short shows.
    const std::wstring s = L" (" + tab[0] + L", 12,  " + tab[1] + L")\t," + tab[2] + L" 345";
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(s.c_str()), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    SQL_YYSTYPE st{};
    yyltype stPosition{};
    std::size_t nCherche = 0;
    std::size_t nNom = 0;
    std::size_t nNombre = 0;
    const std::wstring tabNombres[] = {L"12", L"345"};
    for (int nCode = clParser.nNextToken(&st, &stPosition); nCode != 0;
         nCode = clParser.nNextToken(&st, &stPosition)) {
      if (nCode != SQL_NAME && nCode != SQL_ENTIER) continue;
      ASSERT_TRUE(nCode == SQL_NAME ? nNom < 3 : nNombre < 2) << s.substr(0, 20);
      const std::wstring sAttendu = nCode == SQL_NAME ? tab[nNom++] : tabNombres[nNombre++];
      if (nCode == SQL_ENTIER) EXPECT_EQ(std::wstring(st.pszNombre), sAttendu) << s.substr(0, 20);
      const std::size_t nPlace = s.find(sAttendu, nCherche);
      ASSERT_NE(nPlace, std::wstring::npos);
      nCherche = nPlace + sAttendu.size();
      EXPECT_EQ(stPosition.first_column, static_cast<int>(nPlace)) << s.substr(0, 20);
      EXPECT_EQ(stPosition.last_column, static_cast<int>(nCherche - 1)) << s.substr(0, 20);
      if (nCode == SQL_NAME) EXPECT_EQ(std::wstring(st.psz), sAttendu) << s.substr(0, 20);
    }
    EXPECT_EQ(nNom, 3u) << s.substr(0, 20);
    EXPECT_EQ(nNombre, 2u) << s.substr(0, 20);
  }
}

// A VALUES row's usual tokens (',', '(', ')', a whole number), which the
// token stream takes straight from the scanner's buffer past the first
// token, beside the ones that look like them and are not (the first token,
// a number at the text's end, before '.' or 'e', "(+)", after a tab): each
// token's code, columns and number text as the text writes them.
TEST_F(CParserSqlTest, AValuesRowsUsualTokensKeepTheirCodesPlacesAndTexts) {
  struct Jeton {
    int nCode;
    std::wstring sTexte;
  };
  const std::wstring sChiffres(256, L'7');
  const std::vector<std::pair<std::wstring, std::vector<Jeton>>> tabCas = {
      {L"12,(3 )", {{SQL_ENTIER, L"12"}, {',', L","}, {'(', L"("}, {SQL_ENTIER, L"3"}, {')', L")"}}},
      {L"(1,  22)\t,(333 , 4)",
       {{'(', L"("}, {SQL_ENTIER, L"1"}, {',', L","}, {SQL_ENTIER, L"22"}, {')', L")"}, {',', L","},
        {'(', L"("}, {SQL_ENTIER, L"333"}, {',', L","}, {SQL_ENTIER, L"4"}, {')', L")"}}},
      {L"x (+), (1.5, 2e3,7) ,8",
       {{SQL_NAME, L"x"}, {SQL_JOINPLUS, L"(+)"}, {',', L","}, {'(', L"("}, {SQL_REEL, L"1.5"}, {',', L","},
        {SQL_REEL_EXP, L"2e3"}, {',', L","}, {SQL_ENTIER, L"7"}, {')', L")"}, {',', L","}, {SQL_ENTIER, L"8"}}},
      {L"(" + sChiffres + L"  ,0)", {{'(', L"("}, {SQL_ENTIER, sChiffres}, {',', L","}, {SQL_ENTIER, L"0"}, {')', L")"}}},
  };
  for (const auto& [sTexte, tabJetons] : tabCas) {
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(sTexte.c_str()), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
    SQL_YYSTYPE st{};
    yyltype stPosition{};
    std::size_t nCherche = 0;
    std::size_t i = 0;
    for (int nCode = clParser.nNextToken(&st, &stPosition); nCode != 0;
         nCode = clParser.nNextToken(&st, &stPosition), ++i) {
      ASSERT_LT(i, tabJetons.size()) << sTexte.substr(0, 20);
      const Jeton& j = tabJetons[i];
      EXPECT_EQ(nCode, j.nCode) << sTexte.substr(0, 20) << " token " << i;
      const std::size_t nPlace = sTexte.find(j.sTexte, nCherche);
      ASSERT_NE(nPlace, std::wstring::npos);
      nCherche = nPlace + j.sTexte.size();
      EXPECT_EQ(stPosition.first_column, static_cast<int>(nPlace)) << sTexte.substr(0, 20) << " token " << i;
      EXPECT_EQ(stPosition.last_column, static_cast<int>(nCherche - 1)) << sTexte.substr(0, 20) << " token " << i;
      if (nCode == SQL_ENTIER || nCode == SQL_REEL || nCode == SQL_REEL_EXP)
        EXPECT_EQ(std::wstring(st.pszNombre), j.sTexte) << sTexte.substr(0, 20) << " token " << i;
    }
    EXPECT_EQ(i, tabJetons.size()) << sTexte.substr(0, 20);
  }
}

// The rooms a thread's parsers keep from one parse to the next (the
// scanner's bytes, the parser's lists) come back empty, and only up to
// their limits: after statements short and long, two parsers alive at once
// (Analyse makes a second one inside the first), every scanner the thread
// keeps holds empty rooms of at most the kept sizes, and each parse gives
// the answer it gives alone.
TEST_F(CParserSqlTest, AThreadsParsersKeepTheirRoomsEmptyAndWithinTheirLimits) {
  // A sum of 4,000 numbers: more bytes and more expressions than kept.
  std::wstring sLong = L"0";
  for (int i = 1; i < 4000; ++i) sLong += L" + " + std::to_wstring(i);
  ASSERT_GT(sLong.size(), STReserveParser::kMAX_OCTETS);
  // 1 + (2 + (3 + ...)): 1,500 numbers wait in the expression list.
  std::wstring sProfond;
  for (int i = 1; i < 1500; ++i) sProfond += std::to_wstring(i) + L" + (";
  sProfond += L"0" + std::wstring(1499, L')');
  for (const std::wstring& s :
       {std::wstring(L"1 + 2"), sLong, std::wstring(L"(3) * 4"), sProfond, std::wstring(L"; ;")}) {
    const Resultat r = Analyse(s);
    EXPECT_TRUE(r.bAccepte) << s.substr(0, 20);
    EXPECT_EQ(r.nResultatBison, 0) << s.substr(0, 20);
  }
  EXPECT_FALSE(Analyse(L"1 +").bAccepte);
  std::vector<CSqlFlexLexerParser*> tabScanneurs;
  for (int i = 0; i < 4; ++i) tabScanneurs.push_back(CSqlFlexLexerParser::s_pclPrend());
  for (CSqlFlexLexerParser* pcl : tabScanneurs) {
    const STReserveParser& st = pcl->stGetReserve();
    EXPECT_TRUE(st.sOctets.empty());
    EXPECT_LE(st.sOctets.capacity(), STReserveParser::kMAX_OCTETS);
    EXPECT_TRUE(st.tabExpressions.empty());
    EXPECT_LE(st.tabExpressions.capacity(), STReserveParser::kMAX_ENTREES);
    EXPECT_TRUE(st.tabRequetes.empty());
    EXPECT_TRUE(st.tabPile.empty());
    EXPECT_TRUE(st.tabBlocs.empty());
    EXPECT_LE(st.tabBlocs.capacity(), STReserveParser::kMAX_ENTREES);
  }
  for (CSqlFlexLexerParser* pcl : tabScanneurs) CSqlFlexLexerParser::s_Rend(pcl);
}

TEST_F(CParserSqlTest, LexicalErrorsEndTheParseAtTheirPlace) {
  struct Cas {
    std::wstring sTexte;
    int nEntree;
    int nGauche, nDroite;
  };
  // Each after an empty statement, so that the grammar reads up to it.
  const Cas tabCas[] = {
      {L"; 'abc", 2, 2, 5},
      {L"; $a", 14, 2, 2},
      {L"; {vjMemoBinaire-1}", 39, 2, 16},
      {L"; {p-1}", 14, 2, 4},
      {L"; {p\nq}", 14, 4, 4},  // at the line end
      {L"; " + std::wstring(300, L'9'), 14, 2, 301},
      // The same number read straight from the buffer (a blank or a comma
      // after it, as in a VALUES row).
      {L"; " + std::wstring(300, L'9') + L" ,", 14, 2, 301},
      {L"(" + std::wstring(257, L'1') + L",", 14, 1, 257},
      // A zero character is one character of the text, refused wherever it
      // stands: alone, and inside a string or a name (from the opening
      // character to it), which would otherwise end at it unseen.
      {L"; " + std::wstring(1, L'\0') + L"1", 14, 2, 2},
      {L"; 'x" + std::wstring(1, L'\0') + L"y'", 14, 2, 4},
      {L"; L'x" + std::wstring(1, L'\0') + L"y'", 14, 2, 5},
      {L"; utf8'x" + std::wstring(1, L'\0') + L"y'", 14, 2, 8},
      {L"; \"x" + std::wstring(1, L'\0') + L"y\"", 14, 2, 4},
      {L"; [x" + std::wstring(1, L'\0') + L"y]", 14, 2, 4},
      {L"; {x" + std::wstring(1, L'\0') + L"y}", 14, 2, 4},
      {L"; '\u00e9\\" + std::wstring(1, L'\0') + L"'", 14, 2, 5},
  };
  for (const Cas& c : tabCas) {
    const Resultat r = Analyse(c.sTexte);
    EXPECT_FALSE(r.bAccepte) << c.sTexte;
    EXPECT_EQ(r.nEntree, c.nEntree) << c.sTexte;
    EXPECT_EQ(r.stPosition.left, c.nGauche) << c.sTexte;
    EXPECT_EQ(r.stPosition.right, c.nDroite) << c.sTexte;
  }
}

TEST_F(CParserSqlTest, ASurrogatePairIsOneCharacterOverTwoColumns) {
  // A pair in its order is the character it makes (a name's letter, a
  // string's character); it stands over its two units, so the places after
  // it are still those of the text.
  const std::wstring sPaire = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
  const std::wstring s = L"x" + sPaire + L" = '" + sPaire + L"' " + std::wstring(1, static_cast<wchar_t>(0x10FFFF)) + L" ?";
  CSqlErreur clErreur;
  CParserSql clParser(CXYString<wchar_t>(s.c_str(), static_cast<int>(s.size())), 0, nullptr, eOptimiseurNouveau, 0,
                      &clErreur, 1, 0);
  SQL_YYSTYPE st{};
  yyltype stPosition{};
  struct Attendu {
    int nCode;
    int nDebut, nFin;
    std::wstring sTexte;
  };
  const std::wstring sCaractere(1, static_cast<wchar_t>(0x1F600));
  for (const Attendu& a : {Attendu{SQL_NAME, 0, 2, L"x" + sCaractere}, Attendu{COMP_EGAL, 4, 4, L"="},
                           Attendu{SQL_STRING, 6, 9, L"'" + sCaractere + L"'"},
                           Attendu{SQL_NAME, 11, 11, std::wstring(1, static_cast<wchar_t>(0x10FFFF))},
                           Attendu{SQL_PARAM_ODBC, 13, 13, L"?"}, Attendu{0, 14, 13, L""}}) {
    EXPECT_EQ(clParser.nNextToken(&st, &stPosition), a.nCode) << a.nDebut;
    EXPECT_EQ(stPosition.first_column, a.nDebut);
    EXPECT_EQ(stPosition.last_column, a.nFin);
    if (a.nCode != 0) EXPECT_EQ(std::wstring(clParser.clGetTokenCourant().pszGetTexte()), a.sTexte) << a.nDebut;
  }
  EXPECT_FALSE(clErreur.bErreurLevee());
}

// The value of each token kind that holds a text (a name, a parameter, a
// string, a wide one, the three ODBC forms) in a statement of ASCII alone,
// in one whose comment holds a zero character and in one holding a
// character past ASCII elsewhere: each its text as the statement writes it.
TEST_F(CParserSqlTest, ATextTokensValueIsItsTextInStatementsOfEachKind) {
  const std::vector<std::pair<int, std::wstring>> tabJetons = {
      {SQL_NAME, L"nom_1"},         {SQL_NAME, L"[a b]"},        {SQL_NAME, L"\"q\"\"r\""},
      {SQL_PARAM, L"{p}"},          {SQL_STRING, L"'it''s'"},    {SQL_STRINGW, L"'w'"},
      {SQL_ODBC_DATE, L"{d '2020-01-31'}"}, {SQL_ODBC_TIME, L"{t '23:59:01'}"},
      {SQL_ODBC_DATETIME, L"{ts '2020-01-31 23:59:01'}"},
  };
  std::wstring sJetons;
  for (const auto& [nCode, sTexte] : tabJetons) sJetons += (nCode == SQL_STRINGW ? L" L" : L" ") + sTexte;
  for (const std::wstring& sApres :
       {std::wstring(L""), L" -- z" + std::wstring(1, L'\0') + L"z", std::wstring(L" \u00e9t\u00e9")}) {
    const std::wstring s = sJetons + sApres;
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(s.c_str(), static_cast<int>(s.size())), 0, nullptr, eOptimiseurNouveau,
                        0, &clErreur, 1, 0);
    SQL_YYSTYPE st{};
    yyltype stPosition{};
    for (const auto& [nCode, sTexte] : tabJetons) {
      ASSERT_EQ(clParser.nNextToken(&st, &stPosition), nCode) << sTexte << " " << sApres.size();
      EXPECT_EQ(std::wstring(st.psz), sTexte) << sApres.size();
    }
    if (sApres.find(L'\u00e9') != std::wstring::npos) {
      EXPECT_EQ(clParser.nNextToken(&st, &stPosition), SQL_NAME);
      EXPECT_EQ(std::wstring(st.psz), L"\u00e9t\u00e9");
    }
    EXPECT_EQ(clParser.nNextToken(&st, &stPosition), 0) << sApres.size();
    EXPECT_FALSE(clErreur.bErreurLevee());
  }
}

TEST_F(CParserSqlTest, AZeroCharacterInACommentCountsAsOneForTheTokensAfterIt) {
  // A comment takes any character to its line end; the tokens after one
  // holding a zero stand at their characters (a count stopping at the zero
  // put them two to the left).
  const std::wstring s = L"a -- x" + std::wstring(1, L'\0') + L"\u00e9y\n b, 'c'";
  CSqlErreur clErreur;
  CParserSql clParser(CXYString<wchar_t>(s.c_str(), static_cast<int>(s.size())), 0, nullptr, eOptimiseurNouveau, 0,
                      &clErreur, 1, 0);
  SQL_YYSTYPE st{};
  yyltype stPosition{};
  struct Attendu {
    int nCode;
    int nDebut, nFin;
  };
  for (const Attendu& a : {Attendu{SQL_NAME, 0, 0}, Attendu{SQL_NAME, 11, 11}, Attendu{',', 12, 12},
                           Attendu{SQL_STRING, 14, 16}, Attendu{0, 17, 16}}) {
    EXPECT_EQ(clParser.nNextToken(&st, &stPosition), a.nCode);
    EXPECT_EQ(stPosition.first_column, a.nDebut);
    EXPECT_EQ(stPosition.last_column, a.nFin);
  }
  EXPECT_FALSE(clErreur.bErreurLevee());
}

TEST_F(CParserSqlTest, TheStatementListAcceptsEmptyStatementsAndRefusesTheRest) {
  struct Cas {
    std::wstring sTexte;
    bool bAccepte;
    int nResultat;
    int nEntree;
    int nGauche;
  };
  const Cas tabCas[] = {
      {L"", true, 0, 0, 0},
      {L"  \t\r\n ", true, 0, 0, 0},
      {L"-- only a note", true, 0, 0, 0},
      {L";;", true, 0, 0, 0},
      {L" ; ; ", true, 0, 0, 0},
      {L"; )", false, 1, 1, 2},
      {L"FROM", false, 1, 1, 0},
  };
  for (const Cas& c : tabCas) {
    const Resultat r = Analyse(c.sTexte);
    EXPECT_EQ(r.bAccepte, c.bAccepte) << c.sTexte;
    EXPECT_EQ(r.nEntree, c.nEntree) << c.sTexte;
    EXPECT_EQ(r.nRequetes, 0) << c.sTexte;
    if (c.bAccepte) {
      EXPECT_EQ(r.nResultatBison, c.nResultat) << c.sTexte;
    } else {
      EXPECT_EQ(r.stPosition.left, c.nGauche) << c.sTexte;
    }
  }
  const Resultat r = Analyse(L"; FROM");
  EXPECT_EQ(r.stPosition.left, 2);
  EXPECT_EQ(r.stPosition.right, 5);
  CSqlErreur clErreur;
  CParserSql clParser(CXYString<wchar_t>(L"FROM"), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
  EXPECT_EQ(clParser.nCallBison(), 1);
}

TEST_F(CParserSqlTest, ATextTooLongForItsPositionsIsRefusedBeforeScanning) {
  const Resultat r = Analyse(std::wstring(70000, L' '));
  EXPECT_FALSE(r.bAccepte);
  EXPECT_EQ(r.nEntree, 14);
  EXPECT_TRUE(Analyse(std::wstring(65535, L' ')).bAccepte);
}

TEST_F(CParserSqlTest, TheMutexIsHeldDuringAParseAndReleasedOnEveryPath) {
  // The parse runs under the mutex, which the same thread may take again.
  std::recursive_mutex* p = SectionCritique_pGet();
  {
    std::lock_guard<std::recursive_mutex> verrou(*p);
    EXPECT_TRUE(Analyse(L";").bAccepte);
  }
  // A short name's text goes into the parser's first block of texts, the
  // one the thread's last parser gave back: that parse asks the heap for
  // none.
  (void)Analyse(L"nom");
  {
    CSqlErreur clErreurCourt;
    CParserSql clCourt(CXYString<wchar_t>(L"nom"), 0, nullptr, eOptimiseurNouveau, 0, &clErreurCourt, 1, 0);
    test::CEchecAllocation clEchec(0);
    EXPECT_NO_THROW(SectionCritique_bParse(&clCourt));
  }
  // An allocation that fails inside the parse (the text of a name long
  // enough for a block of its own) passes on and leaves the mutex free.
  CSqlErreur clErreur;
  const std::wstring sNomLong(100, L'n');
  CParserSql clParser(CXYString<wchar_t>(sNomLong.c_str()), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
  {
    test::CEchecAllocation clEchec(0);
    EXPECT_THROW(SectionCritique_bParse(&clParser), std::bad_alloc);
  }
  bool bLibre = false;
  std::thread([&] {
    bLibre = p->try_lock();
    if (bLibre) p->unlock();
  }).join();
  EXPECT_TRUE(bLibre);
}

TEST_F(CParserSqlTest, TwoThreadsParseInTurn) {
  std::atomic<int> nEchecs{0};
  auto fn = [&] {
    for (int i = 0; i < 200; ++i) {
      if (!Analyse(L" ; -- x\n ;").bAccepte) ++nEchecs;
      if (Analyse(L"x 'y").bAccepte) ++nEchecs;
    }
  };
  std::thread a(fn), b(fn);
  a.join();
  b.join();
  EXPECT_EQ(nEchecs.load(), 0);
}


// A statement that keeps the text it is given.
class CRequeteTexte final : public CCommandeSql {
 public:
  CRequeteTexte() : CCommandeSql(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0) {}
  void vSetTokenText(const CInfoTokenTexte& cl) override { m_sTexte = cl.pszGetTexte(); }
  std::wstring m_sTexte;
};

TEST_F(CParserSqlTest, CompletedStatementsLeaveTheStackInTextOrder) {
  CSqlErreur clErreur;
  CParserSql clParser(CXYString<wchar_t>(L"DROP TABLE t; SELECT 1"), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
  auto* pclDrop = new CRequeteTexte();
  pclDrop->SetType(eRequeteDrop);
  auto* pclSelect = new CRequeteTexte();
  pclSelect->SetType(eRequeteSelect);
  for (CCommandeSql* pcl : {static_cast<CCommandeSql*>(pclDrop), static_cast<CCommandeSql*>(pclSelect)}) {
    pcl->dwAddRef();
    clParser.__PushRequete(pcl);
  }
  EXPECT_EQ(clParser.__PremiereRequete(), pclDrop);
  EXPECT_EQ(clParser.__DeuxiemeRequete(), pclSelect);
  EXPECT_EQ(clParser.__RequeteCourante(), pclSelect);
  clParser.RequeteComplete(CInfoToken(14, 21));
  EXPECT_EQ(clParser.__DeuxiemeRequete(), nullptr);
  clParser.RequeteComplete(CInfoToken(0, 11));
  EXPECT_EQ(clParser.__RequeteCourante(), nullptr);
  ASSERT_EQ(clParser.nGetNbRequete(), 2);
  EXPECT_EQ(clParser.pclGetRequete(0), pclSelect);
  // A definition statement is given its own text; a query is not.
  EXPECT_EQ(pclDrop->m_sTexte, L"DROP TABLE t");
  EXPECT_EQ(pclSelect->m_sTexte, L"");
  EXPECT_EQ(pclDrop->clGetToken(), CInfoToken(0, 11));
  EXPECT_EQ(pclDrop->dwGetRefCount(), 1u);
}

TEST_F(CParserSqlTest, TheFirstUnescapedCharacterIsFound) {
  struct Cas {
    const wchar_t* psz;
    int n;
  };
  for (const Cas& c : {Cas{L"ab%c", 2}, Cas{L"a\\%%", 1 + 2}, Cas{L"\\%", -1}, Cas{L"abc", -1}, Cas{L"ab\\", -1},
                       Cas{L"", -1}}) {
    EXPECT_EQ(CParserBison::__nGetPos(c.psz, L'%', L'\\'), c.n) << c.psz;
  }
}

TEST_F(CParserSqlTest, UnsupportedIsErrorZeroAtItsToken) {
  CSqlErreur clErreur;
  CParserSql clParser(CXYString<wchar_t>(L"OPEN c"), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
  EXPECT_FALSE(clParser.NonGere(CInfoTokenTexteTmp(clParser.pszGetCodeSQL(), 0, 3)));
  EXPECT_EQ(clErreur.nGetEntree(), 0);
  EXPECT_TRUE(clErreur.bErreurLevee());
  EXPECT_EQ(clErreur.stGetPosition().right, 3);
  EXPECT_TRUE(clParser.bErreur());
}

}  // namespace
}  // namespace vj
