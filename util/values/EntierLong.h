// Fixed-width integers of N 32-bit words, least significant word first, for
// the exact arithmetic of the decimal and currency values (products of 256
// bits, sortable keys of 256 bits); and, at the end, the long division on
// 64-bit limbs that gives the decimal's quotients.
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

// ---- Long division on 64-bit limbs -------------------------------------------
//
// Numbers as arrays of u64 limbs, least significant first, with their limb
// count. The quotient digits are 64-bit limbs found one at a time (Knuth's
// algorithm D): the divisor is normalised so that its top bit is set, each
// quotient limb is estimated from the top two limbs of the running remainder
// over the divisor's top limb, corrected with the divisor's second limb (at
// most twice), then the divisor times that limb is subtracted, and added back
// in the rare case the estimate was still one too large. A divisor of one
// limb takes the processor's division a limb; one of two limbs finds each
// quotient limb by multiplying with the divisor's reciprocal, computed once
// (Moller and Granlund's 3/2 division), without a division a limb.

inline constexpr int kLimbsMax = 8;  // the longest dividend divided here

// (nHaut:nBas) / d and its remainder. REQUIRES: nHaut < d (the quotient
// fits one limb).
inline u64 nDivise2Par1(u64 nHaut, u64 nBas, u64 d, u64* pnReste) {
#if defined(__x86_64__)
  u64 q, r;
  asm("divq %4" : "=a"(q), "=d"(r) : "a"(nBas), "d"(nHaut), "rm"(d) : "cc");
  *pnReste = r;
  return q;
#else
  const u128 n = (static_cast<u128>(nHaut) << 64) | nBas;
  *pnReste = static_cast<u64>(n % d);
  return static_cast<u64>(n / d);
#endif
}

// floor((2^128 - 1) / d) - 2^64 for a normalised d (top bit set).
inline u64 nReciproque2Par1(u64 d) {
  u64 nReste;
  return nDivise2Par1(~d, ~static_cast<u64>(0), d, &nReste);
}

// floor((2^192 - 1) / d) - 2^64 for the normalised two-limb divisor d = (d1,
// d0), d1's top bit set: the reciprocal that turns each quotient limb of a
// division by d into two multiplications (Moller and Granlund, "Improved
// division by invariant integers").
inline u64 nReciproque3Par2(u64 d1, u64 d0) {
  u64 v = nReciproque2Par1(d1);
  u64 p = d1 * v;
  p += d0;
  if (p < d0) {
    --v;
    if (p >= d1) {
      --v;
      p -= d1;
    }
    p -= d1;
  }
  const u128 t = static_cast<u128>(v) * d0;
  const u64 t1 = static_cast<u64>(t >> 64), t0 = static_cast<u64>(t);
  p += t1;
  if (p < t1) {
    --v;
    if (p > d1 || (p == d1 && t0 >= d0)) --v;
  }
  return v;
}

// (n2:n1:n0) / (d1:d0) with v = nReciproque3Par2(d1, d0): the quotient limb,
// the remainder in (*pr1:*pr0). REQUIRES: d1's top bit set, (n2:n1) <
// (d1:d0).
inline u64 nDivise3Par2(u64 n2, u64 n1, u64 n0, u64 d1, u64 d0, u64 v, u64* pr1, u64* pr0) {
  const u128 d = (static_cast<u128>(d1) << 64) | d0;
  u128 qq = static_cast<u128>(n2) * v + ((static_cast<u128>(n2) << 64) | n1);
  u64 q = static_cast<u64>(qq >> 64);
  const u64 q0 = static_cast<u64>(qq);
  const u64 r1 = n1 - d1 * q;
  u128 r = ((static_cast<u128>(r1) << 64) | n0) - d - static_cast<u128>(d0) * q;
  ++q;
  if (static_cast<u64>(r >> 64) >= q0) {
    --q;
    r += d;
  }
  if (r >= d) {
    ++q;
    r -= d;
  }
  *pr1 = static_cast<u64>(r >> 64);
  *pr0 = static_cast<u64>(r);
  return q;
}

// The number of significant limbs of x[0..n) (0 for zero).
inline int nLimbsSignificatifs(const u64* x, int n) {
  while (n > 0 && x[n - 1] == 0) n--;
  return n;
}

