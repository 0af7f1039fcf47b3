// The slots of a cache page: records entering and leaving them through the
// file's record cache, the server's page replies that fill them, and the
// answers the page gives the server about them.
#include <algorithm>
#include <cstring>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CRecordedPositionQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/IFoncSupported.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordedPosition.h"
#include "db/items/LectureBornee.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

// A slot's record use and number index mean something only to the cache that gave them, hence the
// emptying before the change. The new cache is referenced before the former one is released. Null
// detaches the page, and the same cache again changes nothing.
void CCachePage::SetRecordCache(CCacheEnreg* pcl) {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  if (pcl == m_pclCacheEnreg) return;
  // Slots of the former cache give their records back to it first.
  if (!m_tabSlots.empty()) Empty(false, true);
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclCacheEnreg != nullptr) m_pclCacheEnreg->dwRelease();
  m_pclCacheEnreg = pcl;
}

// Builds a fresh index when the item is a key, and leaves none otherwise. The index asks for keys
// through __pCleSlot by slot number, so its entries must follow each move of the slots.
void CCachePage::__RefaitIndex() {
  m_pclIndex.reset();
  CItem* pclItem = m_pclItem != nullptr ? m_pclItem->pclGetItem() : nullptr;
  if (pclItem == nullptr || !m_pclItem->bKey()) return;
  m_pclIndex = std::make_unique<CCachePageIndex>(pclItem, pclItem->nGetKeySize(),
                                                 [this](u32 nSlot) { return __pCleSlot(nSlot); });
}

// Records are shared with other pages, which may rewrite their keys and so upset the order of this
// index. If the cache's counter went from 7 to 9, one Resort catches up and 9 is noted. To be
// called with the records locked, before an entry is inserted or deleted.
void CCachePage::__IndexSuitLesEnregs() {
  if (m_pclIndex == nullptr || m_pclCacheEnreg == nullptr) return;
  const u32 n = m_pclCacheEnreg->nGetRewrites();
  if (n == m_nReecrituresIndex) return;
  m_pclIndex->Resort();
  m_nReecrituresIndex = n;
}

// Null for a slot out of range, one that holds a number alone, or one without a record. The
// methods that pass the key to the index lock the records first.
const u8* CCachePage::__pCleSlot(u32 nSlot) const {
  if (nSlot >= m_tabSlots.size() || m_pclItem == nullptr) return nullptr;
  const stENREG_POSITION& st = m_tabSlots[nSlot];
  if ((st.byFlags & kSLOT_NUMERO_SEUL) != 0 || st.pclRecord == nullptr) return nullptr;
  return st.pclRecord->vxpGetKeyValueEx(0, m_pclItem->pclGetDataAccess(), m_pclItem->pclGetItem());
}

void CCachePage::SetPageLimits(u32 nTaille, u32 nMin, u32 nMax) {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  // A size of 0 becomes 1, because slot numbers are computed modulo the size.
  nTaille = std::max<u32>(1, nTaille);
  // First, last and the slots between them depend on the size, so a new size starts from an
  // emptied page; the same size keeps the records.
  if (nTaille != m_nTaille) Empty(false, true);
  m_nTaille = nTaille;
  m_nMin = nMin;
  m_nMax = nMax;
}

// The run from first to last may wrap round the end of the table. With 10 slots, first 8 and last
// 2, slots 8, 9, 0, 1 and 2 are inside and 5 is not; with first 2 and last 5, slots 2 to 5 are.
bool CCachePage::__bDansLaSuite(u32 nSlot) const {
  if (nSlot >= m_tabSlots.size()) return false;
  return m_nPremier <= m_nDernier ? nSlot >= m_nPremier && nSlot <= m_nDernier
                                  : nSlot >= m_nPremier || nSlot <= m_nDernier;
}

// Takes no mutex: the caller holds m_mutex. The occupied count matters because an emptied page has
// first and last at 0, which would make slot 0 look valid.
bool CCachePage::__bValidPositionWithoutCritical(u32 nSlot) const {
  return (m_byFlags & kPAGE_REMPLIE) != 0 && m_nOccupes > 0 && __bDansLaSuite(nSlot);
}

bool CCachePage::bValidPosition(u32 nSlot) const {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  return __bValidPositionWithoutCritical(nSlot);
}

