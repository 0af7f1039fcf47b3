// The module information record of vj210qb (component 7).
#include "util/errors/ModuleInfo.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo7 = {
    nullptr,            // error table: none yet
    0,                  // rows
    7,  // component number
    L"vj210qb.dylib",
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
