// The filter of a join's inner table on real files: its condition on the
// outer record's value reads the inner table through its key from the
// first outer record on, counted by the engine's records read.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "include/CompteurLecturesQB.h"
#include "tests/support/SelectSurFichiers.h"

namespace vj {
namespace {

class CFilterJointureFichiersTest : public test::CTestSelectSurFichiers {
 protected:
  static u64 s_nLus() {
    void* h = dlopen(VJ_QB_PATH, RTLD_NOW | RTLD_NOLOAD);
    auto pfn = h != nullptr ? reinterpret_cast<PFN_nGetNbEnregistrementsLus>(dlsym(h, kEXPORT_NB_ENREGISTREMENTS_LUS))
                            : nullptr;
    return pfn != nullptr ? pfn() : 0;
  }
  // Each statement of the table (its text, the columns read, the sorted
  // rows expected) prepared and read under the three optimiser versions.
  template <typename TCas, std::size_t N>
  void VerifieSousLesTroisVersions(const TCas (&tab)[N]) {
    for (const eOptimizerVersion eVersion : {eOptimiseurNouveau, eOptimiseurAncien, eOptimiseurAncienSansLiaison}) {
      m_eVersion = eVersion;
      for (const auto& st : tab) {
        const std::wstring sTexte(st.pszTexte);
        SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()) + " version " + std::to_string(eVersion));
        ASSERT_EQ(sPrepare(st.pszTexte), "");
        EXPECT_EQ(sLignesTriees(st.tabItems), st.sAttendu);
      }
    }
  }
};

TEST_F(CFilterJointureFichiersTest, TheInnerTableIsReadThroughItsKeyFromTheFirstOuterRecord) {
  // One client (id 3, one record by its key), then its three orders by the
  // key client, then the three rows read back from the snapshot: seven
  // records, where a scan of the six orders makes ten.
  const struct {
    const wchar_t* pszTexte;
    const char* pszAttendu;
  } tab[] = {
      {L"SELECT C.id, K.num FROM K JOIN C ON K.client = C.id WHERE C.id = 3", "3,103;3,104;3,105"},
      {L"SELECT C.id, K.num FROM K, C WHERE K.client = C.id AND C.id = 3", "3,103;3,104;3,105"},
  };
  for (const auto& st : tab) {
    const std::wstring sTexte(st.pszTexte);
    SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()));
    const u64 n0 = s_nLus();
    ASSERT_EQ(sPrepare(st.pszTexte), "");
    EXPECT_EQ(sLignesTriees({L"id", L"num"}), st.pszAttendu);
    EXPECT_EQ(s_nLus() - n0, 7u);
  }
}

