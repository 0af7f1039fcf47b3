// CStockage: the eight information slots (eINFOCONTEXTE 0 to 7) in which
// components and the machine keep their own counted objects for a machine or
// an execution context, one object per slot. The store holds one reference
// on each object it keeps; a slot number of 8 or more is ignored (read:
// none; write: nothing). No lock: the owner's thread rules apply.
#pragma once

#include "util/buffers/CVJUnknown.h"

namespace vj {

// Numbers of information slots; components choose them.
enum eINFOCONTEXTE : int {};

class CStockage {
 public:
  static constexpr int kNB_INFORMATION = 8;

  CStockage() = default;
  CStockage(const CStockage&) = delete;
  CStockage& operator=(const CStockage&) = delete;
  // The owners empty the store before (SupprimeTout); what is left is
  // released here all the same.
  ~CStockage() { SupprimeTout(); }

  // The object of a slot, or null (no reference added).
  CVJUnknown* pclGetInformation(eINFOCONTEXTE eInfo) const {
    return bValide(eInfo) ? m_tab[static_cast<int>(eInfo)] : nullptr;
  }
  // Releases the slot's object, stores the new one (null empties the slot)
  // with one reference added.
  void SetInformation(eINFOCONTEXTE eInfo, CVJUnknown* pcl);
  // Releases the slot's object and empties the slot.
  void Supprime(eINFOCONTEXTE eInfo);
  // Supprime on every slot.
  void SupprimeTout();

 private:
  static bool bValide(eINFOCONTEXTE eInfo) {
    return static_cast<int>(eInfo) >= 0 && static_cast<int>(eInfo) < kNB_INFORMATION;
  }
  CVJUnknown* m_tab[kNB_INFORMATION] = {};
};

}  // namespace vj
