#include "vm/utilities/NomLogique.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"
#include "vm/utilities/CaracteresIdentifiant.h"

namespace vj {

namespace {

constexpr int kMAX_SOURCE = 256;

struct Car {
  wchar_t c;
  bool bTrou;  // a replaced character
};

wchar_t cMappe(unsigned int nMode, wchar_t c) {
  wchar_t cOut = c;
  STR_nMapCharEx(nMode, &cOut, c);
  return cOut != 0 ? cOut : c;
}

int nCommun(wchar_t* pszDest, unsigned int nTaille, const wchar_t* pszSource, int nSource,
            const wchar_t* pszInterdits, int nInterdits) {
  if (pszDest == nullptr || nTaille == 0) return 0;
  if (pszSource == nullptr) pszSource = L"";
  std::size_t n = nSource < 0 ? std::wcslen(pszSource) : wcsnlen(pszSource, static_cast<std::size_t>(nSource));
  if (n > kMAX_SOURCE) n = kMAX_SOURCE;
  if (n > nTaille - 1) n = nTaille - 1;
  auto bInterdit = [&](wchar_t c) {
    for (int i = 0; i < nInterdits; ++i) {
      if (pszInterdits[i] == c) return true;
    }
    return false;
  };
  std::vector<Car> tab;
  tab.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const wchar_t c = pszSource[i];
    const wchar_t cTest = cMappe(STRMAP_STANDARD, c);
    if (pszInterdits != nullptr) {
      const bool bGarde = static_cast<u32>(cTest) < 256 ? (cTest >= 32 && !bInterdit(cTest))
                                                         : bCaractereIdentifiantSuivant(cTest);
      if (bGarde) tab.push_back({c, false});
      else if (i == 0) tab.push_back({L'_', false});
      else tab.push_back({0, true});
    } else {
      tab.push_back(bIsCaractPourNomLogiqueValide(cTest) ? Car{c, false} : Car{0, true});
    }
  }
  if (pszInterdits != nullptr) {
    while (!tab.empty() && !tab.back().bTrou && tab.back().c == L' ') tab.pop_back();
  } else if (!tab.empty() && !tab[0].bTrou && tab[0].c >= L'0' && tab[0].c <= L'9') {
    tab[0].c = L'_';
  }
  std::size_t nDebut = 0;
  while (nDebut < tab.size() && tab[nDebut].bTrou) ++nDebut;
  std::size_t nFin = tab.size();
  while (nFin > nDebut && tab[nFin - 1].bTrou) --nFin;
  std::wstring s;
  for (std::size_t i = nDebut; i < nFin; ++i) {
    if (!tab[i].bTrou) s += tab[i].c;
    else if (s.empty() || s.back() != L'_') s += L'_';
  }
  if (s.empty()) s = L"_";
  if (s.size() > nTaille - 1) s.resize(nTaille - 1);
  std::wmemcpy(pszDest, s.data(), s.size());
  pszDest[s.size()] = 0;
  return static_cast<int>(s.size());
}

}  // namespace

bool bIsCaractPourNomLogiqueValide(wchar_t c) {
  if (static_cast<u32>(c) < 256) {
    if (std::iswalnum(static_cast<wint_t>(c)) != 0 && static_cast<u32>(c) < 128) return true;
    for (const wchar_t* p = s_cTabCaracAuto; *p != 0; ++p) {
      if (*p == c) return true;
    }
    return false;
  }
  return bCaractereIdentifiantSuivant(c);
}

bool bIsNomLogiqueValide(const wchar_t* psz) {
  if (psz == nullptr) return true;
  for (; *psz != 0; ++psz) {
    if (!bIsCaractPourNomLogiqueValide(cMappe(STRMAP_STANDARD, *psz))) return false;
  }
  return true;
}

int nDecoupeNomLogique(const wchar_t* psz, int* pnNumero) {
  if (psz == nullptr) return -1;
  int nFin = static_cast<int>(std::wcslen(psz));
  int nDebut = nFin;
  while (nDebut > 0 && psz[nDebut - 1] >= L'0' && psz[nDebut - 1] <= L'9') --nDebut;
  if (nDebut == nFin) return -1;
  long long n = 0;
  for (int i = nDebut; i < nFin; ++i) {
    n = n * 10 + (psz[i] - L'0');
    if (n > INT_MAX) n = INT_MAX;
  }
  if (pnNumero != nullptr) *pnNumero = static_cast<int>(n);
  return nDebut;
}

int nTransformeEnNomLogique(wchar_t* pszDest, unsigned int nTaille, const wchar_t* pszSource, int nSource,
                            signed char bFichier) {
  if (bFichier != 0) {
    return nCommun(pszDest, nTaille, pszSource, nSource, s_cTabCaracInter,
                   static_cast<int>(std::wcslen(s_cTabCaracInter)));
  }
  return nCommun(pszDest, nTaille, pszSource, nSource, nullptr, 0);
}

int nTransformeEnNomLogiqueWeb(wchar_t* pszDest, unsigned int nTaille, const wchar_t* pszSource, int nSource,
                               const wchar_t* pszInterdits, int nInterdits) {
  if (pszDest == nullptr || nTaille == 0) return 0;
  if (pszSource == nullptr) pszSource = L"";
  const std::size_t n =
      nSource < 0 ? std::wcslen(pszSource) : wcsnlen(pszSource, static_cast<std::size_t>(nSource));
  std::wstring sSansAccent(pszSource, n);
  for (wchar_t& c : sSansAccent) c = cMappe(STRMAP_SANS_ACCENT, c);
  if (pszInterdits == nullptr) nInterdits = 0;
  static const wchar_t kAUCUN[] = L"";
  nCommun(pszDest, nTaille, sSansAccent.c_str(), static_cast<int>(sSansAccent.size()),
          pszInterdits != nullptr ? pszInterdits : kAUCUN, nInterdits);
  std::size_t nDebut = 0;
  while (pszDest[nDebut] == L'_' || (pszDest[nDebut] >= L'0' && pszDest[nDebut] <= L'9')) ++nDebut;
  std::wstring s(pszDest + nDebut);
  if (s.empty()) s = L"x";
  if (s.size() > nTaille - 1) s.resize(nTaille - 1);
  std::wmemcpy(pszDest, s.data(), s.size());
  pszDest[s.size()] = 0;
  return static_cast<int>(s.size());
}

int nTransformeEnNomLogiqueWebPage(wchar_t* pszDest, unsigned int nTaille, const wchar_t* pszSource, int nSource) {
  return nTransformeEnNomLogiqueWeb(pszDest, nTaille, pszSource, nSource, s_cTabCaracInterWebPage,
                                    static_cast<int>(std::wcslen(s_cTabCaracInterWebPage)));
}

int nTransformeEnNomLogiqueWebPur(wchar_t* pszDest, unsigned int nTaille, const wchar_t* pszSource, int nSource) {
  return nTransformeEnNomLogiqueWeb(pszDest, nTaille, pszSource, nSource, s_cTabCaracInterWebPur,
                                    static_cast<int>(std::wcslen(s_cTabCaracInterWebPur)));
}

}  // namespace vj
