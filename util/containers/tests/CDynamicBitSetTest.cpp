/*
 * Checks CDynamicBitSet against hand-written results, and finally against a plain bool-vector
 * model driven by pseudo-random operations. Ensemble builds a set from a list of bits, Membres
 * reads one back through the iterator, and Acces looks at the storage. Much of the checking sits
 * around 96 bits, where a set passes from its three inline 32-bit words to a heap array. Sizes
 * matter as much as members: a set has a size of its own, growth must show zeros, and equality and
 * hash depend on the members alone. Each test builds its own sets, so the order of the tests does
 * not matter.
 */
#include "util/containers/CDynamicBitSet.h"

#include <gtest/gtest.h>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CXYString.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vj {

// Looks at the storage form, which the public interface does not show.
struct CDynamicBitSetTestAccess {
  static bool bSurTas(const CDynamicBitSet& s) { return s.__bSurTas(); }
  // Compared as a pointer, this tells a copied heap array from one handed over; read as words, it
  // shows what lies past the set's size.
  static const unsigned int* pdwMots(const CDynamicBitSet& s) { return s.__pdwMots(); }
};

namespace {

using Acces = CDynamicBitSetTestAccess;

// With nTaille 0 the size comes from the highest bit alone: {4} gives size 5. Otherwise the size
// is set first, and a bit at or beyond it still grows the set.
CDynamicBitSet Ensemble(std::initializer_list<int> bits, int nTaille = 0) {
  CDynamicBitSet s;
  if (nTaille != 0) s.Resize(nTaille);
  for (int b : bits) s.SetBit(b);
  return s;
}

// The list is in the iterator's order, and the expected lists are ascending, so a comparison also
// fails when the walk skips, repeats or misorders a bit.
std::vector<int> Membres(const CDynamicBitSet& s) {
  std::vector<int> v;
  for (auto it = s.IteratorBegin(); !it.bFin(); it.Next()) v.push_back(it.nGetBit());
  return v;
}

TEST(CDynamicBitSet, ByteTables) {
  EXPECT_EQ(tabIndiceBit[0], 0);
  // Entry 1 gives 0 just as entry 0 does, so the result alone cannot tell "bit 0 set" from "no bit
  // set". 0x0C is 1100 in binary, whose lowest set bit is 2.
  EXPECT_EQ(tabIndiceBit[1], 0);
  EXPECT_EQ(tabIndiceBit[0x80], 7);
  EXPECT_EQ(tabIndiceBit[0x0C], 2);
  EXPECT_EQ(tabNumberOfOne[0], 0);
  EXPECT_EQ(tabNumberOfOne[0xFF], 8);
  EXPECT_EQ(tabNumberOfOne[0xA5], 4);
}

TEST(CDynamicBitSet, NewSetAndSingleBits) {
  CDynamicBitSet s;
  EXPECT_EQ(s.nGetSize(), 0u);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s[0], 0);
  // Reading outside the size, below or above, answers 0 and does not throw, unlike SetBit and
  // ClearBit, which refuse a negative index.
  EXPECT_EQ(s[-1], 0);
  s.SetBit(5);
  EXPECT_EQ(s.nGetSize(), 6u);
  EXPECT_EQ(s[5], 1);
  EXPECT_EQ(s[4], 0);
  EXPECT_EQ(s[6], 0);
  EXPECT_EQ(s[1000], 0);
  s.ClearBit(5);
  EXPECT_EQ(s[5], 0);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CDynamicBitSet, GrowthIntoTheHeapAndBack) {
  CDynamicBitSet s;
  s.SetBit(3);
  s.SetBit(95);
  EXPECT_EQ(s.nGetSize(), 96u);
  EXPECT_FALSE(Acces::bSurTas(s));
  // Bit 100 needs 101 bits, so (101 + 31) / 32 = 4 words, one more than the inline form holds; bit
  // 95 was the last that fitted.
  s.SetBit(100);
  EXPECT_EQ(s.nGetSize(), 101u);
  EXPECT_TRUE(Acces::bSurTas(s));
  EXPECT_EQ(Membres(s), (std::vector<int>{3, 95, 100}));
  for (int i = 0; i < 101; ++i) EXPECT_EQ(s[i], (i == 3 || i == 95 || i == 100) ? 1 : 0) << i;

  s.Resize(1000);  // heap to heap keeps the words, new ones are 0
  EXPECT_EQ(Membres(s), (std::vector<int>{3, 95, 100}));
  s.Resize(96);  // back inline: the first three words
  EXPECT_FALSE(Acces::bSurTas(s));
  EXPECT_EQ(s.nGetSize(), 96u);
  EXPECT_EQ(Membres(s), (std::vector<int>{3, 95}));
  s.Resize(50);  // bits beyond a smaller size are cleared
  EXPECT_EQ(Membres(s), (std::vector<int>{3}));
  // Growing again must not bring bit 95 back: the reduction to 50 has to clear it and the whole
  // third word, not just lower the size.
  s.Resize(96);
  EXPECT_EQ(s[95], 0);
  EXPECT_EQ(Acces::pdwMots(s)[2], 0u);
  s.Resize(0);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CDynamicBitSet, AGrowthWithinTheInlineWordsMovesTheSizeAloneAndShowsNoOlderBit) {
  // Each set is shrunk first, which leaves bits in none of its words past
  // its size; every operation then grows it: within its word, into the
  // next inline word, to the last inline bit, one bit past the inline
  // words (the heap), and from the heap.
  struct {
    const char* pszCas;
    std::initializer_list<int> tabAvant;
    // Each case reduces to 10 bits, so only bit 3 of tabAvant survives. In the second case 40 and
    // 63 are dropped, and setting bit 50 then brings bit 40 back inside the size, where it must
    // read 0.
    int nReduit;
    int nOperation;  // 0 SetBit, 1 ClearBit, 2 SetBitsInterval, 3 Union, 4 Union of two
    // Their meaning follows nOperation: the bit for 0 and 1, the first bit and the count for 2
    // (94, 2 sets 94 and 95), the other set's bit for 3, one bit per source for 4. Operations 0, 1
    // and 3 ignore nB.
    int nA, nB;
    unsigned int nTaille;
    std::vector<int> tabApres;
    bool bSurTas;
  } tab[] = {
      {"SetBit in its word", {3, 20, 31}, 10, 0, 12, 0, 13u, {3, 12}, false},
      {"SetBit into the next word", {3, 40, 63}, 10, 0, 50, 0, 51u, {3, 50}, false},
      {"SetBit on the last inline bit", {3, 70, 94}, 10, 0, 95, 0, 96u, {3, 95}, false},
      {"SetBit one past the inline bits", {3, 70, 95}, 10, 0, 96, 0, 97u, {3, 96}, true},
      {"SetBit from the heap", {3, 150, 200}, 10, 0, 120, 0, 121u, {3, 120}, true},
      {"ClearBit into the last word", {3, 70, 90}, 10, 1, 90, 0, 91u, {3}, false},
      {"SetBitsInterval to the last inline bit", {3, 60, 80}, 10, 2, 94, 2, 96u, {3, 94, 95}, false},
      {"SetBitsInterval past the inline bits", {3, 60, 95}, 10, 2, 95, 2, 97u, {3, 95, 96}, true},
      {"Union with a larger inline set", {3, 60, 80}, 10, 3, 70, 0, 71u, {3, 70}, false},
      {"Union of two inline sets", {3, 60, 80}, 10, 4, 40, 90, 91u, {40, 90}, false},
  };
  for (const auto& c : tab) {
    CDynamicBitSet s = Ensemble(c.tabAvant);
    s.Resize(c.nReduit);
    switch (c.nOperation) {
      case 0: s.SetBit(c.nA); break;
      // Clearing a bit past the end still grows the set: bit 90 on a set of size 10 gives size 91
      // and no new member.
      case 1: s.ClearBit(c.nA); break;
      case 2: s.SetBitsInterval(c.nA, c.nB); break;
      case 3: s.Union(Ensemble({c.nA})); break;
      // The two-source form replaces the content, so bit 3 is gone from the expected members {40,
      // 90}; the one-source form above keeps it.
      default: s.Union(Ensemble({c.nA}), Ensemble({c.nB})); break;
    }
    EXPECT_EQ(s.nGetSize(), c.nTaille) << c.pszCas;
    EXPECT_EQ(Membres(s), c.tabApres) << c.pszCas;
    EXPECT_EQ(s.nGetNbBit(), static_cast<int>(c.tabApres.size())) << c.pszCas;
    EXPECT_EQ(Acces::bSurTas(s), c.bSurTas) << c.pszCas;
    // Equal to the set made of its members at the same size, hash too.
    CDynamicBitSet t;
    // This set reaches the size in one step from empty and never held the dropped bits, so any
    // leftover in s would show as a difference.
    t.Resize(static_cast<int>(c.nTaille));
    for (int n : c.tabApres) t.SetBit(n);
    EXPECT_TRUE(s == t) << c.pszCas;
    EXPECT_EQ(s.dwGetHash(), t.dwGetHash()) << c.pszCas;
    if (!c.bSurTas) {
      // Starts at the first word past the size: 13 bits use one word, so words 1 and 2 must be 0;
      // 96 bits use all three and leave nothing to check.
      for (unsigned int w = (c.nTaille + 31) / 32; w < 3; ++w) EXPECT_EQ(Acces::pdwMots(s)[w], 0u) << c.pszCas << " word " << w;
    }
  }
}

