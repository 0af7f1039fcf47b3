// The searches and extraction steps of strings that FOR EACH over a string
// and the built-in functions share (CComposanteVM.h).
#include <vector>

#include "vm/Source/CPourToutChaine.h"
#include "vm/Source/CVM.h"
#include "vm/module/CComposanteVM.h"

namespace vj {

namespace {

template <typename T>
int nLongueur(const CXYString<T>& cl) {
  return cl.pszGet() != nullptr ? cl.nGetLongueur() : 0;
}

template <typename T>
CXYString<T> clPartie(const T* psz, int nDebut, int n) {
  return n > 0 ? CXYString<T>(psz + nDebut, n) : CXYString<T>();
}

// A piece found at f (0-based start of the separator of length nSep) or not
// (f < 0), forwards.
template <typename T>
int nPieceAvant(STParcoursChaine& st, const CXYString<T>& str, int f, int nSep, CXYString<T>& strMorceau,
                int& nDebut) {
  const T* psz = str.pszGet();
  const int L = nLongueur(str);
  int& p = st.nPosition;
  nDebut = p;
  if (f >= 0) {
    strMorceau = clPartie(psz, p, f - p);
    p = f + nSep;
  } else {
    strMorceau = clPartie(psz, p, L - p);
    p = -1;
  }
  return 0;
}

// The same backwards.
template <typename T>
int nPieceArriere(STParcoursChaine& st, const CXYString<T>& str, int f, int nSep, CXYString<T>& strMorceau,
                  int& nDebut) {
  const T* psz = str.pszGet();
  int& p = st.nPosition;
  if (f >= 0) {
    const int d = f + nSep;
    strMorceau = clPartie(psz, d, p - d + 1);
    nDebut = d;
    p = f - 1;
  } else {
    strMorceau = clPartie(psz, 0, p + 1);
    nDebut = 0;
    p = -2;
  }
  return 0;
}

template <typename T>
int nSuivant(STParcoursChaine& st, const CXYString<T>& str, const CXYString<T>& strSep, CXYString<T>& strMorceau,
             int& nDebut) {
  nDebut = st.nPosition;
  const int n = nPasChampAvant(st.nPosition, str.pszGet(), nLongueur(str), strSep.pszGet(), nLongueur(strSep));
  strMorceau = clPartie(str.pszGet(), nDebut, n);
  return 0;
}

template <typename T>
int nPrecedent(STParcoursChaine& st, const CXYString<T>& str, const CXYString<T>& strSep, CXYString<T>& strMorceau,
               int& nDebut) {
  const int nSep = nLongueur(strSep);
  const int p = st.nPosition;
  // The last separator that ends at or before the position.
  const int f = (nSep > 0 && p >= 0) ? nPositionSousChaine(str.pszGet(), nLongueur(str), strSep.pszGet(), nSep,
                                                           p - nSep + 2, kPOSITION_ARRIERE) - 1
                                     : -1;
  return nPieceArriere(st, str, f, nSep, strMorceau, nDebut);
}

template <typename T>
int nTab(STParcoursChaine& st, const CXYString<T>& str, const CXYString<T>* tab, int n, CXYString<T>& strMorceau,
         int& nDebut, bool bArriere) {
  std::vector<const T*> tabTexte;
  std::vector<int> tabLg;
  for (int i = 0; i < n; ++i) {
    tabTexte.push_back(tab[i].pszGet());
    tabLg.push_back(nLongueur(tab[i]));
  }
  const int p = st.nPosition;
  int k = -1;
  int f = -1;
  if (!bArriere) {
    f = CVM::__s_nPositionTabOptimise(str.pszGet(), nLongueur(str), tabTexte.data(), tabLg.data(), n, p + 1, 0, k) - 1;
  } else if (p >= 0) {
    // The separator that ends last at or before the position.
    f = CVM::__s_nPositionTabOptimise(str.pszGet(), nLongueur(str), tabTexte.data(), tabLg.data(), n, p + 1,
                                      kPOSITION_ARRIERE, k) -
        1;
  }
  const int nSep = f >= 0 ? tabLg[static_cast<std::size_t>(k)] : 0;
  return bArriere ? nPieceArriere(st, str, f, nSep, strMorceau, nDebut)
                  : nPieceAvant(st, str, f, nSep, strMorceau, nDebut);
}

}  // namespace

int CComposanteVM::__s_nPosition(const CXYString<char>& str, const CXYString<char>& strSous, int nDebut,
                                 u32 nOptions) {
  return nPositionSousChaine(str.pszGet(), nLongueur(str), strSous.pszGet(), nLongueur(strSous), nDebut, nOptions);
}
int CComposanteVM::__s_nPosition(const CXYString<wchar_t>& str, const CXYString<wchar_t>& strSous, int nDebut,
                                 u32 nOptions) {
  return nPositionSousChaine(str.pszGet(), nLongueur(str), strSous.pszGet(), nLongueur(strSous), nDebut, nOptions);
}

int CComposanteVM::s_nExtraitChaineSuivant(STParcoursChaine& st, const CXYString<char>& str,
                                           const CXYString<char>& strSeparateur, CXYString<char>& strMorceau,
                                           int& nDebut) {
  return nSuivant(st, str, strSeparateur, strMorceau, nDebut);
}
int CComposanteVM::s_nExtraitChaineSuivant(STParcoursChaine& st, const CXYString<wchar_t>& str,
                                           const CXYString<wchar_t>& strSeparateur, CXYString<wchar_t>& strMorceau,
                                           int& nDebut) {
  return nSuivant(st, str, strSeparateur, strMorceau, nDebut);
}
int CComposanteVM::s_nExtraitChainePrecedent(STParcoursChaine& st, const CXYString<char>& str,
                                             const CXYString<char>& strSeparateur, CXYString<char>& strMorceau,
                                             int& nDebut) {
  return nPrecedent(st, str, strSeparateur, strMorceau, nDebut);
}
int CComposanteVM::s_nExtraitChainePrecedent(STParcoursChaine& st, const CXYString<wchar_t>& str,
                                             const CXYString<wchar_t>& strSeparateur, CXYString<wchar_t>& strMorceau,
                                             int& nDebut) {
  return nPrecedent(st, str, strSeparateur, strMorceau, nDebut);
}
int CComposanteVM::s_nExtraitChaineSuivantTab(STParcoursChaine& st, const CXYString<char>& str,
                                              const CXYString<char>* tabSeparateur, int nNbSeparateur,
                                              CXYString<char>& strMorceau, int& nDebut) {
  return nTab(st, str, tabSeparateur, nNbSeparateur, strMorceau, nDebut, false);
}
int CComposanteVM::s_nExtraitChaineSuivantTab(STParcoursChaine& st, const CXYString<wchar_t>& str,
                                              const CXYString<wchar_t>* tabSeparateur, int nNbSeparateur,
                                              CXYString<wchar_t>& strMorceau, int& nDebut) {
  return nTab(st, str, tabSeparateur, nNbSeparateur, strMorceau, nDebut, false);
}
int CComposanteVM::s_nExtraitChainePrecedentTab(STParcoursChaine& st, const CXYString<char>& str,
                                                const CXYString<char>* tabSeparateur, int nNbSeparateur,
                                                CXYString<char>& strMorceau, int& nDebut) {
  return nTab(st, str, tabSeparateur, nNbSeparateur, strMorceau, nDebut, true);
}
int CComposanteVM::s_nExtraitChainePrecedentTab(STParcoursChaine& st, const CXYString<wchar_t>& str,
                                                const CXYString<wchar_t>* tabSeparateur, int nNbSeparateur,
                                                CXYString<wchar_t>& strMorceau, int& nDebut) {
  return nTab(st, str, tabSeparateur, nNbSeparateur, strMorceau, nDebut, true);
}

}  // namespace vj
