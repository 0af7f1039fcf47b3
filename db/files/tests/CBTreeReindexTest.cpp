// Trees rebuilt bottom-up from sorted keys (the fill rates, the layout, the
// statistics built on the way), the external sort that feeds them, the
// check of the links and the free list, and the text report.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "db/files/CBTree.h"
#include "db/files/CFileNdx.h"
#include "db/files/CQBConvertKey.h"
#include "db/files/CReindexArray.h"
#include "db/files/CReindexInfo.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CLastItemKeyBTree.h"
#include "util/buffers/CVJBuffer.h"
#include "tests/support/Octets.h"
#include "util/files/CXFile.h"

namespace vj::test {

namespace {

std::vector<u8> tabCleReindex(i32 n) {
  std::vector<u8> tab(4);
  CQBConvertKey::_I4_to_Key(tab.data(), n);
  return tab;
}

// A sort that believes it has little memory: its blocks spill.
class CReindexArrayPetit : public CReindexArray {
 public:
  // The 4 is the key length. With 4 bytes of record number an element takes 8 bytes, so nMemoire /
  // 8 elements fit in a block.
  CReindexArrayPetit(u64 nMemoire, CBTree* pcl) : CReindexArray(false, 4, pcl), m_nMemoire(nMemoire) {}

 protected:
  u64 nGetAvailableMemory() const override { return m_nMemoire; }

 private:
  u64 m_nMemoire;
};

// Gives each test a new index file, a cache of its own and an unopened tree. Reconstruit builds
// the tree, and the tests then read or damage its nodes directly. A node obtained by __xGetNode
// goes back through __xSetNode, which ends its use and stores a change.
class Reconstruction : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    // Kept so that TearDown can put the previous cache back.
    m_pclCacheAvant = CVJCacheAccess::mg_pclCache;
    // The zone's limit is (3145728 / 100) * 100 = 3145700 bytes, the division coming first.
    CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
    m_pclNdx = std::make_unique<CFileNdx>(1);
    m_pclNdx->SetMode(CQBFile::HMODE_MULTI);
    m_pclNdx->xOpen(W(L"recons.ndx").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN,
                    IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE,
                    IXStream::FLAG_AUCUN, nullptr, 0);
    m_pclBuffer = new CVJBuffer();
    m_pclBuffer->dwAddRef();
    m_pclNdx->xInitVJBuffer(m_pclBuffer);
    m_pclArbre = std::make_unique<CBTree>(&m_clItem);
  }
  void TearDown() override {
    // The tree goes before the file it works on, and both go while the cache is still installed.
    // The pointer is restored last, so that a later test does not meet the deleted cache.
    m_pclArbre.reset();
    m_pclNdx->Close();
    m_pclNdx.reset();
    m_pclBuffer->dwRelease();
    delete CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = m_pclCacheAvant;
  }
  // Keys 0 .. n - 1 (record i + 1) rebuilt with the fill parameter.
  i64 Reconstruit(int n, u32 nRemplissage, bool bIdAuto = false, u32 nEchantillons = 0) {
    CReindexInfo* pcl = nullptr;
    m_pclArbre->xReindexStart(&pcl, m_pclNdx.get(), m_pclBuffer, 4, bIdAuto, false, nRemplissage);
    // Taken after the start and before the first key: this is where the first node will lie, as
    // the test without keys checks.
    m_oDebut = m_pclNdx->xoGetSizeFast();
    // Statistics are asked for between the start and the first insertion, with the number of keys
    // to come.
    if (nEchantillons != 0) m_pclArbre->xReindexSetStatisticOn(n, nEchantillons);
    // The keys must arrive in ascending order, as the tree is built from its leaves up. Key i
    // carries record i + 1, which the searches below expect back.
    for (int i = 0; i < n; ++i) m_pclArbre->xReindexInsert(pcl, tabCleReindex(i).data(), i + 1);
    // The result is the offset of the tree's header. The call also ends the rebuild's state and
    // sets the pointer to null.
    const i64 o = m_pclArbre->xoReindexEnd(&pcl, 3);
    EXPECT_EQ(pcl, nullptr);
    m_pclNdx->SetBTreeOffset(0, o);
    m_pclNdx->xWriteNextVersion();
    return o;
  }
  u32 nClesPremiereFeuille() {
    CLastItemKeyBTree clEtat;
    i64 n = -1;
    // A tree without keys has no first key to stand on, and the answer is then 0.
    if (!m_pclArbre->__xbReadLimit(nullptr, &n, &clEtat, CBTree::LIMIT_FIRST)) return 0;
    // The state of the read names the leaf where the first key was found.
    CNode* pcl = m_pclArbre->__xGetNode(nullptr, clEtat.oGetNode());
    const u32 nCles = pcl->nGetKeyCount();
    m_pclArbre->__xSetNode(pcl);
    return nCles;
  }
  // A node's left link replaced on disk.
  void EcritGauche(i64 oNoeud, i64 oGauche) {
    CNode* pcl = m_pclArbre->__xGetNode(nullptr, oNoeud);
    pcl->SetOffsetLeft(oGauche);
    m_pclArbre->__xSetNode(pcl);
  }

