// The whole number a value stands for, set against the range of the integer
// item it is written into: the write's own check, since the machine's
// conversion stores a number past the target's range as its low bits (or,
// for a text into 8 bytes, as the reader's saturated result) and calls that
// a success.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CAny;

enum class EPlageEntier : u8 {
  kINCONNUE,    // a value of no such number (a date, a buffer...): the item's cast decides
  kDANS_PLAGE,  // within the range; *pn holds the number's bits
  kHORS_PLAGE,  // outside the range: no value of the item is the one written
};

// REQUIRES: wTypeKL is an integer value kind (2 to 5 unsigned, 6 to 9
// signed, of 1, 2, 4 and 8 bytes), the value not null.
// The number of an integer or a boolean is its own; of a real, a decimal or
// a currency amount its integer part (truncated toward zero, as the
// conversion drops a fraction); of a text its leading number as the
// conversion reads it (blanks, a sign, decimal digits; none reads 0), of any
// length. A NaN or an infinity is outside every range. *pn receives the
// number in two's complement within the range, untouched otherwise.
EPlageEntier ePlageEntierItem(const CAny& cl, u16 wTypeKL, u64* pn);

// The same, for a search's value: *pn receives the item's value nearest the
// number (the range's end it passes, or its integer part) whenever the
// answer is not kINCONNUE, and *pnEcart the side the number lies on against
// that value: 1 above it, -1 below it, 0 when it is that value. A fraction
// counts for a real and a decimal (a text's leading number has none); a NaN
// lies above every value.
EPlageEntier ePlageEntierItem(const CAny& cl, u16 wTypeKL, u64* pn, int* pnEcart);

}  // namespace vj
