/*
 * Reads records, browses, searches, keeps positions and reports the cursor's state, each function
 * ending in one engine operation. Shorter overloads only fill in defaults and call a fuller one,
 * so behaviour is changed in the form that holds the lambda. Simple operations go through
 * __bAppel, and those that answer a value go through __xSortie with a neutral result chosen for
 * each function. Searches given an array of values first build one composite key value, then
 * search with it. The plain HLitRecherche, HRecherche and HSauvePosition don't delegate to their
 * forms with options: they call engine operations of their own.
 */
#include "db/component/CComposanteQuillbase.h"

// The reading, browsing and searching functions of the language: each
// overload calls one engine context operation, the arguments it lacks
// given their fixed values (no file or key: null; no options: 0x80, which
// the engine takes as none; no count: 1; no precision: 1041).

namespace vj {

namespace {
constexpr unsigned int kSANS_OPTION_LECTURE = 0x80;
constexpr long long kUN_ENREGISTREMENT = 1;
// The default precision for both HPositionne and HPositionCourante. Sharing it keeps a position
// read by the shorter forms on the same precision when it is set again.
constexpr int kPRECISION_MOYENNE = 1041;
// Applies to the form of HRetourPosition that takes a position number; the form that takes a file
// has no options.
constexpr int kOPTIONS_RETOUR_POSITION = 4;
// The count's default mode, distinct from the 0x80 that the reading functions use when no options
// are given.
constexpr unsigned int kMODE_COMPTE = 1;
// The language gives options as 64 bits and the engine takes 32, so the upper half is dropped:
// 0x100000080 reaches the engine as 0x80.
unsigned int nOptionsLecture(unsigned long long n) { return static_cast<unsigned int>(n); }
}  // namespace

// The pattern for the browsing functions down to HPrecedent: this full form calls the engine, and
// the others fill in a null file, a null key or the 0x80 options. No argument is checked here, so
// a null file or key reaches the engine as it is.
bool CComposanteQuillbase::HLitPremier(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitPremier(pszFichier, pszCle, nOptionsLecture(nOptions)); });
}
bool CComposanteQuillbase::HLitPremier(const wchar_t* pszFichier, const wchar_t* pszCle) {
  // The 0x80 default is passed explicitly and not as 0, so a caller who gives 0 as options sends
  // the engine a different value from one who gives none.
  return HLitPremier(pszFichier, pszCle, kSANS_OPTION_LECTURE);
}
// An integer in second place is the options and leaves the key null; a string there is the key.
// The literal 0 fits both equally and doesn't compile, so a caller writes nullptr for no key or an
// unsigned value for the options.
bool CComposanteQuillbase::HLitPremier(const wchar_t* pszFichier, unsigned long long nOptions) {
  return HLitPremier(pszFichier, nullptr, nOptions);
}
bool CComposanteQuillbase::HLitPremier(const wchar_t* pszFichier) { return HLitPremier(pszFichier, nullptr, kSANS_OPTION_LECTURE); }
// Reaches bHLitPremier with a null file, a null key and 0x80.
bool CComposanteQuillbase::HLitPremier() { return HLitPremier(nullptr, nullptr, kSANS_OPTION_LECTURE); }

