// The joined and merged views: their sources and join items, their fills,
// the routing of their records back to the source records, and the copies
// between the view and its sources.
#include "db/query/CSnapShotJoin.h"

#include <cstring>
#include <new>

#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordItemsCopier.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/query/CQuery.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

// Every error a fill collects is wrapped under 71910. 71911 and 71912 stand in for exceptions that
// are no CXError: the first when the walk of a source breaks, the second when a merged view fails
// to add one record.
constexpr unsigned int kJOINTURE_COLLECTEE = 71910;
constexpr unsigned int kJOINTURE_INTERNE = 71911;
constexpr unsigned int kJOINTURE_AJOUT_INTERNE = 71912;
constexpr unsigned int kJOINTURE_OPERATION = 71917;
constexpr unsigned int kJOINTURE_ELLE_MEME = 71918;
constexpr unsigned int kJOINTURE_SANS_TRI = 71907;
constexpr unsigned int kJOINTURE_ITEM_INCONNU = 71905;
// The source record of a row is gone (deleted since the fill).
constexpr unsigned int kJOINTURE_SANS_SOURCE = 70403;
// Debug references of the matching errors of a join and of a fusion.
constexpr unsigned int kREF_JOINTURE = 1;
constexpr unsigned int kREF_FUSION = 2;
// The view creation options a merged view reads.
constexpr int kCREE_SANS_DOUBLONS = 0x08;
// Decides in xHCreeVue whether a fill still running is waited for or stopped.
constexpr int kCREE_CUMUL = 0x20;
constexpr u32 kJOINTURE_COPIE_VALEUR = 0x8000000;
// A write that does not refresh a synchronised record from its source.
constexpr u64 kJOINTURE_SANS_SYNCHRO = 0x2000;
constexpr u16 kJOINTURE_CLE_MIN = 0x1000;
// A source whose file is not locked (a memory table).
constexpr int kJOINTURE_SOURCE_MEMOIRE = 4;
constexpr int kJOINTURE_VERROU_ECRITURE = 2;

// Builds the name by which an item of a source is looked up in the joined view: source CUSTOMER
// and item ID give "CUSTOMER_ID". A null source or item counts as empty text, so the underscore is
// there in every case.
std::wstring sPrefixe(const CDataAccess* pclSource, const wchar_t* pszItem) {
  std::wstring s = pclSource != nullptr && pclSource->pszGetName() != nullptr ? pclSource->pszGetName() : L"";
  s += L"_";
  s += pszItem != nullptr ? pszItem : L"";
  return s;
}

// The access attached to the item value wins over the one given, which serves only when the value
// has none. The result is null without an access, or when the access has no current record, and
// callers test for it.
CRecord* pclRecordDe(const CItemData* pcl, const CDataAccess* pclAcces) {
  const CDataAccess* p = pcl->pclGetDataAccess() != nullptr ? pcl->pclGetDataAccess() : pclAcces;
  return p != nullptr ? p->vpclGetCurrentRecord() : nullptr;
}

// Copies an array item element by element up to the smaller of the two dimensions: a target of 5
// elements and a source of 3 copy elements 0, 1 and 2, and leave 3 and 4 of the target as they
// were.
void CopieElements(CItemData* pclCible, CRecord* pclRecordCible, const CItemData* pclSource, CRecord* pclRecordSource) {
  const int nCible = static_cast<int>(pclCible->pclGetItem()->nGetDimension());
  const int nSource = static_cast<int>(pclSource->pclGetItem()->nGetDimension());
  for (int n = 0; n < nCible && n < nSource; ++n)
    pclCible->xCopyValueFrom(pclRecordCible, pclSource, pclRecordSource, static_cast<int>(kJOINTURE_COPIE_VALEUR), n, n);
  // An item of dimension 0 never enters the loop, so its single value is copied here as element 0.
  if (nCible < 1)
    pclCible->xCopyValueFrom(pclRecordCible, pclSource, pclRecordSource, static_cast<int>(kJOINTURE_COPIE_VALEUR), 0, 0);
}

// A table source stands on the record its routing names, read.
void RelitTable(CDataAccess* pclSource) {
  // DeserializeRouting gives the access the record's number; this reads the record itself. A
  // source that is no table access, or whose record number is 0 or less, is left as it stands.
  CTableAccess* pclTable = pclSource != nullptr ? pclSource->vpclCastToTableAccess() : nullptr;
  const CRecord* pcl = pclTable != nullptr ? pclTable->vpclGetCurrentRecord() : nullptr;
  if (pcl != nullptr && pcl->vllGetRecnum() > 0) pclTable->xHLit(pcl->vllGetRecnum(), 0, 0, false);
}

// Whether the current record of an item value's access holds no value for
// it (null).
bool bValeurNulle(CItemData* pcl) {
  CAny cl;
  pcl->xGetValue(&cl, 0, 0);
  return cl.bEstNull();
}

// The table record a row routes to, read again with the deleted records
// before anything of the row is written: a record gone since the fill is
// never written again (the write at its number would bring it back, with
// the row's values). A view source checks its own rows.
void VerifieSourceTable(CDataAccess* pclSource, const CRecord* pclLigne, unsigned int nPlace) {
  // A missing source or row and a source that is itself a view pass without a check.
  if (pclSource == nullptr || pclLigne == nullptr || pclSource->vbSnapShot()) return;
  CTableAccess* pclTable = pclSource->vpclCastToTableAccess();
  if (pclTable == nullptr) return;
  // The row's routing puts its record number into the source's current record, where the next
  // lines pick it up. The source is therefore moved by this check, and the caller has to restore
  // the routing afterwards.
  pclSource->DeserializeRouting(pclLigne);
  const CRecord* pcl = pclTable->vpclGetCurrentRecord();
  // The number is kept before the read because the read replaces the current record; the record is
  // fetched again after it and compared with this number.
  const i64 ll = pcl != nullptr ? pcl->vllGetRecnum() : -1;
  if (ll <= 0) return;  // a row without a source record writes nothing
  pclTable->xHLit(ll, 0, 0, true);
  pcl = pclTable->vpclGetCurrentRecord();
  // Four results mean that the record is gone: the read went out of the file, there is no current
  // record, the record is marked deleted, or the read ended on another number than the one asked
  // for.
  if (pclTable->bGetHEnDehors() || pcl == nullptr || pcl->bIsDeleted() || pcl->vllGetRecnum() != ll)
    xThrowError(CSnapShot::kSOURCE, nPlace, kJOINTURE_SANS_SOURCE, pclTable->pszGetName());
}

}  // namespace

