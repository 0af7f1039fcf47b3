// CLocks: the lock manager of one physical data, index or memo file. It maps
// every lock the engine needs (whole-file locks, the lock of the file's
// header zone, the lock of one record or node) onto non-blocking byte-range
// locks of the operating system, taken in a lock space far beyond the real
// end of the file, and keeps which context of this process holds which
// lasting lock, since the system only tells processes apart.
//
// The byte layout is the protocol between processes that open the same
// files. With B the base (0x7fffffff, or 0x3fffffffffffffff for a huge
// file), a zone [X, X + N) of the real file uses:
//   X + 1                 intent byte: an exclusive zone lock for its life;
//                         a write zone lock while it takes its write byte
//                         (but for a record being added past the end, that
//                         no other process can know yet)
//   X + B + 1             turn byte (lock method 1021 only)
//   X + B + 2             write byte: a write zone lock; an exclusive one
//   X + B + 3 .. X + B + N  share bytes: a share lock holds one of them, an
//                         exclusive lock holds them all
// Whole-file locks use three regions built from the header zone [Z, Z + S):
//   region 1  [0, Z + B + 1)                    everything below its mirror
//   region 2  [Z + B + 2, 1 byte)               its write byte
//   region 3  [Z + B + S + 1, up to byte 2B]    everything above its mirror
// The header zone's turn and share bytes belong to no region, so a file
// lock still lets other processes read the header. A W file lock holds
// region 2; an RW or mono-user lock holds the three.
//
// The W locks a transaction keeps on the records it adds past the end of the
// file are held in a second form, so that the system's lock list does not
// grow with the transaction (the system walks the whole list at every lock
// call). Such a record holds its intent byte X + 1 instead of its write
// byte, which stops every other process's W, exclusive and direct exclusive
// lock of it and every lock test of it as the write byte does, and leaves
// its share bytes to readers. Records of this form that follow each other
// in the file are one run, held by one range from the first one's intent
// byte to the last one's (the bytes between are no zone's); the first
// record of a run holds its write byte as well, so that a whole-file lock
// of another process, which needs region 3, still fails. A run is two
// locks of the system however long it is. Any other change of such a
// record's lock takes its write byte first and leaves the run.
//
// Probes that ask whether another process holds bytes use the file layer's
// lock test: they take and free nothing, so they never drop a byte that
// another context of this process holds. Each attempt of a W lock takes
// region 3, then region 2, and frees region 3 again whether region 2 came
// or not: region 3 is never held through a wait, when it would keep every
// other process off every record. The zones recorded in the lock table are
// then taken again, since freeing region 3 freed their bytes for the
// process.
//
// Errors are user errors of the engine with the file name as argument and
// information (kind 8), the internal reference 16.<point>, the system error
// of the failed call and the debug text
// "##(CLocks)- CtxId=<%u>, LockType=<%d>, Offset=<%d>, Size=<%d>##".
//
// Threads: no lock of its own; the table that owns the file serialises the
// calls. Descriptions are reference counted with atomic counts.
#pragma once

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "util/buffers/CVJUnknown.h"
#include "util/containers/CReserveNoeuds.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CDataAccess;
class CQBFile;

class CLocksE {
 public:
  enum eLOCKTYPE : int {
    LT_AUCUN = 0,      // none; as a transaction type: no transaction lock
    LT_NONE = 1,       // asks which lock is held; stored: no lock
    LT_W = 2,          // others may read but neither lock nor modify
    LT_RW = 3,         // others may neither read nor lock nor modify
    LT_PARTAGE = 4,    // short lock while one record or header is read
    LT_EXCLUSIF = 5,   // short lock while one record is written
    LT_DIRECT = 6,     // direct exclusive lock of a zone; of a file, mono-user
  };
  enum eLOCKMETHOD : int { LOCKMETHOD_DIRECT = 1020, LOCKMETHOD_TOUR = 1021 };
  // Bits of the deletion modes.
  enum eDELETE_LOCKS_MODE : int {
    DELETE_USER = 1,        // drop the user lock
    DELETE_TRS = 2,         // drop the transaction lock
    DELETE_GARDE_ACCES = 4, // keep the access on a description left with its transaction lock
    DELETE_GARDE_TRS = 8,   // keep transaction locks for later
  };
  enum eGETLOCKTYPE : int { GETLOCK_USER = 0, GETLOCK_TRS = 1, GETLOCK_EFFECTIF = 2 };