// Checks the table's bounds but not the run, so the slot may be empty. The pointer goes into
// m_tabSlots and is good while that table stays as it is.
const CCachePage::stENREG_POSITION* CCachePage::pstGetSlot(u32 nSlot) const {
  return nSlot < m_tabSlots.size() ? &m_tabSlots[nSlot] : nullptr;
}

// -1 means no number: a slot out of range, an empty slot, or a number index without a cache to
// resolve it.
i64 CCachePage::__llGetRecNum(u32 nSlot) const {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  if (nSlot >= m_tabSlots.size()) return -1;
  const stENREG_POSITION& st = m_tabSlots[nSlot];
  if ((st.byFlags & kSLOT_NUMERO_SEUL) != 0) {
    return m_pclCacheEnreg != nullptr ? m_pclCacheEnreg->llGetRecordNumber(st.nIndice) : -1;
  }
  if (st.pclRecord == nullptr) return -1;
  // A shared record's number is rewritten with it by another page.
  const auto clEnregs = __LitEnregs();
  return st.pclRecord->vllGetRecnum();
}

// The caller must keep the returned lock in a variable for as long as it reads the record. Without
// a cache the lock holds nothing. The methods here take it after m_mutex, and new code should keep
// that order.
std::unique_lock<std::recursive_mutex> CCachePage::__LitEnregs() const {
  if (m_pclCacheEnreg == nullptr) return {};
  return std::unique_lock<std::recursive_mutex>(m_pclCacheEnreg->mutexEnregs());
}

// No reference is added: the record is held by the slot, not for the caller. A slot with a number
// alone gives null, so null does not mean that the slot is free.
CRecord* CCachePage::pclGetRecordFromPage(u32 nSlot) const {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  if (nSlot >= m_tabSlots.size() || (m_tabSlots[nSlot].byFlags & kSLOT_NUMERO_SEUL) != 0) return nullptr;
  return m_tabSlots[nSlot].pclRecord;
}

void CCachePage::__AllocateTabRecord() {
  if (m_tabSlots.empty()) m_tabSlots.assign(m_nTaille, stENREG_POSITION());
}

// What the slot holds goes back: its record's use or its number's index,
// its position; the counts follow.
void CCachePage::__ClearSlot(stENREG_POSITION* pst) {
  // The index entry goes first, since its key is read from the record that is released further
  // down. Slots with a number alone were not put in the index.
  if (m_pclIndex != nullptr && (pst->byFlags & kSLOT_NUMERO_SEUL) == 0 && pst->pclRecord != nullptr) {
    // Works because pst points into m_tabSlots; a copy of a slot must not be passed here.
    const u32 nSlot = static_cast<u32>(pst - m_tabSlots.data());
    const auto clEnregs = __LitEnregs();
    __IndexSuitLesEnregs();
    m_pclIndex->Delete(nSlot, __pCleSlot(nSlot));
  }
  if ((pst->byFlags & kSLOT_NUMERO_SEUL) != 0) {
    if (m_pclCacheEnreg != nullptr) m_pclCacheEnreg->FreeIndice(pst->nIndice);
    if (m_nNumerosSeuls > 0) --m_nNumerosSeuls;
  } else if (pst->pclRecord != nullptr && m_pclCacheEnreg != nullptr) {
    m_pclCacheEnreg->RecordReleaseRef(pst->pclRecord);
  }
  // m_nOccupes is left to the callers: __FreeTabRecordEntry takes one off, __FreeBeforeDeserialize
  // sets it to zero.
  if (pst->pclPosition != nullptr) pst->pclPosition->dwRelease();
  *pst = stENREG_POSITION();
}

