// The vj210sql part of the module base: what the library gives the
// common entry points (util/module/ModuleBase.h). Its execution object, objects and proxy tables come with
// the SQL engine.
#pragma once

#include "util/module/ModuleBase.h"

namespace vj {

extern const STModuleBase gstModuleBase28;

}  // namespace vj
