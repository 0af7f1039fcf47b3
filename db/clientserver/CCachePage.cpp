/*
 * Manages the life of a page of cached records: its ties to an item and a connection, its
 * emptying, its passage through a reconnection and its copy into another context. Most changes go
 * through Empty, which can first turn the current slot's server position into the out-of-page one,
 * so the browse keeps its place when the slots go. The size limits and the key index follow the
 * item and are made again when its settings or description change. Methods that work on the slots
 * hold the page's mutex and call one another under it, which is why it is recursive.
 */
#include "db/clientserver/CCachePage.h"

#include <algorithm>
#include <new>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CRecordedPositionQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordedPosition.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

CCachePage::CCachePage(CItemData* pclItem) : m_pclItem(pclItem), m_nId(CCacheClient::nNextPageId()) {
  __ChargeLimites();
  if (m_pclItem != nullptr && m_pclItem->bKey()) m_byFlags |= kPAGE_PAR_CLE;
  __RefaitIndex();
}

CCachePage::CCachePage() : m_nId(CCacheClient::nNextPageId()) {}

CCachePage::~CCachePage() {
  // A page still filed would be found after it is gone.
  CCacheClient::RemovePage(this);
  // The slots hold their records through the record cache, so they are emptied before the cache's
  // reference is let go.
  Terminate();
  SetRecordCache(nullptr);
  SetConnection(nullptr);
}

void CCachePage::SetConnection(CNAQBConnection* pcl) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_mutex);
  if (pcl == m_pclConnexion) return;
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclConnexion != nullptr) m_pclConnexion->dwRelease();
  m_pclConnexion = pcl;
  // The server pointer may be the pair about to be destroyed, so it is cleared first. One given by
  // SetServer is left in place, until a connection with a client replaces it.
  if (m_piServeur == m_pclPair.get()) m_piServeur = nullptr;
  m_pclPair.reset();
  if (pcl != nullptr && pcl->pclGetClient() != nullptr) {
    m_pclPair = std::make_unique<CQBClient::CPair>(pcl->pclGetClient());
    m_piServeur = m_pclPair.get();
  }
}

CDataAccessQBClient* CCachePage::pclGetAccess() const {
  return m_pclItem != nullptr ? dynamic_cast<CDataAccessQBClient*>(m_pclItem->pclGetDataAccess()) : nullptr;
}

void CCachePage::SetPositionAndEmpty(CRecordedPositionQBClient* pcl) {
  // The position may be held by one of the slots about to be emptied; this reference keeps it
  // alive until its server position has been taken over.
  if (pcl != nullptr) pcl->dwAddRef();
  {
    std::lock_guard<std::recursive_mutex> clVerrou(m_mutex);
    Empty(true, true);
    SetOutOfPagePosition(pcl != nullptr ? pcl->pclGetRecordedPositionServer() : nullptr);
  }
  if (pcl != nullptr) pcl->dwRelease();
}

void CCachePage::xPreReconnect(CReconnectInfo* /*pclInfo*/) { Empty(false, true); }

void CCachePage::xReconnect(CReconnectInfo* pclInfo) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_mutex);
  // The slots are freed here, so Unvalidate then reaches only the out-of-page position, the one
  // that carries the place of the browse to the new connection.
  Empty(false, true);
  Unvalidate();
  if (m_pclHorsPage != nullptr) m_pclHorsPage->vxReconnect(pclInfo);
}

void CCachePage::__ChargeLimites() {
  // Without an item the limits stay as they are, those of SetPageLimits included.
  if (m_pclItem == nullptr) return;
  // A page holds at least one slot: a size of 0 (the program's, or an item
  // without its own settings) stands for one, as the ring's steps divide
  // by it.
  m_nTaille = std::max<u32>(1, m_pclItem->dwGetCachePageSizeManagment());
  m_nMin = m_pclItem->dwGetCachePageMinManagment();
  m_nMax = m_pclItem->dwGetCachePageMaxManagment();
}

