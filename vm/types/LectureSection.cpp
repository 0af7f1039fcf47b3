/*
 * Opens, measures and closes length-prefixed sections, refusing one whose length is too small or
 * runs past the buffer. nFin is left unset when the length field itself is cut short, so use it
 * only after success.
 */
#include "vm/types/LectureSection.h"

#include "util/buffers/CVJBufferMark.h"

namespace vj {

namespace {
constexpr u32 kTAILLE_LONGUEUR = 4;
}  // namespace

bool bOuvreSection(CVJBuffer& buffer, u32 nMin, u32& nFin, u32& nLongueur) {
  // Held in 64 bits so that adding a length near 4 GB cannot wrap round and pass the size test.
  const u64 nDebut = buffer.dwGetOffset();
  nLongueur = 0;
  if (buffer.dwGetReste() < kTAILLE_LONGUEUR) {
    buffer.SeekNoResize(0, CVJBuffer::BUFFER_SEEK_FIN);
    return false;
  }
  nFin = CVJBufferMark::s_dwReadBeginMark(&buffer, &nLongueur);
  if (nLongueur < kTAILLE_LONGUEUR + nMin || nDebut + nLongueur > buffer.dwGetSize()) {
    CVJBufferMark::s_ReadEndMark(&buffer, nFin);
    return false;
  }
  return true;
}

bool bFermeSection(CVJBuffer& buffer, u32 nFin) {
  const bool bDedans = buffer.dwGetOffset() <= nFin;
  CVJBufferMark::s_ReadEndMark(&buffer, nFin);
  return bDedans;
}

u64 nResteSection(const CVJBuffer& buffer, u32 nFin) {
  return buffer.dwGetOffset() < nFin ? nFin - buffer.dwGetOffset() : 0;
}

}  // namespace vj
