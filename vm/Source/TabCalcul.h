// The language's raw value types as the operators and conversions see them,
// and the constant tables that decide every operator before it computes.
//
// Type codes are the low byte of a type word (CTypeCommun.h); the flag bits
// of the high byte play no part in the lookup. Each code belongs to one of 38
// calculation classes (gnTabTypeCalc; a code of 152 or more is class 0, "no
// calculation"). One table per operator gives, for every pair of classes
// (row = class of the left operand, column = class of the right one, cell at
// left x 38 + right; negation has one row indexed by the operand's class), a
// cell of five bytes:
//
//   byte  field                meaning
//   0     nTypeG               type code the left (or only) operand is
//                              converted to first (0 in impossible cells)
//   1     nTypeD               the same for the right operand (0 in negation)
//   2     nTypeResultatOption  predicted result type with options bit 0
//   3     nTypeResultat        predicted result type otherwise
//   4     nMethode             1 impossible; 0 only a result is predicted
//                              (code-page strings in additions); 2 and above
//                              the computation, numbered per operator
//                              (eMethodeCalcul)
//
// Impossible cells are {0, 0, 31, 31, 1}. The tables are built at compile
// time from the grids of TabCalcul.cpp: constant data, read by any thread
// without a lock.
#pragma once

#include <array>

#include "util/platform/VJTypes.h"

namespace vj {

// The raw value types (their memory forms: Conversion.h).
enum eTypeKLT : u16 {
  KLT_EMPTY = 0,
  KLT_BOOL = 1,
  KLT_UI1 = 2,
  KLT_UI2 = 3,
  KLT_UI4 = 4,
  KLT_UI8 = 5,
  KLT_I1 = 6,
  KLT_I2 = 7,
  KLT_I4 = 8,
  KLT_I8 = 9,
  KLT_CY = 10,
  KLT_R4 = 11,
  KLT_R8 = 12,
  KLT_DECIMAL = 13,
  KLT_UIX = 14,
  KLT_HWND = 15,
  KLT_DSTRW = 16,
  KLT_CARA = 17,
  KLT_PSTRA = 18,
  KLT_DSTRA = 19,
  KLT_SQLQUERYW = 20,
  KLT_PASCAL = 21,
  KLT_FIXE = 22,
  KLT_ASCIIZ = 23,
  KLT_DATEW = 24,
  KLT_TIMEW = 25,
  KLT_DATETIME = 26,
  KLT_DUREE = 27,
  KLT_BIN = 28,
  KLT_BUFFER = 29,
  KLT_MEMOIMG = 30,
  KLT_ANY = 31,
  KLT_CLASSE_CHAINE = 35,   // a value described by a class description, calculated as a wide string
  KLT_OBJ = 37,
  KLT_PARAM = 50,           // decided at run time
  KLT_OBJET_69 = 69,        // an object handled like DESCCONNEXION
  KLT_DESCCONNEXION = 70,
  KLT_CARW = 81,
  KLT_TABANY = 83,
  KLT_OBJET_BASE = 108,
  KLT_PSTRW = 110,
  KLT_DINO = 111,
  KLT_DATEA = 128,
  KLT_TIMEA = 129,
  KLT_SQLQUERYA = 134,
  KLT_ENUMERATION = 135,
  KLT_COMBINAISON = 136,
  KLT_ENUMERATION_STR = 148,
  KLT_COMBINAISON_STR = 149,
  KLT_POINT = 150,
  KLT_RECTANGLE = 151,
};

// The computations a cell names (byte 4). Each operator knows its own
// subset; any other is refused by it.
enum eMethodeCalcul : u8 {
  MC_AUCUNE = 0,            // addition of code-page strings: a prediction only
  MC_IMPOSSIBLE = 1,
  MC_BOOL = 2,
  MC_I4 = 3,
  MC_I8 = 4,
  MC_R4 = 5,
  MC_R4_R8 = 6,
  MC_R8 = 7,
  MC_R8_R4 = 8,
  MC_NOMBRE_DUREE = 9,      // number x duration
  MC_CY = 10,
  MC_DECIMAL = 11,
  MC_DSTRA = 12,
  MC_TEXTE_DATETIME = 13,
  MC_DSTRW = 14,
  MC_DATEW_DATETIME = 15,
  MC_DATEA_DUREE = 16,
  MC_TIME_TIME = 17,        // time minus time
  MC_TIMEW_DATETIME = 18,
  MC_TIMEA_DUREE = 19,
  MC_DATE_DATE = 20,        // date (or date-time) minus date
  MC_DATETIME_TEXTE = 21,
  MC_DATETIME_DATEW = 22,
  MC_DATETIME_TIMEW = 23,
  MC_DATETIME = 24,
  MC_DATETIME_DUREE = 25,
  MC_DUREE = 26,
  MC_DUREE_NOMBRE = 27,
  MC_DUREE_DATEA = 28,
  MC_DUREE_TIMEA = 29,
  MC_DUREE_DATETIME = 30,
  MC_BIN = 31,
  MC_OBJET_BASE = 32,
  MC_DINO = 33,
  MC_DATEW_DUREE = 34,
  MC_TIMEW_DUREE = 35,
  MC_DUREE_DATEW = 36,
  MC_DUREE_TIMEW = 37,
  MC_UI8 = 38,
  MC_I8_UI8 = 39,
  MC_UI8_I8 = 40,
  MC_ENUMERATION = 41,
  MC_COMBINAISON = 42,
  MC_POINT = 43,
  MC_RECTANGLE = 44,
  MC_POINT_RECTANGLE = 45,
  MC_RECTANGLE_POINT = 46,
};

struct STInfoOperation {
  u8 nTypeG;
  u8 nTypeD;
  u8 nTypeResultatOption;
  u8 nTypeResultat;
  u8 nMethode;
};
static_assert(sizeof(STInfoOperation) == 5, "a cell is five bytes");

inline constexpr int kNB_CLASSE_CALCUL = 38;
inline constexpr int kNB_TYPE_CALCUL = 152;   // codes with an entry in gnTabTypeCalc
inline constexpr int kNB_CELLULE_CALCUL = kNB_CLASSE_CALCUL * kNB_CLASSE_CALCUL;

using TableOperation = std::array<STInfoOperation, kNB_CELLULE_CALCUL>;

extern const std::array<u32, kNB_TYPE_CALCUL> gnTabTypeCalc;
extern const TableOperation gstTabInfoComparaison;
extern const TableOperation gstTabInfoAddition;
extern const TableOperation gstTabInfoSoustraction;
extern const TableOperation gstTabInfoMultiplication;
extern const TableOperation gstTabInfoDivision;
extern const TableOperation gstTabInfoModulo;
extern const std::array<STInfoOperation, kNB_CLASSE_CALCUL> gstTabInfoNegation;

// The calculation class of a type word (its low byte).
inline int nClasseCalcul(u16 wType) noexcept {
  const int n = wType & 0xFF;
  return n < kNB_TYPE_CALCUL ? static_cast<int>(gnTabTypeCalc[static_cast<std::size_t>(n)]) : 0;
}
// The cell of a binary operator's table for two type words.
inline const STInfoOperation& stInfoOperation(const TableOperation& tab, u16 wTypeG, u16 wTypeD) noexcept {
  return tab[static_cast<std::size_t>(nClasseCalcul(wTypeG) * kNB_CLASSE_CALCUL + nClasseCalcul(wTypeD))];
}

}  // namespace vj
