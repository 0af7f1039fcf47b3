// LIKE and the language's pattern comparators from SQL text to bound trees:
// the patterns the parser marks for the local engine, the pattern texts of
// the comparators, their errors, the recorded option bytes, and the
// rewrite into = or a key range that the real binder makes only where the
// column compares text as the LIKE does.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/ITableManager.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpLike.h"
#include "sql/expressions/COpParametre.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/statements/CParameterValueSet.h"
#include "tests/support/ArbresPrefixes.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/DossierTemporaire.h"

namespace vj::test {
namespace {

// T: keys over lib (case and accents ignored), ref (both kept), pct (case,
// accents and punctuation ignored), and libre without a key.
const char kANALYSE[] =
    "analyse A generation=1\n"
    "table T id=1 guid=G1 abr=T physique=t typebase=100\n"
    "rubrique T lib id=11 type=2 taille=20 cle=2 options=5\n"
    "rubrique T ref id=12 type=2 taille=20 cle=2 options=0\n"
    "rubrique T pct id=13 type=2 taille=20 cle=2 options=7\n"
    "rubrique T libre id=14 type=2 taille=20\n"
    "rubrique T n id=15 type=5 taille=4\n";

class LikeTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
  }
  void TearDown() override {
    for (COpExpression* pcl : m_tabRefs) pcl->dwRelease();
    m_tabRefs.clear();
    if (m_pfnFin != nullptr) m_pfnFin();
    if (m_h != nullptr) dlclose(m_h);
    CTestArbresSQL::TearDown();
  }
  // The real table manager over the analysis, the statement's FROM T.
  void Ouvre() {
    ASSERT_TRUE(m_clDossier.bCree());
    m_h = dlopen(VJ_UTIL_MOTEUR_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_h, nullptr);
    auto pfnFait = reinterpret_cast<ITableManager* (*)(const wchar_t*, const char*, std::string*)>(
        dlsym(m_h, "pVJTableManagerReel"));
    m_pfnFin = reinterpret_cast<void (*)()>(dlsym(m_h, "VJFinTableManagerReel"));
    ASSERT_TRUE(pfnFait != nullptr && m_pfnFin != nullptr);
    std::string sRaison;
    m_piTM = pfnFait(m_clDossier.wChemin().c_str(), kANALYSE, &sRaison);
    ASSERT_NE(m_piTM, nullptr) << sRaison;
    m_clCommande.m_tabFrom.clear();
    m_clCommande.AjouteFrom(L"T");
    m_clCommande.m_nTables = 1;
  }
  struct stOptions {
    signed char bExecution = 1;
    signed char bModeleParametres = 0;
    std::vector<signed char>* ptabLike = nullptr;
    signed char bEnregistre = 1;
  };
  // The condition of the text, held by the test (null when refused; the
  // error manager then tells why).
  COpExpression* Condition(const std::wstring& s, const stOptions& st) {
    m_clErreur.RAZ();
    CParserSql clParser(CXYString<wchar_t>(s.c_str(), static_cast<int>(s.size())), 0, nullptr, eOptimiseurNouveau, 0,
                        &m_clErreur, st.bExecution, st.bModeleParametres);
    clParser.SetOptionsLike(st.ptabLike);
    clParser.SetEnregistreLike(st.bEnregistre);
    if (!SectionCritique_bParse(&clParser) || clParser.pclGetFiltre() == nullptr) return nullptr;
    return Tient(clParser.pclGetFiltre());
  }
  COpExpression* Condition(const std::wstring& s) { return Condition(s, stOptions()); }
  // The condition bound by the real binder, as the slot holds it then.
  std::wstring Lie(const std::wstring& s, const stOptions& st) {
    COpExpression* pcl = Condition(s, st);
    if (pcl == nullptr) return L"refused " + std::to_wstring(m_clErreur.nGetEntree());
    pcl->SetRequete(&m_clCommande);
    pcl->dwAddRef();
    CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
    const bool b = COpExpression::s_bVerifieSlot(&pcl, &clBinder, 0);
    const std::wstring sArbre = b ? Prefixe(pcl) : L"unbound " + std::to_wstring(m_clErreur.nGetEntree());
    pcl->dwRelease();
    return sArbre;
  }
  std::wstring Lie(const std::wstring& s) { return Lie(s, stOptions()); }

