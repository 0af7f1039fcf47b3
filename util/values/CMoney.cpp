// Currency arithmetic over the 80-bit count of millionths.
//
// Every function reads R into a 128-bit integer, where the products and
// quotients of two amounts are exact, and writes back the low 80 bits. The
// overflow rules are those of the 80-bit words: an amount is valid from
// -2^79 to 2^79 - 1, and the arithmetic never yields -2^79 itself.
#include "util/values/CMoney.h"

#include <charconv>
#include <cmath>

#include "util/strings/NumberText.h"
#include "util/values/EntierLong.h"

namespace vj {

namespace {

constexpr i128 kUnite = 1000000;
constexpr i128 kMax = (static_cast<i128>(1) << 79) - 1;
constexpr i128 kMin = -(static_cast<i128>(1) << 79);
constexpr u128 kLimiteMagnitude = static_cast<u128>(1) << 79;  // magnitudes stay below

// The units and half-units of the n-th decimal, n = 0 to 5.
constexpr i128 gnUniteDecimale[6] = {1000000, 100000, 10000, 1000, 100, 10};
constexpr i128 gnDemiUniteDecimale[6] = {500000, 50000, 5000, 500, 50, 5};

i128 __nLit(const CMoney* pst) {
  u128 v = 0;
  for (int i = 4; i >= 0; i--) v = (v << 16) | pst->awMot[i];
  if (v & (static_cast<u128>(1) << 79)) v |= ~((static_cast<u128>(1) << 80) - 1);
  return static_cast<i128>(v);
}

// Stores the low 80 bits of v.
void __Ecrit(CMoney* pst, i128 v) {
  const u128 u = static_cast<u128>(v);
  for (int i = 0; i < 5; i++) pst->awMot[i] = static_cast<u16>(u >> (16 * i));
}

u128 __nMagnitude(i128 v) { return v < 0 ? static_cast<u128>(0) - static_cast<u128>(v) : static_cast<u128>(v); }

i128 __nSigne(u128 nMagnitude, bool bNegatif) {
  const i128 v = static_cast<i128>(nMagnitude);
  return bNegatif ? -v : v;
}

// q = n / d rounded half away from zero (on magnitudes).
u128 __nDiviseArrondi(u128 n, u128 d) {
  u128 q = n / d;
  const u128 r = n % d;
  if (r >= d - r) q++;  // twice the remainder at least the divisor
  return q;
}

// The sum of two amounts with the overflow rule of the 80-bit addition.
bool __bAjoute(i128 x, i128 y, i128* pSomme) {
  const i128 s = x + y;
  *pSomme = s;
  if (x >= 0 && y >= 0) return s <= kMax;
  if (x < 0 && y < 0) return s > kMin;
  return true;
}

int __nCompare(i128 x, i128 y) { return x < y ? -1 : (x > y ? 1 : 0); }

// Magnitude as decimal digits at the end of a scratch area; returns the
// first character.
wchar_t* __pszChiffres(u128 u, wchar_t* pszFin) {
  wchar_t* p = pszFin;
  do {
    *--p = static_cast<wchar_t>(L'0' + static_cast<int>(u % 10));
    u /= 10;
  } while (u != 0);
  return p;
}

}  // namespace

// ---- arithmetic -------------------------------------------------------------

CMoney* pstAddMonetaire(CMoney* pstA, const CMoney* pstB) {
  i128 s;
  const bool bOk = __bAjoute(__nLit(pstA), __nLit(pstB), &s);
  __Ecrit(pstA, s);
  return bOk ? pstA : nullptr;
}

CMoney* pstSubMonetaire(CMoney* pstA, const CMoney* pstB) {
  const i128 x = __nLit(pstA);
  const i128 y = __nLit(pstB);
  if (y == kMin) {
    // The negation of the minimum does not exist in 80 bits: the exact
    // difference x + 2^79 fits only for a negative x.
    __Ecrit(pstA, x - y);
    return x < 0 ? pstA : nullptr;
  }
  i128 s;
  const bool bOk = __bAjoute(x, -y, &s);
  __Ecrit(pstA, s);
  return bOk ? pstA : nullptr;
}

CMoney* pstMulMonetaire(CMoney* pstA, const CMoney* pstB) {
  const i128 x = __nLit(pstA);
  const i128 y = __nLit(pstB);
  u128 nProduit;
  // Magnitudes are at most 2^79: a product beyond 128 bits is far beyond
  // 2^79 * 10^6 as well.
  if (__builtin_mul_overflow(__nMagnitude(x), __nMagnitude(y), &nProduit)) return nullptr;
  const u128 q = __nDiviseArrondi(nProduit, kUnite);
  if (q >= kLimiteMagnitude) return nullptr;
  __Ecrit(pstA, __nSigne(q, (x < 0) != (y < 0)));
  return pstA;
}

CMoney* pstDivMonetaire(CMoney* pstA, const CMoney* pstB) {
  const i128 x = __nLit(pstA);
  const i128 y = __nLit(pstB);
  if (y == 0) return nullptr;
  const u128 q = __nDiviseArrondi(__nMagnitude(x) * static_cast<u128>(kUnite), __nMagnitude(y));
  // A quotient beyond 79 bits would be a truncated amount.
  if (q >= kLimiteMagnitude) return nullptr;
  __Ecrit(pstA, __nSigne(q, (x < 0) != (y < 0)));
  return pstA;
}

CMoney* pstAbsMonetaire(CMoney* pst) {
  const i128 x = __nLit(pst);
  if (x == kMin) return nullptr;
  if (x < 0) __Ecrit(pst, -x);
  return pst;
}

void NegMonetaire(CMoney* pst) { __Ecrit(pst, -__nLit(pst)); }

bool bMul10Monetaire(CMoney* pst) {
  const u128 u = static_cast<u128>(__nLit(pst)) & ((static_cast<u128>(1) << 80) - 1);  // R as 80 unsigned bits
  const u128 nProduit = u * 10;
  __Ecrit(pst, static_cast<i128>(nProduit));
  return nProduit < kLimiteMagnitude;
}

bool bMulMonetaireWord(CMoney* pst, unsigned short nFacteur, wchar_t cChiffre) {
  const i128 x = __nLit(pst);
  const i128 m = static_cast<i128>(__nMagnitude(x)) * nFacteur + (static_cast<i128>(cChiffre) - L'0');
  if (m < 0 || m > kMax) return false;
  __Ecrit(pst, x < 0 ? -m : m);
  return true;
}

bool bIncrementeMonetaire(CMoney* pst) {
  __Ecrit(pst, __nLit(pst) + kUnite);
  return true;
}

bool bDecrementeMonetaire(CMoney* pst) {
  __Ecrit(pst, __nLit(pst) - kUnite);
  return true;
}

void SetMonetaireToMin(CMoney* pst) { __Ecrit(pst, kMin); }
void SetMonetaireToMax(CMoney* pst) { __Ecrit(pst, kMax); }

// ---- comparison and key -----------------------------------------------------

bool bMonetaireZero(const CMoney* pst) {
  for (u16 w : pst->awMot)
    if (w != 0) return false;
  return true;
}

int nCmpMonetaire(const CMoney* pstA, const CMoney* pstB) {
  if (pstA == nullptr) return 1;
  if (pstB == nullptr) return -1;
  return __nCompare(__nLit(pstA), __nLit(pstB));
}

int nCmpMonetaireEtInt32(const CMoney* pst, int n) {
  if (pst == nullptr) return 1;
  return __nCompare(__nLit(pst), static_cast<i128>(n) * kUnite);
}

void MonetaireVersCleQB(void* pCle, const CMoney* pst) {
  u8* p = static_cast<u8*>(pCle);
  for (int i = 0; i < kTAILLE_CLE_MONETAIRE; i++) {
    const int nOctet = kTAILLE_CLE_MONETAIRE - 1 - i;
    p[i] = static_cast<u8>(pst->awMot[nOctet / 2] >> (8 * (nOctet % 2)));
  }
  p[0] ^= 0x80;
}

// ---- text --------------------------------------------------------------------

CMoney* pstChaineVersMonetaire(CMoney* pst, const wchar_t* psz) {
  __Ecrit(pst, 0);
  if (psz == nullptr) return pst;
  const wchar_t* p = psz;
  while (*p == L' ') p++;
  bool bNegatif = false;
  if (*p == L'+' || *p == 0xFF0B) {
    p++;
  } else if (*p == L'-' || *p == 0xFF0D) {
    bNegatif = true;
    p++;
  }
  u128 m = 0;
  int nDecimales = 0;
  bool bPartieDecimale = false;
  for (;; p++) {
    const wchar_t c = *p;
    if (c >= L'0' && c <= L'9') {
      if (bPartieDecimale) {
        if (nDecimales == 6) continue;  // later decimals are ignored
        nDecimales++;
      }
      m = m * 10 + static_cast<u128>(c - L'0');
      if (m >= kLimiteMagnitude) return nullptr;
    } else if (c == L'.' && !bPartieDecimale) {
      bPartieDecimale = true;
    } else {
      break;
    }
  }
  for (; nDecimales < 6; nDecimales++) {
    m *= 10;
    if (m >= kLimiteMagnitude) return nullptr;
  }
  __Ecrit(pst, __nSigne(m, bNegatif));
  return pst;
}

wchar_t* pszMonetaireVersChaineC(wchar_t* psz, const CMoney* pst) {
  const i128 x = __nLit(pst);
  const u128 u = __nMagnitude(x);
  wchar_t szTampon[kTAILLE_CHAINE_MONETAIRE];
  wchar_t* const pFin = szTampon + kTAILLE_CHAINE_MONETAIRE;
  wchar_t* p = __pszChiffres(u / static_cast<u128>(kUnite), pFin);
  if (x < 0) *--p = L'-';
  int n = 0;
  for (; p < pFin; p++) psz[n++] = *p;
  u32 nDecimales = static_cast<u32>(u % static_cast<u128>(kUnite));
  if (nDecimales != 0) {
    psz[n++] = L'.';
    for (u32 nDiviseur = 100000; nDiviseur != 0 && nDecimales != 0; nDiviseur /= 10) {
      psz[n++] = static_cast<wchar_t>(L'0' + nDecimales / nDiviseur);
      nDecimales %= nDiviseur;
    }
  }
  psz[n] = 0;
  return psz;
}

namespace {

// The low nBits of v as digits of nBitsParChiffre bits, without leading
// zeros (at least one digit).
wchar_t* __pszEnBase(wchar_t* psz, u128 v, int nChiffres, int nBitsParChiffre) {
  static constexpr wchar_t kszChiffres[] = L"0123456789ABCDEF";
  int n = 0;
  for (int i = nChiffres - 1; i >= 0; i--) {
    const int nChiffre = static_cast<int>((v >> (i * nBitsParChiffre)) & ((1u << nBitsParChiffre) - 1));
    if (n == 0 && nChiffre == 0 && i != 0) continue;
    psz[n++] = kszChiffres[nChiffre];
  }
  psz[n] = 0;
  return psz;
}

}  // namespace

wchar_t* pszMonetaireVersChaineHexa(wchar_t* psz, const CMoney* pst) {
  return __pszEnBase(psz, static_cast<u128>(__nLit(pst)), 20, 4);
}

wchar_t* pszMonetaireVersChaineOctale(wchar_t* psz, const CMoney* pst) {
  // Sign-extended to 81 bits: the 128-bit form already is.
  return __pszEnBase(psz, static_cast<u128>(__nLit(pst)), 27, 3);
}

CMoney* pstChaineHexaVersMonetaire(CMoney* pst, wchar_t* psz) {
  __Ecrit(pst, 0);
  if (psz == nullptr) return pst;
  wchar_t* p = psz;
  while (*p == L' ') p++;
  my_struprW(p);
  u128 v = 0;
  for (int n = 0; n < 20; n++, p++) {
    int nChiffre;
    if (*p >= L'0' && *p <= L'9')
      nChiffre = *p - L'0';
    else if (*p >= L'A' && *p <= L'F')
      nChiffre = *p - L'A' + 10;
    else
      break;
    v = (v << 4) | static_cast<u128>(nChiffre);
  }
  __Ecrit(pst, static_cast<i128>(v));
  return pst;
}

// ---- other types -------------------------------------------------------------

CMoney* pstDoubleVersMonetaire(CMoney* pst, double d) {
  if (!std::isfinite(d)) return nullptr;
  // "%.6f" in the C locale whatever the process locale; values of 10^19 and
  // more overflow anyway, which keeps the text short.
  if (std::fabs(d) >= 1e19) return nullptr;
  char szTexte[64];
  const std::to_chars_result r = std::to_chars(szTexte, szTexte + sizeof szTexte - 1, d, std::chars_format::fixed, 6);
  if (r.ec != std::errc()) return nullptr;
  *r.ptr = 0;
  wchar_t szLarge[64];
  int n = 0;
  for (; szTexte[n] != 0; n++) szLarge[n] = static_cast<wchar_t>(static_cast<unsigned char>(szTexte[n]));
  szLarge[n] = 0;
  return pstChaineVersMonetaire(pst, szLarge);
}

double dMonetaireVersDouble(const CMoney* pst) {
  wchar_t szTexte[kTAILLE_CHAINE_MONETAIRE];
  pszMonetaireVersChaineC(szTexte, pst);
  char szEtroit[kTAILLE_CHAINE_MONETAIRE];
  int n = 0;
  for (; szTexte[n] != 0; n++) szEtroit[n] = static_cast<char>(szTexte[n]);
  double d = 0;
  std::from_chars(szEtroit, szEtroit + n, d);
  return d;
}

CMoney* pstInt32VersMonetaire(CMoney* pst, int n) {
  __Ecrit(pst, static_cast<i128>(n) * kUnite);
  return pst;
}

CMoney* pstTresLongVersMonetaire(CMoney* pst, long long n) {
  const i128 v = static_cast<i128>(n) * kUnite;
  if (v > kMax || v <= kMin) return nullptr;
  __Ecrit(pst, v);
  return pst;
}

CMoney* pstTresLongSansSigneVersMonetaire(CMoney* pst, unsigned long long n) {
  const i128 v = static_cast<i128>(n) * kUnite;
  if (v > kMax) return nullptr;
  __Ecrit(pst, v);
  return pst;
}

namespace {

// R / 10^6 rounded half away from zero.
i128 __nEntierArrondi(const CMoney* pst) {
  const i128 x = __nLit(pst);
  return __nSigne(__nDiviseArrondi(__nMagnitude(x), kUnite), x < 0);
}

// R / 10^6 truncated toward zero.
i128 __nEntierTronque(const CMoney* pst) {
  const i128 x = __nLit(pst);
  return __nSigne(__nMagnitude(x) / static_cast<u128>(kUnite), x < 0);
}

}  // namespace

bool bMonetaireVersTresLong(const CMoney* pst, long long* pn) {
  *pn = static_cast<long long>(__nEntierTronque(pst));  // at most 2^79 / 10^6 < 2^60
  return true;
}

bool bMonetaireVersInt32(const CMoney* pst, int* pn) {
  const i128 v = __nEntierTronque(pst);
  *pn = static_cast<int>(static_cast<u32>(static_cast<u128>(v)));
  return v >= -2147483648LL && v <= 2147483647LL;
}

bool bMonetaireVersTresLongSansSigne(const CMoney* pst, unsigned long long* pn) {
  const i128 v = __nEntierArrondi(pst);
  *pn = static_cast<unsigned long long>(static_cast<u128>(v));
  // Bits 64 to 79 of the quotient, all equal.
  const u32 nHaut = static_cast<u32>(static_cast<u128>(v) >> 64) & 0xFFFF;
  return nHaut == 0 || nHaut == 0xFFFF;
}

int lMonetaireVersInt32(const CMoney* pst) {
  return static_cast<int>(static_cast<u32>(static_cast<u128>(__nEntierArrondi(pst))));
}

long long lMonetaireVersTresLong(const CMoney* pst) {
  return static_cast<long long>(static_cast<u64>(static_cast<u128>(__nEntierArrondi(pst))));
}

unsigned long long lMonetaireVersTresLongSansSigne(const CMoney* pst) {
  return static_cast<unsigned long long>(static_cast<u128>(__nEntierArrondi(pst)));
}

// ---- rounding ----------------------------------------------------------------

CMoney* pstArrMonetaire(CMoney* pst, short n) {
  if (n < 0 || n > 5) return pst;
  const i128 x = __nLit(pst);
  u128 m = __nMagnitude(x) + static_cast<u128>(gnDemiUniteDecimale[n]);
  if (m >= kLimiteMagnitude) return nullptr;
  const u128 nUnite = static_cast<u128>(gnUniteDecimale[n]);
  m -= m % nUnite;
  __Ecrit(pst, __nSigne(m, x < 0));
  return pst;
}

namespace {

CMoney* __pstArrMonetaireInfSup(CMoney* pst, short n, bool bVersLeBas) {
  if (static_cast<unsigned short>(n) > 5) return pst;
  const i128 x = __nLit(pst);
  u128 m = __nMagnitude(x);
  const u128 nUnite = static_cast<u128>(gnUniteDecimale[n]);
  const bool bCoupe = m % nUnite != 0;
  m -= m % nUnite;
  if (bCoupe && (x < 0) == bVersLeBas) {
    m += nUnite;
    if (m >= kLimiteMagnitude) return nullptr;
  }
  __Ecrit(pst, __nSigne(m, x < 0));
  return pst;
}

}  // namespace

CMoney* pstArrMonetaireInf(CMoney* pst, short n) { return __pstArrMonetaireInfSup(pst, n, true); }
CMoney* pstArrMonetaireSup(CMoney* pst, short n) { return __pstArrMonetaireInfSup(pst, n, false); }

CMoney* pstEntMonetaire(CMoney* pst) {
  const i128 x = __nLit(pst);
  i128 nPlancher = x - (x % kUnite);  // toward zero
  if (x < 0 && nPlancher != x) nPlancher -= kUnite;
  if (nPlancher <= kMin) return nullptr;
  __Ecrit(pst, nPlancher);
  return pst;
}

CMoney* pstDecMonetaire(CMoney* pst) {
  __Ecrit(pst, static_cast<i128>(__nMagnitude(__nLit(pst)) % static_cast<u128>(kUnite)));
  return pst;
}

}  // namespace vj
