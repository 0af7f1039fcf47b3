// The record buffer: its slot layout and null flags, values written and
// read in place, memo entries, version, clones and the local serialised
// form with its checks of damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/PileSalie.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// An item at a place of the record.
CItem RecItem(u16 nType, u16 nTaille, u32 nOffset, u16 nPhysique, u8 nDimension = 1) {
  CItem cl(L"I", nType, nTaille, nDimension);
  cl.m_nOffset = nOffset;
  cl.m_nIndicePhysique = nPhysique;
  return cl;
}

class CMemoTest : public CVJUnknown {
 public:
  explicit CMemoTest(int* pn) : m_pn(pn) {}
  ~CMemoTest() override { ++*m_pn; }

 private:
  int* m_pn;
};

int RecCodeErreur(const std::function<void()>& f) {
  try {
    f();
  } catch (const CXError& e) {
    return static_cast<int>(e.nGetUserErrorCode());
  }
  return 0;
}

TEST(Record, HeaderSizeFollowsTheStoredValues) {
  const struct {
    u32 nNull, nEntete;
  } cas[] = {{0, 8}, {1, 9}, {8, 9}, {9, 10}, {16, 10}, {17, 11}};
  for (const auto& c : cas) {
    CRecordQB cl(20, c.nNull, 0);
    EXPECT_EQ(cl.nGetHeaderSize(), c.nEntete) << c.nNull;
    EXPECT_EQ(cl.nGetSizeOnDisk(), c.nEntete + 20) << c.nNull;
    EXPECT_EQ(cl.vdwGetNullValuesSize(), c.nEntete - 8) << c.nNull;
  }
  // No stored value: an 8-byte header and at least 8 bytes of data.
  CRecordQB cl(3, 0, 0);
  EXPECT_EQ(cl.nGetDataSize(), 8u);
  EXPECT_EQ(cl.nGetSizeOnDisk(), 16u);
  // A new record: all values defined, unused bits of the last byte 1.
  CRecordQB cl9(8, 9, 0);
  EXPECT_EQ(cl9.vpbyGetNullValuesFlags()[0], 0xFF);
  EXPECT_EQ(cl9.vpbyGetNullValuesFlags()[1], 0x80);
  EXPECT_EQ(cl9.vllGetRecnum(), -1);
  EXPECT_EQ(cl9.m_oOffset, -1);
}

// Every flag set present from flags all cleared: the flags' bytes all
// ones over the items, the unused bits of the last byte ones as a new
// record's, for a count within one byte (set in line) and beyond it; the
// header's other bytes and the data untouched.
TEST(Record, EveryItemSetPresentSetsTheFlagsOfTheItemsAlone) {
  const struct {
    u32 nNull;
    std::vector<u8> tabFlags;
  } cas[] = {{0, {}},           {1, {0x80}},           {3, {0xE0}},           {7, {0xFE}},
             {8, {0xFF}},       {9, {0xFF, 0x80}},     {16, {0xFF, 0xFF}},    {17, {0xFF, 0xFF, 0x80}}};
  for (const auto& c : cas) {
    CRecordQB cl(20, c.nNull, 0);
    u8* pby = cl.pbyGetImage();
    std::memset(pby, 0, cl.nGetSizeOnDisk());
    pby[7] = 0x5A;
    pby[cl.nGetSizeOnDisk() - 1] = 0xA5;
    cl.SetAllPresent();
    std::vector<u8> tabAttendu(cl.nGetSizeOnDisk(), 0);
    tabAttendu[7] = 0x5A;
    tabAttendu.back() = 0xA5;
    std::copy(c.tabFlags.begin(), c.tabFlags.end(), tabAttendu.begin() + 8);
    EXPECT_EQ(std::vector<u8>(pby, pby + cl.nGetSizeOnDisk()), tabAttendu) << c.nNull;
  }
}

