/*
 * Collects input into 64-byte blocks, passes each full block through sha0::Tours and keeps a count
 * of message bits for the padding. AddData takes pieces of any size; FinalDigest closes the
 * message and returns the object to its initial state.
 */
#include "util/crypto/CSHA160.h"

#include <cstring>

#include "util/crypto/SHA0Rounds.h"

namespace vj {

CSHA160::CSHA160() { Reset(); }

void CSHA160::Reset() {
  std::memcpy(m_anEtat, sha0::gnEtatInitial, sizeof(m_anEtat));
  std::memset(m_abyBloc, 0, sizeof(m_abyBloc));
  m_nBitsBas = 0;
  m_nBitsHaut = 0;
  m_nDansBloc = 0;
  m_bDonneesAjoutees = false;
}

void CSHA160::AddData(const unsigned char* pData, unsigned int nLength) {
  m_bDonneesAjoutees = true;
  const u64 nBits = u64(nLength) << 3;
  const u32 nAvant = m_nBitsBas;
  m_nBitsBas += u32(nBits);
  // An unsigned sum smaller than one of its terms has wrapped: 0xFFFFFFF8 plus 16 bits gives 8, so
  // one is carried into the high half.
  m_nBitsHaut += u32(nBits >> 32) + (m_nBitsBas < nAvant ? 1u : 0u);
  while (nLength > 0) {
    u32 nPris = 64 - m_nDansBloc;
    if (nPris > nLength) nPris = nLength;
    std::memcpy(m_abyBloc + m_nDansBloc, pData, nPris);
    m_nDansBloc += nPris;
    pData += nPris;
    nLength -= nPris;
    if (m_nDansBloc == 64) {
      _Transform();
      m_nDansBloc = 0;
    }
  }
}

void CSHA160::FinalDigest(unsigned char* pDigest) {
  m_abyBloc[m_nDansBloc++] = 0x80;
  // The length needs bytes 56 to 63. With 55 bytes waiting the marker makes 56 and one block is
  // enough; with 56 it makes 57, so the length goes into a further block.
  if (m_nDansBloc > 56) {
    std::memset(m_abyBloc + m_nDansBloc, 0, 64 - m_nDansBloc);
    _Transform();
    m_nDansBloc = 0;
  }
  std::memset(m_abyBloc + m_nDansBloc, 0, 64 - m_nDansBloc);
  for (int i = 0; i < 4; ++i) {
    m_abyBloc[56 + i] = u8(m_nBitsHaut >> (24 - 8 * i));
    m_abyBloc[60 + i] = u8(m_nBitsBas >> (24 - 8 * i));
  }
  _Transform();
  for (int i = 0; i < 5; ++i) {
    for (int k = 0; k < 4; ++k) pDigest[4 * i + k] = u8(m_anEtat[i] >> (24 - 8 * k));
  }
  Reset();
}

void CSHA160::_Transform() {
  u32 anTravail[5];
  std::memcpy(anTravail, m_anEtat, sizeof(anTravail));
  sha0::Tours(anTravail, m_abyBloc);
  for (int i = 0; i < 5; ++i) m_anEtat[i] += anTravail[i];
}

}  // namespace vj
