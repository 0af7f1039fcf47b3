// CFileNdx: the index file (.ndx) of a table, holding the B-trees of all
// its keys. Behind the common block of CQBFile (its end is the header
// offset H):
//   H       4   structure version 0x40001 (major 4 accepted, any minor)
//   H + 4   41  parse header
//   H + 45      B-tree headers, nodes, statistics blocks and the saved
//               copies of the table of roots, in the order appended
//
// The parse header (its 41 bytes are also the zone of the header locks):
//   0   2  checksum of bytes 2 to 40
//   2   1  rebuild progress in percent, 0 when no rebuild runs
//   3   1  reserved
//   4   1  operation flag: 1 while a change or a rebuild runs
//   5   4  index version, raised once by each change that changed a tree
//   9   4  generation version of the data file the index was built for
//   13  2  number of keys (entries of the table of roots)
//   15  2  checksum of the table of roots
//   17  8  offset of the table of roots, -1 when none was saved
//   25  16 reserved
// Reserved bytes are written back as they were read.
//
// Checksums: the wrapping 32-bit sum of the little-endian words at 2, 6,
// ... that fit, plus the remaining bytes one by one; the low 16 bits of
// s + (s >> 16). The table of roots' checksum runs from offset 0 over the
// whole table (keys x 8 bytes).
//
// The table of roots, one signed 64-bit B-tree header offset per key (-1
// for none), is appended anew at each save and the parse header then
// points to it: a copy is never overwritten in place.
//
// Parses bracket every use of the trees. The outermost parse reads the
// parse header; a change parse that changed a tree raises the index
// version by exactly one and writes the parse header once at its end. The
// operation flag reaches the disk before the first write of a change
// (xBeforeChange), and is cleared at the end only when no change failed:
// a flag found set with the zone free is an interrupted change (71502).
//
// One object per index file and process, used under the table's critical
// section: the object takes no lock of its own.
#pragma once

#include <atomic>
#include <cstring>
#include <exception>
#include <vector>

#include "db/files/CQBFile.h"
#include "db/files/CVJCache.h"

namespace vj {

class CFileFic;
class CTableDesc;

// What a node read through the cache is made with (the parameter of
// xpclCreateNewBlock).
struct STNodeParametres {
  u32 nMaxKeys;
  u32 nKeyLength;
  bool bWithInfo;
};

class CFileNdx : public CQBFile, public CVJCacheAccess {
 public:
  static constexpr u32 kVERSION_STRUCTURE = 0x40001;
  static constexpr u32 kTAILLE_ENTETE_PARCOURS = 41;
  static constexpr u32 kOFF_PROGRESSION = 2;
  static constexpr u32 kOFF_OPERATION = 4;
  static constexpr u32 kOFF_VERSION = 5;
  static constexpr u32 kOFF_GENERATION = 9;
  static constexpr u32 kOFF_NB_CLES = 13;
  static constexpr u32 kOFF_CHECKSUM_RACINES = 15;
  static constexpr u32 kOFF_RACINES = 17;
  static constexpr unsigned int kSOURCE = 7;  // internal references 7.<site>
  static constexpr int eOPERATION_LECTURE = 8;
  static constexpr int kVERROU_LECTURE = 4;
  static constexpr int kVERROU_ECRITURE = 6;
  static constexpr u32 kOPTION_PEU_D_ESSAIS = 0x20000000;

  explicit CFileNdx(int nKeyCount = 0);
  ~CFileNdx() override;