  CVJCache* m_pclCacheAvant = nullptr;
  CItem m_clItem{L"CLE", 0, 4};
  std::unique_ptr<CFileNdx> m_pclNdx;
  std::unique_ptr<CBTree> m_pclArbre;
  CVJBuffer* m_pclBuffer = nullptr;
  // Size of the file when the last rebuild began, -1 before any.
  i64 m_oDebut = -1;
  // Used by the external sort test, which starts and ends its rebuild itself; Reconstruit keeps
  // its own local pointer.
  CReindexInfo* m_pclInfo = nullptr;
};

}  // namespace

// With nodes of S bytes the expected layout from m_oDebut is: leaf at 0, free nodes at S and 2S,
// header at 3S.
TEST_F(Reconstruction, NoKeyGivesOneLeafThenTwoFreeNodesThenTheHeader) {
  const i64 o = Reconstruit(0, 0);
  const i64 nNoeud = m_pclArbre->nGetNodeSizeOnDisk();
  EXPECT_EQ(m_pclArbre->oGetRoot(), m_oDebut);
  EXPECT_EQ(m_pclArbre->oGetFirstFree(), m_oDebut + nNoeud);
  EXPECT_EQ(o, m_oDebut + 3 * nNoeud);
  EXPECT_EQ(m_pclArbre->nGetDepth(), 1u);
  CNode* pcl = m_pclArbre->__xGetNode(nullptr, m_pclArbre->oGetRoot());
  EXPECT_EQ(pcl->eGetType(), 7);
  // The one key counted is the virtual key that closes the last leaf; its offset is -1 as it
  // stands for no record.
  EXPECT_EQ(pcl->nGetKeyCount(), 1u);
  EXPECT_EQ(pcl->__oGetKeyOffset(0), -1);
  m_pclArbre->__xSetNode(pcl);
  m_pclArbre->xCheckLinks(nullptr);
  // Reopened from its header like any tree.
  CBTree cl(&m_clItem);
  cl.xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, o, false, false);
  i64 n = 0;
  // The virtual key is not reported as a first key.
  EXPECT_FALSE(cl.__xbReadLimit(nullptr, &n, nullptr, CBTree::LIMIT_FIRST));
}

