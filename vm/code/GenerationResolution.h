// The count of changes that can alter what a call by name resolves to.
//
// A machine keeps the method and the treatment its recent calls by name
// found, each with the count read before the search: an entry whose count is
// not the current one is searched again. Every change of what a search reads
// moves the count on, whichever thread makes it: a code index that gains,
// loses or reorders treatment descriptions, a class whose caches are
// emptied (reloaded, redefined or destroyed).
#pragma once

#include <atomic>

#include "util/platform/VJTypes.h"

namespace vj {

inline std::atomic<u64> gnGenerationResolution{1};

// Read with acquire: a thread that sees the count of a change also sees
// the change.
inline u64 nGenerationResolution() noexcept { return gnGenerationResolution.load(std::memory_order_acquire); }
inline void ChangeResolution() noexcept { gnGenerationResolution.fetch_add(1, std::memory_order_acq_rel); }

// The count of treatment descriptions destroyed (their code block unloaded,
// their store ended, or themselves deleted): the searches that a frame or a
// machine keeps (CCacheTraitement) hold descriptions by address, and a
// cache that saw another count keeps none of them.
inline std::atomic<u64> gnGenerationFinDescription{1};

inline u64 nGenerationFinDescription() noexcept { return gnGenerationFinDescription.load(std::memory_order_acquire); }
inline void FinDescription() noexcept { gnGenerationFinDescription.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace vj
