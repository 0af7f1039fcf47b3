// CInfoSelect: one entry of a statement's select list, and the item
// information (IInfoRubrique) the engine reads of it: a plain column (kind
// 0, the reference owned), a computed expression (kind 1) or an aggregate
// (kind 2), the expression held by one reference, with its alias (none:
// empty) and a prepared bit set once its expression was prepared for the
// rule optimiser. A computed entry gives the engine an evaluable of its
// expression for each data access (CColonneCalcule).
//
// Counted (IInfoRubrique): the statement and the evaluables made of it
// hold it.
#pragma once

#include "sql/expressions/CInfoRubrique.h"
#include "util/strings/CXYString.h"

namespace vj {

class CColonne;
class COpExpression;
class ICommandeForOp;

class CInfoSelect : public CInfoRubrique {
 public:
  static constexpr int kCOLONNE = kRUBRIQUE_NORMALE;
  static constexpr int kCALCULE = kRUBRIQUE_VALUEE;
  static constexpr int kAGREGAT = kRUBRIQUE_AGREGAT;

  // A plain column entry, owning the reference.
  CInfoSelect(CColonne* pclColonne, const wchar_t* pszAlias, ICommandeForOp* piCommande);
  // A computed or aggregate entry over an expression (one reference).
  CInfoSelect(int eKind, COpExpression* pclExpression, const wchar_t* pszAlias, ICommandeForOp* piCommande);
  ~CInfoSelect() override;

  int eGetKind() const { return m_eKind; }
  bool bPrepare() const { return m_bPrepare; }
  void SetPrepare(bool b) { m_bPrepare = b; }
  COpExpression* pclGetExpression() const { return m_pclExpression; }
  // The expression with one more reference, for the caller.
  COpExpression* pclGetOpExpressionRef() const;
  // The expression becomes its pclInitAnalyse (which gives the node the
  // slot keeps).
  void PrepareExpression(signed char bFlag, COpExpression* pclRacine);
  CColonne* pclGetColonne() const { return m_pclColonne; }
  // The entry taken into the outer statement of a merge: its column, or
  // the columns of its expression, registered again there.
  void PatchAferMergeSubQueryInSubQuery(ICommandeForOp* piExterne);
  ICommandeForOp* piGetCommande() const { return m_piCommande; }

  // ---- IInfoRubrique.
  const wchar_t* pszGetNomFichier() const override;
  const wchar_t* pszGetNomRubrique() const override;
  const wchar_t* pszGetNomRubriqueOriginale() const override;
  int nGetIndice() const override;
  int nGetTaillePhysique(IDataAccess* piAcces) override;
  int eGetTypeQB(IDataAccess* piAcces) override;
  const wchar_t* vpszGetNomAlias() const override { return m_sAlias.pszGet(); }
  int eGetTypeRubrique() const override { return m_eKind; }
  CAny clGetValeurDefaut(IDataAccess* piAcces) const override;
  int nGetTaillePhysique() const override;
  int eGetTypeQB() const override;
  CAny clGetValeurDefaut() const override;
  const CAny* pclGetValeurDefaut() const override { return nullptr; }
  // A computed entry: a new evaluable of the expression bound to the data
  // access; null for the other kinds.
  IExpEvaluable* piGetNewColonneCalcule(IDataAccess* piAcces) override;
  tagRECT stGetPosition() const override;
  const wchar_t* pszGetNomFichierOriginal() const override;
  void GetIntegerAndDecimalPart(IDataAccess* piAcces, int* pnEntiers, int* pnDecimales) const override;
  const wchar_t* pszGetUnicodeLocale(IDataAccess* piAcces) const override;
  IEnumerationVM* vpiGetDescriptionEnumeration(IDataAccess* piAcces) const override;
  ICombinaisonVM* vpiGetDescriptionCombinaison(IDataAccess* piAcces) const override;
  int vnGetIntegerPart() const override;
  int vnGetDecimalPart() const override;
  CInfoRubrique* vxpclCopyContextAlt(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) override;

  using CInfoRubrique::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CInfoSelect* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

 private:
  CInfoSelect() = default;  // context copies fill it

  int m_eKind = kCOLONNE;
  bool m_bPrepare = false;
  COpExpression* m_pclExpression = nullptr;
  CColonne* m_pclColonne = nullptr;
  CXYString<wchar_t> m_sAlias;
  ICommandeForOp* m_piCommande = nullptr;
};

}  // namespace vj
