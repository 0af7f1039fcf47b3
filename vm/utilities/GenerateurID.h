// The machine's 64-bit identifiers (the project description's unique ids).
//
// High 32 bits: the time in seconds with its upper 4 bits cleared, plus the
// generator number. Low 32 bits: a running 16-bit counter shifted left 16,
// plus the low 16 bits of the millisecond tick count. The counter grows by
// one per identifier, atomically, and wraps at 16 bits.
#pragma once

#include <atomic>

#include "util/platform/VJTypes.h"

namespace vj {

extern std::atomic<u32> geIdGenerateur;  // generator number, 0 at load
extern std::atomic<u16> gwRndCount;      // running counter, 0 at load

void gInitGenerator(u32 eIdGenerator);
u64 gqwGenerateNewID();

}  // namespace vj
