// CLinkCache: the links of an engine context by name (names compared
// without case and accents): those read from the analysis on first use and
// those the application described. The cache holds one reference on each
// link. A foreign key (table and item) belongs to one link only.
//
// CLinkStatus: which integrity checks run, for the whole context and per
// link and side. Kinds: 1 cardinalities, 2 on-delete rules, 3 on-update
// rules, 4 all three (setters and bGetLinkStatus). Side 1: seen from the
// link's primary table; side 0: seen from its foreign table.
//
// Threads: the cache takes its own recursive mutex in every operation but
// LinkCacheCopy, which walks the source unlocked (the source must not
// change meanwhile). The statuses are used under the context's operation
// lock.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "db/access/CLink.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CHashTableBounce;
class CVJDInfoLiaison;

// The comparison form of a name: upper case without accents.
std::wstring LinkStandardName(const wchar_t* psz);

class CLinkCache {
 public:
  CLinkCache() = default;
  CLinkCache(const CLinkCache&) = delete;
  CLinkCache& operator=(const CLinkCache&) = delete;
  // Leaves the links alone: the owner calls ClearLinkCache first.
  ~CLinkCache() = default;

  void ClearLinkCache();
  bool bLinkExist(const wchar_t* pszNom) const;
  // Adds the link under its name (a cached one of that name is replaced and
  // released) with one reference.
  void xAddLinkInCache(CLink* pcl);
  // The cached link with one reference for the caller, or null.
  CLink* pclGetLink(const wchar_t* pszNom) const;
  // The link of an analysis link record: the cached one, else a new locked
  // link built from it and cached. One reference for the caller.
  CLink* xpclGetLink(const CVJDInfoLiaison* pInfo);
  // Throws 71205 when a cached link has the new link's foreign table and
  // item.
  void xCheckForeignKeyLink(const CLink* pclNouveau) const;
  void LinkCacheCopy(const CLinkCache& clSource);
  std::size_t nGetCount() const;

 private:
  mutable std::recursive_mutex m_clMutex;
  std::map<std::wstring, CLink*> m_tabLiens;
};

class CLinkStatus {
 public:
  CLinkStatus() = default;
  virtual ~CLinkStatus() = default;
  CLinkStatus(const CLinkStatus&) = default;
  CLinkStatus& operator=(const CLinkStatus&) = default;

  bool bLinkActif(const CLink* pcl, int eKind, int nSide) const;
  bool bAllLinkDisable(int eKind) const;
  bool bGetLinkStatus(int eKind) const;
  // Every link: returns the previous global value.
  bool _bSetStatus(int eKind, bool bActif);
  // One link, both sides: returns whether either side's bit was set.
  bool _bSetStatus(const wchar_t* pszLien, int eKind, bool bActif);
  // One link, one side.
  bool _bSetStatus(const wchar_t* pszLien, int nSide, int eKind, bool bActif);
  void TermLinkStatus() { m_tabStatuts.clear(); }
  virtual void vxCopyContext(void* pTarget, const CLinkStatus* pclSource, CHashTableBounce* pclCopie, void* pInfo,
                             u32 nFlags);

 private:
  struct __CStatus {
    std::wstring sNom;
    u8 nBits = 0;
  };
  static u8 nBitKind(int eKind);
  __CStatus* __pclStatus(const wchar_t* pszLien);

  std::map<std::wstring, __CStatus> m_tabStatuts;
  u8 m_nGlobal = 0x07;
};

}  // namespace vj
