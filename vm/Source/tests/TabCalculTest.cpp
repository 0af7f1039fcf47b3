// The calculation classes and the operator tables: known cells of every
// table, the lookup by the low byte, and the invariants of impossible cells.
#include "vm/Source/TabCalcul.h"

#include <gtest/gtest.h>

namespace vj {
namespace {

// One expected cell: the table and the name printed for it on failure, the type codes of the first
// and second operands, and the whole entry the lookup must give. In that entry come the type each
// operand is taken as, then two result types, then the method.
struct STCellule {
  const char* pszTable;
  const TableOperation* pTable;
  u16 wG;
  u16 wD;
  STInfoOperation st;
};

// The lookup takes raw type codes, not classes, so this covers the mapping from code to class as
// well as the table's content. The fields are compared with EXPECT, so one wrong cell shows all
// its differing fields, and the trace names the table and the pair, which the shared loop would
// otherwise hide.
void VerifieCellule(const STCellule& c) {
  SCOPED_TRACE(testing::Message() << c.pszTable << " " << c.wG << " x " << c.wD);
  const STInfoOperation& st = stInfoOperation(*c.pTable, c.wG, c.wD);
  EXPECT_EQ(st.nTypeG, c.st.nTypeG);
  EXPECT_EQ(st.nTypeD, c.st.nTypeD);
  EXPECT_EQ(st.nTypeResultatOption, c.st.nTypeResultatOption);
  EXPECT_EQ(st.nTypeResultat, c.st.nTypeResultat);
  EXPECT_EQ(st.nMethode, c.st.nMethode);
}

// Several codes may share a class (19, 21 and 134 all give 18), and codes without one, such as 31
// or 152, give 0. Only the low byte counts: 0x0108 is read as 8 and gives class 8, 0x4012 is read
// as 18 and gives class 17, and 0xFE00 is read as 0.
TEST(TabCalcul, ClassesOfTypeCodes) {
  const struct {
    u16 w;
    int nClasse;
  } aCas[] = {
      {0, 0},      {1, 1},      {5, 5},      {14, 10},     {15, 11},   {10, 12},     {13, 15},     {81, 16},
      {18, 17},    {19, 18},    {21, 18},    {134, 18},    {110, 19},  {16, 20},     {35, 20},     {24, 21},
      {27, 24},    {28, 25},    {30, 26},    {108, 27},    {111, 28},  {17, 30},     {128, 31},    {129, 32},
      {121, 33},   {131, 33},   {135, 34},   {136, 35},    {150, 36},  {151, 37},    {31, 0},      {36, 0},
      {152, 0},    {255, 0},    {0x0108, 8}, {0x1010, 20}, {0xFE00, 0}, {0x4012, 17},
  };
  for (const auto& c : aCas) EXPECT_EQ(nClasseCalcul(c.w), c.nClasse) << c.w;
}

// The order of the operands matters, so a pair and its mirror are separate cells: 5 with 8
// compares both as 5 by MC_UI8, while 8 with 5 compares both as 9 by MC_I8. Likewise 8 minus 1 is
// possible but 1 minus 8 is not. A mirrored entry can't be deduced from the other one.
TEST(TabCalcul, KnownCells) {
  const STCellule aCas[] = {
      // Comparisons, including the pairs whose order changes the method.
      {"cmp", &gstTabInfoComparaison, 5, 9, {5, 9, 1, 1, MC_UI8_I8}},
      {"cmp", &gstTabInfoComparaison, 9, 5, {9, 5, 1, 1, MC_I8_UI8}},
      {"cmp", &gstTabInfoComparaison, 5, 8, {5, 5, 1, 1, MC_UI8}},
      {"cmp", &gstTabInfoComparaison, 8, 5, {9, 9, 1, 1, MC_I8}},
      {"cmp", &gstTabInfoComparaison, 10, 9, {10, 10, 1, 1, MC_CY}},
      {"cmp", &gstTabInfoComparaison, 9, 10, {12, 12, 1, 1, MC_R8}},
      {"cmp", &gstTabInfoComparaison, 8, 15, {8, 8, 1, 1, MC_I4}},
      {"cmp", &gstTabInfoComparaison, 15, 8, {9, 9, 1, 1, MC_I8}},
      {"cmp", &gstTabInfoComparaison, 11, 12, {11, 12, 1, 1, MC_R4_R8}},
      {"cmp", &gstTabInfoComparaison, 12, 11, {12, 11, 1, 1, MC_R8_R4}},
      {"cmp", &gstTabInfoComparaison, 16, 26, {16, 26, 1, 1, MC_TEXTE_DATETIME}},
      {"cmp", &gstTabInfoComparaison, 26, 128, {26, 24, 1, 1, MC_DATETIME_DATEW}},
      {"cmp", &gstTabInfoComparaison, 28, 8, {28, 28, 28, 28, MC_BIN}},
      {"cmp", &gstTabInfoComparaison, 8, 16, {16, 16, 1, 1, MC_DSTRW}},
      {"cmp", &gstTabInfoComparaison, 8, 19, {19, 19, 1, 1, MC_DSTRA}},
      {"cmp", &gstTabInfoComparaison, 150, 150, {150, 150, 1, 1, MC_POINT}},
      {"cmp", &gstTabInfoComparaison, 150, 151, {0, 0, 31, 31, MC_IMPOSSIBLE}},
      {"cmp", &gstTabInfoComparaison, 0x0108, 0x0408, {8, 8, 1, 1, MC_I4}},
      // Additions: integers predicted as I8, code-page strings predicted
      // only, dates shifted by durations, points.
      {"add", &gstTabInfoAddition, 8, 8, {9, 9, 9, 9, MC_I8}},
      {"add", &gstTabInfoAddition, 121, 16, {31, 31, 16, 16, MC_AUCUNE}},
      {"add", &gstTabInfoAddition, 121, 19, {31, 31, 19, 16, MC_AUCUNE}},
      {"add", &gstTabInfoAddition, 121, 28, {31, 31, 28, 28, MC_AUCUNE}},
      {"add", &gstTabInfoAddition, 19, 28, {19, 19, 50, 50, MC_DSTRA}},
      {"add", &gstTabInfoAddition, 28, 17, {19, 19, 50, 50, MC_DSTRA}},
      {"add", &gstTabInfoAddition, 81, 28, {28, 28, 50, 50, MC_BIN}},
      {"add", &gstTabInfoAddition, 28, 28, {28, 28, 28, 28, MC_BIN}},
      {"add", &gstTabInfoAddition, 128, 27, {128, 27, 128, 128, MC_DATEA_DUREE}},
      {"add", &gstTabInfoAddition, 27, 25, {27, 25, 25, 25, MC_DUREE_TIMEW}},
      {"add", &gstTabInfoAddition, 26, 27, {26, 27, 26, 26, MC_DATETIME_DUREE}},
      {"add", &gstTabInfoAddition, 150, 151, {150, 151, 151, 151, MC_POINT_RECTANGLE}},
      {"add", &gstTabInfoAddition, 151, 151, {0, 0, 31, 31, MC_IMPOSSIBLE}},
      {"add", &gstTabInfoAddition, 1, 12, {0, 0, 31, 31, MC_IMPOSSIBLE}},
      {"add", &gstTabInfoAddition, 10, 81, {0, 0, 31, 31, MC_IMPOSSIBLE}},
      // Subtraction.
      {"sub", &gstTabInfoSoustraction, 8, 1, {9, 9, 9, 9, MC_I8}},
      {"sub", &gstTabInfoSoustraction, 1, 8, {0, 0, 31, 31, MC_IMPOSSIBLE}},
      {"sub", &gstTabInfoSoustraction, 24, 128, {26, 26, 27, 27, MC_DATE_DATE}},
      {"sub", &gstTabInfoSoustraction, 129, 25, {25, 25, 27, 27, MC_TIME_TIME}},
      {"sub", &gstTabInfoSoustraction, 27, 8, {0, 0, 31, 31, MC_IMPOSSIBLE}},
      {"sub", &gstTabInfoSoustraction, 151, 150, {151, 150, 151, 151, MC_RECTANGLE_POINT}},
      {"sub", &gstTabInfoSoustraction, 16, 16, {0, 0, 31, 31, MC_IMPOSSIBLE}},
      // Multiplication, division, modulo.
      {"mul", &gstTabInfoMultiplication, 1, 8, {9, 9, 9, 9, MC_I8}},
      {"mul", &gstTabInfoMultiplication, 8, 27, {12, 27, 27, 27, MC_NOMBRE_DUREE}},
      {"mul", &gstTabInfoMultiplication, 27, 13, {27, 12, 27, 27, MC_DUREE_NOMBRE}},
      {"mul", &gstTabInfoMultiplication, 1, 27, {0, 0, 31, 31, MC_IMPOSSIBLE}},
      {"div", &gstTabInfoDivision, 8, 8, {12, 12, 12, 12, MC_R8}},
      {"div", &gstTabInfoDivision, 27, 27, {27, 27, 12, 12, MC_DUREE}},
      {"div", &gstTabInfoDivision, 1, 8, {0, 0, 31, 31, MC_IMPOSSIBLE}},
      {"mod", &gstTabInfoModulo, 12, 8, {9, 9, 9, 9, MC_I8}},
      {"mod", &gstTabInfoModulo, 8, 1, {0, 0, 31, 31, MC_IMPOSSIBLE}},
      {"mod", &gstTabInfoModulo, 13, 10, {13, 13, 13, 13, MC_DECIMAL}},
  };
  for (const STCellule& c : aCas) VerifieCellule(c);
}

// Negation has a single operand, so its table is one row with 0 as the second type. The type used
// may be wider than the one given: code 2 is negated as 8, code 4 as 9 and code 11 as 12. The
// second type and the optional result type are listed here but not compared.
TEST(TabCalcul, NegationRow) {
  const struct {
    u16 w;
    STInfoOperation st;
  } aCas[] = {
      {2, {8, 0, 8, 8, MC_I4}},   {8, {8, 0, 8, 8, MC_I4}},   {4, {9, 0, 9, 9, MC_I8}},   {14, {9, 0, 9, 9, MC_I8}},
      {10, {10, 0, 10, 10, MC_CY}}, {11, {12, 0, 12, 12, MC_R8}}, {13, {13, 0, 13, 13, MC_DECIMAL}},
      {1, {0, 0, 31, 31, MC_IMPOSSIBLE}}, {15, {0, 0, 31, 31, MC_IMPOSSIBLE}}, {16, {0, 0, 31, 31, MC_IMPOSSIBLE}},
  };
  for (const auto& c : aCas) {
    // The index is the class, not the type code: code 14 has class 10, so its entry is at index
    // 10.
    const STInfoOperation& st = gstTabInfoNegation[static_cast<std::size_t>(nClasseCalcul(c.w))];
    EXPECT_EQ(st.nTypeG, c.st.nTypeG) << c.w;
    EXPECT_EQ(st.nTypeResultat, c.st.nTypeResultat) << c.w;
    EXPECT_EQ(st.nMethode, c.st.nMethode) << c.w;
  }
}

// Every impossible cell is {0, 0, 31, 31, 1}; class 0 and class 29 have
// only impossible cells; bytes 2 and 3 differ only in the code-page row of
// the addition table.
TEST(TabCalcul, InvariantsOfEveryTable) {
  // The negation table is left out, since it has no second operand and can't be walked as a
  // square.
  const TableOperation* aTables[] = {&gstTabInfoComparaison, &gstTabInfoAddition,       &gstTabInfoSoustraction,
                                     &gstTabInfoMultiplication, &gstTabInfoDivision, &gstTabInfoModulo};
  // Counted over all the tables together, not per table.
  int nDifferents = 0;
  for (const TableOperation* pTable : aTables) {
    for (int g = 0; g < kNB_CLASSE_CALCUL; ++g) {
      for (int d = 0; d < kNB_CLASSE_CALCUL; ++d) {
        // Cells are stored row by row, the first operand's class choosing the row. Code 121 (class
        // 33) plus code 16 (class 20) is thus at 33 * kNB_CLASSE_CALCUL + 20.
        const STInfoOperation& st = (*pTable)[static_cast<std::size_t>(g * kNB_CLASSE_CALCUL + d)];
        // Since unknown codes map to class 0, this makes an operation on such a code impossible
        // whatever the other operand is.
        if (g == 0 || d == 0 || g == 29 || d == 29) {
          EXPECT_EQ(st.nMethode, MC_IMPOSSIBLE) << g << " " << d;
        }
        if (st.nMethode == MC_IMPOSSIBLE) {
          EXPECT_EQ(st.nTypeG, 0);
          EXPECT_EQ(st.nTypeD, 0);
          EXPECT_EQ(st.nTypeResultatOption, KLT_ANY);
          EXPECT_EQ(st.nTypeResultat, KLT_ANY);
        }
        // An example is 121 plus 19, whose entry holds both 19 and 16 as result types. The check
        // on g accepts class 33 as the first operand only; a difference found where 33 is merely
        // the second fails.
        if (st.nTypeResultatOption != st.nTypeResultat) {
          ++nDifferents;
          EXPECT_EQ(pTable, &gstTabInfoAddition);
          EXPECT_EQ(g, 33);
        }
      }
    }
  }
  // The checks in the loop only limit where a difference may be; this total also fails when an
  // expected one disappears.
  EXPECT_EQ(nDifferents, 23);   // the code-page row, but for BIN and the wide texts
}

}  // namespace
}  // namespace vj
