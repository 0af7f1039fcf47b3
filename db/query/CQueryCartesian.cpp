// The cartesian product node: its sources, the nested loops of its browse,
// its search and positions, and what it forwards to both sides.
#include "db/query/CQueryCartesian.h"

#include "db/module/ErreursQB.h"
#include "db/query/CQueryAccess.h"
#include "db/query/CQueryUnion.h"
#include "db/query/CQueryUnionBinaire.h"
#include "db/query/CRecordedPositionQuery.h"
#include "db/tables/CTableAccess.h"
#include "include/IEnumInfoRubrique.h"
#include "include/INoeudXML.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// The reference of this file's errors.
constexpr unsigned kQUERYCARTESIAN_FICHIER = 35;
// A source that makes no copy of itself.
constexpr unsigned kQUERYCARTESIAN_SANS_COPIE = 72326;

// A side's found mark, a table access's (its answer final) read in line:
// the nested loops ask it several times at each outer record.
bool bTrouveDe(const CDataAccess* pcl) {
  // The caller must pass a non-null access. The static_cast is valid only because bEstTableAccess
  // was asked first.
  return pcl->bEstTableAccess() ? static_cast<const CTableAccess*>(pcl)->bGetHTrouve() : pcl->bGetHTrouve();
}

}  // namespace

CQueryCartesianNewQueryOptimizer::CQueryCartesianNewQueryOptimizer(const wchar_t* pszNom,
                                                                   CDataAccessParameters* pclParametres,
                                                                   CContext* pclContexte)
    : CQuery(pszNom, pclParametres, pclContexte) {}

CQueryCartesianNewQueryOptimizer::CQueryCartesianNewQueryOptimizer() = default;

// The call is qualified because virtual dispatch no longer reaches a derived class during
// destruction. If the node was terminated earlier, the test in _vTerminate makes this do nothing.
CQueryCartesianNewQueryOptimizer::~CQueryCartesianNewQueryOptimizer() {
  CQueryCartesianNewQueryOptimizer::_vTerminate();
}

// Gives up the node's reference on each side. The member is nulled before the release, so nothing
// can reach a source through the node while it is going, and a second call finds nothing to
// release. The catch is needed for each side: an exception leaving a noexcept function ends the
// process, and a failure on the left must not keep the right from being released.
void CQueryCartesianNewQueryOptimizer::__LibereSources() noexcept {
  for (CDataAccess** ppcl : {&m_pclGauche, &m_pclDroite}) {
    CDataAccess* pcl = *ppcl;
    *ppcl = nullptr;
    if (pcl == nullptr) continue;
    try {
      pcl->vRelease();
    } catch (...) {  // the node goes whatever its sources do
    }
  }
}

void CQueryCartesianNewQueryOptimizer::_vTerminate() {
  if (bTerminated()) return;
  // The base class ends first, while the sources are still held; they are released last.
  CQuery::_vTerminate();
  __LibereSources();
}

// ---- Sources.

void CQueryCartesianNewQueryOptimizer::vRemplitTabItemDataRestant() {
  if (m_pclGauche != nullptr) m_pclGauche->vRemplitTabItemDataRestant();
  if (m_pclDroite != nullptr) m_pclDroite->vRemplitTabItemDataRestant();
}

// New sources are referenced before the old ones are released. If the same access is set again
// while the node holds its last reference, its count goes from 1 to 2 and back to 1; in the other
// order it would drop to 0 and the node would keep a dead pointer.
void CQueryCartesianNewQueryOptimizer::__xSetSource(CDataAccess* pclGauche, CDataAccess* pclDroite) {
  if (pclGauche != nullptr) pclGauche->vAddRef();
  if (pclDroite != nullptr) pclDroite->vAddRef();
  __LibereSources();
  m_pclGauche = pclGauche;
  m_pclDroite = pclDroite;
}

void CQueryCartesianNewQueryOptimizer::xInit(CDataAccess* pclGauche, CDataAccess* pclDroite,
                                             IEnumInfoRubrique* piColonnes) {
  // The sources must be in place before the columns are initialised, since the column lookup goes
  // through them. Without a column list the join is an inner one.
  __xSetSource(pclGauche, pclDroite);
  m_eOptionJointure = piColonnes != nullptr ? piColonnes->eGetOptionJointure() : kJOINTURE_INTERNE;
  // The node exposes its own columns: each is looked up in the node, which
  // finds it in a source and shares it.
  _vxQuery_InitItemData(this, piColonnes, false);
}

