// Reading one text line from a C library file, in three character forms:
//   __STRG_nGetLine<wchar_t, unsigned short>  little-endian UTF-16 units
//     (a surrogate pair becomes one wide character);
//   __STRG_nGetLine<wchar_t, wchar_t>         wide characters by fgetwc (the
//     stream's locale decides the encoding);
//   __STRG_nGetLine<char, char>               bytes by fgetc.
//
// pBuffer/nSize (bytes) describe a malloc'ed buffer that the reader grows
// with realloc as the line needs (by 256 bytes for the wide forms, 64 for the
// 8-bit form); a null pBuffer is allocated first with that much. The caller
// frees it. The line keeps its line feed and is ended with a zero.
//
// Returns the number of bytes the file position advanced; -1 at the end of
// the file (or a read error) with nothing read; 12 when memory runs out (the
// buffer given stays valid).
#pragma once

#include <cstdio>

namespace vj {

template <class TChar, class TUnit>
int __STRG_nGetLine(TChar*& pBuffer, int& nSize, FILE* pFile);

template <>
int __STRG_nGetLine<wchar_t, unsigned short>(wchar_t*& pBuffer, int& nSize, FILE* pFile);
template <>
int __STRG_nGetLine<wchar_t, wchar_t>(wchar_t*& pBuffer, int& nSize, FILE* pFile);
template <>
int __STRG_nGetLine<char, char>(char*& pBuffer, int& nSize, FILE* pFile);

}  // namespace vj
