// The bounds of a word that a phrase check walks to, on a value read on
// its own bytes, cut by a table of separators whose bytes below 0x80
// separate exactly when they are no ASCII letter or digit (every table
// ITokenizer::vbGetRawText gives): sixteen bytes at a time where the
// processor has SSE2, the letters and digits told by comparisons (bytes
// above 0x7F being negative, none of them), a byte above 0x7F by the
// table; the last bytes one by one. Each gives what the walk one byte at
// a time gives, and none reads a byte outside [pDebut, pFin).
#pragma once

#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/platform/VJTypes.h"

namespace vj {

namespace detail {

#if defined(__SSE2__)
// The bits of the ASCII letters and digits among the sixteen bytes at p.
inline u32 nFTLettresChiffres(const u8* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i y = _mm_or_si128(x, _mm_set1_epi8(0x20));
  const __m128i vChiffre = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('0' - 1)),
                                         _mm_cmpgt_epi8(_mm_set1_epi8('9' + 1), x));
  const __m128i vLettre = _mm_and_si128(_mm_cmpgt_epi8(y, _mm_set1_epi8('a' - 1)),
                                        _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), y));
  return static_cast<u32>(_mm_movemask_epi8(_mm_or_si128(vChiffre, vLettre)));
}
#endif

}  // namespace detail

// The first separator at or after p, before pFin (pFin when none).
inline const u8* pFTFinMot(const u8* p, const u8* pFin, const bool* abSeparateurs) {
#if defined(__SSE2__)
  while (pFin - p >= 16) {
    const u32 m = ~detail::nFTLettresChiffres(p) & 0xFFFF;
    if (m == 0) {
      p += 16;
      continue;
    }
    p += std::countr_zero(m);
    if (abSeparateurs[*p]) return p;
    ++p;  // a byte above 0x7F inside the word
  }
#endif
  while (p < pFin && !abSeparateurs[*p]) ++p;
  return p;
}

// The first byte of the word that ends at p: the byte after the last
// separator before p, at or after pDebut (pDebut when none).
inline const u8* pFTDebutMot(const u8* pDebut, const u8* p, const bool* abSeparateurs) {
#if defined(__SSE2__)
  while (p - pDebut >= 16) {
    const u32 m = ~detail::nFTLettresChiffres(p - 16) & 0xFFFF;
    if (m == 0) {
      p -= 16;
      continue;
    }
    const u8* const q = p - 16 + (31 - std::countl_zero(m));
    if (abSeparateurs[*q]) return q + 1;
    p = q;  // a byte above 0x7F inside the word
  }
#endif
  while (p > pDebut && !abSeparateurs[p[-1]]) --p;
  return p;
}

}  // namespace vj
