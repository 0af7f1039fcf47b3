/*
 * Keeps the reference count of type descriptions and gives the default answers of their optional
 * operations. Release deletes at 0, while the shared variants only return the new count and leave
 * the deletion to their caller.
 */
#include "vm/types/CBaseTypeStructure.h"

#include "vm/types/CompteMT.h"

namespace vj {

CBaseTypeStructure::PFN_pclGetConteneur CBaseTypeStructure::ms_pfnGetConteneur = nullptr;

CBaseTypeStructure::~CBaseTypeStructure() = default;

void CBaseTypeStructure::Release() noexcept {
  if (nRetireCompteMT(m_nRef) == 0) delete this;
}

i32 CBaseTypeStructure::_nAjouteReferencePartagee() noexcept {
  return std::atomic_ref<i32>(m_nRef).fetch_add(1, std::memory_order_relaxed) + 1;
}

i32 CBaseTypeStructure::_nRetireReferencePartagee() noexcept {
  // Acquire and release order makes what other holders wrote visible to the one that reaches 0 and
  // deletes.
  return std::atomic_ref<i32>(m_nRef).fetch_sub(1, std::memory_order_acq_rel) - 1;
}

bool CBaseTypeStructure::_bAjouteReferenceSiVivante() noexcept {
  std::atomic_ref<i32> n(m_nRef);
  i32 nActuel = n.load(std::memory_order_relaxed);
  while (nActuel > 0) {
    // A failed exchange reloads nActuel, so the loop tests for 0 again before each attempt; a
    // count of 0 is never raised to 1.
    if (n.compare_exchange_weak(nActuel, nActuel + 1, std::memory_order_relaxed)) return true;
  }
  return false;
}

i32 CBaseTypeStructure::nGetCompteur() const noexcept {
  return std::atomic_ref<i32>(const_cast<i32&>(m_nRef)).load(std::memory_order_relaxed);
}

void CBaseTypeStructure::vSaveEtendu(unsigned short, CVJBufferMark&, unsigned int, IGestType*) const {}

bool CBaseTypeStructure::vbLoadEtendu(unsigned short, CVJBufferMark&, unsigned int, IGestType*, unsigned int) {
  return false;
}

bool CBaseTypeStructure::vbIdentique(const CBaseTypeStructure& autre) const { return this == &autre; }

int CBaseTypeStructure::vnGetGenreConteneur() const { return 0; }

}  // namespace vj
