// The filters of a table access on the key NOM of an indexed table: the
// filter items, activation and deactivation, the query-mode filter, the
// count's need of a browse and the statistics of a key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/items/CItemData.h"
#include "db/access/CFilterProperty.h"
#include "db/items/CLastItem.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"

namespace vj::test {

namespace {

// A table that keeps statistics of NOM alone and names NOM for every
// condition.
class CTableStatistiques : public CTableQB {
 public:
  using CTableQB::CTableQB;
  std::wstring xpzHFiltre(CDataAccess*, const wchar_t* pszCondition, int nOptions) override {
    m_sCondition = pszCondition;
    m_nOptions = nOptions;
    return L"NOM";
  }
  using CTableQB::xpzHFiltre;
  bool xbGetStatistic(CDataAccess*, CItemData* pclCle, i64* pnEnr, i64* pnDoublons, i64* pnIntervalle,
                      const void*, u32 nMin, const void*, u32 nMax, bool, bool, int) override {
    if (std::wstring(pclCle->pszGetName()) != L"NOM") return false;
    if (pnEnr != nullptr) *pnEnr = 3;
    if (pnDoublons != nullptr) *pnDoublons = 1;
    if (pnIntervalle != nullptr) *pnIntervalle = nMin + nMax;
    return true;
  }
  void xHStatCalcule(CDataAccess*, CItemData* pclCle, int) override {
    m_sCalcule = pclCle != nullptr ? pclCle->pszGetName() : L"*";
  }
  std::wstring m_sCondition;
  int m_nOptions = 0;
  std::wstring m_sCalcule;
};

class TableAccesFiltre : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    CTableDesc* pcl = pclDescriptionTest();
    pcl->dwAddRef();
    m_pclStats = new CTableStatistiques(W(L"client").c_str(), 1031, 1);
    Prepare(pcl, L"client", m_pclStats);
    for (const char* psz : {"MARTIN", "DUPONT", "DURAND"}) Ajoute(psz);
    m_pclNom = m_pclAcces->xpclGetItemData(L"NOM");
  }
  std::vector<u8> tabCle(const char* psz) const { return tabCleValeur(m_pclNom->pclGetItem(), psz, 2); }
  bool bFiltreActif(const wchar_t* psz) const {
    const CItemData* pcl = m_pclAcces->pclGetItemData(psz);
    return pcl->pclGetLastItem() != nullptr && pcl->pclGetLastItem()->bFilterActive();
  }
  template <typename F>
  static unsigned nErreur(F&& f) {
    try {
      f();
    } catch (const CXError& e) {
      return e.nGetUserErrorCode();
    }
    return 0;
  }
  CTableStatistiques* m_pclStats = nullptr;  // the fixture's table
  CItemData* m_pclNom = nullptr;
};

// Strings and dynamic values need the string allocator of a running
// library.
class TableAccesFiltreValeurs : public TableAccesFiltre {
 protected:
  // NOM holds ANSI texts, as a completed description says.
  void SetUp() override {
    TableAccesFiltre::SetUp();
    m_pclNom->pclGetItem()->m_wTypeKL = 19;
  }
  // A value of NOM's own type.
  CAny clNom(const char* psz) {
    CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
    const CItem* pclItem = m_pclNom->pclGetItem();
    pcl->vxSetItemValue(pclItem, 0, psz, static_cast<u32>(std::strlen(psz)), 0);
    CAny cl;
    pcl->GetItemValue(&cl, pclItem, 0, 0);
    return cl;
  }
  CFakeStrMemAlloc m_alloc;
  CInstalleStrMemAlloc m_installe{&m_alloc};
};

}  // namespace

