/*
 * Turns file calls of the language into calls on the engine context and fills in the arguments
 * that the caller left out. Short overloads pass null or a named default to a fuller one. The
 * fuller one hands a lambda to __bAppel for a yes or no answer, or to __xSortie when the engine
 * writes its result through a pointer. The overload decides which engine function runs, so forms
 * with options or journals reach other entry points than the plain ones. HChangeLocalisation and
 * __pszSaufNull also read the current call from the machine, so that call must still be the
 * current one when they run.
 */
#include <memory>

#include "db/component/CComposanteQuillbase.h"

// The file functions of the language: opening, closing, creating and
// naming files, the analysis, directories and locations, and the
// declarations of files and aliases.

namespace vj {

namespace {
// Values that stand for omitted arguments.
constexpr int kFICH_ACCES_DEFAUT = 2;
// Goes to the engine when HDeclareExterne is called with six arguments, without an access value.
// It differs from the default of HOuvre, so the two constants can't be merged.
constexpr int kFICH_ACCES_EXTERNE = 3;
constexpr int kFICH_MODE_DECLARATION = 2;
// Lets the journal overloads without options share the engine calls that require an options word.
constexpr int kFICH_SANS_OPTION = 0;
// Results that the engine did not give.
constexpr int kFICH_CODE_ALIAS_NEUTRE = 7;
// Not the same number as for HAlias_55: each function keeps its own neutral code, and callers that
// test the code must use the right one.
constexpr int kFICH_CODE_ALIAS_EXTERNE_NEUTRE = 5;
// The fixed arguments of HChangeLocalisation before its values.
constexpr int kFICH_LOCALISATION_FIXES = 2;
}  // namespace

// The lambda captures the parameters by reference, so it must run before the method returns. The
// same holds for the other lambdas here: storing one for later would leave it with dangling
// references.
bool CComposanteQuillbase::HPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHPasse(pszFichier, pszMotDePasse); });
}
bool CComposanteQuillbase::HPasse(const wchar_t* pszFichier) { return HPasse(pszFichier, nullptr); }

// ---- opening and closing

bool CComposanteQuillbase::HOuvre(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, int nAcces) {
  // The shorter HOuvre forms all end here, so a change to the engine call is made once.
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHOuvre(pszFichier, pszMotDePasse, nAcces); });
}
// The type of the second argument picks the overload. HOuvre(f, 1) becomes HOuvre(f, nullptr, 1),
// while a text in second place is a password opened with access 2. A literal 0 is an int and
// selects access 0; nullptr selects the password form.
bool CComposanteQuillbase::HOuvre(const wchar_t* pszFichier, int nAcces) { return HOuvre(pszFichier, nullptr, nAcces); }
bool CComposanteQuillbase::HOuvre(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) {
  return HOuvre(pszFichier, pszMotDePasse, kFICH_ACCES_DEFAUT);
}
bool CComposanteQuillbase::HOuvre(const wchar_t* pszFichier) { return HOuvre(pszFichier, nullptr, kFICH_ACCES_DEFAUT); }
// The missing file name travels as null. It is not replaced by a name here, so its meaning is left
// to the engine.
bool CComposanteQuillbase::HOuvre() { return HOuvre(nullptr, nullptr, kFICH_ACCES_DEFAUT); }
bool CComposanteQuillbase::HFerme(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHFerme(pszFichier); });
}
bool CComposanteQuillbase::HFerme() { return HFerme(nullptr); }
bool CComposanteQuillbase::HOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHOuvreAnalyse(pszAnalyse, pszMotDePasse); });
}
bool CComposanteQuillbase::HOuvreAnalyse(const wchar_t* pszAnalyse) { return HOuvreAnalyse(pszAnalyse, nullptr); }
bool CComposanteQuillbase::HFermeAnalyse() {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHFermeAnalyse(); });
}

// ---- creation

