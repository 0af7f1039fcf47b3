// The declaration tables of the engine as language component 7, which the
// machine reads through the exported InfoComposante(code, index) when it
// loads the engine (pInfoComposanteQB7 answers for it):
//
//   0 -> 13 (declaration format: names and texts in UTF-8), 1 -> 7 (the
//   component), 2 -> 1190, 3 and 44 -> 1, 4 and 39 -> help text n (0 to 2
//   empty, 3 null), 13/14 the property access matrix and its row width 8,
//   23/24 the 512 constants, 25/26 the 97 variables, 31/32 the 11 type
//   references, 33/34 the 404 functions (db/lang/FonctionsQB7.h), 35/36 the
//   138 properties, 40/41 the names block and its length; any other code 0.
//   29/30 the 10 classes (db/lang/TypesQB7.h).
//
// Element identifiers, the keys of the names block: functions 1 to 404,
// constants 405 to 916, variables 917 to 1013, properties 1014 to 1151.
// Each element has three names (French, English, Chinese): the function
// names are the table's; the other names are ours, listed in TablesQB7.cpp,
// as are the integer constants' values and the variables' and properties'
// flags. The names block is in the machine's names format
// (util/module/BlocNomComposante.h), made once on first use.
//
// Text constants carry a library symbol of the constant's name besides
// their entry (hDroitLecture is L"F#"). Every table is read-only; every
// entry keeps the machine's layout (include/STKLFonction.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "include/STKLFonction.h"

namespace vj {

inline constexpr int kNB_CONSTANTES_QB7 = 512;
inline constexpr int kNB_VARIABLES_QB7 = 97;
inline constexpr int kNB_PROPRIETES_QB7 = 138;
inline constexpr int kNB_TYPEREF_QB7 = 11;
inline constexpr int kLARGEUR_ACCES_QB7 = 8;
inline constexpr std::uint32_t kPREMIER_ID_CONSTANTE_QB7 = 405;
inline constexpr std::uint32_t kPREMIER_ID_VARIABLE_QB7 = 917;
inline constexpr std::uint32_t kPREMIER_ID_PROPRIETE_QB7 = 1014;

// The tables, built once on first use (thread-safe) and read-only after.
struct STTablesQB7 {
  STKLConstante gstTabConstante7[kNB_CONSTANTES_QB7];
  STKLVariable gstTabVariable7[kNB_VARIABLES_QB7];
  STKLPropriete gstTabPropriete7[kNB_PROPRIETES_QB7];
  std::uint8_t gnTabPropAccess7[kNB_PROPRIETES_QB7 * kLARGEUR_ACCES_QB7];
  std::vector<std::uint8_t> gbyBlocNom;

  static const STTablesQB7& s_stGet();

 private:
  STTablesQB7();
};

// Eleven 8-bit texts, then null.
extern const char* const gstTabTypeRef7[kNB_TYPEREF_QB7 + 1];
extern const char* const gpszTabAide7[4];

// The name of an element identifier, as the names block holds it (null
// when it names none).
const char* pszNomElementQB7(std::uint32_t nIdentifiant);

// The answer of InfoComposante(code, index).
void* pInfoComposanteQB7(unsigned int nCode, unsigned long nIndice);

// Text constants that the engine's own code names.
extern const wchar_t hDroitLecture[];
extern const wchar_t hDroitTous[];
extern const wchar_t hAccesQB7[];
extern const wchar_t hAccesQBClientServeur[];

}  // namespace vj
