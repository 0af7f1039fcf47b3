// The 80 rounds of the 1993 SHA (SHA-0: no rotation in the message
// expansion; SHA-1's round functions and constants) over one 64-byte block
// whose sixteen words are read little-endian.
//
// Two formats of the system rest on exactly this: the protocol digest
// CSHA160 and RC5's password key. Only the rounds live here: the callers
// decide where the working variables start and how they are added back,
// because the two do it differently.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj::sha0 {

// The initial state words of SHA-0 and SHA-1.
inline constexpr u32 gnEtatInitial[5] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u, 0xc3d2e1f0u};

// Runs the rounds over pbyBloc[0..63], updating the five working variables
// anTravail in place (they are not added to any state here).
void Tours(u32 anTravail[5], const u8* pbyBloc);

}  // namespace vj::sha0
