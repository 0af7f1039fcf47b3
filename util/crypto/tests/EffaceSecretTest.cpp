/*
 * Checks that EffaceSecret zeroes a buffer and that ciphers leave no key behind in their storage.
 * Each cipher is built by placement new in a local array, given a key, destroyed, and the array is
 * then searched for that key.
 */
#include "util/crypto/EffaceSecret.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "util/crypto/CCryptHomeMade.h"
#include "util/crypto/CCryptRC5.h"

namespace vj {
namespace {

using Cle = unsigned char[16];

// std::search returns the end of the range when the pattern is absent, hence the comparison with p
// + n.
bool bContient(const unsigned char* p, size_t n, const unsigned char* pMotif, size_t nMotif) {
  return std::search(p, p + n, pMotif, pMotif + nMotif) != p + n;
}

TEST(EffaceSecret, ClearsEveryByteAndToleratesNothing) {
  unsigned char aby[37];
  std::memset(aby, 0xA7, sizeof(aby));
  EffaceSecret(aby, sizeof(aby));
  for (unsigned char c : aby) EXPECT_EQ(c, 0);
  EffaceSecret(nullptr, 0);
  EffaceSecret(aby, 0);
}

// A cipher destroyed where it lived leaves no copy of its key in that
// memory: the bytes are read back from the storage after the destructor.
TEST(EffaceSecret, CipherKeysDoNotOutliveTheirObject) {
  struct Cas {
    const char* pszNom;
    size_t nTaille;
    std::function<CCrypt*(void*)> fnConstruit;
  };
  const Cas cas[] = {
      {"RC5 12", sizeof(CCryptRC5), [](void* p) { return new (p) CCryptRC5(12); }},
      {"RC5 16", sizeof(CCryptRC5), [](void* p) { return new (p) CCryptRC5(16); }},
      {"own scrambler", sizeof(CCryptHomeMade), [](void* p) { return new (p) CCryptHomeMade(false); }},
  };
  for (const Cas& c : cas) {
    for (bool bMotDePasse : {false, true}) {
      alignas(std::max_align_t) unsigned char abyPlace[512];
      ASSERT_LE(c.nTaille, sizeof(abyPlace));
      // Zeroed so that no bytes from an earlier round can be mistaken for this cipher's key.
      std::memset(abyPlace, 0, sizeof(abyPlace));
      CCrypt* pcl = c.fnConstruit(abyPlace);
      Cle abyCle;
      if (bMotDePasse) {
        ASSERT_TRUE(pcl->bSetPassword(L"une phrase de passe"));
        // The key derived from the password must be copied now, because the object is gone when
        // the search runs.
        std::memcpy(abyCle, pcl->pbyGetCle(), 16);
      } else {
        for (int i = 0; i < 16; ++i) abyCle[i] = static_cast<unsigned char>(0xC1 + 7 * i);
        ASSERT_TRUE(pcl->bSetCryptKey(&abyCle));
      }
      // Proves the key lies in the storage in plain form; otherwise the search after the
      // destructor would succeed trivially.
      ASSERT_TRUE(bContient(abyPlace, c.nTaille, abyCle, 16)) << c.pszNom;
      pcl->~CCrypt();
      EXPECT_FALSE(bContient(abyPlace, c.nTaille, abyCle, 16)) << c.pszNom << (bMotDePasse ? " password" : " key");
    }
  }
}

}  // namespace
}  // namespace vj
