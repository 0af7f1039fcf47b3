/*
 * Keeps the process-wide table of registered pages, each under its id with one upper-cased table
 * name, and the running count of bytes that the record caches report. Pages enter by registration
 * and leave by RemovePage; the table takes no reference on them. Calls that act on pages pick them
 * by id, by filed name or by their access, and work through CacheClientPourPages, which holds the
 * table's mutex for the whole pass. InvalidatePageAndSetPosition uses that pass only to find its
 * page and does its work afterwards. Names are upper-cased when filed and when looked up, so they
 * compare ignoring case.
 */
#include "db/clientserver/CCacheClient.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>
#include <cwctype>

#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CRecordedPositionQBClient.h"
#include "db/items/CItemData.h"
#include "db/tablemanager/CDataAccessQBClient.h"

namespace vj {

namespace {

// The pages by id, and the id's table name (upper-cased for lookups).
struct STPagesClient {
  // Recursive: a page's work under it may let another page go, whose
  // destructor takes the page out of the table.
  std::recursive_mutex clMutex;
  // The pointers carry no reference, so an entry must be gone before its page's memory is.
  std::unordered_map<u32, std::pair<CCachePage*, std::wstring>> tabParId;
};

// Built on the first call, so static objects elsewhere may use the table during start-up.
STPagesClient& stCacheClientPages() {
  static STPagesClient st;
  return st;
}

// A null name becomes the empty one. Names to file and names to compare both pass here: "client"
// and "Client" give CLIENT.
std::wstring sCacheClientTable(const wchar_t* psz) {
  std::wstring s = psz != nullptr ? psz : L"";
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return s;
}

}  // namespace

u64 CCacheClient::mg_nMaxCacheSize = 0;

namespace {
// Signed, since records leaving a cache add negative amounts. Relaxed order is enough for a bare
// counter that publishes no other data.
std::atomic<i64> g_nCacheClientTaille{0};
}  // namespace

void CCacheClient::AddCacheSize(i64 n) { g_nCacheClientTaille.fetch_add(n, std::memory_order_relaxed); }

i64 CCacheClient::nGetCacheSize() { return g_nCacheClientTaille.load(std::memory_order_relaxed); }

u32 CCacheClient::nNextPageId() {
  static std::atomic<u32> s_nId{0};
  // The counter holds the last id given, so the first page gets 1. After 4294967295 the sum wraps
  // to 0, and the second step then gives 1.
  u32 n = s_nId.fetch_add(1, std::memory_order_relaxed) + 1;
  if (n == 0) n = s_nId.fetch_add(1, std::memory_order_relaxed) + 1;
  return n;
}

CCachePage* CCacheClient::xpclCreatePageWithRef(CItemData* pclItem) {
  auto* pcl = new CCachePage(pclItem);
  pcl->dwAddRef();
  try {
    // Filing can throw when memory runs out; the reference taken above is then given back so that
    // the page does not outlive the failed call.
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
  std::lock_guard<std::recursive_mutex> cl(st.clMutex);
  const auto it = st.tabParId.find(pclPage->nGetId());
  // The pointer is compared too: if the id is now filed for another page, that page's entry stays.
  if (it != st.tabParId.end() && it->second.first == pclPage) st.tabParId.erase(it);
}

void CCacheClient::RegisterPageForCopyOfContext(CCachePage* pclPage, const wchar_t* pszTable) {
  if (pclPage == nullptr) return;
  STPagesClient& st = stCacheClientPages();
  std::lock_guard<std::recursive_mutex> cl(st.clMutex);
  // Overwrites an entry with the same id, so an id leads to one page and one name at a time.
  st.tabParId[pclPage->nGetId()] = {pclPage, sCacheClientTable(pszTable)};
}

void CCacheClient::UpdatePageTable(CCachePage* pclPage, const wchar_t* pszTable) {
  if (pclPage == nullptr) return;
  STPagesClient& st = stCacheClientPages();
  std::lock_guard<std::recursive_mutex> cl(st.clMutex);
  const auto it = st.tabParId.find(pclPage->nGetId());
  // Only the name changes, and only for a page already filed; a page not in the table is not
  // added.
  if (it != st.tabParId.end() && it->second.first == pclPage) it->second.second = sCacheClientTable(pszTable);
}

CCachePage* CCacheClient::pclGetPage(u32 nId) {
  STPagesClient& st = stCacheClientPages();
  std::lock_guard<std::recursive_mutex> cl(st.clMutex);
  const auto it = st.tabParId.find(nId);
  return it != st.tabParId.end() ? it->second.first : nullptr;
}

std::size_t CCacheClient::nGetPageCount(const wchar_t* pszTable) {
  const std::wstring s = sCacheClientTable(pszTable);
  STPagesClient& st = stCacheClientPages();
  std::lock_guard<std::recursive_mutex> cl(st.clMutex);
  std::size_t n = 0;
  // Walks the whole table, as it has no index by name. Only the filed name counts here, not the
  // one the page's access gives.
  for (const auto& e : st.tabParId) {
    if (e.second.second == s) ++n;
  }
  return n;
}

void CCacheClient::InvalidatePageOfTable(const wchar_t* pszTable) { EmptyPageOfTable(pszTable); }

namespace {

// Runs f on each page that passes the test, under the table's mutex: a page
// whose last holder lets it go on another thread waits there (its
// destructor first takes it out of the table), so none is freed under f;
// a page that f's own work lets go has left the table and is not met.
template <class FPrise, class F>
void CacheClientPourPages(FPrise&& bPrise, F&& f) {
  STPagesClient& st = stCacheClientPages();
  std::lock_guard<std::recursive_mutex> cl(st.clMutex);
  // The chosen pages are copied out first, because f may erase entries and that could invalidate
  // an iterator over the map.
  std::vector<std::pair<u32, CCachePage*>> tab;
  for (const auto& e : st.tabParId)
    if (bPrise(e.first, e.second.second)) tab.emplace_back(e.first, e.second.first);
  for (const auto& [nId, pcl] : tab) {
    // Looked up again by id and pointer, since work on an earlier page may have removed this one
    // or filed another under its id.
    const auto it = st.tabParId.find(nId);
    if (it == st.tabParId.end() || it->second.first != pcl) continue;
    f(pcl);
  }
}

std::wstring sCacheClientTrim(const std::wstring& s) {
  const std::size_t nDebut = s.find_first_not_of(L" \t");
  // Text made of blanks alone gives an empty string. Otherwise both ends are included: for " AB "
  // nDebut is 1, nFin is 2 and the length is 2.
  if (nDebut == std::wstring::npos) return std::wstring();
  const std::size_t nFin = s.find_last_not_of(L" \t");
  return s.substr(nDebut, nFin - nDebut + 1);
}

}  // namespace

void CCacheClient::InvalidatePage(u32 nId) {
  CacheClientPourPages([nId](u32 n, const std::wstring&) { return n == nId; },
                       [](CCachePage* pcl) {
                         // A page that is not filled is left alone; the calls by table or by
                         // connection make no such test.
                         if ((pcl->byGetFlags() & CCachePage::kPAGE_REMPLIE) != 0) pcl->Empty(false, true);
                       });
}

void CCacheClient::InvalidatePageAndSetPosition(u32 nId, CRecordedPosition* pclPosition) {
  CCachePage* pclPage = nullptr;
  CacheClientPourPages([nId](u32 n, const std::wstring&) { return n == nId; },
                       [&pclPage](CCachePage* pcl) {
                         pcl->dwAddRef();
                         pclPage = pcl;
                       });
  if (pclPage == nullptr) return;
  // Out of the cache's mutex: a client position of the page's item on the
  // server position, the page emptied onto it.
  CRecordedPositionQBClient* pclClient = nullptr;
  try {
    pclClient = pclPage->_pclCreatePositionQBClient();
    pclClient->SetRecordedPositionServer(pclPosition);
    pclPage->SetPositionAndEmpty(pclClient);
  } catch (...) {
    // Still null when the creation itself threw; otherwise its reference goes back before the
    // page's.
    if (pclClient != nullptr) pclClient->dwRelease();
    pclPage->dwRelease();
    throw;
  }
  // Gives back the references taken in this call; neither pointer may be used after its own
  // release.
  pclClient->dwRelease();
  pclPage->dwRelease();
}

void CCacheClient::EmptyPageOfTable(const wchar_t* pszTable) {
  const std::wstring s = sCacheClientTable(pszTable);
  // The pages filed under that name, and those of an access of that name
  // that a reconnection's answer filed under its new cache key.
  CacheClientPourPages([](u32, const std::wstring&) { return true; },
                       [&s](CCachePage* pcl) {
                         const u32 nId = pcl->nGetId();
                         // The pass already holds the table's mutex, so this lookup takes no lock
                         // of its own.
                         STPagesClient& st = stCacheClientPages();
                         const auto it = st.tabParId.find(nId);
                         const bool bNom = it != st.tabParId.end() && it->second.second == s;
                         if (bNom || sCacheClientTable(pcl->pszGetTableName()) == s) pcl->Empty(false, true);
                       });
}

// Cuts the list at its commas and returns how the set is to be read. "-a, b" gives {A} and true: b
// lacks the dash and is dropped. "a,,b" gives {A, B} and false, the empty element being skipped.
bool CCacheClient::__bListTransactionCS(const wchar_t* pszListe, std::set<std::wstring>* pset) {
  pset->clear();
  const std::wstring sListe = pszListe != nullptr ? pszListe : L"";
  // An empty set with true means that nothing is excluded, so every table is taken.
  if (sListe.empty()) return true;
  // One dash settles the mode for the whole list, so it is looked for before the first element is
  // read.
  const bool bExclusion = sListe.find(L'-') != std::wstring::npos;
  std::size_t nDebut = 0;
  for (;;) {
    const std::size_t nFin = sListe.find(L',', nDebut);
    // With no further comma the count is npos, which makes substr run to the end. For "A,BC" the
    // cuts start at 0 with length 1, then at 2 up to the end.
    std::wstring s = sCacheClientTrim(sListe.substr(nDebut, nFin == std::wstring::npos ? nFin : nFin - nDebut));
    if (bExclusion) {
      if (!s.empty() && s[0] == L'-') pset->insert(sCacheClientTable(s.c_str() + 1));
    } else if (!s.empty()) {
      pset->insert(sCacheClientTable(s.c_str()));
    }
    if (nFin == std::wstring::npos) break;
    nDebut = nFin + 1;
  }
  return bExclusion;
}

bool CCacheClient::__bIsInTransactionCS(const wchar_t* pszNom, const std::set<std::wstring>& set, bool bExclusion) {
  // Being in the set and excluding cancel out: with {A} and true, A gives false and B gives true;
  // with false the answers swap.
  return (set.count(sCacheClientTable(pszNom)) != 0) != bExclusion;
}

void CCacheClient::InvalidatePageTRS(const wchar_t* pszListe) {
  std::set<std::wstring> set;
  const bool bExclusion = __bListTransactionCS(pszListe, &set);
  // The same test as __bIsInTransactionCS, without its conversion, as the filed name is already
  // upper-cased.
  CacheClientPourPages([&](u32, const std::wstring& sTable) { return (set.count(sTable) != 0) != bExclusion; },
                       [](CCachePage* pcl) { pcl->Empty(false, true); });
}

void CCacheClient::InvalidatePageTRS(const CNAQBConnection* pclConnexion) {
  CacheClientPourPages([](u32, const std::wstring&) { return true; },
                       [pclConnexion](CCachePage* pcl) {
                         const CItemData* pclItem = pcl->pclGetItem();
                         const auto* pclAcces =
                             pclItem != nullptr ? dynamic_cast<const CDataAccessQBClient*>(pclItem->pclGetDataAccess())
                                                : nullptr;
                         // Pages with no item, or whose access is of another class, match no
                         // connection and keep their contents.
                         if (pclAcces != nullptr && pclAcces->pclGetConnexionServeur() == pclConnexion)
                           pcl->Empty(false, true);
                       });
}

int CCacheClient::eGetCachePageLimit(u32 nId, u8 byDirection, u32 nOffset, CCorpsClientServeur* pclReponse) {
  int e = 2;
  CacheClientPourPages([nId](u32 n, const std::wstring&) { return n == nId; },
                       [&](CCachePage* pcl) { e = pcl->eGetCachePageLimit(byDirection, nOffset, pclReponse); });
  return e;
}

bool CCacheClient::bSerializeCurrentPosition(u32 nId, CVJBuffer* pclBuffer) {
  // The work runs for one page at most, as ids are unique in the table; the flag tells an unknown
  // id from a page that was asked.
  bool bTrouvee = false;
  CacheClientPourPages([nId](u32 n, const std::wstring&) { return n == nId; },
                       [&](CCachePage* pcl) {
                         pcl->SerializeCurrentPosition(pclBuffer);
                         bTrouvee = true;
                       });
  return bTrouvee;
}

}  // namespace vj
