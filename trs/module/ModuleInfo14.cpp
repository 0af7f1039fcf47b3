// The module information record of the transaction component (component
// 14, vj210c14.dylib). Its entry fields stay empty: the record serves the
// component's errors and messages, also where the component's objects are
// linked into another program (tests, fuzzers); the library's own entry
// points are in Exports14.cpp.
#include <iterator>

#include "util/errors/ModuleInfo.h"
#include "trs/module/ErrorDef14.h"
#include "trs/module/Ressources14.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo14 = {
    gstErrorDef14,
    std::size(gstErrorDef14),
    14,  // component number
    L"vj210c14.dylib",
    L"21.0.124.5",
    &bGetResAnsi14,
    nullptr,
    nullptr,
    0,  // not a language component
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    {nullptr, nullptr, nullptr},
};

}  // namespace vj
