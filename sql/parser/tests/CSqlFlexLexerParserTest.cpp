// The SQL scanner over UTF-8 text: each input gives its tokens' codes and
// texts, in one table; the codes other Parts use by number.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "sql/parser/CSqlFlexLexerParser.h"
#include "sql/parser/SqlGrammaire.h"

namespace vj {
namespace {

static_assert(SQL_PARAM == 258 && SQL_NAME == 260 && SQL_STRINGW == 261 && SQL_REEL_EXP == 268);
static_assert(SQL_BLANK == 440 && LEX_ERREUR_1 == 441 && LEX_ERREUR_2 == 442 && LEX_ERREUR_3 == 443);
static_assert(Reserve == 590 && R_BRA == 591 && SQL_OR == 594 && SQL_NOT == 597 && SQL_PREC_TOKEN == 599);

using Jetons = std::vector<std::pair<int, std::string>>;

// Every token of the text up to the end (or the first error token).
Jetons Decoupe(const std::string& s, bool bCrochetOperateur = false) {
  CSqlFlexLexerParser cl(s.data(), s.data() + s.size());
  cl.SetCrochetOperateur(bCrochetOperateur ? 1 : 0);
  Jetons tab;
  for (int n = cl.yylex(); n != 0; n = cl.yylex()) {
    tab.emplace_back(n, cl.pszGetTexte());
    if (n == LEX_ERREUR_1 || n == LEX_ERREUR_2 || n == LEX_ERREUR_3) break;
  }
  return tab;
}

TEST(CSqlFlexLexerParser, EachInputGivesItsTokens) {
  struct Cas {
    std::string sEntree;
    Jetons tabAttendus;
  };
  const Cas tabCas[] = {
      {"SELECT", {{SQL_SELECT, "SELECT"}}},
      {"SeLeCt", {{SQL_SELECT, "SeLeCt"}}},
      {"selected", {{SQL_NAME, "selected"}}},
      {"et ou non pas database int", {{SQL_AND, "et"}, {SQL_BLANK, " "}, {SQL_OR, "ou"}, {SQL_BLANK, " "},
                                      {SQL_NOT, "non"}, {SQL_BLANK, " "}, {SQL_NOT, "pas"}, {SQL_BLANK, " "},
                                      {SQL_DB, "database"}, {SQL_BLANK, " "}, {SQL_INTEGER, "int"}}},
      {"a_1$#b", {{SQL_NAME, "a_1$#b"}}},
      {"caf\xC3\xA9", {{SQL_NAME, "caf\xC3\xA9"}}},
      {"$a", {{LEX_ERREUR_2, "$"}}},
      {"[my col]", {{SQL_NAME, "[my col]"}}},
      {"[a]]b]", {{SQL_NAME, "[a]"}, {R_BRA, "]"}, {SQL_NAME, "b"}, {R_BRA, "]"}}},
      {"\"a\"\"b\"", {{SQL_NAME, "\"a\"\"b\""}}},
      {"L'abc'", {{SQL_STRINGW, "'abc'"}}},
      {"utf8'x'", {{SQL_STRINGUTF8, "'x'"}}},
      {"N'x'", {{SQL_NAME, "N"}, {SQL_STRING, "'x'"}}},
      {"'it''s'", {{SQL_STRING, "'it''s'"}}},
      {"'a\\'b'", {{SQL_STRING, "'a\\'b'"}}},
      {"'open", {{LEX_ERREUR_1, "'open"}}},
      {"1e", {{SQL_ENTIER, "1"}, {SQL_NAME, "e"}}},
      {"12.34.5", {{SQL_REEL, "12.34"}, {'.', "."}, {SQL_ENTIER, "5"}}},
      {"5. 15e-1 2E3", {{SQL_REEL, "5."}, {SQL_BLANK, " "}, {SQL_REEL_EXP, "15e-1"}, {SQL_BLANK, " "},
                        {SQL_REEL_EXP, "2E3"}}},
      {"{d '2020-01-31' }", {{SQL_ODBC_DATE, "{d '2020-01-31' }"}}},
      {"{t '23:59:01.123'}", {{SQL_ODBC_TIME, "{t '23:59:01.123'}"}}},
      {"{ts '2020-01-31  23:59:01'}", {{SQL_ODBC_DATETIME, "{ts '2020-01-31  23:59:01'}"}}},
      {"{p1}", {{SQL_PARAM, "{p1}"}}},
      {"{p-1}", {{LEX_ERREUR_3, "{p-"}}},
      {"(+)", {{SQL_JOINPLUS, "(+)"}}},
      {"( +)", {{'(', "("}, {SQL_BLANK, " "}, {'+', "+"}, {')', ")"}}},
      {"a<>b!=c", {{SQL_NAME, "a"}, {COMP_DIF, "<>"}, {SQL_NAME, "b"}, {COMP_DIF, "!="}, {SQL_NAME, "c"}}},
      {"a||b", {{SQL_NAME, "a"}, {STRING_PLUS, "||"}, {SQL_NAME, "b"}}},
      {"x -- c\ny", {{SQL_NAME, "x"}, {SQL_BLANK, " "}, {SQL_BLANK, "-- c\n"}, {SQL_NAME, "y"}}},
      {"x // end", {{SQL_NAME, "x"}, {SQL_BLANK, " "}}},
      {"\r\n\r", {{SQL_BLANK, "\r\n"}, {SQL_BLANK, "\r"}}},
      {"/*", {{'/', "/"}, {'*', "*"}}},
  };
  for (const Cas& c : tabCas) EXPECT_EQ(Decoupe(c.sEntree), c.tabAttendus) << c.sEntree;
}

TEST(CSqlFlexLexerParser, TheBracketFlagMakesBracketsOperators) {
  EXPECT_EQ(Decoupe("a[1]", true), (Jetons{{SQL_NAME, "a"}, {L_BRA, "["}, {SQL_ENTIER, "1"}, {R_BRA, "]"}}));
  EXPECT_EQ(Decoupe("a[1]", false), (Jetons{{SQL_NAME, "a"}, {SQL_NAME, "[1]"}}));
}

TEST(CSqlFlexLexerParser, APrefixIsCutFromTheTextAndCounted) {
  const std::string s = "utf8'x' L'y'";
  CSqlFlexLexerParser cl(s.data(), s.data() + s.size());
  EXPECT_EQ(cl.yylex(), SQL_STRINGUTF8);
  EXPECT_EQ(cl.nGetLongueurPrefixe(), 4);
  EXPECT_EQ(cl.yylex(), SQL_BLANK);
  EXPECT_EQ(cl.nGetLongueurPrefixe(), 0);
  EXPECT_EQ(cl.yylex(), SQL_STRINGW);
  EXPECT_EQ(cl.nGetLongueurPrefixe(), 1);
}

TEST(CSqlFlexLexerParser, ALineEndEndsABracedParameterWithAnError) {
  const std::string s = "{ab\ncd}";
  CSqlFlexLexerParser cl(s.data(), s.data() + s.size());
  EXPECT_EQ(cl.yylex(), LEX_ERREUR_2);
  EXPECT_TRUE(cl.bErreurFinLigne());
  EXPECT_STREQ(cl.pszGetTexte(), "{ab\n");
}

TEST(CSqlFlexLexerParser, ATokenAcrossTheBufferRefillKeepsItsText) {
  // A token is read where it stands in the scanner's buffer, a quoted
  // form's stretches gathered: a first name of each length puts the
  // buffer's end (16 KB) at every place of the tokens that follow, each
  // kind of token read whole or cut by the refill.
  const std::string sSuite = "nom_de_colonne 123456789 12.5e3 'it''s a \\'string' [x y] \"q\"\"r\" {p1} L'w' "
                             "utf8'v' {d '2020-01-31'} -- c\n<> x";
  const Jetons tabSuite = Decoupe(sSuite);
  ASSERT_EQ(tabSuite.size(), 24u);
  for (std::size_t nLongueur = 16384 - 120; nLongueur <= 16384 + 4; ++nLongueur) {
    const std::string sNom(nLongueur, 'a');
    Jetons tabAttendus = {{SQL_NAME, sNom}, {SQL_BLANK, " "}};
    tabAttendus.insert(tabAttendus.end(), tabSuite.begin(), tabSuite.end());
    EXPECT_EQ(Decoupe(sNom + " " + sSuite), tabAttendus) << nLongueur;
  }
}

// A token with the blank characters skipped before it.
struct STJetonSaute {
  int nCode;
  std::string sTexte;
  int nBlancs;
  bool operator==(const STJetonSaute&) const = default;
};

// The tokens of the text up to the end (or the first error token) with
// blanks skipped, the end as a last token of code 0.
std::vector<STJetonSaute> DecoupeSansBlancs(const std::string& s) {
  CSqlFlexLexerParser cl(s.data(), s.data() + s.size());
  cl.SetSauteBlancs(1);
  std::vector<STJetonSaute> tab;
  for (;;) {
    const int n = cl.yylex();
    tab.push_back({n, cl.pszGetTexte(), cl.nGetBlancsAvant()});
    if (n == 0 || n == LEX_ERREUR_1 || n == LEX_ERREUR_2 || n == LEX_ERREUR_3) break;
  }
  return tab;
}

// The same from the tokens with blanks: each blank token's length (a
// comment's stays a token) counted before the next token.
std::vector<STJetonSaute> BlancsComptes(const std::string& s) {
  CSqlFlexLexerParser cl(s.data(), s.data() + s.size());
  std::vector<STJetonSaute> tab;
  int nBlancs = 0;
  for (;;) {
    const int n = cl.yylex();
    const std::string sTexte = cl.pszGetTexte();
    if (n == SQL_BLANK && sTexte.find_first_not_of(" \t\r\n") == std::string::npos) {
      nBlancs += static_cast<int>(sTexte.size());
      continue;
    }
    tab.push_back({n, sTexte, nBlancs});
    nBlancs = 0;
    if (n == 0 || n == LEX_ERREUR_1 || n == LEX_ERREUR_2 || n == LEX_ERREUR_3) break;
  }
  return tab;
}

TEST(CSqlFlexLexerParser, SkippedBlanksAreCountedBeforeTheNextToken) {
  // Blanks alone, before the end, before a comment and in it, inside the
  // quoted forms (never skipped), line ends of each kind, runs of several,
  // before an error, and a first name of each length that puts the
  // buffer's refill among the blanks.
  std::vector<std::string> tabEntrees = {
      "",
      " ",
      "\r\n\r\t \n",
      "  SELECT  a ,\tb\r\nFROM t  ",
      "x -- c d\n  y",
      "x  // end  ",
      "( +) ( + )",
      "'a  b'  [c  d]  \"e  f\"  {p}  L'g  h'  utf8'i  j'",
      "{d '2020-01-31' }  {ts '2020-01-31  23:59:01'}",
      "1 ,  2.5 , 3e2\n,4",
      "a  $",
      "a  'open  ",
      "a  {p\nq}",
      "caf\xC3\xA9  \xC3\xA9t\xC3\xA9 ",
      "\t",
      "a\r\r\n\n\r",
      "x -- c\n \t\r\n y",
      "'a'\t \r b  [c]\n\nd",
      std::string("a \t\0  b", 7),
      "\r\n\r\nSELECT\r\n\r\n*",
  };
  for (std::size_t nLongueur = 16384 - 8; nLongueur <= 16384 + 2; ++nLongueur)
    tabEntrees.push_back(std::string(nLongueur, 'a') + "  \r\n  b   c");
  for (const std::string& s : tabEntrees) {
    const std::vector<STJetonSaute> tab = DecoupeSansBlancs(s);
    const std::vector<STJetonSaute> tabAttendus = BlancsComptes(s);
    ASSERT_EQ(tab.size(), tabAttendus.size()) << s.substr(0, 40);
    for (std::size_t i = 0; i < tab.size(); ++i) {
      EXPECT_EQ(tab[i].nCode, tabAttendus[i].nCode) << s.substr(0, 40) << " " << i;
      EXPECT_EQ(tab[i].sTexte, tabAttendus[i].sTexte) << s.substr(0, 40) << " " << i;
      EXPECT_EQ(tab[i].nBlancs, tabAttendus[i].nBlancs) << s.substr(0, 40) << " " << i;
    }
  }
  // The counts themselves, and none of a scanner without the flag.
  EXPECT_EQ(DecoupeSansBlancs(" \r\n a\t\tb "),
            (std::vector<STJetonSaute>{{SQL_NAME, "a", 4}, {SQL_NAME, "b", 2}, {0, "", 1}}));
  const std::string s = " a";
  CSqlFlexLexerParser cl(s.data(), s.data() + s.size());
  EXPECT_EQ(cl.yylex(), SQL_BLANK);
  EXPECT_EQ(cl.nGetBlancsAvant(), 0);
  EXPECT_EQ(cl.yylex(), SQL_NAME);
  EXPECT_EQ(cl.nGetBlancsAvant(), 0);
}

// The tokens with blanks skipped, read by a scanner with or without the
// direct road.
std::vector<STJetonSaute> LitJetons(CSqlFlexLexerParser& cl, bool bDirecte) {
  cl.SetSauteBlancs(1);
  std::vector<STJetonSaute> tab;
  for (;;) {
    int n = bDirecte ? cl.nLexDirect(SQL_ENTIER) : 0;
    if (n == 0)
      n = cl.yylex();
    else if (n == CSqlFlexLexerParser::kFIN_DIRECTE)
      n = 0;
    tab.push_back({n, std::string(cl.pszGetTexte(), static_cast<std::size_t>(cl.nGetLongueurTexte())),
                   cl.nGetBlancsAvant()});
    if (n == 0 || n == LEX_ERREUR_1 || n == LEX_ERREUR_2 || n == LEX_ERREUR_3) break;
  }
  return tab;
}
// The same by a new scanner.
std::vector<STJetonSaute> DecoupeDirecte(const std::string& s, bool bDirecte) {
  CSqlFlexLexerParser cl(s.data(), s.data() + s.size());
  return LitJetons(cl, bDirecte);
}

TEST(CSqlFlexLexerParser, TheDirectRoadReadsTheTokensTheTablesRead) {
  // Every byte the road reads or stops at: blanks of each kind, the three
  // signs and "(+)" (whole, with a blank, cut by the end), whole numbers
  // before every byte that makes them something else (a real, an exponent
  // of either case, a name's bytes, a zero byte of the text, the end),
  // comments, quoted forms and keywords between; then the buffer's refill
  // (16 KB) put at every place of a VALUES list, inside a number, between
  // '(' and '+', among blanks.
  std::vector<std::string> tabEntrees = {
      "",
      " ",
      "(1, 2, 3), (4,5,6)",
      "  ( 12 ,\t34\n)  ,(  56 )  ",
      "(+) ( +) (+ ) (+",
      "(",
      "(1",
      "1.5, 2., 3e4, 5E6, 7e+8, 9.e1, 10 .5",
      "12abc 34_ 56$ 78# 9\xC3\xA9 0x1F",
      std::string("1\0 2, (\0", 9),
      "1 -- c\n, 2 // d",
      "('a', L'b', utf8'c', [d], \"e\", {p}, {d '2020-01-31'}, NULL, DEFAULT, -3, +4)",
      "INSERT INTO K (num, client, montant) VALUES (0, 0, 1), (1, 13, 2)",
      ",,)(()",
      "007 000 0",
      "1  $",
  };
  const std::string sValeurs = "(12, 345, 6789), (1.5, 2e3, 4), ( +) (+), 00012  ,(7)";
  for (std::size_t nLongueur = 16384 - 60; nLongueur <= 16384 + 2; ++nLongueur)
    tabEntrees.push_back(std::string(nLongueur, 'a') + " " + sValeurs);
  for (const std::string& s : tabEntrees) {
    const std::vector<STJetonSaute> tab = DecoupeDirecte(s, true);
    const std::vector<STJetonSaute> tabAttendus = DecoupeDirecte(s, false);
    ASSERT_EQ(tab.size(), tabAttendus.size()) << s.substr(0, 40) << " " << s.size();
    for (std::size_t i = 0; i < tab.size(); ++i) {
      EXPECT_EQ(tab[i].nCode, tabAttendus[i].nCode) << s.substr(0, 40) << " " << s.size() << " " << i;
      EXPECT_EQ(tab[i].sTexte, tabAttendus[i].sTexte) << s.substr(0, 40) << " " << s.size() << " " << i;
      EXPECT_EQ(tab[i].nBlancs, tabAttendus[i].nBlancs) << s.substr(0, 40) << " " << s.size() << " " << i;
    }
  }
  // The road's own answers, and none without blanks skipped: the blanks
  // stay tokens there.
  EXPECT_EQ(DecoupeDirecte(" (12 ,3) ", true),
            (std::vector<STJetonSaute>{{'(', "(", 1}, {SQL_ENTIER, "12", 0}, {',', ",", 1}, {SQL_ENTIER, "3", 0},
                                       {')', ")", 0}, {0, "", 1}}));
  const std::string s = "( 1, 2";
  CSqlFlexLexerParser cl(s.data(), s.data() + s.size());
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), 0);  // not started
  EXPECT_EQ(cl.yylex(), '(');
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), 0);  // blanks are tokens
  EXPECT_EQ(cl.yylex(), SQL_BLANK);
  cl.SetSauteBlancs(1);
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), SQL_ENTIER);
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), ',');
  // The text's end tells where the number stops, and is the end's token.
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), SQL_ENTIER);
  EXPECT_STREQ(cl.pszGetTexte(), "2");
  EXPECT_EQ(cl.nGetBlancsAvant(), 1);
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), CSqlFlexLexerParser::kFIN_DIRECTE);
  EXPECT_STREQ(cl.pszGetTexte(), "");
  EXPECT_EQ(cl.nGetBlancsAvant(), 0);
  EXPECT_EQ(cl.yylex(), 0);
  // A number the buffer's end cuts, the text going on after it (the
  // buffer's reads, 8 KB each, end inside it after a name this long), is
  // left to the tables.
  const std::string sLong = std::string(16384 - 3, 'a') + " 12345 ";
  CSqlFlexLexerParser clLong(sLong.data(), sLong.data() + sLong.size());
  clLong.SetSauteBlancs(1);
  EXPECT_EQ(clLong.yylex(), SQL_NAME);
  EXPECT_EQ(clLong.nLexDirect(SQL_ENTIER), 0);
  EXPECT_EQ(clLong.yylex(), SQL_ENTIER);
  EXPECT_STREQ(clLong.pszGetTexte(), "12345");
  EXPECT_EQ(clLong.nLexDirect(SQL_ENTIER), CSqlFlexLexerParser::kFIN_DIRECTE);
  EXPECT_EQ(clLong.nGetBlancsAvant(), 1);
}

