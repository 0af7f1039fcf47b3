// The table manager's share of upgrading a table's data files to the
// analysis: what a data file is to the analysis (the flags the location
// list and the upgrade functions read), and the two accesses an upgrade
// works with, the old file under a temporary name and the new file, opened
// at its start and given back at its end. The copy of the records and the
// exchange of the files are the table's own (CTableQB, CUpgrade).
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoFichier.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/manager/CInfoRepCS.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/table/CUpgrade.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFileChemins.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// Places of the errors raised here.
constexpr unsigned int kTMU_PT_INFO = 131;
constexpr unsigned int kTMU_PT_DESCRIPTION = 132;
constexpr unsigned int kTMU_PT_CONNEXION = 133;
constexpr unsigned int kTMU_PT_SERVEUR = 134;
// How a server's description is read (as for a declaration of its table).
constexpr u32 kTMU_OPTIONS_DESCRIPTION_SERVEUR = 32;
// The table's comparison of the upgrade: the names and strictly.
constexpr int kTMU_COMPARAISON = CTableDesc::kSAME_NOMS | CTableDesc::kSAME_STRICT;
// The data type of a journal table.
constexpr int kTMU_JOURNAL = 2;

// Two identifiers, ignoring case, through 33-character buffers; an empty
// one matches nothing.
bool TMU_bMemeIdentifiant(const wchar_t* a, const wchar_t* b) {
  CVJDGUID ga, gb;
  std::wcsncpy(ga.sz, a != nullptr ? a : L"", 32);
  std::wcsncpy(gb.sz, b != nullptr ? b : L"", 32);
  return ga.sz[0] != 0 && wcscasecmp(ga.sz, gb.sz) == 0;
}

// Two texts ignoring case, a missing one equal to an empty one.
bool TMU_bMemeTexte(const wchar_t* a, const wchar_t* b) {
  return wcscasecmp(a != nullptr ? a : L"", b != nullptr ? b : L"") == 0;
}

void TMU_Copie(wchar_t* pszCible, unsigned int nCapacite, const wchar_t* pszSource) {
  if (pszCible == nullptr || nCapacite == 0) return;
  std::wcsncpy(pszCible, pszSource != nullptr ? pszSource : L"", nCapacite - 1);
  pszCible[nCapacite - 1] = 0;
}

// The table record of the analysis, given back at the end of the scope.
struct STMURecord {
  CVJDInfoFichier* p = nullptr;
  STMURecord() = default;
  STMURecord(const STMURecord&) = delete;
  STMURecord& operator=(const STMURecord&) = delete;
  ~STMURecord() {
    if (p != nullptr) p->Release();
  }
};

}  // namespace

// ---- What a data file is to the analysis.

bool CTableManager::bGetUpgradeInfo(const wchar_t* pszChemin, IInfoRepCS* piServeur, CTableDesc* pclDesc,
                                    bool* pbErreur, CTableDesc** ppclDesc, u32* pnFlags, CXError* pclErreur) {
  if (pnFlags != nullptr) *pnFlags = 0;
  if (ppclDesc != nullptr) *ppclDesc = nullptr;
  if (pbErreur != nullptr) *pbErreur = false;
  try {
    return __xbGetUpgradeInfo(pszChemin, piServeur, pclDesc, ppclDesc, pnFlags);
  } catch (const CXError& e) {
    // The engine's own number, as the location list reports it.
    if (pbErreur != nullptr) *pbErreur = true;
    if (pclErreur != nullptr && pclErreur != &e) pclErreur->Copy(e);
    return false;
  } catch (const std::bad_alloc&) {
    if (pbErreur != nullptr) *pbErreur = true;
    if (pclErreur != nullptr) {
      pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
      pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      pclErreur->AddDebugMessageNoFormat(kQB_MEMORY_EXCEPTION);
      QBAddReferenceIE(pclErreur, kTM_SOURCE, kTMU_PT_INFO);
    }
    return false;
  } catch (...) {
    if (pbErreur != nullptr) *pbErreur = true;
    return bSetGPFForKL_And_RetFALSE(kTM_SOURCE, kTMU_PT_INFO, pclErreur);
  }
}

