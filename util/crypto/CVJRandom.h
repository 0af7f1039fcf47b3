// CVJRandom: cryptographic random bytes for the client/server protocol
// (challenges, connection keys), made in the manner of ANSI X9.17: a block
// cipher enciphers a clock-mixed block and a secret seed in turn.
//
// The cipher is handed in and must encipher one whole 8-byte block per call
// of Crypt on 8 bytes; the protocol hands in RC5 with 16 rounds. The seed
// and the cipher's key come from the kernel's random source once, when the
// generator is built: the cipher handed in is rekeyed then. Construction
// throws std::system_error when the kernel cannot give them: there is no
// weaker fall-back, because a predictable seed would make predictable keys.
//
// Not locked: the holder serialises calls. The cipher is not owned and must
// outlive the generator.
#pragma once

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCrypt;

class CVJRandom : public CVJUnknown {
 public:
  static constexpr u32 TAILLE_BLOC = 8;

  // REQUIRES: pclChiffre is not null. Throws std::system_error when the
  // kernel's random source fails or the cipher refuses the key.
  explicit CVJRandom(CCrypt* pclChiffre);
  ~CVJRandom() override;
  CVJRandom(const CVJRandom&) = delete;
  CVJRandom& operator=(const CVJRandom&) = delete;

  // Draws a new seed and cipher key from the kernel and mixes the clocks
  // into the time block. Throws std::system_error as the constructor does;
  // the generator must not be used after such a failure.
  void Reseed();

  // Writes nBlocs fresh blocks (nBlocs * TAILLE_BLOC bytes) to pOut; bytes
  // left from GenerateByte are dropped. 0, or -1 when pOut is null with
  // nBlocs above 0 (nothing is written then).
  int GenerateBlock(void* pOut, unsigned nBlocs);

  // The next byte of the current block, last byte first; a fresh block
  // when all eight have been given.
  u8 GenerateByte();

  // Fills pBuffer with n bytes from the kernel's random source, retrying
  // interrupted and short reads. False, with errno set, when the source
  // fails or pBuffer is null with n above 0.
  static bool __OS_GenerateRandomBlock(void* pBuffer, unsigned long n);

  static void __xorbuf(u8* pBuffer, const u8* pData, unsigned long n);

 private:
  friend class CVJRandomEssai;  // lets the tests fix seed, time block and clock

  void __NouveauBloc(u64 nHorloge);
  void __Chiffre(u8* pBloc);

  CCrypt* m_pclChiffre;          // not owned
  u8 m_abyGraine[TAILLE_BLOC];   // V, the secret seed
  u8 m_abyTemps[8];              // T, the clock-mixed block
  u8 m_abySortie[TAILLE_BLOC];   // R, the last output block
  u32 m_nRestants = 0;           // bytes of R not yet given by GenerateByte
};

}  // namespace vj
