// The road from a table name to a data access: the name's description (kept
// by the context or taken from its analysis), the shared table of the
// process (found in the engine manager's registry, or made and registered),
// its structure checked against what the context expects, then the data
// access of the kind the table calls for, registered by name when it is the
// context's user access.
#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

#include "db/analysis/CAnalysis.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/files/CFileFic.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CNoteEchange.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"
#include "db/table/CTableNative.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableAccessJnl.h"
#include "db/tables/CTableAccessNative.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

constexpr int kTMO_LOCAL = 1;
constexpr int kTMO_JOURNAL = 2;
constexpr int kTMO_INCONSTRUCTIBLE = 3;
constexpr int kTMO_NATIF = 13;
// Structure checks of status 17.
constexpr int kTMO_VERIF_IDENTIQUE = 0x80000;
constexpr int kTMO_VERIF_COMPATIBLE = 0x80001;
constexpr int kTMO_VERIF_COMPATIBLE_UNICODE = 0x80003;

bool TMO_bMemoire(int e) { return e == 4 || e == 10 || e == 17; }

bool TMO_bMemeNom(const wchar_t* a, const wchar_t* b) {
  return a != nullptr && b != nullptr && STR_nCompareW(a, b, STRCMP_STANDARD) == 0;
}

// Holds one reference of a description for a scope.
class CTMORefDesc {
 public:
  explicit CTMORefDesc(CTableDesc* pcl) : m_pcl(pcl) {}
  ~CTMORefDesc() {
    if (m_pcl != nullptr) m_pcl->dwRelease();
  }
  CTMORefDesc(const CTMORefDesc&) = delete;
  CTMORefDesc& operator=(const CTMORefDesc&) = delete;
  CTableDesc* p() const { return m_pcl; }

 private:
  CTableDesc* m_pcl;
};

// The path without the extension of its last part.
std::wstring TMO_sSansExtension(const std::wstring& s) {
  const std::size_t nPoint = s.find_last_of(L'.');
  const std::size_t nSeparateur = s.find_last_of(L"/\\");
  if (nPoint == std::wstring::npos || (nSeparateur != std::wstring::npos && nPoint < nSeparateur)) return s;
  return s.substr(0, nPoint);
}

}  // namespace

// ---- Data accesses.

CDataAccess* CTableManager::xpclGetUserDataAccess(const wchar_t* pszNom, signed char bCheck,
                                                  const wchar_t* pszPassword, signed char bReadFileDescription,
                                                  int nFlags, int eCache) {
  if (pszNom == nullptr || *pszNom == 0) xThrowError(kTM_SOURCE, 40, 72121u);
  // Held throughout: two threads asking the same name get one access.
  const CSection cs(this);
  if (CDataAccess* pcl = __pclUserDataAccessIfOpened(pszNom)) return pcl;
  CDataAccess* pcl = xpclGetNewDataAccess(pszNom, bCheck, nullptr, pszPassword, bReadFileDescription,
                                          nFlags | kFLAG_ACCES_UTILISATEUR, eCache);
  try {
    __xAddOpenedDataAccess(pcl);
  } catch (...) {
    pcl->dwTMRelease();
    throw;
  }
  pcl->dwTMRelease();  // the creation's hold: the registry's keep it
  return pcl;
}

CDataAccess* CTableManager::xpclGetNewDataAccess(const wchar_t* pszNom, signed char bCheck, const wchar_t* pszChemin,
                                                 const wchar_t* pszPassword, signed char bReadFileDescription,
                                                 int nFlags, int eCache) {
  if (pszNom == nullptr || *pszNom == 0) xThrowError(kTM_SOURCE, 41, 72121u);
  const CSection cs(this);
  CDataAccess* pclModele = __pclUserDataAccessIfOpened(pszNom);
  // An open view: a new snapshot over its rows.
  if (pclModele != nullptr && pclModele->vbSnapShot() && !pclModele->vbQuery()) {
    const int eType = pclModele->eGetAccessType();
    if (eType == 5 || eType == 7 || eType == 8 || eType == 20) return __xpclGetNewSnapShot(pclModele, false);
  }
  return __xpclGetNewDataAccess(pclModele, bCheck, pszNom, pszChemin, pszPassword, bReadFileDescription, nFlags,
                                eCache);
}

