// The item informations of aggregates:
// - CColonneAgregat: one aggregate of a SELECT (COUNT, SUM, string
//   aggregation and the other aggregate kinds) as an output column: its
//   kind, its alias (given, else made from the object's address) and the
//   argument column (none for an aggregate without argument expression).
// - CColonneCalcAgregat: the argument of an aggregate as an item of the
//   source rows: a plain column or a computed expression under an internal
//   alias made from the object's address (so that two aggregates never
//   share one), evaluated per source record by its own evaluable, with the
//   aggregate's optional second operand (the separator of a string
//   aggregation).
// The engine lists the aggregate column among the statement's items, adds
// the argument to the source rows under its internal alias, and its
// grouping view finds it there by that alias.
//
// Both are counted (IInfoRubrique); the aggregate column holds its argument
// column, which holds its evaluable and second operand, one reference each.
#pragma once

#include "sql/expressions/CInfoRubrique.h"

namespace vj {

using eOPEXPRESSION = int;

class CColonne;
class CCorrecteurSql;
class CExpEvaluable;
class COpExpression;
class ICommandeForOp;

inline constexpr int kNB_CAR_ALIAS_AGREGAT = 256;

class CColonneCalcAgregat : public CInfoRubrique {
 public:
  static const wchar_t* const ms_StrAlias;  // "\r\nCOLONNECALCAGREGAT"

  // The argument (of which the evaluable holds its own duplicate) and the
  // second operand (null: none; one reference).
  CColonneCalcAgregat(COpExpression* pclArgument, COpExpression* pclSecond);
  ~CColonneCalcAgregat() override;

  // ---- IInfoRubrique.
  const wchar_t* pszGetNomFichier() const override;
  const wchar_t* pszGetNomRubrique() const override { return m_szAlias; }
  const wchar_t* pszGetNomRubriqueOriginale() const override;
  int nGetIndice() const override;
  int nGetTaillePhysique(IDataAccess* piAcces) override;
  int eGetTypeQB(IDataAccess* piAcces) override;
  const wchar_t* vpszGetNomAlias() const override { return m_szAlias; }
  int eGetTypeRubrique() const override { return m_bCalcule ? kRUBRIQUE_VALUEE : kRUBRIQUE_NORMALE; }
  CAny clGetValeurDefaut(IDataAccess*) const override { return s_clEntierZero(); }
  int nGetTaillePhysique() const override { return 0; }
  int eGetTypeQB() const override { return 0; }
  CAny clGetValeurDefaut() const override { return s_clEntierZero(); }
  const CAny* pclGetValeurDefaut() const override { return nullptr; }
  // The evaluable, first bound to the data access (no new reference).
  IExpEvaluable* piGetNewColonneCalcule(IDataAccess* piAcces) override;
  const wchar_t* pszGetAliasColInterne() const override { return L""; }
  tagRECT stGetPosition() const override;
  const wchar_t* pszGetNomFichierOriginal() const override;
  void GetIntegerAndDecimalPart(IDataAccess* piAcces, int* pnEntiers, int* pnDecimales) const override;
  const wchar_t* pszGetUnicodeLocale(IDataAccess* piAcces) const override;
  IEnumerationVM* vpiGetDescriptionEnumeration(IDataAccess*) const override { return nullptr; }
  ICombinaisonVM* vpiGetDescriptionCombinaison(IDataAccess*) const override { return nullptr; }
  int vnGetIntegerPart() const override { return 0; }
  int vnGetDecimalPart() const override { return 0; }
  CInfoRubrique* vxpclCopyContextAlt(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) override;

  // ---- Its own operations, in slot order.
  virtual void InitAnalyse();
  using CInfoRubrique::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CColonneCalcAgregat* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  virtual CColonneCalcAgregat* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                ICopyContextInfo* piInfo, unsigned nFlags);

  // Binds the evaluable to the data access.
  void xInit(IDataAccess* piAcces);
  // The second operand's constant value; null without one.
  const CAny* pclGetAggParameter() const;
  // The digits, with the binder and the statement given to the argument.
  void GetIntegerAndDecimalPart(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccess* piAcces,
                                int* pnEntiers, int* pnDecimales) const;
  bool operator==(const CColonneCalcAgregat& other) const;
  // After a sub-query merge the aggregate's operands may have been
  // replaced: the argument and the alias follow the new argument, the
  // second operand the new one.
  void PatchAferMergeSubQuery(COpExpression* pclArgument, COpExpression* pclSecond);