const wchar_t* CCachePage::pszGetTableName() const {
  const CDataAccess* pcl = m_pclItem != nullptr ? m_pclItem->pclGetDataAccess() : nullptr;
  return pcl != nullptr ? pcl->pszGetName() : L"";
}

void CCachePage::Empty(bool bOubliePosition, bool bLibereSlots) {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  if (!m_tabSlots.empty()) {
    // The place is taken from the slots only when the page is filled and its current record is in
    // one. When the current is already outside, the out-of-page position holds the place and is
    // kept.
    if (!bOubliePosition && (m_byFlags & kPAGE_REMPLIE) != 0 && m_nOccupes > 0 && (m_byFlags & kPAGE_HORS_PAGE) == 0 &&
        m_nCourant < m_tabSlots.size() && m_tabSlots[m_nCourant].pclPosition != nullptr) {
      SetOutOfPagePosition(m_tabSlots[m_nCourant].pclPosition->pclGetRecordedPositionServer());
      m_tabSlots[m_nCourant].byFlags |= kSLOT_POSITION_DONNEE;
    }
    // Every slot, occupied or left over from a damaged reply.
    if (m_pclIndex != nullptr) m_pclIndex->Empty();
    for (stENREG_POSITION& st : m_tabSlots) __ClearSlot(&st);
    m_nOccupes = m_nNumerosSeuls = 0;
    // The swap gives the storage back, which clear() would not. Without bLibereSlots the cleared
    // slots stay for the next filling.
    if (bLibereSlots) std::vector<stENREG_POSITION>().swap(m_tabSlots);
  }
  m_nCourant = m_nPremier = m_nDernier = 0;
  m_nOccupes = m_nNumerosSeuls = 0;
  // The flags for the start and end of the browse are not touched here, nor are the key and search
  // ones.
  m_byFlags = static_cast<u8>(m_byFlags & ~(kPAGE_REMPLIE | kPAGE_HORS_PAGE));
  if (bOubliePosition) SetOutOfPagePosition(nullptr);
}

void CCachePage::UpdateInfoCache() {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  // The slots must go before the size changes, as the ring wraps by m_nTaille: with 10 slots kept
  // and a new size of 20, the slot after 9 would be 10, past the end.
  Empty(false, true);
  __ChargeLimites();
}

void CCachePage::UpgradeStructure(bool bStructureChangee) {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  const bool bCle = m_pclItem != nullptr && m_pclItem->bKey();
  m_byFlags = static_cast<u8>(bCle ? (m_byFlags | kPAGE_PAR_CLE) : (m_byFlags & ~kPAGE_PAR_CLE));
  m_bStructureChangee = bStructureChangee;
  // The index made again over the records held, in the order of the run.
  __RefaitIndex();
  if (m_pclIndex != nullptr && (m_byFlags & kPAGE_REMPLIE) != 0 && m_nOccupes > 0) {
    // Held through the whole loop, as another page may rewrite a shared record while its key is
    // read. The rewrite count is noted under the same lock, so a later rewrite shows as a
    // difference.
    const auto clEnregs = __LitEnregs();
    if (m_pclCacheEnreg != nullptr) m_nReecrituresIndex = m_pclCacheEnreg->nGetRewrites();
    // The run may wrap, so the end is tested after the slot is handled: with size 5, first 3 and
    // last 1, the slots visited are 3, 4, 0, 1.
    for (u32 k = m_nPremier;; k = __nSuivant(k)) {
      if (const u8* p = __pCleSlot(k); p != nullptr) m_pclIndex->Insert(k, p, true);
      if (k == m_nDernier) break;
    }
  }
}

void CCachePage::Terminate() {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  Empty(true, true);
  // Dropped after Empty, which still clears the index along with the slots.
  m_pclIndex.reset();
}

void CCachePage::Unvalidate() {
  std::lock_guard<std::recursive_mutex> cl(m_mutex);
  for (stENREG_POSITION& st : m_tabSlots) {
    if (st.pclPosition != nullptr) st.pclPosition->vUnvalidate();
  }
  if (m_pclHorsPage != nullptr) m_pclHorsPage->vUnvalidate();
}