  // ---- The header in memory.
  void ReinitHeader() override;
  void SetGenerationVersion(u32 n) override;
  u32 dwGetGenerationVersion() const override;
  void xInit() override;
  virtual bool bFullText() const { return false; }
  // Held whole, the index file writes through its mapping: a write torn by
  // a kill is harmless here, since the operation flag reaches the file
  // before a change's first node write and stays set until the change is
  // whole, and the headers carry checksums; an interrupted change is found
  // at the next parse and the index rebuilt from the data.
  bool bWritesThroughMapping() const override { return true; }
  // Shared, the parse header and the nodes are read without a lock and
  // checked (the index version, the nodes' write counters and places, the
  // checksums): a copy out of a mapping serves as a read call, and a file
  // cut meanwhile by another process reads as the call would say it.
  bool bReadsThroughSharedMapping() const override { return true; }
  void SetBTreeOffset(unsigned int nKey, i64 o);
  i64 oGetBTreeOffset(unsigned int nKey) const;
  u16 nGetKeyCount() const;
  void SetKeyCount(u16 n);
  u32 dwGetIndexVersion() const;
  u32 dwGetVersionBeingWritten() const { return m_nVersionEcrite; }
  const u8* pbyGetParseHeader() const { return m_abyEntete; }
  i64 oGetHeaderOffset() const { return m_oH; }
  u16 __wCalculateChecksum() const;
  u16 __wCalculateTabBTreeChecksum() const;
  static u16 __wChecksum(const u8* p, u32 nDebut, u32 nFin);

  // ---- The file header.
  void xWriteHeader(i64* pnOffset) override;
  void xReadHeader(i64* pnOffset) override;
  void __xCheckStructureVersion(u32 nVersion) const;
  void __xWriteNdxHeader(i64 oH);
  // The parse header's write as one store of its first 16 bytes into the
  // shared mapping, where the file's header differs from this one there
  // alone; false when not made (the header is then written by the call).
  bool __bEnteteProjetee(i64 oH);
  // Reads the parse header at H + 4; without checks, only the rebuild test.
  void __xReadNdxHeader(i64 oH, bool bWithoutChecks);
  // Lock conflicts on the 41 bytes, and a change in progress in another
  // process, are retried after a random pause: 10 more times with
  // kOPTION_PEU_D_ESSAIS in the options, else 100,000 (or until, after the
  // tenth, another process is seen holding the whole file); then 71311.
  void __xReadNdxHeader(CDataAccess* pclAccess, i64 oH, u32 nOptions, bool bWithoutChecks);
  // Whether the operation flag, read set while the lock test then found
  // the zone free, is a change that no process runs any more. The test
  // comes after the read: a change under way at the read may have ended in
  // between, its flag cleared. Unless this process alone can change the
  // index now (its header write lock, a whole-file lock), the 41 bytes are
  // taken for a moment and the flag read again under them: false when they
  // cannot be had or the flag is clear by then (the caller reads again).
  // An open of the same inode elsewhere in the process forbids that
  // moment's lock: the flag is then read again and the zone tested again.
  bool __bInterruptionConfirmee(i64 oH);
  void xWriteTabBTree();
  void xReadTabBTree();
  void xWriteNextVersion();
  // How many times a parse found the table of roots saved anew by another
  // process (a rebuild, an emptying, a tree made anew) and read it again:
  // a tree whose entry of the table it knows takes its new header offset
  // when the count moved (CBTree::__xReadHeader).
  u32 nGetRootsEpoch() const { return m_nEpoqueRacines; }

