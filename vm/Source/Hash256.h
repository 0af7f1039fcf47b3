// Hash256: the machine's 256-bit fingerprint of a byte range under a 64-bit
// seed, by which external enumeration and combination types are recognised
// (CTypeExterne.h says over which bytes). Not cryptographic: four lanes of a
// multiply-rotate mix, finished with the 64-bit finaliser of MurmurHash3.
//
// Constants: lane multiplier K = 0x9E3779B97F4A7BB9; rotations (left) 29,
// 31, 33, 35 for lanes 0 to 3 on whole 32-byte stripes, 29 for every lane in
// the tail. Input words are little-endian u64; arithmetic is modulo 2^64.
// Lane step: lane = (rotl(lane, r) + lane) * K + w.
//
// Final, on a copy of the lanes, with n pending bytes (0 to 31) and f = n
// rounded down to a multiple of 8: when f >= 8 lane 0 takes word 0, then
// lanes 1 and 2 the next whole words below f; a partial word left is copied
// into a zeroed word for lane 3 (31 bytes: lanes 0, 1, 2 and lane 3 with 7
// bytes; 8: lane 0 only; 5: lane 3 only). Every lane is xored with the seed;
// lane 0 becomes the sum of the four and lanes 1-3 add lane 0; each lane
// goes through fmix64; h0 becomes the sum of the four and h1-h3 add h0.
//
// One pass, 32 bytes a step, no allocation: the state keeps at most 31
// bytes. Feeding the same bytes in one call or in pieces gives one result.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct stHash256State {
  u64 nGraine = 0;
  u64 anVoie[4] = {0, 0, 0, 0};
  unsigned char abyAttente[32] = {};  // bytes not yet consumed
  i32 nAttente = 0;                   // how many (0 to 31)
};

void Hash256_Init(stHash256State& st, unsigned long long nGraine);
// REQUIRES: nLongueur >= 0 (a negative length adds nothing).
void Hash256_Add(stHash256State& st, const void* pData, int nLongueur);
// Writes the four words; the state is left as it was.
void Hash256_Final(const stHash256State& st, unsigned long long* pnResultat);
// Init, one Add and Final.
void Hash256(const void* pData, int nLongueur, unsigned long long nGraine, unsigned long long* pnResultat);

}  // namespace vj
