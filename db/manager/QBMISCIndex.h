// The orders of the index keys that are not byte orders: a Unicode text key
// under its locale's collator, and a composed key some of whose parts are
// such texts. The B-trees call them on their stored full keys (key bytes,
// then the record number).
#pragma once

#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class ILocale;

// Compares the first min(length, textLength) / 2 UTF-16 units of a and b
// with the locale's collator; an equal text part is followed by a byte
// comparison of the bytes past the text when length is longer. A prefix
// comparison that found a difference is made again over the whole text.
// Negated when bDescending. Without a locale, a byte comparison.
int QBMISC_IndexCollatorCmp(ILocale* piLocale, signed char bDescending, const void* a, const void* b,
                            unsigned long nLength, unsigned long nTextLength);

// One part of a composed key as the comparison needs it.
struct STComposanteCleIndex {
  u32 nTaille;          // its key size
  u16 nType;            // the component item's storage type
  u16 wFlags;           // the component's own key flags
  ILocale* piCollateur; // its collator, or none
};

// Each part in turn over min(remaining length, its size): a Unicode text
// part (types 20 and 21) without fast or binary sort through its collator,
// descending when bit 0x400 differs between wKeyFlags and the part's flags;
// any other part, and what follows the last one, by bytes.
int QBMISC_IndexComposedKeyWithUnicodeLinguisticCmp(const std::vector<STComposanteCleIndex>& tabParts,
                                                    u16 wKeyFlags, const void* a, const void* b,
                                                    unsigned long nLength);

}  // namespace vj
