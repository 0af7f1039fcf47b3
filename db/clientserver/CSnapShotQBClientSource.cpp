// A server view's current record and the current record of its source
// table's access in the view's context: copied into it, item by item by
// name, and back from it.
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/context/CContext.h"
#include "db/items/CRecordItemsCopier.h"
#include "db/tablemanager/CHashTableDesc.h"
#include "db/tablemanager/CTableManager.h"

namespace vj {

void CSnapShotQBClient::vxCopyCurrentRecordIntoSource() {
  CContext* pclContexte = vpclGetContext();
  if (pclContexte == nullptr || m_sTableSource.empty() || vpclGetCurrentRecord() == nullptr) return;
  CTableManager* pclTM = pclContexte->pclGetTableManager();
  CDataAccess* pclVers = pclTM->pclGetUserDataAccessIfOpened(m_sTableSource.c_str());
  CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
  if (pclVers == nullptr && pclTM->__pclGetTableDesc(m_sTableSource.c_str(), &eOrigine) != nullptr)
    pclVers = pclTM->xpclGetUserDataAccess(m_sTableSource.c_str(), 1, nullptr, 1, 0, 0);
  if (pclVers == nullptr) return;
  CRecordItemsCopier::xCopyRecordItems(pclVers, this, nullptr, nullptr, nullptr, kCOPIE_PAR_NOM);
}

void CSnapShotQBClient::vxInitCurrentRecordFromSource() {
  CContext* pclContexte = vpclGetContext();
  if (pclContexte == nullptr || m_sTableSource.empty() || vpclGetCurrentRecord() == nullptr) return;
  CDataAccess* pclDe = pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(m_sTableSource.c_str());
  if (pclDe == nullptr || pclDe->vpclGetCurrentRecord() == nullptr) return;
  CRecordItemsCopier::xCopyRecordItems(this, pclDe, nullptr, nullptr, nullptr, kCOPIE_PAR_NOM);
}

}  // namespace vj
