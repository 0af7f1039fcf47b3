// The C entry points that vj210sql exports: the module protocol of the
// machine's library shop, answered by the module base.
#include "util/any/LiaisonVM.h"
#include "util/errors/MessageResources.h"
#include "util/module/CProxyDll.h"
#include "util/module/ModuleExports.h"

namespace vj::exports {

VJ_EXPORTS_MODULE_BASE()

// The library's objects come with its subsystems: none is served yet.
void* pQueryProxy(int /*nObjet*/) { return nullptr; }

VJ_EXPORT_DECLARE_PROXY()

// The library's handshake answers come with the SQL engine: until then it
// knows no caller (false, nothing written).
bool bDLLCompatible(int /*nComposante*/, unsigned int /*nVersion*/, int* /*pnReponse*/) { return false; }

VJ_EXPORTS_LIAISON_VM()

}  // namespace vj::exports
