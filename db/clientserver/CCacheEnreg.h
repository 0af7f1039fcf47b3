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
// It also books the locks on the file and on its records (CLockDescQBClient),
// those this process took and those the server reports for others, so that
// an operation is refused here with the engine's lock error and a text that
// says who holds the lock (CCacheEnregVerrous.cpp):
// - a whole-file lock is a write lock (kind 2) or a read-write lock (kind
//   3), never both; booking one kind turns the other's description into it;
// - while the file is locked no record lock is booked or updated;
// - a record lock is booked only for a record in the cache, or, taken here,
//   when its flags give a context id (bit 1); a kind other than 2 and 3
//   clears it;
// - xCheckLockForOperation refuses what conflicts with another's lock:
//   71305 under another's file write lock (but for a plain read), 71304
//   under another's file read-write lock, 71311 on a record another holds
//   (a read passes but when it reads the data of a read-write-locked record
//   or wants a lock itself); each with the access's name and the holder's
//   text as information 26, retried with the engine's lock (or read) retry
//   count, 1 to 101 ms apart, before it reaches the caller.
// The holder's text (__xGetLockInfo): physical name, record number, the
// connection's database, the client's computer name, address and
// application text, "RW", "W" or "?" then "-T" for a transaction, then the
// UTC date and time (YYYYMMDD then HHMMSS), each field followed by a tab.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "db/clientserver/CLockDescQBClient.h"

