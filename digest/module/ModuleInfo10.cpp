// The module information record of the message digest component
// (component 10, vj210c10.dylib). The component has no user errors of its
// own; its entry fields stay empty: the library's own entry points are in
// Exports10.cpp.
#include "digest/module/Ressources10.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo10 = {
    nullptr,
    0,
    10,  // component number
    L"vj210c10.dylib",
    L"21.0.124.5",
    &bGetResAnsi10,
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
