// The memo values: CMemoE and CMemo (a memo's content, its serialised
// forms and its transfer in parts), IMemoContenu (the face through which
// the client/server layer moves a content in parts), and CMemoQB (a memo of
// a local memo file: it cuts its value into coded segments laid into
// chains of blocks, and reads them back). The kinds are CMemoQBText and
// CMemoQBBinary.
//
// A chain is a sequence of segments; a segment is one run of the value's
// bytes coded alone with the memo file's pack method and cipher (its first
// h bytes, the kind's header, stay plain), laid into blocks in order; one
// block never holds bytes of two segments. Each block is written once, when
// its successor is known: the writer holds the last block produced (the
// pending block) until then.
//
// Local form of the common part (bSerialize): u8 kind (12 or 13), u32
// content length, the content. Client/server form (bSerializeCS): u8 kind,
// u32 options, then unless options has 0x100 the u32 length and the
// content. The kinds put a tag byte in front and their headers after.
//
// Reading distrusts the file: a chain longer than the file can hold, a
// block linked to itself, a free block inside a chain, or a segment whose
// class is unknown raise 71404. One thread at a time per memo file (the
// memos of one file share its coding buffer); the counts are atomic.
#pragma once

#include <vector>

#include "db/files/CMemoBlock.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJUnknown.h"
#include "util/strings/CXYString.h"

namespace vj {

class CContext;
class CFileMmo;
class CHashTableBounce;
class CSimpleBuffer;
class IFoncSupported;

class CMemoE : public CVJUnknown {
 public:
  // The user type of a memo (CMemoQBBinary's info header).
  enum eUSERMEMOTYPE : int { USERMEMO_IMG = 0, USERMEMO_WAV = 1, USERMEMO_OLE = 2, USERMEMO_BIN = 3 };
  // The memo kinds: the item's storage type.
  static constexpr u32 kMEMO_TEXTE = 12;
  static constexpr u32 kMEMO_BINAIRE = 13;
  // The description alone: the content travels in parts.
  static constexpr u32 kOPT_SANS_CONTENU = 0x100;
  // The largest content the string allocator gives.
  static constexpr u64 kTAILLE_MAX_CONTENU = 2147483391ull;
};

// The face of a memo whose content moves in parts; its id lives in
// registry kind 3 of the engine manager.
class IMemoContenu {
 public:
  static constexpr unsigned char kREGISTRE = 3;
  virtual ~IMemoContenu();
  // A part received from the other side: the content becomes total bytes,
  // len bytes copied at offset. A part outside the total is refused (71404
  // is not a file's here: the error is 72326 with the part's bounds).
  virtual void vAddBlock(u32 nTotal, u32 nOffset, u32 nLongueur, const u8* pby) = 0;
  // A part asked by the other side: min(len, size - offset) bytes from
  // offset; an offset past the size gives none.
  virtual void vxGetBlock(u32 nOffset, u32 nLongueur, CSimpleBuffer* pclOut) = 0;
  // The id of this memo (asked of the manager once).
  unsigned int dwGetIdFromObject();
  static IMemoContenu* xpclGetObjectFromIdIMemoContenu(unsigned int nId);

 protected:
  unsigned int m_nId = 0;
};

class CMemo : public CMemoE, public IMemoContenu {
 public:
  explicit CMemo(u32 nKind) : m_nKind(nKind) {}
  ~CMemo() override;

  u32 dwGetKind() const { return m_nKind; }
  CFileMmo* pclGetFile() const { return m_pclFile; }
  void SetFile(CFileMmo* pcl) { m_pclFile = pcl; }
  i64 oGetOffset() const { return m_oOffset; }
  void SetOffset(i64 o) { m_oOffset = o; }
  bool bIsModified() const { return m_bModifie; }
  void SetModified(bool b) { m_bModifie = b; }

  // ---- Content.
  virtual u32 dwSizeOf() const = 0;
  virtual void SetData(const u8* p, u32 n) = 0;
  const u8* xpbyGetBuf() const;
  u32 xdwGetSize() const;
  // Copies min(*pn, size) bytes; *pn becomes that count.
  void GetData(u8* pDst, u32* pn) const;
  // Appends n content bytes from offset o (the caller keeps o + n within
  // the size).
  void xGetSlice(CVJBuffer* pclBuffer, u32 o, u32 n) const;
  void vAddBlock(u32 nTotal, u32 nOffset, u32 nLongueur, const u8* pby) override;
  void vxGetBlock(u32 nOffset, u32 nLongueur, CSimpleBuffer* pclOut) override;
  virtual u32 vxdwGetSizeInHeader() const = 0;

  // ---- Descriptions: six tab-separated fields.
  CXYString<wchar_t> xcsInfoShort() const;
  virtual CXYString<wchar_t> xcsInfoLong() const;

