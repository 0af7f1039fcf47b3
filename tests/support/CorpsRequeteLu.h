// The bytes of request and reply bodies as the scripted server sees them:
// CLecteurCorps reads the fields a client wrote for a server without
// Unicode texts (little-endian numbers, texts ending in a zero byte), and
// Ajoute32 / AjouteTexte write a scripted reply's fields in that form.
// Reading past the end of a body fails the test.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj::test {

class CLecteurCorps {
 public:
  explicit CLecteurCorps(const std::vector<u8>& tab) : m_tab(tab) {}
  // The next nOctets bytes as a little-endian number.
  u64 n(int nOctets) {
    if (!__bReste(static_cast<std::size_t>(nOctets))) return 0;
    u64 n = 0;
    for (int i = 0; i < nOctets; ++i) n |= static_cast<u64>(m_tab[m_i++]) << (8 * i);
    return n;
  }
  u32 n32() { return static_cast<u32>(n(4)); }
  u16 n16() { return static_cast<u16>(n(2)); }
  u8 n8() { return static_cast<u8>(n(1)); }
  // The text up to the next zero byte, which is passed over.
  std::string s() {
    std::string s;
    while (m_i < m_tab.size() && m_tab[m_i] != 0) s += static_cast<char>(m_tab[m_i++]);
    if (__bReste(1)) ++m_i;
    return s;
  }
  std::vector<u8> tab(std::size_t n) {
    if (!__bReste(n)) return {};
    std::vector<u8> t(m_tab.begin() + static_cast<long>(m_i), m_tab.begin() + static_cast<long>(m_i + n));
    m_i += n;
    return t;
  }
  std::size_t nReste() const { return m_tab.size() - m_i; }

 private:
  bool __bReste(std::size_t n) {
    if (n <= m_tab.size() - m_i) return true;
    ADD_FAILURE() << "the body ends at byte " << m_tab.size() << ", before the " << n << " bytes read at byte " << m_i;
    m_i = m_tab.size();
    return false;
  }

  const std::vector<u8>& m_tab;
  std::size_t m_i = 0;
};

inline void Ajoute32(std::vector<u8>* p, u32 n) {
  for (int i = 0; i < 4; ++i) p->push_back(static_cast<u8>(n >> (8 * i)));
}

// The text and its ending zero byte.
inline void AjouteTexte(std::vector<u8>* p, const char* psz) { p->insert(p->end(), psz, psz + std::strlen(psz) + 1); }

}  // namespace vj::test
