// What the machine, the SQL library and the Java bridge obtain of the
// engine's data: the value holder of an item of a table, and table
// descriptions by logical or physical name, read from a data file, or
// copied. Each object crosses with one external reference for the caller,
// taken before it is handed over; the engine's own references stay apart.
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kCTXDS_SOURCE = 3;
constexpr unsigned int kCTXDS_ERREUR_PARAMETRE = 72302;
constexpr int kCTXDS_TROUVE = 0;
constexpr int kCTXDS_INTROUVABLE = 1;
constexpr int kCTXDS_ECHEC = 2;
constexpr unsigned int kCTXDS_CLONE_COPIE = 7;

// The lookups whose failure only means "not there": an unknown file or
// item.
bool CtxDS_bIntrouvable(const CXError& e) {
  switch (e.nGetUserErrorCode()) {
    case 70114:
    case 70117:
    case 71036:
    case 72123:
      return true;
    default:
      return false;
  }
}

// A description handed over: one external reference, the engine's own
// (taken by the lookup) given back.
IQBDataSourceDescription* CtxDS_piRemet(CTableDesc* pcl) {
  if (pcl == nullptr) return nullptr;
  pcl->ExternalAddRef();
  pcl->dwRelease();
  return pcl;
}

}  // namespace

CItemData* CContext::__xpclItemDataExterne(STAppel& st, const wchar_t* pszRubrique) {
  CDataAccess* pcl = xpclAccesAppel(st, eOPENTIME_SANS_OUVERTURE);
  return static_cast<CItemData*>(pcl->xpiExternalGetItemData(pszRubrique));
}

IQBItemData* CContext::piExternalGetItemData(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  STAppel st;
  st.pszTable = pszFichier;
  CItemData* pclResultat = nullptr;
  const bool b = bOperation(st, [&](STAppel&) {
    pclResultat = __xpclItemDataExterne(st, pszRubrique);
    return true;
  });
  if (!b || pclResultat == nullptr) return nullptr;
  pclResultat->ExternalAddRef();
  return pclResultat;
}

int CContext::eExternalGetItemData(const wchar_t* pszFichier, const wchar_t* pszRubrique, IQBItemData** ppi) {
  if (ppi != nullptr) *ppi = nullptr;
  STAppel st;
  st.pszTable = pszFichier;
  CItemData* pclResultat = nullptr;
  int eResultat = kCTXDS_ECHEC;
  const bool b = bOperation(st, [&](STAppel&) {
    pclResultat = nullptr;
    try {
      pclResultat = __xpclItemDataExterne(st, pszRubrique);
      eResultat = kCTXDS_TROUVE;
    } catch (const CXError& e) {
      if (!CtxDS_bIntrouvable(e)) throw;
      // Not there: no error for the program.
      eResultat = kCTXDS_INTROUVABLE;
      st.pclAcces = nullptr;
    }
    return true;
  });
  if (!b) return kCTXDS_ECHEC;
  if (eResultat == kCTXDS_TROUVE && pclResultat != nullptr) {
    pclResultat->ExternalAddRef();
    if (ppi != nullptr) {
      *ppi = pclResultat;
    } else {
      pclResultat->nExternalRelease();
    }
  }
  return eResultat;
}

IQBItemData* CContext::piExternalGetItemDataTable(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  // No lock and no error: a failure is null.
  try {
    CDataAccess* pcl = xpclGetUserDataAccess(pszFichier, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true);
    auto* pclItem = static_cast<CItemData*>(pcl->xpiExternalGetItemData(pszRubrique));
    if (pclItem == nullptr) return nullptr;
    pclItem->ExternalAddRef();
    return pclItem;
  } catch (...) {
    return nullptr;
  }
}

IQBItemData* CContext::piExternalGetSortingItemData(const wchar_t* /*pszFichier*/) {
  // Only a view has a sorting item; no view keeps one yet.
  return nullptr;
}

