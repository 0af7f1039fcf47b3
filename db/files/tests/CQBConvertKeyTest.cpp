// Key bytes: the known forms of each type, their byte order following the
// values' order, texts and binaries, and the frozen fast-sort weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "db/files/CQBConvertKey.h"
#include "tests/support/Octets.h"

namespace vj::test {

namespace {

// The key buffer holds exactly nCle bytes, and nCle is also the capacity passed to the conversion.
// Only the n bytes it reports are dumped, so a conversion that returns 0 shows as "", which is how
// the tests below recognise a refused value.
std::string sCle(const void* pValeur, int nTaille, u16 nType, int nCle) {
  // The 0xEE filling makes a byte that was counted but not written show up as EE instead of
  // passing for a zero.
  std::vector<u8> v(static_cast<size_t>(nCle), 0xEE);
  const int n = CQBConvertKey::__nConvertKey(v.data(), nCle, pValeur, nTaille, nType, 0, 0, 0, -1, 0);
  return Hex(v.data(), static_cast<size_t>(n));
}

}  // namespace

TEST(CQBConvertKey, KnownForms) {
  // A signed integer has its sign bit flipped and is stored high byte first: -1 is FFFFFFFF and
  // becomes 7FFFFFFF, just under 0 at 80000000, so an unsigned byte comparison ranks negatives
  // first.
  const i32 a4[] = {-1, 0, 1};
  EXPECT_EQ(sCle(&a4[0], 4, 4, 4), "7F FF FF FF");
  EXPECT_EQ(sCle(&a4[1], 4, 4, 4), "80 00 00 00");
  EXPECT_EQ(sCle(&a4[2], 4, 4, 4), "80 00 00 01");
  // A positive real only gets its sign bit set: 1.0 is 3FF0... and gives BFF0.... A negative one
  // has all its bits inverted: -1.0 is BFF0... and gives 400FFF.... Without the inversion, larger
  // magnitudes would sort above smaller ones among the negatives.
  const double dMoins = -1.0, dPlus = 1.0;
  EXPECT_EQ(sCle(&dMoins, 8, 7, 8), "40 0F FF FF FF FF FF FF");
  EXPECT_EQ(sCle(&dPlus, 8, 7, 8), "BF F0 00 00 00 00 00 00");
  const i8 c = -2;
  EXPECT_EQ(sCle(&c, 1, 2, 1), "7E");
  // The same 0x1234 goes in as unsigned here and as signed below: both put the high byte first,
  // but only the signed form flips the top bit, 12 becoming 92.
  const u16 w = 0x1234;
  EXPECT_EQ(sCle(&w, 2, 9, 2), "12 34");
  const i16 s = 0x1234;
  EXPECT_EQ(sCle(&s, 2, 3, 2), "92 34");
  const u64 q = 0x0102030405060708ull;
  EXPECT_EQ(sCle(&q, 8, 11, 8), "01 02 03 04 05 06 07 08");
  EXPECT_EQ(sCle(&q, 8, 5, 8), "81 02 03 04 05 06 07 08");
  // This type is turned as two separate 4-byte words: each is reversed in its place, and the first
  // word stays the leading part of the key.
  const u8 dt[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(sCle(dt, 8, 15, 8), "04 03 02 01 08 07 06 05");
  // All ten bytes are reversed, and the top one goes from 8A to 0A because its sign bit is
  // flipped. The other bytes keep their values, unlike those of a negative real.
  const u8 cy[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x8A};
  EXPECT_EQ(sCle(cy, 10, 14, 10), "0A 09 08 07 06 05 04 03 02 01");
  // A binary becomes lowercase hexadecimal text, two digits a byte, so 2 bytes return 4. The rest
  // of the 6-byte key is filled with the character '0', not with zero bytes, and that filling is
  // not counted in the result.
  const u8 bin[2] = {0x0A, 0xFF};
  char sz[6];
  EXPECT_EQ(CQBConvertKey::__nConvertKey(sz, 6, bin, 2, 17, 0, 0, 0, -1, 0), 4);
  EXPECT_EQ(std::string(sz, 6), "0aff00");
  // An item type the conversion does not handle yields no key.
  EXPECT_EQ(sCle(bin, 2, 99, 4), "");
}

// The bounds of every integer width, signed and unsigned, through each item
// type that takes it, and the reals' signed zeros, infinities and NaNs:
// their key bytes, and their order (-inf, the negatives, -0, +0, the
// positives, +inf, then a NaN of the sign bit clear; one with it set below
// -inf).
TEST(CQBConvertKey, BoundsOfEveryWidthAndTheRealsEdges) {
  // The size of tabValeur serves as both the value's length and the key's capacity, so each row
  // states the exact fit for its type.
  struct STCas {
    u16 nType;
    std::vector<u8> tabValeur;  // little-endian, as stored
    const char* pszCle;
  };
  // The rows also separate signed types from unsigned ones of the same width: FF gives 7F through
  // type 19 but stays FF through type 18.
  const STCas tabCas[] = {
      {2, {0x80}, "00"},                                       // -128
      {2, {0x7F}, "FF"},                                       // 127
      {19, {0xFF}, "7F"},                                      // -1
      {8, {0x00}, "00"},
      {18, {0xFF}, "FF"},
      {3, {0x00, 0x80}, "00 00"},                              // -32768
      {3, {0xFF, 0x7F}, "FF FF"},                              // 32767
      {9, {0xFF, 0xFF}, "FF FF"},
      {4, {0x00, 0x00, 0x00, 0x80}, "00 00 00 00"},            // INT32_MIN
      {4, {0xFF, 0xFF, 0xFF, 0x7F}, "FF FF FF FF"},            // INT32_MAX
      {10, {0x00, 0x00, 0x00, 0x80}, "80 00 00 00"},
      {23, {0x01, 0x00, 0x00, 0x00}, "00 00 00 01"},
      {5, {0, 0, 0, 0, 0, 0, 0, 0x80}, "00 00 00 00 00 00 00 00"},  // INT64_MIN
      {16, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, "FF FF FF FF FF FF FF FF"},
      {11, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "FF FF FF FF FF FF FF FF"},
      {11, {0, 0, 0, 0, 0, 0, 0, 0x80}, "80 00 00 00 00 00 00 00"},
      {7, {0, 0, 0, 0, 0, 0, 0, 0x80}, "7F FF FF FF FF FF FF FF"},     // -0.0
      {7, {0, 0, 0, 0, 0, 0, 0, 0}, "80 00 00 00 00 00 00 00"},        // +0.0
      {7, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}, "FF F0 00 00 00 00 00 00"},  // +inf
      {7, {0, 0, 0, 0, 0, 0, 0xF0, 0xFF}, "00 0F FF FF FF FF FF FF"},  // -inf
      {7, {0, 0, 0, 0, 0, 0, 0xF8, 0x7F}, "FF F8 00 00 00 00 00 00"},  // NaN
      {6, {0, 0, 0, 0x80}, "7F FF FF FF"},                             // -0.0f
      {6, {0, 0, 0x80, 0x7F}, "FF 80 00 00"},                          // +inf
      {6, {0, 0, 0x80, 0xFF}, "00 7F FF FF"},                          // -inf
      {6, {0, 0, 0x80, 0x3F}, "BF 80 00 00"},                          // 1.0f
  };
  for (const STCas& st : tabCas) {
    const int n = static_cast<int>(st.tabValeur.size());
    EXPECT_EQ(sCle(st.tabValeur.data(), n, st.nType, n), st.pszCle) << "type " << st.nType;
    // A value shorter than its type, or a key too short for it: nothing.
    EXPECT_EQ(sCle(st.tabValeur.data(), n - 1, st.nType, n), "") << "type " << st.nType;
    // For the one-byte types this passes a capacity of 0 with an empty buffer, so the conversion
    // must test the room before it writes.
    EXPECT_EQ(sCle(st.tabValeur.data(), n, st.nType, n - 1), "") << "type " << st.nType;
  }
  const double dInf = std::numeric_limits<double>::infinity();
  // The list is in key order, which is stricter than the order of operator<: -0.0 and 0.0 compare
  // equal as numbers, and a NaN compares with nothing, yet each has its own place among the keys.
  const std::vector<double> tabR = {-dInf, -1e300, -1.0, -std::numeric_limits<double>::denorm_min(), -0.0, 0.0,
                                    std::numeric_limits<double>::denorm_min(), 1.0, 1e300, dInf,
                                    std::numeric_limits<double>::quiet_NaN()};
  // Comparing neighbours is enough, since byte order is transitive.
  for (size_t i = 1; i < tabR.size(); ++i) {
    u8 a[8], b[8];
    CQBConvertKey::_R8_to_Key(a, tabR[i - 1]);
    CQBConvertKey::_R8_to_Key(b, tabR[i]);
    EXPECT_LT(std::memcmp(a, b, 8), 0) << i;
    // As floats, -1e300 becomes -inf and the smallest denormal becomes a zero of its sign, so some
    // pairs end up identical. They are told apart by their bits below, because == would also drop
    // the pair -0.0f and 0.0f, whose keys do differ.
    const float fa = static_cast<float>(tabR[i - 1]), fb = static_cast<float>(tabR[i]);
    CQBConvertKey::_R4_to_Key(a, fa);
    CQBConvertKey::_R4_to_Key(b, fb);
    // The float forms of the denormal and of +-1e300 meet their neighbours.
    if (std::memcmp(&fa, &fb, 4) != 0) EXPECT_LT(std::memcmp(a, b, 4), 0) << i;
  }
  u8 a[8], b[8];
  // With the sign bit set, the NaN's bits FFF8... are inverted to 0007FF..., below the 000FFF...
  // of -inf.
  CQBConvertKey::_R8_to_Key(a, -std::numeric_limits<double>::quiet_NaN());
  CQBConvertKey::_R8_to_Key(b, -dInf);
  EXPECT_LT(std::memcmp(a, b, 8), 0);
}

TEST(CQBConvertKey, OrderOfValuesIsOrderOfBytes) {
  const std::vector<double> tabR = {-1e300, -2.5, -1.0, -1e-300, 0.0, 1e-300, 1.0, 2.5, 1e300};
  // 255 and 256 check the byte order: low byte first, they would start with FF and 00 and sort the
  // wrong way round. -1 and 0 check the crossing of the sign.
  const std::vector<i64> tabI = {INT64_MIN, -70000, -1, 0, 1, 255, 256, INT64_MAX};
  for (size_t i = 1; i < tabR.size(); ++i) {
    u8 a[8], b[8];
    CQBConvertKey::_R8_to_Key(a, tabR[i - 1]);
    CQBConvertKey::_R8_to_Key(b, tabR[i]);
    EXPECT_LT(std::memcmp(a, b, 8), 0) << tabR[i];
    // Dividing by 1e270 brings 1e300 down to 1e30, which a float can hold, while the small values
    // collapse to zeros. Those pairs are no longer strictly ordered, so the test below skips them.
    float fa = static_cast<float>(tabR[i - 1] / 1e270), fb = static_cast<float>(tabR[i] / 1e270);
    if (fa < fb) {
      CQBConvertKey::_R4_to_Key(a, fa);
      CQBConvertKey::_R4_to_Key(b, fb);
      EXPECT_LT(std::memcmp(a, b, 4), 0) << fb;
    }
  }
  for (size_t i = 1; i < tabI.size(); ++i) {
    u8 a[8], b[8];
    CQBConvertKey::_I8_to_Key(a, tabI[i - 1]);
    CQBConvertKey::_I8_to_Key(b, tabI[i]);
    EXPECT_LT(std::memcmp(a, b, 8), 0) << tabI[i];
  }
}

TEST(CQBConvertKey, Texts) {
  char sz[5];
  // The 0x55 filling shows that the bytes after the text are really cleared, not merely left
  // alone.
  std::memset(sz, 0x55, sizeof sz);
  EXPECT_EQ(CQBConvertKey::__nConvertKey(sz, 5, "AB", 2, 1, 0, 0, 0, -1, 0), 2);
  EXPECT_EQ(Hex(sz, 5), "41 42 00 00 00");
  EXPECT_EQ(CQBConvertKey::__nConvertKey(sz, 5, "", 0, 1, 0, 0, 0, -1, 0), 0);
  // Cut to the key size, the last byte 0.
  EXPECT_EQ(CQBConvertKey::__nConvertKey(sz, 5, "ABCDEFG", 7, 1, 0, 0, 0, -1, 0), 4);
  EXPECT_EQ(Hex(sz, 5), "41 42 43 44 00");
  // Case ignored goes through the locale's mapping.
  EXPECT_EQ(CQBConvertKey::__nConvertKey(sz, 5, "ab", 2, 1, CQBConvertKey::kOPTION_IGNORE_CASSE, 0, 0, -1, 0), 2);
  // Only the 2 bytes reported are compared here.
  EXPECT_EQ(Hex(sz, 2), "41 42");
  // A bound filled with 0xFF keeps 0xFF at its last significant byte.
  const char szBorne[] = "A\xFF  ";
  EXPECT_EQ(CQBConvertKey::__nConvertKey(sz, 5, szBorne, 4, 1, CQBConvertKey::kOPTION_IGNORE_CASSE, 0, 0, -1, 0) > 0,
            true);
  // The two trailing spaces are not significant, so the last significant byte is the one at index
  // 1. The cast is needed where char is signed: 0xFF would otherwise read as -1 and differ from
  // 255.
  EXPECT_EQ(static_cast<u8>(sz[1]), 0xFF);
}

TEST(CQBConvertKey, Unicode) {
  // Lengths are given in bytes, not characters: these two UTF-16 units count for 4.
  const char16_t sz[] = u"aB";
  u8 a[8];
  EXPECT_EQ(CQBConvertKey::__nConvertKey(a, 8, sz, 4, 20, 0, 0, 0, -1, 0), 4);
  EXPECT_EQ(Hex(a, 8), "61 00 42 00 00 00 00 00");
  EXPECT_EQ(CQBConvertKey::__nConvertKey(a, 8, sz, 4, 20, CQBConvertKey::kOPTION_TRI_BINAIRE, 0, 0, -1, 0), 4);
  // The binary sort puts the high byte of each unit first, so comparing bytes follows the code
  // units. Without the option, the units keep their stored order, as above.
  EXPECT_EQ(Hex(a, 8), "00 61 00 42 00 00 00 00");
  // The source length follows the platform's wchar_t, but the key does not: either width must
  // return 4 and give the same UTF-16 bytes.
  const wchar_t szW[] = L"aB";
  EXPECT_EQ(CQBConvertKey::__nConvertKey(a, 8, szW, 2 * sizeof(wchar_t), 20, CQBConvertKey::kOPTION_TRI_BINAIRE, 0,
                                         0, -1, CQBConvertKey::kCONVERSION_WCHAR),
            4);
  EXPECT_EQ(Hex(a, 8), "00 61 00 42 00 00 00 00");
  EXPECT_EQ(CQBConvertKey::__nConvertKey(a, 8, sz, 0, 20, 0, 0, 0, -1, 0), 0);
}

// An empty or absent text's key is all zeros, as the engine's own roads
// store it (they clear the key first): a destination that held a former
// value's key no longer reads as that value.
TEST(CQBConvertKey, AnEmptyTextsKeyIsAllZerosWhateverTheDestinationHeld) {
  using K = CQBConvertKey;
  const u16 wCasseAccents = K::kOPTION_IGNORE_CASSE | K::kOPTION_IGNORE_ACCENTS;
  const char16_t szAvant16[] = u"abc";
  const wchar_t szAvantW[] = L"abc";
  const wchar_t szVideW[] = L"";
  // Both conversions of a row use the same type, options and character set, so only the text
  // changes. An absent text is a null pointer with a nonzero length, and several empty ones point
  // at real characters with length 0: either condition alone must be enough.
  struct STCas {
    const char* pszNom;
    u16 nType;
    u16 wOptions;
    int nCharset;
    u32 nFlags;
    const void* pAvant;  // the former value
    int nAvant;
    const void* pVide;   // the empty or absent text
    int nVide;
  };
  const STCas tab[] = {
      {"text", 1, 0, -1, 0, "abc", 3, "", 0},
      {"absent text", 1, 0, -1, 0, "abc", 3, nullptr, 3},
      {"text ignoring case and accents", 1, wCasseAccents, -1, 0, "abc", 3, "", 0},
      {"text by its character set's sort", 1, 0, 0, 0, "abc", 3, "", 0},
      {"text memo", 12, K::kOPTION_IGNORE_CASSE, -1, 0, "abc", 3, "", 0},
      {"Unicode", 20, 0, -1, 0, szAvant16, 6, szAvant16, 0},
      {"absent Unicode", 20, 0, -1, 0, szAvant16, 6, nullptr, 6},
      {"Unicode ignoring case and accents", 20, wCasseAccents, -1, 0, szAvant16, 6, szAvant16, 0},
      {"Unicode in the fast sort", 20, K::kOPTION_TRI_RAPIDE, -1, 0, szAvant16, 6, szAvant16, 0},
      {"Unicode memo in the binary sort", 21, K::kOPTION_TRI_BINAIRE, -1, 0, szAvant16, 6, szAvant16, 0},
      {"wide Unicode", 20, 0, -1, K::kCONVERSION_WCHAR, szAvantW, 3 * sizeof(wchar_t), szVideW, 0},
      {"wide Unicode shorter than a character", 20, 0, -1, K::kCONVERSION_WCHAR, szAvantW, 3 * sizeof(wchar_t),
       szVideW, 2},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszNom);
    std::vector<u8> v(10, 0xEE);
    // The former value must really leave a key in v, otherwise the check that it gets cleared
    // would prove little. The same vector is then reused without being refilled.
    ASSERT_GT(K::__nConvertKey(v.data(), 10, st.pAvant, st.nAvant, st.nType, st.wOptions, 0, 0, st.nCharset,
                               st.nFlags),
              0);
    EXPECT_EQ(K::__nConvertKey(v.data(), 10, st.pVide, st.nVide, st.nType, st.wOptions, 0, 0, st.nCharset,
                               st.nFlags),
              0);
    // The result was 0 although all ten bytes were written, so the whole buffer is compared rather
    // than the length returned.
    EXPECT_EQ(Hex(v.data(), v.size()), "00 00 00 00 00 00 00 00 00 00");
  }
}

