#include "vm/objects/CObjetSource.h"

namespace vj {

CObjetSource::PFN_CreeLiaisonSource CObjetSource::ms_pfnCreeLiaisonSource = nullptr;

CObjetSource::~CObjetSource() {
  CLiaisonSource* pcl = m_pclLiaison;
  m_pclLiaison = nullptr;
  if (pcl != nullptr) pcl->vRelease();
}

CLiaisonSource* CObjetSource::_piCreeLiaisonSource() {
  if (m_pclLiaison == nullptr && ms_pfnCreeLiaisonSource != nullptr) m_pclLiaison = ms_pfnCreeLiaisonSource(this);
  return m_pclLiaison;
}

void CObjetSource::SupprimeLiaison() {
  CLiaisonSource* pcl = m_pclLiaison;
  if (pcl == nullptr) return;
  m_pclLiaison = nullptr;
  pcl->vSupprimeLiaison();
  pcl->vRelease();
}

}  // namespace vj
