// Hex helpers for the digest and cipher tests.
#pragma once

#include <string>
#include <vector>

namespace vj::test {

inline std::string Hex(const unsigned char* p, size_t n) {
  static const char kChiffres[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kChiffres[p[i] >> 4];
    s += kChiffres[p[i] & 15];
  }
  return s;
}

inline std::string Hex(const std::vector<unsigned char>& v) { return Hex(v.data(), v.size()); }

inline std::vector<unsigned char> Octets(const std::string& sHex) {
  std::vector<unsigned char> v;
  for (size_t i = 0; i + 1 < sHex.size(); i += 2) v.push_back(static_cast<unsigned char>(std::stoi(sHex.substr(i, 2), nullptr, 16)));
  return v;
}

inline std::vector<unsigned char> Octets(const char* psz, size_t n) {
  return std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(psz), reinterpret_cast<const unsigned char*>(psz) + n);
}

}  // namespace vj::test
