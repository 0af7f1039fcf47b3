#include "db/module/CXErrorModule7.h"

namespace vj {

void _CXErrorModule7::__PoseSignature(const char* pszSignature, unsigned int nUserError, ...) {
  va_list args;
  va_start(args, nUserError);
  SetUserErrorListSignature(&gstMyModuleInfo7, nUserError, pszSignature, args);
  va_end(args);
}

}  // namespace vj
