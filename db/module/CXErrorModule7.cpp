#include "db/module/CXErrorModule7.h"

namespace vj {

_CXErrorModule7::_CXErrorModule7(unsigned int nUserError, ...) : CXError(&gstMyModuleInfo7) {
  va_list args;
  va_start(args, nUserError);
  SetUserErrorList(&gstMyModuleInfo7, nUserError, args);
  va_end(args);
}

_CXErrorModule7::_CXErrorModule7(const wchar_t* pszDebug, unsigned int nUserError, ...) : CXError(&gstMyModuleInfo7) {
  va_list args;
  va_start(args, nUserError);
  SetUserErrorList(&gstMyModuleInfo7, nUserError, args);
  va_end(args);
  AddDebugMessageNoFormat(pszDebug);
}

}  // namespace vj
