/*
 * Pins the scrambling and the key derivation of CCryptHomeMade to fixed bytes and checks its rules
 * for lengths, null pointers and keys. CleSuite gives the key 00 to 0f where a known one is
 * needed; other keys come from a seeded generator, from bytes or from passwords. Crypt and Uncrypt
 * work in place, so the round trips keep a copy, vClair, to compare with.
 */
#include "util/crypto/CCryptHomeMade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "util/crypto/tests/CryptoTestUtil.h"

namespace vj {
namespace {

using test::HexDigest;
using test::OctetsHex;
using test::OctetsTexte;

using Cle = unsigned char[16];

void CleSuite(Cle& cle) {
  for (int i = 0; i < 16; ++i) cle[i] = static_cast<unsigned char>(i);
}

// The stored format: these bytes must never change from build to build.
TEST(CCryptHomeMade, KnownAnswers) {
  struct Cas { size_t n; const char* psz; };
  const Cas cas[] = {
      {1, "3c"},
      {2, "e155"},
      {3, "c7673b"},  // odd length: the middle byte
      {4, "a24c4d16"},
      {5, "8e38f33a04"},
      {8, "78266db096e223f8"},
      {17, "b8425410d668fe366ebbff0204d99d2c1a"},
  };
  Cle cle;
  CleSuite(cle);
  CCryptHomeMade cl;
  ASSERT_TRUE(cl.bSetCryptKey(&cle));
  for (const Cas& c : cas) {
    std::vector<unsigned char> v;
    // The clear bytes count up from 0x41, so n = 5 is "ABCDE", the text
    // KeyGivenToCryptServesOneCall uses with the same key and answer.
    for (size_t i = 0; i < c.n; ++i) v.push_back(static_cast<unsigned char>(0x41 + i));
    const std::vector<unsigned char> vClair = v;
    // One object serves all the lengths, so a call that left state behind would spoil the answers
    // after it.
    ASSERT_TRUE(cl.Crypt(v.data(), v.size()));
    EXPECT_EQ(HexDigest(v), c.psz) << c.n;
    ASSERT_TRUE(cl.Uncrypt(v.data(), v.size()));
    EXPECT_EQ(v, vClair);
  }
}

TEST(CCryptHomeMade, RoundTripsEveryLengthAndKey) {
  // The fixed seed repeats the same keys and data on each run, so a failure can be reproduced; 81
  // lengths with 8 keys make 648 round trips.
  std::mt19937 gen(12345);
  CCryptHomeMade cl;
  for (size_t n = 0; n <= 80; ++n) {
    for (int nEssai = 0; nEssai < 8; ++nEssai) {
      Cle cle;
      for (unsigned char& by : cle) by = static_cast<unsigned char>(gen());
      std::vector<unsigned char> v(n);
      for (unsigned char& by : v) by = static_cast<unsigned char>(gen());
      const std::vector<unsigned char> vClair = v;
      ASSERT_TRUE(cl.Crypt(v.data(), n, &cle));
      ASSERT_TRUE(cl.Uncrypt(v.data(), n, &cle));
      ASSERT_EQ(v, vClair) << n;
    }
  }
}

TEST(CCryptHomeMade, EmptyBlockUnchangedAndNullRefused) {
  CCryptHomeMade cl;
  unsigned char by = 0x5a;
  EXPECT_TRUE(cl.Crypt(&by, 0));
  EXPECT_EQ(by, 0x5a);
  EXPECT_TRUE(cl.Crypt(nullptr, 0));
  EXPECT_FALSE(cl.Crypt(nullptr, 4));
  EXPECT_FALSE(cl.Uncrypt(nullptr, 4));
}

TEST(CCryptHomeMade, KeyGivenToCryptServesOneCall) {
  Cle cle;
  CleSuite(cle);
  CCryptHomeMade cl;
  ASSERT_TRUE(cl.bSetPasswordAnsi("password"));
  const std::string sCleObjet = HexDigest(cl.pbyGetCle(), 16);
  std::vector<unsigned char> vAvecCle = OctetsTexte("ABCDE", 5);
  ASSERT_TRUE(cl.Crypt(vAvecCle.data(), 5, &cle));
  EXPECT_EQ(HexDigest(vAvecCle), "8e38f33a04");
  // The key passed to Crypt must not replace the object's own, unlike CCryptRC5, which keeps it.
  EXPECT_EQ(HexDigest(cl.pbyGetCle(), 16), sCleObjet);
  std::vector<unsigned char> vSansCle = OctetsTexte("ABCDE", 5);
  ASSERT_TRUE(cl.Crypt(vSansCle.data(), 5));
  // The same text now goes through the password key. A different result shows that the passed key
  // was really used above, and for that call alone.
  EXPECT_NE(vSansCle, vAvecCle);
}

TEST(CCryptHomeMade, KeyFromBytesKnownAnswers) {
  std::vector<unsigned char> v20;
  // The values 200 to 219 are all above 127, so a switch between signed and unsigned reading of
  // the input can show in this answer.
  for (int i = 0; i < 20; ++i) v20.push_back(static_cast<unsigned char>(200 + i));  // first byte negative
  struct Cas { std::vector<unsigned char> v; const char* psz; };
  const Cas cas[] = {
      {{}, "0c906a71d5482f33a5c31b9e6e5d03de"},  // the starting key itself
      {OctetsTexte("password", 8), "0f8f88accdeb913a8f6e34739d95b83d"},
      {v20, "31bc247375ca52590f9395e7b22d9da2"},  // longer than 16: folded n times
  };
  CCryptHomeMade cl;
  for (const Cas& c : cas) {
    Cle cle;
    cl.BuildCryptKeyBinary(&cle, c.v.data(), c.v.size());
    EXPECT_EQ(HexDigest(cle, 16), c.psz) << c.v.size();
  }
  // The own-key flag scrambles the bytes under the starting key instead.
  CCryptHomeMade clPropre(true);
  Cle cle;
  clPropre.BuildCryptKeyBinary(&cle, "password", 8);
  EXPECT_EQ(HexDigest(cle, 16), "5158835532f3a4320469704e47a78f1e");
}

TEST(CCryptHomeMade, PasswordKeys) {
  CCryptHomeMade clLarge, clAnsi;
  ASSERT_TRUE(clLarge.bSetPassword(L"Cr\u00e8me br\u00fbl\u00e9e \u20ac"));
  // The literal is cut after \xe9 because a hex escape takes in every hex digit that follows, and
  // the next letter, e, is one.
  ASSERT_TRUE(clAnsi.bSetPasswordAnsi("Cr\xe8me br\xfbl\xe9" "e \x80"));
  EXPECT_EQ(HexDigest(clLarge.pbyGetCle(), 16), "27d005b432e58d3f7f43f9df90f9958d");
  EXPECT_EQ(HexDigest(clAnsi.pbyGetCle(), 16), HexDigest(clLarge.pbyGetCle(), 16));

  // Round trip between the two objects keyed from the two forms.
  std::vector<unsigned char> v = OctetsTexte("scrambled with a shared password", 32);
  const std::vector<unsigned char> vClair = v;
  ASSERT_TRUE(clLarge.Crypt(v.data(), v.size()));
  EXPECT_NE(v, vClair);
  ASSERT_TRUE(clAnsi.Uncrypt(v.data(), v.size()));
  EXPECT_EQ(v, vClair);

  CCryptHomeMade clNull;
  // A null password is accepted and gives the starting key, the same bytes as the empty input in
  // KeyFromBytesKnownAnswers.
  ASSERT_TRUE(clNull.bSetPassword(nullptr));
  EXPECT_EQ(HexDigest(clNull.pbyGetCle(), 16), "0c906a71d5482f33a5c31b9e6e5d03de");
}

}  // namespace
}  // namespace vj
