/*
 * Orders index keys whose text follows a locale's collator instead of byte values. The composed
 * comparison walks its parts from left to right and hands each linguistic text to the single-text
 * comparison; the first part that differs decides.
 */
#include "db/manager/QBMISCIndex.h"

#include <cstring>

#include "include/ILocale.h"

namespace vj {

namespace {

// UTF-16 units from key bytes that need not be aligned.
int QBMISCIndexCollate(ILocale* piLocale, const u8* a, const u8* b, unsigned long nUnits) {
  if (nUnits == 0) return 0;
  std::vector<unsigned short> tabA(nUnits);
  std::vector<unsigned short> tabB(nUnits);
  std::memcpy(tabA.data(), a, nUnits * 2);
  std::memcpy(tabB.data(), b, nUnits * 2);
  const ILocale::eResultatComparaison e = piLocale->eCompareUTF16(tabA.data(), tabB.data(), static_cast<int>(nUnits));
  if (e == ILocale::RC_INFERIEUR) return -1;
  if (e == ILocale::RC_SUPERIEUR) return 1;
  // The result for equal texts is 0, so this fallback is reached only by an answer outside the
  // three known ones.
  if (e == ILocale::RC_EGAL) return 0;
  // A collator that cannot tell: the code units decide.
  return std::memcmp(a, b, nUnits * 2);
}

}  // namespace

int QBMISC_IndexCollatorCmp(ILocale* piLocale, signed char bDescending, const void* a, const void* b,
                            unsigned long nLength, unsigned long nTextLength) {
  const auto* pa = static_cast<const u8*>(a);
  const auto* pb = static_cast<const u8*>(b);
  int r;
  if (piLocale == nullptr) {
    r = std::memcmp(pa, pb, nLength < nTextLength ? nLength : nTextLength);
  } else {
    r = QBMISCIndexCollate(piLocale, pa, pb, (nLength < nTextLength ? nLength : nTextLength) / 2);
    // A collator may weigh a cut text differently from the whole one, so the whole text gives the
    // final sign. Both buffers must therefore hold nTextLength bytes even when nLength is smaller.
    if (r != 0 && nLength < nTextLength) r = QBMISCIndexCollate(piLocale, pa, pb, nTextLength / 2);
  }
  if (bDescending) r = -r;
  // This follows the negation, so the tail stays ascending in a descending key: with lengths 24
  // and 20, bytes 20 to 23 compare as they are.
  if (r == 0 && nLength > nTextLength) r = std::memcmp(pa + nTextLength, pb + nTextLength, nLength - nTextLength);
  return r;
}

int QBMISC_IndexComposedKeyWithUnicodeLinguisticCmp(const std::vector<STComposanteCleIndex>& tabParts,
                                                    u16 wKeyFlags, const void* a, const void* b,
                                                    unsigned long nLength) {
  const auto* pa = static_cast<const u8*>(a);
  const auto* pb = static_cast<const u8*>(b);
  for (const STComposanteCleIndex& st : tabParts) {
    if (nLength == 0) return 0;
    const unsigned long n = nLength < st.nTaille ? nLength : st.nTaille;
    int r;
    const bool bTexte = (st.nType == 20 || st.nType == 21) && (st.wFlags & 3) == 0 && st.piCollateur != nullptr;
    if (bTexte) {
      // The two flags cancel out: 0x400 in both the key and the part gives ascending order.
      const signed char bDesc = ((st.wFlags ^ wKeyFlags) & 0x400) != 0 ? 1 : 0;
      r = QBMISC_IndexCollatorCmp(st.piCollateur, bDesc, pa, pb, n, st.nTaille);
    } else {
      r = std::memcmp(pa, pb, n);
    }
    if (r != 0) return r;
    pa += n;
    pb += n;
    nLength -= n;
  }
  return nLength == 0 ? 0 : std::memcmp(pa, pb, nLength);
}

}  // namespace vj