  virtual ~CLocksE() = default;
};

// One lock held in this process.
class CLockDesc : public CVJUnknown {
 public:
  // Compare modes of a description used as a search key.
  enum : u8 {
    COMPARE_ACCES = 1,     // context, access, effective type, zone
    COMPARE_CONTEXTE_TYPE = 2,  // context, effective type, zone
    COMPARE_TYPE = 3,      // effective type, zone
    COMPARE_CONTEXTE = 4,  // context, zone
    COMPARE_ZONE = 5,      // zone
  };

  CLockDesc() = default;
  CLockDesc(CDataAccess* pclAccess, unsigned int nCtx, i64 nOffset, u64 nSize, int nUser, int nTrs)
      : m_nOffset(nOffset), m_nSize(nSize), m_pclAccess(pclAccess), m_nContextID(nCtx) {
    SetTypes(nUser, nTrs);
  }

  int nGetUserType() const { return m_byTypes & 0x0F; }
  int nGetTrsType() const { return m_byTypes >> 4; }
  int nGetEffectiveType() const { return nGetUserType() > nGetTrsType() ? nGetUserType() : nGetTrsType(); }
  void SetTypes(int nUser, int nTrs) { m_byTypes = static_cast<u8>((nUser & 0x0F) | ((nTrs & 0x0F) << 4)); }
  // Whether stored matches this description used as a key.
  bool operator==(const CLockDesc& clStored) const;

  i64 m_nOffset = 0;
  u64 m_nSize = 0;
  CDataAccess* m_pclAccess = nullptr;
  unsigned int m_nContextID = 0;
  u8 m_byCompare = COMPARE_ACCES;
  u8 m_byTypes = 0;  // low nibble user type, high nibble transaction type
};

// The descriptions of a lock table, by offset + size; one reference held on
// each. Its nodes come from the reserve it is given, which outlives it.
class CHashTableLocks {
 public:
  explicit CHashTableLocks(CReserveNoeuds* pclReserve) : m_tab(_tINDEX::allocator_type(pclReserve)) {}
  ~CHashTableLocks() { RemoveAll(); }
  CHashTableLocks(const CHashTableLocks&) = delete;
  CHashTableLocks& operator=(const CHashTableLocks&) = delete;

  bool bEmpty() const { return m_tab.empty(); }
  std::size_t nSize() const { return m_tab.size(); }
  // The first stored description that the key matches; null when none.
  CLockDesc* pclFind(const CLockDesc& clKey) const;
  // Adds a reference on pcl.
  void Add(CLockDesc* pcl);
  // Takes the stored pcl out (its reference goes to the caller); false when
  // it is not there.
  bool bRemove(CLockDesc* pcl);
  // Every description, in no order (references stay with the table).
  std::vector<CLockDesc*> tabAll() const;
  // Releases every description.
  void RemoveAll();

 private:
  static u32 s_nHash(i64 nOffset, u64 nSize) { return static_cast<u32>(static_cast<u64>(nOffset) + nSize); }
  using _tINDEX = std::unordered_multimap<u32, CLockDesc*, std::hash<u32>, std::equal_to<u32>,
                                          CAllocateurReserve<std::pair<const u32, CLockDesc*>>>;
  _tINDEX m_tab;
};

