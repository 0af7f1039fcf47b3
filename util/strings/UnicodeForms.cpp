/*
 * Converts text between UTF-8, UTF-16 and 32-bit characters. The UTF-8 writers go through one
 * encoder, and the lenient UTF-8 readers through one decoder driven by the lead-byte table; the
 * strict reader and the validator test the bits themselves. Bounded writers compare a character's
 * size with the room left before they store it, so the measuring and encoding functions must keep
 * the same size classes. The functions share only constant tables and work on the caller's
 * buffers, except for the two that return a new wide string. The last part handles wide strings at
 * any address by moving them as bytes.
 */
#include "util/strings/UnicodeForms.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "util/strings/StringCreate.h"

namespace vj {

// Each entry covers four byte values, since the index is the byte shifted right by two: 0xE2 gives
// 56, whose entry is 3. Only the last two entries cover just one length each, 5 for index 62 and 6
// for index 63.
const unsigned char TabUTF8len[64] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // 00-3F
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,   // 40-7F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 80-BF
    2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 5, 6,   // C0-FF
};

namespace {

constexpr u32 kMaxUnicode = 0x10FFFF;

// The unsigned cast matters where plain char is signed: a byte such as 0xE2 would otherwise be
// negative, and shifting it would index before the table.
inline unsigned char __c(const char* p) { return static_cast<unsigned char>(*p); }

inline int __nLongueurTete(unsigned char c) { return TabUTF8len[c >> 2]; }

// Payload bits of a lead byte of length L (2 to 6).
constexpr unsigned char kMasqueTete[7] = {0, 0, 0x1F, 0x0F, 0x07, 0x03, 0x01};

inline bool __bHaut(u32 u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool __bBas(u32 u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Writes the 1 to 4 bytes of v ("?" above U+10FFFF); returns their count.
int __nEncode(u32 v, char* pOut) {
  // The thresholds must match nUTF8CharLen, because bounded callers ask that function for the size
  // and then let this one write without a limit. No zero byte is added here; callers that want one
  // place it at the returned count.
  if (v < 0x80) {
    pOut[0] = static_cast<char>(v);
    return 1;
  }
  if (v < 0x800) {
    pOut[0] = static_cast<char>(0xC0 | (v >> 6));
    pOut[1] = static_cast<char>(0x80 | (v & 0x3F));
    return 2;
  }
  // U+20AC splits into 4, 6 and 6 bits, 0x2, 0x02 and 0x2C, and is written as E2 82 AC.
  if (v < 0x10000) {
    pOut[0] = static_cast<char>(0xE0 | (v >> 12));
    pOut[1] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    pOut[2] = static_cast<char>(0x80 | (v & 0x3F));
    return 3;
  }
  if (v <= kMaxUnicode) {
    pOut[0] = static_cast<char>(0xF0 | (v >> 18));
    pOut[1] = static_cast<char>(0x80 | ((v >> 12) & 0x3F));
    pOut[2] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    pOut[3] = static_cast<char>(0x80 | (v & 0x3F));
    return 4;
  }
  pOut[0] = '?';
  return 1;
}

// Lenient decoding with the consumed byte count.
wchar_t __cDecode(const char* p, int& nConsomme) {
  const unsigned char c = __c(p);
  const int L = __nLongueurTete(c);
  if (L == 1) {
    nConsomme = 1;
    return static_cast<wchar_t>(c);
  }
  if (L == 0) {
    nConsomme = 1;
    return L'?';
  }
  // Each continuation byte adds six bits. Even the six-byte form carries only 1 + 5 x 6 = 31 bits,
  // so v does not overflow.
  u32 v = c & kMasqueTete[L];
  for (int i = 1; i < L; ++i) {
    const unsigned char s = __c(p + i);
    if (!bUTF8Continuation(s)) {
      // Cut short (a zero byte included): stop at the byte that does not
      // belong to the sequence.
      nConsomme = i;
      return L'?';
    }
    v = (v << 6) | (s & 0x3F);
  }
  nConsomme = L;
  return static_cast<wchar_t>(v);
}

// Characters among n bytes: bytes that are not continuation bytes, a machine
// word at a time once aligned.
int __nCompteCaracteres(const unsigned char* p, std::size_t n) {
  std::size_t nSuite = 0;
  std::size_t i = 0;
  // Bytes up to the first address divisible by 8 are tested one by one, so that the loop after
  // this one loads aligned words.
  for (; i < n && (reinterpret_cast<std::uintptr_t>(p + i) & 7) != 0; ++i) nSuite += bUTF8Continuation(p[i]);
  for (; i + 8 <= n; i += 8) {
    // The shift also carries a bit into the neighbouring byte, but it lands in bit 0, which the
    // mask drops. A byte 0x82 keeps its marker bit and is counted; 0xC3 has bit 6 set and is not.
    // Byte order has no influence on the total.
    u64 w;
    std::memcpy(&w, p + i, 8);
    // Bit 7 of a byte set and bit 6 clear: w << 1 brings bit 6 under bit 7.
    nSuite += static_cast<std::size_t>(std::popcount((w & ~(w << 1)) & 0x8080808080808080ULL));
  }
  for (; i < n; ++i) nSuite += bUTF8Continuation(p[i]);
  // Subtracting leaves the bytes that start something: C3 A9 41 is 3 bytes with 1 continuation
  // byte, hence 2 characters.
  return static_cast<int>(n - nSuite);
}

std::size_t __nLongueur16(const unsigned short* p) {
  std::size_t n = 0;
  while (p[n] != 0) ++n;
  return n;
}

std::size_t __nLongueur32(const unsigned int* p) {
  std::size_t n = 0;
  while (p[n] != 0) ++n;
  return n;
}

// The character starting at unit i of n (a surrogate pair joined); nUnites
// receives 1 or 2.
u32 __cLit16(const unsigned short* p, std::size_t i, std::size_t n, int& nUnites) {
  const u32 u = p[i];
  // The bound is tested before the next unit is read, so a high surrogate in the last position
  // comes back alone as one unit.
  if (__bHaut(u) && i + 1 < n && __bBas(p[i + 1])) {
    nUnites = 2;
    // Ten bits come from each half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((u - 0xD800) << 10) + (p[i + 1] - 0xDC00u);
  }
  nUnites = 1;
  return u;
}

}  // namespace

// ---- Stepping and counting ----------------------------------------------------

const char* UTF8next(const char* p) {
  const int L = __nLongueurTete(__c(p));
  // A zero byte also has length 1 and is stepped over, so a caller must test for the terminator
  // before stepping.
  if (L == 1) return p + 1;
  const int nMax = (L >= 2 && L <= 5) ? L - 1 : 5;
  const char* q = p + 1;
  // A zero byte is not a continuation byte, so the scan ends at the terminator even when the lead
  // byte announces more.
  for (int i = 0; i < nMax && bUTF8Continuation(__c(q)); ++i) ++q;
  return q;
}

char* UTF8next(char* p) { return const_cast<char*>(UTF8next(static_cast<const char*>(p))); }

int UTF8Len(const char* p) { return static_cast<int>(UTF8next(p) - p); }

int UTF8ToWideLen(const char* p) {
  if (p == nullptr) return 0;
  int n = 0;
  // Stray continuation bytes count here as a step, up to six of them together, while StrLenUTF8
  // counts none. On well-formed text the two agree.
  while (*p != 0) {
    p = UTF8next(p);
    ++n;
  }
  return n;
}

int StrLenUTF8(const char* p) {
  if (p == nullptr) return 0;
  return __nCompteCaracteres(reinterpret_cast<const unsigned char*>(p), std::strlen(p));
}

int StrNLenUTF8(const char* p, int n) {
  if (p == nullptr) return 0;
  // Any negative n means the whole text. With a limit that cuts a character, its lead byte still
  // counts: 2 bytes of E2 82 AC give 1.
  if (n < 0) return StrLenUTF8(p);
  return __nCompteCaracteres(reinterpret_cast<const unsigned char*>(p), strnlen(p, static_cast<std::size_t>(n)));
}

int nUTF8CharLen(wchar_t c) {
  // The unsigned view turns a negative wchar_t into a value above U+10FFFF, which takes the one
  // byte of the replacement "?".
  const u32 v = static_cast<u32>(c);
  if (v < 0x80) return 1;
  if (v < 0x800) return 2;
  if (v < 0x10000) return 3;
  if (v <= kMaxUnicode) return 4;
  return 1;
}

unsigned long UTF8ByteLen(const wchar_t* p) {
  if (p == nullptr) return 0;
  unsigned long n = 0;
  for (; *p != 0; ++p) n += static_cast<unsigned long>(nUTF8CharLen(*p));
  return n;
}

unsigned long UTF8ByteLenTotal(const wchar_t* p, int n) {
  if (p == nullptr) return 0;
  unsigned long nTotal = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] == 0) return nTotal + 1;
    nTotal += static_cast<unsigned long>(nUTF8CharLen(p[i]));
  }
  return nTotal;
}

