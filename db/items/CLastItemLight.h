// The light browse states: the saved position of one key that a table
// access keeps while it saves and restores its current key and position.
// CLastItemLight: the value size and the record number (-1 when none).
// CLastItemKeyBTreeLight adds the place in the B-tree: node offset (-1),
// node write counter (0), the current key entry (value size bytes: the key
// size plus the 8 bytes of a record offset) and the key's record number
// (-1). CLastItemKeyMemoryLight adds the memory index position (-1).
// Reference counted. A copy for another context (vxpclCopyContext) records
// the pair in the bounce table and copies the value size, record number and
// positions, the B-tree kind its own key buffer.
#pragma once

#include <vector>

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContext;
class CHashTableBounce;
class ICopyContextInfo;

class CLastItemLight : public CVJUnknown {
 public:
  explicit CLastItemLight(u32 nTaille) : m_nTaille(nTaille) {}
  ~CLastItemLight() override = default;
  virtual int veGetKind() const { return 1; }
  u32 nGetValueSize() const { return m_nTaille; }
  virtual void vxCopyContext(CContext* pclContexte, const CLastItemLight* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nOptions);
  // A new state of the same kind (count 0) filled by vxCopyContext; the
  // error passed on when that fails.
  CLastItemLight* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                   unsigned nOptions) const;

 protected:
  virtual CLastItemLight* _vpclNouveau() const { return new CLastItemLight(m_nTaille); }

 public:
  i64 m_llNumEnr = -1;

 private:
  u32 m_nTaille;
};

// No kind derives from it: a tree key's state tells it by its type.
class CLastItemKeyBTreeLight final : public CLastItemLight {
 public:
  explicit CLastItemKeyBTreeLight(u32 nTaille) : CLastItemLight(nTaille), m_tabCle(nTaille, 0) {}
  int veGetKind() const override { return 7; }
  void vxCopyContext(CContext* pclContexte, const CLastItemLight* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nOptions) override;
  i64 m_oNoeud = -1;
  u32 m_nCompteur = 0;
  u32 m_nEpoque = 0;
  std::vector<u8> m_tabCle;
  i64 m_llEnrCle = -1;
  // How much of the buffer the recorded key fills (the keys of the small
  // offset form are shorter than the buffer).
  u32 m_nLongueurCle = 0;

 protected:
  CLastItemLight* _vpclNouveau() const override { return new CLastItemKeyBTreeLight(nGetValueSize()); }
};

class CLastItemKeyMemoryLight : public CLastItemLight {
 public:
  using CLastItemLight::CLastItemLight;
  int veGetKind() const override { return 5; }
  void vxCopyContext(CContext* pclContexte, const CLastItemLight* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nOptions) override;
  i64 m_oPosition = -1;

 protected:
  CLastItemLight* _vpclNouveau() const override { return new CLastItemKeyMemoryLight(nGetValueSize()); }
};

}  // namespace vj