TEST_F(TableAccesFiltre, BoundsWithoutConditionSetTheKeysRangeAndMakeItTheFilterItem) {
  EXPECT_FALSE(m_pclAcces->bNbEnrNeedParse(nullptr));
  EXPECT_EQ(m_pclAcces->xpzHFiltre(L"NOM", "DA", 2, true, "DZ", 2, false, L"", 0), L"NOM");
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), m_pclNom);
  EXPECT_EQ(m_pclAcces->pclGetFilterItem2(), m_pclNom);
  ASSERT_TRUE(bFiltreActif(L"NOM"));
  const CLastItem* pclEtat = m_pclNom->pclGetLastItem();
  // The bounds in the key's form, as long as given.
  std::vector<u8> tabDebut = tabCle("DA");
  tabDebut.resize(2);
  std::vector<u8> tabFin = tabCle("DZ");
  tabFin.resize(2);
  EXPECT_EQ(pclEtat->tabGetStart(), tabDebut);
  EXPECT_TRUE(pclEtat->bStartInclusive());
  // An exclusive end moves down to an inclusive one.
  --tabFin[1];
  EXPECT_EQ(pclEtat->tabGetEnd(), tabFin);
  EXPECT_TRUE(pclEtat->bEndInclusive());
  EXPECT_TRUE(m_pclAcces->bNbEnrNeedParse(nullptr));
  EXPECT_TRUE(m_pclAcces->bNbEnrNeedParse(L"NOM"));
}

TEST_F(TableAccesFiltre, ANewFilterWithoutConditionReleasesTheFormerOne) {
  m_pclAcces->xpzHFiltre(L"NOM", "DA", 2, true, "DZ", 2, true, nullptr, 0);
  m_pclAcces->xHDesactiveFiltre(L"NOM");
  EXPECT_EQ(m_pclAcces->pclGetSavedFilterItem(), m_pclNom);
  m_pclAcces->xpzHFiltre(L"NOM", "M", 1, true, "N", 1, true, nullptr, 0);
  EXPECT_EQ(m_pclAcces->pclGetSavedFilterItem(), nullptr);
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), m_pclNom);
  EXPECT_TRUE(bFiltreActif(L"NOM"));
}

TEST_F(TableAccesFiltre, DeactivatingEveryKeyThenActivatingBringsTheFilterItemBack) {
  m_pclAcces->xpzHFiltre(L"NOM", "DA", 2, true, "DZ", 2, true, L"", 0);
  m_pclAcces->xHDesactiveFiltre(L"*");
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), nullptr);
  EXPECT_EQ(m_pclAcces->pclGetFilterItem2(), nullptr);
  EXPECT_FALSE(bFiltreActif(L"NOM"));
  EXPECT_FALSE(m_pclAcces->bNbEnrNeedParse(L"NOM"));
  m_pclAcces->xHActiveFiltre(L"*");
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), m_pclNom);
  EXPECT_EQ(m_pclAcces->pclGetSavedFilterItem(), nullptr);
  EXPECT_TRUE(bFiltreActif(L"NOM"));
  // One key alone, then released.
  m_pclAcces->xHDesactiveFiltre(L"NOM");
  EXPECT_FALSE(bFiltreActif(L"NOM"));
  m_pclAcces->xHActiveFiltre(L"NOM");
  EXPECT_TRUE(bFiltreActif(L"NOM"));
  m_pclAcces->xHDesactiveFiltre(nullptr);
  m_pclAcces->xHActiveFiltre(L"NOM");
  m_pclAcces->SetFilterItems(m_pclNom, m_pclNom);
  m_pclAcces->ReleaseFilter(false);
  EXPECT_FALSE(bFiltreActif(L"NOM"));
  EXPECT_EQ(m_pclAcces->pclGetFilterItem2(), nullptr);
}

TEST_F(TableAccesFiltre, ATableChosenKeyForAConditionBecomesTheFilterItem) {
  EXPECT_EQ(m_pclAcces->xpzHFiltre(L"NOM > 'D'", 0x40), L"NOM");
  EXPECT_EQ(m_pclStats->m_sCondition, L"NOM > 'D'");
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), m_pclNom);
  EXPECT_TRUE(bFiltreActif(L"NOM"));
  // In query mode without a query filter the key is browsed ascending.
  m_pclAcces->SetBrowseOrder(CDataAccess::kHORDRE_DESCENDANT);
  EXPECT_EQ(m_pclAcces->xpzQueryMode_HFiltre(L"NOM = 'X'"), L"NOM");
  EXPECT_EQ(m_pclStats->m_nOptions, 64);
  EXPECT_EQ(m_pclAcces->pclGetParseKey(), m_pclNom);
  EXPECT_EQ(m_pclAcces->eGetBrowseOrder(), CDataAccess::kHORDRE_ASCENDANT);
}

