/*
 * Fills, searches and thins the chain of candidate paths that a set of tables carries. AddJoinPath
 * and AddUnionPath combine the chains of smaller sets into new paths, while
 * BuildFutureJoinRestriction carries over the conditions that still wait for other tables. The
 * pruning methods compare costs or shapes, unlink the losers and hand them to the planner's
 * FreePath. They share m_pclPaths and m_nNbPath, which must change together; those that rebuild
 * the chain go through PushPath, which reverses the order it is fed.
 */
#include "sql/optimizer/CJoinInfo.h"

#include <algorithm>
#include <vector>

#include "sql/optimizer/CJoinPlanifier.h"
#include "sql/optimizer/COutterJoinInfo.h"

namespace vj {

namespace {

bool bEstJointure(const CPath* p) { return p->eGetGenre() == CPath::eJointure; }

struct stPathCost {
  double dCost;
  CPath* pclPath;
};

// -1 when the first cost is lower, 0 when equal, 1 otherwise (a NaN
// compares as greater).
int ComparePathSort(const stPathCost& a, const stPathCost& b) {
  if (a.dCost < b.dCost) return -1;
  if (a.dCost == b.dCost) return 0;
  return 1;
}

}  // namespace

// The result shares its nodes with this set: only the head and the tail are recorded, the tail
// found by walking the chain. A path pushed later lies in front of the recorded head and is not
// part of it.
CPathList CJoinInfoBase::clGetPathList() const {
  CPathList cl;
  cl.pclTete = m_pclPaths;
  for (CPath* p = m_pclPaths; p != nullptr; p = p->m_pclSuivant) cl.pclQueue = p;
  return cl;
}

bool CJoinInfoBase::bHaveRelevantJoinClause(const CJoinInfoBase* pclOther) const {
  // One list is enough work: with 1 pending restriction here and 3 in the other set, only the 1 is
  // tested, against the union of both table sets.
  const CJoinInfoBase* pclCourt = m_tabPending.nGetCount() <= pclOther->m_tabPending.nGetCount() ? this : pclOther;
  CDynamicBitSet clTout;
  clTout.Union(m_clTables, pclOther->m_clTables);
  for (i64 i = 0; i < pclCourt->m_tabPending.nGetCount(); ++i) {
    if (pclCourt->m_tabPending[i]->clGetRequiredTables().IsSubSet(clTout)) return true;
  }
  return false;
}

CPath* CJoinInfoBase::pclGetBestPath(CJoinPlanifier* pclPlanner) {
  if (m_pclPaths == nullptr || m_pclPaths->m_pclSuivant == nullptr) return m_pclPaths;
  double dBound = DBL_MAX;
  CPath* pclMeilleur = nullptr;
  for (CPath* p = m_pclPaths; p != nullptr; p = p->m_pclSuivant) {
    const double c = p->dGetCost(pclPlanner, dBound, 1);
    // The best cost so far is also the bound given to the next dGetCost. With two paths or more,
    // null comes back when no cost is below DBL_MAX.
    if (c < dBound) {
      pclMeilleur = p;
      dBound = c;
    }
  }
  return pclMeilleur;
}

void CJoinInfoBase::RemoveWorsePath(CJoinPlanifier* pclPlanner) {
  if (pclPlanner->bOverInnerUnderNotNullable(m_clTables)) {
    __KeepOnlyBestJoin(pclPlanner);
  } else {
    __RemoveWorsePath(pclPlanner);
  }
}

void CJoinInfoBase::__KeepOnlyBestJoin(CJoinPlanifier* pclPlanner) {
  if (m_nNbPath < 2) return;
  double dBound = DBL_MAX;
  CPath* pclMeilleur = nullptr;
  for (CPath* p = m_pclPaths; p != nullptr; p = p->m_pclSuivant) {
    if (!bEstJointure(p)) continue;
    const double c = p->dGetCost(pclPlanner, dBound, 0);
    // The first join path is taken whatever its cost, so one always survives. For a table path T
    // and joins costing 10, 8 and 8, the first 8 stays, and the rebuilt chain is that join, then
    // T.
    if (pclMeilleur == nullptr || c < dBound) {
      pclMeilleur = p;
      if (c < dBound) dBound = c;
    }
  }
  CPath* p = m_pclPaths;
  m_pclPaths = nullptr;
  m_nNbPath = 0;
  while (p != nullptr) {
    // The successor is read first, because PushPath overwrites the link and FreePath gives the
    // node up.
    CPath* pclSuivant = p->m_pclSuivant;
    if (bEstJointure(p) && p != pclMeilleur) {
      pclPlanner->FreePath(p);
    } else {
      PushPath(p);
    }
    p = pclSuivant;
  }
}

void CJoinInfoBase::__RemoveWorsePath(CJoinPlanifier* pclPlanner) {
  if (m_nNbPath < 2) return;
  // The old list as a chain taken from the head; kept paths pushed on the
  // new one.
  CPath* pclReste = m_pclPaths;
  m_pclPaths = nullptr;
  m_nNbPath = 0;
  while (pclReste != nullptr) {
    CPath* p = pclReste;
    pclReste = p->m_pclSuivant;
    p->m_pclSuivant = nullptr;
    if (!bEstJointure(p) || pclReste == nullptr) {
      PushPath(p);
      continue;
    }
    auto* pj = static_cast<CJoinPath*>(p);
    bool bLeft = false, bRight = false;
    pj->HasFutureCondition(bLeft, bRight);
    // With conditions to come on both sides, no group can be formed for this path, so it is kept
    // without being costed.
    if (bLeft && bRight) {
      PushPath(p);
      continue;
    }
    // Scan the rest: table and union paths are kept, the members of p's
    // group taken off, other join paths stay for later rounds.
    std::vector<CPath*> tabGroupe;
    CPath* pclNouveauReste = nullptr;
    // Appending through a tail pointer keeps the paths left for later rounds in their order.
    CPath** ppclFin = &pclNouveauReste;
    for (CPath* q = pclReste; q != nullptr;) {
      CPath* qSuivant = q->m_pclSuivant;
      q->m_pclSuivant = nullptr;
      if (!bEstJointure(q)) {
        PushPath(q);
      } else {
        auto* qj = static_cast<CJoinPath*>(q);
        // A side without future condition may vary within the group: when bLeft is false, paths
        // with the same right side compete whatever their left side.
        if ((!bLeft && qj->bSameRight(pj)) || (!bRight && qj->bSameLeft(pj))) {
          tabGroupe.push_back(q);
        } else {
          *ppclFin = q;
          ppclFin = &q->m_pclSuivant;
        }
      }
      q = qSuivant;
    }
    pclReste = pclNouveauReste;
    if (tabGroupe.empty()) {
      PushPath(p);
      continue;
    }
    // The group: p, then its members in reverse order of discovery.
    std::vector<CPath*> tab{p};
    // The order decides ties, since a later path must be strictly cheaper. If p costs 5 and the
    // members found, A then B, cost 4 each, the order is p, B, A and B wins.
    tab.insert(tab.end(), tabGroupe.rbegin(), tabGroupe.rend());
    double dBound = DBL_MAX;
    CPath* pclMeilleur = tab[0];
    bool bPremier = true;
    for (CPath* g : tab) {
      const double c = g->dGetCost(pclPlanner, dBound, 0);
      if (bPremier || c < dBound) {
        pclMeilleur = g;
        if (c < dBound) dBound = c;
        bPremier = false;
      }
    }
    for (CPath* g : tab) {
      if (g != pclMeilleur) pclPlanner->FreePath(g);
    }
    PushPath(pclMeilleur);
  }
}

void CJoinInfoBase::RemoveRedundantPath(CJoinPlanifier* pclPlanner) {
  CPath** ppclP = &m_pclPaths;
  while (*ppclP != nullptr) {
    CPath* p = *ppclP;
    bool bPLibere = false;
    if (bEstJointure(p)) {
      auto* pj = static_cast<CJoinPath*>(p);
      CPath** ppclQ = &p->m_pclSuivant;
      while (*ppclQ != nullptr) {
        CPath* q = *ppclQ;
        if (bEstJointure(q) && static_cast<CJoinPath*>(q)->bEquivalent(pj)) {
          // The later path q wins whenever it is left-deep, even if p is too; otherwise q is the
          // one removed.
          if (static_cast<CJoinPath*>(q)->bDeepLeft()) {
            *ppclP = p->m_pclSuivant;
            pclPlanner->FreePath(p);
            --m_nNbPath;
            bPLibere = true;
            break;
          }
          *ppclQ = q->m_pclSuivant;
          pclPlanner->FreePath(q);
          --m_nNbPath;
          // The link already leads to the node after q, so advancing here would skip a path.
          continue;
        }
        ppclQ = &q->m_pclSuivant;
      }
    }
    // When p was freed, *ppclP already holds its successor, and reading p's link would touch a
    // released node.
    if (!bPLibere) ppclP = &p->m_pclSuivant;
  }
}

void CJoinInfoBase::LimitNumberOfPath(CJoinPlanifier* pclPlanner, unsigned long nMax) {
  if (m_nNbPath <= nMax) return;
  const unsigned int n = m_nNbPath;
  auto* tab = static_cast<stPathCost*>(pclPlanner->clGetAllocateur().Allocate(sizeof(stPathCost) * n));
  if (tab == nullptr) throw std::bad_alloc();
  unsigned int i = 0;
  for (CPath* p = m_pclPaths; p != nullptr && i < n; p = p->m_pclSuivant, ++i)
    tab[i] = stPathCost{p->dGetCost(pclPlanner, DBL_MAX, 0), p};
  // Stable: equal costs keep list order, so plans repeat from build to build.
  std::stable_sort(tab, tab + i, [](const stPathCost& a, const stPathCost& b) { return ComparePathSort(a, b) < 0; });
  for (unsigned int k = static_cast<unsigned int>(nMax); k < i; ++k) pclPlanner->FreePath(tab[k].pclPath);
  m_pclPaths = nullptr;
  m_nNbPath = 0;
  // Pushing from the dearest kept path to the cheapest leaves the cheapest at the head. With nMax
  // 2 and costs 7, 3, 5, the 7 is freed, then 5 and 3 are pushed, giving 3, 5.
  for (unsigned int k = static_cast<unsigned int>(nMax); k-- > 0;) PushPath(tab[k].pclPath);
  pclPlanner->clGetAllocateur().Release(tab);
}

// ---- Join sets of several tables.

void CJoinInfo::AddJoinPath(CJoinPlanifier* pclPlanner, CJoinInfoBase* pclOuter, CJoinInfoBase* pclInner,
                            const COutterJoinInfo* pclJoin) {
  const eOPTIONJOINTURE eKind = pclJoin != nullptr ? pclJoin->m_eKind : jointure::kINTERNE;
  // Only inner joins may be turned round, as swapping the inputs of another kind would change its
  // rows. Three outer and two inner paths give 6 join paths, or 12 with the inverse ones.
  const bool bInverse = eKind == jointure::kINTERNE && pclPlanner->bNeedInverseJoin(m_clTables);
  for (CPath* p1 = pclOuter->pclGetPaths(); p1 != nullptr; p1 = p1->m_pclSuivant) {
    for (CPath* p2 = pclInner->pclGetPaths(); p2 != nullptr; p2 = p2->m_pclSuivant) {
      PushPath(pclPlanner->pclCreateJoinPath(this, eKind, p1, p2));
      if (bInverse) PushPath(pclPlanner->pclCreateJoinPath(this, eKind, p2, p1));
    }
  }
}

CUnionPath* CJoinInfo::AddUnionPath(CJoinPlanifier* pclPlanner, CJoinInfoBase* pclDirect, CJoinInfoBase* pclFirst,
                                    CJoinInfoBase* pclSecond, const CJoinUnionInfo*) {
  CPathList clDirect;
  if (pclDirect != nullptr) clDirect = pclDirect->clGetPathList();
  CUnionPath* pcl = pclPlanner->pclCreateUnionPath(this, pclDirect != nullptr ? &clDirect : nullptr,
                                                   pclFirst->clGetPathList(), pclSecond->clGetPathList());
  PushPath(pcl);
  return pcl;
}

void CJoinInfo::__BuildFutureJoinRestriction(const CJoinInfoBase* pclA) {
  const CTabRestriction& tab = pclA->tabGetPending();
  for (i64 i = 0; i < tab.nGetCount(); ++i) {
    // For the set {1,2,3}, a restriction on {1,3} is complete and dropped, while one on {2,3,4}
    // pending in both sources is entered once.
    if (!tab[i]->clGetRequiredTables().IsSubSet(m_clTables)) bAjouteSansDoublon(m_tabPending, tab[i]);
  }
}

void CJoinInfo::BuildFutureJoinRestriction(const CJoinInfoBase* pclA, const CJoinInfoBase* pclB) {
  __BuildFutureJoinRestriction(pclA);
  __BuildFutureJoinRestriction(pclB);
}

}  // namespace vj
