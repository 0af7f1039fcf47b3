// The sub-query nodes over a real data access (the engine's access on a
// memory table, counted by CAccesCompte): values, comparisons with ANY, ALL
// and IN, EXISTS, how often the view is filled, its filter reset and its
// item searched or browsed, and their texts.
#include "sql/expressions/COpSousRequete.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "sql/expressions/CConditionSimple.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpSRComp.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/CRequeteSelect.h"
#include "tests/support/AccesCompte.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/ArbresSQL.h"

namespace vj::test {
namespace {

// The query manager gives the counted access and records what it was asked.
class CManagerTest final : public CRequeteManager {
 public:
  // Each call returns the same access and adds to the lists of names and modes, while the option
  // of the last call alone is kept. A null name is recorded as an empty text.
  IDataAccess* xpclGetTableAccesQuery(const wchar_t* pszNom, int nMode, ITableManager*, CRequeteSelect*,
                                      int nOption) override {
    m_tabNoms.emplace_back(pszNom != nullptr ? pszNom : L"");
    m_tabModes.push_back(nMode);
    m_nOption = nOption;
    if (m_piAcces != nullptr) m_piAcces->dwAddRef();  // the caller's
    return m_piAcces;
  }
  // Borrowed: the manager takes no reference for itself. The fixture sets it in Requete and keeps
  // its own reference on the access.
  IDataAccess* m_piAcces = nullptr;
  std::vector<std::wstring> m_tabNoms;
  std::vector<int> m_tabModes;
  int m_nOption = 0;
};

class SousRequete : public CTestArbresSQL {
 protected:
  // The nodes go first, while the table and the access they were given still exist. The list is
  // then emptied so that no node is released a second time, and the base's teardown runs last.
  void TearDown() override {
    for (COpExpression* pcl : m_tabRefs) pcl->dwRelease();
    m_tabRefs.clear();
    m_pclTable.reset();
    if (m_pclAcces != nullptr) m_pclAcces->dwRelease();
    CTestArbresSQL::TearDown();
  }
  // The table SOUS {V a 4-byte integer key} with those values (INT_MIN:
  // NULL), a counted access on it, and the statement SELECT V FROM SOUS.
  CRequeteSelect* Requete(std::initializer_list<int> tabValeurs, int nColonnes = 1) {
    m_pclTable = std::make_unique<CAccesMemoire>(
        L"SOUS", std::initializer_list<STRubriqueMemoire>{{L"V", CAccesMemoire::kENTIER_4, 4, 1, 0, true, false},
                                                          {L"W", CAccesMemoire::kENTIER_4, 4}});
    EXPECT_TRUE(m_pclTable->bPret());
    // INT_MIN becomes a null pointer for V, while W is 0 in each record: {2, INT_MIN} gives the
    // records (2, 0) and (NULL, 0).
    for (int n : tabValeurs) {
      const CAny cl = AnyEntier32(n);
      const CAny clW = AnyEntier32(0);
      EXPECT_TRUE(m_pclTable->Ajoute({n == INT_MIN ? nullptr : &cl, &clW}));
    }
    // The pointer is overwritten without a release. A test that calls Requete twice must first
    // release the earlier access and set it to null, as the loops over cases do.
    m_pclAcces = new CAccesCompte(m_pclTable->pi());
    // The fixture's own reference, dropped in TearDown or by the test that wants a new table.
    m_pclAcces->dwAddRef();
    m_clManager.m_piAcces = m_pclAcces;
    auto* pclRequete = new CRequeteSelect();
    pclRequete->nAjouteTable(L"SOUS", nullptr, nullptr, nullptr);
    pclRequete->AjouteColonneSelect(new CColonne(L"SOUS", L"V", -1, nullptr, nullptr), nullptr, nullptr, nullptr, 0);
    // A second column makes the statement one that a value sub-query's check refuses.
    if (nColonnes > 1)
      pclRequete->AjouteColonneSelect(new CColonne(L"SOUS", L"W", -1, nullptr, nullptr), nullptr, nullptr, nullptr, 0);
    return pclRequete;
  }
  template <class T>
  T* Pret(T* pcl) {
    // The node is held before its access is created, so that it is still released in TearDown if
    // the creation throws.
    Tient(pcl);
    pcl->xCreeDataAccessSousRequete(&m_clManager, 0, nullptr);
    return pcl;
  }
  COpSRCompAnyAll* AnyAll(int x, eOPEXPRESSION e, bool bAll, std::initializer_list<int> tabValeurs, bool bIn = false) {
    // INT_MIN as x makes the compared value a NULL literal. The table is built anew at each call,
    // through Requete.
    return Pret(new COpSRCompAnyAll(x == INT_MIN ? LitNull() : Lit(x), e, bAll, bIn, Requete(tabValeurs), &m_clCommande));
  }
  // Reads the answer's byte only when the type code is 1; any other type fails the test and counts
  // as false. It does not look at the NULL mark: an unknown answer reads as false here, so a test
  // that cares also asks bEstNull.
  static bool bVrai(const CAny& cl) {
    EXPECT_EQ(cl.nGetTypeCode(), 1);
    return cl.nGetTypeCode() == 1 && *static_cast<const u8*>(cl.pGetValeur()) != 0;
  }
  static std::wstring SQL(COpExpression* pcl) {
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }

