/*
 * Holds a memo's content in memory, exchanges it with other buffers and stores it in a memo file
 * as a chain of blocks. CMemo keeps the bytes in m_csContenu, and content set here from a pointer
 * or a stream goes through __xSetContent. CMemoQB cuts that content into segments, each coded by
 * itself and spread over one or more blocks. A block records where the next one lies, so the
 * writer holds it back in m_pclEnAttente until that place is known. The reader follows the same
 * links, decodes segment by segment and joins the results, with __DebutParcours called before each
 * walk.
 */
#include "db/files/CMemo.h"

#include <cstring>

#include "db/files/CFileMmo.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

constexpr unsigned int kMEM_ERR_ENDOMMAGE = 71404;
constexpr unsigned int kMEM_ERR_LIMITE = 70601;
constexpr unsigned int kMEM_ERR_MEMOIRE = 72319;
constexpr unsigned int kMEM_SOURCE = 41;  // internal references 41.<point>

}  // namespace

// ---- IMemoContenu -------------------------------------------------------------------------

IMemoContenu::~IMemoContenu() {
  // An id was handed out only if m_nId is not 0. Removing it here keeps a later lookup from
  // returning a destroyed object.
  if (m_nId != 0 && gpclQBManager != nullptr) gpclQBManager->RemoveId(m_nId);
}

// The id is requested on first use and then kept. With no manager it stays 0, and the next call
// tries again.
unsigned int IMemoContenu::dwGetIdFromObject() {
  if (m_nId == 0 && gpclQBManager != nullptr) m_nId = gpclQBManager->dwGetIdFromObject(this, kREGISTRE);
  return m_nId;
}

IMemoContenu* IMemoContenu::xpclGetObjectFromIdIMemoContenu(unsigned int nId) {
  if (gpclQBManager == nullptr) return nullptr;
  return static_cast<IMemoContenu*>(gpclQBManager->xpGetObjectFromId(nId, kREGISTRE));
}

// ---- CMemo --------------------------------------------------------------------------------

CMemo::~CMemo() = default;

// Replaces the whole content and returns its writable start, or null when n is 0. A null p with n
// above 0 leaves the n bytes unset, so the caller must fill them, as vAddBlock does. The new
// string is built aside and moved in last: an error leaves the old content in place, and p may
// point into that old content.
u8* CMemo::__xSetContent(const u8* p, u64 n) {
  if (n == 0) {
    m_csContenu.Vide();
    return nullptr;
  }
  if (n > kTAILLE_MAX_CONTENU) xThrowError(kQB_MEMORY_EXCEPTION, kMEM_ERR_MEMOIRE);
  CXYString<char> cs;
  if (cs.__nAlloueBloc(static_cast<int>(n + 4), 0) != 0) xThrowError(kQB_MEMORY_EXCEPTION, kMEM_ERR_MEMOIRE);
  char* psz = cs.pszGetBuffer();
  if (p != nullptr) std::memcpy(psz, p, n);
  // Four zero bytes follow the content, enough to end text of 1, 2 or 4 byte characters. The
  // length set next leaves them out.
  std::memset(psz + n, 0, 4);
  cs.__FixeLongueur(static_cast<int>(n));
  m_csContenu = std::move(cs);
  return reinterpret_cast<u8*>(m_csContenu.pszGetBuffer());
}

const u8* CMemo::xpbyGetBuf() const { return reinterpret_cast<const u8*>(m_csContenu.pszGet()); }
u32 CMemo::xdwGetSize() const { return m_csContenu.dwGetTailleOctets(); }

// On entry *pn is the room at pDst, on return the number of bytes copied. With room for 100 and a
// content of 30, 30 are copied and *pn becomes 30.
void CMemo::GetData(u8* pDst, u32* pn) const {
  const u32 n = *pn < xdwGetSize() ? *pn : xdwGetSize();
  if (n != 0) std::memcpy(pDst, xpbyGetBuf(), n);
  *pn = n;
}

// The caller must keep o + n within the content; unlike vxGetBlock, this does not shorten the
// request.
void CMemo::xGetSlice(CVJBuffer* pclBuffer, u32 o, u32 n) const {
  if (n != 0) pclBuffer->Set(xpbyGetBuf() + o, n);
}