// Keys stored in index files were built with these weights: they are frozen.
TEST(CQBConvertKey, FastSortWeightsAreFrozen) {
  const u16* p = CQBConvertKey::tabUCS2FastSort;
  // Weights are held with their two bytes swapped: weight 1 is 0x0100, which a little-endian
  // machine stores as 00 01, ready for a byte comparison.
  for (u16 u = 0; u <= 8; ++u) EXPECT_EQ(p[u], static_cast<u16>(u << 8));
  u64 h = 1469598103934665603ull;
  // The digest depends on the entries' order and wraps modulo 2^64. Changing any single entry
  // changes it, since both the xor and the multiplication by an odd number are reversible. The
  // counter is wider than 16 bits because a u16 could not reach 65536 and the loop would not end.
  for (u32 u = 0; u < 65536; ++u) h = (h ^ p[u]) * 1099511628211ull;
  EXPECT_EQ(h, 8903890801029394307ull) << "digest of the table";
  // Swapping the bytes back gives the weight as a number that can be compared. The order is a, A,
  // b, so the two cases of a letter sit together, unlike in their character codes.
  auto nPoids = [&](char16_t c) { return static_cast<u16>((p[c] << 8) | (p[c] >> 8)); };
  EXPECT_LT(nPoids(u'a'), nPoids(u'A'));
  EXPECT_LT(nPoids(u'A'), nPoids(u'b'));
  EXPECT_LT(nPoids(u'Z'), nPoids(u'['));
}