#include "util/buffers/CVJUnknown.h"
#include "util/containers/CTIndexedBag.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CDataAccess;
class CDataAccessQBClient;
class CItemData;
class CReconnectInfo;
class CRecord;
class CRecordQB;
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
  // The mutex of the records (recursive). A cached record is rewritten in
  // place under it when a page or an access brings a newer form, while
  // other pages hold it: whoever reads a cached record's contents (data,
  // key, version, memos) holds it for the read, taken last, after its
  // page's mutex; nothing else is taken under it.
  std::recursive_mutex& mutexEnregs() const { return m_mutexEnregs; }
  bool bRecordInCache(i64 llNumero) const;
  // Raised each time a cached record is rewritten in place with other
  // data or null values: a page that sorts its slots by their records'
  // keys sorts them again when it moved. REQUIRES: the records mutex held.
  u32 nGetRewrites() const { return m_nReecritures; }
  u32 nGetUses(i64 llNumero) const;
  std::size_t nGetNbRecords() const;
  // One record of a reply (its class byte first): a cached record reads
  // itself in place and *ppclCacheRef receives it with one more holder
  // (given back by the caller); else *ppclRecord is a new record read from
  // the object form (the caller's reference, not cached). False on a
  // damaged form (nothing left held).
  bool bDeserialiseEnreg(i64 llNumero, CVJBuffer* p, const IFoncSupported* piPeer, CRecord** ppclRecord,
                         CRecord** ppclCacheRef);

  // Every cached record drops its memos' contents (the cache size follows).
  void FlushMemo();

  // ---- Numbers of records named without their record.
  // 0 for -1; else the number's index + 1.
  int xnGetRecNumIndice(i64 llNumero);
  // -1 for 0 or an index not in use.
  i64 llGetRecordNumber(int nIndice) const;
  void FreeIndice(int nIndice);
  int nGetNbRecNums() const;

  // ---- Locks (CCacheEnregVerrous.cpp). Lock kinds: CLocksE's (2 write, 3
  // read-write; another kind clears). Operations checked.
  enum eOPERATION : int { OP_AJOUTE = 1, OP_SUPPRIME = 2, OP_MODIFIE = 3, OP_RAYE = 6, OP_LIT = 8, OP_ECRIT = 16 };
  void xSetFileLockedLocal(CDataAccessQBClient* pclAcces, int eType);
  void xSetFileLockedServer(u32 nIdAcces, int eType, const std::wstring& sQui);
  void xSetRecordLockedLocal(CDataAccessQBClient* pclAcces, i64 llNumero, u16 wVersion, int eType, u8 byFlags,
                             u32 nIdContexte);
  void xSetRecordLockedServer(u32 nIdAcces, i64 llNumero, int eType, const std::wstring& sQui, u8 byFlags,
                              u32 nIdContexte);
  void xSetRecordUnlocked(i64 llNumero);
  // Drops the file's write lock, or when there is none its read-write lock.
  void SetFileUnlocked();
  // SetFileUnlocked, then every record lock of that access (its own, or
  // the server's under its server id).
  void xDeleteAllLocks(const CDataAccessQBClient* pclAcces);
  // SetFileUnlocked and every record lock.
  void RemoveAllLockFromAllClient();
  // A copy of a record's lock, of the file's (write, then read-write);
  // false when none.
  bool bGetLockDesc(i64 llNumero, CLockDescQBClient* pcl) const;
  bool bGetFileLockDesc(CLockDescQBClient* pcl) const;
  std::size_t nGetNbRecordLocks() const;
  // The mutex of the bookings (recursive): reads through a page hold it
  // around their move, before the page's own.
  std::recursive_mutex& mutexVerrous() const { return m_mutexVerrous; }
  // With no lock asked: the cached record of that number copied into the
  // current and the original record (its number too); false when it is
  // not cached.
  bool bxUpdateRecordFromCache(i64 llNumero, CRecord* pclCourant, CRecord* pclOriginal);
  // Raises the lock error when the operation conflicts with a booked lock,
  // retrying as above.
  void xCheckLockForOperation(const CDataAccessQBClient* pclAcces, eOPERATION eOperation, i64 llNumero, int eVoulu,
                              bool bLitDonnees);
  // The holder's text of a lock that access takes.
  static void __xGetLockInfo(const CDataAccessQBClient* pclAcces, i64 llNumero, int eType, bool bTransaction,
                             std::wstring* ps);
  // The access's locks replayed after a reconnection: 73264 for a local
  // whole-file lock, 73265 for a local read-write record lock; each write
  // record lock of the access writes itself into the reconnection. A
  // record lock the server reported under the access's server id is the
  // access's own: booked as its local lock first, it is replayed so.
  void xReconnectLock(CReconnectInfo* pclInfo, const CDataAccessQBClient* pclAcces);

 private:
  void __xSetFileLocked(CDataAccessQBClient* pclAcces, u32 nIdAcces, int eType, const std::wstring* psQui);
  void __xSetRecordLocked(CDataAccessQBClient* pclAcces, u32 nIdAcces, i64 llNumero, u16 wVersion, int eType,
                          const std::wstring* psQui, u8 byFlags, u32 nIdContexte);
  // One attempt of the check. REQUIRES: the lock mutex held.
  void __xCheckUneFois(const CDataAccessQBClient* pclAcces, eOPERATION eOperation, i64 llNumero, int eVoulu,
                       bool bLitDonnees) const;
  void __xChechFileLockedByOtherDataAccess(eOPERATION eOperation, int eVoulu,
                                           const CDataAccessQBClient* pclAcces) const;

  mutable std::recursive_mutex m_mutexVerrous;
  std::unordered_map<i64, std::unique_ptr<CLockDescQBClient>> m_tabVerrous;
  std::unique_ptr<CLockDescQBClient> m_pclFichierEcriture;
  std::unique_ptr<CLockDescQBClient> m_pclFichierLectureEcriture;

 private:
  static i64 __snTaille(const CRecord* pcl);
  // Whether the two records hold the same data and null values.
  static bool __sbMemeContenu(const CRecordQB* pclA, const CRecordQB* pclB);

  std::unordered_map<i64, CRecord*> m_tabEnregs;  // one reference each
  mutable std::recursive_mutex m_mutexEnregs;
  u32 m_nReecritures = 0;  // under the records mutex
  std::wstring m_sCache;
  std::wstring m_sFichier;
  std::wstring m_sTroisieme;
  CTIndexedBag<i64> m_clNumeros{5};
  mutable std::recursive_mutex m_mutexNumeros;
  std::atomic<int> m_nUtilisateurs{0};
};

}  // namespace vj
