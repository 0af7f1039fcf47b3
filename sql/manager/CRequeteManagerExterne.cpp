// The query manager's road to external databases: a statement whose
// tables a native driver serves is not planned here; the driver gets,
// through the table manager, the parser information of the statement
// (CRequeteExt) and runs it. Drivers of the old method get the text as
// given and the statement the manager parsed; the others a text this
// library rewrote (conditions regenerated with the parameters' values in
// them, FROM clause normalised) and parsed again.
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "include/IDataAccess.h"
#include "include/INAQueryParametersValue.h"
#include "include/ITableManager.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/expressions/COpExpression.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/manager/CRequeteManagerTexte.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CRequeteExt.h"
#include "sql/module/CSqlSauve.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/parser/CParserSql.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/strings/CTString.h"
#include "include/ItemNameOrdered.h"
#include "include/ICommandeSql.h"
#include "sql/module/CXErrorModule28.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

constexpr int kMODE_UNICODE = 0x40;
constexpr int kMODE_OPTIMISEUR_0 = 0x80;
constexpr int kMODE_OPTIMISEUR_1 = 0x4000000;
// The binder option of a statement checked for a driver.
constexpr u8 kOPTION_VERIFICATION_EXTERNE = 4;
constexpr unsigned kOPTION_EXECUTE_EXTERNE = 0x02;
constexpr int kMODE_NON_INTERRUPTIBLE_EXTERNE = 0x01;
constexpr int kMODE_DIRECT_EXTERNE = 0x08;
constexpr int kVUE_DIFFEREE_EXTERNE = 0x02;
constexpr int kVUE_SANS_THREAD_EXTERNE = 0x1000;

eOptimizerVersion eVersionDuMode(int nMode) {
  if ((nMode & kMODE_OPTIMISEUR_0) != 0) return eOptimiseurAncienSansLiaison;
  if ((nMode & kMODE_OPTIMISEUR_1) != 0) return eOptimiseurAncien;
  return eOptimiseurNouveau;
}

// The statements of a parse, one reference each, released with the holder.
struct STRequetes {
  std::vector<CCommandeSql*> tab;
  STRequetes() = default;
  STRequetes(const STRequetes&) = delete;
  STRequetes& operator=(const STRequetes&) = delete;
  ~STRequetes() {
    for (CCommandeSql* pcl : tab) pcl->dwRelease();
  }
};

// The statements of the text: reference nNonAnalyse when it does not
// parse, nAucune when it holds none.
void RME_xParse(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, int nMode, unsigned int nNonAnalyse,
                unsigned int nAucune, STRequetes* pst) {
  CSqlErreur clErreur;
  CParserSql clParser(sTexte, (nMode & kMODE_UNICODE) != 0 ? 1 : 0, nullptr, eVersionDuMode(nMode), 0, &clErreur, 0,
                      0);
  // The parser's message goes with the name, at its place in the text.
  if (!SectionCritique_bParse(&clParser)) {
    xThrowErrorSQLDetail(clErreur.pszGetMessage(), [&] {
      xThrowErrorSQL(sTexte.pszGet(), 1, &clErreur, 1, nNonAnalyse, ERRSQL_INTERNE, pszNom);
    });
  }
  if (clParser.nGetNbRequete() == 0) xThrowErrorSQL(1, nAucune, ERRSQL_INTERNE, pszNom);
  for (int i = 0; i < clParser.nGetNbRequete(); ++i) {
    CCommandeSql* pcl = clParser.pclGetRequete(i);
    pcl->dwAddRef();
    pst->tab.push_back(pcl);
  }
}

