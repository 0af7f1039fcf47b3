#include "util/strings/CodePages.h"

#include <atomic>
#include <cerrno>
#include <clocale>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

#include "include/IInfoLocale.h"
#include "util/strings/StringCreate.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/XMalloc.h"
#include "util/strings/IconvCache.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

const STCodePageIconv gstCodePageIconv[kNbCodePages] = {
    {1, "CP437"},         {866, "CP866"},         {874, "CP874"},         {932, "CP932"},
    {936, "CP936"},       {949, "CP949"},         {950, "CP950"},         {1047, "IBM1047"},
    {1250, "CP1250"},     {1251, "CP1251"},       {1253, "CP1253"},       {1254, "CP1254"},
    {1255, "CP1255"},     {1256, "CP1256"},       {1257, "CP1257"},       {1258, "CP1258"},
    {1361, "JOHAB"},      {20127, "US-ASCII"},    {20936, "GB2312"},      {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"}, {28593, "ISO-8859-3"}, {28594, "ISO-8859-4"},  {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"}, {28597, "ISO-8859-7"}, {28598, "ISO-8859-8"},  {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"}, {28605, "ISO-8859-15"}, {50220, "ISO-2022-JP"}, {51949, "EUC-KR"},
    {54936, "GB18030"},   {65001, "UTF-8"},       {20866, "KOI8-R"},      {20932, "EUC-JP"},
    {21866, "KOI8-U"},
};

const char* const TabToCode[8] = {
    "UCS-4LE//IGNORE", "UTF-32LE//IGNORE", "UCS4LE//IGNORE", "UTF32LE//IGNORE",
    "UCS-4LE",         "UTF-32LE",         "UCS4LE",         "UTF32LE",
};

namespace {

const char kIconv1252[] = "CP1252";

// The wide side of WideCharToMultiByte, in order of preference.
const char* const kTabFromWide[2] = {"UCS-4LE//IGNORE", "UTF-32LE"};

unsigned int __nResoutCodePage(unsigned int nCodePage) {
  if (nCodePage != kCodePageCourant) return nCodePage;
  const unsigned int nCourant = nGetCodePageCourant();
  return nCourant == kCodePageCourant ? kCodePageWindows1252 : nCourant;
}

// Code pages whose multi-byte characters may contain bytes below 0x80 (the
// Asian double-byte pages, GB18030, the stateful ISO-2022-JP) or whose bytes
// below 0x80 are not ASCII (EBCDIC): a byte below 0x80 cannot be copied on
// its own, so the run-based conversions convert their text in one piece.
bool __bConversionEntiere(unsigned int nCodePage) {
  switch (nCodePage) {
    case 932: case 936: case 949: case 950: case 1047: case 1361: case 50220: case 54936:
      return true;
    default:
      return false;
  }
}

// What a converter does with input that iconv refuses (EILSEQ).
enum class eSurErreur {
  Echec,      // the conversion fails
  Saute,      // the unreadable bytes are dropped
  Remplace,   // a replacement text is written in place of the character
};

struct STReglesConversion {
  eSurErreur eMode = eSurErreur::Echec;
  std::size_t nPasSaut = 1;             // input bytes of one unreadable unit
  const char* pszRemplace = nullptr;    // eSurErreur::Remplace
  bool bRemplace = false;               // set when a replacement was written
};

constexpr long kEchec = -1;

// Converts nIn bytes through cd, into nOut bytes at pOut, or, when pOut is
// null, in rounds through a scratch area counting what would be written.
// Ends by bringing a stateful target back to its initial state. Returns the
// bytes produced, or kEchec.
long __nConvertit(iconv_t cd, const char* pIn, std::size_t nIn, char* pOut, std::size_t nOut,
                  STReglesConversion& regles) {
  char tabBrouillon[1024];
  const bool bMesure = pOut == nullptr;
  char* const pDebut = bMesure ? tabBrouillon : pOut;
  char* pEcrit = pDebut;
  std::size_t nPlace = bMesure ? sizeof(tabBrouillon) : nOut;
  long nCompte = 0;   // bytes of earlier rounds (measuring)
  const auto videBrouillon = [&]() {
    nCompte += pEcrit - pDebut;
    pEcrit = pDebut;
    nPlace = sizeof(tabBrouillon);
  };
  // iconv takes char** for its input although it does not write it.
  char* pLit = const_cast<char*>(pIn);
  std::size_t nLit = nIn;
  bool bFin = false;   // input consumed: flushing the shift state

  for (;;) {
    char* const pAvant = pLit;
    errno = 0;
    const std::size_t r = bFin ? iconv(cd, nullptr, nullptr, &pEcrit, &nPlace) : iconv(cd, &pLit, &nLit, &pEcrit, &nPlace);
    if (r != static_cast<std::size_t>(-1)) {
      if (bFin) break;
      bFin = true;
      continue;
    }
    const int nErreur = errno;
    if (nErreur == E2BIG) {
      if (!bMesure) return kEchec;
      videBrouillon();
      continue;
    }
    if (bFin) return kEchec;
    if (nErreur == EILSEQ) {
      // With //IGNORE, glibc reports the bytes it dropped by failing after it
      // has converted everything: all input consumed is a success.
      if (nLit == 0) {
        bFin = true;
        continue;
      }
      if (regles.eMode == eSurErreur::Saute) {
        if (pLit == pAvant) {
          const std::size_t nSaut = regles.nPasSaut < nLit ? regles.nPasSaut : nLit;
          pLit += nSaut;
          nLit -= nSaut;
        }
        continue;
      }
      if (regles.eMode == eSurErreur::Remplace) {
        regles.bRemplace = true;
        // Back to the initial state, where the replacement's bytes mean what
        // they say (a stateful target may be in a two-byte mode).
        for (;;) {
          if (iconv(cd, nullptr, nullptr, &pEcrit, &nPlace) != static_cast<std::size_t>(-1)) break;
          if (errno != E2BIG || !bMesure) return kEchec;
          videBrouillon();
        }
        const std::size_t nRemplace = std::strlen(regles.pszRemplace);
        if (bMesure) {
          nCompte += static_cast<long>(nRemplace);
        } else {
          if (nRemplace > nPlace) return kEchec;
          std::memcpy(pEcrit, regles.pszRemplace, nRemplace);
          pEcrit += nRemplace;
          nPlace -= nRemplace;
        }
        const std::size_t nSaut = regles.nPasSaut < nLit ? regles.nPasSaut : nLit;
        pLit += nSaut;
        nLit -= nSaut;
        continue;
      }
      return kEchec;
    }
    if (nErreur == EINVAL && regles.eMode == eSurErreur::Saute) {
      // A sequence cut by the end of the input: dropped like any unreadable
      // bytes.
      bFin = true;
      continue;
    }
    return kEchec;
  }
  return nCompte + (pEcrit - pDebut);
}

// Borrows the first descriptor iconv accepts from pszFrom to one of the
// names of tabTo.
CIconvCache::CDescripteur __EmprunteVers(const char* pszFrom, const char* const* tabTo, int nTo, const char** ppszTo) {
  for (int i = 0; i < nTo; ++i) {
    CIconvCache::CDescripteur descripteur = CIconvCache::s_Emprunte(pszFrom, tabTo[i]);
    if (descripteur.bValide()) {
      *ppszTo = tabTo[i];
      return descripteur;
    }
  }
  return CIconvCache::CDescripteur();
}

int __nVersInt(long n) { return (n < 0 || n > INT_MAX) ? 0 : static_cast<int>(n); }

// A wide scratch area: on the stack up to 1024 bytes, allocated above.
class CBrouillonLarge {
 public:
  explicit CBrouillonLarge(std::size_t nCar) {
    if (nCar <= kNbPile) {
      m_p = m_tabPile;
    } else if (nCar < (static_cast<std::size_t>(-1) / sizeof(wchar_t))) {
      m_pTas.reset(static_cast<wchar_t*>(XMALLOC_pNew_(nCar * sizeof(wchar_t))));
      m_p = m_pTas.get();
    }
  }
  wchar_t* p() const { return m_p; }   // null when memory ran out

 private:
  static constexpr std::size_t kNbPile = 1024 / sizeof(wchar_t);
  struct STLibere {
    void operator()(wchar_t* p) const { XMALLOC_Del_(p); }
  };
  wchar_t m_tabPile[kNbPile];
  std::unique_ptr<wchar_t, STLibere> m_pTas;
  wchar_t* m_p = nullptr;
};

// Where a cut at nCoupe of n bytes of UTF-8 falls inside a character, the
// start of that character; otherwise nCoupe.
std::size_t __nCoupeUTF8(const char* p, std::size_t n, std::size_t nCoupe) {
  if (nCoupe >= n || !bUTF8Continuation(static_cast<unsigned char>(p[nCoupe]))) return nCoupe;
  std::size_t i = nCoupe;
  while (i > 0 && nCoupe - i < 5 && bUTF8Continuation(static_cast<unsigned char>(p[i - 1]))) --i;
  if (i > 0 && static_cast<unsigned char>(p[i - 1]) >= 0xC0) return i - 1;
  return nCoupe;
}

// Windows-1252 without iconv: its bytes below 0x80 are ASCII, from 0xA0
// those of Latin-1, and 27 of the 32 between map to the characters below;
// 0 marks the five the code page leaves undefined, which iconv is left to
// treat as it treats them.
constexpr char16_t kTab1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The character of byte c in Windows-1252, 0 for an undefined byte.
inline wchar_t __c1252VersLarge(unsigned char c) {
  return c < 0x80 || c >= 0xA0 ? static_cast<wchar_t>(c) : static_cast<wchar_t>(kTab1252[c - 0x80]);
}

// The byte of character w in Windows-1252, -1 where it has none.
int __n1252DepuisLarge(wchar_t w) {
  // A negative value (the end marker 0xFFFFFFFF among them) is no character.
  if (w < 0) return -1;
  if (w < 0x80 || (w >= 0xA0 && w <= 0xFF)) return static_cast<int>(w);
  for (int i = 0; i < 32; ++i)
    if (kTab1252[i] != 0 && static_cast<wchar_t>(kTab1252[i]) == w) return 0x80 + i;
  return -1;
}

// Plain ASCII: the n bytes of p, each its own character, into pOut (null:
// measured only), as every ASCII-compatible page reads them; false, nothing
// told, where a byte is 0x80 or above or the room is short.
bool __bAsciiVersLarge(const char* p, int n, wchar_t* pOut, int nOut, int* pnEcrits) {
  if (pOut != nullptr && nOut < n) return false;
  unsigned int nOu = 0;
  for (int i = 0; i < n; ++i) nOu |= static_cast<unsigned char>(p[i]);
  if (nOu >= 0x80) return false;
  if (pOut != nullptr)
    for (int i = 0; i < n; ++i) pOut[i] = static_cast<wchar_t>(p[i]);
  *pnEcrits = n;
  return true;
}

// The length of the well-formed UTF-8 sequence that starts p[0] (n bytes
// left), its character in *pc; 0 when the bytes there are not one: a lone
// continuation byte, a lead cut by the end or by a byte that does not
// continue it, an overlong form, a surrogate, a character past U+10FFFF or a
// lead F5 to FF. The ranges of the second byte tell the overlong forms, the
// surrogates and the characters past U+10FFFF apart.
int __nSequenceUTF8(const unsigned char* p, std::size_t n, u32* pc) {
  const u32 c = p[0];
  if (c < 0x80) {
    *pc = c;
    return 1;
  }
  int nLong = 0;
  u32 nMin = 0x80;
  u32 nMax = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    nLong = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    nLong = 3;
    if (c == 0xE0) nMin = 0xA0;
    if (c == 0xED) nMax = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    nLong = 4;
    if (c == 0xF0) nMin = 0x90;
    if (c == 0xF4) nMax = 0x8F;
  } else {
    return 0;
  }
  if (n < static_cast<std::size_t>(nLong)) return 0;
  if (p[1] < nMin || p[1] > nMax) return 0;
  u32 w = c & (0x7Fu >> nLong);
  for (int i = 1; i < nLong; ++i) {
    if (i > 1 && (p[i] & 0xC0) != 0x80) return 0;
    w = (w << 6) | (p[i] & 0x3Fu);
  }
  *pc = w;
  return nLong;
}

// n bytes of UTF-8 as wide characters into pOut (null: measured only, the
// same count as written). Lenient (bStrict false), the bytes of an invalid
// sequence are dropped one at a time, so that a byte that may start a
// character is read again; strict, an invalid sequence fails. Never a value
// past U+10FFFF nor a surrogate. Returns the characters, -1 on failure (an
// output too small included; what was produced stays in it).
long __nUTF8VersLarge(const char* psz, std::size_t n, wchar_t* pOut, std::size_t nOut, bool bStrict) {
  const auto* p = reinterpret_cast<const unsigned char*>(psz);
  std::size_t i = 0;
  long nEcrits = 0;
  while (i < n) {
    u32 c = 0;
    const int nLong = __nSequenceUTF8(p + i, n - i, &c);
    if (nLong == 0) {
      if (bStrict) return -1;
      ++i;
      continue;
    }
    if (pOut != nullptr) {
      if (static_cast<std::size_t>(nEcrits) >= nOut) return -1;
      pOut[nEcrits] = static_cast<wchar_t>(c);
    }
    ++nEcrits;
    i += static_cast<std::size_t>(nLong);
  }
  return nEcrits;
}

// The n bytes of p as wide characters into pOut (null: measured only);
// false, nothing told, where a byte is undefined or the room short: iconv
// then converts the whole, as it did before.
bool __b1252VersLarge(const char* p, int n, wchar_t* pOut, int nOut, int* pnEcrits) {
  if (pOut != nullptr && nOut < n) return false;
  // Plain ASCII, as in the other direction.
  if (__bAsciiVersLarge(p, n, pOut, nOut, pnEcrits)) return true;
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    const wchar_t w = c < 0x80 ? static_cast<wchar_t>(c) : __c1252VersLarge(c);
    if (w == 0 && c != 0) return false;
    if (pOut != nullptr) pOut[i] = w;
  }
  *pnEcrits = n;
  return true;
}

