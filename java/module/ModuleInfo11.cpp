// The module information record of vj210jav (component 11).
#include "java/module/Ressources11.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo11 = {
    nullptr,            // error table: none yet
    0,                  // rows
    11,  // component number
    L"vj210jav.dylib",
    L"21.0.124.5",
    &bGetResAnsi11,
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
[[maybe_unused]] const bool gbModuleDeclare = (CModuleCourant::Declare(&gstMyModuleInfo11, L"VJJAV"), true);

}  // namespace

}  // namespace vj