bool CComposanteQuillbase::HCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) {
  // Without options the plain engine function is called, not bHCreationEx with 0. Passing 0
  // explicitly is therefore a different path from leaving the argument out.
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHCreation(pszFichier, pszMotDePasse); });
}
bool CComposanteQuillbase::HCreation(const wchar_t* pszFichier) { return HCreation(pszFichier, nullptr); }
bool CComposanteQuillbase::HCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    // The language gives a signed int and the engine takes an unsigned word. The conversion keeps
    // the bits: with 32-bit integers, -1 arrives as 0xFFFFFFFF.
    return ctx.bHCreationEx(pszFichier, pszMotDePasse, static_cast<unsigned int>(nOptions));
  });
}
// HCreation(f, 4) passes a null password and reaches bHCreationEx with options 4.
bool CComposanteQuillbase::HCreation(const wchar_t* pszFichier, int nOptions) {
  return HCreation(pszFichier, nullptr, nOptions);
}
// With three arguments, the type of the last one decides between options and journal. HCreation(f,
// p, 4) goes to bHCreationEx, but HCreation(f, p, nullptr) comes here with two null journals and
// options 0. Adding an overload can shift these choices or make existing calls ambiguous.
bool CComposanteQuillbase::HCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                     const wchar_t* pszJournal1, const wchar_t* pszJournal2, int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHCreationJNL(pszFichier, pszMotDePasse, pszJournal1, pszJournal2, static_cast<unsigned int>(nOptions));
  });
}
bool CComposanteQuillbase::HCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                     const wchar_t* pszJournal1, int nOptions) {
  // The second journal is passed as null, not as a copy of the first.
  return HCreation(pszFichier, pszMotDePasse, pszJournal1, nullptr, nOptions);
}
bool CComposanteQuillbase::HCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                     const wchar_t* pszJournal1, const wchar_t* pszJournal2) {
  return HCreation(pszFichier, pszMotDePasse, pszJournal1, pszJournal2, kFICH_SANS_OPTION);
}
bool CComposanteQuillbase::HCreation(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                     const wchar_t* pszJournal1) {
  return HCreation(pszFichier, pszMotDePasse, pszJournal1, nullptr, kFICH_SANS_OPTION);
}

// This family mirrors HCreation: plain, with options, and with journals, each on its own engine
// function. The test for existence is left to the engine; nothing is checked here beforehand.
bool CComposanteQuillbase::HCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHCreationSiInexistant(pszFichier, pszMotDePasse); });
}
bool CComposanteQuillbase::HCreationSiInexistant() { return HCreationSiInexistant(nullptr, nullptr); }
bool CComposanteQuillbase::HCreationSiInexistant(const wchar_t* pszFichier) {
  return HCreationSiInexistant(pszFichier, nullptr);
}
bool CComposanteQuillbase::HCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                                 int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    // Options lead to the Optimise variant, even when their value is 0.
    return ctx.bHCreationSiInexistantOptimise(pszFichier, pszMotDePasse, static_cast<unsigned int>(nOptions));
  });
}
bool CComposanteQuillbase::HCreationSiInexistant(const wchar_t* pszFichier, int nOptions) {
  return HCreationSiInexistant(pszFichier, nullptr, nOptions);
}
bool CComposanteQuillbase::HCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                                 const wchar_t* pszJournal1, const wchar_t* pszJournal2,
                                                 int nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    // Both journals are passed on as received, null included, so the shorter journal forms can
    // share this call.
    return ctx.bHCreationSiInexistantOptimiseJNL(pszFichier, pszMotDePasse, pszJournal1, pszJournal2,
                                                 static_cast<unsigned int>(nOptions));
  });
}
bool CComposanteQuillbase::HCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                                 const wchar_t* pszJournal1) {
  return HCreationSiInexistant(pszFichier, pszMotDePasse, pszJournal1, nullptr, kFICH_SANS_OPTION);
}
bool CComposanteQuillbase::HCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                                 const wchar_t* pszJournal1, int nOptions) {
  return HCreationSiInexistant(pszFichier, pszMotDePasse, pszJournal1, nullptr, nOptions);
}
bool CComposanteQuillbase::HCreationSiInexistant(const wchar_t* pszFichier, const wchar_t* pszMotDePasse,
                                                 const wchar_t* pszJournal1, const wchar_t* pszJournal2) {
  return HCreationSiInexistant(pszFichier, pszMotDePasse, pszJournal1, pszJournal2, kFICH_SANS_OPTION);
}

