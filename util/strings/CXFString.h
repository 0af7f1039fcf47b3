// CXFString<T, N>: a string that keeps up to N characters (and the
// terminator) in an inline buffer and spills into a shared string
// (CXYString<T>) beyond; the inline buffer is left empty then. Names of
// the machine's lookups fit inline almost always, so the common case
// allocates nothing.
//
//   CWFString s;                           // 40 wide characters inline
//   s.nAffecteStandard(L"Client", -1);     // "CLIENT"
//
// Results are those of the string layer: STRMEM_OK, STRMEM_ERR_MEMOIRE,
// STRMEM_ERR_TROP_LONG (108) for a length out of range.
#pragma once

#include <cstring>
#include <string>

#include "util/strings/CXYString.h"

namespace vj {

template <typename T, int N>
class CXFString {
 public:
  static_assert(N == 40 || N == 100, "inline capacities are 40 or 100 characters");
  static constexpr int kCAPACITE = N;

  CXFString() noexcept { m_sz[0] = 0; }
  CXFString(const CXFString& cl) : m_clLong(cl.m_clLong), m_bLong(cl.m_bLong) {
    std::memcpy(m_sz, cl.m_sz, sizeof m_sz);
  }
  CXFString& operator=(const CXFString& cl) {
    if (this != &cl) {
      std::memcpy(m_sz, cl.m_sz, sizeof m_sz);
      m_clLong = cl.m_clLong;
      m_bLong = cl.m_bLong;
    }
    return *this;
  }

  // The text (n characters, -1 up to the terminator) copied in.
  int nAffecteConversion(const T* psz, int n) {
    m_sz[0] = 0;
    m_clLong = CXYString<T>();
    m_bLong = false;
    if (psz == nullptr) return STRMEM_OK;
    const long long nLong = n < 0 ? static_cast<long long>(std::char_traits<T>::length(psz)) : n;
    if (nLong < 0 || nLong > STRMEM_LONGUEUR_MAX) return STRMEM_ERR_TROP_LONG;
    if (nLong <= N) {
      std::char_traits<T>::copy(m_sz, psz, static_cast<std::size_t>(nLong));
      m_sz[nLong] = 0;
      return STRMEM_OK;
    }
    const int r = m_clLong.nAffecteConversion(psz, static_cast<int>(nLong));
    m_bLong = r == STRMEM_OK;
    return r;
  }
  // The standard form of the text (upper case without accents).
  int nAffecteStandard(const T* psz, int n) requires std::is_same_v<T, wchar_t> {
    CXYString<T> cl;
    const int r = cl.nAffecteStandard(psz, n);
    if (r != STRMEM_OK) return r;
    return nAffecteConversion(cl.pszGet(), -1);
  }

  // The characters, never null.
  const T* pszGet() const noexcept {
    const T* psz = m_bLong ? m_clLong.pszGet() : nullptr;
    return psz != nullptr ? psz : m_sz;
  }
  bool bEnLigne() const noexcept { return !m_bLong; }

 private:
  T m_sz[N + 1];
  CXYString<T> m_clLong;  // the text when it is longer than N
  bool m_bLong = false;   // the text is in m_clLong
};

using CWFString = CXFString<wchar_t, 40>;

}  // namespace vj
