// CNode: one node of a key's B-tree in the index file, a block of the
// engine's block cache.
//
// On disk (little-endian), at the node's offset:
//   0   2  checksum of bytes 2 to 28
//   2   2  header size: 29
//   4   4  write counter, incremented by every write
//   8   1  type: 1 root with children, 2 inner, 4 leaf, 7 root and only leaf
//   9   4  key count
//   13  8  left: previous node of the level, -1 none (a free node: the next
//          free node)
//   21  8  right: next node of the level, -1 none
//   29     max keys entries, enciphered with the file's cipher
// An entry: the key (key length bytes), the offset (4 bytes unsigned, or 8
// signed in a huge file; all ones is -1: the record number in a leaf, the
// child in an inner node), the 8-byte info in a full-text index only.
// Entries with equal keys are ordered by the bytes of their offset. A node
// without keys is written as its header alone.
//
// Checksum: the wrapping 32-bit sum of the little-endian words at 2, 6, ...
// that fit before the header's end, plus the remaining bytes one by one;
// (sum + sum / 65536) mod 65536. Header sizes below 3 give 0.
//
// A node has no lock of its own: the tree and the cache serialise its use.
#pragma once

#include <cstring>
#include <vector>

#include "db/files/CVJBlock.h"

namespace vj {

class CDataAccess;
class CFileNdx;
class CVJBuffer;

// The tree's comparison of a stored entry with a search key over n bytes:
// negative, zero or positive. nOption, pContexte and nLongueurCle are the
// comparison's own (a collated one: descending, its locale, and where the
// key ends and the record number begins).
struct STComparaisonArbre {
  int (*pfCompare)(const STComparaisonArbre* pTree, const u8* pEntry, const u8* pKey, u32 n);
  int nOption;
  const void* pContexte = nullptr;
  u32 nLongueurCle = 0;
};

class CNode final : public CVJBlock {
 public:
  enum eNODETYPE : u8 { NODE_RACINE = 1, NODE_INTERNE = 2, NODE_FEUILLE = 4, NODE_RACINE_FEUILLE = 7 };
  static constexpr u16 kTAILLE_ENTETE = 29;
  static constexpr u32 kTAILLE_INFO = 8;
  static constexpr u32 kPOIDS_FIXE = 144;
  static constexpr unsigned int kSOURCE = 20;  // internal references 20.<point>

 private:
  // s_bOctetsEgaux for sizeof(T) <= n <= 2 sizeof(T).
  template <typename T>
  [[gnu::always_inline]] static bool __bMotsEgaux(const u8* a, const u8* b, u32 n) {
    T x0;
    T y0;
    T x1;
    T y1;
    std::memcpy(&x0, a, sizeof(T));
    std::memcpy(&y0, b, sizeof(T));
    std::memcpy(&x1, a + n - sizeof(T), sizeof(T));
    std::memcpy(&y1, b + n - sizeof(T), sizeof(T));
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
  }

 public:

  // The order of the bytes, as memcmp gives it (the sign alone counts): the
  // plain comparison of a tree, which the node's searches run inline.
  static int nCompareBytes(const STComparaisonArbre* /*pTree*/, const u8* a, const u8* b, u32 n) {
    return __nCompareBytes(a, b, n);
  }
  // Whether the n bytes at a and at b are the same: a full key of 4 to 16
  // bytes (a whole number's and its record's, which a browse step checks at
  // every step) by the two words that cover them, the first and the last,
  // in line; others by the library.
  [[gnu::always_inline]] static bool s_bOctetsEgaux(const u8* a, const u8* b, u32 n) {
    if (n >= 8 && n <= 16) return __bMotsEgaux<u64>(a, b, n);
    if (n >= 4 && n < 8) return __bMotsEgaux<u32>(a, b, n);
    return std::memcmp(a, b, n) == 0;
  }
  static int __nCompareBytes(const u8* a, const u8* b, u32 n) {
    // Eight bytes at a time, read as big-endian numbers.
    for (; n >= 8; n -= 8, a += 8, b += 8) {
      u64 x;
      u64 y;
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b, 8);
      if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    }
    if (n >= 4) {
      u32 x;
      u32 y;
      std::memcpy(&x, a, 4);
      std::memcpy(&y, b, 4);
      if (x != y) return __builtin_bswap32(x) < __builtin_bswap32(y) ? -1 : 1;
      n -= 4;
      a += 4;
      b += 4;
    }
    for (; n != 0; --n, ++a, ++b)
      if (*a != *b) return *a < *b ? -1 : 1;
    return 0;
  }

