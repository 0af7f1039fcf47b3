// The B-tree of a key: its header and nodes on disk, searches in both
// directions and by prefix, browsing, insertions that split and deletions
// that free nodes and lower the root, the full index, the damaged headers,
// and a change that fails after writing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "db/files/CBTree.h"
#include "db/files/CFileNdx.h"
#include "db/files/CLocks.h"
#include "db/files/CQBConvertKey.h"
#include "db/files/tests/ChangeAilleursTest.h"
#include "db/files/tests/ArbreQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItemKeyBTree.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/Octets.h"
#include "tests/support/ProcessusTest.h"
#include "util/buffers/CVJBuffer.h"
#include "db/manager/CQBManager.h"
#include "util/files/CMemoryStream.h"
#include "util/files/CXFile.h"
#include "util/files/ObservateurDisque.h"

namespace vj::test {

namespace {

class ArbreQB : public ArbreFichierQB {
 protected:
  ArbreQB() : ArbreFichierQB(L"arbre.ndx") {}

  void SetUp() override {
    ArbreFichierQB::SetUp();
    m_clItem.m_wCle = CItem::kCLE_DOUBLONS;
  }
  // A new index file holding one empty tree of the key length.
  void Cree(u32 nLongueur) {
    OuvreNdx(IXStream::CREATE_CREE);
    m_pclArbre = std::make_unique<CBTree>(&m_clItem);
    m_oArbre = m_pclArbre->xoCreate(nullptr, m_pclNdx.get(), m_pclBuffer, nLongueur, false, false);
    m_pclNdx->SetBTreeOffset(0, m_oArbre);
    m_pclNdx->xWriteNextVersion();
  }
  // The file and the tree closed and opened again, as by another process.
  void Rouvre() {
    m_pclArbre.reset();
    CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
    m_pclNdx->Close();
    OuvreNdx(IXStream::CREATE_OUVRE);
    m_pclArbre = std::make_unique<CBTree>(&m_clItem);
    m_pclArbre->xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, m_pclNdx->oGetBTreeOffset(0), false, false);
  }
  // Another process's file object over the same index file (shared, the
  // fixture's buffer), opened.
  void OuvreAutre(CFileNdx& cl) {
    cl.SetMode(CQBFile::HMODE_MULTI);
    cl.xOpen(W(L"arbre.ndx").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE,
             IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
    cl.xInitVJBuffer(m_pclBuffer);
  }
  // A key and its record inserted through another handle of the file, as
  // another process's writer does, its pages written out.
  void InsereParUnAutre(const std::vector<u8>& tabCle, i64 n) {
    CFileNdx clAutre(1);
    OuvreAutre(clAutre);
    {
      CBTree clArbre(&m_clItem);
      clArbre.xOpen(nullptr, &clAutre, m_pclBuffer, clAutre.oGetBTreeOffset(0), false, false);
      clAutre.xStartParsing(1);
      clArbre.xInsert(nullptr, tabCle.data(), n, nullptr);
      clAutre.xEndParsing(1);
    }
    CVJCacheAccess::mg_pclCache->Flush(&clAutre);
    clAutre.Close();
  }
  void Insere(const std::vector<u8>& tabCle, i64 n) {
    m_pclNdx->xStartParsing(1);
    try {
      m_pclArbre->xInsert(nullptr, tabCle.data(), n, nullptr);
    } catch (...) {
      m_pclNdx->xEndParsing(1);
      throw;
    }
    m_pclNdx->xEndParsing(1);
  }
  void Supprime(const std::vector<u8>& tabCle, i64 n) {
    m_pclNdx->xStartParsing(2);
    try {
      m_pclArbre->xDelete(nullptr, tabCle.data(), n);
    } catch (...) {
      m_pclNdx->xEndParsing(2);
      throw;
    }
    m_pclNdx->xEndParsing(2);
  }
  i64 nCherche(const std::vector<u8>& tabCle, bool bAvant = true, u32 nLongueur = 0, bool* pbTrouve = nullptr) {
    m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
    i64 n = -1;
    const bool b = m_pclArbre->xbSearch(nullptr, &n, nullptr, tabCle.data(), false, CBTree::NEIGHBOUR_NONE,
                                        nLongueur, bAvant, false, 0);
    m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
    if (pbTrouve != nullptr) *pbTrouve = b;
    return n;
  }
  // Every record number in key order, by browsing from the first.
  std::vector<i64> tabParcours() {
    std::vector<i64> tab;
    CLastItemKeyBTree clEtat;
    i64 n = -1;
    if (!m_pclArbre->__xbReadLimit(nullptr, &n, &clEtat, CBTree::LIMIT_FIRST)) return tab;
    while (n != -1) {
      tab.push_back(n);
      m_pclArbre->__xbReadNeighbour(nullptr, &n, &clEtat, CBTree::NEIGHBOUR_NEXT, 1, false, nullptr);
    }
    return tab;
  }
  std::vector<i64> tabParcoursArriere() {
    std::vector<i64> tab;
    CLastItemKeyBTree clEtat;
    i64 n = -1;
    if (!m_pclArbre->__xbReadLimit(nullptr, &n, &clEtat, CBTree::LIMIT_LAST)) return tab;
    while (n != -1) {
      tab.push_back(n);
      m_pclArbre->__xbReadNeighbour(nullptr, &n, &clEtat, CBTree::NEIGHBOUR_PREVIOUS, 1, false, nullptr);
    }
    return tab;
  }
  // Checks the shape level by level: types, links both ways, counts, and
  // that each inner entry is its child's last entry. The number of leaf
  // entries, the greatest key included.
  u64 nVerifie() {
    u64 nFeuilles = 0;
    i64 oDebut = m_pclArbre->oGetRoot();
    const u32 nProfondeur = m_pclArbre->nGetDepth();
    const u32 nL = m_pclArbre->nGetFullKeyLength();
    for (u32 nNiveau = 0; nNiveau < nProfondeur; ++nNiveau) {
      i64 oPremierEnfant = -1;
      i64 oGauche = -1;
      for (i64 o = oDebut; o != -1;) {
        CNode* pcl = m_pclArbre->__xGetNode(nullptr, o);
        const bool bFeuille = nNiveau + 1 == nProfondeur;
        const u8 eAttendu = nProfondeur == 1 ? 7 : nNiveau == 0 ? 1 : bFeuille ? 4 : 2;
        EXPECT_EQ(pcl->eGetType(), eAttendu) << "level " << nNiveau;
        EXPECT_EQ(pcl->oGetLeft(), oGauche);
        EXPECT_GE(pcl->nGetKeyCount(), 1u);
        EXPECT_LE(pcl->nGetKeyCount(), pcl->nGetMaxKeys());
        for (u32 i = 1; i < pcl->nGetKeyCount(); ++i)
          EXPECT_LT(std::memcmp(pcl->pGetEntry(static_cast<int>(i) - 1), pcl->pGetEntry(static_cast<int>(i)), nL), 0);
        if (bFeuille) {
          nFeuilles += pcl->nGetKeyCount();
        } else {
          if (oPremierEnfant == -1) oPremierEnfant = pcl->__oGetKeyOffset(0);
          for (u32 i = 0; i < pcl->nGetKeyCount(); ++i) {
            CNode* pclEnfant = m_pclArbre->__xGetNode(nullptr, pcl->__oGetKeyOffset(static_cast<int>(i)));
            EXPECT_EQ(std::memcmp(pclEnfant->pGetEntry(static_cast<int>(pclEnfant->nGetKeyCount()) - 1),
                                  pcl->pGetEntry(static_cast<int>(i)), nL),
                      0);
            m_pclArbre->__xSetNode(pclEnfant);
          }
        }
        oGauche = o;
        o = pcl->oGetRight();
        m_pclArbre->__xSetNode(pcl);
      }
      oDebut = oPremierEnfant;
    }
    return nFeuilles;
  }
  u32 nNoeudsLibres() {
    u32 n = 0;
    for (i64 o = m_pclArbre->oGetFirstFree(); o != -1 && n < 100000; ++n) {
      CNode* pcl = m_pclArbre->__xGetNode(nullptr, o);
      EXPECT_EQ(pcl->eGetType(), 2);
      EXPECT_EQ(pcl->nGetKeyCount(), 0u);
      o = pcl->oGetLeft();
      m_pclArbre->__xSetNode(pcl);
    }
    return n;
  }
  std::vector<u8> tabFichier() { return tabLit(A("arbre.ndx")); }
  void Ecrit(i64 o, const void* p, size_t n) {
    FILE* f = std::fopen(A("arbre.ndx").c_str(), "r+b");
    std::fseek(f, static_cast<long>(o), SEEK_SET);
    std::fwrite(p, 1, n, f);
    std::fclose(f);
  }

  i64 m_oArbre = -1;
};

}  // namespace

TEST_F(ArbreQB, NewTreeOnDisk) {
  Cree(4);
  const std::vector<u8> tab = tabFichier();
  const i64 o = m_oArbre;
  ASSERT_GE(tab.size(), static_cast<size_t>(o + 60 + 2 * 833));
  const u8* p = tab.data() + o;
  // Size 60, reserved, flag 0, depth 1, 67 keys, key length 4, no statistics.
  EXPECT_EQ(Hex(p + 2, 26), "3C 00 00 00 00 00 00 01 43 00 00 00 04 00 FF FF FF FF FF FF FF FF 00 00 00 00");
  i64 oRacine, oLibre;
  std::memcpy(&oRacine, p + 28, 8);
  std::memcpy(&oLibre, p + 36, 8);
  EXPECT_EQ(oRacine, o + 60);
  EXPECT_EQ(oLibre, o + 60 + 833);
  EXPECT_EQ(static_cast<u16>(p[0] | p[1] << 8), CBTree::__wChecksum(p, 60));
  EXPECT_EQ(m_pclArbre->nGetNodeSizeOnDisk(), 833u);
  // The root: a type-7 leaf holding the greatest key with -1.
  const u8* r = tab.data() + oRacine;
  EXPECT_EQ(r[8], 7);
  EXPECT_EQ(Hex(r + 9, 4), "01 00 00 00");
  EXPECT_EQ(Hex(r + 29, 12), "FF FF FF FF FF FF FF FF FF FF FF FF");
  EXPECT_EQ(tab.size(), static_cast<size_t>(oLibre + 833 + 8));  // and the table of roots
  // Empty: nothing found, first and last false, a deletion is refused.
  bool b = true;
  EXPECT_EQ(nCherche(tabCleEntier(5), true, 0, &b), -1);
  EXPECT_FALSE(b);
  EXPECT_TRUE(tabParcours().empty());
  EXPECT_TRUE(tabParcoursArriere().empty());
  EXPECT_EQ(nErreurDe([&] { Supprime(tabCleEntier(5), 1); }), 71604u);
  EXPECT_EQ(CBTree::nMaxKeysFor(132), 16u);
  EXPECT_EQ(CBTree::nMaxKeysFor(8), 67u);
}

// The answer a table keeps on a tree for its item's integer key, asked at
// each browse step: a yes known for the key length it was kept for only,
// never for a length of 0 nor one past the header's 16 bits, a no not
// kept and taking back a yes of its length, the last yes replacing the
// one before.
TEST_F(ArbreQB, AnIntegerKeysAnswerKeptByTheTreeStandsForItsOwnKeyLengthOnly) {
  CBTree clArbre(&m_clItem);
  EXPECT_EQ(clArbre.pclGetItem(), &m_clItem);
  EXPECT_FALSE(clArbre.bCleEntiereConnue(4));
  EXPECT_FALSE(clArbre.bCleEntiereConnue(0));
  const struct {
    u32 nCle;
    bool bOui;
    u32 nConnue;  // the length known after it, 0 for none
  } cas[] = {{4, true, 4}, {8, false, 4}, {8, true, 8}, {8, false, 0}, {0, true, 0},
             {2, true, 2}, {0x10000, true, 2}, {0x10004, true, 2}, {2, false, 0}};
  for (const auto& c : cas) {
    clArbre.RetientCleEntiere(c.nCle, c.bOui);
    for (const u32 n : {0u, 2u, 4u, 8u, 0x10000u, 0x10004u})
      EXPECT_EQ(clArbre.bCleEntiereConnue(n), n != 0 && n == c.nConnue) << c.nCle << " " << c.bOui << " " << n;
  }
}

TEST_F(ArbreQB, EqualKeysOrderedByRecordNumberBytes) {
  Cree(4);
  const std::vector<u8> k = tabCleEntier(7);
  Insere(k, 1);
  Insere(k, 256);
  Insere(tabCleEntier(3), 9);
  Insere(tabCleEntier(8), 10);
  EXPECT_EQ(nCherche(k, true), 256);
  EXPECT_EQ(nCherche(k, false), 1);
  EXPECT_EQ(tabParcours(), (std::vector<i64>{9, 256, 1, 10}));
  EXPECT_EQ(tabParcoursArriere(), (std::vector<i64>{10, 1, 256, 9}));
  i64 n = -1;
  EXPECT_TRUE(m_pclArbre->xbSearchExact(nullptr, &n, nullptr, k.data(), 1));
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(m_pclArbre->xbSearchExact(nullptr, &n, nullptr, k.data(), 2));
  EXPECT_EQ(nErreurDe([&] { Insere(k, 1); }), 71502u);  // the pair is there
}

TEST_F(ArbreQB, AscendingInsertsSplitHalfAndDeletingAllShrinksToOneRoot) {
  Cree(4);
  const int N = 6000;
  for (int i = 0; i < N; ++i) Insere(tabCleEntier(i), i + 1);
  EXPECT_EQ(nVerifie(), static_cast<u64>(N) + 1);
  EXPECT_GE(m_pclArbre->nGetDepth(), 3u);
  // The first leaf was closed at (67 + 1) / 2 keys by its split.
  CLastItemKeyBTree clEtat;
  i64 n = -1;
  ASSERT_TRUE(m_pclArbre->__xbReadLimit(nullptr, &n, &clEtat, CBTree::LIMIT_FIRST));
  CNode* pcl = m_pclArbre->__xGetNode(nullptr, clEtat.oGetNode());
  EXPECT_EQ(pcl->nGetKeyCount(), 34u);
  m_pclArbre->__xSetNode(pcl);
  for (int i : {0, 1, 33, 34, 2500, N - 1}) EXPECT_EQ(nCherche(tabCleEntier(i)), i + 1) << i;
  EXPECT_EQ(nCherche(tabCleEntier(N)), -1);
  Rouvre();
  std::vector<i64> tabAttendu(N);
  for (int i = 0; i < N; ++i) tabAttendu[i] = i + 1;
  EXPECT_EQ(tabParcours(), tabAttendu);
  // Deleting every key, in an order that empties inner nodes too.
  for (int i = 0; i < N; i += 2) Supprime(tabCleEntier(i), i + 1);
  for (int i = N - 1; i > 0; i -= 2) Supprime(tabCleEntier(i), i + 1);
  EXPECT_EQ(m_pclArbre->nGetDepth(), 1u);
  EXPECT_EQ(nVerifie(), 1u);
  CNode* pclRacine = m_pclArbre->__xGetNode(nullptr, m_pclArbre->oGetRoot());
  EXPECT_EQ(pclRacine->eGetType(), 7);
  EXPECT_EQ(pclRacine->__oGetKeyOffset(0), -1);
  m_pclArbre->__xSetNode(pclRacine);
  EXPECT_TRUE(tabParcours().empty());
  // Every node but the root is on the free list.
  const i64 nNoeuds = (static_cast<i64>(tabFichier().size()) - m_oArbre - 60) / 833;
  EXPECT_EQ(nNoeudsLibres() + 1, static_cast<u32>(nNoeuds));
}

TEST_F(ArbreQB, RandomChangesAgreeWithAModelThroughASmallCache) {
  // A cache of a few nodes: blocks are evicted and read again all along.
  delete CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = new CVJCache(100 * 1000, 1, 10, 4000);
  Cree(4);
  std::mt19937 gen(12345);
  std::set<std::pair<std::vector<u8>, i64>> modele;
  std::vector<std::pair<std::vector<u8>, i64>> tabPaires;
  for (int nTour = 0; nTour < 12000; ++nTour) {
    if (tabPaires.empty() || gen() % 3 != 0) {
      const i32 v = static_cast<i32>(gen() % 500);  // many equal keys
      const i64 n = nTour + 1;
      Insere(tabCleEntier(v), n);
      tabPaires.emplace_back(tabCleEntier(v), n);
    } else {
      const size_t i = gen() % tabPaires.size();
      Supprime(tabPaires[i].first, tabPaires[i].second);
      tabPaires[i] = tabPaires.back();
      tabPaires.pop_back();
    }
  }
  // The model's order: the key bytes, then the record number's bytes.
  auto fOctets = [](const std::pair<std::vector<u8>, i64>& p) {
    std::vector<u8> t = p.first;
    for (int i = 0; i < 4; ++i) t.push_back(static_cast<u8>(p.second >> (8 * i)));
    return t;
  };
  std::vector<std::pair<std::vector<u8>, i64>> tabTrie = tabPaires;
  std::sort(tabTrie.begin(), tabTrie.end(), [&](const auto& a, const auto& b) { return fOctets(a) < fOctets(b); });
  std::vector<i64> tabAttendu;
  for (const auto& p : tabTrie) tabAttendu.push_back(p.second);
  Rouvre();
  EXPECT_EQ(nVerifie(), tabPaires.size() + 1);
  EXPECT_EQ(tabParcours(), tabAttendu);
  std::vector<i64> tabArriere = tabParcoursArriere();
  std::reverse(tabArriere.begin(), tabArriere.end());
  EXPECT_EQ(tabArriere, tabAttendu);
  // Forward and backward searches give the first and the last of equal keys.
  for (i32 v : {0, 17, 250, 499}) {
    auto it = std::find_if(tabTrie.begin(), tabTrie.end(), [&](const auto& p) { return p.first == tabCleEntier(v); });
    auto itFin = std::find_if(tabTrie.rbegin(), tabTrie.rend(), [&](const auto& p) { return p.first == tabCleEntier(v); });
    if (it == tabTrie.end()) continue;
    EXPECT_EQ(nCherche(tabCleEntier(v), true), it->second) << v;
    EXPECT_EQ(nCherche(tabCleEntier(v), false), itFin->second) << v;
  }
}

// An add's one descent: the insert path built by the duplicate check,
// whose leaf answers as a search does, then used by the insert of that
// entry. Against a model, through a small cache, with deletions and an
// insert of another entry in between (the kept path let go each time),
// and the file byte for byte the one plain inserts write.
TEST_F(ArbreQB, APreparedInsertAnswersAsASearchAndWritesTheSameTree) {
  delete CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = new CVJCache(100 * 1000, 1, 10, 4000);
  struct STPas {
    i32 v;
    i64 n;
    bool bSuppression;
  };
  std::mt19937 gen(4242);
  std::vector<STPas> tabPas;
  std::vector<std::pair<i32, i64>> tabPresents;
  for (int nTour = 0; nTour < 9000; ++nTour) {
    if (tabPresents.empty() || gen() % 4 != 0) {
      // Numbers of every byte pattern, so that an equal key falls before and after.
      const i64 n = static_cast<i64>(gen() % 70000) + 1;
      const i32 v = static_cast<i32>(gen() % 1500);
      tabPas.push_back({v, n, false});
      tabPresents.emplace_back(v, n);
    } else {
      const size_t i = gen() % tabPresents.size();
      tabPas.push_back({tabPresents[i].first, tabPresents[i].second, true});
      tabPresents[i] = tabPresents.back();
      tabPresents.pop_back();
    }
  }
  // Pairs drawn twice are kept once.
  std::set<std::pair<i32, i64>> setVus;
  std::vector<STPas> tabUniques;
  for (const STPas& st : tabPas) {
    if (st.bSuppression) {
      if (setVus.erase({st.v, st.n}) != 0) tabUniques.push_back(st);
    } else if (setVus.insert({st.v, st.n}).second) {
      tabUniques.push_back(st);
    }
  }
  Cree(4);
  for (const STPas& st : tabUniques) {
    if (st.bSuppression)
      Supprime(tabCleEntier(st.v), st.n);
    else
      Insere(tabCleEntier(st.v), st.n);
  }
  const std::vector<u8> tabTemoin = tabFichier();

  Cree(4);
  std::multiset<i32> setModele;
  int nDits = 0, nDoublonsDits = 0, nRecherches = 0;
  for (size_t i = 0; i < tabUniques.size(); ++i) {
    const STPas& st = tabUniques[i];
    const std::vector<u8> k = tabCleEntier(st.v);
    if (st.bSuppression) {
      // A path kept for an insert that does not come, then a deletion.
      m_pclNdx->xStartParsing(1);
      bool b = false;
      m_pclArbre->xbPrepareInsert(nullptr, tabCleEntier(st.v + 1).data(), st.n + 1, &b);
      m_pclNdx->xEndParsing(1);
      Supprime(k, st.n);
      EXPECT_FALSE(m_pclArbre->bHasPreparedInsert());
      setModele.erase(setModele.find(st.v));
      continue;
    }
    m_pclNdx->xStartParsing(1);
    bool bDoublon = false;
    const bool bDit = m_pclArbre->xbPrepareInsert(nullptr, k.data(), st.n, &bDoublon);
    if (bDit) {
      ++nDits;
      nDoublonsDits += bDoublon ? 1 : 0;
    } else {
      ++nRecherches;
      i64 n = -1;
      bDoublon = m_pclArbre->xbSearch(nullptr, &n, k.data());
    }
    EXPECT_EQ(bDoublon, setModele.count(st.v) != 0) << i;
    m_pclArbre->xInsert(nullptr, k.data(), st.n, nullptr);
    EXPECT_FALSE(m_pclArbre->bHasPreparedInsert());
    m_pclNdx->xEndParsing(1);
    setModele.insert(st.v);
  }
  // Both answers and the fallback were met.
  EXPECT_GT(nDoublonsDits, 100);
  EXPECT_GT(nDits - nDoublonsDits, 100);
  EXPECT_GT(nRecherches, 10);
  EXPECT_EQ(nVerifie(), setModele.size() + 1);
  // The greatest key is no record's: never a duplicate.
  m_pclNdx->xStartParsing(1);
  bool bDoublon = true;
  EXPECT_TRUE(m_pclArbre->xbPrepareInsert(nullptr, std::vector<u8>(4, 0xFF).data(), 3, &bDoublon));
  EXPECT_FALSE(bDoublon);
  m_pclArbre->ReleasePreparedInsert();
  m_pclNdx->xEndParsing(1);
  Rouvre();
  const std::vector<u8> tab = tabFichier();
  // The file's versions differ (the parses of the paths let go): the
  // tree's bytes, header and nodes, are the same.
  ASSERT_EQ(tab.size(), tabTemoin.size());
  EXPECT_TRUE(std::equal(tab.begin() + m_oArbre, tab.end(), tabTemoin.begin() + m_oArbre));
  // Another entry inserted after the path was built: the path let go, both
  // entries where they belong.
  const i32 v = tabUniques.front().v;
  m_pclNdx->xStartParsing(1);
  EXPECT_TRUE(m_pclArbre->xbPrepareInsert(nullptr, tabCleEntier(v).data(), 80001, &bDoublon));
  for (i64 n = 80002; n < 80200; ++n) m_pclArbre->xInsert(nullptr, tabCleEntier(v).data(), n, nullptr);
  EXPECT_FALSE(m_pclArbre->bHasPreparedInsert());
  m_pclArbre->xInsert(nullptr, tabCleEntier(v).data(), 80001, nullptr);
  m_pclNdx->xEndParsing(1);
  EXPECT_EQ(nVerifie(), setModele.size() + 200);
  i64 n = -1;
  EXPECT_TRUE(m_pclArbre->xbSearchExact(nullptr, &n, nullptr, tabCleEntier(v).data(), 80001));
}

// Held whole, the index reads a node's keys' entries only and writes the
// entries a change touched only; handed back to shared use with such nodes
// still cached, it writes them whole. Through adds and deletions at every
// place, with a cache of a few dozen nodes, the file comes out byte for
// byte as shared use alone writes it.
TEST_F(ArbreQB, ANodeReadByItsKeysWritesTheBytesOfAWholeNode) {
  delete CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = new CVJCache(30 * 1000, 1, 100, 4000);
  std::vector<std::vector<u8>> tabFichiers;
  for (const bool bTenu : {false, true}) {
    SCOPED_TRACE(bTenu);
    std::mt19937 gen(8585);
    std::vector<std::pair<i32, i64>> tabPresents;
    i64 nSuivant = 1;
    auto Pas = [&](int nFois) {
      for (int i = 0; i < nFois; ++i) {
        if (tabPresents.size() < 50 || gen() % 3 != 0) {
          const i32 v = static_cast<i32>(gen() % 4000);
          Insere(tabCleEntier(v), nSuivant);
          tabPresents.emplace_back(v, nSuivant++);
        } else {
          const size_t j = gen() % tabPresents.size();
          Supprime(tabCleEntier(tabPresents[j].first), tabPresents[j].second);
          tabPresents[j] = tabPresents.back();
          tabPresents.pop_back();
        }
      }
    };
    Cree(4);
    Pas(3000);
    if (bTenu) {
      // Every node read again through the mapping.
      CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
      m_pclNdx->xSetSizeOwned(true);
      ASSERT_TRUE(m_pclNdx->bGetMappedWrites());
    }
    Pas(3000);
    // Back to shared use, the nodes read by their keys still cached.
    if (bTenu) m_pclNdx->xSetSizeOwned(false);
    EXPECT_FALSE(m_pclNdx->bGetMappedWrites());
    Pas(1500);
    EXPECT_EQ(tabParcours().size(), tabPresents.size());
    m_pclArbre.reset();
    CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
    m_pclNdx->Close();
    tabFichiers.push_back(tabFichier());
  }
  ASSERT_GT(tabFichiers[0].size(), 40000u);
  ASSERT_EQ(tabFichiers[0].size(), tabFichiers[1].size());
  EXPECT_TRUE(tabFichiers[0] == tabFichiers[1]);
}

TEST_F(ArbreQB, PrefixSearches) {
  Cree(4);
  // Keys 0x80000100.. : two-byte prefixes 80 00 and 80 01.
  for (int i = 0; i < 200; ++i) Insere(tabCleEntier(256 + i), 1000 + i);
  for (int i = 0; i < 200; ++i) Insere(tabCleEntier(65536 + 256 + i), 2000 + i);
  bool b = false;
  std::vector<u8> k = {0x80, 0x01, 0, 0};
  EXPECT_EQ(nCherche(k, true, 2, &b), 2000);
  EXPECT_TRUE(b);
  EXPECT_EQ(nCherche(k, false, 2, &b), 2199);
  EXPECT_TRUE(b);
  k = {0x80, 0x00, 0, 0};
  EXPECT_EQ(nCherche(k, false, 2, &b), 1199);
  // No key begins with 80 02: the next greater key, not found; none above.
  k = {0x7F, 0x05, 0, 0};
  EXPECT_EQ(nCherche(k, true, 2, &b), 1000);
  EXPECT_FALSE(b);
  k = {0x90, 0x00, 0, 0};
  EXPECT_EQ(nCherche(k, true, 2, &b), -1);
  EXPECT_FALSE(b);
  // Next and previous from a search.
  i64 n = -1;
  EXPECT_FALSE(m_pclArbre->xbSearch(nullptr, &n, nullptr, tabCleEntier(256 + 10).data(), false, CBTree::NEIGHBOUR_NEXT,
                                    4, true, false, 0));
  EXPECT_EQ(n, 1011);
  m_pclArbre->xbSearch(nullptr, &n, nullptr, tabCleEntier(256 + 10).data(), false, CBTree::NEIGHBOUR_PREVIOUS, 4, true,
                       false, 0);
  EXPECT_EQ(n, 1009);
}

TEST_F(ArbreQB, DistinctMovesSkipEqualKeys) {
  Cree(4);
  int n = 1;
  for (int v = 0; v < 50; ++v)
    for (int j = 0; j < 7; ++j) Insere(tabCleEntier(v), n++);
  CLastItemKeyBTree clEtat;
  i64 nRec = -1;
  ASSERT_TRUE(m_pclArbre->__xbReadLimit(nullptr, &nRec, &clEtat, CBTree::LIMIT_FIRST));
  int nDistincts = 1;
  while (true) {
    m_pclArbre->__xbReadNeighbour(nullptr, &nRec, &clEtat, CBTree::NEIGHBOUR_NEXT, 1, true, nullptr);
    if (nRec == -1) break;
    ++nDistincts;
  }
  EXPECT_EQ(nDistincts, 50);
  u32 nCompte = 0;
  ASSERT_TRUE(m_pclArbre->__xbReadLimit(nullptr, &nRec, &clEtat, CBTree::LIMIT_FIRST));
  m_pclArbre->__xbReadNeighbour(nullptr, &nRec, &clEtat, CBTree::NEIGHBOUR_NEXT, 100, false, &nCompte);
  EXPECT_EQ(nCompte, 100u);
}

TEST_F(ArbreQB, BrowsePositionFoundAgainAfterAnotherWriter) {
  Cree(4);
  for (int i = 0; i < 300; ++i) Insere(tabCleEntier(i), i + 1);
  CLastItemKeyBTree clEtat;
  i64 n = -1;
  m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
  ASSERT_TRUE(m_pclArbre->xbSearch(nullptr, &n, &clEtat, tabCleEntier(150).data(), true, CBTree::NEIGHBOUR_NONE, 0,
                                   true, false, 0));
  m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
  // Another writer, through its own file object, deletes the key.
  {
    CFileNdx clAutre(1);
    OuvreAutre(clAutre);
    CBTree clArbre(&m_clItem);
    clArbre.xOpen(nullptr, &clAutre, m_pclBuffer, clAutre.oGetBTreeOffset(0), false, false);
    clAutre.xStartParsing(2);
    clArbre.xDelete(nullptr, tabCleEntier(150).data(), 151);
    clAutre.xEndParsing(2);
    clArbre.Close();
    CVJCacheAccess::mg_pclCache->Flush(&clAutre);
    clAutre.Close();
  }
  m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
  bool bDeplace = true;
  EXPECT_TRUE(m_pclArbre->xbReadHere(nullptr, &n, &clEtat, &bDeplace));
  EXPECT_EQ(n, 152);  // the next key took the place
  EXPECT_FALSE(bDeplace);
  m_pclArbre->__xbReadNeighbour(nullptr, &n, &clEtat, CBTree::NEIGHBOUR_NEXT, 1, false, nullptr);
  EXPECT_EQ(n, 153);
  m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
  // Every key from there on gone: a read here gives the last key, moved.
  for (int i = 151; i < 300; ++i) Supprime(tabCleEntier(i), i + 1);
  m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
  EXPECT_TRUE(m_pclArbre->xbReadHere(nullptr, &n, &clEtat, &bDeplace));
  EXPECT_EQ(n, 150);
  EXPECT_TRUE(bDeplace);
  m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
}

// A browse step gets its leaf again from the node the tree holds, without
// the cache's lookup, and still sees whatever changed the leaf: nothing, the
// cache flushed or replaced (the held node no longer the cache's), an entry
// added after the position by this tree, or by another writer through its
// own file object. Each case on a leaf of its own, the two steps after the
// change against the keys the tree then holds.
TEST_F(ArbreQB, ABrowseStepTakesItsHeldLeafAndSeesEveryChange) {
  Cree(4);
  // Even keys, each the record after it: the odd keys are room for changes.
  std::vector<i64> tabAttendu;
  for (i32 i = 0; i < 2000; ++i) {
    Insere(tabCleEntier(2 * i), 2 * i + 1);
    tabAttendu.push_back(2 * i + 1);
  }
  const u64 nAvant = m_pclArbre->nPrisesTenues();
  EXPECT_EQ(tabParcours(), tabAttendu);
  // Nearly every step: the leaf changes every few dozen entries.
  EXPECT_GT(m_pclArbre->nPrisesTenues() - nAvant, 1800u);

  enum { RIEN, VIDAGE, NOUVEAU_CACHE, AJOUT_ICI, AJOUT_AUTRE };
  struct STCas {
    int eChangement;
    i32 nCle;  // the even key the browse stands on
  };
  for (const STCas& st : {STCas{RIEN, 200}, STCas{VIDAGE, 800}, STCas{NOUVEAU_CACHE, 1400}, STCas{AJOUT_ICI, 2000},
                          STCas{AJOUT_AUTRE, 2600}, STCas{AJOUT_ICI, 3998 - 2}}) {
    SCOPED_TRACE(st.eChangement);
    SCOPED_TRACE(st.nCle);
    CLastItemKeyBTree clEtat;
    i64 n = -1;
    m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
    ASSERT_TRUE(m_pclArbre->xbSearch(nullptr, &n, &clEtat, tabCleEntier(st.nCle).data(), true,
                                     CBTree::NEIGHBOUR_NONE, 0, true, false, 0));
    m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
    ASSERT_EQ(n, st.nCle + 1);
    auto fPas = [&] {
      m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
      m_pclArbre->__xbReadNeighbour(nullptr, &n, &clEtat, CBTree::NEIGHBOUR_NEXT, 1, false, nullptr);
      m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
      return n;
    };
    // One step first: the browse holds its leaf.
    ASSERT_EQ(fPas(), st.nCle + 3);
    const i32 nIci = st.nCle + 2;
    bool bAjout = false;
    switch (st.eChangement) {
      case VIDAGE:
        CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
        break;
      case NOUVEAU_CACHE:
        delete CVJCacheAccess::mg_pclCache;
        CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
        break;
      case AJOUT_ICI:
        Insere(tabCleEntier(nIci + 1), nIci + 2);
        bAjout = true;
        break;
      case AJOUT_AUTRE: {
        InsereParUnAutre(tabCleEntier(nIci + 1), nIci + 2);
        bAjout = true;
        break;
      }
      default:
        break;
    }
    const u64 nTenues = m_pclArbre->nPrisesTenues();
    if (bAjout) EXPECT_EQ(fPas(), nIci + 2);
    if (nIci + 2 <= 3998) EXPECT_EQ(fPas(), nIci + 3);
    // Only an untouched leaf is served by the held node alone.
    if (st.eChangement == RIEN) {
      EXPECT_GE(m_pclArbre->nPrisesTenues(), nTenues + 1);
    }
  }
  // The whole tree again, with the two entries added.
  tabAttendu.clear();
  for (i32 i = 0; i < 2000; ++i) {
    tabAttendu.push_back(2 * i + 1);
    if (2 * i == 2002 || 2 * i == 2602 || 2 * i == 3998) tabAttendu.push_back(2 * i + 2);
  }
  EXPECT_EQ(tabParcours(), tabAttendu);
  EXPECT_EQ(nVerifie(), tabAttendu.size() + 1);
}

// A step to a neighbour of the same leaf is made in line where nothing but
// the one move would be asked; a step that asks more (a count given back)
// goes the general road from the same place. Two browses of one tree, one
// by each road, stepped in turns: forward and backward, through leaves'
// ends, onto the greatest key, past an entry this tree adds or deletes
// beside the place, past one another writer adds, after the cache is
// emptied; after every step the answer, the record and the whole state the
// same by both.
TEST_F(ArbreQB, AStepInsideTheLeafLeavesWhatTheGeneralStepLeaves) {
  Cree(4);
  for (i32 i = 0; i < 600; ++i) Insere(tabCleEntier(2 * i), 2 * i + 1);
  enum { RIEN, AJOUT_ICI, SUPPRIME_ICI, AJOUT_AUTRE, VIDAGE };
  struct STCas {
    i32 nCle;  // the even key both browses start on
    int eVoisin;
    int nPas;
    int eChangement;  // made after the second step
  };
  const STCas atab[] = {
      {0, CBTree::NEIGHBOUR_NEXT, 120, RIEN},           {1198, CBTree::NEIGHBOUR_PREVIOUS, 120, RIEN},
      {1150, CBTree::NEIGHBOUR_NEXT, 40, RIEN},         {60, CBTree::NEIGHBOUR_PREVIOUS, 40, RIEN},
      {300, CBTree::NEIGHBOUR_NEXT, 6, AJOUT_ICI},      {700, CBTree::NEIGHBOUR_PREVIOUS, 6, AJOUT_ICI},
      {400, CBTree::NEIGHBOUR_NEXT, 6, SUPPRIME_ICI},   {800, CBTree::NEIGHBOUR_PREVIOUS, 6, SUPPRIME_ICI},
      {500, CBTree::NEIGHBOUR_NEXT, 6, AJOUT_AUTRE},    {900, CBTree::NEIGHBOUR_PREVIOUS, 6, AJOUT_AUTRE},
      {1000, CBTree::NEIGHBOUR_NEXT, 6, VIDAGE},        {1100, CBTree::NEIGHBOUR_PREVIOUS, 6, VIDAGE},
  };
  for (const STCas& st : atab) {
    SCOPED_TRACE(st.nCle);
    SCOPED_TRACE(st.eVoisin);
    SCOPED_TRACE(st.eChangement);
    CLastItemKeyBTree clEnLigne;
    CLastItemKeyBTree clGeneral;
    i64 nEnLigne = -1;
    i64 nGeneral = -1;
    m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
    ASSERT_TRUE(m_pclArbre->xbSearch(nullptr, &nEnLigne, &clEnLigne, tabCleEntier(st.nCle).data(), true,
                                     CBTree::NEIGHBOUR_NONE, 0, true, false, 0));
    ASSERT_TRUE(m_pclArbre->xbSearch(nullptr, &nGeneral, &clGeneral, tabCleEntier(st.nCle).data(), true,
                                     CBTree::NEIGHBOUR_NONE, 0, true, false, 0));
    m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
    for (int nPas = 0; nPas < st.nPas; ++nPas) {
      SCOPED_TRACE(nPas);
      if (nPas == 2) {
        // The key beside the place: after it forward, before it backward.
        const i32 nCote = st.eVoisin == CBTree::NEIGHBOUR_NEXT ? st.nCle + 5 : st.nCle - 5;
        const i32 nPair = st.eVoisin == CBTree::NEIGHBOUR_NEXT ? st.nCle + 6 : st.nCle - 6;
        switch (st.eChangement) {
          case AJOUT_ICI: Insere(tabCleEntier(nCote), nCote + 1); break;
          case SUPPRIME_ICI: Supprime(tabCleEntier(nPair), nPair + 1); break;
          case AJOUT_AUTRE: InsereParUnAutre(tabCleEntier(nCote), nCote + 1); break;
          case VIDAGE: CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get()); break;
          default: break;
        }
      }
      m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
      const bool bEnLigne =
          m_pclArbre->__xbReadNeighbour(nullptr, &nEnLigne, &clEnLigne, st.eVoisin, 1, false, nullptr);
      u32 nCompte = 0;
      const bool bGeneral =
          m_pclArbre->__xbReadNeighbour(nullptr, &nGeneral, &clGeneral, st.eVoisin, 1, false, &nCompte);
      m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
      ASSERT_EQ(bEnLigne, bGeneral);
      EXPECT_EQ(nEnLigne, nGeneral);
      EXPECT_EQ(clEnLigne.oGetNode(), clGeneral.oGetNode());
      EXPECT_EQ(clEnLigne.nGetNodeIndex(), clGeneral.nGetNodeIndex());
      EXPECT_EQ(clEnLigne.nGetRecord(), clGeneral.nGetRecord());
      EXPECT_EQ(clEnLigne.llGetRecNum(), clGeneral.llGetRecNum());
      EXPECT_EQ(clEnLigne.nGetWriteCounter(), clGeneral.nGetWriteCounter());
      EXPECT_EQ(clEnLigne.nGetRootsEpoch(), clGeneral.nGetRootsEpoch());
      EXPECT_EQ(clEnLigne.vbValid(), clGeneral.vbValid());
      ASSERT_EQ(clEnLigne.nGetFullKeyLength(), clGeneral.nGetFullKeyLength());
      EXPECT_EQ(std::memcmp(clEnLigne.pGetFullKey(), clGeneral.pGetFullKey(), clEnLigne.nGetFullKeyLength()), 0);
      if (!bEnLigne) break;
    }
  }
  // The tree's shape after the changes: four keys added, two deleted, and
  // the greatest entry.
  EXPECT_EQ(nVerifie(), 600u + 4u - 2u + 1u);
}

