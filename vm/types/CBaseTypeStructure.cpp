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
  return std::atomic_ref<i32>(m_nRef).fetch_sub(1, std::memory_order_acq_rel) - 1;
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
