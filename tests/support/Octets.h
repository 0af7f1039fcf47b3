// Bytes as tests show them: "0A 1B 2C", upper-case hexadecimal, so that an
// expected layout reads as the bytes it stands for.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace vj::test {

// The n bytes at p in upper-case hexadecimal, separated by pszSeparateur
// ("" for none).
inline std::string Hex(const void* p, std::size_t n, const char* pszSeparateur = " ") {
  const auto* pby = static_cast<const unsigned char*>(p);
  std::string s;
  char sz[3];
  for (std::size_t i = 0; i < n; ++i) {
    if (i != 0) s += pszSeparateur;
    std::snprintf(sz, sizeof sz, "%02X", pby[i]);
    s += sz;
  }
  return s;
}

}  // namespace vj::test
