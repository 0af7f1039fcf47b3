#include "util/containers/CBaseTableauKL.h"

namespace vj {

CBaseTableauKL::~CBaseTableauKL() {
  if (m_piTableau != nullptr) m_piTableau->vRelease(nullptr);
}

bool CBaseTableauKL::bAlloue(int n, IVM::EModeAgrandissement mode, IVM* vm, CXError* error) {
  if (m_piTableau != nullptr) {
    IKLTableau* p = m_piTableau;
    m_piTableau = nullptr;
    p->vRelease(vm);
  }
  if (vm == nullptr) return false;
  m_piTableau = vm->piCreeTableau(mode);
  if (m_piTableau == nullptr) return false;
  return m_piTableau->vbAlloue(m_nType, n, vm, error);
}

CBaseTableauKL::operator IKLTableau*() const {
  if (m_piTableau != nullptr) m_piTableau->vAddRef();
  return m_piTableau;
}

CBaseTableauKL& CBaseTableauKL::operator=(const CBaseTableauKL& other) {
  if (&other != this && m_piTableau != nullptr && other.m_piTableau != nullptr) {
    m_piTableau->vbCopie(other.m_piTableau, nullptr, nullptr);
  }
  return *this;
}

}  // namespace vj
