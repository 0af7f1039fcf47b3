/*
 * Routes comparisons, logical tests and arithmetic on CAny values to the function pointers held in
 * gstLiaisonCalcul. A typical public function names one member of that table and hands it to a
 * shared helper: __nTest or __nTestNie for a flag, __nTestVersValeur for a boolean value,
 * __nOperation or __nIncremente for arithmetic. The table is read at call time, so it has to be
 * filled before an operator can do more than return a refusal; nPositif, a plain copy, is the
 * exception. Where the result is a CAny, the outcome goes into a local first and is stored
 * afterwards, which is what lets the result be one of the operands.
 */
#include "util/any/CAnyOperateurs.h"

#include <cstring>

#include "util/any/LiaisonVM.h"

namespace vj {

namespace {

// Both refusals lie above kECHEC_VM, so a caller that tests for 100 and above catches them
// together with the machine's own failures.
constexpr int kNULL = 103;
constexpr int kNON_OFFERT = 105;
// The limit is inclusive: 99 still counts as success and its result is stored, 100 does not.
constexpr int kECHEC_VM = 100;   // first failure status of the machine

constexpr u16 kTYPE_BOOLEEN = 1;
constexpr u16 kTYPE_ENTIER = 8;
// Decides the release path in __LibereResultat and the pointer form in __nIncremente, so both must
// keep using the same code.
constexpr u16 kTYPE_DECIMAL = 13;

// A machine result: 40 bytes in the native form of its type.
struct alignas(8) STResultat {
  // Left uninitialised on purpose of use: the bytes mean something only after a status below
  // kECHEC_VM, together with the type the machine reported. The alignment to 8 matters because the
  // machine may store a pointer here.
  unsigned char ab[kTAILLE_RESULTAT_VM];
};

using PTestMembre = PFN_nTestEx STLiaisonCalcul::*;
using POperationMembre = PFN_nOperationEx STLiaisonCalcul::*;

bool __bUnNull(const CAny& g, const CAny& d) { return g.bEstNull() || d.bEstNull(); }

// The result becomes a plain value of type nType holding n (a 32-bit boolean
// or integer).
void __FixeEntier(CAny* pclResultat, u16 nType, i32 n) {
  // The type is set before the content, since SetValue works on the kind that the new type
  // selects.
  pclResultat->__SetType(nType, 0);
  pclResultat->pclGetKind()->SetValue(&n);
  pclResultat->SetFlags(0);
}

// The null check comes before the binding check, so a null operand gives 103 even while the table
// is still empty. The machine writes straight into the caller's flag, and its status is returned
// unchanged.
int __nTest(PTestMembre pMembre, const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions) {
  if (g.bEstNull() || d.bEstNull()) return kNULL;
  const PFN_nTestEx pfn = gstLiaisonCalcul.*pMembre;
  if (pfn == nullptr) return kNON_OFFERT;
  signed char bLocal = 0;
  // A caller interested only in the status may pass no flag; the machine then writes into bLocal
  // and always has a valid address.
  return pfn(g.pGetValeur(), g.nGetType(), d.pGetValeur(), d.nGetType(), pbResultat != nullptr ? pbResultat : &bLocal,
             nOptions, nullptr);
}

// Runs the opposite test into a local and inverts it. If the machine answers 0 the caller gets 1,
// and any nonzero answer becomes 0.
int __nTestNie(PTestMembre pMembre, const CAny& g, const CAny& d, signed char* pbResultat, unsigned int nOptions) {
  // These refusals repeat those of __nTest because the flag is written below without looking at
  // the status: without them a null operand would return 103 and still store 1, the negation of
  // the untouched b.
  if (g.bEstNull() || d.bEstNull()) return kNULL;
  if (gstLiaisonCalcul.*pMembre == nullptr) return kNON_OFFERT;
  signed char b = 0;
  const int nStatut = __nTest(pMembre, g, d, &b, nOptions);
  if (pbResultat != nullptr) *pbResultat = b == 0 ? 1 : 0;
  return nStatut;
}

// Same tests as above, delivered as a boolean CAny. The result is retyped only after the machine
// has read both operands, so it may be g or d.
int __nTestVersValeur(PTestMembre pMembre, bool bNie, const CAny& g, const CAny& d, CAny* pclResultat,
                      unsigned int nOptions) {
  if (g.bEstNull() || d.bEstNull()) return kNULL;
  if (pclResultat == nullptr || gstLiaisonCalcul.*pMembre == nullptr) return kNON_OFFERT;
  signed char b = 0;
  const int nStatut = __nTest(pMembre, g, d, &b, nOptions);
  // Stored whatever the status. If the machine fails and leaves b at 0, the plain form holds 0 and
  // the negated form 1, so the value can be used only once the returned status is known to be
  // below 100.
  __FixeEntier(pclResultat, kTYPE_BOOLEEN, bNie ? (b == 0 ? 1 : 0) : b);
  return nStatut;
}

// Gives back what a machine result holds once its value was copied out of it.
void __LibereResultat(STResultat& st, u16 nType) {
  // A decimal result is an interface pointer sitting in the first bytes of the buffer, and goes
  // back to the factory; the other types are ended in place, from the buffer address and their
  // type.
  if (nType == kTYPE_DECIMAL) {
    IDecimal* pi = nullptr;
    // Copied out with memcpy because the buffer is an array of bytes, not an IDecimal* object.
    std::memcpy(&pi, st.ab, sizeof pi);
    if (gstLiaisonConversion.piFactory != nullptr) gstLiaisonConversion.piFactory->LibereDecimal(pi);
  } else if (gstLiaisonConversion.pfnFinConversion != nullptr) {
    gstLiaisonConversion.pfnFinConversion(st.ab, nType);
  }
}

// Unlike the tests, a null operand is not refused: the operation runs on its stored value and
// nullness is put on the result afterwards.
int __nOperation(POperationMembre pMembre, const CAny& g, const CAny& d, CAny* pclResultat, unsigned int nOptions) {
  const PFN_nOperationEx pfn = gstLiaisonCalcul.*pMembre;
  if (pfn == nullptr || pclResultat == nullptr) return kNON_OFFERT;
  // Read before the result, which may be an operand, changes.
  const bool bNull = __bUnNull(g, d);
  STResultat st;
  unsigned short nType = 0;
  // Operands are described by nGetTypeCode here, where the tests pass nGetType; the two are not
  // interchangeable.
  const int nStatut = pfn(g.pGetValeur(), g.nGetTypeCode(), d.pGetValeur(), d.nGetTypeCode(), st.ab, &nType, nOptions,
                          nullptr);
  // Leaves before the result is touched, and without a release, since st is treated as holding a
  // value only on success.
  if (nStatut >= kECHEC_VM) return nStatut;
  // The result takes the machine's value over, so no __LibereResultat follows, in contrast to
  // __nIncremente.
  pclResultat->__TransfertValeurInterne(nType, st.ab);
  if (bNull) pclResultat->SetNull(true);
  return nStatut;
}

// Computes value and step into st, then retypes the value and copies the outcome in. For example,
// a null integer whose storage holds 4, with a step of 1, ends up storing 5 and still null.
int __nIncremente(POperationMembre pMembre, CAny* pclValeur, const CAny& pas) {
  const PFN_nOperationEx pfn = gstLiaisonCalcul.*pMembre;
  if (pfn == nullptr || pclValeur == nullptr) return kNON_OFFERT;
  // Has to be read now: the value is retyped and its flags are overwritten below, and the step may
  // be the same object.
  const bool bNull = __bUnNull(*pclValeur, pas);
  STResultat st;
  unsigned short nType = 0;
  const int nStatut =
      pfn(pclValeur->pGetValeur(), pclValeur->nGetTypeCode(), pas.pGetValeur(), pas.nGetTypeCode(), st.ab, &nType, 0,
          nullptr);
  if (nStatut >= kECHEC_VM) return nStatut;
  // The machine may pick another type than the value had. Any nonzero status stops here, and the
  // computed result must be given back first or it would leak.
  if (const int r = pclValeur->__SetType(nType, 0); r != 0) {
    __LibereResultat(st, nType);
    return r;
  }
  // Decimals and C strings are handed over by pointer, the others by their
  // native form in place.
  if (nType == kTYPE_DECIMAL || nType == 18 || nType == 110) {
    void* p = nullptr;
    std::memcpy(&p, st.ab, sizeof p);
    pclValeur->pclGetKind()->SetValue(p);
  } else {
    pclValeur->pclGetKind()->SetValue(st.ab);
  }
  // The value took a copy (or a share): the machine's own goes back.
  __LibereResultat(st, nType);
  // Replaces the whole flag word, so flags the value carried earlier do not survive, whereas
  // __nOperation only adds the null mark through SetNull.
  pclValeur->SetFlags(bNull ? CAny::kFLAG_NULL : 0);
  return nStatut;
}

}  // namespace

// ---- Comparisons into a flag -------------------------------------------------------

int nEgalite(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnEgalite, g, d, pb, n);
}
int nDifferent(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTestNie(&STLiaisonCalcul::pfnEgalite, g, d, pb, n);
}
int nSuperieur(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnSuperieur, g, d, pb, n);
}
int nSupEgal(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  // Greater or equal is "not less": for 5 and 5 the machine's less-than test gives 0, so the flag
  // is 1; for 4 and 5 it gives 1, so the flag is 0.
  return __nTestNie(&STLiaisonCalcul::pfnInferieur, g, d, pb, n);
}
int nInferieur(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnInferieur, g, d, pb, n);
}
int nInfEgal(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  // Less or equal is "not greater". For a pair the machine finds neither less nor greater, this
  // and nSupEgal both answer 1.
  return __nTestNie(&STLiaisonCalcul::pfnSuperieur, g, d, pb, n);
}
int nPresqueEgal(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnPresqueEgal, g, d, pb, n);
}
int nSoupleEgal(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnSoupleEgal, g, d, pb, n);
}
int nCommencePar(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnCommencePar, g, d, pb, n);
}
int nCommenceParSouple(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnCommenceParSouple, g, d, pb, n);
}
int nCommenceParTresSouple(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnCommenceParTresSouple, g, d, pb, n);
}
int nContient(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnContient, g, d, pb, n);
}
int nContientSouple(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnContientSouple, g, d, pb, n);
}
int nContientTresSouple(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnContientTresSouple, g, d, pb, n);
}
int nTerminePar(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnTerminePar, g, d, pb, n);
}
int nTermineParSouple(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnTermineParSouple, g, d, pb, n);
}
int nTermineParTresSouple(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnTermineParTresSouple, g, d, pb, n);
}
int nAnd(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  // There is no short circuit on null: a false operand combined with a null one returns 103, not
  // false. The same holds for nOr.
  return __nTest(&STLiaisonCalcul::pfnETLogique, g, d, pb, n);
}
int nOr(const CAny& g, const CAny& d, signed char* pb, unsigned int n) {
  return __nTest(&STLiaisonCalcul::pfnOULogique, g, d, pb, n);
}

