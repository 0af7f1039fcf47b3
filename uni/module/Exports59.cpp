// The C entry points that vj210uni exports: the module protocol of the
// machine's library shop, answered by the module base.
#include "util/errors/MessageResources.h"
#include "util/module/ModuleExports.h"

namespace vj::exports {

VJ_EXPORTS_MODULE_BASE()

// The library's objects come with its subsystems: none is served yet.
void* pQueryProxy(int /*nObjet*/) { return nullptr; }

}  // namespace vj::exports