TEST(CDynamicBitSet, GrowingOperations) {
  CDynamicBitSet s = Ensemble({1, 9}, 10);
  s.ClearBit(200);
  EXPECT_EQ(s.nGetSize(), 201u);
  EXPECT_EQ(Membres(s), (std::vector<int>{1, 9}));

  CDynamicBitSet t;
  // The arguments are a first bit and a count, not an end: 30 and 40 set bits 30 to 69, which
  // covers parts of three words.
  t.SetBitsInterval(30, 40);
  EXPECT_GE(t.nGetSize(), 70u);
  std::vector<int> attendus;
  for (int i = 30; i < 70; ++i) attendus.push_back(i);
  EXPECT_EQ(Membres(t), attendus);
  EXPECT_EQ(t.nGetNbBit(), 40);

  CDynamicBitSet u;
  u.SetBitsInterval(0, 300);
  EXPECT_EQ(u.nGetNbBit(), 300);
  // A count of 0 sets no bit but still raises the size to the start, 310.
  u.SetBitsInterval(310, 0);
  EXPECT_EQ(u.nGetSize(), 310u);
  EXPECT_EQ(u.nGetNbBit(), 300);
  // Clearing removes the members and keeps the size, so IsEmpty speaks of members and not of a
  // zero size.
  u.ClearAlBits();
  EXPECT_TRUE(u.IsEmpty());
  EXPECT_EQ(u.nGetSize(), 310u);
}

