#include "vm/module/LiaisonCalculMachine.h"

#include "vm/Source/CVM.h"
#include "vm/Source/Calcul.h"
#include "vm/Source/Conversion.h"

namespace vj {

namespace {

// The string matching entries of the table, one per kind of match.
template <eCorrespondance e>
int __nCorrespondanceMachine(const void* pG, unsigned short nTypeG, const void* pD, unsigned short nTypeD,
                             signed char* pbResultat, unsigned int nOptions, signed char* pbNotice) {
  return nCorrespondanceEx(e, pG, nTypeG, pD, nTypeD, pbResultat, nOptions, pbNotice);
}

}  // namespace

STLiaisonCalcul stLiaisonCalculMachine(void* hVM) {
  STLiaisonCalcul st;
  st.hVM = hVM;
  st.nVersion = 2;
  st.nCompatibilite = 1;
  st.pfnCanCompare = &bCanCompareEx;
  st.pfnAjouteType = &wAjouteEx;
  st.pfnSoustraitType = &wSoustraitEx;
  st.pfnMultiplieType = &wMultiplieEx;
  st.pfnDiviseType = &wDiviseEx;
  st.pfnModuloType = &wModuloEx;
  st.pfnComparaison = &nComparaisonEx;
  st.pfnEgalite = &nEgaliteEx;
  st.pfnSuperieur = &nSuperieurEx;
  st.pfnInferieur = &nInferieurEx;
  st.pfnPresqueEgal = &__nCorrespondanceMachine<CORRESPOND_PRESQUE_EGAL>;
  st.pfnSoupleEgal = &__nCorrespondanceMachine<CORRESPOND_SOUPLE_EGAL>;
  st.pfnCommencePar = &__nCorrespondanceMachine<CORRESPOND_COMMENCE>;
  st.pfnCommenceParSouple = &__nCorrespondanceMachine<CORRESPOND_COMMENCE_SOUPLE>;
  st.pfnCommenceParTresSouple = &__nCorrespondanceMachine<CORRESPOND_COMMENCE_TRES_SOUPLE>;
  st.pfnContient = &__nCorrespondanceMachine<CORRESPOND_CONTIENT>;
  st.pfnContientSouple = &__nCorrespondanceMachine<CORRESPOND_CONTIENT_SOUPLE>;
  st.pfnContientTresSouple = &__nCorrespondanceMachine<CORRESPOND_CONTIENT_TRES_SOUPLE>;
  st.pfnTerminePar = &__nCorrespondanceMachine<CORRESPOND_TERMINE>;
  st.pfnTermineParSouple = &__nCorrespondanceMachine<CORRESPOND_TERMINE_SOUPLE>;
  st.pfnTermineParTresSouple = &__nCorrespondanceMachine<CORRESPOND_TERMINE_TRES_SOUPLE>;
  st.pfnETLogique = &nETLogiqueEx;
  st.pfnOULogique = &nOULogiqueEx;
  st.pfnNONLogique = &nNONLogiqueEx;
  st.pfnNegation = &nNegationEx;
  st.pfnAddition = &nAdditionEx;
  st.pfnSoustraction = &nSoustractionEx;
  st.pfnMultiplication = &nMultiplicationEx;
  st.pfnDivision = &nDivisionEx;
  st.pfnModulo = &nModuloEx;
  return st;
}

void LieCalculMachine(void* hVM) { gstLiaisonCalcul = stLiaisonCalculMachine(hVM); }

void LieConversionMachine(void* hVM) {
  gstLiaisonConversion.hVM = hVM;
  gstLiaisonConversion.nVersion = 2;
  gstLiaisonConversion.nCompatibilite = 1;
  gstLiaisonConversion.pfnConversion = &nConversionDepassementInterne;
  gstLiaisonConversion.pfnFinConversion = &FinConversion;
  gstLiaisonConversion.piFactory = gpiVMFactory;
}

}  // namespace vj
