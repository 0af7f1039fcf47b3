// The language's comparisons and arithmetic on dynamic values, with exactly
// the machine's rules: every operation calls the machine's calculation
// function bound at start-up (LiaisonVM.h) and adds only the dynamic value's
// null rules.
//
// Comparisons and logical operations refuse a null operand with 103 and then
// write nothing (neither flag nor result). They hand the machine both whole
// type words (the 0x400 flag included) and the options word, and return the
// machine's status. The negated forms (nDifferent, nSupEgal, nInfEgal) ask
// the machine for the opposite test and write the negation of its flag,
// whatever its status; the forms into a dynamic value always leave a boolean
// (type 1, flags clear) holding the machine's flag, or its negation, even
// when the machine fails.
//
// Arithmetic computes the operands' stored values (a null operand's storage
// included), by type code; on success the result takes the machine's value
// of the type the machine chose and is null when an operand was null; on a
// failure (100 and above) the result is untouched. The result may be one of
// the operands.
//
// Statuses: below 100 success (the machine's notices 1 to 5 included), 100
// and above the machine's failure, 103 a null operand, 105 an absent result
// value or a machine not bound yet.
#pragma once

#include "util/any/CAny.h"

namespace vj {

// ---- Comparisons into a flag (0 or 1).
int nEgalite(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nDifferent(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nSuperieur(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nSupEgal(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nInferieur(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nInfEgal(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nPresqueEgal(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nSoupleEgal(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nCommencePar(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nCommenceParSouple(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nCommenceParTresSouple(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nContient(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nContientSouple(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nContientTresSouple(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nTerminePar(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nTermineParSouple(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nTermineParTresSouple(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nAnd(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nOr(const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions);
int nNot(const CAny& v, signed char* pbResultat, unsigned int nOptions);
// The order: negative, zero or positive.
int nCompare(const CAny& g, const CAny& d, int* pnOrdre, unsigned int nOptions);

// ---- The same into a dynamic value: a boolean (type 1).
int nEgalite(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nDifferent(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nSuperieur(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nSupEgal(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nInferieur(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nInfEgal(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nPresqueEgal(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nSoupleEgal(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nCommencePar(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nCommenceParSouple(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nCommenceParTresSouple(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nContient(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nContientSouple(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nContientTresSouple(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nTerminePar(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nTermineParSouple(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nTermineParTresSouple(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nAnd(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nOr(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nNot(const CAny& v, CAny* pclResultat, unsigned int nOptions);
// The order as a 32-bit integer value (type 8); options word 0.
int nCompare(const CAny& g, const CAny& d, CAny* pclResultat);

// ---- Arithmetic into a dynamic value of the type the machine chooses.
int nAjoute(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nAjouteEx(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);   // = nAjoute
int nSoustrait(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nMultiplie(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nDivise(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
int nModulo(const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions);
// The result is first typed with the operand's code (initial value); on
// success it takes the machine's negation, null when the operand was.
int nNegatif(const CAny& v, CAny* pclResultat, unsigned int nOptions);
// A copy of the operand (as assignment does); 0.
int nPositif(const CAny& v, CAny* pclResultat, unsigned int nOptions);
// In place: the value becomes value + step (value - step) of the machine's
// type, flags clear, null when the value or the step was. Options word 0.
// On failure the value is untouched.
int nIncrementeNumerique(CAny* pclValeur, const CAny& pas);
int nDecrementeNumerique(CAny* pclValeur, const CAny& pas);

}  // namespace vj
