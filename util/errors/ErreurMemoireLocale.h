// A library whose out-of-memory errors are built locally rather than by the
// machine's global factory (the Java bridge, which may run before and after
// the machine): once set, CXError::SetErrorNoMemory clears the error, puts
// the message of that number of the given module first among its user
// messages, sets the system error code 12 (ENOMEM) and the level 3.
//
// Each library that links the utility library has its own setting.
// REQUIRES: set while the library starts, before any thread reads it.
#pragma once

#include "util/errors/ModuleInfo.h"

namespace vj {

void SetErreurMemoireLocale(const _stMyModuleInfo* pstModule, unsigned int nMessage);

}  // namespace vj
