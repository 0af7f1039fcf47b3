// The context's own transaction as SQL statements and the table manager
// begin, end and cancel it. The transactions of connections and the
// transaction component are not here yet: a connection's transaction, or a
// beginning without a source installed, fails with 72326.
#include "db/context/CContext.h"
#include "db/module/ErreursQB.h"
#include "include/IQBTransaction.h"

namespace vj {

namespace {
constexpr unsigned int kCTXTSQL_SOURCE = 3;
}  // namespace

void CContext::xHTransactionDebutCnx(CNAQBConnectionDescription* pclDesc, const wchar_t* /*pszNom*/,
                                     const wchar_t* /*pszListe*/) {
  if (pclDesc != nullptr || m_piSourceTransaction == nullptr) xThrowError(kCTXTSQL_SOURCE, 1, kQB_ERREUR_GPF);
  IQBTransaction* pi = m_piSourceTransaction->vxpiDebut(this);
  SetTransaction(pi);
}

void CContext::xHTransactionFinCnx(CNAQBConnectionDescription* pclDesc) {
  if (pclDesc != nullptr) xThrowError(kCTXTSQL_SOURCE, 2, kQB_ERREUR_GPF);
  IQBTransaction* pi = piGetTransaction();
  if (pi == nullptr || m_piSourceTransaction == nullptr) return;
  SetTransaction(nullptr);
  m_piSourceTransaction->vxFin(pi);
}

void CContext::xTransactionAnnuleCnx(CNAQBConnectionDescription* pclDesc, const wchar_t* /*pszNom*/) {
  if (pclDesc != nullptr) xThrowError(kCTXTSQL_SOURCE, 3, kQB_ERREUR_GPF);
  IQBTransaction* pi = piGetTransaction();
  if (pi == nullptr || m_piSourceTransaction == nullptr) return;
  SetTransaction(nullptr);
  m_piSourceTransaction->vxAnnule(pi);
}

}  // namespace vj