TEST(Record, PhysicalIndexZeroIsTheHighBitOfTheFirstNullByte) {
  CRecordQB cl(16, 9, 0);
  CItem cl0 = RecItem(4, 4, 0, 0);
  CItem cl8 = RecItem(4, 4, 4, 8);
  cl.vxSetItemValue(&cl0, 0, "\x01\x02\x03\x04", 4, 0);
  cl.vItemValueDefined(&cl0, false, static_cast<u32>(-1));
  EXPECT_EQ(cl.vpbyGetNullValuesFlags()[0], 0x7F);
  EXPECT_FALSE(cl.vbItemValueDefined(&cl0));
  // The null value's element is zeroed.
  EXPECT_EQ(std::memcmp(cl[0], "\0\0\0\0", 4), 0);
  cl.vItemValueDefined(&cl8, false, static_cast<u32>(-1));
  EXPECT_EQ(cl.vpbyGetNullValuesFlags()[1], 0x00);
  cl.vItemValueDefined(&cl0, true, static_cast<u32>(-1));
  EXPECT_EQ(cl.vpbyGetNullValuesFlags()[0], 0xFF);
  // A composed key has no flag of its own.
  CItem clCle = RecItem(1, 8, 0, 0);
  clCle.m_wCle = CItem::kCLE_COMPOSEE;
  cl.vItemValueDefined(&clCle, false, static_cast<u32>(-1));
  EXPECT_TRUE(cl.vbItemValueDefined(&clCle));
  EXPECT_EQ(cl.vpbyGetNullValuesFlags()[0], 0xFF);
}

TEST(Record, TimeStampKeepsTheUnsignedSecondsPast2038) {
  const struct {
    i64 llSecondes;
    u32 nAttendu;
  } cas[] = {{0, 0}, {-5, 0}, {0x7FFFFFFFLL, 0x7FFFFFFFu}, {0x80000000LL + 5, 0x80000005u},
             {0xFFFFFFFFLL, 0xFFFFFFFFu}, {0x100000000LL + 7, 0xFFFFFFFFu}};
  for (const auto& c : cas) EXPECT_EQ(CRecordQB::s_dwTimeStamp(c.llSecondes), c.nAttendu) << c.llSecondes;
  CRecordQB cl(8, 1, 0);
  cl.InitTime();
  EXPECT_EQ(cl.vnGetTime(), CRecordQB::s_dwTimeStamp(static_cast<i64>(std::time(nullptr))));
}

TEST(Record, VersionWrapsToZeroAfter65535Changes) {
  CRecordQB cl(8, 1, 0);
  cl.vSetVersion(1);
  for (int i = 0; i < 65535; ++i) cl.vInitTimeAndIncVersion();
  EXPECT_EQ(cl.vnGetVersion(), 0);
  EXPECT_NE(cl.vnGetTime(), 0u);
  // The version lies at byte 1, the time stamp at byte 3, little-endian.
  cl.vSetVersion(0x0102);
  cl.vSetTime(0xF0000001u);
  const u8* pby = nullptr;
  u32 n = 0;
  cl.vGetHeader(&pby, &n);
  EXPECT_EQ(n, 8u);
  const u8 abyAttendu[8] = {0, 0x02, 0x01, 0x01, 0, 0, 0xF0, 0};
  EXPECT_EQ(std::memcmp(pby, abyAttendu, 8), 0);
}

TEST(Record, StatesAndHeaderFlags) {
  CRecordQB cl(8, 0, 0);
  EXPECT_EQ(cl.eGetState(), CRecord::ETAT_ACTIF);
  cl.SetState(CRecord::ETAT_BARRE);
  EXPECT_EQ(cl.eGetState(), CRecord::ETAT_BARRE);
  cl.SetState(3);
  EXPECT_EQ(cl.eGetState(), CRecord::ETAT_BARRE);
  cl.SetState(CRecord::ETAT_SUPPRIME);
  EXPECT_EQ(cl.eGetState(), CRecord::ETAT_SUPPRIME);
  cl.SetAsIndexed();
  EXPECT_FALSE(cl.bValidHeader());
  cl.SetState(CRecord::ETAT_ACTIF);
  EXPECT_TRUE(cl.bValidHeader());
  EXPECT_EQ(cl.byGetFlags(), CRecordQB::kFLAG_INDEXE);
}