CDataAccess* CTableManager::xpclGetNewDataAccess(CDataAccess* pclModele, signed char bCheck,
                                                 signed char bReadFileDescription) {
  if (pclModele == nullptr) xThrowError(kTM_SOURCE, 42, 72121u);
  const CSection cs(this);
  const std::wstring sNom = pclModele->pszGetName();
  return __xpclGetNewDataAccess(pclModele, bCheck, sNom.c_str(), nullptr, pclModele->vpszGetPassword(),
                                bReadFileDescription, 0, 0);
}

CDataAccess* CTableManager::__xpclGetNewDataAccess(CDataAccess* /*pclModele*/, signed char bCheck,
                                                   const wchar_t* pszNom, const wchar_t* pszChemin,
                                                   const wchar_t* pszPassword, signed char bReadFileDescription,
                                                   int nFlags, int eCache) {
  // A model shares its parameters, and so its password, with every access
  // of its name: nothing more to pass on. A table that a database server
  // holds has a server access, without a shared table.
  // The description found once for the road: the table is opened on it
  // below, under the section this road holds, as the name would find it.
  const std::wstring sOriginal = pszGetOriginalName(pszNom);
  CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
  bool bAnalyse = false;
  CTableDesc* pclDescNom = __pclDescOuverture(sOriginal, &eOrigine, &bAnalyse);
  // The connection that applies in the context: the one chosen for the
  // name, else the description's.
  // It is handed to the table's kind below, which asks the same of the
  // same description (a reference left untaken is given back here).
  CXUnknown<CNAQBConnectionDescription> clConnexion;
  clConnexion.Adopt(__xpclGetCorrespondingConnection(pszNom, pclDescNom));
  const bool bServeur =
      clConnexion && clConnexion->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR;
  if (bServeur) {
    clConnexion.Release();
    CDataAccess* pclServeur = __xpclAllocateDataAccess(pszNom, nullptr, pclDescNom, CDataAccessQBClient::kTYPE, nFlags,
                                                       eCache, bCheck, bReadFileDescription);
    return __xpclAddItemDatas(pclServeur);
  }
  CTable* pclTable = __xpclGetTableDecrite(pszNom, sOriginal, pclDescNom, eOrigine, bAnalyse, bCheck, pszChemin,
                                           pszPassword, bReadFileDescription, eCache, &clConnexion);
  int eKind = 0;
  try {
    switch (pclTable->eGetDataType()) {
      case kTMO_JOURNAL:
        eKind = 4;
        break;
      case kTMO_INCONSTRUCTIBLE:
        xThrowError(kTM_SOURCE, 43, 72108u, pszNom);
      case kTMO_NATIF:
        eKind = 2;
        break;
      default:
        break;
    }
  } catch (...) {
    ReleaseTable(pclTable, eCache);
    throw;
  }
  return __xpclAllocateDataAccessOnTable(pszNom, pclTable, eKind, nFlags, eCache);
}

CDataAccess* CTableManager::xpclGetNewDataAccess(CTableDesc* pclDesc, const wchar_t* pszChemin, signed char bCheck,
                                                 signed char bReadFileDescription, int eCache) {
  if (pclDesc == nullptr || *pclDesc->pszGetLogicalName() == 0) xThrowError(kTM_SOURCE, 44, 72121u);
  const CSection cs(this);
  const std::wstring sNom = pclDesc->pszGetLogicalName();
  CTable* pclTable = xpclGetTable(pclDesc, pszChemin, bCheck, bReadFileDescription, eCache);
  return __xpclAllocateDataAccessOnTable(sNom.c_str(), pclTable, 0, 0, eCache);
}

CTable* CTableManager::xpclGetTable(CTableDesc* pclDesc, const wchar_t* pszChemin, signed char bCheck,
                                    signed char bReadFileDescription, int eCache) {
  if (pclDesc == nullptr || *pclDesc->pszGetLogicalName() == 0) xThrowError(kTM_SOURCE, 44, 72121u);
  const CSection cs(this);
  const std::wstring sNom = pclDesc->pszGetLogicalName();
  bool bCree = false;
  CTable* pclTable = __xpclGetTable(sNom.c_str(), bCheck, &bCree, pclDesc, CHashTableDesc::eORIGINE_EXTERNE,
                                    pszChemin, nullptr, bReadFileDescription, eCache);
  try {
    if (bCree) __xKeepTableDesc(pclTable->pclGetTableDesc(), sNom.c_str(), CHashTableDesc::eORIGINE_EXTERNE);
  } catch (...) {
    ReleaseTable(pclTable, eCache);
    throw;
  }
  return pclTable;
}

