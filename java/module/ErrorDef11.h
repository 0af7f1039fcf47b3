// The Java bridge's error table, reached through its module information,
// its error class and the user errors its parts raise.
#pragma once

#include <cstddef>

#include "util/errors/CXError.h"
#include "util/errors/UserErrors.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo11;

// The 30 rows the library has always stored, in their order (110023 stands
// twice: the lookup takes the first row that matches), then 110030.
inline constexpr std::size_t kNB_ERRORDEF11 = 31;
extern const STErrorDef gstErrorDef11[kNB_ERRORDEF11];

// The user errors of module 11 raised here (their arguments in brackets).
enum eERREUR_JAVA : unsigned int {
  ERRJAVA_EXCEPTION = 110014,  // (class, message) a called Java method threw
  ERRJAVA_HANDLE = 110015,     // (value) not a live handle of the kind a native expects
  ERRJAVA_ANALYSE_ETENDUE = 110030,  // () an analysis opening the engine does not give
};

// The bridge's out-of-memory text (built locally, machine or not).
inline constexpr unsigned int kMESSAGE_MEMOIRE_JAVA = 25193;
// A value that cannot be converted: (source type name, target type name).
inline constexpr unsigned int kMESSAGE_CONVERSION_TYPE = 25292;

// An error of module 11; the constructor with a number sets that user error
// formatted with the arguments.
class _CXErrorModule11 : public CXError {
 public:
  _CXErrorModule11() : CXError(&gstMyModuleInfo11) {}
  template <class... A>
  explicit _CXErrorModule11(unsigned int nUserError, A... args) : CXError(&gstMyModuleInfo11) {
    __PoseSignature(kSIGNATURE_MESSAGE<A...>, nUserError, args...);
  }
  _CXErrorModule11(const _CXErrorModule11& cl) : CXError(&gstMyModuleInfo11, cl) {}
  _CXErrorModule11& operator=(const _CXErrorModule11& cl) {
    Copy(cl);
    return *this;
  }

 private:
  void __PoseSignature(const char* pszSignature, unsigned int nUserError, ...);
};

// Sets user error n of module 11 with its arguments in *pclErreur; nothing
// for a null error object.
void SetErreurJava(CXError* pclErreur, unsigned int n, ...);

}  // namespace vj
