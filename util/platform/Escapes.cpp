#include "util/platform/Escapes.h"

#include <cstring>
#include <cwchar>

#include "util/platform/XMalloc.h"

namespace vj {
namespace {

template <class T>
std::size_t __nLongueur(const T* psz) {
  if (psz == nullptr) return 0;
  if constexpr (sizeof(T) == 1) {
    return std::strlen(psz);
  } else {
    return std::wcslen(psz);
  }
}

template <class T>
T* __pszNouveau(std::size_t nCaracteres) {
  return static_cast<T*>(XXMALLOC_pNew_(nCaracteres * sizeof(T)));
}

template <class T>
void __Escape(const T* pszSource, T* pszOut, bool f1, bool f2, bool f3, bool f4, bool f5, bool f6, bool f7, bool f8,
              T q, T c) {
  T* o = pszOut;
  const T* p = pszSource;
  while (p != nullptr && *p != 0) {
    const T ch = *p;
    if (ch == T('\'')) {
      if (f1) *o++ = q;
      *o++ = ch;
      p++;
    } else if (ch == c) {
      const T suivant = p[1];
      if (suivant == T('_') || suivant == T('%')) {
        const bool bReEscape = suivant == T('_') ? f7 : f6;
        const bool bEscapeJoker = suivant == T('_') ? f5 : f4;
        if (bReEscape) {
          if (f3) *o++ = c;
          *o++ = c;
          if (bEscapeJoker) *o++ = c;
        } else {
          *o++ = c;
        }
        *o++ = suivant;
        p += 2;
      } else if (suivant == c) {
        *o++ = c;
        *o++ = c;
        if (f3 && f8) {
          *o++ = c;
          *o++ = c;
        }
        p += 2;
      } else {
        *o++ = c;
        if (f3) *o++ = c;
        p++;
      }
    } else if (ch == T('\\') && f2) {
      *o++ = ch;
      *o++ = ch;
      p++;
    } else if ((ch == T('%') && f4) || (ch == T('_') && f5)) {
      *o++ = c;
      *o++ = ch;
      p++;
    } else {
      *o++ = ch;
      p++;
    }
  }
  *o = 0;
}

template <class T>
T* __pszEscape(const T* pszSource, bool f1, bool f2, bool f3, bool f4, bool f5, bool f6, bool f7, bool f8, T q, T c) {
  T* psz = __pszNouveau<T>(2 * __nLongueur(pszSource) + 1);
  __Escape(pszSource, psz, f1, f2, f3, f4, f5, f6, f7, f8, q, c);
  return static_cast<T*>(XXMALLOC_pResize_(psz, (__nLongueur(psz) + 1) * sizeof(T)));
}

// An escape character before a wildcard or another one goes; the character
// after it is copied without being examined.
template <class T>
void __PurgeEscape(T* psz, T c) {
  if (psz == nullptr) return;
  T* o = psz;
  for (const T* p = psz; *p != 0;) {
    if (*p == c && (p[1] == T('%') || p[1] == T('_') || p[1] == c)) p++;
    *o++ = *p++;
  }
  *o = 0;
}

// Pairs of c become one, from the left.
template <class T>
void __PurgePaires(T* psz, T c) {
  if (psz == nullptr) return;
  T* o = psz;
  for (const T* p = psz; *p != 0;) {
    if (*p == c && p[1] == c) p++;
    *o++ = *p++;
  }
  *o = 0;
}

// From the end towards the start: a `cCible` preceded by a character that
// bPrecedent accepts loses that character, and the kept one is not paired
// again. The kept characters are gathered at the end of the text (the
// write index never falls below the read index), then moved to the front.
template <class T, class F>
void __PurgeDepuisLaFin(T* psz, T cCible, F bPrecedent) {
  if (psz == nullptr) return;
  const std::size_t n = __nLongueur(psz);
  if (n < 2) return;
  std::size_t nEcrit = n;  // the kept characters are psz[nEcrit .. n)
  std::size_t i = n;       // characters before i are still to read
  while (i > 0) {
    const T ch = psz[i - 1];
    psz[--nEcrit] = ch;
    if (ch == cCible && i >= 2 && bPrecedent(psz[i - 2])) {
      i -= 2;
    } else {
      i -= 1;
    }
  }
  std::memmove(psz, psz + nEcrit, (n - nEcrit) * sizeof(T));
  psz[n - nEcrit] = 0;
}

template <class T>
void __PurgeQuote(T* psz, bool bBackslash) {
  __PurgeDepuisLaFin(psz, T('\''), [bBackslash](T ch) { return ch == T('\'') || (bBackslash && ch == T('\\')); });
}

// ChangeEscape over an output sink: counts, or writes.
template <class T, class Sink>
void __ChangeEscape(const T* pszSource, const T* pszPourcent, const T* pszPourcentAvant, const T* pszPourcentApres,
                    const T* pszSoulign, const T* pszSoulignAvant, const T* pszSoulignApres, T c, Sink&& sortie) {
  if (pszSource != nullptr) {
    for (const T* p = pszSource; *p != 0;) {
      if (*p == c && p[1] == T('%')) {
        sortie(pszPourcentAvant);
        sortie(pszPourcent);
        sortie(pszPourcentApres);
        p += 2;
      } else if (*p == c && p[1] == T('_')) {
        sortie(pszSoulignAvant);
        sortie(pszSoulign);
        sortie(pszSoulignApres);
        p += 2;
      } else {
        const T un[2] = {*p, 0};
        sortie(un);
        p += (*p == c && p[1] == c) ? 2 : 1;
      }
    }
  }
}

template <class T>
T* __EcritChangeEscape(const T* pszSource, T* pszOut, const T* pszPourcent, const T* pszPourcentAvant,
                       const T* pszPourcentApres, const T* pszSoulign, const T* pszSoulignAvant,
                       const T* pszSoulignApres, T c) {
  T* o = pszOut;
  __ChangeEscape(pszSource, pszPourcent, pszPourcentAvant, pszPourcentApres, pszSoulign, pszSoulignAvant,
                 pszSoulignApres, c, [&o](const T* psz) {
                   const std::size_t n = __nLongueur(psz);
                   if (n > 0) std::memcpy(o, psz, n * sizeof(T));
                   o += n;
                 });
  *o = 0;
  return pszOut;
}

// The worst case of "every character expanded by the longest text" does not
// hold: an escaped wildcard is two characters but writes three texts. The
// size is therefore counted exactly before the text is made.
template <class T>
T* __pszChangeEscape(const T* pszSource, const T* pszPourcent, const T* pszPourcentAvant, const T* pszPourcentApres,
                     const T* pszSoulign, const T* pszSoulignAvant, const T* pszSoulignApres, T c) {
  std::size_t n = 0;
  __ChangeEscape(pszSource, pszPourcent, pszPourcentAvant, pszPourcentApres, pszSoulign, pszSoulignAvant,
                 pszSoulignApres, c, [&n](const T* psz) { n += __nLongueur(psz); });
  T* psz = __pszNouveau<T>(n + 1);
  return __EcritChangeEscape(pszSource, psz, pszPourcent, pszPourcentAvant, pszPourcentApres, pszSoulign,
                             pszSoulignAvant, pszSoulignApres, c);
}

}  // namespace

void Escape(const char* pszSource, char* pszOut, signed char f1, signed char f2, signed char f3, signed char f4,
            signed char f5, signed char f6, signed char f7, signed char f8, char cQuote, char cEscape) {
  __Escape(pszSource, pszOut, f1, f2, f3, f4, f5, f6, f7, f8, cQuote, cEscape);
}
void Escape(const wchar_t* pszSource, wchar_t* pszOut, signed char f1, signed char f2, signed char f3, signed char f4,
            signed char f5, signed char f6, signed char f7, signed char f8, wchar_t cQuote, wchar_t cEscape) {
  __Escape(pszSource, pszOut, f1, f2, f3, f4, f5, f6, f7, f8, cQuote, cEscape);
}
char* pszEscape(const char* pszSource, signed char f1, signed char f2, signed char f3, signed char f4, signed char f5,
                signed char f6, signed char f7, signed char f8, char cQuote, char cEscape) {
  return __pszEscape(pszSource, f1, f2, f3, f4, f5, f6, f7, f8, cQuote, cEscape);
}
wchar_t* pszEscape(const wchar_t* pszSource, signed char f1, signed char f2, signed char f3, signed char f4,
                   signed char f5, signed char f6, signed char f7, signed char f8, wchar_t cQuote, wchar_t cEscape) {
  return __pszEscape(pszSource, f1, f2, f3, f4, f5, f6, f7, f8, cQuote, cEscape);
}

void PurgeEscape(char* psz, char cEscape) { __PurgeEscape(psz, cEscape); }
void PurgeEscape(wchar_t* psz, wchar_t cEscape) { __PurgeEscape(psz, cEscape); }
void PurgeEscapeEscape(char* psz, char cEscape) { __PurgePaires(psz, cEscape); }
void PurgeEscapeEscape(wchar_t* psz, wchar_t cEscape) { __PurgePaires(psz, cEscape); }
void PurgeDoubleQuote(char* psz) {
  __PurgeDepuisLaFin(psz, '"', [](char ch) { return ch == '"'; });
}
void PurgeDoubleQuote(wchar_t* psz) {
  __PurgeDepuisLaFin(psz, L'"', [](wchar_t ch) { return ch == L'"'; });
}
void PurgeQuote(char* psz, signed char bBackslash) { __PurgeQuote(psz, bBackslash != 0); }
void PurgeQuote(wchar_t* psz, signed char bBackslash) { __PurgeQuote(psz, bBackslash != 0); }
void PurgeEscapeBackSlash(char* psz) {
  __PurgePaires(psz, '\\');
  __PurgeQuote(psz, true);
}
void PurgeEscapeBackSlash(wchar_t* psz) {
  __PurgePaires(psz, L'\\');
  __PurgeQuote(psz, true);
}

void ChangeEscape(const char* pszSource, char* pszOut, const char* pszPourcent, const char* pszPourcentAvant,
                  const char* pszPourcentApres, const char* pszSoulign, const char* pszSoulignAvant,
                  const char* pszSoulignApres, char cEscape) {
  __EcritChangeEscape(pszSource, pszOut, pszPourcent, pszPourcentAvant, pszPourcentApres, pszSoulign,
                      pszSoulignAvant, pszSoulignApres, cEscape);
}
void ChangeEscape(const wchar_t* pszSource, wchar_t* pszOut, const wchar_t* pszPourcent,
                  const wchar_t* pszPourcentAvant, const wchar_t* pszPourcentApres, const wchar_t* pszSoulign,
                  const wchar_t* pszSoulignAvant, const wchar_t* pszSoulignApres, wchar_t cEscape) {
  __EcritChangeEscape(pszSource, pszOut, pszPourcent, pszPourcentAvant, pszPourcentApres, pszSoulign,
                      pszSoulignAvant, pszSoulignApres, cEscape);
}
char* pszChangeEscape(const char* pszSource, const char* pszPourcent, const char* pszPourcentAvant,
                      const char* pszPourcentApres, const char* pszSoulign, const char* pszSoulignAvant,
                      const char* pszSoulignApres, char cEscape) {
  return __pszChangeEscape(pszSource, pszPourcent, pszPourcentAvant, pszPourcentApres, pszSoulign, pszSoulignAvant,
                           pszSoulignApres, cEscape);
}
wchar_t* pszChangeEscape(const wchar_t* pszSource, const wchar_t* pszPourcent, const wchar_t* pszPourcentAvant,
                         const wchar_t* pszPourcentApres, const wchar_t* pszSoulign, const wchar_t* pszSoulignAvant,
                         const wchar_t* pszSoulignApres, wchar_t cEscape) {
  return __pszChangeEscape(pszSource, pszPourcent, pszPourcentAvant, pszPourcentApres, pszSoulign, pszSoulignAvant,
                           pszSoulignApres, cEscape);
}

}  // namespace vj
