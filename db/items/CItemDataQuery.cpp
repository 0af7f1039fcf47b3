#include "db/items/CItemDataQuery.h"

#include <algorithm>
#include <iterator>

#include "db/access/CDataAccess.h"
#include "db/items/CItemData.h"
#include "util/containers/CHashTableBounce.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

void* CItemDataQuery::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CItemDataQuery, kMAX_COLONNES_LIBRES>(nTaille);
}

void CItemDataQuery::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CItemDataQuery, kMAX_COLONNES_LIBRES>(p, nTaille);
}

namespace {

constexpr u32 kHASH_CARTE = 128;

}  // namespace

CItemDataQuery::~CItemDataQuery() {
  if (m_pclItemData != nullptr) m_pclItemData->dwRelease();
}

const wchar_t* CItemDataQuery::pszGetItemName() const {
  const wchar_t* psz = __pszAlias();
  if (psz != nullptr) return psz;
  return m_pclItemData != nullptr ? m_pclItemData->pszGetName() : nullptr;
}

const wchar_t* CItemDataQuery::pszGetTableName() const {
  if (m_pclItemData != nullptr && (m_nMode & kTABLE_FIXE) == 0 && m_pclItemData->pclGetDataAccess() != nullptr) {
    return m_pclItemData->pclGetDataAccess()->pszGetAliasNameInQuery();
  }
  return __pszTable();
}

void CItemDataQuery::SetItemData(CItemData* pcl) {
  if (pcl != nullptr) pcl->AddRef();
  m_pclItemData = pcl;
}

void CItemDataQuery::xSetTableName(const wchar_t* psz, bool bFixe) {
  m_nMode = bFixe ? (m_nMode | kTABLE_FIXE) : (m_nMode & ~kTABLE_FIXE);
  if (psz == __pszTable()) return;
  if (eGetMode() != MODE_PROPRE) {
    m_pszTableEmprunte = psz;
    return;
  }
  m_bTable = psz != nullptr;
  m_sTable = psz != nullptr ? psz : L"";
}

void CItemDataQuery::xSetAliasName(const wchar_t* psz) {
  if (psz == __pszAlias()) return;
  if (eGetMode() != MODE_PROPRE) {
    m_pszAliasEmprunte = psz;
    return;
  }
  m_bAlias = psz != nullptr;
  m_sAlias = psz != nullptr ? psz : L"";
}

CItemDataQuery* CItemDataQuery::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                 ICopyContextInfo* piInfo, u32 nFlags) const {
  auto* pcl = new CItemDataQuery();
  pcl->dwAddRef();
  try {
    pcl->m_nMode = m_nMode;
    pcl->m_sAlias = m_sAlias;
    pcl->m_sTable = m_sTable;
    pcl->m_bAlias = m_bAlias;
    pcl->m_bTable = m_bTable;
    if (m_pclItemData != nullptr) {
      void* p = nullptr;
      CItemData* pclCopie = pclCopies->bGetElement(m_pclItemData, &p, nullptr)
                                ? static_cast<CItemData*>(p)
                                : m_pclItemData->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
      pcl->SetItemData(pclCopie);
    }
    pclCopies->xAddElement(const_cast<CItemDataQuery*>(this), pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

u32 CItemDataQuery::nHash(const CItemDataQuery& cl) {
  // The first 128 characters' mappings kept by the thread under the locale
  // that made them (a mapping through the locale is a virtual call of some
  // 180 instructions, and a statement hashes every column's name): 0, not
  // mapped yet (a character mapped to nothing is asked again each time).
  thread_local const void* tlspLocale = nullptr;
  thread_local wchar_t tlsCarte[kHASH_CARTE] = {};
  const void* pLocale = &STR_InfoLocale();
  if (tlspLocale != pLocale) {
    std::fill(std::begin(tlsCarte), std::end(tlsCarte), L'\0');
    tlspLocale = pLocale;
  }
  u32 n = 0;
  const wchar_t* psz = cl.pszGetItemName();
  for (; psz != nullptr && *psz != 0; ++psz) {
    const wchar_t cSource = *psz;
    const bool bCarte = static_cast<u32>(cSource) < kHASH_CARTE;
    wchar_t c = bCarte ? tlsCarte[static_cast<u32>(cSource)] : L'\0';
    if (c == L'\0') {
      c = cSource;
      STR_nMapCharIgnoreCaseAccent(&c, cSource);
      if (bCarte) tlsCarte[static_cast<u32>(cSource)] = c;
    }
    n += static_cast<u32>(c);
  }
  return n;
}

bool CItemDataQuery::bMatches(const CItemDataQuery& clCle, const CItemDataQuery& clColonne) {
  const eSEARCHMODE eMode = clCle.eGetMode();
  if (eMode != MODE_ITEM_ET_TABLE && eMode != MODE_ITEM) return false;
  const wchar_t* pszA = clCle.pszGetItemName();
  const wchar_t* pszB = clColonne.pszGetItemName();
  if (STR_nCompareW(pszA != nullptr ? pszA : L"", pszB != nullptr ? pszB : L"", 3) != 0) return false;
  if (eMode == MODE_ITEM) return true;
  const wchar_t* pszTable = clCle.pszGetTableName();
  if (pszTable == nullptr) return true;  // an empty name is a name: it matches only an empty one
  const wchar_t* pszAutre = clColonne.pszGetTableName();
  return STR_nCompareW(pszTable, pszAutre != nullptr ? pszAutre : L"", 3) == 0;
}

}  // namespace vj
