// Hex helpers for the digest and cipher tests: lower-case hexadecimal
// without separators, as published vectors print bytes.
#pragma once

#include <string>
#include <vector>

namespace vj::test {

inline std::string HexDigest(const unsigned char* p, size_t n) {
  static const char kChiffres[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kChiffres[p[i] >> 4];
    s += kChiffres[p[i] & 15];
  }
  return s;
}

inline std::string HexDigest(const std::vector<unsigned char>& v) { return HexDigest(v.data(), v.size()); }

inline std::vector<unsigned char> OctetsHex(const std::string& sHex) {
  std::vector<unsigned char> v;
  for (size_t i = 0; i + 1 < sHex.size(); i += 2) v.push_back(static_cast<unsigned char>(std::stoi(sHex.substr(i, 2), nullptr, 16)));
  return v;
}

// The published RC5-32/12/16 vectors: key, plain block, cipher block, in the
// published byte order (A is bytes 0-3).
struct STVecteurRC5 {
  const char* pszCle;
  const char* pszClair;
  const char* pszChiffre;
};
inline constexpr STVecteurRC5 kVecteursRC5_32_12_16[] = {
    {"00000000000000000000000000000000", "0000000000000000", "21a5dbee154b8f6d"},
    {"915f4619be41b2516355a50110a9ce91", "21a5dbee154b8f6d", "f7c013ac5b2b8952"},
    {"783348e75aeb0f2fd7b169bb8dc16787", "f7c013ac5b2b8952", "2f42b3b70369fc92"},
    {"dc49db1375a5584f6485b413b5f12baf", "2f42b3b70369fc92", "65c178b284d197cc"},
    {"5269f149d41ba0152497574d7f153125", "65c178b284d197cc", "eb44e415da319824"},
};

// The n bytes of a text as they stand.
inline std::vector<unsigned char> OctetsTexte(const char* psz, size_t n) {
  return std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(psz), reinterpret_cast<const unsigned char*>(psz) + n);
}

}  // namespace vj::test
