// Parameters of component calls read as text: a text built from a format
// whose numbered markers stand for the parameters, and the optional
// concatenation of the language's string operators.
//
// Format markers: "%" and, in the wide form, U+FF05 (full-width percent).
// A marker followed by digits k stands for parameter k (1 to the count;
// another number stands for nothing); a marker without digits is kept, and
// a doubled one gives one marker. A single parameter that is an array of
// one dimension (fixed or dynamic) or a list of values gives its elements
// as the parameters.
#include <cstdlib>
#include <cstring>
#include <new>
#include <cwchar>
#include <string>
#include <vector>

#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/StrBlock.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/types/CTypeCommun.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/types/CKLCommunArray.h"
#include "include/IInfoLocale.h"
#include "include/STOCAW.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

// Codes 16 and 19 are the wide and narrow strings held in blocks, whose header gives the length in
// bytes. Codes 110 and 18 ask for the same texts as plain pointers, measured up to the terminating
// zero; s_wTypeChaineNatif turns them into 16 and 19 before the conversion.
constexpr u16 kTYPE_PSTRW = 110;
constexpr u16 kTYPE_PSTRA = 18;
constexpr u16 kTYPE_DSTRW = 16;
constexpr u16 kTYPE_DSTRA = 19;
constexpr u16 kTYPE_TABANY = 83;
// Passed as nOptions to __pParametreGetAdresse when the machine is in ANSI mode, and from there to
// eConvStackLevel.
constexpr unsigned int kOPTION_ANSI = 64;
// A set of single characters ended by zero, not a sequence: any one of them opens a marker.
constexpr wchar_t kpszMARQUEURS_W[] = {L'%', L'\xFF05', 0};
constexpr char kpszMARQUEURS_A[] = "%";

// Counts characters, not bytes, and stops at the first zero. Texts that may hold zeros inside are
// measured by their block header instead.
template <typename T>
std::size_t nLongueur(const T* psz) {
  if constexpr (std::is_same_v<T, wchar_t>) {
    return std::wcslen(psz);
  } else {
    return std::strlen(psz);
  }
}

// The terminating zero of the set is not compared, so a character 0 in the format is ordinary
// text.
template <typename T>
bool bMarqueur(T c, const T* pszMarqueurs) {
  for (const T* p = pszMarqueurs; *p != 0; ++p)
    if (*p == c) return true;
  return false;
}

// A text of a parameter and its length in characters.
template <typename T>
struct STTexteParametre {
  // Borrowed, not copied: the slot or the prepared block that holds the characters must outlive
  // the call to Formate.
  const T* psz;
  // Taken from the block header for types 16 and 19, so characters 0 inside the text count and are
  // copied.
  int nLg;
};

// Appends the format with its markers replaced by the texts.
template <typename T>
void Formate(CXYString<T>& clResultat, const T* pszFormat, const T* pszMarqueurs,
             const std::vector<STTexteParametre<T>>& tab) {
  // A null or empty format adds nothing, whatever the parameters are.
  if (pszFormat == nullptr) return;
  const std::size_t nTaille = nLongueur(pszFormat);
  if (nTaille == 0) return;
  // Without markers the loop below does not run and the last line appends the whole format
  // unchanged.
  const bool bMarque = pszMarqueurs != nullptr && pszMarqueurs[0] != 0;
  // nDebut is the start of the literal text not yet appended, p the scan position. With "a%2b" and
  // the texts X and Y: "a" is appended at p = 1, the digits end at q = 3, k = 2 gives Y, then "b"
  // is the tail, so the result is "aYb".
  std::size_t nDebut = 0;
  std::size_t p = 0;
  while (bMarque && p < nTaille) {
    if (!bMarqueur(pszFormat[p], pszMarqueurs)) {
      ++p;
      continue;
    }
    // The literal text before the marker goes out first, to keep the order of the format.
    if (p > nDebut) clResultat.nConcat(pszFormat + nDebut, static_cast<int>(p - nDebut));
    std::size_t q = p + 1;
    while (q < nTaille && pszFormat[q] >= '0' && pszFormat[q] <= '9') ++q;
    // A marker without digits is written once, and a marker right after it is skipped. "%%1" gives
    // "%1": the scan resumes at index 2, so the "1" is plain text and no parameter is read.
    if (q == p + 1) {
      clResultat.nConcat(pszFormat + p, 1);
      nDebut = p + 1 < nTaille && bMarqueur(pszFormat[p + 1], pszMarqueurs) ? p + 2 : p + 1;
    } else {
      // Digits beyond any parameter number stand for nothing.
      unsigned long long k = 0;
      // The loop stops as soon as k exceeds the count, which keeps a long run of digits from
      // overflowing k. With 3 parameters "%12345" stops at k = 12; q is already past all the
      // digits, so none of them reaches the result. Leading zeros are harmless: "%01" is parameter
      // 1.
      for (std::size_t i = p + 1; i < q && k <= tab.size(); ++i) k = k * 10 + static_cast<unsigned>(pszFormat[i] - '0');
      // Numbers start at 1 and the vector at 0. "%0" and a number above the count fail this test
      // and add nothing.
      if (k >= 1 && k <= tab.size() && tab[k - 1].psz != nullptr) {
        clResultat.nConcat(tab[k - 1].psz, tab[k - 1].nLg);
      }
      nDebut = q;
    }
    // The scan goes on in the format, not in the text just inserted, so a "%" inside a parameter
    // is not taken for a marker.
    p = nDebut;
  }
  // The text after the last marker, or the whole format when it holds none.
  if (nDebut < nTaille) clResultat.nConcat(pszFormat + nDebut, static_cast<int>(nTaille - nDebut));
}

}  // namespace

