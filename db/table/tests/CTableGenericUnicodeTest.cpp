// Linguistic Unicode keys through the real Unicode library: the collator
// orders them where their bytes would not, and no order inverts their bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "db/files/tests/UnicodeReelTest.h"
#include "db/items/CItem.h"
#include "db/table/CTableGeneric.h"

namespace vj {

namespace {

class GenericKeyUnicode : public test::UnicodeReel {
 protected:
  // The key of a wide text for the item.
  static std::vector<u8> tabCle(const CItem& cl, const wchar_t* psz) {
    u8* pby = nullptr;
    u32 n = CTableGeneric::kTAILLE_A_MESURER;
    CTableGeneric::xCalculateGenericKeyValue(&cl, &pby, psz, &n, cl.wGetKeyType(), 0, 0,
                                             CTableGeneric::kFORME_WCHAR);
    std::vector<u8> tab(pby, pby + const_cast<CItem&>(cl).nGetKeySize());
    delete[] pby;
    return tab;
  }
};

TEST_F(GenericKeyUnicode, TheCollatorOrdersLinguisticKeysAndNoOrderInvertsThem) {
  CItem clU(L"U", CItem::TYPE_UNICODE, 22);
  clU.m_sCollation = L"fr\tFR";
  clU.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  clU.m_bCle = true;
  clU.SetComponent(0, &clU, clU.m_wCle);
  ASSERT_TRUE(clU.vbUnicodeLinguistic());
  const std::vector<u8> tabE = tabCle(clU, L"\xE9t\xE9");  // "été"
  const std::vector<u8> tabF = tabCle(clU, L"fa");
  const u32 n = clU.nGetKeySize();
  // By bytes the accented letter comes after "f"; by the collator before.
  EXPECT_GT(std::memcmp(tabE.data(), tabF.data(), n), 0);
  EXPECT_LT(CTableGeneric::xnCompareGenericKeyValueWithoutConversion(&clU, tabE.data(), tabF.data(), n), 0);
  EXPECT_GT(CTableGeneric::xnCompareGenericKeyValueWithoutConversion(&clU, tabF.data(), tabE.data(), n), 0);
  EXPECT_EQ(CTableGeneric::xnCompareGenericKeyValueWithoutConversion(&clU, tabE.data(), tabE.data(), n), 0);

  // A raw wide text against a key, through the collator too.
  EXPECT_LT(CTableGeneric::xnCompareGenericKeyValue(nullptr, &clU, L"\xE9t\xE9", 12, true, tabF.data(), n, false,
                                                    CTableGeneric::kFORME_WCHAR),
            0);
  EXPECT_EQ(CTableGeneric::xnCompareGenericKeyValue(nullptr, &clU, L"fa", 8, true, tabF.data(), n, false,
                                                    CTableGeneric::kFORME_WCHAR),
            0);

  // Descending: the same bytes.
  CItem clD(L"D", CItem::TYPE_UNICODE, 22);
  clD.m_sCollation = L"fr\tFR";
  clD.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT;
  clD.m_bCle = true;
  clD.SetComponent(0, &clD, clD.m_wCle);
  EXPECT_EQ(tabCle(clD, L"\xE9t\xE9"), tabE);
  clU.FreeCollator();
  clD.FreeCollator();
}

// The engine's own search of a linguistic key: a raw text against the key
// of "abc" is equal where the key's bytes (accents dropped when ignored)
// under its collator (case ignored when it is) make them one value, as
// the SQL library's comparisons, groups and joins of the same key find.
TEST_F(GenericKeyUnicode, EachCombinationOfCaseAndAccentsFindsTheTextsItsKeyMakesEqual) {
  const wchar_t* tabTextes[] = {L"abc", L"Abc", L"\xE1" L"bc", L"\xC1" L"bc", L"ABC", L"abd"};
  struct STCas {
    u16 wOptions;
    const char* pszEgaux;  // the texts equal to "abc", by their places
  };
  const STCas tab[] = {
      {0, "0"},
      {CItem::kCLE_IGNORE_CASSE, "0 1 4"},
      {CItem::kCLE_IGNORE_ACCENTS, "0 2"},
      {CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_ACCENTS, "0 1 2 3 4"},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.wOptions);
    CItem clU(L"U", CItem::TYPE_UNICODE, 22);
    clU.m_sCollation = L"fr\tFR";
    clU.m_wCle = static_cast<u16>(CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT | st.wOptions);
    clU.m_bCle = true;
    clU.SetComponent(0, &clU, clU.m_wCle);
    ASSERT_TRUE(clU.vbUnicodeLinguistic());
    const std::vector<u8> tabAbc = tabCle(clU, L"abc");
    std::string sEgaux;
    for (std::size_t i = 0; i < std::size(tabTextes); ++i) {
      const u32 nOctets = static_cast<u32>(4 * std::wcslen(tabTextes[i]));
      if (CTableGeneric::xnCompareGenericKeyValue(nullptr, &clU, tabTextes[i], nOctets, true, tabAbc.data(),
                                                  clU.nGetKeySize(), false, CTableGeneric::kFORME_WCHAR) != 0)
        continue;
      // The key's own bytes agree with the raw text's comparison.
      const std::vector<u8> tabT = tabCle(clU, tabTextes[i]);
      EXPECT_EQ(CTableGeneric::xnCompareGenericKeyValueWithoutConversion(&clU, tabT.data(), tabAbc.data(),
                                                                         clU.nGetKeySize()),
                0)
          << i;
      sEgaux += (sEgaux.empty() ? "" : " ") + std::to_string(i);
    }
    EXPECT_EQ(sEgaux, st.pszEgaux);
    clU.FreeCollator();
  }
}

}  // namespace

}  // namespace vj
