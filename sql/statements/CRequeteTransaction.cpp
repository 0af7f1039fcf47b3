/*
 * Runs the transaction operation last recorded in the statement as a single table manager call,
 * and turns a false return into an exception.
 */
#include "sql/statements/CRequeteTransaction.h"

#include "include/ITableManager.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"

namespace vj {

namespace {
constexpr unsigned kTRS_FAMILLE = 16;
constexpr unsigned kTRS_SANS_GESTIONNAIRE = 20;
}  // namespace

CRequeteTransaction::CRequeteTransaction(signed char bUnicode, const CCompatAnsiUnicode& clCompat,
                                         eOptimizerVersion eVersion)
    : CCommandeSql(bUnicode, clCompat, eVersion, 0) {
  m_eType = eRequeteTransaction;
}

void CRequeteTransaction::xExecute() {
  // Tested before the manager, so a statement with no recorded operation succeeds even without
  // one.
  if (m_eOperation == kAUCUNE) return;
  if (m_piTableManager == nullptr)
    xThrowErrorSQL(kTRS_FAMILLE, kTRS_SANS_GESTIONNAIRE, ERRSQL_REQUETE, L"no database context for the transaction");
  _CXErrorModule28 clErreur;
  bool bOk = true;
  switch (m_eOperation) {
    // With no level written, m_eNiveau reaches the manager as 4 (kNIVEAU_DEFAUT).
    case kDEBUT: bOk = m_piTableManager->vbSQLBeginTransaction(m_eNiveau, &clErreur); break;
    case kVALIDE: bOk = m_piTableManager->vbSQLCommitTransaction(m_bChaine, &clErreur); break;
    case kANNULE: bOk = m_piTableManager->vbSQLRollbackTransaction(m_bChaine, &clErreur); break;
    case kISOLATION: bOk = m_piTableManager->vbSQLSetTransactionIsolation(m_eNiveau, &clErreur); break;
    default: break;
  }
  // Thrown by value: the exception is a copy that outlives the local clErreur the manager filled.
  if (!bOk) throw clErreur;
}

}  // namespace vj
