// The binary union node: its two members, the records their accesses of
// the same alias names share, the browse from the first to the second,
// its routing, positions and copies.
#include "db/query/CQueryUnionBinaire.h"

#include <cstring>
#include <cwchar>

#include "db/items/CRecord.h"
#include "db/module/ErreursQB.h"
#include "db/query/CQueryCartesian.h"
#include "db/query/CRecordedPositionQuery.h"
#include "include/IEnumInfoRubrique.h"
#include "include/INoeudXML.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

// The reference of this file's errors.
constexpr unsigned kQUERYUNIONBIN_FICHIER = 163;

// Returning true asks the enumeration to go on; vEnumarateDataAccess below stops at the first
// false, so a false here would leave the list cut short.
bool QUB_bAjoute(CDataAccess* pcl, void* pTableau, void* /*pInutile*/) {
  static_cast<std::vector<CDataAccess*>*>(pTableau)->push_back(pcl);
  return true;
}

// The accesses come in the order the member enumerates them; a null member gives an empty list.
std::vector<CDataAccess*> QUB_tabAcces(CDataAccess* pcl) {
  std::vector<CDataAccess*> tab;
  if (pcl != nullptr) pcl->vEnumarateDataAccess(&QUB_bAjoute, &tab, nullptr);
  return tab;
}

}  // namespace

CQueryUnionBinaire::CQueryUnionBinaire(CDataAccessParameters* pclParametres, CContext* pclContexte)
    : CQuery(kNOM, pclParametres, pclContexte) {}

CQueryUnionBinaire::CQueryUnionBinaire() : CQuery(kNOM, nullptr, nullptr) {}

// The qualified call states that only this class's termination can run here; after an explicit
// termination, the bTerminated test makes it return at once.
CQueryUnionBinaire::~CQueryUnionBinaire() { CQueryUnionBinaire::_vTerminate(); }

// Swapping the pairs into a local table first leaves the member empty, so a second call, or one
// made from within SetCurrentRecord, finds nothing to give back twice.
void CQueryUnionBinaire::__FinPartage() noexcept {
  std::vector<stCorrespondence> tab;
  tab.swap(m_tabCorrespondances);
  for (stCorrespondence& st : tab) {
    // Each pair has its own try: a second access that fails to take its record back must not keep
    // the following pairs from theirs, nor let an exception out of a noexcept method.
    try {
      st.pclSecond->SetCurrentRecord(st.pclAncien);
    } catch (...) {
    }
    if (st.pclAncien != nullptr) st.pclAncien->dwRelease();
  }
}

void CQueryUnionBinaire::_vTerminate() {
  if (bTerminated()) return;
  // The pairs point at accesses inside the members' subtrees without counting them, so the sharing
  // has to end before the members are released below.
  __FinPartage();
  _SetRecordRouting(nullptr);
  try {
    CQuery::_vTerminate();
  } catch (...) {
  }
  for (CDataAccess** pp : {&m_pclPremier, &m_pclSecond}) {
    // The pointer is cleared before the release, so that nothing reached from vRelease can find a
    // member on its way out through this node.
    CDataAccess* pcl = *pp;
    *pp = nullptr;
    if (pcl == nullptr) continue;
    try {
      pcl->vRelease();
    } catch (...) {  // the node goes whatever its members do
    }
  }
  m_pclCourant = nullptr;
}

// ---- Set-up.

void CQueryUnionBinaire::xInit(CDataAccess* pclPremier, CDataAccess* pclSecond, IEnumInfoRubrique* piColonnes) {
  // Tested before any reference is taken: on a null member the node is left as it was.
  if (pclPremier == nullptr || pclSecond == nullptr) xThrowError(kQUERYUNIONBIN_FICHIER, 20, kQB_ERREUR_GPF);
  pclPremier->vAddRef();
  pclSecond->vAddRef();
  // Both members must be in place before the columns are set up, since the look-up of a column
  // goes through vpclQuery_GetItemData, which asks m_pclPremier.
  m_pclPremier = pclPremier;
  m_pclSecond = pclSecond;
  m_pclCourant = m_pclPremier;
  // Each column is looked up in the node, that is in the first member,
  // and shared.
  _vxQuery_InitItemData(this, piColonnes, false);
  __xApparie();
}

