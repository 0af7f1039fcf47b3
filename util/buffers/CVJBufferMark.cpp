/*
 * Writes and checks versioned headers and length-prefixed sections in a serialisation buffer, and
 * stores the ANSI/Unicode descriptor as one such section. The working state is the buffer's own
 * cursor and content; a section is known to its caller only by an offset. The value a begin call
 * returns must therefore be handed to the matching end call: the start offset when writing, the
 * end offset when reading. Nested sections work because each caller keeps its own offset.
 */
#include "util/buffers/CVJBufferMark.h"

namespace vj {

void CVJBufferMark::WriteEntetePrincipale(unsigned int nVersion, unsigned int nCompatVersion) {
  SeekNoResize(0, BUFFER_SEEK_DEBUT);
  DefineFirstCodedByte(kTAILLE_ENTETE);
  s_WriteEntete(this, nVersion, nCompatVersion);
}

int CVJBufferMark::nReadEntetePrincipale(unsigned int nReaderVersion, unsigned int nMinVersion,
                                         unsigned int* pnVersion, unsigned int* pnCompatVersion) {
  SeekNoResize(0, BUFFER_SEEK_DEBUT);
  // Set before the fields are read, so that the 12 header bytes already count as plain at the
  // first dwGet.
  DefineFirstCodedByte(kTAILLE_ENTETE);
  return s_nReadEntete(this, nReaderVersion, nMinVersion, pnVersion, pnCompatVersion);
}

void CVJBufferMark::s_WriteEntete(CVJBuffer* pcl, unsigned int nVersion, unsigned int nCompatVersion) {
  *pcl << static_cast<u32>(kTAILLE_ENTETE) << static_cast<u32>(nVersion) << static_cast<u32>(nCompatVersion);
}

int CVJBufferMark::s_nReadEntete(CVJBuffer* pcl, unsigned int nReaderVersion, unsigned int nMinVersion,
                                 unsigned int* pnVersion, unsigned int* pnCompatVersion) {
  u32 nTaille = 0;
  if (pcl->dwGet(&nTaille, sizeof(nTaille)) < sizeof(nTaille)) return kENTETE_COURT;
  if (nTaille < kTAILLE_ENTETE) return kENTETE_MALFORME;
  u32 nVersion = 0;
  if (pcl->dwGet(&nVersion, sizeof(nVersion)) < sizeof(nVersion)) return kENTETE_COURT;
  // Handed over before the test, so a caller refused for too old a version still learns which one
  // it met.
  if (pnVersion != nullptr) *pnVersion = nVersion;
  if (nVersion < nMinVersion) return kENTETE_TROP_ANCIEN;
  u32 nCompat = 0;
  if (pcl->dwGet(&nCompat, sizeof(nCompat)) < sizeof(nCompat)) return kENTETE_COURT;
  if (pnCompatVersion != nullptr) *pnCompatVersion = nCompat;
  // Version 7 with compatibility 4 is accepted by reader 5; with compatibility 6 it is refused.
  if (nCompat > nReaderVersion) return kENTETE_TROP_RECENT;
  if (nTaille == kTAILLE_ENTETE) return kENTETE_OK;
  // Extra header bytes of a later writer: skipped, never past the end.
  pcl->SeekNoResize(static_cast<long>(nTaille - kTAILLE_ENTETE), BUFFER_SEEK_COURANT);
  // An extended header must be followed by data. Size 20 skips 8 bytes; if 8 or fewer are left,
  // the cursor stops at the end and the header is malformed. A plain 12-byte header may end the
  // buffer.
  return pcl->dwGetReste() == 0 ? kENTETE_MALFORME : kENTETE_OK;
}

unsigned int CVJBufferMark::s_dwWriteBeginMark(CVJBuffer* pcl) {
  return static_cast<unsigned int>(pcl->dwReserveNombreElement());
}

unsigned int CVJBufferMark::s_WriteEndMark(CVJBuffer* pcl, unsigned int nStart) {
  // The cursor must stand at the end of the content. A section opened at 20 with 12 bytes of
  // content ends at 36, so L = 16.
  const u32 nLongueur = static_cast<u32>(pcl->dwGetOffset() - nStart);
  pcl->SetNombreElement(nStart, nLongueur);
  return nLongueur;
}

unsigned int CVJBufferMark::s_dwReadBeginMark(CVJBuffer* pcl, unsigned int* pnLength) {
  const u64 nChamp = pcl->dwGetOffset();
  u32 nLongueur = 0;
  if (pcl->dwGet(&nLongueur, sizeof(nLongueur)) < sizeof(nLongueur)) nLongueur = 0;
  if (pnLength != nullptr) *pnLength = nLongueur;
  // Added in 64 bits so that a damaged length is capped instead of wrapping to an offset before
  // the section.
  const u64 nFin = nChamp + nLongueur;
  return nFin > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned int>(nFin);
}

unsigned int CVJBufferMark::s_dwReadBeginMarkFromDummy(CVJBuffer* pcl) {
  unsigned int nLongueur = 0;
  const unsigned int nFin = s_dwReadBeginMark(pcl, &nLongueur);
  // 0 can't be mistaken for a real end, since a closed section ends at least L bytes from offset
  // 0.
  return nLongueur == 0 ? 0 : nFin;
}

void CVJBufferMark::s_ReadEndMark(CVJBuffer* pcl, unsigned int nEnd) {
  pcl->SeekNoResize(static_cast<long>(nEnd), BUFFER_SEEK_DEBUT);
}

// ---------------------------------------------------------------------------

constinit const CCompatAnsiUnicode CCompatAnsiUnicode::Version16{COMPAT_VERSION16, 16};
// constinit has the descriptors ready before any dynamic initialisation, so static objects
// elsewhere can use them.
constinit const CCompatAnsiUnicode CCompatAnsiUnicode::Compat16{COMPAT_COMPAT16, 16};
constinit const CCompatAnsiUnicode CCompatAnsiUnicode::Unicode{COMPAT_UNICODE, 0};
constinit const CCompatAnsiUnicode CCompatAnsiUnicode::Invalide{COMPAT_INVALIDE, 0};

const CCompatAnsiUnicode& CCompatAnsiUnicode::s_clGetCompatAnsiUnicode(ECompatAnsiUnicode e) {
  switch (e) {
    case COMPAT_VERSION16:
      return Version16;
    case COMPAT_COMPAT16:
      return Compat16;
    case COMPAT_UNICODE:
      return Unicode;
    default:
      return Invalide;
  }
}

void CCompatAnsiUnicode::Serialise(CVJBufferMark& cl) const {
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
  try {
    cl << kVERSION_FORMAT << m_nType << m_nVersion;
  } catch (...) {
    // Without this the field would keep 0, the value of a section never closed, and a reader
    // couldn't step over what was written.
    CVJBufferMark::s_WriteEndMark(&cl, nDebut);
    throw;
  }
  CVJBufferMark::s_WriteEndMark(&cl, nDebut);
}

void CCompatAnsiUnicode::Deserialise(CVJBufferMark& cl) {
  const unsigned int nFin = CVJBufferMark::s_dwReadBeginMark(&cl, nullptr);
  // Read into locals first, so an exception from the reads leaves the descriptor unchanged.
  u32 nFormat = 0;
  u32 nType = 0;
  u32 nVersion = 0;
  cl >> nFormat >> nType >> nVersion;
  m_nType = nType;
  m_nVersion = nVersion;
  // Goes by the stored length, not by the fields read: with L = 20, the 4 bytes after the known 16
  // are skipped.
  CVJBufferMark::s_ReadEndMark(&cl, nFin);
}

}  // namespace vj
