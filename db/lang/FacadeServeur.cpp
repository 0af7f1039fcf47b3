/*
 * Passes the server administration calls of the language to the engine context: servers,
 * databases, clients, stored elements, triggers, locks, cache and remote files. Nearly all of them
 * go through __bAppel, __xSortie or __sTexteMoteur, chosen by the kind of result, and short
 * overloads supply defaults to fuller ones. Numbers and texts that the engine wants as dynamic
 * values are built by Srv_clValeur, and progress gauges are wrapped in a CJaugeSrv that lives on
 * the stack during the call. HExecuteProcedure manages its own references to the caller's
 * variables and has to give them back on every way out.
 */
#include <new>

#include "db/clientserver/CKLTask.h"
#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FacadeTexte.h"
#include "include/IKLVariable.h"
#include "include/STKLFonction.h"
#include "util/platform/CGaugeControl.h"

// The server administration functions of the language: each overload calls
// one engine context operation with the values its syntax lacks (a missing
// database or second name null, a missing record number -1, a cache name
// "*", the stored queries kind 5 and collections kind 7). HExecuteProcedure
// is the one that does more: the arguments after the procedure's name go to
// the engine as the caller's own variables, so that the values the server
// sends back land in them.

namespace vj {

namespace {
// The kind goes with the names that are filled in: the server kind passes both names null, the
// database kind passes the database, and the file kind passes the database and the file.
constexpr int kSRV_PROPRIETE_SERVEUR = 1;
constexpr int kSRV_PROPRIETE_BASE = 2;
constexpr int kSRV_PROPRIETE_FICHIER = 4;
// Both actions use bHActionSurClient with the same two values, so this code alone tells a message
// from a disconnection.
constexpr int kSRV_ACTION_MESSAGE = 0x40000000;
constexpr int kSRV_ACTION_DECONNEXION = 0x40000001;
constexpr unsigned int kSRV_NB_VALEURS_CLIENT = 2;
// Type codes given to Srv_clValeur. Each one fixes what the untyped pointer beside it must point
// to, so a code and its storage have to be changed together.
constexpr u16 kSRV_TYPE_TEXTE = 16;
constexpr u16 kSRV_TYPE_ENTIER_NON_SIGNE = 4;
constexpr u16 kSRV_TYPE_ENTIER = 8;
constexpr u16 kSRV_TYPE_ENTIER_8 = 9;
constexpr u16 kSRV_TYPE_BINAIRE = 28;
constexpr int kSRV_GENRE_REQUETE = 5;
constexpr int kSRV_GENRE_COLLECTION = 7;
constexpr unsigned int kSRV_MISE_A_JOUR_OUI = 4;
constexpr unsigned int kSRV_MISE_A_JOUR_NON = 2;
constexpr long long kSRV_SANS_NUMERO = -1;
const wchar_t* const kSRV_TOUT = L"*";
// The connection and the procedure's name come before the parameters.
constexpr int kSRV_ARGUMENTS_FIXES = 2;

// Builds a dynamic value from a type code and a pointer to the raw value. The type is set first,
// since the value is then stored through the kind object that the CAny gives back. Nothing checks
// p against nType: the text code is used here with a CXYString, the integer codes with eight bytes
// of storage.
CAny Srv_clValeur(u16 nType, const void* p) {
  CAny cl;
  cl.__SetType(nType);
  cl.pclGetKind()->SetValue(p);
  cl.SetFlags(0);
  return cl;
}

// Widens through u32 so that all eight bytes behind the pointer are defined and the upper half is
// zero: -1 is stored as 0x00000000FFFFFFFF.
CAny Srv_clEntier(int n) {
  const u64 nValeur = static_cast<u32>(n);
  return Srv_clValeur(kSRV_TYPE_ENTIER, &nValeur);
}

// A gauge controller over the machine's gauge for the time of a call.
class CJaugeSrv {
 public:
  // The controller is built even when there is no gauge, and m_bJauge remembers which case it is.
  // That lets each caller choose between the two accessors below.
  explicit CJaugeSrv(IJaugeExec* piJauge) : m_cl(piJauge, 0, 100, 1.0), m_bJauge(piJauge != nullptr) {}
  // Null without a gauge, for an operation that is to see that none was given; pi() gives the
  // controller in both cases. Both pointers lead into this object, so it has to outlive the engine
  // call.
  IGaugeControl* piSiJauge() { return m_bJauge ? &m_cl : nullptr; }
  IGaugeControl* pi() { return &m_cl; }

