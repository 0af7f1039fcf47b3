// The context's queries: where each runs (a database server, a native
// driver, or the SQL library on the engine's own tables), the user queries
// registered by name with their prepared and executed marks, the re-run of
// an open query for another access, and what the SQL library asks about
// queries.
//
// The table manager's critical section is never held while the SQL library
// runs (it calls the table manager back): around each call the section is
// left entirely and the query-initialisation mutex held, so that one table
// manager talks to the SQL library one call at a time.
#include <cwchar>
#include <string>
#include <new>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoVue.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/manager/CCountQuery.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/query/CQueryParametersValue.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TenueInformationParseur.h"
#include "include/IRequeteManager.h"
#include "include/IVM.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {
// Providers that decide where a query runs.
constexpr int kTMQ_LOCAL = 1;
constexpr int kTMQ_XBASE = 6;
constexpr int kTMQ_SERVEUR = 12;
// The server function that reads compiled queries of the current form.
constexpr int kTMQ_FONCTION_COMPILE = 106;

// No description at all counts as local, so code that has seen this return false may use the
// description without a null test. The preparation checks and the native branches below rely on
// that.
bool TmqLocal(const CNAQBConnectionDescription* pcl) {
  return pcl == nullptr || pcl->eGetProvider() == kTMQ_LOCAL || pcl->eGetProvider() == kTMQ_XBASE;
}

// One reference on a connection description for a scope.
class CTmqDescription {
 public:
  // A null pointer is accepted and held as null, so the result of a conditional lookup can be
  // passed straight in and tested later through pcl().
  explicit CTmqDescription(CNAQBConnectionDescription* pcl) : m_pcl(pcl) {
    if (m_pcl != nullptr) m_pcl->dwAddRef();
  }
  ~CTmqDescription() {
    if (m_pcl != nullptr) m_pcl->dwRelease();
  }
  // A copy would release the same reference twice.
  CTmqDescription(const CTmqDescription&) = delete;
  CTmqDescription& operator=(const CTmqDescription&) = delete;
  CNAQBConnectionDescription* pcl() const { return m_pcl; }

 private:
  CNAQBConnectionDescription* m_pcl;
};

// The engine manager's memory of query initialisations, when the context's
// machine asks for performance warnings; null otherwise.
CCountQuery* TmqCompteur(CContext* pclContexte, IVM** ppiVM) {
  // *ppiVM is written only together with a non-null result, so callers test the counter before
  // they use the machine. The machine is asked at each call, so counting can start or stop between
  // two queries.
  IVM* piVM = pclContexte != nullptr ? pclContexte->piGetVM() : nullptr;
  if (piVM == nullptr || gpclQBManager == nullptr || !piVM->AppelMacro_bWarningPerformance()) return nullptr;
  *ppiVM = piVM;
  return &gpclQBManager->clGetCountQuery();
}
}  // namespace

// The constructor leaves the section before it waits for m_mutexQueryInit, and the destructor
// unlocks that mutex before it enters the section again. A thread waiting here therefore holds no
// section that the owner of the mutex may need when the library calls back; the opposite order
// could block both. The depth returned by nLeaveCritical is what EnterCritical restores.
class CTableManager::CHorsSection {
 public:
  explicit CHorsSection(const CTableManager* pcl) : m_pcl(pcl), m_nProfondeur(pcl->nLeaveCritical()) {
    m_pcl->m_mutexQueryInit.lock();
    // m_clErreurSQL is one object shared by the calls of this table manager. It is emptied once
    // the mutex is held and must be read before the scope ends, because another thread may reset
    // it after that.
    m_pcl->m_clErreurSQL.RAZ();
  }
  ~CHorsSection() {
    m_pcl->m_mutexQueryInit.unlock();
    m_pcl->EnterCritical(m_nProfondeur);
  }
  CHorsSection(const CHorsSection&) = delete;
  CHorsSection& operator=(const CHorsSection&) = delete;

 private:
  const CTableManager* m_pcl;
  int m_nProfondeur;
};

