// The machine's point and rectangle values as the language's objects hold
// them: a point is x then y, a rectangle four coordinates in order (signed
// 32-bit), the layouts of dynamic values of types 150 and 151. They are read
// out of a dynamic value by CAny_KLPOINT::s_bGetDirect and
// CAny_KLRECTANGLE::s_bGetDirect (defined here).
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CObjetPoint {
 public:
  i32 m_nX = 0;
  i32 m_nY = 0;
};

class CObjetRectangle {
 public:
  i32 m_anCoordonnees[4] = {0, 0, 0, 0};
};

}  // namespace vj
