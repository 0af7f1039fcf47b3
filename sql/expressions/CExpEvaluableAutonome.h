// CExpEvaluableAutonome: an evaluable over an expression parsed on its own,
// outside any statement (an item defined by an expression), with a
// statement context of its own (CCommandeExpression) that owns the tree.
// Each evaluation first makes that statement forget its language machine,
// so that a language function of the expression fetches the machine of the
// thread that evaluates.
#pragma once

#include "sql/expressions/CExpEvaluable.h"

namespace vj {

class CCommandeExpression;
class CCorrecteurSql;
class IFichierGenerique;
class INAConnectionDescription;
class IQBDataSourceDescription;

class CExpEvaluableAutonome : public CExpEvaluable {
 public:
  // Holds the tree itself; its own statement is made for the file,
  // respectively for the connection and the data source.
  CExpEvaluableAutonome(IFichierGenerique* piFichier, COpExpression* pclExpression);
  CExpEvaluableAutonome(IQBDataSourceDescription* piSource, INAConnectionDescription* piConnexion,
                        COpExpression* pclExpression);
  ~CExpEvaluableAutonome() override;

  bool bEvalue(CAny* pclResultat) override;
  u32 vnGetTaillePhysique() const override;
  IEnumerationVM* vpiGetEnumerationVM() const override;
  ICombinaisonVM* vpiGetCombinaisonVM() const override;
  CExpEvaluable* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using CExpEvaluable::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, CExpEvaluableAutonome* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

  // Verifies the tree (false when it fails, the error in the binder),
  // computes its digits, then binds it to the data access when one is
  // given.
  bool bVerifieEtInitialise(CCorrecteurSql* pclCorrecteur, IDataAccessSqlOp* piAcces);

  CCommandeExpression* pclGetCommande() const { return m_pclCommande; }

 private:
  CExpEvaluableAutonome() = default;  // context copies fill it
  void __Adopte(CCommandeExpression* pclCommande);

  CCommandeExpression* m_pclCommande = nullptr;
};

}  // namespace vj
