#include "db/access/CDataAccess.h"

#include "db/access/CQueryRecCount.h"
#include "include/ISQLFilter.h"

namespace vj {

int CDataAccess::dwTMRelease() {
  if (m_nRefTM <= 1) {
    delete this;
    return 0;
  }
  return --m_nRefTM;
}

void CDataAccess::vxSetFilter(ISQLFilter* pi) {
  if (pi != nullptr) pi->AddRef();
  if (m_piFiltre != nullptr) m_piFiltre->Release();
  m_piFiltre = pi;
}

void CDataAccess::SetQueryRecCount(CQueryRecCount* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclCompte != nullptr) m_pclCompte->dwRelease();
  m_pclCompte = pcl;
}

void CDataAccess::SetFilterProperty(CVJUnknown* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclPropriete != nullptr) m_pclPropriete->dwRelease();
  m_pclPropriete = pcl;
}

void CDataAccess::InitCriticalSection() {
  if ((m_byEtat2 & kETAT2_SECTION_CRITIQUE) != 0) return;
  m_pclVerrou = new std::recursive_mutex();
  m_nProfondeur = 0;
  m_byEtat2 |= kETAT2_SECTION_CRITIQUE;
}

void CDataAccess::TermCriticalSection() {
  if ((m_byEtat2 & kETAT2_SECTION_CRITIQUE) == 0) return;
  m_byEtat2 = static_cast<u8>(m_byEtat2 & ~kETAT2_SECTION_CRITIQUE);
  delete m_pclVerrou;
  m_pclVerrou = nullptr;
}

void CDataAccess::_IncreaseCritical() const {
  if ((m_byEtat2 & kETAT2_SECTION_CRITIQUE) == 0) return;
  m_pclVerrou->lock();
  // The thread keeps one level of the mutex whatever the depth.
  if (m_nProfondeur > 0) m_pclVerrou->unlock();
  ++m_nProfondeur;
}

void CDataAccess::_DecreaseCritical() const {
  if ((m_byEtat2 & kETAT2_SECTION_CRITIQUE) == 0) return;
  if (--m_nProfondeur == 0) m_pclVerrou->unlock();
}

int CDataAccess::nLeaveCritical() const {
  if ((m_byEtat2 & kETAT2_SECTION_CRITIQUE) == 0 || m_nProfondeur <= 0) return 0;
  const int n = m_nProfondeur;
  m_nProfondeur = 0;
  m_pclVerrou->unlock();
  return n;
}

void CDataAccess::EnterCriticalTurn(int nProfondeur) const {
  if ((m_byEtat2 & kETAT2_SECTION_CRITIQUE) == 0 || nProfondeur <= 0) return;
  m_pclVerrou->lock();
  m_nProfondeur = nProfondeur;
}

}  // namespace vj
