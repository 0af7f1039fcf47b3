/*
 * Moves one memo block between memory and its 2^c bytes in the memo file. A write derives both
 * lengths from the data held, encodes the 21-byte header with its checksum, and sends header and
 * data in one call. A read first asks how many bytes the file really holds at the block's offset,
 * checks the header before any field is taken from it, then bounds the lengths before using them.
 * The offset must be set before any read or write.
 */
#include "db/files/CMemoBlock.h"

#include <cstring>

#include "db/files/CFileMmo.h"

namespace vj {

namespace {

constexpr unsigned int kMMB_ERR_ENDOMMAGE = 71404;

}  // namespace

CMemoBlock::CMemoBlock(eMEMOBLOCKTYPE eClasse) : m_eClasse(eClasse) {}

// The sum is made in 64 bits so that n near 2^32 cannot wrap to a small class. With n = 107 the
// total is 128 and class 7 fits exactly; with n = 108 it is 129 and class 8 is taken.
CMemoBlock::eMEMOBLOCKTYPE CMemoBlock::eCalculateBlockType(u32 n) {
  const u64 a = static_cast<u64>(n) + kTAILLE_ENTETE;
  if (a > 1048575) return MEMOBLOCK_MAX;
  int c = MEMOBLOCK_MIN;
  while ((1ull << c) < a) ++c;
  return static_cast<eMEMOBLOCKTYPE>(c);
}

u16 CMemoBlock::s_wChecksum(const u8* p) {
  u32 s = 0;
  for (u32 i = 0; i < 16; i += 4) {
    u32 w;
    std::memcpy(&w, p + i, 4);
    s += w;
  }
  s += p[16];
  s += p[17];
  s += p[18];
  // Folds the upper half into the lower one before the cut to 16 bits: s = 0x12345 gives 0x12346,
  // stored as 0x2346.
  return static_cast<u16>(s + (s >> 16));
}

void CMemoBlock::EncodeTo(u8 (&aby)[kTAILLE_ENTETE]) const {
  aby[kOFF_CLASSE] = static_cast<u8>(m_eClasse);
  aby[kOFF_FLAGS] = m_byFlags;
  std::memcpy(aby + kOFF_STOCKE, &m_nStocke, 4);
  std::memcpy(aby + kOFF_DONNEES, &m_nDonnees, 4);
  aby[kOFF_CLASSE_SUIVANTE] = static_cast<u8>(m_eClasseSuivante);
  std::memcpy(aby + kOFF_SUIVANT, &m_oSuivant, 8);
  // Computed last: the sum covers the encoded bytes 0 to 18, so a field changed after it would
  // make the header unreadable.
  const u16 w = s_wChecksum(aby);
  std::memcpy(aby + kOFF_CHECKSUM, &w, 2);
}

void CMemoBlock::DecodeFrom(const u8 (&aby)[kTAILLE_ENTETE]) {
  m_eClasse = static_cast<eMEMOBLOCKTYPE>(aby[kOFF_CLASSE]);
  m_byFlags = aby[kOFF_FLAGS];
  std::memcpy(&m_nStocke, aby + kOFF_STOCKE, 4);
  std::memcpy(&m_nDonnees, aby + kOFF_DONNEES, 4);
  m_eClasseSuivante = static_cast<eMEMOBLOCKTYPE>(aby[kOFF_CLASSE_SUIVANTE]);
  std::memcpy(&m_oSuivant, aby + kOFF_SUIVANT, 8);
}

// The class and the next offset stay as they are, because a free block still needs both for the
// free list of its class.
void CMemoBlock::SetAsFree() {
  m_byFlags = 0;
  m_nStocke = 0;
  m_nDonnees = 0;
  m_eClasseSuivante = MEMOBLOCK_INCONNU;
}

void CMemoBlock::SetData(const u8* p, u32 n) {
  m_tabDonnees.assign(p, p + n);
  m_nDonnees = n;
  m_nStocke = n;
}

void CMemoBlock::GetData(std::vector<u8>& v) const {
  // After xReadHeader the lengths are known but no data is loaded, so the count is bounded by the
  // bytes really held.
  const std::size_t n = m_nDonnees < m_tabDonnees.size() ? m_nDonnees : m_tabDonnees.size();
  v.insert(v.end(), m_tabDonnees.begin(), m_tabDonnees.begin() + static_cast<std::ptrdiff_t>(n));
}

void CMemoBlock::xWriteHeader(CFileMmo* pclFile) {
  u8 aby[kTAILLE_ENTETE];
  EncodeTo(aby);
  pclFile->xWrite(m_oOffset, aby, kTAILLE_ENTETE, nullptr);
}

void CMemoBlock::xWrite(CFileMmo* pclFile) {
  m_nStocke = static_cast<u32>(m_tabDonnees.size());
  m_nDonnees = m_nStocke;
  // A new block takes its whole place in the file, padded with zeros; a reused one already has it.
  // With 50 bytes in class 7, a new block writes 128 bytes and a reused one 71. The data must fit
  // the useful space of the class.
  const u32 nTotal = m_bNouveau ? dwGetSizeOnDisk(m_eClasse) : kTAILLE_ENTETE + m_nStocke;
  std::vector<u8> tab(nTotal, 0);
  u8 aby[kTAILLE_ENTETE];
  EncodeTo(aby);
  std::memcpy(tab.data(), aby, kTAILLE_ENTETE);
  if (!m_tabDonnees.empty()) std::memcpy(tab.data() + kTAILLE_ENTETE, m_tabDonnees.data(), m_tabDonnees.size());
  pclFile->xWrite(m_oOffset, tab.data(), nTotal, nullptr);
}

void CMemoBlock::__xCheckHeader(CFileMmo* pclFile, const u8 (&aby)[kTAILLE_ENTETE], bool bClasseTestee,
                                i64 llRecNum) {
  u16 wStocke;
  std::memcpy(&wStocke, aby + kOFF_CHECKSUM, 2);
  if (wStocke != s_wChecksum(aby)) pclFile->xThrowMemoError(kSOURCE, 1, kMMB_ERR_ENDOMMAGE, llRecNum);
  if (bClasseTestee && !s_bClasseValide(aby[kOFF_CLASSE]))
    pclFile->xThrowMemoError(kSOURCE, 2, kMMB_ERR_ENDOMMAGE, llRecNum);
  // Reached only by a header that passed the checks, so a damaged one leaves the members
  // unchanged.
  DecodeFrom(aby);
}

u32 CMemoBlock::__nDisponible(CFileMmo* pclFile, u32 n) const {
  const i64 nTaille = pclFile->xoGetSize();
  // No block lies before the first place behind the memo header: an offset
  // there is damage, and a write there would overwrite the file's headers.
  if (m_oOffset < pclFile->oGetFirstBlockOffset() || m_oOffset >= nTaille) return 0;
  // With a file of 1000 bytes and a block at 900, a request for 128 bytes gives 100.
  const i64 nReste = nTaille - m_oOffset;
  return nReste < n ? static_cast<u32>(nReste) : n;
}

void CMemoBlock::xReadHeader(CFileMmo* pclFile, i64 llRecNum) {
  u8 aby[kTAILLE_ENTETE];
  u32 nLu = 0;
  if (__nDisponible(pclFile, kTAILLE_ENTETE) != kTAILLE_ENTETE)
    pclFile->xThrowMemoError(kSOURCE, 1, kMMB_ERR_ENDOMMAGE, llRecNum);
  pclFile->xRead(m_oOffset, aby, kTAILLE_ENTETE, &nLu);
  // A header cut by the end of the file is as damaged as a wrong checksum.
  if (nLu != kTAILLE_ENTETE) pclFile->xThrowMemoError(kSOURCE, 1, kMMB_ERR_ENDOMMAGE, llRecNum);
  __xCheckHeader(pclFile, aby, false, llRecNum);
}

void CMemoBlock::xRead(CFileMmo* pclFile, eMEMOBLOCKTYPE eClasse, i64 llRecNum) {
  u8 aby[kTAILLE_ENTETE];
  if (s_bClasseValide(eClasse)) {
    // A block of the chain's last unit may be cut by a crash: only what the
    // file holds is read.
    const u32 nTaille = __nDisponible(pclFile, dwGetSizeOnDisk(eClasse));
    std::vector<u8> tab(nTaille);
    u32 nLu = 0;
    if (nTaille < kTAILLE_ENTETE) pclFile->xThrowMemoError(kSOURCE, 1, kMMB_ERR_ENDOMMAGE, llRecNum);
    pclFile->xRead(m_oOffset, tab.data(), nTaille, &nLu);
    if (nLu < kTAILLE_ENTETE) pclFile->xThrowMemoError(kSOURCE, 1, kMMB_ERR_ENDOMMAGE, llRecNum);
    std::memcpy(aby, tab.data(), kTAILLE_ENTETE);
    __xCheckHeader(pclFile, aby, false, llRecNum);
    // The data must lie within the block and within what was read.
    if (m_nDonnees > dwGetUsefulSpace(eClasse) || kTAILLE_ENTETE + m_nDonnees > nLu)
      pclFile->xThrowMemoError(kSOURCE, 3, kMMB_ERR_ENDOMMAGE, llRecNum);
    m_tabDonnees.assign(tab.begin() + kTAILLE_ENTETE, tab.begin() + kTAILLE_ENTETE + m_nDonnees);
    return;
  }
  u32 nLu = 0;
  if (__nDisponible(pclFile, kTAILLE_ENTETE) != kTAILLE_ENTETE)
    pclFile->xThrowMemoError(kSOURCE, 1, kMMB_ERR_ENDOMMAGE, llRecNum);
  pclFile->xRead(m_oOffset, aby, kTAILLE_ENTETE, &nLu);
  if (nLu != kTAILLE_ENTETE) pclFile->xThrowMemoError(kSOURCE, 1, kMMB_ERR_ENDOMMAGE, llRecNum);
  __xCheckHeader(pclFile, aby, true, llRecNum);
  // Must come before the sum and the resize below: it limits what a damaged length can ask for to
  // 1,048,555 bytes.
  if (m_nStocke > dwGetUsefulSpace(m_eClasse) || m_nDonnees > m_nStocke)
    pclFile->xThrowMemoError(kSOURCE, 3, kMMB_ERR_ENDOMMAGE, llRecNum);
  if (__nDisponible(pclFile, kTAILLE_ENTETE + m_nStocke) != kTAILLE_ENTETE + m_nStocke)
    pclFile->xThrowMemoError(kSOURCE, 3, kMMB_ERR_ENDOMMAGE, llRecNum);
  m_tabDonnees.resize(m_nStocke);
  // Still holds 21 from the header read; without the reset an empty block, which reads nothing,
  // would fail the comparison below.
  nLu = 0;
  if (m_nStocke != 0) pclFile->xRead(m_oOffset + kTAILLE_ENTETE, m_tabDonnees.data(), m_nStocke, &nLu);
  if (nLu != m_nStocke) pclFile->xThrowMemoError(kSOURCE, 3, kMMB_ERR_ENDOMMAGE, llRecNum);
}

void CMemoBlock::xReadFirstData(CFileMmo* pclFile, void* p, u32 n) {
  u32 nLu = 0;
  if (__nDisponible(pclFile, kTAILLE_ENTETE + n) != kTAILLE_ENTETE + n)
    pclFile->xThrowMemoError(kSOURCE, 4, kMMB_ERR_ENDOMMAGE);
  pclFile->xRead(m_oOffset + kTAILLE_ENTETE, p, n, &nLu);
  if (nLu != n) pclFile->xThrowMemoError(kSOURCE, 4, kMMB_ERR_ENDOMMAGE);
}

// The header needs no rewrite afterwards, since its checksum does not cover the data and the
// lengths do not change.
void CMemoBlock::xWriteFirstData(CFileMmo* pclFile, const void* p, u32 n) {
  pclFile->xWrite(m_oOffset + kTAILLE_ENTETE, p, n, nullptr);
}

}  // namespace vj
