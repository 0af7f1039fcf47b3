// MATCH ... AGAINST over a real local table with full-text indexes: the
// engine context of the engine's core (in the utility object's library) on
// an analysis written in the test's folder, its data access, and the
// binder over its table manager.
#include "sql/expressions/COpFullText.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "include/IDataAccess.h"
#include "include/IOpFullTextQB.h"
#include "include/ITableManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/expressions/CExpEvaluable.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpParametre.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CListeColonne.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/DossierTemporaire.h"
#include "util/containers/CHashTableBounce.h"

namespace vj::test {
namespace {

// T1(title, body) with FT_TB over both and FT_T over title; T2(c) with an
// index also named FT_T.
const char kANALYSE[] =
    "analyse A generation=1\n"
    "table T1 id=1 guid=G1 abr=T1 physique=t1 typebase=100 fulltext=FT_TB:0,1/FT_T:0\n"
    "rubrique T1 title id=11 type=2 taille=40\n"
    "rubrique T1 body id=12 type=2 taille=60\n"
    "table T2 id=2 guid=G2 abr=T2 physique=t2 typebase=100 fulltext=FT_T:0\n"
    "rubrique T2 c id=21 type=2 taille=40\n";

// Each test follows the same order: From lists the tables in m_clCommande, a binder is built on
// m_clErreur and m_piTM, Match_ makes the node, and bVerifie resolves its index. Only then is
// piGetOpFullTextQB asked for a search. The engine is reached through functions looked up by name
// in a library loaded at run time.
class Match : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    ASSERT_TRUE(m_clDossier.bCree());
    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load
    // instead of a later call; RTLD_LOCAL keeps its symbols out of the lookups of libraries loaded
    // afterwards.
    m_h = dlopen(VJ_UTIL_MOTEUR_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_h, nullptr);
    // dlsym returns an untyped pointer, so nothing checks these casts: each signature must be kept
    // equal to the library's own by hand.
    auto pfnFait = reinterpret_cast<ITableManager* (*)(const wchar_t*, const char*, std::string*)>(
        dlsym(m_h, "pVJTableManagerReel"));
    m_pfnFin = reinterpret_cast<void (*)()>(dlsym(m_h, "VJFinTableManagerReel"));
    m_pfnAcces = reinterpret_cast<IDataAccess* (*)(const wchar_t*)>(dlsym(m_h, "piVJAccesReel"));
    m_pfnAjoute = reinterpret_cast<long long (*)(const wchar_t*, const wchar_t* const*, const char* const*, int)>(
        dlsym(m_h, "llVJAjouteTextesReel"));
    m_pfnLit = reinterpret_cast<bool (*)(const wchar_t*, long long)>(dlsym(m_h, "bVJLitReel"));
    // Checked together before the first call through any of them. A failed ASSERT leaves SetUp at
    // once, but TearDown still runs, hence its null tests.
    ASSERT_TRUE(pfnFait != nullptr && m_pfnFin != nullptr && m_pfnAcces != nullptr && m_pfnAjoute != nullptr &&
                m_pfnLit != nullptr);
    std::string sRaison;
    m_piTM = pfnFait(m_clDossier.wChemin().c_str(), kANALYSE, &sRaison);
    ASSERT_NE(m_piTM, nullptr) << sRaison;
    m_clCommande.m_nTables = 0;
  }
  void TearDown() override {
    // The nodes hold searches of the context's accesses: they go first.
    m_clCommande.LibereAgregats();
    // Released while the library is still loaded, then cleared so that no pointer in the list can
    // be released twice.
    for (COpExpression* pcl : m_tabRefs) pcl->dwRelease();
    m_tabRefs.clear();
    // The engine is ended before dlclose: once the library is unloaded, m_pfnFin and the code
    // behind the engine's objects may no longer be mapped.
    if (m_pfnFin != nullptr) m_pfnFin();
    if (m_h != nullptr) dlclose(m_h);
    CTestArbresSQL::TearDown();
  }
  // The count is taken from the list itself, so the two stay in step when a test calls this again
  // for a second table.
  void From(const wchar_t* pszTable) {
    m_clCommande.AjouteFrom(pszTable);
    m_clCommande.m_nTables = static_cast<int>(m_clCommande.m_tabFrom.size());
  }
  // MATCH over columns given as "TABLE.column" (or a bare name) against a
  // search expression.
  COpFullText* Match_(std::initializer_list<const wchar_t*> lstColonnes, COpExpression* pclRecherche,
                      bool bAll = false) {
    auto* pclListe = new CListeOpColonne();
    for (const wchar_t* psz : lstColonnes) {
      const std::wstring s(psz);
      // Only the first dot splits: "T1.title" gives n = 2, table "T1" and column "title". "FT_TB"
      // has no dot and becomes a column with a null table, which is how a test passes an index
      // name.
      const std::size_t n = s.find(L'.');
      CColonne* pcl = n == std::wstring::npos
                          ? new CColonne(nullptr, s.c_str(), -1, nullptr, nullptr)
                          : new CColonne(s.substr(0, n).c_str(), s.substr(n + 1).c_str(), -1, nullptr, nullptr);
      pclListe->AjouteColonne(new COpColonne(pcl, &m_clCommande));
    }
    return Tient(new COpFullText(pclListe, pclRecherche, bAll ? 1 : 0, &m_clCommande));
  }
  // Writes to T1 only. The two arrays are parallel and the final 2 is their length. The result is
  // the record number that m_pfnLit takes, which the tests expect to be above 0.
  long long Ajoute(const char* pszTitre, const char* pszCorps) {
    const wchar_t* tabNoms[] = {L"title", L"body"};
    const char* tabTextes[] = {pszTitre, pszCorps};
    return m_pfnAjoute(L"T1", tabNoms, tabTextes, 2);
  }
  // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
  // value. The double is copied out before the CAny holding it is destroyed.
  double Poids(COpExpression* pcl) {
    CAny cl = Evalue(pcl);
    EXPECT_EQ(cl.nGetTypeCode(), 12);
    return *static_cast<const double*>(cl.pGetValeur());
  }

