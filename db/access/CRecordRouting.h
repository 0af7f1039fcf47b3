// CRecordRouting: where a source access's record number stands in the
// records a query builds from it: a slot of the result record, given by its
// offset and size. An access owns its routing and the copy its saved
// position keeps.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CRecordRouting {
 public:
  CRecordRouting() = default;
  explicit CRecordRouting(u32 nTaille) : m_nTaille(nTaille) {}
  virtual ~CRecordRouting() = default;
  CRecordRouting(const CRecordRouting&) = delete;
  CRecordRouting& operator=(const CRecordRouting&) = delete;

  u32 nGetRoutingOffset() const { return m_nOffset; }
  u32 nGetRoutingSize() const { return m_nTaille; }
  void SetRoutingOffset(u32 n) { m_nOffset = n; }
  // Takes the slot of another routing.
  void CopySlot(const CRecordRouting& cl) {
    m_nOffset = cl.m_nOffset;
    m_nTaille = cl.m_nTaille;
  }

 protected:
  u32 m_nOffset = 0;
  u32 m_nTaille = 0;
};

}  // namespace vj
