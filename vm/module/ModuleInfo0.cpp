// The module information record of vj210vm (component 0). Its entries are
// the machine's own functions, which the exported ones call (Exports0.cpp):
// the record does not tie the machine's core to its exported names.
#include <iterator>

#include "util/errors/ModuleInfo.h"
#include "util/module/ModuleBase.h"
#include "vm/components/CChargeurDLL.h"
#include "vm/components/InfoComposanteVM.h"
#include "vm/module/ErrorDef0.h"
#include "vm/module/ModuleBase0.h"
#include "vm/module/Ressources0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0 = {
    gstErrorDef0,
    std::size(gstErrorDef0),
    0,  // component number
    L"vj210vm.dylib",
    L"21.0.330.0",
    &bGetResAnsi0,
    &bInitLibrary,
    &TermLibrary,
    1,  // language component flag
    &pQueryProxy0,
    nullptr,
    &InfoComposanteVM,
    &CChargeurDLL::s_nExecution,
    {nullptr, nullptr, nullptr},
};

}  // namespace vj
