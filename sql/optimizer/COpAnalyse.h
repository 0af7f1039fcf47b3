// The analysis tree of the rule-based optimiser, made from a statement's
// condition: selections (one table and the conditions on it alone),
// cartesian products (several tables and the join conditions between them)
// and unions (the alternatives of an OR). The tree is built bottom-up: each
// condition node becomes a selection or a one-condition product, and each
// AND or OR of two subtrees is rewritten at once by RegleET or RegleOU, so
// that the finished tree has unions above products above selections.
//
// Join ordering (DecoupeJointure) then turns every n-ary product into
// binary joins (CJointure) and binary products (CCartesien), which become
// the engine's data accesses. The engine reads every node's columns through
// its IEnumInfoRubrique face.
//
// Ownership: a node owns its operands (destroying it destroys them); every
// rule consumes its arguments, which end as operands of its result or are
// destroyed. Conditions and data accesses are counted references.
#pragma once

#include <utility>
#include <vector>

#include "sql/expressions/CNoeud.h"
#include "sql/optimizer/CEnumInfoRubriqueNop.h"
#include "util/containers/CDynamicBitSet.h"
#include "util/containers/CTTableau.h"

namespace vj {

class CCondition;
class CConditionSimple;
class CContext;
class CHashTableBounce;
class ICopyContextInfo;
class CCorrecteurSqlQBExec;
class COpExpression;
class ICommandeForOp;
class IDataAccess;
class IItemData;
class ITableManager;
struct STInfoFichier;

enum eOPANALYSE { eOPANALYSE_SELECTION = 0, eOPANALYSE_CARTESIEN = 1, eOPANALYSE_UNION = 2 };

class COpAnalyse : public CNoeud, public CEnumInfoRubriqueNop {
 public:
  // The projection is sized to the statement's column count.
  COpAnalyse(eOPANALYSE eGenre, ICommandeForOp* piCommande);
  ~COpAnalyse() override = default;

  eOPANALYSE eGetGenre() const { return m_eGenre; }

  // ---- Operands (none for the base).
  virtual int nGetNbOperande() const { return 0; }
  virtual COpAnalyse* GetOperande(int) const { return nullptr; }
  // The old operand is not destroyed: the caller decides.
  virtual void SetOperande(int, COpAnalyse*) {}

  // A deep copy of the node and its operands.
  virtual COpAnalyse* Duplique() const = 0;
  // 1 for a node without operand, else 1 + the largest operand depth.
  virtual int CalcProfondeur() const;

  // ---- Projection: the statement columns the node delivers.
  // Each column of clNecessaire whose table is one of the node's joins
  // (a column without table, -2, ends the walk and ignores pclEnPlus), then
  // each of pclEnPlus whose table is one of them; the operands then get
  // (the node's column set, its projection).
  virtual void DefinitProjection(const CDynamicBitSet& clNecessaire, const CDynamicBitSet* pclEnPlus);
  void AjouteProjection(int nColonne) { m_clProjection.SetBit(nColonne); }
  void SetProjection(int nColonnes) { m_clProjection.Resize(nColonnes); }
  const CDynamicBitSet& clGetProjection() const { return m_clProjection; }

  // For every table of the statement (increasing) that the node lacks, the
  // running root becomes a CCartesien of it and an empty selection on the
  // table. The final root is returned (this node when nothing lacks). The
  // second form adds only the tables that pclModele has.
  COpAnalyse* CompleteTable();
  COpAnalyse* CompleteTable(const COpAnalyse* pclModele);

  // ---- Join ordering and data accesses.
  // A new tree in which every n-ary product is cut into binary joins and
  // products; a node without its own form gives its copy.
  virtual COpAnalyse* DecoupeJointure(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                                      signed char bModeOptim, CTTableau<STInfoFichier*>* ptabFichiers);
  // The engine data access of the node; null for a node that has none.
  virtual IDataAccess* pclCreeDataAccess(ITableManager*, CCorrecteurSqlQBExec*, signed char) { return nullptr; }

  // ---- Copies for another engine context.
  // A new copy of the node and its operands (the caller owns it); the map
  // of copies registers every node and gives the conditions and accesses
  // already copied, so that what the source shares the copy shares.
  // Failures throw, the new node freed.
  virtual COpAnalyse* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                       unsigned nFlags) = 0;
  // This node becomes the copy of the source (registered first).
  virtual void vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  // What the copy helper asks when a copy fails: the node's own entry.
  static void s_OublieCopie(COpAnalyse* pclSource, COpAnalyse* pclCopie, CHashTableBounce* pclCopies);

