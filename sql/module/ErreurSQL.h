// How every error leaves the SQL library: xThrowErrorSQL builds the
// library's error object with a user error and its arguments, the internal
// reference that locates the failure (a family naming the raising part, a
// number of its own), and, through an error manager, what it recorded: its
// error object, the table and column, and the position of the faulty text
// with an excerpt of the statement in which that text stands between
// ">>>>" and "<<<<". Each form throws a _CXErrorModule28 and never returns.
//
// The boolean interfaces of the library catch it and move its contents into
// their caller's error object (bErreurSQLVersAppelant).
#pragma once

#include <string>

#include "sql/module/CXErrorModule28.h"

namespace vj {

class CGestionErreur;

// The internal reference of (family, number): "IEVJ210SQL=f.n" with the
// module and its version.
std::wstring sReferenceSQL(unsigned int nFamille, unsigned int nNumero);

// The worker of the forms below: arguments of the signature follow.
// Without a manager: the user error and the reference only. With one: what
// it recorded, and the position; with a statement text also the line and
// column (when bLigneColonne) and the excerpt.
[[noreturn]] void __xThrowErrorSQLSignature(const wchar_t* pszRequete, signed char bLigneColonne,
                                         CGestionErreur* pclGestion, unsigned int nFamille, unsigned int nNumero,
                                         unsigned int nUserError, const char* pszSignature, ...);

template <class... A>
[[noreturn]] void xThrowErrorSQL(unsigned int nFamille, unsigned int nNumero, unsigned int nUserError, A... args) {
  __xThrowErrorSQLSignature(nullptr, 0, nullptr, nFamille, nNumero, nUserError, kSIGNATURE_MESSAGE<A...>, args...);
}
// REQUIRES: pclGestion is not null.
template <class... A>
[[noreturn]] void xThrowErrorSQL(CGestionErreur* pclGestion, unsigned int nFamille, unsigned int nNumero,
                                 unsigned int nUserError, A... args) {
  __xThrowErrorSQLSignature(nullptr, 0, pclGestion, nFamille, nNumero, nUserError, kSIGNATURE_MESSAGE<A...>,
                         args...);
}
// REQUIRES: pclGestion is not null.
template <class... A>
[[noreturn]] void xThrowErrorSQL(const wchar_t* pszRequete, signed char bLigneColonne, CGestionErreur* pclGestion,
                                 unsigned int nFamille, unsigned int nNumero, unsigned int nUserError, A... args) {
  __xThrowErrorSQLSignature(pszRequete, bLigneColonne, pclGestion, nFamille, nNumero, nUserError,
                         kSIGNATURE_MESSAGE<A...>, args...);
}
// An error of this library made from pclErreur: its contents moved out of
// it when bDeplace is set, copied otherwise.
[[noreturn]] void xThrowErrorSQL(CXError* pclErreur, signed char bDeplace);

// The forms above, then the detail (the message a parser or binder left in
// its manager) as one more line of the user message when it is not empty.
template <class F>
[[noreturn]] void xThrowErrorSQLDetail(const wchar_t* pszDetail, F&& fnLeve) {
  try {
    fnLeve();
  } catch (CXError& e) {
    if (pszDetail != nullptr && *pszDetail != 0) e.AddUserMessageNoFormat(pszDetail);
    throw;
  }
  throw _CXErrorModule28();  // fnLeve always throws
}

// ---- the steps, apart for their callers and tests
// Adds the manager's position to the error: typed information 39 ("top
// left bottom right", tab-separated) unless all four are 0; with a
// statement text, the excerpt and the line and column (when asked) as user
// message 8844, 8843 or 8842.
void __AddPosition(CXError* pclErreur, const CGestionErreur* pclGestion, const wchar_t* pszRequete,
                   signed char bLigneColonne);
// Line and column (from 1) of the character at nOffset; false when the text
// ends first.
bool __bGetLineCol(const wchar_t* pszTexte, int nOffset, int* pnLigne, int* pnColonne);
// The excerpt of characters nDebut to nFin (inclusive) with up to about two
// words of context on each side of the same line; false when the offsets
// are not both inside the text or nDebut > nFin.
bool __bExtraitCode(const wchar_t* pszTexte, int nDebut, int nFin, std::wstring* psExtrait);

// The error caught at a boolean interface, moved into its caller's error
// object (nothing for a null one); false, the interface's answer.
bool bErreurSQLVersAppelant(CXError& clErreur, CXError* pclAppelant);
// The same for whatever exception is being handled, called from inside a
// catch (...) of a boolean interface: no exception leaves the library. An
// error of the library (or of another module) as above; memory that runs
// out (a result too large to be held) as the caller's out-of-memory error;
// any other exception as the library's internal error with the reference
// of (nFamille, nNumero). False, the interface's answer.
bool bExceptionVersAppelant(CXError* pclAppelant, unsigned int nFamille, unsigned int nNumero);
// The same for an interface that throws the library's errors (its name
// begins with x), called from inside its catch (...): an error of the
// library (or of another module) is thrown again as it is; any other
// exception becomes an error of the library made as above (the
// out-of-memory error, or the internal error of (nFamille, nNumero)),
// which is thrown in its place.
[[noreturn]] void xExceptionEnErreurSQL(unsigned int nFamille, unsigned int nNumero);
// For an interface whose only failure is the null it answers (a factory of
// objects): what fnNouveau makes, null when making it throws (memory that
// runs out, a constructor's failure), no exception leaving the library.
template <class F>
auto pNouveauOuNul(F&& fnNouveau) noexcept -> decltype(fnNouveau()) {
  try {
    return fnNouveau();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace vj
