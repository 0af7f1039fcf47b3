/*
 * Checks CCryptRC5 against published vectors and fixed answers: single blocks, chaining with a
 * shorter tail, keys derived from bytes and passwords, and refusal when there is no key table. The
 * enciphering cases build a cipher with a round count, give it a key, then call Crypt and Uncrypt,
 * which work in place. Croise translates between the published byte order and this cipher's, and
 * CleDe shows a derived key as hex.
 */
#include "util/crypto/CCryptRC5.h"

#include <gtest/gtest.h>

#include <cstring>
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

// v is a copy, so the caller keeps its clear bytes. EXPECT_TRUE is used because googletest's
// ASSERT macros return without a value and do not compile in a function that returns one.
std::vector<unsigned char> Chiffre(CCryptRC5& cl, std::vector<unsigned char> v) {
  EXPECT_TRUE(cl.Crypt(v.data(), v.size()));
  return v;
}

// Swaps the two 4-byte halves of an 8-byte block: the published byte order
// of RC5 against this cipher's A = upper half, B = lower half.
std::vector<unsigned char> Croise(const std::vector<unsigned char>& v) {
  // v must hold at least 4 bytes. 00 01 02 03 04 05 06 07 becomes 04 05 06 07 00 01 02 03, and a
  // second pass over 8 bytes restores them, so one function serves both directions.
  std::vector<unsigned char> r(v.begin() + 4, v.end());
  r.insert(r.end(), v.begin(), v.begin() + 4);
  return r;
}

TEST(CCryptRC5, PublishedRc5_32_12_16VectorsWithHalvesSwapped) {
  for (const test::STVecteurRC5& c : test::kVecteursRC5_32_12_16) {
    CCryptRC5 cl(12);
    const std::vector<unsigned char> vCle = OctetsHex(c.pszCle);
    ASSERT_TRUE(cl.bSetCryptKey(vCle.data(), 16));
    std::vector<unsigned char> v = Croise(OctetsHex(c.pszClair));
    ASSERT_TRUE(cl.Crypt(v.data(), 8));
    EXPECT_EQ(HexDigest(Croise(v)), c.pszChiffre) << c.pszCle;
    ASSERT_TRUE(cl.Uncrypt(v.data(), 8));
    EXPECT_EQ(HexDigest(Croise(v)), c.pszClair);
  }
}

TEST(CCryptRC5, RoundTripsEveryLength) {
  // The sizes surround the 8-byte block: nothing, a tail alone (1, 7), whole blocks (8, 16, 64)
  // and blocks with a tail (9, 15, 17, 23, and 1001, which is 125 blocks and one byte).
  const size_t anTailles[] = {0, 1, 7, 8, 9, 15, 16, 17, 23, 64, 1001};
  for (int nTours : {12, 16}) {
    CCryptRC5 cl(nTours);
    Cle cle;
    CleSuite(cle);
    ASSERT_TRUE(cl.bSetCryptKey(&cle));
    for (size_t n : anTailles) {
      std::vector<unsigned char> vClair(n);
      for (size_t i = 0; i < n; ++i) vClair[i] = static_cast<unsigned char>(i * 37 + 5);
      std::vector<unsigned char> v = Chiffre(cl, vClair);
      // With no bytes both vectors are empty and equal, so the check for a change would fail.
      if (n > 0) {
        EXPECT_NE(v, vClair) << n;
      }
      ASSERT_TRUE(cl.Uncrypt(v.data(), v.size()));
      EXPECT_EQ(v, vClair) << nTours << " rounds, " << n << " bytes";
    }
  }
}

// Known answers of the chaining and the tail: 23 bytes are two blocks and
// a tail of 7; "hello" is a tail alone.
TEST(CCryptRC5, KnownAnswersOfBlocksAndTail) {
  struct Cas { int nTours; std::string sClair; const char* psz; };
  std::string s23;
  for (int i = 0; i < 23; ++i) s23 += static_cast<char>(i);
  const Cas cas[] = {
      {12, s23, "da32cd0714a4facc3e233dfe7b5e55f08fb142889e87f8"},
      {16, s23, "33403c08793b0674d2736e42e071b3c8db6d62d732b340"},
      {12, "hello", "c1672e9f35"},
  };
  for (const Cas& c : cas) {
    CCryptRC5 cl(c.nTours);
    Cle cle;
    CleSuite(cle);
    ASSERT_TRUE(cl.bSetCryptKey(&cle));
    EXPECT_EQ(HexDigest(Chiffre(cl, OctetsTexte(c.sClair.data(), c.sClair.size()))), c.psz);
  }
}

