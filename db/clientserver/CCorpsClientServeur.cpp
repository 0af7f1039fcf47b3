/*
 * Builds and reads a body made of a count of parts followed by each part's size and bytes, all
 * numbers little-endian. Writing goes through InitSerialisation, then an open and a close for each
 * part, then bTermineSerialisation. One buffer serves every part in turn, so a part must be closed
 * before the next is opened.
 */
#include "db/clientserver/CCorpsClientServeur.h"

#include <cstring>

namespace vj {

namespace {

void CorpsEcritU32(u8* p, u32 n) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(n >> (8 * i));
}

u32 CorpsLitU32(const u8* p) {
  u32 n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<u32>(p[i]) << (8 * i);
  return n;
}

}  // namespace

void CCorpsClientServeur::InitSerialisation() {
  m_clCorps.ClearAll();
  m_clPartie.ClearAll();
  m_nParties = 0;
  m_bPartieOuverte = false;
  u8 ab[4] = {0, 0, 0, 0};
  // Reserves the place of the count, which is known only at the end.
  m_clCorps.Set(ab, 4);
}

CVJBuffer* CCorpsClientServeur::pclGetBufferPourAjoutPartie() {
  // Opening again without closing discards what the open part held.
  m_clPartie.ClearAll();
  m_bPartieOuverte = true;
  return &m_clPartie;
}

bool CCorpsClientServeur::bFinBufferPourAjoutPartie() {
  if (!m_bPartieOuverte) return false;
  u8 ab[4];
  CorpsEcritU32(ab, static_cast<u32>(m_clPartie.dwGetSize()));
  m_clCorps.Set(ab, 4);
  if (m_clPartie.dwGetSize() != 0) m_clCorps.Set(m_clPartie.pGetBuffer(), static_cast<unsigned long>(m_clPartie.dwGetSize()));
  ++m_nParties;
  m_bPartieOuverte = false;
  return true;
}

bool CCorpsClientServeur::bTermineSerialisation() {
  if (m_bPartieOuverte || m_clCorps.dwGetSize() < 4) return false;
  // Overwrites the four reserved bytes in place.
  CorpsEcritU32(m_clCorps.pGetBuffer(), m_nParties);
  return true;
}

bool CCorpsClientServeur::s_bLitPartie(const u8* pby, u64 nTaille, u32 n, CVJBuffer* pclPartie) {
  if (pby == nullptr || nTaille < 4 || n >= CorpsLitU32(pby)) return false;
  u64 o = 4;
  for (u32 i = 0;; ++i) {
    // The offset never passes nTaille, so these subtractions cannot wrap. For part 1 of a 15-byte
    // body holding an empty part and one of 3 bytes, it goes 4, 8, 12, and 15 - 12 leaves exactly
    // 3.
    if (nTaille - o < 4) return false;
    const u32 nPartie = CorpsLitU32(pby + o);
    o += 4;
    if (nPartie > nTaille - o) return false;
    if (i == n) {
      pclPartie->ClearAll();
      if (nPartie != 0) pclPartie->Set(pby + o, nPartie);
      pclPartie->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
      return true;
    }
    o += nPartie;
  }
}

}  // namespace vj
