#include "db/component/CComposanteQuillbase.h"

// The error state functions of the language: the number of the error
// selected, the state of the last operation, the records of a
// modification conflict and the error procedures.

namespace vj {

namespace {
// The selection of HErreur when none is given: the current error.
constexpr int kDIAG_ERREUR_COURANTE = 2000;
// The element of a conflicting item when none is given.
constexpr int kDIAG_ELEMENT_DEFAUT = -1;
// The state answered for a conflict's record when the engine gives none:
// no such record.
constexpr int kDIAG_ETAT_ABSENT = 64;
}  // namespace

int CComposanteQuillbase::HErreur(int nSelection) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) { return ctx.bHErreur(pn, nSelection); });
}
int CComposanteQuillbase::HErreur() { return HErreur(kDIAG_ERREUR_COURANTE); }

bool CComposanteQuillbase::HErreurBlocage() {
  return __xSortie(false, [&](IQBContextExtended& ctx, bool* pb) { return ctx.bHErreurBlocage(pb); });
}
bool CComposanteQuillbase::HErreurDoublon() {
  return __xSortie(false, [&](IQBContextExtended& ctx, bool* pb) { return ctx.bHErreurDoublon(pb); });
}
bool CComposanteQuillbase::HErreurIntegrite() {
  return __xSortie(false, [&](IQBContextExtended& ctx, bool* pb) { return ctx.bHErreurIntegrite(pb); });
}
bool CComposanteQuillbase::HDoublon() {
  return __xSortie(false, [&](IQBContextExtended& ctx, bool* pb) { return ctx.bHDoublon(pb); });
}
bool CComposanteQuillbase::HDejaBloque() {
  return __xSortie(false, [&](IQBContextExtended& ctx, bool* pb) { return ctx.bHDejaBloque(pb); });
}

CAny CComposanteQuillbase::HErreurModification(const wchar_t* pszFichier, const wchar_t* pszRubrique, int nElement,
                                               int nEnregistrement) {
  CAny clValeur;
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return clValeur;
  if (!pi->bHErreurModification(&clValeur, pszFichier, pszRubrique, nElement, nEnregistrement)) __CoordinateError();
  return clValeur;
}
CAny CComposanteQuillbase::HErreurModification(const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                               int nEnregistrement) {
  return HErreurModification(pszFichier, pszRubrique, kDIAG_ELEMENT_DEFAUT, nEnregistrement);
}

int CComposanteQuillbase::HErreurEtatModification(const wchar_t* pszFichier, int nEnregistrement) {
  return __xSortie(kDIAG_ETAT_ABSENT, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHErreurEtatModification(pn, pszFichier, nEnregistrement);
  });
}

bool CComposanteQuillbase::HSurErreur(const wchar_t* pszFichier, int nCas, const wchar_t* pszProcedure) {
  const STKLAppel* pstAppel = pstGetAppelCourant();
  IVM* piVM = pstAppel != nullptr ? pstAppel->piVM : nullptr;
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSurErreur(pszFichier, nCas, piVM, pszProcedure); });
}
bool CComposanteQuillbase::HSurErreur(const wchar_t* pszFichier, int nCas) {
  return HSurErreur(pszFichier, nCas, nullptr);
}

}  // namespace vj