bool UTF8Valide(const char* p, long n) {
  if (p == nullptr) return n == 0;
  const bool bBorne = n >= 0;
  long i = 0;
  while ((!bBorne || i < n) && p[i] != 0) {
    const unsigned char c = __c(p + i);
    int nSuite;
    // The lead is classified by its bits, not by TabUTF8len, so five- and six-byte leads fall
    // through to the refusal together with stray continuation bytes.
    if (c < 0x80) nSuite = 0;
    else if ((c & 0xE0) == 0xC0) nSuite = 1;
    else if ((c & 0xF0) == 0xE0) nSuite = 2;
    else if ((c & 0xF8) == 0xF0) nSuite = 3;
    else return false;
    for (int k = 1; k <= nSuite; ++k) {
      // The bound comes before the read. Without a bound, the terminator ends a truncated sequence
      // because it fails the continuation test.
      if (bBorne && i + k >= n) return false;
      if (!bUTF8Continuation(__c(p + i + k))) return false;
    }
    i += 1 + nSuite;
  }
  return true;
}

// ---- Decoding -------------------------------------------------------------------

wchar_t UTF8_GetNext(const char** pp) {
  int nConsomme;
  const wchar_t c = __cDecode(*pp, nConsomme);
  *pp += nConsomme;
  return c;
}