// A forward search of a key strictly inside the leaf the search before
// ended on begins there: the answers are the model's (the first entry at or
// past the key, or past its equals) whatever the order of the keys asked
// (ascending, descending, each asked three times, at random), present or
// missing, over the whole key or its first three bytes; the road is taken
// for nearly every key of an ascending run; and a change of the tree, by
// this tree or by another writer, sends the next search down from the root.
TEST_F(ArbreQB, ASearchInsideTheLastLeafReachedAnswersAsTheDescent) {
  Cree(4);
  // Even keys 0..5998, each twice (records 10 k + 1 and 10 k + 2): the odd
  // keys are missing, the equal keys lie across leaves at times.
  std::vector<std::pair<i32, i64>> tabModele;
  for (i32 k = 0; k < 6000; k += 2)
    for (i64 j = 1; j <= 2; ++j) {
      Insere(tabCleEntier(k), 10 * k + j);
      tabModele.emplace_back(k, 10 * k + j);
    }
  ASSERT_GE(m_pclArbre->nGetDepth(), 2u);
  // The model's answer: the record of the first entry whose key (over the
  // first nLongueur bytes) is at or past the key (nMode 1: past it), -1
  // none; found when equal.
  std::vector<std::vector<u8>> tabOctets;
  for (const auto& st : tabModele) tabOctets.push_back(tabCleEntier(st.first));
  const auto Modele = [&](i32 nCle, u32 nLongueur, u32 nMode, bool* pbTrouve) -> i64 {
    const std::vector<u8> tabCle = tabCleEntier(nCle);
    const auto it = std::partition_point(tabOctets.begin(), tabOctets.end(), [&](const std::vector<u8>& tab) {
      const int r = std::memcmp(tab.data(), tabCle.data(), nLongueur);
      return r < 0 || (r == 0 && nMode == 1);
    });
    *pbTrouve = it != tabOctets.end() && std::memcmp(it->data(), tabCle.data(), nLongueur) == 0;
    return it != tabOctets.end() ? tabModele[static_cast<std::size_t>(it - tabOctets.begin())].second : -1;
  };
  const auto Cherche = [&](i32 nCle, u32 nLongueur, u32 nMode, bool* pbTrouve) -> i64 {
    CLastItemKeyBTree clEtat;
    i64 n = -1;
    m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
    *pbTrouve = m_pclArbre->xbSearch(nullptr, &n, &clEtat, tabCleEntier(nCle).data(), true, CBTree::NEIGHBOUR_NONE,
                                     nLongueur, true, false, nMode);
    m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
    return n;
  };
  std::vector<i32> tabMontant;
  for (i32 k = -3; k < 6004; ++k) tabMontant.push_back(k);
  std::vector<i32> tabDescendant(tabMontant.rbegin(), tabMontant.rend());
  std::vector<i32> tabRepete;
  for (i32 k = 1000; k < 1400; ++k) tabRepete.insert(tabRepete.end(), {k, k, k});
  std::vector<i32> tabHasard;
  std::mt19937 clGen(7);
  std::uniform_int_distribution<i32> clLoi(-10, 6010);
  for (int i = 0; i < 3000; ++i) tabHasard.push_back(clLoi(clGen));
  struct STCas {
    const char* pszNom;
    const std::vector<i32>* ptabCles;
    u32 nLongueur;
    u32 nMode;
  };
  for (const STCas& st : {STCas{"ascending", &tabMontant, 4, 0}, STCas{"descending", &tabDescendant, 4, 0},
                          STCas{"repeated", &tabRepete, 4, 0}, STCas{"random", &tabHasard, 4, 0},
                          STCas{"ascending, past the equals", &tabMontant, 4, 1},
                          STCas{"random, past the equals", &tabHasard, 4, 1},
                          STCas{"ascending, three bytes", &tabMontant, 3, 0}}) {
    SCOPED_TRACE(st.pszNom);
    const u64 nAvant = m_pclArbre->nDescentesEvitees();
    for (i32 nCle : *st.ptabCles) {
      bool bAttendu = false;
      bool bTrouve = false;
      const i64 nAttendu = Modele(nCle, st.nLongueur, st.nMode, &bAttendu);
      ASSERT_EQ(Cherche(nCle, st.nLongueur, st.nMode, &bTrouve), nAttendu) << nCle;
      ASSERT_EQ(bTrouve, bAttendu) << nCle;
    }
    const u64 nPrises = m_pclArbre->nDescentesEvitees() - nAvant;
    if (st.ptabCles == &tabMontant && st.nLongueur == 4) EXPECT_GT(nPrises, st.ptabCles->size() * 9 / 10);
    if (st.ptabCles == &tabRepete) EXPECT_GT(nPrises, st.ptabCles->size() * 9 / 10);
  }
  // Changes inside the leaf last reached: an odd key added by this tree,
  // then by another writer through its own file object, then an even one
  // deleted by this tree; each search after the change comes down from the
  // root and finds the tree as it is.
  enum { AJOUT_ICI, AJOUT_AUTRE, SUPPRESSION };
  for (const auto& [eChangement, nCle] :
       {std::pair{AJOUT_ICI, 2001}, std::pair{AJOUT_AUTRE, 3001}, std::pair{SUPPRESSION, 4000}}) {
    SCOPED_TRACE(nCle);
    bool bTrouve = false;
    const i32 nAvantCle = nCle % 2 != 0 ? nCle - 1 : nCle - 2;
    ASSERT_EQ(Cherche(nAvantCle - 2, 4, 0, &bTrouve), 10 * (nAvantCle - 2) + 1);
    ASSERT_EQ(Cherche(nAvantCle, 4, 0, &bTrouve), 10 * nAvantCle + 1);
    switch (eChangement) {
      case AJOUT_ICI:
        Insere(tabCleEntier(nCle), 10 * nCle + 1);
        break;
      case AJOUT_AUTRE: {
        InsereParUnAutre(tabCleEntier(nCle), 10 * nCle + 1);
        break;
      }
      default:
        Supprime(tabCleEntier(nCle), 10 * nCle + 1);
        Supprime(tabCleEntier(nCle), 10 * nCle + 2);
        break;
    }
    const u64 nAvant = m_pclArbre->nDescentesEvitees();
    const i64 nAttendu = eChangement == SUPPRESSION ? 10 * (nCle + 2) + 1 : 10 * nCle + 1;
    EXPECT_EQ(Cherche(nCle, 4, 0, &bTrouve), nAttendu);
    EXPECT_EQ(bTrouve, eChangement != SUPPRESSION);
    EXPECT_EQ(m_pclArbre->nDescentesEvitees(), nAvant);
    // The leaf reached by that search serves the next one again.
    const i32 nSuivante = eChangement == SUPPRESSION ? nCle + 2 : nCle + 1;
    EXPECT_EQ(Cherche(nSuivante, 4, 0, &bTrouve), 10 * nSuivante + 1);
    EXPECT_EQ(m_pclArbre->nDescentesEvitees(), nAvant + 1);
  }
  EXPECT_EQ(nVerifie(), tabModele.size() + 2 - 2 + 1);
}

