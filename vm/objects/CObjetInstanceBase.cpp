#include "vm/objects/CObjetInstanceBase.h"

namespace vj {

CObjetInstanceBase::~CObjetInstanceBase() { bLibereReferenceInstance(nullptr); }

}  // namespace vj
