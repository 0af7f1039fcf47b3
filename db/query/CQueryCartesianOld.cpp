// The rule-based planner's cartesian product: its nested loops with the
// hooks of the rule-based join, its search, positions, lookup and copy.
#include "db/query/CQueryCartesianOld.h"

#include "db/query/CRecordedPositionQuery.h"
#include "include/IEnumInfoRubrique.h"

namespace vj {

CQueryCartesianOldQueryOptimizer::CQueryCartesianOldQueryOptimizer(const wchar_t* pszNom,
                                                                   CDataAccessParameters* pclParametres,
                                                                   CContext* pclContexte)
    : CQueryCartesianNewQueryOptimizer(pszNom, pclParametres, pclContexte) {}

CQueryCartesianOldQueryOptimizer::CQueryCartesianOldQueryOptimizer() = default;

CQueryCartesianOldQueryOptimizer::~CQueryCartesianOldQueryOptimizer() {
  CQueryCartesianOldQueryOptimizer::_vTerminate();
}

void CQueryCartesianOldQueryOptimizer::_vTerminate() {
  if (bTerminated()) return;
  try {
    if (pclGetLeft() != nullptr) pclGetLeft()->ReleaseFilterForJoin_OldQueryOptimizer();
    if (pclGetRight() != nullptr) pclGetRight()->ReleaseFilterForJoin_OldQueryOptimizer();
  } catch (...) {  // the node goes whatever its sources' filters do
  }
  CQueryCartesianNewQueryOptimizer::_vTerminate();
}

void CQueryCartesianOldQueryOptimizer::xInit(CDataAccess* pclGauche, CDataAccess* pclDroite,
                                             IEnumInfoRubrique* piColonnes) {
  CQueryCartesianNewQueryOptimizer::xInit(pclGauche, pclDroite, piColonnes);
  m_eOptionInitiale = eGetJoinOption();
}

// Left records without partner are produced (full, left).
bool CQueryCartesianOldQueryOptimizer::__bOuterGauche() const {
  return eGetJoinOption() == kJOINTURE_COMPLETE || eGetJoinOption() == kJOINTURE_GAUCHE;
}

// Right records without partner are produced (full, right).
bool CQueryCartesianOldQueryOptimizer::__bOuterDroite() const {
  return eGetJoinOption() == kJOINTURE_COMPLETE || eGetJoinOption() == kJOINTURE_DROITE;
}

// ---- Browsing.

void CQueryCartesianOldQueryOptimizer::xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions,
                                                             _stSQLOPERATION* pstOperation, bool b) {
  CDataAccess* pclGauche = pclGetLeft();
  CDataAccess* pclDroite = pclGetRight();
  if (pclGauche == nullptr || pclDroite == nullptr) return;
  const u64 nReprise = nOptions & kOPTIONS_REPRISE;
  const u64 nPas = nOptions & kOPTIONS_PAS;
  // Forwards, the rows the left side leads come first, then the right
  // records without partner (full, right). The step of those records moves
  // the current option once it has read them all, so the browse decides by
  // the option it was built with and by the part it stands in
  // (m_bGaucheEpuisee): next and previous give the neighbours of that
  // order whichever way the browse went before.
  const bool bOuterDroite =
      m_eOptionInitiale == kJOINTURE_COMPLETE || m_eOptionInitiale == kJOINTURE_DROITE;
  __xReinitFirstBranch();
  if (eDirection == 1) {
    // From the last record: the right records without partner from the
    // right side's last, then the other rows from the left side's last.
    if (b) __vxReinitJoin();
    b = false;
    if (bOuterDroite) {
      m_bGaucheEpuisee = true;
      m_eRelectureDroite = 1;
      if (__bNoRightJoinedRecord()) return;
    }
  } else if ((eDirection == 2 || eDirection == 3) && m_bGaucheEpuisee) {
    // Among the right records without partner: on from the current one;
    // past the first, backwards, the last of the other rows.
    m_eRelectureDroite = eDirection;
    if (__bNoRightJoinedRecord() || eDirection == 2) return;
    eDirection = 1;
    b = false;
  }
  if (eDirection == 0 || eDirection == 1) {
    if (b) __vxReinitJoin();
    // A browse started again from its first or last record starts the
    // left source again too, and so both sides when they are joins of
    // their own: one stopped in its last step (a view's fill stopped by
    // another execution) still holds its switched filters and its option.
    m_bGaucheEpuisee = false;
    s_xParseTable(pclGauche, eDirection, nNombre, nReprise, pstOperation, b);
    const bool bGauche = pclGauche->bGetHTrouve();
    if (bGauche) {
      if (__xbResetAllFilter(kBRANCHE_PREMIERE, true)) return;
      s_xParseTable(pclDroite, eDirection, nNombre, nReprise, nullptr, b);
      __xRAZFirstBranch();
    }
    // No left row: backwards the browse ends (the right records without
    // partner came before); forwards they are all the rows.
    if (!bGauche && (eDirection == 1 || !bOuterDroite)) return;
    if (bGauche) {
      if (pclDroite->bGetHTrouve()) {
        __xbResetAllFilter(kBRANCHE_SECONDE, true);
        return;
      }
      if (__bOuterGauche() && __bNoLeftJoinedRecord()) return;
    } else {
      __xReinitFirstBranch();
      m_bGaucheEpuisee = true;
      m_eRelectureDroite = 0;
    }
    eDirection = _eSuivante(eDirection);
  }
  const int eReprise = eDirection == 2 ? 0 : 1;
  while (!m_bGaucheEpuisee) {
    if (pclDroite->bGetHTrouve()) {
      s_xParseTable(pclDroite, eDirection, 1, nPas, nullptr, false);
      __xRAZFirstBranch();
    } else {
      __xReinitFirstBranch();
      s_xParseTable(pclGauche, eDirection, 1, nPas, pstOperation, false);
      if (!pclGauche->bGetHTrouve()) {
        // Past the left side's first record the browse ends; past its
        // last the right records without partner follow, from the first.
        if (eDirection != 2 || !bOuterDroite) return;
        m_bGaucheEpuisee = true;
        m_eRelectureDroite = 0;
        break;
      }
      if (__xbResetAllFilter(kBRANCHE_PREMIERE, false)) return;
      s_xParseTable(pclDroite, eReprise, 1, nReprise, nullptr, false);
      __xRAZFirstBranch();
      if (!pclDroite->bGetHTrouve() && __bOuterGauche() && __bNoLeftJoinedRecord()) return;
      if (__xbResetAllFilter(kBRANCHE_SECONDE, true)) return;
    }
    if (pclDroite->bGetHTrouve()) {
      __xbResetAllFilter(kBRANCHE_SECONDE, false);
      return;
    }
  }
  // The right records without a left partner.
  __bNoRightJoinedRecord();
}

