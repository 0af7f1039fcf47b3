/*
 * Checks CSHA and CSHA160 against fixed digests, and CSHA's two implementations, libcrypto and the
 * portable fall-back, against each other. The table kCas feeds the whole-message, byte-by-byte and
 * portable tests, while Digest drives either class through AddData and FinalDigest. Which
 * implementation a CSHA runs is settled at its construction by a static switch that CPortable
 * turns on, so where an object is created decides what a test covers. Several tests reuse one
 * object for more than one message and so rely on FinalDigest resetting it.
 */
#include "util/crypto/CSHA.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "util/crypto/CSHA160.h"
#include "util/crypto/tests/CryptoTestUtil.h"

namespace vj {
namespace {

using test::HexDigest;

const char kAbc[] = "abc";
// FIPS 180-2's two-block messages for the 64-byte and the 128-byte blocks.
const char k448[] = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// 112 bytes: with the 0x80 byte and the 16-byte length that makes 129, one more than a 128-byte
// block holds. k448 does the same to the 64-byte block, 56 + 1 + 8 = 65.
const char k896[] =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";

// The buffer takes its size from the object, so one helper serves digests of 20 to 64 bytes. The
// object comes by reference and keeps its state, which lets callers run it twice to test the
// reset.
std::string Digest(IMessageDigest& cl, const std::string& s) {
  std::vector<unsigned char> v(cl.dwGetDigestSize());
  cl.AddData(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned>(s.size()));
  cl.FinalDigest(v.data());
  return HexDigest(v);
}

struct CasSHA {
  eSHA_METHOD eMethode;
  std::string sMessage;
  const char* pszAttendu;
};

// The 55-byte cases are the longest messages whose padding still fits one 64-byte block, 55 + 1 +
// 8 = 64. For SHA-384 and SHA-512 k448 stays within one block, and k896 is the one that spills
// into a second.
const CasSHA kCas[] = {
    {SHA_METHOD_SHA1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {SHA_METHOD_SHA1, kAbc, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {SHA_METHOD_SHA1, k448, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {SHA_METHOD_SHA1, std::string(k448, 55), "47b172810795699fe739197d1a1f5960700242f1"},
    {SHA_METHOD_SHA256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {SHA_METHOD_SHA256, kAbc, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {SHA_METHOD_SHA256, k448, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {SHA_METHOD_SHA256, std::string(k448, 55), "aa353e009edbaebfc6e494c8d847696896cb8b398e0173a4b5c1b636292d87c7"},
    {SHA_METHOD_SHA384, "",
     "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
    {SHA_METHOD_SHA384, kAbc,
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
    {SHA_METHOD_SHA384, k896,
     "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
    {SHA_METHOD_SHA384, k448,
     "3391fdddfc8dc7393707a65b1b4709397cf8b1d162af05abfe8f450de5f36bc6b0455a8520bc4e6f5fe95b1fe3c8452b"},
    {SHA_METHOD_SHA512, "",
     "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
     "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
    {SHA_METHOD_SHA512, kAbc,
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
     "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
    {SHA_METHOD_SHA512, k896,
     "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
     "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
    {SHA_METHOD_SHA512, k448,
     "204a8fc6dda82f0a0ced7beb8e08a41657c16ef468b228a8279be331a703c335"
     "96fd15c13b1b07f9aa1d3bea57789ca031ad85c7a71dd70354ec631238ca3445"},
};

TEST(CSHA, KnownAnswers) {
  for (const CasSHA& c : kCas) {
    CSHA cl(c.eMethode);
    EXPECT_EQ(Digest(cl, c.sMessage), c.pszAttendu) << c.eMethode << " '" << c.sMessage << "'";
  }
}

TEST(CSHA, ChunksGiveTheWholeAndFinalResets) {
  for (const CasSHA& c : kCas) {
    CSHA cl(c.eMethode);
    std::vector<unsigned char> v(cl.dwGetDigestSize());
    // One byte at a time, with empty chunks in between.
    for (char ch : c.sMessage) {
      cl.AddData(reinterpret_cast<const unsigned char*>(&ch), 1);
      // A null pointer with length zero must be accepted and must leave the running message
      // unchanged.
      cl.AddData(nullptr, 0);
    }
    cl.FinalDigest(v.data());
    EXPECT_EQ(HexDigest(v), c.pszAttendu);
    // FinalDigest left the digest ready for the next message.
    EXPECT_EQ(Digest(cl, c.sMessage), c.pszAttendu);
  }
}

TEST(CSHA, MillionA) {
  const std::string sBloc(1000, 'a');
  struct Cas { eSHA_METHOD e; const char* psz; };
  const Cas cas[] = {
      {SHA_METHOD_SHA1, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {SHA_METHOD_SHA256, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Cas& c : cas) {
    CSHA cl(c.e);
    // 1000 is 15 blocks of 64 plus 40 bytes, so successive calls start at different places in the
    // block and the carried remainder is exercised as well as the long bit count.
    for (int i = 0; i < 1000; ++i) cl.AddData(reinterpret_cast<const unsigned char*>(sBloc.data()), 1000);
    std::vector<unsigned char> v(cl.dwGetDigestSize());
    cl.FinalDigest(v.data());
    EXPECT_EQ(HexDigest(v), c.psz);
  }
}

// Objects made while the switch is on run the portable code.
class CPortable {
 public:
  CPortable() { CSHA::_ForcePortable(true); }
  // Runs even when an ASSERT leaves the test early, so the switch does not leak into later tests.
  // It sets false instead of restoring the earlier value, so guards must not be nested.
  ~CPortable() { CSHA::_ForcePortable(false); }
};

TEST(CSHA, LibcryptoDoesTheWorkOfKnownMethods) {
  // 0 to 3 are the four methods in the order SHA-1, SHA-256, SHA-384, SHA-512; 7 is none of them
  // and gets no libcrypto context.
  for (int n = 0; n <= 3; ++n) EXPECT_TRUE(CSHA(static_cast<eSHA_METHOD>(n)).bParLibcrypto()) << n;
  EXPECT_FALSE(CSHA(static_cast<eSHA_METHOD>(7)).bParLibcrypto());
  // Declared after the checks above because it affects each CSHA constructed from here to the end
  // of the test.
  CPortable portable;
  EXPECT_FALSE(CSHA(SHA_METHOD_SHA256).bParLibcrypto());
}

// The fall-back gives the same known answers, whole and in chunks.
TEST(CSHA, PortableCodeGivesTheSameAnswers) {
  CPortable portable;
  for (const CasSHA& c : kCas) {
    CSHA cl(c.eMethode);
    // Without this check the test could pass on libcrypto and prove nothing about the fall-back.
    ASSERT_FALSE(cl.bParLibcrypto());
    EXPECT_EQ(Digest(cl, c.sMessage), c.pszAttendu) << c.eMethode << " '" << c.sMessage << "'";
    std::vector<unsigned char> v(cl.dwGetDigestSize());
    for (char ch : c.sMessage) cl.AddData(reinterpret_cast<const unsigned char*>(&ch), 1);
    cl.FinalDigest(v.data());
    EXPECT_EQ(HexDigest(v), c.pszAttendu);
  }
  CSHA cl(SHA_METHOD_SHA256);
  const std::string sBloc(1000, 'a');
  for (int i = 0; i < 1000; ++i) cl.AddData(reinterpret_cast<const unsigned char*>(sBloc.data()), 1000);
  std::vector<unsigned char> v(32);
  cl.FinalDigest(v.data());
  EXPECT_EQ(HexDigest(v), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Both paths agree on messages of every length around the block boundaries,
// fed whole and in uneven chunks.
TEST(CSHA, LibcryptoAndPortableAgree) {
  std::string sMessage;
  for (int i = 0; i < 300; ++i) sMessage += static_cast<char>(i * 37 + 11);
  for (int n = 0; n <= 3; ++n) {
    const eSHA_METHOD e = static_cast<eSHA_METHOD>(n);
    CSHA clLib(e);
    std::unique_ptr<CSHA> pclPortable;
    {
      // The inner block turns the switch off again before the loop. The object built inside keeps
      // the portable code, while clLib was made before the switch went on.
      CPortable portable;
      pclPortable = std::make_unique<CSHA>(e);
    }
    // Steps of one up to 140 cover the edges of both block sizes, 55/56 and 63/64 as well as
    // 111/112 and 127/128. Steps of 13 then run from 140 to 296.
    for (size_t nLong = 0; nLong <= sMessage.size(); nLong += (nLong < 140 ? 1 : 13)) {
      const std::string s = sMessage.substr(0, nLong);
      const std::string sLib = Digest(clLib, s);
      std::vector<unsigned char> v(pclPortable->dwGetDigestSize());
      // 7 divides neither 64 nor 128, so chunks straddle block ends. For the empty message the
      // loop does not run, and FinalDigest must work with no AddData before it.
      for (size_t k = 0; k < s.size(); k += 7) {
        pclPortable->AddData(reinterpret_cast<const unsigned char*>(s.data() + k), static_cast<unsigned>(std::min<size_t>(7, s.size() - k)));
      }
      pclPortable->FinalDigest(v.data());
      ASSERT_EQ(sLib, HexDigest(v)) << n << " " << nLong;
    }
  }
}

TEST(CSHA, SizesPerMethod) {
  struct Cas { int nMethode; u32 nDigest; u32 nBloc; };
  // Unknown methods, 7 and -1 here, still report 64 and 64, so a caller sizing a buffer from them
  // gets a usable value.
  const Cas cas[] = {{0, 20, 64}, {1, 32, 64}, {2, 48, 128}, {3, 64, 128}, {7, 64, 64}, {-1, 64, 64}};
  for (const Cas& c : cas) {
    CSHA cl(static_cast<eSHA_METHOD>(c.nMethode));
    EXPECT_EQ(cl.dwGetDigestSize(), c.nDigest) << c.nMethode;
    EXPECT_EQ(cl.dwGetBlockSize(), c.nBloc) << c.nMethode;
    EXPECT_FALSE(cl.bHasKey());
  }
}

TEST(CSHA, UnknownMethodWritesNothing) {
  CSHA cl(static_cast<eSHA_METHOD>(7));
  cl.AddData(reinterpret_cast<const unsigned char*>(kAbc), 3);
  EXPECT_TRUE(cl.bDonneesAjoutees());
  unsigned char aby[64];
  // The filler differs from zero, so even a cleared output would be noticed. The data flag is
  // still raised for an unknown method; only the output stays untouched.
  std::memset(aby, 0xee, sizeof(aby));
  cl.FinalDigest(aby);
  for (unsigned char by : aby) EXPECT_EQ(by, 0xee);
}

TEST(CSHA, DataFlag) {
  CSHA cl(SHA_METHOD_SHA256);
  EXPECT_FALSE(cl.bDonneesAjoutees());
  cl.AddData(reinterpret_cast<const unsigned char*>(kAbc), 3);
  EXPECT_TRUE(cl.bDonneesAjoutees());
  // Reset alone must lower the flag, without a digest being taken.
  cl.Reset();
  EXPECT_FALSE(cl.bDonneesAjoutees());
}

// The protocol digest: SHA-1's frame, SHA-0's rounds, little-endian words.
TEST(CSHA160, KnownAnswers) {
  struct Cas { std::string s; const char* psz; };
  const Cas cas[] = {
      {"", "9dd534c40da0329913748bb833058b5200ce3e29"},
      {kAbc, "502ea30d5f310ce3a2d5d83e0386129a37124907"},
      {std::string(k448, 55), "659491c286dba82a0f69e1085b0a85651f55e690"},  // one block
      {k448, "9a0047045f12294e79b9665ccb6a1f158b9ac848"},                    // needs a second
  };
  for (const Cas& c : cas) {
    CSHA160 cl;
    EXPECT_EQ(Digest(cl, c.s), c.psz) << c.s;
    // The same object hashes the message again, so leftover state words, buffered bytes or length
    // would show here.
    EXPECT_EQ(Digest(cl, c.s), c.psz) << "after the reset of FinalDigest";
  }
}

TEST(CSHA160, EmptyMessageDiffersFromSha1AndSha0) {
  CSHA160 cl;
  const std::string s = Digest(cl, "");
  EXPECT_NE(s, "da39a3ee5e6b4b0d3255bfef95601890afd80709");  // SHA-1
  EXPECT_NE(s, "f96cea198ad1dd5617ac084a3d92c6107708c0ef");  // SHA-0
  EXPECT_EQ(cl.dwGetDigestSize(), 20u);
  EXPECT_EQ(cl.dwGetBlockSize(), 64u);
}

TEST(CSHA160, ChunksGiveTheWhole) {
  CSHA160 cl;
  std::vector<unsigned char> v(20);
  const std::string s(k448);
  // The 56 bytes arrive singly and the padding then needs a second block, so both the buffering
  // and the spill are covered.
  for (char ch : s) cl.AddData(reinterpret_cast<const unsigned char*>(&ch), 1);
  cl.FinalDigest(v.data());
  EXPECT_EQ(HexDigest(v), "9a0047045f12294e79b9665ccb6a1f158b9ac848");
}

}  // namespace
}  // namespace vj