// An insert whose entry lies strictly inside the leaf the insert before
// wrote, with room in it, takes that leaf as its path without the descent,
// and its place without the leaf's search when it falls just after the
// entry the insert before put there: the tree's entries and shape stay the
// descent's for ascending, descending, random and equal keys, an entry
// already there is refused as before, and a change between two inserts
// (another writer's insert, this tree's delete, a search) sends the next
// insert down from the root.
TEST_F(ArbreQB, AnInsertInsideTheLeafTheInsertBeforeWroteIsTheDescents) {
  Cree(4);
  // The model: every pair (key, record) in the tree's order, the key's bytes
  // then the record number's.
  std::vector<std::pair<i32, i64>> tabModele;
  const auto Entree = [](i32 k, i64 n) {
    std::vector<u8> tab = tabCleEntier(k);
    for (int i = 0; i < 4; ++i) tab.push_back(static_cast<u8>(static_cast<u64>(n) >> (8 * i)));
    return tab;
  };
  const auto Verifie = [&] {
    std::vector<std::pair<i32, i64>> tab = tabModele;
    std::sort(tab.begin(), tab.end(), [&](const auto& a, const auto& b) {
      return Entree(a.first, a.second) < Entree(b.first, b.second);
    });
    std::vector<i64> tabAttendu;
    for (const auto& st : tab) tabAttendu.push_back(st.second);
    EXPECT_EQ(tabParcours(), tabAttendu);
    EXPECT_EQ(nVerifie(), tabModele.size() + 1);
  };
  i64 nRecord = 0;
  const auto Ajoute = [&](i32 k) {
    ++nRecord;
    Insere(tabCleEntier(k), nRecord);
    tabModele.emplace_back(k, nRecord);
  };
  // A root alone (the first leaf) keeps no leaf: each insert descends.
  for (i32 k = 0; k < 20; ++k) Ajoute(10 * k);
  EXPECT_EQ(m_pclArbre->nGetDepth(), 1u);
  EXPECT_EQ(m_pclArbre->nDescentesInsertionEvitees(), 0u);
  std::vector<i32> tabMontant;
  for (i32 k = 200; k < 3200; ++k) tabMontant.push_back(10 * k);
  std::vector<i32> tabDescendant;
  for (i32 k = -1; k >= -2000; --k) tabDescendant.push_back(k);
  std::vector<i32> tabHasard;
  std::mt19937 clGen(11);
  std::uniform_int_distribution<i32> clLoi(-100, 32100);
  for (int i = 0; i < 2000; ++i) tabHasard.push_back(clLoi(clGen));
  // One key again and again, its records ascending: equal keys across
  // leaves, ordered by the record number's bytes.
  const std::vector<i32> tabEgales(600, 12347);
  struct STCas {
    const char* pszNom;
    const std::vector<i32>* ptabCles;
  };
  for (const STCas& st : {STCas{"ascending", &tabMontant}, STCas{"descending", &tabDescendant},
                          STCas{"random", &tabHasard}, STCas{"equal", &tabEgales}}) {
    SCOPED_TRACE(st.pszNom);
    const u32 nAvant = m_pclArbre->nDescentesInsertionEvitees();
    for (i32 k : *st.ptabCles) Ajoute(k);
    const u32 nPrises = m_pclArbre->nDescentesInsertionEvitees() - nAvant;
    Verifie();
    // An ascending run goes into the last leaf but at its splits (one in
    // some 34 inserts); a descending one below every key always meets the
    // first leaf's first entry.
    if (st.ptabCles == &tabMontant) EXPECT_GT(nPrises, st.ptabCles->size() * 9 / 10);
    if (st.ptabCles == &tabDescendant) EXPECT_EQ(nPrises, 0u);
    if (st.ptabCles == &tabEgales) EXPECT_GT(nPrises, 0u);
  }
  ASSERT_GE(m_pclArbre->nGetDepth(), 3u);
  // An entry already there, inside the leaf kept: refused as by the descent,
  // the tree unchanged; the one the insert before wrote (its place the one
  // kept), then one before it.
  Ajoute(40000);
  Ajoute(40010);
  Ajoute(40020);
  u32 nAvant = m_pclArbre->nDescentesInsertionEvitees();
  EXPECT_EQ(nErreurDe([&] { Insere(tabCleEntier(40020), nRecord); }), 71502u);
  EXPECT_EQ(m_pclArbre->nDescentesInsertionEvitees(), nAvant + 1);
  Ajoute(40025);
  nAvant = m_pclArbre->nDescentesInsertionEvitees();
  EXPECT_EQ(nErreurDe([&] { Insere(tabCleEntier(40010), nRecord - 2); }), 71502u);
  EXPECT_EQ(m_pclArbre->nDescentesInsertionEvitees(), nAvant + 1);
  Verifie();
  // A change between two inserts into the same leaf: the insert after it
  // comes down from the root, and the one after that takes its leaf again.
  enum { AJOUT_AUTRE, SUPPRESSION, RECHERCHE };
  i32 nCle = 40030;
  for (const int eChangement : {AJOUT_AUTRE, SUPPRESSION, RECHERCHE}) {
    SCOPED_TRACE(eChangement);
    // Two keys in the last leaf, with room in it for the three inserts
    // below (a split among them would keep no leaf).
    for (;; nCle += 100) {
      Ajoute(nCle);
      Ajoute(nCle + 20);
      CLastItemKeyBTree clEtat;
      i64 n = -1;
      ASSERT_TRUE(m_pclArbre->__xbReadLimit(nullptr, &n, &clEtat, CBTree::LIMIT_LAST));
      CNode* pcl = m_pclArbre->__xGetNode(nullptr, clEtat.oGetNode());
      const bool bPlace = pcl->nGetKeyCount() + 3 < pcl->nGetMaxKeys();
      m_pclArbre->__xSetNode(pcl);
      if (bPlace) break;
    }
    switch (eChangement) {
      case AJOUT_AUTRE: {
        InsereParUnAutre(tabCleEntier(nCle + 10), ++nRecord);
        tabModele.emplace_back(nCle + 10, nRecord);
        break;
      }
      case SUPPRESSION:
        Supprime(tabCleEntier(nCle), nRecord - 1);
        tabModele.erase(std::find(tabModele.begin(), tabModele.end(), std::pair<i32, i64>(nCle, nRecord - 1)));
        break;
      default:
        EXPECT_EQ(nCherche(tabCleEntier(nCle)), nRecord - 1);
        break;
    }
    const u32 nAvantChange = m_pclArbre->nDescentesInsertionEvitees();
    Ajoute(nCle + 15);
    // A search writes nothing: the leaf kept serves the insert after it.
    EXPECT_EQ(m_pclArbre->nDescentesInsertionEvitees(), nAvantChange + (eChangement == RECHERCHE ? 1 : 0));
    Ajoute(nCle + 17);
    EXPECT_EQ(m_pclArbre->nDescentesInsertionEvitees(), nAvantChange + (eChangement == RECHERCHE ? 2 : 1));
    Verifie();
    nCle += 100;
  }
  // Runs of ascending inserts with deletes among them, in the leaf kept and
  // elsewhere (a delete may empty a leaf, free it and lower the path): the
  // tree stays the model's, checked every five hundred operations.
  std::uniform_int_distribution<int> clOperation(0, 9);
  std::uniform_int_distribution<std::size_t> clPlace(0, 1u << 30);
  i32 nCourant = 50000;
  for (int i = 0; i < 4000; ++i) {
    const int n = clOperation(clGen);
    if (n < 6) {
      Ajoute(nCourant);
      nCourant += 1 + n;
    } else if (n < 8) {
      Ajoute(clLoi(clGen));
    } else {
      // The last entries added (the leaf kept) or any other.
      const std::size_t k = n == 8 ? tabModele.size() - 1 - clPlace(clGen) % 8 : clPlace(clGen) % tabModele.size();
      Supprime(tabCleEntier(tabModele[k].first), tabModele[k].second);
      tabModele.erase(tabModele.begin() + static_cast<std::ptrdiff_t>(k));
    }
    if (i % 500 == 499) Verifie();
  }
  Rouvre();
  Verifie();
}

