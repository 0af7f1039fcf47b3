// The collated orders of index keys: a Unicode text key under its locale's
// collator (prefixes, the record number after the text, descending), a
// composed key with a collated part, and a B-tree that keeps such keys in
// that order.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/files/CBTree.h"
#include "db/files/CFileNdx.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CLastItemKeyBTree.h"
#include "db/manager/QBMISCIndex.h"
#include "include/ILocale.h"
#include "tests/support/FakeUnicodeManager.h"
#include "util/buffers/CVJBuffer.h"

namespace vj::test {

namespace {

// A text as key bytes: UTF-16 units padded with zeros to n bytes.
std::vector<u8> tabCleTexte(const char16_t* psz, size_t n) {
  std::vector<u8> tab(n, 0);
  std::memcpy(tab.data(), psz, std::min(n, std::char_traits<char16_t>::length(psz) * 2));
  return tab;
}

class ComparaisonIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    m_piLocale = m_clUnicode.piGetLocaleFromLCID(1036, nullptr);  // French
    ASSERT_NE(m_piLocale, nullptr);
  }
  void TearDown() override {
    if (m_piLocale != nullptr) m_piLocale->Release();
  }
  int nCmp(const char16_t* a, const char16_t* b, unsigned long n = 16, signed char bDesc = 0) {
    const std::vector<u8> ta = tabCleTexte(a, 16), tb = tabCleTexte(b, 16);
    return QBMISC_IndexCollatorCmp(m_piLocale, bDesc, ta.data(), tb.data(), n, 16);
  }
  CFakeUnicodeManager m_clUnicode;
  ILocale* m_piLocale = nullptr;
};

}  // namespace

TEST_F(ComparaisonIndex, CollatedTextKeys) {
  EXPECT_LT(nCmp(u"cote", u"c\u00f4te"), 0);  // accents after letters
  EXPECT_LT(nCmp(u"a", u"B"), 0);             // letters before case
  EXPECT_GT(nCmp(u"b", u"A"), 0);
  EXPECT_GT(nCmp(u"a", u"B", 16, 1), 0);       // descending
  EXPECT_EQ(nCmp(u"abc", u"abc"), 0);
  // A prefix of the text: equal over it; a difference within it is
  // decided over the whole text.
  EXPECT_EQ(nCmp(u"abcx", u"abcy", 6), 0);
  EXPECT_LT(nCmp(u"ab", u"b", 2), 0);
  // Past the text, the record number's bytes decide, by bytes.
  std::vector<u8> a = tabCleTexte(u"abc", 16), b = tabCleTexte(u"abc", 16);
  a.insert(a.end(), {0x00, 0x01, 0, 0});
  b.insert(b.end(), {0x01, 0x00, 0, 0});
  EXPECT_LT(QBMISC_IndexCollatorCmp(m_piLocale, 0, a.data(), b.data(), 20, 16), 0);
  EXPECT_LT(QBMISC_IndexCollatorCmp(m_piLocale, 1, a.data(), b.data(), 20, 16), 0);  // not reversed
}

TEST_F(ComparaisonIndex, ComposedKeyWithACollatedPart) {
  // An integer part (4 bytes) then a collated text (16 bytes).
  const std::vector<STComposanteCleIndex> tabParties = {{4, 4, 0, nullptr}, {16, CItem::TYPE_UNICODE, 0, m_piLocale}};
  auto fCle = [](u8 n, const char16_t* psz) {
    std::vector<u8> t = {0x80, 0, 0, n};
    const std::vector<u8> s = tabCleTexte(psz, 16);
    t.insert(t.end(), s.begin(), s.end());
    return t;
  };
  const std::vector<u8> a = fCle(1, u"b"), b = fCle(1, u"A"), c = fCle(2, u"a");
  EXPECT_GT(QBMISC_IndexComposedKeyWithUnicodeLinguisticCmp(tabParties, 0, a.data(), b.data(), 20), 0);
  EXPECT_LT(QBMISC_IndexComposedKeyWithUnicodeLinguisticCmp(tabParties, 0, a.data(), c.data(), 20), 0);
  // The part's own descending flag differs from the key's: that part reverses.
  const std::vector<STComposanteCleIndex> tabDesc = {{4, 4, 0, nullptr},
                                                      {16, CItem::TYPE_UNICODE, CItem::kCLE_DESCENDANT, m_piLocale}};
  EXPECT_LT(QBMISC_IndexComposedKeyWithUnicodeLinguisticCmp(tabDesc, 0, a.data(), b.data(), 20), 0);
  // A fast-sort part is compared by bytes.
  const std::vector<STComposanteCleIndex> tabRapide = {{4, 4, 0, nullptr},
                                                        {16, CItem::TYPE_UNICODE, CItem::kCLE_TRI_RAPIDE, m_piLocale}};
  EXPECT_LT(QBMISC_IndexComposedKeyWithUnicodeLinguisticCmp(tabRapide, 0, b.data(), a.data(), 20), 0);
}

class ArbreCollate : public FichiersQB {};

TEST_F(ArbreCollate, ATreeKeepsCollatedOrder) {
  CFakeUnicodeManager clUnicode;
  ILocale* piLocale = clUnicode.piGetLocaleFromLCID(1036, nullptr);
  ASSERT_NE(piLocale, nullptr);
  CVJCache* pclAvant = CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
  {
    CItem clItem(L"NOM", CItem::TYPE_UNICODE, 8);
    CFileNdx clNdx(1);
    clNdx.xOpen(W(L"u.ndx").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE,
                IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr, 0);
    for (bool bDesc : {false, true}) {
      CBTree cl(&clItem);
      cl.SetCollator(piLocale);
      cl.xoCreate(nullptr, &clNdx, clNdx.pclGetBuffer(), 16, false, bDesc);
      const char16_t* tabTextes[] = {u"b", u"B", u"c\u00f4te", u"A", u"cote", u"a", u"C"};
      clNdx.xStartParsing(1);
      for (size_t i = 0; i < 7; ++i) cl.xInsert(nullptr, tabCleTexte(tabTextes[i], 16).data(), static_cast<i64>(i + 1), nullptr);
      clNdx.SetChanged();
      clNdx.xEndParsing(1);
      std::vector<i64> tab;
      CLastItemKeyBTree clEtat;
      i64 n = -1;
      for (bool b = cl.__xbReadLimit(nullptr, &n, &clEtat, CBTree::LIMIT_FIRST); b && n != -1;
           cl.__xbReadNeighbour(nullptr, &n, &clEtat, CBTree::NEIGHBOUR_NEXT, 1, false, nullptr), b = n != -1)
        tab.push_back(n);
      // a A b B C cote côte, and the other way round.
      std::vector<i64> tabAttendu = {6, 4, 1, 2, 7, 5, 3};
      if (bDesc) std::reverse(tabAttendu.begin(), tabAttendu.end());
      EXPECT_EQ(tab, tabAttendu) << bDesc;
      n = -1;
      EXPECT_TRUE(cl.xbSearch(nullptr, &n, tabCleTexte(u"cote", 16).data()));
      EXPECT_EQ(n, 5);
    }
    if (CVJCacheAccess::mg_pclCache != nullptr) CVJCacheAccess::mg_pclCache->Flush(&clNdx);
    clNdx.Close();
  }
  delete CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = pclAvant;
  piLocale->Release();
}

}  // namespace vj::test
