// The plain (non-throwing) forms of the table of buffers: the growth rule,
// growth to a target, extension, compaction, and what an exhausted heap
// leaves behind.
#include "util/containers/CTTableau.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "tests/support/EchecAllocation.h"

namespace vj {
namespace {

using test::CEchecAllocation;

template <class T>
std::vector<T> Contenu(const CTTableau<T>& t) {
  return std::vector<T>(t.pGetData(), t.pGetData() + t.nGetNbElement());
}

struct Gros {
  char b[257];
};

// The capacity one growth gives, for arrays of 4-byte and 257-byte items.
TEST(CTableauDeBufferSansException, OneGrowthByStepAndSize) {
  struct Case {
    int nPas;
    int nCapacite;
    int nAttendue4;
    int nAttendue257;
  };
  const Case cases[] = {
      {1, 100, 101, 101},  // at 100 a step of 1 is still 1
      {1, 101, 121, 102},  // past 100 it is 20 for small items only
      {1, 0, 1, 1},
      {10, 101, 111, 111},  // other steps are kept
      {0, 5, 6, 6},         // a step below 1 adds one slot
  };
  for (const Case& c : cases) {
    CTTableau<u32> petit(c.nPas, 0);
    CTTableau<Gros> gros(c.nPas, 0);
    ASSERT_TRUE(petit.AlloueMemoire(c.nCapacite));
    ASSERT_TRUE(gros.AlloueMemoire(c.nCapacite));
    ASSERT_EQ(petit.nGetNbAlloue(), c.nCapacite);
    EXPECT_TRUE(petit.Agrandir());
    EXPECT_TRUE(gros.Agrandir());
    EXPECT_EQ(petit.nGetNbAlloue(), c.nAttendue4) << c.nPas << " " << c.nCapacite;
    EXPECT_EQ(gros.nGetNbAlloue(), c.nAttendue257) << c.nPas << " " << c.nCapacite;
    EXPECT_EQ(petit.nGetPas(), c.nPas);
  }
}

TEST(CTableauDeBufferSansException, GrowthToATarget) {
  CTTableau<int> t(10, 0);
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(t.Ajoute(i));
  ASSERT_EQ(t.nGetNbAlloue(), 10);
  EXPECT_TRUE(t.AgranditMemoire(0));
  EXPECT_TRUE(t.AgranditMemoire(2));
  EXPECT_EQ(t.nGetNbAlloue(), 10);
  EXPECT_TRUE(t.AgranditMemoire(5));  // 3 missing, raised to one step
  EXPECT_EQ(t.nGetNbAlloue(), 20);
  EXPECT_TRUE(t.AlloueMemoire(20));
  EXPECT_TRUE(t.AlloueMemoire(3));
  EXPECT_EQ(t.nGetNbAlloue(), 20);
  EXPECT_TRUE(t.AgranditMemoire(25));  // 13 missing: two steps
  EXPECT_EQ(t.nGetNbAlloue(), 40);
  EXPECT_EQ(t.nGetPas(), 10);

  // Through the growth operation, so the step rule applies to one slot.
  CTTableau<int> u(1, 0);
  ASSERT_TRUE(u.AlloueMemoire(101));
  EXPECT_TRUE(u.AlloueMemoire(102));
  EXPECT_EQ(u.nGetNbAlloue(), 121);
}

TEST(CTableauDeBufferSansException, Extension) {
  CTTableau<int> t(3, 0);
  EXPECT_TRUE(t.Etend(5, 42, -1));
  EXPECT_EQ(Contenu(t), (std::vector<int>{-1, -1, -1, -1, -1, 42}));
  EXPECT_EQ(t.nGetNbAlloue(), 8);  // index + step

  CTTableau<int> u(3, 0);
  for (int i = 0; i < 4; ++i) u.Ajoute(i);
  const void* stockage = u.pGetData();
  EXPECT_TRUE(u.Etend(2, 9, -1));  // inside: only overwrites
  EXPECT_EQ(Contenu(u), (std::vector<int>{0, 1, 9, 3}));
  EXPECT_EQ(u.pGetData(), stockage);
  EXPECT_TRUE(u.Etend(4, 7, -1));  // at the count: appends
  EXPECT_EQ(Contenu(u), (std::vector<int>{0, 1, 9, 3, 7}));
}

TEST(CTableauDeBufferSansException, RemovalCompactsPastTheThreshold) {
  CTTableau<int> t(100, 30);
  for (int i = 0; i < 100; ++i) t.Ajoute(i);
  const void* stockage = t.pGetData();
  t.SupprimeCompacte(99);  // the last: nothing moves
  EXPECT_EQ(t.nGetNbElement(), 99);
  EXPECT_EQ(t[98], 98);
  EXPECT_EQ(t.pGetData(), stockage);
  while (t.nGetNbElement() > 70) t.SupprimeCompacte(0);
  EXPECT_EQ(t.nGetNbAlloue(), 100);  // 30 free slots are tolerated
  t.SupprimeCompacte(0);
  EXPECT_EQ(t.nGetNbElement(), 69);
  EXPECT_EQ(t.nGetNbAlloue(), 69);
  EXPECT_EQ(t[0], 30);

  CTTableau<int> vide(4, 0);
  vide.Ajoute(1);
  vide.SupprimeCompacte(0);
  EXPECT_EQ(vide.Compacter(), 0);
  EXPECT_EQ(vide.pGetData(), nullptr);
  EXPECT_EQ(vide.nGetNbAlloue(), 0);
}

TEST(CTableauDeBufferSansException, InitialiseReplacesTheStorage) {
  CTTableau<long> t(4, 0);
  t.Ajoute(7);
  t.Ajoute(8);
  EXPECT_TRUE(t.Initialise(t[1], 3));  // an item of the array itself
  EXPECT_EQ(Contenu(t), (std::vector<long>{8, 8, 8}));
  EXPECT_EQ(t.nGetNbAlloue(), 3);
  EXPECT_TRUE(t.Initialise(5L, 0));
  EXPECT_EQ(t.nGetNbElement(), 0);
  EXPECT_EQ(t.pGetData(), nullptr);
}

// An exhausted heap: the plain forms answer false and keep every item, the
// storage and the capacity; the x forms throw and keep them as well.
TEST(CTableauDeBufferSansException, RefusedGrowthKeepsTheArray) {
  CTTableau<int> t(2, 0);
  t.Ajoute(1);
  t.Ajoute(2);
  const void* stockage = t.pGetData();
  {
    CEchecAllocation echec(0);
    EXPECT_FALSE(t.Ajoute(3));
    EXPECT_FALSE(t.Insere(3, 0));
    EXPECT_FALSE(t.Etend(6, 3, 0));
    EXPECT_FALSE(t.Agrandir());
    EXPECT_FALSE(t.AlloueMemoire(10));
    EXPECT_FALSE(t.AgranditMemoire(1));
    EXPECT_FALSE(t.Initialise(9, 4));
    EXPECT_THROW(t.xAjoute(3), std::bad_alloc);
    EXPECT_THROW(t.xEtend(6, 3, 0), std::bad_alloc);
  }
  EXPECT_EQ(Contenu(t), (std::vector<int>{1, 2}));
  EXPECT_EQ(t.pGetData(), stockage);
  EXPECT_EQ(t.nGetNbAlloue(), 2);
  EXPECT_EQ(t.nGetPas(), 2);
  EXPECT_TRUE(t.Ajoute(3));  // usable again once memory comes back
  EXPECT_EQ(Contenu(t), (std::vector<int>{1, 2, 3}));

  CTTableau<int> vide(2, 0);
  {
    CEchecAllocation echec(0);
    EXPECT_FALSE(vide.Ajoute(1));
  }
  EXPECT_EQ(vide.nGetNbElement(), 0);
  EXPECT_EQ(vide.pGetData(), nullptr);
}

// The inline append's growth at each edge of the rule (the first slot, the
// last growth by one, the first by twenty, the last by the step, the first
// by half again), refused once the array is full there: both forms fail
// with the array as it was, then the same appends go on through the next
// growths to the capacities the rule gives, every item in place.
TEST(CTableauDeBufferSansException, InlineAppendRefusedAtEachEdgeOfTheGrowthRule) {
  struct Cas {
    int nPas;
    int nBord;     // capacity (and count) where the growth is refused
    int nSuivante;  // the capacity the growth then gives
  };
  const Cas cases[] = {
      {1, 0, 1},      {1, 100, 101},  {1, 101, 121}, {1, 241, 261}, {1, 261, 391},
      {64, 0, 64},    {64, 192, 256}, {64, 256, 384}, {3, 255, 258}, {3, 258, 387},
  };
  for (const Cas& c : cases) {
    CTTableau<int> t(c.nPas, 0);
    std::vector<int> v;
    int i = 0;
    auto Ajoute = [&] {
      if (i % 2 == 0) {
        t.xAjoute(i);
      } else {
        ASSERT_TRUE(t.Ajoute(i));
      }
      v.push_back(i);
      ++i;
    };
    while (t.nGetNbElement() < c.nBord) {
      Ajoute();
      ASSERT_LE(t.nGetNbAlloue(), c.nBord) << c.nPas << " " << c.nBord;
    }
    ASSERT_EQ(t.nGetNbAlloue(), c.nBord) << c.nPas;
    const void* stockage = t.pGetData();
    {
      CEchecAllocation echec(0);
      EXPECT_FALSE(t.Ajoute(-1));
      EXPECT_THROW(t.xAjoute(-2), std::bad_alloc);
    }
    EXPECT_EQ(t.nGetNbElement(), c.nBord);
    EXPECT_EQ(t.nGetNbAlloue(), c.nBord);
    EXPECT_EQ(t.pGetData(), stockage);
    Ajoute();
    EXPECT_EQ(t.nGetNbAlloue(), c.nSuivante) << c.nPas << " " << c.nBord;
    while (t.nGetNbElement() < c.nSuivante + 1) Ajoute();
    EXPECT_GT(t.nGetNbAlloue(), c.nSuivante);
    EXPECT_EQ(Contenu(t), v) << c.nPas << " " << c.nBord;
  }
}

// A large item taken from the array itself is copied aside on the heap: when
// that copy is refused nothing changes either.
TEST(CTableauDeBufferSansException, RefusedCopyOfALargeItem) {
  struct Bloc {
    char b[300];
  };
  CTTableau<Bloc> t(1, 0);
  Bloc b{};
  b.b[0] = 'x';
  ASSERT_TRUE(t.Ajoute(b));
  {
    CEchecAllocation echec(0);
    EXPECT_FALSE(t.Ajoute(t[0]));
  }
  EXPECT_EQ(t.nGetNbElement(), 1);
  EXPECT_TRUE(t.Ajoute(t[0]));
  EXPECT_EQ(t[1].b[0], 'x');
}

TEST(CTableauDeBufferSansException, CapacityBeyondIntRangeIsRefused) {
  CTTableau<char> t(10, 0);
  EXPECT_FALSE(t.Etend(INT_MAX - 1, 'a', 'b'));
  EXPECT_FALSE(t.AgranditMemoire(INT_MAX));
  EXPECT_EQ(t.nGetNbElement(), 0);
  EXPECT_EQ(t.pGetData(), nullptr);
}

}  // namespace
}  // namespace vj
