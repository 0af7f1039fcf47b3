#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FacadeTexte.h"

// The local trigger functions of the language: the lists that a shorter
// syntax lacks reach the engine as null ("*" to it), the type as 0 (both
// positions); the list's options 0x100, which the engine does not read.

namespace vj {

namespace {
constexpr int kTRG_CODE_55_NEUTRE = 4;
constexpr int kTRG_GERE_NEUTRE = 0;
constexpr int kTRG_TOUTES_POSITIONS = 0;
constexpr unsigned int kTRG_LISTE_SANS_OPTION = 0x100;
}  // namespace

bool CComposanteQuillbase::HActiveTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHActiveTrigger(pszFichiers, pszFonctions, nType); });
}
bool CComposanteQuillbase::HActiveTrigger(int nType) { return HActiveTrigger(nullptr, nullptr, nType); }
bool CComposanteQuillbase::HDesactiveTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDesactiveTrigger(pszFichiers, pszFonctions, nType); });
}
bool CComposanteQuillbase::HDesactiveTrigger(int nType) { return HDesactiveTrigger(nullptr, nullptr, nType); }
bool CComposanteQuillbase::HDetruitTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDetruitTrigger(pszFichiers, pszFonctions, nType); });
}
bool CComposanteQuillbase::HDetruitTrigger(int nType) { return HDetruitTrigger(nullptr, nullptr, nType); }
bool CComposanteQuillbase::HDecritTrigger(const wchar_t* pszFichiers, const wchar_t* pszFonctions,
                                          const wchar_t* pszProcedure, int nType) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHDecritTrigger(pszFichiers, pszFonctions, pszProcedure, nType); });
}

int CComposanteQuillbase::HDecritTrigger_55(const wchar_t* pszFichiers, const wchar_t* pszFonctions,
                                            const wchar_t* pszProcedure, int nType) {
  return __xSortie(kTRG_CODE_55_NEUTRE, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHDecritTrigger_55(pn, pszFichiers, pszFonctions, pszProcedure, nType);
  });
}
int CComposanteQuillbase::HDecritTrigger_55(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType,
                                            int nActive) {
  return __xSortie(kTRG_CODE_55_NEUTRE, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHActivateTrigger_55(pn, pszFichiers, pszFonctions, nType, nActive != 0);
  });
}
int CComposanteQuillbase::HDecritTrigger_55(const wchar_t* pszFichiers, const wchar_t* pszFonctions, int nType) {
  return __xSortie(kTRG_CODE_55_NEUTRE, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHDetruitTrigger_55(pn, pszFichiers, pszFonctions, nType);
  });
}
int CComposanteQuillbase::HDecritTrigger_55(const wchar_t* pszFichiers, const wchar_t* pszFonctions) {
  return HDecritTrigger_55(pszFichiers, pszFonctions, kTRG_TOUTES_POSITIONS);
}
int CComposanteQuillbase::HDecritTrigger_55(const wchar_t* pszFichiers) {
  return HDecritTrigger_55(pszFichiers, nullptr, kTRG_TOUTES_POSITIONS);
}
int CComposanteQuillbase::HDecritTrigger_55() { return HDecritTrigger_55(nullptr, nullptr, kTRG_TOUTES_POSITIONS); }

CXYString<wchar_t> CComposanteQuillbase::HListeTrigger(const wchar_t* pszFichiers, const wchar_t* pszNom2,
                                                       const wchar_t* pszNom3, int nOptions) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHListeTrigger(ppsz, pszFichiers, pszNom2, pszNom3, static_cast<unsigned int>(nOptions));
  });
}
CXYString<wchar_t> CComposanteQuillbase::HListeTrigger(const wchar_t* pszFichiers, const wchar_t* pszNom2,
                                                       const wchar_t* pszNom3) {
  return HListeTrigger(pszFichiers, pszNom2, pszNom3, kTRG_LISTE_SANS_OPTION);
}
CXYString<wchar_t> CComposanteQuillbase::HListeTrigger(const wchar_t* pszFichiers, const wchar_t* pszNom2,
                                                       int nOptions) {
  return HListeTrigger(pszFichiers, pszNom2, nullptr, nOptions);
}
CXYString<wchar_t> CComposanteQuillbase::HListeTrigger(const wchar_t* pszFichiers, const wchar_t* pszNom2) {
  return HListeTrigger(pszFichiers, pszNom2, nullptr, kTRG_LISTE_SANS_OPTION);
}
CXYString<wchar_t> CComposanteQuillbase::HListeTrigger(const wchar_t* pszFichiers, int nOptions) {
  return HListeTrigger(pszFichiers, nullptr, nullptr, nOptions);
}
CXYString<wchar_t> CComposanteQuillbase::HListeTrigger(const wchar_t* pszFichiers) {
  return HListeTrigger(pszFichiers, nullptr, nullptr, kTRG_LISTE_SANS_OPTION);
}
CXYString<wchar_t> CComposanteQuillbase::HListeTrigger(int nOptions) {
  return HListeTrigger(nullptr, nullptr, nullptr, nOptions);
}
CXYString<wchar_t> CComposanteQuillbase::HListeTrigger() {
  return HListeTrigger(nullptr, nullptr, nullptr, kTRG_LISTE_SANS_OPTION);
}

int CComposanteQuillbase::HGereTrigger(int nActive) {
  return __xSortie(kTRG_GERE_NEUTRE, [&](IQBContextExtended& ctx, int* pn) { return ctx.bHGereTrigger(pn, nActive); });
}

}  // namespace vj
