// The calculation classes and the operator tables (layout in TabCalcul.h).
//
// The comparison and addition tables are written as grids, one letter a
// cell, each letter standing for a method with its conversions and its
// predicted result (the legends below); subtraction, multiplication,
// division and modulo as rules over sets of classes. Both are turned into
// the 5-byte cells at compile time (constant initialisation: no code runs
// at start-up).
#include "vm/Source/TabCalcul.h"

#include <array>

namespace vj {

namespace {

// The classes, by name.
enum eClasse : int {
  // These values are the row and column numbers of both grids and the bit numbers of the rule
  // masks, so renumbering one moves every cell that uses it. They are not type codes: KLT_CY is 10
  // but its class C_CY is 12, and KLT_DATEA is 128 but its class is 31.
  C_AUCUNE = 0, C_BOOL = 1, C_UI1 = 2, C_UI2 = 3, C_UI4 = 4, C_UI8 = 5, C_I1 = 6, C_I2 = 7, C_I4 = 8, C_I8 = 9,
  C_UIX = 10, C_HWND = 11, C_CY = 12, C_R4 = 13, C_R8 = 14, C_DECIMAL = 15, C_CARW = 16, C_PSTRA = 17,
  C_ANSI = 18, C_PSTRW = 19, C_UNICODE = 20, C_DATEW = 21, C_TIMEW = 22, C_DATETIME = 23, C_DUREE = 24,
  C_BIN = 25, C_MEMOIMG = 26, C_OBJET_BASE = 27, C_DINO = 28, C_VIDE = 29, C_CARA = 30, C_DATEA = 31,
  C_TIMEA = 32, C_PAGE_CODE = 33, C_ENUMERATION = 34, C_COMBINAISON = 35, C_POINT = 36, C_RECTANGLE = 37,
};

using Table = TableOperation;

// Starting value of each cell the builders below write. A pair that no letter, special case or
// rule claims keeps it and is thus refused, rather than being left as zeros, which would read as
// MC_AUCUNE.
constexpr STInfoOperation kIMPOSSIBLE = {0, 0, KLT_ANY, KLT_ANY, MC_IMPOSSIBLE};

// Fills the map from type code to class. The array starts at zero, so a code without a row here,
// such as KLT_EMPTY or KLT_PARAM, falls in class 0, whose row and column are impossible in every
// operator table. Several codes may share a class: KLT_DSTRA, KLT_PASCAL, KLT_FIXE, KLT_ASCIIZ and
// KLT_SQLQUERYA all give C_ANSI and so behave alike.
constexpr std::array<u32, kNB_TYPE_CALCUL> TableTypes() {
  std::array<u32, kNB_TYPE_CALCUL> t{};
  const struct {
    int nType;
    int nClasse;
  } aCas[] = {
      {KLT_BOOL, C_BOOL}, {KLT_UI1, C_UI1}, {KLT_UI2, C_UI2}, {KLT_UI4, C_UI4}, {KLT_UI8, C_UI8},
      {KLT_I1, C_I1}, {KLT_I2, C_I2}, {KLT_I4, C_I4}, {KLT_I8, C_I8}, {KLT_UIX, C_UIX}, {KLT_HWND, C_HWND},
      {KLT_CY, C_CY}, {KLT_R4, C_R4}, {KLT_R8, C_R8}, {KLT_DECIMAL, C_DECIMAL}, {KLT_CARW, C_CARW},
      {KLT_PSTRA, C_PSTRA}, {KLT_DSTRA, C_ANSI}, {KLT_PASCAL, C_ANSI}, {KLT_FIXE, C_ANSI}, {KLT_ASCIIZ, C_ANSI},
      {KLT_SQLQUERYA, C_ANSI}, {KLT_PSTRW, C_PSTRW}, {KLT_DSTRW, C_UNICODE}, {KLT_SQLQUERYW, C_UNICODE},
      {KLT_CLASSE_CHAINE, C_UNICODE}, {KLT_DATEW, C_DATEW}, {KLT_TIMEW, C_TIMEW}, {KLT_DATETIME, C_DATETIME},
      {KLT_DUREE, C_DUREE}, {KLT_BIN, C_BIN}, {KLT_MEMOIMG, C_MEMOIMG}, {KLT_OBJET_BASE, C_OBJET_BASE},
      {KLT_DINO, C_DINO}, {KLT_CARA, C_CARA}, {KLT_DATEA, C_DATEA}, {KLT_TIMEA, C_TIMEA},
      {121, C_PAGE_CODE}, {122, C_PAGE_CODE}, {126, C_PAGE_CODE}, {127, C_PAGE_CODE}, {130, C_PAGE_CODE},
      {131, C_PAGE_CODE}, {KLT_ENUMERATION, C_ENUMERATION}, {KLT_COMBINAISON, C_COMBINAISON},
      {KLT_POINT, C_POINT}, {KLT_RECTANGLE, C_RECTANGLE},
  };
  // A type code must be below kNB_TYPE_CALCUL (KLT_RECTANGLE, 151, is the last that fits). As the
  // table is evaluated at compile time, a larger one stops the build instead of writing out of
  // bounds.
  for (const auto& c : aCas) t[static_cast<std::size_t>(c.nType)] = static_cast<u32>(c.nClasse);
  return t;
}

// ---- Grids ----------------------------------------------------------------------------
// One string a left class, one letter a right class (0 to 37).

struct STLettre {
  // Letters are case-sensitive: in the comparison legend 'd' is the decimal comparison and 'D' a
  // date against a date-time.
  char c;
  u8 nMethode;
  u8 nTypeG;
  u8 nTypeD;
  // Copied to both result bytes of the cell, so a letter by itself cannot make the prediction
  // depend on options bit 0.
  u8 nResultat;
};

// The four literals of a row join into one string of 10 + 10 + 10 + 8 letters, and the position in
// it is the right operand's class. Row 5 (UI8), column 9 (I8) holds 'q', and row 9, column 5 holds
// 'p': these mixed pairs keep each operand in its own type, because neither 64-bit type can hold
// all the values of the other. A letter dropped from a row shifts every column after it, and the
// compiler does not check the row's length.
constexpr const char* kGRILLE_COMPARAISON[kNB_CLASSE_CALCUL] = {
    ".........." ".........." ".........." "........",  // 0 none
    ".biilliiil" "l.crrdvaav" "v....x...." "a.......",  // 1 BOOL
    ".liilliiil" "l.cfrdvaav" "v....x...." "a.......",  // 2 UI1
    ".liilliiil" "l.cfrdvaav" "v....x...." "a.......",  // 3 UI2
    ".lllllllll" "l.cfrdvaav" "v...zx...." "a.......",  // 4 UI4
    ".uuuuuuuuq" "ulrfrdvaav" "v...zx...." "a.......",  // 5 UI8
    ".liilliiil" "l.cfrdvaav" "v....x...." "a.......",  // 6 I1
    ".liilliiil" "l.cfrdvaav" "v....x...." "a.......",  // 7 I2
    ".liilliiil" "licfrdvaav" "v...zx...." "a.......",  // 8 I4
    ".llllpllll" "llrfrdvaav" "v...zx...." "a.......",  // 9 I8
    ".lllllllll" "llrfrdvaav" "v...zx...." "a.......",  // 10 UIX
    ".....l..ll" "l........." ".....x...." "........",  // 11 HWND
    ".ccccrcccc" "r.cfrdvaav" "v....x...." "a.......",  // 12 CY
    ".fffffffff" "f.ffgdvaav" "v...zx...." "a.......",  // 13 R4
    ".rrrrrrrrr" "r.rhrdvaav" "v...zx...." "a.......",  // 14 R8
    ".ddddddddd" "d.ddddvaav" "v....x...." "a.......",  // 15 DECIMAL
    ".vvvvvvvvv" "v.vvvvvvvv" "v....x...." "v.......",  // 16 CARW
    ".aaaaaaaaa" "a.aaaavaav" "vvvsax...." "aaa.....",  // 17 PSTRA
    ".aaaaaaaaa" "a.aaaavaav" "vvvsaxa..." "aaa.....",  // 18 ANSI strings
    ".vvvvvvvvv" "v.vvvvvvvv" "vvvsvxv..." "vvv.....",  // 19 PSTRW
    ".vvvvvvvvv" "v.vvvvvvvv" "vvvsvxv..." "vvv.....",  // 20 wide strings
    ".........." ".......vvv" "vv.D.x...." ".v......",  // 21 DATEW
    ".........." ".......vvv" "v.vT.x...." "..v.....",  // 22 TIMEW
    ".........." ".......SSS" "SEFM.x...." ".EF.....",  // 23 DATETIME
    "....zz..zz" "z..zz..aav" "v...zx...." "........",  // 24 DUREE
    ".xxxxxxxxx" "xxxxxxxxxx" "xxxxxxx..." "xxx.....",  // 25 BIN
    ".........." ".......aav" "v....xa..." "........",  // 26 MEMOIMG
    ".........." ".........." ".......o.." "........",  // 27 OBJET_BASE
    ".........." ".........." "........n." "........",  // 28 DINO
    ".........." ".........." ".........." "........",  // 29 none
    ".aaaaaaaaa" "a.aaaavaav" "v....x...." "a.......",  // 30 CARA
    ".........." ".......aav" "vv.D.x...." ".a......",  // 31 DATEA
    ".........." ".......aav" "v.vT.x...." "..a.....",  // 32 TIMEA
    ".........." ".........." ".........." "........",  // 33 code-page strings
    ".........." ".........." ".........." "....e...",  // 34 ENUMERATION
    ".........." ".........." ".........." ".....k..",  // 35 COMBINAISON
    ".........." ".........." ".........." "......P.",  // 36 POINT
    ".........." ".........." ".........." ".......R",  // 37 RECTANGLE
};

// The comparison cells predict nothing that is read: 1 (BOOL), 28 for
// binary buffers.
constexpr STLettre kLEGENDE_COMPARAISON[] = {
    {'b', MC_BOOL, KLT_BOOL, KLT_BOOL, KLT_BOOL},
    {'i', MC_I4, KLT_I4, KLT_I4, KLT_BOOL},
    {'l', MC_I8, KLT_I8, KLT_I8, KLT_BOOL},
    {'u', MC_UI8, KLT_UI8, KLT_UI8, KLT_BOOL},
    {'p', MC_I8_UI8, KLT_I8, KLT_UI8, KLT_BOOL},
    {'q', MC_UI8_I8, KLT_UI8, KLT_I8, KLT_BOOL},
    {'f', MC_R4, KLT_R4, KLT_R4, KLT_BOOL},
    {'g', MC_R4_R8, KLT_R4, KLT_R8, KLT_BOOL},
    {'r', MC_R8, KLT_R8, KLT_R8, KLT_BOOL},
    {'h', MC_R8_R4, KLT_R8, KLT_R4, KLT_BOOL},
    {'c', MC_CY, KLT_CY, KLT_CY, KLT_BOOL},
    {'d', MC_DECIMAL, KLT_DECIMAL, KLT_DECIMAL, KLT_BOOL},
    {'a', MC_DSTRA, KLT_DSTRA, KLT_DSTRA, KLT_BOOL},
    {'v', MC_DSTRW, KLT_DSTRW, KLT_DSTRW, KLT_BOOL},
    {'s', MC_TEXTE_DATETIME, KLT_DSTRW, KLT_DATETIME, KLT_BOOL},
    {'D', MC_DATEW_DATETIME, KLT_DATEW, KLT_DATETIME, KLT_BOOL},
    {'T', MC_TIMEW_DATETIME, KLT_TIMEW, KLT_DATETIME, KLT_BOOL},
    {'S', MC_DATETIME_TEXTE, KLT_DATETIME, KLT_DSTRW, KLT_BOOL},
    {'E', MC_DATETIME_DATEW, KLT_DATETIME, KLT_DATEW, KLT_BOOL},
    {'F', MC_DATETIME_TIMEW, KLT_DATETIME, KLT_TIMEW, KLT_BOOL},
    {'M', MC_DATETIME, KLT_DATETIME, KLT_DATETIME, KLT_BOOL},
    {'z', MC_DUREE, KLT_DUREE, KLT_DUREE, KLT_BOOL},
    {'x', MC_BIN, KLT_BIN, KLT_BIN, KLT_BIN},
    {'o', MC_OBJET_BASE, KLT_OBJET_BASE, KLT_OBJET_BASE, KLT_BOOL},
    {'n', MC_DINO, KLT_DINO, KLT_DINO, KLT_BOOL},
    {'e', MC_ENUMERATION, KLT_ENUMERATION, KLT_ENUMERATION, KLT_BOOL},
    {'k', MC_COMBINAISON, KLT_COMBINAISON, KLT_COMBINAISON, KLT_BOOL},
    {'P', MC_POINT, KLT_POINT, KLT_POINT, KLT_BOOL},
    {'R', MC_RECTANGLE, KLT_RECTANGLE, KLT_RECTANGLE, KLT_BOOL},
};

// Besides the letters of its legend this grid uses '0', 't' and 'g', which TableAddition handles
// apart. Operand order matters: code-page strings are accepted on the left only (row 33 holds '0',
// column 33 is blank in every row). Two dates are not refused but added as text: row 21, column 21
// is 'v', so both become KLT_DSTRW. Integers of every size, and booleans, meet in 'l' and are
// added as I8.
constexpr const char* kGRILLE_ADDITION[kNB_CLASSE_CALCUL] = {
    ".........." ".........." ".........." "........",  // 0 none
    ".lllllllll" "l.....vaav" "vvv...a..." "aaa.....",  // 1 BOOL
    ".lllllllll" "l.crrdvaav" "vvv..xa..." "aaa.....",  // 2 UI1
    ".lllllllll" "l.crrdvaav" "vvv..xa..." "aaa.....",  // 3 UI2
    ".lllllllll" "l.crrdvaav" "vvv.zxa..." "aaa.....",  // 4 UI4
    ".lllllllll" "l.crrdvaav" "vvv.zxa..." "aaa.....",  // 5 UI8
    ".lllllllll" "l.crrdvaav" "vvv..xa..." "aaa.....",  // 6 I1
    ".lllllllll" "l.crrdvaav" "vvv..xa..." "aaa.....",  // 7 I2
    ".lllllllll" "l.crrdvaav" "vvv.zxa..." "aaa.....",  // 8 I4
    ".lllllllll" "l.crrdvaav" "vvv.zxa..." "aaa.....",  // 9 I8
    ".lllllllll" "l.crrdvaav" "vvv.zxa..." "aaa.....",  // 10 UIX
    ".........." "......vaav" "vvva.xa..." "aaa.....",  // 11 HWND
    ".ccccccccc" "c.crrd.aav" "vvv..xa..." "vaa.....",  // 12 CY
    ".rrrrrrrrr" "r.rrrdvaav" "vvv.zxa..." "aaa.....",  // 13 R4
    ".rrrrrrrrr" "r.rrrdvaav" "vvv.zxa..." "aaa.....",  // 14 R8
    ".ddddddddd" "d.ddddvaav" "vvv..xa..." "aaa.....",  // 15 DECIMAL
    ".vvvvvvvvv" "vvvvvvvvvv" "vvv..xv..." "vvv.....",  // 16 CARW
    ".aaaaaaaaa" "aaaaaavaav" "vvvaaaa..." "aaa.....",  // 17 PSTRA
    ".aaaaaaaaa" "aaaaaavaav" "vvvaaaa..." "aaa.....",  // 18 ANSI strings
    ".vvvvvvvvv" "vvvvvvvvvv" "vvvvvxv..." "vvv.....",  // 19 PSTRW
    ".vvvvvvvvv" "vvvvvvvvvv" "vvvvvxv..." "vvv.....",  // 20 wide strings
    ".vvvvvvvvv" "vvvvvvvvvv" "vvv.txv..." "vvv.....",  // 21 DATEW
    ".vvvvvvvvv" "vvvvvvvvvv" "vvv.txv..." "vvv.....",  // 22 TIMEW
    ".aaaaaaaaa" "aaaaaavaav" "vvvatxa..." "aaa.....",  // 23 DATETIME
    "....zz..zz" "z..zz.vaav" "vtttzx...." "att.....",  // 24 DUREE
    ".xxxxxxxxx" "xxxxxxxaax" "xxxxxxx..." "axx.....",  // 25 BIN
    ".aaaaaaaaa" "aaaaaavaav" "vvv..x...." "aaa.....",  // 26 MEMOIMG
    ".........." ".........." ".........." "........",  // 27 OBJET_BASE
    ".........." ".........." ".........." "........",  // 28 DINO
    ".........." ".........." ".........." "........",  // 29 none
    ".aaaaaaaaa" "aaaaaavaav" "vvv..aa..." "aaa.....",  // 30 CARA
    ".aaaaaaaaa" "aaaaaavaav" "vvv.txa..." "aaa.....",  // 31 DATEA
    ".aaaaaaaaa" "aaaaaavaav" "vvv.txa..." "aaa.....",  // 32 TIMEA
    ".000000000" "0000000000" "0000000..." "000.....",  // 33 code-page strings
    ".........." ".........." ".........." "........",  // 34 ENUMERATION
    ".........." ".........." ".........." "........",  // 35 COMBINAISON
    ".........." ".........." ".........." "......gg",  // 36 POINT
    ".........." ".........." ".........." "......g.",  // 37 RECTANGLE
};

// Here the result type is the type both operands are converted to, unlike comparisons, which
// mostly give KLT_BOOL. TableAddition replaces it by KLT_PARAM for a few pairs with a buffer or an
// image memo.
constexpr STLettre kLEGENDE_ADDITION[] = {
    {'l', MC_I8, KLT_I8, KLT_I8, KLT_I8},
    {'r', MC_R8, KLT_R8, KLT_R8, KLT_R8},
    {'c', MC_CY, KLT_CY, KLT_CY, KLT_CY},
    {'d', MC_DECIMAL, KLT_DECIMAL, KLT_DECIMAL, KLT_DECIMAL},
    {'a', MC_DSTRA, KLT_DSTRA, KLT_DSTRA, KLT_DSTRA},
    {'v', MC_DSTRW, KLT_DSTRW, KLT_DSTRW, KLT_DSTRW},
    {'x', MC_BIN, KLT_BIN, KLT_BIN, KLT_BIN},
    {'z', MC_DUREE, KLT_DUREE, KLT_DUREE, KLT_DUREE},
};

// The cells marked t (a date or time shifted by a duration) and g (points
// and rectangles) of the addition grid.
struct STCasAddition {
  // The pair of classes is the search key, and it is ordered: a date plus a duration and a
  // duration plus a date are two entries with two methods, since the operands are not swapped
  // beforehand.
  int nClasseG;
  int nClasseD;
  // The entry has no result type of its own; nResultatCasAddition derives it from this method.
  u8 nMethode;
  u8 nTypeG;
  u8 nTypeD;
};
// Each 't' or 'g' cell of the grid needs its entry here, and each entry its letter in the grid. A
// marked cell without an entry stays impossible, and an entry whose cell holds another letter is
// not looked at. The ten 't' cells and three 'g' cells match these thirteen entries.
constexpr STCasAddition kCAS_ADDITION[] = {
    {C_DATEA, C_DUREE, MC_DATEA_DUREE, KLT_DATEA, KLT_DUREE},
    {C_TIMEA, C_DUREE, MC_TIMEA_DUREE, KLT_TIMEA, KLT_DUREE},
    {C_DATETIME, C_DUREE, MC_DATETIME_DUREE, KLT_DATETIME, KLT_DUREE},
    {C_DUREE, C_DATEA, MC_DUREE_DATEA, KLT_DUREE, KLT_DATEA},
    {C_DUREE, C_TIMEA, MC_DUREE_TIMEA, KLT_DUREE, KLT_TIMEA},
    {C_DUREE, C_DATETIME, MC_DUREE_DATETIME, KLT_DUREE, KLT_DATETIME},
    {C_DATEW, C_DUREE, MC_DATEW_DUREE, KLT_DATEW, KLT_DUREE},
    {C_TIMEW, C_DUREE, MC_TIMEW_DUREE, KLT_TIMEW, KLT_DUREE},
    {C_DUREE, C_DATEW, MC_DUREE_DATEW, KLT_DUREE, KLT_DATEW},
    {C_DUREE, C_TIMEW, MC_DUREE_TIMEW, KLT_DUREE, KLT_TIMEW},
    {C_POINT, C_POINT, MC_POINT, KLT_POINT, KLT_POINT},
    {C_POINT, C_RECTANGLE, MC_POINT_RECTANGLE, KLT_POINT, KLT_RECTANGLE},
    {C_RECTANGLE, C_POINT, MC_RECTANGLE_POINT, KLT_RECTANGLE, KLT_POINT},
};

// Wide dates and times count as wide text here. The answer only serves the '0' cells, where it
// decides whether the prediction with options bit 0 is wide or ANSI; C_DATEA and C_TIMEA therefore
// fall on the ANSI side.
constexpr bool bTexteLarge(int n) {
  return n == C_CARW || n == C_PSTRW || n == C_UNICODE || n == C_DATEW || n == C_TIMEW;
}
// Picks out the operands whose 'a' cell with a binary buffer, on either side, has its result left
// to run time.
constexpr bool bTexteAnsiOuCara(int n) { return n == C_PSTRA || n == C_ANSI || n == C_CARA; }

// Looks up each grid letter in the legend and writes the matching cell; '.' matches nothing and
// stays impossible. For I4 against R8, row 8, column 14 is 'r', so cell 8 x 38 + 14 = 318 becomes
// {12, 12, 1, 1, 7}: both sides go to KLT_R8, the result is KLT_BOOL and the method is MC_R8.
constexpr Table TableComparaison() {
  Table t{};
  for (int g = 0; g < kNB_CLASSE_CALCUL; ++g) {
    for (int d = 0; d < kNB_CLASSE_CALCUL; ++d) {
      STInfoOperation st = kIMPOSSIBLE;
      for (const STLettre& l : kLEGENDE_COMPARAISON) {
        if (l.c == kGRILLE_COMPARAISON[g][d]) st = {l.nTypeG, l.nTypeD, l.nResultat, l.nResultat, l.nMethode};
      }
      // The same row-by-column formula as in stInfoOperation, left class first. The two must stay
      // in step, or the lookups would read another pair's cell.
      t[static_cast<std::size_t>(g * kNB_CLASSE_CALCUL + d)] = st;
    }
  }
  return t;
}

// A date or time shifted by a duration keeps its own type, whichever side it stands on. The
// default covers the two methods that mix a point and a rectangle, so a new special case needs its
// own label here or it will be predicted as a rectangle.
constexpr u8 nResultatCasAddition(u8 nMethode) {
  switch (nMethode) {
    case MC_DATEA_DUREE: case MC_DUREE_DATEA: return KLT_DATEA;
    case MC_TIMEA_DUREE: case MC_DUREE_TIMEA: return KLT_TIMEA;
    case MC_DATETIME_DUREE: case MC_DUREE_DATETIME: return KLT_DATETIME;
    case MC_DATEW_DUREE: case MC_DUREE_DATEW: return KLT_DATEW;
    case MC_TIMEW_DUREE: case MC_DUREE_TIMEW: return KLT_TIMEW;
    case MC_POINT: return KLT_POINT;
    default: return KLT_RECTANGLE;
  }
}

// Fills the table along three paths chosen by the letter: '0' gives a prediction without a
// computation, 't' and 'g' go through kCAS_ADDITION by class pair, and the other letters through
// the legend, followed by the corrections for buffers.
constexpr Table TableAddition() {
  Table t{};
  for (int g = 0; g < kNB_CLASSE_CALCUL; ++g) {
    for (int d = 0; d < kNB_CLASSE_CALCUL; ++d) {
      const char c = kGRILLE_ADDITION[g][d];
      STInfoOperation st = kIMPOSSIBLE;
      if (c == '0') {
        // Zero means "not a buffer", which works because KLT_BIN is not zero. A buffer on the
        // right predicts KLT_BIN in both result bytes. Otherwise the plain prediction is
        // KLT_DSTRW, and the one for options bit 0 follows the right operand: PSTRW gives {31, 31,
        // 16, 16, 0}, I4 gives {31, 31, 19, 16, 0}.
        const u8 nBin = d == C_BIN ? u8{KLT_BIN} : u8{0};
        st = {KLT_ANY, KLT_ANY, nBin != 0 ? nBin : bTexteLarge(d) ? u8{KLT_DSTRW} : u8{KLT_DSTRA},
              nBin != 0 ? nBin : u8{KLT_DSTRW}, MC_AUCUNE};
      } else if (c == 't' || c == 'g') {
        // The letter only says that the cell is special; the pair of classes selects the entry, so
        // one letter can serve several methods.
        for (const STCasAddition& a : kCAS_ADDITION) {
          if (a.nClasseG == g && a.nClasseD == d) {
            const u8 n = nResultatCasAddition(a.nMethode);
            st = {a.nTypeG, a.nTypeD, n, n, a.nMethode};
          }
        }
      } else {
        for (const STLettre& l : kLEGENDE_ADDITION) {
          if (l.c != c) continue;
          // A local copy, because the corrections below change the predicted type alone. The
          // method and the operand conversions still come from the legend.
          u8 n = l.nResultat;
          // A text or character added to a buffer, and the buffer joined to
          // an image memo: decided at run time.
          if (c == 'a' && ((bTexteAnsiOuCara(g) && d == C_BIN) || (g == C_BIN && bTexteAnsiOuCara(d)))) n = KLT_PARAM;
          // The order of the operands counts for the wide character: CARW plus BIN is decided at
          // run time, while BIN plus CARW keeps KLT_BIN. A buffer and an image memo are treated
          // alike both ways round.
          if (c == 'x' && ((g == C_CARW && d == C_BIN) || (g == C_BIN && d == C_MEMOIMG) ||
                           (g == C_MEMOIMG && d == C_BIN))) {
            n = KLT_PARAM;
          }
          st = {l.nTypeG, l.nTypeD, n, n, l.nMethode};
        }
      }
      t[static_cast<std::size_t>(g * kNB_CLASSE_CALCUL + d)] = st;
    }
  }
  return t;
}

// ---- Rules --------------------------------------------------------------------------
// Sets of classes as bit masks.

constexpr u64 Bit(int n) { return u64{1} << n; }
// Booleans and window handles are left out on purpose of the rules: kBOOL is named apart wherever
// a boolean is accepted, and C_HWND appears in no rule, so a handle cannot be subtracted,
// multiplied, divided or taken modulo.
constexpr u64 kENTIER = Bit(C_UI1) | Bit(C_UI2) | Bit(C_UI4) | Bit(C_UI8) | Bit(C_I1) | Bit(C_I2) | Bit(C_I4) |
                        Bit(C_I8) | Bit(C_UIX);
// The rules and the negation have no R4 method: where two reals meet, both are converted to R8 and
// the result is R8, even for R4 with R4.
constexpr u64 kREEL = Bit(C_R4) | Bit(C_R8);
constexpr u64 kBOOL = Bit(C_BOOL);
// A mask of one class. TableNegation may compare it with == because the value it tests also has a
// single bit set; a mask of several classes has to be tested with &.
constexpr u64 kCY = Bit(C_CY);
constexpr u64 kDECIMAL = Bit(C_DECIMAL);
constexpr u64 kDUREE = Bit(C_DUREE);

// One rule covers every pair made of a left class from the first set and a right class from the
// second. The sets are not symmetric, so an operator that accepts both orders needs both written
// out.
struct STRegle {
  u64 nGauche;
  u64 nDroite;
  u8 nMethode;
  u8 nTypeG;
  u8 nTypeD;
  u8 nResultat;
};

// Expands a list of rules into a full table; N is deduced, so rules can be added without changing
// a count. I4 minus CY, for example, is caught by the second subtraction rule, and cell 8 x 38 +
// 12 = 316 has KLT_CY for both operands and the result.
template <std::size_t N>
constexpr Table TableRegles(const STRegle (&aRegles)[N]) {
  Table t{};
  for (int g = 0; g < kNB_CLASSE_CALCUL; ++g) {
    for (int d = 0; d < kNB_CLASSE_CALCUL; ++d) {
      STInfoOperation st = kIMPOSSIBLE;
      for (const STRegle& r : aRegles) {
        if ((r.nGauche & Bit(g)) != 0 && (r.nDroite & Bit(d)) != 0) {
          st = {r.nTypeG, r.nTypeD, r.nResultat, r.nResultat, r.nMethode};
          // The first matching rule wins. If two rules ever overlap, the narrower one must come
          // first, or it would have no effect on the shared pairs.
          break;
        }
      }
      t[static_cast<std::size_t>(g * kNB_CLASSE_CALCUL + d)] = st;
    }
  }
  return t;
}

// A boolean may only stand on the right. Two dates, wide or ANSI, are both converted to
// KLT_DATETIME and give a duration, but a date and a date-time cannot be mixed. A duration can be
// taken from a date or time, not the reverse. The shift methods carry the same numbers as in
// additions, so the method alone does not tell which of the two operators is meant.
constexpr STRegle kREGLES_SOUSTRACTION[] = {
    {kENTIER, kBOOL | kENTIER, MC_I8, KLT_I8, KLT_I8, KLT_I8},
    {kENTIER, kCY, MC_CY, KLT_CY, KLT_CY, KLT_CY},
    {kENTIER | kREEL, kREEL, MC_R8, KLT_R8, KLT_R8, KLT_R8},
    {kENTIER | kCY | kREEL, kDECIMAL, MC_DECIMAL, KLT_DECIMAL, KLT_DECIMAL, KLT_DECIMAL},
    {kCY, kBOOL | kENTIER | kCY, MC_CY, KLT_CY, KLT_CY, KLT_CY},
    {kCY, kREEL, MC_R8, KLT_R8, KLT_R8, KLT_R8},
    {kREEL, kBOOL | kENTIER | kCY, MC_R8, KLT_R8, KLT_R8, KLT_R8},
    {kDECIMAL, kBOOL | kENTIER | kCY | kREEL | kDECIMAL, MC_DECIMAL, KLT_DECIMAL, KLT_DECIMAL, KLT_DECIMAL},
    {Bit(C_DATEW) | Bit(C_DATEA), Bit(C_DATEW) | Bit(C_DATEA), MC_DATE_DATE, KLT_DATETIME, KLT_DATETIME, KLT_DUREE},
    {Bit(C_DATETIME), Bit(C_DATETIME), MC_DATE_DATE, KLT_DATETIME, KLT_DATETIME, KLT_DUREE},
    {Bit(C_TIMEW) | Bit(C_TIMEA), Bit(C_TIMEW) | Bit(C_TIMEA), MC_TIME_TIME, KLT_TIMEW, KLT_TIMEW, KLT_DUREE},
    {Bit(C_DATEA), kDUREE, MC_DATEA_DUREE, KLT_DATEA, KLT_DUREE, KLT_DATEA},
    {Bit(C_TIMEA), kDUREE, MC_TIMEA_DUREE, KLT_TIMEA, KLT_DUREE, KLT_TIMEA},
    {Bit(C_DATETIME), kDUREE, MC_DATETIME_DUREE, KLT_DATETIME, KLT_DUREE, KLT_DATETIME},
    {Bit(C_DATEW), kDUREE, MC_DATEW_DUREE, KLT_DATEW, KLT_DUREE, KLT_DATEW},
    {Bit(C_TIMEW), kDUREE, MC_TIMEW_DUREE, KLT_TIMEW, KLT_DUREE, KLT_TIMEW},
    {kDUREE, kDUREE, MC_DUREE, KLT_DUREE, KLT_DUREE, KLT_DUREE},
    {Bit(C_POINT), Bit(C_POINT), MC_POINT, KLT_POINT, KLT_POINT, KLT_POINT},
    {Bit(C_RECTANGLE), Bit(C_POINT), MC_RECTANGLE_POINT, KLT_RECTANGLE, KLT_POINT, KLT_RECTANGLE},
};

// Currency wins over reals here: CY by R8 stays CY, whereas CY minus R8 is computed as R8. Decimal
// wins over both. A number may multiply a duration from either side and is then converted to R8,
// but a boolean may not.
constexpr STRegle kREGLES_MULTIPLICATION[] = {
    {kBOOL | kENTIER, kBOOL | kENTIER, MC_I8, KLT_I8, KLT_I8, KLT_I8},
    {kBOOL | kENTIER | kREEL, kCY, MC_CY, KLT_CY, KLT_CY, KLT_CY},
    {kCY, kBOOL | kENTIER | kCY | kREEL, MC_CY, KLT_CY, KLT_CY, KLT_CY},
    {kBOOL | kENTIER | kREEL, kREEL, MC_R8, KLT_R8, KLT_R8, KLT_R8},
    {kREEL, kBOOL | kENTIER, MC_R8, KLT_R8, KLT_R8, KLT_R8},
    {kBOOL | kENTIER | kCY | kREEL, kDECIMAL, MC_DECIMAL, KLT_DECIMAL, KLT_DECIMAL, KLT_DECIMAL},
    {kDECIMAL, kBOOL | kENTIER | kCY | kREEL | kDECIMAL, MC_DECIMAL, KLT_DECIMAL, KLT_DECIMAL, KLT_DECIMAL},
    {kENTIER | kCY | kREEL | kDECIMAL, kDUREE, MC_NOMBRE_DUREE, KLT_R8, KLT_DUREE, KLT_DUREE},
    {kDUREE, kENTIER | kCY | kREEL | kDECIMAL, MC_DUREE_NOMBRE, KLT_DUREE, KLT_R8, KLT_DUREE},
};

constexpr STRegle kREGLES_DIVISION[] = {
    {kENTIER | kREEL, kBOOL | kENTIER | kREEL, MC_R8, KLT_R8, KLT_R8, KLT_R8},
    {kENTIER | kREEL, kCY, MC_CY, KLT_CY, KLT_CY, KLT_CY},
    {kCY, kBOOL | kENTIER | kCY | kREEL, MC_CY, KLT_CY, KLT_CY, KLT_CY},
    {kENTIER | kCY | kREEL, kDECIMAL, MC_DECIMAL, KLT_DECIMAL, KLT_DECIMAL, KLT_DECIMAL},
    {kDECIMAL, kBOOL | kENTIER | kCY | kREEL | kDECIMAL, MC_DECIMAL, KLT_DECIMAL, KLT_DECIMAL, KLT_DECIMAL},
    {kDUREE, kENTIER | kCY | kREEL | kDECIMAL, MC_DUREE_NOMBRE, KLT_DUREE, KLT_R8, KLT_DUREE},
    {kDUREE, kDUREE, MC_DUREE, KLT_DUREE, KLT_DUREE, KLT_R8},
};

// Unless a decimal takes part, both operands are converted to I8 first, reals and currency
// included, so no fractional part enters the remainder. Booleans are accepted on neither side.
constexpr STRegle kREGLES_MODULO[] = {
    {kENTIER | kCY | kREEL, kENTIER | kCY | kREEL, MC_I8, KLT_I8, KLT_I8, KLT_I8},
    {kENTIER | kCY | kREEL, kDECIMAL, MC_DECIMAL, KLT_DECIMAL, KLT_DECIMAL, KLT_DECIMAL},
    {kDECIMAL, kENTIER | kCY | kREEL | kDECIMAL, MC_DECIMAL, KLT_DECIMAL, KLT_DECIMAL, KLT_DECIMAL},
};

// Only numbers can be negated; booleans, texts, dates and durations keep the impossible cell. The
// second type byte is 0, as there is no right operand.
constexpr std::array<STInfoOperation, kNB_CLASSE_CALCUL> TableNegation() {
  std::array<STInfoOperation, kNB_CLASSE_CALCUL> t{};
  for (int n = 0; n < kNB_CLASSE_CALCUL; ++n) {
    STInfoOperation st = kIMPOSSIBLE;
    const u64 b = Bit(n);
    // The types whose values all fit in I4. UI4 is left to the next branch because 4294967295 does
    // not fit in I4, while the largest UI2, 65535, does.
    if ((b & (Bit(C_UI1) | Bit(C_UI2) | Bit(C_I1) | Bit(C_I2) | Bit(C_I4))) != 0) {
      st = {KLT_I4, 0, KLT_I4, KLT_I4, MC_I4};
    } else if ((b & (Bit(C_UI4) | Bit(C_UI8) | Bit(C_I8) | Bit(C_UIX))) != 0) {
      st = {KLT_I8, 0, KLT_I8, KLT_I8, MC_I8};
    } else if (b == kCY) {
      st = {KLT_CY, 0, KLT_CY, KLT_CY, MC_CY};
    } else if ((b & kREEL) != 0) {
      // An R4 operand is widened too, so its negation is predicted as R8.
      st = {KLT_R8, 0, KLT_R8, KLT_R8, MC_R8};
    } else if (b == kDECIMAL) {
      st = {KLT_DECIMAL, 0, KLT_DECIMAL, KLT_DECIMAL, MC_DECIMAL};
    }
    t[static_cast<std::size_t>(n)] = st;
  }
  return t;
}

}  // namespace

// constinit makes the build fail if a table can no longer be computed by the compiler, so code run
// during another unit's start-up already finds them filled. The extern declarations in the header
// are what give these const objects external linkage.
constinit const std::array<u32, kNB_TYPE_CALCUL> gnTabTypeCalc = TableTypes();
constinit const TableOperation gstTabInfoComparaison = TableComparaison();
constinit const TableOperation gstTabInfoAddition = TableAddition();
constinit const TableOperation gstTabInfoSoustraction = TableRegles(kREGLES_SOUSTRACTION);
constinit const TableOperation gstTabInfoMultiplication = TableRegles(kREGLES_MULTIPLICATION);
constinit const TableOperation gstTabInfoDivision = TableRegles(kREGLES_DIVISION);
constinit const TableOperation gstTabInfoModulo = TableRegles(kREGLES_MODULO);
// Indexed by the operand's class alone; stInfoOperation, which computes a row and a column, does
// not apply to it.
constinit const std::array<STInfoOperation, kNB_CLASSE_CALCUL> gstTabInfoNegation = TableNegation();

}  // namespace vj
