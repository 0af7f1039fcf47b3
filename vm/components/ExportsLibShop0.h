// The machine's exports for libraries that load another library themselves:
// the shop of execution starts it as it starts its own (InitDLLEx) and ends
// it (TermDLL). Before a shop of execution exists InitDLL and InitDLLEx
// answer false and do nothing.
//
//   InitDLL(h)                       InitDLLEx(h, 0, 0)
//   InitDLLEx(h, options, reserved)  CLibShop::bInitDLLExterne; the reserved
//                                    argument is not read
//   TermDLL(h)                       Execution(4875, 0) of the library, found
//                                    by name; its answer, 0 without one
#pragma once

#include <cstdint>

#include "util/platform/VJTypes.h"

namespace vj::exports {

VJ_EXPORT bool InitDLL(void* hDll);
VJ_EXPORT bool InitDLLEx(void* hDll, unsigned int nOptions, int nReserve);
VJ_EXPORT std::intptr_t TermDLL(void* hDll);

}  // namespace vj::exports