TEST_F(ArbreQB, FullPathOfFourteenNodesRefusesTheInsertUnchanged) {
  // 16 keys of 128 bytes a node. A hand-built path of 14 full nodes: each
  // inner node's last entry leads down, its other entries to one small leaf.
  Cree(128);
  const u32 nMax = m_pclArbre->nGetMaxKeys();
  ASSERT_EQ(nMax, 16u);
  const u32 nL = m_pclArbre->nGetFullKeyLength();
  m_pclNdx->xStartParsing(1);
  std::vector<CNode*> tabNoeuds;
  for (u32 i = 0; i < 15; ++i) tabNoeuds.push_back(m_pclArbre->__xpclGetFreeNode(nullptr));
  CNode* pclPetite = tabNoeuds[14];
  std::vector<u8> tabCle(nL, 0);
  auto fCle = [&](u32 nNiveau, u32 j) {
    std::fill(tabCle.begin(), tabCle.end(), 0);
    tabCle[0] = static_cast<u8>(nNiveau);
    tabCle[1] = static_cast<u8>(j);
    return tabCle.data();
  };
  for (u32 nNiveau = 0; nNiveau < 14; ++nNiveau) {
    CNode* pcl = tabNoeuds[nNiveau];
    const bool bFeuille = nNiveau == 13;
    for (u32 j = 0; j + 1 < nMax; ++j) pcl->InsertLast(m_pclArbre->pGetComparison(), fCle(nNiveau, j), bFeuille ? j + 1 : pclPetite->oGetOffset());
    pcl->InsertLast(m_pclArbre->pGetComparison(), m_pclArbre->pGetMaxKey(), bFeuille ? -1 : tabNoeuds[nNiveau + 1]->oGetOffset());
    pcl->SetType(nNiveau == 0 ? CNode::NODE_RACINE : bFeuille ? CNode::NODE_FEUILLE : CNode::NODE_INTERNE);
  }
  pclPetite->InsertLast(m_pclArbre->pGetComparison(), fCle(200, 0), 99);
  pclPetite->SetType(CNode::NODE_FEUILLE);
  for (CNode* pcl : tabNoeuds) m_pclArbre->__xSetNode(pcl);
  // The header points to this root at depth 14.
  std::vector<u8> tabEntete(m_pclArbre->pGetHeader(), m_pclArbre->pGetHeader() + 60);
  tabEntete[9] = 14;
  const i64 oRacine = tabNoeuds[0]->oGetOffset();
  std::memcpy(tabEntete.data() + 28, &oRacine, 8);
  const u16 w = CBTree::__wChecksum(tabEntete.data(), 60);
  std::memcpy(tabEntete.data(), &w, 2);
  m_pclNdx->xWrite(m_oArbre, tabEntete.data(), 60, nullptr);
  m_pclNdx->SetChanged();
  m_pclNdx->xEndParsing(1);
  try {
    Rouvre();
  } catch (const CXError& cl) {
    FAIL() << cl.nGetUserErrorCode();
  }
  ASSERT_EQ(m_pclArbre->nGetDepth(), 14u);
  const std::vector<u8> tabAvant = tabFichier();
  std::vector<u8> k(128, 0xEE);
  EXPECT_EQ(nErreurDe([&] { Insere(k, 5); }), 70203u);
  EXPECT_EQ(tabFichier(), tabAvant);
  std::vector<u8> kFeuille(128, 0);
  kFeuille[0] = 13;
  kFeuille[1] = 5;
  EXPECT_EQ(nCherche(kFeuille), 6);  // the path still leads down
}

// An index in memory whose reads from an offset on meet another process's
// lock (the platform's sharing violation) the number of times asked.
class CFluxLecturesRefusees final : public CMemoryStream {
 public:
  void xRead(void* p, u32 n, u32* pnLu) override {
    if (oGetOffset() >= m_oDepuis && m_nRefus > 0) {
      --m_nRefus;
      ++m_nRefusees;
      CXError cl(nullptr);
      cl.SetSystemError(0x80000000u, L"sharing violation");
      throw cl;
    }
    CMemoryStream::xRead(p, n, pnLu);
  }
  i64 m_oDepuis = 0;
  int m_nRefus = 0;
  int m_nRefusees = 0;
};

// The header and node reads of a tree meeting a lock conflict are tried
// again; once the engine's read tries are spent, 71311 at level 2.
TEST_F(ArbreQB, ReadsMeetingALockAreTriedAgainThen71311) {
  auto* pclFlux = new CFluxLecturesRefusees();
  pclFlux->dwAddRef();
  m_pclNdx = std::make_unique<CFileNdx>(1);
  m_pclNdx->SetMode(CQBFile::HMODE_MULTI);
  m_pclNdx->SetStream(pclFlux);
  m_pclNdx->xOpen(W(L"flux.ndx").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN,
                  IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN,
                  nullptr, 0);
  m_pclBuffer = new CVJBuffer();
  m_pclBuffer->dwAddRef();
  m_pclNdx->xInitVJBuffer(m_pclBuffer);
  m_pclArbre = std::make_unique<CBTree>(&m_clItem);
  m_oArbre = m_pclArbre->xoCreate(nullptr, m_pclNdx.get(), m_pclBuffer, 4, false, false);
  m_pclNdx->SetBTreeOffset(0, m_oArbre);
  m_pclNdx->xWriteNextVersion();
  for (i32 i = 1; i <= 20; ++i) Insere(tabCleEntier(i), i);
  m_pclArbre.reset();
  CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
  pclFlux->m_oDepuis = m_oArbre;
  // A few refusals: the header and then the nodes are read all the same.
  pclFlux->m_nRefus = 3;
  m_pclArbre = std::make_unique<CBTree>(&m_clItem);
  ASSERT_EQ(nErreurDe([&] {
              m_pclArbre->xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, m_oArbre, false, false);
            }), 0u);
  pclFlux->m_nRefus = 2;
  EXPECT_EQ(nCherche(tabCleEntier(7)), 7);
  EXPECT_EQ(pclFlux->m_nRefusees, 5);
  // Every try refused: the conflict is the error.
  m_pclArbre.reset();
  CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
  pclFlux->m_nRefus = 1000000;
  CBTree cl(&m_clItem);
  try {
    cl.xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, m_oArbre, false, false);
    ADD_FAILURE() << "opened";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 71311u);
    EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_2);
  }
  EXPECT_EQ(pclFlux->m_nRefusees, 5 + QBGetHNbEssaisLecture());
  pclFlux->m_nRefus = 0;
  cl.Close();
  m_pclNdx->Close();
  m_pclNdx.reset();
  pclFlux->dwRelease();
}

TEST_F(ArbreQB, DamagedHeadersAreRefused) {
  Cree(4);
  Insere(tabCleEntier(1), 1);
  m_pclArbre.reset();
  m_pclNdx->Close();
  m_pclNdx.reset();
  const std::vector<u8> tabSain = tabFichier();
  struct STCas {
    u32 nOctet;
    u8 nValeur;
    bool bChecksum;
    unsigned int nErreur;
  };
  const STCas tabCas[] = {
      {2, 61, true, 71501},    // header size 61
      {8, 1, true, 71502},     // reserved flag
      {20, 0x40, false, 71502} // one changed bit
  };
  for (const STCas& st : tabCas) {
    std::vector<u8> tab = tabSain;
    u8* p = tab.data() + m_oArbre;
    p[st.nOctet] = st.bChecksum ? st.nValeur : static_cast<u8>(p[st.nOctet] ^ st.nValeur);
    if (st.bChecksum) {
      const u16 w = CBTree::__wChecksum(p, st.nOctet == 2 ? 60 : 60);
      std::memcpy(p, &w, 2);
    }
    Ecrit(0, tab.data(), tab.size());
    OuvreNdx(IXStream::CREATE_OUVRE);
    CBTree cl(&m_clItem);
    EXPECT_EQ(nErreurDe([&] { cl.xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, m_oArbre, false, false); }), st.nErreur)
        << st.nOctet;
    cl.Close();
    m_pclNdx->Close();
    m_pclNdx.reset();
  }
  // A sound header of another key size than the item's.
  Ecrit(0, tabSain.data(), tabSain.size());
  OuvreNdx(IXStream::CREATE_OUVRE);
  CItem clHuit(L"CLE8", 5, 8);
  clHuit.m_nTailleCle = 8;
  CBTree cl(&clHuit);
  EXPECT_EQ(nErreurDe([&] { cl.xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, m_oArbre, false, false); }), 71502u);
  cl.Close();
}

