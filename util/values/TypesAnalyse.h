// The type of the language that holds a value of an item of the analysis:
// one table for the engine's items and for the SQL library's values of
// those items.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

// The language's type of a value of analysis item type eAnalyse; 0 for a
// type it does not know.
u16 wKLTypeOfAnalysisType(unsigned int eAnalyse);

}  // namespace vj
