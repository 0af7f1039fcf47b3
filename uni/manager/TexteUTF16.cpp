/*
 * Moves texts between wide characters and UTF-16. The bDepuis methods fill a CTexteUTF16 in a
 * fixed order: reserve, write the units, then SetLongueur, since reserving resets the length and
 * the contents. The way back goes through ParcourtUTF16 both to count and to write, so a buffer
 * sized by the count holds the whole text.
 */
#include "uni/manager/TexteUTF16.h"

#include <unicode/utf16.h>

#include <cstdlib>

#include "util/strings/CXYString.h"

namespace vj {

// The limit is tested before the character is read, so a text of n characters needs no terminator;
// with n < 0 it must have one.
long nLongueurWide(const wchar_t* psz, long n) {
  if (psz == nullptr) return 0;
  long i = 0;
  while ((n < 0 || i < n) && psz[i] != 0) ++i;
  return i;
}

long nLongueurUTF16(const UChar* psz, long n) {
  if (psz == nullptr) return 0;
  long i = 0;
  while ((n < 0 || i < n) && psz[i] != 0) ++i;
  return i;
}

// One unit more is taken for the terminator: 511 units still fit in the object, 512 go to the
// heap. After a failure the object is a valid empty text, because the buffer falls back on its
// stack room.
bool CTexteUTF16::bReserve(long n) {
  m_nLongueur = 0;
  if (n < 0 || n > kUNI_LONGUEUR_MAX || !m_clTampon.bReserve(static_cast<std::size_t>(n) + 1)) {
    m_clTampon.p()[0] = 0;
    return false;
  }
  m_clTampon.p()[0] = 0;
  return true;
}

bool CTexteUTF16::bDepuisWide(const wchar_t* psz, long n) {
  // One walk while the units fit the room on the stack (a name, nearly
  // every text compared): the same units the counted road writes, without
  // its two walks before the writing one.
  if (psz != nullptr && m_clTampon.bReserve(kUNITES_PILE)) {
    UChar* p = m_clTampon.p();
    int32_t k = 0;
    long i = 0;
    // The margin of 2 leaves room for a surrogate pair and the terminator: from k = 509 a pair
    // ends at 511, the last index.
    for (; (n < 0 || i < n) && psz[i] != 0 && k + 2 < static_cast<int32_t>(kUNITES_PILE); ++i) {
      U16_APPEND_UNSAFE(p, k, nPointCode(psz[i]));
    }
    // Tells the end of the text from a full buffer, testing n first so that psz[n] is not read.
    // When the room ran out, everything restarts from psz below.
    if ((n >= 0 && i >= n) || psz[i] == 0) {
      SetLongueur(k);
      return true;
    }
  }
  const long nCar = nLongueurWide(psz, n);
  long nUnites = 0;
  // Characters beyond U+FFFF take two units, so three characters with one of them need 4.
  for (long i = 0; i < nCar; ++i) nUnites += U16_LENGTH(nPointCode(psz[i]));
  if (!bReserve(nUnites)) return false;
  UChar* p = m_clTampon.p();
  int32_t k = 0;
  for (long i = 0; i < nCar; ++i) {
    U16_APPEND_UNSAFE(p, k, nPointCode(psz[i]));
  }
  SetLongueur(k);
  return true;
}

// With n given, a 0 inside the text is copied like any other unit. psz must not be this object's
// own buffer, whose first unit bReserve overwrites.
bool CTexteUTF16::bDepuisUTF16(const UChar* psz, long n) {
  const long nUnites = psz == nullptr ? 0 : n < 0 ? nLongueurUTF16(psz, -1) : n;
  if (!bReserve(nUnites)) return false;
  for (long i = 0; i < nUnites; ++i) m_clTampon.p()[i] = psz[i];
  SetLongueur(static_cast<int>(nUnites));
  return true;
}

bool CTexteUTF16::bDepuis(const icu::UnicodeString& cl) {
  // A bogus string is refused before the old text is touched; a failed reservation empties it.
  if (cl.isBogus() || !bReserve(cl.length())) return false;
  cl.extract(0, cl.length(), m_clTampon.p());
  SetLongueur(cl.length());
  return true;
}

namespace {

// Walks the code points of n UTF-16 units, unpaired surrogates as U+FFFD.
template <typename F>
void ParcourtUTF16(const UChar* p, int n, F f) {
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(p, i, n, c);
    if (U_IS_SURROGATE(c)) c = 0xFFFD;
    if (!f(c)) return;
  }
}

long nCaracteresUTF16(const UChar* p, int n) {
  long nCar = 0;
  if (p != nullptr) ParcourtUTF16(p, n, [&](UChar32) { return ++nCar, true; });
  return nCar;
}

}  // namespace

long nVersWide(const UChar* p, int n, wchar_t* pszSortie, unsigned long nCapacite) {
  if (pszSortie == nullptr || nCapacite == 0) return 0;
  unsigned long k = 0;
  if (p != nullptr && n > 0) {
    ParcourtUTF16(p, n, [&](UChar32 c) {
      // A capacity of 4 takes three characters, leaving the last place for the 0.
      if (k + 1 >= nCapacite) return false;
      pszSortie[k++] = static_cast<wchar_t>(c);
      return true;
    });
  }
  pszSortie[k] = 0;
  return static_cast<long>(k);
}

// The caller owns the result and releases it with free. An n of 0 or less gives an empty text, not
// null.
wchar_t* pszVersWideMalloc(const UChar* p, int n) {
  const long nCar = n > 0 ? nCaracteresUTF16(p, n) : 0;
  auto* psz = static_cast<wchar_t*>(std::malloc((static_cast<std::size_t>(nCar) + 1) * sizeof(wchar_t)));
  if (psz != nullptr) nVersWide(p, n, psz, static_cast<unsigned long>(nCar) + 1);
  return psz;
}

bool bVersWide(const UChar* p, int n, CXYString<wchar_t>& cl) {
  const long nCar = n > 0 ? nCaracteresUTF16(p, n) : 0;
  if (nCar == 0) {
    cl.Vide();
    return true;
  }
  CTamponPile<wchar_t, 256> clTampon;
  if (!clTampon.bReserve(static_cast<std::size_t>(nCar) + 1)) return false;
  nVersWide(p, n, clTampon.p(), static_cast<unsigned long>(nCar) + 1);
  CXYString<wchar_t> clNouveau;
  if (clNouveau.nAffecteConversion(clTampon.p(), static_cast<int>(nCar)) != 0) return false;
  cl = clNouveau;
  return true;
}

bool bVersWide(const icu::UnicodeString& cl, CXYString<wchar_t>& clSortie) {
  // Without this test a bogus string, whose length is 0, would pass for an empty text and succeed.
  if (cl.isBogus()) return false;
  return bVersWide(cl.getBuffer(), cl.length(), clSortie);
}

icu::UnicodeString clDepuisWide(const wchar_t* psz, long n) {
  const long nCar = nLongueurWide(psz, n);
  icu::UnicodeString cl;
  // A text over the limit gives an empty string, not a bogus one, so the caller cannot see the
  // difference.
  if (nCar > kUNI_LONGUEUR_MAX) return cl;
  for (long i = 0; i < nCar; ++i) cl.append(nPointCode(psz[i]));
  return cl;
}

}  // namespace vj
