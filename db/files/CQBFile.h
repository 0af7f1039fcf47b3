// CQBFile: the common base of the data, index and memo files. It adds to the
// typed file (CVJFile) the 70-byte common block that each of the three
// files carries right after the typed header, the file's cipher buffer and
// 16-byte cipher key, its lock manager (CLocks), the open mode of the table
// and its change count; it opens (creating a missing directory when asked),
// reopens, closes and empties the file. The file kinds add their own headers
// after the common block (their xWriteHeader and xReadHeader call these
// first).
//
// The common block, 70 bytes at the end of the typed header:
//   offset 0   33  analysis GUID, Windows-1252, NUL-terminated, NUL-padded
//   offset 33  33  table GUID, same form
//   offset 66  1   reindexing in progress: 0 none
//   offset 67  1   flags: 0x80 huge file; 0x40 replicated; 0x30 the replica
//                  kind (0x20 kind 2051, 0x10 kind 2052)
//   offset 68  1   cipher method of the content (0 none)
//   offset 69  1   pack method of the content (0 none)
//
// Errors are the engine's (CXErrorModule7) or the stream's, passed on. One
// thread at a time: the table that owns the file serialises its use.
#pragma once

#include "db/files/CLocks.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CVJFile.h"

namespace vj {

class CDataAccessParameters;
class CDiskFile;
class CTableDesc;
class CUpgrade;
class IVM;

class CQBFile : public CVJFile {
 public:
  static constexpr u32 kTAILLE_BLOC_COMMUN = 70;
  static constexpr u32 kOFFSET_GUID_ANALYSE = 0;
  static constexpr u32 kOFFSET_GUID_TABLE = 33;
  static constexpr u32 kTAILLE_GUID = 33;
  static constexpr u32 kOFFSET_REINDEXATION = 66;
  static constexpr u32 kOFFSET_FLAGS = 67;
  static constexpr u32 kOFFSET_CRYPT = 68;
  static constexpr u32 kOFFSET_PACK = 69;
  static constexpr u8 kFLAG_HUGE = 0x80;
  static constexpr u8 kFLAG_REPLIQUE = 0x40;
  static constexpr u8 kFLAG_REPLICAT_2051 = 0x20;
  static constexpr u8 kFLAG_REPLICAT_2052 = 0x10;
  static constexpr u8 kMASQUE_REPLICAT = 0x30;

  enum _eHMODE : int { HMODE_MONO = 1030, HMODE_MULTI = 1031 };
  enum _eHREPLICAT : int { HREPLICAT_AUCUN = 2050, HREPLICAT_2051 = 2051, HREPLICAT_2052 = 2052 };
  // Options of xOpen.
  static constexpr u64 kOPTION_CREE_REPERTOIRE = 0x100000000ull;
  // The system error of a lock conflict reported by an open.
  static constexpr u32 kSYS_CONFLIT_OUVERTURE = 0x80000002u;

  explicit CQBFile(u32 nType);
  ~CQBFile() override;

  // ---- Opening and closing.
  void xOpen(const wchar_t* pszPath, const wchar_t* pszAnalysisGUID, const wchar_t* pszTableGUID, bool bHuge,
             int eCryptMethod, int ePackMethod, eFORMAT eFormat, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
             IXStream::eCREATE eCreate, IXStream::eFLAG eFlag, int volatile* pnReserved, u64 nOptions);
  // Opens an index file to rebuild it: its header is always written fresh.
  void xOpenIndexBeforeReindex(const wchar_t* pszPath, const wchar_t* pszAnalysisGUID, const wchar_t* pszTableGUID,
                               bool bHuge, int eCryptMethod, int ePackMethod, eFORMAT eFormat,
                               IXStream::eACCESS eAccess, IXStream::eSHARE eShare, IXStream::eCREATE eCreate,
                               IXStream::eFLAG eFlag);
  // The common block of a memo file given to a table by a structure
  // upgrade: GUIDs the upgrade forces, flags and methods of the description.
  void xUpgradeMmoQBFileHeader(const CUpgrade* pclUpgrade, const CTableDesc* pclDesc, bool bKeepCipher);
  // Reopens with other modes; every recorded lock is taken again for ctx.
  void xReopen(unsigned int nCtx, bool bFlushCache, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
               IXStream::eCREATE eCreate, IXStream::eFLAG eFlag);
  void xReopenSharedFile(unsigned int nCtx, IXStream::eACCESS eAccess, IXStream::eSHARE eShare,
                         IXStream::eCREATE eCreate);
  bool _bNewAccessNeedsReopen(IXStream::eACCESS* peAccess) const;
  bool _bNewShareNeedsReopen(IXStream::eSHARE* /*peShare*/) const { return false; }
  void Close() override;
  using CVJFile::xOpen;
  using CVJFile::xReopen;

