// The sub-query nodes (kind 58): where a SELECT nested in an expression
// meets the expression tree.
// - COpSousRequete: the common base: the nested statement (one counted
//   reference), what the node does with it (usage kind: -1 none, 0 a
//   single-value comparison, 1 EXISTS, 2 a comparison with ALL, 3 with
//   ANY, 4 a value), the data access that runs it (one reference, made by
//   xCreeDataAccessSousRequete through the query manager) and the
//   enclosing statement's data access (not counted). The statement is
//   executed once, or, when correlated (a column of the main query in its
//   WHERE), again at every evaluation once the main data access is known,
//   its filter reset first.
// - COpExpSousRequete (usage 4): a parenthesised SELECT of one column used
//   as a value: its only row's value, cached; no row gives NULL of the
//   column's type, two rows error 28000006.
// The comparisons with ANY, ALL and IN and EXISTS derive from the base
// (COpSRComp.h).
//
// Threads: the run flags and the cached value change during evaluation;
// one node is evaluated by one thread at a time, each engine context on its
// own copy.
#pragma once

#include <memory>

#include "sql/expressions/COpExpression.h"

namespace vj {

class CRequeteManager;
class CRequeteSelect;
class IDataAccess;
class IItemData;

class COpSousRequete : public COpExpression {
 public:
  // Run flags.
  static constexpr u8 kEXECUTEE = 0x01;
  static constexpr u8 kREMPLIE = 0x02;
  static constexpr u8 kVIDE = 0x04;     // single-value comparison: no row
  static constexpr u8 kFORME_IN = 0x08;  // ANY / ALL written as IN / NOT IN
  // Usage kinds.
  static constexpr int kUSAGE_AUCUN = -1, kUSAGE_COMPARAISON = 0, kUSAGE_EXISTS = 1, kUSAGE_ALL = 2, kUSAGE_ANY = 3,
                       kUSAGE_VALEUR = 4;
  // Mode bit of the data access of EXISTS; execution option of the access.
  static constexpr int kMODE_EXISTS = 0x10000;
  static constexpr int kOPTION_EXECUTION = 11;

  // The compared expression (null: none) and the statement (one reference
  // taken); registered with the enclosing statement when given.
  COpSousRequete(COpExpression* pclExpression, CRequeteSelect* pclRequete, ICommandeForOp* piCommande);
  COpSousRequete() { m_eOp = op::kSOUS_REQUETE; }
  ~COpSousRequete() override;

  // Names the statement after the node, makes the enclosing statement its
  // main query and has the query manager make the access that runs it;
  // nothing for a statement run on an external database.
  void xCreeDataAccessSousRequete(CRequeteManager* pclManager, int nMode, ITableManager* piTableManager);
  // Keeps the enclosing statement's access and has the sub-query's access
  // bind the main-query columns of its conditions.
  void SetDataAccessPrincipale(IDataAccess* piAcces);
  // Lets the access go, for a run of the enclosing statement that failed:
  // its conditions' main-query columns would wait for an access that never
  // comes, holding both statements (through this node) for good.
  void LibereAcces();
  void vTerm();

  void vxNormalize(CXYString<wchar_t>*, CTabValParser*) const override {}
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  void vNegation() override;
  // The same node class and use over the same statement text (two
  // sub-queries of other texts are other conditions, which no
  // simplification may take for one another).
  bool operator==(const COpExpression& other) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                      signed char bFlag) override;
  bool vbConstant(signed char) const override { return false; }
  bool vbOpDeterministic() const override { return false; }
  const COpSousRequete* vpclCommeSousRequete() const override { return this; }
  // The tables again from the operands, and those of the enclosing
  // statement the statement reads: a correlated sub-query is evaluated
  // where their records are, which a rewritten condition still says.
  void vReinitProjection() override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  virtual void vxCopyContext(CContext* pclContexte, COpSousRequete* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  using COpExpression::vxCopyContext;

  CRequeteSelect* pclGetRequete() const { return m_pclRequete; }
  IDataAccess* piGetDataAccess() const { return m_piAcces; }
  IDataAccess* piGetDataAccessPrincipale() const { return m_piPrincipal; }
  int nGetUsage() const { return m_nUsage; }
  u8 byGetEtat() const { return m_byEtat; }

 protected:
  // After the access is made (nothing here).
  virtual void _xInit() {}
  virtual void _ExecuteVue() { _ExecuteVueRequete(true); }
  // The execution step: fills a snapshot once, or at every call when the
  // statement is correlated (its filter reset first when bRazFiltre).
  void _ExecuteVueRequete(bool bRazFiltre);
  // The statement's first select column on the access: its item data and
  // its element index; false when the statement has no select name.
  bool _bPremiereColonne(IItemData** ppiItem, int* pnElement) const;
  // The SQL text of the base: "( ", the statement's text, " ) ".
  bool _bGetSQLRequete(CXYString<wchar_t>* pclSortie);
  // Fills pcl, a new node of this node's class, as this node's duplicate.
  void _DupliqueVers(COpSousRequete* pcl, signed char b1, signed char b2) const;
  // Throws 28000006 for a sub-query that gives a second row.
  [[noreturn]] static void _xPlusieursLignes();
  // The tables of the enclosing statement that the statement reads (a
  // correlated sub-query), itself or through the sub-queries nested in it
  // (a column two levels up), which the node reads too: it is evaluated
  // where their records are.
  void _AjouteTablesCorrelees();
  // Whether every enclosing statement whose table the node's statement
  // (or one nested in it, at any depth) reads has the access its columns
  // are bound to: until then those columns have no value.
  bool _bNiveauxCorrelesPrets() const;

  // The statement whose run made the access (one reference), for a node
  // duplicated with its access, whose statement is a duplicate without
  // one: its union parts are those filled again; null: m_pclRequete.
  CRequeteSelect* pclRequeteAcces() const { return m_pclRequeteAcces != nullptr ? m_pclRequeteAcces : m_pclRequete; }

  CRequeteSelect* m_pclRequete = nullptr;
  CRequeteSelect* m_pclRequeteAcces = nullptr;
  int m_nUsage = kUSAGE_AUCUN;
  IDataAccess* m_piAcces = nullptr;
  IDataAccess* m_piPrincipal = nullptr;
  // The enclosing statement's access as the node and its duplicates (one
  // context's) were last handed it; made at the first duplicate. A context
  // copy takes its own access and shares nothing.
  mutable std::shared_ptr<IDataAccess*> m_pPrincipalPartage;
  u8 m_byEtat = 0;
};

class COpExpSousRequete : public COpSousRequete {
 public:
  COpExpSousRequete(CRequeteSelect* pclRequete, ICommandeForOp* piCommande, const CInfoToken* pclPosition);
  COpExpSousRequete() = default;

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
  // The type of the value: its select entry's, as a literal's is its
  // value's, even when no check asked for it before a comparison did.
  u32 eGetTypeQB() const override;
  bool bEvalue() override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  void vxCopyContext(CContext* pclContexte, COpSousRequete* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  using COpExpression::vxCopyContext;

  const CAny& clGetValeurCache() const { return m_clValeur; }

 protected:
  void _ExecuteVue() override;

 private:
  void __xInitData();

  CAny m_clValeur;
  CInfoToken m_clPosition;
};

}  // namespace vj
