/*
 * Turns texts into mapped forms and sort keys by preparing arguments for the locale information's
 * vnMapString and vCalcSortKey. The flag-taking functions share small templates that replace a
 * null source with an empty one and settle the locale identifier. The 8-bit functions that take a
 * character set work from the built-in character tables instead, so their results do not depend on
 * what the process has published. The only state kept is a per-thread store of recent standard
 * forms, used by STR_sStandard.
 */
#include "util/strings/StringMap.h"

#include <cstdlib>
#include <cwchar>

#include "util/platform/XMalloc.h"
#include "util/strings/CodePages.h"
#include "util/strings/InfoLocaleDefaut.h"
#include "util/strings/NomsRetenus.h"
#include "util/strings/StringLocale.h"
#include "util/strings/TableCaracteres.h"

namespace vj {
namespace {

// Chooses the locale identifier and also strips STRMAP_LCID_COURANT from the caller's variable, so
// it has to run before the flags are passed on.
unsigned int nLCID(unsigned int& nFlags) {
  if ((nFlags & STRMAP_LCID_COURANT) == 0) return LCID_FRANCAIS;
  nFlags &= ~STRMAP_LCID_COURANT;
  return STR_nGetCurrentLCID();
}

// Only the argument's type matters here: it lets the templates obtain an empty literal of the
// right character type.
const char* pszVide(const char*) { return ""; }
const wchar_t* pszVide(const wchar_t*) { return L""; }

template <class T>
int nMapString(unsigned int nFlags, T* pDest, unsigned long nSize, const T* pSrc, long nSrc) {
  if (pSrc == nullptr) {
    pSrc = pszVide(pSrc);
    nSrc = 0;
  }
  // A separate statement, because the order in which call arguments are evaluated is unspecified
  // and nFlags must already be stripped when it is read below.
  const unsigned int nLcid = nLCID(nFlags);
  return STR_InfoLocale().vnMapString(nLcid, nFlags, pDest, nSize, pSrc, nSrc);
}

template <class T>
int nCreateMapString(unsigned int nFlags, T** ppDest, const T* pSrc) {
  if (pSrc == nullptr) pSrc = pszVide(pSrc);
  // With no destination the call only measures; the mapping itself is done by the second call,
  // once the buffer exists.
  int nTaille = STR_InfoLocale().vnMapString(LCID_FRANCAIS, nFlags, static_cast<T*>(nullptr), 0, pSrc, -1);
  // A negative result converted to size_t would become an enormous allocation, or wrap to 0 after
  // the + 1.
  if (nTaille < 0) nTaille = 0;
  // The extra character leaves room for the terminator in the wide form, whose measured size does
  // not count it; a wide result of 3 characters gets a buffer of 4.
  T* p = static_cast<T*>(std::malloc((static_cast<std::size_t>(nTaille) + 1) * sizeof(T)));
  *ppDest = p;
  // *ppDest has already been set to null, so the caller can tell this 0 from an empty mapping.
  if (p == nullptr) return 0;
  return nMapString(nFlags, p, static_cast<unsigned long>(nTaille) + 1, pSrc, -1);
}

template <class T>
int nMapChar(unsigned int nFlags, T* pcOut, T c) {
  // Room for one mapped character and its terminator. The zero initialisation makes the stored
  // character 0 when the mapping drops c, as when punctuation is removed.
  T szRes[2] = {0, 0};
  const int n = nMapString(nFlags, szRes, 2, &c, 1);
  if (pcOut != nullptr) *pcOut = szRes[0];
  return n;
}

// The caller allocates pDest, which is how one body serves both the malloc and the throwing
// variant; a null buffer is simply handed back. The mapped text is held to the source's length.
wchar_t* pszStandard(const wchar_t* pszSrc, wchar_t* pDest, std::size_t nLongueur) {
  if (pDest != nullptr) {
    STR_InfoLocale().vnMapString(LCID_FRANCAIS, STRMAP_STANDARD, pDest, nLongueur + 1, pszSrc, -1);
  }
  return pDest;
}

}  // namespace

int STR_nMapStringEx(unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) {
  return nMapString(nFlags, pDest, nSize, pSrc, nSrc);
}

int STR_nMapStringEx(unsigned int nFlags, wchar_t* pDest, unsigned long nSize, const wchar_t* pSrc, long nSrc) {
  return nMapString(nFlags, pDest, nSize, pSrc, nSrc);
}

int STR_nGetMapStringLenEx(unsigned int nFlags, const char* pSrc, long nSrc) {
  // The call on an empty literal takes the normal path below, since its pointer is not null.
  if (pSrc == nullptr) return STR_nGetMapStringLenEx(nFlags, "", 0);
  return STR_InfoLocale().vnMapString(LCID_FRANCAIS, nFlags, static_cast<char*>(nullptr), 0, pSrc, nSrc) + 1;
}

int STR_nGetMapStringLenEx(unsigned int nFlags, const wchar_t* pSrc, long nSrc) {
  if (pSrc == nullptr) return STR_nGetMapStringLenEx(nFlags, L"", 0);
  return STR_InfoLocale().vnMapString(LCID_FRANCAIS, nFlags, static_cast<wchar_t*>(nullptr), 0, pSrc, nSrc) + 1;
}

int STR_nCreateMapString(unsigned int nFlags, char** ppDest, const char* pSrc) {
  return nCreateMapString(nFlags, ppDest, pSrc);
}

int STR_nCreateMapString(unsigned int nFlags, wchar_t** ppDest, const wchar_t* pSrc) {
  return nCreateMapString(nFlags, ppDest, pSrc);
}

wchar_t* STR_pszCreateStandard(const wchar_t* pszSrc) {
  if (pszSrc == nullptr) pszSrc = L"";
  const std::size_t n = std::wcslen(pszSrc);
  return pszStandard(pszSrc, static_cast<wchar_t*>(std::malloc((n + 1) * sizeof(wchar_t))), n);
}

wchar_t* STR_xpszCreateStandard(const wchar_t* pszSrc) {
  if (pszSrc == nullptr) pszSrc = L"";
  const std::size_t n = std::wcslen(pszSrc);
  return pszStandard(pszSrc, static_cast<wchar_t*>(XXMALLOC_pNew_((n + 1) * sizeof(wchar_t))), n);
}

namespace {

// The standard forms a thread made last, for short ASCII names: the names
// of the tables, views and queries a statement opens are mapped at each
// opening (some two thousand instructions each through the locale
// information), to a form that does not change while the same locale
// information answers.
thread_local CNomsRetenus<std::wstring, 32, 16> gtlsStandardsRetenus;

}  // namespace

std::wstring STR_sStandard(const wchar_t* pszSrc) {
  if (pszSrc == nullptr) pszSrc = L"";
  // The reference is taken once, so the lookup, the mapping and the storing all concern the same
  // locale information.
  IInfoLocale& clLocale = STR_InfoLocale();
  // A result of 0 means the name is not one to be kept; such names skip both the lookup and the
  // storing.
  const std::size_t nCourt = decltype(gtlsStandardsRetenus)::s_nLongueurRetenue(pszSrc);
  if (nCourt != 0) {
    // The key combines the locale information's address, the mode and the name, so a form made
    // under another locale object is not returned. The caller receives a copy of the kept string.
    if (const std::wstring* ps = gtlsStandardsRetenus.pTrouve(&clLocale, STRMAP_STANDARD, pszSrc, nCourt)) return *ps;
  }
  const std::size_t n = std::wcslen(pszSrc);
  std::wstring s(n + 1, L'\0');
  clLocale.vnMapString(LCID_FRANCAIS, STRMAP_STANDARD, s.data(), n + 1, pszSrc, -1);
  // The string was created with n + 1 zero characters for the mapping to write into; this trims it
  // to the text actually produced. It must precede Retiens, or the kept form would carry trailing
  // zeros.
  s.resize(std::wcslen(s.c_str()));
  if (nCourt != 0) gtlsStandardsRetenus.Retiens(&clLocale, STRMAP_STANDARD, pszSrc, nCourt, s);
  return s;
}

int STR_nMapCharEx(unsigned int nFlags, char* pcOut, char c) { return nMapChar(nFlags, pcOut, c); }
int STR_nMapCharExANSI(unsigned int nFlags, char* pcOut, char c) { return nMapChar(nFlags, pcOut, c); }
int STR_nMapCharEx(unsigned int nFlags, wchar_t* pcOut, wchar_t c) { return nMapChar(nFlags, pcOut, c); }

int STR_nMapCharIgnoreCaseAccent(wchar_t* pcOut, wchar_t c) { return nMapChar(STRMAP_STANDARD, pcOut, c); }

void STR_MapStringSortEx(char* pDest, unsigned long nSize, const char* pSrc, long nSrc, signed char bLCIDCourant) {
  const unsigned int nLcid = bLCIDCourant ? STR_nGetCurrentLCID() : LCID_FRANCAIS;
  // A null text is given length 0 along with the empty literal, because the caller's nSrc could
  // reach beyond that literal.
  STR_InfoLocale().vCalcSortKey(nLcid, pDest, nSize, pSrc != nullptr ? pSrc : "", pSrc != nullptr ? nSrc : 0);
}

// The keys of 8-bit texts that the engine stores in its indexes are made
// here, by the character table of the set's language, and not by the locale
// information published in the process: a file written by one process must
// be searchable by another, whether the machine runs in it or not. The
// machine's locale information maps and weighs by the same tables.
void STR_MapStringSortEx_Charset(unsigned int nCharset, char* pDest, unsigned long nSize, const char* pSrc,
                                 long nSrc) {
  CInfoLocaleDefaut::s_Instance().vCalcSortKey(wGetLanguageID(static_cast<int>(nCharset)), pDest, nSize,
                                               pSrc != nullptr ? pSrc : "", pSrc != nullptr ? nSrc : 0);
}

int STR_nMapStringEx_Charset(unsigned int nCharset, unsigned int nFlags, char* pDest, unsigned long nSize,
                             const char* pSrc, long nSrc) {
  const stCHARTAB* pst = pstGetCharTabForLCID(wGetLanguageID(static_cast<int>(nCharset)));
  // A language without a table of its own falls back on the Latin 1 table. The current-locale bit
  // is cleared since the character set alone decides the language here.
  return STR_nMapStringTable(pst != nullptr ? *pst : gstCharTabLatin1, nFlags & ~STRMAP_LCID_COURANT, pDest, nSize,
                             pSrc, nSrc);
}

int STR_nMapStringEx_Charset(unsigned int nCharset, unsigned int nFlags, wchar_t* pDest, unsigned long nSize,
                             const wchar_t* pSrc, long nSrc) {
  if (pSrc == nullptr) {
    pSrc = L"";
    nSrc = 0;
  }
  return STR_InfoLocale().vnMapString(wGetLanguageID(static_cast<int>(nCharset)), nFlags, pDest, nSize, pSrc, nSrc);
}

}  // namespace vj
