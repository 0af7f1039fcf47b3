/*
 * Converts numbers to and from narrow and wide text, and adds small helpers for case mapping,
 * bounded formatting and memory search. The integer formatters all end in one template, which
 * takes a magnitude and a separate sign, so the signed forms first split their value in two. The
 * wide readers go the other way: they copy the text into a short char array and let the C library
 * parse it. Results go into the caller's buffers, nothing is allocated here, and no mutable state
 * is kept between calls.
 */
#include "util/strings/NumberText.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "util/platform/VJTypes.h"
#include "util/platform/WinPrintf.h"

namespace vj {

namespace {

// Digits of the magnitude, most significant first, after "-" when bNegatif.
template <class TChar>
TChar* __pszFormate(unsigned long long nMagnitude, bool bNegatif, TChar* psz, int nRadix) {
  if (psz == nullptr) return psz;
  // The digit table has 36 entries, so a larger radix would index past it; radix 0 would divide by
  // zero and radix 1 would never bring the magnitude down to 0.
  if (nRadix < 2 || nRadix > 36) {
    psz[0] = 0;
    return psz;
  }
  static const char s_szChiffres[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // Radix 2 is the longest case: 64 digits for a 64-bit magnitude. The sign and the terminator go
  // straight to psz and need no room here.
  char tabInverse[64];
  int n = 0;
  const unsigned long long nBase = static_cast<unsigned long long>(nRadix);
  // Division yields the lowest digit first, hence the reversed copy below: -10 in radix 2 stores
  // 0, 1, 0, 1 and is written as "-1010". Testing after the first pass makes zero give "0" rather
  // than an empty text.
  do {
    tabInverse[n++] = s_szChiffres[nMagnitude % nBase];
    nMagnitude /= nBase;
  } while (nMagnitude != 0);
  TChar* q = psz;
  if (bNegatif) *q++ = static_cast<TChar>('-');
  while (n > 0) *q++ = static_cast<TChar>(tabInverse[--n]);
  *q = 0;
  return psz;
}

// The magnitude of a signed value, the most negative one included.
inline unsigned long long __nMagnitude(long long n) {
  // Subtracting in unsigned arithmetic avoids the signed overflow that -n would cause for the most
  // negative value: -5 gives 5, and LLONG_MIN gives 9223372036854775808.
  return n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
}

// The Windows-1252 form of the first 99 bytes of a wide text, for the C
// library's number readers. Characters outside ASCII are never part of a
// number for them, so each becomes "?".
void __AnsiPourNombre(const wchar_t* psz, char (&szOut)[100]) {
  std::size_t i = 0;
  if (psz != nullptr) {
    for (; i < sizeof(szOut) - 1 && psz[i] != 0; ++i) {
      // The unsigned view sends a negative wchar_t to the "?" branch as well. The "?" then stops
      // the number reader, so "12é4" reads as 12.
      const u32 c = static_cast<u32>(psz[i]);
      szOut[i] = c < 0x80 ? static_cast<char>(c) : '?';
    }
  }
  szOut[i] = 0;
}

}  // namespace

// The int widens to long long before its magnitude is taken, so INT_MIN is exact too; the sign is
// passed separately because the magnitude has lost it.
char* itoa(int nValeur, char* psz, int nRadix) { return __pszFormate(__nMagnitude(nValeur), nValeur < 0, psz, nRadix); }
char* ltoa(long nValeur, char* psz, int nRadix) { return __pszFormate(__nMagnitude(nValeur), nValeur < 0, psz, nRadix); }
char* ultoa(unsigned long nValeur, char* psz, int nRadix) { return __pszFormate(nValeur, false, psz, nRadix); }
char* i64toa(long long nValeur, char* psz, int nRadix) { return __pszFormate(__nMagnitude(nValeur), nValeur < 0, psz, nRadix); }
char* _i64toaTlm(long long nValeur, char* psz, int nRadix) { return i64toa(nValeur, psz, nRadix); }
char* ui64toa(unsigned long long nValeur, char* psz, int nRadix) { return __pszFormate(nValeur, false, psz, nRadix); }
char* _ui64toaTlm(unsigned long long nValeur, char* psz, int nRadix) { return ui64toa(nValeur, psz, nRadix); }

wchar_t* itow(int nValeur, wchar_t* psz, int nRadix) { return __pszFormate(__nMagnitude(nValeur), nValeur < 0, psz, nRadix); }
wchar_t* ltow(long nValeur, wchar_t* psz, int nRadix) { return __pszFormate(__nMagnitude(nValeur), nValeur < 0, psz, nRadix); }
wchar_t* ultow(unsigned long nValeur, wchar_t* psz, int nRadix) { return __pszFormate(nValeur, false, psz, nRadix); }
wchar_t* i64tow(long long nValeur, wchar_t* psz, int nRadix) { return __pszFormate(__nMagnitude(nValeur), nValeur < 0, psz, nRadix); }
wchar_t* _i64towTlm(long long nValeur, wchar_t* psz, int nRadix) { return i64tow(nValeur, psz, nRadix); }
wchar_t* ui64tow(unsigned long long nValeur, wchar_t* psz, int nRadix) { return __pszFormate(nValeur, false, psz, nRadix); }
wchar_t* _ui64towTlm(unsigned long long nValeur, wchar_t* psz, int nRadix) { return ui64tow(nValeur, psz, nRadix); }

long long _wtoi64Tlm(const wchar_t* psz) {
  char szAnsi[100];
  __AnsiPourNombre(psz, szAnsi);
  return std::atoll(szAnsi);
}

double wtof(const wchar_t* psz) {
  char szAnsi[100];
  __AnsiPourNombre(psz, szAnsi);
  return std::atof(szAnsi);
}

wchar_t* _wgcvt(double dValeur, int nDigits, wchar_t* pszOut) {
  if (pszOut == nullptr) return pszOut;
  // gcvt writes at most nDigits digits, a sign, a point and an exponent.
  constexpr int kMaxDigits = 350;
  if (nDigits < 1) nDigits = 1;
  if (nDigits > kMaxDigits) nDigits = kMaxDigits;
  // Sized from the clamped digit count, so nDigits must be limited before the gcvt call; the 32
  // extra characters hold what surrounds the digits.
  char szAnsi[kMaxDigits + 32];
  ::gcvt(dValeur, nDigits, szAnsi);
  std::size_t i = 0;
  // Going through unsigned char keeps a byte above 127 from being sign-extended into a different
  // wide character.
  for (; szAnsi[i] != 0; ++i) pszOut[i] = static_cast<wchar_t>(static_cast<unsigned char>(szAnsi[i]));
  pszOut[i] = 0;
  return pszOut;
}

int nGetEntierHexa4(const wchar_t* psz) {
  int nValeur = 0;
  for (int i = 0; i < 4; ++i) {
    const wchar_t c = psz[i];
    // 55 is 'A' - 10, so "001F" gives 1 * 16 + 15 = 31. An unchecked letter such as "G" counts as
    // 16 and carries into the next digit up.
    const int nChiffre = c <= L'9' ? static_cast<int>(c - L'0') : static_cast<int>(std::towupper(static_cast<wint_t>(c))) - 55;
    nValeur = static_cast<int>(static_cast<unsigned int>(nValeur) * 16u + static_cast<unsigned int>(nChiffre));
  }
  return nValeur;
}

unsigned int nGetEntierHexa(const wchar_t* psz, int& n) {
  n = 0;
  unsigned int nValeur = 0;
  if (psz == nullptr) return 0;
  for (;;) {
    const wchar_t c = psz[n];
    // The range test must come first: isxdigit is defined only for unsigned char values and EOF.
    // The terminator is not a digit, so it ends the loop too. "1F;" returns 31 with n = 2, while
    // "0x1F" stops at the "x" and returns 0 with n = 1.
    if (c < 0 || c > 255 || !std::isxdigit(static_cast<int>(c))) break;
    const unsigned int nChiffre = c <= L'9' ? static_cast<unsigned int>(c - L'0')
                                            : static_cast<unsigned int>(std::toupper(static_cast<int>(c)) - 'A' + 10);
    nValeur = nValeur * 16u + nChiffre;
    ++n;
  }
  return nValeur;
}

char* my_struprA(char* psz) {
  if (psz == nullptr) return psz;
  // toupper has undefined behaviour for a negative char other than EOF, hence the cast through
  // unsigned char.
  for (char* q = psz; *q != 0; ++q) *q = static_cast<char>(std::toupper(static_cast<unsigned char>(*q)));
  return psz;
}

wchar_t* my_struprW(wchar_t* psz) {
  if (psz == nullptr) return psz;
  for (wchar_t* q = psz; *q != 0; ++q) *q = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*q)));
  return psz;
}

