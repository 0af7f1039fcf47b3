// The statistics block of a tree and its approximate positions.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "db/files/CBTree.h"
#include "db/files/CFileNdx.h"
#include "db/items/CItem.h"
#include "db/items/CLastItemKeyBTree.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

constexpr unsigned int kSTAT_ERR_ENDOMMAGE = 71502;
// The time-only read asks for at most this many bytes; version and time end at byte 10, inside it.
constexpr u32 kSTAT_TAILLE_TEMPS = 52;

// Copies byte by byte because the fields are not aligned (offsets 2, 6, 10). A field that would
// run past the end reads as zero, so a short block gives zeros instead of a read out of bounds.
template <typename T>
T StatLit(const std::vector<u8>& tab, u32 nOff) {
  T v{};
  if (nOff + sizeof(T) <= tab.size()) std::memcpy(&v, tab.data() + nOff, sizeof(T));
  return v;
}
// Counterpart of StatLit: a write that does not fit whole is dropped without a sign, so the block
// must have its size before any setter is called.
template <typename T>
void StatEcrit(std::vector<u8>& tab, u32 nOff, T v) {
  if (nOff + sizeof(T) <= tab.size()) std::memcpy(tab.data() + nOff, &v, sizeof(T));
}

}  // namespace

// ---- The block.

u32 stSTATISTIC::dwGetVersion() const { return StatLit<u32>(tabOctets, 2); }
// The fields are packed without padding: checksum at 0 on two bytes, version at 2, time at 6, the
// two 8-byte counts at 10 and 18, the sample count at 26. A getter and its setter must share the
// offset, and so must the blocks already in files.
u32 stSTATISTIC::dwGetTime() const { return StatLit<u32>(tabOctets, 6); }
i64 stSTATISTIC::llGetKeys() const { return StatLit<i64>(tabOctets, 10); }
i64 stSTATISTIC::llGetRepeated() const { return StatLit<i64>(tabOctets, 18); }
u16 stSTATISTIC::nGetSamples() const { return StatLit<u16>(tabOctets, 26); }
void stSTATISTIC::SetVersion(u32 n) { StatEcrit(tabOctets, 2, n); }
void stSTATISTIC::SetTime(u32 n) { StatEcrit(tabOctets, 6, n); }
void stSTATISTIC::SetKeys(i64 n) { StatEcrit(tabOctets, 10, n); }
void stSTATISTIC::SetRepeated(i64 n) { StatEcrit(tabOctets, 18, n); }
void stSTATISTIC::SetSamples(u16 n) { StatEcrit(tabOctets, 26, n); }
// The size follows from the sample count in the bytes and from nLongueurCle, which is not in them:
// whoever makes a block must set the key length first. It can be smaller than tabOctets, whose
// tail is padding.
u32 stSTATISTIC::nGetSize() const { return CBTree::__nCalculateStatSize(nGetSamples(), nLongueurCle); }

// Sums the used part as 32-bit words, wrapping, then the last odd bytes one by one, and folds the
// high half into the low: 0x12345 gives 0x12345 + 1 = 0x12346, kept as 0x2346. Padding after
// nGetSize() does not count.
u16 stSTATISTIC::wCalculateChecksum() const {
  const u32 n = nGetSize();
  u32 s = 0;
  // Starts after the checksum's own two bytes; otherwise storing the result would change it.
  u32 i = 2;
  for (; i + 4 <= n && i + 4 <= tabOctets.size(); i += 4) s += StatLit<u32>(tabOctets, i);
  for (; i < n && i < tabOctets.size(); ++i) s += tabOctets[i];
  return static_cast<u16>((s + s / 65536) % 65536);
}

bool stSTATISTIC::bValid() const {
  // Sizes come first: the later tests read fields and samples that a shorter block does not hold.
  if (tabOctets.size() < kTAILLE_FIXE || nGetSize() > tabOctets.size()) return false;
  // Counts no scan can give are damage, whatever the checksum says.
  if (llGetKeys() < 0 || llGetRepeated() < 0 || llGetRepeated() > llGetKeys()) return false;
  return StatLit<u16>(tabOctets, 0) == wCalculateChecksum();
}

// ---- Sizes.

