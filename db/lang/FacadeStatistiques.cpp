#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FacadeTexte.h"

// The statistics functions of the language.

namespace vj {

namespace {
// The mode that every statistics computation of the language passes.
constexpr int kSTATS_MODE_CALCUL = -1;
}  // namespace

long long CComposanteQuillbase::HStatNbEnr(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __xSortie(-1LL, [&](IQBContextExtended& ctx, long long* pll) { return ctx.bHStatNbEnr(pll, pszFichier, pszCle); });
}
long long CComposanteQuillbase::HStatNbEnr(const wchar_t* pszFichier) { return HStatNbEnr(pszFichier, nullptr); }
long long CComposanteQuillbase::HStatNbEnr() { return HStatNbEnr(nullptr, nullptr); }

long long CComposanteQuillbase::HStatNbDoublon(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __xSortie(-1LL,
                   [&](IQBContextExtended& ctx, long long* pll) { return ctx.bHStatNbDoublon(pll, pszFichier, pszCle); });
}
long long CComposanteQuillbase::HStatNbDoublon(const wchar_t* pszFichier) { return HStatNbDoublon(pszFichier, nullptr); }
long long CComposanteQuillbase::HStatNbDoublon() { return HStatNbDoublon(nullptr, nullptr); }

long long CComposanteQuillbase::HStatNbEnrIntervalle(const wchar_t* pszFichier, const wchar_t* pszCle,
                                                     const CAny* pclMin, const CAny* pclMax) {
  return __xSortie(-1LL, [&](IQBContextExtended& ctx, long long* pll) {
    return ctx.bHStatNbEnrIntervalle(pll, pszFichier, pszCle, pclMin, pclMax);
  });
}
long long CComposanteQuillbase::HStatNbEnrIntervalle(const wchar_t* pszFichier, const CAny* pclMin, const CAny* pclMax) {
  return HStatNbEnrIntervalle(pszFichier, nullptr, pclMin, pclMax);
}
long long CComposanteQuillbase::HStatNbEnrIntervalle(const CAny* pclMin, const CAny* pclMax) {
  return HStatNbEnrIntervalle(nullptr, nullptr, pclMin, pclMax);
}

long long CComposanteQuillbase::HStatNbEnrIntervalle(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stMin,
                                                     STTabAny stMax) {
  long long llNombre = -1;
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return llNombre;
  // Both bounds are built before anything is counted.
  CAny clMin;
  if (!pi->bHConstruitValCleEx(&clMin, pszFichier, pszCle, stMin.nNb, stMin.pclTab, 0)) {
    __CoordinateError();
    return llNombre;
  }
  CAny clMax;
  if (!pi->bHConstruitValCleEx(&clMax, pszFichier, pszCle, stMax.nNb, stMax.pclTab, 0)) {
    __CoordinateError();
    return llNombre;
  }
  if (!pi->bHStatNbEnrIntervalle(&llNombre, pszFichier, pszCle, &clMin, &clMax)) __CoordinateError();
  return llNombre;
}
long long CComposanteQuillbase::HStatNbEnrIntervalle(const wchar_t* pszFichier, STTabAny stMin, STTabAny stMax) {
  return HStatNbEnrIntervalle(pszFichier, nullptr, stMin, stMax);
}
long long CComposanteQuillbase::HStatNbEnrIntervalle(STTabAny stMin, STTabAny stMax) {
  return HStatNbEnrIntervalle(nullptr, nullptr, stMin, stMax);
}

CXYString<wchar_t> CComposanteQuillbase::HStatDate(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bHStatDate(ppsz, pszFichier, pszCle); });
}
CXYString<wchar_t> CComposanteQuillbase::HStatDate(const wchar_t* pszFichier) { return HStatDate(pszFichier, nullptr); }
CXYString<wchar_t> CComposanteQuillbase::HStatDate() { return HStatDate(nullptr, nullptr); }

CXYString<wchar_t> CComposanteQuillbase::HStatHeure(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bHStatHeure(ppsz, pszFichier, pszCle); });
}
CXYString<wchar_t> CComposanteQuillbase::HStatHeure(const wchar_t* pszFichier) { return HStatHeure(pszFichier, nullptr); }
CXYString<wchar_t> CComposanteQuillbase::HStatHeure() { return HStatHeure(nullptr, nullptr); }

bool CComposanteQuillbase::HStatCalcule(const wchar_t* pszFichier, const wchar_t* pszCle, int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHStatCalculeEx(pszFichier, pszCle, kSTATS_MODE_CALCUL, static_cast<unsigned int>(nOptions));
  });
}
bool CComposanteQuillbase::HStatCalcule(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHStatCalcule(pszFichier, L"*", kSTATS_MODE_CALCUL); });
}
bool CComposanteQuillbase::HStatCalcule() { return HStatCalcule(nullptr); }

}  // namespace vj
