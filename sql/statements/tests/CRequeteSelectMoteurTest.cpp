// SELECT statements parsed from SQL text and checked by the run-time
// binder over real tables of an analysis written in the test's folder:
// the WHERE clause and its joins for both optimisers, the pseudo-table of
// a SELECT without FROM, sub-queries and HAVING.
#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>

#include "include/IExpOpExpression.h"
#include "include/IInfoJointure.h"
#include "include/IInfoOrderBy.h"
#include "include/ITTableau.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/expressions/COpExpression.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/optimizer/COpAnalyse.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/CParameterValueSet.h"
#include "sql/statements/CRequeteSelect.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/MoteurParShop.h"
#include "util/errors/ModuleInfo.h"

namespace vj {
namespace {

// A(x key, z) and B(y key, w text key).
const std::string kANALYSE_SELECT =
    "analyse S generation=1\n"
    "table A id=1 guid=G1 abr=A physique=a typebase=100\n"
    "rubrique A x id=11 type=5 taille=4 cle=1\n"
    "rubrique A z id=12 type=5 taille=4\n"
    "table B id=2 guid=G2 abr=B physique=b typebase=100\n"
    "rubrique B y id=21 type=5 taille=4 cle=1\n"
    "rubrique B w id=22 type=2 taille=20 cle=2 options=5\n";

class CRequeteSelectMoteurTest : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    m_dwVersion = CInformationDLL::ms_dwVersionActive;
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
    m_pclMoteur = std::make_unique<test::CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE_SELECT)) << m_pclMoteur->sRaison();
  }
  void TearDown() override {
    Libere();
    m_pclMoteur.reset();
    CInformationDLL::ms_dwVersionActive = m_dwVersion;
    test::CTestArbresSQL::TearDown();
  }
  void Libere() {
    if (m_pclSelect == nullptr) return;
    m_pclSelect->vTerm(1);
    m_pclSelect->dwRelease();
    m_pclSelect = nullptr;
  }
  // The text's SELECT, held by the test once the parser is gone.
  CRequeteSelect* Parse(const wchar_t* psz, eOptimizerVersion eVersion = eOptimiseurNouveau) {
    Libere();
    m_pclErreur = std::make_unique<CSqlErreur>();
    CSqlErreur clErreur;
    {
      CParserSql clParser(CXYString<wchar_t>(psz), 0, nullptr, eVersion, 0, &clErreur, 1, 0);
      EXPECT_TRUE(SectionCritique_bParse(&clParser)) << clErreur.nGetEntree() << " " << clErreur.pszGetMessage();
      m_pclSelect = dynamic_cast<CRequeteSelect*>(clParser.pclGetRequete(0));
      if (m_pclSelect != nullptr) m_pclSelect->dwAddRef();
    }
    return m_pclSelect;
  }
  // The check with the run-time binder, its options given.
  bool bVerifie(u8 byOptions = 0) {
    CCorrecteurSqlQBExec clCorrecteur(m_pclErreur.get(), m_pclMoteur->piTableManager());
    clCorrecteur.SetOptions(static_cast<u8>(clCorrecteur.byGetOptions() | byOptions));
    return m_pclSelect->bVerification(&clCorrecteur);
  }
  std::wstring Where() const {
    CXYString<wchar_t> s;
    EXPECT_TRUE(m_pclSelect->bGetSQL_WHERE(&s));
    return s.pszGet();
  }

  std::unique_ptr<test::CMoteurParShop> m_pclMoteur;
  CRequeteSelect* m_pclSelect = nullptr;
  std::unique_ptr<CSqlErreur> m_pclErreur = std::make_unique<CSqlErreur>();
  u32 m_dwVersion = 0;
};