CTable* CTableManager::xpclGetTable(CTableDesc** ppclDesc, const wchar_t* pszChemin, const wchar_t* pszPassword,
                                    int /*eAcces*/, int eCache) {
  if (ppclDesc == nullptr || *ppclDesc == nullptr || *(*ppclDesc)->pszGetLogicalName() == 0)
    xThrowError(kTM_SOURCE, 44, 72121u);
  const CSection cs(this);
  const std::wstring sNom = (*ppclDesc)->pszGetLogicalName();
  // The caller's reference moves to the description designated.
  const auto Designe = [ppclDesc](CTableDesc* pcl) {
    if (pcl == nullptr || pcl == *ppclDesc) return;
    pcl->dwAddRef();
    (*ppclDesc)->dwRelease();
    *ppclDesc = pcl;
  };
  CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
  Designe(__pclGetTableDesc(sNom.c_str(), &eOrigine));
  if (eOrigine == CHashTableDesc::eORIGINE_TOUTE) eOrigine = CHashTableDesc::eORIGINE_EXTERNE;
  bool bCree = false;
  CTable* pclTable =
      __xpclGetTable(sNom.c_str(), 1, &bCree, *ppclDesc, eOrigine, pszChemin, pszPassword, 1, eCache);
  Designe(pclTable->pclGetTableDesc());
  return pclTable;
}

CItemData* CTableManager::__xpclGetItemData(const wchar_t* pszNomQualifie) {
  if (pszNomQualifie == nullptr) return nullptr;
  const wchar_t* pszPoint = std::wcschr(pszNomQualifie, L'.');
  if (pszPoint == nullptr) return nullptr;
  const std::wstring sTable(pszNomQualifie, pszPoint);
  const wchar_t* pszItem = pszPoint + 1;
  const CSection cs(this);
  try {
    if (!bTableNameExists(sTable.c_str(), false)) return nullptr;
    const CTableDesc* pclDesc = xpclGetTableDesc(sTable.c_str(), nullptr);
    if (pclDesc == nullptr || pclDesc->pclGetItem(pszItem) == nullptr) return nullptr;
  } catch (const CXError&) {
    return nullptr;
  }
  return xpclGetUserDataAccess(sTable.c_str(), 1, nullptr, 1, 0, 0)->xpclGetItemData(pszItem);
}

CDataAccess* CTableManager::xpclGetNewExternalDataAccess(const wchar_t* pszChemin, const wchar_t* pszPassword) {
  if (pszChemin == nullptr || *pszChemin == 0) xThrowError(kTM_SOURCE, 54, 72121u);
  const CSection cs(this);
  const CTMORefDesc clDesc(__xpclReadFileTableDesc(pszChemin));
  const std::wstring sNom = clDesc.p()->pszGetLogicalName();
  bool bCree = false;
  CTable* pclTable = __xpclGetTable(sNom.c_str(), 0, &bCree, clDesc.p(), CHashTableDesc::eORIGINE_EXTERNE, pszChemin,
                                    pszPassword, 0, 0);
  return __xpclAllocateDataAccessOnTable(sNom.c_str(), pclTable, 4, 0, 0);
}

CDataAccess* CTableManager::__xpclAllocateDataAccessOnTable(const wchar_t* pszNom, CTable* pclTable, int eKind,
                                                            int nFlags, int eCache) {
  CDataAccess* pcl = nullptr;
  try {
    pcl = __xpclAllocateDataAccess(pszNom, pclTable, pclTable->pclGetTableDesc(), eKind, nFlags, eCache);
    xAddRefTableByContext(pclTable);
  } catch (...) {
    if (pcl != nullptr) pcl->dwTMRelease();
    ReleaseTable(pclTable, eCache);
    throw;
  }
  // The access holds the table now: the finder's hold goes back.
  __RendTenueSousAcces(pcl, pclTable, eCache);
  return __xpclAddItemDatas(pcl);
}

CDataAccess* CTableManager::__xpclAddItemDatas(CDataAccess* pcl) {
  try {
    pcl->xAddItemDatasToDataAccess(pcl->pclGetTableDesc());
  } catch (...) {
    pcl->dwTMRelease();
    throw;
  }
  return pcl;
}

