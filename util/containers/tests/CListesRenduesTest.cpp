/*
 * Checks a keeper of emptied vectors' storage: Rend takes the buffers of a set of lists,
 * destroying their elements, and Prend hands them to later lists, which then fill without
 * allocating. Buffer addresses and capacities recorded before Rend show whether the same memory
 * comes back. The template's first two arguments bound the sets kept and the capacity accepted for
 * a list.
 */
#include "util/containers/CListesRendues.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vj {
namespace {

// Elements that count themselves alive.
struct STCompteLR {
  // Shared by all instances, so tests compare it with a value read beforehand rather than with
  // zero.
  static inline int ms_nVivants = 0;
  std::string s;
  explicit STCompteLR(std::string t) : s(std::move(t)) { ++ms_nVivants; }
  STCompteLR(const STCompteLR& o) : s(o.s) { ++ms_nVivants; }
  // A moved-from element still runs its destructor, so a move must count one more, or the total
  // would drift when a vector grows.
  STCompteLR(STCompteLR&& o) noexcept : s(std::move(o.s)) { ++ms_nVivants; }
  STCompteLR& operator=(const STCompteLR&) = default;
  STCompteLR& operator=(STCompteLR&&) = default;
  ~STCompteLR() { --ms_nVivants; }
};

using CListesTest = CListesRendues<2, 8, int, STCompteLR>;

TEST(CListesRendues, ARoomGivenBackServesTheNextListsEmptyTheElementsDestroyed) {
  CListesTest cl;
  std::vector<int> a{1, 2, 3};
  std::vector<STCompteLR> b;
  b.emplace_back("x");
  b.emplace_back("y");
  const int* pA = a.data();
  const STCompteLR* pB = b.data();
  const std::size_t nA = a.capacity(), nB = b.capacity();
  // Read once both vectors are filled, so elements moved during growth are already settled.
  const int nVivants = STCompteLR::ms_nVivants;
  cl.Rend(a, b);
  EXPECT_EQ(STCompteLR::ms_nVivants, nVivants - 2);
  EXPECT_EQ(cl.nGetGardees(), 1u);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.capacity(), 0u);
  EXPECT_EQ(b.capacity(), 0u);
  std::vector<int> a2;
  std::vector<STCompteLR> b2;
  cl.Prend(a2, b2);
  EXPECT_EQ(cl.nGetGardees(), 0u);
  EXPECT_TRUE(a2.empty());
  EXPECT_TRUE(b2.empty());
  EXPECT_EQ(a2.data(), pA);
  EXPECT_EQ(b2.data(), pB);
  EXPECT_EQ(a2.capacity(), nA);
  EXPECT_EQ(b2.capacity(), nB);
  a2.push_back(7);
  // One element fits in the recovered capacity of at least 3, so the address must not change.
  EXPECT_EQ(a2.data(), pA);  // no new block: the room serves
  // Nothing kept: the lists keep what they have.
  std::vector<int> a3;
  std::vector<STCompteLR> b3;
  cl.Prend(a3, b3);
  EXPECT_EQ(a3.capacity(), 0u);
  EXPECT_EQ(b3.capacity(), 0u);
}

TEST(CListesRendues, AtMostItsSetsAreKeptTheLastGivenTakenFirst) {
  CListesTest cl;
  std::vector<int> tab[3];
  const int* p[3];
  for (int i = 0; i < 3; ++i) {
    // Sizes 1, 2 and 3 all stay under the capacity limit of 8, so the bound on sets alone decides
    // what is kept.
    tab[i].assign(static_cast<std::size_t>(i + 1), i);
    p[i] = tab[i].data();
  }
  // These lists never allocate; a set still counts as kept for the room of its other list.
  std::vector<STCompteLR> b[3];
  for (int i = 0; i < 3; ++i) cl.Rend(tab[i], b[i]);
  EXPECT_EQ(cl.nGetGardees(), 2u);
  EXPECT_EQ(tab[2].data(), p[2]);  // the third set past the two kept: its room stays its own
  EXPECT_EQ(tab[2].size(), 3u);  // left as it was, for its owner's end
  std::vector<int> c[2];
  std::vector<STCompteLR> d[2];
  // Sets 0 and 1 were kept, so the first Prend gives back p[1] and the second p[0].
  cl.Prend(c[0], d[0]);
  cl.Prend(c[1], d[1]);
  EXPECT_EQ(c[0].data(), p[1]);
  EXPECT_EQ(c[1].data(), p[0]);
}

TEST(CListesRendues, ARoomAboveItsCapacityGoesBackToTheHeap) {
  CListesTest cl;
  std::vector<int> a(9, 1);  // capacity 9 > 8
  std::vector<STCompteLR> b;
  b.reserve(4);
  const STCompteLR* pB = b.data();
  cl.Rend(a, b);
  // The limit applies list by list: the set is kept for b's room although a's was refused.
  EXPECT_EQ(cl.nGetGardees(), 1u);
  EXPECT_TRUE(a.empty());
  EXPECT_GE(a.capacity(), 9u);  // kept by the list, freed with it
  std::vector<int> a2;
  std::vector<STCompteLR> b2;
  cl.Prend(a2, b2);
  EXPECT_EQ(a2.capacity(), 0u);
  EXPECT_EQ(b2.data(), pB);
}

TEST(CListesRendues, EachThreadKeepsItsOwnRooms) {
  // The instance is thread_local, so the lambda below, which names it without capturing it,
  // reaches the new thread's own empty one.
  static thread_local CListesRendues<2, 8, int> tl_cl;
  std::vector<int> a{1, 2};
  const int* pA = a.data();
  tl_cl.Rend(a);
  std::size_t nAutre = 99, nCapaciteAutre = 99;
  std::thread th([&] {
    std::vector<int> b;
    tl_cl.Prend(b);
    nCapaciteAutre = b.capacity();
    nAutre = tl_cl.nGetGardees();
  });
  th.join();
  EXPECT_EQ(nCapaciteAutre, 0u);
  EXPECT_EQ(nAutre, 0u);
  std::vector<int> c;
  // The other thread's Prend took nothing from here, so this thread still finds the buffer it
  // gave.
  tl_cl.Prend(c);
  EXPECT_EQ(c.data(), pA);
}

}  // namespace
}  // namespace vj
