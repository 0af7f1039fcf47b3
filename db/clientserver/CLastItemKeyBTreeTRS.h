// CLastItemKeyBTreeTRS: a key browse state on a server's B-tree as the
// client transmits it: a browse state of its own that carries a second
// one, a 2-bit mode and a selector that says which of the two gives the
// current key.
//
// Client/server form: u8 43, the state's own form (from its kind byte 31),
// u8 mode, u8 selector, the second state's form (from its kind byte 31).
// Both inner kind bytes are checked on reading.
#pragma once

#include "db/items/CLastItem.h"

namespace vj {

class CLastItemKeyBTreeTRS : public CLastItemKeyBTree {
 public:
  static constexpr u8 kGENRE_CS_TRS = 43;

  explicit CLastItemKeyBTreeTRS(u32 nTailleCle = 0);
  // The second state goes first.
  ~CLastItemKeyBTreeTRS() override;

  // The second state's current key when the selector is not 0.
  const u8* vpGetFusionnedValue() const override;
  bool bSerializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) const override;
  // From after the kind byte 43.
  bool bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) override;
  // This state's then the second state's server objects.
  void vGetInfoForServer(CQBClient* pclClient, ICopyContextInfo* piInfo) const override;
  void vxCopyServer(CQBClient* pclClient, const CRecordedPosition* pclSource, const CHashInfoCpyCtx* pclTable) override;
  // The state as a browse state, then the mode, the selector and the
  // second state copied whole (its own position part and ids included).
  void vxCopyContext(CContext* pclContexte, const CRecordedPosition* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions) override;

  u8 byGetMode() const { return m_byMode; }
  void SetMode(u8 by) { m_byMode = static_cast<u8>(by & 0x03); }
  u8 byGetSelector() const { return m_bySelecteur; }
  void SetSelector(u8 by) { m_bySelecteur = by; }
  CLastItemKeyBTree* pclGetSecond() const { return m_pclSecond; }

 protected:
  CLastItem* _vpclNouveau() const override { return new CLastItemKeyBTreeTRS(nGetKeySize()); }
  // Also the mode, the selector and the second state's browse fields.
  void _vCopiePlace(const CLastItem* pclSource) override;

 private:
  CLastItemKeyBTree* m_pclSecond;  // one reference
  u8 m_byMode = 0;
  u8 m_bySelecteur = 0;
};

}  // namespace vj