  CExpEvaluable* pclGetEvaluateur() const { return m_pclEvaluateur; }
  COpExpression* pclGetSecond() const { return m_pclSecond; }

 private:
  CColonneCalcAgregat() = default;  // context copies fill it
  void __ConstruitAlias(COpExpression* pclArgument);
  // The argument expression (the evaluable's); null in an empty object.
  COpExpression* __pclArgument() const;
  // The plain column argument's reference part, null when computed.
  const CColonne* __pclColonne() const;

  wchar_t m_szAlias[kNB_CAR_ALIAS_AGREGAT + 1] = {};
  CExpEvaluable* m_pclEvaluateur = nullptr;
  COpExpression* m_pclSecond = nullptr;
  u32 m_bCalcule = 0;
};

class CColonneAgregat : public CInfoRubrique {
 public:
  static const wchar_t* const ms_StrAlias;  // "\r\nCOLONNEAGREGAT"

  // The aggregate's kind, its argument (null: none) and second operand,
  // and its alias (null: one made from the object's address).
  CColonneAgregat(eOPEXPRESSION eKind, COpExpression* pclArgument, COpExpression* pclSecond, const wchar_t* pszAlias);
  ~CColonneAgregat() override;

  // ---- IInfoRubrique.
  const wchar_t* pszGetNomFichier() const override { return L""; }
  const wchar_t* pszGetNomRubrique() const override { return m_szAlias; }
  const wchar_t* pszGetNomRubriqueOriginale() const override { return m_szAlias; }
  int nGetIndice() const override;
  int nGetTaillePhysique(IDataAccess* piAcces) override;
  int eGetTypeQB(IDataAccess* piAcces) override;
  const wchar_t* vpszGetNomAlias() const override { return m_szAlias; }
  int eGetTypeRubrique() const override { return kRUBRIQUE_AGREGAT; }
  IInfoRubrique* piGetColonneAgregat() override { return this; }
  CAny clGetValeurDefaut(IDataAccess*) const override { return s_clEntierZero(); }
  int nGetTaillePhysique() const override { return 0; }
  int eGetTypeQB() const override { return 0; }
  CAny clGetValeurDefaut() const override { return s_clEntierZero(); }
  const CAny* pclGetValeurDefaut() const override { return nullptr; }
  int eGetOpExpression() const override { return m_eKind; }
  // Null without argument.
  const wchar_t* pszGetAliasColInterne() const override;
  const wchar_t* pszGetNomFichierOriginal() const override { return L""; }
  void GetIntegerAndDecimalPart(IDataAccess* piAcces, int* pnEntiers, int* pnDecimales) const override;
  const CAny* pclGetStringAggParameter() const override;
  const wchar_t* pszGetUnicodeLocale(IDataAccess* piAcces) const override;
  IEnumerationVM* vpiGetDescriptionEnumeration(IDataAccess*) const override { return nullptr; }
  ICombinaisonVM* vpiGetDescriptionCombinaison(IDataAccess*) const override { return nullptr; }
  int vnGetIntegerPart() const override { return 0; }
  int vnGetDecimalPart() const override { return 0; }
  CInfoRubrique* vxpclCopyContextAlt(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) override;

  // ---- Its own operations, in slot order.
  virtual void InitAnalyse();
  using CInfoRubrique::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CColonneAgregat* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  virtual CColonneAgregat* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                            ICopyContextInfo* piInfo, unsigned nFlags);

  // Same kind and equal argument columns (or neither has one).
  bool operator==(const CColonneAgregat& other) const;
  CColonneCalcAgregat* pclGetColonneCalc() const { return m_pclArgument; }

 private:
  CColonneAgregat() = default;  // context copies fill it

  eOPEXPRESSION m_eKind = 0;
  wchar_t m_szAlias[kNB_CAR_ALIAS_AGREGAT + 1] = {};
  CColonneCalcAgregat* m_pclArgument = nullptr;
};

}  // namespace vj
