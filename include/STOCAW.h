// STOCAW: the conversion options that travel with dynamic values into their
// text conversions.
//
// It begins with the code page used when 8-bit text is turned into wide text
// or back (a Windows code page number; 0 the current ANSI one). The code-page
// preparation of the conversions sets only that field; the values that own
// the record add theirs after it.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct STOCAW {
  u32 nCodePage = 0;   // code page of the 8-bit side of a conversion
};

}  // namespace vj
