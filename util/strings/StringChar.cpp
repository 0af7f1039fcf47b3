/*
 * Classifies characters and short texts, mostly by fixed code ranges that give the same answer
 * under every locale. Only the two white-or-punctuation tests at the end call the locale
 * information.
 */
#include "util/strings/StringChar.h"

#include "util/strings/StringLocale.h"

namespace vj {

// Bytes from 0x80 up fail whether char is signed (negative, below '0') or unsigned (above '9').
bool bEstUnChiffreA(char c) { return c >= '0' && c <= '9'; }
bool bEstUnChiffreW(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool bEstUnNombreEntierNaturel(const wchar_t* pszTexte) {
  if (pszTexte == nullptr) return false;
  for (; *pszTexte != 0; ++pszTexte) {
    if (!bEstUnChiffreW(*pszTexte)) return false;
  }
  return true;
}

// Nothing is checked: L'7' gives 7, but L'a' gives 97 - 48 = 49.
int nGetChiffre(wchar_t c) { return static_cast<int>(c - L'0'); }
bool bExtendedASCII(wchar_t c) { return c > 127; }
bool bMajusculeA(char c) { return c >= 'A' && c <= 'Z'; }
bool bMajusculeW(wchar_t c) { return c >= L'A' && c <= L'Z'; }
bool bMinusculeA(char c) { return c >= 'a' && c <= 'z'; }
bool bMinusculeW(wchar_t c) { return c >= L'a' && c <= L'z'; }
bool bUnprintable(wchar_t c) { return c < 32; }

// The last range stops at '_' (95), so '{' (123) is not punctuation here, nor is the space (32).
bool bPonctuation(wchar_t c) { return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 95); }

bool STR_bContainSpace(const wchar_t* pszTexte) {
  if (pszTexte == nullptr) return false;
  for (; *pszTexte != 0; ++pszTexte) {
    if (*pszTexte == L' ') return true;
  }
  return false;
}

namespace {

// One body serves both widths because these four characters have the same codes in each.
template <class T>
bool bRienDeLisible(const T* psz) {
  if (psz == nullptr) return true;
  for (; *psz != 0; ++psz) {
    if (*psz != '\t' && *psz != '\n' && *psz != '\r' && *psz != ' ') return false;
  }
  return true;
}

}  // namespace

bool STR_bNeContientRienDeLisibleA(const char* pszTexte) { return bRienDeLisible(pszTexte); }
bool STR_bNeContientRienDeLisibleW(const wchar_t* pszTexte) { return bRienDeLisible(pszTexte); }

// Each test relies on the ones before it: 0xE9 fails the first two and gives 3. The result is at
// least 1, so a loop stepping by it advances.
int STR_nGetNbByteUTF8(unsigned char b) {
  if (b < 0x80) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  if (b < 0xF8) return 4;
  if (b < 0xFC) return 5;
  if (b < 0xFE) return 6;
  return 1;
}

bool STR_bWhiteCharOrPunctA(char c) {
  // Zeroed beforehand, so a character that the mapping drops leaves 0 in szRes[0], which is what
  // the return tests.
  char szRes[2] = {0, 0};
  STR_InfoLocale().vnMapString(LCID_FRANCAIS, STRMAP_SANS_PONCTUATION, szRes, 2, &c, 1);
  return szRes[0] == 0;
}

bool STR_bWhiteCharOrPunctW(wchar_t c) {
  wchar_t szRes[2] = {0, 0};
  STR_InfoLocale().vnMapString(LCID_UTILISATEUR_DEFAUT, STRMAP_SANS_PONCTUATION, szRes, 2, &c, 1);
  return szRes[0] == 0;
}

}  // namespace vj