u32 CBTree::__nCalculateStatNbStep(u32 nBytes, u32 nKeyLength) {
  // One slot is held back because a block of n samples stores n + 1 keys, the last one closing the
  // final interval. With 10-byte keys, 1144 bytes give 1100 / 10 - 1 = 109 samples, and 64 bytes
  // is the least that gives one.
  if (nKeyLength == 0 || nBytes < 2 * nKeyLength + 44) return 0;
  return (nBytes - 44) / nKeyLength - 1;
}

// Proposes fewer samples as keys get longer: 10000 records with 50-byte keys give 10000 / 50 * 10
// = 2000. The result stays between 100 and 65535, the largest count the 16-bit field can hold.
u32 CBTree::xnGetBestStatisticSize(u64 nRecords, u32 nKeyLength) {
  u64 n = nRecords;
  if (nKeyLength > 10) n = nRecords / nKeyLength * 10;
  if (n < 100) n = 100;
  if (n > 65535) n = 65535;
  return static_cast<u32>(n);
}

// Level 1 is the root. A value not listed falls back to it, the coarsest and cheapest level;
// callers then cap the level at the tree's depth.
int CBTree::__nConvertPrecisionToLevel(int ePrecision) {
  switch (ePrecision) {
    case HPRECISION_NIVEAU2:
      return 2;
    case HPRECISION_NIVEAU3:
      return 3;
    case HPRECISION_NIVEAU4:
      return 4;
    default:
      return 1;
  }
}

void CBTree::DeleteStatistic(stSTATISTIC** ppBlock) {
  delete *ppBlock;
  *ppBlock = nullptr;
}

// ---- Scan.