wchar_t UTF8_GetNext(const char** pp, unsigned long* pnLeft) {
  if (*pnLeft == 0) return L'?';
  const int L = __nLongueurTete(__c(*pp));
  // The length announced by the lead decides, not the bytes really present: E2 41 with 2 bytes
  // left gives a single "?" and ends the text. Zeroing *pnLeft is what stops the callers' loops,
  // as *pp does not move. Past this test the decoder uses at most L bytes, so the later
  // subtraction cannot wrap.
  if (L > 1 && *pnLeft < static_cast<unsigned long>(L)) {
    *pnLeft = 0;
    return L'?';
  }
  int nConsomme;
  const wchar_t c = __cDecode(*pp, nConsomme);
  *pp += nConsomme;
  *pnLeft -= static_cast<unsigned long>(nConsomme);
  return c;
}

wchar_t UTF8ToUTF32(const char* p) { return UTF8_GetNext(&p); }

int UTF8FirstChar(const char* p, int& n) {
  // Both failure results are set together, so no return path can leave n with the caller's old
  // byte count next to -1.
  const auto echec = [&n]() {
    n = 0;
    return -1;
  };
  if (p == nullptr || n < 1) return echec();
  const u32 c0 = __c(p);
  if (c0 < 0x80) {
    n = 1;
    return static_cast<int>(c0);
  }
  // A continuation byte cannot begin a character.
  if (c0 < 0xC0 || n < 2 || !bUTF8Continuation(__c(p + 1))) return echec();
  // From here on each further byte is read only after n and the previous bytes have been checked.
  // C3 A9 gives (3 << 6) | 0x29 = 0xE9 with n 2.
  const u32 c1 = __c(p + 1) & 0x3Fu;
  if (c0 < 0xE0) {
    n = 2;
    return static_cast<int>(((c0 & 0x1F) << 6) | c1);
  }
  if (n < 3 || !bUTF8Continuation(__c(p + 2))) return echec();
  const u32 c2 = __c(p + 2) & 0x3Fu;
  if (c0 < 0xF0) {
    n = 3;
    return static_cast<int>(((c0 & 0x0F) << 12) | (c1 << 6) | c2);
  }
  if (c0 > 0xF7 || n < 4 || !bUTF8Continuation(__c(p + 3))) return echec();
  const u32 c3 = __c(p + 3) & 0x3Fu;
  n = 4;
  // Three bits and three groups of six make at most 0x1FFFFF, so a decoded value is never negative
  // and cannot be mistaken for the failure result.
  return static_cast<int>(((c0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3);
}

unsigned long UTF8ToWide(wchar_t* pOut, unsigned long nCount, const char* p) {
  // The zero test also protects nCount - 1 below, which would wrap to a huge limit.
  if (pOut == nullptr || nCount == 0) return 0;
  unsigned long i = 0;
  if (p != nullptr) {
    while (i < nCount - 1 && *p != 0) pOut[i++] = UTF8_GetNext(&p);
  }
  pOut[i] = 0;
  return i;
}

int nUTF8ToWide(wchar_t* pOut, int nCount, const char* p, int n) {
  if (pOut == nullptr || p == nullptr || nCount < 1) return 0;
  // The terminator is decoded like any other character and counted: C3 A9 with n -1 is 3 bytes and
  // returns 2. With an explicit n, zero bytes inside the range do not stop the loop either.
  if (n == -1) n = static_cast<int>(std::strlen(p)) + 1;
  if (n < 0) return 0;
  unsigned long nReste = static_cast<unsigned long>(n);
  int i = 0;
  while (nReste > 0 && i < nCount) pOut[i++] = UTF8_GetNext(&p, &nReste);
  return i;
}

unsigned long UTF8ToUTF16Len(const char* p, unsigned long n) {
  if (p == nullptr) return 0;
  if (n == static_cast<unsigned long>(-1)) n = std::strlen(p) + 1;
  unsigned long nUnites = 0;
  while (n > 0) {
    const u32 c = static_cast<u32>(UTF8_GetNext(&p, &n));
    // Values above U+10FFFF count one unit because UTF8ToUTF16 writes them as "?". The two
    // conditions have to change together.
    nUnites += (c > 0xFFFF && c <= kMaxUnicode) ? 2 : 1;
  }
  return nUnites;
}

unsigned long UTF8ToUTF16(unsigned short* pOut, unsigned long nCount, const char* p, unsigned long n) {
  if (pOut == nullptr || p == nullptr) return 0;
  if (n == static_cast<unsigned long>(-1)) n = std::strlen(p) + 1;
  unsigned long i = 0;
  while (n > 0 && i < nCount) {
    u32 c = static_cast<u32>(UTF8_GetNext(&p, &n));
    if (c > kMaxUnicode) c = '?';   // not representable in UTF-16
    if (c > 0xFFFF) {
      // A pair needs one unit of room beyond its own two, and the conversion ends when that is
      // lacking: F0 9F 98 80 with n 4 writes 2 units but needs nCount 3.
      if (nCount - i < 3) break;
      // 0xD7C0 is 0xD800 - (0x10000 >> 10), which saves a separate subtraction: 0x1F600 gives
      // 0xD7C0 + 0x7D = D83D, then DC00 + 0x200 = DE00.
      pOut[i++] = static_cast<unsigned short>(0xD7C0 + (c >> 10));
      pOut[i++] = static_cast<unsigned short>(0xDC00 + (c & 0x3FF));
    } else {
      pOut[i++] = static_cast<unsigned short>(c);
    }
  }
  return i;
}

// ---- Encoding -------------------------------------------------------------------

int UTF32ToUTF8(wchar_t c, char* pOut) {
  const int n = __nEncode(static_cast<u32>(c), pOut);
  pOut[n] = 0;
  return n;
}

unsigned long WideToUTF8(char* pOut, const wchar_t* p) {
  unsigned long nPos = 0;
  if (p != nullptr) {
    for (; *p != 0; ++p) nPos += static_cast<unsigned long>(__nEncode(static_cast<u32>(*p), pOut + nPos));
  }
  pOut[nPos] = 0;
  return nPos;
}

unsigned long WideToUTF8(char* pOut, unsigned long nSize, const wchar_t* p) {
  if (pOut == nullptr || nSize == 0) return 0;
  unsigned long nPos = 0;
  if (p != nullptr) {
    for (; *p != 0; ++p) {
      const unsigned long nLong = static_cast<unsigned long>(nUTF8CharLen(*p));
      // The extra 1 reserves the zero byte. With nSize 3 and two characters of 2 bytes, the first
      // fits exactly (0 + 2 + 1) and the second stops the loop.
      if (nPos + nLong + 1 > nSize) break;
      nPos += static_cast<unsigned long>(__nEncode(static_cast<u32>(*p), pOut + nPos));
    }
  }
  pOut[nPos] = 0;
  return nPos;
}

int nWideToUTF8(char* pOut, int nSize, const wchar_t* p, int n) {
  if (pOut == nullptr || p == nullptr || nSize < 1) return 0;
  // The terminator becomes an ordinary character of the loop, so it is included in the result, and
  // it is missing from the output when the room runs out first.
  if (n == -1) n = static_cast<int>(std::wcslen(p)) + 1;
  int nPos = 0;
  for (int i = 0; i < n; ++i) {
    const int nLong = nUTF8CharLen(p[i]);
    if (nPos + nLong > nSize) break;
    nPos += __nEncode(static_cast<u32>(p[i]), pOut + nPos);
  }
  return nPos;
}

// ---- UTF-16 and 32-bit forms ------------------------------------------------------

int UTF16ToUtf8(const unsigned short* p, int n, char* pOut, int nSize) {
  if (p == nullptr) return 0;
  const std::size_t nUnites = n == -1 ? __nLongueur16(p) + 1 : (n < 0 ? 0 : static_cast<std::size_t>(n));
  if (pOut != nullptr && nSize < 0) nSize = 0;
  int nPos = 0;
  for (std::size_t i = 0; i < nUnites;) {
    int nPas;
    const u32 c = __cLit16(p, i, nUnites, nPas);
    const int nLong = nUTF8CharLen(static_cast<wchar_t>(c));
    // Without an output area the size limit is not looked at, and the loop runs to the end to give
    // the full length.
    if (pOut != nullptr) {
      if (nPos + nLong > nSize) break;
      __nEncode(c, pOut + nPos);
    }
    nPos += nLong;
    i += static_cast<std::size_t>(nPas);
  }
  return nPos;
}

int UTF16ToWideChar(const unsigned short* p, int n, wchar_t* pOut, int nOut) {
  if (p == nullptr) return 0;
  const std::size_t nUnites = n == -1 ? __nLongueur16(p) + 1 : (n < 0 ? 0 : static_cast<std::size_t>(n));
  // A size of 0 or less selects measuring even when an output area is given, so a caller with no
  // room gets the needed count, not 0.
  const bool bMesure = pOut == nullptr || nOut <= 0;
  int nCar = 0;
  for (std::size_t i = 0; i < nUnites;) {
    if (!bMesure && nCar >= nOut) break;
    int nPas;
    const u32 c = __cLit16(p, i, nUnites, nPas);
    if (!bMesure) pOut[nCar] = static_cast<wchar_t>(c);
    ++nCar;
    i += static_cast<std::size_t>(nPas);
  }
  return nCar;
}

int WideCharToUTF16(const wchar_t* p, int n, unsigned short* pOut, int nOut) {
  static const wchar_t s_szVide[1] = {0};
  if (n == -1) {
    // Only n -1 accepts a null text, by replacing it with an empty one; with any other n a null
    // text returns 0 below.
    if (p == nullptr) p = s_szVide;
    n = static_cast<int>(std::wcslen(p)) + 1;
  }
  if (p == nullptr || n < 0) return 0;
  const bool bMesure = pOut == nullptr || nOut <= 0;
  int nPos = 0;
  for (int i = 0; i < n; ++i) {
    u32 c = static_cast<u32>(p[i]);
    if (c > kMaxUnicode) c = '?';
    const int nLong = c > 0xFFFF ? 2 : 1;
    if (!bMesure) {
      if (nPos + nLong > nOut) break;
      if (nLong == 2) {
        c -= 0x10000;
        pOut[nPos] = static_cast<unsigned short>(0xD800 + (c >> 10));
        pOut[nPos + 1] = static_cast<unsigned short>(0xDC00 + (c & 0x3FF));
      } else {
        pOut[nPos] = static_cast<unsigned short>(c);
      }
    }
    nPos += nLong;
  }
  return nPos;
}

int UTF32ToWideChar(const unsigned int* p, int n, wchar_t* pOut, int nOut) {
  if (p == nullptr) return 0;
  if (n == -1) n = static_cast<int>(__nLongueur32(p)) + 1;
  if (n < 0) return 0;
  if (pOut == nullptr || nOut <= 0) return n;
  const int nCopie = n < nOut ? n : nOut;
  for (int i = 0; i < nCopie; ++i) pOut[i] = static_cast<wchar_t>(p[i]);
  return nCopie;
}

int WideCharToUTF32(const wchar_t* p, int n, unsigned int* pOut, int nOut) {
  if (p == nullptr) return 0;
  if (n == -1) n = static_cast<int>(std::wcslen(p)) + 1;
  if (n < 0) return 0;
  if (pOut == nullptr || nOut <= 0) return n;
  const int nCopie = n < nOut ? n : nOut;
  for (int i = 0; i < nCopie; ++i) pOut[i] = static_cast<unsigned int>(p[i]);
  return nCopie;
}

void WideCharToANSI(char* pOut, int n, const wchar_t* p) {
  if (pOut == nullptr || n < 1) return;
  int i = 0;
  if (p != nullptr) {
    // Characters above U+00FF lose their high bits without a replacement sign: U+20AC becomes the
    // byte 0xAC.
    for (; i < n - 1 && p[i] != 0; ++i) pOut[i] = static_cast<char>(static_cast<u32>(p[i]) & 0xFF);
  }
  pOut[i] = 0;
}

void ANSIToWideChar(wchar_t* pOut, int n, const char* p) {
  if (pOut == nullptr || n < 1) return;
  int i = 0;
  if (p != nullptr) {
    // Going through the unsigned byte keeps 0xE9 as U+00E9; a signed char would be extended to a
    // negative character.
    for (; i < n - 1 && p[i] != 0; ++i) pOut[i] = static_cast<wchar_t>(__c(p + i));
  }
  pOut[i] = 0;
}

int utf16len(const unsigned short* p) { return p == nullptr ? 0 : static_cast<int>(__nLongueur16(p)); }

int utf16nlen(const unsigned short* p, int n) {
  if (p == nullptr) return 0;
  int i = 0;
  while (i < n && p[i] != 0) ++i;
  return i;
}

unsigned short* utf16ncpy(unsigned short* pDest, const unsigned short* p, unsigned long n) {
  if (pDest == nullptr || p == nullptr) return pDest;
  // Nothing is written after the last copied unit, neither a zero nor padding, so the caller has
  // to end the copy itself.
  for (unsigned long i = 0; i < n && p[i] != 0; ++i) pDest[i] = p[i];
  return pDest;
}

int utf16nicmp(const unsigned short* p1, const unsigned short* p2, unsigned long n) {
  for (unsigned long i = 0; i < n; ++i) {
    // Folding works unit by unit under the current C locale, so the halves of a surrogate pair are
    // compared separately. Neither pointer is tested: both must be valid when n is above 0.
    const wint_t a = std::towlower(static_cast<wint_t>(p1[i]));
    const wint_t b = std::towlower(static_cast<wint_t>(p2[i]));
    if (a != b) return static_cast<int>(a) - static_cast<int>(b);
    if (p1[i] == 0) return 0;   // both ended
  }
  return 0;
}

unsigned short* utf16niutf16(unsigned short* p, const unsigned short* pszFind, unsigned long n) {
  if (p == nullptr) return nullptr;
  if (pszFind == nullptr || pszFind[0] == 0) return p;
  const std::size_t m = __nLongueur16(pszFind);
  std::size_t nLong = 0;
  while (nLong < n && p[nLong] != 0) ++nLong;
  // Writing the bound as a + m avoids an unsigned subtraction that would wrap when the searched
  // text is longer than the range. A match must lie wholly within the n units.
  for (std::size_t a = 0; a + m <= nLong; ++a) {
    if (utf16nicmp(p + a, pszFind, m) == 0) return p + a;
  }
  return nullptr;
}

// ---- Unaligned wide strings ---------------------------------------------------

namespace {

inline bool __bAligne(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) & (sizeof(wchar_t) - 1)) == 0; }

// Reads the i-th unit of a possibly unaligned wide text.
inline wchar_t __cUnite(const wchar_t* p, std::size_t i) {
  // Copying bytes avoids dereferencing a misaligned wchar_t pointer, which the language does not
  // allow.
  wchar_t c;
  std::memcpy(&c, reinterpret_cast<const char*>(p) + i * sizeof(wchar_t), sizeof(wchar_t));
  return c;
}

}  // namespace

