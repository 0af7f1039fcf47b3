/*
 * Owns the objects of one planning run and answers questions about them. Tables are entered by
 * number, and the statistics calls look that number up and forward to the table's information.
 * Paths and join sets come from pools, and restrictions are chained as they are registered. The
 * predicates at the end read the outer-join descriptions to decide which joins and prunings are
 * allowed and how long a condition must wait. __FreeAll undoes all of this in one pass, and the
 * destructor calls it only if __bToutLibere finds something still held.
 */
#include "sql/optimizer/CJoinPlanifier.h"

#include "include/IDataAccess.h"
#include "include/ITableManager.h"
#include "sql/statements/CJointureParser.h"
#include "sql/optimizer/COutterJoinInfo.h"
#include "sql/optimizer/CTableInfo.h"
#include "sql/statements/ICommandeForOp.h"

namespace vj {

namespace {

// The rooms the thread's last plan left, for its next one: every statement
// planned makes and ends these arrays.
thread_local CJoinPlanifier::STGardes tg_stGardes;

}  // namespace

// The planner keeps the address of a thread_local object, so it must be used and destroyed on the
// thread that made it. The two interface pointers are stored here without taking a reference.
CJoinPlanifier::CJoinPlanifier(ICommandeForOp* piCommande, ITableManager* piTableManager)
    : m_piCommande(piCommande), m_piTableManager(piTableManager), m_pstGardes(&tg_stGardes) {
  m_pstGardes->clTables.Prete(m_tabTables);
}

CJoinPlanifier::~CJoinPlanifier() {
  // A planner that ran was emptied at its run's end: a second pass would
  // find every list empty and every room given back.
  if (!__bToutLibere()) __FreeAll();
  if (m_piResultat != nullptr) m_piResultat->dwRelease();
  if (m_pclWhere != nullptr) m_pclWhere->dwRelease();
  for (CJointureParser* pcl : m_tabArbres) pcl->dwRelease();
}

// This test must cover each member that __FreeAll empties, or the destructor would skip the
// freeing. Storage pointers are tested besides the counts: a planner that never ran may have no
// table yet still hold the storage lent by the constructor, which has to go back.
bool CJoinPlanifier::__bToutLibere() const {
  return m_pclArbre == nullptr && m_pclPremiere == nullptr && m_pclDerniere == nullptr && m_tabNiveaux.empty() &&
         m_tabBlocs.empty() && m_nTablesAvantCopies == -1 && m_clRelations.pGetElements() == nullptr &&
         m_clRelations.nGetCount() == 0 && m_tabTables.pGetData() == nullptr && m_tabTables.nGetCount() == 0 &&
         m_tabOuterJoins.pGetData() == nullptr && m_tabOuterJoins.nGetCount() == 0 &&
         m_tabUnions.pGetData() == nullptr && m_tabUnions.nGetCount() == 0 && m_tabJoinInfos.pGetData() == nullptr &&
         m_tabJoinInfos.nGetCount() == 0;
}

void CJoinPlanifier::__FreeAll() {
  if (m_pclArbre != nullptr) {
    // The storage is taken back before Destroy, since afterwards the array that holds it no longer
    // exists.
    m_pstGardes->clConditions.Reprend(m_pclArbre->tabGetConditions());
    m_clAllocateur.Destroy(m_pclArbre);
  }
  m_pclArbre = nullptr;
  m_tabNiveaux.clear();
  m_clRelations.__Init(0, true);
  for (CRestriction* pcl = m_pclPremiere; pcl != nullptr;) {
    CRestriction* pclSuivante = pcl->m_pclSuivant;
    m_clAllocateur.Destroy(pcl);
    pcl = pclSuivante;
  }
  m_pclPremiere = m_pclDerniere = nullptr;
  for (i64 i = 0; i < m_tabTables.nGetCount(); ++i) {
    // Slots may be null, because table numbers can leave gaps.
    if (CTableInfo* pcl = m_tabTables[i]) {
      m_pstGardes->clRestrictions.Reprend(pcl->tabGetBaseRestrictions());
      m_clAllocateur.Destroy(pcl);
    }
  }
  // This comes after the loop because Reprend empties the array the loop reads.
  m_pstGardes->clTables.Reprend(m_tabTables);
  for (i64 i = 0; i < m_tabOuterJoins.nGetCount(); ++i) m_clAllocateur.Destroy(m_tabOuterJoins[i]);
  m_tabOuterJoins.RemoveAll();
  for (i64 i = 0; i < m_tabUnions.nGetCount(); ++i) m_clAllocateur.Destroy(m_tabUnions[i]);
  m_tabUnions.RemoveAll();
  for (i64 i = 0; i < m_tabJoinInfos.nGetCount(); ++i) m_clJoinInfos.Release(m_tabJoinInfos[i]);
  m_tabJoinInfos.RemoveAll();
  m_nTablesAvantCopies = -1;
  m_tabBlocs.clear();
}

CTableInfo* CJoinPlanifier::pclAddTable(int nTable, IDataAccess* piAcces) {
  // Numbers stop at 63, the last bit of m_stAllTables. Null means the number is out of range or
  // already taken. Adding number 3 after table 0 alone raises the count to 4, with slots 1 and 2
  // null.
  if (nTable < 0 || nTable >= 64 || pclGetTableInfo(nTable) != nullptr) return nullptr;
  CTableInfo* pcl = m_clAllocateur.Create<CTableInfo>();
  m_pstGardes->clRestrictions.Prete(pcl->tabGetBaseRestrictions());
  *m_tabTables.GetAt(nTable) = pcl;
  pcl->InitTable(this, nTable, piAcces);
  m_stAllTables.SetBit(nTable);
  return pcl;
}

CTableInfo* CJoinPlanifier::xpclInitTable(int nTable, signed char bFlag, CCorrecteurSqlQBExec* pclCorrecteur) {
  if (nTable < 0 || nTable >= 64 || pclGetTableInfo(nTable) != nullptr) return nullptr;
  CTableInfo* pcl = m_clAllocateur.Create<CTableInfo>();
  m_pstGardes->clRestrictions.Prete(pcl->tabGetBaseRestrictions());
  *m_tabTables.GetAt(nTable) = pcl;  // freed with the planner, even when the set-up fails
  m_stAllTables.SetBit(nTable);
  pcl->xInitTable(this, m_piCommande, m_piTableManager, nTable, bFlag, pclCorrecteur);
  return pcl;
}

CTableInfo* CJoinPlanifier::pclAddDuplicateTable(int nTable, int nOriginal) {
  // This points to the table information itself, not to its array slot, so it stays valid if GetAt
  // enlarges the array. Unlike the two methods above, this one does not set the new number in
  // m_stAllTables.
  CTableInfo* pclOriginal = pclGetTableInfo(nOriginal);
  if (pclOriginal == nullptr || nTable < 0 || nTable >= 64 || pclGetTableInfo(nTable) != nullptr) return nullptr;
  CTableInfo* pcl = m_clAllocateur.Create<CTableInfo>();
  m_pstGardes->clRestrictions.Prete(pcl->tabGetBaseRestrictions());
  *m_tabTables.GetAt(nTable) = pcl;
  pcl->xInitTable(this, m_piTableManager, nTable, pclOriginal);
  return pcl;
}

CTableInfo* CJoinPlanifier::pclGetTableInfo(int n) const {
  return n >= 0 && n < m_tabTables.nGetCount() ? m_tabTables[n] : nullptr;
}

// The description is destroyed by __FreeAll through m_clAllocateur, so it must have been created
// there and be added once.
void CJoinPlanifier::AddUnionInfo(CJoinUnionInfo* pcl) { m_tabUnions.InsertAt(m_tabUnions.nGetCount(), pcl, 1); }

// ---- Statistics.

i64 CJoinPlanifier::llGetNbRec(int nTable) const {
  CTableInfo* pcl = pclGetTableInfo(nTable);
  return pcl != nullptr ? pcl->llLitNbRec() : -1;
}

bool CJoinPlanifier::bIsKey(int nTable, int nColonne, signed char& bUnique) {
  // Cleared first, so the caller reads a defined value even when the table has no information.
  bUnique = 0;
  CTableInfo* pcl = pclGetTableInfo(nTable);
  return pcl != nullptr && pcl->bIsKey(this, nColonne, bUnique);
}

bool CJoinPlanifier::bIsUniqueKey(int nTable, int nColonne) {
  signed char bUnique = 0;
  return bIsKey(nTable, nColonne, bUnique) && bUnique != 0;
}

int CJoinPlanifier::bGetStatRange(int nTable, int nColonne, const CAny* pclLow, const CAny* pclHigh, double& dResult) {
  CTableInfo* pcl = pclGetTableInfo(nTable);
  // Despite the prefix the result has three values: -1 would pass as true in a plain test, and
  // dResult is then left untouched.
  if (pcl == nullptr) return -1;
  return pcl->bGetStatRange(this, nColonne, pclLow, pclHigh, dResult) ? 1 : 0;
}

int CJoinPlanifier::bGetStatRange(eOPEXPRESSION eOp, int nTable, int nColonne, const CAny* pclValue, double& dResult) {
  CTableInfo* pcl = pclGetTableInfo(nTable);
  if (pcl == nullptr) return -1;
  return pcl->bGetStatRange(this, nColonne, eOp, pclValue, dResult) ? 1 : 0;
}

i64 CJoinPlanifier::llGetNbDistinct(int nTable, int nColonne) {
  CTableInfo* pcl = pclGetTableInfo(nTable);
  return pcl != nullptr ? pcl->llGetTableNbDistinct(this, nColonne) : -1;
}

// ---- Restrictions.

void CJoinPlanifier::RegisterRestriction(CRestriction* pcl) {
  // Both links are overwritten, so a restriction must not be registered while it is already in the
  // list. __FreeAll destroys what it finds here through m_clAllocateur.
  pcl->m_pclSuivant = nullptr;
  pcl->m_pclPrecedent = m_pclDerniere;
  if (m_pclDerniere == nullptr) {
    m_pclPremiere = pcl;
  } else {
    m_pclDerniere->m_pclSuivant = pcl;
  }
  m_pclDerniere = pcl;
}

// ---- Pools.

CJoinPath* CJoinPlanifier::pclCreateJoinPath(CJoinInfoBase* pclRelation, eOPTIONJOINTURE eKind, CPath* pclLeft,
                                             CPath* pclRight) {
  // The counter is shared by every thread's planners; relaxed order is enough because only the
  // total matters.
  ms_nCheminsFaits.fetch_add(1, std::memory_order_relaxed);
  return m_clJoinPaths.Create(pclRelation, eKind, pclLeft, pclRight);
}

CUnionPath* CJoinPlanifier::pclCreateUnionPath(CJoinInfoBase* pclRelation, const CPathList* pclDirect,
                                               const CPathList& clFirst, const CPathList& clSecond) {
  ms_nCheminsFaits.fetch_add(1, std::memory_order_relaxed);
  return m_clUnionPaths.Create(pclRelation, pclDirect, clFirst, clSecond);
}

void CJoinPlanifier::FreePath(CPath* pcl) {
  if (pcl == nullptr) return;
  switch (pcl->eGetGenre()) {
    case CPath::eJointure:
      m_clJoinPaths.Release(static_cast<CJoinPath*>(pcl));
      break;
    case CPath::eUnion:
      m_clUnionPaths.Release(static_cast<CUnionPath*>(pcl));
      break;
    case CPath::eTable:
      break;
  }
}

void CJoinPlanifier::FreePath(CJoinPath* pcl) { m_clJoinPaths.Release(pcl); }

CJoinInfo* CJoinPlanifier::pclCreateJoinInfo(const CDynamicBitSet& clTables) {
  CJoinInfo* pcl = m_clJoinInfos.Create(clTables);
  // Recorded here so that __FreeAll can release each join set.
  m_tabJoinInfos.InsertAt(m_tabJoinInfos.nGetCount(), pcl, 1);
  return pcl;
}

// ---- Predicates.

bool CJoinPlanifier::bUseAN(const CFixedBitSet<64u>& stTables) {
  if (m_piCommande == nullptr || m_piTableManager == nullptr) return false;
  for (auto it = stTables.IteratorBegin(); !it.bFin(); it.Next()) {
    const wchar_t* pszNom = m_piCommande->vpszGetNomFrom(it.nGetBit());
    if (pszNom != nullptr && m_piTableManager->vbSQL_IsTypeNative(pszNom)) return true;
  }
  return false;
}

bool CJoinPlanifier::bNeedInverseJoin(const CDynamicBitSet& clTables) {
  if (m_nCurrentLevel < 2) return true;
  for (i64 i = 0; i < m_tabOuterJoins.nGetCount(); ++i) {
    const COutterJoinInfo* pcl = m_tabOuterJoins[i];
    // For an outer join with minimal sides {1} and {2}, the set {1,3} wants inverse joins, as 2 is
    // still to come, whereas {1,2} does not on its account.
    if (pcl->m_clMinLeft.IsSubSet(clTables) && !pcl->m_clMinRight.IsSubSet(clTables)) return true;
  }
  return false;
}

// Without outer joins the answer is true, and RemoveWorsePath then keeps a single join path. A
// partial overlap with the left side is accepted unless the join is full: with minimal sides {1,2}
// and {3}, the set {1,4} gives true, {1,2,4} and {3,4} give false.
bool CJoinPlanifier::bOverInnerUnderNotNullable(const CDynamicBitSet& clTables) {
  for (i64 i = 0; i < m_tabOuterJoins.nGetCount(); ++i) {
    const COutterJoinInfo* pcl = m_tabOuterJoins[i];
    if (pcl->m_clMinLeft.IsSubSet(clTables) || pcl->m_clMinRight.IsSubSet(clTables)) return false;
    if (clTables.IsOverlap(pcl->m_clMinRight)) return false;
    if (pcl->m_eKind == jointure::kCOMPLETE && clTables.IsOverlap(pcl->m_clMinLeft)) return false;
  }
  return true;
}

bool CJoinPlanifier::bCheckOuterJoinDelay(CDynamicBitSet& clTables, CDynamicBitSet& clNullable,
                                          signed char bPushedDown) {
  clNullable.ClearAlBits();
  if (m_tabOuterJoins.nGetCount() == 0) return false;
  CDynamicBitSet W = clTables;
  bool bDelayed = false;
  bool bFound = true;
  // Repeats until no join widens W, since one widening can reach a join already passed. With left
  // joins {1}-{2} then {2}-{3}, a condition on {3} becomes {2,3} in the first pass and {1,2,3} in
  // the second; the third changes nothing. W only grows, so the loop ends.
  while (bFound) {
    bFound = false;
    for (i64 i = 0; i < m_tabOuterJoins.nGetCount(); ++i) {
      COutterJoinInfo* J = m_tabOuterJoins[i];
      const bool bComplete = J->m_eKind == jointure::kCOMPLETE;
      if (!(W.IsOverlap(J->m_clMinRight) || (bComplete && W.IsOverlap(J->m_clMinLeft)))) continue;
      if (!(J->m_clMinLeft.IsSubSet(W) && J->m_clMinRight.IsSubSet(W))) {
        W.Union(J->m_clMinLeft);
        W.Union(J->m_clMinRight);
        bDelayed = true;
        bFound = true;
      }
      clNullable.Union(J->m_clMinRight);
      if (bComplete) clNullable.Union(J->m_clMinLeft);
      // W now contains both minimal sides, so a pushed-down condition marks each join it reaches
      // that is not full and has a non-empty left side. The mark stays on the description after
      // the call.
      if (bPushedDown && !bComplete && W.IsOverlap(J->m_clMinLeft)) J->m_bDelayUpperJoins = 1;
    }
  }
  // This must precede the assignment below, as it restricts the result to the tables the caller
  // passed in. In the example above, {2,3} becomes {3}.
  clNullable.Intersection(clTables);
  clTables = W;
  return bDelayed;
}

}  // namespace vj