// ---- Array elements as parameters ----------------------------------------------------------------
//
// A prepared parameter array: a block of shared strings of the form (a
// 32-bit count, then the strings, all empty at first) and a separately
// allocated array of pointers to them. Each pointer is the address of one
// string, read like a parameter's address (a pointer to the characters).

namespace {

// The count takes the first 4 bytes; the other 4 are padding. Changing this value moves the
// strings for pclChaines, pAlloueBloc and LibereBloc together.
constexpr std::size_t kENTETE_BLOC = 8;  // the count, padded to the strings' alignment

// T must be the character type the block was allocated with, since it decides which string class
// the memory is read and destroyed as.
template <typename T>
CXYString<T>* pclChaines(void* pBloc) {
  return reinterpret_cast<CXYString<T>*>(static_cast<unsigned char*>(pBloc) + kENTETE_BLOC);
}

// Room for one string is reserved even for a count of 0, so a null result means that memory was
// refused and not that the list was empty.
template <typename T>
void* pAlloueBloc(int nNb) {
  void* pBloc = std::malloc(kENTETE_BLOC + sizeof(CXYString<T>) * static_cast<std::size_t>(nNb > 0 ? nNb : 1));
  if (pBloc == nullptr) return nullptr;
  *static_cast<i32*>(pBloc) = nNb;
  // malloc gives raw memory, so the strings are constructed in place. Doing it for all of them
  // before any is filled lets LibereBloc destroy the full count even when the filling stops
  // halfway.
  for (int k = 0; k < nNb; ++k) new (&pclChaines<T>(pBloc)[k]) CXYString<T>();
  return pBloc;
}

// Undoes pAlloueBloc: the destructors run by hand because std::free knows nothing of them. Null is
// accepted.
template <typename T>
void LibereBloc(void* pBloc) {
  if (pBloc == nullptr) return;
  const i32 nNb = *static_cast<i32*>(pBloc);
  for (i32 k = 0; k < nNb; ++k) pclChaines<T>(pBloc)[k].~CXYString<T>();
  std::free(pBloc);
}

// One value of a temporary slot into string k of the block (converted with
// overflow checking to the string type, the locale's code page).
template <typename T>
bool bChaineDepuisNiveau(CSLevel& clNiveau, u16 wChaine, void* pBloc, int k, CVM* pclVM, CXError* pclErreur) {
  STOCAW stOptions;
  IInfoLocale* piLocale = CInformationDLL::ms_piInfoLocale;
  // Without a locale object the conversion uses code page 1252.
  stOptions.nCodePage = piLocale != nullptr ? static_cast<u32>(piLocale->vnGetCurrentCodePage()) : 1252u;
  CSLevel clTexte;
  void* p = nullptr;
  // The conversion writes the address of a new string into p. An answer of 100 or more is a
  // failure, and string k then stays empty.
  if (CVM::s_nConvertirDepassement(clNiveau.pbyGetValeur(), clNiveau.clGetType(), &p, CTypeCommun(wChaine), 1,
                                   &stOptions, pclVM, pclErreur) > 99) {
    return false;
  }
  // The new string is put in an owning temporary slot, so that the Purge below gives it up once
  // its characters are in the block.
  clTexte.SetTypeSimple(wChaine, true);
  clTexte.SetPointeur(p);
  // By the block's length: the element's characters 0 are kept.
  if (p != nullptr) {
    // nLength counts bytes and the call wants characters, hence the division: 6 bytes of 2-byte
    // characters are 3. A null p is an empty text, which string k already is from its
    // construction.
    pclChaines<T>(pBloc)[k].nAffecteConversion(static_cast<const T*>(p),
                                               static_cast<int>(strblock::Header(p)->nLength / sizeof(T)));
  }
  clTexte.Purge(pclVM);
  return true;
}

// On false the outputs may be allocated and partly filled; __bPrepareParametreTableau, which calls
// this, releases them.
template <typename T>
bool bPrepareDepuisAny(const STTabAny& stTab, u16 wChaine, void**& tabAdresse, void*& pBloc, int& nNb, CVM* pclVM,
                       CXError* pclErreur) {
  // A null list or a count below 1 is handled as an empty list.
  const int n = stTab.pclTab != nullptr && stTab.nNb > 0 ? stTab.nNb : 0;
  pBloc = pAlloueBloc<T>(n);
  // At least one entry is allocated, so an empty list still gives a non-null table.
  // __bParametreConcateneChaine relies on that to tell an expanded list of no elements from a
  // value that was not expanded.
  tabAdresse = static_cast<void**>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(void*)));
  nNb = n;
  if (pBloc == nullptr || tabAdresse == nullptr) return false;
  for (int k = 0; k < n; ++k) {
    CSLevel clTemporaire;
    // Each element passes through a temporary slot, because the conversion to text works from a
    // slot's value and type.
    const bool bCharge = clTemporaire.bConvertTypeANY(&stTab.pclTab[k], pclErreur);
    const bool b = bCharge && bChaineDepuisNiveau<T>(clTemporaire, wChaine, pBloc, k, pclVM, pclErreur);
    // Released before b is tested, so that a failed element does not keep its value.
    if (clTemporaire.bProprietaire()) clTemporaire.Purge(pclVM);
    if (!b) return false;
    // The table holds the address of the string object, which is later read as a pointer to the
    // characters: this needs CXYString to begin with its character pointer.
    tabAdresse[k] = &pclChaines<T>(pBloc)[k];
  }
  return true;
}

