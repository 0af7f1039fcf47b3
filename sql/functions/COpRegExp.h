// COpRegExp: the regular-expression test in its four spellings, REGEXP
// (152), RLIKE (153), the operator ~ (154) and REGEXP_LIKE (155), each also
// negated: true when the pattern is found anywhere in the text, case
// significant; a null text gives a null boolean.
//
// The pattern is compiled by a regular expression of the Unicode library's
// manager, made at the first evaluation and kept: a constant pattern is
// compiled once, any other at each evaluation. Every match is bounded in
// time by the setting VJ_SQL_REGEXP_TIME_LIMIT (see sql/README.md), so
// that a pattern given from outside cannot hold the thread; a match past it
// fails with the Unicode library's error.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class IRegExp;

class COpRegExp : public COpExpression {
 public:
  // The time limit of a match when the setting is absent or unreadable.
  static constexpr int kLIMITE_DEFAUT = 10000;
  // The setting's value (read at each call).
  static int s_nLimiteTemps();

  COpRegExp(eOPEXPRESSION eOp, COpExpression* pclTexte, COpExpression* pclPattern, bool bNegation);
  COpRegExp() = default;
  ~COpRegExp() override;

  CAny* pclGetValeur() override;
  u16 vwGetKLType(CCorrecteurSql*) override { return 1; }
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  void vNegation() override { m_byFlagsB ^= kB_NEGATION; }
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override { return m_eTypeQB = 37; }
  bool bEvalue() override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using COpExpression::vxCopyContext;

  // The compilations made (for the tests of constant patterns).
  int nGetNbCompilations() const { return m_nCompilations; }

 private:
  void __xPrepare();

  IRegExp* m_piRegExp = nullptr;
  bool m_bCompile = false;
  // The pattern last prepared is empty (found in every text).
  bool m_bMotifVide = false;
  // The pattern last prepared is null (every answer null).
  bool m_bMotifNul = false;
  int m_nCompilations = 0;
};

}  // namespace vj