// The keywords written alone in the scanner's rules, as the direct road's
// table holds them (generated from sql.l).
struct STMotDuScanneur {
  const char* psz;
  int nCode;
};
constexpr STMotDuScanneur kMOTS_DU_SCANNEUR[] = {
#include "sql/parser/SqlMotsCles.inc"
};

// The word in three cases: as written, in lower case, every other letter
// lowered.
std::vector<std::string> Casses(const std::string& s) {
  std::string sBas = s;
  std::string sMele = s;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] >= 'A' && s[i] <= 'Z') {
      sBas[i] = static_cast<char>(s[i] - 'A' + 'a');
      if (i % 2 == 1) sMele[i] = sBas[i];
    }
  }
  return {s, sBas, sMele};
}

void AttendMemesJetons(const std::string& s) {
  const std::vector<STJetonSaute> tab = DecoupeDirecte(s, true);
  const std::vector<STJetonSaute> tabAttendus = DecoupeDirecte(s, false);
  ASSERT_EQ(tab.size(), tabAttendus.size()) << s.substr(0, 60) << " " << s.size();
  for (std::size_t i = 0; i < tab.size(); ++i) {
    EXPECT_EQ(tab[i].nCode, tabAttendus[i].nCode) << s.substr(0, 60) << " " << s.size() << " " << i;
    EXPECT_EQ(tab[i].sTexte, tabAttendus[i].sTexte) << s.substr(0, 60) << " " << s.size() << " " << i;
    EXPECT_EQ(tab[i].nBlancs, tabAttendus[i].nBlancs) << s.substr(0, 60) << " " << s.size() << " " << i;
  }
}

