// CContexteLangageExterne: what the machine keeps for a thread that an
// external language (the Java bridge) runs in it: the library slots that
// the element searches of that thread go through first, in this order,
// each with its library's own set.
#pragma once

#include <vector>

namespace vj {

struct CContexteLangageExterne {
  std::vector<int> tabSlotVJL;  // slot numbers of the context's libraries
};

}  // namespace vj