// Same set of overloads as HLitPremier, ending in bHLitDernier. The families are kept parallel, so
// a new default or argument has to be added to each of them.
bool CComposanteQuillbase::HLitDernier(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitDernier(pszFichier, pszCle, nOptionsLecture(nOptions)); });
}
bool CComposanteQuillbase::HLitDernier(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return HLitDernier(pszFichier, pszCle, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HLitDernier(const wchar_t* pszFichier, unsigned long long nOptions) {
  return HLitDernier(pszFichier, nullptr, nOptions);
}
bool CComposanteQuillbase::HLitDernier(const wchar_t* pszFichier) { return HLitDernier(pszFichier, nullptr, kSANS_OPTION_LECTURE); }
bool CComposanteQuillbase::HLitDernier() { return HLitDernier(nullptr, nullptr, kSANS_OPTION_LECTURE); }

// Moves relative to a place the engine keeps: no position is passed in or stored here, so the
// result depends on the calls made before it.
bool CComposanteQuillbase::HLitSuivant(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitSuivant(pszFichier, pszCle, nOptionsLecture(nOptions)); });
}
bool CComposanteQuillbase::HLitSuivant(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return HLitSuivant(pszFichier, pszCle, kSANS_OPTION_LECTURE);
}
// The key becomes null, not the key of the previous call; nothing in this code remembers which key
// a browse was started on.
bool CComposanteQuillbase::HLitSuivant(const wchar_t* pszFichier, unsigned long long nOptions) {
  return HLitSuivant(pszFichier, nullptr, nOptions);
}
bool CComposanteQuillbase::HLitSuivant(const wchar_t* pszFichier) { return HLitSuivant(pszFichier, nullptr, kSANS_OPTION_LECTURE); }
bool CComposanteQuillbase::HLitSuivant() { return HLitSuivant(nullptr, nullptr, kSANS_OPTION_LECTURE); }

