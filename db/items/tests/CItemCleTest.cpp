// Used sizes of raw values and composed keys built from raw component
// values.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "tests/support/FakeStrMemAlloc.h"

namespace vj {

namespace {

// Each case gives nGetDataSize a pointer, a length and flags. A length of -1 means the size is
// measured from the value itself. Any other length is taken as given but cut to what the item can
// hold, except for the memo and the integer.
TEST(ItemCle, DataSizeOfGivenAndMeasuredValues) {
  CItem clA(L"A", CItem::TYPE_TEXTE, 11);
  CItem clU(L"U", CItem::TYPE_UNICODE, 202);
  CItem clB(L"B", CItem::TYPE_BINAIRE, 52);
  CItem clM(L"M", CItem::TYPE_MEMO_TEXTE, 8);
  CItem clI(L"I", 4, 4);
  const std::wstring s300(300, L'x');
  const char16_t sz16[] = u"abc";
  const u8 abyBin[4] = {3, 0, 'x', 'y'};
  // The limits leave room for what the item stores besides its data: a text of 11 holds 10 bytes,
  // a Unicode item of 202 holds 200, a binary item of 52 holds 50 after its 2-byte length. abyBin
  // starts with 3, 0, so it measures 3. A null pointer gives 0 even with a length of 5. The memo
  // passes 1234 through although the item is 8 bytes, and the integer stays at 4.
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
  // Flag 0x20 marks text already in 16-bit units, so "abc" gives 6. Without a flag the source is
  // wchar_t, yet the size is still counted in stored 16-bit units: 100 characters make 200. With
  // 0x10 the same cut yields 400.
  for (const auto& c : cas)
    EXPECT_EQ(c.pcl->nGetDataSize(c.p, c.nLongueur, c.nFlags), c.nAttendu) << c.pcl->pszGetName() << c.nLongueur;
  // A record places its items one after the other: a Unicode value at an
  // odd address is measured the same.
  alignas(4) u8 abyImpair[1 + sizeof(char16_t) * 4 + sizeof(wchar_t) * 4] = {};
  // The offset of 1 forces the odd address inside an array aligned on 4; the copy includes the
  // terminator, which the measuring needs in order to stop.
  std::memcpy(abyImpair + 1, sz16, sizeof sz16);
  EXPECT_EQ(clU.nGetDataSize(abyImpair + 1, -1, 0x20), 6u);
  const wchar_t szW[] = L"abc";
  std::memcpy(abyImpair + 1, szW, sizeof szW);
  // 6 rather than the 12 or so bytes of the wide source: the result is the stored size, two bytes
  // a character.
  EXPECT_EQ(clU.nGetDataSize(abyImpair + 1, -1, 0), 6u);
  // A composed key's own binary value counts its whole size.
  CItem clK(L"K", CItem::TYPE_BINAIRE, 15);
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  // Read as a plain binary item, abyBin would give 3 from its length prefix; the composed flag
  // makes the method return 15, with no 2 bytes taken off.
  EXPECT_EQ(clK.nGetDataSize(abyBin, -1, 0), 15u);
}

TEST(ItemCle, ValueSizeInARecord) {
  // A of 11 at 0, C of 6 at 11, U of 10 at 17; K composed of A and C.
  CItem clA(L"A", CItem::TYPE_TEXTE, 11);
  CItem clC(L"C", CItem::TYPE_TEXTE, 6);
  CItem clU(L"U", CItem::TYPE_UNICODE, 10);
  clC.m_nOffset = 11;
  clU.m_nOffset = 17;
  // 15 is 10 for A and 5 for C: a component enters the key without its terminator byte.
  CItem clK(L"K", CItem::TYPE_BINAIRE, 15);
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  clK.SetComponent(0, &clA, 0);
  clK.SetComponent(1, &clC, 0);
  CRecordQB cl(27, 3, 0);
  // Three bytes bring the terminator along, and the measured sizes below depend on it.
  std::memcpy(cl[0], "ab", 3);
  std::memcpy(cl[11], "cd", 3);
  const char16_t sz[] = u"xyz";
  std::memcpy(cl[17], sz, sizeof sz);
  EXPECT_EQ(clA.nGetValueSize(&cl, -1), 2u);
  EXPECT_EQ(clU.nGetValueSize(&cl, 0), 6u);
  EXPECT_EQ(clK.nGetValueSize(&cl, -1), 12u);  // 10 for A, then "cd"
  // Index 1 on an item with a single element gives 0 instead of measuring the bytes that follow,
  // which belong to C.
  EXPECT_EQ(clA.nGetValueSize(&cl, 1), 0u);    // beyond the dimension
}

TEST(ItemCle, UnicodeSortFromTheItemsLocales) {
  CItem clU(L"U", CItem::TYPE_UNICODE, 22);
  CItem clV(L"V", CItem::TYPE_UNICODE, 22);
  CItem clA(L"A", CItem::TYPE_TEXTE, 11);
  clU.m_sCollation = CItem::kLOCALE_TRI_BINAIRE;
  clV.m_sCollation = CItem::kLOCALE_TRI_RAPIDE;
  clA.m_sCollation = CItem::kLOCALE_TRI_BINAIRE;  // not Unicode: untouched
  CItem clK(L"K", CItem::TYPE_BINAIRE, 60);
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  // Component 0 starts with the fast-sort flag while its item asks for the binary sort, so the
  // call has to clear the old sort flag as well as set the new one.
  clK.SetComponent(0, &clU, CItem::kCLE_ASCENDANT | CItem::kCLE_TRI_RAPIDE);
  clK.SetComponent(1, &clV, CItem::kCLE_ASCENDANT);
  clK.SetComponent(2, &clA, CItem::kCLE_ASCENDANT);
  clK.SetUnicodeSortFromLocal();
  EXPECT_EQ(clK.m_tabComposantes[0].wFlags, CItem::kCLE_ASCENDANT | CItem::kCLE_TRI_BINAIRE);
  EXPECT_EQ(clK.m_tabComposantes[1].wFlags, CItem::kCLE_ASCENDANT | CItem::kCLE_TRI_RAPIDE);
  EXPECT_EQ(clK.m_tabComposantes[2].wFlags, CItem::kCLE_ASCENDANT);
  // The locale is changed on clV after it was attached to the key, and the key sees it: components
  // refer to the items, they are not copies. A real locale matches neither special sort, so the
  // flag set by the first call is removed.
  clV.m_sCollation = L"fr\tFR";
  clK.SetUnicodeSortFromLocal(1L);
  EXPECT_EQ(clK.m_tabComposantes[1].wFlags, CItem::kCLE_ASCENDANT);
  // A simple Unicode key: its own flags, mirrored by component 0.
  clU.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  // A simple key is its own component 0. The sort flag is added to the item's key flags without
  // losing the others, and the component then carries the same word.
  clU.SetComponent(0, &clU, 0);
  clU.SetUnicodeSortFromLocal();
  EXPECT_EQ(clU.m_wCle, CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT | CItem::kCLE_TRI_BINAIRE);
  EXPECT_EQ(clU.m_tabComposantes[0].wFlags, clU.m_wCle);
}

TEST(ItemCle, AsciiToBinaryReadsPairsOfDigits) {
  CItem cl(L"B", CItem::TYPE_BINAIRE, 10);
  u8 aby[4] = {};
  // The last argument is the number of bytes wanted, two digits each, in either case. The result
  // is non-zero when that count was reached and 0 when the terminator came first, which is how a
  // caller can tell a short text.
  EXPECT_EQ(cl.__AsciiToBinary(aby, L"0aFf10", 3), L'0');
  EXPECT_EQ(aby[0], 0x0A);
  EXPECT_EQ(aby[1], 0xFF);
  EXPECT_EQ(aby[2], 0x10);
  u8 abyCourt[4] = {};
  EXPECT_EQ(cl.__AsciiToBinary(abyCourt, L"7f", 4), 0);  // the text ends first
  EXPECT_EQ(abyCourt[0], 0x7F);
  EXPECT_EQ(abyCourt[1], 0);
}

// The key refers to the two items beside it, so a copy of this struct would have a key still
// pointing at the components of the source. Use it in place.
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
    // The components go in as pairs of pointer and length, with -1 for a length to be measured,
    // and a null pointer closes the list.
    clK.xBuildKeyV(pclAccess, &p, static_cast<const void*>("ab"), -1, static_cast<const void*>("c"), -1,
                   static_cast<const void*>(nullptr));
    // The explicit size of 15 keeps the zero padding, where a plain C string would stop after
    // "ab". The buffer belongs to the caller and is released as an array of u8.
    std::string s(static_cast<const char*>(p), 15);
    delete[] static_cast<u8*>(p);
    return s;
  }
};

