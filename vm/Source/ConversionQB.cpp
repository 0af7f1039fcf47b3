// Conversions into the item zones of the engine's records (Conversion.h):
// one-byte booleans, decimals in the record's form, single characters and
// fixed-size text zones here; numbers, date-times and durations by the
// matrix, which also makes the texts the text zones receive.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "include/IDecimal.h"
#include "include/IVMFactory.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CodePages.h"
#include "util/strings/CXYString.h"
#include "util/strings/UnicodeForms.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDecimal.h"
#include "util/values/CMoney.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/ExtraitMemoImage.h"
#include "vm/Source/TabCalcul.h"

namespace vj {

namespace {

template <typename T>
T Lit(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A text view of a text source: read as a signed 64-bit integer.
long long llTexte(const void* p, u16 n) {
  switch (n) {
    case KLT_DSTRW: return std::wcstoll(static_cast<const CWString*>(p)->pszGet(), nullptr, 10);
    case KLT_DSTRA: return std::strtoll(static_cast<const CAString*>(p)->pszGet(), nullptr, 10);
    case KLT_PSTRW: {
      const wchar_t* psz = Lit<const wchar_t*>(p);
      return psz != nullptr ? std::wcstoll(psz, nullptr, 10) : 0;
    }
    default: {  // PSTRA
      const char* psz = Lit<const char*>(p);
      return psz != nullptr ? std::strtoll(psz, nullptr, 10) : 0;
    }
  }
}

int nVersBoolOctet(const void* p, u16 nSource, void* pZone) {
  bool b = false;
  switch (nSource) {
    case KLT_BOOL: case KLT_UI4: case KLT_I4: b = Lit<u32>(p) != 0; break;
    case KLT_UI1: case KLT_I1: case KLT_CARA: b = Lit<u8>(p) != 0; break;
    case KLT_UI2: case KLT_I2: b = Lit<u16>(p) != 0; break;
    case KLT_UI8: case KLT_I8: b = Lit<u64>(p) != 0; break;
    case KLT_CARW: b = Lit<wchar_t>(p) != 0; break;
    case KLT_CY: {
      // Its integer part: a currency below one unit is false.
      const CMoney cy = Lit<CMoney>(p);
      int n = 0;
      bMonetaireVersInt32(&cy, &n);
      b = n != 0;
      break;
    }
    case KLT_R4: case KLT_R8: {
      const double d = nSource == KLT_R4 ? double{Lit<float>(p)} : Lit<double>(p);
      b = !(d > -0.000001 && d < 0.000001);
      break;
    }
    case KLT_DECIMAL: {
      auto* pi = Lit<IDecimal*>(p);
      if (pi == nullptr) return CONV_ERR_SOURCE_VIDE;
      b = !CDecimal::__bIsZero(pi->pGetUtileData());
      break;
    }
    case KLT_DSTRW: case KLT_PSTRW: case KLT_DSTRA: case KLT_PSTRA: b = llTexte(p, nSource) != 0; break;
    case KLT_BIN: {
      const auto* pcl = static_cast<const CKLBIN*>(p);
      if (pcl->nGetTaille() == 0) return CONV_ERR_SOURCE_VIDE;
      b = pcl->pbyGet()[0] != 0;
      break;
    }
    default:
      return CONV_ERR_IMPOSSIBLE;
  }
  *static_cast<unsigned char*>(pZone) = b ? 1 : 0;
  return CONV_OK;
}

int nVersDecimalZone(const void* p, u16 nSource, void* pZone, u32 nOptions, u32 nTaille) {
  alignas(8) unsigned char ab[40] = {};
  const int n = nConversionDepassementEx(p, nSource, ab, KLT_DECIMAL, nOptions);
  if (n >= 100) return n;
  IDecimal* pi = Lit<IDecimal*>(ab);
  pi->nToMemory(pZone, static_cast<int>(nTaille >> 8 & 0xFF), static_cast<int>(nTaille & 0xFF));
  FinConversion(ab, KLT_DECIMAL);
  return CONV_OK;
}

// The source's text in 8 bits, as the matrix makes it for DSTRA.
int nTexteA(const void* p, u16 nSource, CAString& cl, u32 nOptions, const STOCAW* pstOptions) {
  alignas(8) unsigned char ab[40] = {};
  const int n = nConversionDepassementInterne(p, nSource, ab, KLT_DSTRA, nOptions & ~kCONV_REPREND_SOURCE, pstOptions);
  if (n < 100) cl = std::move(*reinterpret_cast<CAString*>(ab));
  return n;
}

bool bSourceZoneTexte(u16 n) {
  switch (n) {
    case KLT_BOOL: case KLT_UI1: case KLT_UI2: case KLT_UI4: case KLT_UI8: case KLT_I1: case KLT_I2: case KLT_I4:
    case KLT_I8: case KLT_CY: case KLT_R4: case KLT_R8: case KLT_DECIMAL: case KLT_DATETIME: case KLT_DUREE:
    case KLT_DSTRW: case KLT_PSTRW: case KLT_CARW: case KLT_DATEW: case KLT_TIMEW: case KLT_DSTRA: case KLT_PSTRA:
    case KLT_CARA: case KLT_DATEA: case KLT_TIMEA: case KLT_BIN: case KLT_MEMOIMG:
      return true;
    default:
      return false;
  }
}

int nVersCaractereZone(const void* p, u16 nSource, void* pZone, u32 nOptions, const STOCAW* pstOptions) {
  if (!bSourceZoneTexte(nSource) || nSource == KLT_BIN || nSource == KLT_MEMOIMG) return CONV_ERR_IMPOSSIBLE;
  CAString cl;
  const int n = nTexteA(p, nSource, cl, nOptions, pstOptions);
  if (n >= 100) return n;
  *static_cast<char*>(pZone) = cl.pszGet()[0];
  return CONV_OK;
}

// A wide text of ASCII characters bound for Windows-1252 (the code page of
// the conversion, or one that falls back to its table): its characters are
// the bytes the conversion gives, copied into the zone (at most nPlace of
// them) in the pass that checks them; its length into *pnLongueur. False
// for any other text, which goes through the conversion: the zone's first
// nPlace bytes may then hold part of the copy.
bool bCopieAsciiLarge(const void* p, u16 nSource, const STOCAW* pstOptions, char* psz, u32 nPlace, u32* pnLongueur) {
  if (nSource != KLT_DSTRW) return false;
  const auto* pcl = static_cast<const CWString*>(p);
  const wchar_t* pszSource = pcl->pszGet();
  const int nSource8 = pcl->nGetLongueur();
  if (pszSource == nullptr || nSource8 <= 0) return false;
  const u32 nCodePage = pstOptions != nullptr ? pstOptions->nCodePage : nGetCodePageCourant();
  if (nCodePage != kCodePageWindows1252 && pszGetIconvName(nCodePage) != pszGetIconvName(kCodePageWindows1252)) {
    return false;
  }
  const u32 n = static_cast<u32>(nSource8);
  const u32 nCopie = std::min(n, nPlace);
  u32 nOu = 0;
  u32 nZero = 0;
  u32 i = 0;
#if defined(__SSE2__)
  if constexpr (sizeof(wchar_t) == 4) {
    // Sixteen characters at a time: their bits gathered, their zeros
    // counted, their low bytes stored (the packs saturate, which changes
    // only characters that send the text to the conversion).
    __m128i vOu = _mm_setzero_si128();
    __m128i vZero = _mm_setzero_si128();
    const __m128i vNul = _mm_setzero_si128();
    for (; nCopie - i >= 16; i += 16) {
      const auto* pv = reinterpret_cast<const __m128i*>(pszSource + i);
      const __m128i a = _mm_loadu_si128(pv);
      const __m128i b = _mm_loadu_si128(pv + 1);
      const __m128i c = _mm_loadu_si128(pv + 2);
      const __m128i d = _mm_loadu_si128(pv + 3);
      vOu = _mm_or_si128(vOu, _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)));
      vZero = _mm_or_si128(vZero, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(a, vNul), _mm_cmpeq_epi32(b, vNul)),
                                               _mm_or_si128(_mm_cmpeq_epi32(c, vNul), _mm_cmpeq_epi32(d, vNul))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(psz + i),
                       _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
    }
    // Then eight and four at a time (a short name's whole length).
    if (nCopie - i >= 8) {
      const auto* pv = reinterpret_cast<const __m128i*>(pszSource + i);
      const __m128i a = _mm_loadu_si128(pv);
      const __m128i b = _mm_loadu_si128(pv + 1);
      vOu = _mm_or_si128(vOu, _mm_or_si128(a, b));
      vZero = _mm_or_si128(vZero, _mm_or_si128(_mm_cmpeq_epi32(a, vNul), _mm_cmpeq_epi32(b, vNul)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(psz + i), _mm_packus_epi16(_mm_packs_epi32(a, b), vNul));
      i += 8;
    }
    if (nCopie - i >= 4) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pszSource + i));
      vOu = _mm_or_si128(vOu, a);
      vZero = _mm_or_si128(vZero, _mm_cmpeq_epi32(a, vNul));
      const i32 nQuatre = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(a, vNul), vNul));
      std::memcpy(psz + i, &nQuatre, 4);
      i += 4;
    }
    alignas(16) u32 anOu[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(anOu), vOu);
    nOu = anOu[0] | anOu[1] | anOu[2] | anOu[3];
    nZero = _mm_movemask_epi8(vZero) != 0 ? 1u : 0u;
  }
