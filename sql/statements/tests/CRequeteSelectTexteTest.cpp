// The SQL text a SELECT writes back, read again: over the parse's fuzz
// seeds, every SELECT that writes itself gives, parsed again and written,
// the same text.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CRequeteSelect.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/CopiesContexte.h"
#include "util/any/CTabValParser.h"

namespace vj {
namespace {

using CRequeteSelectTexteTest = test::CTestArbresSQL;

// The texts the SELECTs of a text write back, in order; false when the
// text does not parse.
bool bEcritSelects(const std::wstring& sTexte, std::vector<std::wstring>* ptab) {
  CSqlErreur clErreur;
  CParserSql clParser(CXYString<wchar_t>(sTexte.c_str(), static_cast<int>(sTexte.size())), 0, nullptr,
                      eOptimiseurNouveau, 0, &clErreur, 1, 0);
  if (!SectionCritique_bParse(&clParser)) return false;
  for (int i = 0; i < clParser.nGetNbRequete(); ++i) {
    auto* pcl = dynamic_cast<CRequeteSelect*>(clParser.pclGetRequete(i));
    if (pcl == nullptr) continue;
    CXYString<wchar_t> s;
    if (!pcl->bGetSQL(&s, 0)) continue;
    ptab->emplace_back(s.pszGet() != nullptr ? s.pszGet() : L"");
  }
  return true;
}

std::string sEtroit(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// The texts of the parser's seeds.
void LitGraines(std::vector<std::wstring>* ptab) {
  std::string sDossier = __FILE__;
  sDossier = sDossier.substr(0, sDossier.rfind("/sql/statements/tests/")) + "/fuzz/corpus/fuzz_sql_parse";
  DIR* pDossier = opendir(sDossier.c_str());
  ASSERT_NE(pDossier, nullptr) << sDossier;
  std::vector<std::string> tabNoms;
  while (dirent* p = readdir(pDossier)) {
    if (p->d_name[0] != '.') tabNoms.emplace_back(p->d_name);
  }
  closedir(pDossier);
  for (const std::string& sNom : tabNoms) {
    std::ifstream f(sDossier + "/" + sNom, std::ios::binary);
    std::stringstream cl;
    cl << f.rdbuf();
    const std::string s = cl.str();
    ptab->emplace_back(s.begin(), s.end());
  }
}

TEST_F(CRequeteSelectTexteTest, OverTheSeedsASecondWriteEqualsTheFirst) {
  if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  std::vector<std::wstring> tabTextes;
  ASSERT_NO_FATAL_FAILURE(LitGraines(&tabTextes));
  int nSelects = 0;
  for (const std::wstring& sTexte : tabTextes) {
    SCOPED_TRACE(sEtroit(sTexte));
    std::vector<std::wstring> tabPremier;
    if (!bEcritSelects(sTexte, &tabPremier)) continue;
    for (const std::wstring& sPremier : tabPremier) {
      SCOPED_TRACE(sEtroit(sPremier));
      std::vector<std::wstring> tabSecond;
      ASSERT_TRUE(bEcritSelects(sPremier, &tabSecond));
      ASSERT_EQ(tabSecond.size(), 1u);
      EXPECT_EQ(sEtroit(tabSecond[0]), sEtroit(sPremier));
      ++nSelects;
    }
  }
  // The seeds that hold a SELECT the parser accepts.
  EXPECT_GE(nSelects, 13);
}

// A context copy of every SELECT, DELETE, UPDATE and INSERT the seeds hold
// (the statements the engine copies to run on another thread) writes the
// statement's text: it carries every clause, list and flag the text shows.
TEST_F(CRequeteSelectTexteTest, OverTheSeedsAContextCopyWritesTheStatementsText) {
  if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  std::vector<std::wstring> tabTextes;
  ASSERT_NO_FATAL_FAILURE(LitGraines(&tabTextes));
  int nCopies = 0;
  for (const std::wstring& sTexte : tabTextes) {
    SCOPED_TRACE(sEtroit(sTexte));
    CSqlErreur clErreur;
    CParserSql clParser(CXYString<wchar_t>(sTexte.c_str(), static_cast<int>(sTexte.size())), 0, nullptr,
                        eOptimiseurNouveau, 0, &clErreur, 1, 0);
    if (!SectionCritique_bParse(&clParser)) continue;
    for (int i = 0; i < clParser.nGetNbRequete(); ++i) {
      CCommandeSql* pcl = clParser.pclGetRequete(i);
      CXYString<wchar_t> sSource;
      if (pcl == nullptr || !pcl->bGetSQL(&sSource, 0)) continue;
      const int e = pcl->eGetType();
      if (e != eRequeteSelect && e != eRequeteDelete && e != eRequeteUpdate && e != eRequeteInsert) continue;
      SCOPED_TRACE(sEtroit(sSource.pszGet() != nullptr ? sSource.pszGet() : L""));
      test::CCopiesContexte clCopies(31);
      CCommandeSql* pclCopie = pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
      ASSERT_NE(pclCopie, nullptr);
      pclCopie->dwAddRef();
      CXYString<wchar_t> sCopie;
      EXPECT_TRUE(pclCopie->bGetSQL(&sCopie, 0));
      EXPECT_EQ(sEtroit(sCopie.pszGet() != nullptr ? sCopie.pszGet() : L""),
                sEtroit(sSource.pszGet() != nullptr ? sSource.pszGet() : L""));
      pclCopie->vTerm(1);
      pclCopie->dwRelease();
      ++nCopies;
    }
  }
  EXPECT_GE(nCopies, 13);
}

// The text of one parsed SELECT; its normalised form when asked.
std::string sSelect(const wchar_t* psz, bool bNormalise = false, const char* pszAvant = "") {
  CSqlErreur clErreur;
  CParserSql clParser(CXYString<wchar_t>(psz), 0, nullptr, eOptimiseurNouveau, 0, &clErreur, 1, 0);
  if (!SectionCritique_bParse(&clParser)) return "parse";
  auto* pcl = dynamic_cast<CRequeteSelect*>(clParser.pclGetRequete(0));
  if (pcl == nullptr) return "no SELECT";
  const std::string sAvant(pszAvant);
  CXYString<wchar_t> s(std::wstring(sAvant.begin(), sAvant.end()).c_str());
  CTabValParser clValeurs;
  if (bNormalise) {
    pcl->xNormalize(&s, &clValeurs);
  } else if (!pcl->bGetSQL(&s, 0)) {
    return "no text";
  }
  return sEtroit(s.pszGet() != nullptr ? std::wstring(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur())) : L"");
}

TEST_F(CRequeteSelectTexteTest, ClausesAreWrittenEachOnItsLine) {
  if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  // The string is emptied first.
  EXPECT_EQ(sSelect(L"SELECT a FROM t UNION ALL SELECT a FROM u ORDER BY 1", false, "old"),
            "SELECT a AS a \r\nFROM t \r\nUNION ALL\r\nSELECT a AS a \r\nFROM u \r\nORDER BY 1 ");
  // A table outside the join trees after them.
  EXPECT_NE(sSelect(L"SELECT a FROM t1 INNER JOIN t2 ON t1.k = t2.k, t3").find(", t3 "), std::string::npos);
  // No FROM entry, no FROM clause.
  EXPECT_EQ(sSelect(L"SELECT 1"), "SELECT 1 AS Expr1 ");
  // The normalised form: the clauses of the text in its order, the
  // conditions in their normal form.
  const std::string s1 = sSelect(L"SELECT a FROM t WHERE b = 1 GROUP BY a HAVING COUNT(*) > 2 ORDER BY 1", true);
  for (const char* psz : {"\r\nFROM ", "\r\nWHERE ", "\r\nGROUP BY ", "\r\nHAVING ", "\r\nORDER BY "})
    EXPECT_NE(s1.find(psz), std::string::npos) << testing::PrintToString(s1);
  EXPECT_LT(s1.find("\r\nGROUP BY "), s1.find("\r\nHAVING "));
  EXPECT_LT(s1.find("\r\nHAVING "), s1.find("\r\nORDER BY "));
}

// A name of no text (written "" or []) is a name in every clause: written
// quoted, so that the text read again is the same statement, never a
// clause short of its name.
TEST_F(CRequeteSelectTexteTest, ANameOfNoTextIsWrittenQuotedInEveryClause) {
  if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  struct {
    const wchar_t* pszTexte;
    const char* pszEcrit;
  } const tab[] = {
      {L"SELECT \"\", t.[], \"\"[2] FROM t", "SELECT \"\" AS Expr1 , t.\"\" AS Expr2 , \"\"[2] AS Expr3 \r\nFROM t "},
      {L"SELECT a FROM t WHERE \"\" = 1 AND \"\" IN (2, 3) AND MATCH(\"\") AGAINST ('x')",
       "SELECT a AS a \r\nFROM t \r\nWHERE ( ( ( \"\" = 1 ) AND \"\" IN (2 , 3 ) ) AND MATCH (\"\" ) AGAINST ('x'  )) "},
      {L"SELECT COUNT(\"\") FROM t GROUP BY \"\" HAVING COUNT(\"\") > 1 ORDER BY \"\" DESC",
       "SELECT COUNT( \"\" ) AS Expr1 \r\nFROM t \r\nGROUP BY \"\" \r\nHAVING ( COUNT( \"\" ) > 1 ) \r\nORDER BY \"\" DESC "},
      {L"SELECT a FROM t1 JOIN t2 USING (\"\", b)", "SELECT a AS a \r\nFROM t1  INNER JOIN t2 USING (\"\", b)"},
      {L"SELECT a FROM t1 JOIN t2 ON t1.\"\" = t2.[]",
       "SELECT a AS a \r\nFROM t1  INNER JOIN t2 ON ( t1.\"\" = t2.\"\" ) "},
      {L"SELECT (SELECT \"\" FROM u) FROM t",
       "SELECT ( ( SELECT \"\" AS Expr1 \r\nFROM u  )  ) AS Expr1 \r\nFROM t "},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(sEtroit(c.pszTexte));
    const std::string s = sSelect(c.pszTexte);
    EXPECT_EQ(s, c.pszEcrit);
    EXPECT_EQ(sSelect(std::wstring(s.begin(), s.end()).c_str()), s);
  }
}

}  // namespace
}  // namespace vj
