// Copies of engine contexts for other threads (CQBManager). Lock order: the
// source context's own mutex, then the contexts mutex (registration); the
// driver registry's mutex is taken inside them.
#include <mutex>
#include <new>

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
      std::lock_guard<std::recursive_mutex> verrou(pclSource->mutexContexte());
      pcl->vxCopyContext(pclSource, &clCopies, nOptions);
      __xEnregistreContexte(pcl);
      bEnregistre = true;
      if ((nOptions & kCOPIE_LEGERE) == 0) __xCopieDrivers(pclSource, pcl, &clCopies);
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