// A tree header whose bytes do not check (another process's write of it
// under way) while that process holds the parse header's zone for its
// change: waited for, then read whole once the process has written it and
// let the zone go. With nobody on the zone the same bytes stay damage (the
// rows above).
TEST_F(ArbreQB, ATreeHeaderReadTornBesideAnotherProcesssChangeIsReadAgainAfterIt) {
  Cree(4);
  Insere(tabCleEntier(1), 1);
  m_pclArbre.reset();
  m_pclNdx->Close();
  m_pclNdx.reset();
  const std::vector<u8> tabSain = tabFichier();
  ASSERT_GE(tabSain.size(), static_cast<size_t>(m_oArbre + 60));
  std::vector<u8> tabDechire(tabSain.begin() + m_oArbre, tabSain.begin() + m_oArbre + 60);
  const std::vector<u8> tabEnteteSain = tabDechire;
  tabDechire[20] ^= 0x40;
  Ecrit(m_oArbre, tabDechire.data(), tabDechire.size());
  CProcessusEnfant clEnfant([&]() -> int {
    CFileNdx clAutre(1);
    OuvreAutre(clAutre);
    TientChangeEnCours(clAutre, [&] { Ecrit(m_oArbre, tabEnteteSain.data(), tabEnteteSain.size()); });
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  OuvreNdx(IXStream::CREATE_OUVRE);
  {
    CBTree cl(&m_clItem);
    EXPECT_EQ(nErreurDe([&] { cl.xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, m_oArbre, false, false); }), 0u);
    EXPECT_EQ(std::memcmp(cl.pGetHeader(), tabEnteteSain.data(), 60), 0);
    cl.Close();
  }
  clEnfant.Tue();
}

// Damaged links in the nodes: a link to the node itself, one past the
// file, a count past the node's size, the root's children all the root, an
// empty node that loops. Every road that walks them answers or says 71502,
// in a child process that must end within its time: none loops, none
// crashes, none eats the memory.
TEST_F(ArbreQB, DamagedLinksNeverLoopNorCrash) {
  Cree(4);
  for (int i = 0; i < 300; ++i) Insere(tabCleEntier(i), i + 1);
  ASSERT_EQ(m_pclArbre->nGetDepth(), 2u);
  CNode* pclRacine = m_pclArbre->__xGetNode(nullptr, m_pclArbre->oGetRoot());
  const i64 oRacine = pclRacine->oGetOffset();
  const u32 nRacine = pclRacine->nGetKeyCount();
  const i64 oF1 = pclRacine->__oGetKeyOffset(0);
  const i64 oF2 = pclRacine->__oGetKeyOffset(1);
  m_pclArbre->__xSetNode(pclRacine);
  ASSERT_GE(nRacine, 3u);
  CNode* pclF1 = m_pclArbre->__xGetNode(nullptr, oF1);
  const u32 nF1 = pclF1->nGetKeyCount();
  const u32 nMax = pclF1->nGetMaxKeys();
  const std::vector<u8> tabDerniere(pclF1->pGetEntry(static_cast<int>(nF1) - 1),
                                    pclF1->pGetEntry(static_cast<int>(nF1) - 1) + 4);
  m_pclArbre->__xSetNode(pclF1);
  const u32 nComplete = m_pclArbre->nGetFullKeyLength();
  m_pclArbre.reset();
  CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
  m_pclNdx->Close();
  m_pclNdx.reset();
  const std::vector<u8> tabSain = tabFichier();

  // A header field of the node at o, its checksum made again.
  auto fEntete = [](std::vector<u8>& tab, i64 o, u32 nChamp, u32 nLargeur, u64 v) {
    u8* p = tab.data() + o;
    for (u32 i = 0; i < nLargeur; ++i) p[nChamp + i] = static_cast<u8>(v >> (8 * i));
    const u16 w = CNode::__dwCalculateChecksum(p, CNode::kTAILLE_ENTETE);
    p[0] = static_cast<u8>(w);
    p[1] = static_cast<u8>(w >> 8);
  };
  enum eDommage {
    DROITE_SOI,
    GAUCHE_SOI,
    DROITE_LOIN,
    COMPTE_PASSE,
    ENFANTS_RACINE,
    VIDE_EN_BOUCLE,
    CLES_INVERSEES,
    SEPARATEUR_FAUX
  };
  const size_t nEntree = nComplete + 4;
  auto pEntree = [&](std::vector<u8>& tab, i64 o, u32 i) {
    return tab.data() + o + CNode::kTAILLE_ENTETE + static_cast<size_t>(i) * nEntree;
  };
  auto fAbime = [&](eDommage e) {
    std::vector<u8> tab = tabSain;
    switch (e) {
      case DROITE_SOI: fEntete(tab, oF1, 21, 8, static_cast<u64>(oF1)); break;
      case GAUCHE_SOI: fEntete(tab, oF2, 13, 8, static_cast<u64>(oF2)); break;
      case DROITE_LOIN: fEntete(tab, oF1, 21, 8, u64{1} << 40); break;
      case COMPTE_PASSE: fEntete(tab, oF1, 9, 4, nMax + 1); break;
      case ENFANTS_RACINE:
        for (u32 i = 0; i < nRacine; ++i) {
          u8* q = pEntree(tab, oRacine, i) + nComplete;
          for (int k = 0; k < 4; ++k) q[k] = static_cast<u8>(static_cast<u64>(oRacine) >> (8 * k));
        }
        break;
      case CLES_INVERSEES:  // the first leaf's first two entries swapped
        std::swap_ranges(pEntree(tab, oF1, 0), pEntree(tab, oF1, 0) + nEntree, pEntree(tab, oF1, 1));
        break;
      case SEPARATEUR_FAUX:  // the root's first entry the first leaf's first key
        std::memcpy(pEntree(tab, oRacine, 0), pEntree(tab, oF1, 0), nComplete);
        break;
      case VIDE_EN_BOUCLE:
        fEntete(tab, oF2, 9, 4, 0);
        fEntete(tab, oF2, 13, 8, static_cast<u64>(oF2));
        fEntete(tab, oF2, 21, 8, static_cast<u64>(oF2));
        break;
    }
    return tab;
  };
  enum eOperation { CHERCHE_ARRIERE, PARCOURS, PARCOURS_ARRIERE, POSITION, PLACE, STATISTIQUE, VERIFIE, RAPPORT };
  constexpr i64 kBOUCLE = -2;  // a browse that went past every key the file can hold
  auto fOpere = [&](eOperation e) -> i64 {
    OuvreNdx(IXStream::CREATE_OUVRE);
    m_pclArbre = std::make_unique<CBTree>(&m_clItem);
    m_pclArbre->xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, m_oArbre, false, false);
    m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
    i64 nResultat = 0;
    const unsigned int nErreur = nErreurDe([&] {
      i64 n = -1;
      CLastItemKeyBTree clEtat;
      switch (e) {
        case CHERCHE_ARRIERE:
          m_pclArbre->xbSearch(nullptr, &n, nullptr, tabDerniere.data(), false, CBTree::NEIGHBOUR_NONE, 4, false,
                               false, 0);
          break;
        case PARCOURS:
        case PARCOURS_ARRIERE: {
          const bool bAvant = e == PARCOURS;
          if (!m_pclArbre->__xbReadLimit(nullptr, &n, &clEtat, bAvant ? CBTree::LIMIT_FIRST : CBTree::LIMIT_LAST))
            break;
          for (int i = 0; n != -1; ++i) {
            if (i > 100000) {
              nResultat = kBOUCLE;
              break;
            }
            m_pclArbre->__xbReadNeighbour(nullptr, &n, &clEtat,
                                          bAvant ? CBTree::NEIGHBOUR_NEXT : CBTree::NEIGHBOUR_PREVIOUS, 1, false,
                                          nullptr);
          }
          break;
        }
        case POSITION:
          m_pclArbre->__xbReadLimit(nullptr, &n, &clEtat, CBTree::LIMIT_FIRST);
          m_pclArbre->xnGetPosition(nullptr, &clEtat, 1041);
          break;
        case PLACE:
          m_pclArbre->xSetPosition(nullptr, &n, &clEtat, 500, 1041);
          break;
        case STATISTIQUE: {
          stSTATISTIC* p = m_pclArbre->xCalculateStatistic(nullptr, 100);
          CBTree::DeleteStatistic(&p);
          break;
        }
        case VERIFIE:
          m_pclArbre->xCheckLinks(nullptr);
          break;
        case RAPPORT: {
          CXFile cl;
          cl.xOpen(W(L"rapport.txt").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                   IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
          m_pclArbre->xPrintInfo(nullptr, &cl);
          cl.Close();
          break;
        }
      }
    });
    return nErreur != 0 ? static_cast<i64>(nErreur) : nResultat;
  };
  // Each row: the damage, the road, what it gives (71502, or 0: an answer).
  struct STCas {
    eDommage eD;
    eOperation eO;
    i64 nAttendu;
  };
  const STCas tabCas[] = {
      {DROITE_SOI, CHERCHE_ARRIERE, 71502},  // the equal keys followed to the right went round
      {DROITE_SOI, PARCOURS, 71502},         // the browse went round the first leaf
      {DROITE_SOI, POSITION, 71502},         // 134 million steps round
      {DROITE_SOI, PLACE, 71502},            // as many segments kept: gigabytes
      {DROITE_SOI, STATISTIQUE, 71502},
      {DROITE_SOI, VERIFIE, 71502},
      {DROITE_SOI, RAPPORT, 71502},
      {GAUCHE_SOI, PARCOURS_ARRIERE, 71502},
      {GAUCHE_SOI, VERIFIE, 71502},
      {DROITE_LOIN, PARCOURS, 71502},
      {DROITE_LOIN, STATISTIQUE, 71502},
      {DROITE_LOIN, VERIFIE, 71502},
      {COMPTE_PASSE, CHERCHE_ARRIERE, 71502},
      {COMPTE_PASSE, PARCOURS, 71502},
      {ENFANTS_RACINE, CHERCHE_ARRIERE, 71502},  // a leaf wanted, the root found
      {ENFANTS_RACINE, PLACE, 71502},            // down from the root to itself without end
      {ENFANTS_RACINE, RAPPORT, 71502},          // below the tree's depth
      {ENFANTS_RACINE, VERIFIE, 71502},          // the check passed a root that is its own child
      {VIDE_EN_BOUCLE, PARCOURS, 71502},  // an empty node's right link to itself
      {VIDE_EN_BOUCLE, PARCOURS_ARRIERE, 71502},
      {VIDE_EN_BOUCLE, VERIFIE, 71502},
      {CLES_INVERSEES, VERIFIE, 71502},   // the check passed keys out of order
      {SEPARATEUR_FAUX, VERIFIE, 71502},  // and a separator below its child's keys
  };
  for (const STCas& st : tabCas) {
    const std::vector<u8> tab = fAbime(st.eD);
    Ecrit(0, tab.data(), tab.size());
    CProcessusEnfant clEnfant([&] {
      CProcessusEnfant::Rapporte(fOpere(st.eO));
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    const bool bRapporte = clEnfant.bAttendRapports(1, 30000);
    if (!bRapporte) clEnfant.Tue();
    const int nFin = clEnfant.nAttend();
    EXPECT_TRUE(bRapporte) << "damage " << st.eD << ", road " << st.eO << ": no answer within 30 s";
    if (bRapporte) {
      EXPECT_EQ(nFin, 0) << "damage " << st.eD << ", road " << st.eO;
      EXPECT_EQ(clEnfant.tabRapports()[0], st.nAttendu) << "damage " << st.eD << ", road " << st.eO;
    }
  }
}

// A search that goes on into a neighbour leaf whose read fails (its link
// past the file, 71502) gives the leaf it held back: afterwards the cache
// and one taker hold the leaf, nobody else (a reference kept would pin the
// block in memory for good, and leak it once the cache drops it).
// Two leaves of equal keys linked in a loop (the second's right link the
// first, or the first's left link the second): a move to the next or the
// previous distinct value walks the loop looking for another key; it
// ends with 71502 once it crossed more nodes than the file holds, in a
// child process that must answer within 30 s.
TEST_F(ArbreQB, ADistinctMoveRoundALoopOfEqualKeysEnds) {
  Cree(4);
  for (int i = 0; i < 300; ++i) Insere(tabCleEntier(7), i + 1);
  ASSERT_EQ(m_pclArbre->nGetDepth(), 2u);
  CNode* pclRacine = m_pclArbre->__xGetNode(nullptr, m_pclArbre->oGetRoot());
  const i64 oF1 = pclRacine->__oGetKeyOffset(0);
  const i64 oF2 = pclRacine->__oGetKeyOffset(1);
  m_pclArbre->__xSetNode(pclRacine);
  CNode* pcl = m_pclArbre->__xGetNode(nullptr, oF2);
  const i64 nRecF2 = pcl->__oGetKeyOffset(0);
  m_pclArbre->__xSetNode(pcl);
  m_pclArbre.reset();
  CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
  m_pclNdx->Close();
  m_pclNdx.reset();
  const std::vector<u8> tabSain = tabFichier();
  struct STCas {
    const char* pszNom;
    i64 oNoeud;
    u32 nChamp;  // 21 right, 13 left
    i64 oVers;
    int eVoisin;
    i64 nDepart;  // the record the move starts from
  };
  const STCas tabCas[] = {
      {"next distinct, the second leaf's right link the first", oF2, 21, oF1, CBTree::NEIGHBOUR_NEXT, 1},
      {"previous distinct, the first leaf's left link the second", oF1, 13, oF2, CBTree::NEIGHBOUR_PREVIOUS, nRecF2},
  };
  for (const STCas& st : tabCas) {
    std::vector<u8> tab = tabSain;
    u8* p = tab.data() + st.oNoeud;
    for (u32 i = 0; i < 8; ++i) p[st.nChamp + i] = static_cast<u8>(static_cast<u64>(st.oVers) >> (8 * i));
    const u16 w = CNode::__dwCalculateChecksum(p, CNode::kTAILLE_ENTETE);
    p[0] = static_cast<u8>(w);
    p[1] = static_cast<u8>(w >> 8);
    Ecrit(0, tab.data(), tab.size());
    CProcessusEnfant clEnfant([&] {
      OuvreNdx(IXStream::CREATE_OUVRE);
      m_pclArbre = std::make_unique<CBTree>(&m_clItem);
      m_pclArbre->xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, m_oArbre, false, false);
      m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
      CLastItemKeyBTree clEtat;
      i64 n = -1;
      m_pclArbre->xbSearchExact(nullptr, &n, &clEtat, tabCleEntier(7).data(), st.nDepart);
      CProcessusEnfant::Rapporte(nErreurDe([&] {
        m_pclArbre->__xbReadNeighbour(nullptr, &n, &clEtat, st.eVoisin, 1, true, nullptr);
      }));
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    const bool bRapporte = clEnfant.bAttendRapports(1, 30000);
    if (!bRapporte) clEnfant.Tue();
    clEnfant.nAttend();
    EXPECT_TRUE(bRapporte) << st.pszNom << ": no answer within 30 s";
    if (bRapporte) EXPECT_EQ(clEnfant.tabRapports()[0], 71502) << st.pszNom;
  }
}

TEST_F(ArbreQB, ANeighbourThatDoesNotReadLeavesNoReferenceBehind) {
  Cree(4);
  for (int i = 0; i < 300; ++i) Insere(tabCleEntier(i), i + 1);
  ASSERT_EQ(m_pclArbre->nGetDepth(), 2u);
  CNode* pclRacine = m_pclArbre->__xGetNode(nullptr, m_pclArbre->oGetRoot());
  const i64 oRacine = pclRacine->oGetOffset();
  const i64 oF1 = pclRacine->__oGetKeyOffset(0);
  const i64 oF2 = pclRacine->__oGetKeyOffset(1);
  m_pclArbre->__xSetNode(pclRacine);
  CNode* pcl = m_pclArbre->__xGetNode(nullptr, oF1);
  const std::vector<u8> tabPremiereF1(pcl->pGetEntry(0), pcl->pGetEntry(0) + 8);
  m_pclArbre->__xSetNode(pcl);
  pcl = m_pclArbre->__xGetNode(nullptr, oF2);
  const std::vector<u8> tabPremiereF2(pcl->pGetEntry(0), pcl->pGetEntry(0) + 8);
  m_pclArbre->__xSetNode(pcl);
  m_pclArbre.reset();
  CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
  m_pclNdx->Close();
  m_pclNdx.reset();
  const std::vector<u8> tabSain = tabFichier();
  auto fLien = [](std::vector<u8>& tab, i64 o, u32 nChamp) {
    u8* p = tab.data() + o;
    const u64 v = u64{1} << 40;
    for (u32 i = 0; i < 8; ++i) p[nChamp + i] = static_cast<u8>(v >> (8 * i));
    const u16 w = CNode::__dwCalculateChecksum(p, CNode::kTAILLE_ENTETE);
    p[0] = static_cast<u8>(w);
    p[1] = static_cast<u8>(w >> 8);
  };
  struct STCas {
    const char* pszNom;
    bool bAvant;
    i64 oFeuille;  // the leaf the search ends in
  };
  const STCas tabCas[] = {
      // The root's first separator raised to the second leaf's first key:
      // that key is searched forward in the first leaf, past its end.
      {"forward, past the leaf's end", true, oF1},
      // Lowered to the first leaf's first key: the first leaf's second key
      // is searched backward in the second leaf, before its start.
      {"backward, before the leaf's start", false, oF2},
  };
  for (const STCas& st : tabCas) {
    std::vector<u8> tab = tabSain;
    u8* pSeparateur = tab.data() + oRacine + CNode::kTAILLE_ENTETE;
    std::memcpy(pSeparateur, (st.bAvant ? tabPremiereF2 : tabPremiereF1).data(), 8);
    fLien(tab, st.oFeuille, st.bAvant ? 21 : 13);
    Ecrit(0, tab.data(), tab.size());
    OuvreNdx(IXStream::CREATE_OUVRE);
    m_pclArbre = std::make_unique<CBTree>(&m_clItem);
    m_pclArbre->xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, m_oArbre, false, false);
    std::vector<u8> tabCle(tabPremiereF2.begin(), tabPremiereF2.begin() + 4);
    if (!st.bAvant) {
      pcl = m_pclArbre->__xGetNode(nullptr, oF1);
      tabCle.assign(pcl->pGetEntry(1), pcl->pGetEntry(1) + 4);
      m_pclArbre->__xSetNode(pcl);
    }
    m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
    EXPECT_EQ(nErreurDe([&] {
                i64 n = -1;
                m_pclArbre->xbSearch(nullptr, &n, nullptr, tabCle.data(), false, CBTree::NEIGHBOUR_NONE, 4,
                                     st.bAvant, false, 0);
              }),
              71502u)
        << st.pszNom;
    pcl = m_pclArbre->__xGetNode(nullptr, st.oFeuille);
    m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
    m_pclArbre->Close();
    EXPECT_EQ(pcl->dwGetRefCount(), 2u) << st.pszNom;  // the cache's and this test's
    pcl->dwRelease();
    m_pclArbre.reset();
    CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
    m_pclNdx->Close();
    m_pclNdx.reset();
  }
  // The last key asked when the last leaf holds only the greatest key: its
  // left neighbour, which does not read.
  Ecrit(0, tabSain.data(), tabSain.size());
  OuvreNdx(IXStream::CREATE_OUVRE);
  m_pclArbre = std::make_unique<CBTree>(&m_clItem);
  m_pclArbre->xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, m_oArbre, false, false);
  pclRacine = m_pclArbre->__xGetNode(nullptr, oRacine);
  const i64 oDerniere = pclRacine->__oGetKeyOffset(static_cast<int>(pclRacine->nGetKeyCount()) - 1);
  m_pclArbre->__xSetNode(pclRacine);
  std::vector<std::pair<std::vector<u8>, i64>> tabASupprimer;
  pcl = m_pclArbre->__xGetNode(nullptr, oDerniere);
  for (int k = 0; k + 1 < static_cast<int>(pcl->nGetKeyCount()); ++k)
    tabASupprimer.emplace_back(std::vector<u8>(pcl->pGetEntry(k), pcl->pGetEntry(k) + 4), pcl->__oGetKeyOffset(k));
  m_pclArbre->__xSetNode(pcl);
  for (const auto& pr : tabASupprimer) Supprime(pr.first, pr.second);
  pcl = m_pclArbre->__xGetNode(nullptr, oDerniere);
  ASSERT_EQ(pcl->nGetKeyCount(), 1u);
  m_pclArbre->__xSetNode(pcl);
  m_pclArbre.reset();
  CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
  m_pclNdx->Close();
  m_pclNdx.reset();
  std::vector<u8> tab = tabFichier();
  fLien(tab, oDerniere, 13);
  Ecrit(0, tab.data(), tab.size());
  OuvreNdx(IXStream::CREATE_OUVRE);
  m_pclArbre = std::make_unique<CBTree>(&m_clItem);
  m_pclArbre->xOpen(nullptr, m_pclNdx.get(), m_pclBuffer, m_oArbre, false, false);
  m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE);
  EXPECT_EQ(nErreurDe([&] {
              CLastItemKeyBTree clEtat;
              i64 n = -1;
              m_pclArbre->__xbReadLimit(nullptr, &n, &clEtat, CBTree::LIMIT_LAST);
            }),
            71502u);
  pcl = m_pclArbre->__xGetNode(nullptr, oDerniere);
  m_pclNdx->xEndParsing(CFileNdx::eOPERATION_LECTURE);
  m_pclArbre->Close();
  EXPECT_EQ(pcl->dwGetRefCount(), 2u);
  pcl->dwRelease();
}

TEST_F(ArbreQB, ChangeParseRaisesTheVersionOnceAndAFailedChangeLeavesTheFlag) {
  Cree(4);
  const u32 nVersion = m_pclNdx->dwGetIndexVersion();
  m_pclNdx->xStartParsing(1);
  m_pclNdx->xStartParsing(1);
  for (int i = 0; i < 200; ++i) m_pclArbre->xInsert(nullptr, tabCleEntier(i).data(), i + 1, nullptr);
  m_pclNdx->xEndParsing(1);
  m_pclNdx->xEndParsing(1);
  EXPECT_EQ(m_pclNdx->dwGetIndexVersion(), nVersion + 1);
  // A change parse that inserts nothing leaves the file as it was.
  const std::vector<u8> tabAvant = tabFichier();
  EXPECT_EQ(nErreurDe([&] { Insere(tabCleEntier(3), 4); }), 71502u);  // already there, refused before writing
  EXPECT_EQ(tabFichier(), tabAvant);
  Rouvre();
  EXPECT_EQ(nCherche(tabCleEntier(3)), 4);
}

TEST_F(ArbreQB, AChangeThatFailsAfterWritingLeavesTheIndexDamaged) {
  Cree(4);
  // Ascending keys until the root and its last leaf are full: the next
  // insertion splits the leaf, writes both halves, then splits the root.
  int i = 0;
  for (;; ++i) {
    Insere(tabCleEntier(i), i + 1);
    if (m_pclArbre->nGetDepth() != 2) continue;
    CNode* pclRacine = m_pclArbre->__xGetNode(nullptr, m_pclArbre->oGetRoot());
    const u32 nRacine = pclRacine->nGetKeyCount();
    const i64 oDerniere = pclRacine->__oGetKeyOffset(static_cast<int>(nRacine) - 1);
    m_pclArbre->__xSetNode(pclRacine);
    CNode* pclFeuille = m_pclArbre->__xGetNode(nullptr, oDerniere);
    const u32 nFeuille = pclFeuille->nGetKeyCount();
    m_pclArbre->__xSetNode(pclFeuille);
    if (nRacine == 67 && nFeuille == 67) break;
    ASSERT_LT(i, 10000);
  }
  // The second free node, which the root's split takes, is damaged.
  CNode* pcl = m_pclArbre->__xGetNode(nullptr, m_pclArbre->oGetFirstFree());
  const i64 oSuivant = pcl->oGetLeft();
  m_pclArbre->__xSetNode(pcl);
  ASSERT_NE(oSuivant, -1);
  const u8 abyMauvais[4] = {0xDE, 0xAD, 0xBE, 0xEF};
  Ecrit(oSuivant + 4, abyMauvais, 4);
  CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
  EXPECT_EQ(nErreurDe([&] { Insere(tabCleEntier(i + 1), i + 2); }), 71502u);
  m_pclArbre.reset();
  CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
  m_pclNdx->Close();
  OuvreNdx(IXStream::CREATE_OUVRE);
  EXPECT_EQ(nErreurDe([&] { m_pclNdx->xStartParsing(CFileNdx::eOPERATION_LECTURE); }), 71502u);
}

}  // namespace vj::test

