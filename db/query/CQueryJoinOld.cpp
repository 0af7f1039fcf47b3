// The rule-based planner's join: its reset filters and the hooks of the
// rule-based product's loops that carry its outer joins.
#include "db/query/CQueryJoinOld.h"

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/query/CQueryJoin.h"
#include "include/INoeudXML.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// The reference of this file's errors.
constexpr unsigned kQUERYJOINOLD_FICHIER = 37;
// An access that makes no copy of itself.
constexpr unsigned kQUERYJOINOLD_SANS_COPIE = 72326;

}  // namespace

CQueryJoinOldQueryOptimizer::CQueryJoinOldQueryOptimizer(const wchar_t* pszNom, CDataAccessParameters* pclParametres,
                                                         CContext* pclContexte)
    : CQueryCartesianOldQueryOptimizer(pszNom, pclParametres, pclContexte) {}

CQueryJoinOldQueryOptimizer::CQueryJoinOldQueryOptimizer() = default;

// The base destructor cannot reach this class's override, so the entries have to be let go here.
// After an explicit termination the call returns at once.
CQueryJoinOldQueryOptimizer::~CQueryJoinOldQueryOptimizer() { CQueryJoinOldQueryOptimizer::_vTerminate(); }

// Each pointer is set to null once let go, so a second call on the same entry releases nothing
// twice. The key item is left alone because the entry holds no reference on it.
void CQueryJoinOldQueryOptimizer::__Libere(_stRESETFILTER* pst) noexcept {
  try {
    for (CDataAccess** ppcl : {&pst->pclProprietaire, &pst->pclDependant, &pst->pclParcours}) {
      if (*ppcl != nullptr) (*ppcl)->vRelease();
      *ppcl = nullptr;
    }
    if (pst->pclSauve != nullptr) pst->pclSauve->dwRelease();
  } catch (...) {  // the node goes whatever its entries do
  }
  pst->pclSauve = nullptr;
}

void CQueryJoinOldQueryOptimizer::_vTerminate() {
  if (bTerminated()) return;
  for (auto* ptab : {&m_tabPremiere, &m_tabSeconde}) {
    for (_stRESETFILTER& st : *ptab) __Libere(&st);
    ptab->clear();
  }
  CQueryCartesianOldQueryOptimizer::_vTerminate();
}

void CQueryJoinOldQueryOptimizer::xAddResetFilterEntry_OldQueryOptimizer(CDataAccess* pclProprietaire,
                                                                         CItemData* pclCle, CDataAccess* pclDependant,
                                                                         CItemData* pclDroite, bool bReset,
                                                                         CDataAccess* pclParcours) {
  if (pclProprietaire == nullptr || pclCle == nullptr || pclDependant == nullptr) return;
  const wchar_t* pszTable = pclProprietaire->pszGetAliasNameInQuery();
  // The branch is settled once, when the entry is added, by looking up the owner's alias and the
  // key's name in the left source. With no left source set, the entry goes to the second branch,
  // so the sources must be in place before the entries are added.
  const bool bPremiere =
      pclGetLeft() != nullptr && pclGetLeft()->vpclQuery_GetItemData(pszTable, pclCle->pszGetName(), 1) != nullptr;
  auto* ptab = bPremiere ? &m_tabPremiere : &m_tabSeconde;
  // The room is made, and the browse key set, before any reference is taken: if either throws, no
  // reference is left without an entry to release it.
  ptab->reserve(ptab->size() + 1);
  if (pclParcours != nullptr && pclDroite != nullptr) pclParcours->xSetLeftParseKey(pclDroite->pszGetName());
  _stRESETFILTER st;
  st.pclProprietaire = pclProprietaire;
  st.pclCle = pclCle;
  st.pclDependant = pclDependant;
  st.pclParcours = pclParcours;
  st.bReset = bReset;
  pclProprietaire->vAddRef();
  pclDependant->vAddRef();
  if (pclParcours != nullptr) pclParcours->vAddRef();
  ptab->push_back(std::move(st));
}

