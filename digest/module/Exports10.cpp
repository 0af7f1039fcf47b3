// The message digest component, vj210c10.dylib: the C entry points of the
// module protocol that the machine's library shop calls, and the objects it
// serves by number: 60 the component object, 107 a new MD5 digest, 108 a
// new SHA-1 digest.
#include <new>

#include "digest/crypto/CDigestCrypto.h"
#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"
#include "util/module/CKLLibrary.h"
#include "util/module/ModuleExports.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo10;

namespace {

constexpr int kOBJET_COMPOSANTE = 60;

// Objects the component serves: {object, version, compatible since}.
const STDeclareProxy gstProxyExport10[] = {
    {kOBJET_COMPOSANTE, 1, 1},
    {CDigestCrypto::kOBJET_MD5, 1, 1},
    {CDigestCrypto::kOBJET_SHA1, 1, 1},
};

const STModuleBase gstModuleBase10 = {
    nullptr,  // execution object: the module base's
    nullptr,  // own start and end: none
    nullptr,
    gstProxyExport10,
    static_cast<u16>(std::size(gstProxyExport10)),
    nullptr,
    0,
};

[[maybe_unused]] const bool gbModuleDeclare = (CModuleCourant::Declare(&gstMyModuleInfo10, L"VJMD"),
                                               CModuleBase::Declare(&gstModuleBase10), true);

}  // namespace

namespace exports {

VJ_EXPORTS_MODULE_BASE()

void* pQueryProxy(int nObjet) {
  switch (nObjet) {
    case kOBJET_COMPOSANTE:
      return static_cast<IKLLibrary*>(new (std::nothrow) CKLLibrary(&gstMyModuleInfo10));
    case CDigestCrypto::kOBJET_MD5:
    case CDigestCrypto::kOBJET_SHA1:
      return static_cast<IMessageDigest*>(CDigestCrypto::s_pclCree(nObjet));
    default:
      return nullptr;
  }
}

VJ_EXPORT_DECLARE_PROXY()

// The component declares nothing to the language.
void* InfoComposante(unsigned int /*nCode*/, int /*nIndice*/) { return nullptr; }

}  // namespace exports

}  // namespace vj
