// CBTree: the B-tree of one key of a table, in the table's index file. It
// maps full keys (the key bytes, then the record number: 4 bytes
// little-endian, 8 in a huge file) to record numbers, sorted under the
// key's comparison. A B+-tree: every level a doubly linked chain of nodes;
// a leaf entry is a full key and its record number, an inner entry the
// greatest full key of a child and the child's offset. The last entry of
// the rightmost leaf is the greatest key with offset -1: never deleted,
// never a record.
//
// The header, 60 bytes at the tree's offset, little-endian:
//   0   2  checksum of bytes 2 to 59 (the node header's rule)
//   2   2  header size: 60 (above 60 is refused, 71501)
//   4   4  reserved, 0
//   8   1  reserved flag, 0 (anything else: damaged)
//   9   1  depth, 1 when the root is the only leaf; at most 14
//   10  4  maximum keys per node: 2500 / (full key length + 29), at least 16
//   14  2  key length, without the record number
//   16  8  offset of the statistics block, -1 none
//   24  4  room reserved for the statistics block, 0 none
//   28  8  root node
//   36  8  first free node, -1 none (free nodes chain by their left link)
//   44  16 reserved, 0
//
// Node types: 7 root and only leaf, 1 root above other levels, 2 inner
// node and every free node, 4 leaf. Insertions split full nodes, keeping
// (n + 1) / 2 entries on the left; deletions free empty nodes and lower
// the root, never merge. Every write of a change comes after the index
// file's operation flag is on disk, and a change that fails after writing
// leaves it there: the index then reads as damaged until rebuilt.
//
// Not safe for concurrent calls: the table's critical section serialises
// them, between the index file's parses.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "db/files/CNode.h"
#include "db/files/CVJCache.h"
#include "db/manager/QBMISCIndex.h"

namespace vj {

class CDataAccess;
class CFileNdx;
class CItem;
class CLastItemKeyBTree;
class CReindexInfo;
class CXFile;
class CVJBuffer;
class ILocale;

// A statistics block of a tree, as stored (little-endian), in an area of
// the index file the tree's header records:
//   0   2  checksum of bytes 2 to size - 1, size (samples + 1) x key
//          length + 44 (the header's rule)
//   2   4  version of the data file it was computed for
//   6   4  time of writing, seconds since 1970
//   10  8  number of keys, the greatest key not counted
//   18  8  keys equal over the key length to the key before them
//   26  2  number of samples n
//   28  16 reserved, 0
//   44     (n + 1) samples of key length: the keys of rank i x s, s =
//          ceil(keys / n), in key order; a scan stores the last key as
//          sample n.
// Written and read through the file's buffer, all of it coded.
struct stSTATISTIC {
  static constexpr u32 kTAILLE_FIXE = 44;
  std::vector<u8> tabOctets;  // the whole area
  u32 nLongueurCle = 0;

  u32 dwGetVersion() const;
  u32 dwGetTime() const;
  i64 llGetKeys() const;
  i64 llGetRepeated() const;
  u16 nGetSamples() const;
  const u8* pGetSample(u32 i) const { return tabOctets.data() + kTAILLE_FIXE + static_cast<size_t>(i) * nLongueurCle; }
  u8* pGetSample(u32 i) { return tabOctets.data() + kTAILLE_FIXE + static_cast<size_t>(i) * nLongueurCle; }
  void SetVersion(u32 n);
  void SetTime(u32 n);
  void SetKeys(i64 n);
  void SetRepeated(i64 n);
  void SetSamples(u16 n);
  // Bytes the block covers: (samples + 1) x key length + 44.
  u32 nGetSize() const;
  u16 wCalculateChecksum() const;
  // The stored checksum holds, the covered bytes lie in the area and the
  // counts are ones a scan can give.
  bool bValid() const;
};

class CBTree : public CVJCacheAccess {
 public:
  static constexpr u16 kTAILLE_ENTETE = 60;
  static constexpr u32 kPROFONDEUR_MAX = 14;
  static constexpr u32 kMIN_CLES = 16;
  static constexpr unsigned int kSOURCE = 2;  // internal references 2.<site>
  enum eNEIGHBOUR : int { NEIGHBOUR_NONE = 0, NEIGHBOUR_NEXT = 1, NEIGHBOUR_PREVIOUS = 2 };
  enum eLIMIT : int { LIMIT_FIRST = 0, LIMIT_LAST = 1 };
  enum eMODIFOPE : int { MODIFOPE_DELETE = 0, MODIFOPE_INSERT = 1 };
  // Called inside an insert (null: none) at the points below; crash tests
  // end the process there, one point after the other.
  enum ePOINT_ECRITURE : int {
    POINT_NOEUD_ECRIT = 1,  // a node of the change handed to the cache or written
    POINT_SCISSION,         // a node split, its new half and right neighbour linked, the parent not yet
    POINT_AVANT_ENTETE,     // the nodes of an insert handed back, the tree's header not yet written
  };
  using PFN_PointEcriture = void (*)(int ePoint);
  static inline std::atomic<PFN_PointEcriture> ms_pfnPointEcriture{nullptr};
  // Search mode bits.
  static constexpr u32 kAPRES_EGAUX = 1;
  static constexpr u32 kAVANT_EGAUX = 2;

