// CCommandeSqlWhere: a statement that filters the rows of its FROM tables
// by a WHERE condition. This is the least form a filter of the language
// needs: the condition-only statement the parser makes of a filter text
// (CParserSql::pclGetRequeteFiltre), its FROM tables added by name, the
// item accesses its columns register, the check of its condition with a
// binder and the condition's analysis form.
//
// Counted (vAddRef / vRelease, deleted at the last release, created with
// the count 0). It holds one reference on its WHERE tree and on each FROM
// entry; the tree's nodes keep it without a reference (the statement
// outlives its trees). One thread at a time; the count is atomic, since
// the copies of a filter for other contexts share the statement.
#pragma once

#include <atomic>
#include <vector>

#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/ICommandeForOp.h"

namespace vj {

class CCorrecteurSql;

class CCommandeSqlWhere : public ICommandeForOp {
 public:
  // The WHERE tree (one reference; null: none), whose nodes are given this
  // statement.
  explicit CCommandeSqlWhere(COpExpression* pclWhere);
  CCommandeSqlWhere(const CCommandeSqlWhere&) = delete;
  CCommandeSqlWhere& operator=(const CCommandeSqlWhere&) = delete;

  // ---- ICommandeForOp.
  bool vbModeExecution() const override { return true; }
  bool vbExecuteOnQuillbaseServer() const override { return false; }
  bool vbExecuteExternal() const override { return false; }
  int vnGetNbTable() const override { return static_cast<int>(m_tabFrom.size()); }
  int vnGetNbColonne() const override { return m_tabAcces.nGetNbAcces(); }
  int vnGetNumColonneSELECT(const COpExpression*) const override { return -1; }
  void vGetNomUtilisateurConnexion(CXYString<wchar_t>& sNom) const override;
  // FROM entries by their alias (else their name), case and accents
  // ignored; negative when none.
  int vnNumTable(const wchar_t* pszNom) const override;
  int vnNumTableParNom(const wchar_t* pszNom) const override;
  CInfoFrom* vpclGetTable(int n) override;
  ICommandeForOp* vpclGetRequetePrincipale() const override { return nullptr; }
  // The alias of the only FROM entry: every column is of that table.
  const wchar_t* vpszGetAliasTableFromRubrique(const wchar_t* pszColonne) override;
  int vnAjouteAccesQB(const wchar_t* pszAlias, const wchar_t* pszColonne, int nIndice, bool bPrincipale) override;
  CInfoAccesQB* vpclGetAccesQB(int n) override { return m_tabAcces.pclGetAcces(n); }
  void vAddRef() override { ++m_nRefs; }
  void vRelease() override;

  // ---- The statement's parts.
  // Appends a FROM table (a null alias: its name); its number.
  int nAjouteTable(const wchar_t* pszNom, const wchar_t* pszAlias);
  COpExpression* pclGetWhere() const { return m_pclWhere; }
  // Checks the WHERE tree with the binder; false without a tree.
  bool bVerificationFiltre(CCorrecteurSql* pclCorrecteur);
  // Replaces the WHERE tree by its analysis form and gives it.
  COpExpression* InitAnalyseFiltre();

 protected:
  ~CCommandeSqlWhere() override;

 private:
  std::vector<CInfoFrom*> m_tabFrom;
  CTableauAccesQB m_tabAcces;
  COpExpression* m_pclWhere = nullptr;
  std::atomic<int> m_nRefs{0};
};

}  // namespace vj
