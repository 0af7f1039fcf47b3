#include "db/context/CContext.h"

#include "db/manager/CQBManager.h"
#include "include/IDumpMemoire.h"

namespace vj {

void CContext::ExternalAddRef() {
  if (m_pclManager != nullptr) m_pclManager->AddRefContext(this);
}

int CContext::nExternalRelease() {
  if (m_pclManager == nullptr) return m_nRefManager;
  return m_pclManager->nReleaseContext(this, nullptr);
}

void CContext::vDumpMemoireInstance(IDumpMemoire* piDump) {
  if (piDump == nullptr) return;
  piDump->vpDeclareMemoire(this, IDumpMemoire::ZONE_INSTANCE, sizeof(CContext), L"CContext");
}

void CContext::CloseDataAccessCSFromPhysicalName(CNAQBConnection* /*pclConnexion*/, const wchar_t* /*pszNom*/,
                                                 signed char /*bForce*/) {}

void CContext::CloseDataAccessClassicFromPhysicalName(const wchar_t* /*pszNom*/) {}

CRequete* CContext::pclGetRequeteFromIdTimer(unsigned int /*nIdTimer*/) { return nullptr; }

CComposanteQuillbase* CContext::ComposanteInit(CComposanteQuillbase* pcl) {
  CComposanteQuillbase* pclAvant = m_pclComposante;
  m_pclComposante = pcl;
  return pclAvant;
}

}  // namespace vj
