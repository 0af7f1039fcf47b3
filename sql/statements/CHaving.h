// CHaving: the HAVING condition of a SELECT as the engine evaluates it over
// the rows of its grouping data access: an evaluable (CExpEvaluable) over
// the prepared condition, which the SELECT builds and initialises for that
// access. It adds to the evaluable its own context copy, and its columns
// of a table read the view's item of that table's column (two grouped
// columns of one name each their own).
//
// Threads: one evaluation at a time, as for its tree.
#pragma once

#include "sql/expressions/CExpEvaluable.h"

namespace vj {

class CHaving : public CExpEvaluable {
 public:
  // Over a duplicate of the condition, bound to the access (see
  // CExpEvaluable).
  CHaving(IDataAccessSqlOp* piAcces, COpExpression* pclCondition, signed char bAnalyse, signed char bRechercheRequete,
          signed char bOptionAnalyse)
      : CExpEvaluable(piAcces, pclCondition, bAnalyse, bRechercheRequete, bOptionAnalyse) {
    MarqueColonneDeLaVue();
  }
  ~CHaving() override = default;

  // Records the source in the map of copies unless it is there, then copies
  // the evaluable.
  using CExpEvaluable::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CHaving* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  // A new CHaving filled that way; null when the copy failed.
  CExpEvaluable* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;

 private:
  CHaving() { MarqueColonneDeLaVue(); }  // context copies fill it
};

}  // namespace vj
