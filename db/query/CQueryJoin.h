// CQueryJoinNewQueryOptimizer: a cartesian product (CQueryCartesian.h)
// that keeps only the pairs its join condition accepts, and produces the
// rows an outer (3) or anti-semi (5) join adds, with a null right side.
//
// The right side is usually not read whole: the SQL library filters the
// right side's accesses with bounds taken from left items. The node's part
// is to reset those filters when the left items they depend on change (its
// reset filters): for each such left item the node keeps the key bytes and
// the defined state seen at the last reset, and, at each left record,
// resets once each access whose filter depends on a changed item.
//
// A condition that cannot be evaluated raises its own evaluation error. A
// null value, or one that does not convert to a boolean or a 4-byte
// integer, rejects the row (a pair, or a null row).
//
// Threads: as every node (CQuery.h).
#pragma once

#include <memory>
#include <vector>

#include "db/query/CQueryCartesian.h"
#include "util/containers/CDynamicBitSet.h"

namespace vj {

class IExpEvaluable;

class CQueryJoinNewQueryOptimizer : public CQueryCartesianNewQueryOptimizer {
 public:
  static constexpr int kACCES_JOINTURE = 10;
  // The null row of the right side: every item null, no record.
  static constexpr u32 kRAZ_LIGNE_NULLE = 3;

  // One left item on which right-side filters depend.
  struct __CInfoFilter {
    CItemData* pclItem = nullptr;  // not counted
    CDynamicBitSet clDependants;    // indexes into the dependent accesses
    std::vector<u8> tabDerniereCle;  // the key bytes at the last reset
    std::vector<u8> tabLue;          // the bytes read at this one (kept for their room)
    bool bDerniereCle = false;       // whether there was one
    bool bDernierDefini = false;
    // Whether the item's key or defined state changed since the last
    // reset (always the first time); the current ones are kept.
    bool bKeyChanged();
    // Whether the key's n bytes at pby and its defined state differ from
    // the kept ones (always the first time), then kept.
    bool __bGardeSiChangee(const u8* pby, u32 n, bool bDefiniIci);
  };

  // The current key bytes of a left item: a composed key's through its
  // value (never defined), another item's own bytes in its access's
  // current record and whether its value is defined there.
  static void s_GetKeyBytes(CItemData* pclItem, std::vector<u8>* ptab, bool* pbDefini);

  CQueryJoinNewQueryOptimizer(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte);
  CQueryJoinNewQueryOptimizer();
  ~CQueryJoinNewQueryOptimizer() override;

  // The filter items, the dependent accesses and the condition let go
  // (errors ignored), then the product's termination; once.
  void _vTerminate() override;

  int eGetAccessType() const override { return kACCES_JOINTURE; }

  // The join condition (one reference); none: every pair is kept.
  void SetFiltreJoin(IExpEvaluable* piCondition) override;
  IExpEvaluable* piGetJoinCondition() const { return m_piCondition; }
  // The dependent access's filter uses the left item's value.
  void xAddResetFilterEntry(IItemData* piItem, IDataAccess* piAcces) override;
  std::size_t nGetNbFilterItems() const { return m_tabFiltres.size(); }
  std::size_t nGetNbDependentAccesses() const { return m_tabDependants.size(); }

  // The left side only.
  void vxResetFilter(bool bFlag) override;

  // One step: the product's (or the anti-semi one's), repeated in the next
  // direction until the node has no record, or has no condition, or the
  // condition accepts the row. The condition tests every row the join
  // gives, an outer or anti-semi join's null rows among them: it is the
  // joined row's (a WHERE's), and the right side's filters choose the
  // partners (an ON's).
  void xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pstOperation,
                             bool b) override;

  // A plan of type "join" (method "nestedloops", the join's kind) holding
  // both sides' plans, inside a plan of type "filter" holding the
  // condition's text when there is a condition.
  void vExplain(INoeudXML* piNoeud) override;
  // The kind's text in the explanation; null for an unknown option.
  static const char* s_pszTypeJointure(int eOption);

  // The product's copy, then the condition's copy when the map holds one
  // (borrowed: the map's owner keeps it). A copy starts without reset
  // filters.
  void vxCopyContext(CContext* pclContexte, const CQueryJoinNewQueryOptimizer* pclModele, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nFlags);

  // Whether the condition accepts the current pair.
  bool __xbFilterOk();

 protected:
  CQueryCartesianNewQueryOptimizer* _vpclNouveauVide() const override { return new CQueryJoinNewQueryOptimizer(); }
  void _vxRemplitCopie(const CQueryCartesianNewQueryOptimizer* pclModele, CHashTableBounce* pclCopies,
                       ICopyContextInfo* piInfo, u32 nFlags) override;
  // Each dependent access of a changed left item resets its filter once,
  // in the order of the accesses.
  void __xResetAllFilter() override;
  void __xSetRightToNull() override;

 private:
  // One step of a left anti-semi join: the next left record that has no
  // right partner, with a null right side.
  void __xQueryMode_ParseTable_Anti(int eDirection, i64 nNombre, u64 nOptions, _stSQLOPERATION* pstOperation);
  void __ReleaseJoin() noexcept;

  IExpEvaluable* m_piCondition = nullptr;  // one reference, unless borrowed
  bool m_bConditionEmpruntee = false;
  std::vector<__CInfoFilter> m_tabFiltres;
  std::vector<CDataAccess*> m_tabDependants;  // each once, not counted
  CDynamicBitSet m_clChanges;
};

}  // namespace vj
