// The join node: its condition, its reset filters, the anti-semi browse
// and the join's explanation.
#include "db/query/CQueryJoin.h"

#include <cstring>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "include/IExpEvaluable.h"
#include "include/INoeudXML.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/CXYStringConversion.h"

namespace vj {

namespace {

// The reference of this file's errors.
constexpr unsigned kQUERYJOIN_FICHIER = 36;
// A condition that fails without saying why.
constexpr unsigned kQUERYJOIN_ERREUR_INTERNE = 72326;
// The value types whose first four bytes decide: boolean, 4-byte unsigned
// and signed integers.
constexpr u16 kQUERYJOIN_BOOLEEN = 1;
constexpr u16 kQUERYJOIN_ENTIER_NON_SIGNE = 4;
constexpr u16 kQUERYJOIN_ENTIER = 8;

bool QJ_bTypeDecide(u16 n) {
  return n == kQUERYJOIN_BOOLEEN || n == kQUERYJOIN_ENTIER_NON_SIGNE || n == kQUERYJOIN_ENTIER;
}

// The bytes of an item that xGetAddress gives as the item's whole size
// where they lie (a stored item of neither text, binary nor memo kind, its
// first element within the record's data), else none: the caller then
// takes xGetAddress's road, with its errors.
const u8* QJ_pbyPlaceFixe(const CRecordQB& clRecord, const CItem& clItem) {
  switch (clItem.m_nType) {
    case CItem::TYPE_TEXTE: case CItem::TYPE_BINAIRE: case CItem::TYPE_UNICODE: case CItem::TYPE_MEMO_TEXTE:
    case CItem::TYPE_MEMO_BINAIRE: case CItem::TYPE_MEMO_UNICODE:
      return nullptr;
    default:
      break;
  }
  if (!clItem.bStocke() || clItem.nGetDimension() == 0) return nullptr;
  const u32 nDebut = clItem.nGetOffset(0);
  if (static_cast<u64>(nDebut) + clItem.nGetItemSize() > clRecord.nGetDataSize()) return nullptr;
  return clRecord[nDebut];
}

// The sizeof(T) bytes at pby written over those at pbyGarde when they
// differ, by one load and one store each: whether they differed.
template <class T>
bool QJ_bEcritSiDiffere(u8* pbyGarde, const u8* pby) {
  T a, b;
  std::memcpy(&a, pby, sizeof a);
  std::memcpy(&b, pbyGarde, sizeof b);
  if (a == b) return false;
  std::memcpy(pbyGarde, &a, sizeof a);
  return true;
}

}  // namespace

// ---- A filter item.

void CQueryJoinNewQueryOptimizer::s_GetKeyBytes(CItemData* pclItem, std::vector<u8>* ptab, bool* pbDefini) {
  const void* p = nullptr;
  unsigned n = 0;
  *pbDefini = false;
  const CItem* pclDesc = pclItem != nullptr ? pclItem->pclGetItem() : nullptr;
  if (pclDesc != nullptr && (pclDesc->m_wCle & CItem::kCLE_COMPOSEE) != 0) {
    // A composite key's bytes lie in the value made of its parts, which
    // lives only here: copied before it goes. A plain key (every outer
    // record of most joins) makes no value.
    CAny clValeur;
    pclItem->vxGetValue(&clValeur, nullptr, -1, 0);
    pclItem->GetPtrAndSizeWithoutCast(&p, &n, &clValeur);
    const auto* pby = static_cast<const u8*>(p);
    if (pby == nullptr) n = 0;
    ptab->assign(pby, pby + n);
    return;
  }
  if (pclItem != nullptr) {
    pclItem->xGetAddress(&p, &n, 0, nullptr);
    CDataAccess* pclAcces = pclItem->pclGetDataAccess();
    const CRecord* pclCourant = pclAcces != nullptr ? pclAcces->vpclGetCurrentRecord() : nullptr;
    *pbDefini = pclCourant != nullptr && pclDesc != nullptr && pclCourant->vbItemValueDefined(pclDesc);
  }
  const auto* pby = static_cast<const u8*>(p);
  if (pby == nullptr) n = 0;
  ptab->assign(pby, pby + n);
}

bool CQueryJoinNewQueryOptimizer::__CInfoFilter::bKeyChanged() {
  // A plain key in its access's current record (every outer record of
  // most joins): its bytes compared where they lie, with the record asked
  // once for them and for their defined state, and copied only when they
  // changed. Any other item takes the reading below.
  const CItem* pclDesc = pclItem != nullptr ? pclItem->pclGetItem() : nullptr;
  CDataAccess* pclAcces = pclItem != nullptr ? pclItem->pclGetDataAccess() : nullptr;
  CRecord* pclCourant = pclAcces != nullptr ? pclAcces->vpclGetCurrentRecord() : nullptr;
  if (pclDesc != nullptr && pclCourant != nullptr && (pclDesc->m_wCle & CItem::kCLE_COMPOSEE) == 0) {
    // A stored item of fixed size in a data file's record (a join's whole
    // number key): its place, size and null flag read by that record's
    // final calls, without the item value's search of its place.
    if (const CRecordQB* pclQB = pclCommeRecordQB(pclCourant); pclQB != nullptr) {
      if (const u8* pby = QJ_pbyPlaceFixe(*pclQB, *pclDesc); pby != nullptr)
        return __bGardeSiChangee(pby, pclDesc->nGetItemSize(), pclQB->vbItemValueDefined(pclDesc));
    }
    const void* p = nullptr;
    unsigned n = 0;
    pclItem->xGetAddress(&p, &n, 0, pclCourant);
    const auto* pby = static_cast<const u8*>(p);
    if (pby == nullptr) n = 0;
    return __bGardeSiChangee(pby, n, pclCourant->vbItemValueDefined(pclDesc));
  }
  bool bDefini = false;
  s_GetKeyBytes(pclItem, &tabLue, &bDefini);
  if (bDerniereCle && bDefini == bDernierDefini && tabLue == tabDerniereCle) return false;
  tabDerniereCle.swap(tabLue);
  bDerniereCle = true;
  bDernierDefini = bDefini;
  return true;
}

bool CQueryJoinNewQueryOptimizer::__CInfoFilter::__bGardeSiChangee(const u8* pby, u32 n, bool bDefiniIci) {
  if (bDerniereCle && bDefiniIci == bDernierDefini && n == tabDerniereCle.size()) {
    // Of the same size: compared, and written over in place when they
    // differ.
    u8* pbyGarde = tabDerniereCle.data();
    switch (n) {
      case 0: return false;
      case 4: return QJ_bEcritSiDiffere<u32>(pbyGarde, pby);
      case 8: return QJ_bEcritSiDiffere<u64>(pbyGarde, pby);
      default:
        if (std::memcmp(pby, pbyGarde, n) == 0) return false;
        std::memcpy(pbyGarde, pby, n);
        break;
    }
  } else {
    tabDerniereCle.assign(pby, pby + n);
  }
  bDerniereCle = true;
  bDernierDefini = bDefiniIci;
  return true;
}

// ---- The node.

CQueryJoinNewQueryOptimizer::CQueryJoinNewQueryOptimizer(const wchar_t* pszNom, CDataAccessParameters* pclParametres,
                                                         CContext* pclContexte)
    : CQueryCartesianNewQueryOptimizer(pszNom, pclParametres, pclContexte) {}

CQueryJoinNewQueryOptimizer::CQueryJoinNewQueryOptimizer() = default;

CQueryJoinNewQueryOptimizer::~CQueryJoinNewQueryOptimizer() { CQueryJoinNewQueryOptimizer::_vTerminate(); }

void CQueryJoinNewQueryOptimizer::__ReleaseJoin() noexcept {
  m_tabFiltres.clear();
  m_tabDependants.clear();
  IExpEvaluable* pi = m_piCondition;
  m_piCondition = nullptr;
  const bool bEmpruntee = m_bConditionEmpruntee;
  m_bConditionEmpruntee = false;
  if (pi != nullptr && !bEmpruntee) {
    try {
      pi->dwRelease();
    } catch (...) {  // the node goes whatever its condition does
    }
  }
}

void CQueryJoinNewQueryOptimizer::_vTerminate() {
  if (bTerminated()) return;
  __ReleaseJoin();
  CQueryCartesianNewQueryOptimizer::_vTerminate();
}

void CQueryJoinNewQueryOptimizer::SetFiltreJoin(IExpEvaluable* piCondition) {
  if (piCondition == m_piCondition) return;
  // The caller's reference becomes the node's.
  if (m_piCondition != nullptr && !m_bConditionEmpruntee) m_piCondition->dwRelease();
  m_piCondition = piCondition;
  m_bConditionEmpruntee = false;
}

void CQueryJoinNewQueryOptimizer::xAddResetFilterEntry(IItemData* piItem, IDataAccess* piAcces) {
  auto* pclItem = dynamic_cast<CItemData*>(piItem);
  auto* pclAcces = dynamic_cast<CDataAccess*>(piAcces);
  if (pclItem == nullptr || pclAcces == nullptr) return;
  std::size_t i = 0;
  while (i < m_tabDependants.size() && m_tabDependants[i] != pclAcces) ++i;
  if (i == m_tabDependants.size()) m_tabDependants.push_back(pclAcces);
  for (__CInfoFilter& st : m_tabFiltres) {
    if (st.pclItem == pclItem) {
      st.clDependants.SetBit(static_cast<int>(i));
      return;
    }
  }
  __CInfoFilter st;
  st.pclItem = pclItem;
  st.clDependants.SetBit(static_cast<int>(i));
  m_tabFiltres.push_back(std::move(st));
}

void CQueryJoinNewQueryOptimizer::vxResetFilter(bool bFlag) {
  if (pclGetLeft() != nullptr) pclGetLeft()->vxResetFilter(bFlag);
}

void CQueryJoinNewQueryOptimizer::__xResetAllFilter() {
  if (m_tabDependants.empty()) return;
  if (m_tabDependants.size() == 1) {
    // One dependant access (a join's inner side), which every entry names:
    // reset once when any key changed, each entry's key read and kept as
    // the sets of changes would; they are not made at every outer record.
    bool bChange = false;
    for (__CInfoFilter& st : m_tabFiltres)
      if (st.bKeyChanged()) bChange = true;
    if (bChange) m_tabDependants[0]->vxResetFilter(true);
    return;
  }
  m_clChanges.Resize(static_cast<int>(m_tabDependants.size()));
  m_clChanges.ClearAlBits();
  for (__CInfoFilter& st : m_tabFiltres)
    if (st.bKeyChanged()) m_clChanges.Union(st.clDependants);
  for (auto it = m_clChanges.IteratorBegin(); !it.bFin(); it.Next()) {
    const auto i = static_cast<std::size_t>(it.nGetBit());
    if (i < m_tabDependants.size()) m_tabDependants[i]->vxResetFilter(true);
  }
}

void CQueryJoinNewQueryOptimizer::__xSetRightToNull() {
  if (pclGetRight() != nullptr) pclGetRight()->vxHRAZ(L"*", kRAZ_LIGNE_NULLE, nullptr);
}

bool CQueryJoinNewQueryOptimizer::__xbFilterOk() {
  if (m_piCondition == nullptr) return true;
  CAny clValeur;
  if (!m_piCondition->bEvalue(&clValeur)) {
    if (CXError* pclErreur = m_piCondition->vpclGetEvaluationError()) xThrowError(pclErreur, 0);
    xThrowError(kQUERYJOIN_FICHIER, 1, kQUERYJOIN_ERREUR_INTERNE);
  }
  if (clValeur.bEstNull()) return false;
  // A value that is neither a boolean nor a 4-byte integer once converted
  // cannot say yes: the pair is rejected, as for a null.
  if (!QJ_bTypeDecide(clValeur.nGetTypeCode())) (void)clValeur.__nCastTo(kQUERYJOIN_BOOLEEN, nullptr, 0);
  if (!QJ_bTypeDecide(clValeur.nGetTypeCode()) || clValeur.bEstNull()) return false;
  u32 n = 0;
  std::memcpy(&n, clValeur.pGetValeur(), sizeof(n));
  return n != 0;
}

// ---- Browsing.

void CQueryJoinNewQueryOptimizer::__xQueryMode_ParseTable_Anti(int eDirection, i64 nNombre, u64 nOptions,
                                                               _stSQLOPERATION* pstOperation) {
  CDataAccess* pclGauche = pclGetLeft();
  CDataAccess* pclDroite = pclGetRight();
  if (pclGauche == nullptr || pclDroite == nullptr) return;
  const u64 nReprise = nOptions & kOPTIONS_REPRISE;
  for (;;) {
    s_xParseTable(pclGauche, eDirection, nNombre, nReprise, pstOperation, false);
    if (!pclGauche->bGetHTrouve()) return;
    __xResetAllFilter();
    // The partners of the left record, whatever the browse's direction.
    s_xParseTable(pclDroite, 0, 1, nReprise, nullptr, false);
    if (!pclDroite->bGetHTrouve()) {
      __xSetRightToNull();
      return;
    }
    // A left record with a partner is never produced.
    eDirection = _eSuivante(eDirection);
    nNombre = 1;
  }
}

void CQueryJoinNewQueryOptimizer::xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions,
                                                        _stSQLOPERATION* pstOperation, bool /*b*/) {
  // The condition tests the rows the join gives, an outer or anti-semi
  // join's null rows among them: the SQL library's planner gives it the
  // conditions that read the joined row (a WHERE's), and the ON's own
  // conditions to the right side's filters, which choose the partners.
  const int eSuivante = _eSuivante(eDirection);
  for (;;) {
    if (eGetJoinOption() == kJOINTURE_ANTI_SEMI)
      __xQueryMode_ParseTable_Anti(eDirection, nNombre, nOptions, pstOperation);
    else
      _xParseProduit(eDirection, nNombre, nOptions, pstOperation);
    eDirection = eSuivante;
    if (!bGetHTrouve() || m_piCondition == nullptr || __xbFilterOk()) return;
  }
}

