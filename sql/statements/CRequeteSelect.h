// CRequeteSelect: a SELECT statement as the sub-query nodes see it: the
// nested statement of a sub-query, counted (vAddRef / vRelease, deleted at
// the last release), with its select list, its FROM names, its WHERE tree,
// its name and main query once it runs as a sub-query, its correlation
// flag (set by the binding of a main-query column), the table manager of
// the engine context it runs in (which LAST_INSERT_ID and the procedures
// of the language ask it for), and the flags of a statement only analysed
// for optimisation or explained.
//
// This is the least form the sub-query nodes need: its check checks the
// select expressions and the WHERE tree, its text is
// "SELECT <entries> FROM <tables>" and the WHERE condition. The parser and
// the planner make it whole.
#pragma once

#include <string>
#include <vector>

#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/ICommandeForOp.h"

namespace vj {

class CCorrecteurSql;
class CGestionErreur;
class CParameterValueSet;
class CTabValParser;

class CRequeteSelect : public ICommandeForOp {
 public:
  CRequeteSelect() = default;
  CRequeteSelect(const CRequeteSelect&) = delete;
  CRequeteSelect& operator=(const CRequeteSelect&) = delete;
  virtual ~CRequeteSelect();

  // ---- ICommandeForOp.
  bool vbModeExecution() const override { return true; }
  bool vbExecuteOnQuillbaseServer() const override { return false; }
  bool vbExecuteExternal() const override { return false; }
  int vnGetNbTable() const override { return static_cast<int>(m_tabFrom.size()); }
  int vnGetNbColonne() const override { return m_tabAcces.nGetNbAcces(); }
  int vnGetNumColonneSELECT(const COpExpression* pclExpression) const override;
  ILocale* piGetGlobalCollator() override { return nullptr; }
  void vGetNomUtilisateurConnexion(CXYString<wchar_t>& sNom) const override;
  int vnNumTable(const wchar_t* pszNom) const override;
  int vnNumTableParNom(const wchar_t* pszNom) const override { return vnNumTable(pszNom); }
  CInfoFrom* vpclGetTable(int) override { return nullptr; }
  ICommandeForOp* vpclGetRequetePrincipale() const override { return m_piPrincipale; }
  const wchar_t* vpszGetAliasTableFromRubrique(const wchar_t*) override { return nullptr; }
  // A column of one of its FROM tables is kept by table number; a column
  // of the main query (or of no FROM table) by table name, so that its
  // condition binds it through the main query and turns the statement
  // correlated.
  int vnAjouteAccesQB(const wchar_t* pszAlias, const wchar_t* pszColonne, int nIndice, bool bPrincipale) override;
  CInfoAccesQB* vpclGetAccesQB(int n) override { return m_tabAcces.pclGetAcces(n); }
  int vnGetNbColonneSELECT() const override { return static_cast<int>(m_tabSelect.size()); }
  CInfoSelect* vpclGetInfoSelect(int n) const override;
  const wchar_t* vpszGetNomRequete() const override { return m_sNom.empty() ? nullptr : m_sNom.c_str(); }
  void vAddRef() override { ++m_nRefs; }
  void vRelease() override;
  ITableManager* vpiGetTableManager() const override { return m_piTableManager; }

  // ---- The statement's parts.
  // Appends a select entry (one reference).
  void AjouteSelect(CInfoSelect* pclEntree);
  void AjouteFrom(const wchar_t* pszTable) { m_tabFrom.emplace_back(pszTable != nullptr ? pszTable : L""); }
  // The WHERE tree (one reference; null: none).
  void SetWhere(COpExpression* pclWhere);
  COpExpression* pclGetWhere() const { return m_pclWhere; }
  // The second WHERE tree the old query optimiser keeps (one reference).
  void SetWhereOldQueryOptimizer(COpExpression* pclWhere);
  COpExpression* pclGetWhereOldQueryOptimizer() const { return m_pclWhereAncien; }
  bool vbOldQueryOptimizer() const override { return m_bAncienOptimiseur; }
  void SetOldQueryOptimizer(bool b) { m_bAncienOptimiseur = b; }

  // The name of select entry n (its alias, else its item's); null outside
  // the list.
  const wchar_t* pszGetNomSelect(int n) const;
  // The element index of select entry n (-1: the whole item).
  int nGetIndiceSelect(int n) const;

  // Keeps the table manager (not owned); a null one leaves it as it is.
  virtual void vSetTableManager(ITableManager* pi) {
    if (pi != nullptr) m_piTableManager = pi;
  }
  void SetNomRequete(const wchar_t* pszNom) { m_sNom = pszNom != nullptr ? pszNom : L""; }
  void SetRequetePrincipale(ICommandeForOp* pi) { m_piPrincipale = pi; }
  void vSetCorrelation() override { m_bCorrelee = true; }
  bool bCorrelee() const { return m_bCorrelee; }
  bool vbIsModeOptim() const override { return m_bModeOptim; }
  virtual bool vbExplain() const { return m_bExplain; }
  void SetModeOptim(bool b) { m_bModeOptim = b; }
  void SetExplain(bool b) { m_bExplain = b; }

  // ---- Check, texts, copies.
  // Checks the select expressions and the WHERE tree.
  virtual bool bVerification(CCorrecteurSql* pclCorrecteur);
  virtual bool bGetSQL(CXYString<wchar_t>* pclSortie, bool bFlag);
  virtual void xNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs);
  // Replaces the parameters of the WHERE tree; false after an error.
  virtual bool bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur, signed char bFlag);
  // A new statement (count 0) with the same entries, tables, column
  // accesses, flags and table manager and a duplicate of the WHERE tree;
  // no name, no main query.
  virtual CRequeteSelect* xpclDuplique(bool bFlag) const;

 protected:
  std::vector<CInfoSelect*> m_tabSelect;
  std::vector<std::wstring> m_tabFrom;
  CTableauAccesQB m_tabAcces;
  COpExpression* m_pclWhere = nullptr;
  COpExpression* m_pclWhereAncien = nullptr;
  std::wstring m_sNom;
  ICommandeForOp* m_piPrincipale = nullptr;
  ITableManager* m_piTableManager = nullptr;
  bool m_bCorrelee = false;
  bool m_bModeOptim = false;
  bool m_bExplain = false;
  bool m_bAncienOptimiseur = false;
  int m_nRefs = 0;
};

}  // namespace vj
