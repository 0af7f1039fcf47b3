// The text shape of the facade: a text that the engine context allocated,
// copied into a shared string of the machine, the engine's text released
// through the context on every path.
#pragma once

#include <cstddef>
#include <cwchar>
#include <string>

#include "db/component/CComposanteQuillbase.h"

namespace vj {

// Longest text a shared string takes from the engine, in characters.
inline constexpr std::size_t kLONGUEUR_TEXTE_MOTEUR_MAX = 2147483390;

template <typename C, typename F>
CXYString<C> CComposanteQuillbase::__sTexteMoteurDe(F&& fOperation) {
  CXYString<C> s;
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return s;
  C* psz = nullptr;
  bool b = false;
  try {
    b = fOperation(*pi, &psz);
  } catch (...) {
    if (psz != nullptr) pi->FreeMemory(psz);
    throw;
  }
  if (psz != nullptr) {
    // A failed operation answers the empty string, whatever text it left.
    const std::size_t n = std::char_traits<C>::length(psz);
    if (b && n > 0 && n - 1 <= kLONGUEUR_TEXTE_MOTEUR_MAX) s.nAffecteConversion(psz, static_cast<int>(n));
    pi->FreeMemory(psz);
  }
  if (!b) __CoordinateError();
  return s;
}

}  // namespace vj
