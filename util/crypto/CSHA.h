// CSHA: SHA-1, SHA-256, SHA-384 and SHA-512 exactly as FIPS 180-2 gives
// them, behind the digest interface.
//
// The method is chosen at construction and kept. Password hashes, salts and
// the hashing functions of the database depend on these digests, method 1
// (SHA-256) above all. A method number above 3 makes a digest that accepts
// data and writes nothing (its size answers 64): callers that pass an
// unknown number get no result rather than a wrong one.
//
// The compression is libcrypto's (its EVP interface, which picks the CPU's
// SHA or vector instructions when it has them): a digest object holds its
// own EVP context. The portable code below stays as the fall-back, used for
// the whole life of an object whose context libcrypto cannot give (no
// memory, or a configuration without these digests), and by the tests to
// check both against the same known answers. Both give the same bytes.
#pragma once

#include "util/buffers/IMessageDigest.h"
#include "util/platform/VJTypes.h"

struct evp_md_ctx_st;  // libcrypto's EVP_MD_CTX

namespace vj {

enum eSHA_METHOD : int {
  SHA_METHOD_SHA1 = 0,
  SHA_METHOD_SHA256 = 1,
  SHA_METHOD_SHA384 = 2,
  SHA_METHOD_SHA512 = 3,
};

class CSHA : public CMessageDigestBase {
 public:
  explicit CSHA(eSHA_METHOD eMethode);
  ~CSHA() override;
  CSHA(const CSHA&) = delete;
  CSHA& operator=(const CSHA&) = delete;

  void AddData(const unsigned char* pData, unsigned int nLength) override;
  // Writes 20, 32, 48 or 64 bytes (nothing for an unknown method), then
  // resets for the next message.
  void FinalDigest(unsigned char* pDigest) override;
  void Reset() override;
  // 128 for SHA-384 and SHA-512 (their compression takes 128-byte blocks,
  // which HMAC pads its key to); 64 otherwise.
  u32 dwGetBlockSize() override;
  u32 dwGetDigestSize() override;

  eSHA_METHOD eGetMethode() const { return m_eMethode; }
  // True when libcrypto does the work for this object (false: the portable
  // code, or an unknown method).
  bool bParLibcrypto() const { return m_pCtx != nullptr; }
  // For the tests and the benchmarks: objects created from now on use the
  // portable code when bPortable is true. Process-wide.
  static void _ForcePortable(bool bPortable);

 private:
  bool __bMethodeConnue() const { return m_eMethode >= SHA_METHOD_SHA1 && m_eMethode <= SHA_METHOD_SHA512; }
  bool __bBloc128() const { return m_eMethode == SHA_METHOD_SHA384 || m_eMethode == SHA_METHOD_SHA512; }
  void __CompresseBloc();
  void __Compresse1();
  void __Compresse256();
  void __Compresse512();

  eSHA_METHOD m_eMethode;
  evp_md_ctx_st* m_pCtx = nullptr;  // libcrypto's state; null: the members below
  u32 m_anEtat32[8] = {};  // SHA-1 (5 words) and SHA-256
  u64 m_anEtat64[8] = {};  // SHA-384 (6 words shown) and SHA-512
  u64 m_nOctetsBas = 0;    // message length in bytes, low 64 bits
  u64 m_nOctetsHaut = 0;   // and the carry, for the 128-bit count of SHA-512
  u32 m_nDansBloc = 0;     // bytes waiting in m_abyBloc
  u8 m_abyBloc[128] = {};
};

}  // namespace vj
