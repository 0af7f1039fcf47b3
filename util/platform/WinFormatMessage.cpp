#include "util/platform/WinFormatMessage.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "util/platform/WinPrintf.h"
#include "util/platform/WinUtf8.h"

namespace vj {

namespace {

constexpr unsigned kBlocTravail = 65536;  // work buffers of FormatMessageWin grow by this many characters
constexpr std::size_t kMaxConversion = 30;      // characters of a printf sConversion between the two '!'
constexpr int kMaxEtoiles = 2;
constexpr unsigned kLargeurSansCoupure = 0xFF;

// The C library's text for an error number, as wide text.
std::wstring __swTexteSysteme(int code) {
  char tampon[256];
  return plateforme::swUTF8VersWide(::strerror_r(code, tampon, sizeof tampon));
}

bool __bBlancOuTab(wchar_t c) { return c == L' ' || c == L'\t'; }

// How an argument lies in the caller's list: the type its conversion names,
// as the C calling convention passed it (promoted), or a pointer-sized word
// for an argument that no insert names.
enum eTypeArgument : u8 {
  TA_MOT,          // unknown: a pointer-sized word
  TA_INT,          // int and what promotes to it (char, short, wide character)
  TA_INT64,        // long, long long, size_t, ptrdiff_t, intmax_t
  TA_POINTEUR,     // strings, %p, %n
  TA_DOUBLE,
  TA_LONGDOUBLE,
};

// The type of the value a printf conversion reads ("-10s", ".2f", "lu" ...),
// as the C library reads it once the format has been converted: the flags,
// width and precision first, then the length modifiers, then the conversion.
eTypeArgument __eTypeConversion(const std::wstring& sConversion) {
  // The Windows size prefixes I64 and I32 at i (the converted format reads
  // them as ll and as nothing).
  const auto nPrefixeI = [&](std::size_t i) -> std::size_t {
    if (sConversion.compare(i, 3, L"I64") == 0 || sConversion.compare(i, 3, L"I32") == 0) return 3;
    return 0;
  };
  std::size_t i = 0;
  while (i < sConversion.size() && std::wcschr(L"0123456789$-+ #'I*.", sConversion[i]) != nullptr &&
         nPrefixeI(i) == 0) {
    ++i;
  }
  bool bLong = false;
  bool bLongDouble = false;
  for (;;) {
    if (const std::size_t n = nPrefixeI(i)) {
      if (sConversion[i + 1] == L'6') bLong = true;
      i += n;
    } else if (i < sConversion.size() && std::wcschr(L"hlLqjzZt", sConversion[i]) != nullptr) {
      const wchar_t c = sConversion[i++];
      if (c != L'h') bLong = true;
      if (c == L'L') bLongDouble = true;
    } else {
      break;
    }
  }
  if (i >= sConversion.size()) return TA_MOT;
  const wchar_t c = sConversion[i];
  if (std::wcschr(L"diouxX", c) != nullptr) return bLong ? TA_INT64 : TA_INT;
  if (c == L'c' || c == L'C') return TA_INT;
  if (std::wcschr(L"sSpn", c) != nullptr) return TA_POINTEUR;
  if (std::wcschr(L"eEfFgGaA", c) != nullptr) return bLongDouble ? TA_LONGDOUBLE : TA_DOUBLE;
  return TA_MOT;
}

// An insert as the pattern writes it: %n or %n!conversion!.
struct STInsert {
  unsigned nNumero = 0;
  bool bConversion = false;   // written between two '!'
  std::wstring sConversion;   // "s" when not written
  int nEtoiles = 0;           // its '*', each taking one more argument
};

// p at the insert's first digit (1 to 9): reads the insert and moves past
// it. 0, or EINVAL for a third digit, a conversion without its closing '!',
// longer than 30 characters or with more than two '*'.
int __nLitInsert(const wchar_t*& p, STInsert& st) {
  st.nNumero = static_cast<unsigned>(*p++ - L'0');
  if (*p >= L'0' && *p <= L'9') {
    st.nNumero = st.nNumero * 10 + static_cast<unsigned>(*p++ - L'0');
    if (*p >= L'0' && *p <= L'9') return EINVAL;
  }
  st.bConversion = false;
  st.sConversion = L"s";
  st.nEtoiles = 0;
  if (*p != L'!') return 0;
  const wchar_t* debut = p + 1;
  const wchar_t* fin = debut;
  while (*fin != L'\0' && *fin != L'!' && static_cast<std::size_t>(fin - debut) <= kMaxConversion) ++fin;
  if (*fin != L'!' || static_cast<std::size_t>(fin - debut) > kMaxConversion) return EINVAL;
  st.sConversion.assign(debut, fin);
  st.nEtoiles = static_cast<int>(std::count(st.sConversion.begin(), st.sConversion.end(), L'*'));
  if (st.nEtoiles > kMaxEtoiles) return EINVAL;
  st.bConversion = true;
  p = fin + 1;
  return 0;
}

// The arguments an insert hands printf, in its order: its own, then one per
// '*' after the highest taken so far (*pnPris, updated). printf reads the
// '*' values (ints) first and the value last: the insert's own argument is a
// width when it has a '*'. False when an index passes the 200 arguments.
bool __bArgumentsInsert(const STInsert& st, unsigned* pnPris, unsigned (&anIndex)[1 + kMaxEtoiles], int* pnb) {
  *pnb = 1 + st.nEtoiles;
  if (st.nNumero + static_cast<unsigned>(st.nEtoiles) > kMaxArgumentsMessage) return false;
  for (int i = 0; i < *pnb; ++i) {
    anIndex[i] = i == 0 ? st.nNumero : *pnPris + 1;
    if (anIndex[i] > kMaxArgumentsMessage) return false;
    if (anIndex[i] > *pnPris) *pnPris = anIndex[i];
  }
  return true;
}

// The type of every argument the pattern's inserts name, from the first
// insert that names it: each is then read from the list with its own type,
// whatever the order in which the inserts take them. Stops where the
// formatter would stop (%0, a bad insert).
void __TypeArguments(const wchar_t* pattern, eTypeArgument (&aeType)[kMaxArgumentsMessage]) {
  unsigned nPris = 0;
  const wchar_t* p = pattern;
  while (*p != L'\0') {
    if (*p++ != L'%') continue;
    if (*p == L'\0' || *p == L'0') return;
    if (*p < L'1' || *p > L'9') {
      ++p;
      continue;
    }
    STInsert st;
    unsigned anIndex[1 + kMaxEtoiles];
    int nb = 0;
    if (__nLitInsert(p, st) != 0 || !__bArgumentsInsert(st, &nPris, anIndex, &nb)) return;
    const eTypeArgument eValeur = __eTypeConversion(st.sConversion);
    for (int i = 0; i < nb; ++i) {
      eTypeArgument& e = aeType[anIndex[i] - 1];
      if (e == TA_MOT) e = i == nb - 1 ? eValeur : TA_INT;
    }
  }
}

// One argument as read: an integer or a pointer in nMot, or a floating-point
// value in ld.
struct STArgument {
  u64 nMot = 0;
  long double ld = 0;
  bool bFlottant = false;