TEST(CDynamicBitSet, BadIndexesThrowAndLeaveTheSet) {
  CDynamicBitSet s = Ensemble({4});
  EXPECT_THROW(s.SetBit(-1), std::out_of_range);
  EXPECT_THROW(s.ClearBit(-7), std::out_of_range);
  // This bit would need a size of INT_MAX + 1, which an int cannot hold.
  EXPECT_THROW(s.SetBit(INT_MAX), std::out_of_range);
  EXPECT_THROW(s.SetBitsInterval(-1, 3), std::out_of_range);
  EXPECT_THROW(s.SetBitsInterval(3, -1), std::out_of_range);
  // Both arguments are valid alone; it is their sum that passes INT_MAX, so the range has to be
  // tested without overflowing.
  EXPECT_THROW(s.SetBitsInterval(INT_MAX - 2, 5), std::out_of_range);
  EXPECT_THROW(s.Resize(-1), std::out_of_range);
  // Checked once after all the failures: each call must throw before it touches the size or the
  // words.
  EXPECT_EQ(s.nGetSize(), 5u);
  EXPECT_EQ(Membres(s), (std::vector<int>{4}));
}

TEST(CDynamicBitSet, CopyAndMove) {
  const CDynamicBitSet tas = Ensemble({2, 150});
  const CDynamicBitSet petit = Ensemble({7, 40});
  CDynamicBitSet copie(tas);
  EXPECT_EQ(Membres(copie), (std::vector<int>{2, 150}));
  EXPECT_NE(Acces::pdwMots(copie), Acces::pdwMots(tas));
  copie = petit;  // heap to inline
  EXPECT_FALSE(Acces::bSurTas(copie));
  EXPECT_EQ(Membres(copie), (std::vector<int>{7, 40}));
  copie = tas;  // inline to heap
  EXPECT_EQ(Membres(copie), (std::vector<int>{2, 150}));
  const CDynamicBitSet& meme = copie;
  // Assigning a set to itself must keep its heap array; releasing the old words before copying
  // would leave nothing to read.
  copie = meme;
  EXPECT_EQ(Membres(copie), (std::vector<int>{2, 150}));

  CDynamicBitSet source(tas);
  const unsigned int* pMots = Acces::pdwMots(source);
  CDynamicBitSet cible(moveable(source));
  EXPECT_EQ(Acces::pdwMots(cible), pMots);  // the heap array changes owner
  EXPECT_EQ(source.nGetSize(), 0u);
  EXPECT_TRUE(source.IsEmpty());
  EXPECT_FALSE(Acces::bSurTas(source));

  CDynamicBitSet autre = Ensemble({1});
  autre = moveable(cible);
  EXPECT_EQ(Membres(autre), (std::vector<int>{2, 150}));
  EXPECT_EQ(cible.nGetSize(), 0u);
  CDynamicBitSet inline_(petit);
  // The target holds a heap array here and receives an inline set, so its storage form changes as
  // well; the source still ends at size 0.
  autre = std::move(inline_);
  EXPECT_EQ(Membres(autre), (std::vector<int>{7, 40}));
  EXPECT_EQ(inline_.nGetSize(), 0u);
  // Handing a set to itself is the exception to "the source is left empty": the members must stay.
  autre = moveable(autre);
  EXPECT_EQ(Membres(autre), (std::vector<int>{7, 40}));
}