char* my_strlwrA(char* psz) {
  if (psz == nullptr) return psz;
  for (char* q = psz; *q != 0; ++q) *q = static_cast<char>(std::tolower(static_cast<unsigned char>(*q)));
  return psz;
}

wchar_t* my_strlwrW(wchar_t* psz) {
  if (psz == nullptr) return psz;
  for (wchar_t* q = psz; *q != 0; ++q) *q = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(*q)));
  return psz;
}

int vsznwprintf(wchar_t* psz, unsigned long n, const wchar_t* pszFormat, va_list args) {
  return vsznwprintfWin(psz, n, pszFormat, args);
}

int sznwprintf(wchar_t* psz, unsigned long n, const wchar_t* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const int nLong = vsznwprintf(psz, n, pszFormat, args);
  va_end(args);
  return nLong;
}

int vsznprintf(char* psz, unsigned long n, const char* pszFormat, va_list args) {
  // The largest n is refused because n + 1 below would wrap to 0.
  if (psz == nullptr || pszFormat == nullptr || n == static_cast<unsigned long>(-1)) return -1;
  const int nLong = std::vsnprintf(psz, n + 1, pszFormat, args);
  // Written whatever the length of the text, so psz must really have n + 1 characters. With n = 3,
  // "abcdef" leaves "abc" and returns -1, since vsnprintf reports the full length, 6.
  psz[n] = 0;
  if (nLong < 0 || static_cast<unsigned long>(nLong) > n) return -1;
  return nLong;
}

