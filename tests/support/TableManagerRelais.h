// CTableManagerRelais: a table manager that stands before another and
// passes every call to it, for the tests whose stand-ins answer a few
// calls themselves (an external database's driver over the real engine's
// tables) and leave the rest to the engine.
#pragma once

#include <string>

#include "include/ITableManager.h"

namespace vj::test {

class CTableManagerRelais : public ITableManager {
 public:
  explicit CTableManagerRelais(ITableManager* pi) : m_pi(pi) {}

  IDataAccess* xpiCreateQueryCartesian_OldQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche, IDataAccess* piDroite) override { return m_pi->xpiCreateQueryCartesian_OldQueryOptimizer(piColonnes, piGauche, piDroite); }
  IDataAccess* xpiCreateQueryJoin_OldQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche, IDataAccess* piDroite) override { return m_pi->xpiCreateQueryJoin_OldQueryOptimizer(piColonnes, piGauche, piDroite); }
  IDataAccess* xpiCreateQueryAccess(ICommandeSql* piCommande, const wchar_t* pszNom, const wchar_t* pszTexte, unsigned int nOptions, IDataAccess* piSource, signed char bFlag) override { return m_pi->xpiCreateQueryAccess(piCommande, pszNom, pszTexte, nOptions, piSource, bFlag); }
  IDataAccess* vpiGetNewDataAccessSQL(const wchar_t* pszNom, const void* pVue, signed char bFlag, ITableDesc* piDesc, const wchar_t* pszSecond, signed char bFlag2, CXError* pclErreur) override { return m_pi->vpiGetNewDataAccessSQL(pszNom, pVue, bFlag, piDesc, pszSecond, bFlag2, pclErreur); }
  IDataAccess* xpiCreateSnapShotQuery(const wchar_t* pszNom, IDataAccess* piSource, IEnumInfoRubrique* piColonnes, int nMode) override { return m_pi->xpiCreateSnapShotQuery(pszNom, piSource, piColonnes, nMode); }
  IDataAccess* xpiGetNewSnapShot(const wchar_t* pszNom, IDataAccess* piSource, const wchar_t* pszRubriques, int nMode) override { return m_pi->xpiGetNewSnapShot(pszNom, piSource, pszRubriques, nMode); }
  IDataAccess* vxpclCreateQueryAccessNative(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode, ISQLParserInformation* piInfoParseur, const IQueryExecution* piExecution) override { return m_pi->vxpclCreateQueryAccessNative(pszNom, pszConnexion, nMode, piInfoParseur, piExecution); }
  IDataAccess* xpiCreateQueryUnion(ICommandeSql* piCommande, const wchar_t* pszNom) override { return m_pi->xpiCreateQueryUnion(piCommande, pszNom); }
  bool xbSQL_DeclareDataAccess(IDataAccess* piAcces) override { return m_pi->xbSQL_DeclareDataAccess(piAcces); }
  IDataAccess* xpiSQL_GetExistingDataAccess(const wchar_t* pszNom, signed char b1, signed char b2, signed char b3) override { return m_pi->xpiSQL_GetExistingDataAccess(pszNom, b1, b2, b3); }
  void SQL_EndQueryInit() override { m_pi->SQL_EndQueryInit(); }
  void CloseDataAccess(IDataAccess* piAcces) override { m_pi->CloseDataAccess(piAcces); }
  ITableManager* vxpiCopyContext(CHashTableBounce* pclCopies, void* pInformation, unsigned int nOptions) override { return m_pi->vxpiCopyContext(pclCopies, pInformation, nOptions); }
  bool bGetInterfaceHashReference(ITableManager** ppiSortie, CHashTableBounce* pclCopies, unsigned int nOptions) override { return m_pi->bGetInterfaceHashReference(ppiSortie, pclCopies, nOptions); }
  const wchar_t* pszSQL_GetOriginalName(const wchar_t* pszNom) override { return m_pi->pszSQL_GetOriginalName(pszNom); }
  bool vbSQL_IsTypeNative(const wchar_t* pszNom) override { return m_pi->vbSQL_IsTypeNative(pszNom); }
  void m94EmptyMethodTableManager() override { m_pi->m94EmptyMethodTableManager(); }
  ILink* xpiSQL_GetLink(const wchar_t* pszTable1, const wchar_t* pszRubrique1, const wchar_t* pszTable2, const wchar_t* pszRubrique2) override { return m_pi->xpiSQL_GetLink(pszTable1, pszRubrique1, pszTable2, pszRubrique2); }
  void m100EmptyMethodTableManager() override { m_pi->m100EmptyMethodTableManager(); }
  bool bSQL_TableNameExists(const wchar_t* pszNom) override { return m_pi->bSQL_TableNameExists(pszNom); }
  void vxSQL_GetNativeDriverVersion(int* pnDriver, unsigned int* pnVersion, const wchar_t* pszNom) override { m_pi->vxSQL_GetNativeDriverVersion(pnDriver, pnVersion, pszNom); }
  INAConnectionDescription* xpiGetConnectionDescription(const wchar_t* pszNom) override { return m_pi->xpiGetConnectionDescription(pszNom); }
  IQBUtil* piGetQBUtil() override { return m_pi->piGetQBUtil(); }
  bool vbCreateQueryAccessCS(IDataAccess** ppiSortie, const wchar_t* pszNom, int nMode, const wchar_t* pszTexte, ICommandeSql* piCommande, CXError* pclErreur) override { return m_pi->vbCreateQueryAccessCS(ppiSortie, pszNom, nMode, pszTexte, piCommande, pclErreur); }
  const wchar_t* pszSQL_GetPhysicalName(const wchar_t* pszNom) override { return m_pi->pszSQL_GetPhysicalName(pszNom); }
  IQBContextExtended* piGetContext() override { return m_pi->piGetContext(); }
  bool vSQL_bExistingQueryOrSnapShot(const wchar_t* pszNom) override { return m_pi->vSQL_bExistingQueryOrSnapShot(pszNom); }
  void SQL_GetCurrentPhysicalName(const wchar_t* pszNom, std::wstring& sNom) override { m_pi->SQL_GetCurrentPhysicalName(pszNom, sNom); }
  bool bFullTextIndexInTable(const wchar_t* pszTable, const wchar_t* pszIndex) override { return m_pi->bFullTextIndexInTable(pszTable, pszIndex); }
  bool bGetFullTextName(const wchar_t* pszTable, CTStringArray* pclRubriques, wchar_t* pszNom, CXError* pclErreur) override { return m_pi->bGetFullTextName(pszTable, pclRubriques, pszNom, pclErreur); }
  i64 vllGetLastInsertIdAuto() override { return m_pi->vllGetLastInsertIdAuto(); }
  bool bSQL_bTableExistsOnDisk(const wchar_t* pszNom, CXError* pclErreur) override { return m_pi->bSQL_bTableExistsOnDisk(pszNom, pclErreur); }
  IDataAccess* vpiGetNewDataAccess(const wchar_t* pszNom, CXError* pclErreur) override { return m_pi->vpiGetNewDataAccess(pszNom, pclErreur); }
  IDataAccess* vpiGetQuery(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode, const wchar_t* pszTexte, CXError* pclErreur) override { return m_pi->vpiGetQuery(pszNom, pszConnexion, nMode, pszTexte, pclErreur); }
  ITableDesc* vpiGetTableDesc(const wchar_t* pszTable, CXError* pclErreur) override { return m_pi->vpiGetTableDesc(pszTable, pclErreur); }
  IDataAccess* vpiCreateQueryUnionForJoin(IDataAccess* piPremier, IDataAccess* piSecond, IEnumInfoRubrique* piColonnes, const wchar_t* pszNom, CXError* pclErreur) override { return m_pi->vpiCreateQueryUnionForJoin(piPremier, piSecond, piColonnes, pszNom, pclErreur); }
  bool vbSQL_ItemInTable(const wchar_t* pszNom, const wchar_t* pszColonne, ICacheTableDesc* piCache, CXError* pclErreur) override { return m_pi->vbSQL_ItemInTable(pszNom, pszColonne, piCache, pclErreur); }
  IDataAccess* vxpiCreateQueryJoin_NewQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche, IDataAccess* piDroite) override { return m_pi->vxpiCreateQueryJoin_NewQueryOptimizer(piColonnes, piGauche, piDroite); }
  IDataAccess* vxpiGetNewDataAccess(IQBDataSourceDescription* piDesc, const wchar_t* pszNom) override { return m_pi->vxpiGetNewDataAccess(piDesc, pszNom); }
  ITableDesc* vpiGetPhysicalTableDesc(const wchar_t* pszTable, CXError* pclErreur) override { return m_pi->vpiGetPhysicalTableDesc(pszTable, pclErreur); }
  bool vbAlterTable(const wchar_t* pszTable, ITableDesc* piNouvelle, int nOption, CXError* pclErreur) override { return m_pi->vbAlterTable(pszTable, piNouvelle, nOption, pclErreur); }
  bool vbCreateView(const wchar_t* pszNom, const wchar_t* pszUUID, signed char bAlter, signed char bMaterialisee, signed char bAvecDonnees, signed char bCheckOption, const wchar_t* pszTexte, ITTableau<const wchar_t*>* piTables, CXError* pclErreur) override { return m_pi->vbCreateView(pszNom, pszUUID, bAlter, bMaterialisee, bAvecDonnees, bCheckOption, pszTexte, piTables, pclErreur); }
  bool vbDropView(const wchar_t* pszNom, signed char bSiExiste, signed char bMaterialisee, signed char bCascade, CXError* pclErreur) override { return m_pi->vbDropView(pszNom, bSiExiste, bMaterialisee, bCascade, pclErreur); }
  bool vbRefreshView(const wchar_t* pszNom, signed char bAvecDonnees, CXError* pclErreur) override { return m_pi->vbRefreshView(pszNom, bAvecDonnees, pclErreur); }
  bool vbIsSQLView(const wchar_t* pszNom, std::wstring* psCode, CXError* pclErreur) override { return m_pi->vbIsSQLView(pszNom, psCode, pclErreur); }
  bool vbGetTablePhysicalName(const wchar_t* pszNom, std::wstring& sChemin, CXError* pclErreur) override { return m_pi->vbGetTablePhysicalName(pszNom, sChemin, pclErreur); }
  bool vbSQL_ItemInTableFromView(const wchar_t* pszVue, const wchar_t* pszColonne, CXError* pclErreur) override { return m_pi->vbSQL_ItemInTableFromView(pszVue, pszColonne, pclErreur); }
  ITableDesc* vpiGetTableDescFromView(const wchar_t* pszVue, const CTableauView* pclVues, ICacheTableDesc* piCache, CXError* pclErreur) override { return m_pi->vpiGetTableDescFromView(pszVue, pclVues, piCache, pclErreur); }
  bool vbPhysicalTableExist(const wchar_t* pszNom, CXError* pclErreur) override { return m_pi->vbPhysicalTableExist(pszNom, pclErreur); }
  ITableDesc* vpiSQLGetTableDesc(const wchar_t* pszNom, ICacheTableDesc* piCache, CXError* pclErreur) override { return m_pi->vpiSQLGetTableDesc(pszNom, piCache, pclErreur); }
  bool vbIsSQLViewOrMaterializedView(const wchar_t* pszNom, CXError* pclErreur) override { return m_pi->vbIsSQLViewOrMaterializedView(pszNom, pclErreur); }
  bool vbSQLBeginTransaction(int nNiveau, CXError* pclErreur) override { return m_pi->vbSQLBeginTransaction(nNiveau, pclErreur); }
  bool vbSQLCommitTransaction(signed char bChaine, CXError* pclErreur) override { return m_pi->vbSQLCommitTransaction(bChaine, pclErreur); }
  bool vbSQLRollbackTransaction(signed char bChaine, CXError* pclErreur) override { return m_pi->vbSQLRollbackTransaction(bChaine, pclErreur); }
  bool vbSQLSetTransactionIsolation(int nNiveau, CXError* pclErreur) override { return m_pi->vbSQLSetTransactionIsolation(nNiveau, pclErreur); }
  bool bCreateQueryAccess(IDataAccess** ppiSortie, ICommandeSql* piCommande, const wchar_t* pszNom, const wchar_t* pszTexte, unsigned int nMode, IDataAccess* piSource, signed char bFlag, CXError* pclErreur) override { return m_pi->bCreateQueryAccess(ppiSortie, piCommande, pszNom, pszTexte, nMode, piSource, bFlag, pclErreur); }
  void vSQL_RetientTablesTrouvees(signed char bDebut) override { m_pi->vSQL_RetientTablesTrouvees(bDebut); }
  // The three questions it stands for, asked of this relay (a test's relay
  // may answer any of them itself).
  void vxSQL_GetPlacementTable(const wchar_t* pszNom, signed char* pbRequete, signed char* pbNative,
                               INAConnectionDescription** ppiConnexion) override {
    *pbRequete = vSQL_bExistingQueryOrSnapShot(pszNom) ? 1 : 0;
    *pbNative = vbSQL_IsTypeNative(pszNom) ? 1 : 0;
    *ppiConnexion = xpiGetConnectionDescription(pszNom);
  }

 protected:
  ITableManager* m_pi;
};

}  // namespace vj::test
