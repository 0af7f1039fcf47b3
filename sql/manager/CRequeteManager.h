// CRequeteManager: the query manager as the sub-query nodes see it: it
// makes the engine data access that runs a nested SELECT under a name.
// This is its least form: the planner's manager answers it.
#pragma once

#include <string>
#include <vector>

#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CAny;
class CCommandeSql;
class CCommandeSqlRub;
class CCorrecteurSqlQBExec;
class CSimpleBuffer;
class CXError;
class INAQueryParametersValue;
class IQueryExecution;
class ISQLParserInformation;
class CRequeteSelect;
class CTableauView;
class ICommandeForOp;
class IDataAccess;
class ITableManager;

class CRequeteManager {
 public:
  virtual ~CRequeteManager() = default;

  // ---- The external-database road (CRequeteManagerExterne.cpp).
  // The access a native driver makes of the statement, its tables on the
  // connection of its first FROM entry: the driver's number and version
  // (the table manager's) choose the information it gets: the given text
  // and statement (old method), or the text rewritten and parsed again
  // (__xpiGetNewSQLParserInformation); a SELECT with union members, its
  // own text (the members ran before it, on their own). The information
  // goes once the driver has it. Such a SELECT's access is its own; the
  // union of the members is made over them, and, under option 0x02, a
  // snapshot of it named after the statement, sorted by the ORDER BY
  // items and filled (unless the statement is a correlated sub-query).
  // The statement keeps the result as its data access (a SELECT with one
  // reference of its own); one reference for the caller. Throws.
  IDataAccess* __xpclGetTableAccessQueryExt(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, int nMode,
                                            CCorrecteurSqlQBExec* pclCorrecteur, CCommandeSqlRub* pclRequete,
                                            const IQueryExecution* piExecution, unsigned nOption = 0x02);
  // Drivers 15 up to version 2, 17 and 32 up to 4, and 101.
  static bool s_bAncienneMethodeExterne(int nDriver, unsigned int nVersion);
  // The parser information of a text for a driver, with the count 0.
  // With a table manager: the text parsed (reference 1.8; no statement
  // 1.16), the parameters given their values (1.7), each statement's
  // HAVING and WHERE clauses regenerated from their trees and its FROM
  // clause normalised, the text parsed again and its first statement
  // verified (1.13); every failure user error 28000002 with the name.
  // Without one: nothing parsed, the parameter marks ({name}) replaced by
  // their values as values (CSqlSauve::gxbRemplaceParRemplacementDirect).
  ISQLParserInformation* __xpiGetNewSQLParserInformation(const wchar_t* pszNom, ITableManager* piTables,
                                                         const CXYString<wchar_t>& sTexte, int nMode,
                                                         INAQueryParametersValue* piParametres);
  // The same for saved code: its text and mode with the values put in
  // (CRequeteManagerTexte::__xclGetRequete), then no parameter values.
  ISQLParserInformation* __xpiGetNewSQLParserInformationEx(const wchar_t* pszNom, ITableManager* piTables,
                                                           CSimpleBuffer* pclCompile, int nMode, int nNbParam,
                                                           CAny* pclValeurs);
  ISQLParserInformation* piGetNewSQLParserInformationEx(CXError* pclErreur, const wchar_t* pszNom,
                                                        ITableManager* piTables, CSimpleBuffer* pclCompile, int nMode,
                                                        int nNbParam, CAny* pclValeurs);
  // The same, its failures copied into the caller's error: null then.
  ISQLParserInformation* piGetNewSQLParserInformation(CXError* pclErreur, const wchar_t* pszNom,
                                                      ITableManager* piTables, CXYString<wchar_t> sTexte, int nMode,
                                                      INAQueryParametersValue* piParametres);
  // The clauses of each statement rewritten in the text, from the last
  // statement to the first: a SELECT's HAVING span (its start to its stop,
  // inclusive) becomes "HAVING " and the condition regenerated from its
  // tree, a WHERE span "WHERE " and its condition; then the statement
  // normalises its FROM clause there. Each statement is given the table
  // manager. A span outside the text is left.
  static void s_ReecritClauses(const std::vector<CCommandeSql*>& tab, CXYString<wchar_t>* psTexte,
                               ITableManager* piTables);
  // The data access that runs the statement under the name, with the mode
  // and the execution option, in the table manager's context; one
  // reference for the caller's keeping (null when none can be made). This
  // form has no planner: it throws the internal error of the library.
  virtual IDataAccess* xpclGetTableAccesQuery(const wchar_t* pszNom, int nMode, ITableManager* piTableManager,
                                              CRequeteSelect* pclRequete, int nOption);
  // A data access for a table name, as the statements and the planners
  // ask it: an access the engine already declared under the name as it
  // is (the three flags handed on), else a new one on the table or view.
  // Null when there is neither; the engine's error is thrown. One
  // reference is the caller's (dwRelease gives it back; the table manager
  // closes the access when the last one goes). The DUAL
  // pseudo-table comes with the rest of the query manager.
  static IDataAccess* xpiGetNewDataAccess(ITableManager* piTableManager, ICommandeForOp* piCommande,
                                          const wchar_t* pszNom, const CTableauView* pclVues,
                                          CCorrecteurSqlQBExec* pclCorrecteur, signed char b1, signed char b2,
                                          signed char b3);
  // The DUAL pseudo-table: a memory table "DUAL_%x" of one text item
  // "dummy" (size 2, default "X"), opened and given its one record.
  static IDataAccess* __piGetDualDataAccess(ITableManager* piTableManager);