#endif
  for (; i < nCopie; ++i) {
    const auto c = static_cast<u32>(pszSource[i]);
    nOu |= c;
    nZero |= c == 0 ? 1u : 0u;
    psz[i] = static_cast<char>(c);
  }
  // The characters past the zone count in the length: checked as well.
  if (nOu >= 0x80 || nZero != 0 || !bLargeAsciiSansZero(pszSource + nCopie, n - nCopie)) return false;
  *pnLongueur = n;
  return true;
}

int nVersTexteZone(const void* p, u16 nSource, void* pZone, u32 nOptions, u32 nTaille, const STOCAW* pstOptions,
                   signed char bVerifie) {
  if (!bSourceZoneTexte(nSource)) return CONV_ERR_IMPOSSIBLE;
  if (nTaille == 0) return CONVQB_TEXTE_COUPE;
  auto* psz = static_cast<char*>(pZone);
  u32 nLongueur = 0;
  if (bCopieAsciiLarge(p, nSource, pstOptions, psz, nTaille - 1, &nLongueur)) {
    // Zeros past the characters copied.
    const u32 nEcrits = std::min(nLongueur, nTaille - 1);
    std::memset(psz + nEcrits, 0, nTaille - nEcrits);
  } else {
    std::memset(psz, 0, nTaille);
    CAString cl;
    const int nTexte = nTexteA(p, nSource, cl, nOptions, pstOptions);
    if (nTexte >= 100) return nTexte;
    nLongueur = static_cast<u32>(cl.nGetLongueur());
    std::memcpy(psz, cl.pszGet(), std::min(nLongueur, nTaille - 1));
  }
  const u32 nCopie = std::min(nLongueur, nTaille - 1);
  int nCode = CONV_OK;
  if (nLongueur > nTaille - 1 && (nOptions & kCONVQB_HEURE) == 0) nCode = CONVQB_TEXTE_COUPE;
  if (bVerifie != 0 && (nOptions & (kCONVQB_VERIFIE_DATE | kCONVQB_HEURE)) != 0) {
    // The written text, widened for the checks.
    wchar_t sz[kLongueurDate + 1] = {};
    for (u32 i = 0; i < std::min<u32>(nCopie, kLongueurDate); ++i) sz[i] = static_cast<unsigned char>(psz[i]);
    if ((nOptions & kCONVQB_VERIFIE_DATE) != 0) {
      // A date text longer than eight characters is not one.
      CWString clDate;
      clDate.__nConversion(psz, static_cast<int>(nCopie), 0, 1252, 0, nullptr);
      if (!bDateValideKL(clDate.pszGet())) return CONVQB_DATE_INVALIDE;
    }
    if ((nOptions & kCONVQB_HEURE) != 0) {
      for (int i = static_cast<int>(std::min<u32>(nCopie, kLongueurDate)); i < kLongueurDate; ++i) sz[i] = L'0';
      if (!bHeureValideKL(sz)) return CONVQB_HEURE_INVALIDE;
    }
  }
  return nCode;
}