int sznprintf(char* psz, unsigned long n, const char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  const int nLong = vsznprintf(psz, n, pszFormat, args);
  va_end(args);
  return nLong;
}

void* xmemmem(const void* p, unsigned long n, const void* pFind, unsigned long m) {
  if (p == nullptr || pFind == nullptr || m > n || m == 0 || n == 0) return nullptr;
  const unsigned char* s = static_cast<const unsigned char*>(p);
  const unsigned char* f = static_cast<const unsigned char*>(pFind);
  // From here on m is at least 2, so f[1] exists and the memcmp length m - 2 cannot wrap.
  if (m == 1) return const_cast<void*>(std::memchr(p, f[0], n));
  // The second byte first; when the first two bytes of pFind are equal (or
  // differ) a mismatch (or a match) of it rules out the next offset too.
  const bool bDeuxEgaux = f[0] == f[1];
  unsigned long a = 0;
  // n - m cannot wrap since m <= n was checked, and every offset up to it leaves m readable bytes.
  // Searching "aab" in "abaab": at offset 0 the second byte "b" differs from "a", which also
  // excludes offset 1, so the search jumps to 2 and matches there.
  while (a <= n - m) {
    if (s[a + 1] != f[1]) {
      a += bDeuxEgaux ? 2 : 1;
    } else {
      if (std::memcmp(s + a + 2, f + 2, m - 2) == 0 && s[a] == f[0]) return const_cast<unsigned char*>(s + a);
      a += bDeuxEgaux ? 1 : 2;
    }
  }
  return nullptr;
}

}  // namespace vj
