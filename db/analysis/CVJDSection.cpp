#include "db/analysis/CVJDSection.h"

#include "db/analysis/VJDFormat.h"

namespace vj {

CVJDSection::CVJDSection(CVJBufferMutex* pBuffer) : m_pBuffer(pBuffer), m_nLimitePrecedente(pBuffer->dwGetLimite()) {
  const u64 nDebut = pBuffer->dwGetOffset();
  const u64 nReste = pBuffer->dwGetReste();
  const u32 nLongueur = pBuffer->xLitVJD<u32>();
  if (nLongueur < 4 || nLongueur > nReste) {
    pBuffer->SeekNoResize(static_cast<long>(nDebut + nReste), CVJBuffer::BUFFER_SEEK_DEBUT);
    pBuffer->xThrowVJD(CVJBufferMutex::VJDERR_LECTURE, vjd::kMSG_LECTURE);
  }
  m_nFin = nDebut + nLongueur;
  pBuffer->SetLimite(m_nFin);
}

}  // namespace vj