class CLocks : public CLocksE {
 public:
  static constexpr i64 kBASE_NORMALE = 0x7FFFFFFFLL;
  static constexpr i64 kBASE_HUGE = 0x3FFFFFFFFFFFFFFFLL;

  explicit CLocks(CQBFile* pclFile);
  ~CLocks() override;
  CLocks(const CLocks&) = delete;
  CLocks& operator=(const CLocks&) = delete;

  // ---- Set-up and state.
  void SetUserLockFileZoneW(i64 nOffset, u64 nSize) {
    if (nOffset != m_nZ) __FenetreDeplacee();
    m_nZ = nOffset;
    m_nS = nSize;
  }
  void SetBase(i64 nBase) {
    if (nBase != m_nB) __FenetreDeplacee();
    m_nB = nBase;
  }
  i64 nGetBase() const { return m_nB; }
  i64 nGetZ() const { return m_nZ; }
  u64 nGetS() const { return m_nS; }
  void SetLockMethod(int n) { m_nMethode = n; }
  int nGetLockMethod() const { return m_nMethode; }
  bool bLockSetByProcess() const;
  // Whether the process holds a whole-file lock (W, RW or mono-user): no
  // other process changes the file meanwhile.
  bool bFileLockedByProcess() const { return m_bMonoUser || m_pclW != nullptr || m_pclRW != nullptr; }
  // 2 when ctx holds the W file lock, 3 the RW one, else 0.
  int eGetLockTypeOnFile(unsigned int nCtx) const;
  bool bMonoUser() const { return m_bMonoUser; }
  // Whether the header zone is locked through xLockFileZoneW (a read of the
  // header begun before a write of it keeps it through the write's
  // release). A read's release under the write (type 4 while 6 is held)
  // leaves the zone to the write.
  bool bZoneFichierVerrouillee() const { return m_bZoneFichier; }
  // Forgets every description without unlocking (the file is closed).
  void ReinitLocks();

  // ---- Whole-file locks.
  // The type ctx held before (2, 3 or 0); type 1 only asks; 2, 3, 6 lock.
  int xeLockFile(CDataAccess* pclAccess, unsigned int nCtx, int eType);
  // Type 6 releases the mono-user lock, type 1 the context's W or RW lock;
  // then, unless mode has bit 8, takes the waiting transaction locks.
  void xUnlockFile(unsigned int nCtx, int eType, int nMode);
  // Whether another process holds a file lock of the type (2 W, 3 RW or
  // mono-user, 4 the header zone).
  bool bAnotherProcessLockFile(int eType) const;

  // ---- The header zone.
  void xLockFileZoneW(CDataAccess* pclAccess, unsigned int nCtx, int eType);
  void xUnlockFileZoneW(CDataAccess* pclAccess, unsigned int nCtx, int eType);
  // The end of one record's write under the header zone's direct lock: the
  // record's short exclusive lock given back (xUnlockZone), then the header
  // zone's (xUnlockFileZoneW). When the process holds nothing else from the
  // header's intent byte to the record's last share byte, both go in one
  // call.
  void xUnlockZoneThenFileZoneW(CDataAccess* pclAccess, unsigned int nCtx, i64 nOffset, u64 nSize);
  void xUserLockFileZoneW(CDataAccess* pclAccess, unsigned int nCtx, int eType);
  void xUserUnlockFileZoneW(CDataAccess* pclAccess, unsigned int nCtx, int eType);