// The n wide characters of p as Windows-1252 bytes into pOut (null:
// measured only); false where a character has no byte (replaced by iconv's
// rules) or the room is short.
bool __b1252DepuisLarge(const wchar_t* p, int n, char* pOut, int nOut, int* pnEcrits) {
  if (pOut != nullptr && nOut < n) return false;
  // Plain ASCII, the common case, told and copied by loops without a branch
  // per character.
  unsigned int nOu = 0;
  for (int i = 0; i < n; ++i) nOu |= static_cast<unsigned int>(p[i]);
  if (nOu < 0x80) {
    if (pOut != nullptr)
      for (int i = 0; i < n; ++i) pOut[i] = static_cast<char>(p[i]);
    *pnEcrits = n;
    return true;
  }
  if (pOut == nullptr) {
    for (int i = 0; i < n; ++i)
      if (static_cast<unsigned int>(p[i]) >= 0x80 && __n1252DepuisLarge(p[i]) < 0) return false;
  } else {
    for (int i = 0; i < n; ++i) {
      const wchar_t w = p[i];
      const int c = static_cast<unsigned int>(w) < 0x80 ? static_cast<int>(w) : __n1252DepuisLarge(w);
      if (c < 0) return false;
      pOut[i] = static_cast<char>(c);
    }
  }
  *pnEcrits = n;
  return true;
}

}  // namespace