TEST(CQBConvertKey, KeySizes) {
  // Text takes one byte more than its length, for the final zero, binary doubles for its
  // hexadecimal digits, and Unicode takes two bytes a character plus two: 10 gives 11, 20 and 22.
  EXPECT_EQ(CQBConvertKey::nCalculateKeySize(1, 10), 11);
  EXPECT_EQ(CQBConvertKey::nCalculateKeySize(17, 10), 20);
  EXPECT_EQ(CQBConvertKey::nCalculateKeySize(20, 10), 22);
  EXPECT_EQ(CQBConvertKey::nCalculateKeySize(22, 10), 32);
  EXPECT_EQ(CQBConvertKey::nCalculateKeySize(4, 4), 4);
  // This function numbers its types differently: 7 is a real of 8 bytes in the conversions above,
  // but here it simply keeps the size 5. Types 110, 129 and 28 turn 5 into 12, 6 and 10, the same
  // three patterns as above.
  EXPECT_EQ(CQBConvertKey::nCalculateKeySizeAnalysis(13, 5), 32);
  EXPECT_EQ(CQBConvertKey::nCalculateKeySizeAnalysis(110, 5), 12);
  EXPECT_EQ(CQBConvertKey::nCalculateKeySizeAnalysis(129, 5), 6);
  EXPECT_EQ(CQBConvertKey::nCalculateKeySizeAnalysis(28, 5), 10);
  EXPECT_EQ(CQBConvertKey::nCalculateKeySizeAnalysis(7, 5), 5);
}

}  // namespace vj::test