  u64 nEntier() const { return bFlottant ? std::bit_cast<u64>(static_cast<double>(ld)) : nMot; }
  long double ldFlottant() const { return bFlottant ? ld : static_cast<long double>(std::bit_cast<double>(nMot)); }
};

// sznwprintfWin with the '*' values and the value, handed with the type the
// conversion names.
template <typename... Etoiles>
int __nFormateValeur(wchar_t* out, unsigned long n, const wchar_t* format, eTypeArgument eType, const STArgument& v,
                     Etoiles... etoiles) {
  switch (eType) {
    case TA_INT:
      return sznwprintfWin(out, n, format, etoiles..., static_cast<int>(v.nEntier()));
    case TA_INT64:
      return sznwprintfWin(out, n, format, etoiles..., static_cast<long long>(v.nEntier()));
    case TA_POINTEUR:
      return sznwprintfWin(out, n, format, etoiles..., reinterpret_cast<const void*>(static_cast<std::uintptr_t>(v.nEntier())));
    case TA_DOUBLE:
      return sznwprintfWin(out, n, format, etoiles..., static_cast<double>(v.ldFlottant()));
    case TA_LONGDOUBLE:
      return sznwprintfWin(out, n, format, etoiles..., v.ldFlottant());
    case TA_MOT:
      break;
  }
  return sznwprintfWin(out, n, format, etoiles..., v.nEntier());
}

int __nFormateInsert(wchar_t* out, unsigned long n, const wchar_t* format, eTypeArgument eValeur,
                     const STArgument* a, int nb) {
  switch (nb) {
    case 1:
      return __nFormateValeur(out, n, format, eValeur, a[0]);
    case 2:
      return __nFormateValeur(out, n, format, eValeur, a[1], static_cast<int>(a[0].nEntier()));
    default:
      return __nFormateValeur(out, n, format, eValeur, a[2], static_cast<int>(a[0].nEntier()),
                              static_cast<int>(a[1].nEntier()));
  }
}

class CFormateurMessage {
 public:
  CFormateurMessage(unsigned maxWidth, bool bIgnore, bool bTableau, va_list* args, wchar_t* out, unsigned size)
      : m_nLargeur(maxWidth),
        m_bCoupe(maxWidth != 0 && maxWidth != kLargeurSansCoupure),
        m_bIgnore(bIgnore),
        m_bTableau(bTableau),
        m_pArgs(args),
        m_pOut(out),
        m_nTaille(size) {}

