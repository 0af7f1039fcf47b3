// The packed-block format of the system's compressor: its one writer and one
// reader of the block header. Nothing else computes these offsets.
//
// A packed block (little-endian) is one of:
//
//   method 0, stored (5 + n bytes)
//     offset 0  u8   0
//     offset 1  u32  n, the unpacked length
//     offset 5  n    the bytes themselves
//
//   method 4, LZW (11 + p bytes); method 2 has the same layout
//     offset 0  u8   4 (or 2)
//     offset 1  u32  p, the length of the code stream
//     offset 5  u32  the unpacked length
//     offset 9  u16  0
//     offset 11 p    the code stream (CZLWCompresseur.h)
//
// Any other method byte is unknown. Method 2 blocks are recognised by the size
// queries only; no decoder of ours reads their code stream.
#pragma once

#include <cstring>

#include "util/platform/VJTypes.h"

namespace vj {

inline constexpr u8 kBLOC_METHODE_COPIE = 0;   // stored plain
inline constexpr u8 kBLOC_METHODE_LZW2 = 2;    // sized, never decoded
inline constexpr u8 kBLOC_METHODE_LZW = 4;     // LZW code stream

inline constexpr u32 kBLOC_ENTETE_COPIE = 5;   // header of a stored block
inline constexpr u32 kBLOC_ENTETE_LZW = 11;    // header of a method 2/4 block
inline constexpr u32 kBLOC_OFFSET_TAILLE = 1;          // u32 n or p
inline constexpr u32 kBLOC_OFFSET_DECOMPRESSEE = 5;    // u32 unpacked length (2/4)
inline constexpr u32 kBLOC_OFFSET_RESERVE = 9;         // u16 0 (2/4)
inline constexpr u32 kBLOC_SURCOUT_MAX = 7;    // room asked beyond the input

inline constexpr u32 kBLOC_TAILLE_INCONNUE = 0xFFFFFFFFu;  // "-1" of the size queries

// A block header as read or to be written.
struct STEnteteBloc {
  u8 byMethode = 0;
  u32 dwTailleDonnees = 0;      // n for a stored block, p for 2/4
  u32 dwTailleDecompressee = 0;  // the unpacked length (n for a stored block)

  // Bytes of the header for this method (0 for an unknown one).
  u32 dwTailleEntete() const {
    if (byMethode == kBLOC_METHODE_COPIE) return kBLOC_ENTETE_COPIE;
    if (byMethode == kBLOC_METHODE_LZW2 || byMethode == kBLOC_METHODE_LZW) return kBLOC_ENTETE_LZW;
    return 0;
  }
};

namespace blocpack {

inline u32 dwLitU32(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

inline void EcritU32(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
  p[2] = static_cast<u8>(v >> 16);
  p[3] = static_cast<u8>(v >> 24);
}

// Reads the header of the block at pBloc, of which nTaille bytes may be read.
// False when the method is unknown or the bytes do not hold its header.
inline bool bLitEntete(const void* pBloc, u64 nTaille, STEnteteBloc& stEntete) {
  if (pBloc == nullptr || nTaille < 1) return false;
  const u8* p = static_cast<const u8*>(pBloc);
  STEnteteBloc st;
  st.byMethode = p[0];
  const u32 nEntete = st.dwTailleEntete();
  if (nEntete == 0 || nTaille < nEntete) return false;
  st.dwTailleDonnees = dwLitU32(p + kBLOC_OFFSET_TAILLE);
  st.dwTailleDecompressee =
      nEntete == kBLOC_ENTETE_COPIE ? st.dwTailleDonnees : dwLitU32(p + kBLOC_OFFSET_DECOMPRESSEE);
  stEntete = st;
  return true;
}

// Writes the header for stEntete at p, which has room for it; returns its size.
inline u32 dwEcritEntete(u8* p, const STEnteteBloc& stEntete) {
  p[0] = stEntete.byMethode;
  if (stEntete.dwTailleEntete() == kBLOC_ENTETE_COPIE) {
    EcritU32(p + kBLOC_OFFSET_TAILLE, stEntete.dwTailleDecompressee);
    return kBLOC_ENTETE_COPIE;
  }
  EcritU32(p + kBLOC_OFFSET_TAILLE, stEntete.dwTailleDonnees);
  EcritU32(p + kBLOC_OFFSET_DECOMPRESSEE, stEntete.dwTailleDecompressee);
  p[kBLOC_OFFSET_RESERVE] = 0;
  p[kBLOC_OFFSET_RESERVE + 1] = 0;
  return kBLOC_ENTETE_LZW;
}

}  // namespace blocpack
}  // namespace vj