// The backward counterpart of HLitSuivant, with the same defaults and its own engine operation.
bool CComposanteQuillbase::HLitPrecedent(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitPrecedent(pszFichier, pszCle, nOptionsLecture(nOptions)); });
}
bool CComposanteQuillbase::HLitPrecedent(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return HLitPrecedent(pszFichier, pszCle, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HLitPrecedent(const wchar_t* pszFichier, unsigned long long nOptions) {
  return HLitPrecedent(pszFichier, nullptr, nOptions);
}
bool CComposanteQuillbase::HLitPrecedent(const wchar_t* pszFichier) { return HLitPrecedent(pszFichier, nullptr, kSANS_OPTION_LECTURE); }
bool CComposanteQuillbase::HLitPrecedent() { return HLitPrecedent(nullptr, nullptr, kSANS_OPTION_LECTURE); }

// A separate family from HLitPremier, ending in bHPremier and not in bHLitPremier. The two can't
// be merged on the strength of their identical signatures and defaults.
bool CComposanteQuillbase::HPremier(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHPremier(pszFichier, pszCle, nOptionsLecture(nOptions)); });
}
bool CComposanteQuillbase::HPremier(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return HPremier(pszFichier, pszCle, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HPremier(const wchar_t* pszFichier, unsigned long long nOptions) {
  return HPremier(pszFichier, nullptr, nOptions);
}
bool CComposanteQuillbase::HPremier(const wchar_t* pszFichier) { return HPremier(pszFichier, nullptr, kSANS_OPTION_LECTURE); }
bool CComposanteQuillbase::HPremier() { return HPremier(nullptr, nullptr, kSANS_OPTION_LECTURE); }

// Ends in bHDernier, distinct from the bHLitDernier used by HLitDernier; options are narrowed in
// the same way.
bool CComposanteQuillbase::HDernier(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDernier(pszFichier, pszCle, nOptionsLecture(nOptions)); });
}
bool CComposanteQuillbase::HDernier(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return HDernier(pszFichier, pszCle, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HDernier(const wchar_t* pszFichier, unsigned long long nOptions) {
  return HDernier(pszFichier, nullptr, nOptions);
}
bool CComposanteQuillbase::HDernier(const wchar_t* pszFichier) { return HDernier(pszFichier, nullptr, kSANS_OPTION_LECTURE); }
bool CComposanteQuillbase::HDernier() { return HDernier(nullptr, nullptr, kSANS_OPTION_LECTURE); }

// The same relation to HLitSuivant: equal arguments, another engine operation.
bool CComposanteQuillbase::HSuivant(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHSuivant(pszFichier, pszCle, nOptionsLecture(nOptions)); });
}
bool CComposanteQuillbase::HSuivant(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return HSuivant(pszFichier, pszCle, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HSuivant(const wchar_t* pszFichier, unsigned long long nOptions) {
  return HSuivant(pszFichier, nullptr, nOptions);
}
bool CComposanteQuillbase::HSuivant(const wchar_t* pszFichier) { return HSuivant(pszFichier, nullptr, kSANS_OPTION_LECTURE); }
bool CComposanteQuillbase::HSuivant() { return HSuivant(nullptr, nullptr, kSANS_OPTION_LECTURE); }

// Closes the browsing functions that move by one step; HAvance and HRecule below take a number of
// records as well.
bool CComposanteQuillbase::HPrecedent(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHPrecedent(pszFichier, pszCle, nOptionsLecture(nOptions)); });
}
bool CComposanteQuillbase::HPrecedent(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return HPrecedent(pszFichier, pszCle, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HPrecedent(const wchar_t* pszFichier, unsigned long long nOptions) {
  return HPrecedent(pszFichier, nullptr, nOptions);
}
bool CComposanteQuillbase::HPrecedent(const wchar_t* pszFichier) { return HPrecedent(pszFichier, nullptr, kSANS_OPTION_LECTURE); }
bool CComposanteQuillbase::HPrecedent() { return HPrecedent(nullptr, nullptr, kSANS_OPTION_LECTURE); }

// The count is signed and goes to the engine unchanged, zero and negative values included; nothing
// here turns a negative advance into a HRecule.
bool CComposanteQuillbase::HAvance(const wchar_t* pszFichier, const wchar_t* pszCle, long long llNombre,
                                  unsigned long long nOptions) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHAvance(pszFichier, pszCle, llNombre, nOptionsLecture(nOptions)); });
}
bool CComposanteQuillbase::HAvance(const wchar_t* pszFichier, const wchar_t* pszCle, long long llNombre) {
  return HAvance(pszFichier, pszCle, llNombre, kSANS_OPTION_LECTURE);
}
// The second argument separates this form from the one above: an integer there is the count and a
// string is the key. A call with a file, 5 and 0x80 becomes file, null, 5, 0x80.
bool CComposanteQuillbase::HAvance(const wchar_t* pszFichier, long long llNombre, unsigned long long nOptions) {
  return HAvance(pszFichier, nullptr, llNombre, nOptions);
}
// With two arguments an integer is the count, never the options. This differs from HLitSuivant,
// where an integer in the same place is the options.
bool CComposanteQuillbase::HAvance(const wchar_t* pszFichier, long long llNombre) {
  return HAvance(pszFichier, nullptr, llNombre, kSANS_OPTION_LECTURE);
}
// A key without a count moves by one record. An explicit nullptr in second place selects this
// form, as it can't convert to the integer count.
bool CComposanteQuillbase::HAvance(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return HAvance(pszFichier, pszCle, kUN_ENREGISTREMENT, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HAvance(const wchar_t* pszFichier) {
  return HAvance(pszFichier, nullptr, kUN_ENREGISTREMENT, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HAvance() { return HAvance(nullptr, nullptr, kUN_ENREGISTREMENT, kSANS_OPTION_LECTURE); }

// Takes the same arguments as HAvance but calls bHRecule; the count is passed as given and not
// negated.
bool CComposanteQuillbase::HRecule(const wchar_t* pszFichier, const wchar_t* pszCle, long long llNombre,
                                  unsigned long long nOptions) {
  return __bAppel(
      [&](IQBContextExtended& ctx) { return ctx.bHRecule(pszFichier, pszCle, llNombre, nOptionsLecture(nOptions)); });
}
bool CComposanteQuillbase::HRecule(const wchar_t* pszFichier, const wchar_t* pszCle, long long llNombre) {
  return HRecule(pszFichier, pszCle, llNombre, kSANS_OPTION_LECTURE);
}
// An integer in second place is again the count, and the third argument the options, with a null
// key.
bool CComposanteQuillbase::HRecule(const wchar_t* pszFichier, long long llNombre, unsigned long long nOptions) {
  return HRecule(pszFichier, nullptr, llNombre, nOptions);
}
bool CComposanteQuillbase::HRecule(const wchar_t* pszFichier, long long llNombre) {
  return HRecule(pszFichier, nullptr, llNombre, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HRecule(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return HRecule(pszFichier, pszCle, kUN_ENREGISTREMENT, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HRecule(const wchar_t* pszFichier) {
  return HRecule(pszFichier, nullptr, kUN_ENREGISTREMENT, kSANS_OPTION_LECTURE);
}
// Reaches the engine with a null file, a null key, one record and options 0x80.
bool CComposanteQuillbase::HRecule() { return HRecule(nullptr, nullptr, kUN_ENREGISTREMENT, kSANS_OPTION_LECTURE); }

// The eight functions from here to HLitPrecedentSansBloquer take no options: each lock choice is
// an engine operation of its own, not a flag. File and key are both required, though either may be
// passed as null and is handed on unchanged.
bool CComposanteQuillbase::HLitPremierBloque(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitPremierBloque(pszFichier, pszCle); });
}
bool CComposanteQuillbase::HLitPremierSansBloquer(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitPremierSansBloquer(pszFichier, pszCle); });
}
bool CComposanteQuillbase::HLitDernierBloque(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitDernierBloque(pszFichier, pszCle); });
}
bool CComposanteQuillbase::HLitDernierSansBloquer(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitDernierSansBloquer(pszFichier, pszCle); });
}
bool CComposanteQuillbase::HLitSuivantBloque(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitSuivantBloque(pszFichier, pszCle); });
}
// Differs from HLitSuivantBloque in the operation called and in nothing else, so the two must not
// be crossed when one is edited.
bool CComposanteQuillbase::HLitSuivantSansBloquer(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitSuivantSansBloquer(pszFichier, pszCle); });
}
bool CComposanteQuillbase::HLitPrecedentBloque(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitPrecedentBloque(pszFichier, pszCle); });
}
bool CComposanteQuillbase::HLitPrecedentSansBloquer(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitPrecedentSansBloquer(pszFichier, pszCle); });
}

