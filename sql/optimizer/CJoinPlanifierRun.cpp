// The run of the cost-based planner: its steps in order, the search of the
// join orders level by level, the legality of a join, the path cap and the
// execution tree of the best path.
#include <limits>

#include "include/IDataAccess.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/optimizer/CJoinPlanifier.h"
#include "sql/optimizer/COptimizerTree.h"
#include "sql/optimizer/COutterJoinInfo.h"
#include "sql/optimizer/CTableInfo.h"
#include "sql/statements/CJointureParser.h"
#include "sql/statements/ICommandeForOp.h"

namespace vj {

namespace {

bool bDisjoints(const CJoinInfoBase* a, const CJoinInfoBase* b) {
  return !a->clGetTables().IsOverlap(b->clGetTables());
}

CJoinInfoBase* pclSuivant(const CJoinInfoBase* p) { return CJoinPlanifier::CNiveau::pSuivant(p); }

}  // namespace

void CJoinPlanifier::SetWhere(COpExpression* pclWhere) {
  if (pclWhere != nullptr) pclWhere->dwAddRef();
  if (m_pclWhere != nullptr) m_pclWhere->dwRelease();
  m_pclWhere = pclWhere;
}

void CJoinPlanifier::AjouteArbreJointure(CJointureParser* pclArbre) {
  if (pclArbre == nullptr) return;
  pclArbre->dwAddRef();
  m_tabArbres.push_back(pclArbre);
}

// ---- The run.

void CJoinPlanifier::xRun(const CTString* psCle, _eHORDER eOrdre, signed char* pbTri, signed char bOuverture,
                          CCorrecteurSqlQBExec* pclCorrecteur) {
  try {
    CPath* pclMeilleur = xpclPlanifie(bOuverture, pclCorrecteur);
    m_pclArbre = __pclBuildExecTree(pclMeilleur);
    m_pclArbre->BuildQuillbaseTree(m_piCommande, m_piTableManager);
    m_pclArbre->BuildFilter(m_piCommande, m_piTableManager, psCle, eOrdre, pbTri);
    IDataAccess* pi = m_pclArbre->piGetDataAccess();
    if (pi != nullptr) pi->dwAddRef();
    if (m_piResultat != nullptr) m_piResultat->dwRelease();
    m_piResultat = pi;
  } catch (...) {
    __FreeAll();
    throw;
  }
  __FreeAll();
}

CPath* CJoinPlanifier::xpclPlanifie(signed char bOuverture, CCorrecteurSqlQBExec* pclCorrecteur) {
  const int n = m_piCommande->vnGetNbTable();
  for (int t = 0; t < n; ++t) {
    if (pclGetTableInfo(t) == nullptr) xpclInitTable(t, bOuverture, pclCorrecteur);
  }
  m_bUneTable = n < 2;
  if (!m_bColonnesDonnees) {
    m_clColonnes.ClearAlBits();
    const int nColonnes = m_piCommande->vnGetNbColonne();
    if (nColonnes > 0) m_clColonnes.SetBitsInterval(0, nColonnes);
  }
  __SimplifyOuterJoin();
  __DeconstructJoinTree();
  __ExpandOrJoin();
  if (!m_bUneTable) {
    for (int t = 0; t < nGetNbTable(); ++t) {
      if (CTableInfo* pcl = pclGetTableInfo(t)) pcl->InitBaseTableCost(this, m_stAllTables);
    }
  }
  __ConstructJoinTree();
  CNiveau& clDernier = m_tabNiveaux.back();
  CPath* pclMeilleur = clDernier.pPremier()->pclGetBestPath(this);
  if (pclMeilleur == nullptr) {
    try {
      xThrowErrorSQL(18, 3, ERRSQL_PLANIFICATION);
    } catch (CXError& e) {
      e.AddDebugMessageNoFormat(L"failed to find best path");
      throw;
    }
  }
  return pclMeilleur;
}

COptimizerTree* CJoinPlanifier::__pclBuildExecTree(CPath* pclMeilleur) {
  return pclMeilleur->pclBuildExecTree(this, m_piTableManager, m_piCommande, nullptr, m_clColonnes, 0);
}

// ---- The search.

void CJoinPlanifier::__InitNiveaux(int n) {
  m_tabNiveaux.clear();
  m_tabNiveaux.resize(static_cast<std::size_t>(n > 0 ? n : 1));
}

void CJoinPlanifier::__ConstructJoinTree() {
  const int n = nGetNbTable();
  __InitNiveaux(n);
  for (int t = 0; t < n; ++t) {
    if (CTableInfo* pcl = pclGetTableInfo(t)) m_tabNiveaux[0].AjouteFin(pcl);
  }
  const bool bGlouton =
      n > kTABLES_RECHERCHE_COMPLETE && m_tabOuterJoins.nGetCount() == 0 && m_tabUnions.nGetCount() == 0;
  for (m_nCurrentLevel = 1; m_nCurrentLevel < n; ++m_nCurrentLevel) {
    __ConstructLevelJoinTree();
    if (m_nCurrentLevel == n - 1) continue;
    if (m_nCurrentLevel != 1) {
      CNiveau& clNiveau = m_tabNiveaux[static_cast<std::size_t>(m_nCurrentLevel)];
      for (CJoinInfoBase* R = clNiveau.pPremier(); R != nullptr; R = pclSuivant(R)) R->RemoveRedundantPath(this);
      for (CJoinInfoBase* R = clNiveau.pPremier(); R != nullptr; R = pclSuivant(R)) R->RemoveWorsePath(this);
      __LimitNumberOfPath();
    }
    if (bGlouton) __GardeLeMeilleurDuNiveau();
  }
  if (m_tabNiveaux.back().nGetNombre() != 1) xThrowErrorSQL(18, 2, ERRSQL_PLANIFICATION);
}

void CJoinPlanifier::__GardeLeMeilleurDuNiveau() {
  CNiveau& clNiveau = m_tabNiveaux[static_cast<std::size_t>(m_nCurrentLevel)];
  if (clNiveau.nGetNombre() < 2) return;
  CJoinInfoBase* pclMeilleur = nullptr;
  double dMeilleur = std::numeric_limits<double>::max();
  for (CJoinInfoBase* R = clNiveau.pPremier(); R != nullptr; R = pclSuivant(R)) {
    CPath* p = R->pclGetBestPath(this);
    if (p == nullptr) continue;
    const double d = p->dGetCost(this, std::numeric_limits<double>::max(), 0);
    if (pclMeilleur == nullptr || d < dMeilleur) {
      pclMeilleur = R;
      dMeilleur = d;
    }
  }
  if (pclMeilleur == nullptr) return;
  // The others leave the level only: the relation table keeps them, and
  // frees them with the rest at the run's end.
  for (CJoinInfoBase* R = clNiveau.pPremier(); R != nullptr;) {
    CJoinInfoBase* pclApres = pclSuivant(R);
    if (R != pclMeilleur) clNiveau.Retire(R);
    R = pclApres;
  }
}

void CJoinPlanifier::__JoinAvecListe(CJoinInfoBase* R, CJoinInfoBase* pclDebut, bool bTous) {
  for (CJoinInfoBase* C = pclDebut; C != nullptr; C = pclSuivant(C)) {
    if (!bDisjoints(R, C)) continue;
    if (bTous || R->bHaveRelevantJoinClause(C) || __bHaveJoinOrderRestriction(R, C)) __MakeJoinRel(R, C);
  }
}

void CJoinPlanifier::__ConstructLevelJoinTree() {
  const int k = m_nCurrentLevel;
  CNiveau& clNiveau = m_tabNiveaux[static_cast<std::size_t>(k)];
  CNiveau& clTables = m_tabNiveaux[0];
  // Left-deep: a join set of k tables with one table more.
  for (CJoinInfoBase* R = m_tabNiveaux[static_cast<std::size_t>(k - 1)].pPremier(); R != nullptr; R = pclSuivant(R)) {
    const bool bLibre = R->tabGetPending().nGetCount() == 0 && !__bHasJoinOrderRestriction(R);
    __JoinAvecListe(R, k == 1 ? pclSuivant(R) : clTables.pPremier(), bLibre);
  }
  // Bushy: two join sets of two tables or more, only where needed.
  if (k >= 3 && (clNiveau.bVide() || m_tabOuterJoins.nGetCount() != 0)) {
    for (int i = 1; i <= k - 1 - i; ++i) {
      CNiveau& clAutre = m_tabNiveaux[static_cast<std::size_t>(k - 1 - i)];
      for (CJoinInfoBase* R = m_tabNiveaux[static_cast<std::size_t>(i)].pPremier(); R != nullptr; R = pclSuivant(R)) {
        if (R->tabGetPending().nGetCount() == 0 && !__bHasJoinOrderRestriction(R)) continue;
        __JoinAvecListe(R, i == k - 1 - i ? pclSuivant(R) : clAutre.pPremier(), false);
      }
    }
  }
  if (m_tabUnions.nGetCount() != 0) __ConstructLevelUnionTree();
  // Nothing joined: products with every table.
  if (clNiveau.bVide()) {
    for (CJoinInfoBase* R = m_tabNiveaux[static_cast<std::size_t>(k - 1)].pPremier(); R != nullptr; R = pclSuivant(R))
      __JoinAvecListe(R, k == 1 ? pclSuivant(R) : clTables.pPremier(), true);
  }
  if (clNiveau.bVide() && m_tabOuterJoins.nGetCount() == 0 && m_tabUnions.nGetCount() == 0)
    xThrowErrorSQL(18, 1, ERRSQL_PLANIFICATION);
}

CJoinInfo* CJoinPlanifier::__pclGetOrCreateRelation(const CDynamicBitSet& T, const CJoinInfoBase* pclA,
                                                    const CJoinInfoBase* pclB, const CJoinInfoBase* pclC) {
  CJoinInfo* pcl = nullptr;
  if (m_clRelations.bGetElement(T, &pcl, nullptr)) return pcl;
  pcl = pclCreateJoinInfo(T);
  pcl->BuildFutureJoinRestriction(pclA, pclB);
  if (pclC != nullptr) pcl->__BuildFutureJoinRestriction(pclC);
  m_clRelations.xAddElement(T, pcl);
  m_tabNiveaux[static_cast<std::size_t>(m_nCurrentLevel)].AjouteFin(pcl);
  return pcl;
}

void CJoinPlanifier::__MakeJoinRel(CJoinInfoBase* R1, CJoinInfoBase* R2) {
  CDynamicBitSet T;
  T.Union(R1->clGetTables(), R2->clGetTables());
  COutterJoinInfo* pclJoin = nullptr;
  bool bReversed = false;
  if (!__bIsJoinLegal(R1, R2, T, &pclJoin, &bReversed)) return;
  if (bReversed) std::swap(R1, R2);
  CJoinInfo* pcl = __pclGetOrCreateRelation(T, R1, R2);
  pcl->AddJoinPath(this, R1, R2, pclJoin);
}

bool CJoinPlanifier::__bIsJoinLegal(const CJoinInfoBase* R1, const CJoinInfoBase* R2, const CDynamicBitSet& T,
                                    COutterJoinInfo** ppclJoin, bool* pbReversed) {
  const CDynamicBitSet& S1 = R1->clGetTables();
  const CDynamicBitSet& S2 = R2->clGetTables();
  COutterJoinInfo* pclJoin = nullptr;
  bool bReversed = false;
  bool bInvalideInterne = false;
  for (i64 i = 0; i < m_tabOuterJoins.nGetCount(); ++i) {
    COutterJoinInfo* J = m_tabOuterJoins[i];
    if (!J->m_clMinRight.IsOverlap(T) || T.IsSubSet(J->m_clMinRight)) continue;
    if (J->m_clMinLeft.IsSubSet(S1) && J->m_clMinRight.IsSubSet(S1)) continue;
    if (J->m_clMinLeft.IsSubSet(S2) && J->m_clMinRight.IsSubSet(S2)) continue;
    const bool bDirect = J->m_clMinLeft.IsSubSet(S1) && J->m_clMinRight.IsSubSet(S2);
    const bool bInverse = J->m_clMinLeft.IsSubSet(S2) && J->m_clMinRight.IsSubSet(S1);
    if (bDirect || bInverse) {
      if (pclJoin != nullptr) return false;  // one join cannot implement two outer joins
      pclJoin = J;
      bReversed = !bDirect;
      continue;
    }
    if (S1.IsOverlap(J->m_clMinRight) && S2.IsOverlap(J->m_clMinRight)) continue;
    bInvalideInterne = true;
  }
  if (bInvalideInterne && pclJoin == nullptr) return false;
  for (i64 i = 0; i < m_tabUnions.nGetCount(); ++i) {
    const CJoinUnionInfo* U = m_tabUnions[i];
    if (!U->m_clAll.IsOverlap(T) || U->m_clAll.IsSubSet(S1) || U->m_clAll.IsSubSet(S2)) continue;
    const bool bDansUnEnsemble = (!U->m_clDirect.IsEmpty() && T.IsSubSet(U->m_clDirect)) || T.IsSubSet(U->m_clFirst) ||
                                 T.IsSubSet(U->m_clSecond);
    if (!bDansUnEnsemble) return false;
  }
  if (ppclJoin != nullptr) *ppclJoin = pclJoin;
  if (pbReversed != nullptr) *pbReversed = bReversed;
  return true;
}

bool CJoinPlanifier::__bHasJoinOrderRestriction(const CJoinInfoBase* R) {
  const CDynamicBitSet& S = R->clGetTables();
  for (i64 i = 0; i < m_tabOuterJoins.nGetCount(); ++i) {
    const COutterJoinInfo* J = m_tabOuterJoins[i];
    if ((J->m_clMinLeft.IsOverlap(S) || J->m_clMinRight.IsOverlap(S)) &&
        !(J->m_clMinLeft.IsSubSet(S) && J->m_clMinRight.IsSubSet(S)))
      return true;
  }
  return false;
}

bool CJoinPlanifier::__bHaveJoinOrderRestriction(const CJoinInfoBase* R1, const CJoinInfoBase* R2) {
  const CDynamicBitSet& S1 = R1->clGetTables();
  const CDynamicBitSet& S2 = R2->clGetTables();
  bool b = false;
  for (i64 i = 0; i < m_tabOuterJoins.nGetCount() && !b; ++i) {
    const COutterJoinInfo* J = m_tabOuterJoins[i];
    // A side split between the two sets: they may have to be joined to
    // form it (disjoint sets cannot both hold it).
    b = (J->m_clMinLeft.IsSubSet(S1) && J->m_clMinRight.IsSubSet(S2)) ||
        (J->m_clMinLeft.IsSubSet(S2) && J->m_clMinRight.IsSubSet(S1)) ||
        (J->m_clMinRight.IsOverlap(S1) && J->m_clMinRight.IsOverlap(S2)) ||
        (J->m_clMinLeft.IsOverlap(S1) && J->m_clMinLeft.IsOverlap(S2));
  }
  if (b && (__bHasLegalJoinClause(R1) || __bHasLegalJoinClause(R2))) b = false;
  return b;
}

bool CJoinPlanifier::__bHasLegalJoinClause(const CJoinInfoBase* R) {
  if (m_tabNiveaux.empty()) return false;
  for (CJoinInfoBase* C = m_tabNiveaux[0].pPremier(); C != nullptr; C = pclSuivant(C)) {
    if (!bDisjoints(R, C) || !R->bHaveRelevantJoinClause(C)) continue;
    CDynamicBitSet T;
    T.Union(R->clGetTables(), C->clGetTables());
    if (__bIsJoinLegal(R, C, T, nullptr, nullptr)) return true;
  }
  return false;
}

void CJoinPlanifier::__LimitNumberOfPath() {
  CNiveau& clNiveau = m_tabNiveaux[static_cast<std::size_t>(m_nCurrentLevel)];
  unsigned long nTotal = 0;
  for (CJoinInfoBase* R = clNiveau.pPremier(); R != nullptr; R = pclSuivant(R)) nTotal += R->nGetNbPath();
  if (nTotal < kMAX_PATHS || clNiveau.nGetNombre() == 0) return;
  unsigned long nBas = kMAX_PATHS / static_cast<unsigned long>(clNiveau.nGetNombre());
  unsigned long nHaut = kMAX_PATHS;
  unsigned long m = 0;
  // The sum grows with the cap, by at most one per join set at each step:
  // the bisection ends in the window or where two caps meet.
  while (true) {
    m = (nBas + nHaut) / 2;
    unsigned long s = 0;
    for (CJoinInfoBase* R = clNiveau.pPremier(); R != nullptr; R = pclSuivant(R))
      s += std::min<unsigned long>(m, R->nGetNbPath());
    if (s >= kMIN_FENETRE && s <= kMAX_FENETRE) break;
    if (s > kMAX_PATHS - 1) {
      if (nHaut == m) break;
      nHaut = m;
    } else {
      if (nBas == m) break;
      nBas = m;
    }
  }
  if (m == 0) m = 1;
  for (CJoinInfoBase* R = clNiveau.pPremier(); R != nullptr; R = pclSuivant(R)) R->LimitNumberOfPath(this, m);
}

}  // namespace vj