TEST_F(CRequeteSelectMoteurTest, TheOldOptimiserFoldsTheOnConditionsBeforeTheWhere) {
  const wchar_t* psz = L"SELECT p.z FROM A p INNER JOIN B q ON p.x = q.y WHERE p.z = 1";
  ASSERT_NE(Parse(psz, eOptimiseurAncien), nullptr);
  ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
  // The chain first, the user's condition second; the joins dropped: the
  // whole tree is the written-back WHERE.
  COpExpression* pcl = m_pclSelect->pclGetWhere();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetOperateur(), op::kET);
  ASSERT_NE(pcl->pclGetOperande1(), nullptr);
  EXPECT_EQ(pcl->pclGetOperande1()->eGetOperateur(), op::kEGAL);
  EXPECT_EQ(pcl->pclGetOperande2(), m_pclSelect->pclGetWhereWithoutOuterJoin());
  EXPECT_EQ(m_pclSelect->nGetNbJointures(), 0);
  EXPECT_NE(Where().find(L" AND "), std::wstring::npos) << Where();
  EXPECT_EQ(m_pclSelect->piGetListeInfoJointure(), nullptr);

  // The binder's flag 0x02 keeps the joins: the WHERE written back is the
  // user's alone.
  ASSERT_NE(Parse(psz, eOptimiseurAncien), nullptr);
  ASSERT_TRUE(bVerifie(0x02)) << m_pclErreur->nGetEntree();
  EXPECT_EQ(m_pclSelect->pclGetWhere()->eGetOperateur(), op::kET);
  EXPECT_EQ(m_pclSelect->nGetNbJointures(), 1);
  const std::wstring s = Where();
  EXPECT_EQ(s.find(L" AND "), std::wstring::npos) << s;
  EXPECT_NE(s.find(L"p.z = 1"), std::wstring::npos) << s;
  EXPECT_EQ(s.rfind(L"\r\nWHERE ", 0), 0u) << s;
  // The statement written back keeps its join with its condition.
  CXYString<wchar_t> sTexte;
  ASSERT_TRUE(m_pclSelect->bGetSQL(&sTexte, 1));
  const std::wstring sSelect = sTexte.pszGet();
  EXPECT_NE(sSelect.find(L"\r\nFROM "), std::wstring::npos) << sSelect;
  EXPECT_NE(sSelect.find(L"INNER JOIN "), std::wstring::npos) << sSelect;
  EXPECT_NE(sSelect.find(L"ON "), std::wstring::npos) << sSelect;
}

TEST_F(CRequeteSelectMoteurTest, TheNewOptimiserKeepsTheJoinsForTheEngine) {
  ASSERT_NE(Parse(L"SELECT p.z FROM A p LEFT JOIN B q ON p.x = q.y"), nullptr);
  ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
  // No WHERE: both clause positions 0, no text.
  EXPECT_EQ(m_pclSelect->pclGetWhere(), nullptr);
  EXPECT_EQ(m_pclSelect->nGetWhereClauseStart(), 0);
  EXPECT_EQ(m_pclSelect->nGetWhereClauseStop(), 0);
  EXPECT_EQ(Where(), L"");
  ITTableau<IInfoJointure*>* piJointures = m_pclSelect->piGetListeInfoJointure();
  ASSERT_NE(piJointures, nullptr);
  ASSERT_EQ(piJointures->vnGetNbElement(), 1);
  EXPECT_EQ(piJointures->vGetElement(0)->veGetTypeJointure(), eJointureGauche);
  const std::vector<CJointureParser*> tab = m_pclSelect->tabGetJointures();
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0]->dwGetRefCount(), 2u);
  piJointures->vRelease();
  EXPECT_EQ(tab[0]->dwGetRefCount(), 1u);
  ITTableau<IExpOpExpression*>* piOn = m_pclSelect->vpiEnumJointureON(1);
  ASSERT_NE(piOn, nullptr);
  ASSERT_EQ(piOn->vnGetNbElement(), 1);
  EXPECT_EQ(piOn->vGetElement(0)->eGetTypeExpression(), op::kEGAL);
  piOn->vRelease();

  // Without a join: no list at all, an empty array of ON conditions; a
  // WHERE has its positions.
  ASSERT_NE(Parse(L"SELECT x FROM A WHERE z = 2"), nullptr);
  ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree();
  EXPECT_EQ(m_pclSelect->piGetListeInfoJointure(), nullptr);
  piOn = m_pclSelect->vpiEnumJointureON(1);
  ASSERT_NE(piOn, nullptr);
  EXPECT_EQ(piOn->vnGetNbElement(), 0);
  piOn->vRelease();
  EXPECT_EQ(m_pclSelect->nGetWhereClauseStart(), 16);
  EXPECT_EQ(m_pclSelect->nGetWhereClauseStop(), 26);
  IExpOpExpression* piWhere = m_pclSelect->piGetTreeWhere();
  ASSERT_NE(piWhere, nullptr);
  piWhere->Release();
}

