// The module information record of vj210sql (component 28).
#include "sql/module/Ressources28.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo28 = {
    nullptr,            // error table: none yet
    0,                  // rows
    28,  // component number
    L"vj210sql.dylib",
    L"21.0.124.5",
    &bGetResAnsi28,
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
[[maybe_unused]] const bool gbModuleDeclare = (CModuleCourant::Declare(&gstMyModuleInfo28, L"VJSQL"), true);

}  // namespace

}  // namespace vj
