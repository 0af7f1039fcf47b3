// How the arrays that keep a capacity apart from their count grow when an
// append finds them full (CTableauDeBuffer, CTIndexedBag).
//
// Small arrays grow by their own step, as their callers set it (memory kept
// tight). From kCroissanceGeometrique slots on, a growth adds at least half
// the capacity: n appends one by one then move the array O(log n) times
// instead of O(n / step), and the total time stays linear in n.
#pragma once

#include <climits>

namespace vj {

inline constexpr long kCroissanceGeometrique = 256;  // slots

// The capacity to grow to from nCapacite when nVoulue slots are asked for:
// nVoulue, or nCapacite * 3/2 when that is more and the array has reached
// kCroissanceGeometrique slots (never past INT_MAX for that reason alone).
constexpr long nCapaciteCroissante(long nCapacite, long nVoulue) {
  if (nCapacite < kCroissanceGeometrique) return nVoulue;
  long nGeometrique = nCapacite + nCapacite / 2;
  if (nGeometrique > INT_MAX) nGeometrique = INT_MAX;
  return nVoulue > nGeometrique ? nVoulue : nGeometrique;
}

}  // namespace vj