  // ---- Column enumeration for the engine.
  // The projected columns in increasing number (the position restarts when
  // bPremier); the first form skips the invisible ones.
  IInfoRubrique* piEnumRubriqueOUT(signed char bPremier) override;
  IInfoRubrique* piEnumRubriqueInvisibleEtOUT(signed char bPremier) override;
  // The same walk over the columns the node's conditions read.
  IInfoRubrique* piEnumRubriqueIN(signed char bPremier);

 protected:
  // Tables, columns and projection into a copy.
  void _CopieVers(COpAnalyse* pclCible) const;

 private:
  IInfoRubrique* __piEnumere(const CDynamicBitSet& cl, int& nPosition, bool bInvisibles);

  eOPANALYSE m_eGenre;
  CDynamicBitSet m_clProjection;
  int m_nPositionOUT = 0;
  int m_nPositionIN = 0;
};

class COpUnaire : public COpAnalyse {
 public:
  using COpAnalyse::COpAnalyse;
  ~COpUnaire() override { delete m_pclOperande; }
  int nGetNbOperande() const override { return 1; }
  COpAnalyse* GetOperande(int n) const override { return n == 0 ? m_pclOperande : nullptr; }
  void SetOperande(int n, COpAnalyse* pcl) override {
    if (n == 0) m_pclOperande = pcl;
  }

 protected:
  COpAnalyse* m_pclOperande = nullptr;
};

class COpBinaire : public COpAnalyse {
 public:
  using COpAnalyse::COpAnalyse;
  ~COpBinaire() override {
    delete m_tabOperandes[0];
    delete m_tabOperandes[1];
  }
  int nGetNbOperande() const override { return 2; }
  COpAnalyse* GetOperande(int n) const override { return n == 0 || n == 1 ? m_tabOperandes[n] : nullptr; }
  void SetOperande(int n, COpAnalyse* pcl) override {
    if (n == 0 || n == 1) m_tabOperandes[n] = pcl;
  }
  void vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;

 protected:
  COpAnalyse* m_tabOperandes[2] = {nullptr, nullptr};
};

class COpNaire : public COpAnalyse {
 public:
  using COpAnalyse::COpAnalyse;
  ~COpNaire() override;
  int nGetNbOperande() const override { return static_cast<int>(m_tabOperandes.size()); }
  COpAnalyse* GetOperande(int n) const override {
    return n >= 0 && n < nGetNbOperande() ? m_tabOperandes[static_cast<std::size_t>(n)] : nullptr;
  }
  void SetOperande(int n, COpAnalyse* pcl) override {
    if (n >= 0 && n < nGetNbOperande()) m_tabOperandes[static_cast<std::size_t>(n)] = pcl;
  }
  // Appends the operand and takes its tables.
  void AjouteOperande(COpAnalyse* pcl);
  void SupprimeOperande(int n) { m_tabOperandes.erase(m_tabOperandes.begin() + n); }
  void vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;

 protected:
  std::vector<COpAnalyse*> m_tabOperandes;
};

// One table of the statement and the conditions on it alone.
class CSelection : public COpUnaire {
 public:
  // The own condition is CCondition(pclCondition, 0); the selection takes
  // the condition's tables and columns.
  CSelection(COpExpression* pclCondition, ICommandeForOp* piCommande);
  // An empty selection (no condition) on table nTable.
  CSelection(ICommandeForOp* piCommande, int nTable);
  ~CSelection() override;