bool CTableManager::__xbGetUpgradeInfo(const wchar_t* pszChemin, IInfoRepCS* piServeur, CTableDesc* pclDesc,
                                       CTableDesc** ppclDesc, u32* pnFlags) {
  const CSection cs(this);
  if (m_pclAnalysis == nullptr) return false;
  CTableDesc* pclFichier = nullptr;
  if (pclDesc != nullptr) {
    pclFichier = pclDesc;
    pclFichier->dwAddRef();
  } else if (piServeur != nullptr && piServeur->bIsOnServeur()) {
    pclFichier = __xpclGetUpgradeServerDesc(pszChemin, piServeur);
  } else {
    pclFichier = xpclGetExternalTableDesc(nullptr, pszChemin, nullptr, 0, nullptr);
  }
  const CTenueReference<CTableDesc> clTenue(pclFichier, true);
  // The engine's journals, logs and transaction files are no table of an
  // analysis.
  if (pclDesc == nullptr && (pclFichier->m_eTypeDonnees == kTMU_JOURNAL || pclFichier->m_bLog ||
                             pclFichier->m_bTransaction))
    return false;
  if (pnFlags != nullptr) {
    u32 n = 0;
    if (TMU_bMemeIdentifiant(pclFichier->pszGetAnalysisGUID(), m_pclAnalysis->pszGetGUIDAnalyse()))
      n |= kUPG_MEME_ANALYSE;
    STMURecord clTable;
    CVJDGUID stGUID;
    std::wcsncpy(stGUID.sz, pclFichier->pszGetTableGUID(), 32);
    if (stGUID.sz[0] != 0 && m_pclAnalysis->xbGetInfoFichier(&stGUID, &clTable.p) && clTable.p != nullptr) {
      n |= kUPG_TABLE_PAR_IDENTIFIANT;
    } else if (!m_pclAnalysis->xbGetInfoFichier(pclFichier->pszGetLogicalName(), &clTable.p) ||
               clTable.p == nullptr) {
      // Matched by the name of its file, the file takes that name.
      wchar_t szNom[CDiskFileChemins::kTailleChemin] = {};
      CDiskFileChemins::__SplitPath(pszChemin != nullptr ? pszChemin : L"", static_cast<wchar_t*>(nullptr), szNom,
                                    static_cast<wchar_t*>(nullptr));
      m_pclAnalysis->xGetTableInfoByName(szNom, &clTable.p);
      pclFichier->xSetLogicalName(szNom);
    }
    if (clTable.p != nullptr) {
      if (TMU_bMemeIdentifiant(clTable.p->pszGetGUIDAnalyse(), pclFichier->pszGetAnalysisGUID()))
        n |= kUPG_TABLE_MEME_ANALYSE;
      if (pclFichier->m_eTypeDonnees == 1 || pclFichier->m_eTypeDonnees == 18) n |= kUPG_FICHIER_MOTEUR;
      if (pclFichier->m_nGeneration < clTable.p->nGetNumGen())
        n |= kUPG_GENERATION_ANCIENNE;
      else if (pclFichier->m_nGeneration > clTable.p->nGetNumGen())
        n |= kUPG_GENERATION_RECENTE;
    }
    *pnFlags = n;
  }
  if (ppclDesc != nullptr) {
    pclFichier->dwAddRef();
    *ppclDesc = pclFichier;
  }
  return true;
}