TEST_F(TableAccesFiltre, AQueryModeFilterOnAnItemThatIsNoKeyIs71027) {
  const CItemData* pclAutre = nullptr;
  for (u32 i = 0; i < m_pclAcces->nGetNumItemData(); ++i) {
    if (!m_pclAcces->pclGetNItemData(i)->bIsKey()) pclAutre = m_pclAcces->pclGetNItemData(i);
  }
  ASSERT_NE(pclAutre, nullptr);
  std::wstring sAutre = const_cast<CItemData*>(pclAutre)->pszGetName();
  unsigned nCode = 0;
  std::wstring sMessage;
  try {
    m_pclAcces->xpzQueryMode_HFiltre(sAutre.c_str(), "A", 1, true, "B", 1, true, nullptr, false, 16);
  } catch (const CXError& e) {
    nCode = e.nGetUserErrorCode();
  }
  EXPECT_EQ(nCode, 71027u);
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), nullptr);
  // On the key it filters and makes the key the parse key.
  EXPECT_EQ(m_pclAcces->xpzQueryMode_HFiltre(L"NOM", "D", 1, true, "E", 1, true, nullptr, false, 16), L"NOM");
  EXPECT_EQ(m_pclAcces->pclGetParseKey(), m_pclNom);
  EXPECT_TRUE(bFiltreActif(L"NOM"));
  m_pclAcces->xQueryMode_HDesactiveFiltre(L"NOM");
  EXPECT_FALSE(bFiltreActif(L"NOM"));
  m_pclAcces->xQueryMode_HActiveFiltre(L"NOM");
  EXPECT_TRUE(bFiltreActif(L"NOM"));
}

TEST_F(TableAccesFiltreValeurs, TheQuerysFilterDrivesTheQueryMode) {
  CFakeSQLFilter clFiltre;
  clFiltre.m_sCleChoisie = L"NOM";
  clFiltre.m_eOrdreChoisi = CDataAccess::kHORDRE_DESCENDANT;
  m_pclAcces->vxSetFilter(&clFiltre);
  // A condition alone: the filter chooses the key and its order.
  EXPECT_EQ(m_pclAcces->xpzQueryMode_HFiltre(L"NOM > 'D'"), L"NOM");
  ASSERT_EQ(clFiltre.m_tabInits.size(), 1u);
  EXPECT_EQ(clFiltre.m_tabInits[0].sCondition, L"NOM > 'D'");
  EXPECT_EQ(clFiltre.m_tabInits[0].nOptions, 64);
  EXPECT_FALSE(clFiltre.m_tabInits[0].bCle);
  EXPECT_TRUE(m_pclStats->m_sCondition.empty());  // the table is not asked
  EXPECT_EQ(m_pclAcces->pclGetParseKey(), m_pclNom);
  EXPECT_EQ(m_pclAcces->eGetBrowseOrder(), CDataAccess::kHORDRE_DESCENDANT);
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), m_pclNom);
  EXPECT_TRUE(bFiltreActif(L"NOM"));

  // Bounds as values, cast to the key's type; a missing maximum stays open.
  const CAny clMin = clNom("D");
  EXPECT_EQ(m_pclAcces->xpzQueryMode_HFiltre(L"NOM", &clMin, true, nullptr, false, CXYString<wchar_t>(L"C = 1"), 8,
                                             false),
            L"NOM");
  ASSERT_EQ(clFiltre.m_tabInits.size(), 2u);
  const CFakeSQLFilter::stInit& st = clFiltre.m_tabInits[1];
  EXPECT_EQ(st.sCle, L"NOM");
  EXPECT_TRUE(st.bMin);
  EXPECT_TRUE(st.bMinInclus);
  EXPECT_FALSE(st.bMax);
  EXPECT_EQ(st.sCondition, L"C = 1");
  EXPECT_EQ(st.nOptions, 8);
  EXPECT_FALSE(st.clMin.bEstNull());

  // The byte form gives the filter the bounds as values and keeps them as
  // a plain filter on the filter's key; it names no key.
  EXPECT_EQ(m_pclAcces->xpzQueryMode_HFiltre(L"NOM", "D", 1, true, "E", 1, true, nullptr, false, 16), L"");
  ASSERT_EQ(clFiltre.m_tabInits.size(), 3u);
  EXPECT_TRUE(clFiltre.m_tabInits[2].bMin);
  EXPECT_TRUE(clFiltre.m_tabInits[2].bMax);
  EXPECT_EQ(clFiltre.m_tabInits[2].nOptions, 64);
  EXPECT_TRUE(bFiltreActif(L"NOM"));
  EXPECT_EQ(m_pclAcces->piGetFilter(), &clFiltre);  // the query's filter stays
  m_pclAcces->xQueryMode_HDesactiveFiltre(L"NOM");
  ASSERT_EQ(clFiltre.m_tabBascules.size(), 1u);
  EXPECT_FALSE(clFiltre.m_tabBascules[0].second);

  // The engine's errors pass; any other failure is internal error 72329.
  clFiltre.m_nErreur = 71027;
  EXPECT_EQ(nErreur([&] {
              m_pclAcces->xpzQueryMode_HFiltre(L"NOM", &clMin, true, nullptr, false, CXYString<wchar_t>(L""), 0, false);
            }),
            71027u);
  clFiltre.m_nErreur = 0;
  clFiltre.m_bEchecEtranger = true;
  EXPECT_EQ(nErreur([&] {
              m_pclAcces->xpzQueryMode_HFiltre(L"NOM", &clMin, true, nullptr, false, CXYString<wchar_t>(L""), 0, false);
            }),
            72329u);
  EXPECT_EQ(nErreur([&] { m_pclAcces->xpzQueryMode_HFiltre(L"NOM", "D", 1, true, "E", 1, true, nullptr, false, 16); }),
            72329u);
  m_pclAcces->vxSetFilter(nullptr);
  EXPECT_EQ(clFiltre.m_nRef, 0);
}

