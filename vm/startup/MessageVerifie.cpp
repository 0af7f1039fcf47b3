#include "vm/startup/MessageVerifie.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"

namespace vj {

namespace {

bool bChiffre(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool bParmi(wchar_t c, const wchar_t* psz) { return c != L'\0' && std::wcschr(psz, c) != nullptr; }

// The size modifiers that leave an argument as passed.
enum eTAILLE { TAILLE_AUCUNE, TAILLE_COURTE, TAILLE_LARGE, TAILLE_REFUSEE };

}  // namespace

bool bMotifConformeSignature(const wchar_t* pszMotif, const char* pszSignature) {
  if (pszMotif == nullptr) return false;
  const std::size_t nSignature = pszSignature != nullptr ? std::strlen(pszSignature) : 0;
  std::size_t nLu = 0;
  for (const wchar_t* p = pszMotif; *p != L'\0'; ++p) {
    if (*p != L'%') continue;
    ++p;
    if (*p == L'%') continue;
    while (bParmi(*p, L"-+ #0'")) ++p;
    while (bChiffre(*p)) ++p;
    if (*p == L'$' || *p == L'*') return false;
    if (*p == L'.') {
      ++p;
      if (*p == L'*') return false;
      while (bChiffre(*p)) ++p;
    }
    eTAILLE eTaille = TAILLE_AUCUNE;
    if (*p == L'h') {
      eTaille = TAILLE_COURTE;
      if (*++p == L'h') ++p;
    } else if (*p == L'l' || *p == L'w') {
      eTaille = TAILLE_LARGE;
      if (*++p == L'l') eTaille = TAILLE_REFUSEE;
    } else if (bParmi(*p, L"LqjztI")) {
      eTaille = TAILLE_REFUSEE;
    }
    if (eTaille == TAILLE_REFUSEE) return false;
    char cGenre;
    if (bParmi(*p, L"diouxX")) {
      if (eTaille == TAILLE_LARGE) return false;
      cGenre = 'd';
    } else if (bParmi(*p, L"cC")) {
      cGenre = 'd';
    } else if (*p == L's') {
      if (eTaille == TAILLE_COURTE) return false;  // an 8-bit text
      cGenre = 's';
    } else {
      return false;  // the end of the pattern, %n, %p, %S, a floating conversion...
    }
    if (nLu >= nSignature || pszSignature[nLu] != cGenre) return false;
    ++nLu;
  }
  return true;
}

bool bFormateMessageVerifieListe(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut,
                                 const char* pszSignature, va_list args) {
  wchar_t* pszMotif = DLLRES_pszLoadString(pstModule, n);
  if (pszMotif == nullptr) return false;
  bool bOk = false;
  if (bMotifConformeSignature(pszMotif, pszSignature)) {
    CTString str;
    va_list copie;
    va_copy(copie, args);
    bOk = DLLRES_dwFormatMessage(pszMotif, &str, copie) != 0;
    va_end(copie);
    if (bOk && pclOut != nullptr) pclOut->Transfert(str);
  }
  std::free(pszMotif);
  return bOk;
}

bool bFormateMessageVerifie(const _stMyModuleInfo* pstModule, unsigned int n, CTString* pclOut,
                            const char* pszSignature, ...) {
  va_list args;
  va_start(args, pszSignature);
  const bool b = bFormateMessageVerifieListe(pstModule, n, pclOut, pszSignature, args);
  va_end(args);
  return b;
}

}  // namespace vj
