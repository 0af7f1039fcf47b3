/*
 * Answers query requests with results the test has set beforehand. Each entry point but
 * vpiGetExpression packs its arguments into an STAppelRequetes and passes it to __bAppel, which
 * journals the call, runs the test's hooks on the table manager and decides success from
 * m_nErreur. The entry point then returns its preset pointer or text, or null or false on failure.
 * vpiGetExpression keeps its own record and follows m_stProchaine instead. An object built with
 * bInstalle true registers itself in CQBManager and withdraws on destruction.
 */
#include "tests/support/FakeRequeteManager.h"

#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "include/ITableManager.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"

namespace vj::test {

CFakeRequeteManager::CFakeRequeteManager(bool bInstalle) : m_bInstalle(bInstalle) {
  if (m_bInstalle) CQBManager::SetRequeteManager(this);
}

CFakeRequeteManager::~CFakeRequeteManager() {
  // Sets null rather than the manager registered before, so the lifetimes of installed objects
  // must not overlap: the first one destroyed would unregister the other.
  if (m_bInstalle) CQBManager::SetRequeteManager(nullptr);
}

// Takes the record by value and moves it into the journal. A true result means only that m_nErreur
// is 0; the preset answer the caller then returns may itself be null.
bool CFakeRequeteManager::__bAppel(STAppelRequetes st, int nNbParam, const CAny* pclValeurs, CXError* pclErreur) {
  // With null values no type is noted, whatever nNbParam says; with nNbParam 2 and two values,
  // tabTypes gains two entries in argument order.
  for (int i = 0; pclValeurs != nullptr && i < nNbParam; ++i) st.tabTypes.push_back(pclValeurs[i].nGetType());
  // Read out first because st is moved from on the next line.
  ITableManager* piTables = st.piTables;
  // Journaled before the hooks and the error test, so a hook finds its own call as the last entry
  // and failed calls are kept too.
  m_tabAppelsRequetes.push_back(std::move(st));
  if (piTables != nullptr) {
    // Measured before m_fnRappel can change the tables. A call without a table manager adds no
    // depth, so this list can be shorter than the journal and the indexes may not match.
    if (m_fnProfondeur) m_tabProfondeurs.push_back(m_fnProfondeur(piTables));
    if (m_fnRappel) m_fnRappel(piTables);
  }
  // Tested after the hook, so an m_nErreur set inside m_fnRappel already applies to the current
  // call.
  if (m_nErreur == 0) return true;
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, m_nErreur);
  return false;
}

namespace {
// A null pszGet() becomes an empty string, since building a std::wstring from a null pointer is
// undefined.
std::wstring FRM_sTexte(const CXYString<wchar_t>& s) { return s.pszGet() != nullptr ? s.pszGet() : L""; }
std::wstring FRM_sNom(const wchar_t* psz) { return psz != nullptr ? psz : L""; }
}  // namespace

IDataAccess* CFakeRequeteManager::piGetDataAccess(CXError* pclErreur, const wchar_t* pszNom, int nMode,
                                                  const CCompatAnsiUnicode&, ITableManager* piTables,
                                                  CXYString<wchar_t> sTexte, INAQueryParametersValue* piParametres,
                                                  const IQueryExecution* piExecution) {
  STAppelRequetes st{"piGetDataAccess", FRM_sNom(pszNom), FRM_sTexte(sTexte), nMode, piTables};
  // Only the presence of the parameters and of the execution description is noted, not their
  // content.
  st.bParametres = piParametres != nullptr;
  st.bExecution = piExecution != nullptr;
  // Hands out the member pointer itself: no new object, no reference counted here, and the same
  // pointer on every success.
  return __bAppel(std::move(st), 0, nullptr, pclErreur) ? m_piAcces : nullptr;
}

// Journaled under the same name as the text form; bCompile and the empty text tell the two apart.
IDataAccess* CFakeRequeteManager::piGetDataAccess(CXError* pclErreur, const wchar_t* pszNom, int nMode,
                                                  const CCompatAnsiUnicode&, ITableManager* piTables,
                                                  CSimpleBuffer* pclCompile, int nNbParam, CAny* pclValeurs,
                                                  const IQueryExecution* piExecution) {
  STAppelRequetes st{"piGetDataAccess", FRM_sNom(pszNom), L"", nMode, piTables};
  st.bCompile = pclCompile != nullptr;
  st.bExecution = piExecution != nullptr;
  return __bAppel(std::move(st), nNbParam, pclValeurs, pclErreur) ? m_piAcces : nullptr;
}

ISQLParserInformation* CFakeRequeteManager::piGetNewSQLParserInformation(CXError* pclErreur, const wchar_t* pszNom,
                                                                         ITableManager* piTables,
                                                                         CXYString<wchar_t> sTexte, int nMode,
                                                                         INAQueryParametersValue* piParametres) {
  STAppelRequetes st{"piGetNewSQLParserInformation", FRM_sNom(pszNom), FRM_sTexte(sTexte), nMode, piTables};
  st.bParametres = piParametres != nullptr;
  return __bAppel(std::move(st), 0, nullptr, pclErreur) ? m_piInformation : nullptr;
}

