// CNomCourt: a name, terminated, held in the object itself up to kEN_PLACE
// characters, else in a block of its own. For the names an engine object
// keeps and gives back whole (an item value's name, its key in its access's
// table of names, its alias): every opening of an access makes them and
// every close frees them, and a wide string takes a block past three
// characters ("ville", "solde"), where this one takes none below sixteen.
//
// A null text is the empty name. The making of a long name and a copy of
// one throw when the block is refused (the object as it was); moves never
// throw and leave the source empty.
#pragma once

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace vj {

class CNomCourt {
 public:
  static constexpr std::size_t kEN_PLACE = 15;

  CNomCourt() noexcept { m_sz[0] = L'\0'; }
  CNomCourt(std::wstring_view s) { __Prend(s); }  // NOLINT: a name of that text
  CNomCourt(const std::wstring& s) : CNomCourt(std::wstring_view(s)) {}  // NOLINT
  CNomCourt(const wchar_t* psz) : CNomCourt(psz != nullptr ? std::wstring_view(psz) : std::wstring_view()) {}  // NOLINT
  CNomCourt(const CNomCourt& cl) {
    if (cl.m_pLong == nullptr) {
      __PrendEnPlace(cl);
    } else {
      __Prend(cl.sv());
    }
  }
  CNomCourt(CNomCourt&& cl) noexcept { __Prend(std::move(cl)); }
  CNomCourt& operator=(const CNomCourt& cl) {
    if (this != &cl) {
      CNomCourt clCopie(cl);
      *this = std::move(clCopie);
    }
    return *this;
  }
  CNomCourt& operator=(CNomCourt&& cl) noexcept {
    if (this != &cl) {
      m_pLong.reset();
      __Prend(std::move(cl));
    }
    return *this;
  }
  // The text may be this name's own. A short text over a name held in
  // place is written there at once (the general road copies it twice,
  // into a new name and then from it).
  CNomCourt& operator=(const wchar_t* psz) {
    const std::wstring_view s = psz != nullptr ? std::wstring_view(psz) : std::wstring_view();
    if (m_pLong == nullptr && s.size() <= kEN_PLACE) {
      // A text of this very name is moved within its room.
      if (!s.empty()) std::wmemmove(m_sz, s.data(), s.size());
      m_sz[s.size()] = L'\0';
      m_n = s.size();
      return *this;
    }
    CNomCourt cl(s);
    return *this = std::move(cl);
  }
  void clear() noexcept {
    m_pLong.reset();
    m_sz[0] = L'\0';
    m_n = 0;
  }
  void swap(CNomCourt& cl) noexcept {
    CNomCourt clAutre(std::move(cl));
    cl = std::move(*this);
    *this = std::move(clAutre);
  }

  const wchar_t* c_str() const noexcept { return m_pLong ? m_pLong.get() : m_sz; }
  std::wstring_view sv() const noexcept { return std::wstring_view(c_str(), m_n); }
  std::size_t size() const noexcept { return m_n; }
  bool empty() const noexcept { return m_n == 0; }
  bool bLong() const noexcept { return m_pLong != nullptr; }
  friend bool operator==(const CNomCourt& cl, std::wstring_view s) noexcept { return cl.sv() == s; }

 private:
  // REQUIRES: no block held.
  void __Prend(std::wstring_view s) {
    wchar_t* p = m_sz;
    if (s.size() > kEN_PLACE) {
      m_pLong = std::make_unique_for_overwrite<wchar_t[]>(s.size() + 1);
      p = m_pLong.get();
    }
    if (!s.empty()) std::wmemcpy(p, s.data(), s.size());
    p[s.size()] = L'\0';
    m_n = s.size();
  }
  // REQUIRES: no block held.
  void __Prend(CNomCourt&& cl) noexcept {
    m_pLong = std::move(cl.m_pLong);
    if (m_pLong == nullptr) __PrendEnPlace(cl);
    m_n = cl.m_n;
    cl.m_n = 0;
    cl.m_sz[0] = L'\0';
  }
  // The room of a name held in place copied whole: a copy of fixed size,
  // made inline, where the text's own length made a call of the library
  // for each name (an item's copy copies four). What lies past the
  // terminator is never read.
  // REQUIRES: no block held; cl holds its text in place.
  void __PrendEnPlace(const CNomCourt& cl) noexcept {
    std::memcpy(m_sz, cl.m_sz, sizeof m_sz);
    m_n = cl.m_n;
  }

  wchar_t m_sz[kEN_PLACE + 1];
  std::size_t m_n = 0;
  std::unique_ptr<wchar_t[]> m_pLong;
};

}  // namespace vj