  std::unique_ptr<CAccesMemoire> m_pclTable;
  // Null whenever the fixture holds no reference, which is what TearDown tests before releasing.
  CAccesCompte* m_pclAcces = nullptr;
  CManagerTest m_clManager;
};

// Over no row every ALL holds and no ANY does, for a NULL value too.
TEST_F(SousRequete, OverAnEmptySubQuery) {
  // A row that leaves out the last field compares 3; the rows with INT_MIN compare NULL.
  struct stCas {
    eOPEXPRESSION e;
    bool bAll;
    bool bAttendu;
    int x = 3;
  } tab[] = {
      {op::kEGAL, false, false},      {op::kEGAL, true, true},         {op::kDIFFERENT, true, true},
      {op::kDIFFERENT, false, false}, {op::kINFERIEUR, true, true},    {op::kSUPERIEUR, true, true},
      {op::kPRESQUE_EGAL, true, true}, {op::kSUPERIEUR, false, false}, {op::kDIFFERENT, true, true, INT_MIN},
      {op::kSUPERIEUR, true, true, INT_MIN}, {op::kEGAL, false, false, INT_MIN},
  };
  for (const stCas& st : tab) {
    // The IN form is asked for the <> rows alone, so that the empty list goes through both forms
    // of the node.
    COpSRCompAnyAll* pcl = AnyAll(st.x, st.e, st.bAll, {}, st.e == op::kDIFFERENT);
    EXPECT_EQ(bVrai(Evalue(pcl)), st.bAttendu) << st.e << " " << st.bAll;
    // Requete will overwrite these members in the next round. The access is set to null so that
    // TearDown does not release it again after the last round; the nodes themselves stay held
    // until then.
    m_pclTable.reset();
    m_pclAcces->dwRelease();
    m_pclAcces = nullptr;
  }
}

TEST_F(SousRequete, InIsOneSearchAndANullValueGivesFalseMarkedNull) {
  COpSRCompAnyAll* pcl = AnyAll(4, op::kEGAL, false, {2, 4, 6}, true);
  EXPECT_TRUE(bVrai(Evalue(pcl)));
  // The value 4 is found in {2, 4, 6} by a single search of the key, and no record has to be read.
  EXPECT_EQ(m_pclAcces->m_nRecherches, 1);
  EXPECT_EQ(m_pclAcces->m_nLectures, 0);
  // Position 2, because the text opens with a parenthesis and a space before the 4.
  EXPECT_EQ(SQL(pcl).find(L"4  IN ( SELECT SOUS.V AS V \r\nFROM SOUS  )  ) "), 2u) << SQL(pcl);
  // The nodes from here on share the first node's statement, so the table is built once; each one
  // that is evaluated asks for its own data access.
  COpSRCompAnyAll* pclNull = Tient(new COpSRCompAnyAll(LitNull(), op::kEGAL, false, true, pcl->pclGetRequete(), &m_clCommande));
  pclNull->xCreeDataAccessSousRequete(&m_clManager, 0, nullptr);
  const CAny cl = Evalue(pclNull);
  // Both checks are needed: the answer carries a false byte and the NULL mark together, and either
  // alone would also fit another outcome.
  EXPECT_FALSE(bVrai(cl));
  EXPECT_TRUE(cl.bEstNull());
  // NOT IN is built as <> ALL with the IN mark: 5 differs from 2, 4 and 6, so the answer is true.
  COpSRCompAnyAll* pclNotIn = Tient(new COpSRCompAnyAll(Lit(5), op::kDIFFERENT, true, true, pcl->pclGetRequete(), &m_clCommande));
  pclNotIn->xCreeDataAccessSousRequete(&m_clManager, 0, nullptr);
  EXPECT_TRUE(bVrai(Evalue(pclNotIn)));
  EXPECT_NE(SQL(pclNotIn).find(L" NOT IN "), std::wstring::npos);
  // Never given a data access, as the text alone is checked here.
  COpSRCompAnyAll* pclAll = Tient(new COpSRCompAnyAll(Lit(5), op::kSUPERIEUR, true, false, pcl->pclGetRequete(), &m_clCommande));
  EXPECT_NE(SQL(pclAll).find(L"> ALL "), std::wstring::npos);
}

TEST_F(SousRequete, LessOrEqualAnyIsTrueAtOnceOnAnEqualValueAndGreaterAnyReadsOneRecord) {
  COpSRCompAnyAll* pcl = AnyAll(4, op::kINF_EGAL, false, {2, 4, 6});
  EXPECT_TRUE(bVrai(Evalue(pcl)));
  // The search lands on the 4 itself, which already satisfies 4 <= 4, so nothing is browsed.
  EXPECT_EQ(m_pclAcces->m_nRecherches, 1);
  EXPECT_EQ(m_pclAcces->m_nLectures, 0);
  // x < ANY browses up to a greater value.
  COpSRCompAnyAll* pclInf = Tient(new COpSRCompAnyAll(Lit(4), op::kINFERIEUR, false, false, pcl->pclGetRequete(), &m_clCommande));
  pclInf->xCreeDataAccessSousRequete(&m_clManager, 0, nullptr);
  EXPECT_TRUE(bVrai(Evalue(pclInf)));
  // The counter runs on over the nodes sharing the access. It was 0 after the first one, so the
  // three reads are those of 2, 4 and 6, the first value above 4.
  EXPECT_EQ(m_pclAcces->m_nLectures, 3);
  // No value exceeds 7, so the browse ends without a match and the answer is false.
  COpSRCompAnyAll* pclMax = Tient(new COpSRCompAnyAll(Lit(7), op::kINFERIEUR, false, false, pcl->pclGetRequete(), &m_clCommande));
  pclMax->xCreeDataAccessSousRequete(&m_clManager, 0, nullptr);
  EXPECT_FALSE(bVrai(Evalue(pclMax)));
  // The count is taken before the next node since the counters are not reset between evaluations.
  const int nAvant = m_pclAcces->m_nLectures;
  COpSRCompAnyAll* pclSup = Tient(new COpSRCompAnyAll(Lit(3), op::kSUPERIEUR, false, false, pcl->pclGetRequete(), &m_clCommande));
  pclSup->xCreeDataAccessSousRequete(&m_clManager, 0, nullptr);
  EXPECT_TRUE(bVrai(Evalue(pclSup)));
  // The smallest value decides x > ANY: 3 > 2 holds on the first record read.
  EXPECT_EQ(m_pclAcces->m_nLectures - nAvant, 1);
  // The comparison is strict: 2 is not greater than the smallest value, 2, and so than no other.
  COpSRCompAnyAll* pclSupNon = Tient(new COpSRCompAnyAll(Lit(2), op::kSUPERIEUR, false, false, pcl->pclGetRequete(), &m_clCommande));
  pclSupNon->xCreeDataAccessSousRequete(&m_clManager, 0, nullptr);
  EXPECT_FALSE(bVrai(Evalue(pclSupNon)));
  // x > ALL and x < ALL.
  COpSRCompAnyAll* pclSupTout = Tient(new COpSRCompAnyAll(Lit(7), op::kSUPERIEUR, true, false, pcl->pclGetRequete(), &m_clCommande));
  pclSupTout->xCreeDataAccessSousRequete(&m_clManager, 0, nullptr);
  EXPECT_TRUE(bVrai(Evalue(pclSupTout)));
  COpSRCompAnyAll* pclInfTout = Tient(new COpSRCompAnyAll(Lit(3), op::kINFERIEUR, true, false, pcl->pclGetRequete(), &m_clCommande));
  pclInfTout->xCreeDataAccessSousRequete(&m_clManager, 0, nullptr);
  EXPECT_FALSE(bVrai(Evalue(pclInfTout)));
}

// A NULL among the values leaves unknown (false marked NULL) every answer
// the other values do not decide: = ALL and <> ANY of a value equal to
// every other value, the ordering comparisons, the search's NULL (stored
// as a zero) no match; a value the others decide keeps its answer.
TEST_F(SousRequete, ANullAmongTheValuesLeavesUndecidedAnswersUnknown) {
  const int kN = INT_MIN;
  // The last field names one of three outcomes. For 4 = ALL {5, NULL} the 5 already refutes it, so
  // false; for 5 = ALL {5, NULL} only the NULL is left open, so unknown. 0 <= ANY {NULL} must stay
  // unknown although the stored zero would satisfy it.
  struct stCas {
    int x;
    eOPEXPRESSION e;
    bool bAll;
    std::initializer_list<int> tabValeurs;
    const char* pszAttendu;
  } tab[] = {
      {5, op::kEGAL, true, {5, kN}, "inconnu"},         {4, op::kEGAL, true, {5, kN}, "faux"},
      {5, op::kEGAL, true, {5, 5}, "vrai"},              {5, op::kDIFFERENT, false, {5, kN}, "inconnu"},
      {4, op::kDIFFERENT, false, {5, kN}, "vrai"},       {5, op::kDIFFERENT, false, {5}, "faux"},
      {7, op::kSUPERIEUR, true, {2, kN}, "inconnu"},     {1, op::kSUPERIEUR, true, {2, kN}, "faux"},
      {3, op::kSUPERIEUR, false, {2, kN}, "vrai"},       {1, op::kSUPERIEUR, false, {2, kN}, "inconnu"},
      {1, op::kINFERIEUR, false, {2, kN}, "vrai"},       {3, op::kINFERIEUR, false, {2, kN}, "inconnu"},
      {3, op::kINFERIEUR, true, {2, kN}, "faux"},        {1, op::kINFERIEUR, true, {2, kN}, "inconnu"},
      {5, op::kSUP_EGAL, true, {5, kN}, "inconnu"},      {0, op::kINF_EGAL, false, {kN}, "inconnu"},
      {0, op::kSUP_EGAL, false, {kN, -3}, "vrai"},       {-4, op::kSUP_EGAL, false, {kN, -3}, "inconnu"},
      {kN, op::kEGAL, false, {}, "faux"},                {kN, op::kEGAL, true, {1}, "inconnu"},
  };
  for (const stCas& st : tab) {
    const CAny cl = Evalue(AnyAll(st.x, st.e, st.bAll, st.tabValeurs));
    // The NULL mark is tested first: an unknown answer also reads as false and would otherwise be
    // reported as "faux".
    const char* psz = cl.bEstNull() ? "inconnu" : bVrai(cl) ? "vrai" : "faux";
    EXPECT_STREQ(psz, st.pszAttendu) << st.x << " " << st.e << (st.bAll ? " ALL" : " ANY");
    m_pclTable.reset();
    m_pclAcces->dwRelease();
    m_pclAcces = nullptr;
  }
}

// Equal sub-query nodes: one class, use, comparison and negation over one
// statement text.
TEST_F(SousRequete, EqualNodesShareUseComparisonNegationAndText) {
  // The nodes are held but get no data access: their equality depends on the statement and the
  // node alone.
  CRequeteSelect* pclRequete = Requete({1});
  auto* pclExiste = Tient(new COpSRExists(pclRequete, &m_clCommande));
  auto* pclNonExiste = Tient(new COpSRExists(pclRequete, &m_clCommande));
  EXPECT_TRUE(pclExiste->operator==(*pclNonExiste));
  // Only the second node is negated. The two share one statement, so the negation has to be kept
  // in the node for them to differ now.
  pclNonExiste->vNegation();
  EXPECT_FALSE(pclExiste->operator==(*pclNonExiste));
  auto* pclEgal = Tient(new COpSRComp(Lit(3), op::kEGAL, pclRequete, &m_clCommande));
  auto* pclInf = Tient(new COpSRComp(Lit(3), op::kINFERIEUR, pclRequete, &m_clCommande));
  // The same value and the same statement; the operators = and < alone tell these two apart.
  EXPECT_FALSE(pclEgal->operator==(*pclInf));
  EXPECT_FALSE(pclExiste->operator==(*pclEgal));
  // Another statement of the same text, then of another text.
  auto* pclMeme = new CRequeteSelect();
  pclMeme->nAjouteTable(L"SOUS", nullptr, nullptr, nullptr);
  pclMeme->AjouteColonneSelect(new CColonne(L"SOUS", L"V", -1, nullptr, nullptr), nullptr, nullptr, nullptr, 0);
  // A separate statement object with equal text is enough, so the comparison goes by text and not
  // by address.
  EXPECT_TRUE(pclExiste->operator==(*Tient(new COpSRExists(pclMeme, &m_clCommande))));
  auto* pclAutre = new CRequeteSelect();
  pclAutre->nAjouteTable(L"SOUS", nullptr, nullptr, nullptr);
  pclAutre->AjouteColonneSelect(new CColonne(L"SOUS", L"W", -1, nullptr, nullptr), nullptr, nullptr, nullptr, 0);
  EXPECT_FALSE(pclExiste->operator==(*Tient(new COpSRExists(pclAutre, &m_clCommande))));
}

TEST_F(SousRequete, AValueSubQuery) {
  CRequeteSelect* pclRequete = Requete({7});
  auto* pcl = Pret(new COpExpSousRequete(pclRequete, &m_clCommande, nullptr));
  EXPECT_EQ(m_clManager.m_nOption, COpSousRequete::kOPTION_EXECUTION);
  ASSERT_EQ(m_clManager.m_tabNoms.size(), 1u);
  // The reverse search from position 0 succeeds only at the start, so this checks the prefix of
  // the name and leaves its end free.
  EXPECT_EQ(m_clManager.m_tabNoms[0].rfind(L"SOUSREQUETE_", 0), 0u);
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Evalue(pcl).nGetINT(&n), 0);
    EXPECT_EQ(n, 7);
  }
  // Not correlated: filled once for many evaluations.
  EXPECT_EQ(m_pclAcces->m_nRemplissages, 1);
  EXPECT_EQ(m_pclAcces->m_nRazFiltres, 0);
  EXPECT_EQ(SQL(pcl), L"( ( SELECT SOUS.V AS V \r\nFROM SOUS  )  ) ");
  // Its WHERE V = M.Y names a column of the main query: binding the
  // condition on the sub-query's access turns the statement correlated
  // (the column waits for the main query's access).
  EXPECT_FALSE(pclRequete->bCorrelee());
  // The returned index identifies the column access from here on: it is given to the column node,
  // and the condition reports it among its waiting columns.
  const int nV = pclRequete->vnAjouteAccesQB(L"SOUS", L"V", -1, false);
  const int nY = pclRequete->vnAjouteAccesQB(L"M", L"Y", -1, true);
  // SOUS is the first table of the FROM, number 0. M is not in this statement, so its column is
  // only known by the table's name.
  EXPECT_EQ(pclRequete->vpclGetAccesQB(nV)->nGetNumTable(), 0);
  EXPECT_EQ(pclRequete->vpclGetAccesQB(nY)->nGetNumTable(), CInfoAccesQB::kTABLE_PAR_NOM);
  auto* pclV = new COpColonne(new CColonne(L"SOUS", L"V", -1, nullptr, nullptr), pclRequete);
  pclV->AjouteColonne(nV);
  auto* pclY = new COpColonne(new CColonne(L"M", L"Y", -1, nullptr, nullptr), pclRequete);
  pclY->AjouteColonne(nY);
  auto* pclWhere = new COpExpression(op::kEGAL, pclV, pclY, pclRequete);
  // The condition is told of both columns before it is bound, so that the binding can sort them
  // into its own column and a waiting one.
  pclWhere->AjouteTableColonne(pclV);
  pclWhere->AjouteTableColonne(pclY);
  pclRequete->SetClauseWhere(pclWhere);
  auto* pclCondition = new CConditionSimple(pclWhere);
  // The test's own reference, released on its last line once the correlated node has been
  // evaluated.
  pclCondition->dwAddRef();
  pclCondition->xSetDataAccess(m_pclAcces, true, false);
  EXPECT_TRUE(pclRequete->bCorrelee());
  EXPECT_EQ(pclCondition->nGetNbItemData(), 1);   // V, of the sub-query's own table
  EXPECT_EQ(pclCondition->tabGetColonnesEnAttente(), std::vector<int>{nY});
  // Correlated: a fill and a filter reset per evaluation once the main
  // access is known.
  auto* pclCorrele = Pret(new COpExpSousRequete(pclRequete, &m_clCommande, nullptr));
  // Taken after the node is created, so that the differences below count the evaluations alone.
  const int nRemplissages = m_pclAcces->m_nRemplissages;
  Evalue(pclCorrele);
  // The main query's access is not set yet, so this evaluation must not fill the view.
  EXPECT_EQ(m_pclAcces->m_nRemplissages, nRemplissages);
  // The same counted access serves as the main query's.
  pclCorrele->SetDataAccessPrincipale(m_pclAcces);
  Evalue(pclCorrele);
  Evalue(pclCorrele);
  EXPECT_EQ(m_pclAcces->m_nRemplissages - nRemplissages, 2);
  // An absolute count is enough here: it was 0 after the first node, and the evaluation without a
  // main access adds none.
  EXPECT_EQ(m_pclAcces->m_nRazFiltres, 2);
  pclCondition->dwRelease();
}

