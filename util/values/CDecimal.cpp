// The decimal's arithmetic. Mantissas are handled as 128-bit integers;
// products and keys as fixed multiword integers, dividends as 64-bit limbs
// (EntierLong.h), all on the stack. Scale changes round toward minus infinity; reductions of
// products and quotients truncate their magnitudes.
#include "util/values/CDecimal.h"

#include <cmath>
#include <cstring>

#include "util/strings/NumberText.h"
#include "util/values/EntierLong.h"
#include "util/values/FmtNum.h"

namespace vj {

namespace {

using T4 = TEntierLong<4>;
using T5 = TEntierLong<5>;
using T8 = TEntierLong<8>;

constexpr u128 kBitSigne128 = static_cast<u128>(1) << 127;

int __nBorne(int n) { return n < 0 ? 0 : (n > CDecimal::kPRECISION_MAX ? CDecimal::kPRECISION_MAX : n); }

u128 __nMagnitude(i128 v) { return v < 0 ? static_cast<u128>(0) - static_cast<u128>(v) : static_cast<u128>(v); }

i128 __nSigne(u128 nMagnitude, bool bNegatif) {
  return static_cast<i128>(bNegatif ? static_cast<u128>(0) - nMagnitude : nMagnitude);
}

// Bytes that hold v in two's complement: 0 for 0, 1 for -128 to 127 ...
int __nOctetsNecessaires(i128 v) {
  if (v == 0) return 0;
  const u128 u = static_cast<u128>(v < 0 ? ~v : v);
  int nBits = 0;
  for (u128 x = u; x != 0; x >>= 1) nBits++;
  return (nBits + 1 + 7) / 8;  // one bit more for the sign
}

// v * 10^n worked on the magnitude: 2 when a carry leaves the 128 bits or
// the top bit becomes set (the low bits are kept).
int __nMul10(i128& v, int n) {
  if (n <= 0) return 0;
  const bool bNegatif = v < 0;
  T4 x = T4::DepuisU128(__nMagnitude(v));
  const bool bDebordement = x.bMul10(n) || x.bNegatif();
  v = __nSigne(x.Bas128(), bNegatif);
  return bDebordement ? 2 : 0;
}

// v / 10^n rounded toward minus infinity: 1 when a nonzero digit is dropped.
int __nDiv10Plancher(i128& v, int n) {
  if (n <= 0 || v == 0) return 0;
  if (n > CDecimal::kPRECISION_MAX) {  // 10^n beyond 128 bits
    v = v < 0 ? -1 : 0;
    return 1;
  }
  const u128 nPuissance = CDecimal::mg_Puiss10_128[n];
  const u128 u = __nMagnitude(v);
  u128 q = u / nPuissance;
  const bool bReste = u % nPuissance != 0;
  if (v < 0 && bReste) q++;
  v = __nSigne(q, v < 0);
  return bReste ? 1 : 0;
}

// Changes the scale of a mantissa: up by multiplying, down by flooring.
int __nConvertit(i128& v, int nDe, int nVers) {
  if (nVers > nDe) return __nMul10(v, nVers - nDe);
  if (nVers < nDe) return __nDiv10Plancher(v, nDe - nVers);
  return 0;
}

// The digits to drop from a product or quotient of *pnScale decimals so that
// it fits 128 bits, keeping at most 38 decimals; *pnScale becomes the scale
// kept. n is the count of its significant bytes above the low 16, bBit127
// its bit 127. The table gives an upper bound of the digits to drop: when
// there are not that many decimals, all of them go (and only a result still
// beyond 128 bits is an overflow).
int __nChiffresARetirer(int n, bool bBit127, const unsigned char* pTable, int* pnScale) {
  const int k = n > 0 ? pTable[n] + 1 : (bBit127 ? 1 : 0);
  const int nScale = *pnScale;
  if (nScale - k < 0) {
    *pnScale = 0;
    return nScale;
  }
  if (nScale - k > CDecimal::kPRECISION_MAX) {
    *pnScale = CDecimal::kPRECISION_MAX;
    return nScale - CDecimal::kPRECISION_MAX;
  }
  *pnScale = nScale - k;
  return k;
}

// Brings a product of nScale digits back into 128 bits (the reduction of a
// 32-byte intermediate; nDiv reduces its 48-byte quotient alike): truncates
// the magnitude.
template <int N>
int __nReduit(TEntierLong<N>& x, int& nScale, const unsigned char* pTable) {
  const int nChiffres = __nChiffresARetirer(x.nOctetsSignificatifs(16), x.bBit(127), pTable, &nScale);
  int nFlags = x.bDiv10(nChiffres) ? 1 : 0;
  if (x.nOctetsSignificatifs(16) != 0 || x.bBit(127)) nFlags |= 2;
  return nFlags;
}

// Whether a sign-extended 160-bit sum fits 128 signed bits.
bool __bTient128(const T5& x) {
  const u32 nExtension = (x.a[3] & 0x80000000u) ? 0xFFFFFFFFu : 0u;
  return x.a[4] == nExtension;
}

// The key of the mantissa v at scale s: v * 10^(38 - s) over 256 bits,
// top bit inverted.
T8 __Cle(i128 v, int nScale, int* pnFlags) {
  T8 x = T8::DepuisU128(__nMagnitude(v));
  if (x.bMul10(CDecimal::kPRECISION_MAX - nScale) || x.bNegatif()) *pnFlags |= 2;
  if (v < 0) x.Negate();
  x.a[7] ^= 0x80000000u;
  return x;
}

// ---- Division ----------------------------------------------------------------------
//
// The quotient is |a| * 10^77 / |b| brought back to at most 38 digits by
// dropping d digits (the reduction of a 48-byte quotient). Flooring twice is
// flooring once: floor(floor(x / m) / n) = floor(x / (m * n)), and the two
// remainders are both zero exactly when x is a multiple of m * n. So the
// quotient is found in one long division, |a| * 10^(77 - d) / |b| on 64-bit
// limbs, once d is known; d depends only on the size of the 48-byte
// quotient, which a comparison gives without dividing.

constexpr int kPuissanceDividende = 77;  // 10^77 / |b| keeps 35 to 38 digits

// 10^0 to 10^77 as 256-bit integers (four 64-bit limbs).
struct STPuissances10_256 {
  u64 a[kPuissanceDividende + 1][4];
};
constexpr STPuissances10_256 Puissances10_256() {
  STPuissances10_256 t{};
  u64 x[4] = {1, 0, 0, 0};
  for (int n = 0; n <= kPuissanceDividende; n++) {
    for (int i = 0; i < 4; i++) t.a[n][i] = x[i];
    u128 nRetenue = 0;
    for (int i = 0; i < 4; i++) {
      nRetenue += static_cast<u128>(x[i]) * 10;
      x[i] = static_cast<u64>(nRetenue);
      nRetenue >>= 64;
    }
  }
  return t;
}
constexpr STPuissances10_256 kPuissances10_256 = Puissances10_256();

// m * 10^n into six limbs. REQUIRES: 0 <= n <= 77 (the product fits: m <
// 2^128, 10^77 < 2^256).
void __MultiplieParPuissance10(u128 m, int n, u64 p[6]) {
  const u64 mm[2] = {static_cast<u64>(m), static_cast<u64>(m >> 64)};
  const u64* t = kPuissances10_256.a[n];
  if (n <= 38) {
    // 10^n in two limbs (10^38 < 2^127): four products.
    const u128 x00 = static_cast<u128>(mm[0]) * t[0], x01 = static_cast<u128>(mm[0]) * t[1];
    const u128 x10 = static_cast<u128>(mm[1]) * t[0], x11 = static_cast<u128>(mm[1]) * t[1];
    p[0] = static_cast<u64>(x00);
    const u128 c1 = (x00 >> 64) + static_cast<u64>(x01) + static_cast<u64>(x10);
    p[1] = static_cast<u64>(c1);
    const u128 c2 = (c1 >> 64) + (x01 >> 64) + (x10 >> 64) + static_cast<u64>(x11);
    p[2] = static_cast<u64>(c2);
    p[3] = static_cast<u64>((c2 >> 64) + (x11 >> 64));
    p[4] = p[5] = 0;
    return;
  }
  for (int i = 0; i < 6; i++) p[i] = 0;
  for (int i = 0; i < 2; i++) {
    u64 nRetenue = 0;
    for (int j = 0; j < 4; j++) {
      const u128 x = static_cast<u128>(mm[i]) * t[j] + p[i + j] + nRetenue;
      p[i + j] = static_cast<u64>(x);
      nRetenue = static_cast<u64>(x >> 64);
    }
    p[i + 4] = nRetenue;
  }
}

int __nBits(const u64* x, int n) {
  n = nLimbsSignificatifs(x, n);
  return n == 0 ? 0 : 64 * n - __builtin_clzll(x[n - 1]);
}

// The bit length of floor(x / d) for x of six limbs and 0 < d <= x: with s
// the difference of their bit lengths, the quotient has s + 1 bits when x >=
// d * 2^s, else s.
int __nBitsQuotient(const u64 x[6], u128 d) {
  const u64 dd[2] = {static_cast<u64>(d), static_cast<u64>(d >> 64)};
  const int s = __nBits(x, 6) - __nBits(dd, 2);
  u64 y[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // d << s
  const int nLimbs = s / 64, nDecalage = s % 64;
  for (int i = 0; i < 2; i++) {
    y[i + nLimbs] |= dd[i] << nDecalage;
    if (nDecalage != 0) y[i + nLimbs + 1] |= dd[i] >> (64 - nDecalage);
  }
  bool bPlusGrand = true;  // x >= y
  for (int i = 7; i >= 0; i--) {
    const u64 xi = i < 6 ? x[i] : 0;
    if (xi != y[i]) {
      bPlusGrand = xi > y[i];
      break;
    }
  }
  return bPlusGrand ? s + 1 : s;
}

int __nBits128(u128 u) {
  const u64 nHaut = static_cast<u64>(u >> 64);
  return nHaut != 0 ? 128 - __builtin_clzll(nHaut) : (u == 0 ? 0 : 64 - __builtin_clzll(static_cast<u64>(u)));
}

// The top 64 bits of u (its bit length n > 0) and the power of two they
// stand for: u is in [h * 2^e, (h + 1) * 2^e).
u64 __nHaut64(u128 u, int n, int* pe) {
  *pe = n - 64;
  return n >= 64 ? static_cast<u64>(u >> (n - 64)) : static_cast<u64>(u) << (64 - n);
}

// Whether |a| * 10^77 >= |b| * 2^c, from the top 64 bits of each factor: 1
// or 0 where their bounds settle it, -1 where they do not (a near tie).
int __nProduitAuMoins(u128 nA, int nBitsA, u128 nB, int nBitsB, int c) {
  int ea = 0, eb = 0;
  const u64 ha = __nHaut64(nA, nBitsA, &ea), hb = __nHaut64(nB, nBitsB, &eb);
  const u64 hp = kPuissances10_256.a[kPuissanceDividende][3];  // 10^77 in [hp * 2^192, (hp + 1) * 2^192)
  // In units of 2^(ea + 192): the product in [ha * hp, (ha + 1) * (hp + 1)),
  // |b| * 2^c in [hb * 2^d, (hb + 1) * 2^d).
  const int d = eb + c - ea - 192;
  if (d < 0 || d > 64 || (d == 64 && hb == ~static_cast<u64>(0))) return -1;
  const u128 nProduitMin = static_cast<u128>(ha) * hp;
  const u128 nProduitMax = static_cast<u128>(ha) * (hp + 1) + (hp + 1);
  const u128 nAutreMin = static_cast<u128>(hb) << d;
  const u128 nAutreMax = (static_cast<u128>(hb) + 1) << d;
  if (nProduitMin >= nAutreMax) return 1;
  if (nProduitMax <= nAutreMin) return 0;
  return -1;
}

// What the division takes of the bit length of floor(|a| * 10^77 / |b|):
// its byte count and whether it is exactly 128 bits. From the operands'
// lengths alone, the quotient has one of three lengths L, L + 1, L + 2 (the
// product has the lengths' sum or one less, the quotient the difference
// with the divisor's or one more); when the three give the same byte count
// and none of them is 128, any of them serves; where a byte boundary lies
// among them, the operands' top bits tell on which side; only otherwise is
// the product made and the quotient's length found exactly.
int __nBitsQuotientDivision(u128 nA, u128 nB) {
  constexpr int kBitsPuissance = 256;  // 2^255 < 10^77 < 2^256
  const int nBitsA = __nBits128(nA), nBitsB = __nBits128(nB);
  const int L = nBitsA + kBitsPuissance - 1 - nBitsB;
  if (L > 128 || L + 2 < 128) {
    if ((L + 7) / 8 == (L + 9) / 8) return L;
    // One byte boundary among the three, after c bits: the quotient has more
    // than c bits exactly when it is at least 2^c, which the operands' top
    // bits settle but for near ties.
    const int c = L % 8 == 0 ? L : L + 1;
    const int e = __nProduitAuMoins(nA, nBitsA, nB, nBitsB, c);
    if (e >= 0) return e != 0 ? c + 1 : c;
  }
  u64 x[6];
  __MultiplieParPuissance10(nA, kPuissanceDividende, x);
  return __nBitsQuotient(x, nB);
}

}  // namespace

// ---- construction and plain access --------------------------------------------

CDecimal::CDecimal(int nPrecision, int nScale) : m_anMantisse{0, 0, 0, 0} {
  m_nScale = __nBorne(nScale);
  m_nPrecision = __nBorne(nPrecision);
  if (m_nPrecision < m_nScale) m_nPrecision = m_nScale;
}

CDecimal::CDecimal(const CDecimal& o) : IDecimal() { *this = o; }

CDecimal& CDecimal::operator=(const CDecimal& o) {
  m_nScale = o.m_nScale;
  m_nPrecision = o.m_nPrecision < o.m_nScale ? o.m_nScale : o.m_nPrecision;
  std::memcpy(m_anMantisse, o.m_anMantisse, sizeof m_anMantisse);
  return *this;
}

u128 CDecimal::__nBrut() const {
  u128 v;
  std::memcpy(&v, m_anMantisse, sizeof v);
  return v;
}

i128 CDecimal::__nMantisse() const { return static_cast<i128>(__nBrut()); }

void CDecimal::__SetMantisse(i128 v) { std::memcpy(m_anMantisse, &v, sizeof m_anMantisse); }

void CDecimal::__SetZeroSansPrecision() {
  m_nPrecision = 0;
  m_nScale = 0;
  __SetMantisse(0);
}

bool CDecimal::__bTient(int nPrecision) const {
  return nPrecision == 0 || __nOctetsNecessaires(__nMantisse()) <= mg_PToN[nPrecision];
}

bool CDecimal::__bIsZero(const void* pMantisse) {
  static const u8 kZero[kTAILLE_MANTISSE] = {};
  return std::memcmp(pMantisse, kZero, kTAILLE_MANTISSE) == 0;
}

void CDecimal::SetUtileData(int nPrecision, int nScale, const void* p) {
  if (nPrecision == 0) {
    SetPSB(p);
    return;
  }
  m_nScale = __nBorne(nScale);
  m_nPrecision = __nBorne(nPrecision);
  if (m_nPrecision < m_nScale) m_nPrecision = m_nScale;
  const int n = mg_PToN[m_nPrecision];
  u8 ab[kTAILLE_MANTISSE];
  std::memcpy(ab, p, n);
  const u8 nExtension = (n > 0 && (ab[n - 1] & 0x80)) ? 0xFF : 0x00;
  std::memset(ab + n, nExtension, kTAILLE_MANTISSE - n);
  std::memcpy(m_anMantisse, ab, kTAILLE_MANTISSE);
}

void CDecimal::CopyMinData(void* p) { std::memcpy(p, m_anMantisse, mg_PToN[m_nPrecision]); }

void CDecimal::CopyFullData(void* p) { std::memcpy(p, m_anMantisse, kTAILLE_MANTISSE); }

void CDecimal::GetPSB(void* p) {
  u8* pb = static_cast<u8*>(p);
  pb[0] = static_cast<u8>(m_nPrecision);
  pb[1] = static_cast<u8>(m_nScale);
  std::memcpy(pb + 2, m_anMantisse, kTAILLE_MANTISSE);
}

void CDecimal::SetPSB(const void* p) {
  const u8* pb = static_cast<const u8*>(p);
  // The bytes come from stored values: out-of-range counts are brought back.
  m_nScale = __nBorne(pb[1]);
  m_nPrecision = __nBorne(pb[0] > pb[1] ? pb[0] : pb[1]);
  std::memcpy(m_anMantisse, pb + 2, kTAILLE_MANTISSE);
}

int CDecimal::nToMemory(void* p, int nPrecision, int nScale) {
  if (nPrecision == 0) {
    GetPSB(p);
    return 0;
  }
  const int nFlags = nCastTo(nPrecision, nScale);
  CopyMinData(p);
  return nFlags;
}

void CDecimal::FromMemory(const void* p, int nPrecision, int nScale) {
  if (nPrecision != 0)
    SetUtileData(nPrecision, nScale, p);
  else
    SetPSB(p);
}

void CDecimal::Set(const IDecimal* pi) {
  if (pi == nullptr) return;
  *this = *static_cast<const CDecimal*>(pi);  // every IDecimal is a CDecimal
}

int CDecimal::nSetDecimal(const CDecimal* pcl) {
  const int nPrecision = m_nPrecision;
  const int nScale = m_nScale;
  *this = *pcl;
  return nCastTo(nPrecision, nScale);
}

int CDecimal::s_nGetPrecisionMaxDansNOctet(int n) { return mg_NToP_Signe[n < 0 ? 0 : (n > 16 ? 16 : n)]; }

int CDecimal::s_nGetPrecisionMinPourNOctet(int n) { return s_nGetPrecisionMaxDansNOctet(n) + 1; }

// ---- precision and scale --------------------------------------------------------

int CDecimal::nCastTo(int nPrecision, int nScale) {
  nScale = __nBorne(nScale);
  nPrecision = __nBorne(nPrecision);
  i128 v = __nMantisse();
  int nFlags = __nConvertit(v, m_nScale, nScale);
  __SetMantisse(v);
  m_nScale = nScale;
  m_nPrecision = nPrecision < nScale ? nScale : nPrecision;
  if (!__bTient(m_nPrecision)) nFlags |= 2;
  return nFlags;
}

int CDecimal::nCastScale(int nScale) {
  nScale = __nBorne(nScale);
  i128 v = __nMantisse();
  const int nFlags = __nConvertit(v, m_nScale, nScale);
  __SetMantisse(v);
  m_nScale = nScale;
  if (m_nPrecision < nScale) m_nPrecision = nScale;
  return nFlags;
}

int CDecimal::nCastPrecision(int nPrecision) {
  nPrecision = __nBorne(nPrecision);
  m_nPrecision = nPrecision < m_nScale ? m_nScale : nPrecision;
  return __bTient(m_nPrecision) ? 0 : 2;
}

int CDecimal::nCastFitPrecision() {
  int nPrecision = s_nGetPrecisionMinPourNOctet(__nOctetsNecessaires(__nMantisse()));
  if (nPrecision > kPRECISION_MAX) nPrecision = kPRECISION_MAX;
  m_nPrecision = nPrecision < m_nScale ? m_nScale : nPrecision;
  return 0;
}

// ---- from other types -----------------------------------------------------------

namespace {

// magnitude * 10^scale with the sign put back.
int __nEntierEchelle(u128 nMagnitude, bool bNegatif, int nScale, i128* pv) {
  T4 x = T4::DepuisU128(nMagnitude);
  const bool bDebordement = x.bMul10(nScale) || x.bNegatif();
  *pv = __nSigne(x.Bas128(), bNegatif);
  return bDebordement ? 2 : 0;
}

}  // namespace

int CDecimal::nSetI4(int n) { return nSetI8(n); }
int CDecimal::nSetUI4(unsigned int n) { return nSetUI8(n); }

int CDecimal::nSetI8(long long n) {
  i128 v;
  const int nFlags = __nEntierEchelle(__nMagnitude(n), n < 0, m_nScale, &v);
  __SetMantisse(v);
  return nFlags;
}

int CDecimal::nSetUI8(unsigned long long n) {
  i128 v;
  const int nFlags = __nEntierEchelle(n, false, m_nScale, &v);
  __SetMantisse(v);
  return nFlags;
}

int CDecimal::nSetAndCastI4(int n) { return nSetAndCastI8(n); }
int CDecimal::nSetAndCastUI4(unsigned int n) { return nSetAndCastUI8(n); }

int CDecimal::nSetAndCastI8(long long n) {
  m_nPrecision = kPRECISION_MAX;
  m_nScale = 0;
  const int nFlags = nSetI8(n);
  return nFlags | nCastFitPrecision();
}

int CDecimal::nSetAndCastUI8(unsigned long long n) {
  m_nPrecision = kPRECISION_MAX;
  m_nScale = 0;
  const int nFlags = nSetUI8(n);
  return nFlags | nCastFitPrecision();
}

int CDecimal::nSetMoney(const void* pMonetaire) {
  u8 ab[kTAILLE_MANTISSE];
  std::memcpy(ab, pMonetaire, kTAILLE_MONETAIRE);
  std::memset(ab + kTAILLE_MONETAIRE, (ab[kTAILLE_MONETAIRE - 1] & 0x80) ? 0xFF : 0x00,
              kTAILLE_MANTISSE - kTAILLE_MONETAIRE);
  i128 v;
  std::memcpy(&v, ab, sizeof v);
  const int nFlags = __nConvertit(v, 6, m_nScale);
  __SetMantisse(v);
  return nFlags;
}

int CDecimal::nSetAndCastMoney(const void* pMonetaire) {
  SetUtileData(23, 6, pMonetaire);
  return 0;
}

template <typename T>
int CDecimal::nSetChaineDec(const T* psz) {
  __SetZeroSansPrecision();
  if (psz == nullptr) return 0;
  auto bChiffre = [](T c) { return c >= static_cast<T>('0') && c <= static_cast<T>('9'); };
  auto bBlanc = [](T c) { return c == static_cast<T>(' '); };
  const T* p = psz;
  while (bBlanc(*p)) p++;
  bool bMoins = false;
  if (*p == static_cast<T>('+')) {
    p++;
  } else if (*p == static_cast<T>('-')) {
    bMoins = true;
    p++;
  }
  while (bBlanc(*p)) p++;

  // Significant digits accumulate over 256 bits, so that digits standing
  // beyond 38 decimals can still be dropped exactly; past 75 digits the
  // further ones only shift the value (nSautes), which by then overflows
  // anyway or loses them as decimals.
  T8 x = T8::Zero();
  int nFlags = 0;
  long long nChiffres = 0;
  long long nFraction = 0;
  long long nSautes = 0;
  bool bSautNonNul = false;
  static const T8 kLimite = [] {
    T8 l = T8::DepuisU128(1);
    l.bMul10(75);
    return l;
  }();
  auto Ajoute = [&](T c) {
    const u32 nChiffre = static_cast<u32>(c - static_cast<T>('0'));
    nChiffres++;
    if (x.nCompare(kLimite) < 0) {
      x.nMulU32(10);
      x.nAjouteU32(nChiffre);
    } else {
      nSautes++;
      if (nChiffre != 0) bSautNonNul = true;
    }
  };
  for (; bChiffre(*p); p++) Ajoute(*p);
  if (*p == static_cast<T>(',') || *p == static_cast<T>('.')) {
    p++;  // a separator without a digit after it is skipped
    for (; bChiffre(*p); p++) {
      Ajoute(*p);
      nFraction++;
    }
  }
  while (bBlanc(*p)) p++;
  long long nExposant = 0;
  if (*p == static_cast<T>('D') || *p == static_cast<T>('E') || *p == static_cast<T>('d') ||
      *p == static_cast<T>('e')) {
    p++;
    while (bBlanc(*p)) p++;
    bool bExposantNegatif = false;
    if (*p == static_cast<T>('+')) {
      p++;
    } else if (*p == static_cast<T>('-')) {
      bExposantNegatif = true;
      p++;
    }
    while (bBlanc(*p)) p++;
    constexpr long long kExposantMax = 1000000000;  // far beyond any effect
    for (; bChiffre(*p); p++) {
      nExposant = nExposant * 10 + (*p - static_cast<T>('0'));
      if (nExposant > kExposantMax) nExposant = kExposantMax;
    }
    if (bExposantNegatif) nExposant = -nExposant;
  }

  // Precision and scale follow from the counts alone.
  long long nScale;
  long long nPrecision;
  if (nExposant > nFraction) {
    nScale = 0;
    nPrecision = nChiffres + nExposant - nFraction;
  } else {
    nScale = nFraction - nExposant;
    nPrecision = nChiffres;
  }
  if (nScale > kPRECISION_MAX) nScale = kPRECISION_MAX;  // extra decimals are dropped
  if (nPrecision > kPRECISION_MAX) nPrecision = kPRECISION_MAX;
  if (nPrecision < nScale) nPrecision = nScale;

  // The digits stand at scale nFraction - nExposant - nSautes: bring them to
  // the scale kept.
  if (bSautNonNul) nFlags |= 1;
  const long long nEcart = nFraction - nExposant - nSautes - nScale;
  constexpr long long kEcartMax = 400;  // 10^n for n >= 256 is 0 modulo 2^256
  if (nEcart > 0) {
    if (x.bDiv10(static_cast<int>(nEcart > kEcartMax ? kEcartMax : nEcart))) nFlags |= 1;
  } else if (nEcart < 0) {
    if (-nEcart >= kEcartMax) {
      if (!x.bEstZero()) nFlags |= 2;
      x = T8::Zero();
    } else if (x.bMul10(static_cast<int>(-nEcart))) {
      nFlags |= 2;
    }
  }
  if (x.nOctetsSignificatifs(16) != 0 || x.bBit(127)) nFlags |= 2;  // beyond 128 signed bits
  m_nScale = static_cast<int>(nScale);
  m_nPrecision = static_cast<int>(nPrecision);
  u128 u = x.Bas128();
  if (bMoins) u = static_cast<u128>(0) - u;
  __SetMantisse(static_cast<i128>(u));
  return nFlags;
}

template int CDecimal::nSetChaineDec<char>(const char* psz);
template int CDecimal::nSetChaineDec<wchar_t>(const wchar_t* psz);

int CDecimal::nSetChaineHex(const wchar_t* psz) {
  if (psz == nullptr) {
    __SetMantisse(0);
    return 0;
  }
  while (*psz == L' ') psz++;
  auto nChiffre = [](wchar_t c) -> int {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
  };
  long nLong = 0;
  for (; psz[nLong] != 0; nLong++)
    if (nChiffre(psz[nLong]) < 0) return 4;
  int nFlags = 0;
  const wchar_t* pDebut = psz;
  if (nLong > 2 * kTAILLE_MANTISSE) {
    nFlags = 2;
    pDebut = psz + nLong - 2 * kTAILLE_MANTISSE;
    nLong = 2 * kTAILLE_MANTISSE;
  }
  u8 ab[kTAILLE_MANTISSE] = {};
  int nOctet = 0;
  for (long i = nLong - 1; i >= 0; i -= 2, nOctet++) {
    int nValeur = nChiffre(pDebut[i]);
    if (i > 0) nValeur |= nChiffre(pDebut[i - 1]) << 4;
    ab[nOctet] = static_cast<u8>(nValeur);
  }
  std::memcpy(m_anMantisse, ab, kTAILLE_MANTISSE);
  return nFlags;
}

int CDecimal::nSetAndCastR8(double d) {
  if (!std::isfinite(d)) {
    __SetZeroSansPrecision();
    return std::isnan(d) ? 4 : 2;
  }
  wchar_t sz[64];
  _wgcvt(d, 15, sz);
  return nSetChaineDec(sz);
}

int CDecimal::nSetAndCastR4(float f) {
  if (!std::isfinite(f)) {
    __SetZeroSansPrecision();
    return std::isnan(f) ? 4 : 2;
  }
  wchar_t sz[kTAILLE_FMTNUM];
  _wgcvt(static_cast<double>(f), 7, sz);
  FmtNum(sz, -1, -1, 6, 0, 1, 1);
  return nSetChaineDec(sz);
}

// ---- to other types -------------------------------------------------------------

namespace {

// |v| / 10^scale truncated; *pbReste when digits were dropped.
u128 __nPartieEntiere(i128 v, int nScale, bool* pbReste) {
  const u128 u = __nMagnitude(v);
  const u128 nPuissance = CDecimal::mg_Puiss10_128[nScale];
  *pbReste = u % nPuissance != 0;
  return u / nPuissance;
}

}  // namespace

int CDecimal::nGetI4(int* pn) const {
  long long n;
  bool bReste;
  const i128 v = __nMantisse();
  u128 u = __nPartieEntiere(v, m_nScale, &bReste);
  int nFlags = bReste ? 1 : 0;
  if (u >> 31) {
    nFlags |= 2;
    u &= 0x7FFFFFFF;
  }
  n = static_cast<long long>(u);
  *pn = static_cast<int>(v < 0 ? -n : n);
  return nFlags;
}

int CDecimal::nGetI8(long long* pn) const {
  bool bReste;
  const i128 v = __nMantisse();
  u128 u = __nPartieEntiere(v, m_nScale, &bReste);
  int nFlags = bReste ? 1 : 0;
  if (u >> 63) {
    nFlags |= 2;
    u &= 0x7FFFFFFFFFFFFFFFull;
  }
  const long long n = static_cast<long long>(u);
  *pn = v < 0 ? -n : n;
  return nFlags;
}

int CDecimal::nGetUI4(unsigned int* pn) const {
  if (bNegatif()) return 4;
  bool bReste;
  const u128 u = __nPartieEntiere(__nMantisse(), m_nScale, &bReste);
  *pn = static_cast<unsigned int>(u);
  return (bReste ? 1 : 0) | ((u >> 32) ? 2 : 0);
}

int CDecimal::nGetUI8(unsigned long long* pn) const {
  if (bNegatif()) return 4;
  bool bReste;
  const u128 u = __nPartieEntiere(__nMantisse(), m_nScale, &bReste);
  *pn = static_cast<unsigned long long>(u);
  return (bReste ? 1 : 0) | ((u >> 64) ? 2 : 0);
}

int CDecimal::nGetR8(double* pd) const {
  const i128 v = __nMantisse();
  const T4 x = T4::DepuisU128(__nMagnitude(v));
  double d = 0;
  for (int i = 3; i >= 0; i--) d = d * 4294967296.0 + x.a[i];
  int nScale = m_nScale;
  for (; nScale > 8; nScale -= 9) d /= 1e9;
  d /= mg_Puiss10[nScale];
  *pd = v < 0 ? -d : d;
  return 1;
}

int CDecimal::nGetR4(float* pf) const {
  double d;
  nGetR8(&d);
  *pf = static_cast<float>(d);
  return 1;
}

int CDecimal::nGetMoney(void* pMonetaire) const {
  i128 v = __nMantisse();
  int nFlags = __nConvertit(v, m_nScale, 6);
  u8 ab[kTAILLE_MANTISSE];
  std::memcpy(ab, &v, sizeof ab);
  std::memcpy(pMonetaire, ab, kTAILLE_MONETAIRE);
  const u8 nExtension = (ab[kTAILLE_MONETAIRE - 1] & 0x80) ? 0xFF : 0x00;
  for (int i = kTAILLE_MONETAIRE; i < kTAILLE_MANTISSE; i++)
    if (ab[i] != nExtension) nFlags |= 2;
  return nFlags;
}

int CDecimal::nGetDotNetDecimal(int& nBas, int& nMilieu, int& nHaut, signed char& bNeg, unsigned char& nScale) {
  const i128 v = __nMantisse();
  const T4 x = T4::DepuisU128(__nMagnitude(v));
  nBas = static_cast<int>(x.a[0]);
  nMilieu = static_cast<int>(x.a[1]);
  nHaut = static_cast<int>(x.a[2]);
  bNeg = v < 0 ? 1 : 0;
  nScale = static_cast<unsigned char>(m_nScale);
  return x.a[3] != 0 ? 2 : 0;
}

// ---- arithmetic -----------------------------------------------------------------

int CDecimal::nGetMaxScale(const CDecimal* pclAutre) const {
  const int n = __nOctetsNecessaires(__nMantisse());
  int m = m_nScale + 37 - mg_NToP_Signe[n];
  if (m < m_nScale) m = m_nScale;
  return pclAutre->m_nScale > m ? m : pclAutre->m_nScale - 1;
}

namespace {

// a + b or a - b: both aligned to the larger scale (or, when that overflows,
// to the largest common scale nGetMaxScale gives); a 129-bit result drops
// its last digit while a scale remains.
int __nAjouteOuSoustrait(const CDecimal* pclA, const CDecimal* pclB, CDecimal* pclResultat, bool bSoustrait,
                         i128 mA, i128 mB) {
  const bool bAEstH = pclA->nScale() > pclB->nScale();  // H: the larger scale, b when equal
  const CDecimal* pclH = bAEstH ? pclA : pclB;
  const CDecimal* pclL = bAEstH ? pclB : pclA;
  i128 mH = bAEstH ? mA : mB;
  i128 mL = bAEstH ? mB : mA;
  int nFlags = 0;
  int nScale = pclH->nScale();
  i128 mLAligne = mL;
  if (__nConvertit(mLAligne, pclL->nScale(), nScale) & 2) {
    nScale = pclL->nGetMaxScale(pclH);
    mLAligne = mL;
    nFlags |= __nConvertit(mLAligne, pclL->nScale(), nScale);
    nFlags |= __nConvertit(mH, pclH->nScale(), nScale);
  }
  T5 x = T5::SigneEtendu(bAEstH ? mH : mLAligne);
  const T5 y = T5::SigneEtendu(bAEstH ? mLAligne : mH);
  if (bSoustrait)
    x.nSoustrait(y);
  else
    x.nAjoute(y);
  if (!__bTient128(x)) {
    if (nScale >= 1) {
      const bool bNegatif = x.bNegatif();
      if (bNegatif) x.Negate();
      const u32 nChiffre = x.nDivU32(10);
      if (bNegatif) {
        if (nChiffre != 0) x.nAjouteU32(1);  // floor
        x.Negate();
      }
      nScale--;
      if (nChiffre != 0) nFlags |= 1;
    } else {
      nFlags |= 2;
    }
  }
  const i128 v = static_cast<i128>(x.Bas128());
  pclResultat->SetUtileData(CDecimal::kPRECISION_MAX, nScale, &v);
  return nFlags;
}

}  // namespace

int CDecimal::nAdd(const CDecimal* pclA, const CDecimal* pclB, CDecimal* pclResultat) {
  return __nAjouteOuSoustrait(pclA, pclB, pclResultat, false, pclA->__nMantisse(), pclB->__nMantisse());
}

int CDecimal::nSub(const CDecimal* pclA, const CDecimal* pclB, CDecimal* pclResultat) {
  return __nAjouteOuSoustrait(pclA, pclB, pclResultat, true, pclA->__nMantisse(), pclB->__nMantisse());
}

int CDecimal::nMul(const CDecimal* pclA, const CDecimal* pclB, CDecimal* pclResultat) {
  const i128 a = pclA->__nMantisse();
  const i128 b = pclB->__nMantisse();
  if (a == 0 || b == 0) {
    pclResultat->__SetZeroSansPrecision();
    return 0;
  }
  T8 x = Multiplie(T4::DepuisU128(__nMagnitude(a)), T4::DepuisU128(__nMagnitude(b)));
  int nScale = pclA->m_nScale + pclB->m_nScale;
  const int nFlags = __nReduit(x, nScale, mg_NToP_NonSigne_32);
  const i128 v = __nSigne(x.Bas128(), (a < 0) != (b < 0));
  pclResultat->SetUtileData(kPRECISION_MAX, nScale, &v);
  return nFlags;
}

int CDecimal::nDiv(const CDecimal* pclA, const CDecimal* pclB, CDecimal* pclResultat) {
  const i128 a = pclA->__nMantisse();
  const i128 b = pclB->__nMantisse();
  if (b == 0) return 4;
  if (a == 0) {
    pclResultat->__SetZeroSansPrecision();
    return 0;
  }
  const u128 nA = __nMagnitude(a), nB = __nMagnitude(b);
  // The size of the 48-byte quotient |a| * 10^77 / |b| chooses the digits to
  // drop, as the reduction of a product does (__nReduit): its significant
  // bytes above the low 16, or its bit 127 when it fits them.
  const int nBits = __nBitsQuotientDivision(nA, nB);
  const int nOctets = (nBits + 7) / 8;
  int nScale = pclA->m_nScale + kPuissanceDividende - pclB->m_nScale;
  const int nChiffres =
      __nChiffresARetirer(nOctets > 16 ? nOctets - 16 : 0, nBits == 128, mg_NToP_NonSigne_48, &nScale);

  // floor(|a| * 10^77 / (|b| * 10^nChiffres)) in one division; 1 when it
  // leaves a remainder.
  int nFlags = 0;
  u64 q[6] = {0, 0, 0, 0, 0, 0};
  if (nChiffres <= kPuissanceDividende) {
    u64 y[6], r[2];
    __MultiplieParPuissance10(nA, kPuissanceDividende - nChiffres, y);
    const u64 d[2] = {static_cast<u64>(nB), static_cast<u64>(nB >> 64)};
    const int nD = nLimbsSignificatifs(d, 2);
    const int nY = nLimbsSignificatifs(y, 6);
    if (nY >= nD) {
      DiviseLimbs(y, nY, d, nD, q, r);
      if (r[0] != 0 || (nD == 2 && r[1] != 0)) nFlags |= 1;
    } else if (nY != 0) {
      nFlags |= 1;  // below the divisor: quotient 0, remainder the dividend
    }
  } else {
    // More than 77 digits to drop: |a| / 10^(nChiffres - 77), then / |b|.
    const u128 nP = mg_Puiss10_128[nChiffres - kPuissanceDividende];
    const u128 t = nA / nP;
    if (nA % nP != 0 || t % nB != 0) nFlags |= 1;
    const u128 nQ = t / nB;
    q[0] = static_cast<u64>(nQ);
    q[1] = static_cast<u64>(nQ >> 64);
  }
  // Still beyond 128 signed bits: overflow, the low bits kept.
  if (q[2] != 0 || q[3] != 0 || q[4] != 0 || q[5] != 0 || (q[1] >> 63) != 0) nFlags |= 2;
  const u128 nQ = (static_cast<u128>(q[1]) << 64) | q[0];
  const i128 v = __nSigne(nQ, (a < 0) != (b < 0));
  pclResultat->SetUtileData(kPRECISION_MAX, nScale, &v);
  return nFlags;
}

int CDecimal::nMod(const CDecimal* pclA, const CDecimal* pclB, CDecimal* pclResultat) {
  const i128 a = pclA->__nMantisse();
  const i128 b = pclB->__nMantisse();
  if (b == 0) return 4;
  if (a == 0) {
    pclResultat->__SetZeroSansPrecision();
    return 0;
  }
  int nFlags = 0;
  T8 nA = T8::DepuisU128(__nMagnitude(a));
  if (nA.bDiv10(pclA->m_nScale)) nFlags |= 1;
  T4 nB = T4::DepuisU128(__nMagnitude(b));
  if (nB.bDiv10(pclB->m_nScale)) nFlags |= 1;
  // Both integer parts fit 128 bits.
  u128 nReste = nA.Bas128();
  if (!nB.bEstZero()) nReste %= nB.Bas128();
  const i128 v = __nSigne(nReste, a < 0);
  pclResultat->SetUtileData(kPRECISION_MAX, 0, &v);
  return nFlags;
}

int CDecimal::nIncrement() {
  const i128 v = __nMantisse();
  const u128 nUnite = mg_Puiss10_128[m_nScale];
  if (v < 0) {  // never overflows
    __SetMantisse(static_cast<i128>(static_cast<u128>(v) + nUnite));
    return 0;
  }
  u128 u = static_cast<u128>(v) + nUnite;  // below 2^128: both below 2^127
  if ((u & kBitSigne128) == 0) {
    __SetMantisse(static_cast<i128>(u));
    return 0;
  }
  if (m_nScale == 0) {
    __SetMantisse(static_cast<i128>(u));
    return 2;
  }
  const bool bChiffre = u % 10 != 0;
  u /= 10;
  m_nScale--;
  if (m_nPrecision < m_nScale) m_nPrecision = m_nScale;
  __SetMantisse(static_cast<i128>(u));
  return bChiffre ? 1 : 0;
}

int CDecimal::nDecrement() {
  nSetOpposite();
  const int nFlags = nIncrement();
  nSetOpposite();
  return nFlags;
}

int CDecimal::nSetOpposite() {
  __SetMantisse(static_cast<i128>(static_cast<u128>(0) - __nBrut()));
  return 0;
}

int CDecimal::nSetAbs() {
  if (bNegatif()) nSetOpposite();
  return 0;
}

int CDecimal::nMul2(unsigned char n) {
  const i128 v = __nMantisse();
  if (n >= 128) {
    __SetMantisse(0);
    return v != 0 ? 2 : 0;
  }
  const i128 r = static_cast<i128>(static_cast<u128>(v) << n);
  __SetMantisse(r);
  return (r >> n) != v ? 2 : 0;
}

int CDecimal::nDiv2(unsigned char n) {
  const i128 v = __nMantisse();
  if (n >= 128) {
    __SetMantisse(0);
    return v != 0 ? 1 : 0;
  }
  const bool bPerdu = n > 0 && (static_cast<u128>(v) & ((static_cast<u128>(1) << n) - 1)) != 0;
  __SetMantisse(v >> n);  // arithmetic: floor
  return bPerdu ? 1 : 0;
}

int CDecimal::nMul10(unsigned char n) {
  i128 v = __nMantisse();
  const int nFlags = __nMul10(v, n);
  __SetMantisse(v);
  return nFlags;
}

int CDecimal::nDiv10(unsigned char n) {
  i128 v = __nMantisse();
  const int nFlags = __nDiv10Plancher(v, n);
  __SetMantisse(v);
  return nFlags;
}

int CDecimal::nAddUInt32(unsigned int n) {
  const i128 v = __nMantisse();
  const i128 r = static_cast<i128>(static_cast<u128>(v) + n);
  __SetMantisse(r);
  return (v >= 0 && r < 0) ? 2 : 0;
}

// ---- rounding -------------------------------------------------------------------

namespace {

// Removes scale - digits digits from a magnitude by the mode's rule.
int __nArronditMagnitude(u128& u, bool bNegatif, int& nScale, int nChiffres, int eMode) {
  if (nChiffres < 0 || nScale <= nChiffres) return 0;
  const int k = nScale - nChiffres;
  T4 x = T4::DepuisU128(u);
  bool bReste;
  if (eMode == IDecimal::TA_PROCHE) {
    bReste = x.bDiv10(k - 1);
    const u32 nDernier = x.nDivU32(10);
    if (nDernier != 0) bReste = true;
    if (nDernier >= 5) x.nAjouteU32(1);
  } else {
    const bool bVersLeHaut = (eMode == IDecimal::TA_INF && bNegatif) || (eMode == IDecimal::TA_SUP && !bNegatif);
    bReste = x.bDiv10(k);
    if (bVersLeHaut && bReste) x.nAjouteU32(1);
  }
  u = x.Bas128();
  nScale = nChiffres;
  return bReste ? 1 : 0;
}

int __nArrondit(i128& v, int& nScale, int nChiffres, int eMode) {
  const bool bNegatif = v < 0;
  u128 u = __nMagnitude(v);
  const int nFlags = __nArronditMagnitude(u, bNegatif, nScale, nChiffres, eMode);
  v = __nSigne(u, bNegatif);
  return nFlags;
}

}  // namespace

int CDecimal::nArrondit(int nChiffres) { return nArronditInfSup(nChiffres, TA_PROCHE); }

int CDecimal::nArronditInfSup(int nChiffres, eTYPEARRONDI eMode) {
  if (nChiffres < 0 || m_nScale <= nChiffres) return 0;
  i128 v = __nMantisse();
  const int nFlags = __nArrondit(v, m_nScale, nChiffres, eMode);
  __SetMantisse(v);
  if (m_nPrecision < nChiffres) m_nPrecision = nChiffres;
  return nFlags;
}

int CDecimal::nSetIntPart() {
  i128 v = __nMantisse();
  const int nFlags = __nDiv10Plancher(v, m_nScale);
  __SetMantisse(v);
  m_nScale = 0;
  return nFlags;
}

int CDecimal::nSetDecPart() {
  CDecimal clEntier(*this);
  const bool bFraction = clEntier.nSetIntPart() != 0;
  if (clEntier.bNegatif() && bFraction) clEntier.nIncrement();  // toward zero
  nSub(this, &clEntier, this);
  nSetAbs();
  return 0;
}

void CDecimal::SetToMax() {
  const int n = mg_PToN[m_nPrecision];
  if (n == 0) {
    __SetMantisse(0);
    return;
  }
  __SetMantisse(static_cast<i128>((static_cast<u128>(1) << (8 * n - 1)) - 1));
}

void CDecimal::SetToMin() {
  SetToMax();
  nSetOpposite();
}

// ---- comparison and key ---------------------------------------------------------

int CDecimal::nToCleQB(void* pCle) {
  int nFlags = 0;
  const T8 x = __Cle(__nMantisse(), m_nScale, &nFlags);
  u8* p = static_cast<u8*>(pCle);
  for (int i = 0; i < kTAILLE_CLE; i++) {
    const int nOctet = kTAILLE_CLE - 1 - i;
    p[i] = static_cast<u8>(x.a[nOctet / 4] >> (8 * (nOctet % 4)));
  }
  return nFlags;
}

int CDecimal::nFromCleQB(const void* pCle) {
  const u8* p = static_cast<const u8*>(pCle);
  T8 x = T8::Zero();
  for (int i = 0; i < kTAILLE_CLE; i++) {
    const int nOctet = kTAILLE_CLE - 1 - i;
    x.a[nOctet / 4] |= static_cast<u32>(p[i]) << (8 * (nOctet % 4));
  }
  x.a[7] ^= 0x80000000u;
  const bool bNegatif = x.bNegatif();
  if (bNegatif) x.Negate();
  const bool bReste = x.bDiv10(kPRECISION_MAX - m_nScale);
  if (bNegatif && bReste) x.nAjouteU32(1);  // floor
  int nFlags = bReste ? 1 : 0;
  // The magnitude must be below 2^127 (2^127 itself for a negative value).
  const u128 u = x.Bas128();
  if (x.nOctetsSignificatifs(16) != 0 || (u > kBitSigne128) || (u == kBitSigne128 && !bNegatif)) nFlags |= 2;
  __SetMantisse(__nSigne(u, bNegatif));
  return nFlags;
}

int CDecimal::nCompare(const CDecimal* pcl) const {
  const i128 a = __nMantisse();
  const i128 b = pcl->__nMantisse();
  if ((a < 0) != (b < 0)) return a < 0 ? -1 : 1;
  if (m_nScale == pcl->m_nScale) return a < b ? -1 : (a > b ? 1 : 0);  // same sign: no overflow
  int nFlags = 0;
  const T8 x = __Cle(a, m_nScale, &nFlags);
  const T8 y = __Cle(b, pcl->m_nScale, &nFlags);
  return x.nCompare(y);
}

// ---- text -----------------------------------------------------------------------

namespace {

// Decimal digits of a magnitude, most significant first, at least one.
int __nChiffresDecimaux(u128 u, char* pOut) {
  char sz[40];
  int n = 0;
  do {
    sz[n++] = static_cast<char>('0' + static_cast<int>(u % 10));
    u /= 10;
  } while (u != 0);
  for (int i = 0; i < n; i++) pOut[i] = sz[n - 1 - i];
  return n;
}

}  // namespace

int CDecimal::nConvertChaine(wchar_t* psz, unsigned short nFlags, wchar_t cConversion, int nLargeur, int nPrecision,
                             int nTaille) const {
  if (psz == nullptr || nTaille < 0) return 2;
  if (nLargeur < 0) nLargeur = 0;
  const bool bGauche = (nFlags & 1) != 0;
  const bool bZeros = (nFlags & 2) != 0;
  const bool bPlus = (nFlags & 8) != 0;
  const bool bGroupes = (nFlags & 16) != 0;
  int nResultat = 0;

  // The parts of the text, in order: sign, fill, integer digits, point,
  // fraction digits and zeros, exponent; padding with spaces around.
  wchar_t cSigne = 0;
  wchar_t cRemplissage = L'0';
  int nRemplissage = 0;
  wchar_t szEntier[64];  // 39 digits, groups of three
  int nEntier = 0;
  wchar_t szFraction[40];
  int nFraction = 0;
  int nZerosFraction = 0;
  bool bPoint = false;
  wchar_t szExposant[8];
  int nExposantLong = 0;

  i128 v = __nMantisse();
  int nScale = m_nScale;
  const bool bHexa = cConversion == L'X' || cConversion == L'x';
  const bool bOctal = cConversion == L'O' || cConversion == L'o';
  if (bHexa || bOctal) {
    // Unsigned: the fraction floored, a negative value as its shortest two's
    // complement digits (the first one with its top bit set).
    nResultat |= __nDiv10Plancher(v, nScale);
    const int nBits = bHexa ? 4 : 3;
    const int nMasque = (1 << nBits) - 1;
    const int nBitHaut = 1 << (nBits - 1);
    const wchar_t* pszChiffres = cConversion == L'X' ? L"0123456789ABCDEF" : L"0123456789abcdef";
    wchar_t szInverse[48];
    int n = 0;
    i128 w = v;
    for (;;) {
      const int nChiffre = static_cast<int>(w & nMasque);
      szInverse[n++] = pszChiffres[nChiffre];
      w >>= nBits;  // arithmetic
      if (v >= 0 ? w == 0 : (w == -1 && (nChiffre & nBitHaut) != 0)) break;
    }
    for (int i = 0; i < n; i++) szEntier[i] = szInverse[n - 1 - i];
    nEntier = n;
    if (nPrecision < nLargeur && nLargeur > nEntier) {
      if (v < 0) {
        cRemplissage = pszChiffres[nMasque];
        nRemplissage = nLargeur - nEntier;
      } else if (bZeros) {
        nRemplissage = nLargeur - nEntier;
      }
    }
  } else {
    const bool bEntier = cConversion == L'D' || cConversion == L'd';
    const bool bExposant = cConversion == L'E' || cConversion == L'e';
    int nPrecisionUtile = nPrecision;
    if (bEntier) {
      nResultat |= __nDiv10Plancher(v, nScale);
      nScale = 0;
      nPrecisionUtile = -1;
    }
    const bool bNegatif = v < 0;
    u128 u = __nMagnitude(v);
    char szChiffres[48];
    int nExposant = 0;
    if (bExposant) {
      // One integer digit: the scale becomes the digit count less one.
      if (u != 0) {
        const int nChiffres = __nChiffresDecimaux(u, szChiffres);
        nExposant = (nChiffres - 1) - nScale;
        nScale = nChiffres - 1;
      } else {
        nScale = 0;
      }
    }
    if (nPrecisionUtile >= 0 && nScale > nPrecisionUtile) {
      if (__nArronditMagnitude(u, bNegatif, nScale, nPrecisionUtile, IDecimal::TA_PROCHE)) nResultat |= 1;
      if (bExposant && __nChiffresDecimaux(u, szChiffres) > nScale + 1) {
        // A carry made one more digit (9.99 to 10.0): one integer digit again.
        u /= 10;
        nExposant++;
      }
    }
    int nChiffres = __nChiffresDecimaux(u, szChiffres);
    // A value below 1 keeps a leading "0".
    int nZerosTete = nChiffres <= nScale ? nScale + 1 - nChiffres : 0;
    const int nTotal = nChiffres + nZerosTete;
    const int nChiffresEntiers = nTotal - nScale;
    auto cChiffre = [&](int i) -> wchar_t {
      return i < nZerosTete ? L'0' : static_cast<wchar_t>(szChiffres[i - nZerosTete]);
    };
    for (int i = 0; i < nChiffresEntiers; i++) {
      if (bGroupes && i > 0 && (nChiffresEntiers - i) % 3 == 0) szEntier[nEntier++] = L' ';
      szEntier[nEntier++] = cChiffre(i);
    }
    for (int i = nChiffresEntiers; i < nTotal; i++) szFraction[nFraction++] = cChiffre(i);
    if (nPrecisionUtile < 0) {
      while (nFraction > 0 && szFraction[nFraction - 1] == L'0') nFraction--;
    } else if (nFraction < nPrecisionUtile) {
      nZerosFraction = nPrecisionUtile - nFraction;
    }
    bPoint = nFraction + nZerosFraction > 0;
    if (bExposant) {
      szExposant[nExposantLong++] = cConversion;
      szExposant[nExposantLong++] = nExposant < 0 ? L'-' : L'+';
      const int nAbs = nExposant < 0 ? -nExposant : nExposant;
      szExposant[nExposantLong++] = static_cast<wchar_t>(L'0' + nAbs / 10 % 10);
      szExposant[nExposantLong++] = static_cast<wchar_t>(L'0' + nAbs % 10);
    }
    if (bNegatif && u != 0)
      cSigne = L'-';
    else if (bPlus)
      cSigne = L'+';
    if (bZeros && !bGauche && nPrecision < nLargeur) {
      const int nLong = (cSigne ? 1 : 0) + nEntier + (bPoint ? 1 : 0) + nFraction + nZerosFraction + nExposantLong;
      if (nLong < nLargeur) nRemplissage = nLargeur - nLong;
    }
  }

  const long long nLong = (cSigne ? 1 : 0) + nRemplissage + nEntier + (bPoint ? 1 : 0) + nFraction +
                          static_cast<long long>(nZerosFraction) + nExposantLong;
  const long long nEspaces = nLong < nLargeur ? nLargeur - nLong : 0;
  if (nLong + nEspaces > nTaille) {
    psz[0] = 0;
    return nResultat | 2;
  }
  wchar_t* p = psz;
  if (!bGauche)
    for (long long i = 0; i < nEspaces; i++) *p++ = L' ';
  if (cSigne) *p++ = cSigne;
  for (int i = 0; i < nRemplissage; i++) *p++ = cRemplissage;
  for (int i = 0; i < nEntier; i++) *p++ = szEntier[i];
  if (bPoint) *p++ = L'.';
  for (int i = 0; i < nFraction; i++) *p++ = szFraction[i];
  for (int i = 0; i < nZerosFraction; i++) *p++ = L'0';
  for (int i = 0; i < nExposantLong; i++) *p++ = szExposant[i];
  if (bGauche)
    for (long long i = 0; i < nEspaces; i++) *p++ = L' ';
  *p = 0;
  return nResultat;
}

int CDecimal::nVersChaine(wchar_t* psz, _stFMTINFO* pstFormat, int nTaille) {
  if (pstFormat == nullptr) return nConvertChaine(psz, 1, L'f', 0, -1, nTaille);
  return nConvertChaine(psz, pstFormat->nFlags, pstFormat->cConversion, pstFormat->nLargeur, pstFormat->nPrecision,
                        nTaille);
}

}  // namespace vj
