// CMemoBlock: one block of a memo file (.mmo), being read or written. A
// block of class c (7 to 20) occupies 2^c bytes at any offset of the file:
// a 21-byte header, then 2^c - 21 bytes of useful space.
//
// The block header (little-endian):
//   offset 0   1  class c of this block (7 to 20)
//   offset 1   1  flags: 0x80 block of the first segment of the chain,
//                 0x40 of the last segment, 0x20 first block of a segment,
//                 0x10 last block of a segment, 0x04 in use; 0 when free
//   offset 2   4  stored length: bytes of the useful space in use
//   offset 6   4  data length: bytes of the useful space that belong to the
//                 value (equal to the stored length in every block written)
//   offset 10  1  class of the next block of the chain, 0 when not known
//   offset 11  8  offset of the next block, -1 at the end of the chain (a
//                 free block: the next free block of its class)
//   offset 19  2  checksum of bytes 0 to 18: s = the wrapping sum of the u32
//                 words at 0, 4, 8 and 12 and of the bytes 16, 17 and 18;
//                 stored (s + (s >> 16)) mod 65536
// A free block has flags, both lengths and the next class 0.
//
// Damage: a header that fails its checksum, or whose class lies outside 7
// to 20 when it is read without a known class, raises 71404 with the memo
// file's name (and the record number as information of kind 12 when one
// is known). Reference counted; one thread at a time (the memo file's
// users serialise every read and write of one file).
#pragma once

#include <vector>

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CFileMmo;

class CMemoBlock : public CVJUnknown {
 public:
  // The class number; 0: not known yet.
  enum eMEMOBLOCKTYPE : int { MEMOBLOCK_INCONNU = 0, MEMOBLOCK_MIN = 7, MEMOBLOCK_MAX = 20 };

  static constexpr u32 kTAILLE_ENTETE = 21;
  static constexpr u32 kOFF_CLASSE = 0;
  static constexpr u32 kOFF_FLAGS = 1;
  static constexpr u32 kOFF_STOCKE = 2;
  static constexpr u32 kOFF_DONNEES = 6;
  static constexpr u32 kOFF_CLASSE_SUIVANTE = 10;
  static constexpr u32 kOFF_SUIVANT = 11;
  static constexpr u32 kOFF_CHECKSUM = 19;
  static constexpr u8 kFLAG_PREMIER_SEGMENT = 0x80;
  static constexpr u8 kFLAG_DERNIER_SEGMENT = 0x40;
  static constexpr u8 kFLAG_DEBUT_SEGMENT = 0x20;
  static constexpr u8 kFLAG_FIN_SEGMENT = 0x10;
  static constexpr u8 kFLAG_UTILISE = 0x04;
  static constexpr unsigned int kSOURCE = 17;  // internal references 17.<point>

  explicit CMemoBlock(eMEMOBLOCKTYPE eClasse);
  ~CMemoBlock() override = default;

  // ---- Classes.
  // The class for n data bytes: the smallest c >= 7 with 2^c >= n + 21; 20
  // from 1,048,555 bytes (and beyond, the value then continuing).
  static eMEMOBLOCKTYPE eCalculateBlockType(u32 n);
  static u32 dwGetSizeOnDisk(int c) { return 1u << c; }
  static u32 dwGetUsefulSpace(int c) { return (1u << c) - kTAILLE_ENTETE; }
  static bool s_bClasseValide(int c) { return c >= MEMOBLOCK_MIN && c <= MEMOBLOCK_MAX; }
  static u16 s_wChecksum(const u8* pbyEntete);

  // ---- The header in memory and its 21 bytes.
  void EncodeTo(u8 (&aby)[kTAILLE_ENTETE]) const;
  void DecodeFrom(const u8 (&aby)[kTAILLE_ENTETE]);

  eMEMOBLOCKTYPE eGetType() const { return m_eClasse; }
  u8 byGetFlags() const { return m_byFlags; }
  void SetFlags(u8 n) { m_byFlags = n; }
  void AddFlags(u8 n) { m_byFlags = static_cast<u8>(m_byFlags | n); }
  u32 dwGetStoredLength() const { return m_nStocke; }
  u32 dwGetDataLength() const { return m_nDonnees; }
  eMEMOBLOCKTYPE eGetNextType() const { return m_eClasseSuivante; }
  i64 oGetNext() const { return m_oSuivant; }
  void SetNext(eMEMOBLOCKTYPE eClasse, i64 o) {
    m_eClasseSuivante = eClasse;
    m_oSuivant = o;
  }
  i64 oGetOffset() const { return m_oOffset; }
  void SetOffset(i64 o) { m_oOffset = o; }
  bool bIsNew() const { return m_bNouveau; }
  void SetNew(bool b) { m_bNouveau = b; }
  // A free block's header: flags, lengths and the next class 0.
  void SetAsFree();

  // ---- Data.
  void SetData(const u8* p, u32 n);
  // Appends the data-length bytes of the block to v.
  void GetData(std::vector<u8>& v) const;
  const std::vector<u8>& tabGetData() const { return m_tabDonnees; }

  // ---- Reads and writes at the block's offset (the stream's errors pass
  // on).
  // Header and data; a new block is written at its full size 2^c.
  void xWrite(CFileMmo* pclFile);
  // The 21 header bytes alone, checksum computed.
  void xWriteHeader(CFileMmo* pclFile);
  // With a known class: 2^c bytes in one read (a block cut by the end of
  // the file is damaged); with class 0: the header, then its data.
  void xRead(CFileMmo* pclFile, eMEMOBLOCKTYPE eClasse, i64 llRecNum);
  // The 21 header bytes, checked.
  void xReadHeader(CFileMmo* pclFile, i64 llRecNum = -1);
  // n bytes at the block's offset + 21, bypassing header and data.
  void xReadFirstData(CFileMmo* pclFile, void* p, u32 n);
  void xWriteFirstData(CFileMmo* pclFile, const void* p, u32 n);

 private:
  // Decodes and checks header bytes; 71404 (17.1) on a checksum mismatch,
  // (17.2) on a class outside 7..20 when bClasseTestee.
  // Of n bytes at the block's offset, those the file holds.
  u32 __nDisponible(CFileMmo* pclFile, u32 n) const;
  void __xCheckHeader(CFileMmo* pclFile, const u8 (&aby)[kTAILLE_ENTETE], bool bClasseTestee, i64 llRecNum);

  eMEMOBLOCKTYPE m_eClasse;
  u8 m_byFlags = 0;
  u32 m_nStocke = 0;
  u32 m_nDonnees = 0;
  eMEMOBLOCKTYPE m_eClasseSuivante = MEMOBLOCK_INCONNU;
  i64 m_oSuivant = -1;
  i64 m_oOffset = -1;
  bool m_bNouveau = false;
  std::vector<u8> m_tabDonnees;
};

// Takes a reference on a block for a scope (null allowed).
class CMemoBlockRef {
 public:
  explicit CMemoBlockRef(CMemoBlock* p = nullptr) : m_p(p) {
    if (m_p != nullptr) m_p->dwAddRef();
  }
  ~CMemoBlockRef() {
    if (m_p != nullptr) m_p->dwRelease();
  }
  CMemoBlockRef(const CMemoBlockRef&) = delete;
  CMemoBlockRef& operator=(const CMemoBlockRef&) = delete;
  CMemoBlock* operator->() const { return m_p; }
  CMemoBlock* pcl() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  CMemoBlock* m_p;
};

}  // namespace vj
