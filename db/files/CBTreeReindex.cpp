// A tree rebuilt bottom-up, its links checked, and its shape reported.
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "db/files/CBTree.h"
#include "db/files/CFileNdx.h"
#include "db/files/CReindexInfo.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CXFile.h"

namespace vj {

namespace {

// Shared by each damage report below; the first argument of __xThrow tells the kinds apart: 2 for
// the free list, 3 and 4 for a parent entry that does not lead to the expected child, 5 for
// sibling links or a walk that runs too long.
constexpr unsigned int kREBUILD_ERR_ENDOMMAGE = 71502;

}  // namespace

// Must come before xReindexSetStatisticOn, since it drops any statistic in preparation. The
// builder handed out belongs to the caller until xoReindexEnd or ReindexStop takes it back and
// nulls the pointer.
void CBTree::xReindexStart(CReindexInfo** ppBuilder, CFileNdx* pclFile, CVJBuffer* pclBuffer, u32 nKeyLength,
                           bool bAutoId, bool bDescending, u32 nFill) {
  __InitCreate(pclFile, pclBuffer, nKeyLength, bAutoId, bDescending);
  m_bEnteteModifie = false;
  // The header has no place until xoReindexEnd knows where the nodes, the statistic and the free
  // nodes end.
  m_oEntete = -1;
  m_pStatReindex.reset();
  // Maps a fill of 0 to 100 onto a rate of 50 to 100: 0 gives 50, 80 gives 40 + 50 = 90, and
  // anything above 100 is held at 100. Automatic identifiers ignore nFill and pack at 100.
  const u32 nTaux = bAutoId ? 100 : (nFill > 100 ? 100 : (nFill + 1) / 2 + 50);
  *ppBuilder = new CReindexInfo(this, pclFile->xoGetSizeFast(), nTaux);
}

void CBTree::xReindexSetStatisticOn(i64 nKeys, u32 nSamples) {
  if (nSamples == 0) nSamples = 1;
  // The sample count is stored through a u16, so a larger one would be cut.
  if (nSamples > 65535) nSamples = 65535;
  m_pStatReindex = std::make_unique<stSTATISTIC>();
  m_pStatReindex->nLongueurCle = m_nLongueurCle;
  m_pStatReindex->tabOctets.assign(__nCalculateStatSize(nSamples, m_nLongueurCle), 0);
  m_pStatReindex->SetKeys(nKeys);
  m_pStatReindex->SetRepeated(0);
  const u64 nCles = nKeys < 0 ? 0 : static_cast<u64>(nKeys);
  // No more samples than announced keys; with none this is 0, which xReindexInsert tests before
  // dividing by it.
  m_nReindexEchantillons = static_cast<u32>(nCles < nSamples ? nCles : nSamples);
  m_pStatReindex->SetSamples(static_cast<u16>(m_nReindexEchantillons));
  m_nReindexVues = 0;
  m_nReindexPrises = 0;
  m_tabReindexPrecedente.clear();
}

void CBTree::xReindexInsert(CReindexInfo* pclBuilder, const u8* pKey, i64 nRecord, double dInfo) {
  __CompleteKey(m_tabCleComplete.data(), pKey, nRecord);
  pclBuilder->xInsert(m_tabCleComplete.data(), nRecord, dInfo);
  if (!m_pStatReindex) return;
  // Only neighbours are compared, so repeats are counted right when keys arrive in order: A A A B
  // counts 2. The test on m_nReindexVues keeps the first key from being compared with an empty
  // buffer.
  if (m_nReindexVues > 0 && m_stComparaison.pfCompare(&m_stComparaison, pKey, m_tabReindexPrecedente.data(),
                                                      m_nLongueurCle) == 0)
    m_pStatReindex->SetRepeated(m_pStatReindex->llGetRepeated() + 1);
  m_tabReindexPrecedente.assign(pKey, pKey + m_nLongueurCle);
  if (m_nReindexEchantillons != 0) {
    const u64 nCles = static_cast<u64>(m_pStatReindex->llGetKeys());
    // The sampling step, rounded up so that samples spread over the whole run: 10 keys for 4
    // samples give a step of 3 and take keys 0, 3, 6 and 9. The bound on m_nReindexPrises keeps
    // the copy inside the area if more keys come than were announced.
    const u64 s = (nCles + m_nReindexEchantillons - 1) / m_nReindexEchantillons;
    if (s != 0 && m_nReindexVues % s == 0 && m_nReindexPrises < m_nReindexEchantillons)
      std::memcpy(m_pStatReindex->pGetSample(m_nReindexPrises++), pKey, m_nLongueurCle);
  }
  ++m_nReindexVues;
}

i64 CBTree::xoReindexEnd(CReindexInfo** ppBuilder, u32 nDataVersion) {
  // Ownership is taken first, so the builder is freed even if a step below throws, and a later
  // ReindexStop on the same pointer deletes only null.
  std::unique_ptr<CReindexInfo> pclBuilder(*ppBuilder);
  *ppBuilder = nullptr;
  // The greatest key closes the tree, after all real keys and with -1 as its record; it goes
  // straight to the builder, so the statistic does not count it.
  pclBuilder->xInsert(m_tabCleMax.data(), -1);
  i64 oRacine = -1;
  u32 nNiveaux = 1;
  i64 o = pclBuilder->xoFlush(&oRacine, &nNiveaux);
  __Set64(28, oRacine);
  m_abyEntete[9] = static_cast<u8>(nNiveaux);
  if (m_pStatReindex) {
    std::unique_ptr<stSTATISTIC> p = std::move(m_pStatReindex);
    // The count really taken can be lower than planned: 10 keys for 6 samples give a step of 2 and
    // only 5 samples.
    p->SetSamples(static_cast<u16>(m_nReindexPrises));
    p->SetVersion(nDataVersion);
    p->SetTime(static_cast<u32>(std::time(nullptr)));
    const u32 nAire = static_cast<u32>(p->tabOctets.size());
    // Taken once the count, version and time are final, then stored in the first two bytes of the
    // area; changing a field after this would leave the checksum stale.
    const u16 w = p->wCalculateChecksum();
    std::memcpy(p->tabOctets.data(), &w, 2);
    m_pclBuffer->SetSize(0);
    m_pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    m_pclBuffer->DefineFirstCodedByte(0);
    m_pclBuffer->Set(p->tabOctets.data(), nAire);
    unsigned int nEcrit = 0;
    m_pclBuffer->xToFile(m_pclNdx, o, &nEcrit);
    SetStatistics(o, nAire);
    // Moves past the statistic, so that the free nodes do not overwrite it.
    o += nAire;
    m_pStatLue = std::move(p);
  }
  u32 n = 2;
  i64 oLibre = o;
  CNode::xSetEmptyNodes(m_pclNdx, m_pclBuffer, &oLibre, &n, nGetNodeSizeOnDisk());
  __Set64(36, oLibre);
  // The header goes behind the empty nodes, using n as the call left it. With o at 8192, n at 2
  // and nodes of 1024 bytes, it lands at 10240.
  m_oEntete = o + static_cast<i64>(n) * nGetNodeSizeOnDisk();
  m_bEnteteModifie = true;
  __xWriteHeader();
  return m_oEntete;
}

// Gives up a rebuild: drops the builder and the pending statistic and writes no header. A null
// builder is accepted.
void CBTree::ReindexStop(CReindexInfo** ppBuilder) {
  delete *ppBuilder;
  *ppBuilder = nullptr;
  m_pStatReindex.reset();
}

// ---- Check.

void CBTree::xCheckLinks(CDataAccess* pclAccess) {
  __xReadHeader(pclAccess);
  // The free list, bounded by the nodes the file can hold: a loop is damage.
  const i64 nLimite = m_pclNdx->xoGetSizeFast() / nGetNodeSizeOnDisk() + 1;
  i64 nVus = 0;
  // Free nodes are chained through their left link, and each must hold no key.
  for (i64 o = oGetFirstFree(); o != -1;) {
    if (++nVus > nLimite) __xThrow(2, kREBUILD_ERR_ENDOMMAGE);
    CNode* pcl = nullptr;
    try {
      pcl = __xGetNode(pclAccess, o);
    } catch (const CXError&) {
      __xThrow(2, kREBUILD_ERR_ENDOMMAGE);
    }
    // Both the key count and the next offset are read before the node is handed back, and the
    // throw waits until after, so no node stays held.
    const bool bVide = pcl->nGetKeyCount() == 0;
    o = pcl->oGetLeft();
    __xSetNode(pcl);
    if (!bVide) __xThrow(2, kREBUILD_ERR_ENDOMMAGE);
  }
  // The leftmost path, then a scan to the right along the leaves that moves
  // each level above when its node's last child is passed.
  const u32 nProfondeur = nGetDepth();
  _stPATH stChemin;
  std::vector<int> tabIndices(nProfondeur, 0);
  // Hands the path back when a check throws. It also runs after the explicit release at the end,
  // so __ReleasePath has to accept a path already released.
  struct CCheminLibere {
    CBTree* p;
    _stPATH* pst;
    ~CCheminLibere() { p->__ReleasePath(pst); }
  } clLibere{this, &stChemin};
  stChemin.tabNoeuds[0] = __xGetNode(pclAccess, oGetRoot());
  stChemin.nNombre = 1;
  for (u32 l = 1; l < nProfondeur; ++l) {
    CNode* pclParent = stChemin.tabNoeuds[l - 1];
    if (pclParent->nGetKeyCount() == 0) __xThrow(1, kREBUILD_ERR_ENDOMMAGE);
    stChemin.tabNoeuds[l] = __xGetNode(pclAccess, pclParent->__oGetKeyOffset(0));
    // Raised only once the node is held, so a failed read leaves the count at the nodes to
    // release.
    stChemin.nNombre = l + 1;
  }
  const i64 nLimiteNoeuds = nLimite * 2;
  for (i64 nPas = 0;; ++nPas) {
    if (nPas > nLimiteNoeuds) __xThrow(5, kREBUILD_ERR_ENDOMMAGE);
    const u32 f = nProfondeur - 1;
    CNode* pclAncien = stChemin.tabNoeuds[f];
    if (pclAncien->oGetRight() == -1) break;
    CNode* pclNouveau = __xGetNode(pclAccess, pclAncien->oGetRight());
    if (pclNouveau->oGetLeft() != pclAncien->oGetOffset()) {
      // Not in the path yet, so clLibere would not hand it back.
      __xSetNode(pclNouveau);
      __xThrow(5, kREBUILD_ERR_ENDOMMAGE);
    }
    i64 oAncienEnfant = pclAncien->oGetOffset();
    i64 oNouvelEnfant = pclNouveau->oGetOffset();
    stChemin.tabNoeuds[f] = pclNouveau;
    __xSetNode(pclAncien);
    // Climbs while the child just passed was its parent's last. With P over A and B, and its right
    // neighbour Q over C: A to B moves P's index to 1, finds B there and stops; B to C replaces P
    // by Q, expects C as Q's first child, then climbs with P and Q as the old and new child.
    for (int l = static_cast<int>(f) - 1; l >= 0; --l) {
      CNode* pcl = stChemin.tabNoeuds[l];
      const int nDernier = static_cast<int>(pcl->nGetKeyCount()) - 1;
      ++tabIndices[static_cast<size_t>(l)];
      if (nDernier < 0) __xThrow(1, kREBUILD_ERR_ENDOMMAGE);
      if (pcl->__oGetKeyOffset(nDernier) != oAncienEnfant) {
        const int i = tabIndices[static_cast<size_t>(l)];
        if (i > nDernier || pcl->__oGetKeyOffset(i) != oNouvelEnfant) __xThrow(4, kREBUILD_ERR_ENDOMMAGE);
        break;
      }
      // The level below goes on to the right, so this one must too.
      if (pcl->oGetRight() == -1) __xThrow(5, kREBUILD_ERR_ENDOMMAGE);
      CNode* pclDroite = __xGetNode(pclAccess, pcl->oGetRight());
      if (pclDroite->oGetLeft() != pcl->oGetOffset()) {
        __xSetNode(pclDroite);
        __xThrow(5, kREBUILD_ERR_ENDOMMAGE);
      }
      tabIndices[static_cast<size_t>(l)] = 0;
      oAncienEnfant = pcl->oGetOffset();
      // The path takes the new node before the old one is handed back; from here a throw releases
      // the new node through the path.
      stChemin.tabNoeuds[l] = pclDroite;
      __xSetNode(pcl);
      if (pclDroite->nGetKeyCount() == 0 || pclDroite->__oGetKeyOffset(0) != oNouvelEnfant)
        __xThrow(3, kREBUILD_ERR_ENDOMMAGE);
      oNouvelEnfant = pclDroite->oGetOffset();
    }
  }
  // Once the last leaf is reached, the levels above must be at their right end too.
  for (u32 l = 0; l < nProfondeur; ++l)
    if (stChemin.tabNoeuds[l]->oGetRight() != -1) __xThrow(1, kREBUILD_ERR_ENDOMMAGE);
  // Frees the path's nodes before the second walk, which takes its own.
  __ReleasePath(&stChemin);
  __xCheckKeys(pclAccess, nLimite);
}

namespace {

// A node the check reads, handed back on every road out.
struct STNoeudLu {
  // The holder owns one hold on the node; copying it would hand the node back twice.
  CBTree* pclArbre;
  CNode* pcl;
  ~STNoeudLu() { pclArbre->__xSetNode(pcl); }
  CNode* operator->() const { return pcl; }
};

}  // namespace

void CBTree::__xCheckKeys(CDataAccess* pclAccess, i64 nLimit) {
  // Level by level from the root, along the right links: the node's kind
  // is its level's (a leaf at the bottom only), it holds keys, its full
  // keys rise strictly, from one node to the next too, and an inner entry
  // equals its child's last full key (under the tree's comparison, as the
  // searches see them). Keys out of order, or a separator that is
  // not its child's greatest key, would have searches miss keys: 71502,
  // site 13.
  const u32 nProfondeur = nGetDepth();
  // The complete length, not m_nLongueurCle: the order test is strict, and on the bare key two
  // entries with the same key would pass for damage.
  const u32 nL = m_nLongueurComplete;
  std::vector<u8> tabPrecedente;
  i64 oDebut = oGetRoot();
  for (u32 l = 0; l < nProfondeur; ++l) {
    const bool bFeuilles = l + 1 == nProfondeur;
    i64 oPremierEnfant = -1;
    tabPrecedente.clear();
    i64 nPas = 0;
    for (i64 o = oDebut; o != -1;) {
      if (++nPas > nLimit) __xThrow(5, kREBUILD_ERR_ENDOMMAGE);
      const STNoeudLu cl{this, __xGetNode(pclAccess, o)};
      const int n = static_cast<int>(cl->nGetKeyCount());
      if (cl->bIsLeaf() != bFeuilles || n == 0) __xThrow(1, kREBUILD_ERR_ENDOMMAGE);
      for (int i = 0; i < n; ++i) {
        const u8* p = cl->pGetEntry(i);
        // The entry before, in this node or at the end of the left neighbour; null only for the
        // first key of a level, which has nothing to be compared with.
        const u8* pAvant = i > 0 ? cl->pGetEntry(i - 1) : tabPrecedente.empty() ? nullptr : tabPrecedente.data();
        if (pAvant != nullptr && m_stComparaison.pfCompare(&m_stComparaison, pAvant, p, nL) >= 0)
          __xThrow(13, kREBUILD_ERR_ENDOMMAGE);
        if (bFeuilles) continue;
        const i64 oEnfant = cl->__oGetKeyOffset(i);
        if (oPremierEnfant == -1) oPremierEnfant = oEnfant;
        const STNoeudLu clEnfant{this, __xGetNode(pclAccess, oEnfant)};
        const int nEnfant = static_cast<int>(clEnfant->nGetKeyCount());
        if (nEnfant == 0 || m_stComparaison.pfCompare(&m_stComparaison, clEnfant->pGetEntry(nEnfant - 1), p, nL) != 0)
          __xThrow(13, kREBUILD_ERR_ENDOMMAGE);
      }
      // A copy, because cl hands its node back at the end of this turn while the next node still
      // needs the key.
      tabPrecedente.assign(cl->pGetEntry(n - 1), cl->pGetEntry(n - 1) + nL);
      o = cl->oGetRight();
    }
    // The leftmost child found on this level starts the next one.
    oDebut = oPremierEnfant;
  }
}

// ---- Report.

void CBTree::__xGetSubTreeInfo(CDataAccess* pclAccess, i64 oNode, u32 nLevel, _stNODESINFO* pNodes,
                               _stNODESINFO* pLeaves, i64* pnLeft) {
  // No node below the tree's depth, none visited twice but through a loop.
  if (nLevel >= nGetDepth() || --*pnLeft < 0) __xThrow(1, kREBUILD_ERR_ENDOMMAGE);
  // Stays held while its children are visited, so the recursion holds one node per level.
  CNode* pcl = __xGetNode(pclAccess, oNode);
  try {
    const u8 e = pcl->eGetType();
    _stNODESINFO* p = (e == 1 || e == 2) ? pNodes : (e == 4 || e == 7) ? pLeaves : nullptr;
    const u32 n = pcl->nGetKeyCount();
    if (p != nullptr) {
      // The first node sets both bounds; starting from zero would leave the minimum at 0.
      if (p->nNoeuds == 0) {
        p->nMin = p->nMax = n;
      } else {
        if (n < p->nMin) p->nMin = n;
        if (n > p->nMax) p->nMax = n;
      }
      ++p->nNoeuds;
      p->nTotal += n;
    }
    if (!pcl->bIsLeaf())
      for (u32 i = 0; i < n; ++i)
        __xGetSubTreeInfo(pclAccess, pcl->__oGetKeyOffset(static_cast<int>(i)), nLevel + 1, pNodes, pLeaves, pnLeft);
  } catch (...) {
    __xSetNode(pcl);
    throw;
  }
  __xSetNode(pcl);
}

void CBTree::xPrintInfo(CDataAccess* pclAccess, CXFile* pclFile) {
  __xReadHeader(pclAccess);
  pclFile->xWriteString(L"  Hauteur de l'arbre : %d\r\n", static_cast<int>(nGetDepth()));
  pclFile->xWriteString(
      L"   Nombre de cl\u00e9s dans chaque noeud pour chaque niveau (la cl\u00e9 virtuelle est compt\u00e9e)\r\n");
  i64 oDebut = oGetRoot();
  for (u32 l = 0; l < nGetDepth(); ++l) {
    pclFile->xWriteString(L"      Niveau %d : ", static_cast<int>(l));
    i64 oPremierEnfant = -1;
    i64 nPas = 0;
    const i64 nLimite = m_pclNdx->xoGetSizeFast() / nGetNodeSizeOnDisk() + 1;
    for (i64 o = oDebut; o != -1;) {
      if (++nPas > nLimite) __xThrow(5, kREBUILD_ERR_ENDOMMAGE);
      CNode* pcl = __xGetNode(pclAccess, o);
      pclFile->xWriteString(L"%d ", static_cast<int>(pcl->nGetKeyCount()));
      // Noted from the first inner node that has keys, to start the next line of the report.
      if (oPremierEnfant == -1 && !pcl->bIsLeaf() && pcl->nGetKeyCount() != 0) oPremierEnfant = pcl->__oGetKeyOffset(0);
      o = pcl->oGetRight();
      __xSetNode(pcl);
    }
    pclFile->xWriteString(L"\r\n");
    oDebut = oPremierEnfant;
  }
  _stNODESINFO stNoeuds;
  _stNODESINFO stFeuilles;
  i64 nReste = __xnNodesInFile();
  __xGetSubTreeInfo(pclAccess, oGetRoot(), 0, &stNoeuds, &stFeuilles, &nReste);
  const u32 nMax = nGetMaxKeys();
  auto fEcrit = [&](const _stNODESINFO& st) {
    pclFile->xWriteString(L"    - Nombre de noeuds                      : %u\r\n", st.nNoeuds);
    pclFile->xWriteString(L"    - Nombre maximum de cl\u00e9s par noeud      : %u\r\n", nMax);
    pclFile->xWriteString(L"    - Nombre total de cl\u00e9s                  : %lld\r\n", static_cast<long long>(st.nTotal));
    pclFile->xWriteString(L"    - Nombre min effectif de cl\u00e9s par noeud : %u\r\n", st.nMin);
    pclFile->xWriteString(L"    - Nombre max effectif de cl\u00e9s par noeud : %u\r\n", st.nMax);
    // Average keys per node as a share of the maximum, cut to a whole number when printed: 150
    // keys in 3 nodes with a maximum of 80 give 62.5, shown as 62. The zero case arises when the
    // root is itself a leaf and there are no inner nodes.
    const double d = st.nNoeuds == 0 ? 0.0 : static_cast<double>(st.nTotal) / st.nNoeuds * 100.0 / nMax;
    pclFile->xWriteString(L"    - Remplissage des noeuds                : %u%%\r\n", static_cast<unsigned>(d));
  };
  pclFile->xWriteString(L"   Statistiques sur les noeuds\r\n");
  fEcrit(stNoeuds);
  pclFile->xWriteString(L"   Statistiques sur les feuilles (il y a toujours au moins une cl\u00e9 suppl\u00e9mentaire)\r\n");
  fEcrit(stFeuilles);
}

}  // namespace vj
