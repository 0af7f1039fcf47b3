// B-tree nodes: the header's bytes and checksum on disk, a round trip
// through the index file's cipher, the damaged headers and their errors,
// searches among equal keys and at the tree's end, and the edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "db/files/CFileNdx.h"
#include "db/files/CNode.h"
#include "db/files/tests/FichiersQBTest.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBuffer.h"

namespace vj::test {

namespace {

int nNodeMemcmp(const STComparaisonArbre* /*pTree*/, const u8* pEntree, const u8* pCle, u32 n) {
  return std::memcmp(pEntree, pCle, n);
}

const STComparaisonArbre kARBRE_MEMCMP = {&nNodeMemcmp, 0};

class NoeudsQB : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_clNdx.SetCryptKey(kCLE_TEST);
    m_clNdx.xOpen(W(L"noeuds.ndx").c_str(), L"", L"", false, m_nCrypt, 0, CVJFile::FORMAT_AUCUN,
                  IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                  IXStream::FLAG_AUCUN, nullptr, 0);
    m_pclBuffer = new CVJBuffer();
    m_pclBuffer->dwAddRef();
    m_clNdx.xInitVJBuffer(m_pclBuffer);
  }
  void TearDown() override {
    m_pclBuffer->dwRelease();
    m_clNdx.Close();
  }
  // A leaf of max 5 keys of 4 bytes, placed at o.
  CNode* pclNoeud(i64 o, CNode::eNODETYPE e = CNode::NODE_FEUILLE) {
    auto* pcl = new CNode();
    pcl->dwAddRef();
    pcl->xInit(&m_clNdx, m_pclBuffer, 5, 4, e, false);
    pcl->SetOffset(o);
    return pcl;
  }
  std::vector<u8> tabOctets(i64 o, size_t n) {
    const std::vector<u8> tab = tabLit(A("noeuds.ndx"));
    if (tab.size() < o + n) return {};
    return std::vector<u8>(tab.begin() + o, tab.begin() + o + static_cast<i64>(n));
  }
  void Ecrit(i64 o, const u8* p, size_t n) {
    FILE* f = std::fopen(A("noeuds.ndx").c_str(), "r+b");
    std::fseek(f, static_cast<long>(o), SEEK_SET);
    std::fwrite(p, 1, n, f);
    std::fclose(f);
  }
  unsigned int nErreurLecture(i64 o) {
    CNode* pcl = pclNoeud(-1);
    const unsigned int n = nErreurDe([&] { pcl->xRead(o); });
    pcl->dwRelease();
    return n;
  }

  int m_nCrypt = 1;
  CFileNdx m_clNdx;
  CVJBuffer* m_pclBuffer = nullptr;
};

const u8 kCLE_A[4] = {'A', 'A', 'A', 'A'};
const u8 kCLE_B[4] = {'B', 'B', 'B', 'B'};
const u8 kCLE_C[4] = {'C', 'C', 'C', 'C'};

}  // namespace

TEST(CNodeFormat, ChecksumAndSizes) {
  u8 ab[29] = {};
  EXPECT_EQ(CNode::__dwCalculateChecksum(ab, 2), 0);
  for (int i = 0; i < 29; ++i) ab[i] = static_cast<u8>(i);
  // Words at 2..25: sum of 0x05040302 + 4 each step; bytes 26, 27, 28.
  u32 nSomme = 0;
  for (u32 i = 2; i + 4 <= 29; i += 4)
    nSomme += static_cast<u32>(ab[i]) | ab[i + 1] << 8 | ab[i + 2] << 16 | static_cast<u32>(ab[i + 3]) << 24;
  nSomme += 26 + 27 + 28;
  EXPECT_EQ(CNode::__dwCalculateChecksum(ab, 29), static_cast<u16>((nSomme + nSomme / 65536) % 65536));
  EXPECT_EQ(CNode::nGetSizeOnDisk(false, 67, 8, 0, 0), 29u + 67u * 12u);
  EXPECT_EQ(CNode::nGetSizeOnDisk(true, 10, 4, 8, 29), 29u + 10u * 20u);
}

