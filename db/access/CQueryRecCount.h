// CQueryRecCount: the record numbers a data access has met, in the order it
// met them, so that saved positions can name a record by its place. A
// stand-in for the queries' record count: it keeps the numbers and their
// places, and the place of the last restored position.
#pragma once

#include <vector>

#include "util/buffers/CVJUnknown.h"

namespace vj {

class CQueryRecCount : public CVJUnknown {
 public:
  // Records a number met (again: keeps its first place).
  void Add(i64 nEnr) {
    if (nGetIndice(nEnr) == 0) m_tab.push_back(nEnr);
  }
  // The 1-based place of a record number, 0 when absent.
  u32 nGetIndice(i64 nEnr) const {
    for (std::size_t i = 0; i < m_tab.size(); ++i) {
      if (m_tab[i] == nEnr) return static_cast<u32>(i + 1);
    }
    return 0;
  }
  void SetRestorePositionIndice(u32 n) { m_nRestaure = n; }
  u32 nGetRestorePositionIndice() const { return m_nRestaure; }

 private:
  std::vector<i64> m_tab;
  u32 m_nRestaure = 0;
};

}  // namespace vj
