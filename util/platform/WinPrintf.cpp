#include "util/platform/WinPrintf.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

namespace vj {

namespace {

// Writes the converted format while there is room and counts every character
// it would need, so that sizing and converting can never disagree.
class CEcrivainFormat {
 public:
  CEcrivainFormat(wchar_t* out, unsigned long size) : m_pOut(out), m_nTaille(size) {}
  void Ajoute(wchar_t c) {
    if (m_nLongueur + 1 < m_nTaille) m_pOut[m_nLongueur] = c;
    ++m_nLongueur;
  }
  void Ajoute(std::wstring_view s) {
    for (wchar_t c : s) Ajoute(c);
  }
  // Terminates what was written; false when the whole did not fit.
  bool bTermine() {
    if (m_nTaille == 0) return false;
    m_pOut[m_nLongueur < m_nTaille ? m_nLongueur : m_nTaille - 1] = L'\0';
    return m_nLongueur < m_nTaille;
  }
  unsigned long nLongueur() const { return m_nLongueur; }

 private:
  wchar_t* m_pOut;
  unsigned long m_nTaille;
  unsigned long m_nLongueur = 0;
};

bool __bDans(wchar_t c, const wchar_t* ensemble) { return c != L'\0' && std::wcschr(ensemble, c) != nullptr; }

// The Windows size prefixes I64 (a 64-bit integer) and I32 at p: their
// length, 0 when p holds neither.
int __nPrefixeI(const wchar_t* p) {
  if (p[0] != L'I') return 0;
  return (p[1] == L'6' && p[2] == L'4') || (p[1] == L'3' && p[2] == L'2') ? 3 : 0;
}

// The C library's spelling of a Windows string or character directive, or
// null when the directive passes unchanged.
const wchar_t* __pszRemplacement(std::wstring_view taille, wchar_t conversion) {
  switch (conversion) {
    case L's':
      if (taille.empty() || taille == L"l") return L"ls";
      if (taille == L"h") return L"s";
      return nullptr;
    case L'S':
      if (taille.empty() || taille == L"h") return L"s";
      if (taille == L"l") return L"ls";
      return nullptr;
    case L'c':
      return taille.empty() ? L"lc" : nullptr;
    default:
      return nullptr;
  }
}

void __Convertit(const wchar_t* format, CEcrivainFormat& out) {
  const wchar_t* p = format;
  while (*p != L'\0') {
    if (*p != L'%') {
      out.Ajoute(*p++);
      continue;
    }
    out.Ajoute(*p++);
    if (*p == L'%') {
      out.Ajoute(*p++);
      continue;
    }
    // Argument position, flags, width and precision pass as they stand (an
    // I that begins no Windows size prefix too: the C library's flag).
    while (__bDans(*p, L"0123456789$-+ #'*.") || (*p == L'I' && __nPrefixeI(p) == 0)) out.Ajoute(*p++);
    // The size prefixes, I64 spelt as the C library's ll and I32 dropped (an
    // int is 32 bits): the C library would read the I as a flag and the
    // digits as a width, a 64-bit argument as an int.
    std::wstring sTaille;
    for (;;) {
      if (const int nI = __nPrefixeI(p)) {
        if (p[1] == L'6') sTaille += L"ll";
        p += nI;
      } else if (__bDans(*p, L"hlLqjzZt")) {
        sTaille += *p++;
      } else {
        break;
      }
    }
    const std::wstring_view taille(sTaille);
    if (const wchar_t* remplacement = __pszRemplacement(taille, *p)) {
      out.Ajoute(remplacement);
      ++p;
    } else {
      out.Ajoute(taille);
      if (*p != L'\0') out.Ajoute(*p++);
    }
  }
}

// A Windows format converted for the C library: on the stack when it is
// short, on the heap otherwise.
class CFormatUnix {
 public:
  explicit CFormatUnix(const wchar_t* format) {
    const unsigned long taille = _nCalculeTailleChaineFormattageUnix(format);
    if (taille > kPile) {
      m_pTas = static_cast<wchar_t*>(std::malloc(taille * sizeof(wchar_t)));
      if (m_pTas == nullptr) return;
    }
    m_bValide = _ConvertFormatWindowsToUnix(format, pszZone(), taille) >= 0;
  }
  CFormatUnix(const CFormatUnix&) = delete;
  CFormatUnix& operator=(const CFormatUnix&) = delete;
  ~CFormatUnix() { std::free(m_pTas); }
  bool bValide() const { return m_bValide; }  // false when the heap copy could not be had
  const wchar_t* pszFormat() const { return m_pTas != nullptr ? m_pTas : m_szPile; }

