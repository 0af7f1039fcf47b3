#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "util/containers/CReserveNoeuds.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define VJ_TEST_LSAN 1
#endif
#endif

namespace vj {
namespace {

template <class K, class V>
using tMapReserve = std::map<K, V, std::less<K>, CAllocateurReserve<std::pair<const K, V>>>;

// A map whose nodes come from a reserve holds what the same operations
// give a map of the heap's allocator, over a seeded table of inserts,
// erases, extracts and clears; the blocks kept never pass the bound.
TEST(CReserveNoeuds, MapMatchesTheHeapsMapOverRandomOperations) {
  for (const std::size_t nMax : {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{256}}) {
    CReserveNoeuds clReserve(nMax);
    {
      tMapReserve<std::int64_t, std::int64_t> tab{CAllocateurReserve<std::pair<const std::int64_t, std::int64_t>>(
          &clReserve)};
      decltype(tab)::node_type nodLibre;
      std::map<std::int64_t, std::int64_t> tabRef;
      std::mt19937 gen(static_cast<unsigned>(nMax) + 7);
      for (int i = 0; i < 20000; ++i) {
        const std::int64_t k = static_cast<std::int64_t>(gen() % 64);
        switch (gen() % 8) {
          case 0:
          case 1:
          case 2:
            tab.emplace(k, i);
            tabRef.emplace(k, i);
            break;
          case 3:
          case 4:
            tab.erase(k);
            tabRef.erase(k);
            break;
          case 5:  // a node kept aside, then put back under another key
            if (auto it = tab.find(k); it != tab.end() && nodLibre.empty()) {
              nodLibre = tab.extract(it);
              tabRef.erase(k);
            } else if (!nodLibre.empty() && tab.find(k) == tab.end()) {
              nodLibre.key() = k;
              nodLibre.mapped() = -i;
              tab.insert(std::move(nodLibre));
              tabRef.emplace(k, -i);
            }
            break;
          case 6:
            if (gen() % 64 == 0) {
              tab.clear();
              tabRef.clear();
            }
            break;
          default:
            if (auto it = tab.find(k); it != tab.end()) it->second += 3;
            if (auto it = tabRef.find(k); it != tabRef.end()) it->second += 3;
            break;
        }
        ASSERT_LE(clReserve.nGetNbLibres(), nMax);
      }
      using tCONTENU = std::vector<std::pair<std::int64_t, std::int64_t>>;
      const tCONTENU tabVu(tab.begin(), tab.end());
      const tCONTENU tabAttendu(tabRef.begin(), tabRef.end());
      EXPECT_EQ(tabVu, tabAttendu);
    }
    EXPECT_LE(clReserve.nGetNbLibres(), nMax);
  }
}

// A node given back is the next one handed out: inserting and erasing one
// key again and again takes no new block once the first is kept.
TEST(CReserveNoeuds, ANodeGivenBackIsHandedOutAgain) {
  CReserveNoeuds clReserve(4);
  tMapReserve<std::int64_t, std::uint64_t> tab{
      CAllocateurReserve<std::pair<const std::int64_t, std::uint64_t>>(&clReserve)};
  tab.emplace(1, 2);
  const void* pPremier = &*tab.begin();
  tab.erase(1);
  EXPECT_EQ(clReserve.nGetNbLibres(), 1u);
  for (int i = 0; i < 100; ++i) {
    tab.emplace(i, 0);
    EXPECT_EQ(static_cast<const void*>(&*tab.begin()), pPremier);
    EXPECT_EQ(clReserve.nGetNbLibres(), 0u);
    tab.erase(i);
    EXPECT_EQ(clReserve.nGetNbLibres(), 1u);
  }
  clReserve.Vide();
  EXPECT_EQ(clReserve.nGetNbLibres(), 0u);
  tab.emplace(5, 6);  // the reserve stays usable after it is emptied
  EXPECT_EQ(tab.at(5), 6u);
}

// A hash table through the reserve: its buckets (larger than a block) go
// to the heap, its nodes to the reserve, and its contents are the heap's
// table's.
TEST(CReserveNoeuds, HashTableWithLargeBucketArrays) {
  CReserveNoeuds clReserve(16);
  std::unordered_multimap<std::uint32_t, int, std::hash<std::uint32_t>, std::equal_to<std::uint32_t>,
                          CAllocateurReserve<std::pair<const std::uint32_t, int>>>
      tab{CAllocateurReserve<std::pair<const std::uint32_t, int>>(&clReserve)};
  std::unordered_multimap<std::uint32_t, int> tabRef;
  for (int i = 0; i < 5000; ++i) {
    tab.emplace(static_cast<std::uint32_t>(i % 97), i);
    tabRef.emplace(static_cast<std::uint32_t>(i % 97), i);
    if (i % 3 == 0) {
      auto it = tab.find(static_cast<std::uint32_t>(i % 89));
      if (it != tab.end()) {
        const int v = it->second;
        tab.erase(it);
        const auto [a, z] = tabRef.equal_range(static_cast<std::uint32_t>(i % 89));
        for (auto jt = a; jt != z; ++jt)
          if (jt->second == v) {
            tabRef.erase(jt);
            break;
          }
      }
    }
  }
  ASSERT_EQ(tab.size(), tabRef.size());
  for (std::uint32_t k = 0; k < 97; ++k) {
    std::vector<int> a, b;
    for (auto [it, z] = tab.equal_range(k); it != z; ++it) a.push_back(it->second);
    for (auto [it, z] = tabRef.equal_range(k); it != z; ++it) b.push_back(it->second);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << k;
  }
  tab.clear();
  EXPECT_LE(clReserve.nGetNbLibres(), 16u);
}

// The blocks a living reserve keeps are held, not leaked: a process may end
// with its files open, hence its reserves alive, and the leak checker must
// find every kept block from the reserve (it ignores pointers read from
// memory the address checker made unreadable).
TEST(CReserveNoeuds, KeptBlocksAreHeldWhileTheReserveLives) {
#ifdef VJ_TEST_LSAN
  auto pclReserve = std::make_unique<CReserveNoeuds>(8);
  {
    tMapReserve<std::int64_t, std::int64_t> tab{
        CAllocateurReserve<std::pair<const std::int64_t, std::int64_t>>(pclReserve.get())};
    for (std::int64_t i = 0; i < 5; ++i) tab.emplace(i, i);
  }
  ASSERT_EQ(pclReserve->nGetNbLibres(), 5u);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
  // Handed out again and given back, the blocks stay whole.
  {
    tMapReserve<std::int64_t, std::int64_t> tab{
        CAllocateurReserve<std::pair<const std::int64_t, std::int64_t>>(pclReserve.get())};
    for (std::int64_t i = 0; i < 7; ++i) tab.emplace(i, -i);
    EXPECT_EQ(pclReserve->nGetNbLibres(), 0u);
    for (std::int64_t i = 0; i < 7; ++i) EXPECT_EQ(tab.at(i), -i);
  }
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#else
  GTEST_SKIP() << "without the leak checker";
#endif
}

}  // namespace
}  // namespace vj
