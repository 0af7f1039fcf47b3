#include "db/table/CTable.h"

namespace vj {

CTable::CTable(const wchar_t* pszNom, CTableDesc* pclDesc)
    : m_sNom(pszNom != nullptr ? pszNom : L""), m_pclDesc(pclDesc) {
  if (m_pclDesc != nullptr) m_pclDesc->dwAddRef();
}

CTable::~CTable() {
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
}

CRecordQB* CTable::xpclNewRecordQB(const CTableDesc* pclDesc) {
  auto* pcl = new CRecordQB(pclDesc->nGetRecordSizeOnDisk(), static_cast<u32>(pclDesc->nGetNumItemPhysicallyInFic()));
  pcl->dwAddRef();
  return pcl;
}

}  // namespace vj