  // As a member it is destroyed after TearDown, so it outlives the engine context opened on its
  // path.
  CDossierTemporaire m_clDossier;
  void* m_h = nullptr;
  void (*m_pfnFin)() = nullptr;
  IDataAccess* (*m_pfnAcces)(const wchar_t*) = nullptr;
  long long (*m_pfnAjoute)(const wchar_t*, const wchar_t* const*, const char* const*, int) = nullptr;
  bool (*m_pfnLit)(const wchar_t*, long long) = nullptr;
  ITableManager* m_piTM = nullptr;
  // Binders keep their errors here, where a test reads them back after a failed bVerifie.
  CSqlErreur m_clErreur;
};

TEST_F(Match, TheColumnsFindTheIndexOverExactlyThem) {
  From(L"T1");
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  COpFullText* pcl = Match_({L"T1.title", L"T1.body"}, LitTexte(L"alpha"));
  ASSERT_TRUE(pcl->bVerifie(&clBinder, 0)) << (m_clErreur.pszGetMessage() != nullptr ? m_clErreur.pszGetMessage() : L"");
  EXPECT_STREQ(pcl->pszGetNomIndex(), L"FT_TB");
  EXPECT_STREQ(pcl->pszGetNomTable(), L"T1");
  EXPECT_EQ(pcl->eGetTypeQB(), 7u);
  // title also belongs to FT_TB, so getting FT_T shows that an index covering more than the listed
  // columns is not taken.
  COpFullText* pclSeule = Match_({L"T1.title"}, LitTexte(L"alpha"));
  ASSERT_TRUE(pclSeule->bVerifie(&clBinder, 0));
  EXPECT_STREQ(pclSeule->pszGetNomIndex(), L"FT_T");
}

TEST_F(Match, ASingleNameThatIsNoColumnNamesAnIndexOfOneTable) {
  From(L"T1");
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  COpFullText* pcl = Match_({L"FT_TB"}, LitTexte(L"alpha"));
  ASSERT_TRUE(pcl->bVerifie(&clBinder, 0));
  EXPECT_STREQ(pcl->pszGetNomIndex(), L"FT_TB");
  EXPECT_STREQ(pcl->pszGetNomTable(), L"T1");
  // Two tables of the statement with an index of that name: ambiguous.
  From(L"T2");
  // T2 joins after the binder was built and after a first check, so the tables have to be looked
  // up at each bVerifie.
  COpFullText* pclAmbigu = Match_({L"FT_T"}, LitTexte(L"alpha"));
  EXPECT_FALSE(pclAmbigu->bVerifie(&clBinder, 0));
  // The refusal alone could have another cause; the entry number pins it to this one.
  EXPECT_EQ(m_clErreur.nGetEntree(), 17);
}

