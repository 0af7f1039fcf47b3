// The context's filters over a real data file: the bounds built from lists
// of key components (the closing bytes of a text and a Unicode key, two
// lists split by an empty value, none before it), a filtered browse, a
// blank condition that opens nothing, a null bound, the new-filter mark and
// the filtered item, and a deactivation that the activation undoes.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CFilterProperty.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "util/errors/CXError.h"
#include "db/items/CRecord.h"
#include "db/items/QBMiscValeurs.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "include/STManipAUB.h"
#include "util/any/CAny.h"
#include "util/files/IXStream.h"
#include "util/strings/CXYString.h"

namespace vj::test {

namespace {

constexpr const char* kFILTRES_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30 cle=2\n"
    "rubrique Client Ville id=13 type=2 taille=20\n"
    "rubrique Client NomU id=14 type=39 taille=40 cle=2\n"
    "rubrique Client NomVille id=15 type=2 taille=50 cle=2 composantes=256,512\n"
    "rubrique Client VilleU id=16 type=39 taille=40\n"
    "rubrique Client NomVilleU id=17 type=2 taille=70 cle=2 composantes=256,1280\n";

// A text value as the text items take it.
CAny Texte(const char* psz) { return AnyTexte(CXYString<char>(psz)); }

std::vector<u8> Octets(const CAny& cl) {
  const void* p = nullptr;
  unsigned long n = 0;
  QBMISC_DonneesValeur(&cl, &p, &n);
  return p != nullptr ? std::vector<u8>(static_cast<const u8*>(p), static_cast<const u8*>(p) + n) : std::vector<u8>();
}

}  // namespace

class ContexteFiltres : public ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kFILTRES_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"a.vjd");
  }
  void TearDown() override { m_pclContexte.reset(); }
  // Records 1 to 4: (Alpha, Paris), (Beta, Lyon), (Beta, Nice), (Gamma, Paris).
  void Remplit() {
    try {
      __Remplit();
    } catch (const CXError& e) {
      const std::wstring s = e.pszGetUserMessage();
      FAIL() << e.nGetUserErrorCode() << " " << std::string(s.begin(), s.end());
    }
  }
  void __Remplit() {
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    const char* apszNom[] = {"Alpha", "Beta", "Beta", "Gamma"};
    const char* apszVille[] = {"Paris", "Lyon", "Nice", "Paris"};
    for (int i = 0; i < 4; ++i) {
      CAny clId = AnyEntier(9, static_cast<u64>(i + 1));
      CAny clNom = Texte(apszNom[i]);
      CAny clVille = Texte(apszVille[i]);
      pcl->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
      pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
      const std::string sNom = apszNom[i];
      CAny clNomU = AnyTexte(std::wstring(sNom.begin(), sNom.end()).c_str());
      pcl->xpclGetItemData(L"NomU")->xSetValue(nullptr, &clNomU, -1, 0);
      pcl->xpclGetItemData(L"Ville")->xSetValue(nullptr, &clVille, -1, 0);
      const std::string sVille = apszVille[i];
      CAny clVilleU = AnyTexte(std::wstring(sVille.begin(), sVille.end()).c_str());
      pcl->xpclGetItemData(L"VilleU")->xSetValue(nullptr, &clVilleU, -1, 0);
      pcl->vpclCastToTableAccess()->xHAjoute(0);
    }
  }
  const CFilterProperty* pclPropriete() {
    return static_cast<const CFilterProperty*>(ctx().xpclGetUserDataAccess(L"Client")->pclGetFilterProperty());
  }
  // The key the context builds from those components.
  std::vector<u8> Cle(const wchar_t* pszRubrique, const std::vector<CAny>& tab) {
    CAny cl;
    EXPECT_TRUE(ctx().bHConstruitValCleEx(&cl, L"Client", pszRubrique, static_cast<int>(tab.size()), tab.data(), 0))
        << nErreur();
    return Octets(cl);
  }
  // The identifiers a browse of the key visits.
  std::vector<i64> Parcours(const wchar_t* pszRubrique) {
    std::vector<i64> tab;
    for (bool b = ctx().bHLitPremier(L"Client", pszRubrique, 0); b; b = ctx().bHLitSuivant(L"Client", pszRubrique, 0)) {
      i64 n = 0;
      std::memcpy(&n, (*ctx().xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord())[0], sizeof n);
      tab.push_back(n);
    }
    return tab;
  }
  // The same browse from the last record back, given in key order.
  std::vector<i64> ParcoursArriere(const wchar_t* pszRubrique) {
    std::vector<i64> tab;
    for (bool b = ctx().bHLitDernier(L"Client", pszRubrique, 0); b;
         b = ctx().bHLitPrecedent(L"Client", pszRubrique, 0)) {
      i64 n = 0;
      std::memcpy(&n, (*ctx().xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord())[0], sizeof n);
      tab.insert(tab.begin(), n);
    }
    return tab;
  }
  std::string sMessage() {
    const std::wstring s = ctx().pclGetContextError()->pszGetUserMessage();
    return std::string(s.begin(), s.end());
  }
  std::wstring sSortie(wchar_t* psz) {
    std::wstring s = psz != nullptr ? psz : L"(none)";
    ctx().FreeMemory(psz);
    return s;
  }

  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

