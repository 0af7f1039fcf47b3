// The serialisers' write buffer: little-endian appends, the room rule of a
// buffer that may not grow, texts, reserved fields and offset tables.
#include "vm/utilities/CGenBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "tests/support/Octets.h"

namespace vj {
namespace {

// Shows the bytes written so far, not the whole capacity.
std::string Hex(const CGenBuffer& cl) { return test::Hex(cl.pGetData(), cl.nGetUtilise()); }

TEST(GenBuffer, ValuesAreLittleEndian) {
  CGenBuffer cl(CGenBuffer::kTAILLE_SERIALISEUR, 1);
  ASSERT_TRUE(cl.bAddBYTE(0x01));
  ASSERT_TRUE(cl.bAddWORD(0x0302));
  ASSERT_TRUE(cl.bAddINT(-2));
  ASSERT_TRUE(cl.bAddDWORD(0x07060504));
  ASSERT_TRUE(cl.bAddQWORD(0x0F0E0D0C0B0A0908ull));
  cl.AddBYTE(0xAA);
  ASSERT_TRUE(cl.bAddBUFFER("xy", 2));
  ASSERT_TRUE(cl.bAddCSTRAnsi("zt"));
  // The second argument limits the text to one character: only 75, the "u", is added. No
  // terminator is written for either text.
  ASSERT_TRUE(cl.bAddCSTRAnsi("uvw", 1));
  EXPECT_EQ(Hex(cl), "01 02 03 FE FF FF FF 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F AA 78 79 7A 74 75");
  CGenBuffer clAutre(8, 1);
  ASSERT_TRUE(clAutre.bAddWORD(0xBBCC));
  ASSERT_TRUE(cl.bAjoute(&clAutre));
  // 25 bytes from the lines above and the 2 of the other buffer, appended at offset 25.
  EXPECT_EQ(cl.nGetUtilise(), 27u);
  EXPECT_EQ(test::Hex(cl.pGetData() + 25, 2), "CC BB");
}

TEST(GenBuffer, GrowthDoublesTheCapacity) {
  CGenBuffer cl(16, 1);
  ASSERT_TRUE(cl.bAddBUFFER("0123456789ABCDEFGHIJ", 20));
  // 20 bytes do not fit in 16, so the capacity doubles once; 120 bytes later take it from 32
  // through 64 to 128.
  EXPECT_EQ(cl.nGetCapacite(), 32u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cl.pGetData()), 20), "0123456789ABCDEFGHIJ");
  ASSERT_TRUE(cl.bAddBUFFER(std::string(100, 'x').data(), 100));
  EXPECT_EQ(cl.nGetCapacite(), 128u);
}

// Without growth an append is granted only while the used bytes plus the new ones stay below the
// capacity, so a refused call leaves the contents as they were and a smaller one may still pass.
TEST(GenBuffer, ABufferThatMayNotGrowKeepsItsLastByte) {
  CGenBuffer cl(8, 0);
  EXPECT_TRUE(cl.bAddDWORD(1));
  EXPECT_FALSE(cl.bAddDWORD(2));  // 4 + 4 reaches the capacity
  EXPECT_TRUE(cl.bAddWORD(3));
  EXPECT_TRUE(cl.bAddBYTE(4));    // 7 < 8
  EXPECT_FALSE(cl.bAddBYTE(5));
  EXPECT_EQ(Hex(cl), "01 00 00 00 03 00 04");
  EXPECT_FALSE(cl.bResize(64));
  EXPECT_EQ(cl.pReserveBuffer(2), nullptr);
  // AddDWORD returns no status, so lack of room comes out as an exception, with the 7 bytes
  // untouched.
  EXPECT_THROW(cl.AddDWORD(9), std::bad_alloc);
  EXPECT_EQ(cl.nGetUtilise(), 7u);
  cl.AddBYTE(6);  // the unconditional members may fill it
  EXPECT_EQ(cl.nGetUtilise(), 8u);
}