TEST(CDynamicBitSet, ACopyABitOrAGrowthInLineLeavesTheSizeWordsAndStorageOfTheGeneralRoad) {
  // Sets of each size around the inline words' end (96 bits), their last
  // bit and their first set: each copied over each (the copy made too),
  // each resized to each size, and each given a bit at each of those
  // places. The size, the members,
  // the storage (the heap past 96 bits) and the inline words past the word
  // count (zero) as known.
  const int tabTailles[] = {0, 1, 31, 32, 33, 95, 96, 97, 200};
  // Sets the first and last bit, so the size comes out as exactly nTaille. At size 1 both are bit
  // 0, and at 0 the set stays new.
  const auto Fait = [](int nTaille) {
    CDynamicBitSet s;
    if (nTaille > 0) {
      s.SetBit(0);
      s.SetBit(nTaille - 1);
    }
    return s;
  };
  // Past 96 bits the words must be on the heap: 97 bits give (97 + 31) / 32 = 4 words. Below that,
  // unused inline words must be 0, or a later growth could reveal old bits.
  const auto VerifieMots = [](const CDynamicBitSet& s, const char* pszCas) {
    const unsigned int nMots = (s.nGetSize() + 31) / 32;
    EXPECT_EQ(Acces::bSurTas(s), nMots > 3) << pszCas << " " << s.nGetSize();
    if (!Acces::bSurTas(s))
      for (unsigned int i = nMots; i < 3; ++i) EXPECT_EQ(Acces::pdwMots(s)[i], 0u) << pszCas << " " << s.nGetSize();
  };
  for (const int nSource : tabTailles) {
    const CDynamicBitSet source = Fait(nSource);
    std::vector<int> tabAttendus;
    if (nSource > 0) tabAttendus.push_back(0);
    // The test is "> 1" because at size 1 the last bit is bit 0, already listed.
    if (nSource > 1) tabAttendus.push_back(nSource - 1);
    for (const int nCible : tabTailles) {
      CDynamicBitSet cible = Fait(nCible);
      // The nine sizes over the nine sizes cover inline and heap in both roles. The target takes
      // the source's size even when its own was larger.
      cible = source;
      EXPECT_EQ(cible.nGetSize(), static_cast<unsigned int>(nSource)) << nCible;
      EXPECT_EQ(Membres(cible), tabAttendus) << nSource << " over " << nCible;
      VerifieMots(cible, "copy");
    }
    const CDynamicBitSet copie(source);
    EXPECT_EQ(copie.nGetSize(), static_cast<unsigned int>(nSource));
    EXPECT_EQ(Membres(copie), tabAttendus);
    VerifieMots(copie, "copy made");
    for (const int nTaille : tabTailles) {
      CDynamicBitSet s = Fait(nSource);
      s.Resize(nTaille);
      std::vector<int> tab;
      for (const int b : tabAttendus)
        if (b < nTaille) tab.push_back(b);
      EXPECT_EQ(s.nGetSize(), static_cast<unsigned int>(nTaille)) << nSource << " to " << nTaille;
      EXPECT_EQ(Membres(s), tab) << nSource << " to " << nTaille;
      VerifieMots(s, "resize");
    }
    for (const int nBit : {0, 30, 31, 32, 94, 95, 96, 150}) {
      CDynamicBitSet s = Fait(nSource);
      s.SetBit(nBit);
      std::vector<int> tab = tabAttendus;
      // Some of these bits are already members, such as bit 30 in the set of size 31, and must not
      // be listed twice.
      if (std::find(tab.begin(), tab.end(), nBit) == tab.end()) tab.push_back(nBit);
      std::sort(tab.begin(), tab.end());
      // Setting a bit never reduces the size: bit 30 leaves 200 at 200, while bit 31 takes 31 to
      // 32.
      EXPECT_EQ(s.nGetSize(), static_cast<unsigned int>(std::max(nSource, nBit + 1))) << nSource << " bit " << nBit;
      EXPECT_EQ(Membres(s), tab) << nSource << " bit " << nBit;
      VerifieMots(s, "bit");
    }
  }
}

