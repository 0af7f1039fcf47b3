// CCacheEnreg: the client's cache entry of one remote file: the records the
// server sent for it, each held once by record number so that the pages of
// every key and every access point at the same objects, and the numbers of
// records that page slots name without holding them.
//
// Each cached record counts its holders (CRecord::m_nUtilisationsCache,
// changed under the records mutex only): a record enters with its first
// holder and leaves with its last; the table holds one object reference on
// it meanwhile, and the client cache's size follows the records held.
//
// The lock bookkeeping of the file comes with the client data access.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

#include "util/buffers/CVJUnknown.h"
#include "util/containers/CTIndexedBag.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CItemData;
class CRecord;
class CVJBuffer;
class IFoncSupported;

class CCacheEnreg : public CVJUnknown {
 public:
  // The server reads and writes records in their client/server form.
  static constexpr int kFONC_ENREG_CS = 1;

  CCacheEnreg(const wchar_t* pszCache, const wchar_t* pszFichier, const wchar_t* pszTroisieme);
  // The records still held give their sizes and references back.
  ~CCacheEnreg() override;
  CCacheEnreg(const CCacheEnreg&) = delete;
  CCacheEnreg& operator=(const CCacheEnreg&) = delete;

  const wchar_t* pszGetCacheName() const { return m_sCache.c_str(); }
  const wchar_t* pszGetFileName() const { return m_sFichier.c_str(); }
  const wchar_t* pszGetThirdText() const { return m_sTroisieme.c_str(); }

  // ---- The client data accesses counted as its users; the new count.
  int nAddUser() { return m_nUtilisateurs.fetch_add(1) + 1; }
  int nRemoveUser() { return m_nUtilisateurs.fetch_sub(1) - 1; }
  int nGetUsers() const { return m_nUtilisateurs.load(); }

  // ---- Records.
  // One more holder of the record of that number: the cached one when
  // there is one (the given record is not stored), else the given one;
  // the record held.
  CRecord* AddRecord(CRecord* pcl);
  // One holder less; the last one takes the record out.
  void RecordReleaseRef(CRecord* pcl);
  // The cached record with one more holder, or null.
  CRecord* pclGetRecordWithCacheRef(i64 llNumero);
  // The cached record of that record's number, first overwritten from it
  // when they differ, with one more holder; null when not cached.
  CRecord* pclGetRecordWithCacheRefAndUpdate(CRecord* pcl);
  // No count changed, no mutex taken.
  CRecord* __pclGetRecord(i64 llNumero) const;
  bool bRecordInCache(i64 llNumero) const;
  u32 nGetUses(i64 llNumero) const;
  std::size_t nGetNbRecords() const;
  // One record of a reply (its class byte first): a cached record reads
  // itself in place and *ppclCacheRef receives it with one more holder
  // (given back by the caller); else *ppclRecord is a new record read from
  // the object form (the caller's reference, not cached). False on a
  // damaged form (nothing left held).
  bool bDeserialiseEnreg(i64 llNumero, CVJBuffer* p, const IFoncSupported* piPeer, CRecord** ppclRecord,
                         CRecord** ppclCacheRef);

  // ---- Numbers of records named without their record.
  // 0 for -1; else the number's index + 1.
  int xnGetRecNumIndice(i64 llNumero);
  // -1 for 0 or an index not in use.
  i64 llGetRecordNumber(int nIndice) const;
  void FreeIndice(int nIndice);
  int nGetNbRecNums() const;

 private:
  static i64 __snTaille(const CRecord* pcl);

  std::unordered_map<i64, CRecord*> m_tabEnregs;  // one reference each
  mutable std::recursive_mutex m_mutexEnregs;
  std::wstring m_sCache;
  std::wstring m_sFichier;
  std::wstring m_sTroisieme;
  CTIndexedBag<i64> m_clNumeros{5};
  mutable std::recursive_mutex m_mutexNumeros;
  std::atomic<int> m_nUtilisateurs{0};
};

}  // namespace vj
