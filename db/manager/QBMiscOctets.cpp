#include "db/manager/QBMiscOctets.h"

#include <cstring>

namespace vj {

bool QBMISC_bIncVal(unsigned char* pOctets, unsigned int nLongueur) {
  for (unsigned int i = nLongueur; i > 0; --i) {
    if (pOctets[i - 1] != 0xFF) {
      ++pOctets[i - 1];
      return true;
    }
    pOctets[i - 1] = 0x00;
  }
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
    for (unsigned char m = 0x40; (c & m) != 0; m >>= 1) ++nSuite;
  }
  if (!bHorsAscii) return false;
  return !(bStrict && nSuite > 0);
}

}  // namespace vj
