// The byte block's text conversions: wide text to 8-bit text in a code page
// and back, and from one code page to another. Each result is built in a
// block of its own and taken only on success.
#include <cstring>
#include <cwchar>

#include "util/strings/CKLBIN.h"
#include "util/strings/CodePages.h"

namespace vj {

namespace {

constexpr i64 kLimite = STRMEM_LONGUEUR_MAX;
constexpr wchar_t kMarqueurLarge = static_cast<wchar_t>(-1);   // 0xFFFFFFFF

// The current code page counts too when it resolves to UTF-8. The marker path is refused in both
// cases, because a 0xFF byte cannot occur in UTF-8 text.
bool bUTF8(int cp) {
  const unsigned int n = static_cast<unsigned int>(cp);
  return n == kCodePageUTF8 || (n == kCodePageCourant && nGetCodePageCourant() == kCodePageUTF8);
}

}  // namespace

// Converts in two passes: the first call only measures, the second writes into a block of that
// size. For n > 0 the old content is released at __Prend, after the last read of text, so text may
// point into this buffer.
int CKLBIN::nAffecteToANSI(const wchar_t* text, int n, int cp, int flags, const char* pszDefault,
                           signed char* pbUsedDefault, int extra) {
  if (pbUsedDefault != nullptr) *pbUsedDefault = 0;
  if (text == nullptr || n <= 0) {
    Vide();
    return STRMEM_OK;
  }
  if (n > kLimite) return STRMEM_ERR_TROP_LONG;
  if (extra < 0) extra = 0;
  const unsigned int nCodePage = static_cast<unsigned int>(cp);
  const unsigned int nFlags = static_cast<unsigned int>(flags);
  const int nBesoin = WideCharToMultiByte(nCodePage, nFlags, text, n, nullptr, 0, pszDefault, nullptr);
  if (nBesoin <= 0) return STRMEM_ERR_CONVERSION;
  // Summed in 64 bits, since two int values could overflow before the test.
  if (static_cast<i64>(nBesoin) + extra > kLimite) return STRMEM_ERR_TROP_LONG;
  CKLBIN resultat;
  // The reserve counts in the capacity but not in the length: 5 converted bytes with extra 1 ask
  // for 6 bytes and leave a length of 5.
  const int r = __nNouveauBloc(&resultat.m_pby, static_cast<i64>(nBesoin) + extra, 0);
  if (r != STRMEM_OK) return r;
  const int nEcrit = WideCharToMultiByte(nCodePage, nFlags, text, n, reinterpret_cast<char*>(resultat.m_pby), nBesoin,
                                         pszDefault, pbUsedDefault);
  if (nEcrit <= 0) return STRMEM_ERR_CONVERSION;
  resultat.__FixeLongueur(static_cast<u32>(nEcrit));
  __Prend(resultat);
  return STRMEM_OK;
}

int CKLBIN::nAffecteToANSI(const CKLBIN* wide, int cp, int flags, const char* pszDefault, signed char* pbUsedDefault) {
  if (pbUsedDefault != nullptr) *pbUsedDefault = 0;
  const CKLBIN source = wide != nullptr ? *wide : CKLBIN();   // wide may be this buffer
  const int nOctets = source.nGetTaille();
  if (nOctets == 0) {
    Vide();
    return STRMEM_OK;
  }
  if (nOctets % static_cast<int>(sizeof(wchar_t)) != 0) return STRMEM_ERR_CONVERSION;
  // The block's bytes start on the allocator's alignment: they can be read
  // as wide characters.
  const wchar_t* text = reinterpret_cast<const wchar_t*>(source.m_pby);
  const int n = nOctets / static_cast<int>(sizeof(wchar_t));
  // n is at least 1 here: an empty source has already returned and the size is a multiple of the
  // character size, so text[n - 1] can be read.
  const bool bMarqueur = (source.dwGetFlags() & strblock::kFlagEndMarker) != 0 && text[n - 1] == kMarqueurLarge && !bUTF8(cp);
  if (!bMarqueur) return nAffecteToANSI(text, n, cp, flags, pszDefault, pbUsedDefault, 0);
  // The characters before the marker, one byte kept for it.
  CKLBIN resultat;
  // A marker alone (n = 1) gets its one-byte block directly, because converting 0 characters would
  // give the empty buffer, with no byte to hold the marker. With two characters before the marker,
  // 12 bytes give n = 3; if those two convert to 2 bytes, 0xFF goes at index 2 and the length
  // becomes 3.
  int r = n > 1 ? resultat.nAffecteToANSI(text, n - 1, cp, flags, pszDefault, pbUsedDefault, 1)
                : __nNouveauBloc(&resultat.m_pby, 1, 0);
  if (r != STRMEM_OK) return r;
  const int len = resultat.nGetTaille();
  resultat.m_pby[len] = 0xFF;
  resultat.__FixeLongueur(static_cast<u32>(len + 1));
  resultat.SetFlags(strblock::kFlagEndMarker);
  __Prend(resultat);
  return STRMEM_OK;
}

int CKLBIN::nAffecteToUNICODE(const char* text, int n, int cp, int flags) {
  // Only -1 asks for a measure; another negative count empties the buffer below.
  if (text != nullptr && n == -1) {
    const std::size_t nMesure = std::strlen(text);
    n = nMesure > static_cast<std::size_t>(kLimite) ? static_cast<int>(kLimite + 1) : static_cast<int>(nMesure);
  }
  if (text == nullptr || n <= 0) {
    Vide();
    return STRMEM_OK;
  }
  if (n > kLimite) return STRMEM_ERR_TROP_LONG;
  const unsigned int nCodePage = static_cast<unsigned int>(cp);
  const unsigned int nFlags = static_cast<unsigned int>(flags);
  const int nBesoin = MultiByteToWideChar(nCodePage, nFlags, text, n, nullptr, 0);
  if (nBesoin <= 0) return STRMEM_ERR_CONVERSION;
  const i64 nOctets = static_cast<i64>(nBesoin) * static_cast<i64>(sizeof(wchar_t));
  if (nOctets > kLimite) return STRMEM_ERR_TROP_LONG;
  CKLBIN resultat;
  const int r = __nNouveauBloc(&resultat.m_pby, nOctets, 0);
  if (r != STRMEM_OK) return r;
  const int nEcrit =
      MultiByteToWideChar(nCodePage, nFlags, text, n, reinterpret_cast<wchar_t*>(resultat.m_pby), nBesoin);
  if (nEcrit <= 0) return STRMEM_ERR_CONVERSION;
  // nEcrit counts characters while the length field counts bytes: 5 characters give 20.
  resultat.__FixeLongueur(static_cast<u32>(nEcrit) * static_cast<u32>(sizeof(wchar_t)));
  __Prend(resultat);
  return STRMEM_OK;
}

// Goes through wide text as the common form. A failure in either step leaves this buffer as it
// was, since it is replaced only at the end of the second one.
int CKLBIN::nAffecteANSIToANSI(const char* text, int n, int cp, int cp2) {
  CXYString<wchar_t> large;
  const int r = large.__nConversion(text, n, 0, cp, 0, nullptr);
  if (r != STRMEM_OK) return r;
  return nAffecteToANSI(large.pszGet(), large.nGetLongueur(), cp2, 0, nullptr, nullptr, 0);
}

}  // namespace vj