  struct _stPATH {
    CNode* tabNoeuds[kPROFONDEUR_MAX] = {};
    u32 nNombre = 0;
  };

  explicit CBTree(const CItem* pclItem);
  ~CBTree() override;
  CBTree(const CBTree&) = delete;
  CBTree& operator=(const CBTree&) = delete;

  // A Unicode key's collator (one reference taken), before the first use:
  // the key's comparison becomes the collated one.
  void SetCollator(ILocale* piLocale);
  // A composed key whose parts include collated texts.
  void SetComposedParts(const std::vector<STComposanteCleIndex>& tabParts, u16 wKeyFlags);

  // ---- Life cycle.
  i64 xoCreate(CDataAccess* pclAccess, CFileNdx* pclFile, CVJBuffer* pclBuffer, u32 nKeyLength, bool bAutoId,
               bool bDescending);
  void xOpen(CDataAccess* pclAccess, CFileNdx* pclFile, CVJBuffer* pclBuffer, i64 oHeader, bool bAutoId,
             bool bDescending);
  i64 xoRecreate(CDataAccess* pclAccess);
  // The tree's entry in its file's table of roots, once created, opened or
  // rebuilt: when another process saves the trees anew (a rebuild), the
  // next read of the header takes the tree's new offset from the table the
  // file read again, every node and statistics block held dropped.
  void SetRootEntry(unsigned int nEntry);
  void Close();
  void __xStartParsing(CDataAccess* pclAccess, int eOperation);
  void __xEndParsing(int eOperation);

  // ---- Search and browse: the record number reached, -1 none.
  bool xbSearch(CDataAccess* pclAccess, i64* pnRecord, CLastItemKeyBTree* pclState, const u8* pKey,
                bool bStartParse, int eNeighbour, u32 nLength, bool bForward, bool bDistinct, u32 nMode);
  bool xbSearch(CDataAccess* pclAccess, i64* pnRecord, const u8* pKey);
  bool xbSearchExact(CDataAccess* pclAccess, i64* pnRecord, CLastItemKeyBTree* pclState, const u8* pKey,
                     i64 nRecord);
  bool __xbReadLimit(CDataAccess* pclAccess, i64* pnRecord, CLastItemKeyBTree* pclState, int eLimit);
  bool xbReadHere(CDataAccess* pclAccess, i64* pnRecord, CLastItemKeyBTree* pclState, bool* pbMoved);
  bool __xbReadNeighbour(CDataAccess* pclAccess, i64* pnRecord, CLastItemKeyBTree* pclState, int eNeighbour,
                         u32 nCount, bool bDistinct, u32* pnCountOut);
  // The record numbers of the entries of the leaf where the state's
  // position lies, from that position on (its own first), forward or
  // backward, at most nMax, into tab: what a browse meets next while the
  // leaf stays as it is (a guess to read ahead by; each step still reads
  // the tree). 0 when the state holds no position in a current leaf.
  u32 nSuivantsDansLaFeuille(CDataAccess* pclAccess, const CLastItemKeyBTree* pclState, bool bAvant, i64* tab,
                             u32 nMax);

