// The facade of the server's replication configurations, its views, the
// full-text word lists and index lists, the parameters a server keeps, the
// analysis information and the later functions (structure change, deletion
// of a whole file, save of a record, comparison of item values, server
// debugging). A few do not reach the engine: the parameter functions
// without a connection and the log analysis raise their error to the
// machine at once, and the synchronisation of a file answers false.
#include "db/clientserver/CKLRSConfig.h"
#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FacadeTexte.h"
#include "db/module/ErreursQB.h"
#include "include/IKLTableau.h"
#include "util/any/CAny.h"
#include "util/platform/CGaugeControl.h"

namespace vj {

namespace {

// Where the facade's own errors are raised (their internal reference).
constexpr unsigned int kFREP_SOURCE = 1101;
// A parameter function named no connection.
constexpr unsigned int kFREP_ERREUR_SANS_CONNEXION = 73269;
// A function this engine does not offer.
constexpr unsigned int kFREP_ERREUR_NON_OFFERTE = 72321;
// The options of the full-text index list when none are given.
constexpr int kFREP_OPTIONS_LISTE_FT = 0x100;
// HModifieStructure: a password is given.
constexpr unsigned int kFREP_AVEC_MOT_DE_PASSE = 1;
// The language arguments of HModifieStructure's texts and HRSInit's.
constexpr int kFREP_ARGUMENT_MOT_DE_PASSE = 3;
// Positions are counted from 1 in the method's signature: file 1, options 2, password 3, directory
// 4. They must follow if parameters are moved.
constexpr int kFREP_ARGUMENT_REPERTOIRE = 4;
// In HRSInit the connection, the mode and the first number come before the password. The value
// equals the one above, but it depends on another signature.
constexpr int kFREP_ARGUMENT_RS_MOT_DE_PASSE = 4;

}  // namespace

// Raises error n without fetching a context or calling the engine. nSite tells the callers apart
// in the error's reference: 1 for saving a parameter, 2 for deleting one, 3 for listing them and 4
// for the log analysis. A new caller needs a number of its own.
bool CComposanteQuillbase::__bErreurSansContexte(unsigned int nSite, unsigned int n) {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, n);
  // Added before the raise, so that the copy which is raised carries the reference.
  QBAddReferenceIE(&cl, kFREP_SOURCE, nSite);
  RaiseErrorCopy(&cl);
  // Reached only if RaiseErrorCopy returns. The fixed false lets bool callers raise and answer in
  // one statement.
  return false;
}

// ---- Replication configurations.

