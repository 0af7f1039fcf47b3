#include "util/buffers/CBufferLIFO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

namespace vj {
namespace {

struct Elem {
  char c;
  int n;
};

TEST(CBufferLIFO, PushPopAndDepth) {
  CBufferLIFO pile(sizeof(Elem));
  EXPECT_EQ(pile.Next(), nullptr);
  Elem out{};
  EXPECT_FALSE(pile.Pop(&out));
  EXPECT_FALSE(pile.Pop());
  const Elem a{'A', 1}, b{'B', 2};
  pile.Push(&a);
  pile.Push(&b);
  EXPECT_EQ(static_cast<Elem*>(pile.Next())->c, 'B');
  EXPECT_EQ(static_cast<Elem*>(pile.GetAt(0))->c, 'B');
  EXPECT_EQ(static_cast<Elem*>(pile.GetAt(-3))->c, 'B');
  EXPECT_EQ(static_cast<Elem*>(pile.GetAt(1))->c, 'A');
  EXPECT_EQ(pile.GetAt(2), nullptr);  // not below the count
  ASSERT_TRUE(pile.Pop(&out));
  EXPECT_EQ(out.c, 'B');
  ASSERT_TRUE(pile.Pop(&out));
  EXPECT_EQ(out.c, 'A');
  EXPECT_FALSE(pile.Pop(&out));
  EXPECT_EQ(pile.nGetNbElement(), 0u);
}

TEST(CBufferLIFO, PushWithoutContentAndDestroyWithNodes) {
  CBufferLIFO pile(3);
  std::memcpy(pile.Push(), "xyz", 3);
  for (int i = 0; i < 100; ++i) pile.Push();  // freed by the destructor
  EXPECT_EQ(pile.nGetNbElement(), 101u);
  EXPECT_EQ(std::memcmp(pile.GetAt(100), "xyz", 3), 0);
}

TEST(CBufferFIFO, OrderAndPopLast) {
  CBufferFIFO file(sizeof(Elem));
  const Elem a{'A', 1}, b{'B', 2};
  file.Push(&a);
  file.Push(&b);
  EXPECT_EQ(static_cast<Elem*>(file.Next())->c, 'A');
  Elem out{};
  ASSERT_TRUE(file.PopLast(&out));
  EXPECT_EQ(out.c, 'A');
  ASSERT_TRUE(file.Pop(&out));
  EXPECT_EQ(out.c, 'B');
  EXPECT_FALSE(file.Pop(&out));
  EXPECT_EQ(file.Next(), nullptr);
}

// The queue empties and refills many times over while keeping its order
// against a reference queue.
TEST(CBufferFIFO, EmptiesAndRefillsInOrder) {
  CBufferFIFO file(sizeof(int));
  std::deque<int> ref;
  int suivant = 0;
  unsigned graine = 12345;
  for (int tour = 0; tour < 5000; ++tour) {
    graine = graine * 1103515245u + 12345u;
    const int nPush = static_cast<int>((graine >> 16) % 4);
    const int nPop = static_cast<int>((graine >> 20) % 4);
    for (int i = 0; i < nPush; ++i) {
      file.Push(&suivant);
      ref.push_back(suivant++);
    }
    for (int i = 0; i < nPop; ++i) {
      int v = -1;
      const bool bOk = file.Pop(&v);
      ASSERT_EQ(bOk, !ref.empty());
      if (bOk) {
        ASSERT_EQ(v, ref.front());
        ref.pop_front();
      }
    }
    ASSERT_EQ(file.nGetNbElement(), ref.size());
    if (!ref.empty()) {
      ASSERT_EQ(*static_cast<int*>(file.Next()), ref.front());
    }
  }
}

}  // namespace
}  // namespace vj
