// The machine's Latin character table: its known weights, the order the
// weights keep, the case and accent mappings, the byte classes, and which
// LCIDs it serves.
#include "util/strings/TableCaracteres.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace vj {
namespace {

// An alias for the shared table, not a copy, so the address comparisons below look at the real
// arrays.
const stCHARTAB& T = gstCharTabLatin1;

// Takes an int from 0 to 255. A plain char holding 0xE9 would be negative where char is signed and
// would index in front of the table.
int Poids(int b) { return T.tabTri[b].byPoids; }

TEST(TableCaracteresTest, KnownWeights) {
  struct Cas { int b, nPoids; };
  // The gaps leave room for accented forms: "a" and "A" hold 131 and 132, "b" starts at 148, and
  // 133 to 147 lie between them. 0xE7 at 152 comes directly after the pair "c" 150, "C" 151.
  const Cas cas[] = {{' ', 38},  {'0', 115}, {'9', 130}, {'a', 131}, {'A', 132}, {'b', 148}, {'B', 149},
                     {'c', 150}, {'C', 151}, {0xE7, 152}, {'e', 158}, {'E', 159}, {0xE9, 160}, {0, 0}};
  for (const Cas& c : cas) EXPECT_EQ(Poids(c.b), c.nPoids) << c.b;
  EXPECT_EQ(T.nLCID, 1024u);
}

TEST(TableCaracteresTest, WeightsOrderEveryByte) {
  // 256 bytes with no weight used twice must use up all the values from 0 to 255. Two different
  // bytes therefore never compare as equal by weight alone.
  bool bVu[256] = {};
  for (int i = 0; i < 256; ++i) {
    EXPECT_FALSE(bVu[Poids(i)]) << i;
    bVu[Poids(i)] = true;
  }
  for (int i = 1; i < 256; ++i) {
    // The types combine bits: 2 marks a small letter and 4 an accent, so 0, 2, 4 and 6 are the
    // letter types. Digits (1), punctuation (8) and blanks (0x18) fall outside and skip the accent
    // check below.
    const bool bLettre = T.byType[i] == 0 || T.byType[i] == 2 || T.byType[i] == 4 || T.byType[i] == 6;
    if (i >= '0' && i <= '9') {
      EXPECT_LT(Poids(i), Poids('a')) << i;  // digits before letters
      EXPECT_GT(Poids(i), Poids('~')) << i;  // after punctuation
    }
    // A byte without a separate capital maps to itself and is passed over, which also skips the
    // capitals themselves.
    if (T.byMajuscule[i] != i) {
      EXPECT_EQ(Poids(T.byMajuscule[i]), Poids(i) + 1) << i;  // small letter, then its capital
    }
    // The +1 steps over the capital of the base pair. For 0xE9 the base "e" weighs 158, so its
    // weight must exceed 159, and it is 160. For 0xC9 the base is already the capital "E" at 159,
    // so its weight must be above 160.
    if (bLettre && T.bySansAccent[i] != i) {
      EXPECT_GT(Poids(i), Poids(T.bySansAccent[i]) + 1) << i;  // after the base letter's pair
    }
  }
  EXPECT_LT(Poids(0x1F), Poids(' '));
  EXPECT_LT(Poids(' '), Poids('!'));
}

TEST(TableCaracteresTest, CaseMappings) {
  for (int i = 'a'; i <= 'z'; ++i) {
    EXPECT_EQ(T.byMajuscule[i], i - 0x20);
    EXPECT_EQ(T.byMinuscule[i - 0x20], i);
  }
  for (int i = 0xE0; i <= 0xFE; ++i) {
    // In this range a capital lies 0x20 below its small letter, for instance 0xE9 and 0xC9. The
    // exception is 0xF7, the division sign, which has no case and must map to itself both ways.
    const int nAttendu = i == 0xF7 ? i : i - 0x20;
    EXPECT_EQ(T.byMajuscule[i], nAttendu) << i;
    EXPECT_EQ(T.byMinuscule[nAttendu], i) << i;
  }
  // These pairs do not follow the 0x20 distance: the first three are 0x10 apart and 0xFF goes to
  // 0x9F, so a mapping by arithmetic alone would miss them.
  const struct { int nMin, nMaj; } paires[] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
  for (const auto& p : paires) {
    EXPECT_EQ(T.byMajuscule[p.nMin], p.nMaj);
    EXPECT_EQ(T.byMinuscule[p.nMaj], p.nMin);
  }
  EXPECT_EQ(T.byMajuscule[0xDF], 0xDF);  // ß has no capital
  // Compares addresses, not contents: the separate pointer must lead to the table's own array, so
  // that both ways of reading give the same bytes.
  EXPECT_EQ(&pToUpper_Latin1[0], &T.byMajuscule[0]);
}

TEST(TableCaracteresTest, AccentFreeForms) {
  const struct { int b, nBase; } cas[] = {{0xC0, 'A'}, {0xC5, 'A'}, {0xC7, 'C'}, {0xC9, 'E'}, {0xD1, 'N'},
                                          {0xD8, 'O'}, {0xDD, 'Y'}, {0xE9, 'e'}, {0xFF, 'y'}, {0x8A, 'S'},
                                          {0x8E, 'Z'}, {0x9A, 's'}, {0x9E, 'z'}, {0x9F, 'Y'}, {0xF8, 'o'}};
  for (const auto& c : cas) EXPECT_EQ(T.bySansAccent[c.b], c.nBase) << c.b;
  // Ligatures, signs and letters with no plain base stay as they are. The int{} around the two
  // characters gives the list a single element type, without which the loop would not compile.
  for (int b : {0xC6, 0xD0, 0xD7, 0xDE, 0xDF, 0xE6, 0xF0, 0xF7, 0xFE, int{'a'}, int{'Z'}}) EXPECT_EQ(T.bySansAccent[b], b) << b;
  EXPECT_EQ(&pToNoAccent_Latin1[0], &T.bySansAccent[0]);
}

TEST(TableCaracteresTest, ByteClasses) {
  // 0xDF has type 0 and not the small-letter bit, which agrees with its having no capital. The
  // blanks carry 0x18, that is the punctuation bit 8 plus 0x10, so a test of bit 8 alone also
  // accepts a space.
  const struct { int b, nType; } cas[] = {
      {'A', 0},    {'Z', 0},    {0xC6, 0},   {0x83, 0}, {0xAA, 0},    {0xDF, 0},    {'0', 1},   {'9', 1},
      {0xB2, 1},   {'a', 2},    {0xE6, 2},   {0xC9, 4}, {0x9F, 4},    {0xE9, 6},    {0xFF, 6},  {'!', 8},
      {0x01, 8},   {0x7F, 8},   {0x80, 8},   {0xD7, 8}, {'\t', 0x18}, {'\n', 0x18}, {'\r', 0x18},
      {' ', 0x18}, {0xA0, 0x18},
  };
  for (const auto& c : cas) EXPECT_EQ(T.byType[c.b], c.nType) << c.b;
  EXPECT_EQ(&pbyCharType_Latin1[0], &T.byType[0]);
}

TEST(TableCaracteresTest, TableOfAnLCID) {
  // The whole LCID decides, not just its language part: 0x404, 0x804 and 0xC04 share their low
  // byte but give two different tables and null. Likewise 0x40C is served and 0x80C is not.
  // Callers must therefore be ready for null. Several LCIDs may share one table, as 0x402, 0x419,
  // 0x422 and 0x42F do.
  const struct {
    unsigned int nLCID;
    const stCHARTAB* pst;
  } kCas[] = {{0, &gstCharTabLatin1},        {0x400, &gstCharTabLatin1},       {0x40C, &gstCharTabLatin1},
              {0x804, &gstCharTabChinoisModerne}, {0x404, &gstCharTabChinoisTraditionnel}, {0xC04, nullptr},
              {0x409, nullptr},                {0x407, nullptr},                {0x401, &gstCharTabArabe},
              {0x402, &gstCharTabRusse},       {0x419, &gstCharTabRusse},       {0x422, &gstCharTabRusse},
              {0x42F, &gstCharTabRusse},       {0x405, &gstCharTabPolonais},    {0x415, &gstCharTabPolonais},
              {0x41A, &gstCharTabPolonais},    {0x424, &gstCharTabPolonais},    {0x408, &gstCharTabGrec},
              {0x40D, &gstCharTabHebreu},      {0x411, &gstCharTabJaponais},    {0x412, &gstCharTabCoreen},
              {0x41E, &gstCharTabThai},        {0x41F, &gstCharTabTurc},        {0x426, &gstCharTabEstonien},
              {0x42A, &gstCharTabVietnamien},  {0x80C, nullptr}};
  for (const auto& c : kCas) EXPECT_EQ(pstGetCharTabForLCID(c.nLCID), c.pst) << std::hex << c.nLCID;
}

// Every alphabet's table orders the 256 bytes, keeps its case pairs both
// ways and puts digits before letters.
TEST(TableCaracteresTest, EveryAlphabetOrdersItsBytesAndPairsItsCases) {
  for (unsigned int nLCID : {0x401u, 0x419u, 0x404u, 0x804u, 0x415u, 0x408u, 0x40Du, 0x411u, 0x412u, 0x41Eu, 0x41Fu,
                             0x426u, 0x42Au}) {
    const stCHARTAB* pst = pstGetCharTabForLCID(nLCID);
    // Has to stop the test, because the lines below read through the pointer.
    ASSERT_NE(pst, nullptr);
    EXPECT_EQ(pst->nLCID != 0, true);
    bool bVu[256] = {};
    for (int i = 0; i < 256; ++i) {
      EXPECT_FALSE(bVu[pst->tabTri[i].byPoids]) << nLCID << " " << i;
      bVu[pst->tabTri[i].byPoids] = true;
      const int nMaj = pst->byMajuscule[i];
      // The round trip starts from the capital because two small letters may share one. In the
      // Greek table 0xF2 goes to 0xD3; whichever small letter 0xD3 gives back, it has to lead to
      // 0xD3 again, but it need not be 0xF2.
      if (nMaj != i) {
        EXPECT_EQ(pst->byMajuscule[pst->byMinuscule[nMaj]], nMaj) << nLCID << " " << i;
      }
    }
    EXPECT_EQ(pst->tabTri[0].byPoids, 0);
    EXPECT_LT(pst->tabTri[int{' '}].byPoids, pst->tabTri[int{'!'}].byPoids);
    EXPECT_LT(pst->tabTri[int{'9'}].byPoids, pst->tabTri[int{'a'}].byPoids);
    EXPECT_EQ(pst->byMajuscule[int{'a'}], 'A');
    EXPECT_EQ(pst->byType[int{'5'}], TYPECAR_CHIFFRE);
    EXPECT_EQ(pst->byType[int{' '}], TYPECAR_BLANC);
  }
}

// Known bytes of the alphabets, from their Windows code pages.
TEST(TableCaracteresTest, KnownLettersOfTheAlphabets) {
  // The result is dereferenced unchecked here and for the other alphabets; the two tests above
  // establish that these LCIDs have a table.
  const stCHARTAB& ru = *pstGetCharTabForLCID(0x419);  // Windows-1251
  EXPECT_EQ(ru.byMajuscule[0xE0], 0xC0);               // а А
  EXPECT_EQ(ru.byMinuscule[0xDF], 0xFF);               // Я я
  EXPECT_EQ(ru.byMajuscule[0xB8], 0xA8);               // ё Ё
  // Removing the accent keeps the case: the small letter gives 0xE5, not the capital 0xC5.
  EXPECT_EQ(ru.bySansAccent[0xB8], 0xE5);              // ё е
  EXPECT_EQ(ru.byType[0xE0], TYPECAR_MINUSCULE);
  EXPECT_EQ(ru.byType[0xB8], TYPECAR_MINUSCULE | TYPECAR_ACCENT);
  EXPECT_LT(ru.tabTri[0xE0].byPoids, ru.tabTri[0xC0].byPoids);  // а before А
  EXPECT_LT(ru.tabTri[0xC0].byPoids, ru.tabTri[0xE1].byPoids);  // А before б
  // The Latin letters come first, so a mixed list shows its Latin words before its Cyrillic ones.
  EXPECT_LT(ru.tabTri[int{'z'}].byPoids, ru.tabTri[0xE0].byPoids);
  const stCHARTAB& pl = *pstGetCharTabForLCID(0x415);  // Windows-1250
  EXPECT_EQ(pl.byMajuscule[0xB9], 0xA5);               // ą Ą
  EXPECT_EQ(pl.bySansAccent[0xB9], 'a');
  EXPECT_EQ(pl.byMajuscule[0xB3], 0xA3);               // ł Ł
  // Together with the next line this places the accented letter between "a" and "b", not after "z"
  // as its byte value would.
  EXPECT_LT(pl.tabTri[int{'a'}].byPoids, pl.tabTri[0xB9].byPoids);
  EXPECT_LT(pl.tabTri[0xB9].byPoids, pl.tabTri[int{'b'}].byPoids);
  const stCHARTAB& gr = *pstGetCharTabForLCID(0x408);  // Windows-1253
  EXPECT_EQ(gr.byMajuscule[0xE1], 0xC1);               // α Α
  EXPECT_EQ(gr.byMajuscule[0xDC], 0xA2);               // ά Ά
  EXPECT_EQ(gr.bySansAccent[0xDC], 0xE1);              // ά α
  EXPECT_EQ(gr.byMajuscule[0xF2], 0xD3);               // ς Σ
  const stCHARTAB& tr = *pstGetCharTabForLCID(0x41F);  // Windows-1254
  // Turkish pairs cross between the upper half and ASCII: 0xFD has the plain "I" as its capital,
  // and 0xDD has the plain "i" as its small letter.
  EXPECT_EQ(tr.byMajuscule[0xFD], 'I');                // ı I
  EXPECT_EQ(tr.byMinuscule[0xDD], 'i');                // İ i
  const stCHARTAB& he = *pstGetCharTabForLCID(0x40D);  // Windows-1255
  EXPECT_EQ(he.byType[0xE0], 0);                       // א: a letter without case
  EXPECT_EQ(he.byMajuscule[0xE0], 0xE0);
  const stCHARTAB& zh = *pstGetCharTabForLCID(0x804);  // a lead byte of the double-byte page
  // A lead byte is only half a character, yet it counts as a letter without case and sorts after
  // the Latin letters.
  EXPECT_EQ(zh.byType[0x81], 0);
  EXPECT_GT(zh.tabTri[0x81].byPoids, zh.tabTri[int{'Z'}].byPoids);
}

}  // namespace
}  // namespace vj
