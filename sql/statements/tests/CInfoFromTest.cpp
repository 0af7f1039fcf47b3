// FROM entries and their list, column accesses, the table and column sets
// of nodes, the exported accessors of an entry and the lists of views: the
// lookups' answers, the SQL text of the entries, the limits of the sets and
// the uses of the engine's string cache.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>

#include "include/IInfoFrom.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/CNoeud.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CCommandeSql.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/CTableauView.h"
#include "sql/statements/CXCachedString.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/FakeInfoLocale.h"
#include "tests/support/ValeursAny.h"
#include "util/strings/StringLocale.h"

namespace vj {
namespace {

// A sub-query statement that writes a fixed text.
class CSousRequeteTexte final : public CCommandeSql {
 public:
  CSousRequeteTexte() : CCommandeSql(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0) {}
  bool bGetSQL(CXYString<wchar_t>* ps, signed char) const override {
    ps->nConcat(L"SELECT a FROM t", 15);
    return true;
  }
};

class CInfoFromTest : public test::CTestArbresSQL {
 protected:
  long nNomsTenus() const { return m_clQBUtil.m_clCache.m_nReferences; }
};

TEST_F(CInfoFromTest, LookupsAnswerTheIndexOrOneOfTheThreeMisses) {
  struct Entree {
    const wchar_t* pszNom;
    const wchar_t* pszAlias;
  };
  struct Cas {
    std::vector<Entree> tabEntrees;
    const wchar_t* pszCherche;
    int nTable, nParNom, nPremier, nAliasPuisNom;
  };
  const Cas tabCas[] = {
      {{{L"CLIENT", nullptr}, {L"COMMANDE", L"K"}}, L"client", 0, 0, 0, 0},
      {{{L"CLIENT", nullptr}, {L"COMMANDE", L"K"}}, L"k", 1, -2, -2, 1},
      {{{L"CLIENT", nullptr}, {L"COMMANDE", L"K"}}, L"COMMANDE", -2, 1, 1, 1},
      {{{L"Cli\u00E9nt", nullptr}}, L"CLIENT", 0, 0, 0, 0},  // case and accents ignored
      // The same table twice: each alias is its name.
      {{{L"T", nullptr}, {L"T", nullptr}}, L"T", -1, -1, 0, -3},
      {{{L"T", L"A"}, {L"T", L"B"}}, L"T", -2, -1, 0, -1},
      // A shared alias wins over a name that matches once.
      {{{L"T", L"X"}, {L"U", L"X"}, {L"X", L"Z"}}, L"X", -1, 2, 2, -3},
      {{{L"T", nullptr}}, L"V", -2, -2, -2, -2},
  };
  for (const Cas& c : tabCas) {
    CTableauFrom cl;
    for (const Entree& e : c.tabEntrees) cl.nAjouteTable(e.pszNom, e.pszAlias, nullptr, nullptr);
    EXPECT_EQ(cl.nNumTable(c.pszCherche), c.nTable) << c.pszCherche;
    EXPECT_EQ(cl.nNumTableParNom(c.pszCherche), c.nParNom) << c.pszCherche;
    EXPECT_EQ(cl.nPremierNumParNom(c.pszCherche), c.nPremier) << c.pszCherche;
    EXPECT_EQ(cl.nNumParAliasPuisNom(c.pszCherche), c.nAliasPuisNom) << c.pszCherche;
    // The first entry's own strings (a column bound to it shares them)
    // answer as copies of their texts do.
    for (const wchar_t* psz : {cl.pclGetTable(0)->vpszGetNomFrom(), cl.pclGetTable(0)->pszGetNom()}) {
      const std::wstring sCopie = psz;
      EXPECT_EQ(cl.nNumTable(psz), cl.nNumTable(sCopie.c_str())) << sCopie;
      EXPECT_EQ(cl.nNumTableParNom(psz), cl.nNumTableParNom(sCopie.c_str())) << sCopie;
    }
  }
}

TEST_F(CInfoFromTest, EntriesCountTheirReferencesAndGoWithTheList) {
  const long nAvant = nNomsTenus();
  CSousRequeteTexte clSous;
  {
    CTableauFrom cl;
    EXPECT_EQ(cl.nAjouteTable(L"T", L"A", nullptr, nullptr), 0);
    EXPECT_EQ(cl.AjouteTable(&clSous, L"S"), 1);
    EXPECT_EQ(cl.nAjouteTable(L"U", nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(cl.nNumRequete(&clSous), 1);
    CInfoFrom* pclU = cl.pclGetTable(2);
    pclU->dwAddRef();
    cl.Supprime(1);
    EXPECT_EQ(cl.nGetNbTable(), 2);
    EXPECT_EQ(cl.pclGetTable(1), pclU);
    EXPECT_EQ(cl.nNumRequete(&clSous), -2);
    EXPECT_EQ(pclU->dwGetRefCount(), 2u);
    CTableauFrom clAutre;
    clAutre.xDuplique(&cl);
    EXPECT_STREQ(clAutre.pclGetTable(0)->pszGetAlias(), L"A");
    EXPECT_NE(clAutre.pclGetTable(1), pclU);
    EXPECT_TRUE(clAutre.pclGetTable(1)->bSameTable(pclU));
    EXPECT_TRUE(cl.bConflitNomTable(clAutre));
    pclU->dwRelease();
  }
  EXPECT_EQ(nNomsTenus(), nAvant);
}

// The alias the entry takes from its name (none given, or the name's very
// text) is the name's string of the cache; an empty one holds nothing and
// the entry is found by its name; any other text is a string of its own.
TEST_F(CInfoFromTest, AnAliasAsTheNameIsTheNamesStringAndAnEmptyOneHoldsNothing) {
  struct Cas {
    const wchar_t* pszAlias;
    const wchar_t* pszLu;  // the alias read
    bool bPartage;         // the name's own string
    bool bVide;            // no string held
    const wchar_t* pszFrom;
  };
  const long nAvant = nNomsTenus();
  for (const Cas& c : {Cas{nullptr, L"CLIENT", true, false, L"CLIENT"},
                       Cas{L"CLIENT", L"CLIENT", true, false, L"CLIENT"},
                       Cas{L"client", L"client", false, false, L"client"}, Cas{L"C", L"C", false, false, L"C"},
                       Cas{L"", L"", false, true, L"CLIENT"}}) {
    const std::wstring sAlias = c.pszAlias != nullptr ? c.pszAlias : L"";
    auto* pcl = new CInfoFrom(L"CLIENT", c.pszAlias != nullptr ? sAlias.c_str() : nullptr);
    pcl->dwAddRef();
    EXPECT_STREQ(pcl->pszGetAlias(), c.pszLu) << sAlias;
    EXPECT_STREQ(pcl->pszGetNom(), L"CLIENT") << sAlias;
    EXPECT_EQ(pcl->pszGetAlias() == pcl->pszGetNom(), c.bPartage) << sAlias;
    EXPECT_EQ(pcl->clGetAliasCache().pszGet() == nullptr, c.bVide) << sAlias;
    EXPECT_STREQ(pcl->vpszGetNomFrom(), c.pszFrom) << sAlias;
    CTableauFrom cl;
    cl.nAjouteTable(L"CLIENT", c.pszAlias != nullptr ? sAlias.c_str() : nullptr, nullptr, nullptr);
    EXPECT_EQ(cl.nNumTable(c.pszFrom), 0) << sAlias;
    // A copy holds the same strings, each with a use of its own.
    auto* pclCopie = new CInfoFrom(pcl);
    pclCopie->dwAddRef();
    EXPECT_EQ(pclCopie->pszGetAlias() == pclCopie->pszGetNom(), c.bPartage) << sAlias;
    EXPECT_STREQ(pclCopie->pszGetAlias(), c.pszLu) << sAlias;
    pclCopie->dwRelease();
    pcl->dwRelease();
  }
  // A sub-query's alias is its name, one string.
  CSousRequeteTexte clSous;
  auto* pclSous = new CInfoFrom(&clSous, L"S");
  pclSous->dwAddRef();
  EXPECT_STREQ(pclSous->pszGetNom(), L"S");
  EXPECT_EQ(pclSous->pszGetAlias(), pclSous->pszGetNom());
  pclSous->dwRelease();
  EXPECT_EQ(nNomsTenus(), nAvant);
}

TEST_F(CInfoFromTest, TheSqlTextQuotesNamesThatNeedItAndWritesASubQuerysAlias) {
  CSousRequeteTexte clSous;
  struct Cas {
    const wchar_t* pszNom;
    const wchar_t* pszAlias;
    bool bSous;
    const wchar_t* pszAttendu;
  };
  for (const Cas& c : {Cas{L"CLIENT", nullptr, false, L"CLIENT "}, Cas{L"CLIENT", L"CLIENT", false, L"CLIENT "},
                       Cas{L"CLIENT", L"C", false, L"CLIENT C "}, Cas{L"CLIENT", L"client", false, L"CLIENT client "},
                       Cas{L"my \"t\"", L"a b", false, L"\"my \"\"t\"\"\" \"a b\" "},
                       Cas{nullptr, L"S", true, L"(SELECT a FROM t) S "}}) {
    CInfoFrom* pcl = c.bSous ? new CInfoFrom(&clSous, c.pszAlias) : new CInfoFrom(c.pszNom, c.pszAlias);
    pcl->dwAddRef();
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->bGetSQL(&s));
    EXPECT_STREQ(s.pszGet(), c.pszAttendu);
    pcl->dwRelease();
  }
  CTableauFrom cl;
  cl.nAjouteTable(L"T", L"A", nullptr, nullptr);
  cl.AjouteTable(&clSous, L"S");
  CXYString<wchar_t> s;
  EXPECT_TRUE(cl.bGetSQL(&s));
  EXPECT_STREQ(s.pszGet(), L"T A , (SELECT a FROM t) S ");
}

TEST_F(CInfoFromTest, PositionsAndTheEndOfAnEntry) {
  const CInfoToken clNom(5, 10), clAlias(12, 13);
  CInfoFrom* pcl = new CInfoFrom(L"CLIENT", L"C", &clNom, &clAlias);
  pcl->dwAddRef();
  EXPECT_EQ(pcl->wGetFin(), 13);
  EXPECT_EQ(pcl->stGetPositionAlias().left, 12);
  CInfoFrom* pclSansAlias = new CInfoFrom(L"CLIENT", nullptr, &clNom, nullptr);
  pclSansAlias->dwAddRef();
  EXPECT_EQ(pclSansAlias->wGetFin(), 10);
  EXPECT_STREQ(pclSansAlias->pszGetAlias(), L"CLIENT");
  pcl->dwRelease();
  pclSansAlias->dwRelease();
}

TEST_F(CInfoFromTest, TheFiveExportedAccessorsReadARealEntry) {
  void* h = dlopen(VJ_DELIVERABLE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  auto pfnNom = reinterpret_cast<const wchar_t* (*)(IInfoFrom*)>(dlsym(h, "Export_IInfoFrom_pszGetNom"));
  auto pfnAlias = reinterpret_cast<const wchar_t* (*)(IInfoFrom*)>(dlsym(h, "Export_IInfoFrom_pszGetAlias"));
  auto pfnPosition = reinterpret_cast<void (*)(IInfoFrom*, tagRECT*)>(dlsym(h, "Export_IInfoFrom_stGetPosition"));
  auto pfnSource = reinterpret_cast<ICommandeSql* (*)(IInfoFrom*)>(dlsym(h, "Export_IInfoFrom_piGetSource"));
  auto pfnPositionAlias =
      reinterpret_cast<void (*)(IInfoFrom*, tagRECT*)>(dlsym(h, "Export_IInfoFrom_stGetPositionAlias"));
  ASSERT_TRUE(pfnNom && pfnAlias && pfnPosition && pfnSource && pfnPositionAlias);
  const CInfoToken clNom(1, 5, 0, 10), clAlias(2, 12, 3, 13);
  auto* pcl = new CInfoFrom(L"CLIENT", L"C", &clNom, &clAlias);
  pcl->dwAddRef();
  IInfoFrom* pi = pcl;
  EXPECT_STREQ(pfnNom(pi), L"CLIENT");
  EXPECT_STREQ(pfnAlias(pi), L"C");
  tagRECT st{-1, -1, -1, -1};
  pfnPosition(pi, &st);
  EXPECT_EQ((std::vector<int>{st.left, st.top, st.right, st.bottom}), (std::vector<int>{5, 1, 10, 0}));
  pfnPositionAlias(pi, &st);
  EXPECT_EQ((std::vector<int>{st.left, st.top, st.right, st.bottom}), (std::vector<int>{12, 2, 13, 3}));
  EXPECT_EQ(pfnSource(pi), nullptr);
  CSousRequeteTexte clSous;
  auto* pclSous = new CInfoFrom(&clSous, L"S");
  pclSous->dwAddRef();
  EXPECT_EQ(pfnSource(pclSous), static_cast<ICommandeSql*>(&clSous));
  pclSous->dwRelease();
  pcl->dwRelease();
  dlclose(h);
}

TEST_F(CInfoFromTest, AContextCopyOfTheListCopiesEachEntryOnce) {
  CTableauFrom cl;
  const CInfoToken clNom(3, 8);
  cl.nAjouteTable(L"CLIENT", L"C", &clNom, nullptr);
  cl.nAjouteTable(L"COMMANDE", nullptr, nullptr, nullptr);
  test::CCopiesContexte clCopies(7);
  CTableauFrom clCopie;
  clCopie.vxCopyContext(nullptr, &cl, &clCopies, nullptr, 0);
  ASSERT_EQ(clCopie.nGetNbTable(), 2);
  EXPECT_NE(clCopie.pclGetTable(0), cl.pclGetTable(0));
  EXPECT_STREQ(clCopie.pclGetTable(0)->pszGetAlias(), L"C");
  EXPECT_EQ(clCopie.pclGetTable(0)->clGetTokenNom(), clNom);
  // The same entry met again is the copy already made.
  CTableauFrom clEncore;
  clEncore.vxCopyContext(nullptr, &cl, &clCopies, nullptr, 0);
  EXPECT_EQ(clEncore.pclGetTable(1), clCopie.pclGetTable(1));
  EXPECT_EQ(clCopie.pclGetTable(1)->dwGetRefCount(), 2u);
}

TEST_F(CInfoFromTest, TheSameAccessTwiceHasOneIndex) {
  CTableauAccesQB cl;
  EXPECT_EQ(cl.nAjouteAccesQB(0, L"T", L"NOM", -1), 0);
  EXPECT_EQ(cl.nAjouteAccesQB(0, L"T", L"nom", 2), 0);  // the array index takes no part
  EXPECT_EQ(cl.nAjouteAccesQB(1, L"U", L"NOM", -1), 1);
  EXPECT_EQ(cl.nAjouteAccesQB(-2, L"V", L"NOM", -1), 2);
  EXPECT_EQ(cl.nAjouteAccesQB(-2, L"W", L"NOM", -1), 3);  // by table name: the name counts
  EXPECT_EQ(cl.nAjouteAccesQB(-2, L"v", L"NOM", -1), 2);
  EXPECT_EQ(cl.nNumFichierQB(1), 1);
  // Before binding: digits 32 and 6, the 4-byte integer 0 as default.
  const CInfoAccesQB* pcl = cl.pclGetAcces(0);
  EXPECT_EQ(pcl->vnGetIntegerPart(), 32);
  EXPECT_EQ(pcl->vnGetDecimalPart(), 6);
  EXPECT_EQ(pcl->pclGetValeurDefaut()->nGetTypeCode(), 8);
  // The very value its type, its value and its flags set one by one give.
  const CAny clZero = test::AnyEntier32(0);
  const CAny_Intern* pclKind = pcl->pclGetValeurDefaut()->pclGetKind();
  const CAny_Intern* pclKindZero = clZero.pclGetKind();
  EXPECT_TRUE(typeid(*pclKind) == typeid(*pclKindZero));
  EXPECT_EQ(pclKind->nGetType(), pclKindZero->nGetType());
  EXPECT_EQ(std::memcmp(pclKind->pbyGetValeur(), pclKindZero->pbyGetValeur(), CAny_Intern::kTAILLE_VALEUR), 0);
  EXPECT_STREQ(pcl->pszGetNomRubriqueOriginale(), L"NOM");
  EXPECT_STREQ(pcl->pszGetNomFichierOriginal(), L"T");
  EXPECT_EQ(cl.pclGetAcces(9), nullptr);
  CTableauAccesQB clAutre;
  clAutre.xDuplique(&cl);
  EXPECT_EQ(clAutre.nGetNbAcces(), 4);
  EXPECT_EQ(clAutre.nNumFichierQB(3), -2);
  EXPECT_STREQ(clAutre.pclGetAcces(3)->pszGetNomFichier(), L"W");
}

// The same answers before and past the list's index (3,000 accesses before
// the cases), and a few thousand columns bound in comparisons of the order
// of n log n, not n squared (4.5 million for the list read whole).
TEST_F(CInfoFromTest, ManyAccessesAreFoundThroughTheirIndex) {
  struct Cas {
    int nTable;
    const wchar_t* pszTable;
    const wchar_t* pszColonne;
    int nAttendu;  // from the first case's index
  };
  const Cas tabCas[] = {{0, L"T", L"NOM", 0},   {0, L"T", L"nom", 0},  {0, L"t", L"Nôm", 0}, {1, L"U", L"NOM", 1},
                        {-2, L"V", L"NOM", 2},  {-2, L"W", L"NOM", 3}, {-2, L"v", L"NOM", 2}, {-1, L"V", L"NOM", 4},
                        {-1, L"W", L"nom", 4},  {0, L"T", nullptr, 5}, {0, L"T", L"", 5},    {-2, nullptr, L"X", 6},
                        {-2, L"", L"x", 6}};
  for (const int nAvant : {0, 3000}) {
    CTableauAccesQB cl;
    for (int i = 0; i < nAvant; ++i) cl.nAjouteAccesQB(7, L"T", (L"c" + std::to_wstring(i)).c_str(), -1);
    for (const Cas& c : tabCas)
      EXPECT_EQ(cl.nAjouteAccesQB(c.nTable, c.pszTable, c.pszColonne, -1), nAvant + c.nAttendu)
          << nAvant << " " << c.nTable << " " << (c.pszColonne != nullptr ? c.pszColonne : L"(null)");
    EXPECT_EQ(cl.nGetNbAcces(), nAvant + 7);
    EXPECT_EQ(cl.nAjouteAccesQB(7, L"T", L"C0", -1), nAvant > 0 ? 0 : nAvant + 7);
  }
  test::CFakeInfoLocale clLocale;
  test::CInfoLocaleScope clScope(&clLocale);
  constexpr int kN = 3000;
  CTableauAccesQB cl;
  for (int i = 0; i < kN; ++i) ASSERT_EQ(cl.nAjouteAccesQB(0, L"T", (L"col" + std::to_wstring(i)).c_str(), -1), i);
  for (int i = 0; i < kN; ++i) ASSERT_EQ(cl.nAjouteAccesQB(0, L"T", (L"COL" + std::to_wstring(i)).c_str(), -1), i);
  EXPECT_EQ(cl.nGetNbAcces(), kN);
  // log2 of 3,000 is under 12: at most four comparisons a level for each
  // of the 6,000 calls (its search, its insertion).
  EXPECT_LT(clLocale.nNbAppels(), 2 * kN * 12 * 4);
}

// A binder that knows every table but MISSING, which it reports (2).
class CCorrecteurExistence final : public CCorrecteurSql {
 public:
  using CCorrecteurSql::CCorrecteurSql;
  int eExisteTable(const wchar_t* pszNom, ICommandeForOp*, tagRECT) override {
    ++m_nQuestions;
    return std::wstring(pszNom) == L"MISSING" ? 2 : 0;
  }
  int m_nQuestions = 0;
};

TEST_F(CInfoFromTest, TheCheckWarnsOfAnEffectiveNameGivenTwice) {
  struct Cas {
    std::vector<std::pair<const wchar_t*, const wchar_t*>> tabEntrees;
    bool bWarningErreur;
    bool bOk;
    int nEntree;
  };
  const Cas tabCas[] = {
      {{{L"T", nullptr}, {L"U", nullptr}}, true, true, 0},
      {{{L"T", L"A"}, {L"T", L"B"}}, true, true, 0},
      {{{L"T", nullptr}, {L"T", nullptr}}, false, true, 3},  // a warning: the check goes on
      {{{L"T", nullptr}, {L"t", nullptr}}, true, false, 3},  // counted as an error: it stops
      {{{L"T", L"X"}, {L"U", L"x"}}, true, false, 3},
      {{{L"DUAL", nullptr}, {L"MISSING", nullptr}}, true, false, 0},  // the binder reported it
  };
  for (const Cas& c : tabCas) {
    CGestionErreur clErreur(TabErreurSql, kNB_TAB_ERREUR_SQL, c.bWarningErreur ? kGESTION_AVERTISSEMENT_ERREUR : 0,
                            nullptr, nullptr);
    CCorrecteurExistence clCorrecteur(&clErreur);
    CTableauFrom cl;
    for (const auto& e : c.tabEntrees) cl.nAjouteTable(e.first, e.second, nullptr, nullptr);
    EXPECT_EQ(cl.bVerifie(&clCorrecteur, &m_clCommande), c.bOk) << c.tabEntrees[1].first;
    EXPECT_EQ(clErreur.nGetEntree(), c.nEntree) << c.tabEntrees[1].first;
    // The name given twice, as the first entry that bears it writes it, in
    // the message.
    if (c.nEntree == 3) {
      const auto& e = c.tabEntrees[0];
      const std::wstring sAttendu = std::wstring(L"The name ") + (e.second != nullptr ? e.second : e.first) +
                                    L" is given to more than one table of the FROM clause.";
      EXPECT_EQ(std::wstring(clErreur.pszGetMessage()), sAttendu);
    }
    // An entry without alias takes its name.
    if (c.bOk && c.tabEntrees[0].second == nullptr)
      EXPECT_STREQ(cl.pclGetTable(0)->pszGetAlias(), cl.pclGetTable(0)->pszGetNom());
  }
}

// An entry written without alias (an empty one) takes its name's own
// string of the cache as its alias, the string the name's text finds
// there; an entry with an alias keeps it.
TEST_F(CInfoFromTest, AnEntryWithoutAliasSharesItsNamesStringAsItsAlias) {
  CSqlErreur clErreur;
  CCorrecteurExistence clCorrecteur(&clErreur);
  CTableauFrom cl;
  cl.nAjouteTable(L"T", L"", nullptr, nullptr);
  cl.nAjouteTable(L"Unom", L"", nullptr, nullptr);
  cl.nAjouteTable(L"V", L"a", nullptr, nullptr);
  ASSERT_TRUE(cl.bVerifie(&clCorrecteur, &m_clCommande));
  for (int i = 0; i < 2; ++i) {
    const CInfoFrom* pcl = cl.pclGetTable(i);
    EXPECT_STREQ(pcl->pszGetAlias(), pcl->pszGetNom()) << i;
    EXPECT_EQ(pcl->clGetAliasCache().pszGet(), pcl->clGetNomCache().pszGet()) << i;
    CXCachedString sTexte(pcl->pszGetNom());
    EXPECT_EQ(pcl->clGetAliasCache().pszGet(), sTexte.pszGet()) << i;
    EXPECT_EQ(cl.nNumTable(pcl->pszGetNom()), i);
  }
  EXPECT_STREQ(cl.pclGetTable(2)->pszGetAlias(), L"a");
  EXPECT_STREQ(cl.pclGetTable(2)->pszGetNom(), L"V");
  // Checked again, nothing moves.
  const wchar_t* psz = cl.pclGetTable(0)->pszGetAlias();
  ASSERT_TRUE(cl.bVerifie(&clCorrecteur, &m_clCommande));
  EXPECT_EQ(cl.pclGetTable(0)->pszGetAlias(), psz);
}

TEST_F(CInfoFromTest, ASixtyFifthTableIsRefusedAtItsName) {
  CSqlErreur clErreur;
  CCorrecteurExistence clCorrecteur(&clErreur);
  CTableauFrom cl;
  CInfoToken clToken;
  for (int i = 0; i < 64; ++i) cl.nAjouteTable((L"T" + std::to_wstring(i)).c_str(), nullptr, nullptr, nullptr);
  EXPECT_TRUE(cl.bVerifie(&clCorrecteur, &m_clCommande));
  clToken.nColonneDebut = 500;
  clToken.nColonneFin = 503;
  cl.nAjouteTable(L"T64", nullptr, &clToken, nullptr);
  EXPECT_FALSE(cl.bVerifie(&clCorrecteur, &m_clCommande));
  EXPECT_EQ(clErreur.nGetEntree(), 84);
  EXPECT_EQ(clErreur.stGetPosition().left, 500);
  EXPECT_EQ(clCorrecteur.m_nQuestions, 64 + 65);
}

class CNoeudTest : public test::CTestArbresSQL {};

TEST_F(CNoeudTest, TableNumbersPast63AreRefusedNeverWrapped) {
  CNoeud cl;
  EXPECT_TRUE(cl.AjouteTable(63));
  EXPECT_FALSE(cl.AjouteTable(64));
  EXPECT_FALSE(cl.AjouteTable(128));
  EXPECT_TRUE(cl.AjouteTable(-1));
  EXPECT_TRUE(cl.bTableUnique());
  EXPECT_EQ(cl.stGetTables()[0], 0);
  EXPECT_EQ(cl.stGetTables()[63], 1);
}

TEST_F(CNoeudTest, SetsAnswerTheirQuestions) {
  struct Cas {
    std::vector<int> tabTablesA, tabTablesB, tabColonnesA, tabColonnesB;
    bool bUniqueA, bCommun, bMeme, bColonneUniqueA, bColonneCommune;
  };
  const Cas tabCas[] = {
      {{}, {}, {}, {}, false, false, true, false, false},
      {{2}, {2}, {5}, {5}, true, true, true, true, true},
      {{2}, {3}, {5}, {6}, true, false, false, true, false},
      {{2, 40}, {40}, {1, 70}, {70, 3}, false, true, false, false, true},
  };
  for (const Cas& c : tabCas) {
    CNoeud a, b;
    for (int n : c.tabTablesA) a.AjouteTable(n);
    for (int n : c.tabTablesB) b.AjouteTable(n);
    for (int n : c.tabColonnesA) a.AjouteColonne(n);
    for (int n : c.tabColonnesB) b.AjouteColonne(n);
    EXPECT_EQ(a.bTableUnique(), c.bUniqueA);
    EXPECT_EQ(a.bNoTable(), c.tabTablesA.empty());
    EXPECT_EQ(a.bTableEnCommun(&b), c.bCommun);
    EXPECT_EQ(a.bMemeTable(&b), c.bMeme);
    EXPECT_EQ(a.bColonneUnique(), c.bColonneUniqueA);
    EXPECT_EQ(a.bColonneEnCommun(&b), c.bColonneCommune);
    EXPECT_EQ(a.nGetNbUseColonne(), static_cast<int>(c.tabColonnesA.size()));
    CNoeud d;
    d.AjouteTableColonne(&a);
    d.AjouteTableColonne(nullptr);
    EXPECT_TRUE(d.bMemeTable(&a));
  }
}

TEST_F(CNoeudTest, TheNthColumnUsedIsReadFromTheOwner) {
  m_clCommande.vnAjouteAccesQB(L"T", L"A", -1, false);
  m_clCommande.vnAjouteAccesQB(L"T", L"B", -1, false);
  m_clCommande.vnAjouteAccesQB(L"T", L"C", -1, false);
  CNoeud cl(&m_clCommande);
  EXPECT_EQ(cl.pclGetInfoAcces(0), nullptr);
  cl.AjouteColonne(2);
  cl.AjouteColonne(0);
  EXPECT_EQ(cl.pclGetInfoAcces(0), m_clCommande.vpclGetAccesQB(0));
  EXPECT_EQ(cl.pclGetInfoAcces(1), m_clCommande.vpclGetAccesQB(2));
  EXPECT_EQ(cl.pclGetInfoAcces(2), nullptr);
}

class CTableauViewTest : public test::CTestArbresSQL {
 protected:
  const wchar_t* Nom(const wchar_t* psz) {
    const wchar_t* pszCache = m_clQBUtil.m_clCache.__vpszGetStringFromCaseSensitiveCache__(psz);
    m_tabNoms.push_back(pszCache);
    return pszCache;
  }
  void TearDown() override {
    for (const wchar_t* psz : m_tabNoms) m_clQBUtil.m_clCache.__vReleaseStringFromCaseSensitiveCache__(psz);
    test::CTestArbresSQL::TearDown();
  }
  std::vector<const wchar_t*> m_tabNoms;
};

TEST_F(CTableauViewTest, ViewNamesHoldTheirCacheUsesUntilEveryListGoes) {
  const wchar_t* pszV1 = Nom(L"V1");
  const wchar_t* pszV2 = Nom(L"V2");
  const long nAvant = m_clQBUtil.m_clCache.m_nReferences;
  {
    CTableauView cl;
    EXPECT_EQ(cl.GetNbView(), 0);
    cl.AddView(pszV1);
    cl.AddView(pszV2);
    ASSERT_EQ(cl.GetNbView(), 2);
    EXPECT_EQ(cl.GetViewName(0), pszV1);
    EXPECT_EQ(cl.GetViewName(1), pszV2);
    EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences, nAvant + 2);
    {
      CTableauView clAutre;
      clAutre = cl;
      EXPECT_EQ(clAutre.GetNbView(), 2);
      EXPECT_EQ(clAutre.GetViewName(1), pszV2);
      EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences, nAvant + 4);
      // Growing one list leaves the other as it was.
      clAutre.AddView(pszV1);
      EXPECT_EQ(clAutre.GetNbView(), 3);
      EXPECT_EQ(cl.GetNbView(), 2);
    }
    EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences, nAvant + 2);
  }
  EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences, nAvant);
}