void CQueryCartesianNewQueryOptimizer::FreeSource(CDataAccess** ppclGauche, CDataAccess** ppclDroite) {
  // The node's references become the caller's.
  if (ppclGauche != nullptr) *ppclGauche = m_pclGauche;
  if (ppclDroite != nullptr) *ppclDroite = m_pclDroite;
  // Nulled without a release, because the references now belong to the caller; otherwise
  // __LibereSources would release them a second time.
  m_pclGauche = nullptr;
  m_pclDroite = nullptr;
}

// Finds the open state by the access's real type. A selection has no answer of its own here: the
// question goes down to its source, through as many nested selections as there are. A missing
// access counts as closed, so a selection without a source does too.
bool CQueryCartesianNewQueryOptimizer::s_bIsOpen(CDataAccess* pcl) {
  if (pcl == nullptr) return false;
  if (auto* pclProduit = dynamic_cast<CQueryCartesianNewQueryOptimizer*>(pcl)) return pclProduit->vbIsOpen();
  if (auto* pclSelection = dynamic_cast<CQueryAccess*>(pcl)) return s_bIsOpen(pclSelection->pclGetSource());
  if (auto* pclUnion = dynamic_cast<CQueryUnion*>(pcl)) return pclUnion->vbIsOpen();
  if (auto* pclBinaire = dynamic_cast<CQueryUnionBinaire*>(pcl)) return pclBinaire->vbIsOpen();
  if (CTableAccess* pclTable = pcl->vpclCastToTableAccess()) return pclTable->vbIsOpen();
  // Any other kind of access counts as open.
  return true;
}

bool CQueryCartesianNewQueryOptimizer::bQuery_CheckWriteAllowed() const {
  // One side that refuses writing is enough to refuse it for the whole product.
  return CQueryAccess::s_bCheckWriteAllowed(m_pclGauche) && CQueryAccess::s_bCheckWriteAllowed(m_pclDroite);
}

bool CQueryCartesianNewQueryOptimizer::vbIsOpen() { return s_bIsOpen(m_pclGauche) && s_bIsOpen(m_pclDroite); }

// ---- Found and out states.

bool CQueryCartesianNewQueryOptimizer::bGetHTrouve() const {
  // For any join other than the inner one the left side alone decides, because a left record
  // without a partner is still a result. An inner join needs a record on both sides.
  const bool bGauche = m_pclGauche != nullptr && bTrouveDe(m_pclGauche);
  if (m_eOptionJointure != kJOINTURE_INTERNE) return bGauche;
  return bGauche && m_pclDroite != nullptr && bTrouveDe(m_pclDroite);
}

// Mirror of bGetHTrouve, with "and" turned into "or": with the left side on a record and the right
// side out, an inner join is out but a left join isn't.
bool CQueryCartesianNewQueryOptimizer::bGetHEnDehors() const {
  // A node without its sources has no record.
  const bool bGauche = m_pclGauche == nullptr || m_pclGauche->bGetHEnDehors();
  if (m_eOptionJointure != kJOINTURE_INTERNE) return bGauche;
  return bGauche || m_pclDroite == nullptr || m_pclDroite->bGetHEnDehors();
}

// Follows the same rule as the reading: outside an inner join the right side's mark doesn't count,
// so it isn't touched.
void CQueryCartesianNewQueryOptimizer::SetHTrouve(bool b) {
  if (m_pclGauche != nullptr) m_pclGauche->SetHTrouve(b);
  if (m_eOptionJointure == kJOINTURE_INTERNE && m_pclDroite != nullptr) m_pclDroite->SetHTrouve(b);
}

void CQueryCartesianNewQueryOptimizer::SetHEnDehors(bool b) {
  // Same split as in SetHTrouve.
  if (m_pclGauche != nullptr) m_pclGauche->SetHEnDehors(b);
  if (m_eOptionJointure == kJOINTURE_INTERNE && m_pclDroite != nullptr) m_pclDroite->SetHEnDehors(b);
}

// ---- Browsing.