TEST(CSqlFlexLexerParser, TheDirectRoadReadsNamesKeywordsAndSignsAsTheTablesDo) {
  // Every keyword of the rules, in three cases, gives its code through the
  // tables (the generated table is the rules'), and the same tokens by
  // the direct road before each byte that ends a name or goes on with it
  // (a blank, signs, a quote that makes "L'" and "utf8'" strings, a
  // letter past ASCII, '#', '$', '%', a digit, a zero byte, the end); so
  // do the words one byte shorter and longer, which are names or other
  // keywords.
  const std::vector<std::string> tabSuites = {" ", ",", "(", ")", "'", "\"", "[", "=", "<", ".", "-", "--", "\t",
                                              "\xC3\xA9", "#", "$", "%", "_", "0", "9", "x", std::string("\0", 1),
                                              ""};
  ASSERT_GT(std::size(kMOTS_DU_SCANNEUR), 300u);
  for (const STMotDuScanneur& st : kMOTS_DU_SCANNEUR) {
    for (const std::string& sMot : Casses(st.psz)) {
      const Jetons tab = Decoupe("x " + sMot + " y");
      ASSERT_EQ(tab.size(), 5u) << sMot;
      EXPECT_EQ(tab[2], std::make_pair(st.nCode, sMot));
      for (const std::string& sSuite : tabSuites) {
        AttendMemesJetons("x " + sMot + sSuite + " y");
        AttendMemesJetons("x " + sMot.substr(0, sMot.size() - 1) + sSuite + " y");
        AttendMemesJetons("x " + sMot + "q" + sSuite);
      }
    }
  }
  // Names of each byte the rules take, and the strings and quoted forms
  // a name's letters start.
  for (const std::string& s : {"x _a __ a_1$#b%c q%", "x L'a' l'b' utf8'c' UTF8'd' N'e' Lx 'f'", "x a[1] b.c d.* e(+)",
                               "x caf\xC3\xA9 a\xC3\xA9 \xC3\xA9t\xC3\xA9", "x $a #b %c 1a 2_ 3e4 5e"})
    AttendMemesJetons(s);
  // Every pair of signs, and each sign before a blank, a name, a number
  // and the end.
  const std::vector<std::string> tabSignes = {"=", "<", ">", "!", "~", "|", "+", "-", "*", "/", ".", ";", ":", "?",
                                              "%", "(", ")", ",", "[", "]", "{", "}", "&", "^", "@", "\\"};
  for (const std::string& a : tabSignes) {
    for (const std::string& b : tabSignes) AttendMemesJetons("x " + a + b + " y " + a + b);
    for (const std::string& b : {" ", "a", "1", "'", ""}) AttendMemesJetons("x " + a + b);
  }
  // The buffer's refill (16 KB) at every place of the names, keywords and
  // signs of statements.
  const std::string sTexte = "SELECT id, nom FROM C WHERE id<=12 AND b<>c OR d>=e AND f==g*h/i-j+k.l;m:n = o < p > q";
  for (std::size_t nLongueur = 16384 - 100; nLongueur <= 16384 + 2; ++nLongueur)
    AttendMemesJetons(std::string(nLongueur, 'a') + " " + sTexte);
  // The road's own answers: what it reads, and what it leaves to the
  // tables (a name or a sign of two bytes whose next byte is the end, a
  // name going on past ASCII or into a string, a comment, a sign it does
  // not read).
  EXPECT_EQ(DecoupeDirecte(" SELECT Id,x<=y<>z", true),
            (std::vector<STJetonSaute>{{SQL_SELECT, "SELECT", 1}, {SQL_NAME, "Id", 1}, {',', ",", 0},
                                       {SQL_NAME, "x", 0}, {COMP_INFEGAL, "<=", 0}, {SQL_NAME, "y", 0},
                                       {COMP_DIF, "<>", 0}, {SQL_NAME, "z", 0}, {0, "", 0}}));
  const std::string s = "a where x == 1 - 2 ab";
  CSqlFlexLexerParser cl(s.data(), s.data() + s.size());
  cl.SetSauteBlancs(1);
  EXPECT_EQ(cl.yylex(), SQL_NAME);
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), SQL_WHERE);
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), SQL_NAME);
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), COMP_EGAL);
  EXPECT_STREQ(cl.pszGetTexte(), "==");
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), SQL_ENTIER);
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), '-');
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), SQL_ENTIER);
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), SQL_NAME);  // its end the text's
  EXPECT_STREQ(cl.pszGetTexte(), "ab");
  EXPECT_EQ(cl.nGetBlancsAvant(), 1);
  EXPECT_EQ(cl.nLexDirect(SQL_ENTIER), CSqlFlexLexerParser::kFIN_DIRECTE);
  for (const char* psz : {"a =", "a <", "a -", "a /"}) {
    const std::string sFin = psz;
    CSqlFlexLexerParser clFin(sFin.data(), sFin.data() + sFin.size());
    clFin.SetSauteBlancs(1);
    EXPECT_EQ(clFin.yylex(), SQL_NAME);
    EXPECT_EQ(clFin.nLexDirect(SQL_ENTIER), sFin == "a =" ? COMP_EGAL : sFin == "a <" ? COMP_INF : sFin[2]) << psz;
    EXPECT_EQ(clFin.nLexDirect(SQL_ENTIER), CSqlFlexLexerParser::kFIN_DIRECTE) << psz;
  }
  for (const char* psz : {"a caf\xC3\xA9", "a L'x'", "a utf8'x'", "a b'x'", "a -- c", "a // c", "a != b", "a $", "a 1.5", "a 1e3"}) {
    const std::string sRefus = psz;
    CSqlFlexLexerParser clRefus(sRefus.data(), sRefus.data() + sRefus.size());
    clRefus.SetSauteBlancs(1);
    EXPECT_EQ(clRefus.yylex(), SQL_NAME);
    EXPECT_EQ(clRefus.nLexDirect(SQL_ENTIER), 0) << psz;
  }
}