// ---- CSnapShotJoin.

CSnapShotJoin::CSnapShotJoin() = default;

CSnapShotJoin::CSnapShotJoin(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte,
                             int nCacheMode)
    : CSnapShot(pszNom, pclParametres, pclContexte, nCacheMode) {}

// The call is qualified because a destructor does not dispatch to a more derived class.
// CSnapShotFusion's destructor makes the same call before this one, and the bTerminated test at
// the head of _vTerminate covers the repeat.
CSnapShotJoin::~CSnapShotJoin() { CSnapShotJoin::_vTerminate(); }

CSnapShotJoin* CSnapShotJoin::pclCreateSnapShotJoin(const wchar_t* pszNom, CTable* pclTable,
                                                    CDataAccessParameters* pclParametres, CContext* pclContexte,
                                                    int nMode, int nCacheMode) {
  return s_xpclConstruit(new CSnapShotJoin(pszNom, pclParametres, pclContexte, nCacheMode), pclTable, nMode);
}

void CSnapShotJoin::SetSourceDataAccess1(CDataAccess* pcl) {
  // The new reference is taken before the old one is released, so setting the same source again
  // cannot drop its last reference: a count of 1 goes to 2 and back to 1, not through 0.
  if (pcl != nullptr) pcl->AddTMRef();
  if (m_pclSource1 != nullptr) m_pclSource1->dwTMRelease();
  m_pclSource1 = pcl;
  // The join item belongs to the previous source, so it is forgotten with it. xSetSortItem1 has to
  // be called after this method, since the fills add nothing while a join item is null.
  m_pclJoin1 = nullptr;
}

void CSnapShotJoin::SetSourceDataAccess2(CDataAccess* pcl) {
  if (pcl != nullptr) pcl->AddTMRef();
  if (m_pclSource2 != nullptr) m_pclSource2->dwTMRelease();
  m_pclSource2 = pcl;
  // As for the first source, xSetSortItem2 must follow a change of source.
  m_pclJoin2 = nullptr;
}

void CSnapShotJoin::xSetSortItem1(const wchar_t* pszNom) {
  // The pointer is the source's own item value and takes no reference here; it is dropped whenever
  // the source is replaced. A missing source and an unknown name end in the same error, with the
  // join item left null.
  m_pclJoin1 = m_pclSource1 != nullptr ? m_pclSource1->pclGetItemData(pszNom) : nullptr;
  if (m_pclJoin1 == nullptr) xThrowError(kSOURCE, 60, kJOINTURE_ITEM_INCONNU, pszNom != nullptr ? pszNom : L"");
}

void CSnapShotJoin::xSetSortItem2(const wchar_t* pszNom) {
  m_pclJoin2 = m_pclSource2 != nullptr ? m_pclSource2->pclGetItemData(pszNom) : nullptr;
  if (m_pclJoin2 == nullptr) xThrowError(kSOURCE, 61, kJOINTURE_ITEM_INCONNU, pszNom != nullptr ? pszNom : L"");
}

u32 CSnapShotJoin::vxdwGetCharset() const {
  // Without the view's section: the memory table's index asks it under the
  // table's, which comes after the view's; the first source is the view's
  // from its making on.
  return m_pclSource1 != nullptr ? m_pclSource1->vxdwGetCharset() : 0;
}

CItemData* CSnapShotJoin::pclGetItemData(const wchar_t* pszNom) const {
  const CTableDesc* pclDesc = pclGetTableDesc();
  // The name first goes through the description's aliases, which is how "<source>_<item>" finds an
  // item kept under its plain name. The second join item has no item of its own: its prefixed name
  // answers the first join item. Callers that must not follow aliases call
  // CSnapShot::pclGetItemData directly.
  return CSnapShot::pclGetItemData(pclDesc != nullptr ? pclDesc->pszGetItemOriginalName(pszNom) : pszNom);
}

// Returns silently when the operation can be done and throws otherwise. The names matter for a
// join only: "ORDERS" with "ORDERS" is refused, while "ORDERS" with "Orders", or a null name, goes
// through.
void CSnapShotJoin::s_xCheckMerge(int eOperation, const wchar_t* pszPremier, const wchar_t* pszSecond) {
  switch (eOperation) {
    case kOP_UNION:
    case kOP_UNION_EXCLUSIVE:
    case kOP_INTERSECTION:
    case kOP_SOUSTRACTION:
      return;
    case kOP_JOINTURE:
      // Names compared exactly, case included.
      if (pszPremier != nullptr && pszSecond != nullptr && std::wcscmp(pszPremier, pszSecond) == 0)
        xThrowError(3, 74, kJOINTURE_ELLE_MEME);
      return;
    default:
      xThrowError(4, 44, kJOINTURE_OPERATION);
  }
}

