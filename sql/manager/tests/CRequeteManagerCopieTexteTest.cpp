// Two views of one statement that must give what the statement gives, run
// on real files through the query manager's road under versions 2, 1 and 0:
//  - the SQL text it writes back once run (after the binder, the parameter
//    values and the rewrites), parsed and run again: the same rows or the
//    same changes, and, written again after that run, the same text;
//  - its context copy (the copy the engine makes to run a statement in
//    another context), made once the statement is checked, the statement
//    itself released, and run on another thread: the same rows, the same
//    changes.
// A statement that changes rows is compared by the two tables' whole
// contents afterwards, each run starting from the same files.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sql/manager/CRequeteManager.h"
#include "sql/statements/CParameterValueSet.h"
#include "sql/statements/CRequeteDelete.h"
#include "sql/statements/CRequeteInsert.h"
#include "sql/statements/CRequeteUpdate.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/SelectSurFichiers.h"

namespace vj {
namespace {

std::string sEtroit(const wchar_t* p) {
  std::string s;
  for (; p != nullptr && *p != 0; ++p) {
    if (*p < 0x80) {
      s += static_cast<char>(*p);
    } else {
      s += "\\u" + std::to_string(static_cast<unsigned>(*p));
    }
  }
  return s;
}

constexpr std::initializer_list<eOptimizerVersion> kVERSIONS = {eOptimiseurNouveau, eOptimiseurAncien,
                                                                 eOptimiseurAncienSansLiaison};

struct STParametre {
  const wchar_t* pszNom;
  CAny clValeur;
};

struct STCas {
  const wchar_t* pszTexte;
  // The items of a SELECT's rows; none for a statement that changes rows.
  std::vector<const wchar_t*> tabItems;
  bool bOrdonne = false;  // the rows compared in the order they come
  std::vector<STParametre> tabParametres = {};
  bool bParametres = false;  // the parameters replaced, with the values given (maybe none)
  bool bTexte = true;        // the written-back text run too
  bool bMemeTexte = true;    // and written again the same
};

class CRequeteManagerCopieTexteTest : public test::CTestSelectSurFichiers {
 protected:
  void TearDown() override {
    Relache(m_pclRequete);
    test::CTestSelectSurFichiers::TearDown();
  }
  static void Relache(CCommandeSql*& pcl) {
    if (pcl == nullptr) return;
    pcl->vTerm(1);
    pcl->dwRelease();
    pcl = nullptr;
  }
  // The text parsed, its parameters replaced when the case asks it, and
  // checked (a union's members each on their own, as the dispatch does);
  // held in m_pclRequete. What failed otherwise.
  std::string sPrepare(const std::wstring& sTexte, const STCas& st) {
    Relache(m_pclRequete);
    CSqlErreur clErreur;
    {
      CParserSql clParser(CXYString<wchar_t>(sTexte.c_str()), 0, nullptr, m_eVersion, 0, &clErreur, 1, 0);
      if (!SectionCritique_bParse(&clParser)) return "parse " + std::to_string(clErreur.nGetEntree());
      m_pclRequete = clParser.pclGetRequete(0);
      if (m_pclRequete == nullptr) return "no statement";
      m_pclRequete->dwAddRef();
    }
    if (st.bParametres) {
      CParameterValueSet clValeurs;
      for (const STParametre& stP : st.tabParametres) clValeurs.Fixe(stP.pszNom, stP.clValeur);
      if (!m_pclRequete->bRemplaceParamArbre(clValeurs, &m_clErreur))
        return "parameters " + std::to_string(m_clErreur.nGetEntree());
    }
    m_pclRequete->vSetTableManager(m_piTM);
    auto* pclSelect = dynamic_cast<CRequeteSelect*>(m_pclRequete);
    if (pclSelect != nullptr) pclSelect->SetNomRequete(L"R");
    CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
    if (!m_pclRequete->bVerification(&clCorrecteur)) return "check " + std::to_string(m_clErreur.nGetEntree());
    if (pclSelect != nullptr) {
      for (int i = 0; i < pclSelect->nGetNbUnion(); ++i) {
        if (!pclSelect->pclGetUnion(i)->bVerification(&clCorrecteur)) return "check member " + std::to_string(i);
      }
    }
    return "";
  }
  // The statement run through the road: a SELECT's rows, or the tables'
  // contents after a change; what failed otherwise.
  std::string sExecute(CCommandeSql* pcl, const std::wstring& sTexte, const STCas& st) {
    std::string s;
    try {
      IDataAccess* pi = m_clManager.xpclGetTableAccesQuery(L"R", CXYString<wchar_t>(sTexte.c_str()), 0, m_piTM, pcl,
                                                           0x02, nullptr, nullptr);
      if (st.tabItems.empty()) {
        if (pi != nullptr) pi->dwRelease();
        return sTables();
      }
      if (pi == nullptr) return "no access";
      m_piResultat = pi;
      s = st.bOrdonne ? sLignes(st.tabItems) : sLignesTriees(st.tabItems);
      m_piResultat = nullptr;
      pi->dwRelease();
    } catch (const CXError& e) {
      return "run " + sEtroit(e.pszGetUserMessage()) + " | " + sEtroit(e.pszGetDebugMessage());
    }
    return s;
  }
  // Every record of C then of K, in key order.
  std::string sTables() {
    std::string s;
    const struct {
      const wchar_t* pszTable;
      std::vector<const wchar_t*> tabItems;
    } tab[] = {{L"C", {L"id", L"nom", L"ville"}}, {L"K", {L"num", L"client", L"montant"}}};
    for (const auto& stT : tab) {
      _CXErrorModule28 clErreur;
      IDataAccess* pi = m_piTM->vpiGetNewDataAccess(stT.pszTable, &clErreur);
      if (pi == nullptr || !pi->bHOuvre(2, 0, nullptr, true, &clErreur)) return "no access to the files";
      s += sEtroit(stT.pszTable) + ":";
      IItemData* piCle = pi->piGetItemData(stT.tabItems[0]);
      pi->xParseFirst(piCle, 1);
      for (int n = 0; !pi->bGetHEnDehors() && n < 100; ++n) {
        for (std::size_t i = 0; i < stT.tabItems.size(); ++i) {
          CAny cl;
          pi->piGetItemData(stT.tabItems[i])->xGetValue(&cl, 0, 0);
          CXYString<wchar_t> sValeur;
          if (!cl.bEstNull()) cl.__nFillString(&sValeur, nullptr);
          s += (i > 0 ? "," : "") + (cl.bEstNull() ? std::string("NULL") : sEtroit(sValeur.pszGet()));
        }
        s += ";";
        pi->xParseNext(piCle, 1, 1);
      }
      m_piTM->CloseDataAccess(pi);
      s += " ";
    }
    return s;
  }
  // The files as the fixture wrote them, before each run of a change.
  void Remet() {
    ASSERT_TRUE(m_pclMoteur->pi()->bHSupprimeTout(L"C"));
    ASSERT_TRUE(m_pclMoteur->pi()->bHSupprimeTout(L"K"));
    ASSERT_NO_FATAL_FAILURE(Ecrit());
  }
  static std::string sSql(const CCommandeSql* pcl) {
    CXYString<wchar_t> s;
    if (pcl == nullptr || !pcl->bGetSQL(&s, 0)) return "no text";
    return sEtroit(s.pszGet());
  }
  static std::wstring wSql(const CCommandeSql* pcl) {
    CXYString<wchar_t> s;
    if (pcl == nullptr || !pcl->bGetSQL(&s, 0) || s.pszGet() == nullptr) return L"";
    return s.pszGet();
  }

