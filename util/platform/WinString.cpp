/*
 * Fills, measures, copies and compares strings, and classifies Windows-1252 bytes by a bit lookup.
 * The two comparisons share one loop: wcscasecmp calls wcsncasecmp without a practical limit,
 * which lowers each pair of characters and returns their clamped difference. Case mapping follows
 * the C library's current locale, while the alphanumeric tests depend only on the constant tables.
 */
#include "util/platform/WinString.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace vj {

namespace {

// Digits 48-57, letters 65-90 and 97-122, and the Windows-1252 letters
// 131, 138, 140, 142, 154, 156, 158, 159, 178, 179, 185, 192-214, 216-246 and
// 248-255 (170, 181, 186, 215 and 247 are not alphanumeric).
#define VJ_TABLE_ALPHANUMERIQUE_1252 \
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x03, \
    0xFE, 0xFF, 0xFF, 0x07, 0xFE, 0xFF, 0xFF, 0x07, \
    0x08, 0x54, 0x00, 0xD4, 0x00, 0x00, 0x0C, 0x02, \
    0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF,

// tolower is defined only for byte values; wider characters map to themselves.
long long __nMinuscule(wchar_t c) {
  // Where wchar_t is signed, a negative value must not reach tolower either. For 128 to 255 the
  // result depends on the locale in force.
  return (c >= 0 && c < 256) ? std::tolower(static_cast<int>(c)) : static_cast<long long>(c);
}

// The difference of two 32-bit characters may not fit an int; clamping keeps its sign, which a
// plain cast could flip.
int __nDifference(long long a, long long b) {
  const long long d = a - b;
  if (d > 0x7FFFFFFFLL) return 0x7FFFFFFF;
  if (d < -0x7FFFFFFFLL) return -0x7FFFFFFF;
  return static_cast<int>(d);
}

bool __bBitPose(const u8* table, char c) {
  // A signed char above 127 would be negative and index before the table. As unsigned, 233 selects
  // byte 29 (233 / 8), bit 1.
  const auto octet = static_cast<unsigned char>(c);
  return (table[octet >> 3] >> (octet & 7)) & 1;
}

}  // namespace

const u8 pbyIsCharAlphaNumeric[32] = {VJ_TABLE_ALPHANUMERIQUE_1252};
const u8 gpbyIsChaAlphaNumeric_Latin1[32] = {VJ_TABLE_ALPHANUMERIQUE_1252};

#undef VJ_TABLE_ALPHANUMERIQUE_1252

char* _strset(char* s, int c) {
  if (s == nullptr) return s;
  // The terminator is looked for before each write, so the length stays the same, and even c = 0
  // clears the text up to its old end.
  for (char* p = s; *p != '\0'; ++p) *p = static_cast<char>(c);
  return s;
}

wchar_t* wcsset(wchar_t* s, wchar_t c) {
  if (s == nullptr) return s;
  for (wchar_t* p = s; *p != L'\0'; ++p) *p = c;
  return s;
}

char* _strnset(char* s, int c, unsigned n) {
  if (s == nullptr) return s;
  // n is tested before *p, so a buffer of n characters needs no terminator.
  for (char* p = s; n != 0 && *p != '\0'; ++p, --n) *p = static_cast<char>(c);
  return s;
}

wchar_t* wcsnset(wchar_t* s, wchar_t c, unsigned long n) {
  if (s == nullptr) return s;
  for (wchar_t* p = s; n != 0 && *p != L'\0'; ++p, --n) *p = c;
  return s;
}

unsigned long xstrnlen(const char* s, unsigned long n) {
  return s == nullptr ? 0 : ::strnlen(s, n);
}

unsigned long xwcsnlen(const wchar_t* s, unsigned long n) {
  return s == nullptr ? 0 : ::wcsnlen(s, n);
}

wchar_t* wcsdup(const wchar_t* s) {
  if (s == nullptr) return nullptr;
  const std::size_t n = std::wcslen(s) + 1;
  auto* copie = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
  if (copie != nullptr) std::wmemcpy(copie, s, n);
  return copie;
}

int wcscasecmp(const wchar_t* a, const wchar_t* b) {
  // The same pointer is equal to itself without being read; two nulls therefore compare equal.
  if (a == b) return 0;
  return wcsncasecmp(a, b, static_cast<unsigned long>(-1));
}

int wcsncasecmp(const wchar_t* a, const wchar_t* b, unsigned long n) {
  for (; n != 0; ++a, ++b, --n) {
    const long long ca = __nMinuscule(*a);
    const long long cb = __nMinuscule(*b);
    // Testing a alone is enough, because equal mapped characters mean that b ends there too. "AB"
    // against "abc" matches twice, then gives 0 - 99 = -99.
    if (ca != cb || *a == L'\0') return __nDifference(ca, cb);
  }
  return 0;
}

int LinuxIsCharAlphaNumericA(char c) { return __bBitPose(pbyIsCharAlphaNumeric, c) ? 1 : 0; }

bool bEmule_IsCharAlphaNumericA(char c) { return __bBitPose(gpbyIsChaAlphaNumeric_Latin1, c); }

int nEmule_LoadStringW(HINSTANCE__*, unsigned, wchar_t*, int) { return 0; }

int nEmule_LoadStringA(HINSTANCE__*, unsigned, char*, int) { return 0; }

}  // namespace vj
