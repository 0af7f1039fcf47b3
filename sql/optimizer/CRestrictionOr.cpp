// The OR operations of the restrictions and the AND/OR tree helpers.
#include "sql/expressions/COpNull.h"
#include "sql/optimizer/CJoinPlanifier.h"
#include "sql/optimizer/CJoinSelectivity.h"
#include "sql/optimizer/CRestriction.h"

namespace vj {

namespace {

// The list receives plain pointers without references, so the tree must outlive it. Null operands
// are skipped.
void __Aplatit(std::vector<COpExpression*>& tabOut, COpExpression* e, eOPEXPRESSION eOp) {
  if (e == nullptr) return;
  if (e->eGetOperateur() != eOp) {
    tabOut.push_back(e);
    return;
  }
  __Aplatit(tabOut, e->pclGetOperande1(), eOp);
  __Aplatit(tabOut, e->pclGetOperande2(), eOp);
}

// Both operands must be non-null. Their tables are added to the new node because FusionOr_Table
// and __bSplitClauseOr go on to compare the table sets of such nodes.
COpExpression* pclNouveauNoeud(eOPEXPRESSION eOp, COpExpression* a, COpExpression* b) {
  auto* pcl = new COpExpression(eOp, a, b, a->pclGetRequete());
  pcl->AjouteTableColonne(a);
  pcl->AjouteTableColonne(b);
  return pcl;
}

// Terms a, b, c from 0 give a op (b op c). The last term is returned as it is, not copied, so a
// one-term list yields the caller's own node.
COpExpression* pclRefait(std::vector<COpExpression*>& tab, unsigned int nFirst, eOPEXPRESSION eOp) {
  const std::size_t n = tab.size();
  if (nFirst >= n) return nullptr;
  if (nFirst + 1 == n) return tab[nFirst];
  return pclNouveauNoeud(eOp, tab[nFirst], pclRefait(tab, nFirst + 1, eOp));
}

bool bMemesTables(const COpExpression* a, const COpExpression* b) {
  return a != nullptr && b != nullptr && a->stGetTables() == b->stGetTables();
}

}  // namespace

void FlattenAnd(std::vector<COpExpression*>& tabOut, COpExpression* e) { __Aplatit(tabOut, e, op::kET); }
void FlattenOr(std::vector<COpExpression*>& tabOut, COpExpression* e) { __Aplatit(tabOut, e, op::kOU); }

void FlattenOr_Table(CTermes& tabOut, COpExpression* e) {
  if (e == nullptr) return;
  if (e->eGetOperateur() != op::kOU) {
    tabOut.Ajoute(e);
    return;
  }
  COpExpression* a = e->pclGetOperande1();
  COpExpression* b = e->pclGetOperande2();
  if (a == nullptr || b == nullptr) {
    tabOut.Ajoute(e);
    return;
  }
  // Equal sets alone do not keep an OR whole. (a.x = 1 OR b.y = 2) OR a.z = b.z has {a, b} on both
  // sides, yet it is opened because its left side is an OR over two tables; a.x = 1 OR a.y = 2
  // stays one term.
  const bool bEgales = bMemesTables(a, b);
  if ((bEgales && a->eGetOperateur() != op::kOU && b->eGetOperateur() != op::kOU) ||
      (bEgales && e->stGetTables().nGetNbBit() == 1)) {
    tabOut.Ajoute(e);
    return;
  }
  FlattenOr_Table(tabOut, a);
  FlattenOr_Table(tabOut, b);
}

unsigned int FusionOr_Table(CTermes& tabTerms) {
  std::vector<COpExpression*>& tab = tabTerms.tab();
  for (std::size_t i = 0; i < tab.size(); ++i) {
    std::size_t j = i + 1;
    // After a merge j stays put, since the erase moves the next term into its place. Terms over
    // {a}, {b}, {a} thus become two: the first and third under one OR, then the second.
    while (j < tab.size()) {
      if (!bMemesTables(tab[i], tab[j])) {
        ++j;
        continue;
      }
      // The node is built over both terms before the list gives up its references; releasing first
      // could destroy an operand the node is about to take.
      COpExpression* pcl = pclNouveauNoeud(op::kOU, tab[i], tab[j]);
      pcl->dwAddRef();
      tab[i]->dwRelease();
      tab[j]->dwRelease();
      tab[i] = pcl;
      tab.erase(tab.begin() + static_cast<long>(j));
    }
  }
  return tabTerms.nGetNombre();
}

COpExpression* pclUnFlattenAnd(std::vector<COpExpression*>& tabTerms, unsigned int nFirst) {
  return pclRefait(tabTerms, nFirst, op::kET);
}

COpExpression* pclUnFlattenOr(std::vector<COpExpression*>& tabTerms, unsigned int nFirst) {
  return pclRefait(tabTerms, nFirst, op::kOU);
}

// ---- Table sets.

void AddTableSet(CDynamicBitSet& clSet, const CDynamicBitSet& clTables, const CTableMap* pclFirst,
                 const CTableMap* pclSecond) {
  // The common tables are collected before anything is added, so the loop does not walk the set it
  // changes and a copy is not mapped again. With set {1, 5}, tables {1} and maps 1 to 7 and 1 to
  // 9, the set becomes {1, 5, 7, 9}.
  CDynamicBitSet clCommun;
  clCommun.Intersection(clSet, clTables);
  for (auto it = clCommun.IteratorBegin(); !it.bFin(); it.Next()) {
    int n = 0;
    if (pclFirst != nullptr && pclFirst->bGetElement(it.nGetBit(), &n, nullptr)) clSet.SetBit(n);
    if (pclSecond != nullptr && pclSecond->bGetElement(it.nGetBit(), &n, nullptr)) clSet.SetBit(n);
  }
}

// Without a map the output is replaced; with one, bits are added to what it already holds, so a
// caller wanting only the translation clears it first.
void ConvertTableSet(CDynamicBitSet& clOut, const CDynamicBitSet& clIn, const CTableMap* pclMap) {
  if (pclMap == nullptr) {
    clOut = clIn;
    return;
  }
  for (auto it = clIn.IteratorBegin(); !it.bFin(); it.Next()) {
    // Starting from the number itself lets a table absent from the map stand for itself: {1, 4}
    // with 4 to 9 adds {1, 9}.
    int n = it.nGetBit();
    pclMap->bGetElement(it.nGetBit(), &n, nullptr);
    clOut.SetBit(n);
  }
}

// Adds to the output without clearing it. A table with no entry contributes nothing, unlike in the
// single-map form; copies {2, 6} under mask {6, 7} contribute {6}.
void ConvertTableSet(CDynamicBitSet& clOut, const CDynamicBitSet& clIn, CTableCopies& clCopies,
                     const CDynamicBitSet& clMask) {
  for (auto it = clIn.IteratorBegin(); !it.bFin(); it.Next()) {
    const CDynamicBitSet* pcl = clCopies.pGetElement(it.nGetBit());
    if (pcl == nullptr) continue;
    CDynamicBitSet cl;
    cl.Intersection(*pcl, clMask);
    clOut.Union(cl);
  }
}

// ---- OR splitting.

bool CRestriction::__bSplitClauseOr(COpExpression* e, CXUnknown<COpExpression>* pFirst,
                                    CXUnknown<COpExpression>* pSecond, CXUnknown<COpExpression>* pRest) {
  if (e == nullptr) return false;
  std::vector<COpExpression*> tabConjoints;
  if (e->eGetOperateur() == op::kET) {
    FlattenAnd(tabConjoints, e);
  } else {
    tabConjoints.push_back(e);
  }
  for (std::size_t i = 0; i < tabConjoints.size(); ++i) {
    COpExpression* c = tabConjoints[i];
    if (c->eGetOperateur() != op::kOU) continue;
    CTermes tabTermes;
    FlattenOr_Table(tabTermes, c);
    // Only an OR that comes down to exactly two table groups is split, one for each branch of the
    // union.
    if (FusionOr_Table(tabTermes) != 2) continue;
    // Each term must read fewer tables than the whole OR. In a.x = 1 OR a.y = b.y the second term
    // already reads {a, b}, so this conjunct is passed over and the next one tried.
    if (tabTermes[0]->stGetTables() == c->stGetTables() || tabTermes[1]->stGetTables() == c->stGetTables()) continue;
    // The OR leaves the list first so that the rest holds only the other conjuncts. The outputs
    // are set while tabTermes still holds its references, which end with this block.
    tabConjoints.erase(tabConjoints.begin() + static_cast<long>(i));
    pFirst->Set(tabTermes[0]);
    pSecond->Set(tabTermes[1]);
    if (!tabConjoints.empty()) pRest->Set(pclUnFlattenAnd(tabConjoints, 0));
    return true;
  }
  return false;
}

bool CRestriction::__bOrExpansionUsefull(CJoinPlanifier* pclPlanner, COpExpression* pclFirst,
                                         COpExpression* pclSecond) {
  const double s1 = CJoinSelectivity::dClauseSelectivity(pclPlanner, pclFirst, pclFirst->stGetTables());
  const double s2 = CJoinSelectivity::dClauseSelectivity(pclPlanner, pclSecond, pclSecond->stGetTables());
  // Selectivities of 0.3 and 0.2 pass, 0.6 and 0.5 do not. Written as a negated comparison, the
  // test also refuses a sum that is not a number.
  if (!(s1 + s2 < 1.0)) return false;
  for (COpExpression* pcl : {pclFirst, pclSecond}) {
    CDynamicBitSet clTables = clEnDynamique(pcl->stGetTables());
    CDynamicBitSet clNullable;
    pclPlanner->bCheckOuterJoinDelay(clTables, clNullable, m_bPushedDown);
    // A term that needs the same tables as the whole restriction could not be applied any earlier,
    // so the union would gain nothing from it.
    if (clTables == m_clRequired) return false;
  }
  return true;
}

bool CRestriction::__bNeedUnionForAN(CJoinPlanifier* pclPlanner, COpExpression* pclFirst, COpExpression* pclSecond) {
  return pclPlanner->bUseAN(pclFirst->stGetTables()) || pclPlanner->bUseAN(pclSecond->stGetTables());
}

// A failed split or an expansion not worth its cost clears m_bOrAcross, so later calls stop at the
// first test. A needed union skips the selectivity test. When the result is false the outputs set
// by the split are released again, and *pbNeedUnion is written only once a split has succeeded.
bool CRestriction::bHasUsefullJoinOr(CJoinPlanifier* pclPlanner, CXUnknown<COpExpression>* pFirst,
                                     CXUnknown<COpExpression>* pSecond, CXUnknown<COpExpression>* pRest,
                                     signed char* pbNeedUnion) {
  if (!m_bOrAcross) return false;
  if (!__bSplitClauseOr(m_pclExpression, pFirst, pSecond, pRest)) {
    m_bOrAcross = 0;
    return false;
  }
  signed char bNeed = 0;
  if (pclPlanner->bUseAN(pFirst->pcl()->stGetTables())) {
    bNeed = 1;
  } else {
    bNeed = pclPlanner->bUseAN(pSecond->pcl()->stGetTables()) ? 1 : 0;
  }
  if (pbNeedUnion != nullptr) *pbNeedUnion = bNeed;
  if (bNeed) return true;
  if (__bOrExpansionUsefull(pclPlanner, pFirst->pcl(), pSecond->pcl())) return true;
  pFirst->Release();
  pSecond->Release();
  pRest->Release();
  m_bOrAcross = 0;
  return false;
}

// ---- Duplicates for a branch.

CRestriction* CRestriction::pclGetDuplicate(CJoinPlanifier* pclPlanner, const CDynamicBitSet& clTables,
                                            CTableMap& clMap) {
  if (!m_clClause.IsOverlap(clTables)) return nullptr;
  CDynamicBitSet clVide;
  // The expression is shared with the original, not rewritten; only the table sets are translated.
  CRestriction* pcl = pclMakeRestrictInfo(pclPlanner, m_pclExpression, m_bPushedDown, m_bOuterJoinDelayed,
                                          m_bPseudoConstant, clVide, clVide, 0);
  pcl->m_bOrAcross = m_bOrAcross;
  // pclMakeRestrictInfo has filled this set with the original tables and the conversion only adds:
  // {2, 3} with 2 to 6 must give {3, 6}, not {2, 3, 6}. The required set is cleared for the same
  // reason, while the nullable set starts empty.
  pcl->m_clClause.ClearAlBits();
  ConvertTableSet(pcl->m_clClause, m_clClause, &clMap);
  ConvertTableSet(pcl->m_clNullable, m_clNullable, &clMap);
  pcl->m_clRequired.ClearAlBits();
  ConvertTableSet(pcl->m_clRequired, m_clRequired, &clMap);
  return pcl;
}

// Without bNegate the copy carries pclTerm, with table sets drawn from that term; with it, the
// copy carries "pclTerm is not true" and translates the sets of the whole restriction. Either way
// this restriction loses its OR flag, so bHasUsefullJoinOr will not split it again.
CRestriction* CRestriction::pclGetDuplicateSplit(CJoinPlanifier* pclPlanner, COpExpression* pclTerm,
                                                 const CDynamicBitSet& clTables, const CDynamicBitSet* pclMask,
                                                 CTableCopies& clCopies, const CTableMap* pclMap,
                                                 signed char bNegate) {
  if (!m_clClause.IsOverlap(clTables)) return nullptr;
  m_bOrAcross = 0;
  CDynamicBitSet clVide;
  CRestriction* pcl = nullptr;
  if (!bNegate) {
    const CDynamicBitSet& m = pclMask != nullptr ? *pclMask : clTables;
    CDynamicBitSet T = clEnDynamique(pclTerm->stGetTables());
    CDynamicBitSet clClause;
    // The clause set is taken from T before bCheckOuterJoinDelay receives T and the required set
    // after, so any change the call makes to T reaches only the required set.
    ConvertTableSet(clClause, T, clCopies, m);
    CDynamicBitSet clNullable;
    pclPlanner->bCheckOuterJoinDelay(T, clNullable, m_bPushedDown);
    pcl = pclMakeRestrictInfo(pclPlanner, pclTerm, m_bPushedDown, m_bOuterJoinDelayed, m_bPseudoConstant, clVide,
                              clVide, 0);
    pcl->m_clClause = clClause;
    pcl->m_clNullable.ClearAlBits();
    ConvertTableSet(pcl->m_clNullable, clNullable, clCopies, m);
    pcl->m_clRequired.ClearAlBits();
    ConvertTableSet(pcl->m_clRequired, T, clCopies, m);
  } else {
    // The rows for which the first term is not true: its negation, or the
    // term unknown (a null among its values), which its negation is too;
    // a row where b holds beside an unknown a is the second branch's.
    CXUnknown<COpExpression> clNegation, clInconnu, clPasVrai;
    // The negation is applied to a duplicate because pclTerm itself must keep its meaning.
    clNegation.Set(pclTerm->Duplique(0, 0));
    clNegation->vNegation();
    // A true term gives false OR false and drops the row, a false one gives true, and an unknown
    // one gives unknown OR true, which keeps it.
    clInconnu.Set(new COpNull(pclTerm->Duplique(0, 0), false, pclTerm->pclGetRequete()));
    clInconnu->AjouteTableColonne(pclTerm);
    clPasVrai.Set(pclNouveauNoeud(op::kOU, clNegation.pcl(), clInconnu.pcl()));
    // The restriction takes its own reference to the new tree, which therefore outlives the three
    // local holders.
    pcl = pclMakeRestrictInfo(pclPlanner, clPasVrai.pcl(), m_bPushedDown, m_bOuterJoinDelayed, m_bPseudoConstant,
                              clVide, clVide, 0);
    pcl->m_clClause.ClearAlBits();
    ConvertTableSet(pcl->m_clClause, m_clClause, pclMap);
    ConvertTableSet(pcl->m_clNullable, m_clNullable, pclMap);
    pcl->m_clRequired.ClearAlBits();
    ConvertTableSet(pcl->m_clRequired, m_clRequired, pclMap);
  }
  pcl->m_bOrAcross = 0;
  return pcl;
}

}  // namespace vj
