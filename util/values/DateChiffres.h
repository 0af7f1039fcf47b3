// Digit fields of the date, time and duration texts, shared by their readers
// and writers. Every reader is given the text's length and never looks past
// it, so a short or damaged text reads as missing digits, never as memory
// beyond its end.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj::datechiffres {

template <typename T>
constexpr bool bChiffre(T c) {
  return c >= static_cast<T>('0') && c <= static_cast<T>('9');
}

// Length of a zero-terminated text, looking no further than nMax characters
// (0 for null).
template <typename T>
int nLongueurBornee(const T* psz, int nMax) {
  int n = 0;
  if (psz != nullptr) {
    while (n < nMax && psz[n] != 0) ++n;
  }
  return n;
}

template <typename T>
int nTailleTexte(const T* psz) {
  return nLongueurBornee(psz, 0x7FFFFFFF);
}

// At most nNombre (<= 9) digits from nOffset of a text of nLongueur
// characters, stopping at a non-digit or the end. The count of digits read
// goes to *pnLus when asked.
template <typename T>
int nLitChamp(const T* psz, int nLongueur, int nOffset, int nNombre, int* pnLus = nullptr) {
  int nValeur = 0;
  int i = 0;
  for (; i < nNombre && nOffset + i < nLongueur && bChiffre(psz[nOffset + i]); ++i) {
    nValeur = nValeur * 10 + static_cast<int>(psz[nOffset + i] - static_cast<T>('0'));
  }
  if (pnLus != nullptr) *pnLus = i;
  return nValeur;
}

// The same where the characters past the end count as '0'.
template <typename T>
int nLitChampComplete(const T* psz, int nLongueur, int nOffset, int nNombre) {
  int nValeur = 0;
  for (int i = 0; i < nNombre; ++i) {
    const T c = nOffset + i < nLongueur ? psz[nOffset + i] : static_cast<T>('0');
    if (!bChiffre(c)) break;
    nValeur = nValeur * 10 + static_cast<int>(c - static_cast<T>('0'));
  }
  return nValeur;
}

// A fraction of up to three digits as milliseconds: one digit counts
// hundreds, two tens, three units.
constexpr int nEchelleMilli(int nValeur, int nChiffres) {
  return nChiffres == 1 ? nValeur * 100 : nChiffres == 2 ? nValeur * 10 : nChiffres == 3 ? nValeur : 0;
}

// Writes the last nLargeur digits of a non-negative value, zero padded.
template <typename T>
void EcritChiffres(T* psz, int nLargeur, u64 nValeur) {
  for (int i = nLargeur - 1; i >= 0; --i) {
    psz[i] = static_cast<T>('0' + nValeur % 10);
    nValeur /= 10;
  }
}

}  // namespace vj::datechiffres
