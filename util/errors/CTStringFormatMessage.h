// CTStringFormatMessage: a CTString built from a message pattern and its
// arguments, formatted like FormatMessageW (printf conventions with wide %s,
// MessageResources.h). Adds no field; when the formatter throws, the string
// is released and the exception passes.
#pragma once

#include "util/strings/CTString.h"

namespace vj {

class CTStringFormatMessage : public CTString {
 public:
  explicit CTStringFormatMessage(const wchar_t* pszPattern, ...);
};

}  // namespace vj
