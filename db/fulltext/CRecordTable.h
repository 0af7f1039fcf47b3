// CRecordTable: record numbers with a weight each, a number held once, in
// one flat block: the pairs side by side in the order they came (a record
// erased lets the last ones close up), and beside them an open-addressing
// index of their places (linear probing, at most half full, a power of two
// slots, 0 for an empty slot, else the place + 1).
//
// A search builds a few of these per word and throws them away: a node per
// record, as a chained hash map gives, cost as much as the search itself.
// Here a list is two blocks, sized once from the count a caller reserves and
// kept by Clear, so that a list reused from search to search allocates
// nothing.
//
// The pairs read as std::pair<i64, double> (first the record, second its
// weight), in no order a caller may count on. A pointer or iterator into the
// table holds until the next insertion or erasure. Not shared between
// threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CRecordTable {
 public:
  using value_type = std::pair<i64, double>;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  CRecordTable() = default;

  iterator begin() { return m_tabPaires.data(); }
  iterator end() { return m_tabPaires.data() + m_tabPaires.size(); }
  const_iterator begin() const { return m_tabPaires.data(); }
  const_iterator end() const { return m_tabPaires.data() + m_tabPaires.size(); }
  std::size_t size() const { return m_tabPaires.size(); }
  bool empty() const { return m_tabPaires.empty(); }

  // Room for n records without growing (the blocks never shrink here). A
  // block that must grow at least doubles, so that reserving a little more
  // each time stays linear.
  void reserve(std::size_t n) {
    if (n > m_tabPaires.capacity()) m_tabPaires.reserve(std::max(n, 2 * m_tabPaires.capacity()));
    if (__nCasesPour(n) > m_tabCases.size()) __Reindexe(__nCasesPour(n));
  }

  // Forgets the records, keeps the room.
  // A few records in a large index have their own slots emptied one by one
  // (a walk from the record's hash to its place, over slots emptied
  // before), so that a list once long costs little to reuse.
  void clear() {
    if (m_tabPaires.empty()) return;
    if (m_tabPaires.size() * 8 < m_tabCases.size()) {
      const std::size_t nMasque = m_tabCases.size() - 1;
      for (std::size_t p = 0; p < m_tabPaires.size(); ++p) {
        std::size_t i = __nHache(m_tabPaires[p].first) & nMasque;
        while (m_tabCases[i] != p + 1) i = (i + 1) & nMasque;
        m_tabCases[i] = 0;
      }
    } else {
      std::fill(m_tabCases.begin(), m_tabCases.end(), 0u);
    }
    m_tabPaires.clear();
  }

  // The record's pair, end() when it is not held.
  iterator find(i64 n) {
    const u32 nPlace = __nTrouve(n);
    return nPlace != 0 ? m_tabPaires.data() + (nPlace - 1) : end();
  }
  const_iterator find(i64 n) const {
    const u32 nPlace = __nTrouve(n);
    return nPlace != 0 ? m_tabPaires.data() + (nPlace - 1) : end();
  }
  std::size_t count(i64 n) const { return __nTrouve(n) != 0 ? 1 : 0; }

  // The record's pair and true when it came in with weight d; the pair held
  // already (weight unchanged) and false otherwise.
  std::pair<iterator, bool> emplace(i64 n, double d) {
    if (2 * (m_tabPaires.size() + 1) > m_tabCases.size()) __Reindexe(__nCasesPour(m_tabPaires.size() + 1));
    const std::size_t nMasque = m_tabCases.size() - 1;
    for (std::size_t i = __nHache(n) & nMasque;; i = (i + 1) & nMasque) {
      const u32 nPlace = m_tabCases[i];
      if (nPlace == 0) {
        m_tabPaires.emplace_back(n, d);
        m_tabCases[i] = static_cast<u32>(m_tabPaires.size());
        return {m_tabPaires.data() + (m_tabPaires.size() - 1), true};
      }
      if (m_tabPaires[nPlace - 1].first == n) return {m_tabPaires.data() + (nPlace - 1), false};
    }
  }

  // Erases every pair for which bOte(pair) is true (the others may be
  // changed by it); one pass, then the index is built again.
  template <class F>
  void EraseIf(F bOte) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < m_tabPaires.size(); ++i) {
      if (bOte(m_tabPaires[i])) continue;
      if (j != i) m_tabPaires[j] = m_tabPaires[i];
      ++j;
    }
    if (j == m_tabPaires.size()) return;
    m_tabPaires.resize(j);
    __Reindexe(m_tabCases.size());
  }

 private:
  // Slots for n records: a power of two, at least 2n and 16.
  static std::size_t __nCasesPour(std::size_t n) {
    std::size_t nCases = 16;
    while (nCases < 2 * n) nCases *= 2;
    return nCases;
  }
  // Record numbers often follow each other: a multiplication by an odd
  // constant, its high bits brought down, spreads them over the slots.
  static std::size_t __nHache(i64 n) {
    u64 h = static_cast<u64>(n) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
  // The record's place + 1, 0 when it is not held.
  u32 __nTrouve(i64 n) const {
    if (m_tabCases.empty()) return 0;
    const std::size_t nMasque = m_tabCases.size() - 1;
    for (std::size_t i = __nHache(n) & nMasque;; i = (i + 1) & nMasque) {
      const u32 nPlace = m_tabCases[i];
      if (nPlace == 0 || m_tabPaires[nPlace - 1].first == n) return nPlace;
    }
  }
  // The index built again over nCases slots from the pairs.
  void __Reindexe(std::size_t nCases) {
    m_tabCases.assign(nCases, 0u);
    const std::size_t nMasque = nCases - 1;
    for (std::size_t p = 0; p < m_tabPaires.size(); ++p) {
      std::size_t i = __nHache(m_tabPaires[p].first) & nMasque;
      while (m_tabCases[i] != 0) i = (i + 1) & nMasque;
      m_tabCases[i] = static_cast<u32>(p + 1);
    }
  }

  std::vector<value_type> m_tabPaires;
  std::vector<u32> m_tabCases;
};

}  // namespace vj
