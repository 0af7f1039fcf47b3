/*
 * Checks an owning byte buffer, the conveyors that only carry an address and a length, and a
 * resizable array. Pointers are compared as well as contents, which shows whether storage was
 * kept, copied or freed. Empty objects are expected to have a null pointer and a zero size,
 * however they became empty.
 */
#include "util/buffers/CSimpleArray.h"
#include "util/buffers/CSimpleBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vj {
namespace {

TEST(CSimpleBuffer, ConstructionForms) {
  CSimpleBuffer vide;
  EXPECT_EQ(vide.pGetData(), nullptr);
  EXPECT_EQ(vide.nGetSize(), 0u);

  CSimpleBuffer zero(0ul);
  EXPECT_EQ(zero.pGetData(), nullptr);

  CSimpleBuffer taille(12ul);
  EXPECT_NE(taille.pGetData(), nullptr);
  EXPECT_EQ(taille.nGetSize(), 12u);

  CSimpleBuffer copie("abcdef", 6);
  ASSERT_EQ(copie.nGetSize(), 6u);
  EXPECT_EQ(std::memcmp(copie.pGetData(), "abcdef", 6), 0);

  CSimpleBuffer autre(&copie);
  ASSERT_EQ(autre.nGetSize(), 6u);
  // A different address shows that the copy has storage of its own.
  EXPECT_NE(autre.pGetData(), copie.pGetData());
  EXPECT_EQ(std::memcmp(autre.pGetData(), "abcdef", 6), 0);

  CSimpleBuffer deNul(static_cast<const CSimpleBuffer*>(nullptr));
  EXPECT_EQ(deNul.nGetSize(), 0u);
}

TEST(CSimpleBuffer, SetSizeAndCopy) {
  CSimpleBuffer b("xyz", 3);
  void* avant = b.pGetData();
  b.SetSize(3);  // same length: nothing happens
  EXPECT_EQ(b.pGetData(), avant);
  EXPECT_EQ(std::memcmp(b.pGetData(), "xyz", 3), 0);
  b.SetSize(0);
  EXPECT_EQ(b.pGetData(), nullptr);
  EXPECT_EQ(b.nGetSize(), 0u);
  b.CopyBuffer("hello", 5);
  ASSERT_EQ(b.nGetSize(), 5u);
  EXPECT_EQ(std::memcmp(b.pGetData(), "hello", 5), 0);
  // From its own bytes, to a shorter length.
  b.CopyBuffer(static_cast<const char*>(b.pGetData()) + 1, 3);
  // The source lies inside the buffer being resized: bytes 1 to 3 of "hello" are "ell". Releasing
  // or overwriting the old storage before reading it would lose them.
  ASSERT_EQ(b.nGetSize(), 3u);
  EXPECT_EQ(std::memcmp(b.pGetData(), "ell", 3), 0);
}

TEST(CSimpleBuffer, Conveyors) {
  char octets[4] = {1, 2, 3, 4};
  CSimpleBufferConveyor v(octets, 4);
  // The conveyor hands back the caller's own address, so the array must outlive its use.
  EXPECT_EQ(v.pGetData(), octets);
  EXPECT_EQ(v.nGetSize(), 4u);
  CSimpleConstBufferConveyor c;
  c.Set(octets + 1, 2);
  EXPECT_EQ(c.pGetData(), octets + 1);
  EXPECT_EQ(c.nGetSize(), 2u);
}

TEST(CSimpleArray, ResizeKeepsAndZeroes) {
  CTSimpleArray<u32> a(3);
  ASSERT_EQ(a.m_nCount, 3u);
  EXPECT_EQ(a.m_nAlloc, 3u);
  for (u32 i = 0; i < 3; ++i) a[i] = 10 + i;
  a.xSetNumItems(6, true);
  ASSERT_EQ(a.m_nCount, 6u);
  EXPECT_EQ(a.m_nAlloc, 6u);
  // Growing from 3 to 6 items keeps 10, 11, 12, and the true argument makes the three new items
  // zero.
  const u32 attendu[] = {10, 11, 12, 0, 0, 0};
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(a[i], attendu[i]) << i;
  a.xSetNumItems(2, false);
  EXPECT_EQ(a.m_nCount, 2u);
  EXPECT_EQ(a[1], 11u);
  a.xSetNumItems(0, false);
  EXPECT_EQ(a.m_pItems, nullptr);
  EXPECT_EQ(a.m_nCount, 0u);
}

TEST(CSimpleArray, DeleteItems) {
  CTSimpleArray<u16> a(3);
  a[0] = 7;
  a[1] = 8;
  a[2] = 9;
  void* stockage = a.m_pItems;
  a.Delete(0);
  EXPECT_EQ(a.m_pItems, stockage);  // the storage keeps its size
  EXPECT_EQ(a.m_nCount, 2u);
  EXPECT_EQ(a.m_nAlloc, 3u);
  // Removing item 0 moves the later ones down: 7, 8, 9 becomes 8, 9.
  EXPECT_EQ(a[0], 8);
  EXPECT_EQ(a[1], 9);
  a.Delete(5);  // out of range: ignored
  EXPECT_EQ(a.m_nCount, 2u);
  a.Delete(1);
  a.Delete(0);  // the only item: storage freed
  EXPECT_EQ(a.m_pItems, nullptr);
  EXPECT_EQ(a.m_nCount, 0u);
  EXPECT_EQ(a.m_nAlloc, 0u);
}

TEST(CSimpleArray, SizeOverflowThrows) {
  __CSimpleArray a;
  // Half the largest unsigned long times 4 bytes does not fit in an unsigned long, whatever its
  // width. The request must throw before the array's fields change.
  EXPECT_THROW(a.__xSetNumItems(~0ul / 2, 4, false), std::bad_alloc);
  EXPECT_EQ(a.m_nCount, 0u);
  EXPECT_EQ(a.m_pItems, nullptr);
}

}  // namespace
}  // namespace vj
