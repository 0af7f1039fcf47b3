// The C entry points that vj210vm exports: the module protocol of the
// machine's library shop, answered by the module base.
#include "util/errors/MessageResources.h"
#include "util/module/ModuleExports.h"

namespace vj::exports {

VJ_EXPORTS_MODULE_BASE()

// The library's objects come with its subsystems: none is served yet.
void* pQueryProxy(int /*nObjet*/) { return nullptr; }

VJ_EXPORT_DECLARE_PROXY()

// The library's declarations to the language come with its language
// binding: until then it answers no request.
void* InfoComposante(unsigned int /*nCode*/, int /*nIndice*/) { return nullptr; }

}  // namespace vj::exports
