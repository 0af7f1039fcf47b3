// IRequeteManager: object 30 "RequeteManager" of the SQL library (component
// 28), the SQL query manager, as the database engine reaches it. It runs,
// parses and converts SQL text and compiled queries, calling the table
// manager it is given back (ITableManager) to bind names and open data
// accesses. An operation that returns an interface hands it with one
// reference for the caller, but the parser information, whose count is
// still 0; a failure returns null or false with the error object filled.
#pragma once

#include "include/IStdVersion.h"
#include "util/strings/CXYString.h"

namespace vj {

class CAny;
class CAUStringManip;
class CCompatAnsiUnicode;
class CSimpleBuffer;
class CXError;
class ICommandeSql;
class IDataAccess;
class IDataAccessSqlOp;
class IExpEvaluable;
class INAConnectionDescription;
class INAQueryParametersValue;
class IQBDataSourceDescription;
class IQueryExecution;
class ISQLParserInformation;
class ITableManager;
template <class T>
class ITTableau;

class IRequeteManager : public IStdVersion {
 public:
  static constexpr int kOBJET = 30;
  static constexpr int kVERSION = 2;

  virtual int Release() = 0;                  // 6
  virtual int AddRef() = 0;                   // 7
  virtual void* pQueryProxy(int nObjet) = 0;  // 8
  virtual int nVersion() = 0;                 // 9

  // Runs SQL text (or a compiled query with its parameter values) and gives
  // the data access of its last statement.
  virtual IDataAccess* piGetDataAccess(CXError* pclErreur, const wchar_t* pszNom, int nMode,
                                       const CCompatAnsiUnicode& clCompat, ITableManager* piTables,
                                       CXYString<wchar_t> sTexte, INAQueryParametersValue* piParametres,
                                       const IQueryExecution* piExecution) = 0;  // 10
  virtual IDataAccess* piGetDataAccess(CXError* pclErreur, const wchar_t* pszNom, int nMode,
                                       const CCompatAnsiUnicode& clCompat, ITableManager* piTables,
                                       CSimpleBuffer* pclCompile, int nNbParam, CAny* pclValeurs,
                                       const IQueryExecution* piExecution) = 0;  // 11
  // What a native driver needs of a statement it runs itself.
  virtual ISQLParserInformation* piGetNewSQLParserInformation(CXError* pclErreur, const wchar_t* pszNom,
                                                              ITableManager* piTables, CXYString<wchar_t> sTexte,
                                                              int nMode, INAQueryParametersValue* piParametres) = 0;  // 12
  virtual ISQLParserInformation* piGetNewSQLParserInformationEx(CXError* pclErreur, const wchar_t* pszNom,
                                                                ITableManager* piTables, CSimpleBuffer* pclCompile,
                                                                int nMode, int nNbParam, CAny* pclValeurs) = 0;  // 13
  // Parses (and binds) without running: the first statement.
  virtual ICommandeSql* piStartAnalyse(CXError* pclErreur, ITableManager* piTables, CSimpleBuffer* pclCompile,
                                       int nNbParam, CAny* pclValeurs) = 0;  // 14
  virtual ICommandeSql* piStartAnalyse(CXError* pclErreur, ITableManager* piTables, CXYString<wchar_t> sTexte,
                                       int nMode) = 0;  // 15
  virtual void vComptageInstance(CXYString<wchar_t>* psSortie) = 0;  // 16
  virtual ICommandeSql* piPrepare(ITableManager* piTables, const wchar_t* pszNom, CXYString<wchar_t> sTexte,
                                  int nMode, CXError* pclErreur) = 0;  // 17
  virtual void vQueryStringConversion(const wchar_t* pszTexte, int nMode, char* pszSortie8, wchar_t* pszSortie,
                                      CAUStringManip* pclResultat) = 0;  // 18
  // Whether a compiled query is of the older form (texts in 8 bits).
  virtual bool vbIsVersionVJR17(CSimpleBuffer* pclCompile) = 0;  // 19
  // The SQL text of a compiled query, its parameter values written in.
  virtual bool vbGetCodeSQLFromVJR(ITableManager* piTables, const wchar_t* pszNom, int* pnMode,
                                   CSimpleBuffer* pclCompile, int nNbParam, CAny* pclValeurs,
                                   CXYString<wchar_t>& sSortie, CXError& clErreur) = 0;  // 20
  virtual void vQueryStringConversionA16ToWide(const char* pszTexte, CXYString<wchar_t>& sSortie) = 0;  // 21
  virtual ICommandeSql* vpiRemplaceParameters(ICommandeSql* piCommande, ITTableau<CAny&>& tabValeurs,
                                              CXError& clErreur) = 0;  // 22
  // Every statement of a text, parsed for a query editor.
  virtual ITTableau<ICommandeSql*>* piStartAnalyseEdition(CXError* pclErreur, ITableManager* piTables,
                                                          CXYString<wchar_t> sTexte, int nMode) = 0;  // 23
  virtual void vXAllocCountDump(const wchar_t* pszChemin) = 0;  // 24
  virtual bool vxbConvertViewCodeToServer(const wchar_t* pszVue, const wchar_t* pszTexte,
                                          CXYString<wchar_t>& sSortie, ITableManager* piTables,
                                          CXError* pclErreur) = 0;  // 25

  // Compiles a text as an SQL expression (option 64: the text is Unicode)
  // bound to the table description and, for values, to the data access and
  // the connection (each may be null). Null with the error filled when the
  // text does not compile. The expression is the caller's.
  static constexpr int kOPTION_UNICODE = 64;
  virtual IExpEvaluable* vpiGetExpression(CXYString<wchar_t> sTexte, IQBDataSourceDescription* piTable,
                                          IDataAccessSqlOp* piAcces, INAConnectionDescription* piConnexion,
                                          int nOptions, CXError* pclErreur) = 0;  // 26

 protected:
  ~IRequeteManager() = default;
};

}  // namespace vj