bool CComposanteQuillbase::HRSAjouteConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig, int nDrapeau,
                                           IJaugeExec* piJauge) {
  // Built even when piJauge is null, but its address is passed on only when there is a gauge.
  CGaugeControlEx clJauge(piJauge, 0, 100, 1.0);
  return __bAppel([&](IQBContextExtended& ctx) {
    // Only the low byte of nDrapeau is tested: 1 and 257 give true, 0 and 256 give false.
    return ctx.bHRSAjouteConfig(pszConnexion, pclConfig, static_cast<u8>(nDrapeau) != 0,
                                piJauge != nullptr ? &clJauge : nullptr);
  });
}
bool CComposanteQuillbase::HRSModifieConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHRSModifieConfig(pszConnexion, pclConfig); });
}
bool CComposanteQuillbase::HRSSupprimeConfig(const wchar_t* pszConnexion, int nId, int nOption) {
  return __bAppel([&](IQBContextExtended& ctx) {
    // Any option other than 0 is reduced to 1, so an nOption of 5 reaches the engine as 1. The
    // overload that takes a configuration passes the 5 unchanged.
    return ctx.bHRSSupprimeConfig(pszConnexion, nId, 0ULL, nOption != 0 ? 1u : 0u);
  });
}
bool CComposanteQuillbase::HRSSupprimeConfig(const wchar_t* pszConnexion, CKLRSConfig* pclConfig, int nOption) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRSSupprimeConfig(pszConnexion, pclConfig, static_cast<unsigned int>(nOption));
  });
}
IKLTableau* CComposanteQuillbase::HRSListeConfig(const wchar_t* pszConnexion, int nOption) {
  // The cast gives the null fallback the type that matches the IKLTableau** of the lambda. Callers
  // have to expect a null list.
  return __xSortie(static_cast<IKLTableau*>(nullptr), [&](IQBContextExtended& ctx, IKLTableau** pp) {
    return ctx.bHRSListeConfig(pp, pszConnexion, static_cast<unsigned int>(nOption));
  });
}
bool CComposanteQuillbase::HRSInit(const wchar_t* pszConnexion, int nMode, int nNumero, const wchar_t* pszMotDePasse,
                                   int nNumero2, int nNumero3) {
  // The password goes through __pszSaufNull before the engine is called, with its argument
  // position. Even a null password takes this way, while HModifieStructure lets a null one pass
  // by.
  const wchar_t* pszPasse = __pszSaufNull(kFREP_ARGUMENT_RS_MOT_DE_PASSE, pszMotDePasse);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRSInit(pszConnexion, nMode, nNumero, pszPasse, nNumero2, nNumero3);
  });
}
bool CComposanteQuillbase::HRSDeclenche(const wchar_t* pszConnexion, int nNumero) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHRSDeclenche(pszConnexion, nNumero); });
}
CXYString<wchar_t> CComposanteQuillbase::HRSInfo(const wchar_t* pszConnexion) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) { return ctx.bHRSInfo(pp, pszConnexion); });
}

// ---- Views of the server.

CXYString<wchar_t> CComposanteQuillbase::HInfoVue(const wchar_t* pszConnexion, const wchar_t* pszVue, int nGenre) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** pp) { return ctx.bHInfoVue(pp, pszConnexion, pszVue, nGenre); });
}
bool CComposanteQuillbase::HRafraichitVue(const wchar_t* pszConnexion, const wchar_t* pszVue, int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRafraichitVue(pszConnexion, pszVue, static_cast<unsigned int>(nOptions));
  });
}

// ---- Full-text lists.

IKLTableau* CComposanteQuillbase::HFTListeMot(const wchar_t* pszFichier, const wchar_t* pszIndex) {
  // As in HRSListeConfig, the fallback is a null list and not an empty one.
  return __xSortie(static_cast<IKLTableau*>(nullptr), [&](IQBContextExtended& ctx, IKLTableau** pp) {
    return ctx.bQBTListeMot(pp, pszFichier, pszIndex);
  });
}
CXYString<wchar_t> CComposanteQuillbase::HListeSynonyme(const wchar_t* pszFichier, const wchar_t* psz1,
                                                        const wchar_t* psz2, const wchar_t* psz3) {
  // __sTexteConstruit lends the lambda a string object to fill, whereas __sTexteMoteur gives it a
  // wchar_t** for the engine to set. The choice has to match the parameter of the engine method.
  return __sTexteConstruit([&](IQBContextExtended& ctx, CXYString<wchar_t>& s) {
    return ctx.bHListeSynonyme(&s, pszFichier, psz1, psz2, psz3);
  });
}
CXYString<wchar_t> CComposanteQuillbase::HListeMotVide(const wchar_t* pszFichier, const wchar_t* psz1,
                                                       const wchar_t* psz2, const wchar_t* psz3) {
  return __sTexteConstruit([&](IQBContextExtended& ctx, CXYString<wchar_t>& s) {
    return ctx.bHListeMotVide(&s, pszFichier, psz1, psz2, psz3);
  });
}
CXYString<wchar_t> CComposanteQuillbase::HListeIndexFullText(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                                             const wchar_t* pszMotDePasse, int nOptions) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHListeIndexFullText(pp, pszFichier, pszAnalyse, pszMotDePasse, static_cast<unsigned int>(nOptions));
  });
}
// The type of the third argument decides: an integer is the options and the password becomes null,
// while a string is the password and the options must follow it.
CXYString<wchar_t> CComposanteQuillbase::HListeIndexFullText(const wchar_t* pszFichier, const wchar_t* pszAnalyse,
                                                             int nOptions) {
  return HListeIndexFullText(pszFichier, pszAnalyse, nullptr, nOptions);
}
CXYString<wchar_t> CComposanteQuillbase::HListeIndexFullText(const wchar_t* pszFichier, int nOptions) {
  return HListeIndexFullText(pszFichier, nullptr, nullptr, nOptions);
}

