// CFileMmo: the memo file (.mmo) of a table: the chains of power-of-two
// blocks (CMemoBlock) that hold its text and binary memos, and one list of
// free blocks per block class. One object per memo file and process, used
// under the table's critical section: it takes no lock of its own.
//
// File layout (little-endian), behind the typed header and the 70-byte
// common block of CQBFile (their end is H):
//   H       4    structure version 0x20001 (major 2 accepted, any minor)
//   F=H+4   116  memo header:
//                  0            u32 generation version of the memo file
//                  4+8*(c-7)    i64 head of the free list of class c, for
//                               c = 7..20; -1 when empty
//   F+116        memo blocks, each where it was first appended
// A free list is a chain of free blocks of one class linked by their next
// offsets, last in first out. The memo header is the zone of the file's
// header locks.
//
// Every operation that changes the lists (xSet, xDelete, the checks) reads
// the memo header from the file first and writes it at its end; the image
// in memory is current only inside them.
//
// Damage: a walk never visits more blocks than the file can hold (its size
// / 128): a longer chain loops, and is reported as 71404 like a block that
// fails its checksum. Errors are the engine's (x functions throw).
#pragma once

#include <map>

#include "db/files/CMemoBlock.h"
#include "db/files/CQBFile.h"

namespace vj {

class CDataAccess;
class CMemoQB;
class CTable;

class CFileMmo : public CQBFile {
 public:
  static constexpr u32 kVERSION_STRUCTURE = 0x20001;
  static constexpr u32 kMAJEURE = 2;
  static constexpr u32 kTAILLE_ENTETE_MEMO = 116;
  static constexpr u32 kOFF_GENERATION = 0;
  static constexpr u32 kOFF_LISTES = 4;
  static constexpr int kNB_CLASSES = 14;
  static constexpr i64 kLIMITE_NORMALE = 0x7FFFFFFFLL;
  static constexpr i64 kLIMITE_HUGE = 0x3FFFFFFFFFFFFFFFLL;
  static constexpr unsigned int kSOURCE = 6;  // internal references 6.<point>
  // Loop detection of the free-list check: one block in kPAS_ECHANTILLON
  // is sampled, at most kMAX_ECHANTILLONS offsets are kept.
  static constexpr u64 kPAS_ECHANTILLON = 10000;
  static constexpr std::size_t kMAX_ECHANTILLONS = 99999;

  CFileMmo();
  ~CFileMmo() override = default;

  // ---- The header.
  void __InitTabFreeBlock();
  void ReinitHeader() override { __InitTabFreeBlock(); }
  void SetGenerationVersion(u32 n) override { m_nGeneration = n; }
  u32 dwGetGenerationVersion() const override { return m_nGeneration; }
  void xWriteHeader(i64* pnOffset) override;
  void xReadHeader(i64* pnOffset) override;
  void xInit() override;
  // 71402 (6.1) unless the major version is 2.
  void __xCheckStructureVersion(u32 nVersion) const;
  i64 oGetMemoHeaderOffset() const { return m_oF; }
  // The first place a block may start (behind the memo header; 0 before
  // the header is read or written).
  i64 oGetFirstBlockOffset() const { return m_oF >= 0 ? m_oF + kTAILLE_ENTETE_MEMO : 0; }
  i64 oGetFreeListHead(int eClasse) const { return m_aoLibres[eClasse - CMemoBlock::MEMOBLOCK_MIN]; }
  // The memo header to and from the file (the image).
  void __xReadMemoHeader();
  void __xWriteMemoHeader();
  static void s_EncodeMemoHeader(u32 nGeneration, const i64 (&ao)[kNB_CLASSES], u8 (&aby)[kTAILLE_ENTETE_MEMO]);
  static void s_DecodeMemoHeader(const u8 (&aby)[kTAILLE_ENTETE_MEMO], u32* pnGeneration, i64 (&ao)[kNB_CLASSES]);
  // The offset past which no block may end.
  i64 oGetLimit() const { return bGetHuge() ? kLIMITE_HUGE : kLIMITE_NORMALE; }
  // The most blocks a chain of this file can hold (at least 1).
  i64 llGetMaxBlocks();

  // ---- Memos.
  // Writes a changed memo anew (nothing when it did not change). The
  // former chain stays until the caller frees it with xDelete.
  void xSet(CDataAccess* pclAccess, CMemoQB* pclMemo, signed char bUnused = 0);
  // Frees the chain that starts at o onto the lists of its classes.
  void xDelete(CDataAccess* pclAccess, i64 o);

  // ---- Free blocks (on the image, inside one of the operations above).
  void xAddFreeBlock(CMemoBlock* pclBlock);
  // The first free block of the class (a new object with one reference,
  // the caller's), or null; a damaged head empties the list.
  CMemoBlock* xpclGetFreeBlock(CMemoBlock::eMEMOBLOCKTYPE eClasse);
  // The places of the blocks that the memo being written (xSet) has taken
  // so far: a damaged list may give one of them, or a place across one,
  // again, and two blocks of one memo would overwrite each other.
  void NotePlace(i64 o, i64 n) { m_mapPrises[o] = n; }
  bool bPlacePrise(i64 o, i64 n) const;

  // ---- Checks of a recount.
  // Checks one memo's chain and cuts it after its last complete unit at
  // the first bad block: the memo's offset, or -1 when nothing is kept.
  i64 xoUpdateMemo(i64 o, CTable* pclTable);
  // Checks every free list and cuts each before its first bad block.
  void xUpdateFreeBlockList(CDataAccess* pclAccess);

  // Raises nCode with the file name as argument and as information of
  // kind 10 (and the record number as information of kind 12 when not -1),
  // internal reference a.b.
  [[noreturn]] void xThrowMemoError(unsigned int a, unsigned int b, unsigned int nCode, i64 llRecNum = -1) const;

 private:
  // Reads the block's header; false when it is damaged (other errors go on).
  bool __xbReadBlockHeader(CMemoBlock* pclBlock);
  void __xFlushSecurite(CDataAccess* pclAccess);

  u32 m_nGeneration = 0;
  i64 m_aoLibres[kNB_CLASSES];
  i64 m_oF = -1;
  std::map<i64, i64> m_mapPrises;  // offset -> size, inside xSet
};

}  // namespace vj
