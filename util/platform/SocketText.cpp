/*
 * Recognises bare IPv6 and dotted IPv4 texts, joins a host and a port into one text and splits
 * such a text again. The IPv6 test decides both ways: it tells the writers when to add brackets,
 * and tells the splitter that the colons belong to the address and not to a port. Nothing here
 * asks the resolver or keeps any state.
 */
#include "util/platform/SocketText.h"

#include <cwchar>
#include <string>

namespace vj {

namespace {

bool __bBlanc(wchar_t c) { return c == L' ' || c == L'\t'; }
bool __bChiffre(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool __bHexa(wchar_t c) { return __bChiffre(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

// Copies at most nCapacite - 1 characters and a terminator.
void __Copie(wchar_t* pszOut, const std::wstring& s, std::size_t nCapacite) {
  // nCapacite must be at least 1, since the subtraction is unsigned. A capacity of 4 cuts "abcdef"
  // to "abc".
  const std::size_t n = s.size() < nCapacite - 1 ? s.size() : nCapacite - 1;
  wmemcpy(pszOut, s.data(), n);
  pszOut[n] = L'\0';
}

std::wstring __sHote(const wchar_t* psz) { return psz != nullptr ? std::wstring(psz) : std::wstring(); }

}  // namespace

// One pass, with nChiffres counting the digits of the current group and starting again at each
// colon. "fe80::1" has 2 colons, the second of which sets bDouble, so it passes.
bool bIsIPv6(const wchar_t* pszTexte) {
  if (pszTexte == nullptr) return false;
  int nDeuxPoints = 0;
  int nChiffres = 0;
  bool bDouble = false;
  for (const wchar_t* p = pszTexte; *p != L'\0'; ++p) {
    if (__bHexa(*p)) {
      if (++nChiffres > 4) return false;
    } else if (*p == L':') {
      ++nDeuxPoints;
      nChiffres = 0;
      if (p > pszTexte && p[-1] == L':') {
        // A third colon in a row also ends here, because it too follows a colon.
        if (bDouble) return false;
        bDouble = true;
      }
    } else if (__bBlanc(*p)) {
      // Blanks end the text or make it no address.
      for (; *p != L'\0'; ++p) {
        if (!__bBlanc(*p)) return false;
      }
      // p already stands on the terminator; the outer loop's increment would step past it.
      break;
    } else {
      return false;
    }
  }
  if (nDeuxPoints > 7) return false;
  return bDouble || nDeuxPoints == 7;
}

bool bIsIPv4(const wchar_t* pszTexte) {
  if (pszTexte == nullptr) return false;
  const wchar_t* p = pszTexte;
  for (int nGroupe = 1;; ++nGroupe) {
    int nChiffres = 0;
    int nValeur = 0;
    for (; __bChiffre(*p); ++p) {
      // Three digits at most also keep nValeur at 999 or less, so it cannot overflow.
      if (++nChiffres > 3) return false;
      nValeur = nValeur * 10 + (*p - L'0');
    }
    if (nChiffres == 0 || nValeur > 255) return false;
    // Leaves before a dot is asked for; in "1.2.3.4.5" the dot left over then fails the final
    // test.
    if (nGroupe == 4) break;
    if (*p != L'.') return false;
    ++p;
  }
  while (__bBlanc(*p)) ++p;
  return *p == L'\0';
}

void FormatHostNameRFC2732(wchar_t* pszOut, const wchar_t* pszHote) {
  const std::wstring sHote = __sHote(pszHote);
  __Copie(pszOut, bIsIPv6(sHote.c_str()) ? L"[" + sHote + L"]" : sHote, kTAILLE_NOM_HOTE);
}

void ConstruitNomAvecPort(wchar_t* pszOut, const wchar_t* pszHote, unsigned short nPort) {
  const std::wstring sHote = __sHote(pszHote);
  const std::wstring sPort = L":" + std::to_wstring(nPort);
  __Copie(pszOut, (bIsIPv6(sHote.c_str()) ? L"[" + sHote + L"]" : sHote) + sPort, kTAILLE_NOM_HOTE);
}

void ExtraitPort(const wchar_t* pszTexte, unsigned short nDefaut, wchar_t* pszHote, unsigned short* pnPort) {
  const wchar_t* p = pszTexte != nullptr ? pszTexte : L"";
  while (__bBlanc(*p)) ++p;
  const wchar_t* pFin = p + wcslen(p);

  const wchar_t* pDebutHote = p;
  const wchar_t* pFinHote = pFin;
  const wchar_t* pDeuxPoints = nullptr;  // the colon before the port
  // Without this test the last group of "fe80::1" would be taken for port 1. The leading blanks
  // had to go first, as bIsIPv6 refuses them.
  if (!bIsIPv6(p)) {
    pDeuxPoints = wcsrchr(p, L':');
    const wchar_t* pFermant = *p == L'[' ? wcschr(p, L']') : nullptr;
    if (pFermant != nullptr) {
      pDebutHote = p + 1;
      while (pDebutHote < pFermant && __bBlanc(*pDebutHote)) ++pDebutHote;
      pFinHote = pFermant;
      // In "[::1]" the last colon lies before the bracket, so there is no port; in "[::1]:80" it
      // lies after it and stays.
      if (pDeuxPoints != nullptr && pDeuxPoints < pFermant) pDeuxPoints = nullptr;
    } else if (pDeuxPoints != nullptr) {
      pFinHote = pDeuxPoints;
    }
  }
  while (pFinHote > pDebutHote && __bBlanc(pFinHote[-1])) --pFinHote;
  // Written before the port digits are read from the text, so pszHote must not overlap pszTexte.
  if (pszHote != nullptr) __Copie(pszHote, std::wstring(pDebutHote, pFinHote), kTAILLE_HOTE_EXTRAIT);

  if (pnPort == nullptr) return;
  if (pDeuxPoints == nullptr) {
    *pnPort = nDefaut;
    return;
  }
  unsigned int nPort = 0;
  // Masking at each step gives the same result as one modulo at the end and keeps the product
  // small: "65616" gives 80.
  for (const wchar_t* q = pDeuxPoints + 1; __bChiffre(*q); ++q) nPort = (nPort * 10 + static_cast<unsigned int>(*q - L'0')) & 0xFFFF;
  *pnPort = static_cast<unsigned short>(nPort);
}

}  // namespace vj