// ---- The parameters a server keeps.

bool CComposanteQuillbase::HSauveParametre(const wchar_t* pszConnexion, const wchar_t* pszNom,
                                           const CAny* pclValeur) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSauveParametre(pszConnexion, pszNom, pclValeur); });
}
// Saves nothing: it raises the error for a missing connection and answers false. The parameters
// are unnamed because they are not read.
bool CComposanteQuillbase::HSauveParametre(const wchar_t* /*pszNom*/, const CAny* /*pclValeur*/) {
  return __bErreurSansContexte(1, kFREP_ERREUR_SANS_CONNEXION);
}
CAny CComposanteQuillbase::HChargeParametre(const wchar_t* pszConnexion, const wchar_t* pszNom,
                                            const CAny* pclDefaut) {
  CAny clValeur;
  IQBContextExtended* pi = piGetContexte();
  // Without a context the caller gets a default-constructed CAny and not pclDefaut, which is only
  // ever passed to the engine.
  if (pi == nullptr) return clValeur;
  // If __CoordinateError returns after a failure, clValeur is handed back as the engine left it.
  if (!pi->bHChargeParametre(&clValeur, pszConnexion, pszNom, pclDefaut)) __CoordinateError();
  return clValeur;
}
// Unlike the save, delete and list forms without a connection, this one raises no error of its
// own. It calls the full form with a null connection, pszTexte in the place of the name and
// pclValeur in that of the default.
CAny CComposanteQuillbase::HChargeParametre(const wchar_t* pszTexte, const CAny* pclValeur) {
  // The engine takes the text as the connection and the value as the name.
  return HChargeParametre(nullptr, pszTexte, pclValeur);
}
bool CComposanteQuillbase::HSupprimeParametre(const wchar_t* pszConnexion, const wchar_t* pszNom) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSupprimeParametre(pszConnexion, pszNom); });
}
bool CComposanteQuillbase::HSupprimeParametre(const wchar_t* /*pszNom*/) {
  return __bErreurSansContexte(2, kFREP_ERREUR_SANS_CONNEXION);
}
CXYString<wchar_t> CComposanteQuillbase::HListeParametre(const wchar_t* pszConnexion) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** pp) { return ctx.bHListeParametre(pp, pszConnexion); });
}
CXYString<wchar_t> CComposanteQuillbase::HListeParametre() {
  // The false that comes back has no use in a function that returns a text, so an empty string is
  // returned in its place.
  __bErreurSansContexte(3, kFREP_ERREUR_SANS_CONNEXION);
  return CXYString<wchar_t>();
}

// ---- The analysis, the structure and the later functions.

