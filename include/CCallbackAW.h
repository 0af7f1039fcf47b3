// CCallbackAW: the callback a host embedding the machine registers for an
// element through the embedding interface: the element identifier, a
// number and an option word (three words, copied by the machine).
#pragma once

#include <cstdint>

namespace vj {

struct CCallbackAW {
  std::uint64_t nIdElement = 0;
  std::uint32_t nNumero = 0;
  std::uint32_t nOption = 0;
};

}  // namespace vj
