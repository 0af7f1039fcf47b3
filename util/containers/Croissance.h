// How the arrays that keep a capacity apart from their count grow when an
// append finds them full (CTableauDeBuffer, CTIndexedBag), and the room
// made ahead of one append to a standard vector (ReserveUnDePlus).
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

// Room for one more item in the vector (std::vector or alike), so that the
// push_back or emplace_back after it cannot throw: when full, the capacity
// doubles (4 at least). Throws std::bad_alloc as reserve does, the vector
// unchanged. A reserve of size() + 1 instead allocates exactly one more
// slot, so that n appends copy the vector n times: quadratic.
template <class V>
void ReserveUnDePlus(V& tab) {
  if (tab.size() < tab.capacity()) return;
  tab.reserve(tab.size() < 2 ? 4 : tab.size() * 2);
}

}  // namespace vj
