// CHash256: the 256-bit fingerprint that names an external enumeration or
// combination type across libraries (ICombinaisonVM::vGetHash,
// IEnumerationVM::vGetHash): four 64-bit words, then a byte that tells
// whether the fingerprint has been computed. Two types are the same type
// when both fingerprints are computed and their 32 bytes are equal. Never
// stored in a file: it is computed in the running process on both sides.
#pragma once

#include <cstring>

#include "util/platform/VJTypes.h"

namespace vj {

struct CHash256 {
  static constexpr int kNB_MOTS = 4;

  u64 anMot[kNB_MOTS] = {0, 0, 0, 0};
  u8 bValide = 0;  // 1 once computed

  // Both computed and the same 32 bytes.
  static bool s_bEgaux(const CHash256& a, const CHash256& b) noexcept {
    return a.bValide != 0 && b.bValide != 0 && std::memcmp(a.anMot, b.anMot, sizeof a.anMot) == 0;
  }
};

}  // namespace vj
