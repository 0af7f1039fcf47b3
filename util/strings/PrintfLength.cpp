#include "util/strings/PrintfLength.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "util/platform/WinPrintf.h"
#include "util/platform/XMalloc.h"

namespace vj {
namespace {

// Widths and precisions saturate here: the formatters refuse anything larger.
constexpr long kValeurMax = 0x7FFFFFFF;

// Digits a double, respectively a long double, can print before the point,
// with room for the sign, the point and an exponent.
constexpr long kChiffresDouble = 320;
constexpr long kChiffresLongDouble = 4950;

enum class eTaille { AUCUNE, COURT, LONG, LONGLONG };

std::size_t nLongueur(const char* p, long nMax) {
  return nMax >= 0 ? ::strnlen(p, static_cast<std::size_t>(nMax)) : std::strlen(p);
}
std::size_t nLongueur(const wchar_t* p, long nMax) {
  return nMax >= 0 ? ::wcsnlen(p, static_cast<std::size_t>(nMax)) : std::wcslen(p);
}

template <class T>
bool bChiffre(T c) {
  return c >= '0' && c <= '9';
}

template <class T>
long nLitNombre(const T*& p) {
  long n = 0;
  for (; bChiffre(*p); ++p) {
    n = n * 10 + (*p - '0');
    if (n > kValeurMax) n = kValeurMax;
  }
  return n;
}

long nMax(long a, long b) { return a > b ? a : b; }

template <class C>
long nChaine(va_list& args, long nLargeur, long nPrecision) {
  const C* psz = va_arg(args, const C*);
  // A precision bounds what is read: the string need not be terminated.
  long n = psz == nullptr ? 6 : static_cast<long>(nLongueur(psz, nPrecision > 0 ? nPrecision : -1));
  if (nPrecision > 0 && n > nPrecision) n = nPrecision;
  return nMax(nLargeur, nMax(n, 1));
}

// The estimate; bSur turns false when a directive is not bounded for certain.
template <class T>
long nEstime(const T* p, va_list& args, bool& bSur) {
  const bool bLarge = sizeof(T) != 1;
  const long nUnite = bLarge ? 4 : 1;
  long nTotal = 0;
  bSur = true;
  while (*p != 0) {
    if (*p != '%') {
      nTotal += nUnite;
      ++p;
      continue;
    }
    const T* pDirective = p++;
    if (*p == '%') {
      nTotal += nUnite;
      ++p;
      continue;
    }
    long nLargeur = 0;
    bool bLargeurEtoile = false;
    for (;; ++p) {
      if (*p == ' ' || *p == '+' || *p == '-' || *p == '0') continue;
      if (*p == '#') {
        nTotal += 2;
        continue;
      }
      if (*p == '*') {
        const long n = va_arg(args, int);
        nLargeur = n < 0 ? -n : n;  // a negative width is a left-aligned one
        bLargeurEtoile = true;
        continue;
      }
      break;
    }
    if (!bLargeurEtoile) nLargeur = nLitNombre(p);
    long nPrecision = 0;  // 0: none
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        const int n = va_arg(args, int);
        nPrecision = n > 0 ? n : 0;
        ++p;
      } else {
        nPrecision = nLitNombre(p);
      }
    }
    eTaille eT = eTaille::AUCUNE;
    bool bLongDouble = false;
    const T* pPrefixeF = nullptr;
    for (bool bPrefixe = true; bPrefixe;) {
      switch (*p) {
        case 'F':
          pPrefixeF = p;
          ++p;
          break;
        case 'N':
          bSur = false;  // the C formatter reads it as a conversion of its own
          ++p;
          break;
        case 'L':
          bLongDouble = true;
          eT = eTaille::LONGLONG;
          ++p;
          break;
        case 'h':
          eT = eTaille::COURT;
          p += (p[1] == 'h') ? 2 : 1;
          break;
        case 'l':
          eT = p[1] == 'l' ? eTaille::LONGLONG : eTaille::LONG;
          p += (p[1] == 'l') ? 2 : 1;
          break;
        case 'j':
        case 'z':
        case 't':
        case 'q':
          eT = eTaille::LONGLONG;
          ++p;
          break;
        case 'I':
          // The C formatter reads "I" as a flag and the digits as a width.
          bSur = false;
          if (p[1] == '3' && p[2] == '2') {
            eT = eTaille::AUCUNE;
            p += 3;
          } else if (p[1] == '6' && p[2] == '4') {
            eT = eTaille::LONGLONG;
            p += 3;
          } else {
            // Skips two or three characters, never past the terminator.
            const int nSaut = (p[1] == '3' || p[1] == '6') ? 3 : 2;
            for (int i = 0; i < nSaut && *p != 0; ++i) ++p;
          }
          break;
        default:
          bPrefixe = false;
          break;
      }
    }
    T cConversion = *p;
    if (cConversion == 0) {
      bSur = false;  // an incomplete directive at the end
      break;
    }
    long nCompte = 0;
    const bool bFlottant = cConversion == 'e' || cConversion == 'E' || cConversion == 'f' || cConversion == 'F' ||
                           cConversion == 'g' || cConversion == 'G' || cConversion == 'a' || cConversion == 'A';
    const bool bConnue = bFlottant || cConversion == 'c' || cConversion == 'C' || cConversion == 's' ||
                         cConversion == 'S' || cConversion == 'd' || cConversion == 'i' || cConversion == 'o' ||
                         cConversion == 'u' || cConversion == 'x' || cConversion == 'X' || cConversion == 'p' ||
                         cConversion == 'n';
    if (!bConnue && pPrefixeF != nullptr) {
      // "F" not followed by a conversion is the C formatter's %F.
      p = pPrefixeF;
      cConversion = 'F';
    }
    if (pPrefixeF != nullptr) bSur = false;
    switch (cConversion) {
      case 'c':
      case 'C':
        (void)va_arg(args, int);
        if (!bLarge && (cConversion == 'C' || eT == eTaille::LONG)) bSur = false;  // a multibyte sequence
        nCompte = nMax(2, nLargeur);
        break;
      case 's':
      case 'S': {
        // Which width of string: the format's own for %s, the other for %S,
        // 8-bit with h, wide with l.
        bool bChaineLarge = (cConversion == 's') == bLarge;
        if (eT == eTaille::COURT) bChaineLarge = false;
        if (eT == eTaille::LONG) bChaineLarge = true;
        if (bChaineLarge) {
          if (!bLarge) bSur = false;  // wide text written as multibyte
          nCompte = nChaine<wchar_t>(args, nLargeur, nPrecision);
        } else {
          nCompte = nChaine<char>(args, nLargeur, nPrecision);
        }
        break;
      }
      case 'd':
      case 'i':
      case 'o':
      case 'u':
      case 'x':
      case 'X':
        if (eT == eTaille::LONGLONG) {
          (void)va_arg(args, long long);
        } else if (eT == eTaille::LONG) {
          (void)va_arg(args, long);
        } else {
          (void)va_arg(args, int);
        }
        nCompte = nMax(32, nMax(nLargeur + nPrecision, nPrecision + 2));
        break;
      case 'p':
        (void)va_arg(args, void*);
        nCompte = nMax(32, nLargeur + nPrecision);
        break;
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        long nChiffres = kChiffresDouble;
        if (bLongDouble) {
          (void)va_arg(args, long double);
          nChiffres = kChiffresLongDouble;
        } else {
          (void)va_arg(args, double);
        }
        nCompte = nMax(512, nMax(nLargeur + nPrecision, (nPrecision > 0 ? nPrecision : 6) + nChiffres));
        break;
      }
      case 'n':
        (void)va_arg(args, void*);
        break;
      default:
        // Unknown to the estimate: no argument; the formatter is asked.
        bSur = false;
        nCompte = nLargeur + nUnite * static_cast<long>(p - pDirective + 1);
        break;
    }
    nTotal += nCompte;
    ++p;
  }
  return nTotal;
}

