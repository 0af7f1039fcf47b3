// The saved positions of a context: the language's and the table controls',
// each in its bag under the positions mutex (taken inside the critical
// section, never around it).
#include <mutex>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CLastItem.h"
#include "db/module/ErreursQB.h"
#include "db/table/CIndexMemory.h"
#include "db/tables/CTableAccess.h"
#include "db/tablemanager/CTableManager.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

// The position lost its holder: its use count goes down (not below 0) and
// the bag's reference goes.
void TMP_Abandonne(CRecordedPosition* pcl) {
  if (pcl->nGetKeepCount() > 0) pcl->SetKeepCount(pcl->nGetKeepCount() - 1);
  pcl->dwRelease();
}

// Calls f on the memory-key positions a saved position stands for: itself,
// or the members of a list in order while they are of that kind.
template <class F>
void TMP_PourClesMemoire(CRecordedPosition* pcl, F f) {
  if (pcl->veGetType() == 0) {
    for (u32 i = 0; i < pcl->nGetNumPosition(); ++i) {
      auto* pclMembre = dynamic_cast<CLastItemKeyMemory*>(pcl->pclGetPosition(i));
      if (pclMembre == nullptr) break;
      f(pclMembre);
    }
  } else if (auto* pclCle = dynamic_cast<CLastItemKeyMemory*>(pcl)) {
    f(pclCle);
  }
}

// The position goes back to its data access before it is let go, so that
// what the access keeps for it (a filter's place, a driver's positions) is
// freed with it; a kept copy still holds them. The access's error is not
// the caller's: the position goes all the same.
void TMP_RendAAcces(CRecordedPosition* pcl) {
  CDataAccess* pclAcces = pcl->pclGetDataAccess();
  CTableAccess* pclTable = pclAcces != nullptr ? pclAcces->vpclCastToTableAccess() : nullptr;
  if (pclTable == nullptr) return;
  try {
    pclTable->xHLiberePosition(pcl);
  } catch (...) {
  }
}

// Positions taken out of a bag under the positions mutex, given back to
// their accesses once it is left: an access takes its own section to free
// them, which must never be taken inside the positions mutex.
void TMP_RendEtAbandonne(std::vector<CRecordedPosition*>& tab) {
  for (CRecordedPosition* pcl : tab) {
    TMP_RendAAcces(pcl);
    TMP_Abandonne(pcl);
  }
}

}  // namespace

int CTableManager::__xhRemindPosition(CIndexedBagRecordedPosition* pclBag, CRecordedPosition* pclPosition) {
  const std::lock_guard<std::recursive_mutex> cs(m_mutexPosition);
  m_bPositionsEntrees.store(true, std::memory_order_release);
  const int i = pclBag->xnAdd(pclPosition);
  pclPosition->dwAddRef();
  return i + 1;
}

int CTableManager::xhRemindPosition(CRecordedPosition* pclPosition) {
  return __xhRemindPosition(&m_bagPosition, pclPosition);
}

int CTableManager::xhRemindTableFieldPosition(CRecordedPosition* pclPosition) {
  return __xhRemindPosition(&m_bagTableFieldPosition, pclPosition);
}

CRecordedPosition* CTableManager::__xpclGetPosition(const CIndexedBagRecordedPosition* pclBag, int hPosition) {
  CRecordedPosition* pcl = hPosition >= 1 && hPosition <= pclBag->nGetHaut() ? pclBag->pclGetSlot(hPosition - 1) : nullptr;
  if (pcl == nullptr) xThrowError(kTM_SOURCE, 3, 72314u);
  return pcl;
}

CRecordedPosition* CTableManager::xpclGetPosition(int hPosition) const {
  return __xpclGetPosition(&m_bagPosition, hPosition);
}

CRecordedPosition* CTableManager::xpclGetTableFieldPosition(int hPosition) const {
  return __xpclGetPosition(&m_bagTableFieldPosition, hPosition);
}

void CTableManager::__DeletePosition(CIndexedBagRecordedPosition* pclBag, int hPosition) {
  const std::lock_guard<std::recursive_mutex> cs(m_mutexPosition);
  if (hPosition < 1 || hPosition > pclBag->nGetHaut()) return;
  CRecordedPosition* pcl = pclBag->pclGetSlot(hPosition - 1);
  if (pcl == nullptr) return;
  pclBag->Supprime(hPosition - 1);
  TMP_Abandonne(pcl);
}

void CTableManager::DeletePosition(int hPosition) { __DeletePosition(&m_bagPosition, hPosition); }

void CTableManager::DeleteTableFieldPosition(int hPosition) { __DeletePosition(&m_bagTableFieldPosition, hPosition); }

void CTableManager::__DeleteAllPosition(CIndexedBagRecordedPosition* pclBag) {
  // Run when the table manager ends, once every access is closed or let
  // go: their positions went with their closes, and what is left points to
  // no access that could be asked.
  const std::lock_guard<std::recursive_mutex> cs(m_mutexPosition);
  for (int i = 0; i < pclBag->nGetHaut(); ++i) {
    CRecordedPosition* pcl = pclBag->pclGetSlot(i);
    if (pcl == nullptr) continue;
    pclBag->Supprime(i);
    TMP_Abandonne(pcl);
  }
}

void CTableManager::__DeleteAllPosition() {
  __DeleteAllPosition(&m_bagPosition);
  __DeleteAllPosition(&m_bagTableFieldPosition);
}

