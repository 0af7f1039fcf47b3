// The saved positions of query nodes. A query cannot be put back on a
// record by its number alone: each of its sources must be put back, so its
// positions nest. CRecordedPositionQuery (a selection) holds the saved
// position of its source; CRecordedPositionCartesian (a cartesian product
// or a join) one position per side; CRecordedPositionUnion the index of the
// member that held the current record and that member's position. Each
// nested position is held with one reference and released once with the
// holder.
//
// Client/server forms (little-endian), each beginning with its kind byte:
//   selection  u8 28, the base part, the inner position's own form
//   cartesian  u8 27, the base part, the left then the right position
//   union      u8 29, the base part, u32 member index, the member position
// A nested position's form begins with its own kind byte (26 a list, 27-29
// query positions, 30-32 and 43 browse states); a missing one is written as
// the single byte 0 and read back as none. A nested form that cannot be
// read makes the whole form damaged.
//
// Used under the critical section of the node's access; only the count is
// atomic.
#pragma once

#include "db/items/CRecordedPosition.h"

namespace vj {

// The common part of the three: up to two nested positions.
class CRecordedPositionNested : public CRecordedPositionSimple {
 public:
  ~CRecordedPositionNested() override;

  // Each nested position first, then the base.
  void Deactivate() override;
  void vUnvalidate() override;
  void vSetHEndehors() override;
  // Kind byte, base part, the kind's own fields, the nested forms; false as
  // soon as one part fails.
  bool bSerializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) const override;
  // From after the kind byte.
  bool bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPair, u32 nFlags) override;
  // The base's copy, the kind's own fields, then each nested position taken
  // from the bounce table or copied with its own vxpclCopyContext.
  void vxCopyContext(CContext* pclContexte, const CRecordedPosition* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions) override;
  CRecordedPosition* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                      u32 nOptions) const override;

  // Nested position i (0 or 1), or null.
  CRecordedPosition* pclGetNested(int i) const { return i >= 0 && i < _nNested() ? m_apclNiveau[i] : nullptr; }
  // Holds the position (one reference) as nested position i.
  void SetNested(int i, CRecordedPosition* pcl);

  // The kind byte of the client/server form.
  virtual u8 byGetKindCS() const = 0;

 protected:
  // How many positions the kind nests.
  virtual int _nNested() const = 0;
  virtual CRecordedPositionNested* _vpclNouveau() const = 0;
  // The kind's own fields between the base part and the nested forms.
  virtual void _vSerializeOwn(CVJBuffer*) const {}
  virtual bool _vbDeserializeOwn(CVJBuffer*) { return true; }
  virtual void _vCopyOwn(const CRecordedPositionNested*) {}

 private:
  CRecordedPosition* m_apclNiveau[2] = {nullptr, nullptr};  // one reference each
};

class CRecordedPositionQuery : public CRecordedPositionNested {
 public:
  static constexpr u8 kGENRE_CS = 28;
  int veGetType() const override { return 2; }
  u8 byGetKindCS() const override { return kGENRE_CS; }
  CRecordedPosition* pclGetInner() const { return pclGetNested(0); }
  void SetInner(CRecordedPosition* pcl) { SetNested(0, pcl); }

 protected:
  int _nNested() const override { return 1; }
  CRecordedPositionNested* _vpclNouveau() const override { return new CRecordedPositionQuery(); }
};

class CRecordedPositionCartesian : public CRecordedPositionNested {
 public:
  static constexpr u8 kGENRE_CS = 27;
  int veGetType() const override { return 3; }
  u8 byGetKindCS() const override { return kGENRE_CS; }
  CRecordedPosition* pclGetLeft() const { return pclGetNested(0); }
  CRecordedPosition* pclGetRight() const { return pclGetNested(1); }
  void SetSides(CRecordedPosition* pclGauche, CRecordedPosition* pclDroite) {
    SetNested(0, pclGauche);
    SetNested(1, pclDroite);
  }

 protected:
  int _nNested() const override { return 2; }
  CRecordedPositionNested* _vpclNouveau() const override { return new CRecordedPositionCartesian(); }
};

class CRecordedPositionUnion : public CRecordedPositionNested {
 public:
  static constexpr u8 kGENRE_CS = 29;
  int veGetType() const override { return 4; }
  u8 byGetKindCS() const override { return kGENRE_CS; }
  u32 nGetMemberIndex() const { return m_nMembre; }
  CRecordedPosition* pclGetMemberPosition() const { return pclGetNested(0); }
  void SetMember(u32 nIndex, CRecordedPosition* pcl) {
    m_nMembre = nIndex;
    SetNested(0, pcl);
  }

 protected:
  int _nNested() const override { return 1; }
  CRecordedPositionNested* _vpclNouveau() const override { return new CRecordedPositionUnion(); }
  void _vSerializeOwn(CVJBuffer* p) const override;
  bool _vbDeserializeOwn(CVJBuffer* p) override;
  void _vCopyOwn(const CRecordedPositionNested* pclSource) override {
    m_nMembre = static_cast<const CRecordedPositionUnion*>(pclSource)->m_nMembre;
  }

 private:
  u32 m_nMembre = 0;
};

}  // namespace vj
