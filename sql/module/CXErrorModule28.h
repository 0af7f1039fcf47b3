// _CXErrorModule28: the SQL library's error object, bound to its module
// information. It adds nothing to CXError but constructors that set one of
// the library's user errors.
#pragma once

#include "util/errors/CXError.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo28;

class _CXErrorModule28 : public CXError {
 public:
  _CXErrorModule28() : CXError(&gstMyModuleInfo28) {}
  // User error n of the library with its arguments, then pszDebug appended
  // as it stands to the debug message (null or empty: nothing).
  template <class... A>
  _CXErrorModule28(const wchar_t* pszDebug, unsigned int nUserError, A... args) : CXError(&gstMyModuleInfo28) {
    __SetUserErrorSignature(&gstMyModuleInfo28, nUserError, kSIGNATURE_MESSAGE<A...>, args...);
    AddDebugMessageNoFormat(pszDebug);
  }
  // An error of this library made from another: its contents moved out of
  // it when bDeplace is set, copied otherwise.
  _CXErrorModule28(CXError* pclSource, signed char bDeplace) : CXError(&gstMyModuleInfo28, pclSource, bDeplace) {}
  _CXErrorModule28(const _CXErrorModule28& cl) : CXError(&gstMyModuleInfo28, cl) {}
  _CXErrorModule28& operator=(const _CXErrorModule28& cl) {
    Copy(cl);
    return *this;
  }
};

}  // namespace vj
