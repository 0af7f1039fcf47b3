// The machine's own dynamic values convert and compute through its
// conversion matrix and calculation interface.
//
// The utility library's operators on dynamic values (util/any/
// CAnyOperateurs.h: nAjoute, nDivise, nEgalite...) call the 30 functions
// kept in its process-wide table (util/any/LiaisonVM.h). Another library
// fills its copy by name when the machine loads it; the machine carries its
// own copy of the utility library, which nobody loads, so the machine fills
// that copy itself with the same 30 functions (vm/Source/Calcul.h), in the
// table's order. Without it every such call inside the machine answers 105
// and leaves its result untouched. The same holds for the conversion
// binding (casts, texts of non-text values, decimals), which the machine
// fills with its conversion routine and value factory.
//
// REQUIRES: called on the loading thread before another thread uses values
// (the table is only read afterwards, without locks).
#pragma once

#include "util/any/LiaisonVM.h"

namespace vj {

// The calculation table of the machine's own functions, version 2,
// compatibility 1, with the module handle given (may be none).
STLiaisonCalcul stLiaisonCalculMachine(void* hVM);
// Fills this library's table with it.
void LieCalculMachine(void* hVM);
// Fills this library's conversion binding with the machine's conversion
// routine, FinConversion and the process's value factory (gpiVMFactory),
// version 2, compatibility 1, with the module handle given.
void LieConversionMachine(void* hVM);

}  // namespace vj
