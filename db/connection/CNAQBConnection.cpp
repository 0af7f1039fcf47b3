#include "db/connection/CNAQBConnection.h"

namespace vj {

CNAQBConnection::CNAQBConnection(CContext* pclContexte, CNAQBConnectionDescription* pclDescription, bool bDecrite)
    : m_pclContexte(pclContexte), m_pclDescription(pclDescription), m_bDecrite(bDecrite) {
  if (m_pclDescription != nullptr) m_pclDescription->dwAddRef();
}

CNAQBConnection::~CNAQBConnection() {
  if (m_pclDescription != nullptr) m_pclDescription->dwRelease();
}

bool CNAQBConnection::bValidConnection() const {
  if (m_pclDescription != nullptr && m_pclDescription->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR)
    return m_pclClient != nullptr;
  return m_bOuverte;
}

void CNAQBConnection::xClose() {
  m_bOuverte = false;
  m_nTransactions = 0;
  m_pclClient = nullptr;
}

}  // namespace vj
