#include "db/clientserver/CCacheClient.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <cwctype>

#include "db/clientserver/CCachePage.h"

namespace vj {

namespace {

// The pages by id, and the id's table name (upper-cased for lookups).
struct STPagesClient {
  std::mutex clMutex;
  std::unordered_map<u32, std::pair<CCachePage*, std::wstring>> tabParId;
};

STPagesClient& stCacheClientPages() {
  static STPagesClient st;
  return st;
}

std::wstring sCacheClientTable(const wchar_t* psz) {
  std::wstring s = psz != nullptr ? psz : L"";
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return s;
}

}  // namespace

u64 CCacheClient::mg_nMaxCacheSize = 0;

namespace {
std::atomic<i64> g_nCacheClientTaille{0};
}  // namespace

void CCacheClient::AddCacheSize(i64 n) { g_nCacheClientTaille.fetch_add(n, std::memory_order_relaxed); }

i64 CCacheClient::nGetCacheSize() { return g_nCacheClientTaille.load(std::memory_order_relaxed); }

u32 CCacheClient::nNextPageId() {
  static std::atomic<u32> s_nId{0};
  u32 n = s_nId.fetch_add(1, std::memory_order_relaxed) + 1;
  if (n == 0) n = s_nId.fetch_add(1, std::memory_order_relaxed) + 1;
  return n;
}

CCachePage* CCacheClient::xpclCreatePageWithRef(CItemData* pclItem) {
  auto* pcl = new CCachePage(pclItem);
  pcl->dwAddRef();
  try {
    RegisterPageForCopyOfContext(pcl, pcl->pszGetTableName());
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

void CCacheClient::RemovePage(CCachePage* pclPage) {
  if (pclPage == nullptr) return;
  STPagesClient& st = stCacheClientPages();
  std::lock_guard<std::mutex> cl(st.clMutex);
  const auto it = st.tabParId.find(pclPage->nGetId());
  if (it != st.tabParId.end() && it->second.first == pclPage) st.tabParId.erase(it);
}

void CCacheClient::RegisterPageForCopyOfContext(CCachePage* pclPage, const wchar_t* pszTable) {
  if (pclPage == nullptr) return;
  STPagesClient& st = stCacheClientPages();
  std::lock_guard<std::mutex> cl(st.clMutex);
  st.tabParId[pclPage->nGetId()] = {pclPage, sCacheClientTable(pszTable)};
}

CCachePage* CCacheClient::pclGetPage(u32 nId) {
  STPagesClient& st = stCacheClientPages();
  std::lock_guard<std::mutex> cl(st.clMutex);
  const auto it = st.tabParId.find(nId);
  return it != st.tabParId.end() ? it->second.first : nullptr;
}

std::size_t CCacheClient::nGetPageCount(const wchar_t* pszTable) {
  const std::wstring s = sCacheClientTable(pszTable);
  STPagesClient& st = stCacheClientPages();
  std::lock_guard<std::mutex> cl(st.clMutex);
  std::size_t n = 0;
  for (const auto& e : st.tabParId) {
    if (e.second.second == s) ++n;
  }
  return n;
}

void CCacheClient::InvalidatePageOfTable(const wchar_t* pszTable) {
  const std::wstring s = sCacheClientTable(pszTable);
  STPagesClient& st = stCacheClientPages();
  std::lock_guard<std::mutex> cl(st.clMutex);
  for (auto it = st.tabParId.begin(); it != st.tabParId.end();) {
    if (it->second.second == s) {
      it = st.tabParId.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vj
