// The columns of a query node: the source's item values it shares, their
// places in the flat transfer record, and the record of its valued columns.
#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordGeneric.h"
#include "db/query/CQuery.h"
#include "include/IInfoRubrique.h"

namespace vj {

namespace {

// The column copies a thread's selections made last (two of each set of
// source items, 32 in all), each kept with the source item it was made
// from (one reference, so that no other item takes its address), a private
// copy of that item as it stood, and what the copy took of the column (its
// name, the access's name, its element, its options): a column of the same
// source item standing the same, field by field, copied the same, is that
// copy, shared (a new reference) instead of made and ended again. Only an
// item the language may not change (read only, and its copies with it) and
// of the simple kind (no link, linked key or external type, defaults of
// numbers or owned texts) is kept: a shared copy is read by all its holders
// and written by none, as a table's items are by all the accesses that
// hold them.
class CCopiesColonnes {
 public:
  // Sets of two places, a source's set told by its address: a column's
  // look-up reads two places, not all of them.
  static constexpr std::size_t kENSEMBLES = 16;
  static constexpr std::size_t kVOIES = 2;

  CCopiesColonnes() = default;
  CCopiesColonnes(const CCopiesColonnes&) = delete;
  CCopiesColonnes& operator=(const CCopiesColonnes&) = delete;
  ~CCopiesColonnes() {
    for (STGardee& st : m_ast) __Vide(&st);
  }

  struct STCle {
    const CItem* pclSource;
    std::wstring_view sNom;
    std::wstring_view sAcces;
    bool bSource;  // the copy names the access and the item as its source
    int nElement;
    bool bTout;
    u32 nOptions;
  };

  // The copy kept for that column (no reference taken); null when none.
  CItem* pclTrouve(const STCle& stCle) const noexcept {
    const std::size_t n = __nEnsemble(stCle.pclSource);
    for (std::size_t i = 0; i < kVOIES; ++i) {
      const STGardee& st = m_ast[n + i];
      if (st.pclCopie == nullptr || st.pclSource != stCle.pclSource || st.nElement != stCle.nElement ||
          st.bTout != stCle.bTout || st.bSource != stCle.bSource || st.nOptions != stCle.nOptions ||
          st.sNom != stCle.sNom || st.sAcces != stCle.sAcces)
        continue;
      if (stCle.pclSource->bMemeCopieSimple(*st.pclEtat)) return st.pclCopie;
    }
    return nullptr;
  }

  // Keeps the copy made for that column, in the place of the oldest kept;
  // nothing when the source is not of the kind kept or when the keeping
  // cannot be made.
  void Garde(const STCle& stCle, CItem* pclCopie) noexcept {
    if (!stCle.pclSource->bReadOnly() || !stCle.pclSource->bCopieSimple()) return;
    // In its source's set, in the place of the set's older copy.
    const std::size_t n = __nEnsemble(stCle.pclSource);
    STGardee& st = m_ast[n + m_abyProchaine[n / kVOIES]];
    m_abyProchaine[n / kVOIES] = static_cast<u8>((m_abyProchaine[n / kVOIES] + 1) % kVOIES);
    __Vide(&st);
    try {
      st.sNom.assign(stCle.sNom);
      st.sAcces.assign(stCle.sAcces);
      st.pclEtat = new CItem(*stCle.pclSource);
    } catch (...) {
      __Vide(&st);
      return;
    }
    st.pclEtat->AddRef();
    st.pclSource = const_cast<CItem*>(stCle.pclSource);
    st.pclSource->AddRef();
    st.nElement = stCle.nElement;
    st.bTout = stCle.bTout;
    st.bSource = stCle.bSource;
    st.nOptions = stCle.nOptions;
    st.pclCopie = pclCopie;
    pclCopie->AddRef();
  }

 private:
  struct STGardee {
    CItem* pclSource = nullptr;  // one reference each, the three
    CItem* pclEtat = nullptr;
    CItem* pclCopie = nullptr;
    std::wstring sNom;
    std::wstring sAcces;
    int nElement = 0;
    bool bTout = true;
    bool bSource = false;
    u32 nOptions = 0;
  };

  static void __Vide(STGardee* pst) noexcept {
    for (CItem** ppcl : {&pst->pclSource, &pst->pclEtat, &pst->pclCopie}) {
      if (*ppcl != nullptr) (*ppcl)->dwRelease();
      *ppcl = nullptr;
    }
  }

  // The first place of the source's set.
  static std::size_t __nEnsemble(const CItem* pcl) noexcept {
    const auto n = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pcl));
    return static_cast<std::size_t>((n * 0x9E3779B97F4A7C15ull) >> 60) * kVOIES;
  }