  CDossierTemporaire m_clDossier;
  void* m_h = nullptr;
  void (*m_pfnFin)() = nullptr;
  ITableManager* m_piTM = nullptr;
  CSqlErreur m_clErreur;
};

// A LIKE made a key range is written back as the prefix test, which a
// statement's analysis makes the same range again; a filter's SQL code
// keeps it as its two ends, and each end alone (a filter's condition) keeps
// its own text, the upper one with its LIKE bound.
TEST_F(LikeTest, AKeyRangeIsWrittenAsAPrefixTestThatParsesAgain) {
  ASSERT_NO_FATAL_FAILURE(Ouvre());
  const struct {
    const wchar_t* pszTexte;
    const char* pszSQL;
    const char* pszHaut;
    const char* pszFiltre;  // the same range in a filter's SQL code
    signed char bModeleParametres;
  } tabCas[] = {
      {L"lib LIKE 'ab%'", "( LEFT( lib , 2 ) = 'ab' ) ", "( lib < 'ab'+hMaxVal ) ",
       "( ( lib >= 'ab' ) AND ( lib < 'ab'+hMaxVal ) ) ", 0},
      {L"lib NOT LIKE 'ab%'", "NOT( ( LEFT( lib , 2 ) = 'ab' ) ) ", "( lib >= 'ab'+hMaxVal ) ",
       "( ( lib < 'ab' ) OR ( lib >= 'ab'+hMaxVal ) ) ", 0},
      {L"lib LIKE 'it''s%'", "( LEFT( lib , 4 ) = 'it''s' ) ", "( lib < 'it''s'+hMaxVal ) ",
       "( ( lib >= 'it''s' ) AND ( lib < 'it''s'+hMaxVal ) ) ", 0},
      {L"lib LIKE 'a#%%' ESCAPE '#'", "( LEFT( lib , 2 ) = 'a%' ) ", "( lib < 'a%'+hMaxVal ) ",
       "( ( lib >= 'a%' ) AND ( lib < 'a%'+hMaxVal ) ) ", 0},
      // Before its value a parameter is both ends: written as its LIKE.
      {L"lib LIKE {p}%", "( lib LIKE {p}% ) ", "( lib < {p}% ) ", "( ( lib >= {p}% ) AND ( lib < {p}% ) ) ", 1},
  };
  const auto sTexte = [](COpExpression* pcl) {
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
    const std::wstring w(s.pszGet() != nullptr ? s.pszGet() : L"");
    return std::string(w.begin(), w.end());
  };
  for (const auto& c : tabCas) {
    const std::wstring sSource(c.pszTexte);
    SCOPED_TRACE(std::string(sSource.begin(), sSource.end()));
    stOptions stO;
    stO.bModeleParametres = c.bModeleParametres;
    COpExpression* pcl = Condition(c.pszTexte, stO);
    ASSERT_NE(pcl, nullptr);
    pcl->SetRequete(&m_clCommande);
    pcl->dwAddRef();
    CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
    ASSERT_TRUE(COpExpression::s_bVerifieSlot(&pcl, &clBinder, 0));
    const std::string sSQL = sTexte(pcl);
    EXPECT_EQ(sSQL, c.pszSQL);
    ASSERT_NE(pcl->pclGetOperande2(), nullptr);
    EXPECT_EQ(sTexte(pcl->pclGetOperande2()), c.pszHaut);
    {
      const COpExpression::CTexteCodeFiltre clCode;
      EXPECT_EQ(sTexte(pcl), c.pszFiltre);
    }
    pcl->dwRelease();
    // Bound alone it is the test of LEFT; a statement's analysis makes it
    // the range (CRequeteSelectExecutionCasTest).
    const std::wstring sRelu = Lie(std::wstring(sSQL.begin(), sSQL.end()), stO);
    EXPECT_EQ(sRelu.find(L"refused"), std::wstring::npos);
    EXPECT_EQ(sRelu.find(L"unbound"), std::wstring::npos);
  }
}

