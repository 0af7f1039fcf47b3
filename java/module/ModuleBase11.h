// The vj210jav part of the module base: what the library gives the common
// entry points (util/module/ModuleBase.h): its execution object. Its start
// and end are its own (java/module/CMainCommun11.h) and it declares no proxy
// tables.
#pragma once

#include "util/module/ModuleBase.h"

namespace vj {

extern const STModuleBase gstModuleBase11;

// The library's objects: object 60 is a new component object; every other
// number gives null.
inline constexpr int kOBJETJAVA_COMPOSANTE = 60;
void* pQueryProxy11(int nObjet);
void* KLL_pQueryOtherProxy(int nObjet);

}  // namespace vj
