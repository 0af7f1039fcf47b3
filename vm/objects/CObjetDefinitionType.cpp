#include "vm/objects/CObjetDefinitionType.h"

namespace vj {

CObjetDefinitionType::PFN_pclCree CObjetDefinitionType::ms_pfnCree = nullptr;

CObjetDefinitionType* CObjetDefinitionType::s_pclCree(ICDefinitionType* pclDefinition) {
  return ms_pfnCree != nullptr ? ms_pfnCree(pclDefinition) : nullptr;
}

}  // namespace vj