// ---- The hooks.

bool CQueryJoinOldQueryOptimizer::__xbResetAllFilter(int eBranche, bool bForce) {
  auto* ptab = eBranche == kBRANCHE_PREMIERE ? &m_tabPremiere : eBranche == kBRANCHE_SECONDE ? &m_tabSeconde : nullptr;
  if (ptab == nullptr) return false;
  std::vector<u8> tab;
  for (_stRESETFILTER& st : *ptab) {
    if (st.pclProprietaire->vbNullByRightJoin_OldQueryOptimizer(nullptr)) {
      // The owner stands on a null row: so does the right side, and the
      // step ends.
      if (CDataAccess* pclDroite = pclGetRight()) {
        pclDroite->vxHRAZ(L"*", kRAZ_LIGNE_NULLE, nullptr);
        pclDroite->SetHTrouve(false);
        pclDroite->SetHEnDehors(true);
      }
      // The entries after this one are not looked at, and their last keys stay as they were.
      return true;
    }
    bool bDefini = false;
    CQueryJoinNewQueryOptimizer::s_GetKeyBytes(st.pclCle, &tab, &bDefini);
    // A new entry holds no bytes, so the first key read with at least one byte counts as changed.
    // With keys 5, 5, 7 and no forcing, the first and third calls reset the filter and the second
    // does not.
    if (bForce || bDefini != st.bDernierDefini || tab != st.tabDerniereCle) {
      st.tabDerniereCle = tab;
      st.bDernierDefini = bDefini;
      // The key is kept above even when the entry asks for no reset; such an entry only follows
      // its key.
      if (st.bReset) st.pclDependant->vxResetFilter(true);
    }
  }
  return false;
}

void CQueryJoinOldQueryOptimizer::__xRAZFirstBranch() {
  for (_stRESETFILTER& st : m_tabPremiere) {
    if (!st.pclDependant->vbNullByRightJoin_OldQueryOptimizer(nullptr)) continue;
    // The record is cloned before the owner is set to null below, since that wipes the values the
    // next step needs back.
    const auto* pclCourant = dynamic_cast<const CRecordQB*>(st.pclProprietaire->vpclGetCurrentRecord());
    if (pclCourant != nullptr) {
      CRecordQB* pclClone = pclCourant->vxpclGetClone(kCLONE_COMPLET);
      pclClone->dwAddRef();
      if (st.pclSauve != nullptr) st.pclSauve->dwRelease();
      st.pclSauve = pclClone;
    }
    st.pclProprietaire->SetNullByRightJoin_OldQueryOptimizer(true);
    // The flag set just before is the one __xbResetAllFilter tests on the owner, which stops it
    // from resetting filters with the key of a null row.
    st.pclProprietaire->vxHRAZ(L"*", kRAZ_LIGNE_NULLE, nullptr);
  }
}

void CQueryJoinOldQueryOptimizer::__xReinitFirstBranch() {
  for (_stRESETFILTER& st : m_tabPremiere) {
    if (st.pclDependant->vbNullByRightJoin_OldQueryOptimizer(nullptr)) {
      auto* pclCourant = dynamic_cast<CRecordQB*>(st.pclProprietaire->vpclGetCurrentRecord());
      // The saved values are copied into the record the owner has now; that record is not replaced
      // by the clone. The clone is then released, so it serves for one restoration only.
      if (pclCourant != nullptr && st.pclSauve != nullptr) pclCourant->vxClone(st.pclSauve, kCLONE_COMPLET);
      st.pclDependant->SetNullByRightJoin_OldQueryOptimizer(false);
      if (st.pclSauve != nullptr) st.pclSauve->dwRelease();
      st.pclSauve = nullptr;
    }
    if (st.pclProprietaire->vbNullByRightJoin_OldQueryOptimizer(nullptr))
      st.pclProprietaire->SetNullByRightJoin_OldQueryOptimizer(false);
  }
}

