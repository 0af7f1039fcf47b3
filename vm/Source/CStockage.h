// CStockage: numbered information slots (eINFOCONTEXTE) holding counted
// objects, one per number: the per-machine slots of a machine and those of
// an execution context. The store holds one reference on each object it
// keeps; setting a slot releases the object it held.
#pragma once

#include <map>

#include "util/buffers/CVJUnknown.h"

namespace vj {

// Numbers of information slots; components choose them.
enum eINFOCONTEXTE : int {};

class CStockage {
 public:
  CStockage() = default;
  CStockage(const CStockage&) = delete;
  CStockage& operator=(const CStockage&) = delete;
  ~CStockage() { Vide(); }

  // The object of a slot, or null (no reference added).
  CVJUnknown* pclGet(eINFOCONTEXTE eInfo) const {
    auto it = m_tab.find(eInfo);
    return it != m_tab.end() ? it->second : nullptr;
  }
  // Sets a slot (null empties it), taking a reference on the new object.
  void Set(eINFOCONTEXTE eInfo, CVJUnknown* pcl);
  // Releases every object.
  void Vide();

 private:
  std::map<int, CVJUnknown*> m_tab;
};

}  // namespace vj
