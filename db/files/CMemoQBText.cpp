/*
 * Reads, writes, copies and serialises a text memo, whose content is preceded by a fixed 19-byte
 * header. The header is kept as a struct beside the content and passes through EncodeTo and
 * DecodeFrom on disk and in the serialised forms alike. Writing builds the first block in the
 * file's shared buffer, header first, then hands the remaining content to further segments.
 */
#include "db/files/CMemoQBText.h"

#include <cstring>

#include "db/files/CFileMmo.h"

namespace vj {

namespace {

constexpr unsigned int kTXT_ERR_ENDOMMAGE = 71404;

}  // namespace

void STMemoTexteEntete::EncodeTo(u8* p) const {
  // Fields are copied one by one to fixed offsets, so the struct's padding never reaches the file.
  std::memcpy(p, &nCompteur, 4);
  p[kOFF_KIND] = byKind;
  std::memcpy(p + 5, &llRecNum, 8);
  std::memcpy(p + 13, &wIndice, 2);
  std::memcpy(p + 15, &nTaille, 4);
}

void STMemoTexteEntete::DecodeFrom(const u8* p) {
  std::memcpy(&nCompteur, p, 4);
  byKind = p[kOFF_KIND];
  std::memcpy(&llRecNum, p + 5, 8);
  std::memcpy(&wIndice, p + 13, 2);
  std::memcpy(&nTaille, p + 15, 4);
}

void CMemoQBText::SetData(const u8* p, u32 n) {
  __xSetContent(p, n);
  m_bModifie = true;
}

void CMemoQBText::xRead(i64 o) {
  // Cleared first, so that a read that finds no memo leaves no header from an earlier one.
  m_stEntete.Efface();
  u8 aby[STMemoTexteEntete::kTAILLE];
  const eLECTURE e = __xeReadMemo(o, STMemoTexteEntete::kTAILLE, kMEMO_TEXTE,
                                  {kSOURCE, 23, 21, 20, kTXT_ERR_ENDOMMAGE, -1}, aby);
  if (e == LECTURE_AUCUNE) return;
  if (e == LECTURE_ENTIERE) m_stEntete.DecodeFrom(aby);
  m_pclFile->pclGetBuffer()->SetSize(0);
}

void CMemoQBText::xWrite() {
  m_stEntete.nTaille = xdwGetSize();
  // An empty value takes no block: offset -1 records it, and the write counter is not raised.
  if (xdwGetSize() == 0) {
    m_oOffset = -1;
    m_bModifie = false;
    return;
  }
  ++m_stEntete.nCompteur;
  m_stEntete.byKind = kMEMO_TEXTE;
  CVJBuffer* pclBuffer = m_pclFile->pclGetBuffer();
  try {
    const u32 a = xdwGetSize();
    // The sum is capped because it could wrap: 0xFFFFFFF0 + 19 would give 3 and a far too small
    // block type.
    const u32 nPlace = CMemoBlock::dwGetUsefulSpace(
        CMemoBlock::eCalculateBlockType(a > 0xFFFFFFFFu - STMemoTexteEntete::kTAILLE ? 0xFFFFFFFFu
                                                                                     : a + STMemoTexteEntete::kTAILLE));
    // With 64 useful bytes, the first block takes 64 - 19 = 45 content bytes; a shorter value fits
    // whole.
    const u32 nPremier = a < nPlace - STMemoTexteEntete::kTAILLE ? a : nPlace - STMemoTexteEntete::kTAILLE;
    __PrepareBuffer(pclBuffer, STMemoTexteEntete::kTAILLE);
    u8 aby[STMemoTexteEntete::kTAILLE];
    m_stEntete.EncodeTo(aby);
    pclBuffer->Set(aby, STMemoTexteEntete::kTAILLE);
    pclBuffer->Set(xpbyGetBuf(), nPremier);
    // The last argument tells whether the first block already holds the whole content.
    m_oOffset = xoWriteBlock(pclBuffer, true, a == nPremier);
    __xWriteNextSegments(pclBuffer, nPremier);
    pclBuffer->SetSize(0);
  } catch (...) {
    // The pending block is forgotten and the shared buffer emptied before rethrowing; m_bModifie
    // is not cleared.
    __ForgetPendingBlock();
    pclBuffer->SetSize(0);
    throw;
  }
  m_bModifie = false;
}

void CMemoQBText::xReadHeader() {
  CMemoBlock cl(CMemoBlock::MEMOBLOCK_INCONNU);
  cl.SetOffset(m_oOffset);
  u8 aby[STMemoTexteEntete::kTAILLE];
  cl.xReadFirstData(m_pclFile, aby, STMemoTexteEntete::kTAILLE);
  m_stEntete.DecodeFrom(aby);
}

// Rewrites only the 19 header bytes at m_oOffset, without raising the counter.
void CMemoQBText::xWriteHeader() {
  CMemoBlock cl(CMemoBlock::MEMOBLOCK_INCONNU);
  cl.SetOffset(m_oOffset);
  u8 aby[STMemoTexteEntete::kTAILLE];
  m_stEntete.EncodeTo(aby);
  cl.xWriteFirstData(m_pclFile, aby, STMemoTexteEntete::kTAILLE);
}

CMemoQBText* CMemoQBText::xpclGetCopy(bool bAvecContenu) const {
  auto* pcl = new CMemoQBText();
  pcl->m_stEntete = m_stEntete;
  xCopyMembers(pcl, bAvecContenu, true);
  return pcl;
}

CMemoQBText* CMemoQBText::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies) const {
  auto* pcl = new CMemoQBText();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies);
    pcl->m_stEntete = m_stEntete;
  } catch (...) {
    // Any exception deletes the partial copy and becomes null.
    delete pcl;
    return nullptr;
  }
  return pcl;
}

bool CMemoQBText::bSerialize(CVJBuffer* pclBuffer, u32 /*nOptions*/) const {
  *pclBuffer << kTAG_LOCAL;
  bSerializeCommon(pclBuffer);
  u8 aby[STMemoTexteEntete::kTAILLE];
  m_stEntete.EncodeTo(aby);
  pclBuffer->Set(aby, STMemoTexteEntete::kTAILLE);
  return true;
}

bool CMemoQBText::bDeserialize(CVJBuffer* pclBuffer, u32 nOptions) {
  if (!bDeserializeCommon(pclBuffer, nOptions)) return false;
  u8 aby[STMemoTexteEntete::kTAILLE];
  // On false the common part has already been read into this object, but the header is unchanged.
  if (!pclBuffer->Get(aby, STMemoTexteEntete::kTAILLE)) return false;
  m_stEntete.DecodeFrom(aby);
  return true;
}

bool CMemoQBText::bSerializeCS(CVJBuffer* pclBuffer, IFoncSupported* /*piPeer*/, u32 nOptions) const {
  *pclBuffer << kTAG_CS;
  bSerializeCSCommon(pclBuffer, nOptions);
  u8 aby[STMemoTexteEntete::kTAILLE];
  m_stEntete.EncodeTo(aby);
  pclBuffer->Set(aby, STMemoTexteEntete::kTAILLE);
  return true;
}

bool CMemoQBText::bDeserializeCS(CVJBuffer* pclBuffer, IFoncSupported* /*piPeer*/, u32 /*nOptions*/) {
  if (!bDeserializeCSCommon(pclBuffer)) return false;
  u8 aby[STMemoTexteEntete::kTAILLE];
  if (!pclBuffer->Get(aby, STMemoTexteEntete::kTAILLE)) return false;
  m_stEntete.DecodeFrom(aby);
  return true;
}

}  // namespace vj