// Brings the join back to its start: a full join that had moved on to left is full again, and the
// right side will be read from its first record. Only the first entry's accesses are restored,
// because __bNoRightJoinedRecord may leave just those on another filter when it returns a row.
void CQueryJoinOldQueryOptimizer::__vxReinitJoin() {
  _SetJoinOption(eGetInitialJoinOption());
  _SetRightRescanDirection(0);
  if (pclGetRight() != nullptr) pclGetRight()->SetHTrouve(false);
  if (!m_tabPremiere.empty()) {
    m_tabPremiere.front().pclProprietaire->RestaureJoinFilter_OldQueryOptimizer(true);
    m_tabPremiere.front().pclDependant->RestaureJoinFilter_OldQueryOptimizer(true);
  }
}

bool CQueryJoinOldQueryOptimizer::__xbDroiteNulleAcceptee() {
  CDataAccess* pclDroite = pclGetRight();
  if (pclDroite == nullptr) return false;
  // The null row must be in place before the test, and it stays there afterwards: it is the right
  // side of the row produced. A selection such as x IS NULL on the right side keeps the left
  // record, while x = 5 drops it.
  pclDroite->vxHRAZ(L"*", kRAZ_LIGNE_NULLE, nullptr);
  pclDroite->ChangeJoinFilter_OldQueryOptimizer(kFILTRE_SELECTION, this);
  const bool b = pclDroite->xbCurrentRecordMatchFilter(nullptr);
  pclDroite->RestaureJoinFilter_OldQueryOptimizer(true);
  return b;
}

// True means the current left record is to be produced with a null right side. Without a first
// branch entry there is no access to search for a partner, so only the selection decides.
bool CQueryJoinOldQueryOptimizer::__bNoLeftJoinedRecord() {
  if (m_tabPremiere.empty()) return __xbDroiteNulleAcceptee();
  CDataAccess* pclDependant = m_tabPremiere.front().pclDependant;
  const bool bTrouve = pclDependant->bGetHTrouve();
  // A record that satisfies the join condition alone is a partner.
  pclDependant->ChangeJoinFilter_OldQueryOptimizer(kFILTRE_JOINTURE, this);
  if (pclDependant->piGetFilter() != nullptr) pclDependant->vxResetFilter(false);
  s_xParseTable(pclDependant, 0, 1, 0, nullptr, false);
  // The read above ignores the selection. If left key 5 has a right record with key 5 that the
  // selection refuses, the record is still a partner, and no null row is made for that left
  // record.
  const bool bDehors = pclDependant->bGetHEnDehors();
  pclDependant->RestaureJoinFilter_OldQueryOptimizer(true);
  pclDependant->SetHTrouve(bTrouve);
  if (!bDehors) return false;
  const bool b = __xbDroiteNulleAcceptee();
  // Put back a second time, as the null row test works on the right source and may change this
  // state.
  pclDependant->SetHTrouve(bTrouve);
  return b;
}

void CQueryJoinOldQueryOptimizer::__SourcesHorsResultat() {
  for (CDataAccess* pcl : {pclGetLeft(), pclGetRight()}) {
    if (pcl == nullptr) continue;
    pcl->SetHTrouve(false);
    pcl->SetHEnDehors(true);
  }
}

