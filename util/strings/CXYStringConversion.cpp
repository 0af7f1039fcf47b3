#include "util/strings/CXYStringConversion.h"

#include <cstring>
#include <cwchar>
#include <limits>
#include <new>
#include <string>
#include <type_traits>

#include "util/platform/XMalloc.h"
#include "util/strings/CodePages.h"
#include "util/strings/StringConvert.h"
#include "util/strings/UnicodeForms.h"
#include "util/strings/Windows1252.h"

namespace vj {

namespace {

constexpr i64 kLimite = STRMEM_LONGUEUR_MAX;

// Length of a zero-terminated text, capped just above the limit so that it
// fits an int and still reads as "too long".
template <typename C>
int Mesure(const C* text) {
  const std::size_t n = std::char_traits<C>::length(text);
  return n > static_cast<std::size_t>(kLimite) ? static_cast<int>(kLimite + 1) : static_cast<int>(n);
}

int Mesure16(const unsigned short* text) {
  std::size_t n = 0;
  while (text[n] != 0 && n <= static_cast<std::size_t>(kLimite)) n++;
  return static_cast<int>(n);
}

// Whether a code page converts to or from UTF-8, -1 read as the current one.
bool bUTF8(int cp) {
  const unsigned int n = static_cast<unsigned int>(cp);
  return n == kCodePageUTF8 || (n == kCodePageCourant && nGetCodePageCourant() == kCodePageUTF8);
}

// The form's all-ones character, which marks the top of a key range.
template <typename C>
bool bToutUn(C c) {
  using U = std::make_unsigned_t<C>;
  return static_cast<U>(c) == std::numeric_limits<U>::max();
}

// The converters of one direction. Measuring (out null) gives the size the
// result needs; converting gives what was written; 0 is a failure.
// 8-bit in cp to wide: Windows-1252 without flags goes through the fixed
// table, which reads every byte.
int Convertit(const char* text, int n, int cp, int flags, const wchar_t*, wchar_t* out, int nOut) {
  if (static_cast<unsigned int>(cp) == kCodePageWindows1252 && flags == 0) {
    return out == nullptr ? n : STR_CP1252ToWideChar(text, n, out, nOut);
  }
  return MultiByteToWideChar(static_cast<unsigned int>(cp), static_cast<unsigned int>(flags), text, n, out, nOut);
}
// Wide to 8-bit in cp, characters without a place becoming pszDefault.
int Convertit(const wchar_t* text, int n, int cp, int flags, const char* pszDefault, char* out, int nOut) {
  return WideCharToMultiByte(static_cast<unsigned int>(cp), static_cast<unsigned int>(flags), text, n, out, nOut,
                             pszDefault, nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// Between the forms
//
// Every member builds its result in a string of its own and takes it at the
// end: the string keeps its content when a conversion fails, and a text
// that lies in this very string stays readable while it is converted.

template <typename T>
int CXYString<T>::__nConversion(const TAutre* text, int n, int extra, int cp, int flags, const T* pszDefault) {
  if (text != nullptr && n == -1) n = Mesure(text);
  if (text == nullptr || n <= 0) {
    Vide();
    return STRMEM_OK;
  }
  if (n > kLimite) return STRMEM_ERR_TROP_LONG;
  if (extra < 0) extra = 0;
  if constexpr (std::is_same_v<T, wchar_t>) {
    // A plain ASCII text in a page that reads ASCII as itself (a record's
    // text, a name) is widened byte by byte in one pass: the converters
    // would measure it and then write the same characters.
    if (flags == 0 && bAsciiSansZero(text, n) && bPageLitAsciiTelQuel(static_cast<unsigned int>(cp))) {
      if (static_cast<i64>(n) + extra > kLimite) return STRMEM_ERR_TROP_LONG;
      CXYString resultat;
      const int r = __nNouveauBloc(&resultat.m_psz, static_cast<i64>(n) + extra, 0);
      if (r != STRMEM_OK) return r;
      for (int i = 0; i < n; ++i) resultat.m_psz[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
      resultat.__Termine(static_cast<u32>(n));
      *this = std::move(resultat);
      return STRMEM_OK;
    }
  }
  const int nBesoin = Convertit(text, n, cp, flags, pszDefault, static_cast<T*>(nullptr), 0);
  if (nBesoin <= 0) return STRMEM_ERR_CONVERSION;
  if (static_cast<i64>(nBesoin) + extra > kLimite) return STRMEM_ERR_TROP_LONG;
  CXYString resultat;
  const int r = __nNouveauBloc(&resultat.m_psz, static_cast<i64>(nBesoin) + extra, 0);
  if (r != STRMEM_OK) return r;
  const int nEcrit = Convertit(text, n, cp, flags, pszDefault, resultat.m_psz, nBesoin);
  if (nEcrit <= 0) return STRMEM_ERR_CONVERSION;
  resultat.__Termine(static_cast<u32>(nEcrit));
  *this = std::move(resultat);
  return STRMEM_OK;
}

template <typename T>
int CXYString<T>::__nConversionMarqueur(const TAutre* text, int n, int cp, int flags, const T* pszDefault) {
  CXYString resultat;
  // The characters before the marker, with room kept for the marker.
  const int r = n > 1 ? resultat.__nConversion(text, n - 1, 1, cp, flags, pszDefault) : resultat.__nAlloueBloc(1, 0);
  if (r != STRMEM_OK) return r;
  const int len = resultat.nGetLongueur();
  resultat.m_psz[len] = static_cast<T>(-1);
  resultat.__Termine(static_cast<u32>(len + 1));
  resultat.SetFlags(strblock::kFlagEndMarker);
  *this = std::move(resultat);
  return STRMEM_OK;
}

template <typename T>
int CXYString<T>::nAffecteConversionExplicite(const CXYString<TAutre>& src, int cp, int flags, const T* pszDefault) {
  const int n = src.nGetLongueur();
  if (n <= 0) {
    Vide();
    return STRMEM_OK;
  }
  const TAutre* text = src.pszGet();
  if (src.bMarqueurFin() && bToutUn(text[n - 1]) && !bUTF8(cp)) {
    return __nConversionMarqueur(text, n, cp, flags, pszDefault);
  }
  return __nConversion(text, n, 0, cp, flags, pszDefault);
}

template <typename T>
int CXYString<T>::nConcatConversionExplicite(const CXYString<TAutre>& src, int cp) requires std::is_same_v<T, char> {
  CXYString temporaire;
  const int r = temporaire.nAffecteConversionExplicite(src, cp, 0, nullptr);
  if (r != STRMEM_OK) return r;
  return nConcat(temporaire);   // the end marker follows the converted text
}

template <typename T>
int CXYString<T>::nConcatConversionExplicite(const TAutre* text, int cp) {
  CXYString temporaire;
  const int r = temporaire.__nConversion(text, -1, 0, cp, 0, nullptr);
  if (r != STRMEM_OK) return r;
  return nConcat(temporaire);
}

template <typename T>
int CXYString<T>::nConcatConversionExplicite(const char* text, int n, int cp) requires std::is_same_v<T, wchar_t> {
  CXYString temporaire;
  const int r = temporaire.__nConversion(text, n, 0, cp, 0, nullptr);
  if (r != STRMEM_OK) return r;
  return nConcat(temporaire);
}

// ---------------------------------------------------------------------------
// UTF-32, UTF-16 and UTF-8

template <typename T>
int CXYString<T>::nAffecteUTF32(const wchar_t* text, int n, int cp, int flags, const T* pszDefault) {
  if constexpr (std::is_same_v<T, char>) {
    return __nConversion(text, n, 1, cp, flags, pszDefault);
  } else {
    if (text != nullptr && n == -1) n = Mesure(text);
    if (text == nullptr || n <= 0) {
      Vide();
      return STRMEM_OK;
    }
    if (static_cast<i64>(n) + 1 > kLimite) return STRMEM_ERR_TROP_LONG;
    CXYString resultat;
    const int r = __nNouveauBloc(&resultat.m_psz, static_cast<i64>(n) + 1, 0);
    if (r != STRMEM_OK) return r;
    // Wide characters are UTF-32 units here: the converter copies them.
    const int nEcrit = UTF32ToWideChar(reinterpret_cast<const unsigned int*>(text), n, resultat.m_psz, n + 1);
    if (nEcrit <= 0) return STRMEM_ERR_CONVERSION;
    resultat.__Termine(static_cast<u32>(nEcrit));
    *this = std::move(resultat);
    return STRMEM_OK;
  }
}

template <typename T>
int CXYString<T>::nAffecteUTF16(const unsigned short* text, int n, int cp, int flags, const T* pszDefault) {
  if (text != nullptr && n == -1) n = Mesure16(text);
  if (text == nullptr || n <= 0) {
    Vide();
    return STRMEM_OK;
  }
  if (n > kLimite) return STRMEM_ERR_TROP_LONG;
  i64 nPlace = static_cast<i64>(n) + 1;   // a unit never gives more than one wide character
  if constexpr (std::is_same_v<T, char>) {
    const int nBesoin =
        UTF16ToMultiByte(static_cast<unsigned int>(cp), static_cast<unsigned int>(flags), text, n, nullptr, 0, pszDefault, nullptr);
    if (nBesoin <= 0) return STRMEM_ERR_CONVERSION;
    nPlace = static_cast<i64>(nBesoin) + 1;
  }
  if (nPlace > kLimite) return STRMEM_ERR_TROP_LONG;
  CXYString resultat;
  const int r = __nNouveauBloc(&resultat.m_psz, nPlace, 0);
  if (r != STRMEM_OK) return r;
  int nEcrit;
  if constexpr (std::is_same_v<T, char>) {
    nEcrit = UTF16ToMultiByte(static_cast<unsigned int>(cp), static_cast<unsigned int>(flags), text, n, resultat.m_psz,
                              static_cast<int>(nPlace), pszDefault, nullptr);
  } else {
    nEcrit = UTF16ToWideChar(text, n, resultat.m_psz, static_cast<int>(nPlace));
  }
  if (nEcrit <= 0) return STRMEM_ERR_CONVERSION;
  resultat.__Termine(static_cast<u32>(nEcrit));
  *this = std::move(resultat);
  return STRMEM_OK;
}

template <typename T>
int CXYString<T>::nAffecteUTF8(const char* text, int n, int cp, int flags, const T* pszDefault,
                               signed char* pbUsedDefault) {
  if (pbUsedDefault != nullptr) *pbUsedDefault = 0;
  if constexpr (std::is_same_v<T, wchar_t>) {
    (void)cp;
    (void)pszDefault;
    return __nConversion(text, n, 0, static_cast<int>(kCodePageUTF8), flags, nullptr);
  } else {
    if (text != nullptr && n == -1) n = Mesure(text);
    if (text == nullptr || n <= 0) {
      Vide();
      return STRMEM_OK;
    }
    if (bUTF8(cp)) return nAffecteConversion(text, n);
    if (static_cast<i64>(n) + 1 > kLimite) return STRMEM_ERR_TROP_LONG;
    // A UTF-8 character nearly always takes at least as many bytes as it
    // gives here: room for n bytes first.
    CXYString resultat;
    int r = __nNouveauBloc(&resultat.m_psz, static_cast<i64>(n) + 1, 0);
    if (r != STRMEM_OK) return r;
    const auto convertit = [&](i64 nPlace) {
      return UTF8ToMultiByte(static_cast<unsigned int>(cp), text, static_cast<unsigned long>(n), resultat.m_psz,
                             static_cast<unsigned long>(nPlace), static_cast<unsigned int>(flags), pszDefault,
                             pbUsedDefault);
    };
    unsigned long nEcrit = convertit(static_cast<i64>(n) + 1);
    if (nEcrit == 0 || nEcrit > static_cast<unsigned long>(n)) {
      // Unless the page's form is the longer one (a stateful page's escapes
      // around its characters, a replacement text longer than the character
      // it stands for): the conversion then fails, or fills the room and
      // stops there, its plain bytes cut. Measured through the wide form,
      // then converted in room of that size.
      CXYString<wchar_t> large;
      if (large.__nConversion(text, n, 0, static_cast<int>(kCodePageUTF8), flags, nullptr) != STRMEM_OK ||
          large.nGetLongueur() == 0)
        return STRMEM_ERR_CONVERSION;
      const int nBesoin = WideCharToMultiByte(static_cast<unsigned int>(cp), static_cast<unsigned int>(flags),
                                              large.pszGet(), large.nGetLongueur(), nullptr, 0, pszDefault, nullptr);
      if (nBesoin <= 0 || (nEcrit == 0 && nBesoin <= n)) return STRMEM_ERR_CONVERSION;
      // Room for one byte more than either count: a conversion that fills it
      // is cut, never taken.
      const i64 nPlace = static_cast<i64>(nBesoin > static_cast<int>(nEcrit) ? nBesoin : static_cast<int>(nEcrit)) + 1;
      if (nPlace > kLimite) return STRMEM_ERR_TROP_LONG;
      CXYString plusGrand;
      r = __nNouveauBloc(&plusGrand.m_psz, nPlace, 0);
      if (r != STRMEM_OK) return r;
      resultat = std::move(plusGrand);
      nEcrit = convertit(nPlace);
      if (nEcrit == 0 || static_cast<i64>(nEcrit) >= nPlace) return STRMEM_ERR_CONVERSION;
    }
    resultat.__Termine(static_cast<u32>(nEcrit));
    *this = std::move(resultat);
    return STRMEM_OK;
  }
}

template <typename T>
int CXYString<T>::nAffecteToUTF8(const char* text, int n, int cp) requires std::is_same_v<T, char> {
  if (text != nullptr && n == -1) n = Mesure(text);
  if (text == nullptr || n <= 0) {
    Vide();
    return STRMEM_OK;
  }
  if (bUTF8(cp)) return nAffecteConversion(text, n);
  // A byte of a code page never gives more than four bytes of UTF-8.
  const i64 nPlace = 4 * static_cast<i64>(n);
  if (nPlace > kLimite) return STRMEM_ERR_TROP_LONG;
  CXYString resultat;
  const int r = __nNouveauBloc(&resultat.m_psz, nPlace + 1, 0);
  if (r != STRMEM_OK) return r;
  const unsigned long nEcrit = MultiByteToUTF8(static_cast<unsigned int>(cp), text, static_cast<unsigned long>(n),
                                               resultat.m_psz, static_cast<unsigned long>(nPlace) + 1, 0);
  if (nEcrit == 0) return STRMEM_ERR_CONVERSION;
  resultat.__Termine(static_cast<u32>(nEcrit));
  *this = std::move(resultat);
  return STRMEM_OK;
}

template <typename T>
int CXYString<T>::nAffecteToUTF8(const wchar_t* text, int n, int) requires std::is_same_v<T, char> {
  return __nConversion(text, n, 0, static_cast<int>(kCodePageUTF8), 0, nullptr);
}

// ---------------------------------------------------------------------------
// Copies on the heap

namespace {

// The marker form of bCreateY: the n - 1 characters before the marker
// converted, then the target's all-ones character and a zero. Null when the
// characters before the marker do not convert or memory runs out.
template <typename D, typename S>
D* CreeAvecMarqueur(const S* text, int n, int cp) {
  int nBesoin = 0;
  if (n > 1) {
    nBesoin = Convertit(text, n - 1, cp, 0, nullptr, static_cast<D*>(nullptr), 0);
    if (nBesoin <= 0) return nullptr;
  }
  D* p = static_cast<D*>(XMALLOC_pNew_((static_cast<unsigned long>(nBesoin) + 2) * sizeof(D)));
  if (p == nullptr) return nullptr;
  int nEcrit = 0;
  if (n > 1) {
    nEcrit = Convertit(text, n - 1, cp, 0, nullptr, p, nBesoin);
    if (nEcrit <= 0) {
      XMALLOC_Del_(p);
      return nullptr;
    }
  }
  p[nEcrit] = static_cast<D>(-1);
  p[nEcrit + 1] = 0;
  return p;
}

}  // namespace

template <typename T>
bool CXYString<T>::bCreateY(TAutre*& out, int cp) const noexcept {
  out = nullptr;
  if (m_psz == nullptr) return true;
  const int n = nGetLongueur();
  if (bMarqueurFin() && bToutUn(m_psz[n - 1]) && !bUTF8(cp)) {
    out = CreeAvecMarqueur<TAutre>(m_psz, n, cp);
    return out != nullptr;
  }
  // The string library's converters allocate with the throwing allocator;
  // here running out of memory is a failure like any other.
  try {
    TAutre* p = nullptr;
    int len = 0;
    bool b;
    if constexpr (std::is_same_v<T, wchar_t>) {
      b = STR_WCharToChar_AnyCodepage(m_psz, n, &p, &len, cp);
    } else {
      b = STR_CharToWChar_AnyCodepage(m_psz, n, 0, &p, &len, cp);
    }
    if (!b) {
      XMALLOC_Del_(p);
      return false;
    }
    out = p;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

template int CXYString<wchar_t>::__nConversion(const char*, int, int, int, int, const wchar_t*);
template int CXYString<wchar_t>::__nConversionMarqueur(const char*, int, int, int, const wchar_t*);
template int CXYString<wchar_t>::nAffecteConversionExplicite(const CXYString<char>&, int, int, const wchar_t*);
template int CXYString<wchar_t>::nConcatConversionExplicite(const char*, int);
template int CXYString<wchar_t>::nConcatConversionExplicite(const char*, int, int);
template int CXYString<wchar_t>::nAffecteUTF32(const wchar_t*, int, int, int, const wchar_t*);
template int CXYString<wchar_t>::nAffecteUTF16(const unsigned short*, int, int, int, const wchar_t*);
template int CXYString<wchar_t>::nAffecteUTF8(const char*, int, int, int, const wchar_t*, signed char*);
template bool CXYString<wchar_t>::bCreateY(char*&, int) const noexcept;

template int CXYString<char>::__nConversion(const wchar_t*, int, int, int, int, const char*);
template int CXYString<char>::__nConversionMarqueur(const wchar_t*, int, int, int, const char*);
template int CXYString<char>::nAffecteConversionExplicite(const CXYString<wchar_t>&, int, int, const char*);
template int CXYString<char>::nConcatConversionExplicite(const CXYString<wchar_t>&, int);
template int CXYString<char>::nConcatConversionExplicite(const wchar_t*, int);
template int CXYString<char>::nAffecteUTF32(const wchar_t*, int, int, int, const char*);
template int CXYString<char>::nAffecteUTF16(const unsigned short*, int, int, int, const char*);
template int CXYString<char>::nAffecteUTF8(const char*, int, int, int, const char*, signed char*);
template int CXYString<char>::nAffecteToUTF8(const char*, int, int);
template int CXYString<char>::nAffecteToUTF8(const wchar_t*, int, int);
template bool CXYString<char>::bCreateY(wchar_t*&, int) const noexcept;

// ---------------------------------------------------------------------------
// Free functions

CXYString<char> PCWSTR_To_CAString(const wchar_t* text, int cp, int n) {
  CXYString<char> s;
  s.__nConversion(text, n, 0, cp, 0, nullptr);
  return s;
}

CXYString<char> PCWSTR_N_To_UTF8(const wchar_t* text, int n) {
  CXYString<char> s;
  s.__nConversion(text, n, 0, static_cast<int>(kCodePageUTF8), 0, nullptr);
  return s;
}

CXYString<char> PCWSTR_To_UTF8(const wchar_t* text) { return PCWSTR_N_To_UTF8(text, -1); }

CXYString<char> CWString_To_UTF8(const CXYString<wchar_t>& s) {
  CXYString<char> r;
  // A text of ASCII alone (an SQL statement nearly always) is its
  // characters narrowed, without the converter's measure and second pass.
  const int n = s.nGetLongueur();
  const wchar_t* psz = s.pszGet();
  int i = 0;
  while (i < n && static_cast<u32>(psz[i]) < 0x80) ++i;
  if (n > 0 && i == n && r.__nAlloueBloc(n, 0) == STRMEM_OK) {
    char* p = r.pszGetBuffer();
    for (int j = 0; j < n; ++j) p[j] = static_cast<char>(psz[j]);
    r.__FixeLongueur(n);
    return r;
  }
  r.nAffecteConversionExplicite(s, static_cast<int>(kCodePageUTF8), 0, nullptr);
  return r;
}

CXYString<wchar_t> PCASTR_To_CWString(const char* text, int cp, int n) {
  CXYString<wchar_t> s;
  s.__nConversion(text, n, 0, cp, 0, nullptr);
  return s;
}

CXYString<wchar_t> UTF8_To_CWString(const char* text, int n) {
  CXYString<wchar_t> s;
  s.__nConversion(text, n, 0, static_cast<int>(kCodePageUTF8), 0, nullptr);
  return s;
}

CXYString<wchar_t> UTF8_To_CWString(const char* text) { return UTF8_To_CWString(text, -1); }

CXYString<char> UTF8_To_CAString(const char* text, int n, int cp) {
  CXYString<char> r;
  if (text == nullptr) return r;
  if (bUTF8(cp)) {
    if (n > 0 || n == -1) r.nAffecteConversion(text, n);   // -1: up to the zero
    return r;
  }
  r.nAffecteConversionExplicite(UTF8_To_CWString(text, n), cp, 0, nullptr);
  return r;
}

CXYString<char> UTF8_To_CAString(const char* text, int cp) { return UTF8_To_CAString(text, -1, cp); }

CXYString<char> PCASTR_N_To_UTF8(const char* text, int n, int cp) {
  CXYString<char> r;
  if (text == nullptr || n == 0 || n < -1) return r;
  if (bUTF8(cp)) {
    r.nAffecteConversion(text, n);
    return r;
  }
  r.nAffecteConversionExplicite(PCASTR_To_CWString(text, cp, n), static_cast<int>(kCodePageUTF8), 0, nullptr);
  return r;
}

CXYString<char> PCASTR_To_UTF8(const char* text, int cp) { return PCASTR_N_To_UTF8(text, -1, cp); }

CXYString<char> CAString_To_UTF8(const CXYString<char>& s, int cp) {
  if (bUTF8(cp)) return s;
  CXYString<wchar_t> large;
  if (large.nAffecteConversionExplicite(s, cp, 0, nullptr) != STRMEM_OK) return CXYString<char>();
  return CWString_To_UTF8(large);
}

}  // namespace vj
