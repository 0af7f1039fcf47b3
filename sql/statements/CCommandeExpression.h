// CCommandeExpression: the statement context of an expression parsed on
// its own, outside any statement (an item defined by an expression, a
// computed default value): no FROM entries and no select list; the column
// names of the expression register their item accesses in it. It keeps
// the connection and data source descriptions it was made for (not owned)
// and the language machine its language functions use, forgotten by
// ResetVM. CCommandeExpressionEdition is the same over a file description
// of the editor.
//
// Counted: made with no holder; the last vRelease deletes it.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/ICommandeForOp.h"

namespace vj {

class IFichierGenerique;
class INAConnectionDescription;
class IQBDataSourceDescription;
class IVM;

class CCommandeExpression : public ICommandeForOp {
 public:
  CCommandeExpression(INAConnectionDescription* piConnexion, IQBDataSourceDescription* piSource);
  virtual ~CCommandeExpression();
  CCommandeExpression(const CCommandeExpression&) = delete;
  CCommandeExpression& operator=(const CCommandeExpression&) = delete;

  INAConnectionDescription* piGetConnexion() const { return m_piConnexion; }
  IQBDataSourceDescription* piGetSource() const { return m_piSource; }
  // The machine its language functions use (null: fetched at their next
  // call).
  IVM* piGetVM() const { return m_piVM; }
  void SetVM(IVM* pi) { m_piVM = pi; }
  u32 nGetRef() const { return m_nRef.load(std::memory_order_acquire); }

  // ---- ICommandeForOp (no FROM entries, no select list, no aggregate).
  bool vbModeExecution() const override { return true; }
  bool vbExecuteOnQuillbaseServer() const override { return false; }
  bool vbExecuteExternal() const override { return false; }
  int vnGetNbTable() const override { return 0; }
  int vnGetNbColonne() const override { return static_cast<int>(m_tabAcces.size()); }
  using ICommandeForOp::vnGetNumColonneSELECT;
  int vnGetNumColonneSELECT(const COpExpression*) const override { return -1; }
  ILocale* piGetGlobalCollator() override { return nullptr; }
  void vGetNomUtilisateurConnexion(CXYString<wchar_t>& sNom) const override;
  int vnNumTable(const wchar_t*) const override { return -1; }
  int vnNumTableParNom(const wchar_t*) const override { return -1; }
  CInfoFrom* vpclGetTable(int) override { return nullptr; }
  ICommandeForOp* vpclGetRequetePrincipale() const override { return nullptr; }
  const wchar_t* vpszGetAliasTableFromRubrique(const wchar_t*) override { return nullptr; }
  int vnAjouteAccesQB(const wchar_t* pszAlias, const wchar_t* pszColonne, int nIndice, bool bPrincipale) override;
  CInfoAccesQB* vpclGetAccesQB(int n) override;
  void vAddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void vRelease() override;
  void ResetVM() override { m_piVM = nullptr; }

 private:
  std::atomic<u32> m_nRef{0};
  INAConnectionDescription* m_piConnexion;
  IQBDataSourceDescription* m_piSource;
  IVM* m_piVM = nullptr;
  std::vector<std::unique_ptr<CInfoAccesQB>> m_tabAcces;
};

class CCommandeExpressionEdition final : public CCommandeExpression {
 public:
  explicit CCommandeExpressionEdition(IFichierGenerique* piFichier)
      : CCommandeExpression(nullptr, nullptr), m_piFichier(piFichier) {}
  IFichierGenerique* piGetFichier() const { return m_piFichier; }

 private:
  IFichierGenerique* m_piFichier;
};

}  // namespace vj
