// The language type that the type query reports for a stored type code:
// pointer-size integers report 8, native string forms the dynamic string of
// the character mode, the ANSI date, time and query forms their wide twins.
// The ANSI/Unicode compatibility modes 1 and 2 are the ANSI ones; the Unicode
// C string reports 8-bit only when the module's options also carry one of
// the ANSI string bits.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

// Module option bits of the ANSI string modes.
inline constexpr u32 kOPTIONS_CHAINE_ANSI = 0x89082;

// nCode: the base type code; eModeCompat: the machine's compatibility mode
// (1 and 2 ANSI, 3 Unicode); dwOptions: the module's options word.
constexpr int nTypeKelvish(int nCode, int eModeCompat, u32 dwOptions) {
  const bool bAnsi = eModeCompat == 1 || eModeCompat == 2;
  switch (nCode) {
    case 14: return 8;
    case 18: return 19;
    case 110: return bAnsi && (dwOptions & kOPTIONS_CHAINE_ANSI) != 0 ? 19 : 16;
    case 121: case 122: case 126: case 127: case 130: case 131: return bAnsi ? 19 : 16;
    case 128: return 24;
    case 129: return 25;
    case 134: return 20;
    default: return nCode;
  }
}

}  // namespace vj
