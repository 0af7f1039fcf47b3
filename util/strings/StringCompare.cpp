/*
 * Compares texts by handing them to the locale's vnCompareString with an LCID and flags, after
 * replacing null by empty text. The functions differ in how they treat null, which LCID they take
 * by default and whether they reduce the result to a fixed set of values. STRCMP_LCID_COURANT is
 * consumed here: it selects the current locale and is cleared before the interface is called.
 * STR_nCmpLogiqueAnsiFast alone avoids the locale and uses a folding table built at compile time.
 */
#include "util/strings/StringCompare.h"

#include <cstring>
#include <cwchar>

#include "util/platform/WinString.h"
#include "util/strings/StringLocale.h"

namespace vj {
namespace {

// Folds a byte to its unaccented capital: 0xE9 and 0x65 both become 0x45. Letters without a plain
// equivalent change case only, as 0xE6 to 0xC6, and bytes that no range names stay themselves.
struct STNoAccentUpper {
  unsigned char t[256];
  constexpr STNoAccentUpper() : t() {
    // The identity must come first: the later loops overwrite only the bytes they fold.
    for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
    for (int i = 0x61; i <= 0x7A; ++i) t[i] = static_cast<unsigned char>(i - 0x20);
    const struct { int nDe, nA, nVers; } plages[] = {
        {0x8A, 0x8A, 0x53}, {0x8E, 0x8E, 0x5A}, {0x9A, 0x9A, 0x53}, {0x9C, 0x9C, 0x8C}, {0x9E, 0x9E, 0x5A},
        {0x9F, 0x9F, 0x59}, {0xC0, 0xC5, 0x41}, {0xC7, 0xC7, 0x43}, {0xC8, 0xCB, 0x45}, {0xCC, 0xCF, 0x49},
        {0xD1, 0xD1, 0x4E}, {0xD2, 0xD6, 0x4F}, {0xD8, 0xD8, 0x4F}, {0xD9, 0xDC, 0x55}, {0xDD, 0xDD, 0x59},
        {0xE0, 0xE5, 0x41}, {0xE6, 0xE6, 0xC6}, {0xE7, 0xE7, 0x43}, {0xE8, 0xEB, 0x45}, {0xEC, 0xEF, 0x49},
        {0xF0, 0xF0, 0xD0}, {0xF1, 0xF1, 0x4E}, {0xF2, 0xF6, 0x4F}, {0xF8, 0xF8, 0x4F}, {0xF9, 0xFC, 0x55},
        {0xFD, 0xFD, 0x59}, {0xFE, 0xFE, 0xDE}, {0xFF, 0xFF, 0x59},
    };
    for (const auto& p : plages) {
      for (int i = p.nDe; i <= p.nA; ++i) t[i] = static_cast<unsigned char>(p.nVers);
    }
  }
};

// Being constexpr, the table is ready before any dynamic initialization, so static constructors
// elsewhere can use it.
constexpr STNoAccentUpper gstNoAccentUpper;

const char* pszOuVide(const char* psz) { return psz != nullptr ? psz : ""; }
const wchar_t* pszOuVide(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

// Reduces a result of any magnitude to -1, 0 or 1.
int nSigne(int n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }

// The LCID that flag STRCMP_LCID_COURANT asks for, the flag removed.
unsigned int nLCID(unsigned int& nFlags, unsigned int nDefaut) {
  if ((nFlags & STRCMP_LCID_COURANT) == 0) return nDefaut;
  // Cleared in the caller's own variable, so callers run this in a statement of its own before
  // passing nFlags on; inside the same argument list the order of evaluation would not be fixed.
  nFlags &= ~STRCMP_LCID_COURANT;
  return STR_nGetCurrentLCID();
}

// At most n characters (a negative n, read as unsigned, sets no limit).
std::size_t nLongueurN(const char* psz, int n) { return xstrnlen(psz, static_cast<unsigned long>(n)); }
std::size_t nLongueurN(const wchar_t* psz, int n) { return xwcsnlen(psz, static_cast<unsigned long>(n)); }

}  // namespace

const unsigned char (&pToNoAccentUpper_Latin1)[256] = gstNoAccentUpper.t;

int STR_nCompareW(const wchar_t* psz1, const wchar_t* psz2, unsigned int nFlags) {
  psz1 = pszOuVide(psz1);
  psz2 = pszOuVide(psz2);
  // The same characters are equal under every locale and flag (a name
  // found as it is written, nearly every lookup): no call to the locale;
  // the very same text (a name of the engine's string cache held in two
  // places) without reading it.
  if (psz1 == psz2 || std::wcscmp(psz1, psz2) == 0) return 0;
  // The flag picks the overload without an LCID; it is an instruction to this function, so it is
  // removed from what the interface receives.
  if (nFlags & STRCMP_LCID_COURANT) {
    return STR_InfoLocale().vnCompareString(nFlags & ~STRCMP_LCID_COURANT, psz1, -1, psz2, -1);
  }
  return STR_InfoLocale().vnCompareString(LCID_UTILISATEUR_DEFAUT, nFlags, psz1, -1, psz2, -1);
}

int STR_nCompareA(const char* psz1, const char* psz2, unsigned int nFlags) {
  psz1 = pszOuVide(psz1);
  psz2 = pszOuVide(psz2);
  // Marks the comparison as 8-bit for every call. Unlike the wide form, there is no shortcut for
  // identical texts: they go to the locale too.
  nFlags |= STRCMP_ANSI;
  if (nFlags & STRCMP_LCID_COURANT) {
    return STR_InfoLocale().vnCompareString(nFlags & ~STRCMP_LCID_COURANT, psz1, -1, psz2, -1);
  }
  return STR_InfoLocale().vnCompareString(LCID_UTILISATEUR_DEFAUT, nFlags, psz1, -1, psz2, -1);
}

int STR_nUpCompareW(const wchar_t* psz1, const wchar_t* psz2, unsigned int nFlags) {
  return STR_nCompareW(psz1, psz2, nFlags | STRCMP_IGNORE_CASSE);
}

int STR_nUpCompareA(const char* psz1, const char* psz2, unsigned int nFlags) {
  return STR_nCompareA(psz1, psz2, nFlags | STRCMP_IGNORE_CASSE);
}

int STR_nAcCompare(const wchar_t* psz1, const wchar_t* psz2, unsigned int nFlags) {
  return STR_nCompareW(psz1, psz2, nFlags | STRCMP_IGNORE_ACCENT);
}

// Keeps null apart from empty: null against L"" gives 0 - 1 = -1, and two nulls give 0.
// STR_nCompareW would treat them as equal.
int STR_nNullCompare(const wchar_t* psz1, const wchar_t* psz2, unsigned int nFlags) {
  if (psz1 == nullptr || psz2 == nullptr) return (psz1 != nullptr ? 1 : 0) - (psz2 != nullptr ? 1 : 0);
  return STR_nCompareW(psz1, psz2, nFlags);
}

// Here null and empty are the same and come before any other text: null against L"" gives 0, L"a"
// against null gives 1. The locale is asked only when both texts hold something.
int STR_nEmptyNullCompare(const wchar_t* psz1, const wchar_t* psz2, unsigned int nFlags) {
  const bool bVide1 = psz1 == nullptr || *psz1 == 0;
  const bool bVide2 = psz2 == nullptr || *psz2 == 0;
  if (bVide1 || bVide2) return (bVide1 ? 0 : 1) - (bVide2 ? 0 : 1);
  return STR_nCompareW(psz1, psz2, nFlags);
}

template <class T>
int STR_nNCompare(const T* psz1, const T* psz2, int n, unsigned int nFlags) {
  // Each text is measured separately, so one that ends before n characters is compared at its own
  // length.
  const long n1 = static_cast<long>(nLongueurN(psz1, n));
  const long n2 = static_cast<long>(nLongueurN(psz2, n));
  const unsigned int nLcid = nLCID(nFlags, LCID_FRANCAIS);
  // The interface promises only a sign; keep it, whatever its magnitude.
  return nSigne(STR_InfoLocale().vnCompareString(nLcid, nFlags, pszOuVide(psz1), n1, pszOuVide(psz2), n2));
}

// The template bodies live in this file, so these instantiations are what other files link to;
// another character type would need its own line.
template int STR_nNCompare<char>(const char*, const char*, int, unsigned int);
template int STR_nNCompare<wchar_t>(const wchar_t*, const wchar_t*, int, unsigned int);

int STR_nNullNCompare(const wchar_t* psz1, const wchar_t* psz2, int n, unsigned int nFlags) {
  if (psz1 == nullptr || psz2 == nullptr) return (psz1 != nullptr ? 1 : 0) - (psz2 != nullptr ? 1 : 0);
  return STR_nNCompare<wchar_t>(psz1, psz2, n, nFlags);
}

bool STR_bDebut(const wchar_t* pszDebut, const wchar_t* pszTexte) {
  pszDebut = pszOuVide(pszDebut);
  pszTexte = pszOuVide(pszTexte);
  const std::size_t nDebut = std::wcslen(pszDebut);
  // A text shorter than the prefix is refused at once, without reading beyond nDebut characters.
  // Past this point both sides are compared over exactly nDebut characters, ignoring case and
  // accents.
  if (::wcsnlen(pszTexte, nDebut) < nDebut) return false;
  return STR_nNCompare<wchar_t>(pszTexte, pszDebut, static_cast<int>(nDebut),
                                STRCMP_IGNORE_CASSE | STRCMP_IGNORE_ACCENT) == 0;
}

template <class T>
int __STR_CompareStringEx(unsigned int nFlags, const T* p1, long n1, const T* p2, long n2) {
  // The length must drop to 0 with a null pointer: pszOuVide substitutes an empty literal, and the
  // caller's length would run past it.
  if (p1 == nullptr) n1 = 0;
  if (p2 == nullptr) n2 = 0;
  const int n = STR_InfoLocale().vnCompareString(LCID_FRANCAIS, nFlags, pszOuVide(p1), n1, pszOuVide(p2), n2);
  // Shifts the sign to the Windows CompareString convention: 1 for less, 2 for equal, 3 for
  // greater.
  return 2 + nSigne(n);
}

template int __STR_CompareStringEx<char>(unsigned int, const char*, long, const char*, long);
template int __STR_CompareStringEx<wchar_t>(unsigned int, const wchar_t*, long, const wchar_t*, long);

int STR_nCompareCharLexicoA(char c1, char c2, unsigned int nFlags) {
  const unsigned int nLcid = nLCID(nFlags, LCID_FRANCAIS);
  // Lengths of 1 are required because c1 and c2 are lone characters with no terminator. The result
  // is returned as the interface gives it, so callers should rely on its sign only.
  return STR_InfoLocale().vnCompareString(nLcid, nFlags | STRCMP_LEXICO, &c1, 1, &c2, 1);
}

int STR_nCompareCharLexicoW(wchar_t c1, wchar_t c2, unsigned int nFlags) {
  // The wide forms fall back on the user default LCID, where the 8-bit form above falls back on
  // French.
  const unsigned int nLcid = nLCID(nFlags, LCID_UTILISATEUR_DEFAUT);
  return STR_InfoLocale().vnCompareString(nLcid, nFlags | STRCMP_LEXICO, &c1, 1, &c2, 1);
}

int STR_nCompareStringLexicoW(const wchar_t* p1, long n1, const wchar_t* p2, long n2, unsigned int nFlags) {
  if (p1 == nullptr) n1 = 0;
  if (p2 == nullptr) n2 = 0;
  const unsigned int nLcid = nLCID(nFlags, LCID_UTILISATEUR_DEFAUT);
  return STR_InfoLocale().vnCompareString(nLcid, nFlags | STRCMP_LEXICO, pszOuVide(p1), n1, pszOuVide(p2), n2);
}

int STR_nCompareCharSoupleA(char c1, char c2) {
  return STR_InfoLocale().vnCompareString(LCID_FRANCAIS, STRCMP_IGNORE_CASSE | STRCMP_IGNORE_ACCENT, &c1, 1, &c2, 1);
}

int STR_nCompareCharSoupleW(wchar_t c1, wchar_t c2) {
  return STR_InfoLocale().vnCompareString(LCID_UTILISATEUR_DEFAUT, STRCMP_IGNORE_CASSE | STRCMP_IGNORE_ACCENT, &c1,
                                          1, &c2, 1);
}

// Compares folded bytes by numeric value, not by linguistic order: 0xC6 sorts after 'Z' (0x5A).
// Two texts differing only in case or accents give 0.
int STR_nCmpLogiqueAnsiFast(const char* psz1, const char* psz2) {
  // Read as unsigned so that bytes from 0x80 up index the upper half of the table instead of going
  // negative.
  const unsigned char* p1 = reinterpret_cast<const unsigned char*>(pszOuVide(psz1));
  const unsigned char* p2 = reinterpret_cast<const unsigned char*>(pszOuVide(psz2));
  for (;; ++p1, ++p2) {
    // The ends are tested before folding: a text that is the start of the other comes first, so
    // "ab" against "abc" gives -1.
    if (*p1 == 0) return *p2 == 0 ? 0 : -1;
    if (*p2 == 0) return 1;
    const unsigned char a = pToNoAccentUpper_Latin1[*p1];
    const unsigned char b = pToNoAccentUpper_Latin1[*p2];
    if (a != b) return a < b ? -1 : 1;
  }
}

}  // namespace vj