  // ---- Zones (records, nodes).
  // Short locks: 4 to read, 5 to write, 6.
  // A file of one user's that no context holds by a file lock: the probe
  // set, nothing else to check or lock, told in line (every record read
  // asks it).
  void xLockZone(unsigned int nCtx, i64 nOffset, u64 nSize, int eType, int eTrsType) {
    if (m_bMonoUser && m_pclW == nullptr && m_pclRW == nullptr) {
      __SetProbe(nullptr, nCtx, nOffset, nSize, eType, 0);
      return;
    }
    __xLockZone(nCtx, nOffset, nSize, eType, eTrsType);
  }
  void xUnlockZone(unsigned int nCtx, i64 nOffset, u64 nSize, int eType);
  // The user type ctx held before (1 when none); type 1 only asks, or sets
  // the transaction type alone. bInconnue: a zone that no other process can
  // know yet (a record being added past the file's end, under the exclusive
  // lock of the header zone), whose W lock takes its write byte alone: the
  // intent byte only keeps a W locker from taking the write byte while an
  // exclusive locker of the zone is between its own two steps.
  int xeUserLockZone(CDataAccess* pclAccess, unsigned int nCtx, i64 nOffset, u64 nSize, int eType, int eTrsType,
                     bool bInconnue = false);
  void xUserUnlockZone(unsigned int nCtx, i64 nOffset, u64 nSize, int nMode);
  // The locks of ctx on nNombre zones of nSize bytes that follow each other
  // from nOffset, given back as xUserUnlockZone with DELETE_TRS, then with
  // DELETE_USER, gives them back zone after zone from the last to the
  // first: the process holds the same after. Zones held by a transaction's
  // W lock alone, in a run of intent bytes, go together: their bytes in one
  // call, with the write byte of the run's first when it is among them (and
  // the write byte first taken of the zone after them when it then begins a
  // run); any other zone goes by itself. The records a commit frees.
  void xUserUnlockZonesTRS(unsigned int nCtx, i64 nOffset, u64 nSize, i64 nNombre);
  void xRemoveTRSLockOnFileLocked(CDataAccess* pclAccess, unsigned int nCtx, i64 nOffset, u64 nSize);
  bool bZoneLocked(unsigned int nCtx, i64 nOffset, u64 nSize, int nFlag) const;
  bool bZoneLockedTRS(unsigned int nCtx, i64 nOffset, u64 nSize) const;
  // Whether another process holds a lock on the zone, as the system says
  // now: its intent byte or a byte of its mirror (an exclusive, direct or
  // share lock; a share lock holds a mirror byte alone). False while this
  // process locks the whole file or the file is one user's.
  bool bZoneHeldByAnotherProcess(i64 nOffset, u64 nSize) const;
  // The zones of a row of nNombre zones of nS bytes each (zone k at nOffset
  // + k * nS) that another process may hold, by the same test: their k, in
  // order, appended to *pTab; the lock tests made are returned. A test
  // covers the intent bytes or the mirrors of a block of zones at once and
  // the block is halved while it meets a lock, so that the tests grow with
  // the zones held (each by the logarithm of nNombre), not with nNombre;
  // a zone only met by a short read's share byte may be among them.
  // Nothing while this process locks the whole file or the file is one
  // user's.
  i64 nZonesHeldByAnotherProcess(i64 nOffset, u64 nS, i64 nNombre, std::vector<i64>* pTab) const;
  // Whether any context of this process records a lock on the zone.
  bool bZoneHeldInProcess(i64 nOffset, u64 nSize) const;
  // Whether another context of this process, or another process, holds the
  // zone while ctx records no lock of its own on it: a record so held is
  // that holder's, its transaction mark included.
  bool bZoneHeldByAnother(unsigned int nCtx, i64 nOffset, u64 nSize) const;
  int eGetLockTypeOnZone(unsigned int nCtx, const CDataAccess* pclAccess, i64 nOffset, u64 nSize, int eKind) const;
  // Whether this process holds nothing on the file (no lasting lock of any
  // context, no transaction lock waiting, no read under way, no W lock held
  // by intent bytes, no whole-file or header-zone lock), its zone locks
  // taken directly (not through turn bytes): then no byte of the records'
  // mirrors is its own, and a range over them can be taken and given back
  // without dropping a lock of its own (the system merges a process's
  // locks).
  bool bAucunVerrouDuProcessus() const {
    return m_clTable.bEmpty() && m_clTrs.bEmpty() && m_tabPartages.empty() && m_tabIntentions.empty() &&
           !m_bMonoUser && m_pclW == nullptr && m_pclRW == nullptr && !m_bZoneFichier &&
           m_nMethode != LOCKMETHOD_TOUR;
  }