// With the key-value flag the query's filter receives the bounds as the
// key's index holds them: binary values of the key's size.
TEST_F(TableAccesFiltreValeurs, TheKeyValueFlagGivesTheQuerysFilterKeyValues) {
  CFakeSQLFilter clFiltre(L"NOM");
  m_pclAcces->vxSetFilter(&clFiltre);
  const auto Octets = [](const CAny& cl) {
    unsigned long n = 0;
    EXPECT_LT(cl.pclGetKind()->nGetUtilDataSize(&n), 100);
    std::vector<u8> tab(n, 0);
    if (n != 0) EXPECT_LT(const_cast<CAny&>(cl).pclGetKind()->nFillUtilDataBuffer(tab.data()), 100);
    return tab;
  };
  // The key's form of each text, as the index compares it.
  const auto Debut = [](std::vector<u8> tab) {
    tab.resize(2);
    return tab;
  };
  const std::vector<u8> tabDA = Debut(tabCle("DA"));
  const std::vector<u8> tabDZ = Debut(tabCle("DZ"));
  ASSERT_NE(tabDA, std::vector<u8>({'D', 'A'}));
  const CAny clMin = clNom("DA");
  const CAny clMax = clNom("DZ");
  m_pclAcces->xpzQueryMode_HFiltre(L"NOM", &clMin, true, &clMax, false, CXYString<wchar_t>(L""), 0, true);
  m_pclAcces->xpzQueryMode_HFiltre(L"NOM", "DA", 2, true, "DZ", 2, true, nullptr, true, 16);
  // Without it, values of the key's type.
  m_pclAcces->xpzQueryMode_HFiltre(L"NOM", &clMin, true, &clMax, false, CXYString<wchar_t>(L""), 0, false);
  ASSERT_EQ(clFiltre.m_tabInits.size(), 3u);
  for (int i : {0, 1}) {
    const CFakeSQLFilter::stInit& st = clFiltre.m_tabInits[static_cast<std::size_t>(i)];
    EXPECT_EQ(st.clMin.nGetTypeCode(), 28) << i;
    EXPECT_EQ(Debut(Octets(st.clMin)), tabDA) << i;
    EXPECT_EQ(st.clMax.nGetTypeCode(), 28) << i;
    EXPECT_EQ(Debut(Octets(st.clMax)), tabDZ) << i;
  }
  EXPECT_EQ(clFiltre.m_tabInits[2].clMin.nGetTypeCode(), clMin.nGetTypeCode());
  m_pclAcces->vxSetFilter(nullptr);
}

