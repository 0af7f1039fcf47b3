// CHashRecNumPtr: the numbers of the records a query-mode operation's
// browse met, once each, in the order it met them (bParseKey walks them in
// that order, as the table of numbers it replaces did: its slots, never
// emptied of one entry, were filled in the order of the adds).
//
// An UPDATE or a DELETE by a unique key meets one record: the first eight
// numbers live in the object itself and a new one is compared with each,
// so that an operation of a few records makes and frees no table. Past
// eight, a hash table of the numbers made then answers whether a number is
// there already (no walk of the list at each add). The access takes the
// object at an operation's start and gives it back at its end: each
// thread keeps one given back, emptied, for its next operation, so that a
// statement after statement makes and frees none (s_xpclPrend, s_Rend).
// Not thread-safe: the access's section serialises it; the kept one is
// its thread's own.
#pragma once

#include <memory>

#include "util/containers/CTemplateHashTable.h"
#include "util/containers/CVecteurCourt.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CHashRecNumPtr {
 public:
  static constexpr std::size_t kEN_PLACE = 8;

  // Adds the number unless it is there already. Throws std::bad_alloc,
  // the list then as it was.
  void xAjoute(i64 n) {
    if (m_pclIndex == nullptr) {
      for (const i64 v : m_tabNumeros)
        if (v == n) return;
      if (m_tabNumeros.size() < kEN_PLACE) {
        m_tabNumeros.push_back(n);
        return;
      }
      __xIndexe();
    } else if (m_pclIndex->bGetElement(n, nullptr, nullptr)) {
      return;
    }
    m_tabNumeros.push_back(n);
    try {
      m_pclIndex->xAddElement(n, nullptr);
    } catch (...) {
      m_tabNumeros.pop_back();
      throw;
    }
  }

  unsigned int nGetCount() const { return static_cast<unsigned int>(m_tabNumeros.size()); }

  // One step of the walk: *pnPos is 0 to start; after a step it is the
  // 1-based place of the number given. False past the last.
  bool bParseKey(unsigned int* pnPos, i64** ppKey) {
    if (*pnPos >= m_tabNumeros.size()) return false;
    if (ppKey != nullptr) *ppKey = &m_tabNumeros[*pnPos];
    ++*pnPos;
    return true;
  }

  // An empty object: the one this thread kept, else a new one. Throws
  // std::bad_alloc.
  static CHashRecNumPtr* s_xpclPrend();
  // The object emptied and kept for this thread's next s_xpclPrend, or
  // freed when the thread keeps one already. Null is nothing.
  static void s_Rend(CHashRecNumPtr* pcl) noexcept;

  // Empty, the list's heap array and the table freed: a list within its
  // room has only its count to set.
  void Vide() noexcept {
    if (m_pclIndex == nullptr && m_tabNumeros.capacity() <= kEN_PLACE) {
      m_tabNumeros.clear();
      return;
    }
    m_tabNumeros = CVecteurCourt<i64, kEN_PLACE>();
    m_pclIndex.reset();
  }

 private:
  using CIndex = CTemplateHashTableKey64<i64, void*>;

  // The table of the numbers listed so far.
  void __xIndexe() {
    auto pcl = std::make_unique<CIndex>(static_cast<unsigned int>(2 * kEN_PLACE));
    for (const i64 v : m_tabNumeros) pcl->xAddElement(v, nullptr);
    m_pclIndex = std::move(pcl);
  }

  CVecteurCourt<i64, kEN_PLACE> m_tabNumeros;
  std::unique_ptr<CIndex> m_pclIndex;
};

}  // namespace vj
