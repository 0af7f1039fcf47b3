/*
 * Expands one block into 80 words and mixes them into the caller's five working words, in four
 * stages of 20 rounds that each have their own constant.
 */
#include "util/crypto/SHA0Rounds.h"

namespace vj::sha0 {
namespace {

// n must be 1 to 31, since shifting 32 bits by 32 is undefined; the rounds use 5 and 30.
inline u32 Rotl32(u32 x, unsigned n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

void Tours(u32 anTravail[5], const u8* pbyBloc) {
  u32 w[80];
  for (int t = 0; t < 16; ++t) {
    const u8* p = pbyBloc + 4 * t;
    // The first byte is the lowest: 01 02 03 04 gives 0x04030201, whatever the byte order of the
    // host.
    w[t] = u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
  }
  // No rotation here: this is what separates it from SHA-1.
  for (int t = 16; t < 80; ++t) w[t] = w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16];
  u32 a = anTravail[0], b = anTravail[1], c = anTravail[2], d = anTravail[3], e = anTravail[4];
  for (int t = 0; t < 80; ++t) {
    u32 f, k;
    if (t < 20) { f = (b & c) | (~b & d); k = 0x5a827999u; }
    else if (t < 40) { f = b ^ c ^ d; k = 0x6ed9eba1u; }
    else if (t < 60) { f = (b & c) | (b & d) | (c & d); k = 0x8f1bbcdcu; }
    else { f = b ^ c ^ d; k = 0xca62c1d6u; }
    const u32 tmp = Rotl32(a, 5) + f + e + k + w[t];
    e = d; d = c; c = Rotl32(b, 30); b = a; a = tmp;
  }
  anTravail[0] = a; anTravail[1] = b; anTravail[2] = c; anTravail[3] = d; anTravail[4] = e;
}

}  // namespace vj::sha0
