// The scan of a value's bytes that a phrase check runs at every record:
// the places of the bytes above 0x7F and, for a letter pair c0 c1 (c1
// zero: c0 alone), of the pair but for its letters' case, in order, each
// given to a callback until it answers true. A byte or'ed with 0x20 equals
// a letter's lower case only when it is that letter in either case (or a
// byte no word opens with: the callback tells).
//
// Where the processor has AVX2 (asked once), 32 bytes at a time, the
// callback inlined into the scan: whole blocks while the byte after each
// (a pair's second) is the value's, two a turn while they can be, then
// the block that ends at the value's end; else sixteen bytes at a time
// (eight without SSE2), the last ones one by one. Every width gives the
// same places in the same order, and none reads a byte past the value.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "util/platform/VJTypes.h"

namespace vj {

// The 8-byte word at p, in memory order.
inline u64 nFTIndexCharge(const u8* p) {
  u64 n;
  std::memcpy(&n, p, 8);
  return n;
}

// The fewest bytes scanned by vectors wider than SSE2's.
constexpr std::size_t kFT_LARGE_DES = 48;

// Whether the processor has vectors of 32 bytes (AVX2), asked once.
bool bFTParcoursLarge();

namespace detail {

#if !defined(__SSE2__)
// 0x80 in each byte of n that is zero, 0 in the others (no carry crosses
// a byte).
inline u64 nFTIndexOctetsNuls(u64 n) {
  constexpr u64 k7F = 0x7F7F7F7F7F7F7F7Full;
  return ~(((n & k7F) + k7F) | n | k7F);
}

// The place in the word of its first byte flagged (0x80) in the mask.
inline u32 nFTIndexPremier(u64 nMasque) {
  if constexpr (std::endian::native == std::endian::little) return static_cast<u32>(std::countr_zero(nMasque)) / 8;
  return static_cast<u32>(std::countl_zero(nMasque)) / 8;
}

inline u64 nFTIndexSansPremier(u64 nMasque, u32 nOctet) {
  if constexpr (std::endian::native == std::endian::little) return nMasque & (nMasque - 1);
  return nMasque & ~(u64{0x80} << (56 - 8 * nOctet));
}
#endif

#if defined(__x86_64__)
// The places by AVX2's 32 bytes, each block's given to f as it is read
// (f inlined into the scan): whole blocks while the pair's second byte
// after each is the value's, then the block that ends where the value
// ends (one byte before it for a pair), its places from the last block's
// end on, the last byte's pair having no second byte; a value shorter
// than a block one byte at a time.
// One block of 32 places at q (its 32 bytes readable, and the 32 at
// q + 1 for a pair of two bytes), the pair's letters in vectors.
template <bool bPaire, bool bSecond>
struct STBlocsAVX2 {
  __m256i v20, v0, v1;
  __attribute__((target("avx2"))) STBlocsAVX2(u8 c0, u8 c1)
      : v20(_mm256_set1_epi8(0x20)), v0(_mm256_set1_epi8(static_cast<char>(c0 | 0x20))),
        v1(_mm256_set1_epi8(static_cast<char>(c1 | 0x20))) {}
  __attribute__((target("avx2"), always_inline)) u32 nBloc(const u8* q) const {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    if constexpr (!bPaire) {
      return static_cast<u32>(_mm256_movemask_epi8(x));
    } else {
      __m256i e = _mm256_cmpeq_epi8(_mm256_or_si256(x, v20), v0);
      if constexpr (bSecond) {
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 1));
        e = _mm256_and_si256(e, _mm256_cmpeq_epi8(_mm256_or_si256(y, v20), v1));
      }
      return static_cast<u32>(_mm256_movemask_epi8(_mm256_or_si256(x, e)));
    }
  }
};

template <bool bPaire, bool bSecond, class F>
__attribute__((target("avx2"))) bool bFTParcourtAVX2(const u8* p, std::size_t n, u8 c0, u8 c1, F& f) {
  const STBlocsAVX2<bPaire, bSecond> st(c0, c1);
  constexpr std::size_t kApres = bSecond ? 1 : 0;
  std::size_t i = 0;
  if (n >= 32 + kApres) {
    // Two blocks a turn, their places in one mask (most turns find none).
    for (; i + 64 + kApres <= n; i += 64) {
      u64 m = static_cast<u64>(st.nBloc(p + i)) | static_cast<u64>(st.nBloc(p + i + 32)) << 32;
      for (; m != 0; m &= m - 1)
        if (f(i + static_cast<std::size_t>(std::countr_zero(m)))) return true;
    }
    for (; i + 32 + kApres <= n; i += 32)
      for (u32 m = st.nBloc(p + i); m != 0; m &= m - 1)
        if (f(i + static_cast<std::size_t>(std::countr_zero(m)))) return true;
    if (i >= n) return false;
    const std::size_t j = n - 32 - kApres;
    u64 m = static_cast<u64>(st.nBloc(p + j)) >> (i - j);
    if constexpr (bSecond) m |= p[n - 1] >= 0x80 ? u64{1} << (n - 1 - i) : 0;
    for (; m != 0; m &= m - 1)
      if (f(i + static_cast<std::size_t>(std::countr_zero(m)))) return true;
    return false;
  }
  for (; i < n; ++i) {
    const u8 c = p[i];
    bool b = c >= 0x80;
    if constexpr (bPaire)
      b = b || ((c | 0x20) == (c0 | 0x20) && (!bSecond || (i + 1 < n && (p[i + 1] | 0x20) == (c1 | 0x20))));
    if (b && f(i)) return true;
  }
  return false;
}

