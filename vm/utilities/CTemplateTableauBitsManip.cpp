/*
 * Compares runs of 32-bit words and moves them to and from a buffer as a count followed by the
 * words, so a set written with one length can be merged into an array of another.
 */
#include "vm/utilities/CTemplateTableauBitsManip.h"

#include "util/buffers/CVJBuffer.h"

namespace vj {

bool CTemplateTableauBitsManip::s_bEstRAZ(const unsigned int* pnMots, int n, unsigned int nValeur) noexcept {
  for (int i = 0; i < n; ++i) {
    if (pnMots[i] != nValeur) return false;
  }
  return true;
}

bool CTemplateTableauBitsManip::s_bSontEgaux(const unsigned int* pnA, const unsigned int* pnB, int n) noexcept {
  for (int i = 0; i < n; ++i) {
    if (pnA[i] != pnB[i]) return false;
  }
  return true;
}

void CTemplateTableauBitsManip::s_xDeserialiseOr(CVJBuffer& cl, unsigned int* pnMots, int n,
                                                 unsigned int nRemplissage) {
  // A negative n would turn into a huge count in the unsigned comparisons below.
  if (n < 0) n = 0;
  u32 m = 0;
  cl >> m;
  const u32 nCommun = m < static_cast<u32>(n) ? m : static_cast<u32>(n);
  for (u32 i = 0; i < nCommun; ++i) {
    u32 nMot = 0;
    cl >> nMot;
    pnMots[i] |= nMot;
  }
  if (m > static_cast<u32>(n)) {
    // With m = 5 and n = 3, two stored words remain, hence 2 * 4 = 8 bytes to pass over.
    cl.xpbyLit(static_cast<u64>(m - static_cast<u32>(n)) * 4);
  } else {
    for (int i = static_cast<int>(m); i < n; ++i) pnMots[i] |= nRemplissage;
  }
}

void CTemplateTableauBitsManip::s_Serialise(CVJBuffer& cl, const unsigned int* pnMots, int n) {
  if (n < 0) n = 0;
  cl << static_cast<u32>(n);
  for (int i = 0; i < n; ++i) cl << static_cast<u32>(pnMots[i]);
}

}  // namespace vj
