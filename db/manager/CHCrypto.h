// CHCrypto: the engine manager's digests of secrets that leave the process.
// ComputeLoginDigest gives the password hash a database server keeps for a
// user: SHA-1 of the password's Windows-1252 bytes, or of its UTF-16
// little-endian units when a character lies outside that code page (20
// bytes; an empty or absent password hashes the empty text), so that no
// password travels in clear. ComputeLoginDigestCluster gives the one a
// cluster manager keeps for its administrator: HMAC-SHA-256 keyed with the
// password's UTF-8 bytes over "cluster-login" (32 bytes).
#pragma once

#include "util/buffers/CVJBuffer.h"

namespace vj {

class CHCrypto {
 public:
  static constexpr unsigned int kTAILLE_EMPREINTE = 20;
  // *pclSortie holds the digest alone afterwards.
  static void ComputeLoginDigest(const wchar_t* pszMotDePasse, CVJBuffer* pclSortie);
  static constexpr unsigned int kTAILLE_EMPREINTE_CLUSTER = 32;
  static void ComputeLoginDigestCluster(const wchar_t* pszMotDePasse, CVJBuffer* pclSortie);
};

}  // namespace vj