  // ---- Changes.
  // dInfo: the entry's 8-byte information, in a tree whose entries carry one.
  void xInsert(CDataAccess* pclAccess, const u8* pKey, i64 nRecord, CLastItemKeyBTree* pclState, double dInfo = 0);
  void xDelete(CDataAccess* pclAccess, const u8* pKey, i64 nRecord);
  // An add's one descent: builds the insert path of (key, record) and keeps
  // it for the xInsert of that very entry, which then does not descend
  // again (any other change, header read or close lets it go first).
  // Answers whether the leaf tells the duplicate check: *pbDuplicate, an
  // entry of an equal key (the greatest key aside) is in the tree. False
  // when the equal keys may lie beyond the leaf, or the tree's comparison
  // is a composed one: the caller then checks by a search.
  bool xbPrepareInsert(CDataAccess* pclAccess, const u8* pKey, i64 nRecord, bool* pbDuplicate);
  // Lets go of a kept insert path (nothing when none is kept).
  void ReleasePreparedInsert();
  bool bHasPreparedInsert() const { return m_bInsertionPreparee; }

  // ---- Nodes, paths and splits (the full-text index uses them too).
  CNode* __xGetNode(CDataAccess* pclAccess, i64 oOffset);
  void __xChangeNode(CDataAccess* pclAccess, CNode** ppclNode, i64 oOffset);
  void __xSetNode(CNode* pclNode);
  void __xForgetNode(CNode* pclNode);
  void __ReleasePath(_stPATH* pstPath);
  void __xBuildPath(CDataAccess* pclAccess, int eOperation, _stPATH* pstPath, const u8* pFullKey);
  bool __xIndexFull(const _stPATH* pstPath) const;
  CNode* __xpclSplitNode(CDataAccess* pclAccess, CNode* pclNode);
  void __xCreateNewRoot(CDataAccess* pclAccess, CNode* pclLeft, CNode* pclRight);
  CNode* __xpclGetFreeNode(CDataAccess* pclAccess);
  void __xDelNode(CDataAccess* pclAccess, CNode* pclNode);
  void __CompleteKey(u8* pDest, const u8* pKey, i64 nRecord) const;
  u32 nGetNodeSizeOnDisk() const;

  CVJBlock* xpclCreateNewBlock(void* pParameter) override;
  // Any node (of any tree) is filled again as a new node of this tree.
  u64 nGetNewBlockSize(void* pParameter) const override;
  bool bCanRefillBlock(const CVJBlock* pclBlock, void* pParameter) const override;
  void xRefillBlock(CVJBlock* pclBlock, void* pParameter) override;

