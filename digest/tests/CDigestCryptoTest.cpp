// The digests of libcrypto behind the digest interface: published vectors,
// chunks, reuse after the result.
#include "digest/crypto/CDigestCrypto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vj {
namespace {

std::string Hex(IMessageDigest* pi, const std::string& s, int nMorceaux = 1) {
  const std::size_t nPas = s.size() / static_cast<std::size_t>(nMorceaux) + 1;
  for (std::size_t i = 0; i < s.size(); i += nPas) {
    pi->AddData(reinterpret_cast<const unsigned char*>(s.data()) + i,
                static_cast<unsigned>(std::min(nPas, s.size() - i)));
  }
  unsigned char ab[64];
  pi->FinalDigest(ab);
  std::string sHex;
  char sz[3];
  for (u32 i = 0; i < pi->dwGetDigestSize(); ++i) {
    std::snprintf(sz, sizeof sz, "%02x", ab[i]);
    sHex += sz;
  }
  return sHex;
}

TEST(DigestCrypto, PublishedVectors) {
  const struct {
    int nObjet;
    const char* pszTexte;
    const char* pszDigest;
  } kCAS[] = {
      {107, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {107, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {107, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {108, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {108, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {108, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
  };
  for (const auto& c : kCAS) {
    CDigestCrypto* pcl = CDigestCrypto::s_pclCree(c.nObjet);
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->dwGetDigestSize(), c.nObjet == 107 ? 16u : 20u);
    EXPECT_EQ(Hex(pcl, c.pszTexte), c.pszDigest) << c.pszTexte;
    // The result resets: the same again, now fed in pieces.
    EXPECT_EQ(Hex(pcl, c.pszTexte, 3), c.pszDigest) << c.pszTexte;
    pcl->AddData(reinterpret_cast<const unsigned char*>("xyz"), 3);
    EXPECT_TRUE(pcl->bDonneesAjoutees());
    pcl->Reset();
    EXPECT_FALSE(pcl->bDonneesAjoutees());
    EXPECT_EQ(Hex(pcl, c.pszTexte), c.pszDigest) << c.pszTexte;
    EXPECT_EQ(pcl->Release(), 0u);
  }
  EXPECT_EQ(CDigestCrypto::s_pclCree(109), nullptr);
}

}  // namespace
}  // namespace vj
