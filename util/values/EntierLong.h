// Fixed-width integers of N 32-bit words, least significant word first, for
// the exact arithmetic of the decimal and currency values (products of 256
// bits, dividends of 384 bits, sortable keys of 256 bits).
//
// The words are unsigned; a value is read as two's complement only where a
// member says so (bNegatif, Negate, SigneEtendu). Nothing allocates and
// nothing throws: every routine works on the words it is given, so a caller
// can keep all of its intermediates on the stack. Carries, borrows and
// remainders come back as results; a caller decides what an overflow means.
#pragma once

#include <cstring>

#include "util/platform/VJTypes.h"

namespace vj {

using u128 = unsigned __int128;
using i128 = __int128;

// 10^0 to 10^9, the largest powers of ten of one word.
inline constexpr u32 gnPuissance10_32[10] = {1u,      10u,      100u,      1000u,      10000u,
                                             100000u, 1000000u, 10000000u, 100000000u, 1000000000u};

template <int N>
struct TEntierLong {
  static_assert(N >= 1);
  u32 a[N];

  static TEntierLong Zero() {
    TEntierLong x;
    std::memset(x.a, 0, sizeof x.a);
    return x;
  }
  // The low 128 bits of v (N >= 4), the words above cleared.
  static TEntierLong DepuisU128(u128 v) {
    TEntierLong x = Zero();
    for (int i = 0; i < N && i < 4; i++) x.a[i] = static_cast<u32>(v >> (32 * i));
    return x;
  }
  // v sign-extended to N words.
  static TEntierLong SigneEtendu(i128 v) {
    TEntierLong x = DepuisU128(static_cast<u128>(v));
    if (v < 0)
      for (int i = 4; i < N; i++) x.a[i] = 0xFFFFFFFFu;
    return x;
  }
  // The low 128 bits.
  u128 Bas128() const {
    u128 v = 0;
    for (int i = (N < 4 ? N : 4) - 1; i >= 0; i--) v = (v << 32) | a[i];
    return v;
  }

  bool bEstZero() const {
    for (int i = 0; i < N; i++)
      if (a[i] != 0) return false;
    return true;
  }
  bool bNegatif() const { return (a[N - 1] & 0x80000000u) != 0; }

  // Two's complement negation in place.
  void Negate() {
    u64 nRetenue = 1;
    for (int i = 0; i < N; i++) {
      nRetenue += static_cast<u32>(~a[i]);
      a[i] = static_cast<u32>(nRetenue);
      nRetenue >>= 32;
    }
  }

  // this += o; returns the carry out of the top word.
  u32 nAjoute(const TEntierLong& o) {
    u64 nRetenue = 0;
    for (int i = 0; i < N; i++) {
      nRetenue += static_cast<u64>(a[i]) + o.a[i];
      a[i] = static_cast<u32>(nRetenue);
      nRetenue >>= 32;
    }
    return static_cast<u32>(nRetenue);
  }
  // this -= o; returns 1 when it borrowed beyond the top word.
  u32 nSoustrait(const TEntierLong& o) {
    i64 nEmprunt = 0;
    for (int i = 0; i < N; i++) {
      nEmprunt += static_cast<i64>(a[i]) - o.a[i];
      a[i] = static_cast<u32>(nEmprunt);
      nEmprunt >>= 32;  // 0 or -1
    }
    return nEmprunt != 0 ? 1u : 0u;
  }
  // this += v (a small unsigned value); returns the carry out.
  u32 nAjouteU32(u32 v) {
    u64 nRetenue = v;
    for (int i = 0; i < N && nRetenue != 0; i++) {
      nRetenue += a[i];
      a[i] = static_cast<u32>(nRetenue);
      nRetenue >>= 32;
    }
    return static_cast<u32>(nRetenue);
  }

  // this *= m (unsigned); returns the word carried out of the top.
  u32 nMulU32(u32 m) {
    u64 nRetenue = 0;
    for (int i = 0; i < N; i++) {
      nRetenue += static_cast<u64>(a[i]) * m;
      a[i] = static_cast<u32>(nRetenue);
      nRetenue >>= 32;
    }
    return static_cast<u32>(nRetenue);
  }
  // this /= d (unsigned, d > 0); returns the remainder.
  u32 nDivU32(u32 d) {
    u64 nReste = 0;
    for (int i = N - 1; i >= 0; i--) {
      const u64 nCourant = (nReste << 32) | a[i];
      a[i] = static_cast<u32>(nCourant / d);
      nReste = nCourant % d;
    }
    return static_cast<u32>(nReste);
  }