// What the parser marks for the local engine: a text without wildcards, or
// with one trailing %, its fixed text unescaped; never otherwise, never
// with the option off.
TEST_F(LikeTest, ThePatternsAnIndexCanServeAreMarkedWithTheirFixedText) {
  struct Cas {
    const wchar_t* pszTexte;
    signed char bExecution;
    int eForme;
    const wchar_t* pszFixe;
    const wchar_t* pszModele;
  };
  const Cas tabCas[] = {
      {L"x LIKE 'abc'", 1, COpLike::kFORME_EGALITE, L"abc", L"abc"},
      {L"x NOT LIKE 'abc'", 1, COpLike::kFORME_EGALITE, L"abc", L"abc"},
      {L"x LIKE 'ab%'", 1, COpLike::kFORME_PREFIXE, L"ab", L"ab%"},
      {L"x LIKE '%'", 1, COpLike::kFORME_PREFIXE, L"", L"%"},
      {L"x LIKE 'a%c'", 1, COpLike::kFORME_AUCUNE, L"", L"a%c"},
      {L"x LIKE 'a_'", 1, COpLike::kFORME_AUCUNE, L"", L"a_"},
      {L"x LIKE 'a_%'", 1, COpLike::kFORME_AUCUNE, L"", L"a_%"},
      {L"x LIKE 'a%%'", 1, COpLike::kFORME_AUCUNE, L"", L"a%%"},
      {L"x LIKE 'a\\%'", 1, COpLike::kFORME_EGALITE, L"a%", L"a\\%"},
      {L"x LIKE 'a\\_b%'", 1, COpLike::kFORME_PREFIXE, L"a_b", L"a\\_b%"},
      {L"x LIKE 'a#%%' ESCAPE '#'", 1, COpLike::kFORME_PREFIXE, L"a%", L"a#%%"},
      {L"x LIKE 'it''s%'", 1, COpLike::kFORME_PREFIXE, L"it's", L"it''s%"},
      {L"x LIKE 'abc'", 0, COpLike::kFORME_AUCUNE, L"", L"abc"},
      {L"x LIKE 'ab%'", 0, COpLike::kFORME_AUCUNE, L"", L"ab%"},
  };
  for (const Cas& c : tabCas) {
    stOptions st;
    st.bExecution = c.bExecution;
    const auto* pcl = dynamic_cast<const COpLike*>(Condition(c.pszTexte, st));
    ASSERT_NE(pcl, nullptr) << c.pszTexte;
    EXPECT_EQ(pcl->eGetFormeIndexable(), c.eForme) << c.pszTexte << " " << int(c.bExecution);
    EXPECT_STREQ(pcl->pszLikeFormat(), c.pszModele) << c.pszTexte;
    if (c.eForme == COpLike::kFORME_AUCUNE) continue;
    CXYString<wchar_t> s;
    pcl->clGetTexteFixe().__nFillString(&s, nullptr);
    EXPECT_STREQ(s.pszGet(), c.pszFixe) << c.pszTexte;
    // An ANSI string unless the pattern was Unicode.
    EXPECT_EQ(pcl->clGetTexteFixe().nGetTypeCode(), 18) << c.pszTexte;
  }
  const auto* pclLarge = dynamic_cast<const COpLike*>(Condition(L"x LIKE L'ab%'"));
  ASSERT_NE(pclLarge, nullptr);
  EXPECT_EQ(pclLarge->clGetTexteFixe().nGetTypeCode(), 110);
  // Inside a CREATE VIEW (the bottom statement) the view keeps its LIKE.
  CParserSql clParser(CXYString<wchar_t>(L"x LIKE 'abc'"), 0, nullptr, eOptimiseurNouveau, 0, &m_clErreur, 1, 0);
  auto* pclVue = new CCommandeSql();
  pclVue->SetType(eRequeteCreateView);
  pclVue->dwAddRef();
  clParser.__PushRequete(pclVue);
  COpExpression* pclX = clParser.CreeOperandeColonne(clParser.CreeColonne(L"x", yyltype{}));
  const auto* pclDansVue = dynamic_cast<const COpLike*>(clParser.Like(pclX, 1, L"'abc'", 0, nullptr, nullptr, nullptr));
  ASSERT_NE(pclDansVue, nullptr);
  EXPECT_EQ(pclDansVue->eGetFormeIndexable(), COpLike::kFORME_AUCUNE);
}

