#include "util/errors/MessageVerifie.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "util/errors/MessageResources.h"
#include "util/platform/WinFormatMessage.h"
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
enum eTAILLE { TAILLE_AUCUNE, TAILLE_COURTE, TAILLE_LARGE, TAILLE_TRES_LARGE, TAILLE_REFUSEE };

// What a reading of a pattern against a signature finds: it conforms; it
// reads other arguments (more, of another kind, "%n", a huge width...); or
// all it read conforms but it ends inside a conversion ("100%"), which the
// formatter refuses whatever the arguments.
enum eVERDICT { VERDICT_CONFORME, VERDICT_REFUSE, VERDICT_INACHEVE };

eVERDICT eLitMotif(const wchar_t* pszMotif, const char* pszSignature) {
  if (pszMotif == nullptr) return VERDICT_REFUSE;
  const std::size_t nSignature = pszSignature != nullptr ? std::strlen(pszSignature) : 0;
  std::size_t nLu = 0;
  for (const wchar_t* p = pszMotif; *p != L'\0'; ++p) {
    if (*p != L'%') continue;
    ++p;
    if (*p == L'%') continue;
    while (bParmi(*p, L"-+ #0'")) ++p;
    if (!bLitNombre(p)) return VERDICT_REFUSE;
    if (*p == L'$' || *p == L'*') return VERDICT_REFUSE;
    if (*p == L'.') {
      ++p;
      if (*p == L'*') return VERDICT_REFUSE;
      if (!bLitNombre(p)) return VERDICT_REFUSE;
    }
    eTAILLE eTaille = TAILLE_AUCUNE;
    if (*p == L'h') {
      eTaille = TAILLE_COURTE;
      if (*++p == L'h') ++p;
    } else if (*p == L'l') {
      eTaille = TAILLE_LARGE;
      if (*++p == L'l') {
        eTaille = TAILLE_TRES_LARGE;
        ++p;
      }
    } else if (bParmi(*p, L"LqjztI")) {
      eTaille = TAILLE_REFUSEE;
    }
    if (eTaille == TAILLE_REFUSEE) return VERDICT_REFUSE;
    // Only the spellings that the formatter's Windows conventions read as
    // this argument (the C library reads "%w..." as a width in bits).
    char cGenre;
    bool bEntier32 = false;  // a 32-bit integer conversion, which a 64-bit integer's slot also serves
    if (bParmi(*p, L"diouxX")) {
      if (eTaille == TAILLE_LARGE) return VERDICT_REFUSE;
      cGenre = eTaille == TAILLE_TRES_LARGE ? 'q' : 'd';
      bEntier32 = eTaille != TAILLE_TRES_LARGE;
    } else if (bParmi(*p, L"eEfFgGaA") && eTaille == TAILLE_AUCUNE) {
      cGenre = 'f';
    } else if (*p == L'c' && (eTaille == TAILLE_AUCUNE || eTaille == TAILLE_LARGE)) {
      cGenre = 'd';
    } else if (*p == L'C' && eTaille == TAILLE_AUCUNE) {
      cGenre = 'd';
    } else if (*p == L's' && (eTaille == TAILLE_AUCUNE || eTaille == TAILLE_LARGE)) {
      cGenre = 's';  // "%hs" would be an 8-bit text
    } else {
      // The end of the pattern, %n, %p, %S, %w, a floating conversion with a size...
      return *p == L'\0' ? VERDICT_INACHEVE : VERDICT_REFUSE;
    }
    if (nLu >= nSignature) return VERDICT_REFUSE;
    const char cPasse = pszSignature[nLu];
    if (cPasse != cGenre && !(bEntier32 && cPasse == 'q')) return VERDICT_REFUSE;
    ++nLu;
  }
  return VERDICT_CONFORME;
}

}  // namespace

bool bMotifConformeSignature(const wchar_t* pszMotif, const char* pszSignature) {
  return eLitMotif(pszMotif, pszSignature) == VERDICT_CONFORME;
}

unsigned int DLLRES_dwFormatMessageSignature(const wchar_t* pszMotif, wchar_t** ppsz, const char* pszSignature,
                                             va_list args) {
  if (ppsz == nullptr) return 0;
  *ppsz = nullptr;
  if (pszMotif == nullptr) return 0;
  const eVERDICT eVerdict = pszSignature != nullptr ? eLitMotif(pszMotif, pszSignature) : VERDICT_CONFORME;
  if (eVerdict == VERDICT_INACHEVE) {
    errno = EINVAL;  // as the formatter answers it: formats to nothing
    return 0;
  }
  if (eVerdict == VERDICT_REFUSE) {
    // The arguments would not be those the pattern reads: the pattern as it stands.
    wchar_t* p = nullptr;
    const unsigned int n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING, pszMotif, 0, 0,
                                          reinterpret_cast<wchar_t*>(&p), 0, nullptr);
    if (n == 0) {
      std::free(p);
      return 0;
    }
    *ppsz = p;
    return n;
  }
  return DLLRES_dwFormatMessage(pszMotif, ppsz, args);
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
