#include <cwchar>
#include <ctime>
#include <memory>

#include "db/component/CComposanteQuillbase.h"
#include "util/platform/CGaugeControl.h"

// The key, conversion and record information functions of the language.

namespace vj {

namespace {
// Arguments that come before a key's components: the file and the item.
constexpr int kCLES_ARGUMENTS_FIXES = 2;
// Bytes of the memory image of each conversion.
constexpr int kCLES_OCTETS_MONETAIRE = 10;
// A record without a date of change.
constexpr int kCLES_SANS_DATE = -1;
// Characters of each part of a record's date.
constexpr std::size_t kCLES_TAILLE_PARTIE_DATE = 256;
}  // namespace

// ---- the key value of components read from the call

CKLBIN CComposanteQuillbase::__klbinHConstruitValCle(const wchar_t* pszFichier, const wchar_t* pszCle, int nAnsi) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return CKLBIN();
  const STKLAppel* pstAppel = pstGetAppelCourant();
  const int nMot = pstAppel->nNbParametre;
  const int nComposantes = (nMot & 0xFFFF) - kCLES_ARGUMENTS_FIXES;
  if (nComposantes <= 0) return CKLBIN();
  auto tabValeurs = std::make_unique<CAny[]>(static_cast<std::size_t>(nComposantes));
  for (int k = 0; k < nComposantes; ++k) {
    if (!pstAppel->piVM->bParametreGetAny(k + kCLES_ARGUMENTS_FIXES + 1, nMot, &tabValeurs[k], pclGetError())) {
      return CKLBIN();
    }
  }
  CAny clCle;
  if (!pi->bHConstruitValCleEx(&clCle, pszFichier, pszCle, nComposantes, tabValeurs.get(), nAnsi)) {
    __CoordinateError();
    return CKLBIN();
  }
  tabValeurs.reset();
  void* p = nullptr;
  unsigned long nTaille = 0;
  if (clCle.pclGetKind()->nGetDataAdr(&p) != 0 || clCle.pclGetKind()->nGetDataSize(&nTaille) != 0 || p == nullptr ||
      nTaille == 0) {
    return CKLBIN();
  }
  return CKLBIN(static_cast<const unsigned char*>(p), static_cast<int>(nTaille));
}

CKLBIN CComposanteQuillbase::HConstruitValCle(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __klbinHConstruitValCle(pszFichier, pszCle, 0);
}
CKLBIN CComposanteQuillbase::HConstruitValCleANSI(const wchar_t* pszFichier, const wchar_t* pszCle) {
  return __klbinHConstruitValCle(pszFichier, pszCle, 1);
}

bool CComposanteQuillbase::HMigreCleComposeeReliee(const wchar_t* pszFichier, const wchar_t* pszCle,
                                                   const wchar_t* pszFichierRelie, const wchar_t* pszCleReliee,
                                                   IJaugeExec* piJauge) {
  CGaugeControlEx clJauge(piJauge, 0, 100, 1.0);
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHMigreCleComposeeReliee(pszFichier, pszCle, pszFichierRelie, pszCleReliee, &clJauge);
  });
}
bool CComposanteQuillbase::HMigreCleComposeeReliee(const wchar_t* pszFichier, const wchar_t* pszCle,
                                                   const wchar_t* pszFichierRelie, const wchar_t* pszCleReliee) {
  return __bAppel([&](IQBContextExtended& ctx) {
    return ctx.bHMigreCleComposeeReliee(pszFichier, pszCle, pszFichierRelie, pszCleReliee, nullptr);
  });
}

// ---- conversions: exactly the image's bytes, zeros included

template <typename F>
bool CComposanteQuillbase::__bConversion(CXYString<char>* pclCible, int nOctets, F&& fOperation) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return false;
  char szTampon[16] = {};
  if (!fOperation(*pi, szTampon)) {
    __CoordinateError();
    return false;
  }
  if (pclCible != nullptr) pclCible->nAffecteConversion(szTampon, nOctets);
  return true;
}

