// STAccesIndice: the element access record that components and charts
// fill to read or write one element of a variable through its variable
// interface (IKLVariable::bRecupereValeur, bAffecteValeur and the chart
// reads). In memory, natively aligned:
//   u32      a word the machine does not read
//   i32      row index (from 1)
//   i32      column index (from 1; arrays of two dimensions)
//   pointer  member name (wide string; null when no member is wanted)
//   i32      the member's offset inside the element, cached by the array
//            on first use (0 not yet looked up, -1 none)
//   u32      the member's type word, cached with it
// Arrays read the row, the column and the member; class and structure
// variables the member name alone.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct STAccesIndice {
  u32 dwReserve = 0;
  i32 nLigne = 0;
  i32 nColonne = 0;
  const wchar_t* pszMembre = nullptr;
  i32 nOffsetMembre = 0;
  u32 dwTypeMembre = 0;
};

}  // namespace vj
