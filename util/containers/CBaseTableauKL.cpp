#include "util/containers/CBaseTableauKL.h"

#include "util/strings/CXYString.h"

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

IKLTableau* CBaseTableauKL::s_piNouveauTextes(const std::vector<std::wstring>& tab, IVM* vm, CXError* error) {
  CBaseTableauKL cl(kTYPE_TEXTE);
  if (!cl.bAlloue(static_cast<int>(tab.size()), static_cast<IVM::EModeAgrandissement>(0), vm, error)) return nullptr;
  for (std::size_t i = 0; i < tab.size(); ++i)
    if (!cl.m_piTableau->vbEcritChaine(static_cast<int>(i), tab[i].c_str(), error)) return nullptr;
  return cl;
}

bool CBaseTableauKL::s_bLitTextes(IKLTableau* pi, std::vector<std::wstring>* ptab, CXError* error) {
  std::vector<std::wstring> tab;
  const int n = pi != nullptr ? pi->vnGetNbElement() : 0;
  for (int i = 0; i < n; ++i) {
    CXYString<wchar_t> cs;
    if (!pi->vbLitChaine(i, cs, error)) return false;
    tab.emplace_back(cs.pszGet() != nullptr ? cs.pszGet() : L"");
  }
  *ptab = std::move(tab);
  return true;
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
