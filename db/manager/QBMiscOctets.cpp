/*
 * Works on raw bytes in place or by a single scan, with no allocation: key stepping, accent
 * conversion and UTF-8 detection.
 */
#include "db/manager/QBMiscOctets.h"

#include <cstring>

namespace vj {

bool QBMISC_bIncVal(unsigned char* pOctets, unsigned int nLongueur) {
  for (unsigned int i = nLongueur; i > 0; --i) {
    if (pOctets[i - 1] != 0xFF) {
      ++pOctets[i - 1];
      return true;
    }
    // The carry moves on to the byte on the left: 01 FF becomes 02 00.
    pOctets[i - 1] = 0x00;
  }
  // The loop has turned every byte to 0x00, so the highest value is written back rather than
  // wrapping round.
  if (nLongueur > 0) std::memset(pOctets, 0xFF, nLongueur);
  return false;
}

bool QBMISC_bDecVal(unsigned char* pOctets, unsigned int nLongueur) {
  for (unsigned int i = nLongueur; i > 0; --i) {
    if (pOctets[i - 1] != 0x00) {
      --pOctets[i - 1];
      return true;
    }
    pOctets[i - 1] = 0xFF;
  }
  if (nLongueur > 0) std::memset(pOctets, 0x00, nLongueur);
  return false;
}

void QBMISC_ConvertOem2Ansi(char* pszTexte, int nLongueur) {
  static constexpr unsigned char kOEM_VERS_ANSI[0x18] = {
      0,    0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0,    0xE7,  // 0x80-0x87
      0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0,    0,    0,     // 0x88-0x8F
      0,    0,    0,    0xF4, 0xF6, 0,    0xFB, 0xF9,  // 0x90-0x97
  };
  if (pszTexte == nullptr) return;
  for (int i = 0; i < nLongueur; ++i) {
    const unsigned char c = static_cast<unsigned char>(pszTexte[i]);
    if (c < 0x80 || c >= 0x98) continue;
    // A zero entry marks a code without a conversion here, and the byte stays.
    if (kOEM_VERS_ANSI[c - 0x80] != 0) pszTexte[i] = static_cast<char>(kOEM_VERS_ANSI[c - 0x80]);
  }
}

bool bIsTextUTF8(const char* pData, int nLongueur, signed char bStrict) {
  int nSuite = 0;  // continuation bytes still expected
  bool bHorsAscii = false;
  for (int i = 0; i < nLongueur; ++i) {
    const unsigned char c = static_cast<unsigned char>(pData[i]);
    if (c > 0xFD) return false;
    if (nSuite > 0) {
      if (c < 0x80 || c > 0xBF) return false;
      --nSuite;
      continue;
    }
    if (c < 0x80) continue;
    bHorsAscii = true;
    if (c <= 0xBF) return false;  // a continuation where a sequence begins
    // Counts the one bits that follow the top bit: 0xE9 is 1110 1001, so two continuation bytes
    // are expected.
    for (unsigned char m = 0x40; (c & m) != 0; m >>= 1) ++nSuite;
  }
  if (!bHorsAscii) return false;
  // Without bStrict, a text cut in the middle of a character still passes.
  return !(bStrict && nSuite > 0);
}

}  // namespace vj
