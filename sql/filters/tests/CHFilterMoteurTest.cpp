// The language's filter with a condition over a real data file: the engine
// library, loaded by the machine's library shop, asks this library (the
// delivered one, beside it in the component directory) for the filter of
// HFiltre, which reads the table's statistics, computed beforehand, to
// choose its key and its ranges. Read forward and backward through the
// engine context, each condition gives exactly the records that a full
// scan keeps under it; deactivated, the whole table comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/module/CXErrorModule28.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/MoteurParShop.h"
#include "tests/support/ValeursAny.h"

namespace vj::test {
namespace {

// T(a a key without duplicates, b a key with duplicates, c no key, d a
// descending key with duplicates, u a Unicode text key).
const char* const kANALYSE =
    "analyse A generation=1\n"
    "table T id=1 guid=G1 abr=T physique=t typebase=100\n"
    "rubrique T a id=11 type=5 taille=4 cle=1\n"
    "rubrique T b id=12 type=5 taille=4 cle=2\n"
    "rubrique T c id=13 type=5 taille=4\n"
    "rubrique T d id=14 type=5 taille=4 cle=2 options=8\n"
    "rubrique T u id=15 type=39 taille=10 cle=2\n";

constexpr int kNOMBRE = 120;

// The record i (from 1) of T.
struct STLigne {
  int a, b, c, d;
  const wchar_t* u;
};
const wchar_t* const kTEXTES[] = {L"a", L"b", L"ba", L"c", L"ca", L"d", L"\u00e9"};
STLigne stLigne(int i) { return {i, (i * 7) % 23, i % 5, (i * 11) % 37, kTEXTES[i % 7]}; }

class HFilterMoteur : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    ASSERT_NO_FATAL_FAILURE(Demarre());
  }
  void TearDown() override {
    m_pclMoteur.reset();
    CTestArbresSQL::TearDown();
  }

