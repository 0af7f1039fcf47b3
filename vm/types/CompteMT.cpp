#include "vm/types/CompteMT.h"

namespace vj {

signed char gbMTEnCours = 0;

}  // namespace vj