IQBDataSourceDescription* CContext::piExternalGetDataSourceDescription(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  CTableDesc* pclResultat = nullptr;
  const bool b = bOperation(st, [&](STAppel&) {
    pclResultat = nullptr;
    const wchar_t* pszTable = pszFichier != nullptr ? m_clTableManager.pszGetOriginalName(pszFichier) : nullptr;
    // An opened query or view is described by its own access: the
    // analysis knows nothing of its name.
    if (pszTable != nullptr && *pszTable != 0) {
      const CDataAccess* pclAcces = m_clTableManager.pclGetUserDataAccessIfOpened(pszTable);
      if (pclAcces != nullptr && (pclAcces->vbQuery() || pclAcces->vbSnapShot()))
        pclResultat = pclAcces->pclGetTableDesc();
    }
    if (pclResultat == nullptr) pclResultat = m_clTableManager.xpclGetTableDesc(pszTable, nullptr);
    return true;
  });
  if (!b || pclResultat == nullptr) return nullptr;
  pclResultat->ExternalAddRef();
  return pclResultat;
}

IQBDataSourceDescription* CContext::piExternalGetDataSourceDescriptionPhysical(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  CTableDesc* pclResultat = nullptr;
  const bool b = bOperation(st, [&](STAppel&) {
    if (pclResultat != nullptr) pclResultat->dwRelease();
    pclResultat = nullptr;
    const wchar_t* pszTable = pszFichier != nullptr ? m_clTableManager.pszGetOriginalName(pszFichier) : nullptr;
    pclResultat = m_clTableManager.xpclGetTableDescPhysicalLogicalWithRef(pszTable);
    return true;
  });
  if (!b) {
    if (pclResultat != nullptr) pclResultat->dwRelease();
    return nullptr;
  }
  return CtxDS_piRemet(pclResultat);
}

IQBDataSourceDescription* CContext::piExternalGetDataSourceDescriptionFromSourceEx(const wchar_t* pszFichier,
                                                                                 const wchar_t* pszMotDePasse,
                                                                                 bool /*bDepuisFichier*/) {
  STAppel st;
  CTableDesc* pclResultat = nullptr;
  const bool b = bOperation(st, [&](STAppel&) {
    // One of an earlier pass goes first.
    if (pclResultat != nullptr) pclResultat->dwRelease();
    pclResultat = nullptr;
    pclResultat = CTableManager::xpclGetExternalTableDesc(pszFichier, pszMotDePasse);
    return true;
  });
  if (!b) {
    if (pclResultat != nullptr) pclResultat->dwRelease();
    return nullptr;
  }
  return CtxDS_piRemet(pclResultat);
}

IQBDataSourceDescription* CContext::piExternalGetDataSourceDescriptionFromSourceExCS(const wchar_t* /*pszConnexion*/,
                                                                                   const wchar_t* /*pszFichier*/,
                                                                                   const wchar_t* /*pszMotDePasse*/,
                                                                                   bool /*bDepuisFichier*/) {
  STAppel st;
  (void)bOperation(st, [&](STAppel&) -> bool {
    // The server's description request is not built yet.
    xThrowError(kCTXDS_SOURCE, 100, kQB_ERREUR_GPF);
  });
  return nullptr;
}

IQBDataSourceDescription* CContext::piExternalGetDataSourceDescriptionCopy(IQBDataSourceDescription* piDescription) {
  STAppel st;
  CTableDesc* pclResultat = nullptr;
  const bool b = bOperation(st, [&](STAppel&) {
    if (pclResultat != nullptr) pclResultat->dwRelease();
    pclResultat = nullptr;
    if (piDescription == nullptr) xThrowError(kCTXDS_SOURCE, 101, kCTXDS_ERREUR_PARAMETRE);
    pclResultat = CTableManager::xpclGetDataSourceDescriptionCopy(static_cast<const CTableDesc*>(piDescription),
                                                                  kCTXDS_CLONE_COPIE);
    return true;
  });
  if (!b) {
    if (pclResultat != nullptr) pclResultat->dwRelease();
    return nullptr;
  }
  return CtxDS_piRemet(pclResultat);
}

}  // namespace vj
