// CQueryRecCount: the record numbers a data access has met, in the order it
// met them, so that saved positions can name a record by its place. A
// stand-in for the queries' record count: it keeps the numbers, the filter
// range each was met in, their places, the direction of the browse's first
// step and the place of the last restored position.
#pragma once

#include <unordered_map>
#include <vector>

#include "util/buffers/CVJUnknown.h"

namespace vj {

class CQueryRecCount : public CVJUnknown {
 public:
  struct stEntree {
    i64 nEnr = -1;
    i32 nPlage = 0;
    u32 nIndice = 0;  // its 1-based place
  };

  // Records a number met in a filter range (again: keeps its first place).
  void Add(i64 nEnr, i32 nPlage = 0) {
    if (nGetIndice(nEnr) != 0) return;
    m_tab.push_back({nEnr, nPlage, static_cast<u32>(m_tab.size() + 1)});
    m_tabPlaces.emplace(nEnr, m_tab.size() - 1);
  }
  // The 1-based place of a record number, 0 when absent.
  u32 nGetIndice(i64 nEnr) const {
    const auto it = m_tabPlaces.find(nEnr);
    return it == m_tabPlaces.end() ? 0 : static_cast<u32>(it->second + 1);
  }
  bool bSearch(i64 nEnr, stEntree* pst) const {
    const auto it = m_tabPlaces.find(nEnr);
    if (it == m_tabPlaces.end()) return false;
    if (pst != nullptr) *pst = m_tab[it->second];
    return true;
  }
  void SetRestorePositionIndice(u32 n) { m_nRestaure = n; }
  u32 nGetRestorePositionIndice() const { return m_nRestaure; }
  void SetFirstParseDirection(int e) { m_eDirection = e; }
  int eGetFirstParseDirection() const { return m_eDirection; }

 private:
  std::vector<stEntree> m_tab;
  std::unordered_map<i64, std::size_t> m_tabPlaces;
  u32 m_nRestaure = 0;
  int m_eDirection = 0;
};

}  // namespace vj