// The inner filter is built again at each outer record, its interval and
// values taken over from the record before: every outer record of every
// road (each optimiser version, ON and USING, a LEFT join whose outer
// records 4 and 5 have no orders, a text key) finds its own inner records
// and no one else's, as the data says.
TEST_F(CFilterJointureFichiersTest, EachOuterRecordFindsItsOwnInnerRecordsWhateverTheRecordBefore) {
  std::vector<std::string> tabJointure, tabGauche, tabNoms;
  for (const test::STClient& stC : test::kCLIENTS) {
    bool bCommande = false;
    for (const auto& t : test::kCOMMANDES) {
      if (t[1] != stC.nId) continue;
      bCommande = true;
      tabJointure.push_back(std::to_string(stC.nId) + "," + std::to_string(t[0]));
    }
    tabGauche.push_back(std::to_string(stC.nId) + "," + (bCommande ? "" : "NULL"));
    for (const test::STClient& stB : test::kCLIENTS)
      if (std::wcscmp(stB.pszNom, stC.pszNom) == 0)
        tabNoms.push_back(std::to_string(stC.nId) + "," + std::to_string(stB.nId));
  }
  // The LEFT join's rows: those of the join and, for a client without
  // orders, its null one.
  for (std::string& s : tabGauche) {
    if (s.back() == ',') s.clear();
  }
  tabGauche.erase(std::remove(tabGauche.begin(), tabGauche.end(), std::string()), tabGauche.end());
  tabGauche.insert(tabGauche.end(), tabJointure.begin(), tabJointure.end());
  auto Texte = [](std::vector<std::string> tab) {
    std::sort(tab.begin(), tab.end());
    std::string s;
    for (const std::string& sLigne : tab) s += (s.empty() ? "" : ";") + sLigne;
    return s;
  };
  const struct {
    const wchar_t* pszTexte;
    std::vector<const wchar_t*> tabItems;
    std::string sAttendu;
  } tab[] = {
      {L"SELECT C.id, K.num FROM C JOIN K ON K.client = C.id", {L"id", L"num"}, Texte(tabJointure)},
      {L"SELECT C.id, K.num FROM C JOIN K ON K.client = C.id WHERE C.id BETWEEN 1 AND 5", {L"id", L"num"},
       Texte(tabJointure)},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id", {L"id", L"num"}, Texte(tabGauche)},
      {L"SELECT A.id AS a, B.id AS b FROM C A JOIN C B ON B.nom = A.nom", {L"a", L"b"}, Texte(tabNoms)},
      {L"SELECT A.id AS a, B.id AS b FROM C A JOIN C B USING (nom)", {L"a", L"b"}, Texte(tabNoms)},
  };
  VerifieSousLesTroisVersions(tab);
}

// Conditions the inner interval holds whole beside others it does not
// (another column, an expression of the outer value, a real literal, a
// test of another outer column): each road's rows are those the data
// says, a LEFT join's null rows included.
TEST_F(CFilterJointureFichiersTest, TheRowsOfAJoinAreTheDatasWhetherOrNotTheIntervalHoldsTheCondition) {
  using FGarde = bool (*)(const test::STClient&, const int*);
  using FClient = bool (*)(const test::STClient&);
  auto Lignes = [](FClient fClient, FGarde fGarde, bool bGauche) {
    std::vector<std::string> tab;
    for (const test::STClient& stC : test::kCLIENTS) {
      if (fClient != nullptr && !fClient(stC)) continue;
      bool bPartenaire = false;
      for (const auto& t : test::kCOMMANDES) {
        if (!fGarde(stC, t)) continue;
        bPartenaire = true;
        tab.push_back(std::to_string(stC.nId) + "," + std::to_string(t[0]));
      }
      if (bGauche && !bPartenaire) tab.push_back(std::to_string(stC.nId) + ",NULL");
    }
    std::sort(tab.begin(), tab.end());
    std::string s;
    for (const std::string& sLigne : tab) s += (s.empty() ? "" : ";") + sLigne;
    return s;
  };
  const struct {
    const wchar_t* pszTexte;
    FGarde fGarde;
    bool bGauche;
    FClient fClient;
  } tab[] = {
      {L"SELECT C.id, K.num FROM C JOIN K ON K.client = C.id AND K.montant > 3",
       [](const test::STClient& c, const int* k) { return k[1] == c.nId && k[2] > 3; }, false, nullptr},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id AND K.montant > 3",
       [](const test::STClient& c, const int* k) { return k[1] == c.nId && k[2] > 3; }, true, nullptr},
      {L"SELECT C.id, K.num FROM C JOIN K ON K.client = C.id - 1",
       [](const test::STClient& c, const int* k) { return k[1] == c.nId - 1; }, false, nullptr},
      {L"SELECT C.id, K.num FROM C JOIN K ON K.client = C.id WHERE C.id >= 2.5",
       [](const test::STClient& c, const int* k) { return k[1] == c.nId && c.nId >= 3; }, false, nullptr},
      {L"SELECT C.id, K.num FROM C JOIN K ON K.client = C.id WHERE C.id > 1 AND C.ville = 10",
       [](const test::STClient& c, const int* k) { return k[1] == c.nId && c.nId > 1 && c.nVille == 10; }, false,
       nullptr},
      {L"SELECT C.id, K.num FROM C LEFT JOIN K ON K.client = C.id WHERE C.id BETWEEN 2 AND 4",
       [](const test::STClient& c, const int* k) { return k[1] == c.nId; }, true,
       [](const test::STClient& c) { return c.nId >= 2 && c.nId <= 4; }},
  };
  for (const eOptimizerVersion eVersion : {eOptimiseurNouveau, eOptimiseurAncien, eOptimiseurAncienSansLiaison}) {
    m_eVersion = eVersion;
    for (const auto& st : tab) {
      const std::wstring sTexte(st.pszTexte);
      SCOPED_TRACE(std::string(sTexte.begin(), sTexte.end()) + " version " + std::to_string(eVersion));
      ASSERT_EQ(sPrepare(st.pszTexte), "");
      const std::string sAttendu = Lignes(st.fClient, st.fGarde, st.bGauche);
      EXPECT_EQ(sLignesTriees({L"id", L"num"}), sAttendu);
    }
  }
}