TEST_F(SousRequete, ADuplicateKeepsTheColumnAccessesOfTheStatement) {
  CRequeteSelect* pclRequete = Pret(new COpExpSousRequete(Requete({1}), &m_clCommande, nullptr))->pclGetRequete();
  const int nY = pclRequete->vnAjouteAccesQB(L"M", L"Y", -1, true);
  // Asking again for a column already known gives back its index and adds no second entry.
  EXPECT_EQ(pclRequete->vnAjouteAccesQB(L"M", L"Y", -1, true), nY);
  CRequeteSelect* pclCopie = pclRequete->xpclDuplique(false);
  pclCopie->vAddRef();
  // The index taken on the original must be valid in the copy too. An assertion, because the next
  // lines read through the pointer.
  ASSERT_NE(pclCopie->vpclGetAccesQB(nY), nullptr);
  EXPECT_STREQ(pclCopie->vpclGetAccesQB(nY)->pszGetNomRubrique(), L"Y");
  EXPECT_EQ(pclCopie->vpclGetAccesQB(nY)->nGetNumTable(), CInfoAccesQB::kTABLE_PAR_NOM);
  pclCopie->vRelease();
}

TEST_F(SousRequete, AValueSubQueryWithoutRowIsNullAndWithTwoRowsFails) {
  auto* pclVide = Pret(new COpExpSousRequete(Requete({}), &m_clCommande, nullptr));
  const CAny cl = Evalue(pclVide);
  EXPECT_TRUE(cl.bEstNull());
  // The NULL still has a type code, so a caller can tell it from a value never set.
  EXPECT_EQ(cl.nGetTypeCode(), 8);
  m_pclTable.reset();
  m_pclAcces->dwRelease();
  m_pclAcces = nullptr;
  auto* pclDeux = Pret(new COpExpSousRequete(Requete({1, 2}), &m_clCommande, nullptr));
  // Two rows have no single value: the evaluation must throw, and returning normally is itself a
  // failure.
  try {
    Evalue(pclDeux);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 28000006u);
  }
}