// Puts one part of a content that arrives in pieces, sizing the content to nTotal first. The range
// test subtracts instead of adding, as nOffset + nLongueur could wrap in 32 bits: with a total of
// 10 and an offset of 8, a length of 3 is refused because 3 > 2.
void CMemo::vAddBlock(u32 nTotal, u32 nOffset, u32 nLongueur, const u8* pby) {
  if (nTotal == 0) {
    m_csContenu.Vide();
    return;
  }
  // The offsets come from the other side: a part outside the total would
  // write outside the content.
  if (nOffset > nTotal || nLongueur > nTotal - nOffset || (nLongueur != 0 && pby == nullptr))
    xThrowError(L"##MemoPartOutsideTotal##", kMEM_ERR_ENDOMMAGE, L"");
  if (xdwGetSize() != nTotal) {
    // csAvant holds the old bytes while __xSetContent replaces them. Going from 4 to 10 bytes
    // keeps the first 4 and zeroes the other 6, so parts not yet received read as zeros.
    CXYString<char> csAvant = m_csContenu;
    const u32 nGarde = csAvant.dwGetTailleOctets() < nTotal ? csAvant.dwGetTailleOctets() : nTotal;
    u8* p = __xSetContent(nullptr, nTotal);
    if (nGarde != 0) std::memcpy(p, csAvant.pszGet(), nGarde);
    if (nGarde < nTotal) std::memset(p + nGarde, 0, nTotal - nGarde);
  } else if (m_csContenu.nGetCompteur() > 1) {
    // The size is right but the string's count shows another holder. The memo takes its own copy
    // before the part is written, or that holder would see its bytes change.
    CXYString<char> csAvant = m_csContenu;
    __xSetContent(reinterpret_cast<const u8*>(csAvant.pszGet()), nTotal);
  }
  if (nLongueur != 0) std::memcpy(m_csContenu.pszGetBuffer() + nOffset, pby, nLongueur);
}

// Shortens the request to what exists: in a content of 10, offset 8 and length 5 give 2 bytes, and
// offset 12 gives none.
void CMemo::vxGetBlock(u32 nOffset, u32 nLongueur, CSimpleBuffer* pclOut) {
  const u32 nTaille = xdwGetSize();
  const u32 nReste = nOffset < nTaille ? nTaille - nOffset : 0;
  const u32 n = nLongueur < nReste ? nLongueur : nReste;
  pclOut->CopyBuffer(n != 0 ? xpbyGetBuf() + nOffset : nullptr, n);
}

CXYString<wchar_t> CMemo::xcsInfoShort() const {
  CXYString<wchar_t> cs;
  const u32 n = xdwGetSize();
  if (n == 0) return cs;
  cs.nPrintf(L"%ls\t\t%u\t\t\t", m_nKind == kMEMO_BINAIRE ? L"BIN" : L"TXT", n);
  return cs;
}

// Same layout as xcsInfoShort, but the size comes from vxdwGetSizeInHeader instead of the content
// held in memory.
CXYString<wchar_t> CMemo::xcsInfoLong() const {
  CXYString<wchar_t> cs;
  const u32 n = vxdwGetSizeInHeader();
  if (n != 0) cs.nPrintf(L"%ls\t\t%u\t\t\t", m_nKind == kMEMO_BINAIRE ? L"BIN" : L"TXT", n);
  return cs;
}

// Layout: one kind byte, a 4-byte size, then the bytes. bDeserializeCommon must read in the same
// order.
bool CMemo::bSerializeCommon(CVJBuffer* pclBuffer) const {
  *pclBuffer << static_cast<u8>(m_nKind) << xdwGetSize();
  if (xdwGetSize() != 0) pclBuffer->Set(xpbyGetBuf(), xdwGetSize());
  return true;
}

bool CMemo::bDeserializeCommon(CVJBuffer* pclBuffer, u32 nOptions) {
  u8 byKind = 0;
  if (!pclBuffer->Get(&byKind, 1)) return false;
  // The kind byte is read to step past it and m_nKind is left as it is. With this option the read
  // position stays just after that byte.
  if ((nOptions & kOPT_SANS_CONTENU) != 0) return true;
  u32 n = 0;
  // The announced size is checked against what remains before any byte is taken. A false return
  // leaves the memo's content unchanged.
  if (!pclBuffer->Get(&n, 4) || n > pclBuffer->dwGetReste()) return false;
  __xSetContent(n != 0 ? pclBuffer->xpbyLit(n) : nullptr, n);
  return true;
}