  // ---- Statistics and positions.
  enum _eHPRECISION : int { HPRECISION_NIVEAU2 = 1040, HPRECISION_NIVEAU3 = 1041, HPRECISION_NIVEAU4 = 1042 };
  static u32 __nCalculateStatSize(u32 nSamples, u32 nKeyLength) { return (nSamples + 1) * nKeyLength + 44; }
  static u32 __nCalculateStatNbStep(u32 nBytes, u32 nKeyLength);
  static u32 xnGetBestStatisticSize(u64 nRecords, u32 nKeyLength);
  u32 xnGetBestStatisticSize(u64 nRecords) const { return xnGetBestStatisticSize(nRecords, m_nLongueurCle); }
  static int __nConvertPrecisionToLevel(int ePrecision);
  // A new block computed by scanning the tree; the caller owns it.
  stSTATISTIC* xCalculateStatistic(CDataAccess* pclAccess, u32 nSamples);
  // Writes the block (the tree keeps it; *ppBlock becomes none).
  void xWriteStatistic(CDataAccess* pclAccess, stSTATISTIC** ppBlock, u32 nSamples, u32 nDataVersion);
  static void DeleteStatistic(stSTATISTIC** ppBlock);
  bool xbGetStatistic(CDataAccess* pclAccess, i64* pnKeys, i64* pnRepeated, i64* pnBetween, const u8* pLower,
                      u32 nLower, const u8* pUpper, u32 nUpper);
  u32 xlGetStatTime(CDataAccess* pclAccess, u32* pnVersion);
  // Whether the tree holds statistics, from its header as the file holds it.
  bool xbHasStatistic(CDataAccess* pclAccess);
  int xnGetPosition(CDataAccess* pclAccess, const CLastItemKeyBTree* pclState, int ePrecision);
  void xSetPosition(CDataAccess* pclAccess, i64* pnRecord, CLastItemKeyBTree* pclState, int nPerMille,
                    int ePrecision);
  // ---- Rebuild from keys in ascending order, check, report.
  // Prepares the tree as a creation does, writing nothing; the builder
  // starts at the file's end. Fill: 100 for an automatic identifier, else
  // (nFill + 1) / 2 + 50 percent.
  void xReindexStart(CReindexInfo** ppBuilder, CFileNdx* pclFile, CVJBuffer* pclBuffer, u32 nKeyLength,
                     bool bAutoId, bool bDescending, u32 nFill);
  void xReindexSetStatisticOn(i64 nKeys, u32 nSamples);
  void xReindexInsert(CReindexInfo* pclBuilder, const u8* pKey, i64 nRecord, double dInfo = 0);
  // The nodes, the statistics area, two free nodes, then the header: its
  // offset. The builder is destroyed.
  i64 xoReindexEnd(CReindexInfo** ppBuilder, u32 nDataVersion);
  void ReindexStop(CReindexInfo** ppBuilder);
  // 71502 when the chains of the levels or the free list are not sound.
  void xCheckLinks(CDataAccess* pclAccess);
  // The shape of the tree as text.
  void xPrintInfo(CDataAccess* pclAccess, CXFile* pclFile);
  // Starts a low-priority thread that reads the tree ahead of use (the whole
  // file when it is below 2 MB, else every node depth first, up to 10
  // passes) through its own descriptor and buffer; a running one is stopped
  // first. Never fails: a preload that cannot start leaves nothing behind.
  void PreLoadBTree(CDataAccess* pclAccess, CFileNdx* pclFile);
  // Stops the running preload and waits for its thread.
  void __TerminatePreLoadThread();
  // Bytes the last preload read (for its owner's checks), and whether it ended.
  u64 nGetPreloadedBytes() const;
  bool bPreloadFinished() const;
  struct _stPRELOADBTREE;
  // Ends a preload (its thread awaited) where its layout is known, so that
  // every file that makes or ends a tree needs none of it.
  struct _stPRELOADSUPPR {
    void operator()(_stPRELOADBTREE* p) const;
  };
  struct _stNODESINFO {
    u32 nNoeuds = 0;
    u32 nMin = 0;
    u32 nMax = 0;
    u64 nTotal = 0;
  };

  // The sample searches of an estimate.
  u32 __nFindStatPos(const stSTATISTIC* p, const u8* pBound, u32 nLength) const;
  u32 __nGetStatPosMin(const stSTATISTIC* p, const u8* pBound, u32 nLength) const;
  u32 __nGetStatPosMax(const stSTATISTIC* p, const u8* pBound, u32 nLength) const;
  // Reads the block at the header's offset (-1: none); with bTimeOnly only
  // its first 52 bytes, unchecked.
  stSTATISTIC* __xReadStat(CDataAccess* pclAccess, bool bTimeOnly);

  // ---- The header.
  void __xReadHeader(CDataAccess* pclAccess);
  void __xWriteHeader();
  static u16 __wChecksum(const u8* p, u32 n);
  static u32 nMaxKeysFor(u32 nFullKeyLength);

