// CComposanteVM: the machine seen as a language component, as far as the
// value model uses it so far: the table of its own standard properties
// (family 2 of the component registry), one row per property number 0 to
// 43, as the machine declares them through its component information.
//
// Row (seven 32-bit words): message number of the property's name
// (1042 + n), 0, 0, declaration flags, second flags word, declared type
// code, property number n. The flags are 0x01000000 / 0, except the font
// properties (rows 10 to 19 and 22: 0x00200000 / 0x80) and row 9 (0 / 0).
// Declared type 121 is the string of the code's string mode.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct STKLProprieteVM {
  u32 nMessageNom;
  u32 nReserve1;
  u32 nReserve2;
  u32 dwFlags;
  u32 dwFlags2;
  u32 nTypeDeclare;
  u32 nPropriete;
};
static_assert(sizeof(STKLProprieteVM) == 28);

class CComposanteVM {
 public:
  static constexpr int kNB_PROPRIETES = 44;
  static constexpr u32 kTYPE_CHAINE = 121;  // the string of the code's string mode
  static const STKLProprieteVM ms_pstTabPropriete[kNB_PROPRIETES];
};

}  // namespace vj
