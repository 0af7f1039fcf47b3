// CDigestCrypto: a message digest of libcrypto (MD5 or SHA-1) behind the
// system's digest interface, as component 10 serves it: objects 107 (MD5,
// 16 bytes) and 108 (SHA-1, 20 bytes).
#pragma once

#include "util/buffers/IMessageDigest.h"

struct evp_md_ctx_st;
struct evp_md_st;

namespace vj {

class CDigestCrypto final : public CMessageDigestBase {
 public:
  static constexpr int kOBJET_MD5 = 107;
  static constexpr int kOBJET_SHA1 = 108;

  // A new digest of the object's algorithm with one reference; null for
  // another object or when libcrypto cannot make it.
  static CDigestCrypto* s_pclCree(int nObjet);

  CDigestCrypto(const CDigestCrypto&) = delete;
  CDigestCrypto& operator=(const CDigestCrypto&) = delete;

  void AddData(const unsigned char* pData, unsigned int nLength) override;
  // Writes the digest, then resets for the next message.
  void FinalDigest(unsigned char* pDigest) override;
  void Reset() override;
  u32 dwGetBlockSize() override { return 64; }
  u32 dwGetDigestSize() override { return m_nTaille; }

 private:
  CDigestCrypto(evp_md_ctx_st* pContexte, const evp_md_st* pAlgorithme, u32 nTaille);
  ~CDigestCrypto() override;

  evp_md_ctx_st* m_pContexte;
  const evp_md_st* m_pAlgorithme;
  u32 m_nTaille;
};

}  // namespace vj
