// The module information record of vj210uni (component 59).
#include "uni/module/Ressources59.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo59 = {
    nullptr,            // error table: none yet
    0,                  // rows
    59,  // component number
    L"vj210uni.dylib",
    L"21.0.124.5",
    &bGetResAnsi59,
    nullptr, nullptr,   // bInitLibrary, TermLibrary
    0,  // language component flag
    nullptr,            // pQueryProxy
    nullptr,
    nullptr,            // InfoComposante
    nullptr,            // Execution
    {nullptr, nullptr, nullptr},
};

namespace {

// This library is the one whose code runs here.
[[maybe_unused]] const bool gbModuleDeclare = (CModuleCourant::Declare(&gstMyModuleInfo59, L"VJUNI"), true);

}  // namespace

}  // namespace vj
