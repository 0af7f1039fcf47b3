// Used sizes of raw values and composed keys built from raw component
// values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/tables/CTableDesc.h"

namespace vj {

namespace {

TEST(ItemCle, DataSizeOfGivenAndMeasuredValues) {
  CItem clA(L"A", CItem::TYPE_TEXTE, 11);
  CItem clU(L"U", CItem::TYPE_UNICODE, 202);
  CItem clB(L"B", CItem::TYPE_BINAIRE, 52);
  CItem clM(L"M", CItem::TYPE_MEMO_TEXTE, 8);
  CItem clI(L"I", 4, 4);
  const std::wstring s300(300, L'x');
  const char16_t sz16[] = u"abc";
  const u8 abyBin[4] = {3, 0, 'x', 'y'};
  const struct {
    const CItem* pcl;
    const void* p;
    int nLongueur, nFlags;
    u32 nAttendu;
  } cas[] = {
      {&clA, "abcdefghijklmnop", -1, 0, 10}, {&clA, "ab", -1, 0, 2},     {&clA, "abc", 99, 0, 10},
      {&clA, nullptr, 5, 0, 0},              {&clU, s300.c_str(), -1, 0, 200}, {&clU, sz16, -1, 0x20, 6},
      {&clU, s300.c_str(), 999, 0x10, 400},  {&clU, s300.c_str(), 999, 0, 200}, {&clB, abyBin, -1, 0, 3},
      {&clB, abyBin, 70, 0, 50},             {&clM, "abc", 1234, 0, 1234},   {&clI, "abcd", -1, 0, 4},
  };
  for (const auto& c : cas)
    EXPECT_EQ(c.pcl->nGetDataSize(c.p, c.nLongueur, c.nFlags), c.nAttendu) << c.pcl->pszGetName() << c.nLongueur;
  // A composed key's own binary value counts its whole size.
  CItem clK(L"K", CItem::TYPE_BINAIRE, 15);
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  EXPECT_EQ(clK.nGetDataSize(abyBin, -1, 0), 15u);
}

struct ItemCleComposee {
  CItem clA{L"A", CItem::TYPE_TEXTE, 11};
  CItem clC{L"C", CItem::TYPE_TEXTE, 6};
  CItem clK{L"K", CItem::TYPE_BINAIRE, 15};
  ItemCleComposee() {
    clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
    clK.SetComponent(0, &clA, 0);
    clK.SetComponent(1, &clC, 0);
  }
  std::string sCle(CDataAccess* pclAccess) {
    void* p = nullptr;
    clK.xBuildKeyV(pclAccess, &p, static_cast<const void*>("ab"), -1, static_cast<const void*>("c"), -1,
                   static_cast<const void*>(nullptr));
    std::string s(static_cast<const char*>(p), 15);
    delete[] static_cast<u8*>(p);
    return s;
  }
};

TEST(ItemCle, BuildKeyFromRawComponents) {
  ItemCleComposee f;
  EXPECT_EQ(f.sCle(nullptr), std::string("ab\0\0\0\0\0\0\0\0c\0\0\0\0", 15));
  auto* pclDesc = new CTableDesc();
  pclDesc->m_bEspace55 = true;
  CDataAccess clAccess(L"T", nullptr, nullptr);
  clAccess.SetTableDesc(pclDesc);
  EXPECT_EQ(f.sCle(&clAccess), std::string("ab        c    ", 15));
}

TEST(ItemCle, BuildKeyWritesABinaryComponentWithItsLengthAndStaysInTheBuffer) {
  CItem clB(L"B", CItem::TYPE_BINAIRE, 6);
  CItem clA(L"A", CItem::TYPE_TEXTE, 11);
  CItem clK(L"K", CItem::TYPE_BINAIRE, 8);  // shorter than its components
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  clK.SetComponent(0, &clB, 0);
  clK.SetComponent(1, &clA, 0);
  void* p = nullptr;
  clK.xBuildKeyV(nullptr, &p, static_cast<const void*>("xyz"), 3, static_cast<const void*>("abcdefghij"), -1,
                 static_cast<const void*>(nullptr));
  EXPECT_EQ(std::string(static_cast<const char*>(p), 8), std::string("\3\0xyz\0ab", 8));
  delete[] static_cast<u8*>(p);
}

}  // namespace

}  // namespace vj
