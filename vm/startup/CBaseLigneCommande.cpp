/*
 * Reads one slash option at the caller's cursor and advances it. Each reader first matches the
 * name through pszApresNom; those that take a value then find its bounds as pointers into the
 * line. The line itself is never modified, and the readers keep no state between calls: the
 * position lives in the caller's cursor.
 */
#include "vm/startup/CBaseLigneCommande.h"

#include <climits>
#include <cwchar>

#include "util/strings/StringCompare.h"

namespace vj {

namespace {

constexpr wchar_t kBARRE = L'/';
constexpr wchar_t kEGAL = L'=';
constexpr wchar_t kBLANC = L' ';
constexpr wchar_t kGUILLEMET = L'"';
constexpr unsigned int kCOMPARE_SANS_CASSE_NI_ACCENT = 3;
// Has static storage, so a cursor set to it stays valid after the reader returns.
const wchar_t kVIDE[] = L"";

// The characters after the name when the cursor holds "/name"; null otherwise.
const wchar_t* pszApresNom(const wchar_t* psz, const wchar_t* pszNom) {
  if (psz == nullptr || pszNom == nullptr || psz[0] != kBARRE) return nullptr;
  const std::size_t n = std::wcslen(pszNom);
  // The text after the slash must be at least as long as the name: the
  // comparison of n characters would otherwise match a shorter text.
  for (std::size_t i = 0; i < n; ++i) {
    // Stopping at the terminator also keeps the comparison inside the text.
    if (psz[1 + i] == L'\0') return nullptr;
  }
  if (STR_nNCompare<wchar_t>(pszNom, psz + 1, static_cast<int>(n), kCOMPARE_SANS_CASSE_NI_ACCENT) != 0) return nullptr;
  return psz + 1 + n;
}

const wchar_t* pszSauteBlancs(const wchar_t* p) {
  while (*p == kBLANC) ++p;
  return p;
}

// The base-10 reading of wcstol, kept within the range of an int.
int nLitEntier(const wchar_t* p, const wchar_t* pFin) {
  while (p < pFin && (*p == kBLANC || (*p >= L'\t' && *p <= L'\r'))) ++p;
  bool bNegatif = false;
  if (p < pFin && (*p == L'+' || *p == L'-')) {
    bNegatif = *p == L'-';
    ++p;
  }
  long long n = 0;
  for (; p < pFin && *p >= L'0' && *p <= L'9'; ++p) {
    n = n * 10 + (*p - L'0');
    // The cap is one above INT_MAX, so "-2147483648" still gives INT_MIN while "2147483648" is cut
    // to INT_MAX below. Capping at each digit keeps n * 10 within a long long however many digits
    // follow.
    if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
  }
  if (bNegatif) n = -n;
  if (n > INT_MAX) n = INT_MAX;
  if (n < INT_MIN) n = INT_MIN;
  return static_cast<int>(n);
}

}  // namespace

bool CBaseLigneCommande::_s_bAnalyseOptionLigneCommandeSTR(const wchar_t** ppszCurseur, const wchar_t* pszNom,
                                                           wchar_t* pszValeur, std::size_t nCapacite) {
  if (ppszCurseur == nullptr || pszApresNom(*ppszCurseur, pszNom) == nullptr) return false;
  // Done once the name has matched, so an option with another name leaves the buffer untouched.
  if (pszValeur != nullptr && nCapacite > 0) pszValeur[0] = L'\0';
  const wchar_t* pEgal = std::wcschr(*ppszCurseur, kEGAL);
  if (pEgal == nullptr) {
    *ppszCurseur = kVIDE;
    return false;
  }
  const wchar_t* pDebut = pEgal + 1;
  const wchar_t* pFin;
  const wchar_t* pSuite;
  // With /NOM="a b" /X the value is a b, without its quotes, and the cursor ends on /X.
  if (*pDebut == kGUILLEMET) {
    ++pDebut;
    pFin = std::wcschr(pDebut, kGUILLEMET);
    if (pFin == nullptr) {
      *ppszCurseur = kVIDE;
      return false;
    }
    pSuite = pszSauteBlancs(pFin + 1);
  } else {
    pFin = std::wcschr(pDebut, kBLANC);
    if (pFin == nullptr) {
      pFin = pDebut + std::wcslen(pDebut);
      pSuite = kVIDE;
    } else {
      pSuite = pszSauteBlancs(pFin);
    }
  }
  const auto n = static_cast<std::size_t>(pFin - pDebut);
  // Equality is refused because the terminator needs a place: a capacity of 4 takes "abc" but not
  // "abcd". The cursor is assigned only after this test, so a refusal does not move it.
  if (pszValeur == nullptr || n >= nCapacite) return false;  // refused: it would not fit
  std::wmemcpy(pszValeur, pDebut, n);
  pszValeur[n] = L'\0';
  *ppszCurseur = *pSuite == L'\0' ? kVIDE : pSuite;
  return true;
}

bool CBaseLigneCommande::_s_bAnalyseOptionLigneCommandeBOOL(const wchar_t** ppszCurseur, const wchar_t* pszNom,
                                                            signed char* pbValeur) {
  if (ppszCurseur == nullptr) return false;
  const wchar_t* p = pszApresNom(*ppszCurseur, pszNom);
  if (p == nullptr) return false;
  if (pbValeur != nullptr) *pbValeur = 1;
  // Without a blank the cursor stays on what follows the name: reading FILE at "/FILEX" leaves it
  // on "X".
  if (*p == kBLANC) p = pszSauteBlancs(p);
  *ppszCurseur = p;
  return true;
}

bool CBaseLigneCommande::_s_bAnalyseOptionLigneCommandeINT(const wchar_t** ppszCurseur, const wchar_t* pszNom,
                                                           int* pnValeur, signed char* pbPresent) {
  if (ppszCurseur == nullptr) return false;
  const wchar_t* pApres = pszApresNom(*ppszCurseur, pszNom);
  if (pApres == nullptr) return false;
  const wchar_t* pEgal = std::wcschr(*ppszCurseur, kEGAL);
  if (pEgal != nullptr) {
    const wchar_t* pDebut = pEgal + 1;
    // Quotes have no special meaning here: the value "5" written with its quotes starts with a
    // character that is no digit and reads as 0.
    const wchar_t* pFin = std::wcschr(pDebut, kBLANC);
    const wchar_t* pSuite;
    if (pFin == nullptr) {
      pFin = pDebut + std::wcslen(pDebut);
      pSuite = kVIDE;
    } else {
      pSuite = pszSauteBlancs(pFin);
    }
    // Both outputs are optional; with a null pnValeur the option is still consumed and true is
    // answered.
    if (pnValeur != nullptr) *pnValeur = nLitEntier(pDebut, pFin);
    if (pbPresent != nullptr) *pbPresent = 1;
    *ppszCurseur = *pSuite == L'\0' ? kVIDE : pSuite;
    return true;
  }
  if (pbPresent != nullptr) {
    *pbPresent = 1;
    *ppszCurseur = pszSauteBlancs(pApres);
    return true;
  }
  *ppszCurseur = kVIDE;
  return false;
}

}  // namespace vj
