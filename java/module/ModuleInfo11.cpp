// The module information record of vj210jav (component 11).
#include "java/module/ErrorDef11.h"
#include "java/module/ModuleBase11.h"
#include "java/module/Ressources11.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/ModuleExports.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo11 = {
    gstErrorDef11,
    kNB_ERRORDEF11,
    11,  // component number
    L"vj210jav.dylib",
    L"21.0.9.0",
    &bGetResAnsi11,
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
[[maybe_unused]] const bool gbModuleDeclare = (CModuleCourant::Declare(&gstMyModuleInfo11, L"VJJAV"),
                                               CModuleBase::Declare(&gstModuleBase11), true);

}  // namespace

}  // namespace vj
