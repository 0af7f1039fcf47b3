// The vj210uni part of the module base: what the library gives the
// common entry points (util/module/ModuleBase.h). Its objects come with the Unicode manager.
#pragma once

#include "util/module/ModuleBase.h"

namespace vj {

extern const STModuleBase gstModuleBase59;

}  // namespace vj