  // ---- Serialised forms of the common part (the kinds wrap them).
  bool bSerializeCommon(CVJBuffer* pclBuffer) const;
  bool bDeserializeCommon(CVJBuffer* pclBuffer, u32 nOptions);
  bool bSerializeCSCommon(CVJBuffer* pclBuffer, u32 nOptions) const;
  bool bDeserializeCSCommon(CVJBuffer* pclBuffer);
  void xCopyMembers(CMemo* pclTarget, bool bAvecContenu, bool bAvecPlace) const;
  // The copy of an engine context for another thread: the pair (source,
  // this) goes into the copy table unless the source is there already;
  // kind, file, offset and modified flag are taken, the content shared.
  void vxCopyContext(CContext* pclContexte, const CMemo* pclSource, CHashTableBounce* pclCopies);

  // ---- The local file.
  virtual void SetRecNum(i64 n) = 0;
  virtual void SetItemMemoIndice(u16 n) = 0;
  virtual i64 llGetRecNum() const = 0;
  virtual u16 wGetItemMemoIndice() const = 0;
  virtual void xRead(i64 o) = 0;
  virtual void xWrite() = 0;
  virtual void xReadHeader() = 0;
  virtual void xWriteHeader() = 0;
  virtual i64 oGetInfoOffset() const { return -1; }

 protected:
  // The content becomes n bytes (copied from p when given), followed by
  // four zero bytes; 72319 when it cannot be allocated.
  u8* __xSetContent(const u8* p, u64 n);
  void __FreeContent() { m_csContenu.Vide(); }

  u32 m_nKind;
  CFileMmo* m_pclFile = nullptr;  // not owned
  i64 m_oOffset = -1;
  bool m_bModifie = false;
  CXYString<char> m_csContenu;
};

class CMemoQB : public CMemo {
 public:
  using CMemo::CMemo;
  ~CMemoQB() override;

  // The class the writer takes for n remaining bytes: the class for n, one
  // lower from class 9 when n fits below the class's space and leaves at
  // least 107 bytes of it unused.
  static CMemoBlock::eMEMOBLOCKTYPE _eGetBestMemoBlockType(u32 n);
  // Codes the buffer (from its first coded byte on) and lays it into
  // blocks as one segment; the offset of its first block.
  i64 xoWriteBlock(CVJBuffer* pclBuffer, bool bPremierSegment, bool bDernierSegment);
  // Reads the segment at o into the buffer as coded bytes; the offset of
  // the block that follows it (-1 at the end of the chain), *peClasse its
  // class.
  i64 xoReadBlock(CVJBuffer* pclBuffer, i64 o, CMemoBlock::eMEMOBLOCKTYPE* peClasse);
  // A block for n remaining bytes, reused or appended (reference count 0).
  CMemoBlock* _xpclGetBestMemoBlock(u32 n);
  void _xWriteSubsetBlock(CMemoBlock* pclBlock);
  bool bHasPendingBlock() const { return m_pclEnAttente != nullptr; }

 protected:
  // The count of blocks visited by the read or the write in progress.
  void __DebutParcours() { m_llBlocsParcourus = 0; }
  void __ForgetPendingBlock();
  // Reads the segments after the first, appending their decoded bytes to
  // the content; 71404 (nSource.nPoint) when one follows with an unknown
  // class. False when an empty segment ended the read (the header is then
  // cleared by the caller).
  bool __xReadNextSegments(CVJBuffer* pclBuffer, i64 oSuivant, CMemoBlock::eMEMOBLOCKTYPE eClasse,
                           unsigned int nSource, unsigned int nPoint, std::vector<u8>& tabContenu);
  // Where the read of a chain reports damage: 71404 (or nErreur for the
  // first segment) at nSource and the point of each check.
  struct STSitesChaine {
    unsigned int nSource, nPointDecode, nPointKind, nPointSuite, nErreur;
    i64 llRecNum;
  };
  // Reads the chain whose first segment is at o: that segment must decode
  // and begin with a header of nEntete bytes (copied to pbyEntete) whose
  // kind byte (offset 4) is byKind; the bytes after the header and those of
  // the further segments go to tabContenu. False when an empty segment
  // ended the read.
  bool __xbReadChain(CVJBuffer* pclBuffer, i64 o, u32 nEntete, u8 byKind, const STSitesChaine& st,
                     u8* pbyEntete, std::vector<u8>& tabContenu);
  // Reads the memo at o into the content (__xbReadChain over the memo file's
  // buffer, emptied on failure): none when o lies outside the file (the
  // offset becomes -1), cut when an empty segment ended the read.
  enum eLECTURE { LECTURE_AUCUNE, LECTURE_ENTIERE, LECTURE_COUPEE };
  eLECTURE __xeReadMemo(i64 o, u32 nEntete, u8 byKind, const STSitesChaine& st, u8* pbyEntete);
  // Writes the content from byte nDebut on as further segments.
  void __xWriteNextSegments(CVJBuffer* pclBuffer, u64 nDebut);
  // Empties the memo file's coding buffer and marks it plain (its methods
  // and key stay those of the file), with its first coded byte.
  void __PrepareBuffer(CVJBuffer* pclBuffer, u32 nPremierCode) const;
  // Decodes the buffer; false when it cannot be.
  static bool s_bDecode(CVJBuffer* pclBuffer);

  CMemoBlock* m_pclEnAttente = nullptr;  // one reference
  i64 m_llBlocsParcourus = 0;
};

}  // namespace vj