// Here the options travel in the stream after the kind, so the reader learns from them whether a
// size and content follow. bSerializeCommon writes no options, and its reader must be told by its
// caller.
bool CMemo::bSerializeCSCommon(CVJBuffer* pclBuffer, u32 nOptions) const {
  *pclBuffer << static_cast<u8>(m_nKind) << nOptions;
  if ((nOptions & kOPT_SANS_CONTENU) != 0) return true;
  *pclBuffer << xdwGetSize();
  if (xdwGetSize() != 0) pclBuffer->Set(xpbyGetBuf(), xdwGetSize());
  return true;
}

bool CMemo::bDeserializeCSCommon(CVJBuffer* pclBuffer) {
  u8 byKind = 0;
  u32 nOptions = 0;
  if (!pclBuffer->Get(&byKind, 1) || !pclBuffer->Get(&nOptions, 4)) return false;
  if ((nOptions & kOPT_SANS_CONTENU) != 0) return true;
  u32 n = 0;
  if (!pclBuffer->Get(&n, 4) || n > pclBuffer->dwGetReste()) return false;
  __xSetContent(n != 0 ? pclBuffer->xpbyLit(n) : nullptr, n);
  return true;
}

// m_bModifie is not carried over. Without bAvecPlace the target keeps its own file and offset.
void CMemo::xCopyMembers(CMemo* pclTarget, bool bAvecContenu, bool bAvecPlace) const {
  pclTarget->m_nKind = m_nKind;
  if (bAvecContenu) pclTarget->m_csContenu = m_csContenu;
  if (bAvecPlace) {
    pclTarget->m_pclFile = m_pclFile;
    pclTarget->m_oOffset = m_oOffset;
  }
}

void CMemo::vxCopyContext(CContext* /*pclContexte*/, const CMemo* pclSource, CHashTableBounce* pclCopies) {
  // The first copy made of a source stays the registered one; a later copy does not replace it.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr))
    pclCopies->xAddElement(const_cast<CMemo*>(pclSource), this);
  m_nKind = pclSource->m_nKind;
  m_pclFile = pclSource->m_pclFile;
  m_oOffset = pclSource->m_oOffset;
  m_bModifie = pclSource->m_bModifie;
  m_csContenu = pclSource->m_csContenu;
}

// ---- CMemoQB: the writer ------------------------------------------------------------------

CMemoQB::~CMemoQB() { __ForgetPendingBlock(); }

// Drops the held block without writing it, so a chain whose last block was not flagged as such
// loses that block here.
void CMemoQB::__ForgetPendingBlock() {
  if (m_pclEnAttente != nullptr) m_pclEnAttente->dwRelease();
  m_pclEnAttente = nullptr;
}

CMemoBlock::eMEMOBLOCKTYPE CMemoQB::_eGetBestMemoBlockType(u32 n) {
  const CMemoBlock::eMEMOBLOCKTYPE c = CMemoBlock::eCalculateBlockType(n);
  const u32 nPlace = CMemoBlock::dwGetUsefulSpace(c);
  // From class 9 up, when the unused room would hold at least a smallest block, the class below is
  // taken and the rest goes to a further block. If class c held 1000 and the smallest 100, 850
  // bytes would leave 150 unused and give c - 1.
  if (c >= 9 && n < nPlace && nPlace - n >= CMemoBlock::dwGetUsefulSpace(CMemoBlock::MEMOBLOCK_MIN))
    return static_cast<CMemoBlock::eMEMOBLOCKTYPE>(c - 1);
  return c;
}

