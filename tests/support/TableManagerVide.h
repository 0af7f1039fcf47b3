// CTableManagerVide: a table manager that knows nothing (every question
// answered by false, null or 0), for the tests of the SQL statements,
// which override the few answers they need.
#pragma once

#include <string>
#include <type_traits>

#include "include/ITableManager.h"

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-parameter"

namespace vj::test {

class CTableManagerVide : public ITableManager {
 public:
  IDataAccess* xpiCreateQueryCartesian_OldQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche, IDataAccess* piDroite) override { return {}; }
  IDataAccess* xpiCreateQueryJoin_OldQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche, IDataAccess* piDroite) override { return {}; }
  IDataAccess* xpiCreateQueryAccess(ICommandeSql* piCommande, const wchar_t* pszNom, const wchar_t* pszTexte, unsigned int nOptions, IDataAccess* piSource, signed char bFlag) override { return {}; }
  IDataAccess* vpiGetNewDataAccessSQL(const wchar_t* pszNom, const void* pVue, signed char bFlag, ITableDesc* piDesc, const wchar_t* pszSecond, signed char bFlag2, CXError* pclErreur) override { return {}; }
  IDataAccess* xpiCreateSnapShotQuery(const wchar_t* pszNom, IDataAccess* piSource, IEnumInfoRubrique* piColonnes, int nMode) override { return {}; }
  IDataAccess* xpiGetNewSnapShot(const wchar_t* pszNom, IDataAccess* piSource, const wchar_t* pszRubriques, int nMode) override { return {}; }
  IDataAccess* vxpclCreateQueryAccessNative(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode, ISQLParserInformation* piInfoParseur, const IQueryExecution* piExecution) override { return {}; }
  IDataAccess* xpiCreateQueryUnion(ICommandeSql* piCommande, const wchar_t* pszNom) override { return {}; }
  bool xbSQL_DeclareDataAccess(IDataAccess* piAcces) override { return {}; }
  IDataAccess* xpiSQL_GetExistingDataAccess(const wchar_t* pszNom, signed char b1, signed char b2, signed char b3) override { return {}; }
  void SQL_EndQueryInit() override {}
  void CloseDataAccess(IDataAccess* piAcces) override {}
  ITableManager* vxpiCopyContext(CHashTableBounce* pclCopies, void* pInformation, unsigned int nOptions) override { return {}; }
  bool bGetInterfaceHashReference(ITableManager** ppiSortie, CHashTableBounce* pclCopies, unsigned int nOptions) override { return {}; }
  const wchar_t* pszSQL_GetOriginalName(const wchar_t* pszNom) override { return {}; }
  bool vbSQL_IsTypeNative(const wchar_t* pszNom) override { return {}; }
  void m94EmptyMethodTableManager() override {}
  ILink* xpiSQL_GetLink(const wchar_t* pszTable1, const wchar_t* pszRubrique1, const wchar_t* pszTable2, const wchar_t* pszRubrique2) override { return {}; }
  void m100EmptyMethodTableManager() override {}
  bool bSQL_TableNameExists(const wchar_t* pszNom) override { return {}; }
  void vxSQL_GetNativeDriverVersion(int* pnDriver, unsigned int* pnVersion, const wchar_t* pszNom) override {}
  INAConnectionDescription* xpiGetConnectionDescription(const wchar_t* pszNom) override { return {}; }
  IQBUtil* piGetQBUtil() override { return {}; }
  bool vbCreateQueryAccessCS(IDataAccess** ppiSortie, const wchar_t* pszNom, int nMode, const wchar_t* pszTexte, ICommandeSql* piCommande, CXError* pclErreur) override { return {}; }
  const wchar_t* pszSQL_GetPhysicalName(const wchar_t* pszNom) override { return {}; }
  IQBContextExtended* piGetContext() override { return {}; }
  bool vSQL_bExistingQueryOrSnapShot(const wchar_t* pszNom) override { return {}; }
  void SQL_GetCurrentPhysicalName(const wchar_t* pszNom, std::wstring& sNom) override {}
  bool bFullTextIndexInTable(const wchar_t* pszTable, const wchar_t* pszIndex) override { return {}; }
  bool bGetFullTextName(const wchar_t* pszTable, CTStringArray* pclRubriques, wchar_t* pszNom, CXError* pclErreur) override { return {}; }
  i64 vllGetLastInsertIdAuto() override { return {}; }
  bool bSQL_bTableExistsOnDisk(const wchar_t* pszNom, CXError* pclErreur) override { return {}; }
  IDataAccess* vpiGetNewDataAccess(const wchar_t* pszNom, CXError* pclErreur) override { return {}; }
  IDataAccess* vpiGetQuery(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode, const wchar_t* pszTexte, CXError* pclErreur) override { return {}; }
  ITableDesc* vpiGetTableDesc(const wchar_t* pszTable, CXError* pclErreur) override { return {}; }
  IDataAccess* vpiCreateQueryUnionForJoin(IDataAccess* piPremier, IDataAccess* piSecond, IEnumInfoRubrique* piColonnes, const wchar_t* pszNom, CXError* pclErreur) override { return {}; }
  bool vbSQL_ItemInTable(const wchar_t* pszNom, const wchar_t* pszColonne, ICacheTableDesc* piCache, CXError* pclErreur) override { return {}; }
  IDataAccess* vxpiCreateQueryJoin_NewQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche, IDataAccess* piDroite) override { return {}; }
  IDataAccess* vxpiGetNewDataAccess(IQBDataSourceDescription* piDesc, const wchar_t* pszNom) override { return {}; }
  ITableDesc* vpiGetPhysicalTableDesc(const wchar_t* pszTable, CXError* pclErreur) override { return {}; }
  bool vbAlterTable(const wchar_t* pszTable, ITableDesc* piNouvelle, int nOption, CXError* pclErreur) override { return {}; }
  bool vbCreateView(const wchar_t* pszNom, const wchar_t* pszUUID, signed char bAlter, signed char bMaterialisee, signed char bAvecDonnees, signed char bCheckOption, const wchar_t* pszTexte, ITTableau<const wchar_t*>* piTables, CXError* pclErreur) override { return {}; }
  bool vbDropView(const wchar_t* pszNom, signed char bSiExiste, signed char bMaterialisee, signed char bCascade, CXError* pclErreur) override { return {}; }
  bool vbRefreshView(const wchar_t* pszNom, signed char bAvecDonnees, CXError* pclErreur) override { return {}; }
  bool vbIsSQLView(const wchar_t* pszNom, std::wstring* psCode, CXError* pclErreur) override { return {}; }
  bool vbGetTablePhysicalName(const wchar_t* pszNom, std::wstring& sChemin, CXError* pclErreur) override { return {}; }
  bool vbSQL_ItemInTableFromView(const wchar_t* pszVue, const wchar_t* pszColonne, CXError* pclErreur) override { return {}; }
  ITableDesc* vpiGetTableDescFromView(const wchar_t* pszVue, const CTableauView* pclVues, ICacheTableDesc* piCache, CXError* pclErreur) override { return {}; }
  bool vbPhysicalTableExist(const wchar_t* pszNom, CXError* pclErreur) override { return {}; }
  ITableDesc* vpiSQLGetTableDesc(const wchar_t* pszNom, ICacheTableDesc* piCache, CXError* pclErreur) override { return {}; }
  bool vbIsSQLViewOrMaterializedView(const wchar_t* pszNom, CXError* pclErreur) override { return {}; }
  bool vbSQLBeginTransaction(int nNiveau, CXError* pclErreur) override { return {}; }
  bool vbSQLCommitTransaction(signed char bChaine, CXError* pclErreur) override { return {}; }
  bool vbSQLRollbackTransaction(signed char bChaine, CXError* pclErreur) override { return {}; }
  bool vbSQLSetTransactionIsolation(int nNiveau, CXError* pclErreur) override { return {}; }
  bool bCreateQueryAccess(IDataAccess** ppiSortie, ICommandeSql* piCommande, const wchar_t* pszNom, const wchar_t* pszTexte, unsigned int nMode, IDataAccess* piSource, signed char bFlag, CXError* pclErreur) override { return {}; }
  void vSQL_RetientTablesTrouvees(signed char bDebut) override {}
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

#pragma clang diagnostic pop