// Each call looks for the next right record without a left partner: true leaves it current with a
// null left side, false ends this phase. With right keys 1, 2, 3 and left keys 1, 3, the first
// call skips 1 and returns on 2; the next skips 3, finds the right side exhausted and returns
// false.
bool CQueryJoinOldQueryOptimizer::__bNoRightJoinedRecord() {
  CDataAccess* pclGauche = pclGetLeft();
  CDataAccess* pclDroite = pclGetRight();
  const auto Fin = [this]() {
    __SourcesHorsResultat();
    // The right records without partner are all produced: from the
    // option built, since a browse that turns may read them again.
    _SetJoinOption(eGetInitialJoinOption() == kJOINTURE_COMPLETE ? kJOINTURE_GAUCHE : kJOINTURE_INTERNE);
    _SetLeftExhausted(false);
    return false;
  };
  if (m_tabPremiere.empty() || pclGauche == nullptr || pclDroite == nullptr) return Fin();
  CDataAccess* pclProprietaire = m_tabPremiere.front().pclProprietaire;
  CDataAccess* pclDependant = m_tabPremiere.front().pclDependant;
  if (pclProprietaire->piGetFilterJointureUniquement_OldQueryOptimizer() != nullptr &&
      pclProprietaire->piGetFilter() != pclProprietaire->piGetFilterJointureSelectionSeule_OldQueryOptimizer()) {
    // Unlike Fin, this exit leaves the join option as it stands. This call has switched no filter
    // yet, so there is none to restore.
    __SourcesHorsResultat();
    _SetLeftExhausted(false);
    return false;
  }
  // The roles are turned round: the owner is now searched for each right record, and the dependent
  // access must no longer be bound by the last left key, or right records would be missed. The
  // switch is made at every call, since a call that returned a row left the owner on its
  // selection.
  pclProprietaire->ChangeJoinFilter_OldQueryOptimizer(kFILTRE_GAUCHE, this);
  pclDependant->ChangeJoinFilter_OldQueryOptimizer(kFILTRE_SELECTION, this);
  // The right side read again from its first record (0) or its last (1),
  // or on from its current one, next (2) or previous (3), then on in that
  // direction.
  const int eDebut = _eGetRightRescanDirection();
  // Directions 0 and 2 go on with 2, 1 and 3 with 3. Keeping the result makes the next call start
  // after the record just returned instead of reading it again.
  const int eSuite = eDebut == 1 || eDebut == 3 ? 3 : 2;
  s_xParseTable(pclDroite, eDebut, 1, kOPTIONS_RELECTURE, nullptr, false);
  _SetRightRescanDirection(eSuite);
  while (pclDroite->bGetHTrouve()) {
    // The owner's filter is reset for each right record, as the search depends on that record's
    // values.
    pclProprietaire->vxResetFilter(false);
    s_xParseTable(pclProprietaire, 0, 1, 0, nullptr, false);
    if (pclProprietaire->bGetHTrouve()) {
      s_xParseTable(pclDroite, eSuite, 1, kOPTIONS_RELECTURE, nullptr, false);
      continue;
    }
    // This right record has no left partner.
    pclGauche->vxHRAZ(L"*", kRAZ_LIGNE_NULLE, nullptr);
    // The failed search may have left the left side not found, yet the pair is a row of the
    // result, so both sides are marked found.
    for (CDataAccess* pcl : {pclGauche, pclDroite}) {
      pcl->SetHTrouve(true);
      pcl->SetHEnDehors(false);
    }
    pclProprietaire->ChangeJoinFilter_OldQueryOptimizer(kFILTRE_SELECTION, this);
    // On success the filters stay switched, until a later call ends the phase or __vxReinitJoin
    // restores them. A refusal ends the search, since the null left row is the same for each right
    // record.
    if (pclProprietaire->xbCurrentRecordMatchFilter(nullptr)) return true;
    break;
  }
  pclProprietaire->RestaureJoinFilter_OldQueryOptimizer(true);
  pclDependant->RestaureJoinFilter_OldQueryOptimizer(true);
  return Fin();
}

// ---- Explanation.

