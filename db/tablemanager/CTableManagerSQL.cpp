// The SQL library's operations on the table manager (ITableManager). Those
// whose work comes with the queries, snapshots, SQL accesses, connections
// and views of the table manager refuse for now: the raising ones with
// 72326, the others fill their error object with it and answer false or
// null. Each refusal names its place (32.<slot>).
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/manager/CQBUtil.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IQBUtil.h"
#include "util/errors/CXError.h"

namespace vj {

void CTableManager::__xPasEncore(unsigned int nPoint) {
  xThrowError(kTM_SOURCE, nPoint, kQB_ERREUR_GPF);
}

bool CTableManager::__bPasEncore(CXError* pclErreur, unsigned int nPoint) {
  // The SQL library reads the engine's own number: no translation here.
  if (pclErreur == nullptr) return false;
  pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  QBAddReferenceIE(pclErreur, kTM_SOURCE, nPoint);
  pclErreur->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
  return false;
}

void CTableManager::m94EmptyMethodTableManager() {}

void CTableManager::m100EmptyMethodTableManager() {}

IQBContextExtended* CTableManager::piGetContext() { return m_pclContext; }

IQBUtil* CTableManager::piGetQBUtil() { return gpclQBUtil; }

void CTableManager::CloseDataAccess(IDataAccess* piAcces) { CloseDataAccess(dynamic_cast<CDataAccess*>(piAcces)); }

IDataAccess* CTableManager::xpiCreateQueryCartesian_OldQueryOptimizer(const void*, IDataAccess*, IDataAccess*) {
  __xPasEncore(1);
}

IDataAccess* CTableManager::xpiCreateQueryJoin_OldQueryOptimizer(const void*, IDataAccess*, IDataAccess*) {
  __xPasEncore(2);
}

IDataAccess* CTableManager::xpiCreateQueryAccess(void*, const wchar_t*, const wchar_t*, unsigned int, IDataAccess*, signed char) {
  __xPasEncore(3);
}

IDataAccess* CTableManager::vpiGetNewDataAccessSQL(const wchar_t*, const void*, signed char, ITableDesc*, const wchar_t*, signed char, CXError* pclErreur) {
  __bPasEncore(pclErreur, 4);
  return nullptr;
}

IDataAccess* CTableManager::xpiCreateSnapShotQuery(const wchar_t*, IDataAccess*, const wchar_t*, int) {
  __xPasEncore(5);
}

IDataAccess* CTableManager::xpiGetNewSnapShot(const wchar_t*, IDataAccess*, const wchar_t*, int) {
  __xPasEncore(6);
}

IDataAccess* CTableManager::vxpclCreateQueryAccessADO(const wchar_t*, const wchar_t*, int, void*, const void*) {
  __xPasEncore(7);
}

IDataAccess* CTableManager::xpiCreateQueryUnion(void*, const wchar_t*) {
  __xPasEncore(8);
}

bool CTableManager::xbSQL_DeclareDataAccess(IDataAccess*) {
  __xPasEncore(9);
}

IDataAccess* CTableManager::xpiSQL_GetExistingDataAccess(const wchar_t*, signed char, signed char, signed char) {
  __xPasEncore(10);
}

void CTableManager::SQL_EndQueryInit() {
  __xPasEncore(11);
}

ITableManager* CTableManager::vxpiCopyContext(CHashTableBounce*, void*, unsigned int) {
  __xPasEncore(12);
}

bool CTableManager::bGetInterfaceHashReference(IItemData**, CHashTableBounce*, unsigned int) {
  __xPasEncore(13);
}

const wchar_t* CTableManager::pszSQL_GetOriginalName(const wchar_t*) {
  __xPasEncore(14);
}

bool CTableManager::vbSQL_IsTypeNative(const wchar_t*) {
  __xPasEncore(15);
}

ILink* CTableManager::xpiSQL_GetLink(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) {
  __xPasEncore(16);
}

bool CTableManager::bSQL_TableNameExists(const wchar_t*) {
  __xPasEncore(17);
}

bool CTableManager::vbCreateQueryAccessCS(IDataAccess**, const wchar_t*, int, const wchar_t*, void*, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 20);
}

