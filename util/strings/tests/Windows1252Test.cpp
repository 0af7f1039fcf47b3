/*
 * Checks the conversions between wide characters and Windows-1252 bytes, and the 7-bit ASCII
 * helpers beside them. A full round trip over the 256 byte values is completed by chosen
 * characters, the replacement flag, and buffer sizes with and without the terminator.
 */
#include "util/strings/Windows1252.h"

#include <gtest/gtest.h>

namespace vj {
namespace {

TEST(Windows1252, EveryByteRoundTripsExceptTheFiveUnassigned) {
  for (int i = 0; i < 256; ++i) {
    // The five unassigned bytes convert one way only: 0x81 reads as U+0081, but U+0081 has no byte
    // to go back to.
    const wchar_t c = STR_FromCP1252(static_cast<char>(i));
    unsigned char b = 0;
    const bool bUnassigned = i == 0x81 || i == 0x8D || i == 0x8F || i == 0x90 || i == 0x9D;
    EXPECT_EQ(STR_bIsCp1252(c, b), !bUnassigned) << i;
    if (!bUnassigned) {
      EXPECT_EQ(b, i);
    } else {
      EXPECT_EQ(c, static_cast<wchar_t>(i));  // read as the C1 control
    }
  }
}

TEST(Windows1252, KnownCharacters) {
  // b matters only where in is true. The -1 case needs a signed wchar_t and checks that a negative
  // value is refused.
  struct Case { wchar_t c; bool in; unsigned char b; };
  const Case cases[] = {
      {0x20AC, true, 0x80}, {0x0178, true, 0x9F}, {0x2122, true, 0x99}, {0x00E9, true, 0xE9},
      {0x0041, true, 0x41}, {0x0081, false, 0}, {0x0090, false, 0}, {0x0101, false, 0}, {-1, false, 0},
  };
  for (const Case& c : cases) {
    unsigned char b = 0;
    EXPECT_EQ(STR_bIsCp1252(c.c, b), c.in) << std::hex << static_cast<long>(c.c);
    EXPECT_EQ(STR_bIsCp1252(c.c), c.in);
    if (c.in) {
      EXPECT_EQ(b, c.b);
    }
  }
  // A string passes when each of its characters has a byte, so the empty one passes and one C1
  // control is enough to fail.
  EXPECT_TRUE(STR_bIsCp1252(L"\x20AC\x00E9t\x00E9"));
  EXPECT_TRUE(STR_bIsCp1252(L""));
  EXPECT_FALSE(STR_bIsCp1252(L"a\x0081"));
}

TEST(Windows1252, ToCP1252SetsTheFlagOnlyOnReplacement) {
  // The same flag goes through several calls, so a caller can convert a whole text and test it
  // once at the end. A null flag is accepted.
  signed char bFlag = 0;
  EXPECT_EQ(STR_ToCP1252(0x20AC, '?', &bFlag), '\x80');
  EXPECT_EQ(bFlag, 0);
  EXPECT_EQ(STR_ToCP1252(0x0081, '?', &bFlag), '?');
  EXPECT_EQ(bFlag, 1);
  EXPECT_EQ(STR_ToCP1252(L'a', '?', &bFlag), 'a');
  EXPECT_EQ(bFlag, 1);  // never reset
  EXPECT_EQ(STR_ToCP1252(0x4E00, '_', nullptr), '_');
  EXPECT_EQ(STR_FromCP1252('\x81'), 0x0081);
  EXPECT_EQ(STR_FromCP1252('\xFF'), 0x00FF);
}

TEST(Windows1252, CP1252ToWideChar) {
  const char src[] = "\x80\x41\x9F";
  // Three bytes and the terminator give 4 with -1; an explicit 2 counts just those two.
  EXPECT_EQ(STR_CP1252ToWideChar(src, -1, nullptr, 0), 4);
  wchar_t out[4] = {1, 1, 1, 1};
  EXPECT_EQ(STR_CP1252ToWideChar(src, -1, out, 4), 4);
  EXPECT_EQ(out[0], 0x20AC);
  EXPECT_EQ(out[1], 0x0041);
  EXPECT_EQ(out[2], 0x0178);
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(STR_CP1252ToWideChar(src, 2, nullptr, 0), 2);
  wchar_t court[2] = {1, 1};
  // A short buffer is filled to its last place with characters, so no zero follows them.
  EXPECT_EQ(STR_CP1252ToWideChar(src, -1, court, 2), 2);  // never past the size
  EXPECT_EQ(court[1], 0x0041);
}

TEST(Windows1252, Ansi7) {
  EXPECT_TRUE(STR_bIsANSI7(L"abc~"));
  EXPECT_FALSE(STR_bIsANSI7(L"ab\x00E9"));
  EXPECT_TRUE(STR_bIsANSI7(L"ab\x00E9", 2));
  EXPECT_TRUE(STR_bIsANSI7(L"a", 10));  // stops at the terminator
  // 0x7F is the last value accepted, and 0x80 the first refused.
  EXPECT_TRUE(STR_bIsANSI7('\x7F'));
  EXPECT_FALSE(STR_bIsANSI7('\x80'));
  EXPECT_EQ(STR_ToAnsi7(L'z', '?'), 'z');
  EXPECT_EQ(STR_ToAnsi7(0x00E9, '?'), '?');
  EXPECT_EQ(STR_FromAnsi7('z', L'?'), L'z');
  EXPECT_EQ(STR_FromAnsi7('\xE9', L'?'), L'?');
}

}  // namespace
}  // namespace vj
