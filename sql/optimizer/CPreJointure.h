// Join ordering of the rule-based optimiser: each join condition between
// two tables of an n-ary product becomes a pre-join (CPreJointure) with its
// costs and orientation (the first selection is read first, the second is
// reached through the join); the pre-joins, sorted, are chained by
// COrgaJointure into one join tree (CNoeudArbre) by following the tables
// they share.
//
// Ownership: a pre-join refers to its selections and condition (not
// owned); CTabPreJointure does not delete its pre-joins (their owner
// does); tree nodes are counted.
#pragma once

#include <vector>

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CCorrecteurSqlQBExec;
class COpColonne;
class COpExpression;
class CSelection;
class ICommandeForOp;
class ITableManager;

class CPreJointure {
 public:
  CPreJointure(COpExpression* pclCondition, CSelection* pclSelection1, CSelection* pclSelection2,
               ICommandeForOp* piCommande);
  virtual ~CPreJointure() = default;

  // The two selections, costs and tables exchange together.
  void SwapSelection();
  // Creates both accesses, orients the pre-join by the analysis's link
  // between the two tables and by their keys, and costs both sides.
  void xCalculCout(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur, signed char bModeOptim);
  // The sort order: pre-joins over a filtered selection first, then by
  // ascending first cost, then second cost.
  static bool s_bAvant(const CPreJointure* pcl1, const CPreJointure* pcl2);

  CSelection* pclGetSelection1() const { return m_pclSelection1; }
  CSelection* pclGetSelection2() const { return m_pclSelection2; }
  COpExpression* pclGetCondition() const { return m_pclCondition; }
  i64 llGetCout1() const { return m_llCout1; }
  i64 llGetCout2() const { return m_llCout2; }
  int nGetTable1() const { return m_nTable1; }
  int nGetTable2() const { return m_nTable2; }

 private:
  CSelection* m_pclSelection1;
  CSelection* m_pclSelection2;
  COpExpression* m_pclCondition;
  i64 m_llCout1 = -1;
  i64 m_llCout2 = -1;
  ICommandeForOp* m_piCommande;
  int m_nTable1 = -1;
  int m_nTable2 = -1;
};

// The pre-joins in order, with one table of marks per join tree (a mark:
// the pre-join is used by that tree).
class CTabPreJointure : public std::vector<CPreJointure*> {
 public:
  // A new mark table, a copy of the saved one (zeroed when none); its index.
  int xNouveauTabCorrespondance();
  void xSauveTabCorrespondance(int k);
  void Marque(int k, int i) { m_tabCorrespondances[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] = 1; }
  bool bIsMarque(int k, int i) const {
    return m_tabCorrespondances[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] != 0;
  }
  int nGetNbCorrespondance() const { return static_cast<int>(m_tabCorrespondances.size()); }
  // The join column of pre-join i on the side of its first selection
  // (bPremier) or its second.
  const COpColonne* pclGetColonne(int i, bool bPremier) const;
  // The table of that column is the table of a column of a pre-join not
  // marked in table k.
  bool bDansJointure(int k, int i, bool bPremier) const;
  // The first pre-join after i (-1: from the start) unmarked in table k
  // with a column on the table (its first side tested first; bPremier tells
  // which matched); -1 when none.
  int nEnumNextJointure(int k, int i, const wchar_t* pszTable, bool& bPremier) const;

  // The table of a column: its table alias, else its table name.
  static const wchar_t* s_pszTable(const COpColonne* pcl);

 private:
  std::vector<std::vector<signed char>> m_tabCorrespondances;
  std::vector<signed char> m_tabSauve;
  bool m_bSauve = false;
};

// A node of a join tree: a pre-join for an inner node, a column for a leaf.
class CNoeudArbre : public CVJUnknown {
 public:
  explicit CNoeudArbre(CPreJointure* pclPreJointure) : m_pclPreJointure(pclPreJointure) {}
  explicit CNoeudArbre(const COpColonne* pclColonne) : m_pclColonne(pclColonne) {}
  ~CNoeudArbre() override;

  void AjouteGauche(CNoeudArbre* pcl);
  void AjouteDroite(CNoeudArbre* pcl);
  void SupprimeGauche();
  void SupprimeDroite();
  CNoeudArbre* pclGetGauche() const { return m_pclGauche; }
  CNoeudArbre* pclGetDroite() const { return m_pclDroite; }
  CPreJointure* pclGetPreJointure() const { return m_pclPreJointure; }
  const COpColonne* pclGetColonne() const { return m_pclColonne; }
  bool bFeuille() const { return m_pclPreJointure == nullptr; }
  // The column of the leftmost leaf.
  const COpColonne* pclGetOpColonneGauche() const;
  // A deep copy (count 0).
  CNoeudArbre* xpclDulpique() const;
  // A leaf: its table is the one; an inner node: exactly one sub-tree
  // holds it.
  bool bTableDansNoeud(const wchar_t* pszTable) const;
  // Each inner node's two selections lie on either side of it.
  bool bIsValide() const;

 private:
  CPreJointure* m_pclPreJointure = nullptr;
  const COpColonne* m_pclColonne = nullptr;
  CNoeudArbre* m_pclGauche = nullptr;
  CNoeudArbre* m_pclDroite = nullptr;
};

class COrgaJointure {
 public:
  explicit COrgaJointure(CTabPreJointure* ptabPreJointures) : m_ptabPreJointures(ptabPreJointures) {}
  virtual ~COrgaJointure();

  void xLanceConstruction();
  // The first tree that uses every pre-join and is valid (one reference
  // for the caller); 28000002 (7.1) with the query name when none.
  CNoeudArbre* pclGetArbreResultat(const wchar_t* pszRequete) const;
  int nGetNbArbre() const { return static_cast<int>(m_tabArbres.size()); }

 private:
  void __xConstructionNoeud(int k, int i, bool bPremier, std::vector<CNoeudArbre*>& tabSortie);

  std::vector<CNoeudArbre*> m_tabArbres;
  CTabPreJointure* m_ptabPreJointures;
};

}  // namespace vj