// The span [nDebut, nFin] of the text replaced by the keyword and the
// condition regenerated from the tree; nothing for a span outside it.
void RME_RemplaceClause(CXYString<wchar_t>* ps, int nDebut, int nFin, const wchar_t* pszMot, COpExpression* pcl) {
  if (nDebut < 0 || nFin < nDebut || nFin >= ps->nGetLongueur()) return;
  CXYString<wchar_t> sCondition;
  pcl->vxNormalize(&sCondition, nullptr);
  const wchar_t* pszCondition = sCondition.pszGet();
  while (*pszCondition == L' ') ++pszCondition;
  CXYString<wchar_t> s(pszMot);
  s.nConcat(L" ", 1);
  s.nConcat(pszCondition, static_cast<int>(std::wcslen(pszCondition)));
  ps->Remplace(nDebut, nFin - nDebut + 1, s.pszGet(), s.nGetLongueur());
}

}  // namespace

bool CRequeteManager::s_bAncienneMethodeExterne(int nDriver, unsigned int nVersion) {
  switch (nDriver) {
    case 15: return nVersion <= 2;
    case 17:
    case 32: return nVersion <= 4;
    case 101: return true;
    default: return false;
  }
}

void CRequeteManager::s_ReecritClauses(const std::vector<CCommandeSql*>& tab, CXYString<wchar_t>* psTexte,
                                       ITableManager* piTables) {
  // From the last statement to the first: the places of the earlier ones
  // stay valid.
  for (std::size_t i = tab.size(); i-- > 0;) {
    CCommandeSql* pcl = tab[i];
    pcl->vSetTableManager(piTables);
    if (pcl->eGetType() == ICommandeSql::kSELECT && pcl->pclGetHaving() != nullptr)
      RME_RemplaceClause(psTexte, pcl->nGetHavingClauseStart(), pcl->nGetHavingClauseStop(), L"HAVING",
                         pcl->pclGetHaving());
    if (pcl->pclGetWhere() != nullptr)
      RME_RemplaceClause(psTexte, pcl->nGetWhereClauseStart(), pcl->nGetWhereClauseStop(), L"WHERE",
                         pcl->pclGetWhere());
    pcl->vNormalizeFrom(psTexte, piTables);
  }
}

ISQLParserInformation* CRequeteManager::__xpiGetNewSQLParserInformation(const wchar_t* pszNom,
                                                                         ITableManager* piTables,
                                                                         const CXYString<wchar_t>& sTexte, int nMode,
                                                                         INAQueryParametersValue* piParametres) {
  const wchar_t* pszN = pszNom != nullptr ? pszNom : L"";
  CXYString<wchar_t> sTravail = sTexte;
  STRequetes stReparse;
  if (piTables != nullptr) {
    STRequetes st;
    RME_xParse(pszN, sTravail, nMode, 8, 16, &st);
    if (piParametres != nullptr) {
      CSqlErreur clErreur;
      CRequeteManagerTexte::__xRemplaceParametres(pszN, &sTravail, nMode, nullptr, piTables, &st.tab, piParametres,
                                                  &clErreur);
    }
    s_ReecritClauses(st.tab, &sTravail, piTables);
    RME_xParse(pszN, sTravail, nMode, 9, 17, &stReparse);
    CCommandeSql* pclPremiere = stReparse.tab[0];
    pclPremiere->vSetTableManager(piTables);
    CSqlErreur clErreur;
    CCorrecteurSqlQBExec clCorrecteur(&clErreur, piTables);
    clCorrecteur.SetOptions(kOPTION_VERIFICATION_EXTERNE);
    // The binder's message tells what the rewritten statement lacks.
    if (!pclPremiere->bVerification(&clCorrecteur)) {
      xThrowErrorSQLDetail(clErreur.pszGetMessage(),
                           [&] { xThrowErrorSQL(&clErreur, 1, 13, ERRSQL_INTERNE, pszN); });
    }
  } else if (piParametres != nullptr) {
    // Nothing is parsed: the values go in as values, never as SQL.
    CSqlSauve::gxbRemplaceParRemplacementDirect(sTravail, piParametres);
  }
  auto* pcl = new CRequeteExt;
  try {
    pcl->xInit(sTravail, stReparse.tab.empty() ? nullptr : stReparse.tab[0], piTables != nullptr, piTables);
  } catch (...) {
    pcl->dwAddRef();
    pcl->dwRelease();
    throw;
  }
  // Its count is still 0: the caller takes the first reference.
  return pcl;
}

