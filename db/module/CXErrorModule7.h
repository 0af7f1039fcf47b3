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
  // An error holding user error n of the engine, formatted with the
  // arguments (a text that reads more arguments than given stays as it stands).
  template <class... A>
  explicit _CXErrorModule7(unsigned int nUserError, A... args) : CXError(&gstMyModuleInfo7) {
    __PoseSignature(kSIGNATURE_MESSAGE<A...>, nUserError, args...);
  }
  // The same, then pszDebug appended to the debug message (null or empty: ignored).
  template <class... A>
  _CXErrorModule7(const wchar_t* pszDebug, unsigned int nUserError, A... args) : CXError(&gstMyModuleInfo7) {
    __PoseSignature(kSIGNATURE_MESSAGE<A...>, nUserError, args...);
    AddDebugMessageNoFormat(pszDebug);
  }
  _CXErrorModule7(const _CXErrorModule7& cl) : CXError(&gstMyModuleInfo7, cl) {}
  _CXErrorModule7& operator=(const _CXErrorModule7& cl) {
    Copy(cl);
    return *this;
  }

 private:
  // Sets user error n with the arguments of the signature that follow.
  void __PoseSignature(const char* pszSignature, unsigned int nUserError, ...);
};

}  // namespace vj
