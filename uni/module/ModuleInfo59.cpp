// The module information record of vj210uni (component 59).
#include <iterator>

#include "uni/module/ErrorDef59.h"
#include "uni/module/ModuleBase59.h"
#include "uni/module/Ressources59.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/ModuleExports.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo59 = {
    gstErrorDef59,
    std::size(gstErrorDef59),
    59,  // component number
    L"vj210uni.dylib",
    L"21.0.4.0",
    &bGetResAnsi59,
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
// entry points.
[[maybe_unused]] const bool gbModuleDeclare = (CModuleCourant::Declare(&gstMyModuleInfo59, L"VJUNI"),
                                               CModuleBase::Declare(&gstModuleBase59), true);

}  // namespace

}  // namespace vj
