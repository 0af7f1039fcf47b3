// A table's name and its alias are mapped to their standard forms at each
// opening (the thread keeps the forms of short ASCII names): statements
// run again and again through the query manager, as the engine runs them
// on real files, find their tables and columns by those forms, written in
// any case, with other values, after the table changed between two runs,
// and on two threads at once, under names of their own or under one.
//
// C(id unique key, nom text, solde), rows 1 to 5: nom "n<id>", solde id * 10.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/SectionCritique.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/MoteurParShop.h"
#include "tests/support/SelectSurFichiers.h"
#include "tests/support/ValeursAny.h"

namespace vj::test {
namespace {

const std::string kANALYSE_NOMS =
    "analyse N generation=1\n"
    "table C id=1 guid=G1 abr=C physique=c typebase=100\n"
    "rubrique C id id=11 type=5 taille=4 cle=1\n"
    "rubrique C nom id=12 type=2 taille=20\n"
    "rubrique C solde id=13 type=5 taille=4\n";

class CRequeteManagerNomsTablesTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
    m_pclMoteur = std::make_unique<CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE_NOMS)) << m_pclMoteur->sRaison();
    m_piTM = m_pclMoteur->piTableManager();
    _CXErrorModule28 clErreur;
    ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"C", nullptr));
    IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"C", &clErreur);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
    for (int n = 1; n <= 5; ++n) {
      CAny clId = AnyEntier32(n);
      CAny clNom = AnyTexte(CXYString<char>(("n" + std::to_string(n)).c_str()));
      CAny clSolde = AnyEntier32(n * 10);
      pi->piGetItemData(L"id")->xSetValue(&clId, 0, 0);
      pi->piGetItemData(L"nom")->xSetValue(&clNom, 0, 0);
      pi->piGetItemData(L"solde")->xSetValue(&clSolde, 0, 0);
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
  }
  void TearDown() override {
    m_pclMoteur.reset();
    CTestArbresSQL::TearDown();
  }
  // The text run as the engine runs it: its rows, each value after the
  // other ("a,b;c,d"), or "error <number>".
  std::string sExecute(const std::string& s, const wchar_t* pszRequete = L"R") const {
    unsigned nErreur = 0;
    IDataAccess* pi = piExecuteParGestionnaire(m_piTM, s, pszRequete, &nErreur);
    if (nErreur != 0) return "error " + std::to_string(nErreur);
    if (pi == nullptr) return "";
    pi->xParseFirst(nullptr, 1);
    std::vector<IItemData*> tabItems;
    for (int i = 0; !pi->bGetHEnDehors(); ++i) {
      IItemData* piItem = pi->piGetItemDataIndice(i);
      if (piItem == nullptr) break;
      tabItems.push_back(piItem);
    }
    const std::string sLignes = sLignesDesItems(pi, tabItems);
    pi->dwRelease();
    return sLignes;
  }
  std::unique_ptr<CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
};

// Each statement twice in a row, then the next: the same rows each time,
// the table and its alias written in another case than the analysis's.
TEST_F(CRequeteManagerNomsTablesTest, AStatementRunTwiceWithOtherValuesFindsItsTableByNameAndAlias) {
  const struct {
    const char* pszTexte;
    const char* pszLignes;
  } tab[] = {
      {"SELECT id, nom, solde FROM C WHERE id = 1", "1,n1,10"},
      {"SELECT id, nom, solde FROM C WHERE id = 4", "4,n4,40"},
      {"SELECT id, nom FROM c WHERE id = 2", "2,n2"},
      {"SELECT x.id, X.solde FROM C AS x WHERE x.id = 3", "3,30"},
      {"SELECT X.id FROM c x WHERE X.id = 5", "5"},
      {"SELECT client.nom FROM C client WHERE CLIENT.id = 2", "n2"},
      {"SELECT y.id FROM C y WHERE y.id BETWEEN 2 AND 3", "2;3"},
      {"SELECT id FROM C WHERE id = 9", ""},
  };
  for (const auto& st : tab) {
    for (int n = 0; n < 2; ++n) EXPECT_EQ(sExecute(st.pszTexte), st.pszLignes) << st.pszTexte << " run " << n;
  }
  // An alias that is not the statement's: refused each time alike.
  const std::string sRefus = sExecute("SELECT z.id FROM C AS x WHERE x.id = 1");
  EXPECT_EQ(sRefus.rfind("error ", 0), 0u) << sRefus;
  EXPECT_EQ(sExecute("SELECT z.id FROM C AS x WHERE x.id = 1"), sRefus);
}

