// A scripted query manager of the SQL library: each compilation answers the
// expression the test described (or fails with the error it gave), and
// records the text, the options and whether a table, an access and a
// connection were passed. Expressions count themselves, so that a test can
// check each one was given back. It is installed into the engine manager
// for the life of the object (unless built with false).
//
// The operations that run, parse or convert SQL record each call (name,
// text, mode, parameter values' types, the table manager given) and answer
// what the test set: an access, parser information, a statement, a text,
// or a failure with a user error. Inside each call given a table manager
// they call it back: m_fnProfondeur reads the table manager's lock depth
// at that moment (kept in m_tabProfondeurs), then m_fnRappel may run any
// operation of the table manager, as the SQL library does while it binds.
//
// The statements it hands out (CFakeCommandeSql, with CFakeInsert) are the
// test's: a kind, value lists, columns, tables, an insertion source.
#pragma once

#include <cwctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "include/ICommandeSql.h"
#include "include/IExpEvaluable.h"
#include "include/IInsert.h"
#include "include/IRequeteManager.h"
#include "tests/support/FakeEnumInfoRubrique.h"
#include "util/strings/CTStringArray.h"

namespace vj::test {


// One call of a running operation of the query manager.
struct STAppelRequetes {
  STAppelRequetes(std::string sOp, std::wstring sN, std::wstring sT, int nM, ITableManager* pi)
      : sOperation(std::move(sOp)), sNom(std::move(sN)), sTexte(std::move(sT)), nMode(nM), piTables(pi) {}
  std::string sOperation;       // "piGetDataAccess", "piStartAnalyse", ...
  std::wstring sNom;
  std::wstring sTexte;          // the SQL text (empty for a compiled query)
  int nMode = 0;
  ITableManager* piTables = nullptr;
  bool bCompile = false;        // a compiled buffer was given
  bool bParametres = false;     // a parameter record was given
  bool bExecution = false;      // execution options were given
  std::vector<int> tabTypes;    // the types of the parameter values given
};

class CFakeRequeteManager final : public IRequeteManager {
 public:
  explicit CFakeRequeteManager(bool bInstalle = true);
  ~CFakeRequeteManager();
  CFakeRequeteManager(const CFakeRequeteManager&) = delete;
  CFakeRequeteManager& operator=(const CFakeRequeteManager&) = delete;

