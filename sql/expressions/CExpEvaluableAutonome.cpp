/*
 * Gives an expression its own statement, so that it can be verified, sized and evaluated outside
 * any other. The constructors share the caller's tree, make the statement, take a reference on it
 * and attach the tree to it. bVerifieEtInitialise then prepares the tree for evaluation, and a
 * context copy rebuilds the same pair of tree and statement.
 */
#include "sql/expressions/CExpEvaluableAutonome.h"

#include <new>

#include "sql/expressions/COpExpression.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/statements/CCommandeExpression.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

CExpEvaluableAutonome::CExpEvaluableAutonome(IFichierGenerique* piFichier, COpExpression* pclExpression)
    : CExpEvaluable(pclExpression, 0) {
  __Adopte(new CCommandeExpressionEdition(piFichier));
}

CExpEvaluableAutonome::CExpEvaluableAutonome(IQBDataSourceDescription* piSource,
                                             INAConnectionDescription* piConnexion, COpExpression* pclExpression)
    : CExpEvaluable(pclExpression, 0) {
  __Adopte(new CCommandeExpression(piConnexion, piSource));
}

void CExpEvaluableAutonome::__Adopte(CCommandeExpression* pclCommande) {
  m_pclCommande = pclCommande;
  m_pclCommande->vAddRef();
  if (pclGetExpression() != nullptr) pclGetExpression()->SetRequete(m_pclCommande);
}

// The base destructor runs after this body, too late for that order. ChangeOpExpression leaves a
// null tree, so the base then has nothing more to release.
CExpEvaluableAutonome::~CExpEvaluableAutonome() {
  // The tree goes before the statement that owns it.
  ChangeOpExpression(nullptr);
  if (m_pclCommande != nullptr) m_pclCommande->vRelease();
}

bool CExpEvaluableAutonome::bEvalue(CAny* pclResultat) {
  // xEvalue is not virtual and skips this reset; only callers of bEvalue get it.
  if (m_pclCommande != nullptr) m_pclCommande->ResetVM();
  return CExpEvaluable::bEvalue(pclResultat);
}

u32 CExpEvaluableAutonome::vnGetTaillePhysique() const {
  // Without a data access its columns are sized by its own statement's
  // data source.
  if (pclGetExpression() == nullptr) return 0;
  return static_cast<u32>(pclGetExpression()->nGetTaillePhysique(nullptr, m_pclCommande, piGetAcces(), 1));
}

IEnumerationVM* CExpEvaluableAutonome::vpiGetEnumerationVM() const {
  if (pclGetExpression() == nullptr || piGetAcces() == nullptr) return nullptr;
  return pclGetExpression()->piGetEnumerationVM(m_pclCommande, piGetAcces());
}

ICombinaisonVM* CExpEvaluableAutonome::vpiGetCombinaisonVM() const {
  if (pclGetExpression() == nullptr || piGetAcces() == nullptr) return nullptr;
  return pclGetExpression()->piGetCombinaisonVM(m_pclCommande, piGetAcces());
}

bool CExpEvaluableAutonome::bVerifieEtInitialise(CCorrecteurSql* pclCorrecteur, IDataAccessSqlOp* piAcces) {
  COpExpression* pcl = pclGetExpression();
  if (pcl == nullptr || !pcl->bVerifie(pclCorrecteur, 0)) return false;
  // The digits are computed once the tree is verified and before it is bound, so the data access
  // is passed directly: piGetAcces does not give it until xInit has stored it. With a null access
  // the answer is still true, and the columns stay as they were.
  pcl->InitializeIntegerAndDecimalPart(pclCorrecteur, m_pclCommande, piAcces);
  if (piAcces != nullptr) xInit(piAcces);
  return true;
}

void CExpEvaluableAutonome::vxCopyContext(CContext* pclContexte, CExpEvaluableAutonome* pclSource,
                                          CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) {
  // The base copies the tree first, since SetRequete below needs the copied tree.
  CExpEvaluable::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  if (pclSource->m_pclCommande == nullptr) return;
  // The statement is the copy the map knows, else a new one for the same
  // descriptions; the copied tree belongs to it.
  void* pv = nullptr;
  CCommandeExpression* pcl = nullptr;
  // Evaluables whose sources share a statement get the same copy of it. The key and the value both
  // pass through ICommandeForOp*, so the cast back starts from the pointer type that was stored.
  if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<ICommandeForOp*>(pclSource->m_pclCommande), &pv,
                                                     nullptr)) {
    pcl = static_cast<CCommandeExpression*>(static_cast<ICommandeForOp*>(pv));
  } else {
    pcl = new CCommandeExpression(pclSource->m_pclCommande->piGetConnexion(), pclSource->m_pclCommande->piGetSource());
    if (pclCopies != nullptr &&
        !pclCopies->bAddElement(static_cast<ICommandeForOp*>(pclSource->m_pclCommande), static_cast<ICommandeForOp*>(pcl))) {
      // No reference has been taken yet, so the new statement is deleted directly rather than
      // released.
      delete pcl;
      throw std::bad_alloc();
    }
  }
  // Any statement already held would be overwritten without a release, so the target has to be an
  // evaluable that has none, as vxpclCopyContext creates it.
  m_pclCommande = pcl;
  m_pclCommande->vAddRef();
  if (pclGetExpression() != nullptr) pclGetExpression()->SetRequete(m_pclCommande);
}

CExpEvaluable* CExpEvaluableAutonome::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                       ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteDans(this, new CExpEvaluableAutonome(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
