// CRecordedPosition: what a data access hands out when its position is
// saved and takes back on return: the record number, the SQL filter with
// its saved place, the filter items, the record count and filter property
// of the access, clones of its current and original records, the table
// kind's own position data. CRecordedPositionSimple is the position of one
// key (it counts itself as its one position); CRecordedPositionList holds
// the positions of all the keys of an access, in the order added.
//
// Flag 0x08: the data access, filter, record count and the two filter
// items hold ids of the server's objects (a copy for or from the server);
// nothing is released or followed through them then.
//
// Client/server form of the base part (little-endian): u32 data access id,
// u32 filter id, u32 record count id, i64 record number, u32 SQL filter
// active, i32 filter position, u32 n, n bytes of position data, u32 keep
// count, u32 filter item id, u32 second filter item id, i32 cache index,
// u32 filter bound index, then u8 valid only when the peer supports
// capability 18. Readers check every size against the bytes left and
// answer false on a damaged form.
//
// Context copy (a copy of a whole engine context for another thread): the
// bounce table maps each object already copied in the operation to its
// copy, so that shared objects are copied once; a position registers
// itself there before copying what it refers to. A data access not in the
// table is not followed (the access copies itself first); a filter not in
// it is left behind (filters are copied by their own library), the copy
// then has no filter and no saved place.
//
// Copy after the servers' copy (vxCopyServer): the plain fields, flag 0x08,
// and each server id replaced by the id of its duplicate (kinds 0 data
// access, 1 filter, 2 record count, 3 item values, else 4; none: 0).
//
// Used under the critical section of its access; only the count is atomic.
#pragma once

#include <vector>

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContext;
class CDataAccess;
class CHashInfoCpyCtx;
class CHashTableBounce;
class CItemData;
class CQBClient;
class CNAQBConnection;
class ICopyContextInfo;
class CQueryRecCount;
class CRecord;
class CReconnectInfo;
class CVJBuffer;
class IFoncSupported;
class ISQLFilter;

class CRecordedPosition : public CVJUnknown {
 public:
  static constexpr u8 kFLAG_FILTRE_SQL_ACTIF = 0x02;
  static constexpr u8 kFLAG_VALIDE = 0x04;
  static constexpr u8 kFLAG_IDS_SERVEUR = 0x08;
  // Reader flag: keep the ids as read.
  static constexpr u32 kLIT_IDS_BRUTS = 0x20;
  // Capability of the peer: the valid byte travels.
  static constexpr int kFONC_POSITION_VALIDE = 18;
  // Option of xRestoreFilter: keep the saved place.
  static constexpr u32 kRESTAURE_GARDE_PLACE = 0x02;
  static constexpr u8 kGENRE_LISTE = 26;

  CRecordedPosition() = default;
  ~CRecordedPosition() override;
  CRecordedPosition(const CRecordedPosition&) = delete;
  CRecordedPosition& operator=(const CRecordedPosition&) = delete;