  i64 oGetHeaderOffset() const { return m_oEntete; }
  u32 nGetDepth() const { return m_abyEntete[9]; }
  u32 nGetMaxKeys() const;
  u32 nGetKeyLength() const { return m_nLongueurCle; }
  // The item the tree was made for (the description's own, for the tree's
  // life).
  const CItem* pclGetItem() const { return m_pclItem; }
  // Whether the tree's item was found a plain whole number keyed over nCle
  // bytes by its table's rule (a browse asks at each step; the item's kind
  // and sizes are the description's, fixed while the tree lives): the
  // length of the last yes kept, a no asked again each time (its rule
  // answers it at its first test). Kept and read under the table's section,
  // as the browse's steps that ask it.
  bool bCleEntiereConnue(u32 nCle) const { return nCle != 0 && nCle == m_nCleEntiere; }
  void RetientCleEntiere(u32 nCle, bool b) const {
    if (b && nCle <= 0xFFFF)
      m_nCleEntiere = static_cast<u16>(nCle);
    else if (nCle == m_nCleEntiere)
      m_nCleEntiere = 0;
  }
  u32 nGetFullKeyLength() const { return m_nLongueurComplete; }
  i64 oGetRoot() const;
  i64 oGetFirstFree() const;
  i64 oGetStatistics() const;
  u32 nGetStatisticsRoom() const;
  void SetStatistics(i64 o, u32 nRoom);
  bool bAutoId() const { return m_bIdAuto; }
  bool bDescending() const { return m_bDescendant; }
  CFileNdx* pclGetFile() const { return m_pclNdx; }
  CVJBuffer* pclGetBuffer() const { return m_pclBuffer; }
  const STComparaisonArbre* pGetComparison() const { return &m_stComparaison; }
  const u8* pGetHeader() const { return m_abyEntete; }
  // The reads of the header from the file since the tree was made.
  u64 nGetHeaderReads() const { return m_nLecturesEntete; }
  // The greatest key, over the full key length.
  const u8* pGetMaxKey();
  // The entries carry an 8-byte information after the record number (the
  // full-text index's weights).
  bool bWithKeyInfo() const { return m_bInfoCle; }
  // The nodes the tree keeps between its operations (see m_apclTenus):
  // the one held for oOffset, null when none is or the cache no longer
  // holds it; and the count of gets served by a held node.
  CNode* pclNoeudTenu(i64 oOffset) const;
  u64 nPrisesTenues() const { return m_nPrisesTenues; }
  // The count of forward searches begun at the leaf the search before
  // ended on, without the descent from the root (see m_oFeuilleVue).
  u64 nDescentesEvitees() const { return m_nDescentesEvitees; }
  // The count of insert paths that were the leaf the insert before wrote,
  // without the descent from the root (see m_oFeuilleInsertion).
  u32 nDescentesInsertionEvitees() const { return m_nDescentesInsertionEvitees; }

 protected:
  // Before the tree is created or opened.
  void SetWithKeyInfo() { m_bInfoCle = true; }

