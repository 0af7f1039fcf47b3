/*
 * Computes a keyed digest by running the wrapped digest twice, first over an inner key block and
 * the message, then over an outer key block and the first result. SetKey prepares both blocks,
 * which stay valid from one message to the next. The inner block is fed on the first AddData, or
 * in FinalDigest if none came, and m_bBlocInterneFourni records it. The wrapped digest must
 * restart by itself after its own FinalDigest.
 */
#include "util/crypto/CHMAC.h"

#include <cstring>
#include <new>

#include "util/crypto/EffaceSecret.h"
#include "util/platform/XMalloc.h"

namespace vj {

CHMAC::CHMAC(IMessageDigest* piDigest, bool bProprietaire)
    : m_piDigest(piDigest),
      m_bProprietaire(bProprietaire),
      m_nTailleBloc(piDigest->dwGetBlockSize()),
      m_nTailleDigest(piDigest->dwGetDigestSize()) {
  m_piDigest->Reset();
  try {
    // At least one byte each, so that no pad is ever a null pointer.
    m_pbyBlocInterne = static_cast<u8*>(XXMALLOC_pNew_(m_nTailleBloc + 1));
    m_pbyBlocExterne = static_cast<u8*>(XXMALLOC_pNew_(m_nTailleBloc + 1));
    m_pbyDigestInterne = static_cast<u8*>(XXMALLOC_pNew_(m_nTailleDigest + 1));
  } catch (const std::bad_alloc&) {
    // The destructor does not run when a constructor throws, so the release is done here. The
    // third buffer is the last allocated, so it is never held at this point.
    XMALLOC_Del_(m_pbyBlocInterne);
    XMALLOC_Del_(m_pbyBlocExterne);
    if (m_bProprietaire) delete m_piDigest;
    throw;
  }
  SetKey(nullptr, 0);
}

// The two key blocks are the key XOR a constant: cleared before they are
// freed, as is the last inner digest.
CHMAC::~CHMAC() {
  EffaceSecret(m_pbyBlocInterne, m_nTailleBloc);
  EffaceSecret(m_pbyBlocExterne, m_nTailleBloc);
  EffaceSecret(m_pbyDigestInterne, m_nTailleDigest);
  XMALLOC_Del_(m_pbyBlocInterne);
  XMALLOC_Del_(m_pbyBlocExterne);
  XMALLOC_Del_(m_pbyDigestInterne);
  if (m_bProprietaire) delete m_piDigest;
}

void CHMAC::SetKey(const unsigned char* pKey, unsigned int nLength) {
  Reset();
  std::memset(m_pbyBlocInterne, 0, m_nTailleBloc);
  if (nLength > m_nTailleBloc) {
    m_piDigest->AddData(pKey, nLength);
    m_piDigest->FinalDigest(m_pbyDigestInterne);
    // A digest shorter than the block leaves the zeros set above: with MD5, a 100-byte key becomes
    // 16 digest bytes and 48 zeros.
    std::memcpy(m_pbyBlocInterne, m_pbyDigestInterne,
                m_nTailleDigest < m_nTailleBloc ? m_nTailleDigest : m_nTailleBloc);
  } else if (nLength > 0) {
    std::memcpy(m_pbyBlocInterne, pKey, nLength);
  }
  for (u32 i = 0; i < m_nTailleBloc; ++i) {
    // The outer block is made first, because the next line overwrites the plain key it is read
    // from.
    m_pbyBlocExterne[i] = u8(m_pbyBlocInterne[i] ^ 0x5c);
    m_pbyBlocInterne[i] = u8(m_pbyBlocInterne[i] ^ 0x36);
  }
}

void CHMAC::Reset() {
  // If the inner block was not fed, the wrapped digest has received nothing and needs no reset.
  if (m_bBlocInterneFourni) m_piDigest->Reset();
  m_bBlocInterneFourni = false;
  m_bDonneesAjoutees = false;
}

void CHMAC::__AlimenteBlocInterne() {
  if (m_bBlocInterneFourni) return;
  m_piDigest->AddData(m_pbyBlocInterne, m_nTailleBloc);
  m_bBlocInterneFourni = true;
}

void CHMAC::AddData(const unsigned char* pData, unsigned int nLength) {
  m_bDonneesAjoutees = true;
  __AlimenteBlocInterne();
  m_piDigest->AddData(pData, nLength);
}

void CHMAC::FinalDigest(unsigned char* pDigest) {
  __AlimenteBlocInterne();
  m_piDigest->FinalDigest(m_pbyDigestInterne);
  // No Reset stands between the two passes.
  m_piDigest->AddData(m_pbyBlocExterne, m_nTailleBloc);
  m_piDigest->AddData(m_pbyDigestInterne, m_nTailleDigest);
  m_piDigest->FinalDigest(pDigest);
  m_bBlocInterneFourni = false;
  m_bDonneesAjoutees = false;
}

}  // namespace vj