void CQueryCartesianOldQueryOptimizer::vxResetFilter(bool bFlag) {
  if (pclGetLeft() != nullptr) pclGetLeft()->vxResetFilter(bFlag);
}

void CQueryCartesianOldQueryOptimizer::xSearch(IItemData* piItem, const CAny* pclValeur, u64 nOptions) {
  CDataAccess* pclGauche = pclGetLeft();
  CDataAccess* pclDroite = pclGetRight();
  if (pclGauche == nullptr || pclDroite == nullptr) return;
  // Errors go on, as the product's.
  pclGauche->xSearch(piItem, pclValeur, nOptions);
  if (!pclGauche->bGetHTrouve()) return;
  if (__xbResetAllFilter(kBRANCHE_PREMIERE, false)) return;
  s_xParseTable(pclDroite, (nOptions & kRECHERCHE_DEPUIS_PREMIER) != 0 ? 0 : 1, 1, nOptions & kOPTIONS_PAS, nullptr,
                false);
  if (pclDroite->bGetHTrouve()) __xbResetAllFilter(kBRANCHE_SECONDE, true);
}

void CQueryCartesianOldQueryOptimizer::xQueryMode_HRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) {
  auto* pcl = dynamic_cast<CRecordedPositionCartesian*>(pclPosition);
  if (pcl == nullptr) return;
  nOptions |= kRETOUR_REQUETE;
  if (pcl->pclGetLeft() != nullptr) s_xRetourPosition(pclGetLeft(), pcl->pclGetLeft(), nOptions);
  __xbResetAllFilter(kBRANCHE_PREMIERE, false);
  if (pcl->pclGetRight() != nullptr) s_xRetourPosition(pclGetRight(), pcl->pclGetRight(), nOptions);
  __xbResetAllFilter(kBRANCHE_SECONDE, false);
}

CItemData* CQueryCartesianOldQueryOptimizer::vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem,
                                                                   int nNiveau) const {
  if (nNiveau != 2) return CQueryCartesianNewQueryOptimizer::vpclQuery_GetItemData(pszTable, pszItem, nNiveau);
  if (CItemData* pcl = CQuery::vpclQuery_GetItemData(pszTable, pszItem, nNiveau)) return pcl;
  for (const CDataAccess* pclSource : {pclGetLeft(), pclGetRight()})
    if (pclSource != nullptr)
      if (CItemData* pcl = pclSource->vpclQuery_GetItemData(pszTable, pszItem, 2)) return pcl;
  return nullptr;
}

void CQueryCartesianOldQueryOptimizer::vxCopyContext(CContext* pclContexte,
                                                     const CQueryCartesianOldQueryOptimizer* pclModele,
                                                     CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                     u32 nFlags) {
  CQueryCartesianNewQueryOptimizer::vxCopyContext(pclContexte, pclModele, pclCopies, piInfo, nFlags);
  m_eOptionInitiale = pclModele->m_eOptionInitiale;
  m_bGaucheEpuisee = pclModele->m_bGaucheEpuisee;
  m_eRelectureDroite = pclModele->m_eRelectureDroite;
}

}  // namespace vj
