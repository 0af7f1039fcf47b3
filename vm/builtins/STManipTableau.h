// STManipTableau: the view of an array parameter of the built-ins that take
// only arrays (TableauInverse, TableauInfo, the source of TableauCopie): the
// container object and its kind, 34 for an array (CObjetTableau), 62 for an
// associative array (CObjetAssociatif). In memory only.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct STManipTableau {
  static constexpr u16 kGENRE_TABLEAU = 34;
  static constexpr u16 kGENRE_ASSOCIATIF = 62;
  void* pObjet = nullptr;  // the array or associative array
  u16 wGenre = 0;
};

}  // namespace vj
