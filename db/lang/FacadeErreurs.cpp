#include <cwchar>

#include "db/component/CComposanteQuillbase.h"

// The error functions of the language that answer a text of the engine.

namespace vj {

namespace {
// The information that HErreurInfo gives when none is asked: the whole message.
constexpr int kINFO_ERREUR_COMPLETE = 1081;
// Longest text a shared string takes, in characters.
constexpr std::size_t kLONGUEUR_TEXTE_MAX = 2147483390;
}  // namespace

template <typename F>
CXYString<wchar_t> CComposanteQuillbase::__sTexteMoteur(F&& fOperation) {
  CXYString<wchar_t> s;
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return s;
  wchar_t* psz = nullptr;
  bool b = false;
  try {
    b = fOperation(*pi, &psz);
  } catch (...) {
    if (psz != nullptr) pi->FreeMemory(psz);
    throw;
  }
  if (psz != nullptr) {
    const std::size_t n = std::wcslen(psz);
    if (n > 0 && n - 1 <= kLONGUEUR_TEXTE_MAX) s.nAffecteConversion(psz, static_cast<int>(n));
    pi->FreeMemory(psz);
  }
  if (!b) __CoordinateError();
  return s;
}

CXYString<wchar_t> CComposanteQuillbase::HErreurInfo(int nInfo) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bHErreurInfo(ppsz, nInfo); });
}
CXYString<wchar_t> CComposanteQuillbase::HErreurInfo() { return HErreurInfo(kINFO_ERREUR_COMPLETE); }

}  // namespace vj
