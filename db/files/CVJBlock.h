// CVJBlockKey and CVJBlock: a fixed-position block of a file, the unit of
// the engine's block cache (CVJCache). A block is identified by its file
// and its offset in that file; a stack CVJBlockKey {file, offset} is what
// the cache looks a block up with.
//
// The reference count is that of CVJUnknown: the cache holds one while the
// block is cached, every holder one more. The newer/older links belong to
// the cache while the block is cached. The kinds of block (the index
// file's nodes) implement the transfer and the tests below.
#pragma once

#include <atomic>

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CXFile;

class CVJBlockKey : public CVJUnknown {
 public:
  CVJBlockKey() = default;
  CVJBlockKey(CXFile* pclFile, i64 oOffset) : m_pclFile(pclFile), m_oOffset(oOffset) {}

  CXFile* pclGetFile() const { return m_pclFile; }
  i64 oGetOffset() const { return m_oOffset; }
  void SetFile(CXFile* pcl) { m_pclFile = pcl; }
  void SetOffset(i64 o) { m_oOffset = o; }

 protected:
  CXFile* m_pclFile = nullptr;
  i64 m_oOffset = -1;
};

class CVJBlock : public CVJBlockKey {
 public:
  CVJBlock() = default;
  CVJBlock(const CVJBlock&) = delete;
  CVJBlock& operator=(const CVJBlock&) = delete;

  // Fills the block from its file at oOffset (-1: the block's own offset).
  virtual void xRead(i64 oOffset) = 0;
  // Writes the block to its file at its offset; clears the modified flag.
  virtual void xWrite() = 0;
  // The memory the block holds: the cache's unit of accounting.
  virtual u32 dwSizeOf() const = 0;
  // Whether the cached bytes may no longer match the file.
  virtual bool xbObsolete() = 0;
  // The block to cache in this one's place when a copy is asked for (a new
  // object, reference count 0).
  virtual CVJBlock* xpclGetSame() const = 0;

  bool bIsModified() const { return m_bModifie != 0; }
  // Gives back the cache's reference on a block it has dropped in order to
  // fill it again, without destroying it at 0.
  // REQUIRES: the cache holds the last reference.
  u32 dwDropCacheRef() { return _dwDropRef(); }
  void SetModified(bool b) { m_bModifie = b ? 1 : 0; }
  // Whether the cache holds this very block for its key: set when the cache
  // admits it, cleared when it drops it (evicted, flushed, replaced, the
  // zone emptied), both under the zone's mutex. A holder that kept its own
  // reference reads it to know that the block it holds is still the one a
  // lookup of its key would give, without the lookup.
  bool bEnCache() const { return m_bEnCache.load(std::memory_order_acquire); }
  void SetEnCache(bool b) { m_bEnCache.store(b, std::memory_order_release); }

  // The cache's age links.
  CVJBlock* m_pclPlusRecent = nullptr;
  CVJBlock* m_pclPlusAncien = nullptr;

 protected:
  u8 m_bModifie = 0;

 private:
  std::atomic<bool> m_bEnCache{false};
};

}  // namespace vj