void CSnapShotJoin::xHCreeVue(const wchar_t* pszTri, const std::wstring& sCondition, int nOptions, u32 nParametre) {
  // The running fill has to be over, finished or stopped, before the sort item is changed below.
  if ((nOptions & kCREE_CUMUL) != 0)
    vxWaitUntilFillTerminated();
  else
    StopFilling();
  if (pszTri != nullptr && *pszTri != 0) {
    // A join tries the first source's prefixed name, then the name as given: "NAME" over CUSTOMER
    // is looked for as "CUSTOMER_NAME", then as "NAME". If neither is an item of the view, the
    // sort is cleared without an error.
    std::wstring sNom = eGetAccessType() == 8 ? sPrefixe(m_pclSource1, pszTri) : std::wstring(pszTri);
    if (pclGetItemData(sNom.c_str()) == nullptr) sNom = pszTri;
    if (pclGetItemData(sNom.c_str()) != nullptr) {
      _stITEMNAMEORDERED st;
      st.sNom = sNom;
      st.eOrdre = kHORDRE_ASCENDANT;
      _xInitSortingItem({st});
    } else {
      SetSortItem(nullptr);
    }
  } else {
    SetSortItem(nullptr);
  }
  // Checked after the sort item is settled, so that an unknown sort name counts as no sort at all:
  // a view without duplicates then fails, where another is simply filled unsorted.
  if (pclGetSortItem() == nullptr && (nOptions & kCREE_SANS_DOUBLONS) != 0)
    xThrowError(kSOURCE, 12, kJOINTURE_SANS_TRI, pszGetName());
  // Both halves of a merged view fill on the calling thread.
  _xHCreeVue(sCondition, nOptions | kVUE_PAS_DE_THREAD, nParametre);
}

// ---- Routing.

void CSnapShotJoin::_vxInitInternalRecordRouting() {
  // The two routings lie one behind the other in the row. With 8 bytes for the first source and 12
  // for the second, they start at 0 and 8. nGetRecordRoutingSizeFromSource must give the sum, here
  // 20, or the second would run into the items.
  if (m_pclSource1 != nullptr) CQuery::s_SetRoutingOffset(m_pclSource1, 0);
  if (m_pclSource2 != nullptr) CQuery::s_SetRoutingOffset(m_pclSource2, CQuery::s_nRoutingSize(m_pclSource1));
}

void CSnapShotJoin::xInitRouting() {
  // The view's own routing is made once, while those of the sources are initialised at each call.
  // The offsets come last, as the second one is computed from the size of the first source's
  // routing.
  if (pclGetRecordRouting() == nullptr) CTableAccess::xInitRouting();
  if (m_pclSource1 != nullptr) m_pclSource1->xInitRouting();
  if (m_pclSource2 != nullptr) m_pclSource2->xInitRouting();
  _vxInitInternalRecordRouting();
}

u32 CSnapShotJoin::nGetRecordRoutingSizeFromSource() const {
  return CQuery::s_nRoutingSize(m_pclSource1) + CQuery::s_nRoutingSize(m_pclSource2);
}

void CSnapShotJoin::_vxSaveRecordRouting(CRecord* pclRecord) {
  // Nothing is saved unless both sources are there: half a routing could not lead the row back to
  // its pair of records.
  if (m_pclSource1 == nullptr || m_pclSource2 == nullptr) return;
  m_pclSource1->SerializeRouting(pclRecord);
  m_pclSource2->SerializeRouting(pclRecord);
  // A joined row comes from two records but holds one original number, which is the first
  // source's.
  if (auto* pcl = dynamic_cast<CRecordGeneric*>(pclRecord))
    pcl->SetOriginalRecNum(m_pclSource1->vllGetOriginalRecNum(m_pclSource1->vpclGetCurrentRecord()));
}

void CSnapShotJoin::_vxRestoreRecordRouting(const CRecord* pclRecord) {
  if (m_pclSource1 == nullptr || m_pclSource2 == nullptr) return;
  // Both positions are taken from the row first, then the table records they name are read, so
  // that the item values of the sources show the row's records.
  m_pclSource1->DeserializeRouting(pclRecord);
  m_pclSource2->DeserializeRouting(pclRecord);
  RelitTable(m_pclSource1);
  RelitTable(m_pclSource2);
}

// ---- The sources around the fill.

std::wstring CSnapShotJoin::_vpzGetParsingItem() const {
  if (m_pclSource1 == nullptr) return std::wstring();
  // The view's sort item is used when it is a single item that the first source also has; reading
  // in that order suits the view. A composite sort key or an unknown name falls back to the
  // source's default item, and an empty string means none.
  if (m_pclTri != nullptr && !bFlag(kF_CLE_TRI_COMPOSEE) && m_pclSource1->pclGetItemData(m_pclTri->pszGetName()) != nullptr)
    return m_pclTri->pszGetName();
  const wchar_t* psz = m_pclSource1->pszGetDefaultParsingItemName();
  return psz != nullptr ? psz : L"";
}

CItemData* CSnapShotJoin::vxpclInitSourceFilter(const std::wstring& /*sCondition*/) {
  const std::wstring s = _vpzGetParsingItem();
  return s.empty() || m_pclSource1 == nullptr ? nullptr : m_pclSource1->pclGetItemData(s.c_str());
}

void CSnapShotJoin::__vxSetSourceParseType(u32& nFlags, CItemData* pclParse) {
  if (m_pclSource1 == nullptr || m_pclSource2 == nullptr || pclParse == nullptr || m_pclTri == nullptr) return;
  // Reading the source without its duplicates is allowed only if both accesses are of type 0, the
  // read item's key value reaches kJOINTURE_CLE_MIN, the view itself refuses duplicates, and the
  // read item is the view's sort item. On another item, the records skipped would not be the ones
  // the view drops.
  if (m_pclSource1->eGetAccessType() != 0 || m_pclSource2->eGetAccessType() != 0) return;
  const CItem* pclItem = pclParse->pclGetItem();
  if (pclItem == nullptr || pclItem->m_wCle < kJOINTURE_CLE_MIN || !bFlag(kF_SANS_DOUBLONS)) return;
  const CTableDesc* pclDesc = pclGetTableDesc();
  // The item is looked up in the view's description and compared by address with the sort item,
  // since the source's item and the view's are different objects.
  if (pclDesc != nullptr && pclDesc->pclGetItem(pclParse->pszGetName()) == m_pclTri->pclGetItem())
    nFlags |= kLECTURE_SANS_DOUBLONS;
}