  int nFormate(const wchar_t* pattern) {
    if (!m_bIgnore && m_pArgs != nullptr && !m_bTableau) __TypeArguments(pattern, m_aeType);
    const wchar_t* p = pattern;
    while (*p != L'\0') {
      int code = 0;
      const wchar_t c = *p;
      if (c == L'\r' || c == L'\n') {
        // CR, LF, CR LF and LF CR are one line break.
        ++p;
        if (*p == (c == L'\r' ? L'\n' : L'\r')) ++p;
        code = m_nLargeur != 0 ? nEcrit(L' ', true) : nFinDeLigne();
      } else if (c == L' ') {
        ++p;
        code = nEcrit(L' ', true);
      } else if (c != L'%') {
        ++p;
        code = nEcrit(c, false);
      } else {
        ++p;
        code = nEchappement(p);
        if (code == kFin) return 0;
      }
      if (code != 0) return code;
    }
    return 0;
  }

  // Terminates the output; the length of the text written.
  unsigned nTermine() {
    if (m_nTaille != 0) m_pOut[m_nPos] = L'\0';
    return m_nPos;
  }

 private:
  static constexpr int kFin = -1;  // %0: the output ends here

  // After '%': the escape or insert at p, which is advanced past it.
  int nEchappement(const wchar_t*& p) {
    const wchar_t c = *p;
    if (c == L'\0') return EINVAL;
    ++p;
    switch (c) {
      case L'0':
        return kFin;
      case L'n':
        return nFinDeLigne();
      case L'r':
        return nEcrit(L'\r', false);
      case L't':
        return nEcrit(L'\t', true, true);
      case L'b':
        return nEcrit(L' ', true);
      default:
        break;
    }
    if (c >= L'1' && c <= L'9') {
      --p;
      STInsert st;
      if (int code = __nLitInsert(p, st)) return code;
      return m_bIgnore ? nCopieInsert(st) : nInsert(st);
    }
    if (m_bIgnore) {
      if (int code = nEcrit(L'%', false)) return code;
    }
    return nEcrit(c, false);
  }

  int nCopieInsert(const STInsert& st) {
    std::wstring texte = L"%" + std::to_wstring(st.nNumero);
    if (st.bConversion) texte += L"!" + st.sConversion + L"!";
    return nEcritTexte(texte.data(), texte.size());
  }

  int nInsert(const STInsert& st) {
    if (m_pArgs == nullptr) return EINVAL;
    unsigned anIndex[1 + kMaxEtoiles];
    int nb = 0;
    if (!__bArgumentsInsert(st, &m_nPris, anIndex, &nb)) return EINVAL;
    STArgument a[1 + kMaxEtoiles];
    for (int i = 0; i < nb; ++i) a[i] = stArgument(anIndex[i]);
    const eTypeArgument eValeur = __eTypeConversion(st.sConversion);
    const std::wstring format = L"%" + st.sConversion;
    const unsigned long place = m_nTaille - m_nPos - 1;  // room left before the terminator
    wchar_t court[256];
    std::vector<wchar_t> long_;
    wchar_t* tampon = court;
    unsigned long n = std::min<unsigned long>(place, std::size(court) - 1);
    int resultat = __nFormateInsert(tampon, n, format.c_str(), eValeur, a, nb);
    if (resultat < 0 && errno == 0 && n < place) {
      long_.resize(place + 1);
      tampon = long_.data();
      n = place;
      resultat = __nFormateInsert(tampon, n, format.c_str(), eValeur, a, nb);
    }
    if (resultat < 0 && errno != 0) return EINVAL;  // a bad conversion or a character that cannot be encoded
    const std::size_t longueur = resultat < 0 ? n : static_cast<std::size_t>(resultat);
    if (int code = nEcritTexte(tampon, longueur)) return code;
    return resultat < 0 ? EOVERFLOW : 0;
  }

