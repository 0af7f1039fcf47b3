#include "db/component/CComposanteQuillbase.h"

// The view functions of the language: each overload calls one engine
// context operation with the values of what it omits (every item "*", no
// sort, no condition, mode 0, number 0). What the modes and numbers mean is
// the engine's: they pass unchanged.

namespace vj {

namespace {
constexpr const wchar_t* kVUE_TOUTES_RUBRIQUES = L"*";
constexpr int kVUE_MODE = 0;
constexpr int kVUE_NUMERO = 0;
// The old sort's order flag when omitted.
constexpr int kVUE_ORDRE = 1;
}  // namespace

// ---- HCreeVue

bool CComposanteQuillbase::HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                    const wchar_t* pszTri, int nMode, int nNumero) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHCreeVue(pszVue, pszFichier, pszRubriques, pszTri, nullptr, nMode, static_cast<unsigned int>(nNumero));
  });
}
bool CComposanteQuillbase::HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                    const wchar_t* pszTri, int nMode) {
  return HCreeVue(pszVue, pszFichier, pszRubriques, pszTri, nMode, kVUE_NUMERO);
}
bool CComposanteQuillbase::HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                    const wchar_t* pszTri) {
  return HCreeVue(pszVue, pszFichier, pszRubriques, pszTri, kVUE_MODE, kVUE_NUMERO);
}
bool CComposanteQuillbase::HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques) {
  return HCreeVue(pszVue, pszFichier, pszRubriques, nullptr, kVUE_MODE, kVUE_NUMERO);
}
bool CComposanteQuillbase::HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier) {
  return HCreeVue(pszVue, pszFichier, kVUE_TOUTES_RUBRIQUES, nullptr, kVUE_MODE, kVUE_NUMERO);
}
bool CComposanteQuillbase::HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                    int nMode, int nNumero) {
  return HCreeVue(pszVue, pszFichier, pszRubriques, nullptr, nMode, nNumero);
}
bool CComposanteQuillbase::HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                    int nMode) {
  return HCreeVue(pszVue, pszFichier, pszRubriques, nullptr, nMode, kVUE_NUMERO);
}
bool CComposanteQuillbase::HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, int nMode, int nNumero) {
  return HCreeVue(pszVue, pszFichier, kVUE_TOUTES_RUBRIQUES, nullptr, nMode, nNumero);
}
bool CComposanteQuillbase::HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, int nMode) {
  return HCreeVue(pszVue, pszFichier, kVUE_TOUTES_RUBRIQUES, nullptr, nMode, kVUE_NUMERO);
}
bool CComposanteQuillbase::HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                    const wchar_t* pszTri, STManipAUB stCondition, int nMode, int nNumero) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHCreeVueAU(pszVue, pszFichier, pszRubriques, pszTri, stCondition, nMode,
                           static_cast<unsigned int>(nNumero));
  });
}
bool CComposanteQuillbase::HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                    const wchar_t* pszTri, STManipAUB stCondition, int nMode) {
  return HCreeVue(pszVue, pszFichier, pszRubriques, pszTri, stCondition, nMode, kVUE_NUMERO);
}
bool CComposanteQuillbase::HCreeVue(const wchar_t* pszVue, const wchar_t* pszFichier, const wchar_t* pszRubriques,
                                    const wchar_t* pszTri, STManipAUB stCondition) {
  return HCreeVue(pszVue, pszFichier, pszRubriques, pszTri, stCondition, kVUE_MODE, kVUE_NUMERO);
}

// ---- the old forms: the view's number

