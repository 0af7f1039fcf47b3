// CDiskFile: the stream over one file of the local file system.
//
// It carries the Windows-style access, share and create modes of the rest of
// the system onto a POSIX descriptor, keeps a 64-bit offset that mirrors the
// descriptor's, and throws the library's error (its own error object,
// copied) on every failure of an x operation. No buffering: every transfer
// is one system call.
//
// Sharing and byte-range locks are open-file-description locks taken on one
// descriptor that the process keeps per file (device and inode) while any
// disk file of it is open. So, as on the system this code was written for,
// the locks belong to the process: two disk files of one process never
// conflict, and conflicts appear between processes only, reported as the
// sharing-violation code 0x80000000. Unlike process-owned record locks they
// survive the closing of any other descriptor of the file; they go when the
// process's last disk file of the file closes. Share mode 1 is a read lock
// over the whole file, 3 a write lock, 2 takes none (and releases none). A
// share mode that the access cannot hold (read only with 3, write only with
// 1) is a sharing violation.
//
// The class functions of the path, time, by-name and directory families come
// from its bases (CDiskFile::GetFullPathName, CDiskFile::bExist ...).
//
// One thread uses a disk file at a time. xLockFileEx with lock true blocks
// the thread until the lock is granted; every other lock call returns at once.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "util/errors/CXError.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CDiskFileRecherche.h"
#include "util/files/CDiskFileTemps.h"
#include "util/files/CFSPath.h"
#include "util/files/IXStream.h"