  // this *= 10^n (unsigned), nine digits at a time. True when a nonzero
  // word left the top (the kept words are the product modulo 2^(32N)).
  bool bMul10(int n) {
    bool bDebordement = false;
    for (; n > 9; n -= 9)
      if (nMulU32(gnPuissance10_32[9]) != 0) bDebordement = true;
    if (n > 0 && nMulU32(gnPuissance10_32[n]) != 0) bDebordement = true;
    return bDebordement;
  }
  // this /= 10^n (unsigned, truncated), nine digits at a time. True when a
  // nonzero digit was dropped.
  bool bDiv10(int n) {
    bool bReste = false;
    for (; n > 9; n -= 9) {
      if (nDivU32(gnPuissance10_32[9]) != 0) bReste = true;
      if (bEstZero()) return bReste;
    }
    if (n > 0 && nDivU32(gnPuissance10_32[n]) != 0) bReste = true;
    return bReste;
  }

  // Number of bytes from byte nDebut up to the highest nonzero byte of the
  // value (0 when all of them are zero): the unsigned size of the part above
  // nDebut.
  int nOctetsSignificatifs(int nDebut = 0) const {
    for (int nOctet = 4 * N - 1; nOctet >= nDebut; nOctet--)
      if (((a[nOctet / 4] >> (8 * (nOctet % 4))) & 0xFF) != 0) return nOctet - nDebut + 1;
    return 0;
  }
  bool bBit(int n) const { return ((a[n / 32] >> (n % 32)) & 1u) != 0; }

  // Unsigned order: -1, 0, 1.
  int nCompare(const TEntierLong& o) const {
    for (int i = N - 1; i >= 0; i--)
      if (a[i] != o.a[i]) return a[i] < o.a[i] ? -1 : 1;
    return 0;
  }
  // this <<= 1 (unsigned); returns the bit shifted out.
  u32 nDecaleGauche1() {
    u32 nSortant = 0;
    for (int i = 0; i < N; i++) {
      const u32 nHaut = a[i] >> 31;
      a[i] = (a[i] << 1) | nSortant;
      nSortant = nHaut;
    }
    return nSortant;
  }
};

// The full unsigned product of x (A words) and y (B words).
template <int A, int B>
TEntierLong<A + B> Multiplie(const TEntierLong<A>& x, const TEntierLong<B>& y) {
  TEntierLong<A + B> p = TEntierLong<A + B>::Zero();
  for (int i = 0; i < A; i++) {
    u64 nRetenue = 0;
    for (int j = 0; j < B; j++) {
      nRetenue += static_cast<u64>(x.a[i]) * y.a[j] + p.a[i + j];
      p.a[i + j] = static_cast<u32>(nRetenue);
      nRetenue >>= 32;
    }
    p.a[i + B] = static_cast<u32>(nRetenue);
  }
  return p;
}

// Unsigned restoring binary division: x becomes x / d and the remainder is
// returned. REQUIRES: d is not zero. Only the significant bits of x are
// walked.
template <int N, int M>
TEntierLong<M> DiviseBinaire(TEntierLong<N>& x, const TEntierLong<M>& d) {
  // The remainder gets one word more than the divisor so that the shift
  // before each subtraction never loses its top bit.
  TEntierLong<M + 1> nReste = TEntierLong<M + 1>::Zero();
  TEntierLong<M + 1> nDiviseur = TEntierLong<M + 1>::Zero();
  for (int i = 0; i < M; i++) nDiviseur.a[i] = d.a[i];
  int nBit = 32 * N - 1;
  while (nBit >= 0 && !x.bBit(nBit)) nBit--;
  TEntierLong<N> q = TEntierLong<N>::Zero();
  for (; nBit >= 0; nBit--) {
    nReste.nDecaleGauche1();
    nReste.a[0] |= x.bBit(nBit) ? 1u : 0u;
    if (nReste.nCompare(nDiviseur) >= 0) {
      nReste.nSoustrait(nDiviseur);
      q.a[nBit / 32] |= 1u << (nBit % 32);
    }
  }
  x = q;
  TEntierLong<M> r;
  for (int i = 0; i < M; i++) r.a[i] = nReste.a[i];
  return r;
}

}  // namespace vj
