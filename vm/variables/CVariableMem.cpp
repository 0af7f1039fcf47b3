// The variables a frame's variable manager builds in place: the declaring
// element and the association source are the element instance given.
#include "vm/variables/CInstanceElement.h"
#include "vm/variables/CVariable.h"

namespace vj {

CVariableMem::CVariableMem(unsigned int nFlags, CInstanceElement* pclElement) : CVariable(nFlags) {
  SetElement(pclElement);  // declaring element and association source
}

CVariableSpecialMem::CVariableSpecialMem(unsigned int nFlags, CInstanceElement* pclElement)
    : CVariableSpecial(nFlags) {
  SetElement(pclElement);  // declaring element and association source
}

}  // namespace vj
