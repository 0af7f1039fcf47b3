#include "util/crypto/CVJRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <vector>

#include "util/crypto/CCryptRC5.h"
#include "util/crypto/tests/CryptoTestUtil.h"

namespace vj {

// Reaches the generator's state so that one step can be checked by hand.
class CVJRandomEssai {
 public:
  static void Fixe(CVJRandom& cl, const u8* pbyGraine, const u8* pbyTemps) {
    std::memcpy(cl.m_abyGraine, pbyGraine, 8);
    std::memcpy(cl.m_abyTemps, pbyTemps, 8);
  }
  static void Etape(CVJRandom& cl, u64 nHorloge) { cl.__NouveauBloc(nHorloge); }
  static std::vector<u8> Sortie(const CVJRandom& cl) { return {cl.m_abySortie, cl.m_abySortie + 8}; }
  static std::vector<u8> Graine(const CVJRandom& cl) { return {cl.m_abyGraine, cl.m_abyGraine + 8}; }
};

namespace {

using test::HexDigest;

TEST(CVJRandom, SeedingRekeysTheCipher) {
  CCryptRC5 clRC5(16);
  const unsigned char abyZero[16] = {};
  CVJRandom cl(&clRC5);
  EXPECT_TRUE(clRC5.bAUneTable());
  EXPECT_NE(std::memcmp(clRC5.pbyGetCle(), abyZero, 16), 0);
}

TEST(CVJRandom, GenerateBlockGivesDistinctBlocks) {
  CCryptRC5 clRC5(16);
  CVJRandom cl(&clRC5);
  std::vector<u8> v(24, 0);
  EXPECT_EQ(cl.GenerateBlock(v.data(), 3), 0);
  const std::vector<u8> b0(v.begin(), v.begin() + 8), b1(v.begin() + 8, v.begin() + 16), b2(v.begin() + 16, v.end());
  EXPECT_NE(b0, b1);
  EXPECT_NE(b1, b2);
  EXPECT_NE(b0, b2);
  // The last block written is the generator's current output block.
  EXPECT_EQ(CVJRandomEssai::Sortie(cl), b2);
}

TEST(CVJRandom, BytesComeLastFirstThenANewBlock) {
  CCryptRC5 clRC5(16);
  CVJRandom cl(&clRC5);
  std::vector<u8> vOctets;
  for (int i = 0; i < 8; ++i) vOctets.push_back(cl.GenerateByte());
  const std::vector<u8> vBloc = CVJRandomEssai::Sortie(cl);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(vOctets[i], vBloc[7 - i]) << i;
  const u8 byNeuvieme = cl.GenerateByte();
  const std::vector<u8> vBloc2 = CVJRandomEssai::Sortie(cl);
  EXPECT_NE(vBloc2, vBloc);
  EXPECT_EQ(byNeuvieme, vBloc2[7]);
  // GenerateBlock drops the bytes left: the next byte opens a fresh block.
  std::vector<u8> v(8);
  ASSERT_EQ(cl.GenerateBlock(v.data(), 1), 0);
  const u8 bySuivant = cl.GenerateByte();
  EXPECT_NE(CVJRandomEssai::Sortie(cl), v);
  EXPECT_EQ(bySuivant, CVJRandomEssai::Sortie(cl)[7]);
}

// One X9.17 step with a fixed seed, time block and clock, checked against
// the same steps done by hand with a second cipher under the same key.
TEST(CVJRandom, OneStepIsTheX917Sequence) {
  CCryptRC5 clRC5(16);
  CVJRandom cl(&clRC5);
  const u8 abyV[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const u8 abyT[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
  const u64 nHorloge = 0x0123456789abcdefULL;
  CVJRandomEssai::Fixe(cl, abyV, abyT);
  CVJRandomEssai::Etape(cl, nHorloge);

  CCryptRC5 clMain(16);
  ASSERT_TRUE(clMain.bSetCryptKey(clRC5.pbyGetCle(), 16));
  u8 T[8], V[8], R[8];
  for (int i = 0; i < 8; ++i) T[i] = static_cast<u8>(abyT[i] ^ static_cast<u8>(nHorloge >> (8 * i)));
  ASSERT_TRUE(clMain.Crypt(T, 8));
  for (int i = 0; i < 8; ++i) V[i] = static_cast<u8>(abyV[i] ^ T[i]);
  std::memcpy(R, V, 8);
  ASSERT_TRUE(clMain.Crypt(R, 8));
  for (int i = 0; i < 8; ++i) V[i] = static_cast<u8>(T[i] ^ R[i]);
  ASSERT_TRUE(clMain.Crypt(V, 8));

  EXPECT_EQ(HexDigest(CVJRandomEssai::Sortie(cl)), HexDigest(R, 8));
  EXPECT_EQ(HexDigest(CVJRandomEssai::Graine(cl)), HexDigest(V, 8));
}

TEST(CVJRandom, KernelSourceFillsBuffers) {
  std::vector<u8> a(4096, 0), b(4096, 0);
  ASSERT_TRUE(CVJRandom::__OS_GenerateRandomBlock(a.data(), a.size()));
  ASSERT_TRUE(CVJRandom::__OS_GenerateRandomBlock(b.data(), b.size()));
  EXPECT_NE(a, b);
  EXPECT_NE(a, std::vector<u8>(4096, 0));
  EXPECT_TRUE(CVJRandom::__OS_GenerateRandomBlock(nullptr, 0));
}

TEST(CVJRandom, ImpossibleRequestsFailCleanly) {
  errno = 0;
  EXPECT_FALSE(CVJRandom::__OS_GenerateRandomBlock(nullptr, 16));
  EXPECT_EQ(errno, EINVAL);

  CCryptRC5 clRC5(16);
  CVJRandom cl(&clRC5);
  EXPECT_EQ(cl.GenerateBlock(nullptr, 2), -1);
  EXPECT_EQ(cl.GenerateBlock(nullptr, 0), 0);

  // A cipher that cannot take a key makes the generator refuse to exist
  // rather than run on an unkeyed cipher.
  CCryptRC5 clSansTable(1000);
  EXPECT_THROW(CVJRandom clRefuse(&clSansTable), std::system_error);
}

TEST(CVJRandom, XorBuf) {
  u8 a[4] = {0xff, 0x00, 0x0f, 0xaa};
  const u8 b[4] = {0x0f, 0x0f, 0x0f, 0x55};
  CVJRandom::__xorbuf(a, b, 4);
  EXPECT_EQ(HexDigest(a, 4), "f00f00ff");
}

// The seed, the time block and the last output are the generator's secret
// state: none of them is left in the memory of a destroyed generator.
TEST(CVJRandom, StateDoesNotOutliveTheGenerator) {
  CCryptRC5 clRC5(16);
  alignas(CVJRandom) unsigned char abyPlace[sizeof(CVJRandom)];
  CVJRandom* pcl = new (abyPlace) CVJRandom(&clRC5);
  const u8 abyGraine[8] = {0x5e, 0xc2, 0xe7, 0x11, 0x93, 0x4d, 0xa8, 0x6b};
  const u8 abyTemps[8] = {0x71, 0x0b, 0xd4, 0x38, 0xe6, 0x2f, 0x9a, 0xc5};
  CVJRandomEssai::Fixe(*pcl, abyGraine, abyTemps);
  pcl->GenerateByte();
  const std::vector<std::vector<u8>> vEtat = {CVJRandomEssai::Graine(*pcl), CVJRandomEssai::Sortie(*pcl)};
  pcl->~CVJRandom();
  for (const std::vector<u8>& v : vEtat) {
    EXPECT_EQ(std::search(abyPlace, abyPlace + sizeof(abyPlace), v.begin(), v.end()), abyPlace + sizeof(abyPlace))
        << HexDigest(v.data(), v.size());
  }
}

TEST(CVJRandom, ReferenceCounted) {
  CCryptRC5 clRC5(16);
  CVJRandom* pcl = new CVJRandom(&clRC5);
  EXPECT_EQ(pcl->dwAddRef(), 1u);
  EXPECT_EQ(pcl->dwRelease(), 0u);
}

}  // namespace
}  // namespace vj