void CTableManager::__DeleteDataAccessPosition(CIndexedBagRecordedPosition* pclBag, CDataAccess* pclAcces) {
  std::vector<CRecordedPosition*> tabRendues;
  {
    const std::lock_guard<std::recursive_mutex> cs(m_mutexPosition);
    for (int i = 0; i < pclBag->nGetHaut(); ++i) {
      CRecordedPosition* pcl = pclBag->pclGetSlot(i);
      if (pcl == nullptr || pcl->pclGetDataAccess() != pclAcces) continue;
      pclBag->Supprime(i);
      try {
        tabRendues.push_back(pcl);
      } catch (...) {
        TMP_Abandonne(pcl);  // no room to give it back: it goes as before
      }
    }
  }
  TMP_RendEtAbandonne(tabRendues);
}

void CTableManager::__DeactivateDataAccessPosition(CIndexedBagRecordedPosition* pclBag, CDataAccess* pclAcces) {
  const std::lock_guard<std::recursive_mutex> cs(m_mutexPosition);
  for (int i = 0; i < pclBag->nGetHaut(); ++i) {
    CRecordedPosition* pcl = pclBag->pclGetSlot(i);
    if (pcl != nullptr && pcl->pclGetDataAccess() == pclAcces) pcl->Deactivate();
  }
}

void CTableManager::DeleteDataAccessPosition(CDataAccess* pclAcces) {
  // No position ever saved (a statement's accesses, nearly always): both
  // bags are empty, nothing to walk under the mutex.
  if (pclAcces == nullptr || !m_bPositionsEntrees.load(std::memory_order_acquire)) return;
  __DeleteDataAccessPosition(&m_bagPosition, pclAcces);
  __DeactivateDataAccessPosition(&m_bagTableFieldPosition, pclAcces);
}

void CTableManager::__UnvalidateAllDataAccessPosition(CIndexedBagRecordedPosition* pclBag, CDataAccess* pclAcces,
                                                      bool bEnDehors) {
  const std::lock_guard<std::recursive_mutex> cs(m_mutexPosition);
  const wchar_t* pszOriginal = pszGetOriginalName(pclAcces->vpszGetName());
  for (int i = 0; i < pclBag->nGetHaut(); ++i) {
    CRecordedPosition* pcl = pclBag->pclGetSlot(i);
    CDataAccess* pclB = pcl != nullptr ? pcl->pclGetDataAccess() : nullptr;
    if (pclB == nullptr) continue;
    if (pclB != pclAcces &&
        STR_nCompareW(pszGetOriginalName(pclB->vpszGetName()), pszOriginal, STRCMP_STANDARD) != 0)
      continue;
    if (bEnDehors) {
      pcl->vSetHEndehors();
    } else {
      pcl->vUnvalidate();
    }
  }
}

void CTableManager::UnvalidateAllDataAccessPosition(CDataAccess* pclAcces) {
  if (pclAcces == nullptr) return;
  __UnvalidateAllDataAccessPosition(&m_bagPosition, pclAcces, false);
  __UnvalidateAllDataAccessPosition(&m_bagTableFieldPosition, pclAcces, false);
}

void CTableManager::SetAllDataAccessPositionToEndehors(CDataAccess* pclAcces) {
  if (pclAcces == nullptr) return;
  __UnvalidateAllDataAccessPosition(&m_bagPosition, pclAcces, true);
  __UnvalidateAllDataAccessPosition(&m_bagTableFieldPosition, pclAcces, true);
}

void CTableManager::__UpdatePositionMemory(CIndexedBagRecordedPosition* pclBag, CIndexMemory* pclIndex, i64 llEnr,
                                           bool bInsertion, bool bEffaceMarques) {
  for (int i = 0; i < pclBag->nGetHaut(); ++i) {
    CRecordedPosition* pcl = pclBag->pclGetSlot(i);
    if (pcl == nullptr || pcl->pclGetDataAccess() == nullptr) continue;
    TMP_PourClesMemoire(pcl, [&](CLastItemKeyMemory* pclCle) {
      if (bEffaceMarques) {
        pclCle->SetMemoryFlag(CLastItemKeyMemory::kMEM_MAJ, false);
        return;
      }
      const u8 by = pclCle->byGetMemoryFlags();
      if ((by & CLastItemKeyMemory::kMEM_CLE) == 0 || (by & CLastItemKeyMemory::kMEM_MAJ) != 0 ||
          pclCle->pclGetIndexMemory() != pclIndex)
        return;
      if (bInsertion) {
        pclIndex->xUpdateSavedPositionAfterInsertion(pclCle, llEnr, 0);
      } else {
        pclIndex->xUpdateSavedPositionAfterDeletion(pclCle, llEnr);
      }
      pclCle->SetMemoryFlag(CLastItemKeyMemory::kMEM_MAJ, true);
    });
  }
}

void CTableManager::UpdatePositionMemory(CIndexMemory* pclIndex, i64 llEnr, signed char bInsertion) {
  if (pclIndex == nullptr) return;
  const std::lock_guard<std::recursive_mutex> cs(m_mutexPosition);
  // Every mark cleared in both bags before any position moves, so that a
  // position held by both moves once.
  __UpdatePositionMemory(&m_bagPosition, pclIndex, llEnr, bInsertion != 0, true);
  __UpdatePositionMemory(&m_bagTableFieldPosition, pclIndex, llEnr, bInsertion != 0, true);
  __UpdatePositionMemory(&m_bagPosition, pclIndex, llEnr, bInsertion != 0, false);
  __UpdatePositionMemory(&m_bagTableFieldPosition, pclIndex, llEnr, bInsertion != 0, false);
}

}  // namespace vj