ISQLParserInformation* CRequeteManager::__xpiGetNewSQLParserInformationEx(const wchar_t* pszNom,
                                                                           ITableManager* piTables,
                                                                           CSimpleBuffer* pclCompile, int nMode,
                                                                           int nNbParam, CAny* pclValeurs) {
  const CXYString<wchar_t> sTexte = CRequeteManagerTexte::__xclGetRequete(pszNom, piTables, pclCompile, &nMode,
                                                                          nNbParam, pclValeurs, true);
  return __xpiGetNewSQLParserInformation(pszNom, piTables, sTexte, nMode, nullptr);
}

ISQLParserInformation* CRequeteManager::piGetNewSQLParserInformationEx(CXError* pclErreur, const wchar_t* pszNom,
                                                                        ITableManager* piTables,
                                                                        CSimpleBuffer* pclCompile, int nMode,
                                                                        int nNbParam, CAny* pclValeurs) {
  try {
    return __xpiGetNewSQLParserInformationEx(pszNom, piTables, pclCompile, nMode, nNbParam, pclValeurs);
  } catch (CXError& cl) {
    bErreurSQLVersAppelant(cl, pclErreur);
    return nullptr;
  } catch (...) {
    bExceptionVersAppelant(pclErreur, 1, 28);
    return nullptr;
  }
}

ISQLParserInformation* CRequeteManager::piGetNewSQLParserInformation(CXError* pclErreur, const wchar_t* pszNom,
                                                                      ITableManager* piTables,
                                                                      CXYString<wchar_t> sTexte, int nMode,
                                                                      INAQueryParametersValue* piParametres) {
  try {
    return __xpiGetNewSQLParserInformation(pszNom, piTables, sTexte, nMode, piParametres);
  } catch (CXError& cl) {
    bErreurSQLVersAppelant(cl, pclErreur);
    return nullptr;
  } catch (...) {
    bExceptionVersAppelant(pclErreur, 1, 28);
    return nullptr;
  }
}

