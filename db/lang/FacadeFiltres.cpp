/*
 * Turns each filter call of the language into one operation on the engine context and answers the
 * text that operation writes through its output pointer. Bounds given as single values go to the
 * engine as they are, while bounds given as arrays are first built into one key value each. The
 * three functions on the shared builder read their values from the current call frame, not from
 * their C++ parameter. Paths that work before the final engine call fetch the context themselves
 * and answer an empty text when it is null. The switching functions at the end answer a bool
 * through __bAppel and carry no text.
 */
#include <cstddef>
#include <memory>
#include <string>

#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FacadeTexte.h"
#include "util/platform/Escapes.h"
#include "util/strings/CXYStringConversion.h"

// The filter functions of the language. Each overload calls one engine
// context operation; the text the filters answer is the one the engine
// makes when it sets the filter (the item to browse the filtered file on).
// HFiltreIdentique, HFiltreComprisEntre and HFiltreCommencePar share one
// builder over the call's trailing values; HFiltreContient builds its
// condition here, the value escaped so that it is matched as written.

namespace vj {

namespace {
// Kinds of the shared builder.
constexpr int kFILTRE_COMMENCE_PAR = 0;
// The three kinds reach bHFiltreEx unchanged, so their values belong to the agreement with the
// engine and can't be renumbered here alone.
constexpr int kFILTRE_COMPRIS_ENTRE = 1;
constexpr int kFILTRE_IDENTIQUE = 2;
// Parameters before the builder's values: the file and the key.
constexpr int kFILTRE_ARGUMENTS_FIXES = 2;
// The condition of HFiltreContient: the flag of a value given as wide text.
constexpr unsigned int kFILTRE_CONDITION_LARGE = 0x40;
// The 8-bit string kind of a dynamic value, read in the locale's code page.
constexpr int kFILTRE_TYPE_ANSI = 19;
constexpr int kFILTRE_CODE_PAGE_COURANT = -1;
// Escaped values that fit this many bytes are escaped on the stack.
constexpr std::size_t kFILTRE_PILE_OCTETS = 2048;
// The stack limit counted in characters: 1024 when wchar_t has two bytes, 512 when it has four.
// HFiltreContient compares in bytes but declares its array in characters, so both figures must
// come from the one constant.
constexpr std::size_t kFILTRE_PILE = kFILTRE_PILE_OCTETS / sizeof(wchar_t);
}  // namespace

// Copies the values that follow the first nFixes parameters of the current call into a new array.
// With no such value it answers true, a count of 0 and leaves *ptabValeurs untouched. When a read
// fails it answers false, the count stays 0 and the partly filled array is freed, so the caller
// never receives half a list.
bool CComposanteQuillbase::__bValeursAppel(int nFixes, std::unique_ptr<CAny[]>* ptabValeurs, unsigned int* pnNombre) {
  *pnNombre = 0;
  const STKLAppel* pstAppel = pstGetAppelCourant();
  const int nMot = pstAppel->nNbParametre;
  // The low 16 bits hold the parameter count: a word of 0x10005 with two fixed parameters gives 5
  // - 2 = 3 values. The whole word, upper bits included, is still needed by bParametreGetAny
  // below.
  const int nValeurs = (nMot & 0xFFFF) - nFixes;
  if (nValeurs <= 0) return true;
  auto tab = std::make_unique<CAny[]>(static_cast<std::size_t>(nValeurs));
  // Parameters are numbered from 1, so with two fixed ones the first value (k = 0) is parameter 3.
  for (int k = 0; k < nValeurs; ++k)
    if (!pstAppel->piVM->bParametreGetAny(nFixes + k + 1, nMot, &tab[k], pclGetError())) return false;
  *ptabValeurs = std::move(tab);
  *pnNombre = static_cast<unsigned int>(nValeurs);
  return true;
}

// ---- filters on a key or a condition

CXYString<wchar_t> CComposanteQuillbase::HFiltre(const wchar_t* pszFichier, const wchar_t* pszCle,
                                                 const CAny* pclValeur) {
  // A single value takes the place of the lower bound, with typed nulls for the upper bound and
  // the condition. The lambda captures by reference, here and in the other functions, so it must
  // have run before the function returns.
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHFiltre(ppsz, pszFichier, pszCle, pclValeur, static_cast<const CAny*>(nullptr),
                        static_cast<const wchar_t*>(nullptr));
  });
}
CXYString<wchar_t> CComposanteQuillbase::HFiltre(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclMin,
                                                 const CAny* pclMax) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHFiltre(ppsz, pszFichier, pszCle, pclMin, pclMax, static_cast<const wchar_t*>(nullptr));
  });
}
CXYString<wchar_t> CComposanteQuillbase::HFiltre(const wchar_t* pszFichier, const wchar_t* pszCle, const CAny* pclMin,
                                                 const CAny* pclMax, STManipAUB stCondition) {
  // A condition given as STManipAUB goes through bHFiltreAU, a separate operation, whereas the
  // forms above pass a null text condition to bHFiltre.
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHFiltreAU(ppsz, pszFichier, pszCle, pclMin, pclMax, stCondition);
  });
}
CXYString<wchar_t> CComposanteQuillbase::HFiltre(const wchar_t* pszFichier, STManipAUB stCondition) {
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHFiltreConditionAU(ppsz, pszFichier, stCondition);
  });
}

