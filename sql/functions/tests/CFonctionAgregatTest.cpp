// The aggregates: their types, checks and texts, the one column equal
// aggregates share, and the value read from the grouped result's item.
#include "sql/functions/CFonctionAgregat.h"

#include <gtest/gtest.h>

#include <string>

#include <dlfcn.h>

#include <vector>

#include "include/IEnumInfoRubrique.h"
#include "include/IInfoRubrique.h"
#include "sql/expressions/CColonneAgregat.h"
#include "sql/module/CGestionErreur.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/EnumColonnesSortie.h"

namespace vj::test {
namespace {

constexpr eOPEXPRESSION kAVG = 27, kSUM = 28, kMIN = 29, kMAX = 30, kCOUNT = 31, kSTRING_AGG = 136, kSTDDEV = 137,
                        kEVERY = 156;

class FonctionAgregat : public CTestArbresSQL {
 protected:
  CGestionErreur m_clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  // Declared after m_clErreur, whose address it receives.
  CCorrecteurScripte m_clCorrecteur{&m_clErreur};

  CFonctionAgregat* A(eOPEXPRESSION e, COpExpression* a, int eOption = CFonctionAgregat::kALL) {
    return Tient(new CFonctionAgregat(e, a, eOption, &m_clCommande));
  }
  // A typed argument expression over a column (the aggregate column takes
  // a bare column node as a bound column).
  COpExpression* N(const wchar_t* pszNom, u32 eType) { return Op(op::kPLUS_UNAIRE, Col(pszNom, eType)); }
  CFonctionAgregat* A2(eOPEXPRESSION e, COpExpression* a, COpExpression* b) {
    return Tient(new CFonctionAgregat(e, a, b, CFonctionAgregat::kALL, &m_clCommande));
  }
  static std::wstring SQL(COpExpression* pcl) {
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }
  // Called with no list to collect values, and literals then appear in the text itself, as 'n'
  // does below.
  static std::wstring Normal(COpExpression* pcl) {
    CXYString<wchar_t> s;
    pcl->vxNormalize(&s, nullptr);
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }
  // The check's answer and the entry of the error it recorded (-1: none).
  int nErreur(CFonctionAgregat* pcl, u8 byOptions = 0) {
    // Each call gets its own error object and corrector, so an entry recorded by one case cannot
    // be read by the next. The options go to this corrector, not to m_clCorrecteur.
    CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
    CCorrecteurScripte clCorrecteur(&clErreur, byOptions);
    const bool b = pcl->bVerifie(&clCorrecteur, 0);
    return b ? -1 : clErreur.nGetEntree();
  }
};

// Each row gives an aggregate, its argument's type and the result type expected: SUM over type 5
// gives 25. A 0 means no result type, as for SUM over 14, which the check refuses with entry 70 in
// a later test. COUNT over the same 14 still gives 5.
TEST_F(FonctionAgregat, TableOfResultTypes) {
  struct stCas {
    eOPEXPRESSION e;
    u32 t;
    u32 eResultat;
  } tab[] = {
      {kAVG, 41, 41},  {kAVG, 5, 7},     {kAVG, 14, 0},   {kSTDDEV, 41, 7}, {kSUM, 5, 25},  {kSUM, 9, 27},
      {kSUM, 8, 27},   {kSUM, 17, 17},   {kSUM, 14, 0},   {kSUM, 2, 7},     {kMIN, 24, 25}, {kMAX, 38, 5},
      {kMIN, 2, 2},    {kSTRING_AGG, 39, 40}, {kSTRING_AGG, 40, 40}, {kSTRING_AGG, 2, 29}, {kEVERY, 37, 37},
      {kCOUNT, 14, 5},
  };
  // The operator and the argument type are printed on failure, since the loop hides which row
  // failed.
  for (const stCas& st : tab) EXPECT_EQ(CFonctionAgregat::s_eTypeResultat(st.e, st.t), st.eResultat) << st.e << " " << st.t;
}

TEST_F(FonctionAgregat, CountStarIsAFourByteIntegerWrittenWithItsStar) {
  // A null argument stands for the star.
  CFonctionAgregat* pcl = A(kCOUNT, nullptr);
  EXPECT_TRUE(pcl->bVerifie(&m_clCorrecteur, 0));
  EXPECT_EQ(pcl->eGetTypeQB(), 5u);
  EXPECT_EQ(SQL(pcl), L"COUNT( * ) ");
  EXPECT_EQ(Normal(pcl), L" COUNT(* )");
  // The texts need no check first: this node and the next are written without bVerifie.
  EXPECT_EQ(SQL(A(kSUM, Lit(1), CFonctionAgregat::kDISTINCT)), L"SUM( DISTINCT 1 ) ");
  CFonctionAgregat* pclAgg = A2(kSTRING_AGG, LitTexte(L"n"), LitTexte(L","));
  EXPECT_EQ(SQL(pclAgg), L"STRING_AGG( 'n' , ',' ) ");
  EXPECT_EQ(Normal(pclAgg), L" STRING_AGG( 'n', ',' )");
}

TEST_F(FonctionAgregat, ChecksRecordTheirErrors) {
  EXPECT_EQ(nErreur(A(kSUM, N(L"d", 14))), 70);
  EXPECT_EQ(nErreur(A(kSUM, N(L"n", 5))), -1);
  EXPECT_EQ(nErreur(A2(kSTRING_AGG, N(L"n", 2), Col(L"s", 2))), 49);
  // An aggregate inside an aggregate. The inner COUNT is not handed to Tient, being the operand of
  // the SUM that is.
  EXPECT_EQ(nErreur(A(kSUM, new CFonctionAgregat(kCOUNT, N(L"x", 5), CFonctionAgregat::kALL, &m_clCommande))), 29);
  // The SUM accepted above is refused once the option asks for the GROUP BY check.
  EXPECT_EQ(nErreur(A(kSUM, N(L"n", 5)), CFonctionAgregat::kCHECK_GROUP_BY), 32);
  // A statement the database server runs is typed there, unless the client
  // checks it.
  m_clCommande.m_bServeur = true;
  // The command keeps its server mode until the end of the test, so a case that expects the
  // client's refusal without the option has to stand above.
  EXPECT_EQ(nErreur(A(kSUM, N(L"d", 14))), -1);
  EXPECT_EQ(nErreur(A(kSUM, N(L"d", 14)), CCorrecteurSql::kOPTION_VERIFIE_CLIENT), 70);
}

TEST_F(FonctionAgregat, GroupByAndHavingChecks) {
  CFonctionAgregat* pcl = A(kSUM, N(L"n", 5));
  // Refused without any earlier bVerifie, with the same entry 32 that the GROUP BY option gives.
  EXPECT_FALSE(pcl->vbVerifieGroupBy(&m_clCorrecteur));
  EXPECT_EQ(m_clErreur.nGetEntree(), 32);
  // In HAVING only as a select column, and with the check flags.
  for (bool bSelect : {false, true}) {
    // Two states of the select list by three options make six rounds, of which two are accepted:
    // the aggregate is a select column and either flag is set.
    for (u8 by : {u8{0}, CCorrecteurSql::kOPTION_HAVING_SELECT, CCorrecteurSql::kOPTION_HAVING_SELECT2}) {
      // The command is shared by all rounds, so the list is rebuilt in each one.
      m_clCommande.m_tabSelect.clear();
      if (bSelect) m_clCommande.m_tabSelect.push_back(pcl);
      CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
      CCorrecteurScripte clCorrecteur(&clErreur, by);
      const bool bAttendu = bSelect && by != 0;
      EXPECT_EQ(pcl->vbVerifieHaving(&clCorrecteur), bAttendu) << bSelect << " " << int(by);
      // Read straight from the error object, no recorded error is 0; the -1 belongs to the nErreur
      // helper.
      EXPECT_EQ(clErreur.nGetEntree(), bAttendu ? 0 : 60);
    }
  }
  // The last rounds left pcl in the list.
  m_clCommande.m_tabSelect.clear();
}

TEST_F(FonctionAgregat, EqualAggregatesShareOneColumnAndDuplicatesShareIt) {
  // a and b are separate nodes with the same content; c differs by its function alone and d by its
  // column alone.
  CFonctionAgregat* a = A(kSUM, N(L"n", 5));
  CFonctionAgregat* b = A(kSUM, N(L"n", 5));
  CFonctionAgregat* c = A(kMAX, N(L"n", 5));
  CFonctionAgregat* d = A(kSUM, N(L"m", 5));
  // The columns are compared after the check, which registers them with the command, so all four
  // must pass first.
  for (CFonctionAgregat* pcl : {a, b, c, d}) ASSERT_TRUE(pcl->bVerifie(&m_clCorrecteur, 0));
  ASSERT_NE(a->pclGetColonne(), nullptr);
  EXPECT_EQ(a->pclGetColonne(), b->pclGetColonne());
  EXPECT_NE(a->pclGetColonne(), c->pclGetColonne());
  EXPECT_NE(a->pclGetColonne(), d->pclGetColonne());
  // Four aggregates, three columns: a and b count once.
  EXPECT_EQ(m_clCommande.m_tabAgregats.size(), 3u);
  // The duplicate has its column without a check of its own, but no item yet: it still has to be
  // bound by xpiInitItemData.
  auto* pclCopie = static_cast<CFonctionAgregat*>(Tient(a->Duplique(0, 0)));
  EXPECT_EQ(pclCopie->pclGetColonne(), a->pclGetColonne());
  EXPECT_EQ(pclCopie->piGetItemData(), nullptr);
  // The casts compare through the virtual operator== of COpExpression.
  EXPECT_TRUE(static_cast<const COpExpression&>(*pclCopie) == static_cast<const COpExpression&>(*a));
  // A second check finds the same column again.
  ASSERT_TRUE(a->bVerifie(&m_clCorrecteur, 0));
  EXPECT_EQ(a->pclGetColonne(), b->pclGetColonne());
  EXPECT_EQ(m_clCommande.m_tabAgregats.size(), 3u);
}

TEST_F(FonctionAgregat, TheValueIsTheComputedItemOfTheGroupedResult) {
  CFonctionAgregat* pcl = A(kSUM, N(L"n", 5));
  ASSERT_TRUE(pcl->bVerifie(&m_clCorrecteur, 0));
  // The view's item must bear the name of the aggregate's column, so the check has to run before
  // the table is built. The string keeps the name alive while the table description points to it.
  const std::wstring sNom = pcl->pclGetColonne()->pszGetNomRubrique();
  CAccesMemoire clVue(L"VUE", {{sNom.c_str(), CAccesMemoire::kENTIER_8, 8}});
  ASSERT_TRUE(clVue.bPret());
  const CAny cl = AnyEntier(9, 42);
  ASSERT_TRUE(clVue.Ajoute({&cl}));
  // Binding finds the item by that name and gives back the access it was passed.
  EXPECT_EQ(pcl->xpiInitItemData(clVue.pi()), clVue.pi());
  ASSERT_NE(pcl->piGetItemData(), nullptr);
  CAny clValeur = Evalue(pcl);
  long long n = 0;
  // 0 is the status of a successful read; the number comes back through n.
  EXPECT_EQ(clValeur.nGetINT_64(&n), 0);
  EXPECT_EQ(n, 42);
}

// The values come from the engine's grouping view over a memory table:
// the nodes bind to the view's items and read its record.
TEST_F(FonctionAgregat, ValuesComeFromTheEnginesGroupingOfAMemoryTable) {
  CFonctionAgregat* pclSomme = A(kSUM, N(L"n", 5));
  CFonctionAgregat* pclCompte = A(kCOUNT, nullptr);
  ASSERT_TRUE(pclSomme->bVerifie(&m_clCorrecteur, 0));
  ASSERT_TRUE(pclCompte->bVerifie(&m_clCorrecteur, 0));
  // RTLD_NOLOAD gives a handle only if the engine library is already in the process, and null
  // otherwise. The handle still counts as a reference, which the dlclose at the end gives back.
  void* h = dlopen(VJ_UTIL_MOTEUR_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  using PFN = long (*)(IEnumInfoRubrique*, int, const int*, void (*)(void*, IDataAccess*), void*);
  // The symbol is looked up by name and cast, so the compiler cannot check PFN against the real
  // function: a change of its parameters must be repeated here.
  auto pfn = reinterpret_cast<PFN>(dlsym(h, "nVJGroupementMoteurLu"));
  ASSERT_NE(pfn, nullptr);
  CEnumColonnesSortie clSorties;
  clSorties.m_tab = {pclSomme->pclGetColonne(), pclCompte->pclGetColonne()};
  // Three records: the sum is 1 + 2 + 3 = 6 and the count is 3.
  const std::vector<int> tabValeurs = {1, 2, 3};
  struct stLu {
    CFonctionAgregat* pclSomme;
    CFonctionAgregat* pclCompte;
    // Neither result can be -1, so a reader that returns early, or is not called, makes the
    // comparisons below fail.
    double dSomme = -1;
    long long nCompte = -1;
  } st{pclSomme, pclCompte};
  // The lambda captures nothing, as it must to convert to the plain function pointer of PFN; the
  // nodes and results travel through the void pointer to st.
  auto Lecteur = [](void* p, IDataAccess* pi) {
    auto* pst = static_cast<stLu*>(p);
    pst->pclSomme->xpiInitItemData(pi);
    pst->pclCompte->xpiInitItemData(pi);
    if (pst->pclSomme->piGetItemData() == nullptr || pst->pclCompte->piGetItemData() == nullptr) return;
    _CXErrorModule28 clErreur;
    // The nodes are bound first, then a record is read, and only then can Evalue take its values.
    if (!pi->bHLit(1, 0, &clErreur)) return;
    CAny cl;
    pst->pclSomme->Evalue(&cl);
    cl.nGetREAL(&pst->dSomme);
    CAny clCompte;
    pst->pclCompte->Evalue(&clCompte);
    clCompte.nGetINT_64(&pst->nCompte);
  };
  EXPECT_EQ(pfn(&clSorties, 3, tabValeurs.data(), Lecteur, &st), 1);
  // An exact comparison holds, since small whole numbers have an exact double.
  EXPECT_EQ(st.dSomme, 6);
  EXPECT_EQ(st.nCompte, 3);
  dlclose(h);
}

}  // namespace
}  // namespace vj::test