  COpAnalyse* Duplique() const override;
  COpAnalyse* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                               unsigned nFlags) override;
  void vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  IDataAccess* pclCreeDataAccess(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                                 signed char bPasOuvrir) override;

  // The expression of the own condition; null without one.
  COpExpression* pclGetCondition() const;
  CCondition* pclGetConditionPropre() const { return m_pclCondition; }
  // The single table; 28000008 (5.3) when the selection has none or
  // several.
  int nGetNumTable() const;

  // ---- Data access, estimate and the conditions collected for it.
  IDataAccess* piGetDataAccess() const { return m_piAcces; }
  // The new access referenced, the old one released.
  void SetDataAccess(IDataAccess* piAcces);
  i64 llGetEstimation() const { return m_llEstimation; }
  // Creates the access (not opened in optimisation-analysis mode) and
  // estimates the records the selection reads.
  void xCalculCoefEfficacite(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                             signed char bModeOptim, CTTableau<STInfoFichier*>* ptabFichiers);
  // The own condition alone into the main table, when it has none yet.
  void xAjouteConditionDansTableau();
  // A delivered join condition (merged with the own condition when
  // bFusion): its index in the main table.
  int xnAjouteConditionJointure(CCondition* pclCondition, signed char bFusion);
  int xnAjouteConditionJointureLeft(CCondition* pclCondition);
  // The own condition's conjuncts split by the outer-join mark of their
  // columns: those an outer join's ON brought on this, its inner table,
  // which only choose the partners of the outer row (*ppclMarques), and
  // the others, which test the joined row, nulls included (*ppclAutres).
  // Each is an AND of duplicates with one reference for the caller, or
  // null when there is none; both null when the own condition carries no
  // mark (or there is none).
  void xSepareConditionsMarquees(COpExpression** ppclMarques, COpExpression** ppclAutres) const;
  void UpdateDataAccessTerminal(CCondition* pclCondition);
  CTTableau<CConditionSimple*>* ptabGetJointure() const { return m_ptabJointure; }
  CTTableau<CConditionSimple*>* ptabGetPrincipal() const { return m_ptabPrincipal; }
  CTTableau<CConditionSimple*>* ptabGetGauche() const { return m_ptabGauche; }
  // The table handed over with its references (to a filter); the
  // selection keeps none.
  CTTableau<CConditionSimple*>* ptabLacheJointure() { return std::exchange(m_ptabJointure, nullptr); }
  CTTableau<CConditionSimple*>* ptabLachePrincipal() { return std::exchange(m_ptabPrincipal, nullptr); }
  CTTableau<CConditionSimple*>* ptabLacheGauche() { return std::exchange(m_ptabGauche, nullptr); }

 private:
  IDataAccess* m_piAcces = nullptr;
  i64 m_llEstimation = -1;
  CCondition* m_pclCondition = nullptr;
  CTTableau<CConditionSimple*>* m_ptabJointure = nullptr;
  CTTableau<CConditionSimple*>* m_ptabPrincipal = nullptr;
  CTTableau<CConditionSimple*>* m_ptabGauche = nullptr;
  bool m_bConditionDansTableau = false;

  // The marked conjuncts of the own condition ANDed into pclCible when
  // pclJointure is an outer join's condition.
  void __xAjouteConditionsMarquees(const CCondition* pclJointure, CConditionSimple* pclCible) const;
};

// An n-ary cartesian product: one operand slot per table of the statement
// (null where the product has none) and its join conditions, at most one
// per set of tables (counted).
class CNCartesien : public COpNaire {
 public:
  explicit CNCartesien(ICommandeForOp* piCommande);
  ~CNCartesien() override;

  COpAnalyse* Duplique() const override;
  COpAnalyse* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                               unsigned nFlags) override;
  void vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  COpAnalyse* DecoupeJointure(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                              signed char bModeOptim, CTTableau<STInfoFichier*>* ptabFichiers) override;

  // Takes the selection's tables and puts it in the slot of its table.
  void BrancheSelection(CSelection* pclSelection);
  // ANDed into the condition on the same tables when there is one, else
  // appended; the product takes its columns.
  void AjouteJointure(COpExpression* pclCondition);
  // Moves every join condition of pclAutre into this product.
  void AjouteJointure(CNCartesien* pclAutre);
  const std::vector<COpExpression*>& tabGetJointures() const { return m_tabJointures; }
  // Whether join ordering places every join condition: each reads two
  // tables and the pairs they join link the product's joined tables into
  // one tree (no cycle, no second group). Any other condition would be
  // left out of the joins (a condition over three tables) or leave no
  // tree to build.
  bool bJointuresPlacables() const;

 private:
  std::vector<COpExpression*> m_tabJointures;
};

// Whether every n-ary product of the analysis tree places its joins
// (CNCartesien::bJointuresPlacables) and every selection reads one table.
bool bAnalysePlacable(const COpAnalyse* pclRacine);

// A binary product made by join ordering; operand 0 is the left input.
class CCartesien : public COpBinaire {
 public:
  // Takes both operands and their tables.
  CCartesien(COpAnalyse* pclGauche, COpAnalyse* pclDroite, ICommandeForOp* piCommande);
  COpAnalyse* Duplique() const override;
  COpAnalyse* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                               unsigned nFlags) override;
  void vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  IDataAccess* pclCreeDataAccess(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                                 signed char bPasOuvrir) override;
  bool bIsJointure() const { return m_bJointure; }
  IDataAccess* piGetDataAccess() const { return m_piAcces; }

 protected:
  CCartesien(ICommandeForOp* piCommande, bool bJointure) : COpBinaire(eOPANALYSE_CARTESIEN, piCommande), m_bJointure(bJointure) {}
  IDataAccess* _xpiCreeDataAccess(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                                  signed char bPasOuvrir);

  bool m_bJointure = false;
  IDataAccess* m_piAcces = nullptr;
};

