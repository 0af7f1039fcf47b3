// The currency value: an exact fixed-point amount with 6 decimals.
//
// A CMoney is five 16-bit words, least significant first, forming one 80-bit
// two's complement integer R; the amount is R / 1,000,000. It is stored as is
// in dynamic values and data records, and byte-reversed (MonetaireVersCleQB)
// in index keys. The largest amount is (2^79 - 1) / 10^6; R = -2^79 (the
// minimum, SetMonetaireToMin) is never produced by arithmetic.
//
// Results: functions named pst... return their first argument on success and
// null on failure (overflow, division by zero); a failed call may already
// have written into its first operand (a wrapped sum, a partial parse), so a
// caller that needs the old value keeps a copy. b... return true on success;
// n... comparisons return -1, 0 or 1; text producers return the output
// buffer. Texts are wide. Only the conversions to and from double touch the
// floating-point unit.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct CMoney {
  u16 awMot[5];  // R, least significant word first; awMot[4] holds the sign
};
static_assert(sizeof(CMoney) == 10, "a currency value is stored in 10 bytes");

// Bytes of the index key written by MonetaireVersCleQB.
inline constexpr int kTAILLE_CLE_MONETAIRE = 10;
// Characters (terminator included) that every text producer below may write:
// "-604462909807314587.353088", 20 hexadecimal or 27 octal digits.
inline constexpr int kTAILLE_CHAINE_MONETAIRE = 32;

// ---- arithmetic -------------------------------------------------------------

// first += second. Null on overflow: both operands non-negative and the sum
// negative, or both negative and the sum non-negative or exactly -2^79; the
// first operand then holds the wrapped sum. The operands may be one value.
CMoney* pstAddMonetaire(CMoney* pstA, const CMoney* pstB);
// first -= second; null when the exact difference does not fit (the first
// operand then holds the wrapped difference).
CMoney* pstSubMonetaire(CMoney* pstA, const CMoney* pstB);
// first = first * second / 10^6, rounded half away from zero; null on
// overflow (first operand unchanged).
CMoney* pstMulMonetaire(CMoney* pstA, const CMoney* pstB);
// first = first * 10^6 / second, rounded half away from zero; null when the
// second is 0 or the quotient does not fit (first operand unchanged).
CMoney* pstDivMonetaire(CMoney* pstA, const CMoney* pstB);
// Makes the value non-negative; null for the minimum, whose magnitude does
// not fit (the value is then left as it is).
CMoney* pstAbsMonetaire(CMoney* pst);
// Two's complement negation in place (the minimum stays itself).
void NegMonetaire(CMoney* pst);
// R = R * 10 in place; false when the result is not a non-negative value.
bool bMul10Monetaire(CMoney* pst);
// R = R * factor + (digit - '0'), worked on the magnitude with the sign put
// back; false when the magnitude leaves 79 bits (R then unchanged).
bool bMulMonetaireWord(CMoney* pst, unsigned short nFacteur, wchar_t cChiffre);
// R plus or minus one unit (10^6), wrapping around at 80 bits; true.
bool bIncrementeMonetaire(CMoney* pst);
bool bDecrementeMonetaire(CMoney* pst);
void SetMonetaireToMin(CMoney* pst);  // R = -2^79
void SetMonetaireToMax(CMoney* pst);  // R = 2^79 - 1

// ---- comparison and key -----------------------------------------------------

bool bMonetaireZero(const CMoney* pst);
// -1, 0, 1. An absent first value gives 1, else an absent second one -1.
int nCmpMonetaire(const CMoney* pstA, const CMoney* pstB);
// Compares with the integer amount n; an absent value gives 1.
int nCmpMonetaireEtInt32(const CMoney* pst, int n);
// The 10-byte index key: the bytes of R from the most significant down, the
// sign bit of the first flipped, so that unsigned byte order is the order of
// amounts.
void MonetaireVersCleQB(void* pCle, const CMoney* pst);

// ---- text --------------------------------------------------------------------

// Reads decimal text: spaces (U+0020), an optional sign ("+", "-", U+FF0B,
// U+FF0D), digits, a "." and at most 6 decimal digits (later ones ignored);
// the first other character ends the number. An empty or null text gives 0.
// Null when the magnitude leaves 79 bits. Reads nothing past the terminator.
CMoney* pstChaineVersMonetaire(CMoney* pst, const wchar_t* psz);
// Decimal text without trailing decimal zeros: "0", "1.5", "-0.000001".
// REQUIRES: kTAILLE_CHAINE_MONETAIRE characters at psz (as for the two below).
wchar_t* pszMonetaireVersChaineC(wchar_t* psz, const CMoney* pst);
// R as upper-case hexadecimal (its 80 bits) or octal (sign-extended to 81
// bits) digits without leading zeros, at least one digit.
wchar_t* pszMonetaireVersChaineHexa(wchar_t* psz, const CMoney* pst);
wchar_t* pszMonetaireVersChaineOctale(wchar_t* psz, const CMoney* pst);
// Skips spaces, upper-cases the rest of the text IN PLACE and reads at most
// 20 leading hexadecimal digits as R (the last one least significant); no
// digit gives 0.
CMoney* pstChaineHexaVersMonetaire(CMoney* pst, wchar_t* psz);

// ---- other types -------------------------------------------------------------

// Through the text "%.6f" (locale-independent); null on overflow and for
// infinities and NaN.
CMoney* pstDoubleVersMonetaire(CMoney* pst, double d);
// The nearest double to the amount's decimal text.
double dMonetaireVersDouble(const CMoney* pst);
// R = n * 10^6; null on overflow.
CMoney* pstInt32VersMonetaire(CMoney* pst, int n);
CMoney* pstTresLongVersMonetaire(CMoney* pst, long long n);
CMoney* pstTresLongSansSigneVersMonetaire(CMoney* pst, unsigned long long n);
// Integer part truncated toward zero. The 64-bit form always fits; the
// 32-bit form is false (with the low 32 bits stored) when the integer part
// does not fit an int.
bool bMonetaireVersInt32(const CMoney* pst, int* pn);
bool bMonetaireVersTresLong(const CMoney* pst, long long* pn);
// R / 10^6 rounded half away from zero, its low 64 bits; true when the top 16
// bits of the 80-bit quotient are all 0 or all 1.
bool bMonetaireVersTresLongSansSigne(const CMoney* pst, unsigned long long* pn);
// R / 10^6 rounded half away from zero, its low 32 or 64 bits.
int lMonetaireVersInt32(const CMoney* pst);
long long lMonetaireVersTresLong(const CMoney* pst);
unsigned long long lMonetaireVersTresLongSansSigne(const CMoney* pst);

// ---- rounding ----------------------------------------------------------------

// Rounds to n decimals (0 to 5), halves away from zero; n above 5 or below 0
// leaves the value. Null on overflow.
CMoney* pstArrMonetaire(CMoney* pst, short n);
// Rounds toward minus infinity, respectively plus infinity, to n decimals;
// n outside 0 to 5 leaves the value. Null when the result does not fit.
CMoney* pstArrMonetaireInf(CMoney* pst, short n);
CMoney* pstArrMonetaireSup(CMoney* pst, short n);
// The integer part rounded toward minus infinity (-2.3 gives -3); null when
// it does not fit.
CMoney* pstEntMonetaire(CMoney* pst);
// The decimal part without sign (-2.3 gives 0.3).
CMoney* pstDecMonetaire(CMoney* pst);

}  // namespace vj
