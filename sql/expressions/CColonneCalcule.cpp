/*
 * Builds, copies and releases the evaluable of one select entry. Construction hands the entry's
 * expression to the base class, then takes a reference on the entry and on the expression's
 * statement. A copy into another context starts from an empty object: the base copies the tree,
 * then the entry and the statement are looked up in the map of copies or reached from the source.
 */
#include "sql/expressions/CColonneCalcule.h"

#include <new>

#include "sql/expressions/COpExpression.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

// pclEntree must not be null, since it is read before any test; an entry without an expression
// leaves the statement null.
CColonneCalcule::CColonneCalcule(IDataAccessSqlOp* piAcces, CInfoSelect* pclEntree)
    : CExpEvaluable(piAcces, pclEntree->pclGetExpression(), 1, 0, 0), m_pclEntree(pclEntree) {
  m_pclEntree->dwAddRef();
  if (pclEntree->pclGetExpression() != nullptr) m_piCommande = pclEntree->pclGetExpression()->pclGetRequete();
  if (m_piCommande != nullptr) m_piCommande->vAddRef();
}

CColonneCalcule::~CColonneCalcule() {
  // The tree goes before the statement that owns it.
  ChangeOpExpression(nullptr);
  if (m_pclEntree != nullptr) m_pclEntree->dwRelease();
  if (m_piCommande != nullptr) m_piCommande->vRelease();
}

void CColonneCalcule::vxCopyContext(CContext* pclContexte, CColonneCalcule* pclSource, CHashTableBounce* pclCopies,
                                    ICopyContextInfo* piInfo, unsigned nFlags) {
  // The base goes first because the fallback for the statement, further down, reads the tree
  // copied here.
  CExpEvaluable::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  if (pclSource->m_pclEntree != nullptr) {
    void* pv = nullptr;
    IInfoRubrique* pi = nullptr;
    // An entry that the map already knows is shared, so columns built on one entry still share it
    // after the copy.
    if (pclCopies != nullptr &&
        pclCopies->bGetElement(static_cast<IInfoRubrique*>(pclSource->m_pclEntree), &pv, nullptr)) {
      pi = static_cast<IInfoRubrique*>(pv);
    } else {
      pi = pclSource->m_pclEntree->vxpclCopyContextAlt(pclCopies, piInfo, nFlags);
    }
    if (pi == nullptr) throw std::bad_alloc();
    m_pclEntree = static_cast<CInfoSelect*>(pi);
    m_pclEntree->dwAddRef();
  }
  // The statement is the one the map knows, else the owner of the copied
  // tree (which the node's copy maps into the new context).
  ICommandeForOp* pi = nullptr;
  void* pv = nullptr;
  if (pclSource->m_piCommande != nullptr && pclCopies != nullptr &&
      pclCopies->bGetElement(pclSource->m_piCommande, &pv, nullptr)) {
    pi = static_cast<ICommandeForOp*>(pv);
  } else if (pclGetExpression() != nullptr) {
    pi = pclGetExpression()->pclGetRequete();
  }
  m_piCommande = pi;
  if (m_piCommande != nullptr) m_piCommande->vAddRef();
}

CExpEvaluable* CColonneCalcule::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                 ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteDans(this, new CColonneCalcule(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