// The table changed between two runs of one statement: the second reads
// the new values, the new row, and no more the row deleted.
TEST_F(CRequeteManagerNomsTablesTest, ATableChangedBetweenTwoRunsGivesItsNewRows) {
  EXPECT_EQ(sExecute("SELECT c.id, c.solde FROM C c WHERE c.id = 2"), "2,20");
  EXPECT_EQ(sExecute("UPDATE C SET solde = solde + 1 WHERE id = 2"), "");
  EXPECT_EQ(sExecute("SELECT c.id, c.solde FROM C c WHERE c.id = 2"), "2,21");
  EXPECT_EQ(sExecute("INSERT INTO C (id, nom, solde) VALUES (6, 'n6', 60)"), "");
  EXPECT_EQ(sExecute("SELECT c.id, c.nom FROM C c WHERE c.id = 6"), "6,n6");
  EXPECT_EQ(sExecute("DELETE FROM C WHERE id = 6"), "");
  EXPECT_EQ(sExecute("SELECT c.id, c.nom FROM C c WHERE c.id = 6"), "");
  EXPECT_EQ(sExecute("SELECT id FROM C WHERE id BETWEEN 1 AND 9"), "1;2;3;4;5");
}

// With the table open while they run (each statement's checks find it open
// and its openings look it up by what they found), the rows of the table
// closed: a table named once, by its alias, in another case, five times
// (more than its checks keep), in sub-queries, written; then its directory
// changed between two statements, which the second follows.
TEST_F(CRequeteManagerNomsTablesTest, StatementsOverTheTableOpenGiveTheRowsOfTheTableClosed) {
  const struct {
    const char* pszTexte;
    const char* pszLignes;
  } tab[] = {
      {"SELECT id, nom, solde FROM C WHERE id = 1", "1,n1,10"},
      {"SELECT x.id, X.solde FROM c AS x WHERE x.id = 3", "3,30"},
      {"SELECT a.id, e.solde FROM C a JOIN C b ON b.id = a.id JOIN C d ON d.id = b.id JOIN C e ON e.id = d.id "
       "JOIN C f ON f.id = e.id WHERE a.id BETWEEN 2 AND 3",
       "2,20;3,30"},
      {"SELECT id FROM C WHERE id IN (SELECT id FROM C WHERE solde > 30)", "4;5"},
      {"SELECT t.id FROM (SELECT id FROM C WHERE id < 3) t", "1;2"},
      {"UPDATE C SET solde = solde + 1 WHERE id = 5", ""},
      {"SELECT solde FROM C WHERE id = 5", "51"},
      {"UPDATE C SET solde = solde - 1 WHERE id = 5", ""},
  };
  std::vector<std::string> tabFermee;
  for (const auto& st : tab) {
    tabFermee.push_back(sExecute(st.pszTexte));
    EXPECT_EQ(tabFermee.back(), st.pszLignes) << st.pszTexte;
  }
  _CXErrorModule28 clErreur;
  IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"C", &clErreur);
  ASSERT_NE(pi, nullptr);
  ASSERT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
  for (int n = 0; n < 2; ++n)
    for (std::size_t i = 0; i < std::size(tab); ++i)
      EXPECT_EQ(sExecute(tab[i].pszTexte), tabFermee[i]) << tab[i].pszTexte << " run " << n;
  // Another directory for C, the open table left where it is: the next
  // statement reads the table of that directory (made empty).
  const std::wstring sAutre = m_pclMoteur->clDossier().wChemin() + L"/autre";
  ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::path(sAutre)));
  EXPECT_EQ(sExecute("SELECT id FROM C WHERE id = 2"), "2");
  EXPECT_EQ(sExecute("SELECT COUNT(*) FROM C"), "5");
  EXPECT_EQ(sExecute("SELECT id FROM C WHERE nom = 'x' AND id = 1"), "");
  ASSERT_TRUE(m_pclMoteur->pi()->bHChangeRep(L"C", sAutre.c_str()));
  EXPECT_EQ(sExecute("SELECT id FROM C WHERE id = 2"), "");
  ASSERT_TRUE(m_pclMoteur->pi()->bHChangeRep(L"C", m_pclMoteur->clDossier().wChemin().c_str()));
  EXPECT_EQ(sExecute("SELECT id FROM C WHERE id = 2"), "2");
  m_piTM->CloseDataAccess(pi);
}

