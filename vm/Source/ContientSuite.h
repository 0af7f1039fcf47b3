// Whether a text holds another, unit for unit (bytes or wide characters):
// the binary "contains" of the language's operator and of its fast form.
//
// Time is linear in the two lengths whatever the texts: a short searched
// text is tried at every place (at most its length per place), a longer one
// walks the text once with the table of its borders (the longest proper
// prefix that is also a suffix of each of its prefixes), so that a text of
// repeated units searched for a near copy of itself never costs the product
// of the lengths. An empty searched text is always held.
#pragma once

#include <cstring>
#include <new>

namespace vj {

namespace contient {
// Up to this length the search tries every place (linear: at most this many
// units compared per place).
constexpr int kLONGUEUR_DIRECTE = 64;
}  // namespace contient

template <typename T>
bool bContientSuite(const T* pG, int nG, const T* pD, int nD) {
  if (nD <= 0) return true;
  if (pG == nullptr || pD == nullptr || nG < nD) return false;
  if (nD <= contient::kLONGUEUR_DIRECTE) {
    for (int i = 0; i + nD <= nG; ++i) {
      if (pG[i] == pD[0] && std::memcmp(pG + i, pD, static_cast<std::size_t>(nD) * sizeof(T)) == 0) return true;
    }
    return false;
  }
  int* tabBord = new (std::nothrow) int[static_cast<std::size_t>(nD)];
  if (tabBord == nullptr) {
    // No room for the table: the places one by one (slow, never wrong).
    for (int i = 0; i + nD <= nG; ++i) {
      if (std::memcmp(pG + i, pD, static_cast<std::size_t>(nD) * sizeof(T)) == 0) return true;
    }
    return false;
  }
  tabBord[0] = 0;
  for (int i = 1, k = 0; i < nD; ++i) {
    while (k > 0 && pD[i] != pD[k]) k = tabBord[k - 1];
    if (pD[i] == pD[k]) ++k;
    tabBord[i] = k;
  }
  bool b = false;
  for (int i = 0, k = 0; i < nG; ++i) {
    while (k > 0 && pG[i] != pD[k]) k = tabBord[k - 1];
    if (pG[i] == pD[k]) ++k;
    if (k == nD) {
      b = true;
      break;
    }
  }
  delete[] tabBord;
  return b;
}

}  // namespace vj