  // The argument of number `index` (1-based), reading those before it in
  // order, each with the type the pattern gives it: from a list as the
  // caller passed it, from an array as a pointer-sized word. An argument
  // read once keeps its first reading.
  const STArgument& stArgument(unsigned index) {
    while (m_nLus < index) {
      STArgument& st = m_aArgs[m_nLus];
      if (m_bTableau) {
        st.nMot = reinterpret_cast<const u64*>(m_pArgs)[m_nLus];
      } else {
        switch (m_aeType[m_nLus]) {
          case TA_INT:
            st.nMot = static_cast<u64>(static_cast<i64>(va_arg(*m_pArgs, int)));
            break;
          case TA_INT64:
            st.nMot = static_cast<u64>(va_arg(*m_pArgs, long long));
            break;
          case TA_POINTEUR:
            st.nMot = static_cast<u64>(reinterpret_cast<std::uintptr_t>(va_arg(*m_pArgs, const void*)));
            break;
          case TA_DOUBLE:
            st.ld = va_arg(*m_pArgs, double);
            st.bFlottant = true;
            break;
          case TA_LONGDOUBLE:
            st.ld = va_arg(*m_pArgs, long double);
            st.bFlottant = true;
            break;
          case TA_MOT:
            st.nMot = va_arg(*m_pArgs, u64);
            break;
        }
      }
      ++m_nLus;
    }
    return m_aArgs[index - 1];
  }

  int nEcritTexte(const wchar_t* texte, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (int code = nEcrit(texte[i], false)) return code;
    }
    return 0;
  }

  int nFinDeLigne() {
    if (int code = nEcrit(L'\r', false)) return code;
    return nEcrit(L'\n', false);
  }

  // Writes one character, keeping room for the terminator. `bCoupure`: a
  // place where a line may be broken. `bTabulation`: a %t tab, which moves
  // the column to the next multiple of 8.
  int nEcrit(wchar_t c, bool bCoupure, bool bTabulation = false) {
    if (m_nPos + 1 >= m_nTaille) return EOVERFLOW;
    m_pOut[m_nPos++] = c;
    if (c == L'\r' || c == L'\n') {
      m_nColonne = 0;
      m_bCoupure = false;
      return 0;
    }
    if (bTabulation) m_nColonne = (m_nColonne + 8) & ~7u;
    ++m_nColonne;
    if (bCoupure) {
      m_bCoupure = true;
      m_nCoupure = m_nPos - 1;
    }
    return (m_bCoupe && m_nColonne >= m_nLargeur) ? nCoupeLigne() : 0;
  }

  // The column has reached the maximum width: break the line at the last
  // break point, or here when the line has none.
  int nCoupeLigne() {
    if (!m_bCoupure) {
      if (m_nPos + 2 >= m_nTaille) return EOVERFLOW;
      m_pOut[m_nPos++] = L'\r';
      m_pOut[m_nPos++] = L'\n';
      m_nColonne = 0;
      return 0;
    }
    unsigned debut = m_nCoupure;
    while (debut > 0 && __bBlancOuTab(m_pOut[debut - 1])) --debut;
    unsigned fin = m_nCoupure + 1;
    while (fin < m_nPos && __bBlancOuTab(m_pOut[fin])) ++fin;
    const unsigned suite = m_nPos - fin;  // the text that moves to the new line
    if (debut + 2 + suite >= m_nTaille) return EOVERFLOW;
    std::wmemmove(m_pOut + debut + 2, m_pOut + fin, suite);
    m_pOut[debut] = L'\r';
    m_pOut[debut + 1] = L'\n';
    m_nPos = debut + 2 + suite;
    m_nColonne = suite;
    m_bCoupure = false;
    return 0;
  }

