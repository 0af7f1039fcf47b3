// The same SELECT texts run on real files through the query manager's
// local road under the cost-based planner (version 2) and the rule-based
// optimiser (versions 1 and 0, the latter without the analysis's links):
// every version returns the known rows, and reads one table's key instead
// of its records. A second fixture holds nulls and repeated values, in
// keys and in plain items alike, for grouping, ordering and partial
// selections.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "include/CompteurLecturesQB.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/optimizer/CJoinPlanifier.h"
#include "tests/support/ParametresNommes.h"
#include "tests/support/SelectSurFichiers.h"
#include "tests/support/TableManagerRelais.h"
#include "tests/support/TexteEtroit.h"
#include "tests/support/ValeursAny.h"

namespace vj {
namespace {

constexpr std::initializer_list<eOptimizerVersion> kVERSIONS = {eOptimiseurNouveau, eOptimiseurAncien,
                                                                 eOptimiseurAncienSansLiaison};

// A fixture's row value standing for NULL.
constexpr int kNUL = INT_MIN;

class CRequeteManagerVersionsTest : public test::CTestSelectSurFichiers {
 protected:
  // A fixture's value: kNUL, or no text, for NULL.
  static CAny Entier(int n) {
    CAny cl = test::AnyEntier32(n);
    cl.SetNull(n == kNUL);
    return cl;
  }
  static CAny Texte(const wchar_t* psz) {
    CAny cl = test::AnyTexte(psz != nullptr ? psz : L"");
    cl.SetNull(psz == nullptr);
    return cl;
  }
  // A table's records, each one's values in the order of the names.
  void EcritTable(const wchar_t* pszTable, std::initializer_list<const wchar_t*> tabNoms,
                  const std::vector<std::vector<CAny>>& tabLignes) {
    _CXErrorModule28 clErreur;
    ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(pszTable, nullptr));
    IDataAccess* pi = m_piTM->vpiGetNewDataAccess(pszTable, &clErreur);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
    for (const std::vector<CAny>& tab : tabLignes) {
      std::size_t i = 0;
      for (const wchar_t* pszNom : tabNoms) {
        CAny cl = tab[i++];
        pi->piGetItemData(pszNom)->xSetValue(&cl, 0, 0);
      }
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
  }
  // A table of whole numbers' records (kNUL: a null).
  void EcritTable(const wchar_t* pszTable, std::initializer_list<const wchar_t*> tabNoms,
                  std::initializer_list<std::initializer_list<int>> tabLignes) {
    std::vector<std::vector<CAny>> tab;
    for (std::initializer_list<int> tabValeurs : tabLignes) {
      std::vector<CAny>& tabLigne = tab.emplace_back();
      for (int n : tabValeurs) tabLigne.push_back(Entier(n));
    }
    EcritTable(pszTable, tabNoms, tab);
  }
  struct STCas {
    const wchar_t* pszTexte;
    std::vector<const wchar_t*> tabItems;
    const char* pszLignes;
    bool bOrdonne;  // the rows compared in the order they come
  };
  // The text run through the local road (a union's members first), what
  // failed otherwise.
  std::string sLance(const wchar_t* psz) {
    std::string s = sParse(psz);
    if (!s.empty()) return s;
    CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
    // The binder leaves the union members to their own check, which the
    // query manager's dispatch runs before each member.
    for (int i = 0; i < m_pclSelect->nGetNbUnion(); ++i) {
      if (!m_pclSelect->pclGetUnion(i)->bVerification(&clCorrecteur)) return "check member " + std::to_string(i);
    }
    try {
      // The manager's dispatch: union members, sub-queries, the road.
      m_piResultat = m_clManager.xpclGetTableAccesQuery(L"R", m_nMode, m_piTMRoute != nullptr ? m_piTMRoute : m_piTM,
                                                        m_pclSelect, 0x02);
    } catch (const CXError& e) {
      const wchar_t* p = e.pszGetUserMessage();
      const wchar_t* q = e.pszGetDebugMessage();
      return "run " + std::string(p, p + wcslen(p)) + " | " + (q != nullptr ? std::string(q, q + wcslen(q)) : "");
    }
    return m_piResultat != nullptr ? "" : "no access";
  }
  void Verifie(const STCas& st, std::initializer_list<eOptimizerVersion> tabVersions = kVERSIONS) {
    for (eOptimizerVersion e : tabVersions) {
      m_eVersion = e;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e));
      const std::wstring sTexte = st.pszTexte;
      SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
      ASSERT_EQ(sLance(st.pszTexte), "");
      // Read twice: the second read executes the view again, which gives
      // the same rows (an outer join's unmatched rows among them).
      for (int nLecture = 1; nLecture <= 2; ++nLecture) {
        SCOPED_TRACE(testing::Message() << "read " << nLecture);
        EXPECT_EQ(st.bOrdonne ? sLignes(st.tabItems) : sLignesTriees(st.tabItems), st.pszLignes);
      }
    }
  }
  // Each case in memory and in a view on disk (mode 0x4000); the mode is 0
  // again after.
  template <std::size_t N>
  void VerifieEnMemoireEtSurDisque(const STCas (&tab)[N]) {
    for (const u32 nMode : {0u, 0x4000u}) {
      m_nMode = nMode;
      SCOPED_TRACE(testing::Message() << "mode " << nMode);
      for (const STCas& st : tab) Verifie(st);
    }
    m_nMode = 0;
  }
  CRequeteManager m_clManager;
  // The query mode of the run.
  u32 m_nMode = 0;
  // The table manager the run is handed, when not the engine's own.
  ITableManager* m_piTMRoute = nullptr;
};

TEST_F(CRequeteManagerVersionsTest, OneTableReadByKeyRangeOrPattern) {
  const STCas tab[] = {
      {L"SELECT id, nom FROM C WHERE id = 3", {L"id", L"nom"}, "3,bruno", false},
      {L"SELECT id FROM C WHERE id >= 2 AND id < 4", {L"id"}, "2;3", false},
      {L"SELECT nom FROM C WHERE nom LIKE 'ab%'", {L"nom"}, "abby;abel;abner", false},
      {L"SELECT id FROM C WHERE id IN (5, 1, 9)", {L"id"}, "1;5", false},
      {L"SELECT num FROM K WHERE montant > 4 AND client = 1", {L"num"}, "100;101", false},
      {L"SELECT num FROM K WHERE num = 100 OR montant = 11", {L"num"}, "100;102", false},
      {L"SELECT num FROM K WHERE num = 100 OR client = 1", {L"num"}, "100;101", false},
      {L"SELECT num FROM K WHERE num < 102 OR client = 2", {L"num"}, "100;101;102", false},
      // ville, a plain item, is the first component of the composite key vn.
      {L"SELECT id FROM C WHERE ville = 10", {L"id"}, "1;3", false},
      {L"SELECT id FROM C WHERE ville > 15", {L"id"}, "2;4;5", false},
      {L"SELECT id FROM C WHERE ville = 20 AND nom = 'abby'", {L"id"}, "5", false},
      {L"SELECT num FROM K WHERE montant = 5", {L"num"}, "100", false},
      {L"SELECT num FROM K WHERE montant > 4.5 AND montant < 11", {L"num"}, "100;101", false},
      {L"SELECT id FROM C WHERE ville + 10 = 20", {L"id"}, "1;3", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Long lists of AND and OR, left-deep as the grammar builds them, are
// evaluated on the view's fill thread once it takes the fill over (rows
// found on the caller first), whose stack is small (64 KB): the nodes' own
// calls ran out of it from about a hundred terms under the sanitizers.
TEST_F(CRequeteManagerVersionsTest, LongListsOfOrAndAndAreEvaluatedOnTheFillThread) {
  std::wstring sOu = L"SELECT id FROM C WHERE id + 0 = 0";
  for (int i = 1; i < 250; ++i) sOu += L" OR id + 0 = " + std::to_wstring(i);
  std::wstring sEt = L"SELECT id FROM C WHERE id + 0 > 0";
  for (int i = 0; i < 200; ++i) sEt += L" AND id + 0 < " + std::to_wstring(5 + i);
  // An OR of ANDs, a null term among them.
  std::wstring sMele = L"SELECT id FROM C WHERE (id + 0 = 0 AND nom = 'x')";
  for (int i = 0; i < 120; ++i) {
    sMele += L" OR (id + 0 = " + std::to_wstring(i) + L" AND id + 0 < 9)";
    if (i == 2) sMele += L" OR (NULL = 1 AND id + 0 = 2)";
  }
  const STCas tab[] = {
      {sOu.c_str(), {L"id"}, "1;2;3;4;5", false},
      {sEt.c_str(), {L"id"}, "1;2;3;4", false},
      {sMele.c_str(), {L"id"}, "1;2;3;4;5", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteManagerVersionsTest, JoinsInnerAndOuter) {
  const STCas tab[] = {
      {L"SELECT C.nom, K.montant FROM C INNER JOIN K ON C.id = K.client WHERE K.montant > 4",
       {L"nom", L"montant"}, "abel,5;abel,7;abner,11", false},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND K.num = 102", {L"id", L"num"}, "2,102", false},
      {L"SELECT K.num FROM K, C WHERE K.client = C.id AND C.nom LIKE 'ab%'", {L"num"}, "100;101;102", false},
      {L"SELECT a.nom FROM C a INNER JOIN C b USING (id) WHERE a.id < 3", {L"nom"}, "abel;abner", false},
      // The rows without partner come once, with nulls.
      {L"SELECT C.id, K.num FROM C LEFT OUTER JOIN K ON C.id = K.client WHERE C.id > 2",
       {L"id", L"num"}, "3,103;3,104;3,105;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM K RIGHT OUTER JOIN C ON C.id = K.client WHERE C.id > 2", {L"num"},
       "103;104;105;NULL;NULL", false},
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON C.id = K.client WHERE C.id > 2", {L"num"},
       "103;104;105;NULL;NULL", false},
      // A third table no condition reaches sits in a product above the
      // join, which still joins.
      {L"SELECT K.num FROM C, K, C D WHERE C.id = K.client AND D.id = 4 AND K.num < 102", {L"num"}, "100;101",
       false},
      // One table under two names: pairs of clients of one town, the
      // table's own name on one side (first or second), aliases on both.
      {L"SELECT C.id AS x, Y.id AS y FROM C, C Y WHERE C.ville = Y.ville AND C.id < Y.id", {L"x", L"y"},
       "1,3;2,5", false},
      {L"SELECT C.nom AS x, Y.nom AS y FROM C JOIN C Y ON C.ville = Y.ville WHERE C.id < Y.id", {L"x", L"y"},
       "abel,bruno;abner,abby", false},
      {L"SELECT C.id AS x, Y.id AS y FROM C Y, C WHERE C.ville = Y.ville AND C.id < Y.id", {L"x", L"y"},
       "1,3;2,5", false},
      // Through a key of either side.
      {L"SELECT Y.nom AS y FROM C, C Y WHERE Y.id = C.id + 1 AND C.nom = 'abel'", {L"y"}, "abner", false},
      {L"SELECT C.nom AS x FROM C INNER JOIN C Y ON C.id = Y.id WHERE Y.nom = 'bruno'", {L"x"}, "bruno", false},
      {L"SELECT C.id AS x, Y.id AS y FROM C LEFT OUTER JOIN C Y ON Y.id = C.id + 3", {L"x", L"y"},
       "1,4;2,5;3,NULL;4,NULL;5,NULL", false},
      {L"SELECT a.id AS x, b.nom AS y FROM C a, C b WHERE a.ville = b.ville AND a.id <> b.id AND a.id > 3",
       {L"x", L"y"}, "5,abner", false},
      {L"SELECT a.nom AS x, b.id AS y FROM C a INNER JOIN C b ON a.ville = b.ville AND a.id < b.id", {L"x", L"y"},
       "abel,3;abner,5", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// DISTINCT of one column over a join: every distinct value of the joined
// rows, the inner side's among them (its browse key is not the column),
// with the outer join's null once.
TEST_F(CRequeteManagerVersionsTest, DistinctOfOneColumnOverAJoinKeepsEveryValueOfTheJoinedRows) {
  const STCas tab[] = {
      {L"SELECT DISTINCT K.num FROM C LEFT OUTER JOIN K ON C.id = K.client WHERE C.id > 2", {L"num"},
       "103;104;105;NULL", false},
      {L"SELECT DISTINCT K.num FROM C INNER JOIN K ON C.id = K.client", {L"num"}, "100;101;102;103;104;105", false},
      {L"SELECT DISTINCT C.id FROM C INNER JOIN K ON C.id = K.client", {L"id"}, "1;2;3", false},
      {L"SELECT DISTINCT K.client FROM K INNER JOIN C ON C.id = K.client WHERE K.num > 100", {L"client"}, "1;2;3",
       false},
      {L"SELECT DISTINCT K.num FROM K RIGHT JOIN C ON C.id = K.client WHERE C.id < 3", {L"num"}, "100;101;102", false},
      {L"SELECT DISTINCT K.client FROM C FULL OUTER JOIN K ON C.id = K.client + 2", {L"client"}, "1;2;3;NULL",
       false},
      {L"SELECT DISTINCT C.id FROM C, K WHERE K.num = 100", {L"id"}, "1;2;3;4;5", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// An outer join's ON condition only chooses the inner partners: every
// outer row stays, with nulls when no inner record passes the whole
// condition, also when a part of it reads one table alone (the inner one,
// the outer one, or each in turn). A WHERE condition on the inner table,
// by contrast, drops the rows whose nulls do not pass it.
TEST_F(CRequeteManagerVersionsTest, AnOuterJoinsOnConditionChoosesPartnersAndKeepsEveryOuterRow) {
  const STCas tab[] = {
      // Client 3's orders all fail the inner table's condition.
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND K.montant > 4", {L"id", L"num"},
       "1,100;1,101;2,102;3,NULL;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND K.montant > 3", {L"id", L"num"},
       "1,100;1,101;2,102;3,105;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C LEFT OUTER JOIN K ON K.montant > 4 AND C.id = K.client", {L"id", L"num"},
       "1,100;1,101;2,102;3,NULL;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND K.montant > 4 AND K.num <> 101",
       {L"id", L"num"}, "1,100;2,102;3,NULL;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND K.montant > 100", {L"id", L"num"},
       "1,NULL;2,NULL;3,NULL;4,NULL;5,NULL", false},
      // The same from the right, and beside a WHERE on the outer table.
      {L"SELECT C.id, K.num FROM K RIGHT JOIN C ON C.id = K.client AND K.montant > 4", {L"id", L"num"},
       "1,100;1,101;2,102;3,NULL;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND K.montant > 4 WHERE C.id > 1",
       {L"id", L"num"}, "2,102;3,NULL;4,NULL;5,NULL", false},
      // In the WHERE the inner table's condition drops the null rows, or
      // keeps only them; beside the ON's it tests the joined row.
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id WHERE K.montant > 4", {L"id", L"num"},
       "1,100;1,101;2,102", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND K.montant > 4 WHERE K.num <> 101",
       {L"id", L"num"}, "1,100;2,102", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND K.montant > 4 WHERE K.num = 100 OR K.num = 102",
       {L"id", L"num"}, "1,100;2,102", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND (K.montant > 6 OR K.num = 105)", {L"id", L"num"},
       "1,101;2,102;3,105;4,NULL;5,NULL", false},
  };
  for (const STCas& st : tab) Verifie(st);
  // The clients without partner alone, by an IS NULL of the inner table in
  // the WHERE: it tests the joined row, after the null row is made, and
  // does not choose the partners as the ON's conditions do.
  const STCas tabSansPartenaire[] = {
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id WHERE K.num IS NULL", {L"id", L"num"},
       "4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND K.montant > 4 WHERE K.num IS NULL",
       {L"id", L"num"}, "3,NULL;4,NULL;5,NULL", false},
      {L"SELECT C.id FROM C LEFT JOIN K ON K.client = C.id AND K.montant > 4 WHERE K.num IS NULL AND C.ville = 10",
       {L"id"}, "3", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id WHERE K.num IS NULL OR K.montant > 6",
       {L"id", L"num"}, "1,101;2,102;4,NULL;5,NULL", false},
  };
  for (const STCas& st : tabSansPartenaire) Verifie(st);
  // The outer table's condition in the ON keeps the clients it fails, and
  // a full join's ON keeps the orders it fails too: the rule-based
  // optimiser cannot keep such a condition the join's and leaves these
  // joins to the join nodes of the cost-based road, with the same rows.
  const STCas tabExterne[] = {
      // No order has a partner but client 1's; the others come once each.
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON K.client = C.id + 2", {L"id", L"num"},
       "1,103;1,104;1,105;2,NULL;3,NULL;4,NULL;5,NULL;NULL,100;NULL,101;NULL,102", false},
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON C.id = K.client AND C.ville = 10 AND K.montant > 4",
       {L"id", L"num"}, "1,100;1,101;2,NULL;3,NULL;4,NULL;5,NULL;NULL,102;NULL,103;NULL,104;NULL,105", false},
      // A condition on both tables beside the join's own.
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON C.id = K.client AND K.num > C.id + 101", {L"id", L"num"},
       "1,NULL;2,NULL;3,105;4,NULL;5,NULL;NULL,100;NULL,101;NULL,102;NULL,103;NULL,104", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON C.id = K.client AND K.num > C.id + 101", {L"id", L"num"},
       "1,NULL;2,NULL;3,105;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM K RIGHT JOIN C ON C.id = K.client AND C.ville = 10", {L"id", L"num"},
       "1,100;1,101;2,NULL;3,103;3,104;3,105;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM K RIGHT OUTER JOIN C ON C.ville = 10 AND K.client = C.id AND K.montant < 6",
       {L"id", L"num"}, "1,100;2,NULL;3,103;3,104;3,105;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON C.id = K.client AND K.montant > 4", {L"id", L"num"},
       "1,100;1,101;2,102;3,NULL;4,NULL;5,NULL;NULL,103;NULL,104;NULL,105", false},
      // A full join's WHERE IS NULL keeps either side's rows without partner.
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON C.id = K.client AND K.montant > 4 WHERE K.num IS NULL",
       {L"id", L"num"}, "3,NULL;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON C.id = K.client AND K.montant > 4 WHERE C.id IS NULL",
       {L"id", L"num"}, "NULL,103;NULL,104;NULL,105", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND C.ville = 10", {L"id", L"num"},
       "1,100;1,101;2,NULL;3,103;3,104;3,105;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND C.ville = 10 AND K.montant > 4",
       {L"id", L"num"}, "1,100;1,101;2,NULL;3,NULL;4,NULL;5,NULL", false},
      // No conjunct ties both sides: a product to the rules, which gave no
      // row at all when no inner record passes.
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.num = 999", {L"id", L"num"},
       "1,NULL;2,NULL;3,NULL;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C LEFT OUTER JOIN K ON K.montant > 100 WHERE C.id < 3", {L"id", L"num"},
       "1,NULL;2,NULL", false},
      {L"SELECT C.id, K.num FROM K RIGHT JOIN C ON K.client = 9", {L"id", L"num"},
       "1,NULL;2,NULL;3,NULL;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.num = 102 WHERE C.ville = 10", {L"id", L"num"},
       "1,102;3,102", false},
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON K.num = 999 WHERE C.id > 3 OR K.num > 104", {L"id", L"num"},
       "4,NULL;5,NULL;NULL,105", false},
      // Tied by a difference alone: a partner of each other client, no
      // null row beside them.
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client <> C.id AND K.num < 103", {L"id", L"num"},
       "1,102;2,100;2,101;3,100;3,101;3,102;4,100;4,101;4,102;5,100;5,101;5,102", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON NOT (K.client = C.id) AND K.num < 101", {L"id", L"num"},
       "1,NULL;2,100;3,100;4,100;5,100", false},
      // Beside an equality, on the inner name's unique key.
      {L"SELECT a.id AS x, b.id AS y FROM C a LEFT JOIN C b ON a.ville = b.ville AND a.id <> b.id", {L"x", L"y"},
       "1,3;2,5;3,1;4,NULL;5,2", false},
  };
  for (const STCas& st : tabExterne) Verifie(st);
  // An OR in the WHERE of an outer join tests the joined row, nulls
  // included, on every read: it never becomes the join's condition.
  const STCas tabOu[] = {
      {L"SELECT C.id, K.num FROM K RIGHT JOIN C ON C.id = K.client WHERE K.num = 100 OR C.id = 4", {L"id", L"num"},
       "1,100;4,NULL", false},
      {L"SELECT C.id, K.num FROM K RIGHT JOIN C ON C.id = K.client WHERE K.num IS NULL OR K.num = 101",
       {L"id", L"num"}, "1,101;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON C.id = K.client WHERE K.num = 100 OR C.id = 4", {L"id", L"num"},
       "1,100;4,NULL", false},
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON C.id = K.client WHERE K.montant > 10 OR C.id > 3",
       {L"id", L"num"}, "2,102;4,NULL;5,NULL", false},
  };
  for (const STCas& st : tabOu) Verifie(st);
  // USING under the outer joins, on the table under two names.
  const STCas tabUsing[] = {
      {L"SELECT a.id AS x, b.id AS y FROM C a FULL OUTER JOIN C b USING (id) WHERE a.ville = 10", {L"x", L"y"},
       "1,1;3,3", false},
      {L"SELECT a.id AS x, b.nom AS y FROM C a LEFT JOIN C b USING (id) WHERE a.ville = 20", {L"x", L"y"},
       "2,abner;5,abby", false},
      {L"SELECT a.id AS x, b.id AS y FROM C a RIGHT OUTER JOIN C b USING (ville) WHERE b.id = 2", {L"x", L"y"},
       "2,2;5,2", false},
  };
  for (const STCas& st : tabUsing) Verifie(st);
  // A WHERE's condition between the side an outer join extends with nulls
  // and a table joined to the join from outside drops the null rows.
  const STCas tabDehors[] = {
      {L"SELECT C.id AS x, K.num AS y, D.id AS z FROM C LEFT JOIN K ON K.client = C.id, C D WHERE D.id = K.montant",
       {L"x", L"y", L"z"}, "1,100,5;3,103,1;3,104,2;3,105,4", false},
      {L"SELECT C.id AS x, K.num AS y, D.id AS z FROM C D, C LEFT JOIN K ON K.client = C.id WHERE D.id = K.montant",
       {L"x", L"y", L"z"}, "1,100,5;3,103,1;3,104,2;3,105,4", false},
      {L"SELECT C.id AS x, K.num AS y, D.id AS z FROM C LEFT JOIN K ON K.client = C.id CROSS JOIN C D "
       L"WHERE D.ville = K.client * 10",
       {L"x", L"y", L"z"}, "1,100,1;1,100,3;1,101,1;1,101,3;2,102,2;2,102,5;3,103,4;3,104,4;3,105,4", false},
  };
  for (const STCas& st : tabDehors) Verifie(st);
  // A test of the outer side other than a comparison (IN, LIKE) chooses
  // the partners of each outer row anew: every inner record it lets
  // through, not the first one alone.
  const STCas tabTests[] = {
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON C.id IN (1, 3) AND K.montant > 4", {L"id", L"num"},
       "1,100;1,101;1,102;2,NULL;3,100;3,101;3,102;4,NULL;5,NULL", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON C.nom LIKE 'ab%' AND K.num > 103", {L"id", L"num"},
       "1,104;1,105;2,104;2,105;3,NULL;4,NULL;5,104;5,105", false},
      // IS NULL on the side an outer join beneath extends.
      {L"SELECT a.id AS x, b.id AS y, K.num AS z FROM C a LEFT JOIN C b ON b.id = a.id + 3 "
       L"LEFT JOIN K ON b.id IS NULL AND K.montant > 6",
       {L"x", L"y", L"z"}, "1,4,NULL;2,5,NULL;3,NULL,101;3,NULL,102;4,NULL,101;4,NULL,102;5,NULL,101;5,NULL,102", false},
  };
  for (const STCas& st : tabTests) Verifie(st);
}

// Under versions 0 and 1 only an outer join's ON with a condition on an
// outer side alone leaves the rules for the cost-based road's join nodes;
// every other statement stays with the rules.
TEST_F(CRequeteManagerVersionsTest, OnlyAnOnConditionOnAnOuterSideAloneLeavesTheRules) {
  const struct {
    const wchar_t* pszTexte;
    bool bNoeudsDeJointure;
  } tab[] = {
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND C.ville = 10", true},
      {L"SELECT C.id, K.num FROM K RIGHT JOIN C ON C.ville = 10 AND C.id = K.client", true},
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON C.id = K.client AND K.montant > 4", true},
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON C.id = K.client AND C.ville = 10", true},
      // The outer side of a join under another join.
      {L"SELECT C.id FROM C INNER JOIN K ON C.id = K.client LEFT JOIN C D ON D.id = K.client AND K.num > 1", true},
      // No conjunct reads both sides.
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.num = 999", true},
      {L"SELECT C.id, K.num FROM K RIGHT JOIN C ON K.client = 9 OR K.num = 1", true},
      // An OR across the sides.
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id OR K.num = 1", true},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND (K.num = 1 OR K.montant = 5)", false},
      // A table an outer join beneath extends read by the ON above; the
      // side a join extends a join of its own.
      {L"SELECT C.id FROM C LEFT JOIN K ON K.client = C.id LEFT JOIN C D ON D.id = K.client", true},
      {L"SELECT C.id FROM C LEFT JOIN K ON K.client = C.id LEFT JOIN C D ON D.id = C.id", false},
      {L"SELECT C.id FROM C INNER JOIN K ON C.id = K.client LEFT JOIN C D ON D.id = K.client", false},
      {L"SELECT C.id FROM (K INNER JOIN C D ON D.id = K.client) RIGHT JOIN C ON C.id = K.client", true},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client <> C.id", true},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND K.montant <> C.id", true},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND K.montant <> 5", false},
      // A WHERE's conjunct on the extended side and a table outside the join.
      {L"SELECT C.id FROM C LEFT JOIN K ON K.client = C.id, C D WHERE D.id = K.montant", true},
      {L"SELECT C.id FROM C LEFT JOIN K ON K.client = C.id CROSS JOIN C D WHERE D.ville = K.client", true},
      {L"SELECT C.id FROM C LEFT JOIN K ON K.client = C.id, C D WHERE D.id = C.id", false},
      {L"SELECT C.id FROM C LEFT JOIN K ON K.client = C.id WHERE K.num > C.id", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND K.montant > 4", false},
      {L"SELECT C.id, K.num FROM K RIGHT JOIN C ON C.id = K.client AND K.montant > 4", false},
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON C.id = K.client", false},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON C.id = K.client AND K.num > C.id + 101 WHERE C.ville = 10", false},
      {L"SELECT C.id, K.num FROM C INNER JOIN K ON C.id = K.client AND C.ville = 10", false},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND C.ville = 10", false},
      // A sub-query in an outer join's ON, not in an inner join's.
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND K.num IN (SELECT num FROM K L WHERE L.montant > 4)",
       true},
      {L"SELECT C.id, K.num FROM C INNER JOIN K ON K.client = C.id AND K.num IN (SELECT num FROM K L WHERE L.montant > 4)",
       false},
  };
  for (const auto& st : tab) {
    for (eOptimizerVersion e : {eOptimiseurAncien, eOptimiseurAncienSansLiaison}) {
      m_eVersion = e;
      const std::wstring sTexte = st.pszTexte;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e) << " "
                                      << std::string(sTexte.begin(), sTexte.end()));
      ASSERT_EQ(sLance(st.pszTexte), "");
      EXPECT_EQ(m_pclSelect->eGetOptimizerVersion(), st.bNoeudsDeJointure ? eOptimiseurNouveau : e);
    }
  }
}