TEST(Record, ValuesAreCutToTheirElement) {
  CRecordQB cl(64, 4, 0);
  CItem clA = RecItem(CItem::TYPE_TEXTE, 6, 0, 0);
  CItem clU = RecItem(CItem::TYPE_UNICODE, 8, 6, 1);
  CItem clB = RecItem(CItem::TYPE_BINAIRE, 6, 14, 2, 2);
  // ANSI: at most 5 bytes and a zero.
  cl.vxSetItemValue(&clA, 0, "abcdefgh", 0, 0);
  EXPECT_EQ(std::memcmp(cl[0], "abcde\0", 6), 0);
  // Unicode from UTF-16 and from 4-byte characters: 3 units and a zero.
  cl.vxSetItemValue(&clU, CRecord::kFORMAT_UTF16, u"wxyz", 0, 0);
  EXPECT_EQ(std::memcmp(cl[6], u"wxy", 8), 0);
  cl.vxSetItemValue(&clU, 0, U"\U0001F600q", 0, 0);
  const char16_t awAttendu[4] = {0xD83D, 0xDE00, u'q', 0};
  EXPECT_EQ(std::memcmp(cl[6], awAttendu, 8), 0);
  // Binary: the count cut to 4, the rest zero; the second element apart.
  cl.vxSetItemValue(&clB, 0, "123456", 6, 0);
  cl.vxSetItemValue(&clB, 0, "z", 1, 1);
  const u8 abyB[12] = {4, 0, '1', '2', '3', '4', 1, 0, 'z', 0, 0, 0};
  EXPECT_EQ(std::memcmp(cl[14], abyB, 12), 0);
  u8 aby[12] = {};
  cl.GetItemValue(aby, &clB, 1);
  EXPECT_EQ(std::memcmp(aby, "\x01\0z", 3), 0);
  // The whole array: the raw bytes of every element, counts included.
  const u8* pby = nullptr;
  u32 n = 0;
  cl.__GetItemPtrAndSize(&clB, -1, &pby, &n);
  EXPECT_EQ(n, 12u);
  EXPECT_EQ(std::memcmp(pby, abyB, 12), 0);
  // A damaged count never reads past the element.
  cl[14][0] = 0xFF;
  cl.__GetItemPtrAndSize(&clB, 0, &pby, &n);
  EXPECT_EQ(n, 4u);
  // A null pointer with bytes to copy is refused.
  EXPECT_EQ(RecCodeErreur([&] { cl.vxSetItemValue(&clB, 0, nullptr, 3, 0); }), 72326);
  // An item that does not fit the record is refused.
  CItem clLoin = RecItem(4, 4, 62, 3);
  EXPECT_EQ(RecCodeErreur([&] { cl.vxSetItemValue(&clLoin, 0, "abcd", 4, 0); }), 72326);
  EXPECT_EQ(RecCodeErreur([&] { cl.__GetItemPtrAndSize(&clB, 2, &pby, &n); }), 72326);
  // A value written is defined again.
  cl.vItemValueDefined(&clA, false, static_cast<u32>(-1));
  cl.vxSetItemValue(&clA, 0, "x", 1, 0);
  EXPECT_TRUE(cl.vbItemValueDefined(&clA));
}

TEST(Record, NullMemoAndMemoEntries) {
  int nDetruits = 0;
  {
    CRecordQB cl(16, 2, 0);
    CItem clM = RecItem(CItem::TYPE_MEMO_TEXTE, 8, 0, 0);
    cl.vxSetNullMemo(&clM);
    i64 ll = 0;
    std::memcpy(&ll, cl[0], 8);
    EXPECT_EQ(ll, -1);
    EXPECT_TRUE(cl.vbItemValueDefined(&clM));
    // A null value drops the memo object and marks the entry defined.
    cl.SetMemo(3, new CMemoTest(&nDetruits));
    EXPECT_EQ(cl.nGetMemoCount(), 4u);
    cl.vItemValueDefined(&clM, false, 3);
    EXPECT_EQ(nDetruits, 1);
    EXPECT_EQ(cl.pstGetMemoDefine(3)->byFlags, CRecord::kMEMO_DEFINI_UTILISATEUR);
    EXPECT_EQ(cl.pstGetMemoDefine(3)->pclMemo, nullptr);
    // Entries taken over from another record move without a reference.
    CRecordQB clSource(16, 2, 0);
    clSource.SetMemo(0, new CMemoTest(&nDetruits));
    clSource.SetFileDataRead(0);
    cl.CopyMemo(&clSource, 0, 1);
    EXPECT_EQ(clSource.pstGetMemoDefine(0)->pclMemo, nullptr);
    EXPECT_EQ(cl.pstGetMemoDefine(1)->byFlags, CRecord::kMEMO_LU_FICHIER);
    cl.SetMemo(2, new CMemoTest(&nDetruits));
    cl.SetTabMemoSize(2);
    EXPECT_EQ(nDetruits, 2);
    EXPECT_EQ(cl.nGetMemoCount(), 2u);
    cl.DestroyMemo(7, true);
    EXPECT_EQ(cl.nGetMemoCount(), 2u);
  }
  EXPECT_EQ(nDetruits, 3);
}

