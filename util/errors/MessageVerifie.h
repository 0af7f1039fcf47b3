// Formatting of a message whose pattern may come from a message file: the
// pattern is read against the arguments the caller passes before it is
// formatted. Every library's roads that format a loaded text with arguments
// go through here (CXError's resource messages, the error dump's labels,
// the libraries' own formatted messages).
//
// A message file rewords the compiled-in messages, so a pattern is bytes
// read from outside: a conversion that reads another kind of argument than
// the one passed (a text where an integer stands), one more than passed, a
// width or precision read from the arguments ("*"), numbered arguments
// ("%2$s"), a conversion that writes ("%n") or an unfinished one ("100%")
// would read or write what was never passed, and a field width or precision
// of millions ("%1111111122c") would have the formatter allocate as many
// characters. Such a pattern (a width or precision above 4096 among them)
// is refused: bFormateMessageVerifie counts it as a message that cannot be
// formatted; DLLRES_dwFormatMessageSignature, the road of the error
// objects' messages, gives it as it stands, as those give a pattern that
// reads more arguments than passed (and nothing for an unfinished
// conversion, as the formatter answers it).
//
// The signature names the arguments in order, one letter each: 'd' an
// integer of at most 32 bits (read by %d %i %u %o %x %X with no size or with
// h or hh, and by %c %lc %C), 'q' a 64-bit integer (read by %lld %lli
// %llu %llo %llx %llX and, as its low half, by the 32-bit integer ones
// %d ... %X: the argument takes a whole 64-bit slot, as a caller passing a
// 64-bit integer to a "%d" always had it formatted), 'f' a floating value
// (read by %e %f %g %a and their capitals), 's' a wide text (read by %s
// %ls); any other letter ('?': a pointer of another kind, an object) is read
// by no conversion. Every other conversion
// is refused ("%ws" and "%wc" among them: the formatter leaves "w" to the C
// library, which reads it as a width in bits); "%%" reads nothing. A
// pattern may read fewer arguments than passed.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <type_traits>

namespace vj {

class CTString;
struct _stMyModuleInfo;

// The letter of an argument of type T as a variadic call passes it.
template <class T>
constexpr char cGenreArgument() {
  using U = std::remove_cv_t<std::decay_t<T>>;
  if constexpr (std::is_same_v<U, const wchar_t*> || std::is_same_v<U, wchar_t*> ||
                std::is_same_v<U, std::nullptr_t>) {
    return 's';
  } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
    return sizeof(U) <= 4 ? 'd' : 'q';
  } else if constexpr (std::is_floating_point_v<U>) {
    return 'f';
  } else {
    return '?';
  }
}

// The signature of the arguments A... (a text that lives for the program).
template <class... A>
inline constexpr char kSIGNATURE_MESSAGE[] = {cGenreArgument<A>()..., '\0'};

// Whether the pattern reads only arguments of the signature, in its order.
bool bMotifConformeSignature(const wchar_t* pszMotif, const char* pszSignature);

// Formats the pattern with the arguments into a malloc buffer handed to the
// caller (*ppsz, null when nothing): formatted when it conforms to the
// signature, else the pattern as it stands (no argument read); a null
// signature (arguments unknown) formats as DLLRES_dwFormatMessage. The
// length, 0 when it formats to nothing.
unsigned int DLLRES_dwFormatMessageSignature(const wchar_t* pszMotif, wchar_t** ppsz, const char* pszSignature,
                                             va_list args);

// Message n of the module formatted with the arguments into *pclOut; false
// (the output untouched) when the message is missing, its pattern does not
// conform to the signature, or it formats to nothing.
// REQUIRES: the arguments are those the signature names.
bool bFormateMessageVerifieListe(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut,
                                 const char* pszSignature, va_list args);
bool bFormateMessageVerifie(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut,
                            const char* pszSignature, ...);
// The same with the signature of the arguments given.
template <class... A>
bool bFormateMessageArguments(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut, A... args) {
  return bFormateMessageVerifie(pstModule, n, pclOut, kSIGNATURE_MESSAGE<A...>, args...);
}

}  // namespace vj