  // ---- Header: the typed header, then the common block; the offset
  // advances past the block.
  void xReadHeader(i64* pnOffset) override;
  void xWriteHeader(i64* pnOffset) override;

  // ---- Slots of the file kinds.
  // Cuts the file to its typed header and writes the headers again.
  virtual void xHDeleteAll();
  virtual void SetGenerationVersion(u32 /*n*/) {}
  virtual u32 dwGetGenerationVersion() const { return 0; }
  // The file kind initialises its state from its header after an open.
  virtual void xInit() {}
  // The file kind forgets its header state.
  virtual void ReinitHeader() {}

  // ---- The common block's small edits.
  void xSetReindexationInProgress(int nValue);
  int xnGetReindexationInProgress();
  void xSetTypeOfReplicat(int eKind);
  void xChangeGUID(const wchar_t* pszAnalysisGUID, const wchar_t* pszTableGUID);

  // ---- Cipher.
  // The 16-byte key (null: all zero), handed to the cipher buffer.
  void SetCryptKey(const unsigned char* pbyKey);
  const unsigned char* pbyGetCryptKey() const { return m_abyCle; }
  // Sets a buffer to the file's cipher method, key and pack method, emptied.
  void xInitVJBuffer(CVJBuffer* pclBuffer) const;
  CVJBuffer* pclGetBuffer() const { return m_pclBuffer; }

  // ---- Files inside a library file.
  static constexpr int kLOCATION_BIBLIOTHEQUE = 1;
  // The file's content as a stream (one reference, the caller's) when the
  // table's location places it inside a library file; null for a disk file,
  // and with bTestOnly. *pnLibrary: in, 0 for any library file or the one
  // to look in; out, the one that held the element. A missing element of a
  // named library raises 71509 (full-text index), 71406 (memo), 71504
  // (index) or the machine's error (data file).
  static IXStream* xpiGetVJLElement(CDataAccessParameters* pclParametres, const wchar_t* pszPath, u32 nFileKind,
                                    IVM* piVM, u64* pnLibrary, bool bTestOnly);

  // ---- State.
  static bool _bCheckStructureVersion(u32 nMin, u32 nMax, u32 nVersion) {
    const u32 nMajor = (nVersion >> 16) & 0xFFFF;
    return nMajor >= nMin && nMajor <= nMax;
  }
  CLocks* pclGetLocks() { return &m_clLocks; }
  bool bGetHuge() const { return m_bHuge; }
  void SetHuge(bool b) { m_bHuge = b; }
  int eGetCryptMethod() const { return m_eCrypt; }
  int eGetPackMethod() const { return m_ePack; }
  bool bGetReplicated() const { return m_bReplique; }
  void SetReplicated(bool b) { m_bReplique = b; }
  int eGetReplicat() const { return m_eReplicat; }
  const wchar_t* pszGetAnalysisGUID() const { return m_szGUIDAnalyse; }
  const wchar_t* pszGetTableGUID() const { return m_szGUIDTable; }
  const u8* pbyGetBlocCommun() const { return m_abyBloc; }
  i64 oGetBlocCommun() const { return m_oBloc; }
  int eGetMode() const { return m_eMode; }
  void SetMode(int e) {
    m_eMode = e;
    ++m_nChangementsMode;
  }
  u16 wGetModeChangeCount() const { return m_nChangementsMode; }
  IXStream::eACCESS eGetAccess() const { return m_eAccess; }

  // The file is (or no longer is) written by this object alone: a disk
  // file keeps its size itself meanwhile (other streams ask theirs), and
  // reads it through a mapping; it writes through the mapping too where the
  // file kind says so (bWritesThroughMapping).
  void xSetSizeOwned(bool b);
  // Called first when the size stops being owned (the one-user mode ends,
  // or the file closes in it): what the file keeps in memory goes to it.
  virtual void vAvantPartage() noexcept {}
  // Whether, held whole, the file's writes may be copies into its mapping,
  // which a killed process can leave half done: only for a kind whose file
  // detects an interrupted change and is rebuilt then. No by default.
  virtual bool bWritesThroughMapping() const { return false; }
  // Whether, shared, the file's reads may be copies out of a mapping of it
  // (CDiskFile::SetSharedMappedReads): only for a kind whose readers check
  // what they read without a lock. No by default.
  virtual bool bReadsThroughSharedMapping() const { return false; }
  // Whether the file's writes go through its mapping now.
  bool bGetMappedWrites() const;
  // The stream's shared mapped reads as the file kind says (after an open).
  void __PoseLecturesPartagees();

