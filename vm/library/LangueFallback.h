// The preferred-language table of multilingual parts, as library files read
// it: for each internal language number 0 to 65, the languages tried after
// it, in order, ending with 0 (the utility library's one table,
// util/strings/CTStringPL.h).
#pragma once

#include "util/platform/VJTypes.h"
#include "util/strings/CTStringPL.h"

namespace vj {

inline constexpr int kNB_LANGUES_REPLI = kNB_LANGUES_PREFEREES;
inline constexpr int kLARGEUR_REPLI = 5;

// The row of a language (null beyond 65).
inline const u32* pRepliLangue(u32 nLangue) {
  return nLangue < static_cast<u32>(kNB_LANGUES_REPLI) ? geTabLanguePreferee[nLangue] : nullptr;
}

}  // namespace vj
