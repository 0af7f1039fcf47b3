// CHAuthentifier: the challenge-response of the login to a cluster manager.
// Each side proves that it holds the password's cluster digest
// (CHCrypto::ComputeLoginDigestCluster) without sending it:
//   the client's challenge    32 bytes from the kernel's random source
//   the manager's random      its own block, sent back with its proof
//   the manager's proof       HMAC-SHA-256 under the digest of "server",
//                             the client's challenge, the manager's random
//                             and the account name in UTF-8
//   the client's answer       HMAC-SHA-256 under the digest of "client",
//                             the manager's random and the account name
// Proofs are compared in constant time; no digest or proof goes into an
// error text.
#pragma once

#include <cstddef>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CHAuthentifier {
 public:
  static constexpr std::size_t kTAILLE_DEFI = 32;
  static constexpr std::size_t kTAILLE_PREUVE = 32;

  // A fresh challenge from the kernel's random source; 72326 when it gives
  // none.
  static void GenerateRandom(std::vector<u8>* ptab);
  // The manager's proof over these; raises nErreur (the address as its
  // server information) when the one given differs.
  static void xCheckServeur(const wchar_t* pszCompte, const std::vector<u8>& tabEmpreinte,
                            const std::vector<u8>& tabDefiClient, const std::vector<u8>& tabAleaServeur,
                            const std::vector<u8>& tabPreuve, unsigned int nErreur, const wchar_t* pszAdresse);
  static void ComputeAnser(const std::vector<u8>& tabEmpreinte, const std::vector<u8>& tabAleaServeur,
                           const wchar_t* pszCompte, std::vector<u8>* ptabReponse);
  // The proof a manager gives (its side, for a manager and for tests).
  static std::vector<u8> s_tabPreuveServeur(const std::vector<u8>& tabEmpreinte, const std::vector<u8>& tabDefiClient,
                                            const std::vector<u8>& tabAleaServeur, const wchar_t* pszCompte);
  // Whether two blocks are equal, in a time that depends on their size
  // alone.
  static bool s_bEgales(const std::vector<u8>& a, const std::vector<u8>& b);
  // Wipes a secret.
  static void s_Efface(std::vector<u8>* ptab);
};

}  // namespace vj