  const unsigned m_nLargeur;
  const bool m_bCoupe;  // lines are broken at m_nLargeur
  const bool m_bIgnore;
  const bool m_bTableau;
  va_list* const m_pArgs;
  wchar_t* const m_pOut;
  const unsigned m_nTaille;
  unsigned m_nPos = 0;
  unsigned m_nColonne = 0;
  bool m_bCoupure = false;  // the line has a break point, at m_nCoupure
  unsigned m_nCoupure = 0;
  unsigned m_nLus = 0;   // arguments read so far
  unsigned m_nPris = 0;  // the highest argument an insert has taken
  eTypeArgument m_aeType[kMaxArgumentsMessage] = {};
  STArgument m_aArgs[kMaxArgumentsMessage];
};

// The pattern as it stands when there are no arguments to format it with.
wchar_t* __pszCopie(const wchar_t* s, std::size_t n, std::size_t capacite) {
  auto* p = static_cast<wchar_t*>(std::malloc(capacite * sizeof(wchar_t)));
  if (p != nullptr) {
    std::wmemcpy(p, s, n);
    p[n] = L'\0';
  }
  return p;
}

}  // namespace

unsigned FormatMessageW(unsigned flags, const void* source, unsigned, unsigned, wchar_t* buffer, unsigned size,
                        va_list* args) {
  if (buffer == nullptr) {
    errno = EINVAL;
    return 0;
  }
  std::wstring texteSysteme;
  const wchar_t* pattern = static_cast<const wchar_t*>(source);
  if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    texteSysteme = __swTexteSysteme(errno);
    pattern = texteSysteme.c_str();
  }
  if (pattern == nullptr) {
    errno = EINVAL;
    return 0;
  }
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    auto** resultat = reinterpret_cast<wchar_t**>(buffer);
    wchar_t* texte = nullptr;
    int longueur;
    if (args != nullptr) {
      longueur = vaswprintf(&texte, pattern, *args);
    } else {
      const std::size_t n = std::wcslen(pattern);
      texte = __pszCopie(pattern, n, n + 1);
      longueur = texte != nullptr ? static_cast<int>(n) : -1;
    }
    if (longueur < 0) {
      std::free(texte);
      *resultat = nullptr;
      return 0;
    }
    if (static_cast<unsigned>(longueur) < size) {
      if (auto* agrandi = static_cast<wchar_t*>(std::realloc(texte, std::size_t{size} * sizeof(wchar_t)))) {
        texte = agrandi;
      }
    }
    *resultat = texte;
    return static_cast<unsigned>(longueur);
  }
  if (args == nullptr) {
    const std::size_t n = std::wcslen(pattern);
    if (n >= size) {
      if (size != 0) buffer[0] = L'\0';
      errno = EOVERFLOW;
      return 0;
    }
    std::wmemcpy(buffer, pattern, n + 1);
    return static_cast<unsigned>(n);
  }
  const int longueur = vsnwprintfWin(buffer, size, pattern, *args);
  return longueur < 0 ? 0 : static_cast<unsigned>(longueur);
}

unsigned FormatMessageA(unsigned flags, const void* source, unsigned, unsigned, char* buffer, unsigned size,
                        va_list* args) {
  if (buffer == nullptr) {
    errno = EINVAL;
    return 0;
  }
  char tampon[256];
  const char* pattern = static_cast<const char*>(source);
  if (flags & FORMAT_MESSAGE_FROM_SYSTEM) pattern = ::strerror_r(errno, tampon, sizeof tampon);
  if (pattern == nullptr) {
    errno = EINVAL;
    return 0;
  }
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    auto** resultat = reinterpret_cast<char**>(buffer);
    char* texte = nullptr;
    int longueur;
    if (args != nullptr) {
      va_list copie;
      va_copy(copie, *args);
      longueur = ::vasprintf(&texte, pattern, copie);
      va_end(copie);
      if (longueur < 0) texte = nullptr;  // vasprintf leaves it undefined on failure
    } else {
      texte = ::strdup(pattern);
      longueur = texte != nullptr ? static_cast<int>(std::strlen(texte)) : -1;
    }
    if (longueur < 0) {
      *resultat = nullptr;
      return 0;
    }
    if (static_cast<unsigned>(longueur) < size) {
      if (auto* agrandi = static_cast<char*>(std::realloc(texte, size))) texte = agrandi;
    }
    *resultat = texte;
    return static_cast<unsigned>(longueur);
  }
  int longueur;
  if (args != nullptr) {
    va_list copie;
    va_copy(copie, *args);
    longueur = std::vsnprintf(buffer, size, pattern, copie);
    va_end(copie);
  } else {
    longueur = std::snprintf(buffer, size, "%s", pattern);
  }
  if (longueur < 0) return 0;
  if (static_cast<unsigned>(longueur) >= size) {
    errno = EOVERFLOW;  // cut: vsnprintf gives the length the whole text would have had
    return 0;
  }
  return static_cast<unsigned>(longueur);
}

