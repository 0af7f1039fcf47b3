// Statements of one shape run again and again through the query manager, as
// the engine runs them on real files: a selection of the same columns as a
// statement before takes the description that statement's selection made.
// Each statement gives, at every run, on any thread and after any other
// statement, the result items (names, types, sizes, keys) and the rows it
// gives the first time it runs on a thread that ran nothing before; an
// UPDATE between two runs shows in the second's rows; several threads
// running one shape at once each read their own rows.
//
// C(id unique key, nom text key with duplicates, ville, solde), rows 1 to
// 5: nom "n<id>", ville 10 * (id % 3), solde 10 * id. K(num unique key,
// client key with duplicates, montant): orders of clients 1 (two) and 3.
// V: a view of C's id and solde.
#include <gtest/gtest.h>

#include <array>
#include <cwchar>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/SectionCritique.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/MoteurParShop.h"
#include "tests/support/ValeursAny.h"

namespace vj::test {
namespace {

const std::string kANALYSE_FORMES =
    "analyse F generation=1\n"
    "table C id=1 guid=G1 abr=C physique=c typebase=100\n"
    "rubrique C id id=11 type=5 taille=4 cle=1\n"
    "rubrique C nom id=12 type=2 taille=20 cle=2\n"
    "rubrique C ville id=13 type=5 taille=4\n"
    "rubrique C solde id=14 type=5 taille=4\n"
    "table K id=2 guid=G2 abr=K physique=k typebase=100\n"
    "rubrique K num id=21 type=5 taille=4 cle=1\n"
    "rubrique K client id=22 type=5 taille=4 cle=2\n"
    "rubrique K montant id=23 type=5 taille=4\n"
    "vue V id=60 flags=0 sql=SELECT\"id\"AS\"vid\",\"solde\"AS\"vsolde\"FROM\"C\" membres=C\n";

class CRequeteManagerFormesRepeteesTest : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    if (SectionCritique_pGet() == nullptr) SectionCritique_Init();
    m_pclMoteur = std::make_unique<CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE_FORMES)) << m_pclMoteur->sRaison();
    m_piTM = m_pclMoteur->piTableManager();
    _CXErrorModule28 clErreur;
    ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"C", nullptr));
    IDataAccess* pi = m_piTM->vpiGetNewDataAccess(L"C", &clErreur);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
    for (int n = 1; n <= 5; ++n) {
      CAny clId = AnyEntier32(n);
      CAny clNom = AnyTexte(CXYString<char>(("n" + std::to_string(n)).c_str()));
      CAny clVille = AnyEntier32(10 * (n % 3));
      CAny clSolde = AnyEntier32(n * 10);
      pi->piGetItemData(L"id")->xSetValue(&clId, 0, 0);
      pi->piGetItemData(L"nom")->xSetValue(&clNom, 0, 0);
      pi->piGetItemData(L"ville")->xSetValue(&clVille, 0, 0);
      pi->piGetItemData(L"solde")->xSetValue(&clSolde, 0, 0);
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
    ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"K", nullptr));
    pi = m_piTM->vpiGetNewDataAccess(L"K", &clErreur);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(pi->bHOuvre(2, 0, nullptr, true, &clErreur));
    for (const auto& a : {std::array<int, 3>{100, 1, 5}, {101, 1, 7}, {102, 3, 11}}) {
      CAny clNum = AnyEntier32(a[0]);
      CAny clClient = AnyEntier32(a[1]);
      CAny clMontant = AnyEntier32(a[2]);
      pi->piGetItemData(L"num")->xSetValue(&clNum, 0, 0);
      pi->piGetItemData(L"client")->xSetValue(&clClient, 0, 0);
      pi->piGetItemData(L"montant")->xSetValue(&clMontant, 0, 0);
      pi->xHAjoute(0, nullptr, nullptr);
    }
    m_piTM->CloseDataAccess(pi);
  }
  void TearDown() override {
    m_pclMoteur.reset();
    CTestArbresSQL::TearDown();
  }
  // The text run as the engine runs it: its result items, each "name type
  // size dimension key type machine type" ("|" between them), then ":" and
  // its rows, each value after the other ("a,b;c,d"); or "error <number>".
  std::string sExecute(const std::string& s, const wchar_t* pszRequete = L"R") const {
    auto* pcl = static_cast<IRequeteManager*>(new CRequeteManager());
    _CXErrorModule28 clErreur;
    IDataAccess* pi = pcl->piGetDataAccess(&clErreur, pszRequete, 0, CCompatAnsiUnicode::Unicode, m_piTM,
                                           CXYString<wchar_t>(std::wstring(s.begin(), s.end()).c_str()), nullptr,
                                           nullptr);
    pcl->Release();
    if (clErreur.nGetUserErrorCode() != 0) {
      if (pi != nullptr) pi->dwRelease();
      return "error " + std::to_string(clErreur.nGetUserErrorCode());
    }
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
    std::string sLignes;
    pi->xParseFirst(nullptr, 1);
    for (int nLignes = 0; !pi->bGetHEnDehors() && nLignes < 100; pi->xParseNext(nullptr, 1, 1), ++nLignes) {
      if (nLignes > 0) sLignes += ";";
      for (std::size_t i = 0; i < tabItems.size(); ++i) {
        CAny cl;
        tabItems[i]->xGetValue(&cl, 0, 0);
        CXYString<wchar_t> sValeur;
        cl.__nFillString(&sValeur, nullptr);
        const wchar_t* psz = sValeur.pszGet();
        sLignes += (i == 0 ? "" : ",") + std::string(psz, psz + sValeur.nGetLongueur());
      }
    }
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
  std::unique_ptr<CMoteurParShop> m_pclMoteur;
  ITableManager* m_piTM = nullptr;
};