TEST(CDynamicBitSet, SetAlgebra) {
  struct Case {
    std::vector<int> a, b;
    // Sizes applied before the bits; 0 leaves the size to the highest bit. With 40 and 300, two
    // sets holding only 3 must still be equal.
    int nTailleA, nTailleB;
    std::vector<int> uni, inter, diff;
    // bSub asks whether a lies within b. Two empty sets are subsets of each other and yet do not
    // overlap, since overlapping needs a common member.
    bool bSub, bOverlap, bEgal;
  };
  const Case cases[] = {
      {{}, {}, 0, 0, {}, {}, {}, true, false, true},
      {{1}, {1, 2}, 0, 0, {1, 2}, {1}, {}, true, true, false},
      {{1, 100}, {1, 2}, 0, 0, {1, 2, 100}, {1}, {100}, false, true, false},
      {{3}, {3}, 40, 300, {3}, {3}, {}, true, true, true},
      {{0, 31, 32, 95}, {31, 96, 200}, 0, 0, {0, 31, 32, 95, 96, 200}, {31}, {0, 32, 95}, false, true, false},
      {{5, 37}, {6, 38}, 0, 0, {5, 6, 37, 38}, {}, {5, 37}, false, false, false},
      {{150, 151}, {2}, 400, 10, {2, 150, 151}, {}, {150, 151}, false, false, false},
  };
  for (const Case& c : cases) {
    CDynamicBitSet a, b;
    if (c.nTailleA != 0) a.Resize(c.nTailleA);
    if (c.nTailleB != 0) b.Resize(c.nTailleB);
    for (int n : c.a) a.SetBit(n);
    for (int n : c.b) b.SetBit(n);

    CDynamicBitSet u(a);
    u.Union(b);
    EXPECT_EQ(Membres(u), c.uni);
    // The target starts with a bit found in none of the cases, so a two-source union that merged
    // instead of replacing would show 499.
    CDynamicBitSet u2 = Ensemble({499});
    u2.Union(a, b);
    EXPECT_EQ(Membres(u2), c.uni);
    CDynamicBitSet u3(a);
    // The target is also read as a source, so its words must not be cleared or released before
    // they are used.
    u3.Union(u3, b);  // this set as a source
    EXPECT_EQ(Membres(u3), c.uni);

    CDynamicBitSet i(a);
    i.Intersection(b);
    EXPECT_EQ(Membres(i), c.inter);
    EXPECT_EQ(i.nGetSize(), a.nGetSize());
    CDynamicBitSet i2 = Ensemble({0, 498});
    i2.Intersection(a, b);
    EXPECT_EQ(Membres(i2), c.inter);
    CDynamicBitSet i3(b);
    i3.Intersection(a, i3);
    EXPECT_EQ(Membres(i3), c.inter);

    CDynamicBitSet d(a);
    d.Subtract(b);
    EXPECT_EQ(Membres(d), c.diff);
    EXPECT_EQ(d.nGetSize(), a.nGetSize());

    EXPECT_EQ(a.IsSubSet(b), c.bSub);
    EXPECT_EQ(a.IsOverlap(b), c.bOverlap);
    EXPECT_EQ(b.IsOverlap(a), c.bOverlap);
    EXPECT_EQ(a == b, c.bEgal);
    EXPECT_EQ(a != b, !c.bEgal);
    // Only equal sets must share a hash; unequal ones may collide, so nothing is asserted for
    // them.
    if (c.bEgal) {
      EXPECT_EQ(a.dwGetHash(), b.dwGetHash());
    }
  }
}