TEST(GenBuffer, Texts) {
  CGenBuffer cl(4, 1);
  ASSERT_TRUE(cl.bAddStringUTF8(L"\u00e9"));
  EXPECT_EQ(Hex(cl), "02 00 00 00 C3 A9");
  ASSERT_TRUE(cl.bAddStringUTF8(L""));
  // A null text is written like an empty one, as a zero length.
  ASSERT_TRUE(cl.bAddStringUTF8(nullptr));
  ASSERT_TRUE(cl.bAddBYTE(0x55));  // over the terminator the conversion left
  EXPECT_EQ(Hex(cl), "02 00 00 00 C3 A9 00 00 00 00 00 00 00 00 55");

  CGenBuffer clAnsi(4, 1);
  ASSERT_TRUE(clAnsi.bAddWSTRAnsi(L"caf\u00e9", 1252));
  ASSERT_TRUE(clAnsi.bAddXSTRAnsi(L"!", 1252));
  EXPECT_EQ(Hex(clAnsi), "63 61 66 E9 21");
  clAnsi.AddSTRING(L"a\u20ac\u4e00");  // one byte per character
  // The length prefix counts 3 characters; the euro sign has a code page byte, 80, and the
  // ideograph becomes 3F, a question mark.
  EXPECT_EQ(test::Hex(clAnsi.pGetData() + 5, clAnsi.nGetUtilise() - 5), "03 00 00 00 61 80 3F");

  // Room for the length but not for the text: the length stays.
  CGenBuffer clPetit(8, 0);
  // The 4 bytes of the length fit below 8, but 4 + 6 do not, so a false answer can still have
  // moved the write position.
  EXPECT_FALSE(clPetit.bAddStringUTF8(L"abcdef"));
  EXPECT_EQ(Hex(clPetit), "06 00 00 00");
}

TEST(GenBuffer, ReservedFieldsAndTables) {
  CGenBuffer cl(16, 1);
  ASSERT_TRUE(cl.bAddBUFFER("0123456789", 10));
  const u32 nTaille = cl.dwReserveTaille();
  // What comes back is the offset of the reserved four bytes, to be handed to dwEcritTaille once
  // the contents are written.
  EXPECT_EQ(nTaille, 10u);
  ASSERT_TRUE(cl.bAddBUFFER("abcdef", 6));
  // 20 bytes used, less the offset 10 and the 4 of the field itself, leaves 6.
  EXPECT_EQ(cl.dwEcritTaille(nTaille), 6u);
  EXPECT_EQ(test::Hex(cl.pGetData() + 10, 4), "06 00 00 00");
  const u32 nNombre = cl.dwReserveNombre();
  cl.EcritNombre(nNombre, -1);
  EXPECT_TRUE(cl.bRewriteDWORD(nTaille, 0x11));
  EXPECT_EQ(test::Hex(cl.pGetData() + 10, 4), "11 00 00 00");
  EXPECT_EQ(test::Hex(cl.pGetData() + nNombre, 4), "FF FF FF FF");

  const u32 nTable = cl.dwReserveTabDWORD(3);
  ASSERT_TRUE(cl.bAddBUFFER("............", 12));
  EXPECT_EQ(cl.InscritOffsetCourantTabDWORD(nTable, 2), 2);
  // The entry is relative to the start of the table: 48 bytes used less 24 gives 24, hex 18.
  EXPECT_EQ(test::Hex(cl.pGetData() + nTable, 12), "00 00 00 00 00 00 00 00 18 00 00 00");  // 12 + 4 x 3
  cl.InscritOffsetTabDWORD(nTable, 0, 7);
  EXPECT_EQ(test::Hex(cl.pGetData() + nTable, 4), "07 00 00 00");

  // Offsets outside what was written get nothing.
  const std::string avant = Hex(cl);
  // Three bytes before the end, a four-byte field would run over it.
  EXPECT_EQ(cl.dwEcritTaille(cl.nGetUtilise() - 3), 0u);
  EXPECT_FALSE(cl.bRewriteDWORD(cl.nGetUtilise(), 1));
  cl.EcritNombre(0xFFFFFFF0u, 1);
  cl.InscritOffsetTabDWORD(nTable, 100, 1);
  // Index -1 would fall on the count field just before the table, on bytes already written, so a
  // check against the end alone would not stop it.
  cl.InscritOffsetTabDWORD(nTable, -1, 1);
  EXPECT_EQ(Hex(cl), avant);
}

TEST(GenBuffer, DirectWritesShrinkAndHandOver) {
  CGenBuffer cl(64, 1);
  // Room is secured before the direct copy, and Wrote then counts the bytes; pReserveBuffer below
  // counts its bytes itself.
  ASSERT_TRUE(cl.bLargeEnough(5));
  std::memcpy(cl.pGetCurAdd(), "hello", 5);
  cl.Wrote(5);
  cl.Wrote(1000);  // past the capacity: ignored
  void* p = cl.pReserveBuffer(3);
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abc", 3);
  cl.Shrink();
  // 5 + 3 bytes, which also shows that the 1000 was not counted.
  EXPECT_EQ(cl.nGetCapacite(), 8u);
  u8* pData = nullptr;
  u32 n = 0;
  cl.GetBuffer(&pData, &n);
  ASSERT_NE(pData, nullptr);
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pData), 8), "helloabc");
  std::free(pData);  // the caller's now; the destructor frees nothing
  EXPECT_EQ(cl.pGetData(), nullptr);
  EXPECT_EQ(cl.nGetUtilise(), 0u);
}

}  // namespace
}  // namespace vj