TEST_F(CTableauViewTest, AccessesOfCachedNamesAreTheAccessesOfTheirTexts) {
  // Each case registered in two lists, through the names' texts and
  // through the cache's own strings: the same indexes, names and uses.
  struct STCas {
    int nTable;
    const wchar_t* pszTable;
    const wchar_t* pszColonne;
  };
  const STCas tab[] = {{0, L"T", L"NOM"}, {0, L"T", L"nom"}, {1, L"U", L"NOM"}, {-2, L"V", L"NOM"},
                       {-2, L"v", L"NOM"}, {-2, L"W", L"NOM"}, {0, L"", L""},     {0, L"T", L"\u00e9t\u00e9"},
                       {0, L"T", L"N\u00f4m"}, {0, L"T", L"\u00c9T\u00c9"}, {0, L"T", L""},   {0, L"T", L"PRIX"}};
  const long nAvant = m_clQBUtil.m_clCache.m_nReferences;
  {
    CTableauAccesQB clTextes, clCache;
    for (const STCas& c : tab) {
      const int nAvantListe = clTextes.nGetNbAcces();
      long nUses = m_clQBUtil.m_clCache.m_nReferences;
      const int n = clTextes.nAjouteAccesQB(c.nTable, c.pszTable, c.pszColonne, -1);
      const bool bNouvel = clTextes.nGetNbAcces() > nAvantListe;
      EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences - nUses, bNouvel ? 2 : 0) << c.pszColonne;
      const wchar_t* pszTable = Nom(c.pszTable);
      const wchar_t* pszColonne = Nom(c.pszColonne);
      nUses = m_clQBUtil.m_clCache.m_nReferences;
      EXPECT_EQ(clCache.nAjouteAccesQB(c.nTable, pszTable, pszColonne, -1, true), n) << c.pszColonne;
      EXPECT_EQ(clCache.nGetNbAcces(), clTextes.nGetNbAcces()) << c.pszColonne;
      // A new access holds both strings by one more use each, as one
      // made from the texts does.
      EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences - nUses, bNouvel ? 2 : 0) << c.pszColonne;
    }
    ASSERT_EQ(clTextes.nGetNbAcces(), clCache.nGetNbAcces());
    for (int i = 0; i < clTextes.nGetNbAcces(); ++i) {
      EXPECT_EQ(clTextes.pclGetAcces(i)->pszGetNomFichier(), clCache.pclGetAcces(i)->pszGetNomFichier());
      EXPECT_EQ(clTextes.pclGetAcces(i)->pszGetNomRubrique(), clCache.pclGetAcces(i)->pszGetNomRubrique());
      EXPECT_EQ(clTextes.pclGetAcces(i)->nGetNumTable(), clCache.pclGetAcces(i)->nGetNumTable());
    }
  }
  // The lists gone, only the test's own names stay held.
  EXPECT_EQ(m_clQBUtil.m_clCache.m_nReferences, nAvant + 2 * static_cast<long>(std::size(tab)));
}

