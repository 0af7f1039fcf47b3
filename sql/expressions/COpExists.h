// COpExists: an EXISTS predicate that names its sub-query by a number the
// creator gives and this node only carries (no operands). It carries kind
// 48, as the literal node does; code that needs a literal's own operations
// asks for the literal's class, not for the kind. NOT EXISTS is the
// negation bit. The sub-query itself is run by the rule-based optimiser's
// selection over the node; the node has no normal form (its text is empty)
// and is never constant.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class COpExists : public COpExpression {
 public:
  COpExists(int nSousRequete, signed char bNon);
  // Empty, for the context copy.
  COpExists() { m_eOp = op::kLITTERAL; }

  int nGetSousRequete() const { return m_nSousRequete; }

  COpExpression* Duplique(signed char b1, signed char b2) const override;
  // A selection of the rule-based optimiser over a duplicate of the node.
  COpAnalyse* Analyse() const override;
  void vxNormalize(CXYString<wchar_t>*, CTabValParser*) const override {}
  bool vbConstant(signed char) const override { return false; }
  bool vbOpDeterministic() const override { return false; }
  bool operator==(const COpExpression& other) const override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using COpExpression::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, COpExists* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

 private:
  int m_nSousRequete = 0;
};

}  // namespace vj
