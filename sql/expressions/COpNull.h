// COpNull: the NULL test (kind 33) of an expression followed by IS NULL or
// IS NOT NULL (the negation bit). Its value is the boolean telling whether
// the tested value is NULL, inverted for IS NOT NULL; it is never NULL
// itself (evaluation is the base's).
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class COpNull : public COpExpression {
 public:
  // bNon: IS NOT NULL.
  COpNull(COpExpression* pclTeste, bool bNon, ICommandeForOp* piCommande);
  // Empty, for the context copy.
  COpNull() { m_eOp = op::kNULL; }

  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  bool operator==(const COpExpression& other) const override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using COpExpression::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, COpNull* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags) {
    COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  }
};

}  // namespace vj