void CSnapShotJoin::_vxLockSource() {
  const auto Bloque = [](CDataAccess* pcl, int* peEtat) {
    CTableAccess* pclTable = pcl != nullptr ? pcl->vpclCastToTableAccess() : nullptr;
    if (pclTable == nullptr || pcl->eGetSourceType() == kJOINTURE_SOURCE_MEMOIRE) return;
    *peEtat = pclTable->xeHBloqueFichier(kJOINTURE_VERROU_ECRITURE, 0);
  };
  // Each source keeps the state its own lock returned, because _vxUnLockSource needs it to give
  // back that very lock. A source that is no table access, or is of the memory type, is skipped
  // and its state stays unchanged.
  Bloque(m_pclSource1, &m_eSourceLockType);
  Bloque(m_pclSource2, &m_eSourceLockType2);
  m_bVerrouSource.store(true);
}

void CSnapShotJoin::_vxUnLockSource() {
  // The flag goes down before the locks are released, the reverse of _vxLockSource, so it is not
  // up while a source is already unlocked.
  m_bVerrouSource.store(false);
  _xUnLockSource(m_pclSource1, m_eSourceLockType);
  _xUnLockSource(m_pclSource2, m_eSourceLockType2);
}

// ---- Fills.

void CSnapShotJoin::__xLit(CDataAccess* pclSource, CItemData* pclJoin, int eDirection, u32 nFlags) {
  // Every read of a fill comes through here, so a user's request to cancel is looked at before
  // each record.
  pclSource->_xCancelOnUserRequest();
  // A query is walked by its own parser, in its own order; the join item plays no part in it.
  if (dynamic_cast<CQuery*>(pclSource) != nullptr) {
    CQuery::s_xParseTable(pclSource, eDirection, 1, nFlags, nullptr, false);
    return;
  }
  // A source searched by the other half of a fill is read from its first
  // record again, not from its first match.
  if (eDirection == CTable::PARSE_PREMIER && pclJoin != nullptr) pclSource->xHAnnuleRecherche(pclJoin->pszGetName());
  pclSource->xHLitxxx(pclJoin != nullptr ? pclJoin->pszGetName() : nullptr, eDirection, 1, nFlags);
}

// Tells whether the join value of the current record is found in the other source. It moves the
// other source to the match, or past the last one. A null value answers false: an intersection
// leaves such a record out, while a subtraction or an exclusive union keeps it.
bool CSnapShotJoin::_xbValueExists(CDataAccess* pclSource, CItemData* pclJoin, CDataAccess* pclAutre,
                                   CItemData* pclAutreJoin) {
  (void)pclSource;
  CAny cl;
  pclJoin->xGetValue(&cl, 0, 0);
  // A null value equals no value of the other source (and a search for it
  // is refused, which would end the fill).
  if (cl.bEstNull()) return false;
  pclAutre->xHRecherche(nullptr, pclAutreJoin->pszGetName(), &cl, kRECHERCHE_EXACTE);
  // The records of the other source whose value is null come among those
  // of the value with their bytes: they do not hold it.
  while (pclAutre->bGetHTrouve() && bValeurNulle(pclAutreJoin))
    __xLit(pclAutre, pclAutreJoin, CTable::PARSE_SUIVANT, kRECHERCHE_EXACTE);
  return pclAutre->bGetHTrouve();
}

void CSnapShotJoin::__AddMatchError(CXError* pclErreurs, const CXError* pclCause, unsigned int nReference) {
  // A known cause is wrapped as it is. Without one, an internal error is made up, and its
  // reference tells a join (1) from a merge (2). The -1 says that no particular record is
  // concerned.
  if (pclCause != nullptr) {
    _AddSubError(pclErreurs, kJOINTURE_COLLECTEE, *pclCause, -1);
    return;
  }
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kJOINTURE_INTERNE);
  QBAddReferenceIE(&cl, kSOURCE, nReference);
  _AddSubError(pclErreurs, kJOINTURE_COLLECTEE, cl, -1);
}

void CSnapShotJoin::__xCopieDepuisSource(CDataAccess* pclSource, bool bPrefixe) {
  CRecord* pclCible = vpclGetCurrentRecord();
  if (pclSource == nullptr || pclCible == nullptr) return;
  for (u32 i = 0; i < pclSource->nGetNumItemData(); ++i) {
    CItemData* pcl = pclSource->pclGetNItemData(i);
    const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
    // Composite keys are skipped here and on the view's side below; their components are copied as
    // items of their own.
    if (pclItem == nullptr || pclItem->bComposedKey()) continue;
    // A join looks for the prefixed name, aliases included, and a merge for the plain name. In a
    // join, the second source's join item leads to the first's, so the second copy writes the join
    // value over itself.
    CItemData* pclVue = bPrefixe ? pclGetItemData(sPrefixe(pclSource, pclItem->pszGetName()).c_str())
                                 : CSnapShot::pclGetItemData(pclItem->pszGetName());
    if (pclVue == nullptr || pclVue->pclGetItem() == nullptr || pclVue->pclGetItem()->bComposedKey()) continue;
    CRecord* pclRecord = pclRecordDe(pcl, pclSource);
    if (pclRecord != nullptr) CopieElements(pclVue, pclCible, pcl, pclRecord);
  }
}

void CSnapShotJoin::__xCopieVersSource(CDataAccess* pclSource, bool bPrefixe) {
  CRecord* pclVueRecord = vpclGetCurrentRecord();
  if (pclSource == nullptr || pclVueRecord == nullptr) return;
  for (u32 i = 0; i < pclSource->nGetNumItemData(); ++i) {
    CItemData* pcl = pclSource->pclGetNItemData(i);
    const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
    if (pclItem == nullptr || pclItem->bComposedKey()) continue;
    // The names are matched as in __xCopieDepuisSource. As both join items of a join lead to one
    // item of the view, a join value changed in the view reaches both sources, which keeps the
    // pair joined.
    CItemData* pclVue = bPrefixe ? pclGetItemData(sPrefixe(pclSource, pclItem->pszGetName()).c_str())
                                 : CSnapShot::pclGetItemData(pclItem->pszGetName());
    if (pclVue == nullptr || pclVue->pclGetItem() == nullptr || pclVue->pclGetItem()->bComposedKey()) continue;
    CRecord* pclRecord = pclRecordDe(pcl, pclSource);
    if (pclRecord != nullptr) CopieElements(pcl, pclRecord, pclVue, pclVueRecord);
  }
}

