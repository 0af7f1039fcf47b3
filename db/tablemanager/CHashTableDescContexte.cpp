// The copy of a table manager's registry of descriptions for the engine
// context of another thread.
#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <new>
#include <vector>

#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CHashTableDesc.h"
#include "db/tables/CTableDesc.h"

namespace vj {

void CHashTableDesc::vxCopyContext(CContext* pclContexte, const CHashTableDesc* pclSource,
                                   CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned int nOptions) {
  void* p = nullptr;
  // Recorded before any description is copied, so that the copies made below with the same map can
  // already find this registry.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr))
    pclCopies->xAddElement(const_cast<CHashTableDesc*>(pclSource), this);
  // The manager's copy is found only if it was recorded in pclCopies earlier; otherwise the
  // pointer stays null and names are searched as given, without following aliases.
  m_pclTableManager = nullptr;
  if (pclCopies != nullptr && pclSource->m_pclTableManager != nullptr &&
      pclCopies->bGetElement(pclSource->m_pclTableManager, &p, nullptr))
    m_pclTableManager = static_cast<CTableManager*>(p);
  // What the registered tables use stays shared between the contexts.
  std::vector<const CTableDesc*> tabPartagees;
  if (gpclQBManager != nullptr) tabPartagees = gpclQBManager->tabGetSharedTableDescs();
  const _stELEMENT* pElements = pclSource->pGetElements();
  for (unsigned int i = 0; i < pclSource->nGetNbSlots(); ++i) {
    if (pElements[i].nPrecedent == kLibre) continue;
    const auto* pstSource = static_cast<const _stTABLEDESC*>(pElements[i].pValue);
    CTableDesc* pclDesc = pstSource->pclDesc;
    // A shared description skips this block, so the new entry points to the very object the source
    // uses.
    if (std::find(tabPartagees.begin(), tabPartagees.end(), pclDesc) == tabPartagees.end()) {
      p = nullptr;
      if (pclCopies != nullptr && pclCopies->bGetElement(pstSource->pclDesc, &p, nullptr)) {
        pclDesc = static_cast<CTableDesc*>(p);
      } else {
        pclDesc = pstSource->pclDesc->vxpclCopyContext(pclContexte, pclCopies, piInfo, nOptions);
        if (pclDesc == nullptr) xThrowError(73, 2, kQB_ERREUR_GPF);
      }
    }
    auto* pst = new _stTABLEDESC{pstSource->eOrigine, pstSource->nUtilisateurs, nullptr, nullptr, pclDesc};
    // Held at once, so that a failure below gives the copy back.
    pclDesc->AddRef();
    try {
      pst->pszNom = s_xpszCopieNom(pstSource->pszNom);
      // The key is copied as stored, not resolved again, so it does not depend on the manager
      // found above.
      pst->pszOriginal = s_xpszCopieNom(pstSource->pszOriginal);
      xAddElement(pst->pszOriginal, pst);
    } catch (...) {
      // This entry is not counted yet and holds a single reference, so freeing it and releasing
      // once undoes it. Entries copied earlier stay in the registry, whose destructor releases
      // them.
      __Libere(pst);
      pclDesc->dwRelease();
      throw;
    }
    // One reference is already held, so the loop starts at 1: an entry with 3 users adds 2 more
    // here.
    for (int n = 1; n < pst->nUtilisateurs; ++n) pclDesc->AddRef();
    if (pst->eOrigine == eORIGINE_EXTERNE)
      ++m_nNbExterne;
    else
      ++m_nNbAnalyse;
  }
}

CHashTableDesc* CHashTableDesc::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                 ICopyContextInfo* piInfo, unsigned int nOptions) const {
  auto* pcl = new CHashTableDesc();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions);
  } catch (...) {
    void* p = nullptr;
    // The map entry is removed only if it leads to this very copy, which is about to be deleted; a
    // mapping recorded earlier for another copy is left alone.
    if (pclCopies != nullptr && pclCopies->bGetElement(this, &p, nullptr) && p == pcl)
      pclCopies->bDeleteElement(this, nullptr, nullptr);
    delete pcl;
    return nullptr;
  }
  return pcl;
}

}  // namespace vj
