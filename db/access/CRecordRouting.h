// CRecordRouting: where a source access's record number stands in the
// records a query builds from it: a slot of the result record, given by its
// offset and size. An access owns its routing and the copy its saved
// position keeps. CRecordRoutingTAS is a table source's (one 64-bit record
// number); CRecordRoutingUnion a union's branches'.
#pragma once

#include <cstddef>

#include "util/containers/CHashTableBounce.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContext;
class ICopyContextInfo;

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

  // ---- Copies for another context: the pair (source, this) goes into the
  // copies unless the source is there, then the slot is taken.
  virtual void vxCopyContext(CContext* /*pclContexte*/, const CRecordRouting* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* /*piInfo*/, u32 /*nOptions*/) {
    _Enregistre(pclSource, pclCopies);
    CopySlot(*pclSource);
  }
  // A new routing of this kind filled by vxCopyContext; none when that
  // fails (nothing left behind).
  virtual CRecordRouting* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                           u32 nOptions) const {
    return _pclCopie(new CRecordRouting(), pclContexte, pclCopies, piInfo, nOptions);
  }

 protected:
  void _Enregistre(const CRecordRouting* pclSource, CHashTableBounce* pclCopies) {
    if (pclCopies == nullptr) return;
    void* p = nullptr;
    if (!pclCopies->bGetElement(pclSource, &p, nullptr))
      pclCopies->xAddElement(const_cast<CRecordRouting*>(pclSource), this);
  }
  template <class T>
  T* _pclCopie(T* pcl, CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
               u32 nOptions) const {
    try {
      pcl->vxCopyContext(pclContexte, static_cast<const T*>(this), pclCopies, piInfo, nOptions);
    } catch (...) {
      delete pcl;
      return nullptr;
    }
    return pcl;
  }

  u32 m_nOffset = 0;
  u32 m_nTaille = 0;
};

// A table source's routing: the source's record number, 64 bits.
class CRecordRoutingTAS : public CRecordRouting {
 public:
  static constexpr u32 kTAILLE = 8;
  // Routings kept for the next accesses: every view and every query access
  // of a statement makes one and ends it with the statement.
  static constexpr std::size_t kMAX_ROUTAGES_LIBRES = 16;
  CRecordRoutingTAS() : CRecordRouting(kTAILLE) {}
  ~CRecordRoutingTAS() override = default;
  // Blocks of its size from its recycler, any other size from the heap.
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;
  CRecordRouting* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                   u32 nOptions) const override {
    return _pclCopie(new CRecordRoutingTAS(), pclContexte, pclCopies, piInfo, nOptions);
  }
  using CRecordRouting::vxCopyContext;
  void vxCopyContext(CContext* /*pclContexte*/, const CRecordRoutingTAS* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* /*piInfo*/, u32 /*nOptions*/) {
    _Enregistre(pclSource, pclCopies);
    CopySlot(*pclSource);
  }
};

// The routing of a union's branches.
class CRecordRoutingUnion : public CRecordRouting {
 public:
  using CRecordRouting::CRecordRouting;
  ~CRecordRoutingUnion() override = default;
  CRecordRouting* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                   u32 nOptions) const override {
    return _pclCopie(new CRecordRoutingUnion(), pclContexte, pclCopies, piInfo, nOptions);
  }
  using CRecordRouting::vxCopyContext;
  void vxCopyContext(CContext* /*pclContexte*/, const CRecordRoutingUnion* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* /*piInfo*/, u32 /*nOptions*/) {
    _Enregistre(pclSource, pclCopies);
    CopySlot(*pclSource);
  }
};

}  // namespace vj
