// The preferred-language table of multilingual parts: for each internal
// language number 0 to 65, the languages tried after it, in order, ending
// with 0. Language 0 has none; English (United Kingdom) falls back on
// English (United States) and the reverse; a few languages try their
// neighbours first; every other language tries 2 then 4.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

inline constexpr int kNB_LANGUES_REPLI = 66;
inline constexpr int kLARGEUR_REPLI = 5;
extern const u32 geTabLanguePreferee[kNB_LANGUES_REPLI][kLARGEUR_REPLI];

// The row of a language (null beyond 65).
inline const u32* pRepliLangue(u32 nLangue) {
  return nLangue < static_cast<u32>(kNB_LANGUES_REPLI) ? geTabLanguePreferee[nLangue] : nullptr;
}

}  // namespace vj