stSTATISTIC* CBTree::xCalculateStatistic(CDataAccess* pclAccess, u32 nSamples) {
  // Depth, root and statistics room used below come from the header, so it is read before them.
  __xReadHeader(pclAccess);
  if (nSamples == 0) nSamples = 1;
  if (nSamples > 65535) nSamples = 65535;
  auto p = std::make_unique<stSTATISTIC>();
  p->nLongueurCle = m_nLongueurCle;
  const u32 nBesoin = __nCalculateStatSize(nSamples, m_nLongueurCle);
  // Takes the larger of the room already in the file and the need, filled with zeros, so every
  // sample slot exists before the scan copies into it.
  p->tabOctets.assign(nGetStatisticsRoom() > nBesoin ? nGetStatisticsRoom() : nBesoin, 0);
  p->SetSamples(static_cast<u16>(nSamples));
  // The leftmost leaf.
  CNode* pcl = __xGetNode(pclAccess, oGetRoot());
  try {
    for (u32 nNiveau = 1; nNiveau < nGetDepth(); ++nNiveau) {
      // A leaf or an empty node above the last level contradicts the depth in the header, and
      // there would be no child to follow.
      if (pcl->bIsLeaf() || pcl->nGetKeyCount() == 0) __xThrow(10, kSTAT_ERR_ENDOMMAGE);
      __xChangeNode(pclAccess, &pcl, pcl->__oGetKeyOffset(0));
    }
    // Kept for the second pass: the sampling step depends on the total, which is known only once
    // the whole leaf level has been walked.
    const i64 oPremiere = pcl->oGetOffset();
    // Count the leaf level.
    u64 nTotal = 0;
    // A level holds no more nodes than the file: more steps go round a loop.
    i64 nLimite = __xnNodesInFile();
    i64 nPas = 0;
    for (;;) {
      nTotal += pcl->nGetKeyCount();
      const i64 oDroite = pcl->oGetRight();
      if (oDroite == -1) break;
      // The file may have grown meanwhile: its size asked again first.
      if ((++nPas > nLimite && nPas > (nLimite = __xnNodesInFile())) || oDroite == pcl->oGetOffset())
        __xThrow(10, kSTAT_ERR_ENDOMMAGE);
      __xChangeNode(pclAccess, &pcl, oDroite);
    }
    // The last entry of the rightmost leaf is the greatest key, which stands for no record. Leaves
    // of 5 and 4 entries give 9 - 1 = 8 keys.
    const i64 nCles = nTotal == 0 ? 0 : static_cast<i64>(nTotal - 1);
    p->SetKeys(nCles);
    p->SetRepeated(0);
    // With no key there is nothing to sample, and the copy of the last key after the scan would
    // have no source. The node is given back before leaving.
    if (nCles == 0) {
      __xSetNode(pcl);
      return p.release();
    }
    // Rounded up so that the samples taken never exceed those asked: 1000 keys for 300 samples
    // give a step of 4, hence ranks 0, 4 up to 996 and 250 samples.
    const u64 s = (static_cast<u64>(nCles) + nSamples - 1) / nSamples;
    __xChangeNode(pclAccess, &pcl, oPremiere);
    u32 nPris = 0;
    i64 nRepetees = 0;
    u64 nRang = 0;
    std::vector<u8> tabPrecedente;
    for (;;) {
      for (u32 i = 0; i < pcl->nGetKeyCount(); ++i) {
        if (pcl->oGetRight() == -1 && i + 1 == pcl->nGetKeyCount()) break;  // the greatest key
        const u8* pCle = pcl->pGetEntry(static_cast<int>(i));
        // Keys come in order, so equal ones are neighbours, even across two leaves. A value
        // present three times adds two.
        if (!tabPrecedente.empty() &&
            m_stComparaison.pfCompare(&m_stComparaison, pCle, tabPrecedente.data(), m_nLongueurCle) == 0)
          ++nRepetees;
        // The nPris test keeps the copy inside the block even if the leaves hold more keys than
        // the first pass counted, and leaves the slot after the samples free for the last key.
        if (nRang % s == 0 && nPris < nSamples) std::memcpy(p->pGetSample(nPris++), pCle, m_nLongueurCle);
        // A copy, not the pointer: pCle points into the node, which is changed at the end of the
        // leaf. After the loop it holds the last real key.
        tabPrecedente.assign(pCle, pCle + m_nLongueurCle);
        ++nRang;
      }
      const i64 oDroite = pcl->oGetRight();
      if (oDroite == -1) break;
      __xChangeNode(pclAccess, &pcl, oDroite);
    }
    __xSetNode(pcl);
    // Cleared so that the handler below does not drop a node already given back.
    pcl = nullptr;
    // Slot nPris, just past the samples, gets the greatest real key, so the searches can treat
    // indexes 0 to n as n intervals with both ends known.
    std::memcpy(p->pGetSample(nPris), tabPrecedente.data(), m_nLongueurCle);
    // Replaces the requested count by the one taken (250 for 300 in the case above); the block's
    // size and the estimates follow this one.
    p->SetSamples(static_cast<u16>(nPris));
    p->SetRepeated(nRepetees);
  } catch (...) {
    if (pcl != nullptr) __xForgetNode(pcl);
    throw;
  }
  return p.release();
}

// ---- Write and read.

void CBTree::xWriteStatistic(CDataAccess* pclAccess, stSTATISTIC** ppBlock, u32 nSamples, u32 nDataVersion) {
  __xReadHeader(pclAccess);
  // Ownership passes here, before anything can throw: the caller's pointer is emptied, and the
  // block ends up either as the cached one or freed.
  std::unique_ptr<stSTATISTIC> p(*ppBlock);
  *ppBlock = nullptr;
  try {
    if (__nCalculateStatNbStep(nGetStatisticsRoom(), m_nLongueurCle) < nSamples) {
      // Too small a room: offset -1 drops the present area, and the new, larger one is placed at
      // the end of the file below.
      SetStatistics(-1, __nCalculateStatSize(nSamples, m_nLongueurCle));
    }
    const u32 nAire = nGetStatisticsRoom();
    // The block is brought to exactly the area's size, since that many bytes are written from it.
    if (p->tabOctets.size() < nAire) p->tabOctets.resize(nAire, 0);
    if (p->tabOctets.size() > nAire) p->tabOctets.resize(nAire);
    p->SetVersion(nDataVersion);
    p->SetTime(static_cast<u32>(std::time(nullptr)));
    // Comes after version and time, which the sum covers; set earlier, the block would be refused
    // when read.
    StatEcrit(p->tabOctets, 0, p->wCalculateChecksum());
    i64 o = oGetStatistics();
    if (o == -1) {
      o = m_pclNdx->xoGetSizeFast();
      SetStatistics(o, nAire);
    }
    m_pclNdx->xBeforeChange();
    m_bEcritDansOperation = true;
    m_pclBuffer->SetSize(0);
    m_pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    // __xReadStat prepares the buffer with the same calls; the two must stay alike for the bytes
    // to read back as written.
    m_pclBuffer->DefineFirstCodedByte(0);
    m_pclBuffer->Set(p->tabOctets.data(), nAire);
    unsigned int nEcrit = 0;
    m_pclBuffer->xToFile(m_pclNdx, o, &nEcrit);
    // The block just written becomes the cached one, so later estimates use it without reading the
    // file.
    m_pStatLue = std::move(p);
  } catch (...) {
    // The file's area may be partly written: with the cache emptied, the next estimate reads and
    // checks the block again.
    m_pStatLue.reset();
    // The header may point to a new area already: it is the file's next
    // version as well.
    m_pclNdx->SetChanged();
    __xWriteHeader();
    throw;
  }
  // The block and the header written: the change writes the next version.
  m_pclNdx->SetChanged();
  __xWriteHeader();
}