 private:
  bool m_bInfoCle = false;
  // Takes the file and a reference on the buffer, with the tree's options.
  void __Attach(CFileNdx* pclFile, CVJBuffer* pclBuffer, bool bAutoId, bool bDescending);
  // The key length and what follows from it: full length and comparison.
  void __SetKeyLength(u32 nKeyLength);
  void __InitCreate(CFileNdx* pclFile, CVJBuffer* pclBuffer, u32 nKeyLength, bool bAutoId, bool bDescending);
  void __xInitOnDisk(CDataAccess* pclAccess);
  void __SetMaxKey(u8* p) const;
  void __ShrinkRoot(CDataAccess* pclAccess);
  // After a change that threw: the file told the change failed when it wrote,
  // and the header written as it stands, a failure there ignored.
  void __EndFailedChange();
  void __xLinkNeighbour(CDataAccess* pclAccess, CNode* pclNode);
  void __xUnlinkNeighbour(CDataAccess* pclAccess, CNode* pclNode);
  void __AllocWork();
  // *pnLeft: the nodes the walk may still visit (the file holds no more;
  // a loop of damaged links visits more).
  void __xGetSubTreeInfo(CDataAccess* pclAccess, i64 oNode, u32 nLevel, _stNODESINFO* pNodes,
                         _stNODESINFO* pLeaves, i64* pnLeft);
  CNode* __xGoDownToLevel(CDataAccess* pclAccess, u32 nLevel, const CLastItemKeyBTree* pclState);
  // Where the state's lower bound falls in the node, at least 0.
  int __nLowerBoundIn(CNode* pclNode, const CLastItemKeyBTree* pclState) const;
  // Moves (node, index) by keys or distinct values; false when it runs out.
  bool __xbMoveNext(CDataAccess* pclAccess, CNode** ppclNode, int* pnIndex, u32 n, bool bDistinct,
                    const CLastItemKeyBTree* pclState, u32* pnCountOut);
  bool __xbMovePrevious(CDataAccess* pclAccess, CNode** ppclNode, int* pnIndex, u32 n, bool bDistinct,
                        const CLastItemKeyBTree* pclState, u32* pnCountOut);
  bool __bIsMaxEntry(const CNode* pclNode, int nIndex) const;
  // One step of a browse to the next or previous entry of the same leaf
  // (eNeighbour) from the entry at nIndex: the entry's index where
  // __xbMoveNext and __xbMovePrevious would stop on their first move
  // without leaving the leaf, the greatest entry of the tree apart; -1
  // where the step leaves the leaf, meets that entry or goes nowhere.
  int __nVoisinDansLaFeuille(const CNode* pclNode, int nIndex, int eNeighbour) const;
  // How many nodes the index file can hold: a walk along a level, or down
  // through the tree, that meets more of them goes round a loop of
  // damaged links.
  i64 __xnNodesInFile() const;
  // The check's walk of every level: kinds, key order and separators
  // (nLimit: the nodes the file holds).
  void __xCheckKeys(CDataAccess* pclAccess, i64 nLimit);
  // A step along a level from pclNode to oNext, the nSteps-th of the
  // walk: a link to the node itself, or more steps than the file holds
  // nodes (*pnLimit, computed once the walk passed kPAS_SANS_BORNE steps,
  // 0 before), is damage (71502).
  static constexpr i64 kPAS_SANS_BORNE = 1024;
  void __xCheckStep(const CNode* pclNode, i64 oNext, i64 nSteps, i64* pnLimit) const;
  void __Set64(u32 nOff, i64 v);
  i64 __Get64(u32 nOff) const;
  void __Dirty() { m_bEnteteModifie = true; }
  [[noreturn]] void __xThrow(unsigned int nSite, unsigned int nCode) const;

  static int __nCompareCollator(const STComparaisonArbre* pTree, const u8* a, const u8* b, u32 n);
  static int __nCompareComposed(const STComparaisonArbre* pTree, const u8* a, const u8* b, u32 n);