  STGardee m_ast[kENSEMBLES * kVOIES];
  u8 m_abyProchaine[kENSEMBLES] = {};
};

thread_local CCopiesColonnes tg_clCopiesColonnes;

}  // namespace

void CQuery::__xAddColumnPlace(CItemData* pclItemData, i32 nElement) {
  const CItem* pclItem = pclItemData->pclGetItem();
  // By half again when full, eight at first (four columns made each list
  // three times).
  const auto Reserve = [](auto* ptab) {
    if (ptab->size() == ptab->capacity())
      ptab->reserve(std::max<std::size_t>(8, ptab->size() + 1 + (ptab->size() + 1) / 2));
  };
  __PrendSallesColonnes();
  Reserve(&m_tabIndices);
  Reserve(&m_tabOffsets);
  m_tabIndices.push_back(nElement);
  m_tabOffsets.push_back(m_nTailleColonnes);
  m_nTailleColonnes += pclItem != nullptr ? pclItem->nGetTailleDisque() : 0;
}

void CQuery::_vxQuery_AddNormalItemData(CDataAccess* pclSource, IInfoRubrique* piColonne, const wchar_t* pszUnion) {
  if (pclSource == nullptr || piColonne == nullptr) return;
  CItemData* pcl =
      pszUnion != nullptr
          ? pclSource->vpclQuery_GetItemData(pszUnion, piColonne->pszGetNomRubrique(), 0)
          : pclSource->vpclQuery_GetItemData(piColonne->pszGetNomFichier(), piColonne->pszGetNomRubriqueOriginale(), 0);
  if (pcl != nullptr) _vxQuery_AddNormalItemData(pclSource, pcl, piColonne);
}

void CQuery::_vxQuery_AddNormalItemData(CDataAccess* /*pclSource*/, CItemData* pclItemData, IInfoRubrique* piColonne) {
  if (pclItemData == nullptr) return;
  if (eGetAccessType() != kACCES_SELECTION) {
    _xAddItemData(piColonne, pclItemData, nullptr);
    return;
  }
  // A selection: the name list knows the source's item value, the columns
  // hold a copy of it; a composed key gives no column.
  const CItem* pclItem = pclItemData->pclGetItem();
  if (pclItem != nullptr && (pclItem->m_wCle & CItem::kCLE_COMPOSEE) != 0) return;
  __xAddItemDataToListQuery(piColonne, pclItemData, nullptr);
  CItemData* pclCopie = _xpclQuery_GetItemDataCopy(pclItemData, piColonne);
  pclCopie->AddRef();
  try {
    xAddItemData(pclCopie);
    // It reads the source's memo, at the source's memo index.
    pclCopie->SetItemMemoIndice(pclItemData->nGetItemMemoIndice());
    __xAddColumnPlace(pclCopie, -1);
  } catch (...) {
    pclCopie->dwRelease();
    throw;
  }
  pclCopie->dwRelease();  // the lists hold it now
}