const wchar_t* CTableManager::pszSQL_GetPhysicalName(const wchar_t*) {
  __xPasEncore(21);
}

bool CTableManager::vSQL_bExistingQueryOrSnapShot(const wchar_t*) {
  __xPasEncore(22);
}

void CTableManager::SQL_GetCurrentPhysicalName(const wchar_t*, std::wstring&) {
  __xPasEncore(23);
}

i64 CTableManager::vllGetLastInsertIdAuto() {
  __xPasEncore(26);
}

bool CTableManager::bSQL_bTableExistsOnDisk(const wchar_t*, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 27);
}

IDataAccess* CTableManager::vpiGetNewDataAccess(const wchar_t*, CXError* pclErreur) {
  __bPasEncore(pclErreur, 28);
  return nullptr;
}

IDataAccess* CTableManager::vpiGetQuery(const wchar_t*, const wchar_t*, int, const wchar_t*, CXError* pclErreur) {
  __bPasEncore(pclErreur, 29);
  return nullptr;
}

ITableDesc* CTableManager::vpiGetTableDesc(const wchar_t*, CXError* pclErreur) {
  __bPasEncore(pclErreur, 30);
  return nullptr;
}

IDataAccess* CTableManager::vpiCreateQueryUnionForJoin(IDataAccess*, IDataAccess*, const void*, const wchar_t*, CXError* pclErreur) {
  __bPasEncore(pclErreur, 31);
  return nullptr;
}

bool CTableManager::vbSQL_ItemInTable(const wchar_t*, const wchar_t*, signed char, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 32);
}

IDataAccess* CTableManager::vxpiCreateQueryJoin_NewQueryOptimizer(const void*, IDataAccess*, IDataAccess*) {
  __xPasEncore(33);
}

IDataAccess* CTableManager::vxpiGetNewDataAccess(IQBDataSourceDescription*, const wchar_t*) {
  __xPasEncore(34);
}

ITableDesc* CTableManager::vpiGetPhysicalTableDesc(const wchar_t*, CXError* pclErreur) {
  __bPasEncore(pclErreur, 35);
  return nullptr;
}

bool CTableManager::vbAlterTable(const wchar_t*, ITableDesc*, int, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 36);
}

bool CTableManager::vbCreateView(const wchar_t*, const wchar_t*, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 37);
}

bool CTableManager::vbDropView(const wchar_t*, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 38);
}

bool CTableManager::vbRefreshView(const wchar_t*, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 39);
}

bool CTableManager::vbIsSQLView(const wchar_t*, std::wstring*, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 40);
}

bool CTableManager::vbGetTablePhysicalName(const wchar_t*, std::wstring&, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 41);
}

bool CTableManager::vbSQL_ItemInTableFromView(const wchar_t*, const wchar_t*, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 42);
}

ITableDesc* CTableManager::vpiGetTableDescFromView(const wchar_t*, CXError* pclErreur) {
  __bPasEncore(pclErreur, 43);
  return nullptr;
}

bool CTableManager::vbPhysicalTableExist(const wchar_t*, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 44);
}

ITableDesc* CTableManager::vpiSQLGetTableDesc(const wchar_t*, signed char, CXError* pclErreur) {
  __bPasEncore(pclErreur, 45);
  return nullptr;
}

bool CTableManager::vbIsSQLViewOrMaterializedView(const wchar_t*, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 46);
}

bool CTableManager::vbSQLBeginTransaction(CXError* pclErreur) {
  return __bPasEncore(pclErreur, 47);
}

bool CTableManager::vbSQLCommitTransaction(CXError* pclErreur) {
  return __bPasEncore(pclErreur, 48);
}

bool CTableManager::vbSQLRollbackTransaction(CXError* pclErreur) {
  return __bPasEncore(pclErreur, 49);
}

bool CTableManager::vbSQLSetTransactionIsolation(int, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 50);
}

bool CTableManager::bCreateQueryAccess(IDataAccess**, void*, const wchar_t*, const wchar_t*, unsigned int, IDataAccess*, signed char, CXError* pclErreur) {
  return __bPasEncore(pclErreur, 51);
}
}  // namespace vj
