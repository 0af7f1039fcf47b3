// The SQL date text read as the language's digits (TexteDateSQL.h).
#include "sql/expressions/TexteDateSQL.h"

#include <cwchar>

#include "util/strings/CXYString.h"

namespace vj {

namespace {

bool bTexte(u16 w) { return (w >= 16 && w <= 19) || (w >= 21 && w <= 23) || w == 110 || w == 134; }

// The n digits at p as a number; false when one is not a digit.
bool bChiffres(const wchar_t* p, int n, int* pn) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < L'0' || p[i] > L'9') return false;
    v = v * 10 + (p[i] - L'0');
  }
  *pn = v;
  return true;
}

bool bBlanc(wchar_t c) { return c == L' ' || c == L'\t'; }

// The digits of the date text of [p, q), or false.
bool bLit(const wchar_t* p, const wchar_t* q, wchar_t* pszSortie) {
  const long n = q - p;
  int nAnnee = 0, nMois = 0, nJour = 0;
  if (n < 10 || p[4] != L'-' || p[7] != L'-' || !bChiffres(p, 4, &nAnnee) || !bChiffres(p + 5, 2, &nMois) ||
      !bChiffres(p + 8, 2, &nJour))
    return false;
  if (n == 10) {
    std::swprintf(pszSortie, 9, L"%04d%02d%02d", nAnnee, nMois, nJour);
    return true;
  }
  int nHeure = 0, nMinute = 0, nSeconde = 0, nMilli = 0;
  if (n < 16 || (p[10] != L' ' && p[10] != L'T') || p[13] != L':' || !bChiffres(p + 11, 2, &nHeure) ||
      !bChiffres(p + 14, 2, &nMinute))
    return false;
  const wchar_t* r = p + 16;
  if (r < q) {
    if (q - r < 3 || r[0] != L':' || !bChiffres(r + 1, 2, &nSeconde)) return false;
    r += 3;
    if (r < q) {
      // A fraction of at least one digit: its first three make the
      // milliseconds, the others are dropped.
      if (r[0] != L'.' || q - r < 2) return false;
      int nPoids = 100;
      for (const wchar_t* s = r + 1; s < q; ++s) {
        if (*s < L'0' || *s > L'9') return false;
        nMilli += (*s - L'0') * nPoids;
        nPoids /= 10;
      }
    }
  }
  std::swprintf(pszSortie, 18, L"%04d%02d%02d%02d%02d%02d%03d", nAnnee, nMois, nJour, nHeure, nMinute, nSeconde,
                nMilli);
  return true;
}

}  // namespace

bool bTexteDateSQLEnChiffres(CAny* pclValeur) {
  if (pclValeur == nullptr || pclValeur->bEstNull()) return false;
  const u16 w = pclValeur->nGetTypeCode();
  if (!bTexte(w)) return false;
  CXYString<wchar_t> s;
  if (pclValeur->__nFillString(&s, nullptr) >= 100 || s.pszGet() == nullptr) return false;
  const wchar_t* p = s.pszGet();
  const wchar_t* q = p + s.nGetLongueur();
  while (p < q && bBlanc(*p)) ++p;
  while (q > p && bBlanc(q[-1])) --q;
  // A date text is at most 10 characters, a time 13 more, a fraction as
  // long as it is: only the shape's first characters are looked at first.
  if (q - p < 10 || p[4] != L'-') return false;
  wchar_t sz[18] = {};
  if (!bLit(p, q, sz)) return false;
  if (w == 16 || w == 110) {
    const CXYString<wchar_t> sChiffres(sz);
    pclValeur->__SetType(16);
    pclValeur->pclGetKind()->SetValue(&sChiffres);
  } else {
    char szA[18] = {};
    for (int i = 0; i < 17 && sz[i] != 0; ++i) szA[i] = static_cast<char>(sz[i]);
    const CXYString<char> sChiffres(szA);
    pclValeur->__SetType(19);
    pclValeur->pclGetKind()->SetValue(&sChiffres);
  }
  pclValeur->SetFlags(0);
  return true;
}

}  // namespace vj