// ---- existence, names, directories, locations

bool CComposanteQuillbase::HFichierExiste(const wchar_t* pszConnexion, const wchar_t* pszFichier) {
  // The engine writes its answer as a signed char, and any value other than 0 becomes true. The
  // starting 0 makes the answer false when the engine gives none, so false alone doesn't prove
  // that the file is absent.
  return __xSortie(static_cast<signed char>(0), [&](IQBContextExtended& ctx, signed char* pb) {
           return ctx.bHFichierExisteCS(pszConnexion, pszFichier, pb);
         }) != 0;
}
// Uses a separate engine function instead of passing a null connection to the two-argument form.
// In that form the connection comes first and the file second.
bool CComposanteQuillbase::HFichierExiste(const wchar_t* pszFichier) {
  return __xSortie(static_cast<signed char>(0), [&](IQBContextExtended& ctx, signed char* pb) {
           return ctx.bHFichierExiste(pszFichier, pb);
         }) != 0;
}
bool CComposanteQuillbase::HFichierExiste() { return HFichierExiste(nullptr); }
bool CComposanteQuillbase::HChangeNom(const wchar_t* pszFichier, const wchar_t* pszNom) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHChangeNom(pszFichier, pszNom); });
}
bool CComposanteQuillbase::HSubstNom(const wchar_t* pszFichier, const wchar_t* pszNom) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSubstNom(pszFichier, pszNom); });
}
bool CComposanteQuillbase::HChangeRep(const wchar_t* pszFichier, const wchar_t* pszRepertoire) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHChangeRep(pszFichier, pszRepertoire); });
}
bool CComposanteQuillbase::HAssigne(const wchar_t* pszFichier, const wchar_t* pszRepertoire) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHAssigne(pszFichier, pszRepertoire); });
}
bool CComposanteQuillbase::HSubstRep(const wchar_t* pszNom1, const wchar_t* pszNom2) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSubstRep(pszNom1, pszNom2); });
}

// Takes a variable number of values after the file and the mode. The signature can't show them, so
// they are fetched from the machine, and the engine is called directly on the context.
bool CComposanteQuillbase::HChangeLocalisation(const wchar_t* pszFichier, int nMode) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return false;
  const STKLAppel* pstAppel = pstGetAppelCourant();
  const int nMot = pstAppel->nNbParametre;
  // The low 16 bits of the word hold the argument count. A call with five arguments gives 5 - 2 =
  // 3 values; a count below 2 is brought back to 0.
  int nValeurs = (nMot & 0xFFFF) - kFICH_LOCALISATION_FIXES;
  if (nValeurs < 0) nValeurs = 0;
  std::unique_ptr<CAny[]> tabValeurs;
  if (nValeurs > 0) {
    // The array owns the values, so they are also released when a fetch fails halfway.
    tabValeurs = std::make_unique<CAny[]>(static_cast<std::size_t>(nValeurs));
    // Arguments are numbered from 1 and the first two are fixed, so j = 0 reads argument 3 and,
    // with three values, j = 2 reads argument 5. The machine gets the whole word nMot, not the
    // masked count.
    for (int j = 0; j < nValeurs; ++j) {
      // The machine's error is the component's.
      if (!pstAppel->piVM->bParametreGetAny(j + kFICH_LOCALISATION_FIXES + 1, nMot, &tabValeurs[j], pclGetError()))
        return false;
    }
  }
  // The engine reads the values through the address of the first one.
  const CAny* pclPremiere = tabValeurs.get();
  // With no values the engine gets a count of 0 and the address of a null pointer, so the count
  // must be what limits its reading.
  const bool b = pi->bHChangeLocalisation(pszFichier, nMode, static_cast<unsigned int>(nValeurs),
                                          reinterpret_cast<const wchar_t* const* const*>(&pclPremiere));
  // The values are released here, after the engine has returned. pclPremiere must not be used from
  // this point on.
  tabValeurs.reset();
  // The engine was called without __bAppel, so its failure is handled here, after the answer has
  // been kept in b.
  if (!b) __CoordinateError();
  return b;
}

