// Replacing, deleting and inserting text: Remplace (one searched text, a
// list of them, or a range), ChaineSupprime (a list, or a range) and
// ChaineInsere.
//
// Occurrences are replaced left to right and never overlap; what a
// replacement produces is not searched again. Option bit 0x1 (from the end)
// is ignored: the replacement only moves forward. A range is clamped to the
// text: its index to the text's length, a negative length counts as 0, and
// the count stops at the end of the text.
#include <string>
#include <vector>

#include "vm/Source/CPourToutChaine.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/builtins/ChaineIntegre.h"
#include "vm/module/CComposanteVM.h"

namespace vj {

using namespace chaine;

namespace {

// The result of replacing, at each 0-based place tabPlace[i] of t, the
// tabLongueur[i] units found there by the units of r (none when r is
// null), written once into the result's own block.
template <typename T>
void RendRemplacement(CResultatStub& cl, const STTexte<T>& t, const std::vector<int>& tabPlace,
                      const std::vector<int>& tabLongueur, const STTexte<T>* r) {
  const i64 nR = r != nullptr ? r->n : 0;
  i64 n = t.n;
  for (std::size_t i = 0; i < tabPlace.size(); ++i) n += nR - tabLongueur[i];
  SetTexteEcrit<T>(cl, n, [&](T* pDest) {
    int d = 0;
    for (std::size_t i = 0; i < tabPlace.size(); ++i) {
      std::char_traits<T>::copy(pDest, t.p + d, static_cast<std::size_t>(tabPlace[i] - d));
      pDest += tabPlace[i] - d;
      if (nR > 0) std::char_traits<T>::copy(pDest, r->p, static_cast<std::size_t>(nR));
      pDest += nR;
      d = tabPlace[i] + tabLongueur[i];
    }
    std::char_traits<T>::copy(pDest, t.p + d, static_cast<std::size_t>(t.n - d));
  });
}

// Every occurrence of one searched text replaced.
template <typename T>
void __Remplace(const STTexte<T>& t, const STTexte<T>& c, const STTexte<T>& r, u32 nOptions, CResultatStub& cl) {
  std::vector<int> tabPlace;
  int nDebut = 1;
  for (;;) {
    const int p = c.n > 0 ? nPositionSousChaine(t.p, t.n, c.p, c.n, nDebut, nOptions) : 0;
    if (p == 0) break;
    tabPlace.push_back(p - 1);
    nDebut = p + c.n;
  }
  RendRemplacement(cl, t, tabPlace, std::vector<int>(tabPlace.size(), c.n), &r);
}

// Every occurrence of any text of a list replaced (the longest at one
// place); without a replacement (r null) deleted.
template <typename T>
void __RemplaceListe(const STTexte<T>& t, const STListe<T>& l, const STTexte<T>* r, u32 nOptions, CResultatStub& cl) {
  std::vector<int> tabPlace;
  std::vector<int> tabLongueur;
  int nDebut = 1;
  while (nDebut <= t.n && l.nGetNombre() > 0) {
    int k = -1;
    const int p = CVM::__s_nPositionTabOptimise(t.p, t.n, l.tabTexte.data(), l.tabLongueur.data(), l.nGetNombre(),
                                                nDebut, nOptions, k);
    if (p == 0) break;
    tabPlace.push_back(p - 1);
    tabLongueur.push_back(l.tabLongueur[static_cast<std::size_t>(k)]);
    nDebut = p + l.tabLongueur[static_cast<std::size_t>(k)];
  }
  RendRemplacement(cl, t, tabPlace, tabLongueur, r);
}

template <typename T>
void __Remplace(const STTexte<T>& t, const STListe<T>& l, const STTexte<T>& r, u32 nOptions, CResultatStub& cl) {
  __RemplaceListe(t, l, &r, nOptions, cl);
}

template <typename T>
void __ChaineSupprime(const STTexte<T>& t, const STListe<T>& l, u32 nOptions, CResultatStub& cl) {
  __RemplaceListe<T>(t, l, nullptr, nOptions, cl);
}

// A range replaced: nIndice and nNombre already within the text.
template <typename T>
void __Remplace(const STTexte<T>& t, int nIndice, int nNombre, const STTexte<T>& r, CResultatStub& cl) {
  RendRemplacement(cl, t, std::vector<int>{nIndice}, std::vector<int>{nNombre}, &r);
}

// The count of a range from nIndice within a text of n units.
int nNombreBorne(int nIndice, int nLongueur, int n) {
  if (nLongueur <= 0) return 0;
  const i64 nFin = static_cast<i64>(nIndice) + nLongueur;
  return static_cast<int>((nFin > n ? n : nFin) - nIndice);
}

constexpr u32 kOPTIONS_REMPLACE = kPOSITION_MOT_ENTIER | kPOSITION_SOUPLE;

}  // namespace

void CComposanteVM::Remplace(const STManipAUB* pstTexte, const STManipAUB* pstCherche,
                             const STManipAUB* pstRemplacement, int nOptions, CResultatStub& clResultat) {
  CHarmoniseAUB clHarmonise;
  const int nType = clHarmonise.nHarmoniseParametre(pstTexte, pstCherche, pstRemplacement);
  const u32 n = static_cast<u32>(nOptions) & kOPTIONS_REMPLACE;
  if (!Selon(
          nType,
          [&]<typename T>() {
            __Remplace(stTexte<T>(clHarmonise.pGetParametre(0)), stTexte<T>(clHarmonise.pGetParametre(1)),
                       stTexte<T>(clHarmonise.pGetParametre(2)), n, clResultat);
            return true;
          },
          false)) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::Remplace(const STManipAUB* pstTexte, STManipAUB* const* ppstListe,
                             const STManipAUB* pstRemplacement, int nOptions, CResultatStub& clResultat) {
  STHarmonise st;
  HarmoniseListe(st, pstTexte, ppstListe, pstRemplacement);
  const u32 n = static_cast<u32>(nOptions) & kOPTIONS_REMPLACE;
  if (!Selon(
          st.nType,
          [&]<typename T>() {
            __Remplace(stTexte<T>(st.pGet(0)), stListe<T>(st.tabListe), stTexte<T>(st.pGet(2)), n, clResultat);
            return true;
          },
          false)) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::Remplace(const STManipAUB* pstTexte, int nPosition, int nLongueur,
                             const STManipAUB* pstRemplacement, CResultatStub& clResultat) {
  const int nIndice = __nPositionChaineKLVersC(nPosition, pstTexte, clResultat);
  if (nIndice < 0) return;
  STHarmonise st;
  Harmonise(st, pstTexte, pstRemplacement);
  if (!Selon(
          st.nType,
          [&]<typename T>() {
            const STTexte<T> t = stTexte<T>(st.pGet(0));
            const int i = nIndice < t.n ? nIndice : t.n;
            __Remplace(t, i, nNombreBorne(i, nLongueur, t.n), stTexte<T>(st.pGet(1)), clResultat);
            return true;
          },
          false)) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::ChaineSupprime(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nOptions,
                                   CResultatStub& clResultat) {
  STHarmonise st;
  HarmoniseListe(st, pstTexte, ppstListe);
  const u32 n = static_cast<u32>(nOptions) & kOPTIONS_REMPLACE;
  if (!Selon(
          st.nType,
          [&]<typename T>() {
            __ChaineSupprime(stTexte<T>(st.pGet(0)), stListe<T>(st.tabListe), n, clResultat);
            return true;
          },
          false)) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::ChaineSupprime(const STManipAUB* pstTexte, int nPosition, int nLongueur,
                                   CResultatStub& clResultat) {
  const int nIndice = __nPositionChaineKLVersC(nPosition, pstTexte, clResultat);
  if (nIndice < 0) return;
  STHarmonise st;
  Harmonise(st, pstTexte, nullptr);
  // Alone, a buffer keeps its kind: its bytes are cut as ANSI text, as
  // with a replacement.
  if (!Selon(
          st.nType == kBINAIRE ? kANSI : st.nType,
          [&]<typename T>() {
            const STTexte<T> t = stTexte<T>(st.pGet(0));
            const int i = nIndice < t.n ? nIndice : t.n;
            __Remplace(t, i, nNombreBorne(i, nLongueur, t.n), STTexte<T>{t.p, 0}, clResultat);
            return true;
          },
          false)) {
    SetVide(clResultat, kUNICODE);
  }
}

void CComposanteVM::ChaineInsere(const STManipAUB* pstTexte, const STManipAUB* pstInsere, int nPosition,
                                 CResultatStub& clResultat) {
  const int n = Taille(pstTexte);
  const int nIndice = nPosition <= 1 ? 0 : nPosition - 1 > n ? n : nPosition - 1;
  STHarmonise st;
  Harmonise(st, pstTexte, pstInsere);
  if (!Selon(
          st.nType,
          [&]<typename T>() {
            const STTexte<T> t = stTexte<T>(st.pGet(0));
            __Remplace(t, nIndice < t.n ? nIndice : t.n, 0, stTexte<T>(st.pGet(1)), clResultat);
            return true;
          },
          false)) {
    SetVide(clResultat, kUNICODE);
  }
}

// ---- The methods' table ------------------------------------------------------------------

namespace {

const STMethodeIntegree gtabRemplace[] = {
    {"Remplace",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       const int s = cl.nSyntaxe();
       const int nOptions = cl.nNbArgument() > 3 ? cl.nEntier(3) : 0;
       if (s == 4) {
         c.Remplace(cl.pstVue(0), cl.nEntier(1), cl.nEntier(2), cl.pstVue(3), cl.clResultat());
       } else if (s >= 2) {
         c.Remplace(cl.pstVue(0), cl.ppstListe(1), cl.pstVue(2), nOptions, cl.clResultat());
       } else {
         c.Remplace(cl.pstVue(0), cl.pstVue(1), cl.pstVue(2), nOptions, cl.clResultat());
       }
     }},
    {"ChaineSupprime",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       if (cl.nSyntaxe() == 2) {
         c.ChaineSupprime(cl.pstVue(0), cl.nEntier(1), cl.nEntier(2), cl.clResultat());
       } else {
         c.ChaineSupprime(cl.pstVue(0), cl.ppstListe(1), cl.nNbArgument() > 2 ? cl.nEntier(2) : 0, cl.clResultat());
       }
     }},
    {"ChaineInsere",
     [](CAppelIntegre& cl) {
       cl.clComposante().ChaineInsere(cl.pstVue(0), cl.pstVue(1), cl.nEntier(2), cl.clResultat());
     }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesRemplace() { return gtabRemplace; }

}  // namespace vj