bool CComposanteQuillbase::HConvertC(CXYString<char>* pclCible, int n) {
  return __bConversion(pclCible, 1, [&](IQBContextExtended& ctx, char* psz) {
    return ctx.bHConvertC(psz, static_cast<unsigned char>(n));
  });
}
bool CComposanteQuillbase::HConvertV(CXYString<char>* pclCible, int n) {
  return __bConversion(pclCible, 1, [&](IQBContextExtended& ctx, char* psz) {
    return ctx.bHConvertV(psz, static_cast<char>(static_cast<signed char>(n)));
  });
}
bool CComposanteQuillbase::HConvertU(CXYString<char>* pclCible, int n) {
  return __bConversion(pclCible, 2, [&](IQBContextExtended& ctx, char* psz) {
    return ctx.bHConvertU(psz, static_cast<short>(n));
  });
}
bool CComposanteQuillbase::HConvertE(CXYString<char>* pclCible, int n) {
  return __bConversion(pclCible, 2, [&](IQBContextExtended& ctx, char* psz) {
    return ctx.bHConvertE(psz, static_cast<short>(n));
  });
}
bool CComposanteQuillbase::HConvertL(CXYString<char>* pclCible, int n) {
  return __bConversion(pclCible, 4, [&](IQBContextExtended& ctx, char* psz) { return ctx.bHConvertL(psz, n); });
}
bool CComposanteQuillbase::HConvertR(CXYString<char>* pclCible, float f) {
  return __bConversion(pclCible, 4, [&](IQBContextExtended& ctx, char* psz) { return ctx.bHConvertR(psz, f); });
}
bool CComposanteQuillbase::HConvertD(CXYString<char>* pclCible, double d) {
  return __bConversion(pclCible, 8, [&](IQBContextExtended& ctx, char* psz) { return ctx.bHConvertD(psz, d); });
}
bool CComposanteQuillbase::HConvertP(CXYString<char>* pclCible, double d) {
  return __bConversion(pclCible, 8, [&](IQBContextExtended& ctx, char* psz) { return ctx.bHConvertP(psz, &d); });
}
bool CComposanteQuillbase::HConvertM(CXYString<char>* pclCible, CMoney stMonetaire) {
  return __bConversion(pclCible, kCLES_OCTETS_MONETAIRE,
                       [&](IQBContextExtended& ctx, char* psz) { return ctx.bHConvertM(psz, &stMonetaire); });
}

// ---- record information

CXYString<wchar_t> CComposanteQuillbase::__kldstrHDateEnreg(const wchar_t* pszFichier, long long llNumero) {
  CXYString<wchar_t> s;
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return s;
  int nStamp = kCLES_SANS_DATE;
  if (!pi->bHRecordInfo(pszFichier, llNumero, nullptr, &nStamp, 0)) {
    __CoordinateError();
    return s;
  }
  if (nStamp == kCLES_SANS_DATE) return s;
  // Seconds since 1970 in UTC, never the local time.
  const std::time_t t = static_cast<std::time_t>(static_cast<long long>(nStamp));
  std::tm stTemps{};
  if (gmtime_r(&t, &stTemps) == nullptr) return s;
  wchar_t szDate[kCLES_TAILLE_PARTIE_DATE] = {};
  wchar_t szHeure[kCLES_TAILLE_PARTIE_DATE] = {};
  if (std::wcsftime(szDate, kCLES_TAILLE_PARTIE_DATE, L"%Y%m%d", &stTemps) == 0) szDate[0] = 0;
  if (std::wcsftime(szHeure, kCLES_TAILLE_PARTIE_DATE, L"%H%M%S", &stTemps) == 0) szHeure[0] = 0;
  s.nAffecteConversion(szDate, -1);
  s.nConcat(szHeure, static_cast<int>(std::wcslen(szHeure)));
  return s;
}

CXYString<wchar_t> CComposanteQuillbase::HDateEnreg(const wchar_t* pszFichier, long long llNumero) {
  return __kldstrHDateEnreg(pszFichier, llNumero);
}
CXYString<wchar_t> CComposanteQuillbase::HDateEnreg(const wchar_t* pszFichier) {
  return __kldstrHDateEnreg(pszFichier, 0);
}
CXYString<wchar_t> CComposanteQuillbase::HDateEnreg() { return __kldstrHDateEnreg(nullptr, 0); }

int CComposanteQuillbase::HVersionEnreg(const wchar_t* pszFichier, long long llNumero) {
  IQBContextExtended* pi = piGetContexte();
  if (pi == nullptr) return -1;
  unsigned short nVersion = 0;
  if (!pi->bHRecordInfo(pszFichier, llNumero, &nVersion, nullptr, 0)) {
    __CoordinateError();
    return -1;
  }
  return static_cast<int>(nVersion);
}
int CComposanteQuillbase::HVersionEnreg() { return HVersionEnreg(nullptr, 0); }

int CComposanteQuillbase::HVersion(const wchar_t* pszFichier) {
  return __xSortie(-1, [&](IQBContextExtended& ctx, int* pn) { return ctx.bHVersion(pn, pszFichier); });
}
int CComposanteQuillbase::HVersion() { return HVersion(nullptr); }

}  // namespace vj
