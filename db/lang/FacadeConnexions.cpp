#include <vector>

#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FacadeTexte.h"
#include "include/STKLFonction.h"
#include "util/any/CAny.h"

// The connection functions of the language: each overload calls one engine
// context operation. What an overload lacks is null for a text, 3 for the
// access and 0 for the cursor options. Where the second and third
// arguments are a user and a password, the language's Null for either
// reaches the engine as null; it is asked before the context is fetched.

namespace vj {

namespace {
constexpr int kCNX_ACCES_DEFAUT = 3;
constexpr int kCNX_ARGUMENT_UTILISATEUR = 2;
constexpr int kCNX_ARGUMENT_MOT_DE_PASSE = 3;
constexpr unsigned int kCNX_OPTIONS_LISTE = 0x100;
constexpr int kCNX_CONNECTE_FIXES = 7;
// The first code of a failed conversion of a value to a text.
constexpr int kCNX_CONVERSION_ECHOUEE = 100;
}  // namespace

bool CComposanteQuillbase::HOuvreConnexion(const wchar_t* pszConnexion) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHOuvreConnexion(pszConnexion); });
}
bool CComposanteQuillbase::HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszInfoEtendue) {
  return HOuvreConnexion(pszConnexion, pszInfoEtendue, kCNX_ACCES_DEFAUT);
}
bool CComposanteQuillbase::HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszInfoEtendue, int nAcces) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHOuvreNouvelleConnexion(pszConnexion, nullptr, nullptr, nullptr, nullptr, nullptr, nAcces,
                                        pszInfoEtendue, 0);
  });
}
bool CComposanteQuillbase::HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                           const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                           const wchar_t* pszProvider) {
  return HOuvreConnexion(pszConnexion, pszUtilisateur, pszMotDePasse, pszSource, nullptr, pszProvider,
                         kCNX_ACCES_DEFAUT, nullptr, 0);
}
bool CComposanteQuillbase::HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                           const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                           const wchar_t* pszProvider, int nAcces) {
  return HOuvreConnexion(pszConnexion, pszUtilisateur, pszMotDePasse, pszSource, nullptr, pszProvider, nAcces,
                         nullptr, 0);
}
bool CComposanteQuillbase::HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                           const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                           const wchar_t* pszProvider, int nAcces, const wchar_t* pszInfoEtendue) {
  return HOuvreConnexion(pszConnexion, pszUtilisateur, pszMotDePasse, pszSource, nullptr, pszProvider, nAcces,
                         pszInfoEtendue, 0);
}
bool CComposanteQuillbase::HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                           const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                           const wchar_t* pszProvider, int nAcces, const wchar_t* pszInfoEtendue,
                                           int nOptionsCurseur) {
  return HOuvreConnexion(pszConnexion, pszUtilisateur, pszMotDePasse, pszSource, nullptr, pszProvider, nAcces,
                         pszInfoEtendue, nOptionsCurseur);
}
bool CComposanteQuillbase::HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                           const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                           const wchar_t* pszBase, const wchar_t* pszProvider) {
  return HOuvreConnexion(pszConnexion, pszUtilisateur, pszMotDePasse, pszSource, pszBase, pszProvider,
                         kCNX_ACCES_DEFAUT, nullptr, 0);
}
bool CComposanteQuillbase::HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                           const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                           const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces) {
  return HOuvreConnexion(pszConnexion, pszUtilisateur, pszMotDePasse, pszSource, pszBase, pszProvider, nAcces,
                         nullptr, 0);
}
bool CComposanteQuillbase::HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                           const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                           const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces,
                                           const wchar_t* pszInfoEtendue) {
  return HOuvreConnexion(pszConnexion, pszUtilisateur, pszMotDePasse, pszSource, pszBase, pszProvider, nAcces,
                         pszInfoEtendue, 0);
}
bool CComposanteQuillbase::HOuvreConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                           const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                           const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces,
                                           const wchar_t* pszInfoEtendue, int nOptionsCurseur) {
  const wchar_t* pszUtil = __pszSaufNull(kCNX_ARGUMENT_UTILISATEUR, pszUtilisateur);
  const wchar_t* pszPasse = __pszSaufNull(kCNX_ARGUMENT_MOT_DE_PASSE, pszMotDePasse);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHOuvreNouvelleConnexion(pszConnexion, pszUtil, pszPasse, pszSource, pszBase, pszProvider, nAcces,
                                        pszInfoEtendue, static_cast<unsigned int>(nOptionsCurseur));
  });
}