// Swaps what the slot holds for a record, for a bare number, or for nothing when pclRecord is null
// and llNumero is -1. The slot's position is not touched. The record cache must be set.
void CCachePage::__ReplaceRecordInCache(stENREG_POSITION* pst, CRecord* pclRecord, i64 llNumero) {
  if ((pst->byFlags & kSLOT_NUMERO_SEUL) != 0) {
    m_pclCacheEnreg->FreeIndice(pst->nIndice);
    --m_nNumerosSeuls;
  } else if (pst->pclRecord != nullptr) {
    if (m_pclIndex != nullptr) {
      // Deleted while the slot still holds the old record, whose key the index needs.
      const u32 nSlot = static_cast<u32>(pst - m_tabSlots.data());
      const auto clEnregs = __LitEnregs();
      __IndexSuitLesEnregs();
      m_pclIndex->Delete(nSlot, __pCleSlot(nSlot));
    }
    m_pclCacheEnreg->RecordReleaseRef(pst->pclRecord);
  }
  pst->pclRecord = nullptr;
  pst->nIndice = 0;
  pst->byFlags = static_cast<u8>(pst->byFlags & ~kSLOT_NUMERO_SEUL);
  // Counted once: overwriting an occupied slot leaves m_nOccupes as it is, filling a free one adds
  // 1. The slot becomes occupied even when it gets neither record nor number.
  if (!pst->bOccupe) {
    pst->bOccupe = true;
    ++m_nOccupes;
  }
  if (pclRecord != nullptr) {
    // The cache holds one record per number: the slot holds that one.
    pst->pclRecord = m_pclCacheEnreg->AddRecord(pclRecord);
    if (m_pclIndex != nullptr) {
      // Inserted after the slot has its record, because __pCleSlot reads the key from there.
      // m_bApresEgaux gives the filling direction: true for a first or next page, false for a last
      // or previous one.
      const u32 nSlot = static_cast<u32>(pst - m_tabSlots.data());
      const auto clEnregs = __LitEnregs();
      __IndexSuitLesEnregs();
      m_pclIndex->Insert(nSlot, __pCleSlot(nSlot), m_bApresEgaux);
    }
  } else if (llNumero != -1) {
    // The slot keeps the cache's index for the number, not the number itself; it must go back
    // through FreeIndice.
    pst->nIndice = m_pclCacheEnreg->xnGetRecNumIndice(llNumero);
    pst->byFlags |= kSLOT_NUMERO_SEUL;
    ++m_nNumerosSeuls;
  }
}

void CCachePage::__UpdateRecord(u32 nSlot, CRecord* pclRecord, i64 llNumero) {
  stENREG_POSITION* pst = &m_tabSlots[nSlot];
  const bool bNumeroSeul = (pst->byFlags & kSLOT_NUMERO_SEUL) != 0;
  // Nothing to do when the slot already holds this very record, or already holds none and no
  // number is given. The next test does the same for a bare number.
  if (!bNumeroSeul && pst->bOccupe && pst->pclRecord == pclRecord && (pclRecord != nullptr || llNumero == -1)) return;
  if (bNumeroSeul && pclRecord == nullptr && m_pclCacheEnreg->llGetRecordNumber(pst->nIndice) == llNumero) return;
  if (pclRecord == nullptr) {
    __ReplaceRecordInCache(pst, nullptr, llNumero);
    return;
  }
  // Held until the end, because replacing the slot's content may release the last other use of
  // this record.
  pclRecord->dwAddRef();
  // If the cache has a record with this number, it is updated and the slot takes that one instead
  // of pclRecord. The use obtained here is given back once the slot has its own.
  CRecord* pclCache = m_pclCacheEnreg->pclGetRecordWithCacheRefAndUpdate(pclRecord);
  __ReplaceRecordInCache(pst, pclCache != nullptr ? pclCache : pclRecord, -1);
  if (pclCache != nullptr) m_pclCacheEnreg->RecordReleaseRef(pclCache);
  pclRecord->dwRelease();
}

void CCachePage::__UpdatePosition(stENREG_POSITION* pst, CRecordedPosition* pclServeur) {
  if (pclServeur == nullptr) {
    // No server position: the slot's client position goes.
    if (pst->pclPosition != nullptr) pst->pclPosition->dwRelease();
    pst->pclPosition = nullptr;
    pst->byFlags = static_cast<u8>(pst->byFlags & ~kSLOT_POSITION_DONNEE);
    return;
  }
  // A position handed out is never changed under its holder: the slot
  // takes a new one.
  if (pst->pclPosition != nullptr && (pst->byFlags & kSLOT_POSITION_DONNEE) != 0) {
    pst->pclPosition->dwRelease();
    pst->pclPosition = nullptr;
  }
  // A position that was not handed out is reused; one that was has just been released above, so a
  // new one is made.
  if (pst->pclPosition == nullptr) pst->pclPosition = _pclCreatePositionQBClient();
  CRecordedPositionQBClient* pcl = pst->pclPosition;
  if (const CDataAccess* pclAcces = m_pclItem != nullptr ? m_pclItem->pclGetDataAccess() : nullptr) {
    pcl->SetFilterItems(pclAcces->pclGetFilterItem(), pclAcces->pclGetFilterItem2());
    pcl->SetFilterProperty();
  }
  pcl->SetRecordedPositionServer(pclServeur);
  // The position now in the slot has not been given to a caller yet.
  pst->byFlags = static_cast<u8>(pst->byFlags & ~kSLOT_POSITION_DONNEE);
}

