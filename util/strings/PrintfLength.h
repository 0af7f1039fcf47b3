// The length, computed in advance, of a printf-style result, so that a
// string can be allocated in one step before it is formatted.
//
// STRG_nCalculeLongueurPrintf<char> measures for the C library's 8-bit
// formatter, STRG_nCalculeLongueurPrintf<wchar_t> for the Windows-convention
// wide formatter (vsnwprintfWin: %s a wide string, %S and %hs an 8-bit one).
// The result is an upper bound, in characters and terminator excluded, of
// what that formatter writes for the same format and arguments. The argument
// list is read, on copies, as the formatter reads it: the caller's list is
// left where it was, ready for the formatter.
//
// The bound is generous on purpose and known for these forms: ordinary
// characters count 1 each (4 in the wide form), "%%" likewise; "#" adds 2;
// %c the larger of 2 and the width; strings their length (6 for an absent
// one) cut to the precision, at least the width; integers and %p the larger
// of 32 and width + precision (and never less than the precision + 2);
// floating-point conversions the larger of 512, width + precision and what
// the largest double can print at that precision. Where a directive is not
// one the estimate bounds for certain (an unknown conversion, a Windows-only
// size prefix the C formatter reads otherwise, wide text written as 8-bit
// multibyte) the text is measured with the formatter itself. Callers must
// still give the formatter the real size of their buffer.
#pragma once

#include <cstdarg>

namespace vj {

template <class T>
long STRG_nCalculeLongueurPrintf(const T* pszFormat, va_list args);

}  // namespace vj
