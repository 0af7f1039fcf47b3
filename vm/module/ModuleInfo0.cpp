// The module information record of vj210vm (component 0).
#include "util/errors/ModuleCourant.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/ModuleExports.h"
#include "vm/module/ErrorDef0.h"
#include "vm/module/ModuleBase0.h"
#include "vm/module/Ressources0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0 = {
    gstErrorDef0,
    kNB_ERRORDEF0,
    0,  // component number
    L"vj210vm.dylib",
    L"21.0.124.5",
    &bGetResAnsi0,
    &exports::bInitLibrary,
    &exports::TermLibrary,
    1,  // language component flag
    &exports::pQueryProxy,
    nullptr,
    &exports::InfoComposante,
    &exports::Execution,
    {nullptr, nullptr, nullptr},
};

namespace {

// This library is the one whose code runs here; its module base answers the
// entry points.
[[maybe_unused]] const bool gbModuleDeclare = (CModuleCourant::Declare(&gstMyModuleInfo0, L"VJVM"),
                                               CModuleBase::Declare(&gstModuleBase0), true);

}  // namespace

}  // namespace vj