unsigned int nGetCodePageCourant() {
  IInfoLocale* piInfoLocale = CInformationDLL::ms_piInfoLocale;
  if (piInfoLocale == nullptr) return kCodePageWindows1252;
  return static_cast<unsigned int>(piInfoLocale->vnGetCurrentCodePage());
}

const char* pszGetIconvName(unsigned int nCodePage) {
  nCodePage = __nResoutCodePage(nCodePage);
  if (nCodePage == kCodePageWindows1252) return kIconv1252;  // the table's fallback, found without it
  for (const STCodePageIconv& st : gstCodePageIconv) {
    if (st.nCodePage == nCodePage) return st.pszIconv;
  }
  return kIconv1252;
}

bool bAsciiSansZero(const char* psz, std::size_t n) {
  // A word has a high bit set, or a zero byte (its byte less one borrows
  // into the high bit where the byte's own is clear).
  constexpr u64 kHAUTS = 0x8080808080808080ull;
  constexpr u64 kUNS = 0x0101010101010101ull;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    u64 w = 0;
    std::memcpy(&w, psz + i, sizeof w);
    if (((w | ((w - kUNS) & ~w)) & kHAUTS) != 0) return false;
  }
  for (; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(psz[i]);
    if (c == 0 || c >= 0x80) return false;
  }
  return true;
}