  // ---- Release and rebinding.
  void xDeleteAllLocksSetByDataAccess(CDataAccess* pclAccess, int nMode);
  void xDeleteAllLocksSetByContext(unsigned int nCtx);
  void xDeleteAllLocks();
  // Takes again every recorded lock after the file was reopened.
  void xReLockAll(unsigned int nCtx);

  // Descriptions recorded (tests and dumps).
  std::size_t nGetNbZoneLocks() const { return m_clTable.nSize(); }
  std::size_t nGetNbTrsLocks() const { return m_clTrs.nSize(); }
  // Whether the header zone's direct lock would go in one call: the process
  // holds no byte between its intent byte and its write byte (tests).
  bool bHeaderZoneAloneInItsSpan() const;

 private:
  // Attempts of the primitives and their wait.
  static int __nT();
  static int __nR();
  static void __Attente();

  // ---- Physical bytes.
  bool __bLock(i64 nOffset, u64 nSize) const;
  bool __bUnlock(i64 nOffset, u64 nSize) const;
  // Whether another process holds a byte of the range (the lock test).
  bool __bTenuAilleurs(i64 nOffset, u64 nSize) const;
  bool __bLockEssais(i64 nOffset, u64 nSize, int nEssais) const;

  // ---- Zone primitives on the probe's zone.
  bool _bSetShareLock();
  bool _bSetReadLock(bool bSansIntention = false);
  bool _bSetExclusiveLock();
  bool _bSetDirectExclusiveLock();
  void _DeleteShareLock();
  void _DeleteReadLock() { __bUnlock(m_clProbe.m_nOffset + m_nB + 2, 1); }
  void _bDeleteExclusiveLock();
  // Unlocks [nOffset, nOffset + nSize) but the share byte that a read of
  // the probe's zone under way holds (a write of the zone by this process
  // over the read, given back before it): the read keeps it throughout.
  bool __bUnlockSaufPartage(i64 nOffset, u64 nSize);
  // One share lock of the zone forgotten without an unlock: a lock of the
  // process that covers its byte holds it (and frees it).
  void __OubliePartage(i64 nOffset, u64 nSize);
  void _DeleteDirectExclusiveLock();
  bool __bTourPossible(int* pnEssais);
  // ---- The runs of W locks held by intent bytes (records added in a
  // transaction).
  bool __bEnIntention(i64 X, u64 N) const;
  // Takes the W lock of the probe's zone in that form; false when its bytes
  // cannot be had (the caller then takes the write byte).
  bool __bPrendIntention();
  // The zone leaves its run: its neighbours keep theirs (the next one takes
  // its write byte when it becomes a run's first), its own intent byte goes,
  // and its write byte is held after (bGardeEcriture) or freed. Under a
  // file lock that covers the zones only the record of the runs changes.
  void __RetireIntention(i64 X, u64 N, bool bGardeEcriture);
  // The description of ctx on the zone when it is a transaction's W lock
  // alone held by its intent byte, else null.
  CLockDesc* __pclIntentionTRSSeule(unsigned int nCtx, i64 X, u64 N) const;
  // The write byte at o taken, waiting for a direct exclusive locker of
  // another process to give way; the conflict error (point nPoint) after.
  void __xPrendEcriture(i64 o, unsigned int nPoint);
  // ---- The bytes between the header zone's intent byte and its write
  // byte, [Z + 2, Z + B + 2): the intent bytes of every other zone and the
  // mirror of the bytes below the header. The process's holdings there are
  // followed as the system keeps them (every lock and unlock of CLocks on
  // this file's descriptor passes through __bLock and __bUnlock, while the
  // file is the only one of the process on that descriptor), so that the
  // header zone's direct exclusive lock, when nothing else is held between
  // its two parts, is given back in one call over both.
  void __SuitPris(i64 nOffset, u64 nSize) const;
  void __SuitLibere(i64 nOffset, u64 nSize) const;
  // Z or B changed: what is followed no longer matches the window, until
  // the file's locks are all dropped (the file closed).
  void __FenetreDeplacee();
  // Whether the process holds no byte of the window.
  bool __bFenetreVide() const { return m_bSuiviSur && m_nZ >= 0 && m_nB > 0 && m_tabFenetre.empty(); }
  // Whether the process holds, from the header zone's intent byte to the
  // last share byte of the zone [X, X + N) after it, only the header zone's
  // direct lock and the zone's short exclusive lock.
  bool __bZoneEtEnteteSeules(i64 X, u64 N) const;
  // The physical lock of a stored description's effective type, after the
  // process lost its bytes (a reopened file); false when it cannot be had.
  // bCompte: the share counts start again (a reopened file), each share
  // description counts one lock of its zone.
  bool __bRelockDesc(CLockDesc* pcl, bool bCompte = false);
  // The bytes the process's recorded locks hold (the lock table's zones by
  // their effective type, the share bytes of reads in progress), as sorted
  // [start, end) ranges.
  std::vector<std::pair<i64, i64>> __tabOctetsTenus() const;
  // Unlocks a whole-file region but the bytes the process's recorded
  // locks hold in it: they stay held throughout, with no moment in which
  // another process could take them. Share descriptions left without
  // their byte take one again.
  bool __bUnlockRegion(i64 nOffset, u64 nSize);
  // Before a whole-file lock goes: the transaction locks it covered are
  // taken on their zones while it still holds them, so that a record the
  // transaction wrote is never left unguarded. A lock that cannot be had
  // stays waiting; with bErreur that is error 71310 and the file lock is
  // kept.
  void __xPrendVerrousTRS(bool bErreur);
  // Whether releasing (ctx, type) leaves the file with no whole-file lock
  // of this process.
  bool __bDerniereLiberation(unsigned int nCtx, int eType) const;

