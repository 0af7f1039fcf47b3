// PlainStringCore: the algorithms of the plain owned strings, written once on
// the character type for CTString (wchar_t) and CTStringAnsi (char).
//
// Private to those two classes (and to CTStringArray, which builds CTStrings
// with the message formatter). Every function works on the string's buffer,
// a pointer to a zero-terminated malloc buffer or null (the empty string),
// passed by reference; they keep the rules told in CTString.h: assignments
// leave the buffer at the exact size, appends (AjouteEnFin) leave spare room
// that the string's CFinConnue remembers, a text argument may be the
// buffer's own characters, allocation failures throw std::bad_alloc and leave
// the buffer as it was.
#pragma once

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <new>
#include <string>

#include "util/platform/XMalloc.h"
#include "util/strings/PlainStringFin.h"

namespace vj::plainstring {

// ---- The C library's text functions, by character type.
inline std::size_t nLongueurMax(const char* p, std::size_t n) noexcept { return ::strnlen(p, n); }
inline std::size_t nLongueurMax(const wchar_t* p, std::size_t n) noexcept { return ::wcsnlen(p, n); }
inline const char* pCherche(const char* p, char c) noexcept { return std::strchr(p, c); }
inline const wchar_t* pCherche(const wchar_t* p, wchar_t c) noexcept { return std::wcschr(p, c); }
inline const char* pCherche(const char* p, const char* psz) noexcept { return std::strstr(p, psz); }
inline const wchar_t* pCherche(const wchar_t* p, const wchar_t* psz) noexcept { return std::wcsstr(p, psz); }
inline const char* pChercheDernier(const char* p, char c) noexcept { return std::strrchr(p, c); }
inline const wchar_t* pChercheDernier(const wchar_t* p, wchar_t c) noexcept { return std::wcsrchr(p, c); }
inline const char* pChercheParmi(const char* p, const char* psz) noexcept { return std::strpbrk(p, psz); }
inline const wchar_t* pChercheParmi(const wchar_t* p, const wchar_t* psz) noexcept { return std::wcspbrk(p, psz); }

template <typename T>
std::size_t nLongueur(const T* psz) noexcept {
  return psz != nullptr ? std::char_traits<T>::length(psz) : 0;
}

template <typename T>
bool bVide(const T* pBuf) noexcept {
  return pBuf == nullptr || pBuf[0] == 0;
}

// A new malloc buffer for n characters and the terminator; throws
// std::bad_alloc, also when the size cannot be represented.
template <typename T>
T* pxNouveau(std::size_t n) {
  if (n >= ULONG_MAX / sizeof(T) - 1) throw std::bad_alloc();
  return static_cast<T*>(XXMALLOC_pNew_((n + 1) * sizeof(T)));
}

// Owns a malloc buffer until it is handed over.
template <typename T>
class CTampon {
 public:
  explicit CTampon(T* p) noexcept : m_p(p) {}
  CTampon(const CTampon&) = delete;
  CTampon& operator=(const CTampon&) = delete;
  ~CTampon() { std::free(m_p); }
  T* p() const noexcept { return m_p; }
  T* pRelache() noexcept {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }

