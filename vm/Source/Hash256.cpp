/*
 * Computes a seeded 256-bit hash over bytes that may arrive in pieces. Init sets the lanes, Add
 * consumes whole 32-byte stripes and keeps the rest in the state, and Final mixes that rest into a
 * copy of the lanes. Init must come first, since Add and Final rely on its seed, lanes and pending
 * count.
 */
#include "vm/Source/Hash256.h"

#include <bit>
#include <cstring>

namespace vj {

namespace {

constexpr u64 kK = 0x9E3779B97F4A7BB9ull;
constexpr int kROTATION_BANDE[4] = {29, 31, 33, 35};
constexpr int kROTATION_FIN = 29;
constexpr int kTAILLE_BANDE = 32;
constexpr int kTAILLE_MOT_HASH = 8;

// The copy lets a word start at any address, as caller data need not be aligned.
u64 nLitMot(const unsigned char* p) {
  u64 n;
  std::memcpy(&n, p, sizeof n);  // stored little-endian; this build is little-endian
  return n;
}

void Pas(u64& nVoie, int nRotation, u64 nMot) { nVoie = (std::rotl(nVoie, nRotation) + nVoie) * kK + nMot; }

void Bande(u64 (&anVoie)[4], const unsigned char* p) {
  for (int i = 0; i < 4; ++i) Pas(anVoie[i], kROTATION_BANDE[i], nLitMot(p + i * kTAILLE_MOT_HASH));
}

// Each step can be inverted, so distinct inputs give distinct outputs, and 0 stays 0.
u64 fmix64(u64 k) {
  k ^= k >> 33;
  k *= 0xFF51AFD7ED558CCDull;
  k ^= k >> 33;
  k *= 0xC4CEB9FE1A85EC53ull;
  k ^= k >> 33;
  return k;
}

}  // namespace

void Hash256_Init(stHash256State& st, unsigned long long nGraine) {
  st.nGraine = nGraine;
  // All lanes start equal; their rotations and input words set them apart.
  for (u64& n : st.anVoie) n = nGraine * kK;
  st.nAttente = 0;
}

void Hash256_Add(stHash256State& st, const void* pData, int nLongueur) {
  if (nLongueur <= 0) return;
  const auto* p = static_cast<const unsigned char*>(pData);
  auto n = static_cast<std::size_t>(nLongueur);
  if (st.nAttente > 0) {
    const auto nManque = static_cast<std::size_t>(kTAILLE_BANDE - st.nAttente);
    // Strictly less: a piece that exactly fills the buffer is consumed at once, so nAttente never
    // stays at 32. With 20 bytes pending, adding 50 uses 12 to complete a stripe, hashes one more
    // and leaves 6.
    if (n < nManque) {
      std::memcpy(st.abyAttente + st.nAttente, p, n);
      st.nAttente += static_cast<i32>(n);
      return;
    }
    std::memcpy(st.abyAttente + st.nAttente, p, nManque);
    Bande(st.anVoie, st.abyAttente);
    st.nAttente = 0;
    p += nManque;
    n -= nManque;
  }
  for (; n >= kTAILLE_BANDE; n -= kTAILLE_BANDE, p += kTAILLE_BANDE) Bande(st.anVoie, p);
  std::memcpy(st.abyAttente, p, n);
  st.nAttente = static_cast<i32>(n);
}

void Hash256_Final(const stHash256State& st, unsigned long long* pnResultat) {
  u64 v[4] = {st.anVoie[0], st.anVoie[1], st.anVoie[2], st.anVoie[3]};
  const int n = st.nAttente;
  // Clears the low three bits: 29 pending bytes give 24, so three whole words and a partial one of
  // 5 bytes.
  const int f = n & ~(kTAILLE_MOT_HASH - 1);
  int nPos = 0;
  // Whole words go to lanes 0, 1, 2 in turn (at most three: n < 32).
  for (int i = 0; nPos < f; ++i, nPos += kTAILLE_MOT_HASH) Pas(v[i], kROTATION_FIN, nLitMot(st.abyAttente + nPos));
  if (nPos < n) {
    unsigned char aby[kTAILLE_MOT_HASH] = {};
    std::memcpy(aby, st.abyAttente + nPos, static_cast<std::size_t>(n - nPos));
    Pas(v[3], kROTATION_FIN, nLitMot(aby));
  }
  for (u64& x : v) x ^= st.nGraine;
  // Lane 0 must hold the full sum before the others add it, so that each result depends on all
  // four lanes.
  v[0] = v[0] + v[1] + v[2] + v[3];
  for (int i = 1; i < 4; ++i) v[i] += v[0];
  u64 h[4];
  for (int i = 0; i < 4; ++i) h[i] = fmix64(v[i]);
  h[0] = h[0] + h[1] + h[2] + h[3];
  for (int i = 1; i < 4; ++i) h[i] += h[0];
  for (int i = 0; i < 4; ++i) pnResultat[i] = h[i];
}

void Hash256(const void* pData, int nLongueur, unsigned long long nGraine, unsigned long long* pnResultat) {
  stHash256State st;
  Hash256_Init(st, nGraine);
  Hash256_Add(st, pData, nLongueur);
  Hash256_Final(st, pnResultat);
}

}  // namespace vj