template <typename T>
bool bPrepareDepuisTableau(const CKLCommunArray* pclDescription, unsigned char* pbyElements, u16 wChaine,
                           void**& tabAdresse, void*& pBloc, int& nNb, CVM* pclVM, CXError* pclErreur) {
  // An array of several dimensions is not expanded: nothing prepared.
  if (pclDescription == nullptr || pclDescription->nGetNbDim() != 1) return true;
  // An array without storage counts as having no elements, whatever its declared dimension.
  const int n = pbyElements != nullptr && pclDescription->nGetDim(0) > 0 ? pclDescription->nGetDim(0) : 0;
  pBloc = pAlloueBloc<T>(n);
  tabAdresse = static_cast<void**>(std::calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(void*)));
  nNb = n;
  if (pBloc == nullptr || tabAdresse == nullptr) return false;
  // Null for a description that is not an array object. The loop then reads the elements straight
  // from the storage.
  auto* pclTableau = dynamic_cast<CObjetTableau*>(const_cast<CKLCommunArray*>(pclDescription));
  for (int k = 0; k < n; ++k) {
    CSLevel clElement;
    const CTypeCommun& clType = pclDescription->clGetTypeElement();
    // An array object stacks its own element k. Otherwise the element lies at k times the element
    // size: for size 4, element 3 starts at byte 12.
    bool b = pclTableau != nullptr
                 ? pclTableau->bEmpileElement_USC(pbyElements, k, &clElement, pclVM, pclErreur)
                 : clElement.bFill(pbyElements + static_cast<std::ptrdiff_t>(k) * pclDescription->nGetTailleElement(),
                                   clType.wGetType(), &clType, pclErreur);
    // The element is made a plain value before it is converted to text; 0 is the failure answer.
    // Chaining on b lets all failures reach the single Purge below.
    b = b && clElement.ePrepareValeur(0, pclVM, pclErreur) != 0;
    b = b && bChaineDepuisNiveau<T>(clElement, wChaine, pBloc, k, pclVM, pclErreur);
    if (clElement.bProprietaire()) clElement.Purge(pclVM);
    if (!b) return false;
    tabAdresse[k] = &pclChaines<T>(pBloc)[k];
  }
  return true;
}

}  // namespace

