// CRecordedPositionQBClient: the browse position of a data access on a
// server's table: the client's browse state on one key (CLastItem) bound to
// a position object that lives on the server (its server position, a
// CRecordedPosition holding the server's ids, one reference). The cache
// pages and the access make these when the server answers a read or a
// position save.
//
// Queueing rule: before a reference to a server position is given back, its
// count is read; when this was its last holder, the position's server
// objects are queued for freeing on the position's connection (the
// connection of its item's data access), which the cache manager frees in
// batches. After a reconnection the old server position goes without
// queueing (its objects died with the old link).
//
// A copy (_vxCopy) takes the source's server position and gives back the
// one it held by the queueing rule (a copy onto a position that holds one
// would otherwise lose that server object for good).
//
// Reconnection part (vxReconnect), in order: u32 the access's server id,
// the item's name, the filter item's and the filter browse item's names
// (protocol strings, empty without), the filter property's condition
// (ANSI-or-wide with function 34, else a protocol string; empty without a
// filter property), u32 0 (no bounds: a filter on key bounds cannot be
// written yet, 72326), then the server position in its client/server form
// (option 32). vxReconnectPatch reads the new server position.
//
// Used on the thread of its context; counts change atomically.
#pragma once

#include "db/items/CLastItem.h"
#include "include/IReconnectable.h"

namespace vj {

class CNAQBConnection;

class CRecordedPositionQBClient final : public CLastItem, public IReconnectable {
 public:
  static constexpr int kTYPE = 6;
  static constexpr int kRECONNEXION = 2;
  static constexpr u32 kOPTION_SERVEUR = 32;

  explicit CRecordedPositionQBClient(u32 nTailleCle = 0) : CLastItem(nTailleCle) {}
  ~CRecordedPositionQBClient() override;

  int veGetType() const override { return kTYPE; }
  const u8* vpGetFusionnedValue() const override;
  void Deactivate() override;
  void vUnvalidate() override;
  void vSetHEndehors() override;
  void vForgetSearch() override;
  void _vxCopy(const CRecordedPosition* pclSource) override;

  // Takes the server position (one reference; null: none), giving the one
  // held back by the queueing rule; its record number becomes this one's.
  void SetRecordedPositionServer(CRecordedPosition* pclServeur);
  CRecordedPosition* pclGetRecordedPositionServer() const { return m_pclServeur; }
  CRecordedPosition* pclGetPendingServerPosition() const { return m_pclEnAttente; }
  u8 byGetFound() const { return m_byTrouve; }
  u8 byGetOutOfRange() const { return m_byHorsFichier; }
  void SetIndicators(u8 byTrouve, u8 byHorsFichier) {
    m_byTrouve = byTrouve;
    m_byHorsFichier = byHorsFichier;
  }
  // The connection of the position: its item's data access's (null when
  // it has none or is no server access).
  CNAQBConnection* pclGetConnexion() const;

  // ---- Copy into another context (a new position filled by vxCopyContext,
  // through CLastItem::vxpclCopyContext): the server position to duplicate
  // is kept pending until the patch gives the copy's own.
  void vxCopyContext(CContext* pclContexte, const CRecordedPosition* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions) override;
  void vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja) override;

  // ---- Reconnection.
  void vxReconnect(CReconnectInfo* pclInfo) override;
  void vxReconnectPatch(CReconnectInfo* pclInfo, CSimpleConstBufferConveyor* pclReponse) override;
  int veGetReconnectID() override { return kRECONNEXION; }
  // The answer's server position (its object form) replaces the old one,
  // which goes without queueing; false for an answer that holds none.
  bool bReconnectPatch(const u8* p, std::size_t n);

 protected:
  CLastItem* _vpclNouveau() const override { return new CRecordedPositionQBClient(0); }

 private:
  // Gives back a server position held in that slot by the queueing rule
  // (bFile false: without queueing); the slot is cleared.
  void __ReleaseServerPosition(CRecordedPosition** ppcl, bool bFile = true) const;

  CRecordedPosition* m_pclEnAttente = nullptr;  // one reference
  CRecordedPosition* m_pclServeur = nullptr;    // one reference
  u8 m_byTrouve = 0;
  u8 m_byHorsFichier = 1;
};

}  // namespace vj
