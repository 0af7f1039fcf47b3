// Number text and small text helpers that code written for Windows expects:
// the itoa family, 64-bit and floating conversions of wide text, hexadecimal
// parsing, in-place case mapping, bounded printf and a memory search.
//
// The formatters write the digits most significant first ("0"-"9" then
// lower-case "a"-"z") in radix 2 to 36, "0" for zero and, for the signed
// forms, "-" before the magnitude of a negative value in every radix (the
// most negative value included); they end the text with a zero and return
// the destination. REQUIRES: room for the result (65 characters cover any
// 64-bit value in radix 2). A radix outside 2 to 36 writes an empty text.
#pragma once

#include <cstdarg>

namespace vj {

char* itoa(int nValeur, char* psz, int nRadix);
char* ltoa(long nValeur, char* psz, int nRadix);
char* ultoa(unsigned long nValeur, char* psz, int nRadix);
char* i64toa(long long nValeur, char* psz, int nRadix);
char* _i64toaTlm(long long nValeur, char* psz, int nRadix);
char* ui64toa(unsigned long long nValeur, char* psz, int nRadix);
char* _ui64toaTlm(unsigned long long nValeur, char* psz, int nRadix);
wchar_t* itow(int nValeur, wchar_t* psz, int nRadix);
wchar_t* ltow(long nValeur, wchar_t* psz, int nRadix);
wchar_t* ultow(unsigned long nValeur, wchar_t* psz, int nRadix);
wchar_t* i64tow(long long nValeur, wchar_t* psz, int nRadix);
wchar_t* _i64towTlm(long long nValeur, wchar_t* psz, int nRadix);
wchar_t* ui64tow(unsigned long long nValeur, wchar_t* psz, int nRadix);
wchar_t* _ui64towTlm(unsigned long long nValeur, wchar_t* psz, int nRadix);

// The text's Windows-1252 form (its first 99 bytes), read by the C library's
// atoll / atof. A null text gives 0.
long long _wtoi64Tlm(const wchar_t* psz);
double wtof(const wchar_t* psz);
// The C library's gcvt with nDigits significant digits (1 to 350), widened
// into pszOut, which must hold the result; returns pszOut.
wchar_t* _wgcvt(double dValeur, int nDigits, wchar_t* pszOut);

// REQUIRES: four characters. Their value as hexadecimal digits, not checked:
// a character up to "9" counts as itself minus "0", any other as its
// upper-case form minus 55.
int nGetEntierHexa4(const wchar_t* psz);
// Reads hexadecimal digits as long as there are any; n becomes their count.
// The value wraps on overflow.
unsigned int nGetEntierHexa(const wchar_t* psz, int& n);

// Upper- or lower-case a zero-terminated text in place with the C library's
// per-character mapping; return it.
char* my_struprA(char* psz);
wchar_t* my_struprW(wchar_t* psz);
char* my_strlwrA(char* psz);
wchar_t* my_strlwrW(wchar_t* psz);

// Formats into an area of n + 1 characters whose last one is always 0.
// Returns the length, or -1 when the text was cut (or could not be
// formatted). The wide forms follow the Windows format conventions (%s a
// wide string, %S and %hs an 8-bit one).
int vsznwprintf(wchar_t* psz, unsigned long n, const wchar_t* pszFormat, va_list args);
int sznwprintf(wchar_t* psz, unsigned long n, const wchar_t* pszFormat, ...);
int vsznprintf(char* psz, unsigned long n, const char* pszFormat, va_list args);
int sznprintf(char* psz, unsigned long n, const char* pszFormat, ...) __attribute__((format(printf, 3, 4)));

// The first place in p (n bytes) where the m bytes of pFind occur; null when
// m > n, m = 0, n = 0 or not found.
void* xmemmem(const void* p, unsigned long n, const void* pFind, unsigned long m);

}  // namespace vj
