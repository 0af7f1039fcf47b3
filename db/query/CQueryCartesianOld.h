// CQueryCartesianOldQueryOptimizer: the cartesian product the rule-based
// planner asks for (named "CARTESIAN"). It forwards to its sources as the
// product of the cost-based planner does (CQueryCartesian.h), but its
// nested loops call six hooks where the rule-based join carries its outer
// joins: the reset of the filters of each branch when a key changes, the
// null rows of the first branch, the rows of a left record without
// partner, those of the right records without partner once the left
// source is exhausted (a full or right outer join), and the new start of
// the join. In the product the hooks do nothing.
//
// The option the node browses with (its current one) may move during a
// browse (full to left, right to inner) once the right records without
// partner are all produced; the initial option comes back at a new start.
//
// Threads: as every node (CQuery.h).
#pragma once

#include "db/query/CQueryCartesian.h"

namespace vj {

class CQueryCartesianOldQueryOptimizer : public CQueryCartesianNewQueryOptimizer {
 public:
  static constexpr int kJOINTURE_COMPLETE = 1;
  static constexpr int kJOINTURE_DROITE = 2;
  // The branches of the reset filters.
  static constexpr int kBRANCHE_PREMIERE = 0;
  static constexpr int kBRANCHE_SECONDE = 1;

  CQueryCartesianOldQueryOptimizer(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte);
  CQueryCartesianOldQueryOptimizer();
  ~CQueryCartesianOldQueryOptimizer() override;

  // Each source drops the join filters the planner attached to it (an
  // error on the left side skips the right side; errors ignored), then the
  // product's termination; once.
  void _vTerminate() override;

  // As the product's, the option kept as current and initial one.
  void xInit(CDataAccess* pclGauche, CDataAccess* pclDroite, IEnumInfoRubrique* piColonnes);
  int eGetInitialJoinOption() const { return m_eOptionInitiale; }
  bool bLeftExhausted() const { return m_bGaucheEpuisee; }

  // The nested loops with their hooks (see the .cpp); the flag asks for a
  // new start of the join at a first or last read.
  void xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pstOperation,
                             bool b) override;
  // The left side searches; when it finds, the first branch's filters
  // (stopping there when they say so), then the right side from its first
  // record (option 0x2) or its last, then the second branch's filters.
  void xSearch(IItemData* piItem, const CAny* pclValeur, u64 nOptions) override;
  // The left side back, the first branch's filters, the right side back,
  // the second branch's filters.
  void xQueryMode_HRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) override;
  // The left side's filter takes the values it reads of other accesses
  // again (a correlated sub-query run for a new row of its main query);
  // the browse resets the right side's from the left's records, which its
  // values may read.
  void vxResetFilter(bool bFlag) override;
  // At level 2 the left side then the right side at level 2; otherwise
  // the product's.
  CItemData* vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) const override;

  // The left side's answer for a join built inner or left outer (options
  // 0 and 3), false for any other: a browse moves a right join to an inner
  // one and a full join to a left one once it has given the right records
  // without partner, which come last, outside the left side's order.
  bool bQueryParseItemSameOrder(const CItemData* pclItem, int* peOrdre) const override {
    if (m_eOptionInitiale != kJOINTURE_INTERNE && m_eOptionInitiale != kJOINTURE_GAUCHE) return false;
    return CQueryCartesianNewQueryOptimizer::bQueryParseItemSameOrder(pclItem, peOrdre);
  }

  // The product's copy, then the initial option, the left-exhausted flag
  // and the right side's rescan direction.
  void vxCopyContext(CContext* pclContexte, const CQueryCartesianOldQueryOptimizer* pclModele,
                     CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nFlags);

 protected:
  CQueryCartesianNewQueryOptimizer* _vpclNouveauVide() const override { return new CQueryCartesianOldQueryOptimizer(); }
  void _vxRemplitCopie(const CQueryCartesianNewQueryOptimizer* pclModele, CHashTableBounce* pclCopies,
                       ICopyContextInfo* piInfo, u32 nFlags) override {
    vxCopyContext(nullptr, static_cast<const CQueryCartesianOldQueryOptimizer*>(pclModele), pclCopies, piInfo, nFlags);
  }
  // Read anew by its parent from its first or last record: the initial
  // option again, and the right records without partner read again from
  // the first. A join under another one (or under a union) is read anew at
  // each record of the other side, without the flag of a new start, and
  // the option its last browse moved (full to left, right to inner) would
  // drop those records.
  void _vNouveauParcours() override {
    _SetJoinOption(m_eOptionInitiale);
    m_eRelectureDroite = 0;
  }
  // The hooks: true ends the browse step at once.
  virtual bool __xbResetAllFilter(int /*eBranche*/, bool /*bForce*/) { return false; }
  virtual void __xRAZFirstBranch() {}
  virtual void __xReinitFirstBranch() {}
  virtual bool __bNoLeftJoinedRecord() { return true; }
  virtual bool __bNoRightJoinedRecord() { return true; }
  virtual void __vxReinitJoin() {}
  // The old join's state.
  void _SetLeftExhausted(bool b) { m_bGaucheEpuisee = b; }
  int _eGetRightRescanDirection() const { return m_eRelectureDroite; }
  void _SetRightRescanDirection(int e) { m_eRelectureDroite = e; }

 private:
  bool __bOuterGauche() const;
  bool __bOuterDroite() const;

  int m_eOptionInitiale = kJOINTURE_INTERNE;
  bool m_bGaucheEpuisee = false;
  int m_eRelectureDroite = 0;
};

}  // namespace vj