  // ---- Whole-file helpers.
  i64 __nRegion1Taille() const { return m_nZ + m_nB + 1; }
  i64 __nRegion2() const { return m_nZ + m_nB + 2; }
  i64 __nRegion3() const { return m_nZ + m_nB + static_cast<i64>(m_nS) + 1; }
  u64 __nRegion3Taille() const { return static_cast<u64>(m_nB - m_nZ) - m_nS; }
  void __xLockFileW(unsigned int nCtx);
  void __xLockFileMONOUSER(unsigned int nCtx);
  void _xLockFileWToRW(CDataAccess* pclAccess, unsigned int nCtx);
  void _xLockFileRWToW(CDataAccess* pclAccess, unsigned int nCtx);
  void _xUnlockFileW(unsigned int nCtx);
  void _xUnlockFileRW(unsigned int nCtx);
  void _xUserUnlockFile(unsigned int nCtx);
  bool _xbFileLockedByContext(unsigned int nCtx, i64 nOffset, u64 nSize, int eType);
  void _xCheckContextLockFile(CDataAccess* pclAccess, unsigned int nCtx, int eType);
  void __SetTRSLocksOnFileUnlock();
  void __ReleaseDesc(CLockDesc** ppcl);
  // Releases the locks for which bConcerne(desc) holds: the zone locks with
  // nMode, then the file locks (the transaction locks taken again unless
  // nMode keeps them, DELETE_GARDE_TRS, after an RW lock).
  template <class F>
  void __xDeleteLocksWhere(F bConcerne, int nMode);