// Returns the position with one reference, owned by the caller. Without an item the key size is 0,
// and without item data neither item nor access is set.
CRecordedPositionQBClient* CCachePage::_pclCreatePositionQBClient() const {
  CItem* pclItem = m_pclItem != nullptr ? m_pclItem->pclGetItem() : nullptr;
  auto* pcl = new CRecordedPositionQBClient(pclItem != nullptr ? pclItem->nGetKeySize() : 0);
  pcl->dwAddRef();
  if (m_pclItem != nullptr) {
    pcl->SetItemAndDataAccess(m_pclItem, 0);
    pcl->SetDataAccess(m_pclItem->pclGetDataAccess());
  }
  return pcl;
}

// Accepts null, so a slot without client position simply answers no server position.
static CRecordedPosition* CCP_pclServeur(const CRecordedPositionQBClient* pcl) {
  return pcl != nullptr ? pcl->pclGetRecordedPositionServer() : nullptr;
}

// Frees one slot and, with bCompacte, closes the gap so that first to last stays unbroken. A slot
// outside the run is ignored.
void CCachePage::__FreeTabRecordEntry(u32 nSlot, bool, bool bCompacte) {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  if (!__bValidPositionWithoutCritical(nSlot)) return;
  stENREG_POSITION* pst = &m_tabSlots[nSlot];
  // The browse stands on the record being freed: its server position is kept as the out of page
  // one, before __ClearSlot releases the client position.
  if (bCompacte && nSlot == m_nCourant && pst->pclPosition != nullptr) {
    m_byFlags |= kPAGE_HORS_PAGE;
    SetOutOfPagePosition(CCP_pclServeur(pst->pclPosition));
    pst->byFlags |= kSLOT_POSITION_DONNEE;
  }
  // Read now, since __ClearSlot resets the slot.
  const bool bOccupe = pst->bOccupe;
  __ClearSlot(pst);
  if (bOccupe) --m_nOccupes;
  if (bCompacte) {
    // Freeing the last slot moves nothing: last steps back, unless the page is now empty.
    if (nSlot == m_nDernier || m_nOccupes == 0) {
      if (m_nOccupes > 0) m_nDernier = __nPrecedent(m_nDernier);
    } else if (m_nPremier <= m_nDernier || nSlot <= m_nDernier) {
      // The slots after the freed one up to last move down by one.
      for (u32 k = nSlot; k != m_nDernier; k = __nSuivant(k)) m_tabSlots[k] = m_tabSlots[__nSuivant(k)];
      // The move copied the pointers, so the old last slot is blanked without a release: its
      // record and position now belong to the slot before it.
      m_tabSlots[m_nDernier] = stENREG_POSITION();
      // Uses last before it changes. With first 2, last 6 and slot 4 freed, index entries 5 and 6
      // become 4 and 5, a current of 6 becomes 5, and last ends at 5.
      if (m_pclIndex != nullptr) m_pclIndex->DecIndiceAfterCompact(__nSuivant(nSlot), m_nDernier, m_nTaille);
      if (m_nCourant > nSlot && m_nCourant <= m_nDernier) m_nCourant = __nPrecedent(m_nCourant);
      m_nDernier = __nPrecedent(m_nDernier);
    } else {
      // A wrapped run freed at or after first: the slots from first up to
      // it move up by one. A current on the freed slot moves with them
      // too, onto the record that followed its own, as a current after
      // the freed slot of a run that closes downward stays on it.
      for (u32 k = nSlot; k != m_nPremier; k = __nPrecedent(k)) m_tabSlots[k] = m_tabSlots[__nPrecedent(k)];
      // Blanked without a release for the same reason. With 10 slots, first 7, last 2 and slot 8
      // freed, the content of 7 goes to 8, first becomes 8, and a current of 7 becomes 8.
      m_tabSlots[m_nPremier] = stENREG_POSITION();
      // Freeing first itself moves no slot, so no index entry changes.
      if (m_pclIndex != nullptr && nSlot != m_nPremier) {
        m_pclIndex->IncIndiceAfterCompact(m_nPremier, __nPrecedent(nSlot), m_nTaille);
      }
      if (m_nCourant >= m_nPremier && m_nCourant <= nSlot) m_nCourant = __nSuivant(m_nCourant);
      m_nPremier = __nSuivant(m_nPremier);
    }
  }
  // With the filled flag gone, pclGetCurrentServerPosition answers m_pclHorsPage, so the position
  // saved above still serves.
  if (m_nOccupes == 0) {
    m_nCourant = m_nPremier = m_nDernier = 0;
    m_byFlags = static_cast<u8>(m_byFlags & ~(kPAGE_REMPLIE | kPAGE_HORS_PAGE));
  }
}