  // ---- Parses.
  void xStartParsing(int eOperation);
  void xStartParsing(CDataAccess* pclAccess, int eOperation, u32 nOptions);
  // A change parse about to write: the operation flag goes to disk once
  // per outermost change parse.
  void xBeforeChange();
  // Whether the parse header on disk tells of a change or a rebuild that
  // no process is running any more (its flag or its mark set, its zone
  // free): the trees may be half written. With bMarqueSeule, the mark
  // alone (a rebuild, or records written outside the trees) counts.
  bool bChangeInterrompue(bool bMarqueSeule = false);
  // Whether the last read of the parse header found such an interrupted
  // change or rebuild (and was refused for it).
  bool bInterruptionVue() const { return m_bInterruptionVue; }
  // A tree changed during the current change parse.
  void SetChanged() { m_bChange = true; }
  // Whether a tree changed during the current change parse: its end then
  // writes the version being written.
  bool bChangeMarked() const { return m_bChange; }
  // A change of the current parse failed: the flag stays set on disk.
  void SetChangeFailed() { m_bEchec = true; }
  // Changes the file's user keeps in memory (set) or has written (cleared):
  // while set, the end of a change parse leaves the flag on disk, so that a
  // kill before they are written leaves a file that reads as damaged, and
  // a parse of one user does not read its own flag again as an interrupted
  // change. An emptying or a rebuild of the file clears it.
  void SetChangeHeld(bool b) { m_bChangeRetenue = b; }
  bool bChangeHeld() const { return m_bChangeRetenue; }
  // The data file keeps records of this file's changes in memory (a group
  // of adds, CFileFic::SetAjoutsGroupes): from this until
  // xFinEnregistrementsEnAttente, the end of a change parse leaves the
  // flag on disk as a change held does, so that a process killed before
  // the records reach the data file leaves an index that the next open
  // rebuilds from the records it finds. A change that fails meanwhile ends
  // the hold: its flag stays as after any failure, and the next parse
  // reads it again (an interrupted change).
  void SetEnregistrementsEnAttente() { m_bDonneesEnAttente = true; }
  // The hold ends. The records written (bEcrits), the flag it kept on
  // disk is cleared by one header write where nothing else keeps it (a
  // change held, a parse open); their write failed, the flag stays, and
  // the next parse reads it as an interrupted change: the keys name
  // records the data file lost.
  void xFinEnregistrementsEnAttente(bool bEcrits);
  // The end of an outermost read parse that read nodes or tree headers from
  // a file other processes may rebuild: when a rebuild began meanwhile (the
  // parse header as it stands now, read without a lock: cut, a progress,
  // another table of roots or none, or the version's era moved), what the
  // parse read may be the new trees' bytes at the former trees' offsets:
  // 71506 (internal reference 7.8), the read to be made again.
  void xEndParsing(int eOperation);
  // A read parse opened and closed as xStartParsing and xEndParsing make
  // it, in line where they would only count it (a browse opens one at each
  // step): opened with no change parse open on a header checked and still
  // the file's for one user, closed inside another parse or after one that
  // read nothing from the file. Any other state goes through them.
  void xStartReadParsing() {
    if (m_nParcoursModif == 0 && m_bEnteteVerifie && m_abyEntete[kOFF_PROGRESSION] == 0 &&
        (m_abyEntete[kOFF_OPERATION] == 0 || m_bChangeRetenue || m_bDonneesEnAttente) &&
        pclGetLocks()->bMonoUser()) {
      m_nVersionEcrite = __nLit32(kOFF_VERSION);
      if (m_nParcoursLecture++ == 0) {
        m_bLuDansParcours = false;
        m_oRacinesParcours = __oRacinesEntete();
        m_nEreParcours = nEreVersion(m_nVersionEcrite);
      }
      return;
    }
    xStartParsing(eOPERATION_LECTURE);
  }
  void xEndReadParsing() {
    if (m_nParcoursLecture > 1 || (m_nParcoursLecture == 1 && (m_nParcoursModif != 0 || !m_bLuDansParcours))) {
      --m_nParcoursLecture;
      return;
    }
    xEndParsing(eOPERATION_LECTURE);
  }
  int nGetOpenChangeParses() const { return m_nParcoursModif; }
  // A node or a tree header read from the file (not from the cache):
  // the end of the read parse then checks for a rebuild begun meanwhile.
  void NoteFileRead() { m_bLuDansParcours = true; }
  // A node's or a tree header's read that met the file's end (the file
  // layer's end-of-file error) or damage inside a read parse: 71506 when a
  // rebuild began elsewhere since the parse's start (it cut the file or
  // wrote its new trees there), else nothing (the caller's error goes on).
  void xThrowIfRebuildBegan();
  // Inside a read parse of a shared file that read nodes from the file:
  // whether another process's change ran beside those reads (the parse
  // header's version, operation flag or progress no longer the ones the
  // parse began with). A node is written in two copies (its header, then
  // its changed entries), so a read between them took a node that never
  // was; then this file's cached nodes are dropped and the header read
  // again as a parse's start reads it (waiting for the change's end), and
  // true is answered: the caller's tree reads are made again.
  bool xbChangeBesideReads(CDataAccess* pclAccess);
  // Whether xbChangeBesideReads answers false whatever is read before it
  // is asked: no other process changes the file beside this one's reads
  // (a file of one user's or held whole by this process, the rebuilder's
  // own, one without its header yet) or this process changes it (a change
  // parse open). No read changes any of these: a step asks it before its
  // reads and records no place to make them again from.
  bool bAucunChangementACote() {
    return m_nParcoursModif != 0 || m_bReindexeur || m_oH < 0 || pclGetLocks()->bMonoUser() ||
           pclGetLocks()->bFileLockedByProcess();
  }
  // A node read with header bytes that do not check: true, after a short
  // wait, while another process holds the parse header's zone (a change
  // or a rebuild under way), for the node to be read again; 71311 once the
  // waits reach the header read's tries. False with the zone free (or for
  // one user's file): the caller reads once more at once, then says damage.
  bool xbAttendChangeAilleurs(int* pnAttentes);
  // A read parse for a scope (none for a null file): opened at once, closed
  // on every exit; a failure of the close after another failure is dropped
  // so that the first one travels on.
  class CParcoursLecture {
   public:
    explicit CParcoursLecture(CFileNdx* pcl) : m_pcl(pcl) {
      if (m_pcl != nullptr) m_pcl->xStartReadParsing();
    }
    ~CParcoursLecture() noexcept(false) {
      if (m_pcl == nullptr) return;
      if (std::uncaught_exceptions() > m_nExceptions) {
        try {
          m_pcl->xEndReadParsing();
        } catch (...) {  // the first failure is the one passed on
        }
        return;
      }
      m_pcl->xEndReadParsing();
    }
    CParcoursLecture(const CParcoursLecture&) = delete;
    CParcoursLecture& operator=(const CParcoursLecture&) = delete;

