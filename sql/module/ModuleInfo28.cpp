// The module information record of vj210sql (component 28).
#include <iterator>

#include "sql/module/ErrorDef28.h"
#include "sql/module/ModuleBase28.h"
#include "sql/module/Ressources28.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/ModuleExports.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo28 = {
    gstErrorDef28,
    std::size(gstErrorDef28),
    28,  // component number
    L"vj210sql.dylib",
    L"21.0.78.6",
    &bGetResAnsi28,
    &exports::bInitLibrary,
    &exports::TermLibrary,
    0,  // language component flag
    &exports::pQueryProxy,
    nullptr,
    nullptr,            // InfoComposante
    &exports::Execution,
    {nullptr, nullptr, nullptr},
};

namespace {

// This library is the one whose code runs here; its module base answers the
// entry points. Its internal references read "IEVJ210SQL=...".
[[maybe_unused]] const bool gbModuleDeclare = (CModuleCourant::Declare(&gstMyModuleInfo28, L"VJ210SQL"),
                                               CModuleBase::Declare(&gstModuleBase28), true);

}  // namespace

}  // namespace vj