// Takes one operand, so it cannot go through __nTest, but it keeps the same order of refusals and
// the same local fallback for an absent flag.
int nNot(const CAny& v, signed char* pbResultat, unsigned int nOptions) {
  if (v.bEstNull()) return kNULL;
  if (gstLiaisonCalcul.pfnNONLogique == nullptr) return kNON_OFFERT;
  signed char bLocal = 0;
  return gstLiaisonCalcul.pfnNONLogique(v.pGetValeur(), v.nGetType(), pbResultat != nullptr ? pbResultat : &bLocal,
                                        nOptions, nullptr);
}

// Delivers an int order in place of a flag; a null operand has no order and is refused.
int nCompare(const CAny& g, const CAny& d, int* pnOrdre, unsigned int nOptions) {
  if (g.bEstNull() || d.bEstNull()) return kNULL;
  if (gstLiaisonCalcul.pfnComparaison == nullptr) return kNON_OFFERT;
  int nLocal = 0;
  return gstLiaisonCalcul.pfnComparaison(g.pGetValeur(), g.nGetType(), d.pGetValeur(), d.nGetType(),
                                         pnOrdre != nullptr ? pnOrdre : &nLocal, nOptions, nullptr);
}

// ---- Comparisons into a boolean value ----------------------------------------------