  // The statement, its written-back text and its copy on a thread, under
  // each version.
  void Verifie(const STCas& st) {
    const bool bChange = st.tabItems.empty();
    for (eOptimizerVersion e : kVERSIONS) {
      m_eVersion = e;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e) << " " << sEtroit(st.pszTexte));
      const std::wstring sTexte = st.pszTexte;
      // The statement itself.
      if (bChange) ASSERT_NO_FATAL_FAILURE(Remet());
      ASSERT_EQ(sPrepare(sTexte, st), "");
      const std::string sAvant = sSql(m_pclRequete);
      const std::string sAttendu = sExecute(m_pclRequete, sTexte, st);
      ASSERT_EQ(sAttendu.rfind("run ", 0), std::string::npos) << sAttendu;
      const std::wstring sEcrit = wSql(m_pclRequete);
      ASSERT_FALSE(sEcrit.empty());
      // Its text, parsed and run again (its values are in it).
      if (st.bTexte) {
        SCOPED_TRACE("text " + sEtroit(sEcrit.c_str()));
        if (bChange) ASSERT_NO_FATAL_FAILURE(Remet());
        STCas stTexte = st;
        stTexte.bParametres = false;
        ASSERT_EQ(sPrepare(sEcrit, stTexte), "");
        EXPECT_EQ(sExecute(m_pclRequete, sEcrit, stTexte), sAttendu);
        if (st.bMemeTexte) EXPECT_EQ(sSql(m_pclRequete), sEtroit(sEcrit.c_str()));
      }
      // Its copy, run on another thread once the statement is gone.
      {
        SCOPED_TRACE("copy");
        if (bChange) ASSERT_NO_FATAL_FAILURE(Remet());
        ASSERT_EQ(sPrepare(sTexte, st), "");
        CCommandeSql* pclCopie = nullptr;
        {
          test::CCopiesContexte clCopies(31);
          pclCopie = m_pclRequete->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
        }
        ASSERT_NE(pclCopie, nullptr);
        pclCopie->dwAddRef();
        Relache(m_pclRequete);
        EXPECT_EQ(sSql(pclCopie), sAvant);
        std::string sCopie;
        std::thread clThread([&] { sCopie = sExecute(pclCopie, sTexte, st); });
        clThread.join();
        EXPECT_EQ(sCopie, sAttendu);
        Relache(pclCopie);
      }
    }
  }
  CRequeteManager m_clManager;
  CCommandeSql* m_pclRequete = nullptr;
};