// One step of the nested loops. A first or last read reads both sides in
// that direction with the caller's count; every later read is one step.
// The flag of the caller is never handed on.
void CQueryCartesianNewQueryOptimizer::_xParseProduit(int eDirection, i64 nNombre, u64 nOptions,
                                                      _stSQLOPERATION* pstOperation) {
  if (m_pclGauche == nullptr || m_pclDroite == nullptr) return;
  // Two subsets of the caller's options are used: nReprise for reads that start from an end of a
  // side, nPas for single steps from the current record.
  const u64 nReprise = nOptions & kOPTIONS_REPRISE;
  const u64 nPas = nOptions & kOPTIONS_PAS;
  if (eDirection == 0 || eDirection == 1) {
    // The operation goes to the left side only; the right side is read with a null one throughout
    // this method.
    s_xParseTable(m_pclGauche, eDirection, nNombre, nReprise, pstOperation, false);
    // Without a left record the product is empty. Returning with the left side not found is what
    // makes bGetHTrouve false, whatever the join.
    if (!bTrouveDe(m_pclGauche)) return;
    // The reset must stand between the move of the left side and the read of the right one.
    // Without it the right side would be read with the filters left over from the previous left
    // record. The same order is kept in the loop below, in xSearch and when returning to a
    // position.
    __xResetAllFilter();
    s_xParseTable(m_pclDroite, eDirection, nNombre, nReprise, nullptr, false);
    if (bTrouveDe(m_pclDroite)) return;
    if (m_eOptionJointure == kJOINTURE_GAUCHE) {
      // The left record without a right partner.
      __xSetRightToNull();
      return;
    }
    // Here the first left record has no partner and the join isn't a left one. The read turns into
    // a browse in the direction that follows, and since the right side isn't found, the loop
    // starts by moving the left side.
    eDirection = _eSuivante(eDirection);
  }
  // Must be worked out after the change of direction above. Browsing in direction 2 re-enters the
  // right side from its first record (0), any other direction from its last (1).
  const int eReprise = eDirection == 2 ? 0 : 1;
  // The right side is the inner loop. With left records A and B and right records 1 and 2, a
  // forward browse gives A1, then A2; the next step runs off the right side, so the loop turns
  // again, moves the left side to B and restarts the right side, giving B1. Left records without a
  // partner are passed over this way, except in a left join.
  do {
    if (bTrouveDe(m_pclDroite)) {
      s_xParseTable(m_pclDroite, eDirection, 1, nPas, nullptr, false);
    } else {
      s_xParseTable(m_pclGauche, eDirection, 1, nPas, pstOperation, false);
      // The left side has run out: its not-found mark ends the browse for the caller.
      if (!bTrouveDe(m_pclGauche)) return;
      __xResetAllFilter();
      s_xParseTable(m_pclDroite, eReprise, 1, nReprise, nullptr, false);
      // In a left join a left record without a partner is a result in itself, so the browse stops
      // on it instead of moving on to the next one.
      if (!bTrouveDe(m_pclDroite) && m_eOptionJointure == kJOINTURE_GAUCHE) {
        __xSetRightToNull();
        return;
      }
    }
  } while (!bTrouveDe(m_pclDroite));
}

void CQueryCartesianNewQueryOptimizer::xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions,
                                                             _stSQLOPERATION* pstOperation, bool /*b*/) {
  _xParseProduit(eDirection, nNombre, nOptions, pstOperation);
}

// Only the left side is searched. The right side is then placed on its first record if the options
// ask for a search from the first, otherwise on its last, so that later steps go on from the
// matching end.
void CQueryCartesianNewQueryOptimizer::xSearch(IItemData* piItem, const CAny* pclValeur, u64 nOptions) {
  if (m_pclGauche == nullptr || m_pclDroite == nullptr) return;
  // Errors go on: a damaged index or a lock conflict must not read as a
  // record that is not there.
  m_pclGauche->xSearch(piItem, pclValeur, nOptions);
  // A failed search leaves the filters and the right side as they were.
  if (!m_pclGauche->bGetHTrouve()) return;
  __xResetAllFilter();
  s_xParseTable(m_pclDroite, (nOptions & kRECHERCHE_DEPUIS_PREMIER) != 0 ? 0 : 1, 1, nOptions & kOPTIONS_PAS,
                nullptr, false);
}