// Compares every access of the first member with every access of the second, and puts the first's
// record into the second where the alias names are equal. An access present in both members is
// skipped, as it already reads into one record.
void CQueryUnionBinaire::__xApparie() {
  const std::vector<CDataAccess*> tabPremier = QUB_tabAcces(m_pclPremier);
  const std::vector<CDataAccess*> tabSecond = QUB_tabAcces(m_pclSecond);
  for (CDataAccess* pclP : tabPremier) {
    for (CDataAccess* pclS : tabSecond) {
      if (pclP == pclS || std::wcscmp(pclP->pszGetALIASNAMEINQUERY(), pclS->pszGetALIASNAMEINQUERY()) != 0) continue;
      // The qualified calls bypass any override and read the record held by the access itself, the
      // one that SetCurrentRecord replaces below.
      CRecord* pclPartage = pclP->CDataAccess::vpclGetCurrentRecord();
      CRecord* pclAncien = pclS->CDataAccess::vpclGetCurrentRecord();
      // Only records of one layout can be shared: another table under the
      // same name keeps its own.
      if (pclPartage == nullptr || pclAncien == nullptr || pclPartage == pclAncien ||
          pclPartage->nGetDataSize() != pclAncien->nGetDataSize())
        continue;
      // Room is made before anything changes: the push_back below then cannot throw, which would
      // leave a record replaced with no pair to restore it.
      m_tabCorrespondances.reserve(m_tabCorrespondances.size() + 1);
      // Counted before the replacement, so that the old record stays alive until __FinPartage
      // whatever SetCurrentRecord lets go.
      pclAncien->dwAddRef();
      pclS->SetCurrentRecord(pclPartage);
      m_tabCorrespondances.push_back({pclP, pclS, pclAncien});
    }
  }
}

// ---- What the node answers.

bool CQueryUnionBinaire::bNullSupported() const {
  return (m_pclPremier != nullptr && m_pclPremier->bNullSupported()) ||
         (m_pclSecond != nullptr && m_pclSecond->bNullSupported());
}

bool CQueryUnionBinaire::vbIsOpen() const {
  return CQueryCartesianNewQueryOptimizer::s_bIsOpen(m_pclPremier) &&
         CQueryCartesianNewQueryOptimizer::s_bIsOpen(m_pclSecond);
}

bool CQueryUnionBinaire::bGetHTrouve() const { return m_pclCourant != nullptr && m_pclCourant->bGetHTrouve(); }

// Without a current member the node is outside, the opposite default to bGetHTrouve, so a loop
// that stops on either answer ends.
bool CQueryUnionBinaire::bGetHEnDehors() const { return m_pclCourant == nullptr || m_pclCourant->bGetHEnDehors(); }

CRecord* CQueryUnionBinaire::vpclGetCurrentRecord() const {
  return m_pclCourant != nullptr ? m_pclCourant->vpclGetCurrentRecord() : nullptr;
}

bool CQueryUnionBinaire::vbNeedOpen(int eAcces, bool b) const {
  return (m_pclPremier != nullptr && m_pclPremier->vbNeedOpen(eAcces, b)) ||
         (m_pclSecond != nullptr && m_pclSecond->vbNeedOpen(eAcces, b));
}

// The result is false as soon as the callback stops the first member's enumeration, and the second
// member is then not visited.
bool CQueryUnionBinaire::vEnumarateDataAccess(bool (*pfnRappel)(CDataAccess*, void*, void*), void* pPremier,
                                              void* pSecond) {
  if (m_pclPremier == nullptr) return false;
  bool b = m_pclPremier->vEnumarateDataAccess(pfnRappel, pPremier, pSecond);
  if (b && m_pclSecond != nullptr) b = m_pclSecond->vEnumarateDataAccess(pfnRappel, pPremier, pSecond);
  return b;
}

bool CQueryUnionBinaire::vbInitCommonDataAccess(std::vector<CDataAccess*>* ptab) {
  return m_pclPremier != nullptr && m_pclPremier->vbInitCommonDataAccess(ptab);
}

