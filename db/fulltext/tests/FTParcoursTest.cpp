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

// Every width the processor has (null: sixteen bytes at a time) gives the
// places in order, over values of 0 to 1,100 bytes (across the 512-byte
// blocks and the 32-byte ones), each in a block of its own size (a read
// past the value's end is caught by the sanitizer), for letter pairs, a
// letter alone, none, and bytes whose case bit is no letter's (0x20, '@'
// against '`', a byte above 0x7F); and stopped at a place, none after it.
TEST(TexteIntegralParcours, EveryWidthGivesThePlacesOfTheBytesAndPairsInOrder) {
  std::vector<PFFTMarques> tabLargeurs = {nullptr};
  if (PFFTMarques pfn = pfnFTMarquesParcours(32)) tabLargeurs.push_back(pfn);
  EXPECT_EQ(pfnFTMarquesParcours(0), tabLargeurs.back());
  EXPECT_EQ(pfnFTMarquesParcours(16), nullptr);
  std::mt19937 gen(1645);
  const u8 tabOctets[] = {'a', 'b', 'A', 'B', ' ', '@', '`', 0x00, 0x20, 0x7F, 0x80, 0xE9, 0xC9, 0xFF, 'z'};
  struct Paire {
    u8 c0, c1;
  };
  const Paire tabPaires[] = {{'a', 'b'}, {'A', 'B'}, {'a', 0}, {0, 0},    {'@', 'a'},
                             {' ', ' '}, {'b', 'b'}, {0xE9, 'a'}, {'z', 0x7F}};
  std::vector<std::size_t> tabLongueurs;
  for (std::size_t n = 0; n <= 70; ++n) tabLongueurs.push_back(n);
  for (const std::size_t n : {95, 96, 97, 127, 128, 129, 511, 512, 513, 544, 545, 1023, 1024, 1025, 1100})
    tabLongueurs.push_back(n);
  for (const std::size_t n : tabLongueurs) {
    for (int nTirage = 0; nTirage < 4; ++nTirage) {
      auto p = std::make_unique<u8[]>(n == 0 ? 1 : n);
      // Mostly letters, so that pairs meet; a few bytes of the others.
      for (std::size_t i = 0; i < n; ++i)
        p[i] = gen() % 4 != 0 ? static_cast<u8>('a' + gen() % 3) : tabOctets[gen() % sizeof(tabOctets)];
      for (const Paire& c : tabPaires) {
        const std::vector<std::size_t> tabVues = tabAttendues(p.get(), n, c.c0, c.c1);
        for (const PFFTMarques pfn : tabLargeurs) {
          std::vector<std::size_t> tab;
          EXPECT_FALSE(bFTIndexParcourtPar(pfn, p.get(), n, c.c0, c.c1, [&](std::size_t i) {
            tab.push_back(i);
            return false;
          }));
          EXPECT_EQ(tab, tabVues) << n << " " << int(c.c0) << " " << int(c.c1) << " " << (pfn != nullptr);
          if (tabVues.empty()) continue;
          // Stopped at the middle place.
          const std::size_t nArret = tabVues[tabVues.size() / 2];
          tab.clear();
          EXPECT_TRUE(bFTIndexParcourtPar(pfn, p.get(), n, c.c0, c.c1, [&](std::size_t i) {
            tab.push_back(i);
            return i == nArret;
          }));
          EXPECT_EQ(tab, std::vector<std::size_t>(tabVues.begin(), tabVues.begin() + tabVues.size() / 2 + 1)) << n;
        }
      }
    }
  }
}

// A marking of n bytes followed by more of the value (a block inside it):
// a pair at its last place reads the byte after it, none further.
TEST(TexteIntegralParcours, AMarkingReadsThePairsSecondByteUpToTheValuesEnd) {
  const PFFTMarques pfn = pfnFTMarquesParcours(32);
  if (pfn == nullptr) GTEST_SKIP() << "no vectors wider than SSE2's";
  std::mt19937 gen(1646);
  for (std::size_t n = 1; n <= kFT_BLOC_MARQUES; n += n < 80 ? 1 : 37) {
    for (const std::size_t nApres : {0, 1, 2, 31, 32, 33, 40}) {
      const std::size_t nLisibles = n + nApres;
      auto p = std::make_unique<u8[]>(nLisibles);
      for (std::size_t i = 0; i < nLisibles; ++i) p[i] = gen() % 5 != 0 ? static_cast<u8>('a' + gen() % 2) : 0xE9;
      u64 aMarques[kFT_MOTS_MARQUES];
      for (const u8 c1 : {u8{'b'}, u8{0}}) {
        pfn(p.get(), n, nLisibles, 'a', c1, aMarques);
        // The reference over the readable bytes, cut at n.
        std::vector<std::size_t> tabVues = tabAttendues(p.get(), nLisibles, 'a', c1);
        while (!tabVues.empty() && tabVues.back() >= n) tabVues.pop_back();
        std::vector<std::size_t> tab;
        for (std::size_t w = 0; w * 64 < n; ++w)
          for (u64 m = aMarques[w]; m != 0; m &= m - 1) tab.push_back(64 * w + std::countr_zero(m));
        EXPECT_EQ(tab, tabVues) << n << " " << nApres << " " << int(c1);
      }
    }
  }
}

}  // namespace
}  // namespace vj