  // ---- The local road of a SELECT (CRequeteManagerLocal.cpp).
  // The view mode of a query mode.
  static int s_xnConvertQueryModeToViewMode(u32 nMode);
  // The SELECT run on the local engine: its chain (under the cost-based
  // planner CRequeteSelect::xpclCreeDataAccess; under the rule-based
  // optimiser, through the key of its ORDER BY, pclCreeDataAccess_OldOptimizer
  // after bOptimise_OldOptimizer, a condition split first into UNION
  // members), then, unless mode bit 0x20000000 or the result is direct, a
  // snapshot of it carrying the DISTINCT and the partial selection, its
  // view sorted by the ORDER BY items (xFillTabSortItem), filled unless
  // option 0x08 (or mode bit 0x1000000) says not. One reference for the
  // caller; null when the statement gives no access.
  IDataAccess* __xpclGetTableAccessQueryQBSelect(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, u32 nMode,
                                                 CCorrecteurSqlQBExec* pclCorrecteur, CRequeteSelect* pclRequete,
                                                 unsigned nOption);
  // The members of the SELECT's union run locally before it, each under
  // "UNION_SRC<n>_<address>", the statement's union name "UNION_<address>";
  // false without members.
  bool __xbExecuteUnion(const CXYString<wchar_t>& sTexte, u32 nMode, CCorrecteurSqlQBExec* pclCorrecteur,
                        CRequeteSelect* pclRequete);
  // Rule-based optimiser: a statement whose analysis tree is a union of
  // branches becomes one SELECT per branch (itself, then duplicates as
  // UNION ALL members), each filtered by its branch's conditions; its
  // analysis tree is freed and it is marked an implicit union. False,
  // nothing changed, for any other tree; the internal error when the
  // statement already has UNION members.
  bool __xbDecoupeUnionImplicite(CRequeteSelect* pclRequete);
  // The sub-queries of the statement's FROM clause run locally before it,
  // each on its own text under its alias, run at once and filled; the
  // table manager is told of each access (xbSQL_DeclareDataAccess) so
  // that the statement's planner finds it by the alias. The accesses
  // declared before are forgotten first. false without sub-queries.
  bool __xbExecuteRequeteFrom(const CXYString<wchar_t>& sTexte, u32 nMode, CCorrecteurSqlQBExec* pclCorrecteur,
                              CCommandeSqlRub* pclRequete, unsigned nOption);
  // A SELECT run locally as one statement of a text: checked under option
  // 0x20, its union members and FROM sub-queries run first, then the
  // local road (direct when it may be without option 0x02). One reference
  // for the caller; no access is the internal error (1.15).
  IDataAccess* __xpclExecuteSelectLocal(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, u32 nMode,
                                        CCorrecteurSqlQBExec* pclCorrecteur, CRequeteSelect* pclRequete,
                                        unsigned nOption);
  // A snapshot that materialises a SELECT's result set from it: breakable
  // from mode bit 0x02, in query mode, distinct for a DISTINCT or when
  // told (a union without ALL), its partial selection (rows asked plus the
  // offset, the offset, the percent).
  static void s_RegleSnapShot(IDataAccess* piVue, CRequeteSelect* pclRequete, u32 nMode, bool bSansDoublons);
  // The optimisation-search mode (the query text services set it).
  bool bModeOptimisation() const { return m_bModeOptimisation; }

 private:
  bool m_bModeOptimisation = false;
};

}  // namespace vj