int nEgalite(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  // These overloads differ from the flag ones only by the pointer type of the third argument, so a
  // bare nullptr there is ambiguous and needs a cast.
  return __nTestVersValeur(&STLiaisonCalcul::pfnEgalite, false, g, d, pcl, n);
}
int nDifferent(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnEgalite, true, g, d, pcl, n);
}
int nSuperieur(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnSuperieur, false, g, d, pcl, n);
}
int nSupEgal(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  // The true argument asks for the inverted test, so the pairing with pfnInferieur must stay the
  // same as in the flag form.
  return __nTestVersValeur(&STLiaisonCalcul::pfnInferieur, true, g, d, pcl, n);
}
int nInferieur(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnInferieur, false, g, d, pcl, n);
}
int nInfEgal(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnSuperieur, true, g, d, pcl, n);
}
int nPresqueEgal(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnPresqueEgal, false, g, d, pcl, n);
}
int nSoupleEgal(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnSoupleEgal, false, g, d, pcl, n);
}
int nCommencePar(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnCommencePar, false, g, d, pcl, n);
}
int nCommenceParSouple(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnCommenceParSouple, false, g, d, pcl, n);
}
int nCommenceParTresSouple(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnCommenceParTresSouple, false, g, d, pcl, n);
}
int nContient(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnContient, false, g, d, pcl, n);
}
int nContientSouple(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnContientSouple, false, g, d, pcl, n);
}
int nContientTresSouple(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnContientTresSouple, false, g, d, pcl, n);
}
int nTerminePar(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnTerminePar, false, g, d, pcl, n);
}
int nTermineParSouple(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnTermineParSouple, false, g, d, pcl, n);
}
int nTermineParTresSouple(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnTermineParTresSouple, false, g, d, pcl, n);
}
int nAnd(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnETLogique, false, g, d, pcl, n);
}
int nOr(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nTestVersValeur(&STLiaisonCalcul::pfnOULogique, false, g, d, pcl, n);
}