ISQLParserInformation* CFakeRequeteManager::piGetNewSQLParserInformationEx(CXError* pclErreur,
                                                                           const wchar_t* pszNom,
                                                                           ITableManager* piTables,
                                                                           CSimpleBuffer* pclCompile, int nMode,
                                                                           int nNbParam, CAny* pclValeurs) {
  STAppelRequetes st{"piGetNewSQLParserInformationEx", FRM_sNom(pszNom), L"", nMode, piTables};
  st.bCompile = pclCompile != nullptr;
  return __bAppel(std::move(st), nNbParam, pclValeurs, pclErreur) ? m_piInformation : nullptr;
}

ICommandeSql* CFakeRequeteManager::piStartAnalyse(CXError* pclErreur, ITableManager* piTables,
                                                  CSimpleBuffer* pclCompile, int nNbParam, CAny* pclValeurs) {
  // This form receives no mode, so 0 is recorded.
  STAppelRequetes st{"piStartAnalyse", L"", L"", 0, piTables};
  st.bCompile = pclCompile != nullptr;
  return __bAppel(std::move(st), nNbParam, pclValeurs, pclErreur) ? m_piCommande : nullptr;
}

ICommandeSql* CFakeRequeteManager::piStartAnalyse(CXError* pclErreur, ITableManager* piTables,
                                                  CXYString<wchar_t> sTexte, int nMode) {
  STAppelRequetes st{"piStartAnalyse", L"", FRM_sTexte(sTexte), nMode, piTables};
  return __bAppel(std::move(st), 0, nullptr, pclErreur) ? m_piCommande : nullptr;
}

ICommandeSql* CFakeRequeteManager::piPrepare(ITableManager* piTables, const wchar_t* pszNom,
                                             CXYString<wchar_t> sTexte, int nMode, CXError* pclErreur) {
  STAppelRequetes st{"piPrepare", FRM_sNom(pszNom), FRM_sTexte(sTexte), nMode, piTables};
  return __bAppel(std::move(st), 0, nullptr, pclErreur) ? m_piCommande : nullptr;
}

// On failure sSortie and *pnMode keep the caller's values.
bool CFakeRequeteManager::vbGetCodeSQLFromVJR(ITableManager* piTables, const wchar_t* pszNom, int* pnMode,
                                              CSimpleBuffer* pclCompile, int nNbParam, CAny* pclValeurs,
                                              CXYString<wchar_t>& sSortie, CXError& clErreur) {
  STAppelRequetes st{"vbGetCodeSQLFromVJR", FRM_sNom(pszNom), L"", pnMode != nullptr ? *pnMode : 0, piTables};
  st.bCompile = pclCompile != nullptr;
  if (!__bAppel(std::move(st), nNbParam, pclValeurs, &clErreur)) return false;
  sSortie = CXYString<wchar_t>(m_sCodeSQL.c_str());
  // A negative m_nModeCodeSQL means "leave the mode alone": with *pnMode at 3, -1 keeps 3, while 0
  // overwrites it with 0.
  if (pnMode != nullptr && m_nModeCodeSQL >= 0) *pnMode = m_nModeCodeSQL;
  return true;
}

ITTableau<ICommandeSql*>* CFakeRequeteManager::piStartAnalyseEdition(CXError* pclErreur, ITableManager* piTables,
                                                                     CXYString<wchar_t> sTexte, int nMode) {
  STAppelRequetes st{"piStartAnalyseEdition", L"", FRM_sTexte(sTexte), nMode, piTables};
  return __bAppel(std::move(st), 0, nullptr, pclErreur) ? m_piEdition : nullptr;
}

// Bypasses __bAppel: the call is not in m_tabAppelsRequetes, runs no hook and ignores m_nErreur.
// m_sTexte, m_nOptions and the two flags describe the last call only.
IExpEvaluable* CFakeRequeteManager::vpiGetExpression(CXYString<wchar_t> sTexte, IQBDataSourceDescription*,
                                                     IDataAccessSqlOp* piAcces, INAConnectionDescription* piConnexion,
                                                     int nOptions, CXError* pclErreur) {
  ++m_nAppels;
  m_sTexte = sTexte.pszGet() != nullptr ? sTexte.pszGet() : L"";
  m_nOptions = nOptions;
  m_bAvecAcces = piAcces != nullptr;
  m_bAvecConnexion = piConnexion != nullptr;
  // With nErreur 0 the refusal is a bare null and pclErreur stays untouched.
  if (!m_stProchaine.bCompile) {
    if (pclErreur != nullptr && m_stProchaine.nErreur != 0)
      pclErreur->SetUserError(&gstMyModuleInfo7, m_stProchaine.nErreur);
    return nullptr;
  }
  // Unlike the other answers, each success allocates a new object. m_stProchaine is not reset, so
  // it also governs later calls until the test changes it.
  return new CFakeExpEvaluable(m_stProchaine, &m_nVivantes, piAcces);
}

}  // namespace vj::test
