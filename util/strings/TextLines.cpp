#include "util/strings/TextLines.h"

#include <cwchar>

#include "util/platform/XMalloc.h"

namespace vj {

namespace {

constexpr int kErreurMemoire = 12;

// What one read gives: a character and the bytes it took from the file.
struct STLu {
  bool bLu;          // false at the end of the file or on a read error
  wchar_t c;
  int nOctets;
};

// Reads characters with lit() into pBuffer until a line feed, the end of the
// file or a read error. nPas: the allocation and growth step in bytes.
template <class TChar, class FLit>
int __nLitLigne(TChar*& pBuffer, int& nSize, int nPas, FLit lit) {
  constexpr int kCar = static_cast<int>(sizeof(TChar));
  if (pBuffer == nullptr) {
    pBuffer = static_cast<TChar*>(XMALLOC_pNew_(static_cast<unsigned long>(nPas)));
    if (pBuffer == nullptr) return kErreurMemoire;
    nSize = nPas;
  }
  if (nSize < 0) nSize = 0;
  // Room for one more character and the terminator.
  const auto bPlace = [&](int nCar) -> bool {
    if (nSize - nCar * kCar >= 2 * kCar) return true;
    void* p = XMALLOC_pResize_(pBuffer, static_cast<unsigned long>(nSize) + static_cast<unsigned long>(nPas));
    if (p == nullptr) return false;
    pBuffer = static_cast<TChar*>(p);
    nSize += nPas;
    return true;
  };
  int nCar = 0;
  int nOctets = 0;
  bool bRienLu = true;
  for (;;) {
    const STLu lu = lit();
    nOctets += lu.nOctets;
    if (!lu.bLu) break;
    bRienLu = false;
    if (!bPlace(nCar)) return kErreurMemoire;
    pBuffer[nCar++] = static_cast<TChar>(lu.c);
    if (lu.c == 10) break;
  }
  if (!bPlace(nCar)) return kErreurMemoire;
  pBuffer[nCar] = 0;
  if (bRienLu && nOctets == 0) return -1;
  return nOctets;
}

}  // namespace

template <>
int __STRG_nGetLine<wchar_t, unsigned short>(wchar_t*& pBuffer, int& nSize, FILE* pFile) {
  if (pFile == nullptr) return -1;
  // A unit read after a high surrogate that turned out not to be its pair.
  bool bEnAttente = false;
  unsigned int nAttente = 0;
  // One little-endian unit; nOctets receives the bytes read (0 to 2).
  const auto litUnite = [pFile](unsigned int& u, int& nOctets) -> bool {
    const int b0 = std::fgetc(pFile);
    if (b0 == EOF) return false;
    nOctets += 1;
    const int b1 = std::fgetc(pFile);
    if (b1 == EOF) return false;   // an odd last byte is not a unit
    nOctets += 1;
    u = static_cast<unsigned int>(b0) | (static_cast<unsigned int>(b1) << 8);
    return true;
  };
  return __nLitLigne(pBuffer, nSize, 256, [&]() -> STLu {
    STLu lu{false, 0, 0};
    unsigned int u;
    if (bEnAttente) {
      u = nAttente;
      bEnAttente = false;
    } else if (!litUnite(u, lu.nOctets)) {
      return lu;
    }
    lu.bLu = true;
    lu.c = static_cast<wchar_t>(u);
    if (u >= 0xD800 && u <= 0xDBFF) {
      unsigned int v;
      int nSuite = 0;
      const bool bSuite = litUnite(v, nSuite);
      lu.nOctets += nSuite;
      if (bSuite) {
        if (v >= 0xDC00 && v <= 0xDFFF) {
          lu.c = static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        } else {
          bEnAttente = true;   // its bytes are already counted
          nAttente = v;
        }
      }
    }
    return lu;
  });
}

template <>
int __STRG_nGetLine<wchar_t, wchar_t>(wchar_t*& pBuffer, int& nSize, FILE* pFile) {
  if (pFile == nullptr) return -1;
  const long nDebut = std::ftell(pFile);
  int nCar = 0;
  const int nResultat = __nLitLigne(pBuffer, nSize, 256, [&]() -> STLu {
    const wint_t c = std::fgetwc(pFile);
    if (c == WEOF) return STLu{false, 0, 0};
    ++nCar;
    return STLu{true, static_cast<wchar_t>(c), 0};
  });
  // The reads count no bytes here: 0 means a line was read.
  if (nResultat != 0) return nResultat;
  const long nFin = std::ftell(pFile);
  // The stream's encoding decides the bytes per character: ask the file.
  if (nDebut >= 0 && nFin >= nDebut) return static_cast<int>(nFin - nDebut);
  return nCar;
}

template <>
int __STRG_nGetLine<char, char>(char*& pBuffer, int& nSize, FILE* pFile) {
  if (pFile == nullptr) return -1;
  return __nLitLigne(pBuffer, nSize, 64, [pFile]() -> STLu {
    const int c = std::fgetc(pFile);
    if (c == EOF) return STLu{false, 0, 0};
    return STLu{true, static_cast<wchar_t>(c), 1};
  });
}

}  // namespace vj
