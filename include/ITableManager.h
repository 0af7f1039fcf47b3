// ITableManager: what the SQL library asks of an engine context's table
// manager to bind, plan and run SQL: names, descriptions and data accesses
// of tables, query nodes and snapshots, transactions and views. The engine
// implements it (db/tablemanager/CTableManager); the SQL library holds it
// only through this interface.
//
// The slots keep their order: the two empty ones (m94, m100) hold places
// that callers index by position. Operations whose name starts with x raise
// the engine's error; those taking a CXError* never raise and fill it.
#pragma once

#include <string>

#include "include/STCacheTableDesc.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CHashTableBounce;
class CTableauView;
class CTStringArray;
class CXError;
class ICommandeSql;
class IDataAccess;
class IEnumInfoRubrique;
class IItemData;
class ILink;
class INAConnectionDescription;
class IQBContextExtended;
class IQBDataSourceDescription;
class IQBUtil;
class IQueryExecution;
class ISQLParserInformation;
class ITableDesc;
template <class T>
class ITTableau;

class ITableManager {
 public:
  // Query nodes of the rule-based planner: a cartesian product, a join.
  virtual IDataAccess* xpiCreateQueryCartesian_OldQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche,
                                                                 IDataAccess* piDroite) = 0;
  virtual IDataAccess* xpiCreateQueryJoin_OldQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche,
                                                            IDataAccess* piDroite) = 0;
  // The data access of a parsed SQL command (null after a writing one).
  virtual IDataAccess* xpiCreateQueryAccess(ICommandeSql* piCommande, const wchar_t* pszNom, const wchar_t* pszTexte,
                                            unsigned int nOptions, IDataAccess* piSource, signed char bFlag) = 0;
  // A new data access on a table or view for the SQL engine.
  virtual IDataAccess* vpiGetNewDataAccessSQL(const wchar_t* pszNom, const void* pVue, signed char bFlag,
                                              ITableDesc* piDesc, const wchar_t* pszSecond, signed char bFlag2,
                                              CXError* pclErreur) = 0;
  // Snapshots: of a query node, of a data access.
  virtual IDataAccess* xpiCreateSnapShotQuery(const wchar_t* pszNom, IDataAccess* piSource,
                                              IEnumInfoRubrique* piColonnes, int nMode) = 0;
  virtual IDataAccess* xpiGetNewSnapShot(const wchar_t* pszNom, IDataAccess* piSource, const wchar_t* pszRubriques,
                                         int nMode) = 0;
  // A native query on an external connection.
  virtual IDataAccess* vxpclCreateQueryAccessNative(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                                    ISQLParserInformation* piInfoParseur,
                                                    const IQueryExecution* piExecution) = 0;
  virtual IDataAccess* xpiCreateQueryUnion(ICommandeSql* piCommande, const wchar_t* pszNom) = 0;
  // The data accesses the SQL engine declares while a query initialises.
  virtual bool xbSQL_DeclareDataAccess(IDataAccess* piAcces) = 0;
  virtual IDataAccess* xpiSQL_GetExistingDataAccess(const wchar_t* pszNom, signed char b1, signed char b2,
                                                    signed char b3) = 0;
  virtual void SQL_EndQueryInit() = 0;
  virtual void CloseDataAccess(IDataAccess* piAcces) = 0;
  // Copies for another context. A table manager is copied only with its
  // context: the copy without one is null. The copy recorded for this one
  // in the hash of copies (null when none): true when one was found.
  virtual ITableManager* vxpiCopyContext(CHashTableBounce* pclCopies, void* pInformation, unsigned int nOptions) = 0;
  virtual bool bGetInterfaceHashReference(ITableManager** ppiSortie, CHashTableBounce* pclCopies,
                                          unsigned int nOptions) = 0;
  virtual const wchar_t* pszSQL_GetOriginalName(const wchar_t* pszNom) = 0;
  virtual bool vbSQL_IsTypeNative(const wchar_t* pszNom) = 0;
  virtual void m94EmptyMethodTableManager() = 0;
  virtual ILink* xpiSQL_GetLink(const wchar_t* pszTable1, const wchar_t* pszRubrique1, const wchar_t* pszTable2,
                                const wchar_t* pszRubrique2) = 0;
  virtual void m100EmptyMethodTableManager() = 0;
  virtual bool bSQL_TableNameExists(const wchar_t* pszNom) = 0;
  virtual void vxSQL_GetNativeDriverVersion(int* pnDriver, unsigned int* pnVersion, const wchar_t* pszNom) = 0;
  virtual INAConnectionDescription* xpiGetConnectionDescription(const wchar_t* pszNom) = 0;
  virtual IQBUtil* piGetQBUtil() = 0;
  virtual bool vbCreateQueryAccessCS(IDataAccess** ppiSortie, const wchar_t* pszNom, int nMode,
                                     const wchar_t* pszTexte, ICommandeSql* piCommande, CXError* pclErreur) = 0;
  virtual const wchar_t* pszSQL_GetPhysicalName(const wchar_t* pszNom) = 0;
  virtual IQBContextExtended* piGetContext() = 0;
  virtual bool vSQL_bExistingQueryOrSnapShot(const wchar_t* pszNom) = 0;
  // Fills sNom (empty when unknown).
  virtual void SQL_GetCurrentPhysicalName(const wchar_t* pszNom, std::wstring& sNom) = 0;
  virtual bool bFullTextIndexInTable(const wchar_t* pszTable, const wchar_t* pszIndex) = 0;
  // pszNom: a buffer of 256 characters; the name is copied cut to fit.
  virtual bool bGetFullTextName(const wchar_t* pszTable, CTStringArray* pclRubriques, wchar_t* pszNom,
                                CXError* pclErreur) = 0;
  virtual i64 vllGetLastInsertIdAuto() = 0;
  virtual bool bSQL_bTableExistsOnDisk(const wchar_t* pszNom, CXError* pclErreur) = 0;
  virtual IDataAccess* vpiGetNewDataAccess(const wchar_t* pszNom, CXError* pclErreur) = 0;
  virtual IDataAccess* vpiGetQuery(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                   const wchar_t* pszTexte, CXError* pclErreur) = 0;
  virtual ITableDesc* vpiGetTableDesc(const wchar_t* pszTable, CXError* pclErreur) = 0;
  virtual IDataAccess* vpiCreateQueryUnionForJoin(IDataAccess* piPremier, IDataAccess* piSecond,
                                                  IEnumInfoRubrique* piColonnes, const wchar_t* pszNom,
                                                  CXError* pclErreur) = 0;
  // The description cache of the SQL library's binder (null: none) is
  // lent with the lookups of descriptions and items; the table manager may
  // store descriptions in it (STCacheTableDesc.h).
  virtual bool vbSQL_ItemInTable(const wchar_t* pszNom, const wchar_t* pszColonne, ICacheTableDesc* piCache,
                                 CXError* pclErreur) = 0;
  virtual IDataAccess* vxpiCreateQueryJoin_NewQueryOptimizer(IEnumInfoRubrique* piColonnes, IDataAccess* piGauche,
                                                             IDataAccess* piDroite) = 0;
  virtual IDataAccess* vxpiGetNewDataAccess(IQBDataSourceDescription* piDesc, const wchar_t* pszNom) = 0;
  virtual ITableDesc* vpiGetPhysicalTableDesc(const wchar_t* pszTable, CXError* pclErreur) = 0;
  virtual bool vbAlterTable(const wchar_t* pszTable, ITableDesc* piNouvelle, int nOption, CXError* pclErreur) = 0;
  // Views created, refreshed or dropped by SQL statements.
  virtual bool vbCreateView(const wchar_t* pszNom, const wchar_t* pszUUID, signed char bAlter, signed char bMaterialisee,
                            signed char bAvecDonnees, signed char bCheckOption, const wchar_t* pszTexte,
                            ITTableau<const wchar_t*>* piTables, CXError* pclErreur) = 0;
  virtual bool vbDropView(const wchar_t* pszNom, signed char bSiExiste, signed char bMaterialisee, signed char bCascade,
                          CXError* pclErreur) = 0;
  virtual bool vbRefreshView(const wchar_t* pszNom, signed char bAvecDonnees, CXError* pclErreur) = 0;
  virtual bool vbIsSQLView(const wchar_t* pszNom, std::wstring* psCode, CXError* pclErreur) = 0;
  virtual bool vbGetTablePhysicalName(const wchar_t* pszNom, std::wstring& sChemin, CXError* pclErreur) = 0;
  virtual bool vbSQL_ItemInTableFromView(const wchar_t* pszVue, const wchar_t* pszColonne, CXError* pclErreur) = 0;
  virtual ITableDesc* vpiGetTableDescFromView(const wchar_t* pszVue, const CTableauView* pclVues,
                                              ICacheTableDesc* piCache, CXError* pclErreur) = 0;
  virtual bool vbPhysicalTableExist(const wchar_t* pszNom, CXError* pclErreur) = 0;
  virtual ITableDesc* vpiSQLGetTableDesc(const wchar_t* pszNom, ICacheTableDesc* piCache, CXError* pclErreur) = 0;
  virtual bool vbIsSQLViewOrMaterializedView(const wchar_t* pszNom, CXError* pclErreur) = 0;
  // The SQL transaction statements: BEGIN with its isolation level, COMMIT
  // and ROLLBACK with their chain flag (a new transaction begins after).
  virtual bool vbSQLBeginTransaction(int nNiveau, CXError* pclErreur) = 0;
  virtual bool vbSQLCommitTransaction(signed char bChaine, CXError* pclErreur) = 0;
  virtual bool vbSQLRollbackTransaction(signed char bChaine, CXError* pclErreur) = 0;
  virtual bool vbSQLSetTransactionIsolation(int nNiveau, CXError* pclErreur) = 0;
  virtual bool bCreateQueryAccess(IDataAccess** ppiSortie, ICommandeSql* piCommande, const wchar_t* pszNom,
                                  const wchar_t* pszTexte, unsigned int nMode, IDataAccess* piSource,
                                  signed char bFlag, CXError* pclErreur) = 0;
  // A statement's span on the calling thread, from before its checks to the
  // end of its road (bDebut true opens it, false closes the one it opened;
  // spans nest; another thread's span keeps nothing for this one). Inside
  // it, a table the checks' description (vpiSQLGetTableDesc) found open is
  // kept with the identification its path, description, kind and
  // parameters made; the first SQL opening of that name
  // (vpiGetNewDataAccessSQL) under the same description, kind and
  // parameters looks the table up by it instead of making the path again:
  // the statement opens the table its checks found. A table manager may
  // keep nothing.
  virtual void vSQL_RetientTablesTrouvees(signed char bDebut) = 0;
  // What a statement's placement asks of each table it reads, in one call:
  // the three answers vSQL_bExistingQueryOrSnapShot, vbSQL_IsTypeNative
  // and xpiGetConnectionDescription give for the name, asked in that order
  // (the connection with its one external reference for the caller, or
  // null). A failure throws as the question that failed would, the answers
  // before it written.
  virtual void vxSQL_GetPlacementTable(const wchar_t* pszNom, signed char* pbRequete, signed char* pbNative,
                                       INAConnectionDescription** ppiConnexion) = 0;

 protected:
  ITableManager() = default;
  virtual ~ITableManager() = default;
  ITableManager(const ITableManager&) = delete;
  ITableManager& operator=(const ITableManager&) = delete;
};

}  // namespace vj
