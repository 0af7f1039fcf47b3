/*
 * Maps the SQL calls of the language onto engine context operations, with the result shaped by a
 * helper: __xSortie for integers, __sTexteMoteur for texts, __clValeurSQL for dynamic values and
 * __bAppel where nothing is returned. Shorter overloads complete their arguments and go to a
 * fuller form. SQLExecVJR and SQLAssocie differ, as they read a variable number of trailing
 * parameters from the current call of the machine, the first as values and the second as counted
 * references to variables. They therefore depend on that call being the one under way, and
 * SQLAssocie also on a strict handover of ownership.
 */
#include <memory>

#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FacadeTexte.h"
#include "include/IKLVariable.h"

// The SQL functions of the language: each overload calls one engine context
// operation, the arguments it lacks given their fixed values (no text:
// null; no fetch size: -1, no fetch mode; no column form: 0; SQLColonne's
// flag 1; SQLListeTable's flags 1 and 0). An integer result is the engine's
// out value, whatever the engine answered: the answer decides only whether
// the error goes to the machine.

namespace vj {

namespace {
constexpr int kSQL_SANS_LOT = -1;
constexpr int kSQL_FORME_NOMS = 0;
constexpr int kSQL_DRAPEAU_COLONNE = 1;
// Parameters before the trailing values of SQLExecVJR and SQLAssocie.
constexpr int kSQL_ARGUMENTS_FIXES = 1;
}  // namespace

// Runs an operation that fills a CAny and gives the value back. As the template is defined in this
// source file, its uses have to stay here unless the definition moves to a header.
template <typename F>
CAny CComposanteQuillbase::__clValeurSQL(F&& fOperation) {
  CAny cl;
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return cl;
  if (!fOperation(*pi, &cl)) {
    // A fresh CAny is returned rather than cl, so that whatever the engine had written before it
    // refused doesn't reach the caller.
    __CoordinateError();
    return CAny();
  }
  return cl;
}

// ---- connections

int CComposanteQuillbase::SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                                      const wchar_t* pszMotDePasse, const wchar_t* pszBase, const wchar_t* pszType,
                                      const wchar_t* pszProvider) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bSQLConnecte(pn, pszSource, pszUtilisateur, pszMotDePasse, pszBase, pszType, pszProvider);
  });
}
// The overloads with fewer texts go straight to the form with six, not from one to the next.
// SQLConnecte(source, user) thus becomes source, user and four nulls.
int CComposanteQuillbase::SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                                      const wchar_t* pszMotDePasse, const wchar_t* pszBase, const wchar_t* pszType) {
  return SQLConnecte(pszSource, pszUtilisateur, pszMotDePasse, pszBase, pszType, nullptr);
}
int CComposanteQuillbase::SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                                      const wchar_t* pszMotDePasse, const wchar_t* pszBase) {
  return SQLConnecte(pszSource, pszUtilisateur, pszMotDePasse, pszBase, nullptr, nullptr);
}
int CComposanteQuillbase::SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                                      const wchar_t* pszMotDePasse) {
  return SQLConnecte(pszSource, pszUtilisateur, pszMotDePasse, nullptr, nullptr, nullptr);
}
int CComposanteQuillbase::SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur) {
  return SQLConnecte(pszSource, pszUtilisateur, nullptr, nullptr, nullptr, nullptr);
}
// The extended information has its own engine operation, bSQLConnecteEx. The form with six texts
// stays on bSQLConnecte and doesn't come through here with a null.
int CComposanteQuillbase::SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                                      const wchar_t* pszMotDePasse, const wchar_t* pszBase, const wchar_t* pszType,
                                      const wchar_t* pszProvider, const wchar_t* pszInfoEtendue) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bSQLConnecteEx(pn, pszSource, pszUtilisateur, pszMotDePasse, pszBase, pszType, pszProvider,
                              pszInfoEtendue);
  });
}
// The integer in the database's place is unnamed and ignored: 0 and 7 both end as a null database.
// A literal 0 in fourth place selects this overload, as int is its exact match, and gives the same
// result as a null text.
int CComposanteQuillbase::SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                                      const wchar_t* pszMotDePasse, int) {
  return SQLConnecte(pszSource, pszUtilisateur, pszMotDePasse, nullptr, nullptr, nullptr);
}
int CComposanteQuillbase::SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                                      const wchar_t* pszMotDePasse, int, const wchar_t* pszType) {
  return SQLConnecte(pszSource, pszUtilisateur, pszMotDePasse, nullptr, pszType, nullptr);
}
int CComposanteQuillbase::SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                                      const wchar_t* pszMotDePasse, int, const wchar_t* pszType,
                                      const wchar_t* pszProvider) {
  return SQLConnecte(pszSource, pszUtilisateur, pszMotDePasse, nullptr, pszType, pszProvider);
}
// Goes on to the form with seven texts, and so to bSQLConnecteEx, unlike the other overloads that
// take an integer in fourth place.
int CComposanteQuillbase::SQLConnecte(const wchar_t* pszSource, const wchar_t* pszUtilisateur,
                                      const wchar_t* pszMotDePasse, int, const wchar_t* pszType,
                                      const wchar_t* pszProvider, const wchar_t* pszInfoEtendue) {
  return SQLConnecte(pszSource, pszUtilisateur, pszMotDePasse, nullptr, pszType, pszProvider, pszInfoEtendue);
}

