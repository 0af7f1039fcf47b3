#include "util/strings/CStrMemAlloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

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
      {2000, 50, 104}, {2000, 500, 1000}, {2000, 1500, 2000},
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

}  // namespace
}  // namespace vj
