// The engine's global block cache: one process-wide cache of fixed-position
// file blocks, above all the B-tree nodes of the index files.
//
// CVJCacheZone bounds the memory of its cached blocks (the sum of their
// dwSizeOf, taken when each entered), finds a block by (file, offset) in one
// hash lookup, evicts the oldest block held by the cache alone when room is
// needed (writing it first when it is modified), and drops every block of a
// file on Flush. Blocks of the largest block size or more are never cached.
// A zone of limit 0 has no table and caches nothing: xGet reads every time,
// xbFind answers false, xSet only writes a modified block.
//
// The table has limit / average block size / 3 buckets, raised to a prime.
// Hash of a key, file the address of the file object, wrapping on 64 bits
// and folded to 32 bits (low XOR high):
//   kind 0 (index blocks)  (offset >> 11) + file * 8
//   kind 1 (data blocks)   offset * 24 + file
//   kind 2 (generic)       offset * 24 + file
//
// One recursive lock per zone (CVerrouLegerReentrant) serialises xGet, xSet, xbFind and Flush,
// including the reads and writes they perform; file errors pass through.
// Construction, reinitialisation and destruction run when no other thread
// uses the cache.
#pragma once

#include <mutex>
#include <vector>

#include "db/files/CVJBlock.h"
#include "util/containers/CHashTableBounce.h"
#include "util/platform/CVerrouLegerReentrant.h"

namespace vj {

class CVJCache;

// The side of a file object that owns cached blocks: makes its kind of
// empty block for xGet.
class CVJCacheAccess {
 public:
  virtual ~CVJCacheAccess() = default;
  // An empty block (reference count 0) to be read by the cache.
  virtual CVJBlock* xpclCreateNewBlock(void* pParameter) = 0;
  // The dwSizeOf of the block xpclCreateNewBlock would give, 0 when not
  // known beforehand.
  virtual u64 nGetNewBlockSize(void* /*pParameter*/) const { return 0; }
  // Whether pclBlock, a block that nobody but the cache holds, can be made
  // the empty block xpclCreateNewBlock would give. A full cache that reads
  // a new block then fills the first one it would evict for it, instead of
  // freeing it and taking new memory.
  virtual bool bCanRefillBlock(const CVJBlock* /*pclBlock*/, void* /*pParameter*/) const { return false; }
  // Makes a block bCanRefillBlock accepted, dropped from the cache, that
  // empty block (reference count 0). A failure leaves it to be destroyed.
  virtual void xRefillBlock(CVJBlock* /*pclBlock*/, void* /*pParameter*/) {}

  // The engine's single cache, made by the engine manager at start.
  static CVJCache* mg_pclCache;
};

class CHashTableCacheQB : public CHashTableBounce {
 public:
  explicit CHashTableCacheQB(unsigned int nCount);
  static unsigned int dwHash(void const* pKey);
  static int nCompare(void const* p1, void const* p2);
};

class CHashTableCacheQBFic : public CHashTableBounce {
 public:
  explicit CHashTableCacheQBFic(unsigned int nCount);
  static unsigned int dwHash(void const* pKey);
};

class CHashTableCacheQBNdx : public CHashTableBounce {
 public:
  explicit CHashTableCacheQBNdx(unsigned int nCount);
  static unsigned int dwHash(void const* pKey);
};

class CVJCacheZone {
 public:
  static constexpr u64 kTAILLE_BLOC_MAX = 65000;
  enum eHASH : u32 { HASH_NDX = 0, HASH_FIC = 1, HASH_GENERIQUE = 2 };

  CVJCacheZone(u64 nLimit, u64 nLargestBlockSize, u64 nAverageBlockSize, u32 eHashKind);
  virtual ~CVJCacheZone();
  CVJCacheZone(const CVJCacheZone&) = delete;
  CVJCacheZone& operator=(const CVJCacheZone&) = delete;

  // The cached block, or a new one made by the access and read from the
  // file; the caller receives one reference. A failed read passes its
  // error on, the new block destroyed.
  void xGet(CVJCacheAccess* pclAccess, CXFile* pclFile, i64 oOffset, CVJBlock** ppclBlock, void* pParameter);
  // Hands a block (back) to the cache, written first when modified; with
  // bCopy, the cache keeps xpclGetSame() of it. The caller keeps its own
  // reference.
  void xSet(CVJBlock* pclBlock, bool bCopy);
  // Looks a block up without reading a missing one, without taking a
  // reference and without moving it in the age list.
  bool xbFind(CXFile* pclFile, i64 oOffset, CVJBlock** ppclBlock);
  // Drops every block of the file, without writing them.
  void Flush(CXFile* pclFile);
  // Accounts n more bytes and evicts until the limit holds; false when that
  // is not possible (the bytes stay counted).
  bool __bUpSize(u64 n);

