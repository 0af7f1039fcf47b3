// STAppelProcedure: a request to run an accessor of a class's property
// without an instance at hand (its callers know the class by name and the
// element that holds its code): the class element's identifier, the
// property's and the class's names, and the accessor's description, looked
// up on first use and kept for the next calls.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CCodeInfo;

struct STAppelProcedure {
  u64 nIdElement = 0;                  // the class element holding the accessors' code
  const wchar_t* pszPropriete = nullptr;
  const wchar_t* pszClasse = nullptr;
  const CCodeInfo* pclInfo = nullptr;  // the accessor's description, once found
};

}  // namespace vj
