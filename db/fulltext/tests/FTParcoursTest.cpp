#include "db/fulltext/FTParcours.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <random>
#include <vector>

namespace vj {
namespace {

// The places as the scan's contract gives them, one byte at a time.
std::vector<std::size_t> tabAttendues(const u8* p, std::size_t n, u8 c0, u8 c1) {
  std::vector<std::size_t> tab;
  for (std::size_t i = 0; i < n; ++i) {
    const bool bPaire = c0 != 0 && (p[i] | 0x20) == (c0 | 0x20) &&
                        (c1 == 0 || (i + 1 < n && (p[i + 1] | 0x20) == (c1 | 0x20)));
    if (p[i] >= 0x80 || bPaire) tab.push_back(i);
  }
  return tab;
}

// Every width the processor has (sixteen bytes at a time, 32, and the
// choice the scan makes) gives the places in order, over values of 0 to
// 1,100 bytes (short of a block, across the blocks and the turns of two,
// ending a byte after one), each in a block of its own size (a read past
// the value's end is caught by the sanitizer), for letter pairs, a
// letter alone, none, and bytes whose case bit is no letter's (0x20, '@'
// against '`', a byte above 0x7F); and stopped at a place, none after it.
TEST(TexteIntegralParcours, EveryWidthGivesThePlacesOfTheBytesAndPairsInOrder) {
  // 0: sixteen bytes, 1: 32 bytes, 2: the scan's own choice.
  std::vector<int> tabLargeurs = {0, 2};
  if (bFTParcoursLarge()) tabLargeurs.push_back(1);
  const auto bParcourt = [](int eLargeur, const u8* p, std::size_t n, u8 c0, u8 c1, auto&& f) {
    if (eLargeur == 0) return bFTIndexParcourtEtroit(p, n, c0, c1, f);
    if (eLargeur == 1) return bFTIndexParcourtLarge(p, n, c0, c1, f);
    return bFTIndexParcourt(p, n, c0, c1, f);
  };
  std::mt19937 gen(1645);
  const u8 tabOctets[] = {'a', 'b', 'A', 'B', ' ', '@', '`', 0x00, 0x20, 0x7F, 0x80, 0xE9, 0xC9, 0xFF, 'z'};
  struct Paire {
    u8 c0, c1;
  };
  const Paire tabPaires[] = {{'a', 'b'}, {'A', 'B'}, {'a', 0}, {0, 0},    {'@', 'a'},
                             {' ', ' '}, {'b', 'b'}, {0xE9, 'a'}, {'z', 0x7F}};
  std::vector<std::size_t> tabLongueurs;
  for (std::size_t n = 0; n <= 70; ++n) tabLongueurs.push_back(n);
  // Around the wide scan's turns of two blocks: a turn and one block, two
  // turns, two turns and one block, three turns.
  for (const std::size_t n : {95, 96, 97, 127, 128, 129, 160, 161, 162, 192, 193, 194, 511, 512, 513, 544, 545, 1023,
                              1024, 1025, 1100})
    tabLongueurs.push_back(n);
  for (const std::size_t n : tabLongueurs) {
    for (int nTirage = 0; nTirage < 4; ++nTirage) {
      auto p = std::make_unique<u8[]>(n == 0 ? 1 : n);
      // Mostly letters, so that pairs meet; a few bytes of the others.
      for (std::size_t i = 0; i < n; ++i)
        p[i] = gen() % 4 != 0 ? static_cast<u8>('a' + gen() % 3) : tabOctets[gen() % sizeof(tabOctets)];
      for (const Paire& c : tabPaires) {
        const std::vector<std::size_t> tabVues = tabAttendues(p.get(), n, c.c0, c.c1);
        for (const int eLargeur : tabLargeurs) {
          std::vector<std::size_t> tab;
          EXPECT_FALSE(bParcourt(eLargeur, p.get(), n, c.c0, c.c1, [&](std::size_t i) {
            tab.push_back(i);
            return false;
          }));
          EXPECT_EQ(tab, tabVues) << n << " " << int(c.c0) << " " << int(c.c1) << " " << eLargeur;
          if (tabVues.empty()) continue;
          // Stopped at the middle place.
          const std::size_t nArret = tabVues[tabVues.size() / 2];
          tab.clear();
          EXPECT_TRUE(bParcourt(eLargeur, p.get(), n, c.c0, c.c1, [&](std::size_t i) {
            tab.push_back(i);
            return i == nArret;
          }));
          EXPECT_EQ(tab, std::vector<std::size_t>(tabVues.begin(), tabVues.begin() + tabVues.size() / 2 + 1)) << n;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vj