void CCachePage::SetOutOfPagePosition(CRecordedPosition* pcl) {
  std::lock_guard<std::recursive_mutex> clVerrou(m_mutex);
  // Taken before the old one is released, so that setting the position already held cannot destroy
  // it.
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclHorsPage != nullptr) m_pclHorsPage->dwRelease();
  m_pclHorsPage = pcl;
}

void CCachePage::vxCopyContext(CContext* pclContexte, const CCachePage* pclSource, CHashTableBounce* pclCopies,
                               ICopyContextInfo* piInfo, u32 nOptions) {
  // The page is entered in the table before its parts are copied, so a part that refers back to it
  // finds this copy instead of making another.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr) &&
      !pclCopies->bAddElement(const_cast<CCachePage*>(pclSource), this)) {
    throw std::bad_alloc();
  }
  std::lock_guard<std::recursive_mutex> clSource(pclSource->m_mutex);
  m_nTaille = pclSource->m_nTaille;
  m_nMin = pclSource->m_nMin;
  m_nMax = pclSource->m_nMax;
  m_nEtatParcours = pclSource->m_nEtatParcours;
  const u8 byCopies = kPAGE_SANS_DOUBLONS | kPAGE_COPIE | kPAGE_DEBUT | kPAGE_FIN | kPAGE_PAR_CLE | kPAGE_RECHERCHE;
  m_byFlags = static_cast<u8>(pclSource->m_byFlags & byCopies);
  m_bStructureChangee = pclSource->m_bStructureChangee;
  m_nCourant = m_nPremier = m_nDernier = 0;
  m_nOccupes = m_nNumerosSeuls = 0;
  auto Copie = [&](const void* pSource) -> void* {
    void* p = nullptr;
    if (pclCopies != nullptr && pSource != nullptr && pclCopies->bGetElement(pSource, &p, nullptr)) return p;
    return nullptr;
  };
  m_pclItem = nullptr;
  if (pclSource->m_pclItem != nullptr) {
    m_pclItem = static_cast<CItemData*>(Copie(pclSource->m_pclItem));
    if (m_pclItem == nullptr) m_pclItem = pclSource->m_pclItem->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
  }
  // The copy holds no slots: the source's current position becomes its
  // out-of-page one.
  if (const CRecordedPosition* pcl = pclSource->pclGetCurrentServerPosition(); pcl != nullptr) {
    auto* pclCopie = static_cast<CRecordedPosition*>(Copie(pcl));
    if (pclCopie == nullptr) pclCopie = pcl->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
    SetOutOfPagePosition(pclCopie);
  }
  if (pclSource->m_pclIndex != nullptr) __RefaitIndex();
  // Registered last, once the limits, item and position are in place.
  CCacheClient::RegisterPageForCopyOfContext(this, pclSource->pszGetTableName());
}

CCachePage* CCachePage::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                         u32 nOptions) const {
  auto* pcl = new CCachePage();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions);
  } catch (...) {
    void* p = nullptr;
    // The table must not keep leading to a page about to be deleted. The entry is removed only if
    // it names this copy; one made earlier for the same source stays.
    if (pclCopies != nullptr && pclCopies->bGetElement(this, &p, nullptr) && p == pcl) {
      pclCopies->bDeleteElement(this, nullptr, nullptr);
    }
    CCacheClient::RemovePage(pcl);
    delete pcl;
    return nullptr;
  }
  return pcl;
}

void CCachePage::vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja) {
  if (!bDeja && pclCopies != nullptr) {
    if (pclCopies->bGetElement(this, nullptr, nullptr)) return;
    if (!pclCopies->bAddElement(this, this)) throw std::bad_alloc();
  }
  if (m_pclHorsPage != nullptr) m_pclHorsPage->vxPatchCopyContext(pclCopies, pclInfo, false);
}

}  // namespace vj
