// stVJDINFOANALYSE: the record of the analysis as a whole (one a file).
// File form, after a u8 record version (written as 5): name, directory, a
// third text, GUID text (strings of the version's mode), u32 generation,
// 256-byte password block, u16 tables, u16 links, six texts (history
// directory and password, default data directory and replica directory,
// kept from record version 2, legacy analysis path and password), u16 (from
// 3), u32 count and that many u32 languages (from 4), two u64 feature words
// (from 5).
#pragma once

#include <vector>

#include "db/analysis/CVJBufferMutex.h"

namespace vj {

struct stVJDINFOANALYSE {
  static constexpr u8 kVERSION = 5;
  std::vector<u32> tabLangues;
  CTString sNom, sRepertoire, sTexte3, sGUID;
  u32 dwNumGeneration = 0;
  u8 abyMotDePasse[256] = {};
  u16 wNbFichier = 0;
  u16 wNbLiaison = 0;
  CTString sRepHistoOperation, sMdpHistoOperation, sRepDefautFichier, sRepReplica, sVJD5, sPasswordVJD5;
  u16 w16 = 0;
  u64 qwFonctionnaliteLow = 0;
  u64 qwFonctionnaliteHigh = 0;

  stVJDINFOANALYSE() = default;
  stVJDINFOANALYSE(const stVJDINFOANALYSE&) = default;
  stVJDINFOANALYSE(stVJDINFOANALYSE&&) = default;
  stVJDINFOANALYSE& operator=(const stVJDINFOANALYSE&) = default;
  stVJDINFOANALYSE& operator=(stVJDINFOANALYSE&&) = default;
  // The journal password and the legacy analysis password are cleared
  // before their strings are freed: the record lives as long as the
  // analysis, and its freed blocks would keep them in clear.
  ~stVJDINFOANALYSE() { EffaceMotsDePasse(); }

  void Read(CVJBufferMutex* pBuffer, u16 wVersion);
  void Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const;
  // The fixed block of files before version 1563 (wVersion gives its length;
  // 1552 to 1561 read nothing).
  void ReadBloc(CVJBufferMutex* pBuffer, u16 wVersion);
  void Reset();
  // Clears the bytes of the two passwords in place (both then read empty).
  void EffaceMotsDePasse() noexcept;
};

}  // namespace vj