 private:
  CGaugeControlEx m_cl;
  bool m_bJauge;
};
}  // namespace

// ---- servers and databases

bool CComposanteQuillbase::HDemarreServeur(const wchar_t* pszAdresse, const wchar_t* pszServeur) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDemarreServeur(pszAdresse, pszServeur); });
}
bool CComposanteQuillbase::HArreteServeur(const wchar_t* pszConnexion) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHArreteServeur(pszConnexion); });
}
int CComposanteQuillbase::HEtatServeur(const wchar_t* pszAdresse, const wchar_t* pszServeur) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) { return ctx.bHEtatServeur(pn, pszAdresse, pszServeur); });
}
CXYString<wchar_t> CComposanteQuillbase::HListeServeur(const wchar_t* pszAdresse, int nDelai) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** pp) { return ctx.bHListeServeur(pp, pszAdresse, nDelai); });
}
// The engine takes the output pointer last here, whereas the neighbouring text operations take it
// first.
CXYString<wchar_t> CComposanteQuillbase::HInfoServeur(const wchar_t* pszConnexion, int nInfo) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** pp) { return ctx.bHInfoServeur(pszConnexion, nInfo, pp); });
}
CXYString<wchar_t> CComposanteQuillbase::HListeBaseDeDonnees(const wchar_t* pszConnexion) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** pp) { return ctx.bHListeBaseDeDonnees(pp, pszConnexion); });
}
CXYString<wchar_t> CComposanteQuillbase::HListeBaseDeDonnees(const wchar_t* pszConnexion, int nOptions) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHListeBaseDeDonneesEx(pp, pszConnexion, static_cast<unsigned int>(nOptions));
  });
}
// A literal 0 as second argument selects this overload, as int is its exact match: it means
// options 0 with a null database, not an empty name.
bool CComposanteQuillbase::HSupprimeBaseDeDonnees(const wchar_t* pszConnexion, int nOptions) {
  return HSupprimeBaseDeDonnees(pszConnexion, nullptr, nOptions);
}
bool CComposanteQuillbase::HSupprimeBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase, int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHSupprimeBaseDeDonneesEx(pszConnexion, pszBase, static_cast<unsigned int>(nOptions));
  });
}
// Without options the engine's plain operation is called, rather than the Ex one with options 0.
bool CComposanteQuillbase::HSupprimeBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSupprimeBaseDeDonnees(pszConnexion, pszBase); });
}

// ---- properties of servers, databases and files

CXYString<wchar_t> CComposanteQuillbase::HInfoProprieteServeur(const wchar_t* pszConnexion,
                                                               const wchar_t* pszPropriete) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHInfoPropriete(pp, pszConnexion, kSRV_PROPRIETE_SERVEUR, pszPropriete, nullptr, nullptr);
  });
}
CXYString<wchar_t> CComposanteQuillbase::HInfoProprieteBaseDeDonnees(const wchar_t* pszConnexion,
                                                                     const wchar_t* pszPropriete,
                                                                     const wchar_t* pszBase) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHInfoPropriete(pp, pszConnexion, kSRV_PROPRIETE_BASE, pszPropriete, pszBase, nullptr);
  });
}
CXYString<wchar_t> CComposanteQuillbase::HInfoProprieteFichier(const wchar_t* pszConnexion,
                                                               const wchar_t* pszPropriete, const wchar_t* pszBase,
                                                               const wchar_t* pszFichier) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHInfoPropriete(pp, pszConnexion, kSRV_PROPRIETE_FICHIER, pszPropriete, pszBase, pszFichier);
  });
}
// The three setters share bHModifiePropriete, which takes the value between the property and the
// two names. All these arguments are texts, so the compiler won't notice two of them swapped.
bool CComposanteQuillbase::HModifieProprieteServeur(const wchar_t* pszConnexion, const wchar_t* pszPropriete,
                                                    const wchar_t* pszValeur) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHModifiePropriete(pszConnexion, kSRV_PROPRIETE_SERVEUR, pszPropriete, pszValeur, nullptr, nullptr);
  });
}
bool CComposanteQuillbase::HModifieProprieteBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszPropriete,
                                                          const wchar_t* pszValeur, const wchar_t* pszBase) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHModifiePropriete(pszConnexion, kSRV_PROPRIETE_BASE, pszPropriete, pszValeur, pszBase, nullptr);
  });
}
bool CComposanteQuillbase::HModifieProprieteFichier(const wchar_t* pszConnexion, const wchar_t* pszPropriete,
                                                    const wchar_t* pszValeur, const wchar_t* pszBase,
                                                    const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHModifiePropriete(pszConnexion, kSRV_PROPRIETE_FICHIER, pszPropriete, pszValeur, pszBase,
                                  pszFichier);
  });
}

