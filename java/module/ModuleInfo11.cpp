// The module information record of vj210jav (component 11).
#include "util/errors/ModuleInfo.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo11 = {
    nullptr,            // error table: none yet
    0,                  // rows
    11,  // component number
    L"vj210jav.dylib",
    L"21.0.124.5",
    nullptr,            // resource lookup: none yet
    nullptr, nullptr,   // bInitLibrary, TermLibrary
    1,  // language component flag
    nullptr,            // pQueryProxy
    nullptr,
    nullptr,            // InfoComposante
    nullptr,            // Execution
    {nullptr, nullptr, nullptr},
};

}  // namespace vj