template <class F>
bool bFTParcourtLarge(const u8* p, std::size_t n, u8 c0, u8 c1, F& f) {
  if (c0 == 0) return bFTParcourtAVX2<false, false>(p, n, c0, c1, f);
  if (c1 == 0) return bFTParcourtAVX2<true, false>(p, n, c0, c1, f);
  return bFTParcourtAVX2<true, true>(p, n, c0, c1, f);
}
#endif

}  // namespace detail

// The places by SSE2's sixteen bytes (eight without it), the last ones one
// by one.
template <class F>
bool bFTIndexParcourtEtroit(const u8* p, std::size_t n, u8 c0, u8 c1, F&& f) {
  const u8 l0 = c0 | 0x20;
  const u8 l1 = c1 | 0x20;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time (the pair's second byte read one further on).
  const __m128i v20 = _mm_set1_epi8(0x20);
  const __m128i v0 = _mm_set1_epi8(static_cast<char>(l0));
  const __m128i v1 = _mm_set1_epi8(static_cast<char>(l1));
  for (; i + 17 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    auto m = static_cast<u32>(_mm_movemask_epi8(x));
    if (c0 != 0) {
      __m128i e = _mm_cmpeq_epi8(_mm_or_si128(x, v20), v0);
      if (c1 != 0) {
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        e = _mm_and_si128(e, _mm_cmpeq_epi8(_mm_or_si128(y, v20), v1));
      }
      m |= static_cast<u32>(_mm_movemask_epi8(e));
    }
    for (; m != 0; m &= m - 1)
      if (f(i + static_cast<std::size_t>(std::countr_zero(m)))) return true;
  }
#else
  // Eight bytes at a time.
  constexpr u64 kUn = 0x0101010101010101ull;
  constexpr u64 kHaut = 0x8080808080808080ull;
  for (; i + 9 <= n; i += 8) {
    const u64 x = nFTIndexCharge(p + i);
    u64 m = x & kHaut;
    if (c0 != 0) {
      u64 e = detail::nFTIndexOctetsNuls((x | 0x20 * kUn) ^ (l0 * kUn));
      if (c1 != 0) e &= detail::nFTIndexOctetsNuls((nFTIndexCharge(p + i + 1) | 0x20 * kUn) ^ (l1 * kUn));
      m |= e;
    }
    while (m != 0) {
      const u32 k = detail::nFTIndexPremier(m);
      m = detail::nFTIndexSansPremier(m, k);
      if (f(i + k)) return true;
    }
  }
#endif
  for (; i < n; ++i) {
    const u8 c = p[i];
    if (c >= 0x80 || (c0 != 0 && (c | 0x20) == l0 && (c1 == 0 || (i + 1 < n && (p[i + 1] | 0x20) == l1)))) {
      if (f(i)) return true;
    }
  }
  return false;
}

// The places by the widest marking the processor has, else as above.
template <class F>
bool bFTIndexParcourt(const u8* p, std::size_t n, u8 c0, u8 c1, F&& f) {
#if defined(__x86_64__)
  static const bool kbLarge = bFTParcoursLarge();
  // A few bytes (a word): the wide scan's setup would cost more than it
  // saves.
  if (kbLarge && n >= kFT_LARGE_DES) return detail::bFTParcourtLarge(p, n, c0, c1, f);
#endif
  return bFTIndexParcourtEtroit(p, n, c0, c1, f);
}

// The places by 32 bytes at a time whatever their count (tests: the
// widths against each other); the processor must have AVX2.
template <class F>
bool bFTIndexParcourtLarge(const u8* p, std::size_t n, u8 c0, u8 c1, F&& f) {
#if defined(__x86_64__)
  return detail::bFTParcourtLarge(p, n, c0, c1, f);
#else
  return bFTIndexParcourtEtroit(p, n, c0, c1, f);
#endif
}

}  // namespace vj