// Two threads each running its point SELECTs, under its own alias, at once:
// every row its own.
TEST_F(CRequeteManagerNomsTablesTest, TwoThreadsRunningPointSelectsAtOnceGetTheirRows) {
  std::vector<std::string> tabFaux[2];
  const auto fFil = [&](int nFil) {
    const std::string sAlias = nFil == 0 ? "a" : "B";
    for (int i = 0; i < 40; ++i) {
      const int nId = 1 + (i + nFil * 2) % 5;
      const std::string s = "SELECT " + sAlias + ".id, " + sAlias + ".solde FROM C " + sAlias + " WHERE " + sAlias +
                            ".id = " + std::to_string(nId);
      const std::string sAttendu = std::to_string(nId) + "," + std::to_string(nId * 10);
      // Each thread's query under a name of its own, as two threads of one
      // context name theirs (a second query of one name replaces the first).
      const std::string sLu = sExecute(s, nFil == 0 ? L"R0" : L"R1");
      if (sLu != sAttendu) tabFaux[nFil].push_back(s + " -> " + sLu);
    }
  };
  std::thread clAutre(fFil, 1);
  fFil(0);
  clAutre.join();
  for (const auto& tab : tabFaux) EXPECT_TRUE(tab.empty()) << tab.front();
}

// Two threads running their point SELECTs under ONE query name at once,
// round after round: each query of the name replaces the one before (the
// other thread's too), and each thread, holding its own access, reads its
// own rows; the parameters of the name, kept by the table manager, are
// never met freed by the other thread's replacement, nor the column
// answers the table's access keeps, which both threads read and write.
TEST_F(CRequeteManagerNomsTablesTest, TwoThreadsRunningQueriesUnderOneNameAtOnceGetTheirRows) {
  constexpr int kTOURS = 1500;
  std::vector<std::string> tabFaux[2];
  const auto fFil = [&](int nFil) {
    const std::string sAlias = nFil == 0 ? "a" : "B";
    for (int i = 0; i < kTOURS; ++i) {
      const int nId = 1 + (i + nFil * 3) % 5;
      const std::string s = "SELECT " + sAlias + ".id, " + sAlias + ".nom FROM C " + sAlias + " WHERE " + sAlias +
                            ".id = " + std::to_string(nId);
      const std::string sAttendu = std::to_string(nId) + ",n" + std::to_string(nId);
      const std::string sLu = sExecute(s, L"Commune");
      if (sLu != sAttendu) tabFaux[nFil].push_back(s + " -> " + sLu);
    }
  };
  std::thread clAutre(fFil, 1);
  fFil(0);
  clAutre.join();
  for (const auto& tab : tabFaux) EXPECT_TRUE(tab.empty()) << tab.size() << " wrong, first: " << tab.front();
  // The name serves a query still, alone now.
  EXPECT_EQ(sExecute("SELECT id FROM C WHERE id BETWEEN 2 AND 4", L"Commune"), "2;3;4");
}

}  // namespace
}  // namespace vj::test