namespace vj::test {

namespace {

class TableIndexee : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclCacheAvant = CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
  }
  void TearDown() override {
    delete CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = m_pclCacheAvant;
  }
  static std::vector<u8> tabNom(const char* psz) {
    std::vector<u8> tab(10, ' ');
    std::memcpy(tab.data(), psz, std::strlen(psz));
    return tab;
  }
  CVJCache* m_pclCacheAvant = nullptr;
};


}  // namespace

TEST_F(TableIndexee, ARecordIsFoundByItsKeyEndToEnd) {
  const char* const tabNoms[] = {"MARTIN", "BERNARD", "DUBOIS", "THOMAS", "ROBERT", "PETIT"};
  {
    CTableIndexee cl(W(L"client"), true);
    for (int i = 0; i < 600; ++i) {
      std::vector<u8> tab = tabNom(tabNoms[i % 6]);
      tab[8] = static_cast<u8>('0' + i / 100);
      cl.nAjoute(tab.data());
    }
    // A change moves the key; a deletion takes it out.
    cl.Renomme(2, "ZOLA      ");
    cl.Supprime(1);
  }
  CTableIndexee cl(W(L"client"), false);
  std::vector<u8> tab = tabNom("THOMAS");
  tab[8] = '3';
  const i64 n = cl.nCherche(tab.data());
  ASSERT_GT(n, 0);
  EXPECT_EQ(cl.tabNomLu(), tab);
  EXPECT_EQ(n, 304);  // the 4th name of the 4th hundred
  EXPECT_EQ(cl.nCherche("ZOLA      "), 2);
  tab = tabNom("MARTIN");
  tab[8] = '0';
  EXPECT_EQ(cl.nCherche(tab.data()), 7);  // record 1 is gone
  tab = tabNom("BERNARD");
  tab[8] = '0';
  EXPECT_EQ(cl.nCherche(tab.data()), 8);
  EXPECT_EQ(cl.nCherche("NOBODY    "), -1);
}

}  // namespace vj::test

namespace vj::test {

// One user: the files locked whole, the index header kept between parses;
// the keys found again after the files are opened anew.
TEST_F(TableIndexee, OneUserModeKeepsTheKeys) {
  {
    CTableIndexee cl(W(L"mono"), true, CQBFile::HMODE_MONO);
    CFileNdx* pclNdx = cl.pclTable()->pclGetNdx();
    EXPECT_TRUE(pclNdx->pclGetLocks()->bMonoUser());
    // Held whole, the index writes through its mapping; the data file's
    // writes stay the system's.
    EXPECT_TRUE(pclNdx->bGetMappedWrites());
    EXPECT_FALSE(cl.pclTable()->pclGetFic()->bGetMappedWrites());
    const u32 nVersionVide = pclNdx->dwGetIndexVersion();
    EXPECT_EQ(nVersionVide, 2u);
    for (int i = 0; i < 500; ++i) {
      std::vector<u8> tab = tabNom("CLIENT");
      tab[7] = static_cast<u8>('A' + i % 26);
      tab[8] = static_cast<u8>('A' + i / 26);
      cl.nAjoute(tab.data());
    }
    // One version per change.
    EXPECT_EQ(pclNdx->dwGetIndexVersion(), 2u + 500u);
    // The data file's counters and chain kept in memory between changes.
    cl.Supprime(3);
    std::vector<u8> tab = tabNom("CLIENT");
    tab[7] = 'C';
    tab[8] = 'A';
    EXPECT_EQ(cl.nAjoute(tab.data()), 3);
  }
  CTableIndexee cl(W(L"mono"), false);
  CFileFic* pclFic = cl.pclTable()->pclGetFic();
  EXPECT_EQ(pclFic->xllGetNumActiveRecord(nullptr, 0, true), 500);
  EXPECT_EQ(pclFic->xllGetNumDeletedRecord(nullptr, 0, false), 0);
  for (int i : {0, 27, 499}) {
    std::vector<u8> tab = tabNom("CLIENT");
    tab[7] = static_cast<u8>('A' + i % 26);
    tab[8] = static_cast<u8>('A' + i / 26);
    EXPECT_EQ(cl.nCherche(tab.data()), i + 1);
  }
}

// Held whole by one user, a node written through the index's mapping
// copies its entries from the first one changed on, and a node taken out of
// a full cache is filled again for the next one read: through adds at every
// place, key changes, deletions that empty nodes and adds again, with a
// cache of a few nodes, the index comes out byte for byte as shared use
// writes it (each node whole, in one call).
TEST_F(TableIndexee, OneUserWritesTheIndexBytesSharedUseWrites) {
  delete CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = new CVJCache(12000, 1, 100, 4000);
  std::vector<std::vector<u8>> tabIndex;
  for (const CQBFile::_eHMODE eMode : {CQBFile::HMODE_MULTI, CQBFile::HMODE_MONO}) {
    const bool bMono = eMode == CQBFile::HMODE_MONO;
    {
      CTableIndexee cl(W(bMono ? L"octets1" : L"octets"), true, eMode);
      EXPECT_EQ(cl.pclTable()->pclGetNdx()->bGetMappedWrites(), eMode == CQBFile::HMODE_MONO);
      std::mt19937 gen(85);
      auto Nom = [&] {
        std::vector<u8> tab(10, ' ');
        for (int j = 0; j < 4; ++j) tab[static_cast<size_t>(j)] = static_cast<u8>('A' + gen() % 26);
        return tab;
      };
      for (int i = 0; i < 1200; ++i) cl.nAjoute(Nom().data());
      for (int i = 0; i < 200; ++i) {
        const std::vector<u8> tab = Nom();
        cl.Renomme(1 + static_cast<i64>(gen() % 1200), reinterpret_cast<const char*>(tab.data()));
      }
      for (i64 n = 1; n <= 1200; ++n)
        if (n % 3 != 0) cl.Supprime(n);
      for (int i = 0; i < 300; ++i) cl.nAjoute(Nom().data());
    }
    tabIndex.push_back(tabLit(A(bMono ? "octets1.ndx" : "octets.ndx")));
  }
  ASSERT_GT(tabIndex[0].size(), 20000u);
  ASSERT_EQ(tabIndex[0].size(), tabIndex[1].size());
  EXPECT_TRUE(tabIndex[0] == tabIndex[1]);
}

namespace {

// Every write call the disk files make, with the file its descriptor names.
class CEcrituresVues final : public IObservateurDisque {
 public:
  struct STEcriture {
    std::string sFichier;
    i64 o;
    u64 n;
  };
  void AvantEcriture(int fd, i64 o, const void* /*p*/, u64 n) override {
    char sz[4096] = {};
    const ssize_t nLien = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), sz, sizeof(sz) - 1);
    const std::lock_guard<std::mutex> cl(m_clMutex);
    m_tab.push_back({nLien > 0 ? std::string(sz, static_cast<size_t>(nLien)) : std::string(), o, n});
  }
  void AvantTaille(int /*fd*/, i64 /*n*/) override {}
  void ApresSynchronisation(int /*fd*/) override {}
  // The calls into [o, o + n) of a file whose name ends with sFin.
  size_t nDans(const std::string& sFin, i64 o, u64 n) {
    const std::lock_guard<std::mutex> cl(m_clMutex);
    size_t nVues = 0;
    for (const STEcriture& st : m_tab)
      if (st.sFichier.size() >= sFin.size() && st.sFichier.compare(st.sFichier.size() - sFin.size(), sFin.size(), sFin) == 0 &&
          st.o < o + static_cast<i64>(n) && o < st.o + static_cast<i64>(st.n))
        ++nVues;
    return nVues;
  }
  void Oublie() {
    const std::lock_guard<std::mutex> cl(m_clMutex);
    m_tab.clear();
  }