TEST_F(SousRequete, AValueSubQueryOfTwoColumnsFailsItsCheckWith69) {
  // Held but not prepared with an access: the number of columns is checked on the statement alone.
  auto* pcl = Tient(new COpExpSousRequete(Requete({1}, 2), &m_clCommande, nullptr));
  CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  CCorrecteurScripte clCorrecteur(&clErreur);
  EXPECT_FALSE(pcl->bVerifie(&clCorrecteur, 0));
  EXPECT_EQ(clErreur.nGetEntree(), 69);
  // The statement knows the command given to the node's constructor as its main one, even though
  // the check failed.
  EXPECT_EQ(pcl->pclGetRequete()->vpclGetRequetePrincipale(), &m_clCommande);
}

TEST_F(SousRequete, ASingleValueComparison) {
  auto* pclVide = Pret(new COpSRComp(Lit(3), op::kEGAL, Requete({}), &m_clCommande));
  EXPECT_FALSE(bVrai(Evalue(pclVide)));
  // The node keeps its answer after the evaluation, and a comparison with no row counts as
  // evaluated to false.
  ASSERT_TRUE(pclVide->bEvalue());
  ASSERT_NE(pclVide->pclGetValeur(), nullptr);
  EXPECT_FALSE(bVrai(*pclVide->pclGetValeur()));
  m_pclTable.reset();
  m_pclAcces->dwRelease();
  m_pclAcces = nullptr;
  CRequeteSelect* pclRequete = Requete({3});
  auto* pclEgal = Pret(new COpSRComp(Lit(3), op::kEGAL, pclRequete, &m_clCommande));
  // Both nodes share one statement holding the single value 3, so 3 = 3 is true and 3 < 3 false.
  auto* pclInf = Pret(new COpSRComp(Lit(3), op::kINFERIEUR, pclRequete, &m_clCommande));
  EXPECT_TRUE(bVrai(Evalue(pclEgal)));
  EXPECT_FALSE(bVrai(Evalue(pclInf)));
  EXPECT_EQ(SQL(pclInf).rfind(L"( 3 < ( SELECT", 0), 0u) << SQL(pclInf);
  CXYString<wchar_t> s;
  // The normalized text of an equality is written with IN, unlike the text given by SQL.
  pclEgal->vxNormalize(&s, nullptr);
  EXPECT_NE(std::wstring(s.pszGet()).find(L" IN ( "), std::wstring::npos) << s.pszGet();
}

TEST_F(SousRequete, ExistsNegatedTwiceIsExists) {
  auto* pcl = Pret(new COpSRExists(Requete({1}), &m_clCommande));
  // Exactly one access was asked for, and in the mode kept for EXISTS.
  EXPECT_EQ(m_clManager.m_tabModes, std::vector<int>{COpSousRequete::kMODE_EXISTS});
  EXPECT_TRUE(bVrai(Evalue(pcl)));
  EXPECT_EQ(SQL(pcl), L"( EXISTS ( SELECT SOUS.V AS V \r\nFROM SOUS  )  ) ");
  // The negation is applied to a node already evaluated: the next evaluation must give the new
  // answer and not the one kept from before.
  pcl->vNegation();
  EXPECT_FALSE(bVrai(Evalue(pcl)));
  EXPECT_EQ(SQL(pcl).rfind(L"( NOT EXISTS ", 0), 0u);
  pcl->vNegation();
  EXPECT_TRUE(bVrai(Evalue(pcl)));
  EXPECT_EQ(SQL(pcl).rfind(L"( EXISTS ", 0), 0u);
}

}  // namespace
}  // namespace vj::test