TEST_F(CRequeteSelectMoteurTest, ALoneLikeOverAKeyIsReplacedInItsSlot) {
  ASSERT_NE(Parse(L"SELECT y FROM B WHERE w LIKE 'ab%'"), nullptr);
  ASSERT_EQ(m_pclSelect->pclGetWhere()->eGetOperateur(), op::kLIKE);
  ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
  ASSERT_NE(m_pclSelect->pclGetWhere(), nullptr);
  // The key serves the pattern: the root is the rewriting, not the LIKE.
  EXPECT_NE(m_pclSelect->pclGetWhere()->eGetOperateur(), op::kLIKE);
}

TEST_F(CRequeteSelectMoteurTest, ASelectWithoutFromReadsThePseudoTable) {
  ASSERT_NE(Parse(L"SELECT 1"), nullptr);
  ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
  ASSERT_EQ(m_pclSelect->vnGetNbTable(), 1);
  EXPECT_STREQ(m_pclSelect->vpszGetNomFrom(0), L"###DUAL0###");
  for (u8 by : {u8{0x02}, u8{0x04}}) {
    ASSERT_NE(Parse(L"SELECT 1"), nullptr);
    ASSERT_TRUE(bVerifie(by)) << static_cast<int>(by);
    EXPECT_EQ(m_pclSelect->vnGetNbTable(), 0) << static_cast<int>(by);
  }
}

TEST_F(CRequeteSelectMoteurTest, SubQueriesAndUnionMembersAreCheckedWithTheirHead) {
  for (const wchar_t* psz : {L"SELECT x FROM A WHERE x IN (SELECT y FROM B)",
                             L"SELECT d.y FROM (SELECT y FROM B) d WHERE d.y > 1",
                             L"SELECT x FROM A UNION SELECT y FROM B"}) {
    ASSERT_NE(Parse(psz), nullptr) << psz;
    EXPECT_TRUE(bVerifie()) << psz << " " << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
  }
  // The run-time binder leaves the union members to their own run; its
  // flag 0x40 has them checked with their head, where an unknown table
  // fails.
  ASSERT_NE(Parse(L"SELECT x FROM A UNION SELECT y FROM NONE"), nullptr);
  EXPECT_TRUE(bVerifie());
  ASSERT_NE(Parse(L"SELECT x FROM A UNION SELECT y FROM NONE"), nullptr);
  EXPECT_FALSE(bVerifie(0x40));
  EXPECT_EQ(m_pclErreur->nGetEntree(), 9);
  // HAVING over the select list's aggregate.
  ASSERT_NE(Parse(L"SELECT COUNT(*) FROM A HAVING COUNT(*) > 1"), nullptr);
  EXPECT_TRUE(bVerifie(0x02)) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
  EXPECT_NE(m_pclSelect->pclGetHaving(), nullptr);
}

TEST_F(CRequeteSelectMoteurTest, TheOldOptimisersAnalysisOfAStatementWithoutWhereIsACartesianProduct) {
  ASSERT_NE(Parse(L"SELECT p.x FROM A p, B q", eOptimiseurAncien), nullptr);
  ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
  m_pclSelect->Analyse(m_pclMoteur->piTableManager());
  COpAnalyse* pcl = m_pclSelect->pclGetAnalyse();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetGenre(), eOPANALYSE_CARTESIEN);
  EXPECT_EQ(pcl->stGetTables()[0], 1);
  EXPECT_EQ(pcl->stGetTables()[1], 1);
  EXPECT_EQ(pcl->stGetTables()[2], 0);
  m_pclSelect->LibereSource();
  EXPECT_EQ(m_pclSelect->pclGetAnalyse(), nullptr);
}

