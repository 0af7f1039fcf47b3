// CFonctionAgregat: the node of the aggregates AVG (27), SUM (28), MIN (29),
// MAX (30), COUNT (31, without argument COUNT(*)), STRING_AGG (136, with an
// optional constant separator), STDDEV, STDDEV_POP, STDDEV_SAMP, VARIANCE,
// VAR_POP, VAR_SAMP (137 to 142) and EVERY (156).
//
// The node accumulates nothing: its check registers in the owner statement
// (or finds there) the aggregate column (CColonneAgregat) of its kind over
// its argument, which the engine computes as an item of the grouped result;
// evaluation reads that item's current value through the item data bound
// by xpiInitItemData or vxMiseAJourCAnyColonne. Equal aggregates of one
// statement, and the duplicates of a node, share one column.
//
// SUM over the 2-byte unsigned integers widens to the 8-byte unsigned one
// (27) like every other unsigned integer, so that a sum cannot overflow
// its type.
//
// Threads: the kept value and the item data belong to the tree's engine
// context; one node is evaluated by one thread at a time.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class CColonneAgregat;
class IItemData;

class CFonctionAgregat : public COpExpression {
 public:
  // Options (eOPTIONSELECT).
  static constexpr int kDISTINCT = 0;
  static constexpr int kALL = 1;
  // The binder's check flag of a GROUP BY term being checked.
  static constexpr u8 kCHECK_GROUP_BY = 0x10;

  CFonctionAgregat() = default;
  CFonctionAgregat(eOPEXPRESSION eOp, COpExpression* pclArgument, int eOption, ICommandeForOp* piCommande);
  CFonctionAgregat(eOPEXPRESSION eOp, COpExpression* pclArgument, COpExpression* pclSeparateur, int eOption,
                   ICommandeForOp* piCommande);
  ~CFonctionAgregat() override;

  // Whether the kind is an aggregate's (27 to 31, 136 to 142, 156).
  static bool s_bEstAgregat(eOPEXPRESSION e) {
    return (e >= 27 && e <= 31) || (e >= 136 && e <= 142) || e == 156;
  }

  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  bool operator==(const COpExpression& other) const override;
  IDataAccess* xpiInitItemData(IDataAccess* piAcces) override;
  u16 wGetTypeCle() const override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  bool vbVerifieGroupBy(CCorrecteurSql* pclCorrecteur) override;
  bool vbVerifieHaving(CCorrecteurSql* pclCorrecteur) override;
  void InitAnalyse(signed char b1, COpExpression* pclRacine) override;
  void Evalue(CAny* pclResultat) override;
  bool bEvalue() override;
  CAny* pclEvalueAndGetValeurSupLike() override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  COpExpression* pclGetPatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete) override;
  bool vbConstant(signed char) const override { return false; }
  bool vbOpDeterministic() const override { return false; }
  void vxMiseAJourCAnyColonne(CExpEvaluable* pclEvaluable, CConditionSimple* pclCondition) override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  virtual void vxCopyContext(CContext* pclContexte, CFonctionAgregat* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  using COpExpression::vxCopyContext;

  // The result item type of the kind over an argument of type t; 0 when the
  // argument's type has none.
  static u32 s_eTypeResultat(eOPEXPRESSION e, u32 t);

  int eGetOption() const { return m_eOption; }
  CColonneAgregat* pclGetColonne() const { return m_pclColonne; }
  IItemData* piGetItemData() const { return m_piItemData; }
  // The alias of the select entry the aggregate stands in, given by its
  // check: its first 256 characters are kept.
  void SetAlias(const wchar_t* pszAlias) {
    int n = 0;
    if (pszAlias != nullptr) {
      for (; n < kTAILLE_ALIAS && pszAlias[n] != 0; ++n) m_szAlias[n] = pszAlias[n];
    }
    m_szAlias[n] = 0;
  }
  const wchar_t* pszGetAlias() const { return m_szAlias; }
  static constexpr int kTAILLE_ALIAS = 256;

 private:
  void __LibereColonne();

  int m_eOption = kALL;
  CColonneAgregat* m_pclColonne = nullptr;  // one reference
  IItemData* m_piItemData = nullptr;
  wchar_t m_szAlias[kTAILLE_ALIAS + 1] = {};
};

}  // namespace vj
