// The row limits of a view at the end of its fill: top, bottom, a count
// after an offset and a percentage, in the sort item's order or in the
// order of the adds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/items/CRecordGeneric.h"
#include "db/query/CDistinctRecordHash.h"
#include "db/query/CQuery.h"
#include "db/query/CSnapShot.h"
#include "db/table/tests/TableMemoireTest.h"
#include "include/IGestionnaireXML.h"
#include "include/ILocalisation.h"
#include "include/INoeudXML.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeTelemetrie.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ShopComposanteXML.h"
#include "util/strings/CXYStringConversion.h"

namespace vj::test {

namespace {

constexpr u32 kLIMITES_ROUTAGE = 8;  // one table leaf: one record number

// A view whose source may be said to read in its sort item's order.
class CVueEssai final : public CSnapShot {
 public:
  using CSnapShot::CSnapShot;
  void SourceDansOrdreTri(bool b) { m_bSourceDansOrdreTri = b; }
};

// A view over the memory table of TableMemoire (NOM, N, R), its own table
// holding the same items behind the routing zone.
class VuesLimites : public TableMemoire {
 protected:
  void SetUp() override {
    TableMemoire::SetUp();
    gpclQBManager = &m_clManager;
  }
  void TearDown() override {
    m_pclVue.reset();
    if (m_pclTableVue != nullptr) m_pclTableVue->dwReleaseQBManager(0);
    if (m_pclSource != nullptr) m_pclSource->dwTMRelease();
    gpclQBManager = nullptr;
    TableMemoire::TearDown();
  }
  CSnapShot* pclVue() {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"VUE";
    pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
    for (const CItem* pcl : m_pclTable->pclGetTableDesc()->tabGetItems()) {
      CItem* pclCopie = pclDesc->pclAddItem(new CItem(pcl->pszGetName(), pcl->m_nType, pcl->m_nTaille));
      pclCopie->m_bCle = pcl->m_bCle;
      pclCopie->m_wCle = pcl->m_wCle;
      pclCopie->m_nTailleCle = pcl->m_nTailleCle;
      if (pcl->m_sNom == L"NOM") pclCopie->m_wCle |= m_wOptionsNom;
    }
    pclDesc->ReComputeRecordSize();
    for (CItem* pcl : pclDesc->tabGetItems()) pcl->m_nOffset += kLIMITES_ROUTAGE;
    pclDesc->SetDiskRecordSize(pclDesc->nGetDiskRecordSize() + kLIMITES_ROUTAGE);
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    m_pclTableVue = new CTableMemory(L"VUE", 3);
    m_pclTableVue->_AddRefQBManager(0);
    m_pclTableVue->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    auto* pcl = new CVueEssai(L"VUE", nullptr, m_pclContexte, 0);
    pcl->vxConstructor(m_pclTableVue, 1);
    m_pclVue.reset(pcl);
    pcl->SetFlag(CSnapShot::kF_REMPLIR_THREAD, false);
    m_pclSource = pclAcces();
    pcl->vSetSourceDataAccess(m_pclSource);
    pcl->xInitRouting();
    CQuery::s_SetRoutingOffset(m_pclSource, 0);
    m_pclSource->AddTMRef();  // the test's own
    return pcl;
  }
  // N of the view's active records, in record number order.
  std::vector<int> tabNVue() const {
    std::vector<int> tab;
    const u32 nOffset = m_pclTableVue->pclGetTableDesc()->pclGetItem(L"N")->m_nOffset;
    for (i64 n = 1; n <= m_pclTableVue->llGetRecordCount(); ++n) {
      const CRecordGeneric* pcl = m_pclTableVue->pclGetRecord(n);
      if (!pcl->bIsActive()) continue;
      int v = 0;
      std::memcpy(&v, (*pcl)[nOffset], 4);
      tab.push_back(v);
    }
    return tab;
  }