TEST_F(NoeudsQB, HeaderBytesAndRoundTrip) {
  CNode* pcl = pclNoeud(4096);
  pcl->SetOffsetLeft(0x1122);
  pcl->xInsert(&kARBRE_MEMCMP, nullptr, kCLE_B, 7);
  pcl->xInsert(&kARBRE_MEMCMP, nullptr, kCLE_A, 9);
  pcl->xWrite();
  EXPECT_FALSE(pcl->bIsModified());
  const std::vector<u8> tab = tabOctets(4096, 29 + 5 * 8);
  ASSERT_EQ(tab.size(), 29u + 40u);
  EXPECT_EQ(Hex(tab.data() + 2, 27),
            "1D 00 01 00 00 00 04 02 00 00 00 22 11 00 00 00 00 00 00 FF FF FF FF FF FF FF FF");
  EXPECT_EQ(static_cast<u16>(tab[0] | tab[1] << 8), CNode::__dwCalculateChecksum(tab.data(), 29));
  // The entries are enciphered.
  EXPECT_NE(Hex(tab.data() + 29, 4), "41 41 41 41");
  CNode* pclLu = pclNoeud(-1);
  pclLu->xRead(4096);
  EXPECT_EQ(pclLu->nGetKeyCount(), 2u);
  EXPECT_EQ(pclLu->oGetLeft(), 0x1122);
  EXPECT_EQ(pclLu->nGetWriteCounter(), 1u);
  EXPECT_EQ(pclLu->__oGetKeyOffset(0), 9);
  EXPECT_EQ(std::memcmp(pclLu->pGetEntry(1), kCLE_B, 4), 0);
  pclLu->dwRelease();
  pcl->dwRelease();
}

TEST_F(NoeudsQB, EmptyNodeIsItsHeaderAlone) {
  CNode* pcl = pclNoeud(4096);
  pcl->xWrite();
  EXPECT_EQ(m_clNdx.xoGetSize(), 4096 + 29);
  // Read back once the file holds the whole image.
  i64 o = 4096 + 29 + 40;
  u32 n = 1;
  CNode::xSetEmptyNodes(&m_clNdx, m_pclBuffer, &o, &n, 29 + 40);
  CNode* pclLu = pclNoeud(-1);
  pclLu->xRead(4096);
  EXPECT_TRUE(pclLu->bCheckFree());
  pclLu->dwRelease();
  pcl->dwRelease();
}

TEST_F(NoeudsQB, DamagedHeaders) {
  CNode* pcl = pclNoeud(0);
  pcl->xInsert(&kARBRE_MEMCMP, nullptr, kCLE_A, 1);
  pcl->xWrite();
  pcl->dwRelease();
  std::vector<u8> tab = tabOctets(0, 29);
  struct STCas {
    int nOctet;
    u8 nValeur;
    bool bChecksum;
    unsigned int nErreur;
  };
  const STCas tabCas[] = {
      {8, 2, false, 71502},  // one byte changed: the checksum fails
      {2, 30, true, 71501},  // a later format
      {9, 6, true, 71502},   // more keys than the node holds
  };
  for (const STCas& st : tabCas) {
    std::vector<u8> tabFaux = tab;
    tabFaux[static_cast<size_t>(st.nOctet)] = st.nValeur;
    if (st.bChecksum) {
      const u16 w = CNode::__dwCalculateChecksum(tabFaux.data(), 29);
      tabFaux[0] = static_cast<u8>(w);
      tabFaux[1] = static_cast<u8>(w >> 8);
    }
    Ecrit(0, tabFaux.data(), 29);
    EXPECT_EQ(nErreurLecture(0), st.nErreur) << st.nOctet;
  }
  // The file ends before the node.
  EXPECT_EQ(nErreurLecture(10), 71502u);
}

TEST_F(NoeudsQB, OffsetsOfAllOnesReadMinusOne) {
  CNode* pcl = pclNoeud(0);
  pcl->InsertLast(&kARBRE_MEMCMP, kCLE_A, 0xFFFFFFFFll);
  pcl->InsertLast(&kARBRE_MEMCMP, kCLE_B, 0x7FFFFFFFll);
  EXPECT_EQ(pcl->__oGetKeyOffset(0), -1);
  EXPECT_EQ(pcl->oGetKeyOffsetEnLigne(0), -1);
  EXPECT_EQ(pcl->oGetKeyOffsetEnLigne(1), 0x7FFFFFFFll);
  pcl->__SetKeyOffset(0, 42);
  EXPECT_EQ(pcl->__oGetKeyOffset(0), 42);
  EXPECT_EQ(pcl->oGetKeyOffsetEnLigne(0), 42);
  pcl->dwRelease();
}

