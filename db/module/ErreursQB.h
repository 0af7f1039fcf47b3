// The engine's error helpers: raising the engine's error object with its
// internal reference, filling a caller's error object for the b functions
// of the language layer, translating the engine's internal numbers into
// the numbers the language sees, and classifying numbers.
//
// The internal reference is the debug text
//   "IE<short name>=<a>.<b>\r\nModule=<<short name>>\r\nVersion=<<version>>"
// of the running library ("VJQB", "21.0.124.5"); a.b names the place that
// raised the error.
//
// Translation: number 0 is a failure of the system, translated by its
// system error; every other engine number goes through one table of
// (internal range -> user number); numbers absent from it become 70199. An
// error of another module keeps its number unless it is one of the foreign
// numbers the engine translates (28000001, 28000002, 28000004, 56000001).
#pragma once

#include <new>

#include "db/module/CXErrorModule7.h"

namespace vj {

// Marker debug texts.
inline constexpr const wchar_t* kQB_INTERNAL_ERROR = L"##InternalError##";
inline constexpr const wchar_t* kQB_MEMORY_EXCEPTION = L"##MemoryException##";
// The user error of an unexpected failure.
inline constexpr unsigned int kQB_ERREUR_GPF = 72326;
// Where a number is not in the translation table.
inline constexpr unsigned int kQB_ERREUR_INCONNUE = 70199;

// Appends the internal reference a.b to the error's debug text.
void QBAddReferenceIE(CXError* pclError, unsigned int a, unsigned int b);

// ---- Raising: each throws _CXErrorModule7 (level 1 unless copied). The
// forms with arguments pass their signature (util/errors/MessageVerifie.h),
// so that a message that reads other arguments than were given (more, of
// another kind, "%n", a huge width) is shown as it stands (ErreursQB.cpp
// implements the forms, __...Signature).
// A copy of the given error.
[[noreturn]] void xThrowError(CXError* pclError, signed char bUnused);
[[noreturn]] void __xThrowErrorSignature(const char* pszSignature, unsigned int a, unsigned int b, unsigned int nCode, ...);
[[noreturn]] void __xThrowErrorInfoSignature(const char* pszSignature, int nInfoKind, const void* pInfo, unsigned int a,
                                          unsigned int b, unsigned int nCode, ...);
[[noreturn]] void __xThrowErrorDebugSignature(const char* pszSignature, const wchar_t* pszDebug, unsigned int nCode, ...);
[[noreturn]] void __xThrowErrorMessageSignature(const char* pszSignature, unsigned int nMessage, const wchar_t* pszDebug,
                                             unsigned int nCode, ...);
[[noreturn]] void __xThrowErrorCauseSignature(const char* pszSignature, unsigned int a, unsigned int b, const CXError* pclCause,
                                           unsigned int nCode, ...);
bool __bSetErrorForKLSignature(const char* pszSignature, CXError* pclError, unsigned int a, unsigned int b, unsigned int nCode,
                            ...);
// User error nCode with its arguments, debug text the internal reference a.b.
template <class... A>
[[noreturn]] void xThrowError(unsigned int a, unsigned int b, unsigned int nCode, A... args) {
  __xThrowErrorSignature(kSIGNATURE_MESSAGE<A...>, a, b, nCode, args...);
}
// The same with one typed information item.
template <class... A>
[[noreturn]] void xThrowError(int nInfoKind, const void* pInfo, unsigned int a, unsigned int b, unsigned int nCode,
                              A... args) {
  __xThrowErrorInfoSignature(kSIGNATURE_MESSAGE<A...>, nInfoKind, pInfo, a, b, nCode, args...);
}
// User error nCode with the given debug text.
template <class... A>
[[noreturn]] void xThrowError(const wchar_t* pszDebug, unsigned int nCode, A... args) {
  __xThrowErrorDebugSignature(kSIGNATURE_MESSAGE<A...>, pszDebug, nCode, args...);
}
// The same, and user message nMessage of the engine's resources.
template <class... A>
[[noreturn]] void xThrowError(unsigned int nMessage, const wchar_t* pszDebug, unsigned int nCode, A... args) {
  __xThrowErrorMessageSignature(kSIGNATURE_MESSAGE<A...>, nMessage, pszDebug, nCode, args...);
}
// User error nCode with the reference a.b; the cause (without its
// sub-errors) and then each of its sub-errors become sub-errors without
// user message.
template <class... A>
[[noreturn]] void xThrowError(unsigned int a, unsigned int b, const CXError* pclCause, unsigned int nCode,
                              A... args) {
  __xThrowErrorCauseSignature(kSIGNATURE_MESSAGE<A...>, a, b, pclCause, nCode, args...);
}

// ---- Filling the caller's error: each answers false, and does nothing
// else without an error object.
template <class... A>
bool bSetErrorForKL_And_RetFALSE(CXError* pclError, unsigned int a, unsigned int b, unsigned int nCode, A... args) {
  return __bSetErrorForKLSignature(kSIGNATURE_MESSAGE<A...>, pclError, a, b, nCode, args...);
}
bool bSetErrorForKL_And_RetFALSE(CXError* pclSource, CXError* pclTarget);
bool bSetGPFForKL_And_RetFALSE(unsigned int a, unsigned int b, CXError* pclError);

// ---- Translation.
unsigned int __nGetUserErrorCodeFromInternalUserErrorCode(unsigned int nCode, unsigned int nSystemError);
unsigned int __nGetUserErrorCodeFromInternalUserErrorCode(const CXError* pclError);
unsigned int __nTransformSystemErrorCodeForUser(unsigned int nSystemError);
// The number the language sees, the error unchanged.
unsigned int __nGetUserErrorCodeForUser(const CXError* pclError);
// The same, written back as the user number (and its legacy number, minus
// 70000); answers it.
unsigned int __nTransformUserErrorCodeForUser(CXError* pclError);

// ---- Predicates on numbers as the language sees them, but the two lock
// predicates (internal numbers) and __bIsFileNotFound (system errors).
bool __bIntegrityError(unsigned int n);
bool __bDuplicatesError(unsigned int n);
bool __bLockError(unsigned int n);
bool __bDatabaseLockError(unsigned int n);
bool __bDeconnectQBSQLError(unsigned int n);
bool __bDeconnectNAError(unsigned int n);
bool __bDescriptionChangedError(unsigned int n);
bool __bPasswordError(unsigned int n);
bool __bReindexeError(unsigned int n);
bool __bNeedItemValueError(unsigned int n);
bool __bAnalysisPasswordError(unsigned int n);
bool __bModificationError(unsigned int n);
bool __bErrorNotTested(unsigned int n);
bool __bErrorNeedIndexing(unsigned int n);
bool bLockErrorCode(unsigned int n);
bool bLockRecordErrorCode(unsigned int n);
bool __bErrorManagedByQB(unsigned int n);
bool __bIsFileNotFound(unsigned int nSystemError);

// Runs f and gives back what it gives; a failure foreign to the engine
// (neither its error nor a lack of memory) becomes 72329, an internal
// error with the reference a.b.
template <class F>
auto xQBSansErreurEtrangere(unsigned int a, unsigned int b, F f) -> decltype(f()) {
  try {
    return f();
  } catch (const CXError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, 72329);
    cl.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
    QBAddReferenceIE(&cl, a, b);
    xThrowError(&cl, 0);
  }
}

}  // namespace vj