TEST(CSqlFlexLexerParser, AScannerGivenBackReadsTheNextTextAsANewOne) {
  // Each first text read in part (past its buffer for the long one, up to
  // its end, or stopped inside a braced parameter by its error), the bracket
  // flag set, the scanner given back; the same scanner, taken again, cuts
  // the second text as a new one does.
  const std::string sLong = std::string(40000, 'a') + " 'x" + std::string(30000, 'y') + "' [b]";
  const std::string sTermine = "utf8'x' L'y";
  const std::vector<std::string> tabPremiers = {"a [b] 'c'", sLong, sTermine, "{p\nq}", "{p-1} x"};
  const std::string sSecond = "SELECT [a b], 'it''s' FROM t WHERE x = {p} -- note";
  const Jetons tabAttendus = Decoupe(sSecond);
  ASSERT_FALSE(tabAttendus.empty());
  for (const std::string& sPremier : tabPremiers) {
    for (int nLus : {1, 3, 1000}) {
      CSqlFlexLexerParser* pcl = CSqlFlexLexerParser::s_pclPrend(sPremier.data(), sPremier.data() + sPremier.size());
      pcl->SetCrochetOperateur(1);
      pcl->SetSauteBlancs(1);
      for (int i = 0; i < nLus; ++i) {
        const int n = pcl->nLexDirect(SQL_ENTIER);
        if (n == CSqlFlexLexerParser::kFIN_DIRECTE || (n == 0 && pcl->yylex() == 0)) break;
      }
      CSqlFlexLexerParser::s_Rend(pcl);
      CSqlFlexLexerParser* pclEncore = CSqlFlexLexerParser::s_pclPrend(sSecond.data(), sSecond.data() + sSecond.size());
      EXPECT_EQ(pclEncore, pcl);
      // Two at once are two scanners.
      CSqlFlexLexerParser* pclAutre = CSqlFlexLexerParser::s_pclPrend(sSecond.data(), sSecond.data() + sSecond.size());
      EXPECT_NE(pclAutre, pclEncore);
      for (CSqlFlexLexerParser* p : {pclEncore, pclAutre}) {
        Jetons tab;
        for (int n = p->yylex(); n != 0; n = p->yylex()) tab.emplace_back(n, p->pszGetTexte());
        EXPECT_EQ(tab, tabAttendus) << sPremier.substr(0, 20) << " " << nLus;
        EXPECT_EQ(p->nGetLongueurPrefixe(), 0);
        EXPECT_FALSE(p->bErreurFinLigne());
      }
      CSqlFlexLexerParser::s_Rend(pclAutre);
      CSqlFlexLexerParser::s_Rend(pclEncore);
    }
  }
}

