// OR expansion of the cost-based planner: a restriction (a OR b) AND c whose
// two terms read different tables is planned as a union of two branches
// over copies of the tables it involves (a with c; b with c and NOT a, so
// that a row matching both comes once), beside the direct join of the
// tables themselves unless a term reads a table of a native driver, where
// the union is the only way.
#include "sql/optimizer/CJoinPlanifier.h"

#include <optional>

#include "sql/optimizer/COutterJoinInfo.h"
#include "sql/optimizer/CTableInfo.h"

namespace vj {

namespace {

CJoinInfoBase* pclSuivant(const CJoinInfoBase* p) { return CJoinPlanifier::CNiveau::pSuivant(p); }

}  // namespace

int CJoinPlanifier::__nAddCopy(int t, CTableCopies& clCopies) {
  const int m = nGetNbTable();
  CTableInfo* pcl = pclAddDuplicateTable(m, t);
  if (pcl == nullptr) return -1;
  const int nPhysique = pcl->stGetPhysical().nGetSingleBitIndice();
  if (CDynamicBitSet* pclSet = clCopies.pGetElement(nPhysique)) {
    pclSet->SetBit(m);
  } else {
    CDynamicBitSet cl;
    cl.SetBit(m);
    clCopies.xAddElement(nPhysique, cl);
  }
  return m;
}

void CJoinPlanifier::__ExpandOrJoin() {
  // Each table of the start as its own copy, made at the first OR to
  // expand: most statements have none, and the table was two blocks and an
  // entry a table for nothing. Made from the count of the start, the
  // copies of the ORs before it not yet among the tables.
  const int nTablesDebut = nGetNbTable();
  m_nTablesAvantCopies = nTablesDebut;
  // A restriction of no OR across tables answers at once that it has none
  // to expand: with none such, the walk below changes nothing.
  bool bOuEntreTables = false;
  for (CRestriction* r = m_pclPremiere; r != nullptr && !bOuEntreTables; r = r->m_pclSuivant)
    bOuEntreTables = r->bOrAcrossTables() != 0;
  if (!bOuEntreTables) return;
  std::optional<CTableCopies> oCopies;
  auto Copies = [&]() -> CTableCopies& {
    if (!oCopies) {
      oCopies.emplace(7);
      for (int t = 0; t < nTablesDebut; ++t) {
        CDynamicBitSet cl;
        cl.SetBit(t);
        oCopies->xAddElement(t, cl);
      }
    }
    return *oCopies;
  };
  CRestriction* pclAvant = nullptr;  // the restriction walked before r
  CRestriction* r = m_pclPremiere;
  while (r != nullptr) {
    CXUnknown<COpExpression> a, b, c;
    signed char bNative = 0;
    bool bDetruite = false;
    if (r->bHasUsefullJoinOr(this, &a, &b, &c, &bNative)) {
      CDynamicBitSet D;
      __FindTabletDuplicateUnion(D, r->clGetRequiredTables());
      // Table numbers stop at 64: an OR whose copies would pass it stays a
      // plain condition.
      const int nCopies = D.nGetNbBit() * (bNative ? 1 : 2);
      if (D.IsEmpty() || nGetNbTable() + nCopies > 64) {
        r->SetOrAcrossTables(0);
      } else if (bNative) {
        __CreateUnionOrJoin(D, Copies(), r, a.pcl(), b.pcl(), c.pcl());
        bDetruite = true;
      } else {
        __CreateDirectAndUnionOrJoin(D, Copies(), r, a.pcl(), b.pcl(), c.pcl());
      }
    }
    // Restrictions made on the way are walked too (an OR copied into a
    // branch may be expanded within it).
    if (!bDetruite) pclAvant = r;
    r = pclAvant != nullptr ? pclAvant->m_pclSuivant : m_pclPremiere;
  }
}

void CJoinPlanifier::__FindTabletDuplicateUnion(CDynamicBitSet& clResult, const CDynamicBitSet& T) {
  clResult.ClearAlBits();
  for (int t = 0; t < nGetNbTable(); ++t) {
    if (pclGetTableInfo(t) != nullptr) clResult.SetBit(t);
  }
  for (i64 i = 0; i < m_tabOuterJoins.nGetCount(); ++i) {
    const COutterJoinInfo* J = m_tabOuterJoins[i];
    if (T.IsSubSet(J->m_clMinRight)) {
      clResult.Intersection(J->m_clMinRight);
    } else if (J->m_eKind == jointure::kCOMPLETE && T.IsSubSet(J->m_clMinLeft)) {
      clResult.Intersection(J->m_clMinLeft);
    }
  }
  for (i64 i = 0; i < m_tabUnions.nGetCount(); ++i) {
    const CJoinUnionInfo* U = m_tabUnions[i];
    for (const CDynamicBitSet* S : {&U->m_clDirect, &U->m_clFirst, &U->m_clSecond}) {
      if (!S->IsEmpty() && T.IsSubSet(*S)) clResult.Intersection(*S);
    }
  }
}

namespace {

void Distribue(CJoinPlanifier* pclPlanner, CRestriction* pcl) {
  if (pcl != nullptr) pclPlanner->__DistributeRestrictinfoToRelations(pcl);
}

}  // namespace

void CJoinPlanifier::__CreateUnionOrJoin(const CDynamicBitSet& D, CTableCopies& clCopies, CRestriction* r,
                                         COpExpression* a, COpExpression* b, COpExpression* c) {
  CTableMap clMap(7);
  CDynamicBitSet clCopie;
  for (auto it = D.IteratorBegin(); !it.bFin(); it.Next()) {
    const int m = __nAddCopy(it.nGetBit(), clCopies);
    clMap.xAddElement(it.nGetBit(), m);
    clCopie.SetBit(m);
  }
  CRestriction* pclDerniere = m_pclDerniere;
  for (CRestriction* q = m_pclPremiere; q != nullptr;) {
    CRestriction* pclSuivante = q->m_pclSuivant;
    const bool bFin = q == pclDerniere;
    if (q->clGetClauseTables().IsOverlap(D)) {
      if (q == r) {
        __RemoveRestrictinfoFromRelations(r);
        // The first branch on the tables themselves, the second on the copies.
        Distribue(this, r->pclGetDuplicateSplit(this, a, D, &D, clCopies, nullptr, 0));
        if (c != nullptr) Distribue(this, r->pclGetDuplicateSplit(this, c, D, &D, clCopies, nullptr, 0));
        Distribue(this, r->pclGetDuplicateSplit(this, b, D, &clCopie, clCopies, nullptr, 0));
        if (c != nullptr) Distribue(this, r->pclGetDuplicateSplit(this, c, D, &clCopie, clCopies, nullptr, 0));
        Distribue(this, r->pclGetDuplicateSplit(this, a, D, nullptr, clCopies, &clMap, 1));
        __DestroyRestriction(r);
      } else {
        Distribue(this, q->pclGetDuplicate(this, D, clMap));
      }
    }
    if (bFin) break;
    q = pclSuivante;
  }
  __AddUnionToOrdreRestriction(D, nullptr, &clMap);
  AddUnionInfo(m_clAllocateur.Create<CJoinUnionInfo>(D, nullptr, &clMap));
}

void CJoinPlanifier::__CreateDirectAndUnionOrJoin(const CDynamicBitSet& D, CTableCopies& clCopies, CRestriction* r,
                                                  COpExpression* a, COpExpression* b, COpExpression* c) {
  CTableMap clMap1(7), clMap2(7);
  CDynamicBitSet clCopie1, clCopie2;
  for (auto it = D.IteratorBegin(); !it.bFin(); it.Next()) {
    const int m1 = __nAddCopy(it.nGetBit(), clCopies);
    clMap1.xAddElement(it.nGetBit(), m1);
    clCopie1.SetBit(m1);
    const int m2 = __nAddCopy(it.nGetBit(), clCopies);
    clMap2.xAddElement(it.nGetBit(), m2);
    clCopie2.SetBit(m2);
  }
  CRestriction* pclDerniere = m_pclDerniere;
  for (CRestriction* q = m_pclPremiere; q != nullptr; q = q->m_pclSuivant) {
    if (q->clGetClauseTables().IsOverlap(D)) {
      if (q == r) {
        // r stays on the tables themselves: the direct alternative.
        Distribue(this, r->pclGetDuplicateSplit(this, a, D, &clCopie1, clCopies, nullptr, 0));
        if (c != nullptr) Distribue(this, r->pclGetDuplicateSplit(this, c, D, &clCopie1, clCopies, nullptr, 0));
        Distribue(this, r->pclGetDuplicateSplit(this, b, D, &clCopie2, clCopies, nullptr, 0));
        if (c != nullptr) Distribue(this, r->pclGetDuplicateSplit(this, c, D, &clCopie2, clCopies, nullptr, 0));
        Distribue(this, r->pclGetDuplicateSplit(this, a, D, nullptr, clCopies, &clMap2, 1));
      } else {
        Distribue(this, q->pclGetDuplicate(this, D, clMap1));
        Distribue(this, q->pclGetDuplicate(this, D, clMap2));
      }
    }
    if (q == pclDerniere) break;
  }
  __AddUnionToOrdreRestriction(D, &clMap1, &clMap2);
  AddUnionInfo(m_clAllocateur.Create<CJoinUnionInfo>(D, &clMap1, &clMap2));
}

void CJoinPlanifier::__AddUnionToOrdreRestriction(const CDynamicBitSet& D, const CTableMap* pclFirst,
                                                  const CTableMap* pclSecond) {
  for (i64 i = 0; i < m_tabOuterJoins.nGetCount(); ++i) {
    COutterJoinInfo* J = m_tabOuterJoins[i];
    if (J->m_clMinLeft.IsSubSet(D) && J->m_clMinRight.IsSubSet(D)) {
      for (const CTableMap* pclMap : {pclFirst, pclSecond}) {
        if (pclMap != nullptr) AddOutterJoinInfo(J->pclGetDuplicate(this, *pclMap));
      }
    } else if (J->m_clMinLeft.IsOverlap(D) || J->m_clMinRight.IsOverlap(D)) {
      J->AddDuplicateTable(D, pclFirst, pclSecond);
    }
  }
}

// ---- The union step of a level.

void CJoinPlanifier::__ConstructLevelUnionTree() {
  const int s = m_nCurrentLevel + 1;
  const auto bUnion = [this](auto&& f) {
    for (i64 i = 0; i < m_tabUnions.nGetCount(); ++i) {
      if (f(m_tabUnions[i])) return true;
    }
    return false;
  };
  if (s % 2 == 0) {
    CNiveau& clNiveau = m_tabNiveaux[static_cast<std::size_t>(s / 2 - 1)];
    for (CJoinInfoBase* R = clNiveau.pPremier(); R != nullptr; R = pclSuivant(R)) {
      if (!bUnion([R](const CJoinUnionInfo* u) { return u->bUseWithoutDirect(R->clGetTables()); })) continue;
      for (CJoinInfoBase* R2 = pclSuivant(R); R2 != nullptr; R2 = pclSuivant(R2))
        __ConstructLevelUnionTreeWithoutDirect(R, R2);
    }
  }
  if (s % 3 == 0) {
    CNiveau& clNiveau = m_tabNiveaux[static_cast<std::size_t>(s / 3 - 1)];
    for (CJoinInfoBase* R = clNiveau.pPremier(); R != nullptr; R = pclSuivant(R)) {
      if (!bUnion([R](const CJoinUnionInfo* u) { return u->bUseWithDirect(R->clGetTables()); })) continue;
      for (CJoinInfoBase* R2 = pclSuivant(R); R2 != nullptr; R2 = pclSuivant(R2)) {
        if (!bUnion([R, R2](const CJoinUnionInfo* u) { return u->bUseWithDirect(R->clGetTables(), R2->clGetTables()); }))
          continue;
        for (CJoinInfoBase* R3 = pclSuivant(R2); R3 != nullptr; R3 = pclSuivant(R3))
          __ConstructLevelUnionTreeWithDirect(R, R2, R3);
      }
    }
  }
}

void CJoinPlanifier::__ConstructLevelUnionTreeWithoutDirect(CJoinInfoBase* R1, CJoinInfoBase* R2) {
  for (i64 i = 0; i < m_tabUnions.nGetCount(); ++i) {
    const CJoinUnionInfo* u = m_tabUnions[i];
    if (!u->bUseWithoutDirect(R1->clGetTables(), R2->clGetTables())) continue;
    CDynamicBitSet T;
    T.Union(R1->clGetTables(), R2->clGetTables());
    CJoinInfo* pcl = __pclGetOrCreateRelation(T, R1, R2);
    // The first list is the first branch's.
    const bool bDansOrdre = u->m_clFirst.IsSubSet(R1->clGetTables());
    pcl->AddUnionPath(this, nullptr, bDansOrdre ? R1 : R2, bDansOrdre ? R2 : R1, u);
  }
}

void CJoinPlanifier::__ConstructLevelUnionTreeWithDirect(CJoinInfoBase* R1, CJoinInfoBase* R2, CJoinInfoBase* R3) {
  for (i64 i = 0; i < m_tabUnions.nGetCount(); ++i) {
    const CJoinUnionInfo* u = m_tabUnions[i];
    CJoinInfoBase* a = R1;
    CJoinInfoBase* b = R2;
    CJoinInfoBase* c = R3;
    if (!u->bUseAndOrder(&a, &b, &c)) continue;
    if (!u->m_clFirst.IsSubSet(b->clGetTables())) std::swap(b, c);
    CDynamicBitSet T;
    T.Union(R1->clGetTables(), R2->clGetTables());
    T.Union(R3->clGetTables());
    CJoinInfo* pcl = __pclGetOrCreateRelation(T, a, b, c);
    pcl->AddUnionPath(this, a, b, c, u);
  }
}

}  // namespace vj
