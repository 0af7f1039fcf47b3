// CFonctionDate: the date functions: the current date and time (SYSDATE,
// CURRENT_DATE, CURRENT_TIMESTAMP with or without a precision, GETDATE,
// GETUTCDATE), ADD_MONTHS, MONTHS_BETWEEN, LAST_DAY, NEXT_DAY, NEW_TIME, the
// parts DAY, DAYOFWEEK, DAYOFMONTH and DAYOFYEAR, and TO_DATE, which reads a
// date-time out of a text by a format.
//
// NEW_TIME has a third operand, the target zone, counted like the other
// two. Zone names are found in a table sorted by name, case significant (an
// unknown name has offset 0); an empty zone gives the null date-time.
// TO_DATE reads 12 AM as hour 0 and 12 PM as hour 12; a text that does not
// fit its format gives the null date-time. NEXT_DAY of an unknown day name
// fails with error 28000013.
#pragma once

#include "sql/expressions/COpExpression.h"
#include "util/values/CDateTimeBase.h"

namespace vj {

class CFonctionDate : public COpExpression {
 public:
  // A row of the table of time zones: the name and its offset as hhmm.
  struct stFuseau {
    const wchar_t* pszNom;
    int nDecalage;
  };
  static const stFuseau ms_tabFuseaux[88];
  // The offset of a zone in minutes (0 when not found).
  static int s_nGetOffsetTimeZone(const wchar_t* pszNom);
  // TO_DATE: false when the text does not fit the format. The year and
  // month not given are those of clMaintenant.
  static bool s_bToDate(const wchar_t* pszTexte, const wchar_t* pszFormat, const CDateTimeBase& clMaintenant,
                        CDateTimeBase* pclResultat);
  // NEXT_DAY's number of a day name (0 Sunday to 6 Saturday), -1 when
  // unknown.
  static int s_nJourDeNom(const wchar_t* pszNom);

  CFonctionDate(eOPEXPRESSION eOp, COpExpression* pclOp1, COpExpression* pclOp2, COpExpression* pclOp3,
                ICommandeForOp* piCommande);
  CFonctionDate() = default;
  ~CFonctionDate() override;

  COpExpression* pclGetOperande3() const { return m_pclOp3; }

  CAny* pclGetValeur() override;
  u16 vwGetKLType(CCorrecteurSql* pclCorrecteur) override;
  COpExpression** vppclGetOperande(unsigned int& n) override;
  const COpExpression* vpclGetOperande(unsigned int& n) const override;
  long nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                          signed char bTerminateur) const override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  u16 wGetTypeCle() const override { return 0; }
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  bool bEvalue() override;
  bool vbConstant(signed char bFlag) const override;
  bool vbOpDeterministic() const override;
  bool vbTypeDynamique() const override { return false; }
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  virtual void vxCopyContext(CContext* pclContexte, CFonctionDate* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  using COpExpression::vxCopyContext;

 private:
  bool __bCourante() const;
  void __Texte(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, CTabValParser* pclValeurs, bool bNorme) const;

  COpExpression* m_pclOp3 = nullptr;
};

}  // namespace vj