// ---- Column lookup.

CItemData* CQueryCartesianNewQueryOptimizer::vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem,
                                                                   int nNiveau) const {
  // The node's own columns win at every level; the sources are asked only when the base class
  // finds none.
  if (CItemData* pcl = CQuery::vpclQuery_GetItemData(pszTable, pszItem, nNiveau)) return pcl;
  // Asks one side, a missing side counting as no match.
  const auto Demande = [pszTable, pszItem](const CDataAccess* pclSource, int n) -> CItemData* {
    return pclSource != nullptr ? pclSource->vpclQuery_GetItemData(pszTable, pszItem, n) : nullptr;
  };
  switch (nNiveau) {
    case 1:
      // Level 1 stops at the node's own columns. Level 0 relies on this: it asks each side at
      // level 1, so a product nested below answers for itself without passing the question to its
      // own sources.
      return nullptr;
    case 0:
      if (CItemData* pcl = Demande(m_pclGauche, 1)) return pcl;
      return Demande(m_pclDroite, 1);
    case 2:
      // The right side's answer at level 2 is taken before the left side's at the same level; only
      // a match at level 3 on the left comes ahead of it. Changing this order changes which column
      // is returned when both sides have one of that name.
      if (CItemData* pcl = Demande(m_pclGauche, 3)) return pcl;
      if (CItemData* pcl = Demande(m_pclDroite, 2)) return pcl;
      return Demande(m_pclGauche, 2);
    default:
      if (CItemData* pcl = Demande(m_pclGauche, nNiveau)) return pcl;
      return Demande(m_pclDroite, nNiveau);
  }
}

CItemData* CQueryCartesianNewQueryOptimizer::vpclQuery_GetOneItemData() const {
  // The left side answers for the product, even when only the right one could supply an item.
  return m_pclGauche != nullptr ? m_pclGauche->vpclQuery_GetOneItemData() : nullptr;
}

// ---- Saved positions.

void CQueryCartesianNewQueryOptimizer::s_xLiberePosition(CDataAccess* pcl, CRecordedPosition* pclPosition) {
  // Frees what the access keeps for the position, by its real type. The reference on the position
  // object isn't dropped here; that stays with the caller.
  if (pcl == nullptr || pclPosition == nullptr) return;
  if (auto* pclProduit = dynamic_cast<CQueryCartesianNewQueryOptimizer*>(pcl))
    pclProduit->xHLiberePosition(pclPosition);
  else if (auto* pclSelection = dynamic_cast<CQueryAccess*>(pcl))
    pclSelection->xHLiberePosition(pclPosition);
  else if (CTableAccess* pclTable = pcl->vpclCastToTableAccess())
    pclTable->xHLiberePosition(pclPosition);
}

CRecordedPosition* CQueryCartesianNewQueryOptimizer::xQueryMode_pclHSauvePosition(u32 nOptions) {
  CRecordedPosition* pclGauche = s_xpclSauvePosition(m_pclGauche, nOptions);
  CRecordedPosition* pclDroite = nullptr;
  try {
    pclDroite = s_xpclSauvePosition(m_pclDroite, nOptions);
  } catch (...) {
    // The left position already exists when the right save fails, so it must be freed in its
    // access and its reference dropped before the error goes on; no position object of the product
    // has been made yet.
    if (pclGauche != nullptr) {
      try {
        s_xLiberePosition(m_pclGauche, pclGauche);
      } catch (...) {  // the first error is the one that goes on
      }
      pclGauche->dwRelease();
    }
    throw;
  }
  auto* pcl = new CRecordedPositionCartesian();
  // This reference is the one the caller receives and must release.
  pcl->dwAddRef();
  pcl->SetDataAccess(this);
  pcl->SetSides(pclGauche, pclDroite);
  // The local references are given up only now, after SetSides. This order counts on the new
  // position holding references of its own on both halves.
  if (pclGauche != nullptr) pclGauche->dwRelease();
  if (pclDroite != nullptr) pclDroite->dwRelease();
  return pcl;
}