TEST_F(Match, ColumnsOfTwoTablesFailAndTheServerVerifiesWithoutLooking) {
  From(L"T1");
  From(L"T2");
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  // Each column alone has an index named FT_T, one per table, so this also shows that equal names
  // do not pass for one index.
  EXPECT_FALSE(Match_({L"T1.title", L"T2.c"}, LitTexte(L"alpha"))->bVerifie(&clBinder, 0));
  // Set on the command before the node is verified. AUCUNE is neither in the analysis nor in the
  // FROM list, yet the check succeeds and the index name stays empty.
  m_clCommande.m_bServeur = true;
  COpFullText* pcl = Match_({L"AUCUNE.x"}, LitTexte(L"alpha"));
  EXPECT_TRUE(pcl->bVerifie(&clBinder, 0));
  EXPECT_STREQ(pcl->pszGetNomIndex(), L"");
}

TEST_F(Match, TheValueIsTheWeightOfTheCurrentRecord) {
  From(L"T1");
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  // Both records are written before the search is made, and only the first holds "alpha", hence
  // the count of 1 below.
  const long long n1 = Ajoute("alpha beta", "gamma");
  const long long n2 = Ajoute("delta", "epsilon");
  ASSERT_GT(n1, 0);
  ASSERT_GT(n2, 0);
  IDataAccess* piAcces = m_pfnAcces(L"T1");
  ASSERT_NE(piAcces, nullptr);
  COpFullText* pcl = Match_({L"T1.title", L"T1.body"}, LitTexte(L"alpha"));
  ASSERT_TRUE(pcl->bVerifie(&clBinder, 0));
  EXPECT_EQ(Poids(pcl), 0.0);  // no search yet
  IOpFullTextQB* piOp = pcl->piGetOpFullTextQB(piAcces);
  ASSERT_NE(piOp, nullptr);
  EXPECT_EQ(piOp->llGetStat(), 1);
  // Reading a record makes it the current one of T1; the same node then gives another weight
  // without a new search.
  ASSERT_TRUE(m_pfnLit(L"T1", n1));
  EXPECT_GT(Poids(pcl), 0.0);
  // As a condition the weight counts when not 0.
  COpExpression* pclOu = Tient(Op(op::kOU, Tient(pcl), LitBool(false)));
  EXPECT_EQ(*static_cast<const i32*>(Evalue(pclOu).pGetValeur()), 1);
  ASSERT_TRUE(m_pfnLit(L"T1", n2));
  EXPECT_EQ(Poids(pcl), 0.0);
  EXPECT_EQ(*static_cast<const i32*>(Evalue(pclOu).pGetValeur()), 0);

  // An equal node on the same access shares the engine's search; a
  // duplicate shares it too and outlives the node.
  COpFullText* pclEgal = Match_({L"T1.title", L"T1.body"}, LitTexte(L"alpha"));
  ASSERT_TRUE(pclEgal->bVerifie(&clBinder, 0));
  EXPECT_EQ(pclEgal->piGetOpFullTextQB(piAcces), piOp);
  auto* pclDup = static_cast<COpFullText*>(pcl->Duplique(0, 0));
  // This duplicate is not handed to Tient, so the test takes its own reference and gives it back
  // at the end.
  pclDup->dwAddRef();
  EXPECT_EQ(pclDup->piGetOpFullText(), piOp);
  EXPECT_TRUE(pclDup->operator==(*pcl));
  // The last record read was the second, of weight 0, so the first must be read again before the
  // duplicate can show a weight.
  ASSERT_TRUE(m_pfnLit(L"T1", n1));
  EXPECT_GT(Poids(pclDup), 0.0);

  // The evaluable of a MATCH names the search, by which reads browse it.
  CExpEvaluable clEvaluable(pclDup, 0);
  ASSERT_NE(clEvaluable.vpszGetNomFullText(), nullptr);
  EXPECT_STREQ(clEvaluable.vpszGetNomFullText(), piOp->pszGetName());
  // rfind from position 0 can match only at the start, which makes this a prefix test; what
  // follows the index name is left open.
  EXPECT_EQ(std::wstring(piOp->pszGetName()).rfind(L"##FULLTEXT_FT_TB_", 0), 0u);
  CExpEvaluable clAutre(Tient(Lit(1)), 0);
  EXPECT_EQ(clAutre.vpszGetNomFullText(), nullptr);
  pclDup->dwRelease();
}

