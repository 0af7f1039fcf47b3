// Wide formatted output with the Windows format conventions.
//
// In a Windows wide format %s takes a wide string and %S (or %hs) an 8-bit
// one, and %c a wide character; the C library's wide printf reads them the
// other way round. Every format is therefore converted before it reaches
// vswprintf: each string directive, whatever its flags, width, precision or
// argument position (%-10s, %.*s, %2$s ...), becomes the C library's form of
// the same width (wide %ls for s and ls, 8-bit %s for S, hs and hS, %lc for
// c). %C and every numeric conversion pass unchanged, but for the Windows
// size prefixes: I64 (%I64d, %I64u, %I64x ...: a 64-bit integer) becomes the
// C library's ll and I32 is dropped.
//
// Results follow the Windows functions: the number of characters written
// without the terminator, or -1 with errno: 0 when the text does not fit,
// EILSEQ when a character cannot be encoded, EINVAL for a bad format (or a
// null buffer/format), ENOMEM when the converted format cannot be allocated.
// Nothing is ever written beyond the size given; after a -1 the buffer holds
// the start of the text (cut text) or an empty string (other failures).
#pragma once

#include <cstdarg>

namespace vj {

// The size that swprintfWin and vswprintfWin assume for the caller's buffer.
constexpr unsigned long kTailleTamponSansLimite = 10000000;

// Converts a Windows format into the C library's form in `out` (at most `size`
// characters, terminator included). Returns the converted length without
// terminator, or -1 when it does not fit (`out` then holds a cut, terminated
// format when size > 0) or the format is null.
long _ConvertFormatWindowsToUnix(const wchar_t* format, wchar_t* out, unsigned long size);
// Characters that the converted format needs, terminator included; 0 for null.
unsigned long _nCalculeTailleChaineFormattageUnix(const wchar_t* format);

// Formats into at most `size` characters, terminator included.
int vsnwprintfWin(wchar_t* buffer, unsigned long size, const wchar_t* format, va_list args);
int snwprintfWin(wchar_t* buffer, unsigned long size, const wchar_t* format, ...);

// As vsnwprintfWin with a size of kTailleTamponSansLimite characters.
// REQUIRES: the caller's buffer holds the whole text and its terminator; the
// functions cannot know its real size. Prefer the sized forms.
int vswprintfWin(wchar_t* buffer, const wchar_t* format, va_list args);
int swprintfWin(wchar_t* buffer, const wchar_t* format, ...);

// Formats into a buffer of n + 1 characters that always ends at index n at
// the latest. Returns -1 when the whole text is longer than n characters (the
// buffer keeps its first n), else the length.
int vsznwprintfWin(wchar_t* buffer, unsigned long n, const wchar_t* format, va_list args);
int sznwprintfWin(wchar_t* buffer, unsigned long n, const wchar_t* format, ...);

// Formats into a malloc buffer that it allocates, or reallocates from
// *result (null or a malloc block). Returns the length. A text that cannot
// be encoded (EILSEQ) gives a copy of the format itself and its length.
// Other failures return -1 and leave *result a valid block (or null).
int vaswprintf(wchar_t** result, const wchar_t* format, va_list args);

}  // namespace vj
