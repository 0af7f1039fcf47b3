// The machine's Latin character table: its known weights, the order the
// weights keep, the case and accent mappings, the byte classes, and which
// LCIDs it serves.
#include "vm/types/TableCaracteres.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace vj {
namespace {

const stCHARTAB& T = gstCharTabLatin1;

int Poids(int b) { return T.tabTri[b].byPoids; }

TEST(TableCaracteresTest, KnownWeights) {
  struct Cas { int b, nPoids; };
  const Cas cas[] = {{' ', 38},  {'0', 115}, {'9', 130}, {'a', 131}, {'A', 132}, {'b', 148}, {'B', 149},
                     {'c', 150}, {'C', 151}, {0xE7, 152}, {'e', 158}, {'E', 159}, {0xE9, 160}, {0, 0}};
  for (const Cas& c : cas) EXPECT_EQ(Poids(c.b), c.nPoids) << c.b;
  EXPECT_EQ(T.nLCID, 1024u);
}

TEST(TableCaracteresTest, WeightsOrderEveryByte) {
  bool bVu[256] = {};
  for (int i = 0; i < 256; ++i) {
    EXPECT_FALSE(bVu[Poids(i)]) << i;
    bVu[Poids(i)] = true;
  }
  for (int i = 1; i < 256; ++i) {
    const bool bLettre = T.byType[i] == 0 || T.byType[i] == 2 || T.byType[i] == 4 || T.byType[i] == 6;
    if (i >= '0' && i <= '9') {
      EXPECT_LT(Poids(i), Poids('a')) << i;  // digits before letters
      EXPECT_GT(Poids(i), Poids('~')) << i;  // after punctuation
    }
    if (T.byMajuscule[i] != i) {
      EXPECT_EQ(Poids(T.byMajuscule[i]), Poids(i) + 1) << i;  // small letter, then its capital
    }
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
    const int nAttendu = i == 0xF7 ? i : i - 0x20;
    EXPECT_EQ(T.byMajuscule[i], nAttendu) << i;
    EXPECT_EQ(T.byMinuscule[nAttendu], i) << i;
  }
  const struct { int nMin, nMaj; } paires[] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
  for (const auto& p : paires) {
    EXPECT_EQ(T.byMajuscule[p.nMin], p.nMaj);
    EXPECT_EQ(T.byMinuscule[p.nMaj], p.nMin);
  }
  EXPECT_EQ(T.byMajuscule[0xDF], 0xDF);  // ß has no capital
  EXPECT_EQ(&pToUpper_Latin1[0], &T.byMajuscule[0]);
}

TEST(TableCaracteresTest, AccentFreeForms) {
  const struct { int b, nBase; } cas[] = {{0xC0, 'A'}, {0xC5, 'A'}, {0xC7, 'C'}, {0xC9, 'E'}, {0xD1, 'N'},
                                          {0xD8, 'O'}, {0xDD, 'Y'}, {0xE9, 'e'}, {0xFF, 'y'}, {0x8A, 'S'},
                                          {0x8E, 'Z'}, {0x9A, 's'}, {0x9E, 'z'}, {0x9F, 'Y'}, {0xF8, 'o'}};
  for (const auto& c : cas) EXPECT_EQ(T.bySansAccent[c.b], c.nBase) << c.b;
  for (int b : {0xC6, 0xD0, 0xD7, 0xDE, 0xDF, 0xE6, 0xF0, 0xF7, 0xFE, int{'a'}, int{'Z'}}) EXPECT_EQ(T.bySansAccent[b], b) << b;
  EXPECT_EQ(&pToNoAccent_Latin1[0], &T.bySansAccent[0]);
}

TEST(TableCaracteresTest, ByteClasses) {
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
  for (unsigned int n : {0u, 0x400u, 0x40Cu}) EXPECT_EQ(pstGetCharTabForLCID(n), &gstCharTabLatin1) << n;
  for (unsigned int n : {0x409u, 0xC04u, 0x407u}) EXPECT_EQ(pstGetCharTabForLCID(n), nullptr) << n;
}

}  // namespace
}  // namespace vj
