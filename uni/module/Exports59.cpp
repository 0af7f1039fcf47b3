// The C entry points that vj210uni exports. Unlike the other libraries it
// keeps no start count (bInitLibrary may be called again, TermLibrary does
// nothing), reads every message from its own resource block (no message
// file, no string loader of the machine) and declares no proxy tables.
#include <unicode/uclean.h>

#include "uni/module/ModuleBase59.h"
#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"
#include "util/module/ModuleExports.h"

namespace vj::exports {

bool bInitLibrary(HINSTANCE__* /*hInstance*/) {
  DLLRES_bInit(nullptr, 0);
  // ICU reads its data from its own library: the start only checks that it
  // is there.
  UErrorCode nStatut = U_ZERO_ERROR;
  u_init(&nStatut);
  return U_SUCCESS(nStatut);
}

void TermLibrary() {}

std::intptr_t Execution(int nCode, void* pParametre) { return vj::Execution(nCode, pParametre); }

// Neither a message file nor a string loader is ever registered here
// (commands 1 and 2 are refused): the module base's answer reads the
// library's own block.
VJ_EXPORT_COMMANDE_RESSOURCES_PROPRES()

void* DLLRES_pLoadResourceModule(const _stMyModuleInfo* /*pstModule*/, unsigned int /*n*/,
                                 const wchar_t* /*pszNom*/, unsigned int* /*pnTaille*/) {
  return nullptr;
}

void* pQueryProxy(int nObjet) { return pQueryProxy59(nObjet); }

}  // namespace vj::exports