TEST(Record, CloneAcrossDataSizesIsRefusedAndChangesNothing) {
  CRecordQB cl(16, 2, 0);
  cl[0][0] = 0x5A;
  cl.m_llNumero = 4;
  CRecordQB clAutre(24, 2, 0);
  clAutre[0][0] = 0x33;
  clAutre.SetAsCrossed();
  EXPECT_EQ(RecCodeErreur([&] { cl.vxClone(&clAutre, 7); }), 72133);
  EXPECT_EQ(cl[0][0], 0x5A);
  EXPECT_EQ(cl.byGetFlags(), 0);
  EXPECT_EQ(cl.vllGetRecnum(), 4);
  // Same sizes: flag 4 copies the data, flag 2 the position.
  CRecordQB clMeme(16, 2, 0);
  clMeme[0][0] = 0x33;
  clMeme.m_llNumero = 9;
  clMeme.m_oOffset = 300;
  clMeme[0][15] = 0x77;
  clMeme.vpbyGetNullValuesFlags()[0] = 0x40;
  cl.vxClone(&clMeme, 3);
  EXPECT_EQ(cl[0][0], 0x5A);
  EXPECT_EQ(cl[0][15], 0);
  EXPECT_EQ(cl.vpbyGetNullValuesFlags()[0], 0x40);  // the header without the data
  EXPECT_EQ(cl.vllGetRecnum(), 9);
  EXPECT_FALSE(cl == clMeme);
  clMeme.vpbyGetNullValuesFlags()[0] = 0xC0;
  cl.vxClone(&clMeme, 4);
  EXPECT_TRUE(cl == clMeme);
  EXPECT_EQ(cl[0][15], 0x77);  // the data's last byte
  EXPECT_EQ(cl.vpbyGetNullValuesFlags()[0], 0xC0);
  CRecordQB* pcl = clMeme.vxpclGetClone(7);
  pcl->dwAddRef();
  EXPECT_TRUE(pcl->bSameContent(&clMeme, true));
  EXPECT_EQ(pcl->m_oOffset, 300);
  pcl->vpbyGetNullValuesFlags()[0] = 0x40;
  EXPECT_FALSE(pcl->bSameContent(&clMeme, true));
  EXPECT_TRUE(pcl->bSameContent(&clMeme, false));
  pcl->dwRelease();
}

TEST(Record, LocalFormRoundTrip) {
  int nDetruits = 0;
  CRecordQB cl(12, 9, 3);
  cl.m_llNumero = 42;
  cl[0][0] = 7;
  cl.vSetVersion(5);
  cl.SetMemoDefine(1, 0x40);
  CVJBuffer clBuf;
  ASSERT_TRUE(cl.bSerialize(&clBuf, 0));
  // u8 3, base part (4 + 8 + 4 + 2 x 2), three counts, the 22 record bytes.
  EXPECT_EQ(clBuf.dwGetSize(), 1u + 20 + 12 + 22);
  EXPECT_EQ(clBuf.pGetBuffer()[0], 3);
  clBuf.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CRecordQB clLu(12, 9, 3);
  ASSERT_TRUE(clLu.bDeserialize(&clBuf, 0));
  EXPECT_TRUE(clLu.bSameContent(&cl, true));
  EXPECT_EQ(clLu.vllGetRecnum(), 42);
  EXPECT_EQ(clLu.vnGetVersion(), 5);
  EXPECT_EQ(clLu.nGetMemoCount(), 2u);
  EXPECT_EQ(clLu.pstGetMemoDefine(1)->byFlags, 0x40);
  // A memo of a class without an object form does not travel.
  cl.SetMemo(0, new CMemoTest(&nDetruits));
  CVJBuffer clAutre;
  EXPECT_FALSE(cl.bSerialize(&clAutre, 0));
}

