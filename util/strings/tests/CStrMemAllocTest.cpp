#include "util/strings/CStrMemAlloc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/StrBlock.h"

namespace vj {
namespace {

TEST(CStrMemAlloc, NewBlockHeaderAndRounding) {
  struct Case { unsigned long bytes; unsigned int flags; u32 capacity; };
  const Case cases[] = {
      {0, 0, 104}, {104, 0, 104}, {105, 0, 1000}, {1000, 0, 1000},
      {1001, 0, 2002}, {7, 1, 7}, {5000, 1, 5000},
  };
  CStrMemAlloc alloc;
  for (const Case& c : cases) {
    unsigned char* p = nullptr;
    ASSERT_EQ(alloc.vnAllocStrMemEx(&p, c.bytes, c.flags), 0);
    const STStrBlockHeader* h = strblock::Header(p);
    EXPECT_EQ(h->dwFlags, 0u);
    EXPECT_EQ(h->nCount, 1);
    EXPECT_EQ(h->nCapacity, c.capacity) << c.bytes;
    EXPECT_EQ(h->nLength, 0u);
    u32 zero = 1;
    std::memcpy(&zero, p + h->nCapacity, 4);
    EXPECT_EQ(zero, 0u);
    alloc.vReleaseStrMem(p);
  }
}

TEST(CStrMemAlloc, GrowthFromExistingCapacity) {
  struct Case { u64 c, bytes; u64 expected; };
  const Case cases[] = {
      {2000, 2100, 2400},   // shortfall below c/10: c + c/5
      {2000, 2300, 3000},   // below c/5: c + c/2
      {2000, 2900, 4000},   // below c/2: 2c
      {2000, 3500, 7000},   // else twice the request
      {2000, 50, 104}, {2000, 500, 1000},
      {2000, 1500, 3000},   // a shrink: d wraps, twice the request
      // The resizes of a 5000-byte block.
      {5000, 5400, 6000}, {5000, 5800, 7500}, {5000, 7000, 10000}, {5000, 8000, 16000}, {5000, 2000, 4000},
  };
  for (const Case& c : cases) EXPECT_EQ(CStrMemAlloc::s_nCapaciteAgrandie(c.c, c.bytes, 0), c.expected) << c.bytes;
  EXPECT_EQ(CStrMemAlloc::s_nCapaciteAgrandie(2000, 2100, 1), 2100u);
}

TEST(CStrMemAlloc, ReallocKeepsFlagsLengthAndCharacters) {
  CStrMemAlloc alloc;
  unsigned char* p = nullptr;
  ASSERT_EQ(alloc.vnAllocStrMem(&p, 10), 0);
  std::memcpy(p, "abcdef", 6);
  strblock::Header(p)->nLength = 6;
  strblock::Header(p)->dwFlags = 0x80000001u;
  ASSERT_EQ(alloc.vnReallocStrMem(&p, 3000), 0);
  const STStrBlockHeader* h = strblock::Header(p);
  EXPECT_EQ(h->nCapacity, 6000u);
  EXPECT_EQ(h->nLength, 6u);
  EXPECT_EQ(h->dwFlags, 0x80000001u);
  EXPECT_EQ(std::memcmp(p, "abcdef", 7), 0);   // terminator written too
  alloc.vReleaseStrMem(p);
}

// Blocks in use: counted when handed out and when released, not when they
// move by a reallocation.
TEST(CStrMemAlloc, BlocksInUseAreCounted) {
  CStrMemAlloc alloc;
  unsigned char* p = nullptr;
  unsigned char* q = nullptr;
  ASSERT_EQ(alloc.vnAllocStrMemEx(&p, 10, 0), 0);
  ASSERT_EQ(alloc.vnAllocStrMemEx(&q, 2000, 0), 0);
  EXPECT_EQ(alloc.nNbBlocsUtilises(), 2);
  ASSERT_EQ(alloc.vnReallocStrMemEx(&p, 5000, 0), 0);
  EXPECT_EQ(alloc.nNbBlocsUtilises(), 2);
  alloc.vReleaseStrMem(p);
  alloc.vReleaseStrMem(q);
  alloc.vReleaseStrMem(nullptr);
  EXPECT_EQ(alloc.nNbBlocsUtilises(), 0);
}

TEST(CStrMemAlloc, FreeListsKeepAtMostTwentyBlocks) {
  CStrMemAlloc alloc;
  std::vector<unsigned char*> blocks(25);
  for (auto& p : blocks) ASSERT_EQ(alloc.vnAllocStrMem(&p, 50), 0);
  for (auto* p : blocks) alloc.vReleaseStrMem(p);
  EXPECT_EQ(alloc.nNbLibres(104), 20);
  unsigned char* again = nullptr;
  ASSERT_EQ(alloc.vnAllocStrMem(&again, 1), 0);
  EXPECT_EQ(alloc.nNbLibres(104), 19);
  EXPECT_EQ(strblock::Header(again)->nCount, 1);
  alloc.vReleaseStrMem(again);
}

// The bytes of a block: the allocation starts 24 bytes before the data (the
// 8-byte cache link, then the four header words), and four zero bytes follow
// the capacity.
TEST(CStrMemAlloc, TheBlockLayoutAroundTheData) {
  CStrMemAlloc alloc;
  unsigned char* p = nullptr;
  ASSERT_EQ(alloc.vnAllocStrMem(&p, 3), 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
  u32 tabMots[4];
  std::memcpy(tabMots, p - 16, sizeof tabMots);
  EXPECT_EQ(tabMots[0], 0u);    // flags
  EXPECT_EQ(tabMots[1], 1u);    // count
  EXPECT_EQ(tabMots[2], 104u);  // capacity
  EXPECT_EQ(tabMots[3], 0u);    // length
  EXPECT_EQ(std::memcmp(p, "\0\0\0\0", 4), 0);
  EXPECT_EQ(std::memcmp(p + 104, "\0\0\0\0", 4), 0);
  // Cached, the block is linked through its first eight bytes: the next
  // block taken is the same one (last in, first out).
  alloc.vReleaseStrMem(p);
  unsigned char* q = nullptr;
  ASSERT_EQ(alloc.vnAllocStrMem(&q, 100), 0);
  EXPECT_EQ(q, p);
  alloc.vReleaseStrMem(q);
}

// The cache on its own: only blocks of 104 and 1000 bytes, 20 of each.
TEST(CStrMemAlloc, TheCacheTakesStandardBlocksOnly) {
  CStrMemAlloc alloc;
  std::vector<unsigned char*> tab(21);
  for (auto& p : tab) ASSERT_EQ(alloc.vnAllocStrMemEx(&p, 104, 1), 0);  // exact, yet standard
  unsigned char* pGrand = nullptr;
  ASSERT_EQ(alloc.vnAllocStrMem(&pGrand, 2000), 0);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(alloc.bAjoute(tab[static_cast<std::size_t>(i)]));
  EXPECT_FALSE(alloc.bAjoute(tab[20]));   // the 21st: freed by the caller
  EXPECT_FALSE(alloc.bAjoute(pGrand));
  EXPECT_EQ(alloc.nNbLibres(104), 20);
  EXPECT_EQ(alloc.pRecupere(104), tab[19]);
  EXPECT_EQ(alloc.pRecupere(2000), nullptr);
  EXPECT_EQ(alloc.pRecupere(1000), nullptr);
  alloc.bAjoute(tab[19]);
  alloc.vReleaseStrMem(tab[20]);
  alloc.vReleaseStrMem(pGrand);
  alloc.VideCache();
  EXPECT_EQ(alloc.nNbLibres(104), 0);
}

// A resize to a standard capacity takes a cached block when there is one
// (copying flags, length and data), else resizes in place; a resize the
// system refuses answers 100 and leaves the block as it was.
TEST(CStrMemAlloc, ResizesThroughTheCacheOrInPlace) {
  CStrMemAlloc alloc;
  unsigned char* pCache = nullptr;
  ASSERT_EQ(alloc.vnAllocStrMem(&pCache, 900), 0);
  unsigned char* p = nullptr;
  ASSERT_EQ(alloc.vnAllocStrMemEx(&p, 2000, 1), 0);
  std::memcpy(p, "abc", 3);
  strblock::Header(p)->nLength = 3;
  strblock::Header(p)->dwFlags = 7;
  alloc.vReleaseStrMem(pCache);  // one 1000-byte block cached
  ASSERT_EQ(alloc.vnReallocStrMem(&p, 900), 0);
  EXPECT_EQ(p, pCache);
  EXPECT_EQ(strblock::Header(p)->nCapacity, 1000u);
  EXPECT_EQ(strblock::Header(p)->nLength, 3u);
  EXPECT_EQ(strblock::Header(p)->dwFlags, 7u);
  EXPECT_EQ(strblock::Header(p)->nCount, 1);
  EXPECT_EQ(std::memcmp(p, "abc", 4), 0);
  EXPECT_EQ(alloc.nNbLibres(1000), 0);
  EXPECT_EQ(alloc.nNbBlocsUtilises(), 1);
  // No cached block: the allocation itself becomes 1000 bytes.
  unsigned char* q = nullptr;
  ASSERT_EQ(alloc.vnAllocStrMemEx(&q, 2000, 1), 0);
  std::memcpy(q, "xy", 2);
  strblock::Header(q)->nLength = 2;
  ASSERT_EQ(alloc.vnReallocStrMem(&q, 900), 0);
  EXPECT_EQ(strblock::Header(q)->nCapacity, 1000u);
  EXPECT_EQ(std::memcmp(q, "xy", 3), 0);
  // The system refuses: 100, the pointer unchanged.
  CStrMemAlloc::ms_pfnRealloc = [](void*, std::size_t) -> void* { return nullptr; };
  unsigned char* pAvant = q;
  EXPECT_EQ(alloc.vnReallocStrMem(&q, 50000), 100);
  EXPECT_EQ(q, pAvant);
  EXPECT_EQ(strblock::Header(q)->nCapacity, 1000u);
  unsigned char* r = nullptr;
  EXPECT_EQ(alloc.vnAllocStrMem(&r, 5000), 100);
  EXPECT_EQ(r, nullptr);
  CStrMemAlloc::ms_pfnRealloc = nullptr;
  alloc.vReleaseStrMem(p);
  alloc.vReleaseStrMem(q);
  EXPECT_EQ(alloc.vnGetVersionIStrMemAlloc(), 2);
}

TEST(CStrMemAlloc, ThreadsShareTheFreeLists) {
  CStrMemAlloc alloc;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([&alloc] {
      for (int i = 0; i < 20000; i++) {
        unsigned char* p = nullptr;
        ASSERT_EQ(alloc.vnAllocStrMem(&p, (i % 2) ? 50 : 500), 0);
        p[0] = 'x';
        alloc.vReleaseStrMem(p);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_LE(alloc.nNbLibres(104), 20);
  EXPECT_LE(alloc.nNbLibres(1000), 20);
}

// The count of blocks in use changes under the lists' lock on every road
// (a cached block, a new standard one, an exact or a large one, a resize
// through the cache): threads that make and release blocks of every kind
// at once leave it exact.
TEST(CStrMemAlloc, ThreadsKeepTheCountOfBlocksInUse) {
  CStrMemAlloc alloc;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([&alloc, t] {
      unsigned char* tab[4] = {};
      for (int i = 0; i < 20000; i++) {
        unsigned char*& p = tab[i % 4];
        if (p != nullptr) alloc.vReleaseStrMem(p);
        p = nullptr;
        const unsigned long tabTaille[] = {50, 500, 3000, 17};
        const unsigned long n = tabTaille[(i + t) % 4];
        ASSERT_EQ(alloc.vnAllocStrMemEx(&p, n, n == 17 ? 1 : 0), 0);
        p[0] = 'x';
        if (i % 7 == 0) ASSERT_EQ(alloc.vnReallocStrMemEx(&p, n < 104 ? 600 : 80, 0), 0);
      }
      for (unsigned char* p : tab) alloc.vReleaseStrMem(p);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(alloc.nNbBlocsUtilises(), 0);
}

// The process's allocator keeps one released block of each standard
// capacity aside for the thread: the next block of that capacity is that
// one, without the lists; a second released block of the capacity goes to
// the lists; the count of blocks in use stays exact all along; VideCache
// frees the block aside with the lists. Another allocator keeps none aside.
TEST(CStrMemAlloc, TheProcessAllocatorKeepsAThreadsBlockAside) {
  CStrMemAlloc* pcl = CStrMemAlloc::s_pclInit();
  pcl->VideCache();
  const int nAvant = pcl->nNbBlocsUtilises();
  for (const u32 nCapacite : {104u, 1000u}) {
    const unsigned long nTaille = nCapacite == 104 ? 50 : 500;
    unsigned char* p = nullptr;
    unsigned char* q = nullptr;
    ASSERT_EQ(pcl->vnAllocStrMem(&p, nTaille), 0);
    ASSERT_EQ(pcl->vnAllocStrMem(&q, nTaille), 0);
    EXPECT_EQ(pcl->nNbBlocsUtilises(), nAvant + 2);
    pcl->vReleaseStrMem(p);
    EXPECT_EQ(pcl->nNbDeCote(nCapacite), 1);
    EXPECT_EQ(pcl->nNbLibres(nCapacite), 0);
    EXPECT_EQ(pcl->nNbBlocsUtilises(), nAvant + 1);
    pcl->vReleaseStrMem(q);  // the place aside is taken: to the lists
    EXPECT_EQ(pcl->nNbLibres(nCapacite), 1);
    EXPECT_EQ(pcl->nNbBlocsUtilises(), nAvant);
    unsigned char* r = nullptr;
    ASSERT_EQ(pcl->vnAllocStrMem(&r, nTaille), 0);
    EXPECT_EQ(r, p);  // the block aside first
    EXPECT_EQ(pcl->nNbDeCote(nCapacite), 0);
    const STStrBlockHeader* h = strblock::Header(r);
    EXPECT_EQ(h->nCount, 1);
    EXPECT_EQ(h->nLength, 0u);
    EXPECT_EQ(h->dwFlags, 0u);
    EXPECT_EQ(h->nCapacity, nCapacite);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(pcl->nNbBlocsUtilises(), nAvant + 1);
    pcl->vReleaseStrMem(r);
    EXPECT_EQ(pcl->nNbBlocsUtilises(), nAvant);
  }
  // Exact and large blocks never go aside.
  unsigned char* x = nullptr;
  ASSERT_EQ(pcl->vnAllocStrMemEx(&x, 17, 1), 0);
  pcl->vReleaseStrMem(x);
  EXPECT_EQ(pcl->nNbDeCote(17), 0);
  pcl->VideCache();
  EXPECT_EQ(pcl->nNbDeCote(104), 0);
  EXPECT_EQ(pcl->nNbDeCote(1000), 0);
  EXPECT_EQ(pcl->nNbLibres(104), 0);
  EXPECT_EQ(pcl->nNbBlocsUtilises(), nAvant);
  CStrMemAlloc alloc;
  unsigned char* y = nullptr;
  ASSERT_EQ(alloc.vnAllocStrMem(&y, 50), 0);
  alloc.vReleaseStrMem(y);
  EXPECT_EQ(alloc.nNbDeCote(104), 0);
  EXPECT_EQ(alloc.nNbLibres(104), 1);
}

// Threads that make and release blocks of every kind through the process's
// allocator, blocks made in one thread and released in another among them:
// while they wait with blocks aside and blocks held, the count is the
// blocks held; once they end, their blocks aside are in the lists and the
// count is what it was.
TEST(CStrMemAlloc, ThreadsBlocksAsideKeepTheCountAndGoBackAtTheirEnd) {
  CStrMemAlloc* pcl = CStrMemAlloc::s_pclInit();
  pcl->VideCache();
  const int nAvant = pcl->nNbBlocsUtilises();
  constexpr int kThreads = 4;
  std::vector<unsigned char*> tabEchange(kThreads, nullptr);  // made by thread t, released by t + 1
  std::atomic<int> nPrets{0};
  std::atomic<bool> bFin{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&, t] {
      unsigned char* tab[4] = {};
      for (int i = 0; i < 20000; i++) {
        unsigned char*& p = tab[i % 4];
        if (p != nullptr) pcl->vReleaseStrMem(p);
        p = nullptr;
        const unsigned long tabTaille[] = {50, 500, 3000, 17};
        const unsigned long n = tabTaille[(i + t) % 4];
        ASSERT_EQ(pcl->vnAllocStrMemEx(&p, n, n == 17 ? 1 : 0), 0);
        p[0] = 'x';
        if (i % 7 == 0) ASSERT_EQ(pcl->vnReallocStrMemEx(&p, n < 104 ? 600 : 80, 0), 0);
      }
      for (unsigned char* p : tab) pcl->vReleaseStrMem(p);
      ASSERT_EQ(pcl->vnAllocStrMem(&tabEchange[static_cast<std::size_t>(t)], 50), 0);
      // One held and some aside, while the others check the count.
      unsigned char* pGarde = nullptr;
      ASSERT_EQ(pcl->vnAllocStrMem(&pGarde, 500), 0);
      ++nPrets;
      while (!bFin.load()) std::this_thread::yield();
      pcl->vReleaseStrMem(tabEchange[static_cast<std::size_t>((t + 1) % kThreads)]);
      pcl->vReleaseStrMem(pGarde);
    });
  }
  while (nPrets.load() < kThreads) std::this_thread::yield();
  EXPECT_EQ(pcl->nNbBlocsUtilises(), nAvant + 2 * kThreads);
  bFin = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(pcl->nNbBlocsUtilises(), nAvant);
  EXPECT_GE(pcl->nNbLibres(104), 1);   // a thread's block aside, given back at its end
  EXPECT_GE(pcl->nNbLibres(1000), 1);
  pcl->VideCache();
}

// The last library end (s_Term) shuts the road aside: every thread's blocks
// aside are freed, a thread still running its own included, and the count
// keeps the blocks held; blocks made and released afterwards take the
// lists, that thread's end gives nothing back twice (its record went with
// the key), and s_pclInit opens the road again.
TEST(CStrMemAlloc, TheLibrarysEndShutsEveryThreadsRoadAside) {
  CStrMemAlloc* pcl = CStrMemAlloc::s_pclInit();
  pcl->VideCache();
  const int nAvant = pcl->nNbBlocsUtilises();
  std::atomic<int> nEtape{0};
  unsigned char* pGardeFil = nullptr;
  std::thread fil([&] {
    unsigned char* p = nullptr;
    unsigned char* q = nullptr;
    ASSERT_EQ(pcl->vnAllocStrMem(&p, 50), 0);
    ASSERT_EQ(pcl->vnAllocStrMem(&q, 500), 0);
    ASSERT_EQ(pcl->vnAllocStrMem(&pGardeFil, 50), 0);
    pcl->vReleaseStrMem(p);
    pcl->vReleaseStrMem(q);
    EXPECT_EQ(pcl->nNbDeCote(104), 1);
    EXPECT_EQ(pcl->nNbDeCote(1000), 1);
    nEtape = 1;
    while (nEtape.load() != 2) std::this_thread::yield();
    // After the end: no block aside, a release goes to the lists.
    EXPECT_EQ(pcl->nNbDeCote(104), 0);
    ASSERT_EQ(pcl->vnAllocStrMem(&p, 50), 0);
    pcl->vReleaseStrMem(p);
    EXPECT_EQ(pcl->nNbDeCote(104), 0);
  });
  unsigned char* p = nullptr;
  ASSERT_EQ(pcl->vnAllocStrMem(&p, 50), 0);
  pcl->vReleaseStrMem(p);
  EXPECT_EQ(pcl->nNbDeCote(104), 1);
  while (nEtape.load() != 1) std::this_thread::yield();
  EXPECT_EQ(pcl->nNbBlocsUtilises(), nAvant + 1);
  CStrMemAlloc::s_Term();
  EXPECT_EQ(pcl->nNbDeCote(104), 0);
  EXPECT_EQ(pcl->nNbLibres(104), 0);
  EXPECT_EQ(pcl->nNbLibres(1000), 0);
  EXPECT_EQ(pcl->nNbBlocsUtilises(), nAvant + 1);
  nEtape = 2;
  fil.join();
  EXPECT_EQ(pcl->nNbLibres(104), 1);  // the thread's block made after the end
  EXPECT_EQ(pcl->nNbBlocsUtilises(), nAvant + 1);
  pcl->vReleaseStrMem(pGardeFil);
  EXPECT_EQ(pcl->nNbDeCote(104), 0);
  EXPECT_EQ(pcl->nNbLibres(104), 2);
  EXPECT_EQ(pcl->nNbBlocsUtilises(), nAvant);
  // Opened again: the next release goes aside.
  EXPECT_EQ(CStrMemAlloc::s_pclInit(), pcl);
  ASSERT_EQ(pcl->vnAllocStrMem(&p, 50), 0);
  pcl->vReleaseStrMem(p);
  EXPECT_EQ(pcl->nNbDeCote(104), 1);
  EXPECT_EQ(pcl->nNbBlocsUtilises(), nAvant);
  pcl->VideCache();
  EXPECT_EQ(pcl->nNbDeCote(104), 0);
}

// A block's holders: each release but the last leaves it in use with one
// holder less; the last gives it back once, by the sole holder's road (the
// count at 1) as by the shared one.
TEST(StrBlock, TheLastHolderGivesTheBlockBack) {
  CStrMemAlloc alloc;
  test::CInstalleStrMemAlloc clInstalle(&alloc);
  for (int nHolders = 1; nHolders <= 4; ++nHolders) {
    unsigned char* p = nullptr;
    ASSERT_EQ(alloc.vnAllocStrMem(&p, 10), 0);
    for (int i = 1; i < nHolders; ++i) strblock::Partage(p);
    for (int i = nHolders; i > 1; --i) {
      strblock::Libere(p);
      EXPECT_EQ(strblock::Header(p)->nCount, i - 1) << nHolders;
      EXPECT_EQ(alloc.nNbBlocsUtilises(), 1) << nHolders;
    }
    strblock::Libere(p);
    EXPECT_EQ(alloc.nNbBlocsUtilises(), 0) << nHolders;
  }
  strblock::Libere(nullptr);
  EXPECT_EQ(alloc.nNbBlocsUtilises(), 0);
}

// Threads that each hold a share of one block add and drop shares of their
// own while the others do; the block goes back once, when the last holder
// (whichever thread) drops it.
TEST(StrBlock, ThreadsDropTheirSharesOnce) {
  CStrMemAlloc alloc;
  test::CInstalleStrMemAlloc clInstalle(&alloc);
  for (int nTour = 0; nTour < 20; ++nTour) {
    unsigned char* p = nullptr;
    ASSERT_EQ(alloc.vnAllocStrMem(&p, 10), 0);
    constexpr int kThreads = 4;
    for (int t = 1; t < kThreads; ++t) strblock::Partage(p);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
      threads.emplace_back([p] {
        for (int i = 0; i < 2000; i++) {
          strblock::Partage(p);
          strblock::Libere(p);
        }
        strblock::Libere(p);
      });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(alloc.nNbBlocsUtilises(), 0);
  }
}

}  // namespace
}  // namespace vj