TEST_F(ContexteFiltres, KindZeroClosesATextKeyWithOneByteAndAUnicodeKeyWithFour) {
  Remplit();
  struct {
    const wchar_t* pszRubrique;
    std::size_t nFin;
  } const kCas[] = {{L"Nom", 1}, {L"NomU", 4}};
  for (const auto& c : kCas) {
    const CAny clBeta = std::wcscmp(c.pszRubrique, L"NomU") == 0 ? AnyTexte(L"Beta") : Texte("Beta");
    wchar_t* psz = nullptr;
    ASSERT_TRUE(ctx().bHFiltreEx(&psz, L"Client", c.pszRubrique, CContext::kFILTRE_EX_DEBUT, 1, &clBeta))
        << c.pszRubrique << " " << nErreurLevee() << " " << sMessage();
    EXPECT_EQ(sSortie(psz), c.pszRubrique);
    const CFilterProperty* pcl = pclPropriete();
    ASSERT_NE(pcl, nullptr);
    const std::vector<u8> tabCle = Cle(c.pszRubrique, {clBeta});
    ASSERT_FALSE(tabCle.empty());
    EXPECT_EQ(pcl->stGetMin().tabOctets, tabCle);
    std::vector<u8> tabFin = tabCle;
    tabFin.insert(tabFin.end(), c.nFin, 0xFF);
    EXPECT_EQ(pcl->stGetMax().tabOctets, tabFin) << c.pszRubrique;
    // The browse of the key keeps to the records the key begins with.
    EXPECT_EQ(Parcours(c.pszRubrique), (std::vector<i64>{2, 3})) << c.pszRubrique;
  }
}

TEST_F(ContexteFiltres, KindOneSplitsTheListsAtTheEmptyValueAndNoneBeforeItGivesNoBound) {
  Remplit();
  const CAny kVide;
  const std::vector<CAny> tab = {Texte("Beta"), Texte("Lyon"), kVide, Texte("Beta"), Texte("Nice")};
  wchar_t* psz = nullptr;
  ASSERT_TRUE(ctx().bHFiltreEx(&psz, L"Client", L"NomVille", CContext::kFILTRE_EX_INTERVALLE, 5, tab.data()))
      << nErreur();
  EXPECT_EQ(sSortie(psz), L"NomVille");
  EXPECT_EQ(pclPropriete()->stGetMin().tabOctets, Cle(L"NomVille", {Texte("Beta"), Texte("Lyon")}));
  EXPECT_EQ(pclPropriete()->stGetMax().tabOctets, Cle(L"NomVille", {Texte("Beta"), Texte("Nice")}));
  // Without an empty value the upper bound is the lower one.
  ASSERT_TRUE(ctx().bHFiltreEx(&psz, L"Client", L"NomVille", CContext::kFILTRE_EX_INTERVALLE, 2, tab.data()));
  ctx().FreeMemory(psz);
  EXPECT_EQ(pclPropriete()->stGetMax().tabOctets, pclPropriete()->stGetMin().tabOctets);
  // (empty, C): no bound at all.
  const std::vector<CAny> tabSansDebut = {kVide, Texte("Gamma")};
  ASSERT_TRUE(ctx().bHFiltreEx(&psz, L"Client", L"NomVille", CContext::kFILTRE_EX_INTERVALLE, 2, tabSansDebut.data()));
  ctx().FreeMemory(psz);
  EXPECT_FALSE(pclPropriete()->stGetMin().bPresente);
  EXPECT_FALSE(pclPropriete()->stGetMax().bPresente);
  EXPECT_EQ(Parcours(L"NomVille"), (std::vector<i64>{1, 2, 3, 4}));
}