bool bPageLitAsciiTelQuel(unsigned int nCodePage) {
  nCodePage = __nResoutCodePage(nCodePage);
  if (nCodePage == kCodePageWindows1252 || nCodePage == kCodePageUTF8) return true;
  // Another number walks the table: the last one asked is kept with its
  // answer (the number shifted by one, the answer in the low bit; the
  // start matches no 32-bit number).
  static std::atomic<unsigned long long> s_nDernier{~0ull};
  const unsigned long long n = s_nDernier.load(std::memory_order_relaxed);
  if ((n >> 1) == nCodePage) return (n & 1) != 0;
  const bool b = pszGetIconvName(nCodePage) == kIconv1252;
  s_nDernier.store((static_cast<unsigned long long>(nCodePage) << 1) | (b ? 1u : 0u), std::memory_order_relaxed);
  return b;
}

// ---- Windows conversion functions -----------------------------------------------

int MultiByteToWideChar(unsigned int nCodePage, unsigned int nFlags, const char* p, int n, wchar_t* pOut, int nOut) {
  if (p == nullptr) return 0;
  if (n == -1) n = static_cast<int>(strnlen(p, INT_MAX - 1)) + 1;
  if (n <= 0) return 0;
  const bool bStrict = (nFlags & kMBStrict) != 0;
  const char* pszDepuis = pszGetIconvName(nCodePage);
  int nEcrits = 0;
  if (pszDepuis == kIconv1252 && __b1252VersLarge(p, n, nOut > 0 ? pOut : nullptr, nOut, &nEcrits)) return nEcrits;
  // UTF-8 that is plain ASCII (SQL text, names): without iconv.
  if (nCodePage == kCodePageUTF8 && __bAsciiVersLarge(p, n, nOut > 0 ? pOut : nullptr, nOut, &nEcrits))
    return nEcrits;
  // UTF-8 is read here, not by iconv, which takes the old five- and six-byte
  // forms and four-byte ones past U+10FFFF for characters: only well-formed
  // sequences become characters, the rest is dropped or fails as iconv does
  // with the other invalid forms.
  if (std::strcmp(pszDepuis, "UTF-8") == 0) {
    const bool bMesure = pOut == nullptr || nOut <= 0;
    return __nVersInt(__nUTF8VersLarge(p, static_cast<std::size_t>(n), bMesure ? nullptr : pOut,
                                       bMesure ? 0 : static_cast<std::size_t>(nOut), bStrict));
  }
  const char* pszTo = nullptr;
  // Strict conversion may only use the names without //IGNORE.
  CIconvCache::CDescripteur descripteur =
      bStrict ? __EmprunteVers(pszDepuis, TabToCode + 4, 4, &pszTo) : __EmprunteVers(pszDepuis, TabToCode, 8, &pszTo);
  if (!descripteur.bValide()) return 0;
  STReglesConversion regles;
  regles.eMode = bStrict ? eSurErreur::Echec : eSurErreur::Saute;
  const bool bMesure = pOut == nullptr || nOut <= 0;
  const long nOctets = __nConvertit(descripteur.cd(), p, static_cast<std::size_t>(n),
                                    bMesure ? nullptr : reinterpret_cast<char*>(pOut),
                                    bMesure ? 0 : static_cast<std::size_t>(nOut) * sizeof(wchar_t), regles);
  if (nOctets < 0) return 0;
  return __nVersInt(nOctets / static_cast<long>(sizeof(wchar_t)));
}

