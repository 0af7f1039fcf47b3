// CFonctionMath: the node of the numeric functions: trigonometry, LN, LOG,
// LOG10, EXP, SQRT, CBRT, POWER, the roundings ROUND, FLOOR, CEILING, CEIL
// and TRUNC, ABS, SIGN, MOD, DIV, PI, DEGREES, RADIANS, ATAN2, the random
// numbers RAND and RANDOM, UUID and LAST_INSERT_ID. ROUND and TRUNC over a
// date or date-time round and truncate it to the calendar unit a format
// word names ("MM", "CC", "HH"...; an unknown word names the day).
//
// Results are 8-byte reals but where the argument's type is kept: ABS and
// the roundings keep a decimal or a currency, ROUND and TRUNC a date. A
// null argument gives a null result.
//
// Sound forms of edge cases: MOD by 0 is the null real; MOD and TRUNC of a
// value beyond 32 bits work on the real; a rounding whose scaled value is
// not finite gives the argument unchanged. RAND, RANDOM, UUID and
// LAST_INSERT_ID are not deterministic, so that nothing folds them into a
// constant of a prepared statement.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class CDateTimeBase;
class ITableManager;

class CFonctionMath : public COpExpression {
 public:
  // A row of the table of date format words.
  struct stFormatDate {
    const wchar_t* pszMot;
    int nUnite;  // 0 century ... 11 minute
  };
  // The format words, sorted by word (case ignored) for a binary search.
  static const stFormatDate ms_tabFormats[31];
  // The unit of a format word; 8 (day) for an unknown word.
  static int s_nUniteFormat(const wchar_t* pszMot);
  // The date-time rounded (bArrondi) or truncated to the unit.
  static CDateTimeBase s_clArrondiDate(const CDateTimeBase& clDate, int nUnite, bool bArrondi);

  CFonctionMath(eOPEXPRESSION eOp, COpExpression* pclOp1, COpExpression* pclOp2, ICommandeForOp* piCommande)
      : COpExpression(eOp, pclOp1, pclOp2, piCommande) {}
  CFonctionMath() = default;

  CAny* pclGetValeur() override;
  u16 vwGetKLType(CCorrecteurSql* pclCorrecteur) override;
  long nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                          signed char bTerminateur) const override;
  void InitializeIntegerAndDecimalPart(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                       IDataAccessSqlOp* piAcces) override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  bool bEvalue() override;
  bool vbOpDeterministic() const override;
  bool vbTypeDynamique() const override { return false; }
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  virtual void vxCopyContext(CContext* pclContexte, CFonctionMath* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  using COpExpression::vxCopyContext;

  bool bModeDate() const { return m_bModeDate; }
  // The table manager LAST_INSERT_ID asks (set by the check from the
  // statement's).
  void SetTableManager(ITableManager* pi) { m_piTableManager = pi; }

 private:
  void __EvalueArrondi(CAny* pclResultat);
  void __EvalueAbs(CAny* pclResultat);
  void __EvalueDate(CAny* pclResultat);
  int __nUniteDate();

  bool m_bModeDate = false;
  ITableManager* m_piTableManager = nullptr;
  int m_nUniteDate = 0;
};

}  // namespace vj