TEST_F(Reconstruction, FillRatesOfLeaves) {
  struct STCas {
    u32 nRemplissage;
    bool bIdAuto;
    // The expected counts match 50 + fill / 2 percent of 67 keys, rounded up: fill 0 gives 33.5,
    // so 34; fill 60 gives 53.6, so 54; fill 100 gives 67. With bIdAuto set the leaf is full even
    // at fill 0.
    u32 nAttendu;
  };
  // Fill 60 is 80 percent: a leaf closes at 54 of 67 keys.
  for (const STCas& st : {STCas{0, false, 34}, STCas{100, false, 67}, STCas{0, true, 67}, STCas{60, false, 54}}) {
    Reconstruit(20000, st.nRemplissage, st.bIdAuto);
    EXPECT_EQ(nClesPremiereFeuille(), st.nAttendu) << st.nRemplissage;
    m_pclArbre->xCheckLinks(nullptr);
    // Both ends, a middle key, and the pair 33 and 34: with leaves of 34 keys, 33 ends the first
    // leaf and 34 opens the second.
    for (int i : {0, 1, 33, 34, 9999, 19999}) {
      i64 n = -1;
      EXPECT_TRUE(m_pclArbre->xbSearch(nullptr, &n, tabCleReindex(i).data())) << i;
      EXPECT_EQ(n, i + 1);
    }
    // Inner levels are full but for their last node.
    CNode* pcl = m_pclArbre->__xGetNode(nullptr, m_pclArbre->oGetRoot());
    // The root's first child. It is an inner node only in a tree of more than two levels, hence
    // the test on the depth; being first of several, it is not the partly filled last node.
    const i64 oEnfant = pcl->__oGetKeyOffset(0);
    m_pclArbre->__xSetNode(pcl);
    if (m_pclArbre->nGetDepth() > 2) {
      CNode* pclInterne = m_pclArbre->__xGetNode(nullptr, oEnfant);
      EXPECT_EQ(pclInterne->nGetKeyCount(), 67u);
      m_pclArbre->__xSetNode(pclInterne);
    }
  }
  // A rebuilt tree takes insertions and deletions as any other.
  m_pclNdx->xStartParsing(1);
  // This works on the tree of the last case, fill 60. The key -7 sorts before every rebuilt key,
  // so it enters at the extreme left.
  m_pclArbre->xInsert(nullptr, tabCleReindex(-7).data(), 99999, nullptr);
  // Key 500 goes with record 501, as Reconstruit numbered it.
  m_pclArbre->xDelete(nullptr, tabCleReindex(500).data(), 501);
  m_pclNdx->xEndParsing(1);
  i64 n = -1;
  EXPECT_TRUE(m_pclArbre->xbSearch(nullptr, &n, tabCleReindex(-7).data()));
  EXPECT_FALSE(m_pclArbre->xbSearch(nullptr, &n, tabCleReindex(500).data()));
  m_pclArbre->xCheckLinks(nullptr);
}

TEST_F(Reconstruction, StatisticsBuiltOnTheWay) {
  // 100 samples are asked for but only 10 keys come, so each key is its own sample.
  Reconstruit(10, 0, false, 100);
  i64 nCles = 0;
  EXPECT_TRUE(m_pclArbre->xbGetStatistic(nullptr, &nCles, nullptr, nullptr, nullptr, 0, nullptr, 0));
  EXPECT_EQ(nCles, 10);
  stSTATISTIC* p = m_pclArbre->__xReadStat(nullptr, false);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->nGetSamples(), 10u);
  for (u32 i = 0; i < 10; ++i) EXPECT_EQ(std::memcmp(p->pGetSample(i), tabCleReindex(static_cast<i32>(i)).data(), 4), 0);
  // The place just after the ten samples holds zero bytes.
  EXPECT_EQ(Hex(p->pGetSample(10), 4), "00 00 00 00");  // no last-key sample
  u32 nVersion = 0;
  m_pclArbre->xlGetStatTime(nullptr, &nVersion);
  // The 3 that Reconstruit passes to xoReindexEnd.
  EXPECT_EQ(nVersion, 3u);
  // __xReadStat hands the structure over to the caller, who frees it here.
  CBTree::DeleteStatistic(&p);
}