int WideCharToMultiByte(unsigned int nCodePage, unsigned int /*nFlags*/, const wchar_t* p, int n, char* pOut, int nOut,
                        const char* pszDefault, signed char* pbUsedDefault) {
  if (pbUsedDefault != nullptr) *pbUsedDefault = 0;
  if (p == nullptr) return 0;
  if (n == -1) n = static_cast<int>(std::wcslen(p)) + 1;
  if (n <= 0 || n > INT_MAX / static_cast<int>(sizeof(wchar_t))) return 0;
  const char* pszTo = pszGetIconvName(nCodePage);
  int nEcrits = 0;
  if (pszTo == kIconv1252 && __b1252DepuisLarge(p, n, nOut > 0 ? pOut : nullptr, nOut, &nEcrits)) return nEcrits;
  CIconvCache::CDescripteur descripteur;
  for (const char* pszFrom : kTabFromWide) {
    descripteur = CIconvCache::s_Emprunte(pszFrom, pszTo);
    if (descripteur.bValide()) break;
  }
  if (!descripteur.bValide()) return 0;
  STReglesConversion regles;
  regles.eMode = eSurErreur::Remplace;
  regles.nPasSaut = sizeof(wchar_t);
  regles.pszRemplace = pszDefault != nullptr ? pszDefault : "?";
  const bool bMesure = pOut == nullptr || nOut <= 0;
  const long nOctets = __nConvertit(descripteur.cd(), reinterpret_cast<const char*>(p),
                                    static_cast<std::size_t>(n) * sizeof(wchar_t), bMesure ? nullptr : pOut,
                                    bMesure ? 0 : static_cast<std::size_t>(nOut), regles);
  if (regles.bRemplace && pbUsedDefault != nullptr) *pbUsedDefault = 1;
  return nOctets < 0 ? 0 : __nVersInt(nOctets);
}

unsigned long MultiByteToMultiByte(unsigned int nFrom, const char* p, unsigned long n, unsigned int nTo, char* pOut,
                                   unsigned long nOut, unsigned int /*nReserve*/) {
  if (p == nullptr) return 0;
  if (n == static_cast<unsigned long>(-1)) n = std::strlen(p) + 1;
  if (n == 0) return 0;
  CIconvCache::CDescripteur descripteur = CIconvCache::s_Emprunte(pszGetIconvName(nFrom), pszGetIconvName(nTo));
  if (!descripteur.bValide()) return 0;
  STReglesConversion regles;
  const bool bMesure = pOut == nullptr || nOut == 0;
  const long nOctets = __nConvertit(descripteur.cd(), p, n, bMesure ? nullptr : pOut, bMesure ? 0 : nOut, regles);
  return nOctets < 0 ? 0 : static_cast<unsigned long>(nOctets);
}

int nGetUTF8Len(const wchar_t* p) { return static_cast<int>(UTF8ByteLen(p)) + 1; }

// ---- Run-based conversions with UTF-8 --------------------------------------------

namespace {

// One run of the code page into UTF-8 at pOut (nOut bytes): through wide
// characters. The bytes written, or 0 when the run converts to nothing or
// does not fit whole.
std::size_t __nRunVersUTF8(unsigned int nCodePage, unsigned int nFlags, const char* p, std::size_t n, char* pOut,
                           std::size_t nOut) {
  if (n > static_cast<std::size_t>(INT_MAX)) return 0;
  CBrouillonLarge brouillon(n);
  if (brouillon.p() == nullptr) return 0;
  const int nCar = MultiByteToWideChar(nCodePage, nFlags, p, static_cast<int>(n), brouillon.p(), static_cast<int>(n));
  if (nCar <= 0) return 0;
  std::size_t nBesoin = 0;   // zero characters included: they are text here
  for (int i = 0; i < nCar; ++i) nBesoin += static_cast<std::size_t>(nUTF8CharLen(brouillon.p()[i]));
  if (nBesoin > nOut || nBesoin > static_cast<std::size_t>(INT_MAX)) return 0;
  return static_cast<std::size_t>(nWideToUTF8(pOut, static_cast<int>(nBesoin), brouillon.p(), nCar));
}

// One run of UTF-8 into the code page at pOut (nOut bytes). The bytes
// written (0 when lenient reading dropped the whole run), or -1 when the run
// fails (strict reading of what is no character) or does not fit whole.
long __nRunDepuisUTF8(unsigned int nCodePage, unsigned int nFlags, const char* p, std::size_t n, char* pOut,
                      std::size_t nOut, const char* pszDefault, bool& bRemplace) {
  if (n > static_cast<std::size_t>(INT_MAX) || nOut == 0) return -1;
  CBrouillonLarge brouillon(n);
  if (brouillon.p() == nullptr) return -1;
  // Read as MultiByteToWideChar reads UTF-8: only well-formed sequences
  // become characters (nothing past U+10FFFF, no surrogate), the rest is
  // dropped, or fails the run with kMBStrict.
  const long nLus = __nUTF8VersLarge(p, n, brouillon.p(), n, (nFlags & kMBStrict) != 0);
  if (nLus <= 0) return nLus;  // nothing left of the run, or its failure
  const int nCar = static_cast<int>(nLus);
  signed char bUtilise = 0;
  const int nSortie = nOut > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(nOut);
  const int nOctets = WideCharToMultiByte(nCodePage, nFlags, brouillon.p(), nCar, pOut, nSortie, pszDefault, &bUtilise);
  if (bUtilise) bRemplace = true;
  return nOctets <= 0 ? -1 : nOctets;
}

}  // namespace