   private:
    CFileNdx* m_pcl;
    int m_nExceptions = std::uncaught_exceptions();
  };
  // f() inside a read parse of pcl, as a CParcoursLecture around it, without
  // asking the run time for the exceptions under way (a browse step runs
  // one): f's failure goes on, the close's failure after it is dropped.
  template <class F>
  static auto s_xEnParcoursLecture(CFileNdx* pcl, F&& f) {
    if (pcl == nullptr) return f();
    pcl->xStartReadParsing();
    auto r = [&] {
      try {
        return f();
      } catch (...) {
        try {
          pcl->xEndReadParsing();
        } catch (...) {  // the first failure is the one passed on
        }
        throw;
      }
    }();
    pcl->xEndReadParsing();
    return r;
  }

  // ---- Header locks, counted in this object.
  void xLockHeader(CDataAccess* pclAccess, unsigned int nCtx, int eType);
  void xUnlockHeader(CDataAccess* pclAccess, unsigned int nCtx, int eType);

  // ---- The table of roots.
  // One entry per key of the description, all -1.
  virtual void vxRedefineHeader(const CTableDesc* pclDesc);
  void __xInitTabBTree();
  void __FreeTabBTree() { m_tabRacines.clear(); m_tabRacines.shrink_to_fit(); }

  // ---- Rebuild. Opens the file anew, empty, with the data file's key,
  // GUIDs and generation; this object is the rebuilder until xEndReindex,
  // which stores the next version and the table of roots. The header read
  // lock (kVERROU_LECTURE) of the rebuild is taken for the context as soon
  // as the file is open again, before its first byte is written: another
  // process that reads the parse header from then on tells a rebuild under
  // way (71506) from a damaged index. On return the lock is held, to be
  // given back by the caller after xEndReindex or the failure's
  // xSetReindexationInProgress(0, true); a failure gives it back itself.
  void xStartReindex(const wchar_t* pszName, const CTableDesc* pclDesc, const CFileFic* pclData,
                     CDataAccess* pclAccess, unsigned int nCtx);
  void xEndReindex();
  // ---- Records written in sequence outside the keys, to a rebuild that
  // gives them theirs: the file is marked as a rebuild is (the header read
  // lock held for the context, then the progress written), so that another
  // process tells the writing under way (71506) from one whose process died
  // (the progress left with the zone free: the index is damaged, 71502,
  // and the open rebuilds it). The rebuild that follows takes the mark over
  // (xStartReindex); FinMarqueSequentielle gives the lock back without one,
  // the progress staying in the file.
  void xMarqueSequentielle(CDataAccess* pclAccess, unsigned int nCtx);
  void FinMarqueSequentielle();
  bool bMarqueSequentielle() const { return m_bMarqueSequentielle; }
  // ---- The table's files created: the index written by the next
  // creation (xWriteHeader) carries the same mark, from its first header
  // until the other files exist too (xFinMarqueCreation clears it): a kill
  // in between leaves an index the open rebuilds from whatever data file
  // is there, never a new empty index beside the former records.
  // AbandonneMarqueCreation forgets the mark after a failed creation.
  void PrepareMarqueCreation(CDataAccess* pclAccess, unsigned int nCtx);
  void xFinMarqueCreation();
  void AbandonneMarqueCreation();

