// CTableMotsOctets: words by their bytes, each with a value, in one flat
// block: the words' bytes one after the other, their entries side by side,
// and an open-addressing index of the entries' places (linear probing,
// power-of-two slots, at most half full). For a table of a few thousand
// short words looked up far more often than added (a phrase check's words
// outside ASCII, at every record): a lookup is a hash of the bytes, one or
// two probes and a comparison, without the nodes and the division of a
// standard hash map.
//
// Add takes a word that is not there (a caller adds after a failed
// lookup); Clear forgets every word and keeps the blocks. Not thread-safe:
// one owner.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

template <class TValeur>
class CTableMotsOctets {
 public:
  // The word's value, null when it is not there.
  const TValeur* pFind(const u8* p, u32 n) const {
    if (m_tabCases.empty()) return nullptr;
    const u64 h = s_nHache(p, n);
    const std::size_t nMasque = m_tabCases.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(h) & nMasque;; i = (i + 1) & nMasque) {
      const u32 nPlace = m_tabCases[i];
      if (nPlace == 0) return nullptr;
      const STEntree& st = m_tabEntrees[nPlace - 1];
      if (st.nHache == h && st.n == n &&
          s_bEgaux(reinterpret_cast<const u8*>(m_sOctets.data()) + st.nDebut, p, n))
        return &st.v;
    }
  }
  // A word not there, with its value.
  void Add(const u8* p, u32 n, const TValeur& v) {
    if (2 * (m_tabEntrees.size() + 1) > m_tabCases.size()) __Agrandit();
    const u64 h = s_nHache(p, n);
    m_tabEntrees.push_back({h, static_cast<u32>(m_sOctets.size()), n, v});
    m_sOctets.append(reinterpret_cast<const char*>(p), n);
    __Place(h, static_cast<u32>(m_tabEntrees.size()));
  }
  void Clear() {
    m_tabEntrees.clear();
    m_sOctets.clear();
    std::fill(m_tabCases.begin(), m_tabCases.end(), 0u);
  }
  std::size_t size() const { return m_tabEntrees.size(); }

  // The bytes mixed eight at a time (a multiplication and a rotation
  // each), the last one to seven read as two overlapping words of four,
  // or as their first, middle and last bytes, their count last. Only the n
  // bytes are read.
  static u64 s_nHache(const u8* p, u32 n) {
    constexpr u64 kMul = 0x9E3779B97F4A7C15ull;
    u64 h = 0x243F6A8885A308D3ull;
    u32 i = 0;
    for (; i + 8 <= n; i += 8) {
      h = ((h ^ s_nCharge8(p + i)) * kMul);
      h ^= h >> 29;
    }
    const u32 nReste = n - i;
    u64 x = 0;
    if (nReste >= 4) {
      x = s_nCharge4(p + i) | (static_cast<u64>(s_nCharge4(p + n - 4)) << 32);
    } else if (nReste != 0) {
      x = p[i] | (static_cast<u64>(p[i + nReste / 2]) << 8) | (static_cast<u64>(p[n - 1]) << 16);
    }
    h = (h ^ x ^ (static_cast<u64>(n) << 56)) * kMul;
    return h ^ (h >> 32);
  }
  // The n bytes at a and b alike, read a word at a time (the last word
  // overlapping the one before), only those n bytes.
  static bool s_bEgaux(const u8* a, const u8* b, u32 n) {
    if (n >= 8) {
      for (u32 i = 0; i + 8 < n; i += 8)
        if (s_nCharge8(a + i) != s_nCharge8(b + i)) return false;
      return s_nCharge8(a + n - 8) == s_nCharge8(b + n - 8);
    }
    if (n >= 4) return s_nCharge4(a) == s_nCharge4(b) && s_nCharge4(a + n - 4) == s_nCharge4(b + n - 4);
    for (u32 i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

 private:
  static u64 s_nCharge8(const u8* p) {
    u64 x;
    std::memcpy(&x, p, sizeof x);
    return x;
  }
  static u32 s_nCharge4(const u8* p) {
    u32 x;
    std::memcpy(&x, p, sizeof x);
    return x;
  }
  struct STEntree {
    u64 nHache;
    u32 nDebut;  // in m_sOctets
    u32 n;
    TValeur v;
  };
  void __Place(u64 h, u32 nPlace) {
    const std::size_t nMasque = m_tabCases.size() - 1;
    std::size_t i = static_cast<std::size_t>(h) & nMasque;
    while (m_tabCases[i] != 0) i = (i + 1) & nMasque;
    m_tabCases[i] = nPlace;
  }
  void __Agrandit() {
    m_tabCases.assign(m_tabCases.empty() ? 64 : 2 * m_tabCases.size(), 0u);
    for (u32 k = 0; k < m_tabEntrees.size(); ++k) __Place(m_tabEntrees[k].nHache, k + 1);
  }

  std::vector<STEntree> m_tabEntrees;
  std::string m_sOctets;
  std::vector<u32> m_tabCases;  // an entry's place + 1, 0 empty
};

}  // namespace vj
