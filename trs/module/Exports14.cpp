// The transaction component, vj210c14.dylib: the C entry points of the
// module protocol that the machine's library shop calls, and the objects it
// serves by number: 60 the component object, 141 a new local transaction.
#include <new>

#include "include/IQBTransaction.h"
#include "trs/transaction/CQBTransaction.h"
#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"
#include "util/module/CKLLibrary.h"
#include "util/module/ModuleExports.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo14;

namespace {

constexpr int kOBJET_COMPOSANTE = 60;

// Objects the component serves: {object, version, compatible since}.
const STDeclareProxy gstProxyExport14[] = {
    {kOBJET_COMPOSANTE, 1, 1},
    {IQBTransaction::kOBJET, 1, 1},
};

const STModuleBase gstModuleBase14 = {
    nullptr,  // execution object: the module base's
    nullptr,  // own start and end: none
    nullptr,
    gstProxyExport14,
    static_cast<u16>(std::size(gstProxyExport14)),
    nullptr,
    0,
};

[[maybe_unused]] const bool gbModuleDeclare = (CModuleCourant::Declare(&gstMyModuleInfo14, L"VJTRS"),
                                               CModuleBase::Declare(&gstModuleBase14), true);

}  // namespace

namespace exports {

VJ_EXPORTS_MODULE_BASE()

void* pQueryProxy(int nObjet) {
  switch (nObjet) {
    case kOBJET_COMPOSANTE:
      return static_cast<IKLLibrary*>(new (std::nothrow) CKLLibrary(&gstMyModuleInfo14));
    case IQBTransaction::kOBJET:
      return static_cast<IQBTransaction*>(new (std::nothrow) CQBTransaction());
    default:
      return nullptr;
  }
}

VJ_EXPORT_DECLARE_PROXY()

// The component declares nothing to the language.
void* InfoComposante(unsigned int /*nCode*/, int /*nIndice*/) { return nullptr; }

}  // namespace exports

}  // namespace vj
