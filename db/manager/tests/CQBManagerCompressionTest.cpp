// Packing of client/server message bodies by the engine manager: the clear
// head kept, the round trip, and damaged packed blocks refused.
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"

#include <cstring>
#include <string>
#include <vector>

#include "db/clientserver/CBufferCom.h"
#include "db/manager/CQBManager.h"
#include "tests/support/Octets.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

std::vector<u8> Message(std::size_t n) {
  std::vector<u8> tab(n);
  for (std::size_t i = 0; i < n; ++i) tab[i] = static_cast<u8>("abcabcabd"[i % 9] + i / 500);
  return tab;
}

void Remplit(CBufferCom& cl, const std::vector<u8>& tab) {
  cl.VerifieTailleBuffer(tab.size());
  if (!tab.empty()) std::memcpy(cl.pbyGetDonnees(), tab.data(), tab.size());
}

// The packed form of the work area moved into the work area of another
// buffer, as a receiver gets it.
void Recoit(CBufferCom& clRecu, CBufferCom& clEnvoye, unsigned int nTaille, unsigned int nPrefixe) {
  clRecu.VerifieTailleBufferZ(nTaille - nPrefixe);
  std::memcpy(clRecu.pbyGetTravail(), clEnvoye.pbyGetTravail() + nPrefixe, nTaille - nPrefixe);
}

unsigned int nErreur(CQBManager& cl, CBufferCom& clBuffer, unsigned int nTaille) {
  unsigned int n = nTaille;
  try {
    cl.UnCompress(&clBuffer, &n);
  } catch (const CXError& e) {
    EXPECT_EQ(n, nTaille);
    return e.nGetUserErrorCode();
  }
  return 0;
}

TEST(QBManagerCompression, RoundTripsKeepingTheClearHead) {
  CQBManager cl;
  struct {
    std::size_t nTaille;
    unsigned int nPrefixe;
  } const tabCas[] = {{0, 0}, {12, 12}, {19, 4}, {20, 0}, {2000, 16}, {70000, 8}};
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.nTaille);
    const std::vector<u8> tab = Message(c.nTaille);
    CBufferCom clEnvoye;
    Remplit(clEnvoye, tab);
    unsigned int n = static_cast<unsigned int>(c.nTaille);
    cl.Compress(&clEnvoye, &n, c.nPrefixe);
    ASSERT_GE(n, c.nPrefixe + 5u);
    if (c.nPrefixe > 0) EXPECT_EQ(std::memcmp(clEnvoye.pbyGetTravail(), tab.data(), c.nPrefixe), 0);
    if (c.nTaille >= 2000) EXPECT_LT(n, c.nTaille / 2);  // repetitive text packs well
    CBufferCom clRecu;
    Recoit(clRecu, clEnvoye, n, c.nPrefixe);
    unsigned int nRecu = n - c.nPrefixe;
    cl.UnCompress(&clRecu, &nRecu);
    ASSERT_EQ(nRecu, c.nTaille - c.nPrefixe);
    if (nRecu > 0) EXPECT_EQ(std::memcmp(clRecu.pbyGetDonnees(), tab.data() + c.nPrefixe, nRecu), 0);
  }
}

TEST(QBManagerCompression, ShortBodyIsStoredWithItsFiveByteHeader) {
  CQBManager cl;
  CBufferCom clBuffer;
  Remplit(clBuffer, {0xAA, 0xBB, 'x', 'y', 'z'});
  unsigned int n = 5;
  cl.Compress(&clBuffer, &n, 2);
  ASSERT_EQ(n, 2u + 5u + 3u);
  EXPECT_EQ(test::Hex(clBuffer.pbyGetTravail(), n), "AA BB 00 03 00 00 00 78 79 7A");
}

TEST(QBManagerCompression, PrefixLongerThanTheMessageIsRefused) {
  CQBManager cl;
  CBufferCom clBuffer;
  Remplit(clBuffer, Message(10));
  unsigned int n = 10;
  EXPECT_EQ(test::nErreurDe([&] { cl.Compress(&clBuffer, &n, 11); }), 72326u);
  EXPECT_EQ(n, 10u);
}

TEST(QBManagerCompression, DamagedBlocksAreRefused) {
  CQBManager cl;
  const std::vector<u8> tab = Message(3000);
  CBufferCom clEnvoye;
  Remplit(clEnvoye, tab);
  unsigned int nPacke = 3000;
  cl.Compress(&clEnvoye, &nPacke, 0);
  const std::vector<u8> tabPacke(clEnvoye.pbyGetTravail(), clEnvoye.pbyGetTravail() + nPacke);
  ASSERT_EQ(tabPacke[0], 4);  // an LZW block
  struct {
    const char* pszCas;
    std::size_t nOffset;  // byte changed, or the size cut when nValeur < 0
    int nValeur;
  } const tabCas[] = {
      {"cut in its code stream", nPacke - 1, -1},
      {"cut in its header", 7, -1},
      {"empty", 0, -1},
      {"unknown method", 0, 9},
      {"stream longer than what arrived", 2, 0x7F},
      {"unpacked length beyond any stream", 8, 0x7F},
      {"unpacked length one too many", 5, tabPacke[5] + 1},
  };
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.pszCas);
    std::vector<u8> tabAbime = tabPacke;
    unsigned int n = nPacke;
    if (c.nValeur < 0)
      n = static_cast<unsigned int>(c.nOffset);
    else
      tabAbime[c.nOffset] = static_cast<u8>(c.nValeur);
    CBufferCom clRecu;
    clRecu.VerifieTailleBufferZ(tabAbime.size());
    std::memcpy(clRecu.pbyGetTravail(), tabAbime.data(), tabAbime.size());
    EXPECT_EQ(nErreur(cl, clRecu, n), 72326u);
  }
  // More bytes stated than the work area holds.
  CBufferCom clVide;
  EXPECT_EQ(nErreur(cl, clVide, 5), 72326u);
}

}  // namespace

}  // namespace vj
