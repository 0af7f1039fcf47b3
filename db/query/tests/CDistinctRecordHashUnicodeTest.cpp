// A distinct view of a linguistic Unicode item: its rows compare and hash
// through the item's collator, under the item's comparison options.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/files/tests/UnicodeReelTest.h"
#include "db/items/CItem.h"
#include "db/items/CRecordGeneric.h"
#include "db/query/CDistinctRecordHash.h"
#include "db/query/CSnapShot.h"
#include "db/table/CTableMemory.h"
#include "db/tables/CTableDesc.h"

namespace vj::test {

namespace {

// Builds a one-column memory table and a view over it, feeds the view texts and counts the rows
// that stay. pclVue must run first: it makes the table and the view that Ajoute and llActifs use.
// Ajoute writes into the view's current record and hands it to the distinct step, and llActifs
// asks the table for its count. The view is dropped before the hold on its table.
class DistinctUnicode : public UnicodeReel {
 protected:
  void TearDown() override {
    m_pclVue.reset();
    if (m_pclTable != nullptr) m_pclTable->dwReleaseQBManager(0);
    UnicodeReel::TearDown();
  }
  // A view whose one item U is a linguistic Unicode key with the options.
  CSnapShot* pclVue(u16 wOptions) {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = L"VUE";
    pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
    CItem* pclU = pclDesc->pclAddItem(new CItem(L"U", CItem::TYPE_UNICODE, 22));
    pclU->m_sCollation = L"fr\tFR";
    // The options go into the key's flags before SetComponent copies those flags to component 0;
    // set later, they would be missing from the component.
    pclU->m_wCle = static_cast<u16>(CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT | wOptions);
    pclU->m_bCle = true;
    pclU->m_nTailleCle = 22;
    pclU->SetComponent(0, pclU, pclU->m_wCle);
    pclDesc->ReComputeRecordSize();
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    m_pclTable = new CTableMemory(L"VUE", 3);
    m_pclTable->_AddRefQBManager(0);
    m_pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    auto* pcl = new CSnapShot(L"VUE", nullptr, nullptr, 0);
    pcl->vxConstructor(m_pclTable, 1);
    m_pclVue.reset(pcl);
    pcl->_vxInitDistinctRecord();
    return pcl;
  }
  // Adds the text as a distinct row.
  void Ajoute(const char16_t* psz) {
    CRecord* pcl = m_pclVue->vpclGetCurrentRecord();
    const CItem* pclU = m_pclTable->pclGetTableDesc()->pclGetItem(L"U");
    // The item is 22 bytes, so a text may have at most 11 UTF-16 units. Clearing them first keeps
    // the tail of a longer earlier text out of the comparison.
    std::memset((*pcl)[pclU->m_nOffset], 0, 22);
    std::memcpy((*pcl)[pclU->m_nOffset], psz, std::char_traits<char16_t>::length(psz) * 2);
    m_pclVue->__xAddDistinct();
  }
  i64 llActifs() const { return m_pclTable->xllHNbEnr(m_pclVue.get(), 0x01, 0); }

  CTableMemory* m_pclTable = nullptr;
  std::unique_ptr<CSnapShot> m_pclVue;
};

}  // namespace

TEST_F(DistinctUnicode, RowsTheCollatorFindsEqualUnderTheItemsOptionsAreOne) {
  const struct {
    // The fourth text repeats the first, so it adds nothing in any case. With case ignored, the
    // two accented texts merge and "ete" stays apart: 2 rows.
    const char* pszCas;
    u16 wOptions;
    i64 llAttendu;
  } tabCas[] = {
      {"case and accents count", 0, 3},
      {"case ignored", CItem::kCLE_IGNORE_CASSE, 2},
      {"case and accents ignored", CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_ACCENTS, 1},
  };
  for (const auto& c : tabCas) {
    // Each case needs a table with its own key flags, so the previous pair is released in
    // TearDown's order; on the first pass there is none.
    m_pclVue.reset();
    if (m_pclTable != nullptr) m_pclTable->dwReleaseQBManager(0);
    pclVue(c.wOptions);
    Ajoute(u"\u00e9t\u00e9");  // "été"
    Ajoute(u"\u00c9T\u00c9");  // "ÉTÉ"
    Ajoute(u"ete");
    Ajoute(u"\u00e9t\u00e9");
    EXPECT_EQ(llActifs(), c.llAttendu) << c.pszCas;
  }
}

}  // namespace vj::test
