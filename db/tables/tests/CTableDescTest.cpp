// The table description: the data file's section of enumeration and
// combination types, byte for byte, its errors, and what the description
// derives from its items.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "db/tables/CTableDesc.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// A table of a text, an enumeration (engine type 42), an integer and a
// combination (engine type 43).
CTableDesc* pclDescEnumCombi() {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
  pcl->pclAddItem(new CItem(L"ETAT", CItem::TYPE_ENUMERATION, 4))->m_nTypeAnalyse = CItem::QBTYPE_ENUMERATION;
  pcl->pclAddItem(new CItem(L"N", 4, 4));
  pcl->pclAddItem(new CItem(L"DROITS", CItem::TYPE_COMBINAISON, 4))->m_nTypeAnalyse = CItem::QBTYPE_COMBINAISON;
  return pcl;
}

// The machine's saved block as the description keeps it: its own length
// (12), then 8 bytes of its own.
const std::vector<u8> kBLOC = {0x0C, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

std::vector<u8> tabSection(const CTableDesc* pcl) {
  CVJBuffer cl(CVJBuffer::BUFFER_PACK_AUCUN, 0, 64);
  pcl->SerialiseEnumerationCombinationTypeFIC(&cl);
  return std::vector<u8>(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
}

unsigned int nErreurLecture(CTableDesc* pcl, const std::vector<u8>& tab, u64* pnCurseur = nullptr) {
  CVJBuffer cl(CVJBuffer::BUFFER_PACK_AUCUN, 0, 64);
  cl.Set(tab.data(), static_cast<unsigned long>(tab.size()));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  try {
    pcl->DeserialiseEnumerationCombinationTypeFIC(&cl);
  } catch (const CXError& clErreur) {
    return clErreur.nGetUserErrorCode();
  }
  if (pnCurseur != nullptr) *pnCurseur = cl.dwGetOffset();
  return 0;
}

TEST(TableDescEnumerations, SectionBytesAndRoundTrip) {
  CTableDesc* pcl = pclDescEnumCombi();
  pcl->m_tabTypesEnumCombi = kBLOC;
  pcl->m_tabIndicesEnumCombi = {1, 0};
  const std::vector<u8> tab = tabSection(pcl);
  // Length 24 (itself, the block, two indexes): the enumeration's type is 1,
  // the combination's 0.
  EXPECT_EQ(test::Hex(tab.data(), tab.size(), ""), "18000000" "0C000000" "0102030405060708" "01000000" "00000000");
  CTableDesc* pclRelu = pclDescEnumCombi();
  u64 nCurseur = 0;
  EXPECT_EQ(nErreurLecture(pclRelu, tab, &nCurseur), 0u);
  EXPECT_EQ(nCurseur, tab.size());
  EXPECT_EQ(pclRelu->m_tabTypesEnumCombi, kBLOC);
  EXPECT_EQ(pclRelu->m_tabIndicesEnumCombi, (std::vector<u32>{1, 0}));
  pclRelu->dwRelease();
  pcl->dwRelease();
}

TEST(TableDescEnumerations, EmptyWithoutEnumerationNorCombination) {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
  const std::vector<u8> tab = tabSection(pcl);
  EXPECT_EQ(test::Hex(tab.data(), tab.size(), ""), "04000000");
  // A section with content over a table without such items is passed whole.
  u64 nCurseur = 0;
  EXPECT_EQ(nErreurLecture(pcl, {0x0C, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9}, &nCurseur), 0u);
  EXPECT_EQ(nCurseur, 12u);
  EXPECT_TRUE(pcl->m_tabTypesEnumCombi.empty());
  pcl->dwRelease();
}

TEST(TableDescEnumerations, AnItemWithoutItsTypeIsNotWritten) {
  CTableDesc* pcl = pclDescEnumCombi();
  try {
    tabSection(pcl);
    ADD_FAILURE() << "written without the types";
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 71050u);
    EXPECT_NE(std::wstring(cl.pszGetDebugMessage()).find(L"=13.61"), std::wstring::npos);
  }
  // The block, but one index for two items: the combination lacks its type.
  pcl->m_tabTypesEnumCombi = kBLOC;
  pcl->m_tabIndicesEnumCombi = {0};
  try {
    tabSection(pcl);
    ADD_FAILURE() << "written without the combination's type";
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 71050u);
    EXPECT_NE(std::wstring(cl.pszGetDebugMessage()).find(L"=13.62"), std::wstring::npos);
  }
  pcl->dwRelease();
}

