// CColonneCalcule: the evaluable of a computed select-list column, which
// the engine asks the entry for once per data access that computes it. It
// holds a duplicate of the entry's expression, prepared for the rule
// optimiser, bound to that data access, and keeps the entry and the
// statement that owns the expression alive (one reference each).
#pragma once

#include "sql/expressions/CExpEvaluable.h"

namespace vj {

class CInfoSelect;
class ICommandeForOp;

class CColonneCalcule : public CExpEvaluable {
 public:
  CColonneCalcule(IDataAccessSqlOp* piAcces, CInfoSelect* pclEntree);
  ~CColonneCalcule() override;

  CExpEvaluable* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using CExpEvaluable::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CColonneCalcule* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

  CInfoSelect* pclGetEntree() const { return m_pclEntree; }
  ICommandeForOp* piGetCommande() const { return m_piCommande; }

 private:
  CColonneCalcule() = default;  // context copies fill it

  CInfoSelect* m_pclEntree = nullptr;
  ICommandeForOp* m_piCommande = nullptr;
};

}  // namespace vj
