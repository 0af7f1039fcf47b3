#include "util/strings/InfoLocaleDefaut.h"

#include <type_traits>

#include "util/strings/TableCaracteres.h"
#include "util/strings/TablesLatin1.h"
#include "util/strings/Windows1252.h"

namespace vj {
namespace {

constexpr unsigned int kIgnoreCase = 0x1;
constexpr unsigned int kIgnoreAccents = 0x2;
constexpr unsigned int kIgnoreSymbols = 0x4;
constexpr unsigned int kLexical = 0x20000000;

constexpr unsigned int kMapUpper = 0x1;
constexpr unsigned int kMapNoAccent = 0x2;
constexpr unsigned int kMapNoSymbol = 0x4;
constexpr unsigned int kMapLower = 0x100;
constexpr unsigned int kMapNoSpace = 0x800;

// The primary sort weights, over the shared Latin tables.
struct STPoids {
  unsigned char byPoids[256];

  constexpr STPoids() : byPoids() {
    const STTablesLatin1& t = gstTablesLatin1;
    // Non-alphanumerics in byte order, digits, letters.
    int nPoids = 1;
    for (int i = 1; i < 256; ++i) {
      if (!t.bAlnum[i]) byPoids[i] = static_cast<unsigned char>(nPoids++);
    }
    const int nPremierChiffre = nPoids;
    nPoids += 10;
    const unsigned char lettres[] = {'A', 0xC6, 'B', 'C', 'D', 0xD0, 'E', 'F', 0x83, 'G', 'H', 'I', 'J', 'K',
                                     'L', 'M', 'N', 'O', 0x8C, 'P', 'Q', 'R', 'S', 0xDF, 'T', 0xDE, 'U', 'V',
                                     'W', 'X', 'Y', 'Z'};
    for (int i = 0; i < 256; ++i) {
      if (!t.bAlnum[i]) continue;
      int nBase = t.byMaj[t.bySansAccent[i]];
      if (i == 0xB9) nBase = '1';
      if (i == 0xB2) nBase = '2';
      if (i == 0xB3) nBase = '3';
      if (nBase >= '0' && nBase <= '9') {
        byPoids[i] = static_cast<unsigned char>(nPremierChiffre + nBase - '0');
        continue;
      }
      for (int k = 0; k < static_cast<int>(sizeof(lettres)); ++k) {
        if (lettres[k] == nBase) byPoids[i] = static_cast<unsigned char>(nPoids + k);
      }
    }
  }
};

constexpr STPoids gstPoids;

constexpr bool bToutesLesLettresPesees() {
  for (int i = 1; i < 256; ++i) {
    if (gstPoids.byPoids[i] == 0) return false;
  }
  return true;
}
static_assert(bToutesLesLettresPesees(), "every non-zero byte has a primary weight");

bool bBlanc(unsigned char b) { return b == 9 || b == 10 || b == 13 || b == 32 || b == 0xA0; }

// One character seen through the byte tables: bTable tells whether it exists
// in Windows-1252 (always for 8-bit text), by is then its byte.
struct STCar {
  bool bTable;
  bool bLarge;
  unsigned char by;
  long nCode;  // code point (wide) or unsigned byte (8-bit)
};

STCar Lit(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return {true, false, b, b};
}

STCar Lit(wchar_t c) {
  // ASCII is its own byte of the tables (the look-up's first answer).
  if (c >= 0 && c < 0x80) return {true, true, static_cast<unsigned char>(c), static_cast<long>(c)};
  STCar car{false, true, 0, static_cast<long>(c)};
  car.bTable = STR_bIsCp1252(c, car.by);
  return car;
}

char Ecrit(char, unsigned char b) { return static_cast<char>(b); }
wchar_t Ecrit(wchar_t, unsigned char b) { return STR_FromCP1252(static_cast<char>(b)); }

template <class T>
long nLongueur(const T* p, long n) {
  if (p == nullptr) return 0;
  if (n >= 0) return n;
  long i = 0;
  while (p[i] != 0) ++i;
  return i;
}

bool bIgnore(const STCar& c, unsigned int nFlags) {
  return (nFlags & kIgnoreSymbols) != 0 && c.bTable && !gstTablesLatin1.bAlnum[c.by];
}

// The value of a character at level N: 0 code order after folding, 1
// primary weight, 2 accent, 3 case. (The level is a template argument: a
// comparison runs each level's loop without choosing it again per
// character.)
template <int N>
long nValeur(const STCar& c, unsigned int nFlags) {
  if (!c.bTable) return N <= 1 ? 256 + c.nCode : 0;
  const unsigned char b = c.by;
  if constexpr (N == 0) {
    unsigned char f = b;
    if (nFlags & kIgnoreAccents) f = gstTablesLatin1.bySansAccent[f];
    if (nFlags & kIgnoreCase) f = gstTablesLatin1.byMaj[f];
    return c.bLarge ? static_cast<long>(STR_FromCP1252(static_cast<char>(f))) : static_cast<long>(f);
  } else if constexpr (N == 1) {
    return gstPoids.byPoids[b];
  } else if constexpr (N == 2) {
    const bool bSuperscript = (b == 0xB2 || b == 0xB3 || b == 0xB9);
    return (gstTablesLatin1.bySansAccent[b] != b || bSuperscript) ? gstTablesLatin1.byMin[b] : 0;
  } else {
    return gstTablesLatin1.byMin[b] != b ? 1 : 0;
  }
}

template <class T, int N>
int nCompareNiveau(const T* p1, long n1, const T* p2, long n2, unsigned int nFlags) {
  long i = 0;
  long j = 0;
  const bool bSaute = (nFlags & kIgnoreSymbols) != 0;
  for (;;) {
    while (bSaute && i < n1 && bIgnore(Lit(p1[i]), nFlags)) ++i;
    while (bSaute && j < n2 && bIgnore(Lit(p2[j]), nFlags)) ++j;
    if (i >= n1 || j >= n2) return (i >= n1 ? 0 : 1) - (j >= n2 ? 0 : 1);
    const long a = nValeur<N>(Lit(p1[i]), nFlags);
    const long b = nValeur<N>(Lit(p2[j]), nFlags);
    if (a != b) return a < b ? -1 : 1;
    ++i;
    ++j;
  }
}

template <class T>
int nCompareParNiveaux(unsigned int nFlags, const T* p1, long n1, const T* p2, long n2);

// The code order (level 0) of two terminated texts walked together while
// they read ASCII: a character's value there is its own byte folded by the
// tables (the byte a wide character below 0x80 is), equal characters
// weigh the same, and no character is dropped, so the first difference
// decides. True with *pn the answer; false where a character past ASCII
// differs from the other text's, *pk its place: the characters before it
// compare equal, and the comparison goes on from there as from the start.
// (Names compared with names, most of the comparisons a statement makes,
// end here, without the texts' lengths measured first.)
template <class T>
bool bCompareAscii(unsigned int nFlags, const T* p1, const T* p2, long* pk, int* pn) {
  const STTablesLatin1& t = gstTablesLatin1;
  for (long k = 0;; ++k) {
    const auto c1 = static_cast<std::make_unsigned_t<T>>(p1[k]);
    const auto c2 = static_cast<std::make_unsigned_t<T>>(p2[k]);
    if (c1 == c2) {
      if (c1 != 0) continue;
      *pn = 0;
      return true;
    }
    if (c1 >= 0x80 || c2 >= 0x80) {
      *pk = k;
      return false;
    }
    if (c1 == 0 || c2 == 0) {
      *pn = c1 == 0 ? -1 : 1;
      return true;
    }
    unsigned char f1 = static_cast<unsigned char>(c1);
    unsigned char f2 = static_cast<unsigned char>(c2);
    if (nFlags & kIgnoreAccents) {
      f1 = t.bySansAccent[f1];
      f2 = t.bySansAccent[f2];
    }
    if (nFlags & kIgnoreCase) {
      f1 = t.byMaj[f1];
      f2 = t.byMaj[f2];
    }
    if (f1 >= 0x80 || f2 >= 0x80) {  // a folding out of ASCII: the general road
      *pk = k;
      return false;
    }
    if (f1 != f2) {
      *pn = f1 < f2 ? -1 : 1;
      return true;
    }
  }
}

template <class T>
int nCompare(unsigned int nFlags, const T* p1, long n1, const T* p2, long n2) {
  if ((nFlags & (kLexical | kIgnoreSymbols)) == 0 && n1 < 0 && n2 < 0 && p1 != nullptr && p2 != nullptr) {
    long k = 0;
    int n = 0;
    if (bCompareAscii(nFlags, p1, p2, &k, &n)) return n;
    p1 += k;
    p2 += k;
  }
  n1 = nLongueur(p1, n1);
  n2 = nLongueur(p2, n2);
  // Each level compares the texts' kept characters by a value of the
  // character alone: a common beginning, the same characters, weighs the
  // same at every level and is left out (equal texts are equal at once).
  long k = 0;
  while (k < n1 && k < n2 && p1[k] == p2[k]) ++k;
  if (k == n1 && k == n2) return 0;
  p1 += k;
  p2 += k;
  n1 -= k;
  n2 -= k;
  if ((nFlags & kLexical) == 0) return nCompareNiveau<T, 0>(p1, n1, p2, n2, nFlags);
  // The first characters that differ decide at once when the primary
  // level's walk would stop on them: none dropped (no flag 4), both read
  // as their own byte of the tables (any byte, a wide character below
  // 0x80) and of different weights. Equal weights (a and A, e and é) go on
  // through the levels. (Most orderings of words end here, after the
  // common beginning, without the levels' loops.)
  if ((nFlags & kIgnoreSymbols) == 0 && n1 > 0 && n2 > 0) {
    const auto c1 = static_cast<std::make_unsigned_t<T>>(p1[0]);
    const auto c2 = static_cast<std::make_unsigned_t<T>>(p2[0]);
    if (sizeof(T) == 1 || (c1 < 0x80 && c2 < 0x80)) {
      const unsigned char a = gstPoids.byPoids[static_cast<unsigned char>(c1)];
      const unsigned char b = gstPoids.byPoids[static_cast<unsigned char>(c2)];
      if (a != b) return a < b ? -1 : 1;
    }
  }
  return nCompareParNiveaux(nFlags, p1, n1, p2, n2);
}

// The levels of the lexical order (flag 0x20000000) over two texts of
// known lengths: the primary weights, then the accents, then the case.
template <class T>
int nCompareParNiveaux(unsigned int nFlags, const T* p1, long n1, const T* p2, long n2) {
  int n = nCompareNiveau<T, 1>(p1, n1, p2, n2, nFlags);
  if (n == 0 && (nFlags & kIgnoreAccents) == 0) n = nCompareNiveau<T, 2>(p1, n1, p2, n2, nFlags);
  if (n == 0 && (nFlags & kIgnoreCase) == 0) n = nCompareNiveau<T, 3>(p1, n1, p2, n2, nFlags);
  return n;
}

// The mapping of one character of the tables by its byte b: false when
// the flags drop it, else b becomes its mapped byte.
bool bMappeOctet(unsigned char& b, unsigned int nFlags) {
  if ((nFlags & kMapNoSymbol) && !gstTablesLatin1.bAlnum[b]) return false;
  if ((nFlags & kMapNoSpace) && bBlanc(b)) return false;
  if (nFlags & kMapNoAccent) b = gstTablesLatin1.bySansAccent[b];
  if (nFlags & kMapUpper) {
    b = gstTablesLatin1.byMaj[b];
  } else if (nFlags & kMapLower) {
    b = gstTablesLatin1.byMin[b];
  }
  return true;
}

// What a character becomes: false when dropped.
template <class T>
bool bMappe(T c, unsigned int nFlags, T& cSortie) {
  const STCar car = Lit(c);
  cSortie = c;
  if (!car.bTable) return true;
  unsigned char b = car.by;
  if (!bMappeOctet(b, nFlags)) return false;
  if (b != car.by) cSortie = Ecrit(T(), b);
  return true;
}

// What every character below 256 becomes under one flags word (bMappe),
// for the long texts: such a character then costs a look-up. (A wide
// character of 0x80 to 0x9F is none of the tables' and stays as it is.)
// REQUIRES: flags that drop no character.
template <class T>
struct STTableMappe {
  T cSortie[256];
  explicit STTableMappe(unsigned int nFlags) {
    for (int i = 0; i < 256; ++i) {
      const T c = sizeof(T) == 1 ? static_cast<T>(static_cast<unsigned char>(i)) : static_cast<T>(i);
      bMappe(c, nFlags, cSortie[i]);
    }
  }
  static bool bDansTable(T c) { return static_cast<std::make_unsigned_t<T>>(c) < 0x100; }
};
constexpr long kLONGUEUR_TABLE = 256;  // from this length on, the table is made

template <class T>
int nMap(unsigned int nFlags, T* pDest, unsigned long nSize, const T* pSrc, long nSrc) {
  nSrc = nLongueur(pSrc, nSrc);
  const bool bMesure = pDest == nullptr || nSize == 0;
  if (nSrc >= kLONGUEUR_TABLE && (nFlags & (kMapNoSymbol | kMapNoSpace)) == 0) {
    // Every character is kept: the mapping is one character for one, up
    // to the room of the destination.
    if (bMesure) return static_cast<int>(nSrc + (sizeof(T) == 1 ? 1 : 0));
    const STTableMappe<T> st(nFlags);
    const long n = static_cast<unsigned long>(nSrc) < nSize ? nSrc : static_cast<long>(nSize - 1);
    for (long i = 0; i < n; ++i) {
      const T c = pSrc[i];
      if (STTableMappe<T>::bDansTable(c)) {
        pDest[i] = st.cSortie[static_cast<unsigned char>(c)];
      } else {
        bMappe(c, nFlags, pDest[i]);
      }
    }
    pDest[n] = 0;
    return static_cast<int>(n);
  }
  long nCompte = 0;
  for (long i = 0; i < nSrc; ++i) {
    T cSortie;
    if (!bMappe(pSrc[i], nFlags, cSortie)) continue;
    if (!bMesure) {
      if (static_cast<unsigned long>(nCompte) + 1 >= nSize) break;
      pDest[nCompte] = cSortie;
    }
    ++nCompte;
  }
  if (bMesure) return static_cast<int>(nCompte + (sizeof(T) == 1 ? 1 : 0));
  pDest[nCompte] = 0;
  return static_cast<int>(nCompte);
}

}  // namespace

CInfoLocaleDefaut& CInfoLocaleDefaut::s_Instance() {
  // Never destroyed: string functions may still run from other static
  // destructors at exit.
  static CInfoLocaleDefaut* const s_pInstance = new CInfoLocaleDefaut;
  return *s_pInstance;
}

void CInfoLocaleDefaut::vSetCurrentLocale(int, unsigned int) {}
int CInfoLocaleDefaut::vnGetVersionInfoLocale() { return 1; }
int CInfoLocaleDefaut::vnGetCurrentCharset() { return 0; }
int CInfoLocaleDefaut::vnGetCurrentCodePage() { return 1252; }
unsigned int CInfoLocaleDefaut::vnGetCurrentLCID() { return 1024; }
unsigned int CInfoLocaleDefaut::vnGetSafeCurrentLCID() { return vnGetCurrentLCID(); }

int CInfoLocaleDefaut::vnCompareString(unsigned int, unsigned int nFlags, const char* p1, long n1, const char* p2,
                                       long n2) {
  return nCompare(nFlags, p1, n1, p2, n2);
}

int CInfoLocaleDefaut::vnCompareString(unsigned int, unsigned int nFlags, const wchar_t* p1, long n1,
                                       const wchar_t* p2, long n2) {
  return nCompare(nFlags, p1, n1, p2, n2);
}

int CInfoLocaleDefaut::vnCompareString(unsigned int nFlags, const char* p1, long n1, const char* p2, long n2) {
  return vnCompareString(vnGetCurrentLCID(), nFlags, p1, n1, p2, n2);
}

int CInfoLocaleDefaut::vnCompareString(unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2,
                                       long n2) {
  return vnCompareString(vnGetCurrentLCID(), nFlags, p1, n1, p2, n2);
}

int CInfoLocaleDefaut::s_nCompareParNiveaux(unsigned int nFlags, const char* p1, long n1, const char* p2, long n2) {
  if ((nFlags & kLexical) == 0) return nCompareNiveau<char, 0>(p1, n1, p2, n2, nFlags);
  return nCompareParNiveaux(nFlags, p1, n1, p2, n2);
}

int CInfoLocaleDefaut::s_nCompareParNiveaux(unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2,
                                            long n2) {
  if ((nFlags & kLexical) == 0) return nCompareNiveau<wchar_t, 0>(p1, n1, p2, n2, nFlags);
  return nCompareParNiveaux(nFlags, p1, n1, p2, n2);
}

void CInfoLocaleDefaut::vCalcSortKey(unsigned int nLCID, char* pDest, unsigned long nSize, const char* pSrc,
                                     long nSrc) {
  if (pDest == nullptr) return;
  // The weights of the LCID's character table, as the machine's locale
  // information gives them: a key stored in a file is made of them, whether
  // or not the machine runs in the process.
  const stCHARTAB* pst = pstGetCharTabForLCID(nLCID);
  const stCHARTAB& st = pst != nullptr ? *pst : gstCharTabLatin1;
  unsigned long i = 0;
  if (pSrc != nullptr) {
    for (; i < nSize && (nSrc < 0 || static_cast<long>(i) < nSrc) && pSrc[i] != 0; ++i) {
      pDest[i] = static_cast<char>(st.tabTri[static_cast<unsigned char>(pSrc[i])].byPoids);
    }
  }
  for (; i < nSize; ++i) pDest[i] = 0;
}

void CInfoLocaleDefaut::vCalcSortKey(char* pDest, unsigned long nSize, const char* pSrc, long nSrc) {
  vCalcSortKey(vnGetCurrentLCID(), pDest, nSize, pSrc, nSrc);
}

int CInfoLocaleDefaut::vnMapString(unsigned int, unsigned int nFlags, char* pDest, unsigned long nSize,
                                   const char* pSrc, long nSrc) {
  return nMap(nFlags, pDest, nSize, pSrc, nSrc);
}

int CInfoLocaleDefaut::vnMapString(unsigned int, unsigned int nFlags, wchar_t* pDest, unsigned long nSize,
                                   const wchar_t* pSrc, long nSrc) {
  return nMap(nFlags, pDest, nSize, pSrc, nSrc);
}

int CInfoLocaleDefaut::vnMapString(unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc,
                                   long nSrc) {
  return vnMapString(vnGetCurrentLCID(), nFlags, pDest, nSize, pSrc, nSrc);
}

int CInfoLocaleDefaut::vnMapString(unsigned int nFlags, wchar_t* pDest, unsigned long nSize, const wchar_t* pSrc,
                                   long nSrc) {
  return vnMapString(vnGetCurrentLCID(), nFlags, pDest, nSize, pSrc, nSrc);
}

IInfoLocale::eResultatISO CInfoLocaleDefaut::veGetLangueFromISO(const wchar_t*, eLANGUE (&)[16], int& nCount) {
  nCount = 0;
  return ISO_INCONNU;
}

const wchar_t* CInfoLocaleDefaut::vpszGetLocaleSysteme(eLANGUE) { return L""; }

unsigned char CInfoLocaleDefaut::s_byMajuscule(unsigned char b) { return gstTablesLatin1.byMaj[b]; }
unsigned char CInfoLocaleDefaut::s_byMinuscule(unsigned char b) { return gstTablesLatin1.byMin[b]; }
unsigned char CInfoLocaleDefaut::s_bySansAccent(unsigned char b) { return gstTablesLatin1.bySansAccent[b]; }
bool CInfoLocaleDefaut::s_bAlphaNumerique(unsigned char b) { return gstTablesLatin1.bAlnum[b]; }
unsigned char CInfoLocaleDefaut::s_byPoids(unsigned char b) { return gstPoids.byPoids[b]; }

}  // namespace vj