  int nGetVersion() override { return kVERSION; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 28; }
  int Release() override { return ++m_nReleases, 0; }  // the test owns it
  int AddRef() override { return 1; }
  void* pQueryProxy(int) override { return nullptr; }
  int nVersion() override { return 1; }
  IDataAccess* piGetDataAccess(CXError* pclErreur, const wchar_t* pszNom, int nMode, const CCompatAnsiUnicode&,
                               ITableManager* piTables, CXYString<wchar_t> sTexte,
                               INAQueryParametersValue* piParametres, const IQueryExecution* piExecution) override;
  IDataAccess* piGetDataAccess(CXError* pclErreur, const wchar_t* pszNom, int nMode, const CCompatAnsiUnicode&,
                               ITableManager* piTables, CSimpleBuffer* pclCompile, int nNbParam, CAny* pclValeurs,
                               const IQueryExecution* piExecution) override;
  ISQLParserInformation* piGetNewSQLParserInformation(CXError* pclErreur, const wchar_t* pszNom,
                                                      ITableManager* piTables, CXYString<wchar_t> sTexte, int nMode,
                                                      INAQueryParametersValue* piParametres) override;
  ISQLParserInformation* piGetNewSQLParserInformationEx(CXError* pclErreur, const wchar_t* pszNom,
                                                        ITableManager* piTables, CSimpleBuffer* pclCompile,
                                                        int nMode, int nNbParam, CAny* pclValeurs) override;
  ICommandeSql* piStartAnalyse(CXError* pclErreur, ITableManager* piTables, CSimpleBuffer* pclCompile,
                               int nNbParam, CAny* pclValeurs) override;
  ICommandeSql* piStartAnalyse(CXError* pclErreur, ITableManager* piTables, CXYString<wchar_t> sTexte,
                               int nMode) override;
  void vComptageInstance(CXYString<wchar_t>*) override {}
  ICommandeSql* piPrepare(ITableManager* piTables, const wchar_t* pszNom, CXYString<wchar_t> sTexte, int nMode,
                          CXError* pclErreur) override;
  void vQueryStringConversion(const wchar_t*, int, char*, wchar_t*, CAUStringManip*) override {}
  bool vbIsVersionVJR17(CSimpleBuffer*) override { return m_bVersion17; }
  bool vbGetCodeSQLFromVJR(ITableManager* piTables, const wchar_t* pszNom, int* pnMode, CSimpleBuffer* pclCompile,
                           int nNbParam, CAny* pclValeurs, CXYString<wchar_t>& sSortie, CXError& clErreur) override;
  void vQueryStringConversionA16ToWide(const char*, CXYString<wchar_t>&) override {}
  ICommandeSql* vpiRemplaceParameters(ICommandeSql* piCommande, ITTableau<CAny&>&, CXError&) override {
    return piCommande;
  }
  ITTableau<ICommandeSql*>* piStartAnalyseEdition(CXError* pclErreur, ITableManager* piTables,
                                                  CXYString<wchar_t> sTexte, int nMode) override;
  void vXAllocCountDump(const wchar_t*) override {}
  bool vxbConvertViewCodeToServer(const wchar_t*, const wchar_t* pszTexte, CXYString<wchar_t>& sSortie,
                                  ITableManager*, CXError*) override {
    sSortie = CXYString<wchar_t>(pszTexte != nullptr ? pszTexte : L"");
    return true;
  }
  IExpEvaluable* vpiGetExpression(CXYString<wchar_t> sTexte, IQBDataSourceDescription* piTable,
                                  IDataAccessSqlOp* piAcces, INAConnectionDescription* piConnexion, int nOptions,
                                  CXError* pclErreur) override;

  STExpressionScriptee m_stProchaine;
  // The last compilation.
  std::wstring m_sTexte;
  int m_nOptions = -1;
  bool m_bAvecAcces = false;
  bool m_bAvecConnexion = false;
  int m_nAppels = 0;
  // Expressions made and not yet given back.
  int m_nVivantes = 0;
  int m_nReleases = 0;

  // What the running operations answer. A non-zero m_nErreur makes every
  // one of them fail with that user error instead (null or false).
  IDataAccess* m_piAcces = nullptr;
  ISQLParserInformation* m_piInformation = nullptr;
  ICommandeSql* m_piCommande = nullptr;
  ITTableau<ICommandeSql*>* m_piEdition = nullptr;
  bool m_bVersion17 = false;
  std::wstring m_sCodeSQL;  // what vbGetCodeSQLFromVJR gives
  int m_nModeCodeSQL = -1;  // the mode it gives back (-1: unchanged)
  unsigned int m_nErreur = 0;
  // Called from inside each call given a table manager (see above).
  std::function<int(ITableManager*)> m_fnProfondeur;
  std::function<void(ITableManager*)> m_fnRappel;
  std::vector<int> m_tabProfondeurs;
  std::vector<STAppelRequetes> m_tabAppelsRequetes;

 private:
  // Records the call, calls the table manager back; false (the error
  // filled) when the test asked for a failure.
  bool __bAppel(STAppelRequetes st, int nNbParam, const CAny* pclValeurs, CXError* pclErreur);
  bool m_bInstalle;
};

// The value lists of a scripted insertion: m_nListes lists; the items the
// statement gives a value to (case ignored); each list written by m_fnInsert
// (true when unset), the lists asked kept in order.
class CFakeInsert final : public IInsert {
 public:
  virtual ~CFakeInsert() = default;
  bool bValeurRubriqueDefinie(const wchar_t* pszItem, const ICommandeSql*) override {
    for (const std::wstring& s : m_tabDefinies)
      if (__bEgal(s, pszItem)) return true;
    return false;
  }
  int nNbListeInsert() override { return m_nListes; }
  bool bInsert(IDataAccess* piAcces, const ICommandeSql*, int nListe, CXError* pclErreur) override {
    m_tabListes.push_back(nListe);
    return m_fnInsert ? m_fnInsert(piAcces, nListe, pclErreur) : true;
  }

