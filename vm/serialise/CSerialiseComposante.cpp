/*
 * Appends a component object's bytes to a marked buffer or copies the unread rest of it out,
 * behind two identical version headers that have to be written and read before those bytes.
 */
#include "vm/serialise/CSerialiseComposante.h"

#include "util/buffers/CSimpleBuffer.h"

namespace vj {

void CSerialiseComposante::vSerialiseComposante(const CSimpleBuffer* pclBuffer) {
  if (pclBuffer == nullptr || pclBuffer->nGetSize() == 0) return;
  Set(pclBuffer->pGetData(), static_cast<unsigned long>(pclBuffer->nGetSize()));
}

void CSerialiseComposante::vDeserialiseComposante(CSimpleBuffer* pclBuffer) {
  if (pclBuffer == nullptr) return;
  const u64 nDebut = dwGetOffset();
  const u64 nFin = dwGetSize();
  // Nothing is left to read, so the caller's buffer is emptied; the test also keeps the unsigned
  // nFin - nDebut below from wrapping.
  if (nDebut >= nFin) {
    pclBuffer->SetSize(0);
    return;
  }
  pclBuffer->CopyBuffer(pGetBuffer() + nDebut, static_cast<unsigned long>(nFin - nDebut));
}

void CSerialiseComposante::EcritEntetes() {
  s_WriteEntete(this, kVERSION_ENTETE, kVERSION_ENTETE);
  s_WriteEntete(this, kVERSION_ENTETE, kVERSION_ENTETE);
}

bool CSerialiseComposante::bLitEntetes(const unsigned char* pby, unsigned long nTaille) {
  SetAll(pby, nTaille);
  Seek(0, BUFFER_SEEK_DEBUT);
  for (int i = 0; i < 2; ++i) {
    unsigned int nVersion = 0, nCompat = 0;
    if (s_nReadEntete(this, kVERSION_ENTETE, kVERSION_ENTETE, &nVersion, &nCompat) != kENTETE_OK) return false;
  }
  return true;
}

}  // namespace vj
