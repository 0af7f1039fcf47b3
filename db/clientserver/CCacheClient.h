// CCacheClient: the cache of server records kept by the client side of a
// client-server link. It carries the process-wide limit of its size, set by
// the engine manager at start from the host's physical memory, and the
// pages of key browses (CCachePage) by id and by table, each page once
// under one table name. The page table has its own recursive mutex, held
// while a page found in it is emptied or asked by the server (so that a
// page whose last holder lets it go meanwhile waits to leave the table);
// the page-id counter is atomic.
#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

class CCacheEnreg;
class CCorpsClientServeur;
class CNAQBConnection;
class CVJBuffer;
class CCachePage;
class CRecordedPosition;
class CItemData;

class CCacheClient {
 public:
  static u64 mg_nMaxCacheSize;  // bytes; 0 until the engine starts

  // The bytes of the records the records caches hold now.
  static void AddCacheSize(i64 n);
  static i64 nGetCacheSize();
  static void IncreaseCacheSize(i64 n) { AddCacheSize(n); }
  static void DecreaseCacheSize(i64 n) { AddCacheSize(-n); }
  static void UpdateCacheSize(i64 nAvant, i64 nApres) { AddCacheSize(nApres - nAvant); }
  // Over the limit, every record cache drops its memos' contents; records
  // themselves never leave for size. No limit until the engine sets one.
  static void LimitCacheSize();
  // Moves a page under another table's name.
  static void UpdatePageTable(CCachePage* pclPage, const wchar_t* pszTable);

  // The next page id (never 0).
  static u32 nNextPageId();
  // A new page for the browse of an item value, registered by id and
  // under its access's name; the caller owns its first reference.
  static CCachePage* xpclCreatePageWithRef(CItemData* pclItem);
  // Takes the page out of the cache (nothing for a page not there).
  static void RemovePage(CCachePage* pclPage);
  // Registers a copied page by id and under the given table name.
  static void RegisterPageForCopyOfContext(CCachePage* pclPage, const wchar_t* pszTable);
  // The page registered under the id, else null (no reference added).
  static CCachePage* pclGetPage(u32 nId);
  // The pages registered under a table name.
  static std::size_t nGetPageCount(const wchar_t* pszTable);

  // ---- After a statement the server ran changed a table, or the table was
  // made anew: every page of that table emptied where it stands, so that
  // its holders read again from the server (and the server's notifications
  // still reach it by id).
  static void InvalidatePageOfTable(const wchar_t* pszTable);
  // ---- Pages emptied where they stand (CCachePage::Empty(0, 1)): the
  // page of that id when it is filled (a server's notification, a write);
  // those of the tables a list names, or of those it does not name: an
  // empty or missing list names no table and excludes, so every page goes;
  // a list holding a "-" anywhere excludes the comma-separated elements
  // that begin with "-" (trimmed, without it; the others are ignored);
  // otherwise the trimmed elements are named. Names compare ignoring case.
  static void InvalidatePage(u32 nId);
  // The page of that id emptied with that server position as the one it
  // comes back to (a write's answer).
  static void InvalidatePageAndSetPosition(u32 nId, CRecordedPosition* pclPosition);
  // Every page of a table emptied where it stands (its records all
  // deleted).
  static void EmptyPageOfTable(const wchar_t* pszTable);
  static void InvalidatePageTRS(const wchar_t* pszListe);
  // Those of the accesses on that connection (its transaction cancelled).
  static void InvalidatePageTRS(const CNAQBConnection* pclConnexion);
  // The two steps of the list form: the names of the list into *pset
  // (upper-cased), true when it excludes; whether a name is taken.
  static bool __bListTransactionCS(const wchar_t* pszListe, std::set<std::wstring>* pset);
  static bool __bIsInTransactionCS(const wchar_t* pszNom, const std::set<std::wstring>& set, bool bExclusion);
  // ---- The server's calls about a page: its answer about a slot (2 for
  // a page not there; CCachePage::eGetCachePageLimit), its current
  // position (false for a page not there).
  static int eGetCachePageLimit(u32 nId, u8 byDirection, u32 nOffset, CCorpsClientServeur* pclReponse);
  static bool bSerializeCurrentPosition(u32 nId, CVJBuffer* pcl);

  // ---- The record caches of the tables, each under its cache key
  // (CCacheClientEnreg.cpp). The one of the key, made from the three texts
  // when missing, with one more reference of the table's; the last
  // reference given back takes it out and ends it.
  static CCacheEnreg* xpclGetCacheEnregOrCreateAndAddRef(const wchar_t* pszCle, const wchar_t* pszFichier,
                                                        const wchar_t* pszTroisieme);
  static void ReleaseCacheEnreg(CCacheEnreg* pcl);
  // The record cache of the key, null when none (no reference added).
  static CCacheEnreg* pclGetCacheEnreg(const wchar_t* pszCle);
  // The same with one more reference (given back by ReleaseCacheEnreg).
  static CCacheEnreg* xpclGetCacheEnregAndAddRef(const wchar_t* pszCle);
};

}  // namespace vj