TEST(ItemCle, BuildKeyFromRawComponents) {
  ItemCleComposee f;
  // Both slots are filled to their full width, 10 and 5, the last one included. The padding is
  // zero without an access and blank when the table description sets m_bEspace55.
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
  // B's slot takes 6 bytes: the length 3 on two bytes, "xyz", and one zero of padding. Only 2 of
  // the 8 bytes remain, so A's ten characters are cut to "ab".
  EXPECT_EQ(std::string(static_cast<const char*>(p), 8), std::string("\3\0xyz\0ab", 8));
  delete[] static_cast<u8*>(p);
}

}  // namespace

}  // namespace vj

namespace vj {

namespace {

CAny CleTexte(const char* psz) {
  CAny cl;
  // The type comes first because SetValue receives only raw bytes and a size, and the kind fetched
  // afterwards decides how they are held. The size leaves out the terminator.
  cl.__SetType(19);
  cl.pclGetKind()->SetValue(psz, std::strlen(psz));
  cl.SetFlags(0);
  return cl;
}

CAny CleEntier(int n) {
  CAny cl;
  cl.__SetType(8);
  cl.pclGetKind()->SetValue(&n, sizeof n);
  cl.SetFlags(0);
  return cl;
}

// The tests below that build CAny values run on this fixture; the ones above work on raw bytes and
// need none.
class ItemCleValeurs : public test::CTestAllocateurCompte {};

// Returns 0 when nothing was raised, so comparing with 0u checks for success. The message is
// copied out before the exception ends, and *ps is left untouched if there was none. Exceptions of
// other types pass through and fail the test.
unsigned CleErreur(const std::function<void()>& f, std::wstring* ps = nullptr) {
  try {
    f();
  } catch (const CXError& e) {
    if (ps != nullptr) *ps = e.pszGetUserMessage();
    return e.nGetUserErrorCode();
  }
  return 0;
}

TEST_F(ItemCleValeurs, ValuesFromText) {
  // Items laid one after the other in a record of 64 data bytes.
  struct {
    u16 nType;
    u16 nTaille;
  } const aDef[] = {{4, 4}, {2, 1}, {7, 8}, {CItem::TYPE_BINAIRE, 10}, {19, 1}, {CItem::TYPE_UNICODE, 12},
                    {CItem::TYPE_TEXTE, 8}, {CItem::TYPE_MEMO_TEXTE, 8}, {CItem::TYPE_DECIMAL, 8}};
  std::vector<CItem> tab;
  u32 nOffset = 0;
  // The offsets come to 0, 4, 5, 13, 23, 24, 36, 44 and 52, ending at 60. The real thus lies at
  // the odd offset 5, which is why the checks read numbers with memcpy.
  for (const auto& d : aDef) {
    tab.emplace_back(L"I", d.nType, d.nTaille);
    tab.back().m_nOffset = nOffset;
    nOffset += d.nTaille;
  }
  CRecordQB cl(64, 9, 0);
  // The 0x55 filling makes bytes that were never written recognisable, which the memo check relies
  // on.
  std::memset(cl[0], 0x55, 64);
  // The texts are writable arrays, not literals, because the conversion may change them in place,
  // as it does with the comma of "3,5".
  wchar_t szEntier[] = L"123";
  wchar_t szCourt[] = L"300";
  wchar_t szReel[] = L"3,5";
  wchar_t szHexa[] = L"0aff";
  wchar_t szBool[] = L"7";
  wchar_t szUni[] = L"h\u00e9";
  wchar_t szAnsi[] = L"abc";
  wchar_t szMemo[] = L"x";
  tab[0].xSetValueFromString(1252, &cl, szEntier, 0);
  tab[1].xSetValueFromString(1252, &cl, szCourt, 0);
  tab[2].xSetValueFromString(1252, &cl, szReel, 0);
  tab[3].xSetValueFromString(1252, &cl, szHexa, 0);
  tab[4].xSetValueFromString(1252, &cl, szBool, 0);
  tab[5].xSetValueFromString(1252, &cl, szUni, 0);
  tab[6].xSetValueFromString(1252, &cl, szAnsi, 0);
  tab[7].xSetValueFromString(1252, &cl, szMemo, 0);
  i32 n = 0;
  std::memcpy(&n, cl[tab[0].m_nOffset], 4);
  EXPECT_EQ(n, 123);
  // 300 does not fit one byte: only its low byte, 44, is kept, and no error is raised.
  EXPECT_EQ(*cl[tab[1].m_nOffset], 300 & 0xFF);
  double d = 0;
  std::memcpy(&d, cl[tab[2].m_nOffset], 8);
  EXPECT_EQ(d, 3.5);
  EXPECT_EQ(std::wstring(szReel), L"3.5");  // the caller's text
  // Four hexadecimal digits make two bytes, stored after their 16-bit length.
  const u8 abyBin[4] = {2, 0, 0x0A, 0xFF};
  EXPECT_EQ(std::memcmp(cl[tab[3].m_nOffset], abyBin, 4), 0);
  // Any non-zero number is not stored as such in a boolean: 7 becomes 1.
  EXPECT_EQ(*cl[tab[4].m_nOffset], 1);
  const char16_t szU[] = u"h\u00e9";
  // The comparison covers the terminator too, so the conversion has to write it over the 0x55
  // filling.
  EXPECT_EQ(std::memcmp(cl[tab[5].m_nOffset], szU, sizeof szU), 0);
  EXPECT_EQ(std::memcmp(cl[tab[6].m_nOffset], "abc\0", 4), 0);
  EXPECT_EQ(*cl[tab[7].m_nOffset], 0x55);  // a memo: nothing written
  EXPECT_EQ(CleErreur([&] { tab[8].xSetValueFromString(1252, &cl, szEntier, 0); }), 71051u);
}

TEST_F(ItemCleValeurs, CastGivesEmptyTextsTheirSizes) {
  CItem clA(L"A", CItem::TYPE_TEXTE, 11);
  clA.m_wTypeKL = 19;
  CItem clU(L"U", CItem::TYPE_UNICODE, 22);
  clU.m_wTypeKL = 16;
  auto* pclDesc = new CTableDesc();
  pclDesc->m_bEspace55 = true;
  CDataAccess clEspace(L"T", nullptr, nullptr);
  clEspace.SetTableDesc(pclDesc);
  const void* p = nullptr;
  unsigned n = 0;
  CAny clVide = CleTexte("");
  // The fourth argument is the access whose description selects blanks or zeros. An empty text is
  // handed out as one byte of that padding, never as a size of 0.
  clA.xGetPtrAndSizeWithCast(&p, &n, &clVide, nullptr, nullptr, 0);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(*static_cast<const char*>(p), '\0');
  clA.xGetPtrAndSizeWithCast(&p, &n, &clVide, &clEspace, nullptr, 0);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(*static_cast<const char*>(p), ' ');
  CAny clUVide;
  clUVide.__SetType(16);
  clUVide.pclGetKind()->SetValue(L"", 0);
  clUVide.SetFlags(0);
  clU.xGetPtrAndSizeWithCast(&p, &n, &clUVide, nullptr, nullptr, 0);
  EXPECT_EQ(n, 4u);
  // Trailing zero bytes become blanks in the value handed out, not in a
  // value that shared its text.
  CAny clZeros;
  clZeros.__SetType(19);
  clZeros.pclGetKind()->SetValue("ab\0\0", 4);
  clZeros.SetFlags(0);
  // The copy is taken before the cast, so both values start from the same text; the cast must
  // detach its own before writing blanks into it.
  CAny clPartage = clZeros;
  clA.xGetPtrAndSizeWithCast(&p, &n, &clZeros, &clEspace, nullptr, 0);
  ASSERT_EQ(n, 4u);
  EXPECT_EQ(std::memcmp(p, "ab  ", 4), 0);
  void* pPartage = nullptr;
  ASSERT_EQ(clPartage.pclGetKind()->nGetDataAdr(&pPartage), 0);
  EXPECT_EQ(std::memcmp(pPartage, "ab\0\0", 4), 0);
  // A text goes as it stands.
  CAny clAb = CleTexte("ab");
  clA.xGetPtrAndSizeWithCast(&p, &n, &clAb, nullptr, nullptr, 0);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(std::memcmp(p, "ab", 2), 0);
}

TEST_F(ItemCleValeurs, CastRefusesAnIntegerForABinaryItem) {
  CItem clB(L"B", CItem::TYPE_BINAIRE, 52);
  clB.m_wTypeKL = 28;
  CItem clK(L"K", CItem::TYPE_BINAIRE, 15);
  clK.m_wTypeKL = 28;
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  CDataAccess clAccess(L"CLIENT", nullptr, nullptr);
  const void* p = nullptr;
  unsigned n = 0;
  CAny cl = CleEntier(7);
  std::wstring s;
  // The fifth argument is the access named in the message. A composed key has its own error,
  // 71049, although it is a binary item too; the plain one gives 71001.
  EXPECT_EQ(CleErreur([&] { clK.xGetPtrAndSizeWithCast(&p, &n, &cl, nullptr, &clAccess, 0); }, &s), 71049u);
  EXPECT_NE(s.find(L"CLIENT: the composed key K takes only a text or a binary value."), std::wstring::npos) << s;
  EXPECT_EQ(CleErreur([&] { clB.xGetPtrAndSizeWithCast(&p, &n, &cl, nullptr, &clAccess, 0); }, &s), 71001u);
  EXPECT_NE(s.find(L"CLIENT: the item B takes only a text or a binary value."), std::wstring::npos) << s;
  CAny clT = CleTexte("xy");
  // A text is accepted for the binary item, with its two bytes and no length prefix in the size.
  EXPECT_EQ(CleErreur([&] { clB.xGetPtrAndSizeWithCast(&p, &n, &clT, nullptr, &clAccess, 0); }), 0u);
  EXPECT_EQ(n, 2u);
}

TEST_F(ItemCleValeurs, BuildKeyFromValues) {
  ItemCleComposee f;
  f.clA.m_wTypeKL = 19;
  f.clC.m_wTypeKL = 19;
  CAny clAb = CleTexte("ab");
  CAny clC = CleTexte("c");
  CAny* apcl[] = {&clAb, &clC};
  CAny clCle;
  f.clK.xBuildKey(nullptr, &clCle, 2, apcl, 0, 0);
  EXPECT_EQ(clCle.nGetTypeCode(), 28);
  const void* p = nullptr;
  unsigned long n = 0;
  ASSERT_EQ(clCle.pclGetKind()->nGetUtilDataSize(&n), 0);
  // Unlike xBuildKeyV, this one does not pad the last component: 10 bytes for A and 1 for "c" make
  // 11, not 15.
  ASSERT_EQ(n, 11u);
  void* pv = nullptr;
  ASSERT_EQ(clCle.pclGetKind()->nGetDataAdr(&pv), 0);
  p = pv;
  EXPECT_EQ(std::string(static_cast<const char*>(p), 11), std::string("ab\0\0\0\0\0\0\0\0c", 11));
  auto* pclDesc = new CTableDesc();
  pclDesc->m_bEspace55 = true;
  CDataAccess clEspace(L"T", nullptr, nullptr);
  clEspace.SetTableDesc(pclDesc);
  f.clK.xBuildKey(&clEspace, &clCle, 2, apcl, 0, 0);
  ASSERT_EQ(clCle.pclGetKind()->nGetDataAdr(&pv), 0);
  ASSERT_EQ(clCle.pclGetKind()->nGetUtilDataSize(&n), 0);
  // Blanks fill A's slot only; nothing follows the "c".
  EXPECT_EQ(std::string(static_cast<const char*>(pv), n), std::string("ab        c"));
  // A null value ends the list.
  CAny* apclUn[] = {&clAb, nullptr};
  f.clK.xBuildKey(nullptr, &clCle, 2, apclUn, 0, 0);
  ASSERT_EQ(clCle.pclGetKind()->nGetUtilDataSize(&n), 0);
  // A is now the last component given, so it loses its padding as well and the key is just "ab".
  EXPECT_EQ(n, 2u);
}

TEST_F(ItemCleValeurs, BuildKeyRefusesMoreValuesThanComponents) {
  CItem clA(L"A", CItem::TYPE_TEXTE, 11);
  CItem clK(L"K", CItem::TYPE_BINAIRE, 30);
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  for (int i = 0; i < 3; ++i) clK.SetComponent(i, &clA, 0);
  CAny cl = CleTexte("x");
  CAny* apcl[] = {&cl, &cl, &cl, &cl};
  CDataAccess clAccess(L"CLIENT", nullptr, nullptr);
  CAny clCle;
  std::wstring s;
  // Four values for three components are refused as a whole with 71033, rather than the extra one
  // being dropped. The message carries the file's name and the component count.
  EXPECT_EQ(CleErreur([&] { clK.xBuildKey(&clAccess, &clCle, 4, apcl, 0, 0); }, &s), 71033u);
  EXPECT_NE(s.find(L"CLIENT"), std::wstring::npos) << s;
  EXPECT_NE(s.find(L"3"), std::wstring::npos) << s;
}

}  // namespace

}  // namespace vj