CItemData* CQuery::_xpclQuery_GetItemDataCopy(CItemData* pclItemData, IInfoRubrique* piColonne) {
  const CItem* pclSource = pclItemData->pclGetItem();
  CDataAccess* pclAcces = pclItemData->pclGetDataAccess();
  const int nIndice = piColonne != nullptr ? piColonne->nGetIndice() : -1;
  bool bTout = nIndice == -1 || (pclAcces != nullptr && pclAcces->eGetAccessType() == kACCES_UNION);
  int nElement = bTout ? 0 : nIndice - 1;
  if (pclSource != nullptr && (nElement < 0 || static_cast<u32>(nElement) >= pclSource->nGetDimension())) {
    // An element the item does not have: the whole item.
    bTout = true;
    nElement = 0;
  }
  // What the copy takes of the column: its name, the access's name it
  // names as its source, its options.
  const wchar_t* pszAlias = piColonne != nullptr ? piColonne->vpszGetNomAlias() : nullptr;
  const wchar_t* pszNom = pszAlias != nullptr && *pszAlias != L'\0' ? pszAlias
                          : piColonne != nullptr                     ? piColonne->pszGetNomRubrique()
                          : pclSource != nullptr                     ? pclSource->pszGetName()
                                                                     : nullptr;
  CItem* pclPartagee = nullptr;
  CCopiesColonnes::STCle stCle{};
  if (pclSource != nullptr) {
    // A column of a table's item names the table and the item it comes
    // from (an alias changes only its own name); a column over another
    // query's column keeps the origin that column names.
    const wchar_t* pszAcces = pclSource->m_sNomSource.empty() && pclAcces != nullptr ? pclAcces->pszGetName() : nullptr;
    u32 nOptions = pclSource->m_nOptions;
    if (piColonne != nullptr) nOptions = piColonne->vbIsInvisible() ? nOptions | CItem::kOPTION_CACHE
                                                                    : nOptions & ~CItem::kOPTION_CACHE;
    stCle = {pclSource, pszNom != nullptr ? std::wstring_view(pszNom) : std::wstring_view(),
             pszAcces != nullptr ? std::wstring_view(pszAcces) : std::wstring_view(), pszAcces != nullptr, nElement,
             bTout, nOptions};
    pclPartagee = pszNom != nullptr ? tg_clCopiesColonnes.pclTrouve(stCle) : nullptr;
  }
  auto* pclItem = pclPartagee != nullptr ? pclPartagee : pclSource != nullptr ? new CItem(*pclSource) : new CItem();
  pclItem->AddRef();
  CItemData* pcl = nullptr;
  try {
    if (pclSource != nullptr && pclPartagee == nullptr) {
      // The copy has the source's name and its compared form already: a
      // column named as its item keeps them.
      if (pszNom == nullptr || std::wcscmp(pclItem->pszGetName(), pszNom) != 0) pclItem->xSetName(pszNom);
      if (stCle.bSource) pclItem->xSetSource(stCle.sAcces.data(), pclSource->pszGetName());
      pclItem->m_nOffset = pclSource->nGetOffset(nElement);
      if (!bTout) {
        pclItem->m_tabDefauts.clear();
        if (static_cast<std::size_t>(nElement) < pclSource->m_tabDefauts.size())
          pclItem->m_tabDefauts.push_back(pclSource->m_tabDefauts[static_cast<std::size_t>(nElement)]);
        pclItem->xSetDimension(1);
      }
      pclItem->SetComponent(0, pclItem, pclItem->m_wCle);
      if ((pclSource->m_nOptions & CItem::kOPTION_THUMBNAILS) == 0) pclItem->m_tabThumbnails.clear();
      pclItem->m_nOptions = stCle.nOptions;
      if (pszNom != nullptr) tg_clCopiesColonnes.Garde(stCle, pclItem);
    }
    pcl = new CItemData(pclAcces, pclItem);
    pcl->SetItemMemoIndice(pclItemData->nGetItemMemoIndice());
    pcl->SetOwnerAccess(this);
  } catch (...) {
    pclItem->dwRelease();
    throw;
  }
  pclItem->dwRelease();  // the item value holds it
  return pcl;
}

void CQuery::_xAddItemData(IInfoRubrique* piColonne, CItemData* pclItemData, const wchar_t* pszTable) {
  if (pclItemData == nullptr) return;
  const int nIndice = piColonne != nullptr ? piColonne->nGetIndice() : -1;
  const bool bUnion = eGetAccessType() == kACCES_UNION;
  const i32 nElement = bUnion || nIndice == -1 ? -1 : nIndice - 1;
  // A shared column reads its own access's memo: it joins the node's memo
  // list only as a valued column or a union's.
  const bool bValuee = piColonne != nullptr && piColonne->eGetTypeRubrique() == IInfoRubrique::kRUBRIQUE_VALUEE;
  // The name list first: a refusal there leaves the columns as they were.
  __xAddItemDataToListQuery(piColonne, pclItemData, pszTable);
  xAddItemDataEx(pclItemData, bValuee || bUnion);
  pclItemData->SetOwnerAccess(this);
  __xAddColumnPlace(pclItemData, nElement);
}

void CQuery::_vxAddItemData(CItemData* pclItemData) {
  if (pclItemData == nullptr) return;
  xAddItemData(pclItemData);
  // An item of this engine always has at least one element.
  __xAddColumnPlace(pclItemData, 0);
}

void CQuery::_vxQuery_InitValuedRecord() {
  m_nTailleTransfert = m_nTailleColonnes;
  if (m_pclValuedRecord != nullptr) return;
  // A valued column of no bytes (a NULL of no type) still needs the
  // record: its null flag is held there, and without it the column would
  // read back as a defined empty value.
  if (m_nTailleValuee == 0) {
    bool bValuee = false;
    for (u32 i = 0; i < nGetNumItemData() && !bValuee; ++i) {
      const CItemData* pcl = pclGetNItemData(i);
      bValuee = pcl != nullptr && pcl->pclGetDataAccess() == this && pcl->piGetCalculateItem() != nullptr;
    }
    if (!bValuee) return;
  }
  auto* pcl = new CRecordGeneric(m_nTailleValuee, nGetNumItemData());
  pcl->m_llNumero = -1;
  pcl->dwAddRef();
  m_pclValuedRecord = pcl;
}

}  // namespace vj
