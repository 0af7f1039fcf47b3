// The comparisons over a sub-query and EXISTS (kind 58, like every
// sub-query node; the comparison is a second kind the node holds, 9 to 21):
// - COpSRComp (usage 0): a value compared with the single value of a
//   sub-query; an empty sub-query gives false, two rows error 28000006.
// - COpSRCompAnyAll (usage 2 ALL, 3 ANY): a value compared with every value
//   of the sub-query, by one search where a search answers (= ANY, the IN
//   form, and <> ALL, the NOT IN form), else by browsing the sub-query's
//   item in its order. A NULL compared value gives false marked NULL.
// - COpSRExists (usage 1): whether the sub-query gives a row; NOT EXISTS is
//   its negated form.
#pragma once

#include "sql/expressions/COpSousRequete.h"

namespace vj {

class COpSRComp : public COpSousRequete {
 public:
  COpSRComp(COpExpression* pclExpression, eOPEXPRESSION eComparaison, CRequeteSelect* pclRequete,
            ICommandeForOp* piCommande);
  COpSRComp() = default;

  long nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*, signed char) const override { return 1; }
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override { return m_eTypeQB = 37; }
  bool bEvalue() override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  void vxCopyContext(CContext* pclContexte, COpSousRequete* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  using COpExpression::vxCopyContext;

  eOPEXPRESSION eGetComparaison() const { return m_eComparaison; }

 protected:
  void _xInit() override;
  void _ExecuteVue() override;
  // The comparison of the value with the sub-query's value; false for a
  // NULL operand or a kind without comparison.
  bool _bCompare(const CAny& clValeur) const;
  // Item data, element index and the execution step (the filter of a
  // correlated statement not reset); false without a select name.
  bool _bPrepare();
  void _TexteGauche(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, bool bNormal, CTabValParser* pclValeurs) const;

  eOPEXPRESSION m_eComparaison = 0;
  CAny m_clValeur;
  IItemData* m_piItemData = nullptr;
  int m_nElement = -1;
};

class COpSRCompAnyAll : public COpSRComp {
 public:
  COpSRCompAnyAll(COpExpression* pclExpression, eOPEXPRESSION eComparaison, bool bAll, bool bFormeIn,
                  CRequeteSelect* pclRequete, ICommandeForOp* piCommande);
  COpSRCompAnyAll() = default;

  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  void Evalue(CAny* pclResultat) override;
  bool bEvalue() override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;

  bool bFormeIn() const { return (m_byEtat & kFORME_IN) != 0; }

 protected:
  void _xInit() override;

 private:
  // The answer of the sub-query's values for the compared value.
  bool __bCompareTout(const CAny& clValeur);
  bool __bEgalite(const CAny& v);
  bool __bDifference(const CAny& v);
  bool __bInferieur(const CAny& v, bool bStrict);
  bool __bSuperieur(const CAny& v, bool bStrict);
  bool __bParcours(const CAny& v);
  // Reads the current record's value; false past the end.
  bool __bLit(CAny* pclRecord);
};

class COpSRExists : public COpSousRequete {
 public:
  COpSRExists(CRequeteSelect* pclRequete, ICommandeForOp* piCommande);
  COpSRExists() = default;

  long nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*, signed char) const override { return 4; }
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  void vNegation() override { m_byFlagsB ^= kB_NEGATION; }
  void InitAnalyse(signed char b1, COpExpression* pclRacine) override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override { return m_eTypeQB = 37; }
  bool bEvalue() override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;

 private:
  bool __bTest();
};

}  // namespace vj