int nVersTexteLargeZone(const void* p, u16 nSource, void* pZone, u32 nOptions, u32 nTaille, const STOCAW* pstOptions) {
  if (!bSourceZoneTexte(nSource)) return CONV_ERR_IMPOSSIBLE;
  auto* pnZone = static_cast<unsigned short*>(pZone);
  const u32 nUnites = nTaille / 2;
  if (nUnites == 0) return CONVQB_TEXTE_COUPE;
  std::memset(pZone, 0, std::size_t{nUnites} * 2);
  if (nSource == KLT_BOOL) {
    if (nUnites > 1) pnZone[0] = Lit<u32>(p) != 0 ? u'1' : u'0';
    return CONV_OK;
  }
  alignas(8) unsigned char ab[40] = {};
  const int nCode = nConversionDepassementInterne(p, nSource, ab, KLT_DSTRW, nOptions & ~(kCONV_REPREND_SOURCE | kCONV_BIN_TEXTE_ANSI),
                                                  pstOptions);
  if (nCode >= 100) return nCode;
  const CWString cl(std::move(*reinterpret_cast<CWString*>(ab)));
  const int nCut = (nOptions & kCONVQB_HEURE) != 0 ? CONV_OK : CONVQB_TEXTE_COUPE;
  // An empty text fits: the zone stays zeroed.
  if (cl.nGetLongueur() == 0) return nCode;
  const int nPlace = static_cast<int>(nUnites) - 1;
  const int nBesoin = WideCharToUTF16(cl.pszGet(), cl.nGetLongueur(), nullptr, 0);
  if (nBesoin <= 0) return nCut;
  // What fits is written, never half of a surrogate pair.
  if (nPlace > 0) WideCharToUTF16(cl.pszGet(), cl.nGetLongueur(), pnZone, nPlace);
  pnZone[nUnites - 1] = 0;
  return nBesoin > nPlace ? nCut : nCode;
}

