// CRecordGeneric: a record that lives in memory rather than in a data file
// (memory and native tables, query results, snapshots): the slot layout of
// CRecordQB, with the number the record had in the source it came from and
// a 32-bit tag carried with it. Its key count equals its null-flag count.
//
// Local serialised form: u8 4, the whole local form of CRecordQB (from its
// kind byte 3), i64 original record number, u32 tag; the client/server form
// the same with 38 and 37. A damaged form answers false and leaves the
// record unchanged.
#pragma once

#include <cstddef>

#include "db/items/CRecordQB.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

class CRecordGeneric : public CRecordQB {
 public:
  static constexpr u8 kGENRE_GENERIQUE = 4;
  static constexpr u8 kGENRE_GENERIQUE_CS = 38;

  // The rows of views and memory tables are made on a fill's thread and
  // freed on the reader's at its close. The heap keeps a freed block in the
  // freeing thread's cache, so that the fill never found one there and
  // took its slow road at every row: objects of the class's own size come
  // from a recycler (any thread's next request takes the last one given
  // back), at most kMAX_RECORDS_LIBRES kept; a derived class of another
  // size is the heap's. (The images stay the heap's: recycled too, they
  // made a point SELECT's fill some 1,200 instructions slower in the
  // heap's slow road, its other blocks of their sizes no longer found in
  // the thread's cache.) Defined here: out of line in the source, they
  // moved the engine library's code so that a GROUP BY's per-record road
  // missed the instruction cache six times as often (2.2 times here).
  static constexpr std::size_t kMAX_RECORDS_LIBRES = 1024;
  static void* operator new(std::size_t nTaille) {
    return pAlloueRecycleOuTas<CRecordGeneric, kMAX_RECORDS_LIBRES>(nTaille);
  }
  static void operator delete(void* p, std::size_t nTaille) noexcept {
    LibereRecycleOuTas<CRecordGeneric, kMAX_RECORDS_LIBRES>(p, nTaille);
  }

  CRecordGeneric(u32 nTailleDonnees, u32 nNbNull) : CRecordQB(nTailleDonnees, nNbNull, nNbNull) {
    m_byClasse |= kCLASSE_GENERIQUE;
  }
  // The image of clSource, as CRecordQB's copy of an image.
  CRecordGeneric(const CRecordQB& clSource, bool bCopieImage)
      : CRecordQB(clSource, clSource.nGetNullCount(), bCopieImage) {
    m_byClasse |= kCLASSE_GENERIQUE;
  }
  ~CRecordGeneric() override { m_byClasse &= static_cast<u8>(~kCLASSE_GENERIQUE); }
  CRecordGeneric* vpclCommeRecordGeneric() final { return this; }

  bool vbIsRecordGeneric() const override { return true; }
  i64 vllGetOriginalRecNum() const { return m_llNumeroOrigine; }
  void SetOriginalRecNum(i64 n) { m_llNumeroOrigine = n; }
  u32 dwGetTag() const { return m_dwTag; }
  void SetTag(u32 n) { m_dwTag = n; }

  // As CRecordQB's, the original record number and the tag copied first
  // (from a generic source).
  CRecordQB* vxpclGetClone(u32 nFlags) const override;
  // The record's clone with one reference, the caller's, made in the free
  // record given (its one reference handed over; null: none) when that one
  // is a memory record of this layout that only the caller holds, without
  // memos or holders through a cache: the clone leaves it as it leaves the
  // new record vxpclGetClone makes (its key values to be computed again);
  // otherwise the free record is released and a new one made. A browse's
  // reader takes its copies of the records a fill is adding so, step
  // after step, in the record of the step before.
  CRecordQB* xpclGetCloneInto(CRecord* pclLibre, u32 nFlags) const;
  // A new record of nTailleDonnees data bytes and nNbNull null flags (as
  // CTable::xpclNewRecordGeneric makes one: one reference, the caller's)
  // that took the clone of pclSource with nFlags: the new record and the
  // clone in one when the flags copy the data and the source is a memory
  // record of that layout without memos (its image copied as the record
  // is made, no zero image written over), the new record and vxClone
  // otherwise. A memory table's add keeps every row so.
  static CRecordGeneric* xpclNewClone(u32 nTailleDonnees, u32 nNbNull, const CRecord* pclSource, u32 nFlags);
  // The key bytes of any item, key or not: kept unless marked or the item
  // is a composed key, else computed again (by the generic computation).
  const u8* vxpGetKeyValueEx(int nCharset, CDataAccess* pclAccess, const CItem* pclItem) override;
  // vxpGetKeyValueEx for a memory table's index on its item: a composed
  // key of stored components is computed once and kept while no write
  // reaches the data (nor the character set changes) instead of at each
  // request. REQUIRES: the item outlives the kept bytes, or
  // ForgetKeptKeyValue(pclItem, its key index) is called before it goes (the index's
  // end calls it for every record).
  const u8* xpGetKeptKeyValue(int nCharset, CDataAccess* pclAccess, const CItem* pclItem);
  void vxClone(const CRecord* pclSource, u32 nFlags) override;
  // vxClone(&cl, nFlags) between two records of this very kind (neither of
  // a kind derived from it) of one layout, neither holding a memo: the
  // same copy without the dispatch; false otherwise, nothing changed.
  bool bCloneDirectDe(const CRecordGeneric& cl, u32 nFlags);

  CRecordQB* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                              u32 nFlags) const override;
  void vxCopyContext(CContext* pclContexte, const CRecordGeneric* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nFlags);

  bool bSerialize(CVJBuffer* p, u32 nFlags) const override;
  // Starts after the kind byte 4.
  bool bDeserialize(CVJBuffer* p, u32 nFlags) override;
  // Client/server form: u8 38, the whole client/server form of CRecordQB
  // (from its kind byte 37), i64 original record number, u32 tag.
  bool bSerializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags) const override;
  // Starts after the kind byte 38.
  bool bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nFlags, void* pContexte) override;

 private:
  i64 m_llNumeroOrigine = -1;
  u32 m_dwTag = 0;
};

// A record as a memory record, null when it is of another kind, by the
// record's own answer (asked at every row a view keeps and copies).
inline CRecordGeneric* pclCommeRecordGeneric(CRecord* pcl) {
  return pcl != nullptr && pcl->bEstRecordGeneric() ? static_cast<CRecordGeneric*>(pcl) : nullptr;
}
inline const CRecordGeneric* pclCommeRecordGeneric(const CRecord* pcl) {
  return pclCommeRecordGeneric(const_cast<CRecord*>(pcl));
}

}  // namespace vj
