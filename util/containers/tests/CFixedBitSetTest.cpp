// The 64-bit table sets: both words, the set algebra, intervals clipped to
// the set, and the walk from the lowest bit.
#include <gtest/gtest.h>

#include <vector>

#include "util/containers/CFixedBitSet.h"

namespace vj {

namespace {

using CTables = CFixedBitSet<64u>;

// Bits come out in the order the iterator meets them, so comparing with a sorted vector checks the
// ascending walk as well as the contents.
std::vector<int> tabBits(const CTables& cl) {
  std::vector<int> tab;
  for (auto it = cl.IteratorBegin(); !it.bFin(); it.Next()) tab.push_back(it.nGetBit());
  return tab;
}

TEST(FixedBitSet, BitsOfBothWordsAndOutsideTheSet) {
  CTables cl;
  EXPECT_TRUE(cl.IsEmpty());
  EXPECT_EQ(cl.nGetSingleBitIndice(), -1);
  // Indices outside 0 to 63 must leave the set unchanged: -1, 64 and 1000 add nothing, so four
  // bits remain.
  for (int n : {0, 31, 32, 63, -1, 64, 1000}) cl.SetBit(n);
  EXPECT_EQ(tabBits(cl), (std::vector<int>{0, 31, 32, 63}));
  // Bits 0 and 31 give 0x1 + 0x80000000 in the first word; 32 and 63 fall at the same two
  // positions of the second.
  EXPECT_EQ(cl.dwGetMot(0), 0x80000001u);
  EXPECT_EQ(cl.dwGetMot(1), 0x80000001u);
  EXPECT_EQ(cl[63], 1);
  EXPECT_EQ(cl[64], 0);
  EXPECT_EQ(cl[-5], 0);
  EXPECT_EQ(cl.nGetNbBit(), 4);
  EXPECT_EQ(cl.eGetNoOneMulti(), CTables::ePlusieursBits);
  cl.ClearBit(0);
  // Bits 31, 32 and 63 are still set here, so the call gives the lowest bit even when there are
  // several.
  EXPECT_EQ(cl.nGetSingleBitIndice(), 31);
  cl.ClearAlBits();
  EXPECT_EQ(cl.eGetNoOneMulti(), CTables::eAucunBit);
}

TEST(FixedBitSet, IntervalsAreClippedToTheSet) {
  // Start, length, bits expected, lowest bit expected. {60, 10} would cover 60 to 69 and keeps 60
  // to 63; {-2, 4} covers -2 to 1 and keeps 0 and 1; a zero length sets nothing, hence -1.
  const struct {
    int nDebut, nNombre, nBits, nPremier;
  } tab[] = {{0, 3, 3, 0}, {30, 4, 4, 30}, {60, 10, 4, 60}, {-2, 4, 2, 0}, {5, 0, 0, -1}, {0, 64, 64, 0}};
  for (const auto& c : tab) {
    CTables cl;
    cl.SetBitsInterval(c.nDebut, c.nNombre);
    EXPECT_EQ(cl.nGetNbBit(), c.nBits) << c.nDebut << " " << c.nNombre;
    EXPECT_EQ(cl.nGetSingleBitIndice(), c.nPremier) << c.nDebut << " " << c.nNombre;
  }
}

TEST(FixedBitSet, SetAlgebra) {
  CTables a;
  CTables b;
  a.SetBit(1);
  a.SetBit(40);
  b.SetBit(40);
  EXPECT_TRUE(b.IsSubSet(a));
  EXPECT_FALSE(a.IsSubSet(b));
  EXPECT_TRUE(a.IsOverlap(b));
  // Added after the subset checks, since a lacks 50 and b would no longer be a subset of it.
  b.SetBit(50);
  CTables u;
  u.Union(a, b);
  EXPECT_EQ(tabBits(u), (std::vector<int>{1, 40, 50}));
  CTables i;
  i.Intersection(a, b);
  EXPECT_EQ(tabBits(i), std::vector<int>{40});
  EXPECT_EQ(i.eGetNoOneMulti(), CTables::eUnBit);
  u.Subtract(a);
  EXPECT_EQ(tabBits(u), std::vector<int>{50});
  EXPECT_FALSE(u.IsOverlap(a));
  CTables c = a;
  EXPECT_TRUE(c == a);
  EXPECT_EQ(c.dwGetHash(), a.dwGetHash());
  // With one argument the union is made in place: c goes from {1, 40} to {1, 40, 50}.
  c.Union(b);
  EXPECT_TRUE(c != a);
}

}  // namespace

}  // namespace vj
