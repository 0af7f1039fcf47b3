/*
 * Ties a table access to one data file by its full name. Binding reads that name from the table
 * and keeps a copy; redefinition then asks the table manager for the table by that name and the
 * access's description, and a context copy carries the name over. Without a kept name, a
 * description or a context, redefinition is the base class's.
 */
#include "db/tables/CTableAccessJnl.h"

#include "db/context/CContext.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/files/IXStream.h"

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
  // The name is built in a local buffer, so xSaveFullTableName has to copy it; pclTable must not
  // be null.
  wchar_t szNom[CTable::kTAILLE_NOM] = {};
  pclTable->BuildFICName(szNom);
  xSaveFullTableName(szNom);
}

void CTableAccessJnl::_vxRedefineTable(bool bCheck, const wchar_t* pszPassword, int eAcces, bool bLireDescription,
                                       bool bGardeDescription, const wchar_t* pszRepertoire) {
  CContext* pclContexte = vpclGetContext();
  if (!m_bNom || pclGetTableDesc() == nullptr || pclContexte == nullptr) {
    CTableAccess::_vxRedefineTable(bCheck, pszPassword, eAcces, bLireDescription, bGardeDescription, pszRepertoire);
    return;
  }
  if (eAcces == IXStream::ACCESS_AUCUN) eAcces = veGetAccess();
  if (eAcces == IXStream::ACCESS_AUCUN) eAcces = IXStream::ACCESS_LECTURE_ECRITURE;
  const int nCache = _eGetCacheTableOption(nGetCacheMode() != 0);
  CTableManager* pclTM = pclContexte->pclGetTableManager();
  CTableDesc* pclDesc = pclGetTableDesc();
  // This reference holds the description while the binding changes; the normal and the failing
  // exit both give it back.
  pclDesc->dwAddRef();
  CTable* pclTable = nullptr;
  try {
    pclTable = pclTM->xpclGetTable(&pclDesc, m_sNomComplet.c_str(), pszPassword, eAcces, nCache);
    xSetTable(pclTable, bGardeDescription);
    // The context's reference is counted before the local one is released below, so the table
    // keeps a holder in between.
    pclTM->xAddRefTableByContext(pclTable);
  } catch (...) {
    if (pclTable != nullptr) CTableManager::ReleaseTable(pclTable, nCache);
    pclDesc->dwRelease();
    throw;
  }
  // Stands outside the try, so that a failure here does not release the table again in the catch.
  CTableManager::ReleaseTable(pclTable, nCache);
  pclDesc->dwRelease();
}

void CTableAccessJnl::xSaveFullTableName(const wchar_t* psz) {
  // Compares addresses, not text: handed its own buffer, the method has nothing to do. An empty
  // string still counts as a kept name; null means none.
  if (psz != nullptr && m_bNom && psz == m_sNomComplet.c_str()) return;
  m_bNom = psz != nullptr;
  m_sNomComplet = psz != nullptr ? psz : L"";
}

CTableAccessJnl* CTableAccessJnl::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                   ICopyContextInfo* piInfo, u32 nOptions) const {
  return _pclCopie(new CTableAccessJnl(), pclContexte, this, pclCopies, piInfo, nOptions);
}

void CTableAccessJnl::vxCopyContext(CContext* pclContexte, const CTableAccessJnl* pclSource,
                                    CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) {
  CTableAccess::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
  try {
    xSaveFullTableName(pclSource->pszGetFullTableName());
  } catch (...) {
    xSaveFullTableName(nullptr);
    throw;
  }
}

void CTableAccessJnl::_vTerminate() {
  if (bTerminated()) return;
  CTableAccess::_vTerminate();
  xSaveFullTableName(nullptr);
}

}  // namespace vj