CTableDesc* CTableManager::__xpclGetUpgradeServerDesc(const wchar_t* pszChemin, IInfoRepCS* piServeur) {
  const wchar_t* pszAdresse = piServeur->pszGetServerIP();
  CCacheManager* pclCaches = gpclCacheManager;
  if (pclCaches == nullptr) xThrowError(kTM_SOURCE, kTMU_PT_SERVEUR, kQB_ERREUR_GPF);
  CQBClient* pclClient = pclCaches->xOpenQBClient(pszAdresse, m_pclConnecteurServeur);
  // The client goes back to the cache on every way out.
  const struct STMUClientTenu {
    CCacheManager* pclCaches;
    CQBClient* pcl;
    ~STMUClientTenu() { pclCaches->FermeQBClient(pcl); }
  } clTenu{pclCaches, pclClient};
  CVJBuffer clReponse;
  _CXErrorModule7 clErreur;
  if (pclClient->dwGetExternalTableDescNoSession(piServeur->pszGetDataBaseName(), pszChemin, &clReponse, &clErreur) !=
      CQBClient::kSTATUT_SUCCES) {
    if (clErreur.nGetUserErrorCode() == 0) clErreur.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    clErreur.AddInfo(CXError::EIT_INFOSERVEUR, pszAdresse != nullptr ? pszAdresse : L"");
    throw clErreur;
  }
  const CQBClient::CPair clPair(pclClient);
  CTableDesc* pclDesc = CQBClient::s_pclLitDescriptionReponse(&clPair, clReponse.pGetBuffer(), clReponse.dwGetSize(),
                                                              kTMU_OPTIONS_DESCRIPTION_SERVEUR, &clErreur);
  if (pclDesc == nullptr) throw clErreur;
  pclDesc->m_eTypeDonnees = 18;
  pclDesc->m_eSousType = -1;
  return pclDesc;
}