  // ---- Byte-range locks for CLocks.
  bool bLockRange(u64 nOffset, u64 nSize) { return bLock(nOffset, nSize); }
  bool bUnlockRange(u64 nOffset, u64 nSize) { return bUnlock(nOffset, nSize); }
  // Whether another process holds a byte of the range (the file layer's
  // lock test; a file of another kind of stream answers no).
  bool bHeldByAnotherProcess(u64 nOffset, u64 nSize) const;
  // Whether the lock test was made and found no byte of the range held by
  // another process: a test that cannot be made (another kind of stream, a
  // failed call) answers false, for callers that hand out bytes on a free
  // range only.
  bool bLibreDesAutresProcessus(u64 nOffset, u64 nSize) const;
  // A shared lock of the range (a read lock of the system, whatever the
  // file's access): false when another process holds a byte of it for
  // writing, or the stream is of another kind.
  bool bLockShareRange(u64 nOffset, u64 nSize) const;
  // Whether this file object is the process's only one on its file's locks
  // (CDiskFile::bSeulAVerrouiller).
  bool bSeulAVerrouiller() const;
  // n bytes at nOffset copied out of the file's shared mapping
  // (CDiskFile::bLitProjetee); false where they cannot be.
  bool bLitProjetee(i64 nOffset, void* p, u32 n);
  // The lines of the n bytes at nOffset asked of the processor's caches
  // where the file's mapping holds them (CDiskFile::PrechargeProjetee): a
  // hint, nothing read.
  void PrechargeProjetee(i64 nOffset, u32 n) const;
  // Whether the n1 bytes at o1, then the n2 bytes at o2, equal p1's and
  // p2's as two such copies compared would say (CDiskFile::bEgalesProjetees);
  // false where they differ or cannot be read so.
  bool bEgalesProjetees(i64 o1, const void* p1, u32 n1, i64 o2, const void* p2, u32 n2);
  // n bytes at nOffset copied into the file's shared mapping, as a write
  // (CDiskFile::bEcritProjetee); false where they cannot be, and the caller
  // writes them.
  bool bEcritProjetee(i64 nOffset, const void* p, u32 n);
  // The same for two pieces in one go (CDiskFile::bEcritProjeteeDeux).
  bool bEcritProjeteeDeux(i64 o1, const void* p1, u32 n1, i64 o2, const void* p2, u32 n2);
  // The size owned: two writes in one call through the mapping, on a stream
  // that is the disk file itself (CDiskFile::bEcritDeuxDansFenetre); false
  // on any other (a read cache's block follows its writes), and the caller
  // writes both by the calls.
  bool bEcritDeuxDansFenetre(i64 o1, const void* p1, u32 n1, i64 o2, const void* p2, u32 n2);
  // The size owned: a write of n bytes at the file's end kept with the
  // adds before it, to reach the system with them by one call before any
  // other write of the stream or read past what the file holds
  // (CDiskFile::xbAjouteEnAttente), on a stream that is the disk file
  // itself; false on any other, and the caller writes by the call.
  // xEcritAttente writes what is kept (it may throw: the file then holds
  // what the call wrote).
  bool xbAjouteEnAttente(i64 nOffset, const void* p, u32 n);
  void xEcritAttente();
  // The 16 bytes at nOffset stored so, by one store (CDiskFile::bStocke16Projetee).
  bool bStocke16Projetee(i64 nOffset, const void* p, bool bLignes = false);
  // The one byte at nOffset stored so (CDiskFile::bStocke1Projetee).
  bool bStocke1Projetee(i64 nOffset, u8 by);
  // The file known to hold its bytes up to nFin (CDiskFile::SetConnuJusque).
  void SetConnuJusque(i64 nFin);
  // Whether the locks of the file's descriptor are this object's alone (no
  // other open file of the same inode in the process): CDiskFile::bLocksAlone.
  bool bLocksAlone() const;
  // The file name messages show (the path given to the open when closed).
  const wchar_t* pszGetNomFichier() const;
  // Whether a read failure on the range is a lock conflict: a system code
  // 0x80000000 to 0x80000002, or 13 while a test lock of the range fails
  // (a code 13 whose test lock succeeds is retried once without counting).
  // A conflict becomes 71311 at level 2 on the file's name.
  bool __bCheckLockError(CXError& clErreur, bool* pbTestFait, i64 nOffset, u64 nSize);
  // Runs f, retrying its lock conflicts on the range up to nEssais times,
  // a random short wait between two tries.
  template <typename F>
  void __xReessaie(F&& f, int nEssais, i64 nOffset, u64 nSize);