TEST_F(ContexteFiltres, ABlankConditionSucceedsWithoutOpeningTheFile) {
  for (const wchar_t* pszCondition : {L"  ", L" \t ", L""}) {
    wchar_t* psz = reinterpret_cast<wchar_t*>(1);
    ASSERT_TRUE(ctx().bHFiltreCondition(&psz, L"Client", pszCondition));
    ASSERT_NE(psz, nullptr);
    EXPECT_EQ(sSortie(psz), L"");
    EXPECT_EQ(ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
    EXPECT_EQ(ctx().pclGetTableManager()->pclGetLastUsedDataAccess(), nullptr);
  }
}

TEST_F(ContexteFiltres, ANullBoundFailsWith72339BeforeAnyFilterIsSet) {
  Remplit();
  CAny clNull = Texte("Beta");
  clNull.SetNull(true);
  const CAny clMax = Texte("Gamma");
  wchar_t* psz = nullptr;
  EXPECT_FALSE(ctx().bHFiltre(&psz, L"Client", L"Nom", &clNull, &clMax, nullptr));
  EXPECT_EQ(nErreurLevee(), 72339u);
  ASSERT_NE(psz, nullptr);  // an allocated empty text
  EXPECT_EQ(sSortie(psz), L"");
  EXPECT_FALSE(ctx().bNewFilterOnTable(L"Client", true));
  EXPECT_EQ(pclPropriete(), nullptr);
  // A null maximum too.
  const CAny clMin = Texte("Beta");
  CAny clMaxNull = clMax;
  clMaxNull.SetNull(true);
  EXPECT_FALSE(ctx().bHFiltre(&psz, L"Client", L"Nom", &clMin, &clMaxNull, nullptr));
  EXPECT_EQ(nErreurLevee(), 72339u);
  ctx().FreeMemory(psz);
}

TEST_F(ContexteFiltres, DynamicAndRawBoundsFilterTheBrowseAndTheQuestionsFollow) {
  wchar_t* psz = nullptr;
  EXPECT_TRUE(ctx().bFilteredItem(L"Client", &psz));
  EXPECT_EQ(psz, nullptr);  // not open
  Remplit();
  const CAny clMin = Texte("Beta");
  const CAny clMax = Texte("Gamma");
  ASSERT_TRUE(ctx().bHFiltre(&psz, L"Client", L"Nom", &clMin, &clMax, nullptr)) << nErreur() << " " << nErreurLevee() << " " << sMessage();
  EXPECT_EQ(sSortie(psz), L"Nom");
  EXPECT_TRUE(ctx().bNewFilterOnTable(L"Client", true));
  EXPECT_FALSE(ctx().bNewFilterOnTable(L"Client", true));
  EXPECT_EQ(Parcours(L"Nom"), (std::vector<i64>{2, 3, 4}));
  ASSERT_TRUE(ctx().bFilteredItem(L"Client", &psz));
  EXPECT_EQ(sSortie(psz), L"Nom");
  // Off: every record, no filtered item; on again: the same filter.
  ASSERT_TRUE(ctx().bHDesactiveFiltre(L"Client", L"Nom"));
  EXPECT_EQ(Parcours(L"Nom"), (std::vector<i64>{1, 2, 3, 4}));
  ASSERT_TRUE(ctx().bFilteredItem(L"Client", &psz));
  EXPECT_EQ(psz, nullptr);
  ASSERT_TRUE(ctx().bHActiveFiltre(L"Client", L"Nom"));
  EXPECT_EQ(Parcours(L"Nom"), (std::vector<i64>{2, 3, 4}));
  // Raw bounds without a maximum: the minimum serves as both.
  const i64 n = 3;
  ASSERT_TRUE(ctx().bHFiltre(&psz, L"Client", L"IDClient", &n, sizeof n, nullptr, 0, L"")) << nErreur();
  EXPECT_EQ(sSortie(psz), L"IDClient");
  EXPECT_TRUE(ctx().bNewFilterOnTable(L"Client", false));
  EXPECT_EQ(Parcours(L"IDClient"), (std::vector<i64>{3}));
}

// A Unicode key's bounds as the language's texts (zero-terminated wide
// texts, the key item's own kind): the records between them, in the key's
// order; without a maximum, the minimum serves as both.
TEST_F(ContexteFiltres, AUnicodeKeysTextBoundsFilterTheRecordsBetweenThem) {
  Remplit();
  const auto Borne = [](const wchar_t* psz) {
    CAny cl;
    cl.__SetType(110);
    cl.pclGetKind()->SetValue(psz, static_cast<unsigned long>(std::wcslen(psz) * sizeof(wchar_t)));
    cl.SetFlags(0);
    return cl;
  };
  const struct {
    const wchar_t* pszMin;
    const wchar_t* pszMax;
    std::vector<i64> tabAttendus;
  } kCas[] = {{L"Beta", L"Betz", {2, 3}}, {L"Beta", nullptr, {2, 3}}, {L"A", L"Z", {1, 2, 3, 4}},
              {L"Alpha", L"Alpha", {1}}, {L"Gz", nullptr, {}}};
  for (const auto& c : kCas) {
    const CAny clMin = Borne(c.pszMin);
    const CAny clMax = Borne(c.pszMax != nullptr ? c.pszMax : L"");
    wchar_t* psz = nullptr;
    ASSERT_TRUE(ctx().bHFiltre(&psz, L"Client", L"NomU", &clMin, c.pszMax != nullptr ? &clMax : nullptr, nullptr))
        << sMessage();
    EXPECT_EQ(sSortie(psz), L"NomU");
    EXPECT_EQ(Parcours(L"NomU"), c.tabAttendus) << c.pszMin;
    ASSERT_TRUE(ctx().bHDesactiveFiltre(L"Client", L"NomU"));
  }
}

// A Unicode key's key value (its stored form, as the context builds it)
// filters and finds the records its text does through the language's
// road, whatever the text's case and accents; followed by the byte 0xFF
// it takes every text that starts with it; each bound keeps its own form
// when a text and a key value meet in one filter.
TEST_F(ContexteFiltres, AUnicodeKeysKeyValuesFilterAndFindAsItsTexts) {
  Remplit();
  const auto Texte110 = [](const wchar_t* psz) {
    CAny cl;
    cl.__SetType(110);
    cl.pclGetKind()->SetValue(psz, static_cast<unsigned long>(std::wcslen(psz) * sizeof(wchar_t)));
    cl.SetFlags(0);
    return cl;
  };
  const auto Binaire = [](const std::vector<u8>& tab) {
    CAny cl;
    cl.__SetType(28);
    cl.pclGetKind()->SetValue(tab.data(), static_cast<unsigned long>(tab.size()));
    cl.SetFlags(0);
    return cl;
  };
  const auto Filtre = [&](const CAny& clMin, const CAny* pclMax) {
    wchar_t* psz = nullptr;
    EXPECT_TRUE(ctx().bHFiltre(&psz, L"Client", L"NomU", &clMin, pclMax, nullptr)) << sMessage();
    EXPECT_EQ(sSortie(psz), L"NomU");
    std::vector<i64> tab = Parcours(L"NomU");
    EXPECT_TRUE(ctx().bHDesactiveFiltre(L"Client", L"NomU"));
    return tab;
  };
  // Known answers where the text's case and accents are the records' own;
  // where they are not, the key value answers as the language's text does
  // (the key's own folding).
  using Ids = std::optional<std::vector<i64>>;
  const struct {
    const wchar_t* psz;
    Ids tabEgaux;
    Ids tabDebut;
  } kCas[] = {
      {L"Beta", std::vector<i64>{2, 3}, std::vector<i64>{2, 3}},
      {L"Bet", std::nullopt, std::vector<i64>{2, 3}},
      {L"Alpha", std::vector<i64>{1}, std::vector<i64>{1}},
      {L"Gz", std::vector<i64>{}, std::vector<i64>{}},
      {L"beta", std::nullopt, std::nullopt},
      {L"BETA", std::nullopt, std::nullopt},
      {L"B\u00e9ta", std::nullopt, std::nullopt},
      {L"B\u00c9T", std::nullopt, std::nullopt},
  };
  for (const auto& c : kCas) {
    SCOPED_TRACE(std::string(c.psz, c.psz + std::wcslen(c.psz)));
    // The language's texts.
    const CAny clTexte = Texte110(c.psz);
    std::wstring sDebut = c.psz;
    sDebut += static_cast<wchar_t>(0xFFFF);
    const CAny clTexteFin = Texte110(sDebut.c_str());
    const std::vector<i64> tabEgaux = Filtre(clTexte, &clTexte);
    const std::vector<i64> tabDebut = Filtre(clTexte, &clTexteFin);
    if (c.tabEgaux) EXPECT_EQ(tabEgaux, *c.tabEgaux);
    if (c.tabDebut) EXPECT_EQ(tabDebut, *c.tabDebut);
    // The key value, alone (both bounds), as both, and closed by 0xFF.
    const std::vector<u8> tabCle = Cle(L"NomU", {clTexte});
    const CAny clCle = Binaire(tabCle);
    std::vector<u8> tabCleFin = tabCle;
    tabCleFin.push_back(0xFF);
    const CAny clCleFin = Binaire(tabCleFin);
    EXPECT_EQ(Filtre(clCle, nullptr), tabEgaux);
    EXPECT_EQ(Filtre(clCle, &clCle), tabEgaux);
    EXPECT_EQ(Filtre(clCle, &clCleFin), tabDebut);
    // A text and a key value side by side.
    EXPECT_EQ(Filtre(clTexte, &clCleFin), tabDebut);
    EXPECT_EQ(Filtre(clCle, &clTexteFin), tabDebut);
    // A search on the key value finds the record its text finds.
    const auto Trouve = [&](const CAny& cl) -> i64 {
      if (!ctx().bHLitRecherchePremier(L"Client", L"NomU", &cl, 0)) return 0;
      bool bTrouve = false;
      if (!ctx().bHTrouve(&bTrouve, L"Client") || !bTrouve) return 0;
      i64 n = 0;
      std::memcpy(&n, (*ctx().xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord())[0], sizeof n);
      return n;
    };
    const i64 nTexte = Trouve(clTexte);
    EXPECT_EQ(Trouve(clCle), nTexte) << sMessage();
    if (c.tabEgaux) EXPECT_EQ(nTexte, c.tabEgaux->empty() ? 0 : c.tabEgaux->front());
  }
}

}  // namespace vj::test