  // An engine of its own (the one before ended first), its table written
  // and its statistics computed.
  void Demarre() {
    m_pclMoteur.reset();
    m_pclMoteur = std::make_unique<CMoteurParShop>(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
    ASSERT_TRUE(m_pclMoteur->bPret()) << m_pclMoteur->sRaison();
    // The engine finds the SQL library in its component directory.
    std::error_code e;
    std::filesystem::create_symlink(VJ_SQL_PATH, m_pclMoteur->clDossier().A("vj210sql.dylib"), e);
    ASSERT_FALSE(e) << e.message();
    ASSERT_TRUE(m_pclMoteur->bOuvreAnalyse(kANALYSE)) << m_pclMoteur->sRaison();
    IQBContextExtended* pi = m_pclMoteur->pi();
    ASSERT_TRUE(pi->bHCreationSiInexistant(L"T", nullptr));
    _CXErrorModule28 clErreur;
    ITableManager* piTM = m_pclMoteur->piTableManager();
    IDataAccess* piAcces = piTM->vpiGetNewDataAccess(L"T", &clErreur);
    ASSERT_NE(piAcces, nullptr);
    ASSERT_TRUE(piAcces->bHOuvre(2, 0, nullptr, true, &clErreur));
    for (int i = 1; i <= kNOMBRE; ++i) {
      const STLigne st = stLigne(i);
      const int tab[] = {st.a, st.b, st.c, st.d};
      const wchar_t* tabNoms[] = {L"a", L"b", L"c", L"d"};
      for (int n = 0; n < 4; ++n) {
        CAny cl = AnyEntier32(tab[n]);
        piAcces->piGetItemData(tabNoms[n])->xSetValue(&cl, 0, 0);
      }
      CAny clU = AnyTexte(st.u);
      piAcces->piGetItemData(L"u")->xSetValue(&clU, 0, 0);
      piAcces->xHAjoute(0, nullptr, nullptr);
    }
    piTM->CloseDataAccess(piAcces);
    // Statistics on: the filter's estimates come from the engine.
    ASSERT_TRUE(pi->bHStatCalcule(L"T", L"*", 0));
  }

  // The a of every record read from the first (or last) on the item, in
  // the order read. A read answers whether it found a record; the browse
  // ends out of the file, with no error.
  std::vector<int> Parcours(const wchar_t* pszItem, bool bArriere) {
    IQBContextExtended* pi = m_pclMoteur->pi();
    std::vector<int> tab;
    if (bArriere)
      pi->bHLitDernier(L"T", pszItem, 0);
    else
      pi->bHLitPremier(L"T", pszItem, 0);
    bool bDehors = true;
    while (sErreur() == "0" && pi->bHEnDehors(&bDehors, L"T") && !bDehors && tab.size() <= kNOMBRE) {
      CAny cl;
      EXPECT_TRUE(pi->bHGetItemValue(L"T", L"a", &cl, 0)) << sErreur();
      int n = 0;
      cl.nGetINT(&n);
      tab.push_back(n);
      if (bArriere)
        pi->bHLitPrecedent(L"T", pszItem, 0);
      else
        pi->bHLitSuivant(L"T", pszItem, 0);
    }
    EXPECT_EQ(sErreur(), "0");
    return tab;
  }

  // The context's error: its number and its text.
  std::string sErreur() {
    int n = 0;
    m_pclMoteur->pi()->bHErreur(&n, 0);
    wchar_t* psz = nullptr;
    std::string s = std::to_string(n);
    if (m_pclMoteur->pi()->bHErreurInfo(&psz, 0) && psz != nullptr) {
      for (const wchar_t* p = psz; *p != 0; ++p) s.push_back(*p < 128 ? static_cast<char>(*p) : '?');
      m_pclMoteur->pi()->FreeMemory(psz);
    }
    return s;
  }

  std::unique_ptr<CMoteurParShop> m_pclMoteur;
};

TEST_F(HFilterMoteur, EachConditionBrowsesExactlyTheRowsAFullScanKeeps) {
  struct {
    const wchar_t* pszCondition;
    std::function<bool(const STLigne&)> fnGarde;
    const wchar_t* pszCle;  // the key the filter proposes, when it is sure
  } tab[] = {
      {L"b > 5 AND b < 12", [](const STLigne& st) { return st.b > 5 && st.b < 12; }, L"b"},
      {L"a = 3 OR a = 17 OR a = 200", [](const STLigne& st) { return st.a == 3 || st.a == 17; }, L"a"},
      {L"b IN (1, 5, 9) AND c <> 2",
       [](const STLigne& st) { return (st.b == 1 || st.b == 5 || st.b == 9) && st.c != 2; }, L"b"},
      {L"c = 4", [](const STLigne& st) { return st.c == 4; }, nullptr},
      {L"a >= 100 AND b <= 10", [](const STLigne& st) { return st.a >= 100 && st.b <= 10; }, L"a"},
      {L"b = 22 OR c = 0", [](const STLigne& st) { return st.b == 22 || st.c == 0; }, nullptr},
      {L"a > 50 AND a < 40", [](const STLigne&) { return false; }, nullptr},
      {L"NOT (a <= 110)", [](const STLigne& st) { return st.a > 110; }, nullptr},
  };
  IQBContextExtended* pi = m_pclMoteur->pi();
  for (const auto& st : tab) {
    const std::string sCas(st.pszCondition, st.pszCondition + wcslen(st.pszCondition));
    std::vector<int> tabAttendus;
    for (int i = 1; i <= kNOMBRE; ++i)
      if (st.fnGarde(stLigne(i))) tabAttendus.push_back(i);
    wchar_t* pszCle = nullptr;
    ASSERT_TRUE(pi->bHFiltreConditionEx(&pszCle, L"T", st.pszCondition, 0)) << sCas;
    ASSERT_NE(pszCle, nullptr) << sCas;
    const std::wstring sCle = pszCle;
    pi->FreeMemory(pszCle);
    if (st.pszCle != nullptr) EXPECT_EQ(sCle, st.pszCle) << sCas;
    for (const bool bArriere : {false, true}) {
      std::vector<int> tabLus = Parcours(sCle.c_str(), bArriere);
      std::sort(tabLus.begin(), tabLus.end());
      EXPECT_EQ(tabLus, tabAttendus) << sCas << (bArriere ? " backward" : " forward");
    }
    ASSERT_TRUE(pi->bHDesactiveFiltre(L"T", sCle.c_str())) << sCas;
    EXPECT_EQ(Parcours(L"a", false).size(), static_cast<std::size_t>(kNOMBRE)) << sCas;
  }
}

// Two engines one after the other in one process, as an application that
// unloads the engine and loads it again: the first's end ends the SQL
// library with it, and the second's filters read their names through the
// second's utility object, not through the first's, gone with its engine.
TEST_F(HFilterMoteur, ASecondEngineAfterTheFirstsEndFiltersThroughItsOwnUtilityObject) {
  std::vector<int> tabAttendus;
  for (int i = 1; i <= kNOMBRE; ++i)
    if (stLigne(i).b > 5 && stLigne(i).b < 12) tabAttendus.push_back(i);
  for (int nMoteur = 1; nMoteur <= 3; ++nMoteur) {
    SCOPED_TRACE(testing::Message() << "engine " << nMoteur);
    if (nMoteur > 1) ASSERT_NO_FATAL_FAILURE(Demarre());
    IQBContextExtended* pi = m_pclMoteur->pi();
    wchar_t* pszCle = nullptr;
    ASSERT_TRUE(pi->bHFiltreConditionEx(&pszCle, L"T", L"b > 5 AND b < 12", 0)) << sErreur();
    ASSERT_NE(pszCle, nullptr);
    const std::wstring sCle = pszCle;
    pi->FreeMemory(pszCle);
    EXPECT_EQ(sCle, L"b");
    std::vector<int> tabLus = Parcours(sCle.c_str(), false);
    std::sort(tabLus.begin(), tabLus.end());
    EXPECT_EQ(tabLus, tabAttendus);
    ASSERT_TRUE(pi->bHDesactiveFiltre(L"T", sCle.c_str()));
  }
}

// A key with its bounds and a condition: the records between the bounds
// (both kept) that the condition keeps, on an ascending key and on a
// descending one, the condition on the key itself (its ranges met with the
// bounds) or on other items; switched off, every record; on again, the
// same records.
class HFilterMoteurBornes : public HFilterMoteur {};

TEST_F(HFilterMoteurBornes, AKeysBoundsAndAConditionBrowseTheRowsOfBoth) {
  struct {
    const wchar_t* pszCle;
    int nMin, nMax;
    const wchar_t* pszCondition;
    std::function<bool(const STLigne&)> fnGarde;
  } tab[] = {
      {L"b", 5, 12, L"", [](const STLigne&) { return true; }},
      {L"b", 5, 12, L"b > 8", [](const STLigne& st) { return st.b > 8; }},
      {L"b", 5, 12, L"b < 8 OR b > 10", [](const STLigne& st) { return st.b < 8 || st.b > 10; }},
      {L"b", 5, 12, L"b IN (3, 5, 9, 12, 20)", [](const STLigne& st) { return st.b == 5 || st.b == 9 || st.b == 12; }},
      {L"b", 5, 12, L"c = 1", [](const STLigne& st) { return st.c == 1; }},
      {L"b", 5, 12, L"b > 20", [](const STLigne&) { return false; }},
      {L"d", 30, 10, L"d > 20", [](const STLigne& st) { return st.d > 20; }},
      {L"d", 30, 10, L"d < 20", [](const STLigne& st) { return st.d < 20; }},
      {L"d", 30, 10, L"d >= 15 AND d <= 35", [](const STLigne& st) { return st.d >= 15; }},
      {L"d", 30, 10, L"d < 14 OR d > 27", [](const STLigne& st) { return st.d < 14 || st.d > 27; }},
      {L"d", 30, 10, L"d IN (3, 10, 22, 30, 33)", [](const STLigne& st) { return st.d == 10 || st.d == 22 || st.d == 30; }},
      {L"d", 30, 10, L"d NOT IN (12, 20)", [](const STLigne& st) { return st.d != 12 && st.d != 20; }},
      {L"d", 30, 10, L"a > 60", [](const STLigne& st) { return st.a > 60; }},
      {L"d", 30, 10, L"d > 31", [](const STLigne&) { return false; }},
      // From the lesser to the greater on a descending key: nothing.
      {L"d", 10, 30, L"a > 60", [](const STLigne&) { return false; }},
  };
  IQBContextExtended* pi = m_pclMoteur->pi();
  for (const auto& st : tab) {
    const std::string sCas = std::string(st.pszCle, st.pszCle + wcslen(st.pszCle)) + " " + std::to_string(st.nMin) +
                             ".." + std::to_string(st.nMax) + " " +
                             std::string(st.pszCondition, st.pszCondition + wcslen(st.pszCondition));
    std::vector<int> tabAttendus;
    for (int i = 1; i <= kNOMBRE; ++i) {
      const STLigne stL = stLigne(i);
      const int v = std::wstring(st.pszCle) == L"b" ? stL.b : stL.d;
      // A descending key's bounds come in its order: the first the greater.
      const bool bDans = std::wstring(st.pszCle) == L"b" ? v >= st.nMin && v <= st.nMax : v <= st.nMin && v >= st.nMax;
      if (bDans && st.fnGarde(stL)) tabAttendus.push_back(i);
    }
    const CAny clMin = AnyEntier32(st.nMin), clMax = AnyEntier32(st.nMax);
    wchar_t* pszCle = nullptr;
    ASSERT_TRUE(pi->bHFiltre(&pszCle, L"T", st.pszCle, &clMin, &clMax, st.pszCondition)) << sCas << " " << sErreur();
    ASSERT_NE(pszCle, nullptr) << sCas;
    const std::wstring sCle = pszCle;
    pi->FreeMemory(pszCle);
    for (const bool bArriere : {false, true}) {
      std::vector<int> tabLus = Parcours(sCle.c_str(), bArriere);
      std::sort(tabLus.begin(), tabLus.end());
      EXPECT_EQ(tabLus, tabAttendus) << sCas << (bArriere ? " backward" : " forward");
    }
    ASSERT_TRUE(pi->bHDesactiveFiltre(L"T", sCle.c_str())) << sCas;
    EXPECT_EQ(Parcours(L"a", false).size(), static_cast<std::size_t>(kNOMBRE)) << sCas;
    ASSERT_TRUE(pi->bHActiveFiltre(L"T", sCle.c_str())) << sCas;
    std::vector<int> tabLus = Parcours(sCle.c_str(), false);
    std::sort(tabLus.begin(), tabLus.end());
    EXPECT_EQ(tabLus, tabAttendus) << sCas << " on again";
    ASSERT_TRUE(pi->bHDesactiveFiltre(L"T", sCle.c_str())) << sCas;
  }
}

// The same over a Unicode text key, its bounds and records compared in the
// key's collation.
class HFilterMoteurUnicode : public HFilterMoteur {};

TEST_F(HFilterMoteurUnicode, AUnicodeKeysBoundsAndAConditionBrowseTheRowsOfBoth) {
  const std::wstring tabDans[] = {L"b", L"ba", L"c", L"ca"};
  struct {
    const wchar_t* pszCondition;
    std::function<bool(const STLigne&)> fnGarde;
  } tab[] = {
      {L"c = 1", [](const STLigne& st) { return st.c == 1; }},
      {L"u > 'b'", [](const STLigne& st) { return std::wstring(st.u) != L"b"; }},
      {L"u < 'c' OR a > 100", [](const STLigne& st) { return std::wstring(st.u) < L"c" || st.a > 100; }},
  };
  IQBContextExtended* pi = m_pclMoteur->pi();
  for (const auto& st : tab) {
    const std::string sCas(st.pszCondition, st.pszCondition + wcslen(st.pszCondition));
    std::vector<int> tabAttendus;
    for (int i = 1; i <= kNOMBRE; ++i) {
      const STLigne stL = stLigne(i);
      if (std::find(std::begin(tabDans), std::end(tabDans), stL.u) != std::end(tabDans) && st.fnGarde(stL))
        tabAttendus.push_back(i);
    }
    const CAny clMin = AnyTexte(L"b"), clMax = AnyTexte(L"ca");
    wchar_t* pszCle = nullptr;
    ASSERT_TRUE(pi->bHFiltre(&pszCle, L"T", L"u", &clMin, &clMax, st.pszCondition)) << sCas << " " << sErreur();
    ASSERT_NE(pszCle, nullptr) << sCas;
    const std::wstring sCle = pszCle;
    pi->FreeMemory(pszCle);
    for (const bool bArriere : {false, true}) {
      std::vector<int> tabLus = Parcours(sCle.c_str(), bArriere);
      std::sort(tabLus.begin(), tabLus.end());
      EXPECT_EQ(tabLus, tabAttendus) << sCas << (bArriere ? " backward" : " forward");
    }
    ASSERT_TRUE(pi->bHDesactiveFiltre(L"T", sCle.c_str())) << sCas;
  }
}


// A key's bounds alone, without a condition: the engine's own bounds on
// the key, read in both directions. A descending key's bounds come in its
// order (the first the greater), as with a condition: from the lesser to
// the greater, nothing.
class HFilterMoteurBornesSeules : public HFilterMoteur {};

TEST_F(HFilterMoteurBornesSeules, AKeysBoundsAloneBrowseTheRecordsBetweenThem) {
  struct {
    const wchar_t* pszCle;
    int nMin, nMax;
  } tab[] = {
      {L"b", 5, 12}, {L"b", 0, 22}, {L"b", 12, 5}, {L"b", 7, 7},   {L"a", 50, 60},
      {L"d", 30, 10}, {L"d", 36, 0}, {L"d", 20, 20}, {L"d", 10, 30}, {L"d", 40, 35},
  };
  IQBContextExtended* pi = m_pclMoteur->pi();
  for (const auto& st : tab) {
    const std::wstring sNom = st.pszCle;
    const std::string sCas =
        std::string(sNom.begin(), sNom.end()) + " " + std::to_string(st.nMin) + ".." + std::to_string(st.nMax);
    const bool bDescendante = sNom == L"d";
    std::vector<int> tabAttendus;
    for (int i = 1; i <= kNOMBRE; ++i) {
      const STLigne stL = stLigne(i);
      const int v = sNom == L"a" ? stL.a : sNom == L"b" ? stL.b : stL.d;
      if (bDescendante ? v <= st.nMin && v >= st.nMax : v >= st.nMin && v <= st.nMax) tabAttendus.push_back(i);
    }
    const CAny clMin = AnyEntier32(st.nMin), clMax = AnyEntier32(st.nMax);
    wchar_t* pszCle = nullptr;
    ASSERT_TRUE(pi->bHFiltre(&pszCle, L"T", st.pszCle, &clMin, &clMax, L"")) << sCas << " " << sErreur();
    ASSERT_NE(pszCle, nullptr) << sCas;
    EXPECT_EQ(std::wstring(pszCle), sNom) << sCas;
    pi->FreeMemory(pszCle);
    for (const bool bArriere : {false, true}) {
      std::vector<int> tabLus = Parcours(st.pszCle, bArriere);
      std::sort(tabLus.begin(), tabLus.end());
      EXPECT_EQ(tabLus, tabAttendus) << sCas << (bArriere ? " backward" : " forward");
    }
    ASSERT_TRUE(pi->bHDesactiveFiltre(L"T", st.pszCle)) << sCas;
    EXPECT_EQ(Parcours(L"a", false).size(), static_cast<std::size_t>(kNOMBRE)) << sCas;
  }
}

}  // namespace
}  // namespace vj::test
