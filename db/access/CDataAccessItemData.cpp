// The item values of a data access: how they are made, kept in the lists,
// found, renewed across a description change and let go, and what is built
// directly on them (values, spaces, composed keys).
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/manager/CNomCompare.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "util/any/CAny.h"
#include "util/containers/CListesRendues.h"

namespace vj {

namespace {

// The rooms of the item values' lists (memo, key, all) and of the table of
// names that an access gave back at its end, kept for the next access the
// thread fills: a statement opens and closes its accesses (its table's,
// its query's, its view's) each time, each list a block of the heap taken
// at its first add and given back at the close.
thread_local CListesRendues<4, 64, CItemData*, CItemData*, CItemData*, CNomsItemData::STEntree> tg_clSallesItemData;

// A new item value of the access for an item, with its browse state; a
// failure frees it and goes on. In line in each filling road (a call for
// each value of each access a statement opens).
[[gnu::always_inline]] inline CItemData* DataAccessItem_xpclNouvelle(CDataAccess* pclAcces, CItem* pclItem) {
  auto* pcl = new CItemData(pclAcces, pclItem);
  pcl->AddRef();  // the maker's, until the lists hold it
  try {
    pcl->xInitLastItem(false);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

}  // namespace

CNomCourt CDataAccess::__clCleItem(const CItemData* pcl) {
  const CItem* pclItem = pcl->pclGetItem();
  if (pclItem == nullptr) return CNomCourt();
  // The item's own NAME when it keeps one (the same mapping), its holder
  // copied (made from its mapped text measured to its terminator, it is
  // that text whole), else the compared form QBMISC_sNomCompare gives, made
  // without a string of its own.
  if (!pclItem->m_sNOM.empty()) return pclItem->m_sNOM;
  return CNomCourt(CNomCompare(pclItem->pszGetName()).sv());
}

bool CDataAccess::__bCleItemEst(const CItemData* pcl, const wchar_t* pszNOM) {
  const CItem* pclItem = pcl->pclGetItem();
  if (pclItem == nullptr) return *pszNOM == L'\0';
  const wchar_t* pszNAME = pclItem->pszGetNAME();
  if (*pszNAME != L'\0') return std::wcscmp(pszNAME, pszNOM) == 0;
  return CNomCompare(pclItem->pszGetName()).sv() == std::wstring_view(pszNOM);
}

void CDataAccess::__Relache(CItemData** ppcl) {
  if (*ppcl != nullptr) (*ppcl)->dwRelease();
  *ppcl = nullptr;
}

void CDataAccess::__PrendSallesItemData() noexcept {
  // A fresh access (or one emptied): its lists start with the rooms of the
  // last ones the thread's accesses gave back.
  if (m_tabItemData.capacity() == 0 && m_tabItemDataMemo.empty() && m_tabItemDataCle.empty() &&
      m_clNomsItemData.bVide())
    tg_clSallesItemData.Prend(m_tabItemDataMemo, m_tabItemDataCle, m_tabItemData, m_clNomsItemData.tabSalle());
}

void CDataAccess::xAddItemDatasToDataAccess(const CTableDesc* pclDesc) {
  if (pclDesc == nullptr) return;
  __PrendSallesItemData();
  // An access that holds no item value yet (each one a statement opens) is
  // filled by the road of its own.
  if (m_tabItemData.empty() && m_tabItemDataMemo.empty() && m_tabItemDataCle.empty() &&
      m_pclItemDataIdAuto == nullptr && m_clNomsItemData.bVideSansIndex() &&
      pclDesc->tabGetItems().size() <= CNomsItemData::kSANS_INDEX) {
    __xAddItemDatasNeuves(pclDesc->tabGetItems());
    return;
  }
  // Room for the whole description at once (added one by one, the array
  // was moved at each growth: three times for four items).
  const std::size_t nItems = pclDesc->tabGetItems().size();
  m_tabItemData.reserve(m_tabItemData.size() + nItems);
  for (CItem* pclItem : pclDesc->tabGetItems()) {
    CItemData* pcl = DataAccessItem_xpclNouvelle(this, pclItem);
    try {
      // An item of no computed default has none to write in the record
      // (xRazExpression's own first answer, without its call and the
      // record's).
      if (pclItem != nullptr && pclItem->bHasComputedDefaultValue()) pcl->xRazExpression(vpclGetCurrentRecord());
      xAddItemData(pcl);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
    pcl->dwRelease();  // the lists hold it now
  }
}

void CDataAccess::__xAddItemDatasNeuves(const std::vector<CItem*>& tabItems) {
  // What xAddItemData gives each new value, in the same order, the rooms of
  // the four lists made first for all of them: the table of names is empty
  // and needs no index for these few, so that a name is looked for among
  // this loop's alone, and each value takes all its uses at once, the
  // maker's passing to the list of all (its making and its release of
  // before, no other holder between them).
  // The memo and key lists take the description's count too, without
  // counting theirs first: their rooms go back to the thread's keeper with
  // the list's.
  const std::size_t n = tabItems.size();
  m_tabItemData.reserve(n);
  m_tabItemDataMemo.reserve(n);
  m_tabItemDataCle.reserve(n);
  m_clNomsItemData.xPrepareAjoutsSansIndex(n);
  for (CItem* pclItem : tabItems) {
    CItemData* pcl = DataAccessItem_xpclNouvelle(this, pclItem);
    int nUtilisations = 0;
    try {
      if (pclItem != nullptr && pclItem->bHasComputedDefaultValue()) pcl->xRazExpression(vpclGetCurrentRecord());
      if (pclItem != nullptr) {
        CNomCourt clNOM;
        const CNomCourt* psNOM = &pclItem->m_sNOM;
        if (psNOM->empty()) {
          clNOM = __clCleItem(pcl);
          psNOM = &clNOM;
        }
        // A long name's copy, the one step that may fail, before the lists.
        if (m_clNomsItemData.nTrouve(psNOM->sv()) == CNomsItemData::npos) {
          m_clNomsItemData.xAjouteAbsentSansIndex(*psNOM, pcl);
          ++nUtilisations;
        }
      }
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
    m_tabItemData.push_back(pcl);
    ++m_nSerieItemData;
    if (pclItem != nullptr) {
      if (pclItem->bMemo()) {
        ++nUtilisations;
        m_tabItemDataMemo.push_back(pcl);
        pcl->SetItemMemoIndice(static_cast<u32>(m_tabItemDataMemo.size() - 1));
      }
      if (pclItem->wGetKeyType() >= CItem::kCLE_COMPOSEE) {
        ++nUtilisations;
        m_tabItemDataCle.push_back(pcl);
      }
      if (pclItem->bIsIdAuto() && m_pclItemDataIdAuto == nullptr) {
        ++nUtilisations;
        m_pclItemDataIdAuto = pcl;
      }
    }
    if (nUtilisations != 0) pcl->PrendUtilisations(nUtilisations);
  }
}

void CDataAccess::xAddItemData(CItemData* pcl) { xAddItemDataEx(pcl, true); }

void CDataAccess::xAddItemDataEx(CItemData* pcl, bool bListeMemo) {
  if (pcl == nullptr) return;
  const CItem* pclItem = pcl->pclGetItem();
  const bool bMemo = bListeMemo && pclItem != nullptr && pclItem->bMemo();
  const bool bCle = pclItem != nullptr && pclItem->wGetKeyType() >= CItem::kCLE_COMPOSEE;
  // The table's key read where the item keeps it (its own NAME, as
  // __clCleItem copies it), else made once: copied only into the table's
  // entry, where it was copied into a key, moved into the add and again
  // into the entry.
  CNomCourt clNOM;
  const CNomCourt* psNOM = &clNOM;
  if (pclItem != nullptr) {
    if (!pclItem->m_sNOM.empty())
      psNOM = &pclItem->m_sNOM;
    else
      clNOM = __clCleItem(pcl);
  }
  const bool bTable = pclItem != nullptr && m_clNomsItemData.nTrouve(psNOM->sv()) == CNomsItemData::npos;
  // Room first, so that a refused allocation leaves every list as it was:
  // the array grows to one and a half times the new count when full, eight
  // at first (a node's item values come one by one: the first four made
  // the list three times).
  __PrendSallesItemData();
  const auto Reserve = [](std::vector<CItemData*>* ptab) {
    if (ptab->size() == ptab->capacity())
      ptab->reserve(std::max<std::size_t>(8, ptab->size() + 1 + (ptab->size() + 1) / 2));
  };
  Reserve(&m_tabItemData);
  if (bMemo) Reserve(&m_tabItemDataMemo);
  if (bCle) Reserve(&m_tabItemDataCle);
  // The table of names takes its room first too, and its entry: a long
  // name's copy, the one step of the add that may fail, comes before the
  // lists change.
  if (bTable) {
    m_clNomsItemData.xPrepareAjout();
    m_clNomsItemData.xAjouteAbsent(*psNOM, pcl);
    pcl->AddRef();  // the table's
  }
  pcl->AddRef();
  m_tabItemData.push_back(pcl);
  ++m_nSerieItemData;
  if (bMemo) {
    pcl->AddRef();
    m_tabItemDataMemo.push_back(pcl);
    pcl->SetItemMemoIndice(static_cast<u32>(m_tabItemDataMemo.size() - 1));
  }
  if (bCle) {
    pcl->AddRef();
    m_tabItemDataCle.push_back(pcl);
  }
  if (pclItem != nullptr && pclItem->bIsIdAuto() && m_pclItemDataIdAuto == nullptr) {
    pcl->AddRef();
    m_pclItemDataIdAuto = pcl;
  }
}

void CDataAccess::_UpdateItemData(const CTableDesc* pclDesc) {
  if (pclDesc == nullptr) return;
  for (CItem* pclItem : pclDesc->tabGetItems()) {
    const std::wstring sNOM = QBMISC_sNomCompare(pclItem->pszGetName());
    CItemData* pcl = nullptr;
    const std::size_t nPlace = m_clNomsItemData.nTrouve(sNOM);
    if (nPlace != CNomsItemData::npos) {
      // The same object across the change, in its place, under its (new)
      // item's name (another entry of that name keeps it: this one goes).
      pcl = m_clNomsItemData[nPlace].pcl;
      try {
        pcl->UpdateItemData(pclItem);
      } catch (...) {
        m_clNomsItemData.xbRenomme(nPlace, __clCleItem(pcl));
        throw;
      }
      m_clNomsItemData.xbRenomme(nPlace, __clCleItem(pcl));
      pcl->AddRef();  // the loop's own, as a new one has
    } else {
      pcl = DataAccessItem_xpclNouvelle(this, pclItem);
    }
    try {
      xAddItemData(pcl);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
    pcl->dwRelease();
  }
}

void CDataAccess::xReinitExistingItemData(const wchar_t* pszItem) {
  CItemData* pcl = xpclGetItemData(pszItem);
  for (const CItemData* pclCle : m_tabItemDataCle) {
    if (pclCle == pcl) return;
  }
  const CItem* pclItem = pcl->pclGetItem();
  const int nRang = pclItem != nullptr ? pclItem->nGetKeyIndice() : 0;
  const size_t n = nRang < 0 ? 0 : static_cast<size_t>(nRang) < m_tabItemDataCle.size() ? static_cast<size_t>(nRang)
                                                                                        : m_tabItemDataCle.size();
  m_tabItemDataCle.reserve(m_tabItemDataCle.size() + 1);
  pcl->AddRef();
  m_tabItemDataCle.insert(m_tabItemDataCle.begin() + static_cast<std::ptrdiff_t>(n), pcl);
  pcl->xInitLastItem(true);
}

void CDataAccess::SetItemDataAvailable(bool b) {
  for (CItemData* pcl : m_tabItemData) pcl->SetAvailable(b);
}

void CDataAccess::_xRazExpression(CRecord* pclRecord) {
  for (CItemData* pcl : m_tabItemData) pcl->xRazExpression(pclRecord);
}

void CDataAccess::_FreeTabItemData() {
  CNomsItemData clNoms;
  __FreeTabItemData(clNoms);
}

// Out of line, as it was before its second argument: the engine's link
// order places it (db/vj210qb.ordre).
[[gnu::noinline]] void CDataAccess::__FreeTabItemData(CNomsItemData& clNoms, bool bNomsAussi) {
  ++m_nSerieItemData;
  // Taken out first, given back after: a release may end the value.
  std::vector<CItemData*> tabMemo;
  std::vector<CItemData*> tabCle;
  std::vector<CItemData*> tab;
  tabMemo.swap(m_tabItemDataMemo);
  tabCle.swap(m_tabItemDataCle);
  tab.swap(m_tabItemData);
  for (CItemData* pcl : tabMemo) pcl->dwRelease();
  for (CItemData* pcl : tabCle) pcl->dwRelease();
  if (bNomsAussi) {
    for (CItemData* pcl : tab) pcl->RelacheUtilisations(2);
  } else {
    for (CItemData* pcl : tab) pcl->dwRelease();
  }
  // The rooms for the thread's next access (an access emptied again, at
  // its destruction after its termination, has none to give).
  if (tab.capacity() != 0) tg_clSallesItemData.Rend(tabMemo, tabCle, tab, clNoms.tabSalle());
}

void CDataAccess::_FreeItemDataMembre(const CTableDesc* pclDesc) {
  const auto bGarde = [pclDesc](const CItemData* pcl) {
    if (pcl == nullptr || pclDesc == nullptr) return false;
    const CItem* pclItem = pcl->pclGetItem();
    return pclItem != nullptr && pclDesc->pclGetItem(pclItem->pszGetName()) != nullptr;
  };
  for (CItemData** ppcl : {&m_pclDerniereItemData, &m_pclItemFiltre, &m_pclItemFiltre2}) {
    if (!bGarde(*ppcl)) *ppcl = nullptr;
  }
  __Relache(&m_pclItemDataIdAuto);
}

void CDataAccess::_FreeHashItemData(const CTableDesc* pclDesc) {
  // Taken out first, given back after: a release may end the value.
  const std::vector<CItemData*> tab = m_clNomsItemData.xtabRetireSi(
      [pclDesc](CItemData* pcl) { return pclDesc == nullptr || pclDesc->pclGetItem(pcl->pszGetName()) == nullptr; });
  for (CItemData* pcl : tab) pcl->dwRelease();
}

void CDataAccess::_FreeDataAccessItemData() {
  __Relache(&m_pclItemDataIdAuto);
  m_pclDerniereItemData = nullptr;
  m_pclItemFiltre = nullptr;
  m_pclItemFiltre2 = nullptr;
  // An access emptied already (its end after its termination, each access
  // a statement closes): no value to let go, no room to give back, the
  // series moved as the lists' emptying moves it.
  if (m_tabItemData.capacity() == 0 && m_tabItemDataMemo.capacity() == 0 && m_tabItemDataCle.capacity() == 0 &&
      m_clNomsItemData.bVideSansIndex() && m_clNomsItemData.tabSalle().capacity() == 0) {
    ++m_nSerieItemData;
    return;
  }
  CNomsItemData clNoms;
  clNoms.Swap(m_clNomsItemData);
  // The table holds the list's values in the list's order (every value
  // added to both at once, nearly always): each value's two uses go back
  // together at the list's turn, where its last one went. The table's
  // came first and were never the last (the list's came after), so the
  // contents and the objects still go at the same release, in the same
  // order, with one release a value fewer.
  const std::size_t n = clNoms.nGetCount();
  bool bEnsemble = n == m_tabItemData.size();
  for (std::size_t i = 0; bEnsemble && i < n; ++i) bEnsemble = clNoms[i].pcl == m_tabItemData[i];
  if (!bEnsemble)
    for (const CNomsItemData::STEntree& st : clNoms) st.pcl->dwRelease();
  __FreeTabItemData(clNoms, bEnsemble);
}

CItemData* CDataAccess::pclGetItemDataByNAME(const wchar_t* pszNOM) const {
  if (pszNOM == nullptr) return nullptr;
  if (m_pclDerniereItemData != nullptr && __bCleItemEst(m_pclDerniereItemData, pszNOM)) return m_pclDerniereItemData;
  return m_clNomsItemData.pclTrouve(pszNOM);
}

CItemData* CDataAccess::pclGetItemDataByNAME(const wchar_t* pszNOM, std::size_t nPlace) const {
  if (pszNOM == nullptr) return nullptr;
  if (m_pclDerniereItemData != nullptr && __bCleItemEst(m_pclDerniereItemData, pszNOM)) return m_pclDerniereItemData;
  return m_clNomsItemData.pclTrouve(pszNOM, nPlace);
}

CItemData* CDataAccess::pclGetItemData(const wchar_t* pszNom) const {
  if (pszNom == nullptr) return nullptr;
  // No item value named yet (a query's first column looked for before its
  // add): none to find, whatever the name's form, which is not made.
  if (m_pclDerniereItemData == nullptr && m_clNomsItemData.nGetCount() == 0) return nullptr;
  return pclGetItemDataByNAME(CNomCompare(pszNom).psz());
}

CItem* CDataAccess::vpclGetItemByIndice(int i) const {
  const CItemData* pcl = i >= 0 ? pclGetNItemData(static_cast<u32>(i)) : nullptr;
  return pcl != nullptr ? pcl->pclGetItem() : nullptr;
}

CItem* CDataAccess::vpclGetItemByName(const wchar_t* pszNom) const {
  const CItemData* pcl = pclGetItemData(pszNom);
  return pcl != nullptr ? pcl->pclGetItem() : nullptr;
}

CItemData* CDataAccess::pclGetItemData(const CItem* pclItem) const {
  return pclItem != nullptr ? pclGetItemDataByNAME(CNomCompare(pclItem->pszGetName()).psz()) : nullptr;
}

CItemData* CDataAccess::pclGetItemDataByGUID(const _GUID& stGUID) const {
  for (CItemData* pcl : m_tabItemData) {
    const CItem* pclItem = pcl->pclGetItem();
    if (pclItem == nullptr) continue;
    const _GUID st = pclItem->vstGetGUID();
    if (std::memcmp(&st, &stGUID, sizeof(_GUID)) == 0) return pcl;
  }
  return nullptr;
}

CItemData* CDataAccess::xpclGetItemData(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_tabItemData.size()) xThrowError(27, 19, 71037, i + 1, pszGetName());
  return m_tabItemData[static_cast<size_t>(i)];
}

CItemData* CDataAccess::xpclGetItemData(const wchar_t* pszNom) const {
  if (pszNom == nullptr || *pszNom == L'\0') {
    if (m_pclDerniereItemData == nullptr) xThrowError(27, 6, 71020, pszGetName());
    return m_pclDerniereItemData;
  }
  if (CItemData* pcl = pclGetItemData(pszNom)) return pcl;
  // A decimal number names the item at that place. Read wide, so that a
  // number past any int stays past the count instead of wrapping onto a
  // small one.
  wchar_t* pszFin = nullptr;
  const long long n = std::wcstoll(pszNom, &pszFin, 10);
  if (pszFin != pszNom && n >= 1 && static_cast<unsigned long long>(n) <= m_tabItemData.size()) {
    return m_tabItemData[static_cast<size_t>(n) - 1];
  }
  xThrowError(27, 1, 71036, pszNom, pszGetName());
}

CItemData* CDataAccess::xpclGetAndSetLastItemData(const wchar_t* pszNom) {
  CItemData* pcl = xpclGetItemData(pszNom);
  m_pclDerniereItemData = pcl;
  return pcl;
}

CItemData* CDataAccess::xpclGetVisibleItemData(const wchar_t* pszNom) const {
  CItemData* pcl = xpclGetItemData(pszNom);
  const CItem* pclItem = pcl->pclGetItem();
  if ((pcl->byGetFlags() & CItemData::kFLAG_ACCESSIBLE) == 0 || pclItem == nullptr || pclItem->bHidden()) {
    xThrowError(27, 2, 71036, pszNom != nullptr ? pszNom : L"", pszGetName());
  }
  return pcl;
}

IItemData* CDataAccess::xpiExternalGetItemData(const wchar_t* pszNom) const { return xpclGetVisibleItemData(pszNom); }

void CDataAccess::xSetItemDataValue(const wchar_t* pszNom, CItemData* pclSource) {
  CItemData* pcl = xpclGetVisibleItemData(pszNom);
  CXError clErreur(&gstMyModuleInfo7);
  if (!pcl->bSetValue(static_cast<const IItemData*>(pclSource), &clErreur)) xThrowError(&clErreur, 0);
}

void CDataAccess::vxErrModifiy_GetItemDataValue(CAny* pclSortie, const wchar_t* pszItem, int nIndice, int eKind) {
  CItemData* pcl = xpclGetItemData(pszItem);
  CDataAccess* pclProprietaire = pcl->pclGetOwnerAccess();
  if (pclProprietaire == nullptr || pclProprietaire == this) xThrowError(27, 73, kQB_ERREUR_GPF);
  pclProprietaire->vxErrModifiy_GetItemDataValue(pclSortie, pcl->pszGetName(), nIndice, eKind);
}

IItemData* CDataAccess::piGetItemData(const wchar_t* pszNom) const { return pclGetItemData(pszNom); }

namespace {
// The item value's file number of its errors: a row's write by bytes
// refuses as each holder's vbEcritParOctets would.
constexpr unsigned kDA_ITEMDATA_FICHIER = 14;
}  // namespace

bool CDataAccess::vbEcritLigneParOctets(IItemData* const* tabItems, const void* const* tabDonnees,
                                        const int* tabIndices, int n, CXError* pclErreur) {
  // The current record found once for the row. Each holder's write is
  // vbEcritParOctets's: into a record of this engine's layout, its item's
  // bytes written in place (a holder of a kind by bytes is of no text nor
  // binary type, its value's data never null: the record's own road of
  // vxSetItemValue); else, or for a holder of another access, by the
  // holder itself.
  CRecord* pclRecord = vpclGetCurrentRecord();
  CRecordQB* pclQB = pclCommeRecordQB(pclRecord);
  int i = 0;
  try {
    if (pclQB != nullptr) i = pclQB->xnEcritOctetsFixes(this, tabItems, tabDonnees, tabIndices, n);
  } catch (CXError& e) {
    return bSetErrorForKL_And_RetFALSE(&e, pclErreur);
  } catch (...) {
    return bSetGPFForKL_And_RetFALSE(kDA_ITEMDATA_FICHIER, 34, pclErreur);
  }
  for (; i < n; ++i)
    if (!tabItems[i]->vbEcritParOctets(tabDonnees[i], tabIndices[i], pclErreur)) return false;
  return true;
}

IItemData* CDataAccess::piGetItemDataIndice(int i) const {
  return i >= 0 ? pclGetNItemData(static_cast<u32>(i)) : nullptr;
}

void CDataAccess::vxGetItemValue(const CItem* pclItem, CAny* pclValeur, int nIndice, const CRecord* pclRecord) {
  CItemData* pcl = xpclGetItemData(pclItem->pszGetName());
  pcl->vxGetValue(pclValeur, pclRecord != nullptr ? pclRecord : vpclGetCurrentRecord(), nIndice, 0);
}

void CDataAccess::vxSetValue(const CItem* pclItem, CAny* pclValeur, int nIndice, CRecord* pclRecord) {
  CItemData* pcl = xpclGetItemData(pclItem->pszGetName());
  pcl->xSetValue(pclRecord != nullptr ? pclRecord : vpclGetCurrentRecord(), pclValeur, nIndice, 0);
}

bool CDataAccess::vbItemHasChanged(const CItem* pclItem, const CRecord* pclPremier, const CRecord* pclSecond,
                                   int /*nIndice*/) {
  const bool bEvalue = pclItem->bIsComputed() &&
                       (pclItem->m_byCalcule & (CItem::kETAT_PERSISTE | CItem::kETAT_NATIF_PRESENT)) == 0;
  if (bEvalue) return xpclGetItemData(pclItem->pszGetName())->bHasChanged(pclSecond, pclPremier, -1);
  return pclItem->bHasChanged(pclSecond, pclPremier, -1);
}

void CDataAccess::xHVersRubrique(int nItem, int nIndice, const wchar_t* pszSeparateur, CAny* pclValeur) {
  if (nItem < 1 || static_cast<size_t>(nItem) > m_tabItemData.size()) {
    xThrowError(27, 19, 71037, nItem, pszGetName());
  }
  const wchar_t* pszSep = pszSeparateur != nullptr && *pszSeparateur != L'\0' ? pszSeparateur : L"\t";
  m_tabItemData[static_cast<size_t>(nItem) - 1]->xSetValueWithCheck(pclValeur, nIndice, pszSep);
}

bool CDataAccess::bFirstComponentInComposedKey(const wchar_t* pszItem) const {
  const std::wstring sNOM = QBMISC_sNomCompare(pszItem);
  if (sNOM.empty()) return false;
  for (const CItemData* pcl : m_tabItemDataCle) {
    const CItem* pclItem = pcl->pclGetItem();
    if (pclItem == nullptr || !pclItem->bComposedKey() || pclItem->nGetNumComponents() == 0) continue;
    const CItem* pclPremier = pclItem->piGetComponent(0);
    if (pclPremier != nullptr && sNOM == QBMISC_sNomCompare(pclPremier->pszGetName())) return true;
  }
  return false;
}

int CDataAccess::xnCompareKey(const CItem* pclItem, const CAny* pclA, const CAny* pclB) const {
  _IncreaseCritical();
  int n = 0;
  try {
    n = CTableGeneric::xnCompareGenericKeyValue(const_cast<CDataAccess*>(this), pclItem, pclA, pclB);
  } catch (...) {
    _DecreaseCritical();
    throw;
  }
  _DecreaseCritical();
  return n;
}

int CDataAccess::veGetSpace(const wchar_t* pszItem) const {
  if (pszItem != nullptr && std::wcscmp(pszItem, L"*") == 0) {
    return m_pclParametres != nullptr ? m_pclParametres->nGetStatus(L"*", 15) : 0;
  }
  return eGetSpace(xpclGetItemData(pszItem));
}

int CDataAccess::eGetSpace(const CItemData* pcl) const { return pcl->eGetSpace(); }

int CDataAccess::veGetSpaceByItemIndice(u32 i) const {
  if (i >= m_tabItemData.size()) xThrowError(27, 19, 71037, static_cast<int>(i) + 1, pszGetName());
  return m_tabItemData[i]->eGetSpace();
}

int CDataAccess::_vxSetSpace(const wchar_t* pszItem, int eMode) {
  if (pszItem != nullptr && std::wcscmp(pszItem, L"*") == 0) {
    for (CItemData* pcl : m_tabItemData) pcl->eSetSpace(eMode);
    return static_cast<int>(m_tabItemData.size());
  }
  return xpclGetItemData(pszItem)->eSetSpace(eMode);
}

}  // namespace vj