namespace vj::test {

// Filters on the identifier between two bounds against the brute-force
// answer: 40 records (the automatic identifiers 1 to 40), every pair of
// bounds of a grid (below, at, inside, above the identifiers, and the
// bounds crossed), browsed forward and back through the context.
TEST_F(ContexteFiltres, ARangeFilterBrowsesWhatABruteForceSelectionGives) {
  std::vector<i64> tabIds;
  for (i64 i = 1; i <= 40; ++i) tabIds.push_back(i);
  try {
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    for (const i64 nId : tabIds) {
      CAny clId = AnyEntier(9, static_cast<u64>(nId));
      CAny clNom = Texte("N");
      pcl->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
      pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
      pcl->vpclCastToTableAccess()->xHAjoute(0);
    }
  } catch (const CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  const std::vector<i64>& tabTries = tabIds;
  const i64 tabBornes[] = {0, 1, 2, 13, 20, 21, 39, 40, 41, 1000};
  wchar_t* psz = nullptr;
  for (const i64 nMin : tabBornes) {
    for (const i64 nMax : tabBornes) {
      SCOPED_TRACE(std::to_string(nMin) + ".." + std::to_string(nMax));
      std::vector<i64> tabAttendus;
      for (const i64 n : tabTries)
        if (n >= nMin && n <= nMax) tabAttendus.push_back(n);
      const CAny clMin = AnyEntier(9, static_cast<u64>(nMin));
      const CAny clMax = AnyEntier(9, static_cast<u64>(nMax));
      ASSERT_TRUE(ctx().bHFiltre(&psz, L"Client", L"IDClient", &clMin, &clMax, nullptr)) << nErreur();
      EXPECT_EQ(sSortie(psz), L"IDClient");
      EXPECT_EQ(Parcours(L"IDClient"), tabAttendus);
      EXPECT_EQ(ParcoursArriere(L"IDClient"), tabAttendus);
    }
  }
  ASSERT_TRUE(ctx().bHDesactiveFiltre(L"Client", L"IDClient"));
  EXPECT_EQ(Parcours(L"IDClient"), tabTries);
}

TEST_F(ContexteFiltres, TheAutomaticFiltersNeedATableOrAConnection) {
  EXPECT_FALSE(ctx().bHActiveFiltreAuto(nullptr, nullptr));
  EXPECT_EQ(nErreur(), 70180u);
  EXPECT_FALSE(ctx().bHDesactiveFiltreAuto(L"", L""));
  EXPECT_EQ(nErreur(), 70180u);
}

TEST_F(ContexteFiltres, An8BitConditionIsTakenAsTheLocaleGivesItAndABlankOneOpensNothing) {
  const CXYString<char> sBlanc("   ");
  STManipAUB st;
  st.pValeur = sBlanc.pszGet();
  st.nType = STManipAUB::kAnsi;
  wchar_t* psz = nullptr;
  EXPECT_TRUE(ctx().bHFiltreConditionAU(&psz, L"Client", st)) << nErreur();
  EXPECT_EQ(sSortie(psz), L"");
  EXPECT_EQ(ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
}

}  // namespace vj::test

namespace vj::test {

// The bounds fix the first component of a composite key and range over its
// second: the browse visits exactly the records whose key lies between them.
TEST_F(ContexteFiltres, ACompositeKeyFilterOverItsSecondComponentVisitsTheRecordsBetweenTheBounds) {
  Remplit();
  const CAny kVide;
  struct {
    std::vector<CAny> tab;
    std::vector<i64> tabAttendus;
  } const kCas[] = {
      {{Texte("Beta"), Texte("Lyon"), kVide, Texte("Beta"), Texte("Nice")}, {2, 3}},
      {{Texte("Beta"), Texte("Lyon"), kVide, Texte("Beta"), Texte("Lyon")}, {2}},
      {{Texte("Beta"), Texte("M"), kVide, Texte("Beta"), Texte("Z")}, {3}},
      {{Texte("Beta"), Texte(""), kVide, Texte("Beta"), Texte("Nice")}, {2, 3}},
      {{Texte("Alpha"), Texte("Paris"), kVide, Texte("Gamma"), Texte("Paris")}, {1, 2, 3, 4}},
      {{Texte("Beta"), Texte("Nice"), kVide, Texte("Beta"), Texte("Lyon")}, {}},
      {{Texte("Beta"), Texte(""), kVide, Texte("Beta"), Texte("")}, {}},
  };
  for (const auto& c : kCas) {
    wchar_t* psz = nullptr;
    ASSERT_TRUE(ctx().bHFiltreEx(&psz, L"Client", L"NomVille", CContext::kFILTRE_EX_INTERVALLE,
                                 static_cast<int>(c.tab.size()), c.tab.data()))
        << nErreur();
    ctx().FreeMemory(psz);
    EXPECT_EQ(Parcours(L"NomVille"), c.tabAttendus);
    EXPECT_EQ(ParcoursArriere(L"NomVille"), c.tabAttendus);
    // The same bounds over a Unicode second component.
    std::vector<CAny> tabU = c.tab;
    for (std::size_t i : {std::size_t{1}, std::size_t{4}}) {
      const void* p = nullptr;
      unsigned long n = 0;
      QBMISC_DonneesValeur(&c.tab[i], &p, &n);
      const std::string s(static_cast<const char*>(p), n);
      tabU[i] = AnyTexte(std::wstring(s.begin(), s.end()).c_str());
    }
    ASSERT_TRUE(ctx().bHFiltreEx(&psz, L"Client", L"NomVilleU", CContext::kFILTRE_EX_INTERVALLE,
                                 static_cast<int>(tabU.size()), tabU.data()))
        << nErreur();
    ctx().FreeMemory(psz);
    EXPECT_EQ(Parcours(L"NomVilleU"), c.tabAttendus);
    EXPECT_EQ(ParcoursArriere(L"NomVilleU"), c.tabAttendus);
  }
  // The key found by search is the one the filter's bounds hold.
  const std::vector<CAny> tabCle = {Texte("Beta"), Texte("Nice")};
  wchar_t* psz = nullptr;
  ASSERT_TRUE(ctx().bHFiltreEx(&psz, L"Client", L"NomVille", CContext::kFILTRE_EX_EXACT, 2, tabCle.data()));
  ctx().FreeMemory(psz);
  EXPECT_EQ(Parcours(L"NomVille"), (std::vector<i64>{3}));
  EXPECT_EQ(ParcoursArriere(L"NomVille"), (std::vector<i64>{3}));
  // Kind 0 on the first component alone.
  ASSERT_TRUE(ctx().bHFiltreEx(&psz, L"Client", L"NomVille", CContext::kFILTRE_EX_DEBUT, 1, tabCle.data()));
  ctx().FreeMemory(psz);
  EXPECT_EQ(Parcours(L"NomVille"), (std::vector<i64>{2, 3}));
  EXPECT_EQ(ParcoursArriere(L"NomVille"), (std::vector<i64>{2, 3}));
}

}  // namespace vj::test

namespace vj::test {

// A file declared from the description its data file holds (no analysis
// behind it): its simple keys carry no list of components, and the filters
// of component lists still bound them by the value given, as they do the
// same keys of the analysis.
TEST_F(ContexteFiltres, TheComponentListFiltersBoundASimpleKeyOfADeclaredFile) {
  Remplit();
  ASSERT_TRUE(ctx().bHFerme(L"Client")) << nErreur();
  const std::wstring sFichier = m_clDossier.W(L"client.fic");
  ASSERT_TRUE(ctx().bHDeclareExterne(sFichier.c_str(), L"X", nullptr)) << nErreur() << " " << sMessage();
  const CAny kVide;
  struct {
    const wchar_t* pszRubrique;
    int eGenre;
    std::vector<CAny> tab;
    std::vector<i64> tabAttendus;
  } const kCas[] = {
      {L"IDClient", CContext::kFILTRE_EX_EXACT, {AnyEntier(9, 3)}, {3}},
      {L"IDClient", CContext::kFILTRE_EX_INTERVALLE, {AnyEntier(9, 2), kVide, AnyEntier(9, 3)}, {2, 3}},
      {L"IDClient", CContext::kFILTRE_EX_DEBUT, {AnyEntier(9, 4)}, {4}},
      {L"Nom", CContext::kFILTRE_EX_EXACT, {Texte("Beta")}, {2, 3}},
      {L"Nom", CContext::kFILTRE_EX_DEBUT, {Texte("Be")}, {2, 3}},
      {L"Nom", CContext::kFILTRE_EX_INTERVALLE, {Texte("Alpha"), kVide, Texte("Beta")}, {1, 2, 3}},
      {L"Nom", CContext::kFILTRE_EX_INTERVALLE, {Texte("C"), kVide, Texte("Z")}, {4}},
  };
  for (const auto& c : kCas) {
    SCOPED_TRACE(std::string(c.pszRubrique, c.pszRubrique + std::wcslen(c.pszRubrique)) + " " +
                 std::to_string(c.eGenre));
    wchar_t* psz = nullptr;
    const bool b = ctx().bHFiltreEx(&psz, L"X", c.pszRubrique, c.eGenre, static_cast<unsigned>(c.tab.size()),
                                    c.tab.data());
    const std::wstring sSortieFiltre = sSortie(psz);
    EXPECT_TRUE(b) << nErreur() << " " << sMessage();
    if (!b) continue;
    EXPECT_EQ(sSortieFiltre, c.pszRubrique);
    std::vector<i64> tab;
    for (bool b = ctx().bHLitPremier(L"X", c.pszRubrique, 0); b; b = ctx().bHLitSuivant(L"X", c.pszRubrique, 0)) {
      i64 n = 0;
      std::memcpy(&n, (*ctx().xpclGetUserDataAccess(L"X")->vpclGetCurrentRecord())[0], sizeof n);
      tab.push_back(n);
    }
    EXPECT_EQ(tab, c.tabAttendus);
  }
}

}  // namespace vj::test