// ---- filters on composite bounds: each array becomes one key value

CXYString<wchar_t> CComposanteQuillbase::__kldstrHFiltreComposite(const wchar_t* pszFichier, const wchar_t* pszCle,
                                                                  const STTabAny* pstMin, const STTabAny* pstMax,
                                                                  const STManipAUB* pstCondition) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return CXYString<wchar_t>();
  CAny clMin;
  CAny clMax;
  // The upper value is built only when an upper array was given, and only after the lower one
  // succeeded. Both steps run outside __sTexteMoteur, so their failure is handled here, with
  // __CoordinateError and an empty text.
  if (!pi->bHConstruitValCleEx(&clMin, pszFichier, pszCle, pstMin->nNb, pstMin->pclTab, 0) ||
      (pstMax != nullptr &&
       !pi->bHConstruitValCleEx(&clMax, pszFichier, pszCle, pstMax->nNb, pstMax->pclTab, 0))) {
    __CoordinateError();
    return CXYString<wchar_t>();
  }
  // A null pointer tells the engine that there is no upper bound; passing the address of the
  // unfilled clMax would hand it a value instead.
  const CAny* pclMax = pstMax != nullptr ? &clMax : nullptr;
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    if (pstCondition != nullptr) return ctx.bHFiltreAU(ppsz, pszFichier, pszCle, &clMin, pclMax, *pstCondition);
    return ctx.bHFiltre(ppsz, pszFichier, pszCle, &clMin, pclMax, static_cast<const wchar_t*>(nullptr));
  });
}

// An array of two values, for example, becomes one composite key value used as the lower bound,
// with neither upper bound nor condition. The array structure is a by-value parameter, so its
// address holds for the whole call.
CXYString<wchar_t> CComposanteQuillbase::HFiltre(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stValeurs) {
  return __kldstrHFiltreComposite(pszFichier, pszCle, &stValeurs, nullptr, nullptr);
}
CXYString<wchar_t> CComposanteQuillbase::HFiltre(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stMin,
                                                 STTabAny stMax) {
  return __kldstrHFiltreComposite(pszFichier, pszCle, &stMin, &stMax, nullptr);
}
CXYString<wchar_t> CComposanteQuillbase::HFiltre(const wchar_t* pszFichier, const wchar_t* pszCle, STTabAny stMin,
                                                 STTabAny stMax, STManipAUB stCondition) {
  return __kldstrHFiltreComposite(pszFichier, pszCle, &stMin, &stMax, &stCondition);
}

// ---- the shared builder

CXYString<wchar_t> CComposanteQuillbase::__kldstrHFiltreXXX(const wchar_t* pszFichier, const wchar_t* pszCle,
                                                            int nGenre) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return CXYString<wchar_t>();
  // A file and a key alone filter nothing.
  if ((pstGetAppelCourant()->nNbParametre & 0xFFFF) <= kFILTRE_ARGUMENTS_FIXES) return CXYString<wchar_t>();
  // At least one value remains from here on: a call with 4 parameters yields two values,
  // parameters 3 and 4. The array stays owned by this function while the engine reads it through
  // the raw pointer.
  std::unique_ptr<CAny[]> tabValeurs;
  unsigned int nValeurs = 0;
  if (!__bValeursAppel(kFILTRE_ARGUMENTS_FIXES, &tabValeurs, &nValeurs)) return CXYString<wchar_t>();
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHFiltreEx(ppsz, pszFichier, pszCle, nGenre, nValeurs, tabValeurs.get());
  });
}

// The value parameter is unnamed because the builder rereads it from the call frame as parameter
// 3, together with those after it. What counts is therefore the frame of the current language
// call, not the C++ argument.
CXYString<wchar_t> CComposanteQuillbase::HFiltreCommencePar(const wchar_t* pszFichier, const wchar_t* pszCle,
                                                            const CAny*) {
  return __kldstrHFiltreXXX(pszFichier, pszCle, kFILTRE_COMMENCE_PAR);
}
CXYString<wchar_t> CComposanteQuillbase::HFiltreComprisEntre(const wchar_t* pszFichier, const wchar_t* pszCle,
                                                             const CAny*) {
  return __kldstrHFiltreXXX(pszFichier, pszCle, kFILTRE_COMPRIS_ENTRE);
}
CXYString<wchar_t> CComposanteQuillbase::HFiltreIdentique(const wchar_t* pszFichier, const wchar_t* pszCle,
                                                          const CAny*) {
  return __kldstrHFiltreXXX(pszFichier, pszCle, kFILTRE_IDENTIQUE);
}

