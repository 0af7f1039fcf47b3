/*
 * Keeps a host's callbacks as children of one object and finds them by the standard form of their
 * name. The list owns one reference to each child until the destructor releases it; taking a child
 * adds a reference for the caller and blanks its names, so later searches pass over it.
 */
#include "vm/code/CCallbackExterneElement.h"

#include <cwchar>

namespace vj {

CCallbackExterneElement::CCallbackExterneElement(const wchar_t* pszNom, const CCallbackAW& stCallback)
    : m_stCallback(stCallback) {
  m_strNom = pszNom != nullptr ? pszNom : L"";
  m_strStandard.SetStandard(pszNom != nullptr ? pszNom : L"");
}

CCallbackExterneElement::~CCallbackExterneElement() {
  for (CCallbackExterneElement* pcl : m_tabFils) pcl->Release();
}

CCallbackExterneElement* CCallbackExterneElement::pclAjouteCallbackElement(const wchar_t* pszNom,
                                                                           const CCallbackAW& stCallback) {
  auto* pcl = new CCallbackExterneElement(pszNom, stCallback);
  m_tabFils.push_back(pcl);
  return pcl;
}

CCallbackExterneElement* CCallbackExterneElement::__pclGetCallbackElement(const wchar_t* pszNom) const {
  if (pszNom == nullptr || pszNom[0] == 0) return nullptr;
  CTString strStandard;
  strStandard.SetStandard(pszNom);
  const wchar_t* psz = strStandard.pszGet() != nullptr ? strStandard.pszGet() : L"";
  for (CCallbackExterneElement* pcl : m_tabFils) {
    const wchar_t* pszFils = pcl->m_strStandard.pszGet();
    // Blanked children stay in the list, so an empty standard name has to be skipped.
    if (pszFils != nullptr && pszFils[0] != 0 && std::wcscmp(pszFils, psz) == 0) return pcl;
  }
  return nullptr;
}

CCallbackExterneElement* CCallbackExterneElement::pclTakeCallbackElement(const wchar_t* pszNom) {
  CCallbackExterneElement* pcl = __pclGetCallbackElement(pszNom);
  if (pcl == nullptr) return nullptr;
  pcl->m_strNom = L"";
  pcl->m_strStandard = L"";
  // The caller must release this reference; the list keeps its own.
  pcl->AddRef();
  return pcl;
}

}  // namespace vj