// ---- clients, priorities, logs and settings

namespace {
// Prepares the two values that both client actions need and hands them to fAction. The array lives
// on the stack, so the action may use it only until it returns.
template <typename F>
bool Srv_bActionClient(const wchar_t* pszMessage, int nNumero, F&& fAction) {
  // A null message becomes an empty text here, so the string is always built from a valid pointer.
  const CXYString<wchar_t> sMessage(pszMessage != nullptr ? pszMessage : L"");
  // The number is sent as unsigned: -1 becomes 4294967295.
  const u64 nValeur = static_cast<u32>(nNumero);
  // The order is part of the contract with the engine: the message, then the number. The array's
  // size is also the count that the two callers pass, so a third value means changing
  // kSRV_NB_VALEURS_CLIENT as well.
  const CAny tabValeurs[kSRV_NB_VALEURS_CLIENT] = {Srv_clValeur(kSRV_TYPE_TEXTE, &sMessage),
                                                   Srv_clValeur(kSRV_TYPE_ENTIER_NON_SIGNE, &nValeur)};
  return fAction(tabValeurs);
}
}  // namespace

// The outer lambda supplies the context and the inner one the values; the engine's answer comes
// back through both as the bool that __bAppel receives.
bool CComposanteQuillbase::HMessageClient(const wchar_t* pszConnexion, const wchar_t* pszMessage, int nNumero) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return Srv_bActionClient(pszMessage, nNumero, [&](const CAny* pclValeurs) {
      return ctx.bHActionSurClient(pszConnexion, kSRV_ACTION_MESSAGE, kSRV_NB_VALEURS_CLIENT, pclValeurs);
    });
  });
}
bool CComposanteQuillbase::HDeconnecteClient(const wchar_t* pszConnexion, const wchar_t* pszMessage, int nNumero) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return Srv_bActionClient(pszMessage, nNumero, [&](const CAny* pclValeurs) {
      return ctx.bHActionSurClient(pszConnexion, kSRV_ACTION_DECONNEXION, kSRV_NB_VALEURS_CLIENT, pclValeurs);
    });
  });
}
bool CComposanteQuillbase::HPrioriteClient(const wchar_t* pszConnexion, int nPriorite) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHPrioriteClient(pszConnexion, nPriorite); });
}
// The flag true goes with a priority given by the caller. The overload without one passes false,
// and its 0 only fills the place.
int CComposanteQuillbase::HPriorite(const wchar_t* pszConnexion, int nPriorite) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHPriorite(pszConnexion, true, nPriorite, pn);
  });
}
int CComposanteQuillbase::HPriorite(const wchar_t* pszConnexion) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) { return ctx.bHPriorite(pszConnexion, false, 0, pn); });
}
CXYString<wchar_t> CComposanteQuillbase::HInfoLog(const wchar_t* pszConnexion, int nInfo) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) { return ctx.bHInfoLog(pp, pszConnexion, nInfo); });
}
bool CComposanteQuillbase::HRecupereLog(const wchar_t* pszConnexion, const wchar_t* pszDebut, const wchar_t* pszFin,
                                        const wchar_t* pszDestination, IJaugeExec* piJauge) {
  // Declared outside the lambda so that it lasts for the whole call. Through piSiJauge the engine
  // sees null when the caller gave no gauge.
  CJaugeSrv clJauge(piJauge);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRecupereLog(pszConnexion, pszDebut, pszFin, pszDestination, clJauge.piSiJauge());
  });
}
// Gives an empty CKLBIN both when the call fails and when the engine answers with something other
// than a binary, so the caller can't tell these cases apart by the result.
CKLBIN CComposanteQuillbase::HInfoPerformance(const wchar_t* pszConnexion, const wchar_t* pszDebut,
                                              const wchar_t* pszFin) {
  CAny clBloc;
  if (!__bAppel([&](IQBContextExtended& ctx) { return ctx.bHInfoPerfBinaire(pszConnexion, pszDebut, pszFin, &clBloc); }))
    return CKLBIN();
  // This test has to come before the cast below: pGetValeur gives an untyped pointer, and reading
  // another type through it as a CKLBIN would be undefined behaviour.
  if (clBloc.nGetTypeCode() != kSRV_TYPE_BINAIRE) return CKLBIN();
  // Returned by value, so the result doesn't depend on clBloc, which is destroyed on return.
  return *static_cast<const CKLBIN*>(clBloc.pGetValeur());
}
bool CComposanteQuillbase::HSurAppelServeur(int nGenre, const wchar_t* pszProcedure, int nOptions) {
  // The engine is also given the machine that made the call. Outside a call there is no record,
  // and it gets null for the machine.
  const STKLAppel* pstAppel = pstGetAppelCourant();
  IVM* piVM = pstAppel != nullptr ? pstAppel->piVM : nullptr;
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHSurAppelServeur(nGenre, piVM, pszProcedure, static_cast<unsigned int>(nOptions));
  });
}
CXYString<wchar_t> CComposanteQuillbase::HRepTravailServeur() {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) { return ctx.bHRepTravailServeur(pp); });
}
bool CComposanteQuillbase::HPurgeRepTravail() {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHPurgeRepTravail(); });
}
// pclValeur goes to the engine as the caller's pointer; null stands for a call without a value.
CXYString<wchar_t> CComposanteQuillbase::HGereServeur(const wchar_t* pszConnexion, int nParametre,
                                                      const CAny* pclValeur) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHGereServeur(pp, pszConnexion, nParametre, pclValeur);
  });
}
CXYString<wchar_t> CComposanteQuillbase::HGereServeur(const wchar_t* pszConnexion, int nParametre) {
  return HGereServeur(pszConnexion, nParametre, nullptr);
}

