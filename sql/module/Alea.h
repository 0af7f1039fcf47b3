// The SQL library's random generator (behind the SQL function RAND): an
// additive generator with lags 55 and 24 on a ring of 64 unsigned 32-bit
// slots, x(n) = x(n-55) + x(n-24) with wrap-around.
//
// The state is process-wide. Threads that evaluate RAND at once draw under
// one lock, so every draw is one step of the single sequence: together they
// draw the values that one thread would have drawn, in some order.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

inline constexpr int kALEA_NB_CASES = 64;

// The state, read by the tests; changed only under the generator's lock.
extern u32 alea_tabMM[kALEA_NB_CASES];
extern int alea_ptMM;     // the slot written next, 55 at load
extern int alea_pt24MM;   // the second slot read, 31 at load
extern int alea_pt55MM;   // the first slot read, 0 at load

// The next number: slot pt55 + slot pt24, stored at pt; the three indices
// then move on by one, modulo 64.
u32 alea_AdditiveLagged();

// Seeds the 64 slots from the C library's generator, each a + (b << 16) of
// two rand() draws, all again while the slots hold no odd or no even value;
// the indices keep their values. The number of passes made (1 as a rule).
int nInitRand();

}  // namespace vj