  CQBManager m_clManager;
  CContext* m_pclContexte = nullptr;  // the views' context (none unless a test gives one)
  u16 m_wOptionsNom = 0;  // comparison options of the view's NOM
  CTableMemory* m_pclTableVue = nullptr;
  std::unique_ptr<CSnapShot> m_pclVue;
  CDataAccess* m_pclSource = nullptr;
};

}  // namespace

TEST_F(VuesLimites, RowLimitsKeepTheRowsTheirOptionNames) {
  const struct {
    const char* pszCas;
    int nLignes;
    int eOption;
    u32 nNombre;
    u32 nDecalage;
    bool bPourcent;
    bool bTri;  // ordered by NOM descending, against the adds
    std::vector<int> tabAttendu;
  } tabCas[] = {
      {"top 5 of 3", 3, 1, 5, 0, false, false, {1, 2, 3}},
      {"top 3 of 10", 10, 1, 3, 0, false, false, {1, 2, 3}},
      {"bottom 2 of 10 in record order", 10, 2, 2, 0, false, false, {9, 10}},
      {"bottom 2 of 10 in sort order", 10, 2, 2, 0, false, true, {1, 2}},
      // The source reads on NOM: the two rows read straight from its end.
      {"top 2 of 10 in sort order", 10, 1, 2, 0, false, true, {10, 9}},
      {"5 after an offset of 2", 10, 3, 7, 2, false, false, {3, 4, 5, 6, 7}},
      {"5 after an offset of 2, other form", 10, 4, 7, 2, false, false, {3, 4, 5, 6, 7}},
      {"offset 2 of 4 rows, limit 7", 4, 3, 7, 2, false, false, {3, 4}},
      {"top 50 percent of 7", 7, 1, 50, 0, true, false, {1, 2, 3}},
      {"bottom 50 percent of 7", 7, 2, 50, 0, true, false, {5, 6, 7}},
      {"no limit", 4, 0, 1, 0, false, false, {1, 2, 3, 4}},
  };
  for (const auto& c : tabCas) {
    TearDown();
    SetUp();
    // The source is read on NOM, which rises with N.
    for (int i = 1; i <= c.nLignes; ++i) Ajoute(std::string(1, static_cast<char>('A' + i)).c_str(), i);
    CSnapShot* pcl = pclVue();
    pcl->SetPartOption(c.eOption);
    pcl->SetPartNumber(static_cast<int>(c.nNombre));
    pcl->SetPartOffset(static_cast<int>(c.nDecalage));
    pcl->SetPartPercent(c.bPourcent);
    if (c.bTri) {
      pcl->SetSortItem(pcl->pclGetItemData(L"NOM"));
      pcl->SetOrder(CDataAccess::kHORDRE_DESCENDANT);
    }
    try {
      pcl->__xFill(L"", 0);
    } catch (const CXError& e) {
      ADD_FAILURE() << c.pszCas << " " << e.nGetUserErrorCode();
    }
    EXPECT_EQ(tabNVue(), c.tabAttendu) << c.pszCas;
    EXPECT_EQ(pcl->xllHNbEnr(0, 1), static_cast<i64>(c.tabAttendu.size())) << c.pszCas;
  }
}

TEST_F(VuesLimites, OnlyALimitReadInTheSortOrderWithoutPercentageIsReadDirectly) {
  CSnapShot* pcl = pclVue();
  EXPECT_TRUE(pcl->__bTopBottomDirect());  // no limit
  EXPECT_TRUE(pcl->bDirectRead());
  pcl->SetPartOption(1);
  EXPECT_FALSE(pcl->__bTopBottomDirect());  // no sort item
  pcl->SetSortItem(pcl->pclGetItemData(L"NOM"));
  EXPECT_FALSE(pcl->__bTopBottomDirect());  // the source is not read in its order
  pcl->SetDistinctRecord(true);
  EXPECT_FALSE(pcl->bDirectRead());
}

// ---- Distinct rows.

TEST_F(VuesLimites, DistinctMergesRowsDifferingInCaseOnlyOnACaseInsensitiveItem) {
  for (const bool bSansCasse : {true, false}) {
    TearDown();
    SetUp();
    Ajoute("abc", 1);
    Ajoute("ABC", 1);
    Ajoute("abc", 2);
    Ajoute("abc", 1);
    m_wOptionsNom = bSansCasse ? CItem::kCLE_IGNORE_CASSE : 0;
    CSnapShot* pcl = pclVue();
    pcl->SetDistinctRecord(true);
    pcl->__xFill(L"", 0);
    // The source is read in its NOM key's order, where "abc" sorts before
    // "ABC" when the case counts.
    EXPECT_EQ(tabNVue(), bSansCasse ? (std::vector<int>{1, 2}) : (std::vector<int>{1, 2, 1})) << bSansCasse;
  }
}

TEST_F(VuesLimites, DistinctKeepsANullApartFromAnEmptyString) {
  Ajoute("", 1);
  Ajoute("", 1);
  CSnapShot* pcl = pclVue();
  pcl->SetDistinctRecord(true);
  pcl->__xFill(L"", 0);
  ASSERT_EQ(tabNVue(), (std::vector<int>{1}));
  CDistinctRecordHash* pclHash = pcl->pclGetDistinctRecordHash();
  ASSERT_NE(pclHash, nullptr);
  const CItem* pclNom = m_pclTableVue->pclGetTableDesc()->pclGetItem(L"NOM");
  std::unique_ptr<CRecord, void (*)(CRecord*)> pclCopie(m_pclTableVue->vxpclNewDefaultRecord(0),
                                                         [](CRecord* p) { p->vdwRelease(); });
  std::memcpy((*pclCopie)[0], (*m_pclTableVue->pclGetRecord(1))[0], pclCopie->nGetDataSize());
  u32 nHash = 0;
  i64 llNumero = -1;
  pclCopie->vItemValueDefined(pclNom, true, static_cast<u32>(-1));
  EXPECT_TRUE(pclHash->bDuplicate(pclCopie.get(), &nHash, &llNumero));
  EXPECT_EQ(llNumero, 1);
  pclCopie->vItemValueDefined(pclNom, false, static_cast<u32>(-1));
  EXPECT_FALSE(pclHash->bDuplicate(pclCopie.get(), &nHash, &llNumero));
}

TEST_F(VuesLimites, TheByteHashSumsWordsThenBytesAndSamplesMemosOver200Bytes) {
  const u8 tab[] = {1, 0, 0, 0, 2, 0, 0, 0, 7};
  EXPECT_EQ(CDistinctRecordHash::__dwHash(tab, 0, nullptr), 0u);
  EXPECT_EQ(CDistinctRecordHash::__dwHash(tab, 9, nullptr), 1u + 2u + 7u);
  EXPECT_EQ(CDistinctRecordHash::__dwHash(tab, 3, nullptr), 1u);
  // 400 bytes of a memo: the words at 0, 8, 16, ... below 396.
  std::vector<u8> tabMemo(400, 0);
  for (size_t o = 0; o < tabMemo.size(); o += 4) tabMemo[o] = 1;
  CItem clMemo(L"M", CItem::TYPE_MEMO_TEXTE, 8);
  EXPECT_EQ(CDistinctRecordHash::__dwHash(tabMemo.data(), 400, &clMemo), 50u);
  tabMemo[4] = 9;  // not sampled
  EXPECT_EQ(CDistinctRecordHash::__dwHash(tabMemo.data(), 400, &clMemo), 50u);
  CItem clTexte(L"T", CItem::TYPE_TEXTE, 8);
  EXPECT_EQ(CDistinctRecordHash::__dwHash(tabMemo.data(), 400, &clTexte), 100u + 8u);
}

}  // namespace vj::test

