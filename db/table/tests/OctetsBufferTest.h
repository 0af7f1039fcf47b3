// What the tests of memo values share to read one back: the useful bytes
// of a buffer value.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "include/STManipAUB.h"
#include "util/any/CAny.h"

namespace vj::test {

// The useful bytes of a buffer value (type 28, which it must be), "?"
// where it gives none.
inline std::string OctetsBuffer(const CAny& a) {
  STManipAUB st;
  EXPECT_EQ(a.nGetTypeCode(), 28);
  if (a.nGetManipAUB(&st) != 0) return "?";
  u32 n = 0;
  const unsigned char* p = st.pbyGetContenuUtile(n);
  return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace vj::test