TEST(Record, DamagedLocalFormsAreRefused) {
  CRecordQB cl(12, 9, 3);
  CVJBuffer clBuf;
  ASSERT_TRUE(cl.bSerialize(&clBuf, 0));
  const std::vector<u8> tabValide(clBuf.pGetBuffer(), clBuf.pGetBuffer() + clBuf.dwGetSize());
  // Offsets: data size 1, record number 5, memo count 13, header size 17,
  // null count 21, key count 25, record bytes 29.
  const struct {
    u32 nOffset;
    u32 nValeur;
  } cas[] = {{1, 13}, {1, 4}, {1, 0x7FFFFFFF}, {13, 0x40000000}, {17, 9}, {17, 11}, {21, 17}, {21, 0xFFFFFFFF},
             {25, 0x10000000}};
  for (const auto& c : cas) {
    std::vector<u8> tab = tabValide;
    std::memcpy(&tab[c.nOffset], &c.nValeur, 4);
    CVJBuffer clLu;
    clLu.SetAll(tab.data(), static_cast<unsigned long>(tab.size()));
    clLu.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    CRecordQB clCible(12, 9, 3);
    clCible.m_llNumero = 77;
    EXPECT_FALSE(clCible.bDeserialize(&clLu, 0)) << c.nOffset << " " << c.nValeur;
    EXPECT_EQ(clCible.vllGetRecnum(), 77) << c.nOffset;
    EXPECT_EQ(clCible.nGetSizeOnDisk(), 22u) << c.nOffset;
  }
  // Every truncation fails.
  for (std::size_t n = 1; n < tabValide.size(); ++n) {
    CVJBuffer clLu;
    clLu.SetAll(tabValide.data(), static_cast<unsigned long>(n));
    clLu.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    CRecordQB clCible(12, 9, 3);
    EXPECT_FALSE(clCible.bDeserialize(&clLu, 0)) << n;
  }
  // A text memo whose own form is not there is a damaged form.
  std::vector<u8> tab = tabValide;
  const u32 nUn = 1;
  std::memcpy(&tab[13], &nUn, 4);
  tab.insert(tab.begin() + 17, {6, 0});
  CVJBuffer clLu;
  clLu.SetAll(tab.data(), static_cast<unsigned long>(tab.size()));
  clLu.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
  CRecordQB clCible(12, 9, 3);
  EXPECT_FALSE(clCible.bDeserialize(&clLu, 0));
}

// Dynamic values use the string allocator: its blocks all come back.
class RecordValeurs : public test::CTestAllocateurCompte {};

TEST_F(RecordValeurs, DynamicValuesInAndOut) {
  CRecordQB cl(64, 4, 0);
  CItem clU = RecItem(CItem::TYPE_UNICODE, 10, 0, 0);
  clU.SetAnalysisType(39);
  CItem clA = RecItem(CItem::TYPE_TEXTE, 8, 10, 1);
  clA.SetAnalysisType(2);
  CItem clE = RecItem(CItem::TYPE_ENUMERATION, 4, 18, 2);
  CItem clC = RecItem(CItem::TYPE_COMBINAISON, 12, 22, 3);
  // A Unicode value cut to its element, pairs kept whole.
  CAny clValeur;
  clValeur.__SetType(110);
  const wchar_t aw[] = {L'a', static_cast<wchar_t>(0x1F600), L'b', L'c', L'd'};
  clValeur.pclGetKind()->SetValue(aw, sizeof(aw));
  clValeur.SetFlags(0);
  cl.vxSetItemValue(&clU, &clValeur, 0, static_cast<u32>(-1));
  CAny clLu;
  cl.GetItemValue(&clLu, &clU, 0, 0);
  const wchar_t* psz = nullptr;
  ASSERT_EQ(clLu.pclGetKind()->nGetPCWSTR(&psz), 0);
  EXPECT_EQ(std::wstring(psz), std::wstring(aw, 3));
  // ANSI through the other ANSI kind without a cast.
  CAny clAnsi;
  clAnsi.__SetType(18);
  clAnsi.pclGetKind()->SetValue("hello world", 11);
  clAnsi.SetFlags(0);
  cl.vxSetItemValue(&clA, &clAnsi, 0, static_cast<u32>(-1));
  EXPECT_EQ(std::memcmp(cl[10], "hello w\0", 8), 0);
  // A null value makes the item undefined.
  CAny clNull;
  clNull.__SetType(18);
  clNull.SetNull(true);
  cl.vxSetItemValue(&clA, &clNull, 0, static_cast<u32>(-1));
  EXPECT_FALSE(cl.vbItemValueDefined(&clA));
  // Stored codes of an enumeration and a combination.
  const u32 nCode = 0x01020304;
  std::memcpy(cl[18], &nCode, 4);
  cl.GetItemValue(&clLu, &clE, 0, CRecord::kVALEUR_CODE);
  EXPECT_EQ(clLu.nGetTypeCode(), 4);
  std::memset(cl[22], 0xAB, 12);
  cl.GetItemValue(&clLu, &clC, 0, CRecord::kVALEUR_CODE);
  EXPECT_EQ(clLu.nGetTypeCode(), 28);
  // Their converted values need the machine's type objects.
  EXPECT_EQ(RecCodeErreur([&] { cl.GetItemValue(&clLu, &clE, 0, 0); }), 71050);
  EXPECT_EQ(RecCodeErreur([&] { cl.vxSetItemValue(&clE, &clAnsi, 0, static_cast<u32>(-1)); }), 71051);
}

