// CRequeteManager: object 30 of the library, the query manager through
// which the engine hands SQL to this library (IRequeteManager). Given the
// text of one or more statements (or saved SQL code), it parses them under
// the parse mutex, places each (the database server, an external database
// through a native driver, the local engine), has the engine build the
// data accesses of the plan, and gives back the data access of the last
// statement. The sub-query nodes and the statements reach it too, for the
// accesses of their nested statements and of their tables.
//
// A new object serves every request of object 30: AddRef counts nothing
// and Release destroys it. One thread uses it for one call. The text
// services (CRequeteManagerTexte) are handed on to the one it keeps.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "include/IRequeteManager.h"
#include "sql/manager/CRequeteManagerTexte.h"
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
struct STInfoFichier;
template <class T>
class CTTableau;

class CRequeteManager : public IRequeteManager {
 public:
  CRequeteManager() = default;
  virtual ~CRequeteManager() = default;
  CRequeteManager(const CRequeteManager&) = delete;
  CRequeteManager& operator=(const CRequeteManager&) = delete;
  // A request's object (one made and destroyed a request) takes its block
  // from a recycler of its size; a derived class's goes to the heap.
  static constexpr std::size_t kMAX_LIBRES = 16;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // ---- IRequeteManager (CRequeteManagerRequetes.cpp). Each operation
  // that takes an error object copies the library's errors into it and
  // answers null or false.
  int nGetVersion() override { return 2; }
  int nGetCompatSince() override { return 2; }
  int nGetDllNum() override { return 28; }
  int Release() override;
  int AddRef() override { return 1; }
  void* pQueryProxy(int /*nObjet*/) override { return nullptr; }
  int nVersion() override { return 1; }
  // The statements of the text run in order (a SELECT or an EXPLAIN that
  // is not the last is skipped); the data access of the last one, one
  // reference for the caller (null when it gives none). Named parameter
  // values go into the statements' trees as values; without them a
  // parameter in the text does not parse. User error 28000002 with the
  // name: 1.7 no parse (no position with mode bit 0x800000), 1.14 no
  // statement, and the dispatch's.
  IDataAccess* piGetDataAccess(CXError* pclErreur, const wchar_t* pszNom, int nMode,
                               const CCompatAnsiUnicode& clCompat, ITableManager* piTables, CXYString<wchar_t> sTexte,
                               INAQueryParametersValue* piParametres, const IQueryExecution* piExecution) override;
  // Saved code: its text with the values put in (as values) and its
  // options' mode bits, then the text form without values.
  IDataAccess* piGetDataAccess(CXError* pclErreur, const wchar_t* pszNom, int nMode,
                               const CCompatAnsiUnicode& clCompat, ITableManager* piTables, CSimpleBuffer* pclCompile,
                               int nNbParam, CAny* pclValeurs, const IQueryExecution* piExecution) override;
  // The first statement parsed (execution and optimisation modes on),
  // run through the dispatch as "Analyse" under mode 0 and option 0x22
  // (checked, never on the server); one reference for the caller. 1.10
  // no parse, 1.18 no statement.
  ICommandeSql* piStartAnalyse(CXError* pclErreur, ITableManager* piTables, CSimpleBuffer* pclCompile, int nNbParam,
                               CAny* pclValeurs) override;
  ICommandeSql* piStartAnalyse(CXError* pclErreur, ITableManager* piTables, CXYString<wchar_t> sTexte,
                               int nMode) override;
  void vComptageInstance(CXYString<wchar_t>* /*psSortie*/) override {}
  ICommandeSql* piPrepare(ITableManager* piTables, const wchar_t* pszNom, CXYString<wchar_t> sTexte, int nMode,
                          CXError* pclErreur) override;
  void vQueryStringConversion(const wchar_t* pszTexte, int nMode, char* pszSortie8, wchar_t* pszSortie,
                              CAUStringManip* pclResultat) override;
  bool vbIsVersionVJR17(CSimpleBuffer* pclCompile) override;
  bool vbGetCodeSQLFromVJR(ITableManager* piTables, const wchar_t* pszNom, int* pnMode, CSimpleBuffer* pclCompile,
                           int nNbParam, CAny* pclValeurs, CXYString<wchar_t>& sSortie, CXError& clErreur) override;
  void vQueryStringConversionA16ToWide(const char* pszTexte, CXYString<wchar_t>& sSortie) override;
  ICommandeSql* vpiRemplaceParameters(ICommandeSql* piCommande, ITTableau<CAny&>& tabValeurs,
                                      CXError& clErreur) override;
  ITTableau<ICommandeSql*>* piStartAnalyseEdition(CXError* pclErreur, ITableManager* piTables,
                                                  CXYString<wchar_t> sTexte, int nMode) override;
  void vXAllocCountDump(const wchar_t* pszChemin) override;
  bool vxbConvertViewCodeToServer(const wchar_t* pszVue, const wchar_t* pszTexte, CXYString<wchar_t>& sSortie,
                                  ITableManager* piTables, CXError* pclErreur) override;
  IExpEvaluable* vpiGetExpression(CXYString<wchar_t> sTexte, IQBDataSourceDescription* piTable,
                                  IDataAccessSqlOp* piAcces, INAConnectionDescription* piConnexion, int nOptions,
                                  CXError* pclErreur) override;

