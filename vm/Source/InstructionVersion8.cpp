// Instruction handlers: procedure and library calls (with their traced
// forms), component objects, dynamic instances, exceptions and resources,
// target tests and unavailable features.
// Each reads its operands at the current frame's code pointer and leaves
// the pointer after them (TabInst.h). The list in Instructions.h says which
// are built; those still to be built report the unavailable-instruction
// error.
#include "vm/Source/CVM.h"

namespace vj {

VJ_INSTRUCTIONS_VERSION8(VJ_INSTRUCTION_A_CONSTRUIRE)

}  // namespace vj
