// The calculation interface: the language's operators on raw typed values
// (type tests, result-type prediction, comparisons, string matching,
// logical operators, arithmetic, negation). The machine's operators on
// stack slots call these, and the machine library exports them under the
// same names (vm/module/ExportsCalcul0.cpp) for the other libraries, whose
// dynamic values bind 30 of them by name: values compute and compare alike
// in every library.
//
// A value is the address of its raw form (Conversion.h) and its 16-bit type
// word; the low byte chooses the cell of the operator's table (TabCalcul.h),
// and the operands are converted to the cell's types through the conversion
// matrix before the computation (the whole options word goes to every
// conversion). Operands are never modified, except that options bit 0 lets
// an addition take over the left operand's string or buffer (the left is
// then emptied).
//
// Options word: bit 0 selects byte 2 of a cell for prediction and lets a
// concatenation take the left operand over; bit 4 orders wide strings by the
// binary order of their characters; bits 16 to 24 are, shifted right by 16,
// the option bits of the string comparison used for ordering.
//
// Flags: an optional pointer to two bytes; in the first, bit 0 is set when
// the left (or only) operand was converted and bit 1 when the right one was;
// in the second, bit 0 when a currency addition, subtraction or
// multiplication overflowed. Bits are only set.
//
// Statuses: 0 computed without notice; 1 to 99 computed, the highest notice
// of the conversions (1 after a currency overflow); 101 division by zero or
// a result out of range; 105 no computation for the pair (the string
// matching functions, negation, methods an operator does not know); 106 an
// impossible pair for comparisons, equality, order and arithmetic; any
// other code of 100 or more is a conversion's failure. On a failure nothing
// is written to the result, except the quotient of a real division that is
// infinite or NaN and a partly built concatenation.
//
// A result area must hold any result type (a slot's 40 bytes); a result that
// owns storage (string, buffer, decimal) belongs to the caller. No state:
// any thread may call at once.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

// Option bits.
constexpr u32 kCALC_PREND_GAUCHE = 0x1;        // prediction byte 2; a concatenation may take the left over
constexpr u32 kCALC_ORDRE_BINAIRE = 0x10;      // wide strings in binary order
constexpr u32 kCALC_OPTIONS_CHAINE = 0x019F0000;  // bits 16-20, 23, 24: the string comparison's options

// Statuses.
constexpr int CALC_OK = 0;
constexpr int CALC_ERR_DIVISION = 101;
constexpr int CALC_ERR_NON_CALCULE = 105;
constexpr int CALC_ERR_IMPOSSIBLE = 106;

// ---- Type tests.
bool bIsBoolean(u16 wType);    // low byte 1 to 15
bool bNegatif(u16 wType);      // whole word 2 to 14
bool bIsStringAW(u16 wType);   // low byte 16-25, 81, 110, 128, 129, 134
bool bIsString(u16 wType);
bool bCanCompareEx(u16 wTypeG, u16 wTypeD, u32 nOptions);

// ---- Result types: 0 when impossible.
u16 wAjouteEx(u16 wTypeG, u16 wTypeD, u32 nOptions);
u16 wSoustraitEx(u16 wTypeG, u16 wTypeD, u32 nOptions);
u16 wMultiplieEx(u16 wTypeG, u16 wTypeD, u32 nOptions);
u16 wDiviseEx(u16 wTypeG, u16 wTypeD, u32 nOptions);
u16 wModuloEx(u16 wTypeG, u16 wTypeD, u32 nOptions);

// ---- Comparisons. The order of two reals (nComparaisonEx) is 0 within a
// millionth, else the sign of their difference; a NaN comes after every
// number and two NaN together, an infinity is equal to itself, so that the
// sorts and searches built on it see one order. Equality keeps its own
// rule (a NaN equals nothing); nInferieurEx and nSuperieurEx are exact.
int nComparaisonEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, int* pnOrdre, u32 nOptions,
                   signed char* pbFlags);
int nEgaliteEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, signed char* pbResultat, u32 nOptions,
               signed char* pbFlags);
int nInferieurEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, signed char* pbResultat, u32 nOptions,
                 signed char* pbFlags);
int nSuperieurEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, signed char* pbResultat, u32 nOptions,
                 signed char* pbFlags);
// The order (-1, 0, 1) in which the comparisons above put two wide strings
// (two values of type 16: their cell's method), under the same options.
int nOrdreChainesLarges(const wchar_t* pA, int nA, const wchar_t* pB, int nB, u32 nOptions);

// ---- String matching (the left matched against the right).
enum eCorrespondance : int {
  CORRESPOND_COMMENCE,
  CORRESPOND_COMMENCE_SOUPLE,
  CORRESPOND_COMMENCE_TRES_SOUPLE,
  CORRESPOND_CONTIENT,
  CORRESPOND_CONTIENT_SOUPLE,
  CORRESPOND_CONTIENT_TRES_SOUPLE,
  CORRESPOND_TERMINE,
  CORRESPOND_TERMINE_SOUPLE,
  CORRESPOND_TERMINE_TRES_SOUPLE,
  CORRESPOND_SOUPLE_EGAL,    // the very flexible comparison of the whole texts
  CORRESPOND_PRESQUE_EGAL,   // the flexible comparison of the whole texts
};
int nCorrespondanceEx(eCorrespondance e, const void* pG, u16 wTypeG, const void* pD, u16 wTypeD,
                      signed char* pbResultat, u32 nOptions, signed char* pbFlags);

// ---- Logical operators.
int nNONLogiqueEx(const void* p, u16 wType, signed char* pbResultat, u32 nOptions, signed char* pbFlags);
int nOULogiqueEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, signed char* pbResultat, u32 nOptions,
                 signed char* pbFlags);
int nETLogiqueEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, signed char* pbResultat, u32 nOptions,
                 signed char* pbFlags);

// ---- Arithmetic: the result's raw value and its type word.
int nAdditionEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, void* pResultat, u16* pwTypeResultat,
                u32 nOptions, signed char* pbFlags);
int nSoustractionEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, void* pResultat, u16* pwTypeResultat,
                    u32 nOptions, signed char* pbFlags);
int nMultiplicationEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, void* pResultat, u16* pwTypeResultat,
                      u32 nOptions, signed char* pbFlags);
int nDivisionEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, void* pResultat, u16* pwTypeResultat,
                u32 nOptions, signed char* pbFlags);
int nModuloEx(const void* pG, u16 wTypeG, const void* pD, u16 wTypeD, void* pResultat, u16* pwTypeResultat,
              u32 nOptions, signed char* pbFlags);
int nNegationEx(const void* p, u16 wType, void* pResultat, u16* pwTypeResultat, u32 nOptions, signed char* pbFlags);

// Binds a loaded library to this interface: true when it has no
// "bInitKLCalcFromVM", else its answer to (hVM, 2, 1).
bool bInitKLCalcFromLoader(void* hVM, void* hBibliotheque);

}  // namespace vj
