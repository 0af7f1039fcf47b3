// MD5: the test suite of RFC 1321, chunked input, the text form.
#include "util/crypto/CMD5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "util/crypto/tests/CryptoTestUtil.h"

namespace vj {
namespace {

// One AddData call for the whole text makes this the reference that the chunked test compares
// with.
std::string Md5(const std::string& s) {
  CMD5 cl;
  cl.AddData(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned>(s.size()));
  unsigned char aby[16];
  cl.FinalDigest(aby);
  return test::HexDigest(aby, 16);
}

TEST(CMD5, KnownAnswersOfTheStandard) {
  const struct {
    std::string s;
    const char* psz;
  } cas[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cas) EXPECT_EQ(Md5(c.s), c.psz) << c.s;
}

TEST(CMD5, ChunksGiveTheWholeAndFinalResets) {
  std::string s;
  // The cast keeps the low 8 bits, and since 7 is odd the pattern repeats only after 256 bytes, so
  // a skipped or swapped 64-byte block changes the digest.
  for (int i = 0; i < 1000; ++i) s += static_cast<char>(i * 7);
  const std::string sAttendu = Md5(s);
  // The message stays at 1000 bytes and only the cuts move: 64 fills a block exactly, 63 leaves
  // one byte open, 65 and 200 cross a block end within one call.
  for (unsigned nMorceau : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 200u}) {
    CMD5 cl;
    for (std::size_t i = 0; i < s.size(); i += nMorceau) {
      // The last chunk shrinks to what is left: with 65, fifteen chunks take 975 bytes and the
      // sixteenth takes 25.
      const std::size_t n = std::min<std::size_t>(nMorceau, s.size() - i);
      cl.AddData(reinterpret_cast<const unsigned char*>(s.data() + i), static_cast<unsigned>(n));
    }
    EXPECT_TRUE(cl.bDonneesAjoutees());
    unsigned char aby[16];
    cl.FinalDigest(aby);
    EXPECT_EQ(test::HexDigest(aby, 16), sAttendu) << nMorceau;
    EXPECT_FALSE(cl.bDonneesAjoutees());
    cl.AddData(reinterpret_cast<const unsigned char*>("abc"), 3);  // a fresh message
    cl.FinalDigest(aby);
    EXPECT_EQ(test::HexDigest(aby, 16), "900150983cd24fb0d6963f7d28e17f72");
  }
  CMD5 cl;
  EXPECT_EQ(cl.dwGetDigestSize(), 16u);
  EXPECT_EQ(cl.dwGetBlockSize(), 64u);
  EXPECT_FALSE(cl.bHasKey());
}

// The length counts characters and only whole bytes are printed, two digits each: 9 gives 4 bytes,
// hence 8 digits, and 1 gives none. -1 asks for the full text, and 100 stops at its 32 digits.
TEST(CMD5, TextForm) {
  const struct {
    int nLongueur;
    const wchar_t* psz;
  } cas[] = {{-1, L"900150983CD24FB0D6963F7D28E17F72"}, {8, L"90015098"}, {9, L"90015098"}, {1, L""},
             {0, L""}, {100, L"900150983CD24FB0D6963F7D28E17F72"}};
  for (const auto& c : cas) {
    CMD5 cl;
    cl.AddData(reinterpret_cast<const unsigned char*>("abc"), 3);
    wchar_t sz[128];
    // The filler exposes a missing terminator, even where the expected text is empty.
    std::wmemset(sz, L'#', 128);
    cl.FinalDigest(sz, c.nLongueur);
    EXPECT_STREQ(sz, c.psz) << c.nLongueur;
  }
}

TEST(CMD5, ThroughTheInterface) {
  IMessageDigest* pi = new CMD5();
  // A new object counts zero references, so AddRef comes before any use and pi is not touched
  // after the matching Release.
  EXPECT_EQ(pi->AddRef(), 1u);
  pi->AddData(reinterpret_cast<const unsigned char*>("a"), 1);
  unsigned char aby[16];
  pi->FinalDigest(aby);
  EXPECT_EQ(test::HexDigest(aby, 16), "0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ(pi->Release(), 0u);
}

}  // namespace
}  // namespace vj
