#include "db/tables/CTableAccessJnl.h"

#include "db/table/CTable.h"

namespace vj {

CTableAccessJnl::~CTableAccessJnl() { _vTerminate(); }

CTableAccessJnl* CTableAccessJnl::pclCreateTableAccessJnl(const wchar_t* pszNom, CTable* pclTable,
                                                          CDataAccessParameters* pclParametres,
                                                          CContext* pclContexte, int nRecordKind, int nCacheMode) {
  return _xpclConstruit(new CTableAccessJnl(pszNom, pclParametres, pclContexte, nCacheMode), pclTable, nRecordKind,
                        nCacheMode);
}

void CTableAccessJnl::vxConstructor(CTable* pclTable, int nRecordKind) {
  CTableAccess::vxConstructor(pclTable, nRecordKind);
  wchar_t szNom[CTable::kTAILLE_NOM] = {};
  pclTable->BuildFICName(szNom);
  xSaveFullTableName(szNom);
}

void CTableAccessJnl::xSaveFullTableName(const wchar_t* psz) {
  if (psz != nullptr && m_bNom && psz == m_sNomComplet.c_str()) return;
  m_bNom = psz != nullptr;
  m_sNomComplet = psz != nullptr ? psz : L"";
}

void CTableAccessJnl::_vTerminate() {
  if (bTerminated()) return;
  CTableAccess::_vTerminate();
  xSaveFullTableName(nullptr);
}

}  // namespace vj
