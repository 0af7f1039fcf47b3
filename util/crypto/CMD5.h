// CMD5: the MD5 message digest exactly as RFC 1321 gives it, behind the
// digest interface: 16 bytes, 64-byte blocks, the message length in bits
// counted modulo 2^64.
#pragma once

#include "util/buffers/IMessageDigest.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CMD5 : public CMessageDigestBase {
 public:
  CMD5();

  void AddData(const unsigned char* pData, unsigned int nLength) override;
  // Writes the 16 bytes, then resets for the next message.
  void FinalDigest(unsigned char* pDigest) override;
  // The digest as upper-case hexadecimal, two characters a byte, and a
  // terminator: the 16 bytes for nLongueur -1, else nLongueur / 2 of them
  // (at most 16; none below 1). REQUIRES: pszTexte holds 33 characters for
  // -1, else nLongueur + 1.
  void FinalDigest(wchar_t* pszTexte, int nLongueur);
  void Reset() override;
  u32 dwGetBlockSize() override { return 64; }
  u32 dwGetDigestSize() override { return 16; }

 private:
  void __Compresse(const u8* pbyBloc);

  u32 m_anEtat[4];      // A, B, C, D
  u32 m_nBitsBas = 0;   // message length in bits, low word
  u32 m_nBitsHaut = 0;  // and high word
  u8 m_abyBloc[64];
};

}  // namespace vj
