// The conversions of the Unicode library between the wide texts of the
// other libraries (UTF-32, one wchar_t a character) and ICU's UTF-16, with
// their scratch buffers: up to 1,024 bytes on the stack, the heap beyond.
//
// Every conversion is safe on bad input: a null text is empty; a wide value
// that is a surrogate, negative or beyond U+10FFFF, and an unpaired
// surrogate in UTF-16, become U+FFFD. An output never exceeds its capacity
// and always ends with its terminating 0.
#pragma once

#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <cstddef>
#include <memory>
#include <new>

namespace vj {

template <typename T>
class CXYString;

// The longest text the library converts, in units: ICU counts in 32-bit
// integers, and a conversion may double a text's length.
inline constexpr long kUNI_LONGUEUR_MAX = 0x3FFFFFFF;

// A buffer of n elements: in the object up to N, on the heap beyond.
template <typename T, std::size_t N>
class CTamponPile {
 public:
  CTamponPile() = default;
  CTamponPile(const CTamponPile&) = delete;
  CTamponPile& operator=(const CTamponPile&) = delete;

  // Room for n elements; false when memory runs out (the buffer keeps its
  // stack room then). The contents are not kept.
  bool bReserve(std::size_t n) {
    if (n <= N) {
      m_p = m_tab;
      return true;
    }
    m_pTas.reset(new (std::nothrow) T[n]);
    m_p = m_pTas != nullptr ? m_pTas.get() : m_tab;
    return m_pTas != nullptr;
  }
  T* p() { return m_p; }
  const T* p() const { return m_p; }
  bool bSurLeTas() const { return m_p != m_tab; }

 private:
  T m_tab[N];
  std::unique_ptr<T[]> m_pTas;
  T* m_p = m_tab;
};

// A text in UTF-16, terminated by 0.
class CTexteUTF16 {
 public:
  static constexpr std::size_t kUNITES_PILE = 512;  // 1,024 bytes

  CTexteUTF16() { m_clTampon.p()[0] = 0; }
  // The wide text up to its first 0 and at most n characters (n < 0: no
  // limit). False (empty) when memory runs out or the text is too long.
  bool bDepuisWide(const wchar_t* psz, long n);
  // n units of a UTF-16 text (n < 0: up to its first 0), as they are.
  bool bDepuisUTF16(const UChar* psz, long n);
  bool bDepuis(const icu::UnicodeString& cl);
  // Room for n units and the terminator; the length becomes 0.
  bool bReserve(long n);

  UChar* p() { return m_clTampon.p(); }
  const UChar* p() const { return m_clTampon.p(); }
  int nLongueur() const { return m_nLongueur; }
  // REQUIRES: n within the room reserved; writes the terminator.
  void SetLongueur(int n) {
    m_nLongueur = n;
    m_clTampon.p()[n] = 0;
  }
  bool bSurLeTas() const { return m_clTampon.bSurLeTas(); }

 private:
  CTamponPile<UChar, kUNITES_PILE> m_clTampon;
  int m_nLongueur = 0;
};

// A wide value as a code point: U+FFFD for what is not a scalar value.
inline UChar32 nPointCode(wchar_t c) {
  const long n = static_cast<long>(c);
  if (n < 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return 0xFFFD;
  return static_cast<UChar32>(n);
}

// The characters of a wide text before its first 0, at most n (n < 0: no
// limit); 0 for null.
long nLongueurWide(const wchar_t* psz, long n);
// The units of a UTF-16 text before its first 0, at most n (n < 0: no
// limit); 0 for null.
long nLongueurUTF16(const UChar* psz, long n);

// The n units of p as wide characters into pszSortie, at most nCapacite - 1
// and a terminator (nothing for a capacity of 0); the characters written.
long nVersWide(const UChar* p, int n, wchar_t* pszSortie, unsigned long nCapacite);
// The same as a new text of the C allocator (null when memory runs out).
wchar_t* pszVersWideMalloc(const UChar* p, int n);
// The same into a string; false (string unchanged) when it cannot be made.
bool bVersWide(const UChar* p, int n, CXYString<wchar_t>& cl);
bool bVersWide(const icu::UnicodeString& cl, CXYString<wchar_t>& clSortie);

// A wide text, cut like nLongueurWide, as an ICU string.
icu::UnicodeString clDepuisWide(const wchar_t* psz, long n);

}  // namespace vj
