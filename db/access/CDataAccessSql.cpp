// What the SQL library calls on a data access beside the entries of the
// base: browses and searches through its item values, counts, the browse
// key, the filters of the old optimiser, and the operations that the kinds
// of access carry (the base raises 72326 for them).
#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/ErreursQB.h"
#include "include/ISQLFilter.h"

namespace vj {

namespace {

// The name of an item value handed by the SQL library (none: none).
const wchar_t* DataAccessSql_pszItem(IItemData* pi) { return pi != nullptr ? pi->pszGetName() : nullptr; }

// Options of the browses of the SQL library: load the record, generic search.
constexpr u64 kDATAACCESSSQL_PARCOURS = 0x2001;

}  // namespace

void CDataAccess::__xPasEncore(unsigned int nPlace) { xThrowError(27, nPlace, kQB_ERREUR_GPF); }

void CDataAccess::__RemplaceFiltre(ISQLFilter** pp, ISQLFilter* pi) {
  if (pi != nullptr) pi->AddRef();
  if (*pp != nullptr) (*pp)->Release();
  *pp = pi;
}

void CDataAccess::xHRecherche(void* /*piMachine*/, const wchar_t* /*pszItem*/, const CAny* /*pclValeur*/,
                              u64 /*nOptions*/) {
  __xPasEncore(72);
}

std::wstring CDataAccess::xpzHFiltre(const wchar_t* /*pszCondition*/, int /*nOptions*/) { __xPasEncore(60); }

const wchar_t* CDataAccess::pszHFiltre(const wchar_t* pszCondition, int nOptions, CXError* pclErreur) {
  try {
    std::wstring s = xpzHFiltre(pszCondition, nOptions);
    m_sFiltreTexte.swap(s);
    SetNewFilterOnTable();
    return m_sFiltreTexte.c_str();
  } catch (...) {
    __bEchecEntree(pclErreur, 60, true);
    return nullptr;
  }
}

i64 CDataAccess::xllHNbEnr(u64 /*nOptions*/, int /*eEtat*/) { __xPasEncore(63); }
i64 CDataAccess::xllStatNbRecord(const wchar_t* /*pszItem*/) { __xPasEncore(64); }
i64 CDataAccess::xllStatNbDDuplicates(const wchar_t* /*pszItem*/) { __xPasEncore(65); }

i64 CDataAccess::vxllStatNbRecordRange(CItemData* /*pclItemData*/, const CAny* /*pclMin*/, const CAny* /*pclMax*/,
                                       bool /*bMinInclus*/, bool /*bMaxInclus*/, bool /*bFlag1*/, bool /*bFlag2*/) {
  __xPasEncore(66);
}

i64 CDataAccess::xllStatNbRecordRange(const wchar_t* pszItem, const CAny* pclMin, const CAny* pclMax,
                                      bool bMinInclus, bool bMaxInclus, bool bFlag1, bool bFlag2) {
  return vxllStatNbRecordRange(xpclGetItemData(pszItem), pclMin, pclMax, bMinInclus, bMaxInclus, bFlag1, bFlag2);
}

i64 CDataAccess::vxllStatNbRecordRangeByIndice(u32 i, const CAny* pclMin, const CAny* pclMax, bool bMinInclus,
                                               bool bMaxInclus, bool bFlag1, bool bFlag2) {
  return vxllStatNbRecordRange(xpclGetItemData(static_cast<int>(i)), pclMin, pclMax, bMinInclus, bMaxInclus, bFlag1,
                               bFlag2);
}

void CDataAccess::xParseFirst(IItemData* piItem, u64 nOptions) {
  xHLitxxx(DataAccessSql_pszItem(piItem), 0, 1, nOptions | kDATAACCESSSQL_PARCOURS);
}

void CDataAccess::xParseLast(IItemData* piItem, u64 nOptions) {
  xHLitxxx(DataAccessSql_pszItem(piItem), 1, 1, nOptions | kDATAACCESSSQL_PARCOURS);
}

void CDataAccess::xParseNext(IItemData* piItem, i64 nNumero, u64 nOptions) {
  xHLitxxx(DataAccessSql_pszItem(piItem), 2, nNumero, nOptions | kDATAACCESSSQL_PARCOURS);
}

void CDataAccess::xParsePrevious(IItemData* piItem, i64 nNumero, u64 nOptions) {
  xHLitxxx(DataAccessSql_pszItem(piItem), 3, nNumero, nOptions | kDATAACCESSSQL_PARCOURS);
}

void CDataAccess::xSearch(IItemData* piItem, const CAny* pclValeur, u64 nOptions) {
  xHRecherche(nullptr, DataAccessSql_pszItem(piItem), pclValeur, nOptions | 1);
}

void CDataAccess::xHAnnuleRecherche(const wchar_t* pszItem) {
  CItemData* pcl = xpclGetAndSetLastItemData(pszItem);
  if (CLastItem* pclEtat = pcl->pclGetLastItem()) pclEtat->vForgetSearch();
}

IItemData* CDataAccess::vpiQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) {
  return vpclQuery_GetItemData(pszTable, pszItem, nNiveau);
}

void CDataAccess::ReleaseFilterForJoin_OldQueryOptimizer() {
  RestaureJoinFilter_OldQueryOptimizer(false);
  __RemplaceFiltre(&m_piFiltreGauche, nullptr);
  __RemplaceFiltre(&m_piFiltreSelection, nullptr);
  __RemplaceFiltre(&m_piFiltreJointure, nullptr);
}

void CDataAccess::xAddResetFilterEntry_OldQueryOptimizer(IDataAccess* piAcces, IItemData* piItem,
                                                         IDataAccess* piAutre, IItemData* piAutreItem, bool bFlag,
                                                         IDataAccess* piCible) {
  // The engine hands its own accesses and item values to the SQL library.
  xAddResetFilterEntry_OldQueryOptimizer(static_cast<CDataAccess*>(piAcces), static_cast<CItemData*>(piItem),
                                         static_cast<CDataAccess*>(piAutre), static_cast<CItemData*>(piAutreItem),
                                         bFlag, static_cast<CDataAccess*>(piCible));
}

IDataAccess* CDataAccess::vxpiCopyContext(CHashTableBounce* /*pclCopies*/, ICopyContextInfo* /*piInfo*/,
                                          u32 /*nOptions*/) {
  __xPasEncore(69);
}


// ---- Writing through the SQL library: the access's own writes (the
// distinct-record hash and the replication name are not carried by them).

void CDataAccess::xHModifie(i64 nNumero, u64 nOptions, const wchar_t* /*pszReplication*/) {
  vxHModifie(nNumero, nOptions);
}

void CDataAccess::xHAjoute(u64 nOptions, CDistinctRecordHash* /*pclDistinct*/,
                           const wchar_t* /*pszReplication*/) {
  vxHAjoute(nOptions);
}

}  // namespace vj