void CTableManager::__xThrowErreurSQL(const wchar_t* /*pszPoint*/) const {
  // Returning without a throw is a normal outcome: if the library gave null but recorded no error,
  // the caller goes on with its null result.
  if (m_clErreurSQL.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) return;
  // The error is copied before the throw, since leaving the caller's scope lets the next call
  // reset m_clErreurSQL.
  _CXErrorModule7 cl;
  cl = m_clErreurSQL;
  throw cl;
}

// ---- Names of queries.

namespace {
// The name check of a new query: no table, description, opened query or
// opened snapshot of that name (70112 for those last two).
void TmqVerifieNom(const CTableManager* pclTM, const wchar_t* pszNom) { pclTM->xVerifyDescriptionDoesNotExist(pszNom); }
// Closes an opened query of that name.
void TmqFermeRequete(CTableManager* pclTM, const wchar_t* pszNom) {
  // An access that is not a query stays open and is left to the name check that follows at the
  // call sites.
  CDataAccess* pcl = pclTM->pclGetUserDataAccessIfOpened(pszNom);
  if (pcl != nullptr && pcl->vbQuery()) pclTM->CloseDataAccess(pcl);
}
}  // namespace

// ---- User queries.

CDataAccess* CTableManager::xpclInitUserQuery(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                              CSimpleBuffer* pclCompile, signed char bReexecute, int nNbParam,
                                              const CAny* pValeurs, const IQueryExecution* piExecution,
                                              ILocalisation* piLocalisation) {
  // The order matters: old parameters go first, then the name is freed and checked, the values are
  // gathered, the query runs, the access is registered, and the marks are set last. A run that
  // throws therefore never gets its marks.
  const bool bPreparation = (nMode & kREQ_PREPARATION) != 0;
  if (bPreparation) DeleteOldParam(pszNom);
  // Read once and kept for the whole call, because the record may change during it. It decides
  // whether the name is freed, whether values are gathered and whether the access is registered.
  const bool bPreparee = bQueryPrepared(pszNom);
  if (bReexecute == 0) {
    TmqVerifieNom(this, pszNom);
    // With bReexecute 0, an access open under the name that passes the check is returned with one
    // more reference for the caller, and nothing runs.
    if (CDataAccess* pclOuvert = pclGetUserDataAccessIfOpened(pszNom)) {
      pclOuvert->dwAddRef();
      return pclOuvert;
    }
  }
  // A prepared query that is merely run again skips this step, so its open access is left alone.
  if (!bPreparee || bPreparation) {
    TmqFermeRequete(this, pszNom);
    TmqVerifieNom(this, pszNom);
  }
  // A prepared query goes on with count 0 and a null array, whatever the caller passed in nNbParam
  // and pValeurs. Otherwise __xGetQueryParam gets the count by address and may change it while it
  // builds the array.
  int nNombre = bPreparee ? 0 : nNbParam;
  CAny* pRassembles = nullptr;
  std::unique_ptr<CAny[]> clGarde;
  if (!bPreparee) {
    __xGetQueryParam(pszNom, &pRassembles, pclCompile, &nNombre, pValeurs);
    // The array is owned from here on, so it is deleted whether the run returns or throws, and
    // pRassembles stays valid until the method ends.
    clGarde.reset(pRassembles);
  }
  IVM* piVM = nullptr;
  if (CCountQuery* pclCompteur = TmqCompteur(m_pclContext, &piVM))
    pclCompteur->CountQuery(piVM, piLocalisation, pszNom, pszConnexion, static_cast<u32>(nNombre), pRassembles);
  CDataAccess* pcl = xpclInitNewQuery(pszNom, pszConnexion, nMode, pclCompile, nNombre, pRassembles, piExecution);
  try {
    if (!bPreparee && pcl != nullptr) __xAddOpenedDataAccess(pcl);
  } catch (...) {
    // Inside the try the call that can throw is made only for a non-null access, so pcl needs no
    // test here. Its reference is given back because the caller never receives it.
    pcl->dwRelease();
    throw;
  }
  if (CQueryParametersValue* pclParametres = xpclGetQueryParameterValue(pszNom, false)) {
    // Preparing sets both marks in this overload, prepared and then executed; the overload for SQL
    // text sets one or the other.
    if (bPreparation) pclParametres->SetQueryPrepared(true);
    pclParametres->ReinitQueryParametersValue();
    pclParametres->SetQueryExecuted(true);
  }
  return pcl;
}

