// CExpEvaluable: an expression tree bound to one data access, which the
// engine evaluates per record through IExpEvaluable (a HAVING condition, a
// join filter, the argument of an aggregate). The evaluable owns its tree
// (one reference), binds its column nodes to the items of its data access
// (not owned) and keeps a copy of the error of its last failed evaluation
// for the engine to raise.
//
// Threads: one evaluation at a time, as for its tree.
#pragma once

#include "include/IExpEvaluable.h"
#include "sql/module/CXErrorModule28.h"

namespace vj {

class CContext;
class COpExpression;
class IDataAccessSqlOp;

class CExpEvaluable : public IExpEvaluable {
 public:
  // Holds a duplicate of the tree (the statement keeps its own), prepared
  // for analysis first when bAnalyse is set; bRechercheRequete makes its
  // columns look their items up with the query-search level.
  CExpEvaluable(IDataAccessSqlOp* piAcces, COpExpression* pclExpression, signed char bAnalyse,
                signed char bRechercheRequete, signed char bOptionAnalyse);
  // Holds the tree itself, without data access.
  CExpEvaluable(COpExpression* pclExpression, signed char bAnalyse);
  // Empty (context copies fill it).
  CExpEvaluable();
  ~CExpEvaluable() override;

  // ---- IExpEvaluable.
  bool bEvalue(CAny* pclResultat) override;
  void xInit() override;
  IExpEvaluable* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) override;
  bool bGetInterfaceHashReference(IExpEvaluable** ppiCopie, CHashTableBounce* pclCopies, unsigned nFlags) override;
  void xInit(IDataAccessSqlOp* piAcces) override;
  bool vbConstant(signed char bNomUtilisateurConstant) const override;
  CXError* vpclGetEvaluationError() override { return &m_clErreur; }
  const wchar_t* vpszGetNomFullText() override;
  bool vbGetSQL(CXYString<wchar_t>* psTexte) override;
  bool vbDeterministic() const override;
  bool vbPrecise() const override;
  u32 eGetTypeQB() const override;
  int vnGetIntegerPart() const override;
  int vnGetDecimalPart() const override;
  u32 vnGetTaillePhysique() const override;
  IEnumerationVM* vpiGetEnumerationVM() const override;
  ICombinaisonVM* vpiGetCombinaisonVM() const override;

  // ---- Its own operations, in slot order.
  virtual void InitAnalyse();
  virtual void vxCopyContext(CContext* pclContexte, CExpEvaluable* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  virtual CExpEvaluable* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                          unsigned nFlags);

  // Evaluates, errors thrown to the caller.
  void xEvalue(CAny* pclResultat);
  // Holds a duplicate of the tree in place of the current one.
  void ChangeOpExpression(COpExpression* pclExpression);

  // Forgets the copy recorded for the source when it is that copy (a copy
  // that failed half-way).
  static void s_OublieCopie(CExpEvaluable* pclSource, CExpEvaluable* pclCopie, CHashTableBounce* pclCopies);

  IDataAccessSqlOp* piGetAcces() const { return m_piAcces; }
  COpExpression* pclGetExpression() const { return m_pclExpression; }
  bool bRechercheRequete() const { return m_bRechercheRequete; }
  // Its columns of a table read the data access's own item of that table's
  // column first (HAVING over a grouping view).
  bool bColonneDeLaVue() const { return m_bColonneDeLaVue; }

 protected:
  void MarqueColonneDeLaVue() { m_bColonneDeLaVue = true; }

 private:
  IDataAccessSqlOp* m_piAcces = nullptr;
  COpExpression* m_pclExpression = nullptr;
  _CXErrorModule28 m_clErreur;
  bool m_bRechercheRequete = false;
  bool m_bColonneDeLaVue = false;
};

}  // namespace vj
