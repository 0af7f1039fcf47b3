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

// The count of changes that make the searches kept by frames and machines
// (CCacheTraitement) stale: a treatment description destroyed (its code
// block unloaded, its store ended, or itself deleted), whose address they
// may hold, or every kept search dropped at once (a set of procedures or a
// component unloaded). A cache that saw another count keeps nothing; its
// owner drops it on its own thread, at its next use, so that no thread
// frees a table that another one reads.
inline std::atomic<u64> gnGenerationRecherche{1};

inline u64 nGenerationRecherche() noexcept { return gnGenerationRecherche.load(std::memory_order_acquire); }
inline void PerimeRecherches() noexcept { gnGenerationRecherche.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace vj
