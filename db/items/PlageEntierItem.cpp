// The whole number of a value against an integer item's range.
#include "db/items/PlageEntierItem.h"

#include <cmath>
#include <cstring>
#include <cwctype>

#include "include/IDecimal.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "util/values/CMoney.h"

namespace vj {

namespace {

// A number as a sign and a magnitude; bHors when the magnitude passes 64 bits,
// bFraction when a fraction was dropped from it.
struct STNombre {
  bool bNegatif = false;
  bool bHors = false;
  bool bFraction = false;
  u64 nMagnitude = 0;
};

// The leading number of a text as the conversion's reader takes it: blanks,
// a sign, then decimal digits up to the first other character; with
// bFraction, the digits after a point say whether a fraction follows.
STNombre stNombreDuTexte(const wchar_t* psz, bool bFraction) {
  STNombre st;
  while (*psz != 0 && std::iswspace(static_cast<wint_t>(*psz)) != 0) ++psz;
  if (*psz == L'+' || *psz == L'-') st.bNegatif = *psz++ == L'-';
  for (; *psz >= L'0' && *psz <= L'9'; ++psz) {
    const u64 nChiffre = static_cast<u64>(*psz - L'0');
    if (st.nMagnitude > (~u64{0} - nChiffre) / 10) st.bHors = true;
    if (!st.bHors) st.nMagnitude = st.nMagnitude * 10 + nChiffre;
  }
  if (bFraction && *psz == L'.')
    for (++psz; *psz >= L'0' && *psz <= L'9'; ++psz) st.bFraction = st.bFraction || *psz != L'0';
  return st;
}

// The width in bytes and the sign of an integer value kind.
unsigned nOctetsDuKind(u16 w) { return 1u << ((w - 2u) & 3u); }
bool bKindSigne(u16 w) { return w >= 6; }

// The number of a value, false when it has none the check can read.
bool bNombreDe(const CAny& cl, STNombre* pst) {
  const u16 nKind = cl.nGetTypeCode();
  const void* p = cl.pGetValeur();
  if (nKind == 1) {
    u32 n = 0;
    std::memcpy(&n, p, sizeof n);
    pst->nMagnitude = n != 0 ? 1 : 0;
    return true;
  }
  if (nKind >= 2 && nKind <= 9) {
    const unsigned nOctets = nOctetsDuKind(nKind);
    u64 n = 0;
    std::memcpy(&n, p, nOctets);
    if (bKindSigne(nKind) && nOctets < 8 && (n >> (8 * nOctets - 1)) != 0) n |= ~u64{0} << (8 * nOctets);
    pst->bNegatif = bKindSigne(nKind) && static_cast<i64>(n) < 0;
    pst->nMagnitude = pst->bNegatif ? u64{0} - n : n;
    return true;
  }
  if (nKind == 11 || nKind == 12) {
    double d = 0;
    if (nKind == 11) {
      float f = 0;
      std::memcpy(&f, p, sizeof f);
      d = f;
    } else {
      std::memcpy(&d, p, sizeof d);
    }
    const double t = std::trunc(d);
    // 2^64: no magnitude of 64 bits reaches it; a NaN fails every test.
    if (!(std::fabs(t) < 18446744073709551616.0)) {
      pst->bHors = true;
      pst->bNegatif = d < 0;
      return true;
    }
    pst->bNegatif = d < 0;
    pst->bFraction = t != d;
    pst->nMagnitude = static_cast<u64>(std::fabs(t));
    return true;
  }
  if (nKind == 10) {
    CMoney st;
    std::memcpy(&st, p, sizeof st);
    long long n = 0;
    bMonetaireVersTresLong(&st, &n);
    pst->bNegatif = n < 0;
    pst->nMagnitude = pst->bNegatif ? u64{0} - static_cast<u64>(n) : static_cast<u64>(n);
    return true;
  }
  if (nKind == 13) {
    IDecimal* pi = nullptr;
    if (cl.pclGetKind()->nFillBuffer(&pi) >= 100 || pi == nullptr) return false;
    // Its plain text: every digit, the fraction after a point.
    wchar_t sz[100] = {};
    _stFMTINFO stFormat{1, L'f', 0, -1};
    if (pi->nVersChaine(sz, &stFormat, 99) >= 2) return false;
    *pst = stNombreDuTexte(sz, true);
    return true;
  }
  if (nKind == 16 || nKind == 18 || nKind == 19 || nKind == 110) {
    CXYString<wchar_t> s;
    if (cl.__nFillString(&s, nullptr) >= 100) return false;
    *pst = stNombreDuTexte(s.pszGet(), false);
    return true;
  }
  return false;
}

}  // namespace

EPlageEntier ePlageEntierItem(const CAny& cl, u16 wTypeKL, u64* pn) {
  u64 n = 0;
  int nEcart = 0;
  const EPlageEntier e = ePlageEntierItem(cl, wTypeKL, &n, &nEcart);
  if (e == EPlageEntier::kDANS_PLAGE) *pn = n;
  return e;
}

EPlageEntier ePlageEntierItem(const CAny& cl, u16 wTypeKL, u64* pn, int* pnEcart) {
  STNombre st;
  if (!bNombreDe(cl, &st)) return EPlageEntier::kINCONNUE;
  const unsigned nBits = 8 * nOctetsDuKind(wTypeKL);
  // The range's ends in two's complement, and the magnitudes they allow.
  u64 nMin = 0;
  u64 nMax = nBits == 64 ? ~u64{0} : (u64{1} << nBits) - 1;
  u64 nMagDessous = 0;
  u64 nMagDessus = nMax;
  if (bKindSigne(wTypeKL)) {
    // Up to 2^(b-1) below zero, 2^(b-1) - 1 above.
    nMagDessous = u64{1} << (nBits - 1);
    nMagDessus = nMagDessous - 1;
    nMin = u64{0} - nMagDessous;
    nMax = nMagDessus;
  }
  const bool bNegatif = st.bNegatif && st.nMagnitude != 0;
  if (st.bHors || st.nMagnitude > (bNegatif ? nMagDessous : nMagDessus)) {
    // A NaN (no sign) lies above.
    const bool bDessous = st.bNegatif;
    *pn = bDessous ? nMin : nMax;
    *pnEcart = bDessous ? -1 : 1;
    return EPlageEntier::kHORS_PLAGE;
  }
  *pn = bNegatif ? u64{0} - st.nMagnitude : st.nMagnitude;
  *pnEcart = !st.bFraction ? 0 : st.bNegatif ? -1 : 1;
  return EPlageEntier::kDANS_PLAGE;
}

}  // namespace vj
