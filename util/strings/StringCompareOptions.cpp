/*
 * Compares two texts in two stages: each is first copied into a work buffer in a normalised form,
 * then the buffers are compared by one of three orders. Lengths are resolved before anything else
 * because they size the buffers, and the later steps use the prepared lengths, which can be
 * shorter. The numeric order is tested first and takes the lexical choice along as a flag; without
 * it the order is lexical or by code. Both widths share the preparation and code-order templates
 * and differ mainly in how they compare lexically.
 */
#include "util/strings/StringCompareOptions.h"

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <limits>

#include "util/platform/XMalloc.h"
#include "util/strings/StringCompareNumeric.h"
#include "util/strings/StringLocale.h"

namespace vj {
namespace {

constexpr int OPT_TRIM = 0x001;
constexpr int OPT_SANS_PONCTUATION = 0x002;
constexpr int OPT_SANS_ACCENT = 0x004;
constexpr int OPT_LEXICO = 0x008;
// Either bit is enough, as the mask is tested for a non-zero result.
constexpr int OPT_SANS_CASSE = 0x010 | 0x020;
constexpr int OPT_MINUSCULE = 0x040;
constexpr int OPT_NUMERIQUE = 0x080;
constexpr int OPT_SANS_BLANC = 0x100;

// Characters of a work buffer kept on the stack; a comparison holds two.
constexpr std::size_t kTailleLocale = 256;

// Owns one work buffer for the span of a comparison. The limit counts the terminator: a text of
// 255 characters needs 256 and stays in m_tab, one of 256 characters goes to the heap. If
// allocating the second buffer of a comparison throws, the destructor of the first still releases
// it.
template <class T>
class CTamponTravail {
 public:
  explicit CTamponTravail(std::size_t n)
      : m_p(n <= kTailleLocale ? m_tab : static_cast<T*>(XXMALLOC_pNew_(n * sizeof(T)))) {}
  ~CTamponTravail() {
    if (m_p != m_tab) XMALLOC_Del_(m_p);
  }
  // A copy would hold a pointer into the other object's array, or release the same heap block
  // twice.
  CTamponTravail(const CTamponTravail&) = delete;
  CTamponTravail& operator=(const CTamponTravail&) = delete;
  T* p() { return m_p; }

