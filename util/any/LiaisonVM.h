// The binding of the machine's conversion routine, value factory and
// calculation functions, made once by name when the machine loads a library.
//
// Dynamic values never convert, compare or compute by themselves: they call
// the machine's own functions, found by dlsym in the machine library's handle
// and kept here process-wide, so that values behave alike in every library.
// The machine calls bInitKLConvFromVM and then bInitKLCalcFromVM (version 2,
// compatibility 1) on its loading thread before any other thread uses values;
// afterwards the pointers are only read, without locks. Nothing here unbinds.
//
// Value pointers are the values' native forms (the 40-byte storage of a
// dynamic value); type arguments are 16-bit type words. Statuses: below 100
// success (0 exact, 1 to 5 success with a notice), 100 and above failure with
// the destination untouched.
#pragma once

#include "include/IVMFactory.h"
#include "include/STOCAW.h"

namespace vj {

// Bytes a conversion or calculation result may need in the caller's buffer.
inline constexpr int kTAILLE_RESULTAT_VM = 40;

// Conversion: source value and type, destination buffer (>= 40 bytes) and
// type, option word, code-page options or none. For destination types 13, 18
// and 110 the buffer's first 8 bytes become a pointer to a new decimal or C
// string, for 16, 19, 28, 148 and 149 a shared string or buffer holding one
// reference: the caller releases it with FinConversion or takes it over.
using PFN_nConversionDepassementExt = int (*)(const void* pSource, unsigned short nTypeSource, void* pDestination,
                                              unsigned short nTypeDestination, unsigned int nOptions,
                                              const STOCAW* pstOptions);
using PFN_FinConversion = void (*)(void* pValeur, unsigned short nType);

// Calculation functions. The notice flag pointer may be none (dynamic values
// always pass none).
using PFN_bCanCompareEx = bool (*)(unsigned short nTypeG, unsigned short nTypeD, unsigned int nOptions);
using PFN_wOperationEx = unsigned short (*)(unsigned short nTypeG, unsigned short nTypeD, unsigned int nOptions);
using PFN_nComparaisonEx = int (*)(const void* pG, unsigned short nTypeG, const void* pD, unsigned short nTypeD,
                                   int* pnOrdre, unsigned int nOptions, signed char* pbNotice);
using PFN_nTestEx = int (*)(const void* pG, unsigned short nTypeG, const void* pD, unsigned short nTypeD,
                            signed char* pbResultat, unsigned int nOptions, signed char* pbNotice);
using PFN_nTestUnaireEx = int (*)(const void* p, unsigned short nType, signed char* pbResultat, unsigned int nOptions,
                                  signed char* pbNotice);
using PFN_nOperationEx = int (*)(const void* pG, unsigned short nTypeG, const void* pD, unsigned short nTypeD,
                                 void* pResultat, unsigned short* pnTypeResultat, unsigned int nOptions,
                                 signed char* pbNotice);
using PFN_nOperationUnaireEx = int (*)(const void* p, unsigned short nType, void* pResultat,
                                       unsigned short* pnTypeResultat, unsigned int nOptions, signed char* pbNotice);

// What bInitKLConvFromVM and bInitFactory keep.
struct STLiaisonConversion {
  void* hVM = nullptr;
  int nVersion = 0;
  int nCompatibilite = 0;
  PFN_nConversionDepassementExt pfnConversion = nullptr;
  PFN_FinConversion pfnFinConversion = nullptr;
  IVMFactory* piFactory = nullptr;  // pQueryProxy(102) of the machine
};

// What bInitKLCalcFromVM keeps: the 30 functions in the order they are looked
// up (that order is the table below; the names are kNomsCalcul).
struct STLiaisonCalcul {
  void* hVM = nullptr;
  int nVersion = 0;
  int nCompatibilite = 0;
  PFN_bCanCompareEx pfnCanCompare = nullptr;
  PFN_wOperationEx pfnAjouteType = nullptr;
  PFN_wOperationEx pfnSoustraitType = nullptr;
  PFN_wOperationEx pfnMultiplieType = nullptr;
  PFN_wOperationEx pfnDiviseType = nullptr;
  PFN_wOperationEx pfnModuloType = nullptr;
  PFN_nComparaisonEx pfnComparaison = nullptr;
  PFN_nTestEx pfnEgalite = nullptr;
  PFN_nTestEx pfnSuperieur = nullptr;
  PFN_nTestEx pfnInferieur = nullptr;
  PFN_nTestEx pfnPresqueEgal = nullptr;
  PFN_nTestEx pfnSoupleEgal = nullptr;
  PFN_nTestEx pfnCommencePar = nullptr;
  PFN_nTestEx pfnCommenceParSouple = nullptr;
  PFN_nTestEx pfnCommenceParTresSouple = nullptr;
  PFN_nTestEx pfnContient = nullptr;
  PFN_nTestEx pfnContientSouple = nullptr;
  PFN_nTestEx pfnContientTresSouple = nullptr;
  PFN_nTestEx pfnTerminePar = nullptr;
  PFN_nTestEx pfnTermineParSouple = nullptr;
  PFN_nTestEx pfnTermineParTresSouple = nullptr;
  PFN_nTestEx pfnETLogique = nullptr;
  PFN_nTestEx pfnOULogique = nullptr;
  PFN_nTestUnaireEx pfnNONLogique = nullptr;
  PFN_nOperationUnaireEx pfnNegation = nullptr;
  PFN_nOperationEx pfnAddition = nullptr;
  PFN_nOperationEx pfnSoustraction = nullptr;
  PFN_nOperationEx pfnMultiplication = nullptr;
  PFN_nOperationEx pfnDivision = nullptr;
  PFN_nOperationEx pfnModulo = nullptr;
};

inline constexpr const char* kNomsCalcul[30] = {
    "bCanCompareEx",        "wAjouteEx",           "wSoustraitEx",
    "wMultiplieEx",         "wDiviseEx",           "wModuloEx",
    "nComparaisonEx",       "nEgaliteEx",          "nSuperieurEx",
    "nInferieurEx",         "nPresqueEgalEx",      "nSoupleEgalEx",
    "nCommenceParEx",       "nCommenceParSoupleEx", "nCommenceParTresSoupleEx",
    "nContientEx",          "nContientSoupleEx",   "nContientTresSoupleEx",
    "nTermineParEx",        "nTermineParSoupleEx", "nTermineParTresSoupleEx",
    "nETLogiqueEx",         "nOULogiqueEx",        "nNONLogiqueEx",
    "nNegationEx",          "nAdditionEx",         "nSoustractionEx",
    "nMultiplicationEx",    "nDivisionEx",         "nModuloEx"};

// The process-wide binding (this library's copy).
extern STLiaisonConversion gstLiaisonConversion;
extern STLiaisonCalcul gstLiaisonCalcul;

// False unless nVersion >= 2 and nCompatibilite <= 2, or when
// "nConversionDepassementExt" or "FinConversion" is missing from hVM; else
// keeps them with the handle and numbers and returns bInitFactory(hVM).
bool bInitKLConvFromVM(void* hVM, int nVersion, int nCompatibilite);
// Keeps pQueryProxy(102) of hVM; false when hVM has no "pQueryProxy" or it
// gives no factory (no decimal could be made or given back).
bool bInitFactory(void* hVM);
// Hands the conversion binding on to another library: calls its
// "bInitKLConvFromVM" with the kept handle and numbers and returns its
// answer; true when it has none (or no handle is given). A null machine
// handle finds no name anywhere (never the whole process).
bool bInitKLConvFromServeur_OBSOLETE(void* hBibliotheque);
// False when nVersion < 2 or nCompatibilite > 2 (nothing looked up); else
// looks the 30 names up in order, keeping each as found; the first missing
// one ends with false. All found: keeps handle and numbers, true.
bool bInitKLCalcFromVM(void* hVM, int nVersion, int nCompatibilite);
// Hands the calculation binding on to another library; true when it has no
// "bInitKLCalcFromVM".
bool bInitKLCalcFromServeur(void* hBibliotheque);

}  // namespace vj
