// Blocks handed out by lots: one after the other within a thread's lot,
// given back by any thread, a lot done with once every block of it was
// handed out and given back (kept in the reserve up to its bound, else
// back to the heap), a thread's partly handed out lot counted off at the
// thread's end. Each test uses a size of its own (its own lots).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "util/containers/CTLotBlocs.h"

#if defined(VJ_LOT_BLOCS_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace vj {

namespace {

// A fresh lot for the calling thread: the blocks its current lot has left,
// handed out and kept in tab.
template <class TLot>
void VideLotCourant(std::vector<void*>& tab) {
  for (int n = TLot::nGetADonnerThread(); n > 0; --n) tab.push_back(TLot::Allocate());
}

// A whole lot of the calling thread's (its current lot emptied first into
// tabAvant): its nParLot blocks, the first one first.
template <class TLot, int nParLot>
std::vector<void*> LotEntier(std::vector<void*>& tabAvant) {
  VideLotCourant<TLot>(tabAvant);
  std::vector<void*> tab;
  for (int i = 0; i < nParLot; ++i) tab.push_back(TLot::Allocate());
  return tab;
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

TEST(CTLotBlocs, ALotDoneWithIsTakenAgainFromTheReserveByAnyThreadUpToItsBound) {
  // Room for three lots of two 40-byte blocks (2 x 64 + 16 bytes each).
  using CLot = CTLotBlocs<40, 2, 3 * (16 + 2 * 64)>;
  static_assert(CLot::kTAILLE_LOT == 144 && CLot::kNB_RESERVE_MAX == 3);
  std::vector<void*> tabAvant;
  VideLotCourant<CLot>(tabAvant);
  CLot::s_VideReserve();
  const int nLots = CLot::nGetNbLotsVivants();
  // Five whole lots, given back by two other threads at once: three kept,
  // two back to the heap; none counted in use.
  std::vector<void*> tab;
  std::set<void*> tabPremiers;
  for (int k = 0; k < 5; ++k) {
    std::vector<void*> tabLot = LotEntier<CLot, 2>(tabAvant);
    tabPremiers.insert(tabLot[0]);
    tab.insert(tab.end(), tabLot.begin(), tabLot.end());
  }
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots + 5);
  std::thread t1([&] {
    for (std::size_t i = 0; i < tab.size(); i += 2) CLot::Free(tab[i]);
  });
  std::thread t2([&] {
    for (std::size_t i = 1; i < tab.size(); i += 2) CLot::Free(tab[i]);
  });
  t1.join();
  t2.join();
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots);
  EXPECT_EQ(CLot::nGetNbLotsReserve(), 3);
#if defined(VJ_LOT_BLOCS_ASAN)
  for (void* p : tab) EXPECT_TRUE(__asan_address_is_poisoned(p));
#endif
  // Three threads each take a new lot: all three come from the reserve
  // (each hands out the first block of a lot given back before).
  std::vector<void*> tabPris(3);
  std::vector<std::thread> tabThread;
  for (std::size_t i = 0; i < 3; ++i) {
    tabThread.emplace_back([&, i] {
      tabPris[i] = CLot::Allocate();
      std::memset(tabPris[i], 0x5A, 40);
    });
  }
  for (std::thread& t : tabThread) t.join();
  EXPECT_EQ(CLot::nGetNbLotsReserve(), 0);
  EXPECT_EQ(std::set<void*>(tabPris.begin(), tabPris.end()).size(), 3u);
  for (void* p : tabPris) EXPECT_EQ(tabPremiers.count(p), 1u);
  // (Each thread's lot stays in use for the block it handed out, its end
  // having counted the other off, until that block comes back.)
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots + 3);
  for (void* p : tabPris) CLot::Free(p);
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots);
  EXPECT_EQ(CLot::nGetNbLotsReserve(), 3);
  // Emptied, the reserve gives every lot back; the next lot is the heap's.
  CLot::s_VideReserve();
  EXPECT_EQ(CLot::nGetNbLotsReserve(), 0);
  for (void* pAvant : tabAvant) CLot::Free(pAvant);
}

TEST(CTLotBlocs, ThreadsMakingAndGivingBackLotsAtOnceNeverShareABlock) {
  using CLot = CTLotBlocs<48, 4, 8 * (16 + 4 * 64)>;
  static_assert(CLot::kNB_RESERVE_MAX == 8);
  const int nLots = CLot::nGetNbLotsVivants();
  // Four threads, each 2,000 rounds of six blocks made and marked, checked
  // and given back, half of them by the thread beside it: a block handed
  // out twice while alive would carry another's mark.
  constexpr int kNB_THREAD = 4;
  std::atomic<int> nErreurs{0};
  std::vector<std::vector<void*>> tabRendus(kNB_THREAD);
  std::vector<std::thread> tabThread;
  for (int t = 0; t < kNB_THREAD; ++t) {
    tabThread.emplace_back([&, t] {
      for (int n = 0; n < 2000; ++n) {
        void* tab[6];
        for (void*& p : tab) {
          p = CLot::Allocate();
          std::memset(p, t * 16 + n % 16, 48);
        }
        for (void* p : tab) {
          for (int k = 0; k < 48; ++k) {
            if (static_cast<unsigned char*>(p)[k] != t * 16 + n % 16) nErreurs.fetch_add(1);
          }
        }
        for (int i = 0; i < 3; ++i) CLot::Free(tab[i]);
        // The other three, to the next thread's basket.
        static std::mutex s_clMutex;
        std::lock_guard<std::mutex> cl(s_clMutex);
        std::vector<void*>& tabPanier = tabRendus[static_cast<std::size_t>((t + 1) % kNB_THREAD)];
        tabPanier.insert(tabPanier.end(), tab + 3, tab + 6);
        std::vector<void*>& tabMien = tabRendus[static_cast<std::size_t>(t)];
        for (void* p : tabMien) CLot::Free(p);
        tabMien.clear();
      }
    });
  }
  for (std::thread& t : tabThread) t.join();
  for (std::vector<void*>& tab : tabRendus) {
    for (void* p : tab) CLot::Free(p);
  }
  EXPECT_EQ(nErreurs.load(), 0);
  EXPECT_EQ(CLot::nGetNbLotsVivants(), nLots);
  EXPECT_LE(CLot::nGetNbLotsReserve(), 8);
  CLot::s_VideReserve();
}

TEST(CTLotBlocs, AReserveOfNoRoomKeepsNoLot) {
  using CLot = CTLotBlocs<56, 2, 0>;
  static_assert(CLot::kNB_RESERVE_MAX == 0);
  std::vector<void*> tabAvant;
  std::vector<void*> tab = LotEntier<CLot, 2>(tabAvant);
  for (void* p : tab) CLot::Free(p);
  EXPECT_EQ(CLot::nGetNbLotsReserve(), 0);
  for (void* pAvant : tabAvant) CLot::Free(pAvant);
}

}  // namespace vj
