/*
 * Edits texts inside the caller's own buffer, for char and wchar_t alike. Two templates take a
 * predicate and cut the matching run at one end; a third filters blanks out of the whole text. The
 * public functions choose the predicate, and the overloaded helpers select the matching C library
 * call. Results never grow, so no capacity is needed.
 */
#include "util/strings/StringTrim.h"

#include <cctype>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace vj {
namespace {

// The cast matters because isspace is undefined for negative values other than EOF, which bytes
// above 127 give where char is signed.
bool bBlanc(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool bBlanc(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

std::size_t nLongueur(const char* p) { return std::strlen(p); }
std::size_t nLongueur(const wchar_t* p) { return std::wcslen(p); }

template <class T, class Pred>
void SupprimeDroite(T* psz, Pred bEnleve) {
  if (psz == nullptr) return;
  // Testing n before reading psz[n - 1] keeps an empty or wholly removed text from being read
  // before its start.
  std::size_t n = nLongueur(psz);
  while (n > 0 && bEnleve(psz[n - 1])) --n;
  // Written even when nothing was cut, so the buffer must be writable.
  psz[n] = 0;
}

template <class T, class Pred>
void SupprimeGauche(T* psz, Pred bEnleve) {
  if (psz == nullptr) return;
  // The terminator test stops the scan even when the character to remove is 0.
  std::size_t i = 0;
  while (psz[i] != 0 && bEnleve(psz[i])) ++i;
  // The ranges overlap, hence memmove; the + 1 carries the terminator. With two leading blanks
  // before "ab", i is 2 and 3 characters move.
  if (i != 0) std::memmove(psz, psz + i, (nLongueur(psz + i) + 1) * sizeof(T));
}

template <class T>
void SupprimeTout(T* psz) {
  if (psz == nullptr) return;
  // The write position never passes the read position, so only characters already read are
  // overwritten.
  T* pEcrit = psz;
  for (const T* p = psz; *p != 0; ++p) {
    if (!bBlanc(*p)) *pEcrit++ = *p;
  }
  *pEcrit = 0;
}

}  // namespace

void STR_SuppressRightCar(char* psz, char c) { SupprimeDroite(psz, [c](char x) { return x == c; }); }
void STR_SuppressRightCar(wchar_t* psz, wchar_t c) { SupprimeDroite(psz, [c](wchar_t x) { return x == c; }); }
void STR_SuppressLeftCar(char* psz, char c) { SupprimeGauche(psz, [c](char x) { return x == c; }); }
void STR_SuppressLeftCar(wchar_t* psz, wchar_t c) { SupprimeGauche(psz, [c](wchar_t x) { return x == c; }); }

// Cutting the end first leaves fewer characters to move down.
void STR_SuppressSideCar(wchar_t* psz, wchar_t c) {
  STR_SuppressRightCar(psz, c);
  STR_SuppressLeftCar(psz, c);
}

// The lambda picks the bBlanc overload, which a bare function name could not do for a deduced
// Pred.
void STR_SuppressRightSpaces(char* psz) { SupprimeDroite(psz, [](char x) { return bBlanc(x); }); }
void STR_SuppressRightSpaces(wchar_t* psz) { SupprimeDroite(psz, [](wchar_t x) { return bBlanc(x); }); }
void STR_SuppressLeftSpaces(char* psz) { SupprimeGauche(psz, [](char x) { return bBlanc(x); }); }
void STR_SuppressLeftSpaces(wchar_t* psz) { SupprimeGauche(psz, [](wchar_t x) { return bBlanc(x); }); }

void STR_SuppressSideSpaces(char* psz) {
  STR_SuppressRightSpaces(psz);
  STR_SuppressLeftSpaces(psz);
}

void STR_SuppressSideSpaces(wchar_t* psz) {
  STR_SuppressRightSpaces(psz);
  STR_SuppressLeftSpaces(psz);
}

void STR_SuppressAllSpacesA(char* psz) { SupprimeTout(psz); }
void STR_SuppressAllSpacesW(wchar_t* psz) { SupprimeTout(psz); }

}  // namespace vj