// A value's bytes are gathered before they are written: texts of every
// length up to the item's and past it (cut to the item, as a text too
// long for its item always is), a number beside them, each written whole
// and read back as it was given.
TEST_F(RecordValeurs, AValueOfAnyLengthIsWrittenWholeAndReadBack) {
  CRecordQB cl(256, 2, 0);
  CItem clT = RecItem(CItem::TYPE_TEXTE, 200, 0, 0);
  clT.SetAnalysisType(2);
  ASSERT_EQ(clT.wGetKLType(), 18);
  CItem clN = RecItem(4, 4, 200, 1);
  for (const std::size_t n : {1, 8, 59, 60, 61, 63, 64, 65, 150, 199, 200, 230}) {
    SCOPED_TRACE(n);
    std::string sTexte;
    for (std::size_t i = 0; i < n; ++i) sTexte += static_cast<char>('a' + (i * 7) % 26);
    CAny clTexte;
    clTexte.__SetType(18);
    clTexte.pclGetKind()->SetValue(sTexte.data(), sTexte.size());
    clTexte.SetFlags(0);
    cl.vxSetItemValue(&clT, &clTexte, 0, static_cast<u32>(-1));
    CAny clNombre = test::AnyEntier32(static_cast<int>(n) * 1000 + 7);
    cl.vxSetItemValue(&clN, &clNombre, 0, static_cast<u32>(-1));
    CAny clLu;
    cl.GetItemValue(&clLu, &clT, 0, 0);
    const char* psz = nullptr;
    ASSERT_EQ(clLu.pclGetKind()->nGetPCASTR(&psz), 0);
    EXPECT_EQ(std::string(psz), sTexte.substr(0, 199));  // cut to the item, its last byte the zero
    cl.GetItemValue(&clLu, &clN, 0, 0);
    int nLu = 0;
    ASSERT_EQ(clLu.nGetINT(&nLu), 0);
    EXPECT_EQ(nLu, static_cast<int>(n) * 1000 + 7);
  }
}

TEST_F(RecordValeurs, AKindHoldingAReferenceIsNeverMadeOfStoredBytes) {
  // A described machine kind of an object or of an array over eight bytes that
  // look like a pointer: refused, never followed.
  CRecordQB cl(16, 1, 0);
  std::memset(cl[0], 0xAB, 8);
  for (u16 w : {30, 50, 65, 83, 108, 111, 135, 136, 141, 142, 143, 0x16C, 0x8087}) {
    SCOPED_TRACE(w);
    CItem clI = RecItem(CItem::TYPE_BINAIRE, 8, 0, 0);
    clI.m_wTypeKL = w;
    CAny clLu;
    EXPECT_EQ(RecCodeErreur([&] { cl.GetItemValue(&clLu, &clI, 0, 0); }), 71050);
  }
  CItem clB = RecItem(CItem::TYPE_BINAIRE, 8, 0, 0);
  clB.m_wTypeKL = 28;
  CAny clLu;
  cl.GetItemValue(&clLu, &clB, 0, 0);
  EXPECT_EQ(clLu.nGetTypeCode(), 28);
}

