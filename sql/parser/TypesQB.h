// Predicates over the engine item types (eQBTYPES) that the parser, the
// statements and the expression nodes share.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

// Texts: the text types, the date and time types kept as text, the text
// memo and the Unicode texts.
inline bool bIsQBTypeTexte(u32 e) {
  switch (e) {
    case 2: case 10: case 11: case 14: case 23: case 29: case 39: case 40: return true;
    default: return false;
  }
}
inline bool bIsQBTypeIntegerOrBool(u32 e) {
  switch (e) {
    case 3: case 4: case 5: case 8: case 9: case 24: case 25: case 26: case 27: case 33: case 36: case 37:
    case 38: return true;
    default: return false;
  }
}
inline bool bIsQBTypeNumeric(u32 e) {
  switch (e) {
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 13: case 17: case 24: case 25: case 26:
    case 27: case 33: case 36: case 38: case 41: return true;
    default: return false;
  }
}
inline bool bIsQBTypeTextOrDateTime(u32 e) { return bIsQBTypeTexte(e) || e == 34; }

}  // namespace vj

namespace vj {
// Bytes of a value of nTaille bytes of type eSource once converted to
// eCible: texts keep their characters (two bytes each in Unicode), other
// values take their widest text form.
int nGetSizeAfterConversion(u32 eSource, u32 eCible, int nTaille, int nInutilise);
}  // namespace vj
