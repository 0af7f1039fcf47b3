// The conversions between the library's strings and byte blocks and the
// platform's string and data objects: UTF-32 little-endian bytes, the
// buffer's capacity, empty and missing inputs, round trips.
#include "vm/module/ConversionsMac.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CKLBIN.h"

namespace vj {
namespace {

std::vector<cf::UInt8> tabOctets(cf::CFStringRef s) {
  const cf::CFIndex n = cf::CFStringGetLength(s);
  std::vector<cf::UInt8> tab(static_cast<std::size_t>(n) * 4);
  cf::CFIndex nUtilises = 0;
  EXPECT_EQ(cf::CFStringGetBytes(s, {0, n}, cf::kCFStringEncodingUTF32LE, 0, 0, tab.data(),
                                 static_cast<cf::CFIndex>(tab.size()), &nUtilises),
            n);
  EXPECT_EQ(nUtilises, n * 4);
  return tab;
}

TEST(ConversionsMac, AStringIsItsCharactersInUTF32LittleEndianWithoutAMark) {
  cf::CFStringRef s = clCreateMacString(L"A\u00E9\U0001F600");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(cf::CFStringGetLength(s), 3);
  EXPECT_EQ(tabOctets(s), (std::vector<cf::UInt8>{0x41, 0, 0, 0, 0xE9, 0, 0, 0, 0x00, 0xF6, 0x01, 0x00}));
  ReleaseMacString(s);
  // A missing text is the empty string.
  cf::CFStringRef v = clCreateMacString(nullptr);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(cf::CFStringGetLength(v), 0);
  ReleaseMacString(v);
}

TEST(ConversionsMac, TheBufferIsTerminatedAtTheLengthOrAtItsCapacityLessOne) {
  cf::CFStringRef s = clCreateMacString(L"Bonjour");
  struct {
    int nCapacite;
    const wchar_t* pszAttendu;
  } const tabCas[] = {{20, L"Bonjour"}, {8, L"Bonjour"}, {5, L"Bonj"}, {1, L""}};
  for (const auto& cas : tabCas) {
    wchar_t sz[20];
    std::wmemset(sz, L'#', 20);
    ASSERT_TRUE(CFStringToPWSTR(s, sz, cas.nCapacite)) << cas.nCapacite;
    EXPECT_STREQ(sz, cas.pszAttendu) << cas.nCapacite;
  }
  wchar_t sz[4];
  EXPECT_FALSE(CFStringToPWSTR(s, sz, 0));
  EXPECT_FALSE(CFStringToPWSTR(nullptr, sz, 4));
  ReleaseMacString(s);
}

TEST(ConversionsMac, ASharedStringRoundTripsAndAnEmptyOneIsRefused) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  {
    cf::CFStringRef s = clCreateMacString(L"\u00C9t\u00E9 \U0001F600");
    CXYString<wchar_t> str;
    ASSERT_TRUE(CFStringToCWString(s, str));
    EXPECT_STREQ(str.pszGet(), L"\u00C9t\u00E9 \U0001F600");
    EXPECT_EQ(str.nGetLongueur(), 5);
    ReleaseMacString(s);
    cf::CFStringRef v = clCreateMacString(L"");
    CXYString<wchar_t> strVide;
    EXPECT_FALSE(CFStringToCWString(v, strVide));
    EXPECT_TRUE(strVide.bEstVide());
    ReleaseMacString(v);
  }
}

TEST(ConversionsMac, ByteBlocksRoundTrip) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  {
    const unsigned char ab[] = {0, 1, 0xFE, 0xFF, 0x80};
    CKLBIN cl(ab, 5);
    cf::CFDataRef d = clCreateMacBuffer(cl);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(cf::CFDataGetLength(d), 5);
    EXPECT_EQ(std::vector<unsigned char>(cf::CFDataGetBytePtr(d), cf::CFDataGetBytePtr(d) + 5),
              std::vector<unsigned char>(ab, ab + 5));
    CKLBIN clRetour;
    ASSERT_TRUE(CFDataToCBinaire(d, clRetour));
    ASSERT_EQ(clRetour.nGetTaille(), 5);
    EXPECT_EQ(std::vector<unsigned char>(clRetour.pbyGet(), clRetour.pbyGet() + 5), std::vector<unsigned char>(ab, ab + 5));
    ReleaseMacBuffer(d);
    // An empty block and an empty data object.
    cf::CFDataRef dVide = clCreateMacBuffer(CKLBIN());
    ASSERT_NE(dVide, nullptr);
    EXPECT_EQ(cf::CFDataGetLength(dVide), 0);
    EXPECT_TRUE(CFDataToCBinaire(dVide, clRetour));
    EXPECT_TRUE(clRetour.bEstVide());
    ReleaseMacBuffer(dVide);
    EXPECT_FALSE(CFDataToCBinaire(nullptr, clRetour));
  }
}

TEST(ConversionsMac, OnlyUTF32LittleEndianWholeCharactersMakeAString) {
  const cf::UInt8 ab[] = {0x41, 0, 0, 0, 0x42, 0};
  EXPECT_EQ(cf::CFStringCreateWithBytes(nullptr, ab, 6, cf::kCFStringEncodingUTF32LE, 0), nullptr);
  EXPECT_EQ(cf::CFStringCreateWithBytes(nullptr, ab, 4, 0x08000100, 0), nullptr);
  cf::CFStringRef s = cf::CFStringCreateWithBytes(nullptr, ab, 4, cf::kCFStringEncodingUTF32LE, 0);
  ASSERT_NE(s, nullptr);
  // A range outside the string converts nothing.
  cf::CFIndex n = 7;
  EXPECT_EQ(cf::CFStringGetBytes(s, {0, 2}, cf::kCFStringEncodingUTF32LE, 0, 0, nullptr, 0, &n), 0);
  EXPECT_EQ(n, 0);
  cf::CFRelease(s);
}

}  // namespace
}  // namespace vj
