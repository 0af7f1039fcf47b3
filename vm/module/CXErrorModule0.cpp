#include "vm/module/CXErrorModule0.h"

namespace vj {

_CXErrorModule0::_CXErrorModule0(unsigned int nUserError, ...) : CXError(&gstMyModuleInfo0) {
  va_list args;
  va_start(args, nUserError);
  SetUserErrorList(&gstMyModuleInfo0, nUserError, args);
  va_end(args);
}

_CXErrorModule0::_CXErrorModule0(const wchar_t* pszDebug, unsigned int nUserError, ...) : CXError(&gstMyModuleInfo0) {
  va_list args;
  va_start(args, nUserError);
  SetUserErrorList(&gstMyModuleInfo0, nUserError, args);
  va_end(args);
  AddDebugMessageNoFormat(pszDebug);
}

}  // namespace vj