// ---- Explanation.

const char* CQueryJoinNewQueryOptimizer::s_pszTypeJointure(int eOption) {
  switch (eOption) {
    case 0:
    case 4:
      return "inner";
    case 1:
      return "full";
    case 2:
      return "right";
    case 3:
      return "left";
    case 5:
      return "left-anti-semi";
    default:
      return nullptr;
  }
}

void CQueryJoinNewQueryOptimizer::vExplain(INoeudXML* piNoeud) {
  if (piNoeud == nullptr) return;
  INoeudXML* piFiltre = nullptr;
  INoeudXML* piParent = piNoeud;
  if (m_piCondition != nullptr) {
    piFiltre = piNoeud->vpiAjouteFils("plan", nullptr);
    if (piFiltre == nullptr) return;
    piFiltre->vbSetAttribut("type", "filter");
    CXYString<wchar_t> sTexte;
    if (!m_piCondition->vbGetSQL(&sTexte)) sTexte = CXYString<wchar_t>(L"");
    if (INoeudXML* pi = piFiltre->vpiAjouteFils("filter", CWString_To_UTF8(sTexte).pszGet())) pi->vRelease();
    piParent = piFiltre;
  }
  INoeudXML* piPlan = piParent->vpiAjouteFils("plan", nullptr);
  if (piPlan != nullptr) {
    try {
      piPlan->vbSetAttribut("type", "join");
      if (INoeudXML* pi = piPlan->vpiAjouteFils("join-method", "nestedloops")) pi->vRelease();
      if (const char* psz = s_pszTypeJointure(eGetJoinOption()))
        if (INoeudXML* pi = piPlan->vpiAjouteFils("join-type", psz)) pi->vRelease();
      if (pclGetLeft() != nullptr) pclGetLeft()->vExplain(piPlan);
      if (pclGetRight() != nullptr) pclGetRight()->vExplain(piPlan);
    } catch (...) {
      piPlan->vRelease();
      if (piFiltre != nullptr) piFiltre->vRelease();
      throw;
    }
    piPlan->vRelease();
  }
  if (piFiltre != nullptr) piFiltre->vRelease();
}

// ---- Copies for another thread.

void CQueryJoinNewQueryOptimizer::vxCopyContext(CContext* pclContexte, const CQueryJoinNewQueryOptimizer* pclModele,
                                                CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nFlags) {
  CQueryCartesianNewQueryOptimizer::vxCopyContext(pclContexte, pclModele, pclCopies, piInfo, nFlags);
  // The condition only when it was copied before: the SQL library's
  // expressions make no copies of themselves. The copy is the map's
  // owner's, which keeps it while the copied tree lives (an expression
  // counts no holders): the node borrows it.
  void* p = nullptr;
  if (pclModele->m_piCondition != nullptr && pclCopies->bGetElement(pclModele->m_piCondition, &p, nullptr) &&
      p != nullptr) {
    m_piCondition = static_cast<IExpEvaluable*>(p);
    m_bConditionEmpruntee = true;
  }
}

void CQueryJoinNewQueryOptimizer::_vxRemplitCopie(const CQueryCartesianNewQueryOptimizer* pclModele,
                                                  CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nFlags) {
  vxCopyContext(nullptr, static_cast<const CQueryJoinNewQueryOptimizer*>(pclModele), pclCopies, piInfo, nFlags);
}

}  // namespace vj