CDataAccess* CTableManager::__xpclAllocateDataAccess(const wchar_t* pszNom, CTable* pclTable, CTableDesc* pclDesc,
                                                     int eKind, int nFlags, int eCache, signed char bCheck,
                                                     signed char bReadFileDescription) {
  // The abbreviation the access carries, and the name it takes: a name of
  // two characters that is the description's abbreviation stands for the
  // table's logical name. An alias carries none of the description's.
  // The name read where it lies, the caller's or the description's (both
  // stand through the making), not copied.
  const wchar_t* pszNomAcces = pszNom;
  std::wstring sAbreviation;
  const bool bAlias = m_clAlias.pzSearch(pszNom, nullptr) != nullptr;
  if (!bAlias && pclDesc != nullptr) {
    sAbreviation = pclDesc->vpszGetAbbreviation();
    if (std::wcslen(pszNom) == 2) {
      if (TMO_bMemeNom(sAbreviation.c_str(), pszNom)) pszNomAcces = pclDesc->pszGetLogicalName();
    } else if (!sAbreviation.empty()) {
      CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
      if (__pclGetTableDesc(pszNom, &eOrigine) != nullptr && eOrigine == CHashTableDesc::eORIGINE_EXTERNE &&
          bTableNameExists(sAbreviation.c_str(), false))
        sAbreviation.clear();
    }
  }
  CDataAccessParameters* pclParametres =
      xpclGetDataAccessParameters(pszNomAcces, sAbreviation.empty() ? nullptr : sAbreviation.c_str(), true, true);
  if (bAlias) xSetOriginalPasswordInAlias(pclParametres);
  CDataAccess* pcl = nullptr;
  switch (eKind) {
    case 0:
      pcl = CTableAccess::pclCreateTableAccess(pszNomAcces, pclTable, pclParametres, m_pclContext, 1, eCache);
      break;
    case 2:
      pcl = CTableAccessNative::pclCreateTableAccessNative(pszNomAcces, pclTable, pclParametres, m_pclContext, 1,
                                                           eCache);
      break;
    case 4:
      pcl = CTableAccessJnl::pclCreateTableAccessJnl(pszNomAcces, pclTable, pclParametres, m_pclContext, 1, eCache);
      break;
    case CDataAccessQBClient::kTYPE: {
      auto* pclServeur = new CDataAccessQBClient(pszNomAcces, pclParametres, m_pclContext,
                                                 (nFlags & kFLAG_ACCES_UTILISATEUR) != 0);
      try {
        pclServeur->xConstructor();
        if ((nFlags & kFLAG_SANS_SERVEUR) == 0) {
          // The server may call back or keep it waiting: the section is
          // given up meanwhile, and taken back also on failure.
          const int nProfondeur = nLeaveCritical();
          try {
            pclServeur->xInit(bCheck, bReadFileDescription);
          } catch (...) {
            EnterCritical(nProfondeur);
            throw;
          }
          EnterCritical(nProfondeur);
        }
        if (pclServeur->pclGetTableDesc() == nullptr) pclServeur->SetTableDesc(pclDesc);
      } catch (...) {
        delete pclServeur;
        throw;
      }
      pcl = pclServeur;
      break;
    }
    default:
      xThrowError(kTM_SOURCE, 45, 72108u, pszNom);
  }
  pcl->AddTMRef();
  if (!sAbreviation.empty()) pcl->SetAbbreviation(sAbreviation.c_str());
  return pcl;
}

// ---- Shared tables.

void CTableManager::__RendTenueSousAcces(CDataAccess* pclAcces, CTable* pclTable, int eCache) {
  // An access bound to the table holds one reference of its own (taken at
  // its binding without the engine manager's mutex, the caller's hold
  // keeping the table): this release can then be neither the table's last
  // nor the one that leaves the registry's alone, the only two the engine
  // manager's road tells apart under its mutex, so that the count moves by
  // itself as the access's own hold was taken. Any other access (none,
  // another table) gives the hold back by that road.
  const CTableAccess* pclTA = pclAcces != nullptr ? pclAcces->vpclCastToTableAccess() : nullptr;
  if (pclTA != nullptr && pclTA->pclGetTable() == pclTable) {
    (void)pclTable->dwReleaseQBManager(eCache);
    return;
  }
  ReleaseTable(pclTable, eCache);
}

namespace {

// The table whose reference the thread's close keeps beside the access it
// ends (CloseDataAccess), null outside such a close.
thread_local const CTable* tl_pclTableTenueACote = nullptr;

}  // namespace

CTableManager::CTenueACote::CTenueACote(const CTable* pclTable) noexcept : m_pclAvant(tl_pclTableTenueACote) {
  tl_pclTableTenueACote = pclTable;
}

CTableManager::CTenueACote::~CTenueACote() { tl_pclTableTenueACote = m_pclAvant; }