  // ---- The dispatch (CRequeteManagerRequetes.cpp).
  // One statement of a request: the query name given to a SELECT, the
  // dispatch with option 0x27, the whole text handed to the access; the
  // statement terminated. One reference for the caller.
  IDataAccess* __xpiGetDataAccess(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, int nMode,
                                  ITableManager* piTables, CCommandeSql* pclRequete,
                                  const IQueryExecution* piExecution);
  // The road of one statement: views replaced (option 0x01), placement
  // (1.3), unions optimised, the check (option 0x20, 1.12), the union
  // members, FROM sub-queries and condition sub-queries run first; then
  // the server (under option 0x04, never with mode bit 0x08000000), the
  // external database or the local engine by kind (1.2 for a kind without
  // road; 1.15 for a SELECT without access). One reference for the caller;
  // null for the kinds that give none. Throws.
  IDataAccess* xpclGetTableAccesQuery(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, int nMode,
                                      ITableManager* piTables, CCommandeSql* pclRequete, unsigned nOption,
                                      const wchar_t* pszNomAlternatif, const IQueryExecution* piExecution);
  // The server road: null, the statement not run, under mode bit
  // 0x08000000, without option 0x04, or with an alternative name and
  // option 0x10; else the text as it stands to the table manager's client.
  IDataAccess* __xpclGetTableAccesQueryFromQBServer(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                                                    int nMode, ITableManager* piTables, CCommandeSql* pclRequete,
                                                    unsigned nOption, const wchar_t* pszNomAlternatif);
  // The optimisation search: the manager in optimisation mode with the
  // caller's file information, each statement run under the name
  // "Optimisation" with mode 0x4000000 and option 0x27 (1.1 no parse, 1.5
  // no statement). Throws.
  void xRechercheOptimisation(ITableManager* piTables, const CXYString<wchar_t>& sTexte,
                              CTTableau<STInfoFichier*>* ptabInfo);
  CTTableau<STInfoFichier*>* ptabGetInfoFichiers() const { return m_ptabInfoFichiers; }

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
                                                        int nNbParam, CAny* pclValeurs) override;
  // The same, its failures copied into the caller's error: null then.
  ISQLParserInformation* piGetNewSQLParserInformation(CXError* pclErreur, const wchar_t* pszNom,
                                                      ITableManager* piTables, CXYString<wchar_t> sTexte, int nMode,
                                                      INAQueryParametersValue* piParametres) override;
  // The clauses of each statement rewritten in the text, from the last
  // statement to the first: a SELECT's HAVING span (its start to its stop,
  // inclusive) becomes "HAVING " and the condition regenerated from its
  // tree, a WHERE span "WHERE " and its condition; then the statement
  // normalises its FROM clause there. Each statement is given the table
  // manager. A span outside the text is left.
  static void s_ReecritClauses(const std::vector<CCommandeSql*>& tab, CXYString<wchar_t>* psTexte,
                               ITableManager* piTables);
  // The data access that runs the nested statement of a condition under
  // its name, with the mode and the execution option, in the table
  // manager's context (the dispatch above, the statement's own text); the
  // access is the statement's to keep (it holds it until it ends), the
  // caller takes its own reference. Throws.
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
  // 0x20, its union members and FROM sub-queries run first, the accesses
  // of its condition's sub-queries made (option 11), then the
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
  // A view's fill goes to a pool's worker, whose stack is small (64 KB,
  // the thread layer's), and each level of an expression evaluated costs
  // a call of its own: a statement whose trees are deeper than the limit
  // below fills on the calling thread, whose stack is the program's. The
  // depth is counted in half-levels: a node two, an AND or OR node below
  // another one (whose frames are the smallest) one for the first 32 of a
  // list and none past them (those are evaluated by steps); a sub-query's
  // statement adds its own depth below its node. Measured once, when the
  // statement's view is made, over its WHERE part (join conditions in it),
  // its select list, HAVING and its union members.
  static constexpr int kPROFONDEUR_MAX_REMPLISSAGE_THREAD = 48;
  static int s_nProfondeurEvaluation(const CRequeteSelect* pclRequete);
  static bool s_bRemplitSurAppelant(const CRequeteSelect* pclRequete) {
    return s_nProfondeurEvaluation(pclRequete) > kPROFONDEUR_MAX_REMPLISSAGE_THREAD;
  }
  // The optimisation-search mode (the optimisation search sets it).
  bool bModeOptimisation() const { return m_bModeOptimisation; }

 private:
  // The values of the request's parameters went into the statement's tree,
  // not into the text, whose marks a server or a driver could not fill:
  // such a statement leaves written again from its tree, each value a
  // literal.
  bool __bValeursDansLArbre(const CCommandeSql* pclRequete) const;
  // Cleared at the start of the operations that run or analyse statements.
  void __EffaceModeOptimisation() {
    m_bModeOptimisation = false;
    m_ptabInfoFichiers = nullptr;
  }

  bool m_bModeOptimisation = false;
  // The running request's parameters were given values.
  bool m_bValeursParametres = false;
  CTTableau<STInfoFichier*>* m_ptabInfoFichiers = nullptr;
  CRequeteManagerTexte m_clTexte;
};

}  // namespace vj
