// The SQL statements' transactions and the SQL views of the analysis.
//
// BEGIN, COMMIT and ROLLBACK run on the context's own transaction; the
// engine knows the isolation levels 0 (none asked) and 4 only, any other is
// refused with 72516. A transaction on a connection runs on the connection
// the table manager keeps for its description; one that fails on a
// connection this operation had to take leaves no connection behind.
//
// A view written in SQL and stored in the analysis is an SQL view for the
// SQL library when it runs here: on its database when its connection is a
// native one, which knows it by its name. Views are not created, refreshed
// or dropped by this engine's SQL statements: those answer false with
// 72327, the engine's error for an SQL command an access does not run.
#include <string>

#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoVue.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TableManagerSQLErreurs.h"

namespace vj {

namespace {
constexpr unsigned int kTMVS_ERREUR_ISOLATION = 72516;
constexpr unsigned int kTMVS_ERREUR_COMMANDE = 72327;

bool TMVS_bNiveauConnu(int nNiveau) { return nNiveau == 0 || nNiveau == 4; }
}  // namespace

// ---- Transactions.

bool CTableManager::vbSQLBeginTransaction(int nNiveau, CXError* pclErreur) {
  if (!TMVS_bNiveauConnu(nNiveau)) {
    TMSQL_Erreur(pclErreur, kTMVS_ERREUR_ISOLATION);
    return false;
  }
  return TMSQL_bProtege(pclErreur, kTM_SOURCE, 60, [&] {
    m_pclContext->xHTransactionDebutCnx(nullptr, nullptr, nullptr);
    return true;
  });
}

bool CTableManager::vbSQLCommitTransaction(signed char bChaine, CXError* pclErreur) {
  return TMSQL_bProtege(pclErreur, kTM_SOURCE, 61, [&] {
    // A transaction the language began on all the connections stays open.
    if (!m_pclContext->bTransactionToutesConnexions()) m_pclContext->xHTransactionFinCnx(nullptr);
    if (bChaine) m_pclContext->xHTransactionDebutCnx(nullptr, nullptr, nullptr);
    return true;
  });
}

bool CTableManager::vbSQLRollbackTransaction(signed char bChaine, CXError* pclErreur) {
  return TMSQL_bProtege(pclErreur, kTM_SOURCE, 62, [&] {
    m_pclContext->xTransactionAnnuleCnx(nullptr, nullptr);
    if (bChaine) m_pclContext->xHTransactionDebutCnx(nullptr, nullptr, nullptr);
    return true;
  });
}

bool CTableManager::vbSQLSetTransactionIsolation(int nNiveau, CXError* pclErreur) {
  if (TMVS_bNiveauConnu(nNiveau)) return true;
  TMSQL_Erreur(pclErreur, kTMVS_ERREUR_ISOLATION);
  return false;
}

void CTableManager::xSQLTransaction(int eOperation, CNAQBConnectionDescription* pclDesc) {
  CNAQBConnection* pclCnx = xpclGetConnection(pclDesc, 0, 1);
  if (pclCnx == nullptr) return;
  const bool bOuverte = pclCnx->bEstOuverte();
  try {
    switch (eOperation) {
      case kSQL_TRANSACTION_DEBUT: pclCnx->xTransactionBegin(m_pclContext, CNAQBConnection::kMODE_CHOISI, nullptr); break;
      // A statement that ends no transaction does nothing.
      case kSQL_TRANSACTION_VALIDE:
        if (pclCnx->nGetTransactions() != 0) pclCnx->xTransactionCommit(m_pclContext);
        break;
      case kSQL_TRANSACTION_ANNULE:
        if (pclCnx->nGetTransactions() != 0) pclCnx->xTransactionRollBack(m_pclContext);
        break;
      default: break;
    }
  } catch (...) {
    // Taken for this operation: it does not stay.
    if (!bOuverte) _xReleaseConnection(pclDesc);
    throw;
  }
}

void CTableManager::xSQLTransaction(int eOperation, const wchar_t* pszConnexion) {
  CNAQBConnectionDescription* pclDesc = xpclGetNewConnexionDescription(pszConnexion, 1);
  // One taken from the analysis goes unless a connection keeps it.
  const CTenueReference<CNAQBConnectionDescription> ref(pclDesc);
  xSQLTransaction(eOperation, pclDesc);
}

// ---- Views of the analysis.

bool CTableManager::__bIsViewSQLSimple(const wchar_t* pszNom) {
  if (m_pclAnalysis == nullptr || pszNom == nullptr || *pszNom == L'\0') return false;
  try {
    CVJDInfoVue clVue;
    return m_pclAnalysis->xbGetInfoVue(pszNom, &clVue) && !clVue.stGet().bMaterialisee();
  } catch (const CXError&) {
    return false;
  }
}

CNAQBConnectionDescription* CTableManager::__pclGetViewConnection(CVJDInfoVue* pclVue) {
  const wchar_t* pszNom = pclVue->stGet().sNom.pszGet();
  if (CNAQBConnectionDescription* pcl = pclGetHChangeConnectionDesc(pszNom)) return pcl;
  const i64 hConnexion = pclVue->stGet().hConnexion;
  if (hConnexion == 0 || m_pclAnalysis == nullptr) return nullptr;
  CVJDInfoConnexion clCnx(m_pclAnalysis);
  if (!m_pclAnalysis->xbGetInfoConnexion(hConnexion, &clCnx)) return nullptr;
  {
    const CSection cs(this);
    if (CNAQBConnection* pcl = __pclFindConnection(clCnx.pszGetNom())) return pcl->pclGetDescription();
  }
  CNAQBConnectionDescription* pcl = m_pclAnalysis->xpclGetNewConnexionDescription(clCnx);
  if (pcl != nullptr) pcl->xSetConnectionName(m_nIdContexte, clCnx.pszGetNom());
  return pcl;
}

bool CTableManager::vbIsSQLView(const wchar_t* pszNom, std::wstring* psCode, CXError* pclErreur) {
  if (m_pclAnalysis == nullptr || pszNom == nullptr || *pszNom == L'\0') return false;
  return TMSQL_bProtege(pclErreur, kTM_SOURCE, 63, [&] {
    CVJDInfoVue clVue;
    if (!m_pclAnalysis->xbGetInfoVue(pszNom, &clVue) || clVue.stGet().bMaterialisee()) return false;
    CNAQBConnectionDescription* pclCnx = __pclGetViewConnection(&clVue);
    const bool bAilleurs = pclCnx != nullptr && pclCnx->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_LOCAL;
    // A description made here for the question goes with it.
    if (pclCnx != nullptr && pclCnx->dwGetRefCount() == 0) {
      pclCnx->dwAddRef();
      pclCnx->dwRelease();
    }
    if (bAilleurs) return false;
    if (psCode != nullptr) *psCode = clVue.stGet().sSQL.pszGet();
    return true;
  });
}

bool CTableManager::vbIsSQLViewOrMaterializedView(const wchar_t* pszNom, CXError* pclErreur) {
  ITableManager* pi = this;
  return pi->vbIsSQLView(pszNom, nullptr, pclErreur);
}

bool CTableManager::vbCreateView(const wchar_t*, const wchar_t*, signed char, signed char, signed char, signed char,
                                 const wchar_t*, ITTableau<const wchar_t*>*, CXError* pclErreur) {
  TMSQL_Erreur(pclErreur, kTMVS_ERREUR_COMMANDE);
  return false;
}

bool CTableManager::vbDropView(const wchar_t*, signed char, signed char, signed char, CXError* pclErreur) {
  TMSQL_Erreur(pclErreur, kTMVS_ERREUR_COMMANDE);
  return false;
}

bool CTableManager::vbRefreshView(const wchar_t*, signed char, CXError* pclErreur) {
  TMSQL_Erreur(pclErreur, kTMVS_ERREUR_COMMANDE);
  return false;
}

}  // namespace vj