void CSnapShotJoin::_xAddCurrentRecord() {
  // A fusion copied the items of the record's own source already.
  if (eGetAccessType() == 8) {
    __xCopieDepuisSource(m_pclSource1, true);
    __xCopieDepuisSource(m_pclSource2, true);
  }
  // The routing is put into the row after its items and before it is written, while the sources
  // still stand on the records it came from. Later refreshes and write-backs depend on it.
  _vxSaveRecordRouting(vpclGetCurrentRecord());
  _xWriteMovingToDisk([this] {
    if (m_pclDistinct != nullptr)
      __xAddDistinct();
    else
      CTableAccess::xHAjoute(kAJOUT_REMPLISSAGE);
  });
}

void CSnapShotJoin::_vxFillTable(const std::wstring& /*sCondition*/, CItemData* /*pclParse*/, u32 nFlags,
                                 CXError* pclErreurs) {
  // For each record of the first source, every match in the second gives a row, and a record
  // without a match gives none. Join values 1, 2, 2 against 2, 2, 3 give nothing for 1 and two
  // rows for each 2, so four rows.
  if (m_pclSource1 == nullptr || m_pclSource2 == nullptr || m_pclJoin1 == nullptr || m_pclJoin2 == nullptr) return;
  // The offsets are set on the sources, so each fill sets them before its first row saves a
  // routing.
  _vxInitInternalRecordRouting();
  try {
    // The first read is made without the flag that skips duplicates, as there is no earlier record
    // to compare with; the following reads keep it when it was given.
    __xLit(m_pclSource1, m_pclJoin1, CTable::PARSE_PREMIER, (nFlags & ~kLECTURE_SANS_DOUBLONS) | kLECTURE_CHARGE);
    while (m_pclSource1->bGetHTrouve()) {
      CAny cl;
      m_pclJoin1->xGetValue(&cl, 0, 0);
      // A null join value pairs with no record (and a search for it is
      // refused, which would end the fill): the record gives none.
      const bool bNulle = cl.bEstNull();
      if (!bNulle) m_pclSource2->xHRecherche(nullptr, m_pclJoin2->pszGetName(), &cl, kRECHERCHE_EXACTE);
      // The null test is repeated here because no search was made for a null value: bGetHTrouve
      // would still answer for whatever the second source did last.
      while (!bNulle && m_pclSource2->bGetHTrouve()) {
        // A record whose join value is null has the bytes of a value (its
        // key finds it among them) and equals none.
        if (!bValeurNulle(m_pclJoin2)) _xAddCurrentRecord();
        __xLit(m_pclSource2, m_pclJoin2, CTable::PARSE_SUIVANT, nFlags | kLECTURE_CHARGE);
      }
      __xLit(m_pclSource1, m_pclJoin1, CTable::PARSE_SUIVANT, nFlags | kLECTURE_CHARGE);
    }
  } catch (const CXError& e) {
    if (e.nGetUserErrorCode() == 72323) throw;  // cancelled by the user
    // An error other than a cancel ends the walk but is not thrown again: it goes to the collector
    // and the rows already added stay in the view.
    __AddMatchError(pclErreurs, &e, kREF_JOINTURE);
  } catch (...) {
    __AddMatchError(pclErreurs, nullptr, kREF_JOINTURE);
  }
}

// ---- Through the sources.

void CSnapShotJoin::vxInitCurrentRecordFromSource() {
  CDataAccess::CSection cs(this);
  for (CDataAccess* pcl : {m_pclSource1, m_pclSource2}) {
    // A source that is itself a join is brought up to date first, so that the copy below takes
    // fresh values. The routing is not restored here: the sources must already stand on the row's
    // records.
    if (auto* pclJoin = dynamic_cast<CSnapShotJoin*>(pcl)) pclJoin->vxInitCurrentRecordFromSource();
    __xCopieDepuisSource(pcl, true);
  }
}

void CSnapShotJoin::vxCopyCurrentRecordIntoSource() {
  CDataAccess::CSection cs(this);
  for (CDataAccess* pcl : {m_pclSource1, m_pclSource2}) {
    // The order is the reverse of the refresh: the values reach the source's current record first,
    // and a nested join then passes them on to its own sources. Only current records change;
    // __xEcritDansSource does the writing.
    __xCopieVersSource(pcl, true);
    if (auto* pclJoin = dynamic_cast<CSnapShotJoin*>(pcl)) pclJoin->vxCopyCurrentRecordIntoSource();
  }
}

void CSnapShotJoin::__xEcritDansSource(CDataAccess* pclSource) {
  if (pclSource == nullptr) return;
  // Tested before the plain view case, since a join is a view too. Merged views derive from the
  // join and also take this road, each through its own override.
  if (auto* pclJoin = dynamic_cast<CSnapShotJoin*>(pclSource)) {
    pclJoin->vxReportCurrentRecordInSource();
    return;
  }
  CTableAccess* pclTable = pclSource->vpclCastToTableAccess();
  const CRecord* pclRecord = pclTable != nullptr ? pclTable->vpclGetCurrentRecord() : nullptr;
  // Without a positive record number there is nothing to modify.
  if (pclRecord == nullptr || pclRecord->vllGetRecnum() <= 0) return;
  auto* pclVue = dynamic_cast<CSnapShot*>(pclSource);
  if (pclVue == nullptr) {
    pclTable->xHModifie(pclRecord->vllGetRecnum(), 0);
    return;
  }
  // A view's row goes through the view's own writing: a view that writes
  // through writes its source and every row showing the record; another
  // changes its row, then writes it back into its source.
  pclVue->vxHModifie(0, kJOINTURE_SANS_SYNCHRO);
  if (!pclVue->bFlag(kF_MODE_REQUETE) || !pclVue->bFlag(kF_ECRITURE_SOURCE)) pclVue->vxReportCurrentRecordInSource();
}

