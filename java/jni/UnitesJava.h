// A text Java gave unit for unit (each UTF-16 unit one wide character, as
// the conversions of CJavaUtil make it) with its surrogate pairs joined
// into the characters they stand for, for the forms that encode characters
// (UTF-8): a pair encoded half by half would be two characters that are
// none. A lone half stays as it is, and a character past U+FFFF that the
// text already held is kept.
#pragma once

#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

inline std::wstring sJoinPairesJava(const wchar_t* psz) {
  std::wstring s;
  for (const wchar_t* p = psz != nullptr ? psz : L""; *p != 0; ++p) {
    const u32 c = static_cast<u32>(p[0]);
    const u32 cSuivant = static_cast<u32>(p[1]);
    if (c >= 0xD800 && c <= 0xDBFF && cSuivant >= 0xDC00 && cSuivant <= 0xDFFF) {
      s.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (cSuivant - 0xDC00)));
      ++p;
    } else {
      s.push_back(p[0]);
    }
  }
  return s;
}

}  // namespace vj
