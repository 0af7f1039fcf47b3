// COpLitteral: the literal node (kind 48), a constant value of the
// statement. Its engine type is that of its value's language type. A
// literal may stand for the upper bound of a prefix (the first text after
// every text beginning with its value), or, compared with an enumeration or
// a combination column, for the enumerated value.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class COpLitteral : public COpExpression {
 public:
  // Takes over the value (null: a NULL value).
  COpLitteral(CAny* pclValeur, signed char bInutilise);
  // A copy of the value; bBorneSup marks the upper bound of a prefix.
  COpLitteral(const CAny& clValeur, signed char bInutilise, signed char bBorneSup);

  bool vbIsBorneSupLike() const override { return m_bBorneSup != 0; }
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  u16 vwGetKLType(CCorrecteurSql*) override;
  bool operator==(const COpExpression& other) const override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  void Evalue(CAny* pclResultat) override;
  bool bEvalue() override { return true; }
  bool vbConstant(signed char) const override { return true; }
  bool vbTypeDynamique() const override { return false; }
  // Retypes from the value (after an in-place cast).
  void Retype();

  // Text: the value as an SQL literal.
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  // Appends a value as an SQL literal followed by a space: NULL, a text
  // between single quotes (inner quotes doubled), any other value as its
  // text. The counters are the caller's (may be null).
  static void LiteralVersSQL(ICommandeForOp* piCommande, CAny* pclValeur, CXYString<wchar_t>* pclSortie, int* pn,
                             unsigned* pnTaille, signed char bOption);

  // The value prepared for a comparison by pclComparaison: cast to its
  // language type, then as it is when direct, else its key form for the
  // engine type and key type (a NULL value gives a NULL key).
  CAny* pclGetValeurConvert2(COpExpression* pclComparaison, u16 wTypeCle, signed char bGauche, signed char bDirect,
                             u16 wTypeKL, u32 eTypeQB);
  // The value's text turned into the enumerated value (a 32-bit integer) or
  // the combination (a 64-bit one); false after an error recorded in the
  // binder's error manager.
  bool bCastToEnumeration(CCorrecteurSql* pclCorrecteur, IEnumerationVM* piEnumeration);
  bool bCastToCombinaison(CCorrecteurSql* pclCorrecteur, ICombinaisonVM* piCombinaison);

 private:
  signed char m_bBorneSup = 0;
  CAny m_clConvertie;
};

}  // namespace vj
