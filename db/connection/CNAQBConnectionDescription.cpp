#include "db/connection/CNAQBConnectionDescription.h"

#include "util/containers/CHashTableBounce.h"

namespace vj {

CNAQBConnectionDescription::CNAQBConnectionDescription(const wchar_t* pszNom, int eProvider)
    : m_sNom(pszNom != nullptr ? pszNom : L""), m_eProvider(eProvider) {}

bool CNAQBConnectionDescription::bEquals(const CNAQBConnectionDescription& cl) const {
  return m_sNom == cl.m_sNom && m_eProvider == cl.m_eProvider && m_sBase == cl.m_sBase &&
         m_sUtilisateur == cl.m_sUtilisateur && m_sProvider == cl.m_sProvider && m_sInfos == cl.m_sInfos;
}

CNAQBConnectionDescription* CNAQBConnectionDescription::xpclGetClone() const {
  auto* pcl = new CNAQBConnectionDescription(m_sNom.c_str(), m_eProvider);
  pcl->m_sBase = m_sBase;
  pcl->m_sUtilisateur = m_sUtilisateur;
  pcl->m_sProvider = m_sProvider;
  pcl->m_sInfos = m_sInfos;
  pcl->dwAddRef();
  return pcl;
}

CNAQBConnectionDescription* CNAQBConnectionDescription::vxpclCopyContext(CContext*,
                                                                          CHashTableBounce* pclCopies) const {
  void* pCopie = nullptr;
  if (pclCopies != nullptr && pclCopies->bGetElement(this, &pCopie, nullptr) && pCopie != nullptr) {
    auto* pcl = static_cast<CNAQBConnectionDescription*>(pCopie);
    pcl->dwAddRef();
    return pcl;
  }
  CNAQBConnectionDescription* pcl = xpclGetClone();
  if (pclCopies != nullptr) pclCopies->xAddElement(const_cast<CNAQBConnectionDescription*>(this), pcl);
  return pcl;
}

}  // namespace vj
