// CTexteGUID: an item's identifier as text, held in the item itself.
//
// An identifier is 32 hexadecimal characters (or empty). A statement copies
// its items several times (the query's columns, its description, the view's
// description), and a 32-character std::string is past its short form:
// each copy allocated and each destruction freed one block for it. This
// text holds up to kCAPACITE characters in place and a longer one (a
// described or received text of any length) in a string of its own, so
// that any text is kept whole; it reads as the std::string it replaces for
// what the engine does with an identifier: compare, assign, read by
// character, convert.
//
// Threads: a value, as a std::string: one writer at a time.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace vj {

class CTexteGUID {
 public:
  static constexpr std::size_t kCAPACITE = 32;

  CTexteGUID() = default;
  // A text held in place is copied with its whole room, in line: every
  // item's copy makes one (its terminator and the bytes after it are the
  // source's, each of them written when the source was made).
  CTexteGUID(const CTexteGUID& cl) {
    if (cl.m_pLong == nullptr) {
      m_n = cl.m_n;
      std::memcpy(m_sz, cl.m_sz, sizeof(m_sz));
    } else {
      assign(cl.c_str(), cl.size());
    }
  }
  CTexteGUID(CTexteGUID&& cl) noexcept { *this = std::move(cl); }
  CTexteGUID& operator=(const CTexteGUID& cl) {
    if (this != &cl) assign(cl.c_str(), cl.size());
    return *this;
  }
  CTexteGUID& operator=(CTexteGUID&& cl) noexcept {
    if (this == &cl) return *this;
    m_pLong = std::move(cl.m_pLong);
    m_n = cl.m_n;
    std::memcpy(m_sz, cl.m_sz, sizeof(m_sz));
    cl.clear();
    return *this;
  }
  CTexteGUID& operator=(const char* psz) { return assign(psz != nullptr ? psz : "", psz != nullptr ? std::strlen(psz) : 0); }
  CTexteGUID& operator=(const std::string& s) { return assign(s.data(), s.size()); }

  // REQUIRES: p holds n characters (it may not end with a zero).
  CTexteGUID& assign(const char* p, std::size_t n) {
    if (n <= kCAPACITE) {
      // p may point into this text's own string: copied before it goes.
      std::memmove(m_sz, p, n);
      m_sz[n] = 0;
      m_pLong.reset();
    } else if (m_pLong != nullptr) {
      m_pLong->assign(p, n);
    } else {
      m_pLong = std::make_unique<std::string>(p, n);
    }
    m_n = n;
    return *this;
  }
  void clear() {
    m_pLong.reset();
    m_n = 0;
    m_sz[0] = 0;
  }

  bool empty() const { return m_n == 0; }
  std::size_t size() const { return m_n; }
  const char* c_str() const { return m_pLong != nullptr ? m_pLong->c_str() : m_sz; }
  const char* begin() const { return c_str(); }
  const char* end() const { return c_str() + m_n; }
  char operator[](std::size_t i) const { return c_str()[i]; }
  operator std::string() const { return std::string(c_str(), m_n); }

  friend bool operator==(const CTexteGUID& a, const CTexteGUID& b) {
    return a.m_n == b.m_n && std::memcmp(a.c_str(), b.c_str(), a.m_n) == 0;
  }
  friend bool operator!=(const CTexteGUID& a, const CTexteGUID& b) { return !(a == b); }
  friend bool operator==(const CTexteGUID& a, const char* psz) {
    const std::size_t n = psz != nullptr ? std::strlen(psz) : 0;
    return a.m_n == n && std::memcmp(a.c_str(), psz != nullptr ? psz : "", n) == 0;
  }
  friend bool operator!=(const CTexteGUID& a, const char* psz) { return !(a == psz); }
  friend bool operator==(const CTexteGUID& a, const std::string& s) {
    return a.m_n == s.size() && std::memcmp(a.c_str(), s.data(), s.size()) == 0;
  }
  friend bool operator!=(const CTexteGUID& a, const std::string& s) { return !(a == s); }

 private:
  std::unique_ptr<std::string> m_pLong;  // a text longer than kCAPACITE; null: m_sz holds it
  std::size_t m_n = 0;
  char m_sz[kCAPACITE + 1] = {};
};

}  // namespace vj
