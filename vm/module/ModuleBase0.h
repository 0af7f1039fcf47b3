// The vj210vm part of the module base: what the library gives the
// common entry points (util/module/ModuleBase.h). The machine's own answers (its Execution codes for
// the other libraries, its objects) come with the machine.
#pragma once

#include "util/module/ModuleBase.h"

namespace vj {

extern const STModuleBase gstModuleBase0;

}  // namespace vj
