// CJoinSelectivity: the estimated fraction of rows that a condition keeps
// (its selectivity, a double in [0, 1]), from the key statistics of the
// tables it reads (CTableInfo through the planner) and fixed defaults where
// there are none. Only key columns are estimated.
//
// Any value above 2.0 means unknown; the functions return exactly
// kINCONNUE (3.0) for unknown. A condition is estimated only when every
// table it reads is among the available ones.
#pragma once

#include "sql/optimizer/CPath.h"
#include "sql/expressions/COpExpression.h"

namespace vj {

class CAny;
class CJoinPlanifier;

class CJoinSelectivity {
 public:
  static constexpr double kINCONNUE = 3.0;
  static bool bInconnue(double d) { return d > 2.0; }

  static double dClauseSelectivity(CJoinPlanifier* pclPlanner, const COpExpression* pclCondition,
                                   const CFixedBitSet<64u>& stAvailable);
  // The conjunction of the restrictions: the product of the known ones,
  // 1.0 when none is known.
  static double dClauseSelectivity(CJoinPlanifier* pclPlanner, const CTabRestriction& tabRestrictions,
                                   const CFixedBitSet<64u>& stAvailable);
  static double __dFilterCompSelectivity(CJoinPlanifier* pclPlanner, eOPEXPRESSION eOp, const COpExpression* pclLeft,
                                         const COpExpression* pclRight, const CFixedBitSet<64u>& stAvailable);
  static double __dFilterRangeSelectivity(CJoinPlanifier* pclPlanner, const COpExpression* pclTested,
                                          const COpExpression* pclLow, const COpExpression* pclHigh,
                                          const CFixedBitSet<64u>& stAvailable);
};

// The value exists, is not null, is a boolean or a 32-bit integer (type
// codes 1, 4, 8), and is not zero.
bool IsAnyTrue(const CAny* pclValeur);

}  // namespace vj