  virtual int veGetType() const = 0;
  virtual const u8* vpGetFusionnedValue() const { return nullptr; }
  // After a reconnection, a position kept on a server writes what replays
  // it on the new session; the others write nothing.
  virtual void vxReconnect(CReconnectInfo* /*pclInfo*/) {}
  // The access null, record number -1, the filter released.
  virtual void Deactivate();
  virtual void vUnvalidate() {}
  virtual bool vbValid() const { return true; }
  virtual void vSetHEndehors() { m_llNumEnr = -1; }
  virtual void vForgetSearch() {}
  virtual void xAdd(CRecordedPosition* pcl) = 0;
  virtual u32 nGetNumPosition() const = 0;
  virtual CRecordedPosition* pclGetPosition(u32 i) = 0;
  // Sets the valid flag; then the same source type, name and record number.
  virtual bool vbOnSameRecord(CRecordedPosition* pclAutre);
  virtual bool vbParsingKeepFilter(bool /*bFin*/) const { return false; }
  // The position that stands for this one in a transaction: itself, for
  // every kind (a list included).
  virtual CRecordedPosition* vpclGetCurrentPositionTRS() { return this; }
  virtual bool vbIsCurrentPositionFic() const { return true; }
  // Plain fields copied, objects shared with one reference each.
  virtual void _vxCopy(const CRecordedPosition* pclSource);
  virtual bool bSerializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) const;
  virtual bool bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags);

  // ---- Context copies.
  // Fills this new position as a copy of the source: plain fields as
  // _vxCopy, objects mapped through the bounce table or copied.
  virtual void vxCopyContext(CContext* pclContexte, const CRecordedPosition* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, u32 nOptions);
  // A new position of the same kind filled by vxCopyContext (count 0),
  // destroyed when that fails, the error passed on; null for kinds
  // without a copy.
  virtual CRecordedPosition* vxpclCopyContext(CContext*, CHashTableBounce*, ICopyContextInfo*, u32) const {
    return nullptr;
  }
  // Registers the position as its own copy (unless bDeja) and patches what
  // it holds; the base holds nothing to patch.
  virtual void vxPatchCopyContext(CHashTableBounce*, CHashInfoCpyCtx*, bool) {}
  // The server objects of a position holding server ids, reported for
  // duplication (ids of 0 are not reported).
  virtual void vGetInfoForServer(CQBClient* pclClient, ICopyContextInfo* piInfo) const;
  virtual void vxCopyServer(CQBClient* pclClient, const CRecordedPosition* pclSource, const CHashInfoCpyCtx* pclTable);
  virtual CRecordedPosition* vxpclGetCopyServer(CQBClient*, const CHashInfoCpyCtx*) const { return nullptr; }
  // A position holding server ids gives them up: its data access (kind 0),
  // filter (kind 1, with its saved place, then forgotten) and record count
  // (kind 2) are queued, once each, for freeing on that connection's server
  // by the cache manager; nothing without one. Throws std::bad_alloc.
  void xAddPositionObjectRefToFreeOnServer(CNAQBConnection* pclConnexion);

  // ---- Records and filter of the access.
  // Clones (flags 7) of the access's current and original records; a
  // failure only keeps fewer records.
  void SaveItemValues();
  // The current record takes the saved one with flags 5, the original
  // record with flags 7; nothing without saved records.
  void RestoreRecords();
  void SaveFilter(ISQLFilter* piFiltre, u32 nBorne, CQueryRecCount* pclCompte);
  void xRestoreFilter(u32 nOptions);
  // The SQL filter releases the saved place the position still owns (a
  // place kept by a keep count or held through server ids is not its
  // own); the place becomes -1.
  void ReleaseFilterPosition();
  void SetFilterProperty();
  void RestaureFilterProperty();

  // ---- Fields.
  i64 llGetRecNum() const { return m_llNumEnr; }
  void SetRecNumPosition(i64 n) { m_llNumEnr = n; }
  CDataAccess* pclGetDataAccess() const { return bIdsServeur() ? nullptr : m_pclAcces; }
  void SetDataAccess(CDataAccess* pcl) { m_pclAcces = pcl; }
  ISQLFilter* piGetFilter() const { return bIdsServeur() ? nullptr : m_piFiltre; }
  int nGetFilterPosition() const { return m_nPositionFiltre; }
  u32 nGetKeepCount() const { return m_nGarde; }
  void SetKeepCount(u32 n) { m_nGarde = n; }
  std::vector<u8>& tabPositionData() { return m_tabDonnees; }
  int nGetCacheIndex() const { return m_nIndiceCache; }
  // The slot of the cache page the position was taken from (-1: none).
  void SetCacheIndex(int n) { m_nIndiceCache = n; }
  u32 nGetBoundIndex() const { return m_nBorne; }
  CRecord* pclGetSavedCurrent() const { return m_pclCourant; }
  CQueryRecCount* pclGetRecCount() const { return bIdsServeur() ? nullptr : m_pclCompte; }
  CItemData* pclGetFilterItem(int i) const { return bIdsServeur() ? nullptr : (i == 0 ? m_pclItemFiltre : m_pclItemFiltre2); }
  // The filter item and filter browse item the position records.
  void SetFilterItems(CItemData* pcl, CItemData* pcl2) {
    m_pclItemFiltre = pcl;
    m_pclItemFiltre2 = pcl2;
  }
  CVJUnknown* pclGetFilterProperty() const { return m_pclPropriete; }
  CRecord* pclGetSavedOriginal() const { return m_pclOriginal; }
  u8 byGetFlags() const { return m_byFlags; }
  bool bIdsServeur() const { return (m_byFlags & kFLAG_IDS_SERVEUR) != 0; }
  // The valid flag (0x04), as a server's answer sets it.
  void SetValidFlag(bool b) { _SetValid(b); }
  // The server ids of a position with flag 0x08: data access, filter,
  // record count, filter item, second filter item.
  u32 nGetServerId(int i) const { return m_anIds[i]; }
  void SetServerId(int i, u32 n) { m_anIds[i] = n; }

 protected:
  // The copy of an object made in this copy operation, else null.
  static void* _spCopieFaite(const CHashTableBounce* pclCopies, const void* pSource);
  // Records (source, copy) unless the source is there already.
  static void _sEnregistreCopie(CHashTableBounce* pclCopies, const void* pSource, void* pCopie);
  // Takes the copy out of the table again when it maps the source (a copy
  // that failed).
  static void _sOublieCopie(CHashTableBounce* pclCopies, const void* pSource, const void* pCopie);
  void _SetValid(bool b) { m_byFlags = static_cast<u8>(b ? (m_byFlags | kFLAG_VALIDE) : (m_byFlags & ~kFLAG_VALIDE)); }
  bool _bValidFlag() const { return (m_byFlags & kFLAG_VALIDE) != 0; }

 private:
  void __ReleaseObjects();
  static void __Remplace(CVJUnknown** pp, CVJUnknown* pcl);

  i64 m_llNumEnr = -1;
  CDataAccess* m_pclAcces = nullptr;
  ISQLFilter* m_piFiltre = nullptr;  // one reference
  int m_nPositionFiltre = -1;
  std::vector<u8> m_tabDonnees;
  u32 m_nGarde = 0;
  CItemData* m_pclItemFiltre = nullptr;
  CItemData* m_pclItemFiltre2 = nullptr;
  int m_nIndiceCache = -1;
  u32 m_nBorne = 0;
  CQueryRecCount* m_pclCompte = nullptr;  // one reference
  CVJUnknown* m_pclPropriete = nullptr;   // one reference
  CRecord* m_pclCourant = nullptr;        // one reference
  CRecord* m_pclOriginal = nullptr;       // one reference
  u8 m_byFlags = kFLAG_VALIDE;
  u32 m_anIds[5] = {0, 0, 0, 0, 0};

 public:
  // ---- The new-record mark of the access when the engine context saved
  // the position, which its restore puts back.
  bool bGetNewRecordMark() const { return m_bNouvelEnregistrement; }
  void SetNewRecordMark(bool b) { m_bNouvelEnregistrement = b; }

 private:
  bool m_bNouvelEnregistrement = false;
};

