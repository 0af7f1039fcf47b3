// The part of opening and browsing that every kind of access shares: the
// creation of a missing file under the context's automatic creation, the
// read by number that tells whether a record was found, the query engine's
// browse steps, the cancelled search, the browse states of the keys, and
// the browse key with its default item.
#include "db/access/CDataAccess.h"

#include <cwchar>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CFTDesc.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

// Two names equal character for character: the library's wide comparison
// costs some 60 instructions before its first character, and a browse asks
// it of the same short key name three times an outer record of a join.
bool DAO_bMemeNom(const wchar_t* a, const wchar_t* b) {
  while (*a != L'\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

}  // namespace

void CDataAccess::xHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword) {
  try {
    _xHOuvre(eAcces, nOptions, pszPassword);
    return;
  } catch (const CXError& e) {
    // Only a missing file (or a path through a missing directory) becomes
    // a creation, and only when the context asks for it.
    const u32 nSysteme = e.dwGetSystemErrorCode();
    if ((nSysteme != 2 && nSysteme != 20) || m_pclContexte == nullptr || !m_pclContexte->bAutoCreate()) throw;
  }
  CCreateParameters st;
  st.eAccess = static_cast<IXStream::eACCESS>(eAcces);
  st.pszPassword = pszPassword;
  st.nOptions = nOptions;
  st.bCreationAutomatique = true;
  xHCreationSiInexistant(st);
}

void CDataAccess::_xHOuvre(int /*eAcces*/, u64 /*nOptions*/, const wchar_t* /*pszPassword*/) {
  xThrowError(27, 59, kQB_ERREUR_GPF);
}

void CDataAccess::xHCreationSiInexistant(const CCreateParameters& /*stParametres*/) {
  xThrowError(27, 59, kQB_ERREUR_GPF);
}

bool CDataAccess::vxbHLit(i64 nNumero, u64 nOptions, int eLock, bool bGarderSupprime) {
  xHLit(nNumero, nOptions, eLock, bGarderSupprime);
  return !bGetHEnDehors();
}

void CDataAccess::xHLitxxx(const wchar_t* /*pszCle*/, int /*eDirection*/, i64 /*nNombre*/, u64 /*nOptions*/) {
  xThrowError(27, 53, kQB_ERREUR_GPF);
}

bool CDataAccess::bHLitxxx(const wchar_t* pszCle, int eDirection, i64 nNombre, u64 nOptions, CXError* pclErreur) {
  try {
    xHLitxxx(pszCle, eDirection, nNombre, nOptions);
    return true;
  } catch (...) {
    return __bEchecEntree(pclErreur, 53, true);
  }
}

void CDataAccess::vUnvalidateAllSavedPositions() {
  for (CItemData* pcl : m_tabItemDataCle) {
    if (CLastItem* pclEtat = pcl->pclGetLastItem()) pclEtat->vUnvalidate();
  }
}

void CDataAccess::SetAllSavedPositionsToEndehors() {
  for (CItemData* pcl : m_tabItemDataCle) {
    if (CLastItem* pclEtat = pcl->pclGetLastItem()) pclEtat->vSetHEndehors();
  }
}

void CDataAccess::xSetQueryParseKey(const wchar_t* pszNom, int eOrdre) {
  bool bConnu = false;
  if (pszNom == nullptr || *pszNom == L'\0') ++m_nEcrituresCleParcours;
  if (pszNom != nullptr && *pszNom != L'\0') {
    // The key a browse sets again at each of its steps: known as before
    // while the item values and their names are.
    const void* pLocale = &STR_InfoLocale();
    const u32 nChangements = CItemData::s_nGetChangementsItem();
    if (m_bCleParcours && m_bCleParcoursItem && m_nSerieCleParcours == m_nSerieItemData &&
        m_nChangementsCleParcours == nChangements && m_pLocaleCleParcours == pLocale &&
        (pszNom == m_sCleParcours.c_str() || DAO_bMemeNom(pszNom, m_sCleParcours.c_str()))) {
      m_eOrdre = eOrdre;
      return;
    }
    // Every road below writes the key or what tells it known.
    ++m_nEcrituresCleParcours;
    // A name written as an item writes its own is found by a plain
    // comparison first (the comparison that ignores case and accents
    // finds it as well).
    for (CItemData* pcl : m_tabItemData) {
      const wchar_t* pszItem = pcl->pszGetName();
      if (pszItem != nullptr && std::wcscmp(pszItem, pszNom) == 0) {
        bConnu = true;
        break;
      }
    }
    for (std::size_t i = 0; !bConnu && i < m_tabItemData.size(); ++i)
      bConnu = STR_nCompareW(m_tabItemData[i]->pszGetName(), pszNom, 3) == 0;
    if (bConnu) {
      if (pszNom != m_sCleParcours.c_str()) m_sCleParcours.assign(pszNom);
      m_bCleParcours = true;
      m_eOrdre = eOrdre;
      m_bCleParcoursItem = true;
      m_nSerieCleParcours = m_nSerieItemData;
      m_nChangementsCleParcours = nChangements;
      m_pLocaleCleParcours = pLocale;
      return;
    }
    for (int i = 0; !bConnu && m_pclDesc != nullptr && i < m_pclDesc->nGetNumFTIndex(); ++i) {
      bConnu = STR_nCompareW(m_pclDesc->pclGetFTIndex(i)->pszGetName(), pszNom, 3) == 0;
    }
  }
  m_bCleParcoursItem = false;
  if (bConnu) {
    if (pszNom != m_sCleParcours.c_str()) m_sCleParcours.assign(pszNom);
    m_bCleParcours = true;
    m_eOrdre = eOrdre;
    return;
  }
  // Unknown or none: the default browse item, ascending.
  const wchar_t* pszDefaut = pszGetDefaultParsingItemName();
  if (pszDefaut == nullptr) {
    m_sCleParcours.clear();
    m_bCleParcours = false;
  } else {
    if (m_sCleParcours != pszDefaut) m_sCleParcours.assign(pszDefaut);
    m_bCleParcours = true;
  }
  m_eOrdre = kHORDRE_ASCENDANT;
}

CItemData* CDataAccess::pclGetDefaultParsingItem() const {
  if (m_tabItemData.empty()) return nullptr;
  for (CItemData* pcl : m_tabItemData) {
    const CItem* pclItem = pcl->pclGetItem();
    if (pclItem != nullptr && pclItem->wGetKeyType() >= CItem::kCLE_COMPOSEE) return pcl;
  }
  for (CItemData* pcl : m_tabItemData) {
    const CItem* pclItem = pcl->pclGetItem();
    if (pclItem != nullptr && !pclItem->bMemo()) return pcl;
  }
  return m_tabItemData.front();
}

IItemData* CDataAccess::piGetDefaultParsingItem() { return pclGetDefaultParsingItem(); }

const wchar_t* CDataAccess::pszGetDefaultParsingItemName() const {
  CItemData* pcl = pclGetDefaultParsingItem();
  return pcl != nullptr ? pcl->pszGetName() : nullptr;
}

}  // namespace vj
