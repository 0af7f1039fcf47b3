/*
 * Creates the bridge's execution and component objects, answering null when memory runs out.
 */
#include "java/module/ModuleBase11.h"

#include <new>

#include "include/IKLLibrary.h"
#include "java/component/CComposanteJava.h"
#include "java/loader/CExecutionDLL_LoaderQB.h"

namespace vj {

namespace {

CBaseExecutionDLL* pclCreeExecution11() { return new (std::nothrow) CExecutionDLL_LoaderQB(); }

}  // namespace

extern const STModuleBase gstModuleBase11 = {
    &pclCreeExecution11,
    nullptr,  // start and end: the library's own
    nullptr,
    nullptr,  // proxy tables: none
    0,
    nullptr,
    0,
};

void* pQueryProxy11(int nObjet) {
  // The cast to IKLLibrary* comes before the conversion to void*, because the receiver casts back
  // to that base. The caller releases the object.
  if (nObjet == kOBJETJAVA_COMPOSANTE) return static_cast<IKLLibrary*>(new (std::nothrow) CComposanteJava());
  return KLL_pQueryOtherProxy(nObjet);
}

void* KLL_pQueryOtherProxy(int /*nObjet*/) { return nullptr; }

}  // namespace vj