// ---- stored procedures and elements

CAny CComposanteQuillbase::HExecuteProcedure(const wchar_t* pszConnexion, const wchar_t* pszProcedure) {
  // An integer 0 is returned when the engine was never reached: no context, no memory or an
  // unreadable argument. Once it has been called, clResultat is returned whatever the answer, and
  // a refusal also goes through __CoordinateError.
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return Srv_clEntier(0);
  const STKLAppel* pstAppel = pstGetAppelCourant();
  const int nMot = pstAppel->nNbParametre;
  // A low half of 4 means the connection, the name and two arguments: 4 - 2 = 2, read below as
  // parameters 3 and 4. The count may be zero or negative, and then no array is made.
  const int nParametres = (nMot & 0xFFFF) - kSRV_ARGUMENTS_FIXES;
  IKLVariable** ppi = nullptr;
  int nPris = 0;
  // Captures by reference, so it works with the values nPris and ppi have when it is called. With
  // no arguments the loop does nothing and delete[] on null has no effect.
  const auto Libere = [&] {
    for (int k = 0; k < nPris; ++k) ppi[k]->Release();
    delete[] ppi;
  };
  if (nParametres > 0) {
    // The nothrow form turns a lack of memory into a result of 0 instead of an exception.
    ppi = new (std::nothrow) IKLVariable*[static_cast<std::size_t>(nParametres)]();
    if (ppi == nullptr) return Srv_clEntier(0);
    CXError* pclErreur = pclGetError();
    // nPris is both the index and the number of references held. It grows only after a slot is
    // filled, so a failure on the third argument leaves it at 2 and Libere releases exactly those
    // two.
    for (; nPris < nParametres; ++nPris) {
      IKLVariable* piVariable = nullptr;
      if (!pstAppel->piVM->bParametreGetIVariableValeur(nPris + kSRV_ARGUMENTS_FIXES + 1, nMot, &piVariable,
                                                        pclErreur) ||
          piVariable == nullptr) {
        Libere();
        return Srv_clEntier(0);
      }
      // Our own reference keeps the variable alive until the engine has finished with it, and is
      // matched by one Release in Libere.
      piVariable->AddRef();
      ppi[nPris] = piVariable;
    }
  }
  CAny clResultat;
  // Without arguments the engine receives a count of 0 and a null array.
  const bool b = pi->bHExecuteProcedure(&clResultat, pszConnexion, pszProcedure, nParametres > 0 ? nParametres : 0,
                                        ppi);
  // Done on success and on failure alike, since the array stays ours; __bSQLAssocie, by contrast,
  // gives its array away on success. It must stay after the call, because the engine works on
  // these variables during it.
  Libere();
  if (!b) __CoordinateError();
  return clResultat;
}
CXYString<wchar_t> CComposanteQuillbase::HListeElementStocke(const wchar_t* pszConnexion, int nOptions) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHListeElementStocke(pp, pszConnexion, static_cast<unsigned int>(nOptions));
  });
}
// The pointer is returned even after a refusal, so the result is null unless the engine wrote one.
// No reference is taken or released here.
CKLTask* CComposanteQuillbase::HInfoTache(const wchar_t* pszConnexion, int nId) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return nullptr;
  CKLTask* pclTache = nullptr;
  if (!pi->bHInfoTache(pszConnexion, nId, &pclTache)) __CoordinateError();
  return pclTache;
}
// Queries and collections are deleted by the same engine operation, and only the kind tells them
// apart. A wrong constant here would aim at the other sort of element.
bool CComposanteQuillbase::HSupprimeRequete(const wchar_t* pszConnexion, const wchar_t* pszNom) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSupprimeElement(pszConnexion, pszNom, kSRV_GENRE_REQUETE); });
}
bool CComposanteQuillbase::HSupprimeCollection(const wchar_t* pszConnexion, const wchar_t* pszNom) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHSupprimeElement(pszConnexion, pszNom, kSRV_GENRE_COLLECTION); });
}
// Any nonzero bOui sends 4 and zero sends 2, so the "no" case is a code of its own and not 0.
bool CComposanteQuillbase::HMiseAJourRequete(const wchar_t* pszConnexion, const wchar_t* pszNom, signed char bOui) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHUpdateElement(pszConnexion, pszNom, kSRV_GENRE_REQUETE,
                               bOui != 0 ? kSRV_MISE_A_JOUR_OUI : kSRV_MISE_A_JOUR_NON);
  });
}
bool CComposanteQuillbase::HMiseAJourCollection(const wchar_t* pszConnexion, const wchar_t* pszNom, signed char bOui) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHUpdateElement(pszConnexion, pszNom, kSRV_GENRE_COLLECTION,
                               bOui != 0 ? kSRV_MISE_A_JOUR_OUI : kSRV_MISE_A_JOUR_NON);
  });
}