unsigned long __UNALIGNED__UNICODE__STRLEN__(const wchar_t* p) {
  if (p == nullptr) return 0;
  if (__bAligne(p)) return std::wcslen(p);
  unsigned long n = 0;
  while (__cUnite(p, n) != 0) ++n;
  return n;
}

wchar_t* __UNALIGNED__UNICODE__STRCPY__(wchar_t* pDest, const wchar_t* p) {
  if (pDest == nullptr || p == nullptr) return pDest;
  if (__bAligne(pDest) && __bAligne(p)) return std::wcscpy(pDest, p);
  const unsigned long n = __UNALIGNED__UNICODE__STRLEN__(p);
  // The count includes the terminator. Overlap is tolerated only on this path, since wcscpy does
  // not permit it, so callers cannot rely on it.
  std::memmove(pDest, p, (n + 1) * sizeof(wchar_t));
  return pDest;
}

wchar_t* pszXSTR2WSTR(const wchar_t* p, long n) {
  if (p == nullptr) return nullptr;
  return n < 1 ? STR_pszCreate(p) : STR_pszCreate(static_cast<unsigned long>(n), p);
}

wchar_t* pszWSTR2XSTR(const wchar_t* p, long n, int) { return pszXSTR2WSTR(p, n); }

wchar_t* __UNALIGNED__UNICODE__STRNCPY__(wchar_t* pDest, const wchar_t* p, unsigned long n) {
  if (pDest == nullptr) return pDest;
  // A null pointer passes the alignment test, so the explicit null check is what keeps it away
  // from wcsncpy.
  if (__bAligne(pDest) && __bAligne(p) && p != nullptr) return std::wcsncpy(pDest, p, n);
  unsigned long nCopie = 0;
  if (p != nullptr) {
    while (nCopie < n && __cUnite(p, nCopie) != 0) ++nCopie;
  }
  char* pOctets = reinterpret_cast<char*>(pDest);
  if (nCopie > 0) std::memmove(pOctets, p, nCopie * sizeof(wchar_t));
  // The rest of the n characters is zeroed, all of them for a null source. When the source has n
  // characters or more, nothing is left to fill and the result has no terminator.
  std::memset(pOctets + nCopie * sizeof(wchar_t), 0, (n - nCopie) * sizeof(wchar_t));
  return pDest;
}

}  // namespace vj