void CQueryUnionBinaire::vGetTabCurrentRecId(const std::vector<CDataAccess*>& tabAcces, std::vector<u64>* ptabIds,
                                             std::size_t nPremier) const {
  if (m_pclPremier != nullptr) m_pclPremier->vGetTabCurrentRecId(tabAcces, ptabIds, nPremier);
}

i64 CQueryUnionBinaire::xnHVersion() { return m_pclPremier != nullptr ? m_pclPremier->xnHVersion() : 0; }

u32 CQueryUnionBinaire::vxdwGetCharset() const {
  CSection cs(this);
  return m_pclPremier != nullptr ? m_pclPremier->vxdwGetCharset() : 0;
}

void CQueryUnionBinaire::vxHRAZ(const wchar_t* pszItem, u32 nOptions, CRecord* pclRecord) {
  if (m_pclCourant != nullptr) m_pclCourant->vxHRAZ(pszItem, nOptions, pclRecord);
}

CItemData* CQueryUnionBinaire::vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem,
                                                     int nNiveau) const {
  // The node's own columns win. Level 0 is passed on as 1, so that a first member which is itself
  // a union of this kind answers from its own columns and goes no deeper.
  if (CItemData* pcl = CQuery::vpclQuery_GetItemData(pszTable, pszItem, nNiveau)) return pcl;
  if (nNiveau == 1 || m_pclPremier == nullptr) return nullptr;
  return m_pclPremier->vpclQuery_GetItemData(pszTable, pszItem, nNiveau == 0 ? 1 : nNiveau);
}

CItemData* CQueryUnionBinaire::vpclQuery_GetOneItemData() const {
  return m_pclPremier != nullptr ? m_pclPremier->vpclQuery_GetOneItemData() : nullptr;
}

// ---- Browsing.

void CQueryUnionBinaire::xQueryMode_ParseTable(int eDirection, i64 nNombre, u64 nOptions,
                                               _stSQLOPERATION* pstOperation, bool /*b*/) {
  if (m_pclPremier == nullptr || m_pclSecond == nullptr) return;
  // Only the listed bits pass to the members: with nOptions 0x805, the first read gets 0x1 and a
  // read made on changing member gets 0x801.
  const u64 nReprise = nOptions & kOPTIONS_REPRISE;
  const u64 nPas = nOptions & kOPTIONS_PAS;
  bool bAvant = true;
  if (eDirection == 0) {
    m_pclCourant = m_pclPremier;
  } else if (eDirection == 1) {
    m_pclCourant = m_pclSecond;
    bAvant = false;
  } else {
    // Direction 2 steps forward and any other value left here steps backward; both go on from the
    // current member, while 0 and 1 choose one.
    bAvant = eDirection == 2;
  }
  s_xParseTable(m_pclCourant, eDirection, nNombre, nReprise, pstOperation, false);
  // Crosses to the other member while nothing is found. If a last read (1) finds the second member
  // empty, the first is read with direction 1 and count 1, giving its last record. The member
  // reached at the end of the direction stays current with nothing found, so the loop runs at most
  // once over.
  while (!m_pclCourant->bGetHTrouve()) {
    if (bAvant) {
      if (m_pclCourant == m_pclSecond) return;
      m_pclCourant = m_pclSecond;
      s_xParseTable(m_pclCourant, 0, 1, nPas, pstOperation, false);
    } else {
      if (m_pclCourant == m_pclPremier) return;
      m_pclCourant = m_pclPremier;
      s_xParseTable(m_pclCourant, 1, 1, nPas, pstOperation, false);
    }
  }
  // Reached only with a record found. The second access did the reading, so its outside state is
  // copied to the paired first access, whose items the columns are.
  if (m_pclCourant == m_pclSecond) {
    // The first member's columns read the shared records as current.
    for (const stCorrespondence& st : m_tabCorrespondances) st.pclPremier->SetHEnDehors(st.pclSecond->bGetHEnDehors());
  }
}

void CQueryUnionBinaire::xQueryMode_StartOperation(u32 nFlags) {
  s_xStartOperation(m_pclPremier, nFlags);
  s_xStartOperation(m_pclSecond, nFlags);
}

