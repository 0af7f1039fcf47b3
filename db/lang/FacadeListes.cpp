#include "db/component/CComposanteQuillbase.h"
#include "db/context/CKLRecord.h"
#include "db/lang/FacadeTexte.h"
#include "include/IQBDataSourceDescription.h"
#include "include/IQBItemDescription.h"
#include "include/IQBLinkDescription.h"

// The list and description functions of the language: each list overload
// asks one engine context operation for its text, the omitted arguments
// given their fixed values, and hands the text to the machine as a shared
// string; the description overloads pass the machine's description objects
// on through the engine's interfaces.

namespace vj {

namespace {
// Options of the lists of files, keys and items when none are given (the
// engine takes 0x100 as none), of a native connection's files, and its
// access when omitted (read only).
constexpr int kLST_SANS_OPTION = 0x100;
constexpr int kLST_OPTIONS_NATIF = 0x200;
constexpr int kLST_ACCES_NATIF = 3;
// The language argument whose Null value the native form tests: the
// password, second.
constexpr int kLST_ARGUMENT_MOT_DE_PASSE = 2;
unsigned int nOptionsListe(int n) { return static_cast<unsigned int>(n); }
}  // namespace

// ---- files

CXYString<wchar_t> CComposanteQuillbase::HListeFichier(int nOptions) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bHListeFichier(ppsz, nOptions); });
}
CXYString<wchar_t> CComposanteQuillbase::HListeFichier() { return HListeFichier(kLST_SANS_OPTION); }
CXYString<wchar_t> CComposanteQuillbase::HListeFichier(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse,
                                                       int nOptions) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHListeFichier(ppsz, pszAnalyse, pszMotDePasse, nOptionsListe(nOptions));
  });
}
CXYString<wchar_t> CComposanteQuillbase::HListeFichier(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse) {
  return HListeFichier(pszAnalyse, pszMotDePasse, kLST_SANS_OPTION);
}
CXYString<wchar_t> CComposanteQuillbase::HListeFichier(const wchar_t* pszAnalyse, int nOptions) {
  return HListeFichier(pszAnalyse, nullptr, nOptions);
}
CXYString<wchar_t> CComposanteQuillbase::HListeFichier(const wchar_t* pszAnalyse) {
  return HListeFichier(pszAnalyse, nullptr, kLST_SANS_OPTION);
}
CXYString<wchar_t> CComposanteQuillbase::HListeFichier(const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                                       const wchar_t* pszSource, const wchar_t* pszProvider,
                                                       int nAcces, int nOptions) {
  // Asked of the machine before the engine context: Null is no password,
  // "" an empty one.
  const wchar_t* pszMotDePasseNA = __pszSaufNull(kLST_ARGUMENT_MOT_DE_PASSE, pszMotDePasse);
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHListeFichierNA(ppsz, pszUtilisateur, pszMotDePasseNA, pszSource, pszProvider, nAcces,
                                nOptionsListe(nOptions));
  });
}
CXYString<wchar_t> CComposanteQuillbase::HListeFichier(const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                                       const wchar_t* pszSource, const wchar_t* pszProvider,
                                                       int nAcces) {
  return HListeFichier(pszUtilisateur, pszMotDePasse, pszSource, pszProvider, nAcces, kLST_OPTIONS_NATIF);
}
CXYString<wchar_t> CComposanteQuillbase::HListeFichier(const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                                       const wchar_t* pszSource, const wchar_t* pszProvider) {
  return HListeFichier(pszUtilisateur, pszMotDePasse, pszSource, pszProvider, kLST_ACCES_NATIF, kLST_OPTIONS_NATIF);
}

// ---- keys