int CComposanteQuillbase::SQLConnecteWS(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3,
                                        const wchar_t* psz4, const wchar_t* psz5, const wchar_t* psz6,
                                        const wchar_t* psz7, const wchar_t* psz8) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bSQLConnecteWS(pn, psz1, psz2, psz3, psz4, psz5, psz6, psz7, psz8);
  });
}

int CComposanteQuillbase::SQLDeconnecte() {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) { return ctx.bSQLDeconnecte(pn); });
}

// The cast wraps a negative number instead of refusing it: -1 reaches the engine as 4294967295.
int CComposanteQuillbase::SQLChangeConnexion(int nConnexion) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bSQLChangeConnexion(pn, static_cast<unsigned int>(nConnexion));
  });
}

int CComposanteQuillbase::SQLTransaction(int nOperation, const wchar_t* pszConnexion) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bSQLTransaction(pn, nOperation, pszConnexion);
  });
}
int CComposanteQuillbase::SQLTransaction(int nOperation) { return SQLTransaction(nOperation, nullptr); }

// ---- queries

int CComposanteQuillbase::SQLExec(const wchar_t* pszSQL, const wchar_t* pszRequete) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) { return ctx.bSQLExec(pn, pszSQL, pszRequete); });
}

int CComposanteQuillbase::SQLExecVJR(const wchar_t* pszRequete) { return __nSQLExecVJR(pszRequete); }

// Returns 0 without calling the engine when there is no context or when a value can't be read.
// After that point the result is n, which starts at 0 and changes only if the engine writes it.
int CComposanteQuillbase::__nSQLExecVJR(const wchar_t* pszRequete) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return 0;
  // The call record is used at once, so this must run while the machine is making a call.
  const STKLAppel* pstAppel = pstGetAppelCourant();
  const int nMot = pstAppel->nNbParametre;
  // Only the low 16 bits of the word are the parameter count, while the whole word is handed on
  // when a parameter is read. A low half of 3 gives two values: 3 - 1 = 2.
  const int nValeurs = (nMot & 0xFFFF) - kSQL_ARGUMENTS_FIXES;
  std::unique_ptr<CAny[]> tabValeurs;
  if (nValeurs > 0) {
    tabValeurs = std::make_unique<CAny[]>(static_cast<std::size_t>(nValeurs));
    // Parameters are numbered from 1 and the first is the query, so k = 0 reads parameter 2 and k
    // = 1 reads parameter 3. If a read fails, the array is freed on return by its unique_ptr.
    for (int k = 0; k < nValeurs; ++k)
      if (!pstAppel->piVM->bParametreGetAny(k + kSQL_ARGUMENTS_FIXES + 1, nMot, &tabValeurs[k], pclGetError()))
        return 0;
  }
  int n = 0;
  // The count is kept at 0 or above before it becomes unsigned; a -1 would turn into a huge count
  // beside a null array. With no values the engine gets 0 and null.
  if (!pi->bSQLExecVJR(&n, pszRequete, static_cast<unsigned int>(nValeurs > 0 ? nValeurs : 0), tabValeurs.get()))
    __CoordinateError();
  return n;
}