bool CComposanteQuillbase::HSupprimeTout(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSupprimeTout(pszFichier); });
}
CXYString<wchar_t> CComposanteQuillbase::HDbg(const wchar_t* pszConnexion, int nNumero, const wchar_t* pszTexte) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHDbg(pp, pszConnexion, static_cast<unsigned int>(nNumero), pszTexte);
  });
}
// Raises the error for a function that is not offered, whatever the arguments. The strings behind
// ps1 to ps5 are left as they were and the gauge is not touched.
bool CComposanteQuillbase::__HAnalyseLog(const wchar_t* /*psz1*/, const wchar_t* /*psz2*/, const wchar_t* /*psz3*/,
                                         int /*nNumero*/, CXYString<wchar_t>* /*ps1*/, CXYString<wchar_t>* /*ps2*/,
                                         CXYString<wchar_t>* /*ps3*/, CXYString<wchar_t>* /*ps4*/,
                                         CXYString<wchar_t>* /*ps5*/, IJaugeExec* /*piJauge*/) {
  return __bErreurSansContexte(4, kFREP_ERREUR_NON_OFFERTE);
}
CXYString<wchar_t> CComposanteQuillbase::HInfoAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse) {
  return __sTexteConstruit([&](IQBContextExtended& ctx, CXYString<wchar_t>& s) {
    // This engine method takes the string by reference, while the synonym and empty-word lists
    // above take its address.
    return ctx.bHInfoAnalyse(s, pszAnalyse, pszMotDePasse);
  });
}
CXYString<wchar_t> CComposanteQuillbase::HListePersoDossier(const wchar_t* pszAnalyse,
                                                            const wchar_t* pszMotDePasse) {
  return __sTexteConstruit([&](IQBContextExtended& ctx, CXYString<wchar_t>& s) {
    return ctx.bHListePersoDossier(s, pszAnalyse, pszMotDePasse);
  });
}
bool CComposanteQuillbase::HModifieStructure(const wchar_t* pszFichier, int nOptions, const wchar_t* pszMotDePasse,
                                             const wchar_t* pszRepertoire, IJaugeExec* piJauge) {
  // The engine gets the address of this controller even when piJauge is null, unlike in
  // HRSAjouteConfig. The overload without a gauge argument passes nullptr.
  CGaugeControlEx clJauge(piJauge, 0, 100, 1.0);
  // A null password is allowed and skips __pszSaufNull, so that function sees only a text that was
  // really given. The directory below follows the same rule.
  const wchar_t* pszPasse =
      pszMotDePasse != nullptr ? __pszSaufNull(kFREP_ARGUMENT_MOT_DE_PASSE, pszMotDePasse) : nullptr;
  const wchar_t* pszRep =
      pszRepertoire != nullptr ? __pszSaufNull(kFREP_ARGUMENT_REPERTOIRE, pszRepertoire) : nullptr;
  // Derived from pszPasse, the text after __pszSaufNull, so the bit always agrees with the pointer
  // the engine receives. With nOptions 4 a password gives 4 | 1 = 5, and no password leaves 4.
  const unsigned int nAvecPasse = pszPasse != nullptr ? kFREP_AVEC_MOT_DE_PASSE : 0;
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHUpdateTableKL(pszFichier, static_cast<unsigned int>(nOptions) | nAvecPasse, pszPasse, pszRep,
                               &clJauge);
  });
}
bool CComposanteQuillbase::HModifieStructure(const wchar_t* pszFichier, int nOptions) {
  // The options go through as given, with no bit added, since this form has no password.
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHUpdateTableKL(pszFichier, static_cast<unsigned int>(nOptions), nullptr, nullptr, nullptr);
  });
}
bool CComposanteQuillbase::HModifieStructure(const wchar_t* pszFichier) { return HModifieStructure(pszFichier, 0); }
bool CComposanteQuillbase::HEnregistre(const wchar_t* pszFichier, long long llOptions) {
  // The options are 64 bits wide here, so they must not pass through an int on the way.
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHEnregistre(pszFichier, static_cast<unsigned long long>(llOptions)); });
}
int CComposanteQuillbase::HCompareRubrique(const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                           const CAny* pclValeur1, const CAny* pclValeur2) {
  // The out pointer comes last in this engine method. A 0 is also the fallback, so it does not
  // prove that a comparison took place.
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bCompareItemValue(pszFichier, pszRubrique, pclValeur1, pclValeur2, pn);
  });
}
// Answers false without raising an error, unlike __HAnalyseLog, so the return value is the only
// sign the caller gets.
bool CComposanteQuillbase::HSynchroniseFichier(const wchar_t* /*pszFichier*/) { return false; }

}  // namespace vj