// Returns a block the caller owns, or null when the header points to none. With bTimeOnly, only
// the first bytes are kept, so its counts and samples must not be used beyond them.
stSTATISTIC* CBTree::__xReadStat(CDataAccess* /*pclAccess*/, bool bTimeOnly) {
  const i64 o = oGetStatistics();
  if (o == -1) return nullptr;
  const u32 nAire = nGetStatisticsRoom();
  // The size comes from the file and is checked before it drives an allocation; 0x4000000 is 64
  // MiB.
  if (nAire < stSTATISTIC::kTAILLE_FIXE || nAire > 0x4000000) __xThrow(10, kSTAT_ERR_ENDOMMAGE);
  auto p = std::make_unique<stSTATISTIC>();
  p->nLongueurCle = m_nLongueurCle;
  m_pclBuffer->SetSize(0);
  m_pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  m_pclBuffer->DefineFirstCodedByte(0);
  unsigned int nLu = 0;
  m_pclBuffer->xSetAllFromFile(m_pclNdx, nAire, o, &nLu);
  const u32 nVoulu = bTimeOnly ? (nAire < kSTAT_TAILLE_TEMPS ? nAire : kSTAT_TAILLE_TEMPS) : nAire;
  if (nLu < nVoulu) __xThrow(10, kSTAT_ERR_ENDOMMAGE);
  p->tabOctets.assign(nVoulu, 0);
  m_pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  if (!m_pclBuffer->Get(p->tabOctets.data(), nVoulu)) __xThrow(10, kSTAT_ERR_ENDOMMAGE);
  // The checksum needs every used byte, so a time-only block cannot be tested here.
  if (!bTimeOnly && !p->bValid()) __xThrow(10, kSTAT_ERR_ENDOMMAGE);
  return p.release();
}

// ---- Estimates.

