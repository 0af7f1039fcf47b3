// CNomCompare: a name's compared form, as QBMISC_sNomCompare gives it
// (upper case, without accents; the name as it is when it cannot be
// mapped; empty for null or empty), held in the object itself when it has
// fewer than kEN_PLACE characters. For a lookup by name that reads the
// form and lets it go: the usual names cost no block, where the string
// QBMISC_sNomCompare returns is one past three characters.
//
// The text is the object's own (a copy of the thread's kept form, which
// the next mapping may replace) and stays while the object lives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vj {

class CNomCompare {
 public:
  static constexpr std::size_t kEN_PLACE = 64;

  explicit CNomCompare(const wchar_t* psz);
  CNomCompare(const CNomCompare&) = delete;
  CNomCompare& operator=(const CNomCompare&) = delete;

  // Terminated.
  const wchar_t* psz() const { return m_bLong ? m_sLong.c_str() : m_sz; }
  std::wstring_view sv() const { return m_bLong ? std::wstring_view(m_sLong) : std::wstring_view(m_sz, m_n); }

 private:
  // The form given, copied in place when it fits.
  void __Prend(std::wstring_view s);
  void __Prend(std::wstring&& s);

  wchar_t m_sz[kEN_PLACE];
  std::size_t m_n = 0;
  bool m_bLong = false;
  std::wstring m_sLong;
};

}  // namespace vj