TEST_F(Match, AnUnreplacedParameterSearchesTheEmptyText) {
  From(L"T1");
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  // A record has to exist, or the count of 0 below would hold for any search text.
  ASSERT_GT(Ajoute("alpha", "beta"), 0);
  IDataAccess* piAcces = m_pfnAcces(L"T1");
  ASSERT_NE(piAcces, nullptr);
  COpFullText* pcl = Match_({L"T1.title", L"T1.body"}, new COpParametre(1, L"{p}", kPARAM_SIMPLE, nullptr));
  ASSERT_TRUE(pcl->bVerifie(&clBinder, 0));
  IOpFullTextQB* piOp = pcl->piGetOpFullTextQB(piAcces);
  ASSERT_NE(piOp, nullptr);
  EXPECT_EQ(piOp->llGetStat(), 0);
  EXPECT_EQ(Poids(pcl), 0.0);
}

TEST_F(Match, SqlTextAndContextCopy) {
  From(L"T1");
  CCorrecteurSqlQBExec clBinder(&m_clErreur, m_piTM);
  COpExpression* pclRecherche = LitTexte(L"alpha");
  COpFullText* pcl = Match_({L"T1.title", L"T1.body"}, pclRecherche, true);
  ASSERT_TRUE(pcl->bVerifie(&clBinder, 0));
  const auto Sql = [](COpExpression* p) {
    CXYString<wchar_t> s;
    EXPECT_TRUE(p->vbGetSQL(&s, nullptr));
    return std::wstring(s.pszGet() != nullptr ? s.pszGet() : L"");
  };
  // The operands' own SQL is used to build the expected text, so only the frame is fixed: the
  // comma, the ALL that comes from the true passed to Match_, and the space before the last
  // parenthesis.
  EXPECT_EQ(Sql(pcl), L"MATCH (" + Sql(pcl->pclGetColonnes()->pclGetColonne(0)) + L", " +
                          Sql(pcl->pclGetColonnes()->pclGetColonne(1)) + L") AGAINST ALL (" + Sql(pclRecherche) +
                          L" )");

  // A copy for another context takes the search's own copy (its cursor
  // of its own), over the access's copy that the context copy made first
  // (here the access itself).
  ASSERT_GT(Ajoute("alpha", "x"), 0);
  IDataAccess* piAcces = m_pfnAcces(L"T1");
  ASSERT_NE(pcl->piGetOpFullTextQB(piAcces), nullptr);
  CHashTableBounce clCopies(7);
  // The table maps an original to its copy by address, so the pointer hash and comparison must be
  // set before the first element is added.
  clCopies.SetHashVal(CHashTableBounce::dwPtrHashVal);
  clCopies.SetCmp(CHashTableBounce::nPtrCompare);
  ASSERT_TRUE(clCopies.bAddElement(piAcces, piAcces));
  auto* pclCopie = static_cast<COpFullText*>(Tient(pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0)));
  ASSERT_NE(pclCopie, nullptr);
  ASSERT_NE(pclCopie->piGetOpFullText(), nullptr);
  // Different searches with the same count: the copy has its own object but the same result.
  EXPECT_NE(pclCopie->piGetOpFullText(), pcl->piGetOpFullText());
  EXPECT_EQ(pclCopie->piGetOpFullText()->llGetStat(), pcl->piGetOpFullText()->llGetStat());
  EXPECT_STREQ(pclCopie->pszGetNomIndex(), L"FT_TB");
  EXPECT_TRUE(pclCopie->bAll());
  EXPECT_EQ(Sql(pclCopie), Sql(pcl));
}

}  // namespace
}  // namespace vj::test
