// The engine manager's walks over its contexts (the nation and character
// set changes, memory dumps, closings of data accesses, description
// resynchronisation, timers and component ends) and the access mode given
// to every shared table.
//
// A walk holds one user of each context while it calls it, with the
// contexts mutex released, so that a context may end (or another begin)
// meanwhile: the walk's own release is then the last and destroys it.
#include <exception>
#include <new>
#include <vector>

#include "db/component/CComposanteQuillbase.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IInfoLocale.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

std::vector<CContext*> CQBManager::__TabContextesTenus() {
  std::vector<CContext*> tab;
  std::lock_guard<std::recursive_mutex> verrou(m_mutexContextes);
  tab.reserve(m_tabContextes.size());
  for (const auto& [nNumero, pcl] : m_tabContextes) {
    pcl->nAddRefManager();
    tab.push_back(pcl);
  }
  return tab;
}

void CQBManager::__PourChaqueContexte(const std::function<void(CContext*)>& fn, bool bIgnoreEchecs) {
  std::vector<CContext*> tab = __TabContextesTenus();
  std::exception_ptr pErreur;
  for (CContext* pcl : tab) {
    if (pErreur != nullptr) break;
    try {
      fn(pcl);
    } catch (...) {
      if (!bIgnoreEchecs) pErreur = std::current_exception();
    }
  }
  for (CContext* pcl : tab) nReleaseContext(pcl, nullptr);
  if (pErreur != nullptr) std::rethrow_exception(pErreur);
}

void CQBManager::ChangeNation(int nLangue) {
  m_nNation.store(nLangue);
  m_nNbChangeNation.fetch_add(1);
  // Each server client hears the change once, whichever contexts share it.
  CHashTableBounce clTraites(7);
  clTraites.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clTraites.SetCmp(&CHashTableBounce::nPtrCompare);
  __PourChaqueContexte([&](CContext* pcl) { pcl->pclGetTableManager()->xChangeNationCS(nLangue, &clTraites); },
                       true);
}

void CQBManager::CharsetChanged() {
  ++m_nNbCharsetChanged;
  const unsigned int nLocale =
      CInformationDLL::ms_piInfoLocale != nullptr ? CInformationDLL::ms_piInfoLocale->vnGetCurrentLCID() : 0;
  CHashTableBounce clTraites(7);
  clTraites.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  clTraites.SetCmp(&CHashTableBounce::nPtrCompare);
  __PourChaqueContexte([&](CContext* pcl) { pcl->pclGetTableManager()->xChangeLocaleCS(nLocale, &clTraites); },
                       true);
}

void CQBManager::DumpMemoire(IDumpMemoire* piDump) {
  ++m_nNbDumpMemoire;
  __PourChaqueContexte([&](CContext* pcl) { pcl->vDumpMemoireInstance(piDump); }, false);
}

void CQBManager::CloseDataAccessFromPhysicalName(CNAQBConnection* pclConnexion, const wchar_t* pszNom) {
  __PourChaqueContexte(
      [&](CContext* pcl) {
        if (pclConnexion != nullptr)
          pcl->CloseDataAccessCSFromPhysicalName(pclConnexion, pszNom, 1);
        else
          pcl->CloseDataAccessClassicFromPhysicalName(pszNom);
      },
      false);
}

void CQBManager::SynchronizeDescriptionCS(const wchar_t* pszNom, CXError* pclErreur) {
  bool bTous = true;
  try {
    __PourChaqueContexte(
        [&](CContext* pcl) { bTous = pcl->pclGetTableManager()->xbSynchronizeDescriptionCS(pszNom) && bTous; },
        false);
  } catch (const CXError& e) {
    if (pclErreur != nullptr) pclErreur->Copy(e);
    return;
  } catch (...) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
      pclErreur->AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
    }
    return;
  }
  // Every context has the server's description again: the failed operation
  // may be retried.
  if (bTous && pclErreur != nullptr) pclErreur->SetErrorLevel(kNIVEAU_REESSAI);
}

CRequete* CQBManager::pclGetRequeteFromIdTimer(unsigned int nIdTimer) const {
  std::lock_guard<std::recursive_mutex> verrou(m_mutexContextes);
  for (const auto& [nNumero, pcl] : m_tabContextes)
    if (CRequete* pclRequete = pcl->pclGetRequeteFromIdTimer(nIdTimer)) return pclRequete;
  return nullptr;
}

void CQBManager::TermComposante(CComposanteQuillbase* pclComposante) {
  __PourChaqueContexte(
      [&](CContext* pcl) {
        if (pclComposante == nullptr || pcl->piGetKLLibrary() != pclComposante) return;
        if (CXError* pclErreurComposante = pclComposante->pclGetError()) pclErreurComposante->RAZ();
        pcl->ComposanteInit(nullptr);
      },
      false);
}

void CQBManager::xSetAllMode(CTableManager* pclTableManager, CContext* pclContexte, int eMode, int eLockMethod) {
  {
    std::lock_guard<std::recursive_mutex> verrou(m_mutexTables);
    m_eModeDefaut.store(eMode);
    if (pclTableManager != nullptr && pclContexte != nullptr) {
      unsigned int nPos = 0;
      void* pValeur = nullptr;
      try {
        while (m_tabTables.bParseTable(&nPos, false, &pValeur, nullptr))
          pclTableManager->xeSetTableMode(pclContexte->nGetNumero(), static_cast<CTable*>(pValeur), eMode,
                                          eLockMethod);
      } catch (...) {
        m_tabTables.StopParsing();
        throw;
      }
    }
  }
  m_clDrivers.SetModeDrivers(eMode != kMODE_DEFAUT);
}

}  // namespace vj
