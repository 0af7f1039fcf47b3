// The record caches of the client cache: one per table key, shared by every
// data access of the process on that table, counted by the table.
#include <mutex>
#include <string>
#include <unordered_map>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheEnreg.h"

namespace vj {

namespace {

// Two counts live side by side: nReferences counts the uses taken through this table, while the
// object gets a single reference from the entry, whatever their number.
struct STEntreeEnreg {
  CCacheEnreg* pcl = nullptr;  // one object reference
  u32 nReferences = 0;
};

struct STCachesEnreg {
  std::mutex clMutex;
  std::unordered_map<std::wstring, STEntreeEnreg> map;
};

STCachesEnreg& CCE_st() {
  static STCachesEnreg st;
  return st;
}

}  // namespace

CCacheEnreg* CCacheClient::xpclGetCacheEnregOrCreateAndAddRef(const wchar_t* pszCle, const wchar_t* pszFichier,
                                                              const wchar_t* pszTroisieme) {
  STCachesEnreg& st = CCE_st();
  const std::lock_guard<std::mutex> cl(st.clMutex);
  // The entry is made before the object; its null pointer marks it as new.
  STEntreeEnreg& stE = st.map[pszCle != nullptr ? pszCle : L""];
  if (stE.pcl == nullptr) {
    try {
      stE.pcl = new CCacheEnreg(pszCle != nullptr ? pszCle : L"", pszFichier != nullptr ? pszFichier : L"",
                                pszTroisieme != nullptr ? pszTroisieme : L"");
    } catch (...) {
      // Without this an entry with a null pointer would stay, and LimitCacheSize calls through the
      // pointer of each entry.
      st.map.erase(pszCle != nullptr ? pszCle : L"");
      throw;
    }
    stE.pcl->dwAddRef();
  }
  ++stE.nReferences;
  return stE.pcl;
}

void CCacheClient::ReleaseCacheEnreg(CCacheEnreg* pcl) {
  if (pcl == nullptr) return;
  STCachesEnreg& st = CCE_st();
  CCacheEnreg* pclFin = nullptr;
  {
    const std::lock_guard<std::mutex> cl(st.clMutex);
    // Found by name, then compared by pointer: a cache that is not the filed one changes no count.
    const auto it = st.map.find(pcl->pszGetCacheName());
    if (it == st.map.end() || it->second.pcl != pcl) return;
    if (--it->second.nReferences != 0) return;
    pclFin = it->second.pcl;
    st.map.erase(it);
  }
  // Its records go with it, outside the table's mutex.
  pclFin->dwRelease();
}

CCacheEnreg* CCacheClient::pclGetCacheEnreg(const wchar_t* pszCle) {
  STCachesEnreg& st = CCE_st();
  const std::lock_guard<std::mutex> cl(st.clMutex);
  const auto it = st.map.find(pszCle != nullptr ? pszCle : L"");
  // The pointer is only lent: it holds off no release, so the caller needs a reference kept
  // elsewhere.
  return it != st.map.end() ? it->second.pcl : nullptr;
}

CCacheEnreg* CCacheClient::xpclGetCacheEnregAndAddRef(const wchar_t* pszCle) {
  STCachesEnreg& st = CCE_st();
  const std::lock_guard<std::mutex> cl(st.clMutex);
  const auto it = st.map.find(pszCle != nullptr ? pszCle : L"");
  if (it == st.map.end()) return nullptr;
  ++it->second.nReferences;
  return it->second.pcl;
}

void CCacheClient::LimitCacheSize() {
  // Runs only above the limit: with a limit of 1000, a size of 1000 does nothing and 1001 flushes
  // every cache.
  if (mg_nMaxCacheSize == 0 || nGetCacheSize() <= static_cast<i64>(mg_nMaxCacheSize)) return;
  STCachesEnreg& st = CCE_st();
  const std::lock_guard<std::mutex> cl(st.clMutex);
  // Each cache's records mutex is taken inside the table's mutex here, so the table's must not be
  // asked for while a records mutex is held.
  for (const auto& [sCle, stE] : st.map) stE.pcl->FlushMemo();
}

}  // namespace vj
