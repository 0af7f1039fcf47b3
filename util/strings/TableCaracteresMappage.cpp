// The 8-bit mapping of a text by a character table (TableCaracteres.h).
#include <cstring>

#include "util/strings/StringLocale.h"
#include "util/strings/TableCaracteres.h"

namespace vj {
namespace {

// Which bytes a table mapping drops.
enum class eTableCarEcarte { RIEN, PONCTUATION, BLANC };

// Maps nSrc bytes with the table: bit 2 removes accents, bit 1 then maps
// the case (to lower case with bMinuscule). Writes at most nSize - 1 bytes
// and a terminator; answers the bytes written. (This function and the next
// start on a 32-byte boundary: their byte loops ran some 8 per cent slower
// when other code moved them 16 bytes, the instructions the same.)
[[gnu::aligned(32)]] int nTableCarMappe(const stCHARTAB& st, unsigned int nMode, bool bMinuscule, eTableCarEcarte e, char* pDest,
                   unsigned long nSize, const char* pSrc, long nSrc) {
  if (nSize == 0) return 0;
  auto byMappe = [&](u8 b) {
    if (nMode & STRMAP_SANS_ACCENT) b = st.bySansAccent[b];
    if (nMode & STRMAP_MAJUSCULE) b = bMinuscule ? st.byMinuscule[b] : st.byMajuscule[b];
    return b;
  };
  if (e == eTableCarEcarte::RIEN && nSrc >= 256) {
    // Nothing is dropped: byte for byte through the composed table, up to
    // the room of the destination.
    u8 tabOctet[256];
    for (int i = 0; i < 256; ++i) tabOctet[i] = byMappe(static_cast<u8>(i));
    const unsigned long n = static_cast<unsigned long>(nSrc) < nSize ? static_cast<unsigned long>(nSrc) : nSize - 1;
    for (unsigned long i = 0; i < n; ++i) pDest[i] = static_cast<char>(tabOctet[static_cast<u8>(pSrc[i])]);
    pDest[n] = 0;
    return static_cast<int>(n);
  }
  unsigned long k = 0;
  for (long i = 0; i < nSrc && k + 1 < nSize; ++i) {
    const u8 b = static_cast<u8>(pSrc[i]);
    if (e == eTableCarEcarte::PONCTUATION && (st.byType[b] & TYPECAR_PONCTUATION) != 0) continue;
    if (e == eTableCarEcarte::BLANC && pbyCharType_Latin1[b] >= TYPECAR_BLANC) continue;
    pDest[k++] = static_cast<char>(byMappe(b));
  }
  pDest[k] = 0;
  return static_cast<int>(k);
}

}  // namespace

[[gnu::aligned(32)]] int STR_nMapStringTable(const stCHARTAB& st, unsigned int nFlags, char* pDest, unsigned long nSize,
                                             const char* pSrc, long nSrc) {
  if (pSrc == nullptr) {
    pSrc = "";
    nSrc = 0;
  }
  long nLongueur = 0;
  while ((nSrc < 0 || nLongueur < nSrc) && pSrc[nLongueur] != 0) ++nLongueur;
  nSrc = nLongueur;
  if (pDest == nullptr) {
    long nGarde = nSrc;
    if (nFlags & STRMAP_SANS_PONCTUATION) {
      nGarde = 0;
      for (long i = 0; i < nSrc; ++i) nGarde += (st.byType[static_cast<u8>(pSrc[i])] & TYPECAR_PONCTUATION) == 0;
    } else if (nFlags & STRMAP_SANS_BLANC) {
      nGarde = 0;
      for (long i = 0; i < nSrc; ++i) nGarde += pbyCharType_Latin1[static_cast<u8>(pSrc[i])] < TYPECAR_BLANC;
    }
    return static_cast<int>(nGarde + 1);
  }
  if ((nFlags & ~(STRMAP_MAJUSCULE | STRMAP_SANS_ACCENT)) == STRMAP_SANS_BLANC) {  // 0x800 to 0x803
    return nTableCarMappe(st, nFlags & ~STRMAP_SANS_BLANC, false, eTableCarEcarte::BLANC, pDest, nSize, pSrc, nSrc);
  }
  const bool bMinuscule = (nFlags & STRMAP_MINUSCULE) != 0;
  if (bMinuscule) nFlags = (nFlags & ~STRMAP_MINUSCULE) | STRMAP_MAJUSCULE;
  constexpr unsigned int kOPTIONS = STRMAP_MAJUSCULE | STRMAP_SANS_ACCENT | STRMAP_SANS_PONCTUATION;
  if (nFlags > kOPTIONS) return nTableCarMappe(st, 0, false, eTableCarEcarte::RIEN, pDest, nSize, pSrc, 0);
  const eTableCarEcarte e =
      (nFlags & STRMAP_SANS_PONCTUATION) != 0 ? eTableCarEcarte::PONCTUATION : eTableCarEcarte::RIEN;
  return nTableCarMappe(st, nFlags, bMinuscule, e, pDest, nSize, pSrc, nSrc);
}

}  // namespace vj
