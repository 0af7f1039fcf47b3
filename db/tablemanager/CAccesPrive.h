// A data access of the table manager's held by one call, not registered:
// given back to the table manager (its one hold) on every road out of the
// call. A null access holds nothing.
#pragma once

#include "db/tablemanager/CTableManager.h"

namespace vj {

class CDataAccess;

class CAccesPrive {
 public:
  CAccesPrive(CTableManager* pclTM, CDataAccess* pcl) : m_pclTM(pclTM), m_pcl(pcl) {}
  ~CAccesPrive() {
    if (m_pcl != nullptr) m_pclTM->CloseDataAccess(m_pcl);
  }
  CAccesPrive(const CAccesPrive&) = delete;
  CAccesPrive& operator=(const CAccesPrive&) = delete;
  CDataAccess* pcl() const { return m_pcl; }

 private:
  CTableManager* m_pclTM;
  CDataAccess* m_pcl;
};

}  // namespace vj