void CQueryCartesianNewQueryOptimizer::xQueryMode_HRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) {
  // A position of another kind, or a null one, is ignored without error.
  auto* pcl = dynamic_cast<CRecordedPositionCartesian*>(pclPosition);
  if (pcl == nullptr) return;
  nOptions |= kRETOUR_REQUETE;
  // Left, filters, then right, as in the nested loops: the right side must be put back under the
  // filters of the restored left record. A side saved without a position is left where it is.
  if (pcl->pclGetLeft() != nullptr) s_xRetourPosition(m_pclGauche, pcl->pclGetLeft(), nOptions);
  __xResetAllFilter();
  if (pcl->pclGetRight() != nullptr) s_xRetourPosition(m_pclDroite, pcl->pclGetRight(), nOptions);
}

void CQueryCartesianNewQueryOptimizer::xHLiberePosition(CRecordedPosition* pclPosition) {
  auto* pcl = dynamic_cast<CRecordedPositionCartesian*>(pclPosition);
  if (pcl == nullptr) return;
  // Hands each half to the side that made it. Halves that are null, or whose side is gone, are
  // passed over by s_xLiberePosition.
  s_xLiberePosition(m_pclGauche, pcl->pclGetLeft());
  s_xLiberePosition(m_pclDroite, pcl->pclGetRight());
}

// ---- Left, then right.

void CQueryCartesianNewQueryOptimizer::xQueryMode_StartOperation(u32 nFlags) {
  s_xStartOperation(m_pclGauche, nFlags);
  s_xStartOperation(m_pclDroite, nFlags);
}

void CQueryCartesianNewQueryOptimizer::xQueryMode_KeepCurrentRecNum() {
  s_xKeepCurrentRecNum(m_pclGauche);
  s_xKeepCurrentRecNum(m_pclDroite);
}

void CQueryCartesianNewQueryOptimizer::xQueryMode_ExecuteOperation(_stSQLOPERATION* pstOperation, u32 nFlags) {
  // Unlike in the browse, both sides receive the operation here.
  s_xExecuteOperation(m_pclGauche, pstOperation, nFlags);
  s_xExecuteOperation(m_pclDroite, pstOperation, nFlags);
}

void CQueryCartesianNewQueryOptimizer::xQueryMode_EndOperation() {
  s_xEndOperation(m_pclGauche);
  s_xEndOperation(m_pclDroite);
}

void CQueryCartesianNewQueryOptimizer::xInitRouting() {
  if (m_pclGauche != nullptr) m_pclGauche->xInitRouting();
  if (m_pclDroite != nullptr) m_pclDroite->xInitRouting();
}

void CQueryCartesianNewQueryOptimizer::SerializeRouting(CRecord* pcl) {
  // The two sides write into the same record, each in its own area as laid out by
  // vSetRecordRoutingOffset; DeserializeRouting relies on the same layout.
  if (m_pclGauche != nullptr) m_pclGauche->SerializeRouting(pcl);
  if (m_pclDroite != nullptr) m_pclDroite->SerializeRouting(pcl);
}

void CQueryCartesianNewQueryOptimizer::SerializeRoutingNewRecord(CRecord* pcl) {
  if (m_pclGauche != nullptr) m_pclGauche->SerializeRoutingNewRecord(pcl);
  if (m_pclDroite != nullptr) m_pclDroite->SerializeRoutingNewRecord(pcl);
}

void CQueryCartesianNewQueryOptimizer::DeserializeRouting(const CRecord* pcl) {
  if (m_pclGauche != nullptr) m_pclGauche->DeserializeRouting(pcl);
  if (m_pclDroite != nullptr) m_pclDroite->DeserializeRouting(pcl);
}

u32 CQueryCartesianNewQueryOptimizer::vnGetRecordRoutingSize() const {
  return s_nRoutingSize(m_pclGauche) + s_nRoutingSize(m_pclDroite);
}

void CQueryCartesianNewQueryOptimizer::vSetRecordRoutingOffset(u32 nOffset) {
  // The right side's area starts where the left one's ends. With sizes of 8 and 12 and an offset
  // of 100, the left side gets 100, the right side 108, and vnGetRecordRoutingSize reports 20. A
  // change in the left side's size means that the offsets must be set again.
  s_SetRoutingOffset(m_pclGauche, nOffset);
  s_SetRoutingOffset(m_pclDroite, nOffset + s_nRoutingSize(m_pclGauche));
}