TEST(CDynamicBitSet, IntersectionOfTwoSizes) {
  CDynamicBitSet a = Ensemble({1, 5}, 10);
  CDynamicBitSet b = Ensemble({1, 5, 33, 150}, 200);
  CDynamicBitSet r;
  r.Intersection(a, b);
  // Only a lower bound on the size is asserted. The loop below holds either way, since a bit past
  // the size reads 0.
  EXPECT_GE(r.nGetSize(), 10u);
  EXPECT_EQ(Membres(r), (std::vector<int>{1, 5}));
  for (int n = 32; n < 200; ++n) EXPECT_EQ(r[n], 0);
}

TEST(CDynamicBitSet, CountsAndClassification) {
  // nSingle is -1 for an empty set and the lowest member when there are several: {5, 37} gives 5.
  // The class e must therefore be consulted to know whether that bit is the only one.
  struct Case { std::vector<int> bits; CDynamicBitSet::eNOONEMULTI e; int nSingle, nNb; };
  const Case cases[] = {
      {{}, CDynamicBitSet::eAucunBit, -1, 0},
      {{5}, CDynamicBitSet::eUnBit, 5, 1},
      {{37}, CDynamicBitSet::eUnBit, 37, 1},
      {{5, 37}, CDynamicBitSet::ePlusieursBits, 5, 2},
      {{40, 41}, CDynamicBitSet::ePlusieursBits, 40, 2},
      {{300}, CDynamicBitSet::eUnBit, 300, 1},
      {{0, 8, 16, 24, 31, 32, 255, 256}, CDynamicBitSet::ePlusieursBits, 0, 8},
  };
  for (const Case& c : cases) {
    CDynamicBitSet s;
    for (int n : c.bits) s.SetBit(n);
    EXPECT_EQ(s.eGetNoOneMulti(), c.e);
    EXPECT_EQ(s.nGetSingleBitIndice(), c.nSingle);
    EXPECT_EQ(s.nGetNbBit(), c.nNb);
    EXPECT_EQ(Membres(s), c.bits);
  }
}

