// The C entry points that vj210jav exports: the module protocol of the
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

// The library's declarations to the language come with its language
// binding: until then it answers no request.
void* InfoComposante(unsigned int /*nCode*/, int /*nIndice*/) { return nullptr; }

VJ_EXPORTS_LIAISON_VM()

// Loaded by a Java virtual machine: the bridge needs JNI 1.6. Its native
// methods come with the bridge.
int JNI_OnLoad(void* /*pJavaVM*/, void* /*pReserve*/) { return kVERSION_JNI; }

}  // namespace vj::exports