// ---- Explanation.

namespace vj::test {

namespace {

// The plan chain under a node, one line a plan node: its type, then its
// other children as name=text (a sort key as its items); the source's
// own plan ends the chain.
std::vector<std::string> tabPlans(INoeudXML* piNoeud) {
  std::vector<std::string> tab;
  piNoeud->vAddRef();
  for (INoeudXML* pi = piNoeud; pi != nullptr;) {
    INoeudXML* piSuivant = nullptr;
    for (int i = 0;; ++i) {
      INoeudXML* piFils = pi->vpiGetFils(i, INoeudXML::kELEMENT);
      if (piFils == nullptr) break;
      const std::string sNom = piFils->vpszGetNom();
      if (sNom == "plan") {
        std::string s = piFils->vpszGetAttribut("type");
        for (int j = 0;; ++j) {
          INoeudXML* piDetail = piFils->vpiGetFils(j, INoeudXML::kELEMENT);
          if (piDetail == nullptr) break;
          const std::string sDetail = piDetail->vpszGetNom();
          if (sDetail == "sort-key") {
            for (int k = 0;; ++k) {
              INoeudXML* piItem = piDetail->vpiGetFils(k, INoeudXML::kELEMENT);
              if (piItem == nullptr) break;
              s += " item=" + std::string(CWString_To_UTF8(piItem->sGetTexte()).pszGet());
              piItem->vRelease();
            }
          } else if (sDetail != "plan") {
            s += " " + sDetail + "=" + CWString_To_UTF8(piDetail->sGetTexte()).pszGet();
          }
          piDetail->vRelease();
        }
        tab.push_back(s);
        if (piSuivant == nullptr) piSuivant = piFils;
        else piFils->vRelease();
      } else {
        piFils->vRelease();
      }
    }
    pi->vRelease();
    pi = piSuivant;
  }
  return tab;
}

}  // namespace

TEST_F(VuesLimites, TheExplanationPutsEachStepOfTheViewAboveItsSource) {
  STStrMemAllocInstalle clAlloc;  // the nodes' texts
  CShopComposanteXML clShop;
  const struct {
    const char* pszCas;
    int eOption;
    u32 nNombre;
    u32 nDecalage;
    bool bPourcent;
    bool bTri;
    bool bDansOrdre;  // the source reads in the sort item's order
    bool bSansDoublons;
    std::vector<std::string> tabAttendu;
  } tabCas[] = {
      {"top 10 read in the source's order", 1, 10, 0, false, true, true, false,
       {"materialize", "limit type=top rows=10", "table"}},
      {"top 10 percent", 1, 10, 0, true, true, true, false,
       {"limit type=top rows=10 rows-percent=true", "materialize", "table"}},
      {"bottom 5 after an offset of 2", 2, 7, 2, false, false, false, false,
       {"limit type=bottom rows=5 offset=2", "materialize", "table"}},
      {"an offset above the number", 3, 2, 5, false, false, false, false,
       {"limit type=top rows=0 offset=5", "materialize", "table"}},
      {"a sort the source does not give, without duplicates", 0, 0, 0, false, true, false, true,
       {"distinct", "sort item=NOM", "materialize", "table"}},
      {"no limit, no sort", 0, 0, 0, false, false, false, false, {"materialize", "table"}},
  };
  for (const auto& c : tabCas) {
    TearDown();
    SetUp();
    INoeudXML* piRacine = clShop.piRacineExplication(&gstMyModuleInfo7);
    ASSERT_NE(piRacine, nullptr);
    auto* pcl = static_cast<CVueEssai*>(pclVue());
    pcl->SetPartOption(c.eOption);
    pcl->SetPartNumber(static_cast<int>(c.nNombre));
    pcl->SetPartOffset(static_cast<int>(c.nDecalage));
    pcl->SetPartPercent(c.bPourcent);
    if (c.bTri) pcl->SetSortItem(pcl->pclGetItemData(L"NOM"));
    pcl->SourceDansOrdreTri(c.bDansOrdre);
    pcl->SetFlag(CSnapShot::kF_SANS_DOUBLONS, c.bSansDoublons);
    pcl->vExplain(piRacine);
    EXPECT_EQ(tabPlans(piRacine), c.tabAttendu) << c.pszCas;
    piRacine->vRelease();
  }
}

// ---- Performance warnings.

namespace {

class CLocalisationEssai final : public ILocalisation {
 public:
  int vnGetVersionILocalisation() override { return 1; }
  void vRelease() override {
    if (--m_nReferences == 0) delete this;
  }
  void vAddRef() override { ++m_nReferences; }
  CLocalisationTraitement* vpclGetCLocalisationTraitement() override { return nullptr; }
  void vSerialise(CKLBIN&) override {}
  int m_nReferences = 1;
};

// A machine whose performance warnings are on or off, that keeps the
// warnings it is given (number, text, location).
class CVMPerformances final : public CVMSansEffet {
 public:
  bool AppelMacro_bWarningPerformance() override { return m_bVeut; }
  ILocalisation* piGetLocalisationCodeCourant() override { return new CLocalisationEssai(); }
  void SignaleWarningExecutionLocalisation(CXError* pcl, ILocalisation* pi) override {
    m_tabCodes.push_back(pcl->nGetUserErrorCode());
    m_tabTextes.push_back(pcl->pszGetUserMessage());
    m_bLocalisation = m_bLocalisation && pi != nullptr;
  }
  bool m_bVeut = true;
  bool m_bLocalisation = true;
  std::vector<unsigned> m_tabCodes;
  std::vector<std::wstring> m_tabTextes;
};

}  // namespace

TEST_F(VuesLimites, AtItsEndAViewWarnsOfManyRowsAndOfASlowFill) {
  const struct {
    int nLignes;
    u32 nDuree;
    std::vector<unsigned> tabAttendu;
    const wchar_t* pszNombre;  // the number the warning's text carries
  } tabCas[] = {
      {10000, 0, {}, nullptr},
      {10001, 0, {73708}, L"10000"},
      {100, 1000, {}, nullptr},
      {100, 1001, {}, nullptr},  // 10 ms a row
      {90, 1001, {73709}, L"11"},
      {0, 2000, {73710}, L"2000"},
  };
  for (const auto& c : tabCas) {
    TearDown();
    SetUp();
    CVMPerformances clVM;
    CContext clContexte(1);
    clContexte.SetVM(&clVM);
    m_pclContexte = &clContexte;
    CSnapShot* pcl = pclVue();
    ASSERT_NE(pcl->piGetLocation(), nullptr);
    for (int i = 0; i < c.nLignes; ++i) m_pclTableVue->xHAjoute(pcl, 0);
    // Every item read: only these warnings.
    for (u32 i = 0; i < pcl->nGetNumItemData(); ++i) {
      CAny clValeur;
      CXError clErreur(&gstMyModuleInfo7);
      pcl->xpclGetItemData(static_cast<int>(i))->bGetValue(&clValeur, 1, &clErreur);
    }
    pcl->SetDuration(c.nDuree);
    pcl->_vTerminate();
    EXPECT_EQ(clVM.m_tabCodes, c.tabAttendu) << c.nLignes << " " << c.nDuree;
    if (c.pszNombre != nullptr && !clVM.m_tabTextes.empty()) {
      EXPECT_NE(clVM.m_tabTextes[0].find(L"VUE"), std::wstring::npos);
      EXPECT_NE(clVM.m_tabTextes[0].find(c.pszNombre), std::wstring::npos) << clVM.m_tabTextes[0];
    }
    EXPECT_TRUE(clVM.m_bLocalisation);
    m_pclVue.reset();
    m_pclContexte = nullptr;
  }
}

TEST_F(VuesLimites, AtItsEndAViewNamesTheItemsTheApplicationNeverRead) {
  const struct {
    const char* pszCas;
    bool bRequete;
    bool bTri;           // ordered by NOM: NOM is never listed
    int nLignes;
    std::vector<const wchar_t*> tabLus;
    std::vector<unsigned> tabAttendu;
    const wchar_t* pszListe;
  } tabCas[] = {
      {"every item read", false, false, 1, {L"NOM", L"N", L"R"}, {}, nullptr},
      {"an empty view", false, false, 0, {}, {}, nullptr},
      {"one item unread", false, false, 1, {L"NOM", L"N"}, {73714}, L"R"},
      {"two items unread", false, false, 1, {L"NOM"}, {73715}, L"N,R"},
      {"two items unread, a query", true, false, 1, {L"NOM"}, {73703}, L"N,R"},
      {"one item unread, a query, NOM the sort item", true, true, 1, {L"N"}, {73702}, L"R"},
  };
  for (const auto& c : tabCas) {
    TearDown();
    SetUp();
    CVMPerformances clVM;
    CContext clContexte(1);
    clContexte.SetVM(&clVM);
    m_pclContexte = &clContexte;
    CSnapShot* pcl = pclVue();
    if (c.bRequete) pcl->SetQueryMode();
    if (c.bTri) pcl->SetSortItem(pcl->pclGetItemData(L"NOM"));
    for (int i = 0; i < c.nLignes; ++i) m_pclTableVue->xHAjoute(pcl, 0);
    for (const wchar_t* psz : c.tabLus) {
      CAny clValeur;
      CXError clErreur(&gstMyModuleInfo7);
      pcl->pclGetItemData(psz)->bGetValue(&clValeur, 1, &clErreur);
    }
    pcl->_vTerminate();
    EXPECT_EQ(clVM.m_tabCodes, c.tabAttendu) << c.pszCas;
    if (c.pszListe != nullptr && !clVM.m_tabTextes.empty())
      EXPECT_NE(clVM.m_tabTextes[0].find(std::wstring(L" ") + c.pszListe + L","), std::wstring::npos)
          << c.pszCas << " " << std::string(CWString_To_UTF8(CXYString<wchar_t>(clVM.m_tabTextes[0].c_str())).pszGet());
    m_pclVue.reset();
    m_pclContexte = nullptr;
  }
  // Warnings off: the view asks the machine for no location.
  TearDown();
  SetUp();
  CVMPerformances clVM;
  clVM.m_bVeut = false;
  CContext clContexte(1);
  clContexte.SetVM(&clVM);
  m_pclContexte = &clContexte;
  CSnapShot* pcl = pclVue();
  EXPECT_EQ(pcl->piGetLocation(), nullptr);
  m_pclTableVue->xHAjoute(pcl, 0);
  pcl->_vTerminate();
  EXPECT_TRUE(clVM.m_tabCodes.empty());
  m_pclVue.reset();
  m_pclContexte = nullptr;
}

}  // namespace vj::test