// Only the current member holds the record being kept; the start, execution and end of an
// operation go to both members.
void CQueryUnionBinaire::xQueryMode_KeepCurrentRecNum() { s_xKeepCurrentRecNum(m_pclCourant); }

void CQueryUnionBinaire::xQueryMode_ExecuteOperation(_stSQLOPERATION* pstOperation, u32 nFlags) {
  s_xExecuteOperation(m_pclPremier, pstOperation, nFlags);
  s_xExecuteOperation(m_pclSecond, pstOperation, nFlags);
}

void CQueryUnionBinaire::xQueryMode_EndOperation() {
  s_xEndOperation(m_pclPremier);
  s_xEndOperation(m_pclSecond);
}

// ---- Saved positions.

CRecordedPosition* CQueryUnionBinaire::xQueryMode_pclHSauvePosition(u32 nOptions) {
  if (m_pclCourant == nullptr) return nullptr;
  // The member's position is taken first; if creating the union's own fails, it is released before
  // the exception goes on.
  CRecordedPosition* pclMembre = s_xpclSauvePosition(m_pclCourant, nOptions);
  CRecordedPositionUnion* pcl = nullptr;
  try {
    pcl = new CRecordedPositionUnion();
  } catch (...) {
    if (pclMembre != nullptr) pclMembre->dwRelease();
    throw;
  }
  // This reference is not released here: it goes to the caller with the position.
  pcl->dwAddRef();
  pcl->SetDataAccess(this);
  pcl->SetMember(__nMembre(), pclMembre);
  if (pclMembre != nullptr) pclMembre->dwRelease();
  return pcl;
}

void CQueryUnionBinaire::xQueryMode_HRetourPosition(CRecordedPosition* pclPosition, u32 nOptions) {
  // A null position, or one of another kind of node, gives null here and is ignored without an
  // error.
  auto* pcl = dynamic_cast<CRecordedPositionUnion*>(pclPosition);
  if (pcl == nullptr || m_pclPremier == nullptr || m_pclSecond == nullptr) return;
  // A position without its member's position cannot put the node back.
  if (pcl->pclGetMemberPosition() == nullptr) xThrowError(kQUERYUNIONBIN_FICHIER, 21, kQB_ERREUR_GPF);
  CDataAccess* pclAvant = m_pclCourant;
  try {
    m_pclCourant = pcl->nGetMemberIndex() == kPREMIER ? m_pclPremier : m_pclSecond;
    s_xRetourPosition(m_pclCourant, pcl->pclGetMemberPosition(), nOptions | kRETOUR_REQUETE);
  } catch (...) {
    // Only the choice of member is put back; the browse of the member that failed is not rewound.
    m_pclCourant = pclAvant;
    throw;
  }
}

// ---- Routing.

void CQueryUnionBinaire::xInitRouting() {
  // The members set up their routing first; the node's own is created only once, so a repeated
  // call keeps it.
  if (m_pclPremier != nullptr) m_pclPremier->xInitRouting();
  if (m_pclSecond != nullptr) m_pclSecond->xInitRouting();
  if (pclGetRecordRouting() == nullptr) _SetRecordRouting(new CRecordRoutingUnion(kTAILLE_ROUTAGE));
}

void CQueryUnionBinaire::vSetRecordRoutingOffset(u32 nOffset) {
  if (CRecordRouting* pcl = pclGetRecordRouting()) pcl->SetRoutingOffset(nOffset);
  // Both members get the same offset, as only the current one's zone is written at a time. With
  // nOffset 8, the member number takes bytes 8 to 11 and either member's zone starts at 12.
  s_SetRoutingOffset(m_pclPremier, nOffset + kTAILLE_ROUTAGE);
  s_SetRoutingOffset(m_pclSecond, nOffset + kTAILLE_ROUTAGE);
}

namespace {

void QUB_xEcritMembre(CRecord* pcl, u32 o, u32 n) {
  // The number must fit whole: at offset 8 a record of 12 bytes is accepted and one of 11 throws.
  // The copy goes through memcpy because the offset need not be aligned.
  if (o + sizeof(n) > pcl->nGetDataSize()) xThrowError(kQUERYUNIONBIN_FICHIER, 22, kQB_ERREUR_GPF);
  std::memcpy((*pcl)[o], &n, sizeof(n));
}

}  // namespace