TEST_F(RecordValeurs, AKindLongerThanTheStoredBytesReadsZerosBeyondThem) {
  // A time text (9 wide characters) described over an 11-byte text item: the
  // value holds the record's 11 bytes and zeros, whatever the stack held, so
  // the default read back from the default record is the same each time.
  CRecordQB cl(16, 1, 0);
  std::memcpy(cl[0], "ABCDEFGHIJ", 11);
  CItem clI = RecItem(CItem::TYPE_TEXTE, 11, 0, 0);
  clI.m_wTypeKL = 25;
  for (int nTour = 0; nTour < 2; ++nTour) {
    test::SalitPile();
    CAny clLu;
    cl.GetItemValue(&clLu, &clI, 0, 0);
    ASSERT_EQ(clLu.nGetTypeCode(), 25);
    wchar_t aw[10];
    std::memcpy(aw, clLu.pGetValeur(), sizeof aw);
    const u32 anAttendu[10] = {0x44434241, 0x48474645, 0x00004A49, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(static_cast<u32>(aw[i]), anAttendu[i]) << nTour << " " << i;
  }
}

// An 8-bit text read from its stored bytes (the kind 18, no flags) takes
// them where they lie: at most the item's bytes, up to the first zero,
// nothing of the next item, whatever the value held before (nothing, a
// longer text, a number, a null text), and no block left behind.
TEST_F(RecordValeurs, AnAnsiTextReadFromItsBytesStopsAtItsZeroOrItsLength) {
  CRecordQB cl(40, 2, 0);
  CItem clI = RecItem(CItem::TYPE_TEXTE, 20, 3, 0);
  clI.SetAnalysisType(2);
  ASSERT_EQ(clI.wGetKLType(), 18);
  const struct {
    const char* pszStocke;  // the item's 20 bytes (zeros after the text)
    const char* pszAttendu;
  } cas[] = {
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},  // the whole item, no zero
      {"n0004007", "n0004007"},
      {"a", "a"},
      {"", ""},
      {"\xE9t\xE9", "\xE9t\xE9"},
  };
  for (const auto& c : cas) {
    for (int nAvant = 0; nAvant < 4; ++nAvant) {
      SCOPED_TRACE(std::string(c.pszStocke) + " " + std::to_string(nAvant));
      std::memset(cl[0], 'Z', 40);  // the bytes around the item not zero
      std::memset(cl[3], 0, 20);
      std::memcpy(cl[3], c.pszStocke, std::strlen(c.pszStocke));
      CAny clLu;
      if (nAvant == 1) {
        clLu.__SetType(18);
        clLu.pclGetKind()->SetValue("a longer text than the item holds, by far", 41);
      } else if (nAvant == 2) {
        clLu.__SetType(8);
      } else if (nAvant == 3) {
        clLu.__SetType(18);
        clLu.pclGetKind()->SetValue("x", 1);
        clLu.SetNull(true);
      }
      cl.GetItemValue(&clLu, &clI, 0, 0);
      ASSERT_EQ(clLu.nGetType(), 18);
      EXPECT_FALSE(clLu.bEstNull());
      const char* psz = nullptr;
      ASSERT_EQ(clLu.pclGetKind()->nGetPCASTR(&psz), 0);
      EXPECT_EQ(std::string(psz), std::string(c.pszAttendu));
    }
  }
}