unsigned long MultiByteToUTF8(unsigned int nCodePage, const char* p, unsigned long n, char* pOut, unsigned long nOut,
                              unsigned int nFlags) {
  if (p == nullptr || pOut == nullptr || nOut == 0) return 0;
  nCodePage = __nResoutCodePage(nCodePage);
  if (n == static_cast<unsigned long>(-1)) n = std::strlen(p);
  if (nCodePage == kCodePageUTF8) {
    const std::size_t nMax = n < nOut - 1 ? n : nOut - 1;
    std::size_t nCopie = strnlen(p, nMax);
    nCopie = __nCoupeUTF8(p, n, nCopie);
    std::strncpy(pOut, p, nCopie);
    pOut[nCopie] = 0;
    return nCopie;
  }
  const bool bEntier = __bConversionEntiere(nCodePage);
  std::size_t i = 0;
  std::size_t nPos = 0;
  while (i < n && nPos < nOut) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c < 0x80 && !bEntier) {
      pOut[nPos++] = p[i++];
      continue;
    }
    std::size_t j = i;
    if (bEntier) {
      j = n;
    } else {
      while (j < n && static_cast<unsigned char>(p[j]) >= 0x80) ++j;
    }
    const std::size_t nEcrit = __nRunVersUTF8(nCodePage, nFlags, p + i, j - i, pOut + nPos, nOut - nPos);
    if (nEcrit == 0) return 0;
    nPos += nEcrit;
    i = j;
  }
  std::memset(pOut + nPos, 0, nOut - nPos);
  return nPos;
}

unsigned long UTF8ToMultiByte(unsigned int nCodePage, const char* p, unsigned long n, char* pOut, unsigned long nOut,
                              unsigned int nFlags, const char* pszDefault, signed char* pbUsedDefault) {
  if (pbUsedDefault != nullptr) *pbUsedDefault = 0;
  if (p == nullptr || pOut == nullptr || nOut == 0) return 0;
  nCodePage = __nResoutCodePage(nCodePage);
  if (n == static_cast<unsigned long>(-1)) n = std::strlen(p);
  if (nCodePage == kCodePageUTF8) {
    if (n <= nOut) {
      std::memcpy(pOut, p, n);
      std::memset(pOut + n, 0, nOut - n);
      return n;
    }
    const std::size_t nCopie = __nCoupeUTF8(p, n, nOut - 1);
    std::memcpy(pOut, p, nCopie);
    pOut[nCopie] = 0;
    return nCopie;
  }
  const bool bEntier = __bConversionEntiere(nCodePage);
  bool bRemplace = false;
  std::size_t i = 0;
  std::size_t nPos = 0;
  while (i < n && nPos < nOut) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c < 0x80 && !bEntier) {
      pOut[nPos++] = p[i++];
      continue;
    }
    std::size_t j = i;
    if (bEntier) {
      j = n;
    } else {
      while (j < n && static_cast<unsigned char>(p[j]) >= 0x80) ++j;
    }
    const long nEcrit =
        __nRunDepuisUTF8(nCodePage, nFlags, p + i, j - i, pOut + nPos, nOut - nPos, pszDefault, bRemplace);
    if (nEcrit < 0) return 0;
    nPos += static_cast<std::size_t>(nEcrit);
    i = j;
  }
  if (bRemplace && pbUsedDefault != nullptr) *pbUsedDefault = 1;
  std::memset(pOut + nPos, 0, nOut - nPos);
  return nPos;
}

unsigned long MultiByteToUTF8_CurrentCharset(const char* p, unsigned long n, char* pOut, unsigned long nOut,
                                             unsigned int nFlags) {
  return MultiByteToUTF8(kCodePageCourant, p, n, pOut, nOut, nFlags);
}

unsigned long UTF8ToMultiByte_CurrentCharset(const char* p, unsigned long n, char* pOut, unsigned long nOut,
                                             unsigned int nFlags, const char* pszDefault, signed char* pbUsedDefault) {
  return UTF8ToMultiByte(kCodePageCourant, p, n, pOut, nOut, nFlags, pszDefault, pbUsedDefault);
}

// ---- UTF-16 -------------------------------------------------------------------------

int MultiByteToUTF16(unsigned int nCodePage, unsigned int nFlags, const char* p, int n, unsigned short* pOut, int nOut) {
  if (p == nullptr) return 0;
  if (n == -1) n = static_cast<int>(strnlen(p, INT_MAX - 1)) + 1;
  if (n <= 0) return 0;
  CBrouillonLarge brouillon(static_cast<std::size_t>(n));
  if (brouillon.p() == nullptr) return 0;
  const int nCar = MultiByteToWideChar(nCodePage, nFlags, p, n, brouillon.p(), n);
  if (nCar <= 0) return 0;
  return WideCharToUTF16(brouillon.p(), nCar, pOut, nOut);
}

int MultiByteToUTF16_CurrentCharset(unsigned int nFlags, const char* p, int n, unsigned short* pOut, int nOut) {
  return MultiByteToUTF16(kCodePageCourant, nFlags, p, n, pOut, nOut);
}

int UTF16ToMultiByte(unsigned int nCodePage, unsigned int nFlags, const unsigned short* p, int n, char* pOut, int nOut,
                     const char* pszDefault, signed char* pbUsedDefault) {
  if (pbUsedDefault != nullptr) *pbUsedDefault = 0;
  if (p == nullptr) return 0;
  if (n == -1) n = utf16len(p) + 1;
  if (n <= 0) return 0;
  const int nCar = UTF16ToWideChar(p, n, nullptr, 0);
  CBrouillonLarge brouillon(static_cast<std::size_t>(nCar));
  if (brouillon.p() == nullptr) return 0;
  UTF16ToWideChar(p, n, brouillon.p(), nCar);
  return WideCharToMultiByte(nCodePage, nFlags, brouillon.p(), nCar, pOut, nOut, pszDefault, pbUsedDefault);
}

