// The calculation and conversion entries that vj210vm exports: the
// machine's operators on raw values (vm/Source/Calcul.h) and its conversion
// matrix (vm/Source/Conversion.h), under the names every library binds.
// The forms without the Ex ending call their Ex form with options 0.
#include "util/platform/VJTypes.h"
#include "vm/Source/Calcul.h"
#include "vm/Source/Conversion.h"

namespace vj::exports {

// Passes operations on raw values from callers outside the library to the functions in namespace
// vj, keeping no state and testing nothing here. A value travels as an untyped pointer with a
// 16-bit type code beside it, left operand (G) before right (D), and the two must stay paired.
// Entries that take only type codes answer about types; entries that take pointers work on values,
// write their results through the caller's pointers and return the status of the vj function
// unchanged. The vj:: prefix in the bodies matters: inside vj::exports a bare name would find the
// exported function itself and recurse without end.
VJ_EXPORT bool bIsBoolean(unsigned short wType) { return vj::bIsBoolean(wType); }
VJ_EXPORT bool bNegatif(unsigned short wType) { return vj::bNegatif(wType); }
VJ_EXPORT bool bIsStringAW(unsigned short wType) { return vj::bIsStringAW(wType); }
VJ_EXPORT bool bIsString(unsigned short wType) { return vj::bIsString(wType); }
// Works on the two type codes alone, so it can be asked before there is a value to compare. The
// options reach the vj function unread and unmasked.
VJ_EXPORT bool bCanCompareEx(unsigned short wTypeG, unsigned short wTypeD, unsigned int nOptions) {
  return vj::bCanCompareEx(wTypeG, wTypeD, nOptions);
}
// Goes straight to the vj function rather than through the exported Ex entry above, so a change
// made in that entry's body would not reach this one. The other short forms are built the same
// way.
VJ_EXPORT bool bCanCompare(unsigned short wTypeG, unsigned short wTypeD) {
  return vj::bCanCompareEx(wTypeG, wTypeD, 0);
}
// Takes two type codes and no values, and returns an unsigned short, the width type codes have
// throughout these entries. nAdditionEx is its counterpart on values, and reports a type through
// pwTypeResultat instead.
VJ_EXPORT unsigned short wAjouteEx(unsigned short wTypeG, unsigned short wTypeD, unsigned int nOptions) {
  return vj::wAjouteEx(wTypeG, wTypeD, nOptions);
}
VJ_EXPORT unsigned short wAjoute(unsigned short wTypeG, unsigned short wTypeD) {
  return vj::wAjouteEx(wTypeG, wTypeD, 0);
}
// The left type must stay first. Both parameters are unsigned short, so swapping them here would
// compile without a word and ask about D minus G.
VJ_EXPORT unsigned short wSoustraitEx(unsigned short wTypeG, unsigned short wTypeD, unsigned int nOptions) {
  return vj::wSoustraitEx(wTypeG, wTypeD, nOptions);
}
VJ_EXPORT unsigned short wSoustrait(unsigned short wTypeG, unsigned short wTypeD) {
  return vj::wSoustraitEx(wTypeG, wTypeD, 0);
}
VJ_EXPORT unsigned short wMultiplieEx(unsigned short wTypeG, unsigned short wTypeD, unsigned int nOptions) {
  return vj::wMultiplieEx(wTypeG, wTypeD, nOptions);
}
VJ_EXPORT unsigned short wMultiplie(unsigned short wTypeG, unsigned short wTypeD) {
  return vj::wMultiplieEx(wTypeG, wTypeD, 0);
}
// As with subtraction, the order of the types carries meaning: the dividend's type is wTypeG and
// the divisor's is wTypeD. There is no value here, so a zero divisor cannot show up at this level;
// that belongs to nDivisionEx.
VJ_EXPORT unsigned short wDiviseEx(unsigned short wTypeG, unsigned short wTypeD, unsigned int nOptions) {
  return vj::wDiviseEx(wTypeG, wTypeD, nOptions);
}
VJ_EXPORT unsigned short wDivise(unsigned short wTypeG, unsigned short wTypeD) {
  return vj::wDiviseEx(wTypeG, wTypeD, 0);
}
// Differs from nModuloEx further down by its prefix and its parameters: this one reasons on types,
// that one computes on values.
VJ_EXPORT unsigned short wModuloEx(unsigned short wTypeG, unsigned short wTypeD, unsigned int nOptions) {
  return vj::wModuloEx(wTypeG, wTypeD, nOptions);
}
VJ_EXPORT unsigned short wModulo(unsigned short wTypeG, unsigned short wTypeD) {
  return vj::wModuloEx(wTypeG, wTypeD, 0);
}
// The order found goes out through pnOrdre, while the return value is a separate status. Callers
// must therefore not read the returned int as the comparison result.
VJ_EXPORT int nComparaisonEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD, int* pnOrdre,
                             unsigned int nOptions, signed char* pbFlags) {
  return vj::nComparaisonEx(pG, wTypeG, pD, wTypeD, pnOrdre, nOptions, pbFlags);
}
// The 0 goes between pnOrdre and pbFlags, since options are the next to last argument of the Ex
// form. A call (pG, tG, pD, tD, &nOrdre, &bFlags) becomes (pG, tG, pD, tD, &nOrdre, 0, &bFlags).
// The two signatures are thus not interchangeable: a caller that binds one name with the other's
// prototype would pass its flags pointer as options.
VJ_EXPORT int nComparaison(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD, int* pnOrdre,
                           signed char* pbFlags) {
  return vj::nComparaisonEx(pG, wTypeG, pD, wTypeD, pnOrdre, 0, pbFlags);
}
// The answer is a single signed char written through pbResultat, not a bool or an int, so the
// caller must supply a one-byte variable. The other tests that give a yes or no follow the same
// layout.
VJ_EXPORT int nEgaliteEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                         signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nEgaliteEx(pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
VJ_EXPORT int nEgalite(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                       signed char* pbResultat, signed char* pbFlags) {
  return vj::nEgaliteEx(pG, wTypeG, pD, wTypeD, pbResultat, 0, pbFlags);
}
VJ_EXPORT int nInferieurEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                           signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nInferieurEx(pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
VJ_EXPORT int nInferieur(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                         signed char* pbResultat, signed char* pbFlags) {
  return vj::nInferieurEx(pG, wTypeG, pD, wTypeD, pbResultat, 0, pbFlags);
}
// Has its own function in vj and is not nInferieurEx with its operands swapped, so a change to one
// comparison does not carry over to the other.
VJ_EXPORT int nSuperieurEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                           signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nSuperieurEx(pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
VJ_EXPORT int nSuperieur(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                         signed char* pbResultat, signed char* pbFlags) {
  return vj::nSuperieurEx(pG, wTypeG, pD, wTypeD, pbResultat, 0, pbFlags);
}
// Both operands arrive as pointers, so the caller has already evaluated them. Skipping the right
// operand when the left one settles the answer has to be done before this call, not here.
VJ_EXPORT int nOULogiqueEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                           signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nOULogiqueEx(pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
VJ_EXPORT int nOULogique(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                         signed char* pbResultat, signed char* pbFlags) {
  return vj::nOULogiqueEx(pG, wTypeG, pD, wTypeD, pbResultat, 0, pbFlags);
}
VJ_EXPORT int nETLogiqueEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                           signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nETLogiqueEx(pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
VJ_EXPORT int nETLogique(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                         signed char* pbResultat, signed char* pbFlags) {
  return vj::nETLogiqueEx(pG, wTypeG, pD, wTypeD, pbResultat, 0, pbFlags);
}
// The starts-with, contains, ends-with and near-equality entries all share nCorrespondanceEx, and
// only the CORRESPOND_ code in first position tells them apart. A wrong code would still compile
// and run as another test. pG is the text examined and pD what is looked for, in the order the vj
// function takes them.
VJ_EXPORT int nCommenceParEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                             signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_COMMENCE, pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
VJ_EXPORT int nCommencePar(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                           signed char* pbResultat, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_COMMENCE, pG, wTypeG, pD, wTypeD, pbResultat, 0, pbFlags);
}
// The looser variant is a mode of its own, not a bit in nOptions. The caller's options therefore
// pass through untouched and can be combined with it.
VJ_EXPORT int nCommenceParSoupleEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                                   signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_COMMENCE_SOUPLE, pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
VJ_EXPORT int nCommenceParSouple(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                                 signed char* pbResultat, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_COMMENCE_SOUPLE, pG, wTypeG, pD, wTypeD, pbResultat, 0, pbFlags);
}
// Third degree of the same test, again chosen by the code alone. Keep plain, Souple and TresSouple
// matched to their own codes when copying one of these bodies.
VJ_EXPORT int nCommenceParTresSoupleEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                                       signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_COMMENCE_TRES_SOUPLE, pG, wTypeG, pD, wTypeD, pbResultat, nOptions,
                               pbFlags);
}
VJ_EXPORT int nCommenceParTresSouple(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                                     signed char* pbResultat, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_COMMENCE_TRES_SOUPLE, pG, wTypeG, pD, wTypeD, pbResultat, 0, pbFlags);
}
// The contains and ends-with families have only Ex entries here, so their callers always state the
// options, passing 0 for what the short forms elsewhere supply.
VJ_EXPORT int nContientEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                          signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_CONTIENT, pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
VJ_EXPORT int nContientSoupleEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                                signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_CONTIENT_SOUPLE, pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
VJ_EXPORT int nContientTresSoupleEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                                    signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_CONTIENT_TRES_SOUPLE, pG, wTypeG, pD, wTypeD, pbResultat, nOptions,
                               pbFlags);
}
VJ_EXPORT int nTermineParEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                            signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_TERMINE, pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
VJ_EXPORT int nTermineParSoupleEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                                  signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_TERMINE_SOUPLE, pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
// Takes the same arguments in the same order as the other matching entries, so a caller can hold
// them all behind one function pointer type.
VJ_EXPORT int nTermineParTresSoupleEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                                      signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_TERMINE_TRES_SOUPLE, pG, wTypeG, pD, wTypeD, pbResultat, nOptions,
                               pbFlags);
}
// An equality test, yet it goes through the matching function and not through nEgaliteEx. A change
// to nEgaliteEx is not a change made to this entry.
VJ_EXPORT int nSoupleEgalEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                            signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_SOUPLE_EGAL, pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
VJ_EXPORT int nSoupleEgal(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                          signed char* pbResultat, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_SOUPLE_EGAL, pG, wTypeG, pD, wTypeD, pbResultat, 0, pbFlags);
}
// Uses a code distinct from that of nSoupleEgalEx. The two entries have identical signatures, so
// nothing but the code keeps their behaviours apart.
VJ_EXPORT int nPresqueEgalEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                             signed char* pbResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_PRESQUE_EGAL, pG, wTypeG, pD, wTypeD, pbResultat, nOptions, pbFlags);
}
VJ_EXPORT int nPresqueEgal(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                           signed char* pbResultat, signed char* pbFlags) {
  return vj::nCorrespondanceEx(vj::CORRESPOND_PRESQUE_EGAL, pG, wTypeG, pD, wTypeD, pbResultat, 0, pbFlags);
}
// One operand, so one pointer and one type. The answer is a signed char as for the comparisons,
// with no result type to report, unlike nNegationEx.
VJ_EXPORT int nNONLogiqueEx(const void* p, unsigned short wType, signed char* pbResultat, unsigned int nOptions,
                            signed char* pbFlags) {
  return vj::nNONLogiqueEx(p, wType, pbResultat, nOptions, pbFlags);
}
VJ_EXPORT int nNONLogique(const void* p, unsigned short wType, signed char* pbResultat, signed char* pbFlags) {
  return vj::nNONLogiqueEx(p, wType, pbResultat, 0, pbFlags);
}
// The result comes back in two parts: raw bytes in pResultat and their type code in
// pwTypeResultat. The caller needs the second to read the first. No buffer size is passed, so the
// caller must provide room for whatever type the addition can produce.
VJ_EXPORT int nAdditionEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD, void* pResultat,
                          unsigned short* pwTypeResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nAdditionEx(pG, wTypeG, pD, wTypeD, pResultat, pwTypeResultat, nOptions, pbFlags);
}
// Here too the 0 is slipped in just before pbFlags: (..., pResultat, &wType, &bFlags) becomes
// (..., pResultat, &wType, 0, &bFlags). The arithmetic short forms below follow this pattern.
VJ_EXPORT int nAddition(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD, void* pResultat,
                        unsigned short* pwTypeResultat, signed char* pbFlags) {
  return vj::nAdditionEx(pG, wTypeG, pD, wTypeD, pResultat, pwTypeResultat, 0, pbFlags);
}
VJ_EXPORT int nSoustractionEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                              void* pResultat, unsigned short* pwTypeResultat, unsigned int nOptions,
                              signed char* pbFlags) {
  return vj::nSoustractionEx(pG, wTypeG, pD, wTypeD, pResultat, pwTypeResultat, nOptions, pbFlags);
}
VJ_EXPORT int nSoustraction(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                            void* pResultat, unsigned short* pwTypeResultat, signed char* pbFlags) {
  return vj::nSoustractionEx(pG, wTypeG, pD, wTypeD, pResultat, pwTypeResultat, 0, pbFlags);
}
VJ_EXPORT int nMultiplicationEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                                void* pResultat, unsigned short* pwTypeResultat, unsigned int nOptions,
                                signed char* pbFlags) {
  return vj::nMultiplicationEx(pG, wTypeG, pD, wTypeD, pResultat, pwTypeResultat, nOptions, pbFlags);
}
VJ_EXPORT int nMultiplication(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD,
                              void* pResultat, unsigned short* pwTypeResultat, signed char* pbFlags) {
  return vj::nMultiplicationEx(pG, wTypeG, pD, wTypeD, pResultat, pwTypeResultat, 0, pbFlags);
}
// No test of the divisor is made here. Whatever nDivisionEx reports for a zero comes back
// unchanged in the return value and the flags, so the caller must look at the status before using
// pResultat.
VJ_EXPORT int nDivisionEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD, void* pResultat,
                          unsigned short* pwTypeResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nDivisionEx(pG, wTypeG, pD, wTypeD, pResultat, pwTypeResultat, nOptions, pbFlags);
}
VJ_EXPORT int nDivision(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD, void* pResultat,
                        unsigned short* pwTypeResultat, signed char* pbFlags) {
  return vj::nDivisionEx(pG, wTypeG, pD, wTypeD, pResultat, pwTypeResultat, 0, pbFlags);
}
VJ_EXPORT int nModuloEx(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD, void* pResultat,
                        unsigned short* pwTypeResultat, unsigned int nOptions, signed char* pbFlags) {
  return vj::nModuloEx(pG, wTypeG, pD, wTypeD, pResultat, pwTypeResultat, nOptions, pbFlags);
}
VJ_EXPORT int nModulo(const void* pG, unsigned short wTypeG, const void* pD, unsigned short wTypeD, void* pResultat,
                      unsigned short* pwTypeResultat, signed char* pbFlags) {
  return vj::nModuloEx(pG, wTypeG, pD, wTypeD, pResultat, pwTypeResultat, 0, pbFlags);
}
// Arithmetic negation, with a typed result: the type reported may matter to the caller as much as
// the bytes, since wType is only the type of the input.
VJ_EXPORT int nNegationEx(const void* p, unsigned short wType, void* pResultat, unsigned short* pwTypeResultat,
                          unsigned int nOptions, signed char* pbFlags) {
  return vj::nNegationEx(p, wType, pResultat, pwTypeResultat, nOptions, pbFlags);
}
VJ_EXPORT int nNegation(const void* p, unsigned short wType, void* pResultat, unsigned short* pwTypeResultat,
                        signed char* pbFlags) {
  return vj::nNegationEx(p, wType, pResultat, pwTypeResultat, 0, pbFlags);
}
// Makes exactly the same call as nConversionDepassement below, options 0 included, so the two
// names give the same behaviour and must be changed together. The target type is chosen by the
// caller, who must size pCible for wTypeCible.
VJ_EXPORT int nConversion(const void* pSource, unsigned short wTypeSource, void* pCible, unsigned short wTypeCible) {
  return vj::nConversionDepassementEx(pSource, wTypeSource, pCible, wTypeCible, 0);
}
// Does nothing, so it can be called at any moment and any number of times. It does not replace
// bInitKLCalcFromLoader, which does reach the vj code.
VJ_EXPORT void InitKLCalc() {}
// The two handles are opaque here and go on in the same order. As both are void*, the compiler
// would not notice them being swapped.
VJ_EXPORT bool bInitKLCalcFromLoader(void* hVM, void* hBibliotheque) {
  return vj::bInitKLCalcFromLoader(hVM, hBibliotheque);
}
// The one conversion entry that accepts an STOCAW besides the option bits, and the one that goes
// to nConversionDepassementInterne. The others call nConversionDepassementEx, which has no place
// for that structure.
VJ_EXPORT int nConversionDepassementExt(const void* pSource, unsigned short wTypeSource, void* pCible,
                                        unsigned short wTypeCible, unsigned int nOptions,
                                        const vj::STOCAW* pstOptions) {
  return vj::nConversionDepassementInterne(pSource, wTypeSource, pCible, wTypeCible, nOptions, pstOptions);
}
VJ_EXPORT int nConversionDepassementEx(const void* pSource, unsigned short wTypeSource, void* pCible,
                                       unsigned short wTypeCible, unsigned int nOptions) {
  return vj::nConversionDepassementEx(pSource, wTypeSource, pCible, wTypeCible, nOptions);
}
VJ_EXPORT int nConversionDepassement(const void* pSource, unsigned short wTypeSource, void* pCible,
                                     unsigned short wTypeCible) {
  return vj::nConversionDepassementEx(pSource, wTypeSource, pCible, wTypeCible, 0);
}
// The type must be the one that pValeur really holds, since the pointer says nothing about it.
// There is no status to read afterwards.
VJ_EXPORT void FinConversion(void* pValeur, unsigned short wType) { vj::FinConversion(pValeur, wType); }
VJ_EXPORT bool bInitKLConvFromLoader(void* hVM, void* hBibliotheque) {
  return vj::bInitKLConvFromLoader(hVM, hBibliotheque);
}

}  // namespace vj::exports
