// The comparisons over a sub-query and EXISTS (kind 58, like every
// sub-query node; the comparison is a second kind the node holds, 9 to 21):
// - COpSRComp (usage 0): a value compared with the single value of a
//   sub-query; an empty sub-query gives false, two rows error 28000006.
// - COpSRCompAnyAll (usage 2 ALL, 3 ANY): a value compared with every value
//   of the sub-query, by one search where a search answers (= ANY, the IN
//   form, and <> ALL, the NOT IN form), else by browsing the sub-query's
//   item in its order. ALL over no row is true and ANY false, whatever the
//   value; otherwise a NULL compared value gives false marked NULL
//   (unknown). A NULL among the values leaves unknown every answer that
//   the other values do not decide: IN or NOT IN of a value not found,
//   = ALL of a value equal to every other value, <> ANY of a value equal
//   to each, x > ANY above none, x > ALL above every other value.
// The negation of a comparison is the comparison of the opposite kind, ALL
// and ANY exchanged (NOT (x IN s) is x NOT IN s): unknown stays unknown.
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
  void vNegation() override;
  bool operator==(const COpExpression& other) const override;

  // ANY and ALL: a NULL among the sub-query's values; the values read
  // since the last fill (kVIDE and kNUL_VU stand).
  static constexpr u8 kNUL_VU = 0x10;
  static constexpr u8 kVALEURS_VUES = 0x20;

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
  // The answer of the sub-query's values for the compared value: 1 true,
  // 0 false, -1 unknown.
  int __nCompareTout(const CAny* pclValeur);
  // The same for a set without NULL, by its routines.
  bool __bCompareTout(const CAny& clValeur);
  // Reads the values once a fill: whether there is none, a NULL.
  void __LitValeurs();
  // Whether the sub-query's values hold v (= ANY) through the search, a
  // found NULL not counted.
  bool __bTrouve(const CAny& v);
  void __Resultat(CAny* pclResultat, int n) const;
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