// Code 19 selects narrow strings, any other code wide ones. After a success the caller must call
// __LibereParametreTableau with the same wChaine; after a failure everything is already released.
bool CVM::__bPrepareParametreTableau(const STTabAny& stTab, u16 wChaine, void**& tabAdresse, void*& pBloc, int& nNb,
                                     CXError* pclErreur) {
  // Cleared first, so that the release after an early failure finds either null or a real
  // allocation.
  tabAdresse = nullptr;
  pBloc = nullptr;
  nNb = 0;
  const bool b = wChaine == kTYPE_DSTRA
                     ? bPrepareDepuisAny<char>(stTab, wChaine, tabAdresse, pBloc, nNb, this, pclErreur)
                     : bPrepareDepuisAny<wchar_t>(stTab, wChaine, tabAdresse, pBloc, nNb, this, pclErreur);
  if (!b) __LibereParametreTableau(wChaine, tabAdresse, pBloc);
  return b;
}

// An array of several dimensions answers true with null outputs and a count of 0: the caller must
// look at tabAdresse, not just at the answer.
bool CVM::__bPrepareParametreTableau_USC(const CKLCommunArray* pclTableau, unsigned char* pbyElements, u16 wChaine,
                                         void**& tabAdresse, void*& pBloc, int& nNb, CXError* pclErreur) {
  tabAdresse = nullptr;
  pBloc = nullptr;
  nNb = 0;
  const bool b =
      wChaine == kTYPE_DSTRA
          ? bPrepareDepuisTableau<char>(pclTableau, pbyElements, wChaine, tabAdresse, pBloc, nNb, this, pclErreur)
          : bPrepareDepuisTableau<wchar_t>(pclTableau, pbyElements, wChaine, tabAdresse, pBloc, nNb, this, pclErreur);
  if (!b) __LibereParametreTableau(wChaine, tabAdresse, pBloc);
  return b;
}

// wChaine must be the code given when the array was prepared, since it picks the string class to
// destroy. Null pointers are accepted, and both are null on return, so a second call does nothing.
void CVM::__LibereParametreTableau(u16 wChaine, void**& tabAdresse, void*& pBloc) {
  if (wChaine == kTYPE_DSTRA) {
    LibereBloc<char>(pBloc);
  } else {
    LibereBloc<wchar_t>(pBloc);
  }
  // The table holds addresses inside the block and owns none of the strings, so freeing the table
  // itself is enough.
  std::free(tabAdresse);
  tabAdresse = nullptr;
  pBloc = nullptr;
}

// ---- Concatenation of parameters ------------------------------------------------------------------

template <typename T>
bool CVM::__bParametreConcateneChaine(int i, int n, CXYString<T>& clResultat, const T* pszSeparateur, u16 wType,
                                      CXError* pclErreur) {
  // The separator goes before each parameter, the first included. With "," and the parameters a
  // and b, a result that holds "x" becomes "x,a,b".
  const bool bSeparateur = pszSeparateur != nullptr && pszSeparateur[0] != 0;
  for (int j = i; j <= n; ++j) {
    void* p = __pParametreGetAdresse(j, n, wType, __bModeAnsi() ? kOPTION_ANSI : 0, pclErreur);
    // The texts of the earlier parameters stay in clResultat when a later one fails.
    if (p == nullptr) return false;
    // p is the address of a pointer to the characters, not the characters themselves.
    const T* psz = *static_cast<const T* const*>(p);
    if (psz == nullptr) return false;
    if (bSeparateur) clResultat.nConcat(pszSeparateur, static_cast<int>(nLongueur(pszSeparateur)));
    // An empty parameter adds no text, but its separator has already been written.
    if (psz[0] != 0) clResultat.nConcat(psz, static_cast<int>(nLongueur(psz)));
  }
  return true;
}

// Code 110 asks for plain pointers, so each text ends at its first character 0, unlike in
// vbParametreConstruitChaineW.
bool CVM::vbParametreConcateneChaineW(int i, int n, CXYString<wchar_t>& clResultat, const wchar_t* pszSeparateur,
                                      CXError* pclErreur) {
  return __bParametreConcateneChaine<wchar_t>(i, n, clResultat, pszSeparateur, kTYPE_PSTRW, pclErreur);
}

bool CVM::vbParametreConcateneChaineA(int i, int n, CXYString<char>& clResultat, const char* pszSeparateur,
                                      CXError* pclErreur) {
  return __bParametreConcateneChaine<char>(i, n, clResultat, pszSeparateur, kTYPE_PSTRA, pclErreur);
}

