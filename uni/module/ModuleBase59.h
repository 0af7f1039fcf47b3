// The vj210uni part of the module base: what the library gives the common
// entry points (util/module/ModuleBase.h), and its objects by number.
#pragma once

#include "util/module/ModuleBase.h"

namespace vj {

extern const STModuleBase gstModuleBase59;

// The library's objects: the Unicode manager and the bidirectional renderer.
inline constexpr int kOBJETUNI_MANAGER = 76;
inline constexpr int kOBJETUNI_RENDERER = 77;

// The process-wide object of that number; null for any other number.
void* pQueryProxy59(int nObjet);

}  // namespace vj
