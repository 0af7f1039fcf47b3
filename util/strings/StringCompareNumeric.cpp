/*
 * Walks two texts in step, alternating between runs of digits and the text around them, until a
 * difference or an end decides. On each pass both public forms first try bEtapeCommune, which
 * settles an ended text or consumes a digit run on each side; when it returns false, both texts
 * are non-empty and at most one starts with a digit. The wide form then compares whole non-digit
 * runs, the 8-bit form one character. The tie left by leading zeros is carried from pass to pass
 * and used once both texts end together.
 */
#include "util/strings/StringCompareNumeric.h"

#include <cstring>
#include <cwchar>

#include "util/strings/StringLocale.h"

namespace vj {
namespace {

template <class T>
bool bChiffre(T c) {
  return c >= '0' && c <= '9';
}

template <class T>
unsigned long nRun(const T* p, unsigned long n, bool bChiffres) {
  // The count stays within n, so a text given by length needs no terminator.
  unsigned long i = 0;
  while (i < n && bChiffre(p[i]) == bChiffres) ++i;
  return i;
}

template <class T>
int nCompareChiffres(const T* pA, unsigned long nA, const T* pB, unsigned long nB, long* pnEgalite) {
  // At most one of the two loops runs, because the first ends with equal lengths. 007 against 7
  // drops two zeros and leaves the tie at -1; 0123 against 99 drops one zero, meets the 1 while
  // still longer and returns 1 without touching the tie.
  long nT = 0;
  for (; nA > nB; ++pA, --nA, nT = -1) {
    if (*pA != '0') return 1;
  }
  for (; nB > nA; ++pB, --nB, nT = 1) {
    if (*pB != '0') return -1;
  }
  // A tie already recorded is kept: a01b1 against a1b01 stores -1 at the first pair, so the
  // opposite tie of the second pair is ignored and the result is -1.
  if (pnEgalite != nullptr && *pnEgalite == 0) *pnEgalite = nT;
  // The zero-length test keeps memcmp away from pointers that may be absent.
  return nA == 0 ? 0 : std::memcmp(pA, pB, nA * sizeof(T));
}

// The lexical comparison of two wide texts under the flags' LCID rule.
int nCompareLexico(unsigned int nFlags, const wchar_t* pA, long nA, const wchar_t* pB, long nB) {
  if (nFlags & STRCMP_LCID_COURANT) {
    // The LCID flag only selects the locale, so it is masked out of what is passed on; the lexical
    // flag is forced on in this branch.
    return STR_InfoLocale().vnCompareString(STR_nGetCurrentLCID(), (nFlags & ~STRCMP_LCID_COURANT) | STRCMP_LEXICO,
                                            pA, nA, pB, nB);
  }
  return STR_InfoLocale().vnCompareString(LCID_UTILISATEUR_DEFAUT, nFlags, pA, nA, pB, nB);
}

// Steps shared by both forms: the end of a text, then two leading digit runs.
// Returns true with the result in nRes when the step decided or advanced.
template <class T>
bool bEtapeCommune(const T*& pA, unsigned long& nA, const T*& pB, unsigned long& nB, long& nEgalite, int& nRes,
                   bool& bFini) {
  if (nA == 0 || nB == 0) {
    // Text left on one side outweighs any tie, so the tie counts only when both lengths are 0.
    nRes = nA != 0 ? 1 : (nB != 0 ? -1 : static_cast<int>(nEgalite));
    bFini = true;
    return true;
  }
  const unsigned long dA = nRun(pA, nA, true);
  const unsigned long dB = nRun(pB, nB, true);
  if (dA == 0 || dB == 0) return false;
  const int n = nCompareChiffres(pA, dA, pB, dB, &nEgalite);
  if (n != 0) {
    nRes = n;
    bFini = true;
    return true;
  }
  // Each side advances by its own run length, since equal values can differ in length, as 007 and
  // 7 do.
  pA += dA;
  nA -= dA;
  pB += dB;
  nB -= dB;
  return true;
}

}  // namespace

int __nCompareNumeriqueChaineW(const wchar_t* pA, unsigned long nA, const wchar_t* pB, unsigned long nB,
                               long* pnEgalite) {
  return nCompareChiffres(pA, nA, pB, nB, pnEgalite);
}

int __nCompareNumeriqueChaineA(const char* pA, unsigned long nA, const char* pB, unsigned long nB,
                               long* pnEgalite) {
  return nCompareChiffres(pA, nA, pB, nB, pnEgalite);
}

int STR_nCompareRespecteNumeriqueW(const wchar_t* pA, unsigned long nA, const wchar_t* pB, unsigned long nB,
                                   unsigned int nFlags) {
  const bool bLexico = (nFlags & STRCMP_LEXICO) != 0;
  long nEgalite = 0;
  for (;;) {
    int nRes = 0;
    bool bFini = false;
    if (bEtapeCommune(pA, nA, pB, nB, nEgalite, nRes, bFini)) {
      if (bFini) return nRes;
      continue;
    }
    if (bChiffre(*pA) || bChiffre(*pB)) {
      // One text goes on with digits, the other not: the first characters decide.
      if (bLexico) return nCompareLexico(nFlags, pA, 1, pB, 1);
      return std::memcmp(pA, pB, sizeof(wchar_t));
    }
    // Neither text starts with a digit at this point, so both runs hold at least one character and
    // the loop is sure to advance.
    const unsigned long kA = nRun(pA, nA, false);
    const unsigned long kB = nRun(pB, nB, false);
    if (bLexico) {
      const int n = nCompareLexico(nFlags, pA, static_cast<long>(kA), pB, static_cast<long>(kB));
      if (n != 0) return n;
    } else {
      const int n = std::memcmp(pA, pB, (kA < kB ? kA : kB) * sizeof(wchar_t));
      if (n != 0) return n;
      if (kA != kB) return kA > kB ? 1 : -1;
    }
    // The locale may find runs of different lengths equal, hence the separate counts.
    pA += kA;
    nA -= kA;
    pB += kB;
    nB -= kB;
  }
}

int STR_nCompareRespecteNumeriqueA(const char* pA, unsigned long nA, const char* pB, unsigned long nB,
                                   unsigned int nFlags) {
  const bool bLexico = (nFlags & STRCMP_LEXICO) != 0;
  long nEgalite = 0;
  for (;;) {
    int nRes = 0;
    bool bFini = false;
    if (bEtapeCommune(pA, nA, pB, nB, nEgalite, nRes, bFini)) {
      if (bFini) return nRes;
      continue;
    }
    // The bytes are read as unsigned so that those above 127 sort after ASCII: 0xE9 against z
    // gives 233 - 122 = 111, where signed characters would give a negative result.
    const unsigned char a = static_cast<unsigned char>(*pA);
    const unsigned char b = static_cast<unsigned char>(*pB);
    int n;
    if (bLexico) {
      const wchar_t wa = static_cast<wchar_t>(a);
      const wchar_t wb = static_cast<wchar_t>(b);
      n = nCompareLexico(nFlags, &wa, 1, &wb, 1);
    } else {
      n = static_cast<int>(a) - static_cast<int>(b);
    }
    if (n != 0) return n;
    ++pA;
    --nA;
    ++pB;
    --nB;
  }
}

int nCompareVersionModule(const wchar_t* p1, const wchar_t* p2) {
  if (p1 == nullptr) p1 = L"";
  if (p2 == nullptr) p2 = L"";
  // For v2 against v10 the locale compares the two letters; if they are equal, the run 10 is
  // longer and starts with a non-zero digit, so the result is -1.
  return STR_nCompareRespecteNumeriqueW(p1, std::wcslen(p1), p2, std::wcslen(p2), STRCMP_LEXICO);
}

int nCompareVersionModuleA(const char* p1, const char* p2) {
  if (p1 == nullptr) p1 = "";
  if (p2 == nullptr) p2 = "";
  return STR_nCompareRespecteNumeriqueA(p1, std::strlen(p1), p2, std::strlen(p2), STRCMP_LEXICO);
}

}  // namespace vj