TEST(TableDescEnumerations, DamagedSectionsAreRefused) {
  const struct {
    const char* pszCas;
    std::vector<u8> tab;
  } cas[] = {
      {"length below its own", {3, 0, 0, 0}},
      {"length past the block", {0x20, 0, 0, 0, 0x0C, 0, 0, 0}},
      {"no room for the block's length", {6, 0, 0, 0, 1, 2}},
      {"block past the section", {0x0C, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0}},
      {"block's length below its own", {0x10, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"one index for two items", {0x14, 0, 0, 0, 0x0C, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}},
  };
  for (const auto& c : cas) {
    CTableDesc* pcl = pclDescEnumCombi();
    EXPECT_EQ(nErreurLecture(pcl, c.tab), 70404u) << c.pszCas;
    pcl->dwRelease();
  }
}

TEST(TableDescReferences, TheDescriptionLivesUntilBothCountsEnd) {
  auto* pcl = new CTableDesc();
  pcl->AddRef();
  EXPECT_EQ(pcl->ExternalAddRef(), 1u);
  EXPECT_EQ(pcl->ExternalAddRef(), 2u);
  EXPECT_EQ(pcl->dwRelease(), 2u);  // the external holders keep it
  EXPECT_EQ(pcl->nExternalRelease(), 1u);
  EXPECT_EQ(pcl->dwGetRefCount(), 1u);
  EXPECT_EQ(pcl->nExternalRelease(), 0u);  // ended (the sanitizer sees a leak otherwise)
  auto* pclSeul = new CTableDesc();
  pclSeul->AddRef();
  EXPECT_EQ(pclSeul->nExternalRelease(), 0u);  // none held: nothing released
  EXPECT_EQ(pclSeul->dwGetRefCount(), 1u);
  pclSeul->dwRelease();
}

// Descriptions made and ended one after the other on a thread, as a
// statement's own are: each holds its own items, keys and memos alone, in
// their order, whichever description ended before it; its item list is
// the room the last one ended gave back while it fits (not after one whose
// list passed 64 items, nor after one of none, nor one of another
// thread's).
TEST(TableDescListes, EachDescriptionMadeAfterAnotherEndedHoldsItsOwnItemsKeysAndMemos) {
  // A key at every third item, a memo at every fifth.
  const auto bCle = [](int i) { return i % 3 == 0; };
  const auto bMemo = [](int i) { return i % 5 == 4; };
  const struct {
    int n;               // items of the description
    bool bParAjout;      // added by the description's own add (else pclAddItem, the lists made after)
    bool bSalleReprise;  // its item list in the room the last description ended gave back (not outgrown)
  } tab[] = {
      {4, true, false}, {4, false, true},  {20, true, false}, {3, true, true}, {70, true, false}, {5, false, false},
      {0, true, false}, {17, false, false}, {1, true, true},  {4, true, true}, {9, false, true},  {4, true, true},
  };
  std::thread thTest([&] {
    const void* pAvant = nullptr;  // the item list's room the last description gave back
    for (std::size_t k = 0; k < std::size(tab); ++k) {
      SCOPED_TRACE(k);
      const int n = tab[k].n;
      auto* pcl = new CTableDesc();
      pcl->AddRef();
      std::vector<CItem*> tabAttendus;
      for (int i = 0; i < n; ++i) {
        const std::wstring sNom = L"D" + std::to_wstring(k) + L"R" + std::to_wstring(i);
        auto* pclItem = new CItem(sNom.c_str(), bMemo(i) ? CItem::TYPE_MEMO_TEXTE : CItem::TYPE_TEXTE, 10);
        if (bCle(i)) pclItem->m_wCle = CItem::kCLE_COMPOSEE;
        if (tab[k].bParAjout)
          pcl->xAddItem(pclItem, false, false);
        else
          pcl->pclAddItem(pclItem);
        tabAttendus.push_back(pclItem);
      }
      if (!tab[k].bParAjout) {
        pcl->__UpdateTabKey();
        pcl->__UpdateTabMemo();
      }
      const std::vector<CItem*>& tabItems = pcl->tabGetItems();
      EXPECT_EQ(tabItems, tabAttendus);
      int nCles = 0;
      int nMemos = 0;
      for (int i = 0; i < n; ++i) {
        CItem* pclItem = tabAttendus[static_cast<std::size_t>(i)];
        if (bCle(i)) {
          ASSERT_LT(nCles, pcl->nGetKeyListSize()) << i;
          EXPECT_EQ(pcl->pclGetKey(nCles), pclItem) << i;
          EXPECT_EQ(pclItem->m_nIndiceCle, nCles++) << i;
        }
        if (bMemo(i)) {
          ASSERT_LT(nMemos, pcl->nGetMemoListSize()) << i;
          EXPECT_EQ(pcl->pclGetMemo(nMemos++), pclItem) << i;
        }
      }
      EXPECT_EQ(pcl->nGetKeyListSize(), nCles);
      EXPECT_EQ(pcl->nGetMemoListSize(), nMemos);
      // Each item is held by its test and by this description alone.
      for (CItem* pclItem : tabAttendus) {
        pclItem->AddRef();
        EXPECT_EQ(pclItem->dwRelease(), 1u);
      }
      if (n > 0) {
        EXPECT_EQ(tabItems.data() == pAvant, tab[k].bSalleReprise) << n;
        // A list past 64 items keeps its room; one of none gives none.
        pAvant = tabItems.capacity() <= 64 ? tabItems.data() : nullptr;
      }
      // Held by a copy of one of its items after the description's end.
      CItem* pclGarde = n > 0 ? tabAttendus[0] : nullptr;
      if (pclGarde != nullptr) pclGarde->AddRef();
      pcl->dwRelease();
      if (pclGarde != nullptr) {
        EXPECT_EQ(std::wstring(pclGarde->pszGetName()), L"D" + std::to_wstring(k) + L"R0");
        EXPECT_EQ(pclGarde->dwRelease(), 0u);
      }
      if (k == 9) {
        // A description of another thread takes none of this thread's
        // rooms; the next one here takes this one's.
        const void* pAutre = nullptr;
        std::thread th([&] {
          auto* pclAutre = new CTableDesc();
          pclAutre->AddRef();
          pclAutre->pclAddItem(new CItem(L"AUTRE", CItem::TYPE_TEXTE, 10));
          pAutre = pclAutre->tabGetItems().data();
          pclAutre->dwRelease();
        });
        th.join();
        EXPECT_NE(pAutre, pAvant);
      }
    }
  });
  thTest.join();
}

}  // namespace

}  // namespace vj
