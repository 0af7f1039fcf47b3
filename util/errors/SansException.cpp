/*
 * Describes a memory failure in an error object, resetting it before the level, module and text
 * are set.
 */
#include "util/errors/SansException.h"

#include "util/errors/ModuleCourant.h"

namespace vj {

void NoteErreurMemoire(CXError* pclErreur) {
  if (pclErreur == nullptr) return;
  pclErreur->RAZ();
  pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
  pclErreur->InitModInfo(CModuleCourant::pstGetModuleInfo(), false);
  pclErreur->AddDebugMessageNoFormat(L"##MemoryException##");
}

}  // namespace vj
