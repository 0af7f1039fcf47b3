// The analysis nodes of the rule-based optimiser made from a condition: a
// selection over one condition, an n-ary cartesian product with its join
// conditions, and the AND/OR operators over two analysis nodes. Each knows
// its tables (CNoeud). The optimiser's rules over them come with the
// planner; here they record what they are made of.
#pragma once

#include <vector>

#include "sql/expressions/COpExpression.h"
#include "sql/expressions/CNoeud.h"

namespace vj {

class COpAnalyse : public CNoeud {
 public:
  enum eGENRE { eSelection, eCartesien, eOperateur };
  COpAnalyse(eGENRE eGenre, ICommandeForOp* piCommande) : CNoeud(piCommande), m_eGenre(eGenre) {}
  eGENRE eGetGenre() const { return m_eGenre; }

 private:
  eGENRE m_eGenre;
};

// A selection over a condition (one reference held).
class CSelection : public COpAnalyse {
 public:
  CSelection(COpExpression* pclCondition, ICommandeForOp* piCommande);
  ~CSelection() override;
  COpExpression* pclGetCondition() const { return m_pclCondition; }

 private:
  COpExpression* m_pclCondition;
};

// A cartesian product of tables with its join conditions (one reference
// held on each).
class CNCartesien : public COpAnalyse {
 public:
  explicit CNCartesien(ICommandeForOp* piCommande) : COpAnalyse(eCartesien, piCommande) {}
  ~CNCartesien() override;
  void AjouteJointure(COpExpression* pclCondition);
  const std::vector<COpExpression*>& tabGetJointures() const { return m_tabJointures; }

 private:
  std::vector<COpExpression*> m_tabJointures;
};

// AND or OR of two analysis nodes, which it owns.
class COpAnalyseOperateur : public COpAnalyse {
 public:
  COpAnalyseOperateur(eOPEXPRESSION eOp, COpAnalyse* pcl1, COpAnalyse* pcl2);
  ~COpAnalyseOperateur() override;
  eOPEXPRESSION eGetOperateur() const { return m_eOp; }
  COpAnalyse* pclGetOperande1() const { return m_pcl1; }
  COpAnalyse* pclGetOperande2() const { return m_pcl2; }

 private:
  eOPEXPRESSION m_eOp;
  COpAnalyse* m_pcl1;
  COpAnalyse* m_pcl2;
};

// The AND or OR analysis operator of two analysis nodes (owned by it).
COpAnalyse* CreeOperateur(eOPEXPRESSION eOp, COpAnalyse* pcl1, COpAnalyse* pcl2);

}  // namespace vj
