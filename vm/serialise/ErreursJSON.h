// The user errors of the JSON format (2610 to 2615): the machine's errors,
// with the machine's messages (vm/module/messages.txt), in a table of their
// own beside gstErrorDef0 until that table takes their rows.
#pragma once

#include "util/errors/ModuleInfo.h"

namespace vj {

// The machine's module with the JSON format's error table.
extern const _stMyModuleInfo gstMyModuleInfoJSON0;

}  // namespace vj