struct STForme {
  const char* pszTexte;
  const char* pszLignes;  // the known rows
};

// Shapes that differ by a column, its order, an alias of the column or of
// the table, an expression, a second table, a view, a group: each its own
// items and rows.
const STForme kFORMES[] = {
    {"SELECT id, nom, ville, solde FROM C WHERE id = 2", "2,n2,20,20"},
    {"SELECT id, nom, ville, solde FROM C WHERE id = 4", "4,n4,10,40"},
    {"SELECT solde, ville, nom, id FROM C WHERE id = 4", "40,10,n4,4"},
    {"SELECT id, nom FROM C WHERE id BETWEEN 1 AND 3", "1,n1;2,n2;3,n3"},
    {"SELECT id, nom AS n FROM C WHERE id BETWEEN 1 AND 3", "1,n1;2,n2;3,n3"},
    {"SELECT x.id, x.solde FROM C x WHERE x.id = 3", "3,30"},
    {"SELECT id, solde * 2 AS d FROM C WHERE id = 3", "3,60"},
    {"SELECT id, id AS autre FROM C WHERE id = 5", "5,5"},
    {"SELECT C.id, C.nom, K.num, K.montant FROM C JOIN K ON K.client = C.id WHERE C.id BETWEEN 1 AND 3",
     "1,n1,100,5;1,n1,101,7;3,n3,102,11"},
    {"SELECT num, client FROM K WHERE num = 102", "102,3"},
    {"SELECT vid, vsolde FROM V WHERE vid = 2", "2,20"},
    {"SELECT ville, COUNT(*), SUM(solde) FROM C GROUP BY ville ORDER BY ville", "0,1,30;10,2,50;20,2,70"},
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
  const std::string sAvant = sExecute("SELECT id, nom, ville, solde FROM C WHERE id = 2");
  EXPECT_EQ(sLignesDe(sAvant), "2,n2,20,20");
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(sExecute("UPDATE C SET solde = solde + 1 WHERE id = 2"), ":");
    const std::string sApres = sExecute("SELECT id, nom, ville, solde FROM C WHERE id = 2");
    EXPECT_EQ(sApres.substr(0, sApres.find(':')), sAvant.substr(0, sAvant.find(':')));
    EXPECT_EQ(sLignesDe(sApres), "2,n2,20," + std::to_string(20 + n));
  }
}

// Four threads running the same shapes at once, each under a query name of
// its own and with ids of its own: each run the items of the shape's first
// run and its own rows.
TEST_F(CRequeteManagerFormesRepeteesTest, ThreadsRunningOneShapeAtOnceReadTheirOwnRows) {
  constexpr int kFILS = 4;
  constexpr int kTOURS = 150;
  const std::string sItemsPoint = sPremiereFois("SELECT id, nom, ville, solde FROM C WHERE id = 1");
  const std::string sItemsJointure =
      sPremiereFois("SELECT C.id, C.nom, K.num, K.montant FROM C JOIN K ON K.client = C.id WHERE C.id = 1");
  const auto sItems = [](const std::string& s) { return s.substr(0, s.find(':')); };
  std::vector<std::string> tabFaux[kFILS];
  const auto fFil = [&](int nFil) {
    const std::wstring sNom = L"R" + std::to_wstring(nFil);
    for (int i = 0; i < kTOURS; ++i) {
      const int nId = 1 + (i + nFil) % 5;
      const std::string s = "SELECT id, nom, ville, solde FROM C WHERE id = " + std::to_string(nId);
      const std::string sAttendu = sItems(sItemsPoint) + ":" + std::to_string(nId) + ",n" + std::to_string(nId) +
                                   "," + std::to_string(10 * (nId % 3)) + "," + std::to_string(10 * nId);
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
  EXPECT_EQ(sLignesDe(sItemsJointure), "1,n1,100,5;1,n1,101,7");
  for (const auto& tab : tabFaux) EXPECT_TRUE(tab.empty()) << tab.front();
}

}  // namespace
}  // namespace vj::test