TEST_F(Reconstruction, CheckFindsBrokenLinksAndLoopingFreeLists) {
  Reconstruit(500, 100);
  m_pclArbre->xCheckLinks(nullptr);
  // The second leaf's left link pointing elsewhere: site 5.
  CLastItemKeyBTree clEtat;
  i64 n = -1;
  ASSERT_TRUE(m_pclArbre->__xbReadLimit(nullptr, &n, &clEtat, CBTree::LIMIT_FIRST));
  CNode* pcl = m_pclArbre->__xGetNode(nullptr, clEtat.oGetNode());
  // Kept to repair the link further on.
  const i64 oPremiere = pcl->oGetOffset();
  const i64 oSeconde = pcl->oGetRight();
  m_pclArbre->__xSetNode(pcl);
  // One byte past the leaf's own offset cannot be the first leaf's offset, so the link is
  // certainly wrong.
  EcritGauche(oSeconde, oSeconde + 1);
  // Caught by hand because the debug message is checked along with the code: both kinds of damage
  // give 71502, and only the message tells the site.
  try {
    m_pclArbre->xCheckLinks(nullptr);
    FAIL() << "no error";
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 71502u);
    EXPECT_NE(std::wstring(cl.pszGetDebugMessage()).find(L"=2.5"), std::wstring::npos);
  }
  // Repaired and checked again, so that the next error can come from the free list alone.
  EcritGauche(oSeconde, oPremiere);
  m_pclArbre->xCheckLinks(nullptr);
  // A free list that comes back on itself: site 2, not an endless walk.
  const i64 oLibre = m_pclArbre->oGetFirstFree();
  CNode* pclLibre = m_pclArbre->__xGetNode(nullptr, oLibre);
  // Free nodes are chained through their left link, -1 ending the chain.
  const i64 oSuivant = pclLibre->oGetLeft();
  m_pclArbre->__xSetNode(pclLibre);
  ASSERT_NE(oSuivant, -1);
  // The second free node now points back to the first, a loop of two.
  EcritGauche(oSuivant, oLibre);
  try {
    m_pclArbre->xCheckLinks(nullptr);
    FAIL() << "no error";
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 71502u);
    EXPECT_NE(std::wstring(cl.pszGetDebugMessage()).find(L"=2.2"), std::wstring::npos);
  }
}

