// The local road of a SELECT through the query manager on real files: the
// plan's access returned as it is under mode 0x08 without DISTINCT or
// partial selection, a snapshot carrying DISTINCT and TOP otherwise, not
// filled under option 0x08, no snapshot under mode 0x20000000.
#include "sql/manager/CRequeteManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "include/IItem.h"
#include "tests/support/SelectSurFichiers.h"

namespace vj {
namespace {

class CRequeteManagerLocalTest : public test::CTestSelectSurFichiers {
 protected:
  // The statement of the text run through the local road.
  std::string sLocal(const wchar_t* psz, u32 nMode, unsigned nOption) {
    std::string s = sParse(psz);
    if (!s.empty()) return s;
    CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
    try {
      m_piResultat = m_clManager.__xpclGetTableAccessQueryQBSelect(L"R", CXYString<wchar_t>(psz), nMode,
                                                                   &clCorrecteur, m_pclSelect, nOption);
    } catch (const CXError& e) {
      const wchar_t* p = e.pszGetUserMessage();
      return "run " + std::string(p, p + wcslen(p));
    }
    return m_piResultat != nullptr ? "" : "no access";
  }
  // A union: its members first, then the statement under
  // "UNION_SRC0_<address>".
  std::string sUnion(const wchar_t* psz, u32 nMode, unsigned nOption) {
    std::string s = sParse(psz);
    if (!s.empty()) return s;
    CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
    try {
      if (!m_clManager.__xbExecuteUnion(CXYString<wchar_t>(psz), nMode, &clCorrecteur, m_pclSelect)) return "no union";
      wchar_t sz[64];
      std::swprintf(sz, 64, L"UNION_SRC0_%p", static_cast<void*>(m_pclSelect));
      m_pclSelect->SetNomRequete(sz);
      m_piResultat = m_clManager.__xpclGetTableAccessQueryQBSelect(sz, CXYString<wchar_t>(psz), nMode,
                                                                   &clCorrecteur, m_pclSelect, nOption);
    } catch (const CXError& e) {
      const wchar_t* p = e.pszGetUserMessage();
      return "run " + std::string(p, p + wcslen(p));
    }
    return m_piResultat != nullptr ? "" : "no access";
  }
  // A statement with FROM sub-queries: they run first, then the statement.
  std::string sFrom(const wchar_t* psz, u32 nMode, unsigned nOption) {
    std::string s = sParse(psz);
    if (!s.empty()) return s;
    CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
    try {
      if (!m_clManager.__xbExecuteRequeteFrom(CXYString<wchar_t>(psz), nMode, &clCorrecteur, m_pclSelect, nOption))
        return "no sub-query";
      m_piResultat = m_clManager.__xpclGetTableAccessQueryQBSelect(L"R", CXYString<wchar_t>(psz), nMode,
                                                                   &clCorrecteur, m_pclSelect, nOption);
    } catch (const CXError& e) {
      const wchar_t* p = e.pszGetUserMessage();
      return "run " + std::string(p, p + wcslen(p));
    }
    return m_piResultat != nullptr ? "" : "no access";
  }
  CRequeteManager m_clManager;
};

TEST_F(CRequeteManagerLocalTest, ModesAndOptionsDecideTheSnapshot) {
  // Mode 0x08, nothing to materialise: the plan's access itself.
  ASSERT_EQ(sLocal(L"SELECT id FROM C WHERE id >= 4", 0x08, 0x02), "");
  EXPECT_FALSE(m_piResultat->vbSnapShot());
  EXPECT_EQ(sLignesTriees({L"id"}), "4;5");
  // Without it: a snapshot.
  ASSERT_EQ(sLocal(L"SELECT id FROM C WHERE id >= 4", 0, 0x02), "");
  EXPECT_TRUE(m_piResultat->vbSnapShot());
  EXPECT_EQ(sLignesTriees({L"id"}), "4;5");
  // DISTINCT: a distinct snapshot, filled.
  ASSERT_EQ(sLocal(L"SELECT DISTINCT ville FROM C", 0x08, 0x02), "");
  EXPECT_TRUE(m_piResultat->vbSnapShot());
  EXPECT_EQ(sLignesTriees({L"ville"}), "10;20;30");
  // TOP through the snapshot, the key giving the order.
  ASSERT_EQ(sLocal(L"SELECT TOP 2 id FROM C ORDER BY id DESC", 0x08, 0x02), "");
  EXPECT_TRUE(m_piResultat->vbSnapShot());
  EXPECT_EQ(sLignes({L"id"}), "5;4");
  // Option 0x08: the view made, not filled; filled later, sorted.
  ASSERT_EQ(sLocal(L"SELECT ville FROM C ORDER BY ville DESC", 0, 0x0A), "");
  EXPECT_TRUE(m_piResultat->vbSnapShot());
  EXPECT_EQ(sLignes({L"ville"}, false), "");
  EXPECT_EQ(sLignes({L"ville"}), "30;20;20;10;10");
  // Mode 0x20000000: the plan alone, even with a sort to do.
  ASSERT_EQ(sLocal(L"SELECT ville FROM C ORDER BY ville", 0x20000000, 0x02), "");
  EXPECT_FALSE(m_piResultat->vbSnapShot());
}

// The view of a statement run through the local road: its rows, and each
// column's name, type, size and key, the same at each of three runs in a
// row (a run's view made and ended before the next is made), for a point
// SELECT, a range, a join and every column.
TEST_F(CRequeteManagerLocalTest, AStatementsViewGivesItsRowsAndColumnsAtEveryRun) {
  struct STColonne {
    const wchar_t* pszNom;
    unsigned nType;
    unsigned nTaille;
  };
  struct STCas {
    const wchar_t* pszTexte;
    std::vector<STColonne> tabColonnes;
    const char* pszLignes;  // in text order
  };
  const STColonne kID{L"id", 5, 4};
  const STColonne kNOM{L"nom", 2, 21};  // 20 characters and their end
  const STColonne kVILLE{L"ville", 5, 4};
  const STColonne kMONTANT{L"montant", 5, 4};
  const STCas aCas[] = {
      {L"SELECT id, nom, ville FROM C WHERE id = 3", {kID, kNOM, kVILLE}, "3,bruno,10"},
      {L"SELECT id, nom FROM C WHERE id BETWEEN 2 AND 4", {kID, kNOM}, "2,abner;3,bruno;4,carla"},
      {L"SELECT C.id, C.nom, K.montant FROM C INNER JOIN K ON C.id = K.client WHERE C.id BETWEEN 1 AND 2",
       {kID, kNOM, kMONTANT},
       "1,abel,5;1,abel,7;2,abner,11"},
      {L"SELECT * FROM C WHERE id >= 4", {kID, kNOM, kVILLE}, "4,carla,30;5,abby,20"},
  };
  for (const STCas& c : aCas) {
    SCOPED_TRACE(std::string(c.pszTexte, c.pszTexte + wcslen(c.pszTexte)));
    std::vector<const wchar_t*> tabNoms;
    for (const STColonne& st : c.tabColonnes) tabNoms.push_back(st.pszNom);
    std::vector<unsigned short> tabCles;
    for (int nRun = 0; nRun < 3; ++nRun) {
      ASSERT_EQ(sLocal(c.pszTexte, 0, 0x02), "");
      ASSERT_TRUE(m_piResultat->vbSnapShot());
      for (std::size_t i = 0; i < c.tabColonnes.size(); ++i) {
        IItemData* piItem = m_piResultat->piGetItemData(c.tabColonnes[i].pszNom);
        ASSERT_NE(piItem, nullptr) << i;
        const IItem* pi = piItem->piGetItem();
        ASSERT_NE(pi, nullptr) << i;
        EXPECT_STREQ(pi->pszGetName(), c.tabColonnes[i].pszNom);
        EXPECT_EQ(pi->eGetAnalysisType(), c.tabColonnes[i].nType) << i;
        EXPECT_EQ(pi->nGetItemSize(), c.tabColonnes[i].nTaille) << i;
        // Every column of a view is a key; the same kind at every run.
        EXPECT_NE(pi->wGetKeyType(), 0) << i;
        if (nRun == 0)
          tabCles.push_back(pi->wGetKeyType());
        else
          EXPECT_EQ(pi->wGetKeyType(), tabCles[i]) << i;
      }
      EXPECT_EQ(sLignesTriees(tabNoms), c.pszLignes) << nRun;
    }
  }
}

TEST_F(CRequeteManagerLocalTest, AUnionOfThreeRunsItsMembersFirst) {
  const wchar_t* pszAll = L"SELECT ville FROM C WHERE id = 1 UNION ALL SELECT ville FROM C WHERE id = 3 "
                          L"UNION ALL SELECT montant FROM K WHERE num = 102";
  ASSERT_EQ(sUnion(pszAll, 0, 0x02), "");
  ASSERT_EQ(m_pclSelect->nGetNbUnion(), 2);
  wchar_t sz[64];
  for (int i = 0; i < 2; ++i) {
    std::swprintf(sz, 64, L"UNION_SRC%d_%p", i + 1, static_cast<void*>(m_pclSelect->pclGetUnion(i)));
    EXPECT_STREQ(m_pclSelect->pclGetUnion(i)->vpszGetNomRequete(), sz);
    EXPECT_NE(m_pclSelect->pclGetUnion(i)->piGetDataAccess(), nullptr);
  }
  std::swprintf(sz, 64, L"UNION_%p", static_cast<void*>(m_pclSelect));
  EXPECT_STREQ(m_pclSelect->pszGetNomUnion(), sz);
  // The statement's access is the union's, not its own grouping access.
  EXPECT_NE(m_pclSelect->piGetDataAccess(), m_pclSelect->pclGetDataAccess());
}

// Each member is checked as a statement of its own, its columns bound to
// its own tables: unbound, its conditions matched no row and the union
// gave the head's rows alone.
TEST_F(CRequeteManagerLocalTest, AUnionGivesTheRowsOfEveryMember) {
  const struct {
    const wchar_t* psz;
    u32 nMode;
    const char* pszAttendu;
  } tab[] = {
      {L"SELECT id FROM C WHERE id <= 2 UNION ALL SELECT id FROM C WHERE id >= 2", 0, "1;2;2;3;4;5"},
      {L"SELECT id FROM C WHERE id <= 2 UNION SELECT id FROM C WHERE id >= 2", 0, "1;2;3;4;5"},
      // All UNION ALL under mode 0x08: the union's own access, direct.
      {L"SELECT id FROM C WHERE id <= 2 UNION ALL SELECT id FROM C WHERE id >= 2", 0x08, "1;2;2;3;4;5"},
      {L"SELECT ville FROM C WHERE id = 1 UNION ALL SELECT ville FROM C WHERE id = 3 "
       L"UNION ALL SELECT montant FROM K WHERE num = 102",
       0, "10;10;11"},
      {L"SELECT ville FROM C WHERE id = 1 UNION SELECT ville FROM C WHERE id = 3 "
       L"UNION SELECT montant FROM K WHERE num = 102",
       0, "10;11"},
      // A head that groups or is DISTINCT: its snapshot is read by the union.
      {L"SELECT DISTINCT ville FROM C UNION ALL SELECT montant FROM K WHERE num = 102", 0, "10;11;20;30"},
      {L"SELECT COUNT(*) AS ville FROM C UNION ALL SELECT montant FROM K WHERE num >= 104", 0, "2;4;5"},
      {L"SELECT ville FROM C WHERE id = 2 UNION ALL SELECT DISTINCT ville FROM C", 0, "10;20;20;30"},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sUnion(st.psz, st.nMode, 0x02), "");
    EXPECT_EQ(m_piResultat->vbSnapShot(), st.nMode == 0);
    const wchar_t* pszItem = sTexte.find(L"ville") != std::wstring::npos ? L"ville" : L"id";
    EXPECT_EQ(sLignesTriees({pszItem}), st.pszAttendu);
  }
  // A member that does not check stops the union with its error.
  const std::string s = sUnion(L"SELECT id FROM C UNION SELECT absente FROM K", 0, 0x02);
  EXPECT_EQ(s.rfind("run ", 0), 0u) << s;
  EXPECT_EQ(m_piResultat, nullptr);
}

// The view of the snapshot is sorted by the ORDER BY items the road hands
// it, where no key gives their order, and read as soon as the road returns
// while its fill may still run: the reader waits for the order.
TEST_F(CRequeteManagerLocalTest, TheViewIsSortedByTheOrderByItems) {
  const struct {
    const wchar_t* psz;
    u32 nMode;
    const wchar_t* pszItem;
    const char* pszAttendu;
  } tab[] = {
      {L"SELECT id, ville FROM C ORDER BY ville DESC", 0, L"ville", "30;20;20;10;10"},
      {L"SELECT id, ville FROM C ORDER BY ville DESC", 0x08, L"ville", "30;20;20;10;10"},
      {L"SELECT id, ville AS v FROM C ORDER BY 2", 0, L"v", "10;10;20;20;30"},
      {L"SELECT montant FROM K ORDER BY montant DESC", 0, L"montant", "11;7;5;4;2;1"},
      // Two tables: the planner's order is the join's.
      {L"SELECT K.montant FROM C, K WHERE C.id = K.client ORDER BY montant DESC", 0, L"montant", "11;7;5;4;2;1"},
      {L"SELECT K.montant, K.num FROM C, K WHERE C.id = K.client ORDER BY montant", 0, L"num",
       "103;104;105;100;101;102"},
      {L"SELECT K.montant FROM C, K WHERE C.id = K.client AND K.num > 100 ORDER BY montant", 0x4000, L"montant",
       "1;2;4;7;11"},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sLocal(st.psz, st.nMode, 0x02), "");
    EXPECT_TRUE(m_piResultat->vbSnapShot());
    EXPECT_EQ(sLignes({st.pszItem}, false), st.pszAttendu);
  }
}