 private:
  std::mutex m_clMutex;
  std::vector<STEcriture> m_tab;
};

// The observer of the process for one scope.
struct STObservateurInstalle {
  explicit STObservateurInstalle(IObservateurDisque* pi) { IObservateurDisque::Installe(pi); }
  ~STObservateurInstalle() { IObservateurDisque::Installe(nullptr); }
  STObservateurInstalle(const STObservateurInstalle&) = delete;
  STObservateurInstalle& operator=(const STObservateurInstalle&) = delete;
};

}  // namespace

// Shared, a tree's header that the index file holds is copied into the
// file's mapping as its nodes are: through adds that split nodes and grow
// the file, renames, deletions that free nodes and adds that take them
// again, no write call reaches the header once the tree is made (its
// creation, which grows the file, is a call), while its bytes in the file
// change; another opening reads the header, checked, and finds every key.
// One user writes the same index bytes (through the mapping as well).
TEST_F(TableIndexee, SharedTreeHeadersAreCopiedIntoTheMapping) {
  delete CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = new CVJCache(12000, 1, 100, 4000);
  CEcrituresVues clVues;
  const STObservateurInstalle clInstalle(&clVues);
  std::vector<std::vector<u8>> tabIndex;
  for (const CQBFile::_eHMODE eMode : {CQBFile::HMODE_MULTI, CQBFile::HMODE_MONO}) {
    const bool bMono = eMode == CQBFile::HMODE_MONO;
    SCOPED_TRACE(bMono);
    const std::string sNom = bMono ? "entetes1" : "entetes";
    std::set<i64> tabPresents;
    {
      clVues.Oublie();
      CTableIndexee cl(W(std::wstring(sNom.begin(), sNom.end()).c_str()), true, eMode);
      const CBTree* pclArbre = cl.pclTable()->tabGetBTrees()[0].get();
      const i64 oEntete = pclArbre->oGetHeaderOffset();
      ASSERT_GT(oEntete, 0);
      // Made by the call.
      EXPECT_GE(clVues.nDans(sNom + ".ndx", oEntete, CBTree::kTAILLE_ENTETE), 1u);
      clVues.Oublie();
      const std::vector<u8> tabAvant = tabLit(A((sNom + ".ndx").c_str()));
      ASSERT_GE(tabAvant.size(), static_cast<size_t>(oEntete) + CBTree::kTAILLE_ENTETE);
      std::mt19937 gen(4421);
      auto Nom = [&] {
        std::vector<u8> tab(10, ' ');
        for (int j = 0; j < 5; ++j) tab[static_cast<size_t>(j)] = static_cast<u8>('A' + gen() % 26);
        return tab;
      };
      for (int i = 0; i < 1500; ++i) tabPresents.insert(cl.nAjoute(Nom().data()));
      for (int i = 0; i < 200; ++i) {
        const std::vector<u8> tab = Nom();
        cl.Renomme(1 + static_cast<i64>(gen() % 1500), reinterpret_cast<const char*>(tab.data()));
      }
      for (i64 n = 1; n <= 1500; ++n)
        if (n % 4 != 0) {
          cl.Supprime(n);
          tabPresents.erase(n);
        }
      for (int i = 0; i < 400; ++i) tabPresents.insert(cl.nAjoute(Nom().data()));
      EXPECT_EQ(clVues.nDans(sNom + ".ndx", oEntete, CBTree::kTAILLE_ENTETE), 0u);
      // The index grew by calls meanwhile: the observer sees its file.
      EXPECT_GT(clVues.nDans(sNom + ".ndx", 0, ~u64{0} >> 2), 0u);
      const std::vector<u8> tabApres = tabLit(A((sNom + ".ndx").c_str()));
      ASSERT_GE(tabApres.size(), static_cast<size_t>(oEntete) + CBTree::kTAILLE_ENTETE);
      EXPECT_FALSE(std::equal(tabAvant.begin() + oEntete, tabAvant.begin() + oEntete + CBTree::kTAILLE_ENTETE,
                              tabApres.begin() + oEntete));
    }
    CTableIndexee cl(W(std::wstring(sNom.begin(), sNom.end()).c_str()), false);
    std::set<i64> tabTrouves;
    for (const auto& [tabCle, n] : cl.tabEntrees()) tabTrouves.insert(n);
    EXPECT_EQ(tabTrouves, tabPresents);
    tabIndex.push_back(tabLit(A((sNom + ".ndx").c_str())));
  }
  ASSERT_EQ(tabIndex.size(), 2u);
  EXPECT_TRUE(tabIndex[0] == tabIndex[1]);
}

namespace {

// A local table of two keys (CODE unique, NOM with duplicates, both of ten
// bytes) in the mode given, created or opened, with its cursor.
class CTableDeuxCles : public CTableQBOuverte {
 public:
  CTableDeuxCles(const std::wstring& sChemin, bool bCree, int eMode)
      : CTableQBOuverte(sChemin, pclDescClesTest(false, false), L"CLIENT", bCree, eMode, true) {
    m_pclTable->pclGetTableDesc()->dwRelease();  // the table's reference stays
  }

  i64 nAjoute(const std::string& sCode, const std::string& sNom) {
    u8* p = (*m_pclAcces->vpclGetCurrentRecord())[0];
    std::memset(p, 0, m_pclAcces->vpclGetCurrentRecord()->nGetDataSize());
    Met(p, 0, sCode);
    Met(p, 1, sNom);
    m_pclAcces->xHAjoute(0);
    return m_pclAcces->llHNumEnr();
  }
  // Record n read, its name changed, written back.
  void Renomme(i64 n, const std::string& sNom) {
    m_pclAcces->xHLit(n, 1, 0, false);
    Met((*m_pclAcces->vpclGetCurrentRecord())[0], 1, sNom);
    m_pclAcces->xHModifie(n, 0);
  }
  // The first record in key order whose key pszCle is sValeur, -1 when
  // none; the record read holds it.
  i64 nCherche(const wchar_t* pszCle, const std::string& sValeur) {
    const std::vector<u8> tab = tabValeur(sValeur);
    m_pclAcces->xHRecherche(pszCle, tab.data(), 10, CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 0);
    if (!m_pclAcces->bGetHTrouve()) return -1;
    const int nItem = std::wcscmp(pszCle, L"CODE") == 0 ? 0 : 1;
    const u8* p = (*m_pclAcces->vpclGetCurrentRecord())[0] + nOffset(nItem);
    return std::equal(tab.begin(), tab.end(), p) ? m_pclAcces->llHNumEnr() : -2;
  }
  // The header reads of both trees from the file.
  u64 nLecturesEntetes() const {
    u64 n = 0;
    for (const auto& pcl : m_pclTable->tabGetBTrees()) n += pcl->nGetHeaderReads();
    return n;
  }
  // Whether each tree holds the header the index file holds (sNdx).
  bool bEntetesDuFichier(const std::vector<u8>& tabNdx) const {
    for (const auto& pcl : m_pclTable->tabGetBTrees()) {
      const auto o = static_cast<size_t>(pcl->oGetHeaderOffset());
      if (tabNdx.size() < o + CBTree::kTAILLE_ENTETE ||
          !std::equal(tabNdx.begin() + static_cast<std::ptrdiff_t>(o),
                      tabNdx.begin() + static_cast<std::ptrdiff_t>(o + CBTree::kTAILLE_ENTETE), pcl->pGetHeader()))
        return false;
    }
    return m_pclTable->tabGetBTrees().size() == 2;
  }

 private:
  static std::vector<u8> tabValeur(const std::string& s) {
    std::vector<u8> tab(10, ' ');
    std::memcpy(tab.data(), s.data(), std::min<size_t>(s.size(), 10));
    return tab;
  }
  size_t nOffset(int nItem) const { return m_pclTable->pclGetTableDesc()->pclGetItem(nItem)->m_nOffset; }
  void Met(u8* p, int nItem, const std::string& s) const {
    const std::vector<u8> tab = tabValeur(s);
    std::memcpy(p + nOffset(nItem), tab.data(), 10);
  }
};

std::string sCleNumero(char c, int n) {
  char sz[16];
  std::snprintf(sz, sizeof(sz), "%c%06d", c, n);
  return sz;
}

}  // namespace

