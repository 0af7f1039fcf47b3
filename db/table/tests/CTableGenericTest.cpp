// The generic key bytes: each storage type's encoding decoded back, the
// order of descending keys and components, fill flags of bounds, keys of
// language values with their increment, and the bytes a damaged key gives.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/items/tests/CleItemTest.h"
#include "db/tables/CTableDesc.h"
#include "db/table/CTableGeneric.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

std::string sMinuscules(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The key of a raw value of n bytes, as lower-case hexadecimal text.
std::string sCle(const CItem& cl, const void* p, u32 n, u32 nRemplir = 0) {
  u8* pby = nullptr;
  u32 nTaille = n;
  CTableGeneric::xCalculateGenericKeyValue(&cl, &pby, p, &nTaille, cl.wGetKeyType(), nRemplir, 0,
                                           CTableGeneric::kFORME_UTF16);
  std::string s = sMinuscules(test::Hex(pby, nTaille, ""));
  delete[] pby;
  return s;
}

std::vector<u8> tabOctets(const std::string& sHex) {
  std::vector<u8> tab;
  for (std::size_t i = 0; i + 1 < sHex.size(); i += 2) tab.push_back(static_cast<u8>(std::stoi(sHex.substr(i, 2), nullptr, 16)));
  return tab;
}

struct STCasCle {
  const char* pszNom;
  u16 nType;
  u16 nTaille;
  std::vector<u8> tabValeur;  // the stored bytes (little-endian)
  const char* pszCle;
};

template <typename T>
std::vector<u8> tabDe(T v) {
  std::vector<u8> tab(sizeof v);
  std::memcpy(tab.data(), &v, sizeof v);
  return tab;
}

TEST(GenericKey, EachStorageTypesKeyBytesDecodeBack) {
  std::vector<u8> tabMonnaieUn(10, 0);
  tabMonnaieUn[0] = 1;
  const std::vector<u8> tabMonnaieMoinsUn(10, 0xFF);
  std::vector<u8> tabMonnaie(10);
  for (int i = 0; i < 10; ++i) tabMonnaie[i] = static_cast<u8>(i + 1);  // 0x0A09...01
  const std::vector<STCasCle> tabCas = {
      {"i16 -1", 3, 2, tabDe<i16>(-1), "7fff"},
      {"i16 0", 3, 2, tabDe<i16>(0), "8000"},
      {"i16 min", 3, 2, tabDe<i16>(-32768), "0000"},
      {"i8 -1", 2, 1, tabDe<i8>(-1), "7f"},
      {"boolean 1", 19, 1, {1}, "81"},
      {"u8", 8, 1, {0xAB}, "ab"},
      {"character", 18, 1, {'a'}, "61"},
      {"i32 5", 4, 4, tabDe<i32>(5), "80000005"},
      {"i64 -2", 5, 8, tabDe<i64>(-2), "7ffffffffffffffe"},
      {"duration", 16, 8, tabDe<i64>(3600000), "800000000036ee80"},
      {"u16", 9, 2, tabDe<u16>(0x1234), "1234"},
      {"u32", 10, 4, tabDe<u32>(0xDEADBEEF), "deadbeef"},
      {"u64", 11, 8, tabDe<u64>(0x0102030405060708ULL), "0102030405060708"},
      {"f32 1.0", 6, 4, tabDe<float>(1.0f), "bf800000"},
      {"f32 -1.0", 6, 4, tabDe<float>(-1.0f), "407fffff"},
      {"f64 -2.0", 7, 8, tabDe<double>(-2.0), "3fffffffffffffff"},
      {"f64 0.5", 7, 8, tabDe<double>(0.5), "bfe0000000000000"},
      {"currency 1", 14, 10, tabMonnaieUn, "80000000000000000001"},
      {"currency -1", 14, 10, tabMonnaieMoinsUn, "7fffffffffffffffffff"},
      {"currency bytes", 14, 10, tabMonnaie, "8a090807060504030201"},
      {"date-time", 15, 8, {4, 3, 2, 1, 8, 7, 6, 5}, "0102030405060708"},
  };
  for (const STCasCle& st : tabCas) {
    SCOPED_TRACE(st.pszNom);
    CItem cl(L"K", st.nType, st.nTaille);
    test::MarqueCleSimple(&cl, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
    EXPECT_EQ(sCle(cl, st.tabValeur.data(), st.nTaille), st.pszCle);
    const std::vector<u8> tabCle = tabOctets(st.pszCle);
    ASSERT_EQ(cl.nGetKeySize(), tabCle.size());
    ASSERT_EQ(CTableGeneric::nGetUnconvertedSize(&cl), st.nTaille);
    u8* pby = nullptr;
    CTableGeneric::UnconvertGenericKeyValue(&cl, &pby, tabCle.data());
    EXPECT_EQ(test::Hex(pby, st.nTaille, ""), test::Hex(st.tabValeur.data(), st.nTaille, ""));
    delete[] pby;
  }
}

TEST(GenericKey, KeysOfNegativeRealsSortBeforePositiveOnes) {
  CItem cl(L"R", 6, 4);
  test::MarqueCleSimple(&cl, CItem::kCLE_DOUBLONS);
  const float af[] = {-1e30f, -2.5f, -1.0f, -0.0f, 0.0f, 1e-30f, 1.0f, 3e20f};
  for (std::size_t i = 0; i + 1 < std::size(af); ++i) {
    EXPECT_LE(sCle(cl, &af[i], 4), sCle(cl, &af[i + 1], 4)) << af[i] << " " << af[i + 1];
  }
}

// A (i16), D (i16, descending) in a composed key that is ascending or
// descending.
struct STCompose {
  CItem clA{L"A", 3, 2};
  CItem clD{L"D", 3, 2};
  CItem clK{L"K", CItem::TYPE_BINAIRE, 0};
  explicit STCompose(u16 wOrdre) {
    test::MarqueCleSimple(&clA, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
    test::MarqueCleSimple(&clD, CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT);
    clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | wOrdre;
    clK.m_bCle = true;
    clK.SetComponent(0, &clA, CItem::kCLE_ASCENDANT);
    clK.SetComponent(1, &clD, CItem::kCLE_DESCENDANT);
    clK.bCorrectSize();
  }
};

TEST(GenericKey, DescendingSlotsAreInvertedAndDecodeBack) {
  // A simple descending key inverts its whole slot.
  CItem cl(L"D", 3, 2);
  test::MarqueCleSimple(&cl, CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT);
  const i16 n = 0;
  EXPECT_EQ(sCle(cl, &n, 2), "7fff");
  const u8 abyCle[] = {0x7F, 0xFF};
  u8* pby = nullptr;
  CTableGeneric::UnconvertGenericKeyValue(&cl, &pby, abyCle);
  EXPECT_EQ(test::Hex(pby, 2, ""), "0000");
  delete[] pby;

  // Components: inverted where their order differs from the composed key's.
  const i16 av[] = {0, 1};
  STCompose stAsc(CItem::kCLE_ASCENDANT);
  ASSERT_EQ(stAsc.clK.nGetKeySize(), 4u);
  EXPECT_EQ(sCle(stAsc.clK, av, 4), "80007ffe");
  STCompose stDesc(CItem::kCLE_DESCENDANT);
  EXPECT_EQ(sCle(stDesc.clK, av, 4), "7fff8001");
  for (STCompose* pst : {&stAsc, &stDesc}) {
    u8* pbyV = nullptr;
    const std::vector<u8> tab = tabOctets(sCle(pst->clK, av, 4));
    CTableGeneric::UnconvertGenericKeyValue(&pst->clK, &pbyV, tab.data());
    EXPECT_EQ(test::Hex(pbyV, 4, ""), test::Hex(av, 4, ""));
    delete[] pbyV;
  }
}

TEST(GenericKey, AnUpperBoundFillsTheKeyWithFFBytes) {
  // A composed key of a 6-byte ANSI text and an i32: the bound "ab".
  CItem clT(L"T", CItem::TYPE_TEXTE, 6);
  CItem clN(L"N", 4, 4);
  test::MarqueCleSimple(&clT, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  test::MarqueCleSimple(&clN, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  CItem clK(L"K", CItem::TYPE_BINAIRE, 0);
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  clK.m_bCle = true;
  clK.SetComponent(0, &clT, CItem::kCLE_ASCENDANT);
  clK.SetComponent(1, &clN, CItem::kCLE_ASCENDANT);
  clK.bCorrectSize();
  const u32 nCle = clK.nGetKeySize();
  const std::string sBorne = sCle(clK, "ab", 2, CTableGeneric::kREMPLIR_COMPOSANTE | CTableGeneric::kREMPLIR_CLE);
  ASSERT_EQ(sBorne.size(), 2 * nCle);
  // The text's two key bytes (as the converter weighs them), then 0xFF.
  const std::string sRecherche = sCle(clK, "ab", 2);
  ASSERT_EQ(sRecherche.size(), 4u);
  EXPECT_EQ(sBorne.substr(0, 4), sRecherche);
  EXPECT_EQ(sBorne.substr(4), std::string(2 * nCle - 4, 'f'));
}

// The bytes of a binary value.
std::string sBinaire(const CAny& cl) {
  unsigned long n = 0;
  void* p = nullptr;
  if (cl.pclGetKind()->nGetUtilDataSize(&n) >= 100 || n == 0) return "";
  if (cl.pclGetKind()->nGetDataAdr(&p) >= 100) return "?";
  return test::Hex(p, n, "");
}

class GenericKeyValue : public test::CTestAllocateurCompte {};

TEST_F(GenericKeyValue, TheKeyOfALanguageValueAndItsIncrement) {
  CAny clR;
  // Type 8 (unsigned 16-bit): 255 gives 00 FF, incremented 01 00.
  const CAny clV = test::AnyEntier(3, 255);
  CTableGeneric::xCalculateGenericKeyValue(&clR, &clV, 8, CItem::kCLE_ASCENDANT, -1, -1, false);
  ASSERT_EQ(clR.nGetTypeCode(), 28);
  EXPECT_EQ(sBinaire(clR), "00FF");
  CTableGeneric::xCalculateGenericKeyValue(&clR, &clV, 8, CItem::kCLE_ASCENDANT, -1, -1, true);
  EXPECT_EQ(sBinaire(clR), "0100");
  EXPECT_FALSE(clR.bEstNull());
  // A null value gives a null binary value.
  CAny clNull = test::AnyEntier(3, 1);
  clNull.SetNull(true);
  CTableGeneric::xCalculateGenericKeyValue(&clR, &clNull, 8, CItem::kCLE_ASCENDANT, -1, -1, true);
  EXPECT_EQ(clR.nGetTypeCode(), 28);
  EXPECT_TRUE(clR.bEstNull());
}

TEST(GenericKey, ADamagedKeyDecodesInsideTheBuffers) {
  // Keys of every byte pattern decode into exactly the value's size.
  STCompose st(CItem::kCLE_ASCENDANT);
  for (int b = 0; b < 256; b += 15) {
    const std::vector<u8> tab(st.clK.nGetKeySize(), static_cast<u8>(b));
    std::vector<u8> tabV(CTableGeneric::nGetUnconvertedSize(&st.clK));
    u8* pby = tabV.data();
    CTableGeneric::UnconvertGenericKeyValue(&st.clK, &pby, tab.data());
    EXPECT_EQ(pby, tabV.data());
  }
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

TEST(GenericKey, APartialValueEndingInsideAFixedComponentKeepsItsBytes) {
  // A composed key of an i16 and an i32: the value 00 80 then two bytes of
  // the i32 gives the i16's key then those two bytes as they are.
  CItem clA(L"A", 3, 2);
  CItem clN(L"N", 4, 4);
  test::MarqueCleSimple(&clA, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  test::MarqueCleSimple(&clN, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  CItem clK(L"K", CItem::TYPE_BINAIRE, 0);
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  clK.m_bCle = true;
  clK.SetComponent(0, &clA, CItem::kCLE_ASCENDANT);
  clK.SetComponent(1, &clN, CItem::kCLE_ASCENDANT);
  clK.bCorrectSize();
  const u8 aby[] = {0x01, 0x00, 0x12, 0x34};
  EXPECT_EQ(sCle(clK, aby, 4), "80011234");
  EXPECT_EQ(sCle(clK, aby, 2), "8001");
}

TEST(GenericKey, RawValuesAndKeysCompareAsTheirKeys) {
  CItem cl(L"N", 4, 4);
  test::MarqueCleSimple(&cl, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  const i32 a = -5;
  const i32 b = 3;
  // Raw against raw: -5 before 3, though its bytes are greater.
  EXPECT_LT(CTableGeneric::xnCompareGenericKeyValue(nullptr, &cl, &a, 4, true, &b, 4, true,
                                                    CTableGeneric::kFORME_UTF16),
            0);
  // Raw against its own key: equal.
  const std::vector<u8> tabCle = tabOctets(sCle(cl, &a, 4));
  EXPECT_EQ(CTableGeneric::xnCompareGenericKeyValue(nullptr, &cl, &a, 4, true, tabCle.data(), 4, false,
                                                    CTableGeneric::kFORME_UTF16),
            0);
  EXPECT_GT(CTableGeneric::xnCompareGenericKeyValue(nullptr, &cl, &b, 4, true, tabCle.data(), 4, false,
                                                    CTableGeneric::kFORME_UTF16),
            0);
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

TEST(GenericKey, SpacesPadEveryElementOfAnAnsiArray) {
  CTableDesc clDesc;
  CItem* pclT = clDesc.pclAddItem(new CItem(L"T", CItem::TYPE_TEXTE, 5));
  pclT->xSetDimension(3);
  CItem* pclN = clDesc.pclAddItem(new CItem(L"N", 4, 4));
  test::MarqueCleSimple(pclN, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  clDesc.__OrderItem();
  auto* pcl = new CRecordQB(clDesc.nGetDiskRecordSize(), static_cast<u32>(clDesc.nGetNumItemPhysicallyInFic()),
                            static_cast<u32>(clDesc.nGetNumKeys()));
  pcl->dwAddRef();
  const char* tab[] = {"ab", "", "abcd"};
  for (u32 i = 0; i < 3; ++i) std::memcpy((*pcl)[pclT->nGetOffset(static_cast<int>(i))], tab[i], std::strlen(tab[i]) + 1);
  const i32 n = 5;
  pcl->vxSetItemValue(pclN, 0, &n, 4, 0);
  CTableGeneric::_SetSpace(&clDesc, pcl);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>((*pcl)[pclT->nGetOffset(0)]), 5), std::string("ab  \0", 5));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>((*pcl)[pclT->nGetOffset(1)]), 5), std::string("    \0", 5));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>((*pcl)[pclT->nGetOffset(2)]), 5), std::string("abcd\0", 5));

  // The record's key against a key, and against another record.
  const std::vector<u8> tabCle = tabOctets(sCle(*pclN, &n, 4));
  EXPECT_EQ(CTableGeneric::xnCompareKey(nullptr, pclN, pcl, tabCle.data()), 0);
  EXPECT_FALSE(CTableGeneric::xbKeyHasChanged(nullptr, pclN, pcl, tabCle.data()));
  auto* pclAutre = new CRecordQB(clDesc.nGetDiskRecordSize(), static_cast<u32>(clDesc.nGetNumItemPhysicallyInFic()),
                                 static_cast<u32>(clDesc.nGetNumKeys()));
  pclAutre->dwAddRef();
  const i32 m = -7;
  pclAutre->vxSetItemValue(pclN, 0, &m, 4, 0);
  EXPECT_GT(CTableGeneric::xnCompareKey(nullptr, pclN, pcl, pclAutre), 0);
  EXPECT_TRUE(CTableGeneric::xbKeyHasChanged(nullptr, pclN, pcl, pclAutre));
  pclAutre->dwRelease();
  pcl->dwRelease();
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

// A record's key of a plain whole number (written straight from the
// record for 2, 4 and 8 bytes) is the key of its value by the general road,
// ascending and descending, over each type's edge values; a 1-byte item
// and an item not stored take the general road (the latter's slot stays
// zero).
// The narrow road of a whole number value's key: taken for a plain whole
// number of 2, 4 or 8 bytes given its own size, and then the raw value's
// general road bytes; refused, nothing written, for an enumeration, a
// byte, a real, a text, a composed key, or a value of another size.
TEST(GenericKey, AWholeNumberValuesNarrowKeyIsTheGeneralRoads) {
  const struct {
    u16 nType;
    u16 nTaille;
    bool bEtroite;
  } tabTypes[] = {{3, 2, true},   {9, 2, true},  {4, 4, true},  {10, 4, true}, {5, 8, true},
                  {16, 8, true},  {11, 8, true}, {23, 4, false}, {2, 1, false}, {8, 1, false},
                  {6, 4, false},  {7, 8, false}, {CItem::TYPE_TEXTE, 4, false}, {CItem::TYPE_UNICODE, 8, false}};
  const u64 tabValeurs[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x12345678, 0x7FFFFFFF, 0x80000000u,
                            0xFFFFFFFFu, 0x0123456789ABCDEFull, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, ~0ull};
  for (const u16 wOrdre : {CItem::kCLE_ASCENDANT, CItem::kCLE_DESCENDANT}) {
    for (const auto& t : tabTypes) {
      CItem cl(L"N", t.nType, t.nTaille);
      test::MarqueCleSimple(&cl, static_cast<u16>(CItem::kCLE_DOUBLONS | wOrdre));
      for (const u64 v : tabValeurs) {
        for (const u32 n : {1u, 2u, 4u, 8u}) {
          u8 aby[8];
          std::memset(aby, 0xA5, sizeof aby);
          const bool b = CTableGeneric::bIntegerKeyValue(&cl, aby, &v, n, cl.wGetKeyType());
          EXPECT_EQ(b, t.bEtroite && n == t.nTaille) << "type " << t.nType << ", size " << n;
          if (!b) {
            EXPECT_EQ(sMinuscules(test::Hex(aby, sizeof aby, "")), "a5a5a5a5a5a5a5a5");
            continue;
          }
          EXPECT_EQ(sMinuscules(test::Hex(aby, n, "")), sCle(cl, &v, n))
              << "type " << t.nType << ", order " << wOrdre << ", value " << v;
        }
        EXPECT_FALSE(CTableGeneric::bIntegerKeyValue(&cl, nullptr, nullptr, t.nTaille, cl.wGetKeyType()));
      }
    }
  }
  // A composed key of one whole number keeps the general road.
  CItem clN(L"N", 4, 4);
  test::MarqueCleSimple(&clN, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  CItem clK(L"K", CItem::TYPE_BINAIRE, 0);
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  clK.m_bCle = true;
  clK.SetComponent(0, &clN, CItem::kCLE_ASCENDANT);
  clK.bCorrectSize();
  const i32 n5 = 5;
  u8 aby[8] = {};
  EXPECT_FALSE(CTableGeneric::bIntegerKeyValue(&clK, aby, &n5, 4, clK.wGetKeyType()));
}

TEST(GenericKey, ARecordsWholeNumberKeyIsItsValuesKey) {
  const struct {
    u16 nType;
    u16 nTaille;
  } tabTypes[] = {{3, 2}, {9, 2}, {4, 4}, {10, 4}, {23, 4}, {5, 8}, {16, 8}, {11, 8}, {2, 1}, {8, 1}};
  const u64 tabValeurs[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x12345678, 0x7FFFFFFF, 0x80000000u,
                            0xFFFFFFFFu, 0x0123456789ABCDEFull, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull,
                            ~0ull};
  for (const u16 wOrdre : {CItem::kCLE_ASCENDANT, CItem::kCLE_DESCENDANT}) {
    CTableDesc clDesc;
    std::vector<CItem*> tabItems;
    for (const auto& t : tabTypes) {
      CItem* pcl = clDesc.pclAddItem(new CItem((L"N" + std::to_wstring(tabItems.size())).c_str(), t.nType, t.nTaille));
      test::MarqueCleSimple(pcl, static_cast<u16>(CItem::kCLE_DOUBLONS | wOrdre));
      tabItems.push_back(pcl);
    }
    CItem* pclNonStocke = clDesc.pclAddItem(new CItem(L"X", 4, 4));
    test::MarqueCleSimple(pclNonStocke, static_cast<u16>(CItem::kCLE_DOUBLONS | wOrdre));
    pclNonStocke->m_wContenu = static_cast<u16>(pclNonStocke->m_wContenu | CItem::kCONTENU_NON_STOCKE);
    clDesc.__OrderItem();
    auto* pclRec = new CRecordQB(clDesc.nGetDiskRecordSize(), static_cast<u32>(clDesc.nGetNumItemPhysicallyInFic()),
                                 static_cast<u32>(clDesc.nGetNumKeys()));
    pclRec->dwAddRef();
    for (const u64 v : tabValeurs) {
      for (CItem* pcl : tabItems) {
        const u32 n = pcl->nGetItemSize();
        pclRec->vxSetItemValue(pcl, 0, &v, n, 0);
        u8* pby = nullptr;
        CTableGeneric::xCalculateGenericKeyValue(nullptr, pcl, &pby, pclRec, 0);
        const std::string sRecord = sMinuscules(test::Hex(pby, pcl->nGetKeySize(), ""));
        delete[] pby;
        EXPECT_EQ(sRecord, sCle(*pcl, &v, n)) << "type " << pcl->m_nType << ", order " << wOrdre << ", value " << v;
      }
      u8* pby = nullptr;
      CTableGeneric::xCalculateGenericKeyValue(nullptr, pclNonStocke, &pby, pclRec, 0);
      EXPECT_EQ(sMinuscules(test::Hex(pby, 4, "")), "00000000");
      delete[] pby;
    }
    pclRec->dwRelease();
  }
  // The bytes themselves, for the i32 5 and the u16 0x1234, both orders.
  CItem clI(L"I", 4, 4), clJ(L"J", 4, 4), clU(L"U", 9, 2);
  test::MarqueCleSimple(&clI, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  test::MarqueCleSimple(&clJ, CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT);
  test::MarqueCleSimple(&clU, CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT);
  const i32 n5 = 5;
  const u16 w = 0x1234;
  EXPECT_EQ(sCle(clI, &n5, 4), "80000005");
  EXPECT_EQ(sCle(clJ, &n5, 4), "7ffffffa");
  EXPECT_EQ(sCle(clU, &w, 2), "edcb");
}

TEST(GenericKey, AnOddMarkByteAfterAFinalUnicodeTextIsWrittenTwice) {
  CItem clA(L"A", 3, 2);
  CItem clU(L"U", CItem::TYPE_UNICODE, 22);
  test::MarqueCleSimple(&clA, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  test::MarqueCleSimple(&clU, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT | CItem::kCLE_TRI_BINAIRE);
  CItem clK(L"K", CItem::TYPE_BINAIRE, 0);
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  clK.m_bCle = true;
  clK.SetComponent(0, &clA, CItem::kCLE_ASCENDANT);
  clK.SetComponent(1, &clU, CItem::kCLE_ASCENDANT | CItem::kCLE_TRI_BINAIRE);
  clK.bCorrectSize();
  const u8 aby[] = {0x01, 0x00, 0x61, 0x00, 0xFF};
  const std::string sSans = sCle(clK, aby, 4);
  const std::string sAvec = sCle(clK, aby, 5);
  EXPECT_EQ(sAvec, sSans + "ffff");
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

TEST(GenericKey, ADescendingTextInvertsItsPaddingToo) {
  CItem clAsc(L"T", CItem::TYPE_TEXTE, 6);
  CItem clDesc(L"T", CItem::TYPE_TEXTE, 6);
  test::MarqueCleSimple(&clAsc, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  test::MarqueCleSimple(&clDesc, CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT);
  u8* pbyA = nullptr;
  u8* pbyD = nullptr;
  u32 nA = 2;
  u32 nD = 2;
  CTableGeneric::xCalculateGenericKeyValue(&clAsc, &pbyA, "ab", &nA, clAsc.wGetKeyType(), 0, 0,
                                           CTableGeneric::kFORME_UTF16);
  CTableGeneric::xCalculateGenericKeyValue(&clDesc, &pbyD, "ab", &nD, clDesc.wGetKeyType(), 0, 0,
                                           CTableGeneric::kFORME_UTF16);
  const u32 nCle = clAsc.nGetKeySize();
  ASSERT_GT(nCle, 2u);
  for (u32 i = 0; i < nCle; ++i) EXPECT_EQ(pbyD[i], static_cast<u8>(~pbyA[i])) << i;
  EXPECT_EQ(pbyD[nCle - 1], 0xFF);  // the zero padding, inverted
  delete[] pbyA;
  delete[] pbyD;
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

TEST_F(GenericKeyValue, TwoLanguageValuesCompareAsTheirKeys) {
  CItem cl(L"N", 4, 4);
  cl.SetAnalysisType(5);  // 32-bit integer: machine type 8
  test::MarqueCleSimple(&cl, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT);
  const CAny clMoins = test::AnyEntier(8, static_cast<u64>(static_cast<u32>(-5)));
  const CAny clTrois = test::AnyEntier(8, 3);
  EXPECT_LT(CTableGeneric::xnCompareGenericKeyValue(nullptr, &cl, &clMoins, &clTrois), 0);
  EXPECT_GT(CTableGeneric::xnCompareGenericKeyValue(nullptr, &cl, &clTrois, &clMoins), 0);
  EXPECT_EQ(CTableGeneric::xnCompareGenericKeyValue(nullptr, &cl, &clTrois, &clTrois), 0);
}

}  // namespace

}  // namespace vj

#include "tests/support/MachineConversionLiee.h"

namespace vj {

namespace {

// A number past a byte key's range orders past its end, where the cast's
// low bits ordered it as another value (300 equal to 44, -1 above 0), in
// the key's order (a descending key the other way round); two numbers past
// the same end are the same to the key.
TEST_F(GenericKeyValue, ANumberPastAnIntegerKeysRangeComparesPastItsEnd) {
  struct STCas {
    i64 nA;
    i64 nB;
    int nAttendu;  // its sign, on the ascending key
  };
  const STCas atab[] = {{300, 44, 1}, {300, 255, 1}, {255, 300, -1}, {-1, 0, -1}, {0, -1, 1},
                        {-1, 255, -1}, {256, 300, 0}, {-5, -1, 0},  {44, 44, 0}, {0, 255, -1}};
  // A value in the range is given in the key's kind (no cast), one past it
  // as a 64-bit integer.
  test::CMachineConversionLiee clConversion;  // values convert as under the machine
  const auto clValeur = [](i64 n) {
    return n >= 0 && n <= 255 ? test::AnyEntier(2, static_cast<u64>(n)) : test::AnyEntier(9, static_cast<u64>(n));
  };
  for (const u16 wSens : {CItem::kCLE_ASCENDANT, CItem::kCLE_DESCENDANT}) {
    CItem cl(L"N", 8, 1);
    cl.SetAnalysisType(36);  // 1-byte unsigned integer: machine type 2
    test::MarqueCleSimple(&cl, CItem::kCLE_DOUBLONS | wSens);
    for (const STCas& st : atab) {
      SCOPED_TRACE(testing::Message() << st.nA << " " << st.nB << " " << wSens);
      const CAny clA = clValeur(st.nA);
      const CAny clB = clValeur(st.nB);
      const int n = CTableGeneric::xnCompareGenericKeyValue(nullptr, &cl, &clA, &clB);
      const int nAttendu = wSens == CItem::kCLE_ASCENDANT ? st.nAttendu : -st.nAttendu;
      EXPECT_EQ((n > 0) - (n < 0), nAttendu);
    }
  }
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

// Whether two records' stored bytes make one key, as each record reads its
// item: a whole number by its bytes, a binary item by the bytes its count
// holds (the count read within the item), an array by all its elements; a
// record too short for the item refuses it.
TEST(GenericKey, TwoRecordsStoredBytesAreAlikeAsEachRecordReadsItsItem) {
  CTableDesc clDesc;
  CItem* pclN = clDesc.pclAddItem(new CItem(L"N", 4, 4));
  CItem* pclB = clDesc.pclAddItem(new CItem(L"B", CItem::TYPE_BINAIRE, 6));
  CItem* pclT = clDesc.pclAddItem(new CItem(L"T", CItem::TYPE_TEXTE, 3));
  pclT->xSetDimension(2);
  clDesc.__OrderItem();
  const auto Nouveau = [&] {
    auto* pcl = new CRecordQB(clDesc.nGetDiskRecordSize(), static_cast<u32>(clDesc.nGetNumItemPhysicallyInFic()),
                              static_cast<u32>(clDesc.nGetNumKeys()));
    pcl->dwAddRef();
    return pcl;
  };
  struct STCas {
    const CItem* pclItem;
    u32 nDecalage;  // from the item's place
    std::vector<u8> tabA;
    std::vector<u8> tabB;
    bool bPareils;
  };
  const STCas tabCas[] = {
      {pclN, 0, {1, 2, 3, 4}, {1, 2, 3, 4}, true},
      {pclN, 0, {1, 2, 3, 4}, {1, 2, 3, 5}, false},
      // A binary item: its count, then its bytes.
      {pclB, 0, {2, 0, 7, 8, 1, 1}, {2, 0, 7, 8, 9, 9}, true},   // past the count
      {pclB, 0, {2, 0, 7, 8, 0, 0}, {2, 0, 7, 9, 0, 0}, false},  // within it
      {pclB, 0, {2, 0, 7, 8, 0, 0}, {3, 0, 7, 8, 0, 0}, false},  // another count
      {pclB, 0, {200, 0, 1, 2, 3, 4}, {250, 0, 1, 2, 3, 4}, true},  // both read as 4
      {pclB, 0, {200, 0, 1, 2, 3, 4}, {250, 0, 1, 2, 3, 5}, false},
      {pclB, 0, {0, 0, 1, 2, 3, 4}, {0, 0, 5, 6, 7, 8}, true},  // empty
      // An array: every element.
      {pclT, 0, {'a', 'b', 0, 'c', 'd', 0}, {'a', 'b', 0, 'c', 'd', 0}, true},
      {pclT, 0, {'a', 'b', 0, 'c', 'd', 0}, {'a', 'b', 0, 'c', 'e', 0}, false},
  };
  for (const STCas& st : tabCas) {
    CRecordQB* pclA = Nouveau();
    CRecordQB* pclR = Nouveau();
    const u32 o = st.pclItem->nGetOffset(0) + st.nDecalage;
    std::memcpy((*pclA)[o], st.tabA.data(), st.tabA.size());
    std::memcpy((*pclR)[o], st.tabB.data(), st.tabB.size());
    EXPECT_EQ(CTableGeneric::bKeyStoredBytesAlike(st.pclItem, pclA, pclR), st.bPareils)
        << static_cast<int>(&st - tabCas);
    EXPECT_EQ(CTableGeneric::bKeyStoredBytesAlike(st.pclItem, pclR, pclA), st.bPareils)
        << static_cast<int>(&st - tabCas);
    pclR->dwRelease();
    pclA->dwRelease();
  }
  // A record whose data ends before the item.
  CRecordQB* pclA = Nouveau();
  auto* pclCourt = new CRecordQB(pclT->nGetOffset(0), static_cast<u32>(clDesc.nGetNumItemPhysicallyInFic()),
                                 static_cast<u32>(clDesc.nGetNumKeys()));
  pclCourt->dwAddRef();
  EXPECT_ANY_THROW(CTableGeneric::bKeyStoredBytesAlike(pclT, pclA, pclCourt));
  EXPECT_ANY_THROW(CTableGeneric::bKeyStoredBytesAlike(pclT, pclCourt, pclA));
  EXPECT_TRUE(CTableGeneric::bKeyStoredBytesAlike(pclN, pclA, pclCourt));
  pclCourt->dwRelease();
  pclA->dwRelease();
}

}  // namespace

}  // namespace vj