// Two runs of n bytes are the same exactly where memcmp finds them so, for
// every length up to 20, the two words' lengths and their edges among them:
// alike, and told apart by one byte at each place.
TEST(CNodeOctets, TwoRunsOfBytesAreTheSameWhereTheLibraryFindsThemSo) {
  u8 a[20];
  u8 b[20];
  for (u32 n = 0; n <= 20; ++n) {
    SCOPED_TRACE(n);
    for (u32 i = 0; i < 20; ++i) a[i] = b[i] = static_cast<u8>(0x30 + i);
    EXPECT_TRUE(CNode::s_bOctetsEgaux(a, b, n));
    for (u32 i = 0; i < n; ++i) {
      b[i] ^= 0x80;
      EXPECT_FALSE(CNode::s_bOctetsEgaux(a, b, n)) << i;
      EXPECT_FALSE(CNode::s_bOctetsEgaux(b, a, n)) << i;
      b[i] ^= 0x80;
    }
    // A byte past the n compared changes nothing.
    if (n < 20) {
      b[n] ^= 0xFF;
      EXPECT_TRUE(CNode::s_bOctetsEgaux(a, b, n));
    }
  }
}

TEST_F(NoeudsQB, EqualKeysOrderedByOffsetBytes) {
  CNode* pcl = pclNoeud(0);
  pcl->SetOffsetRight(8192);  // not the rightmost leaf
  pcl->xInsert(&kARBRE_MEMCMP, nullptr, kCLE_A, 256);
  pcl->xInsert(&kARBRE_MEMCMP, nullptr, kCLE_A, 1);
  pcl->xInsert(&kARBRE_MEMCMP, nullptr, kCLE_B, 5);
  // 1 is 01 00 00 00, 256 is 00 01 00 00: 256 comes first.
  EXPECT_EQ(pcl->__oGetKeyOffset(0), 256);
  EXPECT_EQ(pcl->__oGetKeyOffset(1), 1);
  i64 o = 0;
  int n = 0;
  EXPECT_TRUE(pcl->bSearch(&kARBRE_MEMCMP, &o, &n, kCLE_A, 0, true, 0));
  EXPECT_EQ(o, 256);
  EXPECT_TRUE(pcl->bSearch(&kARBRE_MEMCMP, &o, &n, kCLE_A, 0, false, 0));
  EXPECT_EQ(o, 1);
  EXPECT_TRUE(pcl->bSearchExact(&kARBRE_MEMCMP, &o, &n, kCLE_A, 1));
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(pcl->bSearch(&kARBRE_MEMCMP, &o, &n, kCLE_C, 0, true, 0));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(nErreurDe([&] { pcl->xInsert(&kARBRE_MEMCMP, nullptr, kCLE_A, 1); }), 71502u);
  EXPECT_EQ(pcl->nGetKeyCount(), 3u);
  EXPECT_EQ(nErreurDe([&] { pcl->xDelete(&kARBRE_MEMCMP, kCLE_C, 1); }), 71604u);
  pcl->xUpdate(&kARBRE_MEMCMP, nullptr, kCLE_A, kCLE_C, 1);
  EXPECT_EQ(pcl->__oGetKeyOffset(2), 1);
  EXPECT_TRUE(pcl->bIsLargest(&kARBRE_MEMCMP, kCLE_C));
  u32 nCompte = 1;
  n = 0;
  EXPECT_EQ(pcl->oParseNextDistinct(&kARBRE_MEMCMP, kCLE_A, 4, &n, &nCompte), 5);
  EXPECT_EQ(n, 1);
  pcl->dwRelease();
}

TEST_F(NoeudsQB, LastEntryOfRightmostLeafIsTheEnd) {
  CNode* pcl = pclNoeud(0);
  pcl->InsertLast(&kARBRE_MEMCMP, kCLE_A, 1);
  pcl->InsertLast(&kARBRE_MEMCMP, kCLE_B, 2);
  i64 o = 0;
  int n = 0;
  EXPECT_FALSE(pcl->bSearch(&kARBRE_MEMCMP, &o, &n, kCLE_B, 0, true, 0));
  EXPECT_EQ(n, 0);
  pcl->dwRelease();
}