u32 CBTree::__nFindStatPos(const stSTATISTIC* p, const u8* pBound, u32 nLength) const {
  const u32 n = p->nGetSamples();
  if (nLength > m_nLongueurCle) nLength = m_nLongueurCle;
  u32 lo = 0;
  u32 hi = n + 1;
  while (lo < hi) {
    const u32 mid = (lo + hi) / 2;
    const int r = m_stComparaison.pfCompare(&m_stComparaison, p->pGetSample(mid), pBound, nLength);
    if (r == 0) return mid;
    if (r < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo > n ? lo - 1 : lo;
}

u32 CBTree::__nGetStatPosMin(const stSTATISTIC* p, const u8* pBound, u32 nLength) const {
  if (pBound == nullptr || nLength == 0) return 0;
  const u32 nL = nLength > m_nLongueurCle ? m_nLongueurCle : nLength;
  // Steps back over equal and greater samples to one strictly below the bound, so repeated keys
  // equal to it stay counted. For 35 above, it goes from index 3 to index 2. Index 0 needs no
  // test, being the fallback.
  for (u32 i = __nFindStatPos(p, pBound, nLength); i >= 1; --i)
    if (m_stComparaison.pfCompare(&m_stComparaison, p->pGetSample(i), pBound, nL) < 0) return i;
  return 0;
}

u32 CBTree::__nGetStatPosMax(const stSTATISTIC* p, const u8* pBound, u32 nLength) const {
  const u32 n = p->nGetSamples();
  // A null bound means no upper limit, whereas a length of zero is a real bound, the empty text:
  // the latter stops at the first sample that is not empty.
  if (pBound == nullptr) return n;
  if (nLength == 0) {
    u32 i = 0;
    const u16 nType = m_pclItem != nullptr ? m_pclItem->m_nType : 0;
    for (; i <= n; ++i) {
      const u8* q = p->pGetSample(i);
      const bool bVide = nType == CItem::TYPE_TEXTE ? q[0] == 0 : nType == CItem::TYPE_UNICODE ? (q[0] | q[1]) == 0 : false;
      if (!bVide) break;
    }
    return i > n ? n : i;
  }
  const u32 nL = nLength > m_nLongueurCle ? m_nLongueurCle : nLength;
  // Moves past samples equal to the bound so that they are included: with the samples above, a
  // bound of 40 is found at 3 and gives 4.
  u32 i = __nFindStatPos(p, pBound, nLength);
  while (i < n && m_stComparaison.pfCompare(&m_stComparaison, p->pGetSample(i), pBound, nL) == 0) ++i;
  return i > n ? n : i;
}

bool CBTree::xbGetStatistic(CDataAccess* pclAccess, i64* pnKeys, i64* pnRepeated, i64* pnBetween, const u8* pLower,
                            u32 nLower, const u8* pUpper, u32 nUpper) {
  __xReadHeader(pclAccess);
  if (oGetStatistics() == -1) return false;
  // Read and checked once, then kept; xWriteStatistic replaces or empties it.
  if (!m_pStatLue) m_pStatLue.reset(__xReadStat(pclAccess, false));
  const stSTATISTIC* p = m_pStatLue.get();
  if (pnKeys != nullptr) *pnKeys = p->llGetKeys();
  if (pnRepeated != nullptr) *pnRepeated = p->llGetRepeated();
  if (pnBetween != nullptr) {
    const u32 n = p->nGetSamples();
    // Keys per interval, rounded up as in the scan; no samples or no keys give 0, which also
    // avoids dividing by zero.
    const i64 s = n == 0 || p->llGetKeys() == 0 ? 0 : (p->llGetKeys() + n - 1) / n;
    // A bound shorter than the key (a text's own characters): the
    // collator's comparison of a differing prefix reads the whole key's
    // length, so the bound is read from a copy completed with the zeros
    // that end a shorter key, never past its own bytes.
    const u32 nComplet = std::max(m_nLongueurCle, m_stComparaison.nLongueurCle);
    std::vector<u8> tabBas;
    std::vector<u8> tabHaut;
    // Returns either the caller's pointer or one into the given vector, so each bound has its own
    // vector, alive until the searches are done. Null stays null and keeps meaning no bound.
    const auto pComplete = [nComplet](const u8* pBorne, u32 nBorne, std::vector<u8>* pTab) -> const u8* {
      if (pBorne == nullptr || nBorne >= nComplet) return pBorne;
      pTab->assign(nComplet, 0);
      std::memcpy(pTab->data(), pBorne, nBorne);
      return pTab->data();
    };
    const u32 nP = __nGetStatPosMin(p, pComplete(pLower, nLower, &tabBas), nLower);
    // The estimate counts whole intervals: positions 2 and 5 with a step of 100 give 300 keys, and
    // crossed positions give 0.
    const u32 nQ = __nGetStatPosMax(p, pComplete(pUpper, nUpper, &tabHaut), nUpper);
    *pnBetween = nQ >= nP ? static_cast<i64>(nQ - nP) * s : 0;
  }
  return true;
}

bool CBTree::xbHasStatistic(CDataAccess* pclAccess) {
  __xReadHeader(pclAccess);
  return oGetStatistics() != -1;
}

// Reads the file rather than the cached block. Without statistics, both the time and the version
// are 0.
u32 CBTree::xlGetStatTime(CDataAccess* pclAccess, u32* pnVersion) {
  __xReadHeader(pclAccess);
  *pnVersion = 0;
  if (oGetStatistics() == -1) return 0;
  std::unique_ptr<stSTATISTIC> p(__xReadStat(pclAccess, true));
  *pnVersion = p->dwGetVersion();
  return p->dwGetTime();
}

// ---- Positions.

int CBTree::__nLowerBoundIn(CNode* pclNode, const CLastItemKeyBTree* pclState) const {
  i64 o = -1;
  int nIndex = 0;
  pclNode->bSearch(&m_stComparaison, &o, &nIndex, pclState->tabGetLower().data(),
                   static_cast<u32>(pclState->tabGetLower().size()), true, 0);
  return nIndex < 0 ? 0 : nIndex;
}

// Returns the node of level nLevel where counting starts: the leftmost, or the one on the lower
// bound's path. The caller owns it and must give it back with __xSetNode or __xForgetNode.
CNode* CBTree::__xGoDownToLevel(CDataAccess* pclAccess, u32 nLevel, const CLastItemKeyBTree* pclState) {
  CNode* pcl = __xGetNode(pclAccess, oGetRoot());
  const bool bBorne = pclState != nullptr && pclState->bHasRange() && !pclState->tabGetLower().empty();
  try {
    for (u32 i = 1; i < nLevel; ++i) {
      if (pcl->bIsLeaf() || pcl->nGetKeyCount() == 0) __xThrow(1, kSTAT_ERR_ENDOMMAGE);
      int nIndex = 0;
      if (bBorne) {
        i64 o = -1;
        pcl->bSearch(&m_stComparaison, &o, &nIndex, pclState->tabGetLower().data(),
                     static_cast<u32>(pclState->tabGetLower().size()), true, 0);
        // A bound outside the node's entries follows the last child, so the offset read next is
        // always that of an existing entry.
        if (nIndex < 0 || nIndex >= static_cast<int>(pcl->nGetKeyCount())) nIndex = static_cast<int>(pcl->nGetKeyCount()) - 1;
      }
      __xChangeNode(pclAccess, &pcl, pcl->__oGetKeyOffset(nIndex));
    }
  } catch (...) {
    __xForgetNode(pcl);
    throw;
  }
  return pcl;
}

// Gives the key's place from 1 to 1000, or -1 when it cannot be placed. It walks one level from
// left to right, counting entries: above the leaves each entry stands for a whole subtree, so the
// answer is coarser but reads fewer nodes.
int CBTree::xnGetPosition(CDataAccess* pclAccess, const CLastItemKeyBTree* pclState, int ePrecision) {
  __xReadHeader(pclAccess);
  if (pclState == nullptr || pclState->nGetFullKeyLength() != m_nLongueurComplete) return -1;
  if (pclState->bHasRange() && !pclState->bInRange()) return -1;
  u32 nNiveau = static_cast<u32>(__nConvertPrecisionToLevel(ePrecision));
  if (nNiveau > nGetDepth()) nNiveau = nGetDepth();
  const bool bFeuilles = nNiveau == nGetDepth();
  const bool bBorne = pclState->bHasRange() && !pclState->tabGetLower().empty();
  const bool bHaut = pclState->bHasRange() && !pclState->tabGetUpper().empty();
  const u8* pCle = pclState->pGetFullKey();
  CNode* pcl = __xGoDownToLevel(pclAccess, nNiveau, pclState);
  u64 nAvant = 0;
  u64 nRang = 0;
  u64 nTotal = 0;
  bool bTrouve = false;
  bool bMax = false;
  bool bPremier = true;
  try {
    i64 nLimite = __xnNodesInFile();
    for (i64 nPas = 0;; ++nPas) {
      if (nPas > nLimite && nPas > (nLimite = __xnNodesInFile())) __xThrow(1, kSTAT_ERR_ENDOMMAGE);
      // The lower bound matters in the first node only; in the nodes to its right, counting starts
      // at entry 0.
      const int nDebut = bPremier && bBorne ? __nLowerBoundIn(pcl, pclState) : 0;
      bPremier = false;
      const int nCles = static_cast<int>(pcl->nGetKeyCount());
      int nFin = nCles;  // past the last counted entry
      bool bArret = false;
      if (bHaut && nCles > 0 &&
          m_stComparaison.pfCompare(&m_stComparaison, pcl->pGetEntry(nCles - 1), pclState->tabGetUpper().data(),
                                    static_cast<u32>(pclState->tabGetUpper().size())) >= 0) {
        i64 o = -1;
        int n = -1;
        pcl->bSearch(&m_stComparaison, &o, &n, pclState->tabGetUpper().data(),
                     static_cast<u32>(pclState->tabGetUpper().size()), true, 0);
        nFin = n < 0 ? nCles : n + 1;
        bArret = true;
      }
      if (bFeuilles && pcl->oGetRight() == -1 && nFin == nCles) --nFin;  // the greatest key
      // Nodes are in key order, so the first whose last entry reaches the key is the one that
      // holds its place; the scan then looks for the first entry not below it.
      if (!bTrouve && nCles > 0 &&
          m_stComparaison.pfCompare(&m_stComparaison, pcl->pGetEntry(nCles - 1), pCle, m_nLongueurComplete) >= 0) {
        int n = nDebut;
        for (; n < nCles; ++n)
          if (m_stComparaison.pfCompare(&m_stComparaison, pcl->pGetEntry(n), pCle, m_nLongueurComplete) >= 0) break;
        if (bFeuilles && pcl->oGetRight() == -1 && n == nCles - 1) {
          bMax = true;
        } else {
          // Rank from 1, counted from the lower bound: entries of former nodes, plus those before
          // it here, plus one.
          nRang = nAvant + static_cast<u64>(n - nDebut) + 1;
        }
        bTrouve = true;
      }
      // Tested first because a negative difference would wrap in the unsigned total.
      if (nFin > nDebut) nAvant += static_cast<u64>(nFin - nDebut);
      const i64 oDroite = pcl->oGetRight();
      if (bArret || oDroite == -1) break;
      __xChangeNode(pclAccess, &pcl, oDroite);
    }
  } catch (...) {
    __xForgetNode(pcl);
    throw;
  }
  __xSetNode(pcl);
  nTotal = nAvant;
  // A key beyond every real one takes the last place, 1000.
  if (bMax || !bTrouve) nRang = nTotal;
  if (nRang == 0 || nTotal == 0) return -1;
  // Rounded up, so the first key never gives 0: rank 3 of 7 gives (7 + 3000 - 1) / 7 = 429.
  return static_cast<int>((nTotal + nRang * 1000 - 1) / nTotal);
}

// Inverse of xnGetPosition: counts a level's entries into segments, picks the one at the asked
// share, then goes down to a leaf. The record stays -1 when no key can be chosen.
void CBTree::xSetPosition(CDataAccess* pclAccess, i64* pnRecord, CLastItemKeyBTree* pclState, int nPerMille,
                          int ePrecision) {
  *pnRecord = -1;
  __xReadHeader(pclAccess);
  u32 nNiveau = static_cast<u32>(__nConvertPrecisionToLevel(ePrecision));
  if (nNiveau > nGetDepth()) nNiveau = nGetDepth();
  const bool bFeuilles = nNiveau == nGetDepth();
  const bool bBorne = pclState != nullptr && pclState->bHasRange() && !pclState->tabGetLower().empty();
  const bool bHaut = pclState != nullptr && pclState->bHasRange() && !pclState->tabGetUpper().empty();
  if (pclState != nullptr && pclState->bHasRange() && !pclState->bInRange()) return;
  // The counted entries of the level, node by node: (offset, first, end).
  struct STSegment {
    i64 o;
    int nDebut;
    int nFin;
  };
  std::vector<STSegment> tabSegments;
  u64 nCompte = 0;
  {
    CNode* pcl = __xGoDownToLevel(pclAccess, nNiveau, pclState);
    try {
      bool bPremier = true;
      i64 nLimite = __xnNodesInFile();
      for (i64 nPas = 0;; ++nPas) {
        if (nPas > nLimite && nPas > (nLimite = __xnNodesInFile())) __xThrow(1, kSTAT_ERR_ENDOMMAGE);
        const int nDebut = bPremier && bBorne ? __nLowerBoundIn(pcl, pclState) : 0;
        bPremier = false;
        const int nCles = static_cast<int>(pcl->nGetKeyCount());
        int nFin = nCles;
        bool bArret = false;
        // Strictly greater here: when the last entry equals the upper bound, the walk goes on, as
        // the next node may hold more equal keys.
        if (bHaut && nCles > 0 &&
            m_stComparaison.pfCompare(&m_stComparaison, pcl->pGetEntry(nCles - 1), pclState->tabGetUpper().data(),
                                      static_cast<u32>(pclState->tabGetUpper().size())) > 0) {
          i64 o = -1;
          int n = -1;
          pcl->bSearch(&m_stComparaison, &o, &n, pclState->tabGetUpper().data(),
                       static_cast<u32>(pclState->tabGetUpper().size()), false, 0);
          nFin = n + 1;
          bArret = true;
        }
        if (bFeuilles && pcl->oGetRight() == -1 && nFin == nCles) --nFin;
        // Empty spans are left out, so each segment holds at least one entry.
        if (nFin > nDebut) {
          tabSegments.push_back({pcl->oGetOffset(), nDebut, nFin});
          nCompte += static_cast<u64>(nFin - nDebut);
        }
        const i64 oDroite = pcl->oGetRight();
        if (bArret || oDroite == -1) break;
        __xChangeNode(pclAccess, &pcl, oDroite);
      }
    } catch (...) {
      __xForgetNode(pcl);
      throw;
    }
    __xSetNode(pcl);
  }
  if (nCompte == 0) {
    if (pclState != nullptr) pclState->InitParsing();
    return;
  }
  if (nPerMille < 1) nPerMille = 1;
  if (nPerMille > 1000) nPerMille = 1000;
  // Ranks start at 0 and stay below the count: 2000 entries at 500 give 2000 * 499 / 1000 = 998,
  // and 1 gives 0.
  u64 t = nCompte * static_cast<u64>(nPerMille - 1) / 1000;
  // Walk back from the end of the counted keys to the node of rank t.
  u64 nApres = nCompte;
  size_t iSeg = tabSegments.size();
  while (iSeg > 0) {
    --iSeg;
    // After the subtraction, nApres is the number of entries before this segment. Segments of 40,
    // 40 and 20 with t = 50 go 100, 80, 40 and stop at the second, entry 10 of it. The first
    // segment has 0 before it, so the search always ends.
    nApres -= static_cast<u64>(tabSegments[iSeg].nFin - tabSegments[iSeg].nDebut);
    if (nApres <= t) break;
  }
  const STSegment& st = tabSegments[iSeg];
  int nIndex = st.nDebut + static_cast<int>(t - nApres);
  CNode* pcl = __xGetNode(pclAccess, st.o);
  try {
    // Down from the level to a leaf: as many steps as levels below it.
    for (u32 nBas = nNiveau; !pcl->bIsLeaf(); ++nBas) {
      // The node has been read again since it was counted, so the index is tested against its
      // present entries; the level test ends a descent deeper than the header says.
      if (nBas >= nGetDepth() || nIndex < 0 || nIndex >= static_cast<int>(pcl->nGetKeyCount()))
        __xThrow(1, kSTAT_ERR_ENDOMMAGE);
      __xChangeNode(pclAccess, &pcl, pcl->__oGetKeyOffset(nIndex));
      // The share says nothing about the inside of a subtree, so the middle child is taken at each
      // step down.
      nIndex = static_cast<int>(pcl->nGetKeyCount()) / 2;
    }
    if (nIndex < 0 || nIndex >= static_cast<int>(pcl->nGetKeyCount())) __xThrow(1, kSTAT_ERR_ENDOMMAGE);
    // The greatest key has no record: the entry before it is taken, in the left leaf if need be.
    // With no left leaf the tree holds no other key.
    if (__bIsMaxEntry(pcl, nIndex)) {
      if (nIndex == 0) {
        const i64 oGauche = pcl->oGetLeft();
        if (oGauche == -1) {
          __xSetNode(pcl);
          return;
        }
        __xChangeNode(pclAccess, &pcl, oGauche);
        nIndex = static_cast<int>(pcl->nGetKeyCount()) - 1;
      } else {
        --nIndex;
      }
    }
    *pnRecord = pcl->__oGetKeyOffset(nIndex);
    // Done while the node is still held, before it is given back below.
    if (pclState != nullptr) pclState->xSetBTreePosition(pcl, nIndex);
  } catch (...) {
    __xForgetNode(pcl);
    throw;
  }
  __xSetNode(pcl);
}

}  // namespace vj
