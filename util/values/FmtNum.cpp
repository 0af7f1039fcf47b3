// Number text formatting: every step works on one bounded work area, and any
// step that would grow it beyond 80 characters turns the result into "*E*".
#include "util/values/FmtNum.h"

#include <cwchar>

namespace vj {

namespace {

constexpr int kMAX_TEXTE = kTAILLE_FMTNUM - 1;  // characters of the work area
constexpr int kMAX_EXPOSANT = 8;                // characters after "e"
constexpr int kLIMITE_DEVELOPPEMENT = 50;       // an expansion grows the text up to this

bool __bChiffre(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool __bSeparateur(wchar_t c) { return c == L'.' || c == L','; }

// The work area: a text of at most kMAX_TEXTE characters. Growing members
// return false (the text unchanged) when the result would not fit.
struct STTexte {
  wchar_t sz[kTAILLE_FMTNUM];
  int n = 0;

  bool bInsere(int nPos, wchar_t c, int nFois = 1) {
    if (nFois <= 0) return true;
    if (nFois > kMAX_TEXTE - n) return false;
    for (int i = n - 1; i >= nPos; i--) sz[i + nFois] = sz[i];
    for (int i = 0; i < nFois; i++) sz[nPos + i] = c;
    n += nFois;
    return true;
  }
  bool bAjoute(wchar_t c, int nFois = 1) { return bInsere(n, c, nFois); }
  void Supprime(int nPos, int nFois = 1) {
    for (int i = nPos; i + nFois < n; i++) sz[i] = sz[i + nFois];
    n -= nFois;
  }
  void Coupe(int nPos) { n = nPos; }
  // The first "." or, when there is none, the first ","; -1 when neither.
  int nSeparateur() const {
    for (int i = 0; i < n; i++)
      if (sz[i] == L'.') return i;
    for (int i = 0; i < n; i++)
      if (sz[i] == L',') return i;
    return -1;
  }
  bool bChiffreNonNul() const {
    for (int i = 0; i < n; i++)
      if (sz[i] >= L'1' && sz[i] <= L'9') return true;
    return false;
  }
  bool bContient(wchar_t c, int nFin) const {
    for (int i = 0; i < nFin; i++)
      if (sz[i] == c) return true;
    return false;
  }
};

// Adds one to the digit at nPos with carries to the left over digits and
// separators; when every digit up to the start was a "9", a "1" is put in
// front of them. False when the text no longer fits.
bool __bIncremente(STTexte& t, int nPos) {
  int i = nPos;
  for (; i >= 0; i--) {
    if (__bSeparateur(t.sz[i])) continue;
    if (!__bChiffre(t.sz[i])) break;
    if (t.sz[i] != L'9') {
      t.sz[i]++;
      return true;
    }
    t.sz[i] = L'0';
  }
  return t.bInsere(i + 1, L'1');
}

// Moves the decimal separator nExposant places (step 4). Returns 1 when done,
// 0 when the expansion would go beyond kLIMITE_DEVELOPPEMENT characters (the
// text is then unusable), -1 when it exceeds the width W (failure "*E*").
int __nDeveloppe(STTexte& t, long nExposant, int nLargeur) {
  const int nDebut = (t.n > 0 && t.sz[0] == L'-') ? 1 : 0;
  const int nSep = t.nSeparateur();
  int p;  // characters of the number before the separator
  if (nSep >= 0) {
    t.Supprime(nSep);
    p = nSep - nDebut;
  } else {
    p = t.n - nDebut;
  }
  for (; nExposant > 0; nExposant--) {
    if (nDebut + p == t.n) {  // no digit follows: a zero comes in
      if (t.n >= kLIMITE_DEVELOPPEMENT) return 0;
      t.bAjoute(L'0');
      if (nLargeur != -1 && t.n > nLargeur) return -1;
    }
    p++;
  }
  for (; nExposant < 0; nExposant++) {
    if (p == 0) {  // no digit precedes: a zero comes in front
      if (t.n >= kLIMITE_DEVELOPPEMENT) return 0;
      t.bInsere(nDebut, L'0');
    } else {
      p--;
    }
  }
  // A number below 1 keeps a "0" before its separator.
  if (p == 0 && t.n > nDebut) {
    t.bInsere(nDebut, L'0');
    p = 1;
  }
  if (nDebut + p < t.n) t.bInsere(nDebut + p, L'.');
  return 1;
}

// Keeps S significant digits (step 5). False when the text no longer fits.
bool __bSignificatifs(STTexte& t, int nSignificatifs) {
  int i = 0;
  while (i < t.n && !(t.sz[i] >= L'1' && t.sz[i] <= L'9')) i++;
  if (i == t.n) return true;
  int nGardes = 0;
  int nDernier = -1;
  for (; i < t.n && nGardes < nSignificatifs; i++) {
    if (__bSeparateur(t.sz[i])) continue;
    if (!__bChiffre(t.sz[i])) return true;
    nGardes++;
    nDernier = i;
  }
  while (i < t.n && __bSeparateur(t.sz[i])) i++;
  if (i >= t.n || !__bChiffre(t.sz[i])) return true;
  const bool bArrondi = t.sz[i] >= L'5';
  for (int j = i; j < t.n; j++)
    if (__bChiffre(t.sz[j])) t.sz[j] = L'0';
  return !bArrondi || __bIncremente(t, nDernier);
}

// Forces D decimals (step 6). False when the text no longer fits.
bool __bDecimales(STTexte& t, int nDecimales) {
  const int nSep = t.nSeparateur();
  if (nSep < 0) return nDecimales == 0 || (t.bAjoute(L'.') && t.bAjoute(L'0', nDecimales));
  int nChiffres = 0;
  while (nSep + 1 + nChiffres < t.n && __bChiffre(t.sz[nSep + 1 + nChiffres])) nChiffres++;
  if (nChiffres == 0) {
    if (nDecimales == 0) {
      t.Supprime(nSep);
      return true;
    }
    return t.bInsere(nSep + 1, L'0', nDecimales);
  }
  if (nChiffres > nDecimales) {
    const int nCoupe = nSep + 1 + nDecimales;
    const bool bArrondi = t.sz[nCoupe] >= L'5';
    t.Coupe(nCoupe);
    if (bArrondi && !__bIncremente(t, nCoupe - 1)) return false;
    if (t.n > 0 && __bSeparateur(t.sz[t.n - 1])) t.Coupe(t.n - 1);
    return true;
  }
  return t.bInsere(nSep + 1 + nChiffres, L'0', nDecimales - nChiffres);
}

// Removes trailing "0" characters from [0, nFin) and then a separator left
// last; returns the new end.
int __nEnleveZeros(STTexte& t, int nFin, bool bVirgule) {
  int nNouvelleFin = nFin;
  while (nNouvelleFin > 0 && t.sz[nNouvelleFin - 1] == L'0') nNouvelleFin--;
  if (nNouvelleFin > 0 && (t.sz[nNouvelleFin - 1] == L'.' || (bVirgule && t.sz[nNouvelleFin - 1] == L',')))
    nNouvelleFin--;
  if (nNouvelleFin != nFin) t.Supprime(nNouvelleFin, nFin - nNouvelleFin);
  return nNouvelleFin;
}

wchar_t* __pszEchec(wchar_t* psz) {
  std::wcscpy(psz, L"*E*");
  return psz;
}

}  // namespace

wchar_t* FmtNum(wchar_t* psz, int nLargeur, int nDecimales, int nSignificatifs, int nAlignement, signed char bDeveloppe,
                signed char bEpure) {
  if (psz == nullptr) return psz;
  if (nLargeur < -1) nLargeur = -1;
  if (nDecimales < -1) nDecimales = -1;

  // 1. Copy, without the spaces around.
  STTexte t;
  int nLong = 0;
  while (nLong <= kMAX_TEXTE && psz[nLong] != 0) nLong++;
  if (nLong > kMAX_TEXTE) return __pszEchec(psz);
  int nDebut = 0;
  while (nDebut < nLong && psz[nDebut] == L' ') nDebut++;
  while (nLong > nDebut && psz[nLong - 1] == L' ') nLong--;
  for (int i = nDebut; i < nLong; i++) t.sz[t.n++] = psz[i];

  // 2. The exponent part.
  wchar_t szExposant[kMAX_EXPOSANT + 1];
  bool bExposant = false;
  for (int i = 0; i < t.n; i++) {
    if (t.sz[i] != L'e' && t.sz[i] != L'E') continue;
    const int nLongExposant = t.n - i - 1;
    if (nLongExposant > kMAX_EXPOSANT) return __pszEchec(psz);
    for (int j = 0; j < nLongExposant; j++) szExposant[j] = t.sz[i + 1 + j];
    szExposant[nLongExposant] = 0;
    t.Coupe(i);
    bExposant = true;
    break;
  }

  // 3. No "+" in front.
  if (t.n > 0 && t.sz[0] == L'+') t.Supprime(0);

  // 4. The exponent applied to the digits.
  bool bEcritExposant = bExposant;
  if (bExposant && bDeveloppe) {
    STTexte tAvant = t;
    const int nResultat = __nDeveloppe(t, std::wcstol(szExposant, nullptr, 10), nLargeur);
    if (nResultat < 0) return __pszEchec(psz);
    if (nResultat == 0)
      t = tAvant;  // too long to expand: the exponent form keeps the value
    else
      bEcritExposant = false;
  }

  // 5. Significant digits.
  if (nSignificatifs > 0 && !__bSignificatifs(t, nSignificatifs)) return __pszEchec(psz);

  // 6 and 7. Decimals forced, or trailing decimal zeros dropped.
  if (nDecimales != -1) {
    if (!__bDecimales(t, nDecimales)) return __pszEchec(psz);
  } else if (t.nSeparateur() >= 0) {
    __nEnleveZeros(t, t.n, true);
  }

  // 8. No negative zero.
  if (t.n > 0 && t.sz[0] == L'-' && !t.bChiffreNonNul()) t.Supprime(0);

  // 9. The exponent written back.
  const int nFinMantisse = t.n;
  if (bEcritExposant) {
    if (!t.bAjoute(L'e')) return __pszEchec(psz);
    for (int j = 0; szExposant[j] != 0; j++)
      if (!t.bAjoute(szExposant[j])) return __pszEchec(psz);
  }

  // 10. The width.
  int nDecalage = 0;  // spaces put in front
  if (nLargeur != -1) {
    if (t.n > nLargeur) return __pszEchec(psz);
    if (t.n < nLargeur && (nAlignement == 0 || nAlignement == 1)) {
      if (nAlignement == 0) nDecalage = nLargeur - t.n;
      if (!t.bInsere(nAlignement == 0 ? 0 : t.n, L' ', nLargeur - t.n)) return __pszEchec(psz);
    }
  }

  // 11. Trailing zeros after a "." of the digits (never of the exponent).
  if (bEpure) {
    const int nFinChiffres = bEcritExposant ? nFinMantisse + nDecalage : t.n;
    if (t.bContient(L'.', nFinChiffres)) __nEnleveZeros(t, nFinChiffres, false);
  }

  // 12. Back over the caller's text.
  for (int i = 0; i < t.n; i++) psz[i] = t.sz[i];
  psz[t.n] = 0;
  return psz;
}

}  // namespace vj
