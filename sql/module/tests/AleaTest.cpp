// The library's random generator: its seeding from the C library's
// generator, its lags, and threads that draw at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "sql/module/Alea.h"

namespace vj {

namespace {

// The generator seeded from srand(nGraine), its indices as at load.
void AleaDepart(unsigned int nGraine) {
  std::srand(nGraine);
  nInitRand();
  // The indices are shared by all the tests, so they are put back here; otherwise the draws of an
  // earlier test would shift the sequence.
  alea_ptMM = 55;
  alea_pt24MM = 31;
  alea_pt55MM = 0;
}

TEST(SQLRand, EachSlotIsTwoDrawsOfTheCLibrary) {
  std::srand(42);
  std::vector<u32> tabAttendu;
  for (int i = 0; i < kALEA_NB_CASES; ++i) {
    // Two statements fix which draw is the low part; within one expression the order of the two
    // calls would be unspecified.
    const u32 a = static_cast<u32>(std::rand());
    const u32 b = static_cast<u32>(std::rand());
    tabAttendu.push_back(a + (b << 16));
  }
  std::srand(42);
  EXPECT_EQ(nInitRand(), 1);
  EXPECT_TRUE(std::equal(tabAttendu.begin(), tabAttendu.end(), alea_tabMM));
}

TEST(SQLRand, TheFirstDrawAddsSlotsZeroAndThirtyOneIntoSlotFiftyFive) {
  AleaDepart(7);
  const u32 nAttendu = alea_tabMM[0] + alea_tabMM[31];
  EXPECT_EQ(alea_AdditiveLagged(), nAttendu);
  EXPECT_EQ(alea_tabMM[55], nAttendu);
  EXPECT_EQ(alea_ptMM, 56);
  EXPECT_EQ(alea_pt24MM, 32);
  EXPECT_EQ(alea_pt55MM, 1);
  // Further on every value is x(n-55) + x(n-24), the ring wrapping at 64.
  std::vector<u32> x(alea_tabMM, alea_tabMM + 55);
  x.push_back(nAttendu);
  // x[55] is the draw made above, so n = 56 checks x[1] + x[32].
  for (int n = 56; n < 400; ++n) {
    x.push_back(alea_AdditiveLagged());
    ASSERT_EQ(x[n], x[n - 55] + x[n - 24]) << n;
  }
  // The write index started at 55 and 345 draws were made: 400 % 64 is 16.
  EXPECT_EQ(alea_ptMM, 400 % 64);
}

TEST(SQLRand, SeedingNeverLeavesSlotsAllOddOrAllEven) {
  // If every slot were even, every later draw would be even too, since sums of even numbers stay
  // even even when they wrap.
  for (unsigned int nGraine = 0; nGraine < 200; ++nGraine) {
    std::srand(nGraine);
    nInitRand();
    const bool bImpair = std::any_of(std::begin(alea_tabMM), std::end(alea_tabMM), [](u32 n) { return n & 1u; });
    const bool bPair = std::any_of(std::begin(alea_tabMM), std::end(alea_tabMM), [](u32 n) { return !(n & 1u); });
    ASSERT_TRUE(bImpair && bPair) << nGraine;
  }
}

TEST(SQLRand, TwoThreadsDrawTheValuesOfOneSequence) {
  constexpr int kTIRAGES = 100000;
  AleaDepart(11);
  std::vector<u32> tabSeul;
  for (int i = 0; i < 2 * kTIRAGES; ++i) tabSeul.push_back(alea_AdditiveLagged());
  // The same seed and indices again, so the threads share out exactly the values drawn alone
  // above.
  AleaDepart(11);
  std::vector<u32> tab1;
  std::vector<u32> tab2;
  std::thread t1([&] {
    for (int i = 0; i < kTIRAGES; ++i) tab1.push_back(alea_AdditiveLagged());
  });
  std::thread t2([&] {
    for (int i = 0; i < kTIRAGES; ++i) tab2.push_back(alea_AdditiveLagged());
  });
  t1.join();
  t2.join();
  tab1.insert(tab1.end(), tab2.begin(), tab2.end());
  // Which thread gets which value depends on scheduling, so only the sorted values can be
  // compared; a value lost or drawn twice would still show.
  std::sort(tab1.begin(), tab1.end());
  std::sort(tabSeul.begin(), tabSeul.end());
  EXPECT_EQ(tab1, tabSeul);
}

}  // namespace

}  // namespace vj