long nMesure(const char* pszFormat, va_list args, long) { return std::vsnprintf(nullptr, 0, pszFormat, args); }

// The wide formatter cannot measure without writing: the text is formatted
// into a buffer that doubles until it fits. -1 when the formatter refuses the
// text whatever the room (it will refuse it for the caller too).
long nMesure(const wchar_t* pszFormat, va_list args, long nEstime) {
  constexpr unsigned long kLocal = 512;
  wchar_t tabLocal[kLocal];
  unsigned long nTaille = static_cast<unsigned long>(nEstime) + 2;
  if (nTaille < kLocal) nTaille = kLocal;
  for (;;) {
    wchar_t* p = nTaille <= kLocal ? tabLocal : static_cast<wchar_t*>(XMALLOC_pNew_(nTaille * sizeof(wchar_t)));
    if (p == nullptr) return -1;
    va_list copie;
    va_copy(copie, args);
    errno = 0;
    const int n = vsnwprintfWin(p, nTaille, pszFormat, copie);
    const int nErreur = errno;
    va_end(copie);
    if (p != tabLocal) XMALLOC_Del_(p);
    if (n >= 0) return n;
    if (nErreur != 0 || nTaille > static_cast<unsigned long>(kValeurMax)) return -1;
    nTaille *= 2;
  }
}

}  // namespace

template <class T>
long STRG_nCalculeLongueurPrintf(const T* pszFormat, va_list args) {
  if (pszFormat == nullptr) return 0;
  // Walked on local copies: a parameter va_list cannot be advanced by a callee.
  va_list parcours;
  va_copy(parcours, args);
  bool bSur = true;
  long n = nEstime(pszFormat, parcours, bSur);
  va_end(parcours);
  if (!bSur) {
    va_list mesure;
    va_copy(mesure, args);
    n = nMax(n, nMesure(pszFormat, mesure, n));
    va_end(mesure);
  }
  return n;
}

template long STRG_nCalculeLongueurPrintf<char>(const char*, va_list);
template long STRG_nCalculeLongueurPrintf<wchar_t>(const wchar_t*, va_list);

}  // namespace vj