bool CTableManager::bCheckFICStructure(const wchar_t* pszChemin, IInfoRepCS* piServeur, CTableDesc* pclDesc,
                                       wchar_t* pszNom, unsigned int nNom, wchar_t* pszIdentifiant,
                                       unsigned int nIdentifiant, u32* pnFlags, bool* pbErreur, CXError* pclErreur) {
  u32 nFlags = 0;
  CTableDesc* pclFichier = nullptr;
  if (pnFlags != nullptr) *pnFlags = 0;
  if (!bGetUpgradeInfo(pszChemin, piServeur, pclDesc, pbErreur, &pclFichier, &nFlags, pclErreur)) return false;
  const CTenueReference<CTableDesc> clTenue(pclFichier, true);
  if (pnFlags != nullptr) *pnFlags = nFlags;
  TMU_Copie(pszNom, nNom, pclFichier->pszGetLogicalName());
  TMU_Copie(pszIdentifiant, nIdentifiant, pclFichier->pszGetTableGUID());
  try {
    CTableDesc* pclAnalyse = nullptr;
    if ((nFlags & kUPG_TABLE_PAR_IDENTIFIANT) != 0) {
      CVJDGUID stGUID;
      std::wcsncpy(stGUID.sz, pclFichier->pszGetTableGUID(), 32);
      pclAnalyse = xpclGetAnalysisTableDesc(&stGUID, 1);
    } else {
      pclAnalyse = xpclGetAnalysisTableDesc(pclFichier->pszGetLogicalName(), 1);
    }
    if (pclAnalyse == nullptr) return false;
    const CTenueReference<CTableDesc> clTenueAnalyse(pclAnalyse, true);
    // The items' flags as a data file keeps them: a flag the file cannot
    // store is no difference of structure.
    for (CItem* pclItem : pclAnalyse->tabGetItems())
      pclItem->m_wContenu = static_cast<u16>((pclItem->m_wContenu & (CItem::kITEM_LOG | CItem::kITEM_CONTENU_2071)) |
                                             (pclItem->bStocke() ? 0 : CItem::kCONTENU_NON_STOCKE));
    // A file that stores no default record has the fresh one.
    if (pclFichier->pclGetDefaultRecord() == nullptr) pclFichier->xCreateDefaultRecord();
    const CRecord* pclDefautFichier = pclFichier->pclGetDefaultRecord();
    const CRecord* pclDefautAnalyse = pclAnalyse->pclGetDefaultRecord();
    const bool bMemesDefauts =
        pclDefautFichier == pclDefautAnalyse ||
        (pclDefautFichier != nullptr && pclDefautAnalyse != nullptr &&
         pclDefautFichier->bSameContent(pclDefautAnalyse, pclFichier->m_bNull && pclAnalyse->m_bNull));
    if (!pclFichier->bHasSameDescriptionAs(pclAnalyse, kTMU_COMPARAISON, nullptr) ||
        !TMU_bMemeTexte(pclFichier->pszGetPhysicalName(), pclAnalyse->pszGetPhysicalName()) ||
        !TMU_bMemeTexte(pclFichier->pszGetDefaultDirectory(), pclAnalyse->pszGetDefaultDirectory()) ||
        !TMU_bMemeTexte(pclFichier->pszGetExtension(), pclAnalyse->pszGetExtensionWithDefault()) ||
        !bMemesDefauts)
      nFlags |= kUPG_STRUCTURE_DIFFERENTE;
  } catch (const CXError&) {
    // The analysis table's description could not be built.
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (pnFlags != nullptr) *pnFlags = nFlags;
  return true;
}

// ---- The accesses of an upgrade.

CTableDesc* CTableManager::xpclGetTableDescForUpgrade(const wchar_t* pszNom) {
  const CSection cs(this);
  const wchar_t* pszOriginal = pszGetOriginalName(pszNom);
  if (m_pclAnalysis != nullptr) {
    try {
      return xpclGetAnalysisTableDesc(pszOriginal, 0);
    } catch (const CXError&) {
      // Not a table of the analysis: maybe one the program described.
    }
  }
  if (CTableDesc* pcl = __pclGetTableDesc(pszOriginal, nullptr)) return pcl;
  xThrowError(kTM_SOURCE, kTMU_PT_DESCRIPTION, 70114u, pszNom != nullptr ? pszNom : L"");
}

void CTableManager::__xUpgrade_CreateBackupDirectory(const wchar_t* pszChemin) {
  CTableUpgrader::xUpgrade_CreateBackupDirectory(nullptr, pszChemin);
}

void CTableManager::xInitUpgradeFIC(const wchar_t* pszNom, const wchar_t* pszAncien, const wchar_t* pszPassword,
                                    const wchar_t* pszNouveau, CDataAccess** ppclNouveau, CDataAccess** ppclAncien,
                                    u32 nOptions, CTableDesc* pclDesc, signed char* pbProtege,
                                    std::wstring* psNouveau) {
  *ppclNouveau = nullptr;
  *ppclAncien = nullptr;
  const CSection cs(this);
  // A table on another connection has no files of the engine to upgrade:
  // refused before any file or directory is made.
  {
    CNAQBConnectionDescription* pclCnx = xpclGetNAQBConnectionDescription(pszNom);
    const CTenueReference<CNAQBConnectionDescription> clCnx(pclCnx, true);
    if (pclCnx != nullptr && pclCnx->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_LOCAL)
      xThrowError(kTM_SOURCE, kTMU_PT_CONNEXION, 72205u, pszNom != nullptr ? pszNom : L"");
  }
  if (pszNouveau != nullptr && *pszNouveau != 0) __xUpgrade_CreateBackupDirectory(pszNouveau);
  CDataAccess* pclAncien = __xpclUpgrade_GetOldDataAccess(pszNom, pszAncien, pszPassword, nOptions, pbProtege);
  // The caller's own hold.
  pclAncien->AddTMRef();
  try {
    *ppclNouveau = __xpclUpgrade_GetNewDataAccess(pszNom, pszNouveau, psNouveau, pclDesc, pszAncien);
  } catch (...) {
    const std::wstring sTemporaire = pclAncien->pszGetName();
    CloseDataAccess(pclAncien);
    pclAncien->dwTMRelease();
    FreeDataAccessParameters(sTemporaire.c_str());
    (void)m_hashTableDesc.bCancelDescription(sTemporaire.c_str(), true);
    throw;
  }
  *ppclAncien = pclAncien;
}

void CTableManager::__Upgrade_CloseOldTable(const wchar_t* pszNom) {
  const CSection cs(this);
  const CTableDesc* pclDesc = __pclGetTableDesc(pszNom, nullptr);
  // The accesses on the description kept for the name, and those of the
  // name itself (an analysis table's description is not kept here): one
  // left open would go on writing into the files the upgrade replaces.
  const auto bDuNom = [&](CDataAccess* pcl) {
    const wchar_t* psz = pcl->pszGetName();
    if (psz == nullptr || pszNom == nullptr) return false;
    const wchar_t* pszOriginal = pszGetOriginalName(psz);
    return CHashTableBounce::nStringLogiqueCompare(pszOriginal != nullptr ? pszOriginal : psz, pszNom) == 0;
  };
  // Each access once, though it may be registered under two keys.
  std::vector<CDataAccess*> tab;
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) {
    if (pcl->vpclCastToTableAccess() == nullptr) continue;
    if ((pclDesc == nullptr || pcl->pclGetTableDesc() != pclDesc) && !bDuNom(pcl)) continue;
    bool bVu = false;
    for (const CDataAccess* p : tab) bVu = bVu || p == pcl;
    if (!bVu) tab.push_back(pcl);
  }
  for (CDataAccess* pcl : tab) CloseDataAccess(pcl);
}

