// The table manager's analysis: opening it through the engine manager (one
// reference held until it is closed), closing everything bound to it, and
// the descriptions of its tables.
#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/context/CContext.h"
#include "db/manager/CGarbageCollector.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IVM.h"
#include "include/IVMData.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

// The project element type of a stored query.
constexpr unsigned long kGENRE_REQUETE_PROJET = 5;
// The product of a web run, and the machine interface from which such a
// run's machine takes part in opening the analysis.
constexpr int kTMA_PRODUIT_WEB = 30;
constexpr int kTMA_VERSION_OPERATION_CONTEXTE = 22;

}  // namespace

void CTableManager::xOpenAnalysis(const wchar_t* pszChemin, const wchar_t* pszMotDePasse,
                                  const CSimpleBuffer* pclContenu, const wchar_t* pszNom) {
  CQBManager* pclManager = gpclQBManager;
  if (pclManager == nullptr) xThrowError(kTM_SOURCE, 30, kQB_ERREUR_GPF);
  const CSection cs(this);
  // The analysis's descriptions are made again for this context, unless
  // another context holds it (and so may be using them).
  CAnalysis* pclNouvelle = pclManager->xpclOpenAnalysis(pszChemin, pszMotDePasse, pclContenu, pszNom, m_pclAnalysis);
  CloseCurrentAnalysis();
  m_pclAnalysis = pclNouvelle;
  m_pclManagerAnalyse = pclManager;
  m_clREP.xInit(pclNouvelle);
  // A web run's machine prepares its side of the context on the new
  // analysis.
  if (CInformationDLL::ms_nCodeProduitExecution == kTMA_PRODUIT_WEB && m_pclContext != nullptr) {
    IVM* piVM = m_pclContext->piGetVM();
    if (piVM != nullptr && piVM->nGetVersion() > kTMA_VERSION_OPERATION_CONTEXTE)
      (void)piVM->bOperationContexteQB(m_pclContext, nullptr, 0);
  }
}

void CTableManager::CloseCurrentAnalysis() {
  __TerminateQueryBrowseThread(true);
  const CSection cs(this);
  m_pclLastUsedDataAccess = nullptr;
  // The remote objects of the accesses are gathered, then ended on their
  // servers once the accesses are closed.
  CTerminaisonsCS clTerminaisons;
  __DeleteAllDataAccessParametersAndCloseAllDataAccess(&clTerminaisons);
  __DeleteAllQueryParametersValue();
  // With their tables closed, the analysis's descriptions go too.
  m_hashTableDesc.FreeTableDesc();
  // What the closed accesses left to trim goes now.
  CGarbageCollector::CollectAll();
  m_clLinkCache.ClearLinkCache();
  m_clREP.Term();
  __TerminateCS(&clTerminaisons);
  // The native SQL connections stay open.
  __CloseAllConnections();
  if (m_pclAnalysis == nullptr) return;
  CAnalysis* pcl = m_pclAnalysis;
  CQBManager* pclManager = m_pclManagerAnalyse;
  m_pclAnalysis = nullptr;
  m_pclManagerAnalyse = nullptr;
  if (pclManager != nullptr) {
    pclManager->CloseAnalysis(pcl);
  } else {
    pcl->dwRelease();
  }
}

CTableDesc* CTableManager::xpclGetAnalysisTableDesc(const wchar_t* pszNom, signed char bClone) {
  const CSection cs(this);
  if (m_pclAnalysis == nullptr) xThrowError(kTM_SOURCE, 31, 70114u, pszNom != nullptr ? pszNom : L"");
  return m_pclAnalysis->xpclGetTableDesc(this, &m_clLinkCache, pszNom, true, bClone != 0);
}

CTableDesc* CTableManager::xpclGetTableDesc(const wchar_t* pszNom, CHashTableDesc::eTABLEDESCORIGINE* peOrigine) {
  const CSection cs(this);
  const wchar_t* pszOriginal = pszGetOriginalName(pszNom);
  if (CTableDesc* pcl = __pclGetTableDesc(pszOriginal, peOrigine)) return pcl;
  CTableDesc* pcl = xpclGetAnalysisTableDesc(pszOriginal, false);
  if (peOrigine != nullptr) *peOrigine = CHashTableDesc::eORIGINE_ANALYSE_BIS;
  return pcl;
}