// A derived table runs first, under its alias, declared to the table
// manager: the statement reads it as a table.
TEST_F(CRequeteManagerLocalTest, ADerivedTableRunsFirstUnderItsAlias) {
  const struct {
    const wchar_t* psz;
    const wchar_t* pszItem;
    const char* pszAttendu;
  } tab[] = {
      {L"SELECT d.id FROM (SELECT id FROM C WHERE id > 3) AS d", L"id", "4;5"},
      {L"SELECT d.v FROM (SELECT DISTINCT ville AS v FROM C) AS d WHERE d.v > 10", L"v", "20;30"},
      {L"SELECT d.n FROM (SELECT client, COUNT(*) AS n FROM K GROUP BY client) AS d", L"n", "1;2;3"},
      {L"SELECT d.id FROM (SELECT id FROM C WHERE id = 1 UNION ALL SELECT num FROM K WHERE num = 105) AS d",
       L"id", "1;105"},
      {L"SELECT C.nom FROM C, (SELECT client FROM K WHERE montant > 6) AS d WHERE C.id = d.client", L"nom",
       "abel;abner"},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.psz);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    ASSERT_EQ(sFrom(st.psz, 0, 0x02), "");
    EXPECT_EQ(sLignesTriees({st.pszItem}), st.pszAttendu);
  }
  EXPECT_EQ(sFrom(L"SELECT id FROM C", 0, 0x02), "no sub-query");
}

}  // namespace
}  // namespace vj