// Example: a prepared name called with new text loses its prepared mark, so its old parameters are
// dropped, its open query is closed, the name is checked and the new access is registered. Called
// without text and without kREQ_PREPARATION, it keeps the mark, skips all of that and simply runs
// again.
CDataAccess* CTableManager::xpclInitUserQuery(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                              const wchar_t* pszTexte, CQueryParametersValue* pclParametres) {
  const bool bPreparation = (nMode & kREQ_PREPARATION) != 0;
  const bool bTexte = pszTexte != nullptr && *pszTexte != 0;
  CQueryParametersValue* pclRecord = xpclGetQueryParameterValue(pszNom, false);
  // Must come before the mark is read below: with new text, the statement prepared earlier is no
  // longer the one to run.
  if (bTexte && pclRecord != nullptr) pclRecord->SetQueryPrepared(false);
  const bool bPreparee = pclRecord != nullptr && pclRecord->bQueryPrepared();
  if (bPreparation || !bPreparee) {
    if (pclRecord != nullptr) pclRecord->DeleteOldParam();
    TmqFermeRequete(this, pszNom);
    TmqVerifieNom(this, pszNom);
  }
  CDataAccess* pcl = xpclInitNewQuery(pszNom, pszConnexion, nMode, pszTexte, pclParametres);
  try {
    if (!bPreparee && pcl != nullptr) __xAddOpenedDataAccess(pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  if (CQueryParametersValue* pclApres = xpclGetQueryParameterValue(pszNom, false)) {
    if (bPreparation)
      pclApres->SetQueryPrepared(true);
    else
      pclApres->SetQueryExecuted(true);
  }
  return pcl;
}

CDataAccess* CTableManager::xpclInitUserQueryView(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                                  ILocalisation* piLocalisation) {
  // Null means there is nothing to run as a view: no analysis, no name, a name that is not one of
  // its views, or a materialised view. No open query has been closed by then.
  if (m_pclAnalysis == nullptr || pszNom == nullptr) return nullptr;
  CVJDInfoVue clVue;
  if (!m_pclAnalysis->xbGetInfoVue(pszNom, &clVue) || clVue.stGet().bMaterialisee()) return nullptr;
  CTmqDescription clDesc(pszConnexion != nullptr && *pszConnexion != 0
                             ? xpclGetNewConnexionDescription(pszConnexion, static_cast<signed char>(1))
                             : __pclGetViewConnection(&clVue));
  TmqFermeRequete(this, pszNom);
  TmqVerifieNom(this, pszNom);
  IVM* piVM = nullptr;
  if (CCountQuery* pclCompteur = TmqCompteur(m_pclContext, &piVM))
    pclCompteur->CountQuery(piVM, piLocalisation, pszNom, clDesc.pcl() != nullptr ? clDesc.pcl()->pszGetName() : nullptr,
                            0, nullptr);
  std::wstring sTexte;
  // On a connection other than kTMQ_LOCAL the view is asked for by name, so a view V is sent as
  // SELECT * FROM V. Otherwise its own SQL code runs; if that code is null the text stays empty
  // and xpclInitNewQuery refuses it with 71711.
  if (clDesc.pcl() != nullptr && clDesc.pcl()->eGetProvider() != kTMQ_LOCAL) {
    sTexte = L"SELECT * FROM ";
    sTexte += pszNom;
  } else if (const wchar_t* pszCode = clVue.stGet().sSQL.pszGet()) {
    sTexte = pszCode;
  }
  CDataAccess* pcl = xpclInitNewQuery(pszNom, clDesc.pcl(), nMode, sTexte.c_str(), nullptr);
  try {
    if (pcl != nullptr) __xAddOpenedDataAccess(pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

// ---- Where a query runs.

CDataAccess* CTableManager::xpclInitNewQuery(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                             CSimpleBuffer* pclCompile, int nNbParam, CAny* pValeurs,
                                             const IQueryExecution* piExecution) {
  CRequeteManagerHolder clRequetes;
  IRequeteManager* piRequetes = clRequetes.xpi();
  CTmqDescription clDesc(pszConnexion != nullptr && *pszConnexion != 0
                             ? xpclGetNewConnexionDescription(pszConnexion, static_cast<signed char>(1))
                             : nullptr);
  CNAQBConnectionDescription* pclDesc = clDesc.pcl();
  // Preparation exists only on a native driver, so other targets end with 71702 before anything
  // runs. TmqLocal comes first because it also covers the null description, which the provider
  // test could not take.
  if ((nMode & kREQ_PREPARATION) != 0 && (TmqLocal(pclDesc) || pclDesc->eGetProvider() == kTMQ_SERVEUR))
    xThrowError(kTM_SOURCE, 122, 71702u, pszNom != nullptr ? pszNom : L"");
  if (pclDesc != nullptr && pclDesc->eGetProvider() == kTMQ_SERVEUR) {
    CNAQBConnection* pclCnx = xpclGetConnection(pclDesc, 1, 1);
    CVJBuffer clCompile;
    if (pclCompile != nullptr)
      clCompile.Set(pclCompile->pGetData(), static_cast<unsigned long>(pclCompile->nGetSize()));
    const CQBClient* pclClient = pclCnx != nullptr ? pclCnx->pclGetClient() : nullptr;
    // A server without function 106 cannot read a query that vbIsVersionVJR17 recognises, so such
    // a query is turned back into SQL text by __xpclInitNewQueryCS16. A null client counts as
    // lacking the function.
    const bool bCompileActuel = pclClient != nullptr && pclClient->vbIsFoncSupported(kTMQ_FONCTION_COMPILE);
    if (!bCompileActuel && piRequetes->vbIsVersionVJR17(pclCompile))
      return __xpclInitNewQueryCS16(piRequetes, pszNom, pclCnx, nMode, clCompile, nNbParam, pValeurs);
    return __xpclInitNewQueryCS(pszNom, pclCnx, nMode, clCompile, nNbParam, pValeurs);
  }
  if (!TmqLocal(pclDesc)) {
    ISQLParserInformation* piInformation = nullptr;
    {
      // The inner block ends this scope before the native run, so the section is held again when
      // __xpclInitNewQueryNative is called.
      const CHorsSection cs(this);
      // With kREQ_TEXTE_NATIF the library gets no table manager, so it has none to ask about the
      // names in the statement.
      ITableManager* piTables = (nMode & kREQ_TEXTE_NATIF) != 0 ? nullptr : this;
      piInformation = xQBSansErreurEtrangere(32, 120, [&] {
        return piRequetes->piGetNewSQLParserInformationEx(&m_clErreurSQL, pszNom, piTables, pclCompile, nMode,
                                                          nNbParam, pValeurs);
      });
      if (piInformation == nullptr) __xThrowErreurSQL(L"parser information");
    }
    const CTenueInformationParseur clTenue(piInformation);
    return __xpclInitNewQueryNative(pszNom, pclDesc, nMode, piInformation, piExecution);
  }
  if (CQueryParametersValue* pclParametres = xpclGetQueryParameterValue(pszNom, false);
      pclParametres != nullptr && pclParametres->bQueryPrepared()) {
    // Prepared on a native connection: run again there.
    return __xpclInitNewQueryNative(pszNom, pclParametres->pclGetConnection(), nMode, nullptr, nullptr);
  }
  CCompatAnsiUnicode clCompat = CCompatAnsiUnicode::Invalide;
  __GetCompatAnsiUnicode(&clCompat);
  IDataAccess* piAcces = nullptr;
  {
    const CHorsSection cs(this);
    piAcces = xQBSansErreurEtrangere(32, 120, [&] {
      return piRequetes->piGetDataAccess(&m_clErreurSQL, pszNom, nMode, clCompat, this, pclCompile, nNbParam,
                                         pValeurs, piExecution);
    });
    if (piAcces == nullptr) __xThrowErreurSQL(L"compiled query");
  }
  // A null access, or one that is not a CDataAccess, comes out as null.
  return dynamic_cast<CDataAccess*>(piAcces);
}

CDataAccess* CTableManager::xpclInitNewQuery(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                             const wchar_t* pszTexte, CQueryParametersValue* pclParametres) {
  // Keeps the reference until the run is over, since the overload called at the end works on the
  // bare pointer.
  CTmqDescription clDesc(pszConnexion != nullptr && *pszConnexion != 0
                             ? xpclGetNewConnexionDescription(pszConnexion, static_cast<signed char>(1))
                             : nullptr);
  const CNAQBConnectionDescription* pclDesc = clDesc.pcl();
  if ((nMode & kREQ_PREPARATION) != 0 && (TmqLocal(pclDesc) || pclDesc->eGetProvider() == kTMQ_SERVEUR))
    xThrowError(kTM_SOURCE, 123, 71702u, pszNom != nullptr ? pszNom : L"");
  IVM* piVM = nullptr;
  if (CCountQuery* pclCompteur = TmqCompteur(m_pclContext, &piVM)) pclCompteur->CountQuery(piVM, pszTexte, pszConnexion);
  return xpclInitNewQuery(pszNom, clDesc.pcl(), nMode, pszTexte, pclParametres);
}

CDataAccess* CTableManager::xpclInitNewQuery(const wchar_t* pszNom, CNAQBConnectionDescription* pclDesc, int nMode,
                                             const wchar_t* pszTexte, CQueryParametersValue* pclParametres) {
  const wchar_t* pszN = pszNom != nullptr ? pszNom : L"";
  // A server query leaves here, so the rules below on empty text and unknown parameters apply to
  // native and local queries.
  if (pclDesc != nullptr && pclDesc->eGetProvider() == kTMQ_SERVEUR)
    return __xpclInitNewQueryCS(pszNom, pclDesc, nMode, pszTexte, pclParametres, nullptr);
  CRequeteManagerHolder clRequetes;
  IRequeteManager* piRequetes = clRequetes.xpi();
  const bool bTexte = pszTexte != nullptr && *pszTexte != 0;
  const bool bDejaLancee =
      pclParametres != nullptr && (pclParametres->bQueryPrepared() || pclParametres->bQueryExecuted());
  CDataAccess* pcl = nullptr;
  if (!TmqLocal(pclDesc)) {
    if (!bTexte && !bDejaLancee) xThrowError(kTM_SOURCE, 124, 71711u, pszN);
    ISQLParserInformation* piInformation = nullptr;
    if (bTexte) {
      const CHorsSection cs(this);
      ITableManager* piTables = (nMode & kREQ_TEXTE_NATIF) != 0 ? nullptr : this;
      piInformation = xQBSansErreurEtrangere(32, 120, [&] {
        return piRequetes->piGetNewSQLParserInformation(&m_clErreurSQL, pszNom, piTables,
                                                        CXYString<wchar_t>(pszTexte), nMode, pclParametres);
      });
      if (piInformation == nullptr) __xThrowErreurSQL(L"parser information");
    }
    const CTenueInformationParseur clTenue(piInformation);
    pcl = __xpclInitNewQueryNative(pszNom, pclDesc, nMode, piInformation, nullptr);
    // The native run was given the parser information and not the text itself, so the text is put
    // on the access here.
    if (bTexte && pcl != nullptr) pcl->vxSetSQLCode(pszTexte);
  } else if (bTexte) {
    CCompatAnsiUnicode clCompat = CCompatAnsiUnicode::Invalide;
    __GetCompatAnsiUnicode(&clCompat);
    // Lives to the end of this branch, so __xThrowErreurSQL reads the error while the mutex is
    // still held.
    const CHorsSection cs(this);
    IDataAccess* piAcces = xQBSansErreurEtrangere(32, 120, [&] {
      return piRequetes->piGetDataAccess(&m_clErreurSQL, pszNom, nMode, clCompat, this,
                                         CXYString<wchar_t>(pszTexte), pclParametres, nullptr);
    });
    if (piAcces == nullptr) __xThrowErreurSQL(L"text query");
    pcl = dynamic_cast<CDataAccess*>(piAcces);
  } else {
    if (!bDejaLancee) xThrowError(kTM_SOURCE, 125, 71711u, pszN);
    // Without text the query runs again on the native connection its record
    // holds; a query run locally before holds none, and has nothing to run.
    CNAQBConnectionDescription* pclNatif = pclParametres->pclGetConnection();
    if (pclNatif == nullptr) xThrowError(kTM_SOURCE, 126, 71711u, pszN);
    pcl = __xpclInitNewQueryNative(pszNom, pclNatif, nMode, nullptr, nullptr);
  }
  // This check follows the run, so the statement has already gone to its engine when an unknown
  // parameter is reported with 71703. The access is released first because the throw keeps it from
  // reaching the caller.
  if (pclParametres != nullptr && (nMode & kREQ_TEXTE_NATIF) == 0 && !pclParametres->bQueryPrepared()) {
    if (const wchar_t* pszInconnu = pclParametres->pszUnknownParamExist()) {
      if (pcl != nullptr) pcl->dwRelease();
      xThrowError(kTM_SOURCE, 127, 71703u, pszInconnu, pszN);
    }
  }
  return pcl;
}

IDataAccess* CTableManager::vpiGetQuery(const wchar_t* pszNom, const wchar_t* pszConnexion, int nMode,
                                        const wchar_t* pszTexte, CXError* pclErreur) {
  // Exceptions become a null result, with the error copied to pclErreur when there is one. Null
  // can also come from a statement without rows, so the caller must look at the error to tell the
  // two apart.
  try {
    return xpclInitNewQuery(pszNom, pszConnexion, nMode, pszTexte, nullptr);
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) *pclErreur = cl;
  } catch (...) {
    __bPasEncore(pclErreur, 128);
  }
  return nullptr;
}

// ---- Open queries.

CDataAccess* CTableManager::__xpclGetNewQuery(CDataAccess* pclRequete, signed char bNouvelleSource,
                                              signed char /*bInutilise*/) {
  // These access types are renewed as snapshots; the others run their SQL text again.
  switch (pclRequete->eGetAccessType()) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 20:
      return __xpclGetNewSnapShot(pclRequete, bNouvelleSource);
    default:
      break;
  }
  // The access does not show the mark that adds 0x2 yet: the plain re-run.
  const int nMode = kREQ_NOUVEL_ACCES;
  // Copied so that the text stays valid during the run, whatever happens to pclRequete meanwhile.
  const std::wstring sCode = pclRequete->pszGetSQLCode();
  // The cast picks the overload that takes a description; a bare nullptr would fit the one taking
  // a connection name as well. With no description and no parameter record the text runs locally,
  // and an empty text ends with 71711.
  return xpclInitNewQuery(pclRequete->pszGetName(), static_cast<CNAQBConnectionDescription*>(nullptr), nMode,
                          sCode.c_str(), nullptr);
}

CDataAccess* CTableManager::xpclQuery_GetDataAccess(const wchar_t* pszNom) {
  // An opened query or snapshot of that name is 70112 too.
  TmqVerifieNom(this, pszNom);
  return pclGetUserDataAccessIfOpened(pszNom);
}

bool CTableManager::vSQL_bExistingQueryOrSnapShot(const wchar_t* pszNom) {
  const CDataAccess* pcl = pclGetUserDataAccessIfOpened(pszNom);
  // Else one the SQL library declared for the statement it prepares.
  if (pcl == nullptr) pcl = __pclGetSQLDeclaredDataAccess(pszNom);
  // An open access that is neither query nor snapshot answers false, and a declared one of the
  // same name is then not looked at.
  return pcl != nullptr && (pcl->vbQuery() || pcl->vbSnapShot());
}

ITTableau<ICommandeSql*>* CTableManager::xpiGetAnalyseQueryEdition(const wchar_t* pszTexte, int nMode) {
  CRequeteManagerHolder clRequetes;
  IRequeteManager* piRequetes = clRequetes.xpi();
  // Declared after clRequetes, so the section is taken back before clRequetes is destroyed.
  const CHorsSection cs(this);
  ITTableau<ICommandeSql*>* pi = xQBSansErreurEtrangere(32, 120, [&] {
    return piRequetes->piStartAnalyseEdition(&m_clErreurSQL, this, CXYString<wchar_t>(pszTexte), nMode);
  });
  if (pi == nullptr) __xThrowErreurSQL(L"edition");
  return pi;
}

}  // namespace vj
