// CRecordTable: record numbers with a weight each, a number held once, in
// one flat block: the pairs side by side in the order they came (a record
// erased lets the last ones close up), and, when needed, beside them an
// open-addressing index of their places (linear probing, at most half full,
// a power of two slots, 0 for an empty slot, else the place + 1).
//
// A search builds a few of these per word and throws them away: a node per
// record, as a chained hash map gives, cost as much as the search itself.
// Here a list is two blocks, sized once from the count a caller reserves and
// kept by Clear, so that a list reused from search to search allocates
// nothing.
//
// Pairs that come in the index file's order of record numbers (their
// little-endian bytes compared one by one, nOrdre), as a word's entries
// come from the tree, need no index: the table stays ordered (bOrdered),
// a lookup bisects the pairs, and two ordered tables are joined by walking
// both (CRecordList). The index is built at the first pair that comes out
// of that order, or by Index; from then on it is kept. An erasure keeps
// the order.
//
// The pairs read as std::pair<i64, double> (first the record, second its
// weight), in no order a caller may count on but that of bOrdered. A
// pointer or iterator into the table holds until the next insertion or
// erasure. Not shared between threads but for its const operations, which
// write nothing.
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

  // The index file's order of record numbers: their eight little-endian
  // bytes compared one by one (a four-byte number's order is the same).
  static u64 nOrdre(i64 n) { return __builtin_bswap64(static_cast<u64>(n)); }
  // The pairs ascend in that order (each record above the one before).
  bool bOrdered() const { return m_bOrdonne; }
  // The first pair of [p, pFin), pairs that ascend in that order, not
  // below k in it: a gallop from p, then a bisection, so that a short list
  // walked through a long one costs its own length times the logarithm of
  // the gaps, and two lists alike the sum of their lengths.
  template <class P>
  static P pFirstNotBelow(P p, P pFin, u64 k) {
    if (p == pFin || nOrdre(p->first) >= k) return p;
    std::size_t nPas = 1;
    P pBas = p;
    while (static_cast<std::size_t>(pFin - pBas) > nPas && nOrdre(pBas[nPas].first) < k) {
      pBas += nPas;
      nPas *= 2;
    }
    const P pHaut = static_cast<std::size_t>(pFin - pBas) > nPas ? pBas + nPas : pFin;
    return std::lower_bound(pBas + 1, pHaut, k, [](const value_type& st, u64 nCle) { return nOrdre(st.first) < nCle; });
  }

  // Room for n records without growing (the blocks never shrink here). A
  // block that must grow at least doubles, so that reserving a little more
  // each time stays linear.
  void reserve(std::size_t n) {
    if (n > m_tabPaires.capacity()) m_tabPaires.reserve(std::max(n, 2 * m_tabPaires.capacity()));
    m_nReserve = std::max(m_nReserve, n);
    if (m_bIndexe && __nCasesPour(n) > m_tabCases.size()) __Reindexe(__nCasesPour(n));
  }

  // Forgets the records, keeps the room; the table is ordered again, its
  // index to be built when needed.
  void clear() {
    m_tabPaires.clear();
    m_bIndexe = false;
    m_bOrdonne = true;
    m_nReserve = 0;
  }

  // The index built now (lookups then take one probe, not a bisection).
  void Index() {
    if (!m_bIndexe) __Reindexe(__nCasesPour(std::max(m_tabPaires.size(), m_nReserve)));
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
    const bool bApres = m_tabPaires.empty() || nOrdre(n) > nOrdre(m_tabPaires.back().first);
    if (!m_bIndexe) {
      if (bApres) {
        m_tabPaires.emplace_back(n, d);
        return {m_tabPaires.data() + (m_tabPaires.size() - 1), true};
      }
      const u32 nPlace = __nBissecte(n);
      if (nPlace != 0) return {m_tabPaires.data() + (nPlace - 1), false};
      __Reindexe(__nCasesPour(std::max(m_tabPaires.size() + 1, m_nReserve)));
    }
    if (2 * (m_tabPaires.size() + 1) > m_tabCases.size()) __Reindexe(__nCasesPour(m_tabPaires.size() + 1));
    const std::size_t nMasque = m_tabCases.size() - 1;
    for (std::size_t i = __nHache(n) & nMasque;; i = (i + 1) & nMasque) {
      const u32 nPlace = m_tabCases[i];
      if (nPlace == 0) {
        m_bOrdonne = m_bOrdonne && bApres;
        m_tabPaires.emplace_back(n, d);
        m_tabCases[i] = static_cast<u32>(m_tabPaires.size());
        return {m_tabPaires.data() + (m_tabPaires.size() - 1), true};
      }
      if (m_tabPaires[nPlace - 1].first == n) return {m_tabPaires.data() + (nPlace - 1), false};
    }
  }

  // Erases every pair for which bOte(pair) is true (the others may be
  // changed by it); one pass, then the index, if any, is built again.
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
    if (m_bIndexe) __Reindexe(m_tabCases.size());
  }

  // The pairs replaced by those given, which ascend in the order (their
  // index to be built when needed).
  void AssignOrdered(std::vector<value_type>&& tab) {
    m_tabPaires = std::move(tab);
    m_bIndexe = false;
    m_bOrdonne = true;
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
  // The record's place + 1 in ordered pairs, 0 when it is not held.
  u32 __nBissecte(i64 n) const {
    const u64 k = nOrdre(n);
    const auto it = std::lower_bound(m_tabPaires.begin(), m_tabPaires.end(), k,
                                     [](const value_type& st, u64 nCle) { return nOrdre(st.first) < nCle; });
    return it != m_tabPaires.end() && it->first == n ? static_cast<u32>(it - m_tabPaires.begin() + 1) : 0;
  }
  // The record's place + 1, 0 when it is not held.
  u32 __nTrouve(i64 n) const {
    if (!m_bIndexe) return __nBissecte(n);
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
    m_bIndexe = true;
  }

  std::vector<value_type> m_tabPaires;
  // Valid only with m_bIndexe; its room kept by clear.
  std::vector<u32> m_tabCases;
  // At least one of the two: the index is built, or the pairs ascend.
  bool m_bIndexe = false;
  bool m_bOrdonne = true;
  // The most records reserved since the last clear (the index's first size).
  std::size_t m_nReserve = 0;
};

}  // namespace vj