bool CComposanteQuillbase::HDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszInfoEtendue) {
  return HDecritConnexion(pszConnexion, pszInfoEtendue, kCNX_ACCES_DEFAUT);
}
bool CComposanteQuillbase::HDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszInfoEtendue, int nAcces) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHDecritConnexion(pszConnexion, nullptr, nullptr, nullptr, nullptr, nullptr, nAcces, pszInfoEtendue,
                                 0);
  });
}
bool CComposanteQuillbase::HDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                            const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                            const wchar_t* pszBase, const wchar_t* pszProvider) {
  return HDecritConnexion(pszConnexion, pszUtilisateur, pszMotDePasse, pszSource, pszBase, pszProvider,
                          kCNX_ACCES_DEFAUT, nullptr, 0);
}
bool CComposanteQuillbase::HDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                            const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                            const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces) {
  return HDecritConnexion(pszConnexion, pszUtilisateur, pszMotDePasse, pszSource, pszBase, pszProvider, nAcces,
                          nullptr, 0);
}
bool CComposanteQuillbase::HDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                            const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                            const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces,
                                            const wchar_t* pszInfoEtendue) {
  return HDecritConnexion(pszConnexion, pszUtilisateur, pszMotDePasse, pszSource, pszBase, pszProvider, nAcces,
                          pszInfoEtendue, 0);
}
bool CComposanteQuillbase::HDecritConnexion(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur,
                                            const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                            const wchar_t* pszBase, const wchar_t* pszProvider, int nAcces,
                                            const wchar_t* pszInfoEtendue, int nOptionsCurseur) {
  const wchar_t* pszUtil = __pszSaufNull(kCNX_ARGUMENT_UTILISATEUR, pszUtilisateur);
  const wchar_t* pszPasse = __pszSaufNull(kCNX_ARGUMENT_MOT_DE_PASSE, pszMotDePasse);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHDecritConnexion(pszConnexion, pszUtil, pszPasse, pszSource, pszBase, pszProvider, nAcces,
                                 pszInfoEtendue, static_cast<unsigned int>(nOptionsCurseur));
  });
}

bool CComposanteQuillbase::HConnecte(const wchar_t* pszTable) {
  return __bHConnecte(pszTable, nullptr, nullptr, nullptr, nullptr, kCNX_ACCES_DEFAUT, 0, false);
}
bool CComposanteQuillbase::HConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur) {
  const wchar_t* pszUtil = __pszSaufNull(kCNX_ARGUMENT_UTILISATEUR, pszUtilisateur);
  return __bHConnecte(pszTable, pszUtil, nullptr, nullptr, nullptr, kCNX_ACCES_DEFAUT, 0, false);
}
bool CComposanteQuillbase::HConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur,
                                     const wchar_t* pszMotDePasse) {
  return HConnecte(pszTable, pszUtilisateur, pszMotDePasse, nullptr, nullptr, kCNX_ACCES_DEFAUT);
}
bool CComposanteQuillbase::HConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur,
                                     const wchar_t* pszMotDePasse, const wchar_t* pszSource) {
  return HConnecte(pszTable, pszUtilisateur, pszMotDePasse, pszSource, nullptr, kCNX_ACCES_DEFAUT);
}
bool CComposanteQuillbase::HConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur,
                                     const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                     const wchar_t* pszProvider) {
  return HConnecte(pszTable, pszUtilisateur, pszMotDePasse, pszSource, pszProvider, kCNX_ACCES_DEFAUT);
}
bool CComposanteQuillbase::HConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur,
                                     const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                     const wchar_t* pszProvider, int nAcces) {
  const wchar_t* pszUtil = __pszSaufNull(kCNX_ARGUMENT_UTILISATEUR, pszUtilisateur);
  const wchar_t* pszPasse = __pszSaufNull(kCNX_ARGUMENT_MOT_DE_PASSE, pszMotDePasse);
  return __bHConnecte(pszTable, pszUtil, pszPasse, pszSource, pszProvider, nAcces, 0, false);
}
bool CComposanteQuillbase::HConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur,
                                     const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                     const wchar_t* pszProvider, int nAcces, int nTest) {
  const wchar_t* pszUtil = __pszSaufNull(kCNX_ARGUMENT_UTILISATEUR, pszUtilisateur);
  const wchar_t* pszPasse = __pszSaufNull(kCNX_ARGUMENT_MOT_DE_PASSE, pszMotDePasse);
  return __bHConnecte(pszTable, pszUtil, pszPasse, pszSource, pszProvider, nAcces, nTest, true);
}