TEST_F(NoeudsQB, SplitAndMerge) {
  CNode* pcl = pclNoeud(0);
  CNode* pclDroit = pclNoeud(1000);
  pcl->SetOffsetRight(5000);
  const u8 a[5] = {1, 2, 3, 4, 5};
  for (u8 c : a) {
    const u8 k[4] = {c, c, c, c};
    pcl->InsertLast(&kARBRE_MEMCMP, k, c);
  }
  pcl->Split(pclDroit);
  EXPECT_EQ(pcl->nGetKeyCount(), 3u);
  EXPECT_EQ(pclDroit->nGetKeyCount(), 2u);
  EXPECT_EQ(pclDroit->__oGetKeyOffset(0), 4);
  EXPECT_EQ(pcl->oGetRight(), 1000);
  EXPECT_EQ(pclDroit->oGetLeft(), 0);
  EXPECT_EQ(pclDroit->oGetRight(), 5000);
  pcl->Merge(pclDroit);
  EXPECT_EQ(pcl->nGetKeyCount(), 5u);
  EXPECT_EQ(pcl->oGetRight(), 5000);
  EXPECT_EQ(pcl->__oGetKeyOffset(4), 5);
  pclDroit->dwRelease();
  pcl->dwRelease();
}

TEST_F(NoeudsQB, CachedCopyTrustedUntilWrittenElsewhere) {
  m_clNdx.SetMode(CQBFile::HMODE_MULTI);
  CNode* pcl = pclNoeud(0);
  pcl->InsertLast(&kARBRE_MEMCMP, kCLE_A, 1);
  pcl->xWrite();
  CNode* pclCopie = static_cast<CNode*>(pcl->xpclGetSame());
  pclCopie->dwAddRef();
  m_clNdx.SetModificationCounter(m_clNdx.dwGetModificationCounter() + 5);
  EXPECT_FALSE(pclCopie->xbObsolete());  // same write counter on disk
  EXPECT_EQ(pclCopie->dwGetValidationStamp(), m_clNdx.dwGetModificationCounter());
  pcl->xWrite();
  m_clNdx.SetModificationCounter(m_clNdx.dwGetModificationCounter() + 1);
  EXPECT_TRUE(pclCopie->xbObsolete());
  pclCopie->dwRelease();
  pcl->dwRelease();
}

TEST_F(NoeudsQB, FreeChain) {
  i64 o = 0;
  u32 n = 3;
  CNode::xSetEmptyNodes(&m_clNdx, m_pclBuffer, &o, &n, 100);
  EXPECT_EQ(n, 3u);
  const i64 tabGauche[] = {100, 200, -1};
  for (int i = 0; i < 3; ++i) {
    CNode* pcl = new CNode();
    pcl->dwAddRef();
    pcl->xInit(&m_clNdx, m_pclBuffer, 8, 4, CNode::NODE_FEUILLE, false);
    pcl->xRead(i * 100);
    EXPECT_EQ(pcl->eGetType(), CNode::NODE_INTERNE);
    EXPECT_EQ(pcl->oGetLeft(), tabGauche[i]);
    pcl->dwRelease();
  }
  // Nothing fits below the lock base.
  o = 0x7FFFFFFFll - 50;
  n = 2;
  CNode::xSetEmptyNodes(&m_clNdx, m_pclBuffer, &o, &n, 100);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(o, -1);
}

// A plain index (no cipher): its chain of empty nodes is the nodes' images
// side by side, each its header (the left link to the next node, the last
// -1) then zeroes, and a node read from it is read straight into its
// entries, the same bytes as the buffer's way gives.
class NoeudsQBClairs : public NoeudsQB {
 protected:
  void SetUp() override {
    m_nCrypt = 0;
    NoeudsQB::SetUp();
  }
};

