// The locks of component objects: guards, locking order and release.
#include "vm/classes/CSectionCritiqueDINO.h"

#include <algorithm>
#include <cstdint>

#include "include/IObjetComposante.h"
#include "vm/components/CObjetDINO.h"

namespace vj {

// Reuses the caller's wrapper, with one more reference, when the object is its own guard;
// otherwise the wrapper of the guard is looked up. A wrapper without a component object also
// guards itself, since both pointers are then null and compare equal. SortSection gives the
// reference back.
CObjetDINO* CSectionCritiqueDINO::__s_pclGarde(CObjetDINO* pclObjet, IObjetComposante* piObjet,
                                               IObjetComposante*& piGarde) {
  if (piObjet == nullptr && pclObjet != nullptr) piObjet = pclObjet->vpiGetObjetComposante();
  piGarde = piObjet != nullptr ? piObjet->vpiGetObjetSynchronisation() : nullptr;
  if (piGarde == nullptr) piGarde = piObjet;
  if (pclObjet != nullptr && piGarde == piObjet) {
    pclObjet->vAddRef();
    return pclObjet;
  }
  return CObjetDINO::s_pclGetKLObjetDINO(piGarde, static_cast<signed char>(1));
}

// Takes ownership of ptab and overwrites the previous array, so callers run SortSection first. A
// null entry keeps its slot and is skipped both here and when leaving.
void CSectionCritiqueDINO::__Tient(CObjetDINO** ptab, int n) {
  m_ptabObjet = ptab;
  m_nNbObjet = n;
  // Each wrapper is locked in order; the next wrappers are obtained while
  // the earlier mutexes are held.
  for (int i = 0; i < n; ++i) {
    if (m_ptabObjet[i] != nullptr) m_ptabObjet[i]->Entre();
  }
}

void CSectionCritiqueDINO::__EntreSection(CObjetDINO* pclObjet, IObjetComposante* piObjet) {
  // Leaving first means no old mutex is held while the new one is awaited.
  SortSection();
  IObjetComposante* piGarde = nullptr;
  auto** ptab = new CObjetDINO*[1];
  ptab[0] = __s_pclGarde(pclObjet, piObjet, piGarde);
  __Tient(ptab, 1);
}

void CSectionCritiqueDINO::EntreSection(CObjetDINO* pclObjet) {
  __EntreSection(pclObjet, pclObjet != nullptr ? pclObjet->vpiGetObjetComposante() : nullptr);
}

void CSectionCritiqueDINO::__EntreSection(CObjetDINO* pclObjet1, IObjetComposante* piObjet1, CObjetDINO* pclObjet2,
                                          IObjetComposante* piObjet2) {
  SortSection();
  IObjetComposante* piGarde1 = nullptr;
  IObjetComposante* piGarde2 = nullptr;
  if (piObjet1 == nullptr && pclObjet1 != nullptr) piObjet1 = pclObjet1->vpiGetObjetComposante();
  if (piObjet2 == nullptr && pclObjet2 != nullptr) piObjet2 = pclObjet2->vpiGetObjetComposante();
  piGarde1 = piObjet1 != nullptr ? piObjet1->vpiGetObjetSynchronisation() : nullptr;
  piGarde2 = piObjet2 != nullptr ? piObjet2->vpiGetObjetSynchronisation() : nullptr;
  if (piGarde1 == nullptr) piGarde1 = piObjet1;
  if (piGarde2 == nullptr) piGarde2 = piObjet2;
  // The lower guard first; the same guard: the second pair's first.
  const bool bDeuxiemeDabord = reinterpret_cast<std::uintptr_t>(piGarde2) <= reinterpret_cast<std::uintptr_t>(piGarde1);
  auto** ptab = new CObjetDINO*[2];
  IObjetComposante* piIgnore = nullptr;
  // With guards at 0x2000 for the first object and 0x1000 for the second, the second is locked
  // first. A call with the arguments swapped gives the same order, which prevents a deadlock
  // between the two.
  if (bDeuxiemeDabord) {
    ptab[0] = __s_pclGarde(pclObjet2, piObjet2, piIgnore);
    ptab[1] = __s_pclGarde(pclObjet1, piObjet1, piIgnore);
  } else {
    ptab[0] = __s_pclGarde(pclObjet1, piObjet1, piIgnore);
    ptab[1] = __s_pclGarde(pclObjet2, piObjet2, piIgnore);
  }
  __Tient(ptab, 2);
}

CSectionCritiqueDINO::CSectionCritiqueDINO(const std::vector<IObjetComposante*>& tabObjet, IObjetComposante* piAutre) {
  std::vector<IObjetComposante*> tabGarde;
  tabGarde.reserve(tabObjet.size() + 1);
  auto Ajoute = [&tabGarde](IObjetComposante* pi) {
    if (pi == nullptr) return;
    IObjetComposante* piGarde = pi->vpiGetObjetSynchronisation();
    tabGarde.push_back(piGarde != nullptr ? piGarde : pi);
  };
  for (IObjetComposante* pi : tabObjet) Ajoute(pi);
  Ajoute(piAutre);
  // Duplicates stay in the list and end up side by side: guards 0x30, 0x10, 0x30 become 0x10,
  // 0x30, 0x30, and the last one is entered twice and left twice.
  std::sort(tabGarde.begin(), tabGarde.end(), [](IObjetComposante* a, IObjetComposante* b) {
    return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
  });
  // With nothing to lock, the section keeps its null array and zero count.
  if (tabGarde.empty()) return;
  const int n = static_cast<int>(tabGarde.size());
  m_ptabObjet = new CObjetDINO*[tabGarde.size()];
  m_nNbObjet = 0;
  // A component that throws while a later guard is found: the guards
  // locked so far are left and given back (the destructor of a section
  // whose construction throws does not run).
  try {
    for (int i = 0; i < n; ++i) {
      CObjetDINO* pcl =
          CObjetDINO::s_pclGetKLObjetDINO(tabGarde[static_cast<std::size_t>(i)], static_cast<signed char>(1));
      m_ptabObjet[i] = pcl;
      // The new array is uninitialised, so the count grows only once a slot is filled. If the
      // lookup for i = 2 throws, the count is 2 and SortSection visits slots 0 and 1 only.
      m_nNbObjet = i + 1;
      if (pcl != nullptr) pcl->Entre();
    }
  } catch (...) {
    SortSection();
    throw;
  }
}

// The fields are cleared before any unlocking, so a second call finds a zero count and a null
// array and does nothing. Each wrapper is unlocked before its reference is given back, because
// that release may destroy the mutex.
void CSectionCritiqueDINO::SortSection() {
  CObjetDINO** ptab = m_ptabObjet;
  const int n = m_nNbObjet;
  m_ptabObjet = nullptr;
  m_nNbObjet = 0;
  for (int i = 0; i < n; ++i) {
    if (ptab[i] == nullptr) continue;
    ptab[i]->Sort();
    ptab[i]->vRelease();
  }
  delete[] ptab;
}

}  // namespace vj