TEST(CDynamicBitSet, HashKnownValues) {
  EXPECT_EQ(CDynamicBitSet().dwGetHash(), 5381u);
  EXPECT_EQ(Ensemble({}, 300).dwGetHash(), 5381u);
  // The hash starts at 5381 and takes h * 33 + word for each word from the lowest. Bit 0 makes
  // word 0 equal to 1, giving 177574; for bit 32 the zero word 0 still counts as a step. Zero
  // words after the last member do not, or sizes 40 and 300 would differ.
  EXPECT_EQ(Ensemble({0}).dwGetHash(), 5381u * 33 + 1);
  EXPECT_EQ(Ensemble({32}).dwGetHash(), (5381u * 33 + 0) * 33 + 1);
  EXPECT_EQ(Ensemble({3}, 40).dwGetHash(), Ensemble({3}, 300).dwGetHash());
  EXPECT_TRUE(Ensemble({3}, 40) == Ensemble({3}, 300));
}

TEST(CDynamicBitSet, IterationOverMembers) {
  const std::vector<std::vector<int>> cases = {
      {}, {0}, {31}, {32}, {0, 1, 2}, {31, 32, 63, 64, 95}, {95, 96, 127, 128, 1000}, {7, 300, 301, 511},
  };
  for (const std::vector<int>& bits : cases) {
    CDynamicBitSet s;
    for (int n : bits) s.SetBit(n);
    EXPECT_EQ(Membres(s), bits);
  }
  // A set bit at the last position ends the walk without reading further.
  CDynamicBitSet s = Ensemble({5, 9}, 10);
  auto it = s.IteratorBegin();
  EXPECT_EQ(it.nGetBit(), 5);
  it.Next();
  EXPECT_EQ(it.nGetBit(), 9);
  it.Next();
  EXPECT_TRUE(it.bFin());
  EXPECT_TRUE(CDynamicBitSet().IteratorBegin().bFin());
}

TEST(CDynamicBitSet, TextForm) {
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe(&alloc);
  struct Case { std::vector<int> bits; const wchar_t* texte; };
  const Case cases[] = {
      {{0, 2, 33}, L"0,2,33"}, {{}, L""}, {{7}, L"7"}, {{95, 96, 1000, 123456}, L"95,96,1000,123456"},
  };
  for (const Case& c : cases) {
    CDynamicBitSet s;
    for (int n : c.bits) s.SetBit(n);
    // The string starts with text so that the result is seen to replace it; for the empty set it
    // must become empty, not stay as it was.
    CXYString<wchar_t> str(L"ancien");
    EXPECT_EQ(s.ToString(str), STRMEM_OK);
    EXPECT_STREQ(str.pszGet(), c.texte);
    EXPECT_EQ(str.nGetLongueur(), static_cast<int>(std::wcslen(c.texte)));
  }
  CDynamicBitSet s = Ensemble({1, 2});
  CXYString<wchar_t> str(L"ancien");
  // Set only after the string has its text, so that the refusal falls on ToString itself. The call
  // then reports the error and leaves the string empty, with neither the old text nor a partial
  // list.
  alloc.nAccordees = 0;
  EXPECT_EQ(s.ToString(str), STRMEM_ERR_MEMOIRE);
  EXPECT_TRUE(str.bEstVide());
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// A reference of the set: its size and its members.
struct STReference {
  std::vector<bool> v;
  // Shrinking forgets the bits cut off and growing adds false ones, the behaviour expected of
  // Resize.
  void Taille(std::size_t n) { v.resize(n, false); }
  void Pose(std::size_t n) {
    // Grows to n + 1 at least and never shrinks, as SetBit does.
    if (v.size() < n + 1) v.resize(n + 1, false);
    v[n] = true;
  }
  std::vector<int> Membres() const {
    std::vector<int> r;
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i]) r.push_back(static_cast<int>(i));
    return r;
  }
};