  int m_nListes = 1;
  std::vector<std::wstring> m_tabDefinies;
  std::function<bool(IDataAccess*, int, CXError*)> m_fnInsert;
  std::vector<int> m_tabListes;

 private:
  static bool __bEgal(const std::wstring& s, const wchar_t* psz) {
    if (psz == nullptr) return false;
    std::size_t i = 0;
    for (; i < s.size() && psz[i] != L'\0'; ++i)
      if (std::towupper(static_cast<wint_t>(s[i])) != std::towupper(static_cast<wint_t>(psz[i]))) return false;
    return i == s.size() && psz[i] == L'\0';
  }
};

// A scripted statement: its kind, its value lists, assignments and columns,
// the tables it opens, the source of its insertion. Its releases are
// counted; the test owns it.
class CFakeCommandeSql final : public ICommandeSql {
 public:
  explicit CFakeCommandeSql(int eType = kSELECT) : m_eType(eType) {}
  virtual ~CFakeCommandeSql() = default;
  int eGetType() override { return m_eType; }
  IUpdate* piGetUpdate() override { return m_piUpdate; }
  IInsert* piGetInsert() override { return m_eType == kINSERT ? &m_clInsert : nullptr; }
  IEnumInfoRubrique* piGetEnumInfoRubrique() override { return &m_clColonnes; }
  IExpOpExpression* piGetTreeWhere() override { return nullptr; }
  int nGetNbReqUnion() override { return static_cast<int>(m_tabUnion.size()); }
  ICommandeSql* piGetReqUnion(int n) override {
    return n >= 0 && n < static_cast<int>(m_tabUnion.size()) ? m_tabUnion[static_cast<std::size_t>(n)] : nullptr;
  }
  IDataAccess* piGetDataAccess() override { return m_piAcces; }
  IExpOpExpression* piGetTreeHaving() override { return nullptr; }
  const CTStringArray& clGetTabFichierRequete() override { return m_tabTables; }
  u32 dwExternalRelease() override { return ++m_nReleases, 0; }
  bool bUnionImplicite() override { return m_bUnionImplicite; }
  IDataAccess* piGetInsertSource() override { return m_piSource; }
  bool vbGetSQL(CXYString<wchar_t>* ps, signed char) const override {
    if (ps != nullptr) *ps = CXYString<wchar_t>(m_sSQL.c_str());
    return !m_sSQL.empty();
  }
  ICommandeSql* vpiGetReqSource() override { return nullptr; }
  const wchar_t* vpszGetCreateAlterTableName(tagRECT&) override { return nullptr; }
  const wchar_t* vpszGetDropObjectName(tagRECT&, int) override { return nullptr; }
  ICommandeSql* piGetExplainSource() override { return nullptr; }
  bool vbIsUnionAll() override { return false; }
  const wchar_t* vpszGetGrantTableOrViewName(tagRECT&, int) override { return nullptr; }
  int veGetDropType() override { return 0; }

  int m_eType;
  CFakeInsert m_clInsert;
  IUpdate* m_piUpdate = nullptr;
  CFakeEnumInfoRubrique m_clColonnes;
  CTStringArray m_tabTables;
  std::vector<ICommandeSql*> m_tabUnion;
  bool m_bUnionImplicite = false;  // a UNION without ALL
  IDataAccess* m_piAcces = nullptr;
  IDataAccess* m_piSource = nullptr;
  std::wstring m_sSQL;
  int m_nReleases = 0;
};

}  // namespace vj::test
