// What the appends of a plain owned string (CTString, CTStringAnsi) know of
// its buffer from one append to the next: the text's length and how many
// characters the buffer has room for, its terminator apart.
//
// Any change of the buffer other than an append forgets it (Oublie), and the
// next append measures the text once. Appends in a row therefore never
// measure the whole text again, and the buffer grows by half its room when
// full (PlainStringCore.h, AjouteEnFin), so n appends cost O(n) overall.
#pragma once

#include <cstddef>
#include <cstring>

namespace vj::plainstring {

struct CFinConnue {
  std::size_t nLongueur = 0;
  std::size_t nPlace = 0;  // 0: nothing known
  bool bConnue() const noexcept { return nPlace != 0; }
  void Oublie() noexcept { nPlace = 0; }
};

// Appends c where it lies when the appends know there is room for it; false
// otherwise (nothing done: the caller takes the general path).
template <typename T>
inline bool bAjouteCarSurPlace(T* pBuf, CFinConnue& fin, T c) noexcept {
  if (c == 0 || !fin.bConnue() || fin.nLongueur >= fin.nPlace) return false;
  pBuf[fin.nLongueur] = c;
  pBuf[++fin.nLongueur] = 0;
  return true;
}

// Appends the n characters at p where they lie when the appends know there
// is room for them; false otherwise (nothing done: the caller takes the
// general path, which grows the buffer). A text of the buffer's own lies
// before its end: the copy never overlaps it.
template <typename T>
inline bool bAjouteSurPlace(T* pBuf, CFinConnue& fin, const T* p, std::size_t n) noexcept {
  if (!fin.bConnue() || n > fin.nPlace - fin.nLongueur) return false;
  std::memcpy(pBuf + fin.nLongueur, p, n * sizeof(T));
  fin.nLongueur += n;
  pBuf[fin.nLongueur] = 0;
  return true;
}

}  // namespace vj::plainstring