// A binary join over a join condition; the engine asks its outer-join
// option.
class CJointure : public CCartesien {
 public:
  CJointure(COpExpression* pclExpression, ICommandeForOp* piCommande);
  // A join without condition yet (the copies' start).
  explicit CJointure(ICommandeForOp* piCommande) : CCartesien(piCommande, true) {}
  ~CJointure() override;

  COpAnalyse* Duplique() const override;
  COpAnalyse* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                               unsigned nFlags) override;
  void vxCopyContext(CContext* pclContexte, COpAnalyse* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  IDataAccess* pclCreeDataAccess(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                                 signed char bPasOuvrir) override;

  CCondition* pclGetCondition() const { return m_pclCondition; }
  // The outer-join option of the join condition (0 inner, 1 full, 2 right,
  // 3 left), from the columns' outer-join marks.
  int eGetOptionJointure() override;
  int eGetOptionJointure_OBSOLETE() override { return eGetOptionJointure(); }
  int eGetOptionJointure_OBSOLETE(wchar_t* pszTable1, unsigned long nTaille1, wchar_t* pszTable2,
                                  unsigned long nTaille2);
  // For a right or left join: each comparison of the condition reads the
  // left input in its first operand (the operator commuted with the
  // exchange).
  void xAvecVue(ITableManager* piTableManager);
  // Whether a selection under the join bears the name (alias first, then
  // table name); *pnCote: 0 under operand 0, 1 under operand 1.
  bool _bRechercheSelectionSur(const wchar_t* pszTable, signed char* pnCote) const;
  void SetSelectionJointure(CSelection* pclSelection, int nIndice);
  CSelection* pclGetSelectionJointure() const { return m_pclSelectionJointure; }
  int nGetIndiceCondition() const { return m_nIndice; }
  // The next item of the join condition that the join selection's access
  // does not hold; null (and -1) when none remains.
  IItemData* pclGetItemDataEtranger(int* pnIndiceItem, int& nPosition) const;
  void SetDataAccessExterne(IDataAccess* piAcces);
  IDataAccess* piGetDataAccessExterne() const { return m_piAccesExterne; }

  // The option of an expression (the tables of its first and last columns
  // copied into the buffers); 28000014 (15.1) for marks that conflict.
  static int __xeGetOptionJointure_OuterJoinMark(const COpExpression* pclExpression, wchar_t* pszTable1,
                                                 unsigned long nTaille1, wchar_t* pszTable2, unsigned long nTaille2);

 private:
  void __xOrdonne(COpExpression* pcl);

  CCondition* m_pclCondition = nullptr;
  CSelection* m_pclSelectionJointure = nullptr;
  int m_nIndice = -1;
  IDataAccess* m_piAccesExterne = nullptr;
};

// The union of its operands, in order.
class CNUnion : public COpNaire {
 public:
  explicit CNUnion(ICommandeForOp* piCommande) : COpNaire(eOPANALYSE_UNION, piCommande) {}
  COpAnalyse* Duplique() const override;
  COpAnalyse* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                               unsigned nFlags) override;
  COpAnalyse* DecoupeJointure(ITableManager* piTableManager, CCorrecteurSqlQBExec* pclCorrecteur,
                              signed char bModeOptim, CTTableau<STInfoFichier*>* ptabFichiers) override;
};

// ---- The rewrite rules. Each consumes its arguments; a pair of kinds
// without rule (or a missing node) gives null, the other node destroyed.
COpAnalyse* RegleET(COpAnalyse* pclA, COpAnalyse* pclB, ICommandeForOp* piCommande);
COpAnalyse* RegleOU(COpAnalyse* pclA, COpAnalyse* pclB, ICommandeForOp* piCommande);
// RegleET for an AND (24), RegleOU for an OR (25), null otherwise; the
// statement is the left node's.
COpAnalyse* CreeOperateur(int eOp, COpAnalyse* pclA, COpAnalyse* pclB);
// True when either node is absent or the first table met in either set
// (from 0) is in both.
bool SelectionSurMemeTable(const CNoeud* pclA, const CNoeud* pclB, const ICommandeForOp* piCommande);

}  // namespace vj