template <typename T>
bool CVM::__bParametreConcateneChaine(int i, int n, CXYString<T>& clResultat, const T* pszFormat,
                                      const T* pszMarqueurs, u16 wType, CXError* pclErreur) {
  constexpr bool bLarge = std::is_same_v<T, wchar_t>;
  // Both branches are compiled for each T, hence the casts; the branch that matches T is the one
  // used.
  const T* const pszVide = bLarge ? reinterpret_cast<const T*>(L"") : reinterpret_cast<const T*>("");
  // This becomes the element count when a single array parameter is expanded. With i = n + 1 it is
  // 0 and the format is built without any parameter.
  int nNb = n - i + 1;
  // The texts by their blocks' lengths: a dynamic string (the types these
  // forms ask for) may hold characters 0.
  std::vector<STTexteParametre<T>> tab;
  // Adds a view of a text, without copying it. A null pointer becomes an empty text, so its marker
  // vanishes from the result.
  auto Ajoute = [&](const T* psz) {
    if (psz == nullptr) {
      tab.push_back({pszVide, 0});
    } else if (wType == kTYPE_DSTRW || wType == kTYPE_DSTRA) {
      tab.push_back({psz, static_cast<int>(strblock::Header(psz)->nLength / sizeof(T))});
    } else {
      tab.push_back({psz, static_cast<int>(nLongueur(psz))});
    }
  };
  void** tabAdresse = nullptr;
  void* pBloc = nullptr;
  // 2. A single parameter is made a plain value; when it is an array, its
  // elements are the parameters.
  if (nNb == 1) {
    CSLevel* pclUnique = __pclParametre(i, n);
    if (pclUnique == nullptr || pclUnique->ePrepareValeur(0, this, pclErreur) == 0) return false;
    // Read after ePrepareValeur, which can change what the slot holds.
    const u16 w = pclUnique->wGetTypeMasque();
    bool b = true;
    if (w == CTypeCommun::kTYPE_TABLEAU_DYN) {
      auto* pclTableau = static_cast<CObjetTableau*>(pclUnique->pGetPointeur());
      // Stays in scope until the end of this branch, when the elements have already been copied
      // into the block.
      XISectionCritiqueRelease clSection;
      // The storage is read only if the access check answers 0; the && must keep that order.
      b = CObjetTableau::s_eValideAcces(pclTableau, CObjetTableau::kDEMANDE_ERREUR, clSection, this, pclErreur) == 0 &&
          __bPrepareParametreTableau_USC(pclTableau, pclTableau->pbyGetStockage(), wType, tabAdresse, pBloc, nNb,
                                         pclErreur);
    } else if (w == kTYPE_TABANY) {
      // Built over the elements the slot points to; they are converted to strings during the call
      // just below.
      const STTabAny stTab{static_cast<CAny*>(pclUnique->pGetPointeur()), pclUnique->nGetCompte()};
      b = __bPrepareParametreTableau(stTab, wType, tabAdresse, pBloc, nNb, pclErreur);
    } else if ((w & 0xFF) == 34) {
      // For a fixed array the slot's type carries the description and the slot's pointer leads to
      // the elements.
      b = __bPrepareParametreTableau_USC(static_cast<const CKLCommunArray*>(pclUnique->clGetType().pGetExtra()),
                                         static_cast<unsigned char*>(pclUnique->pGetPointeur()), wType, tabAdresse,
                                         pBloc, nNb, pclErreur);
    }
    // The preparation has released its own memory when it fails, so there is nothing to free here.
    if (!b) return false;
    // A preparation that expands nothing leaves the count at 0. An array of two dimensions comes
    // here with nNb = 0, goes back to 1 and is then read as an ordinary parameter.
    if (tabAdresse == nullptr) nNb = 1;
  }
  // 3. Otherwise each parameter's address, a string of the type.
  if (tabAdresse != nullptr) {
    for (int k = 0; k < nNb; ++k) Ajoute(*static_cast<const T* const*>(tabAdresse[k]));
  } else {
    for (int k = 0; k < nNb; ++k) {
      void* p = pParametreGetAdresse(i + k, n, wType, pclErreur);
      // tabAdresse is null in this branch, so this return has no prepared array to release.
      if (p == nullptr) return false;
      Ajoute(*static_cast<const T* const*>(p));
    }
  }
  // 4, 5.
  Formate(clResultat, pszFormat, pszMarqueurs, tab);
  // 6.
  if (tabAdresse != nullptr || pBloc != nullptr) __LibereParametreTableau(wType, tabAdresse, pBloc);
  return true;
}

