// The name list of a query node: its columns by table name, alias and item
// name, each entry holding its item value.
#include <algorithm>
#include <memory>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/query/CQuery.h"
#include "include/IInfoRubrique.h"
#include "util/containers/CListesRendues.h"

namespace vj {

namespace {

// The rooms of the three lists of columns (the name list's entries, the
// elements, the offsets) that a node gave back at its end, kept for the
// next node the thread fills: a statement makes and ends its query's nodes
// each time, each list a block of the heap taken at its first column and
// given back at the end. Two sets: a statement of one table makes one
// node, a view or a join a few more, and a room kept past them changes
// where the heap puts the statement's other blocks for nothing.
thread_local CListesRendues<2, 64, CItemDataQuery*, i32, u32> tg_clSallesColonnes;

}  // namespace

void CQuery::__PrendSallesRendues() noexcept {
  tg_clSallesColonnes.Prend(m_tabListeQuery, m_tabIndices, m_tabOffsets);
}

void CQuery::__RendSallesColonnes() noexcept {
  if (m_tabListeQuery.capacity() != 0 || m_tabIndices.capacity() != 0 || m_tabOffsets.capacity() != 0)
    tg_clSallesColonnes.Rend(m_tabListeQuery, m_tabIndices, m_tabOffsets);
}

void CQuery::__ReleaseListQuery() {
  // The name table borrows the entries: it goes before they do, whether
  // the node lives on or not (its next use makes it again from the entries
  // the node holds then, none here).
  delete m_pclListeQuery.exchange(nullptr, std::memory_order_acq_rel);
  std::vector<CItemDataQuery*> tab;
  tab.swap(m_tabListeQuery);
  for (CItemDataQuery* pcl : tab) pcl->dwRelease();
  // The list's room stays the node's, empty, when no entry came meanwhile.
  tab.clear();
  if (m_tabListeQuery.capacity() == 0) m_tabListeQuery.swap(tab);
  if (CRecord* pcl = m_pclValuedRecord) {
    m_pclValuedRecord = nullptr;
    pcl->dwRelease();
  }
}

void CQuery::_FreeItemAndRecord() {
  __ReleaseListQuery();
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
    __PrendSallesColonnes();
    if (m_tabListeQuery.size() == m_tabListeQuery.capacity())
      m_tabListeQuery.reserve(std::max<std::size_t>(4, m_tabListeQuery.size() + 1 + (m_tabListeQuery.size() + 1) / 2));
    // A table made already holds every entry: this one too. None made, the
    // entry is in the list its making reads.
    if (CHashItemDataQuery* pclTable = m_pclListeQuery.load(std::memory_order_acquire))
      pclTable->xAddElement(pcl, pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  m_tabListeQuery.push_back(pcl);
}

CHashItemDataQuery& CQuery::__xclListe() const {
  if (CHashItemDataQuery* pclTable = m_pclListeQuery.load(std::memory_order_acquire)) return *pclTable;
  // The adds the entries made, in their order, into a table of the same
  // room: the same chains in the same order, so a search finds what the
  // table made at each add would have found. Kept once whole; a search
  // that made one at the same time keeps the other's.
  auto pcl = std::make_unique<CHashItemDataQuery>(19);
  for (CItemDataQuery* pclEntree : m_tabListeQuery) pcl->xAddElement(pclEntree, pclEntree);
  CHashItemDataQuery* pclAvant = nullptr;
  if (!m_pclListeQuery.compare_exchange_strong(pclAvant, pcl.get(), std::memory_order_acq_rel)) return *pclAvant;
  return *pcl.release();
}

CItemData* CQuery::__pclCherche(const CItemDataQuery& clCle) const {
  // No entry: nothing to find, and no table to make for it.
  if (m_tabListeQuery.empty() || clCle.pszGetItemName() == nullptr) return nullptr;
  void* p = nullptr;
  if (!__xclListe().bGetElement(&clCle, &p, nullptr) || p == nullptr) return nullptr;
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
