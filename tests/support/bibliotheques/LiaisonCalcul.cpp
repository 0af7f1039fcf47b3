// Small libraries for the tests of the binding of the machine's conversion
// and calculation functions (the machine itself is the real vj210vm), built
// in two forms that stand for what the machine library is not:
//   vjtestliaison.dylib        a library holding dynamic values, to which the
//                              binding is handed on: bInitKLConvFromVM and
//                              bInitKLCalcFromVM bind its own copy of the
//                              utility library, and TEST_pstAppelConversion /
//                              TEST_pstAppelCalcul tell what they were last
//                              called with;
//   vjtestcalculpartiel.dylib  a machine library with names missing:
//                              "nConversionDepassementExt" and "pQueryProxy"
//                              without "FinConversion", the first seven
//                              calculation names and "nSuperieurEx" without
//                              "nEgaliteEx" (the eighth); its entries compute
//                              nothing (104, 105, 0).
#include <cstdint>

#define VJ_TEST_EXPORT extern "C" __attribute__((visibility("default")))

#ifdef VJ_TEST_CALCUL_PARTIEL

VJ_TEST_EXPORT int nConversionDepassementExt(const void*, unsigned short, void*, unsigned short, unsigned int,
                                             const void*) {
  return 104;
}
VJ_TEST_EXPORT void* pQueryProxy(int) { return nullptr; }

VJ_TEST_EXPORT bool bCanCompareEx(unsigned short, unsigned short, unsigned int) { return false; }
#define VJ_TEST_TYPE(nom) \
  VJ_TEST_EXPORT unsigned short nom(unsigned short, unsigned short, unsigned int) { return 0; }
VJ_TEST_TYPE(wAjouteEx)
VJ_TEST_TYPE(wSoustraitEx)
VJ_TEST_TYPE(wMultiplieEx)
VJ_TEST_TYPE(wDiviseEx)
VJ_TEST_TYPE(wModuloEx)
#undef VJ_TEST_TYPE
VJ_TEST_EXPORT int nComparaisonEx(const void*, unsigned short, const void*, unsigned short, int*, unsigned int,
                                  signed char*) {
  return 105;
}
VJ_TEST_EXPORT int nSuperieurEx(const void*, unsigned short, const void*, unsigned short, signed char*, unsigned int,
                                signed char*) {
  return 105;
}

#else

#include "util/any/LiaisonVM.h"

namespace {
// What the binding entries were last called with.
struct STAppelInit {
  void* h = nullptr;
  int nVersion = 0;
  int nCompatibilite = 0;
  int nAppels = 0;
};
STAppelInit gstAppelConversion;
STAppelInit gstAppelCalcul;
}  // namespace

VJ_TEST_EXPORT bool bInitKLConvFromVM(void* hVM, int nVersion, int nCompatibilite) {
  gstAppelConversion = {hVM, nVersion, nCompatibilite, gstAppelConversion.nAppels + 1};
  return vj::bInitKLConvFromVM(hVM, nVersion, nCompatibilite);
}

VJ_TEST_EXPORT bool bInitKLCalcFromVM(void* hVM, int nVersion, int nCompatibilite) {
  gstAppelCalcul = {hVM, nVersion, nCompatibilite, gstAppelCalcul.nAppels + 1};
  return vj::bInitKLCalcFromVM(hVM, nVersion, nCompatibilite);
}

VJ_TEST_EXPORT const void* TEST_pstAppelConversion() { return &gstAppelConversion; }
VJ_TEST_EXPORT const void* TEST_pstAppelCalcul() { return &gstAppelCalcul; }

#endif
