// Reading and browsing of a local table: reads by record number, browse
// steps on a key's tree or in record order, and skips, each under the lock
// its options ask. No record in the asked direction is the end-of-file
// exception, which the table access turns into the out-of-file state.
#include <cstring>
#include <exception>
#include <memory>

#include "db/access/CDataAccess.h"
#include "db/access/CQueryRecCount.h"
#include "db/files/CBTree.h"
#include "db/files/CFileMmo.h"
#include "db/files/CLocks.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CLastItemLight.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "util/files/CXException_EOF.h"

namespace vj {

namespace {

constexpr u64 kLECTURE_CHARGER = 0x1;
constexpr u64 kLECTURE_DISTINCT = 0x800;
// The tree steps made again while other processes' changes run beside them.
constexpr int kESSAIS_PAS_ARBRE = 100;

}  // namespace

int CTableQB::s_eLockTypeOfOptions(u64 nOptions) {
  if ((nOptions & 0xFFFFFFFFu) == 0) return CLocks::LT_AUCUN;
  if ((nOptions & 0x8) != 0) return CLocks::LT_NONE;
  if ((nOptions & 0x10) != 0) return CLocks::LT_W;
  if ((nOptions & 0x20) != 0) return CLocks::LT_RW;
  return CLocks::LT_AUCUN;
}

i64 CTableQB::_xllGetLastRecNum() {
  CSectionTable cs(this);
  return m_pclFic->xllGetRecordCountInFile();
}

CBTree* CTableQB::__pclGetIndex(const CItem* pclItem) {
  if (pclItem == nullptr || !pclItem->bIsKey()) return nullptr;
  // The trees follow the description's keys in their order.
  size_t i = 0;
  for (const CItem* pcl : pclGetTableDesc()->tabGetItems()) {
    if (!pcl->m_bCle) continue;
    if (pcl == pclItem) return i < m_tabBTree.size() ? m_tabBTree[i].get() : nullptr;
    ++i;
  }
  return nullptr;
}

void CTableQB::__xReadRecord(CDataAccess* pclAccess, i64 n, u64 nOptions, CRecordQB* pclDonne) {
  // The record the access read ahead at its step before, free again, is
  // read into rather than a new one made (a browse's every step).
  CRecordQB* pclLibre =
      pclDonne != nullptr ? pclDonne : m_pclFic->pclReadableRecord(pclAccess->vpclTakeRecordToReadInto());
  // A file whose reads its mapping serves (one user's), without memos: the
  // record's copy alone, then handed over as below.
  if (pclLibre != nullptr && (m_pclMmo == nullptr || !m_pclMmo->bIsOpen()) &&
      m_pclFic->bLitEnregistrementProjete(n, pclLibre, nOptions)) {
    _CompteEnregistrementLu();
    pclAccess->vSetNextCurrentRecordDonne(pclLibre);
    return;
  }
  CRecordQB* pcl = nullptr;
  try {
    pcl = m_pclFic->__xReadRecord(pclAccess, n, pclLibre, nOptions);
    _CompteEnregistrementLu();
  } catch (...) {
    if (pclLibre != nullptr) pclLibre->dwRelease();
    throw;
  }
  try {
    __xReadMemo(pclAccess, pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  pclAccess->vSetNextCurrentRecord(pcl);
  pcl->dwRelease();
}

void CTableQB::__LitEnAvance(CDataAccess* pclAccess, CItemData* pclCle, i64 n, int eDirection) {
  if (m_pclFic->bLuEnAvance(n) || (m_pclMmo != nullptr && m_pclMmo->bIsOpen()) || !m_pclFic->bLectureAvancePermise())
    return;
  CBTree* pclArbre = __pclGetIndex(pclCle->pclGetItem());
  const CLastItemKeyBTree* pclEtat = pclCommeEtatArbre(pclCle->pclGetLastItem());
  if (pclArbre == nullptr || pclEtat == nullptr) return;
  i64 tab[CFileFic::kLECTURE_AVANCE_MAX];
  const u32 nSuivants = pclArbre->nSuivantsDansLaFeuille(pclAccess, pclEtat, eDirection != PARSE_PRECEDENT, tab,
                                                         CFileFic::kLECTURE_AVANCE_MAX);
  if (nSuivants < 2 || tab[0] != n) return;
  // The span: as far as the records the leaf names stay within one read.
  constexpr i64 kMax = CFileFic::kLECTURE_AVANCE_MAX;
  i64 nMin = n;
  i64 nMax = n;
  u32 i = 1;
  for (; i < nSuivants; ++i) {
    const i64 nBas = tab[i] < nMin ? tab[i] : nMin;
    const i64 nHaut = tab[i] > nMax ? tab[i] : nMax;
    if (nHaut - nBas + 1 > kMax) break;
    nMin = nBas;
    nMax = nHaut;
  }
  if (nMax == nMin) return;
  // The whole leaf in one span: the records the next leaf names likely
  // follow (records added in key order), so the span goes on as far as
  // one read takes, in the leaf's order.
  if (i == nSuivants) {
    if (tab[nSuivants - 1] > tab[0])
      nMax = nMin + kMax - 1;
    else
      nMin = nMax - kMax + 1 < 1 ? 1 : nMax - kMax + 1;
  }
  m_pclFic->bLitEnAvance(pclAccess, nMin, nMax);
}

bool CTableQB::__bLitLuEnAvance(CDataAccess* pclAccess, i64 n) {
  if (!m_pclFic->bLuEnAvance(n) || (m_pclMmo != nullptr && m_pclMmo->bIsOpen())) return false;
  CRecordQB* pcl = m_pclFic->pclReadableRecord(pclAccess->vpclTakeRecordToReadInto());
  if (pcl == nullptr) pcl = m_pclFic->xpclCreateNewRecord();
  if (!m_pclFic->bPrendLuEnAvance(n, pcl)) {
    pcl->dwRelease();
    return false;
  }
  _CompteEnregistrementLu();
  pclAccess->vSetNextCurrentRecord(pcl);
  pcl->dwRelease();
  return true;
}

bool CTableQB::__bLitSansVerrou(CDataAccess* pclAccess, i64 n, CRecordQB** ppclLibre) {
  // The memos are read by the locked road, with the record; a file of one
  // user's too, the locked read taking the free record itself.
  if ((m_pclMmo != nullptr && m_pclMmo->bIsOpen()) || m_pclFic->bLectureAvanceExclue()) return false;
  CRecordQB* pcl = m_pclFic->pclReadableRecord(pclAccess->vpclTakeRecordToReadInto());
  if (pcl == nullptr) pcl = m_pclFic->xpclCreateNewRecord();
  if (!m_pclFic->bLitSansVerrou(n, pcl)) {
    // The locked read that follows reads into it.
    *ppclLibre = pcl;
    return false;
  }
  _CompteEnregistrementLu();
  pclAccess->vSetNextCurrentRecord(pcl);
  pcl->dwRelease();
  return true;
}

void CTableQB::__xGoToRecord(CDataAccess* pclAccess, i64 n, bool bLire, int eLock, int* peAvant, u64 nOptions) {
  // A read finds a record the file no longer holds by reading short.
  if (bLire)
    m_pclFic->xValidRecordNumberToRead(n);
  else
    m_pclFic->xValidRecordNumber(n);
  const int eAvant = m_pclFic->eGetLockTypeOnRecord(pclAccess, n, CLocks::GETLOCK_USER);
  if (peAvant != nullptr) *peAvant = eAvant;
  if (eLock == CLocks::LT_AUCUN && bLire && __bLitLuEnAvance(pclAccess, n)) return;
  // A file of one user's never reads without lock, and its read takes no
  // share lock of the record (CLocks::xLockZone): none is given back.
  const bool bUnSeul = m_pclFic->bLectureAvanceExclue();
  CRecordQB* pclLibre = nullptr;  // a record to read into, taken by a read without lock that could not be
  if (eLock == CLocks::LT_AUCUN && bLire && !bUnSeul && __bLitSansVerrou(pclAccess, n, &pclLibre)) return;
  try {
    if (eLock == CLocks::LT_AUCUN)
      m_pclFic->xPrepareForReading(pclAccess, n);
    else
      (void)xeHBloqueNumEnr(pclAccess, n, eLock);
  } catch (...) {
    if (pclLibre != nullptr) pclLibre->dwRelease();
    throw;
  }
  try {
    if (bLire) {
      __xReadRecord(pclAccess, n, nOptions, pclLibre);
    } else if (CRecord* pcl = pclRecordCourantDe(pclAccess)) {
      pcl->m_llNumero = n;
    }
  } catch (...) {
    // __xReadRecord took pclLibre over.
    if (eLock == CLocks::LT_AUCUN) {
      try {
        m_pclFic->xEndReading(pclAccess, n);
      } catch (...) {  // the read's failure is the one passed on
      }
    } else if (eLock != eAvant) {
      try {
        __xChangeLockRecNum(pclAccess, n, eLock, eAvant);
      } catch (...) {  // the read's failure is the one passed on
      }
    }
    throw;
  }
  if (eLock == CLocks::LT_AUCUN && !bUnSeul) m_pclFic->xEndReading(pclAccess, n);
}

void CTableQB::xHLit(CDataAccess* pclAccess, i64 n, u64 nOptions, int eLock, int* peAvant) {
  CSectionTable cs(this);
  __xGoToRecord(pclAccess, n, true, eLock, peAvant, nOptions & 0x10000000u);
}

int CTableQB::xeHEtat(CDataAccess* pclAccess, i64 n, u32 /*nOptions*/) {
  CSectionTable cs(this);
  // Record 0: the access's current record, the file unread.
  if (n == 0 && pclAccess != nullptr) {
    if (const CRecord* pcl = pclRecordCourantDe(pclAccess)) return pcl->eGetState();
  }
  return m_pclFic->xeGetRecordState(n, nullptr);
}

void CTableQB::_vxIndexedRead(i64* pn, CDataAccess* pclAccess, const CItem* pclItem, CLastItemKeyBTree* pclEtat,
                              int eDirection, u32 nNombre, bool bDistinct, u32* pnNombre) {
  *pn = -1;
  CBTree* pclArbre = __pclGetIndex(pclItem);
  if (pclArbre == nullptr || pclEtat == nullptr) return;
  __xIndexedReadOnTree(pn, pclAccess, pclArbre, pclEtat, eDirection, nNombre, bDistinct, pnNombre);
}

void CTableQB::__xIndexedReadOnTree(i64* pn, CDataAccess* pclAccess, CBTree* pclArbre, CLastItemKeyBTree* pclEtat,
                                    int eDirection, u32 nNombre, bool bDistinct, u32* pnNombre) {
  *pn = -1;
  bool b = false;
  switch (eDirection) {
    case PARSE_PREMIER: b = pclArbre->__xbReadLimit(pclAccess, pn, pclEtat, CBTree::LIMIT_FIRST); break;
    case PARSE_DERNIER: b = pclArbre->__xbReadLimit(pclAccess, pn, pclEtat, CBTree::LIMIT_LAST); break;
    case PARSE_SUIVANT:
      b = pclArbre->__xbReadNeighbour(pclAccess, pn, pclEtat, CBTree::NEIGHBOUR_NEXT, nNombre, bDistinct, pnNombre);
      break;
    case PARSE_PRECEDENT:
      b = pclArbre->__xbReadNeighbour(pclAccess, pn, pclEtat, CBTree::NEIGHBOUR_PREVIOUS, nNombre, bDistinct,
                                      pnNombre);
      break;
    case PARSE_COURANT: {
      bool bBouge = false;
      b = pclArbre->xbReadHere(pclAccess, pn, pclEtat, &bBouge);
      break;
    }
    default: return;
  }
  if (!b) *pn = -1;
}

void CTableQB::xEvalHTrouve(CDataAccess* pclAccess, CItemData* pclItem, bool* pbTrouve, bool* pbIntervalle,
                            u64 nOptions) {
  const CLastItem* pclEtat = pclItem != nullptr ? pclItem->pclGetLastItem() : nullptr;
  if (pclEtat == nullptr || !pclEtat->bNeedTestParseSuccess()) {
    *pbTrouve = true;
    *pbIntervalle = true;
    return;
  }
  CTable::xEvalHTrouve(pclAccess, pclItem, pbTrouve, pbIntervalle, nOptions);
}

bool CTableQB::__xEvalTreeEntry(CDataAccess* pclAccess, CItemData* pclCle, const CBTree* pclArbre, bool* pbTrouve,
                                bool* pbIntervalle, u64 nOptions) {
  const CLastItemKeyBTree* pclEtat = pclCommeEtatArbre(pclCle->pclGetLastItem());
  const u32 nCle = pclArbre->nGetKeyLength();
  constexpr u8 kConnus = CLastItem::kTEST_RECHERCHE_CONNU | CLastItem::kTEST_INTERVALLE_CONNU;
  if (pclEtat == nullptr || pclEtat->nGetFullKeyLength() < nCle || !pclEtat->bNeedTestParseSuccess() ||
      (pclCle->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) == 0 || (pclEtat->byGetTestFlags() & kConnus) == kConnus) {
    xEvalHTrouve(pclAccess, pclCle, pbTrouve, pbIntervalle, nOptions);
    return false;
  }
  *pbTrouve = true;
  *pbIntervalle = true;
  pclEtat->xTestParseSuccess(pclEtat->pGetFullKey(), nCle, pbTrouve, pbIntervalle);
  return true;
}

namespace {

// CTableGeneric::bIntegerKeyItem for the tree's own item, its answer kept
// by the tree for the key length asked (every step of a browse asks it).
[[gnu::always_inline]] inline bool bCleEntiereDeLArbre(const CBTree* pclArbre, const CItem* pclItem, u32 nCle) {
  const bool bPropre = pclItem == pclArbre->pclGetItem();
  if (bPropre && pclArbre->bCleEntiereConnue(nCle)) return true;
  const bool b = CTableGeneric::bIntegerKeyItem(pclItem, nCle);
  if (bPropre) pclArbre->RetientCleEntiere(nCle, b);
  return b;
}

// CTableQB::__bEntreeVautEnregistrement's rule, in both its callers.
[[gnu::always_inline]] inline bool bEntreeVautEnregistrement(const CDataAccess* pclAccess, const CItemData* pclCle,
                                                             const CLastItemKeyBTree* pclEtat,
                                                             const CBTree* pclArbre) {
  // The browse's test (CTable::xEvalHTrouve) reads the key of the current
  // record of the item value's access: for a plain whole number that the
  // record keeps no key value of, its bytes reordered (bIntegerKeyOfRecord),
  // compared with the bounds over the bounds' lengths (no linguistic order
  // in a number). The entry's test compares the same bounds with the
  // entry's key over the tree's key length. In a file of one user's, read
  // under the table's section from the tree's step to the record's read,
  // the record read is the one its entry was made from, with that key (the
  // step asks no other proof of it, __xbHorsDeSonEntree): both answers are
  // one when no bound is longer than the tree's key and no searched value
  // compares lengths.
  const CItem* pclItem = pclCle->pclGetItem();
  if (pclEtat->eGetMode() != CLastItem::kMODE_AUCUN || pclItem == nullptr || pclCle->pclGetDataAccess() != pclAccess ||
      !pclItem->bIsKey() || pclCle->bMemoState())
    return false;
  const u32 nCle = pclArbre->nGetKeyLength();
  if (pclEtat->nGetFullKeyLength() < nCle || pclEtat->tabGetStart().size() > nCle ||
      pclEtat->tabGetEnd().size() > nCle || !bCleEntiereDeLArbre(pclArbre, pclItem, nCle))
    return false;
  const CRecordQB* pclQB = pclCommeRecordQB(pclRecordCourantDe(pclAccess));
  return pclQB != nullptr && static_cast<u64>(pclItem->nGetOffset(0)) + nCle <= pclQB->nGetDataSize() &&
         !pclQB->bKeyValueKept(pclItem);
}

}  // namespace

// Out of line: inlined into the step, it made every step's frame dearer,
// a browse that hands nothing (GROUP BY's) too.
[[gnu::noinline]] void CTableQB::__DonneTestDeLEntree(CDataAccess* pclAccess, const CItemData* pclCle,
                                                      const CLastItemKeyBTree* pclEtat, const CBTree* pclArbre,
                                                      bool bTrouve, bool bIntervalle, STTestPas* pst) const {
  // The rule reads the access's current record, a record of the file's
  // kind: an access without one is given nothing.
  if (!bEntreeVautEnregistrement(pclAccess, pclCle, pclEtat, pclArbre)) return;
  if (pst == nullptr) {
    pclAccess->DonneTestEnregistrement(pclCle, bTrouve, bIntervalle);
    return;
  }
  pst->pclCle = pclCle;
  pst->bTrouve = bTrouve;
  pst->bIntervalle = bIntervalle;
}

bool CTableQB::__bEntreeVautEnregistrement(const CDataAccess* pclAccess, const CItemData* pclCle,
                                           const CLastItemKeyBTree* pclEtat, const CBTree* pclArbre) const {
  return bEntreeVautEnregistrement(pclAccess, pclCle, pclEtat, pclArbre);
}

void CTableQB::xHLitxxx(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant) {
  if (!xbHLitxxx(pclAccess, pclCle, eDirection, nOptions, peAvant)) throw CXException_EOF(&gstMyModuleInfo7);
}

bool CTableQB::xbHLitxxx(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant) {
  return CTableQB::xbHLitxxxTeste(pclAccess, pclCle, eDirection, nOptions, peAvant, nullptr);
}

bool CTableQB::xbHLitxxxTeste(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions, int* peAvant,
                              STTestPas* pst) {
  CSectionTable cs(this);
  const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  if (pclItem != nullptr && pclItem->bIsKey()) {
    return CFileNdx::s_xEnParcoursLecture(
        m_pclNdx.get(), [&] { return __xbParseTableIndexed(pclAccess, pclCle, eDirection, nOptions, peAvant, pst); });
  }
  try {
    __xParseTableSequential(pclAccess, pclCle, eDirection, nOptions, peAvant);
  } catch (CXException_EOF&) {
    return false;
  }
  return true;
}

void CTableQB::__xParseTableIndexed(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions,
                                    int* peAvant) {
  if (!__xbParseTableIndexed(pclAccess, pclCle, eDirection, nOptions, peAvant))
    throw CXException_EOF(&gstMyModuleInfo7);
}

bool CTableQB::__xbParseTableIndexed(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions,
                                     int* peAvant, STTestPas* pst) {
  i64 n = -1;
  bool bTrouve = true;
  bool bIntervalle = true;
  // The entry's own key answered the step's tests, on this tree.
  bool bParEntree = false;
  const CBTree* pclArbreLu = nullptr;
  const CLastItemKeyBTree* pclEtatLu = nullptr;
  for (;;) {
    for (;;) {
      CLastItemKeyBTree* pclEtat = pclCommeEtatArbre(pclCle->pclGetLastItem());
      // The key's tree, found once a step (a walk of the description's items).
      CBTree* pclArbre = __pclGetIndex(pclCle->pclGetItem());
      if (pclEtat == nullptr || pclArbre == nullptr)
        xThrowError(kSOURCE, 20, 71025, pclCle->pszGetName(), pszGetName());
      if (m_pclNdx == nullptr || m_pclNdx->bAucunChangementACote()) {
        // No other process changes the index beside the reads: the step is
        // made once, from no recorded place (the loop below would answer
        // so after its first read); a browse's step to its neighbour by the
        // tree's own step, as __xIndexedReadOnTree makes it.
        const bool bDistinct = (nOptions & kLECTURE_DISTINCT) != 0;
        if (eDirection == PARSE_SUIVANT || eDirection == PARSE_PRECEDENT) {
          n = -1;
          if (!pclArbre->__xbReadNeighbour(pclAccess, &n, pclEtat,
                                           eDirection == PARSE_SUIVANT ? CBTree::NEIGHBOUR_NEXT
                                                                       : CBTree::NEIGHBOUR_PREVIOUS,
                                           1, bDistinct, nullptr))
            n = -1;
        } else {
          __xIndexedReadOnTree(&n, pclAccess, pclArbre, pclEtat, eDirection, 1, bDistinct, nullptr);
        }
      } else {
        // Another process's change beside the tree's reads may have shown a
        // node half written: the step is made again from the place it began,
        // on the nodes as the change left them.
        // Kept from one step to the next (no allocation a step).
        thread_local std::unique_ptr<CLastItemKeyBTreeLight> tlsAvant;
        if (tlsAvant == nullptr || tlsAvant->m_tabCle.size() != pclEtat->nGetFullKeyLength())
          tlsAvant = std::make_unique<CLastItemKeyBTreeLight>(pclEtat->nGetFullKeyLength());
        CLastItemKeyBTreeLight& clAvant = *tlsAvant;
        pclEtat->RecordPosition(&clAvant);
        const bool bValideAvant = pclEtat->vbValid();
        for (int nEssai = 0;; ++nEssai) {
          __xIndexedReadOnTree(&n, pclAccess, pclArbre, pclEtat, eDirection, 1, (nOptions & kLECTURE_DISTINCT) != 0,
                              nullptr);
          if (nEssai >= kESSAIS_PAS_ARBRE || !m_pclNdx->xbChangeBesideReads(pclAccess)) break;
          pclEtat->RewindPosition(&clAvant);
          if (!bValideAvant) pclEtat->vUnvalidate();
          pclArbre = __pclGetIndex(pclCle->pclGetItem());
          if (pclArbre == nullptr) xThrowError(kSOURCE, 20, 71025, pclCle->pszGetName(), pszGetName());
        }
      }
      if (eDirection == PARSE_PREMIER) eDirection = PARSE_SUIVANT;
      if (eDirection == PARSE_DERNIER) eDirection = PARSE_PRECEDENT;
      bTrouve = n != -1;
      bIntervalle = n != -1;
      bParEntree = n != -1 && __xEvalTreeEntry(pclAccess, pclCle, pclArbre, &bTrouve, &bIntervalle, nOptions);
      pclArbreLu = pclArbre;
      pclEtatLu = pclEtat;
      if (n == -1 || !bIntervalle) {
        // The range of the access's filter is over: its next one, if any.
        bParEntree = false;
        bTrouve = _xbContinueParsingOnNextBound(&n, pclAccess, &pclCle, nullptr, eDirection, nOptions, nullptr);
        bIntervalle = bTrouve;
        if (pclCle == nullptr) return false;
      }
      if (!bTrouve && !(n != -1 && bIntervalle)) return false;
      if (!_bGivenByAnotherRange(pclAccess, pclCle, n, eDirection, true)) break;
    }
    // A record only in range is gone to without the lock asked.
    const int eVerrou = bTrouve ? s_eLockTypeOfOptions(nOptions) : CLocks::LT_AUCUN;
    const bool bLire = (nOptions & kLECTURE_CHARGER) != 0;
    if (bLire && eVerrou == CLocks::LT_AUCUN && !m_pclFic->bLectureAvanceExclue())
      __LitEnAvance(pclAccess, pclCle, n, eDirection);
    int eAvant = CLocks::LT_NONE;
    __xGoToRecord(pclAccess, n, bLire, eVerrou, &eAvant, nOptions);
    if (peAvant != nullptr) *peAvant = eAvant;
    // Read while another process may write, the record may be another
    // entry's now: read without a lock, or locked after the tree's step
    // gave its number. A walk by key that handed it out would give a
    // record twice or one outside its range. It is met at its entry of now
    // if that lies ahead; a lock taken for it is given back.
    if (!bLire || m_pclFic->bLectureAvanceExclue() || (eDirection != PARSE_SUIVANT && eDirection != PARSE_PRECEDENT) ||
        pclCle == nullptr || !__xbHorsDeSonEntree(pclAccess, pclCle, __pclGetIndex(pclCle->pclGetItem()))) {
      if (bLire && bParEntree && m_pclFic->bLectureAvanceExclue())
        __DonneTestDeLEntree(pclAccess, pclCle, pclEtatLu, pclArbreLu, bTrouve, bIntervalle, pst);
      return true;
    }
    if (eVerrou != CLocks::LT_AUCUN && eVerrou != eAvant) __xChangeLockRecNum(pclAccess, n, eVerrou, eAvant);
  }
}

bool CTableQB::__xbHorsDeSonEntree(CDataAccess* pclAccess, const CItemData* pclCle, const CBTree* pclArbre) {
  CRecord* pcl = pclAccess->vpclGetNextCurrentRecord();
  const CLastItemKeyBTree* pclEtat = pclCommeEtatArbre(pclCle->pclGetLastItem());
  const CItem* pclItem = pclCle->pclGetItem();
  if (pcl == nullptr || pclEtat == nullptr || pclArbre == nullptr || pclItem == nullptr) return false;
  if (pcl->bIsDeleted()) return true;
  // The entry's key as the tree holds it, the record's made as a change
  // makes it for the tree (the table's character set).
  const u32 nCle = pclArbre->nGetKeyLength();
  if (const_cast<CItem*>(pclItem)->nGetKeySize() != nCle || pclEtat->nGetFullKeyLength() < nCle) return false;
  constexpr u32 kSUR_PILE = 256;
  u8 abyCle[kSUR_PILE];
  std::unique_ptr<u8[]> pGrande;
  u8* pby = abyCle;
  if (nCle > kSUR_PILE) {
    pGrande.reset(new u8[nCle]);
    pby = pGrande.get();
  }
  // A whole number item's key read straight from the record (no character
  // set in it), any other through the general road.
  if (!CTableGeneric::bIntegerKeyOfRecord(pclItem, pby, pcl))
    CTableGeneric::xCalculateGenericKeyValue(pclAccess, pclItem, &pby, pcl,
                                             static_cast<int>(vxdwGetCharset(pclAccess)));
  return std::memcmp(pby, pclEtat->pGetFullKey(), nCle) != 0;
}

i64 CTableQB::__llSequentialFollowingRecNum(CDataAccess* pclAccess, CItemData* pclCle, int eDirection) {
  const i64 nDernier = _xllGetLastRecNum();
  i64 nCourant = -1;
  if (CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr) {
    nCourant = pclEtat->llGetRecNum();
  } else if (const CRecord* pcl = pclRecordCourantDe(pclAccess)) {
    nCourant = pcl->vllGetRecnum();
  }
  switch (eDirection) {
    case PARSE_PREMIER: return nDernier >= 1 ? 1 : -1;
    case PARSE_DERNIER: return nDernier >= 1 ? nDernier : -1;
    case PARSE_SUIVANT: return nCourant >= 0 && nCourant < nDernier ? nCourant + 1 : -1;
    case PARSE_PRECEDENT: return nCourant > 1 && nCourant <= nDernier + 1 ? nCourant - 1 : -1;
    case PARSE_COURANT: return nCourant >= 1 && nCourant <= nDernier ? nCourant : -1;
    default: return -1;
  }
}

void CTableQB::__xParseTableSequential(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions,
                                       int* peAvant) {
  const int eLock = s_eLockTypeOfOptions(nOptions);
  const bool bLire = (nOptions & kLECTURE_CHARGER) != 0;
  CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
  bool bPremierTour = eDirection == PARSE_PREMIER || eDirection == PARSE_DERNIER;
  int eAvant = CLocks::LT_NONE;
  i64 n = -1;
  i64 nPasse = -1;  // the last record passed over unread, when no browse state keeps it
  for (;;) {
    if (nPasse == -1) {
      n = __llSequentialFollowingRecNum(pclAccess, pclCle, eDirection);
    } else if (eDirection == PARSE_PRECEDENT) {
      n = nPasse > 1 ? nPasse - 1 : -1;
    } else {
      n = nPasse < _xllGetLastRecNum() ? nPasse + 1 : -1;
    }
    nPasse = -1;
    if (n == -1) throw CXException_EOF(&gstMyModuleInfo7);
    eDirection = eDirection == PARSE_DERNIER || eDirection == PARSE_PRECEDENT ? PARSE_PRECEDENT : PARSE_SUIVANT;
    if (pclEtat != nullptr) pclEtat->SetRecNum(n);
    if (_bGivenByAnotherRange(pclAccess, pclCle, n, eDirection, false)) {
      if (pclEtat == nullptr) nPasse = n;
      continue;
    }
    __xGoToRecord(pclAccess, n, bLire, eLock, &eAvant, nOptions);
    if (peAvant != nullptr) *peAvant = eAvant;
    bool bAccepte = false;
    if (m_pclFic->xbIsActiveRecord(n, nullptr)) {
      if (bPremierTour && pclEtat != nullptr) pclEtat->vForgetSearch();
      bPremierTour = false;
      if (pclEtat == nullptr || !pclEtat->bNeedTestParseSuccess()) {
        bAccepte = true;
      } else {
        const CRecord* pcl = pclRecordCourantDe(pclAccess);
        const CItem* pclItem = pclCle->pclGetItem();
        if (pcl != nullptr && pclItem != nullptr && pcl->nGetDataSize() >= pclItem->m_nOffset + pclItem->m_nTaille)
          bAccepte = pclEtat->xbTestParseSuccess((*pcl)[0] + pclItem->m_nOffset, pclItem->m_nTaille);
      }
    }
    if (bAccepte) break;
    // A record passed over gives its lock back.
    if (eLock != CLocks::LT_AUCUN && eAvant != eLock) __xChangeLockRecNum(pclAccess, n, eLock, eAvant);
  }
  if (pclCle != nullptr && eLock != CLocks::LT_AUCUN && eAvant != eLock &&
      !xbHTrouve(pclAccess, pclCle, nullptr))
    __xChangeLockRecNum(pclAccess, n, eLock, eAvant);
}

void CTableQB::xSkipRecord(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, i64 n, u32 nOptions,
                           i64* pnBouge) {
  CSectionTable cs(this);
  if (n <= 0) return;
  const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  const bool bCle = pclItem != nullptr && pclItem->bIsKey();
  if (pclAccess->bActiveISQLFilter()) {
    // Under the SQL library's filter only the records it keeps count: one
    // step at a time, loaded without lock.
    const u64 nPas = bCle && (nOptions & kLECTURE_DISTINCT) != 0 ? kLECTURE_CHARGER | kLECTURE_DISTINCT
                                                                 : kLECTURE_CHARGER;
    for (i64 i = 0; i < n;) {
      if (bCle) {
        CFileNdx::CParcoursLecture clParcours(m_pclNdx.get());
        __xParseTableIndexed(pclAccess, pclCle, eDirection, nPas, nullptr);
      } else {
        __xParseTableSequential(pclAccess, pclCle, eDirection, nPas, nullptr);
      }
      eDirection = eDirection == PARSE_DERNIER || eDirection == PARSE_PRECEDENT ? PARSE_PRECEDENT : PARSE_SUIVANT;
      if (bCle && !xbHTrouve(pclAccess, pclCle, nullptr)) return;
      if (!pclAccess->xbCurrentRecordMatchFilter(pclCle)) continue;
      ++i;
      if (pnBouge != nullptr) ++*pnBouge;
    }
    return;
  }
  if (bCle) {
    CFileNdx::CParcoursLecture clParcours(m_pclNdx.get());
    auto* pclEtat = dynamic_cast<CLastItemKeyBTree*>(pclCle->pclGetLastItem());
    if (pclEtat == nullptr || __pclGetIndex(pclItem) == nullptr)
      xThrowError(kSOURCE, 21, 71025, pclCle->pszGetName(), pszGetName());
    i64 nRec = -1;
    u32 nFait = 0;
    const u32 nNombre = n > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<u32>(n);
    _vxIndexedRead(&nRec, pclAccess, pclItem, pclEtat, eDirection, nNombre, (nOptions & kLECTURE_DISTINCT) != 0,
                   &nFait);
    if (pnBouge != nullptr) *pnBouge += nFait;
    if (nRec == -1) throw CXException_EOF(&gstMyModuleInfo7);
    return;
  }
  CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
  for (i64 i = 0; i < n;) {
    const i64 nRec = __llSequentialFollowingRecNum(pclAccess, pclCle, eDirection);
    if (nRec == -1) throw CXException_EOF(&gstMyModuleInfo7);
    eDirection = eDirection == PARSE_DERNIER || eDirection == PARSE_PRECEDENT ? PARSE_PRECEDENT : PARSE_SUIVANT;
    if (pclEtat != nullptr) pclEtat->SetRecNum(nRec);
    if (!m_pclFic->xbIsActiveRecord(nRec, nullptr)) continue;
    if (pclEtat != nullptr && pclEtat->bActiveCondition() && pclEtat->bNeedTestParseSuccess()) {
      __xGoToRecord(pclAccess, nRec, true, CLocks::LT_AUCUN, nullptr, 0);
      const CRecord* pcl = pclRecordCourantDe(pclAccess);
      const CItem* pclIt = pclCle->pclGetItem();
      if (pcl == nullptr || pclIt == nullptr || pcl->nGetDataSize() < pclIt->m_nOffset + pclIt->m_nTaille ||
          !pclEtat->xbTestParseSuccess((*pcl)[0] + pclIt->m_nOffset, pclIt->m_nTaille))
        continue;
    }
    ++i;
    if (pnBouge != nullptr) ++*pnBouge;
  }
}

}  // namespace vj
