// CFonctionChaineExtraction: the extraction functions of texts (LEFT,
// RIGHT, MID, SUBSTR, SUBSTRING): their text operand and their numeric
// arguments. LEFT (kind 42) keeps the count of characters it takes.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class CFonctionChaineExtraction : public COpExpression {
 public:
  CFonctionChaineExtraction(eOPEXPRESSION eOp, COpExpression* pclTexte, int nVal1, int nVal2,
                            ICommandeForOp* piCommande)
      : COpExpression(eOp, pclTexte, nullptr, piCommande), m_nVal1(nVal1), m_nVal2(nVal2) {}

  // The count of LEFT, the first numeric argument of the others.
  int nGetVal1() const { return m_nVal1; }
  int nGetVal2() const { return m_nVal2; }

  using COpExpression::eGetTypeQB;
  // The type of the text taken.
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  // Its evaluation comes with the function library: until then a call over
  // constants is not folded into a literal.
  bool vbConstant(signed char) const override { return false; }
  bool operator==(const COpExpression& other) const override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;

 private:
  int m_nVal1;
  int m_nVal2;
};

}  // namespace vj
