/*
 * Builds the tree in one pass from sorted keys, holding per level a node being filled and a closed
 * one waiting for its right neighbour. xInsert feeds the leaf level; closing a node puts its last
 * key in the level above, which may close a node there in turn. Offsets are handed out when nodes
 * are created, while finished nodes pass through a run buffer that is written when the next one
 * does not follow on. xoFlush must come last, as it frees the nodes.
 */
#include "db/files/CReindexInfo.h"

#include "db/files/CFileNdx.h"

namespace vj {

namespace {

constexpr unsigned int kREINDEX_ERR_PLEIN = 70203;

}  // namespace

std::atomic<u32> CReindexInfo::mg_nMaxRunSize{CReindexInfo::kSUITE_MAX_DEFAUT};

// The first leaf exists from the start, so a build without keys still yields a one-level tree
// whose root is at oFirst.
CReindexInfo::CReindexInfo(CBTree* pclTree, i64 oFirst, u32 nFillRate)
    : m_pclArbre(pclTree), m_oSuivant(oFirst), m_nRemplissage(nFillRate) {
  m_tabCourants[0] = __xpclNouveau();
}

// Frees what an unfinished build leaves; xoFlush sets the entries it deletes to null.
CReindexInfo::~CReindexInfo() {
  for (u32 i = 0; i < CBTree::kPROFONDEUR_MAX; ++i) {
    delete m_tabCourants[i];
    delete m_tabEnAttente[i];
  }
}

CNode* CReindexInfo::__xpclNouveau() {
  auto* pcl = static_cast<CNode*>(m_pclArbre->xpclCreateNewBlock(nullptr));
  pcl->SetOffset(m_oSuivant);
  pcl->SetOffsetLeft(-1);
  pcl->SetOffsetRight(-1);
  m_oSuivant += pcl->nGetSizeOnDisk();
  return pcl;
}

void CReindexInfo::xInsert(const u8* pFullKey, i64 oOffset) { xInsert(pFullKey, oOffset, 0.0); }

void CReindexInfo::xInsert(const u8* pFullKey, i64 oOffset, double dInfo) {
  CNode* pcl = m_tabCourants[0];
  // Tested before the insertion: with 50 keys at most and a rate of 90, the leaf takes its 45th
  // key at 88% and is closed when the 46th arrives. The rate must be at least 1, since a closed
  // node needs a last key.
  if (pcl->nGetKeyCount() * 100 / pcl->nGetMaxKeys() >= m_nRemplissage) _xReplaceNode(0);
  m_tabCourants[0]->InsertLast(m_pclArbre->pGetComparison(), pFullKey, oOffset, dInfo);
}

void CReindexInfo::_xWriteNode(u32 nNiveau, CNode* pclNode) {
  // A level above exists as soon as one node here has been closed, so its absence marks the root.
  const bool bDessus = nNiveau + 1 < CBTree::kPROFONDEUR_MAX && m_tabCourants[nNiveau + 1] != nullptr;
  if (nNiveau == 0)
    pclNode->SetType(bDessus ? CNode::NODE_FEUILLE : CNode::NODE_RACINE_FEUILLE);
  else
    pclNode->SetType(bDessus ? CNode::NODE_INTERNE : CNode::NODE_RACINE);
  const u32 nTaille = pclNode->nGetSizeOnDisk();
  const std::size_t nSuite = m_tabSuite.size();
  // A run must stay contiguous: one starting at 4096 with 2048 bytes gathered accepts just the
  // node at 6144.
  if (nSuite != 0 && (pclNode->oGetOffset() != m_oSuite + static_cast<i64>(nSuite) ||
                      nSuite + nTaille > mg_nMaxRunSize.load()))
    __xWriteRun();
  if (nTaille <= mg_nMaxRunSize.load()) {
    if (m_tabSuite.empty()) m_oSuite = pclNode->oGetOffset();
    m_tabSuite.resize(m_tabSuite.size() + nTaille);
    if (pclNode->bPutImage(m_tabSuite.data() + m_tabSuite.size() - nTaille)) return;
    // Takes back the room reserved for a node that gave no image; it is written alone below.
    m_tabSuite.resize(m_tabSuite.size() - nTaille);
  }
  // A node of its own: what is gathered goes first, keeping the order.
  __xWriteRun();
  pclNode->xWrite();
}

void CReindexInfo::__xWriteRun() {
  if (m_tabSuite.empty()) return;
  unsigned int nEcrit = 0;
  m_pclArbre->pclGetFile()->xWrite(m_oSuite, m_tabSuite.data(), static_cast<u32>(m_tabSuite.size()), &nEcrit);
  m_tabSuite.clear();
  m_oSuite = -1;
}

void CReindexInfo::__xWritePending(u32 nNiveau) {
  CNode* pclCourant = m_tabCourants[nNiveau];
  CNode* pclAttente = m_tabEnAttente[nNiveau];
  if (pclAttente == nullptr) return;
  pclAttente->SetOffsetRight(pclCourant->oGetOffset());
  pclCourant->SetOffsetLeft(pclAttente->oGetOffset());
  _xWriteNode(nNiveau, pclAttente);
  delete pclAttente;
  m_tabEnAttente[nNiveau] = nullptr;
}

// The order matters: the waiting node needs the current one's offset, and the current one must be
// referenced above before it starts waiting itself.
void CReindexInfo::_xReplaceNode(u32 nNiveau) {
  CNode* pclCourant = m_tabCourants[nNiveau];
  __xWritePending(nNiveau);
  _xReferenceNode(nNiveau, false);
  m_tabEnAttente[nNiveau] = pclCourant;
  // Cleared before the allocation, which may throw; otherwise the destructor would delete the node
  // twice.
  m_tabCourants[nNiveau] = nullptr;
  m_tabCourants[nNiveau] = __xpclNouveau();
}

void CReindexInfo::_xReferenceNode(u32 nNiveau, bool bFlush) {
  if (nNiveau + 1 >= CBTree::kPROFONDEUR_MAX)
    m_pclArbre->pclGetFile()->xThrowIndexError(CBTree::kSOURCE, 6, kREINDEX_ERR_PLEIN);
  CNode* pclCourant = m_tabCourants[nNiveau];
  if (m_tabCourants[nNiveau + 1] == nullptr) {
    // While flushing, a node without a level above is the root and needs no reference.
    if (bFlush) return;
    m_tabCourants[nNiveau + 1] = __xpclNouveau();
  }
  CNode* pclDessus = m_tabCourants[nNiveau + 1];
  if (pclDessus->nGetKeyCount() >= pclDessus->nGetMaxKeys()) _xReplaceNode(nNiveau + 1);
  // Read again from the table, because _xReplaceNode may just have put a new node there.
  m_tabCourants[nNiveau + 1]->InsertLast(m_pclArbre->pGetComparison(),
                                         pclCourant->pGetEntry(static_cast<int>(pclCourant->nGetKeyCount()) - 1),
                                         pclCourant->oGetOffset());
}

void CReindexInfo::_xFlushNode(u32 nNiveau) {
  CNode* pclCourant = m_tabCourants[nNiveau];
  _xReferenceNode(nNiveau, true);
  __xWritePending(nNiveau);
  _xWriteNode(nNiveau, pclCourant);
}

i64 CReindexInfo::xoFlush(i64* poRoot, u32* pnLevels) {
  u32 nNiveau = 0;
  // Tested afresh at each level, since flushing one can fill its parent and add a level on top.
  while (nNiveau + 1 < CBTree::kPROFONDEUR_MAX && m_tabCourants[nNiveau + 1] != nullptr) {
    _xFlushNode(nNiveau);
    delete m_tabCourants[nNiveau];
    m_tabCourants[nNiveau] = nullptr;
    ++nNiveau;
  }
  CNode* pclRacine = m_tabCourants[nNiveau];
  _xFlushNode(nNiveau);
  __xWriteRun();
  *poRoot = pclRacine->oGetOffset();
  *pnLevels = nNiveau + 1;
  delete pclRacine;
  m_tabCourants[nNiveau] = nullptr;
  return m_oSuivant;
}

}  // namespace vj