void CQueryJoinOldQueryOptimizer::vExplain(INoeudXML* piNoeud) {
  if (piNoeud == nullptr) return;
  INoeudXML* piPlan = piNoeud->vpiAjouteFils("plan", nullptr);
  if (piPlan == nullptr) return;
  try {
    piPlan->vbSetAttribut("type", "join");
    if (INoeudXML* pi = piPlan->vpiAjouteFils("join-method", "nestedloops")) pi->vRelease();
    // The initial option is used because the current one moves on during the browse: a full join
    // would otherwise be explained as a left one once its right records are done.
    const int e = eGetInitialJoinOption();
    // The rule-based planner makes no anti-semi join.
    if (const char* psz = e <= 4 ? CQueryJoinNewQueryOptimizer::s_pszTypeJointure(e) : nullptr)
      if (INoeudXML* pi = piPlan->vpiAjouteFils("join-type", psz)) pi->vRelease();
    if (pclGetLeft() != nullptr) pclGetLeft()->vExplain(piPlan);
    if (pclGetRight() != nullptr) pclGetRight()->vExplain(piPlan);
  } catch (...) {
    piPlan->vRelease();
    throw;
  }
  piPlan->vRelease();
}

// ---- Copies for another thread.

void CQueryJoinOldQueryOptimizer::vxCopyContext(CContext* pclContexte, const CQueryJoinOldQueryOptimizer* pclModele,
                                                CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nFlags) {
  // The product is copied first, so that accesses it enters in the map are found below and not
  // copied a second time.
  CQueryCartesianOldQueryOptimizer::vxCopyContext(pclContexte, pclModele, pclCopies, piInfo, nFlags);
  const auto Trouve = [pclCopies](const void* pSource) -> void* {
    void* p = nullptr;
    return pSource != nullptr && pclCopies->bGetElement(pSource, &p, nullptr) ? p : nullptr;
  };
  // An access copied, or found copied; one reference for the entry.
  const auto Acces = [&](CDataAccess* pclSource) -> CDataAccess* {
    if (pclSource == nullptr) return nullptr;
    auto* pcl = static_cast<CDataAccess*>(Trouve(pclSource));
    if (pcl == nullptr) pcl = dynamic_cast<CDataAccess*>(pclSource->vxpiCopyContext(pclCopies, piInfo, nFlags));
    // Reached when the access gives no copy or one that is not an access. A null source, as the
    // browse access may be, returned earlier without error.
    if (pcl == nullptr) xThrowError(kQUERYJOINOLD_FICHIER, 1, kQUERYJOINOLD_SANS_COPIE);
    pcl->vAddRef();
    return pcl;
  };
  for (int i = 0; i < 2; ++i) {
    const auto& tabModele = i == 0 ? pclModele->m_tabPremiere : pclModele->m_tabSeconde;
    auto& tab = i == 0 ? m_tabPremiere : m_tabSeconde;
    for (const _stRESETFILTER& stModele : tabModele) {
      // The entry joins the table before it is filled: if a later copy throws, the references
      // already taken belong to the table, and termination releases them. The last key is not
      // copied, so the copy's first key with any bytes resets its filter.
      tab.emplace_back();
      _stRESETFILTER& st = tab.back();
      st.bReset = stModele.bReset;
      st.pclProprietaire = Acces(stModele.pclProprietaire);
      st.pclDependant = Acces(stModele.pclDependant);
      st.pclParcours = Acces(stModele.pclParcours);
      st.pclCle = static_cast<CItemData*>(Trouve(stModele.pclCle));
      // The search by name needs the owner's copy, so the owner must be set before the key.
      if (st.pclCle == nullptr && stModele.pclCle != nullptr)
        st.pclCle = st.pclProprietaire->pclGetItemData(stModele.pclCle->pszGetName());
      if (stModele.pclSauve != nullptr) {
        auto* pclSauve = static_cast<CRecordQB*>(Trouve(stModele.pclSauve));
        if (pclSauve == nullptr) pclSauve = stModele.pclSauve->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
        pclSauve->dwAddRef();
        st.pclSauve = pclSauve;
      }
    }
  }
}

}  // namespace vj