TEST_F(Reconstruction, ReportOfAOneNodeTree) {
  Reconstruit(0, 0);
  {
    CXFile cl;
    cl.xOpen(W(L"rapport.txt").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
             IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
    m_pclArbre->xPrintInfo(nullptr, &cl);
    // Closed before the file is read back.
    cl.Close();
  }
  const std::vector<u8> tab = tabLit(A("rapport.txt"));
  // The report holds wide characters as they lie in memory, so the bytes are read as wchar_t and
  // compared with a wide string.
  const std::wstring s(reinterpret_cast<const wchar_t*>(tab.data()), tab.size() / sizeof(wchar_t));
  const std::wstring sAttendu =
      L"  Hauteur de l'arbre : 1\r\n"
      L"   Nombre de cl\u00e9s dans chaque noeud pour chaque niveau (la cl\u00e9 virtuelle est compt\u00e9e)\r\n"
      L"      Niveau 0 : 1 \r\n"
      L"   Statistiques sur les noeuds\r\n"
      L"    - Nombre de noeuds                      : 0\r\n"
      L"    - Nombre maximum de cl\u00e9s par noeud      : 67\r\n"
      L"    - Nombre total de cl\u00e9s                  : 0\r\n"
      L"    - Nombre min effectif de cl\u00e9s par noeud : 0\r\n"
      L"    - Nombre max effectif de cl\u00e9s par noeud : 0\r\n"
      L"    - Remplissage des noeuds                : 0%\r\n"
      L"   Statistiques sur les feuilles (il y a toujours au moins une cl\u00e9 suppl\u00e9mentaire)\r\n"
      L"    - Nombre de noeuds                      : 1\r\n"
      L"    - Nombre maximum de cl\u00e9s par noeud      : 67\r\n"
      L"    - Nombre total de cl\u00e9s                  : 1\r\n"
      L"    - Nombre min effectif de cl\u00e9s par noeud : 1\r\n"
      L"    - Nombre max effectif de cl\u00e9s par noeud : 1\r\n"
      L"    - Remplissage des noeuds                : 1%\r\n";
  // The root is itself the only leaf, which is why the figures for inner nodes are all 0. Its
  // single virtual key out of 67 is 1.49 percent, shown as 1%.
  EXPECT_EQ(s, sAttendu);
}

TEST_F(Reconstruction, ExternalSortSpillsMergesAndLeavesNoTemporaryFile) {
  const std::string sDossier = A("tri");
  // Memory for 1,000 elements of 8 bytes: 20,000 keys make 20 blocks.
  CReindexArrayPetit cl(8000, m_pclArbre.get());
  // A fixed seed, so that every run sorts the same keys.
  std::mt19937 gen(7);
  std::vector<std::pair<i32, i64>> tabModele;
  m_pclArbre->xReindexStart(&m_pclInfo, m_pclNdx.get(), m_pclBuffer, 4, false,
                            false, 0);
  cl.xBeginInsert(20000, W(L"tri").c_str());
  // 8000 bytes / 8 bytes an element.
  EXPECT_EQ(cl.nGetMaxPerBlock(), 1000u);
  for (int i = 0; i < 20000; ++i) {
    // 20,000 draws from 3,000 values must repeat, so the order among equal keys is tested too.
    const i32 v = static_cast<i32>(gen() % 3000);  // equal keys
    tabModele.emplace_back(v, i + 1);
    cl.xInsert(tabCleReindex(v).data(), i + 1);
  }
  cl.xEndInsert();
  EXPECT_EQ(cl.nGetBlockCount(), 20u);
  auto fNombreQb = [&] {
    int n = 0;
    DIR* d = ::opendir(sDossier.c_str());
    // An absent folder gives -1, so the 0 expected below also shows that the folder exists.
    if (d == nullptr) return -1;
    while (dirent* e = ::readdir(d))
      if (std::strncmp(e->d_name, "qb", 2) == 0) ++n;
    ::closedir(d);
    return n;
  };
  // The runs are on disk without a name: a kill of the sort leaves none.
  EXPECT_EQ(fNombreQb(), 0);
  // The order: the key bytes, then the record number's little-endian bytes.
  auto fOctets = [](const std::pair<i32, i64>& p) {
    std::vector<u8> t = tabCleReindex(p.first);
    // Low byte first, so equal keys do not follow the records' numeric order: record 256 (00 01 00
    // 00) comes before record 1 (01 00 00 00).
    for (int i = 0; i < 4; ++i) t.push_back(static_cast<u8>(p.second >> (8 * i)));
    return t;
  };
  // The model is sorted on the same 8 bytes as the array, and gives the exact sequence expected.
  std::sort(tabModele.begin(), tabModele.end(), [&](const auto& a, const auto& b) { return fOctets(a) < fOctets(b); });
  const u8* pCle = nullptr;
  i64 nRec = -1;
  size_t i = 0;
  for (bool b = cl.bGetFirst(&pCle, &nRec); b; b = cl.bGetNext(&pCle, &nRec), ++i) {
    // Stops the test if the merge yields too many elements, before the model is read past its end;
    // the count after the loop catches too few.
    ASSERT_LT(i, tabModele.size());
    EXPECT_EQ(std::memcmp(pCle, tabCleReindex(tabModele[i].first).data(), 4), 0) << i;
    EXPECT_EQ(nRec, tabModele[i].second) << i;
    // The merged sequence feeds the rebuild directly, as a real rebuild takes it.
    m_pclArbre->xReindexInsert(m_pclInfo, pCle, nRec);
  }
  EXPECT_EQ(i, tabModele.size());
  EXPECT_EQ(fNombreQb(), 0);
  const i64 o = m_pclArbre->xoReindexEnd(&m_pclInfo, 1);
  EXPECT_GT(o, 0);
  m_pclArbre->xCheckLinks(nullptr);
  i64 n = -1;
  // Several records may share the smallest key; the search must give the one that the sort placed
  // first.
  m_pclArbre->xbSearch(nullptr, &n, nullptr, tabCleReindex(tabModele[0].first).data(), false, CBTree::NEIGHBOUR_NONE,
                       0, true, false, 0);
  EXPECT_EQ(n, tabModele[0].second);
}

TEST_F(Reconstruction, SmallBlocksSortInMemoryAlone) {
  // Includes one element and none.
  for (u32 nTaille : {7u, 250u, 1u, 0u}) {
    CReindexArray cl(false, 4, m_pclArbre.get());
    // No folder is given, since nothing is to spill.
    cl.xBeginInsert(nTaille, nullptr);
    // 37 and 101 have no common factor, so the first 101 keys are distinct and unsorted. At 250
    // elements each key comes two or three times.
    for (u32 i = 0; i < nTaille; ++i) cl.xInsert(tabCleReindex(static_cast<i32>((i * 37) % 101)).data(), i + 1);
    cl.xEndInsert();
    // Even an empty sort counts one block.
    EXPECT_EQ(cl.nGetBlockCount(), 1u);
    const u8* p = nullptr;
    i64 n = -1;
    std::vector<u8> tabAvant;
    u32 nVus = 0;
    for (bool b = cl.bGetFirst(&p, &n); b; b = cl.bGetNext(&p, &n), ++nVus) {
      // The record's 4 bytes follow the key's 4 in memory, so the whole element is compared.
      std::vector<u8> t(p, p + 8);
      // Strictly ascending even among equal keys, because the record numbers differ.
      EXPECT_TRUE(tabAvant.empty() || tabAvant < t);
      tabAvant = t;
    }
    EXPECT_EQ(nVus, nTaille);
  }
}

}  // namespace vj::test

