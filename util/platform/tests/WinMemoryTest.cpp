#include "util/platform/WinMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace vj {
namespace {

u32 TailleRangee(const void* p) {
  u32 n;
  std::memcpy(&n, static_cast<const unsigned char*>(p) - sizeof n, sizeof n);
  return n;
}

TEST(WinMemory, GlobalFamily) {
  auto* p = static_cast<unsigned char*>(GlobalAlloc(GMEM_ZEROINIT, 64));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_EQ(GlobalLock(p), p);
  EXPECT_EQ(GlobalUnlock(p), 1);
  EXPECT_EQ(GlobalReAlloc(p, 1000, GMEM_MODIFY), p);
  std::memset(p, 0xAB, 64);
  p = static_cast<unsigned char*>(GlobalReAlloc(p, 128, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[63], 0xAB);
  p = static_cast<unsigned char*>(GlobalReAlloc(p, 256, GMEM_ZEROINIT));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(p[i], 0) << i;  // old contents zeroed too
  EXPECT_EQ(GlobalFree(p), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(WinMemory, HeapBlockKeepsItsSizeAndAlignment) {
  void* p = HeapAlloc(nullptr, HEAP_ZERO_MEMORY, 37);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(TailleRangee(p), 37u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
  for (int i = 0; i < 37; ++i) EXPECT_EQ(static_cast<unsigned char*>(p)[i], 0);
  EXPECT_EQ(HeapFree(nullptr, 0, p), 1);
  EXPECT_EQ(HeapFree(nullptr, 0, nullptr), 1);
}

TEST(WinMemory, HeapReAllocZeroesOnlyTheNewBytes) {
  auto* p = static_cast<unsigned char*>(HeapAlloc(nullptr, 0, 10));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 10; ++i) p[i] = static_cast<unsigned char>(i + 1);
  p = static_cast<unsigned char*>(HeapReAlloc(nullptr, HEAP_ZERO_MEMORY, p, 20));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(TailleRangee(p), 20u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], i + 1);
  for (int i = 10; i < 20; ++i) EXPECT_EQ(p[i], 0) << i;
  p = static_cast<unsigned char*>(HeapReAlloc(nullptr, HEAP_ZERO_MEMORY, p, 5));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(TailleRangee(p), 5u);
  EXPECT_EQ(p[4], 5);
  HeapFree(nullptr, 0, p);

  void* q = HeapReAlloc(nullptr, 0, nullptr, 8);  // a null block is allocated
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(TailleRangee(q), 8u);
  HeapFree(nullptr, 0, q);
}

TEST(WinMemory, ZeroMemory) {
  char s[8] = "abcdefg";
  ZeroMemory(s + 2, 3);
  EXPECT_EQ(std::memcmp(s, "ab\0\0\0fg", 8), 0);
}

}  // namespace
}  // namespace vj
