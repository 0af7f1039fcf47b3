// The scan of a value's bytes that a phrase check runs at every record:
// the places of the bytes above 0x7F and, for a letter pair c0 c1 (c1
// zero: c0 alone), of the pair but for its letters' case, in order, each
// given to a callback until it answers true. A byte or'ed with 0x20 equals
// a letter's lower case only when it is that letter in either case (or a
// byte no word opens with: the callback tells).
//
// The places are marked a block at a time: by the widest vectors the
// processor has (chosen once, FTMarquesParcours), 512 bytes marked into
// eight 64-bit words before the callback sees any of them; else sixteen
// bytes at a time (eight without SSE2), the last ones one by one. Every
// width gives the same places in the same order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/platform/VJTypes.h"

namespace vj {

// The 8-byte word at p, in memory order.
inline u64 nFTIndexCharge(const u8* p) {
  u64 n;
  std::memcpy(&n, p, 8);
  return n;
}

// The bytes one marking covers, and its words.
constexpr std::size_t kFT_BLOC_MARQUES = 512;
constexpr std::size_t kFT_MOTS_MARQUES = kFT_BLOC_MARQUES / 64;
// The fewest bytes marked by vectors wider than SSE2's.
constexpr std::size_t kFT_MARQUES_DES = 48;

// Marks the places of [p, p + n) (n at most kFT_BLOC_MARQUES) into
// pMarques (bit j of word w: place 64w + j), the words past n zero; the
// pair's second byte is read up to p + nLisibles (nLisibles >= n: the
// value's bytes from p), not beyond.
using PFFTMarques = void (*)(const u8* p, std::size_t n, std::size_t nLisibles, u8 c0, u8 c1, u64* pMarques);

// The marking of the widest vectors the processor has beyond SSE2 (32
// bytes), null when it has none; nOctets 32 asks for that width alone
// (null without it), 0 for the widest.
PFFTMarques pfnFTMarquesParcours(int nOctets = 0);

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

// The places by the marking given, block after block.
template <class F>
bool bFTParcourtMarques(PFFTMarques pfn, const u8* p, std::size_t n, u8 c0, u8 c1, F&& f) {
  u64 aMarques[kFT_MOTS_MARQUES];
  for (std::size_t nBase = 0; nBase < n; nBase += kFT_BLOC_MARQUES) {
    const std::size_t nBloc = n - nBase < kFT_BLOC_MARQUES ? n - nBase : kFT_BLOC_MARQUES;
    pfn(p + nBase, nBloc, n - nBase, c0, c1, aMarques);
    for (std::size_t w = 0; w * 64 < nBloc; ++w) {
      for (u64 m = aMarques[w]; m != 0; m &= m - 1)
        if (f(nBase + 64 * w + static_cast<std::size_t>(std::countr_zero(m)))) return true;
    }
  }
  return false;
}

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
  static const PFFTMarques kpfn = pfnFTMarquesParcours();
  // A few bytes (a word): the marking's setup would cost more than it
  // saves.
  if (kpfn != nullptr && n >= kFT_MARQUES_DES) return detail::bFTParcourtMarques(kpfn, p, n, c0, c1, f);
  return bFTIndexParcourtEtroit(p, n, c0, c1, f);
}

// The places of a given marking (tests: each width against the others).
template <class F>
bool bFTIndexParcourtPar(PFFTMarques pfn, const u8* p, std::size_t n, u8 c0, u8 c1, F&& f) {
  if (pfn != nullptr) return detail::bFTParcourtMarques(pfn, p, n, c0, c1, f);
  return bFTIndexParcourtEtroit(p, n, c0, c1, f);
}

}  // namespace vj
