#include "util/any/LiaisonVM.h"

#include <dlfcn.h>

#include <iterator>
#include <type_traits>

namespace vj {

STLiaisonConversion gstLiaisonConversion;
STLiaisonCalcul gstLiaisonCalcul;

namespace {

// Older machines (version 1) hand over functions of other signatures, and a
// compatibility number above 2 announces a machine that this library does
// not know how to call.
bool __bVersionAcceptee(int nVersion, int nCompatibilite) { return nVersion >= 2 && nCompatibilite <= 2; }

// dlsym of a null handle would search the whole process (RTLD_DEFAULT) and
// could bind this library to itself: no handle finds nothing.
void* __pCherche(void* h, const char* pszNom) { return h != nullptr ? dlsym(h, pszNom) : nullptr; }

using PFN_bInitDepuisVM = bool (*)(void*, int, int);

// Stores a found entry in its field of the calculation table; one per name,
// in the order of kNomsCalcul.
using PFN_Range = void (*)(STLiaisonCalcul&, void*);

template <auto pMembre>
void __Range(STLiaisonCalcul& st, void* p) {
  st.*pMembre = reinterpret_cast<std::remove_reference_t<decltype(st.*pMembre)>>(p);
}

constexpr PFN_Range kRangements[] = {
    &__Range<&STLiaisonCalcul::pfnCanCompare>,
    &__Range<&STLiaisonCalcul::pfnAjouteType>,
    &__Range<&STLiaisonCalcul::pfnSoustraitType>,
    &__Range<&STLiaisonCalcul::pfnMultiplieType>,
    &__Range<&STLiaisonCalcul::pfnDiviseType>,
    &__Range<&STLiaisonCalcul::pfnModuloType>,
    &__Range<&STLiaisonCalcul::pfnComparaison>,
    &__Range<&STLiaisonCalcul::pfnEgalite>,
    &__Range<&STLiaisonCalcul::pfnSuperieur>,
    &__Range<&STLiaisonCalcul::pfnInferieur>,
    &__Range<&STLiaisonCalcul::pfnPresqueEgal>,
    &__Range<&STLiaisonCalcul::pfnSoupleEgal>,
    &__Range<&STLiaisonCalcul::pfnCommencePar>,
    &__Range<&STLiaisonCalcul::pfnCommenceParSouple>,
    &__Range<&STLiaisonCalcul::pfnCommenceParTresSouple>,
    &__Range<&STLiaisonCalcul::pfnContient>,
    &__Range<&STLiaisonCalcul::pfnContientSouple>,
    &__Range<&STLiaisonCalcul::pfnContientTresSouple>,
    &__Range<&STLiaisonCalcul::pfnTerminePar>,
    &__Range<&STLiaisonCalcul::pfnTermineParSouple>,
    &__Range<&STLiaisonCalcul::pfnTermineParTresSouple>,
    &__Range<&STLiaisonCalcul::pfnETLogique>,
    &__Range<&STLiaisonCalcul::pfnOULogique>,
    &__Range<&STLiaisonCalcul::pfnNONLogique>,
    &__Range<&STLiaisonCalcul::pfnNegation>,
    &__Range<&STLiaisonCalcul::pfnAddition>,
    &__Range<&STLiaisonCalcul::pfnSoustraction>,
    &__Range<&STLiaisonCalcul::pfnMultiplication>,
    &__Range<&STLiaisonCalcul::pfnDivision>,
    &__Range<&STLiaisonCalcul::pfnModulo>,
};
static_assert(std::size(kRangements) == std::size(kNomsCalcul), "one field per name");

}  // namespace

bool bInitKLConvFromVM(void* hVM, int nVersion, int nCompatibilite) {
  if (!__bVersionAcceptee(nVersion, nCompatibilite)) return false;
  const auto pfnConversion =
      reinterpret_cast<PFN_nConversionDepassementExt>(__pCherche(hVM, "nConversionDepassementExt"));
  const auto pfnFinConversion = reinterpret_cast<PFN_FinConversion>(__pCherche(hVM, "FinConversion"));
  if (pfnConversion == nullptr || pfnFinConversion == nullptr) return false;
  gstLiaisonConversion.pfnConversion = pfnConversion;
  gstLiaisonConversion.pfnFinConversion = pfnFinConversion;
  gstLiaisonConversion.hVM = hVM;
  gstLiaisonConversion.nVersion = nVersion;
  gstLiaisonConversion.nCompatibilite = nCompatibilite;
  return bInitFactory(hVM);
}

bool bInitFactory(void* hVM) {
  const auto pfnQueryProxy = reinterpret_cast<void* (*)(int)>(__pCherche(hVM, "pQueryProxy"));
  if (pfnQueryProxy == nullptr) return false;
  gstLiaisonConversion.piFactory = static_cast<IVMFactory*>(pfnQueryProxy(IVMFactory::kOBJET_FACTORY));
  // Without its factory no decimal can be made or given back: a binding that
  // said yes would only fail later, inside a value.
  return gstLiaisonConversion.piFactory != nullptr;
}

bool bInitKLConvFromServeur_OBSOLETE(void* hBibliotheque) {
  const auto pfn = reinterpret_cast<PFN_bInitDepuisVM>(__pCherche(hBibliotheque, "bInitKLConvFromVM"));
  if (pfn == nullptr) return true;
  return pfn(gstLiaisonConversion.hVM, gstLiaisonConversion.nVersion, gstLiaisonConversion.nCompatibilite);
}

bool bInitKLCalcFromVM(void* hVM, int nVersion, int nCompatibilite) {
  if (!__bVersionAcceptee(nVersion, nCompatibilite)) return false;
  for (std::size_t i = 0; i < std::size(kNomsCalcul); ++i) {
    void* p = __pCherche(hVM, kNomsCalcul[i]);
    if (p == nullptr) return false;
    kRangements[i](gstLiaisonCalcul, p);
  }
  gstLiaisonCalcul.hVM = hVM;
  gstLiaisonCalcul.nVersion = nVersion;
  gstLiaisonCalcul.nCompatibilite = nCompatibilite;
  return true;
}

bool bInitKLCalcFromServeur(void* hBibliotheque) {
  const auto pfn = reinterpret_cast<PFN_bInitDepuisVM>(__pCherche(hBibliotheque, "bInitKLCalcFromVM"));
  if (pfn == nullptr) return true;
  return pfn(gstLiaisonCalcul.hVM, gstLiaisonCalcul.nVersion, gstLiaisonCalcul.nCompatibilite);
}

}  // namespace vj
