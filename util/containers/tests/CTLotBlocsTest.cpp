// Blocks handed out by lots: one after the other within a thread's lot,
// given back by any thread, a lot back to the heap once every block of it
// was handed out and given back, a thread's partly handed out lot counted
// off at the thread's end. Each test uses a size of its own (its own lots).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "util/containers/CTLotBlocs.h"

namespace vj {

namespace {

// A fresh lot for the calling thread: the blocks its current lot has left,
// handed out and kept in tab.
template <class TLot>
void VideLotCourant(std::vector<void*>& tab) {
  for (int n = TLot::nGetADonnerThread(); n > 0; --n) tab.push_back(TLot::Allocate());
}

}  // namespace

TEST(CTLotBlocs, ALotsBlocksFollowEachOtherAlignedAndTheLotGoesBackWithItsLastBlock) {
  using CLot = CTLotBlocs<40, 4>;
  static_assert(CLot::kPAS == 16 + 48);
  std::vector<void*> tabAvant;
  VideLotCourant<CLot>(tabAvant);
  const int nLots = CLot::nGetNbLotsVivants();
  std::vector<void*> tab;
  for (int i = 0; i < 4; ++i) tab.push_back(CLot::Allocate());
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots + 1);
  EXPECT_EQ(CLot::nGetADonnerThread(), 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(tab[i]) % 16, 0u);
    if (i > 0) EXPECT_EQ(static_cast<unsigned char*>(tab[i]) - static_cast<unsigned char*>(tab[i - 1]), 64);
    std::memset(tab[i], 0xA5 + i, 40);
  }
  // Each block kept its bytes: none overlaps another or the lot's own words.
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 40; ++k) ASSERT_EQ(static_cast<unsigned char*>(tab[i])[k], 0xA5 + i);
  }
  // Given back in any order: the lot stays while one block lives.
  CLot::Free(tab[2]);
  CLot::Free(tab[0]);
  CLot::Free(tab[3]);
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots + 1);
  CLot::Free(tab[1]);
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots);
  // The next block comes from a new lot.
  void* p = CLot::Allocate();
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots + 1);
  EXPECT_EQ(CLot::nGetADonnerThread(), 3);
  CLot::Free(p);
  CLot::Free(nullptr);
  for (void* pAvant : tabAvant) CLot::Free(pAvant);
}

TEST(CTLotBlocs, BlocksGivenBackByOtherThreadsFreeTheirLotOnceAllCameBack) {
  using CLot = CTLotBlocs<100, 3>;
  std::vector<void*> tabAvant;
  VideLotCourant<CLot>(tabAvant);
  const int nLots = CLot::nGetNbLotsVivants();
  // Two whole lots and one block of a third; every block is distinct.
  std::vector<void*> tab;
  for (int i = 0; i < 7; ++i) tab.push_back(CLot::Allocate());
  EXPECT_EQ(std::set<void*>(tab.begin(), tab.end()).size(), 7u);
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots + 3);
  // Two threads give back the two whole lots' blocks at once.
  std::thread t1([&] {
    for (int i = 0; i < 6; i += 2) CLot::Free(tab[static_cast<std::size_t>(i)]);
  });
  std::thread t2([&] {
    for (int i = 1; i < 6; i += 2) CLot::Free(tab[static_cast<std::size_t>(i)]);
  });
  t1.join();
  t2.join();
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots + 1);
  // The third lot is this thread's current one: its block given back, it
  // stays for the two blocks it has not handed out.
  CLot::Free(tab[6]);
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots + 1);
  EXPECT_EQ(CLot::nGetADonnerThread(), 2);
  for (void* pAvant : tabAvant) CLot::Free(pAvant);
}

TEST(CTLotBlocs, AThreadsPartLotGoesBackAtItsEndOrWithTheLastOfItsBlocksAfter) {
  using CLot = CTLotBlocs<24, 5>;
  const int nLots = CLot::nGetNbLotsVivants();
  // Every block given back before the thread ends: the lot goes at its end.
  std::thread t1([&] {
    void* a = CLot::Allocate();
    void* b = CLot::Allocate();
    CLot::Free(a);
    CLot::Free(b);
    EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots + 1);
  });
  t1.join();
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots);
  // A block still alive at the thread's end: the lot goes with it after.
  void* pReste = nullptr;
  std::thread t2([&] {
    pReste = CLot::Allocate();
    CLot::Free(CLot::Allocate());
  });
  t2.join();
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots + 1);
  CLot::Free(pReste);
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots);
  // A thread that handed out its whole lot leaves nothing to count off.
  std::thread t3([&] {
    std::vector<void*> tab;
    for (int i = 0; i < 5; ++i) tab.push_back(CLot::Allocate());
    EXPECT_EQ(CLot::nGetADonnerThread(), 0);
    for (void* p : tab) CLot::Free(p);
    EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots);
  });
  t3.join();
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots);
}

}  // namespace vj
