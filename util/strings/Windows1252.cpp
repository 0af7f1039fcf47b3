/*
 * Maps wide characters to Windows-1252 or 7-bit bytes and back, with one 32-entry table for 0x80
 * to 0x9F and plain arithmetic for the rest. The test that finds a character's byte also serves
 * the writing direction, so testing and converting cannot disagree. Reading indexes the same table
 * directly and does not fail.
 */
#include "util/strings/Windows1252.h"

namespace vj {
namespace {

// Code points of the bytes 0x80 to 0x9F; the five unassigned bytes read as
// the C1 control of the same value.
constexpr wchar_t kHaut[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

}  // namespace

bool STR_bIsCp1252(wchar_t c, unsigned char& b) {
  if ((c >= 0 && c < 0x80) || (c >= 0xA0 && c <= 0xFF)) {
    b = static_cast<unsigned char>(c);
    return true;
  }
  // Must come before the search: the table holds 0x0081 and four more C1 values, which would
  // otherwise match. U+20AC gets past and, at index 0, gives 0x80.
  if (c < 0x100) return false;  // the C1 controls and negative values
  for (int i = 0; i < 32; ++i) {
    if (kHaut[i] == c) {
      b = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

bool STR_bIsCp1252(wchar_t c) {
  unsigned char b;
  return STR_bIsCp1252(c, b);
}

bool STR_bIsCp1252(const wchar_t* pszTexte) {
  if (pszTexte == nullptr) return true;
  for (; *pszTexte != 0; ++pszTexte) {
    if (!STR_bIsCp1252(*pszTexte)) return false;
  }
  return true;
}

char STR_ToCP1252(wchar_t c, char cRemplacement, signed char* pbRemplace) {
  unsigned char b;
  if (STR_bIsCp1252(c, b)) return static_cast<char>(b);
  if (pbRemplace != nullptr) *pbRemplace = 1;
  return cRemplacement;
}

wchar_t STR_FromCP1252(char b) {
  // Where char is signed, byte 0x80 is -128 and would miss the range test below.
  const unsigned char u = static_cast<unsigned char>(b);
  return (u >= 0x80 && u < 0xA0) ? kHaut[u - 0x80] : static_cast<wchar_t>(u);
}

int STR_CP1252ToWideChar(const char* pSrc, int n, wchar_t* pOut, int nTaille) {
  if (pSrc == nullptr || n < -1) return 0;
  int nBesoin = n;
  if (n == -1) {
    nBesoin = 0;
    while (pSrc[nBesoin] != 0) ++nBesoin;
    ++nBesoin;  // the terminator is converted too
  }
  if (pOut == nullptr || nTaille <= 0) return nBesoin;
  // A short buffer cuts the text without adding a terminator: "abc" with n = -1 needs 4, and with
  // nTaille = 3 gets three letters and returns 3.
  const int nEcrit = nBesoin < nTaille ? nBesoin : nTaille;
  for (int i = 0; i < nEcrit; ++i) pOut[i] = STR_FromCP1252(pSrc[i]);
  return nEcrit;
}

bool STR_bIsANSI7(const wchar_t* pszTexte) {
  if (pszTexte == nullptr) return true;
  for (; *pszTexte != 0; ++pszTexte) {
    // The negative test matters where wchar_t is signed.
    if (*pszTexte < 0 || *pszTexte >= 0x80) return false;
  }
  return true;
}

bool STR_bIsANSI7(const wchar_t* pszTexte, unsigned int n) {
  if (pszTexte == nullptr) return true;
  for (unsigned int i = 0; i < n && pszTexte[i] != 0; ++i) {
    if (pszTexte[i] < 0 || pszTexte[i] >= 0x80) return false;
  }
  return true;
}

bool STR_bIsANSI7(char b) { return static_cast<unsigned char>(b) < 0x80; }

char STR_ToAnsi7(wchar_t c, char cRemplacement) {
  return (c >= 0 && c < 0x80) ? static_cast<char>(c) : cRemplacement;
}

wchar_t STR_FromAnsi7(char b, wchar_t cRemplacement) {
  const unsigned char u = static_cast<unsigned char>(b);
  return u < 0x80 ? static_cast<wchar_t>(u) : cRemplacement;
}

}  // namespace vj