// ---- server triggers

bool CComposanteQuillbase::HCreeTriggerServeur(const wchar_t* pszTrigger) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHCreeTriggerServeur(pszTrigger); });
}
// Goes on with a null connection. The two overloads differ by one leading text, which puts the
// integer nGenre in third or fourth place and lets the compiler choose.
bool CComposanteQuillbase::HDecritTriggerServeur(const wchar_t* pszTrigger, const wchar_t* pszProcedure, int nGenre,
                                                 const wchar_t* pszFichiers, const wchar_t* pszFonctions) {
  return HDecritTriggerServeur(nullptr, pszTrigger, pszProcedure, nGenre, pszFichiers, pszFonctions);
}
bool CComposanteQuillbase::HDecritTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszTrigger,
                                                 const wchar_t* pszProcedure, int nGenre, const wchar_t* pszFichiers,
                                                 const wchar_t* pszFonctions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHDecritTriggerServeur(pszConnexion, pszTrigger, pszProcedure, nGenre, pszFichiers, pszFonctions);
  });
}
// Activation and deactivation are one engine operation, told apart by its last argument.
bool CComposanteQuillbase::HActiveTriggerServeur(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHActiveTriggerServeur(psz1, psz2, psz3, true); });
}
bool CComposanteQuillbase::HDesactiveTriggerServeur(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHActiveTriggerServeur(psz1, psz2, psz3, false); });
}
bool CComposanteQuillbase::HDetruitTriggerServeur(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDetruitTriggerServeur(psz1, psz2, psz3); });
}
CXYString<wchar_t> CComposanteQuillbase::HListeTriggerServeur(const wchar_t* pszConnexion, const wchar_t* pszFichiers) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHListeTriggerServeur(pp, pszConnexion, pszFichiers);
  });
}

