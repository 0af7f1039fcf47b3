#include "db/component/CComposanteQuillbase.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo7;

CComposanteQuillbase::CComposanteQuillbase() : CKLLibrary(&gstMyModuleInfo7) {}

}  // namespace vj