int CComposanteQuillbase::HCreeVue_55(const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                                      const wchar_t* pszCondition, int nMode, int nNumero) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHCreeVue_55(pn, pszFichier, pszRubriques, pszTri, pszCondition, nMode,
                            static_cast<unsigned int>(nNumero));
  });
}
int CComposanteQuillbase::HCreeVue_55(const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                                      const wchar_t* pszCondition, int nMode) {
  return HCreeVue_55(pszFichier, pszRubriques, pszTri, pszCondition, nMode, kVUE_NUMERO);
}
int CComposanteQuillbase::HCreeVue_55(const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri,
                                      const wchar_t* pszCondition) {
  return HCreeVue_55(pszFichier, pszRubriques, pszTri, pszCondition, kVUE_MODE, kVUE_NUMERO);
}
int CComposanteQuillbase::HCreeVue_55(const wchar_t* pszFichier, const wchar_t* pszRubriques, const wchar_t* pszTri) {
  return HCreeVue_55(pszFichier, pszRubriques, pszTri, nullptr, kVUE_MODE, kVUE_NUMERO);
}
int CComposanteQuillbase::HCreeVue_55(const wchar_t* pszFichier, const wchar_t* pszRubriques) {
  return HCreeVue_55(pszFichier, pszRubriques, nullptr, nullptr, kVUE_MODE, kVUE_NUMERO);
}
int CComposanteQuillbase::HCreeVue_55(const wchar_t* pszFichier) {
  return HCreeVue_55(pszFichier, kVUE_TOUTES_RUBRIQUES, nullptr, nullptr, kVUE_MODE, kVUE_NUMERO);
}
int CComposanteQuillbase::HCreeVue_55(int nVue1, int nVue2, int nOperation, const wchar_t* pszTexte) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHCreeVueDeVue_55(pn, nVue1, nVue2, static_cast<unsigned int>(nOperation), pszTexte);
  });
}
int CComposanteQuillbase::HCreeVue_55(int nVue1, int nVue2, int nOperation) {
  return HCreeVue_55(nVue1, nVue2, nOperation, nullptr);
}

// ---- sorting, merging, running and destroying views

bool CComposanteQuillbase::HTrieVue(const wchar_t* pszVue, const wchar_t* pszRubriques) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHTrieVue(pszVue, pszRubriques); });
}
bool CComposanteQuillbase::HTrieVue(const wchar_t* pszVue) { return HTrieVue(pszVue, nullptr); }
bool CComposanteQuillbase::HTrieVue() { return HTrieVue(nullptr, nullptr); }
bool CComposanteQuillbase::HTrieVue(int nVue, int nNumero, int bOrdre) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHTrieVue_55(nVue, nNumero, bOrdre != 0); });
}
bool CComposanteQuillbase::HTrieVue(int nVue, int nNumero) { return HTrieVue(nVue, nNumero, kVUE_ORDRE); }

bool CComposanteQuillbase::HFusionneVue(const wchar_t* pszVue, const wchar_t* pszVue1, const wchar_t* pszVue2,
                                        int nOperation, const wchar_t* pszTexte, const wchar_t* pszTexte2, int nMode,
                                        int nNumero) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHFusionneVue(pszVue, pszVue1, pszVue2, nOperation, pszTexte, pszTexte2, nMode,
                             static_cast<unsigned int>(nNumero));
  });
}
bool CComposanteQuillbase::HFusionneVue(const wchar_t* pszVue, const wchar_t* pszVue1, const wchar_t* pszVue2,
                                        int nOperation, const wchar_t* pszTexte, const wchar_t* pszTexte2,
                                        int nMode) {
  return HFusionneVue(pszVue, pszVue1, pszVue2, nOperation, pszTexte, pszTexte2, nMode, kVUE_NUMERO);
}
bool CComposanteQuillbase::HFusionneVue(const wchar_t* pszVue, const wchar_t* pszVue1, const wchar_t* pszVue2,
                                        int nOperation, const wchar_t* pszTexte, const wchar_t* pszTexte2) {
  return HFusionneVue(pszVue, pszVue1, pszVue2, nOperation, pszTexte, pszTexte2, kVUE_MODE, kVUE_NUMERO);
}
bool CComposanteQuillbase::HFusionneVue(const wchar_t* pszVue, const wchar_t* pszVue1, const wchar_t* pszVue2,
                                        int nOperation, const wchar_t* pszTexte) {
  return HFusionneVue(pszVue, pszVue1, pszVue2, nOperation, pszTexte, nullptr, kVUE_MODE, kVUE_NUMERO);
}

bool CComposanteQuillbase::HExecuteVue(const wchar_t* pszVue) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHExecuteVue(pszVue, nullptr); });
}
bool CComposanteQuillbase::HExecuteVue() { return HExecuteVue(nullptr); }
bool CComposanteQuillbase::HExecuteVue(const wchar_t* pszVue, STManipAUB stCondition) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHExecuteVueAU(pszVue, stCondition); });
}

bool CComposanteQuillbase::HDetruitVue(const wchar_t* pszVue) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDetruitVue(pszVue); });
}
bool CComposanteQuillbase::HDetruitVue() { return HDetruitVue(nullptr); }

bool CComposanteQuillbase::HVueVersFichier(const wchar_t* pszVue) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHVueVersFichier(pszVue); });
}

}  // namespace vj