  // ---- Rebuild progress.
  void xSetReindexationInProgress(int nPercent, bool bWrite);
  using CQBFile::xSetReindexationInProgress;

  // ---- Nodes through the block cache: an empty node of the parameters'
  // shape, on this file and its buffer.
  CVJBlock* xpclCreateNewBlock(void* pParameter) override;

  // ---- What the nodes need.
  // The index's modification counter as last read: the index version.
  u32 dwGetModificationCounter() const { return dwGetIndexVersion(); }
  void SetModificationCounter(u32 n);
  u32 dwGetNewNodeStamp() const { return dwGetIndexVersion() + 1; }
  // Whether a node this object validated at version nStamp is still the
  // file's: true while the index's version is one this object wrote and
  // every version from nStamp to it came from this object's own changes,
  // which its cached nodes carry (another process's change breaks the run).
  bool bStampKeptByOwnChanges(u32 nStamp) const {
    if (!m_bSuitePropre) return false;
    const u32 v = dwGetIndexVersion();
    return v == m_nVersionPropre && v - nStamp <= v - m_nVersionBase;
  }

  // Raises nCode with the file's name as parameter and file information,
  // internal reference <nSource>.<nPoint>. A node's or a tree's damage
  // (71502, another source than this file's) met in a read parse while a
  // rebuild began in another process since the parse's start is that
  // rebuild's cut or its new trees: 71506 instead, internal reference 7.8.
  [[noreturn]] void xThrowIndexError(unsigned int nSource, unsigned int nPoint, unsigned int nCode) const;

  // Whether the bytes up to oFin lie within the file: within the size the
  // system gave last, without asking again, else as the system says now.
  // A file that shrank since reads short there, which its reader checks.
  bool xbWithinFile(i64 oFin) {
    if (oFin <= m_oTailleVue.load(std::memory_order_relaxed)) return true;
    const i64 n = xoGetSizeFast();
    m_oTailleVue.store(n, std::memory_order_relaxed);
    return oFin <= n;
  }

