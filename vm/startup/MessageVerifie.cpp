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

// The widest field and the longest precision a pattern may ask for: the
// formatter would allocate a field of any width asked ("%1111111122c").
constexpr unsigned int kLARGEUR_MAX = 4096;

// Reads the digits at p, false when they say more than kLARGEUR_MAX.
bool bLitNombre(const wchar_t*& p) {
  unsigned int n = 0;
  for (; bChiffre(*p); ++p) {
    n = n * 10 + static_cast<unsigned int>(*p - L'0');
    if (n > kLARGEUR_MAX) return false;
  }
  return true;
}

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
    if (!bLitNombre(p)) return false;
    if (*p == L'$' || *p == L'*') return false;
    if (*p == L'.') {
      ++p;
      if (*p == L'*') return false;
      if (!bLitNombre(p)) return false;
    }
    eTAILLE eTaille = TAILLE_AUCUNE;
    if (*p == L'h') {
      eTaille = TAILLE_COURTE;
      if (*++p == L'h') ++p;
    } else if (*p == L'l') {
      eTaille = TAILLE_LARGE;
      if (*++p == L'l') eTaille = TAILLE_REFUSEE;
    } else if (bParmi(*p, L"LqjztI")) {
      eTaille = TAILLE_REFUSEE;
    }
    if (eTaille == TAILLE_REFUSEE) return false;
    // Only the spellings that the formatter's Windows conventions read as
    // this argument (the C library reads "%w..." as a width in bits).
    char cGenre;
    if (bParmi(*p, L"diouxX")) {
      if (eTaille == TAILLE_LARGE) return false;
      cGenre = 'd';
    } else if (*p == L'c' && eTaille != TAILLE_COURTE) {
      cGenre = 'd';
    } else if (*p == L'C' && eTaille == TAILLE_AUCUNE) {
      cGenre = 'd';
    } else if (*p == L's' && eTaille != TAILLE_COURTE) {
      cGenre = 's';  // "%hs" would be an 8-bit text
    } else {
      return false;  // the end of the pattern, %n, %p, %S, %w, a floating conversion...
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