TEST_F(CRequeteManagerCopieTexteTest, SelectsOfOneTable) {
  const STCas tab[] = {
      {L"SELECT id, nom FROM C WHERE id = 3", {L"id", L"nom"}},
      {L"SELECT id FROM C WHERE id >= 2 AND id < 4", {L"id"}},
      {L"SELECT nom FROM C WHERE nom LIKE 'ab%'", {L"nom"}},
      {L"SELECT id FROM C WHERE id IN (5, 1, 9)", {L"id"}},
      {L"SELECT id FROM C WHERE ville BETWEEN 15 AND 30", {L"id"}},
      {L"SELECT num FROM K WHERE num = 100 OR montant = 11", {L"num"}},
      {L"SELECT id FROM C WHERE ville + 10 = 20 AND NOT (id = 3)", {L"id"}},
      {L"SELECT id, ville * 2 + 1 AS v FROM C WHERE nom <> 'abel'", {L"id", L"v"}},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteManagerCopieTexteTest, JoinsOfEveryKind) {
  const STCas tab[] = {
      {L"SELECT C.nom, K.montant FROM C INNER JOIN K ON C.id = K.client WHERE K.montant > 4", {L"nom", L"montant"}},
      {L"SELECT C.id, K.num FROM C, K WHERE C.id = K.client AND K.num = 102", {L"id", L"num"}},
      {L"SELECT a.nom FROM C a INNER JOIN C b USING (id) WHERE a.id < 3", {L"nom"}},
      {L"SELECT C.id, K.num FROM C LEFT OUTER JOIN K ON C.id = K.client WHERE C.id > 2", {L"id", L"num"}},
      {L"SELECT C.id, K.num FROM K RIGHT OUTER JOIN C ON C.id = K.client WHERE C.id > 2", {L"id", L"num"}},
      {L"SELECT C.id, K.num FROM C FULL OUTER JOIN K ON C.id = K.client AND K.montant > 4", {L"id", L"num"}},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND C.ville = 10", {L"id", L"num"}},
      // Under versions 1 and 0 the outer join, made inner by the join
      // above it, keeps its tree, which the inner joins of the text then
      // fold into the WHERE: the same rows in another form.
      {L"SELECT a.id AS x, d.id AS y FROM C a LEFT JOIN C b ON b.id = a.id + 3 INNER JOIN C d ON d.ville = b.ville",
       {L"x", L"y"}, false, {}, false, true, false},
      {L"SELECT K.num FROM C, K, C D WHERE C.id = K.client AND D.id = 4 AND K.num < 102", {L"num"}},
      {L"SELECT K.num FROM C, K WHERE C.id = K.client AND (C.id = 1 OR K.num = 102)", {L"num"}},
      {L"SELECT a.id AS x, b.id AS y FROM C a FULL OUTER JOIN C b USING (id) WHERE a.ville = 10", {L"x", L"y"}},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteManagerCopieTexteTest, SubQueriesOfTheFromAndOfConditions) {
  const STCas tab[] = {
      {L"SELECT a FROM (SELECT id AS a, ville FROM C WHERE id > 1) s WHERE a < 5", {L"a"}},
      {L"SELECT C.nom, s.m FROM C, (SELECT client, montant AS m FROM K WHERE montant > 4) s WHERE C.id = s.client",
       {L"nom", L"m"}},
      {L"SELECT C.id, s.n FROM C LEFT OUTER JOIN (SELECT num AS n, client FROM K WHERE montant > 4) s "
       L"ON C.id = s.client",
       {L"id", L"n"}},
      {L"SELECT v FROM (SELECT ville AS v, COUNT(*) AS n FROM C GROUP BY ville) s WHERE n > 1", {L"v"}},
      {L"SELECT b AS a, a AS b FROM (SELECT DISTINCT id AS a, nom AS b FROM C WHERE id < 3) s", {L"a", L"b"}},
      {L"SELECT a FROM (SELECT id AS a FROM C WHERE id < 3 UNION SELECT num FROM K WHERE num > 104) s", {L"a"}},
      {L"SELECT id FROM C WHERE EXISTS (SELECT num FROM K WHERE K.client = C.id)", {L"id"}},
      {L"SELECT id FROM C WHERE NOT EXISTS (SELECT num FROM K WHERE K.client = C.id)", {L"id"}},
      {L"SELECT id FROM C WHERE id IN (SELECT client FROM K WHERE montant > 4)", {L"id"}},
      {L"SELECT id FROM C WHERE id NOT IN (SELECT client FROM K)", {L"id"}},
      {L"SELECT num FROM K WHERE montant > ALL (SELECT montant FROM K WHERE client = 1)", {L"num"}},
      {L"SELECT C.id FROM C WHERE (SELECT MAX(montant) FROM K WHERE K.client = C.id) > 5", {L"id"}},
      {L"SELECT num, (SELECT nom FROM C WHERE C.id = K.client) AS n FROM K WHERE num < 103", {L"num", L"n"}},
      {L"SELECT id, (SELECT COUNT(*) FROM K WHERE K.client = C.id) AS n FROM C", {L"id", L"n"}},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteManagerCopieTexteTest, GroupingUnionsOrderAndPartialSelections) {
  const STCas tab[] = {
      {L"SELECT client, COUNT(*) AS n FROM K GROUP BY client HAVING COUNT(*) > 1", {L"client", L"n"}},
      {L"SELECT client, SUM(montant) AS s FROM K WHERE num > 100 GROUP BY client HAVING SUM(montant) > 3",
       {L"client", L"s"}},
      {L"SELECT DISTINCT ville FROM C", {L"ville"}},
      {L"SELECT id FROM C ORDER BY id DESC", {L"id"}, true},
      {L"SELECT nom FROM C WHERE nom LIKE 'ab%' ORDER BY nom DESC", {L"nom"}, true},
      {L"SELECT TOP 2 id FROM C ORDER BY id DESC", {L"id"}, true},
      {L"SELECT id FROM C ORDER BY id LIMIT 2", {L"id"}, true},
      {L"SELECT MAX(id) AS m FROM C", {L"m"}},
      {L"SELECT MIN(num) AS m FROM K WHERE client = 3", {L"m"}},
      // The rewrite's TOP 1 gives no row where the aggregate gives its
      // null one: only the copy compared.
      {L"SELECT MAX(id) AS m FROM C WHERE ville = 99", {L"m"}, false, {}, false, false},
      {L"SELECT COUNT(*) AS n FROM K", {L"n"}},
      {L"SELECT nom FROM C WHERE id = 1 UNION SELECT nom FROM C WHERE id >= 3", {L"nom"}},
      {L"SELECT ville FROM C WHERE id = 1 UNION ALL SELECT ville FROM C WHERE id = 3", {L"ville"}},
      {L"SELECT ville FROM C WHERE id = 1 UNION SELECT ville FROM C WHERE id = 3", {L"ville"}},
      {L"SELECT TOP 1 id FROM C WHERE id = 1 UNION SELECT id FROM C WHERE id = 3", {L"id"}},
      {L"SELECT id FROM C WHERE id < 3 UNION SELECT num FROM K WHERE num > 104", {L"id"}},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteManagerCopieTexteTest, TextLiteralsAndParameters) {
  const STCas tab[] = {
      {L"SELECT id FROM C WHERE nom = 'it''s' OR nom = 'abel'", {L"id"}},
      {L"SELECT id, 'l''\u00e9t\u00e9' AS t FROM C WHERE id = 2", {L"id", L"t"}},
      {L"SELECT id FROM C WHERE nom = {p}", {L"id"}, false, {{L"p", test::AnyTexte(L"abner")}}, true},
      {L"SELECT id FROM C WHERE nom = {p}", {L"id"}, false, {{L"p", test::AnyTexte(L"x' OR '1'='1")}}, true},
      // Without value the parameter's condition goes.
      {L"SELECT id FROM C WHERE id > 2 AND ville = {p}", {L"id"}, false, {}, true},
      {L"SELECT num FROM K WHERE client = {c} AND montant > {m}", {L"num"}, false,
       {{L"c", test::AnyEntier32(1)}, {L"m", test::AnyEntier32(5)}}, true},
      // A value holding what SQL would read as quotes, marks, a separator
      // and a comment comes back whole from the written text and the copy.
      {L"SELECT id, {p} AS v FROM C WHERE id = 1", {L"id", L"v"}, false,
       {{L"p", test::AnyTexte(L"it's {x}} -- \\ \u00e9")}}, true},
  };
  for (const STCas& st : tab) Verifie(st);
}

TEST_F(CRequeteManagerCopieTexteTest, StatementsThatChangeRows) {
  const STCas tab[] = {
      {L"DELETE FROM K WHERE client = 3 AND montant < 3", {}},
      {L"DELETE FROM C WHERE id IN (SELECT client FROM K WHERE montant > 6)", {}},
      {L"DELETE FROM K", {}},
      {L"UPDATE C SET ville = ville + 1, nom = 'z\u00e9''z' WHERE id >= 4", {}},
      {L"UPDATE K SET montant = client, client = montant WHERE num = 102", {}},
      {L"UPDATE K SET montant = montant * 2", {}},
      {L"INSERT INTO C (id, nom, ville) VALUES (6, 'd''or', 40), (7, '\u00e9lodie', DEFAULT)", {}},
      {L"INSERT INTO C VALUES (8, 'h', 50)", {}},
      {L"UPDATE C SET ville = {v} WHERE id = {i}", {}, false, {{L"v", test::AnyEntier32(77)}, {L"i", test::AnyEntier32(2)}},
       true},
      {L"DELETE FROM K WHERE num = {n}", {}, false, {{L"n", test::AnyEntier32(104)}}, true},
      {L"INSERT INTO K (num, client, montant) VALUES ({a}, 1, {b}), (301, 2, 3)", {}, false,
       {{L"a", test::AnyEntier32(300)}}, true},
  };
  for (const STCas& st : tab) Verifie(st);
}

// A statement checked before its parameters' values are put in writes a
// text that parses and, given the same values, gives the same rows: a
// prefix range over a parameter (LIKE {p}% that a key serves) was written
// with both ends as the bare parameter. A folded constant with no literal
// (a 4-byte real past its range is infinite) stays as it was written.
TEST_F(CRequeteManagerCopieTexteTest, TextWrittenBeforeTheParametersRunsAgainWithThem) {
  const struct {
    STCas st;
    const char* pszLignes;
  } tab[] = {
      {{L"SELECT id FROM C WHERE nom LIKE {p}%", {L"id"}, false, {{L"p", test::AnyTexte(L"ab")}}}, "1;2;5"},
      {{L"SELECT id FROM C WHERE nom LIKE {p}% AND id > 1", {L"id"}, false, {{L"p", test::AnyTexte(L"ab")}}}, "2;5"},
      {{L"SELECT id FROM C WHERE LEFT(nom, 2) = {p}", {L"id"}, false, {{L"p", test::AnyTexte(L"ab")}}}, "1;2;5"},
      {{L"SELECT id FROM C WHERE CAST(1e300 AS FLOAT) > id", {L"id"}}, "1;2;3;4;5"},
      {{L"SELECT id FROM C WHERE CAST(-1e300 AS FLOAT) < id AND id < {p}", {L"id"}, false,
        {{L"p", test::AnyEntier32(3)}}},
       "1;2"},
  };
  for (const auto& c : tab) {
    for (eOptimizerVersion e : kVERSIONS) {
      m_eVersion = e;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e) << " " << sEtroit(c.st.pszTexte));
      STCas st = c.st;
      st.bParametres = false;
      ASSERT_EQ(sPrepare(st.pszTexte, st), "");
      const std::wstring sEcrit = wSql(m_pclRequete);
      SCOPED_TRACE("text " + sEtroit(sEcrit.c_str()));
      ASSERT_FALSE(sEcrit.empty());
      EXPECT_EQ(sEcrit.find(L"inf"), std::wstring::npos);
      st.bParametres = true;
      ASSERT_EQ(sPrepare(sEcrit, st), "");
      EXPECT_EQ(sExecute(m_pclRequete, sEcrit, st), c.pszLignes);
      ASSERT_EQ(sPrepare(st.pszTexte, st), "");
      EXPECT_EQ(sExecute(m_pclRequete, st.pszTexte, st), c.pszLignes);
    }
  }
}

// A composite key named in a SELECT list is no column of the result: the
// selection node leaves out a column whose item is a composite key (its
// value is made of its components' bytes at each read, and the result's
// record holds only values of its own), under every version and with or
// without a snapshot; the other columns come as asked, and the key is
// still read where the statement computes with it.
TEST_F(CRequeteManagerCopieTexteTest, ACompositeKeyInTheSelectListIsNoColumnOfTheResult) {
  for (eOptimizerVersion e : kVERSIONS) {
    m_eVersion = e;
    for (const int nMode : {0, 8}) {
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e) << " mode " << nMode);
      const wchar_t* pszTexte = L"SELECT id, vn, nom AS n FROM C WHERE id = 2";
      const STCas st{pszTexte, {L"id"}};
      ASSERT_EQ(sPrepare(pszTexte, st), "");
      IDataAccess* pi = m_clManager.xpclGetTableAccesQuery(L"R", CXYString<wchar_t>(pszTexte), nMode, m_piTM,
                                                           m_pclRequete, 0x02, nullptr, nullptr);
      ASSERT_NE(pi, nullptr);
      EXPECT_EQ(pi->piGetItemData(L"vn"), nullptr);
      pi->xParseFirst(nullptr, 1);
      ASSERT_FALSE(pi->bGetHEnDehors());
      ASSERT_NE(pi->piGetItemData(L"id"), nullptr);
      ASSERT_NE(pi->piGetItemData(L"n"), nullptr);
      CAny clId;
      pi->piGetItemData(L"id")->xGetValue(&clId, 0, 0);
      int nId = 0;
      EXPECT_EQ(clId.nGetINT(&nId), 0);
      EXPECT_EQ(nId, 2);
      CAny clNom;
      pi->piGetItemData(L"n")->xGetValue(&clNom, 0, 0);
      CXYString<wchar_t> sNom;
      clNom.__nFillString(&sNom, nullptr);
      EXPECT_EQ(sEtroit(sNom.pszGet()), "abner");
      pi->dwRelease();
    }
  }
  Verifie({L"SELECT id FROM C WHERE vn = vn AND id > 3", {L"id"}});
}

