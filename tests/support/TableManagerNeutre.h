// A neutral table manager for tests: every operation answers failure
// (false, null, 0) and does nothing else. Fakes derive from it and serve
// only the operations their tests need.
#pragma once

#include <string>

#include "include/ITableManager.h"

namespace vj::test {

class CTableManagerNeutre : public ITableManager {
 public:
  CTableManagerNeutre() = default;
  ~CTableManagerNeutre() override = default;

  IDataAccess* xpiCreateQueryCartesian_OldQueryOptimizer(IEnumInfoRubrique*, IDataAccess*, IDataAccess*) override { return nullptr; }
  IDataAccess* xpiCreateQueryJoin_OldQueryOptimizer(IEnumInfoRubrique*, IDataAccess*, IDataAccess*) override { return nullptr; }
  IDataAccess* xpiCreateQueryAccess(ICommandeSql*, const wchar_t*, const wchar_t*, unsigned int, IDataAccess*, signed char) override { return nullptr; }
  IDataAccess* vpiGetNewDataAccessSQL(const wchar_t*, const void*, signed char, ITableDesc*, const wchar_t*, signed char, CXError*) override { return nullptr; }
  IDataAccess* xpiCreateSnapShotQuery(const wchar_t*, IDataAccess*, IEnumInfoRubrique*, int) override { return nullptr; }
  IDataAccess* xpiGetNewSnapShot(const wchar_t*, IDataAccess*, const wchar_t*, int) override { return nullptr; }
  IDataAccess* vxpclCreateQueryAccessNative(const wchar_t*, const wchar_t*, int, ISQLParserInformation*, const IQueryExecution*) override { return nullptr; }
  IDataAccess* xpiCreateQueryUnion(ICommandeSql*, const wchar_t*) override { return nullptr; }
  bool xbSQL_DeclareDataAccess(IDataAccess*) override { return false; }
  IDataAccess* xpiSQL_GetExistingDataAccess(const wchar_t*, signed char, signed char, signed char) override { return nullptr; }
  void SQL_EndQueryInit() override {}
  void CloseDataAccess(IDataAccess*) override {}
  ITableManager* vxpiCopyContext(CHashTableBounce*, void*, unsigned int) override { return nullptr; }
  bool bGetInterfaceHashReference(ITableManager**, CHashTableBounce*, unsigned int) override { return false; }
  const wchar_t* pszSQL_GetOriginalName(const wchar_t*) override { return nullptr; }
  bool vbSQL_IsTypeNative(const wchar_t*) override { return false; }
  void m94EmptyMethodTableManager() override {}
  ILink* xpiSQL_GetLink(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*) override { return nullptr; }
  void m100EmptyMethodTableManager() override {}
  bool bSQL_TableNameExists(const wchar_t*) override { return false; }
  void vxSQL_GetNativeDriverVersion(int*, unsigned int*, const wchar_t*) override {}
  INAConnectionDescription* xpiGetConnectionDescription(const wchar_t*) override { return nullptr; }
  IQBUtil* piGetQBUtil() override { return nullptr; }
  bool vbCreateQueryAccessCS(IDataAccess**, const wchar_t*, int, const wchar_t*, ICommandeSql*, CXError*) override { return false; }
  const wchar_t* pszSQL_GetPhysicalName(const wchar_t*) override { return nullptr; }
  IQBContextExtended* piGetContext() override { return nullptr; }
  bool vSQL_bExistingQueryOrSnapShot(const wchar_t*) override { return false; }
  void SQL_GetCurrentPhysicalName(const wchar_t*, std::wstring&) override {}
  bool bFullTextIndexInTable(const wchar_t*, const wchar_t*) override { return false; }
  bool bGetFullTextName(const wchar_t*, CTStringArray*, wchar_t*, CXError*) override { return false; }
  i64 vllGetLastInsertIdAuto() override { return 0; }
  bool bSQL_bTableExistsOnDisk(const wchar_t*, CXError*) override { return false; }
  IDataAccess* vpiGetNewDataAccess(const wchar_t*, CXError*) override { return nullptr; }
  IDataAccess* vpiGetQuery(const wchar_t*, const wchar_t*, int, const wchar_t*, CXError*) override { return nullptr; }
  ITableDesc* vpiGetTableDesc(const wchar_t*, CXError*) override { return nullptr; }
  IDataAccess* vpiCreateQueryUnionForJoin(IDataAccess*, IDataAccess*, IEnumInfoRubrique*, const wchar_t*, CXError*) override { return nullptr; }
  bool vbSQL_ItemInTable(const wchar_t*, const wchar_t*, ICacheTableDesc*, CXError*) override { return false; }
  IDataAccess* vxpiCreateQueryJoin_NewQueryOptimizer(IEnumInfoRubrique*, IDataAccess*, IDataAccess*) override { return nullptr; }
  IDataAccess* vxpiGetNewDataAccess(IQBDataSourceDescription*, const wchar_t*) override { return nullptr; }
  ITableDesc* vpiGetPhysicalTableDesc(const wchar_t*, CXError*) override { return nullptr; }
  bool vbAlterTable(const wchar_t*, ITableDesc*, int, CXError*) override { return false; }
  bool vbCreateView(const wchar_t*, const wchar_t*, signed char, signed char, signed char, signed char, const wchar_t*, ITTableau<const wchar_t*>*, CXError*) override { return false; }
  bool vbDropView(const wchar_t*, signed char, signed char, signed char, CXError*) override { return false; }
  bool vbRefreshView(const wchar_t*, signed char, CXError*) override { return false; }
  bool vbIsSQLView(const wchar_t*, std::wstring*, CXError*) override { return false; }
  bool vbGetTablePhysicalName(const wchar_t*, std::wstring&, CXError*) override { return false; }
  bool vbSQL_ItemInTableFromView(const wchar_t*, const wchar_t*, CXError*) override { return false; }
  ITableDesc* vpiGetTableDescFromView(const wchar_t*, const CTableauView*, ICacheTableDesc*, CXError*) override { return nullptr; }
  bool vbPhysicalTableExist(const wchar_t*, CXError*) override { return false; }
  ITableDesc* vpiSQLGetTableDesc(const wchar_t*, ICacheTableDesc*, CXError*) override { return nullptr; }
  bool vbIsSQLViewOrMaterializedView(const wchar_t*, CXError*) override { return false; }
  bool vbSQLBeginTransaction(int, CXError*) override { return false; }
  bool vbSQLCommitTransaction(signed char, CXError*) override { return false; }
  bool vbSQLRollbackTransaction(signed char, CXError*) override { return false; }
  bool vbSQLSetTransactionIsolation(int, CXError*) override { return false; }
  bool bCreateQueryAccess(IDataAccess**, ICommandeSql*, const wchar_t*, const wchar_t*, unsigned int, IDataAccess*, signed char, CXError*) override { return false; }
  void vSQL_RetientTablesTrouvees(signed char) override {}
  // The three questions it stands for, asked of this manager (a test's
  // manager may answer any of them).
  void vxSQL_GetPlacementTable(const wchar_t* pszNom, signed char* pbRequete, signed char* pbNative,
                               INAConnectionDescription** ppiConnexion) override {
    *pbRequete = vSQL_bExistingQueryOrSnapShot(pszNom) ? 1 : 0;
    *pbNative = vbSQL_IsTypeNative(pszNom) ? 1 : 0;
    *ppiConnexion = xpiGetConnectionDescription(pszNom);
  }
};

}  // namespace vj::test
