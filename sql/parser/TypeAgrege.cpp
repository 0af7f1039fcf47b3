/*
 * Works out the common type of two item types and the fixed sizes of types. nRegle decides one
 * ordered pair, looking two numbers up in kNUMERIQUE through their ranks in kNOMBRES. Construit
 * runs it over the whole table and then writes the cells of kEXCEPTIONS over the result, so an
 * exception wins over a rule. The finished table is constant and needs no lock to read.
 */
#include "sql/parser/TypeAgrege.h"

namespace vj {

namespace {

using Table = std::array<std::array<std::uint8_t, kNB_TYPES_QB>, kNB_TYPES_QB>;

// The numbers, in the order of the rows and columns of kNUMERIQUE.
constexpr std::uint8_t kNOMBRES[18] = {3, 4, 5, 6, 7, 8, 9, 13, 17, 24, 25, 26, 27, 33, 36, 37, 38, 41};

// Two numbers: row = first type, column = second type.
constexpr std::uint8_t kNUMERIQUE[18][18] = {
    /*  3 */ {3, 3, 5, 7, 7, 5, 5, 7, 17, 25, 25, 25, 25, 25, 3, 3, 5, 41},
    /*  4 */ {3, 4, 5, 7, 7, 5, 9, 7, 17, 25, 25, 25, 25, 25, 3, 4, 5, 41},
    /*  5 */ {5, 5, 5, 7, 7, 5, 5, 7, 17, 25, 25, 25, 41, 25, 5, 5, 5, 41},
    /*  6 */ {7, 7, 7, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 41},
    /*  7 */ {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 41},
    /*  8 */ {5, 5, 5, 7, 7, 8, 5, 7, 17, 25, 25, 25, 25, 25, 5, 5, 5, 41},
    /*  9 */ {5, 5, 5, 7, 7, 5, 9, 7, 17, 25, 25, 26, 27, 25, 9, 9, 5, 41},
    /* 13 */ {7, 7, 7, 7, 7, 7, 7, 13, 7, 7, 7, 7, 7, 28, 7, 7, 7, 41},
    /* 17 */ {17, 17, 17, 7, 7, 17, 17, 7, 17, 41, 41, 17, 41, 41, 17, 17, 17, 41},
    /* 24 */ {25, 25, 25, 7, 7, 25, 25, 7, 41, 24, 25, 25, 41, 25, 25, 25, 25, 41},
    /* 25 */ {25, 25, 25, 7, 7, 25, 25, 7, 41, 25, 25, 25, 41, 25, 25, 25, 25, 41},
    /* 26 */ {26, 25, 25, 7, 7, 25, 25, 7, 17, 25, 25, 26, 27, 25, 26, 26, 25, 41},
    /* 27 */ {27, 41, 41, 7, 7, 41, 27, 7, 41, 41, 41, 27, 27, 41, 27, 27, 41, 41},
    /* 33 */ {25, 25, 25, 7, 7, 25, 25, 7, 17, 25, 25, 25, 41, 33, 25, 25, 25, 41},
    /* 36 */ {3, 3, 5, 6, 7, 5, 9, 7, 17, 25, 25, 26, 27, 25, 36, 36, 5, 41},
    /* 37 */ {3, 4, 5, 6, 7, 5, 9, 7, 17, 25, 25, 26, 27, 25, 36, 37, 5, 41},
    /* 38 */ {5, 5, 5, 7, 7, 5, 5, 7, 17, 25, 25, 25, 41, 25, 5, 5, 38, 41},
    /* 41 */ {41, 41, 41, 7, 7, 41, 41, 7, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41},
};

// Gives -1 for a code that is not a number, so kNUMERIQUE may be indexed only after bNombre. For
// example 4 has rank 1 and 9 rank 6: 4 then 9 reads kNUMERIQUE[1][6], which is 9.
constexpr int nRangNombre(int e) {
  for (int i = 0; i < 18; ++i) {
    if (kNOMBRES[i] == e) return i;
  }
  return -1;
}

// Code 0 is not in this family: nRegle treats it as neutral.
constexpr bool bSansType(int e) { return e == 1 || (e >= 19 && e <= 22) || e == 31 || e == 32; }
constexpr bool bNombre(int e) { return nRangNombre(e) >= 0; }
// Texts: the 8-bit text, the character, the dates, the time, the
// date-time and the duration.
constexpr bool bTexte(int e) { return e == 2 || e == 10 || e == 11 || e == 12 || e == 14 || e == 34 || e == 35; }
// The Unicode memo, 40, is left out because nRegle handles it by itself.
constexpr bool bMemoTexte(int e) { return e == 15 || e == 16 || e == 29; }
constexpr bool bMemoBinaire(int e) { return e == 18 || e == 23 || e == 30; }
constexpr bool bBinaire(int e) { return e == 28 || e == 43; }
// Each of these codes is also in bTexte, so nRegle must test dates before texts; otherwise 10 with
// 14 would give 2 instead of 14.
constexpr bool bDate(int e) { return e == 10 || e == 11 || e == 14 || e == 34; }
constexpr int kUNICODE = 39;
constexpr int kMEMO_UNICODE = 40;
constexpr int kENUMERATION = 42;

// The first rule that matches wins, so the order of the tests is part of the result.
constexpr std::uint8_t nRegle(int a, int b) {
  // Comes before the equality test, so that 19 with 19 gives 0 and not 19.
  if (bSansType(a) || bSansType(b)) return 0;
  if (a == b) return static_cast<std::uint8_t>(a);
  if (a == 0) return static_cast<std::uint8_t>(b);
  if (b == 0) return static_cast<std::uint8_t>(a);
  if (bNombre(a) && bNombre(b)) return kNUMERIQUE[nRangNombre(a)][nRangNombre(b)];
  // A binary memo absorbs any different type that reaches this line: 18 with 4 gives 30. Standing
  // before the next test, it also makes 30 with 40 give 30.
  if (bMemoBinaire(a) || bMemoBinaire(b)) return 30;
  if (a == kMEMO_UNICODE || b == kMEMO_UNICODE) return 40;
  // Two different dates and times: the 8-character date with the
  // 6-character one, else the date-time.
  if (bDate(a) && bDate(b)) return (a == 10 && b == 14) || (a == 14 && b == 10) ? 14 : 34;
  // Tries both orders, so the rules built on it are symmetric.
  auto Paire = [a, b](auto bUn, auto bAutre) { return (bUn(a) && bAutre(b)) || (bUn(b) && bAutre(a)); };
  auto Nombre = [](int e) { return bNombre(e); };
  auto Texte = [](int e) { return bTexte(e); };
  auto Enumeration = [](int e) { return e == kENUMERATION; };
  auto Unicode = [](int e) { return e == kUNICODE; };
  auto MemoTexte = [](int e) { return bMemoTexte(e); };
  auto Binaire = [](int e) { return bBinaire(e); };
  if (Paire(Nombre, Texte) || (Texte(a) && Texte(b)) || Paire(Enumeration, Texte)) return 2;
  // An enumeration counts as number 26, and its row is used whichever side it is on: 42 with 5 and
  // 5 with 42 both read row 26, column 5, which is 25.
  if (Paire(Enumeration, Nombre)) return kNUMERIQUE[nRangNombre(26)][nRangNombre(a == kENUMERATION ? b : a)];
  if (Paire(Unicode, Nombre) || Paire(Unicode, Texte) || Paire(Unicode, Enumeration)) return 39;
  if (Paire(MemoTexte, Nombre) || Paire(MemoTexte, Texte) || Paire(MemoTexte, Enumeration) ||
      (MemoTexte(a) && MemoTexte(b)))
    return 29;
  // Text memos become Unicode memos here, as 39 with 15 gives 40; the cell 39 then 16 is an
  // exception and gives 29.
  if (Paire(Unicode, MemoTexte)) return 40;
  if (Paire(Binaire, Nombre) || Paire(Binaire, Texte) || Paire(Binaire, Unicode) || Paire(Binaire, Enumeration) ||
      (Binaire(a) && Binaire(b)))
    return 28;
  if (Paire(Binaire, MemoTexte)) return 30;
  return 0;  // every pair of named types is covered above
}

// One ordered cell: a is the first type, b the second, e the result. The reverse order keeps its
// rule: 28 then 16 gives 28 by exception, while 16 then 28 stays at 30.
struct STException {
  std::uint8_t a, b, e;
};
constexpr STException kEXCEPTIONS[] = {
    {12, 14, 29}, {12, 18, 0},  {12, 29, 30}, {16, 43, 28}, {23, 29, 29}, {23, 40, 40}, {28, 16, 28}, {28, 29, 29},
    {29, 18, 29}, {29, 28, 29}, {29, 43, 29}, {39, 16, 29}, {40, 18, 40}, {43, 16, 28}, {43, 29, 29},
    // The rows of codes that name no type keep these cells.
    {19, 29, 29}, {19, 30, 30}, {20, 29, 29}, {20, 30, 30}, {21, 29, 29}, {21, 30, 30}, {22, 29, 29},
    {22, 30, 30}, {22, 23, 30},
};

constexpr Table Construit() {
  Table t{};
  for (int a = 0; a < kNB_TYPES_QB; ++a) {
    for (int b = 0; b < kNB_TYPES_QB; ++b) t[a][b] = nRegle(a, b);
  }
  // Must follow the fill, which would otherwise overwrite these cells.
  for (const STException& st : kEXCEPTIONS) t[st.a][st.b] = st.e;
  return t;
}

}  // namespace

// With constinit the build fails if the table cannot be computed at compile time, so it is ready
// before any dynamic initialisation reads it.
constinit const Table gTabAggregatedType = Construit();

// Not the same split as bTexte: 12, 34 and 35 are texts for the rules above but have fixed sizes
// here, 1, 8 and 8 bytes.
int nQBTypeToSize(u32 e) {
  switch (e) {
    case 4: case 12: case 36: case 37: return 1;
    case 3: case 8: case 9: return 2;
    case 5: case 6: case 26: case 33: case 38: return 4;
    case 7: case 13: case 15: case 16: case 18: case 23: case 24: case 25: case 27: case 29: case 30: case 34:
    case 35: case 40: return 8;
    case 17: return 10;
    default: return kTAILLE_VARIABLE;
  }
}

}  // namespace vj