CTableDesc* CTableManager::xpclGetAnalysisTableDesc(const CVJDGUID* pGUID, signed char bClone) {
  const CSection cs(this);
  if (m_pclAnalysis == nullptr) xThrowError(kTM_SOURCE, 32, 70114u, L"");
  return m_pclAnalysis->xpclGetTableDesc(this, &m_clLinkCache, pGUID, bClone != 0);
}

CAnalysis* CTableManager::__xpclGetAnalysis7(CAnalysis& clAnalyse, const wchar_t* pszChemin,
                                             const wchar_t* pszMotDePasse) {
  if (pszChemin == nullptr || *pszChemin == 0) {
    if (m_pclAnalysis == nullptr) xThrowError(kTM_SOURCE, 33, 70108u);
    return m_pclAnalysis;
  }
  u16 wVersion = 0;
  bool bLue = false;
  try {
    bLue = CVJDANALYSE::xbGetVersion(pszChemin, &wVersion);
  } catch (const CXError&) {
    bLue = false;
  }
  if (!bLue || CVJDANALYSE::s_bIsVersionVJ5(wVersion) || CVJDANALYSE::s_bIsVersionVJ4(wVersion))
    xThrowError(kTM_SOURCE, 34, 70105u, pszChemin, L"7");
  clAnalyse.xOpen(pszChemin, pszMotDePasse, nullptr, nullptr);
  return &clAnalyse;
}

bool CTableManager::bCancelDescription(const wchar_t* pszNom, signed char bNomOriginal) {
  if (pszNom == nullptr || *pszNom == 0) return false;
  bool bRetiree = false;
  {
    const CSection cs(this);
    const wchar_t* pszOriginal = bNomOriginal ? pszNom : pszGetOriginalName(pszNom);
    if (m_pclAnalysis != nullptr && m_pclAnalysis->bTableNameExists(pszOriginal, true, false)) return false;
    bRetiree = m_hashTableDesc.bCancelDescription(pszOriginal, true);
  }
  // The parameter values kept for a query of that name go with it, and a
  // statement a native driver prepared for it with them.
  if (bRetiree) DeleteQueryParametersValue(pszNom);
  return bRetiree;
}

void CTableManager::xCancelDescription(const wchar_t* pszNom) {
  if (pszNom == nullptr || *pszNom == 0) return;
  const CSection cs(this);
  const wchar_t* pszOriginal = pszGetOriginalName(pszNom);
  if (m_pclAnalysis != nullptr && m_pclAnalysis->bTableNameExists(pszOriginal, true, false))
    xThrowError(kTM_SOURCE, 35, 70110u, pszNom);
  m_hashTableDesc.xCancelDescription(pszOriginal);
}

bool CTableManager::bTableNameExists(const wchar_t* pszNom, int* peKind) const {
  if (pszNom == nullptr || *pszNom == 0) return false;
  const CSection cs(this);
  int eKind = kOBJET_TABLE;
  const wchar_t* pszOriginal = pszGetOriginalName(pszNom);
  if (const CDataAccess* pclOuvert = pclGetUserDataAccessIfOpened(pszNom)) {
    // An opened query or snapshot says what it is.
    if (pclOuvert->vbSnapShot())
      eKind = kOBJET_INSTANTANE;
    else if (pclOuvert->vbQuery())
      eKind = kOBJET_REQUETE;
  }
  bool bExiste = pclGetUserDataAccessIfOpened(pszNom) != nullptr ||
                 m_hashTableDesc.pclGetTableDesc(pszOriginal, nullptr) != nullptr ||
                 (m_pclAnalysis != nullptr && m_pclAnalysis->bTableNameExists(pszOriginal, false, false));
  if (!bExiste && m_pclAnalysis != nullptr && m_pclAnalysis->bTableNameExists(pszOriginal, true, true)) {
    bExiste = true;
    eKind = kOBJET_REQUETE;
  }
  if (bExiste && peKind != nullptr) *peKind = eKind;
  return bExiste;
}

bool CTableManager::bIsVJR(const wchar_t* pszNom) const {
  if (pszNom == nullptr || *pszNom == 0) return false;
  IVMData* pi = m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr;
  if (pi == nullptr && gpclQBManager != nullptr) pi = gpclQBManager->piGetVMData();
  return pi != nullptr && pi->dwGetType(pszNom) == kGENRE_REQUETE_PROJET;
}

}  // namespace vj