wchar_t* pszCSTR2XSTR(const char* p, int n, int nCodePage) {
  if (p == nullptr) return nullptr;
  if (n < 0) n = static_cast<int>(std::strlen(p));
  wchar_t* psz = nullptr;
  if (n == 0) {
    psz = STR_pszCreate(0ul);
    if (psz != nullptr) psz[0] = 0;
    return psz;
  }
  const int nNeeded = MultiByteToWideChar(static_cast<unsigned int>(nCodePage), 0, p, n, nullptr, 0);
  if (nNeeded <= 0) return nullptr;
  psz = STR_pszCreate(static_cast<unsigned long>(nNeeded));
  if (psz == nullptr) return nullptr;
  const int nWritten = MultiByteToWideChar(static_cast<unsigned int>(nCodePage), 0, p, n, psz, nNeeded);
  if (nWritten <= 0) {
    std::free(psz);
    return nullptr;
  }
  psz[nWritten] = 0;
  return psz;
}

char* pszXSTR2CSTR(const wchar_t* p, int n) {
  if (p == nullptr) return nullptr;
  if (n < 0) n = static_cast<int>(std::wcslen(p));
  char* psz = static_cast<char*>(XMALLOC_pNew_(static_cast<unsigned long>(n) + 1));
  if (psz == nullptr) return nullptr;
  std::memset(psz, 0, static_cast<std::size_t>(n) + 1);
  // Windows-1252 has one byte per character: n bytes always suffice.
  if (n > 0) WideCharToMultiByte(kCodePageWindows1252, 0, p, n, psz, n, nullptr, nullptr);
  return psz;
}

// ---- Language types -------------------------------------------------------------------

// 8-bit string types of the language and the code page of their text:
// 121/122 Windows-1252, 126/127 the current ANSI page (0), 130/131 the
// current page of the locale information. 121, 126 and 130 always become
// wide strings (16); 122, 127 and 131 become 16 when turned to text and stay
// 8-bit (110) otherwise.
unsigned int PrepareConversionAnsiUnicode(unsigned int nType, unsigned int& nFlags, STOCAW& options, bool bToUnicode,
                                          bool bMark) {
  switch (nType) {
    case 18:
      return bToUnicode ? 19 : 18;
    case 110:
      return bToUnicode ? 16 : 110;
    case 121: case 122: case 126: case 127: case 130: case 131:
      break;
    default:
      return nType;
  }
  if (bMark) nFlags |= 0x40;
  if (nType == 121 || nType == 122) options.nCodePage = kCodePageWindows1252;
  else if (nType == 126 || nType == 127) options.nCodePage = 0;
  else options.nCodePage = nGetCodePageCourant();
  if (nType == 121 || nType == 126 || nType == 130) return 16;
  return bToUnicode ? 16 : 110;
}

bool PrepareConversionUnicodeAnsi(unsigned short nType, STOCAW& options) {
  switch (nType) {
    case 121: case 122:
      options.nCodePage = kCodePageWindows1252;
      return true;
    case 126: case 127:
      options.nCodePage = 0;
      return true;
    case 130: case 131:
      options.nCodePage = nGetCodePageCourant();
      return true;
    default:
      return false;
  }
}

// ---- Tables ---------------------------------------------------------------------------

