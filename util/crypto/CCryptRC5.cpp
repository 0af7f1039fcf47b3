/*
 * Encrypts and decrypts buffers in place with RC5, and derives 16-byte keys from arbitrary bytes.
 * Setting a key hands it to the base class, then expands it into m_pnTable, the round-key table
 * that Crypt and Uncrypt both read. Each of those two first goes through __bPret, which installs a
 * key passed with the call and refuses to go on without a table. Whole 8-byte blocks come first,
 * then the remaining bytes one at a time, with the chain value carried from one to the next.
 * BuildCryptKeyBinary touches neither the table nor the stored key.
 */
#include "util/crypto/CCryptRC5.h"

#include <cstring>

#include "util/crypto/EffaceSecret.h"
#include "util/crypto/SHA0Rounds.h"
#include "util/platform/XMalloc.h"

namespace vj {
namespace {

constexpr u32 gnP32 = 0xb7e15163u;
constexpr u32 gnQ32 = 0x9e3779b9u;
constexpr int gnToursMax = 255;

// The rounds pass whole data words as n, so the count is reduced modulo 32 here. Zero is returned
// early because shifting a u32 by 32 is undefined.
inline u32 Rotl32(u32 x, u32 n) {
  n &= 31;
  return n == 0 ? x : (x << n) | (x >> (32 - n));
}
inline u32 Rotr32(u32 x, u32 n) {
  n &= 31;
  return n == 0 ? x : (x >> n) | (x << (32 - n));
}
// Rotation within four bits; x must already lie in 0 to 15. For x = 9 and n = 1: 18 | 1 = 19, and
// & 15 leaves 3. Rotr4 takes 3 back to 9.
inline u32 Rotl4(u32 x, u32 n) {
  n &= 3;
  return n == 0 ? x : ((x << n) | (x >> (4 - n))) & 15;
}
inline u32 Rotr4(u32 x, u32 n) {
  n &= 3;
  return n == 0 ? x : ((x >> n) | (x << (4 - n))) & 15;
}

inline u64 Lit64LE(const u8* p) {
  u64 v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline void Ecrit64LE(u8* p, u64 v) {
  for (int i = 0; i < 8; ++i) p[i] = u8(v >> (8 * i));
}

}  // namespace

CCryptRC5::CCryptRC5(int nTours) : m_nTours(nTours) {}

// The key table is the key in another form: cleared before it is freed.
CCryptRC5::~CCryptRC5() {
  // The size must follow the same formula as the allocation in __bInitTableCle.
  if (m_pnTable != nullptr) EffaceSecret(m_pnTable, (2 * static_cast<u32>(m_nTours) + 2) * sizeof(u32));
  XMALLOC_Del_(m_pnTable);
}

bool CCryptRC5::bSetCryptKey(const void* pCle, unsigned long nTaille) {
  // The expansion reads m_abyCle, so the base class must take the key first.
  CCrypt::bSetCryptKey(pCle, nTaille);
  return __bInitTableCle();
}

bool CCryptRC5::bSetCryptKey(const unsigned char (*pCle)[16]) {
  CCrypt::bSetCryptKey(pCle);
  return __bInitTableCle();
}

bool CCryptRC5::bSetPassword(const wchar_t* pszMotDePasse) {
  unsigned char abyCle[16];
  BuildCryptKey(&abyCle, pszMotDePasse);
  const bool bOk = bSetCryptKey(&abyCle);
  EffaceSecret(abyCle, sizeof(abyCle));
  return bOk;
}

bool CCryptRC5::bSetPasswordAnsi(const char* pszMotDePasse) {
  unsigned char abyCle[16];
  BuildCryptKeyAnsi(&abyCle, pszMotDePasse);
  const bool bOk = bSetCryptKey(&abyCle);
  EffaceSecret(abyCle, sizeof(abyCle));
  return bOk;
}

// Rivest's key expansion: the key as four little-endian words, the table
// started from P32 and Q32, 3t mixing steps.
bool CCryptRC5::__bInitTableCle() {
  if (m_nTours < 0 || m_nTours > gnToursMax) return false;
  const u32 t = 2 * u32(m_nTours) + 2;
  // The table's size depends on the round count alone, so a later key reuses the same memory. 12
  // rounds give 26 words, 16 give 34.
  if (m_pnTable == nullptr) {
    m_pnTable = static_cast<u32*>(XMALLOC_pNew_(t * sizeof(u32)));
    if (m_pnTable == nullptr) return false;
  }
  u32 L[4];
  for (int i = 0; i < 4; ++i) {
    const u8* p = m_abyCle + 4 * i;
    L[i] = u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
  }
  u32* S = m_pnTable;
  S[0] = gnP32;
  for (u32 i = 1; i < t; ++i) S[i] = S[i - 1] + gnQ32;
  u32 A = 0, B = 0, i = 0, j = 0;
  // With 12 rounds, t is 26 and the 78 steps pass over each table word three times. B uses the A
  // just computed, so the two lines cannot be swapped.
  for (u32 k = 0; k < 3 * t; ++k) {
    A = S[i] = Rotl32(S[i] + A + B, 3);
    B = L[j] = Rotl32(L[j] + A + B, A + B);
    i = (i + 1) % t;
    j = (j + 1) % 4;
  }
  EffaceSecret(L, sizeof(L));
  return true;
}

bool CCryptRC5::__bPret(const unsigned char (*pCle)[16]) {
  if (pCle != nullptr && !bSetCryptKey(pCle)) return false;
  return m_pnTable != nullptr;
}

bool CCryptRC5::Crypt(void* pBuffer, unsigned long nTaille, const unsigned char (*pCle)[16]) {
  // The key is installed before the length is looked at, so a zero-byte call with a key still
  // changes the object's key. Without a table, only an empty buffer succeeds.
  if (!__bPret(pCle)) return nTaille == 0;
  if (nTaille == 0) return true;
  if (pBuffer == nullptr) return false;
  const u32* S = m_pnTable;
  const u32 r = u32(m_nTours);
  u8* pby = static_cast<u8*>(pBuffer);
  u64 nPrecedent = 0;
  unsigned long k = 0;
  // Subtracting cannot wrap, since k never exceeds nTaille. A 13-byte buffer gives one block here
  // and leaves bytes 8 to 12 to the tail loop.
  for (; nTaille - k >= 8; k += 8) {
    const u64 v = Lit64LE(pby + k) ^ nPrecedent;
    u32 A = u32(v >> 32) + S[0];
    u32 B = u32(v) + S[1];
    for (u32 i = 1; i <= r; ++i) {
      A = Rotl32(A ^ B, B) + S[2 * i];
      B = Rotl32(B ^ A, A) + S[2 * i + 1];
    }
    nPrecedent = (u64(A) << 32) | B;
    Ecrit64LE(pby + k, nPrecedent);
  }
  u32 nOctetPrecedent = u32(nPrecedent & 0xff);  // byte 0 of the last cipher block, or 0
  for (; k < nTaille; ++k) {
    const u32 x = pby[k] ^ nOctetPrecedent;
    // The byte's upper half goes to A and its lower half to B. After & 15, just the low four bits
    // of each table word count.
    u32 A = ((x >> 4) + (S[0] & 0xff)) & 15;
    u32 B = ((x & 15) + (S[1] & 0xff)) & 15;
    for (u32 i = 1; i <= r; ++i) {
      A = (Rotl4(A ^ B, B) + (S[2 * i] & 0xff)) & 15;
      B = (Rotl4(B ^ A, A) + (S[2 * i + 1] & 0xff)) & 15;
    }
    pby[k] = u8(A * 16 + B);
    nOctetPrecedent = pby[k];
  }
  return true;
}

bool CCryptRC5::Uncrypt(void* pBuffer, unsigned long nTaille, const unsigned char (*pCle)[16]) {
  if (!__bPret(pCle)) return nTaille == 0;
  if (nTaille == 0) return true;
  if (pBuffer == nullptr) return false;
  const u32* S = m_pnTable;
  const u32 r = u32(m_nTours);
  u8* pby = static_cast<u8*>(pBuffer);
  u64 nPrecedent = 0;
  unsigned long k = 0;
  for (; nTaille - k >= 8; k += 8) {
    const u64 nChiffre = Lit64LE(pby + k);
    u32 A = u32(nChiffre >> 32);
    u32 B = u32(nChiffre);
    // Rounds are undone last to first, and B before A, because Crypt computed B from the new A.
    // Stopping at 1 keeps the unsigned counter from wrapping and skips the loop for zero rounds.
    for (u32 i = r; i >= 1; --i) {
      B = Rotr32(B - S[2 * i + 1], A) ^ A;
      A = Rotr32(A - S[2 * i], B) ^ B;
    }
    B -= S[1];
    A -= S[0];
    Ecrit64LE(pby + k, ((u64(A) << 32) | B) ^ nPrecedent);
    // The chain needs the cipher block, which the line above has just overwritten in the buffer;
    // hence the copy in nChiffre.
    nPrecedent = nChiffre;
  }
  u32 nOctetPrecedent = u32(nPrecedent & 0xff);
  for (; k < nTaille; ++k) {
    const u32 nChiffre = pby[k];
    u32 A = nChiffre >> 4;
    u32 B = nChiffre & 15;
    for (u32 i = r; i >= 1; --i) {
      // Subtracting the whole table word matches the & 0xff in Crypt, as both are cut to four
      // bits.
      B = Rotr4((B - S[2 * i + 1]) & 15, A) ^ A;
      A = Rotr4((A - S[2 * i]) & 15, B) ^ B;
    }
    B = (B - S[1]) & 15;
    A = (A - S[0]) & 15;
    pby[k] = u8((A * 16 + B) ^ nOctetPrecedent);
    nOctetPrecedent = nChiffre;
  }
  return true;
}

void CCryptRC5::BuildCryptKeyBinary(unsigned char (*pCle)[16], const void* pOctets, unsigned long nTaille) {
  const u8* pbySource = static_cast<const u8*>(pOctets);
  if (pbySource == nullptr) nTaille = 0;
  // The work area is the smallest run of 64-byte blocks that holds the
  // bytes and 4 more; it is built one block at a time instead of whole.
  const unsigned long nBlocs = (nTaille + 4 + 63) / 64;
  // 0 to 60 bytes take one block; 61 bytes take two, since (61 + 67) / 64 is 2.
  u32 anEtat[5];
  u32 anTravail[5];
  std::memcpy(anEtat, sha0::gnEtatInitial, sizeof(anEtat));
  std::memcpy(anTravail, sha0::gnEtatInitial, sizeof(anTravail));
  for (unsigned long b = 0; b < nBlocs; ++b) {
    u8 abyBloc[64];
    const unsigned long nDebut = b * 64;
    for (unsigned long i = 0; i < 64; ++i) {
      const unsigned long nPos = nDebut + i;
      abyBloc[i] = nPos < nTaille ? pbySource[nPos] : (nPos == nTaille ? 0x01 : 0x00);
    }
    if (b + 1 == nBlocs) {
      // Overwrites the 0x01 when the bytes end 4 short of the block end.
      const u32 n = u32(nTaille);
      for (int i = 0; i < 4; ++i) abyBloc[60 + i] = u8(n >> (8 * i));
    }
    // The working variables go on from the previous block: they are not
    // reloaded from the state, unlike a plain digest.
    sha0::Tours(anTravail, abyBloc);
    for (int i = 0; i < 5; ++i) anEtat[i] += anTravail[i];
    EffaceSecret(abyBloc, sizeof(abyBloc));  // the password's bytes
  }
  // The fifth state word is left out: four words fill the 16 key bytes.
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) (*pCle)[4 * i + k] = u8(anEtat[i] >> (8 * k));
  }
  EffaceSecret(anEtat, sizeof(anEtat));
  EffaceSecret(anTravail, sizeof(anTravail));
}

}  // namespace vj