 private:
  T m_tab[kTailleLocale];
  T* m_p;
};

std::size_t nLongueur(const char* p) { return std::strlen(p); }
std::size_t nLongueur(const wchar_t* p) { return std::wcslen(p); }

// The source's length; at most INT_MAX - 1, so that a work buffer of length
// + 1 characters still has an int size.
template <class T>
int nLongueurSource(const T* p, int n) {
  // An absent text has length 0 whatever n says, so a positive count cannot lead to a read through
  // it.
  if (p == nullptr) return 0;
  std::size_t nLong = n >= 0 ? static_cast<std::size_t>(n) : nLongueur(p);
  const std::size_t nMax = static_cast<std::size_t>(std::numeric_limits<int>::max()) - 1;
  if (nLong > nMax) nLong = nMax;
  return static_cast<int>(nLong);
}

template <class T>
bool bBlancBord(T c) {
  // Bytes above 127, negative where char is signed, fall outside both ranges, so a no-break space
  // (160) is not trimmed.
  return (c >= 9 && c <= 13) || c == 32;
}

template <class T>
int nPrepare(int nOptions, const T* pSrc, int nSrc, T* pDest, int nDest) {
  if (pDest == nullptr || nDest <= 0) return 0;
  nSrc = nLongueurSource(pSrc, nSrc);
  if (nSrc == 0) pSrc = nullptr;
  if ((nOptions & OPT_TRIM) && pSrc != nullptr) {
    while (nSrc > 0 && bBlancBord(pSrc[nSrc - 1])) --nSrc;
    // The end is trimmed first; a text made only of blanks reaches length 0 there and this loop
    // reads nothing.
    while (nSrc > 0 && bBlancBord(*pSrc)) {
      ++pSrc;
      --nSrc;
    }
  }
  const unsigned int nFlags = OptionKL2FlagSTR(nOptions);
  // An empty text skips the mapping and takes the plain copy below, which writes the terminator.
  if (nFlags != 0 && nSrc > 0) {
    const int n = STR_InfoLocale().vnMapString(nFlags, pDest, static_cast<unsigned long>(nDest), pSrc, nSrc);
    // The result is the length of what was written: never past the buffer.
    return n < 0 ? 0 : (n > nDest - 1 ? nDest - 1 : n);
  }
  // One place is reserved for the terminator: 10 characters into a buffer of 4 copy 3, put the
  // zero at index 3 and return 3.
  const int n = nSrc < nDest - 1 ? nSrc : nDest - 1;
  if (n > 0) std::memcpy(pDest, pSrc, static_cast<std::size_t>(n) * sizeof(T));
  pDest[n] = 0;
  return n;
}

template <class T>
int nCompareCode(const T* pA, int nA, const T* pB, int nB) {
  // The common part is compared first and length matters only when it is equal: ab against abc
  // gives -1, b against abc gives a positive result.
  const int nCommun = nA < nB ? nA : nB;
  const int n = nCommun > 0 ? std::memcmp(pA, pB, static_cast<std::size_t>(nCommun) * sizeof(T)) : 0;
  if (n != 0) return n;
  return nA == nB ? 0 : (nA > nB ? 1 : -1);
}

}  // namespace

unsigned int OptionKL2FlagSTR(int nOptions) {
  unsigned int nFlags = 0;
  if (nOptions & OPT_SANS_PONCTUATION) nFlags |= STRMAP_SANS_PONCTUATION;
  if (nOptions & OPT_SANS_ACCENT) nFlags |= STRMAP_SANS_ACCENT;
  if (nOptions & OPT_MINUSCULE) nFlags |= STRMAP_MINUSCULE;
  // Lower case wins over the case-ignoring bits, so 0x050 yields the lower-case flag alone and two
  // opposite case mappings are never requested together. Trim, lexical, numeric and sign bits add
  // no flag: 0x089 returns 0, and preparation is then a trimmed copy.
  if ((nOptions & OPT_SANS_CASSE) && !(nOptions & OPT_MINUSCULE)) nFlags |= STRMAP_MAJUSCULE;
  if ((nOptions & OPT_SANS_BLANC) && !(nOptions & OPT_SANS_PONCTUATION)) nFlags |= STRMAP_SANS_BLANC;
  return nFlags;
}

int STR_PrepareChaineW(int nOptions, const wchar_t* pSrc, int nSrc, wchar_t* pDest, int nDest) {
  return nPrepare(nOptions, pSrc, nSrc, pDest, nDest);
}

int STR_PrepareChaineA(int nOptions, const char* pSrc, int nSrc, char* pDest, int nDest) {
  return nPrepare(nOptions, pSrc, nSrc, pDest, nDest);
}

int STR_ChaineCompareW(const wchar_t* pA, int nA, const wchar_t* pB, int nB, int nOptions) {
  // With the lengths fixed and capped here, nA + 1 and nB + 1 cannot overflow an int, and the
  // preparation does not measure the texts again.
  nA = nLongueurSource(pA, nA);
  nB = nLongueurSource(pB, nB);
  CTamponTravail<wchar_t> tA(static_cast<std::size_t>(nA) + 1);
  CTamponTravail<wchar_t> tB(static_cast<std::size_t>(nB) + 1);
  const int nPA = STR_PrepareChaineW(nOptions, pA, nA, tA.p(), nA + 1);
  const int nPB = STR_PrepareChaineW(nOptions, pB, nB, tB.p(), nB + 1);
  const bool bLexico = (nOptions & OPT_LEXICO) != 0;
  const bool bNumerique = (nOptions & OPT_NUMERIQUE) != 0;
  // This branch returns before the sign bit is examined, so that bit has no effect on numeric
  // order.
  if (bNumerique) {
    return STR_nCompareRespecteNumeriqueW(tA.p(), static_cast<unsigned long>(nPA), tB.p(),
                                          static_cast<unsigned long>(nPB),
                                          bLexico ? STRCMP_LEXICO | STRCMP_LCID_COURANT : 0);
  }
  if (bLexico) {
    // The sign bit is the option 0x80000000, hence the test for a negative value.
    const unsigned int nFlags = nOptions < 0 ? STRCMP_LEXICO | STRCMP_LATIN1 : STRCMP_LEXICO;
    return STR_InfoLocale().vnCompareString(STR_nGetCurrentLCID(), nFlags, tA.p(), nPA, tB.p(), nPB);
  }
  return nCompareCode(tA.p(), nPA, tB.p(), nPB);
}

int STR_ChaineCompareA(const char* pA, int nA, const char* pB, int nB, int nOptions) {
  nA = nLongueurSource(pA, nA);
  nB = nLongueurSource(pB, nB);
  CTamponTravail<char> tA(static_cast<std::size_t>(nA) + 1);
  CTamponTravail<char> tB(static_cast<std::size_t>(nB) + 1);
  const int nPA = STR_PrepareChaineA(nOptions, pA, nA, tA.p(), nA + 1);
  const int nPB = STR_PrepareChaineA(nOptions, pB, nB, tB.p(), nB + 1);
  const bool bLexico = (nOptions & OPT_LEXICO) != 0;
  const bool bNumerique = (nOptions & OPT_NUMERIQUE) != 0;
  if (bNumerique) {
    return STR_nCompareRespecteNumeriqueA(tA.p(), static_cast<unsigned long>(nPA), tB.p(),
                                          static_cast<unsigned long>(nPB),
                                          bLexico ? STRCMP_LEXICO | STRCMP_LCID_COURANT : 0);
  }
  if (bLexico) {
    IInfoLocale& locale = STR_InfoLocale();
    const unsigned int nLcid = STR_nGetCurrentLCID();
    // Characters are paired by position, so the first pair with unequal weights decides, even if
    // later ones differ too. When the common part is equal, the shorter text sorts first.
    const int nCommun = nPA < nPB ? nPA : nPB;
    for (int i = 0; i < nCommun; ++i) {
      const int n = locale.vnCompareString(nLcid, STRCMP_LEXICO, tA.p() + i, 1, tB.p() + i, 1);
      if (n != 0) return n;
    }
    return nPA == nPB ? 0 : (nPA > nPB ? 1 : -1);
  }
  return nCompareCode(tA.p(), nPA, tB.p(), nPB);
}

}  // namespace vj
