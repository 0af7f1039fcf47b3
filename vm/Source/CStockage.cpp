#include "vm/Source/CStockage.h"

namespace vj {

void CStockage::Set(eINFOCONTEXTE eInfo, CVJUnknown* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  CVJUnknown* pclAncien = nullptr;
  auto it = m_tab.find(eInfo);
  if (it != m_tab.end()) {
    pclAncien = it->second;
    if (pcl == nullptr) m_tab.erase(it);
    else it->second = pcl;
  } else if (pcl != nullptr) {
    try {
      m_tab.emplace(eInfo, pcl);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
  }
  if (pclAncien != nullptr) pclAncien->dwRelease();
}

void CStockage::Vide() {
  std::map<int, CVJUnknown*> tab;
  tab.swap(m_tab);
  for (auto& [n, pcl] : tab) pcl->dwRelease();
}

}  // namespace vj