// A scanner taken again lays its text's first bytes into its buffer as its
// first refill would: the direct road reads from its first token on, and
// every text, short or past one refill (8 KB a read) with its tokens across
// each refill's end, gives the tokens a new scanner gives through the
// tables.
TEST(CSqlFlexLexerParser, AScannerTakenAgainReadsFromItsFirstTokenAsANewOne) {
  std::vector<std::string> tabTextes = {"SELECT a FROM t", "", " ", "x", "1", "  12 ,(3", "'s' x", "-- c\nSELECT 1",
                                        "[a] b", std::string("a\0b", 3)};
  const std::string sFin = "SELECT id, nom FROM C WHERE id<=12 AND b<>c, 'x''y' [z] 1.5 -- c";
  for (const std::size_t nBloc : {std::size_t{8192}, std::size_t{16384}, std::size_t{24576}})
    for (std::size_t nLongueur = nBloc - 70; nLongueur <= nBloc + 2; ++nLongueur)
      tabTextes.push_back(std::string(nLongueur, 'a') + " " + sFin);
  for (const std::string& s : tabTextes) {
    const std::vector<STJetonSaute> tabAttendus = DecoupeDirecte(s, false);
    CSqlFlexLexerParser* pcl = CSqlFlexLexerParser::s_pclPrend(sFin.data(), sFin.data() + sFin.size());
    (void)LitJetons(*pcl, true);
    CSqlFlexLexerParser::s_Rend(pcl);
    for (const bool bDirecte : {true, false}) {
      CSqlFlexLexerParser* pclEncore = CSqlFlexLexerParser::s_pclPrend(s.data(), s.data() + s.size());
      const std::vector<STJetonSaute> tab = LitJetons(*pclEncore, bDirecte);
      CSqlFlexLexerParser::s_Rend(pclEncore);
      ASSERT_EQ(tab.size(), tabAttendus.size()) << s.substr(0, 40) << " " << s.size();
      for (std::size_t i = 0; i < tab.size(); ++i) {
        EXPECT_EQ(tab[i].nCode, tabAttendus[i].nCode) << s.substr(0, 40) << " " << s.size() << " " << i;
        EXPECT_EQ(tab[i].sTexte, tabAttendus[i].sTexte) << s.substr(0, 40) << " " << s.size() << " " << i;
        EXPECT_EQ(tab[i].nBlancs, tabAttendus[i].nBlancs) << s.substr(0, 40) << " " << s.size() << " " << i;
      }
    }
  }
  // The first token read straight, its blanks counted; a new scanner,
  // without a buffer yet, leaves it to the tables.
  const std::string s = "  SELECT x";
  CSqlFlexLexerParser* pcl = CSqlFlexLexerParser::s_pclPrend(s.data(), s.data() + s.size());
  pcl->SetSauteBlancs(1);
  EXPECT_EQ(pcl->nLexDirect(SQL_ENTIER), SQL_SELECT);
  EXPECT_EQ(pcl->nGetBlancsAvant(), 2);
  CSqlFlexLexerParser::s_Rend(pcl);
  CSqlFlexLexerParser clNeuf(s.data(), s.data() + s.size());
  clNeuf.SetSauteBlancs(1);
  EXPECT_EQ(clNeuf.nLexDirect(SQL_ENTIER), 0);
  EXPECT_EQ(clNeuf.yylex(), SQL_SELECT);
}

}  // namespace
}  // namespace vj