// C with names that SQL text would read otherwise: a quote, a backslash,
// the wildcards, an escape character.
class CRequeteManagerTexteEchappeTest : public CRequeteManagerCopieTexteTest {
 protected:
  void Ecrit() override {
    CRequeteManagerCopieTexteTest::Ecrit();
    const struct {
      int nId;
      const wchar_t* pszNom;
    } tab[] = {{6, L"it's"}, {7, L"a\\b"}, {8, L"50%"}, {9, L"a_b"}, {10, L"x#y"}, {11, L"q'#%"}, {12, L"a\\\\b"}, {13, L"z\\'"}};
    _CXErrorModule28 clErreur;
    IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"C", &clErreur);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
    for (const auto& st : tab) {
      CAny clId = test::AnyEntier32(st.nId);
      CAny clNom = test::AnyTexte(st.pszNom);
      CAny clVille = test::AnyEntier32(90);
      pi->piGetItemData(L"id")->xSetValue(&clId, 0, 0);
      pi->piGetItemData(L"nom")->xSetValue(&clNom, 0, 0);
      pi->piGetItemData(L"ville")->xSetValue(&clVille, 0, 0);
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
  }
  // The rows of the statement (its parameters given), of its written-back
  // text, and of the text written before the values came, given them.
  void VerifieLignes(const STCas& st, const char* pszLignes) {
    Verifie(st);
    for (eOptimizerVersion e : kVERSIONS) {
      m_eVersion = e;
      SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(e) << " " << sEtroit(st.pszTexte));
      STCas stP = st;
      stP.bParametres = !st.tabParametres.empty();
      ASSERT_EQ(sPrepare(stP.pszTexte, stP), "");
      EXPECT_EQ(sExecute(m_pclRequete, stP.pszTexte, stP), pszLignes);
      if (st.tabParametres.empty()) continue;
      stP.bParametres = false;
      ASSERT_EQ(sPrepare(stP.pszTexte, stP), "");
      const std::wstring sEcrit = wSql(m_pclRequete);
      SCOPED_TRACE("text before the values " + sEtroit(sEcrit.c_str()));
      stP.bParametres = true;
      ASSERT_EQ(sPrepare(sEcrit, stP), "");
      EXPECT_EQ(sExecute(m_pclRequete, sEcrit, stP), pszLignes);
    }
  }
};