// ---- HFiltreContient

CXYString<wchar_t> CComposanteQuillbase::HFiltreContient(const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                                         const CAny* pclValeur) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return CXYString<wchar_t>();
  // 1. The value as wide text.
  std::wstring sValeur;
  // The flag tells the engine the origin of the value, not the type of the condition text, which
  // is wide in both cases. A null value keeps the flag and leaves sValeur empty.
  unsigned int nDrapeau = kFILTRE_CONDITION_LARGE;
  if (pclValeur != nullptr && pclValeur->nGetTypeCode() == kFILTRE_TYPE_ANSI) {
    nDrapeau = 0;
    CXYString<char> sA;
    // Results of 100 and above are treated as a failed conversion, and no filter is set.
    if (pclValeur->__nFillString(&sA, nullptr) >= 100) return CXYString<wchar_t>();
    if (sA.pszGet() != nullptr && *sA.pszGet() != 0) {
      const CXYString<wchar_t> s = PCASTR_To_CWString(sA.pszGet(), kFILTRE_CODE_PAGE_COURANT);
      sValeur.assign(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
    }
  } else if (pclValeur != nullptr) {
    CXYString<wchar_t> s;
    if (pclValeur->__nFillString(&s, nullptr) >= 100) return CXYString<wchar_t>();
    if (s.pszGet() != nullptr) sValeur.assign(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
  }
  // 2. Escaped with every option, the backslash quoting and escaping: the
  // escaped text is at most twice as long.
  const std::size_t nOctets = 2 * sValeur.size() * sizeof(wchar_t) + 8;
  wchar_t aszPile[kFILTRE_PILE];
  std::unique_ptr<wchar_t[]> pszTas;
  wchar_t* pszEchappe = aszPile;
  if (nOctets > kFILTRE_PILE_OCTETS) {
    pszTas = std::make_unique<wchar_t[]>(2 * sValeur.size() + 2);
    pszEchappe = pszTas.get();
  }
  Escape(sValeur.c_str(), pszEchappe, 1, 1, 1, 1, 1, 1, 1, 1, L'\\', L'\\');
  // 3. The condition.
  std::wstring sCondition = pszRubrique != nullptr ? pszRubrique : L"";
  // The % signs and quotes are added after the escaping, so they keep their meaning in the
  // condition while those inside the value are matched as written. Item "Nom" and value "abc"
  // give: Nom like '%abc%'.
  sCondition += L" like '%";
  sCondition += pszEchappe;
  sCondition += L"%'";
  // 4.
  return __sTexteMoteur([&](IQBContextExtended& ctx, wchar_t** ppsz) {
    return ctx.bHFiltreConditionEx(ppsz, pszFichier, sCondition.c_str(), nDrapeau);
  });
}

// ---- switching filters and searches

bool CComposanteQuillbase::HActiveFiltre(const wchar_t* pszFichier) {
  // The engine operation takes a second argument that the language functions don't offer; it is
  // always null here, as in HDesactiveFiltre.
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHActiveFiltre(pszFichier, nullptr); });
}
bool CComposanteQuillbase::HActiveFiltre() { return HActiveFiltre(nullptr); }
bool CComposanteQuillbase::HDesactiveFiltre(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDesactiveFiltre(pszFichier, nullptr); });
}
bool CComposanteQuillbase::HDesactiveFiltre() { return HDesactiveFiltre(nullptr); }

bool CComposanteQuillbase::HActiveFiltreAuto(const wchar_t* pszNom, const wchar_t* pszNom2) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHActiveFiltreAuto(pszNom, pszNom2); });
}
// With one name, the second goes to the engine as null, the same as a caller passing null to the
// two-name form.
bool CComposanteQuillbase::HActiveFiltreAuto(const wchar_t* pszNom) { return HActiveFiltreAuto(pszNom, nullptr); }
bool CComposanteQuillbase::HDesactiveFiltreAuto(const wchar_t* pszNom, const wchar_t* pszNom2) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHDesactiveFiltreAuto(pszNom, pszNom2); });
}
bool CComposanteQuillbase::HDesactiveFiltreAuto(const wchar_t* pszNom) {
  return HDesactiveFiltreAuto(pszNom, nullptr);
}

bool CComposanteQuillbase::HAnnuleRecherche(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHAnnuleRecherche(pszFichier, pszCle); });
}
// The shorter forms pass null for the key, and null for the file too when none is given; the
// engine decides what those nulls cover.
bool CComposanteQuillbase::HAnnuleRecherche(const wchar_t* pszFichier) { return HAnnuleRecherche(pszFichier, nullptr); }
bool CComposanteQuillbase::HAnnuleRecherche() { return HAnnuleRecherche(nullptr, nullptr); }

}  // namespace vj