  CNode() = default;
  ~CNode() override;

  // With bToRead, the node is about to be read: its entries' memory is kept
  // as it is until the read, which zeroes it when the node has no keys (a
  // node read has the bytes of a new one).
  void xInit(CFileNdx* pclFile, CVJBuffer* pclBuffer, u32 nMaxKeys, u32 nKeyLength, eNODETYPE eType,
             bool bWithInfo, bool bToRead = false);

  // ---- Block.
  void xRead(i64 oOffset) override;
  void xWrite() override;
  // The node's stored bytes (nGetSizeOnDisk(), the header then every
  // entry, as xWrite stores them in an index neither enciphered nor
  // packed) put together at p, the node then counted as written, for a
  // caller that writes several nodes at once; false, nothing done, for a
  // node without keys or in an index whose buffer codes its nodes.
  bool bPutImage(u8* p);
  u32 dwSizeOf() const override { return nSizeOf(m_nMaxCles, nGetEntrySize()); }
  // The memory weight of a node of nMaxKeys entries of nEntrySize bytes.
  static u32 nSizeOf(u32 nMaxKeys, u32 nEntrySize) { return (nMaxKeys + 2) * nEntrySize + kPOIDS_FIXE; }
  bool xbObsolete() override;
  // Whether xbObsolete would answer false without reading the file: the
  // node found current at the index's present modification count, or kept
  // through one-user mode since.
  bool bCourantSansLecture() const;
  CVJBlock* xpclGetSame() const override;

  // ---- Search.
  bool bSearchExact(const STComparaisonArbre* pTree, i64* poOffset, int* pnIndex, const u8* pKey, i64 oOffset);
  bool bSearch(const STComparaisonArbre* pTree, i64* poOffset, int* pnIndex, const u8* pKey, u32 nLength,
               bool bFirst, u32 nFlags);
  bool bSearch(const STComparaisonArbre* pTree, i64* poOffset, const u8* pKey, u32 nLength, bool bFirst);
  bool bIsLargest(const STComparaisonArbre* pTree, const u8* pKey);

  // ---- Distinct-key walks.
  i64 oParseNextDistinct(const STComparaisonArbre* pTree, const u8* pKey, u32 nLength, int* pnIndex, u32* pnCount);
  i64 oParsePreviousDistinct(const STComparaisonArbre* pTree, const u8* pKey, u32 nLength, int* pnIndex,
                             u32* pnCount);

  // ---- Edits.
  void xInsert(const STComparaisonArbre* pTree, CDataAccess* pclAccess, int* pnIndex, const u8* pKey, i64 oOffset,
               double dInfo);
  void xInsert(const STComparaisonArbre* pTree, CDataAccess* pclAccess, int* pnIndex, const u8* pKey, i64 oOffset);
  void xInsert(const STComparaisonArbre* pTree, CDataAccess* pclAccess, const u8* pKey, i64 oOffset);
  // At the place a search for the entry (not in the node) gave.
  void xInsertAt(int nIndex, const u8* pKey, i64 oOffset, double dInfo);
  void xDelete(const STComparaisonArbre* pTree, int* pnIndex, const u8* pKey, i64 oOffset);
  void xDelete(const STComparaisonArbre* pTree, const u8* pKey, i64 oOffset);
  void xUpdate(const STComparaisonArbre* pTree, CDataAccess* pclAccess, const u8* pOldKey, const u8* pNewKey,
               i64 oOffset);
  // REQUIRES: the key is not below the last entry; the node has room.
  void InsertLast(const STComparaisonArbre* pTree, const u8* pKey, i64 oOffset, double dInfo);
  void InsertLast(const STComparaisonArbre* pTree, const u8* pKey, i64 oOffset);
  // This node keeps the first (count + 1) / 2 entries; the others go to
  // pclRight, placed after it. The old right neighbour's left link is the
  // tree's to mend.
  void Split(CNode* pclRight);
  // REQUIRES: the entries of both fit max keys + 2.
  void Merge(CNode* pclRight);
  void __SetBuffer(const u8* pEntries, u32 nCount);

