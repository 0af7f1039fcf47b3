// CHCrypto: the engine manager's digests of secrets that leave the process.
// ComputeLoginDigest gives the password hash a database server keeps for a
// user: SHA-256 of the password's UTF-8 bytes (32 bytes; an empty or
// absent password hashes the empty text), so that no password travels in
// clear.
#pragma once

#include "util/buffers/CVJBuffer.h"

namespace vj {

class CHCrypto {
 public:
  static constexpr unsigned int kTAILLE_EMPREINTE = 32;
  // *pclSortie holds the digest alone afterwards.
  static void ComputeLoginDigest(const wchar_t* pszMotDePasse, CVJBuffer* pclSortie);
};

}  // namespace vj