TEST_F(CRequeteManagerVersionsTest, GroupingDistinctOrderAndPartialSelection) {
  const STCas tab[] = {
      {L"SELECT client, COUNT(*) AS n FROM K GROUP BY client HAVING COUNT(*) > 1", {L"client", L"n"}, "1,2;3,3",
       false},
      {L"SELECT DISTINCT ville FROM C", {L"ville"}, "10;20;30", false},
      {L"SELECT id FROM C ORDER BY id DESC", {L"id"}, "5;4;3;2;1", true},
      {L"SELECT nom FROM C WHERE nom LIKE 'ab%' ORDER BY nom DESC", {L"nom"}, "abner;abel;abby", true},
      {L"SELECT TOP 2 id FROM C ORDER BY id DESC", {L"id"}, "5;4", true},
      {L"SELECT id FROM C ORDER BY id LIMIT 2", {L"id"}, "1;2", true},
      {L"SELECT nom FROM C WHERE id = 1 UNION SELECT nom FROM C WHERE id >= 3", {L"nom"}, "abby;abel;bruno;carla",
       false},
      {L"SELECT ville FROM C WHERE id = 1 UNION ALL SELECT ville FROM C WHERE id = 3", {L"ville"}, "10;10", false},
      {L"SELECT ville FROM C WHERE id = 1 UNION SELECT ville FROM C WHERE id = 3", {L"ville"}, "10", false},
      // A COUNT(*) alone reads the table's count.
      {L"SELECT COUNT(*) AS n FROM C", {L"n"}, "5", false},
      {L"SELECT COUNT(nom) AS n FROM C", {L"n"}, "5", false},
      // HAVING on a grouped column renamed by an alias.
      {L"SELECT client AS c, COUNT(*) AS n FROM K GROUP BY client HAVING client > 1", {L"c", L"n"}, "2,1;3,3",
       false},
      // A group whose sum is null does not pass the condition.
      {L"SELECT C.id AS i, SUM(K.montant) AS s FROM C LEFT JOIN K ON K.client = C.id GROUP BY C.id "
       L"HAVING SUM(K.montant) < 10",
       {L"i", L"s"}, "3,7", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// GROUP BY two columns of one name, one of each alias of a self-join,
// neither selected: the groups are those of the pairs of values, and
// HAVING reads the alias's own that it names; a group entry of the second
// alias alone groups by that alias's column; beside ORDER BY, DISTINCT, a
// selected entry of one alias and an INNER JOIN. The groups in memory and
// on disk (mode 0x4000); HAVING over a column it alone reads, in memory.
// The rows are SQLite's over the same records.
TEST_F(CRequeteManagerVersionsTest, GroupingByColumnsOfOneNameOfTwoAliasesGroupsByEach) {
  const STCas tabGroupes[] = {
      {L"SELECT COUNT(*) AS n, MIN(k1.num) AS a, MIN(k2.num) AS b FROM K k1, K k2 WHERE k1.client = k2.client "
       L"GROUP BY k1.montant, k2.montant",
       {L"n", L"a", L"b"},
       "1,100,100;1,100,101;1,101,100;1,101,101;1,102,102;1,103,103;1,103,104;1,103,105;1,104,103;1,104,104;"
       "1,104,105;1,105,103;1,105,104;1,105,105",
       false},
      {L"SELECT DISTINCT COUNT(*) AS n, MIN(k1.client) AS c FROM K k1 JOIN K k2 ON k1.client = k2.client "
       L"GROUP BY k1.montant, k2.montant",
       {L"n", L"c"}, "1,1;1,2;1,3", false},
      {L"SELECT COUNT(*) AS n, MIN(k2.num) AS b FROM K k1, K k2 WHERE k1.client = k2.client AND k1.montant > 4 "
       L"GROUP BY k2.montant",
       {L"n", L"b"}, "1,102;2,100;2,101", false},
      {L"SELECT MIN(k1.num) AS a, MIN(k2.num) AS b FROM K k1 INNER JOIN K k2 ON k1.client = k2.client "
       L"GROUP BY k1.montant, k2.montant ORDER BY 2 DESC, 1 LIMIT 4",
       {L"a", L"b"}, "103,105;104,105;105,105;103,104", true},
      // The selected k1.montant keeps its own value beside k2.montant's
      // groups.
      {L"SELECT k1.montant, COUNT(*) AS n, MIN(k2.num) AS b FROM K k1, K k2 WHERE k1.client = k2.client "
       L"GROUP BY k1.montant, k2.montant",
       {L"montant", L"n", L"b"},
       "1,1,103;1,1,104;1,1,105;11,1,102;2,1,103;2,1,104;2,1,105;4,1,103;4,1,104;4,1,105;5,1,100;5,1,101;7,1,100;"
       "7,1,101",
       false},
  };
  const STCas tabHaving[] = {
      {L"SELECT COUNT(*) AS n, MIN(k1.num) AS a FROM K k1, K k2 WHERE k1.client = k2.client "
       L"GROUP BY k1.client, k2.montant HAVING k2.montant > 4",
       {L"n", L"a"}, "1,102;2,100;2,100", false},
      {L"SELECT k2.montant AS m, COUNT(*) AS n, MIN(k1.num) AS a FROM K k1, K k2 WHERE k1.client = k2.client "
       L"GROUP BY k1.montant, k2.montant HAVING k1.montant > 4",
       {L"m", L"n", L"a"}, "11,1,102;5,1,100;5,1,101;7,1,100;7,1,101", false},
      // HAVING reads k2.montant's group, not the selected k1.montant.
      {L"SELECT k1.montant, MIN(k2.num) AS b FROM K k1, K k2 WHERE k1.client = k2.client "
       L"GROUP BY k1.montant, k2.montant HAVING k2.montant > 4",
       {L"montant", L"b"}, "11,102;5,100;5,101;7,100;7,101", false},
  };
  VerifieEnMemoireEtSurDisque(tabGroupes);
  for (const STCas& st : tabHaving) Verifie(st);
}

// HAVING over two grouped columns of one name of two aliases reads each
// its own group's value, selected or not, in memory and on disk (mode
// 0x4000); the correlated sub-queries of WHERE and of HAVING beside them
// keep reading the source's row and the group.
TEST_F(CRequeteManagerVersionsTest, HavingOverColumnsOfOneNameOfTwoAliasesReadsEachItsOwn) {
  const STCas tab[] = {
      {L"SELECT MIN(k1.num) AS a, MIN(k2.num) AS b FROM K k1, K k2 WHERE k1.client = k2.client "
       L"GROUP BY k1.montant, k2.montant HAVING k1.montant < k2.montant",
       {L"a", L"b"}, "100,101;103,104;103,105;104,105", false},
      {L"SELECT k1.montant, MIN(k2.num) AS b FROM K k1, K k2 WHERE k1.client = k2.client "
       L"GROUP BY k1.montant, k2.montant HAVING k2.montant < 3",
       {L"montant", L"b"}, "1,103;1,104;2,103;2,104;4,103;4,104", false},
      {L"SELECT k2.montant AS m, MIN(k1.num) AS a FROM K k1, K k2 WHERE k1.client = k2.client "
       L"GROUP BY k1.montant, k2.montant HAVING k1.montant < k2.montant",
       {L"m", L"a"}, "2,103;4,103;4,104;7,100", false},
      {L"SELECT COUNT(*) AS n, MIN(k1.num) AS a, MIN(k2.num) AS b FROM K k1 INNER JOIN K k2 "
       L"ON k1.client = k2.client GROUP BY k1.montant, k2.montant HAVING k1.montant + k2.montant = 12",
       {L"n", L"a", L"b"}, "1,100,101;1,101,100", false},
      // Beside them, a correlated sub-query of WHERE reads the source's row.
      {L"SELECT MIN(k1.num) AS a, MIN(k2.num) AS b FROM K k1, K k2 WHERE k1.client = k2.client "
       L"AND EXISTS (SELECT id FROM C WHERE C.id = k2.client AND C.ville = 10) "
       L"GROUP BY k1.montant, k2.montant HAVING k1.montant > k2.montant",
       {L"a", L"b"}, "101,100;104,103;105,103;105,104", false},
  };
  VerifieEnMemoireEtSurDisque(tab);
}

// A composite key (vn, of ville and nom) is no value of a result: the
// engine's views neither copy nor fold one, so its MIN and MAX are the
// null of no value and it orders nothing; COUNT counts the rows.
TEST_F(CRequeteManagerVersionsTest, ACompositeKeyIsNoValueOfAResult) {
  const STCas tab[] = {
      {L"SELECT MAX(vn) AS m FROM C", {L"m"}, "NULL", false},
      {L"SELECT MIN(vn) AS m FROM C WHERE id > 2", {L"m"}, "NULL", false},
      {L"SELECT COUNT(vn) AS m FROM C", {L"m"}, "5", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteManagerVersionsTest, SubQueriesOfAConditionCorrelatedOrNot) {
  const STCas tab[] = {
      {L"SELECT id FROM C WHERE EXISTS (SELECT num FROM K WHERE K.client = C.id)", {L"id"}, "1;2;3", false},
      {L"SELECT id FROM C WHERE NOT EXISTS (SELECT num FROM K WHERE K.client = C.id)", {L"id"}, "4;5", false},
      {L"SELECT id FROM C WHERE id IN (SELECT client FROM K WHERE montant > 4)", {L"id"}, "1;2", false},
      {L"SELECT id FROM C WHERE id NOT IN (SELECT client FROM K)", {L"id"}, "4;5", false},
      {L"SELECT num FROM K WHERE montant > ALL (SELECT montant FROM K WHERE client = 1)", {L"num"}, "102", false},
      {L"SELECT num FROM K WHERE montant < ANY (SELECT montant FROM K WHERE client = 3)", {L"num"}, "103;104", false},
      {L"SELECT C.id FROM C WHERE (SELECT MAX(montant) FROM K WHERE K.client = C.id) > 5", {L"id"}, "1;2", false},
      {L"SELECT id FROM C WHERE 7 IN (SELECT montant FROM K WHERE K.client = C.id)", {L"id"}, "1", false},
      {L"SELECT id FROM C WHERE 4 NOT IN (SELECT montant FROM K WHERE K.client = C.id)", {L"id"}, "1;2;4;5", false},
      {L"SELECT id FROM C WHERE 3 < ANY (SELECT montant FROM K WHERE K.client = C.id)", {L"id"}, "1;2;3", false},
      {L"SELECT id FROM C WHERE id IN (SELECT client FROM K WHERE K.montant > C.ville - 6)", {L"id"}, "1", false},
      // Correlated with the inner table of a join, also under the same
      // table name: evaluated where both records are read.
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND K.montant = (SELECT MAX(montant) FROM K WHERE "
       L"K.client = C.id)",
       {L"id", L"num"}, "1,101;2,102;3,105", false},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND K.montant = (SELECT MAX(L.montant) FROM K L WHERE "
       L"L.client = C.id)",
       {L"id", L"num"}, "1,101;2,102;3,105", false},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND EXISTS (SELECT L.num FROM K L WHERE L.client = C.id "
       L"AND L.montant > K.montant)",
       {L"id", L"num"}, "1,100;3,103;3,104", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteManagerVersionsTest, ScalarSubQueriesInTheConditionAndTheSelectList) {
  const STCas tab[] = {
      {L"SELECT id FROM C WHERE id = (SELECT client FROM K WHERE num = 102)", {L"id"}, "2", false},
      {L"SELECT num FROM K WHERE montant > (SELECT montant FROM K WHERE num = 101)", {L"num"}, "102", false},
      {L"SELECT id, (SELECT montant FROM K WHERE num = 102) AS m FROM C WHERE id = 4", {L"id", L"m"}, "4,11", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// In the select list a correlated scalar sub-query reads the enclosing
// row's values, once its snapshot's source takes them, and one of an
// aggregate reads its one row.
TEST_F(CRequeteManagerVersionsTest, ScalarSubQueriesOfTheSelectListCorrelatedOrOfAnAggregate) {
  const STCas tab[] = {
      {L"SELECT num, (SELECT nom FROM C WHERE C.id = K.client) AS n FROM K WHERE num < 103", {L"num", L"n"},
       "100,abel;101,abel;102,abner", false},
      {L"SELECT id, (SELECT MAX(montant) FROM K) AS m FROM C WHERE id = 4", {L"id", L"m"}, "4,11", false},
      {L"SELECT id, (SELECT COUNT(*) FROM K WHERE K.client = C.id) AS n FROM C", {L"id", L"n"},
       "1,2;2,1;3,3;4,0;5,0", false},
      {L"SELECT id, (SELECT MAX(montant) FROM K WHERE K.client = C.id) AS m FROM C WHERE id < 3", {L"id", L"m"},
       "1,7;2,11", false},
      {L"SELECT id, (SELECT SUM(montant) FROM K WHERE K.client = C.id) AS s FROM C WHERE id > 3", {L"id", L"s"},
       "4,NULL;5,NULL", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// FROM sub-queries: merged into their statement (beside a table, in a
// join), standing for a statement that only shows their columns, or run
// on their own (a grouping under a condition).
TEST_F(CRequeteManagerVersionsTest, FromSubQueriesMergedOrRunGiveTheirRows) {
  const STCas tab[] = {
      {L"SELECT a FROM (SELECT id AS a, ville FROM C WHERE id > 1) s WHERE a < 5", {L"a"}, "2;3;4", false},
      {L"SELECT C.nom, s.m FROM C, (SELECT client, montant AS m FROM K WHERE montant > 4) s WHERE C.id = s.client",
       {L"nom", L"m"}, "abel,5;abel,7;abner,11", false},
      {L"SELECT C.id, s.n FROM C LEFT OUTER JOIN (SELECT num AS n, client FROM K WHERE montant > 4) s "
       L"ON C.id = s.client",
       {L"id", L"n"}, "1,100;1,101;2,102;3,NULL;4,NULL;5,NULL", false},
      {L"SELECT n, v FROM (SELECT ville AS v, COUNT(*) AS n FROM C GROUP BY ville) s ORDER BY n DESC, v",
       {L"n", L"v"}, "2,10;2,20;1,30", true},
      {L"SELECT v AS w FROM (SELECT DISTINCT ville AS v FROM C) s", {L"w"}, "10;20;30", false},
      {L"SELECT b AS a, a AS b FROM (SELECT DISTINCT id AS a, nom AS b FROM C WHERE id < 3) s", {L"a", L"b"},
       "abel,1;abner,2", false},
      {L"SELECT v FROM (SELECT ville AS v, COUNT(*) AS n FROM C GROUP BY ville) s WHERE n > 1", {L"v"}, "10;20",
       false},
      // A grouping over a merged sub-query, a union whose head reads one.
      {L"SELECT v, COUNT(*) AS n FROM (SELECT ville AS v FROM C WHERE id > 1) s GROUP BY v HAVING COUNT(*) > 1",
       {L"v", L"n"}, "20,2", false},
      {L"SELECT v, MAX(i) AS m FROM (SELECT ville AS v, id AS i FROM C) s GROUP BY v", {L"v", L"m"},
       "10,3;20,5;30,4", false},
      {L"SELECT MAX(a) AS m FROM (SELECT id AS a FROM C WHERE ville = 20) s", {L"m"}, "5", false},
      {L"SELECT MIN(a) AS m FROM (SELECT id AS a FROM C WHERE ville = 99) s", {L"m"}, "NULL", false},
      {L"SELECT a FROM (SELECT id AS a FROM C WHERE id < 3) s UNION SELECT num FROM K WHERE num > 104", {L"a"},
       "1;105;2", false},
      {L"SELECT a FROM (SELECT id AS a FROM C WHERE id < 3 UNION SELECT num FROM K WHERE num > 104) s", {L"a"},
       "1;105;2", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A correlated sub-query of an aggregate gives each enclosing row its own
// value, also when the row repeats the value of the row before it (the
// orders of one client follow each other), and an EXISTS under an OR is
// tested for each record.
TEST_F(CRequeteManagerVersionsTest, CorrelatedAggregatesAndExistsUnderAnOr) {
  const STCas tab[] = {
      {L"SELECT num FROM K WHERE K.montant > (SELECT MIN(L.montant) FROM K L WHERE L.client = K.client)", {L"num"},
       "101;104;105", false},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND K.montant > (SELECT MIN(L.montant) FROM K L WHERE "
       L"L.client = K.client)",
       {L"id", L"num"}, "1,101;3,104;3,105", false},
      {L"SELECT num FROM K WHERE montant = (SELECT MAX(L.montant) FROM K L WHERE L.client = K.client)", {L"num"},
       "101;102;105", false},
      {L"SELECT C.id, K.num FROM C INNER JOIN K ON C.id = K.client WHERE K.montant >= (SELECT MAX(L.montant) FROM K L "
       L"WHERE L.client = K.client)",
       {L"id", L"num"}, "1,101;2,102;3,105", false},
      {L"SELECT num, (SELECT MIN(L.montant) FROM K L WHERE L.client = K.client) AS m FROM K", {L"num", L"m"},
       "100,5;101,5;102,11;103,1;104,1;105,1", false},
      {L"SELECT num, (SELECT COUNT(*) FROM K L WHERE L.client = K.client) AS n FROM K WHERE num > 101",
       {L"num", L"n"}, "102,1;103,3;104,3;105,3", false},
      {L"SELECT id FROM C WHERE (SELECT COUNT(*) FROM K WHERE K.client = C.id) = 0", {L"id"}, "4;5", false},
      {L"SELECT id FROM C WHERE (SELECT SUM(montant) FROM K WHERE K.client = C.id) > 8", {L"id"}, "1;2", false},
      {L"SELECT id FROM C WHERE (SELECT AVG(montant) FROM K WHERE K.client = C.id) < 3", {L"id"}, "3", false},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND C.id >= 2 AND K.montant >= (SELECT MAX(L.montant) "
       L"FROM K L WHERE L.client = K.client)",
       {L"id", L"num"}, "2,102;3,105", false},
      // Each other order of the client is below this one (client 2's
      // single order, compared with no value, is left out by the filter).
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND C.id <> 2 AND K.montant > ALL (SELECT L.montant "
       L"FROM K L WHERE L.client = C.id AND L.num <> K.num)",
       {L"id", L"num"}, "1,101;3,105", false},
      {L"SELECT num FROM K WHERE client <> 2 AND montant > ALL (SELECT L.montant FROM K L WHERE L.client = K.client "
       L"AND L.num <> K.num)",
       {L"num"}, "101;105", false},
      {L"SELECT id FROM C WHERE id = 5 OR EXISTS (SELECT num FROM K WHERE K.client = C.id)", {L"id"}, "1;2;3;5",
       false},
      {L"SELECT id FROM C WHERE ville = 30 OR NOT EXISTS (SELECT num FROM K WHERE K.client = C.id AND K.montant > 4)",
       {L"id"}, "3;4;5", false},
      {L"SELECT num FROM K WHERE num = 105 OR NOT EXISTS (SELECT L.num FROM K L WHERE L.client = K.client AND "
       L"L.num <> K.num)",
       {L"num"}, "102;105", false},
      {L"SELECT id FROM C WHERE EXISTS (SELECT num FROM K WHERE K.client = C.id AND K.montant > 10) OR EXISTS "
       L"(SELECT num FROM K WHERE K.client = C.id AND K.montant < 2)",
       {L"id"}, "2;3", false},
      // An OR over two tables with a sub-query under it: one condition,
      // tested once both records are there.
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND (K.num = 101 OR EXISTS (SELECT L.num FROM K L WHERE "
       L"L.client = C.id AND L.montant > 10))",
       {L"id", L"num"}, "1,101;2,102", false},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND (K.num = 101 OR EXISTS (SELECT L.num FROM K L WHERE "
       L"L.client = K.client AND L.montant > 10))",
       {L"id", L"num"}, "1,101;2,102", false},
      {L"SELECT C.id, K.num FROM C INNER JOIN K ON C.id = K.client WHERE K.num = 101 OR EXISTS (SELECT L.num FROM K L "
       L"WHERE L.client = C.id AND L.montant > 10)",
       {L"id", L"num"}, "1,101;2,102", false},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND (K.num = 103 OR K.montant = (SELECT MAX(L.montant) FROM "
       L"K L WHERE L.client = K.client))",
       {L"id", L"num"}, "1,101;2,102;3,103;3,105", false},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND (K.num = 101 OR K.num IN (SELECT L.num FROM K L WHERE "
       L"L.client = C.id AND L.montant > 10))",
       {L"id", L"num"}, "1,101;2,102", false},
      // Client 2's single order is compared with no value: ALL holds.
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND (K.num = 999 OR K.montant > ALL (SELECT L.montant FROM "
       L"K L WHERE L.client = K.client AND L.num <> K.num))",
       {L"id", L"num"}, "1,101;2,102;3,105", false},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND (K.num = 101 OR K.montant >= ALL (SELECT L.montant FROM "
       L"K L WHERE L.client = C.id))",
       {L"id", L"num"}, "1,101;2,102;3,105", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteManagerVersionsTest, AKeyLookupReadsFewerRecordsThanTheTable) {
  // The engine's count of records read, through its exported entry.
  void* h = dlopen(VJ_QB_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto pfn = reinterpret_cast<PFN_nGetNbEnregistrementsLus>(dlsym(h, kEXPORT_NB_ENREGISTREMENTS_LUS));
  dlclose(h);  // the shop keeps the library loaded
  ASSERT_NE(pfn, nullptr);
  const auto nLus = [&](const wchar_t* psz) -> u64 {
    const u64 n = pfn();
    EXPECT_EQ(sLance(psz), "");
    if (m_piResultat != nullptr) sLignes({L"nom"});
    return pfn() - n;
  };
  for (eOptimizerVersion e : kVERSIONS) {
    m_eVersion = e;
    SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e));
    const u64 nCle = nLus(L"SELECT nom FROM C WHERE id = 3");
    const u64 nTable = nLus(L"SELECT nom FROM C");
    EXPECT_GT(nCle, 0u);
    EXPECT_LT(nCle, nTable);
  }
}

// A join on the lead of a composite key (C.ville leads vn) reads the other
// table first and finds its partners through that key: the rules take the
// lead for a key of its table, as they take a key.
TEST_F(CRequeteManagerVersionsTest, TheRulesJoinTheLeadOfACompositeKeyThroughItsKey) {
  void* h = dlopen(VJ_QB_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto pfn = reinterpret_cast<PFN_nGetNbEnregistrementsLus>(dlsym(h, kEXPORT_NB_ENREGISTREMENTS_LUS));
  dlclose(h);  // the shop keeps the library loaded
  ASSERT_NE(pfn, nullptr);
  for (const wchar_t* psz : {L"SELECT C.id AS x, K.num AS y FROM C, K WHERE C.ville = K.montant + 9",
                             L"SELECT C.id AS x, K.num AS y FROM K, C WHERE K.montant + 9 = C.ville"}) {
    for (eOptimizerVersion e : {eOptimiseurAncien, eOptimiseurAncienSansLiaison}) {
      m_eVersion = e;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e));
      const u64 n = pfn();
      ASSERT_EQ(sLance(psz), "");
      EXPECT_EQ(sLignesTriees({L"x", L"y"}), "1,103;2,102;3,103;5,102");
      // K's six orders, each finding C's clients of its town through vn
      // (32 records read in all, the result's own reads among them);
      // without the key, C's five clients read again for each order (74).
      EXPECT_LT(pfn() - n, 48u);
    }
  }
}

TEST_F(CRequeteManagerVersionsTest, AnOrAcrossTablesSplitsTheStatementIntoUnionMembers) {
  m_eVersion = eOptimiseurAncien;
  ASSERT_EQ(sLance(L"SELECT K.num FROM C, K WHERE C.id = K.client AND (C.id = 1 OR K.num = 102)"), "");
  // One branch per product of the rules, the statement the first.
  ASSERT_EQ(m_pclSelect->nGetNbUnion(), 1);
  EXPECT_TRUE(m_pclSelect->bUnionImplicite());
  CXYString<wchar_t> sTete, sMembre;
  ASSERT_TRUE(m_pclSelect->bGetSQL_WHERE(&sTete));
  ASSERT_TRUE(m_pclSelect->pclGetUnion(0)->bGetSQL_WHERE(&sMembre));
  EXPECT_STREQ(sTete.pszGet(), L"\r\nWHERE ( ( C.id = 1 ) AND ( C.id = K.client ) ) ");
  EXPECT_STREQ(sMembre.pszGet(), L"\r\nWHERE ( ( K.num = 102 ) AND ( C.id = K.client ) ) ");
  EXPECT_NE(m_pclSelect->pclGetUnion(0)->piGetDataAccess(), nullptr);
  // Beside UNION members of its own the statement is refused.
  EXPECT_NE(sLance(L"SELECT K.num FROM C, K WHERE C.id = 1 OR K.num = 102 UNION SELECT num FROM K").find("OR across"),
            std::string::npos);
}

// The rule-based optimiser's split into an implicit union: the union,
// which removes the rows two branches share by their records, gives each
// row once, also when its rows are browsed again from the first.
TEST_F(CRequeteManagerVersionsTest, AnOrAcrossTablesGivesTheRowsOfEitherSideOnce) {
  const STCas tab[] = {
      {L"SELECT K.num FROM C, K WHERE C.id = K.client AND (C.id = 1 OR K.num = 102)", {L"num"}, "100;101;102", false},
      // A row both branches give comes once.
      {L"SELECT K.num FROM C, K WHERE C.id = K.client AND (C.id = 1 OR K.num = 101)", {L"num"}, "100;101", false},
      {L"SELECT K.num FROM C, K WHERE C.id = K.client AND (C.id = 3 OR K.num = 100)", {L"num"}, "100;103;104;105",
       false},
  };
  for (const STCas& st : tab) Verifie(st, {eOptimiseurAncien, eOptimiseurAncienSansLiaison});
}

// A full join's ON test of a text of the left side, LIKE, reads the second
// access the rows of the right side without partner are looked for in.
TEST_F(CRequeteManagerVersionsTest, AFullJoinsLikeOfTheLeftSideReadsItsSecondAccess) {
  const STCas st = {L"SELECT C.id AS i, K.num AS j FROM C FULL JOIN K ON K.client = C.id AND C.nom LIKE 'ab%'",
                    {L"i", L"j"},
                    "1,100;1,101;2,102;3,NULL;4,NULL;5,NULL;NULL,103;NULL,104;NULL,105",
                    false};
  Verifie(st);
}

// An OR across tables, under every version: the cost-based planner joins
// the tables directly, and the inner table's filter reads one range per
// branch, each through its own key, checks every record and gives a record
// of both ranges once.
TEST_F(CRequeteManagerVersionsTest, AnOrAcrossTablesUnderTheCostBasedPlanner) {
  const STCas tab[] = {
      {L"SELECT K.num FROM C, K WHERE C.id = K.client AND (C.id = 1 OR K.num = 102)", {L"num"}, "100;101;102", false},
      {L"SELECT K.num FROM C, K WHERE C.id = K.client AND (C.id = 3 OR K.num = 100)", {L"num"}, "100;103;104;105",
       false},
      {L"SELECT K.num FROM C, K WHERE C.id = K.client AND (C.id = 1 OR K.num = 101)", {L"num"}, "100;101", false},
      {L"SELECT K.num FROM C INNER JOIN K ON C.id = K.client WHERE C.ville = 20 OR K.montant = 1", {L"num"},
       "102;103", false},
      // Two ranges of the inner table through two keys: a record met
      // after the first range's end is read through the second one's key,
      // each once.
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND (K.num = 101 OR K.montant >= 3)", {L"id", L"num"},
       "1,100;1,101;2,102;3,105", false},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND (K.num = 103 OR K.montant >= 4)", {L"id", L"num"},
       "1,100;1,101;2,102;3,103;3,105", false},
  };
  for (const STCas& st : tab) Verifie(st);
}


// Mixed numeric types: a literal compared with an integer item takes the
// item's type, but one with a fraction keeps it, in the record check as in
// the key's bounds, which then include the truncated value.
TEST_F(CRequeteManagerVersionsTest, ComparisonsOfMixedNumericTypes) {
  const STCas tab[] = {
      {L"SELECT id FROM C WHERE ville = 10.0", {L"id"}, "1;3", false},
      {L"SELECT id FROM C WHERE ville IN (10, 30)", {L"id"}, "1;3;4", false},
      {L"SELECT id FROM C WHERE ville BETWEEN 15 AND 30", {L"id"}, "2;4;5", false},
      {L"SELECT id FROM C WHERE ville = 10 OR ville = 30", {L"id"}, "1;3;4", false},
      {L"SELECT K.num FROM C, K WHERE C.id = K.client AND C.ville = 10", {L"num"}, "100;101;103;104;105", false},
      {L"SELECT num FROM K WHERE montant >= 4.5", {L"num"}, "100;101;102", false},
      {L"SELECT num FROM K WHERE montant < 1.5", {L"num"}, "103", false},
      {L"SELECT num FROM K WHERE montant = 5.0", {L"num"}, "100", false},
      {L"SELECT num FROM K WHERE client < 1.5", {L"num"}, "100;101", false},
      {L"SELECT num FROM K WHERE client > 1.5 AND client < 3", {L"num"}, "102", false},
      {L"SELECT num FROM K WHERE client > -1.5 AND client < 1.01", {L"num"}, "100;101", false},
      {L"SELECT num FROM K WHERE num > 104.5", {L"num"}, "105", false},
      {L"SELECT num FROM K WHERE num <= 101.5", {L"num"}, "100;101", false},
      {L"SELECT num FROM K WHERE num = 101.5", {L"num"}, "", false},
      {L"SELECT num FROM K WHERE montant * 1.5 > 10", {L"num"}, "101;102", false},
      {L"SELECT num FROM K WHERE client BETWEEN 1.5 AND 2.5", {L"num"}, "102", false},
      {L"SELECT num FROM K WHERE montant BETWEEN 1.5 AND 4.5", {L"num"}, "104;105", false},
      {L"SELECT num FROM K WHERE client IN (1.5, 2)", {L"num"}, "102", false},
      {L"SELECT num FROM K WHERE montant IN (5.0, 7.5)", {L"num"}, "100", false},
      {L"SELECT K.num FROM C, K WHERE C.id = K.client AND K.montant > 4.5 AND C.ville < 15.5", {L"num"}, "100;101",
       false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// One table under two names joined on ville, a plain item that leads
// the composite key vn: the inner name reads vn's range of each outer
// record's town, not of the first one's (towns 10, 20, 10, 30, 20 in key
// order), whatever the join's kind and however its condition is written.
TEST_F(CRequeteManagerVersionsTest, ASelfJoinOnTheLeadOfACompositeKeyFollowsEachOuterRecord) {
  const STCas tab[] = {
      {L"SELECT a.id AS x, b.id AS y FROM C a LEFT JOIN C b USING (ville) WHERE a.id > 3", {L"x", L"y"},
       "4,4;5,2;5,5", false},
      {L"SELECT a.id AS x, b.id AS y FROM C a LEFT JOIN C b ON a.ville = b.ville WHERE a.id > 3", {L"x", L"y"},
       "4,4;5,2;5,5", false},
      {L"SELECT a.id AS x, b.id AS y FROM C a LEFT JOIN C b USING (ville)", {L"x", L"y"},
       "1,1;1,3;2,2;2,5;3,1;3,3;4,4;5,2;5,5", false},
      {L"SELECT a.id AS x, b.id AS y FROM C a INNER JOIN C b USING (ville) WHERE a.id > 3", {L"x", L"y"},
       "4,4;5,2;5,5", false},
      {L"SELECT a.id AS x, b.id AS y FROM C a, C b WHERE b.ville = a.ville", {L"x", L"y"},
       "1,1;1,3;2,2;2,5;3,1;3,3;4,4;5,2;5,5", false},
      // The outer side's value computed: towns lower than the one before.
      {L"SELECT a.id AS x, b.id AS y FROM C a, C b WHERE a.ville + 0 = b.ville", {L"x", L"y"},
       "1,1;1,3;2,2;2,5;3,1;3,3;4,4;5,2;5,5", false},
      {L"SELECT a.id AS x, b.id AS y FROM C a, C b WHERE a.ville + 10 = b.ville", {L"x", L"y"},
       "1,2;1,5;2,4;3,2;3,5;5,4", false},
      {L"SELECT a.id AS x, b.id AS y FROM C a, C b WHERE b.ville = a.ville * 2 - 10", {L"x", L"y"},
       "1,1;1,3;2,4;3,1;3,3;5,4", false},
      // The whole composite key compared: each client its own partner.
      {L"SELECT a.id AS x, b.id AS y FROM C a, C b WHERE a.vn = b.vn", {L"x", L"y"}, "1,1;2,2;3,3;4,4;5,5",
       false},
      {L"SELECT a.id AS x, b.id AS y FROM C a RIGHT JOIN C b USING (ville) WHERE b.id > 3", {L"x", L"y"},
       "2,5;4,4;5,5", false},
      {L"SELECT a.id AS x, b.id AS y FROM C a FULL OUTER JOIN C b USING (ville) WHERE a.id > 3", {L"x", L"y"},
       "4,4;5,2;5,5", false},
      // Rows without partner among them.
      {L"SELECT a.id AS x, b.id AS y FROM C a LEFT JOIN C b ON a.ville = b.ville AND b.id > a.id", {L"x", L"y"},
       "1,3;2,5;3,NULL;4,NULL;5,NULL", false},
      // On a key of the inner name: the unique id, the text key nom.
      {L"SELECT a.id AS x, b.id AS y FROM C a LEFT JOIN C b USING (id) WHERE a.id > 3", {L"x", L"y"}, "4,4;5,5",
       false},
      {L"SELECT a.id AS x, b.nom AS y FROM C a LEFT JOIN C b ON b.id = a.id WHERE a.ville = 20", {L"x", L"y"},
       "2,abner;5,abby", false},
      {L"SELECT a.id AS x, b.id AS y FROM C a LEFT JOIN C b USING (nom) WHERE a.ville = 20", {L"x", L"y"},
       "2,2;5,5", false},
  };
  for (const STCas& st : tab) Verifie(st);
  // The same statement once more, parsed and run anew.
  Verifie(tab[0]);
}

// The town compared is null where an outer join found no partner (clients
// 3 to 5 have no client id + 3): such a record reads no partner on vn, and
// those after it read their own town's range again.
TEST_F(CRequeteManagerVersionsTest, ASelfJoinOnACompositeKeysLeadThroughNullValues) {
  const STCas tab[] = {
      {L"SELECT a.id AS x, d.id AS y FROM C a LEFT JOIN C b ON b.id = a.id + 3 LEFT JOIN C d ON d.ville = b.ville",
       {L"x", L"y"}, "1,4;2,2;2,5;3,NULL;4,NULL;5,NULL", false},
      {L"SELECT a.id AS x, d.id AS y FROM C a LEFT JOIN C b ON b.id = a.id + 3 LEFT JOIN C d ON d.ville = b.ville "
       L"WHERE a.id > 1",
       {L"x", L"y"}, "2,2;2,5;3,NULL;4,NULL;5,NULL", false},
      {L"SELECT a.id AS x, b.id AS y FROM C a LEFT JOIN C b ON b.ville = a.ville + 10", {L"x", L"y"},
       "1,2;1,5;2,4;3,2;3,5;4,NULL;5,4", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteManagerVersionsTest, InnerJoinAfterOuterJoin) {
  const STCas tab[] = {
      // An inner join whose ON reads the side an outer join extends with
      // nulls drops the rows without partner (no town matches a null).
      {L"SELECT a.id AS x, d.id AS y FROM C a LEFT JOIN C b ON b.id = a.id + 3 INNER JOIN C d ON d.ville = b.ville",
       {L"x", L"y"}, "1,4;2,2;2,5", false},
      {L"SELECT b.id AS x, d.id AS y FROM C a RIGHT JOIN C b ON a.id = b.id + 3 INNER JOIN C d ON d.ville = a.ville",
       {L"x", L"y"}, "1,4;2,2;2,5", false},
      // A second outer join keeps them.
      {L"SELECT a.id AS x, d.id AS y FROM C a LEFT JOIN C b ON b.id = a.id + 3 LEFT JOIN C d ON d.ville = b.ville",
       {L"x", L"y"}, "1,4;2,2;2,5;3,NULL;4,NULL;5,NULL", false},
      // So does an inner join on the outer table.
      {L"SELECT a.id AS x, b.id AS y, d.id AS z FROM C a LEFT JOIN C b ON b.id = a.id + 3 "
       L"INNER JOIN C d ON d.ville = a.ville",
       {L"x", L"y", L"z"}, "1,4,1;1,4,3;2,5,2;2,5,5;3,NULL,1;3,NULL,3;4,NULL,4;5,NULL,2;5,NULL,5", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Tables with NULLs and repeated values: T(id key, a key, b, s text key)
// and U(k key, ref key, v, w text), a and b holding the same values, the
// one through a key, the other not.
const std::string kANALYSE_NULS =
    "analyse E generation=1\n"
    "table T id=1 guid=G1 abr=T physique=t typebase=100 flag=0x8000000\n"
    "rubrique T id id=11 type=5 taille=4 cle=1\n"
    "rubrique T a id=12 type=5 taille=4 cle=2\n"
    "rubrique T b id=13 type=5 taille=4\n"
    "rubrique T s id=14 type=2 taille=20 cle=2\n"
    "table U id=2 guid=G2 abr=U physique=u typebase=100 flag=0x8000000\n"
    "rubrique U k id=21 type=5 taille=4 cle=1\n"
    "rubrique U ref id=22 type=5 taille=4 cle=2\n"
    "rubrique U v id=23 type=5 taille=4\n"
    "rubrique U w id=24 type=2 taille=20\n";

struct STLigneT {
  int nId, nA;
  const wchar_t* pszS;
};
// T: a (and b) 1, 2, NULL, 2, 3, NULL, 1, 5, 4; s with an empty text and
// a NULL.
const STLigneT kLIGNES_T[] = {{1, 1, L"abc"}, {2, 2, L"abd"}, {3, kNUL, nullptr}, {4, 2, L"Abe"}, {5, 3, L"b_c"},
                              {6, kNUL, L"ab%x"}, {7, 1, L"xab"}, {8, 5, L"abc"}, {9, 4, L""}};
struct STLigneU {
  int nK, nRef, nV;
  const wchar_t* pszW;
};
// U: ref 1, 1, 2, NULL, 9, 3, 2; v 100, NULL, 200, 300, NULL, 100, 200.
const STLigneU kLIGNES_U[] = {{10, 1, 100, L"p"},  {11, 1, kNUL, L"q"}, {12, 2, 200, L"p"}, {13, kNUL, 300, L"r"},
                              {14, 9, kNUL, nullptr}, {15, 3, 100, L"p"}, {16, 2, 200, L"p"}};

class CRequeteManagerVersionsNulsTest : public CRequeteManagerVersionsTest {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE_NULS; }
  void Ecrit() override {
    std::vector<std::vector<CAny>> tabLignes;
    for (const STLigneT& st : kLIGNES_T)
      tabLignes.push_back({Entier(st.nId), Entier(st.nA), Entier(st.nA), Texte(st.pszS)});
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"T", {L"id", L"a", L"b", L"s"}, tabLignes));
    tabLignes.clear();
    for (const STLigneU& st : kLIGNES_U)
      tabLignes.push_back({Entier(st.nK), Entier(st.nRef), Entier(st.nV), Texte(st.pszW)});
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"U", {L"k", L"ref", L"v", L"w"}, tabLignes));
  }
};

// NOT over a comparison with a sub-query is the opposite comparison, ALL
// and ANY exchanged, over the same sub-query: NOT (a IN s) is a NOT IN s,
// not a IN of the sub-query's rows that fail its own condition.
TEST_F(CRequeteManagerVersionsNulsTest, NotOverASubQueryComparisonNegatesTheComparison) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE NOT (a IN (SELECT ref FROM U WHERE v = 200))", {L"id"}, "1;5;7;8;9", false},
      {L"SELECT id FROM T WHERE NOT (b IN (SELECT ref FROM U WHERE v = 200))", {L"id"}, "1;5;7;8;9", false},
      {L"SELECT id FROM T WHERE NOT (id IN (SELECT k - 10 FROM U WHERE v = 200))", {L"id"}, "1;3;4;5;7;8;9", false},
      {L"SELECT id FROM T WHERE NOT (a IN (SELECT ref FROM U WHERE v = 100))", {L"id"}, "2;4;8;9", false},
      {L"SELECT id FROM T WHERE NOT (a > ANY (SELECT ref FROM U WHERE v = 100))", {L"id"}, "1;7", false},
      {L"SELECT id FROM T WHERE NOT (a = (SELECT ref FROM U WHERE k = 12))", {L"id"}, "1;5;7;8;9", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// IN and NOT IN of a sub-query in three states: a NULL among the values
// leaves a value not found unknown (no row), a NULL found for the empty
// text its key stores is no match, and over no row NOT IN and ALL hold for
// every value, a NULL one too.
TEST_F(CRequeteManagerVersionsNulsTest, InAndNotInOfASubQueryWithNullsOrNoRow) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE a IN (SELECT ref FROM U)", {L"id"}, "1;2;4;5;7", false},
      {L"SELECT id FROM T WHERE a NOT IN (SELECT ref FROM U)", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE b NOT IN (SELECT ref FROM U)", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE id NOT IN (SELECT ref FROM U)", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE a NOT IN (SELECT ref FROM U WHERE ref IS NOT NULL)", {L"id"}, "8;9", false},
      {L"SELECT id FROM T WHERE NOT (a IN (SELECT ref FROM U))", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE s IN (SELECT w FROM U)", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE s IN (SELECT w FROM U WHERE k = 14)", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE s NOT IN (SELECT w FROM U WHERE w IS NOT NULL)", {L"id"}, "1;2;4;5;6;7;8;9", false},
      {L"SELECT id FROM T WHERE a NOT IN (SELECT ref FROM U WHERE k > 100)", {L"id"}, "1;2;3;4;5;6;7;8;9", false},
      {L"SELECT id FROM T WHERE a > ALL (SELECT ref FROM U WHERE k > 100)", {L"id"}, "1;2;3;4;5;6;7;8;9", false},
      {L"SELECT id FROM T WHERE a > ANY (SELECT ref FROM U WHERE k > 100)", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE a IN (SELECT ref FROM U WHERE k > 100)", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE a IN (SELECT ref FROM U WHERE U.v > T.id * 30)", {L"id"}, "1;2;4", false},
      {L"SELECT id FROM T WHERE a NOT IN (SELECT ref FROM U WHERE U.ref > T.id)", {L"id"}, "1;2;4;5;7;8;9", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A sub-query's values holding a NULL beside a zero, which the view's
// key stores alike (ref - 2 over k > 12: NULL, 7, 1, 0 in that order;
// a - 1: 0, 1, NULL, 1, 2, NULL, 0, 4, 3): the NULL still leaves a value
// not found unknown, the zero is still a value compared, found or least.
TEST_F(CRequeteManagerVersionsNulsTest, ASubQuerysNullBesideAZeroIsBothANullAndAZero) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE id NOT IN (SELECT a - 1 FROM T)", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE id IN (SELECT a - 1 FROM T)", {L"id"}, "1;2;3;4", false},
      {L"SELECT id FROM T WHERE a > ANY (SELECT ref - 2 FROM U WHERE k > 12)", {L"id"}, "1;2;4;5;7;8;9", false},
      {L"SELECT id FROM T WHERE a - 1 >= ANY (SELECT ref - 2 FROM U WHERE k > 12)", {L"id"}, "1;2;4;5;7;8;9", false},
      {L"SELECT id FROM T WHERE a - 2 >= ANY (SELECT ref - 2 FROM U WHERE k > 12)", {L"id"}, "2;4;5;8;9", false},
      {L"SELECT id FROM T WHERE a - 2 IN (SELECT ref - 2 FROM U WHERE k > 12)", {L"id"}, "2;4;5", false},
      {L"SELECT id FROM T WHERE NOT (a <= ALL (SELECT ref - 2 FROM U WHERE k > 12))", {L"id"}, "1;2;4;5;7;8;9", false},
      {L"SELECT id FROM T WHERE a - 1 > ALL (SELECT ref - 2 FROM U WHERE k > 14)", {L"id"}, "5;8;9", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// The same over a key holding a NULL before a zero (V.x: 1, NULL, 3, 3,
// 0, NULL): the search of the zero finds the NULL first.
const std::string kANALYSE_ZERO =
    "analyse E generation=1\n"
    "table V id=1 guid=G1 abr=V physique=v typebase=100 flag=0x8000000\n"
    "rubrique V n id=11 type=5 taille=4 cle=1\n"
    "rubrique V x id=12 type=5 taille=4 cle=2\n";

class CRequeteManagerVersionsZeroTest : public CRequeteManagerVersionsTest {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE_ZERO; }
  void Ecrit() override {
    ASSERT_NO_FATAL_FAILURE(
        EcritTable(L"V", {L"n", L"x"}, {{20, 1}, {21, kNUL}, {22, 3}, {23, 3}, {24, 0}, {25, kNUL}}));
  }
};

TEST_F(CRequeteManagerVersionsZeroTest, AKeysNullBeforeAZeroHidesNoZero) {
  const STCas tab[] = {
      {L"SELECT n FROM V WHERE x >= ANY (SELECT x FROM V)", {L"n"}, "20;22;23;24", false},
      {L"SELECT n FROM V WHERE x >= ANY (SELECT x FROM V W WHERE W.n > 20)", {L"n"}, "20;22;23;24", false},
      {L"SELECT n FROM V WHERE x > ANY (SELECT x FROM V W WHERE W.n > 20)", {L"n"}, "20;22;23", false},
      {L"SELECT n FROM V WHERE x IN (SELECT x FROM V W WHERE W.n > 20)", {L"n"}, "22;23;24", false},
      {L"SELECT n FROM V WHERE NOT (x < ALL (SELECT x FROM V W WHERE W.n <> 22))", {L"n"}, "20;22;23;24", false},
      {L"SELECT n FROM V WHERE x NOT IN (SELECT x FROM V W WHERE W.n > 23)", {L"n"}, "", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A column two levels up names the outer statement's entry written with
// that name, not the entry of the statement between that renames the same
// table (T V between T and the sub-query reading T.a).
TEST_F(CRequeteManagerVersionsNulsTest, AColumnTwoLevelsUpPassesOverARenamedEntryOfItsTable) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE EXISTS (SELECT V.id FROM T V WHERE EXISTS (SELECT k FROM U WHERE U.ref = T.a))",
       {L"id"}, "1;2;4;5;7", false},
      {L"SELECT id FROM T WHERE NOT EXISTS (SELECT V.id FROM T V WHERE EXISTS (SELECT k FROM U WHERE U.ref = T.a))",
       {L"id"}, "3;6;8;9", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT V.id FROM T V WHERE V.id = 1 AND EXISTS (SELECT k FROM U WHERE T.a > "
       L"U.ref))",
       {L"id"}, "2;4;5;8;9", false},
      {L"SELECT id FROM T WHERE NOT EXISTS (SELECT V.id FROM T V WHERE EXISTS (SELECT k FROM U WHERE T.a IS NOT "
       L"NULL))",
       {L"id"}, "3;6", false},
      {L"SELECT id FROM T WHERE id IN (SELECT V.id FROM T V WHERE EXISTS (SELECT k FROM U WHERE U.k = T.id + 9))",
       {L"id"}, "1;2;3;4;5;6;7", false},
      {L"SELECT id FROM T WHERE a IN (SELECT V.a FROM T V WHERE V.id > 3 AND EXISTS (SELECT k FROM U WHERE U.ref = "
       L"T.a AND U.v > 100))",
       {L"id"}, "2;4", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A NOT IN list of more gaps than the table's records is no range: when
// it was the only bound of one disjunct, that disjunct still reads every
// record (and so does the view executed again).
TEST_F(CRequeteManagerVersionsNulsTest, ADisjunctWhoseOnlyBoundIsADroppedInListReadsEveryRecord) {
  const STCas tab[] = {
      {L"SELECT k FROM U WHERE (v = 300 OR ref > 20) AND k NOT IN (2, 5, 7)", {L"k"}, "13", false},
      {L"SELECT k FROM U WHERE (v IS NULL OR ref = 9) AND k NOT IN (2, 5, 7)", {L"k"}, "11;14", false},
      {L"SELECT k FROM U WHERE (v = 300 OR ref > 2) AND k NOT IN (2, 5, 14)", {L"k"}, "13;15", false},
      {L"SELECT k FROM U WHERE k NOT IN (200, 4, 5) OR ref IN (12)", {L"k"}, "10;11;12;13;14;15;16", false},
      {L"SELECT id FROM T WHERE (s = 'abd' OR a > 4) AND id NOT IN (20, 30, 40, 50)", {L"id"}, "2;8", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// In a sub-query over the enclosing statement's own table under another
// alias, a column of the enclosing row is a value, no bound of the
// sub-query's keys: an OR of it with a key's comparison reads every record.
TEST_F(CRequeteManagerVersionsNulsTest, AnEnclosingColumnOfTheSameTableBoundsNoKeyOfTheSubQuery) {
  const STCas tab[] = {
      {L"SELECT k FROM U WHERE EXISTS (SELECT V.k FROM U V WHERE U.k > 12 OR V.ref = 99)", {L"k"}, "13;14;15;16", false},
      {L"SELECT k FROM U WHERE NOT EXISTS (SELECT V.k FROM U V WHERE U.k > 12 OR V.k = 99)", {L"k"}, "10;11;12", false},
      {L"SELECT k FROM U WHERE v IN (SELECT V.v FROM U V WHERE U.v > 0 OR V.ref = 99)", {L"k"}, "10;12;13;15;16",
       false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT V.id FROM T V WHERE T.a > 3 OR V.a = 99)", {L"id"}, "8;9", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Two sub-queries of other texts are other conditions: an OR of equalities
// with two scalar sub-queries on one key keeps both values, and EXISTS
// beside NOT EXISTS of one sub-query is no repeated condition.
TEST_F(CRequeteManagerVersionsNulsTest, SubQueriesOfOtherTextsAreOtherConditions) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE a = (SELECT ref FROM U WHERE k = 12) OR a = (SELECT ref FROM U WHERE k = 15)", {L"id"},
       "2;4;5", false},
      {L"SELECT id FROM T WHERE a = (SELECT ref FROM U WHERE k = 15) OR a = (SELECT ref FROM U WHERE k = 12)", {L"id"},
       "2;4;5", false},
      {L"SELECT id FROM T WHERE a = (SELECT MIN(ref) FROM U WHERE k = 12) OR a = (SELECT MIN(ref) FROM U V WHERE "
       L"V.k = 15)",
       {L"id"}, "2;4;5", false},
      {L"SELECT id FROM T WHERE id = 1 OR a = (SELECT ref FROM U WHERE k = 12) OR a = (SELECT ref FROM U WHERE k = 15)",
       {L"id"}, "1;2;4;5", false},
      {L"SELECT id FROM T WHERE a = (SELECT ref FROM U WHERE k = 12) OR a = (SELECT ref FROM U WHERE k = 15) OR "
       L"a = (SELECT ref FROM U WHERE k = 14)",
       {L"id"}, "2;4;5", false},
      {L"SELECT id FROM T WHERE s = (SELECT w FROM U WHERE k = 11) OR s = (SELECT 'abd' FROM U WHERE k = 10)", {L"id"},
       "2", false},
      {L"SELECT id FROM T WHERE a = (SELECT ref FROM U WHERE k = 12) OR a = (SELECT ref FROM U WHERE k = 12)", {L"id"},
       "2;4", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT k FROM U WHERE U.ref = T.a) OR NOT EXISTS (SELECT k FROM U WHERE "
       L"U.ref = T.a)",
       {L"id"}, "1;2;3;4;5;6;7;8;9", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// IS NULL and IS NOT NULL of a value of no table of the statement (a
// scalar sub-query, an enclosing row's column in a correlated sub-query)
// hold for every table, and of a value of two tables join them, under the
// rules as under the planner.
TEST_F(CRequeteManagerVersionsNulsTest, IsNullOfAValueOfNoTableOrOfTwoTables) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE (SELECT v FROM U WHERE k = 99) IS NULL", {L"id"}, "1;2;3;4;5;6;7;8;9", false},
      {L"SELECT id FROM T WHERE (SELECT v FROM U WHERE k = 10) IS NULL", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE id > 7 AND (SELECT v FROM U WHERE k = 11) IS NULL", {L"id"}, "8;9", false},
      {L"SELECT id FROM T WHERE id > 7 OR (SELECT v FROM U WHERE k = 99) IS NOT NULL", {L"id"}, "8;9", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT k FROM U WHERE U.ref IS NULL AND T.a IS NULL)", {L"id"}, "3;6", false},
      {L"SELECT id FROM T WHERE NOT EXISTS (SELECT k FROM U WHERE T.s IS NOT NULL AND U.w = T.s)", {L"id"},
       "1;2;3;4;5;6;7;8;9", false},
      {L"SELECT T.id, U.k FROM T, U WHERE T.a = U.ref AND (T.b + U.v) IS NULL", {L"id", L"k"}, "1,11;7,11", false},
      {L"SELECT T.id, U.k FROM T INNER JOIN U ON T.a = U.ref WHERE (T.b + U.v) IS NOT NULL AND U.k > 12",
       {L"id", L"k"}, "2,16;4,16;5,15", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A comparison of a function of a key column (UPPER(s), LENGTH(s),
// MOD(a, 2), IFNULL(a, 7), SIN(a)...) with a value is no range of the
// key: every record of the key is tried, as without the key.
TEST_F(CRequeteManagerVersionsNulsTest, AFunctionOfAKeyColumnComparedWithAValueReadsEveryKeyValue) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE UPPER(s) = 'ABC'", {L"id"}, "1;8", false},
      {L"SELECT id FROM T WHERE 'ABE' = UPPER(s)", {L"id"}, "4", false},
      {L"SELECT id FROM T WHERE LOWER(s) = 'abe'", {L"id"}, "4", false},
      {L"SELECT id FROM T WHERE LENGTH(s) = 0", {L"id"}, "9", false},
      {L"SELECT id FROM T WHERE SUBSTRING(s, 2, 2) = 'bc'", {L"id"}, "1;8", false},
      {L"SELECT id FROM T WHERE s || 'z' = 'abcz'", {L"id"}, "1;8", false},
      {L"SELECT id FROM T WHERE MOD(a, 2) = 0", {L"id"}, "2;4;9", false},
      {L"SELECT id FROM T WHERE UPPER(s) = 'ABC' OR id = 2", {L"id"}, "1;2;8", false},
      {L"SELECT id FROM T WHERE IFNULL(a, 7) = 7", {L"id"}, "3;6", false},
      {L"SELECT id FROM T WHERE ISNULL(a, 7) > 4", {L"id"}, "3;6;8", false},
      {L"SELECT id FROM T WHERE SIN(a) < 0", {L"id"}, "8;9", false},
      {L"SELECT T.id, U.k FROM T, U WHERE IFNULL(T.a, 9) = U.ref AND U.k > 12", {L"id", L"k"},
       "2,16;3,14;4,16;5,15;6,14", false},
      // The key still serves a plain comparison beside it.
      {L"SELECT id FROM T WHERE s = 'abc' AND LENGTH(s) = 3", {L"id"}, "1;8", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Arithmetic over a null operand gives null: a null divisor as a null
// dividend (a divisor of 0 gives the real 0), and the null of a CASE
// without ELSE that matched nothing, which has no type of its own.
TEST_F(CRequeteManagerVersionsNulsTest, ArithmeticOverANullOperandGivesNull) {
  const STCas tab[] = {
      {L"SELECT id AS c1, -CASE WHEN a > 2 THEN a END AS c2 FROM T WHERE id < 6", {L"c1", L"c2"},
       "1,NULL;2,NULL;3,NULL;4,NULL;5,-3", false},
      {L"SELECT id AS c1, CASE WHEN a > 2 THEN a END - 1 AS c2 FROM T WHERE id < 6", {L"c1", L"c2"},
       "1,NULL;2,NULL;3,NULL;4,NULL;5,2", false},
      {L"SELECT id FROM T WHERE CASE WHEN a > 2 THEN a END - 1 IS NULL", {L"id"}, "1;2;3;4;6;7", false},
      {L"SELECT k AS c1, v / ref AS c2 FROM U WHERE k IN (12, 13, 14)", {L"c1", L"c2"}, "12,100;13,NULL;14,NULL",
       false},
      {L"SELECT k FROM U WHERE v / ref IS NULL", {L"k"}, "11;13;14", false},
      {L"SELECT k FROM U WHERE v / (ref - ref) = 0", {L"k"}, "10;12;15;16", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A range of the unique key read to its rows, its texts and numbers as
// the records hold them: both ends kept, the table's own ends, an empty
// range, an empty text beside a NULL one, a NULL number, and the
// residual conditions on the other items (LIKE ignores case, as SQLite's).
TEST_F(CRequeteManagerVersionsNulsTest, AKeyRangeReadsItsTextsNumbersAndNulls) {
  const STCas tab[] = {
      {L"SELECT id, s, a FROM T WHERE id BETWEEN 2 AND 6", {L"id", L"s", L"a"},
       "2,abd,2;3,NULL,NULL;4,Abe,2;5,b_c,3;6,ab%x,NULL", false},
      {L"SELECT id, s FROM T WHERE id BETWEEN 0 AND 1", {L"id", L"s"}, "1,abc", false},
      {L"SELECT id, s, a FROM T WHERE id BETWEEN 8 AND 100", {L"id", L"s", L"a"}, "8,abc,5;9,,4", false},
      {L"SELECT id, s FROM T WHERE id BETWEEN 7 AND 6", {L"id", L"s"}, "", false},
      {L"SELECT id, s FROM T WHERE id BETWEEN 20 AND 30", {L"id", L"s"}, "", false},
      {L"SELECT id, s FROM T WHERE id >= 3 AND id < 5", {L"id", L"s"}, "3,NULL;4,Abe", false},
      {L"SELECT id, s FROM T WHERE id BETWEEN 1 AND 9 AND b > 1", {L"id", L"s"}, "2,abd;4,Abe;5,b_c;8,abc;9,", false},
      {L"SELECT id, b FROM T WHERE id BETWEEN 1 AND 9 AND s LIKE 'ab%'", {L"id", L"b"}, "1,1;2,2;4,2;6,NULL;8,5", false},
      {L"SELECT id FROM T WHERE id BETWEEN 1 AND 9 AND s IS NULL", {L"id"}, "3", false},
      {L"SELECT id, s FROM T WHERE id BETWEEN 2 AND 9 AND s = ''", {L"id", L"s"}, "9,", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A comparison of an item without key with the literal NULL holds for no
// record (beside an OR, the other branch still gives its records): its
// bound has no value of the item's type to be converted to.
TEST_F(CRequeteManagerVersionsNulsTest, AComparisonWithNullOfAnItemWithoutKeyHoldsForNoRecord) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE b > NULL", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE b BETWEEN NULL AND 3", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE NOT (b = NULL)", {L"id"}, "", false},
      {L"SELECT k FROM U WHERE v <= NULL", {L"k"}, "", false},
      {L"SELECT k FROM U WHERE w = NULL OR k = 10", {L"k"}, "10", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// The WHERE condition reads a select-list alias of a computed entry as
// the entry's expression on each record.
TEST_F(CRequeteManagerVersionsNulsTest, AWhereConditionReadsTheAliasOfAComputedEntry) {
  const STCas tab[] = {
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE c2 > 4", {L"c1", L"c2"}, "8,6;9,5", false},
      {L"SELECT id AS c1, UPPER(s) AS c2 FROM T WHERE c2 = 'ABC'", {L"c1", L"c2"}, "1,ABC;8,ABC", false},
      {L"SELECT id AS c1, a * 2 AS c2 FROM T WHERE c2 IS NULL", {L"c1", L"c2"}, "3,NULL;6,NULL", false},
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE c2 = 3 OR id = 1", {L"c1", L"c2"}, "1,2;2,3;4,3", false},
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE c2 > 2 ORDER BY c2 DESC, c1", {L"c1", L"c2"},
       "8,6;9,5;5,4;2,3;4,3", true},
  };
  for (const STCas& st : tab) Verifie(st);
}

// The WHERE condition reads a select-list alias of a plain column as that
// column, a key's or not, alone or under an OR.
TEST_F(CRequeteManagerVersionsNulsTest, AWhereConditionReadsTheAliasOfAPlainColumn) {
  const STCas tab[] = {
      {L"SELECT id AS r FROM T WHERE r > 6", {L"r"}, "7;8;9", false},
      {L"SELECT id AS r, a AS q FROM T WHERE q = 2 OR r = 9", {L"r", L"q"}, "2,2;4,2;9,4", false},
      {L"SELECT id AS r FROM T WHERE r BETWEEN 2 AND 4", {L"r"}, "2;3;4", false},
      {L"SELECT id AS r, b AS q FROM T WHERE q = 1", {L"r", L"q"}, "1,1;7,1", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A FROM sub-query kept in a full join (its condition, its grouping) is
// read twice, for the pairs and for its rows without partner: the second
// read takes a new access over its rows.
TEST_F(CRequeteManagerVersionsNulsTest, AFromSubQueryKeptInAFullJoin) {
  const STCas tab[] = {
      {L"SELECT T.id, q.x FROM T FULL OUTER JOIN (SELECT k AS x, ref FROM U WHERE v IS NULL) q ON q.ref = T.a",
       {L"id", L"x"}, "1,11;2,NULL;3,NULL;4,NULL;5,NULL;6,NULL;7,11;8,NULL;9,NULL;NULL,14", false},
      {L"SELECT T.id, q.n FROM T FULL OUTER JOIN (SELECT ref, COUNT(*) AS n FROM U GROUP BY ref) q ON q.ref = T.a",
       {L"id", L"n"}, "1,2;2,2;3,NULL;4,2;5,1;6,NULL;7,2;8,NULL;9,NULL;NULL,1;NULL,1", false},
      {L"SELECT p.id, q.x FROM (SELECT id, a FROM T WHERE id < 5) p FULL OUTER JOIN (SELECT k AS x, ref FROM U "
       L"WHERE v IS NULL) q ON q.ref = p.a",
       {L"id", L"x"}, "1,11;2,NULL;3,NULL;4,NULL;NULL,14", false},
      {L"SELECT T.id, q.x FROM T FULL OUTER JOIN (SELECT k AS x, ref FROM U WHERE v IS NULL) q ON q.ref = T.a "
       L"WHERE T.id < 4 OR T.id IS NULL",
       {L"id", L"x"}, "1,11;2,NULL;3,NULL;NULL,14", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A union member's TOP keeps its first rows alone, which the union reads
// (the member's rows as its key gives them: k from 15, id from 5).
TEST_F(CRequeteManagerVersionsNulsTest, AUnionMembersTopKeepsItsFirstRows) {
  const STCas tab[] = {
      {L"SELECT a FROM T WHERE id = 9 UNION SELECT TOP 1 ref FROM U WHERE k > 14", {L"a"}, "3;4", false},
      {L"SELECT a FROM T WHERE id = 9 UNION ALL SELECT TOP 1 ref FROM U WHERE k > 14", {L"a"}, "3;4", false},
      {L"SELECT a FROM T WHERE id = 9 UNION SELECT TOP 2 a FROM T WHERE id > 4", {L"a"}, "3;4;NULL", false},
      {L"SELECT a FROM T WHERE id = 9 UNION SELECT DISTINCT TOP 1 ref FROM U WHERE k > 14", {L"a"}, "3;4", false},
      {L"SELECT a FROM T WHERE id = 9 UNION SELECT TOP 1 a FROM T WHERE id > 4 ORDER BY 1", {L"a"}, "3;4", true},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A correlated sub-query reads a column of the enclosing statement's FROM
// sub-query (merged or kept), in the condition and in the select list.
TEST_F(CRequeteManagerVersionsNulsTest, ACorrelatedSubQueryReadsAColumnOfAFromSubQuery) {
  const STCas tab[] = {
      {L"SELECT x FROM (SELECT a AS x FROM T WHERE id > 1) q WHERE EXISTS (SELECT k FROM U WHERE U.ref = q.x)", {L"x"},
       "1;2;2;3", false},
      {L"SELECT x FROM (SELECT a AS x, COUNT(*) AS n FROM T GROUP BY a) q WHERE EXISTS (SELECT k FROM U WHERE "
       L"U.ref = q.x)",
       {L"x"}, "1;2;3", false},
      {L"SELECT q.x FROM (SELECT DISTINCT a AS x FROM T) q WHERE NOT EXISTS (SELECT k FROM U WHERE U.ref = q.x)",
       {L"x"}, "4;5;NULL", false},
      {L"SELECT q.x, (SELECT MAX(k) FROM U WHERE U.ref = q.x) AS y FROM (SELECT DISTINCT a AS x FROM T) q",
       {L"x", L"y"}, "1,11;2,16;3,15;4,NULL;5,NULL;NULL,NULL", false},
      {L"SELECT q.x, (SELECT MAX(k) FROM U WHERE U.ref = q.x) AS y FROM (SELECT a AS x FROM T WHERE id < 4) q",
       {L"x", L"y"}, "1,11;2,16;NULL,NULL", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Under DISTINCT a correlated sub-query reads the row being read, not the
// last row the view of distinct rows kept, in the condition and in the
// select list.
TEST_F(CRequeteManagerVersionsNulsTest, UnderDistinctACorrelatedSubQueryReadsTheRowBeingRead) {
  const STCas tab[] = {
      {L"SELECT DISTINCT a FROM T WHERE EXISTS (SELECT k FROM U WHERE U.ref = T.a)", {L"a"}, "1;2;3", false},
      {L"SELECT DISTINCT a FROM T WHERE NOT EXISTS (SELECT k FROM U WHERE U.ref = T.a AND U.v IS NULL)", {L"a"},
       "2;3;4;5;NULL", false},
      {L"SELECT DISTINCT a FROM T WHERE a IN (SELECT ref FROM U WHERE U.v > T.id * 30)", {L"a"}, "1;2", false},
      {L"SELECT DISTINCT a FROM T WHERE (SELECT COUNT(*) FROM U WHERE U.ref = T.a) > 1", {L"a"}, "1;2", false},
      {L"SELECT DISTINCT (SELECT w FROM U WHERE U.k = T.id + 9) AS x FROM T", {L"x"}, "NULL;p;q;r", false},
      {L"SELECT DISTINCT T.id, (SELECT MAX(U.v) FROM U WHERE U.ref = T.a) AS x FROM T WHERE T.id < 5",
       {L"id", L"x"}, "1,100;2,200;3,NULL;4,200", false},
      {L"SELECT DISTINCT (SELECT MAX(U.v) FROM U WHERE U.ref = T.a) AS x FROM T INNER JOIN U V ON V.ref = T.a",
       {L"x"}, "100;200", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// An outer join's ON with a sub-query chooses the partners under every
// version: under versions 0 and 1 it leaves the rules, whose copy of the ON
// for the inner table's filter holds sub-queries that never run.
TEST_F(CRequeteManagerVersionsNulsTest, AnOuterJoinsOnWithASubQueryChoosesThePartners) {
  const STCas tab[] = {
      {L"SELECT T.id, U.k FROM T LEFT JOIN U ON U.ref = T.a AND U.v IN (SELECT v FROM U V WHERE V.k < 13) WHERE "
       L"T.id < 5",
       {L"id", L"k"}, "1,10;2,12;2,16;3,NULL;4,12;4,16", false},
      {L"SELECT T.id, U.k FROM T LEFT JOIN U ON U.ref = T.a AND U.v = (SELECT MIN(v) FROM U V) WHERE T.id < 5",
       {L"id", L"k"}, "1,10;2,NULL;3,NULL;4,NULL", false},
      {L"SELECT T.id, U.k FROM T LEFT JOIN U ON U.ref = T.a AND U.k NOT IN (SELECT k FROM U V WHERE V.v IS NULL) "
       L"WHERE T.id < 5",
       {L"id", L"k"}, "1,10;2,12;2,16;3,NULL;4,12;4,16", false},
      {L"SELECT T.id, U.k FROM U RIGHT JOIN T ON U.ref = T.a AND U.v IN (SELECT v FROM U V WHERE V.k < 13) WHERE "
       L"T.id < 5",
       {L"id", L"k"}, "1,10;2,12;2,16;3,NULL;4,12;4,16", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// HAVING keeps a group only where its condition is true: the NULL group
// fails a comparison, and IN of a sub-query whose values hold a NULL
// leaves the groups it does not find unknown.
TEST_F(CRequeteManagerVersionsNulsTest, HavingKeepsOnlyTheGroupsItMakesTrue) {
  const STCas tab[] = {
      {L"SELECT a, COUNT(*) AS n FROM T GROUP BY a HAVING a > 2", {L"a", L"n"}, "3,1;4,1;5,1", false},
      {L"SELECT a, COUNT(*) AS n FROM T GROUP BY a HAVING a IN (1, 3)", {L"a", L"n"}, "1,2;3,1", false},
      {L"SELECT a, COUNT(*) AS n FROM T GROUP BY a HAVING a IN (SELECT ref FROM U)", {L"a", L"n"}, "1,2;2,2;3,1",
       false},
      {L"SELECT a, COUNT(*) AS n FROM T GROUP BY a HAVING COUNT(*) > 1 AND a IN (SELECT ref FROM U)", {L"a", L"n"},
       "1,2;2,2", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Two outer joins in a chain, the second on the side the first extends
// with nulls, through the lead of the composite key vn: the rules browse
// the first join anew from its start under the second (or under a union),
// each time with its rows without partner, on both reads.
TEST_F(CRequeteManagerVersionsTest, AnOuterJoinUnderAnotherKeepsItsRowsWithoutPartnerAtEachBrowse) {
  const STCas tab[] = {
      {L"SELECT C.id AS x, K.num AS y, D.id AS z FROM C LEFT JOIN K ON K.client = C.id "
       L"LEFT JOIN C D ON D.ville = K.montant + 5",
       {L"x", L"y", L"z"}, "1,100,1;1,100,3;1,101,NULL;2,102,NULL;3,103,NULL;3,104,NULL;3,105,NULL;4,NULL,NULL;5,NULL,NULL",
       false},
      {L"SELECT C.id AS x, K.num AS y, D.id AS z FROM C LEFT JOIN K ON K.client = C.id "
       L"LEFT JOIN C D ON D.ville = K.client * 10",
       {L"x", L"y", L"z"}, "1,100,1;1,100,3;1,101,1;1,101,3;2,102,2;2,102,5;3,103,4;3,104,4;3,105,4;4,NULL,NULL;5,NULL,NULL",
       false},
      {L"SELECT C.id AS x, K.num AS y, D.id AS z FROM C LEFT JOIN K ON K.client = C.id - 1 "
       L"LEFT JOIN C D ON D.ville = K.client * 10",
       {L"x", L"y", L"z"}, "1,NULL,NULL;2,100,1;2,100,3;2,101,1;2,101,3;3,102,2;3,102,5;4,103,4;4,104,4;4,105,4;5,NULL,NULL",
       false},
      // A full join under the union the rules make of an OR across tables.
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON C.id = K.client + 3 WHERE C.id IS NULL OR K.num IS NULL",
       {L"id", L"num"}, "1,NULL;2,NULL;3,NULL;NULL,103;NULL,104;NULL,105", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A correlated sub-query of HAVING reads the group's values (its grouped
// columns, selected under an alias or not), where a WHERE's reads the row
// being grouped.
TEST_F(CRequeteManagerVersionsNulsTest, ACorrelatedSubQueryOfHavingReadsTheGroup) {
  const STCas tab[] = {
      {L"SELECT a, COUNT(*) AS n FROM T GROUP BY a HAVING EXISTS (SELECT k FROM U WHERE U.ref = T.a)", {L"a", L"n"},
       "1,2;2,2;3,1", false},
      {L"SELECT a, COUNT(*) AS n FROM T GROUP BY a HAVING NOT EXISTS (SELECT k FROM U WHERE U.ref = T.a)",
       {L"a", L"n"}, "4,1;5,1;NULL,2", false},
      {L"SELECT a, COUNT(*) AS n FROM T GROUP BY a HAVING (SELECT COUNT(*) FROM U WHERE U.ref = T.a) > 1",
       {L"a", L"n"}, "1,2;2,2", false},
      {L"SELECT a AS c, COUNT(*) AS n FROM T GROUP BY a HAVING EXISTS (SELECT k FROM U WHERE U.ref = T.a AND "
       L"U.v = 200)",
       {L"c", L"n"}, "2,2", false},
      {L"SELECT a, COUNT(*) AS n FROM T GROUP BY a HAVING COUNT(*) > 1 AND EXISTS (SELECT k FROM U WHERE U.ref = a)",
       {L"a", L"n"}, "1,2;2,2", false},
      {L"SELECT COUNT(*) AS n FROM T GROUP BY a HAVING EXISTS (SELECT k FROM U WHERE U.ref = T.a)", {L"n"}, "1;2;2",
       false},
      {L"SELECT COUNT(*) AS n FROM T GROUP BY a HAVING a > 2", {L"n"}, "1;1;1", false},
      {L"SELECT a, COUNT(*) AS n FROM T WHERE id > 1 AND EXISTS (SELECT k FROM U WHERE U.ref = T.a AND U.v = 100) "
       L"GROUP BY a HAVING EXISTS (SELECT k FROM U WHERE U.ref = T.a AND U.k > 14)",
       {L"a", L"n"}, "3,1", false},
      {L"SELECT a, SUM(id) AS n FROM T GROUP BY a HAVING SUM(id) > (SELECT SUM(k) FROM U WHERE U.ref = T.a) - 20",
       {L"a", L"n"}, "1,8;3,5", false},
      {L"SELECT a, COUNT(*) AS n FROM T WHERE EXISTS (SELECT k FROM U WHERE U.ref = T.a) GROUP BY a", {L"a", L"n"},
       "1,2;2,2;3,1", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// MIN and MAX of a text compare as its sort and its comparisons do, in the
// column's collation (abd before Abe: a letter's case weighs after the
// letters), folded by a grouping or read as the first row of the order
// that gives them.
TEST_F(CRequeteManagerVersionsNulsTest, MinAndMaxOfATextFollowItsCollation) {
  const STCas tab[] = {
      {L"SELECT TOP 1 s FROM T WHERE a = 2 ORDER BY s DESC", {L"s"}, "Abe", true},
      {L"SELECT MAX(s) AS m FROM T WHERE a = 2", {L"m"}, "Abe", false},
      {L"SELECT MIN(s) AS m FROM T WHERE a = 2", {L"m"}, "abd", false},
      {L"SELECT MAX(s) AS m, COUNT(*) AS n FROM T WHERE a = 2", {L"m", L"n"}, "Abe,2", false},
      {L"SELECT MIN(s) AS m, MAX(s) AS n FROM T WHERE id IN (1, 4)", {L"m", L"n"}, "abc,Abe", false},
      {L"SELECT a, MIN(s) AS m, MAX(s) AS n FROM T WHERE id < 9 GROUP BY a", {L"a", L"m", L"n"},
       "1,abc,xab;2,abd,Abe;3,b_c,b_c;5,abc,abc;NULL,ab%x,ab%x", false},
      {L"SELECT a, MAX(s) AS n FROM T WHERE id < 9 GROUP BY a HAVING MAX(s) > 'abd'", {L"a", L"n"},
       "1,xab;2,Abe;3,b_c", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A row of an empty text shows among the rows, sorted first or not, in
// the order asked or not (T's s is empty for 9, NULL for 3).
TEST_F(CRequeteManagerVersionsNulsTest, ARowOfAnEmptyTextShows) {
  const STCas tab[] = {
      {L"SELECT s FROM T WHERE id IN (8, 9)", {L"s"}, ";abc", false},
      {L"SELECT s FROM T WHERE id IN (8, 9) ORDER BY s", {L"s"}, ";abc", true},
      {L"SELECT s FROM T WHERE id IN (8, 9) ORDER BY s DESC", {L"s"}, "abc;", true},
      {L"SELECT id, s FROM T WHERE id IN (3, 8, 9)", {L"id", L"s"}, "3,NULL;8,abc;9,", false},
      {L"SELECT s FROM T WHERE id IN (3, 9) ORDER BY s", {L"s"}, "NULL;", true},
  };
  for (const STCas& st : tab) Verifie(st);
}

// T(id key, a key, b, s text key, t, x, y) with nulls in a, b, s, t and x,
// b a copy of a and t of s (the same values with and without a key), and
// U(k key, v) with one null v; T.a meets U.k on 1, 2 and 3.
class CRequeteManagerVersionsNullsTest : public CRequeteManagerVersionsTest {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE_NULLS; }
  void Ecrit() override { EcritNulls(); }
  // A join grouped by an expression that is not selected (the rows are
  // SQLite's).
  static std::vector<STCas> tabGroupesDExpressionSurUneJointure() {
    return {
        {L"SELECT SUM(T.x) AS n FROM T INNER JOIN U ON T.a = U.k GROUP BY U.k * 3", {L"n"}, "20;40;5", false},
        {L"SELECT SUM(T.x) AS n FROM T INNER JOIN U ON T.a = U.k GROUP BY T.y - 0", {L"n"}, "10;10;20;20;5;NULL",
         false},
        {L"SELECT SUM(T.x) AS n FROM T INNER JOIN U ON T.a = U.k GROUP BY T.y + U.k", {L"n"}, "15;20;30;NULL",
         false},
        {L"SELECT COUNT(*) AS c1 FROM T LEFT JOIN U ON T.a = U.k GROUP BY T.id, U.v + 1 HAVING T.id > 6", {L"c1"},
         "1;1;1", false},
        {L"SELECT MAX(T.y) AS n FROM T LEFT JOIN U ON T.a = U.k GROUP BY U.v * 2", {L"n"},
         "2;4;6", false},
    };
  }
  static inline const std::string kANALYSE_NULLS =
      "analyse E generation=1\n"
      "table T id=1 guid=G1 abr=T physique=t typebase=100 flag=0x8000000\n"
      "rubrique T id id=11 type=5 taille=4 cle=1\n"
      "rubrique T a id=12 type=5 taille=4 cle=2\n"
      "rubrique T b id=13 type=5 taille=4\n"
      "rubrique T s id=14 type=2 taille=20 cle=2\n"
      "rubrique T t id=15 type=2 taille=20\n"
      "rubrique T x id=16 type=5 taille=4\n"
      "rubrique T y id=17 type=5 taille=4\n"
      "table U id=2 guid=G2 abr=U physique=u typebase=100 flag=0x8000000\n"
      "rubrique U k id=21 type=5 taille=4 cle=1\n"
      "rubrique U v id=22 type=5 taille=4\n";
  void EcritNulls() {
    const struct {
      int nId, nA;
      const wchar_t* pszS;
      int nX, nY;
    } tabT[] = {{1, 1, L"x", 10, 3},    {2, 2, L"y", 20, 1},    {3, kNUL, nullptr, 30, 2},
                {4, 1, L"x", kNUL, 5},  {5, 3, L"z", 5, 4},     {6, 2, nullptr, 20, 2},
                {7, kNUL, L"y", 7, 1},  {8, 1, L"y", 10, 6},    {9, 4, L"w", kNUL, 3}};
    std::vector<std::vector<CAny>> tabLignes;
    for (const auto& st : tabT)
      tabLignes.push_back({Entier(st.nId), Entier(st.nA), Entier(st.nA), Texte(st.pszS), Texte(st.pszS),
                           Entier(st.nX), Entier(st.nY)});
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"T", {L"id", L"a", L"b", L"s", L"t", L"x", L"y"}, tabLignes));
    tabLignes.clear();
    for (const auto& t : {std::pair{1, 100}, std::pair{2, 200}, std::pair{3, kNUL}, std::pair{5, 500}})
      tabLignes.push_back({Entier(t.first), Entier(t.second)});
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"U", {L"k", L"v"}, tabLignes));
  }
};

// Counts, aggregates over nulls and over no row, groups of nulls, HAVING
// on grouped columns and aggregates (a null condition drops its group),
// DISTINCT over nulls, ORDER BY through a key or not (nulls first
// ascending), TOP and LIMIT after the sort.
TEST_F(CRequeteManagerVersionsNullsTest, GroupingOrderingAndPartialSelectionsOverNulls) {
  const STCas tab[] = {
      {L"SELECT COUNT(*) AS c1 FROM T", {L"c1"}, "9", false},
      {L"SELECT COUNT(a) AS c1 FROM T", {L"c1"}, "7", false},
      {L"SELECT COUNT(t) AS c1 FROM T", {L"c1"}, "7", false},
      {L"SELECT COUNT(*) AS c1 FROM U", {L"c1"}, "4", false},
      {L"SELECT COUNT(k) AS c1 FROM U", {L"c1"}, "4", false},
      {L"SELECT COUNT(v) AS c1 FROM U", {L"c1"}, "3", false},
      {L"SELECT COUNT(*) AS c1, COUNT(a) AS c2, COUNT(b) AS c3, COUNT(x) AS c4 FROM T",
       {L"c1", L"c2", L"c3", L"c4"}, "9,7,7,7", false},
      {L"SELECT COUNT(DISTINCT a) AS c1, COUNT(DISTINCT b) AS c2, COUNT(DISTINCT s) AS c3 FROM T",
       {L"c1", L"c2", L"c3"}, "4,4,4", false},
      {L"SELECT COUNT(*) AS c1, SUM(x) AS c2, MIN(x) AS c3, MAX(x) AS c4 FROM T WHERE id > 100",
       {L"c1", L"c2", L"c3", L"c4"}, "0,NULL,NULL,NULL", false},
      {L"SELECT SUM(x) AS c1, MIN(x) AS c2, MAX(x) AS c3 FROM T", {L"c1", L"c2", L"c3"}, "102,5,30", false},
      {L"SELECT MIN(s) AS c1, MAX(t) AS c2 FROM T", {L"c1", L"c2"}, "w,z", false},
      {L"SELECT a AS c1, COUNT(*) AS c2 FROM T GROUP BY a", {L"c1", L"c2"}, "1,3;2,2;3,1;4,1;NULL,2", false},
      {L"SELECT b AS c1, t AS c2, COUNT(*) AS c3 FROM T GROUP BY b, t",
       {L"c1", L"c2", L"c3"}, "1,x,2;1,y,1;2,NULL,1;2,y,1;3,z,1;4,w,1;NULL,NULL,1;NULL,y,1", false},
      {L"SELECT a AS c1, COUNT(x) AS c2, COUNT(DISTINCT x) AS c3, SUM(x) AS c4 FROM T GROUP BY a",
       {L"c1", L"c2", L"c3", L"c4"}, "1,2,1,20;2,2,1,40;3,1,1,5;4,0,0,NULL;NULL,2,2,37", false},
      {L"SELECT MOD(y, 2) AS c1, COUNT(*) AS c2 FROM T GROUP BY MOD(y, 2)", {L"c1", L"c2"}, "0,4;1,5", false},
      {L"SELECT MIN(a) AS c1 FROM T", {L"c1"}, "1", false},
      {L"SELECT MAX(s) AS c1 FROM T WHERE id > 100", {L"c1"}, "NULL", false},
      {L"SELECT MIN(a) AS c1 FROM T WHERE a IS NULL", {L"c1"}, "NULL", false},
      {L"SELECT a AS c1 FROM T GROUP BY a HAVING a > 1", {L"c1"}, "2;3;4", false},
      {L"SELECT a AS c1, COUNT(*) AS c2 FROM T GROUP BY a HAVING a > 1 AND COUNT(*) > 1", {L"c1", L"c2"}, "2,2", false},
      {L"SELECT T.a AS c1 FROM T GROUP BY T.a HAVING T.a > 1", {L"c1"}, "2;3;4", false},
      {L"SELECT s AS c1, MIN(y) AS c2 FROM T GROUP BY s HAVING s > 'x'", {L"c1", L"c2"}, "y,1;z,4", false},
      {L"SELECT a AS c1 FROM T GROUP BY a HAVING c1 > 1", {L"c1"}, "2;3;4", false},
      {L"SELECT a AS c1, SUM(x) AS c2 FROM T GROUP BY a HAVING SUM(x) > 15",
       {L"c1", L"c2"}, "1,20;2,40;NULL,37", false},
      {L"SELECT a AS c1, SUM(x) AS c2 FROM T GROUP BY a HAVING NOT (SUM(x) > 15)", {L"c1", L"c2"}, "3,5", false},
      {L"SELECT b AS c1, MAX(x) AS c2 FROM T GROUP BY b HAVING MAX(x) < 15 OR MAX(x) IS NULL",
       {L"c1", L"c2"}, "1,10;3,5;4,NULL", false},
      {L"SELECT a AS c1, COUNT(*) AS c2 FROM T GROUP BY a HAVING a IS NULL OR COUNT(*) > 2",
       {L"c1", L"c2"}, "1,3;NULL,2", false},
      {L"SELECT DISTINCT a AS c1, s AS c2 FROM T",
       {L"c1", L"c2"}, "1,x;1,y;2,NULL;2,y;3,z;4,w;NULL,NULL;NULL,y", false},
      {L"SELECT DISTINCT b AS c1, t AS c2 FROM T",
       {L"c1", L"c2"}, "1,x;1,y;2,NULL;2,y;3,z;4,w;NULL,NULL;NULL,y", false},
      {L"SELECT id AS c1, a AS c2 FROM T ORDER BY a DESC, id",
       {L"c1", L"c2"}, "9,4;5,3;2,2;6,2;1,1;4,1;8,1;3,NULL;7,NULL", true},
      {L"SELECT id AS c1, b AS c2 FROM T ORDER BY b, id DESC",
       {L"c1", L"c2"}, "7,NULL;3,NULL;8,1;4,1;1,1;6,2;2,2;5,3;9,4", true},
      {L"SELECT id AS c1, a AS c2, s AS c3 FROM T ORDER BY a DESC, s DESC, id DESC",
       {L"c1", L"c2", L"c3"}, "9,4,w;5,3,z;2,2,y;6,2,NULL;8,1,y;4,1,x;1,1,x;7,NULL,y;3,NULL,NULL", true},
      {L"SELECT a AS c1, COUNT(*) AS c2 FROM T GROUP BY a ORDER BY 2 DESC, 1",
       {L"c1", L"c2"}, "1,3;NULL,2;2,2;3,1;4,1", true},
      {L"SELECT TOP 3 id AS c1, b AS c2 FROM T ORDER BY b DESC, id", {L"c1", L"c2"}, "9,4;5,3;2,2", true},
      {L"SELECT id AS c1, x AS c2 FROM T ORDER BY x DESC, id LIMIT 3 OFFSET 2", {L"c1", L"c2"}, "6,20;1,10;8,10", true},
      {L"SELECT DISTINCT b AS c1 FROM T ORDER BY b LIMIT 2 OFFSET 1", {L"c1"}, "1;2", true},
      {L"SELECT U.k AS c1, COUNT(T.id) AS c2, SUM(T.x) AS c3 FROM U LEFT JOIN T ON T.a = U.k GROUP BY U.k "
       L"HAVING COUNT(T.id) < 3",
       {L"c1", L"c2", L"c3"}, "2,2,40;3,1,5;5,0,NULL", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// DISTINCT over the rows of groups keeps one of each, after HAVING and
// before the partial selection counts them; over the whole table's one
// row of aggregates too.
TEST_F(CRequeteManagerVersionsNullsTest, DistinctOverGroupsKeepsOneOfEachRow) {
  const STCas tab[] = {
      {L"SELECT DISTINCT COUNT(*) AS c1 FROM T GROUP BY a", {L"c1"}, "1;2;3", false},
      {L"SELECT DISTINCT COUNT(*) AS c1 FROM T GROUP BY a ORDER BY 1 DESC", {L"c1"}, "3;2;1", true},
      {L"SELECT DISTINCT TOP 2 COUNT(*) AS c1 FROM T GROUP BY a ORDER BY 1", {L"c1"}, "1;2", true},
      {L"SELECT DISTINCT COUNT(*) AS c1 FROM T GROUP BY s ORDER BY 1 LIMIT 1 OFFSET 2", {L"c1"}, "3", true},
      {L"SELECT DISTINCT COUNT(*) AS c1, MIN(y) AS c2 FROM T GROUP BY b, t", {L"c1", L"c2"}, "1,1;1,2;1,3;1,4;1,6;2,3",
       false},
      {L"SELECT DISTINCT COUNT(*) AS c1 FROM T GROUP BY a HAVING COUNT(*) < 3", {L"c1"}, "1;2", false},
      {L"SELECT DISTINCT COUNT(*) AS c1, SUM(x) AS c2 FROM T", {L"c1", L"c2"}, "9,102", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A grouping's view on disk (mode 0x4000) finishes its groups as a view in
// memory does: averages divided, HAVING's groups kept, equal rows made
// one.
TEST_F(CRequeteManagerVersionsNullsTest, AGroupingsViewOnDiskFinishesItsGroups) {
  const STCas tab[] = {
      {L"SELECT a AS c1, COUNT(*) AS c2 FROM T GROUP BY a HAVING COUNT(*) < 3", {L"c1", L"c2"}, "2,2;3,1;4,1;NULL,2",
       false},
      {L"SELECT a AS c1, SUM(x) AS c2 FROM T GROUP BY a HAVING SUM(x) > 15", {L"c1", L"c2"}, "1,20;2,40;NULL,37", false},
      {L"SELECT a AS c1, AVG(y) AS c2 FROM T GROUP BY a", {L"c1", L"c2"}, "1,4.666666666667;2,1.5;3,4;4,3;NULL,1.5", false},
      {L"SELECT AVG(y) AS c1 FROM T", {L"c1"}, "3", false},
      {L"SELECT DISTINCT COUNT(*) AS c1 FROM T GROUP BY a", {L"c1"}, "1;2;3", false},
      {L"SELECT TOP 2 a AS c1, COUNT(*) AS c2 FROM T GROUP BY a HAVING COUNT(*) = 1 ORDER BY 1", {L"c1", L"c2"},
       "3,1;4,1", true},
  };
  VerifieEnMemoireEtSurDisque(tab);
}

// A NULL of no type (the literal, a COALESCE of NULLs, its sign) reads
// back as NULL in the result, not as an empty value: alone, beside a
// column, through GROUP BY, DISTINCT, UNION and ORDER BY.
TEST_F(CRequeteManagerVersionsNullsTest, ANullOfNoTypeReadsBackNull) {
  const STCas tab[] = {
      {L"SELECT NULL AS c1 FROM T WHERE id = 1", {L"c1"}, "NULL", false},
      {L"SELECT id AS c1, NULL AS c2 FROM T WHERE id < 3", {L"c1", L"c2"}, "1,NULL;2,NULL", false},
      {L"SELECT id AS c1, COALESCE(NULL, NULL) AS c2 FROM T WHERE id < 3", {L"c1", L"c2"}, "1,NULL;2,NULL", false},
      {L"SELECT id AS c1, -COALESCE(NULL, NULL) AS c2 FROM T WHERE id < 3", {L"c1", L"c2"}, "1,NULL;2,NULL",
       false},
      {L"SELECT id AS c1, COALESCE(NULL, b) AS c2 FROM T WHERE id IN (1, 3)", {L"c1", L"c2"}, "1,1;3,NULL", false},
      {L"SELECT a AS c1, 7 AS c2, CAST(NULL AS INTEGER) AS c3 FROM T GROUP BY a", {L"c1", L"c2", L"c3"},
       "1,7,NULL;2,7,NULL;3,7,NULL;4,7,NULL;NULL,7,NULL", false},
      {L"SELECT a AS c1, NULL AS c2 FROM T GROUP BY a", {L"c1", L"c2"}, "1,NULL;2,NULL;3,NULL;4,NULL;NULL,NULL",
       false},
      {L"SELECT a AS c1, COALESCE(NULL, NULL) AS c2, COUNT(*) AS c3 FROM T GROUP BY a",
       {L"c1", L"c2", L"c3"}, "1,NULL,3;2,NULL,2;3,NULL,1;4,NULL,1;NULL,NULL,2", false},
      {L"SELECT DISTINCT NULL AS c1 FROM T", {L"c1"}, "NULL", false},
      {L"SELECT id AS c1, NULL AS c2 FROM T WHERE id = 1 UNION SELECT k, NULL FROM U WHERE k = 2",
       {L"c1", L"c2"}, "1,NULL;2,NULL", false},
      {L"SELECT id AS c1, NULL AS c2 FROM T WHERE id = 1 UNION ALL SELECT k, COALESCE(NULL, NULL) FROM U "
       L"WHERE k < 3",
       {L"c1", L"c2"}, "1,NULL;1,NULL;2,NULL", false},
      {L"SELECT id AS c1, NULL AS c2 FROM T WHERE id < 4 ORDER BY id DESC", {L"c1", L"c2"},
       "3,NULL;2,NULL;1,NULL", true},
      {L"SELECT id AS c1, -COALESCE(NULL, NULL) AS c2 FROM T WHERE id < 4 ORDER BY 2, id", {L"c1", L"c2"},
       "1,NULL;2,NULL;3,NULL", true},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A grouped expression that is not selected, read by HAVING over one table
// or over a join, and a join grouped by such an expression alone: each
// group is made and tested on its own value (the rows are SQLite's).
TEST_F(CRequeteManagerVersionsNullsTest, HavingReadsAGroupedExpressionThatIsNotSelected) {
  const STCas tab[] = {
      {L"SELECT COUNT(*) AS c1 FROM T GROUP BY T.a + 1 HAVING T.a + 1 > 2", {L"c1"}, "1;1;2", false},
      {L"SELECT T.x AS x, COUNT(*) AS c1 FROM T GROUP BY T.a + 1, T.x HAVING T.a + 1 > 2", {L"x", L"c1"},
       "20,2;5,1;NULL,1", false},
      {L"SELECT SUM(T.x) AS n FROM T GROUP BY T.a * 2 HAVING T.a * 2 < 5", {L"n"}, "20;40", false},
      {L"SELECT COUNT(*) AS c1 FROM T INNER JOIN U ON T.a = U.k GROUP BY U.v + 1 HAVING U.v + 1 > 150", {L"c1"},
       "2", false},
      {L"SELECT COUNT(*) AS c1 FROM T LEFT JOIN U ON T.a = U.k GROUP BY U.v + 1 HAVING U.v + 1 > 150", {L"c1"},
       "2", false},
  };
  for (const STCas& st : tab) Verifie(st);
  for (const STCas& st : tabGroupesDExpressionSurUneJointure()) Verifie(st, {eOptimiseurNouveau});
}

// The same joins grouped by the expression alone under every version: the
// rules' join node delivers the columns the grouped expression reads (T.y,
// U.k, U.v), which no select entry reads, for its valued item to be
// evaluated over it.
TEST_F(CRequeteManagerVersionsNullsTest, UnderTheRulesAJoinGroupedByAnExpressionNotSelectedIsFilled) {
  for (const STCas& st : tabGroupesDExpressionSurUneJointure()) Verifie(st);
}

// Under the view on disk (mode 0x4000), HAVING over a grouped column that
// is not selected: the group's value is kept in the room the view's
// description reserves after its items (the rows are SQLite's).
TEST_F(CRequeteManagerVersionsNullsTest, AViewOnDisksHavingReadsAGroupedColumnThatIsNotSelected) {
  const STCas tab[] = {
      {L"SELECT COUNT(*) AS c1 FROM T GROUP BY a HAVING a > 2", {L"c1"}, "1;1", false},
      {L"SELECT COUNT(*) AS c1 FROM T GROUP BY a HAVING a > 1 AND COUNT(*) > 1", {L"c1"}, "2", false},
      {L"SELECT COUNT(*) AS c1 FROM T GROUP BY x HAVING x > 9", {L"c1"}, "1;2;2", false},
      {L"SELECT COUNT(*) AS c1 FROM T GROUP BY id HAVING id > 6", {L"c1"}, "1;1;1", false},
      {L"SELECT COUNT(*) AS c1 FROM T INNER JOIN U ON T.a = U.k GROUP BY U.v HAVING U.v > 150", {L"c1"}, "2", false},
  };
  VerifieEnMemoireEtSurDisque(tab);
}

// The same beside a SUM, whose groups are held in memory and read back
// from the view's file to be written at the end of the fill: the file's
// records hold the room for HAVING's value as the view's records do.
TEST_F(CRequeteManagerVersionsNullsTest, AViewOnDisksHavingBesideASumReadsAGroupedColumnThatIsNotSelected) {
  const STCas tab[] = {
      {L"SELECT SUM(x) AS c1 FROM T GROUP BY a HAVING a > 2", {L"c1"}, "5;NULL", false},
      {L"SELECT SUM(y) AS c1 FROM T GROUP BY x HAVING x > 9", {L"c1"}, "2;3;9", false},
      {L"SELECT SUM(x) AS c1 FROM T GROUP BY id, x + y HAVING id > 6", {L"c1"}, "10;7;NULL", false},
      // The group's null goes through the file with its value.
      {L"SELECT SUM(x) AS c1 FROM T GROUP BY a HAVING a IS NULL", {L"c1"}, "37", false},
      {L"SELECT SUM(y) AS c1 FROM T GROUP BY b HAVING b IS NOT NULL AND b < 3", {L"c1"}, "14;3", false},
      {L"SELECT SUM(T.x) AS c1 FROM T INNER JOIN U ON T.a = U.k GROUP BY U.v HAVING U.v IS NULL", {L"c1"}, "5",
       false},
  };
  m_nMode = 0x4000;
  for (const STCas& st : tab) Verifie(st);
}

// The groups a HAVING drops leave the others in the order of the key that
// gives the ORDER BY: under the direct mode (0x08) no sort restores it,
// and the partial selection keeps the first groups in that order.
TEST_F(CRequeteManagerVersionsNullsTest, HavingKeepsTheKeysOrderOfTheGroupsItKeeps) {
  const STCas tab[] = {
      {L"SELECT a AS c1, COUNT(*) AS c2 FROM T GROUP BY a HAVING COUNT(*) < 3 ORDER BY a", {L"c1", L"c2"},
       "NULL,2;2,2;3,1;4,1", true},
      {L"SELECT TOP 2 a AS c1, COUNT(*) AS c2 FROM T GROUP BY a HAVING COUNT(*) = 1 ORDER BY 1", {L"c1", L"c2"},
       "3,1;4,1", true},
      {L"SELECT a AS c1, COUNT(*) AS c2 FROM T GROUP BY a HAVING COUNT(*) = 1 ORDER BY 1 LIMIT 1 OFFSET 1",
       {L"c1", L"c2"}, "4,1", true},
      {L"SELECT TOP 2 a AS c1 FROM T GROUP BY a HAVING a > 1 ORDER BY a", {L"c1"}, "2;3", true},
      {L"SELECT TOP 2 a FROM T GROUP BY a HAVING a > 1 ORDER BY a", {L"a"}, "2;3", true},
      {L"SELECT TOP 2 a, COUNT(*) AS c2 FROM T GROUP BY a HAVING COUNT(*) = 1 ORDER BY a", {L"a", L"c2"}, "3,1;4,1", true},
      {L"SELECT TOP 2 a AS c1, SUM(x) AS c2 FROM T GROUP BY a HAVING SUM(x) > 10 ORDER BY 1 DESC", {L"c1", L"c2"},
       "2,40;1,20", true},
      {L"SELECT s AS c1, COUNT(*) AS c2 FROM T GROUP BY s HAVING COUNT(*) = 1 ORDER BY s DESC", {L"c1", L"c2"},
       "z,1;w,1", true},
  };
  for (const u32 nMode : {0u, 0x08u}) {
    m_nMode = nMode;
    SCOPED_TRACE(testing::Message() << "mode " << nMode);
    for (const STCas& st : tab) Verifie(st);
  }
}

// A(id key, x key, y), B(id key, a key, z), D(id key, p key, q, v) and E
// (id key, a key, z) empty, nulls on both sides of every join column:
// x 1, 2, NULL, 2, 3, NULL; y 5, NULL, 7, 6, NULL, 9; a 1, 2, NULL, 3, 4,
// NULL; z 5, NULL, 7, 6, NULL, NULL; p 1, 2, NULL, 3, 2; q 5, NULL, 7, 6, 5;
// v 1, 0, 1, NULL, 1; F the rows of D, p and q the composite key pq only.
const std::string kANALYSE_JOINTURES =
    "analyse E generation=1\n"
    "table A id=1 guid=G1 abr=A physique=a typebase=100 flag=0x8000000\n"
    "rubrique A id id=11 type=5 taille=4 cle=1\n"
    "rubrique A x id=12 type=5 taille=4 cle=2\n"
    "rubrique A y id=13 type=5 taille=4\n"
    "table B id=2 guid=G2 abr=B physique=b typebase=100 flag=0x8000000\n"
    "rubrique B id id=21 type=5 taille=4 cle=1\n"
    "rubrique B a id=22 type=5 taille=4 cle=2\n"
    "rubrique B z id=23 type=5 taille=4\n"
    "table D id=3 guid=G3 abr=D physique=d typebase=100 flag=0x8000000\n"
    "rubrique D id id=31 type=5 taille=4 cle=1\n"
    "rubrique D p id=32 type=5 taille=4 cle=2\n"
    "rubrique D q id=33 type=5 taille=4\n"
    "rubrique D v id=34 type=5 taille=4\n"
    "table E id=4 guid=G4 abr=E physique=e typebase=100 flag=0x8000000\n"
    "rubrique E id id=41 type=5 taille=4 cle=1\n"
    "rubrique E a id=42 type=5 taille=4 cle=2\n"
    "rubrique E z id=43 type=5 taille=4\n"
    "table F id=5 guid=G5 abr=F physique=f typebase=100 flag=0x8000000\n"
    "rubrique F id id=51 type=5 taille=4 cle=1\n"
    "rubrique F p id=52 type=5 taille=4\n"
    "rubrique F q id=53 type=5 taille=4\n"
    "rubrique F v id=54 type=5 taille=4\n"
    "rubrique F pq id=55 type=2 taille=8 cle=2 composantes=256,512\n";

class CRequeteManagerVersionsJointuresTest : public CRequeteManagerVersionsTest {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE_JOINTURES; }
  void Ecrit() override {
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"A", {L"id", L"x", L"y"},
                                       {{1, 1, 5}, {2, 2, kNUL}, {3, kNUL, 7}, {4, 2, 6}, {5, 3, kNUL}, {6, kNUL, 9}}));
    ASSERT_NO_FATAL_FAILURE(EcritTable(
        L"B", {L"id", L"a", L"z"},
        {{10, 1, 5}, {11, 2, kNUL}, {12, kNUL, 7}, {13, 3, 6}, {14, 4, kNUL}, {15, kNUL, kNUL}}));
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"D", {L"id", L"p", L"q", L"v"},
                                       {{20, 1, 5, 1}, {21, 2, kNUL, 0}, {22, kNUL, 7, 1}, {23, 3, 6, kNUL}, {24, 2, 5, 1}}));
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"E", {L"id", L"a", L"z"}, {}));
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"F", {L"id", L"p", L"q", L"v"},
                                       {{20, 1, 5, 1}, {21, 2, kNUL, 0}, {22, kNUL, 7, 1}, {23, 3, 6, kNUL}, {24, 2, 5, 1}}));
  }
};

// GROUP BY columns of one name of two tables, not selected: D and F share
// p and q (nulls among them), A and B share id. Each entry groups by its
// own table's column, HAVING reads the table's it names; beside DISTINCT
// and ORDER BY. The groups in memory and on disk (mode 0x4000); HAVING
// over a column it alone reads, in memory. The rows are SQLite's.
TEST_F(CRequeteManagerVersionsJointuresTest, GroupingByColumnsOfOneNameOfTwoTablesGroupsByEach) {
  const STCas tabGroupes[] = {
      {L"SELECT COUNT(*) AS n, MIN(D.id) AS a, MIN(F.id) AS b FROM D, F WHERE D.v = F.v GROUP BY D.p, F.p",
       {L"n", L"a", L"b"}, "1,20,20;1,20,22;1,20,24;1,22,20;1,22,22;1,22,24;1,24,20;1,24,22;2,21,21", false},
      {L"SELECT DISTINCT COUNT(*) AS n FROM D, F WHERE D.v = F.v GROUP BY D.p, F.p", {L"n"}, "1;2", false},
      {L"SELECT COUNT(*) AS n, MIN(A.id) AS a FROM A, B WHERE A.x = B.a GROUP BY B.id", {L"n", L"a"},
       "1,1;1,5;2,2", false},
      {L"SELECT COUNT(*) AS n, MIN(B.id) AS b FROM A, B WHERE A.x = B.a GROUP BY A.id, B.id ORDER BY 2 DESC, 1",
       {L"n", L"b"}, "1,13;1,11;1,11;1,10", true},
  };
  const STCas tabHaving[] = {
      {L"SELECT COUNT(*) AS n, MIN(A.id) AS a, MIN(B.id) AS b FROM A, B WHERE A.x = B.a GROUP BY A.id, B.id "
       L"HAVING B.id > 10",
       {L"n", L"a", L"b"}, "1,2,11;1,4,11;1,5,13", false},
  };
  VerifieEnMemoireEtSurDisque(tabGroupes);
  for (const STCas& st : tabHaving) Verifie(st);
}

// HAVING over two grouped columns of one name of two tables (D and F's p,
// nulls among them; A and B's id) reads the table's it names, selected or
// not, in memory and on disk (mode 0x4000).
TEST_F(CRequeteManagerVersionsJointuresTest, HavingOverColumnsOfOneNameOfTwoTablesReadsTheTablesItNames) {
  const STCas tab[] = {
      {L"SELECT D.p, MIN(F.id) AS b FROM D, F WHERE D.v = F.v GROUP BY D.p, F.p HAVING F.p > 1", {L"p", L"b"},
       "1,24;2,21;NULL,24", false},
      {L"SELECT MIN(D.id) AS a, MIN(F.id) AS b FROM D, F WHERE D.v = F.v GROUP BY D.p, F.p HAVING D.p < F.p",
       {L"a", L"b"}, "20,24", false},
      {L"SELECT F.p AS fp, MIN(D.id) AS a FROM D, F WHERE D.v = F.v GROUP BY D.p, F.p HAVING D.p IS NULL",
       {L"fp", L"a"}, "1,22;2,22;NULL,22", false},
      {L"SELECT COUNT(*) AS n, MIN(A.id) AS a FROM A, B WHERE A.x = B.a GROUP BY A.id, B.id HAVING A.id < B.id - 8",
       {L"n", L"a"}, "1,1;1,2", false},
  };
  VerifieEnMemoireEtSurDisque(tab);
}

// An OR across the two tables, one branch on a key of the inner side and
// the other on a plain item: an outer value that is null empties that
// branch alone, the other still chooses its partners.
TEST_F(CRequeteManagerVersionsJointuresTest, AnOrAcrossTheTablesKeepsABranchBesideANullOuterValue) {
  const STCas tab[] = {
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x = B.a OR A.y = B.z", {L"i", L"j"},
       "1,10;2,11;3,12;4,11;4,13;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE B.a = A.x OR B.z = A.y", {L"i", L"j"},
       "1,10;2,11;3,12;4,11;4,13;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A INNER JOIN B ON A.x = B.a OR A.y = B.z", {L"i", L"j"},
       "1,10;2,11;3,12;4,11;4,13;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x = B.a OR A.x = B.z", {L"i", L"j"}, "1,10;2,11;4,11;5,13",
       false},
      // Ranges on two keys, one of them on a null outer value: each pair
      // once.
      {L"SELECT A.id AS i, B.id AS j FROM A LEFT JOIN B ON B.a = A.x OR B.id = A.y + 5", {L"i", L"j"},
       "1,10;2,11;3,12;4,11;5,13;6,14", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x = B.a OR A.y = B.z OR A.id = B.id - 9", {L"i", L"j"},
       "1,10;2,11;3,12;4,11;4,13;5,13;5,14;6,15", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Under the rules' road an outer join's ON must choose partners of one
// outer row from one inner table: an OR across the sides, an extended
// side that is a join, or an ON that reads a table an outer join beneath
// extends take the join nodes, whose rows are right at every read.
TEST_F(CRequeteManagerVersionsJointuresTest, OuterJoinShapesOutsideTheRulesKeepTheirRowsAtEachRead) {
  const STCas tab[] = {
      {L"SELECT A.id AS i, B.id AS j FROM A LEFT JOIN B ON A.x = B.a OR A.y = B.z", {L"i", L"j"},
       "1,10;2,11;3,12;4,11;4,13;5,13;6,NULL", false},
      {L"SELECT A.id AS i, B.id AS j FROM B RIGHT JOIN A ON A.x = B.a OR A.y = B.z", {L"i", L"j"},
       "1,10;2,11;3,12;4,11;4,13;5,13;6,NULL", false},
      {L"SELECT A.id AS i, B.id AS j FROM A FULL OUTER JOIN B ON A.x = B.a OR A.y = B.z", {L"i", L"j"},
       "1,10;2,11;3,12;4,11;4,13;5,13;6,NULL;NULL,14;NULL,15", false},
      {L"SELECT A.id AS i, B.id AS j FROM A LEFT JOIN B ON A.x = B.a OR A.y = B.z WHERE A.id > 1", {L"i", L"j"},
       "2,11;3,12;4,11;4,13;5,13;6,NULL", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM (B INNER JOIN D ON D.p = B.a) RIGHT JOIN A ON A.x = B.a",
       {L"i", L"j", L"k"}, "1,10,20;2,11,21;2,11,24;3,NULL,NULL;4,11,21;4,11,24;5,13,23;6,NULL,NULL", false},
      {L"SELECT a1.id AS i, a2.id AS j, a3.id AS k FROM A a1 LEFT JOIN A a2 ON a2.id = a1.x "
       L"LEFT JOIN A a3 ON a3.x = a2.y - 3",
       {L"i", L"j", L"k"}, "1,1,2;1,1,4;2,2,NULL;3,NULL,NULL;4,2,NULL;5,3,NULL;6,NULL,NULL", false},
      {L"SELECT a1.id AS i, a2.id AS j, a3.id AS k FROM A a1 LEFT JOIN A a2 ON a2.id = a1.x "
       L"LEFT JOIN A a3 ON a3.x = a2.id",
       {L"i", L"j", L"k"}, "1,1,1;2,2,2;2,2,4;3,NULL,NULL;4,2,2;4,2,4;5,3,5;6,NULL,NULL", false},
      {L"SELECT A.id AS i, B.id AS j, E.id AS k, D.id AS l FROM A LEFT JOIN B ON A.x = B.a "
       L"LEFT JOIN E ON E.a = B.a LEFT JOIN D ON D.p = B.a",
       {L"i", L"j", L"k", L"l"},
       "1,10,NULL,20;2,11,NULL,21;2,11,NULL,24;3,NULL,NULL,NULL;4,11,NULL,21;4,11,NULL,24;5,13,NULL,23;6,NULL,NULL,NULL",
       false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A LEFT JOIN B ON A.x = B.a LEFT JOIN D ON D.p = B.a "
       L"WHERE D.id IS NULL",
       {L"i", L"j", L"k"}, "3,NULL,NULL;6,NULL,NULL", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A LEFT JOIN B ON A.x = B.a LEFT JOIN D ON D.p = B.a "
       L"WHERE D.v = 1",
       {L"i", L"j", L"k"}, "1,10,20;2,11,24;4,11,24", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A LEFT JOIN B ON A.x = B.a "
       L"LEFT JOIN D ON D.p = A.x AND D.q = B.z",
       {L"i", L"j", L"k"}, "1,10,20;2,11,NULL;3,NULL,NULL;4,11,NULL;5,13,23;6,NULL,NULL", false},
  };
  for (const STCas& st : tab) Verifie(st);
  // Beside them, shapes of the same joins that keep their road.
  const STCas tabVoisins[] = {
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A LEFT JOIN B ON A.x = B.a "
       L"INNER JOIN D ON D.p = A.x AND D.q = B.z",
       {L"i", L"j", L"k"}, "1,10,20;5,13,23", false},
      {L"SELECT s.i AS i, D.id AS k FROM (SELECT A.id AS i, B.a AS m FROM A LEFT JOIN B ON A.x = B.a) s "
       L"LEFT JOIN D ON D.p = s.m",
       {L"i", L"k"}, "1,20;2,21;2,24;3,NULL;4,21;4,24;5,23;6,NULL", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A INNER JOIN B ON A.x = B.a FULL OUTER JOIN D ON D.p = B.a",
       {L"i", L"j", L"k"}, "1,10,20;2,11,21;2,11,24;4,11,21;4,11,24;5,13,23;NULL,NULL,22", false},
  };
  for (const STCas& st : tabVoisins) Verifie(st);
}

// An outer join's ON that ties its extended table to two tables of its kept
// side: the rules read it as two pairs on the extended table (a cycle with
// the kept side's own join: "Internal error of the SQL engine"); such a
// join takes the join nodes. Beside it, an ON on one kept table keeps the
// rules' road (the rows are SQLite's).
TEST_F(CRequeteManagerVersionsJointuresTest, AnOuterJoinsOnOnTwoKeptTablesTakesTheJoinNodes) {
  const STCas tab[] = {
      {L"SELECT A.id AS i, D.id AS j, F.id AS k FROM A INNER JOIN D ON A.x = D.p "
       L"LEFT JOIN F ON D.q = F.p AND A.y = F.p",
       {L"i", L"j", L"k"}, "1,20,NULL;2,21,NULL;2,24,NULL;4,21,NULL;4,24,NULL;5,23,NULL", false},
      {L"SELECT A.id AS i, D.id AS j, F.id AS k FROM A INNER JOIN D ON A.x = D.p "
       L"LEFT JOIN F ON F.p = A.x AND F.q = D.q",
       {L"i", L"j", L"k"}, "1,20,20;2,21,NULL;2,24,24;4,21,NULL;4,24,24;5,23,23", false},
      {L"SELECT A.id AS i, D.id AS j, F.id AS k FROM F RIGHT JOIN (A INNER JOIN D ON A.x = D.p) "
       L"ON F.p = A.x AND F.q = D.q",
       {L"i", L"j", L"k"}, "1,20,20;2,21,NULL;2,24,24;4,21,NULL;4,24,24;5,23,23", false},
      {L"SELECT A.id AS i, D.id AS j, F.id AS k FROM A INNER JOIN D ON A.x = D.p "
       L"LEFT JOIN F ON F.p = A.x AND F.v = 1",
       {L"i", L"j", L"k"}, "1,20,20;2,21,24;2,24,24;4,21,24;4,24,24;5,23,NULL", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A join on the lead of a composite key beside another bound of the same
// column: the outer value is compared as the column's own, not as the
// image of the key it leads (the first read failed on its conversion).
TEST_F(CRequeteManagerVersionsJointuresTest, AJoinOnACompositeKeysLeadComparesItsOuterValueAsTheColumns) {
  const STCas tab[] = {
      {L"SELECT A.id AS i, B.id AS j, F.id AS k FROM A INNER JOIN B ON A.x = B.a FULL OUTER JOIN F ON F.p = B.a",
       {L"i", L"j", L"k"}, "1,10,20;2,11,21;2,11,24;4,11,21;4,11,24;5,13,23;NULL,NULL,22", false},
      {L"SELECT A.id AS i, B.id AS j, F.id AS k FROM A INNER JOIN B ON A.x = B.a LEFT JOIN F ON F.p = B.a",
       {L"i", L"j", L"k"}, "1,10,20;2,11,21;2,11,24;4,11,21;4,11,24;5,13,23", false},
      {L"SELECT B.id AS i, F.id AS j FROM B FULL OUTER JOIN F ON F.p = B.a", {L"i", L"j"},
       "10,20;11,21;11,24;12,NULL;13,23;14,NULL;15,NULL;NULL,22", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Join conditions the rules' join ordering cannot place: one over three
// tables (the rules dropped it and gave the product's rows), a cycle of
// pairs or two groups of joined tables (no join tree: "Internal error of
// the SQL engine"), and a condition of no table beside a product. Such a
// statement takes the cost-based road; its neighbours of one tree keep
// the rules' (the rows are SQLite's).
TEST_F(CRequeteManagerVersionsJointuresTest, JoinsTheRulesCannotOrderGiveTheirRowsOnTheCostBasedRoad) {
  const STCas tab[] = {
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A, B, D WHERE A.x = B.a AND A.id + B.id = D.id - 9",
       {L"i", L"j", L"k"}, "1,10,20;2,11,22;4,11,24", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A, B, D WHERE A.x = B.a AND B.a = D.p AND A.y + B.z > D.q",
       {L"i", L"j", L"k"}, "1,10,20", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A INNER JOIN B ON A.x = B.a "
       L"INNER JOIN D ON D.id = A.id + B.id + 9",
       {L"i", L"j", L"k"}, "1,10,20;2,11,22;4,11,24", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A LEFT JOIN B ON A.x = B.a, D WHERE D.p = A.x AND D.q = B.z",
       {L"i", L"j", L"k"}, "1,10,20;5,13,23", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A, B, D WHERE A.x = B.a AND B.a = D.p AND A.x = D.p",
       {L"i", L"j", L"k"}, "1,10,20;2,11,21;2,11,24;4,11,21;4,11,24;5,13,23", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A, B, D WHERE A.x = B.a AND B.z = D.q AND A.y = D.q",
       {L"i", L"j", L"k"}, "1,10,20;1,10,24", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k, F.id AS l FROM A, B, D, F WHERE A.x = B.a AND D.id = F.id "
       L"AND F.v = 0",
       {L"i", L"j", L"k", L"l"}, "1,10,21,21;2,11,21,21;4,11,21,21;5,13,21,21", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k, F.id AS l FROM A INNER JOIN B ON A.x = B.a "
       L"INNER JOIN D ON D.p = 1 INNER JOIN F ON F.id = D.id",
       {L"i", L"j", L"k", L"l"}, "1,10,20,20;2,11,20,20;4,11,20,20;5,13,20,20", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k, F.id AS l FROM A LEFT JOIN B ON A.x = B.a, D, F "
       L"WHERE D.id = F.id AND F.v = 0",
       {L"i", L"j", L"k", L"l"}, "1,10,21,21;2,11,21,21;3,NULL,21,21;4,11,21,21;5,13,21,21;6,NULL,21,21", false},
      // A condition of no table beside a product: "The selection of the
      // query cannot be built".
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x = B.a AND 3 > (SELECT COUNT(*) FROM E)", {L"i", L"j"},
       "1,10;2,11;4,11;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x = B.a AND 1 IN (SELECT p FROM D)", {L"i", L"j"},
       "1,10;2,11;4,11;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE B.id < 12 AND 3 > (SELECT COUNT(*) FROM E)", {L"i", L"j"},
       "1,10;1,11;2,10;2,11;3,10;3,11;4,10;4,11;5,10;5,11;6,10;6,11", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A, B, D WHERE A.x = B.a AND B.a = D.p "
       L"AND 0 = (SELECT COUNT(*) FROM E)",
       {L"i", L"j", L"k"}, "1,10,20;2,11,21;2,11,24;4,11,21;4,11,24;5,13,23", false},
      // One tree of four and of five tables.
      {L"SELECT A.id AS i, B.id AS j, D.id AS k, F.id AS l FROM A, B, D, F WHERE A.x = B.a AND B.id = D.id - 10 "
       L"AND D.q = F.q AND A.id < 5",
       {L"i", L"j", L"k", L"l"}, "1,10,20,20;1,10,20,24", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k, F.id AS l, E.id AS m FROM A INNER JOIN B ON A.x = B.a "
       L"INNER JOIN D ON D.p = B.a INNER JOIN F ON F.id = D.id LEFT JOIN E ON E.a = A.x",
       {L"i", L"j", L"k", L"l", L"m"},
       "1,10,20,20,NULL;2,11,21,21,NULL;2,11,24,24,NULL;4,11,21,21,NULL;4,11,24,24,NULL;5,13,23,23,NULL", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A comparison one of whose sides reads both tables (A.x + B.a > 4): the
// inner table's filter reads the outer values, so each outer record sets
// it again; every partner of each outer record is found, not the first.
// The rules' pre-join finds no join column of each table in such a
// condition ("Internal error of the SQL engine"): the statement takes the
// cost-based road.
TEST_F(CRequeteManagerVersionsJointuresTest, AComparisonOfASideReadingBothTablesFindsEveryPartner) {
  const STCas tab[] = {
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x + B.a > 4", {L"i", L"j"},
       "1,14;2,13;2,14;4,13;4,14;5,11;5,13;5,14", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x + B.a = 4", {L"i", L"j"}, "1,13;2,11;4,11;5,10", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x + B.a <> 4", {L"i", L"j"},
       "1,10;1,11;1,14;2,10;2,13;2,14;4,10;4,13;4,14;5,11;5,13;5,14", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x + B.a BETWEEN 3 AND 4", {L"i", L"j"},
       "1,11;1,13;2,10;2,11;4,10;4,11;5,10", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.y + B.z > 12", {L"i", L"j"}, "3,12;3,13;4,12;6,10;6,12;6,13",
       false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x + B.z = 7", {L"i", L"j"}, "1,13;2,10;4,10", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x + B.a > B.z - A.y", {L"i", L"j"}, "1,10;1,13;4,10;4,13",
       false},
      {L"SELECT A.id AS i, B.id AS j FROM A INNER JOIN B ON A.x + B.a > 4", {L"i", L"j"},
       "1,14;2,13;2,14;4,13;4,14;5,11;5,13;5,14", false},
      {L"SELECT A.id AS i, B.id AS j FROM A LEFT JOIN B ON A.x + B.a > 4", {L"i", L"j"},
       "1,14;2,13;2,14;3,NULL;4,13;4,14;5,11;5,13;5,14;6,NULL", false},
      {L"SELECT A.id AS i, B.id AS j FROM B RIGHT JOIN A ON A.x + B.a = 4", {L"i", L"j"},
       "1,13;2,11;3,NULL;4,11;5,10;6,NULL", false},
      {L"SELECT A.id AS i, B.id AS j FROM A LEFT JOIN B ON A.x + B.a = 4 AND B.z IS NULL", {L"i", L"j"},
       "1,NULL;2,11;3,NULL;4,11;5,NULL;6,NULL", false},
      // An OR beside a condition of no table: one join condition.
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x = B.a OR 3 < (SELECT COUNT(*) FROM E)", {L"i", L"j"},
       "1,10;2,11;4,11;5,13", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A CROSS JOIN followed by another join without brackets: the grammar
// shifts the second join onto the cross join's right side, A CROSS JOIN
// (D LEFT JOIN F ON ...), so an ON reading A names a table outside its
// join (84, at A.x); bracketed, the cross join is the outer join's left
// side. An ON of D and F alone gives the same rows either way (the rows
// are SQLite's).
TEST_F(CRequeteManagerVersionsJointuresTest, ACrossJoinBeforeAnotherJoinIsItsLeftSideOnlyInBrackets) {
  for (eOptimizerVersion e : kVERSIONS) {
    m_eVersion = e;
    SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e));
    EXPECT_EQ(sLance(L"SELECT A.id AS i, D.id AS j, F.id AS k FROM A CROSS JOIN D LEFT JOIN F ON F.p = A.x AND "
                     L"F.q = D.q WHERE A.id < 3"),
              "check 84");
    EXPECT_STREQ(m_clErreur.pszGetTable(), L"A");
    EXPECT_STREQ(m_clErreur.pszGetColonne(), L"x");
  }
  const STCas tab[] = {
      {L"SELECT A.id AS i, D.id AS j, F.id AS k FROM (A CROSS JOIN D) LEFT JOIN F ON F.p = A.x AND F.q = D.q "
       L"WHERE A.id < 3",
       {L"i", L"j", L"k"},
       "1,20,20;1,21,NULL;1,22,NULL;1,23,NULL;1,24,20;2,20,24;2,21,NULL;2,22,NULL;2,23,NULL;2,24,24",
       false},
      {L"SELECT A.id AS i, D.id AS j, F.id AS k FROM A CROSS JOIN D LEFT JOIN F ON F.p = D.p AND F.v = 0 "
       L"WHERE A.id < 3",
       {L"i", L"j", L"k"},
       "1,20,NULL;1,21,21;1,22,NULL;1,23,NULL;1,24,21;2,20,NULL;2,21,21;2,22,NULL;2,23,NULL;2,24,21",
       false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// The statement's own chain of a right or full join read from its last
// record backwards gives the rows it gives forwards, mirrored: the right
// records without partner, last forwards, come first (the rows are
// SQLite's, in the forward order of the rules' chain).
TEST_F(CRequeteManagerVersionsJointuresTest, AnOuterJoinsChainReadBackwardsGivesItsRowsMirrored) {
  // The rows of the chain from its first or its last record, in the order
  // read.
  const auto Lit = [this](bool bArriere) {
    std::vector<std::string> tab;
    IDataAccess* pi = m_piResultat;
    bArriere ? pi->xParseLast(nullptr, 1) : pi->xParseFirst(nullptr, 1);
    for (int n = 0; !pi->bGetHEnDehors() && n < 60; ++n) {
      std::string s;
      for (const wchar_t* psz : {L"i", L"j"}) {
        CAny cl;
        pi->piGetItemData(psz)->xGetValue(&cl, 0, 0);
        int v = 0;
        if (!cl.bEstNull()) cl.nGetINT(&v);
        s += (s.empty() ? "" : ",") + (cl.bEstNull() ? std::string("NULL") : std::to_string(v));
      }
      tab.push_back(s);
      bArriere ? pi->xParsePrevious(nullptr, 1, 1) : pi->xParseNext(nullptr, 1, 1);
    }
    return tab;
  };
  const struct {
    const wchar_t* pszTexte;
    const char* pszLignes;
  } tab[] = {
      {L"SELECT A.id AS i, B.id AS j FROM A RIGHT JOIN B ON A.x = B.a", "1,10;2,11;4,11;5,13;NULL,12;NULL,14;NULL,15"},
      {L"SELECT A.id AS i, B.id AS j FROM A FULL OUTER JOIN B ON A.x = B.a",
       "1,10;2,11;3,NULL;4,11;5,13;6,NULL;NULL,12;NULL,14;NULL,15"},
      {L"SELECT B.id AS i, D.id AS j FROM B RIGHT JOIN D ON B.a = D.p", "10,20;11,21;11,24;13,23;NULL,22"},
      // Beside them the joins without right records of their own.
      {L"SELECT A.id AS i, B.id AS j FROM A LEFT JOIN B ON A.x = B.a", "1,10;2,11;3,NULL;4,11;5,13;6,NULL"},
      {L"SELECT A.id AS i, B.id AS j FROM A INNER JOIN B ON A.x = B.a", "1,10;2,11;4,11;5,13"},
  };
  for (const auto& st : tab) {
    for (eOptimizerVersion e : kVERSIONS) {
      m_eVersion = e;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e));
      const std::wstring sTexte = st.pszTexte;
      SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
      ASSERT_EQ(sPrepare(st.pszTexte), "");
      const std::vector<std::string> tabAvant = Lit(false);
      std::vector<std::string> tabArriere = Lit(true);
      std::reverse(tabArriere.begin(), tabArriere.end());
      EXPECT_EQ(tabArriere, tabAvant);
      std::vector<std::string> tabTriees = tabAvant;
      std::sort(tabTriees.begin(), tabTriees.end());
      std::string sLues;
      for (const std::string& sLigne : tabTriees) sLues += (sLues.empty() ? "" : ";") + sLigne;
      EXPECT_EQ(sLues, st.pszLignes);
    }
  }
}

// A rule-based join's chain that turns in its middle gives, at each next
// and previous, the neighbour in its forward order: walks from the first
// record (next k times, then previous j times) and from the last (previous
// k times, then next j times), then last, previous, next; over inner,
// left, right and full joins, rows without partner first, in the middle,
// last, or all of them (the rows SQLite's).
TEST_F(CRequeteManagerVersionsJointuresTest, AJoinsChainTurningInItsMiddleGivesTheNeighboursOfItsForwardOrder) {
  IDataAccess* pi = nullptr;
  const auto Ligne = [&pi]() {
    if (pi->bGetHEnDehors()) return std::string("out");
    std::string s;
    for (const wchar_t* psz : {L"i", L"j"}) {
      CAny cl;
      pi->piGetItemData(psz)->xGetValue(&cl, 0, 0);
      int v = 0;
      if (!cl.bEstNull()) cl.nGetINT(&v);
      s += (s.empty() ? "" : ",") + (cl.bEstNull() ? std::string("NULL") : std::to_string(v));
    }
    return s;
  };
  const struct {
    const wchar_t* pszTexte;
    const char* pszLignes;
  } tab[] = {
      {L"SELECT A.id AS i, B.id AS j FROM A RIGHT JOIN B ON A.x = B.a", "1,10;2,11;4,11;5,13;NULL,12;NULL,14;NULL,15"},
      {L"SELECT A.id AS i, B.id AS j FROM A FULL OUTER JOIN B ON A.x = B.a",
       "1,10;2,11;3,NULL;4,11;5,13;6,NULL;NULL,12;NULL,14;NULL,15"},
      {L"SELECT B.id AS i, A.id AS j FROM B FULL OUTER JOIN A ON B.a = A.x",
       "10,1;11,2;11,4;12,NULL;13,5;14,NULL;15,NULL;NULL,3;NULL,6"},
      {L"SELECT A.id AS i, B.id AS j FROM A FULL OUTER JOIN B ON A.x = B.a AND A.id > 1",
       "1,NULL;2,11;3,NULL;4,11;5,13;6,NULL;NULL,10;NULL,12;NULL,14;NULL,15"},
      {L"SELECT A.id AS i, B.id AS j FROM A RIGHT JOIN B ON A.x = B.a + 10",
       "NULL,10;NULL,11;NULL,12;NULL,13;NULL,14;NULL,15"},
      {L"SELECT B.id AS i, D.id AS j FROM B RIGHT JOIN D ON B.a = D.p", "10,20;11,21;11,24;13,23;NULL,22"},
      {L"SELECT A.id AS i, B.id AS j FROM A LEFT JOIN B ON A.x = B.a AND B.id > 10",
       "1,NULL;2,11;3,NULL;4,11;5,13;6,NULL"},
      {L"SELECT A.id AS i, B.id AS j FROM A INNER JOIN B ON A.x = B.a", "1,10;2,11;4,11;5,13"},
  };
  for (const auto& st : tab) {
    for (eOptimizerVersion e : kVERSIONS) {
      m_eVersion = e;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e));
      const std::wstring sTexte = st.pszTexte;
      SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
      ASSERT_EQ(sPrepare(st.pszTexte), "");
      pi = m_piResultat;
      std::vector<std::string> tabAvant;
      pi->xParseFirst(nullptr, 1);
      for (int n = 0; !pi->bGetHEnDehors() && n < 60; ++n) {
        tabAvant.push_back(Ligne());
        pi->xParseNext(nullptr, 1, 1);
      }
      std::vector<std::string> tabTriees = tabAvant;
      std::sort(tabTriees.begin(), tabTriees.end());
      std::string sLues;
      for (const std::string& sLigne : tabTriees) sLues += (sLues.empty() ? "" : ";") + sLigne;
      ASSERT_EQ(sLues, st.pszLignes);
      const int nLignes = static_cast<int>(tabAvant.size());
      // The walk's reads against the forward order's rows.
      std::vector<std::string> tabLues;
      std::vector<std::string> tabAttendues;
      for (int k = 1; k < nLignes; ++k) {
        for (int j = 1; j <= k; ++j) {
          for (const bool bDepuisLaFin : {false, true}) {
            const std::string sMarche = std::string(bDepuisLaFin ? "last" : "first") + " k=" + std::to_string(k) +
                                        " j=" + std::to_string(j) + ": ";
            int nIndice = bDepuisLaFin ? nLignes - 1 : 0;
            const auto Lue = [&](const char* pszPas) {
              tabLues.push_back(sMarche + pszPas + " " + Ligne());
              tabAttendues.push_back(sMarche + pszPas + " " + tabAvant[static_cast<std::size_t>(nIndice)]);
            };
            bDepuisLaFin ? pi->xParseLast(nullptr, 1) : pi->xParseFirst(nullptr, 1);
            Lue("start");
            for (int n = 0; n < k; ++n) {
              bDepuisLaFin ? pi->xParsePrevious(nullptr, 1, 1) : pi->xParseNext(nullptr, 1, 1);
              nIndice += bDepuisLaFin ? -1 : 1;
              Lue("on");
            }
            for (int n = 0; n < j; ++n) {
              bDepuisLaFin ? pi->xParseNext(nullptr, 1, 1) : pi->xParsePrevious(nullptr, 1, 1);
              nIndice += bDepuisLaFin ? 1 : -1;
              Lue("back");
            }
          }
        }
      }
      if (nLignes >= 2) {
        int nIndice = nLignes - 1;
        const std::string sMarche = "last, previous, next: ";
        const auto Lue = [&](const char* pszPas) {
          tabLues.push_back(sMarche + pszPas + " " + Ligne());
          tabAttendues.push_back(sMarche + pszPas + " " + tabAvant[static_cast<std::size_t>(nIndice)]);
        };
        pi->xParseLast(nullptr, 1);
        Lue("last");
        pi->xParsePrevious(nullptr, 1, 1);
        --nIndice;
        Lue("previous");
        pi->xParseNext(nullptr, 1, 1);
        ++nIndice;
        Lue("next");
      }
      EXPECT_EQ(tabLues, tabAttendues);
    }
  }
}

// The Jointures tables with records in E, the sub-queries' table.
class CRequeteManagerVersionsCorreleesTest : public CRequeteManagerVersionsJointuresTest {
 protected:
  void Ecrit() override {
    ASSERT_NO_FATAL_FAILURE(CRequeteManagerVersionsJointuresTest::Ecrit());
    ASSERT_NO_FATAL_FAILURE(
        EcritTable(L"E", {L"id", L"a", L"z"}, {{30, 1, 5}, {31, 2, 5}, {32, 3, 6}, {33, 2, 7}, {34, kNUL, 6}}));
  }
};

// A product whose condition holds a sub-query reading both its tables: the
// sub-query is evaluated again for every pair, not for the first outer
// record's alone.
TEST_F(CRequeteManagerVersionsCorreleesTest, ASubQueryReadingBothTablesOfAProductFollowsEveryPair) {
  const STCas tab[] = {
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x = (SELECT MAX(E.a) FROM E WHERE E.z = B.z)", {L"i", L"j"},
       "2,10;2,12;4,10;4,12;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE EXISTS (SELECT 1 FROM E WHERE E.a = A.x AND E.z = B.z)",
       {L"i", L"j"}, "1,10;2,10;2,12;4,10;4,12;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.id < 3 AND NOT EXISTS (SELECT 1 FROM E WHERE E.a = A.x AND "
       L"E.z = B.z)",
       {L"i", L"j"}, "1,11;1,12;1,13;1,14;1,15;2,11;2,13;2,14;2,15", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x IN (SELECT E.a FROM E WHERE E.z = B.z)", {L"i", L"j"},
       "1,10;2,10;2,12;4,10;4,12;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.y > (SELECT COUNT(*) FROM E WHERE E.a = A.x AND E.z < B.z)",
       {L"i", L"j"},
       "1,10;1,11;1,12;1,13;1,14;1,15;3,10;3,11;3,12;3,13;3,14;3,15;4,10;4,11;4,12;4,13;4,14;4,15;6,10;6,11;6,12;"
       "6,13;6,14;6,15",
       false},
      {L"SELECT A.id AS i, B.id AS j FROM A INNER JOIN B ON EXISTS (SELECT 1 FROM E WHERE E.a = A.x AND E.z = B.z)",
       {L"i", L"j"}, "1,10;2,10;2,12;4,10;4,12;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x = B.a AND EXISTS (SELECT 1 FROM E WHERE E.a = A.x AND "
       L"E.z = B.z)",
       {L"i", L"j"}, "1,10;5,13", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A sub-query nested in a sub-query of a product's condition, reading the
// product's tables two levels up (alone or beside the middle statement's
// table): every pair runs both statements again, not the first pair's.
TEST_F(CRequeteManagerVersionsCorreleesTest, ANestedSubQueryReadingAProductsTablesFollowsEveryPair) {
  const STCas tab[] = {
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE EXISTS (SELECT 1 FROM E WHERE E.a = A.x AND EXISTS "
       L"(SELECT 1 FROM D WHERE D.p = E.a AND D.q = B.z))",
       {L"i", L"j"}, "1,10;2,10;4,10;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x = B.a AND EXISTS (SELECT 1 FROM E WHERE EXISTS "
       L"(SELECT 1 FROM D WHERE D.p = A.x AND D.q = B.z))",
       {L"i", L"j"}, "1,10;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE EXISTS (SELECT 1 FROM E WHERE E.a = 2 AND EXISTS "
       L"(SELECT 1 FROM D WHERE D.p = A.x AND D.q = B.z))",
       {L"i", L"j"}, "1,10;2,10;4,10;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x IN (SELECT E.a FROM E WHERE E.z IN "
       L"(SELECT D.q FROM D WHERE D.id = B.id + 10))",
       {L"i", L"j"}, "1,10;1,14;2,10;2,12;2,14;4,10;4,12;4,14;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.id < 3 AND NOT EXISTS (SELECT 1 FROM E WHERE E.z = 5 AND "
       L"EXISTS (SELECT 1 FROM D WHERE D.p = A.x AND D.q = B.z))",
       {L"i", L"j"}, "1,11;1,12;1,13;1,14;1,15;2,11;2,12;2,13;2,14;2,15", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.y = (SELECT MAX(E.z) FROM E WHERE E.a IN "
       L"(SELECT D.p FROM D WHERE D.id = B.id + 10))",
       {L"i", L"j"}, "1,10;3,11;3,14;4,13", false},
      // Nested statements of an aggregate, which stay sub-queries.
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x = (SELECT MAX(E.a) FROM E WHERE E.z = "
       L"(SELECT MAX(F.q) FROM F WHERE F.q = B.z))",
       {L"i", L"j"}, "2,10;2,12;4,10;4,12;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE EXISTS (SELECT 1 FROM E WHERE E.a = A.x AND 0 < "
       L"(SELECT COUNT(*) FROM F WHERE F.q = E.z AND F.q = B.z))",
       {L"i", L"j"}, "1,10;2,10;2,12;4,10;4,12;5,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.y > (SELECT COUNT(*) FROM E WHERE E.a = A.x AND E.z < "
       L"(SELECT MAX(F.q) FROM F WHERE F.q <= B.z))",
       {L"i", L"j"},
       "1,10;1,11;1,12;1,13;1,14;1,15;3,10;3,11;3,12;3,13;3,14;3,15;4,10;4,11;4,12;4,13;4,14;4,15;6,10;6,11;6,12;"
       "6,13;6,14;6,15",
       false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// An IN, ANY or ALL of a sub-query nested in a sub-query, whose statement
// compares a column of the outermost table (B.z, two levels up from it)
// by IN or ANY: that statement is filled for each record of B, with B's
// value, not when the condition is copied (before B.z is bound). The
// rows are SQLite's, ANY and ALL written there as EXISTS and NOT EXISTS.
TEST_F(CRequeteManagerVersionsCorreleesTest, AQuantifiedComparisonOfAColumnThreeLevelsUpReadsTheOuterRecord) {
  const STCas tab[] = {
      {L"SELECT B.id FROM B WHERE B.z IN (2, 2) OR EXISTS (SELECT 1 FROM E WHERE E.id NOT IN (SELECT s.id FROM A s "
       L"WHERE B.z > ANY (SELECT s2.id FROM A s2 WHERE s2.id > s.x)))",
       {L"id"}, "10;11;12;13;14;15", false},
      {L"SELECT B.id FROM B WHERE EXISTS (SELECT 1 FROM E WHERE E.a IN (SELECT s.id FROM A s WHERE B.z > ANY "
       L"(SELECT s2.id FROM A s2 WHERE s2.id > s.x)))",
       {L"id"}, "10;12;13", false},
      {L"SELECT B.id FROM B WHERE EXISTS (SELECT 1 FROM E WHERE E.a IN (SELECT s.id FROM A s WHERE B.z IN "
       L"(SELECT s2.id FROM A s2)))",
       {L"id"}, "10;13", false},
      {L"SELECT B.id FROM B WHERE EXISTS (SELECT 1 FROM E WHERE E.a NOT IN (SELECT s.id FROM A s WHERE B.z > ANY "
       L"(SELECT s2.id FROM A s2 WHERE s2.id > s.x)))",
       {L"id"}, "10;11;12;13;14;15", false},
      // B.z among A's ids (10 and 13): no E.a above them all, E.34's NULL
      // unknown; elsewhere the statement is empty.
      {L"SELECT B.id FROM B WHERE EXISTS (SELECT 1 FROM E WHERE E.a > ALL (SELECT s.id FROM A s WHERE B.z IN "
       L"(SELECT s2.id FROM A s2)))",
       {L"id"}, "11;12;14;15", false},
      {L"SELECT B.id FROM B WHERE B.id = 13 OR EXISTS (SELECT 1 FROM E WHERE E.a = ANY (SELECT s.x FROM A s WHERE "
       L"B.z > ANY (SELECT s2.id FROM A s2 WHERE s2.id > s.x)))",
       {L"id"}, "10;12;13", false},
      // B.z three levels up from the statement that compares it.
      {L"SELECT B.id FROM B WHERE EXISTS (SELECT 1 FROM E WHERE E.a IN (SELECT s.id FROM A s WHERE EXISTS "
       L"(SELECT 1 FROM D WHERE D.p = s.id AND B.z IN (SELECT s2.id FROM A s2))))",
       {L"id"}, "10;13", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A full join whose ON tests the right side alone (B.a IS NOT NULL): the
// left side's records with a partner come once, those without once with
// nulls.
TEST_F(CRequeteManagerVersionsJointuresTest, AFullJoinsOnTestOfOneSideGivesEachPartneredRecordOnce) {
  const STCas tab[] = {
      {L"SELECT B.id AS i, A.id AS j FROM B FULL OUTER JOIN A ON B.z = A.y AND B.a IS NOT NULL", {L"i", L"j"},
       "10,1;11,NULL;12,NULL;13,4;14,NULL;15,NULL;NULL,2;NULL,3;NULL,5;NULL,6", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// An OR across the tables under an aggregate, a grouping, DISTINCT or TOP:
// the statement's rows are counted, grouped and cut as one set, not member
// by member of the union the rules split the OR into (a row of both terms
// counted once).
TEST_F(CRequeteManagerVersionsJointuresTest, AnAggregateOverAnOrAcrossTablesCountsEachRowOnce) {
  const STCas tab[] = {
      {L"SELECT COUNT(*) AS n FROM A, B WHERE A.id < 4 OR B.z = 5", {L"n"}, "21", false},
      {L"SELECT COUNT(*) AS n FROM A, B WHERE A.x = B.a AND (A.x = 2 OR B.z = 5)", {L"n"}, "3", false},
      {L"SELECT A.x AS x, COUNT(*) AS n FROM A, B WHERE A.id < 4 OR B.z = 5 GROUP BY A.x", {L"x", L"n"},
       "1,6;2,7;3,1;NULL,7", false},
      {L"SELECT A.id AS i, COUNT(*) AS n FROM A, B WHERE A.x = B.a AND (A.x = 2 OR B.z = 5) GROUP BY A.id",
       {L"i", L"n"}, "1,1;2,1;4,1", false},
      {L"SELECT SUM(B.id) AS n FROM A, B WHERE A.id < 3 OR B.z = 5", {L"n"}, "190", false},
      {L"SELECT MAX(A.id) AS n, MIN(B.id) AS m FROM A, B WHERE A.id = 2 OR B.z = 6", {L"n", L"m"}, "6,10", false},
      {L"SELECT DISTINCT A.x AS x FROM A, B WHERE A.id < 3 OR B.z = 5", {L"x"}, "1;2;3;NULL", false},
      {L"SELECT TOP 3 A.id AS i, B.id AS j FROM A, B WHERE A.id < 4 OR B.z = 5 ORDER BY A.id, B.id", {L"i", L"j"},
       "1,10;1,11;1,12", true},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A partial selection of a sorted join keeps the first rows of the sort,
// not of the join's own order: every table has a key named id (the table
// read first must not answer for another's column by its name), and an
// outer join's records without partner come after the others (a join
// read in its first table's order only while it gives no such record).
TEST_F(CRequeteManagerVersionsJointuresTest, APartialSelectionOfASortedJoinKeepsTheFirstRowsOfTheSort) {
  const STCas tab[] = {
      {L"SELECT TOP 3 A.id AS i FROM A INNER JOIN D ON A.x = D.p ORDER BY i", {L"i"}, "1;2;2", true},
      {L"SELECT A.id AS i FROM A, D WHERE A.x = D.p ORDER BY i LIMIT 3", {L"i"}, "1;2;2", true},
      {L"SELECT TOP 4 D.id AS j FROM A INNER JOIN D ON A.x = D.p ORDER BY j", {L"j"}, "20;21;21;23", true},
      {L"SELECT A.id AS i FROM A INNER JOIN D ON A.x = D.p ORDER BY i LIMIT 3 OFFSET 1", {L"i"}, "2;2;4", true},
      {L"SELECT D.id AS j FROM D LEFT JOIN A ON A.x = D.p ORDER BY j DESC LIMIT 4", {L"j"}, "24;24;23;22", true},
      {L"SELECT A.id AS i FROM D LEFT JOIN A ON A.x = D.p ORDER BY i DESC LIMIT 2, 3", {L"i"}, "4;2;2", true},
      {L"SELECT TOP 3 A.id AS i FROM A, B WHERE A.x = B.a ORDER BY i", {L"i"}, "1;2;4", true},
      {L"SELECT B.id AS j FROM A, B WHERE A.x = B.a ORDER BY j DESC LIMIT 3", {L"j"}, "13;11;11", true},
      // Sorted on the extended side of an outer join, which the rules read
      // first: its records without partner come after the others.
      {L"SELECT A.id AS i FROM D LEFT JOIN A ON A.x = D.p ORDER BY i LIMIT 3", {L"i"}, "NULL;1;2", true},
      {L"SELECT A.id AS i FROM D LEFT JOIN A ON A.x = D.p ORDER BY i LIMIT 2 OFFSET 1", {L"i"}, "1;2", true},
      {L"SELECT TOP 3 B.id AS j FROM A LEFT JOIN B ON A.x = B.a ORDER BY j", {L"j"}, "NULL;NULL;10", true},
      {L"SELECT TOP 2 A.id AS i FROM A RIGHT JOIN D ON A.x = D.p ORDER BY i", {L"i"}, "NULL;1", true},
      {L"SELECT D.id AS j FROM A LEFT JOIN D ON A.x = D.p ORDER BY j LIMIT 3", {L"j"}, "NULL;NULL;20", true},
      {L"SELECT TOP 4 D.id AS j FROM D RIGHT JOIN A ON A.x = D.p ORDER BY j", {L"j"}, "NULL;NULL;20;21", true},
      {L"SELECT D.id AS j FROM A LEFT JOIN D ON A.x = D.p ORDER BY j LIMIT 2 OFFSET 1", {L"j"}, "NULL;20", true},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A join beside a product, its view's fill begun on the caller and handed
// to a worker after a few records, then stopped by the view's next
// execution while the join gives its records without partner: the next
// fill starts the join beneath the product anew, its inner table's filter
// put back, at the first read as at the second.
TEST_F(CRequeteManagerVersionsJointuresTest, AJoinBesideAProductKeepsItsFilterWhenAWorkerTakesTheFillOver) {
  const STCas tab[] = {
      {L"SELECT B.id AS i, D.id AS j FROM B LEFT JOIN D ON B.a = D.p, A WHERE A.id = 1", {L"i", L"j"},
       "10,20;11,21;11,24;12,NULL;13,23;14,NULL;15,NULL", false},
      {L"SELECT B.id AS i, F.id AS j FROM B LEFT JOIN F ON B.z = F.v, A WHERE A.id = 1", {L"i", L"j"},
       "10,NULL;11,NULL;12,NULL;13,NULL;14,NULL;15,NULL", false},
      {L"SELECT F.id AS i, B.id AS j FROM F, B LEFT JOIN A ON B.a = A.y WHERE F.id = 20", {L"i", L"j"},
       "20,10;20,11;20,12;20,13;20,14;20,15", false},
      {L"SELECT B.id AS i, D.id AS j FROM B INNER JOIN D ON B.a = D.p, A WHERE A.id = 1", {L"i", L"j"},
       "10,20;11,21;11,24;13,23", false},
      {L"SELECT B.id AS i, D.id AS j FROM B, D, A WHERE B.a = D.p AND A.id = 1", {L"i", L"j"},
       "10,20;11,21;11,24;13,23", false},
      {L"SELECT B.id AS i, D.id AS j FROM B LEFT JOIN D ON B.a = D.p AND D.q = 5, A WHERE A.id = 1",
       {L"i", L"j"}, "10,20;11,24;12,NULL;13,NULL;14,NULL;15,NULL", false},
      // A key range, a TOP's count and two outer records of the product.
      {L"SELECT B.id AS i, D.id AS j FROM B LEFT JOIN D ON B.a = D.p, A WHERE A.id = 1 AND B.id BETWEEN 11 AND 14",
       {L"i", L"j"}, "11,21;11,24;12,NULL;13,23;14,NULL", false},
      {L"SELECT TOP 3 B.id AS i, D.id AS j FROM B LEFT JOIN D ON B.a = D.p, A WHERE A.id = 1 ORDER BY B.id, D.id",
       {L"i", L"j"}, "10,20;11,21;11,24", true},
      {L"SELECT A.id AS h, B.id AS i, D.id AS j FROM A, B LEFT JOIN D ON B.a = D.p WHERE A.id < 3", {L"h", L"i", L"j"},
       "1,10,20;1,11,21;1,11,24;1,12,NULL;1,13,23;1,14,NULL;1,15,NULL;"
       "2,10,20;2,11,21;2,11,24;2,12,NULL;2,13,23;2,14,NULL;2,15,NULL",
       false},
      {L"SELECT A.id AS h, B.id AS i, D.id AS j FROM A, D RIGHT JOIN B ON B.a = D.p WHERE A.id < 3",
       {L"h", L"i", L"j"},
       "1,10,20;1,11,21;1,11,24;1,12,NULL;1,13,23;1,14,NULL;1,15,NULL;"
       "2,10,20;2,11,21;2,11,24;2,12,NULL;2,13,23;2,14,NULL;2,15,NULL",
       false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// The cost-based planner's trees over tables of few rows: D's records
// follow each other with the same p and another q; A, B and D hold nulls.
class CRequeteManagerVersionsPlanTest : public CRequeteManagerVersionsTest {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE_JOINTURES; }
  void Ecrit() override {
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"A", {L"id", L"x", L"y"}, {{1, 1, 5}, {2, 2, kNUL}, {3, kNUL, 7}, {4, 2, 6}}));
    ASSERT_NO_FATAL_FAILURE(
        EcritTable(L"B", {L"id", L"a", L"z"}, {{10, 1, 5}, {11, 2, 6}, {12, 2, 7}, {13, kNUL, 5}}));
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"D", {L"id", L"p", L"q", L"v"},
                                       {{20, 1, 9, 1}, {21, 1, 5, 1}, {22, 2, 6, 0}, {23, 2, 7, 1}, {24, kNUL, 5, 1}}));
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"E", {L"id", L"a", L"z"}, {}));
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"F", {L"id", L"p", L"q", L"v"}, {}));
  }
};

// The inner side of an outer join is itself a join whose inner table reads
// a column of each side: its ranges are set again once the join between
// has read its outer record, also when the outermost record changes only
// the value of the table above (D.q) and the join between's own value
// (A.x) stays.
TEST_F(CRequeteManagerVersionsPlanTest, AnInnerTableReadingTwoOuterTablesIsBoundOnTheValuesOfBoth) {
  const STCas tab[] = {
      {L"SELECT D.id AS i, A.id AS j, B.id AS k FROM D LEFT JOIN (A INNER JOIN B ON A.x = B.a) ON D.q = B.z AND "
       L"D.p = A.x",
       {L"i", L"j", L"k"}, "20,NULL,NULL;21,1,10;22,2,11;22,4,11;23,2,12;23,4,12;24,NULL,NULL", false},
      {L"SELECT D.id AS i, A.id AS j, B.id AS k FROM A INNER JOIN B ON A.x = B.a RIGHT JOIN D ON D.q = B.z AND "
       L"D.p = A.x",
       {L"i", L"j", L"k"}, "20,NULL,NULL;21,1,10;22,2,11;22,4,11;23,2,12;23,4,12;24,NULL,NULL", false},
      {L"SELECT D.id AS i, A.id AS j, B.id AS k FROM D LEFT JOIN (A LEFT JOIN B ON A.x = B.a) ON D.q = B.z AND "
       L"D.p = A.x WHERE D.v = 1",
       {L"i", L"j", L"k"}, "20,NULL,NULL;21,1,10;23,2,12;23,4,12;24,NULL,NULL", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A full join reads its left side a second time, through another access of
// the table, for the right side's rows without partner: an ON test of that
// side (IS NULL, IS NOT NULL) reads that access's record, not the first
// one's.
TEST_F(CRequeteManagerVersionsPlanTest, AFullJoinsOnTestOfTheLeftSideReadsItsSecondAccess) {
  const STCas tab[] = {
      {L"SELECT A.id AS i, B.id AS j FROM A FULL JOIN B ON A.x = B.a AND A.y IS NULL", {L"i", L"j"},
       "1,NULL;2,11;2,12;3,NULL;4,NULL;NULL,10;NULL,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A FULL JOIN B ON A.x = B.a AND A.y IS NOT NULL", {L"i", L"j"},
       "1,10;2,NULL;3,NULL;4,11;4,12;NULL,13", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A table manager for which B is a table of a native driver: the planner
// then reads an OR whose terms read A and B as a union of two branches.
class CTableManagerBNatif : public test::CTableManagerRelais {
 public:
  using CTableManagerRelais::CTableManagerRelais;
  bool vbSQL_IsTypeNative(const wchar_t* pszNom) override {
    return pszNom != nullptr && std::wstring(pszNom) == L"B" ? true : CTableManagerRelais::vbSQL_IsTypeNative(pszNom);
  }
};

// The second branch of an OR read as a union takes the rows its first term
// does not make true: those where it is false, and those where it is
// unknown (a null among its values). A row of both terms comes once.
TEST_F(CRequeteManagerVersionsPlanTest, AnOrReadAsAUnionKeepsTheRowsOfAnUnknownFirstTerm) {
  CTableManagerBNatif clNatif(m_piTM);
  m_piTMRoute = &clNatif;
  const STCas tab[] = {
      // (3, 10): x is null, a = 1; (2, 10) and (4, 10) hold both terms.
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.x = 2 OR B.a = 1", {L"i", L"j"},
       "1,10;2,10;2,11;2,12;2,13;3,10;4,10;4,11;4,12;4,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE A.y = NULL OR B.a = 1", {L"i", L"j"}, "1,10;2,10;3,10;4,10",
       false},
      {L"SELECT A.id AS i, B.id AS j FROM A, B WHERE (A.y > 5 OR B.a = 2) AND A.id + 9 = B.id", {L"i", L"j"},
       "2,11;3,12;4,13", false},
      {L"SELECT A.id AS i, B.id AS j FROM A INNER JOIN B ON A.id + 9 = B.id WHERE A.x = 2 OR B.z = 7", {L"i", L"j"},
       "2,11;3,12;4,13", false},
  };
  for (const STCas& st : tab) Verifie(st);
  m_piTMRoute = nullptr;
}

// An OR read as a union on the inner side of an outer join: each outer row
// browses both branches again, and a row whose branches find nothing is
// extended with nulls, not given the record another outer row found (the
// rows are SQLite's).
TEST_F(CRequeteManagerVersionsPlanTest, AUnionInsideAnOuterJoinIsReadAgainForEachOuterRow) {
  CTableManagerBNatif clNatif(m_piTM);
  m_piTMRoute = &clNatif;
  const STCas tab[] = {
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A LEFT JOIN (B INNER JOIN D ON B.id + 10 = D.id AND (B.z = 7 "
       L"OR D.q = 9)) ON A.y = B.z",
       {L"i", L"j", L"k"}, "1,10,20;2,NULL,NULL;3,12,22;4,NULL,NULL", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A LEFT JOIN (B INNER JOIN D ON B.id + 10 = D.id AND (B.z = 5 "
       L"OR D.q = 6)) ON A.y = B.z",
       {L"i", L"j", L"k"}, "1,10,20;1,13,23;2,NULL,NULL;3,12,22;4,NULL,NULL", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM (B INNER JOIN D ON B.id + 10 = D.id AND (B.z = 7 OR D.q = 9)) "
       L"RIGHT JOIN A ON A.y = B.z",
       {L"i", L"j", L"k"}, "1,10,20;2,NULL,NULL;3,12,22;4,NULL,NULL", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM (B INNER JOIN D ON B.id + 10 = D.id AND (B.z = 5 OR D.q = 6)) "
       L"RIGHT JOIN A ON A.x + 4 = B.z",
       {L"i", L"j", L"k"}, "1,10,20;1,13,23;2,NULL,NULL;3,NULL,NULL;4,NULL,NULL", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A FULL JOIN (B INNER JOIN D ON B.id + 10 = D.id AND (B.z = 7 "
       L"OR D.q = 9)) ON A.y = B.z",
       {L"i", L"j", L"k"}, "1,10,20;2,NULL,NULL;3,12,22;4,NULL,NULL", false},
      {L"SELECT A.id AS i, B.id AS j, D.id AS k FROM A FULL JOIN (B INNER JOIN D ON B.id + 10 = D.id AND (B.z = 5 "
       L"OR D.q = 6)) ON A.x + 4 = B.z",
       {L"i", L"j", L"k"}, "1,10,20;1,13,23;2,NULL,NULL;3,NULL,NULL;4,NULL,NULL;NULL,12,22", false},
  };
  for (const STCas& st : tab) Verifie(st);
  m_piTMRoute = nullptr;
}

// A union's branches on the inner side of an outer join reading the outer
// join's table again under another name (AA): the ON test reads the outer
// table's record, not the branch's AA, and each branch finds its partners
// (the rows are SQLite's).
TEST_F(CRequeteManagerVersionsPlanTest, AUnionsBranchReadingTheOuterTableUnderAnotherNameFindsItsPartners) {
  CTableManagerBNatif clNatif(m_piTM);
  m_piTMRoute = &clNatif;
  const STCas tab[] = {
      {L"SELECT A.id AS i, B.id AS j, AA.id AS k FROM A LEFT JOIN (B INNER JOIN A AA ON B.id = AA.id + 9 AND "
       L"(B.z = 7 OR AA.x = 1)) ON A.y = B.z",
       {L"i", L"j", L"k"}, "1,10,1;2,NULL,NULL;3,12,3;4,NULL,NULL", false},
      {L"SELECT A.id AS i, B.id AS j, AA.id AS k FROM A LEFT JOIN (B INNER JOIN A AA ON B.id = AA.id + 9 AND "
       L"(B.z = 7 OR AA.x = 2)) ON A.y = B.z",
       {L"i", L"j", L"k"}, "1,13,4;2,NULL,NULL;3,12,3;4,11,2", false},
      {L"SELECT A.id AS i, B.id AS j, AA.id AS k FROM (B INNER JOIN A AA ON B.id = AA.id + 9 AND (B.z = 7 OR "
       L"AA.x = 1)) RIGHT JOIN A ON A.y = B.z",
       {L"i", L"j", L"k"}, "1,10,1;2,NULL,NULL;3,12,3;4,NULL,NULL", false},
      // Without the OR (no union) beside it.
      {L"SELECT A.id AS i, B.id AS j, AA.id AS k FROM A LEFT JOIN (B INNER JOIN A AA ON B.id = AA.id + 9) "
       L"ON A.y = B.z",
       {L"i", L"j", L"k"}, "1,10,1;1,13,4;2,NULL,NULL;3,12,3;4,11,2", false},
  };
  for (const STCas& st : tab) Verifie(st);
  m_piTMRoute = nullptr;
}

// A correlated UNION sub-query, its head, a member or both reading the
// main query's row, over one table (not folded: correlated) or two: each
// part filled again for each row, under EXISTS, NOT EXISTS, IN and as a
// value (the rows are SQLite's).
TEST_F(CRequeteManagerVersionsNulsTest, ACorrelatedUnionSubQueryIsRunForEachRow) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE EXISTS (SELECT k FROM U WHERE U.ref = T.a UNION SELECT k FROM U WHERE U.k = T.id + "
       L"12)",
       {L"id"}, "1;2;3;4;5;7", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT k FROM U WHERE U.ref = T.a UNION ALL SELECT k FROM U WHERE U.k = "
       L"T.id + 12)",
       {L"id"}, "1;2;3;4;5;7", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT k FROM U WHERE U.k = 12 UNION SELECT k FROM U WHERE U.ref = T.a)",
       {L"id"}, "1;2;3;4;5;6;7;8;9", false},
      {L"SELECT id FROM T WHERE NOT EXISTS (SELECT k FROM U WHERE U.ref = T.a AND U.v = 100 UNION SELECT k FROM U "
       L"WHERE U.k = T.id + 9)",
       {L"id"}, "8;9", false},
      {L"SELECT id FROM T WHERE a IN (SELECT ref FROM U WHERE U.k = T.id + 9 UNION SELECT ref FROM U WHERE U.k = "
       L"T.id + 11)",
       {L"id"}, "1", false},
      {L"SELECT id, (SELECT k FROM U WHERE U.k = T.id + 9 AND U.v = 100 UNION SELECT k FROM U WHERE U.k = T.id + 9 "
       L"AND U.v = 200) AS n FROM T",
       {L"id", L"n"}, "1,10;2,NULL;3,12;4,NULL;5,NULL;6,15;7,16;8,NULL;9,NULL", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT k FROM U WHERE U.ref = T.a UNION SELECT id FROM T V WHERE V.id = 100)",
       {L"id"}, "1;2;4;5;7", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT k FROM U WHERE U.k = 100 UNION SELECT id FROM T V WHERE V.id = T.a + "
       L"7)",
       {L"id"}, "1;2;4;7", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT k FROM U WHERE U.ref = T.a UNION SELECT id FROM T V WHERE V.id = T.id "
       L"+ 4)",
       {L"id"}, "1;2;3;4;5;7", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Through the engine's road (the text, the query mode's version, the
// statement released once its access is made), a statement with a
// correlated sub-query fills its view on the calling thread: filled by a
// thread of its own, it gave no row or NULL values while the caller went
// on with the statement.
TEST_F(CRequeteManagerVersionsNulsTest, ThroughTheEnginesRoadACorrelatedSubQueryIsFilledOnTheCallersThread) {
  const struct {
    const wchar_t* pszTexte;
    std::vector<const wchar_t*> tabItems;
    const char* pszLignes;
  } tab[] = {
      {L"SELECT id FROM T WHERE EXISTS (SELECT k FROM U WHERE U.ref = T.a)", {L"id"}, "1;2;4;5;7"},
      {L"SELECT id, (SELECT COUNT(*) FROM U WHERE U.ref = T.a) AS n FROM T", {L"id", L"n"},
       "1,2;2,2;3,0;4,2;5,1;6,0;7,2;8,0;9,0"},
      {L"SELECT id FROM T WHERE a NOT IN (SELECT ref FROM U WHERE U.k > T.id + 9)", {L"id"}, "7;8;9"},
  };
  // Versions 2, 1 and 0 as the query mode asks for them.
  for (const int nMode : {0, 0x04000000, 0x80}) {
    for (const auto& st : tab) {
      SCOPED_TRACE(testing::Message() << "mode " << nMode << " " << std::string(st.pszTexte, st.pszTexte + wcslen(st.pszTexte)));
      Libere();
      _CXErrorModule28 clErreur;
      m_piResultat = static_cast<IRequeteManager*>(&m_clManager)
                         ->piGetDataAccess(&clErreur, L"R", nMode, CCompatAnsiUnicode::Unicode, m_piTM,
                                           CXYString<wchar_t>(st.pszTexte), nullptr, nullptr);
      ASSERT_EQ(clErreur.nGetUserErrorCode(), 0);
      ASSERT_NE(m_piResultat, nullptr);
      // The rows as the run filled them, in text order.
      std::vector<std::string> tabLignes;
      std::stringstream cl(sLignes(st.tabItems, false));
      for (std::string s; std::getline(cl, s, ';');) tabLignes.push_back(s);
      std::sort(tabLignes.begin(), tabLignes.end());
      std::string sLignesLues;
      for (const std::string& s : tabLignes) sLignesLues += (sLignesLues.empty() ? "" : ";") + s;
      EXPECT_EQ(sLignesLues, st.pszLignes);
    }
  }
}

// A column of a statement two levels up binds through the statement
// between, which is run again for each row of the outermost: EXISTS, NOT
// EXISTS, IN and a count in the select list (the rows are SQLite's).
TEST_F(CRequeteManagerVersionsNulsTest, ACorrelatedColumnTwoLevelsUp) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE EXISTS (SELECT k FROM U WHERE U.ref = 2 AND EXISTS (SELECT k FROM U V WHERE V.ref = "
       L"T.a))",
       {L"id"}, "1;2;4;5;7", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT k FROM U WHERE U.ref = 1 AND EXISTS (SELECT k FROM U V WHERE V.ref = "
       L"T.a AND V.v = 200))",
       {L"id"}, "2;4", false},
      {L"SELECT id FROM T WHERE NOT EXISTS (SELECT k FROM U WHERE U.v = 100 AND EXISTS (SELECT k FROM U V WHERE V.k "
       L"= T.id + 9 AND V.ref = U.ref))",
       {L"id"}, "3;4;5;7;8;9", false},
      {L"SELECT id, (SELECT COUNT(*) FROM U WHERE EXISTS (SELECT k FROM U V WHERE V.ref = T.a AND V.k = U.k)) AS n "
       L"FROM T",
       {L"id", L"n"}, "1,2;2,2;3,0;4,2;5,1;6,0;7,2;8,0;9,0", false},
      {L"SELECT id FROM T WHERE a IN (SELECT ref FROM U WHERE U.k IN (SELECT k FROM U V WHERE V.v = T.b * 100))",
       {L"id"}, "1;2;4;7", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// T(id key, o an 8-bit text, u a Unicode text key, v the same texts
// without a key, c the same texts in a key that ignores case) and W(k key,
// o, w the same texts without a key): their order is the language's (a
// letter's case and accent weigh after the letters: abc, Abc, ABC, the
// accented abc, abd), through the key and through a sort alike, NULL and
// the empty text first.
class CRequeteManagerVersionsUnicodeTest : public CRequeteManagerVersionsTest {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE_UNICODE; }
  void Ecrit() override {
    const wchar_t* tab[] = {L"abc", L"Abc", nullptr, L"", L"\u00e1bc", L"abd", L"ABC", L"b", L"\u03a9mega", L"zz"};
    std::vector<std::vector<CAny>> tabLignes;
    for (int i = 0; i < 10; ++i)
      tabLignes.push_back({Entier(i + 1), Texte(tab[i]), Texte(tab[i]), Texte(tab[i])});
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"T", {L"id", L"u", L"v", L"c"}, tabLignes));
    tabLignes.clear();
    for (int i = 0; i < 10; ++i) tabLignes.push_back({Entier(i + 1), Texte(tab[i])});
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"W", {L"k", L"w"}, tabLignes));
  }
  static inline const std::string kANALYSE_UNICODE =
      "analyse E generation=1\n"
      "table T id=1 guid=G1 abr=T physique=t typebase=100 flag=0x8000000\n"
      "rubrique T id id=11 type=5 taille=4 cle=1\n"
      "rubrique T o id=15 type=2 taille=20\n"
      "rubrique T u id=12 type=39 taille=20 cle=2\n"
      "rubrique T v id=13 type=39 taille=20\n"
      "rubrique T c id=14 type=39 taille=20 cle=2 options=1\n"
      "table W id=2 guid=G2 abr=W physique=w typebase=100 flag=0x8000000\n"
      "rubrique W k id=21 type=5 taille=4 cle=1\n"
      "rubrique W o id=22 type=2 taille=20\n"
      "rubrique W w id=23 type=39 taille=20\n";
};

TEST_F(CRequeteManagerVersionsUnicodeTest, AUnicodeTextSortsAndComparesInItsLanguageThroughItsKeyOrNot) {
  const STCas tab[] = {
      {L"SELECT id, u FROM T ORDER BY u, id", {L"id"}, "3;4;1;2;7;5;6;8;10;9", true},
      {L"SELECT id, v FROM T ORDER BY v, id", {L"id"}, "3;4;1;2;7;5;6;8;10;9", true},
      {L"SELECT id, u FROM T ORDER BY u DESC, id", {L"id"}, "9;10;8;6;5;7;2;1;3;4", true},
      {L"SELECT TOP 3 id, u FROM T ORDER BY u", {L"id"}, "3;4;1", true},
      {L"SELECT TOP 3 id, v FROM T ORDER BY v", {L"id"}, "3;4;1", true},
      {L"SELECT id FROM T WHERE u > 'Abc'", {L"id"}, "10;5;6;7;8;9", false},
      {L"SELECT id FROM T WHERE v > 'Abc'", {L"id"}, "10;5;6;7;8;9", false},
      {L"SELECT id FROM T WHERE u <= 'Abc'", {L"id"}, "1;2;4", false},
      {L"SELECT id FROM T WHERE u BETWEEN 'abc' AND 'ABC'", {L"id"}, "1;2;7", false},
      {L"SELECT id FROM T WHERE v BETWEEN 'abc' AND 'ABC'", {L"id"}, "1;2;7", false},
      {L"SELECT id FROM T WHERE u = 'abc'", {L"id"}, "1", false},
      {L"SELECT id FROM T WHERE u IN ('abc', 'b')", {L"id"}, "1;8", false},
      {L"SELECT COUNT(*) AS n FROM T WHERE u >= 'b'", {L"n"}, "3", false},
      {L"SELECT MIN(u) AS m FROM T WHERE id IN (2, 5, 7)", {L"m"}, "Abc", false},
      {L"SELECT MAX(u) AS m FROM T WHERE id <> 9", {L"m"}, "zz", false},
      {L"SELECT a.id AS x, b.id AS y FROM T a INNER JOIN T b ON a.u = b.v WHERE a.id < 4", {L"x", L"y"}, "1,1;2,2",
       false},
      {L"SELECT T.id AS x, W.k AS y FROM T INNER JOIN W ON T.u = W.w WHERE W.k > 7", {L"x", L"y"},
       "10,10;8,8;9,9", false},
      {L"SELECT T.id AS x, W.k AS y FROM W INNER JOIN T ON T.u = W.w WHERE T.id > 7", {L"x", L"y"},
       "10,10;8,8;9,9", false},
      // The key that ignores case finds every case of the text.
      {L"SELECT id FROM T WHERE c = 'abc'", {L"id"}, "1;2;7", false},
      {L"SELECT id FROM T WHERE c > 'Abc'", {L"id"}, "10;5;6;8;9", false},
      {L"SELECT TOP 3 id, c FROM T ORDER BY c", {L"id"}, "3;4;1", true},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Z(id key, s an 8-bit text key, u a Unicode text key) and N(id key, s,
// u the same texts without a key): NULL, the empty text and a text of
// blanks on each side of a join of a keyed text with an unkeyed one, the
// NULL row read just before the empty text's. A null and an empty text
// have the same (zero) bytes in their records: the rule-based join's
// reset of its dependent filter took the empty text's outer value for the
// null's before it, whose filter matches nothing, and lost its partner
// (under a LEFT JOIN the outer row with it).
class CRequeteManagerVersionsTexteVideTest : public CRequeteManagerVersionsTest {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE_TEXTE_VIDE; }
  void Ecrit() override {
    const wchar_t* tab[] = {L"abc", L"Abc", nullptr, L"", L"\u00e1bc", L"abd", L"ABC", L"b", L"abc ", L"  "};
    std::vector<std::vector<CAny>> tabLignes;
    for (int i = 0; i < 10; ++i) tabLignes.push_back({Entier(i + 1), Texte(tab[i]), Texte(tab[i])});
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"Z", {L"id", L"s", L"u"}, tabLignes));
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"N", {L"id", L"s", L"u"}, tabLignes));
  }
  static inline const std::string kANALYSE_TEXTE_VIDE =
      "analyse E generation=1\n"
      "table Z id=1 guid=G1 abr=Z physique=z typebase=100 flag=0x8000000\n"
      "rubrique Z id id=11 type=5 taille=4 cle=1\n"
      "rubrique Z s id=12 type=2 taille=20 cle=2\n"
      "rubrique Z u id=13 type=39 taille=20 cle=2\n"
      "table N id=2 guid=G2 abr=N physique=n typebase=100 flag=0x8000000\n"
      "rubrique N id id=21 type=5 taille=4 cle=1\n"
      "rubrique N s id=22 type=2 taille=20\n"
      "rubrique N u id=23 type=39 taille=20\n";
};

TEST_F(CRequeteManagerVersionsTexteVideTest, TheEmptyTextFindsItsPartnerInAJoinOfAKeyedTextWithAnUnkeyedOne) {
  const STCas tab[] = {
      {L"SELECT Z.id AS x, N.id AS y FROM Z INNER JOIN N ON Z.s = N.s WHERE Z.id = 4", {L"x", L"y"}, "4,4", false},
      {L"SELECT Z.id AS x, N.id AS y FROM Z LEFT JOIN N ON Z.s = N.s WHERE Z.id = 4", {L"x", L"y"}, "4,4", false},
      {L"SELECT Z.id AS x, N.id AS y FROM Z LEFT JOIN N ON Z.s = N.s WHERE Z.id = 3", {L"x", L"y"}, "3,NULL", false},
      {L"SELECT Z.id AS x, N.id AS y FROM Z LEFT JOIN N ON Z.s = N.s WHERE Z.id = 10", {L"x", L"y"}, "10,10", false},
      {L"SELECT Z.id AS x, N.id AS y FROM Z INNER JOIN N ON Z.s = N.s", {L"x", L"y"}, "1,1;10,10;2,2;4,4;5,5;6,6;7,7;8,8;9,9", false},
      {L"SELECT Z.id AS x, N.id AS y FROM N INNER JOIN Z ON Z.s = N.s", {L"x", L"y"}, "1,1;10,10;2,2;4,4;5,5;6,6;7,7;8,8;9,9", false},
      {L"SELECT Z.id AS x, N.id AS y FROM Z LEFT JOIN N ON Z.s = N.s", {L"x", L"y"}, "1,1;10,10;2,2;3,NULL;4,4;5,5;6,6;7,7;8,8;9,9", false},
      {L"SELECT Z.id AS x, N.id AS y FROM N LEFT JOIN Z ON Z.s = N.s", {L"x", L"y"}, "1,1;10,10;2,2;4,4;5,5;6,6;7,7;8,8;9,9;NULL,3", false},
      {L"SELECT Z.id AS x, N.id AS y FROM Z INNER JOIN N ON Z.u = N.u WHERE Z.id = 4", {L"x", L"y"}, "4,4", false},
      {L"SELECT Z.id AS x, N.id AS y FROM Z LEFT JOIN N ON Z.u = N.u WHERE Z.id = 4", {L"x", L"y"}, "4,4", false},
      {L"SELECT Z.id AS x, N.id AS y FROM Z INNER JOIN N ON Z.u = N.u", {L"x", L"y"}, "1,1;10,10;2,2;4,4;5,5;6,6;7,7;8,8;9,9", false},
      {L"SELECT Z.id AS x, N.id AS y FROM N LEFT JOIN Z ON Z.u = N.u", {L"x", L"y"}, "1,1;10,10;2,2;4,4;5,5;6,6;7,7;8,8;9,9;NULL,3", false},
      {L"SELECT id FROM Z WHERE s = ''", {L"id"}, "4", false},
      {L"SELECT id FROM N WHERE s = ''", {L"id"}, "4", false},
      {L"SELECT id FROM Z WHERE u = ''", {L"id"}, "4", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// D(id key, d a decimal described without digits, e one of 20 integer and
// 6 fraction digits): without digits the item holds the whole decimal, its
// own precision and scale kept (it stored the mantissa where the record
// reads the precision, the scale and the mantissa: garbage came back).
class CRequeteManagerVersionsDecimalTest : public CRequeteManagerVersionsTest {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE_DECIMAL; }
  void Ecrit() override {
    const wchar_t* tab[] = {L"12.75", L"-3.5", L"0", L"1234567890123456789012345.125"};
    std::vector<std::vector<CAny>> tabLignes;
    tabLignes.push_back({Entier(1), Entier(125), Entier(125)});
    for (int i = 0; i < 3; ++i) tabLignes.push_back({Entier(i + 2), Texte(tab[i]), Texte(tab[i])});
    tabLignes.push_back({Entier(5), Texte(tab[3]), Entier(kNUL)});
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"D", {L"id", L"d", L"e"}, tabLignes));
  }
  static inline const std::string kANALYSE_DECIMAL =
      "analyse E generation=1\n"
      "table D id=1 guid=G1 abr=D physique=d typebase=100 flag=0x8000000\n"
      "rubrique D id id=11 type=5 taille=4 cle=1\n"
      "rubrique D d id=12 type=41 entiers=0 decimales=0\n"
      "rubrique D e id=13 type=41 entiers=20 decimales=6\n";
};

TEST_F(CRequeteManagerVersionsDecimalTest, ADecimalItemWithoutDigitsHoldsTheWholeDecimal) {
  const STCas tab[] = {
      {L"SELECT id, d FROM D", {L"id", L"d"}, "1,125;2,12.75;3,-3.5;4,0;5,1234567890123456789012345.125", false},
      {L"SELECT id, d FROM D ORDER BY d", {L"id"}, "3;4;2;1;5", true},
      {L"SELECT id FROM D WHERE d > 10", {L"id"}, "1;2;5", false},
      {L"SELECT id FROM D WHERE d = e", {L"id"}, "1;2;3;4", false},
      {L"SELECT SUM(d) AS t FROM D WHERE id < 5", {L"t"}, "134.25", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A NULL among the values of a quantified comparison leaves unknown what
// the other values do not decide, so that neither the comparison nor its
// NOT keeps the row: over ref 1 and NULL, a = ALL and a <> ANY of a = 1.
TEST_F(CRequeteManagerVersionsNulsTest, AQuantifiedComparisonOverANullIsUnknownUnlessTheOtherValuesDecide) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE a = ALL (SELECT ref FROM U WHERE U.k IN (10, 13))", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE NOT (a = ALL (SELECT ref FROM U WHERE U.k IN (10, 13)))", {L"id"}, "2;4;5;8;9", false},
      {L"SELECT id FROM T WHERE a <> ANY (SELECT ref FROM U WHERE U.k IN (10, 13))", {L"id"}, "2;4;5;8;9", false},
      {L"SELECT id FROM T WHERE NOT (a <> ANY (SELECT ref FROM U WHERE U.k IN (10, 13)))", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE a = ALL (SELECT ref FROM U WHERE U.k IN (10, 11))", {L"id"}, "1;7", false},
      {L"SELECT id FROM T WHERE a > ALL (SELECT ref FROM U WHERE U.k IN (10, 13))", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE NOT (a > ALL (SELECT ref FROM U WHERE U.k IN (10, 13)))", {L"id"}, "1;7", false},
      {L"SELECT id FROM T WHERE a < ANY (SELECT ref FROM U WHERE U.k IN (12, 13))", {L"id"}, "1;7", false},
      {L"SELECT id FROM T WHERE NOT (a < ANY (SELECT ref FROM U WHERE U.k IN (12, 13)))", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE a = ALL (SELECT ref FROM U WHERE U.ref = T.a OR U.k = 13)", {L"id"}, "", false},
      {L"SELECT id FROM T WHERE NOT (a = ALL (SELECT ref FROM U WHERE U.ref = T.a OR U.k = 13))", {L"id"}, "", false},
  };
  for (const STCas& st : tab) Verifie(st);
}


// A correlated scalar sub-query over two tables in the select list, joined
// or a product: the condition on the main query's column is bound when the
// main query's access comes and let go with the statement (no leak), and
// each row has its own count or maximum (the rows are SQLite's).
TEST_F(CRequeteManagerVersionsNulsTest, ACorrelatedSubQueryOverTwoTablesInTheSelectList) {
  const STCas tab[] = {
      {L"SELECT id, (SELECT COUNT(*) FROM U INNER JOIN T V ON V.b = U.ref WHERE U.ref = T.a) AS n FROM T",
       {L"id", L"n"}, "1,4;2,4;3,0;4,4;5,1;6,0;7,4;8,0;9,0", false},
      {L"SELECT id, (SELECT MAX(U.k) FROM U INNER JOIN T V ON V.b = U.ref WHERE U.ref = T.a) AS n FROM T",
       {L"id", L"n"}, "1,11;2,16;3,NULL;4,16;5,15;6,NULL;7,11;8,NULL;9,NULL", false},
      {L"SELECT id, (SELECT COUNT(*) FROM U, T V WHERE V.b = U.ref AND U.ref = T.a) AS n FROM T", {L"id", L"n"},
       "1,4;2,4;3,0;4,4;5,1;6,0;7,4;8,0;9,0", false},
  };
  for (const STCas& st : tab) Verifie(st);
}


// A correlated EXISTS over the inner table of an outer join, in the WHERE:
// a condition of that table alone, not of the join, so the rows without
// partner come with the null row, on which U.k and U.w read NULL (NOT
// EXISTS over =, >, a plain column, a computed value, another table).
TEST_F(CRequeteManagerVersionsNulsTest, ACorrelatedExistsOverTheInnerTableOfAnOuterJoinKeepsTheNullRow) {
  const STCas tab[] = {
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE NOT EXISTS (SELECT k FROM U V WHERE V.k = U.k)",
       {L"id", L"k"}, "3,NULL;6,NULL;8,NULL;9,NULL", false},
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE NOT EXISTS (SELECT k FROM U V WHERE V.k > U.k)",
       {L"id", L"k"}, "2,16;3,NULL;4,16;6,NULL;8,NULL;9,NULL", false},
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE NOT EXISTS (SELECT k FROM U V WHERE V.w = U.w)",
       {L"id", L"k"}, "3,NULL;6,NULL;8,NULL;9,NULL", false},
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE NOT EXISTS (SELECT k FROM U V WHERE V.k = U.k + 1)",
       {L"id", L"k"}, "2,16;3,NULL;4,16;6,NULL;8,NULL;9,NULL", false},
      {L"SELECT T.id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE NOT EXISTS (SELECT id FROM T V WHERE V.id = U.k - "
       L"9)",
       {L"id", L"k"}, "3,NULL;6,NULL;8,NULL;9,NULL", false},
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a AND U.v > 100 WHERE NOT EXISTS (SELECT k FROM U V WHERE "
       L"V.k = U.k)",
       {L"id", L"k"}, "1,NULL;3,NULL;5,NULL;6,NULL;7,NULL;8,NULL;9,NULL", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A correlated sub-query whose FROM joins a FROM sub-query or a table with
// another, the correlated condition on the join's left side: that side's
// filter takes the main query's value again for each row (EXISTS, a count).
TEST_F(CRequeteManagerVersionsNulsTest, ACorrelatedSubQueryWithItsConditionOnTheLeftSideOfAJoin) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE EXISTS (SELECT q.k FROM (SELECT k, ref, v FROM U WHERE v > 100) q INNER JOIN U ON "
       L"U.k = q.k + 1 WHERE q.ref = T.a)",
       {L"id"}, "2;4", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT q.k FROM (SELECT k, ref, v FROM U WHERE v > 100) q, U WHERE U.k = "
       L"q.k + 1 AND q.ref = T.a)",
       {L"id"}, "2;4", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT q.k FROM (SELECT DISTINCT k, ref, v FROM U WHERE v > 100) q INNER "
       L"JOIN U ON U.k = q.k + 1 WHERE q.ref = T.a)",
       {L"id"}, "2;4", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT q.k FROM U q INNER JOIN U ON U.k = q.k + 1 WHERE q.ref = T.a)", {L"id"},
       "1;2;4;5;7", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT q.k FROM (SELECT k, ref, v FROM U WHERE v > 100) q INNER JOIN T V ON "
       L"V.id = q.k - 10 WHERE q.ref = T.a)",
       {L"id"}, "2;4", false},
      {L"SELECT id, (SELECT COUNT(*) FROM (SELECT k, ref, v FROM U WHERE v > 100) q INNER JOIN U ON U.k = q.k + 1 "
       L"WHERE q.ref = T.a) AS n FROM T",
       {L"id", L"n"}, "1,0;2,1;3,0;4,1;5,0;6,0;7,0;8,0;9,0", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Only an EXISTS statement's own view stops at its first row: a FROM
// sub-query it joins, grouped or not, is read whole, correlated or not.
TEST_F(CRequeteManagerVersionsNulsTest, AnExistsReadsTheWholeOfTheFromSubQueryItJoins) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE EXISTS (SELECT q.k FROM (SELECT k, ref FROM U) q INNER JOIN U ON U.k = q.k + 1 WHERE "
       L"q.ref = T.a)",
       {L"id"}, "1;2;4;5;7", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT q.k FROM (SELECT k, ref FROM U WHERE k > 9) q INNER JOIN U ON U.k = "
       L"q.k + 1 WHERE q.ref = T.a)",
       {L"id"}, "1;2;4;5;7", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT q.k FROM (SELECT k, ref FROM U) q INNER JOIN U ON U.k = q.k + 1 WHERE "
       L"q.ref = 2)",
       {L"id"}, "1;2;3;4;5;6;7;8;9", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT q.k FROM (SELECT ref, COUNT(*) AS k FROM U GROUP BY ref) q INNER JOIN "
       L"T V ON V.id = q.k WHERE q.ref = T.a)",
       {L"id"}, "1;2;4;5;7", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// H(id key, g an 8-byte signed key, h the same without a key) holding the
// greatest and the least 8-byte signed values and 5: a number just past the
// signed range is past it, not rounded onto its greatest value, and a text
// compared with an integer item is its number, compared as it is.
class CRequeteManagerVersionsHuitOctetsTest : public CRequeteManagerVersionsTest {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE_HUIT; }
  void Ecrit() override {
    const CAny clMax = test::AnyEntier(9, 9223372036854775807ull);
    const CAny clMin = test::AnyEntier(9, 9223372036854775808ull);
    const CAny clCinq = test::AnyEntier(9, 5);
    ASSERT_NO_FATAL_FAILURE(EcritTable(
        L"H", {L"id", L"g", L"h"},
        {{Entier(1), clMax, clMax}, {Entier(2), clMin, clMin}, {Entier(3), clCinq, clCinq}}));
  }
  static inline const std::string kANALYSE_HUIT =
      "analyse E generation=1\n"
      "table H id=1 guid=G1 abr=H physique=h typebase=100 flag=0x8000000\n"
      "rubrique H id id=11 type=5 taille=4 cle=1\n"
      "rubrique H g id=12 type=25 taille=8 cle=2\n"
      "rubrique H h id=13 type=25 taille=8\n";
};

TEST_F(CRequeteManagerVersionsHuitOctetsTest, ANumberJustPastTheSignedRangeIsNotItsGreatestValue) {
  const STCas tab[] = {
      {L"SELECT id FROM H WHERE g = 9223372036854775808", {L"id"}, "", false},
      {L"SELECT id FROM H WHERE h = 9223372036854775808", {L"id"}, "", false},
      {L"SELECT id FROM H WHERE g >= 9223372036854775808", {L"id"}, "", false},
      {L"SELECT id FROM H WHERE h >= 9223372036854775808", {L"id"}, "", false},
      {L"SELECT id FROM H WHERE g < 9223372036854775808", {L"id"}, "1;2;3", false},
      {L"SELECT id FROM H WHERE h <> 9223372036854775808", {L"id"}, "1;2;3", false},
      {L"SELECT id FROM H WHERE g IN (9223372036854775808, 5)", {L"id"}, "3", false},
      {L"SELECT id FROM H WHERE h IN (9223372036854775808, 5)", {L"id"}, "3", false},
      {L"SELECT id FROM H WHERE g = 9223372036854775807", {L"id"}, "1", false},
      {L"SELECT id FROM H WHERE h = 9223372036854775807", {L"id"}, "1", false},
      {L"SELECT id FROM H WHERE h > 9223372036854775806", {L"id"}, "1", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A sum of 8-byte integers past their range fails the statement instead of
// wrapping to a number of the other sign; one that stays in range is exact.
TEST_F(CRequeteManagerVersionsHuitOctetsTest, ASumPastTheEightByteIntegersFailsInsteadOfWrapping) {
  const STCas tab[] = {
      {L"SELECT SUM(g) AS s FROM H WHERE g < 9223372036854775807", {L"s"}, "-9223372036854775803", false},
      {L"SELECT SUM(h) AS s FROM H WHERE id > 1", {L"s"}, "-9223372036854775803", false},
  };
  for (const STCas& st : tab) Verifie(st);
  for (const wchar_t* psz : {L"SELECT SUM(g) AS s FROM H WHERE g > 0", L"SELECT SUM(h) AS s FROM H WHERE id <> 2"}) {
    for (eOptimizerVersion e : kVERSIONS) {
      m_eVersion = e;
      Libere();
      const std::string s = sLance(psz);
      const std::string sLu = s.empty() ? sLignes({L"s"}) : s;
      EXPECT_TRUE(sLu.rfind("run ", 0) == 0 || sLu.rfind("read ", 0) == 0)
          << test::sEtroit(psz) << " version " << static_cast<int>(e) << ": " << sLu;
    }
  }
}

TEST_F(CRequeteManagerVersionsHuitOctetsTest, AnUnsignedParameterJustPastTheSignedRangeIsNotItsGreatestValue) {
  test::CParametresNommes clParametres;
  clParametres.m_tab[L"p"] = test::AnyEntier(5, 9223372036854775808ull);
  const struct {
    const wchar_t* pszTexte;
    const char* pszLignes;
  } tab[] = {
      {L"SELECT id FROM H WHERE g = {p}", ""},          {L"SELECT id FROM H WHERE h = {p}", ""},
      {L"SELECT id FROM H WHERE g >= {p}", ""},         {L"SELECT id FROM H WHERE h >= {p}", ""},
      {L"SELECT id FROM H WHERE h < {p}", "1;2;3"},     {L"SELECT id FROM H WHERE h <> {p}", "1;2;3"},
      {L"SELECT id FROM H WHERE h IN ({p}, 5)", "3"},
  };
  for (const auto& c : tab) {
    Libere();
    auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
    _CXErrorModule28 clErreur;
    m_piResultat = pcl->piGetDataAccess(&clErreur, L"R", 0, CCompatAnsiUnicode::Unicode, m_piTM,
                                        CXYString<wchar_t>(c.pszTexte), &clParametres, nullptr);
    pcl->Release();
    ASSERT_NE(m_piResultat, nullptr) << test::sEtroit(clErreur.pszGetDebugMessage());
    EXPECT_EQ(sLignesTriees({L"id"}), c.pszLignes) << test::sEtroit(c.pszTexte);
  }
}

TEST_F(CRequeteManagerVersionsHuitOctetsTest, ATextComparedWithAnIntegerItemIsItsNumberAsItIs) {
  const STCas tab[] = {
      {L"SELECT id FROM H WHERE id = '4294967297'", {L"id"}, "", false},
      {L"SELECT id FROM H WHERE id < '4294967297'", {L"id"}, "1;2;3", false},
      {L"SELECT id FROM H WHERE id > '4294967297'", {L"id"}, "", false},
      {L"SELECT id FROM H WHERE id IN ('4294967297', 3)", {L"id"}, "3", false},
      {L"SELECT id FROM H WHERE g = '9223372036854775808'", {L"id"}, "", false},
      {L"SELECT id FROM H WHERE h = '9223372036854775808'", {L"id"}, "", false},
      {L"SELECT id FROM H WHERE id = '3'", {L"id"}, "3", false},
      {L"SELECT id FROM H WHERE g = '5'", {L"id"}, "3", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A WHERE condition over both tables of an outer join that holds a
// correlated sub-query: a condition of the joined rows, tested after the
// join, so the rows without partner come with the null row (beside OR, the
// sub-query reading both tables).
TEST_F(CRequeteManagerVersionsNulsTest, ACorrelatedSubQueryOverBothTablesOfAnOuterJoinKeepsTheNullRow) {
  const STCas tab[] = {
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE NOT EXISTS (SELECT k FROM U V WHERE V.k = U.k) OR "
       L"T.id = 1",
       {L"id", L"k"}, "1,10;1,11;3,NULL;6,NULL;8,NULL;9,NULL", false},
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE NOT EXISTS (SELECT k FROM U V WHERE V.k = U.k AND "
       L"V.ref = T.a)",
       {L"id", L"k"}, "3,NULL;6,NULL;8,NULL;9,NULL", false},
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE EXISTS (SELECT k FROM U V WHERE V.k = U.k) OR T.id = 3",
       {L"id", L"k"}, "1,10;1,11;2,12;2,16;3,NULL;4,12;4,16;5,15;7,10;7,11", false},
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE NOT EXISTS (SELECT k FROM U V WHERE V.k = U.k + 1 "
       L"AND V.ref = T.a)",
       {L"id", L"k"}, "1,11;2,12;2,16;3,NULL;4,12;4,16;5,15;6,NULL;7,11;8,NULL;9,NULL", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// An outer join inside a correlated sub-query, its WHERE reading the main
// query's column and the inner table's null row.
TEST_F(CRequeteManagerVersionsNulsTest, AnOuterJoinInsideACorrelatedSubQueryKeepsItsRowsWithoutPartner) {
  const STCas tab[] = {
      {L"SELECT id FROM T WHERE EXISTS (SELECT q.k FROM (SELECT k, ref, v FROM U WHERE v > 100) q LEFT JOIN U ON "
       L"U.k = q.k + 1 WHERE q.ref = T.a AND U.k IS NULL)",
       {L"id"}, "2;4", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT q.k FROM U q LEFT JOIN U ON U.k = q.k + 1 WHERE q.ref = T.a AND U.k "
       L"IS NULL)",
       {L"id"}, "2;4", false},
      {L"SELECT id, (SELECT COUNT(*) FROM U q LEFT JOIN U ON U.k = q.k + 1 WHERE q.ref = T.a AND U.k IS NULL) AS n "
       L"FROM T",
       {L"id", L"n"}, "1,0;2,1;3,0;4,1;5,0;6,0;7,0;8,0;9,0", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT q.k FROM U q LEFT JOIN U ON U.k = q.k + 1 WHERE q.ref = T.a AND U.v "
       L"IS NULL)",
       {L"id"}, "1;2;4;7", false},
      {L"SELECT id FROM T WHERE EXISTS (SELECT q.k FROM U q LEFT JOIN U ON U.k = q.k + 1 WHERE q.ref = T.a)", {L"id"},
       "1;2;4;5;7", false},
      {L"SELECT q.k FROM U q LEFT JOIN U ON U.k = q.k + 1 WHERE q.ref = 2 AND U.k IS NULL", {L"k"}, "16", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// An OR across both tables of an outer join in the WHERE, a branch
// reading both: one condition of the joined rows.
TEST_F(CRequeteManagerVersionsNulsTest, AnOrAcrossBothTablesOfAnOuterJoin) {
  const STCas tab[] = {
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE U.k + T.id > 20 OR U.k IS NULL", {L"id", L"k"},
       "3,NULL;6,NULL;8,NULL;9,NULL", false},
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE U.k + T.id > 19 OR U.k IS NULL", {L"id", L"k"},
       "3,NULL;4,16;5,15;6,NULL;8,NULL;9,NULL", false},
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE U.k + T.id > 20 OR U.v IS NULL", {L"id", L"k"},
       "1,11;3,NULL;6,NULL;7,11;8,NULL;9,NULL", false},
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE U.k - T.id = 9 OR U.k IS NULL", {L"id", L"k"},
       "1,10;3,NULL;6,NULL;8,NULL;9,NULL", false},
      {L"SELECT T.id, U.k FROM U RIGHT JOIN T ON U.ref = T.a WHERE U.k + T.id > 19 OR U.k IS NULL", {L"id", L"k"},
       "3,NULL;4,16;5,15;6,NULL;8,NULL;9,NULL", false},
      {L"SELECT id, U.k FROM T LEFT JOIN U ON U.ref = T.a WHERE U.k IS NULL OR T.id = 1", {L"id", L"k"},
       "1,10;1,11;3,NULL;6,NULL;8,NULL;9,NULL", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// K(id key, u0, uc, ua and uca the same texts in a Unicode key ignoring
// neither, case, accents, or both, v the texts without a key) and P(k key,
// w the texts without a key): each key's comparisons, ranges, groups and
// order are those of its key's bytes (the accents dropped from them when
// they are ignored) under its collator (the case ignored when it is).
class CRequeteManagerVersionsCollationTest : public CRequeteManagerVersionsTest {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE_COLLATION; }
  void Ecrit() override {
    const wchar_t* tab[] = {L"abc", L"Abc", nullptr, L"", L"\u00e1bc", L"abd", L"ABC", L"b", L"\u00c1bc", L"zz"};
    std::vector<std::vector<CAny>> tabLignes;
    for (int i = 0; i < 10; ++i)
      tabLignes.push_back({Entier(i + 1), Texte(tab[i]), Texte(tab[i]), Texte(tab[i]), Texte(tab[i]), Texte(tab[i])});
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"K", {L"id", L"u0", L"uc", L"ua", L"uca", L"v"}, tabLignes));
    tabLignes.clear();
    for (int i = 0; i < 10; ++i) tabLignes.push_back({Entier(i + 1), Texte(tab[i])});
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"P", {L"k", L"w"}, tabLignes));
  }
  static inline const std::string kANALYSE_COLLATION =
      "analyse E generation=1\n"
      "table K id=1 guid=G1 abr=K physique=k typebase=100 flag=0x8000000\n"
      "rubrique K id id=11 type=5 taille=4 cle=1\n"
      "rubrique K u0 id=12 type=39 taille=20 cle=2\n"
      "rubrique K uc id=13 type=39 taille=20 cle=2 options=1\n"
      "rubrique K ua id=14 type=39 taille=20 cle=2 options=4\n"
      "rubrique K uca id=15 type=39 taille=20 cle=2 options=5\n"
      "rubrique K v id=16 type=39 taille=20\n"
      "table P id=2 guid=G2 abr=P physique=p typebase=100 flag=0x8000000\n"
      "rubrique P k id=21 type=5 taille=4 cle=1\n"
      "rubrique P w id=22 type=39 taille=20\n";
};

// Rows 1 abc, 2 Abc, 3 NULL, 4 '', 5 the accented abc, 6 abd, 7 ABC, 8 b,
// 9 the accented Abc, 10 zz.
TEST_F(CRequeteManagerVersionsCollationTest, EachCombinationOfCaseAndAccentsComparesGroupsAndSortsAsItsKey) {
  const STCas tab[] = {
      {L"SELECT id FROM K WHERE u0 = 'abc'", {L"id"}, "1", false},
      {L"SELECT id FROM K WHERE uc = 'abc'", {L"id"}, "1;2;7", false},
      {L"SELECT id FROM K WHERE ua = 'abc'", {L"id"}, "1;5", false},
      {L"SELECT id FROM K WHERE ua = 'Abc'", {L"id"}, "2;9", false},
      {L"SELECT id FROM K WHERE uca = 'abc'", {L"id"}, "1;2;5;7;9", false},
      {L"SELECT id FROM K WHERE uca IN ('abc', 'b')", {L"id"}, "1;2;5;7;8;9", false},
      {L"SELECT id FROM K WHERE ua IN ('Abc', 'b')", {L"id"}, "2;8;9", false},
      {L"SELECT id FROM K WHERE uca > 'abc'", {L"id"}, "10;6;8", false},
      {L"SELECT id FROM K WHERE uca >= 'ABC'", {L"id"}, "1;10;2;5;6;7;8;9", false},
      {L"SELECT id FROM K WHERE ua > 'Abc'", {L"id"}, "10;6;7;8", false},
      {L"SELECT id FROM K WHERE ua <= 'Abc'", {L"id"}, "1;2;4;5;9", false},
      {L"SELECT id FROM K WHERE uca BETWEEN 'ABC' AND 'abc'", {L"id"}, "1;2;5;7;9", false},
      {L"SELECT id FROM K WHERE uc BETWEEN 'abc' AND 'ABC'", {L"id"}, "1;2;7", false},
      // The empty text is its own value under every combination.
      {L"SELECT id FROM K WHERE uca = ''", {L"id"}, "4", false},
      {L"SELECT id FROM K WHERE ua IN ('', 'b')", {L"id"}, "4;8", false},
      {L"SELECT id FROM K WHERE uc < 'a'", {L"id"}, "4", false},
      {L"SELECT COUNT(*) AS n FROM K GROUP BY u0", {L"n"}, "1;1;1;1;1;1;1;1;1;1", false},
      {L"SELECT COUNT(*) AS n FROM K GROUP BY uc", {L"n"}, "1;1;1;1;1;2;3", false},
      {L"SELECT COUNT(*) AS n FROM K GROUP BY ua", {L"n"}, "1;1;1;1;1;1;2;2", false},
      {L"SELECT COUNT(*) AS n FROM K GROUP BY uca", {L"n"}, "1;1;1;1;1;5", false},
      {L"SELECT COUNT(*) AS n FROM (SELECT DISTINCT uca FROM K) d", {L"n"}, "6", false},
      {L"SELECT COUNT(*) AS n FROM (SELECT DISTINCT ua FROM K) d", {L"n"}, "8", false},
      {L"SELECT COUNT(*) AS n FROM (SELECT DISTINCT uc FROM K) d", {L"n"}, "7", false},
      {L"SELECT id, u0 FROM K ORDER BY u0, id", {L"id"}, "3;4;1;2;7;5;9;6;8;10", true},
      {L"SELECT id, uc FROM K ORDER BY uc, id", {L"id"}, "3;4;1;2;7;5;9;6;8;10", true},
      {L"SELECT id, ua FROM K ORDER BY ua, id", {L"id"}, "3;4;1;5;2;9;7;6;8;10", true},
      {L"SELECT id, uca FROM K ORDER BY uca, id", {L"id"}, "3;4;1;2;5;7;9;6;8;10", true},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A join of a key with a plain Unicode item compares in the key's
// collation (its key searches it so), whichever side the condition names
// first and whichever table is read first.
TEST_F(CRequeteManagerVersionsCollationTest, AJoinOfAKeyWithAPlainItemGivesTheSameRowsInBothOrders) {
  const STCas tab[] = {
      {L"SELECT COUNT(*) AS n FROM K INNER JOIN P ON K.uca = P.w", {L"n"}, "29", false},
      {L"SELECT COUNT(*) AS n FROM P INNER JOIN K ON K.uca = P.w", {L"n"}, "29", false},
      {L"SELECT COUNT(*) AS n FROM K INNER JOIN P ON P.w = K.uca", {L"n"}, "29", false},
      {L"SELECT COUNT(*) AS n FROM P INNER JOIN K ON P.w = K.uca", {L"n"}, "29", false},
      {L"SELECT COUNT(*) AS n FROM K INNER JOIN P ON K.uc = P.w", {L"n"}, "17", false},
      {L"SELECT COUNT(*) AS n FROM P INNER JOIN K ON K.uc = P.w", {L"n"}, "17", false},
      {L"SELECT COUNT(*) AS n FROM P INNER JOIN K ON P.w = K.uc", {L"n"}, "17", false},
      {L"SELECT COUNT(*) AS n FROM K LEFT JOIN P ON P.w = K.uca", {L"n"}, "30", false},
      {L"SELECT COUNT(*) AS n FROM P LEFT JOIN K ON K.uca = P.w", {L"n"}, "30", false},
      {L"SELECT COUNT(*) AS n FROM K INNER JOIN P ON K.ua = P.w", {L"n"}, "13", false},
      {L"SELECT COUNT(*) AS n FROM P INNER JOIN K ON K.ua = P.w", {L"n"}, "13", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A correlated sub-query reads an enclosing statement's select-list alias
// as the entry it names, computed or a plain column, in EXISTS, NOT
// EXISTS, a scalar sub-query and an IN, beside other conditions.
TEST_F(CRequeteManagerVersionsNulsTest, ACorrelatedSubQueryReadsTheAliasOfAnEnclosingEntry) {
  const STCas tab[] = {
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE EXISTS (SELECT 1 FROM U WHERE U.ref = c2)", {L"c1", L"c2"},
       "1,2;2,3;4,3;7,2", false},
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE EXISTS (SELECT * FROM U WHERE U.ref + 1 = c2)", {L"c1", L"c2"},
       "1,2;2,3;4,3;5,4;7,2", false},
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE NOT EXISTS (SELECT * FROM U WHERE U.ref = c2)", {L"c1", L"c2"},
       "3,NULL;5,4;6,NULL;8,6;9,5", false},
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE id > 3 AND EXISTS (SELECT * FROM U WHERE U.ref = c2)",
       {L"c1", L"c2"}, "4,3;7,2", false},
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE EXISTS (SELECT * FROM U WHERE U.ref = c2 - 1 AND U.v > 100)",
       {L"c1", L"c2"}, "2,3;4,3", false},
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE 1 < (SELECT COUNT(*) FROM U WHERE U.ref + 1 = c2)",
       {L"c1", L"c2"}, "1,2;2,3;4,3;7,2", false},
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE c2 IN (SELECT ref FROM U WHERE U.ref = c2)", {L"c1", L"c2"},
       "1,2;2,3;4,3;7,2", false},
      {L"SELECT id AS c1, ABS(a - 3) AS c2 FROM T WHERE EXISTS (SELECT * FROM U WHERE U.ref = c2)", {L"c1", L"c2"},
       "1,2;2,1;4,1;7,2;8,2;9,1", false},
      // The sub-query over the same table under another name, the
      // enclosing table under an alias, a level between.
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE EXISTS (SELECT * FROM T V WHERE V.id = c2)", {L"c1", L"c2"},
       "1,2;2,3;4,3;5,4;7,2;8,6;9,5", false},
      {L"SELECT x.id AS c1, x.a * 2 AS c2 FROM T x WHERE EXISTS (SELECT * FROM U WHERE U.ref * 2 = c2 AND U.v = 200)",
       {L"c1", L"c2"}, "2,4;4,4", false},
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE EXISTS (SELECT * FROM U WHERE EXISTS (SELECT * FROM U W WHERE "
       L"W.k = U.k AND W.ref = c2))",
       {L"c1", L"c2"}, "1,2;2,3;4,3;7,2", false},
      // The alias inside a BETWEEN, a function's arguments, an OR, a NULL
      // test.
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE EXISTS (SELECT * FROM U WHERE U.ref BETWEEN c2 - 1 AND c2)",
       {L"c1", L"c2"}, "1,2;2,3;4,3;5,4;7,2", false},
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE EXISTS (SELECT * FROM U WHERE COALESCE(c2, 9) = U.ref)",
       {L"c1", L"c2"}, "1,2;2,3;3,NULL;4,3;6,NULL;7,2", false},
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE EXISTS (SELECT * FROM U WHERE U.ref = c2 OR U.k = c2 + 10)",
       {L"c1", L"c2"}, "1,2;2,3;4,3;5,4;7,2;8,6;9,5", false},
      {L"SELECT id AS c1, a + 1 AS c2 FROM T WHERE EXISTS (SELECT * FROM U WHERE c2 IS NULL)", {L"c1", L"c2"},
       "3,NULL;6,NULL", false},
      // A plain column's alias read its column before as after.
      {L"SELECT id AS c1, a AS c2 FROM T WHERE EXISTS (SELECT * FROM U WHERE U.ref = c2)", {L"c1", L"c2"},
       "1,1;2,2;4,2;5,3;7,1", false},
      {L"SELECT id AS r FROM T WHERE EXISTS (SELECT * FROM U WHERE U.ref = r)", {L"r"}, "1;2;3;9", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

// Each value of an UPDATE's SET list is checked on its own: a text
// literal after an arithmetic value is written as it is, not converted to
// the type the arithmetic's check left behind ('upd' became 0, '12ab' 12).
// The statements write the same values whatever ran before them.
TEST_F(CRequeteManagerVersionsNulsTest, ALiteralOfASetListAfterAnArithmeticValueKeepsItsType) {
  const struct {
    const wchar_t* pszUpdate;
    STCas stLu;
  } tab[] = {
      {L"UPDATE U SET v = v + 0, w = 'upd' WHERE k = 10", {L"SELECT k, w FROM U WHERE k = 10", {L"k", L"w"}, "10,upd", false}},
      {L"UPDATE U SET v = v * 1, w = '12ab' WHERE k = 12", {L"SELECT k, w FROM U WHERE k = 12", {L"k", L"w"}, "12,12ab", false}},
      {L"UPDATE U SET v = v - 0, w = 'upd' WHERE k = 15", {L"SELECT k, v, w FROM U WHERE k = 15", {L"k", L"v", L"w"},
       "15,100,upd", false}},
      {L"UPDATE T SET a = a + 0, s = 'zz' WHERE id = 9", {L"SELECT id, s FROM T WHERE s = 'zz'", {L"id", L"s"}, "9,zz", false}},
      // A text value before the arithmetic (right before the mend too).
      {L"UPDATE U SET w = 'p1', v = v + 0 WHERE k = 16", {L"SELECT k, w FROM U WHERE k = 16", {L"k", L"w"}, "16,p1", false}},
  };
  for (const int nMode : {0, 0x04000000, 0x80}) {
    for (const auto& st : tab) {
      SCOPED_TRACE(testing::Message() << "mode " << nMode << " "
                                      << std::string(st.pszUpdate, st.pszUpdate + wcslen(st.pszUpdate)));
      Libere();
      _CXErrorModule28 clErreur;
      IDataAccess* pi = static_cast<IRequeteManager*>(&m_clManager)
                            ->piGetDataAccess(&clErreur, L"R", nMode, CCompatAnsiUnicode::Unicode, m_piTM,
                                              CXYString<wchar_t>(st.pszUpdate), nullptr, nullptr);
      if (pi != nullptr) pi->dwRelease();
      ASSERT_EQ(clErreur.nGetUserErrorCode(), 0);
      Verifie(st.stLu);
    }
  }
}

// P(id key, x key, t, u texts) of 300 records, x NULL at 4 and 9, t and
// u NULL at 6, t the text of 3 id, u 'Q' and it; Q(k key, ref key, s a
// text key, a and b no key of their own, the composite key ab = (a, b))
// of 400, ref = k mod 50, s 'q' and the text of k, a = k mod 40, b = k.
const std::string kANALYSE_EXPRESSION_EXTERNE =
    "analyse E generation=1\n"
    "table P id=1 guid=G1 abr=P physique=p typebase=100 flag=0x8000000\n"
    "rubrique P id id=11 type=5 taille=4 cle=1\n"
    "rubrique P x id=12 type=5 taille=4 cle=2\n"
    "rubrique P t id=13 type=2 taille=20\n"
    "rubrique P u id=14 type=2 taille=20\n"
    "table Q id=2 guid=G2 abr=Q physique=q typebase=100 flag=0x8000000\n"
    "rubrique Q k id=21 type=5 taille=4 cle=1\n"
    "rubrique Q ref id=22 type=5 taille=4 cle=2\n"
    "rubrique Q s id=23 type=2 taille=20 cle=2\n"
    "rubrique Q a id=24 type=5 taille=4\n"
    "rubrique Q b id=25 type=5 taille=4\n"
    "rubrique Q ab id=26 type=2 taille=8 cle=2 composantes=768,1024\n";

class CRequeteManagerVersionsExpressionExterneTest : public CRequeteManagerVersionsTest {
 protected:
  static constexpr int kNB_P = 300;
  static constexpr int kNB_Q = 400;
  const std::string& sAnalyse() const override { return kANALYSE_EXPRESSION_EXTERNE; }
  void Ecrit() override {
    std::vector<std::vector<CAny>> tabLignes;
    for (int i = 1; i <= kNB_P; ++i) {
      const std::wstring sT = std::to_wstring(3 * i), sU = L"Q" + sT;
      tabLignes.push_back({Entier(i), Entier(i == 4 || i == 9 ? kNUL : i), Texte(i == 6 ? nullptr : sT.c_str()),
                           Texte(i == 6 ? nullptr : sU.c_str())});
    }
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"P", {L"id", L"x", L"t", L"u"}, tabLignes));
    tabLignes.clear();
    for (int k = 1; k <= kNB_Q; ++k) {
      const std::wstring sS = L"q" + std::to_wstring(k);
      tabLignes.push_back({Entier(k), Entier(k % 50), Texte(sS.c_str()), Entier(k % 40), Entier(k)});
    }
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"Q", {L"k", L"ref", L"s", L"a", L"b"}, tabLignes));
  }
};

// A key of the inner table compared (=, a range) with an expression of
// the outer table's columns alone (+, -, *, /, a function, a text) is
// bounded at each outer record by the expression's value, converted as
// the comparison converts it: a NULL value or one past the key's range
// gives no partner. Each version gives the rows of the comparison and,
// but where the expression reads the inner table too, reads fewer records
// than one table holds (every inner record for each outer one without the
// bound).
TEST_F(CRequeteManagerVersionsExpressionExterneTest, AnInnerKeyComparedWithAnOuterExpressionIsBoundedAtEachOuterRecord) {
  void* h = dlopen(VJ_QB_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto pfn = reinterpret_cast<PFN_nGetNbEnregistrementsLus>(dlsym(h, kEXPORT_NB_ENREGISTREMENTS_LUS));
  dlclose(h);  // the shop keeps the library loaded
  ASSERT_NE(pfn, nullptr);
  // The versions whose reads are counted: all, the cost-based planner's
  // alone (the rules read a composite key's lead for no join, with a plain
  // column too), none (the value reads the inner table).
  enum eCompte { kTOUTES, kVERSION_2, kAUCUNE };
  const struct {
    STCas st;
    eCompte eCle;
  } tab[] = {
      {{L"SELECT P.id, Q.k FROM P INNER JOIN Q ON Q.k = P.x + 100 WHERE P.id < 6", {L"id", L"k"},
        "1,101;2,102;3,103;5,105", false},
       kTOUTES},
      {{L"SELECT P.id, Q.k FROM P LEFT JOIN Q ON Q.k = P.x + 100 WHERE P.id < 6", {L"id", L"k"},
        "1,101;2,102;3,103;4,NULL;5,105", false},
       kTOUTES},
      {{L"SELECT P.id, Q.k FROM P, Q WHERE Q.k = P.x + 100 AND P.id < 6", {L"id", L"k"},
        "1,101;2,102;3,103;5,105", false},
       kTOUTES},
      {{L"SELECT P.id, Q.k FROM P, Q WHERE P.x + 100 = Q.k AND P.id < 6", {L"id", L"k"},
        "1,101;2,102;3,103;5,105", false},
       kTOUTES},
      {{L"SELECT P.id, Q.k FROM P LEFT JOIN Q ON Q.k = P.x * 30 - 5 WHERE P.id < 6", {L"id", L"k"},
        "1,25;2,55;3,85;4,NULL;5,145", false},
       kTOUTES},
      {{L"SELECT P.id, Q.k FROM P INNER JOIN Q ON Q.ref = P.x * 2 WHERE P.id < 3", {L"id", L"k"},
        "1,102;1,152;1,2;1,202;1,252;1,302;1,352;1,52;2,104;2,154;2,204;2,254;2,304;2,354;2,4;2,54", false},
       kTOUTES},
      {{L"SELECT P.id, Q.k FROM P LEFT JOIN Q ON Q.k = ABS(P.x - 20) WHERE P.id < 6", {L"id", L"k"},
        "1,19;2,18;3,17;4,NULL;5,15", false},
       kTOUTES},
      {{L"SELECT P.id, Q.k FROM P LEFT JOIN Q ON Q.s = LOWER(P.u) WHERE P.id BETWEEN 4 AND 8", {L"id", L"k"},
        "4,12;5,15;6,NULL;7,21;8,24", false},
       kTOUTES},
      {{L"SELECT P.id, Q.k FROM P LEFT JOIN Q ON Q.s = 'q' || P.t WHERE P.id BETWEEN 4 AND 8", {L"id", L"k"},
        "4,12;5,15;6,NULL;7,21;8,24", false},
       kTOUTES},
      // Past the 4-byte key's range: no partner, never its low bits (1, 2, 3).
      {{L"SELECT P.id, Q.k FROM P LEFT JOIN Q ON Q.k = P.x + 4294967296 WHERE P.id < 4", {L"id", L"k"},
        "1,NULL;2,NULL;3,NULL", false},
       kTOUTES},
      {{L"SELECT P.id, Q.k FROM P LEFT JOIN Q ON Q.k < P.x - 4294967296 WHERE P.id < 3", {L"id", L"k"},
        "1,NULL;2,NULL", false},
       kTOUTES},
      // A fraction (10.5, 11.5) has no partner; its key's truncation is no value of it.
      {{L"SELECT P.id, Q.k FROM P INNER JOIN Q ON Q.k = P.x / 2 + 10 WHERE P.id < 6", {L"id", L"k"},
        "2,11", false},
       kTOUTES},
      // The lead of the composite key ab.
      {{L"SELECT P.id, Q.k FROM P INNER JOIN Q ON Q.a = P.x + 30 WHERE P.id < 3", {L"id", L"k"},
        "1,111;1,151;1,191;1,231;1,271;1,31;1,311;1,351;1,391;1,71;2,112;2,152;2,192;2,232;2,272;2,312;"
        "2,32;2,352;2,392;2,72", false},
       kVERSION_2},
      {{L"SELECT P.id, Q.k FROM P, Q WHERE Q.k >= P.x * 10 AND Q.k < P.x * 10 + 3 AND P.id < 6", {L"id", L"k"},
        "1,10;1,11;1,12;2,20;2,21;2,22;3,30;3,31;3,32;5,50;5,51;5,52", false},
       kTOUTES},
      {{L"SELECT P.id, Q.k FROM P LEFT JOIN Q ON Q.k > P.x + 397 WHERE P.id < 6", {L"id", L"k"},
        "1,399;1,400;2,400;3,NULL;4,NULL;5,NULL", false},
       kTOUTES},
      {{L"SELECT P.id, Q.k FROM P LEFT JOIN Q ON P.x * 10 + 2 >= Q.k AND Q.k > P.x * 10 WHERE P.id < 6", {L"id", L"k"},
        "1,11;1,12;2,21;2,22;3,31;3,32;4,NULL;5,51;5,52", false},
       kTOUTES},
      // The value reads the inner table: no bound, every record checked.
      {{L"SELECT P.id, Q.k FROM P LEFT JOIN Q ON Q.k = P.x + Q.ref - Q.ref + 100 WHERE P.id < 6", {L"id", L"k"},
        "1,101;2,102;3,103;4,NULL;5,105", false},
       kAUCUNE},
      // The other table outer.
      {{L"SELECT Q.k, P.id FROM Q LEFT JOIN P ON P.id = Q.k + 293 WHERE Q.k < 10", {L"k", L"id"},
        "1,294;2,295;3,296;4,297;5,298;6,299;7,300;8,NULL;9,NULL", false},
       kTOUTES},
      // A plain column's range from a null outer value holds for no record.
      {{L"SELECT P.id, Q.k FROM P LEFT JOIN Q ON Q.k < P.x WHERE P.id BETWEEN 3 AND 4", {L"id", L"k"}, "3,1;3,2;4,NULL",
        false}, kTOUTES},
      {{L"SELECT Q.k, P.id FROM Q INNER JOIN P ON P.x = Q.k * 3 WHERE Q.k < 10", {L"k", L"id"},
        "1,3;2,6;4,12;5,15;6,18;7,21;8,24;9,27", false},
       kTOUTES},
  };
  for (const auto& st : tab) {
    for (eOptimizerVersion e : kVERSIONS) {
      const u64 n = pfn();
      ASSERT_NO_FATAL_FAILURE(Verifie(st.st, {e}));
      if (st.eCle == kAUCUNE || (st.eCle == kVERSION_2 && e != eOptimiseurNouveau)) continue;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e) << " "
                                      << std::string(st.st.pszTexte, st.st.pszTexte + wcslen(st.st.pszTexte)));
      EXPECT_LT(pfn() - n, static_cast<u64>(kNB_P));
    }
  }
}

// An ORDER BY on a column that the select list names by an alias reads
// the column's key, in either direction, a number's or a text's, under a
// TOP: the whole sort's first rows, and far fewer records read than the
// table holds.
TEST_F(CRequeteManagerVersionsExpressionExterneTest, AnAliasedOrderByColumnIsReadThroughItsKey) {
  void* h = dlopen(VJ_QB_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto pfn = reinterpret_cast<PFN_nGetNbEnregistrementsLus>(dlsym(h, kEXPORT_NB_ENREGISTREMENTS_LUS));
  dlclose(h);  // the shop keeps the library loaded
  ASSERT_NE(pfn, nullptr);
  const STCas tab[] = {
      {L"SELECT TOP 1 k AS z FROM Q ORDER BY k DESC", {L"z"}, "400", true},
      {L"SELECT TOP 3 k AS z FROM Q ORDER BY k", {L"z"}, "1;2;3", true},
      {L"SELECT TOP 3 k AS z FROM Q ORDER BY k DESC", {L"z"}, "400;399;398", true},
      {L"SELECT TOP 2 k AS z, s FROM Q ORDER BY k DESC", {L"z", L"s"}, "400,q400;399,q399", true},
      {L"SELECT TOP 2 k AS z FROM Q ORDER BY z DESC", {L"z"}, "400;399", true},
      // A text key.
      {L"SELECT TOP 2 s AS z FROM Q ORDER BY s DESC", {L"z"}, "q99;q98", true},
      {L"SELECT TOP 2 s AS z FROM Q ORDER BY s", {L"z"}, "q1;q10", true},
  };
  for (const STCas& st : tab) {
    for (eOptimizerVersion e : kVERSIONS) {
      const u64 n = pfn();
      ASSERT_NO_FATAL_FAILURE(Verifie(st, {e}));
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e) << " "
                                      << std::string(st.pszTexte, st.pszTexte + wcslen(st.pszTexte)));
      // Two reads of the view: each a few records of the key.
      EXPECT_LT(pfn() - n, 50u);
    }
  }
}

// The sorts of a result over texts, numbers and both (DESC, ties, NULL)
// and the TOP over each: the known order, and the TOP's rows the first
// ones of the whole sort, ties included.
struct STTriEtTop {
  const wchar_t* pszTri;
  const wchar_t* pszTop;  // the same sort under a TOP of nTop rows
  int nTop;
  const char* pszLignes;  // the whole sort's ids
};

template <class CFixture>
class CRequeteManagerVersionsTris : public CFixture {
 protected:
  void VerifieTri(const STTriEtTop& st) {
    for (eOptimizerVersion e : kVERSIONS) {
      this->m_eVersion = e;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e));
      const std::wstring sTri = st.pszTri;
      SCOPED_TRACE(std::string(sTri.begin(), sTri.end()));
      ASSERT_EQ(this->sLance(st.pszTri), "");
      const std::string sTout = this->sLignes({L"id"});
      EXPECT_EQ(sTout, st.pszLignes);
      // The whole sort's first nTop rows.
      std::size_t o = 0;
      for (int i = 0; i < st.nTop && o != std::string::npos; ++i) o = sTout.find(';', i == 0 ? 0 : o + 1);
      ASSERT_EQ(this->sLance(st.pszTop), "");
      EXPECT_EQ(this->sLignes({L"id"}), sTout.substr(0, o));
    }
  }
};
using CRequeteManagerVersionsTrisNulsTest = CRequeteManagerVersionsTris<CRequeteManagerVersionsNulsTest>;
using CRequeteManagerVersionsTrisCollationTest = CRequeteManagerVersionsTris<CRequeteManagerVersionsCollationTest>;

// T: a and b 1, 2, NULL, 2, 3, NULL, 1, 5, 4; s abc, abd, NULL, Abe, b_c,
// ab%x, xab, abc, ''.
TEST_F(CRequeteManagerVersionsTrisNulsTest, ASortOfTextsNumbersOrBothAndItsTopGiveTheWholeSortsOrder) {
  const STTriEtTop tab[] = {
      {L"SELECT id, s FROM T ORDER BY s, id", L"SELECT TOP 4 id, s FROM T ORDER BY s, id", 4, "3;9;6;1;8;2;4;5;7"},
      {L"SELECT id, s FROM T ORDER BY s DESC, id", L"SELECT TOP 3 id, s FROM T ORDER BY s DESC, id", 3, "7;5;4;2;1;8;6;3;9"},
      {L"SELECT id, s FROM T ORDER BY s DESC, id DESC", L"SELECT TOP 5 id, s FROM T ORDER BY s DESC, id DESC", 5,
       "7;5;4;2;8;1;6;9;3"},
      {L"SELECT id, a, s FROM T ORDER BY a, s DESC", L"SELECT TOP 4 id, a, s FROM T ORDER BY a, s DESC", 4, "6;3;7;1;4;2;5;9;8"},
      {L"SELECT id, b, s FROM T ORDER BY b DESC, s", L"SELECT TOP 2 id, b, s FROM T ORDER BY b DESC, s", 2, "8;9;5;2;4;1;7;3;6"},
      {L"SELECT id, b FROM T ORDER BY b, id DESC", L"SELECT TOP 3 id, b FROM T ORDER BY b, id DESC", 3, "6;3;7;1;4;2;5;9;8"},
      // Ties on the whole order: the TOP keeps the sort's own.
      {L"SELECT id, a FROM T ORDER BY a", L"SELECT TOP 3 id, a FROM T ORDER BY a", 3, "3;6;1;7;2;4;5;9;8"},
      {L"SELECT id, b FROM T ORDER BY b DESC", L"SELECT TOP 6 id, b FROM T ORDER BY b DESC", 6, "8;9;5;2;4;1;7;3;6"},
      {L"SELECT a AS id, COUNT(*) AS n FROM T GROUP BY a ORDER BY 2 DESC, 1",
       L"SELECT TOP 2 a AS id, COUNT(*) AS n FROM T GROUP BY a ORDER BY 2 DESC, 1", 2, "NULL;1;2;3;4;5"},
  };
  for (const STTriEtTop& st : tab) VerifieTri(st);
}

// Unicode texts sorted in their language, case and accents ignored or not
// (rows 1 abc, 2 Abc, 3 NULL, 4 '', 5 the accented abc, 6 abd, 7 ABC, 8 b,
// 9 the accented Abc, 10 zz), with the 8-bit texts of the same letters.
TEST_F(CRequeteManagerVersionsTrisCollationTest, AUnicodeSortAndItsTopGiveTheWholeSortsOrder) {
  const STTriEtTop tab[] = {
      {L"SELECT id, u0 FROM K ORDER BY u0 DESC, id", L"SELECT TOP 4 id, u0 FROM K ORDER BY u0 DESC, id", 4, "10;8;6;9;5;7;2;1;3;4"},
      {L"SELECT id, uca FROM K ORDER BY uca, id DESC", L"SELECT TOP 6 id, uca FROM K ORDER BY uca, id DESC", 6, "4;3;9;7;5;2;1;6;8;10"},
      {L"SELECT id, ua FROM K ORDER BY ua DESC, id DESC", L"SELECT TOP 3 id, ua FROM K ORDER BY ua DESC, id DESC", 3,
       "10;8;6;7;9;2;5;1;4;3"},
      {L"SELECT id, uc, v FROM K ORDER BY uc, v DESC", L"SELECT TOP 5 id, uc, v FROM K ORDER BY uc, v DESC", 5, "3;4;7;2;1;9;5;6;8;10"},
  };
  for (const STTriEtTop& st : tab) VerifieTri(st);
}

// A table with a full-text index over its text, beside a table joined to it.
class CRequeteManagerVersionsTexteIntegralTest : public CRequeteManagerVersionsTest {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE; }
  void Ecrit() override {
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"T", {L"id", L"t"},
                                       std::vector<std::vector<CAny>>{{Entier(1), Texte(L"red apple")},
                                                                      {Entier(2), Texte(L"green pear")},
                                                                      {Entier(3), Texte(L"red pear")}}));
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"U", {L"id", L"k"}, {{10, 1}, {11, 2}, {12, 4}}));
  }
  static inline const std::string kANALYSE =
      "analyse E generation=1\n"
      "table T id=1 guid=G1 abr=T physique=t typebase=100 flag=0x8000000 fulltext=FT:1\n"
      "rubrique T id id=11 type=5 taille=4 cle=1\n"
      "rubrique T t id=12 type=2 taille=40\n"
      "table U id=2 guid=G2 abr=U physique=u typebase=100 flag=0x8000000\n"
      "rubrique U id id=21 type=5 taille=4 cle=1\n"
      "rubrique U k id=22 type=5 taille=4\n";
};
// A full join reads its left side a second time, through another access of
// the table, for the right side's rows without partner: a full-text search
// of that side in the ON evaluates that access's record, not the record the
// first access stands on (U 11's partner T 2 is no "red" text).
TEST_F(CRequeteManagerVersionsTexteIntegralTest, AFullJoinsSearchOfTheLeftSideReadsItsSecondAccess) {
  const STCas tab[] = {
      {L"SELECT T.id AS i, U.id AS j FROM T LEFT JOIN U ON T.id = U.k AND MATCH (T.t) AGAINST ('red')", {L"i", L"j"},
       "1,10;2,NULL;3,NULL", false},
      {L"SELECT T.id AS i, U.id AS j FROM T FULL JOIN U ON T.id = U.k AND MATCH (T.t) AGAINST ('red')", {L"i", L"j"},
       "1,10;2,NULL;3,NULL;NULL,11;NULL,12", false},
  };
  for (const STCas& st : tab) Verifie(st);
}
// A search of the table alone gives every record whose text holds the word,
// those a plain scan of the texts gives.
TEST_F(CRequeteManagerVersionsTexteIntegralTest, ASearchGivesEveryRecordHoldingTheWord) {
  const STCas tab[] = {
      {L"SELECT T.id AS i FROM T WHERE MATCH (T.t) AGAINST ('red')", {L"i"}, "1;3", false},
      {L"SELECT T.id AS i FROM T WHERE MATCH (T.t) AGAINST ('pear')", {L"i"}, "2;3", false},
      {L"SELECT T.id AS i FROM T WHERE MATCH (T.t) AGAINST ('green')", {L"i"}, "2", false},
      {L"SELECT T.id AS i FROM T WHERE MATCH (T.t) AGAINST ('blue')", {L"i"}, "", false},
      {L"SELECT T.id AS i FROM T WHERE MATCH (T.t) AGAINST ('red') AND T.id > 1", {L"i"}, "3", false},
      {L"SELECT T.id AS i FROM T WHERE MATCH (T.t) AGAINST ('red') OR T.id = 2", {L"i"}, "1;2;3", false},
      {L"SELECT T.id AS i FROM T WHERE MATCH (T.t) AGAINST ('red') AND MATCH (T.t) AGAINST ('pear')", {L"i"}, "3", false},
      {L"SELECT COUNT(*) AS n FROM T WHERE MATCH (T.t) AGAINST ('red')", {L"n"}, "2", false},
      {L"SELECT T.id AS i FROM T WHERE MATCH (T.t) AGAINST ('red') ORDER BY T.id DESC", {L"i"}, "3;1", true},
  };
  for (const STCas& st : tab) Verifie(st);
}
// The same search over records added one by one and in a transaction, as
// many as hold the word, and after the table is closed and rebuilt: the
// records a plain scan of the texts gives.
TEST_F(CRequeteManagerVersionsTexteIntegralTest, ASearchGivesTheRecordsAScanOfTheTextsGives) {
  std::vector<std::wstring> tabTextes = {L"red apple", L"green pear", L"red pear"};
  // The rows compared as texts, sorted as texts.
  const auto Attendu = [&] {
    std::vector<std::string> tab;
    for (std::size_t i = 0; i < tabTextes.size(); ++i)
      if ((L" " + tabTextes[i] + L" ").find(L" red ") != std::wstring::npos) tab.push_back(std::to_string(i + 1));
    std::sort(tab.begin(), tab.end());
    std::string s;
    for (const std::string& sLigne : tab) s += (s.empty() ? "" : ";") + sLigne;
    return s;
  };
  const auto Ajoute = [&](const std::vector<std::wstring>& tab) {
    std::vector<std::vector<CAny>> tabLignes;
    for (const std::wstring& sTexte : tab) {
      tabTextes.push_back(sTexte);
      tabLignes.push_back({Entier(static_cast<int>(tabTextes.size())), Texte(tabTextes.back().c_str())});
    }
    ASSERT_NO_FATAL_FAILURE(EcritTable(L"T", {L"id", L"t"}, tabLignes));
  };
  const auto Cherche = [&](const char* pszEtape) {
    SCOPED_TRACE(pszEtape);
    const std::string s = Attendu();
    Verifie({L"SELECT T.id AS i FROM T WHERE MATCH (T.t) AGAINST ('red')", {L"i"}, s.c_str(), false},
            {eOptimiseurNouveau});
  };
  Cherche("three, two holding the word");
  Ajoute({L"red plum"});
  Cherche("one more, one by one");
  // The engine loads the transaction component from its folder.
  ASSERT_TRUE(m_pclMoteur->bAvecTransactions(VJ_C14_PATH)) << m_pclMoteur->sRaison();
  ASSERT_TRUE(m_pclMoteur->pi()->bHTransactionDebut(nullptr, nullptr, nullptr));
  std::vector<std::wstring> tab;
  for (int i = 0; i < 40; ++i) tab.push_back(i % 3 == 0 ? L"blue cherry" : L"cherry red number " + std::to_wstring(i));
  Ajoute(tab);
  ASSERT_TRUE(m_pclMoteur->pi()->bHTransactionFin(nullptr));
  Cherche("many, in a transaction");
  // The statement's result lets the table go, so that it can be closed and
  // rebuilt alone.
  Libere();
  ASSERT_TRUE(m_pclMoteur->pi()->bHFerme(L"T"));
  Cherche("closed and opened again");
  Libere();
  ASSERT_TRUE(m_pclMoteur->pi()->bHReindexe(L"T", nullptr, nullptr, 0, nullptr));
  Cherche("rebuilt");
}

// The texts of deep trees of each kind, of n levels: a sum of columns, a
// nested function, a nested CASE, nested sub-queries. Each keeps the
// five rows of C, so that a worker takes the fill over.
std::wstring sArbreProfond(int eGenre, int n) {
  std::wstring s = L"SELECT id FROM C WHERE ";
  switch (eGenre) {
    case 0:
      s += L"id";
      for (int i = 1; i < n; ++i) s += L" + id";
      s += L" > 0";
      break;
    case 1:
      for (int i = 0; i < n; ++i) s += L"ABS(";
      s += L"id - 9";
      s += std::wstring(static_cast<std::size_t>(n), L')') + L" > 0";
      break;
    case 2:
      for (int i = 0; i < n; ++i) s += L"CASE WHEN id = " + std::to_wstring(-1 - i) + L" THEN 0 ELSE ";
      s += L"id";
      for (int i = 0; i < n; ++i) s += L" END";
      s += L" > 0";
      break;
    default:
      for (int i = 0; i < n; ++i) s += L"id IN (SELECT id FROM C WHERE ";
      s += L"id > 0";
      s += std::wstring(static_cast<std::size_t>(n), L')');
      break;
  }
  return s;
}

// Deep trees of every kind, past what a fill thread's stack holds (the
// sanitizers' build ended the process on the worker from about 45 nested
// functions, 80 terms of a sum, 100 nested CASE): the statement fills on
// the calling thread, the rows right.
TEST_F(CRequeteManagerVersionsTest, DeepTreesOfEachKindFillOnTheCallingThread) {
  const std::pair<int, int> tab[] = {{0, 400}, {1, 200}, {2, 200}, {3, 200}, {1, 21}, {0, 22}};
  for (const auto& [eGenre, n] : tab) {
    const std::wstring s = sArbreProfond(eGenre, n);
    Verifie({s.c_str(), {L"id"}, "1;2;3;4;5", false});
  }
  // A union's head and member, each deep.
  const std::wstring sUnion = sArbreProfond(0, 300) + L" UNION " + sArbreProfond(1, 100);
  Verifie({sUnion.c_str(), {L"id"}, "1;2;3;4;5", false});
}

// The depth a statement is measured by, in half-levels, and which of
// them fill on the calling thread.
TEST_F(CRequeteManagerVersionsTest, AStatementsDepthCountsEachLevelOfItsTreesAndOfItsSubQueries) {
  std::wstring sOu = L"SELECT id FROM C WHERE id + 0 = 0";
  for (int i = 1; i < 250; ++i) sOu += L" OR id + 0 = " + std::to_wstring(i);
  // Forty select entries at once on the walk's stack, and six union
  // members whose deepest comes last.
  std::wstring sLarge = L"SELECT id + 0";
  for (int i = 1; i < 40; ++i) sLarge += L", id + " + std::to_wstring(i);
  sLarge += L" FROM C WHERE id > 0";
  std::wstring sMembres = L"SELECT id FROM C WHERE id > 0";
  for (int i = 1; i < 5; ++i) sMembres += L" UNION SELECT id FROM C WHERE id > " + std::to_wstring(i);
  sMembres += L" UNION SELECT id FROM C WHERE ABS(id - 9) > 0";
  const std::wstring tabTextes[] = {
      L"SELECT id FROM C WHERE id > 0",
      L"SELECT id FROM C WHERE ABS(id - 9) > 0",
      L"SELECT id + id + id AS x FROM C WHERE id > 0",
      L"SELECT id FROM C WHERE id > 0 AND id < 9 OR id = 3",
      L"SELECT id FROM C WHERE id IN (SELECT id FROM C WHERE id > 0)",
      sOu,
      sArbreProfond(0, 10),
      sArbreProfond(1, 10),
      sArbreProfond(2, 10),
      sArbreProfond(3, 10),
      sArbreProfond(1, 21),
      sArbreProfond(1, 22),
      sArbreProfond(0, 24),
      sLarge,
      sMembres,
      // A sub-query node of each class (EXISTS, a single value, ANY), a
      // deep tree below each: the sub-query's depth counts from its node,
      // past the limit by the sub-query alone.
      L"SELECT id FROM C WHERE EXISTS (SELECT id FROM C WHERE ABS(id - 9) > 0)",
      L"SELECT id FROM C WHERE id = (SELECT MAX(id) FROM C WHERE ABS(id - 9) > 0)",
      L"SELECT id FROM C WHERE id > ANY (SELECT id FROM C WHERE ABS(id - 9) > 0)",
      L"SELECT id FROM C WHERE EXISTS (" + sArbreProfond(1, 22) + L")",
      L"SELECT id FROM C WHERE id = (" + sArbreProfond(1, 22) + L")",
      L"SELECT id FROM C WHERE id > ANY (" + sArbreProfond(1, 22) + L")",
  };
  const int tabAttendues[] = {4, 8, 6, 6, 6, 38, 22, 26, 28, 24, 48, 50, 50, 4, 8, 10, 12, 10, 52, 54, 52};
  for (std::size_t i = 0; i < std::size(tabTextes); ++i) {
    SCOPED_TRACE(testing::Message() << "text " << i);
    ASSERT_EQ(sParse(tabTextes[i].c_str()), "");
    EXPECT_EQ(CRequeteManager::s_nProfondeurEvaluation(m_pclSelect), tabAttendues[i]);
    EXPECT_EQ(CRequeteManager::s_bRemplitSurAppelant(m_pclSelect),
              tabAttendues[i] > CRequeteManager::kPROFONDEUR_MAX_REMPLISSAGE_THREAD);
  }
}

// FROM lists of many tables of C, each joined to the first (a star: every
// set holding the first is a join set, twice as many with each table
// more, 18 tables 2.6 s of search) or to the one before (a chain):
// past the exhaustive search's table count the planner's levels each
// keep their cheapest join set, and 64 tables plan at once.
TEST_F(CRequeteManagerVersionsTest, ManyTablesOfACommaListPlanByTheCheapestSetOfEachLevel) {
  for (const bool bEtoile : {true, false}) {
    for (const int n : {13, 20, 40, 64}) {
      std::wstring s = L"SELECT t0.id FROM C t0";
      for (int i = 1; i < n; ++i) s += L", C t" + std::to_wstring(i);
      s += L" WHERE t0.id = 2";
      for (int i = 1; i < n; ++i)
        s += L" AND t" + std::to_wstring(i) + L".id = t" + std::to_wstring(bEtoile ? 0 : i - 1) + L".id";
      Verifie({s.c_str(), {L"id"}, "2", false}, {eOptimiseurNouveau});
    }
  }
}

// Nested calls of each family 60 deep, selected and in the condition
// (which evaluates them a record at a time): the rows of one call.
TEST_F(CRequeteManagerVersionsTest, NestedFunctionsOfEachFamilyGiveTheRowsOfOneCall) {
  const struct {
    const wchar_t* pszAvant;
    const wchar_t* pszApres;
    const wchar_t* pszFeuille;
    const wchar_t* pszCondition;
    const char* pszLignes;
  } tabCas[] = {
      {L"UPPER(LOWER(", L"))", L"nom", L" LIKE 'AB%'", "ABBY;ABEL;ABNER"},
      {L"LOWER(UPPER(", L"))", L"nom", L" = 'bruno'", "bruno"},
      {L"TRIM(", L")", L"nom", L" > 'b'", "bruno;carla"},
      {L"SUBSTRING(", L", 1, 9)", L"nom", L" < 'abf'", "abby;abel"},
      {L"CONCAT(", L", '')", L"nom", L" = 'carla'", "carla"},
      {L"REPLACE(", L", 'q', 'q')", L"nom", L" = 'abel'", "abel"},
      {L"CAST(", L" AS VARCHAR(20))", L"nom", L" = 'abner'", "abner"},
      {L"COALESCE(", L", 'z')", L"nom", L" = 'abby'", "abby"},
      {L"UPPER(CASE WHEN id > 0 THEN ", L" ELSE 'z' END)", L"nom", L" = 'CARLA'", "CARLA"},
      {L"ABS(", L")", L"id - 4", L" > 1", "2;3"},
      {L"ROUND(", L", 0)", L"id * 2", L" > 7", "10;8"},
  };
  for (const auto& st : tabCas) {
    std::wstring sExpression = st.pszFeuille;
    for (int i = 0; i < 60; ++i) sExpression = st.pszAvant + sExpression + st.pszApres;
    const std::wstring s = L"SELECT " + sExpression + L" AS x FROM C WHERE " + sExpression + st.pszCondition;
    Verifie({s.c_str(), {L"x"}, st.pszLignes, false});
  }
}

// A statement whose run fails once its sub-queries have their accesses (a
// scalar sub-query of several rows nested under them) gives every node back:
// the copy of a quantified comparison that reads its values as it is made
// (the rules' copy of the condition, two levels down, and their OR of two
// conditions of one table), a correlated sub-query of the select list whose
// condition waits for the statement's access the failure never made (in the
// statement itself or in a union's member). Counted row by row. And a union
// sub-query beside another condition, whose member's copy in the rules' tree
// holds the statement, gives its rows.
TEST_F(CRequeteManagerVersionsNulsTest, AFailedRunWithSubQueriesGivesBackEveryNode) {
  const wchar_t* tabEchecs[] = {
      L"SELECT id FROM T WHERE EXISTS (SELECT * FROM U s1 WHERE s1.v < 2 AND s1.ref < ANY "
      L"(SELECT s2.a FROM T s2 WHERE s1.ref = (SELECT s3.ref FROM U s3)))",
      L"SELECT (SELECT SUM(s1.v) FROM U s1 WHERE s1.ref = T.a) AS n FROM T WHERE T.b > (SELECT s2.v FROM U s2)",
      L"SELECT id AS n FROM T UNION SELECT (SELECT SUM(s1.k) FROM U s1 WHERE s1.v = T.b) AS n FROM T "
      L"WHERE T.a > (SELECT s2.v FROM U s2)",
      L"SELECT id FROM T WHERE (T.b = 2 OR EXISTS (SELECT * FROM U s1 WHERE s1.ref < ANY "
      L"(SELECT s2.a FROM T s2 WHERE s1.ref = (SELECT s3.ref FROM U s3))))",
  };
  for (const wchar_t* psz : tabEchecs) {
    for (eOptimizerVersion e : kVERSIONS) {
      m_eVersion = e;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e));
      SCOPED_TRACE(test::sEtroit(psz));
      const long nVivants = COpExpression::s_nGetNbVivants();
      const std::string s = sLance(psz);
      EXPECT_EQ(s.rfind("run ", 0), 0u) << s;
      EXPECT_NE(s.find("IEVJ210SQL=4.0"), std::string::npos) << s;  // more than one row
      Libere();
      EXPECT_EQ(COpExpression::s_nGetNbVivants(), nVivants);
    }
  }
  Verifie({L"SELECT U.ref FROM U WHERE U.ref IN (SELECT id FROM T UNION SELECT b FROM T) AND U.v > 150", {L"ref"},
           "2;2", false});
}

// Statements of many tables as reports write them (a main table and many
// optional lookups): chains and stars of LEFT JOINs, INNER and LEFT
// mixed, a RIGHT or a FULL join among them, an OR across two tables read
// as a union beside them, and a comma list joined each to the one before.
// Past the exhaustive search's table count each is planned by its
// cheapest legal join sets, its paths made within a square of the table
// count; at 12 tables and fewer the same texts are searched whole and
// give the same rows, as the optimiser's two older versions do.
TEST_F(CRequeteManagerVersionsTest, ManyTablesWithOuterJoinsOrAUnionPlanByABoundedSearch) {
  using FTexte = std::wstring (*)(int);
  static const auto sT = [](int i) { return L"t" + std::to_wstring(i); };
  const struct {
    const char* pszCas;
    FTexte pfTexte;
    std::vector<const wchar_t*> tabItems;
    const char* pszLignes;
  } tabCas[] = {
      {"a chain of LEFT JOINs",
       [](int n) {
         std::wstring s = L"SELECT t0.id AS a, " + sT(n - 1) + L".id AS b FROM C t0";
         s += L" LEFT JOIN C t1 ON t1.id = t0.id AND t1.ville < 30";
         for (int i = 2; i < n; ++i) s += L" LEFT JOIN C " + sT(i) + L" ON " + sT(i) + L".id = " + sT(i - 1) + L".id";
         return s;
       },
       {L"a", L"b"}, "1,1;2,2;3,3;4,NULL;5,5"},
      {"a star of LEFT JOINs to the first table",
       [](int n) {
         std::wstring s = L"SELECT t0.id AS a, " + sT(n - 1) + L".id AS b FROM C t0";
         for (int i = 1; i < n; ++i)
           s += L" LEFT JOIN C " + sT(i) + L" ON " + sT(i) + L".id = t0.id AND " + sT(i) + L".ville = 10";
         return s;
       },
       {L"a", L"b"}, "1,1;2,NULL;3,3;4,NULL;5,NULL"},
      {"INNER and LEFT JOINs mixed",
       [](int n) {
         std::wstring s = L"SELECT t0.id AS a, t2.id AS b FROM C t0";
         for (int i = 1; i < n; ++i) {
           if (i % 2 == 1)
             s += L" INNER JOIN C " + sT(i) + L" ON " + sT(i) + L".id = t0.id";
           else
             s += L" LEFT JOIN C " + sT(i) + L" ON " + sT(i) + L".id = " + sT(i - 1) + L".id AND " + sT(i) +
                  L".ville = 20";
         }
         return s;
       },
       {L"a", L"b"}, "1,NULL;2,2;3,NULL;4,NULL;5,5"},
      {"a RIGHT JOIN among LEFT JOINs",
       [](int n) {
         const int m = n / 2;
         std::wstring s = L"SELECT " + sT(m) + L".num AS a, t0.id AS b, t1.id AS c, " + sT(n - 1) + L".id AS d";
         s += L" FROM C t0";
         for (int i = 1; i < m; ++i) s += L" LEFT JOIN C " + sT(i) + L" ON " + sT(i) + L".id = " + sT(i - 1) + L".id";
         s += L" RIGHT JOIN K " + sT(m) + L" ON " + sT(m) + L".client = t0.id AND t0.ville = 10";
         for (int i = m + 1; i < n; ++i)
           s += L" LEFT JOIN C " + sT(i) + L" ON " + sT(i) + L".id = " + sT(m) + L".client";
         return s;
       },
       {L"a", L"b", L"c", L"d"}, "100,1,1,1;101,1,1,1;102,NULL,NULL,2;103,3,3,3;104,3,3,3;105,3,3,3"},
      {"a FULL JOIN among LEFT JOINs",
       [](int n) {
         const int m = n / 2;
         std::wstring s = L"SELECT t0.id AS a, " + sT(m) + L".num AS b, " + sT(n - 1) + L".id AS c FROM C t0";
         for (int i = 1; i < m; ++i) s += L" LEFT JOIN C " + sT(i) + L" ON " + sT(i) + L".id = t0.id";
         s += L" FULL JOIN K " + sT(m) + L" ON " + sT(m) + L".client = t0.id AND " + sT(m) + L".montant > 4";
         for (int i = m + 1; i < n; ++i) s += L" LEFT JOIN C " + sT(i) + L" ON " + sT(i) + L".id = t0.id";
         return s;
       },
       {L"a", L"b", L"c"},
       "1,100,1;1,101,1;2,102,2;3,NULL,3;4,NULL,4;5,NULL,5;NULL,103,NULL;NULL,104,NULL;NULL,105,NULL"},
      {"an OR across two tables beside LEFT JOINs",
       [](int n) {
         std::wstring s = L"SELECT t0.id AS a, " + sT(n - 1) + L".id AS b FROM C t0 INNER JOIN C t1 ON t1.id = t0.id";
         for (int i = 2; i < n; ++i)
           s += L" LEFT JOIN C " + sT(i) + L" ON " + sT(i) + L".id = t0.id AND " + sT(i) + L".ville < 30";
         return s + L" WHERE t0.ville = 30 OR t1.nom = 'abel'";
       },
       {L"a", L"b"}, "1,1;4,NULL"},
      {"LEFT JOINs of inner pairs",
       [](int n) {
         std::wstring s = L"SELECT t0.id AS a, t2.id AS b FROM C t0";
         int i = 1;
         for (; i + 1 < n; i += 2)
           s += L" LEFT JOIN (C " + sT(i) + L" INNER JOIN C " + sT(i + 1) + L" ON " + sT(i + 1) + L".id = " + sT(i) +
                L".id) ON " + sT(i) + L".id = t0.id AND " + sT(i) + L".ville = 10";
         if (i < n) s += L" LEFT JOIN C " + sT(i) + L" ON " + sT(i) + L".id = t0.id";
         return s;
       },
       {L"a", L"b"}, "1,1;2,NULL;3,3;4,NULL;5,NULL"},
      {"two ORs across tables beside LEFT JOINs",
       [](int n) {
         std::wstring s = L"SELECT t0.id AS a, " + sT(n - 1) + L".id AS b FROM C t0";
         for (int i = 1; i < 4; ++i) s += L" INNER JOIN C " + sT(i) + L" ON " + sT(i) + L".id = t0.id";
         for (int i = 4; i < n; ++i)
           s += L" LEFT JOIN C " + sT(i) + L" ON " + sT(i) + L".id = t0.id AND " + sT(i) + L".ville < 30";
         return s + L" WHERE (t0.ville = 30 OR t1.nom = 'abel') AND (t2.ville = 10 OR t3.nom = 'abby')";
       },
       {L"a", L"b"}, "1,1"},
      {"an OR across two tables of a comma list",
       [](int n) {
         std::wstring s = L"SELECT t0.id AS a FROM C t0";
         for (int i = 1; i < n; ++i) s += L", C " + sT(i);
         s += L" WHERE (t0.ville = 30 OR t1.nom = 'abel')";
         for (int i = 1; i < n; ++i) s += L" AND " + sT(i) + L".id = t0.id";
         return s;
       },
       {L"a"}, "1;4"},
      {"a comma list each joined to the one before",
       [](int n) {
         std::wstring s = L"SELECT t0.id AS a FROM C t0";
         for (int i = 1; i < n; ++i) s += L", C " + sT(i);
         s += L" WHERE t1.id = t0.id";
         for (int i = 2; i < n; ++i) s += L" AND " + sT(i) + L".id = " + sT(i - 1) + L".id";
         return s;
       },
       {L"a"}, "1;2;3;4;5"},
  };
  for (const auto& st : tabCas) {
    for (const int n : {6, 10, 13, 16, 20, 30, 60}) {
      SCOPED_TRACE(testing::Message() << st.pszCas << ", " << n << " tables");
      const std::wstring s = st.pfTexte(n);
      const STCas stCas = {s.c_str(), st.tabItems, st.pszLignes, false};
      const unsigned long nAvant = CJoinPlanifier::s_nGetNbCheminsFaits();
      Verifie(stCas, {eOptimiseurNouveau});
      // Counted, not timed: the search over every order of these made
      // about 100,000 paths at 10 tables and did not end in 90 s at 20;
      // the bounded search makes at most 25,000 at 60 (7 n squared).
      if (n > CJoinPlanifier::kTABLES_RECHERCHE_COMPLETE)
        EXPECT_LE(CJoinPlanifier::s_nGetNbCheminsFaits() - nAvant, 10ul * static_cast<unsigned long>(n * n));
      // The two older versions plan by their rules: the same rows (checked
      // up to 20 tables, past which they only cost the suite time).
      if (n <= 20) Verifie(stCas, {eOptimiseurAncien, eOptimiseurAncienSansLiaison});
    }
  }
}

}  // namespace
}  // namespace vj