  // ---- Fields.
  i64 __oGetKeyOffset(int nIndex) const;
  // The same in line for an offset of 4 or 8 bytes (a browse step checks its
  // entry's at every step), else by __oGetKeyOffset.
  [[gnu::always_inline]] i64 oGetKeyOffsetEnLigne(int nIndex) const {
    if (m_nTailleOffset != 4 && m_nTailleOffset != 8) return __oGetKeyOffset(nIndex);
    return s_oLitOffset48(pGetEntry(nIndex) + m_nLongueurCle, m_nTailleOffset == 8);
  }
  void __SetKeyOffset(int nIndex, i64 o);
  double __oGetKeyInfo(int nIndex) const;
  void __SetKeyInfo(int nIndex, double d);
  const u8* pGetEntry(int nIndex) const { return m_tabEntrees.data() + static_cast<size_t>(nIndex) * nGetEntrySize(); }
  // An entry's offset of 4 or 8 bytes read where it lies, at pGetEntry + the
  // key's length: little-endian, a 4-byte one of all ones -1 (the greatest
  // key), as __oGetKeyOffset reads it.
  static i64 s_oLitOffset48(const u8* p, bool bHuit) {
    u64 v = u64{p[0]} | u64{p[1]} << 8 | u64{p[2]} << 16 | u64{p[3]} << 24;
    if (bHuit) return static_cast<i64>(v | u64{p[4]} << 32 | u64{p[5]} << 40 | u64{p[6]} << 48 | u64{p[7]} << 56);
    return v == 0xFFFFFFFFu ? -1 : static_cast<i64>(v);
  }
  void SetType(eNODETYPE e) {
    m_eType = e;
    SetModified(true);
  }
  void SetFreeNode(i64 oNext);
  void SetOffsetLeft(i64 o) {
    m_oGauche = o;
    SetModified(true);
  }
  void SetOffsetRight(i64 o) {
    m_oDroite = o;
    SetModified(true);
  }
  bool bCheckFree() const { return m_nCles == 0; }
  bool bIsLeaf() const { return (m_eType & NODE_FEUILLE) != 0; }
  u8 eGetType() const { return m_eType; }
  u32 nGetKeyCount() const { return m_nCles; }
  u32 nGetMaxKeys() const { return m_nMaxCles; }
  u32 nGetKeyLength() const { return m_nLongueurCle; }
  u32 nGetWriteCounter() const { return m_nCompteurEcriture; }
  // The index file of the node (null before xInit): its count of reads of
  // a table of roots another process saved (CFileNdx::nGetRootsEpoch)
  // tells a position set on the node before the count moved, which lies in
  // trees the file no longer holds.
  CFileNdx* pclGetIndexFile() const { return m_pclNdx; }
  i64 oGetLeft() const { return m_oGauche; }
  i64 oGetRight() const { return m_oDroite; }
  u32 nGetEntrySize() const { return m_nLongueurCle + m_nTailleOffset + m_nTailleInfo; }
  // An entry's record number (or offset) and info widths in bytes.
  u32 nGetOffsetSize() const { return m_nTailleOffset; }
  u32 nGetInfoSize() const { return m_nTailleInfo; }
  u32 dwGetValidationStamp() const { return m_nTamponValidation; }
  void SetValidationStamp(u32 n) { m_nTamponValidation = n; }

  // ---- Sizes.
  static u32 nGetSizeOnDisk(bool bHuge, u32 nMaxKeys, u32 nKeyLength, u32 nInfoSize, u32 nHeaderSize);
  u32 nGetSizeOnDisk() const;
  static u32 __nGetSizeOfOffset(bool bHuge) { return bHuge ? 8 : 4; }
  static u16 __dwCalculateChecksum(const u8* pHeader, u16 nHeaderSize);

  // ---- Free chains. Writes *pnCount empty nodes from *poOffset, nNodeSize
  // apart, linked by their left links, stopping before a node that would
  // end past the file's lock base; *pnCount becomes the number written and
  // *poOffset -1 when none was.
  static void xSetEmptyNodes(CFileNdx* pclFile, CVJBuffer* pclBuffer, i64* poOffset, u32* pnCount, u32 nNodeSize);
  i64 xoAddEmptyNodes(u32 nCount);