namespace {

struct STCharsetCodePage {
  int nCharset;
  unsigned int nCodePage;
};

// Windows character sets and their code pages (255, the OEM set, also
// gives 1252 but is not given back).
const STCharsetCodePage gstCharsetCodePage[] = {
    {0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},
    {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
    {204, 1251}, {222, 874},  {238, 1250}, {65001, 65001},
};

}  // namespace

unsigned int dwGetCodePageFromCharset(int nCharset) {
  if (nCharset == 255) return kCodePageWindows1252;
  for (const STCharsetCodePage& st : gstCharsetCodePage) {
    if (st.nCharset == nCharset) return st.nCodePage;
  }
  return 0;
}

int nGetCharsetFromCodePage(unsigned int nCodePage) {
  if (nCodePage == 0) return 127;
  for (const STCharsetCodePage& st : gstCharsetCodePage) {
    if (st.nCodePage == nCodePage) return st.nCharset;
  }
  return -1;
}

unsigned short wGetLanguageID(int nCharset) {
  switch (nCharset) {
    case 128: return 17;
    case 129: case 130: return 18;
    case 134: return 2052;
    case 136: return 1028;
    case 161: return 8;
    case 162: return 31;
    case 163: return 42;
    case 177: return 13;
    case 178: return 1;
    case 186: return 37;
    case 204: return 1049;
    case 222: return 30;
    case 238: return 21;
    default: return 0;
  }
}

int nGetCharsetFromLanguage(unsigned int nLangID) {
  const unsigned int nPrimaire = nLangID & 0x3FF;
  const unsigned int nSous = nLangID & 0xFC00;
  switch (nPrimaire) {
    case 1: return 178;
    case 2: case 25: case 34: case 35: return 204;
    case 4: return nSous == 0x0400 ? 136 : 134;
    case 5: case 14: case 21: case 24: case 27: case 28: case 36: case 47: return 238;
    case 8: return 161;
    case 13: return 177;
    case 17: return 128;
    case 18: return 129;
    case 26: return nSous == 0x0C00 ? 204 : 238;
    case 30: return 222;
    case 31: return 162;
    case 37: case 38: case 39: return 186;
    case 42: return 163;
    case 43: case 55: return 65001;
    case 67: return nSous == 0x0800 ? 204 : 238;
    default: return 0;
  }
}

unsigned char GetCharSetFromLanguageID(unsigned int nLangID) {
  // As one byte: 65001 (Armenian, Georgian) becomes 233.
  return static_cast<unsigned char>(nGetCharsetFromLanguage(nLangID & 0xFFFF) & 0xFF);
}

int nLangueVersNation(int nLangue, int nVariante) {
  switch (nLangue) {
    case 1: return 19;
    case 2: return 21;
    case 3: return 45;
    case 4: return nVariante == 1 ? 22 : 23;
    case 5: return 18;
    case 6: return 6;
    case 7: return 1;
    case 8: return 27;
    case 9:
      switch (nVariante) {
        case 1: return 2;
        case 3: return 4;
        case 6: return 30;
        default: return 3;
      }
    case 10: return 7;
    case 11: return 8;
    case 12: return nVariante == 3 ? 9 : 5;
    case 13: return 28;
    case 14: return 29;
    case 15: return 10;
    case 16: return 11;
    case 17: return 31;
    case 18: return 24;
    case 19: return 12;
    case 20: return 13;
    case 21: return 34;
    case 22: return nVariante == 1 ? 15 : 14;
    case 24: return 35;
    case 25: return 16;
    case 26: return (nVariante == 2 || nVariante == 3) ? 36 : 25;
    case 27: return 37;
    case 29: return 17;
    case 30: return 39;
    case 31: return 40;
    case 33: return 46;
    case 35: return 44;
    case 36: return 38;
    case 37: return 26;
    case 38: return 32;
    case 39: return 33;
    case 42: return 41;
    case 47: return 47;
    case 54: return 42;
    case 57: return 50;
    case 69: return 43;
    case 70: return 48;
    case 89: return 49;
    default: return 0;
  }
}

int nLocaleVersNation(const char* pszLocale) {
  struct STCodeNation {
    char szCode[3];
    int nNation;
  };
  // Compared in this order; the first match wins.
  static const STCodeNation s_tab[] = {
      {"fr", 5},  {"en", 3},  {"es", 7},  {"de", 1},  {"it", 11}, {"ja", 31}, {"pt", 14}, {"zh", 23},
      {"ar", 19}, {"bg", 21}, {"ko", 24}, {"hr", 25}, {"sh", 25}, {"da", 6},  {"et", 26}, {"fi", 8},
      {"el", 27}, {"iw", 28}, {"hu", 29}, {"is", 10}, {"lv", 32}, {"lt", 33}, {"nl", 12}, {"no", 13},
      {"pl", 34}, {"ro", 35}, {"ru", 16}, {"sk", 37}, {"sl", 38}, {"sv", 17}, {"cs", 18}, {"th", 39},
      {"tr", 40}, {"vi", 41}, {"be", 44}, {"mk", 47}, {"af", 42}, {"bn", 43}, {"ca", 45}, {"id", 46},
      {"pa", 48}, {"hi", 50},
  };
  if (pszLocale == nullptr || pszLocale[0] == 0) return 0;
  for (const STCodeNation& st : s_tab) {
    if (std::strncmp(pszLocale, st.szCode, 2) == 0) return st.nNation;
  }
  return -1;
}

// ---- Process locale -----------------------------------------------------------------

bool bNomLocaleCharset(int nCharset, char* psz, std::size_t nSize) {
  const char* pszNom;
  switch (nCharset) {
    case 161: pszNom = "greek_greece"; break;
    case 162: pszNom = "turkey_turkish"; break;
    case 204: pszNom = "russian_russia"; break;
    case 177: case 178: pszNom = ""; break;
    default: return false;
  }
  const int n = std::snprintf(psz, nSize, "%s.%u", pszNom, dwGetCodePageFromCharset(nCharset));
  return n > 0 && static_cast<std::size_t>(n) < nSize;
}

void ChangeLocale(int nCharset) {
  char szNom[64];
  if (bNomLocaleCharset(nCharset, szNom, sizeof(szNom))) std::setlocale(LC_ALL, szNom);
}

void SetLocaleUTF8() {
  static const char* const s_tabEssais[] = {"", "fr_FR.UTF-8", "fr_FR.utf8", "en_US.UTF-8", "en_US.utf8", "C.UTF-8", "C.utf8"};
  for (const char* pszEssai : s_tabEssais) {
    const char* pszObtenu = std::setlocale(LC_CTYPE, pszEssai);
    if (pszObtenu == nullptr) continue;
    char szNom[100];
    std::size_t i = 0;
    for (; i < sizeof(szNom) - 1 && pszObtenu[i] != 0; ++i) {
      const char c = pszObtenu[i];
      szNom[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    szNom[i] = 0;
    if (std::strstr(szNom, "utf8") != nullptr || std::strstr(szNom, "utf-8") != nullptr) return;
  }
}

void UnsetLocale(int nCategory) { std::setlocale(nCategory, "C"); }

}  // namespace vj