bool CComposanteQuillbase::HGereREP(int nActive, const wchar_t* pszNom1, const wchar_t* pszNom2) {
  // The neutral answer is true here, unlike in HFichierExiste. Any nonzero nActive, such as -1 or
  // 2, counts as active. The const_cast fits the engine's parameter type and copies nothing, so
  // the engine receives the caller's own text.
  return __xSortie(true, [&](IQBContextExtended& ctx, bool* pb) {
    return ctx.bHGereREP(pb, nActive != 0, pszNom1, const_cast<wchar_t*>(pszNom2));
  });
}
bool CComposanteQuillbase::HGereREP(int nActive, const wchar_t* pszNom1) { return HGereREP(nActive, pszNom1, nullptr); }
bool CComposanteQuillbase::HGereREP(int nActive) { return HGereREP(nActive, nullptr, nullptr); }
bool CComposanteQuillbase::HForceEcriture(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHForceEcriture(pszFichier); });
}
bool CComposanteQuillbase::HForceEcriture() { return HForceEcriture(nullptr); }
bool CComposanteQuillbase::HOptimise(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHOptimise(pszFichier, pszCle); });
}
// A missing key becomes "*", whereas a null key given explicitly to the two-argument form stays
// null.
bool CComposanteQuillbase::HOptimise(const wchar_t* pszFichier) { return HOptimise(pszFichier, L"*"); }
bool CComposanteQuillbase::HOptimise() { return HOptimise(nullptr, L"*"); }
bool CComposanteQuillbase::HVersFichier(const wchar_t* pszNom1, const wchar_t* pszNom2) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHVersFichier(pszNom1, pszNom2); });
}

// ---- declarations and aliases

bool CComposanteQuillbase::HDeclare(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3,
                                    const wchar_t* pszNom4) {
  // The form without a mode has its own engine function; no default mode is supplied. The shorter
  // forms fill the missing names with null.
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDeclare(pszNom1, pszNom2, pszNom3, pszNom4); });
}
bool CComposanteQuillbase::HDeclare(const wchar_t* pszNom1, const wchar_t* pszNom2) {
  return HDeclare(pszNom1, pszNom2, nullptr, nullptr);
}
bool CComposanteQuillbase::HDeclare(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3) {
  return HDeclare(pszNom1, pszNom2, pszNom3, nullptr);
}
bool CComposanteQuillbase::HDeclare(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3,
                                    const wchar_t* pszNom4, int nMode) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDeclareEx(pszNom1, pszNom2, pszNom3, pszNom4, nMode); });
}

// Gives null when the machine says that argument nArgument of the current call is NULL, and psz
// otherwise. Positions count from 1 and must match the language call, not the engine's parameter
// order. Without a current call or a machine, psz is returned unchanged.
const wchar_t* CComposanteQuillbase::__pszSaufNull(int nArgument, const wchar_t* psz) {
  const STKLAppel* pstAppel = pstGetAppelCourant();
  if (pstAppel == nullptr || pstAppel->piVM == nullptr) return psz;
  return pstAppel->piVM->bParametreNULL(nArgument, pstAppel->nNbParametre) ? nullptr : psz;
}

