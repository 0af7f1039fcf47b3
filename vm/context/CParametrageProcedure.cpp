/*
 * Copies, resets and stores the execution settings of a procedure. The common form is written at
 * the current version, while reading accepts older ones and converts their mode bits; the BRW
 * methods wrap it in an outer marked section. The compiled form has its own reader, driven by the
 * code version.
 */
#include "vm/context/CParametrageProcedure.h"

#include <algorithm>
#include <iterator>

#include "util/buffers/CVJBufferMark.h"

namespace vj {

namespace {
constexpr u32 kDEFAUT[CParametrageProcedure::kNB_REGLAGE] = {100, 100, 1, 0, 720000};
}  // namespace

CParametrageProcedure::CParametrageProcedure(const CParametrageProcedure* pclSource) {
  if (pclSource == nullptr) return;
  m_dwFlags = pclSource->m_dwFlags;
  std::copy(std::begin(pclSource->m_tabReglage), std::end(pclSource->m_tabReglage), m_tabReglage);
}

void CParametrageProcedure::RAZ() {
  m_dwFlags = 0;
  std::copy(std::begin(kDEFAUT), std::end(kDEFAUT), m_tabReglage);
}

bool CParametrageProcedure::bCopie(const CParametrageProcedure* pclSource) {
  if (pclSource == nullptr) {
    RAZ();
    return true;
  }
  // The comparison has to come before the copy, which would erase any difference.
  bool bDiffere = m_dwFlags != pclSource->m_dwFlags;
  for (u32 i = 0; i < kNB_REGLAGE; ++i) bDiffere = bDiffere || m_tabReglage[i] != pclSource->m_tabReglage[i];
  m_dwFlags = pclSource->m_dwFlags;
  std::copy(std::begin(pclSource->m_tabReglage), std::end(pclSource->m_tabReglage), m_tabReglage);
  return bDiffere;
}

void CParametrageProcedure::_SerialiseCommun(CVJBuffer& cl) const {
  cl << kVERSION_COMMUNE << m_dwFlags;
  for (u32 i = 0; i < 4; ++i) cl << m_tabReglage[i];
  // Word 6 sits in its own marked section, matching what _DeserialiseCommun expects from version 4
  // on.
  const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << m_tabReglage[4];
  CVJBufferMark::s_WriteEndMark(&cl, n);
}

u32 CParametrageProcedure::_DeserialiseCommun(CVJBuffer& cl) {
  // 1.
  u32 n = 0;
  cl >> n >> m_dwFlags;
  for (u32 i = 0; i < 4; ++i) cl >> m_tabReglage[i];
  // 2.
  if (n == 1) {
    // Bit 0x40 is replaced by 0x10000. Flags of 0x41 become 0x10001, and the next test then adds
    // 0x20000, giving 0x30001, because bit 0 is set without 0x20.
    if ((m_dwFlags & 0x40) != 0) {
      m_dwFlags &= ~(0x40u | 0x10000u);
      m_dwFlags += 0x10000;
    }
    if ((m_dwFlags & 0x5) != 0 && (m_dwFlags & 0x20) == 0) m_dwFlags |= 0x20000;
  }
  // 3.
  if (n < 3) m_dwFlags &= ~0x40000u;
  // 4.
  if (n >= 4) {
    // Version 4 has the section but no word 6 is read from it. There, as in earlier versions, word
    // 6 keeps the value it had before the call.
    unsigned int nLongueur = 0;
    const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&cl, &nLongueur);
    if (n >= 5) cl >> m_tabReglage[4];
    CVJBufferMark::s_ReadEndMark(&cl, nFin);
  }
  return n;
}

void CParametrageProcedure::SerialiseBRW(CVJBuffer& cl) const {
  const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&cl);
  _SerialiseCommun(cl);
  CVJBufferMark::s_WriteEndMark(&cl, n);
}

void CParametrageProcedure::DeserialiseBRW(CVJBuffer& cl) {
  unsigned int nLongueur = 0;
  const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&cl, &nLongueur);
  _DeserialiseCommun(cl);
  CVJBufferMark::s_ReadEndMark(&cl, nFin);
}

void CParametrageProcedure::DeserialiseExecution(CVJBufferMark& clBuffer, u32 nVersionBloc) {
  if (nVersionBloc > 17) {
    unsigned int nLongueur = 0;
    const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&clBuffer, &nLongueur);
    clBuffer >> m_dwFlags >> m_tabReglage[0] >> m_tabReglage[1] >> m_tabReglage[2] >> m_tabReglage[3];
    m_tabReglage[4] = m_tabReglage[0];
    CVJBufferMark::s_ReadEndMark(&clBuffer, nFin);
    return;
  }
  clBuffer >> m_dwFlags >> m_tabReglage[0] >> m_tabReglage[1] >> m_tabReglage[2] >> m_tabReglage[3];
  // Only version 16 stores word 6; version 17, like 15, takes it from word 2.
  if (nVersionBloc == 16) {
    clBuffer >> m_tabReglage[4];
  } else {
    m_tabReglage[4] = m_tabReglage[0];
  }
}

}  // namespace vj
