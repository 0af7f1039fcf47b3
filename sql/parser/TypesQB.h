// The small toolbox over the engine's item types (eQBTYPES) that the
// expression nodes, the function library, the key-range filters and the
// statements share: families of types, byte sizes after a conversion, the
// cast of a parameter's value for SQL and the reading of a value as a
// 64-bit integer. No state, no lock: any thread.
//
// The families (each false for any other code, negative ones included):
//   memo                 15, 16, 18, 29, 30, 40
//   text                 2, 15, 16, 29, 39, 40
//   text or date-time    2, 11, 14, 15, 16, 29, 34, 39, 40
//   integer              3, 4, 5, 9, 25, 26, 27, 36
//   integer or boolean   the integers and 37
//   numeric              the integers, 6, 7, 13, 17, 24, 37, 38, 41
//   enumeration          42, 43
// The 6-character date (10) and the duration (35) are not text or
// date-time; the automatic identifiers (24, 38) are numeric but not
// integers; the second-form integers (8, 33) are neither.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CAny;

inline bool bIsTypeMemo(int e) {
  switch (e) {
    case 15: case 16: case 18: case 29: case 30: case 40: return true;
    default: return false;
  }
}
inline bool bIsQBTypeTexte(int e) {
  switch (e) {
    case 2: case 15: case 16: case 29: case 39: case 40: return true;
    default: return false;
  }
}
inline bool bIsQBTypeTextOrDateTime(int e) { return bIsQBTypeTexte(e) || e == 11 || e == 14 || e == 34; }
inline bool bIsQBTypeInteger(int e) {
  switch (e) {
    case 3: case 4: case 5: case 9: case 25: case 26: case 27: case 36: return true;
    default: return false;
  }
}
inline bool bIsQBTypeIntegerOrBool(int e) { return bIsQBTypeInteger(e) || e == 37; }
inline bool bIsQBTypeNumeric(int e) {
  switch (e) {
    case 6: case 7: case 13: case 17: case 24: case 37: case 38: case 41: return true;
    default: return bIsQBTypeInteger(e);
  }
}
inline bool bIsQBTypeEnumerationCombinaison(int e) { return e == 42 || e == 43; }

// The bytes of a value of nTaille bytes of type eSource once converted to
// eCible: the target's fixed size when it has one; the same size for the
// same type; 16 for a decimal; half the bytes out of Unicode text; texts,
// dates, times and binaries keep their bytes (doubled into Unicode text);
// other types take their widest text form (plus one with bExtra, doubled
// into Unicode), and the types without one (memos...) keep nTaille.
int nGetSizeAfterConversion(u32 eCible, u32 eSource, unsigned nTaille, signed char bExtra);

// The value converted in place to the value kind wKind for SQL: 0 on
// success, else a status of 100 or more. An image memo (30) asked as
// binary (28 or 29) becomes a binary buffer (28) of its content: 103 when
// it is null, 105 when it has no content or an unusual flag, 114 when its
// record's memo cannot be read, 999 when its picture cannot be encoded;
// the value is left as it was on every failure of that road.
int nSQLCastAny(CAny& clValeur, u16 wKind);

// The value read as a signed 64-bit integer; -1 when it is null or does not
// convert (and for a value that converts to -1).
long long nGetInterger64FromAny(const CAny& clValeur);

}  // namespace vj
