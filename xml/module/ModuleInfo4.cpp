// The module information record of the XML and JSON component (component
// 4, vj210c04.dylib). Its entry fields stay empty: the record serves the
// component's errors and messages, also where the component's objects are
// linked into another program (tests, fuzzers); the library's own entry
// points are in Exports4.cpp.
#include <iterator>

#include "util/errors/ModuleInfo.h"
#include "xml/module/ErrorDef4.h"
#include "xml/module/Ressources4.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo4 = {
    gstErrorDef4,
    std::size(gstErrorDef4),
    4,  // component number
    L"vj210c04.dylib",
    L"21.0.124.5",
    &bGetResAnsi4,
    nullptr,
    nullptr,
    1,  // language component flag
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    {nullptr, nullptr, nullptr},
};

}  // namespace vj