// The comparators of the language build their pattern from the literal's
// text: % and _ of the value stay wildcards, a quote gets a backslash; the
// contains forms are case-sensitive, the loose one not.
TEST_F(LikeTest, TheComparatorsOfTheLanguageAreLikeOverTheirText) {
  struct Cas {
    const wchar_t* pszTexte;
    signed char bExecution;
    const wchar_t* pszModele;
    bool bNegation;
    bool bCaseSensitive;
  };
  const Cas tabCas[] = {
      {L"x ] 'a%b'", 1, L"%a%b%", false, true},
      {L"x ] 'it''s'", 1, L"%it\\'s%", false, true},
      {L"x ] L'a'", 1, L"%a%", false, true},
      {L"x ~] 'a'", 1, L"%a%", false, false},
      {L"x ]= 'ab'", 1, L"ab%", false, false},
      {L"x ~= 'ab'", 0, L"ab", false, false},
      {L"x ~~ 'ab'", 0, L"ab", false, false},
      {L"NOT x ] 'a'", 1, L"%a%", true, true},
  };
  for (const Cas& c : tabCas) {
    stOptions st;
    st.bExecution = c.bExecution;
    const auto* pcl = dynamic_cast<const COpLike*>(Condition(c.pszTexte, st));
    ASSERT_NE(pcl, nullptr) << c.pszTexte;
    EXPECT_STREQ(pcl->pszLikeFormat(), c.pszModele) << c.pszTexte;
    EXPECT_EQ(pcl->bNegation(), c.bNegation) << c.pszTexte;
    EXPECT_EQ(pcl->bCaseSensitive(), c.bCaseSensitive) << c.pszTexte;
    EXPECT_EQ(pcl->clGetTokenExpression().nColonneDebut, 0) << c.pszTexte;
  }
  // The negated kinds, which only callers other than the grammar pass.
  for (eOPEXPRESSION e : {16, 18}) {
    CParserSql clParser(CXYString<wchar_t>(L"x"), 0, nullptr, eOptimiseurNouveau, 0, &m_clErreur, 1, 0);
    COpExpression* pclX = clParser.CreeOperandeColonne(clParser.CreeColonne(L"x", yyltype{}));
    COpExpression* pclA = clParser.CreeOperandeLitteral(clParser.CreeLitteral(L"'a'", 0));
    const CInfoToken clTout(0, 6);
    const auto* pcl = dynamic_cast<const COpLike*>(clParser.TraiteOperateur(e, pclX, pclA, nullptr, &clTout));
    ASSERT_NE(pcl, nullptr) << e;
    EXPECT_TRUE(pcl->bNegation()) << e;
    EXPECT_STREQ(pcl->pszLikeFormat(), e == 16 ? L"a%" : L"%a%") << e;
    EXPECT_EQ(pcl->bCaseSensitive(), e == 18) << e;
    EXPECT_EQ(pcl->clGetTokenExpression(), clTout) << e;
    // The node alone is left in the parser's list.
    EXPECT_EQ(clParser.nGetNbOpExpression(), 1) << e;
  }
  // For the local engine the loose equalities keep their own node.
  EXPECT_EQ(Prefixe(Condition(L"x ~= 'ab'")), L"(19 x 'ab')");
  EXPECT_EQ(Prefixe(Condition(L"x ~~ 'ab'")), L"(21 x 'ab')");
  // A starts-with pattern is an index's prefix; a contains one never.
  EXPECT_EQ(dynamic_cast<const COpLike*>(Condition(L"x ]= 'ab'"))->eGetFormeIndexable(), COpLike::kFORME_PREFIXE);
  EXPECT_EQ(dynamic_cast<const COpLike*>(Condition(L"x ] 'ab'"))->eGetFormeIndexable(), COpLike::kFORME_AUCUNE);
}

// The pattern must be a literal: 45 for starts-with, 44 for contains, at
// the current token with its text.
TEST_F(LikeTest, APatternThatIsNoLiteralIsRefused) {
  struct Cas {
    const wchar_t* pszTexte;
    int nErreur;
  };
  const Cas tabCas[] = {
      {L"x ]= col", 45},
      {L"x ~= col", 45},
      {L"x ] col", 44},
      {L"x ~] 1 + 2", 44},
  };
  for (const Cas& c : tabCas) {
    stOptions st;
    st.bExecution = 0;
    EXPECT_EQ(Condition(c.pszTexte, st), nullptr) << c.pszTexte;
    EXPECT_EQ(m_clErreur.nGetEntree(), c.nErreur) << c.pszTexte;
  }
}