void CTableManager::ReleaseTableDAcces(CTable* pclTable, int eCache) {
  if (pclTable != nullptr && pclTable == tl_pclTableTenueACote) {
    (void)pclTable->dwReleaseQBManager(eCache);
    return;
  }
  ReleaseTable(pclTable, eCache);
}

void CTableManager::ReleaseTable(CTable* pclTable, int eCache) {
  if (pclTable == nullptr) return;
  if (gpclQBManager != nullptr) {
    gpclQBManager->bReleaseTable(pclTable, eCache);
  } else {
    pclTable->dwReleaseQBManager(eCache);
  }
}

CTable* CTableManager::xpclGetTable(const wchar_t* pszNom, signed char bCheck, const wchar_t* pszChemin,
                                    const wchar_t* pszPassword, int /*eAcces*/, signed char bReadFileDescription,
                                    int /*nFlags*/, int eCache) {
  if (pszNom == nullptr || *pszNom == 0) xThrowError(kTM_SOURCE, 46, 72121u);
  const CSection cs(this);
  const std::wstring sOriginal = pszGetOriginalName(pszNom);
  CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
  bool bAnalyse = false;
  CTableDesc* pclDesc = __pclDescOuverture(sOriginal, &eOrigine, &bAnalyse);
  return __xpclGetTableDecrite(pszNom, sOriginal, pclDesc, eOrigine, bAnalyse, bCheck, pszChemin, pszPassword,
                               bReadFileDescription, eCache, nullptr);
}

CTableDesc* CTableManager::__pclDescOuverture(const std::wstring& sOriginal,
                                              CHashTableDesc::eTABLEDESCORIGINE* peOrigine, bool* pbAnalyse) {
  CTableDesc* pclDesc = __pclGetTableDesc(sOriginal.c_str(), peOrigine);
  *pbAnalyse = pclDesc == nullptr;
  if (*pbAnalyse) {
    pclDesc = xpclGetAnalysisTableDesc(sOriginal.c_str(), false);
    *peOrigine = CHashTableDesc::eORIGINE_ANALYSE_BIS;
  }
  return pclDesc;
}

CTable* CTableManager::__xpclGetTableDecrite(const wchar_t* pszNom, const std::wstring& sOriginal,
                                             CTableDesc* pclDesc, CHashTableDesc::eTABLEDESCORIGINE eOrigine,
                                             bool bAnalyse, signed char bCheck, const wchar_t* pszChemin,
                                             const wchar_t* pszPassword, signed char bReadFileDescription,
                                             int eCache, CXUnknown<CNAQBConnectionDescription>* pclTrouvee) {
  // A description the context keeps is held for the road. Else the
  // analysis's own is read as it stands (the analysis stays open under the
  // section held): the table's name, path and check read it alone, and a
  // table made on it takes a clone of it (a shared table found open has
  // its own description already).
  if (!bAnalyse) pclDesc->dwAddRef();
  const CTMORefDesc clDesc(bAnalyse ? nullptr : pclDesc);
  if (pclDesc->m_bVue) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, 74308, pszNom);
    QBAddReferenceIE(&cl, kTM_SOURCE, 183);
    cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pszNom);
    if (m_pclAnalysis != nullptr) cl.AddInfo(CXError::EIT_PATHVJD, m_pclAnalysis->pszGetOpenFileName());
    throw cl;
  }
  // Asked by its abbreviation, the description is kept under its name.
  std::wstring sGarde = sOriginal;
  if (TMO_bMemeNom(sOriginal.c_str(), pclDesc->vpszGetAbbreviation())) sGarde = pclDesc->pszGetLogicalName();
  bool bCree = false;
  CTable* pclTable = __xpclGetTable(pszNom, bCheck, &bCree, pclDesc, eOrigine, pszChemin, pszPassword,
                                    bReadFileDescription, eCache, bAnalyse, pclTrouvee);
  if (bCree) {
    try {
      __xKeepTableDesc(pclTable->pclGetTableDesc(), sGarde.c_str(), eOrigine);
    } catch (...) {
      ReleaseTable(pclTable, eCache);
      throw;
    }
  }
  return pclTable;
}

