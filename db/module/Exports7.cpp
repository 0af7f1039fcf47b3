// The C entry points that vj210qb exports: the module protocol of the
// machine's library shop. Each is the module base's, or the engine's answer.
#include "db/module/ModuleBase7.h"
#include "util/any/LiaisonVM.h"
#include "util/errors/MessageResources.h"
#include "util/module/CProxyDll.h"
#include "util/module/ModuleExports.h"

namespace vj::exports {

VJ_EXPORTS_MODULE_BASE()

void* pQueryProxy(int nObjet) { return pQueryProxy7(nObjet); }

VJ_EXPORT_DECLARE_PROXY()

bool bDLLCompatible(int nComposante, unsigned int nVersion, int* pnReponse) {
  return bDLLCompatible7(nComposante, nVersion, pnReponse);
}

// The engine's declarations to the language come with its language binding:
// until then it answers no request.
void* InfoComposante(unsigned int /*nCode*/, int /*nIndice*/) { return nullptr; }

VJ_EXPORTS_LIAISON_VM()

}  // namespace vj::exports
