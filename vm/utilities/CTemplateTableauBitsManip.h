// CTemplateTableauBitsManip: static functions over fixed arrays of n u32
// bit words.
//
// Stored form of a set of bits (the serialisation buffer's byte order,
// little-endian):
//   u32 m         number of words stored
//   m x u32       the words
// Merging reads it into n words: the first min(m, n) words are ORed in, the
// (m - n) words beyond n are skipped, and words m .. n - 1 get the fill ORed
// in when fewer were stored.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CVJBuffer;

class CTemplateTableauBitsManip {
 public:
  // True when all n words equal nValeur (true for n <= 0).
  static bool s_bEstRAZ(const unsigned int* pnMots, int n, unsigned int nValeur) noexcept;
  // True when the n words are equal (true for n <= 0).
  static bool s_bSontEgaux(const unsigned int* pnA, const unsigned int* pnB, int n) noexcept;
  // Merges the stored form at the buffer's cursor into the n words; throws
  // the buffer's error when the stored form is cut short (words already
  // merged stay merged).
  static void s_xDeserialiseOr(CVJBuffer& clBuffer, unsigned int* pnMots, int n, unsigned int nRemplissage);
  // Writes the stored form of n words.
  static void s_Serialise(CVJBuffer& clBuffer, const unsigned int* pnMots, int n);
};

}  // namespace vj