namespace vj::test {

TEST_F(Reconstruction, PreloadReadsASmallFileWholeAndALargeTreeNodeByNode) {
  Reconstruit(3000, 100);
  m_pclArbre->PreLoadBTree(nullptr, m_pclNdx.get());
  // The preload runs on a thread of its own. The wait polls every millisecond and gives up after
  // 60,000 tries, so a stuck preload fails the test instead of hanging it.
  for (int i = 0; i < 60000 && !m_pclArbre->bPreloadFinished(); ++i) ::usleep(1000);
  ASSERT_TRUE(m_pclArbre->bPreloadFinished());
  // For a small file the count is the size of the whole file, not of the tree's nodes alone.
  EXPECT_EQ(static_cast<i64>(m_pclArbre->nGetPreloadedBytes()), m_pclNdx->xoGetSizeFast());
  // Keys of 128 bytes fill more than 2 MB: every node of the tree is read.
  CBTree clGrand(&m_clItem);
  CReindexInfo* pcl = nullptr;
  clGrand.xReindexStart(&pcl, m_pclNdx.get(), m_pclBuffer, 128, false, false, 100);
  std::vector<u8> k(128, 0);
  const int N = 24000;
  for (int i = 0; i < N; ++i) {
    // High byte first, so that byte order follows i, as the sorted build needs: 300 is written 00
    // 01 2C.
    k[0] = static_cast<u8>(i >> 16);
    k[1] = static_cast<u8>(i >> 8);
    k[2] = static_cast<u8>(i);
    clGrand.xReindexInsert(pcl, k.data(), i + 1);
  }
  clGrand.xoReindexEnd(&pcl, 1);
  // Makes sure that the file has at least 2,097,152 bytes, otherwise the node by node path would
  // not be tested.
  ASSERT_GT(m_pclNdx->xoGetSizeFast(), 0x1FFFFF);
  // Full nodes of 16 on every level: 1,501 leaves, then 94, 6 and 1.
  u64 nNoeuds = 0;
  u32 nNiveaux = 0;
  // The 1 added to N is the virtual key, and the 15 rounds up: 24,001 keys make 1,501 leaves. The
  // sum is 1,602 nodes on 4 levels.
  for (u64 n = (N + 1 + 15) / 16;; n = (n + 15) / 16) {
    nNoeuds += n;
    ++nNiveaux;
    if (n == 1) break;
  }
  clGrand.PreLoadBTree(nullptr, m_pclNdx.get());
  for (int i = 0; i < 60000 && !clGrand.bPreloadFinished(); ++i) ::usleep(1000);
  ASSERT_TRUE(clGrand.bPreloadFinished());
  EXPECT_EQ(clGrand.nGetDepth(), nNiveaux);
  EXPECT_EQ(clGrand.nGetPreloadedBytes(), nNoeuds * clGrand.nGetNodeSizeOnDisk());
  // Started again while running, then dropped with the tree: no wait left.
  clGrand.PreLoadBTree(nullptr, m_pclNdx.get());
  clGrand.PreLoadBTree(nullptr, m_pclNdx.get());
  // After it returns the preload must count as finished, which is checked at once without polling.
  clGrand.__TerminatePreLoadThread();
  EXPECT_TRUE(clGrand.bPreloadFinished());
}

}  // namespace vj::test

namespace vj::test {

namespace {

// Sets both the memory and the free disk space that the sort believes it has, so that a full disk
// can be tested without filling one.
class CReindexArraySansPlace : public CReindexArray {
 public:
  CReindexArraySansPlace(u64 nMemoire, i64 nPlace, CBTree* pcl)
      : CReindexArray(false, 4, pcl), m_nMemoire(nMemoire), m_nPlace(nPlace) {}