// The option bytes of the text patterns without ESCAPE are recorded in
// order, then replayed in order in place of the builders' own.
TEST_F(LikeTest, OptionBytesAreRecordedThenReplayed) {
  std::vector<signed char> tab;
  stOptions st;
  st.ptabLike = &tab;
  const wchar_t* pszTexte = L"x ] 'a' AND y LIKE 'b%' AND z LIKE 'c' ESCAPE '!' AND w ~] 'd'";
  ASSERT_NE(Condition(pszTexte, st), nullptr);
  EXPECT_EQ(tab, (std::vector<signed char>{1, 0, 0}));
  // Replayed: x ] 'a' is no longer case-sensitive and y LIKE 'b%' is.
  std::vector<signed char> tabRejoue{0, 1};
  st.ptabLike = &tabRejoue;
  st.bEnregistre = 0;
  const COpExpression* pcl = Condition(L"x ] 'a' AND y LIKE 'b%'", st);
  ASSERT_NE(pcl, nullptr);
  const auto* pclX = dynamic_cast<const COpLike*>(pcl->pclGetOperande1());
  const auto* pclY = dynamic_cast<const COpLike*>(pcl->pclGetOperande2());
  ASSERT_TRUE(pclX != nullptr && pclY != nullptr);
  EXPECT_FALSE(pclX->bCaseSensitive());
  EXPECT_TRUE(pclY->bCaseSensitive());
  EXPECT_EQ(tabRejoue, (std::vector<signed char>{0, 1}));
}

// Bound to a key ignoring case and accents, LIKE becomes = or the key
// range; to a key keeping case, to one ignoring punctuation too, to a
// column without a key, or with the option off, it stays a LIKE.
TEST_F(LikeTest, TheBindingRewritesOnlyWhereTheColumnComparesAsTheLike) {
  ASSERT_NO_FATAL_FAILURE(Ouvre());
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszArbre;
  };
  const Cas tabCas[] = {
      {L"lib LIKE 'abc'", L"(9 T.lib 'abc')"},
      {L"lib NOT LIKE 'abc'", L"(10 T.lib 'abc')"},
      {L"lib LIKE 'ab%'", L"(24 (14 T.lib 'ab') (11 T.lib 'ab'+hMaxVal))"},
      {L"lib NOT LIKE 'ab%'", L"(25 (11 T.lib 'ab') (14 T.lib 'ab'+hMaxVal))"},
      {L"NOT lib LIKE 'ab%'", L"(25 (11 T.lib 'ab') (14 T.lib 'ab'+hMaxVal))"},
      {L"lib LIKE '%'", L"(14 T.lib '')"},
      {L"lib NOT LIKE '%'", L"(11 T.lib '')"},
      {L"lib LIKE 'a%c'", L"(32 T.lib L'a%c')"},
      {L"lib LIKE 'a_'", L"(32 T.lib L'a_')"},
      {L"lib LIKE 'a\\%'", L"(9 T.lib 'a%')"},
      {L"lib LIKE 'a#%%' ESCAPE '#'", L"(24 (14 T.lib 'a%') (11 T.lib 'a%'+hMaxVal))"},
      {L"lib ]= 'ab'", L"(24 (14 T.lib 'ab') (11 T.lib 'ab'+hMaxVal))"},
      {L"lib ] 'ab'", L"(32 T.lib L'%ab%')"},
      {L"n = 1 AND lib LIKE 'abc'", L"(24 (9 T.n 1) (9 T.lib 'abc'))"},
      {L"ref LIKE 'abc'", L"(32 T.ref L'abc')"},
      {L"ref LIKE 'ab%'", L"(32 T.ref L'ab%')"},
      {L"ref NOT LIKE 'abc'", L"(32! T.ref L'abc')"},
      {L"pct LIKE 'abc'", L"(32 T.pct L'abc')"},
      {L"libre LIKE 'abc'", L"(32 T.libre L'abc')"},
  };
  for (const Cas& c : tabCas) EXPECT_EQ(Lie(c.pszTexte), c.pszArbre) << c.pszTexte;
  stOptions stSans;
  stSans.bExecution = 0;
  EXPECT_EQ(Lie(L"lib LIKE 'abc'", stSans), L"(32 T.lib L'abc')");
  EXPECT_EQ(Lie(L"lib LIKE 'ab%'", stSans), L"(32 T.lib L'ab%')");
  // A case-sensitive LIKE (its byte replayed) is = on the key that keeps
  // case, and stays a LIKE on the one that ignores it.
  std::vector<signed char> tab{1};
  stOptions stCasse;
  stCasse.ptabLike = &tab;
  stCasse.bEnregistre = 0;
  EXPECT_EQ(Lie(L"ref LIKE 'abc'", stCasse), L"(9 T.ref 'abc')");
  tab = {1};
  EXPECT_EQ(Lie(L"lib LIKE 'abc'", stCasse), L"(32 T.lib L'abc')");
}

