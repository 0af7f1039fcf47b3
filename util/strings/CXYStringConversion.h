// Conversions of the shared string between its two forms, code pages,
// UTF-8, UTF-16 and UTF-32: the rules of the conversion members of
// CXYString, and the free functions that return a new string.
//
// Code pages are Windows numbers (1252 Windows-1252, 65001 UTF-8); -1 is
// the current code page of the locale information (Windows-1252 while the
// machine has not started the library). An 8-bit string in UTF-8 is just an
// 8-bit string converted with 65001.
//
// End marker: a string whose flag bit 0 is set and whose last character is
// the form's all-ones value (0xFF, 0xFFFFFFFF) marks the top of a key range.
// A conversion between code pages keeps that character as the marker: it
// converts the characters before it, appends the target form's all-ones
// value and sets the result's flags word to 1. A conversion to or from
// UTF-8 (65001, or -1 when the current code page is UTF-8) converts the
// marker like any other character, as does a conversion of a string whose
// flag is not set.
//
// The free functions below return the empty string for an empty or null
// input and when the conversion fails.
#pragma once

#include "util/strings/CXYString.h"

namespace vj {

// n wide characters (-1: up to the zero) to an 8-bit string in cp.
CXYString<char> PCWSTR_To_CAString(const wchar_t* text, int cp, int n = -1);
// n wide characters (-1: up to the zero), or the whole text, in UTF-8.
CXYString<char> PCWSTR_N_To_UTF8(const wchar_t* text, int n);
CXYString<char> PCWSTR_To_UTF8(const wchar_t* text);
// The UTF-8 form of a wide string (the end marker is encoded like any other
// character).
CXYString<char> CWString_To_UTF8(const CXYString<wchar_t>& s);
// n bytes (-1: up to the zero) read in cp, as a wide string.
CXYString<wchar_t> PCASTR_To_CWString(const char* text, int cp, int n = -1);
// n bytes of UTF-8 (-1: up to the zero), or the whole text, decoded.
CXYString<wchar_t> UTF8_To_CWString(const char* text, int n);
CXYString<wchar_t> UTF8_To_CWString(const char* text);
// UTF-8 to an 8-bit string in cp: with 65001 the bytes are copied unchanged
// (the first form copies n bytes, nothing for n <= 0; the second up to the
// zero); otherwise decoded and converted (n = -1: up to the zero).
CXYString<char> UTF8_To_CAString(const char* text, int n, int cp);
CXYString<char> UTF8_To_CAString(const char* text, int cp);
// 8-bit text in cp to UTF-8: with 65001 the bytes are copied unchanged (n
// bytes for n >= 1, up to the zero for -1); otherwise decoded and encoded.
CXYString<char> PCASTR_N_To_UTF8(const char* text, int n, int cp);
CXYString<char> PCASTR_To_UTF8(const char* text, int cp);
// The UTF-8 form of an 8-bit string in cp: with 65001 a share of s's block
// (no copy); otherwise through a wide string, keeping the end marker as the
// character 0xFFFFFFFF, which UTF-8 then encodes like any other.
CXYString<char> CAString_To_UTF8(const CXYString<char>& s, int cp);

}  // namespace vj
