// Copies of engine contexts for other threads (CQBManager). Lock order: the
// source context's own mutex, then the contexts mutex (registration); the
// driver registry's mutex is taken inside them.
#include <mutex>
#include <new>
#include <vector>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCopyContextInfo.h"
#include "db/clientserver/CQBClient.h"
#include "db/context/CContext.h"
#include "db/manager/CNACopyCtx.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

namespace {

constexpr unsigned int kERREUR_MEMOIRE_COPIE = 72319;

}  // namespace

void CQBManager::__xCopieServeurs(CContext* pclSource, CContext* pclCopie, CHashTableBounce* pclCopies,
                                  CCopyContextInfo* pclInfo) {
  if (gpclCacheManager == nullptr) return;
  std::vector<CQBClient*> tabServeurs;
  pclInfo->ListServer(&tabServeurs);
  CHashInfoCpyCtx clCopiesServeur;
  for (CQBClient* pclClient : tabServeurs) {
    // Empty, growing by the request's usual size: only what is written goes.
    CVJBuffer clRequete(0, CCopyContextInfo::kTAILLE_REQUETE);
    pclInfo->Serialise(pclCopie, pclClient, &clRequete);
    CVJBuffer clReponse;
    _CXErrorModule7 clErreur;
    const u32 dwStatut = pclClient->vdwCopyOfContext(pclSource->nGetNumero(), clRequete, &clReponse, &clErreur);
    if (dwStatut == CQBClient::kSTATUT_ERREUR) {
      clErreur.AddInfo(CXError::EIT_INFOSERVEUR, pclClient->vpszGetNom());
      throw clErreur;
    }
    // No reply came: the link's error, which a reconnection may recover.
    if (dwStatut == CQBClient::kSTATUT_AUCUNE_REPONSE) {
      if (clErreur.nGetUserErrorCode() == 0) xThrowError(10, 25, kQB_ERREUR_GPF);
      throw clErreur;
    }
    CCopyContextInfo::xLitReponse(pclClient, static_cast<const u8*>(clReponse.pGetBuffer()),
                                  static_cast<std::size_t>(clReponse.dwGetSize()),
                                  pclClient->vbIsFoncSupported(CCopyContextInfo::kFONC_TYPES_COPIE),
                                  &clCopiesServeur);
  }
  // The servers hold the filter positions now.
  pclInfo->FreeRefFilterPos();
  pclCopie->vxPatchCopyContext(pclCopies, &clCopiesServeur);
}

void CQBManager::__xCopieDrivers(CContext* pclSource, CContext* pclCopie, CHashTableBounce* pclCopies) {
  if (!m_clDrivers.bDriverCharge()) return;
  CNACopyCtx clCopie(pclSource, pclCopie, pclCopies);
  m_clDrivers.xCopyContextDrivers(&clCopie, pclSource->nGetNumero(), pclCopie->nGetNumero());
}

CContext* CQBManager::xpclGetCopyOfContext(CContext* pclSource, unsigned int nOptions, CXError* pclErreur) {
  if (pclSource == nullptr) return nullptr;
  for (;;) {
    CContext* pcl = nullptr;
    bool bEnregistre = false;
    try {
      pcl = __xpclNouveauContexte(__xnNouveauNumeroContexte());
      CHashTableBounce clCopies(kTAILLE_TABLE_COPIES);
      clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
      clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
      CCopyContextInfo clInfo;
      std::lock_guard<CVerrouLegerReentrant> verrou(pclSource->mutexContexte());
      pcl->vxCopyContext(pclSource, &clCopies, &clInfo, nOptions);
      __xEnregistreContexte(pcl);
      bEnregistre = true;
      if ((nOptions & kCOPIE_LEGERE) == 0) {
        __xCopieDrivers(pclSource, pcl, &clCopies);
        __xCopieServeurs(pclSource, pcl, &clCopies, &clInfo);
      }
      return pcl;
    } catch (const std::bad_alloc&) {
      if (pclErreur != nullptr) {
        pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
        pclErreur->SetUserError(&gstMyModuleInfo7, kERREUR_MEMOIRE_COPIE);
        pclErreur->AddDebugMessageNoFormat(kQB_MEMORY_EXCEPTION);
      }
    } catch (const CXError& e) {
      if (pclErreur != nullptr) pclErreur->Copy(e);
    } catch (...) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
        pclErreur->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
      }
    }
    if (pcl != nullptr) {
      // Registered, a walk may hold it meanwhile: its creator's reference
      // goes, and the last holder ends it.
      if (bEnregistre)
        nReleaseContext(pcl, nullptr);
      else
        __DetruitContexte(pcl);
    }
    if (!pclSource->bCatchCnxError(pclErreur)) return nullptr;
  }
}

std::vector<const CTableDesc*> CQBManager::tabGetSharedTableDescs() {
  std::vector<const CTableDesc*> tab;
  unsigned int nPosition = 0;
  CTable* pcl = nullptr;
  while (bParseTable(&nPosition, &pcl, nullptr)) {
    if (const CTableDesc* pclDesc = pcl->pclGetTableDesc(); pclDesc != nullptr) tab.push_back(pclDesc);
    bReleaseTable(pcl, CTable::kCACHE_PARTAGE);
  }
  return tab;
}

}  // namespace vj