CTable* CTableManager::__xpclGetTable(const wchar_t* pszNom, signed char bCheck, bool* pbCree, CTableDesc* pclDesc,
                                      CHashTableDesc::eTABLEDESCORIGINE eOrigine, const wchar_t* pszChemin,
                                      const wchar_t* /*pszPassword*/, signed char bReadFileDescription, int eCache,
                                      bool bPartagee, CXUnknown<CNAQBConnectionDescription>* pclTrouvee) {
  *pbCree = false;
  // The connection rules of the context may give the table another kind
  // (a table moved to a native connection is a native table) and the
  // connection it is reached through.
  int eDataType = pclDesc->m_eTypeDonnees;
  CNAQBConnectionDescription* pclConnexion = nullptr;
  __xModifyTableType(&eDataType, &pclConnexion, pszNom, pclDesc, nullptr, 0, pclTrouvee);
  const CTenueReference<CNAQBConnectionDescription> clConnexion(pclConnexion, true);
  // A local table the statement's checks found open under this name, on
  // this description, kind and parameters: looked up by the identification
  // they made of the same path, as below. The parameters are the ones the
  // path's making asks first.
  if ((pszChemin == nullptr || *pszChemin == 0) && (eDataType == kTMO_LOCAL || eDataType == 6) &&
      m_stTrouvees.n > 0 && gpclQBManager != nullptr) {
    if (const STTableTrouvee* pstTrouvee = __pstPrendTableTrouvee(
            pszNom, pclDesc, eDataType,
            xpclGetDataAccessParameters(pszNom, pclDesc->vpszGetAbbreviation(), true, true))) {
      const std::lock_guard<std::recursive_mutex> verrou(gpclQBManager->mutexCreationTables());
      CTable* pclTable = nullptr;
      // Taken where the checks' find found it while the registry is as it
      // was then: the search of the same text would answer it.
      if (gpclQBManager->xbFindTableAt(&pclTable, pstTrouvee->stPlace, pstTrouvee->sId.c_str(), eCache)) {
        if (bCheck) __xCheckTableDescOrRelease(pclTable, pszNom, pclDesc, eCache);
        return pclTable;
      }
      // Closed since: made below as it would be.
    }
  }
  std::wstring sChemin = pszChemin != nullptr && *pszChemin != 0
                             ? std::wstring(pszChemin)
                             : xsMakeFullTablePath(pszNom, pclDesc, pclDesc->pszGetExtensionWithDefault(), eDataType);
  if (sChemin.size() > kTAILLE_CHEMIN) xThrowError(kTM_SOURCE, 52, 72113u, sChemin.c_str());
  const std::wstring sFichier = sChemin;  // the data file, extension included
  // A memory table's path is its identification (the context's number and
  // the name): it has no extension to remove.
  if (eDataType != kTMO_NATIF && !TMO_bMemoire(eDataType)) sChemin = TMO_sSansExtension(sChemin);
  IVM* piVM = m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr;
  CDataAccessParameters* pclParametres =
      xpclGetDataAccessParameters(pszNom, pclDesc->vpszGetAbbreviation(), true, true);
  // The key of the shared table in the engine manager's registry.
  std::wstring sId;
  const CNAQBConnectionDescription* pclConnexionNative =
      pclConnexion != nullptr ? pclConnexion : pclDesc->pclGetConnection();
  if (TMO_bMemoire(eDataType)) {
    // The context's own: its identification is its path.
    sId = sChemin;
  } else if (eDataType == kTMO_NATIF && pclConnexionNative != nullptr) {
    // As a native table names itself: its name, then its connection's.
    sId = sChemin + pclConnexionNative->pszGetIdentification();
  } else {
    sId = eDataType == kTMO_LOCAL || eDataType == 6
              ? CTableQB::sCreateIdentification(pclParametres, pclDesc, sChemin.c_str(), piVM)
              : CTable::sCreateIdentificationBase(pclDesc, sChemin.c_str());
  }

  CQBManager* pclManager = gpclQBManager;
  std::unique_lock<std::recursive_mutex> verrou;
  if (pclManager != nullptr) verrou = std::unique_lock<std::recursive_mutex>(pclManager->mutexCreationTables());
  CTable* pclTable = nullptr;
  if (pclManager != nullptr && pclManager->xbFindTable(&pclTable, sId.c_str(), eCache)) {
    if (bCheck) __xCheckTableDescOrRelease(pclTable, pszNom, pclDesc, eCache);
    return pclTable;
  }
  *pbCree = true;
  // A description shared with other contexts is not the new table's: the
  // table is made on a clone of it.
  CTableDesc* pclClone = bPartagee ? pclDesc->xpclGetClone(8, true) : nullptr;
  const CTMORefDesc clClone(pclClone);
  if (pclClone != nullptr) pclDesc = pclClone;
  // A local table whose data file exists is built on the description the
  // file stores, completed by what only the given description knows.
  CTableDesc* pclConstruction = pclDesc;
  CTableDesc* pclFichier = nullptr;
  if ((eDataType == kTMO_LOCAL || eDataType == 6) && bReadFileDescription &&
      (eOrigine == CHashTableDesc::eORIGINE_ANALYSE || eOrigine == CHashTableDesc::eORIGINE_ANALYSE_BIS ||
       pclDesc->m_bDecritParProgramme) &&
      CTableQB::bExist(pclParametres, sFichier.c_str(), piVM)) {
    pclFichier = __xpclReadFileTableDesc(sFichier.c_str());
    pclConstruction = pclFichier;
  }
  const CTMORefDesc clFichier(pclFichier);
  if (pclFichier != nullptr) __xCompleteItemBetweenTableDesc(pclFichier, pclDesc);
  pclTable = __xpclCreateTable(pszNom, pclConstruction, sChemin.c_str(), eCache, pclConnexion);
  if (pclFichier != nullptr && bCheck) __xCheckTableDescOrRelease(pclTable, pszNom, pclDesc, eCache);
  return pclTable;
}

