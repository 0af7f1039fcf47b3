// The copy of a table manager for the copy of its context made for another
// thread: each shared object copied once through the hash of copies.
#include <mutex>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/items/CRecordedPosition.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"

namespace vj {

namespace {

// The copy recorded for a source object, or null.
void* TMC_pCopie(CHashTableBounce* pclCopies, const void* pSource) {
  void* p = nullptr;
  return pclCopies->bGetElement(pSource, &p, nullptr) ? p : nullptr;
}

// A new copy of a source access, given to the copy's registry (null when
// the access makes none). It comes with its maker's count: the registry's
// keys hold it now, and its last close destroys it. Its shared table is
// this context's too, counted as the open counts it, so that the close
// gives it back to the engine manager.
CDataAccess* TMC_pclCopieEnregistree(CTableManager* pclTM, CDataAccess* pclAcces, CHashTableBounce* pclCopies,
                                     ICopyContextInfo* piInfo, unsigned int nOptions) {
  auto* pclCopie = dynamic_cast<CDataAccess*>(pclAcces->vxpiCopyContext(pclCopies, piInfo, nOptions));
  if (pclCopie == nullptr) return nullptr;
  pclTM->__xAddOpenedDataAccess(pclCopie);
  pclCopie->dwTMRelease();
  if (CTableAccess* pclTA = pclCopie->vpclCastToTableAccess(); pclTA != nullptr)
    pclTM->xAddRefTableByContext(pclTA->pclGetTable());
  return pclCopie;
}

}  // namespace

void CTableManager::vxCopyContext(CContext* pclContexte, CTableManager* pclSource, CHashTableBounce* pclCopies,
                                  ICopyContextInfo* piInfo, unsigned int nOptions) {
  if (pclSource == nullptr || pclCopies == nullptr) return;
  if (TMC_pCopie(pclCopies, pclSource) == nullptr) pclCopies->xAddElement(pclSource, this);
  const bool bLegere = (nOptions & kCOPIE_LEGERE) != 0;
  const CSection cs(this);
  // The numbers go on from the source's: a copied native query keeps its
  // number, which a new one of the copy must not take again.
  if (!bLegere) {
    m_nLastSnapshotId = pclSource->m_nLastSnapshotId;
    m_nLastNativeQueryId = pclSource->m_nLastNativeQueryId;
  }

  m_clDefaultParameters.vxCopyContext(pclContexte, &pclSource->m_clDefaultParameters, pclCopies);
  unsigned int nCurseur = 0;
  void* pValeur = nullptr;
  void* pCle = nullptr;
  while (pclSource->m_hashDataAccessParameters.bParseTable(&nCurseur, false, &pValeur, &pCle)) {
    const auto* pszCle = static_cast<const wchar_t*>(pCle);
    if (__pclFindParameters(pszCle) != nullptr) continue;
    const auto* pclParametres = static_cast<const CDataAccessParameters*>(pValeur);
    auto* pclCopie = static_cast<CDataAccessParameters*>(TMC_pCopie(pclCopies, pclParametres));
    if (pclCopie != nullptr) {
      __xKeyParameters(pszCle, pclCopie);
      continue;
    }
    pclCopie = pclParametres->vxpclCopyContext(pclContexte, pclCopies);  // one reference, ours
    try {
      __xKeyParameters(pszCle, pclCopie);
    } catch (...) {
      pclCopie->dwRelease();
      pclSource->m_hashDataAccessParameters.StopParsing();
      throw;
    }
    pclCopie->dwRelease();
  }

  m_hashTableDesc.vxCopyContext(pclContexte, &pclSource->m_hashTableDesc, pclCopies, piInfo, nOptions);
  // The same location list, bound to the same analysis.
  m_clREP.vxCopyContext(pclContexte, &pclSource->m_clREP, pclCopies, piInfo, nOptions);
  // Even a light copy opens its tables where the source's directories
  // send them.
  m_hashFileName.xDuplicate(pclSource->m_hashFileName);
  if (!bLegere) {
    m_clAlias.xDuplicate(pclSource->m_clAlias);
    // Each access once: its copy takes its name and abbreviation keys, so
    // the source's second key of it is skipped.
    nCurseur = 0;
    try {
      while (pclSource->m_hashOpenedDataAccess.bParseTable(&nCurseur, false, &pValeur, &pCle)) {
        if (m_hashOpenedDataAccess.bGetElement(pCle, nullptr, nullptr)) continue;
        auto* pclAcces = static_cast<CDataAccess*>(pValeur);
        if (auto* pclCopie = static_cast<CDataAccess*>(TMC_pCopie(pclCopies, pclAcces)); pclCopie != nullptr) {
          __xAddOpenedDataAccess(pclCopie);
          continue;
        }
        (void)TMC_pclCopieEnregistree(this, pclAcces, pclCopies, piInfo, nOptions);
      }
    } catch (...) {
      pclSource->m_hashOpenedDataAccess.StopParsing();
      throw;
    }
    // The language's positions, under the same handles.
    const std::lock_guard<std::recursive_mutex> csPositions(m_mutexPosition);
    for (int i = 0; i < pclSource->m_bagPosition.nGetHaut(); ++i) {
      CRecordedPosition* pclPosition = pclSource->m_bagPosition.pclGetSlot(i);
      if (pclPosition == nullptr) continue;
      auto* pclCopie = static_cast<CRecordedPosition*>(TMC_pCopie(pclCopies, pclPosition));
      if (pclCopie == nullptr) pclCopie = pclPosition->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
      if (pclCopie == nullptr) continue;
      m_bPositionsEntrees.store(true, std::memory_order_release);
      m_bagPosition.xAdd(pclCopie, i);
      pclCopie->dwAddRef();
    }
  }

  // The copy holds the same analysis, with a reference of its own.
  if (pclSource->m_pclAnalysis != nullptr && m_pclAnalysis == nullptr) {
    pclSource->m_pclAnalysis->dwAddRef();
    m_pclAnalysis = pclSource->m_pclAnalysis;
    m_pclManagerAnalyse = pclSource->m_pclManagerAnalyse;
  }
  if (CDataAccess* pclCourant = pclSource->m_pclLastUsedDataAccess.load(std::memory_order_relaxed);
      !bLegere && pclCourant != nullptr) {
    auto* pclCopie = static_cast<CDataAccess*>(TMC_pCopie(pclCopies, pclCourant));
    if (pclCopie == nullptr) {
      // A current file outside the registry, which no one holds in the
      // copy: the access of its name the copy holds, else a copy of its own
      // held as the open ones are.
      wchar_t szNom[kTAILLE_NOM + 1];
      MapStandardName(pclCourant->vpszGetName(), szNom);
      void* pValeurNom = nullptr;
      pclCopie = m_hashOpenedDataAccess.bGetElement(szNom, &pValeurNom, nullptr)
                     ? static_cast<CDataAccess*>(pValeurNom)
                     : TMC_pclCopieEnregistree(this, pclCourant, pclCopies, piInfo, nOptions);
    }
    m_pclLastUsedDataAccess.store(pclCopie, std::memory_order_release);
  }
}

ITableManager* CTableManager::vxpiCopyContext(CHashTableBounce*, void*, unsigned int) { return nullptr; }

bool CTableManager::bGetInterfaceHashReference(ITableManager** ppiSortie, CHashTableBounce* pclCopies,
                                               unsigned int) {
  auto* pclCopie = pclCopies != nullptr ? static_cast<CTableManager*>(TMC_pCopie(pclCopies, this)) : nullptr;
  if (ppiSortie != nullptr) *ppiSortie = pclCopie;
  return pclCopie != nullptr;
}

void CTableManager::vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bNested) {
  if (pclCopies == nullptr) return;
  if (!bNested) {
    if (TMC_pCopie(pclCopies, this) != nullptr) return;
    pclCopies->xAddElement(this, this);
  }
  const CSection cs(this);
  // Each access once, whatever its keys (an access patched already is in
  // the map and stops there).
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = pclParseOpenedDataAccess(&nCurseur)) {
    try {
      pcl->vxPatchCopyContext(pclCopies, pclInfo, false);
    } catch (...) {
      m_hashOpenedDataAccess.StopParsing();
      throw;
    }
  }
  const std::lock_guard<std::recursive_mutex> clPositions(m_mutexPosition);
  for (CIndexedBagRecordedPosition* pclBag : {&m_bagPosition, &m_bagTableFieldPosition}) {
    for (int i = 0; i < pclBag->nGetHaut(); ++i)
      if (CRecordedPosition* pcl = pclBag->pclGetSlot(i)) pcl->vxPatchCopyContext(pclCopies, pclInfo, false);
  }
}

}  // namespace vj