void CSnapShotJoin::vxReportCurrentRecordInSource() {
  CDataAccess::CSection cs(this);
  CRecord* pclRecord = vpclGetCurrentRecord();
  // A row deleted or crossed out in the view writes nothing: its records
  // may stand behind other rows, and its values are no longer the view's.
  if (pclRecord == nullptr || !pclRecord->bIsActive()) return;
  // Both records checked before either is written.
  VerifieSourceTable(m_pclSource1, pclRecord, 63);
  VerifieSourceTable(m_pclSource2, pclRecord, 64);
  // The check above moved the table sources and read with the deleted records, so the row's
  // positions are restored and read again before any value is copied.
  _vxRestoreRecordRouting(pclRecord);
  for (CDataAccess* pcl : {m_pclSource1, m_pclSource2}) {
    __xCopieVersSource(pcl, true);
    __xEcritDansSource(pcl);
  }
}

void CSnapShotJoin::_vTerminate() {
  if (bTerminated()) return;
  // The base is ended while both sources are still held, so whatever it stops can still use them.
  // The setters called with null then release the two references.
  CSnapShot::_vTerminate();
  m_pclJoin1 = nullptr;
  m_pclJoin2 = nullptr;
  SetSourceDataAccess1(nullptr);
  SetSourceDataAccess2(nullptr);
}

// ---- Copies for another context.

namespace {

// The copy of a source for another context: the one the map holds (with a
// new reference), else a new copy (with its own count).
CDataAccess* pclCopieSource(CDataAccess* pclSource, CContext* pclContexte, CHashTableBounce* pclCopies,
                            ICopyContextInfo* piInfo, u32 nOptions) {
  // Whichever branch is taken, the caller receives one reference of its own: a copy already in the
  // map gets a new one, a fresh copy brings its own. A null source gives null, while a copy that
  // fails is an error.
  if (pclSource == nullptr) return nullptr;
  void* p = nullptr;
  CDataAccess* pclCopie = nullptr;
  if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &p, nullptr)) {
    pclCopie = static_cast<CDataAccess*>(p);
    pclCopie->AddTMRef();
  } else if (CTableAccess* pclTable = pclSource->vpclCastToTableAccess()) {
    pclCopie = pclTable->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);  // the copy's own count
  } else {
    pclCopie = dynamic_cast<CDataAccess*>(pclSource->vxpiCopyContext(pclCopies, piInfo, nOptions));
  }
  if (pclCopie == nullptr) xThrowError(CSnapShot::kSOURCE, 62, kQB_ERREUR_GPF);
  return pclCopie;
}

}  // namespace

CTableAccess* CSnapShotJoin::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                              ICopyContextInfo* piInfo, u32 nOptions) const {
  return s_pclCopie(this, pclContexte, pclCopies, piInfo, nOptions);
}

void CSnapShotJoin::vxCopyContext(CContext* pclContexte, const CSnapShot* pclOriginal, CHashTableBounce* pclCopies,
                                  ICopyContextInfo* piInfo, u32 nOptions) {
  CSnapShot::vxCopyContext(pclContexte, pclOriginal, pclCopies, piInfo, nOptions);
  const auto* pclAutre = dynamic_cast<const CSnapShotJoin*>(pclOriginal);
  if (pclAutre == nullptr) return;
  m_eSourceLockType2 = pclAutre->m_eSourceLockType2;
  // Assigned directly and not through SetSourceDataAccess1, which would add a second reference to
  // the one pclCopieSource already gives.
  m_pclSource1 = pclCopieSource(pclAutre->m_pclSource1, pclContexte, pclCopies, piInfo, nOptions);
  m_pclSource2 = pclCopieSource(pclAutre->m_pclSource2, pclContexte, pclCopies, piInfo, nOptions);
  // The copy's join items must not point into the original's sources. The map's copy of the item
  // value is preferred; otherwise it is found by name in the copied source, which is why the
  // sources are copied first.
  const auto Join = [pclCopies](CItemData* pcl, CDataAccess* pclSource) -> CItemData* {
    if (pcl == nullptr) return nullptr;
    void* p = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(pcl, &p, nullptr)) return static_cast<CItemData*>(p);
    return pclSource != nullptr ? pclSource->pclGetItemData(pcl->pszGetName()) : nullptr;
  };
  m_pclJoin1 = Join(pclAutre->m_pclJoin1, m_pclSource1);
  m_pclJoin2 = Join(pclAutre->m_pclJoin2, m_pclSource2);
}

// ---- CSnapShotFusion.

CTableAccess* CSnapShotFusion::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                ICopyContextInfo* piInfo, u32 nOptions) const {
  return s_pclCopie(this, pclContexte, pclCopies, piInfo, nOptions);
}

void CSnapShotFusion::vxCopyContext(CContext* pclContexte, const CSnapShot* pclOriginal, CHashTableBounce* pclCopies,
                                    ICopyContextInfo* piInfo, u32 nOptions) {
  CSnapShotJoin::vxCopyContext(pclContexte, pclOriginal, pclCopies, piInfo, nOptions);
  // The number of the current source is not copied, as it has a meaning only during a fill.
  if (const auto* pclAutre = dynamic_cast<const CSnapShotFusion*>(pclOriginal)) m_eOperation = pclAutre->m_eOperation;
}

CSnapShotFusion::CSnapShotFusion() = default;

CSnapShotFusion::CSnapShotFusion(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte,
                                 int nCacheMode)
    : CSnapShotJoin(pszNom, pclParametres, pclContexte, nCacheMode) {}