// Frees the first slot of the run with this number, and returns at once because closing the gap
// changes the bounds of the walk.
void CCachePage::DeleteRecord(i64 llNumero) {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  if (!__bValidPositionWithoutCritical(m_nPremier)) return;
  // The end is tested after the slot has been looked at, so last is included and a run of one slot
  // or a wrapped run works too.
  for (u32 k = m_nPremier;; k = __nSuivant(k)) {
    if (__llGetRecNum(k) == llNumero) {
      __FreeTabRecordEntry(k, true, true);
      return;
    }
    if (k == m_nDernier) return;
  }
}

void CCachePage::__FreeBeforeDeserialize(u32 nDebut, u32 nLignes) {
  if ((m_byFlags & kPAGE_REMPLIE) == 0 || m_nOccupes <= 0) return;
  // A reply without lines leaves nothing to write over, so the page is simply emptied.
  if (nLignes == 0) {
    Empty(false, false);
    return;
  }
  // Every slot goes: those the reply covers are written again.
  (void)nDebut;
  if (m_pclIndex != nullptr) m_pclIndex->Empty();
  for (stENREG_POSITION& st : m_tabSlots) __ClearSlot(&st);
  m_nOccupes = m_nNumerosSeuls = 0;
}

// One line is a flag byte and a record number, then the record if 0x01 is set and a position if
// 0x02 is set; 0x04 marks the slot as found. False on short or refused input makes the whole reply
// fail.
bool CCachePage::__bDeserialiseLigne(u32 nSlot, CVJBuffer* p) {
  u8 byLigne = 0;
  i64 llNumero = -1;
  if (!bLitBorne(p, &byLigne) || !bLitBorne(p, &llNumero)) return false;
  CRecord* pclRecord = nullptr;    // the caller's reference (a new record)
  CRecord* pclCacheRef = nullptr;  // one use in the record cache
  bool bOk = true;
  if ((byLigne & 0x01) != 0) {
    // (The record cache refuses a record under another number than its
    // line's, under its own mutex: a cached record is refreshed there by
    // other pages.)
    bOk = m_pclCacheEnreg->bDeserialiseEnreg(llNumero, p, m_piServeur, &pclRecord, &pclCacheRef);
  } else {
    // No data came with the line: the cached record with that number is used if there is one, else
    // the slot keeps the bare number.
    pclCacheRef = m_pclCacheEnreg->pclGetRecordWithCacheRef(llNumero);
  }
  if (bOk) {
    CRecord* pclSlot = pclCacheRef != nullptr ? pclCacheRef : pclRecord;
    __UpdateRecord(nSlot, pclSlot, pclSlot != nullptr ? -1 : llNumero);
    stENREG_POSITION* pst = &m_tabSlots[nSlot];
    if ((byLigne & 0x02) != 0) {
      const bool b43 = m_piServeur != nullptr && m_piServeur->bIsFoncSupported(kFONC_POSITIONS_GARDES);
      // Same flag values as __nFlagsObjets; the two must stay in step.
      CObjetLu cl = CSerialiseClientServeur::pclDeserializeObjectCS(p, m_piServeur, b43 ? 0x220u : 0x20u, nullptr);
      auto* pclPosition = dynamic_cast<CRecordedPosition*>(cl.pclGetObject());
      if (pclPosition == nullptr) bOk = false;
      __UpdatePosition(pst, pclPosition);
    } else if (pst->pclPosition != nullptr) {
      // A next or previous page writes over used slots, so the position of the former record must
      // not stay with the new one.
      __UpdatePosition(pst, nullptr);
    }
    pst->byFlags = static_cast<u8>((pst->byFlags & ~kSLOT_TROUVE) | ((byLigne & 0x04) != 0 ? kSLOT_TROUVE : 0));
  }
  // The slot took its own use in __UpdateRecord, so the one obtained for the reading goes back, on
  // failure too.
  if (pclCacheRef != nullptr) m_pclCacheEnreg->RecordReleaseRef(pclCacheRef);
  if (pclRecord != nullptr && pclCacheRef == nullptr) pclRecord->dwRelease();
  return bOk;
}

