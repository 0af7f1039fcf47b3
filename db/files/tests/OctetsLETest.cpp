// A whole number's low bytes as the index files store them: each width
// from 0 to 8 written and read as the byte-at-a-time loop does (the road of
// the widths without a copy of their own), the known bytes of the common
// widths, and nothing written past the width.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/files/OctetsLE.h"
#include "tests/support/Octets.h"

namespace vj {

namespace {

void EcritOctetParOctet(u8* p, u64 v, u32 n) {
  for (u32 i = 0; i < n; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

u64 nLitOctetParOctet(const u8* p, u32 n) {
  u64 v = 0;
  for (u32 i = n; i-- > 0;) v = (v << 8) | p[i];
  return v;
}

}  // namespace

TEST(OctetsLE, EveryWidthWritesAndReadsTheBytesOfTheLoop) {
  const u64 atabValeurs[] = {0,
                             1,
                             0xFF,
                             0x1234,
                             0xFFFF,
                             0x12345678,
                             0xFFFFFFFFu,
                             0x0102030405060708ull,
                             static_cast<u64>(-1),
                             static_cast<u64>(i64{-2}),
                             0x8000000000000000ull};
  for (const u64 v : atabValeurs) {
    for (u32 n = 0; n <= 8; ++n) {
      u8 abyRapide[10];
      u8 abyBoucle[10];
      std::memset(abyRapide, 0xAA, sizeof abyRapide);
      std::memset(abyBoucle, 0xAA, sizeof abyBoucle);
      EcritOctetsLE(abyRapide + 1, v, n);
      EcritOctetParOctet(abyBoucle + 1, v, n);
      EXPECT_EQ(test::Hex(abyRapide, sizeof abyRapide), test::Hex(abyBoucle, sizeof abyBoucle)) << v << " " << n;
      EXPECT_EQ(nLitOctetsLE(abyRapide + 1, n), nLitOctetParOctet(abyBoucle + 1, n)) << v << " " << n;
      // Read back: the value's n low bytes.
      const u64 nMasque = n == 8 ? ~u64{0} : (u64{1} << (8 * n)) - 1;
      EXPECT_EQ(nLitOctetsLE(abyRapide + 1, n), v & nMasque) << v << " " << n;
    }
  }
  // The known bytes of the common widths, least significant first.
  u8 aby[8];
  EcritOctetsLE(aby, 0x0102030405060708ull, 2);
  EXPECT_EQ(test::Hex(aby, 2), "08 07");
  EcritOctetsLE(aby, 0x0102030405060708ull, 4);
  EXPECT_EQ(test::Hex(aby, 4), "08 07 06 05");
  EcritOctetsLE(aby, 0x0102030405060708ull, 8);
  EXPECT_EQ(test::Hex(aby, 8), "08 07 06 05 04 03 02 01");
  const u8 abyLu[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(nLitOctetsLE(abyLu, 2), 0xFFFEu);
  EXPECT_EQ(nLitOctetsLE(abyLu, 4), 0xFFFFFFFEu);
  EXPECT_EQ(nLitOctetsLE(abyLu, 8), 0x7FFFFFFFFFFFFFFEull);
  EXPECT_EQ(nLitOctetsLE(abyLu, 3), 0xFFFFFEu);
}

}  // namespace vj