// Returns a block with one reference owned by the caller, either from the free list or new at the
// end of the file.
CMemoBlock* CMemoQB::_xpclGetBestMemoBlock(u32 n) {
  const CMemoBlock::eMEMOBLOCKTYPE c = _eGetBestMemoBlockType(n);
  CMemoBlock* pcl = m_pclFile->xpclGetFreeBlock(c);
  // A damaged list may give a place that this memo has taken already, or
  // one across it: that place is left (unreachable, as a dropped list's).
  if (pcl != nullptr && m_pclFile->bPlacePrise(pcl->oGetOffset(), CMemoBlock::dwGetSizeOnDisk(c))) {
    pcl->dwRelease();
    pcl = nullptr;
  }
  if (pcl != nullptr) {
    m_pclFile->NotePlace(pcl->oGetOffset(), CMemoBlock::dwGetSizeOnDisk(c));
    return pcl;
  }
  i64 o = m_pclFile->xoGetSize();
  // A held block placed at the end is not in the file yet, so the file size does not count it.
  // With a size of 1000 and a held block of 64 bytes at 1000, the next place is 1064; without this
  // the two would overlap.
  if (m_pclEnAttente != nullptr && m_pclEnAttente->oGetOffset() == o)
    o += CMemoBlock::dwGetSizeOnDisk(m_pclEnAttente->eGetType());
  if (o + static_cast<i64>(CMemoBlock::dwGetSizeOnDisk(c)) > m_pclFile->oGetLimit())
    m_pclFile->xThrowMemoError(kMEM_SOURCE, 1, kMEM_ERR_LIMITE);
  m_pclFile->NotePlace(o, CMemoBlock::dwGetSizeOnDisk(c));
  pcl = new CMemoBlock(c);
  pcl->dwAddRef();
  pcl->SetNew(true);
  pcl->SetOffset(o);
  return pcl;
}

// Links the held block to this one and writes it, then writes or holds this one. Blocks thus reach
// the file one step late, and the link also crosses from one segment to the next.
void CMemoQB::_xWriteSubsetBlock(CMemoBlock* pclBlock) {
  if (m_pclEnAttente != nullptr) {
    m_pclEnAttente->SetNext(pclBlock->eGetType(), pclBlock->oGetOffset());
    try {
      m_pclEnAttente->xWrite(m_pclFile);
    } catch (...) {
      __ForgetPendingBlock();
      throw;
    }
    __ForgetPendingBlock();
  }
  const u8 byFin = CMemoBlock::kFLAG_DERNIER_SEGMENT | CMemoBlock::kFLAG_FIN_SEGMENT;
  // Both flags are needed: each block of the last segment carries the first, but just its final
  // block carries the second as well.
  if ((pclBlock->byGetFlags() & byFin) == byFin) {
    pclBlock->SetNext(CMemoBlock::MEMOBLOCK_INCONNU, -1);
    pclBlock->xWrite(m_pclFile);
    return;
  }
  // The caller's reference ends with its scope, so the held block needs its own.
  pclBlock->dwAddRef();
  m_pclEnAttente = pclBlock;
}

// Writes one segment and returns the offset of its first block. If a 200-byte block is chosen for
// 250 coded bytes, it takes 200 and the next pass places the other 50. An empty buffer still gets
// one block, flagged as both start and end of its segment.
i64 CMemoQB::xoWriteBlock(CVJBuffer* pclBuffer, bool bPremierSegment, bool bDernierSegment) {
  if (!pclBuffer->bIsCoded()) pclBuffer->__CodeBuffer();
  const std::vector<u8> tab(pclBuffer->pGetBuffer(), pclBuffer->pGetBuffer() + pclBuffer->dwGetSize());
  u64 r = tab.size();
  u64 w = 0;
  i64 oResultat = -1;
  for (;;) {
    CMemoBlock* pcl = _xpclGetBestMemoBlock(static_cast<u32>(r));
    CMemoBlockRef clRef(pcl);
    pcl->dwRelease();  // the scope's reference is the one kept
    u8 byFlags = CMemoBlock::kFLAG_UTILISE;
    if (bPremierSegment) byFlags |= CMemoBlock::kFLAG_PREMIER_SEGMENT;
    if (bDernierSegment) byFlags |= CMemoBlock::kFLAG_DERNIER_SEGMENT;
    if (w == 0) {
      byFlags |= CMemoBlock::kFLAG_DEBUT_SEGMENT;
      oResultat = pcl->oGetOffset();
    }
    const u64 nPlace = CMemoBlock::dwGetUsefulSpace(pcl->eGetType());
    const u64 d = r < nPlace ? r : nPlace;
    pcl->SetData(tab.data() + w, static_cast<u32>(d));
    if (d == r) byFlags |= CMemoBlock::kFLAG_FIN_SEGMENT;
    pcl->SetFlags(byFlags);
    _xWriteSubsetBlock(pcl);
    w += d;
    if (d == r) return oResultat;
    r -= d;
  }
}