 protected:
  u64 nGetAvailableMemory() const override { return m_nMemoire; }
  // Every folder gets the same answer, so no other place to spill can be found.
  i64 nGetFreeSpace(const std::string&) const override { return m_nPlace; }

 private:
  u64 m_nMemoire;
  i64 m_nPlace;
};

}  // namespace

TEST_F(Reconstruction, SortRefusesTooManyBlocksAndFullDisks) {
  // 10 elements a block for 1,000 keys: 100 blocks, too many to merge.
  CReindexArraySansPlace clBlocs(80, 1 << 30, m_pclArbre.get());
  // 80 bytes hold 10 elements of 8. The free space of 1 << 30 bytes is ample, so only the number
  // of blocks can cause the refusal.
  EXPECT_EQ(nErreurDe([&] { clBlocs.xBeginInsert(1000, nullptr); }), 72319u);
  // Keys that must spill where no directory has room.
  CReindexArraySansPlace clDisque(8000, 100, m_pclArbre.get());
  // 20 blocks are few enough, as the external sort test shows, but their 160,000 bytes do not fit
  // in 100. The refusal comes at the start, before any key is inserted.
  EXPECT_EQ(nErreurDe([&] { clDisque.xBeginInsert(20000, W(L"plein").c_str()); }), 72318u);
}

TEST_F(Reconstruction, NodesGatheredIntoOneWriteStoreTheBytesOfNodesWrittenOneByOne) {
  // The cap is shared by all rebuilds, so it is saved here and put back at the end of the test.
  const u32 nAvant = CReindexInfo::mg_nMaxRunSize.load();
  // Set by the first call of the lambda, whose result is needed before the cap of 3 nodes can be
  // computed.
  u32 nNoeud = 0;
  // Each file a tree of 20,000 keys written by nodes gathered up to a cap:
  // none (every node alone), a few nodes, the default.
  const auto tabFichier = [&](const wchar_t* pszNom, u32 nPlafond, bool bUnUtilisateur) {
    CReindexInfo::mg_nMaxRunSize = nPlafond;
    // The tree is dropped before its file closes. The lambda replaces the fixture's own file and
    // tree because Reconstruit works on those.
    m_pclArbre.reset();
    m_pclNdx->Close();
    m_pclNdx = std::make_unique<CFileNdx>(1);
    m_pclNdx->SetMode(CQBFile::HMODE_MULTI);
    m_pclNdx->xOpen(W(pszNom).c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE,
                    IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr, 0);
    m_pclNdx->xInitVJBuffer(m_pclBuffer);
    // Held alone, a node goes through the file's mapping.
    if (bUnUtilisateur) m_pclNdx->xSetSizeOwned(true);
    m_pclArbre = std::make_unique<CBTree>(&m_clItem);
    Reconstruit(20000, 0);
    nNoeud = m_pclArbre->nGetNodeSizeOnDisk();
    m_pclArbre->xCheckLinks(nullptr);
    i64 n = -1;
    EXPECT_TRUE(m_pclArbre->xbSearch(nullptr, &n, tabCleReindex(12345).data()));
    EXPECT_EQ(n, 12346);
    if (bUnUtilisateur) m_pclNdx->xSetSizeOwned(false);
    m_pclArbre.reset();
    m_pclNdx->Close();
    // Read once the file is closed, so that the comparison covers what finally reached the disk.
    std::vector<u8> tab = tabLit(A("") + std::string(pszNom, pszNom + std::wcslen(pszNom)));
    // Opened again without being created anew: the next call and TearDown both expect an open file
    // to close.
    m_pclNdx->xOpen(W(pszNom).c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE,
                    IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
    m_pclArbre = std::make_unique<CBTree>(&m_clItem);
    return tab;
  };
  // Each way of writing has its own reference file, so a difference can come only from the
  // gathering.
  for (const bool bUnUtilisateur : {false, true}) {
    const std::vector<u8> tabSeuls = tabFichier(bUnUtilisateur ? L"seuls1.ndx" : L"seuls0.ndx", 0, bUnUtilisateur);
    // At least 8 bytes for each key, so that two nearly empty files cannot pass as equal.
    ASSERT_GT(tabSeuls.size(), 20000u * 8);
    // The extra 100 bytes make the cap no multiple of the node size: three whole nodes fit and a
    // fourth does not.
    EXPECT_EQ(tabFichier(bUnUtilisateur ? L"peu1.ndx" : L"peu0.ndx", 3 * nNoeud + 100,
                         bUnUtilisateur),
              tabSeuls);
    EXPECT_EQ(tabFichier(bUnUtilisateur ? L"defaut1.ndx" : L"defaut0.ndx", CReindexInfo::kSUITE_MAX_DEFAUT,
                         bUnUtilisateur),
              tabSeuls);
  }
  CReindexInfo::mg_nMaxRunSize = nAvant;
}

// A large tree whose root's children are all the root, its header saying
// 14 levels: the preload's walk reads no more nodes per pass than the file
// holds, and ends (its ten passes then fail in silence) instead of reading
// the root again for every path of 14 levels.
TEST_F(Reconstruction, PreloadOfATreeWhoseRootIsItsOwnChildEnds) {
  CBTree clGrand(&m_clItem);
  CReindexInfo* pcl = nullptr;
  clGrand.xReindexStart(&pcl, m_pclNdx.get(), m_pclBuffer, 128, false, false, 100);
  std::vector<u8> k(128, 0);
  for (int i = 0; i < 24000; ++i) {
    k[0] = static_cast<u8>(i >> 16);
    k[1] = static_cast<u8>(i >> 8);
    k[2] = static_cast<u8>(i);
    clGrand.xReindexInsert(pcl, k.data(), i + 1);
  }
  clGrand.xoReindexEnd(&pcl, 1);
  ASSERT_GT(m_pclNdx->xoGetSizeFast(), 0x1FFFFF);
  CNode* pclRacine = clGrand.__xGetNode(nullptr, clGrand.oGetRoot());
  // With two children or more, each pass would multiply the paths: 2 children over 14 levels
  // already make thousands.
  ASSERT_GE(pclRacine->nGetKeyCount(), 2u);
  for (u32 i = 0; i < pclRacine->nGetKeyCount(); ++i)
    pclRacine->__SetKeyOffset(static_cast<int>(i), clGrand.oGetRoot());
  clGrand.__xSetNode(pclRacine);
  // The preload must meet the changed root in the file, not blocks left in the cache by the build.
  CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
  u8 abyEntete[60];
  u32 nLu = 0;
  m_pclNdx->xRead(clGrand.oGetHeaderOffset(), abyEntete, 60, &nLu);
  ASSERT_EQ(nLu, 60u);
  abyEntete[9] = 14;
  // Computed after the depth is changed and stored in the first two bytes, so that the altered
  // header still opens.
  const u16 w = CBTree::__wChecksum(abyEntete, 60);
  std::memcpy(abyEntete, &w, 2);
  u32 nEcrit = 0;
  m_pclNdx->xWrite(clGrand.oGetHeaderOffset(), abyEntete, 60, &nEcrit);
  // A second tree object, because clGrand already holds the true depth in memory.
  CBTree clAbime(&m_clItem);
  clAbime.xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, clGrand.oGetHeaderOffset(), false, false);
  // Shows that byte 9 of the header is the depth and that the change was taken.
  ASSERT_EQ(clAbime.nGetDepth(), 14u);
  clAbime.PreLoadBTree(nullptr, m_pclNdx.get());
  for (int i = 0; i < 60000 && !clAbime.bPreloadFinished(); ++i) ::usleep(1000);
  EXPECT_TRUE(clAbime.bPreloadFinished());
  // The division rounds down, hence the 1 added. The bound counts every node the file could hold,
  // whatever its use.
  const i64 nNoeuds = m_pclNdx->xoGetSizeFast() / clAbime.nGetNodeSizeOnDisk() + 1;
  // Ten passes, each reading at most that many nodes and one more.
  EXPECT_LE(static_cast<i64>(clAbime.nGetPreloadedBytes()), 10 * (nNoeuds + 1) * clAbime.nGetNodeSizeOnDisk());
}

}  // namespace vj::test