// Fills from slot 0 upwards. Last follows the line being read, so that if one fails the run ends
// at that line.
bool CCachePage::__bDeserialisePage(CVJBuffer* p, u32 n) {
  m_bApresEgaux = true;
  __FreeBeforeDeserialize(0, n);
  m_nPremier = m_nDernier = m_nCourant = 0;
  m_byFlags = static_cast<u8>(m_byFlags & ~kPAGE_HORS_PAGE);
  for (u32 i = 0; i < n; ++i) {
    m_nDernier = i;
    if (!__bDeserialiseLigne(i, p)) return false;
  }
  // With 10 slots, 4 lines put last at 3 and 10 lines at 9. With no line last is 9, so a next page
  // then starts at slot 0.
  m_nDernier = n == 0 ? m_nTaille - 1 : (n - 1) % m_nTaille;
  return true;
}

// Fills downwards from the end of the table, so the lines come with the last record first. With 10
// slots, 3 lines go to 9, 8 and 7, leaving first at 7 and last at 9.
bool CCachePage::__bDeserialiseLastPage(CVJBuffer* p, u32 n) {
  m_bApresEgaux = false;
  __FreeBeforeDeserialize(m_nTaille - n, n);
  m_nPremier = m_nDernier = m_nCourant = m_nTaille - 1;
  m_byFlags = static_cast<u8>(m_byFlags & ~kPAGE_HORS_PAGE);
  for (u32 i = 0; i < n; ++i) {
    m_nPremier = m_nTaille - 1 - i;
    if (!__bDeserialiseLigne(m_nPremier, p)) return false;
  }
  return true;
}

// Adds lines after last; once the table is full, the oldest end gives way. With 10 slots, first 0
// and last 9, a new line goes to slot 0, last becomes 0 and first 1. A page not yet filled is read
// as a first page.
bool CCachePage::__bDeserialiseNextPage(CVJBuffer* p, u32 n) {
  if ((m_byFlags & kPAGE_REMPLIE) == 0) return __bDeserialisePage(p, n);
  m_bApresEgaux = true;
  for (u32 i = 0; i < n; ++i) {
    const u32 nSlot = __nSuivant(m_nDernier);
    if (m_nOccupes > 0) {
      m_nDernier = nSlot;
      if (m_nDernier == m_nPremier) m_nPremier = __nSuivant(m_nPremier);
    } else {
      // Filled but without records: the run starts again with this one slot.
      m_nPremier = m_nDernier = nSlot;
    }
    if (!__bDeserialiseLigne(nSlot, p)) return false;
  }
  return true;
}

// Mirror of the next page, adding before first. With 10 slots, first 0 and last 9, a line goes to
// slot 9, first becomes 9 and last 8.
bool CCachePage::__bDeserialisePrevPage(CVJBuffer* p, u32 n) {
  if ((m_byFlags & kPAGE_REMPLIE) == 0) return __bDeserialiseLastPage(p, n);
  m_bApresEgaux = false;
  for (u32 i = 0; i < n; ++i) {
    const u32 nSlot = __nPrecedent(m_nPremier);
    if (m_nOccupes > 0) {
      m_nPremier = nSlot;
      if (m_nPremier == m_nDernier) m_nDernier = __nPrecedent(m_nDernier);
    } else {
      m_nPremier = m_nDernier = nSlot;
    }
    if (!__bDeserialiseLigne(nSlot, p)) return false;
  }
  return true;
}