namespace vj {

class CDiskFile : public IXStream,
                  public CDiskFileChemins,
                  public CDiskFileTemps,
                  public CDiskFileNoms,
                  public CDiskFileRecherche {
 public:
  // Open flags as they are stored and shown (veGetAccess), in the system's
  // own bit values.
  static constexpr int kOuvertureNonBloquant = 4;
  static constexpr int kOuvertureCree = 512;
  static constexpr int kOuvertureTronque = 1024;
  static constexpr int kOuvertureExclusif = 2048;
  static constexpr int kOuvertureRepertoire = 0x100000;
  static constexpr int kOuvertureSansLien = 0x200000;
  static constexpr u32 kTailleBlocCopie = 1048576;
  static constexpr u32 kCaracteresLigne = 65536;  // block of pszReadLine

  CDiskFile();
  ~CDiskFile() override;

  // ---- the stream's operations
  // `created` (may be null) becomes 1 when the call created or truncated the
  // file. A null or empty name reopens the stored path.
  void xOpen(const wchar_t* name, eACCESS access, eSHARE share, eCREATE create, eFLAG flag,
             signed char* created) override;
  void Close() override;
  void xReopen(eACCESS access, eSHARE share, eCREATE create, eFLAG flag) override;
  void xWrite(i64 offset, const void* data, u32 n, u32* done) override;
  void xRead(i64 offset, void* buffer, u32 n, u32* got) override;
  // A short write always fails. Without `got` a read is exact: fewer bytes
  // fail with system error 0 and message 28003.
  void xWrite(const void* data, u32 n, u32* done) override;
  void xRead(void* buffer, u32 n, u32* got) override;
  void xSeek(i64 offset, eSEEK origin) override;
  // The size; the offset is unchanged (xoGetSizeFast leaves it at the end).
  i64 xoGetSize() override;
  i64 xoGetSizeFast() override;
  void xFlush() override;
  // Grow 0: the new size; grow 1: added to the end (may be negative); other
  // values do nothing. The offset ends at the new end.
  void xSetSize(i64 size, eGROW grow) override;
  // Grows by n zero bytes (n <= 0: nothing); the offset ends at the new end.
  void xIncreaseSize(i64 n) override;
  // Copies count bytes (negative: to the end) from the offset into target,
  // in blocks of 1 MiB; a source that ends early ends the copy.
  void xExtract(IXStream* target, i64 count) override;
  void xLockFile(u64 offset, u64 length) const override;
  void xUnlockFile(u64 offset, u64 length) const override;
  // Non-blocking; a write lock when the file is open for writing, else a
  // read lock. False with errno (0x80000000 for a conflict) on failure.
  bool bLock(u64 offset, u64 length) const override;
  bool bUnlock(u64 offset, u64 length) const override;
  const wchar_t* pszGetName() const override { return m_clChemin.pszGet(); }
  i64 oGetOffset() override { return m_nOffset; }
  bool bIsOpen() const override { return m_nDescripteur != -1; }
  void vxSetNameForError(const wchar_t* name) override;
  // The open flags (-1 when closed).
  eACCESS veGetAccess() const override { return static_cast<eACCESS>(m_nFlagsOuverture); }
  bool bGetVFSFileName(wchar_t*) override { return false; }
  // Lock true: a blocking lock of bytes 0 and 1 (write lock when exclusive);
  // false: their unlock, result ignored.
  void xLockFileEx(signed char lock, signed char exclusive) const override;
  // The next line of a text of native wide characters (separator, else CR,
  // CR LF or LF); into out while it fits outSize characters, else into
  // overflow (whose text is returned). Null at the end of the file.
  const wchar_t* pszReadLine(wchar_t* out, std::size_t outSize, CTString* overflow,
                             const wchar_t* separator) override;
  // The file becomes `size` bytes long, the offset at its end.
  void xExtendFile(i64 size) override;

  // ---- the disk file's own slots
  using CDiskFileNoms::xExtract;
  // Copies count bytes from offset into a new file `name`; a failure removes it.
  virtual void xExtract(const wchar_t* name, i64 offset, i64 count);
  // Appends count bytes of file `name`, from its offset, to this file.
  virtual void xExtractFromFile(const wchar_t* name, i64 offset, i64 count);
  // Slots of a wide-name variant: names are always wide here; they do nothing.
  virtual void xOpenW(const wchar_t*, eACCESS, eSHARE, eCREATE, eFLAG, signed char*) {}
  virtual void xExtractW(const wchar_t*, i64, i64) {}
  virtual const wchar_t* pwszGetName() const { return m_clChemin.pszGet(); }
  virtual bool vbIsUNICODEFileName() const { return true; }
  virtual void xExtractFromFileW(const wchar_t*, i64, i64) {}
  virtual void vxSetNameForErrorW(const wchar_t*) {}
  virtual void m1EmptyMethodDiskFile() {}
  virtual void m2EmptyMethodDiskFile() {}
  virtual void m3EmptyMethodDiskFile() {}
  virtual void m4EmptyMethodDiskFile() {}
  virtual void m5EmptyMethodDiskFile() {}
  virtual void m6EmptyMethodDiskFile() {}
  virtual void m7EmptyMethodDiskFile() {}
  virtual void m8EmptyMethodDiskFile() {}

  // ---- more of the disk file
  // Exclusive open retried while another process holds the file: n attempts
  // (byCount; 0 means 2^32) or n milliseconds (sleeping 100 ms between).
  // Access 0 is taken as 2. Any failure but a sharing violation is thrown at
  // once.
  void xOpenExclusifReessais(const wchar_t* name, signed char byCount, unsigned n, eACCESS access, eCREATE create,
                             eFLAG flag, signed char* created);
  // A read lock whatever the access.
  bool bLockShare(u64 offset, u64 length) const;
  // bLocksAlone, the lock descriptor taken first (before this object's
  // first lock).
  bool bSeulAVerrouiller() const;
  // The lock test (F_OFD_GETLK on the process's lock descriptor): whether
  // another process holds a lock on a byte of the range that would keep a
  // write lock (bWrite) or a read lock of it out. Takes and frees nothing,
  // so the locks this process holds stay as they are. False with errno when
  // the test cannot be made.
  bool bTestLock(u64 offset, u64 length, bool bWrite, bool* pbHeldElsewhere) const;
  // Whether this file, having locked, is the only open file of the process
  // whose locks go through the descriptor of its inode (every open file of
  // one inode shares one): its own locks are then all the descriptor holds.
  bool bLocksAlone() const;
  // The open file's times in local time (null pointers skipped).
  bool bGetTime(_stXFILETIME* creation, _stXFILETIME* access, _stXFILETIME* write) const;
  // The access and write times (the creation time cannot be set; a missing
  // one is kept).
  bool bSetTime(const _FILETIME* creation, const _FILETIME* access, const _FILETIME* write) const;
  bool bSetTime(const _stXFILETIME* creation, const _stXFILETIME* access, const _stXFILETIME* write) const;
  static bool bSystemSupportHugeFile(CXError*) { return true; }
  static bool sbIsBadNetworkFile(const wchar_t*) { return false; }
  // The name messages show: the name for errors when set, else the path.
  const wchar_t* pszGetNomAffiche() const;
  int nGetDescripteur() const { return m_nDescripteur; }
  // While on, no one else writes the file (its owner holds it whole): the
  // size is kept here from the writes and cuts made through this object,
  // and a move from the end or a size asks the system nothing. Turned on
  // reads the size once; a close turns it off. Meanwhile reads inside the
  // file go through a shared mapping of it (below), writes too where the
  // owner asks (SetMappedWrites); where the system refuses a mapping, small
  // reads that follow one another read the file ahead by a block, which this
  // object's writes keep equal to the file. Writes are in the system's copy
  // of the file when they return, as ever. The price of the mapping: a disk
  // error under a mapped read, or a cut of the file by a process that
  // ignores the locks, is a fault of this process (SIGBUS), not an error.
  void xSetSizeOwned(bool b);
  bool bGetSizeOwned() const { return m_bTailleTenue; }
  // While on, and the size owned, writes inside the file go through the
  // mapping too: a copy instead of a call. Off by default; the owned size
  // turned off or a close turns it off. A copy is not a write call: a
  // process killed in the middle of one leaves part of the new bytes, where
  // a write inside one page is there whole or not at all. So only an owner
  // whose file survives a torn write turns it on (a file that marks a change
  // as under way before making it and checks what it reads back, and is
  // rebuilt from the others when it finds one interrupted); a file whose
  // small zones hold what later writes trust, unchecked, keeps its writes
  // the system's.
  void SetMappedWrites(bool b);
  bool bGetMappedWrites() const { return m_bEcrituresProjetees; }
  // While on, and the size not owned (others write the file too), reads
  // at an offset inside the bytes the file is known to hold (the end of
  // the longest read or write that came back whole through this object)
  // are copies out of a shared mapping for reading: the system's copy of
  // the file, which other processes' writes reach as they return, as a
  // read call would give it. A page that a cut by another process left
  // past the end faults the copy: the read then goes to the system, which
  // says the end, and the known size starts again. Where the copies cannot
  // be guarded (fichiers::bCopiesProjeteesPossibles), reads stay calls.
  // For a file whose readers check what they read without a lock
  // (versions, checksums); off by default; a close turns it off.
  void SetSharedMappedReads(bool b);
  // One such copy whatever SetSharedMappedReads says, the size not owned:
  // false where it cannot be made (no guard, beyond the known bytes, a
  // fault), and the caller asks the system or takes the bytes as changed.
  // For a few bytes that other processes' writes change and a reader only
  // compares (a change counter).
  bool bLitProjetee(i64 offset, void* buffer, u32 n) {
    return !m_bTailleTenue && __bLitProjetePartage(offset, buffer, n);
  }
  // The first road of xRead(offset, ...), where the mapping already made
  // serves [offset, offset + n) as it stands (a one-user file's reads): the
  // copy out of it, the file left as that read leaves it; false, nothing
  // read nor changed, where it does not (xRead then goes its other roads).
  // xRead's first road, and a reader's that reads by the disk file itself,
  // without the layers of the streams above it.
  bool bLitDejaProjete(i64 offset, void* buffer, u32 n) {
    const u8* p = __pDejaProjete(offset, n, false);
    if (p == nullptr) return false;
    m_pclXError->SetErrorLevel(CXError::ERRORLEVEL_NONE);
    std::memcpy(buffer, p, n);
    m_nOffset = offset + n;
    m_oFinLue = m_nOffset;
    return true;
  }
  // A hint, nothing read: the processor is asked to bring the lines of
  // [offset, offset + n) into its caches where the mapping made already
  // holds them, ahead of a read whose copy would wait for memory. A
  // prefetch faults nothing (a page not there is skipped), past the file's
  // end or in a mapping given up meanwhile alike; outside the mapping, or
  // with none, nothing is asked. Made by the file's readers under the same
  // guard as their reads.
  void PrechargeProjetee(i64 offset, u32 n) const;
  // Whether the file's n1 bytes at o1, then its n2 bytes at o2, equal p1's
  // and p2's, as two such copies compared would say, under one guard and
  // without the copies: false where they differ or cannot be read so (the
  // caller takes the bytes as changed).
  bool bEgalesProjetees(i64 o1, const void* p1, u32 n1, i64 o2, const void* p2, u32 n2);
  // One copy into the shared mapping, made writable, the size not owned
  // and shared mapped reads on, the file open for writing: the write call's
  // bytes at [offset, offset + n), inside the bytes the file is known to
  // hold, put into the system's copy of the file without the call, seen by
  // every process at once as the call's are, and carried to the disk by the
  // same sync (the system's sync of a file writes the pages its shared
  // mappings changed, as the call's). Made in the order of this object's
  // other writes. False where it cannot be made (no guard, beyond the known
  // bytes, a fault: any part of the bytes may then be there), and the caller
  // writes by the call, which grows the file or says the error. A process
  // killed in the middle of the copy leaves part of it, where a call inside
  // one page is there whole or not at all: only for bytes whose file marks a
  // change as under way before making it and checks what it reads back (an
  // index's nodes). Not told to the disk observer, as no mapped write is.
  bool bEcritProjetee(i64 offset, const void* data, u32 n);
  // The same for the n1 bytes of p1 at o1 then the n2 bytes of p2 at o2
  // (o1 + n1 at most o2), under one guard: as two such writes in that
  // order, false where the pair cannot be made so (any part of either may
  // then be there), and the caller writes both by the call.
  bool bEcritProjeteeDeux(i64 o1, const void* p1, u32 n1, i64 o2, const void* p2, u32 n2);
  // The size owned and writes through the mapping on: the n1 bytes of p1
  // at o1, then the n2 bytes of p2 at o2, copied where the mapping made
  // already holds both, as xWrite at o1 and then at o2 copies them there
  // (the same copies in that order, the position left after the second),
  // one call for the two. False where that mapping does not hold both as it
  // stands, a block read ahead is kept (its bytes follow the calls'), or a
  // copy faults (the first may then be there): the caller writes both by
  // the calls, which make the mapping, grow the file or say the error.
  bool bEcritDeuxDansFenetre(i64 o1, const void* p1, u32 n1, i64 o2, const void* p2, u32 n2);
  // The same for the 16 bytes at offset, stored by one store instruction
  // (fichiers::bStocke16VersProjetee), with or without shared mapped reads:
  // a kill leaves all or none, as it leaves a write call. False as
  // bEcritProjetee, where the processor has no such store, and, unless
  // bLignes, where the 16 bytes cross a 64-byte line of the mapping.
  bool bStocke16Projetee(i64 offset, const void* data, bool bLignes = false);
  // The one byte at offset stored so, with or without shared mapped reads:
  // a lone byte's store is whole to a kill and to every reader, as a write
  // call's bytes are. False as bEcritProjetee (nothing stored then), and
  // the caller writes it by a call.
  bool bStocke1Projetee(i64 offset, u8 by);
  // The file holds its bytes up to nFin (read by another road of the
  // caller's): copies out of the mapping may reach them.
  void SetConnuJusque(i64 nFin) { __Connu(nFin); }
  // While on, the size the system gave at the first ask (a move from the
  // end, a size) is kept, followed by this object's writes and cuts, and
  // asked again only once turned off and on: for an owner whose lock keeps
  // every other writer from changing the size meanwhile. A close turns it
  // off.
  void SetSizeSteady(bool b) {
    m_bTailleStable = b;
    m_nTailleStable = -1;
  }
  bool bGetSharedMappedReads() const { return m_bLecturesPartagees; }
  // Adds kept together. The size owned, a write of n bytes at the file's
  // end (offset the owned size) may be kept in this object's block of
  // kTailleAttente bytes instead of its own call, the owned size and the
  // position following it as the write would: true when kept, false when
  // not (the size not owned, another offset, n past the block), and the
  // caller writes by the call. A block that would overflow is written
  // first (one call, which may throw). The bytes kept reach the system
  // together, by one call, before every other write, size change, flush,
  // the owned size's end or a close of this object, and before a read that
  // reaches past the bytes the file holds (a read inside them, out of the
  // mapping, sees nothing of those kept; the size asked and a move answer
  // as if they were written), or at xEcritAttente: until then they are in
  // no copy of the file, and a process killed meanwhile leaves the file
  // without them. A failed write of the block drops its bytes, the owned
  // size what the write put in the file. Only for an owner whose file
  // reads as whole without them (the caller's promise: its records
  // acknowledged together, at the end).
  static constexpr u32 kTailleAttente = 65536;
  bool xbAjouteEnAttente(i64 offset, const void* data, u32 n);
  void xEcritAttente() {
    if (m_nAttente != 0) __xEcritAttente();
  }
  u32 nGetEnAttente() const { return m_nAttente; }

  // ---- the forms without exceptions (the stream's own are IXStream's):
  // false with the stream's error filled.
  using IXStream::bExtract;
  using CDiskFileNoms::bExtract;
  bool bExtract(const wchar_t* name, i64 offset, i64 count);
  bool bExtractFromFile(const wchar_t* name, i64 offset, i64 count);
  bool bOpenExclusifReessais(const wchar_t* name, signed char byCount, unsigned n, eACCESS access, eCREATE create,
                             eFLAG flag, signed char* created);
  // The wide-name variants: names are always wide here; false, nothing done.
  bool bOpenW(const wchar_t*, eACCESS, eSHARE, eCREATE, eFLAG, signed char*) { return false; }
  bool bExtractW(const wchar_t*, i64, i64) { return false; }
  bool bExtractFromFileW(const wchar_t*, i64, i64) { return false; }
  bool vbSetNameForErrorW(const wchar_t*) { return false; }

 protected:
  CFSPath m_clChemin;                 // absolute, normalised; kept after Close
  int m_nDescripteur = -1;
  i64 m_nOffset = 0;
  // The size the file holds, while m_bTailleTenue (the size answered adds
  // the bytes kept, m_nAttente).
  i64 m_nTailleTenue = 0;
  // While m_bTailleTenue, the bytes from the start known to have their room
  // on the disk (no hole among them): a write through the mapping below it
  // is the copy alone, one above it a guarded copy (a hole's page may find
  // no room, which faults the writer).
  i64 m_nPlein = 0;
  void __Rempli(i64 offset, i64 n) {
    if (offset <= m_nPlein && offset + n > m_nPlein) m_nPlein = offset + n;
  }
  bool __bCopieVersFenetre(u8* p, i64 offset, const void* data, u32 n);
  bool m_bTailleTenue = false;
  // The block read ahead, while m_bTailleTenue: m_nLecture bytes of the
  // file from m_oLecture; m_oFinLue, where the last read ended.
  static constexpr u32 kTailleLectureSuivie = 32768;
  std::vector<u8> m_tabLecture;
  i64 m_oLecture = 0;
  u32 m_nLecture = 0;
  i64 m_oFinLue = -1;
  bool __bLitDansLeBloc(void* buffer, u32 n, u32* got);
  void __OublieBloc() {
    m_nLecture = 0;
    m_oFinLue = -1;
  }
  // While on too, the file mapped shared from its start, from the first
  // transfer that lies whole inside the file: such a read is a copy from the
  // system's copy of the file, without the call, and, where the owner asked
  // for mapped writes, such a write a store into it, where a write call
  // would have put the bytes (they outlive the process all the same). The
  // mapping is writable only then: else it is mapped for reading, so that a
  // file open for reading is mapped too. The mapping reaches past the end so that the
  // file may grow under it; when the file outgrows it, it is made again,
  // twice as long. Transfers that reach past the end (a write that grows
  // the file, a read cut short) go to the system as ever. The owner's
  // promise matters here: a file cut by someone else while mapped would
  // fault this process at its next transfer past the new end.
  u8* m_pFenetre = nullptr;
  u64 m_nFenetre = 0;             // the bytes mapped
  bool m_bFenetreRefusee = false;  // the system refused the mapping: not asked again
  bool m_bFenetreEcrite = false;   // the mapping is writable
  bool m_bEcrituresProjetees = false;
  // The mapped bytes of [m_nOffset, m_nOffset + n), or null; writable ones
  // for bEcrire, where writes go through the mapping.
  u8* __pDansLaFenetre(u32 n, bool bEcrire);
  // The mapped bytes of [offset, offset + n) where the mapping made already
  // serves them as it stands (else null: __pDansLaFenetre decides).
  u8* __pDejaProjete(i64 offset, u32 n, bool bEcrire) const {
    if (m_pFenetre == nullptr || !m_bTailleTenue || m_bFenetreEcrite != m_bEcrituresProjetees ||
        (bEcrire && !m_bEcrituresProjetees) || n == 0 || offset < 0 ||
        offset + static_cast<i64>(n) > m_nTailleTenue || static_cast<u64>(offset) + n > m_nFenetre)
      return nullptr;
    return m_pFenetre + offset;
  }
  void __LacheFenetre();
  // Shared mapped reads: the bytes known to be in the file, and the read of
  // [offset, offset + n) out of the mapping (false: the system is asked).
  bool m_bTailleStable = false;
  i64 m_nTailleStable = -1;  // the size kept while m_bTailleStable, -1 until asked
  bool m_bLecturesPartagees = false;
  i64 m_nTailleConnue = 0;
  bool __bLitProjetePartage(i64 offset, void* buffer, u32 n);
  // The shared mapping made (or kept) to reach nFin, writable for bEcrire;
  // false where it cannot be had.
  bool __bFenetrePartagee(u64 nFin, bool bEcrire);
  bool m_bEcriturePartageeRefusee = false;  // no writable shared mapping: not asked again until the close
  // The writable mapped bytes of a shared mapped write, or null; and the
  // state after the copy bFaite or not (its result).
  u8* __pPourEcriturePartagee(i64 offset, u32 n);
  bool __bApresEcriturePartagee(i64 offset, u32 n, bool bFaite);
  void __Connu(i64 nFin) {
    if (nFin > m_nTailleConnue) m_nTailleConnue = nFin;
  }
  wchar_t* m_pszLigne = nullptr;      // pszReadLine's block, owned
  wchar_t* m_pszCurseurLigne = nullptr;
  int m_nFlagsOuverture = -1;
  wchar_t* m_pszNomErreur = nullptr;  // owned; null: messages show the path

  // Gives back this object's use of the process's lock descriptor.
  void __LibereVerrou();
  // The adds kept (xbAjouteEnAttente): m_nAttente bytes that end at the
  // owned size, in m_pAttente; written by __xEcritAttente.
  std::unique_ptr<u8[]> m_pAttente;  // kTailleAttente bytes once asked
  u32 m_nAttente = 0;
  void __xEcritAttente();

 private:
  // Level 3, module information, system error, the handle's debug text.
  void __DebutErreur(u32 nSysteme) const;
  // The user message first (display name and the arguments), EIT_SRCFILE;
  // then throws a copy. errno is restored first.
  [[noreturn]] void __xFinErreur(int nErrno, unsigned int nMessage, ...) const;
  [[noreturn]] void __xEchecDeplacement(int nErrno) const;
  void __xDeplace(i64 offset, int whence);
  // The process's lock descriptor of the open file (registered on first
  // need), -1 with errno when none can be had.
  int __nDescripteurVerrou() const;
  bool __bVerrou(short type, u64 offset, u64 length, bool bAttente) const;
  bool __bRemplitLigne();

  // The open file's entry in the process's lock table, once registered.
  mutable unsigned long long m_nPeripherique = 0;
  mutable unsigned long long m_nInode = 0;
  mutable bool m_bVerrouInscrit = false;
  // The lock descriptor found for this file and the process it was found in.
  mutable int m_nVerrouDescripteur = -1;
  mutable pid_t m_nVerrouProcessus = 0;
  // The number of users of that descriptor, as the table counts them: read
  // without the table's lock at every question of bLocksAlone (the table
  // changes it under its lock; the count lives while one holds it).
  mutable std::shared_ptr<const std::atomic<int>> m_pnVerrouUtilisateurs;
};

}  // namespace vj
