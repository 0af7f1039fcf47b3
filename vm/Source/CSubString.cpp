#include "vm/Source/CSubString.h"

#include <cstring>

#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"

namespace vj {

namespace {

template <typename S>
struct STGenreSequence;
template <>
struct STGenreSequence<CXYString<char>> {
  using T = char;
  static constexpr u16 kTYPE = 19;
};
template <>
struct STGenreSequence<CXYString<wchar_t>> {
  using T = wchar_t;
  static constexpr u16 kTYPE = 16;
};

// middle(start, count) of the sequence: from the 0-based start for count
// units (-1: to the end); a start outside or a count of 0 gives nothing.
template <typename S>
S clMilieu(const S& cl, int nDebut, int nCompte) {
  const int L = cl.nGetLongueur();
  if (nDebut < 0 || nDebut >= L || nCompte == 0) return S();
  const int nReste = L - nDebut;
  const int n = (nCompte < 0 || nCompte > nReste) ? nReste : nCompte;
  return S(cl.pszGet() + nDebut, n);
}

template <typename S>
void EcritResultat(CSLevel* pcl, S&& cl) {
  void* p = cl.pszGetBuffer();
  strblock::Partage(p);
  pcl->SetTypeSimple(STGenreSequence<std::decay_t<S>>::kTYPE, true);
  pcl->SetPointeur(p);
}

}  // namespace

template <typename S>
void CSubString::s_ExtraitSousChaine(CSLevel* pclResultat, const S& clSource, int nGenre, int p1, int p2) {
  S cl;
  switch (nGenre) {
    case AT: if (p1 >= 1) cl = clMilieu(clSource, p1 - 1, 1); break;
    case FROM: if (p1 >= 1) cl = clMilieu(clSource, p1 - 1, -1); break;
    case TO: if (p1 >= 1) cl = clMilieu(clSource, 0, p1); break;
    case ON: if (p2 >= 1 && p1 >= 1) cl = clMilieu(clSource, p1 - 1, p2); break;
    case FROMTO: {
      const i64 n = static_cast<i64>(p2) - p1 + 1;
      if (n >= 1 && p1 >= 1) cl = clMilieu(clSource, p1 - 1, n > 0x7FFFFFFF ? -1 : static_cast<int>(n));
      break;
    }
    default: break;
  }
  EcritResultat(pclResultat, std::move(cl));
}

template <typename S>
bool CSubString::s_bAffecteSousChaine(S& clCible, CSLevel* pclValeur, int nGenre, int p1, int p2, CVM* pclVM,
                                      CXError* pclErreur) {
  using T = typename STGenreSequence<S>::T;
  constexpr u16 kTYPE = STGenreSequence<S>::kTYPE;
  S clV;
  if (pclValeur->wGetTypeMasque() == kTYPE) {
    clV = *reinterpret_cast<const S*>(pclValeur->pbyGetValeur());
  } else {
    void* p = nullptr;
    if (CVM::s_nConvertirDepassement(pclValeur->pbyGetValeur(), pclValeur->clGetType(), &p, CTypeCommun(kTYPE), 1,
                                     nullptr, pclVM, pclErreur) >= 100) {
      return false;
    }
    // The conversion's reference passes to clV.
    std::memcpy(static_cast<void*>(&clV), &p, sizeof p);
  }
  const S clO = clCible;
  const int L = clO.nGetLongueur();
  auto Tete = [&](int p) -> S {
    if (p < 1) return S();
    const int n = p - 1 < L ? p - 1 : L;
    return n > 0 ? S(clO.pszGet(), n) : S();
  };
  auto Queue = [&](i64 q) -> S {
    if (q < 0 || q > 0x7FFFFFFF) return S();
    return clMilieu(clO, static_cast<int>(q), -1);
  };
  S clNouveau;
  switch (nGenre) {
    case AT: clNouveau = Tete(p1); clNouveau.nConcat(clV); clNouveau.nConcat(Queue(p1)); break;
    case FROM: clNouveau = Tete(p1); clNouveau.nConcat(clV); break;
    case TO: clNouveau = clV; clNouveau.nConcat(Queue(p1)); break;
    case ON: clNouveau = Tete(p1); clNouveau.nConcat(clV); clNouveau.nConcat(Queue(static_cast<i64>(p1) + p2 - 1)); break;
    case FROMTO: clNouveau = Tete(p1); clNouveau.nConcat(clV); clNouveau.nConcat(Queue(p2)); break;
    default: return true;
  }
  static_assert(sizeof(T) > 0);
  clCible = std::move(clNouveau);
  return true;
}

void CSubString::s_ExtraitSousChaineNiveau(CSLevel* pclNiveau, int nGenre, int p1, int p2) {
  CSLevel clResultat;
  const u16 w = pclNiveau->wGetTypeMasque();
  if (w == 19) {
    s_ExtraitSousChaine(&clResultat, *reinterpret_cast<const CXYString<char>*>(pclNiveau->pbyGetValeur()), nGenre, p1, p2);
  } else if (w == 16) {
    s_ExtraitSousChaine(&clResultat, *reinterpret_cast<const CXYString<wchar_t>*>(pclNiveau->pbyGetValeur()), nGenre,
                        p1, p2);
  } else {
    return;
  }
  if (pclNiveau->bProprietaire()) pclNiveau->Purge(nullptr);
  pclNiveau->__Vide();
  pclNiveau->Take(&clResultat);
}

template void CSubString::s_ExtraitSousChaine(CSLevel*, const CXYString<char>&, int, int, int);
template void CSubString::s_ExtraitSousChaine(CSLevel*, const CXYString<wchar_t>&, int, int, int);
template bool CSubString::s_bAffecteSousChaine(CXYString<char>&, CSLevel*, int, int, int, CVM*, CXError*);
template bool CSubString::s_bAffecteSousChaine(CXYString<wchar_t>&, CSLevel*, int, int, int, CVM*, CXError*);

}  // namespace vj