// Asks for type 16, whose block header gives the true length. This is also the type the array
// elements are converted to.
bool CVM::vbParametreConstruitChaineW(int i, int n, CXYString<wchar_t>& clResultat, const wchar_t* pszFormat,
                                      CXError* pclErreur) {
  return __bParametreConcateneChaine<wchar_t>(i, n, clResultat, pszFormat, kpszMARQUEURS_W, kTYPE_DSTRW, pclErreur);
}

bool CVM::vbParametreConstruitChaineA(int i, int n, CXYString<char>& clResultat, const char* pszFormat,
                                      CXError* pclErreur) {
  return __bParametreConcateneChaine<char>(i, n, clResultat, pszFormat, kpszMARQUEURS_A, kTYPE_DSTRA, pclErreur);
}

namespace {
// The text of a string slot, by its block's length (characters 0 kept).
template <typename T>
CXYString<T> clTexteDe(const CSLevel* pcl) {
  // A null pointer in a string slot is the empty string and has no header to read.
  const auto* psz = static_cast<const T*>(pcl->pGetPointeur());
  return psz != nullptr ? CXYString<T>(psz, static_cast<int>(strblock::Header(psz)->nLength / sizeof(T)))
                        : CXYString<T>();
}
}  // namespace

template <typename T>
bool CVM::__bConcatenationOptionnelle(CXYString<T>& clResultat, CSLevel* pclSeparateur, CSLevel* pclValeur,
                                      bool bSansSeparateurSiVide) {
  // The slot type that matches T: 16 for wide text, 19 for narrow.
  constexpr u16 wType = std::is_same_v<T, wchar_t> ? 16 : 19;
  // Both operands are converted in their own slots before clResultat is touched, so a failure
  // leaves the result as it was. The errors go to m_clErreur, as there is no error parameter.
  if (!pclSeparateur->bConvertit(wType, this, &m_clErreur)) return false;
  if (pclValeur != nullptr && !pclValeur->bConvertit(wType, this, &m_clErreur)) return false;
  const CXYString<T> clSeparateur = clTexteDe<T>(pclSeparateur);
  // A null value is passed on as such and not as an empty string, so nConcatSeparateur can tell
  // the two apart.
  if (pclValeur == nullptr) {
    clResultat.nConcatSeparateur(&clSeparateur, nullptr, bSansSeparateurSiVide ? 1 : 0);
    return true;
  }
  const CXYString<T> clValeur = clTexteDe<T>(pclValeur);
  clResultat.nConcatSeparateur(&clSeparateur, &clValeur, bSansSeparateurSiVide ? 1 : 0);
  return true;
}

namespace {
// The length is in bytes and needs no division. A null pointer gives an empty binary.
CKLBIN clBinaireDe(const CSLevel* pcl) {
  const auto* p = static_cast<const unsigned char*>(pcl->pGetPointeur());
  return CKLBIN(p, p != nullptr ? static_cast<int>(strblock::Header(p)->nLength) : 0);
}
}  // namespace

// Same steps as the text form, with both operands converted to type 28.
bool CVM::__bConcatenationOptionnelle(CKLBIN& clResultat, CSLevel* pclSeparateur, CSLevel* pclValeur,
                                      bool bSansSeparateurSiVide) {
  constexpr u16 kBIN = 28;
  if (!pclSeparateur->bConvertit(kBIN, this, &m_clErreur)) return false;
  if (pclValeur != nullptr && !pclValeur->bConvertit(kBIN, this, &m_clErreur)) return false;
  const CKLBIN clSeparateur = clBinaireDe(pclSeparateur);
  if (pclValeur == nullptr) {
    clResultat.nConcatSeparateur(&clSeparateur, nullptr, bSansSeparateurSiVide ? 1 : 0);
    return true;
  }
  const CKLBIN clValeur = clBinaireDe(pclValeur);
  clResultat.nConcatSeparateur(&clSeparateur, &clValeur, bSansSeparateurSiVide ? 1 : 0);
  return true;
}

// The template's body is in this .cpp, so the two forms are instantiated here for callers compiled
// elsewhere.
template bool CVM::__bConcatenationOptionnelle<wchar_t>(CXYString<wchar_t>&, CSLevel*, CSLevel*, bool);
template bool CVM::__bConcatenationOptionnelle<char>(CXYString<char>&, CSLevel*, CSLevel*, bool);

}  // namespace vj