TEST_F(CTableauViewTest, AnAccessOfTheSameCachedStringAsksNoLocaleAndAnotherStringAsksItOnce) {
  // Strings of the case-sensitive cache: the access's own string is its
  // name without the locale; another string (another text) is asked of
  // the locale once, by the standard flags under the user's default, and
  // equal there it is the same access.
  test::CFakeInfoLocale clLocale;
  test::CInfoLocaleScope clScope(&clLocale);
  const wchar_t* pszT = Nom(L"T");
  CTableauAccesQB cl;
  ASSERT_EQ(cl.nAjouteAccesQB(0, pszT, Nom(L"NOM"), -1, true), 0);
  struct STCas {
    const wchar_t* pszColonne;
    int nAttendu;
    int nAppels;
  };
  const STCas tab[] = {{L"NOM", 0, 0}, {L"nom", 0, 1}, {L"N\u00f4m", 0, 1}, {L"PRIX", 1, 1}, {L"prix", 1, 2},
                       {L"PRIX", 1, 1}, {L"", 2, 2},    {L"NO", 3, 3}};
  for (const STCas& c : tab) {
    const wchar_t* pszColonne = Nom(c.pszColonne);
    clLocale.Oublie();
    EXPECT_EQ(cl.nAjouteAccesQB(0, pszT, pszColonne, -1, true), c.nAttendu) << c.pszColonne;
    EXPECT_EQ(clLocale.nNbAppels(), c.nAppels) << c.pszColonne;
    if (c.nAppels > 0) {
      EXPECT_EQ(clLocale.stDernierAppel().nFlags, STRCMP_STANDARD) << c.pszColonne;
      EXPECT_EQ(clLocale.stDernierAppel().nLCID, LCID_UTILISATEUR_DEFAUT) << c.pszColonne;
    }
  }
  EXPECT_EQ(cl.nGetNbAcces(), 4);
}

TEST_F(CTableauViewTest, ResultTextsAreCopiesAndIntoKeepsNothing) {
  CTableauResultat cl;
  std::wstring s = L"R1";
  cl.AjouteChaine(s.c_str());
  s[1] = L'9';
  cl.AjouteChaine(nullptr);
  EXPECT_STREQ(cl.pszGetChaine(0), L"R1");
  EXPECT_STREQ(cl.pszGetChaine(1), L"");
  EXPECT_EQ(cl.pszGetChaine(2), nullptr);
  CInto clInto;
  clInto.AjouteInto();
  test::CCopiesContexte clCopies(7);
  CInto* pclCopie = clInto.vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_TRUE(pclCopie->bVide());
  void* pv = nullptr;
  EXPECT_TRUE(clCopies.bGetElement(&clInto, &pv, nullptr));
  EXPECT_EQ(pv, pclCopie);
  delete pclCopie;
}

}  // namespace
}  // namespace vj
