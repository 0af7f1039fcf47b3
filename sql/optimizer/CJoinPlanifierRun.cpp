// The run of the cost-based planner: its steps in order, the search of the
// join orders level by level, the legality of a join, the path cap and the
// execution tree of the best path.
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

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

bool gbUneTableSansRecherche = true;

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
  CPath* pclMeilleur = nullptr;
  CTableInfo* pclSeule = gbUneTableSansRecherche && nGetNbTable() == 1 ? pclGetTableInfo(0) : nullptr;
  if (pclSeule != nullptr) {
    // One table, none copied for a union: the search would make its one
    // level of that table alone, join nothing and take that table's best
    // path; it is taken at once, without the levels.
    m_nCurrentLevel = 1;
    pclMeilleur = pclSeule->pclGetBestPath(this);
  } else {
    __ConstructJoinTree();
    pclMeilleur = m_tabNiveaux.back().pPremier()->pclGetBestPath(this);
  }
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
  const bool bLibre = m_tabOuterJoins.nGetCount() == 0 && m_tabUnions.nGetCount() == 0;
  const bool bGlouton = n > kTABLES_RECHERCHE_COMPLETE && bLibre;
  const int nTablesDuTexte = m_nTablesAvantCopies >= 0 ? m_nTablesAvantCopies : n;
  const bool bBorne = nTablesDuTexte > kTABLES_RECHERCHE_COMPLETE && !bLibre;
  if (bBorne) __CalculeBlocs();
  for (m_nCurrentLevel = 1; m_nCurrentLevel < n; ++m_nCurrentLevel) {
    if (bBorne)
      __ConstructLevelJoinTreeBorne();
    else
      __ConstructLevelJoinTree();
    if (m_nCurrentLevel == n - 1) continue;
    if (m_nCurrentLevel != 1) {
      CNiveau& clNiveau = m_tabNiveaux[static_cast<std::size_t>(m_nCurrentLevel)];
      for (CJoinInfoBase* R = clNiveau.pPremier(); R != nullptr; R = pclSuivant(R)) R->RemoveRedundantPath(this);
      for (CJoinInfoBase* R = clNiveau.pPremier(); R != nullptr; R = pclSuivant(R)) R->RemoveWorsePath(this);
      __LimitNumberOfPath();
    }
    if (bGlouton) __GardeLeMeilleurDuNiveau();
    if (bBorne) __GardeLeMeilleurDeChaqueBloc();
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

// ---- The bounded search under outer joins and unions.

void CJoinPlanifier::__CalculeBlocs() {
  m_tabBlocs.clear();
  m_clToutes.ClearAlBits();
  for (CJoinInfoBase* R = m_tabNiveaux[0].pPremier(); R != nullptr; R = pclSuivant(R))
    m_clToutes.Union(R->clGetTables());
  const auto Ajoute = [this](const CDynamicBitSet& B) {
    if (B.nGetNbBit() < 2 || !B.IsSubSet(m_clToutes) || B == m_clToutes) return;
    for (const CDynamicBitSet& C : m_tabBlocs) {
      if (C == B) return;
    }
    m_tabBlocs.push_back(B);
  };
  for (i64 i = 0; i < m_tabOuterJoins.nGetCount(); ++i) {
    const COutterJoinInfo* J = m_tabOuterJoins[i];
    Ajoute(J->m_clMinRight);
    if (J->m_eKind == jointure::kCOMPLETE) Ajoute(J->m_clMinLeft);
  }
  for (i64 i = 0; i < m_tabUnions.nGetCount(); ++i) {
    const CJoinUnionInfo* U = m_tabUnions[i];
    for (const CDynamicBitSet* B : {&U->m_clDirect, &U->m_clFirst, &U->m_clSecond, &U->m_clAll}) Ajoute(*B);
  }
}

int CJoinPlanifier::__nBlocDe(const CDynamicBitSet& S) const {
  int nBloc = -1;
  for (std::size_t b = 0; b < m_tabBlocs.size(); ++b) {
    if (!S.IsSubSet(m_tabBlocs[b])) continue;
    if (nBloc < 0 || m_tabBlocs[b].nGetNbBit() < m_tabBlocs[static_cast<std::size_t>(nBloc)].nGetNbBit())
      nBloc = static_cast<int>(b);
  }
  return nBloc;
}

bool CJoinPlanifier::__bCompletable(const CDynamicBitSet& S, const CDynamicBitSet& B) {
  CJoinInfoBase clW(&S);
  CJoinInfoBase clX;
  CDynamicBitSet T;
  const auto bEssaie = [&](const CDynamicBitSet& X) {
    if (X.IsOverlap(clW.clGetTables())) return false;
    clX.clGetTables() = X;
    T.Union(clW.clGetTables(), X);
    if (!__bIsJoinLegal(&clW, &clX, T, nullptr, nullptr)) return false;
    clW.clGetTables() = T;
    return true;
  };
  // A union is made whole by its own step from its branches, never by a
  // join of one of them: its branches grow to themselves, and the union
  // stands as one side.
  bool bProgres = true;
  while (bProgres && !(clW.clGetTables() == B)) {
    bProgres = false;
    for (auto it = B.IteratorBegin(); !it.bFin(); it.Next()) {
      if (clW.clGetTables()[it.nGetBit()] != 0) continue;
      CDynamicBitSet X;
      X.SetBit(it.nGetBit());
      if (bEssaie(X)) bProgres = true;
    }
    for (const CDynamicBitSet& C : m_tabBlocs) {
      if (C.IsSubSet(B) && !(C == B) && bEssaie(C)) bProgres = true;
    }
  }
  return clW.clGetTables() == B;
}

void CJoinPlanifier::__ConstructLevelJoinTreeBorne() {
  const int k = m_nCurrentLevel;
  CNiveau& clTables = m_tabNiveaux[0];
  // Each set kept with each table, products too: the set kept may have
  // no condition toward the tables its plan can still take.
  for (CJoinInfoBase* R = m_tabNiveaux[static_cast<std::size_t>(k - 1)].pPremier(); R != nullptr; R = pclSuivant(R))
    __JoinAvecListe(R, k == 1 ? pclSuivant(R) : clTables.pPremier(), true);
  // A whole side with each set kept of the size that completes the level
  // (each pair once).
  std::vector<std::pair<CJoinInfoBase*, CJoinInfoBase*>> tabPaires;
  for (int i = 1; i <= k - 2; ++i) {
    for (CJoinInfoBase* R = m_tabNiveaux[static_cast<std::size_t>(i)].pPremier(); R != nullptr; R = pclSuivant(R)) {
      const int b = __nBlocDe(R->clGetTables());
      if (b < 0 || !(m_tabBlocs[static_cast<std::size_t>(b)] == R->clGetTables())) continue;
      for (CJoinInfoBase* Q = m_tabNiveaux[static_cast<std::size_t>(k - 1 - i)].pPremier(); Q != nullptr;
           Q = pclSuivant(Q)) {
        if (!bDisjoints(R, Q)) continue;
        std::pair<CJoinInfoBase*, CJoinInfoBase*> p = R < Q ? std::make_pair(R, Q) : std::make_pair(Q, R);
        if (std::find(tabPaires.begin(), tabPaires.end(), p) != tabPaires.end()) continue;
        tabPaires.push_back(p);
        __MakeJoinRel(R, Q);
      }
    }
  }
  if (m_tabUnions.nGetCount() != 0) __ConstructLevelUnionTree();
}

void CJoinPlanifier::__GardeLeMeilleurDeChaqueBloc() {
  CNiveau& clNiveau = m_tabNiveaux[static_cast<std::size_t>(m_nCurrentLevel)];
  struct STCandidat {
    CJoinInfoBase* R;
    int nBloc;
    double dCout;
  };
  std::vector<STCandidat> tab;
  for (CJoinInfoBase* R = clNiveau.pPremier(); R != nullptr; R = pclSuivant(R)) {
    CPath* p = R->pclGetBestPath(this);
    const double d = p != nullptr ? p->dGetCost(this, std::numeric_limits<double>::max(), 0)
                                  : std::numeric_limits<double>::max();
    tab.push_back({R, __nBlocDe(R->clGetTables()), d});
  }
  // The cheapest first, the first of equal costs kept first.
  std::stable_sort(tab.begin(), tab.end(), [](const STCandidat& a, const STCandidat& b) { return a.dCout < b.dCout; });
  std::vector<int> tabPris;
  std::vector<CJoinInfoBase*> tabGardes;
  for (const STCandidat& c : tab) {
    if (std::find(tabPris.begin(), tabPris.end(), c.nBloc) != tabPris.end()) continue;
    const CDynamicBitSet& B = c.nBloc < 0 ? m_clToutes : m_tabBlocs[static_cast<std::size_t>(c.nBloc)];
    if (!__bCompletable(c.R->clGetTables(), B)) continue;
    tabPris.push_back(c.nBloc);
    tabGardes.push_back(c.R);
    // Its paths capped too: an inner join beside an outer one is tried in
    // both orders, and the paths a set kept hands to the next would double
    // at each level (INNER and LEFT JOINs alternating, 30 tables: 3.4 s).
    c.R->LimitNumberOfPath(this, kCHEMINS_GARDES);
  }
  // The others leave the level only: the relation table keeps them, and
  // frees them with the rest at the run's end. Should no set of a side
  // (or of the rest) seem completable, that side's all stay, as the whole
  // search keeps them: slower, never a statement left without a plan.
  for (const STCandidat& c : tab) {
    if (std::find(tabPris.begin(), tabPris.end(), c.nBloc) == tabPris.end()) continue;
    if (std::find(tabGardes.begin(), tabGardes.end(), c.R) == tabGardes.end()) clNiveau.Retire(c.R);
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