int __FormatMessageWin(const wchar_t* pattern, unsigned maxWidth, signed char ignoreInserts, signed char argumentArray,
                       va_list* args, wchar_t* out, unsigned size, unsigned* length) {
  if (pattern == nullptr || (out == nullptr && size != 0)) return EINVAL;
  CFormateurMessage formateur(maxWidth, ignoreInserts != 0, argumentArray != 0, args, out, size);
  const int code = formateur.nFormate(pattern);
  const unsigned n = formateur.nTermine();
  if (length != nullptr) *length = n + 1;
  return code;
}

unsigned FormatMessageWin(unsigned flags, const void* source, unsigned id, unsigned, wchar_t* buffer, unsigned size,
                          va_list* args) {
  if ((flags & FORMAT_MESSAGE_FROM_HMODULE) || !(flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_SYSTEM)) ||
      buffer == nullptr) {
    errno = EINVAL;
    return 0;
  }
  const bool bAlloue = (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0;
  if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    const std::wstring texte = __swTexteSysteme(id != 0 ? static_cast<int>(id) : errno);
    if (bAlloue) {
      wchar_t* p = __pszCopie(texte.data(), texte.size(), std::max<std::size_t>(texte.size(), size) + 1);
      if (p == nullptr) {
        errno = kErreurAllocationMessage;
        return 0;
      }
      *reinterpret_cast<wchar_t**>(buffer) = p;
      return static_cast<unsigned>(texte.size());
    }
    if (size == 0) {
      errno = EOVERFLOW;
      return 0;
    }
    // The caller reads as many characters as the result says: say what the
    // buffer holds.
    const std::size_t n = std::min<std::size_t>(texte.size(), size - 1);
    std::wmemcpy(buffer, texte.data(), n);
    buffer[n] = L'\0';
    return static_cast<unsigned>(n);
  }
  const auto* pattern = static_cast<const wchar_t*>(source);
  if (pattern == nullptr) {
    errno = EINVAL;
    return 0;
  }
  wchar_t* travail = buffer;
  unsigned taille = size;
  if (bAlloue) {
    const unsigned long long voulu = (static_cast<unsigned long long>(size) / kBlocTravail + 1) * kBlocTravail;
    if (voulu > 0xFFFFFFFFull || (travail = static_cast<wchar_t*>(std::malloc(voulu * sizeof(wchar_t)))) == nullptr) {
      errno = kErreurAllocationMessage;
      return 0;
    }
    taille = static_cast<unsigned>(voulu);
  }
  unsigned longueur = 0;
  const int code = __FormatMessageWin(pattern, flags & FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                      (flags & FORMAT_MESSAGE_IGNORE_INSERTS) ? 1 : 0,
                                      (flags & FORMAT_MESSAGE_ARGUMENT_ARRAY) ? 1 : 0, args, travail, taille, &longueur);
  if (code != 0 && code != EOVERFLOW) {
    if (bAlloue) std::free(travail);
    errno = code;
    return 0;
  }
  if (taille == 0) {
    errno = EOVERFLOW;
    return 0;
  }
  if (bAlloue) {
    if (auto* ajuste = static_cast<wchar_t*>(std::realloc(travail, std::size_t{longueur} * sizeof(wchar_t)))) {
      travail = ajuste;
    }
    *reinterpret_cast<wchar_t**>(buffer) = travail;
  }
  if (code == EOVERFLOW) errno = EOVERFLOW;
  return longueur - 1;
}

}  // namespace vj
