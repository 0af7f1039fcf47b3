// CMemoQBText: the memo of a text memo item. Its chain starts with the
// 19-byte text header, plain at the first block's offset + 21:
//   offset 0   4  write counter, raised by one at each write
//   offset 4   1  memo kind: 12
//   offset 5   8  number of the record that owns the memo, -1 unknown
//   offset 13  2  index of the memo item in that record
//   offset 15  4  content size in bytes
// (the binary memo's header begins with the same 19 bytes, kind 13).
//
// Serialised forms: local and old client/server, u8 tag 6, the common
// local form, the 19 header bytes; client/server, u8 tag 35, the common
// client/server form, the 19 header bytes. The tag is read by the caller.
//
// A first segment that is not a text memo's (4 bytes or fewer, or another
// kind) is damaged: 71404, never read as an empty memo.
#pragma once

#include "db/files/CMemo.h"

namespace vj {

struct STMemoTexteEntete {
  static constexpr u32 kTAILLE = 19;
  static constexpr u32 kOFF_KIND = 4;
  u32 nCompteur = 0;
  u8 byKind = CMemoE::kMEMO_TEXTE;
  i64 llRecNum = -1;
  u16 wIndice = 0;
  u32 nTaille = 0;
  void EncodeTo(u8* p) const;
  void DecodeFrom(const u8* p);
  // Every field 0, then the record number -1.
  void Efface() {
    *this = STMemoTexteEntete();
    byKind = 0;
  }
};

class CMemoQBText : public CMemoQB {
 public:
  static constexpr u8 kTAG_LOCAL = 6;
  static constexpr u8 kTAG_CS = 35;
  static constexpr unsigned int kSOURCE = 93;  // internal references 93.<point>

  CMemoQBText() : CMemoQB(kMEMO_TEXTE) {}

  u32 dwSizeOf() const override { return xdwGetSize() + 105; }
  void SetData(const u8* p, u32 n) override;
  u32 vxdwGetSizeInHeader() const override { return m_stEntete.nTaille != 0 ? m_stEntete.nTaille : xdwGetSize(); }
  const STMemoTexteEntete& stGetHeader() const { return m_stEntete; }

  void SetRecNum(i64 n) override { m_stEntete.llRecNum = n; }
  void SetItemMemoIndice(u16 n) override { m_stEntete.wIndice = n; }
  i64 llGetRecNum() const override { return m_stEntete.llRecNum; }
  u16 wGetItemMemoIndice() const override { return m_stEntete.wIndice; }

  // Reads the whole value at o (an offset at or past the end: no memo).
  void xRead(i64 o) override;
  // Writes the value as a new chain (an empty value: offset -1).
  void xWrite() override;
  void xReadHeader() override;
  void xWriteHeader() override;

  CMemoQBText* xpclGetCopy(bool bAvecContenu) const;
  // A copy for another thread's context (null when it cannot be made).
  CMemoQBText* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies) const;

  // ---- Serialised forms (after the tag for the readers).
  bool bSerialize(CVJBuffer* pclBuffer, u32 nOptions) const;
  bool bDeserialize(CVJBuffer* pclBuffer, u32 nOptions);
  bool bSerializeCSOld(CVJBuffer* pclBuffer, u32 nOptions) const { return bSerialize(pclBuffer, nOptions); }
  bool bDeserializeCSOld(CVJBuffer* pclBuffer, u32 nOptions) { return bDeserialize(pclBuffer, nOptions); }
  bool bSerializeCS(CVJBuffer* pclBuffer, IFoncSupported* piPeer, u32 nOptions) const;
  bool bDeserializeCS(CVJBuffer* pclBuffer, IFoncSupported* piPeer, u32 nOptions);

 private:
  STMemoTexteEntete m_stEntete;
};

}  // namespace vj