  const CItem* m_pclItem;
  STComparaisonArbre m_stComparaison{};
  ILocale* m_piCollateur = nullptr;
  std::vector<STComposanteCleIndex> m_tabParties;
  u16 m_wFlagsCle = 0;
  bool m_bCompose = false;
  u8 m_abyEntete[kTAILLE_ENTETE] = {};
  bool m_bEnteteModifie = false;
  // The header held is one read from the file or written to it since the
  // tree was attached to it (an opening reads it whatever the versions).
  bool m_bEnteteConnu = false;
  i64 m_oEntete = -1;
  CFileNdx* m_pclNdx = nullptr;
  CVJBuffer* m_pclBuffer = nullptr;
  u32 m_nLongueurCle = 0;
  u32 m_nLongueurComplete = 0;
  bool m_bIdAuto = false;
  bool m_bDescendant = false;
  // See bCleEntiereConnue (0: none kept); in the room before the next
  // field (a key's length is 16 bits in the header).
  mutable u16 m_nCleEntiere = 0;
  u32 m_nVersionVue = 0;
  // The entry of the file's table of roots (-1: none known), and the
  // file's count of roots reads when the tree took its offset there.
  int m_nEntreeRacine = -1;
  u32 m_nEpoqueRacines = 0;
  // The header offset taken anew from the table of roots.
  void __xSuitRacine();
  u64 m_nLecturesEntete = 0;
  std::vector<u8> m_tabCleComplete;
  std::vector<u8> m_tabAncienneMax;
  std::vector<u8> m_tabSauvegarde;
  std::vector<u8> m_tabCleMax;
  // A node was handed back modified, or the file grew, in this change.
  bool m_bEcritDansOperation = false;
  bool m_bDeplace = false;
  // (Beside the two flags, in the room the pointer after them leaves.)
  u32 m_nDescentesInsertionEvitees = 0;
  // The root and the last other node the tree got from the cache, each with
  // a reference of the tree's own (given back at the close). While the cache
  // holds that very block for its key (bEnCache), it is the block a lookup
  // of its offset would give: a browse step gets its leaf again, and a
  // search its root, without the lookup under the cache's mutex. The block
  // is still checked against the file as a lookup checks it. A held block
  // is never evicted (the cache evicts only blocks nobody else holds); a
  // flush or a replacement drops it from the cache, and the next get of its
  // offset looks it up again.
  CNode* m_apclTenus[2] = {nullptr, nullptr};
  u64 m_nPrisesTenues = 0;
  // The leaf a forward search last ended on, with the index's version, the
  // roots' epoch and the root it was reached under (-1: none). While none
  // of them moved, no change was open then or now and this tree handed no
  // node back changed since, the leaf is the tree's as it was: every key
  // strictly between its first and last entries lies in it, and a search
  // for such a key (a join's inner side, its outer keys near each other)
  // begins there, its answer the descent's by construction.
  i64 m_oFeuilleVue = -1;
  i64 m_oRacineFeuille = -1;
  u32 m_nVersionFeuille = 0;
  u32 m_nEpoqueFeuille = 0;
  u64 m_nDescentesEvitees = 0;
  // The leaf kept above when the key pKey (nLength bytes) lies strictly
  // inside it, with a reference; null otherwise (the descent then runs).
  CNode* __xpclFeuilleVue(CDataAccess* pclAccess, const u8* pKey, u32 nLength);
  void __NoteFeuilleVue(const CNode* pclFeuille);
  // The leaf the last insert wrote without a split, with the version its
  // change writes and the roots' epoch (-1: none). Once that change has
  // ended and its version is the index's (no change of this file object or
  // of another process since), while this tree wrote no node since (each
  // write forgets it: a new root or a lower one writes nodes too; a change
  // dropped leaves the file's nodes as they were), the leaf is the
  // file's as the insert left it: an entry strictly between its first and
  // last entries goes in it, and with room left in it the insert's path is
  // that leaf alone, as the descent would build it (an ascending key's run,
  // the rows of one statement near each other).
  i64 m_oFeuilleInsertion = -1;
  u32 m_nVersionInsertion = 0;
  u32 m_nEpoqueInsertion = 0;
  // The place the last insert's entry took in that leaf; and, set by the
  // path that leaf gave, the place of the entry to insert when it falls
  // just after that one (an ascending run's next key), -1 otherwise (its
  // leaf searched for it).
  int m_nIndexInsertion = -1;
  int m_nIndexSuivant = -1;
  // The leaf kept above with a reference when the full key pFullKey lies
  // strictly inside it and it has room; null otherwise (the descent runs).
  CNode* __xpclFeuilleInsertion(CDataAccess* pclAccess, const u8* pFullKey);
  void __NoteFeuilleInsertion(i64 oFeuille, int nIndex);
  void __OublieFeuilleInsertion() { m_oFeuilleInsertion = -1; }
  void __OublieFeuilleVue() { m_oFeuilleVue = -1; }
  void __TiensNoeud(CNode* pclNode, bool bRacine);
  void __LacheNoeudsTenus();
  // The statistics block last read or written, dropped at each header read.
  std::unique_ptr<stSTATISTIC> m_pStatLue;
  // The statistics a rebuild builds, and its counters.
  std::unique_ptr<stSTATISTIC> m_pStatReindex;
  u64 m_nReindexVues = 0;
  u32 m_nReindexPrises = 0;
  u32 m_nReindexEchantillons = 0;
  std::vector<u8> m_tabReindexPrecedente;
  std::unique_ptr<_stPRELOADBTREE, _stPRELOADSUPPR> m_pPreload;
  // The insert path an add's duplicate check built, for its entry.
  _stPATH m_stCheminPrepare;
  bool m_bInsertionPreparee = false;
  // Where the entry goes in that path's leaf, -1 when its search did not say.
  int m_nIndexPrepare = -1;
  std::vector<u8> m_tabClePreparee;
};

}  // namespace vj
