#include "vm/arrays/CObjetTableau.h"

namespace vj {

// The class's one home for its type information.
CObjetTableau::~CObjetTableau() = default;

}  // namespace vj