  // Changes the limit; takes effect at the next __InitCacheZone.
  void SetLimit(u64 n) { m_nLimite = n; }
  // Empties the zone and builds its table again for the current limit.
  void __InitCacheZone();

  u64 nGetLimit() const { return m_nLimite; }
  u64 nGetUsedSize() const { return m_nUtilise; }
  u64 nGetLargestBlockSize() const { return m_nTailleMax; }
  u32 nGetBucketCount() const { return m_nBuckets; }
  bool bHasTable() const { return m_pclTable != nullptr; }
  u32 nGetBlockCount() const { return m_pclTable ? m_pclTable->dwGetNumElement() : 0; }
  CVJBlock* pclGetNewest() const { return m_pclPlusRecent; }
  CVJBlock* pclGetOldest() const { return m_pclPlusAncien; }

 private:
  void FreeCacheZone(bool bDeleteTable);
  // Admits a block; false when it is not cached (too large, or no room).
  bool __AddBloc(CVJBlock* pclBlock, bool bCopy);
  void __DeleteBloc(CVJBlock* pclBlock);
  bool __bSupprimeUnDesPlusVieux();
  // When admitting the access's new block would evict the oldest block
  // free to go and the access can fill that one again: that block, written
  // first when modified, dropped and made the access's empty block
  // (reference count 0); else null.
  CVJBlock* __xpclReprendUnDesPlusVieux(CVJCacheAccess* pclAccess, void* pParameter);
  CVJBlock* __xGetAndFillBlock(CVJCacheAccess* pclAccess, CXFile* pclFile, i64 oOffset, void* pParameter);
  void __AjouteBlocAnciennete(CVJBlock* pclBlock);
  void __SupprimeBlocAnciennete(CVJBlock* pclBlock);
  // The block is on the age list, that is cached.
  bool __bSurLaListe(const CVJBlock* pclBlock) const;
  // The table holds this very block for its key.
  bool bCacheEnPlace(const CVJBlock* pclBlock) const;
  // In front of the table, every block it holds again by its key, in an
  // open-addressed array that holds the keys themselves (at most half
  // full, linear probing): a lookup, found or not, reads no block and no
  // bucket's chain of blocks, and a block asked again costs one probe or
  // a few.
  struct STCaseIndex {
    const CXFile* pclFichier;
    i64 oOffset;
    CVJBlock* pclBloc;  // null: a free case
  };
  static u64 s_nHacheIndex(const CXFile* pclFile, i64 oOffset);
  CVJBlock* __pclIndex(const CXFile* pclFile, i64 oOffset) const;
  // Room for one more block (the array doubled when it would pass half).
  void __xReserveIndex();
  // REQUIRES: room reserved, the key absent.
  void __AjouteIndex(CVJBlock* pclBlock);
  void __RetireIndex(const CVJBlock* pclBlock);
  std::vector<STCaseIndex> m_tabIndex;
  u32 m_nIndexes = 0;

  CHashTableBounce* m_pclTable = nullptr;
  u64 m_nTailleMax;
  u64 m_nTailleMoyenne;
  u32 m_eHash;
  u64 m_nLimite;
  u64 m_nUtilise = 0;
  CVJBlock* m_pclPlusRecent = nullptr;
  CVJBlock* m_pclPlusAncien = nullptr;
  u32 m_nBuckets = 0;
  CVerrouLegerReentrant m_mutex;
};

class CVJCache {
 public:
  // One zone, of limit (nTotal / 100) * nPercent, largest block size 65000,
  // the given average block size, index hashing.
  CVJCache(u64 nTotal, u32 nZoneCount, u32 nPercent, u64 nAverageBlockSize);
  virtual ~CVJCache();
  CVJCache(const CVJCache&) = delete;
  CVJCache& operator=(const CVJCache&) = delete;

  void Flush(CXFile* pclFile) { m_pclZone->Flush(pclFile); }
  void xSet(CVJBlock* pclBlock, bool bCopy) { m_pclZone->xSet(pclBlock, bCopy); }
  bool xbFind(CXFile* pclFile, i64 oOffset, CVJBlock** ppclBlock) {
    return m_pclZone->xbFind(pclFile, oOffset, ppclBlock);
  }
  void xGet(CVJCacheAccess* pclAccess, CXFile* pclFile, i64 oOffset, CVJBlock** ppclBlock, void* pParameter) {
    m_pclZone->xGet(pclAccess, pclFile, oOffset, ppclBlock, pParameter);
  }
  CVJCacheZone* pclGetZone() const { return m_pclZone; }

 private:
  CVJCacheZone* m_pclZone;
};

}  // namespace vj
