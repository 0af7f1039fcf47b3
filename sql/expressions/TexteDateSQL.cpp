// The SQL date text read as the language's digits (TexteDateSQL.h).
#include "sql/expressions/TexteDateSQL.h"

#include <cwchar>

#include "util/strings/CXYString.h"

namespace vj {

namespace {

bool bTexte(u16 w) { return (w >= 16 && w <= 19) || (w >= 21 && w <= 23) || w == 110 || w == 134; }

bool bBlanc(wchar_t c) { return c == L' ' || c == L'\t'; }

// The 1 to nMax digits at *pp, before q, as a number (at least nMin
// digits); *pp moves past them. False when there are fewer than nMin or a
// digit follows the last taken.
bool bChiffresVariables(const wchar_t** pp, const wchar_t* q, int nMin, int nMax, int* pn) {
  const wchar_t* p = *pp;
  int n = 0;
  int v = 0;
  while (p < q && n < nMax && *p >= L'0' && *p <= L'9') {
    v = v * 10 + (*p - L'0');
    ++p;
    ++n;
  }
  if (n < nMin || (p < q && *p >= L'0' && *p <= L'9')) return false;
  *pp = p;
  *pn = v;
  return true;
}

// The digits of the date text of [p, q), or false.
bool bLit(const wchar_t* p, const wchar_t* q, wchar_t* pszSortie) {
  int nAnnee = 0, nMois = 0, nJour = 0;
  if (!bChiffresVariables(&p, q, 4, 4, &nAnnee) || p == q || *p++ != L'-' ||
      !bChiffresVariables(&p, q, 1, 2, &nMois) || p == q || *p++ != L'-' || !bChiffresVariables(&p, q, 1, 2, &nJour))
    return false;
  if (p == q) {
    std::swprintf(pszSortie, 9, L"%04d%02d%02d", nAnnee, nMois, nJour);
    return true;
  }
  int nHeure = 0, nMinute = 0, nSeconde = 0, nMilli = 0;
  if ((*p != L' ' && *p != L'T') || ++p == q || !bChiffresVariables(&p, q, 1, 2, &nHeure) || p == q ||
      *p++ != L':' || !bChiffresVariables(&p, q, 2, 2, &nMinute))
    return false;
  if (p < q) {
    if (*p++ != L':' || !bChiffresVariables(&p, q, 2, 2, &nSeconde)) return false;
    if (p < q) {
      // A fraction of at least one digit: its first three make the
      // milliseconds, the others are dropped.
      if (*p != L'.' || q - p < 2) return false;
      int nPoids = 100;
      for (const wchar_t* r = p + 1; r < q; ++r) {
        if (*r < L'0' || *r > L'9') return false;
        nMilli += (*r - L'0') * nPoids;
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
  // A date text is 8 to 10 characters, a time 5 to 12 more, a fraction as
  // long as it is: only the shape's first characters are looked at first.
  if (q - p < 8 || p[4] != L'-') return false;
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