// A tree's header is not read from the file again where the tree holds the
// file's: inside a change, after the tree wrote it (a modification's
// delete and insert in the name's tree), and after changes of this file
// object alone (the code's tree, untouched by a rename, at the next
// search). After each step both trees hold the bytes the index file holds,
// and the searches find what was written. Another process's change is
// seen: its records and names are found, its header reads come back.
TEST_F(TableIndexee, TreeHeadersHeldSinceOwnChangesAreNotReadAgain) {
  for (const CQBFile::_eHMODE eMode : {CQBFile::HMODE_MULTI, CQBFile::HMODE_MONO}) {
    const bool bMono = eMode == CQBFile::HMODE_MONO;
    SCOPED_TRACE(bMono);
    const std::wstring sNom = bMono ? L"deuxcles1" : L"deuxcles";
    const std::string sNdx = A(bMono ? "deuxcles1.ndx" : "deuxcles.ndx");
    CTableDeuxCles cl(W(sNom.c_str()), true, eMode);
    std::vector<std::string> tabNoms(1, "");
    for (int i = 1; i <= 600; ++i) {
      ASSERT_EQ(cl.nAjoute(sCleNumero('C', i), sCleNumero('N', i)), i);
      tabNoms.push_back(sCleNumero('N', i));
    }
    std::mt19937 gen(1361);
    const auto Tours = [&](int nTours, char cLettre) {
      for (int t = 0; t < nTours; ++t) {
        const int n = 1 + static_cast<int>(gen() % 600);
        const std::string sNouveau = sCleNumero(cLettre, t * 1000 + n);
        cl.Renomme(n, sNouveau);
        ASSERT_EQ(cl.nCherche(L"CODE", sCleNumero('C', n)), n) << t;
        ASSERT_EQ(cl.nCherche(L"NOM", tabNoms[static_cast<size_t>(n)]), -1) << t;
        tabNoms[static_cast<size_t>(n)] = sNouveau;
        ASSERT_EQ(cl.nCherche(L"NOM", sNouveau), n) << t;
        if (t % 25 == 0) ASSERT_TRUE(cl.bEntetesDuFichier(tabLit(sNdx))) << t;
      }
    };
    Tours(1, 'M');
    const u64 nAvant = cl.nLecturesEntetes();
    Tours(300, 'P');
    EXPECT_EQ(cl.nLecturesEntetes(), nAvant);
    EXPECT_TRUE(cl.bEntetesDuFichier(tabLit(sNdx)));
    if (bMono) continue;
    // Another process adds enough codes to split the code tree's root,
    // and renames records 1 to 40.
    CProcessusEnfant clEnfant([&] {
      CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
      CTableDeuxCles clAutre(W(sNom.c_str()), false, eMode);
      for (int i = 1; i <= 3000; ++i) clAutre.nAjoute(sCleNumero('D', i), sCleNumero('E', i));
      for (int n = 1; n <= 40; ++n) clAutre.Renomme(n, sCleNumero('X', n));
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    ASSERT_EQ(clEnfant.nAttend(), 0);
    std::vector<u64> tabLectures;
    for (const auto& pcl : cl.pclTable()->tabGetBTrees()) tabLectures.push_back(pcl->nGetHeaderReads());
    for (int i = 1; i <= 3000; ++i) ASSERT_EQ(cl.nCherche(L"CODE", sCleNumero('D', i)), 600 + i) << i;
    for (int n = 1; n <= 40; ++n) {
      ASSERT_EQ(cl.nCherche(L"NOM", sCleNumero('X', n)), n) << n;
      ASSERT_EQ(cl.nCherche(L"NOM", tabNoms[static_cast<size_t>(n)]), -1) << n;
      tabNoms[static_cast<size_t>(n)] = sCleNumero('X', n);
    }
    for (size_t i = 0; i < tabLectures.size(); ++i)
      EXPECT_GT(cl.pclTable()->tabGetBTrees()[i]->nGetHeaderReads(), tabLectures[i]) << i;
    EXPECT_TRUE(cl.bEntetesDuFichier(tabLit(sNdx)));
    Tours(100, 'R');
    EXPECT_TRUE(cl.bEntetesDuFichier(tabLit(sNdx)));
    for (int n = 1; n <= 600; ++n) ASSERT_EQ(cl.nCherche(L"CODE", sCleNumero('C', n)), n) << n;
  }
}

// Shared, a tree change that fails before it writes anything leaves the
// index at the version it read; another process's change that then takes
// the index to the next version changes the trees' headers (an add that
// splits each root leaf), which this process must read again.
TEST_F(TableIndexee, AFailedTreeChangeWritingNothingKeepsNoClaimOnTheNextVersion) {
  CTableDeuxCles cl(W(L"echec"), true, CQBFile::HMODE_MULTI);
  CBTree* pclCode = cl.pclTable()->tabGetBTrees()[0].get();
  // The root leaf full but for one entry: the next add splits it.
  const int nRecords = static_cast<int>(pclCode->nGetMaxKeys()) - 1;
  for (int i = 1; i <= nRecords; ++i) ASSERT_EQ(cl.nAjoute(sCleNumero('C', i), sCleNumero('N', i)), i);
  ASSERT_EQ(cl.nCherche(L"CODE", sCleNumero('C', 1)), 1);
  for (const auto& pcl : cl.pclTable()->tabGetBTrees()) ASSERT_EQ(pcl->nGetDepth(), 1u);
  CFileNdx* pclNdx = cl.pclTable()->pclGetNdx();
  const u32 nVersion = pclNdx->dwGetIndexVersion();
  // A change of its own in which each tree's change fails before it
  // writes: an entry the tree does not hold taken out.
  pclNdx->xLockHeader(nullptr, 0, CLocks::LT_DIRECT);
  pclNdx->xStartParsing(nullptr, 3, 0);
  std::vector<u8> tabAbsente(10, ' ');
  std::memcpy(tabAbsente.data(), "ABSENTE", 7);
  for (const auto& pcl : cl.pclTable()->tabGetBTrees())
    EXPECT_NE(nErreurDe([&] { pcl->xDelete(nullptr, tabAbsente.data(), 999); }), 0u);
  pclNdx->xEndParsing(3);
  pclNdx->xUnlockHeader(nullptr, 0, CLocks::LT_DIRECT);
  ASSERT_EQ(pclNdx->dwGetIndexVersion(), nVersion);
  ASSERT_EQ(cl.nCherche(L"CODE", sCleNumero('C', 2)), 2);
  // Another process adds one record, one change: the next version.
  CProcessusEnfant clEnfant([&] {
    CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
    CTableDeuxCles clAutre(W(L"echec"), false, CQBFile::HMODE_MULTI);
    clAutre.nAjoute(sCleNumero('C', nRecords + 1), sCleNumero('N', nRecords + 1));
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_EQ(clEnfant.nAttend(), 0);
  ASSERT_EQ(cl.nCherche(L"CODE", sCleNumero('C', nRecords + 1)), nRecords + 1);
  ASSERT_EQ(pclNdx->dwGetIndexVersion(), nVersion + 1);
  EXPECT_EQ(cl.nCherche(L"NOM", sCleNumero('N', nRecords + 1)), nRecords + 1);
  for (const auto& pcl : cl.pclTable()->tabGetBTrees()) EXPECT_EQ(pcl->nGetDepth(), 2u);
  EXPECT_TRUE(cl.bEntetesDuFichier(tabLit(A("echec.ndx"))));
  for (int i = 1; i <= nRecords; ++i) {
    ASSERT_EQ(cl.nCherche(L"CODE", sCleNumero('C', i)), i) << i;
    ASSERT_EQ(cl.nCherche(L"NOM", sCleNumero('N', i)), i) << i;
  }
}

// Shared, the statistics another process computes and writes (the tree's
// header then records their block) are seen here.
TEST_F(TableIndexee, StatisticsWrittenByAnotherProcessAreSeen) {
  CTableDeuxCles cl(W(L"stats"), true, CQBFile::HMODE_MULTI);
  for (int i = 1; i <= 300; ++i) ASSERT_EQ(cl.nAjoute(sCleNumero('C', i), sCleNumero('N', i)), i);
  ASSERT_EQ(cl.nCherche(L"CODE", sCleNumero('C', 7)), 7);
  EXPECT_EQ(cl.pclAcces()->vxlGetStatTime(L"CODE"), 0);
  EXPECT_EQ(cl.pclAcces()->vxlGetStatTime(L"NOM"), 0);
  EXPECT_FALSE(cl.pclAcces()->bStatAvailable(L"CODE"));
  EXPECT_FALSE(cl.pclAcces()->bStatAvailable(L"NOM"));
  CFileNdx* pclNdx = cl.pclTable()->pclGetNdx();
  const u32 nVersion = pclNdx->dwGetIndexVersion();
  CProcessusEnfant clEnfant([&] {
    CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
    CTableDeuxCles clAutre(W(L"stats"), false, CQBFile::HMODE_MULTI);
    clAutre.pclAcces()->xHStatCalcule(L"*", 0, 0);
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_EQ(clEnfant.nAttend(), 0);
  // Asked first, before any other call reads the headers again: the
  // answer is the file's, not the one the headers held before.
  EXPECT_TRUE(cl.pclAcces()->bStatAvailable(L"CODE"));
  EXPECT_TRUE(cl.pclAcces()->bStatAvailable(L"NOM"));
  EXPECT_GT(cl.pclAcces()->vxlGetStatTime(L"CODE"), 0);
  EXPECT_GT(cl.pclAcces()->vxlGetStatTime(L"NOM"), 0);
  EXPECT_NE(pclNdx->dwGetIndexVersion(), nVersion);
  EXPECT_TRUE(cl.bEntetesDuFichier(tabLit(A("stats.ndx"))));
  // The records and their keys as they were; a change here goes on from
  // the file the other process left.
  for (int i = 1; i <= 300; ++i) ASSERT_EQ(cl.nCherche(L"NOM", sCleNumero('N', i)), i) << i;
  EXPECT_EQ(cl.nAjoute(sCleNumero('C', 301), sCleNumero('N', 301)), 301);
  EXPECT_EQ(cl.nCherche(L"CODE", sCleNumero('C', 301)), 301);
  EXPECT_TRUE(cl.bEntetesDuFichier(tabLit(A("stats.ndx"))));
}

// A process killed while it adds records with their keys: the next one
// finds every acknowledged record by its key, or is told the index is
// damaged, and then finds them all after the rebuild; never a wrong
// answer, never a crash. Shared by several users, or
// locked whole by one (whose files are written through their mapping).
TEST_F(TableIndexee, KilledWhileAddingKeysLosesNothingAcknowledged) {
  for (const CQBFile::_eHMODE eMode : {CQBFile::HMODE_MULTI, CQBFile::HMODE_MONO}) {
    SCOPED_TRACE(eMode);
    const std::wstring sNom = eMode == CQBFile::HMODE_MONO ? L"tue1" : L"tue";
    { CTableIndexee cl(W(sNom.c_str()), true); }
    for (int nEssai = 0; nEssai < 4; ++nEssai) {
      CProcessusEnfant clEnfant([&] {
        CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
        CTableIndexee cl(W(sNom.c_str()), false, eMode);
        for (int i = 0;; ++i) {
          std::vector<u8> tab = tabNom("K");
          std::snprintf(reinterpret_cast<char*>(tab.data()) + 1, 9, "%d%06d", nEssai, i);
          const i64 n = cl.nAjoute(tab.data());
          CProcessusEnfant::Rapporte(n);
        }
        return 0;
      });
      ASSERT_TRUE(clEnfant.bLance());
      ASSERT_TRUE(clEnfant.bAttendRapports(static_cast<size_t>(50 + 120 * nEssai), 120000));
      clEnfant.Tue();
      const std::vector<std::int64_t> tabAcquis = clEnfant.tabRapports();
      std::unique_ptr<CTableIndexee> pcl;
      unsigned int nErreur =
          nErreurDe([&] { pcl = std::make_unique<CTableIndexee>(W(sNom.c_str()), false, eMode); });
      if (nErreur == 0) {
        size_t nTrouves = 0;
        nErreur = nErreurDe([&] {
          for (size_t i = 0; i < tabAcquis.size(); ++i) {
            std::vector<u8> tab = tabNom("K");
            std::snprintf(reinterpret_cast<char*>(tab.data()) + 1, 9, "%d%06d", nEssai, static_cast<int>(i));
            EXPECT_EQ(pcl->nCherche(tab.data()), tabAcquis[i]) << i;
            ++nTrouves;
          }
        });
        if (nErreur == 0) EXPECT_EQ(nTrouves, tabAcquis.size());
        if (nErreur == 0)
          nErreur = nErreurDe([&] {
            for (const auto& pclArbre : pcl->pclTable()->tabGetBTrees()) pclArbre->xCheckLinks(pcl->pclAcces());
          });
        // Held by one user, the counts of the adds stay in memory: the
        // open counted the records the kill left.
        if (nErreur == 0 && eMode == CQBFile::HMODE_MONO) {
          CFileFic* pclFic = pcl->pclTable()->pclGetFic();
          EXPECT_EQ(pclFic->xllGetNumActiveRecord(nullptr, 0, true), pclFic->xllGetRecordCountInFile());
        }
      }
      pcl.reset();
      if (nErreur != 0) {
        // The change cut short: reported damaged, never read as sound;
        // the rebuild then finds every acknowledged key, and the rounds go
        // on over the rebuilt file.
        EXPECT_EQ(nErreur, 71502u);
        CTableIndexee clRebati(W(sNom.c_str()), false, eMode, false);
        clRebati.Reindexe();
        CTableIndexee clRelu(W(sNom.c_str()), false, eMode);
        for (size_t i = 0; i < tabAcquis.size(); ++i) {
          std::vector<u8> tab = tabNom("K");
          std::snprintf(reinterpret_cast<char*>(tab.data()) + 1, 9, "%d%06d", nEssai, static_cast<int>(i));
          EXPECT_EQ(clRelu.nCherche(tab.data()), tabAcquis[i]) << i;
        }
      }
    }
  }
}

}  // namespace vj::test

namespace vj::test {

// Held by one user with a cache of a few nodes, a process killed while it
// adds keys that land all over the tree (nodes written through the mapping
// from their first changed entry, nodes filled again as the cache evicts,
// chains of empty nodes written at the end): the next open finds every
// acknowledged record by its key and the tree's links sound, or is told the
// index is damaged.
TEST_F(TableIndexee, KilledWhileAddingAllOverTheTreeWithAFewCachedNodes) {
  auto Nom = [](int nEssai, int i) {
    std::vector<u8> tab = tabNom("K");
    std::snprintf(reinterpret_cast<char*>(tab.data()) + 1, 9, "%d%07d", nEssai,
                  static_cast<int>((static_cast<long long>(i) * 7919) % 1000003));
    return tab;
  };
  { CTableIndexee cl(W(L"tue2"), true); }
  for (int nEssai = 0; nEssai < 4; ++nEssai) {
    CProcessusEnfant clEnfant([&] {
      CVJCacheAccess::mg_pclCache = new CVJCache(12000, 1, 100, 4000);
      CTableIndexee cl(W(L"tue2"), false, CQBFile::HMODE_MONO);
      for (int i = 0;; ++i) CProcessusEnfant::Rapporte(cl.nAjoute(Nom(nEssai, i).data()));
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    ASSERT_TRUE(clEnfant.bAttendRapports(static_cast<size_t>(100 + 150 * nEssai), 120000));
    clEnfant.Tue();
    const std::vector<std::int64_t> tabAcquis = clEnfant.tabRapports();
    std::unique_ptr<CTableIndexee> pcl;
    unsigned int nErreur =
        nErreurDe([&] { pcl = std::make_unique<CTableIndexee>(W(L"tue2"), false, CQBFile::HMODE_MONO); });
    if (nErreur == 0) {
      nErreur = nErreurDe([&] {
        EXPECT_GE(pcl->tabEntrees().size(), tabAcquis.size());
        for (size_t i = 0; i < tabAcquis.size(); ++i)
          EXPECT_EQ(pcl->nCherche(Nom(nEssai, static_cast<int>(i)).data()), tabAcquis[i]) << i;
        // A node's header and its changed entries go into the mapping by
        // one call, one copy after the other: a kill between them leaves the
        // change's flag on, never a sound file with a torn node.
        for (const auto& pclArbre : pcl->pclTable()->tabGetBTrees()) pclArbre->xCheckLinks(pcl->pclAcces());
      });
    }
    pcl.reset();
    if (nErreur != 0) {
      EXPECT_EQ(nErreur, 71502u);
      std::printf("  kill %d of 4 left the index damaged\n", nEssai + 1);
      // Rebuilt, every acknowledged key is found; the rounds go on.
      {
        CTableIndexee clRebati(W(L"tue2"), false, CQBFile::HMODE_MONO, false);
        clRebati.Reindexe();
      }
      CTableIndexee clRelu(W(L"tue2"), false, CQBFile::HMODE_MONO);
      for (size_t i = 0; i < tabAcquis.size(); ++i)
        EXPECT_EQ(clRelu.nCherche(Nom(nEssai, static_cast<int>(i)).data()), tabAcquis[i]) << i;
    }
  }
}

// An index reported damaged is rebuilt from the records: every active
// record is found by its keys again, deleted ones are not, and the rebuilt
// index opens as sound.
TEST_F(TableIndexee, ADamagedIndexIsRebuiltFromTheRecords) {
  auto fNom = [](int i) {
    std::vector<u8> tab = tabNom("R");
    std::snprintf(reinterpret_cast<char*>(tab.data()) + 1, 9, "%05d", i % 700);
    return tab;
  };
  {
    CTableIndexee cl(W(L"recons"), true);
    for (int i = 0; i < 1500; ++i) cl.nAjoute(fNom(i).data());
    cl.Supprime(5);
    // A change that failed after writing: the flag stays on disk.
    CFileNdx* pclNdx = cl.pclTable()->pclGetNdx();
    pclNdx->xStartParsing(1);
    pclNdx->xBeforeChange();
    pclNdx->SetChanged();
    pclNdx->SetChangeFailed();
    pclNdx->xEndParsing(1);
    EXPECT_EQ(nErreurDe([&] { cl.nCherche(fNom(3).data()); }), 71502u);
    cl.Reindexe();
    EXPECT_EQ(cl.nCherche(fNom(3).data()), 4);
  }
  CTableIndexee cl(W(L"recons"), false);
  // Record 5 is gone; of 705 and 1405 the bytes 7D 05 come first.
  EXPECT_EQ(cl.nCherche(fNom(4).data()), 1405);
  EXPECT_EQ(cl.nCherche(fNom(699).data()), 1400);
  CBTree* pclArbre = cl.pclTable()->tabGetBTrees()[0].get();
  pclArbre->xCheckLinks(cl.pclAcces());
  i64 nCles = 0;
  EXPECT_TRUE(pclArbre->xbGetStatistic(cl.pclAcces(), &nCles, nullptr, nullptr, nullptr, 0, nullptr, 0));
  EXPECT_EQ(nCles, 1499);
  // Keys added after the rebuild go in as before.
  EXPECT_EQ(cl.nAjoute("ZZZ       "), 5);  // the deleted record's number
  EXPECT_EQ(cl.nCherche("ZZZ       "), 5);
}

}  // namespace vj::test

namespace vj::test {

// A process killed while it rebuilds the index: the next one reads the
// index as sound with every record, or as damaged, and a rebuild mends it.
TEST_F(TableIndexee, KilledWhileRebuildingIsDetectedAndMended) {
  auto fNom = [](int i) {
    std::vector<u8> tab = tabNom("Q");
    std::snprintf(reinterpret_cast<char*>(tab.data()) + 1, 9, "%06d", i);
    return tab;
  };
  const int N = 4000;
  {
    CTableIndexee cl(W(L"rk"), true);
    for (int i = 0; i < N; ++i) cl.nAjoute(fNom(i).data());
  }
  int nEndommages = 0;
  for (int nEssai = 0; nEssai < 3; ++nEssai) {
    CProcessusEnfant clEnfant([&] {
      CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
      std::unique_ptr<CTableIndexee> pcl;
      try {
        pcl = std::make_unique<CTableIndexee>(W(L"rk"), false);
      } catch (const CXError& clErreur) {
        std::fprintf(stderr, "open: %u %ls\n", clErreur.nGetUserErrorCode(), clErreur.pszGetDebugMessage());
        throw;
      }
      for (int i = 0;; ++i) {
        try {
          pcl->Reindexe();
        } catch (const CXError& clErreur) {
          std::fprintf(stderr, "rebuild: %u %ls\n", clErreur.nGetUserErrorCode(), clErreur.pszGetDebugMessage());
          throw;
        }
        CProcessusEnfant::Rapporte(i);
      }
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    ASSERT_TRUE(clEnfant.bAttendRapports(static_cast<size_t>(1 + nEssai), 60000));
    ::usleep(static_cast<useconds_t>(3000 * nEssai));
    clEnfant.Tue();
    std::unique_ptr<CTableIndexee> pcl;
    unsigned int nErreur = nErreurDe([&] { pcl = std::make_unique<CTableIndexee>(W(L"rk"), false); });
    if (nErreur == 0) nErreur = nErreurDe([&] {
      for (int i = 0; i < N; i += 97) EXPECT_EQ(pcl->nCherche(fNom(i).data()), i + 1) << i;
    });
    if (nErreur != 0) {
      EXPECT_EQ(nErreur, 71502u);
      ++nEndommages;
      // The rebuild opens the files it finds closed, as after a failed open.
      pcl.reset();
      CTableIndexee clRebuild(W(L"rk"), false, CQBFile::HMODE_MULTI, false);
      clRebuild.Reindexe();
      clRebuild.Ouvre();
      for (int i = 0; i < N; i += 97) EXPECT_EQ(clRebuild.nCherche(fNom(i).data()), i + 1) << i;
    }
  }
  std::printf("  %d of 3 kills left the index damaged\n", nEndommages);
}

}  // namespace vj::test