// Reads by record number, with no key. The number is 64 bits wide and isn't checked here for sign
// or range.
bool CComposanteQuillbase::HLit(const wchar_t* pszFichier, long long llNumero, unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLit(pszFichier, llNumero, nOptionsLecture(nOptions)); });
}
bool CComposanteQuillbase::HLit(const wchar_t* pszFichier, long long llNumero) {
  return HLit(pszFichier, llNumero, kSANS_OPTION_LECTURE);
}
// Without a number the engine receives 0, so leaving the number out and passing 0 are the same
// call. HEtat uses the same default.
bool CComposanteQuillbase::HLit(const wchar_t* pszFichier) { return HLit(pszFichier, 0, kSANS_OPTION_LECTURE); }
bool CComposanteQuillbase::HLit() { return HLit(nullptr, 0, kSANS_OPTION_LECTURE); }
// As with the browsing functions, the lock variants have their own operations and no options; they
// also have no default for the number.
bool CComposanteQuillbase::HLitBloque(const wchar_t* pszFichier, long long llNumero) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitBloque(pszFichier, llNumero); });
}
bool CComposanteQuillbase::HLitSansBloquer(const wchar_t* pszFichier, long long llNumero) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitSansBloquer(pszFichier, llNumero); });
}

// ---- searches

template <typename F>
bool CComposanteQuillbase::__bRechercheComposite(const wchar_t* pszFichier, const wchar_t* pszCle,
                                                 const STTabAny& stValeurs, F&& fRecherche) {
  // The context is fetched here and not through __bAppel because two operations run on it:
  // building the key value, then the search. A null context answers false before either is tried.
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return false;
  CAny clCle;  // destroyed on every path
  // Folds the caller's nNb values into one key value for pszCle, so an array of three values
  // becomes a single CAny. If that fails the search is not run, since it would have no value to
  // look for.
  if (!pi->bHConstruitValCleEx(&clCle, pszFichier, pszCle, stValeurs.nNb, stValeurs.pclTab, 0)) {
    __CoordinateError();
    return false;
  }
  // The callback receives a pointer to the local key value, which is good for the length of this
  // call and must not be kept. Any false result, from whatever cause, goes through
  // __CoordinateError and comes back as false.
  if (fRecherche(*pi, &clCle)) return true;
  __CoordinateError();
  return false;
}

