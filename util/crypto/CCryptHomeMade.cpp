#include "util/crypto/CCryptHomeMade.h"

#include <cstring>

#include "util/crypto/EffaceSecret.h"
#include "util/platform/XMalloc.h"

namespace vj {
namespace {

// The scrambler's built-in values. They are part of the stored format (see
// the header): obfuscation constants, not secrets, and never to change.
constexpr u8 gbyDecalageUnOctet = 0x3d;  // the one-byte form
constexpr u8 gbyDecalageMilieu = 0xa5;   // the middle byte of an odd length
constexpr int gnModuleDerivation = 31;   // the first byte of a derivation
constexpr u8 gabyCleDeDepart[16] = {
    0x0c, 0x90, 0x6a, 0x71, 0xd5, 0x48, 0x2f, 0x33, 0xa5, 0xc3, 0x1b, 0x9e, 0x6e, 0x5d, 0x03, 0xde,
};
constexpr u8 gabyCleDeMelange[16] = {
    0x8e, 0x47, 0xd1, 0x18, 0x40, 0x77, 0x0b, 0x14, 0xce, 0x4d, 0xd5, 0x69, 0xc2, 0x0c, 0xc7, 0x0e,
};

// (S + (S >> 16)) for S the sum of the key's four little-endian words,
// kept to the byte that the one-byte form uses.
u8 byMasqueUnOctet(const u8* K) {
  u64 S = 0;
  for (int i = 0; i < 4; ++i) {
    const u8* p = K + 4 * i;
    S += u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
  }
  return u8(S + (S >> 16));
}

void Brouille(u8* B, unsigned long n, const u8* K) {
  if (n == 0) return;
  if (n == 1) {
    B[0] = u8(byMasqueUnOctet(K) ^ u8(B[0] - gbyDecalageUnOctet));
    return;
  }
  u8 x = u8((B[0] + B[n - 1]) ^ K[15]);
  B[0] = x;
  unsigned p = 0;
  for (unsigned long i = 1; i < n; ++i) {
    const unsigned long j = n - 1 - i;
    x = u8(x + B[i]);
    u8 y;
    if (i == j) {
      B[i] = u8(x ^ K[15 - p]);
      y = u8(B[j] + gbyDecalageMilieu);
    } else {
      y = u8((x + B[j]) ^ K[15 - p]);
      B[i] = y;
      y = u8(y + B[j]);
    }
    B[j] = u8(y ^ K[p]);
    x = B[i];
    p = (p + 1) & 15;
  }
}

// Undoes the steps of Brouille from the last to the first. Before step i is
// undone the buffer is exactly as step i left it, so the running byte that
// entered step i is B[i - 1]: step i changed that byte only when it was
// its other end (j = i - 1), and that end is restored first.
void Debrouille(u8* B, unsigned long n, const u8* K) {
  if (n == 0) return;
  if (n == 1) {
    B[0] = u8(u8(byMasqueUnOctet(K) ^ B[0]) + gbyDecalageUnOctet);
    return;
  }
  for (unsigned long i = n - 1; i >= 1; --i) {
    const unsigned long j = n - 1 - i;
    const unsigned p = unsigned(i - 1) & 15;
    u8 t;  // the running byte after adding the original B[i]
    if (i == j) {
      const u8 b = u8((B[i] ^ K[p]) - gbyDecalageMilieu);
      t = u8(b ^ K[15 - p]);
    } else {
      const u8 y = B[i];
      B[j] = u8((B[j] ^ K[p]) - y);
      t = u8((y ^ K[15 - p]) - B[j]);
    }
    B[i] = u8(t - B[i - 1]);
  }
  B[0] = u8((B[0] ^ K[15]) - B[n - 1]);
}

}  // namespace

CCryptHomeMade::CCryptHomeMade(bool bClePropre) : m_bClePropre(bClePropre) {}

bool CCryptHomeMade::bSetPassword(const wchar_t* pszMotDePasse) {
  BuildCryptKey(&m_abyCle, pszMotDePasse);
  return true;
}

bool CCryptHomeMade::bSetPasswordAnsi(const char* pszMotDePasse) {
  BuildCryptKeyAnsi(&m_abyCle, pszMotDePasse);
  return true;
}

bool CCryptHomeMade::Crypt(void* pBuffer, unsigned long nTaille, const unsigned char (*pCle)[16]) {
  if (nTaille == 0) return true;
  if (pBuffer == nullptr) return false;
  Brouille(static_cast<u8*>(pBuffer), nTaille, pCle != nullptr ? *pCle : m_abyCle);
  return true;
}

bool CCryptHomeMade::Uncrypt(void* pBuffer, unsigned long nTaille, const unsigned char (*pCle)[16]) {
  if (nTaille == 0) return true;
  if (pBuffer == nullptr) return false;
  Debrouille(static_cast<u8*>(pBuffer), nTaille, pCle != nullptr ? *pCle : m_abyCle);
  return true;
}

void CCryptHomeMade::BuildCryptKeyBinary(unsigned char (*pCle)[16], const void* pOctets, unsigned long nTaille) {
  u8 abyCle[16];
  std::memcpy(abyCle, gabyCleDeDepart, sizeof(abyCle));
  if (pOctets == nullptr) nTaille = 0;
  if (nTaille > 0) {
    u8* pbyCopie = static_cast<u8*>(XXMALLOC_pNew_(nTaille));
    std::memcpy(pbyCopie, pOctets, nTaille);
    pbyCopie[0] = u8(static_cast<signed char>(pbyCopie[0]) % gnModuleDerivation);
    for (unsigned long i = 1; i < nTaille; ++i) pbyCopie[i] = u8(pbyCopie[i] ^ pbyCopie[i - 1]);
    Brouille(pbyCopie, nTaille, m_bClePropre ? gabyCleDeDepart : gabyCleDeMelange);
    const unsigned long c = nTaille <= 16 ? 16 : nTaille;
    for (unsigned long i = 0; i < c; ++i) {
      const u8 v = u8(pbyCopie[i % nTaille] + abyCle[(i + 1) % 16]);
      abyCle[i % 16] = u8(v ^ u8(i * c));
    }
    // The copy is the password under a reversible scrambling with a
    // built-in key: as good as the password itself.
    EffaceSecret(pbyCopie, nTaille);
    XMALLOC_Del_(pbyCopie);
  }
  std::memcpy(*pCle, abyCle, sizeof(abyCle));
  EffaceSecret(abyCle, sizeof(abyCle));
}

}  // namespace vj