CXYString<wchar_t> CComposanteQuillbase::HListeCle(const wchar_t* pszFichier, int nOptions) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHListeCle(ppsz, pszFichier, nOptionsListe(nOptions));
  });
}
CXYString<wchar_t> CComposanteQuillbase::HListeCle(const wchar_t* pszFichier) {
  return HListeCle(pszFichier, kLST_SANS_OPTION);
}
CXYString<wchar_t> CComposanteQuillbase::HListeCle(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                                   const wchar_t* pszMotDePasse, int nOptions) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHListeCle(ppsz, pszFichier, pszAnalyse, pszMotDePasse, nOptionsListe(nOptions));
  });
}
CXYString<wchar_t> CComposanteQuillbase::HListeCle(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                                   const wchar_t* pszMotDePasse) {
  return HListeCle(pszFichier, pszAnalyse, pszMotDePasse, kLST_SANS_OPTION);
}
CXYString<wchar_t> CComposanteQuillbase::HListeCle(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                                   int nOptions) {
  return HListeCle(pszFichier, pszAnalyse, nullptr, nOptions);
}
CXYString<wchar_t> CComposanteQuillbase::HListeCle(const wchar_t* pszFichier, const wchar_t* pszAnalyse) {
  return HListeCle(pszFichier, pszAnalyse, nullptr, kLST_SANS_OPTION);
}

// ---- items

CXYString<wchar_t> CComposanteQuillbase::HListeRubrique(const wchar_t* pszFichier, int nOptions) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bHListeRubrique(ppsz, pszFichier, nOptions); });
}
CXYString<wchar_t> CComposanteQuillbase::HListeRubrique(const wchar_t* pszFichier) {
  return HListeRubrique(pszFichier, kLST_SANS_OPTION);
}
CXYString<wchar_t> CComposanteQuillbase::HListeRubrique(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                                        const wchar_t* pszMotDePasse, int nOptions) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHListeRubrique(ppsz, pszFichier, pszAnalyse, pszMotDePasse, nOptionsListe(nOptions));
  });
}
CXYString<wchar_t> CComposanteQuillbase::HListeRubrique(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                                        const wchar_t* pszMotDePasse) {
  return HListeRubrique(pszFichier, pszAnalyse, pszMotDePasse, kLST_SANS_OPTION);
}
CXYString<wchar_t> CComposanteQuillbase::HListeRubrique(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                                        int nOptions) {
  return HListeRubrique(pszFichier, pszAnalyse, nullptr, nOptions);
}
CXYString<wchar_t> CComposanteQuillbase::HListeRubrique(const wchar_t* pszFichier, const wchar_t* pszAnalyse) {
  return HListeRubrique(pszFichier, pszAnalyse, nullptr, kLST_SANS_OPTION);
}
CXYString<wchar_t> CComposanteQuillbase::HListeRubrique(CKLRecord* pclEnregistrement, int nOptions) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    IObjetComposante* pi = pclEnregistrement;
    return ctx.bHListeRubriqueDino(ppsz, pi, nOptions);
  });
}

// ---- links, location lists, analyses, one item

CXYString<wchar_t> CComposanteQuillbase::HListeLiaison(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                                       const wchar_t* pszMotDePasse, int nOptions) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHListeLiaison(ppsz, pszFichier, pszAnalyse, pszMotDePasse, nOptionsListe(nOptions));
  });
}
CXYString<wchar_t> CComposanteQuillbase::HListeLiaison(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                                       int nOptions) {
  return HListeLiaison(pszFichier, pszAnalyse, nullptr, nOptions);
}
CXYString<wchar_t> CComposanteQuillbase::HListeLiaison(const wchar_t* pszFichier, int nOptions) {
  return HListeLiaison(pszFichier, nullptr, nullptr, nOptions);
}
CXYString<wchar_t> CComposanteQuillbase::HListeLiaison(int nOptions) {
  return HListeLiaison(nullptr, nullptr, nullptr, nOptions);
}

CXYString<wchar_t> CComposanteQuillbase::HListeREP(const wchar_t* pszSource, const wchar_t* pszNom2,
                                                   const wchar_t* pszNom3, int nOptions) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHListeREP(ppsz, pszSource, pszNom2, pszNom3, nOptionsListe(nOptions));
  });
}
CXYString<wchar_t> CComposanteQuillbase::HListeREP(const wchar_t* pszSource, const wchar_t* pszNom2, int nOptions) {
  return HListeREP(pszSource, pszNom2, nullptr, nOptions);
}
CXYString<wchar_t> CComposanteQuillbase::HListeREP(const wchar_t* pszSource, int nOptions) {
  return HListeREP(pszSource, nullptr, nullptr, nOptions);
}
CXYString<wchar_t> CComposanteQuillbase::HListeREP(int nOptions) { return HListeREP(nullptr, nullptr, nullptr, nOptions); }

