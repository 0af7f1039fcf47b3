// The module information record of vj210vm (component 0).
#include "vm/module/Ressources0.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0 = {
    nullptr,            // error table: none yet
    0,                  // rows
    0,  // component number
    L"vj210vm.dylib",
    L"21.0.124.5",
    &bGetResAnsi0,
    nullptr, nullptr,   // bInitLibrary, TermLibrary
    1,  // language component flag
    nullptr,            // pQueryProxy
    nullptr,
    nullptr,            // InfoComposante
    nullptr,            // Execution
    {nullptr, nullptr, nullptr},
};

namespace {

// This library is the one whose code runs here.
[[maybe_unused]] const bool gbModuleDeclare = (CModuleCourant::Declare(&gstMyModuleInfo0, L"VJVM"), true);

}  // namespace

}  // namespace vj