// q = u / v, r = u % v. u has nU limbs, v has nV significant limbs (its top
// one nonzero); q receives nU - nV + 1 limbs and r nV limbs. REQUIRES: 1 <=
// nV <= nU <= kLimbsMax.
inline void DiviseLimbs(const u64* u, int nU, const u64* v, int nV, u64* q, u64* r) {
  if (nV == 1) {
    u64 nReste = 0;
    for (int i = nU - 1; i >= 0; i--) q[i] = nDivise2Par1(nReste, u[i], v[0], &nReste);
    r[0] = nReste;
    return;
  }
  // Normalised copies: the divisor's top bit set, the dividend shifted alike
  // into one more limb.
  const int s = __builtin_clzll(v[nV - 1]);
  u64 vn[kLimbsMax], un[kLimbsMax + 1];
  for (int i = nV - 1; i > 0; i--) vn[i] = (v[i] << s) | (s != 0 ? v[i - 1] >> (64 - s) : 0);
  vn[0] = v[0] << s;
  un[nU] = s != 0 ? u[nU - 1] >> (64 - s) : 0;
  for (int i = nU - 1; i > 0; i--) un[i] = (u[i] << s) | (s != 0 ? u[i - 1] >> (64 - s) : 0);
  un[0] = u[0] << s;

  if (nV == 2) {
    // Two limbs: each quotient limb from the top three of the running
    // remainder by the divisor's reciprocal, without a division (the top two
    // are below the divisor: the shifted-out limb is below 2^s).
    const u64 d1 = vn[1], d0 = vn[0];
    const u64 v = nReciproque3Par2(d1, d0);
    u64 r1 = un[nU], r0 = un[nU - 1];
    int j = nU - 2;
    if (r1 == 0 && (r0 < d1 || (r0 == d1 && un[j] < d0))) {
      // The top three limbs below the divisor (a quotient a limb shorter,
      // the common case): that limb is 0 without a step.
      q[j] = 0;
      r1 = r0;
      r0 = un[j];
      j--;
    }
    for (; j >= 0; j--) q[j] = nDivise3Par2(r1, r0, un[j], d1, d0, v, &r1, &r0);
    r[0] = (r0 >> s) | (s != 0 ? r1 << (64 - s) : 0);
    r[1] = r1 >> s;
    return;
  }
  const u64 nHautV = vn[nV - 1], nSecondV = vn[nV - 2];
  for (int j = nU - nV; j >= 0; j--) {
    // The estimate: at most two too large once corrected by the second limb.
    u64 qEst, rEst;
    bool bResteLarge = false;  // rEst no longer fits a limb: the estimate stands
    if (un[j + nV] >= nHautV) {
      // Only equality is possible here; the quotient limb is then b - 1 or b - 2.
      qEst = ~static_cast<u64>(0);
      const u128 nR = static_cast<u128>(un[j + nV - 1]) + nHautV;
      rEst = static_cast<u64>(nR);
      bResteLarge = (nR >> 64) != 0;
    } else {
      qEst = nDivise2Par1(un[j + nV], un[j + nV - 1], nHautV, &rEst);
    }
    while (!bResteLarge &&
           static_cast<u128>(qEst) * nSecondV > ((static_cast<u128>(rEst) << 64) | un[j + nV - 2])) {
      qEst--;
      const u64 nAvant = rEst;
      rEst += nHautV;
      bResteLarge = rEst < nAvant;
    }
    // un[j .. j + nV] -= qEst * vn.
    u64 nRetenue = 0, nEmprunt = 0;
    for (int i = 0; i < nV; i++) {
      const u128 p = static_cast<u128>(qEst) * vn[i] + nRetenue;
      nRetenue = static_cast<u64>(p >> 64);
      const u64 x = un[i + j], nBas = static_cast<u64>(p);
      const u64 d1 = x - nBas;
      const u64 d2 = d1 - nEmprunt;
      nEmprunt = (x < nBas ? 1 : 0) + (d1 < nEmprunt ? 1 : 0);
      un[i + j] = d2;
    }
    const u64 x = un[j + nV];
    const u64 d1 = x - nRetenue;
    const u64 d2 = d1 - nEmprunt;
    const bool bNegatif = x < nRetenue || d1 < nEmprunt;
    un[j + nV] = d2;
    if (bNegatif) {
      // One too large: add the divisor back.
      qEst--;
      u64 c = 0;
      for (int i = 0; i < nV; i++) {
        const u128 t = static_cast<u128>(un[i + j]) + vn[i] + c;
        un[i + j] = static_cast<u64>(t);
        c = static_cast<u64>(t >> 64);
      }
      un[j + nV] += c;
    }
    q[j] = qEst;
  }
  for (int i = 0; i < nV; i++) r[i] = (un[i] >> s) | (s != 0 ? un[i + 1] << (64 - s) : 0);
}

}  // namespace vj
