/*
 * Produces random bytes by running a clock-mixed block and a secret seed through the cipher handed
 * in. Reseed, which the constructor calls, takes the seed and the cipher key from one kernel draw.
 * After that __NouveauBloc makes each block, replacing time block, output and seed together.
 * GenerateBlock and GenerateByte both read m_abySortie and so share the count of unread bytes; the
 * destructor wipes the three blocks.
 */
#include "util/crypto/CVJRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "util/crypto/CCrypt.h"
#include "util/crypto/EffaceSecret.h"

namespace vj {
namespace {

// The low min(8, n) bytes of a value, little-endian, XORed into a block.
void XorValeur(u8* pBloc, u64 nValeur) {
  for (u32 i = 0; i < 8 && i < CVJRandom::TAILLE_BLOC; ++i) pBloc[i] = u8(pBloc[i] ^ u8(nValeur >> (8 * i)));
}

u64 nHorlogeProcessus() { return static_cast<u64>(std::clock()); }

}  // namespace

CVJRandom::CVJRandom(CCrypt* pclChiffre) : m_pclChiffre(pclChiffre) {
  std::memset(m_abyGraine, 0, sizeof(m_abyGraine));
  std::memset(m_abyTemps, 0, sizeof(m_abyTemps));
  std::memset(m_abySortie, 0, sizeof(m_abySortie));
  Reseed();
}

CVJRandom::~CVJRandom() {
  EffaceSecret(m_abyGraine, sizeof(m_abyGraine));
  EffaceSecret(m_abyTemps, sizeof(m_abyTemps));
  EffaceSecret(m_abySortie, sizeof(m_abySortie));
}

bool CVJRandom::__OS_GenerateRandomBlock(void* pBuffer, unsigned long n) {
  if (n == 0) return true;
  if (pBuffer == nullptr) {
    errno = EINVAL;
    return false;
  }
  u8* pby = static_cast<u8*>(pBuffer);
  unsigned long nLus = 0;
  while (nLus < n) {
    // Blocks until the kernel's pool is initialised, never after.
    const ssize_t nRecus = getrandom(pby + nLus, n - nLus, 0);
    if (nRecus < 0) {
      // A signal can interrupt the call before it gives a byte; what nLus already counts is kept
      // and only the rest is asked for again.
      if (errno == EINTR) continue;
      return false;
    }
    nLus += static_cast<unsigned long>(nRecus);
  }
  return true;
}

void CVJRandom::__xorbuf(u8* pBuffer, const u8* pData, unsigned long n) {
  for (unsigned long i = 0; i < n; ++i) pBuffer[i] = u8(pBuffer[i] ^ pData[i]);
}

void CVJRandom::__Chiffre(u8* pBloc) { m_pclChiffre->Crypt(pBloc, TAILLE_BLOC, nullptr); }

void CVJRandom::Reseed() {
  constexpr u32 nComparer = TAILLE_BLOC < 16 ? TAILLE_BLOC : 16;
  u8 abyTirage[TAILLE_BLOC + 16];
  // The first 8 bytes are the seed and the last 16 the key. A draw whose seed equals the first 8
  // bytes of the key is dropped and made again.
  do {
    if (!__OS_GenerateRandomBlock(abyTirage, sizeof(abyTirage))) {
      // Saved at once, because a later call may change errno before the exception is built.
      const int nErreur = errno;
      EffaceSecret(abyTirage, sizeof(abyTirage));
      throw std::system_error(nErreur, std::generic_category(), "kernel random source");
    }
  } while (std::memcmp(abyTirage, abyTirage + TAILLE_BLOC, nComparer) == 0);
  if (!m_pclChiffre->bSetCryptKey(abyTirage + TAILLE_BLOC, 16)) {
    EffaceSecret(abyTirage, sizeof(abyTirage));
    throw std::system_error(std::make_error_code(std::errc::not_enough_memory), "random generator key");
  }
  std::memcpy(m_abyGraine, abyTirage, TAILLE_BLOC);
  EffaceSecret(abyTirage, sizeof(abyTirage));
  // The time block is not cleared first, so a later Reseed mixes the clocks into the value it
  // already holds.
  XorValeur(m_abyTemps, static_cast<u64>(std::time(nullptr)));
  __Chiffre(m_abyTemps);
  XorValeur(m_abyTemps, nHorlogeProcessus());
  __Chiffre(m_abyTemps);
  m_nRestants = 0;
}

// One X9.17 step: T = E(T ^ clock); R = E(V ^ T); V = E(T ^ R).
void CVJRandom::__NouveauBloc(u64 nHorloge) {
  XorValeur(m_abyTemps, nHorloge);
  __Chiffre(m_abyTemps);
  __xorbuf(m_abyGraine, m_abyTemps, TAILLE_BLOC);
  std::memcpy(m_abySortie, m_abyGraine, TAILLE_BLOC);
  __Chiffre(m_abySortie);
  std::memcpy(m_abyGraine, m_abyTemps, TAILLE_BLOC);
  __xorbuf(m_abyGraine, m_abySortie, TAILLE_BLOC);
  __Chiffre(m_abyGraine);
}

int CVJRandom::GenerateBlock(void* pOut, unsigned nBlocs) {
  if (nBlocs == 0) {
    m_nRestants = 0;
    return 0;
  }
  if (pOut == nullptr) return -1;
  u8* pby = static_cast<u8*>(pOut);
  for (unsigned b = 0; b < nBlocs; ++b) {
    __NouveauBloc(nHorlogeProcessus());
    std::memcpy(pby + static_cast<unsigned long>(b) * TAILLE_BLOC, m_abySortie, TAILLE_BLOC);
  }
  // m_abySortie now holds a block this call has handed out; without the zero, GenerateByte could
  // give its bytes a second time.
  m_nRestants = 0;
  return 0;
}

u8 CVJRandom::GenerateByte() {
  if (m_nRestants == 0) {
    __NouveauBloc(nHorlogeProcessus());
    m_nRestants = TAILLE_BLOC;
  }
  return m_abySortie[--m_nRestants];
}

}  // namespace vj