TEST_F(CRequeteSelectMoteurTest, AContextCopyRunsOnItsOwnTreesAndUnionMembers) {
  ASSERT_NE(Parse(L"SELECT x FROM A WHERE z = 2 UNION SELECT y FROM B ORDER BY 1", eOptimiseurAncien), nullptr);
  ASSERT_TRUE(bVerifie(0x40)) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
  m_pclSelect->Analyse(m_pclMoteur->piTableManager());
  ASSERT_NE(m_pclSelect->pclGetAnalyse(), nullptr);
  test::CCopiesContexte clCopies(64);
  auto* pclCopie = dynamic_cast<CRequeteSelect*>(m_pclSelect->vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
  ASSERT_NE(pclCopie, nullptr);
  pclCopie->dwAddRef();
  ASSERT_NE(pclCopie->pclGetWhere(), nullptr);
  EXPECT_NE(pclCopie->pclGetWhere(), m_pclSelect->pclGetWhere());
  EXPECT_EQ(pclCopie->pclGetWhere()->pclGetRequete(), static_cast<ICommandeForOp*>(pclCopie));
  EXPECT_EQ(pclCopie->clGetTokenWhere(), m_pclSelect->clGetTokenWhere());
  ASSERT_NE(pclCopie->pclGetAnalyse(), nullptr);
  EXPECT_NE(pclCopie->pclGetAnalyse(), m_pclSelect->pclGetAnalyse());
  ASSERT_EQ(pclCopie->nGetNbReqUnion(), 2);
  EXPECT_NE(pclCopie->pclGetUnion(0), m_pclSelect->pclGetUnion(0));
  EXPECT_EQ(pclCopie->clGetTri().nGetNb(), 1);
  pclCopie->vTerm(1);
  pclCopie->dwRelease();
}

// A union member the copy map already holds is not copied again: the copy
// takes the map's, with a reference; the HAVING condition is its own copy.
TEST_F(CRequeteSelectMoteurTest, AContextCopyReusesTheMembersCopyTheMapHolds) {
  ASSERT_NE(Parse(L"SELECT x, COUNT(*) FROM A GROUP BY x HAVING COUNT(*) > 1 UNION SELECT y, w FROM B"), nullptr);
  ASSERT_TRUE(bVerifie(0x40)) << m_pclErreur->nGetEntree();
  auto* pclDejaCopie = m_pclSelect->pclGetUnion(0)->xpclDuplique(0);
  pclDejaCopie->dwAddRef();
  test::CCopiesContexte clCopies(64);
  clCopies.xAddElement(static_cast<CCommandeSql*>(m_pclSelect->pclGetUnion(0)),
                       static_cast<CCommandeSql*>(pclDejaCopie));
  auto* pclCopie = dynamic_cast<CRequeteSelect*>(m_pclSelect->vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
  ASSERT_NE(pclCopie, nullptr);
  pclCopie->dwAddRef();
  ASSERT_EQ(pclCopie->nGetNbUnion(), 1);
  EXPECT_EQ(pclCopie->pclGetUnion(0), pclDejaCopie);
  ASSERT_NE(pclCopie->pclGetHaving(), nullptr);
  EXPECT_NE(pclCopie->pclGetHaving(), m_pclSelect->pclGetHaving());
  EXPECT_EQ(pclCopie->pclGetHaving()->pclGetRequete(), static_cast<ICommandeForOp*>(pclCopie));
  CXYString<wchar_t> sSource;
  CXYString<wchar_t> sCopie;
  ASSERT_TRUE(m_pclSelect->bGetSQL(&sSource, 0));
  ASSERT_TRUE(pclCopie->bGetSQL(&sCopie, 0));
  EXPECT_STREQ(sCopie.pszGet(), sSource.pszGet());
  pclCopie->vTerm(1);
  pclCopie->dwRelease();
  pclDejaCopie->vTerm(1);
  pclDejaCopie->dwRelease();
}

TEST_F(CRequeteSelectMoteurTest, AConditionWhoseParameterHasNoValueLeavesNoWhere) {
  ASSERT_NE(Parse(L"SELECT x FROM A WHERE z = {p} UNION SELECT y FROM B WHERE y = {q}"), nullptr);
  ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
  // The union member's parameter follows the head's own.
  ASSERT_EQ(m_pclSelect->nGetNbParametres(), 2);
  EXPECT_STREQ(m_pclSelect->pclGetParam(1)->pszGetNom(), L"{q}");
  CParameterValueSet clValeurs;
  EXPECT_TRUE(m_pclSelect->bRemplaceParamArbre(clValeurs, m_pclErreur.get()));
  EXPECT_EQ(m_pclSelect->pclGetWhere(), nullptr);
  EXPECT_EQ(Where(), L"");
  EXPECT_EQ(m_pclSelect->pclGetUnion(0)->pclGetWhere(), nullptr);
  // A select entry's parameter must have a value: 42 without one.
  ASSERT_NE(Parse(L"SELECT x + {v} FROM A"), nullptr);
  ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
  CParameterValueSet clVide;
  EXPECT_FALSE(m_pclSelect->bRemplaceParamArbre(clVide, m_pclErreur.get()));
  EXPECT_EQ(m_pclErreur->nGetEntree(), 42);
}

TEST_F(CRequeteSelectMoteurTest, HavingColumnsAreListedOnceEachEnumeration) {
  ASSERT_NE(Parse(L"SELECT x FROM A HAVING x > 1 AND x < 5"), nullptr);
  ASSERT_TRUE(bVerifie(0x02)) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
  for (int nFois = 0; nFois < 2; ++nFois) {
    IInfoRubrique* pi = m_pclSelect->piEnumRubriqueHaving(1);
    EXPECT_EQ(pi, static_cast<IInfoRubrique*>(m_pclSelect->vpclGetInfoSelect(0))) << nFois;
    EXPECT_EQ(m_pclSelect->piEnumRubriqueHaving(0), nullptr) << nFois;
  }
  // Every column: the select entry, then HAVING's.
  EXPECT_NE(m_pclSelect->piEnumRubriqueAll(1), nullptr);
  EXPECT_NE(m_pclSelect->piEnumRubriqueAll(0), nullptr);
  EXPECT_EQ(m_pclSelect->piEnumRubriqueAll(0), nullptr);
  // Without HAVING, nothing at once.
  ASSERT_NE(Parse(L"SELECT x FROM A"), nullptr);
  EXPECT_EQ(m_pclSelect->piEnumRubriqueHaving(1), nullptr);
  EXPECT_EQ(m_pclSelect->nGetHavingClauseStart(), 0);
  // Columns not selected: a column of one name read from two tables is
  // two items (a table's column has no alias; its result name, the
  // column's, is no alias to compare), one table's read twice is one.
  // The second was taken for the first, and HAVING read it in its place.
  const struct {
    const wchar_t* pszTexte;
    const wchar_t* pszItems;
  } tab[] = {
      {L"SELECT COUNT(*) AS n FROM A a1, A a2 GROUP BY a1.z, a2.z HAVING a1.z < a2.z", L"a1.z|a2.z"},
      {L"SELECT COUNT(*) AS n FROM A a1 INNER JOIN A a2 ON a1.x = a2.z GROUP BY a1.z, a2.z HAVING a2.z > a1.z",
       L"a2.z|a1.z"},
      {L"SELECT COUNT(*) AS n FROM A a1, A a2 GROUP BY a1.z, a2.z HAVING a1.z > 1 AND a1.z < 5", L"a1.z"},
      // Selected: the entries, by their aliases.
      {L"SELECT a1.z AS p, a2.z AS q FROM A a1, A a2 GROUP BY a1.z, a2.z HAVING a1.z < a2.z", L"a1.p|a2.q"},
  };
  for (const auto& st : tab) {
    ASSERT_NE(Parse(st.pszTexte), nullptr);
    ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
    std::wstring s;
    for (IInfoRubrique* pi = m_pclSelect->piEnumRubriqueHaving(1); pi != nullptr; pi = m_pclSelect->piEnumRubriqueHaving(0))
      s += (s.empty() ? L"" : L"|") + std::wstring(pi->pszGetNomFichier()) + L"." + pi->pszGetNomRubrique();
    EXPECT_EQ(s, st.pszItems) << st.pszTexte;
  }
}

TEST_F(CRequeteSelectMoteurTest, GroupingAndSortingAreCheckedInTheStatementsOrder) {
  struct Cas {
    const wchar_t* pszTexte;
    int nEntree;  // -1: the check passes
  };
  const Cas tabCas[] = {
      {L"SELECT x, COUNT(*) FROM A GROUP BY x", -1},
      {L"SELECT x, z, COUNT(*) FROM A GROUP BY x", 36},
      {L"SELECT x, 1, {p}, COUNT(*) FROM A GROUP BY x", -1},
      // HAVING over an aggregate of the select list; WHERE refuses one at
      // the parse.
      {L"SELECT x, COUNT(*) FROM A GROUP BY x HAVING COUNT(*) > 1", -1},
      {L"SELECT x FROM A GROUP BY x HAVING COUNT(*) > 1", 60},
      {L"SELECT x FROM A ORDER BY 1 DESC", -1},
      {L"SELECT x, z FROM A ORDER BY 0", 19},
      {L"SELECT x, z FROM A ORDER BY 3", 19},
      {L"SELECT x FROM A UNION SELECT y FROM B ORDER BY 1", -1},
  };
  for (const Cas& c : tabCas) {
    ASSERT_NE(Parse(c.pszTexte), nullptr) << c.pszTexte;
    const bool b = bVerifie();
    EXPECT_EQ(b, c.nEntree < 0) << c.pszTexte << " " << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
    if (c.nEntree >= 0) EXPECT_EQ(m_pclErreur->nGetEntree(), c.nEntree) << c.pszTexte;
  }
  // The select list's aggregate in HAVING is read as its column.
  ASSERT_NE(Parse(L"SELECT x, COUNT(*) n FROM A GROUP BY x HAVING COUNT(*) > 1"), nullptr);
  ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree();
  ASSERT_NE(m_pclSelect->pclGetHaving(), nullptr);
  const COpExpression* pclGauche = m_pclSelect->pclGetHaving()->pclGetOperande1();
  ASSERT_NE(pclGauche, nullptr);
  EXPECT_EQ(pclGauche->eGetOperateur(), op::kCOLONNE);
  // A position sorted by twice keeps its first direction; the engine
  // reads it as the select entry and its direction.
  ASSERT_NE(Parse(L"SELECT x, z FROM A GROUP BY x, z ORDER BY 2, 2 DESC"), nullptr);
  ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
  EXPECT_EQ(m_pclSelect->nGetNbRubriqueGroupe(), 2);
  EXPECT_NE(m_pclSelect->nGetGroupByStart(), 0);
  IInfoOrderBy* pi = m_pclSelect->piEnumRubriqueClauseOrder(1);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->nGetNumColonne(), 1);
  EXPECT_EQ(pi->eGetSensTri(), kTRI_ASCENDANT);
  EXPECT_EQ(m_pclSelect->piEnumRubriqueClauseOrder(0), nullptr);
  // The select entry each key designates.
  EXPECT_EQ(m_pclSelect->piEnumRubriqueOrderBy(1), static_cast<IInfoRubrique*>(m_pclSelect->vpclGetInfoSelect(1)));
  EXPECT_EQ(m_pclSelect->piEnumRubriqueOrderBy(0), nullptr);
  int eSens = -1;
  EXPECT_EQ(m_pclSelect->vpiEnumRubriqueOrderBy(&eSens, true),
            static_cast<IInfoRubrique*>(m_pclSelect->vpclGetInfoSelect(1)));
  EXPECT_EQ(eSens, kTRI_ASCENDANT);
  EXPECT_EQ(m_pclSelect->vpiEnumRubriqueOrderBy(&eSens, false), nullptr);
  EXPECT_TRUE(m_pclSelect->vbOrderBy());
  EXPECT_TRUE(m_pclSelect->vbColonneTri());
  CXYString<wchar_t> s;
  ASSERT_TRUE(m_pclSelect->bGetSQL(&s, 1));
  std::wstring sTexte;
  for (int i = 0; i < s.nGetLongueur(); ++i) sTexte += s.pszGet()[i] == 0 ? L'#' : s.pszGet()[i];
  EXPECT_NE(sTexte.find(L"\r\nGROUP BY "), std::wstring::npos) << sTexte;
  EXPECT_NE(sTexte.find(L"\r\nORDER BY 2 "), std::wstring::npos) << sTexte;
}

TEST_F(CRequeteSelectMoteurTest, AnUnselectedSortKeyIsAnInvisibleEntryFromVersion22) {
  CInformationDLL::ms_dwVersionActive = 22;
  ASSERT_NE(Parse(L"SELECT x FROM A ORDER BY z + 1 DESC"), nullptr);
  ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
  ASSERT_EQ(m_pclSelect->vnGetNbColonneSELECT(), 2);
  EXPECT_TRUE(m_pclSelect->vpclGetInfoSelect(1)->vbIsInvisible());
  int eSens = -1;
  EXPECT_EQ(m_pclSelect->vpiEnumRubriqueOrderBy(&eSens, true),
            static_cast<IInfoRubrique*>(m_pclSelect->vpclGetInfoSelect(1)));
  EXPECT_EQ(eSens, kTRI_DESCENDANT);
  CInformationDLL::ms_dwVersionActive = 21;
  ASSERT_NE(Parse(L"SELECT x FROM A ORDER BY z + 1 DESC"), nullptr);
  EXPECT_FALSE(bVerifie());
  EXPECT_EQ(m_pclErreur->nGetEntree(), 20);
}

// Each check's error, its argument in its message and its position: an
// unknown, ambiguous or foreign name, an entry neither grouped nor an
// aggregate (no argument, no position), an aggregate where none may
// stand (refused at the parse), ORDER BY past the list or of a key not
// selected, an aggregate of HAVING not selected.
TEST_F(CRequeteSelectMoteurTest, EachCheckRaisesItsErrorWithItsArgumentAtItsPlace) {
  CInformationDLL::ms_dwVersionActive = 21;
  const struct {
    const wchar_t* pszTexte;
    bool bParse;  // refused by the parse
    int nEntree;
    const wchar_t* pszMessage;
    int nGauche;  // the position's start column
  } tab[] = {
      {L"SELECT q FROM A", false, 10, L"The column q is in no table of the statement (table ).", 7},
      {L"SELECT A.q FROM A", false, 10, L"The column q is in no table of the statement (table A).", 9},
      {L"SELECT x FROM Q", false, 9, L"The table Q is unknown.", 14},
      {L"SELECT Q.* FROM A", false, 11, L"The table Q is not in the FROM clause.", 7},
      {L"SELECT z FROM A a1, A a2", false, 17, L"The name z fits more than one table of the statement.", 7},
      {L"SELECT x, z, COUNT(*) FROM A GROUP BY x", false, 36,
       L"A column of the select list is neither grouped, nor an aggregate, nor a constant.", 0},
      {L"SELECT COUNT(*), x FROM A", false, 36,
       L"A column of the select list is neither grouped, nor an aggregate, nor a constant.", 0},
      {L"SELECT x FROM A WHERE COUNT(*) > 1", true, 23,
       L"The name COUNT(*) stands for an aggregate, which cannot be used here (table ).", 22},
      {L"SELECT x FROM A GROUP BY COUNT(*)", true, 23,
       L"The name COUNT(*) stands for an aggregate, which cannot be used here (table ).", 25},
      {L"SELECT x, z FROM A ORDER BY 3", false, 19, L"The ORDER BY position 3 is outside the select list.", 28},
      {L"SELECT x, z FROM A ORDER BY 0", false, 19, L"The ORDER BY position 0 is outside the select list.", 28},
      {L"SELECT x FROM A ORDER BY z", false, 20, L"The ORDER BY key  is not in the select list.", 25},
      {L"SELECT x FROM A GROUP BY x HAVING COUNT(*) > 1", false, 60,
       L"An aggregate in HAVING must be a column of the select list.", 34},
  };
  for (const auto& st : tab) {
    SCOPED_TRACE(testing::Message() << std::string(st.pszTexte, st.pszTexte + wcslen(st.pszTexte)));
    Libere();
    m_pclErreur = std::make_unique<CSqlErreur>();
    const CGestionErreur* pclErreur = m_pclErreur.get();
    CSqlErreur clParse;
    {
      CParserSql clParser(CXYString<wchar_t>(st.pszTexte), 0, nullptr, eOptimiseurNouveau, 0, &clParse, 1, 0);
      const bool bParse = SectionCritique_bParse(&clParser);
      ASSERT_EQ(bParse, !st.bParse);
      if (bParse) {
        m_pclSelect = dynamic_cast<CRequeteSelect*>(clParser.pclGetRequete(0));
        ASSERT_NE(m_pclSelect, nullptr);
        m_pclSelect->dwAddRef();
      }
    }
    if (st.bParse) {
      pclErreur = &clParse;
    } else {
      EXPECT_FALSE(bVerifie());
    }
    EXPECT_EQ(pclErreur->nGetEntree(), st.nEntree);
    EXPECT_STREQ(pclErreur->pszGetMessage(), st.pszMessage);
    EXPECT_EQ(pclErreur->stGetPosition().left, st.nGauche);
  }
}

// The names, kinds and sizes of the result columns the engine reads: a
// generated name for each computed entry, a repeated alias renamed, "*"
// and "t.*" over a join and over one table twice (a name met again takes
// the next number), the kinds of the aggregates, literals and parameters.
TEST_F(CRequeteSelectMoteurTest, ResultColumnsTakeTheirNamesKindsAndSizes) {
  const struct {
    const wchar_t* pszTexte;
    const wchar_t* pszColonnes;  // name table type/size, "|" between them
  } tab[] = {
      {L"SELECT x, z + 1, z + 1 AS Expr1, x FROM A", L"x A 5/4|Expr1  25/8|Expr2  25/8|Expr3 A 5/4"},
      {L"SELECT x AS c, z AS c FROM A", L"c A 5/4|Expr1 A 5/4"},
      {L"SELECT * FROM A, B", L"x A 5/4|z A 5/4|y B 5/4|w B 2/21"},
      {L"SELECT A.*, B.* FROM A, B", L"x A 5/4|z A 5/4|y B 5/4|w B 2/21"},
      {L"SELECT B.*, * FROM A, B", L"y B 5/4|w B 2/21|x A 5/4|z A 5/4|y1 B 5/4|w1 B 2/21"},
      {L"SELECT a1.*, a2.* FROM A a1, A a2", L"x a1 5/4|z a1 5/4|x1 a2 5/4|z1 a2 5/4"},
      {L"SELECT * FROM A a1, A a2", L"x a1 5/4|z a1 5/4|x1 a2 5/4|z1 a2 5/4"},
      {L"SELECT *, x FROM A", L"x1 A 5/4|z A 5/4|x A 5/4"},
      {L"SELECT 1 + 1 AS x, * FROM A", L"x  25/8|x A 5/4|z A 5/4"},
      {L"SELECT w, COUNT(*), SUM(x), AVG(x), MAX(w), MIN(z), 1, 'ab', {p} FROM B, A GROUP BY w",
       L"w B 2/21|Expr1  5/4|Expr2  25/8|Expr3  7/8|Expr4  2/21|Expr5  5/4|Expr6  5/4|Expr7  2/3|Expr8  2/1"},
      {L"SELECT UPPER(w), x / 2, y * 1.5, w || 'x' FROM B, A", L"Expr1  2/21|Expr2  7/8|Expr3  7/8|Expr4  2/22"},
      // A column whose name an entry before it bears (case aside, as a
      // column or as a computed entry's alias) is renamed; one no entry
      // before it bears keeps its name; a qualified one and an alias of
      // its own are asked the same.
      {L"SELECT x, X, z FROM A", L"x A 5/4|Expr1 A 5/4|z A 5/4"},
      {L"SELECT z, x, Z, x, A.z FROM A", L"z A 5/4|x A 5/4|Expr1 A 5/4|Expr2 A 5/4|Expr3 A 5/4"},
      {L"SELECT z + 1 AS x, x, z FROM A", L"x  25/8|Expr1 A 5/4|z A 5/4"},
      {L"SELECT x AS z, z, x FROM A", L"z A 5/4|Expr1 A 5/4|x A 5/4"},
      {L"SELECT z, x AS Z, x, y, w, Y FROM A, B", L"z A 5/4|Expr1 A 5/4|x A 5/4|y B 5/4|w B 2/21|Expr2 B 5/4"},
  };
  for (const auto& st : tab) {
    ASSERT_NE(Parse(st.pszTexte), nullptr);
    ASSERT_TRUE(bVerifie()) << m_pclErreur->nGetEntree() << " " << m_pclErreur->pszGetMessage();
    std::wstring s;
    for (int i = 0; i < m_pclSelect->vnGetNbColonneSELECT(); ++i) {
      CInfoSelect* pcl = m_pclSelect->vpclGetInfoSelect(i);
      s += (i > 0 ? L"|" : L"") + std::wstring(pcl->pszGetNomRubrique()) + L" " + pcl->pszGetNomFichier() + L" " +
           std::to_wstring(pcl->eGetTypeQB(nullptr)) + L"/" + std::to_wstring(pcl->nGetTaillePhysique(nullptr));
      // The facts the check stored are those the engine is given.
      EXPECT_EQ(pcl->eGetTypeQB(), pcl->eGetTypeQB(nullptr)) << i;
    }
    EXPECT_EQ(s, st.pszColonnes) << st.pszTexte;
  }
}

TEST_F(CRequeteSelectMoteurTest, AnEndingStartedAgainDoesNothing) {
  ASSERT_NE(Parse(L"SELECT x FROM A p JOIN B q ON p.x = q.y WHERE z = 2"), nullptr);
  m_pclSelect->SetFlag(CCommandeSql::kEN_TERMINAISON, true);
  m_pclSelect->vTerm(1);
  EXPECT_NE(m_pclSelect->pclGetWhere(), nullptr);
  EXPECT_EQ(m_pclSelect->nGetNbJointures(), 1);
  m_pclSelect->SetFlag(CCommandeSql::kEN_TERMINAISON, false);
  m_pclSelect->vTerm(1);
  EXPECT_EQ(m_pclSelect->pclGetWhere(), nullptr);
  EXPECT_EQ(m_pclSelect->nGetNbJointures(), 0);
}

}  // namespace
}  // namespace vj
