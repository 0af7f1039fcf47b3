// CFonctionCast: CAST(expression AS type) (kind 135). The node converts its
// operand's value to the language type of the target, truncates strings
// and binaries to the declared length, gives decimals the declared
// precision and scale, and writes the target back as SQL type text.
//
// The declared size lives in the base's parts: integer part = size -
// precision, decimal part = precision (a decimal's digits before and after
// the point; a sized string's length with precision 0).
//
// A value that does not convert to the target gives the NULL of the target
// type, never a value of another type under the target's item type.
#pragma once

#include "sql/expressions/COpExpression.h"
#include "sql/manager/CSQLType.h"

namespace vj {

class CFonctionCast : public COpExpression {
 public:
  // Takes the target from the type, then deletes it.
  CFonctionCast(eOPEXPRESSION eOp, COpExpression* pclExpression, CSQLType* pclType, ICommandeForOp* piCommande);
  CFonctionCast(eOPEXPRESSION eOp, COpExpression* pclExpression, _eHITEMTYPE eCible, int nTaille, int nPrecision,
                ICommandeForOp* piCommande);
  // Empty (target 0) for the context copy.
  CFonctionCast() = default;

  _eHITEMTYPE eGetCible() const { return m_eCible; }
  // The language type of the target (cached once computed); 0 for an
  // unknown target.
  u16 wGetKLType();
  u16 vwGetKLType(CCorrecteurSql*) override { return wGetKLType(); }
  u32 eGetTypeQB() const override { return m_eTypeQB; }
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override { return m_eTypeQB; }
  // The type text of the target; empty for an unknown one.
  void GetTexteType(CXYString<wchar_t>* pclSortie) const;

  CAny* pclGetValeur() override { return m_pclValeur; }
  long nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                          signed char bTerminateur) const override;
  void InitializeIntegerAndDecimalPart(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override {}
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  bool operator==(const COpExpression& other) const override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  // The base check, then a negative size (51) or a bad precision or scale
  // of NUMBER (50).
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  void Evalue(CAny* pclResultat) override;
  bool bEvalue() override;
  bool vbPrecise() const override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using COpExpression::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CFonctionCast* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

 private:
  void __Init(_eHITEMTYPE eCible, int nTaille, int nPrecision);
  int __nTaille() const { return m_nPartieEntiere + m_nPartieDecimale; }

  _eHITEMTYPE m_eCible = 0;
  u16 m_wTypeKL = 0;
};

}  // namespace vj