// An 8-bit date (9 bytes) or time (HHMM and a zero, 5 bytes) zone, from the
// matrix's date or time text.
int nVersDateHeureZone(const void* p, u16 nSource, void* pZone, u16 nCible) {
  char sz[kLongueurHeure + 1] = {};
  const int nCode = nConversionDepassementInterne(p, nSource, sz, nCible, 0, nullptr);
  if (nCode >= 100) return nCode;
  if (nCible == KLT_DATEA) {
    std::memcpy(pZone, sz, kLongueurDate + 1);
  } else {
    sz[4] = 0;
    std::memcpy(pZone, sz, 5);
  }
  return CONV_OK;
}

}  // namespace

int nConversionDepassementQB(const void* pSource, u16 nTypeSource, void* pZone, u16 nTypeCible, u32 nOptions,
                             u32 nTaille, const STOCAW* pstOptions, signed char bVerifie) {
  switch (nTypeCible) {
    case KLT_BOOL: return nVersBoolOctet(pSource, nTypeSource, pZone);
    case KLT_UI1: case KLT_UI2: case KLT_UI4: case KLT_UI8: case KLT_I1: case KLT_I2: case KLT_I4: case KLT_I8:
    case KLT_CY: case KLT_R4: case KLT_R8: case KLT_DATETIME: case KLT_DUREE:
      // A date or a time written into a date-time zone keeps its other part.
      return nConversionDepassementInterne(pSource, nTypeSource, pZone, nTypeCible, kCONV_GARDE_AUTRE_PARTIE,
                                           pstOptions);
    case KLT_DECIMAL: return nVersDecimalZone(pSource, nTypeSource, pZone, nOptions, nTaille);
    case KLT_CARA: return nVersCaractereZone(pSource, nTypeSource, pZone, nOptions, pstOptions);
    case KLT_PSTRA: return nVersTexteZone(pSource, nTypeSource, pZone, nOptions, nTaille, pstOptions, bVerifie);
    case KLT_PSTRW: return nVersTexteLargeZone(pSource, nTypeSource, pZone, nOptions, nTaille, pstOptions);
    case KLT_DATEA: case KLT_TIMEA: return nVersDateHeureZone(pSource, nTypeSource, pZone, nTypeCible);
    default: return CONV_ERR_IMPOSSIBLE;
  }
}

}  // namespace vj
