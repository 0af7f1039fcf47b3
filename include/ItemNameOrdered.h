// _stITEMNAMEORDERED: one entry of an ordered list of item names, the sort
// items a view is sorted by: the item's name and its order (1010
// ascending, 1011 descending). The engine's item-name lists are made of
// them, and the SQL library hands a SELECT's ORDER BY to the view that
// reads it as a list of them (IDataAccess::xHCreeVue).
//
// CITTableauItemsTries: that list seen through ITTableau, read-only over
// its owner's array; vRelease does nothing, the view lives with the owner.
// An index outside the array reads as an empty name, ascending.
#pragma once

#include <string>
#include <vector>

#include "include/ITTableau.h"
#include "util/platform/VJTypes.h"

namespace vj {

struct _stITEMNAMEORDERED {
  std::wstring sNom;
  u32 eOrdre = 1010;
};

class CITTableauItemsTries final : public ITTableau<_stITEMNAMEORDERED> {
 public:
  explicit CITTableauItemsTries(const std::vector<_stITEMNAMEORDERED>& tab) : m_tab(tab) {}
  CITTableauItemsTries(const CITTableauItemsTries&) = delete;
  CITTableauItemsTries& operator=(const CITTableauItemsTries&) = delete;
  ~CITTableauItemsTries() = default;

  int vnGetVersionITTableau() override { return 1; }
  void vRelease() override {}
  int vnGetNbElement() override { return static_cast<int>(m_tab.size()); }
  _stITEMNAMEORDERED vGetElement(int i) override {
    return i >= 0 && static_cast<std::size_t>(i) < m_tab.size() ? m_tab[static_cast<std::size_t>(i)]
                                                                 : _stITEMNAMEORDERED{};
  }

 private:
  const std::vector<_stITEMNAMEORDERED>& m_tab;
};

}  // namespace vj