TEST(CCryptRC5, EqualBlocksDifferAndEachCallStartsAfresh) {
  CCryptRC5 cl(12);
  Cle cle;
  CleSuite(cle);
  ASSERT_TRUE(cl.bSetCryptKey(&cle));
  const std::vector<unsigned char> vClair = OctetsTexte("ABCDEFGHABCDEFGH", 16);
  const std::vector<unsigned char> v1 = Chiffre(cl, vClair);
  EXPECT_EQ(HexDigest(v1), "62a33de3fa6b3b9857d72c2cfb1e173c");
  // Both clear blocks are ABCDEFGH; their enciphered halves must differ, so a block's result
  // depends on what came before it.
  EXPECT_NE(std::vector<unsigned char>(v1.begin(), v1.begin() + 8), std::vector<unsigned char>(v1.begin() + 8, v1.end()));
  // The same object gives the same bytes again, so the chaining must restart with each call rather
  // than run on from the last one.
  EXPECT_EQ(Chiffre(cl, vClair), v1);
}

TEST(CCryptRC5, KeyGivenToCryptIsKept) {
  Cle cle;
  CleSuite(cle);
  CCryptRC5 cl(16);
  EXPECT_FALSE(cl.bAUneTable());
  std::vector<unsigned char> v = OctetsTexte("some secret text", 16);
  const std::vector<unsigned char> vClair = v;
  // No key was set before: this call builds the table from the key it is given, and the Uncrypt
  // below relies on that.
  ASSERT_TRUE(cl.Crypt(v.data(), v.size(), &cle));
  EXPECT_EQ(std::memcmp(cl.pbyGetCle(), cle, 16), 0);
  ASSERT_TRUE(cl.Uncrypt(v.data(), v.size()));  // no key: the kept one
  EXPECT_EQ(v, vClair);
}

TEST(CCryptRC5, RefusesToRunWithoutKeyTable) {
  std::vector<unsigned char> v = OctetsTexte("plain text", 10);
  const std::vector<unsigned char> vClair = v;
  CCryptRC5 clSansCle(12);
  EXPECT_FALSE(clSansCle.Crypt(v.data(), v.size()));
  EXPECT_FALSE(clSansCle.Uncrypt(v.data(), v.size()));
  EXPECT_TRUE(clSansCle.Crypt(v.data(), 0));  // an empty block is always done
  EXPECT_EQ(v, vClair);

  CCryptRC5 clMauvais(300);  // outside RC5's 0..255 rounds
  Cle cle;
  CleSuite(cle);
  // The constructor accepts the round count; the refusal comes when the key is set, and Crypt then
  // refuses as it does without a key.
  EXPECT_FALSE(clMauvais.bSetCryptKey(&cle));
  EXPECT_FALSE(clMauvais.Crypt(v.data(), v.size()));
  EXPECT_EQ(v, vClair);

  CCryptRC5 cl(12);
  ASSERT_TRUE(cl.bSetCryptKey(&cle));
  EXPECT_FALSE(cl.Crypt(nullptr, 8));
  EXPECT_TRUE(cl.Crypt(nullptr, 0));
}

TEST(CCryptRC5, ShortKeyIsZeroFilled) {
  CCryptRC5 cl(12);
  const unsigned char aby[3] = {1, 2, 3};
  ASSERT_TRUE(cl.bSetCryptKey(aby, 3));
  // Elements without an initialiser are zero, so this is 01 02 03 and thirteen zero bytes, the
  // filling expected of bSetCryptKey.
  const unsigned char abyAttendu[16] = {1, 2, 3};
  EXPECT_EQ(std::memcmp(cl.pbyGetCle(), abyAttendu, 16), 0);
  const unsigned char abyLong[20] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 7, 7, 7, 7};
  ASSERT_TRUE(cl.bSetCryptKey(abyLong, 20));
  // Of the twenty bytes given only the first sixteen count; the four 7s are left out.
  EXPECT_EQ(std::memcmp(cl.pbyGetCle(), abyLong, 16), 0);
}

std::string CleDe(CCryptRC5& cl, const std::vector<unsigned char>& v) {
  Cle cle;
  cl.BuildCryptKeyBinary(&cle, v.data(), v.size());
  return HexDigest(cle, 16);
}

TEST(CCryptRC5, KeyFromBytesKnownAnswers) {
  std::vector<unsigned char> v60, v61, v200;
  for (int i = 0; i < 60; ++i) v60.push_back(static_cast<unsigned char>(i));
  for (int i = 0; i < 61; ++i) v61.push_back(static_cast<unsigned char>(i));
  for (int i = 0; i < 200; ++i) v200.push_back(static_cast<unsigned char>(i * 7));
  struct Cas { std::vector<unsigned char> v; const char* psz; };
  const Cas cas[] = {
      {{}, "43e586e76b1784b1ccf51d08e0233ada"},
      {OctetsTexte("password", 8), "3fcff08405e131ea2ff062d4b5023642"},
      {v60, "41b944d72fd00798ef8a3d1e7fb711b1"},   // the length overwrites the 0x01
      {v61, "17cdd9fd47988171e8a7d7b19e1a1fc5"},   // two blocks, variables carried
      {v200, "d42303dc839d7803057db1becf282a5d"},  // four blocks
  };
  CCryptRC5 cl(12);
  for (const Cas& c : cas) EXPECT_EQ(CleDe(cl, c.v), c.psz) << c.v.size();
  Cle cle;
  // A null pointer with length 0 must give the same key as the empty vector in the table.
  cl.BuildCryptKeyBinary(&cle, nullptr, 0);
  EXPECT_EQ(HexDigest(cle, 16), "43e586e76b1784b1ccf51d08e0233ada");
}

