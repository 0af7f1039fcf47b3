/*
 * Keeps memos in a file as chains of power-of-two blocks, with one linked list of free blocks per
 * size class whose heads sit in a small header behind the base file header. Setting or deleting a
 * memo rereads those heads, changes blocks and in-memory heads together, and writes the header
 * last. The block-level methods leave that header write to their caller. Two repair passes walk a
 * memo chain or the free lists and cut them before the first block that fails a check.
 */
#include "db/files/CFileMmo.h"

#include <cstring>
#include <unordered_set>

#include "db/access/CDataAccess.h"
#include "db/files/CMemo.h"
#include "db/module/ErreursQB.h"

namespace vj {

namespace {

constexpr unsigned int kMMO_ERR_VERSION = 71402;
// This is the one code that the free-list and repair paths catch and recover from; errors with
// another code pass through them.
constexpr unsigned int kMMO_ERR_ENDOMMAGE = 71404;

}  // namespace

CFileMmo::CFileMmo() : CQBFile(kTYPE_MEMO) { __InitTabFreeBlock(); }

void CFileMmo::__InitTabFreeBlock() {
  // -1 means an empty list, since 0 and up are taken as offsets.
  for (i64& o : m_aoLibres) o = -1;
}

void CFileMmo::xThrowMemoError(unsigned int a, unsigned int b, unsigned int nCode, i64 llRecNum) const {
  _CXErrorModule7 cl(nCode, pszGetNomFichier());
  QBAddReferenceIE(&cl, a, b);
  cl.AddInfo(CXError::EIT_PATHMMO, pszGetNomFichier());
  if (llRecNum != -1) cl.AddInfo(CXError::EIT_RECNUM, &llRecNum);
  throw cl;
}

void CFileMmo::__xFlushSecurite(CDataAccess* pclAccess) {
  if (pclAccess != nullptr && pclAccess->vnGetSecurityStatus() >= CDataAccess::kSECURITE_FLUSH) xFlush();
}

// Upper bound on chain length, used to detect loops: no chain without repeats has more blocks than
// the file could hold at the smallest size. With 128-byte smallest blocks, a 1280-byte file gives
// 10.
i64 CFileMmo::llGetMaxBlocks() {
  const i64 n = xoGetSize() / static_cast<i64>(CMemoBlock::dwGetSizeOnDisk(CMemoBlock::MEMOBLOCK_MIN));
  return n < 1 ? 1 : n;
}

// ---- header -------------------------------------------------------------------------------

void CFileMmo::s_EncodeMemoHeader(u32 nGeneration, const i64 (&ao)[kNB_CLASSES], u8 (&aby)[kTAILLE_ENTETE_MEMO]) {
  std::memcpy(aby + kOFF_GENERATION, &nGeneration, 4);
  for (int i = 0; i < kNB_CLASSES; ++i) std::memcpy(aby + kOFF_LISTES + 8 * i, &ao[i], 8);
}

void CFileMmo::s_DecodeMemoHeader(const u8 (&aby)[kTAILLE_ENTETE_MEMO], u32* pnGeneration, i64 (&ao)[kNB_CLASSES]) {
  std::memcpy(pnGeneration, aby + kOFF_GENERATION, 4);
  for (int i = 0; i < kNB_CLASSES; ++i) std::memcpy(&ao[i], aby + kOFF_LISTES + 8 * i, 8);
}

void CFileMmo::__xWriteMemoHeader() {
  u8 aby[kTAILLE_ENTETE_MEMO];
  s_EncodeMemoHeader(m_nGeneration, m_aoLibres, aby);
  xWrite(m_oF, aby, kTAILLE_ENTETE_MEMO, nullptr);
}

void CFileMmo::__xReadMemoHeader() {
  u8 aby[kTAILLE_ENTETE_MEMO];
  u32 nLu = 0;
  xRead(m_oF, aby, kTAILLE_ENTETE_MEMO, &nLu);
  if (nLu != kTAILLE_ENTETE_MEMO) xThrowMemoError(kSOURCE, 3, kMMO_ERR_ENDOMMAGE);
  // Replaces the heads in memory, so list changes not yet written are lost.
  s_DecodeMemoHeader(aby, &m_nGeneration, m_aoLibres);
}

void CFileMmo::__xCheckStructureVersion(u32 nVersion) const {
  // Only the upper 16 bits must match; files differing in the lower 16 are accepted.
  if ((nVersion >> 16) != kMAJEURE) xThrowMemoError(kSOURCE, 1, kMMO_ERR_VERSION);
}

void CFileMmo::xWriteHeader(i64* pnOffset) {
  CQBFile::xWriteHeader(pnOffset);
  const i64 oH = *pnOffset;
  const u32 nVersion = kVERSION_STRUCTURE;
  xWrite(oH, &nVersion, 4, nullptr);
  // Must be set before the next call, which writes at m_oF.
  m_oF = oH + 4;
  __xWriteMemoHeader();
  *pnOffset = m_oF + kTAILLE_ENTETE_MEMO;
}

void CFileMmo::xReadHeader(i64* pnOffset) {
  CQBFile::xReadHeader(pnOffset);
  const i64 oH = *pnOffset;
  u32 nVersion = 0;
  u32 nLu = 0;
  xRead(oH, &nVersion, 4, &nLu);
  if (nLu != 4) xThrowMemoError(kSOURCE, 1, kMMO_ERR_VERSION);
  __xCheckStructureVersion(nVersion);
  m_oF = oH + 4;
  __xReadMemoHeader();
  *pnOffset = m_oF + kTAILLE_ENTETE_MEMO;
}

void CFileMmo::xInit() {
  if (m_oF >= 0) pclGetLocks()->SetUserLockFileZoneW(m_oF, kTAILLE_ENTETE_MEMO);
  pclGetLocks()->SetBase(bGetHuge() ? CLocks::kBASE_HUGE : CLocks::kBASE_NORMALE);
}

// ---- free blocks --------------------------------------------------------------------------

void CFileMmo::xAddFreeBlock(CMemoBlock* pclBlock) {
  // The class must be valid, as it indexes the array unchecked. Only the head in memory changes
  // here.
  i64& oTete = m_aoLibres[pclBlock->eGetType() - CMemoBlock::MEMOBLOCK_MIN];
  pclBlock->SetAsFree();
  // Pushes at the front: with the head at 4096, freeing the block at 8192 links it to 4096 and
  // makes 8192 the head.
  pclBlock->SetNext(CMemoBlock::MEMOBLOCK_INCONNU, oTete);
  pclBlock->xWriteHeader(this);
  oTete = pclBlock->oGetOffset();
}

// Pops the head of one class list. The caller receives a block holding one reference, or null when
// the class is invalid, the list is empty or its head is damaged.
CMemoBlock* CFileMmo::xpclGetFreeBlock(CMemoBlock::eMEMOBLOCKTYPE eClasse) {
  if (!CMemoBlock::s_bClasseValide(eClasse)) return nullptr;
  i64& oTete = m_aoLibres[eClasse - CMemoBlock::MEMOBLOCK_MIN];
  if (oTete == -1) return nullptr;
  auto* pcl = new CMemoBlock(eClasse);
  pcl->dwAddRef();
  try {
    pcl->SetOffset(oTete);
    // Subtracting the block size from the file size keeps a huge corrupt offset from overflowing,
    // as adding to it could.
    if (oTete < 0 || oTete > xoGetSize() - static_cast<i64>(CMemoBlock::dwGetSizeOnDisk(eClasse)))
      xThrowMemoError(kSOURCE, 2, kMMO_ERR_ENDOMMAGE);
    pcl->xReadHeader(this);
    if (pcl->eGetType() != eClasse || pcl->byGetFlags() != 0) xThrowMemoError(kSOURCE, 2, kMMO_ERR_ENDOMMAGE);
  } catch (const CXError& cl) {
    pcl->dwRelease();
    if (cl.nGetUserErrorCode() != kMMO_ERR_ENDOMMAGE) throw;
    // A damaged list is dropped: its blocks stay unreachable, the writer
    // appends new ones.
    oTete = -1;
    return nullptr;
  }
  // A block linked to itself would be given again before its caller
  // writes it (a memo's block is written once the next one is known): two
  // pieces in one place. The list ends with it.
  oTete = pcl->oGetNext() == pcl->oGetOffset() ? -1 : pcl->oGetNext();
  pcl->SetNext(CMemoBlock::MEMOBLOCK_INCONNU, -1);
  pcl->SetNew(false);
  return pcl;
}

// Tells whether the n bytes at o overlap a range in m_mapPrises (start to length). With 256 bytes
// taken at 1000, o = 1200 overlaps because 1256 > 1200, while o = 1256 does not. Looking at one
// neighbour on each side suffices as long as the recorded ranges do not overlap each other.
bool CFileMmo::bPlacePrise(i64 o, i64 n) const {
  auto it = m_mapPrises.upper_bound(o);
  if (it != m_mapPrises.end() && it->first < o + n) return true;
  if (it == m_mapPrises.begin()) return false;
  --it;
  return it->first + it->second > o;
}

// ---- memos --------------------------------------------------------------------------------

void CFileMmo::xSet(CDataAccess* pclAccess, CMemoQB* pclMemo, signed char /*bUnused*/) {
  if (!pclMemo->bIsModified()) return;
  __xReadMemoHeader();
  if (pclMemo->oGetOffset() != -1) pclMemo->xReadHeader();
  // The memo is written as if it had no place yet, rather than at its former offset.
  pclMemo->SetOffset(-1);
  // Recorded ranges hold for a single write, so they are cleared before it and on both ways out.
  m_mapPrises.clear();
  try {
    pclMemo->xWrite();
  } catch (...) {
    m_mapPrises.clear();
    throw;
  }
  m_mapPrises.clear();
  // Reached only when the write succeeded; after an exception this method leaves the stored heads
  // as they were.
  __xWriteMemoHeader();
  __xFlushSecurite(pclAccess);
}

void CFileMmo::xDelete(CDataAccess* pclAccess, i64 o) {
  // A bad starting offset is ignored, whereas a bad link further along the chain throws.
  if (o < 0 || o >= xoGetSize()) return;
  __xReadMemoHeader();
  const i64 llMax = llGetMaxBlocks();
  i64 n = 0;
  while (o != -1) {
    // A chain longer than the file can hold loops: freeing on would push
    // blocks on the lists again and again.
    if (++n > llMax) xThrowMemoError(kSOURCE, 4, kMMO_ERR_ENDOMMAGE);
    CMemoBlock cl(CMemoBlock::MEMOBLOCK_INCONNU);
    cl.SetOffset(o);
    if (o < 0) xThrowMemoError(kSOURCE, 4, kMMO_ERR_ENDOMMAGE);
    cl.xReadHeader(this);
    // A block already free is on a list: pushing it again would link the
    // list into a loop.
    if (!CMemoBlock::s_bClasseValide(cl.eGetType()) || cl.byGetFlags() == 0)
      xThrowMemoError(kSOURCE, 5, kMMO_ERR_ENDOMMAGE);
    // Must be read before the block is freed, because xAddFreeBlock overwrites the link.
    const i64 oSuivant = cl.oGetNext();
    xAddFreeBlock(&cl);
    __xFlushSecurite(pclAccess);
    o = oSuivant;
  }
  __xWriteMemoHeader();
  __xFlushSecurite(pclAccess);
}

// ---- checks -------------------------------------------------------------------------------

i64 CFileMmo::xoUpdateMemo(i64 oMemo, CTable* /*pclTable*/) {
  const i64 S = xoGetSize();
  const i64 llMax = llGetMaxBlocks();
  i64 oCoupe = -1;  // the last block of the last complete unit
  CMemoBlock clCoupe(CMemoBlock::MEMOBLOCK_INCONNU);
  int eAnnonce = 0;
  i64 o = oMemo;
  i64 n = 0;
  while (o != -1) {
    bool bMauvais = ++n > llMax || o < 0;
    // The class a block announces comes from the file: one outside 7..20
    // makes the next block bad.
    if (!bMauvais && eAnnonce != 0 && !CMemoBlock::s_bClasseValide(eAnnonce)) bMauvais = true;
    // The first block has no announced class, so only room for a header is required. Later ones
    // need their full announced size: class 10 in a 10000-byte file allows offsets up to 8976.
    if (!bMauvais) bMauvais = o > S - (eAnnonce == 0 ? i64{CMemoBlock::kTAILLE_ENTETE} : (1ll << eAnnonce));
    CMemoBlock cl(CMemoBlock::MEMOBLOCK_INCONNU);
    cl.SetOffset(o);
    if (!bMauvais) bMauvais = !__xbReadBlockHeader(&cl);
    if (!bMauvais) {
      const int c = cl.eGetType();
      // The class test must stay first, since the shift and the useful-space lookup depend on it.
      bMauvais = !CMemoBlock::s_bClasseValide(c) || o > S - (1ll << c) ||
                 cl.dwGetDataLength() > CMemoBlock::dwGetUsefulSpace(c) || (eAnnonce != 0 && eAnnonce != c) ||
                 cl.byGetFlags() == 0;
    }
    if (bMauvais) {
      if (oCoupe == -1) return -1;
      clCoupe.SetNext(CMemoBlock::MEMOBLOCK_INCONNU, -1);
      clCoupe.xWriteHeader(this);
      xFlush();
      return oMemo;
    }
    eAnnonce = cl.eGetNextType();
    if ((cl.byGetFlags() & CMemoBlock::kFLAG_FIN_SEGMENT) != 0) {
      oCoupe = o;
      // Copies the whole header so that a later cut rewrites the block with only its link changed.
      clCoupe = cl;
    }
    o = cl.oGetNext();
  }
  return oMemo;
}

// Turns damage into false so the repair loops can cut there; other errors still propagate.
bool CFileMmo::__xbReadBlockHeader(CMemoBlock* pclBlock) {
  try {
    pclBlock->xReadHeader(this);
  } catch (const CXError& e) {
    if (e.nGetUserErrorCode() != kMMO_ERR_ENDOMMAGE) throw;
    return false;
  }
  return true;
}

void CFileMmo::xUpdateFreeBlockList(CDataAccess* /*pclAccess*/) {
  __xReadMemoHeader();
  const i64 S = xoGetSize();
  const i64 llMax = llGetMaxBlocks();
  for (int c = CMemoBlock::MEMOBLOCK_MIN; c <= CMemoBlock::MEMOBLOCK_MAX; ++c) {
    const auto eClasse = static_cast<CMemoBlock::eMEMOBLOCKTYPE>(c);
    std::unordered_set<i64> ensEchantillons;
    CMemoBlock clPrecedent(eClasse);
    bool bPrecedent = false;
    u64 nCompte = 0;
    i64 o = m_aoLibres[c - CMemoBlock::MEMOBLOCK_MIN];
    while (o != -1) {
      ++nCompte;
      CMemoBlock cl(eClasse);
      cl.SetOffset(o);
      // A list longer than the file can hold loops: the sampling below
      // would find it only after many turns.
      bool bMauvais = o < 0 || o > S - (1ll << c) || static_cast<i64>(nCompte) > llMax;
      if (!bMauvais) bMauvais = !__xbReadBlockHeader(&cl);
      // Catches short loops at once. In A to B to A, B links back to its predecessor, so the list
      // is cut after A. A block linked to itself is caught on its second visit.
      if (!bMauvais && bPrecedent && cl.oGetNext() == clPrecedent.oGetOffset()) bMauvais = true;
      // Remembers only one offset in kPAS_ECHANTILLON, and stops adding once the set is full, to
      // bound memory on long lists.
      if (!bMauvais && nCompte % kPAS_ECHANTILLON == 0) {
        if (ensEchantillons.count(o) != 0)
          bMauvais = true;
        else if (ensEchantillons.size() <= kMAX_ECHANTILLONS)
          ensEchantillons.insert(o);
      }
      if (!bMauvais && (cl.eGetType() != c || cl.byGetFlags() != 0)) bMauvais = true;
      if (bMauvais) {
        // Ends the list at the last good block, or empties it when the head itself is bad. Blocks
        // beyond the cut are not put back on a list.
        if (bPrecedent) {
          clPrecedent.SetNext(CMemoBlock::MEMOBLOCK_INCONNU, -1);
          clPrecedent.xWriteHeader(this);
        } else {
          m_aoLibres[c - CMemoBlock::MEMOBLOCK_MIN] = -1;
          __xWriteMemoHeader();
        }
        xFlush();
        break;
      }
      clPrecedent = cl;
      bPrecedent = true;
      o = cl.oGetNext();
    }
  }
}

}  // namespace vj
