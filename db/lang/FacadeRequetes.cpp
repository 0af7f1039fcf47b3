/*
 * Carries the query calls of the language to the engine context, one context operation for each
 * call. Most shorter overloads fill in a null connection or the default mode and go to a fuller
 * one, so a change to the fuller form reaches them too. Values that trail the named parameters are
 * fetched from the current call by __bValeursAppel, which needs the number of fixed parameters to
 * skip. Where the engine is called directly here, its refusal goes through __CoordinateError
 * before false or null is returned.
 */
#include <memory>

#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FacadeTexte.h"

// The query functions of the language. The stored queries run through the
// engine's localised execution, always as a new execution; the parameter
// values that follow a mode are read from the call as dynamic values. The
// SQL texts pass as they were given.

namespace vj {

namespace {
constexpr int kREQUETE_MODE = 0;
// A new execution rather than the one already open.
constexpr bool kREQUETE_NOUVELLE = true;
// The parameters before the values: the query, then the mode or the
// connection and the mode.
constexpr int kREQUETE_FIXES_MODE = 2;
// With a query, a connection, a mode and two values, the call holds five parameters: three are
// fixed, so the values are the fourth and the fifth.
constexpr int kREQUETE_FIXES_CONNEXION_MODE = 3;
constexpr int kREQUETE_FIXES_OPTIMISE = 1;
constexpr unsigned int kREQUETE_LISTE_PARAMETRES = 0;
}  // namespace

// nFixes counts only when bValeurs is true. The overloads without a mode pass false, so nothing is
// read from the call and the engine gets a count of 0 with a null array.
bool CComposanteQuillbase::__bHExecuteRequete(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode,
                                              int nFixes, bool bValeurs) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return false;
  std::unique_ptr<CAny[]> tabValeurs;
  unsigned int nValeurs = 0;
  // When a value can't be read, the query isn't run and __CoordinateError isn't called, since the
  // engine hasn't been asked anything yet.
  if (bValeurs && !__bValeursAppel(nFixes, &tabValeurs, &nValeurs)) return false;
  if (pi->bHExecuteRequeteLocalisation(nullptr, pszRequete, pszConnexion, nMode, kREQUETE_NOUVELLE, nValeurs,
                                       tabValeurs.get()))
    return true;
  __CoordinateError();
  return false;
}

bool CComposanteQuillbase::HExecuteRequete(const wchar_t* pszRequete) {
  return __bHExecuteRequete(pszRequete, nullptr, kREQUETE_MODE, 1, false);
}
// A literal 0 as second argument lands here, because int is its exact match; nullptr selects the
// connection form, which reads no values.
bool CComposanteQuillbase::HExecuteRequete(const wchar_t* pszRequete, int nMode) {
  return __bHExecuteRequete(pszRequete, nullptr, nMode, kREQUETE_FIXES_MODE, true);
}
bool CComposanteQuillbase::HExecuteRequete(const wchar_t* pszRequete, const wchar_t* pszConnexion) {
  return __bHExecuteRequete(pszRequete, pszConnexion, kREQUETE_MODE, kREQUETE_FIXES_MODE, false);
}
bool CComposanteQuillbase::HExecuteRequete(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode) {
  return __bHExecuteRequete(pszRequete, pszConnexion, nMode, kREQUETE_FIXES_CONNEXION_MODE, true);
}

bool CComposanteQuillbase::HPrepareRequete(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHPrepareRequeteVJR(pszRequete, pszConnexion, nMode); });
}

bool CComposanteQuillbase::HPrepareRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode,
                                              const wchar_t* pszSQL) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHPrepareRequeteSQL(pszRequete, pszConnexion, nMode, pszSQL); });
}
bool CComposanteQuillbase::HPrepareRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion,
                                              const wchar_t* pszSQL) {
  return HPrepareRequeteSQL(pszRequete, pszConnexion, kREQUETE_MODE, pszSQL);
}

// Without an STManipAUB this form uses bHExecuteRequeteSQL with no connection and no text, while
// the other forms all end in bHExecuteRequeteSQLEx.
bool CComposanteQuillbase::HExecuteRequeteSQL(const wchar_t* pszRequete) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHExecuteRequeteSQL(pszRequete, nullptr, kREQUETE_MODE, nullptr);
  });
}
bool CComposanteQuillbase::HExecuteRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion, int nMode,
                                              STManipAUB stSQL) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHExecuteRequeteSQLEx(pszRequete, pszConnexion, nMode, stSQL); });
}
bool CComposanteQuillbase::HExecuteRequeteSQL(const wchar_t* pszRequete, const wchar_t* pszConnexion,
                                              STManipAUB stSQL) {
  return HExecuteRequeteSQL(pszRequete, pszConnexion, kREQUETE_MODE, stSQL);
}
bool CComposanteQuillbase::HExecuteRequeteSQL(const wchar_t* pszRequete, int nMode, STManipAUB stSQL) {
  return HExecuteRequeteSQL(pszRequete, nullptr, nMode, stSQL);
}
bool CComposanteQuillbase::HExecuteRequeteSQL(const wchar_t* pszRequete, STManipAUB stSQL) {
  return HExecuteRequeteSQL(pszRequete, nullptr, kREQUETE_MODE, stSQL);
}

// Reads the values as __bHExecuteRequete does, but right after the query's name, as there is no
// mode here. The array stays owned by this method and must outlive the engine call.
bool CComposanteQuillbase::HOptimiseRequete(const wchar_t* pszRequete) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return false;
  std::unique_ptr<CAny[]> tabValeurs;
  unsigned int nValeurs = 0;
  if (!__bValeursAppel(kREQUETE_FIXES_OPTIMISE, &tabValeurs, &nValeurs)) return false;
  if (pi->bHOptimiseRequete(pszRequete, nValeurs, tabValeurs.get())) return true;
  __CoordinateError();
  return false;
}

CXYString<wchar_t> CComposanteQuillbase::HListeParamRequete(const wchar_t* pszRequete) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHListeParamRequete(ppsz, pszRequete, kREQUETE_LISTE_PARAMETRES);
  });
}

// Null has two causes: no context, which is returned silently, or a null answer from the engine,
// which also goes through __CoordinateError.
ITTableau<ICommandeSql*>* CComposanteQuillbase::piGetQuery(STManipAUB stSQL) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return nullptr;
  ITTableau<ICommandeSql*>* piAnalyse = pi->piGetAnalyseQueryEdition(stSQL);
  if (piAnalyse == nullptr) __CoordinateError();
  return piAnalyse;
}

}  // namespace vj