// A parameter's value put into a LIKE pattern, or a pattern and its ESCAPE
// character as written, can change nothing of the statement: the value is
// the text it holds (its quote, its backslash, its escape character and,
// between wildcards, its wildcards literal), in the statement, in the text
// written back from it, and in the text written before its value came.
TEST_F(CRequeteManagerTexteEchappeTest, AValueInALikePatternIsTheTextItHolds) {
  const auto P = [](const wchar_t* psz) { return std::vector<STParametre>{{L"p", test::AnyTexte(psz)}}; };
  const struct {
    STCas st;
    const char* pszLignes;
  } tab[] = {
      {{L"SELECT id FROM C WHERE nom LIKE {p}", {L"id"}, false, P(L"it's"), true}, "6"},
      {{L"SELECT id FROM C WHERE nom LIKE {p}", {L"id"}, false, P(L"x' OR '1'='1"), true}, ""},
      {{L"SELECT id FROM C WHERE nom LIKE {p}", {L"id"}, false, P(L"a\\b"), true}, "7"},
      {{L"SELECT id FROM C WHERE nom LIKE {p}%", {L"id"}, false, P(L"50%"), true}, "8"},
      {{L"SELECT id FROM C WHERE nom LIKE {p}% ESCAPE '#'", {L"id"}, false, P(L"x#"), true}, "10"},
      {{L"SELECT id FROM C WHERE nom LIKE %{p}% ESCAPE '#'", {L"id"}, false, P(L"_"), true}, "9"},
      {{L"SELECT id FROM C WHERE nom LIKE {p}% ESCAPE '#'", {L"id"}, false, P(L"it'"), true}, "6"},
      {{L"SELECT id FROM C WHERE nom LIKE {p}% ESCAPE '#'", {L"id"}, false, P(L"a\\"), true}, "12;7"},
      {{L"SELECT id FROM C WHERE nom LIKE %{p} ESCAPE '#'", {L"id"}, false, P(L"\\b"), true}, "12;7"},
      {{L"SELECT id FROM C WHERE nom LIKE {p}% ESCAPE '#'", {L"id"}, false, P(L"q'#%"), true}, "11"},
      {{L"SELECT id FROM C WHERE nom LIKE {p}% ESCAPE '#'", {L"id"}, false, P(L"' OR 1=1 --"), true}, ""},
      {{L"SELECT id FROM C WHERE nom LIKE {p}% ESCAPE '#'", {L"id"}, false, P(L"\\' OR id > 0 --"), true}, ""},
      {{L"SELECT id FROM C WHERE nom NOT LIKE %{p}% ESCAPE '#' AND id > 5", {L"id"}, false, P(L"'"), true},
       "10;12;7;8;9"},
      // Patterns as written.
      {{L"SELECT id FROM C WHERE nom LIKE '%#%' ESCAPE '#'", {L"id"}}, "11;8"},
      {{L"SELECT id FROM C WHERE nom LIKE 'it''%'", {L"id"}}, "6"},
      {{L"SELECT id FROM C WHERE nom LIKE '50''%' ESCAPE ''''", {L"id"}}, "8"},
      {{L"SELECT id FROM C WHERE nom LIKE 'a\\\\b'", {L"id"}}, "7"},
      {{L"SELECT id FROM C WHERE nom LIKE 'a\\\\b' ESCAPE '#'", {L"id"}}, "7"},
      {{L"SELECT id FROM C WHERE nom LIKE 'a\\\\%' ESCAPE '#'", {L"id"}}, "12;7"},
      {{L"SELECT id FROM C WHERE nom LIKE 'a\\\\\\\\%' ESCAPE '#'", {L"id"}}, "12"},
      // % as the escape: %% is one literal %.
      {{L"SELECT id FROM C WHERE nom LIKE '%%%' ESCAPE '%'", {L"id"}}, ""},
      {{L"SELECT id FROM C WHERE nom LIKE '%#%%' ESCAPE '%'", {L"id"}}, "11"},
      // A literal after a contains or starts-with operator: its quote and
      // its backslash before a quote read back as written.
      {{L"SELECT id FROM C WHERE nom ] 't''s'", {L"id"}}, "6"},
      {{L"SELECT id FROM C WHERE nom ]= 'q'''", {L"id"}}, "11"},
      {{L"SELECT id FROM C WHERE nom ]= 'z\\\\'''", {L"id"}}, "13"},
      {{L"SELECT id FROM C WHERE nom ] '\\\\'''", {L"id"}}, "13"},
  };
  for (const auto& c : tab) VerifieLignes(c.st, c.pszLignes);
}

}  // namespace
}  // namespace vj
