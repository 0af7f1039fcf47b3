// Formatting of a message of this library whose pattern may come from a
// message file: the pattern is read against the arguments the caller passes
// before it is formatted.
//
// A message file rewords the compiled-in messages, so a pattern is bytes
// read from outside: a conversion that reads another kind of argument than
// the one passed (a text where an integer stands), one more than passed, a
// width or precision read from the arguments ("*"), numbered arguments
// ("%2$s"), a conversion that writes ("%n") or an unfinished one ("100%")
// would read or write what was never passed, and a field width or precision
// of millions ("%1111111122c") would have the formatter allocate as many
// characters. Such a pattern (a width or precision above 4096 among them)
// is refused and the message counts as one that cannot be formatted.
//
// The signature names the arguments in order, one letter each: 'd' a 32-bit
// integer (read by %d %i %u %o %x %X with no size or with h or hh, and by
// %c %lc %C), 's' a wide text (read by %s %ls). Every other conversion is
// refused ("%ws" and "%wc" among them: the formatter leaves "w" to the C
// library, which reads it as a width in bits); "%%" reads nothing. A
// pattern may read fewer arguments than passed.
#pragma once

#include <cstdarg>

namespace vj {

class CTString;
struct _stMyModuleInfo;

// Whether the pattern reads only arguments of the signature, in its order.
bool bMotifConformeSignature(const wchar_t* pszMotif, const char* pszSignature);

// Message n of the module formatted with the arguments into *pclOut; false
// (the output untouched) when the message is missing, its pattern does not
// conform to the signature, or it formats to nothing.
// REQUIRES: the arguments are those the signature names.
bool bFormateMessageVerifieListe(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut,
                                 const char* pszSignature, va_list args);
bool bFormateMessageVerifie(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut,
                            const char* pszSignature, ...);

}  // namespace vj
