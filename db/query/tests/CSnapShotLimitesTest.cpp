// The row limits of a view at the end of its fill: top, bottom, a count
// after an offset and a percentage, in the sort item's order or in the
// order of the adds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/items/CRecordGeneric.h"
#include "db/query/CDistinctRecordHash.h"
#include "db/query/CQuery.h"
#include "db/query/CSnapShot.h"
#include "db/table/tests/TableMemoireTest.h"

namespace vj::test {

namespace {

constexpr u32 kLIMITES_ROUTAGE = 8;  // one table leaf: one record number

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
    auto* pcl = new CSnapShot(L"VUE", nullptr, nullptr, 0);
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
      {"top 2 of 10 in sort order", 10, 1, 2, 0, false, true, {9, 10}},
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
