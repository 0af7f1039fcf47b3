// _CXErrorModule7: the engine's error object, bound to the engine's module
// information. It adds nothing to CXError but constructors that set one of
// the engine's user errors.
#pragma once

#include <cstdarg>

#include "util/errors/CXError.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo7;

class _CXErrorModule7 : public CXError {
 public:
  _CXErrorModule7() : CXError(&gstMyModuleInfo7) {}
  // An error holding user error n of the engine, formatted with the arguments.
  explicit _CXErrorModule7(unsigned int nUserError, ...);
  // The same, then pszDebug appended to the debug message (null or empty: ignored).
  _CXErrorModule7(const wchar_t* pszDebug, unsigned int nUserError, ...);
  _CXErrorModule7(const _CXErrorModule7& cl) : CXError(&gstMyModuleInfo7, cl) {}
  _CXErrorModule7& operator=(const _CXErrorModule7& cl) {
    Copy(cl);
    return *this;
  }
};

}  // namespace vj