CDataAccess* CTableManager::__xpclUpgrade_GetOldDataAccess(const wchar_t* pszNom, const wchar_t* pszAncien,
                                                           const wchar_t* pszPassword, u32 nOptions,
                                                           signed char* pbProtege) {
  const CSection cs(this);
  const std::wstring sOriginal = pszGetOriginalName(pszNom);
  if ((nOptions & kUPG_GARDE_ACCES) == 0) __Upgrade_CloseOldTable(sOriginal.c_str());
  const std::wstring sTemporaire = strGetUnusedLogicalName(sOriginal.c_str());
  std::wstring sAncien = pszAncien != nullptr ? pszAncien : L"";
  if (sAncien.empty()) __xGetTableLocation(&sAncien, sOriginal.c_str());
  return xpclGetDataAccessFromExternalTableDesc(sAncien.c_str(), sTemporaire.c_str(), pszPassword, 0, 0, pbProtege, 0,
                                                CTable::kCACHE_PARTAGE);
}

CDataAccess* CTableManager::__xpclUpgrade_GetNewDataAccess(const wchar_t* pszNom, const wchar_t* pszNouveau,
                                                           std::wstring* psNouveau, CTableDesc* pclDesc,
                                                           const wchar_t* pszAncien) {
  const CSection cs(this);
  std::wstring sNouveau = pszNouveau != nullptr ? pszNouveau : L"";
  if (sNouveau.empty()) {
    // Temporary files for the parts the new description needs, next to the
    // old file, so that the two sets exchange by renaming.
    const CTableDesc* pclCible = pclDesc != nullptr ? pclDesc : xpclGetTableDesc(pszNom, nullptr);
    std::wstring sAncien = pszAncien != nullptr ? pszAncien : L"";
    if (sAncien.empty()) __xGetTableLocation(&sAncien, pszGetOriginalName(pszNom));
    wchar_t szRepertoire[CDiskFileChemins::kTailleChemin] = {};
    CDiskFileChemins::__SplitPath(sAncien.c_str(), szRepertoire, static_cast<wchar_t*>(nullptr),
                                  static_cast<wchar_t*>(nullptr));
    std::wstring sBase;
    CTableQB::xGetTempFiles(&sBase, pclCible->nGetKeyListSize() > 0, pclCible->nGetMemoListSize() > 0,
                            pclCible->nGetNumFTIndex() > 0, szRepertoire);
    sNouveau = sBase + L".fic";
  }
  if (psNouveau != nullptr) *psNouveau = sNouveau;
  if (pclDesc != nullptr) return xpclGetNewDataAccess(pclDesc, sNouveau.c_str(), 0, 0, CTable::kCACHE_PARTAGE);
  return xpclGetNewDataAccess(pszNom, 0, sNouveau.c_str(), nullptr, 0, 0, CTable::kCACHE_PARTAGE);
}

void CTableManager::TermUpgradeFIC(CDataAccess* pclNouveau, CDataAccess* pclAncien, CUpgrade* /*pclPlan*/,
                                   const wchar_t* /*pszAncien*/, const wchar_t* /*pszNouveau*/) {
  const CSection cs(this);
  if (pclNouveau != nullptr) CloseDataAccess(pclNouveau);
  if (pclAncien == nullptr) return;
  const std::wstring sTemporaire = pclAncien->pszGetName();
  // The context's hold, then the caller's.
  CloseDataAccess(pclAncien);
  pclAncien->dwTMRelease();
  FreeDataAccessParameters(sTemporaire.c_str());
  (void)m_hashTableDesc.bCancelDescription(sTemporaire.c_str(), true);
}

}  // namespace vj