CSnapShotFusion::~CSnapShotFusion() { CSnapShotJoin::_vTerminate(); }

CSnapShotFusion* CSnapShotFusion::pclCreateSnapShotFusion(const wchar_t* pszNom, CTable* pclTable,
                                                          CDataAccessParameters* pclParametres, CContext* pclContexte,
                                                          int nMode, int nCacheMode) {
  return s_xpclConstruit(new CSnapShotFusion(pszNom, pclParametres, pclContexte, nCacheMode), pclTable, nMode);
}

u32 CSnapShotFusion::s_nSourceOf(const CRecord* pclRecord) {
  // A null record or one too short for the zone answers 0; the fills write 1 or 2. The value is
  // copied out bytewise, so the data need not be aligned for a u32.
  if (pclRecord == nullptr || pclRecord->nGetDataSize() < kROUTAGE_UNION) return 0;
  u32 n = 0;
  std::memcpy(&n, (*pclRecord)[0], kROUTAGE_UNION);
  return n;
}

void CSnapShotFusion::xHCreeVue(const wchar_t* pszTri, const std::wstring& sCondition, int nOptions, u32 nParametre) {
  CSnapShotJoin::xHCreeVue(pszTri, sCondition, nOptions, nParametre);
}

void CSnapShotFusion::_vxInitInternalRecordRouting() {
  // Both sources get the same offset, right after the source number, because a row comes from one
  // of them only and the zone is never shared.
  if (m_pclSource1 != nullptr) CQuery::s_SetRoutingOffset(m_pclSource1, kROUTAGE_UNION);
  if (m_pclSource2 != nullptr) CQuery::s_SetRoutingOffset(m_pclSource2, kROUTAGE_UNION);
}

u32 CSnapShotFusion::nGetRecordRoutingSizeFromSource() const {
  const u32 n1 = CQuery::s_nRoutingSize(m_pclSource1);
  const u32 n2 = CQuery::s_nRoutingSize(m_pclSource2);
  // With routings of 8 and 12 bytes, the zone is 12 plus the 4 of the source number, so 16, and
  // either source's routing fits in it.
  return (n1 > n2 ? n1 : n2) + kROUTAGE_UNION;
}

void CSnapShotFusion::_vxSaveRecordRouting(CRecord* pclRecord) {
  // __xFillFrom must have set the current source number before a row is saved: it chooses whose
  // routing is written and is itself stored at the head of the row.
  CDataAccess* pclSource = __pclSource(m_nSourceCourante);
  if (pclRecord == nullptr || pclSource == nullptr || pclRecord->nGetDataSize() < kROUTAGE_UNION) return;
  std::memcpy((*pclRecord)[0], &m_nSourceCourante, kROUTAGE_UNION);
  pclSource->SerializeRouting(pclRecord);
  if (auto* pcl = dynamic_cast<CRecordGeneric*>(pclRecord))
    pcl->SetOriginalRecNum(pclSource->vllGetOriginalRecNum(pclSource->vpclGetCurrentRecord()));
}

void CSnapShotFusion::_vxRestoreRecordRouting(const CRecord* pclRecord) {
  // Only the source the row came from is moved; the other keeps its position.
  CDataAccess* pclSource = __pclSource(s_nSourceOf(pclRecord));
  if (pclSource == nullptr) return;
  pclSource->DeserializeRouting(pclRecord);
  RelitTable(pclSource);
}

void CSnapShotFusion::__xFillFrom(u32 nSource, CDataAccess* pclSource, CItemData* pclJoin, CDataAccess* pclAutre,
                                  CItemData* pclAutreJoin, bool bPresent, u32 nFlags, CXError* pclErreurs) {
  try {
    __xLit(pclSource, pclJoin, CTable::PARSE_PREMIER, (nFlags & ~kLECTURE_SANS_DOUBLONS) | kLECTURE_CHARGE);
    while (pclSource->bGetHTrouve()) {
      // Without another source every record is added. With one, bPresent true keeps the records
      // whose value it holds, and false keeps those whose value it lacks.
      if (pclAutre == nullptr || _xbValueExists(pclSource, pclJoin, pclAutre, pclAutreJoin) == bPresent) {
        m_nSourceCourante = nSource;
        __xAjouteDepuis(pclSource, pclErreurs);
      }
      __xLit(pclSource, pclJoin, CTable::PARSE_SUIVANT, nFlags | kLECTURE_CHARGE);
    }
  } catch (const CXError& e) {
    if (e.nGetUserErrorCode() == 72323) throw;
    __AddMatchError(pclErreurs, &e, kREF_FUSION);
    // The collector itself is thrown once the error is listed, so that _vxFillTable does not go on
    // to the second half. The join's fill, which has one walk, simply ends instead.
    throw *pclErreurs;
  } catch (...) {
    __AddMatchError(pclErreurs, nullptr, kREF_FUSION);
    throw *pclErreurs;
  }
}

void CSnapShotFusion::__xAjouteDepuis(CDataAccess* pclSource, CXError* pclErreurs) {
  // A record that cannot be added is listed with its source record's
  // number, and the fill goes on.
  const CRecord* pclCourant = pclSource->vpclGetCurrentRecord();
  // The number is taken before anything is copied, so that a failure can be listed under the right
  // source record.
  const i64 llNumero = pclCourant != nullptr ? pclCourant->vllGetRecnum() : -1;
  try {
    __xCopieDepuisSource(pclSource, false);
    _xAddCurrentRecord();
  } catch (const CXError& e) {
    _AddSubError(pclErreurs, kJOINTURE_COLLECTEE, e, llNumero);
  } catch (const std::bad_alloc&) {
    // Lack of memory is not treated as a fault of one record: it goes up to __xFillFrom, which
    // lists it as an internal error and stops the fill.
    throw;
  } catch (...) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kJOINTURE_AJOUT_INTERNE);
    QBAddReferenceIE(&cl, kSOURCE, 8);
    _AddSubError(pclErreurs, kJOINTURE_COLLECTEE, cl, llNumero);
  }
}

