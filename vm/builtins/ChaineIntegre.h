// What the string built-ins share beyond CComposanteVM's primitives: a
// text as a worker reads it (characters and length), the character type of
// a kind, the empty results and the end-of-text marker of each kind, the
// execution mode bit that silences bad positions and lengths, and a private
// copy of a list of views that harmonisation may convert in place.
//
// Kinds: 16 Unicode (32-bit characters), 19 ANSI (bytes), 28 buffer
// (bytes). Values are the characters of a shared block (StrBlock.h); the
// length comes from the block's byte count. A null value is the empty text.
#pragma once

#include <new>
#include <utility>
#include <vector>

#include "include/STManipAUB.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CHarmoniseAUB.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/components/StubsComposanteVM.h"

namespace vj::chaine {

inline constexpr u16 kUNICODE = STManipAUB::kUnicode;
inline constexpr u16 kANSI = STManipAUB::kAnsi;
inline constexpr u16 kBINAIRE = STManipAUB::kBinaire;
// Result codes of the end-of-text marker: a zero-terminated wide / 8-bit text.
inline constexpr u32 kRETOUR_TEXTE_W = 110;
inline constexpr u32 kRETOUR_TEXTE_A = 18;
// The end-of-text marker: the one-character text of code 4.
inline constexpr wchar_t kEOT_W[] = {4, 0};
inline constexpr char kEOT_A[] = {4, 0};

template <typename T>
struct STTexte {
  const T* p = nullptr;  // never null once made by stTexte
  int n = 0;
};

// The characters at pValeur (a shared block's, or null) as a text of T.
template <typename T>
STTexte<T> stTexte(const void* pValeur) {
  static constexpr T kVide[1] = {0};
  if (pValeur == nullptr) return {kVide, 0};
  const u32 nOctets = strblock::Header(pValeur)->nLength;
  return {static_cast<const T*>(pValeur), static_cast<int>(nOctets / sizeof(T))};
}

inline bool bTexte(u16 nType) { return nType == kUNICODE || nType == kANSI || nType == kBINAIRE; }
inline u16 nTypeVue(const STManipAUB* pst) { return pst != nullptr ? pst->nType : 0; }
inline const void* pValeurVue(const STManipAUB* pst) { return pst != nullptr ? pst->pValeur : nullptr; }
// The extra word that the machine put in the view (0 unless set).
inline u32 nExtraVue(const STManipAUB* pst) { return pst != nullptr ? static_cast<u32>(pst->qwReserve) : 0; }

// Whether bit 0x1 of the main machine's execution mode word is set.
bool bModeTolerant();

// A new text of the kind (16, 19 or 28) from n units; the empty text of the
// kind when n is 0.
void SetTexte(CResultatStub& cl, u16 nType, const void* p, int n);
// The empty text of the kind: a null value with its code (16 for a kind
// that is not text).
void SetVide(CResultatStub& cl, u16 nType);
// The end-of-text marker for a text of kind nType: wide (110) for 16 and
// 110, 8-bit (18) for 18 and 19, nothing for the others.
void SetMarqueurFin(CResultatStub& cl, u16 nType);

// The entries of a list up to and with its end view, copied so that
// harmonising them leaves the caller's list as it was. An absent list is
// an empty one.
std::vector<STManipAUB> tabCopieListe(STManipAUB* const* ppstListe);

// The characters and lengths of the entries of a harmonised list, in the
// common width T.
template <typename T>
struct STListe {
  std::vector<const T*> tabTexte;
  std::vector<int> tabLongueur;
  int nGetNombre() const { return static_cast<int>(tabTexte.size()); }
};
template <typename T>
STListe<T> stListe(const std::vector<STManipAUB>& tab) {
  STListe<T> st;
  for (const STManipAUB& e : tab) {
    if (e.nType == 0) break;
    const STTexte<T> t = stTexte<T>(e.pValeur);
    st.tabTexte.push_back(t.p);
    st.tabLongueur.push_back(t.n);
  }
  return st;
}

// The shared string whose characters pValeur points at, without a copy (a
// shared string is its one pointer). REQUIRES: pValeur outlives the use.
template <typename T>
const CXYString<T>& clChaine(const void* const& pValeur) {
  return *std::launder(reinterpret_cast<const CXYString<T>*>(&pValeur));
}

// The texts of a call harmonised to one width: the fixed ones and a private
// copy of a list.
struct STHarmonise {
  CHarmoniseAUB clHarmonise;
  std::vector<STManipAUB> tabListe;
  int nType = 0;
  const void* pGet(int i) const { return clHarmonise.pGetParametre(i); }
};
inline void Harmonise(STHarmonise& st, const STManipAUB* pstA, const STManipAUB* pstB) {
  st.nType = st.clHarmonise.nHarmoniseParametre(pstA, pstB);
}
inline void HarmoniseListe(STHarmonise& st, const STManipAUB* pstTexte, STManipAUB* const* ppstListe,
                           const STManipAUB* pstAutre = nullptr) {
  st.tabListe = tabCopieListe(ppstListe);
  st.nType = st.clHarmonise.nHarmoniseParametreTableau(pstTexte, st.tabListe.data(), pstAutre);
}

// Runs f.template operator()<T>() for the common width (wchar_t for 16,
// char for 19); d for other kinds.
template <typename F, typename R>
R Selon(int nType, F&& f, R d) {
  if (nType == kUNICODE) return f.template operator()<wchar_t>();
  if (nType == kANSI) return f.template operator()<char>();
  return d;
}
template <typename T>
constexpr u16 nTypeDe() {
  return std::is_same_v<T, wchar_t> ? kUNICODE : kANSI;
}

// A text result of the width of T and exactly n units, written in place by
// fEcrit(T* p) into the result's own block (no copy); the empty text of the
// kind when n is 0 or when the block cannot be had.
template <typename T, typename F>
void SetTexteEcrit(CResultatStub& cl, i64 n, F&& fEcrit) {
  CXYString<T> str;
  if (n <= 0 || n > 0x7FFFFFFF || str.__nAlloueBloc(static_cast<int>(n), 0) != 0) {
    SetVide(cl, nTypeDe<T>());
    return;
  }
  fEcrit(str.pszGetBuffer());
  str.__FixeLongueur(static_cast<int>(n));
  if constexpr (std::is_same_v<T, wchar_t>) {
    cl.SetChaine(std::move(str), kUNICODE);
  } else {
    cl.SetChaineA(std::move(str), kANSI);
  }
}

}  // namespace vj::chaine
