/*
 * Registers triggers under an integer key built from id and position, and owns one reference on
 * each. Additions and plain copies go through __xRemplace, which swaps out the trigger already
 * under the key, while the copy for another context keeps what is there and undoes its own
 * additions on failure. Whoever removes or replaces a trigger must release the registry's
 * reference, because the table itself stores bare pointers.
 */
#include "db/tablemanager/CHashTrigger.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace vj {

namespace {

// The integer travels in the pointer itself; the result is a key to compare, never an address to
// read.
void* pCleTrigger(unsigned int nCle) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(nCle)); }

}  // namespace

CHashTrigger::CHashTrigger() : CHashTableBounce(7) {
  SetHashVal(&CHashTrigger::__dwHash);
  SetCmp(&CHashTrigger::__nCompare);
}

CHashTrigger::~CHashTrigger() { _DeleteAll(); }

// Narrowing back to 32 bits loses nothing, since each key was widened from an unsigned int by
// pCleTrigger.
unsigned int CHashTrigger::__dwHash(void const* pKey) {
  return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(pKey));
}

int CHashTrigger::__nCompare(void const* p1, void const* p2) { return p1 == p2 ? 0 : 1; }

// The caller's reference is consumed in every outcome: kept by the registry, or released here when
// the insertion fails.
void CHashTrigger::__xRemplace(CTrigger* pcl) {
  void* const pCle = pCleTrigger(pcl->dwGetKey());
  if (void** ppValeur = pGetElement(pCle); ppValeur != nullptr) {
    auto* pclAncien = static_cast<CTrigger*>(*ppValeur);
    *ppValeur = pcl;
    // Released only after the slot holds the new trigger, so the registry does not point to a
    // released one.
    pclAncien->dwRelease();
    return;
  }
  try {
    xAddElement(pCle, pcl);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
}

void CHashTrigger::xAddTrigger(unsigned int nId, CTrigger::ePOSITION ePosition, IAppelMethode* piProcedure,
                               const wchar_t* pszNom) {
  auto* pcl = new CTrigger(nId, ePosition, piProcedure, pszNom);
  pcl->dwAddRef();
  __xRemplace(pcl);
}

bool CHashTrigger::xbDeleteTrigger(unsigned int nId, CTrigger::ePOSITION ePosition) {
  void* pValeur = nullptr;
  // The pointer is fetched before the removal because it is still needed afterwards to release the
  // reference.
  if (!bGetElement(pCleTrigger(dwTriggerHashVal(nId, ePosition)), &pValeur, nullptr)) return false;
  bDeleteElement(pCleTrigger(dwTriggerHashVal(nId, ePosition)), nullptr, nullptr);
  static_cast<CTrigger*>(pValeur)->dwRelease();
  return true;
}

bool CHashTrigger::bGetTrigger(unsigned int nId, CTrigger::ePOSITION ePosition, CTrigger** ppclTrigger) const {
  void* pValeur = nullptr;
  const bool b = bGetElement(pCleTrigger(dwTriggerHashVal(nId, ePosition)), &pValeur, nullptr);
  if (ppclTrigger != nullptr) *ppclTrigger = b ? static_cast<CTrigger*>(pValeur) : nullptr;
  return b;
}

void CHashTrigger::_DeleteAll() {
  unsigned int nPos = 0;
  void* pValeur = nullptr;
  while (bParseTable(&nPos, true, &pValeur, nullptr)) static_cast<CTrigger*>(pValeur)->dwRelease();
}

std::vector<CTrigger*> CHashTrigger::tabGetTriggers() const {
  // Through the slots: a parse would change the parse count.
  std::vector<CTrigger*> tab;
  const _stELEMENT* pElements = pGetElements();
  for (unsigned int i = 0; i < nGetNbSlots(); ++i) {
    if (pElements[i].nPrecedent != kLibre) tab.push_back(static_cast<CTrigger*>(pElements[i].pValue));
  }
  return tab;
}

// There is no rollback: if an allocation fails part-way, the triggers already copied stay in place
// of the former ones.
void CHashTrigger::xCopy(const CHashTrigger& clAutre) {
  // Walk the other registry through its slots: a parse would change its
  // parse count, and the other registry is only read.
  const _stELEMENT* pElements = clAutre.pGetElements();
  for (unsigned int i = 0; i < clAutre.nGetNbSlots(); ++i) {
    if (pElements[i].nPrecedent == kLibre) continue;
    auto* pcl = new CTrigger(*static_cast<const CTrigger*>(pElements[i].pValue));
    pcl->dwAddRef();
    __xRemplace(pcl);
  }
}

// pclCopies must not be null here, unlike in the copy of the table descriptions.
void CHashTrigger::vxCopyContext(CContext* pclContexte, const CHashTrigger* pclSource, CHashTableBounce* pclCopies) {
  pclCopies->xAddElement(const_cast<CHashTrigger*>(pclSource), this);
  std::vector<void*> tabAjoutes;            // keys added here, undone on failure
  std::vector<const CTrigger*> tabCopiees;  // sources copied here, forgotten on failure
  try {
    const _stELEMENT* pElements = pclSource->pGetElements();
    for (unsigned int i = 0; i < pclSource->nGetNbSlots(); ++i) {
      if (pElements[i].nPrecedent == kLibre) continue;
      const auto* pclTrigger = static_cast<const CTrigger*>(pElements[i].pValue);
      void* const pCle = pCleTrigger(pclTrigger->dwGetKey());
      // A key already held keeps its trigger, whereas xCopy would replace it.
      if (pGetElement(pCle) != nullptr) continue;
      void* pCopie = nullptr;
      CTrigger* pcl = nullptr;
      if (pclCopies->bGetElement(pclTrigger, &pCopie, nullptr)) {
        pcl = static_cast<CTrigger*>(pCopie);
      } else {
        pcl = pclTrigger->vxpclCopyContext(pclContexte, pclCopies);
        // Only copies made by this call are listed; one found in pclCopies belongs to an earlier
        // step and must stay recorded after a failure.
        tabCopiees.push_back(pclTrigger);
      }
      pcl->dwAddRef();
      try {
        xAddElement(pCle, pcl);
      } catch (...) {
        pcl->dwRelease();
        throw;
      }
      tabAjoutes.push_back(pCle);
    }
  } catch (...) {
    // Undoing by key touches only what this call added, so triggers registered beforehand survive.
    for (void* pCle : tabAjoutes) {
      void* pValeur = nullptr;
      if (bDeleteElement(pCle, &pValeur, nullptr)) static_cast<CTrigger*>(pValeur)->dwRelease();
    }
    // The copies may have just been destroyed by the releases above, so their map entries must go
    // too, or a later lookup would return a dead pointer.
    for (const CTrigger* pcl : tabCopiees) pclCopies->bDeleteElement(pcl, nullptr, nullptr);
    pclCopies->bDeleteElement(pclSource, nullptr, nullptr);
    throw;
  }
}

CHashTrigger* CHashTrigger::vxpclCopyContext(CContext* pclContexte, const CHashTrigger* pclSource,
                                             CHashTableBounce* pclCopies) {
  try {
    auto pcl = std::make_unique<CHashTrigger>();
    pcl->vxCopyContext(pclContexte, pclSource, pclCopies);
    return pcl.release();
  } catch (const std::bad_alloc&) {
    pclCopies->bDeleteElement(pclSource, nullptr, nullptr);
    return nullptr;
  }
}

}  // namespace vj
