// Conversions of bare strings between 8-bit code pages and wide text.
//
// The conversions themselves are the Windows-named converters of the code
// pages (CodePages.h); code pages are Windows numbers, -1 the current one.
// Results are allocated with the throwing allocator (std::bad_alloc when
// memory runs out) unless said otherwise, and released with free. A
// conversion that produces nothing or fails returns false with an absent
// string and a length of 0; the lengths exclude the terminator, which is
// always written.
#pragma once

namespace vj {

// n wide characters (-1: up to the terminator) to the code page.
bool __STR_WCharToChar(const wchar_t* p, int n, char** ppOut, int* pnLen, int nCodePage);
bool STR_WCharToChar_AnyCodepage(wchar_t* p, int n, char** ppOut, int* pnLen, int nCodePage);
// To the current code page of the locale information.
bool STR_WCharToChar_CurrentCharset(char** ppOut, const wchar_t* p, int n);

// n bytes (-1: up to the terminator) read in the code page with the given
// converter flags (8: invalid input fails).
bool __STR_CharToWChar(const char* p, int n, unsigned int nFlags, wchar_t** ppOut, int* pnLen, int nCodePage);
// The same, flag 1 (precomposed) added for every code page but 65001.
bool STR_CharToWChar_AnyCodepage(const char* p, int n, int nFlags, wchar_t** ppOut, int* pnLen, int nCodePage);
// From the current code page; an absent text gives an absent string and true.
bool STR_CharToWChar_CurrentCharset(wchar_t** ppOut, const char* p, int n, int nFlags);
// The whole text from Windows-1252, strictly (flags 9).
bool STR_CharToWChar(wchar_t** ppOut, const char* p);
// n bytes (-1: up to the terminator) from code page nFrom to code page nTo,
// through wide text; with nFrom equal to nTo a malloc copy of the bytes.
bool STR_CharToChar_AnyCodepage(const char* p, int n, int nFrom, char** ppOut, int* pnLen, int nTo);

// One character converted alone: the first byte, respectively the character;
// 0 when the conversion fails.
char STR_WCharToAChar(wchar_t c, int nCodePage, unsigned int nFlags);
wchar_t STR_CharToWChar(char c, int nCodePage, unsigned int nFlags);
wchar_t STR_CharToWChar_CurrentCharset(char c, int nFlags);

// True when the text survives a round trip to the code page and back
// unchanged (true for an absent or empty text); false when a step fails.
bool bAnsiCompatible(const wchar_t* p, unsigned int nCodePage);
// bAnsiCompatible with Windows-1252.
bool bLatin1(const wchar_t* p);

}  // namespace vj