void CTableManager::__xCheckTableDescOrRelease(CTable* pclTable, const wchar_t* pszNom, CTableDesc* pclAttendue,
                                               int eCache) {
  try {
    __xCheckTableDesc(pclTable, pszNom, pclAttendue);
  } catch (...) {
    ReleaseTable(pclTable, eCache);
    throw;
  }
}

CTable* CTableManager::__xpclCreateTable(const wchar_t* pszNom, CTableDesc* pclDesc, const wchar_t* pszChemin,
                                         int eCache, CNAQBConnectionDescription* pclConnexion) {
  // The kind of the connection, when there is one, decides the table's.
  int eDataType = pclDesc->m_eTypeDonnees;
  if (pclConnexion != nullptr) {
    const int eProvider = pclConnexion->eGetProvider();
    eDataType = eProvider == CNAQBConnectionDescription::kPROVIDER_LOCAL     ? kTMO_LOCAL
                : eProvider == CNAQBConnectionDescription::kPROVIDER_SERVEUR ? 18
                                                                             : kTMO_NATIF;
    // A named connection of a native driver is the context's from now on.
    const wchar_t* pszConnexion = pclConnexion->pszGetName();
    if (eDataType == kTMO_NATIF && pszConnexion != nullptr && *pszConnexion != 0) xKeepConnection(pclConnexion, 0, 0);
  }
  CDataAccessParameters* pclParametres =
      xpclGetDataAccessParameters(pszNom, pclDesc->vpszGetAbbreviation(), true, true);
  // A memory table is private to this context, named after the original
  // name of the table (a server view's records, 17, have no table here);
  // a native table is its driver's table of the name.
  CTable* pclTable = nullptr;
  if (eDataType == CTableMemory::kDATATYPE)
    pclTable = new CTableMemory(pszGetOriginalName(pszNom), m_nIdContexte);
  else if (eDataType == kTMO_NATIF)
    pclTable = new CTableNative(pszChemin, pclParametres->eGetLockMode(), pclParametres->eGetLockMethode());
  else
    pclTable = xpclCreateNewTable(pszChemin, eDataType, pclParametres->eGetLockMode(), pclParametres->eGetLockMethode());
  if (pclTable == nullptr) xThrowError(kTM_SOURCE, 48, 72108u, pszNom);
  // The road's own user.
  pclTable->_AddRefQBManager(eCache);
  try {
    pclTable->xInit(this, pclDesc, pclConnexion, pclParametres,
                    m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr);
    if (gpclQBManager != nullptr) gpclQBManager->xAddTable(pclTable);
  } catch (...) {
    pclTable->dwReleaseQBManager(eCache);
    throw;
  }
  return pclTable;
}

// ---- Descriptions of data files.

