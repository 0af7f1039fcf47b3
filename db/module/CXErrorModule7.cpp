#include "db/module/CXErrorModule7.h"

namespace vj {

void _CXErrorModule7::__PoseCompte(int nArguments, unsigned int nUserError, ...) {
  va_list args;
  va_start(args, nUserError);
  SetUserErrorListCompte(&gstMyModuleInfo7, nUserError, nArguments, args);
  va_end(args);
}

}  // namespace vj
