// Instruction handlers: stack and variables, jumps and loops, FOR EACH,
// WITH, members, objects, method calls, look-ups, controls and windows,
// strings, multiple values, special instructions, parameters and returns,
// comparisons, arithmetic, string and bitwise operators, sub-strings, and
// the debugger's instructions.
// Each reads its operands at the current frame's code pointer and leaves
// the pointer after them (TabInst.h). The list in Instructions.h says which
// are built; those still to be built report the unavailable-instruction
// error.
#include "vm/Source/CVM.h"

namespace vj {

VJ_INSTRUCTIONS_INSTRUCTION(VJ_INSTRUCTION_A_CONSTRUIRE)

}  // namespace vj