 private:
  wchar_t* pszZone() { return m_pTas != nullptr ? m_pTas : m_szPile; }

  static constexpr unsigned long kPile = 512 / sizeof(wchar_t);
  wchar_t m_szPile[kPile];
  wchar_t* m_pTas = nullptr;
  bool m_bValide = false;
};

// Formats with an already converted format into a growing memory stream: the
// C library's verdict on the whole text, without a size limit. Returns the
// length and hands back the malloc'd text through *texte, or -1 with errno
// (EILSEQ when the C library gives no reason: a character it cannot encode).
int __nFormateEnFlux(const wchar_t* formatUnix, va_list args, wchar_t** texte) {
  *texte = nullptr;
  std::size_t taille = 0;
  FILE* flux = ::open_wmemstream(texte, &taille);
  if (flux == nullptr) {
    errno = ENOMEM;
    return -1;
  }
  errno = 0;
  const int resultat = std::vfwprintf(flux, formatUnix, args);
  const int erreur = errno;
  std::fclose(flux);
  if (resultat < 0) {
    std::free(*texte);
    *texte = nullptr;
    errno = erreur != 0 ? erreur : EILSEQ;
    return -1;
  }
  return resultat;
}

// vswprintf into the caller's buffer with a converted format. When the C
// library answers -1 without a reason, the text either did not fit or held a
// character it cannot encode, so that a cut buffer is terminated only when it
// really holds the start of the text. The C library tells the first case by
// what it leaves: a text that did not fit fills every place but the last,
// which it never writes, and is not terminated; a refused one is terminated
// where it stopped. Only when the buffer shows neither (a text holding a
// zero character, a single place) does a second pass into a memory stream
// tell which: that pass holds the whole text, and a text cut by a width of
// millions of characters is not made a second time in memory for it.
// bTailleReelle: the buffer has its size's places (not so for the forms
// without a size, whose size is a bound), so that the last may be marked.
int __nFormateUnix(wchar_t* buffer, unsigned long size, const wchar_t* formatUnix, va_list args, bool bTailleReelle) {
  constexpr wchar_t kTemoin = 1;  // the last place, as long as nothing wrote it
  va_list copie;
  va_copy(copie, args);
  wchar_t cDernier = 0;  // the caller's, given back when the text leaves it alone
  const bool bMarque = bTailleReelle && size >= 2;
  if (bMarque) {
    cDernier = buffer[size - 1];
    buffer[0] = L'\0';
    buffer[size - 1] = kTemoin;
  }
  errno = 0;
  int resultat = std::vswprintf(buffer, size, formatUnix, args);
  const bool bTemoin = bMarque && buffer[size - 1] == kTemoin;
  if (resultat < 0 && bTemoin && errno == 0 && std::wmemchr(buffer, L'\0', size - 1) == nullptr) {
    buffer[size - 1] = L'\0';  // cut: the start of the text, terminated
    va_end(copie);
    return resultat;
  }
  if (bTemoin) buffer[size - 1] = cDernier;
  if (resultat < 0 && size != 0) {
    if (errno == 0) {
      wchar_t* texte = nullptr;
      if (__nFormateEnFlux(formatUnix, copie, &texte) >= 0) {
        std::free(texte);
        buffer[size - 1] = L'\0';
        errno = 0;
      } else {
        buffer[0] = L'\0';
      }
    } else {
      const int erreur = errno;
      buffer[0] = L'\0';
      errno = erreur;
    }
  }
  va_end(copie);
  return resultat;
}

}  // namespace

long _ConvertFormatWindowsToUnix(const wchar_t* format, wchar_t* out, unsigned long size) {
  if (format == nullptr || (out == nullptr && size != 0)) return -1;
  CEcrivainFormat ecrivain(out, size);
  __Convertit(format, ecrivain);
  return ecrivain.bTermine() ? static_cast<long>(ecrivain.nLongueur()) : -1;
}

unsigned long _nCalculeTailleChaineFormattageUnix(const wchar_t* format) {
  if (format == nullptr) return 0;
  CEcrivainFormat compteur(nullptr, 0);
  __Convertit(format, compteur);
  return compteur.nLongueur() + 1;
}

namespace {
int __nVsnwprintf(wchar_t* buffer, unsigned long size, const wchar_t* format, va_list args, bool bTailleReelle) {
  if (format == nullptr || (buffer == nullptr && size != 0)) {
    errno = EINVAL;
    return -1;
  }
  CFormatUnix formatUnix(format);
  if (!formatUnix.bValide()) {
    errno = ENOMEM;
    return -1;
  }
  return __nFormateUnix(buffer, size, formatUnix.pszFormat(), args, bTailleReelle);
}
}  // namespace

int vsnwprintfWin(wchar_t* buffer, unsigned long size, const wchar_t* format, va_list args) {
  return __nVsnwprintf(buffer, size, format, args, true);
}

int snwprintfWin(wchar_t* buffer, unsigned long size, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int resultat = vsnwprintfWin(buffer, size, format, args);
  va_end(args);
  return resultat;
}

int vswprintfWin(wchar_t* buffer, const wchar_t* format, va_list args) {
  return __nVsnwprintf(buffer, kTailleTamponSansLimite, format, args, false);
}

int swprintfWin(wchar_t* buffer, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int resultat = vswprintfWin(buffer, format, args);
  va_end(args);
  return resultat;
}

int vsznwprintfWin(wchar_t* buffer, unsigned long n, const wchar_t* format, va_list args) {
  if (buffer == nullptr || n == static_cast<unsigned long>(-1)) {
    errno = EINVAL;
    return -1;
  }
  const int resultat = vsnwprintfWin(buffer, n + 1, format, args);
  buffer[n] = L'\0';
  if (resultat < 0 || static_cast<unsigned long>(resultat) > n) return -1;
  return resultat;
}

int sznwprintfWin(wchar_t* buffer, unsigned long n, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int resultat = vsznwprintfWin(buffer, n, format, args);
  va_end(args);
  return resultat;
}

int vaswprintf(wchar_t** result, const wchar_t* format, va_list args) {
  if (result == nullptr || format == nullptr) {
    errno = EINVAL;
    return -1;
  }
  CFormatUnix formatUnix(format);
  if (!formatUnix.bValide()) {
    errno = ENOMEM;
    return -1;
  }
  const std::size_t longueurFormat = std::wcslen(format);
  // A first attempt in a buffer a little longer than the format: enough for
  // most messages.
  const std::size_t capacite = (longueurFormat & ~static_cast<std::size_t>(7)) + 8;
  auto* tampon = static_cast<wchar_t*>(std::realloc(*result, capacite * sizeof(wchar_t)));
  if (tampon == nullptr) {
    errno = ENOMEM;
    return -1;
  }
  *result = tampon;
  va_list copie;
  va_copy(copie, args);
  errno = 0;
  int resultat = std::vswprintf(tampon, capacite, formatUnix.pszFormat(), copie);
  va_end(copie);
  if (resultat >= 0) return resultat;
  if (errno == 0) {
    // Too long (or not encodable): one pass into a growing stream gives the
    // whole text in linear time, where repeated regrowth would not.
    wchar_t* texte = nullptr;
    va_copy(copie, args);
    resultat = __nFormateEnFlux(formatUnix.pszFormat(), copie, &texte);
    va_end(copie);
    if (resultat >= 0) {
      tampon = static_cast<wchar_t*>(std::realloc(*result, (static_cast<std::size_t>(resultat) + 1) * sizeof(wchar_t)));
      if (tampon == nullptr) {
        std::free(texte);
        errno = ENOMEM;
        return -1;
      }
      std::wmemcpy(tampon, texte, static_cast<std::size_t>(resultat) + 1);
      std::free(texte);
      *result = tampon;
      return resultat;
    }
  }
  if (errno != EILSEQ) return -1;
  tampon = static_cast<wchar_t*>(std::realloc(*result, (longueurFormat + 1) * sizeof(wchar_t)));
  if (tampon == nullptr) {
    errno = ENOMEM;
    return -1;
  }
  std::wmemcpy(tampon, format, longueurFormat + 1);
  *result = tampon;
  return static_cast<int>(longueurFormat);
}

}  // namespace vj