// The order changes on the way: the call gives the number first, the engine wants the query first.
// The engine's answer isn't returned, as the function has no result.
void CComposanteQuillbase::SQLPremier(int nLignes, const wchar_t* pszRequete) {
  __bAppel([&](IQBContextExtended& ctx) { return ctx.bSQLPremier(pszRequete, nLignes); });
}
void CComposanteQuillbase::SQLPremier(const wchar_t* pszRequete) { SQLPremier(kSQL_SANS_LOT, pszRequete); }
void CComposanteQuillbase::SQLSuivant(const wchar_t* pszRequete) {
  __bAppel([&](IQBContextExtended& ctx) { return ctx.bSQLSuivant(pszRequete); });
}
void CComposanteQuillbase::SQLPrecedent(const wchar_t* pszRequete) {
  __bAppel([&](IQBContextExtended& ctx) { return ctx.bSQLPrecedent(pszRequete); });
}
void CComposanteQuillbase::SQLDernier(const wchar_t* pszRequete) {
  __bAppel([&](IQBContextExtended& ctx) { return ctx.bSQLDernier(pszRequete); });
}
void CComposanteQuillbase::SQLPositionne(const wchar_t* pszRequete, int nLigne) {
  __bAppel([&](IQBContextExtended& ctx) { return ctx.bSQLPositionne(pszRequete, nLigne); });
}

// The one integer function here that hands 1 to __xSortie in place of 0, so the two shouldn't be
// made alike.
int CComposanteQuillbase::SQLAvance(const wchar_t* pszRequete) {
  return __xSortie(1, [&](IQBContextExtended& ctx, int* pn) { return ctx.bSQLAvance(pn, pszRequete); });
}

CAny CComposanteQuillbase::SQLCol(const wchar_t* pszRequete, int nColonne) {
  return __clValeurSQL([&](IQBContextExtended& ctx, CAny* pcl) { return ctx.bSQLCol(pcl, pszRequete, nColonne); });
}
CAny CComposanteQuillbase::SQLLitCol(const wchar_t* pszRequete, int nColonne) {
  return __clValeurSQL([&](IQBContextExtended& ctx, CAny* pcl) { return ctx.bSQLLitCol(pcl, pszRequete, nColonne); });
}
// Gives the memo as a dynamic value, while SQLLitMemo gives a pointer to a CKLMemoImage.
CAny CComposanteQuillbase::SQLLitMemoTexte(const wchar_t* pszRequete, int nColonne) {
  return __clValeurSQL(
      [&](IQBContextExtended& ctx, CAny* pcl) { return ctx.bSQLLitMemoText(pcl, pszRequete, nColonne); });
}
CKLMemoImage* CComposanteQuillbase::SQLLitMemo(const wchar_t* pszRequete, int nColonne) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return nullptr;
  CKLMemoImage* pcl = nullptr;
  // On a refusal null is returned even if the engine had already set pcl. On success the pointer
  // goes to the caller just as the engine gave it.
  if (!pi->bSQLLitMemo(&pcl, pszRequete, nColonne)) {
    __CoordinateError();
    return nullptr;
  }
  return pcl;
}

// The type of the first argument separates two families: a query's name leads to bSQLColonneReq
// with a form, a connection number leads to bSQLColonne with a table and a flag.
CXYString<wchar_t> CComposanteQuillbase::SQLColonne(const wchar_t* pszRequete, int nForme) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bSQLColonneReq(ppsz, pszRequete, nForme); });
}
CXYString<wchar_t> CComposanteQuillbase::SQLColonne(const wchar_t* pszRequete) {
  return SQLColonne(pszRequete, kSQL_FORME_NOMS);
}
// The flag is any nonzero integer, so 2 counts as true just like 1. The connection number is cast
// to unsigned without a check.
CXYString<wchar_t> CComposanteQuillbase::SQLColonne(int nConnexion, const wchar_t* pszTable, int bDrapeau) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bSQLColonne(ppsz, static_cast<unsigned int>(nConnexion), pszTable, bDrapeau != 0);
  });
}
CXYString<wchar_t> CComposanteQuillbase::SQLColonne(int nConnexion, const wchar_t* pszTable) {
  return SQLColonne(nConnexion, pszTable, kSQL_DRAPEAU_COLONNE);
}

CXYString<wchar_t> CComposanteQuillbase::SQLFormatColonne() {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bSQLFormatColonne(ppsz); });
}
// Uses the engine's Ex operation with a last argument of 0; the form without a connection calls a
// different operation, not this one with null.
CXYString<wchar_t> CComposanteQuillbase::SQLFormatColonne(const wchar_t* pszConnexion) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bSQLFormatColonneEx(ppsz, pszConnexion, 0); });
}