// Under the parameter pattern option: {p} and ? become =, {p}% the range
// whose upper end is the parameter's LIKE upper bound; NOT LIKE {p}% and the
// other kinds stay LIKE; without the option every form does.
TEST_F(LikeTest, AParameterPatternIsRewrittenByItsKind) {
  ASSERT_NO_FATAL_FAILURE(Ouvre());
  stOptions st;
  st.bModeleParametres = 1;
  struct Cas {
    const wchar_t* pszTexte;
    const wchar_t* pszArbre;
  };
  const Cas tabCas[] = {
      {L"lib LIKE {p}", L"(9 T.lib ?0)"},
      {L"lib NOT LIKE ?", L"(10 T.lib ?4)"},
      {L"lib LIKE {p}%", L"(24 (14 T.lib ?1) (11 T.lib ?1))"},
      {L"lib NOT LIKE {p}%", L"(32! T.lib ?1)"},
      {L"lib LIKE %{p}%", L"(32 T.lib ?2)"},
      {L"lib LIKE %{p}", L"(32 T.lib ?3)"},
      {L"ref LIKE {p}%", L"(32 T.ref ?1)"},
  };
  for (const Cas& c : tabCas) EXPECT_EQ(Lie(c.pszTexte, st), c.pszArbre) << c.pszTexte;
  EXPECT_EQ(Lie(L"lib LIKE {p}%"), L"(32 T.lib ?1)");
  // The upper end of the range is marked: its value will be the bound.
  COpExpression* pcl = Condition(L"lib LIKE {p}%", st);
  ASSERT_NE(pcl, nullptr);
  pcl->SetRequete(&m_clCommande);
  pcl->dwAddRef();
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  ASSERT_TRUE(COpExpression::s_bVerifieSlot(&pcl, &clBinder, 0));
  ASSERT_EQ(pcl->eGetOperateur(), op::kET);
  const auto* pclBas = dynamic_cast<const COpParametre*>(pcl->pclGetOperande1()->pclGetOperande2());
  const auto* pclHaut = dynamic_cast<const COpParametre*>(pcl->pclGetOperande2()->pclGetOperande2());
  ASSERT_TRUE(pclBas != nullptr && pclHaut != nullptr);
  EXPECT_FALSE(pclBas->bBorneSupLike());
  EXPECT_TRUE(pclHaut->bBorneSupLike());
  // Replaced by its value, the upper end is the value's LIKE upper bound.
  CParameterValueSet clValeurs;
  clValeurs.Fixe(L"p", AnyTexte(CXYString<char>("ab")));
  ASSERT_TRUE(COpExpression::bRemplaceParametreComplet(&pcl, clValeurs, &m_clErreur, 1));
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(Prefixe(pcl), L"(24 (14 T.lib 'ab') (11 T.lib 'ab'+hMaxVal))");
  pcl->dwRelease();
  // A pattern whose parameter was replaced before the binding is a plain
  // text: it stays a LIKE.
  COpExpression* pclAvant = Condition(L"lib LIKE {p}%", st);
  ASSERT_NE(pclAvant, nullptr);
  pclAvant->SetRequete(&m_clCommande);
  pclAvant->dwAddRef();
  ASSERT_TRUE(COpExpression::bRemplaceParametreComplet(&pclAvant, clValeurs, &m_clErreur, 1));
  ASSERT_TRUE(COpExpression::s_bVerifieSlot(&pclAvant, &clBinder, 0));
  const auto* pclLike = dynamic_cast<const COpLike*>(pclAvant);
  ASSERT_NE(pclLike, nullptr);
  EXPECT_STREQ(pclLike->pszLikeFormat(), L"ab%");
  pclAvant->dwRelease();
}

}  // namespace
}  // namespace vj::test
