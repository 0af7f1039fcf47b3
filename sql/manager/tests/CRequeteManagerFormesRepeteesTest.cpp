// Statements of one shape run again and again through the query manager, as
// the engine runs them on real files: a selection of the same columns as a
// statement before takes the description that statement's selection made.
// Each statement gives, at every run, on any thread and after any other
// statement, the result items (names, types, sizes, keys) and the rows it
// gives the first time it runs on a thread that ran nothing before; an
// UPDATE between two runs shows in the second's rows; several threads
// running one shape at once each read their own rows.
//
// The clients C and their orders K of the files' fixture, and V, a view of
// C's id and ville.
#include <gtest/gtest.h>

#include <cwchar>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "tests/support/SelectSurFichiers.h"

namespace vj::test {
namespace {

const std::string kANALYSE_FORMES =
    kANALYSE_EXEC + "vue V id=60 flags=0 sql=SELECT\"id\"AS\"vid\",\"ville\"AS\"vville\"FROM\"C\" membres=C\n";

class CRequeteManagerFormesRepeteesTest : public CTestSelectSurFichiers {
 protected:
  const std::string& sAnalyse() const override { return kANALYSE_FORMES; }
  // The text run as the engine runs it: its result items, each "name type
  // size dimension key type machine type" ("|" between them), then ":" and
  // its rows, each value after the other ("a,b;c,d"); or "error <number>".
  std::string sExecute(const std::string& s, const wchar_t* pszRequete = L"R") const {
    unsigned nErreur = 0;
    IDataAccess* pi = piExecuteParGestionnaire(m_piTM, s, pszRequete, &nErreur);
    if (nErreur != 0) return "error " + std::to_string(nErreur);
    if (pi == nullptr) return ":";
    std::string sItems;
    std::vector<IItemData*> tabItems;
    for (int i = 0;; ++i) {
      IItemData* piItem = pi->piGetItemDataIndice(i);
      if (piItem == nullptr) break;
      tabItems.push_back(piItem);
      const IItem* piDesc = piItem->piGetItem();
      const wchar_t* pszNom = piItem->pszGetName();
      if (!sItems.empty()) sItems += "|";
      sItems += std::string(pszNom, pszNom + std::wcslen(pszNom));
      if (piDesc != nullptr)
        sItems += " " + std::to_string(piDesc->eGetAnalysisType()) + " " + std::to_string(piDesc->nGetItemSize()) +
                  " " + std::to_string(piDesc->nGetDimension()) + " " + std::to_string(piDesc->wGetKeyType()) + " " +
                  std::to_string(piDesc->wGetKLType());
    }
    pi->xParseFirst(nullptr, 1);
    const std::string sLignes = sLignesDesItems(pi, tabItems);
    pi->dwRelease();
    return sItems + ":" + sLignes;
  }
  // The rows alone of a result of sExecute.
  static std::string sLignesDe(const std::string& s) {
    const std::size_t n = s.find(':');
    return n == std::string::npos ? s : s.substr(n + 1);
  }
  // What the text gives on a new thread, which ran no statement before.
  std::string sPremiereFois(const std::string& s) const {
    std::string sLu;
    std::thread cl([&] { sLu = sExecute(s); });
    cl.join();
    return sLu;
  }
};

struct STForme {
  const char* pszTexte;
  const char* pszLignes;  // the known rows
};

// Shapes that differ by a column, its order, an alias of the column or of
// the table, an expression, a second table, a view, a group, a column read
// only by the condition: each its own items and rows.
const STForme kFORMES[] = {
    {"SELECT id, nom, ville FROM C WHERE id = 2", "2,abner,20"},
    {"SELECT id, nom, ville FROM C WHERE id = 4", "4,carla,30"},
    {"SELECT ville, nom, id FROM C WHERE id = 4", "30,carla,4"},
    {"SELECT * FROM C WHERE id = 3", "3,bruno,10"},
    {"SELECT id, nom FROM C WHERE id BETWEEN 1 AND 3", "1,abel;2,abner;3,bruno"},
    {"SELECT id, nom AS n FROM C WHERE id BETWEEN 1 AND 3", "1,abel;2,abner;3,bruno"},
    {"SELECT x.id, x.ville FROM C x WHERE x.id = 3", "3,10"},
    {"SELECT id, ville * 2 AS d FROM C WHERE id = 3", "3,20"},
    {"SELECT id, id AS autre FROM C WHERE id = 5", "5,5"},
    {"SELECT C.id, C.nom, K.num, K.montant FROM C JOIN K ON K.client = C.id WHERE C.id BETWEEN 1 AND 2",
     "1,abel,100,5;1,abel,101,7;2,abner,102,11"},
    {"SELECT num, client FROM K WHERE num = 102", "102,2"},
    {"SELECT vid, vville FROM V WHERE vid = 2", "2,20"},
    {"SELECT ville, COUNT(*), SUM(id) FROM C GROUP BY ville ORDER BY ville", "10,2,4;20,2,7;30,1,4"},
    {"SELECT id FROM C WHERE ville = 10", "1;3"},
    {"SELECT id, ville FROM C WHERE ville = 10", "1,10;3,10"},
    {"SELECT id FROM C WHERE id = 9", ""},
};

// Every shape first on a thread of its own, then all of them in turns on
// one thread, forwards and backwards, three times: each run the items and
// rows of the first, and the known rows.
TEST_F(CRequeteManagerFormesRepeteesTest, AShapeRunAgainGivesTheItemsAndRowsOfItsFirstRun) {
  std::vector<std::string> tabPremieres;
  for (const STForme& st : kFORMES) {
    tabPremieres.push_back(sPremiereFois(st.pszTexte));
    EXPECT_EQ(sLignesDe(tabPremieres.back()), st.pszLignes) << st.pszTexte;
  }
  const std::size_t n = std::size(kFORMES);
  for (int nTour = 0; nTour < 3; ++nTour) {
    for (std::size_t i = 0; i < 2 * n; ++i) {
      const std::size_t j = i < n ? i : 2 * n - 1 - i;
      EXPECT_EQ(sExecute(kFORMES[j].pszTexte), tabPremieres[j]) << kFORMES[j].pszTexte << " round " << nTour;
    }
  }
}

// An UPDATE between two runs of a shape: the second reads the new value,
// with the same items; the UPDATE's own items give the same written rows
// each time.
TEST_F(CRequeteManagerFormesRepeteesTest, AnUpdateBetweenTwoRunsOfAShapeShowsInTheSecond) {
  const std::string sAvant = sExecute("SELECT id, nom, ville FROM C WHERE id = 2");
  EXPECT_EQ(sLignesDe(sAvant), "2,abner,20");
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(sExecute("UPDATE C SET ville = ville + 1 WHERE id = 2"), ":");
    const std::string sApres = sExecute("SELECT id, nom, ville FROM C WHERE id = 2");
    EXPECT_EQ(sApres.substr(0, sApres.find(':')), sAvant.substr(0, sAvant.find(':')));
    EXPECT_EQ(sLignesDe(sApres), "2,abner," + std::to_string(20 + n));
  }
}

// Four threads running the same shapes at once, each under a query name of
// its own and with ids of its own: each run the items of the shape's first
// run and its own rows.
TEST_F(CRequeteManagerFormesRepeteesTest, ThreadsRunningOneShapeAtOnceReadTheirOwnRows) {
  constexpr int kFILS = 4;
  constexpr int kTOURS = 150;
  const std::string sItemsPoint = sPremiereFois("SELECT id, nom, ville FROM C WHERE id = 1");
  const std::string sItemsJointure =
      sPremiereFois("SELECT C.id, C.nom, K.num, K.montant FROM C JOIN K ON K.client = C.id WHERE C.id = 1");
  const auto sItems = [](const std::string& s) { return s.substr(0, s.find(':')); };
  std::vector<std::string> tabFaux[kFILS];
  const auto fFil = [&](int nFil) {
    const std::wstring sNom = L"R" + std::to_wstring(nFil);
    for (int i = 0; i < kTOURS; ++i) {
      const int nId = 1 + (i + nFil) % 5;
      const STClient& stClient = kCLIENTS[nId - 1];
      const std::string s = "SELECT id, nom, ville FROM C WHERE id = " + std::to_string(nId);
      const std::wstring sNomClient = stClient.pszNom;
      const std::string sAttendu = sItems(sItemsPoint) + ":" + std::to_string(nId) + "," +
                                   std::string(sNomClient.begin(), sNomClient.end()) + "," +
                                   std::to_string(stClient.nVille);
      const std::string sLu = sExecute(s, sNom.c_str());
      if (sLu != sAttendu) tabFaux[nFil].push_back(s + " -> " + sLu);
      if (i % 10 == nFil) {
        const std::string sJointure = sExecute(
            "SELECT C.id, C.nom, K.num, K.montant FROM C JOIN K ON K.client = C.id WHERE C.id = 1", sNom.c_str());
        if (sJointure != sItemsJointure) tabFaux[nFil].push_back("join -> " + sJointure);
      }
    }
  };
  std::vector<std::thread> tabFils;
  for (int i = 1; i < kFILS; ++i) tabFils.emplace_back(fFil, i);
  fFil(0);
  for (std::thread& cl : tabFils) cl.join();
  EXPECT_EQ(sLignesDe(sItemsJointure), "1,abel,100,5;1,abel,101,7");
  for (const auto& tab : tabFaux) EXPECT_TRUE(tab.empty()) << tab.front();
}

}  // namespace
}  // namespace vj::test