IDataAccess* CRequeteManager::__xpclGetTableAccessQueryExt(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                                                          int nMode, CCorrecteurSqlQBExec* pclCorrecteur,
                                                          CCommandeSqlRub* pclRequete,
                                                          const IQueryExecution* piExecution, unsigned nOption) {
  ITableManager* piTables = pclCorrecteur->piGetTableManager();
  const wchar_t* pszConnexion = pclRequete->vpszGetNomFrom(0);
  int nDriver = -1;
  unsigned int nVersion = static_cast<unsigned int>(-1);
  piTables->vxSQL_GetNativeDriverVersion(&nDriver, &nVersion, pszConnexion);
  auto* pclSelect =
      pclRequete->eGetType() == ICommandeSql::kSELECT ? dynamic_cast<CRequeteSelect*>(pclRequete) : nullptr;
  ISQLParserInformation* piInfo = nullptr;
  bool bUnion = false;
  if (s_bAncienneMethodeExterne(nDriver, nVersion)) {
    auto* pcl = new CRequeteExt;
    pcl->dwAddRef();
    try {
      pcl->xInit(sTexte, pclRequete, true, piTables);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
    piInfo = pcl;
  } else {
    // A union's head alone: its members ran before it, on their own.
    bUnion = pclSelect != nullptr && pclSelect->nGetNbUnion() > 0 && !m_bModeOptimisation;
    const wchar_t* pszPropre = bUnion ? pclSelect->pszGetCodeSQLSousRequete() : nullptr;
    piInfo = __xpiGetNewSQLParserInformation(pszNom, piTables,
                                             pszPropre != nullptr ? CXYString<wchar_t>(pszPropre) : sTexte, nMode,
                                             nullptr);
    piInfo->dwAddRef();
  }
  // The road's reference goes once the driver has run the statement.
  struct STRend {
    ISQLParserInformation* pi;
    ~STRend() { pi->dwRelease(); }
  } stRend{piInfo};
  struct STAcces {
    IDataAccess* pi = nullptr;
    ~STAcces() {
      if (pi != nullptr) pi->dwRelease();
    }
  };
  STAcces stResultat{piTables->vxpclCreateQueryAccessNative(pszNom, pszConnexion, nMode, piInfo, piExecution)};
  if (stResultat.pi != nullptr) stResultat.pi->dwAddRef();  // the caller's
  if (bUnion && stResultat.pi != nullptr) {
    // The head's access is the statement's; the union reads it and the
    // members' own.
    pclSelect->SetDataAccess(stResultat.pi);
    stResultat.pi = nullptr;
    IDataAccess* piUnion = piTables->xpiCreateQueryUnion(pclSelect, pclSelect->pszGetNomUnion());
    if (piUnion == nullptr) xThrowErrorSQL(38, 115, ERRSQL_INTERNE, pszNom != nullptr ? pszNom : L"");
    STAcces stUnion{piUnion};
    piUnion->dwAddRef();
    IDataAccess* piRequete = piUnion;
    _CXErrorModule28 clErreur;
    if (!piTables->bCreateQueryAccess(&piRequete, pclSelect, pszNom, sTexte.pszGet(), static_cast<u32>(nMode),
                                      piUnion, 0, &clErreur))
      throw clErreur;
    if (piRequete == nullptr) piRequete = piUnion;
    piRequete->dwAddRef();
    stResultat.pi = piRequete;
    if ((nOption & kOPTION_EXECUTE_EXTERNE) != 0) {
      STAcces stVue{piTables->xpiGetNewSnapShot(pszNom, piRequete, L"", 0)};
      if (stVue.pi == nullptr) xThrowErrorSQL(38, 116, ERRSQL_INTERNE, pszNom != nullptr ? pszNom : L"");
      stVue.pi->dwAddRef();
      s_RegleSnapShot(stVue.pi, pclSelect, static_cast<u32>(nMode),
                      !pclSelect->vbIsUnionAll() && !pclSelect->bUnionImplicite());
      int nModeVue = s_xnConvertQueryModeToViewMode(static_cast<u32>(nMode));
      if (pclSelect->bCorrelee()) nModeVue |= kVUE_SANS_THREAD_EXTERNE;
      std::vector<_stITEMNAMEORDERED> tabTri;
      bool bTri = (nMode & kMODE_DIRECT_EXTERNE) == 0;
      if (!bTri && (nMode & kMODE_NON_INTERRUPTIBLE_EXTERNE) == 0) {
        CTString sCle;
        eSENSTRI eSens = kTRI_ASCENDANT;
        bTri = pclSelect->xbRecupCleTri(pclCorrecteur, &sCle, &eSens) ||
               (sCle.pszGet() != nullptr && *sCle.pszGet() != 0);
      }
      if (bTri) pclSelect->xFillTabSortItem(&tabTri);
      {
        CITTableauItemsTries clTri(tabTri);
        stVue.pi->xHCreeVue(clTri, nullptr, nModeVue | kVUE_DIFFEREE_EXTERNE, 0);
      }
      if (!pclSelect->bCorrelee()) stVue.pi->xHExecuteVue(nullptr);
      std::swap(stResultat.pi, stVue.pi);
    }
  }
  // The statement keeps the result: a union's head as the access built
  // over its own (not held), a SELECT with a reference of its own.
  if (bUnion) {
    pclSelect->SetDataAccessUnionConstruit(stResultat.pi);
  } else {
    if (pclSelect != nullptr && stResultat.pi != nullptr) stResultat.pi->dwAddRef();
    pclRequete->SetDataAccess(stResultat.pi);
  }
  IDataAccess* pi = stResultat.pi;
  stResultat.pi = nullptr;
  return pi;
}

}  // namespace vj