// The first nPremierCode bytes stay uncoded: the header for a first segment, none for the
// following ones.
void CMemoQB::__PrepareBuffer(CVJBuffer* pclBuffer, u32 nPremierCode) const {
  pclBuffer->SetSize(0);
  pclBuffer->ChangePackMethod(pclBuffer->eGetPackMethod(), false);
  pclBuffer->ChangeCryptMethod(pclBuffer->eGetCryptMethod(), false);
  pclBuffer->DefineFirstCodedByte(nPremierCode);
  pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
}

// ---- CMemoQB: the reader ------------------------------------------------------------------

bool CMemoQB::s_bDecode(CVJBuffer* pclBuffer) {
  try {
    return pclBuffer->__UncodeBuffer();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    return false;
  }
}

// Gathers the coded bytes of one segment, starting at o. *peClasse gives the class of the first
// block and receives that of the next segment's first block; the result is that block's offset, or
// -1 at the end. The block count is not reset here, so the limit covers the whole chain.
i64 CMemoQB::xoReadBlock(CVJBuffer* pclBuffer, i64 o, CMemoBlock::eMEMOBLOCKTYPE* peClasse) {
  std::vector<u8> tab;
  const i64 llMax = m_pclFile->llGetMaxBlocks();
  CMemoBlock::eMEMOBLOCKTYPE eClasse = *peClasse;
  i64 oSuivant = -1;
  for (;;) {
    // A chain never holds more blocks than the file: a longer one loops.
    if (++m_llBlocsParcourus > llMax || o < 0)
      m_pclFile->xThrowMemoError(kMEM_SOURCE, 3, kMEM_ERR_ENDOMMAGE, llGetRecNum());
    CMemoBlock cl(CMemoBlock::MEMOBLOCK_INCONNU);
    cl.SetOffset(o);
    cl.xRead(m_pclFile, eClasse, llGetRecNum());
    // A free block inside a chain: the memo was freed or its chain is
    // damaged; either way its bytes are not the memo's.
    if (cl.byGetFlags() == 0) m_pclFile->xThrowMemoError(kMEM_SOURCE, 4, kMEM_ERR_ENDOMMAGE, llGetRecNum());
    if (cl.oGetNext() == o) m_pclFile->xThrowMemoError(kMEM_SOURCE, 2, kMEM_ERR_ENDOMMAGE, llGetRecNum());
    cl.GetData(tab);
    eClasse = cl.eGetNextType();
    oSuivant = cl.oGetNext();
    if ((cl.byGetFlags() & CMemoBlock::kFLAG_FIN_SEGMENT) != 0 || oSuivant == -1) break;
    o = oSuivant;
  }
  *peClasse = eClasse;
  if (tab.empty()) {
    pclBuffer->SetSize(0);
  } else {
    pclBuffer->SetSize(tab.size());
    std::memcpy(pclBuffer->pGetBuffer(), tab.data(), tab.size());
    pclBuffer->SetCodedSize(tab.size());
  }
  pclBuffer->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return oSuivant;
}

// Returns false when a segment comes back empty: the content gathered so far is kept and the
// caller reports a cut read.
bool CMemoQB::__xReadNextSegments(CVJBuffer* pclBuffer, i64 oSuivant, CMemoBlock::eMEMOBLOCKTYPE eClasse,
                                  unsigned int nSource, unsigned int nPoint, std::vector<u8>& tabContenu) {
  while (oSuivant != -1) {
    if (eClasse == CMemoBlock::MEMOBLOCK_INCONNU) m_pclFile->xThrowMemoError(nSource, nPoint, kMEM_ERR_ENDOMMAGE);
    __PrepareBuffer(pclBuffer, 0);
    oSuivant = xoReadBlock(pclBuffer, oSuivant, &eClasse);
    if (pclBuffer->dwGetSize() == 0) return false;
    if (!s_bDecode(pclBuffer)) m_pclFile->xThrowMemoError(nSource, nPoint, kMEM_ERR_ENDOMMAGE);
    tabContenu.insert(tabContenu.end(), pclBuffer->pGetBuffer(), pclBuffer->pGetBuffer() + pclBuffer->dwGetSize());
  }
  return true;
}

