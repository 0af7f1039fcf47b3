// The module information record of vj210sql (component 28).
#include "util/errors/ModuleInfo.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo28 = {
    nullptr,            // error table: none yet
    0,                  // rows
    28,  // component number
    L"vj210sql.dylib",
    L"21.0.124.5",
    nullptr,            // resource lookup: none yet
    nullptr, nullptr,   // bInitLibrary, TermLibrary
    0,  // language component flag
    nullptr,            // pQueryProxy
    nullptr,
    nullptr,            // InfoComposante
    nullptr,            // Execution
    {nullptr, nullptr, nullptr},
};

}  // namespace vj
