// The calculation interface (Calcul.h): every binary operator looks up its
// cell, prepares both operands (COperande: the value as it is, or converted
// into a temporary that it releases), then computes by the cell's method.
#include "vm/Source/Calcul.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "include/IDecimal.h"
#include "include/IVMFactory.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringCompareOptions.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDecimal.h"
#include "util/values/CDureeBase.h"
#include "util/values/CMoney.h"
#include "vm/Source/CVM.h"
#include "vm/Source/ContientSuite.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/TabCalcul.h"
#include "vm/types/CServicesValeur.h"

namespace vj {

namespace {

// The value is copied out byte by byte because operand slots are raw storage with no promised
// alignment or C++ type. T must be a type that can be copied this way, and the slot must hold at
// least its size, since nothing here checks it.
template <typename T>
T Lit(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// The counterpart of Lit for result slots. It overwrites the bytes without releasing what was
// there, so the caller must not leave a live string or decimal in the slot.
template <typename T>
void Ecrit(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Bits are only added, so a caller that reuses its flag bytes clears them first. Byte 0 tells
// which operands were converted (1 left or single operand, 2 right); byte 1 receives the currency
// overflow. A null pointer means that the flags are not wanted.
void Drapeau(signed char* pbFlags, int nOctet, int nBit) {
  if (pbFlags != nullptr) pbFlags[nOctet] = static_cast<signed char>(pbFlags[nOctet] | nBit);
}

// ---- Operands -----------------------------------------------------------------------------

// One operand of a computation: the caller's value when it already has the
// cell's type (by its low byte), else a temporary converted to it.
class COperande {
 public:
  COperande() = default;
  // Copying is forbidden because m_p may point into the object's own m_ab, and because two copies
  // would both release the same temporary.
  COperande(const COperande&) = delete;
  COperande& operator=(const COperande&) = delete;
  ~COperande() {
    // Only a temporary is released, by its target type, which nPrepare has stored in m_nType. A
    // value borrowed from the caller is left alone.
    if (m_bConverti) FinConversion(m_ab, m_nType);
  }

  // 0, a notice of the conversion (and the flag bit), or its failure.
  int nPrepare(const void* p, u16 wType, u8 nTypeCible, u32 nOptions, signed char* pbFlags, int nBitFlag) {
    m_p = p;
    // Types are compared by their low byte only, so the high byte of wType plays no part in the
    // choice between borrowing and converting.
    m_nType = static_cast<u16>(wType & 0xFF);
    // The operand borrows the caller's value here without a copy, so that value must outlive this
    // object. No flag is raised, since nothing was converted.
    if (m_nType == nTypeCible) return CALC_OK;
    std::memset(m_ab, 0, sizeof m_ab);   // a date-time temporary starts empty
    // A date or a time made a date-time keeps the other part empty, so that
    // dates and times compare and subtract on what they hold.
    if (nTypeCible == KLT_DATETIME) nOptions |= kCONV_GARDE_AUTRE_PARTIE;
    // The conversion gets no buffer size, so m_ab must be large enough for every type that a table
    // cell can name as target.
    const int n = nConversionDepassementEx(p, m_nType, m_ab, nTypeCible, nOptions);
    // Recorded before anyone looks at the status: after a failed conversion the destructor still
    // runs FinConversion on the buffer, which was zeroed above. The flag bit is raised on failure
    // too.
    m_bConverti = true;
    m_nType = nTypeCible;
    m_p = m_ab;
    Drapeau(pbFlags, 0, nBitFlag);
    return n;
  }

  bool bConverti() const { return m_bConverti; }
  const void* p() const { return m_p; }
  // Drops the const for the concatenations, whose left argument is modifiable. When the operand
  // was not converted this is the caller's own value, so it may be consumed only under
  // kCALC_PREND_GAUCHE.
  void* pModifiable() { return const_cast<void*>(m_p); }
  template <typename T>
  T Valeur() const {
    return Lit<T>(m_p);
  }
  const CWString& clW() const { return *static_cast<const CWString*>(m_p); }
  const CAString& clA() const { return *static_cast<const CAString*>(m_p); }
  const CKLBIN& clBin() const { return *static_cast<const CKLBIN*>(m_p); }
  // A decimal slot holds a pointer to the decimal, not the decimal itself. The pointer can be
  // null, so the users of this method test it before computing.
  const CDecimal* pclDecimal() const { return static_cast<const CDecimal*>(Lit<IDecimal*>(m_p)); }

 private:
  // Aligned for the 64-bit values and pointers that conversions leave here.
  alignas(8) unsigned char m_ab[40];
  const void* m_p = nullptr;
  u16 m_nType = 0;
  bool m_bConverti = false;
};

// Both operands of a 64-bit integer cell read at once when each is a 32- or
// 64-bit integer: what their preparation gives (the flag of a widened
// operand set, status 0) without the conversion routine. False, nothing
// read or set, for any other operands.
bool bEntiers64(const STInfoOperation& st, const void* pG, u16 wTypeG, const void* pD, u16 wTypeD,
                signed char* pbFlags, i64& g, i64& d) {
  // Addition, subtraction and multiplication try this before building any COperande. All type
  // tests come before the first read or flag, so a refusal leaves the ordinary path with nothing
  // to undo.
  if (st.nMethode != MC_I8 || st.nTypeG != KLT_I8 || st.nTypeD != KLT_I8) return false;
  const u16 nG = static_cast<u16>(wTypeG & 0xFF), nD = static_cast<u16>(wTypeD & 0xFF);
  if ((nG != KLT_I4 && nG != KLT_I8) || (nD != KLT_I4 && nD != KLT_I8)) return false;
  // A 32-bit side is widened with its sign. For a left I4 of -7 and a right I8 of 5, g is -7, d is
  // 5 and only flag bit 1 is raised.
  g = nG == KLT_I8 ? Lit<i64>(pG) : Lit<i32>(pG);
  d = nD == KLT_I8 ? Lit<i64>(pD) : Lit<i32>(pD);
  if (nG == KLT_I4) Drapeau(pbFlags, 0, 1);
  if (nD == KLT_I4) Drapeau(pbFlags, 0, 2);
  return true;
}

// Prepares both operands for a cell; the running status (the higher
// notice) or a failure.
int nPrepareDeux(const STInfoOperation& st, const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, u32 nOptions,
                 signed char* pbFlags, COperande& g, COperande& d) {
  // Statuses of 100 and above are failures, lower non-zero ones are notices. A left failure
  // returns at once, so the right operand is then neither converted nor flagged.
  const int nG = g.nPrepare(pG, wTypeG, st.nTypeG, nOptions, pbFlags, 1);
  if (nG >= 100) return nG;
  // The right operand is never taken over: it is not the caller's to give.
  const int nD = d.nPrepare(pD, wTypeD, st.nTypeD, nOptions & ~kCONV_REPREND_SOURCE, pbFlags, 2);
  if (nD >= 100) return nD;
  // With 0 on the left and notice 1 on the right the result is 1: a notice from either side
  // reaches the caller along with a valid result.
  return std::max(nG, nD);
}

// ---- Comparisons --------------------------------------------------------------------------

int nSigne(long long n) { return n < 0 ? -1 : n > 0 ? 1 : 0; }
// Built on "<" alone, so two values of which neither is below the other give 0. A NaN against
// anything therefore gives 0, which is why the ordering of reals treats NaN apart.
template <typename T>
int nOrdre(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// What the caller asks of nCompareMethode. TEST_ORDRE wants an order, the others a 0 or 1 answer.
// The distinction reaches down into the methods because several apply other rules to equality than
// to order, and some can answer equality only.
enum eTest { TEST_ORDRE, TEST_EGALITE, TEST_INFERIEUR, TEST_SUPERIEUR };

// The date-time's digits against a text, on their common length.
int nCompareDateTexte(const CDateTimeBase& dt, const CWString& s, bool bHeure, bool bDateTimeAGauche) {
  // The buffer is sized by the time length but also receives the date digits, so kLongueurDate
  // must not exceed kLongueurHeure.
  wchar_t sz[kLongueurHeure + 1];
  if (bHeure) {
    dt.nVersHeure(sz, kLongueurHeure);
  } else {
    dt.nVersDate(sz, kLongueurDate);
  }
  // The arguments are given in the operands' order, so the sign already reads left against right
  // and the callers have nothing to reverse.
  return bDateTimeAGauche ? (bHeure ? CDateTimeBase::nCompareHeure(sz, s.pszGet())
                                    : CDateTimeBase::nCompareDate(sz, s.pszGet()))
                          : (bHeure ? CDateTimeBase::nCompareHeure(s.pszGet(), sz)
                                    : CDateTimeBase::nCompareDate(s.pszGet(), sz));
}

// An inline date or time text (DATEW, TIMEW) read as a shared string would
// be: viewed through a temporary shared string.
CWString clTexteInline(const void* p, int nMax) {
  // The length is bounded by nMax because such a text may fill its field with no terminator after
  // it.
  const auto* psz = static_cast<const wchar_t*>(p);
  return CWString(psz, static_cast<int>(wcsnlen(psz, static_cast<std::size_t>(nMax))));
}

// Without text options the bytes are compared on the common length and the length decides a tie:
// "ab" against "abc" matches on 2 bytes, then 2 against 3 gives -1.
int nOrdreChaines(const char* pA, int nA, const char* pB, int nB, u32 nOptions) {
  // The comparison options travel in the high 16 bits of nOptions and count only when a
  // kCALC_OPTIONS_CHAINE bit is set: 0x00050000 with such a bit hands over 5.
  if ((nOptions & kCALC_OPTIONS_CHAINE) != 0) return STR_ChaineCompareA(pA, nA, pB, nB, static_cast<int>(nOptions >> 16));
  const int n = std::memcmp(pA, pB, static_cast<std::size_t>(std::min(nA, nB)));
  return n != 0 ? nSigne(n) : nOrdre(nA, nB);
}

// Three orders, tried in this sequence: the caller's text options, then the binary order, else the
// lexicographic one. Text options therefore win when kCALC_ORDRE_BINAIRE is set as well.
int nOrdreChaines(const wchar_t* pA, int nA, const wchar_t* pB, int nB, u32 nOptions) {
  if ((nOptions & kCALC_OPTIONS_CHAINE) != 0) return STR_ChaineCompareW(pA, nA, pB, nB, static_cast<int>(nOptions >> 16));
  if ((nOptions & kCALC_ORDRE_BINAIRE) != 0) {
    for (int i = 0; i < std::min(nA, nB); ++i) {
      // Compared as unsigned because wchar_t is signed on some platforms, where a character with
      // the top bit set would otherwise sort before all others.
      if (pA[i] != pB[i]) return static_cast<u32>(pA[i]) < static_cast<u32>(pB[i]) ? -1 : 1;
    }
    return nOrdre(nA, nB);
  }
  return nSigne(STR_nCompareStringLexicoW(pA, nA, pB, nB, 0x10000000));
}

// Two reals of which at least one was a 4-byte real: equal within a
// millionth in 4-byte precision; an 8-byte side beyond that range never is.
bool bEgalR4(double dG, double dD) {
  // Both sides are rounded to 4 bytes before the subtraction. A 4-byte 0.1 and an 8-byte 0.1
  // differ once widened, but round to the same float and are equal. In the same way 16777217.0
  // rounds to 16777216 and equals it.
  constexpr double kMax = std::numeric_limits<float>::max();
  // Tested before the narrowing, which would have no defined result for a finite value beyond the
  // float range. An infinity is refused here too, so it does not equal itself. A NaN passes this
  // test but fails both bounds below.
  if (std::fabs(dG) > kMax || std::fabs(dD) > kMax) return false;
  const float d = static_cast<float>(dG) - static_cast<float>(dD);
  return d >= -0.000001f && d <= 0.000001f;
}

double dReel(const COperande& o, u16 nType) {
  return nType == KLT_R4 ? double{o.Valeur<float>()} : o.Valeur<double>();
}

// The comparison of two prepared operands by the cell's method. Status 0
// with the answer in nReponse (an order for TEST_ORDRE, else 0 or 1).
int nCompareMethode(u8 nMethode, eTest e, const COperande& g, const COperande& d, u32 nOptions, int& nReponse) {
  // Most methods only compute nOrdreRes and leave the switch at the end to turn it into the answer
  // asked for. Those with their own rule for equality fill nReponse and return early. On a failure
  // nReponse is left as it was.
  int nOrdreRes = 0;
  switch (nMethode) {
    case MC_BOOL: {
      // Equality and the strict tests look at all 32 bits, the order at the low byte taken as
      // signed.
      const u32 a = g.Valeur<u32>(), b = d.Valeur<u32>();
      if (e == TEST_EGALITE) {
        nReponse = a == b;
        return CALC_OK;
      }
      nOrdreRes = e == TEST_ORDRE ? nOrdre(static_cast<i8>(a), static_cast<i8>(b))
                                  : nOrdre(static_cast<i32>(a), static_cast<i32>(b));
      break;
    }
    case MC_I4: nOrdreRes = nOrdre(g.Valeur<i32>(), d.Valeur<i32>()); break;
    case MC_I8: nOrdreRes = nOrdre(g.Valeur<i64>(), d.Valeur<i64>()); break;
    case MC_UI8: nOrdreRes = nOrdre(g.Valeur<u64>(), d.Valeur<u64>()); break;
    case MC_I8_UI8: case MC_UI8_I8: {
      // Both sides are read as raw 64-bit patterns, whichever of them is signed; bit 63 then means
      // negative on the signed side and 2^63 or more on the unsigned side.
      const u64 a = g.Valeur<u64>(), b = d.Valeur<u64>();
      constexpr u64 kBit63 = u64{1} << 63;
      if (e == TEST_EGALITE) {
        // Equal patterns are not enough: a signed -1 and the unsigned 2^64-1 have the same bits.
        // With bit 63 clear the pattern means the same number on both sides.
        nReponse = a == b && (a & kBit63) == 0;
        return CALC_OK;
      }
      // The signed side negative, or the unsigned side past the signed range.
      if (nMethode == MC_I8_UI8) {
        // The signed value is on the left: -1 against 5 gives -1 by the left bit, and 5 against
        // 2^63 gives -1 by the right bit. When both bits are clear a plain unsigned comparison is
        // right.
        nOrdreRes = (a & kBit63) != 0 || (b & kBit63) != 0 ? -1 : nOrdre(a, b);
      } else {
        nOrdreRes = (b & kBit63) != 0 || (a & kBit63) != 0 ? 1 : nOrdre(a, b);
      }
      break;
    }
    case MC_R4: case MC_R4_R8: case MC_R8: case MC_R8_R4: {
      // The method's name gives the width of each side, left then right. A 4-byte real must be
      // read as a float first, since only 4 bytes of its slot are meaningful.
      const double a = dReel(g, nMethode == MC_R4 || nMethode == MC_R4_R8 ? u16{KLT_R4} : u16{KLT_R8});
      const double b = dReel(d, nMethode == MC_R4 || nMethode == MC_R8_R4 ? u16{KLT_R4} : u16{KLT_R8});
      // The strict tests skip the tolerance that equality applies. So 1.0 and 1.0000005 as 8-byte
      // reals are equal, and the first is also inferior to the second.
      if (e == TEST_INFERIEUR || e == TEST_SUPERIEUR) {
        nOrdreRes = nOrdre(a, b);   // exact, no tolerance
        break;
      }
      // The order, which every sort and search takes, puts a NaN after every
      // number and two NaN together, and an infinity equal to itself: by the
      // difference alone (NaN for those) such a value would be after whatever
      // it is compared with, on either side, and no sort could keep an
      // order. Equality keeps its rule.
      if (e == TEST_ORDRE && !(std::isfinite(a) && std::isfinite(b))) {
        const bool bNaNG = std::isnan(a);
        const bool bNaND = std::isnan(b);
        // NaN against 3 gives 1, 3 against NaN gives -1, NaN against NaN gives 0. With no NaN an
        // infinity is left, and nOrdre places it correctly without a subtraction.
        nOrdreRes = bNaNG || bNaND ? (bNaNG == bNaND ? 0 : bNaNG ? 1 : -1) : nOrdre(a, b);
        break;
      }
      // Once a 4-byte real takes part, equality is decided in 4-byte precision. The order for the
      // same operands goes on below, on the 8-byte difference.
      if (e == TEST_EGALITE && nMethode != MC_R8) {
        nReponse = bEgalR4(a, b);
        return CALC_OK;
      }
      const double dDiff = a - b;
      // Only equality between two 8-byte reals arrives here with a NaN or an infinity. A NaN
      // difference fails every test and gives 1, so the answer is "not equal", even for an
      // infinity against itself.
      nOrdreRes = dDiff > -0.000001 && dDiff < 0.000001 ? 0 : dDiff < 0 ? -1 : 1;
      break;
    }
    case MC_CY: {
      const CMoney a = g.Valeur<CMoney>(), b = d.Valeur<CMoney>();
      nOrdreRes = nCmpMonetaire(&a, &b);
      break;
    }
    case MC_DECIMAL: {
      const CDecimal* a = g.pclDecimal();
      const CDecimal* b = d.pclDecimal();
      // A decimal slot without an object has no value to compare, and pclDecimal would hand a null
      // pointer to nCompare.
      if (a == nullptr || b == nullptr) return CALC_ERR_NON_CALCULE;
      nOrdreRes = nSigne(a->nCompare(b));
      break;
    }
    case MC_DSTRA: {
      const CAString& a = g.clA();
      const CAString& b = d.clA();
      // Equality is decided on length and bytes and ignores the text options. Two strings can thus
      // be of order 0 under loose options and still be unequal here.
      if (e == TEST_EGALITE) {
        nReponse = a.nGetLongueur() == b.nGetLongueur() &&
                   std::memcmp(a.pszGet(), b.pszGet(), static_cast<std::size_t>(a.nGetLongueur())) == 0;
        return CALC_OK;
      }
      nOrdreRes = nOrdreChaines(a.pszGet(), a.nGetLongueur(), b.pszGet(), b.nGetLongueur(), nOptions);
      break;
    }
    case MC_DSTRW: {
      const CWString& a = g.clW();
      const CWString& b = d.clW();
      if (e == TEST_EGALITE) {
        // As for 8-bit strings, the text options in nOptions are not passed on for equality.
        nReponse = CWString::s_nCompareBinaire(a, b, -1) == 0;
        return CALC_OK;
      }
      nOrdreRes = nOrdreChaines(a.pszGet(), a.nGetLongueur(), b.pszGet(), b.nGetLongueur(), nOptions);
      break;
    }
    case MC_TEXTE_DATETIME:
      // CDateTimeBase::nCompare takes the date-time first, while here it is the right operand; the
      // minus sign turns the result back to left against right. A date-time after the text gives
      // 1, which becomes -1 for the text.
      nOrdreRes = -nSigne(CDateTimeBase::nCompare(d.Valeur<CDateTimeBase>(), g.clW().pszGet()));
      break;
    case MC_DATETIME_TEXTE:
      nOrdreRes = nSigne(CDateTimeBase::nCompare(g.Valeur<CDateTimeBase>(), d.clW().pszGet()));
      break;
    case MC_DATEW_DATETIME:
      // The date-time is on the right, hence the last argument false. The temporary string from
      // clTexteInline lives until the end of this statement, long enough for the comparison.
      nOrdreRes = nSigne(nCompareDateTexte(d.Valeur<CDateTimeBase>(), clTexteInline(g.p(), kLongueurDate), false, false));
      break;
    case MC_DATETIME_DATEW:
      nOrdreRes = nSigne(nCompareDateTexte(g.Valeur<CDateTimeBase>(), clTexteInline(d.p(), kLongueurDate), false, true));
      break;
    case MC_TIMEW_DATETIME:
      nOrdreRes = nSigne(nCompareDateTexte(d.Valeur<CDateTimeBase>(), clTexteInline(g.p(), kLongueurHeure), true, false));
      break;
    case MC_DATETIME_TIMEW:
      nOrdreRes = nSigne(nCompareDateTexte(g.Valeur<CDateTimeBase>(), clTexteInline(d.p(), kLongueurHeure), true, true));
      break;
    case MC_DATETIME:
      nOrdreRes = CDateTimeBase::nCompare(g.Valeur<CDateTimeBase>(), d.Valeur<CDateTimeBase>());
      break;
    // Durations are signed 64-bit counts of milliseconds, so they order as plain integers.
    case MC_DUREE: nOrdreRes = nOrdre(g.Valeur<i64>(), d.Valeur<i64>()); break;
    case MC_BIN: nOrdreRes = nSigne(CKLBIN::nCompare(&g.clBin(), &d.clBin())); break;
    // These values have an identity or content that can be equal, but no order. The decision
    // belongs to the value services, so gpclServicesValeur must be set before such values are
    // compared.
    case MC_OBJET_BASE: case MC_DINO:
      if (e != TEST_EGALITE) return CALC_ERR_IMPOSSIBLE;
      nReponse = gpclServicesValeur->vbEgaliteObjet(nMethode == MC_DINO ? u16{KLT_DINO} : u16{KLT_OBJET_BASE},
                                                    g.Valeur<void*>(), d.Valeur<void*>());
      return CALC_OK;
    case MC_ENUMERATION: {
      if (e != TEST_EGALITE) return CALC_ERR_IMPOSSIBLE;
      bool bDifferent = true;
      // The service returns whether it could compare at all and reports a difference through
      // bDifferent, which is why the answer is inverted below.
      if (!gpclServicesValeur->vbEgaliteEnumeration(g.Valeur<void*>(), d.Valeur<void*>(), bDifferent)) {
        return CALC_ERR_IMPOSSIBLE;
      }
      nReponse = !bDifferent;
      return CALC_OK;
    }
    case MC_COMBINAISON:
      if (e != TEST_EGALITE) return CALC_ERR_IMPOSSIBLE;
      nReponse = gpclServicesValeur->vbEgaliteCombinaison(g.Valeur<void*>(), d.Valeur<void*>());
      return CALC_OK;
    case MC_POINT: case MC_RECTANGLE:
      if (e != TEST_EGALITE) return CALC_ERR_NON_CALCULE;
      // A point is two 32-bit integers (8 bytes), a rectangle four (16 bytes), and both are equal
      // when all their bytes are.
      nReponse = std::memcmp(g.p(), d.p(), nMethode == MC_POINT ? 8 : 16) == 0;
      return CALC_OK;
    default:
      return CALC_ERR_NON_CALCULE;
  }
  // Translates the order into the requested answer: an order of -1 is returned as it is for
  // TEST_ORDRE, and gives 0 for equality, 1 for inferior and 0 for superior. Only the sign counts
  // for the three tests.
  switch (e) {
    case TEST_ORDRE: nReponse = nOrdreRes; break;
    case TEST_EGALITE: nReponse = nOrdreRes == 0; break;
    case TEST_INFERIEUR: nReponse = nOrdreRes < 0; break;
    case TEST_SUPERIEUR: nReponse = nOrdreRes > 0; break;
  }
  return CALC_OK;
}

int nCompare(eTest e, const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, int& nReponse, u32 nOptions,
             signed char* pbFlags) {
  // The common path of all comparisons. A null operand is "not computed", which is distinct from a
  // pair of types that cannot be compared.
  if (pG == nullptr || pD == nullptr) return CALC_ERR_NON_CALCULE;
  const STInfoOperation& st = stInfoOperation(gstTabInfoComparaison, wTypeG, wTypeD);
  // Methods below MC_BOOL stand for no computation. The test comes before the operands are
  // prepared, so an impossible pair costs no conversion and raises no flag.
  if (st.nMethode < MC_BOOL) return CALC_ERR_IMPOSSIBLE;
  COperande g, d;
  const int nStatut = nPrepareDeux(st, pG, wTypeG, pD, wTypeD, nOptions, pbFlags, g, d);
  if (nStatut >= 100) return nStatut;
  const int n = nCompareMethode(st.nMethode, e, g, d, nOptions, nReponse);
  // A failure of the method replaces the status; otherwise the notice of the operand conversions
  // is kept, so a caller can get a valid answer and a non-zero status together.
  return n != CALC_OK ? n : nStatut;
}

int nTest(eTest e, const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, signed char* pbResultat, u32 nOptions,
          signed char* pbFlags) {
  int n = 0;
  const int nStatut = nCompare(e, pG, wTypeG, pD, wTypeD, n, nOptions, pbFlags);
  // The answer is written for success and for notices. After a failure *pbResultat keeps its
  // former value, so the status must be read first.
  if (nStatut < 100 && pbResultat != nullptr) *pbResultat = static_cast<signed char>(n != 0 ? 1 : 0);
  return nStatut;
}

// ---- String matching ----------------------------------------------------------------------

template <typename T>
bool bCorrespond(eCorrespondance e, const T* pG, int nG, const T* pD, int nD) {
  using S = CXYString<T>;
  switch (e) {
    // The length test must come first, since std::equal would read past a shorter left text. An
    // empty right text begins and ends any text, as there is nothing to differ.
    case CORRESPOND_COMMENCE: return nG >= nD && std::equal(pD, pD + nD, pG);
    // The comparison starts so that both ends line up: with 5 characters on the left and 2 on the
    // right, at index 3.
    case CORRESPOND_TERMINE: return nG >= nD && std::equal(pD, pD + nD, pG + (nG - nD));
    case CORRESPOND_CONTIENT: return bContientSuite(pG, nG, pD, nD);
    case CORRESPOND_COMMENCE_SOUPLE: return S::__s_nCompareSouple(pG, nG, pD, nD, S::COMPARAISON_COMMENCE) == 0;
    case CORRESPOND_CONTIENT_SOUPLE: return S::__s_bContientSouple(pG, nG, pD, nD);
    case CORRESPOND_TERMINE_SOUPLE: return S::__s_bTermineParSouple(pG, nG, pD, nD);
    case CORRESPOND_PRESQUE_EGAL: return S::__s_nCompareSouple(pG, nG, pD, nD, S::COMPARAISON_EGAL) == 0;
    case CORRESPOND_COMMENCE_TRES_SOUPLE:
      return S::__s_nCompareTresSouple(pG, nG, pD, nD, S::COMPARAISON_COMMENCE) == 0;
    case CORRESPOND_CONTIENT_TRES_SOUPLE:
      return S::__s_nCompareTresSouple(pG, nG, pD, nD, S::COMPARAISON_CONTIENT) == 0;
    case CORRESPOND_TERMINE_TRES_SOUPLE:
      return S::__s_nCompareTresSouple(pG, nG, pD, nD, S::COMPARAISON_TERMINE) == 0;
    case CORRESPOND_SOUPLE_EGAL: return S::__s_nCompareTresSouple(pG, nG, pD, nD, S::COMPARAISON_EGAL) == 0;
  }
  // Reached only for a value outside the enumeration, which matches nothing.
  return false;
}

// ---- Arithmetic helpers -------------------------------------------------------------------

// A 64-bit integer result: I4 when it lies in the 32-bit range.
void EcritEntier(void* pResultat, u16* pwType, i64 n) {
  // The result type follows the value, not the operand types: two I8 operands 5 and 1 add up to an
  // I4, while 2147483647 + 1 gives 2147483648 and needs an I8. The caller must provide 8 bytes and
  // read them by *pwType.
  if (n >= std::numeric_limits<i32>::min() && n <= std::numeric_limits<i32>::max()) {
    Ecrit<i32>(pResultat, static_cast<i32>(n));
    *pwType = KLT_I4;
  } else {
    Ecrit<i64>(pResultat, n);
    *pwType = KLT_I8;
  }
}

// These three go through unsigned arithmetic because signed overflow is undefined in C++. The
// result wraps modulo 2^64: the largest i64 plus 1 gives the smallest, with no notice.
i64 nAddition64(i64 a, i64 b) { return static_cast<i64>(static_cast<u64>(a) + static_cast<u64>(b)); }
i64 nSoustraction64(i64 a, i64 b) { return static_cast<i64>(static_cast<u64>(a) - static_cast<u64>(b)); }
i64 nProduit64(i64 a, i64 b) { return static_cast<i64>(static_cast<u64>(a) * static_cast<u64>(b)); }

// A real truncated toward zero into a count of milliseconds (the nearest end
// of the 64-bit range beyond it; NaN gives 0).
i64 nMilliTronque(double d) {
  // NaN and the out-of-range values are handled before the cast, for which C++ defines no result.
  // Within range the fraction is dropped: -1.9 gives -1.
  if (std::isnan(d)) return 0;
  // The bound is 2^63 itself, with ">=", because the largest i64 (2^63-1) has no exact double.
  if (d >= 9223372036854775808.0) return std::numeric_limits<i64>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<i64>::min();
  return static_cast<i64>(d);
}

// A currency result: on overflow the flag and at least notice 1.
int nMonetaire(CMoney* (*pfn)(CMoney*, const CMoney*), const COperande& g, const COperande& d, void* pResultat,
               u16* pwType, signed char* pbFlags, int nStatut) {
  // The currency functions compute in place in their first argument, so they work on a copy and
  // the caller's left value stays unchanged.
  CMoney a = g.Valeur<CMoney>();
  const CMoney b = d.Valeur<CMoney>();
  // A null return signals overflow. It is a notice here, not a failure: whatever the function left
  // in the copy is still written, with its type.
  if (pfn(&a, &b) == nullptr) {
    Drapeau(pbFlags, 1, 1);
    nStatut = std::max(nStatut, 1);
  }
  Ecrit(pResultat, a);
  *pwType = KLT_CY;
  return nStatut;
}

// A decimal result made by the value factory.
int nDecimal(int (*pfn)(const CDecimal*, const CDecimal*, CDecimal*), const COperande& g, const COperande& d,
             void* pResultat, u16* pwType, int nStatut, bool bDivision) {
  const CDecimal* a = g.pclDecimal();
  const CDecimal* b = d.pclDecimal();
  if (a == nullptr || b == nullptr) return CALC_ERR_NON_CALCULE;
  // The result is a new object from the factory, and its pointer goes into the result slot. From
  // then on the receiver of the result has to release it.
  IDecimal* pi = gpiVMFactory != nullptr ? gpiVMFactory->piCreeDecimal(nullptr) : nullptr;
  if (pi == nullptr) return CONV_ERR_MEMOIRE;
  const int n = pfn(a, b, static_cast<CDecimal*>(pi));
  if (bDivision && n == 4) {
    // The decimal has not been handed to the caller yet, so it must be released here or it would
    // leak.
    gpiVMFactory->LibereDecimal(pi);
    return CALC_ERR_DIVISION;
  }
  Ecrit(pResultat, pi);
  *pwType = KLT_DECIMAL;
  return nStatut;
}

// A date text shifted by whole days, a time text by milliseconds (the time
// wraps around midnight). A date that is not one stays as it is.
template <typename T>
void DecaleTexte(const void* p, void* pResultat, i64 nMilli, bool bHeure) {
  const int nMax = bHeure ? kLongueurHeure : kLongueurDate;
  // Work is done in a local zeroed buffer, so the text is always terminated and pResultat may even
  // be the source itself.
  T sz[kLongueurHeure + 1] = {};
  const auto* psz = static_cast<const T*>(p);
  int n = 0;
  // Stops at the terminator or at the field's full length, whichever comes first, since a full
  // field may have no terminator.
  while (n < nMax && psz[n] != 0) {
    sz[n] = psz[n];
    ++n;
  }
  if (bHeure) {
    // A short time is completed with zeros on the right: "1230" becomes 1230 followed by zeros,
    // thus 12:30 exactly.
    for (; n < kLongueurHeure; ++n) sz[n] = static_cast<T>('0');
    CDateTimeBase dt;
    // The time is placed on an arbitrary day so that the shift can run into the day before or
    // after. Only the time digits are read back, so 23:30 plus one hour gives 00:30.
    dt.Set(2000, 1, 1, 0, 0, 0, 0);
    dt.__SetPartieHeure(sz, kLongueurHeure);
    dt.bDecaleMilli(nMilli);
    wchar_t szHeure[kLongueurHeure + 1];
    dt.nVersHeure(szHeure, kLongueurHeure);
    for (int i = 0; i < kLongueurHeure; ++i) sz[i] = static_cast<T>(szHeure[i]);
  } else {
    CDateTimeBase dt;
    dt.FromString(sz, n);
    // The division truncates toward zero: 36 hours move a date by 1 day, -36 hours by -1, and
    // anything shorter than a day by none.
    const i64 nJours = nMilli / kMilliParJour;
    // The tests run in this order, so a date that is too short or invalid is not shifted. Whenever
    // one fails, sz still holds the copied text and that is what is returned.
    if (n == kLongueurDate && dt.bDateValide() && dt.bDecaleJour(static_cast<int>(nJours))) {
      wchar_t szDate[kLongueurDate + 1];
      dt.nVersDate(szDate, kLongueurDate);
      for (int i = 0; i < kLongueurDate; ++i) sz[i] = static_cast<T>(szDate[i]);
    }
  }
  // The whole buffer is copied, kLongueurHeure + 1 characters even for a date, so the result slot
  // must have that room in the character type used.
  std::memcpy(pResultat, sz, sizeof sz);
}

// The computations of addition and subtraction on dates, times and
// durations (bSigne: +1 addition, -1 subtraction). -1: not such a method.
int nCalculDate(u8 nMethode, const COperande& g, const COperande& d, void* pResultat, u16* pwType, int nSigneOp) {
  // Shared by addition and subtraction, which call it for the methods their own switch does not
  // know. Each case writes both the value and its type; the -1 of the default is turned into
  // CALC_ERR_NON_CALCULE by the caller.
  switch (nMethode) {
    case MC_DATEA_DUREE: DecaleTexte<char>(g.p(), pResultat, nSigneOp * d.Valeur<i64>(), false); *pwType = KLT_DATEA; return 0;
    case MC_TIMEA_DUREE: DecaleTexte<char>(g.p(), pResultat, nSigneOp * d.Valeur<i64>(), true); *pwType = KLT_TIMEA; return 0;
    case MC_DATEW_DUREE: DecaleTexte<wchar_t>(g.p(), pResultat, nSigneOp * d.Valeur<i64>(), false); *pwType = KLT_DATEW; return 0;
    case MC_TIMEW_DUREE: DecaleTexte<wchar_t>(g.p(), pResultat, nSigneOp * d.Valeur<i64>(), true); *pwType = KLT_TIMEW; return 0;
    // With the duration on the left, the text is the right operand and the result takes its type.
    // The duration is added as it stands: nSigneOp plays no part in these four cells.
    case MC_DUREE_DATEA: DecaleTexte<char>(d.p(), pResultat, g.Valeur<i64>(), false); *pwType = KLT_DATEA; return 0;
    case MC_DUREE_TIMEA: DecaleTexte<char>(d.p(), pResultat, g.Valeur<i64>(), true); *pwType = KLT_TIMEA; return 0;
    case MC_DUREE_DATEW: DecaleTexte<wchar_t>(d.p(), pResultat, g.Valeur<i64>(), false); *pwType = KLT_DATEW; return 0;
    case MC_DUREE_TIMEW: DecaleTexte<wchar_t>(d.p(), pResultat, g.Valeur<i64>(), true); *pwType = KLT_TIMEW; return 0;
    case MC_DATETIME_DUREE: case MC_DUREE_DATETIME: {
      // One code serves both orders: the flag picks which operand is the date-time and which the
      // duration.
      const bool bGauche = nMethode == MC_DATETIME_DUREE;
      CDateTimeBase dt = (bGauche ? g : d).Valeur<CDateTimeBase>();
      dt.bDecaleMilli(nSigneOp * (bGauche ? d : g).Valeur<i64>());
      Ecrit(pResultat, dt);
      *pwType = KLT_DATETIME;
      return 0;
    }
    case MC_DUREE:
      // Durations wrap like 64-bit integers and, unlike integer results, keep their type whatever
      // their size.
      Ecrit<i64>(pResultat, nSigneOp > 0 ? nAddition64(g.Valeur<i64>(), d.Valeur<i64>())
                                         : nSoustraction64(g.Valeur<i64>(), d.Valeur<i64>()));
      *pwType = KLT_DUREE;
      return 0;
    case MC_POINT: case MC_POINT_RECTANGLE: case MC_RECTANGLE_POINT: {
      i32 aG[4] = {}, aD[4] = {}, aR[4] = {};
      const bool bRectG = nMethode == MC_RECTANGLE_POINT, bRectD = nMethode == MC_POINT_RECTANGLE;
      // Only as many bytes are read as the operand has; the rest of the array stays zero.
      std::memcpy(aG, g.p(), bRectG ? 16 : 8);
      std::memcpy(aD, d.p(), bRectD ? 16 : 8);
      const i32* pRect = bRectG ? aG : aD;
      for (int i = 0; i < 2; ++i) {
        // Computed on unsigned values so that an overflowing coordinate wraps instead of being
        // undefined.
        aR[i] = static_cast<i32>(nSigneOp > 0 ? static_cast<u32>(aG[i]) + static_cast<u32>(aD[i])
                                              : static_cast<u32>(aG[i]) - static_cast<u32>(aD[i]));
      }
      // A point moves the first two numbers of a rectangle and leaves the last two: point (10, 20)
      // plus rectangle (1, 2, 30, 40) gives (11, 22, 30, 40). For two points these entries are
      // filled but not copied out.
      aR[2] = pRect[2];
      aR[3] = pRect[3];
      const bool bRect = bRectG || bRectD;
      std::memcpy(pResultat, aR, bRect ? 16 : 8);
      *pwType = bRect ? KLT_RECTANGLE : KLT_POINT;
      return 0;
    }
    default:
      return -1;
  }
}

// Prediction of a result type.
u16 wPrediction(const TableOperation& tab, u16 wTypeG, u16 wTypeD, u32 nOptions) {
  // Answers from the table alone, without values, so a type can be known before the computation.
  // It returns 0 only for MC_IMPOSSIBLE, whereas the computations refuse every method below
  // MC_BOOL.
  const STInfoOperation& st = stInfoOperation(tab, wTypeG, wTypeD);
  if (st.nMethode == MC_IMPOSSIBLE) return 0;
  // A cell has two result types, as the result can depend on whether the left operand may be taken
  // over.
  return (nOptions & kCALC_PREND_GAUCHE) != 0 ? st.nTypeResultatOption : st.nTypeResultat;
}

// A value converted to BOOL (read directly when it is one).
int nVerite(const void* p, u16 wType, u32 nOptions, signed char* pbFlags, int nBit, bool& b) {
  if ((wType & 0xFF) == KLT_BOOL) {
    // Any non-zero 32-bit content is true, not just 1. No conversion takes place, so no flag is
    // raised.
    b = Lit<u32>(p) != 0;
    return CALC_OK;
  }
  // Starts at 0 so that b is false, not indeterminate, if the conversion writes nothing.
  u32 n = 0;
  const int nCode = nConversionDepassementEx(p, static_cast<u16>(wType & 0xFF), &n, KLT_BOOL, nOptions);
  Drapeau(pbFlags, 0, nBit);
  b = n != 0;
  return nCode;
}

}  // namespace

// ---- Type tests and predictions -----------------------------------------------------------

bool bIsBoolean(u16 wType) {
  // Tests a range of type codes in the low byte, whatever the high byte holds: 0x0102 is seen as 2
  // and accepted.
  const int n = wType & 0xFF;
  return n >= 1 && n <= 15;
}
// Unlike its neighbours this tests the whole word, so a type with anything in its high byte is
// refused: 2 is accepted, 0x0102 is not.
bool bNegatif(u16 wType) { return wType >= 2 && wType <= 14; }
bool bIsStringAW(u16 wType) {
  const int n = wType & 0xFF;
  return (n >= 16 && n <= 25) || n == 81 || n == 110 || n == 128 || n == 129 || n == 134;
}
bool bIsString(u16 wType) { return bIsStringAW(wType); }
bool bCanCompareEx(u16 wTypeG, u16 wTypeD, u32) {
  return stInfoOperation(gstTabInfoComparaison, wTypeG, wTypeD).nMethode != MC_IMPOSSIBLE;
}

u16 wAjouteEx(u16 wTypeG, u16 wTypeD, u32 nOptions) {
  // An impossible addition stays 0 even when a class description takes part; only a possible one
  // is turned into KLT_PARAM. The description is recognised on the full type word.
  const u16 w = wPrediction(gstTabInfoAddition, wTypeG, wTypeD, nOptions);
  // A value described by a class description: decided at run time.
  return w != 0 && (wTypeG == KLT_CLASSE_CHAINE || wTypeD == KLT_CLASSE_CHAINE) ? u16{KLT_PARAM} : w;
}
u16 wSoustraitEx(u16 wTypeG, u16 wTypeD, u32 nOptions) {
  return wPrediction(gstTabInfoSoustraction, wTypeG, wTypeD, nOptions);
}
u16 wMultiplieEx(u16 wTypeG, u16 wTypeD, u32 nOptions) {
  return wPrediction(gstTabInfoMultiplication, wTypeG, wTypeD, nOptions);
}
u16 wDiviseEx(u16 wTypeG, u16 wTypeD, u32 nOptions) { return wPrediction(gstTabInfoDivision, wTypeG, wTypeD, nOptions); }
u16 wModuloEx(u16 wTypeG, u16 wTypeD, u32 nOptions) { return wPrediction(gstTabInfoModulo, wTypeG, wTypeD, nOptions); }

// ---- Comparisons ---------------------------------------------------------------------------

int nComparaisonEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, int* pnOrdre, u32 nOptions,
                   signed char* pbFlags) {
  int n = 0;
  const int nStatut = nCompare(TEST_ORDRE, pG, wTypeG, pD, wTypeD, n, nOptions, pbFlags);
  // As in nTest, the order is written for success and notices and left untouched after a failure.
  if (nStatut < 100 && pnOrdre != nullptr) *pnOrdre = n;
  return nStatut;
}
int nOrdreChainesLarges(const wchar_t* pA, int nA, const wchar_t* pB, int nB, u32 nOptions) {
  // Gives other code the same ordering as the operators when it already holds bare characters,
  // without type lookup or operand preparation.
  return nOrdreChaines(pA, nA, pB, nB, nOptions);
}
int nEgaliteEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, signed char* pbResultat, u32 nOptions,
               signed char* pbFlags) {
  return nTest(TEST_EGALITE, pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
int nInferieurEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, signed char* pbResultat, u32 nOptions,
                 signed char* pbFlags) {
  return nTest(TEST_INFERIEUR, pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
int nSuperieurEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, signed char* pbResultat, u32 nOptions,
                 signed char* pbFlags) {
  return nTest(TEST_SUPERIEUR, pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}

int nCorrespondanceEx(eCorrespondance e, const void* pG, u16 wTypeG, const void* pD, u16 wTypeD,
                      signed char* pbResultat, u32 nOptions, signed char* pbFlags) {
  if (pG == nullptr || pD == nullptr) return CALC_ERR_NON_CALCULE;
  const STInfoOperation& st = stInfoOperation(gstTabInfoComparaison, wTypeG, wTypeD);
  // Matching borrows the comparison table to find the common type, then accepts only pairs
  // compared as strings or buffers. Two types compared as numbers are refused before any
  // conversion.
  if (st.nMethode != MC_DSTRA && st.nMethode != MC_DSTRW && st.nMethode != MC_BIN) return CALC_ERR_NON_CALCULE;
  COperande g, d;
  const int nStatut = nPrepareDeux(st, pG, wTypeG, pD, wTypeD, nOptions, pbFlags, g, d);
  if (nStatut >= 100) return nStatut;
  bool b = false;
  if (st.nMethode == MC_DSTRW) {
    b = bCorrespond(e, g.clW().pszGet(), g.clW().nGetLongueur(), d.clW().pszGet(), d.clW().nGetLongueur());
  } else if (st.nMethode == MC_BIN && (e == CORRESPOND_COMMENCE || e == CORRESPOND_CONTIENT || e == CORRESPOND_TERMINE)) {
    // Buffers have their own exact tests for these three. The tolerant matches have no buffer
    // version, so they fall through to the 8-bit string view.
    b = e == CORRESPOND_COMMENCE   ? CKLBIN::bCommencePar(&g.clBin(), &d.clBin())
        : e == CORRESPOND_CONTIENT ? CKLBIN::bContient(&g.clBin(), &d.clBin())
                                   : CKLBIN::bTerminePar(&g.clBin(), &d.clBin());
  } else {
    // 8-bit strings, and buffers read as 8-bit strings.
    const auto Vue = [&st](const COperande& o, int& n) -> const char* {
      // The view points into the operand, so it is valid only while g and d live, which is until
      // this function returns.
      if (st.nMethode == MC_BIN) {
        n = o.clBin().nGetTaille();
        const unsigned char* pby = o.clBin().pbyGet();
        // A buffer may have no storage; an empty string takes its place so that bCorrespond is not
        // given a null pointer.
        return pby != nullptr ? reinterpret_cast<const char*>(pby) : "";
      }
      n = o.clA().nGetLongueur();
      return o.clA().pszGet();
    };
    int nG = 0, nD = 0;
    const char* pszG = Vue(g, nG);
    const char* pszD = Vue(d, nD);
    b = bCorrespond(e, pszG, nG, pszD, nD);
  }
  if (pbResultat != nullptr) *pbResultat = b ? 1 : 0;
  return nStatut;
}

// ---- Logical operators ---------------------------------------------------------------------

int nNONLogiqueEx(const void* p, u16 wType, signed char* pbResultat, u32 nOptions, signed char* pbFlags) {
  if (p == nullptr) return CALC_ERR_NON_CALCULE;
  bool b = false;
  // The single operand is reported as the left one, in flag bit 1.
  const int nStatut = nVerite(p, wType, nOptions, pbFlags, 1, b);
  if (nStatut >= 100) return nStatut;
  if (pbResultat != nullptr) *pbResultat = b ? 0 : 1;
  return nStatut;
}

namespace {
int nLogique(bool bET, const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, signed char* pbResultat, u32 nOptions,
             signed char* pbFlags) {
  if (pG == nullptr || pD == nullptr) return CALC_ERR_NON_CALCULE;
  bool bG = false, bD = false;
  // Both operands are converted before they are combined, with no short cut: a right operand that
  // cannot become a BOOL makes the operator fail even when the left one already settles the
  // answer.
  const int nG = nVerite(pG, wTypeG, nOptions, pbFlags, 1, bG);
  if (nG >= 100) return nG;
  const int nD = nVerite(pD, wTypeD, nOptions, pbFlags, 2, bD);
  if (nD >= 100) return nD;
  if (pbResultat != nullptr) *pbResultat = (bET ? bG && bD : bG || bD) ? 1 : 0;
  return std::max(nG, nD);
}
}  // namespace

int nOULogiqueEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, signed char* pbResultat, u32 nOptions,
                 signed char* pbFlags) {
  return nLogique(false, pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
int nETLogiqueEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, signed char* pbResultat, u32 nOptions,
                 signed char* pbFlags) {
  return nLogique(true, pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}

// ---- Arithmetic ------------------------------------------------------------------------------

int nAdditionEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, void* pResultat, u16* pwTypeResultat,
                u32 nOptions, signed char* pbFlags) {
  if (pG == nullptr || pD == nullptr || pResultat == nullptr || pwTypeResultat == nullptr) return CALC_ERR_NON_CALCULE;
  const STInfoOperation& st = stInfoOperation(gstTabInfoAddition, wTypeG, wTypeD);
  // Checked before anything is prepared, so for an impossible pair the result and its type keep
  // their former content.
  if (st.nMethode < MC_BOOL) return CALC_ERR_IMPOSSIBLE;
  // The fast path returns before any COperande exists. The general path below still needs its own
  // MC_I8 case, for operands of other types that are converted to I8.
  if (i64 a, b; bEntiers64(st, pG, wTypeG, pD, wTypeD, pbFlags, a, b)) {
    EcritEntier(pResultat, pwTypeResultat, nAddition64(a, b));
    return CALC_OK;
  }
  // Every return below releases the temporaries through the destructors, so a result must not keep
  // a pointer into g or d.
  COperande g, d;
  const int nStatut = nPrepareDeux(st, pG, wTypeG, pD, wTypeD, nOptions, pbFlags, g, d);
  if (nStatut >= 100) return nStatut;
  // A converted left operand is a temporary of this call: it may be taken.
  const u32 nOptionsCalcul = g.bConverti() ? nOptions | kCALC_PREND_GAUCHE : nOptions;
  switch (st.nMethode) {
    case MC_I8: EcritEntier(pResultat, pwTypeResultat, nAddition64(g.Valeur<i64>(), d.Valeur<i64>())); return nStatut;
    case MC_R8:
      Ecrit(pResultat, g.Valeur<double>() + d.Valeur<double>());
      *pwTypeResultat = KLT_R8;
      return nStatut;
    case MC_CY: return nMonetaire(pstAddMonetaire, g, d, pResultat, pwTypeResultat, pbFlags, nStatut);
    case MC_DECIMAL: return nDecimal(CDecimal::nAdd, g, d, pResultat, pwTypeResultat, nStatut, false);
    case MC_DSTRA: case MC_DSTRW: case MC_BIN: {
      int n = 0;
      if (st.nMethode == MC_DSTRA) {
        // The string is constructed in place on the slot, which must be raw storage: a former
        // value would not be released. The caller becomes responsible for destroying the result.
        // The masked option lets the left operand's content be taken instead of copied.
        n = (::new (pResultat) CAString())->nConcatSansInit(static_cast<CAString*>(g.pModifiable()), &d.clA(),
                                                          nOptionsCalcul & kCALC_PREND_GAUCHE);
        *pwTypeResultat = KLT_DSTRA;
      } else if (st.nMethode == MC_DSTRW) {
        n = (::new (pResultat) CWString())->nConcatSansInit(static_cast<CWString*>(g.pModifiable()), &d.clW(),
                                                          nOptionsCalcul & kCALC_PREND_GAUCHE);
        *pwTypeResultat = KLT_DSTRW;
      } else {
        n = (::new (pResultat) CKLBIN())->nConcatInit(static_cast<CKLBIN*>(g.pModifiable()), &d.clBin(),
                                                    nOptionsCalcul & kCALC_PREND_GAUCHE);
        *pwTypeResultat = KLT_BIN;
      }
      // The object and its type are already in place when a concatenation fails, so the status,
      // not the type, tells whether the result counts.
      return n >= 100 ? n : std::max(nStatut, n);
    }
    default: {
      const int n = nCalculDate(st.nMethode, g, d, pResultat, pwTypeResultat, 1);
      return n < 0 ? CALC_ERR_NON_CALCULE : nStatut;
    }
  }
}

int nSoustractionEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, void* pResultat, u16* pwTypeResultat,
                    u32 nOptions, signed char* pbFlags) {
  if (pG == nullptr || pD == nullptr || pResultat == nullptr || pwTypeResultat == nullptr) return CALC_ERR_NON_CALCULE;
  const STInfoOperation& st = stInfoOperation(gstTabInfoSoustraction, wTypeG, wTypeD);
  if (st.nMethode < MC_BOOL) return CALC_ERR_IMPOSSIBLE;
  if (i64 a, b; bEntiers64(st, pG, wTypeG, pD, wTypeD, pbFlags, a, b)) {
    EcritEntier(pResultat, pwTypeResultat, nSoustraction64(a, b));
    return CALC_OK;
  }
  COperande g, d;
  const int nStatut = nPrepareDeux(st, pG, wTypeG, pD, wTypeD, nOptions, pbFlags, g, d);
  if (nStatut >= 100) return nStatut;
  switch (st.nMethode) {
    case MC_I8:
      EcritEntier(pResultat, pwTypeResultat, nSoustraction64(g.Valeur<i64>(), d.Valeur<i64>()));
      return nStatut;
    case MC_R8:
      Ecrit(pResultat, g.Valeur<double>() - d.Valeur<double>());
      *pwTypeResultat = KLT_R8;
      return nStatut;
    case MC_CY: return nMonetaire(pstSubMonetaire, g, d, pResultat, pwTypeResultat, pbFlags, nStatut);
    case MC_DECIMAL: return nDecimal(CDecimal::nSub, g, d, pResultat, pwTypeResultat, nStatut, false);
    case MC_DATE_DATE: case MC_TIME_TIME: {
      // For two times, the operands are still texts and what is read here means nothing; both
      // variables are replaced just below.
      CDateTimeBase a = g.Valeur<CDateTimeBase>(), b = d.Valeur<CDateTimeBase>();
      if (st.nMethode == MC_TIME_TIME) {
        // Both times on 1 January 2000.
        const auto SurReference = [](const void* p) {
          CDateTimeBase dt;
          // A common day makes the date part cancel out, so only the times count: 10:00 and 08:30
          // are 90 minutes apart.
          dt.Set(2000, 1, 1, 0, 0, 0, 0);
          const auto* psz = static_cast<const wchar_t*>(p);
          // Bounded, because a full time field may lack a terminator.
          dt.__SetPartieHeure(psz, static_cast<int>(wcsnlen(psz, kLongueurHeure)));
          return dt;
        };
        a = SurReference(g.p());
        b = SurReference(d.p());
      }
      CDureeBase clDuree;
      const int n = CDateTimeBase::nCalculeDuree(a, b, &clDuree);
      // The duration is written only once its computation has succeeded, so a failure leaves the
      // result as it was.
      if (n >= 100) return n;
      Ecrit<i64>(pResultat, clDuree.llGet());
      *pwTypeResultat = KLT_DUREE;
      return std::max(nStatut, n);
    }
    default: {
      const int n = nCalculDate(st.nMethode, g, d, pResultat, pwTypeResultat, -1);
      return n < 0 ? CALC_ERR_NON_CALCULE : nStatut;
    }
  }
}

int nMultiplicationEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, void* pResultat, u16* pwTypeResultat,
                      u32 nOptions, signed char* pbFlags) {
  if (pG == nullptr || pD == nullptr || pResultat == nullptr || pwTypeResultat == nullptr) return CALC_ERR_NON_CALCULE;
  const STInfoOperation& st = stInfoOperation(gstTabInfoMultiplication, wTypeG, wTypeD);
  if (st.nMethode < MC_BOOL) return CALC_ERR_IMPOSSIBLE;
  if (i64 a, b; bEntiers64(st, pG, wTypeG, pD, wTypeD, pbFlags, a, b)) {
    EcritEntier(pResultat, pwTypeResultat, nProduit64(a, b));
    return CALC_OK;
  }
  COperande g, d;
  const int nStatut = nPrepareDeux(st, pG, wTypeG, pD, wTypeD, nOptions, pbFlags, g, d);
  if (nStatut >= 100) return nStatut;
  switch (st.nMethode) {
    case MC_I8: EcritEntier(pResultat, pwTypeResultat, nProduit64(g.Valeur<i64>(), d.Valeur<i64>())); return nStatut;
    case MC_R8:
      Ecrit(pResultat, g.Valeur<double>() * d.Valeur<double>());
      *pwTypeResultat = KLT_R8;
      return nStatut;
    case MC_CY: return nMonetaire(pstMulMonetaire, g, d, pResultat, pwTypeResultat, pbFlags, nStatut);
    case MC_DECIMAL: return nDecimal(CDecimal::nMul, g, d, pResultat, pwTypeResultat, nStatut, false);
    case MC_NOMBRE_DUREE: case MC_DUREE_NOMBRE: {
      // Number and duration may come in either order, and the product is the same; the flag only
      // picks who is who.
      const bool bDureeGauche = st.nMethode == MC_DUREE_NOMBRE;
      const double dFacteur = (bDureeGauche ? d : g).Valeur<double>();
      const i64 nMilli = (bDureeGauche ? g : d).Valeur<i64>();
      // Computed in floating point, so 1500 ms times 1.5 gives 2250 ms, and counts beyond 2^53
      // lose their last digits. Products out of range stop at the end of the 64-bit range.
      Ecrit<i64>(pResultat, nMilliTronque(static_cast<double>(nMilli) * dFacteur));
      *pwTypeResultat = KLT_DUREE;
      return nStatut;
    }
    default:
      return CALC_ERR_NON_CALCULE;
  }
}

int nDivisionEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, void* pResultat, u16* pwTypeResultat,
                u32 nOptions, signed char* pbFlags) {
  if (pG == nullptr || pD == nullptr || pResultat == nullptr || pwTypeResultat == nullptr) return CALC_ERR_NON_CALCULE;
  const STInfoOperation& st = stInfoOperation(gstTabInfoDivision, wTypeG, wTypeD);
  if (st.nMethode < MC_BOOL) return CALC_ERR_IMPOSSIBLE;
  COperande g, d;
  const int nStatut = nPrepareDeux(st, pG, wTypeG, pD, wTypeD, nOptions, pbFlags, g, d);
  if (nStatut >= 100) return nStatut;
  // There is no integer method here: a quotient is a real, a currency, a decimal or a duration.
  switch (st.nMethode) {
    case MC_R8: {
      const double dDiviseur = d.Valeur<double>();
      // Also catches negative zero, which compares equal to 0, and 0 divided by 0.
      if (dDiviseur == 0) return CALC_ERR_DIVISION;
      const double dQuotient = g.Valeur<double>() / dDiviseur;
      Ecrit(pResultat, dQuotient);
      *pwTypeResultat = KLT_R8;
      // An infinite quotient, or the NaN an invalid operation makes.
      constexpr u64 kNaNInvalide = 0xFFF8000000000000ull;
      // The quotient and its type are already written when this fails, as for 1e308 / 1e-10, which
      // overflows. The NaN is recognised by its exact bits, so one with other bits, such as a NaN
      // carried in by an operand, goes through as a result.
      if (std::isinf(dQuotient) || Lit<u64>(&dQuotient) == kNaNInvalide) return CALC_ERR_DIVISION;
      return nStatut;
    }
    case MC_CY: {
      CMoney a = g.Valeur<CMoney>();
      const CMoney b = d.Valeur<CMoney>();
      // Unlike the other currency operations, a null return is a failure here, and nothing is
      // written.
      if (pstDivMonetaire(&a, &b) == nullptr) return CALC_ERR_DIVISION;
      Ecrit(pResultat, a);
      *pwTypeResultat = KLT_CY;
      return nStatut;
    }
    case MC_DECIMAL: return nDecimal(CDecimal::nDiv, g, d, pResultat, pwTypeResultat, nStatut, true);
    case MC_DUREE: {
      const i64 nDiviseur = d.Valeur<i64>();
      if (nDiviseur == 0) return CALC_ERR_DIVISION;
      // The ratio of two durations is a plain number: 90 minutes by 60 minutes gives 1.5.
      Ecrit(pResultat, static_cast<double>(g.Valeur<i64>()) / static_cast<double>(nDiviseur));
      *pwTypeResultat = KLT_R8;
      return nStatut;
    }
    case MC_DUREE_NOMBRE: {
      const double dDiviseur = d.Valeur<double>();
      if (dDiviseur == 0) return CALC_ERR_DIVISION;
      Ecrit<i64>(pResultat, nMilliTronque(static_cast<double>(g.Valeur<i64>()) / dDiviseur));
      *pwTypeResultat = KLT_DUREE;
      return nStatut;
    }
    default:
      return CALC_ERR_NON_CALCULE;
  }
}

int nModuloEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, void* pResultat, u16* pwTypeResultat,
              u32 nOptions, signed char* pbFlags) {
  if (pG == nullptr || pD == nullptr || pResultat == nullptr || pwTypeResultat == nullptr) return CALC_ERR_NON_CALCULE;
  const STInfoOperation& st = stInfoOperation(gstTabInfoModulo, wTypeG, wTypeD);
  if (st.nMethode < MC_BOOL) return CALC_ERR_IMPOSSIBLE;
  COperande g, d;
  const int nStatut = nPrepareDeux(st, pG, wTypeG, pD, wTypeD, nOptions, pbFlags, g, d);
  if (nStatut >= 100) return nStatut;
  switch (st.nMethode) {
    case MC_I8: {
      const i64 nDiviseur = d.Valeur<i64>();
      // An integer division by zero would stop the program, so this test must stay before the "%"
      // below.
      if (nDiviseur == 0) return CALC_ERR_DIVISION;
      // By -1 the remainder is 0 (and the one quotient that overflows is never taken).
      EcritEntier(pResultat, pwTypeResultat, nDiviseur == -1 ? 0 : g.Valeur<i64>() % nDiviseur);
      return nStatut;
    }
    // The last argument makes a zero divisor a division failure, with the unused result decimal
    // released.
    case MC_DECIMAL: return nDecimal(CDecimal::nMod, g, d, pResultat, pwTypeResultat, nStatut, true);
    default:
      return CALC_ERR_NON_CALCULE;
  }
}

int nNegationEx(const void* p, u16 wType, void* pResultat, u16* pwTypeResultat, u32 nOptions, signed char* pbFlags) {
  if (p == nullptr || pResultat == nullptr || pwTypeResultat == nullptr) return CALC_ERR_NON_CALCULE;
  // A table with one entry per type class, as there is a single operand; the target type is in the
  // left column.
  const STInfoOperation& st = gstTabInfoNegation[static_cast<std::size_t>(nClasseCalcul(wType))];
  if (st.nMethode < MC_BOOL) return CALC_ERR_NON_CALCULE;
  COperande o;
  const int nStatut = o.nPrepare(p, wType, st.nTypeG, nOptions, pbFlags, 1);
  if (nStatut >= 100) return nStatut;
  switch (st.nMethode) {
    case MC_I4:
      // Subtracted as unsigned, so the smallest i32, which has no positive counterpart, gives
      // itself instead of undefined behaviour. The type stays I4; there is no widening to I8.
      Ecrit<i32>(pResultat, static_cast<i32>(0u - o.Valeur<u32>()));
      *pwTypeResultat = KLT_I4;
      return nStatut;
    case MC_I8:
      // The same wrap on 64 bits. EcritEntier is not used, so an I8 stays I8 even when its value
      // would fit in 32 bits.
      Ecrit<i64>(pResultat, static_cast<i64>(0ull - o.Valeur<u64>()));
      *pwTypeResultat = KLT_I8;
      return nStatut;
    case MC_R8:
      // Flips the sign bit alone, so 0.0 becomes -0.0, where 0 - x would give +0.0, and the other
      // bits of a NaN are kept.
      Ecrit<u64>(pResultat, o.Valeur<u64>() ^ (u64{1} << 63));
      *pwTypeResultat = KLT_R8;
      return nStatut;
    case MC_CY: {
      CMoney cy = o.Valeur<CMoney>();
      // Negates the local copy, so the caller's value is not changed.
      NegMonetaire(&cy);
      Ecrit(pResultat, cy);
      *pwTypeResultat = KLT_CY;
      return nStatut;
    }
    case MC_DECIMAL: {
      const CDecimal* pcl = o.pclDecimal();
      if (pcl == nullptr) return CALC_ERR_NON_CALCULE;
      // The factory makes a copy of the operand and the sign is changed on that copy. The receiver
      // of the result then has to release it.
      IDecimal* pi = gpiVMFactory != nullptr ? gpiVMFactory->piCreeDecimal(pcl) : nullptr;
      if (pi == nullptr) return CONV_ERR_MEMOIRE;
      pi->nSetOpposite();
      Ecrit(pResultat, pi);
      *pwTypeResultat = KLT_DECIMAL;
      return nStatut;
    }
    default:
      return CALC_ERR_NON_CALCULE;
  }
}

bool bInitKLCalcFromLoader(void* hVM, void* hBibliotheque) {
  using PFN = bool (*)(void*, int, int);
  // A null library handle is not looked up; it is treated as a library that lacks the entry point.
  const auto pfn = hBibliotheque != nullptr ? reinterpret_cast<PFN>(dlsym(hBibliotheque, "bInitKLCalcFromVM")) : nullptr;
  // The entry point is optional: a library without it counts as initialised. When it exists, its
  // own answer is returned.
  if (pfn == nullptr) return true;
  return pfn(hVM, 2, 1);
}

}  // namespace vj
