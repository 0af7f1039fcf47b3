// COpBetween: x BETWEEN a AND b and x NOT BETWEEN a AND b (kind 23) when
// the parser keeps the predicate as one node. Operand 1 is the tested
// expression, operand 2 stays empty; the two bounds are slots of their own
// (one reference each) that the operand iteration gives after the tested
// expression, so equality, depth and the other walks see them. NOT BETWEEN
// is the negation bit.
//
// The value is a boolean, NULL when the tested value or a bound is NULL,
// else lower <= x <= upper (compared as the comparison nodes compare,
// through the collator for Unicode text), inverted for NOT BETWEEN.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class COpBetween : public COpExpression {
 public:
  // Takes one reference on each expression given.
  COpBetween(COpExpression* pclTeste, COpExpression* pclMin, COpExpression* pclMax, signed char bNon);
  // Empty, for the context copy.
  COpBetween() { m_eOp = op::kBETWEEN; }
  ~COpBetween() override;

  // Cursor 0 the tested expression, 1 the lower bound, 2 the upper bound
  // (empty slots skipped); null from 3 on.
  const COpExpression* vpclGetOperande(unsigned int& n) const override;
  COpExpression** vppclGetOperande(unsigned int& n) override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  // Upper bound, then lower bound; null (the node leaves its parent) when
  // one is removed or an error is recorded. The tested expression stays.
  COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                      signed char bFlag) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  void Evalue(CAny* pclResultat) override;
  bool bEvalue() override;
  int CalcProfondeur() const override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  // REQUIRES: the source is a BETWEEN node.
  void vxCopyContext(CContext* pclContexte, COpExpression* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;

  virtual COpExpression* pclGetBorneMin() const { return m_pclMin; }
  virtual COpExpression* pclGetBorneMax() const { return m_pclMax; }

 private:
  COpExpression* m_pclMin = nullptr;
  COpExpression* m_pclMax = nullptr;
};

}  // namespace vj