TEST_F(NoeudsQBClairs, FreeChainAndNodesAsStored) {
  ASSERT_EQ(m_pclBuffer->eGetCryptMethod(), CVJBuffer::BUFFER_CRYPT_AUCUN);
  i64 o = 200;
  u32 n = 3;
  CNode::xSetEmptyNodes(&m_clNdx, m_pclBuffer, &o, &n, 69);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(o, 200);
  const char* const tabEntetes[] = {
      "1C 0F 1D 00 00 00 00 00 02 00 00 00 00 0D 01 00 00 00 00 00 00 FF FF FF FF FF FF FF FF",
      "1C 54 1D 00 00 00 00 00 02 00 00 00 00 52 01 00 00 00 00 00 00 FF FF FF FF FF FF FF FF",
      "19 02 1D 00 00 00 00 00 02 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF",
  };
  for (int i = 0; i < 3; ++i) {
    const std::vector<u8> tab = tabOctets(200 + 69 * i, 69);
    ASSERT_EQ(tab.size(), 69u);
    EXPECT_EQ(Hex(tab.data(), 29), tabEntetes[i]) << i;
    EXPECT_EQ(std::count(tab.begin() + 29, tab.end(), 0), 40) << i;
  }
  // A leaf of 5 keys written then read back: its bytes and its entries.
  CNode* pcl = pclNoeud(200);
  pcl->InsertLast(&kARBRE_MEMCMP, kCLE_A, 7);
  pcl->InsertLast(&kARBRE_MEMCMP, kCLE_B, 0x0102);
  pcl->xWrite();
  EXPECT_EQ(Hex(tabOctets(200 + 29, 16).data(), 16), "41 41 41 41 07 00 00 00 42 42 42 42 02 01 00 00");
  CNode* pclLu = pclNoeud(-1);
  pclLu->xRead(200);
  EXPECT_EQ(pclLu->nGetKeyCount(), 2u);
  EXPECT_EQ(pclLu->__oGetKeyOffset(1), 0x0102);
  EXPECT_EQ(std::memcmp(pclLu->pGetEntry(0), pcl->pGetEntry(0), 5 * 8), 0);
  // The next node of the chain, without keys, reads as free.
  pclLu->xRead(269);
  EXPECT_TRUE(pclLu->bCheckFree());
  EXPECT_EQ(pclLu->oGetLeft(), 338);
  pclLu->dwRelease();
  pcl->dwRelease();
}

}  // namespace vj::test

namespace vj::test {

// Nodes handed to the cache are written; read through it they come from
// the file, and a copy changed on disk by another writer is read again.
TEST_F(NoeudsQB, NodesThroughTheCache) {
  m_clNdx.SetMode(CQBFile::HMODE_MULTI);
  CVJCacheZone clZone(100000, 65000, 1000, CVJCacheZone::HASH_NDX);
  CNode* pcl = pclNoeud(4096);
  pcl->InsertLast(&kARBRE_MEMCMP, kCLE_A, 11);
  clZone.xSet(pcl, false);
  EXPECT_FALSE(pcl->bIsModified());
  pcl->dwRelease();
  clZone.Flush(&m_clNdx);
  EXPECT_EQ(clZone.nGetBlockCount(), 0u);
  STNodeParametres st = {5, 4, false};
  CVJBlock* pclBloc = nullptr;
  clZone.xGet(&m_clNdx, &m_clNdx, 4096, &pclBloc, &st);
  auto* pclLu = static_cast<CNode*>(pclBloc);
  ASSERT_EQ(pclLu->nGetKeyCount(), 1u);
  EXPECT_EQ(pclLu->__oGetKeyOffset(0), 11);
  // Another writer changes the node on disk and the index version moves.
  CNode* pclAutre = pclNoeud(-1);
  pclAutre->xRead(4096);
  pclAutre->InsertLast(&kARBRE_MEMCMP, kCLE_B, 12);
  pclAutre->xWrite();
  pclAutre->dwRelease();
  m_clNdx.SetModificationCounter(m_clNdx.dwGetModificationCounter() + 1);
  CVJBlock* pclEncore = nullptr;
  clZone.xGet(&m_clNdx, &m_clNdx, 4096, &pclEncore, &st);
  EXPECT_EQ(pclEncore, pclBloc);
  EXPECT_EQ(pclLu->nGetKeyCount(), 2u);
  pclEncore->dwRelease();
  pclBloc->dwRelease();
}

}  // namespace vj::test