// The byte form keeps on the filter's key the first interval of the
// filter's current range; an empty bound is open.
TEST_F(TableAccesFiltreValeurs, TheByteFormFiltersTheKeyOnTheFiltersFirstInterval) {
  CFakeSQLFilter clFiltre(L"NOM");
  m_pclAcces->vxSetFilter(&clFiltre);
  // The intervals hold the key's own values, as the SQL library gives
  // them (here as long as the text), which the range takes as they are.
  const auto Binaire = [&](const char* psz) {
    std::vector<u8> tab = tabCle(psz);
    tab.resize(std::strlen(psz));
    return AnyBinaire(CKLBIN(tab.data(), static_cast<int>(tab.size())));
  };
  std::vector<u8> tabMA = tabCle("MA");
  tabMA.resize(2);
  // The end of an ascending browse spans the whole key.
  std::vector<u8> tabMZ = tabCle("MZ");
  tabMZ.resize(2);
  tabMZ.resize(tabCle("MZ").size(), 0);
  clFiltre.m_tabIntervalles = {{CFakeSQLInterval(Binaire("MA"), true, Binaire("MZ"), true),
                                CFakeSQLInterval(Binaire("PA"), true, Binaire("PZ"), true)}};
  // The caller's bounds go to the filter alone.
  EXPECT_EQ(m_pclAcces->xpzQueryMode_HFiltre(L"NOM", "D", 1, true, "E", 1, true, nullptr, false, 16), L"");
  EXPECT_EQ(m_pclAcces->nGetCurrentBound(), 0u);
  ASSERT_TRUE(bFiltreActif(L"NOM"));
  const CLastItem* pclEtat = m_pclNom->pclGetLastItem();
  EXPECT_EQ(pclEtat->tabGetStart(), tabMA);
  EXPECT_EQ(pclEtat->tabGetEnd(), tabMZ);
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), m_pclNom);
  EXPECT_EQ(m_pclAcces->piGetFilter(), &clFiltre);
  // The browse keeps to it: MARTIN alone.
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, 1);
  EXPECT_TRUE(m_pclAcces->bGetHTrouve());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>((*m_pclAcces->vpclGetCurrentRecord())[0]), 6), "MARTIN");

  // An open maximum, exclusive minimum.
  clFiltre.m_tabIntervalles = {{CFakeSQLInterval(Binaire("DA"), false, CAny(), true)}};
  m_pclAcces->xpzQueryMode_HFiltre(L"NOM", "D", 1, true, nullptr, 0, true, nullptr, false, 16);
  pclEtat = m_pclNom->pclGetLastItem();
  EXPECT_TRUE(pclEtat->tabGetEnd().empty());
  EXPECT_FALSE(pclEtat->tabGetStart().empty());
  // The filter's failures foreign to the engine are 72329.
  clFiltre.m_bIntervallesEchouent = true;
  EXPECT_EQ(nErreur([&] { m_pclAcces->xpzQueryMode_HFiltre(L"NOM", "D", 1, true, "E", 1, true, nullptr, false, 16); }),
            72329u);
  clFiltre.m_bIntervallesEchouent = false;
  m_pclAcces->vxSetFilter(nullptr);
  EXPECT_EQ(clFiltre.m_nRef, 0);
}

