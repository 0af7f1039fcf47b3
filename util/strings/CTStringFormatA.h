// CTStringFormatA: an 8-bit shared string formatted at construction from a
// printf-style format (the 8-bit counterpart of CTStringFormat).
#pragma once

#include "util/strings/CXYString.h"

namespace vj {

class CTStringFormatA : public CXYString<char> {
 public:
  explicit CTStringFormatA(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
};

}  // namespace vj
