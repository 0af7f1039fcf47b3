// The names of types as messages, the debugger and the type functions show
// them. Names are not stored in the library: each type maps to a message of
// the machine's resources; a type with a description (structure, class,
// native class, container, dynamic array) is named from its description.
//
// Tables: guTabCorrespondanceType (152 message numbers by base type, 0 for
// a type without a name of its own), guTabCorrespondanceConteneur (by
// container kind), guTabCorrespondanceInterface (the kinds of 124),
// gnTabIDNomElementKL (by language element kind 0-18). A message that
// cannot be loaded leaves the name as the resource loader leaves it.
#pragma once

#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CTString;
class CXError;
class CTypeCommun;
template <typename T>
class CXYString;

// The caller's string mode: which string type is named generically.
enum ENomChaineAnsiUnicode : int {
  NCAU_AUCUN = 0,
  NCAU_ANSI = 1,     // 8-bit strings are the default: 19 is named generically
  NCAU_UNICODE = 2,  // Unicode strings are the default: 16 is named generically
};

inline constexpr int kNB_TYPES_NOMMES = 152;
inline constexpr int kNB_ELEMENTS_KL = 19;
extern const u32 guTabCorrespondanceType[kNB_TYPES_NOMMES];
extern const u32 guTabCorrespondanceConteneur[6];
extern const u32 guTabCorrespondanceInterface[3];
extern const u32 gnTabIDNomElementKL[kNB_ELEMENTS_KL];

// The simple rule on a type word.
void RemplitNomTypeKL(CTString* pclNom, u16 wType, ENomChaineAnsiUnicode eMode);
void RemplitNomTypeKL(CXYString<wchar_t>* pclNom, u16 wType, ENomChaineAnsiUnicode eMode);
// The full rule on a descriptor and, when given, the value's memory (a
// native object, a container or an array held by pointer).
void RemplitNomTypeKL(CTString* pclNom, const CTypeCommun& clType, const void* pValeur, eLANGUE eLangue,
                      ENomChaineAnsiUnicode eMode);
void RemplitNomTypeKL(CXYString<wchar_t>* pclNom, const CTypeCommun& clType, const void* pValeur, eLANGUE eLangue,
                      ENomChaineAnsiUnicode eMode);
void RemplitNomTypeKL(unsigned int nInutilise, CTString* pclNom, const CTypeCommun& clType, const void* pValeur,
                      eLANGUE eLangue, ENomChaineAnsiUnicode eMode);
// User error 1053 on the error (a value that does not convert), naming the
// value's type by the full rule.
void PoseErreurNonConvertible(CXError* pclErreur, const CTypeCommun& clType, const void* pValeur);
// Kinds 1 to 5 of containers; any other 25608.
void RemplitNomTypeConteneur(CTString* pclNom, int nGenre);
// REQUIRES: 0 <= nGenre < kNB_ELEMENTS_KL.
void RemplitNomElementKL(CTString* pclNom, int nGenre);

}  // namespace vj
