// The machine's 256-bit fingerprint: known answers (an independent
// transcription of the rules computed them) over every shape of tail, and
// the incremental form fed in pieces.
#include "vm/Source/Hash256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vj {
namespace {

std::vector<unsigned char> Octets(int n) {
  std::vector<unsigned char> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 7 + 1);
  return v;
}

TEST(Hash256, KnownAnswers) {
  const struct {
    int n;
    unsigned long long nGraine;
    unsigned long long an[4];
  } cas[] = {
      // Empty: the four initial lanes only.
      {0, 0, {0, 0, 0, 0}},
      {0, 5, {0x96A5367B0F65B358ULL, 0x364D3166E2BEC29FULL, 0x364D3166E2BEC29FULL, 0x364D3166E2BEC29FULL}},
      // 5 bytes: lane 3 only; 8: lane 0 only; 31: lanes 0, 1, 2 and 7 bytes in lane 3.
      {5, 0, {0x0FB81C7709316309ULL, 0xBF3C379A7E089A0AULL, 0xBF3C379A7E089A0AULL, 0x10E3E783B3DD210FULL}},
      {8, 7, {0x4F71A7A0D1236D78ULL, 0x792C9999AF70FA97ULL, 0x792C9999AF70FA97ULL, 0x792C9999AF70FA97ULL}},
      {31, 31, {0xEF85AA6C9A908EFBULL, 0xABFE54B7468CD20EULL, 0x21D1152E30B8E7ADULL, 0x97676E9AB3EAFD69ULL}},
      // One whole stripe; three stripes and a tail of 4.
      {32, 32, {0x00AD43D90E134E82ULL, 0xC8EFFC627DFD0560ULL, 0xEBAA4A1F1F8A7CFFULL, 0xDB537EE3A8B3A007ULL}},
      {100, 100, {0x5F8AEC1F221AF741ULL, 0x242B9C8B1F8146A6ULL, 0xF5C1A795D0DCD4A0ULL, 0x65FD43523655846BULL}},
  };
  for (const auto& c : cas) {
    const std::vector<unsigned char> v = Octets(c.n);
    unsigned long long an[4] = {1, 1, 1, 1};
    Hash256(v.data(), c.n, c.nGraine, an);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(an[i], c.an[i]) << c.n << " word " << i;
  }
}

TEST(Hash256, PiecesGiveTheWholeResult) {
  const std::vector<unsigned char> v = Octets(200);
  unsigned long long anEntier[4];
  Hash256(v.data(), 200, 77, anEntier);
  for (int nPas : {1, 3, 7, 31, 32, 33, 64, 199}) {
    stHash256State st;
    Hash256_Init(st, 77);
    for (int i = 0; i < 200; i += nPas) Hash256_Add(st, v.data() + i, std::min(nPas, 200 - i));
    unsigned long long an[4];
    Hash256_Final(st, an);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(an[i], anEntier[i]) << "pieces of " << nPas;
    // Final leaves the state as it was.
    unsigned long long an2[4];
    Hash256_Final(st, an2);
    EXPECT_EQ(an2[0], an[0]);
  }
  unsigned long long anAutre[4];
  Hash256(v.data(), 200, 78, anAutre);
  EXPECT_NE(anAutre[0], anEntier[0]);
}

}  // namespace
}  // namespace vj