bool CComposanteQuillbase::__bHConnecte(const wchar_t* pszTable, const wchar_t* pszUtilisateur,
                                        const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                        const wchar_t* pszProvider, int nAcces, int nTest, bool bExtras) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return false;
  // The values from the 8th argument on, each as a text; one that cannot
  // be read ends the call without an error of ours.
  std::vector<CXYString<wchar_t>> tabTextes;
  const STKLAppel* pstAppel = pstGetAppelCourant();
  if (bExtras && pstAppel != nullptr && pstAppel->piVM != nullptr) {
    const int nMot = pstAppel->nNbParametre;
    const int nValeurs = (nMot & 0xFFFF) - kCNX_CONNECTE_FIXES;
    for (int k = 0; k < nValeurs; ++k) {
      CAny clValeur;
      if (!pstAppel->piVM->bParametreGetAny(k + kCNX_CONNECTE_FIXES + 1, nMot, &clValeur, nullptr)) return false;
      // Codes below 100 are conversions that succeeded (a remark such as
      // a buffer's last bytes that make no whole character): the text is
      // there.
      CXYString<wchar_t> s;
      if (clValeur.__nFillString(&s, nullptr) >= kCNX_CONVERSION_ECHOUEE) return false;
      tabTextes.push_back(s);
    }
  }
  std::vector<const wchar_t*> tabValeurs;
  tabValeurs.reserve(tabTextes.size());
  for (const CXYString<wchar_t>& s : tabTextes) tabValeurs.push_back(s.pszGet());
  if (pi->bHConnecte(pszTable, pszUtilisateur, pszMotDePasse, pszSource, pszProvider, nAcces, nTest,
                     tabValeurs.empty() ? nullptr : tabValeurs.data(), static_cast<int>(tabValeurs.size())))
    return true;
  __CoordinateError();
  return false;
}

bool CComposanteQuillbase::HFermeConnexion(const wchar_t* pszConnexion) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHFermeConnexion(pszConnexion); });
}

bool CComposanteQuillbase::HChangeConnexion(const wchar_t* pszFichier, const wchar_t* pszConnexion) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHChangeConnexion(pszFichier, pszConnexion); });
}

bool CComposanteQuillbase::HReconnecte() {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHReconnecte(); });
}

bool CComposanteQuillbase::HSimuleReseau(int nMode) { return HSimuleReseau(nullptr, nMode); }
bool CComposanteQuillbase::HSimuleReseau(const wchar_t* pszConnexion, int nMode) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSimuleReseau(pszConnexion, nMode); });
}

CXYString<wchar_t> CComposanteQuillbase::HListeConnexion() {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bHListeConnexion(ppsz, kCNX_OPTIONS_LISTE); });
}
CXYString<wchar_t> CComposanteQuillbase::HListeConnexion(int nOptions, const wchar_t* pszSeparateurLigne,
                                                         const wchar_t* pszSeparateurColonne) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHListeConnexionEx(ppsz, static_cast<unsigned int>(nOptions), pszSeparateurLigne,
                                  pszSeparateurColonne);
  });
}

CXYString<wchar_t> CComposanteQuillbase::HListeProvider() {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bHListeProvider(ppsz); });
}

CXYString<wchar_t> CComposanteQuillbase::HListeUtilisateurConnecte(const wchar_t* psz1, const wchar_t* psz2,
                                                                   const wchar_t* psz3) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHListeUtilisateurConnecte(ppsz, psz1, psz2, psz3);
  });
}

CXYString<wchar_t> CComposanteQuillbase::HDiagnostiqueConnexion(const wchar_t* pszConnexion) {
  return HDiagnostiqueConnexion(pszConnexion, nullptr, 0);
}
CXYString<wchar_t> CComposanteQuillbase::HDiagnostiqueConnexion(const wchar_t* pszConnexion,
                                                                const wchar_t* pszExtra) {
  return HDiagnostiqueConnexion(pszConnexion, pszExtra, 0);
}
CXYString<wchar_t> CComposanteQuillbase::HDiagnostiqueConnexion(const wchar_t* pszConnexion, int nMode) {
  return HDiagnostiqueConnexion(pszConnexion, nullptr, nMode);
}
CXYString<wchar_t> CComposanteQuillbase::HDiagnostiqueConnexion(const wchar_t* pszConnexion,
                                                                const wchar_t* pszExtra, int nMode) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHDiagnostiqueConnexion(ppsz, pszConnexion, pszExtra, nMode);
  });
}

long long CComposanteQuillbase::HDebitConnexion(const wchar_t* pszConnexion) {
  // What a failed measurement left is not a throughput: 0 instead.
  long long llDebit = 0;
  if (!__bAppel([&](IQBContextExtended& ctx) { return ctx.bHDebitConnexion(&llDebit, pszConnexion, 0); })) return 0;
  return llDebit;
}

}  // namespace vj