// Searches come in pairs: this form passes the caller's value straight to the engine, and the next
// one takes an array of values for a composite key. Both end in the same engine operation.
bool CComposanteQuillbase::HLitRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur,
                                  unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHLitRecherchePremier(pszFichier, pszCle, pclValeur, nOptionsLecture(nOptions));
  });
}
bool CComposanteQuillbase::HLitRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs,
                                  unsigned long long nOptions) {
  // The lambda must use pclCle, the built value, and not stValeurs, which has already served its
  // purpose. The options are narrowed inside it just as in the single-value form.
  return __bRechercheComposite(pszFichier, pszCle, stValeurs, [&](IQBContextExtended& ctx, const CAny* pclCle) {
    return ctx.bHLitRecherchePremier(pszFichier, pszCle, pclCle, nOptionsLecture(nOptions));
  });
}
bool CComposanteQuillbase::HLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur,
                                  unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHLitRechercheDernier(pszFichier, pszCle, pclValeur, nOptionsLecture(nOptions));
  });
}
// The array form is chosen by the type of the third argument, STTabAny against a CAny pointer, so
// a single value held in an array still goes through the key construction.
bool CComposanteQuillbase::HLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs,
                                  unsigned long long nOptions) {
  return __bRechercheComposite(pszFichier, pszCle, stValeurs, [&](IQBContextExtended& ctx, const CAny* pclCle) {
    return ctx.bHLitRechercheDernier(pszFichier, pszCle, pclCle, nOptionsLecture(nOptions));
  });
}
// Has the arguments of HLitRecherchePremier but calls bHRecherchePremier. The prefix must match in
// both forms of the pair, or the single-value and the array search would behave differently.
bool CComposanteQuillbase::HRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur,
                                  unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRecherchePremier(pszFichier, pszCle, pclValeur, nOptionsLecture(nOptions));
  });
}
bool CComposanteQuillbase::HRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs,
                                  unsigned long long nOptions) {
  return __bRechercheComposite(pszFichier, pszCle, stValeurs, [&](IQBContextExtended& ctx, const CAny* pclCle) {
    return ctx.bHRecherchePremier(pszFichier, pszCle, pclCle, nOptionsLecture(nOptions));
  });
}
// As in the other pairs, a change in how options are treated belongs in both this form and the
// array form after it.
bool CComposanteQuillbase::HRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur,
                                  unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRechercheDernier(pszFichier, pszCle, pclValeur, nOptionsLecture(nOptions));
  });
}
bool CComposanteQuillbase::HRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs,
                                  unsigned long long nOptions) {
  return __bRechercheComposite(pszFichier, pszCle, stValeurs, [&](IQBContextExtended& ctx, const CAny* pclCle) {
    return ctx.bHRechercheDernier(pszFichier, pszCle, pclCle, nOptionsLecture(nOptions));
  });
}
// With options the engine operation is bHLitRechercheEx; the form without options further down
// calls bHLitRecherche instead.
bool CComposanteQuillbase::HLitRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur,
                                  unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHLitRechercheEx(pszFichier, pszCle, pclValeur, nOptionsLecture(nOptions));
  });
}
bool CComposanteQuillbase::HLitRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs,
                                  unsigned long long nOptions) {
  return __bRechercheComposite(pszFichier, pszCle, stValeurs, [&](IQBContextExtended& ctx, const CAny* pclCle) {
    return ctx.bHLitRechercheEx(pszFichier, pszCle, pclCle, nOptionsLecture(nOptions));
  });
}
// With options this calls bHRechercheEx. Passing 0x80 here is not the same as calling the form
// without options, which uses the plain operation.
bool CComposanteQuillbase::HRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur,
                                  unsigned long long nOptions) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHRechercheEx(pszFichier, pszCle, pclValeur, nOptionsLecture(nOptions));
  });
}
bool CComposanteQuillbase::HRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs,
                                  unsigned long long nOptions) {
  return __bRechercheComposite(pszFichier, pszCle, stValeurs, [&](IQBContextExtended& ctx, const CAny* pclCle) {
    return ctx.bHRechercheEx(pszFichier, pszCle, pclCle, nOptionsLecture(nOptions));
  });
}
// These shorter forms of the first and last searches do delegate, with 0x80 as options.
// HLitRecherche and HRecherche below don't follow this pattern.
bool CComposanteQuillbase::HLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur) {
  return HLitRechercheDernier(pszFichier, pszCle, pclValeur, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HLitRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs) {
  return HLitRechercheDernier(pszFichier, pszCle, stValeurs, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur) {
  return HRecherchePremier(pszFichier, pszCle, pclValeur, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HRecherchePremier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs) {
  return HRecherchePremier(pszFichier, pszCle, stValeurs, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur) {
  return HRechercheDernier(pszFichier, pszCle, pclValeur, kSANS_OPTION_LECTURE);
}
bool CComposanteQuillbase::HRechercheDernier(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs) {
  return HRechercheDernier(pszFichier, pszCle, stValeurs, kSANS_OPTION_LECTURE);
}
// Without options: the plain operation (the engine searches with 0x1000).
bool CComposanteQuillbase::HLitRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitRecherche(pszFichier, pszCle, pclValeur); });
}
// The array form keeps to the plain operation too, so a single value and an array are searched in
// the same mode when no options are given.
bool CComposanteQuillbase::HLitRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs) {
  return __bRechercheComposite(pszFichier, pszCle, stValeurs, [&](IQBContextExtended& ctx, const CAny* pclCle) {
    return ctx.bHLitRecherche(pszFichier, pszCle, pclCle);
  });
}
// Without options: the plain operation (the engine searches with 0x1000).
bool CComposanteQuillbase::HRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHRecherche(pszFichier, pszCle, pclValeur); });
}
// Built like the array form of HLitRecherche, but on bHRecherche; the key is still constructed
// first, and a failure there answers false without a search.
bool CComposanteQuillbase::HRecherche(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs) {
  return __bRechercheComposite(pszFichier, pszCle, stValeurs, [&](IQBContextExtended& ctx, const CAny* pclCle) {
    return ctx.bHRecherche(pszFichier, pszCle, pclCle);
  });
}
// The three lock searches take a single value and no options. They have no array form here, so the
// CAny passed must already be the value to search for.
bool CComposanteQuillbase::HLitRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitRechercheBloque(pszFichier, pszCle, pclValeur); });
}
bool CComposanteQuillbase::HLitRechercheSansBloquer(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLitRechercheSansBloquer(pszFichier, pszCle, pclValeur); });
}
bool CComposanteQuillbase::HRechercheBloque(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclValeur) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHRechercheBloque(pszFichier, pszCle, pclValeur); });
}