 private:
  u32 __nLit32(u32 nOff) const {
    u32 v;
    std::memcpy(&v, m_abyEntete + nOff, 4);
    return v;
  }
  void __Ecrit32(u32 nOff, u32 v);
  i64 __oRacinesEntete() const {
    i64 o;
    std::memcpy(&o, m_abyEntete + kOFF_RACINES, 8);
    return o;
  }
  // The table of roots read at o into tab and checked against the header
  // image: false when short or when its checksum differs.
  bool __bLitRacines(i64 o, std::vector<i64>* ptab);
  // After the outermost parse's read of the parse header, when the roots
  // offset or the generation it gives differ from those of the table in
  // memory (another process saved the trees anew, this object saved
  // neither) and this object is not the rebuilder: the table is read again, the file's cached nodes dropped and
  // the count of such reads raised. A table found short or wrong while the
  // header changed meanwhile (a rebuild begun after the read) has the
  // header read again, with its checks.
  void __xSuitRacines(CDataAccess* pclAccess, u32 nOptions);
  // Whether another process holds a lock on the parse header's zone: a
  // rebuild (its read lock, from before its first write to after its
  // last) or a change (its write lock). False for one user's file.
  bool __bZoneTenueAilleurs(i64 oH);
  // Whether a rebuild began in another process since the outermost read
  // parse read the parse header (see xEndParsing); false for the
  // rebuilder, a file of one user or one this process holds whole.
  bool __bReconstructionDepuisParcours();
  // The header's walk fields (kTAILLE_ENTETE_PARCOURS bytes) read into pab
  // without a throw: false when the read fails or comes short.
  bool __bLitEnteteParcours(u8* pab);

  u8 m_abyEntete[kTAILLE_ENTETE_PARCOURS] = {};
  i64 m_oH = -1;
  bool m_bInterruptionVue = false;
  std::atomic<i64> m_oTailleVue{0};  // the size last asked (xbWithinFile)
  // The run of versions written by this object's own changes, one after
  // the other: from m_nVersionBase (the version its first change read) to
  // m_nVersionPropre (the last one it wrote).
  bool m_bSuitePropre = false;
  u32 m_nVersionBase = 0;
  u32 m_nVersionPropre = 0;
  u32 m_nVersionEcrite = 1;
  std::vector<i64> m_tabRacines;
  // Where the table in memory was read from or saved to, and the
  // generation the header gave then.
  i64 m_oRacinesLues = -1;
  u32 m_nGenerationLue = 0;
  // The low bits of the index version that one era spans: every rebuild
  // stores the first version of the next era.
  static constexpr u32 kMASQUE_ERE_VERSION = 0xFFFF;
  static constexpr u32 nEreVersion(u32 nVersion) { return nVersion & ~kMASQUE_ERE_VERSION; }
  void __PrendVersionDuFichier();
  u32 m_nEpoqueRacines = 0;
  int m_nVerrousEcriture = 0;
  int m_nVerrousLecture = 0;
  int m_nParcoursModif = 0;
  // The read parses open (nested ones counted), whether one of them read
  // from the file since the outermost one began, and the roots offset and
  // the version's era that parse read.
  int m_nParcoursLecture = 0;
  bool m_bLuDansParcours = false;
  i64 m_oRacinesParcours = -1;
  u32 m_nEreParcours = 0;
  // The rebuild's open under way (xStartReindex): its header read lock is
  // taken before the new header is written (xWriteHeader).
  bool m_bOuvertureReindex = false;
  CDataAccess* m_pclAccesReindex = nullptr;
  unsigned int m_nCtxReindex = 0;
  // The mark of records written in sequence, with the access and context
  // that hold its lock.
  bool m_bMarqueSequentielle = false;
  bool m_bOuvertureCreation = false;
  CDataAccess* m_pclAccesMarque = nullptr;
  unsigned int m_nCtxMarque = 0;
  bool m_bReindexeur = false;
  bool m_bChange = false;
  bool m_bDrapeauEcrit = false;
  bool m_bEchec = false;
  bool m_bChangeRetenue = false;
  bool m_bDonneesEnAttente = false;
  // The image was read with its checks by the last outermost parse, the
  // file then held by this process alone.
  bool m_bEnteteVerifie = false;
};

}  // namespace vj