class CRecordedPositionSimple : public CRecordedPosition {
 public:
  void xAdd(CRecordedPosition*) override {}
  u32 nGetNumPosition() const override { return 1; }
  CRecordedPosition* pclGetPosition(u32) override { return this; }
};

class CRecordedPositionList : public CRecordedPosition {
 public:
  ~CRecordedPositionList() override;
  int veGetType() const override { return 0; }
  // The base part, then every entry mapped or copied, one reference each.
  void vxCopyContext(CContext* pclContexte, const CRecordedPosition* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions) override;
  CRecordedPosition* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                      u32 nOptions) const override;
  void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja) override;
  void Deactivate() override;
  void vUnvalidate() override;
  void vSetHEndehors() override;
  void xAdd(CRecordedPosition* pcl) override;
  u32 nGetNumPosition() const override { return static_cast<u32>(m_tab.size()); }
  CRecordedPosition* pclGetPosition(u32 i) override { return i < m_tab.size() ? m_tab[i] : nullptr; }
  // Each entry's reconnection, in order.
  void xReconnect(CReconnectInfo* pclInfo) {
    for (CRecordedPosition* pcl : m_tab)
      if (pcl != nullptr) pcl->vxReconnect(pclInfo);
  }
  // u8 26, the base part, u32 count, each entry in its own form.
  bool bSerializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) const override;
  // From after the kind byte 26.
  bool bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) override;

 private:
  std::vector<CRecordedPosition*> m_tab;  // one reference each
};

// Reads one position in its client/server object form (kind byte first):
// kinds 26 (list), 27-29 (queries), 30-32 and 43 (browse states); null on a
// damaged form, another kind, or positions nested more than
// kPROFONDEUR_MAX_POSITIONS_CS deep.
inline constexpr int kPROFONDEUR_MAX_POSITIONS_CS = 64;
CRecordedPosition* xpclReadRecordedPositionCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags);

}  // namespace vj