// ---- the history of a record

CXYString<wchar_t> CComposanteQuillbase::HDerniereModification(const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                                               const CAny* pclValeur, const wchar_t* pszRubriques,
                                                               int nNombre, const wchar_t* pszSeparateurColonne,
                                                               const wchar_t* pszSeparateurLigne) {
  // A count of 0 gives an empty text without asking the engine. Other counts go on as unsigned, so
  // -1 would arrive as 4294967295.
  if (nNombre == 0) return CXYString<wchar_t>();
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHDerniereModificationEx(pp, pszFichier, pszRubrique, pclValeur, pszRubriques,
                                        static_cast<unsigned int>(nNombre), pszSeparateurColonne, pszSeparateurLigne);
  });
}
CXYString<wchar_t> CComposanteQuillbase::HDerniereModification(const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                                               const CAny* pclValeur, const wchar_t* pszRubriques) {
  // Calls the engine itself with a count of 0 and no separators. It can't be shortened into a call
  // to the longer overload, whose test on 0 would make it return an empty text every time.
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHDerniereModificationEx(pp, pszFichier, pszRubrique, pclValeur, pszRubriques, 0, nullptr, nullptr);
  });
}
// Here the record is given by number: the number is wrapped as a dynamic value and the item's name
// is null. The call goes through the general overload, so a count of 0 gives an empty text here
// too.
CXYString<wchar_t> CComposanteQuillbase::HDerniereModification(const wchar_t* pszFichier, long long llNumero,
                                                               const wchar_t* pszRubriques, int nNombre,
                                                               const wchar_t* pszSeparateurColonne,
                                                               const wchar_t* pszSeparateurLigne) {
  // The integer type matches the storage of llNumero, which is read in full. clNumero is a local
  // whose address is passed on, and it lives until the nested call has returned.
  const CAny clNumero = Srv_clValeur(kSRV_TYPE_ENTIER_8, &llNumero);
  return HDerniereModification(pszFichier, nullptr, &clNumero, pszRubriques, nNombre, pszSeparateurColonne,
                               pszSeparateurLigne);
}
CXYString<wchar_t> CComposanteQuillbase::HDerniereModification(const wchar_t* pszFichier, long long llNumero,
                                                               const wchar_t* pszRubriques) {
  // Resolves to the overload with four arguments, so the engine is asked with a count of 0 rather
  // than being skipped.
  const CAny clNumero = Srv_clValeur(kSRV_TYPE_ENTIER_8, &llNumero);
  return HDerniereModification(pszFichier, nullptr, &clNumero, pszRubriques);
}

// ---- locks, the cache and information on files

CXYString<wchar_t> CComposanteQuillbase::HInfoBlocage(const wchar_t* pszFichier, const wchar_t* pszNom2,
                                                      long long llNumero) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** pp) {
    return ctx.bHInfoBlocage(pp, pszFichier, pszNom2, llNumero);
  });
}
// A literal 0 as second argument would be ambiguous between this overload and the one that takes a
// number, since both need a conversion; 0LL selects the number.
CXYString<wchar_t> CComposanteQuillbase::HInfoBlocage(const wchar_t* pszFichier, const wchar_t* pszNom2) {
  return HInfoBlocage(pszFichier, pszNom2, kSRV_SANS_NUMERO);
}
CXYString<wchar_t> CComposanteQuillbase::HInfoBlocage(const wchar_t* pszFichier, long long llNumero) {
  return HInfoBlocage(pszFichier, nullptr, llNumero);
}
CXYString<wchar_t> CComposanteQuillbase::HInfoBlocage(const wchar_t* pszFichier) {
  return HInfoBlocage(pszFichier, nullptr, kSRV_SANS_NUMERO);
}
// The result is the integer that the engine writes through its last argument, pn, not its yes or
// no answer.
int CComposanteQuillbase::HGereCache(int nAction, const wchar_t* pszNom1, const wchar_t* pszNom2, int nTaille) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHGereCache(nAction, pszNom1, pszNom2, nTaille, pn);
  });
}
int CComposanteQuillbase::HGereCache(int nAction, const wchar_t* pszNom1, int nTaille) {
  return HGereCache(nAction, pszNom1, kSRV_TOUT, nTaille);
}
// Both names become "*" here, while the overload with one name replaces only the second.
int CComposanteQuillbase::HGereCache(int nAction, int nTaille) {
  return HGereCache(nAction, kSRV_TOUT, kSRV_TOUT, nTaille);
}
// The engine's answer isn't tested here: after a failure the result is whatever cl holds, empty if
// the engine wrote nothing. The value is filled through the captured reference, so cl must be
// declared before the lambda.
CAny CComposanteQuillbase::HInfoFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, int nInfo) {
  CAny cl;
  __bAppel([&](IQBContextExtended& ctx) { return ctx.bHInfoFichier(&cl, pszConnexion, pszFichier, nInfo); });
  return cl;
}
// Uses the engine's own overload without a connection, and doesn't pass a null one to the longer
// form.
CAny CComposanteQuillbase::HInfoFichier(const wchar_t* pszFichier, int nInfo) {
  CAny cl;
  __bAppel([&](IQBContextExtended& ctx) { return ctx.bHInfoFichier(&cl, pszFichier, nInfo); });
  return cl;
}

