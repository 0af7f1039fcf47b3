/*
 * Builds the name under which messages show a variable, with the indices of an element when there
 * are any.
 */
#include "vm/variables/CInfoVariable.h"

#include <cwchar>
#include <string>

#include "util/strings/CTString.h"

namespace vj {

void CInfoVariable::ConstruitNomComplet(CTString* pclNom) const {
  if (pclNom == nullptr) return;
  // A count without an index array is treated as a plain variable.
  if (m_nIndices < 1 || m_pnIndices == nullptr) {
    pclNom->Set(pszGetNom());
    return;
  }
  std::wstring s = pszGetNom();
  s += L'[';
  for (int i = 0; i < m_nIndices; ++i) {
    // Sixteen characters hold any 32-bit index: "-2147483648" takes 11 and the terminator one.
    wchar_t sz[16];
    std::swprintf(sz, 16, L"%d", m_pnIndices[i]);
    if (i > 0) s += L',';
    s += sz;
  }
  s += L']';
  pclNom->Set(s.c_str());
}

void CInfoVariable::s_ConstruitNomComplet(const CInfoVariable* pcl, CTString* pclNom) {
  if (pclNom == nullptr) return;
  if (pcl != nullptr) {
    pcl->ConstruitNomComplet(pclNom);
  } else {
    pclNom->Vide();
  }
}

}  // namespace vj