// ---- positions

bool CComposanteQuillbase::HPositionne(const wchar_t* pszFichier, const wchar_t* pszCle, int nPosition, int nPrecision) {
  // Position and precision go to the engine as given. The position is meaningful only with its
  // precision, so a caller who reads one with HPositionCourante should set it with the same
  // precision.
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHPositionne(pszFichier, pszCle, nPosition, nPrecision); });
}
bool CComposanteQuillbase::HPositionne(const wchar_t* pszFichier, const wchar_t* pszCle, int nPosition) {
  return HPositionne(pszFichier, pszCle, nPosition, kPRECISION_MOYENNE);
}
// With three arguments, the type of the second one decides: a string is the key and the precision
// is defaulted, an integer is the position and the third argument is the precision.
bool CComposanteQuillbase::HPositionne(const wchar_t* pszFichier, int nPosition, int nPrecision) {
  return HPositionne(pszFichier, nullptr, nPosition, nPrecision);
}
bool CComposanteQuillbase::HPositionne(const wchar_t* pszFichier, int nPosition) {
  return HPositionne(pszFichier, nullptr, nPosition, kPRECISION_MOYENNE);
}
int CComposanteQuillbase::HPositionCourante(const wchar_t* pszFichier, const wchar_t* pszCle, int nPrecision) {
  // The engine writes the position through pn; -1 is the neutral result handed to __xSortie, so
  // callers have to tell it apart from a position.
  return __xSortie(-1, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHPositionCourante(pn, pszFichier, pszCle, nPrecision);
  });
}
int CComposanteQuillbase::HPositionCourante(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return HPositionCourante(pszFichier, pszCle, kPRECISION_MOYENNE);
}
// An integer in second place is the precision here, whereas in HPositionne the integer in that
// place is the position.
int CComposanteQuillbase::HPositionCourante(const wchar_t* pszFichier, int nPrecision) {
  return HPositionCourante(pszFichier, nullptr, nPrecision);
}
int CComposanteQuillbase::HPositionCourante(const wchar_t* pszFichier) {
  return HPositionCourante(pszFichier, nullptr, kPRECISION_MOYENNE);
}
int CComposanteQuillbase::HPositionCourante() { return HPositionCourante(nullptr, nullptr, kPRECISION_MOYENNE); }
int CComposanteQuillbase::HSauvePosition(const wchar_t* pszFichier, const wchar_t* pszCle, unsigned long long nOptions) {
  // The form with options calls bHSauvePositionEx. The number it answers is the int that
  // HRetourPosition and HLiberePosition take, with -1 as the neutral result.
  return __xSortie(-1, [&](IQBContextExtended& ctx, int* pn) {
    return ctx.bHSauvePositionEx(pn, pszFichier, pszCle, nOptionsLecture(nOptions));
  });
}
// An integer in second place is the options and the key is null; the result still comes from the
// operation that takes options.
int CComposanteQuillbase::HSauvePosition(const wchar_t* pszFichier, unsigned long long nOptions) {
  return HSauvePosition(pszFichier, nullptr, nOptions);
}
// Without options: the engine saves with none.
int CComposanteQuillbase::HSauvePosition(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __xSortie(-1, [&](IQBContextExtended& ctx, int* pn) { return ctx.bHSauvePosition(pn, pszFichier, pszCle); });
}
int CComposanteQuillbase::HSauvePosition(const wchar_t* pszFichier) {
  // The typed null names the key, which selects the two-string form and so bHSauvePosition, the
  // operation without options.
  return HSauvePosition(pszFichier, static_cast<const wchar_t*>(nullptr));
}
int CComposanteQuillbase::HSauvePosition() {
  return HSauvePosition(static_cast<const wchar_t*>(nullptr), static_cast<const wchar_t*>(nullptr));
}
bool CComposanteQuillbase::HRetourPosition(int nPosition, int nOptions) {
  // Position number and options are plain ints and are passed on as they are, without the
  // narrowing used for the reading options.
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHRetourPosition(nPosition, nOptions); });
}
// Uses options 4 when none are given, so calling with 0 as options is a different request from
// leaving them out.
bool CComposanteQuillbase::HRetourPosition(int nPosition) { return HRetourPosition(nPosition, kOPTIONS_RETOUR_POSITION); }
// A file or nothing: the old single saved position.
bool CComposanteQuillbase::HRetourPosition(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHRetourPosition_55(pszFichier); });
}
// The cast makes the argument a file name and not a number: a literal 0 would select the int form
// and restore position 0.
bool CComposanteQuillbase::HRetourPosition() { return HRetourPosition(static_cast<const wchar_t*>(nullptr)); }
bool CComposanteQuillbase::HLiberePosition(int nPosition) {
  // Acts on a saved position's number, unlike the file form of HRetourPosition, which has no
  // number to release.
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHLiberePosition(nPosition); });
}

