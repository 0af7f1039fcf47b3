#include "java/component/CComposanteJava.h"

#include "java/module/ErrorDef11.h"

namespace vj {

CComposanteJava::CComposanteJava() : CKLLibrary(&gstMyModuleInfo11) {}

}  // namespace vj