// Returns the number of lines read, 0 also for an unknown kind, and -1 when the reply cannot be
// used. Part 1 is the header, part 0 the lines. In the page byte the low three bits are the kind,
// 0x08 the start, 0x10 the end, 0x20 no duplicates and 0x40 the filter applied.
int CCachePage::__Deserialise(const u8* pbyCorps, u64 nTaille) {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  if (m_pclCacheEnreg == nullptr || m_nTaille == 0) return -1;
  CVJBuffer clEntete;
  CVJBuffer clLignes;
  if (!CCorpsClientServeur::s_bLitPartie(pbyCorps, nTaille, 1, &clEntete) ||
      !CCorpsClientServeur::s_bLitPartie(pbyCorps, nTaille, 0, &clLignes)) {
    return -1;
  }
  clEntete.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  clLignes.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u8 byCles = 0;
  u32 nLignes = 0;
  u8 byPage = 0;
  // A short header is refused here, before the page has been changed.
  if (!bLitBorne(&clEntete, &byCles) || !bLitBorne(&clEntete, &nLignes) || !bLitBorne(&clEntete, &byPage)) return -1;
  const u8 eGenre = static_cast<u8>(byPage & 0x07);
  // Each line takes at least its flags and number; a page holds at most
  // its size.
  if (eGenre <= 4 && (nLignes > m_nTaille || nLignes > clLignes.dwGetReste() / 9)) return -1;
  m_byFlags = static_cast<u8>((m_byFlags & ~kPAGE_PAR_CLE) | ((byCles & 0x01) != 0 ? kPAGE_PAR_CLE : 0));
  // Computed before the browse bit is set below: a first reply with 0x20 sets that bit, and a
  // following one with 0x20 also marks the page.
  const bool bSansDoublons = (m_nEtatParcours & kPARCOURS_SANS_DOUBLONS) != 0 && (byPage & 0x20) != 0;
  m_byFlags = static_cast<u8>((m_byFlags & ~kPAGE_SANS_DOUBLONS) | (bSansDoublons ? kPAGE_SANS_DOUBLONS : 0));
  if ((byPage & 0x20) != 0) m_nEtatParcours |= kPARCOURS_SANS_DOUBLONS;
  // Records whether the server applied the filter; saving and returning a position compare this
  // bit with the filter asked for.
  m_nEtatParcours = (m_nEtatParcours & ~kPARCOURS_FILTRE_APPLIQUE) | ((byPage & 0x40) != 0 ? kPARCOURS_FILTRE_APPLIQUE : 0);
  // A kind this client does not know reads no lines.
  if (eGenre > 4) return 0;
  const u8 byDebut = (byPage & 0x08) != 0 ? kPAGE_DEBUT : 0;
  const u8 byFin = (byPage & 0x10) != 0 ? kPAGE_FIN : 0;
  u8 byBornes = static_cast<u8>(byDebut | byFin);
  // A next page may push out the first records and a previous page the last ones, so each keeps
  // just the mark of the end it extends; the other is cleared.
  if (eGenre == 2) byBornes = byFin;
  if (eGenre == 3) byBornes = byDebut;
  m_byFlags = static_cast<u8>((m_byFlags & ~(kPAGE_DEBUT | kPAGE_FIN)) | byBornes);
  // Needed before the lines are read, since they index the table directly.
  __AllocateTabRecord();
  bool bOk = false;
  try {
    switch (eGenre) {
      case 1:
        bOk = __bDeserialiseLastPage(&clLignes, nLignes);
        break;
      case 2:
        bOk = __bDeserialiseNextPage(&clLignes, nLignes);
        break;
      case 3:
        bOk = __bDeserialisePrevPage(&clLignes, nLignes);
        break;
      // Kinds 0 and 4 are both read as a whole page from slot 0.
      default:
        bOk = __bDeserialisePage(&clLignes, nLignes);
        break;
    }
  } catch (const CXError&) {
    // A CXError while reading counts as a failed reply; other exceptions go up to the caller.
    bOk = false;
  }
  // Set after the reading, because the next and previous kinds test this flag to learn whether
  // there is a run to extend.
  m_byFlags |= kPAGE_REMPLIE;
  if (!bOk) {
    // What the reply wrote stays; a run it left short is not trusted.
    Empty(false, false);
    return -1;
  }
  // The current is now one of the slots, so the former out of page position is dropped. It stays
  // while kPAGE_HORS_PAGE says that the browse still stands on it.
  if (nLignes != 0 && m_nOccupes > 0 && (m_byFlags & kPAGE_HORS_PAGE) == 0) SetOutOfPagePosition(nullptr);
  m_nEtatParcours &= ~kPARCOURS_FILTRE_CHANGE;
  return static_cast<int>(nLignes);
}