// nEntete must be at least 5, since the kind is byte 4 of the header and the length test guards
// that access. pbyEntete needs room for nEntete bytes.
bool CMemoQB::__xbReadChain(CVJBuffer* pclBuffer, i64 o, u32 nEntete, u8 byKind, const STSitesChaine& st,
                            u8* pbyEntete, std::vector<u8>& tabContenu) {
  __PrepareBuffer(pclBuffer, nEntete);
  // The class of the first block is not known from its offset alone; later ones are given by the
  // link before them.
  CMemoBlock::eMEMOBLOCKTYPE eClasse = CMemoBlock::MEMOBLOCK_INCONNU;
  const i64 oSuivant = xoReadBlock(pclBuffer, o, &eClasse);
  // A segment that cannot be decoded has no content to give: its plain
  // header alone would pass damaged bytes off as the memo.
  if (!s_bDecode(pclBuffer)) m_pclFile->xThrowMemoError(st.nSource, st.nPointDecode, st.nErreur, st.llRecNum);
  const u64 n = pclBuffer->dwGetSize();
  const u8* p = pclBuffer->pGetBuffer();
  if (n < nEntete || p[4] != byKind) m_pclFile->xThrowMemoError(st.nSource, st.nPointKind, st.nErreur, st.llRecNum);
  std::memcpy(pbyEntete, p, nEntete);
  tabContenu.assign(p + nEntete, p + n);
  return __xReadNextSegments(pclBuffer, oSuivant, eClasse, st.nSource, st.nPointSuite, tabContenu);
}

CMemoQB::eLECTURE CMemoQB::__xeReadMemo(i64 o, u32 nEntete, u8 byKind, const STSitesChaine& st, u8* pbyEntete) {
  m_oOffset = o;
  __FreeContent();
  // An offset outside the file means no memo: the content is already freed, and the offset becomes
  // -1.
  if (o < 0 || o >= m_pclFile->xoGetSize()) {
    m_oOffset = -1;
    return LECTURE_AUCUNE;
  }
  CVJBuffer* pclBuffer = m_pclFile->pclGetBuffer();
  __DebutParcours();
  bool bEntier = false;
  try {
    std::vector<u8> tab;
    bEntier = __xbReadChain(pclBuffer, o, nEntete, byKind, st, pbyEntete, tab);
    __xSetContent(tab.data(), tab.size());
  } catch (...) {
    // The buffer belongs to the file and serves other reads, so no partial data is left in it.
    pclBuffer->SetSize(0);
    throw;
  }
  m_bModifie = false;
  return bEntier ? LECTURE_ENTIERE : LECTURE_COUPEE;
}

// Writes the content from nDebut on, after the first segment has taken the bytes before it. When
// nothing remains, no segment is written, so the first one must already have been flagged as last.
void CMemoQB::__xWriteNextSegments(CVJBuffer* pclBuffer, u64 nDebut) {
  const u64 nTaille = xdwGetSize();
  u64 nFait = nDebut;
  while (nFait < nTaille) {
    const u64 nReste = nTaille - nFait;
    // Each segment takes as many plain bytes as one block of the class computed for the remainder
    // can hold. The cap keeps the 64-bit remainder from being truncated in the cast.
    const u64 nPlace = CMemoBlock::dwGetUsefulSpace(CMemoBlock::eCalculateBlockType(
        static_cast<u32>(nReste > 0xFFFFFFFFull ? 0xFFFFFFFFull : nReste)));
    const u64 n = nReste < nPlace ? nReste : nPlace;
    __PrepareBuffer(pclBuffer, 0);
    pclBuffer->Set(xpbyGetBuf() + nFait, static_cast<unsigned long>(n));
    nFait += n;
    // The segment that reaches the end is flagged last, which makes xoWriteBlock write its final
    // block at once instead of holding it.
    xoWriteBlock(pclBuffer, false, nFait == nTaille);
    pclBuffer->SetSize(0);
  }
}

}  // namespace vj