  // ---- Presence. Every open of a file on disk but an exclusive one holds a
  // read lock on the last byte of the lock space, which no zone of CLocks
  // reaches; an exclusive open locks the whole file for writing. So an
  // exclusive open or reopen fails while another process has the file open
  // (system code 0x80000000, no user error), and an open fails while
  // another process holds it exclusively (71303 on the path): a process
  // never keeps a file that an exclusive holder replaces under its name.
  // Within one process the lock is one (its opens share one description).
  static constexpr u64 kOCTET_PRESENCE = 0x7FFFFFFFFFFFFFFFull;
  static constexpr u32 kSYS_VIOLATION_PARTAGE = 0x80000000u;
  // The presence byte held for writing while the file's layout moves under
  // the offsets other openers keep: false when another process has the
  // file open (nothing is then held). While it is held no other process
  // opens the file. A file that is no disk file, or that this process
  // opened exclusively, is this process's alone already.
  bool bPresenceSeule();
  // The presence byte back to the read lock of an ordinary open.
  void RendPresenceSeule();

  // ---- A read cache for a pass (a rebuild): a block of nCapacite bytes
  // in front of the file's disk file, which lends it its descriptor; false
  // when the file is no open disk file. A file whose size its disk file
  // holds (mono-user) has it measured again when the cache goes. Closing or
  // reopening the file takes the cache away first.
  bool bPoseCacheLecture(u32 nCapacite);
  void RetireCacheLecture();
  // Drops the file's blocks from the engine's block cache (unwritten).
  void __FlushBlocsCache();
  class CDiskFileCache* pclGetCacheLecture() const { return m_pclCacheLecture; }

 protected:
  // The stream as a disk file, null for another kind: a plain disk file is
  // told by its type alone, without a search of the class tree (asked at
  // every node write and browse step).
  CDiskFile* _pclDisque() const;
  // The stream when it is a plain disk file itself (no kind built on one,
  // a read cache's among them), else null.
  CDiskFile* _pclDisqueSimple() const;
  // Writes the 70 bytes at the block's offset.
  void __xEcritBlocCommun();
  void __CopieGUID(wchar_t* pszCible, const wchar_t* pszSource);
  // An open refused by another opener's sharing (system 0x80000002 without
  // a user error) becomes the engine's lock error on the path; any other
  // error returns for the caller to throw on.
  static void __xTraduitConflitOuverture(const CXError& clErreur, const wchar_t* pszPath);
  // Takes the presence lock of a file just opened with that share mode;
  // false when another process holds the file exclusively.
  bool __bMarquePresence(IXStream::eSHARE eShare);
  void __GUIDVersBloc();

  u8 m_abyBloc[kTAILLE_BLOC_COMMUN] = {};
  i64 m_oBloc = -1;
  CVJBuffer* m_pclBuffer = nullptr;  // one reference
  bool m_bHuge = false;
  int m_eCrypt = 0;
  int m_ePack = 0;
  wchar_t m_szGUIDAnalyse[kTAILLE_GUID + 1] = {};
  wchar_t m_szGUIDTable[kTAILLE_GUID + 1] = {};
  unsigned char m_abyCle[16] = {};
  IXStream::eACCESS m_eAccess = IXStream::ACCESS_AUCUN;
  IXStream::eSHARE m_eShare = IXStream::SHARE_AUCUN;
  int m_eMode;
  CLocks m_clLocks;
  u16 m_nChangementsMode = 0;
  bool m_bReplique = false;
  int m_eReplicat = HREPLICAT_AUCUN;
  wchar_t* m_pszChemin = nullptr;  // the path of the last open, owned
  class CDiskFileCache* m_pclCacheLecture = nullptr;  // in place of the stream, one reference
  IXStream* m_piAvantCache = nullptr;                 // the stream it stands for, its reference
  bool m_bTailleAvantCache = false;                   // that disk file held its size
};

void WaitBeforeRetryLock();

template <typename F>
inline void CQBFile::__xReessaie(F&& f, int nEssais, i64 nOffset, u64 nSize) {
  bool bTestFait = false;
  for (int i = 0;; ++i) {
    try {
      f();
      return;
    } catch (CXError& clErreur) {
      if (!__bCheckLockError(clErreur, &bTestFait, nOffset, nSize) || i + 1 >= nEssais) throw;
    }
    WaitBeforeRetryLock();
  }
}

}  // namespace vj
