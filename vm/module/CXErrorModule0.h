// _CXErrorModule0: the machine's error object, bound to the machine's module
// information. It adds nothing to CXError but constructors that set one of
// the machine's user errors.
#pragma once

#include <cstdarg>

#include "util/errors/CXError.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

class _CXErrorModule0 : public CXError {
 public:
  _CXErrorModule0() : CXError(&gstMyModuleInfo0) {}
  // An error holding user error n of the machine, formatted with the arguments.
  explicit _CXErrorModule0(unsigned int nUserError, ...);
  // The same, then pszDebug appended to the debug message (null or empty: ignored).
  _CXErrorModule0(const wchar_t* pszDebug, unsigned int nUserError, ...);
  _CXErrorModule0(const _CXErrorModule0& cl) : CXError(&gstMyModuleInfo0, cl) {}
  _CXErrorModule0& operator=(const _CXErrorModule0& cl) {
    Copy(cl);
    return *this;
  }
};

}  // namespace vj