 private:
  bool __bFind(const STComparaisonArbre* pTree, int* pnIndex, const u8* pKey, i64 oOffset, u32 nLength, bool bFirst,
               u32 nFlags);
  // The search itself, nCmp(i) comparing entry i with the key searched.
  template <typename F>
  bool __bFindBy(F&& nCmp, int* pnIndex, bool bEgauxSerres, bool bFirst, u32 nFlags) const;
  void __EcritOffset(u8* p, i64 o) const;
  i64 __LitOffset(const u8* p) const;
  u8* pEntree(u32 n) { return m_tabEntrees.data() + static_cast<size_t>(n) * nGetEntrySize(); }
  void __InsereA(u32 nIndex, const u8* pKey, i64 oOffset, double dInfo);
  // The entries nDebut to nFin - 1 may no longer be the file's; they hold
  // the node's bytes from now on.
  void __Change(u32 nDebut, u32 nFin) {
    if (nDebut < m_nPremiereChangee) m_nPremiereChangee = nDebut;
    if (nFin > m_nFinChangee) m_nFinChangee = nFin;
    if (nFin > m_nValides) m_nValides = nFin;
  }
  // Every entry of the stored area may differ from the file's.
  void __ChangeAll() {
    m_nPremiereChangee = 0;
    m_nFinChangee = m_nValides = m_nMaxCles;
  }
  // The stored entries from m_nValides on read from the file, so that the
  // whole area is the node's (before a write of all of it).
  void __xCompleteEntries();
  // xRead's work, xRead telling a rebuild begun elsewhere by the file's end.
  // Header bytes that do not check (checksum, size, count of keys) are
  // damage thrown when bDernier, else false with the node unchanged, for
  // xRead to read again.
  bool __xbLit(i64 oOffset, bool bDernier);
  // The 29 header bytes as stored, checksum included.
  void __EcritEntete(u8* p);
  // Shared, the header then the changed entries of nEntrees (the stored
  // area's size, 0 for a node without keys) copied into the file's mapping;
  // false when a copy could not be made there (a node the file does not
  // hold yet, a page past a cut), and the caller writes the whole node by
  // the call.
  bool __bEcritChangeesProjetees(u32 nEntrees);
  // After a write: with its entries, the node's area is the file's again;
  // without them (the header alone), every entry counts as changed.
  void __Ecrit(bool bEntrees);

  CFileNdx* m_pclNdx = nullptr;
  u16 m_nTamponMode = 0;
  u16 m_nChecksum = 0;
  u16 m_nTailleEntete = kTAILLE_ENTETE;
  u32 m_nCompteurEcriture = 0;
  u8 m_eType = NODE_RACINE_FEUILLE;
  u32 m_nCles = 0;
  i64 m_oGauche = -1;
  i64 m_oDroite = -1;
  CVJBuffer* m_pclBuffer = nullptr;
  u32 m_nLongueurCle = 0;
  u32 m_nMaxCles = 0;
  u32 m_nDemiMaxCles = 0;
  std::vector<u8> m_tabEntrees;
  u32 m_nTailleEntrees = 0;
  // The first entry whose bytes may differ from the file's, kAUCUNE when
  // the whole area is the file's (a write through the file's mapping then
  // copies the entries from there to m_nFinChangee only).
  static constexpr u32 kAUCUNE = 0xFFFFFFFFu;
  u32 m_nPremiereChangee = 0;
  // The end of the entries that may differ from the file's (those between
  // it and the area's end are the file's, or were never read).
  u32 m_nFinChangee = 0;
  // The first entries whose memory holds the node's bytes: a node read
  // through the file's mapping reads its keys' entries only; the memory
  // after them is not the node's until a change or a completing read
  // sets it, and no write of the changed entries reaches it.
  u32 m_nValides = 0;
  // The entries' memory is not yet a new node's: the next read sets it.
  bool m_bEntreesARelire = false;
  u32 m_nTamponValidation = 0;
  u32 m_nTailleOffset = 4;
  u32 m_nTailleInfo = 0;
  bool m_bHuge = false;
};

}  // namespace vj
