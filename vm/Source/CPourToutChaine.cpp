#include "vm/Source/CPourToutChaine.h"

#include <cstring>

#include "util/strings/StringChar.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"

namespace vj {

namespace {

constexpr int kLIEU_OPTION = 104;
constexpr int kLIEU_PARAMETRE1 = 105;
constexpr int kLIEU_PARAMETRE2 = 106;

template <typename S>
struct STChaine;
template <>
struct STChaine<CXYString<char>> {
  using T = char;
  static constexpr u16 kTYPE = 19;
};
template <>
struct STChaine<CXYString<wchar_t>> {
  using T = wchar_t;
  static constexpr u16 kTYPE = 16;
};

template <typename S>
int nLongueur(const S& cl) {
  return cl.pszGet() != nullptr ? cl.nGetLongueur() : 0;
}

bool bSepareMot(char c) { return STR_bWhiteCharOrPunctA(c); }
bool bSepareMot(wchar_t c) { return STR_bWhiteCharOrPunctW(c); }
bool bEgalSouple(char a, char b) { return a == b || STR_nCompareCharSoupleA(a, b) == 0; }
bool bEgalSouple(wchar_t a, wchar_t b) { return a == b || STR_nCompareCharSoupleW(a, b) == 0; }

// Whether the substring occurs at index i under the options (whole word,
// soft comparison).
template <typename T>
bool bOccurrenceEn(const T* psz, int nLg, int i, const T* pszCherche, int n, u32 nOptions) {
  if ((nOptions & kPOSITION_SOUPLE) != 0) {
    for (int k = 0; k < n; ++k) {
      if (!bEgalSouple(psz[i + k], pszCherche[k])) return false;
    }
  } else if (std::memcmp(psz + i, pszCherche, static_cast<std::size_t>(n) * sizeof(T)) != 0) {
    return false;
  }
  if ((nOptions & kPOSITION_MOT_ENTIER) != 0) {
    if (i > 0 && !bSepareMot(psz[i - 1])) return false;
    if (i + n < nLg && !bSepareMot(psz[i + n])) return false;
  }
  return true;
}

}  // namespace

template <typename T>
int nPositionSousChaine(const T* psz, int nLg, const T* pszCherche, int nLgCherche, int nDebut, u32 nOptions) {
  if (nLgCherche <= 0 || nLg < nLgCherche) return 0;
  if ((nOptions & kPOSITION_ARRIERE) == 0) {
    for (int i = nDebut < 1 ? 0 : nDebut - 1; i + nLgCherche <= nLg; ++i) {
      if (bOccurrenceEn(psz, nLg, i, pszCherche, nLgCherche, nOptions)) return i + 1;
    }
    return 0;
  }
  int i = nDebut - 1;
  if (i > nLg - nLgCherche) i = nLg - nLgCherche;
  for (; i >= 0; --i) {
    if (bOccurrenceEn(psz, nLg, i, pszCherche, nLgCherche, nOptions)) return i + 1;
  }
  return 0;
}
template int nPositionSousChaine(const char*, int, const char*, int, int, u32);
template int nPositionSousChaine(const wchar_t*, int, const wchar_t*, int, int, u32);

// ---- Positions -------------------------------------------------------------------------

template <typename S>
u16 CPourToutPositionOccurrenceMono<S>::vwGetTypeChaine() const {
  return STChaine<S>::kTYPE;
}

template <typename S>
int CPourToutPositionOccurrenceMono<S>::vePremier(CVM* pclVM, CXError* pclErreur) {
  const int L = nLongueur(m_clChaine);
  if (L == 0) {
    m_nResultat = 0;
    return PARCOURS_FIN;
  }
  m_stParcours.nPosition = bAvant() ? 0 : L;
  return veSuivant(pclVM, pclErreur);
}

template <typename S>
int CPourToutPositionOccurrenceMono<S>::veSuivant(CVM*, CXError*) {
  const u32 nOptions = static_cast<u32>(m_nOption);
  const int L = nLongueur(m_clChaine);
  const int n = nLongueur(m_clCherche);
  int r = 0;
  if (m_stParcours.nPosition == -1) {
    r = 0;
  } else if (bAvant()) {
    r = nPositionSousChaine(m_clChaine.pszGet(), L, m_clCherche.pszGet(), n, m_stParcours.nPosition, nOptions & ~1u);
    m_stParcours.nPosition = r != 0 ? r + 1 : -1;
  } else if (m_stParcours.nPosition < 1) {
    m_stParcours.nPosition = -1;
  } else {
    r = nPositionSousChaine(m_clChaine.pszGet(), L, m_clCherche.pszGet(), n, m_stParcours.nPosition, nOptions | 1u);
    m_stParcours.nPosition = r != 0 ? r - 1 : -1;
  }
  m_nResultat = r;
  return r < 1 ? PARCOURS_FIN : PARCOURS_ELEMENT;
}

template <typename S>
bool CPourToutPositionOccurrenceMono<S>::vbEmpileValeurCourant(CSLevel* pclNiveau, CVM*, CXError*) {
  pclNiveau->SetTypeSimple(8, false);
  pclNiveau->Ecrit<i32>(m_nResultat);
  return true;
}

// ---- Pieces ----------------------------------------------------------------------------

template <typename S>
u16 CPourToutExtraitChaineMono<S>::vwGetTypeChaine() const {
  return STChaine<S>::kTYPE;
}

template <typename S>
int CPourToutExtraitChaineMono<S>::vePremier(CVM* pclVM, CXError* pclErreur) {
  const int L = nLongueur(m_clChaine);
  if (L == 0) return PARCOURS_FIN;
  m_stParcours.nPosition = bAvant() ? 0 : L - 1;
  return veSuivant(pclVM, pclErreur);
}

template <typename S>
int CPourToutExtraitChaineMono<S>::veSuivant(CVM*, CXError*) {
  using T = typename STChaine<S>::T;
  const T* psz = m_clChaine.pszGet();
  const int L = nLongueur(m_clChaine);
  const T* pszSep = m_clSeparateur.pszGet();
  const int nSep = nLongueur(m_clSeparateur);
  int& p = m_stParcours.nPosition;
  if (bAvant()) {
    if (p == -1) return PARCOURS_FIN;
    const int f = nSep > 0 ? nPositionSousChaine(psz, L, pszSep, nSep, p + 1, 0) - 1 : -1;
    m_nResultat = p;
    if (f >= 0) {
      m_clMorceau = f > p ? S(psz + p, f - p) : S();
      p = f + nSep;
    } else {
      m_clMorceau = L > p ? S(psz + p, L - p) : S();
      p = -1;
    }
    return PARCOURS_ELEMENT;
  }
  if (p == -2) return PARCOURS_FIN;
  // The last separator that ends at or before the position.
  const int f = (nSep > 0 && p >= 0) ? nPositionSousChaine(psz, L, pszSep, nSep, p - nSep + 2, 1) - 1 : -1;
  if (f >= 0) {
    const int d = f + nSep;
    m_clMorceau = p >= d ? S(psz + d, p - d + 1) : S();
    m_nResultat = d;
    p = f - 1;
  } else {
    m_clMorceau = p >= 0 ? S(psz, p + 1) : S();
    m_nResultat = 0;
    p = -2;
  }
  return PARCOURS_ELEMENT;
}

template <typename S>
bool CPourToutExtraitChaineMono<S>::vbEmpileValeurCourant(CSLevel* pclNiveau, CVM*, CXError*) {
  void* pv = m_clMorceau.pszGetBuffer();  // null for an empty piece
  strblock::Partage(pv);
  pclNiveau->SetTypeSimple(STChaine<S>::kTYPE, true);
  pclNiveau->SetPointeur(pv);
  return true;
}

template <typename S>
bool CPourToutExtraitChaineMono<S>::vbEmpileCleCourant(int, CSLevel* pclNiveau, CVM*, CXError*) {
  pclNiveau->SetTypeSimple(8, false);
  pclNiveau->Ecrit<i32>(m_nResultat + 1);
  return true;
}

template class CPourToutPositionOccurrenceMono<CXYString<char>>;
template class CPourToutPositionOccurrenceMono<CXYString<wchar_t>>;
template class CPourToutExtraitChaineMono<CXYString<char>>;
template class CPourToutExtraitChaineMono<CXYString<wchar_t>>;

// ---- The machine's initialisation ------------------------------------------------------

bool CVM::__bInitialisePourToutChaine(CPourToutChaineBaseCommun* pclIterateur) {
  CSLevel* pclOption = m_pclSommetPile - 1;
  CSLevel* pclParam2 = pclOption - 1;
  CSLevel* pclParam1 = pclParam2 - 1;
  i32 nOption = pclIterateur->bAvant() ? 0 : 1;
  if ((pclOption->wGetType() & CTypeCommun::kMASQUE_NULL) != 0) {
    if (s_nConvertirDepassement(pclOption->pbyGetValeur(), pclOption->clGetType(), &nOption, CTypeCommun::TypeI4, 0,
                                nullptr, this, &m_clErreur) >= 100) {
      CConversionInvalide(pclOption, CTypeCommun::TypeI4).RemplitErreur(&m_clErreur, static_cast<EUEL>(kLIEU_OPTION));
      return false;
    }
  }
  const CTypeCommun clTypeChaine(pclIterateur->vwGetTypeChaine());
  // Converts a slot into a member string (its one pointer).
  auto bConvertit = [&](CSLevel* pclNiveau, void* pMembre, int nLieu) {
    if (pMembre == nullptr) return true;  // the arrays of the several-separator form come with arrays
    void* p = nullptr;
    if (s_nConvertirDepassement(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), &p, clTypeChaine, 1, nullptr, this,
                                &m_clErreur) >= 100) {
      CConversionInvalide(pclNiveau, clTypeChaine).RemplitErreur(&m_clErreur, static_cast<EUEL>(nLieu));
      return false;
    }
    void* pAncien = nullptr;
    std::memcpy(&pAncien, pMembre, sizeof pAncien);
    std::memcpy(pMembre, &p, sizeof p);
    strblock::Libere(pAncien);
    return true;
  };
  if (!bConvertit(pclParam1, pclIterateur->vpcsGetChaineParametre1(), kLIEU_PARAMETRE1) ||
      !bConvertit(pclParam2, pclIterateur->vpcsGetChaineParametre2(), kLIEU_PARAMETRE2)) {
    return false;
  }
  bDepileNiveau(3);
  pclIterateur->SetOption(nOption);
  return true;
}

}  // namespace vj
