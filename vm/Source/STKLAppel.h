// STKLAppel: the call record given to every native function of a component
// (the calls of component functions fill it in full). What the machine
// reads of it so far: its flag word, whose three low bits ask that a
// machine made during the call get option bit 6.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct STKLAppel {
  u32 nFlags = 0;
};

}  // namespace vj
