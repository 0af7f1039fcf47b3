// The same SELECT texts run on real files through the query manager's
// local road under the cost-based planner (version 2) and the rule-based
// optimiser (versions 1 and 0, the latter without the analysis's links):
// every version returns the known rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sql/manager/CRequeteManager.h"
#include "tests/support/SelectSurFichiers.h"

namespace vj {
namespace {

constexpr eOptimizerVersion kVERSIONS[] = {eOptimiseurNouveau, eOptimiseurAncien, eOptimiseurAncienSansLiaison};

class CRequeteManagerVersionsTest : public test::CTestSelectSurFichiers {
 protected:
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
    try {
      const wchar_t* pszNom = L"R";
      wchar_t sz[64];
      if (m_clManager.__xbExecuteUnion(CXYString<wchar_t>(psz), 0, &clCorrecteur, m_pclSelect)) {
        std::swprintf(sz, 64, L"UNION_SRC0_%p", static_cast<void*>(m_pclSelect));
        m_pclSelect->SetNomRequete(sz);
        pszNom = sz;
      }
      m_piResultat = m_clManager.__xpclGetTableAccessQueryQBSelect(pszNom, CXYString<wchar_t>(psz), 0, &clCorrecteur,
                                                                   m_pclSelect, 0x02);
    } catch (const CXError& e) {
      const wchar_t* p = e.pszGetUserMessage();
      const wchar_t* q = e.pszGetDebugMessage();
      return "run " + std::string(p, p + wcslen(p)) + " | " + (q != nullptr ? std::string(q, q + wcslen(q)) : "");
    }
    return m_piResultat != nullptr ? "" : "no access";
  }
  void Verifie(const STCas& st) {
    for (eOptimizerVersion e : kVERSIONS) {
      m_eVersion = e;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e));
      const std::wstring sTexte = st.pszTexte;
      SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
      ASSERT_EQ(sLance(st.pszTexte), "");
      EXPECT_EQ(st.bOrdonne ? sLignes(st.tabItems) : sLignesTriees(st.tabItems), st.pszLignes);
    }
  }
  CRequeteManager m_clManager;
};

TEST_F(CRequeteManagerVersionsTest, OneTableReadByKeyRangeOrPattern) {
  const STCas tab[] = {
      {L"SELECT id, nom FROM C WHERE id = 3", {L"id", L"nom"}, "3,bruno", false},
      {L"SELECT id FROM C WHERE id >= 2 AND id < 4", {L"id"}, "2;3", false},
      {L"SELECT nom FROM C WHERE nom LIKE 'ab%'", {L"nom"}, "abby;abel;abner", false},
      {L"SELECT id FROM C WHERE id IN (5, 1, 9)", {L"id"}, "1;5", false},
      {L"SELECT id FROM C WHERE ville = 20 AND id > 1", {L"id"}, "2;5", false},
      {L"SELECT id FROM C WHERE id = 1 OR ville = 30", {L"id"}, "1;4", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteManagerVersionsTest, JoinsInnerAndLeft) {
  const STCas tab[] = {
      {L"SELECT C.nom, K.montant FROM C INNER JOIN K ON C.id = K.client WHERE K.montant > 4",
       {L"nom", L"montant"}, "abel,5;abel,7;abner,11", false},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND K.num = 102", {L"id", L"num"}, "2,102", false},
      {L"SELECT K.num FROM K, C WHERE K.client = C.id AND C.ville = 10", {L"num"}, "100;101;103;104;105", false},
      // The rows of the left table without partner come once, with nulls.
      {L"SELECT C.id, K.num FROM C LEFT OUTER JOIN K ON C.id = K.client WHERE C.id > 2",
       {L"id", L"num"}, "3,103;3,104;3,105;4,NULL;5,NULL", false},
      // A third table no condition reaches sits in a product above the
      // join, which still joins.
      {L"SELECT K.num FROM C, K, C D WHERE C.id = K.client AND D.id = 4 AND K.num < 102", {L"num"}, "100;101",
       false},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteManagerVersionsTest, GroupingDistinctOrderAndPartialSelection) {
  const STCas tab[] = {
      {L"SELECT client, COUNT(*) AS n FROM K GROUP BY client HAVING COUNT(*) > 1", {L"client", L"n"}, "1,2;3,3",
       false},
      {L"SELECT DISTINCT ville FROM C", {L"ville"}, "10;20;30", false},
      {L"SELECT id FROM C ORDER BY id DESC", {L"id"}, "5;4;3;2;1", true},
      {L"SELECT nom FROM C WHERE ville = 20 ORDER BY nom", {L"nom"}, "abby;abner", true},
      {L"SELECT nom FROM C WHERE id > 1 ORDER BY nom DESC", {L"nom"}, "carla;bruno;abner;abby", true},
      {L"SELECT C.nom, K.num FROM C, K WHERE C.id = K.client ORDER BY K.num DESC", {L"num"},
       "105;104;103;102;101;100", true},
      {L"SELECT TOP 2 id FROM C ORDER BY id DESC", {L"id"}, "5;4", true},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteManagerVersionsTest, UnionsAndSubQueries) {
  const STCas tab[] = {
      {L"SELECT ville FROM C WHERE id = 1 UNION ALL SELECT ville FROM C WHERE id = 3", {L"ville"}, "10;10", false},
      {L"SELECT ville FROM C WHERE id = 1 UNION SELECT ville FROM C WHERE id = 3", {L"ville"}, "10", false},
      {L"SELECT nom FROM C WHERE EXISTS (SELECT * FROM K WHERE K.client = C.id)", {L"nom"}, "abel;abner;bruno",
       false},
      {L"SELECT nom FROM C WHERE id = (SELECT client FROM K WHERE num = 102)", {L"nom"}, "abner", false},
  };
  for (const STCas& st : tab) Verifie(st);
}

}  // namespace
}  // namespace vj