void CQueryUnionBinaire::SerializeRouting(CRecord* pclResultat) {
  if (pclResultat == nullptr || m_pclCourant == nullptr) return;
  QUB_xEcritMembre(pclResultat, nGetRecordRoutingOffset(), __nMembre());
  m_pclCourant->SerializeRouting(pclResultat);
}

void CQueryUnionBinaire::SerializeRoutingNewRecord(CRecord* pclResultat) {
  if (pclResultat == nullptr || m_pclPremier == nullptr) return;
  // A new record is routed to the first member whichever is current, and m_pclCourant does not
  // change.
  QUB_xEcritMembre(pclResultat, nGetRecordRoutingOffset(), kPREMIER);
  m_pclPremier->SerializeRoutingNewRecord(pclResultat);
}

void CQueryUnionBinaire::DeserializeRouting(const CRecord* pclResultat) {
  if (pclResultat == nullptr || m_pclPremier == nullptr || m_pclSecond == nullptr) return;
  const u32 o = nGetRecordRoutingOffset();
  if (o + sizeof(u32) > pclResultat->nGetDataSize()) xThrowError(kQUERYUNIONBIN_FICHIER, 23, kQB_ERREUR_GPF);
  u32 n = 0;
  std::memcpy(&n, (*pclResultat)[o], sizeof(n));
  // Any number but 1 selects the second member. The choice comes before the member reads its own
  // zone, since it decides who can interpret the bytes that follow.
  m_pclCourant = n == kPREMIER ? m_pclPremier : m_pclSecond;
  m_pclCourant->DeserializeRouting(pclResultat);
}

// ---- Explanation.

void CQueryUnionBinaire::vExplain(INoeudXML* piNoeud) {
  if (piNoeud == nullptr) return;
  INoeudXML* piPlan = piNoeud->vpiAjouteFils("plan", nullptr);
  if (piPlan == nullptr) return;
  piPlan->vbSetAttribut("type", "union");
  try {
    if (m_pclPremier != nullptr) m_pclPremier->vExplain(piPlan);
    if (m_pclSecond != nullptr) m_pclSecond->vExplain(piPlan);
  } catch (...) {
    // The child node is released on both ways out, here before the exception goes on and below
    // after a normal end.
    piPlan->vRelease();
    throw;
  }
  piPlan->vRelease();
}

// ---- Copies for another thread.

IDataAccess* CQueryUnionBinaire::vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) {
  return s_xpiNouvelleCopie(this, pclCopies, piInfo, nOptions);
}

void CQueryUnionBinaire::vxCopyContext(CContext* pclContexte, const CQueryUnionBinaire* pclModele,
                                       CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nFlags) {
  CQuery::vxCopyContext(pclContexte, pclModele, pclCopies, piInfo, nFlags);
  // Gives the copy of a member with one reference for this node. The table of copies is asked
  // first, so that an access already copied elsewhere in the tree is reused and not duplicated.
  const auto Copie = [&](CDataAccess* pclSource) -> CDataAccess* {
    if (pclSource == nullptr) return nullptr;
    void* p = nullptr;
    CDataAccess* pcl = nullptr;
    if (pclCopies->bGetElement(pclSource, &p, nullptr) && p != nullptr)
      pcl = static_cast<CDataAccess*>(p);
    else
      pcl = dynamic_cast<CDataAccess*>(pclSource->vxpiCopyContext(pclCopies, piInfo, nFlags));
    if (pcl == nullptr) xThrowError(kQUERYUNIONBIN_FICHIER, 24, kQB_ERREUR_GPF);
    pcl->vAddRef();
    return pcl;
  };
  m_pclPremier = Copie(pclModele->m_pclPremier);
  m_pclSecond = Copie(pclModele->m_pclSecond);
  // The current member is found again by comparison, never copied as a pointer, which would lead
  // into the model's tree; a model without a current member gives the first.
  m_pclCourant = pclModele->m_pclCourant == pclModele->m_pclSecond ? m_pclSecond : m_pclPremier;
}

}  // namespace vj
