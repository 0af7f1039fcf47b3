// CCommandeExpression: the operator context of an expression evaluated
// outside any statement (a condition or computed value over one table, run
// by the engine; the query manager's lone expressions build on it): a
// pseudo-statement of kind 0 with exactly one table, the data source, the
// connection it is read through and the column accesses the expression's
// columns register (all with table number 0). CCommandeExpressionEdition
// is the edit-time variant whose one table is a file description of the
// editing host.
//
// Holds one external reference on the data source and on the connection,
// and one on its FROM entry, made from the table's name on the first
// vpclGetTable. Counted: made with no holder, the last vRelease deletes it.
// A context copy keeps the data source and the accesses; the connection,
// the FROM entry and the file description stay behind.
#pragma once

#include <atomic>

#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/ICommandeForOp.h"

namespace vj {

class CInfoFrom;
class IFichierGenerique;
class INAConnectionDescription;
class IQBDataSourceDescription;

class CCommandeExpression : public ICommandeForOp {
 public:
  CCommandeExpression(INAConnectionDescription* piConnexion, IQBDataSourceDescription* piSource);
  // Empty: the context copy fills it.
  CCommandeExpression() = default;
  ~CCommandeExpression() override;

  INAConnectionDescription* piGetConnexion() const { return m_piConnexion; }
  IQBDataSourceDescription* piGetSource() const { return m_piSource; }
  u32 nGetRef() const { return m_nRef.load(std::memory_order_acquire); }

  // ---- ICommandeForOp (one table, no select list, no aggregate).
  bool vbModeExecution() const override { return true; }
  bool vbExecuteOnQuillbaseServer() const override { return false; }
  bool vbExecuteExternal() const override { return false; }
  // 1 with a table, else 0.
  int vnGetNbTable() const override { return pszGetNomTable() != nullptr ? 1 : 0; }
  int vnGetNbColonne() const override { return m_tabAcces.nGetNbAcces(); }
  using ICommandeForOp::vnGetNumColonneSELECT;
  int vnGetNumColonneSELECT(const COpExpression*) const override { return -1; }
  void vGetNomUtilisateurConnexion(CXYString<wchar_t>& sNom) const override;
  // 0 for the table's name (case and accents ignored), else -2.
  int vnNumTable(const wchar_t* pszNom) const override;
  int vnNumTableParNom(const wchar_t* pszNom) const override { return vnNumTable(pszNom); }
  int vnNumParAliasPuisNom(const wchar_t* pszNom) const override { return vnNumTable(pszNom); }
  // The one FROM entry whatever the number; null without table.
  CInfoFrom* vpclGetTable(int n) override;
  // The table's name for number 0, else null.
  const wchar_t* vpszGetNomFrom(int n) override { return n == 0 ? pszGetNomTable() : nullptr; }
  const wchar_t* vpszGetAliasFrom(int n) override { return vpszGetNomFrom(n); }
  ICommandeForOp* vpclGetRequetePrincipale() const override { return nullptr; }
  const wchar_t* vpszGetAliasTableFromRubrique(const wchar_t*) override { return nullptr; }
  // An access of table 0 (the last argument is not used).
  int vnAjouteAccesQB(const wchar_t* pszAlias, const wchar_t* pszColonne, int nIndice, bool bPrincipale) override;
  CInfoAccesQB* vpclGetAccesQB(int n) override { return m_tabAcces.pclGetAcces(n); }
  INAConnectionDescription* vpiGetConnexion() const override { return m_piConnexion; }
  void vAddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void vRelease() override;
  ICommandeForOp* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) override;
  // For a null object: true and null.
  bool bGetInterfaceHashReference(ICommandeForOp** ppi, CHashTableBounce* pclCopies, unsigned nFlags) override;

  // ---- Copies for another context.
  // An empty CCommandeExpression (also for an edition context) filled by
  // vxCopyContext; null, nothing left, when that throws.
  CCommandeExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                        unsigned nFlags);
  void vxCopyContext(CContext* pclContexte, ICommandeForOp* piSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  static void s_OublieCopie(ICommandeForOp* piSource, ICommandeForOp* piCopie, CHashTableBounce* pclCopies);

 protected:
  // The name of the one table; null without table.
  virtual const wchar_t* pszGetNomTable() const;

 private:
  std::atomic<u32> m_nRef{0};
  IQBDataSourceDescription* m_piSource = nullptr;
  INAConnectionDescription* m_piConnexion = nullptr;
  CTableauAccesQB m_tabAcces;
  CInfoFrom* m_pclFrom = nullptr;
};

class CCommandeExpressionEdition final : public CCommandeExpression {
 public:
  explicit CCommandeExpressionEdition(IFichierGenerique* piFichier) : m_piFichier(piFichier) {}
  IFichierGenerique* piGetFichier() const { return m_piFichier; }

 protected:
  const wchar_t* pszGetNomTable() const override;

 private:
  IFichierGenerique* m_piFichier;  // not counted
};

}  // namespace vj
