#include "vm/serialise/CSerialiseBIN.h"

#include "util/errors/CXError.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {

CSerialiseBIN::PFN_pclCree CSerialiseBIN::ms_pfnCree = nullptr;

CSerialiseBIN::~CSerialiseBIN() = default;

std::unique_ptr<CSerialiseBIN> CSerialiseBIN::s_pclCree(unsigned int nOptions, CVM* pclVM, CXError* pclErreur) {
  if (ms_pfnCree != nullptr) return std::unique_ptr<CSerialiseBIN>(ms_pfnCree(nOptions, pclVM, pclErreur));
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_INVALIDE);
  return nullptr;
}

}  // namespace vj
