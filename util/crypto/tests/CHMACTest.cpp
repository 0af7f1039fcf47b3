/*
 * Checks CHMAC over CSHA against the answers of RFC 4231 and RFC 2202, then its rules for long
 * keys, successive messages, a key that was never set and release. Mac runs the whole order of
 * calls on an existing object: SetKey, AddData, FinalDigest. Since one CHMAC serves a whole table,
 * the cases also show that a new key replaces the former one and that nothing of the last message
 * remains.
 */
#include "util/crypto/CHMAC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/crypto/CSHA.h"
#include "util/crypto/tests/CryptoTestUtil.h"

namespace vj {
namespace {

using test::HexDigest;

std::string Mac(CHMAC& cl, const std::vector<unsigned char>& vCle, const std::string& s) {
  cl.SetKey(vCle.data(), static_cast<unsigned>(vCle.size()));
  cl.AddData(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned>(s.size()));
  // FinalDigest is not told the size of its buffer, so the buffer must be sized from the digest
  // first: 20 bytes for SHA-1, 64 for SHA-512.
  std::vector<unsigned char> v(cl.dwGetDigestSize());
  cl.FinalDigest(v.data());
  return HexDigest(v);
}

struct CasRFC {
  std::vector<unsigned char> vCle;
  std::string sDonnees;
  const char* pszSha256;
  const char* pszSha384;
  const char* pszSha512;
};

std::vector<unsigned char> Repete(unsigned char by, size_t n) { return std::vector<unsigned char>(n, by); }

// Counts up from byDebut, keeping the low byte: Suite(0x01, 25) is the bytes 0x01 to 0x19.
std::vector<unsigned char> Suite(unsigned char byDebut, size_t n) {
  std::vector<unsigned char> v;
  for (size_t i = 0; i < n; ++i) v.push_back(static_cast<unsigned char>(byDebut + i));
  return v;
}

// Built from the iterators, so the length comes from the vector and a zero byte would not end the
// text.
std::string Texte(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

// RFC 4231, test cases 1 to 4, 6 and 7 (5 truncates its output).
const std::vector<CasRFC>& Cas4231() {
  // Static, so the table is built at the first call and references into it, such as the one
  // NextMessageStartsAfreshWithTheSameKey holds, stay valid.
  static const std::vector<CasRFC> cas = {
      {Repete(0x0b, 20), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
       "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6",
       "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cde"
       "daa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854"},
      {{'J', 'e', 'f', 'e'}, "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
       "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649",
       "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea250554"
       "9758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737"},
      {Repete(0xaa, 20), Texte(Repete(0xdd, 50)),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe",
       "88062608d3e6ad8a0aa2ace014c8a86f0aa635d947ac9febe83ef4e55966144b2a5ab39dc13814b94e3ab6e101a34f27",
       "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39"
       "bf3e848279a722c806b485a47e67c807b946a337bee8942674278859e13292fb"},
      {Suite(0x01, 25), Texte(Repete(0xcd, 50)),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b",
       "3e8a69b7783c25851933ab6290af6ca77a9981480850009cc5577c6e1f573b4e6801dd23c4a7d679ccf8a386c674cffb",
       "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3db"
       "a91ca5c11aa25eb4d679275cc5788063a5f19741120c4f2de2adebeb10a298dd"},
      {Repete(0xaa, 131), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54",
       "4ece084485813e9088d2c63a041bc5b44f9ef1012a2b588f3cd11f05033ac4c60c2ef6ab4030fe8296248df163f44952",
       "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f352"
       "6b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec8b915a985d786598"},
      {Repete(0xaa, 131),
       "This is a test using a larger than block-size key and a larger than block-size data. "
       "The key needs to be hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2",
       "6617178e941f020d351e2f254e8fd32c602420feb0b8fb9adccebb82461e99c5a678cc31e799176d3860e6110c46523e",
       "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944"
       "b6022cac3c4982b10d5eeb55c3e4de15134676fb6de0446065c97440fa8c6a58"},
  };
  return cas;
}

TEST(CHMAC, Rfc4231Sha256Sha384Sha512) {
  // With true the CHMAC owns the digest it is given and deletes it, which is why no delete
  // follows.
  CHMAC cl256(new CSHA(SHA_METHOD_SHA256), true);
  CHMAC cl384(new CSHA(SHA_METHOD_SHA384), true);
  CHMAC cl512(new CSHA(SHA_METHOD_SHA512), true);
  EXPECT_EQ(cl256.dwGetBlockSize(), 64u);
  // The last two cases have keys of 131 bytes, longer than both block sizes, so all three objects
  // must hash them first; the other keys fit in a block.
  EXPECT_EQ(cl384.dwGetBlockSize(), 128u);
  EXPECT_EQ(cl512.dwGetBlockSize(), 128u);
  int n = 0;
  for (const CasRFC& c : Cas4231()) {
    // This is the position in the table, not the RFC's number: case 5 is left out there, so "case
    // 5" in a failure message is the RFC's case 6.
    ++n;
    EXPECT_EQ(Mac(cl256, c.vCle, c.sDonnees), c.pszSha256) << "case " << n;
    EXPECT_EQ(Mac(cl384, c.vCle, c.sDonnees), c.pszSha384) << "case " << n;
    EXPECT_EQ(Mac(cl512, c.vCle, c.sDonnees), c.pszSha512) << "case " << n;
  }
}

TEST(CHMAC, Rfc2202Sha1) {
  struct Cas { std::vector<unsigned char> vCle; std::string s; const char* psz; };
  const Cas cas[] = {
      {Repete(0x0b, 20), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
      {{'J', 'e', 'f', 'e'}, "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {Repete(0xaa, 20), Texte(Repete(0xdd, 50)), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {Suite(0x01, 25), Texte(Repete(0xcd, 50)), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {Repete(0xaa, 80), "Test Using Larger Than Block-Size Key - Hash Key First",
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {Repete(0xaa, 80), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
  };
  CSHA clSha1(SHA_METHOD_SHA1);
  // clSha1 is declared first and so destroyed last, because the CHMAC works through the pointer
  // for as long as it lives.
  CHMAC cl(&clSha1, false);  // not owned: lives on the stack
  for (const Cas& c : cas) EXPECT_EQ(Mac(cl, c.vCle, c.s), c.psz) << c.s;
}

TEST(CHMAC, LongKeyIsHashedFirst) {
  // 100 bytes exceed the 64-byte block of SHA-256, so the key is reduced to its 32-byte digest.
  // Giving that digest as the key, which fits in a block, must lead to the same MAC.
  const std::vector<unsigned char> vCle = Suite(0x10, 100);
  std::vector<unsigned char> vCleHachee(32);
  CSHA clSha(SHA_METHOD_SHA256);
  clSha.AddData(vCle.data(), 100);
  clSha.FinalDigest(vCleHachee.data());
  CHMAC cl(new CSHA(SHA_METHOD_SHA256), true);
  EXPECT_EQ(Mac(cl, vCle, "message"), Mac(cl, vCleHachee, "message"));
}

TEST(CHMAC, NextMessageStartsAfreshWithTheSameKey) {
  CHMAC cl(new CSHA(SHA_METHOD_SHA256), true);
  // Index 1 is the key "Jefe" with a message of 28 bytes, fed below as 10 and then 18.
  const CasRFC& c = Cas4231()[1];
  cl.SetKey(c.vCle.data(), static_cast<unsigned>(c.vCle.size()));
  std::vector<unsigned char> v(32);
  // SetKey is called once, before the loop, so the second pass succeeds only if FinalDigest
  // returns to the start of a message under the same key.
  for (int i = 0; i < 2; ++i) {
    // In chunks, twice in a row.
    cl.AddData(reinterpret_cast<const unsigned char*>(c.sDonnees.data()), 10);
    cl.AddData(reinterpret_cast<const unsigned char*>(c.sDonnees.data()) + 10,
               static_cast<unsigned>(c.sDonnees.size() - 10));
    cl.FinalDigest(v.data());
    EXPECT_EQ(HexDigest(v), c.pszSha256);
  }
  // A Reset in the middle of a message drops what was fed.
  cl.AddData(reinterpret_cast<const unsigned char*>("garbage"), 7);
  // Reset drops the message but keeps the key: no SetKey follows, and the keyed answer still comes
  // out.
  cl.Reset();
  cl.AddData(reinterpret_cast<const unsigned char*>(c.sDonnees.data()), static_cast<unsigned>(c.sDonnees.size()));
  cl.FinalDigest(v.data());
  EXPECT_EQ(HexDigest(v), c.pszSha256);
}

TEST(CHMAC, WithoutKeyIsTheEmptyKey) {
  CHMAC cl(new CSHA(SHA_METHOD_SHA256), true);
  // A key is in place from construction on, so AddData may come without SetKey.
  EXPECT_TRUE(cl.bHasKey());
  EXPECT_EQ(cl.dwGetDigestSize(), 32u);
  std::vector<unsigned char> v(32);
  cl.AddData(reinterpret_cast<const unsigned char*>("abc"), 3);
  cl.FinalDigest(v.data());
  // HMAC-SHA-256 with an empty key of "abc".
  EXPECT_EQ(HexDigest(v), "fd7adb152c05ef80dccf50a1fa4c05d5a3ec6da95575fc312ae7c5d091836351");
  // No data at all: the MAC of the empty message.
  cl.FinalDigest(v.data());
  EXPECT_EQ(HexDigest(v), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(CHMAC, ReferenceCountReleasesItAndItsDigest) {
  CHMAC* pcl = new CHMAC(new CSHA(SHA_METHOD_SHA512), true);
  // The count starts at 0, so Release after one AddRef brings it back to 0 and deletes the object,
  // which must therefore be on the heap.
  EXPECT_EQ(pcl->AddRef(), 1u);
  EXPECT_EQ(pcl->Release(), 0u);  // the sanitizer reports any leak of the digest or pads
}

}  // namespace
}  // namespace vj