void CQueryCartesianNewQueryOptimizer::xHModifie(i64 nNumero, u64 nOptions, const wchar_t* /*pszReplication*/) {
  // Both sides get the same number. A side that is a selection throws for any number but 0, so a
  // product over selections can only modify its current record. An error on the left leaves the
  // right side unwritten.
  if (m_pclGauche != nullptr) m_pclGauche->xHModifie(nNumero, nOptions, nullptr);
  if (m_pclDroite != nullptr) m_pclDroite->xHModifie(nNumero, nOptions, nullptr);
}

void CQueryCartesianNewQueryOptimizer::vxHRAZ(const wchar_t* pszItem, u32 nOptions, CRecord* pclRecord) {
  if (m_pclGauche != nullptr) m_pclGauche->vxHRAZ(pszItem, nOptions, pclRecord);
  if (m_pclDroite != nullptr) m_pclDroite->vxHRAZ(pszItem, nOptions, pclRecord);
}

void CQueryCartesianNewQueryOptimizer::vxSaveCurrentRecordAndPosition() {
  // The sides save before the node itself; the restore runs in the same order, not in reverse.
  if (m_pclGauche != nullptr) m_pclGauche->vxSaveCurrentRecordAndPosition();
  if (m_pclDroite != nullptr) m_pclDroite->vxSaveCurrentRecordAndPosition();
  CDataAccess::vxSaveCurrentRecordAndPosition();
}

void CQueryCartesianNewQueryOptimizer::vxRestoreRecordAndPosition() {
  if (m_pclGauche != nullptr) m_pclGauche->vxRestoreRecordAndPosition();
  if (m_pclDroite != nullptr) m_pclDroite->vxRestoreRecordAndPosition();
  CDataAccess::vxRestoreRecordAndPosition();
}

// ---- The sources' answers.

u32 CQueryCartesianNewQueryOptimizer::vxdwGetCharset() const {
  CSection cs(this);
  // The left side's character set stands for the whole product, and 0 for a node without a left
  // side. The section is held while the side answers.
  return m_pclGauche != nullptr ? m_pclGauche->vxdwGetCharset() : 0;
}

IOpFullTextQB* CQueryCartesianNewQueryOptimizer::piGetOpFullText(const wchar_t* pszTable, const wchar_t* pszIndex,
                                                                const wchar_t* pszTexte, bool bAll) {
  IOpFullTextQB* pi = m_pclGauche != nullptr ? m_pclGauche->piGetOpFullText(pszTable, pszIndex, pszTexte, bAll) : nullptr;
  // The right side is asked only when the left one gives nothing, so the left one wins if both
  // could answer.
  if (pi == nullptr && m_pclDroite != nullptr) pi = m_pclDroite->piGetOpFullText(pszTable, pszIndex, pszTexte, bAll);
  return pi;
}

bool CQueryCartesianNewQueryOptimizer::vbInitCommonDataAccess(std::vector<CDataAccess*>* ptab) {
  // Stops at the first side that answers true; the right one may then not see the list at all.
  if (m_pclGauche != nullptr && m_pclGauche->vbInitCommonDataAccess(ptab)) return true;
  return m_pclDroite != nullptr && m_pclDroite->vbInitCommonDataAccess(ptab);
}

bool CQueryCartesianNewQueryOptimizer::vEnumarateDataAccess(bool (*pfnRappel)(CDataAccess*, void*, void*),
                                                           void* pPremier, void* pSecond) {
  // A false from the left side ends the enumeration before the right one is visited. Without a
  // left side the answer is false even if there is a right one; without a right side the left
  // one's answer stands.
  if (m_pclGauche == nullptr) return false;
  bool b = m_pclGauche->vEnumarateDataAccess(pfnRappel, pPremier, pSecond);
  if (b && m_pclDroite != nullptr) b = m_pclDroite->vEnumarateDataAccess(pfnRappel, pPremier, pSecond);
  return b;
}

bool CQueryCartesianNewQueryOptimizer::vbNeedOpen(int eAcces, bool b) const {
  // One side that needs opening is enough; vbIsOpen, on the contrary, requires both to be open.
  return (m_pclGauche != nullptr && m_pclGauche->vbNeedOpen(eAcces, b)) ||
         (m_pclDroite != nullptr && m_pclDroite->vbNeedOpen(eAcces, b));
}