bool CComposanteQuillbase::HDeclareExterne(const wchar_t* pszExterne, const wchar_t* pszLogique,
                                           const wchar_t* pszNom3) {
  // If the third argument is NULL in the language, the engine receives the same arguments as from
  // the two-argument form.
  const wchar_t* psz3 = __pszSaufNull(3, pszNom3);
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDeclareExterne(pszExterne, pszLogique, psz3); });
}
bool CComposanteQuillbase::HDeclareExterne(const wchar_t* pszExterne, const wchar_t* pszLogique) {
  // Calls the engine directly, since the three-argument form would ask the machine about a third
  // argument that this call doesn't have.
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDeclareExterne(pszExterne, pszLogique, nullptr); });
}
bool CComposanteQuillbase::HDeclareExterne(const wchar_t* pszTable, const wchar_t* pszLogique,
                                           const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                           const wchar_t* pszSource, const wchar_t* pszProvider, int nAcces) {
  // The password alone is checked for NULL; the other texts go on as received. The 4 is its
  // position in the call, so moving the parameter means changing this number too.
  const wchar_t* pszPasse = __pszSaufNull(4, pszMotDePasse);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHDeclareExterneOLEDB(pszTable, pszLogique, pszUtilisateur, pszPasse, pszSource, pszProvider, nAcces);
  });
}
bool CComposanteQuillbase::HDeclareExterne(const wchar_t* pszTable, const wchar_t* pszLogique,
                                           const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                           const wchar_t* pszSource, const wchar_t* pszProvider) {
  // The password is fourth in both forms, so the check on argument 4 made by the longer form still
  // looks at the right one.
  return HDeclareExterne(pszTable, pszLogique, pszUtilisateur, pszMotDePasse, pszSource, pszProvider,
                         kFICH_ACCES_EXTERNE);
}
bool CComposanteQuillbase::HAnnuleDeclaration(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHAnnuleDeclaration(pszFichier); });
}
bool CComposanteQuillbase::HAnnuleDeclaration() { return HAnnuleDeclaration(nullptr); }
bool CComposanteQuillbase::HAlias(const wchar_t* pszFichier, const wchar_t* pszAlias) {
  // The engine's third argument is fixed to null; the language function has no way to set it.
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHAlias(pszFichier, pszAlias, nullptr); });
}
bool CComposanteQuillbase::HAlias(const wchar_t* pszFichier) { return HAlias(pszFichier, nullptr); }
int CComposanteQuillbase::HAlias_55(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3) {
  // The result is a code written by the engine, not a yes or no as in HAlias. The neutral code is
  // 7, so a test against 0 doesn't detect a missing answer.
  return __xSortie(kFICH_CODE_ALIAS_NEUTRE, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHAlias_55(pn, pszNom1, pszNom2, pszNom3);
  });
}
int CComposanteQuillbase::HAlias_55(const wchar_t* pszNom1, const wchar_t* pszNom2) {
  return HAlias_55(pszNom1, pszNom2, nullptr);
}
int CComposanteQuillbase::HAlias_55(const wchar_t* pszNom1) { return HAlias_55(pszNom1, nullptr, nullptr); }
bool CComposanteQuillbase::HAnnuleAlias(const wchar_t* pszAlias) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHAnnuleAlias(pszAlias); });
}
int CComposanteQuillbase::HAliasExterne(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3,
                                        const wchar_t* pszNom4) {
  // Works like HAlias_55 with one more name, and 5 is the code when the engine gives none.
  return __xSortie(kFICH_CODE_ALIAS_EXTERNE_NEUTRE, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHAliasExterne(pn, pszNom1, pszNom2, pszNom3, pszNom4);
  });
}
int CComposanteQuillbase::HAliasExterne(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3) {
  return HAliasExterne(pszNom1, pszNom2, pszNom3, nullptr);
}
int CComposanteQuillbase::HAliasExterne(const wchar_t* pszNom1, const wchar_t* pszNom2) {
  // Passes null for both missing names straight to the four-argument form.
  return HAliasExterne(pszNom1, pszNom2, nullptr, nullptr);
}

}  // namespace vj
