/*
 * Reads and writes the records for libraries, their elements and triggers. Each Read takes the
 * fields in the order the matching Write emits them, so the two must change together. A library
 * reads its own fields first, then lets each element continue from the same buffer position.
 * Counts and lengths are checked against the bytes left before a container is sized by them.
 */
#include "db/analysis/CVJDInfoLibrary.h"

namespace vj {

// A count of entries of at least nMin bytes each that the bytes left cannot
// hold is a short read, never an allocation of its size.
static void VJDLibrary_VerifieNombre(CVJBufferMutex* pBuffer, u64 n, u64 nMin) {
  // Dividing the bytes left avoids the overflow that n * nMin could meet. With 100 bytes left and
  // entries of 26, 3 pass and 4 fail; the failure is raised by asking the buffer for one byte more
  // than it holds.
  if (n > pBuffer->dwGetReste() / nMin) pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
}

void stVJDVJElement::Read(CVJBufferMutex* pBuffer, u16 wVersion) {
  // The version byte is consumed but not kept: the layout read here does not depend on it.
  pBuffer->xLitVJD<u8>();
  hConnexion = pBuffer->xLitVJD<u64>();
  qwIdent = pBuffer->xLitVJD<u64>();
  dwType = pBuffer->xLitVJD<u32>();
  dwVersion = pBuffer->xLitVJD<u32>();
  pBuffer->xLitChaine(&sNom, wVersion);
}

void stVJDVJElement::Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  *pBuffer << u8{1} << hConnexion << qwIdent << dwType << dwVersion;
  pBuffer->SaveString(sNom.pszGet(), eMode, 1252);
}

void stVJDLibrary::Read(CVJBufferMutex* pBuffer, u16 wVersion) {
  pBuffer->xLitVJD<u8>();
  qwIdent = pBuffer->xLitVJD<i64>();
  dwVersion = pBuffer->xLitVJD<u32>();
  pBuffer->xLitChaine(&sNom, wVersion);
  const u32 nTaille = pBuffer->xLitVJD<u32>();
  VJDLibrary_VerifieNombre(pBuffer, nTaille, 1);
  clBuffer.resize(nTaille);
  // An empty vector's data() may be null, so a zero length reads nothing.
  if (nTaille != 0) pBuffer->xLitVJD(clBuffer.data(), nTaille);
  tabElements.clear();
  const u32 n = pBuffer->xLitVJD<u32>();
  // An element takes at least 26 bytes: version, two u64, two u32, a string.
  VJDLibrary_VerifieNombre(pBuffer, n, 26);
  tabElements.reserve(n);
  for (u32 i = 0; i < n; ++i) {
    tabElements.emplace_back();
    tabElements.back().Read(pBuffer, wVersion);
  }
}

void stVJDLibrary::Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  *pBuffer << u8{1} << qwIdent << dwVersion;
  pBuffer->SaveString(sNom.pszGet(), eMode, 1252);
  *pBuffer << static_cast<u32>(clBuffer.size());
  if (!clBuffer.empty()) pBuffer->Set(clBuffer.data(), static_cast<unsigned long>(clBuffer.size()));
  *pBuffer << static_cast<u32>(tabElements.size());
  for (const stVJDVJElement& st : tabElements) st.Write(pBuffer, eMode);
}

void stVJDTrigger::Read(CVJBufferMutex* pBuffer, u16 wVersion) {
  pBuffer->xLitVJD<u8>();
  qwIdentifiant = pBuffer->xLitVJD<u64>();
  dwVersion = pBuffer->xLitVJD<u32>();
  eType = pBuffer->xLitVJD<u32>();
  pBuffer->xLitChaine(szProcedure, kTAILLE_PROCEDURE, wVersion);
  pBuffer->xLitChaine(szNom, kTAILLE_NOM, wVersion);
  tabFonctions.clear();
  const u32 n = pBuffer->xLitVJD<u32>();
  // Each number takes 4 bytes, which bounds the assign below by the content's real size.
  VJDLibrary_VerifieNombre(pBuffer, n, 4);
  tabFonctions.assign(n, 0);
  for (u32 i = 0; i < n; ++i) tabFonctions[i] = pBuffer->xLitVJD<u32>();
}

void stVJDTrigger::Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  *pBuffer << u8{1} << qwIdentifiant << dwVersion << eType;
  pBuffer->SaveString(szProcedure, eMode, 1252);
  pBuffer->SaveString(szNom, eMode, 1252);
  *pBuffer << static_cast<u32>(tabFonctions.size());
  for (u32 n : tabFonctions) *pBuffer << n;
}

}  // namespace vj