TEST(CCryptRC5, PasswordKeys) {
  CCryptRC5 cl(16);
  Cle cleLarge, cleAnsi;
  // Only Windows-1252 characters: the wide and the 8-bit form agree.
  cl.BuildCryptKey(&cleLarge, L"Cr\u00e8me br\u00fbl\u00e9e \u20ac");
  // In Windows-1252 e8, fb, e9 and 80 are the two accented vowels, the e acute and the euro sign
  // of the wide string. The literal is split so that the final e does not join the escape before
  // it.
  cl.BuildCryptKeyAnsi(&cleAnsi, "Cr\xe8me br\xfbl\xe9" "e \x80");
  EXPECT_EQ(HexDigest(cleLarge, 16), "ec0f6660b60f234c5e4f17f299b8c7d4");
  EXPECT_EQ(HexDigest(cleAnsi, 16), "ec0f6660b60f234c5e4f17f299b8c7d4");

  // Outside Windows-1252: the UTF-16 units of all characters but the last.
  Cle cle1, cle2, cleOctets;
  cl.BuildCryptKey(&cle1, L"\u03a9mega");
  cl.BuildCryptKey(&cle2, L"\u03a9megb");
  // The two passwords differ only in their last character, which the derivation leaves out, so
  // their keys are equal. These are the four units before it, low byte first: U+03A9 is a9 03.
  const unsigned char abyUnites[] = {0xa9, 0x03, 'm', 0, 'e', 0, 'g', 0};
  cl.BuildCryptKeyBinary(&cleOctets, abyUnites, sizeof(abyUnites));
  EXPECT_EQ(HexDigest(cle1, 16), "34ed7ce94ca52096142a0686a4e2a6fe");
  EXPECT_EQ(HexDigest(cle2, 16), HexDigest(cle1, 16));
  EXPECT_EQ(HexDigest(cleOctets, 16), HexDigest(cle1, 16));

  // Null passwords count as empty.
  Cle cleVide, cleNull, cleNullAnsi;
  cl.BuildCryptKey(&cleVide, L"");
  cl.BuildCryptKey(&cleNull, nullptr);
  cl.BuildCryptKeyAnsi(&cleNullAnsi, nullptr);
  EXPECT_EQ(HexDigest(cleVide, 16), "43e586e76b1784b1ccf51d08e0233ada");
  EXPECT_EQ(HexDigest(cleNull, 16), HexDigest(cleVide, 16));
  EXPECT_EQ(HexDigest(cleNullAnsi, 16), HexDigest(cleVide, 16));

  // The five unassigned positions of Windows-1252 are outside it.
  Cle cleTrou, cleTrouUnites;
  cl.BuildCryptKey(&cleTrou, L"a\u0081b");
  // U+0081 sends the whole string down the UTF-16 path, where the last character, b, is dropped:
  // 61 00 81 00 remains.
  const unsigned char abyTrou[] = {'a', 0, 0x81, 0};
  cl.BuildCryptKeyBinary(&cleTrouUnites, abyTrou, sizeof(abyTrou));
  EXPECT_EQ(HexDigest(cleTrou, 16), HexDigest(cleTrouUnites, 16));
}

TEST(CCryptRC5, SetPasswordTakesTheDerivedKey) {
  CCryptRC5 clLarge(12), clAnsi(12);
  ASSERT_TRUE(clLarge.bSetPassword(L"password"));
  ASSERT_TRUE(clAnsi.bSetPasswordAnsi("password"));
  EXPECT_EQ(HexDigest(clLarge.pbyGetCle(), 16), "3fcff08405e131ea2ff062d4b5023642");
  EXPECT_EQ(HexDigest(clAnsi.pbyGetCle(), 16), "3fcff08405e131ea2ff062d4b5023642");
  std::vector<unsigned char> v = OctetsTexte("round trip", 10);
  const std::vector<unsigned char> vClair = v;
  // One object enciphers and the other deciphers, which works only if the wide and the 8-bit
  // password led to the same key.
  ASSERT_TRUE(clLarge.Crypt(v.data(), v.size()));
  ASSERT_TRUE(clAnsi.Uncrypt(v.data(), v.size()));
  EXPECT_EQ(v, vClair);
}

TEST(CCryptRC5, ReferenceCounted) {
  CCryptRC5* pcl = new CCryptRC5(12);
  ASSERT_TRUE(pcl->bSetPassword(L"x"));
  // A new object counts from zero, so one dwAddRef gives 1 and the matching dwRelease destroys it;
  // pcl must not be used after that.
  EXPECT_EQ(pcl->dwAddRef(), 1u);
  EXPECT_EQ(pcl->dwRelease(), 0u);  // frees the table too (checked by the sanitizer)
}

}  // namespace
}  // namespace vj
