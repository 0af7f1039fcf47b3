#include "sql/expressions/CalculEntierSQL.h"

#include <cmath>

namespace vj {

namespace {

// The exact value of an integer (types 2 to 5 unsigned, 6 to 9 signed, of
// 1 to 8 bytes); false for any other value, a null one included.
bool bEntierExact(const CAny& cl, __int128* pn) {
  if (cl.bEstNull()) return false;
  const u16 w = cl.nGetTypeCode();
  if (w < 2 || w > 9) return false;
  unsigned long long n = 0;
  if (cl.nGetBitField_64(n) != 0) return false;
  // 2 to 4 come zero-extended, 6 to 8 sign-extended: each reads as its
  // family's 8 bytes.
  *pn = w <= 5 ? static_cast<__int128>(n) : static_cast<__int128>(static_cast<long long>(n));
  return true;
}

}  // namespace

int __nCalculSQLEntiers(eCALCULENTIER e, const CAny& a, const CAny& b, CAny* pclResultat, bool* pbDeborde) {
  if (pbDeborde != nullptr) *pbDeborde = false;
  __int128 x = 0;
  __int128 y = 0;
  const bool bEntiers = bEntierExact(a, &x) && (e == eCALCULENTIER::kNEGATIF || bEntierExact(b, &y));
  if (e == eCALCULENTIER::kNEGATIF && bEntiers && a.nGetTypeCode() != 5 && a.nGetTypeCode() != 9) {
    // An integer of 1 to 4 bytes is negated in 8 bytes, as a row's value
    // is (the node's type): its own width has no opposite of its least
    // value, nor an unsigned one of any value but 0.
    if (!pclResultat->bAffecteFixe(9, static_cast<u64>(static_cast<long long>(-x)))) {
      CAny cl;
      cl.bAffecteFixe(9, static_cast<u64>(static_cast<long long>(-x)));
      *pclResultat = cl;
    }
    return 0;
  }
  int nStatut = 0;
  switch (e) {
    case eCALCULENTIER::kAJOUTE: nStatut = nAjoute(a, b, pclResultat, 0); break;
    case eCALCULENTIER::kSOUSTRAIT: nStatut = nSoustrait(a, b, pclResultat, 0); break;
    case eCALCULENTIER::kMULTIPLIE: nStatut = nMultiplie(a, b, pclResultat, 0); break;
    case eCALCULENTIER::kNEGATIF: nStatut = nNegatif(a, pclResultat, 0); break;
  }
  if (!bEntiers || nStatut >= 100) return nStatut;
  // The exact result: two 8-byte integers' sum, difference and opposite
  // fit 128 bits, their product unless it is past 2^127.
  __int128 r = 0;
  bool bHorsDe128 = false;
  switch (e) {
    case eCALCULENTIER::kAJOUTE: r = x + y; break;
    case eCALCULENTIER::kSOUSTRAIT: r = x - y; break;
    case eCALCULENTIER::kMULTIPLIE: bHorsDe128 = __builtin_mul_overflow(x, y, &r); break;
    case eCALCULENTIER::kNEGATIF: r = -x; break;
  }
  __int128 nDonne = 0;
  if (!bHorsDe128 && bEntierExact(*pclResultat, &nDonne) && nDonne == r) return nStatut;
  // A result of the language's that is no integer (a real it chose) stays.
  if (!bHorsDe128 && !bEntierExact(*pclResultat, &nDonne)) return nStatut;
  const double dx = static_cast<double>(x);
  const double dy = static_cast<double>(y);
  double d = 0;
  switch (e) {
    case eCALCULENTIER::kAJOUTE: d = dx + dy; break;
    case eCALCULENTIER::kSOUSTRAIT: d = dx - dy; break;
    case eCALCULENTIER::kMULTIPLIE: d = dx * dy; break;
    case eCALCULENTIER::kNEGATIF: d = -dx; break;
  }
  pclResultat->__SetType(12);
  *static_cast<double*>(pclResultat->pGetValeur()) = d;
  pclResultat->SetFlags(0);
  if (pbDeborde != nullptr) *pbDeborde = true;
  return nStatut;
}

bool bReelHorsEntier(const CAny& cl, u16 w) {
  const u16 nType = static_cast<u16>(w & 0xFF);
  if (cl.bEstNull() || cl.nGetTypeCode() != 12 || nType < 2 || nType > 9) return false;
  const double d = *static_cast<const double*>(cl.pGetValeur());
  static constexpr int kOCTETS[] = {1, 2, 4, 8};
  const int nBits = 8 * kOCTETS[nType <= 5 ? nType - 2 : nType - 6];
  const double dMin = nType <= 5 ? 0.0 : -std::ldexp(1.0, nBits - 1);
  const double dFin = nType <= 5 ? std::ldexp(1.0, nBits) : std::ldexp(1.0, nBits - 1);
  return !(d >= dMin && d < dFin);
}

}  // namespace vj
