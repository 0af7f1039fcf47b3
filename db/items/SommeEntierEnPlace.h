// A whole number of 4 or 8 bytes in a record's image, added to in place:
// the one home of the fold's read, overflow checks and write, for the
// record's general road and the file record's own.
#pragma once

#include <cstdint>
#include <cstring>

#include "util/platform/VJTypes.h"

namespace vj {

// Adds n to the little-endian number at pby (4 bytes when b4, else 8), read
// as zero when bLitCourant is false. A sum outside the number's range is
// refused (false) without a write.
inline bool bSommeEntierEnPlace(u8* pby, bool b4, bool bLitCourant, i64 n) {
  i64 nCourant = 0;
  if (bLitCourant) {
    if (b4) {
      i32 n32;
      std::memcpy(&n32, pby, 4);
      nCourant = n32;
    } else {
      std::memcpy(&nCourant, pby, 8);
    }
  }
  i64 nSomme = 0;
  if (__builtin_add_overflow(nCourant, n, &nSomme)) return false;
  if (b4) {
    if (nSomme < INT32_MIN || nSomme > INT32_MAX) return false;
    const i32 n32 = static_cast<i32>(nSomme);
    std::memcpy(pby, &n32, 4);
  } else {
    std::memcpy(pby, &nSomme, 8);
  }
  return true;
}

}  // namespace vj
