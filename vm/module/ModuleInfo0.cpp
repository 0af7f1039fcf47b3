// The module information record of vj210vm (component 0).
#include <iterator>

#include "util/errors/ModuleCourant.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/ModuleExports.h"
#include "vm/module/ErrorDef0.h"
#include "vm/module/ModuleBase0.h"
#include "vm/module/Ressources0.h"
#include "vm/utilities/TableLangues.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0 = {
    gstErrorDef0,
    std::size(gstErrorDef0),
    0,  // component number
    L"vj210vm.dylib",
    L"21.0.330.0",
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
// entry points, and its language table is the catalogue of its lists.
[[maybe_unused]] const bool gbModuleDeclare = (CModuleCourant::Declare(&gstMyModuleInfo0, L"VJVM"),
                                               CModuleBase::Declare(&gstModuleBase0),
                                               CModuleBase::DeclareBornes(&AvantInitLibrary0, &ApresTermLibrary0),
                                               DeclareTableLangues(), true);

}  // namespace

}  // namespace vj
