// The routing of a data access kept aside with its current position, and
// put back with it.
#include "db/access/CDataAccess.h"

namespace vj {

void CDataAccess::vxSaveCurrentRecordAndPosition() {
  if (m_pclRouting == nullptr) {
    m_pclRoutingSauve.reset();
  } else {
    if (m_pclRoutingSauve == nullptr)
      m_pclRoutingSauve = std::make_unique<CRecordRouting>(m_pclRouting->nGetRoutingSize());
    m_pclRoutingSauve->CopySlot(*m_pclRouting);
  }
  m_byEtatSauve = m_byEtat1 & (kETAT1_EN_DEHORS | kETAT1_TROUVE);
}

void CDataAccess::vxRestoreRecordAndPosition() {
  if (m_pclRoutingSauve == nullptr) {
    m_pclRouting.reset();
  } else {
    if (m_pclRouting == nullptr) m_pclRouting = std::make_unique<CRecordRouting>(m_pclRoutingSauve->nGetRoutingSize());
    m_pclRouting->CopySlot(*m_pclRoutingSauve);
    m_pclRoutingSauve.reset();
  }
  SetHEnDehors((m_byEtatSauve & kETAT1_EN_DEHORS) != 0);
  SetHTrouve((m_byEtatSauve & kETAT1_TROUVE) != 0);
}

}  // namespace vj
