// CCachePage: the page of the client record cache that serves the browse
// of one key (item value) of a client data access: a window of consecutive
// records of the key's order as the server sends them, with the server's
// position object of each, so that most reads need no request. A page is
// made by the client cache for a browse state (CLastItem::xpclGetCachePage),
// which holds its reference and takes it out of the cache before releasing
// it.
//
// What the page is before its first reply: its id (from the client cache's
// counter; the server knows the page by it), its item value, its limits
// (page size, minimum and maximum from the item's settings), its page and
// browse flags, the structure-changed bit, and the out-of-page position
// used while the current record is in no slot. The slots and the replies
// that fill them come with the client data access and its record cache.
//
// Page flags: 0x01 built with duplicates skipped, 0x02 copied only, 0x04
// filled, 0x08 current record outside the slots, 0x10 the slots begin the
// browse, 0x20 they end it, 0x40 positioned by key value, 0x80 a search page
// asked. A recursive mutex guards the page; the count is atomic.
#pragma once

#include <mutex>

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContext;
class CHashInfoCpyCtx;
class CHashTableBounce;
class CItemData;
class CRecordedPosition;
class ICopyContextInfo;

class CCachePage : public CVJUnknown {
 public:
  static constexpr u8 kPAGE_SANS_DOUBLONS = 0x01;
  static constexpr u8 kPAGE_COPIE = 0x02;
  static constexpr u8 kPAGE_REMPLIE = 0x04;
  static constexpr u8 kPAGE_HORS_PAGE = 0x08;
  static constexpr u8 kPAGE_DEBUT = 0x10;
  static constexpr u8 kPAGE_FIN = 0x20;
  static constexpr u8 kPAGE_PAR_CLE = 0x40;
  static constexpr u8 kPAGE_RECHERCHE = 0x80;

  // A page for the browse of an item value: a new id, limits from the
  // item's settings, flag 0x40 when the item is a key.
  explicit CCachePage(CItemData* pclItem);
  // An empty page for a context copy: a new id, no item.
  CCachePage();
  ~CCachePage() override;
  CCachePage(const CCachePage&) = delete;
  CCachePage& operator=(const CCachePage&) = delete;

  // ---- Context copy: limits, browse state, flags 0x01, 0x02, 0x10, 0x20,
  // 0x40, 0x80 and the structure-changed bit; the item mapped through the
  // bounce table or copied; no slots; the out-of-page position mapped or
  // copied; the copy registered in the client cache under the source's
  // table.
  virtual void vxCopyContext(CContext* pclContexte, const CCachePage* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, u32 nOptions);
  // A new page filled by vxCopyContext; null when that fails.
  virtual CCachePage* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                       u32 nOptions) const;
  // Registers the page as its own copy (unless bDeja; a page already there
  // stops), then patches the out-of-page position.
  virtual void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja);

  // Empties the page and reloads its limits from the item's settings.
  void UpdateInfoCache();
  // After a change of the item's description: flag 0x40 from the item,
  // the structure-changed bit as given (reads in place are refused while
  // it is set).
  void UpgradeStructure(bool bStructureChangee);
  // No record held any more: current, first and last 0, flags 0x04 and 0x08
  // cleared (with bOubliePosition the out-of-page position goes too).
  void Empty(bool bOubliePosition, bool bLibereSlots);
  // Empties the page and releases its out-of-page position.
  void Terminate();
  // Marks the out-of-page position not valid.
  void Unvalidate();
  // Holds the position (one reference) as the out-of-page position.
  void SetOutOfPagePosition(CRecordedPosition* pcl);

  u32 nGetId() const { return m_nId; }
  CItemData* pclGetItem() const { return m_pclItem; }
  u32 nGetPageSize() const { return m_nTaille; }
  u32 nGetMin() const { return m_nMin; }
  u32 nGetMax() const { return m_nMax; }
  u8 byGetFlags() const { return m_byFlags; }
  void SetFlags(u8 by) { m_byFlags = by; }
  i32 nGetBrowseState() const { return m_nEtatParcours; }
  void SetBrowseState(i32 n) { m_nEtatParcours = n; }
  bool bStructureChanged() const { return m_bStructureChangee; }
  CRecordedPosition* pclGetOutOfPagePosition() const { return m_pclHorsPage; }
  // The name under which the client cache files the page: its item's
  // access (empty without one).
  const wchar_t* pszGetTableName() const;

 private:
  void __ChargeLimites();

  mutable std::recursive_mutex m_mutex;
  CItemData* m_pclItem = nullptr;
  u32 m_nCourant = 0;
  u32 m_nPremier = 0;
  u32 m_nDernier = 0;
  i32 m_nOccupes = 0;
  i32 m_nNumerosSeuls = 0;
  u32 m_nTaille = 0;
  u32 m_nMin = 0;
  u32 m_nMax = 0;
  i32 m_nEtatParcours = 0;
  CRecordedPosition* m_pclHorsPage = nullptr;  // one reference
  u8 m_byFlags = 0;
  bool m_bStructureChangee = false;
  u32 m_nId = 0;
};

}  // namespace vj
