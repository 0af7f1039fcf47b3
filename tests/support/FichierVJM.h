// Message files for tests: the bytes of a message file (util/errors/CVJMFile.h
// gives the layout) made from (number, text bytes) pairs, written as a
// typed file of type 0x100001. The texts are given as the file stores them
// (Windows-1252 bytes for versions 0 and 1, UTF-8 later).
//
//   auto octets = test::OctetsFichierVJM(2, {{100, "Bonjour"}, {200, "Au revoir"}});
//   test::EcritFichier(dossier.A("fr.vjm"), octets);
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj::test {

inline void AjouteU32(std::vector<u8>& v, u32 n) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<u8>(n >> (8 * i)));
}

inline void AjouteU64(std::vector<u8>& v, u64 n) {
  for (int i = 0; i < 8; ++i) v.push_back(static_cast<u8>(n >> (8 * i)));
}

// The 20-byte typed header of a file of the given type.
inline std::vector<u8> OctetsEnteteType(u32 nType) {
  std::vector<u8> v = {'T', 'L', 'M', 0};
  AjouteU32(v, 20);
  AjouteU32(v, nType);
  v.insert(v.end(), {0, 0, 21, 0, 0, 0, 0, 0});
  return v;
}

// A message file: header, version, distance nDistance (that many filler
// bytes before the index), the index in the order given, then the records.
inline std::vector<u8> OctetsFichierVJM(u32 nVersion, const std::vector<std::pair<u32, std::string>>& tabTextes,
                                        u32 nDistance = 0) {
  std::vector<u8> v = OctetsEnteteType(0x100001);
  AjouteU32(v, nVersion);
  AjouteU32(v, nDistance);
  v.insert(v.end(), nDistance, 0xEE);
  AjouteU32(v, static_cast<u32>(tabTextes.size()));
  u64 o = 0;
  for (const auto& [n, s] : tabTextes) {
    AjouteU32(v, n);
    AjouteU64(v, o);
    o += 5 + s.size();
  }
  for (const auto& [n, s] : tabTextes) {
    v.push_back(0x01);
    AjouteU32(v, static_cast<u32>(s.size()));
    v.insert(v.end(), s.begin(), s.end());
  }
  return v;
}

inline bool EcritFichier(const std::string& sChemin, const std::vector<u8>& v) {
  FILE* f = std::fopen(sChemin.c_str(), "wb");
  if (f == nullptr) return false;
  const bool b = std::fwrite(v.data(), 1, v.size(), f) == v.size();
  return std::fclose(f) == 0 && b;
}

}  // namespace vj::test