void CSnapShotFusion::_vxFillTable(const std::wstring& /*sCondition*/, CItemData* /*pclParse*/, u32 nFlags,
                                   CXError* pclErreurs) {
  if (m_pclSource1 == nullptr || m_pclSource2 == nullptr || m_pclJoin1 == nullptr || m_pclJoin2 == nullptr) return;
  _vxInitInternalRecordRouting();
  __Flag(kF_REMPLIR_THREAD, false);
  try {
    // With values 1, 2 in the first source and 2, 3 in the second, the union adds 1, 2, 2, 3, the
    // exclusive union 1, 3, the intersection 2 and the subtraction 1.
    switch (m_eOperation) {
      case kOP_UNION:
        __xFillFrom(1, m_pclSource1, m_pclJoin1, nullptr, nullptr, false, nFlags, pclErreurs);
        __xFillFrom(2, m_pclSource2, m_pclJoin2, nullptr, nullptr, false, nFlags, pclErreurs);
        break;
      case kOP_UNION_EXCLUSIVE:
        __xFillFrom(1, m_pclSource1, m_pclJoin1, m_pclSource2, m_pclJoin2, false, nFlags, pclErreurs);
        __xFillFrom(2, m_pclSource2, m_pclJoin2, m_pclSource1, m_pclJoin1, false, nFlags, pclErreurs);
        break;
      case kOP_INTERSECTION:
        // One walk is enough: the rows come from the first source, and walking the second would
        // add the common values again.
        __xFillFrom(1, m_pclSource1, m_pclJoin1, m_pclSource2, m_pclJoin2, true, nFlags, pclErreurs);
        break;
      case kOP_SOUSTRACTION:
        __xFillFrom(1, m_pclSource1, m_pclJoin1, m_pclSource2, m_pclJoin2, false, nFlags, pclErreurs);
        break;
      default:
        break;
    }
  } catch (const CXError& e) {
    // The matching error is in the collector: the fill stops there.
    if (e.nGetUserErrorCode() == 72323) throw;
  }
  m_nSourceCourante = 0;
}

void CSnapShotFusion::vxInitCurrentRecordFromSource() {
  CDataAccess::CSection cs(this);
  // The number stored in the row chooses the source, so a row whose number leads to no source is
  // left as it is.
  CDataAccess* pclSource = __pclSource(s_nSourceOf(vpclGetCurrentRecord()));
  if (pclSource == nullptr) return;
  if (pclSource->vbSnapShot()) {
    if (auto* pclJoin = dynamic_cast<CSnapShotJoin*>(pclSource)) pclJoin->vxInitCurrentRecordFromSource();
    CRecordItemsCopier::xCopyRecordItems(this, pclSource, nullptr, nullptr, nullptr, CRecordItemsCopier::kOPTION_IDAUTO);
    return;
  }
  CContext* pclContexte = vpclGetContext();
  // For a table, the values come from the access the user has open under the source's name, not
  // from the access the view fills with. When none is open, the row keeps its values.
  CDataAccess* pclOuvert = pclContexte != nullptr
                               ? pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(pclSource->pszGetName())
                               : nullptr;
  if (pclOuvert != nullptr)
    CRecordItemsCopier::xCopyRecordItems(this, pclOuvert, nullptr, nullptr, nullptr, CRecordItemsCopier::kOPTION_IDAUTO);
}

void CSnapShotFusion::vxCopyCurrentRecordIntoSource() {
  // The source's open access is found through the table manager, whose
  // section comes before the view's.
  const CTableManager::CSectionTenue csTM(vpclGetContext() != nullptr ? vpclGetContext()->pclGetTableManager()
                                                                      : nullptr);
  CDataAccess::CSection cs(this);
  CDataAccess* pclSource = __pclSource(s_nSourceOf(vpclGetCurrentRecord()));
  if (pclSource == nullptr) return;
  if (pclSource->vbSnapShot()) {
    // The view source is put on the row's record before the values are copied; otherwise they
    // would land in whichever of its rows is current.
    pclSource->DeserializeRouting(vpclGetCurrentRecord());
    CRecordItemsCopier::xCopyRecordItems(pclSource, this, nullptr, nullptr, nullptr, CRecordItemsCopier::kOPTION_IDAUTO);
    // The values are in the source's own record by now, so a source that is a join or a merge can
    // pass them further down.
    if (auto* pclJoin = dynamic_cast<CSnapShotJoin*>(pclSource)) pclJoin->vxCopyCurrentRecordIntoSource();
    return;
  }
  CContext* pclContexte = vpclGetContext();
  CDataAccess* pclOuvert = pclContexte != nullptr
                               ? pclContexte->pclGetTableManager()->pclGetUserDataAccessIfOpened(pclSource->pszGetName())
                               : nullptr;
  if (pclOuvert != nullptr)
    CRecordItemsCopier::xCopyRecordItems(pclOuvert, this, nullptr, nullptr, nullptr, CRecordItemsCopier::kOPTION_IDAUTO);
}

void CSnapShotFusion::vxReportCurrentRecordInSource() {
  CDataAccess::CSection cs(this);
  CRecord* pclRecord = vpclGetCurrentRecord();
  // A null record gives source number 0, which must stay without a source: the test below then
  // returns before it looks at the record.
  CDataAccess* pclSource = __pclSource(s_nSourceOf(pclRecord));
  // As for a join: a row deleted or crossed out in the view writes nothing.
  if (pclSource == nullptr || !pclRecord->bIsActive()) return;
  // The same order as for a join, for the one source of the row: check, restore the position the
  // check disturbed, copy by plain names, write.
  VerifieSourceTable(pclSource, pclRecord, 65);
  _vxRestoreRecordRouting(pclRecord);
  __xCopieVersSource(pclSource, false);
  __xEcritDansSource(pclSource);
}

}  // namespace vj