TEST_F(TableAccesFiltreValeurs, ValueBoundsWithoutTheQuerysFilterFilterTheKey) {
  const CAny clMin = clNom("DA");
  const CAny clMax = clNom("DZ");
  m_pclAcces->SetBrowseOrder(CDataAccess::kHORDRE_DESCENDANT);
  EXPECT_EQ(m_pclAcces->xpzQueryMode_HFiltre(L"NOM", &clMin, true, &clMax, true, CXYString<wchar_t>(L""), 0, false),
            L"NOM");
  EXPECT_EQ(m_pclAcces->pclGetParseKey(), m_pclNom);
  EXPECT_EQ(m_pclAcces->eGetBrowseOrder(), CDataAccess::kHORDRE_ASCENDANT);
  ASSERT_TRUE(bFiltreActif(L"NOM"));
  const std::vector<u8> tabDebut = tabCle("DA");
  const std::vector<u8>& tabEtat = m_pclNom->pclGetLastItem()->tabGetStart();
  ASSERT_GE(tabEtat.size(), 2u);
  EXPECT_EQ(std::vector<u8>(tabEtat.begin(), tabEtat.begin() + 2), std::vector<u8>(tabDebut.begin(), tabDebut.begin() + 2));
  // Browsing finds DUPONT and DURAND, not MARTIN.
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 0, CTableAccess::kOPT_LIRE);
  int nLus = 0;
  while (!m_pclAcces->bGetHEnDehors() && nLus < 5) {
    ++nLus;
    EXPECT_EQ((*m_pclAcces->vpclGetCurrentRecord())[0][0], 'D');
    m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 0, CTableAccess::kOPT_LIRE);
  }
  EXPECT_EQ(nLus, 2);
  // Not a key: 71027.
  EXPECT_EQ(nErreur([&] {
              m_pclAcces->xpzQueryMode_HFiltre(L"VALEUR", &clMin, true, nullptr, false, CXYString<wchar_t>(L""), 0,
                                               false);
            }),
            71027u);
}

TEST_F(TableAccesFiltreValeurs, TheFilterPropertyKeepsTheFilterAsGiven) {
  const auto pclPropriete = [&] { return dynamic_cast<const CFilterProperty*>(m_pclAcces->pclGetFilterProperty()); };
  EXPECT_EQ(m_pclAcces->pclGetFilterProperty(), nullptr);
  // A condition alone: no bounds, the condition and its option.
  m_pclAcces->xpzHFiltre(L"NOM > 'D'", 0x40);
  ASSERT_NE(pclPropriete(), nullptr);
  EXPECT_EQ(pclPropriete()->sGetKey(), L"NOM");
  EXPECT_EQ(pclPropriete()->sGetCondition(), L"NOM > 'D'");
  EXPECT_TRUE(pclPropriete()->bWithCondition());
  EXPECT_FALSE(pclPropriete()->stGetMin().bPresente);
  EXPECT_FALSE(pclPropriete()->stGetMax().bPresente);
  // Bounds as values: their bytes as given, each with its inclusion.
  const CAny clMin = AnyTexte(CXYString<char>("DA"));
  const CAny clMax = AnyTexte(CXYString<char>("DUR"));
  EXPECT_EQ(m_pclAcces->xpzHFiltre(L"NOM", &clMin, true, &clMax, false, CXYString<wchar_t>(L""), 0), L"NOM");
  ASSERT_NE(pclPropriete(), nullptr);
  EXPECT_EQ(pclPropriete()->stGetMin().tabOctets, (std::vector<u8>{'D', 'A'}));
  EXPECT_TRUE(pclPropriete()->stGetMin().bIncluse);
  EXPECT_EQ(pclPropriete()->stGetMax().tabOctets, (std::vector<u8>{'D', 'U', 'R'}));
  EXPECT_FALSE(pclPropriete()->stGetMax().bIncluse);
  EXPECT_FALSE(pclPropriete()->bWithCondition());
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), m_pclNom);
  ASSERT_TRUE(bFiltreActif(L"NOM"));
  // From DA up to DUR excluded: DUPONT, not DURAND.
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 0, CTableAccess::kOPT_LIRE);
  ASSERT_FALSE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(std::memcmp((*m_pclAcces->vpclGetCurrentRecord())[0], "DUPONT", 6), 0);
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 0, CTableAccess::kOPT_LIRE);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  // An open bound stays open.
  m_pclAcces->xpzHFiltre(L"NOM", nullptr, false, &clMax, true, CXYString<wchar_t>(L""), 0);
  EXPECT_FALSE(pclPropriete()->stGetMin().bPresente);
  EXPECT_TRUE(pclPropriete()->stGetMax().bPresente);
  // A copy for another context holds the same.
  CFilterProperty* pclCopie = pclPropriete()->vxpclCopyContext();
  EXPECT_EQ(pclCopie->stGetMax().tabOctets, pclPropriete()->stGetMax().tabOctets);
  pclCopie->dwRelease();
  m_pclAcces->ReleaseFilter(false);
  EXPECT_EQ(m_pclAcces->pclGetFilterProperty(), nullptr);
}