int nNot(const CAny& v, CAny* pclResultat, unsigned int nOptions) {
  if (v.bEstNull()) return kNULL;
  if (pclResultat == nullptr || gstLiaisonCalcul.pfnNONLogique == nullptr) return kNON_OFFERT;
  signed char b = 0;
  // The type of &b selects the flag overload. It finishes reading v before the result is retyped,
  // so v may be the result.
  const int nStatut = nNot(v, &b, nOptions);
  __FixeEntier(pclResultat, kTYPE_BOOLEEN, b);
  return nStatut;
}

int nCompare(const CAny& g, const CAny& d, CAny* pclResultat) {
  if (g.bEstNull() || d.bEstNull()) return kNULL;
  if (pclResultat == nullptr || gstLiaisonCalcul.pfnComparaison == nullptr) return kNON_OFFERT;
  int nOrdre = 0;
  const int nStatut = nCompare(g, d, &nOrdre, 0);
  // Written even on failure, where an order the machine never set stays 0 and would read as
  // equality; the status tells the two apart.
  __FixeEntier(pclResultat, kTYPE_ENTIER, nOrdre);
  return nStatut;
}

// ---- Arithmetic ----------------------------------------------------------------------

int nAjoute(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nOperation(&STLiaisonCalcul::pfnAddition, g, d, pcl, n);
}
int nAjouteEx(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) { return nAjoute(g, d, pcl, n); }
int nSoustrait(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nOperation(&STLiaisonCalcul::pfnSoustraction, g, d, pcl, n);
}
int nMultiplie(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nOperation(&STLiaisonCalcul::pfnMultiplication, g, d, pcl, n);
}
int nDivise(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nOperation(&STLiaisonCalcul::pfnDivision, g, d, pcl, n);
}
int nModulo(const CAny& g, const CAny& d, CAny* pcl, unsigned int n) {
  return __nOperation(&STLiaisonCalcul::pfnModulo, g, d, pcl, n);
}

// Does not use __nOperation: there is one operand, and the result is typed with the operand's code
// before the machine's status is examined.
int nNegatif(const CAny& v, CAny* pclResultat, unsigned int nOptions) {
  if (gstLiaisonCalcul.pfnNegation == nullptr || pclResultat == nullptr) return kNON_OFFERT;
  const bool bNull = v.bEstNull();
  // Null state and code are saved first because typing the result would change them when it is the
  // operand.
  const u16 nCode = v.nGetTypeCode();
  // The machine writes a new value that the caller owns: into a buffer of our
  // own, not over the result's initial value (a decimal there would be lost).
  // Computed before the result is typed, since it may be the operand.
  STResultat st;
  unsigned short nType = 0;
  const int nStatut = gstLiaisonCalcul.pfnNegation(v.pGetValeur(), nCode, st.ab, &nType, nOptions, nullptr);
  // Typed even when the negation failed, so a failure leaves the result with the operand's type,
  // whereas __nOperation leaves it alone. A typing error takes precedence over the machine's
  // status.
  if (const int r = pclResultat->__SetType(nCode, 0); r != 0) {
    // Only a successful negation left a value in st to give back.
    if (nStatut < kECHEC_VM) __LibereResultat(st, nType);
    return r;
  }
  if (nStatut >= kECHEC_VM) return nStatut;
  // Uses the type the machine reported, which may differ from the nCode set above.
  pclResultat->__TransfertValeurInterne(nType, st.ab);
  if (bNull) pclResultat->SetNull(true);
  return nStatut;
}

// Needs no machine, so it works before the table is bound, and a null operand is copied, not
// refused.
int nPositif(const CAny& v, CAny* pclResultat, unsigned int /*nOptions*/) {
  if (pclResultat == nullptr) return kNON_OFFERT;
  // When result and operand are the same object there is nothing to copy.
  if (pclResultat != &v) *pclResultat = v;
  return 0;
}

int nIncrementeNumerique(CAny* pclValeur, const CAny& pas) {
  return __nIncremente(&STLiaisonCalcul::pfnAddition, pclValeur, pas);
}

// The value is the left operand and the step the right one: 3 with a step of 5 gives -2.
int nDecrementeNumerique(CAny* pclValeur, const CAny& pas) {
  return __nIncremente(&STLiaisonCalcul::pfnSoustraction, pclValeur, pas);
}

}  // namespace vj