 private:
  T* m_p;
};

// True when p points into the buffer's characters (terminator included).
template <typename T>
bool bInterne(const T* pBuf, const T* p) noexcept {
  if (pBuf == nullptr || p == nullptr) return false;
  const std::less<const T*> avant;
  return !avant(p, pBuf) && !avant(pBuf + std::char_traits<T>::length(pBuf), p);
}

// Reallocates to n + 1 characters (the content up to n kept); throws.
template <typename T>
void Realloue(T*& pBuf, unsigned long n) {
  if (n >= ULONG_MAX / sizeof(T) - 1) throw std::bad_alloc();
  pBuf = static_cast<T*>(XXMALLOC_pResize_(pBuf, (n + 1) * sizeof(T)));
}

// Frees the buffer and takes p (a malloc buffer or null).
template <typename T>
void Adopte(T*& pBuf, T* p) noexcept {
  std::free(pBuf);
  pBuf = p;
}

// ---- Assignment.
template <typename T>
void Set(T*& pBuf, const T* psz) {
  if (psz == nullptr || psz[0] == 0) {
    Adopte<T>(pBuf, nullptr);
    return;
  }
  if (psz == pBuf) return;
  const std::size_t n = std::char_traits<T>::length(psz);
  if (bInterne(pBuf, psz)) {
    // A tail of our own text: move it down, then give back the rest.
    std::char_traits<T>::move(pBuf, psz, n + 1);
    Realloue(pBuf, n);
    return;
  }
  if (pBuf == nullptr || std::char_traits<T>::length(pBuf) != n) Realloue(pBuf, n);
  std::char_traits<T>::copy(pBuf, psz, n + 1);
}

// Exactly nCopie characters of psz (the caller measured them; 0: none).
template <typename T>
void SetN(T*& pBuf, const T* psz, std::size_t nCopie) {
  if (nCopie == 0) {
    Adopte<T>(pBuf, nullptr);
    return;
  }
  if (bInterne(pBuf, psz)) {
    std::char_traits<T>::move(pBuf, psz, nCopie);
    pBuf[nCopie] = 0;
    Realloue(pBuf, nCopie);
    return;
  }
  Realloue(pBuf, nCopie);
  std::char_traits<T>::copy(pBuf, psz, nCopie);
  pBuf[nCopie] = 0;
}

template <typename T>
void SetCar(T*& pBuf, T c) {
  if (c == 0) {
    Adopte<T>(pBuf, nullptr);
    return;
  }
  Realloue(pBuf, 1);
  pBuf[0] = c;
  pBuf[1] = 0;
}

// n + 1 characters for the caller to fill; index n holds a terminator (and
// index 0 when there was no buffer).
template <typename T>
void TailleTampon(T*& pBuf, unsigned long n) {
  const bool bNouveau = pBuf == nullptr;
  Realloue(pBuf, n);
  if (bNouveau) pBuf[0] = 0;
  pBuf[n] = 0;
}

// ---- Appending and inserting.

// True when p points into the buffer's characters or its room.
template <typename T>
bool bInterne(const T* pBuf, const CFinConnue& fin, const T* p) noexcept {
  if (!fin.bConnue()) return bInterne(pBuf, p);
  const std::less<const T*> avant;
  return pBuf != nullptr && p != nullptr && !avant(p, pBuf) && avant(p, pBuf + fin.nPlace + 1);
}

// Appends n characters of p (which may be the buffer's own) at the end.
template <typename T>
void AjouteEnFin(T*& pBuf, CFinConnue& fin, const T* p, std::size_t n) {
  if (n == 0) return;
  std::size_t nLong = fin.nLongueur, nPlace = fin.nPlace;
  if (!fin.bConnue()) {
    nLong = nLongueur(pBuf);
    nPlace = nLong;  // an exact buffer until this append grows it
  }
  if (n >= ULONG_MAX / sizeof(T) - 2 - nLong) throw std::bad_alloc();
  const std::size_t nTotal = nLong + n;
  if (nTotal > nPlace) {
    std::size_t nNouvelle = nPlace + nPlace / 2;
    if (nNouvelle < nTotal || nNouvelle >= ULONG_MAX / sizeof(T) - 1) nNouvelle = nTotal;
    const bool bDedans = bInterne(pBuf, fin, p);
    const std::ptrdiff_t nDecalage = bDedans ? p - pBuf : 0;
    Realloue(pBuf, nNouvelle);
    if (bDedans) p = pBuf + nDecalage;
    nPlace = nNouvelle;
  }
  // A text of our own lies within [0, nLong): it never overlaps the end.
  std::char_traits<T>::copy(pBuf + nLong, p, n);
  pBuf[nTotal] = 0;
  fin.nLongueur = nTotal;
  fin.nPlace = nPlace;
}

// c at the start; the zero character adds nothing (on an empty string:
// none).
template <typename T>
void InsereCar(T*& pBuf, T c) {
  if (bVide(pBuf)) {
    SetCar(pBuf, c);
    return;
  }
  if (c == 0) return;
  const std::size_t n = std::char_traits<T>::length(pBuf);
  Realloue(pBuf, n + 1);
  std::char_traits<T>::move(pBuf + 1, pBuf, n + 1);
  pBuf[0] = c;
}

// c at the end; the zero character adds nothing (on an empty string: none).
template <typename T>
void AjouteCar(T*& pBuf, CFinConnue& fin, T c) {
  if (c == 0) {
    if (bVide(pBuf)) {
      fin.Oublie();
      SetCar(pBuf, c);
    }
    return;
  }
  AjouteEnFin(pBuf, fin, &c, 1);
}

// n characters (-1: the whole text) at a position; at or past the end
// appends. Absent or empty text, n = 0 or n < -1 does nothing.
template <typename T>
void Insere(T*& pBuf, const T* psz, int n, int nPos) {
  if (psz == nullptr || psz[0] == 0 || n < -1 || n == 0) return;
  const std::size_t nTexte =
      n == -1 ? std::char_traits<T>::length(psz) : nLongueurMax(psz, static_cast<std::size_t>(n));
  if (bInterne(pBuf, psz)) {
    // Copied aside first: the buffer moves under the text.
    CTampon<T> copie(pxNouveau<T>(nTexte));
    std::char_traits<T>::copy(copie.p(), psz, nTexte);
    copie.p()[nTexte] = 0;
    Insere<T>(pBuf, copie.p(), -1, nPos);
    return;
  }
  if (bVide(pBuf)) {
    SetN(pBuf, psz, nTexte);
    return;
  }
  const std::size_t nLong = std::char_traits<T>::length(pBuf);
  if (nPos < 0) nPos = 0;
  if (static_cast<std::size_t>(nPos) >= nLong) {
    CFinConnue fin;  // the caller forgets its own: this one ends here
    AjouteEnFin(pBuf, fin, psz, nTexte);
    return;
  }
  Realloue(pBuf, nLong + nTexte);
  std::char_traits<T>::move(pBuf + nPos + nTexte, pBuf + nPos, nLong - static_cast<std::size_t>(nPos) + 1);
  std::char_traits<T>::copy(pBuf + nPos, psz, nTexte);
}

// ---- Formatting: the content replaced by the formatter's output, measured
// first (nMesure) and formatted aside (an argument may be our own text).
// Nothing throws here: when the buffer cannot be had the string is left
// empty and the result is -1, as for a formatter that fails.
template <typename T, typename FMesure, typename FFormate>
int Formate(T*& pBuf, const T* pszFormat, va_list args, FMesure nMesure, FFormate nFormate) {
  if (pszFormat == nullptr) {
    Adopte<T>(pBuf, nullptr);
    return -1;
  }
  va_list copie;
  va_copy(copie, args);
  long nMax = nMesure(pszFormat, copie);
  va_end(copie);
  if (nMax < 0) nMax = 0;
  const std::size_t nTaille = static_cast<std::size_t>(nMax) + 2;
  T* p = nTaille < ULONG_MAX / sizeof(T) ? static_cast<T*>(XMALLOC_pNew_(nTaille * sizeof(T))) : nullptr;
  if (p == nullptr) {
    Adopte<T>(pBuf, nullptr);
    return -1;
  }
  CTampon<T> tampon(p);
  tampon.p()[0] = 0;
  const int nRes = nFormate(tampon.p(), nTaille, pszFormat, args);
  Adopte(pBuf, tampon.pRelache());
  return nRes;
}

// The text of a formatter of the message family (its flags asking it to
// allocate) for a pattern and its arguments: a malloc buffer for the caller,
// or null (nothing, or a failure); *pn its length (0 with null).
template <typename T, typename FFormate>
T* pxMessage(FFormate fFormate, unsigned nDrapeaux, const T* pszFormat, va_list* pArgs, unsigned* pn) {
  T* p = nullptr;
  *pn = fFormate(nDrapeaux, pszFormat, 0, 0, reinterpret_cast<T*>(&p), 0, pArgs);
  if (*pn == 0 || p == nullptr) {
    std::free(p);
    *pn = 0;
    return nullptr;
  }
  return p;
}

// ---- Queries (positions from 0, -1 not found; none on an empty string).
template <typename T>
long nPosCar(const T* pBuf, T c, long nDebut) noexcept {
  if (bVide(pBuf) || c == 0) return -1;
  if (nDebut < 0) nDebut = 0;
  if (static_cast<std::size_t>(nDebut) > std::char_traits<T>::length(pBuf)) return -1;
  const T* p = pCherche(pBuf + nDebut, c);
  return p != nullptr ? p - pBuf : -1;
}

template <typename T>
long nPosTexte(const T* pBuf, const T* psz, long nDebut) noexcept {
  if (bVide(pBuf) || psz == nullptr) return -1;
  if (nDebut < 0) nDebut = 0;
  if (static_cast<std::size_t>(nDebut) > std::char_traits<T>::length(pBuf)) return -1;
  const T* p = pCherche(pBuf + nDebut, psz);
  return p != nullptr ? p - pBuf : -1;
}

template <typename T>
long nRPosCar(const T* pBuf, T c) noexcept {
  if (bVide(pBuf) || c == 0) return -1;
  const T* p = pChercheDernier(pBuf, c);
  return p != nullptr ? p - pBuf : -1;
}

// Last occurrence; occurrences may overlap.
template <typename T>
long nRPosTexte(const T* pBuf, const T* psz) noexcept {
  if (bVide(pBuf) || psz == nullptr || psz[0] == 0) return -1;
  const std::size_t n = std::char_traits<T>::length(pBuf), m = std::char_traits<T>::length(psz);
  if (m > n) return -1;
  for (std::size_t i = n - m + 1; i-- > 0;) {
    if (std::char_traits<T>::compare(pBuf + i, psz, m) == 0) return static_cast<long>(i);
  }
  return -1;
}

template <typename T>
long nPosParmi(const T* pBuf, const T* pszEnsemble) noexcept {
  if (bVide(pBuf) || pszEnsemble == nullptr) return -1;
  const T* p = pChercheParmi(pBuf, pszEnsemble);
  return p != nullptr ? p - pBuf : -1;
}

// Each character compared through cMajuscule; an empty text is found at the
// start index.
template <typename T, typename FMajuscule>
long nUpPos(const T* pBuf, const T* psz, long nDebut, FMajuscule cMajuscule) noexcept {
  if (bVide(pBuf) || psz == nullptr) return -1;
  if (nDebut < 0) nDebut = 0;
  const std::size_t n = std::char_traits<T>::length(pBuf), m = std::char_traits<T>::length(psz);
  if (static_cast<std::size_t>(nDebut) > n) return -1;
  if (m == 0) return nDebut;
  for (std::size_t i = static_cast<std::size_t>(nDebut); i + m <= n; ++i) {
    std::size_t j = 0;
    while (j < m && cMajuscule(pBuf[i + j]) == cMajuscule(psz[j])) ++j;
    if (j == m) return static_cast<long>(i);
  }
  return -1;
}

// Non-overlapping occurrences (0 for an empty text).
template <typename T>
long nNbOcc(const T* pBuf, const T* psz) noexcept {
  if (bVide(pBuf) || psz == nullptr || psz[0] == 0) return 0;
  const std::size_t m = std::char_traits<T>::length(psz);
  long nOcc = 0;
  for (const T* p = pCherche(pBuf, psz); p != nullptr; p = pCherche(p + m, psz)) ++nOcc;
  return nOcc;
}

// ---- Comparisons (an absent text counts as empty).
template <typename T>
bool bCommencePar(const T* pBuf, const T* psz) noexcept {
  const std::size_t m = nLongueur(psz);
  if (m == 0) return true;
  return m <= nLongueur(pBuf) && std::char_traits<T>::compare(pBuf, psz, m) == 0;
}

template <typename T>
bool bTerminePar(const T* pBuf, const T* psz) noexcept {
  const std::size_t m = nLongueur(psz);
  if (m == 0) return true;
  const std::size_t n = nLongueur(pBuf);
  return m <= n && std::char_traits<T>::compare(pBuf + n - m, psz, m) == 0;
}

template <typename T>
bool bTermineParCar(const T* pBuf, T c) noexcept {
  const std::size_t n = nLongueur(pBuf);
  return n > 0 && pBuf[n - 1] == c;
}

// ---- Changes in place.
template <typename T>
void RemplaceCar(T* pBuf, T cAncien, T cNouveau, long nDebut) noexcept {
  if (bVide(pBuf) || cAncien == 0) return;
  const long n = static_cast<long>(std::char_traits<T>::length(pBuf));
  for (long i = nDebut < 0 ? 0 : nDebut; i < n; ++i) {
    if (pBuf[i] == cAncien) pBuf[i] = cNouveau;
  }
}

// n characters from nDebut (0 <= nDebut <= length) replaced by the text;
// past the end, everything from nDebut. Nothing on an empty string.
template <typename T>
void RemplacePlage(T*& pBuf, long nDebut, long n, const T* psz) {
  if (bVide(pBuf)) return;
  const std::size_t nLong = std::char_traits<T>::length(pBuf);
  if (nDebut < 0 || static_cast<std::size_t>(nDebut) > nLong) return;
  const std::size_t nD = static_cast<std::size_t>(nDebut);
  const std::size_t nCompte = n < 0 ? 0 : static_cast<std::size_t>(n);
  const std::size_t nSuite = nCompte >= nLong - nD ? nLong : nD + nCompte;
  const std::size_t nTexte = nLongueur(psz);
  const std::size_t nFinal = nD + nTexte + (nLong - nSuite);
  if (nFinal == 0) {
    Adopte<T>(pBuf, nullptr);
    return;
  }
  // Built aside: the text may be our own.
  CTampon<T> tampon(pxNouveau<T>(nFinal));
  T* p = tampon.p();
  std::char_traits<T>::copy(p, pBuf, nD);
  if (nTexte != 0) std::char_traits<T>::copy(p + nD, psz, nTexte);
  std::char_traits<T>::copy(p + nD + nTexte, pBuf + nSuite, nLong - nSuite + 1);
  Adopte(pBuf, tampon.pRelache());
}

// Every occurrence of the pattern from nD on replaced by pszPar. The
// occurrences are searched for in pszTexte, the buffer itself or a copy of
// it that keeps every position (pszCherche then being the pattern as that
// copy reads it); nLong is the buffer's length, nMotif the pattern's.
template <typename T>
void RemplaceMotif(T*& pBuf, std::size_t nLong, std::size_t nD, const T* pszTexte, const T* pszCherche,
                   std::size_t nMotif, const T* pszPar) {
  const std::size_t nPar = nLongueur(pszPar);
  std::size_t nOcc = 0;
  for (const T* p = pCherche(pszTexte + nD, pszCherche); p != nullptr; p = pCherche(p + nMotif, pszCherche)) ++nOcc;
  if (nOcc == 0) return;
  // nOcc * nMotif <= nLong, so only the growth can overflow.
  std::size_t nFinal = nLong - nOcc * nMotif;
  if (nPar != 0 && nOcc > (ULONG_MAX / sizeof(T) - 2 - nFinal) / nPar) throw std::bad_alloc();
  nFinal += nOcc * nPar;

  // The result goes straight into its own exact heap buffer (never the
  // stack): pszPar may be our own text, read before the old buffer goes.
  CTampon<T> tampon(pxNouveau<T>(nFinal));
  T* q = tampon.p();
  std::char_traits<T>::copy(q, pBuf, nD);
  q += nD;
  std::size_t i = nD;
  for (const T* p = pCherche(pszTexte + nD, pszCherche); p != nullptr; p = pCherche(p + nMotif, pszCherche)) {
    const std::size_t nOccPos = static_cast<std::size_t>(p - pszTexte);
    std::char_traits<T>::copy(q, pBuf + i, nOccPos - i);
    q += nOccPos - i;
    if (nPar != 0) std::char_traits<T>::copy(q, pszPar, nPar);
    q += nPar;
    i = nOccPos + nMotif;
  }
  std::char_traits<T>::copy(q, pBuf + i, nLong - i + 1);
  Adopte(pBuf, tampon.pRelache());
}

template <typename T>
void Tronque(T* pBuf, long n) noexcept {
  if (pBuf == nullptr || n < 0 || static_cast<std::size_t>(n) > std::char_traits<T>::length(pBuf)) return;
  pBuf[n] = 0;
}

template <typename T>
void Coupe(T* pBuf, long nDebut, long n) noexcept {
  const long nLong = static_cast<long>(nLongueur(pBuf));
  if (nLong == 0 || nDebut < 0 || nDebut > nLong || n <= 0) return;
  if (n >= nLong - nDebut) {
    pBuf[nDebut] = 0;
    return;
  }
  std::char_traits<T>::move(pBuf + nDebut, pBuf + nDebut + n, static_cast<std::size_t>(nLong - nDebut - n + 1));
}

// Trailing U+0020 removed.
template <typename T>
void SansEspace(T* pBuf) noexcept {
  std::size_t n = nLongueur(pBuf);
  if (n == 0) return;
  while (n > 0 && pBuf[n - 1] == ' ') --n;
  pBuf[n] = 0;
}

// Exactly n characters: padded with the fill character, or cut.
template <typename T>
void Complete(T*& pBuf, long n, T cRemplissage) {
  if (n < 0) return;
  const long nLong = static_cast<long>(nLongueur(pBuf));
  if (n <= nLong) {
    Tronque(pBuf, n);
    return;
  }
  Realloue(pBuf, static_cast<unsigned long>(n));
  std::char_traits<T>::assign(pBuf + nLong, static_cast<std::size_t>(n - nLong), cRemplissage);
  pBuf[n] = 0;
}

// ---- Fields: field n of psz at a separator of nSep characters (nSep 0:
// never found).
template <typename T, typename N>
bool bChamp(const T* psz, unsigned long n, const T* pszSep, std::size_t nSep, const T** ppDebut, N* pnTaille) noexcept {
  const T* p = psz;
  for (unsigned long k = 0; k < n; ++k) {
    const T* q = nSep == 0 ? nullptr : (nSep == 1 ? pCherche(p, pszSep[0]) : pCherche(p, pszSep));
    if (q == nullptr) return false;
    p = q + nSep;
  }
  const T* q = nSep == 0 ? nullptr : (nSep == 1 ? pCherche(p, pszSep[0]) : pCherche(p, pszSep));
  if (ppDebut != nullptr) *ppDebut = p;
  if (pnTaille == nullptr) return true;
  *pnTaille = static_cast<N>(q != nullptr ? q - p : static_cast<std::ptrdiff_t>(std::char_traits<T>::length(p)));
  return true;
}

}  // namespace vj::plainstring
