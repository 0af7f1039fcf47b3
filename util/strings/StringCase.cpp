/*
 * Changes case in place by passing each character, alone, through the locale's vnMapString. The
 * Buff forms trust their count and do not stop at a terminator, so n characters must really be
 * there; the whole-text forms measure first, then run the same loops.
 */
#include "util/strings/StringCase.h"

#include <cstddef>
#include <cstring>
#include <cwchar>

#include "util/strings/StringLocale.h"

namespace vj {
namespace {

void MapBuffA(char* psz, std::size_t n, unsigned int nMode) {
  if (psz == nullptr) return;
  IInfoLocale& locale = STR_InfoLocale();
  for (std::size_t i = 0; i < n; ++i) {
    char szRes[2] = {0, 0};
    // The result goes through szRes because the call is given room for two characters, while the
    // text has only one place to fill.
    locale.vnMapString(LCID_UTILISATEUR_DEFAUT, nMode, szRes, 2, &psz[i], 1);
    psz[i] = szRes[0];
  }
}

void MapBuffW(wchar_t* psz, std::size_t n, unsigned int nMode) {
  if (psz == nullptr) return;
  IInfoLocale& locale = STR_InfoLocale();
  for (std::size_t i = 0; i < n; ++i) {
    wchar_t szRes[2] = {0, 0};
    // This overload takes no LCID, unlike the 8-bit one above.
    locale.vnMapString(nMode, szRes, 2, &psz[i], 1);
    psz[i] = szRes[0];
  }
}

}  // namespace

void STR_ToUpperBuff(char* psz, unsigned int n) { MapBuffA(psz, n, STRMAP_MAJUSCULE); }
void STR_ToLowerBuff(char* psz, unsigned int n) { MapBuffA(psz, n, STRMAP_MINUSCULE); }

void STR_ToUpper(char* psz) {
  // Null is tested before the call because strlen would read psz ahead of the test in MapBuffA.
  if (psz != nullptr) MapBuffA(psz, std::strlen(psz), STRMAP_MAJUSCULE);
}

void STR_ToLower(char* psz) {
  if (psz != nullptr) MapBuffA(psz, std::strlen(psz), STRMAP_MINUSCULE);
}

void STR_ToUpperBuff(wchar_t* psz, unsigned int n) { MapBuffW(psz, n, STRMAP_MAJUSCULE); }
void STR_ToLowerBuff(wchar_t* psz, unsigned int n) { MapBuffW(psz, n, STRMAP_MINUSCULE); }

void STR_ToUpper(wchar_t* psz) {
  if (psz != nullptr) MapBuffW(psz, std::wcslen(psz), STRMAP_MAJUSCULE);
}

void STR_ToLower(wchar_t* psz) {
  if (psz != nullptr) MapBuffW(psz, std::wcslen(psz), STRMAP_MINUSCULE);
}

}  // namespace vj