// A whole number or a real read from its stored bytes goes straight into
// the value: for every such kind and every state the value starts in
// (fresh, the same kind, the same kind null or with flags, another fixed
// kind, a text that releases its string), the type word, the null flag and
// the value's bytes are those of the road through the kind's own setter;
// a kind the record holds fewer bytes of takes that road.
TEST_F(RecordValeurs, ANumberReadFromItsBytesIsTheValueTheKindsSetterMakes) {
  const u8 abyStocke[16] = {0xF1, 0x82, 0x73, 0x94, 0x05, 0xA6, 0x37, 0xC8, 0x19, 0x2A, 0, 0, 0, 0, 0, 0};
  CRecordQB cl(32, 1, 0);
  std::memcpy(cl[4], abyStocke, sizeof abyStocke);
  // The former road's steps: the kind made, the bytes given to its setter
  // from an aligned copy zero beyond them, the value not null.
  auto Ancienne = [&](CAny* pcl, u16 w, u32 n) {
    pcl->__SetType(w);
    alignas(16) u8 aby[256] = {};
    std::memcpy(aby, abyStocke, n);
    pcl->pclGetKind()->SetValue(aby, n);
    pcl->SetNull(false);
  };
  const std::function<void(CAny*)> tabDepart[] = {
      [](CAny*) {},
      [](CAny* p) { p->__SetType(4); },
      [](CAny* p) {
        p->__SetType(8);
        p->SetNull(true);
      },
      [](CAny* p) {
        p->__SetType(12);
        const double d = 2.5;
        p->pclGetKind()->SetValue(&d, 8);
      },
      [](CAny* p) {
        p->__SetType(18);
        p->pclGetKind()->SetValue("hello world", 11);
      },
  };
  for (u16 w : {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14}) {
    const u32 nTaille = static_cast<u32>(nTailleKindFixe(w));
    for (u32 n : {nTaille, nTaille / 2}) {
      if (n == 0) continue;
      // A storage type of numbers (no text, binary, decimal or coded form).
      CItem clI = RecItem(5, static_cast<u16>(n), 4, 0);
      clI.m_wTypeKL = w;
      for (std::size_t i = 0; i < std::size(tabDepart); ++i) {
        SCOPED_TRACE(std::to_string(w) + " " + std::to_string(n) + " " + std::to_string(i));
        CAny clLu, clAttendu;
        tabDepart[i](&clLu);
        tabDepart[i](&clAttendu);
        cl.GetItemValue(&clLu, &clI, 0, 0);
        Ancienne(&clAttendu, w, n);
        EXPECT_EQ(clLu.nGetType(), clAttendu.nGetType());
        EXPECT_FALSE(clLu.bEstNull());
        EXPECT_EQ(std::memcmp(clLu.pGetValeur(), clAttendu.pGetValeur(), nTaille), 0);
      }
    }
  }
}

TEST_F(RecordValeurs, ComposedKeyValueFromItsComponents) {
  CRecordQB cl(64, 3, 0);
  CItem clA = RecItem(CItem::TYPE_TEXTE, 11, 0, 0);
  CItem clU = RecItem(CItem::TYPE_UNICODE, 22, 11, 1);
  cl.vxSetItemValue(&clA, 0, "ab", 0, 0);
  cl.vxSetItemValue(&clU, CRecord::kFORMAT_UTF16, u"xy", 0, 0);
  CItem clCle = RecItem(CItem::TYPE_BINAIRE, 30, 40, 2);
  clCle.m_wCle = CItem::kCLE_COMPOSEE;
  clCle.m_tabComposantes.clear();
  clCle.m_tabComposantes.emplace_back(0, 0);
  clCle.m_tabComposantes.emplace_back(1, 0);
  clCle.m_tabComposantes[0].pclItem = &clA;
  clCle.m_tabComposantes[1].pclItem = &clU;
  // ANSI not last: 10 bytes; Unicode last: its 2 units, or 20 in a buffer.
  CAny clValeur;
  clCle.CopyValueTo(&clValeur, &cl, 0, 0);
  EXPECT_EQ(clValeur.nGetTypeCode(), 28);
  unsigned long nTaille = 0;
  clValeur.pclGetKind()->nGetUtilDataSize(&nTaille);
  EXPECT_EQ(nTaille, 14u);
  u8 aby[30];
  unsigned n = 0;
  EXPECT_TRUE(clCle.CopyValueTo(aby, &n, &cl, 0));
  EXPECT_EQ(n, 30u);
  EXPECT_EQ(std::memcmp(aby, "ab\0\0\0\0\0\0\0\0x\0y\0", 14), 0);
  // The ANSI component last: its 2 characters.
  clCle.m_tabComposantes.pop_back();
  EXPECT_TRUE(clCle.CopyValueTo(aby, &n, &cl, 0));
  EXPECT_EQ(n, 2u);
  // A plain item: its raw bytes and whether it is defined.
  cl.vItemValueDefined(&clA, false, static_cast<u32>(-1));
  EXPECT_FALSE(clA.CopyValueTo(aby, &n, &cl, 0));
  EXPECT_EQ(n, 11u);
}

}  // namespace

}  // namespace vj