// No reference is added for the caller. The result is null when the current slot has no position,
// or when the browse is out of the page and none was kept.
CRecordedPosition* CCachePage::pclGetCurrentServerPosition() const {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  if ((m_byFlags & kPAGE_REMPLIE) == 0 || m_nOccupes <= 0 || (m_byFlags & kPAGE_HORS_PAGE) != 0 ||
      m_nCourant >= m_tabSlots.size()) {
    return m_pclHorsPage;
  }
  return CCP_pclServeur(m_tabSlots[m_nCourant].pclPosition);
}

// Writes 0 alone, or 1 followed by the position. Unlike pclGetCurrentServerPosition, it does not
// fall back on the out of page position: that case writes 0.
void CCachePage::SerializeCurrentPosition(CVJBuffer* p) const {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  const CRecordedPosition* pcl = nullptr;
  if ((m_byFlags & kPAGE_REMPLIE) != 0 && m_nOccupes > 0 && (m_byFlags & kPAGE_HORS_PAGE) == 0 &&
      m_nCourant < m_tabSlots.size()) {
    pcl = CCP_pclServeur(m_tabSlots[m_nCourant].pclPosition);
  }
  if (pcl == nullptr) {
    *p << static_cast<u8>(0);
    return;
  }
  *p << static_cast<u8>(1);
  const bool b43 = m_piServeur != nullptr && m_piServeur->bIsFoncSupported(kFONC_POSITIONS_GARDES);
  pcl->bSerializeCS(p, m_piServeur, b43 ? 0x220u : 0x20u);
}

// Goes through the client positions of the run; the out of page position is reached only when the
// page holds no records.
void CCachePage::ForgetSearchOnAllPosition() {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  if ((m_byFlags & kPAGE_REMPLIE) != 0 && m_nOccupes > 0) {
    for (u32 k = m_nPremier;; k = __nSuivant(k)) {
      if (m_tabSlots[k].pclPosition != nullptr) m_tabSlots[k].pclPosition->vForgetSearch();
      if (k == m_nDernier) break;
    }
  } else if (m_pclHorsPage != nullptr) {
    m_pclHorsPage->vForgetSearch();
  }
}

// Answers 0 with a reply, 1 when the page is not filled, 2 when no full record stands at that
// offset. pclReponse is written for 0 alone.
int CCachePage::eGetCachePageLimit(u8 byDirection, u32 nOffset, CCorpsClientServeur* pclReponse) {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  if ((m_byFlags & kPAGE_REMPLIE) == 0 || m_nTaille == 0) return 1;
  // Reduced first so that the unsigned subtraction below cannot pass zero. With 10 slots, first 8,
  // last 2 and offset 3, direction 2 gives slot 9 and other directions slot 1.
  const u32 nDecalage = nOffset % m_nTaille;
  const u32 nSlot = byDirection == 2 ? (m_nDernier + m_nTaille - nDecalage) % m_nTaille : (m_nPremier + nDecalage) % m_nTaille;
  if (m_nOccupes <= 0 || !__bDansLaSuite(nSlot)) return 2;
  const stENREG_POSITION& st = m_tabSlots[nSlot];
  if ((st.byFlags & kSLOT_NUMERO_SEUL) != 0 || st.pclRecord == nullptr) return 2;
  pclReponse->InitSerialisation();
  CVJBuffer* p = pclReponse->pclGetBufferPourAjoutPartie();
  *p << st.pclRecord->vllGetRecnum();
  CItem* pclItem = m_pclItem != nullptr ? m_pclItem->pclGetItem() : nullptr;
  // On a key browse the key's bytes follow the record number. If the record gives no key value,
  // the number goes alone.
  if (pclItem != nullptr && m_pclItem->bKey()) {
    const u8* pCle = st.pclRecord->vxpGetKeyValueEx(0, m_pclItem->pclGetDataAccess(), pclItem);
    if (pCle != nullptr) p->Set(pCle, pclItem->nGetKeySize());
  }
  pclReponse->bFinBufferPourAjoutPartie();
  pclReponse->bTermineSerialisation();
  return 0;
}

}  // namespace vj