bool CQueryCartesianNewQueryOptimizer::vbUseDBOnServer() const {
  return (m_pclDroite != nullptr && m_pclDroite->vbUseDBOnServer()) ||
         (m_pclGauche != nullptr && m_pclGauche->vbUseDBOnServer());
}

i64 CQueryCartesianNewQueryOptimizer::xnHVersion() {
  // The sum moves when either side's number does: 3 and 5 give 8, and a left side going to 4 gives
  // 9. A missing side adds 0.
  return (m_pclGauche != nullptr ? m_pclGauche->xnHVersion() : 0) +
         (m_pclDroite != nullptr ? m_pclDroite->xnHVersion() : 0);
}

// ---- Explanation.

void CQueryCartesianNewQueryOptimizer::vExplain(INoeudXML* piNoeud) {
  if (piNoeud == nullptr) return;
  INoeudXML* piPlan = piNoeud->vpiAjouteFils("plan", nullptr);
  if (piPlan == nullptr) return;
  piPlan->vbSetAttribut("type", "cartesian");
  try {
    // Each side explains itself under the new plan node, so nested products show up as nested
    // plans.
    if (m_pclGauche != nullptr) m_pclGauche->vExplain(piPlan);
    if (m_pclDroite != nullptr) m_pclDroite->vExplain(piPlan);
  } catch (...) {
    // The plan node's reference is released on both ways out; without this an error from a side
    // would keep it.
    piPlan->vRelease();
    throw;
  }
  piPlan->vRelease();
}

// ---- Copies for another thread.

IDataAccess* CQueryCartesianNewQueryOptimizer::vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                              u32 nOptions) {
  // Starts from an empty node and fills it from this one. No reference is added on the copy here;
  // the one who receives it takes his own, as vxCopyContext does for its sources.
  CQueryCartesianNewQueryOptimizer* pcl = _vpclNouveauVide();
  try {
    pcl->_vxRemplitCopie(this, pclCopies, piInfo, nOptions);
  } catch (...) {
    // Nothing half-made stays known as this node's copy.
    while (pclCopies->bGetElement(this, nullptr, nullptr)) pclCopies->bDeleteElement(this, nullptr, nullptr);
    delete pcl;
    // The error itself ends here and becomes a null result. A product above turns that null back
    // into an error, so a failure deep in the tree climbs up level by level.
    return nullptr;
  }
  return pcl;
}

void CQueryCartesianNewQueryOptimizer::vxCopyContext(CContext* pclContexte,
                                                     const CQueryCartesianNewQueryOptimizer* pclModele,
                                                     CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                     u32 nFlags) {
  // The target must not hold sources yet: the two sides are assigned below without releasing what
  // was there.
  CQuery::vxCopyContext(pclContexte, pclModele, pclCopies, piInfo, nFlags);
  m_eOptionJointure = pclModele->m_eOptionJointure;
  const auto Copie = [&](CDataAccess* pclSource) -> CDataAccess* {
    if (pclSource == nullptr) return nullptr;
    void* p = nullptr;
    // A source reached by two paths, such as one access used on both sides, is copied once. The
    // second path finds the first copy in the map and only adds a reference, so the copied tree
    // shares accesses just as the model does.
    if (pclCopies->bGetElement(pclSource, &p, nullptr) && p != nullptr) {
      // The map holds each copy under its model's address, both as the
      // accesses they are.
      auto* pcl = static_cast<CDataAccess*>(p);
      pcl->vAddRef();
      return pcl;
    }
    IDataAccess* pi = pclSource->vxpiCopyContext(pclCopies, piInfo, nFlags);
    // The cast of a null result is null too, so a single test covers both a copy that failed and
    // one that isn't a data access.
    auto* pcl = dynamic_cast<CDataAccess*>(pi);
    // A source that cannot be copied fails the whole copy.
    if (pcl == nullptr) xThrowError(kQUERYCARTESIAN_FICHIER, 1, kQUERYCARTESIAN_SANS_COPIE);
    pcl->vAddRef();
    return pcl;
  };
  // Assigned as soon as it is made: if the right side then fails, the left copy already belongs to
  // the node, whose destructor releases it.
  m_pclGauche = Copie(pclModele->m_pclGauche);
  m_pclDroite = Copie(pclModele->m_pclDroite);
}

}  // namespace vj