// ---- files and directories on servers

bool CComposanteQuillbase::HSupprimeRepertoire(const wchar_t* pszConnexion, const wchar_t* pszRepertoire) {
  // The caller has no options to give for a directory, so the engine's last argument is fixed at
  // 0.
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSupprimeRepertoire(pszConnexion, pszRepertoire, 0); });
}
bool CComposanteQuillbase::HSupprimeFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier, int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHSupprimeFichierEx(pszConnexion, pszFichier, static_cast<unsigned int>(nOptions));
  });
}
// As for databases, leaving out the options selects a different engine operation, not options 0.
bool CComposanteQuillbase::HSupprimeFichier(const wchar_t* pszConnexion, const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSupprimeFichier(pszConnexion, pszFichier); });
}
// The password needs bHCopieFichier2. The destination comes before the source in all these
// overloads, and as all four are texts, a swap would compile and copy the wrong way.
bool CComposanteQuillbase::HCopieFichier(const wchar_t* pszCnxDestination, const wchar_t* pszDestination,
                                         const wchar_t* pszCnxSource, const wchar_t* pszSource, int nOptions,
                                         IJaugeExec* piJauge, const wchar_t* pszMotDePasse) {
  // The engine gets a controller even when piJauge is null, because pi() is used here and not
  // piSiJauge().
  CJaugeSrv clJauge(piJauge);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHCopieFichier2(pszCnxDestination, pszDestination, pszCnxSource, pszSource, nOptions, clJauge.pi(),
                               pszMotDePasse);
  });
}
// The type of the fifth argument decides: a gauge pointer comes here and gets options 0, an
// integer goes to the form without a gauge. A literal 0 counts as the integer.
bool CComposanteQuillbase::HCopieFichier(const wchar_t* pszCnxDestination, const wchar_t* pszDestination,
                                         const wchar_t* pszCnxSource, const wchar_t* pszSource, IJaugeExec* piJauge) {
  return HCopieFichier(pszCnxDestination, pszDestination, pszCnxSource, pszSource, 0, piJauge);
}
bool CComposanteQuillbase::HCopieFichier(const wchar_t* pszCnxDestination, const wchar_t* pszDestination,
                                         const wchar_t* pszCnxSource, const wchar_t* pszSource, int nOptions,
                                         IJaugeExec* piJauge) {
  CJaugeSrv clJauge(piJauge);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHCopieFichier(pszCnxDestination, pszDestination, pszCnxSource, pszSource, nOptions, clJauge.pi());
  });
}
// Without a gauge parameter the engine gets a null controller, which isn't the same as passing a
// null gauge to the overload above.
bool CComposanteQuillbase::HCopieFichier(const wchar_t* pszCnxDestination, const wchar_t* pszDestination,
                                         const wchar_t* pszCnxSource, const wchar_t* pszSource, int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHCopieFichier(pszCnxDestination, pszDestination, pszCnxSource, pszSource, nOptions, nullptr);
  });
}
// Adds options 0 and so ends in the form with a null controller.
bool CComposanteQuillbase::HCopieFichier(const wchar_t* pszCnxDestination, const wchar_t* pszDestination,
                                         const wchar_t* pszCnxSource, const wchar_t* pszSource) {
  return HCopieFichier(pszCnxDestination, pszDestination, pszCnxSource, pszSource, 0);
}

}  // namespace vj
