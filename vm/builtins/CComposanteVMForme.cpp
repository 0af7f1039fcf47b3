// The shape of a text: padding and repetition (Complete, Repete), removing
// characters at the ends and inside (SansEspace, SansCaractere and its left
// and right forms), reversal and bit inversion (ChaineInverse, Inverse), the
// counter of a text (ChaineIncremente) and the final directory separator
// (CompleteRep, DecompleteRep).
//
// Unicode text counts 32-bit characters, ANSI text and buffers bytes. A
// result at or past the shared string's size limit is the empty value.
#include <new>
#include <string>
#include <vector>
#include <type_traits>

#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/builtins/ChaineIntegre.h"
#include "vm/module/CComposanteVM.h"

namespace vj {

using namespace chaine;

namespace {

constexpr u64 kOCTETS_MAX = 0x7FFFFF00;  // a shared block holds fewer bytes

template <typename T>
bool bTropLong(i64 nUnites) {
  return nUnites < 0 || static_cast<u64>(nUnites) * sizeof(T) >= kOCTETS_MAX;
}

template <typename T>
void Rend(CResultatStub& cl, const std::basic_string<T>& s) {
  SetTexte(cl, nTypeDe<T>(), s.data(), static_cast<int>(s.size()));
}

// ---- Padding ---------------------------------------------------------------------------------

// pRemplissage null: spaces; an empty fill: code 0; else its first unit.
template <typename T>
void __Complete(const STTexte<T>& t, int nLongueur, const STTexte<T>* pRemplissage, CResultatStub& cl) {
  if (nLongueur <= 0 || bTropLong<T>(nLongueur)) {
    SetVide(cl, nTypeDe<T>());
    return;
  }
  if (t.n >= nLongueur) {
    SetTexte(cl, nTypeDe<T>(), t.p, nLongueur);
    return;
  }
  const T c = pRemplissage == nullptr ? static_cast<T>(' ') : pRemplissage->n == 0 ? T(0) : pRemplissage->p[0];
  // The result's block at its final length: the text, then the fill.
  SetTexteEcrit<T>(cl, nLongueur, [&](T* p) {
    std::char_traits<T>::copy(p, t.p, static_cast<std::size_t>(t.n));
    std::char_traits<T>::assign(p + t.n, static_cast<std::size_t>(nLongueur - t.n), c);
  });
}

// ---- Removing characters -----------------------------------------------------------------

template <typename T>
struct STEnsemble {
  const T* p;
  int n;
  bool bContient(T c) const {
    if (c == 0) return false;
    if (n == 1) return c == p[0];
    for (int i = 0; i < n; ++i) {
      if (p[i] == c) return true;
    }
    return false;
  }
};

// Options 0x1 the start, 0x2 the end, 0x4 inside (between the first and
// the last character not in the set). pEnsemble null: the space.
template <typename T>
std::basic_string<T> __s_nSansCaractere(const STTexte<T>& t, const STTexte<T>* pEnsemble, int nOptions) {
  const STEnsemble<T> e = pEnsemble == nullptr ? STEnsemble<T>{CXYString<T>::ChaineEspace, 1}
                                                : STEnsemble<T>{pEnsemble->p, pEnsemble->n};
  if (e.n == 0) return std::basic_string<T>(t.p, static_cast<std::size_t>(t.n));
  int d = 0;
  int f = t.n - 1;
  if ((nOptions & 0x2) != 0) {
    while (f >= d && e.bContient(t.p[f])) --f;
  }
  if (f < d) return {};
  if ((nOptions & 0x1) != 0) {
    while (d <= f && e.bContient(t.p[d])) ++d;
  }
  if ((nOptions & 0x4) == 0) return std::basic_string<T>(t.p + d, static_cast<std::size_t>(f - d + 1));
  int a = d;
  while (a <= f && e.bContient(t.p[a])) ++a;
  if (a > f) return {};
  int b = f;
  while (b > a && e.bContient(t.p[b])) --b;
  // The runs before a and after b stay; the members between go (one pass).
  std::basic_string<T> s(t.p + d, static_cast<std::size_t>(a - d));
  for (int i = a; i <= b; ++i) {
    if (!e.bContient(t.p[i])) s.push_back(t.p[i]);
  }
  s.append(t.p + b + 1, static_cast<std::size_t>(f - b));
  return s;
}

// The text up to its first character of code 0.
template <typename T>
STTexte<T> stJusquaZero(const STTexte<T>& t) {
  int n = 0;
  while (n < t.n && t.p[n] != 0) ++n;
  return {t.p, n};
}

// ---- Counters --------------------------------------------------------------------------------

template <typename T>
bool bChiffre(T c) {
  return c >= static_cast<T>('0') && c <= static_cast<T>('9');
}

// The digit run plus 1, as text, keeping its width (099 gives 100, 9 gives
// 10, an empty run 1): no limit on the value.
template <typename T>
std::basic_string<T> sIncremente(const T* p, int n) {
  std::basic_string<T> s(p, static_cast<std::size_t>(n));
  int i = n - 1;
  for (; i >= 0; --i) {
    if (s[static_cast<std::size_t>(i)] != static_cast<T>('9')) {
      ++s[static_cast<std::size_t>(i)];
      return s;
    }
    s[static_cast<std::size_t>(i)] = static_cast<T>('0');
  }
  s.insert(s.begin(), static_cast<T>('1'));
  return s;
}

template <typename T>
std::basic_string<T> __ChaineIncremente(const STTexte<T>& t, int nMode) {
  if (nMode != 0) {
    int i = t.n;
    while (i > 0 && bChiffre(t.p[i - 1])) --i;
    if (i < t.n) return std::basic_string<T>(t.p, static_cast<std::size_t>(i)) + sIncremente(t.p + i, t.n - i);
  }
  if (nMode == 0 || nMode == -1) {
    int i = 0;
    while (i < t.n && bChiffre(t.p[i])) ++i;
    if (i > 0) return sIncremente(t.p, i) + std::basic_string<T>(t.p + i, static_cast<std::size_t>(t.n - i));
  }
  const std::basic_string<T> sUn(1, static_cast<T>('1'));
  const std::basic_string<T> sTexte(t.p, static_cast<std::size_t>(t.n));
  return nMode == 0 ? sUn + sTexte : sTexte + sUn;
}

template <typename T>
std::basic_string<T> __ChaineInverse(const STTexte<T>& t) {
  return std::basic_string<T>(std::make_reverse_iterator(t.p + t.n), std::make_reverse_iterator(t.p));
}

template <typename T>
bool bSeparateurRep(T c) {
  return c == static_cast<T>('/') || c == static_cast<T>('\\');
}

// Kind 16 or 19 of the view without harmonising: f(text) for that width.
template <typename F>
bool bSelonVue(const STManipAUB* pst, F&& f) {
  return Selon(
      nTypeVue(pst) == kBINAIRE ? 0 : nTypeVue(pst),
      [&]<typename T>() {
        f.template operator()<T>(stTexte<T>(pst->pValeur));
        return true;
      },
      false);
}

}  // namespace

void CComposanteVM::Complete(const STManipAUB* pstTexte, int nLongueur, const STManipAUB* pstRemplissage,
                             CResultatStub& clResultat) {
  STHarmonise st;
  Harmonise(st, pstTexte, pstRemplissage);
  if (!Selon(
          st.nType,
          [&]<typename T>() {
            const STTexte<T> r = stTexte<T>(st.pGet(1));
            __Complete(stTexte<T>(st.pGet(0)), nLongueur, pstRemplissage != nullptr ? &r : nullptr, clResultat);
            return true;
          },
          false)) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::Repete(const STManipAUB* pstTexte, int nFois, CResultatStub& clResultat) {
  const u16 nType = nTypeVue(pstTexte);
  const int n = Taille(pstTexte);
  const u64 nOctets = static_cast<u64>(n) * (nType == kUNICODE ? 4u : 1u) * static_cast<u64>(nFois > 0 ? nFois : 0);
  if (!bTexte(nType)) {
    SetVide(clResultat, kUNICODE);
    return;
  }
  if (n == 0 || nFois <= 0 || nOctets >= kOCTETS_MAX) {
    SetVide(clResultat, nType);
    return;
  }
  if (nType == kBINAIRE) {
    // The buffer the view points at, without a copy (a buffer is its one pointer).
    const CKLBIN& clSource = *std::launder(reinterpret_cast<const CKLBIN*>(&pstTexte->pValeur));
    CKLBIN clRepete;
    if (clRepete.nRepete(clSource, nFois) != 0) clRepete.Vide();
    clResultat.SetBinaire(clRepete);
    return;
  }
  bSelonVue(pstTexte, [&]<typename T>(const STTexte<T>& t) {
    CXYString<T> s;
    if (s.nRepete(t.p, t.n, nFois) != 0) s.Vide();
    if constexpr (std::is_same_v<T, wchar_t>) {
      clResultat.SetChaine(s, kUNICODE);
    } else {
      clResultat.SetChaineA(s, kANSI);
    }
  });
}

void CComposanteVM::SansEspace(const STManipAUB* pstTexte, int nOptions, CResultatStub& clResultat) {
  if (!bSelonVue(pstTexte, [&]<typename T>(const STTexte<T>& t) {
        Rend<T>(clResultat, __s_nSansCaractere<T>(t, nullptr, nOptions));
      })) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::SansCaractere(const STManipAUB* pstTexte, const STManipAUB* pstEnsemble, int nOptions,
                                  CResultatStub& clResultat) {
  STHarmonise st;
  Harmonise(st, pstTexte, pstEnsemble);
  if (!Selon(
          st.nType,
          [&]<typename T>() {
            const STTexte<T> e = stTexte<T>(st.pGet(1));
            Rend<T>(clResultat, __s_nSansCaractere<T>(stTexte<T>(st.pGet(0)), &e, nOptions));
            return true;
          },
          false)) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::SansCaractereGauche(const STManipAUB* pstTexte, const STManipAUB* pstEnsemble,
                                        CResultatStub& clResultat) {
  STHarmonise st;
  Harmonise(st, pstTexte, pstEnsemble);
  if (!Selon(
          st.nType,
          [&]<typename T>() {
            // The result stops at the first character of code 0, as a text
            // handed over up to its terminator.
            const STTexte<T> t = stJusquaZero(stTexte<T>(st.pGet(0)));
            const STTexte<T> e = stJusquaZero(stTexte<T>(st.pGet(1)));
            const STEnsemble<T> ens{e.p, e.n};
            int i = 0;
            while (e.n > 0 && i < t.n && ens.bContient(t.p[i])) ++i;
            if (i >= t.n) {
              SetVide(clResultat, kUNICODE);
            } else {
              SetTexte(clResultat, nTypeDe<T>(), t.p + i, t.n - i);
            }
            return true;
          },
          false)) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::SansCaractereDroite(const STManipAUB* pstTexte, const STManipAUB* pstEnsemble,
                                        CResultatStub& clResultat) {
  STHarmonise st;
  Harmonise(st, pstTexte, pstEnsemble);
  if (!Selon(
          st.nType,
          [&]<typename T>() {
            const STTexte<T> t = stJusquaZero(stTexte<T>(st.pGet(0)));
            const STTexte<T> e = stJusquaZero(stTexte<T>(st.pGet(1)));
            const STEnsemble<T> ens{e.p, e.n};
            int f = t.n;
            while (f > 0 && ens.bContient(t.p[f - 1])) --f;
            if (f == 0) {
              SetVide(clResultat, kUNICODE);
            } else {
              SetTexte(clResultat, nTypeDe<T>(), t.p, f);
            }
            return true;
          },
          false)) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::ChaineInverse(const STManipAUB* pstTexte, CResultatStub& clResultat) {
  if (!bSelonVue(pstTexte, [&]<typename T>(const STTexte<T>& t) { Rend<T>(clResultat, __ChaineInverse(t)); })) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::Inverse(const STManipAUB* pstTexte, CResultatStub& clResultat) {
  const u16 nType = nTypeVue(pstTexte);
  if (!bTexte(nType)) {
    SetVide(clResultat, kUNICODE);
    return;
  }
  // Every byte complemented (all 32 bits of a wide character).
  const STTexte<unsigned char> t = stTexte<unsigned char>(pstTexte->pValeur);
  std::vector<unsigned char> s(t.p, t.p + t.n);
  for (unsigned char& c : s) c = static_cast<unsigned char>(~c);
  SetTexte(clResultat, nType, s.data(), nType == kUNICODE ? t.n / 4 : t.n);
}

void CComposanteVM::ChaineIncremente(const STManipAUB* pstTexte, int nMode, CResultatStub& clResultat) {
  if (!bSelonVue(pstTexte,
                 [&]<typename T>(const STTexte<T>& t) { Rend<T>(clResultat, __ChaineIncremente(t, nMode)); })) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::CompleteRep(const STManipAUB* pstTexte, CResultatStub& clResultat) {
  if (!bSelonVue(pstTexte, [&]<typename T>(const STTexte<T>& t) {
        std::basic_string<T> s = __s_nSansCaractere<T>(t, nullptr, 3);
        if (!s.empty() && !bSeparateurRep(s.back())) s.push_back(static_cast<T>('/'));
        Rend<T>(clResultat, s);
      })) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::DecompleteRep(const STManipAUB* pstTexte, CResultatStub& clResultat) {
  if (!bSelonVue(pstTexte, [&]<typename T>(const STTexte<T>& t) {
        std::basic_string<T> s = __s_nSansCaractere<T>(t, nullptr, 3);
        if (!s.empty() && bSeparateurRep(s.back())) s.pop_back();
        Rend<T>(clResultat, s);
      })) {
    SetVide(clResultat, kUNICODE);
  }
}

// ---- The methods' table ------------------------------------------------------------------

namespace {

const STMethodeIntegree gtabForme[] = {
    {"Complete",
     [](CAppelIntegre& cl) {
       cl.clComposante().Complete(cl.pstVue(0), cl.nEntier(1), cl.pstVue(2), cl.clResultat());
     }},
    {"Repete", [](CAppelIntegre& cl) { cl.clComposante().Repete(cl.pstVue(0), cl.nEntier(1), cl.clResultat()); }},
    {"SansEspace",
     [](CAppelIntegre& cl) {
       cl.clComposante().SansEspace(cl.pstVue(0), cl.nNbArgument() > 1 ? cl.nEntier(1) : 3, cl.clResultat());
     }},
    {"SansCaractere",
     [](CAppelIntegre& cl) {
       cl.clComposante().SansCaractere(cl.pstVue(0), cl.pstVue(1), cl.nNbArgument() > 2 ? cl.nEntier(2) : 3,
                                       cl.clResultat());
     }},
    {"SansCaractereGauche",
     [](CAppelIntegre& cl) { cl.clComposante().SansCaractereGauche(cl.pstVue(0), cl.pstVue(1), cl.clResultat()); }},
    {"SansCaractereDroite",
     [](CAppelIntegre& cl) { cl.clComposante().SansCaractereDroite(cl.pstVue(0), cl.pstVue(1), cl.clResultat()); }},
    {"ChaineInverse", [](CAppelIntegre& cl) { cl.clComposante().ChaineInverse(cl.pstVue(0), cl.clResultat()); }},
    {"Inverse", [](CAppelIntegre& cl) { cl.clComposante().Inverse(cl.pstVue(0), cl.clResultat()); }},
    {"ChaineIncremente",
     [](CAppelIntegre& cl) {
       cl.clComposante().ChaineIncremente(cl.pstVue(0), cl.nNbArgument() > 1 ? cl.nEntier(1) : -1, cl.clResultat());
     }},
    {"CompleteRep", [](CAppelIntegre& cl) { cl.clComposante().CompleteRep(cl.pstVue(0), cl.clResultat()); }},
    {"DecompleteRep", [](CAppelIntegre& cl) { cl.clComposante().DecompleteRep(cl.pstVue(0), cl.clResultat()); }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesForme() { return gtabForme; }

}  // namespace vj
