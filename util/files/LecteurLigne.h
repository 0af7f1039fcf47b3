// The line reader of the streams, one template for 8-bit and wide text.
//
// A line is read in blocks of 80 characters (a byte, or a wide character of
// four bytes as it lies in the stream) and the stream is moved back over
// what the line did not use, so a line of up to 80 characters costs one read
// and at most one seek. Line ends: with flags bit 0 only CR LF; without it CR
// LF, CR alone, or LF alone when the block holds no CR. A line that does not
// fit `capacity` characters (terminator included) is cut, the cut flag set,
// and the stream left just after the last character given, so the next call
// returns the rest of the same line. A NUL in a block ends the text taken
// from that block.
//
// `Flux` provides `u32 nLit(void* buffer, u32 bytes)` (a counting read at
// the current offset; 0 at the end) and `void Recule(u32 bytes)` (moves the
// offset back). Both may throw; the reader passes their failures on.
#pragma once

#include <cstddef>

#include "util/platform/VJTypes.h"

namespace vj::lecteurligne {

constexpr u32 kCaracteresBloc = 80;
constexpr u32 kFlagCRLFSeul = 1;

// Returns false only when the call read nothing (the end of the data).
template <typename T, typename Flux>
bool bLitLigne(Flux& flux, T* out, std::size_t capacity, signed char* cut, u32 flags) {
  constexpr T CR = T('\r');
  constexpr T LF = T('\n');
  if (cut != nullptr) *cut = 0;
  if (out == nullptr || capacity == 0) return false;
  out[0] = T(0);
  std::size_t nSortie = 0;
  bool bRienLu = true;
  T bloc[kCaracteresBloc + 2];
  for (;;) {
    const u32 nOctets = flux.nLit(bloc, kCaracteresBloc * sizeof(T));
    u32 nLus = nOctets / static_cast<u32>(sizeof(T));  // a partial wide character is dropped
    // Bytes of that partial character: moving back goes over them too.
    const u32 nPartiel = nOctets - nLus * static_cast<u32>(sizeof(T));
    bloc[nLus] = T(0);
    if (nLus == 0) return !bRienLu;
    bRienLu = false;
    const bool bPlein = nLus == kCaracteresBloc;
    u32 nConsommes = nLus;  // characters this block took from the stream
    u32 nTexte = nLus;      // characters of line text in the block
    u32 nFinLigne = 0;      // length of the line end found; 0: none
    if ((flags & kFlagCRLFSeul) != 0) {
      for (u32 i = 0; i < nLus; ++i) {
        if (bloc[i] != CR) continue;
        if (i + 1 == nLus && bPlein) {
          // The CR ends a full block: it is read again with the next one,
          // where its LF, or a CR LF after it, may follow.
          flux.Recule(sizeof(T));
          nConsommes = i;
          nTexte = i;
          break;
        }
        if (i + 1 < nLus && bloc[i + 1] == LF) {
          nTexte = i;
          nFinLigne = 2;
          break;
        }
      }
    } else {
      u32 i = 0;
      while (i < nLus && bloc[i] != CR) ++i;
      if (i < nLus) {
        if (i + 1 < nLus) {
          nTexte = i;
          nFinLigne = bloc[i + 1] == LF ? 2 : 1;
        } else if (bPlein) {
          // Read the CR again with the next block, to see what follows it.
          flux.Recule(sizeof(T) + nPartiel);
          nConsommes = i;
          nTexte = i;
        } else {
          nTexte = i;
          nFinLigne = 1;
        }
      } else {
        i = 0;
        while (i < nLus && bloc[i] != LF) ++i;
        if (i < nLus) {
          nTexte = i;
          nFinLigne = 1;
        }
      }
    }
    u32 nPris = 0;
    while (nPris < nTexte && bloc[nPris] != T(0)) ++nPris;
    if (nSortie + nPris < capacity) {
      for (u32 k = 0; k < nPris; ++k) out[nSortie + k] = bloc[k];
      nSortie += nPris;
      out[nSortie] = T(0);
      if (nFinLigne != 0) {
        const u32 nApres = nTexte + nFinLigne;
        if (nConsommes > nApres || nPartiel != 0) {
          flux.Recule((nConsommes - nApres) * static_cast<u32>(sizeof(T)) + nPartiel);
        }
        return true;
      }
      if (!bPlein) return true;
      continue;
    }
    const std::size_t nCopie = capacity - 1 - nSortie;
    for (std::size_t k = 0; k < nCopie; ++k) out[nSortie + k] = bloc[k];
    nSortie += nCopie;
    out[nSortie] = T(0);
    if (cut != nullptr) *cut = 1;
    if (nConsommes > nCopie || nPartiel != 0) {
      flux.Recule((nConsommes - static_cast<u32>(nCopie)) * static_cast<u32>(sizeof(T)) + nPartiel);
    }
    return true;
  }
}

}  // namespace vj::lecteurligne
