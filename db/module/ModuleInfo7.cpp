// The module information record of vj210qb (component 7).
#include <iterator>

#include "db/module/ErrorDef7.h"
#include "db/module/ModuleBase7.h"
#include "db/module/Ressources7.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/ModuleExports.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo7 = {
    gstErrorDef7,
    std::size(gstErrorDef7),
    7,  // component number
    L"vj210qb.dylib",
    L"21.0.124.5",
    &bGetResAnsi7,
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

// The engine is the library whose code runs here: its resources answer the
// resource commands and label its error dumps; its module base answers the
// entry points.
[[maybe_unused]] const bool gbModuleDeclare = (CModuleCourant::Declare(&gstMyModuleInfo7, L"VJQB"),
                                               CModuleBase::Declare(&gstModuleBase7), true);

}  // namespace

}  // namespace vj
