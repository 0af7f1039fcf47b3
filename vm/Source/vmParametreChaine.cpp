// Parameters of component calls read as text: a text built from a format
// whose numbered markers stand for the parameters, and the optional
// concatenation of the language's string operators.
//
// Format markers: "%" and, in the wide form, U+FF05 (full-width percent).
// A marker followed by digits k stands for parameter k (1 to the count;
// another number stands for nothing); a marker without digits is kept, and
// a doubled one gives one marker. A single parameter that is a list of
// values (TABANY) gives its elements as the parameters.
#include <cstring>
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

namespace vj {

namespace {

constexpr u16 kTYPE_PSTRW = 110;
constexpr u16 kTYPE_PSTRA = 18;
constexpr u16 kTYPE_TABANY = 83;
constexpr unsigned int kOPTION_ANSI = 64;
constexpr wchar_t kpszMARQUEURS_W[] = {L'%', L'\xFF05', 0};
constexpr char kpszMARQUEURS_A[] = "%";

template <typename T>
std::size_t nLongueur(const T* psz) {
  if constexpr (std::is_same_v<T, wchar_t>) {
    return std::wcslen(psz);
  } else {
    return std::strlen(psz);
  }
}

template <typename T>
bool bMarqueur(T c, const T* pszMarqueurs) {
  for (const T* p = pszMarqueurs; *p != 0; ++p)
    if (*p == c) return true;
  return false;
}

// Appends the format with its markers replaced by the texts.
template <typename T>
void Formate(CXYString<T>& clResultat, const T* pszFormat, const T* pszMarqueurs, const std::vector<const T*>& tab) {
  if (pszFormat == nullptr) return;
  const std::size_t nTaille = nLongueur(pszFormat);
  if (nTaille == 0) return;
  const bool bMarque = pszMarqueurs != nullptr && pszMarqueurs[0] != 0;
  std::size_t nDebut = 0;
  std::size_t p = 0;
  while (bMarque && p < nTaille) {
    if (!bMarqueur(pszFormat[p], pszMarqueurs)) {
      ++p;
      continue;
    }
    if (p > nDebut) clResultat.nConcat(pszFormat + nDebut, static_cast<int>(p - nDebut));
    std::size_t q = p + 1;
    while (q < nTaille && pszFormat[q] >= '0' && pszFormat[q] <= '9') ++q;
    if (q == p + 1) {
      clResultat.nConcat(pszFormat + p, 1);
      nDebut = p + 1 < nTaille && bMarqueur(pszFormat[p + 1], pszMarqueurs) ? p + 2 : p + 1;
    } else {
      // Digits beyond any parameter number stand for nothing.
      unsigned long long k = 0;
      for (std::size_t i = p + 1; i < q && k <= tab.size(); ++i) k = k * 10 + static_cast<unsigned>(pszFormat[i] - '0');
      if (k >= 1 && k <= tab.size() && tab[k - 1] != nullptr) {
        const T* psz = tab[k - 1];
        clResultat.nConcat(psz, static_cast<int>(nLongueur(psz)));
      }
      nDebut = q;
    }
    p = nDebut;
  }
  if (nDebut < nTaille) clResultat.nConcat(pszFormat + nDebut, static_cast<int>(nTaille - nDebut));
}

}  // namespace

namespace {
// The elements of a one-dimension fixed (34) or dynamic (4130) array as
// texts of the form; bFait false (nothing prepared) for an array of several
// dimensions.
template <typename T>
bool __bPrepareParametreTableauObjet(CSLevel* pclNiveau, std::vector<CXYString<T>>& tabTexte, bool& bFait,
                                     CXError* pclErreur, CVM* pclVM) {
  constexpr u16 wChaine = std::is_same_v<T, wchar_t> ? 16 : 19;
  bFait = false;
  const CKLCommunArray* pclDescription = nullptr;
  const unsigned char* pbyDonnees = nullptr;
  XISectionCritiqueRelease clSection;
  if (pclNiveau->wGetTypeMasque() == 4130) {
    const auto* pclTableau = static_cast<const CObjetTableau*>(pclNiveau->pGetPointeur());
    if (CObjetTableau::s_eValideAcces(pclTableau, 1, clSection, pclVM, pclErreur) != 0) return false;
    pclDescription = pclTableau;
    pbyDonnees = pclTableau->pbyGetStockage();
  } else {
    pclDescription = static_cast<const CKLCommunArray*>(pclNiveau->clGetType().pGetExtra());
    pbyDonnees = static_cast<const unsigned char*>(pclNiveau->pGetPointeur());
  }
  if (pclDescription == nullptr || pclDescription->nGetNbDim() != 1) return true;
  const int nNb = pbyDonnees != nullptr ? pclDescription->nGetDim(0) : 0;
  tabTexte.assign(static_cast<std::size_t>(nNb > 0 ? nNb : 0), CXYString<T>());
  for (int k = 0; k < nNb; ++k) {
    CSLevel clTexte;
    void* p = nullptr;
    if (CVM::s_nConvertirDepassement(pbyDonnees + static_cast<std::ptrdiff_t>(k) * pclDescription->nGetTailleElement(),
                                     pclDescription->clGetTypeElement(), &p, CTypeCommun(wChaine), 1, nullptr, pclVM,
                                     pclErreur) >= 100) {
      return false;
    }
    clTexte.SetTypeSimple(wChaine, true);
    clTexte.SetPointeur(p);
    if (p != nullptr) tabTexte[static_cast<std::size_t>(k)].nAffecteConversion(static_cast<const T*>(p), -1);
    clTexte.Purge(pclVM);
  }
  bFait = true;
  return true;
}
}  // namespace

template <typename T>
bool CVM::__bParametreConstruitChaine(int i, int n, CXYString<T>& clResultat, const T* pszFormat,
                                      const T* pszMarqueurs, CXError* pclErreur) {
  constexpr bool bLarge = std::is_same_v<T, wchar_t>;
  const int nNb = n - i + 1;
  std::vector<CXYString<T>> tabTexte;
  std::vector<const T*> tab;
  // A single parameter is made a plain value; when it is an array, its
  // elements are the parameters.
  CSLevel* pclUnique = nNb == 1 ? __pclParametre(i, n) : nullptr;
  if (pclUnique != nullptr && pclUnique->ePrepareValeur(0, this, pclErreur) == 0) return false;
  bool bTableau = false;
  if (pclUnique != nullptr && (pclUnique->wGetTypeMasque() & 0xFF) == 34) {
    if (!__bPrepareParametreTableauObjet<T>(pclUnique, tabTexte, bTableau, pclErreur, this)) return false;
    if (bTableau) {
      for (auto& cl : tabTexte) tab.push_back(cl.pszGet() != nullptr ? cl.pszGet() : (bLarge ? (const T*)L"" : (const T*)""));
    }
  }
  if (bTableau) {
    // (the elements are the parameters)
  } else if (pclUnique != nullptr && pclUnique->wGetTypeMasque() == kTYPE_TABANY) {
    const auto* pstTab = static_cast<const STTabAny*>(pclUnique->pGetPointeur());
    const int nElement = pstTab != nullptr ? pstTab->nNb : 0;
    tabTexte.resize(static_cast<std::size_t>(nElement));
    for (int k = 0; k < nElement; ++k) {
      CSLevel clTemporaire;
      bool b = clTemporaire.bConvertTypeANY(&pstTab->pclTab[k], pclErreur);
      CXYString<wchar_t> clTexte;
      b = b && clTemporaire.bGetStringConversion(clTexte, 0, nullptr, pclErreur);
      if (clTemporaire.bProprietaire()) clTemporaire.Purge(this);
      if (!b) return false;
      if constexpr (bLarge) {
        tabTexte[static_cast<std::size_t>(k)] = clTexte;
      } else {
        tabTexte[static_cast<std::size_t>(k)].nAffecteConversionExplicite(clTexte, 1252);
      }
    }
    for (auto& cl : tabTexte) tab.push_back(cl.pszGet() != nullptr ? cl.pszGet() : (bLarge ? (const T*)L"" : (const T*)""));
  } else {
    for (int k = 0; k < nNb; ++k) {
      void* p = __pParametreGetAdresse(i + k, n, bLarge ? kTYPE_PSTRW : kTYPE_PSTRA, __bModeAnsi() ? kOPTION_ANSI : 0,
                                       pclErreur);
      if (p == nullptr) return false;
      const T* psz = *static_cast<const T* const*>(p);
      tab.push_back(psz != nullptr ? psz : (bLarge ? (const T*)L"" : (const T*)""));
    }
  }
  Formate(clResultat, pszFormat, pszMarqueurs, tab);
  return true;
}

bool CVM::vbParametreConstruitChaineW(int i, int n, CXYString<wchar_t>& clResultat, const wchar_t* pszFormat,
                                      CXError* pclErreur) {
  return __bParametreConstruitChaine<wchar_t>(i, n, clResultat, pszFormat, kpszMARQUEURS_W, pclErreur);
}

bool CVM::vbParametreConstruitChaineA(int i, int n, CXYString<char>& clResultat, const char* pszFormat,
                                      CXError* pclErreur) {
  return __bParametreConstruitChaine<char>(i, n, clResultat, pszFormat, kpszMARQUEURS_A, pclErreur);
}

template <typename T>
bool CVM::__bConcatenationOptionnelle(CXYString<T>& clResultat, CSLevel* pclSeparateur, CSLevel* pclValeur,
                                      bool bSansSeparateurSiVide) {
  constexpr u16 wType = std::is_same_v<T, wchar_t> ? 16 : 19;
  if (!pclSeparateur->bConvertit(wType, this, &m_clErreur)) return false;
  if (pclValeur != nullptr && !pclValeur->bConvertit(wType, this, &m_clErreur)) return false;
  const CXYString<T> clSeparateur(static_cast<const T*>(pclSeparateur->pGetPointeur()), -1);
  if (pclValeur == nullptr) {
    clResultat.nConcatSeparateur(&clSeparateur, nullptr, bSansSeparateurSiVide ? 1 : 0);
    return true;
  }
  const CXYString<T> clValeur(static_cast<const T*>(pclValeur->pGetPointeur()), -1);
  clResultat.nConcatSeparateur(&clSeparateur, &clValeur, bSansSeparateurSiVide ? 1 : 0);
  return true;
}

namespace {
CKLBIN clBinaireDe(const CSLevel* pcl) {
  const auto* p = static_cast<const unsigned char*>(pcl->pGetPointeur());
  return CKLBIN(p, p != nullptr ? static_cast<int>(strblock::Header(p)->nLength) : 0);
}
}  // namespace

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

template bool CVM::__bConcatenationOptionnelle<wchar_t>(CXYString<wchar_t>&, CSLevel*, CSLevel*, bool);
template bool CVM::__bConcatenationOptionnelle<char>(CXYString<char>&, CSLevel*, CSLevel*, bool);

}  // namespace vj
