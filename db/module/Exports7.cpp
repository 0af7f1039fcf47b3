// The C entry points that vj210qb exports: the module protocol of the
// machine's library shop. Each is the module base's, or the engine's answer.
#include "db/lang/TablesQB7.h"
#include "db/table/CTable.h"
#include "include/CompteurLecturesQB.h"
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

// The engine's declarations to the language (db/lang/TablesQB7.h).
void* InfoComposante(unsigned int nCode, int nIndice) {
  return pInfoComposanteQB7(nCode, static_cast<unsigned long>(static_cast<unsigned int>(nIndice)));
}

VJ_EXPORTS_LIAISON_VM()

// The records read by the engine's accesses (include/CompteurLecturesQB.h).
VJ_EXPORT std::uint64_t Export_nGetNbEnregistrementsLus() { return CTable::s_nGetNbEnregistrementsLus(); }

}  // namespace vj::exports