// ---- state of the cursor, counts and record state

bool CComposanteQuillbase::HTrouve(const wchar_t* pszFichier) {
  // The engine writes the answer through pb, while the lambda's own result says whether the
  // operation succeeded. The neutral result false means that an unanswered question reads as not
  // found.
  return __xSortie(false, [&](IQBContextExtended& ctx, bool* pb) { return ctx.bHTrouve(pb, pszFichier); });
}
bool CComposanteQuillbase::HTrouve() { return HTrouve(nullptr); }
bool CComposanteQuillbase::HEnDehors(const wchar_t* pszFichier) {
  // The neutral result is true, the opposite of HTrouve. A loop that browses until HEnDehors
  // answers true therefore ends when that neutral result comes back; with false it would go on.
  return __xSortie(true, [&](IQBContextExtended& ctx, bool* pb) { return ctx.bHEnDehors(pb, pszFichier); });
}
bool CComposanteQuillbase::HEnDehors() { return HEnDehors(nullptr); }
long long CComposanteQuillbase::HNumEnr(const wchar_t* pszFichier) {
  // The LL suffix gives the neutral value the type of the lambda's long long output. The result
  // needs 64 bits because record numbers are that wide throughout these functions.
  return __xSortie(-1LL, [&](IQBContextExtended& ctx, long long* pll) { return ctx.bHNumEnr(pll, pszFichier); });
}
long long CComposanteQuillbase::HNumEnr() { return HNumEnr(nullptr); }
long long CComposanteQuillbase::HNbEnr(const wchar_t* pszFichier, unsigned long long nOptions) {
  // The options are narrowed to 32 bits but the count comes back in 64. The neutral -1 can't be
  // mistaken for a count, so callers should test for a negative result before using it.
  return __xSortie(-1LL, [&](IQBContextExtended& ctx, long long* pll) {
    return ctx.bHNbEnr(pll, pszFichier, nOptionsLecture(nOptions));
  });
}
// The default is mode 1 and not the 0x80 of the reading functions: HNbEnr() reaches the engine as
// a null file with mode 1.
long long CComposanteQuillbase::HNbEnr(const wchar_t* pszFichier) { return HNbEnr(pszFichier, kMODE_COMPTE); }
long long CComposanteQuillbase::HNbEnr() { return HNbEnr(nullptr, kMODE_COMPTE); }
long long CComposanteQuillbase::HNbEnr_55(const wchar_t* pszFichier) {
  // Calls an operation of its own that takes no mode, so it is not a shorthand for HNbEnr with
  // default options.
  return __xSortie(-1LL, [&](IQBContextExtended& ctx, long long* pll) { return ctx.bHNbEnr_55(pll, pszFichier); });
}
long long CComposanteQuillbase::HNbEnr_55() { return HNbEnr_55(nullptr); }
long long CComposanteQuillbase::HNbSup_55(const wchar_t* pszFichier) {
  // Same shape as HNbEnr_55, with the same neutral -1, but on bHNbSup_55.
  return __xSortie(-1LL, [&](IQBContextExtended& ctx, long long* pll) { return ctx.bHNbSup_55(pll, pszFichier); });
}
long long CComposanteQuillbase::HNbSup_55() { return HNbSup_55(nullptr); }
int CComposanteQuillbase::HEtat(const wchar_t* pszFichier, long long llNumero) {
  // The neutral state is 64 and not the -1 of the functions above, so a test for a negative result
  // doesn't detect it.
  return __xSortie(64, [&](IQBContextExtended& ctx, int* pn) { return ctx.bHEtat(pn, pszFichier, llNumero); });
}
// Passes record number 0 when none is given, as HLit does; a caller's explicit 0 is
// indistinguishable from it.
int CComposanteQuillbase::HEtat(const wchar_t* pszFichier) { return HEtat(pszFichier, 0); }
int CComposanteQuillbase::HEtat() { return HEtat(nullptr, 0); }

}  // namespace vj
