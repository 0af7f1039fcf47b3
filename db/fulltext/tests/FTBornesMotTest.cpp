#include "db/fulltext/FTBornesMot.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace vj {
namespace {

// A table as the tokenizer gives it: below 0x80 every byte but the
// letters and digits separates (the zero among them); above, some do
// (a no-break space, quotation marks, the multiplication sign) and the
// others do not.
struct STSeparateurs {
  bool ab[256] = {};
  STSeparateurs() {
    for (unsigned int c = 0; c < 0x80; ++c)
      ab[c] = !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    for (const unsigned int c : {0xA0u, 0xABu, 0xBBu, 0xD7u, 0x85u}) ab[c] = true;
  }
};

// Both walks from every place of values of 0 to 70 bytes and a few longer
// (inside a block of sixteen, across blocks, a word longer than a block,
// bytes above 0x7F inside words and as separators, letters beside the
// comparisons' edges: '/', ':', '@', '[', '`', '{'), each value in a block
// of its own size (a read outside the value is caught by the sanitizer),
// give what the walk one byte at a time gives.
TEST(TexteIntegralBornesMot, TheWalksGiveTheWordsBoundsAsByteByByte) {
  const STSeparateurs st;
  const bool* ab = st.ab;
  std::mt19937 gen(3137);
  const u8 tabAutres[] = {' ', ',', '.', '/', ':', '@', '[', '`', '{', 0x00, 0x7F, 0x80, 0xA0, 0xAB, 0xC9,
                          0xE9, 0xFF, 0xD7, '0', '9', 'A', 'Z', 'a', 'z', '_', '\''};
  std::vector<std::size_t> tabLongueurs;
  for (std::size_t n = 0; n <= 70; ++n) tabLongueurs.push_back(n);
  for (const std::size_t n : {95, 96, 97, 127, 128, 129, 300}) tabLongueurs.push_back(n);
  for (const std::size_t n : tabLongueurs) {
    for (int nTirage = 0; nTirage < 6; ++nTirage) {
      auto p = std::make_unique<u8[]>(n == 0 ? 1 : n);
      // Long words in some draws (a separator one byte in 40), short ones
      // in the others.
      const unsigned int nRare = nTirage % 2 == 0 ? 40 : 4;
      for (std::size_t i = 0; i < n; ++i)
        p[i] = gen() % nRare != 0 ? static_cast<u8>('a' + gen() % 26) : tabAutres[gen() % sizeof(tabAutres)];
      const u8* const pDebut = p.get();
      const u8* const pFin = pDebut + n;
      for (std::size_t i = 0; i <= n; ++i) {
        const u8* q = pDebut + i;
        while (q < pFin && !ab[*q]) ++q;
        EXPECT_EQ(pFTFinMot(pDebut + i, pFin, ab), q) << n << " " << i << " " << nTirage;
        q = pDebut + i;
        while (q > pDebut && !ab[q[-1]]) --q;
        EXPECT_EQ(pFTDebutMot(pDebut, pDebut + i, ab), q) << n << " " << i << " " << nTirage;
      }
    }
  }
  // Known answers: "Été, déjà  vu" (Windows-1252), a no-break space before
  // the last word.
  const u8 aTexte[] = {0xC9, 't', 0xE9, ',', ' ', 'd', 0xE9, 'j', 0xE0, 0xA0, 'v', 'u'};
  const u8* const pT = aTexte;
  EXPECT_EQ(pFTFinMot(pT, pT + sizeof aTexte, ab), pT + 3);
  EXPECT_EQ(pFTFinMot(pT + 5, pT + sizeof aTexte, ab), pT + 9);
  EXPECT_EQ(pFTDebutMot(pT, pT + 9, ab), pT + 5);
  EXPECT_EQ(pFTDebutMot(pT, pT + 12, ab), pT + 10);
  EXPECT_EQ(pFTDebutMot(pT, pT + 3, ab), pT);
}

}  // namespace
}  // namespace vj