// The inner side's bound set again at each outer record through the key
// the record before set: a key of two columns (the composite of ville and
// nom, and its first column alone, whose values repeat), a third table
// joined on the second's key, and an outer key that is null (the LEFT
// join's row of a client without orders): each road's rows are the data's.
TEST_F(CFilterJointureFichiersTest, AnInnerBoundSetAgainGivesTheDatasRowsOnKeysOfTwoColumnsAndThreeTables) {
  auto Texte = [](std::vector<std::string> tab) {
    std::sort(tab.begin(), tab.end());
    std::string s;
    for (const std::string& sLigne : tab) s += (s.empty() ? "" : ";") + sLigne;
    return s;
  };
  std::vector<std::string> tabVilleNom, tabVille, tabTrois, tabGauches;
  for (const test::STClient& stA : test::kCLIENTS) {
    for (const test::STClient& stB : test::kCLIENTS) {
      if (stB.nVille != stA.nVille) continue;
      const std::string sPaire = std::to_string(stA.nId) + "," + std::to_string(stB.nId);
      tabVille.push_back(sPaire);
      if (std::wcscmp(stB.pszNom, stA.pszNom) == 0) tabVilleNom.push_back(sPaire);
    }
    bool bCommande = false;
    for (const auto& t : test::kCOMMANDES) {
      if (t[1] != stA.nId) continue;
      bCommande = true;
      // The order's client found again by the third table.
      const std::string sLigne = std::to_string(stA.nId) + "," + std::to_string(t[0]) + "," + std::to_string(t[1]);
      tabTrois.push_back(sLigne);
      tabGauches.push_back(sLigne);
    }
    if (!bCommande) tabGauches.push_back(std::to_string(stA.nId) + ",NULL,NULL");
  }
  const struct {
    const wchar_t* pszTexte;
    std::vector<const wchar_t*> tabItems;
    std::string sAttendu;
  } tab[] = {
      {L"SELECT A.id AS a, B.id AS b FROM C A JOIN C B ON B.ville = A.ville AND B.nom = A.nom", {L"a", L"b"},
       Texte(tabVilleNom)},
      {L"SELECT A.id AS a, B.id AS b FROM C A JOIN C B ON B.ville = A.ville", {L"a", L"b"}, Texte(tabVille)},
      {L"SELECT C.id AS c, K.num AS k, D.id AS d FROM C JOIN K ON K.client = C.id JOIN C D ON D.id = K.client",
       {L"c", L"k", L"d"}, Texte(tabTrois)},
      {L"SELECT C.id AS c, K.num AS k, D.id AS d FROM C LEFT JOIN K ON K.client = C.id LEFT JOIN C D ON D.id = "
       L"K.client",
       {L"c", L"k", L"d"}, Texte(tabGauches)},
  };
  VerifieSousLesTroisVersions(tab);
}

}  // namespace
}  // namespace vj
