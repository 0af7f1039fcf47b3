#include "db/fulltext/FTParcours.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vj {

#if defined(__x86_64__)

namespace {

// The places of one marking, the pair's letters in vectors (bPaire: c0
// given, bSecond: c1 too).
template <bool bPaire, bool bSecond>
struct STBlocsAVX2 {
  __m256i v20, v0, v1;
  // One block of 32 places at q (its 32 bytes readable, and the 32 at
  // q + 1 for a pair of two bytes).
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

template <bool bPaire, bool bSecond>
__attribute__((target("avx2"))) void FTMarquesAVX2T(const u8* p, std::size_t n, std::size_t nLisibles, u8 c0, u8 c1,
                                                   u64* pMarques) {
  STBlocsAVX2<bPaire, bSecond> st;
  st.v20 = _mm256_set1_epi8(0x20);
  st.v0 = _mm256_set1_epi8(static_cast<char>(c0 | 0x20));
  st.v1 = _mm256_set1_epi8(static_cast<char>(c1 | 0x20));
  // Whole blocks while they end within n and the byte after each (a
  // pair's second) within the value: two a word, then one.
  constexpr std::size_t kApres = bSecond ? 1 : 0;
  const std::size_t nPlein = nLisibles - kApres < n ? nLisibles - kApres : n;  // nLisibles >= n >= 1
  std::size_t i = 0;
  for (; i + 64 <= nPlein; i += 64)
    pMarques[i / 64] = static_cast<u64>(st.nBloc(p + i)) | static_cast<u64>(st.nBloc(p + i + 32)) << 32;
  if (i + 32 <= nPlein) {
    pMarques[i / 64] = st.nBloc(p + i);
    i += 32;
  } else if (i < n) {
    pMarques[i / 64] = 0;
  }
  if (i >= n) return;
  // The places left, fewer than 32: a block's worth of the value after
  // them (n short of it); else the value ends less than a block on: the
  // block that ends where the last pair's second byte may lie, its places
  // from i on, and the last byte's place alone (its pair has no second
  // byte).
  u64 m = 0;
  if (i + 32 + kApres <= nLisibles) {
    m = st.nBloc(p + i);
  } else if (nLisibles >= 32 + kApres) {
    const std::size_t j = nLisibles - 32 - kApres;
    m = static_cast<u64>(st.nBloc(p + j)) >> (i - j);
  } else {
    for (std::size_t k = i; k < n; ++k) {
      const u8 c = p[k];
      bool b = c >= 0x80;
      if constexpr (bPaire) b = b || ((c | 0x20) == (c0 | 0x20) && (!bSecond || (k + 1 < nLisibles && (p[k + 1] | 0x20) == (c1 | 0x20))));
      if (b) m |= u64{1} << (k - i);
    }
  }
  if (bSecond && n == nLisibles) {
    // The last byte's pair has no second byte: only its high bit.
    const u64 nDernier = u64{1} << (n - 1 - i);
    m = (m & ~nDernier) | (p[n - 1] >= 0x80 ? nDernier : 0);
  }
  m &= (u64{1} << (n - i)) - 1;
  pMarques[i / 64] |= m << (i % 64);
}

void FTMarquesAVX2(const u8* p, std::size_t n, std::size_t nLisibles, u8 c0, u8 c1, u64* pMarques) {
  if (n == 0) return;
  if (c0 == 0) return FTMarquesAVX2T<false, false>(p, n, nLisibles, c0, c1, pMarques);
  if (c1 == 0) return FTMarquesAVX2T<true, false>(p, n, nLisibles, c0, c1, pMarques);
  FTMarquesAVX2T<true, true>(p, n, nLisibles, c0, c1, pMarques);
}

}  // namespace

#endif

PFFTMarques pfnFTMarquesParcours(int nOctets) {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if ((nOctets == 0 || nOctets == 32) && __builtin_cpu_supports("avx2")) return &FTMarquesAVX2;
#endif
  (void)nOctets;
  return nullptr;
}

}  // namespace vj