void CComposanteQuillbase::SQLInfoGene(const wchar_t* pszRequete) {
  __bAppel([&](IQBContextExtended& ctx) { return ctx.bSQLInfoGene(pszRequete); });
}
void CComposanteQuillbase::SQLInfoGene() { SQLInfoGene(nullptr); }

CXYString<wchar_t> CComposanteQuillbase::SQLListeTable(int b1, int b2) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bSQLListeTables(ppsz, b1 != 0, b2 != 0); });
}
// SQLListeTable(1) and SQLListeTable() ask for the same thing, true then false; SQLListeTable(0)
// turns the first flag off too.
CXYString<wchar_t> CComposanteQuillbase::SQLListeTable(int b1) { return SQLListeTable(b1, 0); }
CXYString<wchar_t> CComposanteQuillbase::SQLListeTable() { return SQLListeTable(1, 0); }

CXYString<wchar_t> CComposanteQuillbase::SQLListeSource(const wchar_t* psz1, const wchar_t* psz2) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bSQLListeSource(ppsz, psz1, psz2); });
}
CXYString<wchar_t> CComposanteQuillbase::SQLListeSource(const wchar_t* psz1) { return SQLListeSource(psz1, nullptr); }
CXYString<wchar_t> CComposanteQuillbase::SQLListeSource() { return SQLListeSource(nullptr, nullptr); }

// The new value travels as text whatever the column, so any conversion is left to the engine.
int CComposanteQuillbase::SQLModifie(const wchar_t* pszRequete, int nColonne, const wchar_t* pszValeur) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bSQLModifie(pn, pszRequete, nColonne, pszValeur);
  });
}

int CComposanteQuillbase::SQLBloque(const wchar_t* pszNom, const wchar_t* pszMode) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) { return ctx.bSQLBloque(pn, pszNom, pszMode); });
}
int CComposanteQuillbase::SQLBloque(const wchar_t* pszNom) { return SQLBloque(pszNom, nullptr); }

void CComposanteQuillbase::SQLAssocie(const wchar_t* pszRequete) { __bSQLAssocie(pszRequete); }

// Collects the variables that follow the query, holding one reference on each, then hands the
// array to the engine. Ownership moves only when bSQLAssocie answers true; on every other way out
// the references and the array must be given back here.
bool CComposanteQuillbase::__bSQLAssocie(const wchar_t* pszRequete) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return false;
  const STKLAppel* pstAppel = pstGetAppelCourant();
  const int nMot = pstAppel->nNbParametre;
  // With only the query given the count is 0, and the array below still has one null slot, so the
  // engine receives a real array even then.
  const int nVariables = std::max((nMot & 0xFFFF) - kSQL_ARGUMENTS_FIXES, 0);
  // The array goes to the engine's query with its references on success.
  auto* ppi = new IKLVariable*[static_cast<std::size_t>(nVariables > 0 ? nVariables : 1)]();
  // Releases the first nPris entries only, because the slots after them are still null and can't
  // be released.
  auto Libere = [&](int nPris) {
    for (int k = 0; k < nPris; ++k) ppi[k]->Release();
    delete[] ppi;
  };
  for (int k = 0; k < nVariables; ++k) {
    IKLVariable* piVariable = nullptr;
    // A successful read that gives a null variable is treated as a failure, since AddRef is called
    // on the pointer next.
    if (!pstAppel->piVM->bParametreGetIVariable(k + kSQL_ARGUMENTS_FIXES + 1, nMot, &piVariable, pclGetError()) ||
        piVariable == nullptr) {
      // k is the number of variables already held, the failing one not counted. If the third read
      // fails, k is 2 and two references are released.
      Libere(k);
      return false;
    }
    // The reference is taken before the pointer is stored, so each filled slot stands for exactly
    // one reference and Libere stays balanced.
    piVariable->AddRef();
    ppi[k] = piVariable;
  }
  if (!pi->bSQLAssocie(pszRequete, nVariables, ppi)) {
    __CoordinateError();
    Libere(nVariables);
    return false;
  }
  // Nothing is freed here: the engine's query now holds the array and its references, and calling
  // Libere as well would release them twice.
  return true;
}

int CComposanteQuillbase::SQLFerme(const wchar_t* pszRequete) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) { return ctx.bSQLFerme(pn, pszRequete); });
}

int CComposanteQuillbase::SQLReqExiste(const wchar_t* pszRequete) {
  return __xSortie(0, [&](IQBContextExtended& ctx, int* pn) { return ctx.bSQLReqExiste(pn, pszRequete); });
}

}  // namespace vj