CTableDesc* CTableManager::__xpclReadFileTableDesc(const wchar_t* pszChemin) {
  // The set of an upgrade's exchange that died is put back before its
  // description is read (the open refuses it when it cannot be).
  CNoteEchange::ReprendSiMarque(pszChemin);
  CFileFic clFichier(nullptr);
  clFichier.xOpen(pszChemin, L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
                  IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  CTableDesc* pcl = clFichier.pclGetTableDesc();
  if (pcl == nullptr) xThrowError(kTM_SOURCE, 53, kQB_ERREUR_GPF);
  pcl->dwAddRef();
  // A table is built on it: its writes walk the key and memo lists, which
  // the file's items are read without.
  pcl->__UpdateTabKey();
  pcl->__UpdateTabMemo();
  clFichier.Close();
  return pcl;
}

void CTableManager::__xCompleteItemBetweenTableDesc(CTableDesc* pclDesc, const CTableDesc* pclSource) {
  if (pclSource == nullptr || pclSource == pclDesc) return;
  for (CItem* pclItem : pclDesc->tabGetItems()) {
    const CItem* pclAutre = pclSource->pclGetItem(pclItem->pszGetName());
    if (pclAutre != nullptr) pclItem->xSetCaption(pclAutre->pszGetCaption());
  }
  pclDesc->xSetAbbreviation(pclSource->vpszGetAbbreviation());
  pclDesc->xSetSubstDirectory(pclSource->pszGetSubstDirectory());
  pclDesc->m_sNomPhysique = pclSource->m_sNomPhysique;
  pclDesc->SetConnection(pclSource->pclGetConnection());
}

// ---- Structure check.

void CTableManager::__xCheckTableDesc(CTable* pclTable, const wchar_t* pszNom, CTableDesc* pclAttendue) {
  const CTableDesc* pclTableDesc = pclTable->pclGetTableDesc();
  if (pclAttendue == nullptr || pclTableDesc == nullptr) return;
  if (pclAttendue->m_eTypeDonnees == kTMO_NATIF || pclTableDesc->m_eTypeDonnees == kTMO_NATIF) return;
  const CDataAccessParameters* pclParametres =
      xpclGetDataAccessParameters(pszNom, pclAttendue->vpszGetAbbreviation(), true, true);
  const int eMode = pclParametres->clGetStatus().nGetStatus(CStatusTable::STATUS_VERIF_DESCRIPTION);
  _CXErrorModule7 clComparaison;
  unsigned int nErreur = 0;
  if (eMode == kTMO_VERIF_IDENTIQUE) {
    if (!pclTableDesc->bHasSameDescriptionAs(pclAttendue, CTableDesc::kSAME_SANS_FICHIER, &clComparaison))
      nErreur = 72109;
  } else if (eMode == kTMO_VERIF_COMPATIBLE || eMode == kTMO_VERIF_COMPATIBLE_UNICODE) {
    if (!pclTableDesc->bHasCompatibleDescription(pclAttendue, static_cast<unsigned>(eMode), &clComparaison))
      nErreur = 72136;
  }
  if (nErreur == 0) return;
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, nErreur, pszNom, pclTable->pszGetName());
  QBAddReferenceIE(&cl, kTM_SOURCE, 10);
  if (*clComparaison.pszGetUserMessage() != 0) cl.AddUserMessageNoFormat(clComparaison.pszGetUserMessage());
  if (*clComparaison.pszGetDebugMessage() != 0) cl.AddDebugMessageNoFormat(clComparaison.pszGetDebugMessage());
  cl.AddInfo(CXError::EIT_LOGICALTABLENAME, pszNom);
  cl.AddInfo(CXError::EIT_PATHFIC, pclTable->pszGetName());
  if (m_pclAnalysis != nullptr) cl.AddInfo(CXError::EIT_PATHVJD, m_pclAnalysis->pszGetOpenFileName());
  throw cl;
}

// ---- Closing the accesses of a data file.

void CTableManager::CloseDataAccessClassicFromPhysicalName(const wchar_t* pszNom) {
  if (pszNom == nullptr || *pszNom == 0) return;
  std::wstring sNom = pszNom;
  for (wchar_t& c : sNom)
    if (c == L'\\') c = L'/';
  const CSection cs(this);
  std::vector<CDataAccess*> tab;
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) {
    CTableAccess* pclTA = pcl->vpclCastToTableAccess();
    const CTable* pclTable = pclTA != nullptr ? pclTA->pclGetTable() : nullptr;
    if (pclTable == nullptr || (pclTable->eGetDataType() != kTMO_LOCAL && pclTable->eGetDataType() != kTMO_JOURNAL))
      continue;
    const std::wstring sTable = pclTable->pszGetName();
    const CTableDesc* pclDesc = pclTable->pclGetTableDesc();
    const std::wstring sFichier = sTable + (pclDesc != nullptr ? pclDesc->pszGetExtensionWithDefault() : L"");
    if ((sNom == sTable || sNom == sFichier) && std::find(tab.begin(), tab.end(), pcl) == tab.end()) tab.push_back(pcl);
  }
  for (CDataAccess* pcl : tab) {
    try {
      CloseDataAccess(pcl);
    } catch (...) {
      // One close failing does not keep the others open.
    }
  }
}

}  // namespace vj