  // ---- Zone helpers.
  // Step 3 of the short zone lock: true when the table held the zone and
  // the call is done.
  bool _xbCheckContextLockZone(int eTrsType);
  void _xChangeLockType(CLockDesc* pclHeld, int nBudget);
  void _xChangeWLockZone(CLockDesc* pclHeld, int nBudget);
  void _xChangeRWLockZone(CLockDesc* pclHeld);
  void __xLockZonePhysique(int eEffectif);
  void __UnlockZoneParType(int eType);
  // The work of xUserUnlockZone on a stored description; true when it went
  // (removed from the table and released).
  bool __bUserUnlockDesc(CLockDesc* pcl, int nMode);
  bool __bWParProcessus() const { return m_pclW != nullptr; }
  void __SetProbe(CDataAccess* pclAccess, unsigned int nCtx, i64 nOffset, u64 nSize, int nUser, int nTrs) {
    m_clProbe.m_pclAccess = pclAccess;
    m_clProbe.m_nContextID = nCtx;
    m_clProbe.m_nOffset = nOffset;
    m_clProbe.m_nSize = nSize;
    m_clProbe.m_byCompare = CLockDesc::COMPARE_ACCES;
    m_clProbe.SetTypes(nUser, nTrs);
  }
  void __xLockZone(unsigned int nCtx, i64 nOffset, u64 nSize, int eType, int eTrsType);

  [[noreturn]] void __xErreur(unsigned int nCode, unsigned int nPoint, u32 nSysteme, unsigned int nAutreCtx = 0) const;

  CQBFile* m_pclFile;
  // The nodes of the tables and maps below, kept from one lock to the next:
  // a lock taken and given back allocates nothing once they are there.
  mutable CReserveNoeuds m_clReserve;
  CHashTableLocks m_clTable;  // lasting zone locks of every context
  CHashTableLocks m_clTrs;    // transaction locks waiting for a file lock to go
  CLockDesc m_clProbe;        // the current operation's description
  bool m_bMonoUser = false;
  CLockDesc* m_pclRW = nullptr;  // one reference
  CLockDesc* m_pclW = nullptr;   // one reference
  int m_nMethode = LOCKMETHOD_DIRECT;
  i64 m_nZ = -1;
  u64 m_nS = 0;
  bool m_bZoneFichier = false;  // the header zone is locked through xLockFileZoneW
  CDataAccess* m_pclAccesZoneFichier = nullptr;
  int m_eZoneFichier = 0;  // its type: 4 a read, 6 a write
  // A read of the header began before the write that holds it now: its
  // share byte stays through the write's release.
  bool m_bLectureSousEcriture = false;
  i64 m_nB = 0;
  // The share byte each share-locked zone holds, with the number of short
  // share locks of the process on it: the byte goes with the last one.
  struct STPartage {
    i64 nOctet;
    int nNombre;
  };
  template <class K, class V>
  using _tMAP = std::map<K, V, std::less<K>, CAllocateurReserve<std::pair<const K, V>>>;
  _tMAP<std::pair<i64, u64>, STPartage> m_tabPartages;
  // A node of m_tabPartages kept for the next share lock (empty or not).
  _tMAP<std::pair<i64, u64>, STPartage>::node_type m_nodPartageLibre;
  // The zones whose W lock is held by its intent byte, by offset (size).
  // Asked only by offset (a zone, its two neighbours), never in order: a
  // hash table, whose lookups do not grow with a transaction's adds.
  std::unordered_map<i64, u64, std::hash<i64>, std::equal_to<i64>, CAllocateurReserve<std::pair<const i64, u64>>>
      m_tabIntentions;
  // The process's bytes inside the window, as [start, end) ranges by start
  // (merged as the system merges them); m_bSuiviSur false once they may
  // differ from the system's (the window moved while locks had been taken).
  mutable _tMAP<i64, i64> m_tabFenetre;
  mutable bool m_bPrisDepuisOuverture = false;
  bool m_bSuiviSur = true;
};

}  // namespace vj
