// The name list of a query node: its columns by table name, alias and item
// name, each entry holding its item value.
#include <algorithm>
#include <memory>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/query/CQuery.h"
#include "include/IInfoRubrique.h"

namespace vj {

void CQuery::__ReleaseListQuery(bool bGardeListe) {
  // The name table borrows the entries: it goes before they do. A node that
  // lives on keeps an empty table, or none when its own held entries (the
  // next add makes one, and a lookup in none finds nothing, as in an empty
  // one): a table made here at a node's termination was freed unused by
  // the node's end a moment later.
  if (!bGardeListe || (m_pclListeQuery != nullptr && m_pclListeQuery->dwGetNumElement() != 0)) __RendListe();
  std::vector<CItemDataQuery*> tab;
  tab.swap(m_tabListeQuery);
  for (CItemDataQuery* pcl : tab) pcl->dwRelease();
  if (CRecord* pcl = m_pclValuedRecord) {
    m_pclValuedRecord = nullptr;
    pcl->dwRelease();
  }
}

void CQuery::_FreeItemAndRecord() {
  __ReleaseListQuery(true);
  _FreeDataAccessItemData();
}

void CQuery::__xAddItemDataToListQuery(IInfoRubrique* piColonne, CItemData* pclItemData, const wchar_t* pszTable) {
  auto* pcl = new CItemDataQuery();
  pcl->dwAddRef();
  try {
    const wchar_t* pszAlias = piColonne != nullptr ? piColonne->vpszGetNomAlias() : nullptr;
    if (pszAlias != nullptr && *pszAlias != L'\0') pcl->xSetAliasName(pszAlias);
    if (piColonne != nullptr && piColonne->eGetTypeRubrique() == 1)
      pcl->xSetTableName(pszGetName(), false);
    else if (pszTable != nullptr)
      pcl->xSetTableName(pszTable, true);
    else if (piColonne != nullptr)
      pcl->xSetTableName(piColonne->pszGetNomFichier(), false);
    pcl->SetItemData(pclItemData);
    // Room first (the add below cannot fail then), by half again when
    // full: room for one more at each column made the list again at each.
    if (m_tabListeQuery.size() == m_tabListeQuery.capacity())
      m_tabListeQuery.reserve(std::max<std::size_t>(4, m_tabListeQuery.size() + 1 + (m_tabListeQuery.size() + 1) / 2));
    __xclListe().xAddElement(pcl, pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  m_tabListeQuery.push_back(pcl);
}

namespace {

// The list of names the thread's last query node let go, emptied as a new
// one. After the thread's keeper ended (a node ended during the thread's
// exit), lists are made and freed as before.
struct STListeRendue {
  std::unique_ptr<CHashItemDataQuery> p;
  bool bVivant = true;
  ~STListeRendue() { bVivant = false; }
};
thread_local STListeRendue tg_stListeRendue;

}  // namespace

void CQuery::__RendListe() noexcept {
  if (m_pclListeQuery == nullptr) return;
  STListeRendue& st = tg_stListeRendue;
  // Its own comparison and hash (a copy's walk sets another comparison for
  // its time, and puts this one back).
  if (st.bVivant && st.p == nullptr && m_pclListeQuery->pfGetCmp() == &CHashItemDataQuery::nCompare &&
      m_pclListeQuery->pfGetHashVal() == &CHashItemDataQuery::dwHashVal &&
      m_pclListeQuery->bVideCommeNeuve(kTAILLE_LISTE)) {
    st.p = std::move(m_pclListeQuery);
    return;
  }
  m_pclListeQuery.reset();
}

std::unique_ptr<CHashItemDataQuery> CQuery::__s_xpclNouvelleListe() {
  STListeRendue& st = tg_stListeRendue;
  if (st.bVivant && st.p != nullptr) return std::move(st.p);
  return std::make_unique<CHashItemDataQuery>(kTAILLE_LISTE);
}

CHashItemDataQuery& CQuery::__xclListe() {
  if (m_pclListeQuery == nullptr) m_pclListeQuery = __s_xpclNouvelleListe();
  return *m_pclListeQuery;
}

CItemData* CQuery::__pclCherche(const CItemDataQuery& clCle) const {
  if (m_pclListeQuery == nullptr || clCle.pszGetItemName() == nullptr) return nullptr;
  void* p = nullptr;
  if (!m_pclListeQuery->bGetElement(&clCle, &p, nullptr) || p == nullptr) return nullptr;
  return static_cast<CItemDataQuery*>(p)->pclGetItemData();
}

CItemData* CQuery::pclGetItemDataOfListQuery(const wchar_t* pszNom) const {
  return __pclCherche(CItemDataQuery(L"", pszNom, CItemDataQuery::MODE_ITEM));
}

CItemData* CQuery::vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int /*nNiveau*/) const {
  return __pclCherche(CItemDataQuery(pszTable, pszItem, CItemDataQuery::MODE_ITEM_ET_TABLE));
}

CItemData* CQuery::pclGetItemData(const wchar_t* pszNom) const {
  if (eGetAccessType() == kACCES_SELECTION) return CDataAccess::pclGetItemData(pszNom);
  return pclGetItemDataOfListQuery(pszNom);
}

const wchar_t* CQuery::pszGetDefaultParsingItemName() const {
  if (eGetAccessType() == kACCES_SELECTION) return CDataAccess::pszGetDefaultParsingItemName();
  const auto Premier = [this](auto&& bConvient) -> const CItemDataQuery* {
    for (const CItemDataQuery* pcl : m_tabListeQuery) {
      const CItemData* pclItemData = pcl->pclGetItemData();
      const CItem* pclItem = pclItemData != nullptr ? pclItemData->pclGetItem() : nullptr;
      if (pclItem != nullptr && bConvient(*pclItem)) return pcl;
    }
    return nullptr;
  };
  const CItemDataQuery* pcl = Premier([](const CItem& cl) { return cl.bIsKey(); });
  if (pcl == nullptr) pcl = Premier([](const CItem& cl) { return !cl.bMemo(); });
  if (pcl == nullptr && !m_tabListeQuery.empty()) pcl = m_tabListeQuery.front();
  const wchar_t* psz = pcl != nullptr ? pcl->pszGetItemName() : nullptr;
  return psz != nullptr ? psz : L"";
}

IItemData* CQuery::xpiExternalGetItemData(const wchar_t* pszNom) const {
  CItemData* pcl = pclGetItemData(pszNom);
  if (pcl == nullptr || (pcl->byGetFlags() & CItemData::kFLAG_ACCESSIBLE) == 0 || pcl->pclGetItem() == nullptr ||
      pcl->pclGetItem()->bHidden())
    xThrowError(34, 1, 71036, pszNom != nullptr ? pszNom : L"", pszGetName());
  return pcl;
}

}  // namespace vj