namespace vj::test {

namespace {

// A machine that hands out a telemetry object for each query name asked.
class CVMTelemetrie final : public CVMSansEffet {
 public:
  ITelemetrie* vpiGetTelemetrieRequete(const wchar_t* psz) override {
    m_tabNoms.emplace_back(psz != nullptr ? psz : L"");
    return m_pi;
  }
  ITelemetrie* m_pi = nullptr;
  std::vector<std::wstring> m_tabNoms;
};

}  // namespace

// The view asks the machine for the telemetry object of its name, tells
// it the active records and the duration at the end of each fill, and
// gives it back when replaced and at its end.
TEST_F(VuesLimites, AViewTellsItsTelemetryTheActiveRecordsAndTheDurationOfEachFill) {
  CFakeTelemetrie clTelemetrie;
  CVMTelemetrie clVM;
  clVM.m_pi = &clTelemetrie;
  CContext clContexte(1);
  clContexte.SetVM(&clVM);
  m_pclContexte = &clContexte;
  for (int i = 1; i <= 4; ++i) Ajoute(std::string(1, static_cast<char>('A' + i)).c_str(), i);
  CSnapShot* pcl = pclVue();
  EXPECT_EQ(pcl->vpiGetTelemetry(), nullptr);
  pcl->__xFill(L"", 0);  // none yet: nothing told
  pcl->vInitTelemetry();
  EXPECT_EQ(pcl->vpiGetTelemetry(), &clTelemetrie);
  EXPECT_EQ(clVM.m_tabNoms, (std::vector<std::wstring>{L"VUE"}));
  pcl->xHEffaceVue();
  pcl->__xFill(L"", 0);
  ASSERT_EQ(clTelemetrie.m_tabMesures.size(), 1u);
  EXPECT_EQ(clTelemetrie.m_tabMesures[0].first, 4);
  pcl->SetDuration(1234);
  ASSERT_EQ(clTelemetrie.m_tabMesures.size(), 2u);
  EXPECT_EQ(clTelemetrie.m_tabMesures[1], (std::pair<long long, unsigned int>{4, 1234}));
  pcl->vInitTelemetry();  // the former one given back
  EXPECT_EQ(clTelemetrie.m_nReleases, 1);
  m_pclVue.reset();
  EXPECT_EQ(clTelemetrie.m_nReleases, 2);
  m_pclContexte = nullptr;
}

}  // namespace vj::test