// Random operations on sets whose sizes cross the word boundaries and the
// inline/heap boundary (96 bits), against a reference: members, counts,
// equality and the algebra agree after every step, shrinking included.
TEST(CDynamicBitSet, OperationsAuxFrontieresContreUneReference) {
  const int tabTailles[] = {0, 1, 31, 32, 33, 63, 64, 65, 95, 96, 97, 127, 128, 129, 200};
  // A fixed seed makes each run repeat the same operations, so the round and step printed on a
  // failure can be found again.
  unsigned int nGraine = 12345;
  const auto hasard = [&nGraine](unsigned int n) {
    nGraine = nGraine * 1103515245u + 12345u;
    // The low eight bits are dropped because in a generator modulo a power of two they repeat with
    // short periods. The result lies in 0 to n - 1, so n must not be 0.
    return (nGraine >> 8) % n;
  };
  for (int nTour = 0; nTour < 400; ++nTour) {
    CDynamicBitSet a, b;
    STReference ra, rb;
    for (int k = 0; k < 12; ++k) {
      // The same value serves as a size, a bit index or an interval length, depending on the
      // operation drawn.
      const int n = tabTailles[hasard(15)];
      switch (hasard(6)) {
        case 0:
          a.Resize(n);
          ra.Taille(static_cast<std::size_t>(n));
          break;
        case 1:
          a.SetBit(n);
          ra.Pose(static_cast<std::size_t>(n));
          break;
        case 2:
          b.SetBit(n);
          rb.Pose(static_cast<std::size_t>(n));
          break;
        case 3:
          b.Resize(n);
          rb.Taille(static_cast<std::size_t>(n));
          break;
        case 4: {
          const int nDebut = static_cast<int>(hasard(100));
          a.SetBitsInterval(nDebut, n);
          for (int i = 0; i < n; ++i) ra.Pose(static_cast<std::size_t>(nDebut + i));
          // Matters when n is 0: the loop then sets nothing, but the set still grows to nDebut, so
          // the model has to follow.
          if (ra.v.size() < static_cast<std::size_t>(nDebut + n)) ra.Taille(static_cast<std::size_t>(nDebut + n));
          break;
        }
        default:
          // Clears only inside the size, because clearing beyond it would grow the set and the
          // model's write would fall outside its vector.
          if (n < static_cast<int>(ra.v.size())) {
            a.ClearBit(n);
            ra.v[static_cast<std::size_t>(n)] = false;
          }
          break;
      }
      ASSERT_EQ(a.nGetSize(), ra.v.size());
      ASSERT_EQ(Membres(a), ra.Membres()) << nTour << " " << k;
      ASSERT_EQ(a.nGetNbBit(), static_cast<int>(ra.Membres().size()));
      ASSERT_EQ(a.IsEmpty(), ra.Membres().empty());
      ASSERT_EQ(Membres(b), rb.Membres());
      // Equality and hash ignore the sizes.
      ASSERT_EQ(a == b, ra.Membres() == rb.Membres());
      if (a == b) ASSERT_EQ(a.dwGetHash(), b.dwGetHash());
      std::vector<int> vUnion, vInter, vDiff;
      const std::vector<int> ma = ra.Membres(), mb = rb.Membres();
      for (int x : ma) {
        // Splitting a's members by presence in b yields the intersection and the difference, both
        // already ascending; the union appends b's extra members and so needs the sort.
        if (std::find(mb.begin(), mb.end(), x) != mb.end()) vInter.push_back(x);
        else vDiff.push_back(x);
      }
      vUnion = ma;
      for (int x : mb)
        if (std::find(ma.begin(), ma.end(), x) == ma.end()) vUnion.push_back(x);
      std::sort(vUnion.begin(), vUnion.end());
      CDynamicBitSet u;
      u.Union(a, b);
      ASSERT_EQ(Membres(u), vUnion);
      CDynamicBitSet i2 = a;
      i2.Intersection(b);
      ASSERT_EQ(Membres(i2), vInter);
      CDynamicBitSet i3;
      // Bit 150 is never drawn for b, so it can never belong to the intersection: if it is still
      // there afterwards, the old content was not replaced.
      i3.SetBit(150);
      i3.Intersection(a, b);
      ASSERT_EQ(Membres(i3), vInter);
      CDynamicBitSet d = a;
      d.Subtract(b);
      ASSERT_EQ(Membres(d), vDiff);
      // Both answers follow from the lists: a lies within b exactly when the difference is empty,
      // and they overlap exactly when the intersection is not.
      ASSERT_EQ(a.IsSubSet(b), vDiff.empty());
      ASSERT_EQ(a.IsOverlap(b), !vInter.empty());
    }
  }
}

}  // namespace
}  // namespace vj
