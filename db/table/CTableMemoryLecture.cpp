// Reading and browsing of a memory table: reads by number, sequential and
// indexed browses, searches, skips, filtered browse starts and relative
// positions. Where a record does not exist yet, or the end is reached,
// while another thread still fills the access's table, the reader waits
// for the fill (leaving both critical sections) instead of reporting the
// end; the fill's own error is raised in the waiting reader.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CQueryRecCount.h"
#include "db/files/CMemo.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordedPosition.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableMemory.h"
#include "util/any/CAny.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/CXException_EOF.h"

namespace vj {

namespace {

// Bits of the nOptions argument. With kMEMLECTURE_CHARGER a browse reads the record it reaches;
// without it, only the record number moves. kMEMLECTURE_AVANT makes a search go forward, and
// kMEMLECTURE_GENERIQUE lets it accept a value that merely begins with the one sought.
constexpr u64 kMEMLECTURE_CHARGER = 0x1;
constexpr u64 kMEMLECTURE_AVANT = 0x2;
constexpr u64 kMEMLECTURE_DISTINCT = 0x800;
constexpr u64 kMEMLECTURE_GENERIQUE = 0x1000;
constexpr u64 kMEMLECTURE_COPIE_SOURCE = 0x2000000;
// Unlike the constants above, these two are error numbers given to xThrowError, not option bits,
// and must not be combined with them.
constexpr unsigned int kMEMLECTURE_SANS_OPTION = 71921;
constexpr unsigned int kMEMLECTURE_NON_PARCOURU = 71025;

// The sleep of the nth wait (from 0): the index side 1 ms for 101 waits,
// then 4 ms more each wait up to 501; the record side 10 ms, then 9 more
// each wait until at least 200 (208).
int nMemLectureSommeil(int n, bool bIndex) {
  if (n <= 100) return bIndex ? 1 : 10;
  // Worked values: on the index side wait 101 sleeps 1 + 4 = 5 ms, and the ceiling of 501 is met
  // at wait 225. On the record side wait 101 sleeps 19 ms, and 208 is met at wait 122, where 10 +
  // 9 * 22 = 208.
  const int k = n - 100;
  return bIndex ? std::min(1 + 4 * k, 501) : std::min(10 + 9 * k, 208);
}

[[noreturn]] void MemLectureFin() { throw CXException_EOF(&gstMyModuleInfo7); }

// The direction of the passes after the first.
int eMemLectureSuite(int eDirection) {
  // A browse started at the first record must go on with the next one: asking for the first again
  // after skipping a deleted record would return that same record for ever. PARSE_COURANT also
  // goes on forward.
  return eDirection == CTable::PARSE_DERNIER || eDirection == CTable::PARSE_PRECEDENT ? CTable::PARSE_PRECEDENT
                                                                                      : CTable::PARSE_SUIVANT;
}

}  // namespace

// Tells whether this thread has nothing to wait for, which is wider than the fill being finished.
// The filling thread itself gets true, since waiting for its own work would never end, and so does
// a null access.
bool CTableMemory::s_bFillOver(const CDataAccess* pclAccess) {
  return pclAccess == nullptr || (pclAccess->byGetFillState() & CDataAccess::kREMPLISSAGE_FINI) != 0 ||
         pclAccess->bIsFillThread();
}

// The caller holds the table's section and gets it back on both exits, but other threads may have
// changed the table in between. The returned error belongs to the caller and is null when there is
// none.
std::unique_ptr<CXError> CTableMemory::__pclFillingError(const CDataAccess* pclAccess) {
  // The view's section comes before the table's (its fill appends under
  // both, in that order): the table's is left while the view is asked.
  const int nTable = nLeaveCritical();
  std::unique_ptr<CXError> pcl;
  try {
    pcl.reset(pclAccess->vpclGetLastFillingError());
  } catch (...) {
    // Taken back before the exception goes on, because the guards of the callers expect to hold
    // the section when they unwind.
    EnterCriticalTurn(nTable);
    throw;
  }
  EnterCriticalTurn(nTable);
  return pcl;
}

// True means that the caller should test its condition again; false means that no more rows will
// come. With a null counter the whole fill is awaited in one go and the result is false, so a loop
// around such a call runs its wait once. With a counter the sleep is bounded and lengthens from
// call to call. Since the sections may be left inside, a record count read before the call must be
// read again after it.
bool CTableMemory::_xbWaitForFill(CDataAccess* pclAccess, int* pnAttentes, bool bIndex) {
  if (s_bFillOver(pclAccess)) {
    // A view's fill cut by a failure it could not hand over keeps that
    // failure pending: a reader past the rows it left gets it (the view
    // hands it over once), not the end of a view that would read as
    // complete.
    if (pclAccess != nullptr && pclAccess->vbSnapShot() && !pclAccess->bIsFillThread()) {
      if (std::unique_ptr<CXError> pcl = __pclFillingError(pclAccess)) xThrowError(pcl.get(), 0);
    }
    return false;
  }
  // Both sections left for the sleep, so that the fill can append; taken
  // back access first, and the view asked for its error before the
  // table's section is.
  const int nTable = nLeaveCritical();
  // The sections are left table first and taken back access first. Taking them back in the other
  // order could deadlock with the fill, which takes the access's section before the table's.
  int nAcces = pclAccess->nLeaveCritical();
  std::unique_ptr<CXError> pclErreur;
  try {
    if (pnAttentes == nullptr) {
      pclAccess->vxWaitUntilFillTerminated();
    } else {
      // The sleep ends early when the fill does: the rest of the rows are
      // there then.
      pclAccess->WaitUntilFillTerminatedFor(nMemLectureSommeil(*pnAttentes, bIndex));
      // Incremented after the sleep was computed, so the first wait uses 0: 1 ms on the index
      // side, 10 ms on the record side.
      ++*pnAttentes;
    }
    pclAccess->EnterCriticalTurn(nAcces);
    // Zeroed because the access's section is held again: if the next call throws, the handler
    // passes 0 to EnterCriticalTurn instead of entering the same turns twice.
    nAcces = 0;
    pclErreur.reset(pclAccess->vpclGetLastFillingError());
  } catch (...) {
    pclAccess->EnterCriticalTurn(nAcces);
    EnterCriticalTurn(nTable);
    throw;
  }
  EnterCriticalTurn(nTable);
  // A fill that ended while this reader took its sections back (its last
  // steps run under the table's section) left its error after the reader
  // asked: asked again once the fill is over, the table's section left.
  if (pclErreur == nullptr && s_bFillOver(pclAccess) && !pclAccess->bIsFillThread())
    pclErreur = __pclFillingError(pclAccess);
  // Raised only once both sections are held again, so the callers' guards unwind from the state
  // they were built in.
  if (pclErreur != nullptr) xThrowError(pclErreur.get(), 0);
  return pnAttentes != nullptr;
}

// ---- Reading by number.

void CTableMemory::_xCheckRecNum(CDataAccess* pclAccess, i64 n) {
  if (!_xbCheckRecNum(pclAccess, n)) MemLectureFin();
}

// The count is read again on each turn, since the fill may have appended rows during the wait.
// With 10 records and n = 12, the reader waits until the twelfth row exists, or gets false when
// the fill ends before it. A number below 1 can never become valid, yet false comes only once the
// fill is over.
bool CTableMemory::_xbCheckRecNum(CDataAccess* pclAccess, i64 n) {
  int nAttentes = 0;
  while (n < 1 || n > llGetRecordCount()) {
    if (!_xbWaitForFill(pclAccess, &nAttentes, false)) return false;
  }
  return true;
}

// Makes record n the access's current one. The callers have checked or computed n beforehand; a
// number for which the table has no record raises the end of file. Deleted records are not
// filtered out here, so browses must test for activity first.
void CTableMemory::_xReadRecord(CDataAccess* pclAccess, i64 n, u64 nOptions) {
  CRecordGeneric* pcl = pclGetRecord(n);
  if (pcl == nullptr) MemLectureFin();
  _CompteEnregistrementLu();
  if (s_bFillOver(pclAccess)) {
    // With the fill over, the stored record itself is handed to the access, with no copy.
    pclAccess->vSetNextCurrentRecord(pcl);
  } else {
    // While another thread fills the table it works on the stored records
    // (their key values) under the table's section: the reader, which
    // copies its record after leaving that section, gets a copy of its own,
    // made in the one of its step before when it is free again.
    CRecordQB* pclCopie = pcl->xpclGetCloneInto(pclAccess->vpclTakeRecordToReadInto(), 7);
    pclAccess->vSetNextCurrentRecord(pclCopie);
    // The clone's reference is dropped only after the access has been given the record.
    pclCopie->dwRelease();
  }
  // A view kept in step with its source hands the record read on to it.
  if ((nOptions & kMEMLECTURE_COPIE_SOURCE) != 0) pclAccess->vxCopyCurrentRecordIntoSource();
}

void CTableMemory::xHLit(CDataAccess* pclAccess, i64 n, u64 nOptions, int eLock, int* peAvant) {
  if (!xbHLit(pclAccess, n, nOptions, eLock, peAvant)) MemLectureFin();
}

// The end is reported by false, where xHLit raises it, but an error of the fill is still thrown.
// The lock argument is ignored, and *peAvant is set to 1 even when the read fails.
bool CTableMemory::xbHLit(CDataAccess* pclAccess, i64 n, u64 nOptions, int /*eLock*/, int* peAvant) {
  CSectionTable cs(this);
  if (peAvant != nullptr) *peAvant = 1;
  if (!_xbCheckRecNum(pclAccess, n)) return false;
  _xReadRecord(pclAccess, n, nOptions);
  return true;
}

// Copies a stored row straight into two records of the caller, without changing the access's
// current record. False means that nothing was copied and both records are untouched, which is the
// case when the source must be kept in step, when either record is missing, or when both are the
// same object.
bool CTableMemory::xbCopieLigneTerminee(CDataAccess* pclAccess, i64 n, u64 nOptions, CRecordQB* pclCourant,
                                        CRecordQB* pclOriginal) {
  if ((nOptions & kMEMLECTURE_COPIE_SOURCE) != 0 || pclCourant == nullptr || pclOriginal == nullptr ||
      pclCourant == pclOriginal)
    return false;
  CSectionTable cs(this);
  // Unlike xbHLit, this never waits: a fill still running, or a number outside the table, gives
  // false at once.
  if (!s_bFillOver(pclAccess) || n < 1 || n > llGetRecordCount()) return false;
  const CRecordGeneric* pcl = pclGetRecord(n);
  // Rows with memos are refused; only rows without any go through this copy.
  if (pcl == nullptr || pcl->nGetMemoCount() != 0) return false;
  _CompteEnregistrementLu();
  // Between two records of the stored kind, the copy without its dispatch.
  const auto Copie = [pcl](CRecordQB* pclCible, u32 nFlags) {
    // The direct copy is tried first; a target of another kind, or one that refuses it, goes
    // through the virtual clone with the same flags.
    CRecordGeneric* pclG = pclCommeRecordGeneric(pclCible);
    if (pclG == nullptr || !pclG->bCloneDirectDe(*pcl, nFlags)) pclCible->vxClone(pcl, nFlags);
  };
  // For a deleted row only the position is asked for, not the data, and the result is still true.
  if (pcl->bIsDeleted()) {
    Copie(pclCourant, CRecordQB::kCLONE_POSITION);
    Copie(pclOriginal, CRecordQB::kCLONE_POSITION);
    return true;
  }
  Copie(pclCourant, CRecordQB::kCLONE_MEMOS | CRecordQB::kCLONE_POSITION | CRecordQB::kCLONE_DONNEES);
  Copie(pclOriginal, CRecordQB::kCLONE_POSITION | CRecordQB::kCLONE_DONNEES);
  return true;
}

// True only when the end is certain. With 10 rows and n = 11 it is true once the fill is over and
// false while it runs, since an eleventh row may still come. A number below 1 gives false.
bool CTableMemory::bApresDerniereLigneTerminee(const CDataAccess* pclAccess, i64 n) {
  CSectionTable cs(this);
  return s_bFillOver(pclAccess) && n >= 1 && n > llGetRecordCount();
}

int CTableMemory::xeHEtat(CDataAccess* pclAccess, i64 n, u32 /*nOptions*/) {
  CSectionTable cs(this);
  // Number 0 asks for the current record's state, answered from that record without looking at the
  // table. With no current record, 0 goes on to the number check, which raises the end of file.
  if (n == 0 && pclAccess != nullptr) {
    if (const CRecord* pcl = pclAccess->vpclGetCurrentRecord()) return pcl->eGetState();
  }
  _xCheckRecNum(pclAccess, n);
  return pclGetRecord(n)->eGetState();
}

// ---- Browses.

i64 CTableMemory::__SequentialFollowingRecNum_Thread(CDataAccess* pclAccess, i64 n, int eDirection) {
  // The last record is unknown until the fill has ended, so this direction waits for all of it
  // before the count is read.
  if (eDirection == PARSE_DERNIER) {
    while (_xbWaitForFill(pclAccess, nullptr, false)) {
    }
  }
  int nAttentes = 0;
  for (;;) {
    const i64 nDernier = llGetRecordCount();
    i64 r = -1;
    switch (eDirection) {
      case PARSE_PREMIER: r = nDernier >= 1 ? 1 : -1; break;
      case PARSE_DERNIER: r = nDernier >= 1 ? nDernier : -1; break;
      // With 10 records and n = 10 there is no next one yet, so the loop waits; if the fill then
      // brings the count to 14, the next turn returns 11. A place of 0 leads to record 1, while -1
      // leads nowhere.
      case PARSE_SUIVANT: r = n >= 0 && n < nDernier ? n + 1 : -1; break;
      // The minimum brings a place beyond the end back into the table: from 20, with 10 records,
      // the previous one is 10 and not 19.
      case PARSE_PRECEDENT: r = n > 1 ? std::min(n - 1, nDernier) : -1; break;
      case PARSE_COURANT: r = n >= 1 && n <= nDernier ? n : -1; break;
      default: return -1;
    }
    // Going backward never waits, because the fill appends rows at the end and cannot produce one
    // before the present place.
    if (r != -1 || eDirection == PARSE_DERNIER || eDirection == PARSE_PRECEDENT) return r;
    if (!_xbWaitForFill(pclAccess, &nAttentes, false)) return -1;
  }
}

// Looks forward from n to the end first, and backward only when nothing active was found there, so
// the result is not always the nearest by distance. From 7, with 7 to 9 deleted and both 6 and 10
// active, it returns 10. The result is -1 for a table that is empty or has no active record.
i64 CTableMemory::__llGetClosestActiveRecNum(i64 n) const {
  const i64 nDernier = llGetRecordCount();
  if (nDernier == 0) return -1;
  n = std::clamp<i64>(n, 1, nDernier);
  for (i64 i = n; i <= nDernier; ++i)
    if (pclGetRecord(i)->bIsActive()) return i;
  for (i64 i = n - 1; i >= 1; --i)
    if (pclGetRecord(i)->bIsActive()) return i;
  return -1;
}

// A key item counts as indexed even before its index exists. Code that takes the indexed path on
// this answer must therefore be ready for a null from _pclGetIndex and create the index.
bool CTableMemory::__bIndexed(const CItem* pclItem) const {
  return pclItem != nullptr && (pclItem->bIsKey() || _pclGetIndex(pclItem) != nullptr);
}

// Browses in record order. The starting place is the one kept by the key's state when there is
// one, else the number of the current record, else -1. Candidates are drawn one by one until one
// is active, not given by another range, and accepted by the state's test.
void CTableMemory::__xParseSequential(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions) {
  CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
  const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  i64 n = -1;
  if (pclEtat != nullptr) {
    n = pclEtat->llGetRecNum();
  } else if (const CRecord* pcl = pclAccess->vpclGetCurrentRecord()) {
    n = pcl->m_llNumero;
  }
  // Restarting from either end drops the value of a former search, which would otherwise go on
  // restricting the browse. An active filter is left in place.
  const bool bPremierTour = eDirection == PARSE_PREMIER || eDirection == PARSE_DERNIER;
  if (bPremierTour && pclEtat != nullptr && pclEtat->eGetMode() != CLastItem::kMODE_AUCUN &&
      !pclEtat->bFilterActive())
    pclEtat->vForgetSearch();
  for (;;) {
    n = __SequentialFollowingRecNum_Thread(pclAccess, n, eDirection);
    if (n == -1) MemLectureFin();
    // The direction that led to this record is kept for the range check below, since eDirection is
    // already changed for the next pass.
    const int ePas = eDirection;
    eDirection = eMemLectureSuite(eDirection);
    // When several ranges of a filter cover the same record, it is passed over here so that the
    // browse does not return it twice.
    if (pclAccess != nullptr && _bGivenByAnotherRange(pclAccess, nullptr, n, ePas, false)) continue;
    const CRecordGeneric* pcl = pclGetRecord(n);
    if (!pcl->bIsActive()) continue;
    // The item's bytes are compared only when the record is long enough to hold them; a shorter
    // record is accepted without the test rather than read past its end.
    if (pclEtat != nullptr && pclItem != nullptr && pclEtat->bNeedTestParseSuccess() &&
        pcl->nGetDataSize() >= pclItem->m_nOffset + pclItem->m_nTaille &&
        !pclEtat->xbTestParseSuccess((*pcl)[pclItem->m_nOffset], pclItem->m_nTaille))
      continue;
    break;
  }
  // Saved only once a record is accepted: when the loop ends by raising the end of file, the state
  // keeps the place it had before.
  if (pclEtat != nullptr) pclEtat->SetRecNum(n);
  if ((nOptions & kMEMLECTURE_CHARGER) != 0) {
    _xReadRecord(pclAccess, n, nOptions);
  } else if (CRecord* pcl = pclAccess->vpclGetCurrentRecord()) {
    // Without the load option the current record takes the new number but keeps its old contents,
    // so its data must not be taken for those of record n.
    pcl->m_llNumero = n;
  }
}

// Answers whether record n lies within the bounds of the key's state. An existing record is in
// range when the state has nothing to test or when no key value can be obtained; a missing record
// never is.
bool CTableMemory::__bInRange(CDataAccess* pclAccess, CItemData* pclCle, i64 n) {
  auto* pclEtat = dynamic_cast<CLastItemKeyMemory*>(pclCle->pclGetLastItem());
  CRecordGeneric* pcl = pclGetRecord(n);
  if (pclEtat == nullptr || pcl == nullptr || !pclEtat->bNeedTestParseSuccess()) return pcl != nullptr;
  CItem* pclItem = pclCle->pclGetItem();
  const u8* pbyCle = pcl->vxpGetKeyValueEx(static_cast<int>(pclAccess->vxdwGetCharset()), pclAccess, pclItem);
  bool bTrouve = true;
  bool bIntervalle = true;
  // Two answers come back: equality with the sought value and presence in the range. Only the
  // second is returned, since a record can be in range without matching a search.
  if (pbyCle != nullptr) pclEtat->xTestParseSuccess(pbyCle, pclItem->nGetKeySize(), &bTrouve, &bIntervalle);
  return bIntervalle;
}

// Moves the browse to the next range of the filter that holds a record. On success *pn is that
// record and *ppclCle may have become another key, so the caller must fetch its item and state
// again. On failure *pn may still hold an entry outside its range, and must not be used.
bool CTableMemory::__xbContinueOnNextBound(i64* pn, CDataAccess* pclAccess, CItemData** ppclCle, int eDirection,
                                           u64 nOptions) {
  if (eDirection == PARSE_SUIVANT || eDirection == PARSE_PRECEDENT) nOptions &= ~CDataAccess::kBORNES_ITEM_DONNE;
  *pn = -1;
  bool bTrouve = false;
  CVJUnknown* pclOp = nullptr;
  // Each turn installs the next set of bounds, and ranges that turn out empty are passed over
  // until one gives a record or none is left.
  while (!bTrouve && pclAccess->xbFilter_SetNextBounds(eDirection, ppclCle, &pclOp, nOptions)) {
    if (eDirection >= PARSE_COURANT) return false;
    const bool bAvant = eDirection == PARSE_PREMIER || eDirection == PARSE_SUIVANT;
    eDirection = bAvant ? PARSE_SUIVANT : PARSE_PRECEDENT;
    // A memory table has no full-text index to browse.
    if (pclOp != nullptr) continue;
    CItemData* pclCle = *ppclCle;
    CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
    auto* pclEtat = pclCle != nullptr ? dynamic_cast<CLastItemKeyMemory*>(pclCle->pclGetLastItem()) : nullptr;
    if (pclItem == nullptr || pclEtat == nullptr) continue;
    CIndexMemory* pclIndex = _pclGetIndex(pclItem);
    if (pclIndex == nullptr) pclIndex = _xpclAddIndex(pclAccess, pclItem, CIndexMemory::kORDRE_ASCENDANT);
    // A range is entered from the side the browse comes from: by its low bound going forward, by
    // its high bound going backward.
    const std::vector<u8> tabBorne = bAvant ? pclEtat->tabGetStart() : pclEtat->tabGetEnd();
    i64 n = -1;
    if (!tabBorne.empty()) {
      // An exclusive bound passes its equal entries.
      const bool bInclus = bAvant ? pclEtat->bStartInclusive() : pclEtat->bEndInclusive();
      // For a range above 10 with 10 excluded and entries 10, 10 and 12, a forward browse must
      // land on 12; a search without this option could stop on the first 10.
      const u32 nRecherche = bInclus ? 0
                                     : (bAvant ? CIndexMemory::kRECHERCHE_APRES_EGAUX
                                               : CIndexMemory::kRECHERCHE_AVANT_EGAUX);
      (void)pclIndex->xbSearch(pclAccess, &n, pclItem, pclEtat, tabBorne.data(), static_cast<u32>(tabBorne.size()),
                               false, false, 0, nullptr, bAvant, CTableGeneric::kFORME_UTF16, nRecherche);
      // The search only served to place the browse, so its value is dropped before it can act as a
      // search made by the user.
      pclEtat->vForgetSearch();
    } else {
      // A range with no bound on this side starts from the end of the index itself.
      n = pclIndex->xllParse(pclAccess, pclEtat, bAvant ? PARSE_PREMIER : PARSE_DERNIER, 1, false);
    }
    *pn = n;
    // The entry found next to one bound may already lie beyond the other, as when a range from 10
    // to 20 meets entries 5 and 25. Such a range is empty and the next one is tried.
    if (n != -1) bTrouve = __bInRange(pclAccess, pclCle, n);
  }
  return bTrouve;
}

// Browses in index order. The item, the state and the index are fetched again on each pass because
// going on to another range can replace pclCle by a different key.
void CTableMemory::__xParseIndexed(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions) {
  i64 n = -1;
  for (;;) {
    CItem* pclItem = pclCle->pclGetItem();
    auto* pclEtat = dynamic_cast<CLastItemKeyMemory*>(pclCle->pclGetLastItem());
    if (pclEtat == nullptr) xThrowError(kSOURCE, 20, kMEMLECTURE_NON_PARCOURU, pclCle->pszGetName(), pszGetName());
    CIndexMemory* pclIndex = _pclGetIndex(pclItem);
    if (pclIndex == nullptr) pclIndex = _xpclAddIndex(pclAccess, pclItem, CIndexMemory::kORDRE_ASCENDANT);
    n = pclIndex->xllParse(pclAccess, pclEtat, eDirection, 1, (nOptions & kMEMLECTURE_DISTINCT) != 0);
    const int ePas = eDirection;
    eDirection = eMemLectureSuite(eDirection);
    // Leaving the index and leaving the range are handled alike: in both cases the current range
    // has no more records. The direction passed on is by now next or previous, never first or
    // last.
    if (n == -1 || !__bInRange(pclAccess, pclCle, n)) {
      // The range of the access's filter is over: its next one, if any.
      if (!__xbContinueOnNextBound(&n, pclAccess, &pclCle, eDirection, nOptions) || pclCle == nullptr)
        MemLectureFin();
      pclEtat = dynamic_cast<CLastItemKeyMemory*>(pclCle->pclGetLastItem());
    }
    // The check for records already given by another range is made only when the state's mode is
    // kMODE_AUCUN. The next pass steps from the entry just refused, as eDirection no longer names
    // an end.
    if (pclEtat != nullptr && pclEtat->eGetMode() == CLastItem::kMODE_AUCUN && pclAccess != nullptr &&
        _bGivenByAnotherRange(pclAccess, nullptr, n, ePas, false))
      continue;
    break;
  }
  if ((nOptions & kMEMLECTURE_CHARGER) != 0) {
    _xReadRecord(pclAccess, n, nOptions);
  } else if (CRecord* pcl = pclAccess->vpclGetCurrentRecord()) {
    pcl->m_llNumero = n;
  }
}

// A null key, or an item that is neither a key nor indexed, is browsed in record order; the others
// go through their index. Both paths raise the end of file when no record is left.
void CTableMemory::xHLitxxx(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, u64 nOptions,
                            int* peAvant) {
  CSectionTable cs(this);
  if (peAvant != nullptr) *peAvant = 1;
  const CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  if (__bIndexed(pclItem))
    __xParseIndexed(pclAccess, pclCle, eDirection, nOptions);
  else
    __xParseSequential(pclAccess, pclCle, eDirection, nOptions);
}

// Moves by several records without returning the ones passed. *pnBouge is added to, not set, so
// the caller must initialise it. A count of 0 or less moves nothing and is no error.
void CTableMemory::xSkipRecord(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, i64 n, u32 nOptions,
                               i64* pnBouge) {
  CSectionTable cs(this);
  if (n <= 0) return;
  CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  CIndexMemory* pclIndex = pclItem != nullptr ? _pclGetIndex(pclItem) : nullptr;
  // The filter test works on the current record, so each step must load it. A record the filter
  // refuses is passed over without being counted, and the number of reads can be far greater than
  // n.
  if (pclAccess->bActiveISQLFilter()) {
    // Under the SQL library's filter only the records it keeps count.
    const u64 nPas = pclIndex != nullptr && (nOptions & kMEMLECTURE_DISTINCT) != 0
                         ? kMEMLECTURE_CHARGER | kMEMLECTURE_DISTINCT
                         : kMEMLECTURE_CHARGER;
    for (i64 i = 0; i < n - 1;) {
      if (pclIndex != nullptr)
        __xParseIndexed(pclAccess, pclCle, eDirection, nPas);
      else
        __xParseSequential(pclAccess, pclCle, eDirection, nPas);
      eDirection = eMemLectureSuite(eDirection);
      if (!pclAccess->xbCurrentRecordMatchFilter(pclCle)) continue;
      ++i;
      if (pnBouge != nullptr) ++*pnBouge;
    }
    return;
  }
  if (pclIndex != nullptr) {
    auto* pclEtat = dynamic_cast<CLastItemKeyMemory*>(pclCle->pclGetLastItem());
    if (pclEtat == nullptr) xThrowError(kSOURCE, 21, kMEMLECTURE_NON_PARCOURU, pclCle->pszGetName(), pszGetName());
    const i64 r = pclIndex->xllParse(pclAccess, pclEtat, eDirection, n, (nOptions & kMEMLECTURE_DISTINCT) != 0);
    // When the index runs out before n steps the end is raised with *pnBouge unchanged, whereas
    // the record order loop below counts each step as it goes.
    if (r == -1) MemLectureFin();
    if (pnBouge != nullptr) *pnBouge += n;
    return;
  }
  CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
  i64 nRec = -1;
  if (pclEtat != nullptr) {
    nRec = pclEtat->llGetRecNum();
  } else if (const CRecord* pcl = pclAccess->vpclGetCurrentRecord()) {
    nRec = pcl->m_llNumero;
  }
  // Deleted records are crossed but not counted. No record is loaded here: only the number kept by
  // the state advances.
  for (i64 i = 0; i < n - 1;) {
    nRec = __SequentialFollowingRecNum_Thread(pclAccess, nRec, eDirection);
    if (nRec == -1) MemLectureFin();
    eDirection = eMemLectureSuite(eDirection);
    // Stored before the activity test, so if the end is raised later the state stands on the last
    // record reached, deleted or not.
    if (pclEtat != nullptr) pclEtat->SetRecNum(nRec);
    if (!pclGetRecord(nRec)->bIsActive()) continue;
    ++i;
    if (pnBouge != nullptr) ++*pnBouge;
  }
}

// ---- Searches.

void CTableMemory::xHRecherche(CDataAccess* pclAccess, CItemData* pclCle, const void* pValeur, u32 nTaille,
                               u64 nOptions, int eFormat) {
  CSectionTable cs(this);
  // A search ends by reading the record found, so a call without the load option is refused at
  // once, before any state is changed.
  if ((nOptions & kMEMLECTURE_CHARGER) == 0) xThrowError(kSOURCE, 3, kMEMLECTURE_SANS_OPTION);
  CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  if (pclItem == nullptr) xThrowError(kSOURCE, 3, kQB_ERREUR_GPF);
  const bool bAvant = (nOptions & kMEMLECTURE_AVANT) != 0;
  const bool bGenerique = (nOptions & kMEMLECTURE_GENERIQUE) != 0;
  // A language search runs; its mark goes when nothing is found.
  pclAccess->vSetActiveKLSearch(true);
  i64 n = -1;
  bool bTrouve = false;
  // With no index to consult, the stored bytes are compared directly with those given, with no
  // conversion to a key form.
  if (!__bIndexed(pclItem)) {
    // In record order, each active record's value against the one given.
    if (CLastItem* pclEtat = pclCle->pclGetLastItem()) pclEtat->xInitParsing(pValeur, nTaille, !bGenerique);
    const i64 nDernier = llGetRecordCount();
    for (i64 i = bAvant ? 1 : nDernier; bAvant ? i <= nDernier : i >= 1; i += bAvant ? 1 : -1) {
      const CRecordGeneric* pcl = pclGetRecord(i);
      // Records too short to hold the whole item are skipped, which keeps the comparison below
      // within the record's data.
      if (!pcl->bIsActive() || pcl->nGetDataSize() < pclItem->m_nOffset + pclItem->m_nTaille) continue;
      const u8* pby = (*pcl)[pclItem->m_nOffset];
      u32 nStocke = pclItem->m_nTaille;
      // A literal item ends at its first zero byte, or fills its whole size when it has none; that
      // length decides whether an exact match holds.
      if (pclItem->bLiteral()) nStocke = static_cast<u32>(std::find(pby, pby + nStocke, 0) - pby);
      // With DUPONT stored, searching DUP succeeds in a generic search, but an exact one fails
      // because 6 is not 3. A size of 0 compares no bytes: it matches any active record
      // generically, and only an empty stored value exactly.
      const bool bEgal = nTaille <= nStocke && (nTaille == 0 || std::memcmp(pby, pValeur, nTaille) == 0);
      if (bEgal && (bGenerique || nStocke == nTaille)) {
        n = i;
        break;
      }
    }
    if (n == -1) {
      pclAccess->vSetActiveKLSearch(false);
      MemLectureFin();
    }
    bTrouve = true;
    if (CLastItem* pclEtat = pclCle->pclGetLastItem()) pclEtat->SetRecNum(n);
  } else {
    auto* pclEtat = dynamic_cast<CLastItemKeyMemory*>(pclCle->pclGetLastItem());
    CIndexMemory* pclIndex = _pclGetIndex(pclItem);
    if (pclIndex == nullptr) pclIndex = _xpclAddIndex(pclAccess, pclItem, CIndexMemory::kORDRE_ASCENDANT);
    // An index search can fail to find the value and still leave n on an entry; bTrouve is what
    // tells the two cases apart.
    bTrouve = pclIndex->xbSearch(pclAccess, &n, pclItem, pclEtat, pValeur, nTaille, !bGenerique, true, 0, nullptr,
                                 bAvant, static_cast<u32>(eFormat), 0);
  }
  if (!bTrouve) {
    // The search goes on in the next range of the access's filter.
    pclAccess->vSetActiveKLSearch(false);
    CItemData* pclSuite = pclCle;
    i64 nSuite = -1;
    // nSuite replaces n only on success. Otherwise n keeps the entry left by the index search, if
    // any, and that record is read with the search mark already cleared.
    if (__xbContinueOnNextBound(&nSuite, pclAccess, &pclSuite, bAvant ? PARSE_SUIVANT : PARSE_PRECEDENT, nOptions))
      n = nSuite;
  }
  if (n == -1) MemLectureFin();
  _xReadRecord(pclAccess, n, nOptions);
}

// Shared by the four starts below: bBorneBasse picks the bound and kMEMLECTURE_AVANT the direction
// of the search from it. True means that the record read lies in a range of the filter. False
// means that a record was read but lies outside, and the end of file is raised when there is no
// entry at all.
bool CTableMemory::__xbBeginFilteredParse(CDataAccess* pclAccess, CItemData* pclCle, bool bBorneBasse, u64 nOptions) {
  if ((nOptions & kMEMLECTURE_CHARGER) == 0)
    xThrowError(kSOURCE, 13, kMEMLECTURE_SANS_OPTION);
  CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  auto* pclEtat = pclCle != nullptr ? dynamic_cast<CLastItemKeyMemory*>(pclCle->pclGetLastItem()) : nullptr;
  if (pclItem == nullptr || pclEtat == nullptr)
    xThrowError(kSOURCE, 13, kMEMLECTURE_NON_PARCOURU, pclCle != nullptr ? pclCle->pszGetName() : L"", pszGetName());
  CIndexMemory* pclIndex = _pclGetIndex(pclItem);
  if (pclIndex == nullptr) pclIndex = _xpclAddIndex(pclAccess, pclItem, CIndexMemory::kORDRE_ASCENDANT);
  const bool bAvant = (nOptions & kMEMLECTURE_AVANT) != 0;
  i64 n = -1;
  bool bTrouve = false;
  // When the minimum is not below the maximum according to the state, no search is made and the
  // next range is tried directly.
  if (pclEtat->bMinInferiorToMax()) {
    const std::vector<u8> tabBorne = bBorneBasse ? pclEtat->tabGetStart() : pclEtat->tabGetEnd();
    (void)pclIndex->xbSearch(pclAccess, &n, pclItem, pclEtat, tabBorne.data(), static_cast<u32>(tabBorne.size()),
                             false, false, 0, nullptr, bAvant, CTableGeneric::kFORME_UTF16, 0);
    pclEtat->vForgetSearch();
    // Being next to one bound does not prove that an entry respects the other, so its key is
    // tested. With no key value, or nothing to test, the entry is accepted.
    if (n != -1) {
      bool bIntervalle = true;
      const u8* pbyCle = pclGetRecord(n)->vxpGetKeyValueEx(static_cast<int>(pclAccess->vxdwGetCharset()), pclAccess,
                                                           pclItem);
      bTrouve = true;
      if (pbyCle != nullptr && pclEtat->bNeedTestParseSuccess())
        pclEtat->xTestParseSuccess(pbyCle, pclItem->nGetKeySize(), &bTrouve, &bIntervalle);
      bTrouve = bTrouve && bIntervalle;
    }
  }
  if (!bTrouve) {
    CItemData* pclSuite = pclCle;
    i64 nSuite = -1;
    bTrouve =
        __xbContinueOnNextBound(&nSuite, pclAccess, &pclSuite, bAvant ? PARSE_SUIVANT : PARSE_PRECEDENT, nOptions);
    // If no other range has a record, n stays on the entry of the first search, which is still
    // read although the result is false.
    if (bTrouve) n = nSuite;
  }
  if (n == -1) MemLectureFin();
  _xReadRecord(pclAccess, n, nOptions);
  return bTrouve;
}

// Starts from the low bound, with the forward option always added.
bool CTableMemory::xbBeginFilteredParse_First(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions,
                                              int* peAvant) {
  CSectionTable cs(this);
  if (peAvant != nullptr) *peAvant = 1;
  return __xbBeginFilteredParse(pclAccess, pclCle, true, nOptions | kMEMLECTURE_AVANT);
}

// Starts from the high bound and adds no direction: the search goes backward unless the caller's
// options carry the forward bit.
bool CTableMemory::xbBeginFilteredParse_Last(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions, int* peAvant) {
  CSectionTable cs(this);
  if (peAvant != nullptr) *peAvant = 1;
  return __xbBeginFilteredParse(pclAccess, pclCle, false, nOptions);
}

// Also starts from the high bound, but always goes forward from it.
bool CTableMemory::xbBeginFilteredParse_FirstMax(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions,
                                                 int* peAvant) {
  CSectionTable cs(this);
  if (peAvant != nullptr) *peAvant = 1;
  return __xbBeginFilteredParse(pclAccess, pclCle, false, nOptions | kMEMLECTURE_AVANT);
}

// Starts from the low bound, in the direction given by the caller's options, backward by default.
bool CTableMemory::xbBeginFilteredParse_LastMin(CDataAccess* pclAccess, CItemData* pclCle, u64 nOptions,
                                                int* peAvant) {
  CSectionTable cs(this);
  if (peAvant != nullptr) *peAvant = 1;
  return __xbBeginFilteredParse(pclAccess, pclCle, true, nOptions);
}

// ---- Browse key and saved positions.

void CTableMemory::xHChangeCle(CDataAccess* pclAccess, CItemData* pclCle, bool bGarde, u32 nOptions) {
  CSectionTable cs(this);
  if (pclAccess == nullptr || pclCle == nullptr) xThrowError(kSOURCE, 50, kQB_ERREUR_GPF);
  // The former browse's search value, put back when asked.
  const CEtatCleNouveau clNouveau(pclCle, bGarde);
  CLastItem* pclEtat = clNouveau.pclGetEtat();
  CRecord* pclCourant = pclAccess->vpclGetCurrentRecord();
  // With no current record the place is -1, and that is what the new key's state receives below.
  const i64 r = pclCourant != nullptr ? pclCourant->m_llNumero : -1;
  CItem* pclItem = pclCle->pclGetItem();
  auto* pclEtatMemoire = dynamic_cast<CLastItemKeyMemory*>(pclEtat);
  // With no index, no index state or no current record, the record number alone makes up the
  // position.
  if (!__bIndexed(pclItem) || pclEtatMemoire == nullptr || pclCourant == nullptr) {
    if (pclEtat != nullptr) pclEtat->SetRecNum(r);
    clNouveau.Remet();
    return;
  }
  CIndexMemory* pclIndex = _pclGetIndex(pclItem);
  if (pclIndex == nullptr) pclIndex = _xpclAddIndex(pclAccess, pclItem, CIndexMemory::kORDRE_ASCENDANT);
  // The current record's entry, else the first entry of its value, else
  // the first after it.
  const i64 o = pclIndex->xoFindRecord(pclAccess, pclCourant);
  // Done after the lookup in the index but before the end can be raised, so the former search
  // value comes back even when no entry was found.
  clNouveau.Remet();
  if (o == -1) MemLectureFin();
  const i64 n = pclIndex->llGetAt(o);
  // Entry, index and record number describe one place and are set together; a later step in the
  // index starts from them.
  pclEtatMemoire->SetIndexMemoryPosition(o, true);
  pclEtatMemoire->SetIndexMemory(pclIndex);
  pclEtatMemoire->SetRecNum(n);
  // If record 4 was current but the lookup fell on the entry of record 7, record 7 is read so that
  // the current record agrees with the new key's position. When both are the same, nothing is read
  // again.
  if (n != r) _xReadRecord(pclAccess, n, nOptions);
}

// Goes back to a saved position in one of two ways: by reading the saved number directly when
// there is no key or the load option is set, or else by resuming the browse of the key from that
// place.
void CTableMemory::xHRetourPosition(CDataAccess* pclAccess, CItemData* pclCle, const CRecordedPosition* pclPosition,
                                    u64 nOptions) {
  CSectionTable cs(this);
  if (pclPosition == nullptr) return;
  const i64 nGarde = pclPosition->llGetRecNum();
  CLastItem* pclEtat = pclCle != nullptr ? pclCle->pclGetLastItem() : nullptr;
  if (pclCle == nullptr || (nOptions & kMEMLECTURE_CHARGER) != 0) {
    // The direct way does not look at whether the record is active, so one deleted since the save
    // is read too. A saved number of -1 leaves the current record as it is.
    if (nGarde != -1) {
      _xCheckRecNum(pclAccess, nGarde);
      _xReadRecord(pclAccess, nGarde, nOptions);
    }
    return;
  }
  // A state that has no place of its own has no browse to resume, so nothing is done.
  if (pclEtat == nullptr || pclEtat->llGetRecNum() == -1) return;
  const auto* pclPlaceMemoire = dynamic_cast<const CLastItemKeyMemory*>(pclPosition);
  // A position whose index entry has been removed cannot be resumed through the index; it falls
  // back to record order.
  const bool bEntreeOtee = pclPlaceMemoire != nullptr && !pclPlaceMemoire->bOnEntry();
  if (__bIndexed(pclCle->pclGetItem()) && !bEntreeOtee) {
    __xParseIndexed(pclAccess, pclCle, PARSE_COURANT, kMEMLECTURE_CHARGER);
    return;
  }
  // In record order, from the active record closest to the one kept.
  const i64 n = __llGetClosestActiveRecNum(nGarde);
  if (n == -1) MemLectureFin();
  // The number must be set before the call below, which takes its starting place from this state.
  // PARSE_COURANT then accepts that record itself, or goes on forward if it is refused.
  pclEtat->SetRecNum(n);
  __xParseSequential(pclAccess, pclCle, PARSE_COURANT, kMEMLECTURE_CHARGER);
}

// ---- Memos.

void CTableMemory::vxGetMemoData(CDataAccess* pclAccess, const wchar_t* pszItem, i64 llNumEnr, CAny* pclValeur) {
  CSectionTable cs(this);
  CRecord* pcl = pclAccess->vpclGetCurrentRecord();
  // A number of 0 or less asks for the current record. If there is none, the check raises the end
  // of file, after waiting for a running fill.
  if (pcl == nullptr || (llNumEnr > 0 && llNumEnr != pcl->m_llNumero)) {
    _xCheckRecNum(pclAccess, llNumEnr);
    pcl = pclGetRecord(llNumEnr);
  }
  // The record is held while its memo is copied.
  pcl->dwAddRef();
  std::vector<u8> tab;
  try {
    const CItemData* pclDonnee = pclAccess->xpclGetItemData(pszItem);
    tab = _xtabGetMemoBytes(pclDonnee->xpclGetRecordMemo(pcl, false));
  } catch (...) {
    // Reading the memo can throw, and the reference taken on the record must not outlive that.
    pcl->dwRelease();
    throw;
  }
  pcl->dwRelease();
  // The bytes are already in a vector of this method, so the value can be built after the record
  // is released.
  _SetBinaryValue(pclValeur, tab);
}

// ---- Relative positions.

void CTableMemory::xHPositionne(CDataAccess* pclAccess, CItemData* pclCle, int nPourMille, int ePrecision,
                                u32 nOptions) {
  CSectionTable cs(this);
  CItem* pclItem = pclCle != nullptr ? pclCle->pclGetItem() : nullptr;
  i64 n = -1;
  if (__bIndexed(pclItem)) {
    CIndexMemory* pclIndex = _pclGetIndex(pclItem);
    if (pclIndex == nullptr) pclIndex = _xpclAddIndex(pclAccess, pclItem, CIndexMemory::kORDRE_ASCENDANT);
    (void)pclIndex->xSetPosition(&n, dynamic_cast<CLastItemKeyMemory*>(pclCle->pclGetLastItem()), nPourMille,
                                 ePrecision);
  } else {
    // A proportion of the total has a meaning only when the total is final, so the whole fill is
    // awaited first.
    while (_xbWaitForFill(pclAccess, nullptr, false)) {
    }
    const i64 nTotal = llGetRecordCount();
    // A place that falls before the first record raises the end of file: 5 per mille of 100
    // records gives 500, while 10 per mille gives 1000 and so record 1.
    if (static_cast<i64>(nPourMille) * nTotal <= 999) MemLectureFin();
    // The division rounds down: 250 per mille of 10 records is 2500 / 1000, record 2. The minimum
    // holds requests above 1000 per mille at the last record. If the record aimed at is deleted,
    // an active one after it is preferred to one before it.
    n = __llGetClosestActiveRecNum(std::min<i64>(static_cast<i64>(nPourMille) * nTotal / 1000, nTotal));
    if (n != -1 && pclCle != nullptr && pclCle->pclGetLastItem() != nullptr) pclCle->pclGetLastItem()->SetRecNum(n);
  }
  if (n == -1) MemLectureFin();
  _xReadRecord(pclAccess, n, nOptions | kMEMLECTURE_CHARGER);
}

int CTableMemory::xnHPositionCourante(CDataAccess* pclAccess, CItemData* pclCle, int ePrecision, u32 /*nOptions*/) {
  CSectionTable cs(this);
  // Only a key marked as the browse key has a current position; a null key or any other one is
  // refused with an error.
  if (pclCle == nullptr || (pclCle->byGetFlags() & CItemData::kFLAG_CLE_PARCOURS) == 0)
    xThrowError(kSOURCE, 15, kMEMLECTURE_NON_PARCOURU, pclCle != nullptr ? pclCle->pszGetName() : L"",
                pclAccess->pszGetName());
  CItem* pclItem = pclCle->pclGetItem();
  if (__bIndexed(pclItem)) {
    CIndexMemory* pclIndex = _pclGetIndex(pclItem);
    if (pclIndex == nullptr) pclIndex = _xpclAddIndex(pclAccess, pclItem, CIndexMemory::kORDRE_ASCENDANT);
    return pclIndex->xnGetPosition(dynamic_cast<const CLastItemKeyMemory*>(pclCle->pclGetLastItem()), ePrecision);
  }
  // No wait here, unlike xHPositionne: during a fill the figure is relative to the rows present,
  // and the same record's value falls as rows arrive. An empty table gives -1.
  const i64 nTotal = llGetRecordCount();
  if (nTotal == 0) return -1;
  const CRecord* pcl = pclAccess->vpclGetCurrentRecord();
  const i64 nCourant = pcl != nullptr ? pcl->m_llNumero : 0;
  // Rounded up so that the figure can lead back to its record: record 1 of 3 gives 1002 / 3 = 334,
  // and xHPositionne turns 334 * 3 = 1002 into record 1, where 333 would give 999 and raise the
  // end. With no current record the result is 0.
  return static_cast<int>((nCourant * 1000 + nTotal - 1) / nTotal);
}

}  // namespace vj