CXYString<wchar_t> CComposanteQuillbase::HListeAnalyse(const wchar_t* pszRepertoire, const wchar_t* pszSeparateur) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHListeAnalyse(ppsz, pszRepertoire, pszSeparateur);
  });
}

CXYString<wchar_t> CComposanteQuillbase::HInfoRubrique(const wchar_t* pszFichier, int nRubrique) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bHInfoRubrique(ppsz, pszFichier, nRubrique); });
}
CXYString<wchar_t> CComposanteQuillbase::HInfoRubrique(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bHInfoRubrique(ppsz, pszFichier, pszRubrique); });
}

// ---- descriptions

bool CComposanteQuillbase::HDecritFichier(IQBDescription* piFichier) {
  auto* pi = dynamic_cast<IQBDataSourceDescription*>(piFichier);
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDecritFichier(pi); });
}
bool CComposanteQuillbase::HDecritRubrique(IQBDescription* piFichier, IQBDescription* piRubrique) {
  auto* piF = dynamic_cast<IQBDataSourceDescription*>(piFichier);
  auto* piR = dynamic_cast<IQBItemDescription*>(piRubrique);
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDecritRubrique(piF, piR); });
}
bool CComposanteQuillbase::HDecritIndex(IQBDescription* piFichier, CFTDesc* pclIndex) {
  auto* pi = dynamic_cast<IQBDataSourceDescription*>(piFichier);
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDecritIndex(pi, pclIndex); });
}
bool CComposanteQuillbase::HDecritLiaison(IQBDescription* piLiaison) {
  auto* pi = dynamic_cast<IQBLinkDescription*>(piLiaison);
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDecritLiaison(pi); });
}

// ---- links on server connections

bool CComposanteQuillbase::HAjouteLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                                          const wchar_t* pszLiaison) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHAjouteLiaisonAna(pszConnexion, pszConnexion2, pszLiaison); });
}
bool CComposanteQuillbase::HAjouteLiaison(const wchar_t* pszConnexion, const wchar_t* pszLiaison) {
  return HAjouteLiaison(pszConnexion, nullptr, pszLiaison);
}
bool CComposanteQuillbase::HAjouteLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                                          IQBDescription* piLiaison) {
  auto* pi = dynamic_cast<IQBLinkDescription*>(piLiaison);
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHAjouteLiaison(pszConnexion, pszConnexion2, pi); });
}
bool CComposanteQuillbase::HAjouteLiaison(const wchar_t* pszConnexion, IQBDescription* piLiaison) {
  return HAjouteLiaison(pszConnexion, nullptr, piLiaison);
}
bool CComposanteQuillbase::HSupprimeLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                                            const wchar_t* pszLiaison) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHSupprimeLiaisonAna(pszConnexion, pszConnexion2, pszLiaison); });
}
bool CComposanteQuillbase::HSupprimeLiaison(const wchar_t* pszConnexion, const wchar_t* pszLiaison) {
  return HSupprimeLiaison(pszConnexion, nullptr, pszLiaison);
}
bool CComposanteQuillbase::HSupprimeLiaison(const wchar_t* pszConnexion, const wchar_t* pszConnexion2,
                                            IQBDescription* piLiaison) {
  auto* pi = dynamic_cast<IQBLinkDescription*>(piLiaison);
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSupprimeLiaison(pszConnexion, pszConnexion2, pi); });
}
bool CComposanteQuillbase::HSupprimeLiaison(const wchar_t* pszConnexion, IQBDescription* piLiaison) {
  return HSupprimeLiaison(pszConnexion, nullptr, piLiaison);
}

}  // namespace vj
