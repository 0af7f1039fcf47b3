/*
 * Replaces and empties slots of counted objects, updating the table before the old object is
 * released.
 */
#include "vm/Source/CStockage.h"

namespace vj {

void CStockage::SetInformation(eINFOCONTEXTE eInfo, CVJUnknown* pcl) {
  if (!bValide(eInfo)) return;
  CVJUnknown*& pclSlot = m_tab[static_cast<int>(eInfo)];
  // Counted before the old one is released, so storing the same object again cannot destroy it.
  if (pcl != nullptr) pcl->dwAddRef();
  CVJUnknown* pclAncien = pclSlot;
  pclSlot = pcl;
  if (pclAncien != nullptr) pclAncien->dwRelease();
}

void CStockage::Supprime(eINFOCONTEXTE eInfo) {
  if (!bValide(eInfo)) return;
  CVJUnknown* pcl = m_tab[static_cast<int>(eInfo)];
  m_tab[static_cast<int>(eInfo)] = nullptr;
  if (pcl != nullptr) pcl->dwRelease();
}

void CStockage::SupprimeTout() {
  for (int i = 0; i < kNB_INFORMATION; ++i) Supprime(static_cast<eINFOCONTEXTE>(i));
}

}  // namespace vj
