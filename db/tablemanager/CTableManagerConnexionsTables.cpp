// The connection descriptions of a context's tables: which one applies to
// a table name, descriptions made from a connection name or from
// parameters, changing or modifying the connection of one table or of all,
// and the data type that a table's connection gives it.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/analysis/CVJDInfoVue.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "include/INADriver.h"

namespace vj {

namespace {

bool TMT_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

std::wstring TMT_sJoint(const wchar_t* const* tab, int n) {
  std::wstring s;
  if (tab == nullptr) return s;
  for (int i = 0; i < n; ++i) {
    if (i > 0) s += L';';
    if (tab[i] != nullptr) s += tab[i];
  }
  return s;
}

bool TMT_bEstEtoile(const wchar_t* psz) { return psz != nullptr && psz[0] == L'*' && psz[1] == 0; }

}  // namespace

// ---- Descriptions by connection name and by parameters.

CNAQBConnectionDescription* CTableManager::xpclGetNewConnexionDescription(const wchar_t* pszNom,
                                                                          signed char bMustExist) {
  const CSection cs(this);
  if (CNAQBConnection* pcl = __pclFindConnection(pszNom)) return pcl->pclGetDescription();
  CNAQBConnectionDescription* pclDesc =
      m_pclAnalysis != nullptr && !TMT_bVide(pszNom) ? m_pclAnalysis->xpclGetNewConnexionDescription(pszNom) : nullptr;
  if (pclDesc == nullptr) {
    if (bMustExist) xThrowError(kTM_SOURCE, 70, 72901u, pszNom != nullptr ? pszNom : L"");
    return nullptr;
  }
  // Named for this context; the caller takes the first reference.
  try {
    pclDesc->xSetConnectionName(m_nIdContexte, pclDesc->pszGetName());
  } catch (...) {
    delete pclDesc;
    throw;
  }
  return pclDesc;
}

CNAQBConnectionDescription* CTableManager::xpclGetConnectionDescriptionCSIfExist(const wchar_t* pszNom) {
  CNAQBConnectionDescription* pcl = xpclGetNewConnexionDescription(pszNom, 0);
  if (pcl != nullptr && pcl->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_SERVEUR) {
    // One nobody holds yet goes.
    const CTenueReference<CNAQBConnectionDescription> ref(pcl);
    xThrowError(kTM_SOURCE, 71, 73225u);
  }
  return pcl;
}

CNAQBConnectionDescription* CTableManager::__xpclNewNAConnectionDesc(const wchar_t* pszUtilisateur,
                                                                     const wchar_t* pszMotDePasse,
                                                                     const wchar_t* pszSource, const wchar_t* pszBase,
                                                                     const wchar_t* pszProvider, int eAcces,
                                                                     const wchar_t* pszInfoEtendue,
                                                                     long lOptionsCurseur) {
  return CNAQBConnectionDescription::xgpclNewNAConnectionDesc(pszUtilisateur, pszMotDePasse, pszSource, pszBase,
                                                              pszProvider, eAcces, pszInfoEtendue, lOptionsCurseur);
}

CNAQBConnectionDescription* CTableManager::__xpclNewNAConnectionDesc(const wchar_t* pszUtilisateur,
                                                                     const wchar_t* pszMotDePasse,
                                                                     const wchar_t* pszSource, const wchar_t* pszBase,
                                                                     const wchar_t* pszProvider, int eAcces,
                                                                     const wchar_t* const* tabInfos, int nInfos,
                                                                     long lOptionsCurseur) {
  const std::wstring s = TMT_sJoint(tabInfos, nInfos);
  return __xpclNewNAConnectionDesc(pszUtilisateur, pszMotDePasse, pszSource, pszBase, pszProvider, eAcces,
                                   s.empty() ? nullptr : s.c_str(), lOptionsCurseur);
}

CNAQBConnectionDescription* CTableManager::__xpclGetHDecritConnectionDesc(CNAQBConnectionDescription* pclDesc) {
  if (pclDesc == nullptr) return nullptr;
  const CSection cs(this);
  CNAQBConnection* pcl = __pclFindConnection(pclDesc->pszGetName());
  return pcl != nullptr ? pcl->pclGetDescription() : pclDesc;
}

// ---- Descriptions of tables.

CNAQBConnectionDescription* CTableManager::pclGetHChangeConnectionDesc(const wchar_t* pszNom) {
  const CSection cs(this);
  CNAQBConnectionDescription* pclDesc = nullptr;
  // Through the parameters found last: each phase of a statement asks for
  // its table's connection (its kind, its path, its opening).
  if (CDataAccessParameters* pclParametres = TMT_bVide(pszNom) ? nullptr : __pclParametresRetenus(pszNom)) {
    pclDesc = pclParametres->xpclGetConnectionDescription(false);
    if (pclDesc == nullptr) return nullptr;
  } else {
    pclDesc = m_clDefaultParameters.xpclGetConnectionDescription(false);
  }
  return __xpclGetHDecritConnectionDesc(pclDesc);
}

CNAQBConnectionDescription* CTableManager::__xpclGetCorrespondingConnection(const wchar_t* pszNom,
                                                                            const CTableDesc* pclDesc) {
  const CSection cs(this);
  return __xpclGetCorrespondingConnection(pszNom, pclDesc, pclGetHChangeConnectionDesc(pszNom));
}

CNAQBConnectionDescription* CTableManager::__xpclGetCorrespondingConnection(const wchar_t* /*pszNom*/,
                                                                            const CTableDesc* pclDesc,
                                                                            CNAQBConnectionDescription* pclChoisie) {
  if (pclChoisie != nullptr) {
    pclChoisie->dwAddRef();
    return pclChoisie;
  }
  CNAQBConnectionDescription* pclTable = pclDesc != nullptr ? pclDesc->pclGetConnection() : nullptr;
  if (pclTable == nullptr) return nullptr;
  CNAQBConnectionDescription* pcl = __xpclGetHDecritConnectionDesc(pclTable);
  if (pcl->nGetContextID() == m_nIdContexte) {
    pcl->dwAddRef();
    return pcl;
  }
  // Another context's: a clone that carries this context's id.
  CNAQBConnectionDescription* pclClone = pclTable->xpclGetClone();
  pclClone->dwAddRef();
  try {
    pclClone->xSetContextID(m_nIdContexte);
  } catch (...) {
    pclClone->dwRelease();
    throw;
  }
  return pclClone;
}

CNAQBConnectionDescription* CTableManager::xpclGetNAQBConnectionDescription(CDataAccess* pclAcces) {
  return __xpclGetCorrespondingConnection(pclAcces->pszGetName(), pclAcces->pclGetTableDesc());
}

CNAQBConnectionDescription* CTableManager::__xpclGetConnectionDescriptionFromViewAndDefinition(const wchar_t* pszNom) {
  const CSection cs(this);
  if (m_pclAnalysis != nullptr && !TMT_bVide(pszNom) && m_pclAnalysis->bVueExists(pszNom)) {
    // A view of the analysis reaches its data through its own connection.
    CVJDInfoVue clVue;
    if (!m_pclAnalysis->xbGetInfoVue(pszNom, &clVue) || clVue.stGet().hConnexion == 0) return nullptr;
    CVJDInfoConnexion clCnx(m_pclAnalysis);
    if (!m_pclAnalysis->xbGetInfoConnexion(clVue.stGet().hConnexion, &clCnx)) return nullptr;
    CNAQBConnectionDescription* pcl = xpclGetNewConnexionDescription(clCnx.pszGetNom(), 0);
    if (pcl != nullptr) pcl->dwAddRef();
    return pcl;
  }
  CTableDesc* pclDesc = nullptr;
  try {
    pclDesc = xpclGetTableDesc(pszGetOriginalName(pszNom), nullptr);
  } catch (...) {
    return nullptr;
  }
  return __xpclGetCorrespondingConnection(pszNom, pclDesc);
}

CNAQBConnectionDescription* CTableManager::xpclGetNAQBConnectionDescription(const wchar_t* pszNom) {
  if (CDataAccess* pcl = pclGetUserDataAccessIfOpened(pszNom)) return xpclGetNAQBConnectionDescription(pcl);
  const CSection cs(this);
  return __xpclGetConnectionDescriptionFromViewAndDefinition(pszNom);
}

INAConnectionDescription* CTableManager::xpiGetConnectionDescription(const wchar_t* pszNom) {
  const CSection cs(this);
  CNAQBConnectionDescription* pcl = __xpclGetConnectionDescriptionFromViewAndDefinition(pszNom);
  if (pcl == nullptr) return nullptr;
  // The SQL library holds exactly one external reference.
  pcl->ExternalAddRef();
  pcl->dwRelease();
  return pcl;
}

void CTableManager::vxSQL_GetPlacementTable(const wchar_t* pszNom, signed char* pbRequete, signed char* pbNative,
                                            INAConnectionDescription** ppiConnexion) {
  // The three questions under one hold of the section, where the base's
  // took it for each: nothing they read changes in between. A name of no
  // declared access and no view of the analysis asks the program's
  // connection choice and the description once for both last answers (each
  // a look-up that changes nothing it answers from; a description the
  // analysis makes at its first ask is kept and found again); a failed
  // look-up of the description is made again by the connection's road, as
  // it was.
  const CSection cs(this);
  *pbRequete = 0;
  *pbNative = 0;
  *ppiConnexion = nullptr;
  *pbRequete = vSQL_bExistingQueryOrSnapShot(pszNom) ? 1 : 0;
  const bool bDeclaree = __pclGetSQLDeclaredDataAccess(pszNom) != nullptr;
  const bool bVue = m_pclAnalysis != nullptr && !TMT_bVide(pszNom) && m_pclAnalysis->bVueExists(pszNom);
  if (bDeclaree || bVue) {
    *pbNative = vbSQL_IsTypeNative(pszNom) ? 1 : 0;
    *ppiConnexion = xpiGetConnectionDescription(pszNom);
    return;
  }
  // _bIsTypeNative's road, its description kept.
  CNAQBConnectionDescription* pclChoisie = nullptr;
  bool bChoisieLue = false;
  const CTableDesc* pclDesc = nullptr;
  bool bDescLue = false;
  try {
    pclChoisie = pclGetHChangeConnectionDesc(pszNom);
    bChoisieLue = true;
    if (pclChoisie != nullptr) {
      *pbNative = s_bChoixNatif(pclChoisie, false, false) ? 1 : 0;
    } else {
      pclDesc = xpclGetTableDesc(pszGetOriginalName(pszNom), nullptr);
      bDescLue = true;
      *pbNative = s_bDescriptionNative(pclDesc, false) ? 1 : 0;
    }
  } catch (...) {
    *pbNative = 0;
  }
  // __xpclGetConnectionDescriptionFromViewAndDefinition's road past the
  // view, then xpiGetConnectionDescription's reference.
  if (!bDescLue) {
    try {
      pclDesc = xpclGetTableDesc(pszGetOriginalName(pszNom), nullptr);
    } catch (...) {
      return;
    }
  }
  CNAQBConnectionDescription* pcl = bChoisieLue ? __xpclGetCorrespondingConnection(pszNom, pclDesc, pclChoisie)
                                                : __xpclGetCorrespondingConnection(pszNom, pclDesc);
  if (pcl == nullptr) return;
  pcl->ExternalAddRef();
  pcl->dwRelease();
  *ppiConnexion = pcl;
}

bool CTableManager::bIsClientServeur(const wchar_t* pszNom) {
  try {
    CNAQBConnectionDescription* pcl = xpclGetNAQBConnectionDescription(pszNom);
    if (pcl == nullptr) return false;
    const CTenueReference<CNAQBConnectionDescription> ref(pcl, true);
    return pcl->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR;
  } catch (...) {
    return false;
  }
}

void CTableManager::vxSQL_GetNativeDriverVersion(int* pnDriver, unsigned int* pnVersion, const wchar_t* pszNom) {
  if (pnDriver != nullptr) *pnDriver = -1;
  if (pnVersion != nullptr) *pnVersion = static_cast<unsigned int>(-1);
  CNAQBConnectionDescription* pcl = xpclGetNAQBConnectionDescription(pszNom);
  // A name without description has no driver: both stay -1.
  if (pcl == nullptr) return;
  const CTenueReference<CNAQBConnectionDescription> ref(pcl, true);
  const int nDriver = CHashNativeDriver::nGetNumNativeDll(pcl->eGetProvider());
  if (pnDriver != nullptr) *pnDriver = nDriver;
  if (nDriver < 0 || gpclQBManager == nullptr) return;
  INADriver* piDriver = gpclQBManager->clGetDrivers().xpiGetDriver(nDriver);
  // The drivers whose loading keeps the version they stated.
  static constexpr int kAVEC_VERSION[] = {15, 16, 17, 19, 32, 33, 34, 35, 38, 39, 47, 49, 50, 57, 63, 67, 76, 101};
  const bool bLue = std::find(std::begin(kAVEC_VERSION), std::end(kAVEC_VERSION), nDriver) != std::end(kAVEC_VERSION);
  const int nVersion = bLue ? CHashNativeDriver::nGetVersionDriver(nDriver) : 0;
  gpclQBManager->clGetDrivers().ReleaseDriver(piDriver);
  if (pnVersion != nullptr && nVersion != 0) *pnVersion = static_cast<unsigned int>(nVersion);
}

CTableDesc* CTableManager::xpclGetDataSourceDescriptionCopy(const CTableDesc* pclDesc, unsigned int nOptions) {
  // The clone comes with the caller's reference.
  return pclDesc->xpclGetClone(nOptions, false);
}

// ---- Changing connections.

void CTableManager::xHChangeConnexion(const wchar_t* pszTable, const wchar_t* pszConnexion) {
  const CSection cs(this);
  CNAQBConnectionDescription* pclDesc =
      TMT_bVide(pszConnexion) ? nullptr : xpclGetNewConnexionDescription(pszConnexion, 1);
  const CTenueReference<CNAQBConnectionDescription> ref(pclDesc);
  _xHChangeConnexion(pszTable, pclDesc);
}

void CTableManager::_xHChangeConnexion(const wchar_t* pszTable, CNAQBConnectionDescription* pclDesc) {
  const CSection cs(this);
  if (pclDesc != nullptr && pclDesc->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR &&
      TMT_bVide(pclDesc->pszGetConnectionDefaultDataBase()))
    xThrowError(kTM_SOURCE, 72, 73209u, pclDesc->pszGetName());
  if (TMT_bEstEtoile(pszTable)) {
    __CloseAllDataAccess();
    _xChangeConnectionAll(pclDesc);
    return;
  }
  // The name is held apart: it may be the access's own, which the closing
  // below frees (the last used access's, or a caller's who took it there).
  const std::wstring sTable = TMT_bVide(pszTable) ? xpclGetLastUsedDataAccess()->pszGetName() : pszTable;
  if (CDataAccess* pcl = pclGetUserDataAccessIfOpened(sTable.c_str())) CloseDataAccess(pcl);
  xpclGetDataAccessParameters(sTable.c_str(), nullptr, 1, 1)->xSetConnection(pclDesc);
}

void CTableManager::_xChangeConnectionAll(CNAQBConnectionDescription* pclDesc) {
  const CSection cs(this);
  m_clDefaultParameters.xSetConnection(pclDesc);
  unsigned int nCurseur = 0;
  CDataAccessParameters* pclParametres = nullptr;
  while (bParseDataAccessParameter(&nCurseur, &pclParametres)) pclParametres->xSetConnection(pclDesc);
}

void CTableManager::_xHModifieConnexion(const wchar_t* pszTable, const wchar_t* pszUtilisateur,
                                        const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                        const wchar_t* pszProvider, int eAcces, const wchar_t* const* tabInfos,
                                        int nInfos) {
  const CSection cs(this);
  const std::wstring sInfos = TMT_sJoint(tabInfos, nInfos);
  // Held apart: the change of connection at the end closes that access.
  const std::wstring sTable = TMT_bVide(pszTable) ? xpclGetLastUsedDataAccess()->pszGetName() : pszTable;
  pszTable = sTable.c_str();
  const wchar_t* pszOriginal = pszGetOriginalName(pszTable);
  CTableDesc* pclTable = __pclGetTableDesc(pszOriginal, nullptr);
  if (pclTable == nullptr) {
    if (m_pclAnalysis == nullptr) xThrowError(kTM_SOURCE, 73, 70114u, pszOriginal);
    pclTable = xpclGetAnalysisTableDesc(pszOriginal, false);
  }
  const CTenueReference<CTableDesc> refTable(pclTable);
  CNAQBConnectionDescription* pclActuelle = __xpclGetCorrespondingConnection(pszTable, pclTable);
  const CTenueReference<CNAQBConnectionDescription> refActuelle(pclActuelle, true);
  CNAQBConnectionDescription* pclNouvelle = nullptr;
  if (pclActuelle != nullptr) {
    pclNouvelle = pclActuelle->xpclGetClone();
  } else {
    pclNouvelle = __xpclNewNAConnectionDesc(pszUtilisateur, pszMotDePasse, pszSource, nullptr, pszProvider, eAcces,
                                            sInfos.empty() ? nullptr : sInfos.c_str(), 0);
  }
  const CTenueReference<CNAQBConnectionDescription> refNouvelle(pclNouvelle);
  if (pclActuelle != nullptr) {
    _xHModifieConnexion(pszTable, pclTable, pclNouvelle, pszUtilisateur, pszMotDePasse, pszSource, pszProvider,
                        eAcces, sInfos.c_str());
    // Nothing differed: the table keeps the description it had.
    if (pclNouvelle->bEquals(*pclActuelle)) return;
  }
  _xHChangeConnexion(pszTable, pclNouvelle);
}

void CTableManager::_xHModifieConnexion(const wchar_t* pszTable, const CTableDesc* pclTable,
                                        CNAQBConnectionDescription* pclDesc, const wchar_t* pszUtilisateur,
                                        const wchar_t* pszMotDePasse, const wchar_t* pszSource,
                                        const wchar_t* pszProvider, int eAcces, const wchar_t* pszInfoEtendue) {
  if (TMT_bVide(pszSource)) pszSource = nullptr;
  if (TMT_bVide(pszProvider)) pszProvider = nullptr;
  if (TMT_bVide(pszInfoEtendue)) pszInfoEtendue = nullptr;
  const auto bDiffere = [](const wchar_t* pszDonne, const wchar_t* pszActuel) {
    return pszDonne != nullptr && std::wcscmp(pszDonne, pszActuel) != 0;
  };
  const bool bUtilisateur = bDiffere(pszUtilisateur, pclDesc->pszGetConnectionUserName());
  const bool bMotDePasse = bDiffere(pszMotDePasse, pclDesc->pszGetConnectionPassword());
  const bool bSource = bDiffere(pszSource, pclDesc->pszGetConnectionDataBase());
  const bool bProvider = bDiffere(pszProvider, pclDesc->pszGetConnectionProvider());
  const bool bInfos = bDiffere(pszInfoEtendue, pclDesc->pszGetConnectionExtendedInfo());
  if (!bUtilisateur && !bMotDePasse && !bSource && !bProvider && !bInfos) return;
  const int nAccesAvant = pclDesc->nGetConnectionAccess();
  pclDesc->xSetName(nullptr);
  if (bUtilisateur) pclDesc->xSetConnectionUserName(pszUtilisateur);
  if (bMotDePasse) pclDesc->xSetConnectionPassword(pszMotDePasse);
  if (bProvider) pclDesc->xSetConnectionProviderName(pszProvider);
  if (bInfos) pclDesc->xSetConnectionExtendedInfo(pszInfoEtendue);
  if (bSource) {
    std::wstring sSource = pszSource;
    if (pclDesc->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_XML && pclTable != nullptr) {
      // The XML driver reads one file: the source as its directory.
      const CDataAccessParameters* pclParametres = __pclFindParameters(pszTable);
      const wchar_t* pszPhysique = pclParametres != nullptr ? pclParametres->pszGetPhysicalName() : nullptr;
      if (pszPhysique == nullptr) pszPhysique = pclTable->pszGetPhysicalName();
      if (!sSource.empty() && sSource.back() != L'/' && sSource.back() != L'\\') sSource += L'/';
      sSource += pszPhysique;
      sSource += pclTable->pszGetExtension();
    }
    pclDesc->xSetConnectionDataBase(sSource.c_str());
  }
  if (nAccesAvant == 0 && eAcces == 2) pclDesc->SetConnectionAccess(2);
}

void CTableManager::xHConnecteNA(const wchar_t* pszTable, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                 const wchar_t* pszSource, const wchar_t* pszProvider, int eAcces,
                                 const wchar_t* const* tabInfos, int nInfos) {
  const CSection cs(this);
  const bool bDonne = pszUtilisateur != nullptr || (tabInfos != nullptr && nInfos > 0) || pszMotDePasse != nullptr ||
                      !TMT_bVide(pszSource) || !TMT_bVide(pszProvider);
  if (!TMT_bEstEtoile(pszTable)) {
    if (bDonne) {
      _xHModifieConnexion(pszTable, pszUtilisateur, pszMotDePasse, pszSource, pszProvider, eAcces, tabInfos, nInfos);
    } else {
      _xHChangeConnexion(pszTable, nullptr);
    }
    return;
  }
  if (!bDonne) {
    _xHChangeConnexion(pszTable, nullptr);
    return;
  }
  CNAQBConnectionDescription* pcl =
      __xpclNewNAConnectionDesc(pszUtilisateur, pszMotDePasse, pszSource, nullptr, pszProvider, eAcces, tabInfos,
                                nInfos, 0);
  const CTenueReference<CNAQBConnectionDescription> ref(pcl);
  _xHChangeConnexion(pszTable, pcl);
}

void CTableManager::__xModifyTableType(int* peDataType, CNAQBConnectionDescription** ppclDesc, const wchar_t* pszNom,
                                       const CTableDesc* pclDesc, const wchar_t* pszPassword, int eAcces,
                                       CXUnknown<CNAQBConnectionDescription>* pclTrouvee) {
  switch (*peDataType) {
    case 1: case 3: case 6: case 7: case 8: case 13: case 18: break;
    default: return;
  }
  CNAQBConnectionDescription* pcl =
      pclTrouvee != nullptr ? pclTrouvee->Detach() : __xpclGetCorrespondingConnection(pszNom, pclDesc);
  if (pcl == nullptr) return;
  std::wstring sRepertoire;
  bool bCloneSource = false;
  const int eProvider = pcl->eGetProvider();
  if (eProvider == CNAQBConnectionDescription::kPROVIDER_XBASE ||
      eProvider == CNAQBConnectionDescription::kPROVIDER_XML) {
    const CDataAccessParameters* pclParametres = __pclFindParameters(pszNom);
    const wchar_t* pszRep = pclParametres != nullptr ? pclParametres->pszGetDirectory() : nullptr;
    if (pszRep == nullptr) pszRep = m_clDefaultParameters.pszGetDirectory();
    const wchar_t* pszDefaut = pclDesc != nullptr ? pclDesc->pszGetDefaultDirectory() : L"";
    if (pszRep == nullptr) pszRep = pszDefaut;
    GetSubstDirectory(pszNom, pszRep, nullptr, &sRepertoire);
    for (wchar_t& c : sRepertoire)
      if (c == L'\\') c = L'/';
    if (sRepertoire.empty()) sRepertoire = L".";
    if (sRepertoire.back() != L'/') sRepertoire += L'/';
    bCloneSource = !(TMT_bVide(pszDefaut) || std::wcscmp(pszDefaut, L".") == 0) || sRepertoire != L"./";
  }
  if (!bCloneSource && TMT_bVide(pszPassword) && (pcl->nGetConnectionAccess() != 0 || eAcces != 2)) {
    *ppclDesc = pcl;
  } else {
    const CTenueReference<CNAQBConnectionDescription> ref(pcl, true);
    CNAQBConnectionDescription* pclClone = pcl->xpclGetClone();
    pclClone->dwAddRef();
    try {
      _xHModifieConnexion(pszNom, pclDesc, pclClone, nullptr, pszPassword,
                          bCloneSource ? sRepertoire.c_str() : nullptr, nullptr, eAcces, nullptr);
    } catch (...) {
      pclClone->dwRelease();
      throw;
    }
    *ppclDesc = pclClone;
  }
  const int eFinal = (*ppclDesc)->eGetProvider();
  *peDataType = eFinal == CNAQBConnectionDescription::kPROVIDER_LOCAL ? 1
                : eFinal == CNAQBConnectionDescription::kPROVIDER_SERVEUR ? 18 : 13;
}

u8 CTableManager::s_byNativeListOptions(unsigned int nOptions) {
  u8 by = 0;
  if (nOptions == 0 || (nOptions & 0x200) != 0) by |= INADriver::kLISTE_TABLES;
  if ((nOptions & 0x400) != 0) by |= INADriver::kLISTE_VUES;
  if ((nOptions & 0x800) != 0) by |= INADriver::kLISTE_SYSTEME;
  if ((nOptions & 0x1000) != 0) by |= INADriver::kLISTE_SYNONYMES;
  if ((nOptions & 0x40) != 0) by |= INADriver::kLISTE_TRIEE;
  if ((nOptions & 0x80) != 0) by |= INADriver::kLISTE_DETAIL;
  if ((nOptions & 0x2000) != 0) by |= INADriver::kLISTE_REQUETES;
  return by;
}

std::wstring CTableManager::s_sNativeText(const STNAValeur& stValeur) {
  if (stValeur.bNul || stValeur.eType != INADriver::kTYPE_TEXTE || stValeur.pby == nullptr) return std::wstring();
  const std::size_t n = stValeur.nTaille / sizeof(wchar_t);
  std::wstring s(n, L'\0');
  // The driver's bytes need not be aligned for wide characters.
  std::memcpy(s.data(), stValeur.pby, n * sizeof(wchar_t));
  const std::size_t nFin = s.find(L'\0');
  if (nFin != std::wstring::npos) s.resize(nFin);
  return s;
}

}  // namespace vj
