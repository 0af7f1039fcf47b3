// CHMAC: HMAC (RFC 2104) over any digest of the interface.
//
// The key is padded to the wrapped digest's own block size, so HMAC over
// SHA-384 and SHA-512 pads to 128 bytes as RFC 4231 requires. Until SetKey
// is called the key is empty (all-zero pads). The message is fed with
// AddData; FinalDigest gives the MAC and the next message starts afresh
// with the same key.
//
// The wrapped digest is reset at construction and used by this object
// alone from then on; when the HMAC owns it, it is released with the HMAC.
#pragma once

#include "util/buffers/IMessageDigest.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CHMAC : public CMessageDigestBase {
 public:
  // REQUIRES: piDigest is not null. Throws std::bad_alloc when the pads
  // cannot be allocated (an owned digest is then released).
  CHMAC(IMessageDigest* piDigest, bool bProprietaire);
  ~CHMAC() override;
  CHMAC(const CHMAC&) = delete;
  CHMAC& operator=(const CHMAC&) = delete;

  void AddData(const unsigned char* pData, unsigned int nLength) override;
  void FinalDigest(unsigned char* pDigest) override;
  void Reset() override;
  u32 dwGetBlockSize() override { return m_piDigest->dwGetBlockSize(); }
  u32 dwGetDigestSize() override { return m_piDigest->dwGetDigestSize(); }
  bool bHasKey() override { return true; }
  // A key longer than the block size is replaced by its digest.
  void SetKey(const unsigned char* pKey, unsigned int nLength) override;

 private:
  void __AlimenteBlocInterne();

  IMessageDigest* m_piDigest;
  bool m_bProprietaire;              // release m_piDigest with this object
  bool m_bBlocInterneFourni = false;  // inner pad fed since the last reset
  u32 m_nTailleBloc;
  u32 m_nTailleDigest;
  u8* m_pbyBlocInterne = nullptr;    // key XOR 0x36, block size
  u8* m_pbyBlocExterne = nullptr;    // key XOR 0x5C, block size
  u8* m_pbyDigestInterne = nullptr;  // digest size
};

}  // namespace vj