TEST_F(TableAccesFiltre, StatisticsTheTableDoesNotKeepAreMinusOne) {
  std::wstring sAutre;
  for (u32 i = 0; i < m_pclAcces->nGetNumItemData(); ++i) {
    if (std::wstring(m_pclAcces->pclGetNItemData(i)->pszGetName()) != L"NOM")
      sAutre = m_pclAcces->pclGetNItemData(i)->pszGetName();
  }
  EXPECT_EQ(m_pclAcces->xllHStatNbEnr(L"NOM"), 3);
  EXPECT_EQ(m_pclAcces->xllStatNbDDuplicates(L"NOM"), 1);
  // A size of -1 is the item's.
  EXPECT_EQ(m_pclAcces->xllHStatNbEnrIntervalle(L"NOM", "A", 1, "Z", -1), 11);
  EXPECT_EQ(m_pclAcces->xllHStatNbEnr(sAutre.c_str()), -1);
  EXPECT_EQ(m_pclAcces->xllHStatNbDoublon(sAutre.c_str()), -1);
  EXPECT_EQ(m_pclAcces->xllStatNbRecordRange(sAutre.c_str(), "A", 1, "Z", 1), -1);
  // Availability swallows every failure, an unknown key too.
  EXPECT_FALSE(m_pclAcces->bStatAvailable(L"INCONNU"));
  EXPECT_EQ(nErreur([&] { m_pclAcces->xllHStatNbEnr(L"INCONNU"); }), 71036u);
}

TEST_F(TableAccesFiltre, ComputingStatisticsNeedsAWritableMode) {
  m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE);
  m_pclAcces->SetOpenedAutomatically(true);
  unsigned nCode = 0;
  bool bInfo = false;
  try {
    m_pclAcces->__xHStatCalculeBloquant(L"NOM", 0);
  } catch (const CXError& e) {
    nCode = e.nGetUserErrorCode();
    bInfo = e.__bGetXInfo(1);
  }
  EXPECT_EQ(nCode, 72118u);
  EXPECT_TRUE(bInfo);
  EXPECT_EQ(m_pclStats->m_sCalcule, L"");
  m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  m_pclAcces->xHStatCalcule(L"*", 0, 0);
  EXPECT_EQ(m_pclStats->m_sCalcule, L"*");
  m_pclAcces->__xHStatCalculeBloquant(L"NOM", 0);
  EXPECT_EQ(m_pclStats->m_sCalcule, L"NOM");
}

TEST_F(TableAccesFiltre, ABrowseGoesAlongTheFilteredKeyWithinItsBoundsAndAFirstForgetsTheKeyNamed) {
  m_pclAcces->xpzHFiltre(L"NOM", "DA", 2, true, "DZ", 2, true, nullptr, 0);
  m_pclAcces->xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, 1);
  EXPECT_EQ(m_pclAcces->pclGetParseKey(), m_pclNom);
  EXPECT_EQ(m_pclAcces->pclGetFilterItem2(), nullptr);
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), m_pclNom);
  EXPECT_TRUE(bFiltreActif(L"NOM"));
  auto Nom = [&] {
    const u8* p = (*m_pclAcces->vpclGetCurrentRecord())[0];
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), 10));
  };
  EXPECT_EQ(Nom(), "DUPONT");
  m_pclAcces->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 1);
  EXPECT_EQ(Nom(), "DURAND");
  m_pclAcces->xHLitxxx(nullptr, CTable::PARSE_SUIVANT, 1, 1);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors()) << Nom();
  // In query mode a first browse forgets the filter item as well.
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, 1 | CTableAccess::kOPT_MODE_REQUETE);
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), nullptr);
}

}  // namespace vj::test
